// Team standings on inline entries: cattle first, then time; ties by time;
// no-times and entries that did not run.

#include <QTest>

#include "races/StandingsCalcU.h"

using PayoutCalc::TEntry;

namespace {

TEntry team(int rec, int cows, std::optional<double> time, int cows1 = 0, std::optional<double> time1 = {})
{
    TEntry e;
    e.Rec = rec;
    e.Cows = cows;
    e.RTime = time;
    e.Cows1 = cows1;
    e.RTime1 = time1;
    e.Div = QStringLiteral("old");
    e.Place = 9;
    return e;
}

QStringList placed(const std::vector<TEntry> &entries)
{
    QStringList out;
    for (const TEntry &e : entries)
        out << QStringLiteral("%1 %2/%3").arg(e.Rec).arg(e.Div).arg(e.Place);
    return out;
}

} // namespace

class TestStandingsCalc : public QObject {
    Q_OBJECT

private slots:
    // Runs as "div/place@time"; a place of 0 is unplaced.
    void testPlacesFollowTimes_data()
    {
        QTest::addColumn<QStringList>("runs");
        QTest::addColumn<bool>("follow");
        QTest::newRow("placed by time") << QStringList{"1D/1@15.0", "1D/2@15.3", "2D/1@15.9", "NT/0@999"} << true;
        QTest::newRow("a tie shares its place") << QStringList{"1D/1@15.0", "1D/2@15.1", "1D/2@15.1", "1D/4@15.4"} << true;
        QTest::newRow("never placed") << QStringList{"/0@15.0", "/0@15.3"} << true;
        QTest::newRow("corrected to a better time") << QStringList{"1D/1@15.0", "1D/2@15.3", "2D/1@14.5"} << false;
        QTest::newRow("corrected to an equal time") << QStringList{"1D/1@15.0", "1D/2@15.1", "1D/7@15.1"} << false;
        QTest::newRow("a new time unplaced") << QStringList{"1D/1@15.0", "1D/0@15.2"} << false;
    }
    void testPlacesFollowTimes()
    {
        QFETCH(QStringList, runs);
        QFETCH(bool, follow);
        std::vector<TEntry> entries;
        for (const QString &r : runs) {
            TEntry e;
            e.Div = r.section(u'/', 0, 0);
            e.Place = r.section(u'/', 1).section(u'@', 0, 0).toInt();
            e.VTime = r.section(u'@', 1).toDouble();
            entries.push_back(e);
        }
        QCOMPARE(StandingsCalc::PlacesFollowTimes(entries, QStringLiteral("NT")), follow);
    }

    void testTeamPlacesOfTheRound()
    {
        std::vector<TEntry> v{team(1, 2, 15.0), team(2, 3, 20.0), team(3, 3, 20.0), team(4, 2, 999.0),
                              team(5, 0, std::nullopt), team(6, 1, 15.0), team(7, 4, 0.0)};
        StandingsCalc::TeamPlaces(v, true);
        // More cattle first; the same time ties whatever the cattle; a
        // no-time that ran is NT; entries that did not run keep their row.
        QCOMPARE(placed(v), (QStringList{"1 1D/3", "2 1D/1", "3 1D/1", "4 NT/0", "5 old/9", "6 1D/3", "7 old/9"}));
    }

    void testTeamPlacesOfTheAverage()
    {
        // Accumulated cattle and time decide; running is still this round's time.
        std::vector<TEntry> v{team(1, 5, 10.0, 4, 40.0), team(2, 1, 30.0, 6, 55.0), team(3, 1, std::nullopt, 9, 20.0),
                              team(4, 1, 12.0, 4, 950.0)};
        StandingsCalc::TeamPlaces(v, false);
        QCOMPARE(placed(v), (QStringList{"1 1D/2", "2 1D/1", "3 old/9", "4 NT/0"}));
    }
};

QTEST_GUILESS_MAIN(TestStandingsCalc)
#include "test_standingscalc.moc"
