// The contestant page with 2,000 contestants and 6,000 ledger lines, then
// ten and a hundred times as many: moving to another contestant (the row
// change that reloads animals, teams, ledger and balance) and the look-up
// of a typed name. Goal: each under 20 ms at every size, and at most 1.2
// times as long for each tenfold of the contestants. Each figure is the
// median of its runs, printed beside the same statements run alone as
// plain prepared queries, as a ratio; each growth is the median of the
// sizes' turns.

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/BenchU.h"
#include "core/AssocU.h"
#include "core/QryModU.h"
#include "mainwindow/MainFrmU.h"
#include "platform/DBGridU.h"
#include "races/tests/RaceFixtureU.h"
#include "testing/WindowU.h"

using namespace RaceFixture;

namespace {

QString NameOf(int i) { return QStringLiteral("Rider%1 Last%2").arg(i, 6, 10, QChar(u'0')).arg(i % 173); }

// Contestants from..to-1, each with an animal, a team every tenth, and
// three ledger lines (two charges and a payment), one of an earlier event.
void Fill(const QString &assoc, int from, int to)
{
    QSqlQuery n(ServerMod->BKDatabase->Connection()), h(ServerMod->BKDatabase->Connection()),
        j(ServerMod->BKDatabase->Connection()), t(ServerMod->BKDatabase->Connection());
    n.prepare(QStringLiteral("INSERT INTO AllNames (REC, USERNAME, ASSOCIATION, RIDERID, RNAME, FIRST_NAME, LAST_NAME) "
                             "VALUES (?, 'ADMIN', ?, ?, ?, ?, ?)"));
    h.prepare(QStringLiteral("INSERT INTO Horses (REC, USERNAME, ASSOCIATION, RIDERID, HORDER, HORSE) VALUES (?, 'ADMIN', ?, ?, 1, ?)"));
    t.prepare(QStringLiteral("INSERT INTO Teams (REC, ASSOCIATION, RIDERID, TEAMID, TNAME) VALUES (?, ?, ?, ?, ?)"));
    j.prepare(QStringLiteral("INSERT INTO Journal (REC, USERNAME, ASSOCIATION, EVENT, RIDERID, RNAME, RMEMO, DEBIT, CREDIT) "
                             "VALUES (?, 'ADMIN', ?, ?, ?, ?, 'Fee', ?, ?)"));
    int line = from * 3;
    for (int i = from; i < to; ++i) {
        const QString name = NameOf(i);
        for (const auto &[k, v] : std::initializer_list<std::pair<int, QVariant>>{
                 {0, i}, {1, assoc}, {2, i}, {3, name}, {4, name.section(u' ', 0, 0)}, {5, name.section(u' ', 1)}})
            n.bindValue(k, v);
        h.bindValue(0, i);
        h.bindValue(1, assoc);
        h.bindValue(2, i);
        h.bindValue(3, QStringLiteral("Horse %1").arg(i));
        if (!n.exec() || !h.exec())
            qFatal("insert failed");
        if (i % 10 == 0) {
            t.bindValue(0, i);
            t.bindValue(1, assoc);
            t.bindValue(2, i);
            t.bindValue(3, i);
            t.bindValue(4, QStringLiteral("Team %1").arg(i));
            if (!t.exec())
                qFatal("insert failed");
        }
        for (int k = 0; k < 3; ++k) {
            j.bindValue(0, ++line);
            j.bindValue(1, assoc);
            j.bindValue(2, k == 2 ? Event - 1 : Event);
            j.bindValue(3, i);
            j.bindValue(4, name);
            j.bindValue(5, k == 1 ? QVariant(20.0) : QVariant());
            j.bindValue(6, k == 1 ? QVariant() : QVariant(25.0));
            if (!j.exec())
                qFatal("insert failed");
        }
    }
    ServerMod->BKTransaction->CommitRetaining();
}

struct TFigures {
    std::vector<double> Move, MoveRaw, Look, LookRaw, FirstJump;
    void Add(const TFigures &o)
    {
        for (auto [to, from] : {std::pair{&Move, &o.Move}, std::pair{&MoveRaw, &o.MoveRaw}, std::pair{&Look, &o.Look},
                                std::pair{&LookRaw, &o.LookRaw}, std::pair{&FirstJump, &o.FirstJump}})
            to->insert(to->end(), from->begin(), from->end());
    }
};

// Moves and look-ups in one association once its list's keys are all read,
// after two moves untimed. The first jump after the switch, which reads the
// keys up to its row, is timed apart.
TFigures Measure(const QString &assoc, int from, int count, int runs, QRandomGenerator &rnd)
{
    SysObj->Association = assoc;
    RefreshContestants();
    TQuery &names = *QryMod->NamesQry;
    if (names.RecordCount() != count)
        qFatal("expected %d contestants, found %d", count, names.RecordCount());
    TFigures f;
    f.FirstJump.push_back(Bench::Seconds([&] {
                              names.SetRecNo(1 + count / 2);
                              QCoreApplication::processEvents();
                          })
                          * 1000);
    names.Last();
    names.First();
    QCoreApplication::processEvents();
    // The same statements, each run alone as a plain query of the local
    // connection.
    auto run = [](const QString &sql, const QVariantHash &params) {
        auto q = LocalQuery(sql, params);
        q->Open();
        return q;
    };
    auto raw = [&](int rider) {
        const QVariantHash who{{QStringLiteral("A"), assoc}, {QStringLiteral("R"), rider}};
        QVariantHash withEvent = who;
        withEvent[QStringLiteral("E")] = Event;
        run(QStringLiteral("SELECT * FROM Journal WHERE Association = :A AND Event = :E AND RiderID = :R ORDER BY Rec ASC"),
            withEvent);
        run(QStringLiteral("SELECT * FROM Horses WHERE Association = :A and RiderID = :R ORDER BY HOrder ASC"), who);
        run(QStringLiteral("SELECT * FROM Teams WHERE Association = :A and RiderID = :R ORDER BY TeamID ASC"), who);
        run(QStringLiteral("SELECT EVENT, DEBIT, CREDIT FROM Journal WHERE Association = :A AND RiderID = :R"), who);
    };
    for (int i = -2; i < runs; ++i) {
        const int row = 1 + int(rnd.bounded(count));
        QElapsedTimer t;
        t.start();
        names.SetRecNo(row);
        QCoreApplication::processEvents();
        const double move = t.nsecsElapsed() / 1e6;
        const int rider = names.FieldByName(QStringLiteral("RIDERID"))->AsInteger();
        t.restart();
        raw(rider);
        const double moveRaw = t.nsecsElapsed() / 1e6;

        // The look-up of a name typed in full, from another contestant.
        const int target = from + int(rnd.bounded(count));
        const QString typed = NameOf(target).left(12);
        MainFrm->LookUpName->setText(typed);
        t.restart();
        MainFrm->LookUpNameChange();
        QCoreApplication::processEvents();
        const double look = t.nsecsElapsed() / 1e6;
        if (!names.FieldByName(QStringLiteral("RNAME"))->AsString().startsWith(typed))
            qFatal("the look-up missed %s", qPrintable(typed));
        t.restart();
        auto found = run(QStringLiteral("SELECT FIRST 1 RIDERID FROM AllNames WHERE Association = :A AND RName "
                                        "STARTING WITH :T ORDER BY RName"),
                         {{QStringLiteral("A"), assoc}, {QStringLiteral("T"), typed}});
        if (found->IsEmpty())
            qFatal("raw look-up failed");
        raw(found->Fields().at(0)->AsInteger());
        const double lookRaw = t.nsecsElapsed() / 1e6;
        if (QryMod->HorsesQry->FieldByName(QStringLiteral("HORSE"))->AsString()
            != QStringLiteral("Horse %1").arg(names.FieldByName(QStringLiteral("RIDERID"))->AsInteger()))
            qFatal("the animals did not follow the contestant");
        if (i < 0)
            continue;
        f.Move.push_back(move);
        f.MoveRaw.push_back(moveRaw);
        f.Look.push_back(look);
        f.LookRaw.push_back(lookRaw);
    }
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    Bench::TApplication app(argc, argv);
    Testing::TConnectedWindow w;
    // Nothing modal may wait for a user here; whatever is asked is printed.
    Testing::TDialogRecorder rec;
    Select(QString(), 0);
    MakeEvent();
    const struct {
        QString Assoc;
        int From, Count;
    } sizes[] = {{QStringLiteral("Small"), 0, 2000},
                 {QStringLiteral("Large"), 2000, 20000},
                 {QStringLiteral("Largest"), 22000, 200000}};
    for (const auto &s : sizes)
        Fill(s.Assoc, s.From, s.From + s.Count);
    MainFrm->show();
    // The start-up's log-on is not what is measured: its timer would run it
    // in the middle of the figures.
    MainFrm->Timer1->stop();
    MainFrm->RaceControl->setCurrentWidget(MainFrm->DatabaseTab);
    // The sizes take turns, so that a slow spell of the machine falls on
    // every size of a turn, and each growth is the median of its turns'.
    const int turns = 5, runs = 12;
    const size_t n = std::size(sizes);
    std::vector<TFigures> f(n);
    std::vector<std::vector<double>> moveGrowth(n), lookGrowth(n);
    QRandomGenerator rnd(7);
    for (int turn = 0; turn < turns; ++turn) {
        std::vector<TFigures> t;
        for (const auto &s : sizes)
            t.push_back(Measure(s.Assoc, s.From, s.Count, runs, rnd));
        for (size_t i = 0; i < n; ++i) {
            f[i].Add(t[i]);
            if (i > 0) {
                moveGrowth[i].push_back(Testing::Median(t[i].Move) / Testing::Median(t[i - 1].Move));
                lookGrowth[i].push_back(Testing::Median(t[i].Look) / Testing::Median(t[i - 1].Look));
            }
        }
    }
    bool met = true;
    double worst = 0;
    for (size_t i = 0; i < n; ++i) {
        const int count = sizes[i].Count;
        const double move = Testing::Median(f[i].Move), look = Testing::Median(f[i].Look);
        std::printf("row change, %d contestants and %d ledger lines: %.1f ms (goal < 20 ms), raw %.1f ms\n", count,
                    3 * count, move, Testing::Median(f[i].MoveRaw));
        std::printf("look-up, %d contestants: %.1f ms (goal < 20 ms), raw %.1f ms\n", count, look,
                    Testing::Median(f[i].LookRaw));
        std::printf("the first jump to the middle after switching to them: %.0f ms\n", Testing::Median(f[i].FirstJump));
        met = met && move < 20 && look < 20;
        if (i > 0) {
            const double mg = Testing::Median(moveGrowth[i]), lg = Testing::Median(lookGrowth[i]);
            std::printf("growth from %d to %d contestants: row change %.2f, look-up %.2f (goal <= 1.2)\n",
                        sizes[i - 1].Count, count, mg, lg);
            worst = std::max({worst, mg, lg});
        }
    }
    met = met && worst <= 1.2;
    for (const QString &asked : rec.Texts())
        std::printf("asked: %s\n", qPrintable(asked));
    std::printf("look-up ratio: %.1f (limit 10)\n", Testing::Median(f.back().Look) / Testing::Median(f.back().LookRaw));
    std::printf("ratio: %.1f (limit 10)\n", Testing::Median(f.back().Move) / Testing::Median(f.back().MoveRaw));
    return met ? 0 : 1;
}
