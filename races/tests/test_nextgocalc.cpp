// Next-go selection on inline rows: the best of each division, the order of
// a full copy, the qualifiers and the entries of an average round.

#include <QTest>

#include "races/NextGoCalcU.h"

using namespace NextGoCalc;

namespace {

TGoRow go(const QString &div, const QString &name, const QString &horse, std::optional<double> time, int cows = 1)
{
    TGoRow r;
    r.Div = div;
    r.RName = name;
    r.Horse = horse;
    r.RTime = time;
    r.Cows = cows;
    return r;
}

TGoRow drawn(const QString &group, int draw)
{
    TGoRow r;
    r.DGroup = group;
    r.RDraw = draw;
    return r;
}

TAvgRun run(const QString &name, std::optional<double> rtime, int cows = 0, std::optional<double> vtime = {})
{
    TAvgRun a;
    a.RName = name;
    a.Horse = QStringLiteral("Blue");
    a.DGroup = QStringLiteral("2");
    a.RTime = rtime;
    a.VTime = vtime;
    a.Cows = cows;
    return a;
}

QList<int> ints(const std::vector<size_t> &v) { return QList<int>(v.begin(), v.end()); }

} // namespace

class TestNextGoCalc : public QObject {
    Q_OBJECT

private slots:
    void testPercentPlacesRoundsHalfToEven_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("places");
        QTest::newRow("half down to even") << 5 << 50 << 2;
        QTest::newRow("half up to even") << 7 << 50 << 4;
        QTest::newRow("below half") << 4 << 60 << 2;
        QTest::newRow("none") << 4 << 0 << 0;
    }
    void testPercentPlacesRoundsHalfToEven()
    {
        QFETCH(int, size);
        QFETCH(int, percent);
        QFETCH(int, places);
        QCOMPARE(PercentPlaces(size, percent), places);
    }

    void testTopOfDivisions()
    {
        const std::vector<TGoRow> rows{go("1D", "a", "", 10, 0), go("1D", "b", "", 11), go("1D", "c", "", 12),
                                       go("2D", "d", "", 13), go("2D", "e", "", 14), go("3D", "f", "", 15, 0)};
        QList<int> sizes;
        const auto two = [&](int n) {
            sizes << n;
            return 2;
        };
        QCOMPARE(ints(TopOfDivisions(rows, false, two)), (QList<int>{0, 1, 3, 4, 5}));
        QCOMPARE(sizes, (QList<int>{3, 2, 1}));
        // With cattle, a team that penned none gives its place to the next.
        QCOMPARE(ints(TopOfDivisions(rows, true, two)), (QList<int>{1, 2, 3, 4}));
        QCOMPARE(ints(TopOfDivisions(rows, false, [](int) { return 0; })), QList<int>{});
    }

    void testGroupOrder()
    {
        // "10" after "9"; an empty group counts as group 1; ties keep reading order.
        const std::vector<TGoRow> rows{drawn("10", 1), drawn("9", 2), drawn("", 5), drawn("1", 3), drawn("9", 2)};
        QCOMPARE(ints(GroupOrder(rows)), (QList<int>{3, 2, 1, 4, 0}));
    }

    void testQualifiers_data()
    {
        QTest::addColumn<int>("num");
        QTest::addColumn<QList<int>>("marked");
        QTest::newRow("one each, tie goes on") << 1 << QList<int>{1, 2, 5};
        QTest::newRow("two each") << 2 << QList<int>{1, 2, 5, 6};
        // bob's second run in the division is passed over, not marked.
        QTest::newRow("three each") << 3 << QList<int>{1, 2, 5, 6};
        QTest::newRow("none") << 0 << QList<int>{};
    }
    void testQualifiers()
    {
        QFETCH(int, num);
        QFETCH(QList<int>, marked);
        const std::vector<TGoRow> rows{
            go("1D", "ann", "Red", 10.0),  // qualified earlier
            go("1D", "bob", "Grey", 10.5),
            go("1D", "cal", "Bay", 10.5),  // ties bob
            go("1D", "bob", "Star", 10.9), // bob again in this division
            go("NT", "dan", "Dun", 0.0),
            go("2D", "eve", "Red", 11.0),
            go("2D", "bob", "Star", 11.2), // another animal in another division: goes
        };
        const QSet<TNameAnimal> earlier{{"ann", "Red"}};
        QCOMPARE(ints(Qualifiers(rows, earlier, num, QStringLiteral("NT"))), marked);
    }

    void testQualifiersPassOverTheSameEntryInAnotherDivision()
    {
        const std::vector<TGoRow> rows{go("1D", "bob", "Star", 10), go("2D", "bob", "Star", 11), go("2D", "eve", "", 12)};
        QCOMPARE(ints(Qualifiers(rows, {}, 1, QStringLiteral("NT"))), (QList<int>{0, 2}));
    }

    void testAveragesByTime()
    {
        const std::vector<std::vector<TAvgRun>> rounds{
            {run("ann", 10.5), run("bob", 11.0), run("cal", 12.0), run("dan", 0.0)},
            {run("ann", 10.25), run("bob", 900.0), run("cal", 11.0), run("eve", 9.0)},
        };
        const std::vector<TAverage> a = Averages(rounds, false);
        // bob has a no-time, dan no time, eve missed the first round.
        QCOMPARE(int(a.size()), 2);
        QCOMPARE(a[0].RName, QStringLiteral("ann"));
        QCOMPARE(a[0].Total, 20.75);
        QCOMPARE(a[0].DGroup, 2);
        QCOMPARE(a[1].RName, QStringLiteral("cal"));
        QCOMPARE(a[1].Total, 23.0);
        QVERIFY(Averages({}, false).empty());
    }

    void testAveragesWithCattle()
    {
        // The first round's time is its VTime; every round needs cattle penned.
        const std::vector<std::vector<TAvgRun>> rounds{
            {run("ann", 99.0, 2, 30.0), run("bob", 31.0, 3, std::nullopt), run("cal", 32.0, 0, 32.0)},
            {run("ann", 40.0, 1), run("bob", 41.0, 1), run("cal", 42.0, 2)},
        };
        const std::vector<TAverage> a = Averages(rounds, true);
        QCOMPARE(int(a.size()), 1);
        QCOMPARE(a[0].RName, QStringLiteral("ann"));
        QCOMPARE(a[0].Total, 70.0);
        QCOMPARE(a[0].Cows, 3);
    }
};

QTEST_GUILESS_MAIN(TestNextGoCalc)
#include "test_nextgocalc.moc"
