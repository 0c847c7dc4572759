/*
 * Reports how the dialog was closed in two places: GlobalObj->FrmResult gets 1 or -1, and the
 * dialog result is mrOk or mrCancel. FrmResult is written before done(), so it is set when the
 * modal call returns. Which draw was chosen stays in the radio buttons.
 */
#include "TeamDrawOrderFrmU.h"

#include "ui_TeamDrawOrderFrmU.h"

#include <QPushButton>
#include <QRadioButton>

#include "core/Globals.h"
#include "platform/DialogsU.h"

TTeamDrawOrderFrm::TTeamDrawOrderFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TTeamDrawOrderFrm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("TeamDrawOrderFrm"));
    NewDrawCk = ui->NewDrawCk;
    AddDrawCk = ui->AddDrawCk;
    OkBtn = ui->OkBtn;
    CancelBtn = ui->CancelBtn;
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    connect(OkBtn, &QPushButton::clicked, this, &TTeamDrawOrderFrm::OkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TTeamDrawOrderFrm::CancelBtnClick);
}

TTeamDrawOrderFrm::~TTeamDrawOrderFrm() = default;

void TTeamDrawOrderFrm::OkBtnClick()
{
    GlobalObj->FrmResult = 1;
    done(mrOk);
}

void TTeamDrawOrderFrm::CancelBtnClick()
{
    GlobalObj->FrmResult = -1;
    done(mrCancel);
}
