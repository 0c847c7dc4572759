#include "PostRunListFrmU.h"

#include "ui_PostRunListFrmU.h"

#include <QCheckBox>
#include <QPushButton>

#include "core/Globals.h"

TPostRunListFrm::TPostRunListFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TPostRunListFrm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("PostRunListFrm"));
    DrawsCk = ui->DrawsCk;
    StandingsCk = ui->StandingsCk;
    UploadCk = ui->UploadCk;
    AddNewRecordsCk = ui->AddNewRecordsCk;
    OverwriteCk = ui->OverwriteCk;
    AllRoundsCk = ui->AllRoundsCk;
    OKBtn = ui->OKBtn;
    CancelBtn = ui->CancelBtn;
    // Every change runs its box's rule, also a change that a rule makes.
    connect(UploadCk, &QCheckBox::toggled, this, &TPostRunListFrm::UploadCkClick);
    connect(OverwriteCk, &QCheckBox::toggled, this, &TPostRunListFrm::OverwriteCkClick);
    connect(AddNewRecordsCk, &QCheckBox::toggled, this, &TPostRunListFrm::AddNewRecordsCkClick);
    connect(OKBtn, &QPushButton::clicked, this, &TPostRunListFrm::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TPostRunListFrm::CancelBtnClick);
}

TPostRunListFrm::~TPostRunListFrm() = default;

void TPostRunListFrm::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TPostRunListFrm::FormShow()
{
    // "All Rounds" keeps the state it was left in.
    DrawsCk->setChecked(RDraw);
    StandingsCk->setChecked(Standings);
    UploadCk->setChecked(Upload);
    AddNewRecordsCk->setChecked(AddNew);
    OverwriteCk->setChecked(OverWrite);
    UploadCkClick();
}

void TPostRunListFrm::UploadCkClick()
{
    const bool on = UploadCk->isChecked();
    if (!on)
        for (QCheckBox *ck : {AllRoundsCk, AddNewRecordsCk, OverwriteCk})
            ck->setChecked(false);
    for (QCheckBox *ck : {AllRoundsCk, AddNewRecordsCk, OverwriteCk})
        ck->setEnabled(on);
}

void TPostRunListFrm::OverwriteCkClick()
{
    if (UploadCk->isChecked())
        AddNewRecordsCk->setChecked(!OverwriteCk->isChecked());
}

void TPostRunListFrm::AddNewRecordsCkClick()
{
    if (UploadCk->isChecked())
        OverwriteCk->setChecked(!AddNewRecordsCk->isChecked());
}

void TPostRunListFrm::OKBtnClick()
{
    AllRounds = AllRoundsCk->isChecked();
    RDraw = DrawsCk->isChecked();
    Standings = StandingsCk->isChecked();
    Upload = UploadCk->isChecked();
    AddNew = AddNewRecordsCk->isChecked();
    OverWrite = OverwriteCk->isChecked();
    GlobalObj->FrmResult = 1;
    accept();
}

void TPostRunListFrm::CancelBtnClick()
{
    GlobalObj->FrmResult = -1;
    QDialog::reject();
}

void TPostRunListFrm::reject() { CancelBtnClick(); }
