// GenPayouts on a round of 1,000 timed entries in six divisions and of ten
// times as many: read the rules and the run list, place and pay, write every
// entry and the round's figures, re-select the round. Goal: under 2 s for
// 10,000, and at most twelve times the small round. Prints the best of three.

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>

#include "core/QryModU.h"
#include "races/RacesU.h"
#include "races/tests/RaceFixtureU.h"
#include "testing/FixtureU.h"

using namespace RaceFixture;

static int Key = 0;

static QVariantHash Keyed(const QVariantHash &cols)
{
    return With({{QStringLiteral("REC"), ++Key}, {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")}}, cols);
}

static void Rules()
{
    Put(QStringLiteral("Associations"),
        Keyed({{QStringLiteral("ASSOCIATION"), Assoc}, {QStringLiteral("RULEDESCRIPTION"), QStringLiteral("Bench")}}));
    Put(QStringLiteral("Rules"), {{QStringLiteral("RULE"), 1}, {QStringLiteral("DESCRIPTION"), QStringLiteral("Bench")},
                                  {QStringLiteral("METHOD"), 1}, {QStringLiteral("UNPAID"), 2},
                                  {QStringLiteral("EMPTY"), 1}, {QStringLiteral("TFORMAT"), 3}});
    QVariantHash f{{QStringLiteral("ASSOCIATION"), Assoc}, {QStringLiteral("EFORMAT"), QStringLiteral("6D")}};
    const double pct[] = {30, 25, 15, 12, 10, 8};
    for (int d = 1; d <= 6; ++d) {
        f[QStringLiteral("D%1").arg(d)] = pct[d - 1];
        f[QStringLiteral("D%1T").arg(d)] = 0.5 * d;
    }
    Put(QStringLiteral("Formats"), Keyed(f));
    QVariantHash p{{QStringLiteral("ASSOCIATION"), Assoc}, {QStringLiteral("EFORMAT"), QStringLiteral("6D")},
                   {QStringLiteral("ENTRIES"), 100000}, {QStringLiteral("RPLACES"), 10}};
    const double place[] = {20, 17, 14, 12, 10, 8, 7, 5, 4, 3};
    for (int i = 1; i <= 10; ++i)
        p[QStringLiteral("P%1").arg(i)] = place[i - 1];
    Put(QStringLiteral("Places"), Keyed(p));
}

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

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int small = argc > 1 ? atoi(argv[1]) : 1000;
    Testing::TConnected c;
    Testing::TDialogRecorder dialogs; // no window may wait for a click
    MakeEvent();
    Rules();
    Fill(QStringLiteral("Small"), small);
    Fill(QStringLiteral("Large"), small * 10);
    const double a = BestOfThree(QStringLiteral("Small"));
    const double b = BestOfThree(QStringLiteral("Large"));
    std::printf("GenPayouts, %d entries: %.3f s\n", small, a);
    std::printf("GenPayouts, %d entries: %.3f s (goal < 2 s), %.1f times the small round (goal <= 12)\n", small * 10, b,
                b / a);
    std::printf("1D money of the large round: %s\n", qPrintable(RaceObj->D1Money.Format(2)));
    return b < 2.0 && b / a <= 12.0 ? 0 : 1;
}
