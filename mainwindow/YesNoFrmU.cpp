/*
 * Asks a yes/no question and reports the answer twice, as the dialog's result and in
 * GlobalObj->FrmResult. Ask returns true only for the result that Yes gives.
 */
#include "YesNoFrmU.h"

#include "ui_YesNoFrmU.h"

#include <QLabel>
#include <QPushButton>

#include "core/Globals.h"
#include "platform/DialogsU.h"

TYesNoFrm::TYesNoFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TYesNoFrm>())
{
    ui->setupUi(this);
    QuestionLbl = ui->QuestionLbl;
    connect(ui->YesBtn, &QPushButton::clicked, this, &TYesNoFrm::YesBtnClick);
    connect(ui->NoBtn, &QPushButton::clicked, this, &TYesNoFrm::NoBtnClick);
}

TYesNoFrm::~TYesNoFrm() = default;

bool TYesNoFrm::Ask(const QString &Question)
{
    QuestionLbl->setText(Question);
    return Dialogs::ShowModal(this) == mrOk;
}

void TYesNoFrm::YesBtnClick()
{
    GlobalObj->FrmResult = 1;
    done(1);
}

void TYesNoFrm::NoBtnClick()
{
    GlobalObj->FrmResult = 0;
    done(0);
}

// Escape takes the No path, so FrmResult is set then too and holds no earlier answer.
void TYesNoFrm::reject() { NoBtnClick(); }
