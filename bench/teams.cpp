// A header round robin of 200 headers and 200 healers: the headers and
// healers paired (200 teams), then every recombination drawn and stored
// (39,800 more, 40,000 teams in all), against the raw cost of the same
// rows in the same run: plain prepared inserts of the 40,000 rows in one
// transaction. Goal: the draw at most 1.5 times the raw inserts, and at
// most 11 times the time for ten times the teams (63 by 63, about 4,000,
// against 200 by 200). Each figure is the middle of three runs, the ratio
// the middle of the runs' own.

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <cstdio>
#include <vector>

#include "bench/BenchU.h"
#include "core/QryModU.h"
#include "events/EventsU.h"
#include "games/TeamDrawU.h"
#include "races/tests/RaceFixtureU.h"
#include "testing/FixtureU.h"

using namespace RaceFixture;

namespace {

const QString Cls = QStringLiteral("Open Roping");

void Exec(QSqlQuery &q)
{
    if (!q.exec())
        qFatal("statement failed");
}

// Round `round` with n headers and n healers, each a contestant with a rank.
void Fill(int round, int n)
{
    MakeRound(Cls, round);
    QSqlDatabase db = ServerMod->BKDatabase->Connection();
    QSqlQuery name(db), member(db), list(db);
    name.prepare(QStringLiteral("INSERT INTO AllNames (REC, USERNAME, ASSOCIATION, RIDERID, RNAME) VALUES (?, 'ADMIN', ?, ?, ?)"));
    member.prepare(QStringLiteral("INSERT INTO Members (REC, ASSOCIATION, RIDERID, ASSOC, RANK) VALUES (?, ?, ?, 'USTRC', ?)"));
    for (int i = 1; i <= 2 * n; ++i) {
        const int id = round * 10000 + i;
        name.bindValue(0, id);
        name.bindValue(1, Assoc);
        name.bindValue(2, id);
        name.bindValue(3, QStringLiteral("Roper %1").arg(id));
        Exec(name);
        member.bindValue(0, id);
        member.bindValue(1, Assoc);
        member.bindValue(2, id);
        member.bindValue(3, i % 7);
        Exec(member);
        const bool header = i <= n;
        list.prepare(QStringLiteral("INSERT INTO %1 (REC, USERNAME, ASSOCIATION, EVENT, ECLASS, ROUND_NUM, RIDERID, %2, RANK) "
                                    "VALUES (?, 'ADMIN', ?, ?, ?, ?, ?, ?, ?)")
                         .arg(header ? QStringLiteral("Headers") : QStringLiteral("Healers"),
                              header ? QStringLiteral("HEADER") : QStringLiteral("HEALER")));
        list.bindValue(0, id);
        list.bindValue(1, Assoc);
        list.bindValue(2, Event);
        list.bindValue(3, Cls);
        list.bindValue(4, round);
        list.bindValue(5, id);
        list.bindValue(6, QStringLiteral("Roper %1").arg(id));
        list.bindValue(7, i % 7);
        Exec(list);
    }
    ServerMod->BKTransaction->CommitRetaining();
}

// The same team rows inserted plainly in one transaction, then undone.
double Raw(int round, int teams)
{
    QSqlQuery q(ServerMod->BKDatabase->Connection());
    q.prepare(QStringLiteral("INSERT INTO Riders (REC, USERNAME, ASSOCIATION, EVENT, ECLASS, ROUND_NUM, TEAMID, RNAME, HORSE, "
                             "HEADER, HEALER, POINTS, RIDERS, RANKS, LEDGER, DRAWN, HASH) VALUES (?, 'ADMIN', ?, ?, ?, ?, ?, "
                             "?, ?, ?, ?, ?, ?, ?, FALSE, TRUE, ?)"));
    QElapsedTimer t;
    t.start();
    for (int k = 0; k < teams; ++k) {
        const QString h = QStringLiteral("Roper %1").arg(round * 10000 + 1 + k % 200);
        const QString l = QStringLiteral("Roper %1").arg(round * 10000 + 201 + k % 199);
        const QVariantList v{90000000 + k, Assoc, Event, Cls, round + 100, k + 1, h, l, h, l, 6,
                             QStringLiteral("%1,%2,").arg(k).arg(k + 1), QStringLiteral("3,3,"), TeamsCalc::HashStr(h + l)};
        for (int i = 0; i < v.size(); ++i)
            q.bindValue(i, v[i]);
        Exec(q);
    }
    const double ms = t.nsecsElapsed() / 1e6;
    ServerMod->BKTransaction->RollbackRetaining();
    return ms;
}

struct TFigures {
    double Draw = 0, Raw = 0, Ratio = 0;
    int Teams = 0;
};

TFigures Measure(int round, int n)
{
    Fill(round, n);
    SysObj->RRound = round;
    const TeamDraw::TRound r = TeamDraw::CurrentRound();
    TFigures f;
    QElapsedTimer t;
    t.start();
    TeamDraw::DrawHeaderTeams(r);
    TeamDraw::DrawRoundRobin(r, false);
    f.Draw = t.nsecsElapsed() / 1e6;
    auto q = LocalQuery(QStringLiteral("SELECT COUNT(*) FROM Riders WHERE Round_Num = :R"), {{QStringLiteral("R"), round}});
    q->Open();
    f.Teams = q->Fields().at(0)->AsInteger();
    if (f.Teams != n * n)
        qFatal("%d teams drawn of %d", f.Teams, n * n);
    f.Raw = Raw(round, f.Teams);
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    Bench::TApplication app(argc, argv);
    Testing::TConnected c;
    Testing::TDialogRecorder answers;
    MakeEvent(QStringLiteral("HeaderHealer"));
    MakeClass(Cls, 1, {{QStringLiteral("RIDERS"), 2}, {QStringLiteral("PAYRULES"), QStringLiteral("USTRC")}});
    Select(Cls, 1);
    EventObj->Players = QStringLiteral("HeaderHealer");
    // Three runs of each size, each on a round of its own; the middle figures.
    const auto median = [](int first, int n) {
        std::vector<double> draw, raw, ratio;
        TFigures f;
        for (int k = 0; k < 3; ++k) {
            f = Measure(first + k, n);
            draw.push_back(f.Draw);
            raw.push_back(f.Raw);
            // A slower spell of the machine falls on both sides of a turn.
            ratio.push_back(f.Draw / f.Raw);
        }
        f.Draw = Testing::Median(draw);
        f.Raw = Testing::Median(raw);
        f.Ratio = Testing::Median(ratio);
        return f;
    };
    const TFigures small = median(1, 63);
    const TFigures large = median(4, 200);
    for (const TFigures &f : {small, large})
        std::printf("%d teams: drawn and stored in %.0f ms; plain inserts %.0f ms\n", f.Teams, f.Draw, f.Raw);
    const double growth = large.Draw / small.Draw;
    std::printf("growth for 10x the teams: %.1f (limit 11)\n", growth);
    const double ratio = large.Ratio;
    std::printf("ratio: %.2f (limit 1.5)\n", ratio);
    return ratio <= 1.5 && growth <= 11 ? 0 : 1;
}
