// The draw arithmetic on inline rows: group order, renumbering, the spacing
// of one contestant's runs, stock, heats and drag marks.

#include <QTest>

#include "races/DrawCalcU.h"

using namespace DrawCalc;

using TMoves = QList<std::pair<int, int>>;

namespace {

// Fields not set here keep whatever TDrawRow gives them, and the team stays 0 unless a test deals
// stock.
TDrawRow row(const QString &name, const QString &group, int draw, int team = 0)
{
    TDrawRow r;
    r.RName = name;
    r.DGroup = group;
    r.RDraw = draw;
    r.TeamID = team;
    return r;
}

QStringList names(const std::vector<TDrawRow> &rows)
{
    QStringList out;
    for (const TDrawRow &r : rows)
        out << r.RName;
    return out;
}

// Flattens the moves to (row, new draw) pairs, so that a whole result compares in one QCOMPARE.
// The first number is an index into the vector passed in, counted from 0, not a draw position.
TMoves moves(const std::vector<TMove> &m)
{
    TMoves out;
    for (const TMove &x : m)
        out << std::pair{int(x.Row), x.RDraw};
    return out;
}

} // namespace

// Qt Test pairs a slot with its _data slot by name and runs it once for each row added there, so
// the two must be renamed together.
class TestDrawCalc : public QObject {
    Q_OBJECT

private slots:
    void testGroupsSortAsNumbersThenText()
    {
        // "10" must follow "9", which a text sort would reverse, and " 9" counts as 9, so d at
        // draw 1 comes before c at draw 2. The group that is no number goes last.
        std::vector<TDrawRow> rows{row("a", "10", 1), row("b", "x", 1), row("c", "9", 2), row("d", " 9", 1),
                                   row("e", "2", 5), row("f", "2", 5)};
        SortByGroupAndDraw(rows);
        // Equal keys keep the reading order.
        QCOMPARE(names(rows), (QStringList{"e", "f", "d", "c", "a", "b"}));
    }

    void testDrawState()
    {
        // The next group is one past the highest number in use: " 3 " reads as 3 despite its
        // spaces, giving 4, and the blank group adds nothing.
        TDrawState s = DrawState({row("a", "", 0), row("b", " 3 ", 7), row("c", "1", 2)});
        QCOMPARE(s.MaxDraw, 7);
        QCOMPARE(s.NextGroup, 4);
        QVERIFY(s.AnyToDraw);
        // With a single row at draw 0 and no group, the highest draw is reported as 1, not 0.
        s = DrawState({row("a", "", 0)});
        QCOMPARE(s.MaxDraw, 1);
        QCOMPARE(s.NextGroup, 1);
        QVERIFY(!s.AnyToDraw);
    }

    void testRenumberTouchesOnlyMovedRows()
    {
        const std::vector<TDrawRow> rows{row("a", "1", 3), row("b", "1", 4), row("c", "1", 9), row("d", "2", 6)};
        // Numbers run on across groups. From 3 the rows should hold 3, 4, 5, 6, so only row 2
        // moves, from 9 to 5; from 1 all four move.
        QCOMPARE(moves(Renumber(rows, 3)), (TMoves{{2, 5}}));
        QCOMPARE(moves(Renumber(rows, 1)), (TMoves{{0, 1}, {1, 2}, {2, 3}, {3, 4}}));
    }

    void testSpreadRuns_data()
    {
        QTest::addColumn<int>("split");
        QTest::addColumn<TMoves>("expected");
        // Rows by name then draw: ann 1, ann 2, ann 8, bob 3.
        QTest::newRow("no split") << 1 << TMoves{};
        // The bound follows where each run was drawn, not where it was moved.
        QTest::newRow("three apart") << 3 << TMoves{{1, 4}};
        // Ann's second run goes to 1 + 7 = 8. Her third is bound by the drawn 2, not the moved 8,
        // so it goes to 2 + 7 = 9 rather than 15.
        QTest::newRow("seven apart") << 7 << TMoves{{1, 8}, {2, 9}};
    }
    void testSpreadRuns()
    {
        QFETCH(int, split);
        QFETCH(TMoves, expected);
        const std::vector<TDrawRow> rows{row("ann", "1", 1), row("ann", "1", 2), row("ann", "1", 8), row("bob", "1", 3)};
        QCOMPARE(moves(SpreadRuns(rows, split)), expected);
    }

    void testKeepSplit_data()
    {
        QTest::addColumn<QStringList>("draw");
        QTest::addColumn<int>("split");
        QTest::addColumn<QStringList>("unkept");
        QStringList thirty;
        for (int i = 1; i <= 30; ++i)
            thirty << QStringLiteral("r%1").arg(i);
        // Pushed past the end of the draw: ann at 26 and 30.
        QStringList tail = thirty;
        // The gap is 4, one short of the split, and the later run already holds the last position.
        tail[25] = tail[29] = QStringLiteral("ann");
        QTest::newRow("end of the draw") << tail << 5 << QStringList{};
        QStringList start = thirty;
        start[0] = start[1] = QStringLiteral("bob");
        QTest::newRow("start of the draw") << start << 5 << QStringList{};
        QStringList many = thirty;
        many[3] = many[12] = many[20] = many[27] = QStringLiteral("cy");
        // This puts a run directly before the one at position 28. Five runs five apart need 21
        // positions, so thirty leave room for a solution.
        many[27 - 1] = QStringLiteral("cy");
        QTest::newRow("five runs of one") << many << 5 << QStringList{};
        QTest::newRow("already kept") << thirty << 5 << QStringList{};
        // Three runs of one among four slots can never be three apart.
        QTest::newRow("cannot") << QStringList{"ann", "bob", "ann", "ann"} << 3 << QStringList{"ann"};
        // Distinct positions are at least one apart already, so a split of 1 asks for nothing.
        QTest::newRow("no split") << QStringList{"ann", "ann"} << 1 << QStringList{};
    }
    void testKeepSplit()
    {
        QFETCH(QStringList, draw);
        QFETCH(int, split);
        QFETCH(QStringList, unkept);
        std::vector<TDrawRow> rows;
        // Draws start at 11, so a result that mixed up indexes and positions, or renumbered from
        // 1, would fail below.
        for (int i = 0; i < draw.size(); ++i)
            rows.push_back(row(draw[i], "1", 11 + i));
        QStringList got;
        const std::vector<TMove> m = KeepSplit(rows, split, &got);
        QCOMPARE(got, unkept);
        // Moves refer to rows by index, so they must be applied before the sort by draw further
        // down changes the order.
        for (const TMove &x : m)
            rows[x.Row].RDraw = x.RDraw;
        // Still the same positions, each once.
        QList<int> positions;
        for (const TDrawRow &r : rows)
            positions << r.RDraw;
        // Once sorted, the positions must read 11, 12, 13 and so on; a duplicate or a gap shifts
        // one of them and fails.
        std::sort(positions.begin(), positions.end());
        for (int i = 0; i < positions.size(); ++i)
            QCOMPARE(positions[i], 11 + i);
        // The spacing below can only be demanded where every contestant could be kept apart; the
        // positions were checked in either case.
        if (!unkept.isEmpty() || split <= 1)
            return;
        QHash<QString, int> last;
        // In draw order, comparing each run with the same contestant's previous one is enough to
        // cover all pairs.
        std::sort(rows.begin(), rows.end(), [](const TDrawRow &a, const TDrawRow &b) { return a.RDraw < b.RDraw; });
        for (const TDrawRow &r : rows) {
            // A contestant's first run has nothing before it to measure from.
            if (last.contains(r.RName))
                QVERIFY2(r.RDraw - last[r.RName] >= split, qPrintable(r.RName));
            last[r.RName] = r.RDraw;
        }
    }

    void testStockCyclesWithDragOnTheLast()
    {
        // Teams 1,1,2,3,3,4,5: the first row of each team is dealt.
        const std::vector<TDrawRow> rows{row("a", "1", 1, 1), row("b", "1", 1, 1), row("c", "1", 2, 2),
                                         row("d", "1", 3, 3), row("e", "1", 3, 3), row("f", "1", 4, 4),
                                         row("g", "1", 5, 5)};
        int shuffles = 0;
        // A fixed order per call replaces chance: 2, 1, 0 first, then 1, 2, 0. The counter is
        // captured by reference, so it also shows how often an order was asked for.
        const auto order = [&] { return ++shuffles == 1 ? std::vector<int>{2, 1, 0} : std::vector<int>{1, 2, 0}; };
        // The 2 is the highest stock number, so a cycle has three head, 0 to 2. Five teams use one
        // full cycle and two head of the next; the drag falls on the third team, and the
        // unfinished cycle gets none.
        const std::vector<TStock> out = DealStock(rows, 2, order);
        // A failed QCOMPARE leaves the test, which keeps the loop within the five expected values.
        QCOMPARE(int(out.size()), 5);
        const int wantRow[] = {0, 2, 3, 5, 6};
        const int wantStock[] = {2, 1, 0, 1, 2};
        const bool wantDrag[] = {false, false, true, false, false};
        for (size_t i = 0; i < out.size(); ++i) {
            QCOMPARE(int(out[i].Row), wantRow[i]);
            QCOMPARE(out[i].Stock, wantStock[i]);
            QCOMPARE(out[i].Drag, wantDrag[i]);
        }
        QCOMPARE(shuffles, 2);
        QVERIFY(DealStock(rows, -1, order).empty());
    }

    void testHeats()
    {
        const std::vector<THeat> h = Heats(5, 2);
        TMoves got;
        for (const THeat &x : h)
            got << std::pair{x.Heat, x.Position};
        // Five entries in heats of two leave the last heat with one.
        QCOMPARE(got, (TMoves{{1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 1}}));
        QCOMPARE(Heats(0, 2).size(), size_t(0));
    }

    void testDragMarks_data()
    {
        QTest::addColumn<QList<int>>("numbers");
        QTest::addColumn<int>("every");
        QTest::addColumn<QList<bool>>("marks");
        QTest::newRow("every third") << QList<int>{1, 2, 3, 4, 5, 6, 7} << 3
                                     << QList<bool>{true, false, false, true, false, false, true};
        // Drags count from the first number, not by rows: from 4 by twos they fall on 4, 6 and 8.
        // There is no 6, and its mark does not pass on to 7.
        QTest::newRow("missing number skips its drag")
            << QList<int>{4, 5, 7, 8, 9} << 2 << QList<bool>{true, false, false, true, false};
        QTest::newRow("empty") << QList<int>{} << 3 << QList<bool>{};
    }
    void testDragMarks()
    {
        QFETCH(QList<int>, numbers);
        QFETCH(int, every);
        QFETCH(QList<bool>, marks);
        const std::vector<bool> got = DragMarks(std::vector<int>(numbers.begin(), numbers.end()), every);
        QCOMPARE(QList<bool>(got.begin(), got.end()), marks);
    }
};

// This main creates a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestDrawCalc)
#include "test_drawcalc.moc"
