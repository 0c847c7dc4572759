/*
 * A dialog of radio buttons for what to do with a grid column; it changes no data itself. OK and
 * Cancel each put the same number in FrmResult and in the dialog's result, so a caller may read
 * either, and the chosen option stays readable in the buttons afterwards.
 */
#include "OrderFrmU.h"

#include "ui_OrderFrmU.h"

#include "Globals.h"
#include "MainViewU.h"
#include "platform/DialogsU.h"

#include <QPushButton>
#include <QRadioButton>


TOrderFrm::TOrderFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TOrderFrm>())
{
    ui->setupUi(this);
    AscendingCk = ui->AscendingCk;
    DescendingCk = ui->DescendingCk;
    SequentialCk = ui->SequentialCk;
    ClearCk = ui->ClearCk;
    ComputeAvgCk = ui->ComputeAvgCk;
    OkBtn = ui->OkBtn;
    CancelBtn = ui->CancelBtn;

    connect(OkBtn, &QPushButton::clicked, this, &TOrderFrm::OkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TOrderFrm::CancelBtnClick);
}

TOrderFrm::~TOrderFrm() = default;

void TOrderFrm::OkBtnClick()
{
    // Numbering and clearing overwrite the column in every row: ask first.
    if (SequentialCk->isChecked() || ClearCk->isChecked()) {
        const int answer =
            Dialogs::MessageBox(QStringLiteral("This process will write over the existing field. Continue?"),
                                Dialogs::Title(), TMsgButtons::YesNo, TMsgKind::Confirmation);
        // Any answer but Yes counts as a cancel of the whole dialog: it closes with -1 and does
        // not return to the options.
        GlobalObj->FrmResult = answer == mrYes ? 1 : -1;
    } else {
        GlobalObj->FrmResult = 1;
    }
    done(GlobalObj->FrmResult);
}

void TOrderFrm::CancelBtnClick()
{
    GlobalObj->FrmResult = -1;
    done(-1);
}

void TOrderFrm::showEvent(QShowEvent *event)
{
    CentreOnMainWindow(this);
    QDialog::showEvent(event);
}

// Escape and the close box cancel.
void TOrderFrm::reject() { CancelBtnClick(); }
