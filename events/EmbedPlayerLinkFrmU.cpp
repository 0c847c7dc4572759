/*
 * Shows the caller's link text already selected and copies the whole of it to the clipboard on
 * request.
 */
#include "EmbedPlayerLinkFrmU.h"

#include "ui_EmbedPlayerLinkFrmU.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>

#include "platform/DialogsU.h"

TEmbedPlayerLinkFrm::TEmbedPlayerLinkFrm(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TEmbedPlayerLinkFrm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("EmbedPlayerLinkFrm"));
    Code_Fld = ui->Code_Fld;
    CopyBtn = ui->CopyBtn;
    OKBtn = ui->OKBtn;
    connect(CopyBtn, &QPushButton::clicked, this, &TEmbedPlayerLinkFrm::CopyBtnClick);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
}

TEmbedPlayerLinkFrm::~TEmbedPlayerLinkFrm() = default;

void TEmbedPlayerLinkFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TEmbedPlayerLinkFrm::FormShow()
{
    // Runs on each show, so the text is focused and selected and Ctrl-C works even without the
    // copy button.
    Code_Fld->setFocus();
    Code_Fld->selectAll();
}

void TEmbedPlayerLinkFrm::CopyBtnClick()
{
    Code_Fld->selectAll();
    // Takes the whole text, not the selection, so a part marked by the user does not shorten the
    // copy.
    QGuiApplication::clipboard()->setText(Code_Fld->text());
    Dialogs::ShowMessage(QStringLiteral("Code has been copied to the clip board. Use Ctrl-V to paste into your email."));
}
