#include "ProducersQryFrmU.h"

#include "ui_ProducersQryFrmU.h"

#include <QLineEdit>
#include <QPushButton>

#include "platform/DialogsU.h"

TProducersQryFrm::TProducersQryFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TProducersQryFrm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("ProducersQryFrm"));
    Name_Fld = ui->Name_Fld;
    City_Fld = ui->City_Fld;
    State_Fld = ui->State_Fld;
    Zip_Fld = ui->Zip_Fld;
    OkBtn = ui->OkBtn;
    CancelBtn = ui->CancelBtn;
    connect(OkBtn, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

TProducersQryFrm::~TProducersQryFrm() = default;
