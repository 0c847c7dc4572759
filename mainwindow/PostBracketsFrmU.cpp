#include "PostBracketsFrmU.h"

#include "ui_PostBracketsFrmU.h"

#include <QCheckBox>
#include <QPushButton>

#include "core/Globals.h"

TPostBracketsFrm::TPostBracketsFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TPostBracketsFrm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("PostBracketsFrm"));
    DrawsCk = ui->DrawsCk;
    StandingsCk = ui->StandingsCk;
    ResultsCk = ui->ResultsCk;
    UploadCk = ui->UploadCk;
    AddNewRecordsCk = ui->AddNewRecordsCk;
    OverwriteCk = ui->OverwriteCk;
    OKBtn = ui->OKBtn;
    CancelBtn = ui->CancelBtn;
    // Every change runs its box's rule, also a change that a rule makes.
    connect(UploadCk, &QCheckBox::toggled, this, &TPostBracketsFrm::UploadCkClick);
    connect(OverwriteCk, &QCheckBox::toggled, this, &TPostBracketsFrm::OverwriteCkClick);
    connect(AddNewRecordsCk, &QCheckBox::toggled, this, &TPostBracketsFrm::AddNewRecordsCkClick);
    connect(OKBtn, &QPushButton::clicked, this, &TPostBracketsFrm::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TPostBracketsFrm::CancelBtnClick);
}

TPostBracketsFrm::~TPostBracketsFrm() = default;

void TPostBracketsFrm::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TPostBracketsFrm::FormShow()
{
    DrawsCk->setChecked(RDraw);
    StandingsCk->setChecked(Standings);
    ResultsCk->setChecked(Results);
    UploadCk->setChecked(Upload);
    AddNewRecordsCk->setChecked(AddNew);
    OverwriteCk->setChecked(OverWrite);
    UploadCkClick();
}

void TPostBracketsFrm::UploadCkClick()
{
    const bool on = UploadCk->isChecked();
    if (!on) {
        AddNewRecordsCk->setChecked(false);
        OverwriteCk->setChecked(false);
    }
    AddNewRecordsCk->setEnabled(on);
    OverwriteCk->setEnabled(on);
}

// The two choices exclude each other whether or not uploading is ticked.
void TPostBracketsFrm::OverwriteCkClick() { AddNewRecordsCk->setChecked(!OverwriteCk->isChecked()); }

void TPostBracketsFrm::AddNewRecordsCkClick() { OverwriteCk->setChecked(!AddNewRecordsCk->isChecked()); }

void TPostBracketsFrm::OKBtnClick()
{
    RDraw = DrawsCk->isChecked();
    Standings = StandingsCk->isChecked();
    Results = ResultsCk->isChecked();
    Upload = UploadCk->isChecked();
    AddNew = AddNewRecordsCk->isChecked();
    OverWrite = OverwriteCk->isChecked();
    GlobalObj->FrmResult = 1;
    accept();
}

void TPostBracketsFrm::CancelBtnClick()
{
    GlobalObj->FrmResult = -1;
    QDialog::reject();
}

void TPostBracketsFrm::reject() { CancelBtnClick(); }
