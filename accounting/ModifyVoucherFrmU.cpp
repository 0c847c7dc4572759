/*
 * Lets the user edit one voucher line that the caller passes in and reads back through the public
 * Account, RMemo and Amount. Showing the window fills the account list and the boxes from them and
 * sets GlobalObj->FrmResult to -1. OK checks the account and the amount, asks, and only then
 * writes the members back and sets the result to 1, so after Cancel the caller still has its own
 * values.
 */
#include "ModifyVoucherFrmU.h"

#include "ui_ModifyVoucherFrmU.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include "core/Globals.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "platform/DialogsU.h"
#include "platform/NoticeU.h"

namespace {}

TModifyVoucherFrm::TModifyVoucherFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TModifyVoucherFrm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("ModifyVoucherFrm"));
    AcctCombo = ui->AcctCombo;
    MemoFld = ui->MemoFld;
    AmountFld = ui->AmountFld;
    OkBtn = ui->OkBtn;
    CancelBtn = ui->CancelBtn;
    HelpBtn = ui->HelpBtn;
    connect(OkBtn, &QPushButton::clicked, this, &TModifyVoucherFrm::OkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

TModifyVoucherFrm::~TModifyVoucherFrm() = default;

void TModifyVoucherFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

// Each entry shows number and description, such as "1010 Cash in Bank", and carries the number as
// its data. Everything after the first space is the description, which is how FormShow and
// OkBtnClick cut it out again.
void TModifyVoucherFrm::AcctComboDropDown()
{
    AcctCombo->clear();
    auto q = LocalQuery(QStringLiteral("SELECT Account, Description FROM Accounts WHERE Association = :Association ORDER BY Account ASC"),
                        {{QStringLiteral("Association"), SysObj->Association}});
    q->Open();
    for (; !q->Eof(); q->Next())
        AcctCombo->addItem(q->Fields().at(0)->AsString() + u' ' + q->Fields().at(1)->AsString(), q->Fields().at(0)->AsInteger());
}

void TModifyVoucherFrm::FormShow()
{
    AcctComboDropDown();
    // The digits typed for the last line's account are no part of this
    // one's: a typist fast enough would otherwise search for both.
    AcctCombo->view()->keyboardSearch(QString());
    // The account given is shown with its own description.
    const int at = Account > 0 ? AcctCombo->findData(Account) : -1;
    // Index -1 leaves no account chosen, and OkBtnClick refuses to go on until one is.
    AcctCombo->setCurrentIndex(at);
    if (at >= 0)
        AcctDesc = AcctCombo->itemText(at).section(u' ', 1);
    MemoFld->setText(RMemo);
    // A new line, with no account and a zero amount, starts with an empty box; an existing line of
    // zero shows its zero.
    AmountFld->setText(Amount == Currency() && Account <= 0 ? QString() : Amount.Format(2));
    GlobalObj->FrmResult = -1;
    (at < 0 ? static_cast<QWidget *>(AcctCombo) : AmountFld)->setFocus();
}

void TModifyVoucherFrm::OkBtnClick()
{
    if (AcctCombo->currentIndex() < 0) {
        Dialogs::MessageBox(QStringLiteral("Choose the account of this line."), Dialogs::Title());
        AcctCombo->setFocus();
        return;
    }
    bool ok = false;
    const double amount = QLocale().toDouble(AmountFld->text().trimmed(), &ok);
    // The user's own number format is tried first, then the plain one with a decimal point. Under
    // US settings "1,234.50" is read by the first as 1234.5, though the second would refuse it.
    const double plain = ok ? amount : AmountFld->text().trimmed().toDouble(&ok);
    if (!ok) {
        Dialogs::MessageBox(QStringLiteral("\"%1\" is not an amount.").arg(AmountFld->text()), Dialogs::Title());
        AmountFld->setFocus();
        AmountFld->selectAll();
        return;
    }
    QString past;
    try {
        // A text can be a number and still not be a Currency, or not fit the column; an empty
        // result means neither objection applies.
        past = PastMoneyColumn(Currency::FromDouble(plain));
    } catch (const ECurrencyError &) {
        past = QStringLiteral("\"%1\" is not an amount.").arg(AmountFld->text());
    }
    if (!past.isEmpty()) {
        Dialogs::MessageBox(past, Dialogs::Title());
        AmountFld->setFocus();
        AmountFld->selectAll();
        return;
    }
    if (Dialogs::AskEachTime(QStringLiteral("Save modifications?"), Dialogs::Title()) != mrYes)
        return;
    Account = AcctCombo->currentData().toInt();
    AcctDesc = AcctCombo->currentText().section(u' ', 1);
    RMemo = MemoFld->text();
    Amount = Currency::FromDouble(plain);
    GlobalObj->FrmResult = 1;
    accept();
}
