// "Number every row" of the draw column on a run list of 10,000 entries
// (and of a tenth as many, for the growth), through the column title's
// command as the user gives it, against the raw cost in the same run: one
// prepared UPDATE per row in one transaction. Goals: ratio <= 1.5, and ten
// times the rows at most 11 times the time. Prints the medians of five turns
// of each side.

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/BenchU.h"
#include "core/OrderFrmU.h"
#include "core/QryModU.h"
#include "races/RacesU.h"
#include "races/tests/RaceFixtureU.h"
#include "testing/FixtureU.h"

using namespace RaceFixture;

static void Fill(const QString &cls, int entries)
{
    MakeClass(cls, 1);
    MakeRound(cls, 1);
    QSqlQuery rider(ServerMod->BKDatabase->Connection());
    rider.prepare(QStringLiteral("INSERT INTO Riders (REC, USERNAME, ASSOCIATION, EVENT, ECLASS, ROUND_NUM, RNAME, "
                                 "GJREC, DGROUP, RDRAW, VTIME) VALUES (?, 'ADMIN', ?, ?, ?, 1, ?, ?, '1', ?, 15.0)"));
    QSqlQuery line(ServerMod->BKDatabase->Connection());
    line.prepare(QStringLiteral("INSERT INTO Journal (REC, USERNAME, ASSOCIATION, EVENT, ECLASS, ROUND_NUM, RNAME, RDRAW) "
                                "VALUES (?, 'ADMIN', ?, ?, ?, 1, ?, ?)"));
    for (int i = 0; i < entries; ++i) {
        const int gj = NextMod->NextGJRec();
        const int draw = (i * 4391) % entries + 1;
        line.bindValue(0, gj);
        line.bindValue(1, Assoc);
        line.bindValue(2, Event);
        line.bindValue(3, cls);
        line.bindValue(4, QStringLiteral("Rider %1").arg(i));
        line.bindValue(5, draw);
        rider.bindValue(0, NextMod->NextRiderRec());
        rider.bindValue(1, Assoc);
        rider.bindValue(2, Event);
        rider.bindValue(3, cls);
        rider.bindValue(4, QStringLiteral("Rider %1").arg(i));
        rider.bindValue(5, gj);
        rider.bindValue(6, draw);
        if (!line.exec() || !rider.exec())
            qFatal("insert failed");
    }
    ServerMod->BKTransaction->CommitRetaining();
}

static double Numbering(const QString &cls, Testing::TDialogRecorder &rec)
{
    Select(cls, 1);
    RaceObj->ChangeClass();
    RaceObj->ChangeRound();
    rec.FillForms([&](QDialog *d) {
        if (d == OrderFrm) {
            OrderFrm->SequentialCk->setChecked(true);
            rec.Answer(mrYes);
        }
        d->findChild<QPushButton *>(QStringLiteral("OkBtn"))->click();
    });
    QElapsedTimer t;
    t.start();
    RaceObj->RidersQrySort(QStringLiteral("RDRAW"));
    const double took = t.nsecsElapsed() / 1e9;
    rec.OnForm = {};
    QSqlQuery q(ServerMod->BKDatabase->Connection());
    q.prepare(QStringLiteral("SELECT MAX(RDRAW) FROM Riders WHERE ECLASS = ?"));
    q.addBindValue(cls);
    if (!q.exec() || !q.next() || q.value(0).toInt() != QryMod->RidersQry->RecordCount())
        qFatal("the numbering did not run");
    return took;
}

// The same numbers written by hand: one prepared UPDATE a row, one commit.
static double RawNumbering(const QString &cls)
{
    QSqlDatabase db = ServerMod->BKDatabase->Connection();
    std::vector<std::pair<QVariant, QVariant>> keys;
    QSqlQuery r(db);
    r.prepare(QStringLiteral("SELECT REC, USERNAME FROM Riders WHERE ECLASS = ? AND ROUND_NUM = 1 ORDER BY RDRAW"));
    r.addBindValue(cls);
    if (!r.exec())
        qFatal("select failed");
    while (r.next())
        keys.emplace_back(r.value(0), r.value(1));
    r.finish();
    QElapsedTimer t;
    t.start();
    QSqlQuery u(db);
    u.prepare(QStringLiteral("UPDATE Riders SET RDRAW = ? WHERE REC = ? AND USERNAME = ?"));
    int n = 0;
    for (const auto &k : keys) {
        u.bindValue(0, ++n);
        u.bindValue(1, k.first);
        u.bindValue(2, k.second);
        if (!u.exec())
            qFatal("update failed");
    }
    ServerMod->BKTransaction->CommitRetaining();
    return t.nsecsElapsed() / 1e9;
}

int main(int argc, char **argv)
{
    Bench::TApplication app(argc, argv);
    const int large = argc > 1 ? atoi(argv[1]) : 10000;
    Testing::TConnected c;
    Testing::TDialogRecorder dialogs; // no window may wait for a click
    MakeEvent();
    Fill(QStringLiteral("Small"), large / 10);
    Fill(QStringLiteral("Large"), large);
    // The two sides in turn, five times, so that a slower spell of a shared
    // machine falls on both: the medians, and the median of the pairs' ratios.
    std::vector<double> small, command, raw, ratio;
    for (int i = 0; i < 5; ++i) {
        small.push_back(Numbering(QStringLiteral("Small"), dialogs));
        command.push_back(Numbering(QStringLiteral("Large"), dialogs));
        raw.push_back(RawNumbering(QStringLiteral("Large")));
        ratio.push_back(command.back() / raw.back());
    }
    const double a = Testing::Median(small), b = Testing::Median(command), r = Testing::Median(ratio);
    std::printf("numbering the draw, %d rows: %.3f s\n", large / 10, a);
    std::printf("numbering the draw, %d rows: %.3f s, %.1f times the small list (limit 11)\n", large, b, b / a);
    std::printf("raw UPDATE per row, %d rows: %.3f s\n", large, Testing::Median(raw));
    std::printf("ratio: %.2f (limit 1.5)\n", r);
    return r <= 1.5 && b / a <= 11 ? 0 : 1;
}
