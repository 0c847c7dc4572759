/*
 * Offers the choice between deleting the selected payments and clearing them all; it deletes
 * nothing itself, and leaves the choice readable in the public radio buttons after OK.
 */
#include "DelPmtsFrmU.h"

#include "ui_DelPmtsFrmU.h"

#include <QPushButton>
#include <QRadioButton>

TDelPmtsFrm::TDelPmtsFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TDelPmtsFrm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("DelPmtsFrm"));
    DelSelectedBtn = ui->DelSelectedBtn;
    ClearAllBtn = ui->ClearAllBtn;
    OkBtn = ui->OkBtn;
    CancelBtn = ui->CancelBtn;
    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

TDelPmtsFrm::~TDelPmtsFrm() = default;
