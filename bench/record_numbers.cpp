// 100,000 run-list rows inserted in one transaction with keys from NextMod,
// against the same rows with keys counted in memory: the same prepared
// INSERT a row and one commit, on a fresh copy of the empty database each
// time. A key from NextMod should keep the import within 1.5 times the
// counted one. The two sides take turns (seven of each, the order swapped
// every turn, after one short turn of each that is not counted), and the
// ratio is the median of each turn's own ratio.
//
//   bench_record_numbers [rows]

#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "bench/BenchU.h"
#include "core/NextModU.h"
#include "testing/FixtureU.h"
#include "testing/ProgramU.h"

namespace {

constexpr int Rows = 100000;
constexpr int Turns = 7;

// Inserts `rows` rows with the keys `next` gives, on a fresh database;
// milliseconds, the commit included.
double Insert(int rows, const std::function<int()> &next)
{
    Testing::TConnected c;
    TDatabase *db = ServerMod->BKDatabase;
    QSqlQuery ins(db->Connection());
    if (!ins.prepare(QStringLiteral("INSERT INTO Riders (REC, USERNAME, ASSOCIATION, EVENT, ECLASS, ROUND_NUM, RNAME) "
                                    "VALUES (?, 'ADMIN', 'DEMO', 1, 'Open 1D', 1, ?)")))
        qFatal("prepare failed: %s", qPrintable(ins.lastError().text()));
    return 1000 * Bench::Seconds([&] {
        for (int i = 1; i <= rows; ++i) {
            ins.bindValue(0, next());
            ins.bindValue(1, QStringLiteral("Rider %1").arg(i));
            if (!ins.exec())
                qFatal("insert %d failed: %s", i, qPrintable(ins.lastError().text()));
        }
        ServerMod->BKTransaction->Commit();
    });
}

double Counted(int rows)
{
    int counter = 0;
    return Insert(rows, [&] { return ++counter; });
}

double FromNextMod(int rows)
{
    return Insert(rows, [] { return NextMod->NextRiderRec(); });
}

} // namespace

int main(int argc, char **argv)
{
    Bench::TApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : Rows;
    if (rows < 1) {
        std::fprintf(stderr, "usage: bench_record_numbers [rows]\n");
        return 1;
    }
    Counted(rows / 10 + 1);
    FromNextMod(rows / 10 + 1);
    std::vector<double> counted, nextMod, ratios;
    for (int turn = 0; turn < Turns; ++turn) {
        Bench::InTurn(
            turn, [&] { counted.push_back(Counted(rows)); }, [&] { nextMod.push_back(FromNextMod(rows)); });
        ratios.push_back(nextMod.back() / counted.back());
        std::printf("turn %d: counted %.0f ms, NextMod %.0f ms, ratio %.2f; load %.1f\n", turn + 1, counted.back(),
                    nextMod.back(), ratios.back(), Bench::Load());
    }
    const double ratio = Testing::Median(ratios);
    std::printf("rows: %d\nkeys counted in memory: %.0f ms (median of %d)\nkeys from NextMod: %.0f ms (median of %d)\n"
                "ratio: %.2f (limit 1.50)\n",
                rows, Testing::Median(counted), Turns, Testing::Median(nextMod), Turns, ratio);
    return ratio <= 1.5 ? 0 : 2;
}
