// ACH transfers on the online service's stand-in: a written check, the
// event's winners from the Event Payments window, and a failure on the
// service in the middle of a batch.

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>

#include "accounting/ACHpmtFrmU.h"
#include "accounting/AcctU.h"
#include "accounting/ClassChecksFrmU.h"
#include "accounting/tests/ACHFixtureU.h"
#include "core/QryModU.h"
#include "online/ServerU.h"
#include "online/WebRegFrmU.h"
#include "online/wJournalFrmU.h"
#include "platform/DBGridU.h"
#include "races/tests/RaceFixtureU.h"
#include "testing/OnlineServiceU.h"

using namespace Testing;
using namespace RaceFixture;
using namespace ACHFixture;

namespace {

// An open ACH payment of the event: a winner's payment header; its REC.
int AchPayment(int riderId, const QString &name, double amount, const QVariantHash &more = {})
{
    // The values in more adjust the payment: writtenCheck passes PAYOUT false and CCHECK true to
    // get a check where the winners' tests get a payout.
    return AddLine(With({{QStringLiteral("RIDERID"), riderId}, {QStringLiteral("RNAME"), name},
                         {QStringLiteral("CREDIT"), amount}, {QStringLiteral("PAYOUT"), true}, {QStringLiteral("ACH"), true},
                         // as the payments of winners paid by ACH are written
                         {QStringLiteral("WEB"), true},
                         {QStringLiteral("CCHECK"), false}, {QStringLiteral("STATUS"), QStringLiteral("Open")},
                         {QStringLiteral("ECLASS"), QStringLiteral("Open")}, {QStringLiteral("ROUND_NUM"), 1}},
                        more));
}

} // namespace

// Runs each transfer through the program's own objects and windows, then compares the rows left on
// the service and in the local Journal. One TOnlineService serves the whole class and is reset
// before each test, so row and invoice numbers start again at 1 and can be written out in the
// expected rows. A TDialogRecorder stands for the user: it must be told how to fill a form before
// the call that opens it, because that call does not return until the form is closed.
class TestACH : public QObject {
    Q_OBJECT

    std::unique_ptr<TOnlineService> Online;

    // Each row comes back as one text with its columns joined by "|"; a null column, such as the
    // debit of a credit line, is an empty piece.
    QStringList Server(const QString &sql) { return ServiceRows(Online->Db(), sql, true); }
    QStringList Journal()
    {
        // Ordered by Rec, so a line's place in the list is its number on the service, counted from
        // 1. The expected JRec and WREC values refer to these places.
        return Server(QStringLiteral("SELECT CustID, Memo, Account, PmtType, %1, %2, Paid, Invoice FROM wJournal ORDER BY Rec")
                          .arg(Money2(QStringLiteral("Credit")), Money2(QStringLiteral("Debit"))));
    }
    QStringList Requests()
    {
        // JRec is the journal line a request belongs to. The bank route and account show whose
        // bank the money moves through.
        return Server(QStringLiteral("SELECT CustID, JRec, Invoice, Memo, %1, Bank_Route, Account_Number FROM wChecks ORDER BY Rec")
                          .arg(Money2(QStringLiteral("Amount"))));
    }
    QStringList Invoices()
    {
        // No ORDER BY is needed, since the tests expect one invoice at most.
        return Server(QStringLiteral("SELECT Invoice, ProducerID, CustID, IMemo, Terms, %1, %2, %3, Paid, PmtType FROM wInvoices")
                          .arg(Money2(QStringLiteral("Charges")), Money2(QStringLiteral("Payment")),
                               Money2(QStringLiteral("Balance"))));
    }
    void NothingOnTheService()
    {
        // A comparison that fails here returns from this helper only; the test is marked failed
        // but runs on.
        QCOMPARE(Invoices(), QStringList());
        QCOMPARE(Journal(), QStringList());
        QCOMPARE(Requests(), QStringList());
    }

    // The Event Payments window on its ACH page with every row selected,
    // "Process ACH payments" pressed as a user would; `meanwhile` happens
    // between the selection and the click.
    void ProcessAll(TDialogRecorder &rec, const std::function<void()> &meanwhile = {})
    {
        // These three settings choose what the window shows, so they are set before show.
        SysObj->ACH = true;
        SysObj->Checks = SysObj->Cash = false;
        ClassChecksFrm->show();
        // Unchecked first so that checking is a real change: a box that is already checked sends
        // no toggled signal, and a second run would select nothing.
        ClassChecksFrm->SelectAllACHck->setChecked(false);
        ClassChecksFrm->SelectAllACHck->setChecked(true);
        if (meanwhile)
            meanwhile();
        // Set before the click, because the forms open inside it.
        rec.FillForms([](QDialog *d) { d->accept(); });
        QTest::mouseClick(ClassChecksFrm->ProcessAchBtn, Qt::LeftButton);
        ClassChecksFrm->hide();
    }

private slots:
    void initTestCase()
    {
        // Both peers are needed: the database that holds the service's tables and the echo that
        // SignOn points the program at.
        REQUIRE_PEER(TOnlineService::Available() && Peers().HasEcho(), "online service stand-in and echo");
        Online = std::make_unique<TOnlineService>();
        QVERIFY2(Online->Open(), qPrintable(Online->Error()));
    }

    // Qt Test calls this before each test function and again before each data row.
    void init() { QVERIFY(Online->Reset()); }

    // Many payees' banks in one look-up, dense numbers and strays alike: each
    // account asked for comes back with its own bank, nothing else comes back.
    void bankDetailsOfManyPayees()
    {
        TConnected c;
        SignOn(Online->Db(), 1.0);
        // 1031 has an account but is not asked for, so it must not come back; 5000 lies far from
        // the dense stretch and must.
        for (int id : {1031, 5000})
            Service(Online->Db(),
                    QStringLiteral("INSERT INTO wNames (CustID, RName, Bank_Name, Bank_Route, Account_Name, "
                                   "Account_Number) VALUES (?, 'N', 'Farm Credit', '222000111', 'N', ?)"),
                    {id, QStringLiteral("77%1").arg(id)});
        QList<int> asked{5000, 1040}; // 1040 has no account
        for (int id = 1000; id < 1030; ++id) {
            if (id == 1010)
                continue; // inside the stretch, not asked for
            asked << id;
        }
        // All thirty get an account, 1010 too. A look-up that took the stretch 1000 to 1029 as a
        // range would return 1010 and fail the comparison.
        for (int id = 1000; id < 1030; ++id)
            Service(Online->Db(),
                    QStringLiteral("INSERT INTO wNames (CustID, RName, Bank_Name, Bank_Route, Account_Name, "
                                   "Account_Number) VALUES (?, 'N', 'Farm Credit', '222000111', 'N', ?)"),
                    {id, QStringLiteral("77%1").arg(id)});
        const QHash<int, TBankData> banks = OnlineAccounts(asked);
        // A QHash gives its keys in no fixed order, so both sides are sorted. Of the 31 numbers
        // asked for, 30 are expected: 1040 drops out.
        QList<int> got = banks.keys();
        std::sort(got.begin(), got.end());
        QList<int> want = asked;
        want.removeAll(1040);
        std::sort(want.begin(), want.end());
        QCOMPARE(got, want);
        // The account number is made from the CustID, 1000 having 771000, so a bank handed to the
        // wrong account shows up.
        for (int id : want)
            QCOMPARE(banks.value(id).Account_Number, QStringLiteral("77%1").arg(id));
    }

    // A written check of 25.00 with a fee of 0.10: the invoice of 25.10,
    // the payee's, producer's and fee lines with their requests, and the
    // check "Paid" with the payee line's number.
    void writtenCheck()
    {
        TConnected c;
        TDialogRecorder rec;
        // The fee is expected in the books between these two accounts, so they are set before the
        // check is processed.
        SysObj->DrAccount = 1000;
        SysObj->FeeAccount = 5050;
        SignOn(Online->Db(), 0.1);
        // The phone is written with brackets and a dash on purpose: the message below must go to
        // 15551234567.
        Payee(Online->Db(), 1, QStringLiteral("Ann Able"), QStringLiteral("222000111"), QStringLiteral("(555) 123-4567"));
        SysObj->Notifications = true;
        SysObj->PPhone = QStringLiteral("5550001111");
        const int check = AchPayment(1, QStringLiteral("Ann Able"), 25, {{QStringLiteral("PAYOUT"), false}, {QStringLiteral("CCHECK"), true}});
        // Runs inside ProcessCheckACH, while the payment form is open, so the form's state is
        // tested as the user would meet it. Its click on OK lets the call go on.
        rec.FillForms([](QDialog *d) {
            QCOMPARE(d, static_cast<QDialog *>(ACHpmtFrm));
            QCOMPARE(ACHpmtFrm->windowTitle(), QStringLiteral("ACH payment"));
            // The amount comes from a check already written, so it may not be changed here.
            QVERIFY(ACHpmtFrm->AmountFld->isReadOnly());
            QCOMPARE(ACHpmtFrm->TotalFld->text().trimmed(), MoneyStr(Currency::FromDouble(25.10), 0));
            ACHpmtFrm->OkBtn->click();
        });
        QVERIFY(AcctObj->ProcessCheckACH(check));

        // 25.00 for the payee and 0.10 for the fee make 25.10, charged and paid at once, which
        // leaves a balance of 0.00.
        QCOMPARE(Invoices(), QStringList{"1|41|500|ACH Payment|Cash|25.10|25.10|0.00|true|CH"});
        QCOMPARE(Journal(), (QStringList{"901|ACH Payment|VPayments|TF|25.00||false|1",
                                         "500|ACH Payment|PPayments|CH||25.00|true|1",
                                         "500|ACH Charge|ACHCharges|CH||0.10|true|1"}));
        QCOMPARE(Requests(), (QStringList{"901|1||ACH Payment|25.00|222000111|12341",
                                          "500|2|1|ACH Payment|25.00|111000025|99887766",
                                          "500|2|1|ACH Charge|0.10|111000025|99887766"}));
        QCOMPARE(Value(QStringLiteral("Journal"), QStringLiteral("STATUS"), check).toString(), QStringLiteral("Paid"));
        QCOMPARE(Value(QStringLiteral("Journal"), QStringLiteral("WREC"), check).toInt(), 1);
        // Its fee into the books with it, tied to the charge line (3).
        QCOMPARE(Column(QStringLiteral("Journal"),
                        QStringLiteral("ACCOUNT || '|' || CAST(COALESCE(DEBIT, 0) - COALESCE(CREDIT, 0) AS NUMERIC(18,2))"),
                        QStringLiteral("WHERE RMEMO = 'ACH Charge' AND WREC = 3"), {}, QStringLiteral("DEBIT")),
                 (QVariantList{QStringLiteral("%1|-0.10").arg(SysObj->DrAccount),
                               QStringLiteral("%1|0.10").arg(SysObj->FeeAccount)}));
        QCOMPARE(Server(QStringLiteral("SELECT To_Phone, Reason, TextBody FROM wMessages")),
                 QStringList{"15551234567|Notify ACH Payment|NBHA A payment for $25 has been ACH'd to your bank account."});
        QVERIFY(rec.Saw(QStringLiteral("ACH Payment has been submitted!")));
        // Paid is paid: the button does nothing more.
        rec.Clear();
        // The same check again: its status is now Paid, so the call returns false and opens
        // neither form nor message.
        QVERIFY(!AcctObj->ProcessCheckACH(check));
        QVERIFY(rec.Shown.isEmpty());
    }

    // A payee without bank data: the check is "Error"; one without an
    // online account: it stays "Open" to be sent once he has one. The user
    // is told why, and the service holds nothing of it.
    void writtenCheckWithoutBank_data()
    {
        QTest::addColumn<int>("custId");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("why");
        // Account 905 exists on the service but has no bank columns filled; a CUSTID of 0 stands
        // for a payee with no online account.
        QTest::newRow("no bank data") << 905 << "Error"
                                      << "Ed has no bank account on Stadivo.";
        QTest::newRow("no online account") << 0 << "Open"
                                           << "Ed has no Stadivo account.";
    }
    void writtenCheckWithoutBank()
    {
        QFETCH(int, custId);
        QFETCH(QString, status);
        QFETCH(QString, why);
        TConnected c;
        TDialogRecorder rec;
        SignOn(Online->Db(), 0.1);
        // Written directly and not through Payee, which would also give him a bank on the service.
        Put(QStringLiteral("AllNames"), {{QStringLiteral("REC"), 1},
                                         {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                         {QStringLiteral("ASSOCIATION"), Assoc},
                                         {QStringLiteral("RIDERID"), 5},
                                         {QStringLiteral("CUSTID"), custId},
                                         {QStringLiteral("RNAME"), QStringLiteral("Ed")}});
        // Inserted for both data rows. In the second the local name has CUSTID 0, so nothing leads
        // to this account.
        Service(Online->Db(), QStringLiteral("INSERT INTO wNames (CustID, RName) VALUES (905, 'Ed')"));
        const int check = AchPayment(5, QStringLiteral("Ed"), 25, {{QStringLiteral("PAYOUT"), false}});
        rec.FillForms([](QDialog *d) { d->accept(); });
        QVERIFY(!AcctObj->ProcessCheckACH(check));
        // Holds for both rows: neither an invoice nor a journal line may be left behind for a
        // check that was refused.
        NothingOnTheService();
        QCOMPARE(Value(QStringLiteral("Journal"), QStringLiteral("STATUS"), check).toString(), status);
        QVERIFY(rec.Texts().last().contains(why));
    }

    // Winners 100, 50 and 25.50 with a fee of 1.00 and one with an
    // 8-character route: three paid, one "Error", the producer's line of
    // 175.50 on Payouts, the fees of 3.00 and an invoice of 178.50.
    void eventWinners()
    {
        TConnected c;
        TDialogRecorder rec;
        SignOn(Online->Db(), 1.0);
        // Bo's route has 8 characters where the others have 9. His 60 must be missing from the
        // sums: 100 + 50 + 25.50 = 175.50.
        const QList<std::tuple<int, QString, QString, double>> winners{
            {1, QStringLiteral("Ann"), QStringLiteral("222000111"), 100},
            {2, QStringLiteral("Bo"), QStringLiteral("22200011"), 60},
            {3, QStringLiteral("Cy"), QStringLiteral("222000333"), 50},
            {4, QStringLiteral("Di"), QStringLiteral("222000444"), 25.5}};
        QList<int> recs;
        // recs keeps the RECs in the order of the winners, so recs[2] below is Cy.
        for (const auto &[id, name, route, money] : winners) {
            Payee(Online->Db(), id, name, route);
            recs << AchPayment(id, name, money);
        }
        // Paid earlier: not paid again though selected.
        const int earlier = AchPayment(1, QStringLiteral("Ann"), 10, {{QStringLiteral("STATUS"), QStringLiteral("Paid")}});
        // Without an online account yet: waits, Open, to be sent later.
        const int waiting = AchPayment(7, QStringLiteral("Gus"), 12);
        ProcessAll(rec);

        // In the order the payments were added: Ann, Bo, Cy, Di, Ann's earlier one and Gus.
        QCOMPARE(Column(QStringLiteral("Journal"), QStringLiteral("STATUS"), QStringLiteral("WHERE ACH")),
                 (QVariantList{"Paid", "Error", "Paid", "Paid", "Paid", "Open"}));
        // WREC is written only for a payment that was sent, so the one that waits has none; nor
        // has the earlier one, which this run must leave alone.
        QVERIFY(Value(QStringLiteral("Journal"), QStringLiteral("WREC"), waiting).isNull());
        QVERIFY(Value(QStringLiteral("Journal"), QStringLiteral("WREC"), earlier).isNull());
        // 175.50 for the three payees plus three fees of 1.00 make 178.50. Neither Bo nor Gus
        // costs a fee.
        QCOMPARE(Invoices(), QStringList{"1|41|500|ACH Payouts|Cash|178.50|178.50|0.00|true|CH"});
        // The payees are 900 plus the rider number; 902 is missing because Bo was refused. The
        // producer gets one line for all payouts and one for all fees, not one for each payee.
        QCOMPARE(Journal(), (QStringList{"901|ACH Payout|Cash|TF|100.00||false|1", "903|ACH Payout|Cash|TF|50.00||false|1",
                                         "904|ACH Payout|Cash|TF|25.50||false|1", "500|ACH Payouts|Payouts|CH||175.50|true|1",
                                         "500|ACH Charges|ACHCharges|CH||3.00|true|1"}));
        // As with a single check, the request for the charges names the producer's payout line,
        // here 4, and not the line of the charges.
        QCOMPARE(Requests(), (QStringList{"901|1|1|ACH Payout|100.00|222000111|12341", "903|2|1|ACH Payout|50.00|222000333|12343",
                                          "904|3|1|ACH Payout|25.50|222000444|12344",
                                          "500|4|1|ACH Payouts|175.50|111000025|99887766",
                                          "500|4|1|ACH Charges|3.00|111000025|99887766"}));
        // Cy is the third winner but the second line on the service, since Bo has none. WREC must
        // follow the service's line and not the place in the list.
        QCOMPARE(Value(QStringLiteral("Journal"), QStringLiteral("WREC"), recs[2]).toInt(), 2);
        // The list shows every row as stored, the sent and refused ones too.
        TQuery &list = *ClassChecksFrm->AchQry;
        // Four winners, Ann's earlier payment and Gus.
        QCOMPARE(list.RecordCount(), 6);
        for (int r = 0; r < list.RecordCount(); ++r) {
            // This rec is the payment's number and hides the dialog recorder of the same name
            // until the loop ends.
            const int rec = list.RowValue(r, list.FieldByName(QStringLiteral("REC"))->Index).toInt();
            for (const QString &f : {QStringLiteral("STATUS"), QStringLiteral("WREC"), QStringLiteral("VOID")}) {
                const QVariant shown = list.RowValue(r, list.FieldByName(f)->Index);
                const QVariant stored = Value(QStringLiteral("Journal"), f, rec);
                // A null must be shown as a null: compared as text alone, it would pass for an
                // empty string.
                QVERIFY2(shown.isNull() ? stored.isNull() : shown.toString() == stored.toString(),
                         qPrintable(f + QStringLiteral(" of ") + QString::number(rec)));
            }
        }
        const QStringList texts = rec.Texts();
        QVERIFY(texts.contains(QStringLiteral("Process ACH payments?")));
        QVERIFY(texts.contains(QStringLiteral("Send 3 ACH payout(s) of %1 in all (fees %2)?")
                                   .arg(MoneyStr(Currency::FromDouble(175.5), 0).trimmed(), MoneyStr(Currency(3), 0).trimmed())));
        // The refused and the waiting payees are named in the detail of the closing message, each
        // with what became of his payment.
        const TDialogRequest &end = rec.Shown.last();
        QVERIFY(end.text.startsWith(QStringLiteral("ACH Payouts have been submitted!")));
        QVERIFY2(
            end.detail.contains(QStringLiteral("Bo has a bank route that is not 9 characters long. Marked Error.")),
            qPrintable(end.detail));
        QVERIFY2(end.detail.contains(QStringLiteral("Gus has no Stadivo account. It stays Open.")),
                 qPrintable(end.detail));
    }

    // Two winners paid by ACH, then the day's download: the ACH run's lines
    // are in the books through the winners' payments, so only the shop's
    // two lines are listed and posted; the books balance, and the run's
    // lines are marked downloaded and validate as posted.
    void achPayoutsAreNotDownloadedAgain()
    {
        TConnected c;
        TDialogRecorder rec;
        // the association's bank and fee accounts, as its setup gives them
        SysObj->DrAccount = 1000;
        SysObj->FeeAccount = 5050;
        SignOn(Online->Db(), 1.0);
        Service(Online->Db(), QStringLiteral("UPDATE wDefaults SET Sales = 'Sales', CPayments = 'Card Payments'"));
        // Each winner gets a balanced pair: the payment credits 200 to account 1000, and a line
        // tied to it by CKEY debits 200 to 5000. Without the second line the sum over the books
        // further down could not be 0.
        for (const auto &[id, name] : {std::pair{1, QStringLiteral("Ann")}, std::pair{2, QStringLiteral("Bo")}}) {
            Payee(Online->Db(), id, name, QStringLiteral("22200011%1").arg(id));
            const int pay = AchPayment(id, name, 200, {{QStringLiteral("ACCOUNT"), 1000}});
            AddLine({{QStringLiteral("CKEY"), pay}, {QStringLiteral("ACCOUNT"), 5000}, {QStringLiteral("DEBIT"), 200},
                     {QStringLiteral("RNAME"), name}});
        }
        ProcessAll(rec);
        QCOMPARE(Column(QStringLiteral("Journal"), QStringLiteral("STATUS"), QStringLiteral("WHERE ACH")),
                 (QVariantList{"Paid", "Paid"}));
        // The run's fees (2 x 1.00) are in the books with it: the fee account
        // against the bank, tied to the service's charge line.
        const QString feeLine = Server(QStringLiteral("SELECT Rec FROM wJournal WHERE Memo = 'ACH Charges'")).value(0);
        // Reads the Journal anew at each call, so the later calls show whether the download or the
        // reopening changed the fee lines.
        const auto fees = [&] {
            QStringList out;
            for (const QVariant &v : Column(QStringLiteral("Journal"),
                                            QStringLiteral("ACCOUNT || '|' || CAST(COALESCE(DEBIT, 0) - COALESCE(CREDIT, 0) "
                                                           "AS NUMERIC(18,2)) || '|' || WREC"),
                                            QStringLiteral("WHERE RMEMO = 'ACH Charges'"), {}, QStringLiteral("ACCOUNT")))
                out << v.toString();
            return out;
        };
        const QStringList booked{QStringLiteral("%1|-2.00|%2").arg(SysObj->DrAccount).arg(feeLine),
                                 QStringLiteral("%1|2.00|%2").arg(SysObj->FeeAccount).arg(feeLine)};
        // The rows come ordered by account number, so the expected order depends on which of the
        // two accounts is lower.
        const QStringList sorted = SysObj->DrAccount < SysObj->FeeAccount ? booked : QStringList{booked[1], booked[0]};
        QCOMPARE(fees(), sorted);
        // The shop's sale of the day and its card payment.
        for (const auto &[rec, account, credit, pdebit] :
             {std::tuple{9001, "Sales", 17.82, 0.0}, std::tuple{9002, "Card Payments", 0.0, 17.82}})
            Service(Online->Db(),
                    QStringLiteral("INSERT INTO wJournal (Rec, UserName, ProducerID, CustID, Association, Event, RName, "
                                   "Memo, Qty, Price, Debit, Credit, pDebit, Account, Invoice, JDate, Posted, Paid) VALUES "
                                   "(?, 'WEB', ?, 901, ?, ?, 'Ann', 'Shavings', 1, ?, 0, ?, ?, ?, 77, CURRENT_DATE, "
                                   "FALSE, TRUE)"),
                    {rec, Producer, Assoc, Event, credit, credit, pdebit, QString::fromLatin1(account)});

        rec.Clear();
        // Called directly; the test needs the list the window loads, not the window on the screen.
        wJournalFrm->FormShow();
        QStringList listed;
        for (int r = 0; r < wJournalFrm->wJournal->RecordCount(); ++r) {
            wJournalFrm->wJournal->SetRecNo(r + 1);
            listed << wJournalFrm->wJournal->FieldByName(QStringLiteral("REC"))->AsString();
        }
        // Sorted as text because the order of the list is not what is tested here.
        listed.sort();
        // The service now holds six lines, four of them from the ACH run: two payees, the payouts
        // and the charges. Only the shop's two may be offered.
        QCOMPARE(listed, (QStringList{"9001", "9002"}));
        // setChecked does not emit clicked, so the click handler is called by hand; the same goes
        // for the second selection below.
        wJournalFrm->SelectAllCk->setChecked(true);
        wJournalFrm->SelectAllCkClick();
        // Presses OK on the registration form only; other forms are not touched by this handler.
        rec.FillForms([](QDialog *d) {
            if (auto *count = qobject_cast<TWebRegFrm *>(d))
                count->OkBtn->click();
        });
        QVERIFY(wJournalFrm->DownloadTransactions());
        QCOMPARE(rec.Texts().last(), QStringLiteral("2 Transactions downloaded successfully."));
        // The winners' payments carry WEB as well, so NOT PAYOUT is needed to see just the
        // downloaded lines. Each keeps the number of its line on the service in WREC.
        QCOMPARE(Column(QStringLiteral("Journal"), QStringLiteral("WREC"), QStringLiteral("WHERE WEB AND NOT PAYOUT"), {},
                        QStringLiteral("WREC")),
                 (QVariantList{9001, 9002}));
        QCOMPARE(fees().size(), 2); // not posted a second time
        // Debits less credits over the whole Journal: the winners' pairs of 200, the fee pair of
        // 2.00 and the shop's 17.82 must each cancel out.
        const QVariantList sides = Column(QStringLiteral("Journal"),
                                          QStringLiteral("CAST(SUM(COALESCE(Debit, 0)) - SUM(COALESCE(Credit, 0)) AS "
                                                         "NUMERIC(18,2))"),
                                          QString(), {}, QStringLiteral("1"));
        QCOMPARE(sides.first().toDouble(), 0.0);
        // The run's lines: downloaded on the service, all posted correctly.
        QCOMPARE(Server(QStringLiteral("SELECT COUNT(*) FROM wJournal WHERE Posted IS DISTINCT FROM TRUE")),
                 QStringList{"0"});
        wJournalFrm->ShowAllRb->setChecked(true);
        wJournalFrm->RefreshTransactions();
        // With all lines shown, the four of the run appear beside the shop's two.
        QCOMPARE(wJournalFrm->wJournal->RecordCount(), 6);
        QCOMPARE(wJournalFrm->ValidatePosted(), 0);
        // Opened again by hand, a payee's line keeps the winner's payment.
        wJournalFrm->wJournalgrid->clearSelection();
        wJournalFrm->SelectAllCk->setChecked(true);
        wJournalFrm->SelectAllCkClick();
        // The answer is set first, since the question comes up inside the click handler.
        rec.Answer(mrYes);
        wJournalFrm->MarkOpenBtnClick();
        QCOMPARE(Column(QStringLiteral("Journal"), QStringLiteral("STATUS"), QStringLiteral("WHERE ACH AND PAYOUT")),
                 (QVariantList{"Paid", "Paid"}));
        // Opening the shop's lines again takes their entries out of the books, so that a new
        // download does not double them. The payouts and the fee pair came from the ACH run and
        // must stay.
        QVERIFY(Column(QStringLiteral("Journal"), QStringLiteral("REC"), QStringLiteral("WHERE WEB AND NOT PAYOUT")).isEmpty());
        QCOMPARE(fees().size(), 2);
        // ... and the next list marks the run's lines again: only the shop's.
        wJournalFrm->ShowOpenRb->setChecked(true);
        wJournalFrm->RefreshTransactions();
        QCOMPARE(wJournalFrm->wJournal->RecordCount(), 2);
    }

    // The service refuses the producer's request after the payees' rows:
    // nothing stays on the service and every payment is as it was.
    void faultInTheMiddleLeavesNothing()
    {
        // The exception must exist before the trigger that names it can be created.
        Service(Online->Db(), QStringLiteral("CREATE EXCEPTION E_INJECTED 'injected fault'"));
        // Fires for the producer's payout request only. The payees' rows are accepted before it,
        // so the failure comes when part of the batch is already written.
        Service(Online->Db(), QStringLiteral("CREATE TRIGGER T_INJECTED FOR wChecks BEFORE INSERT AS BEGIN "
                                             "IF (NEW.Memo = 'ACH Payouts') THEN EXCEPTION E_INJECTED; END"));
        // The destructor runs however the test is left, by a failed comparison too. The trigger
        // goes first because it depends on the exception. As drop is declared before c and rec, it
        // is destroyed after both.
        struct TDrop {
            QSqlDatabase Db;
            ~TDrop()
            {
                Service(Db, QStringLiteral("DROP TRIGGER T_INJECTED"));
                Service(Db, QStringLiteral("DROP EXCEPTION E_INJECTED"));
            }
        } drop{Online->Db()};
        TConnected c;
        TDialogRecorder rec;
        SignOn(Online->Db(), 1.0);
        Payee(Online->Db(), 1, QStringLiteral("Ann"), QStringLiteral("222000111"));
        // A route of 7 characters, which in a run that succeeds marks the payment Error. Here that
        // mark has to be undone with the rest.
        Payee(Online->Db(), 2, QStringLiteral("Bo"), QStringLiteral("2220001"));
        AchPayment(1, QStringLiteral("Ann"), 100);
        AchPayment(2, QStringLiteral("Bo"), 60);
        ProcessAll(rec);

        NothingOnTheService();
        // Bo is Open and not Error: the failed run takes back the local changes as well as those
        // on the service.
        QCOMPARE(Column(QStringLiteral("Journal"), QStringLiteral("STATUS"), QStringLiteral("WHERE ACH")),
                 (QVariantList{"Open", "Open"}));
        for (const QVariant &wRec : Column(QStringLiteral("Journal"), QStringLiteral("WREC"), QStringLiteral("WHERE ACH")))
            QVERIFY(wRec.isNull());
        // The last message must report the failure, and the one for success may not have appeared
        // at any point.
        QVERIFY(rec.Texts().last().startsWith(QStringLiteral("The ACH payouts were not sent")));
        QVERIFY(!rec.Saw(QStringLiteral("ACH Payouts have been submitted!")));
    }

    // A payment another workstation sent while this list still showed it
    // open: it is not paid twice, and nothing of the run is written.
    void paidElsewhereMeanwhile()
    {
        TConnected c;
        TDialogRecorder rec;
        SignOn(Online->Db(), 1.0);
        Payee(Online->Db(), 1, QStringLiteral("Ann"), QStringLiteral("222000111"));
        Payee(Online->Db(), 2, QStringLiteral("Bo"), QStringLiteral("222000222"));
        AchPayment(1, QStringLiteral("Ann"), 100);
        const int bo = AchPayment(2, QStringLiteral("Bo"), 60);
        // Runs after the rows were selected, so the window still holds Bo's payment as Open while
        // the table already says Paid.
        ProcessAll(rec, [bo] {
            LocalQuery(QStringLiteral("UPDATE Journal SET Status = 'Paid' WHERE Rec = :Rec"),
                       {{QStringLiteral("Rec"), bo}})
                ->ExecSQL();
            // Commits the change but keeps the transaction open for the program's further use.
            ServerMod->BKTransaction->CommitRetaining();
        });

        NothingOnTheService();
        // Ann could have been paid, yet she stays Open: one payment that is no longer open stops
        // the whole run.
        QCOMPARE(Column(QStringLiteral("Journal"), QStringLiteral("STATUS"), QStringLiteral("WHERE ACH")),
                 (QVariantList{"Open", "Paid"}));
        for (const QVariant &wRec :
             Column(QStringLiteral("Journal"), QStringLiteral("WREC"), QStringLiteral("WHERE ACH")))
            QVERIFY(wRec.isNull());
        QVERIFY(rec.Texts().last().startsWith(QStringLiteral("The ACH payouts were not sent")));
        QVERIFY(rec.Texts().last().contains(QStringLiteral("no longer open")));
    }

    // Offline, without the right or with nothing payable, nothing is sent.
    void refusals()
    {
        TConnected c;
        TDialogRecorder rec;
        SignOn(Online->Db(), 1.0);
        // Only the local payment is made, with no payee on the service, because each attempt below
        // must end before a bank is looked up.
        AchPayment(1, QStringLiteral("Ann"), 100);
        // Only the flag is turned off, and it is turned on again afterwards so that the next
        // refusal has its own cause.
        ServerMod->CLConnected = false;
        ClassChecksFrm->ProcessACH();
        QCOMPARE(rec.Texts(), QStringList{"You must be Online to process ACH payments."});
        ServerMod->CLConnected = true;

        // A power user is asked for the administrator, and cancels.
        rec.Clear();
        SysObj->UserAccess = QStringLiteral("Power");
        rec.FillForms([](QDialog *d) { d->reject(); });
        ClassChecksFrm->ProcessACH();
        // One form and nothing after it: cancelling ends the attempt without a further message.
        QCOMPARE(rec.Shown.size(), 1);
        QCOMPARE(rec.Shown.first().kind, TDialogRequest::ModalForm);
        // The right is given back so that the last refusal can come only from the empty selection.
        SysObj->UserAccess = QStringLiteral("Admin");

        // No row selected: nothing written.
        rec.Clear();
        // The refreshed list still holds Ann's open payment, so it is the missing selection that
        // is refused and not an empty list.
        ClassChecksFrm->RefreshACH();
        ClassChecksFrm->ACHGrid->clearSelection();
        ClassChecksFrm->ProcessACH();
        QCOMPARE(rec.Texts(), QStringList{"There are no open ACH payments selected: nothing was sent."});
        NothingOnTheService();
    }

    // Typing never opens a box; OK refuses what cannot be sent.
    void amountDialog_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("onOk");
        // The total is the amount typed plus the fee of 1: 25.50 gives 26.50. An empty last column
        // means that OK accepts the amount.
        QTest::newRow("amount") << "25.50" << "26.50" << "";
        QTest::newRow("with symbol and separator") << "$1,025.00" << "1026.00" << "";
        QTest::newRow("zero gives the fee") << "0"
                                            << "1.00"
                                            << "The amount must be more than 0.";
        // A negative amount does not reach the total, which stays at the opening 20 + 1 = 21.00.
        QTest::newRow("negative") << "-5" << "21.00" << "Amount must be positive!";
    }
    void amountDialog()
    {
        QFETCH(QString, typed);
        QFETCH(QString, total);
        QFETCH(QString, onOk);
        TConnected c;
        TDialogRecorder rec;
        TACHpmtFrm &f = *ACHpmtFrm;
        // The form is one shared object, so amount, fee and total are set anew for each row before
        // it is shown.
        f.Amount = 20;
        f.ACHFee = 1;
        f.Total = 21;
        // Processing a written check makes this field read-only, so it is opened for typing here.
        f.AmountFld->setReadOnly(false);
        f.show();
        // The keys then replace the old amount; without this they would be added to it.
        f.AmountFld->selectAll();
        QTest::keyClicks(f.AmountFld, typed);
        QCOMPARE(f.Total.Format(2), total);
        // Checked before OK is pressed, so a message that typing had raised would be caught here.
        QCOMPARE(rec.Texts(), QStringList());
        f.OkBtn->click();
        // With no message the joined text is empty and equals the empty expectation; two messages
        // would show up with a "|" between them.
        QCOMPARE(rec.Texts().join(u'|'), onOk);
        // A refused amount keeps the form open for correction, and an accepted one closes it.
        QCOMPARE(f.isVisible(), !onOk.isEmpty());
        f.hide();
    }

    void amountPastTheLedgerRefused()
    {
        TConnected c;
        TDialogRecorder rec;
        TACHpmtFrm &f = *ACHpmtFrm;
        f.Amount = 20;
        f.ACHFee = 1;
        f.Total = 21;
        // Put back to its default value, because the shared form may hold a limit from elsewhere
        // and the refusal wanted here is that of the ledger's range.
        f.MaxAmount = Currency();
        f.AmountFld->setReadOnly(false);
        f.show();
        f.AmountFld->selectAll();
        // One cent more than 9,999,999.99, the largest amount the message allows.
        QTest::keyClicks(f.AmountFld, QStringLiteral("10000000"));
        f.OkBtn->click();
        QVERIFY(f.isVisible());
        QCOMPARE(rec.Texts(),
                 QStringList{QStringLiteral("The amount 10,000,000.00 is outside what an amount holds here "
                                            "(-9,999,999.99 to 9,999,999.99).")});
        f.hide();
    }
};

QTEST_MAIN(TestACH)
#include "test_ach.moc"
