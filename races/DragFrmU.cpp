/*
 * Collects the drag settings in its fields and reports the outcome twice, as the dialog result and
 * in GlobalObj->FrmResult, where 1 means OK and -1 cancelled.
 */
#include "DragFrmU.h"

#include "ui_DragFrmU.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/Globals.h"
#include "platform/DialogsU.h"

TDragFrm::TDragFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TDragFrm>())
{
    ui->setupUi(this);
    StartNum = ui->StartNum;
    DragVal = ui->DragVal;
    DrawCk = ui->DrawCk;
    RunCk = ui->RunCk;
    OkBtn = ui->OkBtn;
    CancelBtn = ui->CancelBtn;
    connect(OkBtn, &QPushButton::clicked, this, &TDragFrm::OkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TDragFrm::CancelBtnClick);
}

TDragFrm::~TDragFrm() = default;

void TDragFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TDragFrm::FormShow()
{
    if (StartNum->isEnabled())
        StartNum->setFocus();
}

void TDragFrm::OkBtnClick()
{
    GlobalObj->FrmResult = 1;
    done(mrOk);
}

void TDragFrm::CancelBtnClick()
{
    GlobalObj->FrmResult = -1;
    done(mrCancel);
}

// Escape and the close box arrive here, so they set FrmResult to -1 too. CancelBtnClick ends with
// done, which does not call reject, so there is no loop.
void TDragFrm::reject() { CancelBtnClick(); }
