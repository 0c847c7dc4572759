// 100,000 run-list rows inserted in one transaction with keys from NextMod,
// against the same rows with keys counted in memory. A key from NextMod
// should keep the import within 1.5 times the counted one.
//
//   bench_record_numbers [rows]

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

#include "core/NextModU.h"
#include "testing/ProgramU.h"

static const int kRows = 100000;

// Inserts `rows` rows with the keys `next` gives; milliseconds.
static double Insert(int rows, const std::function<int()> &next)
{
    Testing::TConnected c;
    TDatabase *db = ServerMod->BKDatabase;
    QSqlQuery ins(db->Connection());
    ins.prepare(QStringLiteral("INSERT INTO Riders (REC, USERNAME, ASSOCIATION, EVENT, ECLASS, ROUND_NUM, RNAME) "
                               "VALUES (?, 'ADMIN', 'DEMO', 1, 'Open 1D', 1, ?)"));
    QElapsedTimer t;
    t.start();
    for (int i = 1; i <= rows; ++i) {
        ins.bindValue(0, next());
        ins.bindValue(1, QStringLiteral("Rider %1").arg(i));
        if (!ins.exec()) {
            fprintf(stderr, "insert %d failed\n", i);
            exit(1);
        }
    }
    ServerMod->BKTransaction->Commit();
    return double(t.nsecsElapsed()) / 1e6;
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int rows = argc > 1 ? atoi(argv[1]) : kRows;

    int counter = 0;
    const double counted = Insert(rows, [&] { return ++counter; });
    const double nextMod = Insert(rows, [] { return NextMod->NextRiderRec(); });

    const double ratio = nextMod / counted;
    printf("rows: %d\nkeys counted in memory: %.0f ms\nkeys from NextMod: %.0f ms\nratio: %.2f (limit 1.50)\n", rows,
           counted, nextMod, ratio);
    return ratio <= 1.5 ? 0 : 2;
}
