// What the games' online copies and files compute, on inline data: the
// boxes of the online bracket, the cells of a games file and the lines of a
// teams text file.

#include <QTest>

#include "games/GamesIOCalcU.h"

using namespace GamesIO;

namespace {

// Feeds hand-made games, cell texts and a block of lines to the calculation functions and compares
// what comes back with fixed values, so no database, window or service takes part. The bracket
// test gets its input from a helper that numbers games onward from a given start, and a second
// helper flattens a box into one string so that a whole drawing can be compared as one list. The
// cell test passes the row and column along with the text, because a refused cell is reported by
// throwing an error that names them. The tests share no state and can run in any order.
std::vector<TWebGame> Flight(int games, int flight, int firstGame)
{
    std::vector<TWebGame> out;
    for (int i = 0; i < games; ++i) {
        TWebGame g;
        g.Game = firstGame + i;
        g.Flight = flight;
        g.Visitor = QStringLiteral("V%1").arg(g.Game);
        // Beyond flight 1 the home side stays empty, as it does for a bye.
        g.Home = flight == 1 ? QStringLiteral("H%1").arg(g.Game) : QString();
        // Seeds restart at 1 with each call, whatever number the first game has.
        g.VSeed = i + 1;
        g.VScore = 3;
        g.Status = QStringLiteral("Final");
        out.push_back(g);
    }
    return out;
}

// Reads as flight/game, then left,top, then height: "2/5 210,50 90" is game 5 of flight 2 at
// 210,50, 90 high.
QString Where(const TBox &b) { return QStringLiteral("%1/%2 %3,%4 %5").arg(b.Flight).arg(b.Game).arg(b.Left).arg(b.Top).arg(b.Height); }

} // namespace

class TestGamesIOCalc : public QObject {
    Q_OBJECT

private slots:
    void bracketFlightsStandInTheirBoxes()
    {
        // Eight teams: flights 1 to 3, every game of each flight drawn.
        const auto boxes = BracketBoxes({Flight(4, 1, 1), Flight(2, 2, 5), Flight(1, 3, 7)}, 1);
        QStringList got;
        for (const TBox &b : boxes)
            got << Where(b);
        // A later box spans the middles of the two boxes that feed it. Game 1 has its middle at 20
        // + 30 = 50 and game 2 at 110 + 30 = 140, so game 5 starts at 50 and is 90 high. Game 7
        // likewise runs from 50 + 45 = 95 to 230 + 45 = 275. Columns stand 200 apart.
        QCOMPARE(got, (QStringList{"1/1 10,20 60", "1/2 10,110 60", "1/3 10,200 60", "1/4 10,290 60",
                                   "2/5 210,50 90", "2/6 210,230 90", "3/7 410,95 180"}));
        QCOMPARE(boxes.front().Kind, TBox::Closed);
        // Seed, name and score are joined by blanks.
        QCOMPARE(boxes.front().Texts.front().Text, QStringLiteral("1 V1 3"));
        QCOMPARE(boxes.back().Kind, TBox::Open);
        // The first two texts of this open box are the plain side words, although the game's
        // visitor is V7.
        QCOMPARE(boxes.back().Texts.at(0).Text, QStringLiteral("Visitor"));
        QCOMPARE(boxes.back().Texts.at(1).Text, QStringLiteral("Home"));
        // Starting at flight 2, its games are open brackets in the first column.
        const auto later = BracketBoxes({Flight(2, 2, 5), Flight(1, 3, 7)}, 2);
        QCOMPARE(later.front().Left, 10);
        QCOMPARE(later.front().Kind, TBox::Open);
        // A first flight without a home side (a bye) is a single line.
        std::vector<TWebGame> bye = Flight(2, 1, 1);
        bye[1].Home.clear();
        // An empty home side gave an open bracket in flight 2 but gives a single line in flight 1,
        // so the flight number matters as well as the missing name.
        QCOMPARE(BracketBoxes({bye}, 1).at(1).Kind, TBox::Single);
        // A flight of one game ends the drawing; no flight draws nothing.
        QCOMPARE(BracketBoxes({Flight(1, 1, 1), Flight(1, 2, 2)}, 1).size(), size_t(1));
        QVERIFY(BracketBoxes({}, 1).empty());
    }

    void cellsReadAsTheFieldNeeds()
    {
        // FALSE in mixed case turns the pool flag off, while an empty cell or the word no leaves
        // it on.
        QVERIFY(!PoolOf(QStringLiteral("FALSE")));
        QVERIFY(!PoolOf(QStringLiteral("fAlSe")));
        QVERIFY(PoolOf(QString()));
        QVERIFY(PoolOf(QStringLiteral("no")));
        QVERIFY(ArchivedOf(QStringLiteral("TRUE")));
        // The default is the reverse of the pool flag's: an empty cell means not archived.
        QVERIFY(!ArchivedOf(QString()));

        QCOMPARE(ScoreOf(QString(), 2, QStringLiteral("Game")), std::optional<int>(0));
        // A1 gives no value, which differs both from the 0 of an empty cell and from the error
        // that 3x raises.
        QCOMPARE(ScoreOf(QStringLiteral("A1"), 2, QStringLiteral("Game")), std::nullopt);
        QCOMPARE(ScoreOf(QStringLiteral("12"), 2, QStringLiteral("Game")), std::optional<int>(12));
        QCOMPARE(ScoreOf(QStringLiteral("7.0"), 2, QStringLiteral("Game")), std::optional<int>(7));
        try {
            ScoreOf(QStringLiteral("3x"), 9, QStringLiteral("VScore"));
            // Reached only when the call returned without throwing.
            QFAIL("a score of 3x was taken");
        } catch (const TCellError &e) {
            QCOMPARE(e.Message(), QStringLiteral("Row 9: the VScore cell \"3x\" is not a whole number."));
        }
        QCOMPARE(TeamOf(QStringLiteral("41"), 2, QStringLiteral("VTeam")), 41);
        // A team number has no default, so the empty cell that a score reads as 0 is an error
        // here.
        QVERIFY_THROWS_EXCEPTION(TCellError, TeamOf(QString(), 2, QStringLiteral("VTeam")));

        // A fixed day keeps the default for an empty cell independent of the clock.
        const QDate today(2026, 12, 17);
        QCOMPARE(DateOf(QString(), today, 2), today);
        // Slashed dates are read month first: 5/2 is May 2, not February 5.
        QCOMPARE(DateOf(QStringLiteral("5/2/2026"), today, 2), QDate(2026, 5, 2));
        QCOMPARE(DateOf(QStringLiteral("2026-05-02"), today, 2), QDate(2026, 5, 2));
        QVERIFY_THROWS_EXCEPTION(TCellError, DateOf(QStringLiteral("soon"), today, 2));

        const QTime now(9, 15);
        QCOMPARE(TimeOf(QString(), now, 2), now);
        // A plain fraction is a part of the day: 0.75 of 24 hours is 18:00.
        QCOMPARE(TimeOf(QStringLiteral("0.75"), now, 2), QTime(18, 0));
        QCOMPARE(TimeOf(QStringLiteral("0.5"), now, 2), QTime(12, 0));
        QCOMPARE(TimeOf(QStringLiteral("6:30 PM"), now, 2), QTime(18, 30));
        QCOMPARE(TimeOf(QStringLiteral("18:30"), now, 2), QTime(18, 30));
        QVERIFY_THROWS_EXCEPTION(TCellError, TimeOf(QStringLiteral("noonish"), now, 2));

        QCOMPARE(PriceOf(QString(), 2).ToDouble(), 0.0);
        QCOMPARE(PriceOf(QStringLiteral("$1,234.50"), 2).ToDouble(), 1234.5);
        QVERIFY_THROWS_EXCEPTION(TCellError, PriceOf(QStringLiteral("free"), 2));
    }

    void teamsTextLines()
    {
        // 5 characters and 145 more make a line of 150.
        const QString line150 = QStringLiteral("Long,") + QString(145, u'x');
        const QString text = QStringLiteral("TName,TeamID\r\n\r\nAces,12\n\tBolts\t13\n,skipped,1\n   Comets,14\n")
                             + line150 + u'\n';
        const auto lines = TeamsTextLines(text);
        // Seven lines go in. The heading and the blank line leave no entry, while the line with an
        // empty name stays as a flagged one, which makes five.
        QCOMPARE(lines.size(), size_t(5));
        QCOMPARE(lines[0].Fields, (QStringList{"Aces", "12"}));
        // Line numbers start at 1 and count the heading and the blank line too.
        QCOMPARE(lines[0].Line, 3);
        // The leading tab is passed over like a blank.
        QCOMPARE(lines[1].Fields, (QStringList{"Bolts", "13"}));
        QVERIFY(lines[2].Skipped);
        QCOMPARE(lines[3].Fields, (QStringList{"Comets", "14"}));
        // The 150 characters come back as 99, the comma included.
        QCOMPARE(lines[4].Fields.join(u',').size(), 99);
        QVERIFY(TeamsTextLines(QStringLiteral("Only a heading")).empty());
    }
};

// This main creates no GUI application, so tests that need widgets or painting cannot be added
// here.
QTEST_GUILESS_MAIN(TestGamesIOCalc)
#include "test_gamesiocalc.moc"
