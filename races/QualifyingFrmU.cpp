/*
 * Lets the user pick which entries go forward and hands the choice to the caller. The widgets of
 * the generated form are exposed as plain pointers, so the caller reads the choice from them; the
 * outcome goes both into GlobalObj->FrmResult (1 or -1) and into the dialog's result code.
 */
#include "QualifyingFrmU.h"

#include "ui_QualifyingFrmU.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/Globals.h"
#include "platform/DialogsU.h"

TQualifyingFrm::TQualifyingFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TQualifyingFrm>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    AllCk = ui->AllCk;
    MarkedCk = ui->MarkedCk;
    NumberCk = ui->NumberCk;
    PercentCk = ui->PercentCk;
    AllRoundsCk = ui->AllRoundsCk;
    NumberVal = ui->NumberVal;
    OkBtn = ui->OkBtn;
    CancelBtn = ui->CancelBtn;
    connect(OkBtn, &QPushButton::clicked, this, &TQualifyingFrm::OkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TQualifyingFrm::CancelBtnClick);
}

TQualifyingFrm::~TQualifyingFrm() = default;

void TQualifyingFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TQualifyingFrm::FormShow()
{
    if (NumberVal->isEnabled())
        NumberVal->setFocus();
}

// A number or percentage choice with an empty value keeps the dialog open; the text is tested for
// emptiness, not for being a number.
void TQualifyingFrm::OkBtnClick()
{
    if ((NumberCk->isChecked() || PercentCk->isChecked()) && NumberVal->text().isEmpty()) {
        Dialogs::MessageBox(QStringLiteral("You must define a value."), Dialogs::Title());
        NumberVal->setFocus();
        return;
    }
    GlobalObj->FrmResult = 1;
    done(mrOk);
}

void TQualifyingFrm::CancelBtnClick()
{
    GlobalObj->FrmResult = -1;
    done(mrCancel);
}

// Escape and the window's close button arrive here, so they report -1 like the Cancel button.
void TQualifyingFrm::reject() { CancelBtnClick(); }
