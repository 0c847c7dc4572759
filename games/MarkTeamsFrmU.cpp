/*
 * Lets the user choose between marking and unmarking, and ends with mrOk or mrCancel. Neither
 * handler copies the choice anywhere: it stays in the public radio buttons MarkCk and UnMarkCk,
 * which can be read after the dialog closes.
 */
#include "MarkTeamsFrmU.h"

#include "ui_MarkTeamsFrmU.h"

#include <QPushButton>
#include <QRadioButton>

#include "platform/DialogsU.h"

TMarkTeamsFrm::TMarkTeamsFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TMarkTeamsFrm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("MarkTeamsFrm"));
    MarkCk = ui->MarkCk;
    UnMarkCk = ui->UnMarkCk;
    OkBtn = ui->OkBtn;
    CancelBtn = ui->CancelBtn;
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    connect(OkBtn, &QPushButton::clicked, this, &TMarkTeamsFrm::OkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TMarkTeamsFrm::CancelBtnClick);
}

TMarkTeamsFrm::~TMarkTeamsFrm() = default;

void TMarkTeamsFrm::OkBtnClick()
{
    done(mrOk);
}

void TMarkTeamsFrm::CancelBtnClick()
{
    done(mrCancel);
}
