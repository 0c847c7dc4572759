// GenPayouts on a round of 1,000 timed entries in six divisions and of ten
// times as many: read the rules and the run list, place and pay, write every
// entry and the round's figures, re-select the round. Measured against the
// raw cost of writing the same results in the same run (one prepared UPDATE
// per entry and one of the round, in one transaction). Goals: at most 1.5
// times the raw writes for 10,000 entries, under 2 s, and at most twelve
// times the small round. Prints the best of three.

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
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

static double BestOfThree(const QString &cls)
{
    Select(cls, 1);
    RaceObj->ChangeClass();
    RaceObj->ChangeRound();
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        RaceObj->GenPayouts();
        best = std::min(best, t.nsecsElapsed() / 1e9);
    }
    if (!SysObj->Payouts)
        qFatal("the payout did not run");
    return best;
}

// The results GenPayouts wrote, written again by hand: the floor any
// payout run has to pay for storing them.
static double RawWrites(const QString &cls)
{
    QSqlDatabase db = ServerMod->BKDatabase->Connection();
    struct TRow {
        QVariant rec, user, div, place, money;
    };
    std::vector<TRow> rows;
    QSqlQuery r(db);
    r.prepare(QStringLiteral("SELECT REC, USERNAME, DIV, PLACE, RMONEY FROM Riders WHERE ECLASS = ? AND ROUND_NUM = 1"));
    r.bindValue(0, cls);
    if (!r.exec())
        qFatal("select failed");
    while (r.next())
        rows.push_back({r.value(0), r.value(1), r.value(2), r.value(3), r.value(4)});
    r.finish();
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        QSqlQuery u(db);
        u.prepare(QStringLiteral("UPDATE Riders SET DIV = ?, PLACE = ?, RMONEY = ? WHERE REC = ? AND USERNAME = ?"));
        for (const TRow &row : rows) {
            u.bindValue(0, row.div);
            u.bindValue(1, row.place);
            u.bindValue(2, row.money);
            u.bindValue(3, row.rec);
            u.bindValue(4, row.user);
            if (!u.exec())
                qFatal("update failed");
        }
        QSqlQuery d(db);
        QStringList sets;
        QVariantList values;
        const TRaceObj &o = *RaceObj;
        const Currency money[] = {o.D1Money, o.D2Money, o.D3Money, o.D4Money, o.D5Money, o.D6Money};
        const Currency paid[] = {o.D1Paid, o.D2Paid, o.D3Paid, o.D4Paid, o.D5Paid, o.D6Paid};
        const int places[] = {o.D1PlacesPaid, o.D2PlacesPaid, o.D3PlacesPaid, o.D4PlacesPaid, o.D5PlacesPaid, o.D6PlacesPaid};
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
        if (!d.exec())
            qFatal("round update failed");
        ServerMod->BKTransaction->CommitRetaining();
        best = std::min(best, t.nsecsElapsed() / 1e9);
    }
    return best;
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
    const double a = BestOfThree(QStringLiteral("Small"));
    const double rawA = RawWrites(QStringLiteral("Small"));
    const double b = BestOfThree(QStringLiteral("Large"));
    const double rawB = RawWrites(QStringLiteral("Large"));
    std::printf("GenPayouts, %d entries: %.3f s; raw writes %.3f s; ratio %.2f\n", small, a, rawA, a / rawA);
    std::printf("GenPayouts, %d entries: %.3f s (goal < 2 s), %.1f times the small round (goal <= 12)\n", small * 10, b,
                b / a);
    std::printf("raw writes, %d entries: %.3f s; ratio %.2f (goal <= 1.5)\n", small * 10, rawB, b / rawB);
    std::printf("1D money of the large round: %s\n", qPrintable(RaceObj->D1Money.Format(2)));
    return b < 2.0 && b / a <= 12.0 && b / rawB <= 1.5 ? 0 : 1;
}
