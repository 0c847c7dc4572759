/*
 * Shows the three clear choices and closes with mrOk or mrCancel; it clears nothing itself, and
 * the choice stays readable in the public radio buttons.
 */
#include "ClearTeamsFrmU.h"

#include "ui_ClearTeamsFrmU.h"

#include <QPushButton>
#include <QRadioButton>

#include "platform/DialogsU.h"

TClearTeamsFrm::TClearTeamsFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TClearTeamsFrm>())
{
    ui->setupUi(this);
    HeaderCk = ui->HeaderCk;
    HealerCk = ui->HealerCk;
    CurrentListCk = ui->CurrentListCk;
    OkBtn = ui->OkBtn;
    CancelBtn = ui->CancelBtn;
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    connect(OkBtn, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

// Defaulted here because unique_ptr needs the complete Ui class to delete it.
TClearTeamsFrm::~TClearTeamsFrm() = default;
