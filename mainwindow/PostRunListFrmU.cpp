#include "PostRunListFrmU.h"

#include "ui_PostRunListFrmU.h"

#include <QCheckBox>
#include <QPushButton>

TPostRunListFrm::TPostRunListFrm(QWidget *parent)
    : TPostChoicesFrm(parent), ui(std::make_unique<Ui::TPostRunListFrm>())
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
    // "All Rounds" goes with uploading; it keeps the state it was left in
    // from one showing to the next.
    Wire(AllRoundsCk, false);
}

TPostRunListFrm::~TPostRunListFrm() = default;

void TPostRunListFrm::TakeOwn() { AllRounds = AllRoundsCk->isChecked(); }
