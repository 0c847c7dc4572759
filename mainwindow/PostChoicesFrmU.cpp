/*
 * Moves the posting choices between the public fields and the check boxes, and keeps the boxes
 * consistent. A derived constructor sets the box pointers and calls Wire once; each showing then
 * loads the fields, and only OK writes them back.
 */
#include "PostChoicesFrmU.h"

#include <QCheckBox>
#include <QPushButton>

#include "core/Globals.h"

TPostChoicesFrm::TPostChoicesFrm(QWidget *parent) : QDialog(parent) {}

void TPostChoicesFrm::Wire(QCheckBox *Extra, bool ExcludeAlways)
{
    if (Extra)
        FGoverned << Extra;
    FGoverned << AddNewRecordsCk << OverwriteCk;
    FExcludeAlways = ExcludeAlways;
    // Every change runs its box's rule, also a change that a rule makes.
    connect(UploadCk, &QCheckBox::toggled, this, &TPostChoicesFrm::UploadCkClick);
    connect(OverwriteCk, &QCheckBox::toggled, this, &TPostChoicesFrm::OverwriteCkClick);
    connect(AddNewRecordsCk, &QCheckBox::toggled, this, &TPostChoicesFrm::AddNewRecordsCkClick);
    connect(OKBtn, &QPushButton::clicked, this, &TPostChoicesFrm::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TPostChoicesFrm::CancelBtnClick);
}

void TPostChoicesFrm::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TPostChoicesFrm::FormShow()
{
    DrawsCk->setChecked(RDraw);
    StandingsCk->setChecked(Standings);
    ShowOwn();
    // Upload is set before Add and Overwrite because their handlers read it. If the caller set
    // both of those with Upload on, Overwrite, set last, wins and clears Add.
    UploadCk->setChecked(Upload);
    AddNewRecordsCk->setChecked(AddNew);
    OverwriteCk->setChecked(OverWrite);
    // toggled fires only on a change, so the rule is run by hand for an Upload box that already
    // had its value.
    UploadCkClick();
}

void TPostChoicesFrm::UploadCkClick()
{
    const bool on = UploadCk->isChecked();
    // With FExcludeAlways, clearing a ticked Overwrite ticks Add again through its handler, so Add
    // can end ticked though disabled.
    if (!on)
        for (QCheckBox *ck : FGoverned)
            ck->setChecked(false);
    for (QCheckBox *ck : FGoverned)
        ck->setEnabled(on);
}

void TPostChoicesFrm::OverwriteCkClick()
{
    // The two handlers call each other but stop: ticking Overwrite clears Add, whose handler sets
    // Overwrite to the value it already has, which emits nothing.
    if (FExcludeAlways || UploadCk->isChecked())
        AddNewRecordsCk->setChecked(!OverwriteCk->isChecked());
}

void TPostChoicesFrm::AddNewRecordsCkClick()
{
    if (FExcludeAlways || UploadCk->isChecked())
        OverwriteCk->setChecked(!AddNewRecordsCk->isChecked());
}

void TPostChoicesFrm::OKBtnClick()
{
    TakeOwn();
    RDraw = DrawsCk->isChecked();
    Standings = StandingsCk->isChecked();
    Upload = UploadCk->isChecked();
    AddNew = AddNewRecordsCk->isChecked();
    OverWrite = OverwriteCk->isChecked();
    GlobalObj->FrmResult = 1;
    accept();
}

void TPostChoicesFrm::CancelBtnClick()
{
    GlobalObj->FrmResult = -1;
    done(-1);
}

void TPostChoicesFrm::reject() { CancelBtnClick(); }
