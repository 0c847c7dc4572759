/*
 * Turns the choice between radio buttons into one flag: OK copies the state of TimeCk into
 * RaceObj->UseTime, so any other choice reads as false. Cancel closes without touching it.
 */
#include "PayHowFrmU.h"

#include "ui_PayHowFrmU.h"

#include <QPushButton>
#include <QRadioButton>

#include "core/Globals.h"
#include "platform/DialogsU.h"
#include "races/RacesU.h"

TPayHowFrm::TPayHowFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TPayHowFrm>())
{
    ui->setupUi(this);
    TimeCk = ui->TimeCk;
    AverageCk = ui->AverageCk;
    OkBtn = ui->OkBtn;
    CancelBtn = ui->CancelBtn;
    connect(OkBtn, &QPushButton::clicked, this, &TPayHowFrm::OkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

TPayHowFrm::~TPayHowFrm() = default;

void TPayHowFrm::OkBtnClick()
{
    if (RaceObj)
        RaceObj->UseTime = TimeCk->isChecked();
    done(mrOk);
}
