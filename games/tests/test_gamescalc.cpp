// The games arithmetic on inline rows: the round robin, seeded brackets with
// their byes, the outcome of a game, the standings and the bracket view's boxes.

#include <QTest>

#include "games/GamesCalcU.h"

using namespace GamesCalc;

namespace {

// A side with no name yet prints its seed in parentheses, such as "(2)". A bye has a name of its
// own, so it prints as BYE and cannot be mistaken for an open slot.
QString SideText(const TSide &s) { return s.Name.isEmpty() ? QStringLiteral("(%1)").arg(s.Seed) : s.Name; }

// "game/flight>next visitor v home P|F"; a side not yet known shows its seed.
QStringList Describe(const std::vector<TBracketGame> &games)
{
    // The two names and the status letter go through one arg call with three arguments. They are
    // put in together, so a percent sign in a name is not taken for a later placeholder. Only the
    // first letter of the status is kept, P or F.
    QStringList out;
    for (const TBracketGame &g : games)
        out << QStringLiteral("%1/%2>%3 %4 v %5 %6")
                   .arg(g.Game)
                   .arg(g.Flight)
                   .arg(g.NextGame)
                   .arg(SideText(g.Visitor), SideText(g.Home), g.Status.left(1));
    return out;
}

// Builds seeds 1 to n in order, with the team number fixed at 100 plus the seed. testBracket
// depends on that offset to check that the right team moved on.
std::vector<TSeeded> Seeded(int n)
{
    std::vector<TSeeded> out;
    for (int s = 1; s <= n; ++s)
        out.push_back({s, QStringLiteral("T%1").arg(s), QStringLiteral("N%1").arg(s), 100 + s, 0});
    return out;
}

// Only the team number is set. testStandings passes 0 for the row that is to be found by person
// number instead.
TStandingRow Team(int id)
{
    TStandingRow r;
    r.TeamID = id;
    return r;
}

// The scores are optional so that a missing score stays distinct from a score of 0. The status
// defaults to Final, so a pending game has to be asked for.
TGameRow Game(int v, int h, std::optional<int> vs, std::optional<int> hs, const QString &status = Final)
{
    TGameRow g;
    g.VTeamID = v;
    g.HTeamID = h;
    g.VScore = vs;
    g.HScore = hs;
    g.Status = status;
    return g;
}

} // namespace

// Qt Test runs a slot once for each row its namesake ending in _data adds, and QFETCH finds the
// columns by name and type. A column renamed or retyped in one slot must be changed in the other
// too.
class TestGamesCalc : public QObject {
    Q_OBJECT

private slots:
    void testRoundRobin()
    {
        // A lone team has nobody to meet, so the list is empty rather than holding a game against
        // itself.
        QVERIFY(RoundRobin(1).empty());
        QStringList four;
        for (const TPairing &p : RoundRobin(4))
            four << QStringLiteral("%1v%2").arg(p.Visitor + 1).arg(p.Home + 1);
        // Pairings hold positions counted from 0, hence the 1 added above. Each pair comes once,
        // with the earlier team as visitor.
        QCOMPARE(four, (QStringList{"1v2", "1v3", "1v4", "2v3", "2v4", "3v4"}));
        // 64 teams give 64 * 63 / 2 = 2016 pairings.
        QCOMPARE(RoundRobin(64).size(), size_t(2016));
    }

    // The bracket is filled up with byes to the next power of two, and games are numbered flight
    // by flight. In a bracket of n, game g feeds game n/2 + (g+1)/2, rounded down, so the final
    // points one past the last game: 7 feeds 8 in a bracket of 8.
    void testBracket_data()
    {
        QTest::addColumn<int>("teams");
        QTest::addColumn<QStringList>("games");
        QTest::newRow("1") << 1 << QStringList{};
        QTest::newRow("2") << 2 << QStringList{"1/1>2 T1 v T2 P"};
        // Three teams need one bye. Game 1 is final from the start and T1 already stands in game
        // 3, while game 2 has yet to supply the other side.
        QTest::newRow("3") << 3 << QStringList{"1/1>3 T1 v BYE F", "2/1>3 T2 v T3 P", "3/2>4 T1 v (2) P"};
        // Five teams in a bracket of 8 leave three byes, which go to seeds 1 to 3. Both sides of
        // game 6 come from byes, so it is known in full before anything is played.
        QTest::newRow("5") << 5
                           << QStringList{"1/1>5 T1 v BYE F", "2/1>5 T4 v T5 P", "3/1>6 T3 v BYE F",
                                          "4/1>6 T2 v BYE F", "5/2>7 T1 v (4) P", "6/2>7 T3 v T2 P",
                                          "7/3>8 (1) v (2) P"};
        QTest::newRow("8") << 8
                           << QStringList{"1/1>5 T1 v T8 P", "2/1>5 T4 v T5 P", "3/1>6 T3 v T6 P",
                                          "4/1>6 T2 v T7 P", "5/2>7 (1) v (4) P", "6/2>7 (2) v (3) P",
                                          "7/3>8 (1) v (2) P"};
        // Nine teams in a bracket of 16 leave seven byes, so game 2 is the only one to play in the
        // first flight.
        QTest::newRow("9") << 9
                           << QStringList{"1/1>9 T1 v BYE F",    "2/1>9 T8 v T9 P",    "3/1>10 T5 v BYE F",
                                          "4/1>10 T4 v BYE F",   "5/1>11 T3 v BYE F",  "6/1>11 T6 v BYE F",
                                          "7/1>12 T7 v BYE F",   "8/1>12 T2 v BYE F",  "9/2>13 T1 v (8) P",
                                          "10/2>13 T5 v T4 P",   "11/2>14 T3 v T6 P",  "12/2>14 T7 v T2 P",
                                          "13/3>15 (1) v (4) P", "14/3>15 (2) v (3) P", "15/4>16 (1) v (2) P"};
        QTest::newRow("11") << 11
                            << QStringList{"1/1>9 T1 v BYE F",    "2/1>9 T8 v T9 P",     "3/1>10 T5 v BYE F",
                                           "4/1>10 T4 v BYE F",   "5/1>11 T3 v BYE F",   "6/1>11 T6 v T11 P",
                                           "7/1>12 T7 v T10 P",   "8/1>12 T2 v BYE F",   "9/2>13 T1 v (8) P",
                                           "10/2>13 T5 v T4 P",   "11/2>14 T3 v (6) P",  "12/2>14 (2) v T2 P",
                                           "13/3>15 (1) v (4) P", "14/3>15 (2) v (3) P", "15/4>16 (1) v (2) P"};
        QStringList sixteen;
        // The first flight in game order; the seeds of each pair add up to 17. Seeds 1 and 2 sit
        // at opposite ends and can meet only in the final.
        const char *first[] = {"1 v 16", "8 v 9", "5 v 12", "4 v 13", "3 v 14", "6 v 11", "7 v 10", "2 v 15"};
        for (int g = 0; g < 8; ++g) {
            QString pair = QString::fromLatin1(first[g]);
            const QStringList seeds = pair.split(QStringLiteral(" v "));
            // Integer division sends two neighbouring games to the same next game: g of 0 and 1
            // give 9, g of 6 and 7 give 12.
            sixteen << QStringLiteral("%1/1>%2 T%3 v T%4 P").arg(g + 1).arg(9 + g / 2).arg(seeds[0], seeds[1]);
        }
        // With no byes, every later side is still a seed in parentheses, the lower number first.
        sixteen << "9/2>13 (1) v (8) P" << "10/2>13 (4) v (5) P" << "11/2>14 (3) v (6) P" << "12/2>14 (2) v (7) P"
                << "13/3>15 (1) v (4) P" << "14/3>15 (2) v (3) P" << "15/4>16 (1) v (2) P";
        QTest::newRow("16") << 16 << sixteen;
    }

    void testBracket()
    {
        QFETCH(int, teams);
        QFETCH(QStringList, games);
        const std::vector<TBracketGame> b = BuildBracket(Seeded(teams));
        QCOMPARE(Describe(b), games);
        // A player moved on by a bye keeps its team and nickname.
        for (const TBracketGame &g : b)
            if (!g.Visitor.Name.isEmpty() && !g.Visitor.IsBye())
                QCOMPARE(g.Visitor.TeamID, 100 + g.Visitor.Seed);
    }

    void testSeedsMissingOrDoubled()
    {
        // Seeds 1, 2, 3 and 7: a bracket of 4 in which seed 4 is a bye and
        // seed 7 is missing; of two players with seed 2 the first read plays.
        std::vector<TSeeded> p{{1, "A", "", 1, 0}, {2, "B", "", 2, 0}, {3, "C", "", 3, 0}, {7, "G", "", 7, 0}};
        // Four players make a bracket of 4. Seed 7 lies beyond it and is dropped, which leaves the
        // place of seed 4 empty, and A moves on to game 3.
        QCOMPARE(Describe(BuildBracket(p)), (QStringList{"1/1>3 A v BYE F", "2/1>3 B v C P", "3/2>4 A v (2) P"}));
        // Replaces the seed 7 player with a second seed 2, placed after B in the list, so that
        // reading order decides between them.
        p[3] = {2, "B2", "", 9, 0};
        QCOMPARE(Describe(BuildBracket(p))[1], QStringLiteral("2/1>3 B v C P"));
    }

    void testOutcome_data()
    {
        QTest::addColumn<int>("v");
        QTest::addColumn<int>("h");
        QTest::addColumn<bool>("vBye");
        QTest::addColumn<bool>("hBye");
        QTest::addColumn<int>("outcome");
        // The columns are plain ints, so -1 stands for a missing score. testOutcome turns it back
        // into an empty optional, and 0 stays a real score.
        const int none = -1;
        QTest::newRow("visitor wins") << 5 << 2 << false << false << int(TOutcome::Visitor);
        QTest::newRow("home wins") << 2 << 5 << false << false << int(TOutcome::Home);
        QTest::newRow("level") << 3 << 3 << false << false << int(TOutcome::Level);
        QTest::newRow("no score") << none << none << false << false << int(TOutcome::None);
        // A single score decides nothing; both must be present unless a side is a bye.
        QTest::newRow("one score") << 4 << none << false << false << int(TOutcome::None);
        // A bye settles the game with no scores at all, in favour of the other side. Two byes
        // leave no winner.
        QTest::newRow("bye home") << none << none << false << true << int(TOutcome::Visitor);
        QTest::newRow("bye visitor") << none << none << true << false << int(TOutcome::Home);
        QTest::newRow("two byes") << none << none << true << true << int(TOutcome::None);
    }

    void testOutcome()
    {
        QFETCH(int, v);
        QFETCH(int, h);
        QFETCH(bool, vBye);
        QFETCH(bool, hBye);
        QFETCH(int, outcome);
        TScore s;
        if (v >= 0)
            s.Visitor = v;
        if (h >= 0)
            s.Home = h;
        // The outcome is compared as an int because the data column holds ints.
        QCOMPARE(int(Outcome(s, vBye, hBye)), outcome);
        // Winners of odd games become the visitor of the next game, winners of even games the home
        // side. This matches the bracket rows, where the bye in game 1 puts T1 on the visitor
        // side.
        QCOMPARE(NextSide(7), TSideOf::Visitor);
        QCOMPARE(NextSide(8), TSideOf::Home);
    }

    void testStandings()
    {
        // Teams 1-4 by team number; 5 by person number.
        std::vector<TStandingRow> p{Team(1), Team(2), Team(3), Team(4), Team(0)};
        // With a team number of 0, this row can be credited only through the person number, which
        // byPerson carries on its visitor side.
        p[4].RiderID = 55;
        TGameRow byPerson = Game(0, 3, 7, 1);
        byPerson.VRiderID = 55;
        TGameRow bye = Game(1, 0, std::nullopt, std::nullopt);
        // The game is Final but has no scores, so it would show up as an extra result for team 1
        // if byes were counted.
        bye.Home = Bye;
        const std::vector<TGameRow> games{
            Game(1, 2, 5, 1), Game(2, 3, 4, 2), Game(3, 1, 6, 2),  // 1, 2 and 3 each win one
            Game(1, 4, 3, 3),                                      // a 3-3 final: a tie each
            Game(2, 4, 9, 0, Pending), Game(3, 4, std::nullopt, 2, Final), // a pending game counts nothing
            byPerson, bye,
        };
        Tally(p, games);
        // Prints wins-losses-ties and then points for:against. It refers to p itself, so it shows
        // the totals left there by Tally.
        const auto row = [&](size_t i) {
            return QStringLiteral("%1-%2-%3 %4:%5").arg(p[i].Wins).arg(p[i].Losses).arg(p[i].Ties).arg(p[i].RF).arg(p[i].RA);
        };
        // Team 1 won 5-1, lost 2-6 and tied 3-3, which gives 10 for and 10 against.
        QCOMPARE(row(0), QStringLiteral("1-1-1 10:10")); // the bye is no game
        QCOMPARE(row(1), QStringLiteral("1-1-0 5:7"));
        // Team 3 lost 2-4, won 6-2, lost 0-2 and lost 1-7 to the person, which gives 9 for and 15
        // against.
        QCOMPARE(row(2), QStringLiteral("1-3-0 9:15")); // the empty score is 0
        QCOMPARE(row(3), QStringLiteral("1-0-1 5:3"));
        QCOMPARE(row(4), QStringLiteral("1-0-0 7:1"));
        // Wins, then fewer losses, fewer ties, more points for, fewer against.
        std::vector<size_t> order = StandingsOrder(p);
        // The result holds positions in p, not team numbers. All five have one win; positions 4
        // and 3 have no loss and are parted by the tie, as are 1 and 0 with one loss each.
        QCOMPARE(order, (std::vector<size_t>{4, 3, 1, 0, 2}));
        // Level on wins, losses and ties: more points for, then fewer
        // against; equal in all five: the order given.
        std::vector<TStandingRow> level{Team(6), Team(7), Team(8), Team(9)};
        for (TStandingRow &r : level) {
            r.Wins = 2;
            r.Losses = 1;
            r.RF = 10;
            r.RA = 5;
        }
        level[1].RA = 3;
        level[2].RF = 12;
        level[2].RA = 9;
        // Position 2 leads on 12 points for although it gave up the most, and position 1 follows
        // with 3 against. Positions 0 and 3 are equal throughout, so the sort has to be stable.
        QCOMPARE(StandingsOrder(level), (std::vector<size_t>{2, 1, 0, 3}));
    }

    // A page shows up to four flights in fixed boxes: 1-8, 9-12, 13-14 and 15. A smaller bracket
    // leaves gaps, so with 8 teams the second flight still starts at box 9.
    void testViewBoxes_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("shown"); // game:box, by game
        QTest::newRow("8 on the first page") << 8 << 1 << "1:1 2:2 3:3 4:4 5:9 6:10 7:13";
        QTest::newRow("2 on the first page") << 2 << 1 << "1:1";
        QTest::newRow("16 page 1") << 16 << 1
                                   << "1:1 2:2 3:3 4:4 5:5 6:6 7:7 8:8 9:9 10:10 11:11 12:12 13:13 14:14 15:15";
        // A page past the last one shows nothing.
        QTest::newRow("16 page 2") << 16 << 2 << "";
        QTest::newRow("32 page 1") << 32 << 1
                                   << "1:1 2:2 3:3 4:4 5:5 6:6 7:7 8:8 17:9 18:10 19:11 20:12 25:13 26:14 29:15";
        QTest::newRow("32 page 2") << 32 << 2
                                   << "9:1 10:2 11:3 12:4 13:5 14:6 15:7 16:8 21:9 22:10 23:11 24:12 27:13 28:14 30:15";
        // Two pages hold flights 1 to 4 of a bracket of 32, and the final, in flight 5, starts
        // again at box 1 of page 3.
        QTest::newRow("32 page 3") << 32 << 3 << "31:1";
        QTest::newRow("64 page 5") << 64 << 5 << "61:1 62:2 63:9";
        // Sixteen pages cover the 240 games of flights 1 to 4, so page 17 begins with game 241.
        QTest::newRow("256 last page") << 256 << 17
                                       << "241:1 242:2 243:3 244:4 245:5 246:6 247:7 248:8 249:9 250:10 251:11 "
                                          "252:12 253:13 254:14 255:15";
    }

    void testViewBoxes()
    {
        QFETCH(int, size);
        QFETCH(int, page);
        QFETCH(QString, shown);
        QStringList got;
        // BoxOf gives 0 for a game that is not on the page, and the condition drops it.
        for (const TBracketGame &g : BracketGames(size))
            if (const int box = BoxOf(size, page, g.Flight, g.Game))
                got << QStringLiteral("%1:%2").arg(g.Game).arg(box);
        QCOMPARE(got.join(u' '), shown);
        QCOMPARE(ViewPages(8), 1);
        QCOMPARE(ViewPages(32), 3);
        QCOMPARE(FirstFlightOf(32, 3), 5);
    }
};

// The calculations need no window system, so the tests run under a core application only.
QTEST_GUILESS_MAIN(TestGamesCalc)
#include "test_gamescalc.moc"
