/*
 * Builds the connection prompt, ties its buttons to accept and reject, and centres it at each
 * show; the caller reads the choices from the public buttons.
 */
#include "InetPromptFrmU.h"

#include "ui_InetPromptFrmU.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

TInetPromptFrm::TInetPromptFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TInetPromptFrm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("InetPromptFrm"));
    ConnectCk = ui->ConnectCk;
    DisconnectCk = ui->DisconnectCk;
    PromptCk = ui->PromptCk;
    OkBtn = ui->OkBtn;
    CancelBtn = ui->CancelBtn;
    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

TInetPromptFrm::~TInetPromptFrm() = default;

void TInetPromptFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // On a 1920 by 1040 area at 0,0, a 400 by 200 dialog moves to 959-199, 519-99, that is
    // 760,420.
    if (QScreen *s = QApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}
