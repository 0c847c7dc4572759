/*
 * Runs a one-line prompt that starts with the last accepted text and keeps new text only on OK.
 * FormShow refills the field from RName at each showing, so a preset has to go into RName, not
 * Description.
 */
#include "DescFrmU.h"

#include "ui_DescFrmU.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/Globals.h"
#include "core/MainViewU.h"
#include "platform/DialogsU.h"

TDescFrm::TDescFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TDescFrm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("DescFrm"));
    Label1 = ui->Label1;
    Description = ui->Description;
    OkBtn = ui->OkBtn;
    CancelBtn = ui->CancelBtn;
    connect(OkBtn, &QPushButton::clicked, this, &TDescFrm::OkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TDescFrm::CancelBtnClick);
}

TDescFrm::~TDescFrm() = default;

void TDescFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TDescFrm::FormShow()
{
    // Subtracting the dialog's own centre turns the main window's centre into the top-left corner
    // that move expects.
    if (MainView)
        move(MainView->Window()->geometry().center() - rect().center());
    Description->setText(RName);
    Description->setFocus();
}

void TDescFrm::OkBtnClick()
{
    RName = Description->text();
    done(mrOk);
}

void TDescFrm::CancelBtnClick()
{
    done(mrCancel);
}
