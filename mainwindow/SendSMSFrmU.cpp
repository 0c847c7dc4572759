/*
 * Collects a phone number and a short message, and closes as accepted only when both pass their
 * checks. It sends nothing itself: the caller reads ToNumber and MessageEdit afterwards. FormShow
 * refills the number on each showing but leaves the message text as it was.
 */
#include "SendSMSFrmU.h"

#include "ui_SendSMSFrmU.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/Globals.h"
#include "core/SysObjU.h"
#include "platform/DialogsU.h"

TSendSMSFrm::TSendSMSFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TSendSMSFrm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("SendSMSFrm"));
    ToNumberEdit = ui->ToNumberEdit;
    MessageEdit = ui->MessageEdit;
    SendButton = ui->SendButton;
    CancelButton = ui->CancelButton;
    // The message is one line of text: Enter starts none.
    MessageEdit->installEventFilter(this);
    connect(SendButton, &QPushButton::clicked, this, &TSendSMSFrm::SendButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

TSendSMSFrm::~TSendSMSFrm() = default;

void TSendSMSFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

bool TSendSMSFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == MessageEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Returning true swallows the key before the edit box sees it; both the main Enter key and
        // the keypad's are covered.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TSendSMSFrm::FormShow()
{
    ToNumberEdit->setText(ToNumber);
    MessageEdit->setFocus();
}

void TSendSMSFrm::SendButtonClick()
{
    const QString digits = SysObj->StripText(ToNumberEdit->text());
    // Counted after stripping, so punctuation does not help a short number: nine characters left
    // are refused, ten pass.
    if (digits.size() < 10) {
        Dialogs::ShowMessage(QStringLiteral("Please type the phone number with its area code."));
        ToNumberEdit->setFocus();
        return;
    }
    // The queue holds 140 characters of a text; more would be cut unseen.
    if (const qsizetype n = MessageEdit->toPlainText().size(); n > MaxText) {
        // Exactly 140 passes and 141 is refused. QString counts UTF-16 units, so an emoji outside
        // the basic plane takes two.
        Dialogs::ShowMessage(
            QStringLiteral("A text message holds at most %1 characters; this one has %2.").arg(MaxText).arg(n));
        MessageEdit->setFocus();
        return;
    }
    // Written only after both checks, so a refused or cancelled dialog leaves the caller's number
    // untouched.
    ToNumber = digits;
    accept();
}
