/*
 * Shows the draw options and closes with mrOk or mrCancel; no team is drawn here, and the options
 * stay readable in the public widgets after it closes.
 */
#include "DrawTeamsFrmU.h"

#include "ui_DrawTeamsFrmU.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "platform/DialogsU.h"

TDrawTeamsFrm::TDrawTeamsFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TDrawTeamsFrm>())
{
    ui->setupUi(this);
    // These pointers exist only once setupUi has built the widgets, so the copies and the connects
    // follow it.
    DrawSpin = ui->DrawSpin;
    DefineDrawCk = ui->DefineDrawCk;
    RoundRobinCk = ui->RoundRobinCk;
    TrueRoundRobinCk = ui->TrueRoundRobinCk;
    DrawFromTeamsCk = ui->DrawFromTeamsCk;
    DrawFromHeadersCk = ui->DrawFromHeadersCk;
    DrawFromLedgerCk = ui->DrawFromLedgerCk;
    DuplicatesCk = ui->DuplicatesCk;
    DrawBtn = ui->DrawBtn;
    CancelBtn = ui->CancelBtn;
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    connect(DrawBtn, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

TDrawTeamsFrm::~TDrawTeamsFrm() = default;
