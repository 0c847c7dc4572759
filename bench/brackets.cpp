// A seeded bracket drawn and advanced to its champion (GenBrackets, then
// every game scored, each flight loaded and every winner carried on, in one
// unit of work as the raw work has its one transaction), and the standings of
// a round-robin pool (GenPoolStandings over every finished game). Each is
// measured against the raw reads and writes of the same rows in one
// transaction (plain prepared statements), taking the sides in turn, median
// of seven. Goals: at most 1.5 times the raw work for a 256-team bracket
// and a 64-team pool (2,016 games), at most 11 times the time for ten times
// the work.

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <cstdio>
#include <vector>

#include "bench/BenchU.h"
#include "core/QryModU.h"
#include "events/EventsU.h"
#include "games/GamesCalcU.h"
#include "games/GamesU.h"
#include "races/tests/RaceFixtureU.h"
#include "testing/FixtureU.h"

using namespace RaceFixture;
using namespace GamesCalc;

namespace {

// Both rounds live in this one class; they are told apart by Round_Num in Riders and by RClass in
// Games.
const QString Cls = QStringLiteral("Division A");

// Any failed statement ends the program, so callers need no check of their own and no time is
// reported for work that was not done.
void Exec(QSqlQuery &q)
{
    if (!q.exec())
        qFatal("statement failed");
}

// A games class whose round holds `teams` seeded tournament teams and a
// pool of `pool` teams with every pool game drawn and finished.
void Fill(const QString &round, int roundNum, int teams, int pool)
{
    MakeRound(Cls, roundNum, {{QStringLiteral("RNAME"), round}, {QStringLiteral("ETYPE"), QStringLiteral("Brackets")}});
    QSqlQuery q(ServerMod->BKDatabase->Connection());
    // RIDERID is 0 in every row, so the players are told apart by TEAMID. The ten placeholders are
    // bound by position, 0 to 9, in the lambda below.
    q.prepare(QStringLiteral("INSERT INTO Riders (REC, USERNAME, ASSOCIATION, EVENT, ECLASS, ROUND_NUM, RCLASS, RNAME, "
                             "TEAMID, RIDERID, POOL, SEED) VALUES (?, 'ADMIN', ?, ?, ?, ?, ?, ?, ?, 0, ?, ?)"));
    const auto add = [&](int team, bool inPool, int seed) {
        q.bindValue(0, NextMod->NextRiderRec());
        q.bindValue(1, Assoc);
        q.bindValue(2, Event);
        q.bindValue(3, Cls);
        q.bindValue(4, roundNum);
        q.bindValue(5, round);
        q.bindValue(6, QStringLiteral("Team %1").arg(team));
        q.bindValue(7, team);
        q.bindValue(8, inPool);
        q.bindValue(9, seed);
        Exec(q);
    };
    // A team's seed is its number, which makes Team 1 the top seed; Bracket relies on this when it
    // checks the champion.
    for (int t = 1; t <= teams; ++t)
        add(t, false, t);
    // Pool teams are numbered from 10001, apart from the tournament teams, and have seed 0. The
    // bracket's query takes only riders with Pool = FALSE and a seed above 0.
    for (int t = 1; t <= pool; ++t)
        add(10000 + t, true, 0);
    ServerMod->BKTransaction->CommitRetaining();
    // GenPoolDraw takes no arguments: the class, round and kind of play are set in SysObj first.
    SysObj->GClass = Cls;
    SysObj->GRound = roundNum;
    SysObj->GDesc = round;
    SysObj->PoolPlay = true;
    GamesObj->GenPoolDraw();
    QSqlQuery s(ServerMod->BKDatabase->Connection());
    // Scores follow from the record number, so they are varied but repeatable: Rec 40 gives 5 to 0
    // for the visitor, Rec 42 gives 0 to 2 for the home side, and Rec 36 a tie at 1.
    s.prepare(QStringLiteral("UPDATE Games SET VScore = MOD(Rec, 7), HScore = MOD(Rec, 5), Status = 'Final' "
                             "WHERE RClass = ? AND Pool = TRUE"));
    s.bindValue(0, round);
    Exec(s);
    ServerMod->BKTransaction->CommitRetaining();
}

// Binds association, event, class and round to four placeholders in a row, starting at from. The
// statement must name them in just this order.
void Scope(QSqlQuery &q, const QString &round, int from)
{
    q.bindValue(from, Assoc);
    q.bindValue(from + 1, Event);
    q.bindValue(from + 2, Cls);
    q.bindValue(from + 3, round);
}

// Removes the games of the turn before, so that every drawing starts without a bracket. The pool's
// games stay, since the standings still need them. Both sides call this before their clock starts.
void DropBracket(const QString &round)
{
    QSqlQuery d(ServerMod->BKDatabase->Connection());
    d.prepare(QStringLiteral("DELETE FROM Games WHERE RClass = ? AND Pool = FALSE"));
    d.bindValue(0, round);
    Exec(d);
    ServerMod->BKTransaction->CommitRetaining();
}

// Every played game 2 to 1, the visitor going on, flight after flight.
void ScoreBracket(const QString &round)
{
    // One statement scores all flights at once, before any winner has moved on; later games simply
    // have their score waiting. There is no commit here, as the caller's transaction is still
    // open.
    QSqlQuery s(ServerMod->BKDatabase->Connection());
    s.prepare(QStringLiteral("UPDATE Games SET VScore = 2, HScore = 1 WHERE RClass = ? AND Pool = FALSE"));
    s.bindValue(0, round);
    Exec(s);
}

// Draws, scores and advances the whole bracket and returns the seconds. size is the number of
// places in the bracket, a power of two, and not the number of teams.
double Bracket(const QString &round, int roundNum, int size)
{
    DropBracket(round);
    SysObj->GRound = roundNum;
    SysObj->GDesc = round;
    SysObj->PoolPlay = false;
    QElapsedTimer t;
    t.start();
    TLocalWork work; // one transaction, as the raw work has
    GamesObj->GenBrackets();
    ScoreBracket(round);
    QString champion;
    // Flight f is played while 2 to the power f is at most size: flights 1 to 8 for 256, 1 to 12
    // for 4096. Each flight is loaded only after the one before has been advanced, so its games
    // already hold their teams.
    for (int f = 1; (1 << f) <= size; ++f)
        for (const TGamesObj::TAdvance &a : GamesObj->FlightAdvances(f)) {
            // Any outcome other than Home sends the visitor on, which is the winner by the 2 to 1
            // score.
            GamesObj->Advance(a, a.Outcome == TOutcome::Home ? TSideOf::Home : TSideOf::Visitor);
            // Overwritten by every game, so what remains after the loops is the visitor of the
            // last game advanced.
            champion = a.Visitor.Name;
        }
    // The commit belongs to the measured time, as it does on the raw side; the check of the
    // champion does not.
    work.Commit();
    const double s = t.nsecsElapsed() / 1e9;
    if (champion != u"Team 1")
        qFatal("the bracket did not reach its champion: %s", qPrintable(champion));
    return s;
}

// The same rows by hand: the seeded teams read, every game inserted, the
// scores set, each game read and its winner and status written.
double RawBracket(const QString &round, int roundNum, int size)
{
    DropBracket(round);
    QSqlDatabase db = ServerMod->BKDatabase->Connection();
    QElapsedTimer t;
    t.start();
    QSqlQuery r(db);
    r.prepare(QStringLiteral("SELECT REC, USERNAME, RIDERID, TEAMID, SEED, RNAME, NICKNAME FROM Riders WHERE "
                             "Association = ? AND Event = ? AND EClass = ? AND Round_Num = ? AND Pool = FALSE AND "
                             "Seed > 0 ORDER BY Seed"));
    r.bindValue(0, Assoc);
    r.bindValue(1, Event);
    r.bindValue(2, Cls);
    r.bindValue(3, roundNum);
    Exec(r);
    std::vector<TSeeded> seeded;
    // The fields are seed, name, nickname and team number, picked by column index; the last one is
    // given as 0 instead of being read.
    while (r.next())
        seeded.push_back({r.value(4).toInt(), r.value(5).toString(), r.value(6).toString(), r.value(3).toInt(), 0});
    // The pairing comes from BuildBracket, so its computing time is counted in the raw side too.
    const std::vector<TBracketGame> games = BuildBracket(seeded);
    QSqlQuery top(db);
    top.prepare(QStringLiteral("SELECT FIRST 1 Rec FROM Games ORDER BY Rec DESC"));
    Exec(top);
    // Numbers go on from the highest Rec in the table, or from 1 if it is empty, and are then
    // counted up here. This holds only while nothing else inserts games.
    int rec = top.next() ? top.value(0).toInt() + 1 : 1;
    QSqlQuery ins(db);
    ins.prepare(QStringLiteral("INSERT INTO Games (Rec, UserName, Association, Event, EClass, RClass, Pool, Flight, "
                               "Game, VRiderID, VTeamID, VSeed, Visitor, VNickName, HRiderID, HTeamID, HSeed, Home, "
                               "HNickName, Status, NextGame) VALUES (?, 'ADMIN', ?, ?, ?, ?, FALSE, ?, ?, ?, ?, ?, ?, ?, ?, "
                               "?, ?, ?, ?, ?, ?)"));
    for (const TBracketGame &g : games) {
        ins.bindValue(0, rec++);
        // Scope fills places 1 to 4, so the game's own values go on from 5; a column added to the
        // statement shifts every index after it.
        Scope(ins, round, 1);
        ins.bindValue(5, g.Flight);
        ins.bindValue(6, g.Game);
        ins.bindValue(7, g.Visitor.RiderID);
        ins.bindValue(8, g.Visitor.TeamID);
        ins.bindValue(9, g.Visitor.Seed);
        ins.bindValue(10, g.Visitor.Name);
        ins.bindValue(11, g.Visitor.NickName);
        ins.bindValue(12, g.Home.RiderID);
        ins.bindValue(13, g.Home.TeamID);
        ins.bindValue(14, g.Home.Seed);
        ins.bindValue(15, g.Home.Name);
        ins.bindValue(16, g.Home.NickName);
        ins.bindValue(17, g.Status);
        ins.bindValue(18, g.NextGame);
        Exec(ins);
    }
    ScoreBracket(round);
    // The winner (the visitor, 2 to 1) goes to the next game's side its
    // number names, as the advance writes it.
    QSqlQuery one(db), nextV(db), nextHome(db), fin(db);
    one.prepare(QStringLiteral("SELECT REC, NEXTGAME, VISITOR, VTEAMID, VRIDERID, VSEED, VNICKNAME, VSCORE, HSCORE FROM "
                               "Games WHERE Association = ? AND Event = ? AND EClass = ? AND RClass = ? AND Pool = FALSE "
                               "AND Flight = ? AND Game = ?"));
    nextV.prepare(QStringLiteral("UPDATE Games SET Visitor = ?, VTeamID = ?, VRiderID = ?, VSeed = ?, VNickName = ? WHERE "
                                "Association = ? AND Event = ? AND EClass = ? AND RClass = ? AND Pool = FALSE AND Game = ?"));
    nextHome.prepare(QStringLiteral("UPDATE Games SET Home = ?, HTeamID = ?, HRiderID = ?, HSeed = ?, HNickName = ? WHERE "
                                "Association = ? AND Event = ? AND EClass = ? AND RClass = ? AND Pool = FALSE AND Game = ?"));
    fin.prepare(QStringLiteral("UPDATE Games SET Status = 'Final' WHERE Rec = ?"));
    // A game must be read after the winners feeding it have been written into it, so this loop
    // needs the feeding games to stand earlier in the list.
    for (const TBracketGame &g : games) {
        QSqlQuery &next = NextSide(g.Game) == TSideOf::Visitor ? nextV : nextHome;
        Scope(one, round, 0);
        one.bindValue(4, g.Flight);
        one.bindValue(5, g.Game);
        Exec(one);
        if (!one.next())
            qFatal("no game");
        // Columns 2 to 6 of the game read are the visitor's name, team, rider, seed and nickname,
        // the same order as the five SET values of both updates.
        for (int i = 0; i < 5; ++i)
            next.bindValue(i, one.value(2 + i));
        Scope(next, round, 5);
        // Place 9 is the number of the next game. Exec checks only that the update ran, so a
        // number that matches no game changes nothing and is no error.
        next.bindValue(9, one.value(1));
        // The key is copied out first because the row's values can no longer be read after
        // finish().
        const QVariant key = one.value(0);
        one.finish();
        Exec(next);
        fin.bindValue(0, key);
        Exec(fin);
    }
    ServerMod->BKTransaction->CommitRetaining();
    (void)size;
    return t.nsecsElapsed() / 1e9;
}

// Needs no reset between turns: the finished games are not changed, and the same results are
// written over the old ones.
double Standings(const QString &round, int roundNum)
{
    SysObj->GRound = roundNum;
    SysObj->GDesc = round;
    SysObj->PoolPlay = true;
    QElapsedTimer t;
    t.start();
    GamesObj->GenPoolStandings();
    return t.nsecsElapsed() / 1e9;
}

// The pool's players and finished games read, every player's results written.
double RawStandings(const QString &round, int roundNum)
{
    QSqlDatabase db = ServerMod->BKDatabase->Connection();
    QElapsedTimer t;
    t.start();
    QSqlQuery p(db);
    // Riders are selected by round number, while the games below are selected by the round's name
    // in RClass.
    p.prepare(QStringLiteral("SELECT REC, USERNAME, RIDERID, TEAMID, RNAME FROM Riders WHERE Association = ? AND "
                             "Event = ? AND EClass = ? AND Round_Num = ? AND Pool = TRUE ORDER BY RiderID, Rec"));
    p.bindValue(0, Assoc);
    p.bindValue(1, Event);
    p.bindValue(2, Cls);
    p.bindValue(3, roundNum);
    Exec(p);
    // keys and rows run side by side: entry i of both is the same player. keys holds the Rec and
    // UserName that the update at the end looks for.
    std::vector<std::pair<QVariant, QVariant>> keys;
    std::vector<TStandingRow> rows;
    while (p.next()) {
        keys.emplace_back(p.value(0), p.value(1));
        TStandingRow r;
        r.TeamID = p.value(3).toInt();
        rows.push_back(r);
    }
    QSqlQuery g(db);
    g.prepare(QStringLiteral("SELECT VRIDERID, VTEAMID, HRIDERID, HTEAMID, VISITOR, HOME, VSCORE, HSCORE, STATUS FROM "
                             "Games WHERE Association = ? AND Event = ? AND EClass = ? AND RClass = ? AND Pool = TRUE "
                             "AND Status = 'Final'"));
    Scope(g, round, 0);
    Exec(g);
    std::vector<TGameRow> games;
    while (g.next()) {
        TGameRow r;
        r.VTeamID = g.value(1).toInt();
        r.HTeamID = g.value(3).toInt();
        r.VScore = g.value(6).toInt();
        r.HScore = g.value(7).toInt();
        r.Status = g.value(8).toString();
        games.push_back(r);
    }
    // Tally fills in the wins, losses, ties and runs of rows from the games, so it has to come
    // before the ordering.
    Tally(rows, games);
    // The order is a list of indexes into rows, and rows itself stays as it was read, so that
    // keys[i] still belongs to rows[i].
    const std::vector<size_t> order = StandingsOrder(rows);
    QSqlQuery u(db);
    u.prepare(QStringLiteral("UPDATE Riders SET Wins = ?, Losses = ?, GTies = ?, RF = ?, RA = ?, Div = '1D', Place = ?, "
                             "Seed = ? WHERE Rec = ? AND UserName = ?"));
    int place = 0;
    for (size_t i : order) {
        // Places count up from 1 without sharing: two players with equal results still get
        // different places.
        ++place;
        const TStandingRow &r = rows[i];
        // place is bound twice, for Place and for Seed. Only pool riders were read, so the seeds
        // of the tournament teams are left alone.
        for (int v : {r.Wins, r.Losses, r.Ties, r.RF, r.RA, place, place})
            u.addBindValue(v);
        u.addBindValue(keys[i].first);
        u.addBindValue(keys[i].second);
        Exec(u);
    }
    ServerMod->BKTransaction->CommitRetaining();
    return t.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    Bench::TApplication app(argc, argv);
    Testing::TConnected c;
    Testing::TDialogRecorder dialogs; // no window may wait for a click
    MakeEvent(QStringLiteral("Teams"));
    MakeClass(Cls, 1, {{QStringLiteral("ETYPE"), QStringLiteral("Brackets")}});
    Select(QString(), 0);
    EventObj->Players = QStringLiteral("Teams");
    // A bracket of n places has n - 1 games, and a pool of n teams n * (n - 1) / 2: 2,560 teams
    // need 4,096 places and so 4,095 games, and 202 teams play 202 * 201 / 2 = 20,301.
    Fill(QStringLiteral("Small"), 1, 256, 64);
    Fill(QStringLiteral("Large"), 2, 2560, 202); // ten times the games: 4,095 and 20,301
    const Bench::TTurns b = Bench::Turns(
        7, [] { return Bracket(QStringLiteral("Small"), 1, 256); },
        [] { return RawBracket(QStringLiteral("Small"), 1, 256); });
    const Bench::TTurns s = Bench::Turns(
        7, [] { return Standings(QStringLiteral("Small"), 1); },
        [] { return RawStandings(QStringLiteral("Small"), 1); });
    // The size passed is 4096, the places, not the 2,560 teams. With 2560 the loop in Bracket
    // would stop after flight 11, as 2 to the power 12 is 4,096, and the final would not be
    // played.
    const Bench::TTurns bl = Bench::Turns(
        7, [] { return Bracket(QStringLiteral("Large"), 2, 4096); },
        [] { return RawBracket(QStringLiteral("Large"), 2, 4096); });
    const Bench::TTurns sl = Bench::Turns(
        7, [] { return Standings(QStringLiteral("Large"), 2); },
        [] { return RawStandings(QStringLiteral("Large"), 2); });
    std::printf("bracket of 256 drawn and advanced: %.3f s; raw %.3f s; ratio %.2f\n", b.Path, b.Raw, b.Ratio);
    std::printf("bracket of 2,560 (4,095 games): %.3f s, %.1f times the small one (raw %.1f); ratio %.2f\n", bl.Path,
                bl.Path / b.Path, bl.Raw / b.Raw, bl.Ratio);
    std::printf("pool standings, 64 teams (2,016 games): %.3f s; raw %.3f s; ratio %.2f\n", s.Path, s.Raw, s.Ratio);
    std::printf("pool standings, 202 teams (20,301 games): %.3f s, %.1f times the small pool (raw %.1f); ratio %.2f\n",
                sl.Path, sl.Path / s.Path, sl.Raw / s.Raw, sl.Ratio);
    // Only the small round's ratios are held to the limit of 1.5; those of the large round are
    // just printed.
    const double worst = std::max(b.Ratio, s.Ratio);
    // The worse growth of the two jobs counts, so a bracket that scales well cannot hide standings
    // that do not.
    const double growth = std::max(bl.Path / b.Path, sl.Path / s.Path);
    std::printf("growth for 10x the work: %.1f (limit 11)\n", growth);
    std::printf("ratio: %.2f (limit 1.5)\n", worst);
    return worst <= 1.5 && growth <= 11.0 ? 0 : 1;
}
