// The games object on a fresh database: the pool draw and its standings,
// the seeded bracket and the winner advance, the tournament copy and its
// standings, and the payout of a games round by its places.

#include <QTest>

#include "core/QryModU.h"
#include "events/EventsU.h"
#include "games/GamesU.h"
#include "platform/DialogsU.h"
#include "races/RacesU.h"
#include "races/tests/RaceFixtureU.h"

using namespace Testing;
using namespace RaceFixture;
using namespace GamesCalc;

namespace {

const QString Cls = QStringLiteral("Division A");
const QString Pool = QStringLiteral("Pool Play");

// A games class of one round for a team event.
void GamesRound(const QVariantHash &round = {})
{
    MakeEvent(QStringLiteral("Teams"));
    MakeClass(Cls, 1, {{QStringLiteral("ETYPE"), QStringLiteral("Brackets")}, {QStringLiteral("SEG"), QStringLiteral("Game")}});
    MakeRound(Cls, 1, With({{QStringLiteral("RNAME"), Pool}, {QStringLiteral("ETYPE"), QStringLiteral("Brackets")}}, round));
    Select(QString(), 0);
    SysObj->GClass = Cls;
    SysObj->GRound = 1;
    SysObj->GDesc = Pool;
    EventObj->Players = QStringLiteral("Teams");
    EventObj->PoolPlay = true;
    GamesObj->ChangeClass();
    GamesObj->ChangeRound();
}

// A team of the round (person number 0: the team number names it).
int AddTeam(const QString &name, int team, bool pool, const QVariantHash &more = {})
{
    return AddEntry(Cls, 1, name,
                    With({{QStringLiteral("RCLASS"), Pool}, {QStringLiteral("POOL"), pool},
                          {QStringLiteral("TEAMID"), team}, {QStringLiteral("NICKNAME"), name.left(1)},
                          {QStringLiteral("RIDERID"), 0}},
                         more));
}

void Score(int game, const QVariant &v, const QVariant &h, const QString &status, bool pool = true)
{
    ServerMod->BKDatabase->ExecSQL(QStringLiteral("UPDATE Games SET VScore = :V, HScore = :H, Status = :S "
                                                  "WHERE Game = :G AND Pool = :P"),
                                   {{QStringLiteral("V"), v}, {QStringLiteral("H"), h}, {QStringLiteral("S"), status},
                                    {QStringLiteral("G"), game}, {QStringLiteral("P"), pool}});
    ServerMod->BKTransaction->CommitRetaining();
}

// Advances game after game by the better score, the better seed winning
// every played game, until the final: the champion's name.
QString PlayOut(int size)
{
    for (int flight = 1; (1 << flight) <= size; ++flight) {
        for (const TGamesObj::TShownGame &g : GamesObj->FlightGames(flight)) {
            TGamesObj::TAdvance a = GamesObj->LoadAdvance(flight, g.Game);
            if (a.Outcome == TOutcome::None) {
                const bool visitor = a.Visitor.Seed < a.Home.Seed;
                Score(g.Game, visitor ? 2 : 1, visitor ? 1 : 2, QStringLiteral("Playing"), false);
                a = GamesObj->LoadAdvance(flight, g.Game);
            }
            if (a.NextGame >= size) {
                const TSide &w = a.Outcome == TOutcome::Home ? a.Home : a.Visitor;
                GamesObj->Advance(a, a.Outcome == TOutcome::Home ? TSideOf::Home : TSideOf::Visitor);
                return w.Name;
            }
            GamesObj->Advance(a, a.Outcome == TOutcome::Home ? TSideOf::Home : TSideOf::Visitor);
        }
    }
    return QString();
}

} // namespace

class TestGames : public QObject {
    Q_OBJECT

private slots:
    void poolDrawAndStandings()
    {
        TConnected c;
        TDialogRecorder answers;
        GamesRound();
        // A game of another event numbers the new pool games after it.
        Put(QStringLiteral("Games"), {{QStringLiteral("REC"), 900}, {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                      {QStringLiteral("ASSOCIATION"), Assoc}, {QStringLiteral("EVENT"), 99},
                                      {QStringLiteral("GAME"), 40}});
        QList<int> recs;
        for (const char *t : {"Aces", "Bolts", "Comets", "Darts", "Eagles"})
            recs << AddTeam(QString::fromLatin1(t), 10 + recs.size() + 1, true);
        // Aces also stands in the tournament: it is no pool player twice.
        const int tourney = AddTeam(QStringLiteral("Aces"), 11, false);

        SysObj->PoolPlay = true;
        GamesObj->GenPoolDraw();
        QVERIFY(answers.Saw(QStringLiteral("10 Pool records have been created!")));
        QCOMPARE(LocalRows(QStringLiteral("SELECT Game, Visitor, Home, VTeamID, HTeamID, Status FROM Games WHERE Event = 7 "
                                     "ORDER BY Game")),
                 (QStringList{"41|Aces|Bolts|11|12|Pending", "42|Aces|Comets|11|13|Pending",
                              "43|Aces|Darts|11|14|Pending", "44|Aces|Eagles|11|15|Pending",
                              "45|Bolts|Comets|12|13|Pending", "46|Bolts|Darts|12|14|Pending",
                              "47|Bolts|Eagles|12|15|Pending", "48|Comets|Darts|13|14|Pending",
                              "49|Comets|Eagles|13|15|Pending", "50|Darts|Eagles|14|15|Pending"}));
        QCOMPARE(QryMod->PoolQry->RecordCount(), 10);

        Score(41, 3, 3, QStringLiteral("Final")); // a level final: a tie each
        Score(42, 5, 2, QStringLiteral("Final"));
        Score(43, 1, 4, QStringLiteral("Final"));
        Score(44, 6, 0, QStringLiteral("Final"));
        Score(45, 4, 1, QStringLiteral("Final"));
        Score(46, 0, 2, QStringLiteral("Playing")); // under way: counts nothing
        Score(47, 7, 1, QStringLiteral("Final"));
        Score(48, 3, 1, QStringLiteral("Final"));
        Score(49, 2, QVariant(), QStringLiteral("Final")); // an empty score is 0
        Score(50, 9, 0, QStringLiteral("Pending"));
        GamesObj->GenPoolStandings();
        // Aces, Bolts and Comets have two wins each: fewer losses first.
        QCOMPARE(LocalRows(QStringLiteral("SELECT RName, Wins, Losses, GTies, RF, RA, Div, Place, Seed FROM Riders "
                                     "WHERE Pool = TRUE ORDER BY Place")),
                 (QStringList{"Bolts|2|0|1|14|5|1D|1|1", "Aces|2|1|1|15|9|1D|2|2", "Comets|2|2|0|8|10|1D|3|3",
                              "Darts|1|1|0|5|4|1D|4|4", "Eagles|0|3|0|1|15|1D|5|5"}));
        QVERIFY(SysObj->Standings);
        // The tournament row of Aces is not the pool's.
        QVERIFY(Value(QStringLiteral("Riders"), QStringLiteral("WINS"), tourney).isNull());
    }

    void bracketWithByesAdvancedToChampion_data()
    {
        QTest::addColumn<int>("teams");
        QTest::newRow("11") << 11;
        QTest::newRow("16") << 16;
    }

    void bracketWithByesAdvancedToChampion()
    {
        QFETCH(int, teams);
        TConnected c;
        TDialogRecorder answers;
        GamesRound();
        for (int t = 1; t <= teams; ++t)
            AddTeam(QStringLiteral("Team %1").arg(t), 100 + t, false, {{QStringLiteral("SEED"), t}});
        SysObj->PoolPlay = false;
        // A pool game numbered like a bracket game stays as it is.
        Put(QStringLiteral("Games"), With(Scope(Cls), {{QStringLiteral("REC"), 900}, {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                                       {QStringLiteral("RCLASS"), Pool}, {QStringLiteral("POOL"), true},
                                                       {QStringLiteral("GAME"), 13}, {QStringLiteral("VISITOR"), QStringLiteral("Pool side")}}));
        GamesObj->GenBrackets();
        QCOMPARE(Column(QStringLiteral("Games"), QStringLiteral("COUNT(*)"), QStringLiteral("WHERE Pool = FALSE"), {}, QStringLiteral("1"))
                     .value(0).toInt(), 15);
        QCOMPARE(QryMod->TourneyQry->RecordCount(), 8); // flight 1 shown
        // The better seed wins every played game: seed 1 is the champion.
        QCOMPARE(PlayOut(16), QStringLiteral("Team 1"));
        QCOMPARE(LocalRows(QStringLiteral("SELECT Visitor, VSeed, VTeamID, Home, HSeed FROM Games WHERE Pool = FALSE AND Game = 15")),
                 (QStringList{"Team 1|1|101|Team 2|2"}));
        QCOMPARE(LocalRows(QStringLiteral("SELECT COUNT(*) FROM Games WHERE Pool = FALSE AND Status <> 'Final'")), (QStringList{"0"}));
        QCOMPARE(LocalRows(QStringLiteral("SELECT Visitor FROM Games WHERE Pool = TRUE")), (QStringList{"Pool side"}));

        // Every game each team played, the byes none.
        GamesObj->GenTourneyStandings();
        // The standings clear the players' seeds; the teams were numbered by seed.
        const QStringList got = LocalRows(
            QStringLiteral("SELECT Seed, Wins, Losses, GTies FROM Riders WHERE Pool = FALSE ORDER BY TeamID"));
        QCOMPARE(got.size(), teams);
        QCOMPARE(got[0], teams == 16 ? QStringLiteral("0|4|0|0") : QStringLiteral("0|3|0|0"));
        QCOMPARE(got[1], teams == 16 ? QStringLiteral("0|3|1|0") : QStringLiteral("0|2|1|0"));
        int games = 0;
        for (const QString &r : got)
            games += r.section(u'|', 1, 1).toInt() + r.section(u'|', 2, 2).toInt();
        QCOMPARE(games, 2 * (teams - 1)); // each game played counted for both sides
    }

    void advanceNeedsAScoreAndLevelGamesAsk()
    {
        TConnected c;
        TDialogRecorder answers;
        GamesRound();
        for (int t = 1; t <= 4; ++t)
            AddTeam(QStringLiteral("Team %1").arg(t), 100 + t, false, {{QStringLiteral("SEED"), t}});
        SysObj->PoolPlay = false;
        GamesObj->GenBrackets();
        QCOMPARE(GamesObj->LoadAdvance(1, 1).Outcome, TOutcome::None);
        Score(2, 4, 4, QStringLiteral("Final"), false);
        TGamesObj::TAdvance a = GamesObj->LoadAdvance(1, 2);
        QCOMPARE(a.Outcome, TOutcome::Level);
        // The home side chosen goes on as the home side of game 3.
        GamesObj->Advance(a, TSideOf::Home);
        QCOMPARE(LocalRows(QStringLiteral("SELECT Home, HSeed, HTeamID FROM Games WHERE Pool = FALSE AND Game = 3")),
                 (QStringList{"Team 3|3|103"}));
        QVERIFY(!GamesObj->LoadAdvance(9, 2).Found);
        // A flight read at once holds the same games as game by game.
        const std::vector<TGamesObj::TAdvance> flight = GamesObj->FlightAdvances(1);
        QCOMPARE(int(flight.size()), 2);
        QCOMPARE(flight[1].Rec, GamesObj->LoadAdvance(1, 2).Rec);
        QCOMPARE(flight[1].Outcome, TOutcome::Level);
        QCOMPARE(flight[0].Outcome, TOutcome::None);
        QCOMPARE(flight[0].NextGame, 3);
        QVERIFY(GamesObj->FlightAdvances(5).empty());
    }

    void tournamentCopyNeedsGo()
    {
        TConnected c;
        TDialogRecorder answers;
        GamesRound();
        AddTeam(QStringLiteral("Cobras"), 1, true, {{QStringLiteral("SEED"), 2}, {QStringLiteral("GO"), true}});
        AddTeam(QStringLiteral("Aces"), 2, true, {{QStringLiteral("SEED"), 1}, {QStringLiteral("GO"), true}});
        AddTeam(QStringLiteral("Bears"), 3, true, {{QStringLiteral("SEED"), 3}});
        SysObj->PoolPlay = false;
        GamesObj->GenTournament();
        QVERIFY(answers.Shown.isEmpty()); // no tournament players yet: nothing asked
        QCOMPARE(LocalRows(QStringLiteral("SELECT RName, Seed, RClass FROM Riders WHERE Pool = FALSE ORDER BY Rec")),
                 (QStringList{"Aces|1|Pool Play", "Cobras|2|Pool Play"}));
        // No to the deletion leaves the tournament as it was.
        answers.Answer(mrNo);
        GamesObj->GenTournament();
        QVERIFY(answers.Saw(QStringLiteral("Delete existing tournament Players?")));
        QCOMPARE(LocalRows(QStringLiteral("SELECT COUNT(*) FROM Riders WHERE Pool = FALSE")), (QStringList{"2"}));
        // Yes deletes them, even with nobody marked to go on.
        ServerMod->BKDatabase->ExecSQL(QStringLiteral("UPDATE Riders SET Go = FALSE"));
        answers.Answer(mrYes);
        GamesObj->GenTournament();
        QVERIFY(answers.Saw(QStringLiteral("No records processed, check Go for each record going to Tournament Play.")));
        QCOMPARE(LocalRows(QStringLiteral("SELECT COUNT(*) FROM Riders WHERE Pool = FALSE")), (QStringList{"0"}));
    }

    void seededDrawMeetsHighestAndLowest_data()
    {
        QTest::addColumn<QList<int>>("seeds");
        QTest::addColumn<QStringList>("games");
        QTest::newRow("one") << QList<int>{1} << QStringList{};
        QTest::newRow("two") << QList<int>{1, 2} << QStringList{"T1 v T2"};
        QTest::newRow("four") << QList<int>{3, 1, 4, 2} << QStringList{"T1 v T4", "T2 v T3"};
        QTest::newRow("five: the best seed plays none")
            << QList<int>{1, 2, 3, 4, 5} << QStringList{"T2 v T5", "T3 v T4"};
        QTest::newRow("a shared seed meets no one") << QList<int>{1, 2, 2, 3} << QStringList{"T1 v T3", "T2 v "};
    }

    void seededDrawMeetsHighestAndLowest()
    {
        QFETCH(QList<int>, seeds);
        QFETCH(QStringList, games);
        TConnected c;
        TDialogRecorder answers;
        GamesRound();
        for (int i = 0; i < seeds.size(); ++i)
            AddTeam(QStringLiteral("T%1").arg(seeds[i]), 100 + i, true, {{QStringLiteral("SEED"), seeds[i]}});
        GamesObj->GenSeededDraw();
        QVERIFY(answers.Saw(QStringLiteral("%1 Tournament records have been created!").arg(games.size())));
        QStringList got;
        for (const QString &r : LocalRows(QStringLiteral(
                 "SELECT Visitor, COALESCE(Home, ''), Flight, Status FROM Games WHERE Pool = FALSE ORDER BY Game"))) {
            QCOMPARE(r.section(u'|', 2), QStringLiteral("1|Pending"));
            got << r.section(u'|', 0, 0) + QStringLiteral(" v ") + r.section(u'|', 1, 1);
        }
        QCOMPARE(got, games);
    }

    void purseIsPaidByPoolPlacesEachTeamOnce()
    {
        TConnected c;
        TDialogRecorder answers;
        OneDivisionRules(QStringLiteral("Games"));
        GamesRound({{QStringLiteral("FEE"), 100}, {QStringLiteral("PAYPERCENT"), 100}, {QStringLiteral("ADDED"), 0},
                    {QStringLiteral("EFORMAT"), QStringLiteral("1D")}, {QStringLiteral("ADDRULE"), QStringLiteral("Evenly")}});
        const char *names[] = {"Aces", "Bolts", "Comets", "Darts", "Eagles"};
        for (int t = 0; t < 5; ++t)
            AddTeam(QString::fromLatin1(names[t]), 11 + t, true, {{QStringLiteral("GO"), t < 4}});
        SysObj->PoolPlay = true;
        GamesObj->GenPoolDraw();
        // The lower draw wins every game: Aces, Bolts, Comets ... in that order.
        for (int g = 1; g <= 10; ++g)
            Score(g, 5, 1, QStringLiteral("Final"));
        GamesObj->GenPoolStandings();
        GamesObj->GenTournament(); // four teams also play the bracket
        answers.Clear();
        GamesObj->GenPayouts();
        QCOMPARE(LocalRows(QStringLiteral("SELECT Entries, RMoney FROM EClassesDet")), (QStringList{"5|500"}));
        QCOMPARE(LocalRows(QStringLiteral("SELECT RName, Div, Place, RMoney FROM Riders WHERE RMoney > 0 ORDER BY Place")),
                 (QStringList{"Aces|1D|1|250", "Bolts|1D|2|150", "Comets|1D|3|100"}));
        QCOMPARE(LocalRows(QStringLiteral("SELECT SUM(RMoney) FROM Riders")), (QStringList{"500"}));
        QVERIFY2(!answers.Saw(QStringLiteral("Not enough payout parameters. Do you wish to proceed?")),
                 qPrintable(answers.Texts().join(u'\n')));
    }

    // Places typed on the bracket's rows as well as the pool's: the purse
    // is paid once, by the pool's places, and the window says which set
    // paid; without pool places the bracket's pay it.
    void purseIsPaidOnceWithPlacesOnBothSets()
    {
        TConnected c;
        TDialogRecorder answers;
        OneDivisionRules(QStringLiteral("Games"));
        GamesRound({{QStringLiteral("FEE"), 100}, {QStringLiteral("PAYPERCENT"), 100}, {QStringLiteral("ADDED"), 0},
                    {QStringLiteral("EFORMAT"), QStringLiteral("1D")}, {QStringLiteral("ADDRULE"), QStringLiteral("Evenly")}});
        const char *names[] = {"Aces", "Bolts", "Comets", "Darts"};
        for (int t = 0; t < 4; ++t)
            AddTeam(QString::fromLatin1(names[t]), 11 + t, true, {{QStringLiteral("GO"), true}});
        SysObj->PoolPlay = true;
        GamesObj->GenPoolDraw();
        for (int g = 1; g <= 6; ++g)
            Score(g, 5, 1, QStringLiteral("Final"));
        GamesObj->GenPoolStandings();
        GamesObj->GenTournament();
        // The bracket's rows get places too, in the other order.
        ServerMod->BKDatabase->ExecSQL(QStringLiteral("UPDATE Riders SET Div = '1D', Place = 5 - Seed WHERE Pool = FALSE"));
        ServerMod->BKTransaction->CommitRetaining();
        answers.Clear();
        GamesObj->GenPayouts();
        QCOMPARE(LocalRows(QStringLiteral("SELECT RName, Place, RMoney FROM Riders WHERE RMoney > 0 ORDER BY Place")),
                 (QStringList{"Aces|1|200", "Bolts|2|120", "Comets|3|80"}));
        QCOMPARE(LocalRows(QStringLiteral("SELECT COUNT(*), SUM(RMoney) FROM Riders WHERE RMoney > 0 AND Pool")),
                 (QStringList{"3|400"}));
        QVERIFY2(answers.Saw(QStringLiteral("The purse was paid once, by the places of the Pool Play standings; the "
                                            "bracket's places are not paid.")),
                 qPrintable(answers.Texts().join(u'\n')));
        // The bracket keeps its places, unpaid.
        QCOMPARE(LocalRows(
                     QStringLiteral("SELECT COUNT(*) FROM Riders WHERE Pool = FALSE AND Place > 0 AND RMoney IS NULL")),
                 (QStringList{"4"}));

        // No pool places: the bracket's pay, once.
        ServerMod->BKDatabase->ExecSQL(QStringLiteral("UPDATE Riders SET Div = NULL, Place = 0 WHERE Pool"));
        ServerMod->BKTransaction->CommitRetaining();
        answers.Clear();
        GamesObj->GenPayouts();
        QCOMPARE(LocalRows(QStringLiteral("SELECT Pool, COUNT(*), SUM(RMoney) FROM Riders WHERE RMoney > 0 GROUP BY Pool")),
                 (QStringList{"False|3|400"}));

        // Generate Standings from the run list takes the money computed on
        // the old places with it, as its question says, and the round's
        // figures with it; never while a payment of it stands.
        QVERIFY(RaceObj->GenStandings());
        QCOMPARE(LocalRows(QStringLiteral("SELECT COUNT(*) FROM Riders WHERE RMoney <> 0")), (QStringList{"0"}));
        QCOMPARE(LocalRows(QStringLiteral("SELECT D1Paid, D1PlacesPaid FROM EClassesDet")), (QStringList{"0|0"}));
        GamesObj->GenPayouts();
        AddLine(With(Scope(Cls, 1), {{QStringLiteral("RNAME"), QStringLiteral("Aces")}, {QStringLiteral("PAYOUT"), true},
                                     {QStringLiteral("CCHECK"), true}, {QStringLiteral("STATUS"), QStringLiteral("Open")},
                                     {QStringLiteral("CREDIT"), 200}}));
        ServerMod->BKTransaction->CommitRetaining();
        QVERIFY(!RaceObj->GenStandings());
        QCOMPARE(RaceObj->StandingsProblems, QStringList{PayoutCalc::ChecksWrittenText});
        QCOMPARE(LocalRows(QStringLiteral("SELECT SUM(RMoney) FROM Riders")), (QStringList{"400"}));
    }
};

QTEST_MAIN(TestGames)
#include "test_games.moc"
