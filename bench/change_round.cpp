// ChangeRound on a round of 5,000 entries and of ten times as many: count
// the entries, store the purse, load the round and reopen its run list in
// draw order. Goal: under 0.3 s for 5,000, and at most twelve times that
// for 50,000. Prints the best of five runs for each size.

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>

#include "bench/BenchU.h"
#include "bench/FillU.h"
#include "core/QryModU.h"
#include "races/RacesU.h"
#include "races/tests/RaceFixtureU.h"

using namespace RaceFixture;

static double BestOfFive(const QString &cls)
{
    Select(cls, 1);
    RaceObj->ChangeClass();
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        RaceObj->ChangeRound();
        best = std::min(best, t.nsecsElapsed() / 1e9);
    }
    return best;
}

int main(int argc, char **argv)
{
    Bench::TApplication app(argc, argv);
    const int small = argc > 1 ? atoi(argv[1]) : 5000;
    Testing::TConnected c;
    MakeEvent();
    Bench::FillRound(QStringLiteral("Small"), small);
    Bench::FillRound(QStringLiteral("Large"), small * 10);
    const double a = BestOfFive(QStringLiteral("Small"));
    const int rowsA = QryMod->RidersQry->RecordCount();
    const double b = BestOfFive(QStringLiteral("Large"));
    const int rowsB = QryMod->RidersQry->RecordCount();
    // The run list really is in draw order.
    TQuery &r = *QryMod->RidersQry;
    QPair<QString, int> last;
    for (r.First(); !r.Eof(); r.Next()) {
        const QPair<QString, int> key{r.FieldByName(QStringLiteral("DGROUP"))->AsString(),
                                      r.FieldByName(QStringLiteral("RDRAW"))->AsInteger()};
        if (key < last)
            qFatal("the run list is out of draw order");
        last = key;
    }
    std::printf("ChangeRound, %d entries: %.3f s (goal < 0.300 s)\n", rowsA, a);
    std::printf("ChangeRound, %d entries: %.3f s, %.1f times the small round (goal <= 12)\n", rowsB, b, b / a);
    std::printf("purse of the large round: %s\n", qPrintable(RaceObj->RMoney.Format(2)));
    return a < 0.3 && b / a <= 12.0 ? 0 : 1;
}
