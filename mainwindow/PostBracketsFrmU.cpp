/*
 * Adds a results choice to the shared posting dialog. The constructor must fill the inherited
 * widget pointers before Wire, which connects through them. The base calls ShowOwn on showing and
 * TakeOwn on OK, so Results travels with the shared choices.
 */
#include "PostBracketsFrmU.h"

#include "ui_PostBracketsFrmU.h"

#include <QCheckBox>
#include <QPushButton>

TPostBracketsFrm::TPostBracketsFrm(QWidget *parent)
    : TPostChoicesFrm(parent), ui(std::make_unique<Ui::TPostBracketsFrm>())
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
    // The two choices exclude each other whether or not uploading is ticked.
    Wire(nullptr, true);
}

TPostBracketsFrm::~TPostBracketsFrm() = default;

void TPostBracketsFrm::ShowOwn() { ResultsCk->setChecked(Results); }

void TPostBracketsFrm::TakeOwn() { Results = ResultsCk->isChecked(); }
