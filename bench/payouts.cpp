// GenPayouts on a round of 1,000 timed entries in six divisions and of ten
// times as many, just after new times came in for every entry (so nearly
// every division, place and amount changes): read the rules and the run
// list, place and pay, write the entries and the round's figures,
// re-select the round. Measured against the raw statements of the same
// work at the same moment: the round's entries read, one prepared UPDATE
// per entry and one of the round in one transaction, and the round read
// back by the run list's own statement. The two sides take turns after the
// same new times, so the machine's load and the engine's clean-up of the
// old record versions fall on both. Goals: at most 1.5 times the raw work for 10,000 entries, under
// 2 s, and at most twelve times the small round. Prints the medians of
// seven turns, the ratio the median of each turn's own.

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <vector>
#include <algorithm>
#include <cstdio>

#include "bench/BenchU.h"
#include "core/QryModU.h"
#include "races/RacesU.h"
#include "races/tests/RaceFixtureU.h"
#include "testing/FixtureU.h"

using namespace RaceFixture;

static void Fill(const QString &cls, int entries)
{
    MakeClass(cls, 1);
    MakeRound(cls, 1, {{QStringLiteral("FEE"), 25}, {QStringLiteral("PAYPERCENT"), 80.0}, {QStringLiteral("ADDED"), 500},
                       {QStringLiteral("EFORMAT"), QStringLiteral("6D")}});
    QSqlQuery q(ServerMod->BKDatabase->Connection());
    q.prepare(QStringLiteral("INSERT INTO Riders (REC, USERNAME, ASSOCIATION, EVENT, ECLASS, ROUND_NUM, RNAME, "
                             "DGROUP, RDRAW, RTIME, VTIME) VALUES (?, 'ADMIN', ?, ?, ?, 1, ?, '1', ?, ?, ?)"));
    for (int i = 0; i < entries; ++i) {
        const double t = 14.0 + (i * 7919 % 4000) / 1000.0;
        q.bindValue(0, NextMod->NextRiderRec());
        q.bindValue(1, Assoc);
        q.bindValue(2, Event);
        q.bindValue(3, cls);
        q.bindValue(4, QStringLiteral("Rider %1").arg(i));
        q.bindValue(5, i + 1);
        q.bindValue(6, i % 50 == 0 ? 0.0 : t);
        q.bindValue(7, i % 50 == 0 ? 0.0 : t);
        if (!q.exec())
            qFatal("insert failed");
    }
    ServerMod->BKTransaction->CommitRetaining();
}

static void Run(QSqlQuery &q)
{
    if (!q.exec())
        qFatal("statement failed: %s", qPrintable(q.lastQuery()));
}

// Every timed entry of the class gets a new time, another for each turn;
// the entries without a time keep none.
static void NewTimes(const QString &cls, int turn)
{
    QSqlQuery q(ServerMod->BKDatabase->Connection());
    q.prepare(QStringLiteral("UPDATE Riders SET RTIME = 14 + MOD(REC * 7919 + CAST(? AS INTEGER), 4000) / 1000.0, "
                             "VTIME = 14 + MOD(REC * 7919 + CAST(? AS INTEGER), 4000) / 1000.0 WHERE ECLASS = ? AND "
                             "RTIME > 0"));
    q.addBindValue(turn * 104729);
    q.addBindValue(turn * 104729);
    q.addBindValue(cls);
    Run(q);
    ServerMod->BKTransaction->CommitRetaining();
}

static double Payout()
{
    const double s = Bench::Seconds([] { RaceObj->GenPayouts(); });
    if (!SysObj->Payouts)
        qFatal("the payout did not run");
    return s;
}

// The payout's floor: what any payout that shows its round has to read
// and store, written by hand with the results GenPayouts stored.
static double RawWork(const QString &cls)
{
    QSqlDatabase db = ServerMod->BKDatabase->Connection();
    struct TRow {
        QVariant rec, user, div, place, money;
    };
    std::vector<TRow> rows;
    QElapsedTimer t;
    t.start();
    QSqlQuery r(db);
    r.setForwardOnly(true);
    r.prepare(QStringLiteral("SELECT REC, USERNAME, DIV, PLACE, RMONEY, RTIME, VTIME FROM Riders WHERE ECLASS = ? "
                             "AND ROUND_NUM = 1"));
    r.addBindValue(cls);
    Run(r);
    while (r.next())
        rows.push_back({r.value(0), r.value(1), r.value(2), r.value(3), r.value(4)});
    r.finish();
    QSqlQuery u(db);
    u.prepare(QStringLiteral("UPDATE Riders SET DIV = ?, PLACE = ?, RMONEY = ? WHERE REC = ? AND USERNAME = ?"));
    for (const TRow &row : rows) {
        u.bindValue(0, row.div);
        u.bindValue(1, row.place);
        u.bindValue(2, row.money);
        u.bindValue(3, row.rec);
        u.bindValue(4, row.user);
        Run(u);
    }
    QSqlQuery d(db);
    QStringList sets;
    QVariantList values;
    const TRaceObj &o = *RaceObj;
    const Currency money[] = {o.D1Money, o.D2Money, o.D3Money, o.D4Money, o.D5Money, o.D6Money};
    const Currency paid[] = {o.D1Paid, o.D2Paid, o.D3Paid, o.D4Paid, o.D5Paid, o.D6Paid};
    const int places[] = {o.D1PlacesPaid, o.D2PlacesPaid, o.D3PlacesPaid,
                          o.D4PlacesPaid, o.D5PlacesPaid, o.D6PlacesPaid};
    const double limit[] = {o.D1Time, o.D2Time, o.D3Time, o.D4Time, o.D5Time, o.D6Time};
    for (int n = 1; n <= 6; ++n) {
        for (const char *f : {"D%1MONEY", "D%1PAID", "D%1PLACESPAID", "D%1TIME"})
            sets << QString::fromLatin1(f).arg(n) + QStringLiteral(" = ?");
        values << money[n - 1].ToDouble() << paid[n - 1].ToDouble() << places[n - 1] << limit[n - 1];
    }
    d.prepare(QStringLiteral("UPDATE EClassesDet SET ENTRIES = ?, RMONEY = ?, ") + sets.join(QStringLiteral(", "))
              + QStringLiteral(" WHERE ECLASS = ? AND ROUND_NUM = 1"));
    d.addBindValue(int(rows.size()));
    d.addBindValue(RaceObj->RMoney.ToDouble());
    for (const QVariant &v : values)
        d.addBindValue(v);
    d.addBindValue(cls);
    Run(d);
    ServerMod->BKTransaction->CommitRetaining();
    QSqlQuery back(db);
    back.setForwardOnly(true);
    back.prepare(RunListSql(TRunOrder::ByPlace));
    back.bindValue(QStringLiteral(":Association"), Assoc);
    back.bindValue(QStringLiteral(":Event"), Event);
    back.bindValue(QStringLiteral(":EClass"), cls);
    back.bindValue(QStringLiteral(":Round_Num"), 1);
    Run(back);
    int n = 0;
    while (back.next())
        n += back.value(0).isValid();
    if (n != int(rows.size()))
        qFatal("the round read back %d of %d entries", n, int(rows.size()));
    return t.nsecsElapsed() / 1e9;
}

struct TFigures {
    double Payout, Raw, Ratio;
};

static TFigures Measure(const QString &cls, int turns)
{
    Select(cls, 1);
    RaceObj->ChangeClass();
    RaceObj->ChangeRound();
    std::vector<double> payout, raw, ratio;
    for (int turn = 0; turn < turns; ++turn) {
        NewTimes(cls, 2 * turn);
        payout.push_back(Payout());
        NewTimes(cls, 2 * turn + 1);
        raw.push_back(RawWork(cls));
        ratio.push_back(payout.back() / raw.back());
    }
    return {Testing::Median(payout), Testing::Median(raw), Testing::Median(ratio)};
}

int main(int argc, char **argv)
{
    Bench::TApplication app(argc, argv);
    const int small = argc > 1 ? atoi(argv[1]) : 1000;
    Testing::TConnected c;
    Testing::TDialogRecorder dialogs; // no window may wait for a click
    MakeEvent();
    SixDivisionRules(QStringLiteral("Bench"));
    Fill(QStringLiteral("Small"), small);
    Fill(QStringLiteral("Large"), small * 10);
    const TFigures a = Measure(QStringLiteral("Small"), 7);
    const TFigures b = Measure(QStringLiteral("Large"), 7);
    std::printf("GenPayouts, %d entries: %.3f s; raw work %.3f s; ratio %.2f\n", small, a.Payout, a.Raw, a.Ratio);
    std::printf("GenPayouts, %d entries: %.3f s (goal < 2 s), %.1f times the small round (goal <= 12)\n", small * 10,
                b.Payout, b.Payout / a.Payout);
    std::printf("raw work, %d entries: %.3f s; ratio %.2f (goal <= 1.5)\n", small * 10, b.Raw, b.Ratio);
    std::printf("1D money of the large round: %s\n", qPrintable(RaceObj->D1Money.Format(2)));
    return b.Payout < 2.0 && b.Payout / a.Payout <= 12.0 && b.Ratio <= 1.5 ? 0 : 1;
}
