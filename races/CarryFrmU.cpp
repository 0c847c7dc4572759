/*
 * Hands the form's widgets out as public members, so a caller can read the chosen radio button
 * once the dialog has ended with mrOk or mrCancel.
 */
#include "CarryFrmU.h"

#include "ui_CarryFrmU.h"

#include <QPushButton>
#include <QRadioButton>

#include "platform/DialogsU.h"

TCarryFrm::TCarryFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TCarryFrm>())
{
    ui->setupUi(this);
    CheckCarryOvers = ui->CheckCarryOvers;
    UnCheckCarryovers = ui->UnCheckCarryovers;
    OkBtn = ui->OkBtn;
    CancelBtn = ui->CancelBtn;
    connect(OkBtn, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

TCarryFrm::~TCarryFrm() = default;
