/*
 * Runs the draw-order dialog and reports how it closed in two places: GlobalObj->FrmResult (1 or
 * -1) and the dialog's own result code. The choices are not copied anywhere here; they stay in the
 * public widgets.
 */
#include "DrawOrderFrmU.h"

#include "ui_DrawOrderFrmU.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/Globals.h"
#include "platform/DialogsU.h"

TDrawOrderFrm::TDrawOrderFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TDrawOrderFrm>())
{
    ui->setupUi(this);
    NewDrawCk = ui->NewDrawCk;
    AddDrawCk = ui->AddDrawCk;
    Stock = ui->Stock;
    StockCk = ui->StockCk;
    Label1 = ui->Label1;
    StockQty = ui->StockQty;
    OkBtn = ui->OkBtn;
    CancelBtn = ui->CancelBtn;
    connect(StockCk, &QCheckBox::clicked, this, &TDrawOrderFrm::StockCkClick);
    connect(OkBtn, &QPushButton::clicked, this, &TDrawOrderFrm::OkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TDrawOrderFrm::CancelBtnClick);
}

TDrawOrderFrm::~TDrawOrderFrm() = default;

// Tied to clicked, which a setChecked from code does not emit, so code that ticks the box itself
// has to call this to bring the edit in step.
void TDrawOrderFrm::StockCkClick() { StockQty->setEnabled(StockCk->isChecked()); }

void TDrawOrderFrm::OkBtnClick()
{
    GlobalObj->FrmResult = 1;
    done(mrOk);
}

void TDrawOrderFrm::CancelBtnClick()
{
    GlobalObj->FrmResult = -1;
    done(mrCancel);
}

// Escape and the close box cancel, so no earlier dialog's OK is taken.
void TDrawOrderFrm::reject() { CancelBtnClick(); }
