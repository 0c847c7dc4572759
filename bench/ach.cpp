// The ACH winners of a 2,000-entry event, 500 payees, sent in one batch
// from the Event Payments window to the online service's stand-in (the
// Firebird peer of scripts/services), beside the raw cost of the same
// rows in the same run: plain prepared inserts of the invoice, the payees'
// lines and requests, the producer's and fee rows and the totals in one
// transaction on the service, and on the local side each payment marked
// paid with its line and the fee's two ledger rows. Goal: at most 1.5 times the raw inserts at both sizes,
// and ten times the payees at most eleven times the time: the medians of
// seven turns at 500 payees and five at 5,000, the sides taking turns.

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>

#include "accounting/AcctU.h"
#include "accounting/ClassChecksFrmU.h"
#include "accounting/tests/ACHFixtureU.h"
#include "bench/BenchU.h"
#include "core/QryModU.h"
#include "platform/DBGridU.h"
#include "testing/OnlineServiceU.h"

using namespace RaceFixture;
using namespace ACHFixture;

namespace {

// Contestants of the event, one in four a payee with an open ACH payment.
void Entries(const QSqlDatabase &service, int entries, int firstRider)
{
    // Three statements are prepared once and run again with fresh values for each contestant: two
    // on the local connection, the account insert on the service's own.
    QSqlQuery names(ServerMod->BKDatabase->Connection());
    names.prepare(QStringLiteral("INSERT INTO AllNames (REC, USERNAME, ASSOCIATION, RIDERID, CUSTID, RNAME) VALUES (?, 'ADMIN', ?, ?, ?, ?)"));
    QSqlQuery pay(ServerMod->BKDatabase->Connection());
    pay.prepare(QStringLiteral("INSERT INTO Journal (REC, USERNAME, ASSOCIATION, EVENT, ECLASS, ROUND_NUM, RIDERID, RNAME, "
                               "CREDIT, PAYOUT, ACH, CCHECK, STATUS) VALUES (?, 'ADMIN', ?, ?, 'Open', 1, ?, ?, ?, TRUE, "
                               "TRUE, FALSE, 'Open')"));
    QSqlQuery acct(service);
    acct.prepare(QStringLiteral("INSERT INTO wNames (CustID, RName, Bank_Name, Bank_Route, Account_Name, Account_Number) "
                                "VALUES (?, ?, 'Farm Credit', '222000111', ?, ?)"));
    for (int i = 0; i < entries; ++i) {
        const int rider = firstRider + i;
        const QString name = QStringLiteral("Contestant %1").arg(rider);
        // Every fourth i, from 0: 2,000 entries give 500 payees, and 18,000 more give 4,500, 5,000
        // in all.
        const bool payee = i % 4 == 0;
        // addBindValue fills the placeholders from left to right and starts over after each exec,
        // so these calls must keep the order of the column list.
        names.addBindValue(NextMod->NextNameRec());
        names.addBindValue(Assoc);
        names.addBindValue(rider);
        // Others get a null CustID. A payee's is 100000 + rider, the same sum the account row
        // below is stored under, so both sides carry one customer number.
        names.addBindValue(payee ? QVariant(100000 + rider) : QVariant());
        names.addBindValue(name);
        if (!names.exec())
            qFatal("name insert failed");
        if (!payee)
            continue;
        pay.addBindValue(NextMod->NextGJRec());
        pay.addBindValue(Assoc);
        pay.addBindValue(RaceFixture::Event);
        pay.addBindValue(rider);
        pay.addBindValue(name);
        // i is a multiple of 4 here, so the amounts run 50, 54, up to 446 and then begin again at
        // 50.
        pay.addBindValue(50.0 + i % 400);
        if (!pay.exec())
            qFatal("payment insert failed");
        acct.addBindValue(100000 + rider);
        acct.addBindValue(name);
        acct.addBindValue(name);
        acct.addBindValue(QStringLiteral("9%1").arg(rider));
        if (!acct.exec())
            qFatal("account insert failed");
    }
    // This commits the local rows only; the account rows went through the service's connection.
    ServerMod->BKTransaction->CommitRetaining();
}

// wNames is not in the list: the bank accounts entered by Entries have to outlast every turn.
void ClearService(const QSqlDatabase &service) { Bench::EmptyService(service, {"wJournal", "wChecks", "wInvoices"}); }

// The reopened payments' old versions are collected by reading them, outside
// both sides, as the service's deleted rows are.
void Reopen()
{
    // Both sides need this before they run. Raw marks only payments whose status is 'Open', and
    // Paid counts all ACH rows, so payments left paid by an earlier turn would spoil either check.
    ServerMod->BKDatabase->ExecSQL(QStringLiteral("UPDATE Journal SET Status = 'Open', wRec = NULL WHERE ACH"));
    ServerMod->BKTransaction->CommitRetaining();
    LocalQuery(QStringLiteral("SELECT COUNT(*) FROM Journal"))->Open();
    ServerMod->BKTransaction->CommitRetaining();
}

// Counts over the whole journal, not one batch. COUNT returns a row even for an empty table, so
// the field is read without a test for the end.
int Paid()
{
    auto q = LocalQuery(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE ACH AND STATUS = 'Paid'"));
    q->Open();
    return q->Fields().at(0)->AsInteger();
}

// Pays every listed payment through the window and returns the seconds ProcessACH took. payees
// must be the number of all ACH payments in the journal, since all rows are selected and Paid
// counts them all.
double Send(Testing::TDialogRecorder &dialogs, int payees)
{
    SysObj->ACH = true;
    ClassChecksFrm->show();
    ClassChecksFrm->FormShow();
    ClassChecksFrm->ACHGrid->selectAll();
    // The window is drawn before its user can pick the rows and click: its
    // first paint is no part of the run.
    QCoreApplication::processEvents();
    // Answers left from an earlier turn are dropped, so each run starts with none.
    dialogs.Answers.clear();
    QElapsedTimer clock;
    clock.start();
    ClassChecksFrm->ProcessACH();
    // The time is taken before the window is hidden and the result counted, so neither is charged
    // to the run.
    const double t = clock.nsecsElapsed() / 1e9;
    ClassChecksFrm->hide();
    // A run that paid too few or too many would give a meaningless time, so the program ends here
    // and prints the dialogs' texts, which may say why.
    if (Paid() != payees)
        qFatal("the payouts were not sent: %s", qPrintable(dialogs.Texts().join(u'|')));
    return t;
}

// The local payments the window pays, in the order it lists them.
std::vector<int> Payments(int payees)
{
    // Stops at payees rows or at the end of the table, whichever comes first, so the list can be
    // shorter than asked for.
    auto q = LocalQuery(QStringLiteral("SELECT Rec FROM Journal WHERE ACH ORDER BY Rec"));
    std::vector<int> recs;
    for (q->Open(); !q->Eof() && int(recs.size()) < payees; q->Next())
        recs.push_back(q->Fields().at(0)->AsInteger());
    return recs;
}

// The same rows, written plainly.
double Raw(QSqlDatabase db, int payees, const std::vector<int> &payments)
{
    // Two databases take part: mark and fee write to the local journal, while the statements made
    // on db below write to the service.
    QSqlQuery mark(ServerMod->BKDatabase->Connection()), fee(ServerMod->BKDatabase->Connection());
    QElapsedTimer clock;
    clock.start();
    if (!db.transaction())
        qFatal("no raw transaction");
    // The clock is already running, so preparing the statements counts as part of the raw time.
    QSqlQuery inv(db), line(db), req(db), tot(db);
    inv.prepare(QStringLiteral("INSERT INTO wInvoices (ProducerID, Association, Event, IDate, CustID, CustName, Dunmeral, "
                               "Terms, Address, CSZ, IMemo, Paid, PmtType) VALUES (?, ?, ?, ?, ?, ?, FALSE, 'Cash', ?, ?, "
                               "'ACH Payouts', TRUE, 'CH') RETURNING Invoice"));
    line.prepare(QStringLiteral("INSERT INTO wJournal (UserName, ProducerID, CustID, Vendor, Association, Event, EClass, "
                                "Round, Invoice, CCheck, isProduct, JDate, RiderID, RName, PmtType, TFBatch, Memo, Credit, "
                                "Account, Paid, Posted) VALUES ('ADMIN', ?, ?, TRUE, ?, ?, 'Open', 1, ?, FALSE, FALSE, ?, ?, "
                                "?, 'TF', 0, 'ACH Payout', ?, 'Cash', FALSE, FALSE) RETURNING Rec"));
    req.prepare(QStringLiteral("INSERT INTO wChecks (UserName, Invoice, JRec, CustID, ProducerID, CDate, RName, Memo, Amount, "
                               "Bank_Name, Bank_Route, Account_Name, Account_Number, Savings) VALUES ('ADMIN', ?, ?, ?, ?, "
                               "?, ?, 'ACH Payout', ?, 'Farm Credit', '222000111', ?, ?, FALSE)"));
    // The test on 'Open' makes a payment already paid match no row, which the affected-row check
    // further down turns into a fatal error.
    mark.prepare(QStringLiteral("UPDATE Journal SET Status = 'Paid', Void = FALSE, wRec = ? WHERE Rec = ? AND Status = "
                                "'Open'"));
    fee.prepare(
        QStringLiteral("INSERT INTO Journal (Rec, UserName, Association, Event, EClass, Round_Num, JDate, RName, "
                       "RMemo, Account, Debit, Credit, wRec) VALUES (?, 'ADMIN', ?, ?, 'Open', 1, ?, 'Stadivo', "
                       "'ACH Charges', ?, ?, ?, ?)"));
    const QDate today = QDate::currentDate();
    // Eight values for the eight placeholders, in column order. Each is wrapped in a QVariant
    // because the elements of a braced list must share one type.
    for (const QVariant &v : {QVariant(Producer), QVariant(Assoc), QVariant(RaceFixture::Event), QVariant(today),
                              QVariant(ProducerCust), QVariant(QStringLiteral("Rocking R")), QVariant(QStringLiteral("1 Arena")),
                              QVariant(QStringLiteral("Ocala"))})
        inv.addBindValue(v);
    if (!inv.exec() || !inv.next())
        qFatal("raw invoice failed");
    // The service numbers the invoice itself; RETURNING hands the number back as a row, which is
    // why next() had to follow exec().
    const int invoice = inv.value(0).toInt();
    inv.finish();
    // Writes one journal line and the request that belongs to it, and returns the line's Rec. The
    // line goes first because the request stores that Rec as JRec. cust is bound twice in the
    // line, as CustID and as RiderID.
    const auto one = [&](int cust, const QString &name, double amount) -> int {
        for (const QVariant &v : {QVariant(Producer), QVariant(cust), QVariant(Assoc), QVariant(RaceFixture::Event),
                                  QVariant(invoice), QVariant(today), QVariant(cust), QVariant(name), QVariant(amount)})
            line.addBindValue(v);
        if (!line.exec() || !line.next())
            qFatal("raw line failed");
        const int rec = line.value(0).toInt();
        // The returned row is released before the same prepared statement is run for the next
        // payee.
        line.finish();
        for (const QVariant &v : {QVariant(invoice), QVariant(rec), QVariant(cust), QVariant(Producer), QVariant(today),
                                  QVariant(name), QVariant(amount), QVariant(name), QVariant(QStringLiteral("9%1").arg(cust))})
            req.addBindValue(v);
        if (!req.exec())
            qFatal("raw request failed");
        return rec;
    };
    std::vector<int> lines;
    for (int i = 0; i < payees; ++i)
        lines.push_back(one(100000 + i, QStringLiteral("Contestant %1").arg(i), 50.0 + i % 400));
    one(ProducerCust, QStringLiteral("Stadivo"), 1000);
    const int feeLine = one(ProducerCust, QStringLiteral("Stadivo"), 500);
    // The totals are the fixed 1,000 and 500 of the two lines above; the payees' amounts are not
    // added up.
    tot.prepare(QStringLiteral("UPDATE wInvoices SET Charges = ?, Payment = ?, Balance = 0 WHERE ProducerID = ? AND Invoice = ?"));
    for (const QVariant &v : {QVariant(1500.0), QVariant(1500.0), QVariant(Producer), QVariant(invoice)})
        tot.addBindValue(v);
    if (!tot.exec())
        qFatal("raw totals failed");
    // Line i is paired with payment i, and the payment keeps the line's Rec in wRec. If fewer
    // payments than payees were found, at() throws instead of reading past the end.
    for (size_t i = 0; i < lines.size(); ++i) {
        mark.addBindValue(lines[i]);
        mark.addBindValue(payments.at(i));
        if (!mark.exec() || mark.numRowsAffected() != 1)
            qFatal("raw mark failed");
    }
    // The two rows balance: 500 in Debit on FeeAccount, 500 in Credit on DrAccount, with the other
    // column null in each. Both point to the fee's line through wRec.
    for (const auto &[account, debit] : {std::pair{SysObj->FeeAccount, true}, std::pair{SysObj->DrAccount, false}}) {
        for (const QVariant &v : {QVariant(NextMod->NextGJRec()), QVariant(Assoc), QVariant(RaceFixture::Event),
                                  QVariant(today), QVariant(account), debit ? QVariant(500.0) : QVariant(),
                                  debit ? QVariant() : QVariant(500.0), QVariant(feeLine)})
            fee.addBindValue(v);
        if (!fee.exec())
            qFatal("raw fee failed");
    }
    // The service commits first. If that fails the program ends before the local marks are
    // committed. Both commits fall within the measured time.
    if (!db.commit())
        qFatal("raw commit failed");
    ServerMod->BKTransaction->CommitRetaining();
    return clock.nsecsElapsed() / 1e9;
}

// Ratio is the median of the turns' own ratios, not Sent divided by Raw. With 2, 3, 10 sent and 2,
// 1, 5 raw, the medians give 3 / 2 = 1.5, but the ratios 1, 3, 2 have the median 2.
struct TMedians {
    double Sent = 0, Raw = 0, Ratio = 0;
};

TMedians Measure(Testing::TDialogRecorder &dialogs, const QSqlDatabase &service, int payees, int turns)
{
    std::vector<double> sent, raw, ratio;
    for (int turn = 0; turn < turns; ++turn) {
        // Each side clears the service and reopens the payments itself, so it starts from the same
        // state whichever side goes first.
        const auto sendTurn = [&] {
            ClearService(service);
            Reopen();
            sent.push_back(Send(dialogs, payees));
        };
        const auto rawTurn = [&] {
            ClearService(service);
            Reopen();
            // Payments is an argument, so it is read before Raw starts its clock.
            raw.push_back(Raw(service, payees, Payments(payees)));
        };
        Bench::InTurn(turn, sendTurn, rawTurn);
        // The last entries of the two lists are this turn's pair, so a slow spell of the machine
        // that covers both sides largely cancels out.
        ratio.push_back(sent.back() / raw.back());
    }
    return {Testing::Median(sent), Testing::Median(raw), Testing::Median(ratio)};
}

} // namespace

int main(int argc, char **argv)
{
    Bench::TApplication app(argc, argv);
    const auto online = Bench::OpenService();
    // Exit code 2 means that the service could not be opened; 1 is kept for a missed goal.
    if (!online)
        return 2;
    Testing::TConnected c;
    Testing::TDialogRecorder dialogs;
    SignOn(online->Db(), 1.0);
    if (!ServerMod->CLConnected)
        qFatal("cannot sign on to the stand-in");

    Entries(online->Db(), 2000, 1);
    // The small size must be measured before more entries are added, because Send pays every ACH
    // payment there is.
    const TMedians small = Measure(dialogs, online->Db(), 500, 7);
    // Ten times the payees.
    Entries(online->Db(), 18000, 100000);
    // The second batch starts at rider 100000, clear of riders 1 to 2000, and so its customer
    // numbers start at 200000, clear of 100001 to 102000.
    const TMedians large = Measure(dialogs, online->Db(), 5000, 5);
    std::printf("500 payees of 2,000 entries: %.3f s; raw statements %.3f s\n", small.Sent, small.Raw);
    std::printf("5,000 payees of 20,000 entries: %.3f s; raw statements %.3f s; growth %.1f for 10x (limit 11)\n",
                large.Sent, large.Raw, large.Sent / small.Sent);
    std::printf("ratio at 500 payees: %.2f; at 5,000 payees: %.2f\n", small.Ratio, large.Ratio);
    // The larger of the two sizes' ratios.
    std::printf("ratio: %.2f (limit 1.5)\n", std::max(small.Ratio, large.Ratio));
    return small.Ratio <= 1.5 && large.Ratio <= 1.5 && large.Sent / small.Sent <= 11.0 ? 0 : 1;
}
