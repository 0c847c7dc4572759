/*
 * Exposes the form's widgets through public pointers so a caller can fill and read them directly,
 * starts the season end date at today, and closes with mrOk or mrCancel as the dialog's result.
 */
#include "ChannelFrmU.h"

#include "ui_ChannelFrmU.h"

#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

#include "platform/DialogsU.h"

TChannelFrm::TChannelFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TChannelFrm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("ChannelFrm"));
    Description = ui->Description;
    PaySeason = ui->PaySeason;
    SeasonAmt = ui->SeasonAmt;
    SeasonEndDt = ui->SeasonEndDt;
    OKBtn = ui->OKBtn;
    CancelBtn = ui->CancelBtn;
    SeasonEndDt->setDate(QDate::currentDate());
    connect(OKBtn, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

// Defined here because unique_ptr needs the complete Ui::TChannelFrm to delete it.
TChannelFrm::~TChannelFrm() = default;
