// Money and texts to the selected contestant: "Send SMS" and "Send Money"
// of the contestant list, "Refund" of the ledger.

#include "MainFrmU.h"

#include <QCheckBox>
#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "accounting/ACHpmtFrmU.h"
#include "accounting/AcctU.h"
#include "accounting/CardU.h"
#include "accounting/PaymentsFrmU.h"
#include "accounting/PmtFrmU.h"
#include "accounting/RefundPlanCalcU.h"
#include "core/AssocU.h"
#include "core/Globals.h"
#include "core/LedgerBalancesU.h"
#include "core/PrnObjects.h"
#include "core/NextModU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "events/EventsU.h"
#include "mainwindow/SendSMSFrmU.h"
#include "online/ServerU.h"
#include "platform/DialogsU.h"

namespace {

// The payment line's mark, set only while it is not set: a second refund,
// here or at another workstation, finds it set.
bool MarkRefunded(const QVariant &Rec, const QVariant &UserName)
{
    // One statement both tests and sets the mark, so no other workstation can get between a read
    // and the write. IS NOT TRUE also matches a NULL mark, so a line never marked counts as not
    // refunded. One changed row means this call set the mark; 0 means it was set already or the
    // line is gone.
    return LocalQuery(QStringLiteral("UPDATE Journal SET Refunded = TRUE WHERE Rec = :Rec AND UserName = :UserName AND "
                                     "Refunded IS NOT TRUE"),
                      {{QStringLiteral("Rec"), Rec}, {QStringLiteral("UserName"), UserName}})
               ->ExecSQL()
           == 1;
}

// Shared by the early check in RefundPmtMnuClick and by both refund paths when MarkRefunded fails,
// so the user reads the same words whichever of them catches it.
const QString AlreadyRefunded = QStringLiteral("Payment has already been refunded!");

} // namespace

// ---------------------------------------------------------------- Send SMS

void TMainFrm::SendSMS1Click()
{
    TQuery &n = *QryMod->NamesQry;
    // A closed or empty list has no current record to read a phone number from.
    if (!n.Active() || n.IsEmpty())
        return;
    // Trimmed, so that a field holding nothing but blanks counts as missing below.
    const QString phone = n.FieldByName(QStringLiteral("PHONE"))->AsString().trimmed();
    if (phone.isEmpty()) {
        Dialogs::ShowMessage(QStringLiteral("Contestants Phone# not defined!"));
        return;
    }
    // Nothing can be queued offline: the user hears so before typing.
    if (!ServerMod->CLConnected) {
        ServerObj->NoServerMsg();
        return;
    }
    // Built at the first use and kept, so later clicks reuse the same dialog.
    if (!SendSMSFrm)
        SendSMSFrm = new TSendSMSFrm(this);
    // The number gets a leading 1 unless it starts with one: 5550100 becomes 15550100, while
    // 15550100 stays as it is. The test looks at the first character alone, and the rest of the
    // text is not changed.
    SendSMSFrm->ToNumber = phone.startsWith(u'1') ? phone : u'1' + phone;
    if (Dialogs::ShowModal(SendSMSFrm) != mrOk)
        return;
    // The number is read back from the dialog, so what is sent goes to ToNumber as it stands after
    // the dialog closed.
    ServerObj->TextMessage(SendSMSFrm->ToNumber, QStringLiteral("Message Contestant"),
                           SendSMSFrm->MessageEdit->toPlainText());
}

// ---------------------------------------------------------------- Send Money

void TMainFrm::SendMoneyMnuClick()
{
    // This handler and the others here that begin a money entry clear the flag before they do
    // anything else.
    SysObj->UpDating = false;
    // The contestant the list shows, also right after a refresh that did not
    // move the selection.
    TQuery &n = *QryMod->NamesQry;
    // With the list closed or empty, SysObj keeps the contestant it already had, and the CustID
    // test below judges that one.
    if (n.Active() && !n.IsEmpty()) {
        SysObj->CustID = n.FieldByName(QStringLiteral("CUSTID"))->AsInteger();
        SysObj->RiderID = n.FieldByName(QStringLiteral("RIDERID"))->AsInteger();
        SysObj->RName = n.FieldByName(QStringLiteral("RNAME"))->AsString();
    }
    // Zero and negative numbers count as no customer. The test stands before the dialog, so no
    // amount is typed in vain.
    if (SysObj->CustID < 1) {
        Dialogs::ShowMessage(QStringLiteral("Unable to process, there is no CustID present."));
        return;
    }
    // RefundByACH fills the same dialog object, so its fields are set afresh here before it shows.
    // No amount is known yet, which is why the total starts as the fee alone.
    ACHpmtFrm->EmptyAmount = true;
    ACHpmtFrm->MaxAmount = Currency();
    ACHpmtFrm->Amount = Currency();
    ACHpmtFrm->ACHFee = ACHFee();
    ACHpmtFrm->Total = ACHpmtFrm->ACHFee;
    ACHpmtFrm->AmountFld->setReadOnly(false);
    const int result = Dialogs::ShowModal(ACHpmtFrm);
    // Put back before the answer is looked at, so a cancelled dialog leaves the flag off too.
    ACHpmtFrm->EmptyAmount = false;
    // The amount alone is handed on; the fee and the total stay behind in the dialog.
    if (result == mrOk)
        AcctObj->ProcessACH(ACHpmtFrm->Amount);
}

// ---------------------------------------------------------------- Refund

void TMainFrm::RefundBtnClick() { RefundPmtMnuClick(); }

namespace {

// The refund in the books: the payment marked refunded and a refund line
// crediting its account, in one unit of work.
void RefundHere(TQuery &j, Currency payment)
{
    // Rec and UserName together identify the payment for MarkRefunded. The refund line written
    // below gets a Rec and a UserName of its own.
    const QVariant rec = j.FieldByName(QStringLiteral("REC"))->Value(),
                   user = j.FieldByName(QStringLiteral("USERNAME"))->Value();
    const QString name = j.FieldByName(QStringLiteral("RNAME"))->AsString();
    try {
        TLocalWork work;
        // When no row changes, the block ends without a Commit and no refund line is written.
        if (!MarkRefunded(rec, user)) {
            Dialogs::Say(AlreadyRefunded);
        } else {
            // Association, event, class, round, contestant and account are copied from the
            // payment, so the refund lands where the payment was booked. The record number, user
            // and date are those of the refund itself. The payment stood in Debit and the same sum
            // goes into Credit: 50.00 paid and 50.00 credited come to 0.
            LocalQuery(QStringLiteral("INSERT INTO Journal (Rec, UserName, Association, Event, EClass, Round_Num, "
                                      "UserCode, JDate, RiderID, RName, RMemo, Credit, Account) VALUES (:Rec, "
                                      ":UserName, :Association, :Event, :EClass, :Round_Num, :UserCode, :JDate, "
                                      ":RiderID, :RName, :RMemo, :Credit, :Account)"),
                       {{QStringLiteral("Rec"), NextMod->NextGJRec()},
                        {QStringLiteral("UserName"), SysObj->UserName},
                        {QStringLiteral("Association"), j.FieldByName(QStringLiteral("ASSOCIATION"))->Value()},
                        {QStringLiteral("Event"), j.FieldByName(QStringLiteral("EVENT"))->Value()},
                        {QStringLiteral("EClass"), j.FieldByName(QStringLiteral("ECLASS"))->Value()},
                        {QStringLiteral("Round_Num"), j.FieldByName(QStringLiteral("ROUND_NUM"))->Value()},
                        {QStringLiteral("UserCode"), SysObj->UserCode},
                        {QStringLiteral("JDate"), QDate::currentDate()},
                        {QStringLiteral("RiderID"), j.FieldByName(QStringLiteral("RIDERID"))->Value()},
                        {QStringLiteral("RName"), name},
                        {QStringLiteral("RMemo"), QStringLiteral("Refund")},
                        {QStringLiteral("Credit"), CurrencyToVariant(payment)},
                        {QStringLiteral("Account"), j.FieldByName(QStringLiteral("ACCOUNT"))->Value()}})
                ->ExecSQL();
            // Reached after both statements have run. An exception from the insert jumps past it,
            // so the mark is not committed without its refund line.
            work.Commit();
        }
    } catch (const EDatabaseError &e) {
        // The error ends here, so the caller goes on and shows the ledger again after a failure as
        // well.
        ShowNotSaved(e.Message);
    }
}

// The refund's rows on the service and the payment's mark here, in one
// transaction each side; false, said in words, when nothing was sent.
bool WriteACHRefund(TQuery &j, const QString &name, int payer, const QString &payerName, const TBankData &bank,
                    Currency amount, Currency fee, Currency total)
{
    // Held in locals because the mark lambda below captures them by reference and is also handed
    // to CommitWith at the end.
    const QVariant rec = j.FieldByName(QStringLiteral("REC"))->Value(),
                   user = j.FieldByName(QStringLiteral("USERNAME"))->Value();
    const QVariant assoc = j.FieldByName(QStringLiteral("ASSOCIATION"))->Value(),
                   event = j.FieldByName(QStringLiteral("EVENT"))->Value();
    const QVariant eclass = j.FieldByName(QStringLiteral("ECLASS"))->Value(),
                   round = j.FieldByName(QStringLiteral("ROUND_NUM"))->Value();
    const bool dunmeral = j.FieldByName(QStringLiteral("DUNMERAL"))->AsBoolean();
    try {
        // Both sides are opened inside the try, so a failure on either one reaches the same catch,
        // and both objects are already destroyed when the message shows.
        TACHWriter w;
        TLocalWork local;
        // Throws instead of returning false, so a payment refunded meanwhile stops the whole write
        // on the same path as a database error.
        const auto mark = [&] {
            if (!MarkRefunded(rec, user))
                throw EDatabaseError(AlreadyRefunded);
        };
        // Marked before the first row for the service, so a payment that is already refunded ends
        // here without an invoice.
        mark();
        // Charges and payment both carry the total, which leaves the balance at 0: an amount of
        // 100.00 with a fee of 1.50 gives 101.50 on both sides. The number returned ties together
        // the three lines and three requests that follow.
        const int invoice = w.Invoice({{QStringLiteral("Association"), assoc}, {QStringLiteral("Event"), event},
                                       {QStringLiteral("Dunmeral"), dunmeral}, {QStringLiteral("Terms"), QStringLiteral("Refund")},
                                       {QStringLiteral("IMemo"), QStringLiteral("Refund at Event")},
                                       {QStringLiteral("Charges"), CurrencyToVariant(total).toDouble()},
                                       {QStringLiteral("Payment"), CurrencyToVariant(total).toDouble()},
                                       {QStringLiteral("Balance"), 0}});
        // What the three lines share. Every line starts from a copy of it, so no field of one line
        // is carried into the next.
        const QVariantHash common{{QStringLiteral("Association"), assoc}, {QStringLiteral("Event"), event},
                                  {QStringLiteral("EClass"), eclass}, {QStringLiteral("Round"), round},
                                  {QStringLiteral("Invoice"), invoice}, {QStringLiteral("Dunmeral"), dunmeral},
                                  {QStringLiteral("Refund"), true}, {QStringLiteral("Vendor"), false},
                                  {QStringLiteral("Paid"), true}};
        QVariantHash line = common;
        // The payer's line credits the amount without the fee; the fee has a line of its own
        // further down.
        line.insert({{QStringLiteral("CustID"), payer},
                     {QStringLiteral("RiderID"), j.FieldByName(QStringLiteral("RIDERID"))->Value()},
                     {QStringLiteral("RName"), name},
                     {QStringLiteral("PmtType"), QStringLiteral("TF")},
                     {QStringLiteral("TFBatch"), 0},
                     {QStringLiteral("Memo"), QStringLiteral("ACH Refund")},
                     {QStringLiteral("Credit"), CurrencyToVariant(amount)},
                     {QStringLiteral("Account"), ServerObj->Returns}});
        // The line comes before its request, because the request carries the line's record number
        // as JRec. The other two pairs below keep the same order.
        const int payerRec = w.Line(line);
        // The money goes back to the account it came from.
        w.Request({{QStringLiteral("Invoice"), invoice}, {QStringLiteral("JRec"), payerRec}, {QStringLiteral("CustID"), payer},
                   {QStringLiteral("RName"), name}, {QStringLiteral("Memo"), QStringLiteral("ACH Refund")},
                   {QStringLiteral("Amount"), CurrencyToVariant(amount)}},
                  bank);
        // Used for two requests, the refunded amount and the fee. RefundByACH has passed the
        // ProducerBank check before it calls this function.
        const TBankData producer{ServerObj->Bank_Name, ServerObj->Bank_Route, ServerObj->Account_Name,
                                 ServerObj->Account_Number, ServerObj->Savings};
        // Starting over from common drops the payer's Credit, RiderID and TFBatch, which must not
        // appear on the producer's line.
        line = common;
        // The counterpart of the payer's line: 100.00 credited there is debited here for the
        // producer's CustID, while RName still shows the contestant.
        line.insert({{QStringLiteral("CustID"), ServerObj->CustID}, {QStringLiteral("RName"), name},
                     {QStringLiteral("PmtType"), QStringLiteral("CH")}, {QStringLiteral("CHBatch"), 0},
                     {QStringLiteral("Memo"), QStringLiteral("Producer Refund")},
                     {QStringLiteral("pDebit"), CurrencyToVariant(amount)}, {QStringLiteral("Debit"), CurrencyToVariant(amount)},
                     {QStringLiteral("Account"), ServerObj->Cash}});
        const int producerRec = w.Line(line);
        w.Request({{QStringLiteral("Invoice"), invoice}, {QStringLiteral("JRec"), producerRec},
                   {QStringLiteral("CustID"), ServerObj->CustID}, {QStringLiteral("RName"), name},
                   {QStringLiteral("Memo"), QStringLiteral("Producer Refund")}, {QStringLiteral("Amount"), CurrencyToVariant(amount)}},
                  producer);
        line = common;
        // Inserting a hash replaces the values of keys already present, so Association and Event
        // become the current ones of SysObj here instead of those copied from the payment.
        line.insert({{QStringLiteral("CustID"), ServerObj->CustID},
                     {QStringLiteral("Association"), SysObj->Association},
                     {QStringLiteral("Event"), SysObj->Event},
                     {QStringLiteral("RName"), Dialogs::Title()},
                     {QStringLiteral("PmtType"), QStringLiteral("CH")},
                     {QStringLiteral("CHBatch"), 0},
                     {QStringLiteral("Memo"), QStringLiteral("ACH Charges")},
                     {QStringLiteral("pDebit"), CurrencyToVariant(fee)},
                     {QStringLiteral("Debit"), CurrencyToVariant(fee)},
                     {QStringLiteral("Account"), ServerObj->ACHCharges}});
        const int feeRec = w.Line(line);
        // The fee goes as a separate request on the producer's account: with 100.00 and 1.50 the
        // producer has two requests, not one of 101.50. It names the holder of the online account,
        // not the name in the ledger.
        w.Request({{QStringLiteral("Invoice"), invoice}, {QStringLiteral("JRec"), feeRec},
                   {QStringLiteral("CustID"), ServerObj->CustID}, {QStringLiteral("RName"), payerName},
                   {QStringLiteral("Memo"), QStringLiteral("ACH Refund")}, {QStringLiteral("Amount"), CurrencyToVariant(fee)}},
                  producer);
        // Commits the service's rows together with the local work. It has to stay the last step,
        // since an exception before it leaves both sides uncommitted.
        w.CommitWith(local, mark,
                     QStringLiteral("The ACH refund of ") + MoneyStr(amount, 0).trimmed() + QStringLiteral(" to ") + name);
    } catch (const EDatabaseError &e) {
        Dialogs::MessageBox(QStringLiteral("The refund was not sent, and nothing of it was written: ") + e.Message, Dialogs::Title(),
                            TMsgButtons::OK, TMsgKind::Error);
        // Stops RefundByACH before the notice to the contestant and the closing message.
        return false;
    }
    return true;
}

// An ACH payment goes back the way it came, through the service: the
// payer's line and transfer, the producer's, and the service's fee, written
// there in one transaction with the payment's mark here.
void RefundByACH(TQuery &j, Currency payment)
{
    // Two names are in play: this one comes from the ledger line, payerName from the online
    // account.
    const QString name = j.FieldByName(QStringLiteral("RNAME"))->AsString();
    const int payer = j.FieldByName(QStringLiteral("CUSTID"))->AsInteger();
    TBankData bank;
    QString payerName;
    // Fills bank and payerName, which the confirmation and the write need, so a missing account
    // ends the refund before the dialog opens.
    if (!OnlineAccount(payer, bank, &payerName)) {
        Dialogs::Say(QStringLiteral("Unable to process, CustID does not exist!"));
        return;
    }
    // The dialog also serves Send Money, so its fields are set again here. It opens with the full
    // payment as both amount and maximum, and the field stays open to typing, so a part can be
    // refunded. A payment of 80.00 with a fee of 1.50 opens with a total of 81.50.
    ACHpmtFrm->setWindowTitle(QStringLiteral("ACH Refund"));
    ACHpmtFrm->EmptyAmount = false;
    ACHpmtFrm->MaxAmount = payment;
    ACHpmtFrm->Amount = payment;
    ACHpmtFrm->ACHFee = ACHFee();
    ACHpmtFrm->Total = payment + ACHpmtFrm->ACHFee;
    ACHpmtFrm->AmountFld->setReadOnly(false);
    const int answer = Dialogs::ShowModal(ACHpmtFrm);
    // Cleared whatever the answer was, so this payment's limit does not stay behind in the shared
    // dialog.
    ACHpmtFrm->MaxAmount = Currency();
    if (answer != mrOk) {
        return;
    }
    // Taken from the dialog after OK, because the user may have changed the amount. From here on
    // these values count, not the payment.
    const Currency amount = ACHpmtFrm->Amount, fee = ACHpmtFrm->ACHFee, total = ACHpmtFrm->Total;
    // The argument is the text for a missing account. The check must come before WriteACHRefund,
    // which builds the producer's side from the bank fields of ServerObj.
    if (!AcctObj->ProducerBank(QStringLiteral("Producer bank account info missing, unable to process!"))) {
        return;
    }
    // The last question before anything is written. It shows the amount and fee as accepted in the
    // dialog, and the account number in masked form.
    if (!Dialogs::Ask(QStringLiteral("Refund ") + MoneyStr(amount, 0).trimmed() + QStringLiteral(" by ACH to ") + name
             + QStringLiteral(" (account ") + MaskedNumber(bank.Account_Number) + QStringLiteral(")? The fee is ")
             + MoneyStr(fee, 0).trimmed() + u'.')) {
        return;
    }
    if (!WriteACHRefund(j, name, payer, payerName, bank, amount, fee, total))
        return;
    // The refund is already committed at this point, so declining the notice or having no phone
    // number changes nothing about it.
    if (SysObj->Notifications && Dialogs::Ask(QStringLiteral("Notify Contestant?"))) {
        TQuery &n = *QryMod->NamesQry;
        const QString phone =
            n.Active() && !n.IsEmpty() ? n.FieldByName(QStringLiteral("PHONE"))->AsString().trimmed() : QString();
        // Both the PPhone setting and the contestant's number must be filled; otherwise no text
        // goes out and the closing message still follows.
        if (!SysObj->PPhone.isEmpty() && !phone.isEmpty())
            ServerObj->TextMessage(phone, QStringLiteral("Notify ACH Refund"),
                                   SysObj->Association + QStringLiteral(" - You have been refunded $") + amount.Format(2)
                                       + QStringLiteral(" by ACH to your bank account"));
    }
    Dialogs::Say(QStringLiteral("ACH payment will be refunded, refund will appear in downloads!"));
}

} // namespace

// WayOf sorts the ledger's current entry into refused, refunded in the local books, or refunded
// through the service. The two refusals are told here; the other two ways go on to RefundHere or
// RefundByACH once MayMoveMoney agrees.
void TMainFrm::RefundPmtMnuClick()
{
    SysObj->UpDating = false;
    TQuery &j = *QryMod->JournalQry;
    if (!j.Active() || j.IsEmpty())
        return;
    // Ends a pending edit of the ledger row before its fields are read.
    j.CheckBrowseMode();
    // A payment stands in the Debit column; a refund made here puts the same sum into Credit.
    const Currency payment = j.FieldByName(QStringLiteral("DEBIT"))->AsCurrency();
    using RefundPlanCalc::TWay;
    // REFUNDED is read from the ledger as it was loaded and may be out of date. It spares the user
    // a useless dialog, while the decision falls in MarkRefunded, against the stored row.
    const TWay way = RefundPlanCalc::WayOf(j.FieldByName(QStringLiteral("REFUNDED"))->AsBoolean(), payment,
                                           j.FieldByName(QStringLiteral("ACH"))->AsBoolean(), ServerMod->CLConnected);
    if (way == TWay::AlreadyRefunded) {
        Dialogs::Say(AlreadyRefunded);
        return;
    }
    if (way == TWay::NotAPayment) {
        Dialogs::Say(QStringLiteral("This entry is not a payment."));
        return;
    }
    // Asked after the refusals and before either path writes or opens a dialog.
    if (!MayMoveMoney())
        return;
    if (way == TWay::Here)
        RefundHere(j, payment);
    else
        RefundByACH(j, payment);
    // Runs after a cancelled or failed refund too, so the ledger is shown again in each case.
    EventObj->ShowLedger();
}

// ---------------------------------------------------------------- card payment of the ledger

void TMainFrm::ePmtBtnClick()
{
    SysObj->UpDating = false;
    // Must come before the RiderID test, so that the test is made on the contestant shown.
    TakeShownContestant();
    if (SysObj->RiderID <= 0) {
        Dialogs::MessageBox(QStringLiteral("Select a contestant first!"), Dialogs::Title());
        return;
    }
    if (!TCardObj::MayTakePayments())
        return;
    // Remembered, because both the balance and the receipt depend on it.
    const bool paid = Dialogs::ShowModal(PmtFrm) == mrOk;
    if (paid) {
        // The payment is stored; the tick is read again on the next look-up
        // should this fail.
        try {
            TLocalWork work;
            // The list holds one RiderID, so the balance stored anew is that of the contestant who
            // just paid.
            StoreLedgerBalances(SysObj->Association, SysObj->Event, {SysObj->RiderID});
            work.Commit();
        } catch (const EDatabaseError &) {
        }
    }
    // The order matters: the printer choice opens only after a payment with the receipt box
    // ticked, and without a printer chosen nothing is printed.
    if (paid && PmtFrm->ReceiptCk->isChecked() && ChooseReportPrinter(SysObj->RName + QStringLiteral(" Receipt")))
        EventObj->PrintReceipt(ViewHistCk->isChecked());
    // Back to the look-up field for the next contestant, after a cancelled payment as well. A
    // hidden or disabled field cannot take the focus, hence the tests.
    if (LookUpName && LookUpName->isVisible() && LookUpName->isEnabled())
        LookUpName->setFocus();
}

void TMainFrm::AutoPayCkKeyPress()
{
    if (LookUpName && LookUpName->isVisible() && LookUpName->isEnabled())
        LookUpName->setFocus();
}

void TMainFrm::WebEPmtsMnuClick()
{
    if (!ServerMod->Internet) {
        ServerObj->NoServerMsg();
        return;
    }
    if (!TCardObj::MayTakePayments())
        return;
    Dialogs::ShowModal(PaymentsFrm);
    // Runs however the dialog was closed, as payments may have changed there. Without a selected
    // contestant there is no ledger to show.
    if (EventObj && SysObj->RiderID > 0)
        EventObj->ShowLedger();
}
