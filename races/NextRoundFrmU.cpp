/*
 * Builds the window from its designer form and publishes the two buttons; no click is connected
 * here.
 */
#include "NextRoundFrmU.h"

#include "ui_NextRoundFrmU.h"

#include <QPushButton>

TNextRoundFrm::TNextRoundFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TNextRoundFrm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("NextRoundFrm"));
    OkBtn = ui->OkBtn;
    CancelBtn = ui->CancelBtn;
}

TNextRoundFrm::~TNextRoundFrm() = default;
