/*
 * Collects a password, a question and an answer, and closes with mrOk only when all three pass
 * their checks. It stores nothing itself: the outcome goes into GlobalObj->FrmResult, and the
 * caller takes the texts from the fields.
 */
#include "PasswordFrmU.h"

#include "ui_PasswordFrmU.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "core/Globals.h"
#include "platform/DialogsU.h"

TPasswordFrm::TPasswordFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TPasswordFrm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("PasswordFrm"));
    PasswordFld = ui->PasswordFld;
    QuestionCombo = ui->QuestionCombo;
    AnswerFld = ui->AnswerFld;
    BitBtn1 = ui->BitBtn1;
    BitBtn2 = ui->BitBtn2;
    connect(BitBtn1, &QPushButton::clicked, this, &TPasswordFrm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

TPasswordFrm::~TPasswordFrm() = default;

void TPasswordFrm::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    FormShow();
}

void TPasswordFrm::FormShow()
{
    // Set at every showing, so a cancelled form cannot leave the 1 of an earlier use behind.
    GlobalObj->FrmResult = -1;
    PasswordFld->setFocus();
}

void TPasswordFrm::BitBtn1Click()
{
    const auto refuse = [](const char *text) { Dialogs::MessageBox(QString::fromLatin1(text), Dialogs::Title()); };
    // The length is counted untrimmed, so spaces count; question and answer are trimmed first.
    if (PasswordFld->text().size() < 6)
        return refuse("Password needs to be at least 6 characters long.");
    if (QuestionCombo->currentText().trimmed().isEmpty())
        return refuse("You need to provide a secret question.");
    if (AnswerFld->text().trimmed().isEmpty())
        return refuse("You need to provide an answer for your question.");
    GlobalObj->FrmResult = 1;
    done(mrOk);
}
