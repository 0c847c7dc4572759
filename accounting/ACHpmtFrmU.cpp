/*
 * Lets the user type a transfer amount, adds the fee as he types and closes on OK only when the
 * amount passes its checks. FormShow puts the values set beforehand into the fields. After that
 * each change of the text goes through ReadAmount into ComputeTotal, which updates Amount and
 * Total. accept reads the text once more and compares it with Amount before it tests the limits.
 */
#include "ACHpmtFrmU.h"

#include "ui_ACHpmtFrmU.h"

#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include "accounting/AcctU.h"
#include "platform/DialogsU.h"

TACHpmtFrm::TACHpmtFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TACHpmtFrm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("ACHpmtFrm"));
    AmountFld = ui->AmountFld;
    ACHFeeFld = ui->ACHFeeFld;
    TotalFld = ui->TotalFld;
    OkBtn = ui->OkBtn;
    CancelBtn = ui->CancelBtn;
    connect(AmountFld, &QLineEdit::textChanged, this, &TACHpmtFrm::AmountFldChange);
    connect(OkBtn, &QPushButton::clicked, this, &TACHpmtFrm::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &TACHpmtFrm::reject);
}

TACHpmtFrm::~TACHpmtFrm() = default;

void TACHpmtFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TACHpmtFrm::FormShow()
{
    // setText fires textChanged; without Filling the handler would recompute Total from the text
    // shown, and a field that starts empty would set Amount to 0.
    Filling = true;
    AmountFld->setText(EmptyAmount ? QString() : MoneyStr(Amount));
    ACHFeeFld->setText(MoneyStr(ACHFee));
    TotalFld->setText(MoneyStr(Total));
    Filling = false;
    if (!AmountFld->isReadOnly()) {
        AmountFld->setFocus();
        AmountFld->selectAll();
    }
}

void TACHpmtFrm::AmountFldChange()
{
    if (!Filling)
        ComputeTotal();
}

std::optional<Currency> TACHpmtFrm::ReadAmount(const QString &Text)
{
    const QLocale locale;
    QString t = Text;
    // Symbols and separators go before the decimal point becomes a full stop: in a US locale
    // "$1,250.50" is parsed as 1250.50.
    t.remove(locale.currencySymbol());
    t.remove(u'$');
    t.remove(locale.groupSeparator());
    if (locale.decimalPoint() != u'.')
        t.replace(locale.decimalPoint(), QStringLiteral("."));
    t = t.trimmed();
    if (t.isEmpty())
        return Currency();
    return Currency::Parse(t);
}

void TACHpmtFrm::ComputeTotal()
{
    const std::optional<Currency> typed = ReadAmount(AmountFld->text());
    // A text on its way to an amount ("-", "12.") leaves the values as they are.
    if (!typed)
        return;
    // A minus typed leaves the values as they are; OK says why, so no box
    // takes the keys of a typist on his way.
    if (*typed < Currency())
        return;
    // Reached only with 0 or more: 25.00 and a fee of 1.50 make a Total of 26.50.
    Amount = *typed;
    Total = Amount + ACHFee;
    TotalFld->setText(MoneyStr(Total));
}

void TACHpmtFrm::accept()
{
    const std::optional<Currency> typed = ReadAmount(AmountFld->text());
    if (typed && *typed < Currency()) {
        Dialogs::ShowMessage(QStringLiteral("Amount must be positive!"));
        AmountFld->setFocus();
        return;
    }
    // Text that cannot be read leaves the last good Amount in place, so the two are compared:
    // otherwise OK could confirm a number no longer on screen.
    if (!typed || *typed != Amount) {
        Dialogs::ShowMessage(QStringLiteral("Please type the amount as a number, e.g. 25.00."));
        AmountFld->setFocus();
        return;
    }
    // An emptied field reads as 0 and is stopped here.
    if (Amount <= Currency()) {
        Dialogs::ShowMessage(QStringLiteral("The amount must be more than 0."));
        AmountFld->setFocus();
        return;
    }
    // The amount, and with it its fee, are what the ledger's lines hold.
    for (const Currency c : {Amount, Total})
        if (const QString past = PastMoneyColumn(c); !past.isEmpty()) {
            Dialogs::ShowMessage(past);
            AmountFld->setFocus();
            return;
        }
    if (MaxAmount > Currency() && Amount > MaxAmount) {
        Dialogs::ShowMessage(QStringLiteral("The amount cannot be more than ") + MoneyStr(MaxAmount, 0).trimmed()
                             + QStringLiteral("."));
        AmountFld->setFocus();
        return;
    }
    QDialog::accept();
}
