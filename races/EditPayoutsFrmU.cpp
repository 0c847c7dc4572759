/*
 * Copies the current row of QryMod->RidersQry into the edits at every showing and writes three
 * values back on OK: the money and the two payment flags. OK checks the typed amount first and
 * leaves the window open when it is refused, so the row is touched only by an amount that passed.
 * Both buttons leave their answer in GlobalObj->FrmResult and in the dialog's result.
 */
#include "EditPayoutsFrmU.h"

#include "ui_EditPayoutsFrmU.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

#include "core/Globals.h"
#include "core/QryModU.h"
#include "platform/CurrencyU.h"
#include "platform/DialogsU.h"

TEditPayoutsFrm::TEditPayoutsFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TEditPayoutsFrm>())
{
    ui->setupUi(this);
    NameFld = ui->NameFld;
    HorseFld = ui->HorseFld;
    TimeFld = ui->TimeFld;
    DivisionFld = ui->DivisionFld;
    PlaceFld = ui->PlaceFld;
    MoneyFld = ui->MoneyFld;
    CheckCk = ui->CheckCk;
    CashCk = ui->CashCk;
    OkBtn = ui->OkBtn;
    CancelBtn = ui->CancelBtn;
    connect(OkBtn, &QPushButton::clicked, this, &TEditPayoutsFrm::OkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TEditPayoutsFrm::CancelBtnClick);
}

TEditPayoutsFrm::~TEditPayoutsFrm() = default;

// Filled at each showing rather than in the constructor, so an instance shown again takes up the
// row that is current now.
void TEditPayoutsFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TEditPayoutsFrm::FormShow()
{
    TQuery &r = *QryMod->RidersQry;
    // With the query closed or empty the edits are blank and both boxes unticked; OK then skips
    // the writing but still closes as accepted.
    const bool row = r.Active() && !r.IsEmpty();
    auto text = [&](const char *f) { return row ? r.FieldByName(QString::fromLatin1(f))->DisplayText() : QString(); };
    NameFld->setText(text("RNAME"));
    HorseFld->setText(text("HORSE"));
    TimeFld->setText(text("RTIME"));
    DivisionFld->setText(text("DIV"));
    PlaceFld->setText(text("PLACE"));
    MoneyFld->setText(text("RMONEY"));
    CheckCk->setChecked(row && r.FieldByName(QStringLiteral("RCHECK"))->AsBoolean());
    CashCk->setChecked(row && r.FieldByName(QStringLiteral("CASH"))->AsBoolean());
    // The money is what this window is opened to change: typed at once.
    MoneyFld->setFocus();
    MoneyFld->selectAll();
}

void TEditPayoutsFrm::OkBtnClick()
{
    TQuery &r = *QryMod->RidersQry;
    if (r.Active() && !r.IsEmpty()) {
        // Thousands commas and the dollar sign are dropped before parsing: "$1,250.00" is read as
        // 1250.00. An emptied edit means zero, not an error.
        const QString typed = MoneyFld->text().trimmed().remove(u',').remove(u'$');
        const auto money = typed.isEmpty() ? std::optional<Currency>(Currency()) : Currency::Parse(typed);
        // The null test must come first, as the comparison reads the parsed value.
        if (!money || *money < Currency()) {
            Dialogs::MessageBox(QStringLiteral("Money must be an amount of 0.00 or more."),
                                Dialogs::ProgramTitle(), TMsgButtons::OK, TMsgKind::Error);
            return; // the money stays to be corrected
        }
        // An empty answer means the amount fits the column; otherwise the text is the message to
        // show.
        if (const QString past = PastMoneyColumn(*money); !past.isEmpty()) {
            Dialogs::MessageBox(past, Dialogs::ProgramTitle(), TMsgButtons::OK, TMsgKind::Error);
            return;
        }
        try {
            r.Edit();
            r.FieldByName(QStringLiteral("RMONEY"))->SetAsCurrency(*money);
            r.FieldByName(QStringLiteral("RCHECK"))->SetAsBoolean(CheckCk->isChecked());
            r.FieldByName(QStringLiteral("CASH"))->SetAsBoolean(CashCk->isChecked());
        } catch (const std::exception &e) {
            Dialogs::MessageBox(QString::fromUtf8(e.what()), Dialogs::ProgramTitle(), TMsgButtons::OK,
                                TMsgKind::Error);
            return; // the money stays to be corrected
        }
    }
    GlobalObj->FrmResult = 1;
    done(mrOk);
}

void TEditPayoutsFrm::CancelBtnClick()
{
    GlobalObj->FrmResult = -1;
    done(mrCancel);
}
