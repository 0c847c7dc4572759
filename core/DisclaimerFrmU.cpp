#include "DisclaimerFrmU.h"

#include "ui_DisclaimerFrmU.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

TDisclaimerFrm::TDisclaimerFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TDisclaimerFrm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("DisclaimerFrm"));
    DisclaimerMemo = ui->DisclaimerMemo;
    OkBtn = ui->OkBtn;
    CancelBtn = ui->CancelBtn;
    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

TDisclaimerFrm::~TDisclaimerFrm() = default;

void TDisclaimerFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (QScreen *s = QApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}
