// The payout arithmetic on inline rounds: the parameter check, division
// money and limits, the schedule row, paying by each method, money left
// over, ties, judged standings, averages and handicaps.

#include <QTest>
#include <cmath>
#include <limits>
#include <numeric>

#include "races/PayoutCalcU.h"

using namespace PayoutCalc;

// Tests the payout arithmetic on rounds built in memory. The helpers below make formats, places
// rows, a round and its entries; CheckPayoutParms turns a round into a setup, and ComputePayouts
// or ComputeStandings then writes division, place and money into the entry vector, which the tests
// read back by index. Other tests fill a setup or the entries by hand to reach one step, such as
// ties, division money or handicaps. Each test builds its own data, so they can run in any order.
// The metatype declaration lets a whole input travel through a test table column.
Q_DECLARE_METATYPE(PayoutCalc::TPayoutInput)

namespace {

// Stands for a missing value in the tables, so that their columns can stay plain lists of double.
// NaN is unequal even to itself, so it has to be found with std::isnan and not with ==.
constexpr double None = std::numeric_limits<double>::quiet_NaN();

// Turns the table marker into an empty optional before the value reaches the calculation; a NaN
// let through would fail every comparison with a limit.
std::optional<double> opt(double v) { return std::isnan(v) ? std::nullopt : std::optional(v); }

Currency money(double v) { return Currency::FromDouble(v); }

// The two lists need not be equally long: the 2D formats that only share out extra money are built
// with no offsets at all. A None offset becomes an empty DT, which the check loads as AnyTime.
TFormatRow format(const QString &name, std::vector<double> pct, std::vector<double> offsets)
{
    TFormatRow f;
    f.EFormat = name;
    for (double p : pct)
        f.D.push_back(opt(p));
    for (double o : offsets)
        f.DT.push_back(opt(o));
    return f;
}

// `entries` is the highest entry count the row serves and `upToMoney` the highest purse; a test
// sets the one its method looks at and leaves the other at 0.
TPlacesRow places(int entries, std::vector<double> pct, double upToMoney = 0)
{
    TPlacesRow r;
    r.Entries = entries;
    r.RMoney = money(upToMoney);
    // The count is taken before the move on the next line, which leaves `pct` without its values.
    r.RPlaces = int(pct.size());
    r.P = std::move(pct);
    return r;
}

// A round of `entries` entries, one rider each, with a complete EClassesDet row.
TPayoutInput round(int entries, double fee, double payPercent, double added, const TFormatRow &fmt,
                   std::vector<TPlacesRow> rows = {}, TRuleRow rule = {})
{
    TPayoutInput in;
    in.ClassType = QStringLiteral("Timed");
    in.ClassRiders = 1;
    in.Rules = {rule};
    in.Round.Found = true;
    in.Round.EFormat = fmt.EFormat;
    in.Round.Fee = money(fee);
    in.Round.PayPercent = payPercent;
    in.Round.Added = money(added);
    in.Round.EType = QStringLiteral("Long");
    // The head count goes into RidersInRound, while Round.Entries stays unset. Tests that want the
    // stored number used set Round.Entries themselves.
    in.RidersInRound = entries;
    in.Formats = {fmt};
    in.Places = std::move(rows);
    return in;
}

// Entries in run order with these times (None: no time).
std::vector<TEntry> entries(const QList<double> &times)
{
    std::vector<TEntry> v;
    for (qsizetype i = 0; i < times.size(); ++i) {
        TEntry e;
        // Rec and RunOrder both count from 1 in vector order, so the entry at index i ran as
        // number i + 1. The odd cents of a tie depend on this order.
        e.Rec = int(i) + 1;
        e.UserName = QStringLiteral("ADMIN");
        e.RunOrder = int(i) + 1;
        // Both times get the same value, so a test does not depend on which of them a calculation
        // reads. A test that changes one afterwards has to change the other too, as payExtra does.
        e.RTime = opt(times[i]);
        e.VTime = opt(times[i]);
        v.push_back(e);
    }
    return v;
}

TPayoutSetup setupOf(const TPayoutInput &in)
{
    // A failed check does not end the test here. Its problems go to the log and the setup is
    // returned anyway, so the warning explains the comparisons that fail later.
    const TCheckResult r = CheckPayoutParms(in);
    if (!r.Ok)
        qWarning() << r.Problems;
    return r.Setup;
}

QList<double> moneyOf(const std::vector<TEntry> &v)
{
    // An entry without money also shows as 0 here; telling it from a real 0.00 takes MoneySet.
    QList<double> m;
    for (const TEntry &e : v)
        m << e.RMoney.ToDouble();
    return m;
}

QStringList placesOf(const std::vector<TEntry> &v)
{
    // Gives "1D/2" for second place in 1D. An entry that was given neither division nor place
    // shows as "/0".
    QStringList p;
    for (const TEntry &e : v)
        p << e.Div + u'/' + QString::number(e.Place);
    return p;
}

Currency total(const std::vector<TEntry> &v)
{
    // Adds up as Currency and not as double, so a comparison with the purse is not blurred by
    // binary fractions.
    Currency t;
    for (const TEntry &e : v)
        t += e.RMoney;
    return t;
}

} // namespace

// A slot ending in _data fills the table for the slot of the same name, which Qt Test runs once
// per row. QFETCH finds a column by its name, so the variable and the column have to be renamed
// together.
class TestPayoutCalc : public QObject {
    Q_OBJECT

private slots:
    void checkParms_data()
    {
        QTest::addColumn<TPayoutInput>("input");
        QTest::addColumn<QStringList>("problems");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("ask");
        // The base case is complete: the format is in the list and the rows serve up to 20
        // entries, enough for 12. The variants below spoil a copy of it, so the problems listed
        // come from that change alone.
        const TFormatRow f3 = format(QStringLiteral("3D"), {50, 30, 20}, {0.5, 1, 2});
        const std::vector<TPlacesRow> rows{places(10, {50, 30, 20}), places(20, {40, 30, 20, 10})};

        QTest::newRow("complete") << round(12, 100, 100, 0, f3, rows) << QStringList() << true << false;

        // Written checks stop the run outright: the result is not Ok and there is no question
        // whether to proceed.
        TPayoutInput written = round(12, 100, 100, 0, f3, rows);
        written.ChecksWritten = true;
        QTest::newRow("checks written") << written << QStringList{ChecksWrittenText} << false << false;

        // An empty round row loses format, fee and percentage together, and each gets its own
        // message. Since these are only missing parameters, the user may still be asked to
        // proceed.
        TPayoutInput noRow = round(12, 100, 100, 0, f3, rows);
        noRow.Round = TRoundRow{};
        QTest::newRow("no round row lists all three")
            << noRow << QStringList{NoRoundFormatText, NoFeeText, NoPercentText} << false << true;

        TPayoutInput noFee = round(12, 100, 100, 0, f3, rows);
        noFee.Round.Fee.reset();
        QTest::newRow("fee missing") << noFee << QStringList{NoFeeText} << false << true;

        // One problem that blocks is enough to withdraw the question, yet the missing parameters
        // are still listed after it, so the user sees everything at once.
        TPayoutInput all = noRow;
        all.ChecksWritten = true;
        QTest::newRow("checks written and no round row: all together")
            << all << QStringList{ChecksWrittenText, NoRoundFormatText, NoFeeText, NoPercentText} << false << false;
        // Copied from noFee, so the fee is still missing. That alone would allow the question; a
        // format that setup does not hold takes it away.
        TPayoutInput feeAndFormat = noFee;
        feeAndFormat.Formats.clear();
        QTest::newRow("fee missing and format not in setup: no question")
            << feeAndFormat << QStringList{NoFeeText, NoFormatText} << false << false;

        TPayoutInput otherFormat = round(12, 100, 100, 0, f3, rows);
        otherFormat.Round.EFormat = QStringLiteral("4D");
        QTest::newRow("format not in setup") << otherFormat << QStringList{NoFormatText} << false << false;

        // The format lookup needs exactly one match. Two rows of the same name count as none, even
        // when they are identical.
        TPayoutInput twoFormats = round(12, 100, 100, 0, f3, rows);
        twoFormats.Formats.push_back(f3);
        QTest::newRow("format twice") << twoFormats << QStringList{NoFormatText} << false << false;

        // The highest row serves 60 entries, so 61 finds nothing. The message names both the count
        // asked for and how far the rows reach.
        const std::vector<TPlacesRow> byEntries{places(10, {100}), places(20, {60, 40}), places(40, {50, 30, 20}),
                                                places(60, {40, 30, 20, 10})};
        QTest::newRow("61 entries beyond the rows")
            << round(61, 100, 100, 0, f3, byEntries)
            << QStringList{QStringLiteral("The payout places for Format 3D are undefined in System Setup for 61 "
                                          "entries; the places rows reach 60 entries")}
            << false << false;
        QTest::newRow("no places rows at all")
            << round(12, 100, 100, 0, f3)
            << QStringList{QStringLiteral("The payout places for Format 3D are undefined in System Setup for 12 entries")}
            << false << false;
        // Method 4 picks the row by money. 50 entries at a fee of 100, paid out at 100 percent,
        // make 5000, which is more than the highest row's 3000.
        const std::vector<TPlacesRow> byMoney{places(0, {100}, 1000), places(0, {60, 40}, 3000)};
        QTest::newRow("money beyond the rows")
            << round(50, 100, 100, 0, f3, byMoney, {4, 2, 1, 3})
            << QStringList{QStringLiteral("The payout places for Format 3D are undefined in System Setup for money of "
                                          "5000.00; the places rows reach 3000.00")}
            << false << false;
        // Method 2 looks at neither the entry count nor the purse to find its rows, so the message
        // ends without a number.
        QTest::newRow("cover fee without rows")
            << round(12, 100, 100, 0, f3, {}, {2, 2, 1, 3})
            << QStringList{QStringLiteral("The payout places for Format 3D are undefined in System Setup")} << false
            << false;
        // Method 3 hands out places but no money, so it passes the check without places rows.
        QTest::newRow("count-only method needs no rows") << round(12, 100, 100, 0, f3, {}, {3, 2, 1, 3})
                                                         << QStringList() << true << false;
    }
    void checkParms()
    {
        QFETCH(TPayoutInput, input);
        QFETCH(QStringList, problems);
        QFETCH(bool, ok);
        QFETCH(bool, ask);
        const TCheckResult r = CheckPayoutParms(input);
        // The whole list is compared, so the order of the messages matters as well as their text.
        QCOMPARE(r.Problems, problems);
        QCOMPARE(r.Ok, ok);
        QCOMPARE(r.AskToProceed, ask);
    }

    void checkLoadsTheRound()
    {
        const TFormatRow f = format(QStringLiteral("3D"), {50, 30, 20}, {0.5, 1, None});
        // 12 entries at 25 make 300, of which 80 percent is 240 in fees; the 100 added on top
        // brings the purse to 340.
        TPayoutInput in = round(12, 25, 80, 100, f, {places(20, {100})});
        // A class with no rider count is treated as one rider per entry, so the division by riders
        // implied in the entry count still works out at 12.
        in.ClassRiders = 0;
        TCheckResult r = CheckPayoutParms(in);
        QVERIFY(r.Ok);
        QCOMPARE(r.Setup.Riders, 1);
        QCOMPARE(r.Setup.Fees, money(240));
        QCOMPARE(r.Setup.RMoney, money(340));
        QCOMPARE(r.Setup.Divs, 3);
        QCOMPARE(r.Setup.Dt, (std::vector<double>{0.5, 1, AnyTime}));

        // A percentage of 0 is not the same as a missing one: the purse becomes the full 300 in
        // fees plus 100 added. An empty percentage is reported as a problem instead.
        in.Round.PayPercent = 0; // pays all fees
        QCOMPARE(CheckPayoutParms(in).Setup.RMoney, money(400));

        // With Maintain set, the stored count of 20 replaces the 12 riders counted in the round.
        // The places row still reaches 20, so the check goes on passing.
        in.Round.Maintain = true;
        in.Round.Entries = 20;
        QCOMPARE(CheckPayoutParms(in).Setup.Entries, 20);
        // Maintain is switched off first so that the stored 20 cannot decide the result; with
        // AllRiders the count then comes from the first round's 7.
        in.Round.Maintain = false;
        in.Round.AllRiders = true;
        in.RidersInRound1 = 7;
        QCOMPARE(CheckPayoutParms(in).Setup.Entries, 7);

        // Rule lookup finding two rows falls back to the defaults.
        in.Rules = {TRuleRow{4, 5, 3, 2}, TRuleRow{4, 5, 3, 2}};
        // Both rows hold values that differ from each default, so a result taken from either of
        // them would show up at once.
        const TRuleRow rule = CheckPayoutParms(in).Setup.Rule;
        QCOMPARE(std::tie(rule.Method, rule.UnPaid, rule.Empty, rule.TFormat), std::make_tuple(1, 2, 1, 3));
    }

    void checkResetsDivisionsWhenParmsMissing()
    {
        // Another class's percentages must not come through a "Yes".
        TPayoutInput in = round(12, 100, 100, 0, format(QStringLiteral("3D"), {50, 30, 20}, {0.5, 1, 2}));
        in.Round.PayPercent.reset();
        const TCheckResult r = CheckPayoutParms(in);
        QVERIFY(r.AskToProceed);
        // What is left is a single division at 0 percent with NoTime as its offset, not the three
        // divisions of the format in the input.
        QCOMPARE(r.Setup.D, std::vector<double>{0});
        QCOMPARE(r.Setup.Dt, std::vector<double>{NoTime});
        QCOMPARE(r.Setup.Divs, 1);
        std::vector<TEntry> v = entries({15, 16});
        // Going on after the question still has to run to the end. Although the input had no
        // places rows, the result counts as paid, with nothing given to anyone.
        const TPayoutResult p = ComputePayouts(r.Setup, v);
        QVERIFY(p.Paid());
        QCOMPARE(total(v), Currency());
    }

    void averageRoundMultipliesOffsets()
    {
        TPayoutInput in = round(12, 100, 100, 0, format(QStringLiteral("2D"), {60, 40}, {0.5, None}), {places(20, {100})});
        in.Round.EType = QStringLiteral("Avg");
        // With two earlier rounds behind the average, the offset of 0.5 becomes 2 × 0.5 = 1.0. The
        // open last division stays AnyTime and is not multiplied.
        in.EarlierGoRounds = 2;
        // The second pass shows that a check leaves its input alone. If the product were kept in
        // the format, the offset would grow to 2.0.
        for (int run = 0; run < 2; ++run)
            QCOMPARE(CheckPayoutParms(in).Setup.Dt, (std::vector<double>{1.0, AnyTime}));
        QCOMPARE(CheckStandingsParms(in, true).Setup.Dt, (std::vector<double>{1.0, AnyTime}));
    }

    void standingsCheckKeepsStoredValues()
    {
        TPayoutInput in = round(12, 100, 80, 0, format(QStringLiteral("3D"), {50, 30, 20}, {0.5, 1, 2}));
        // The stored 9 is expected back, not the 12 riders of the round, although Maintain is off.
        // Standings also pass without any places rows, since they pay nothing.
        in.Round.Entries = 9;
        const TCheckResult r = CheckStandingsParms(in, true);
        QVERIFY(r.Ok);
        QCOMPARE(r.Setup.PayPercent, 80.0);
        QCOMPARE(r.Setup.Entries, 9);
        in.Round.EFormat = QStringLiteral("5D");
        QCOMPARE(CheckStandingsParms(in, true).Problems, QStringList{NoFormatText});
    }

    void divisionMoney_data()
    {
        QTest::addColumn<QString>("addRule");
        QTest::addColumn<QList<double>>("pct");
        QTest::addColumn<QList<double>>("expected");
        // Only the fees follow the percentages: 1000 gives 500, 300 and 200. The 300 added is
        // split into three equal parts, so each division gains 100.
        QTest::newRow("evenly") << "Evenly" << QList<double>{50, 30, 20} << QList<double>{600, 400, 300};
        // Here the whole 1300 follows the percentages, added money included: 50 percent is 650,
        // against 600 when the added money is split evenly.
        QTest::newRow("by percentage") << "Percent" << QList<double>{50, 30, 20} << QList<double>{650, 390, 260};
        QTest::newRow("one division takes the round") << "Evenly" << QList<double>{100} << QList<double>{1300};
        // 33.3333 percent of 1300 is 433.3329. Cutting this to cents would lose money; with four
        // decimals the three parts still add up to 1300.
        QTest::newRow("thirds keep four decimals")
            << "Percent" << QList<double>{33.3333, 33.3333, 33.3334} << QList<double>{433.3329, 433.3329, 433.3342};
    }
    void divisionMoney()
    {
        QFETCH(QString, addRule);
        QFETCH(QList<double>, pct);
        QFETCH(QList<double>, expected);
        TPayoutSetup s;
        s.AddRule = addRule;
        s.Fees = money(1000);
        s.Added = money(300);
        s.RMoney = money(1300);
        s.D = std::vector<double>(pct.begin(), pct.end());
        // The offsets are filler that keeps Dt as long as D; only the money of the divisions is
        // compared.
        s.Dt.assign(s.D.size(), 1);
        s.Divs = int(s.D.size());
        const auto divs = MakeDivisions(s, 15);
        QCOMPARE(divs.size(), size_t(expected.size()));
        for (qsizetype i = 0; i < expected.size(); ++i)
            QCOMPARE(divs[size_t(i)].Money, money(expected[i]));
    }

    void divisionLimits()
    {
        const TPayoutSetup s = setupOf(round(12, 100, 100, 0,
                                             format(QStringLiteral("4D"), {40, 30, 20, 10}, {0.5, 1.0, 1.5, None}),
                                             {places(20, {100})}));
        // A limit belongs to the division after it: 15.5 opens 2D and 16.5 opens 4D, while 16.4999
        // is still 3D. 950 and the empty time get no division, and neither can become the best
        // time.
        std::vector<TEntry> v = entries({15.0, 15.5, 16.4999, 16.5, 20, 950, None});
        const TBest best = BestTime(v, true, false);
        QCOMPARE(best.BTime, 15.0);
        const auto divs = MakeDivisions(s, best.BTime);
        QList<double> limits;
        for (const TDivision &d : divs)
            limits << d.Limit;
        // Each limit is the best time plus the offset: 15.0 + 0.5 = 15.5 and so on. An AnyTime
        // division also gets a finite limit, 815.0, which leaves 950 outside it.
        QCOMPARE(limits, (QList<double>{15.5, 16.0, 16.5, 815.0}));
        TimedStandings(v, divs, best.BTime, true, 3);
        QCOMPARE(placesOf(v), (QStringList{"1D/1", "2D/1", "3D/1", "4D/1", "4D/2", "NT/1", "NT/2"}));

        // Without any time the limits are the offsets themselves.
        std::vector<TEntry> none = entries({None, 950});
        QCOMPARE(BestTime(none, true, false).BTime, 0.0);
        QCOMPARE(MakeDivisions(s, 0)[1].Limit, 1.0);
    }

    // Standings and payouts place alike: times against limits at the rule's
    // decimals, and every no-time of the round on the same place.
    void placesAtTimeDecimals_data()
    {
        // In the first row the best time 15.502 puts the 1D limit at 16.002. Compared as raw
        // doubles, a time of 16.002 would lie just under it and fall into 1D; at the rule's
        // decimals it is equal and goes to 2D.
        QTest::addColumn<QList<double>>("times");
        QTest::addColumn<QStringList>("expected");
        // 15.502 + 0.5 is 16.002000000000002 as a double.
        QTest::newRow("on a limit inexact in binary")
            << QList<double>{15.502, 16.001, 16.002, 16.502, None}
            << QStringList{"1D/1", "1D/2", "2D/1", "3D/1", "NT/1"};
        // 999, 999 and 950 count as the same no-time and share place 1. The entry with no time at
        // all comes after those three, hence place 4.
        QTest::newRow("no-times tie") << QList<double>{999, 15.0, 999, 950, 15.6, None}
                                      << QStringList{"NT/1", "1D/1", "NT/1", "NT/1", "2D/1", "NT/4"};
    }
    void placesAtTimeDecimals()
    {
        QFETCH(QList<double>, times);
        QFETCH(QStringList, expected);
        const TPayoutSetup s = setupOf(round(int(times.size()), 100, 100, 0,
                                             format(QStringLiteral("4D"), {40, 30, 20, 10}, {0.5, 1.0, 1.5, None}),
                                             {places(20, {100})}));
        std::vector<TEntry> standings = entries(times);
        const TPayoutResult st = ComputeStandings(s, standings, TStandingsKind::Timed, true);
        QCOMPARE(placesOf(standings), expected);
        // The payouts start from fresh entries, so that places left by the standings cannot make
        // the two results agree.
        std::vector<TEntry> paid = entries(times);
        const TPayoutResult r = ComputePayouts(s, paid);
        QVERIFY(r.Paid());
        QCOMPARE(placesOf(paid), expected);
        QCOMPARE(r.Divisions[0].Limit, st.Divisions[0].Limit);
    }

    void placesRow_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<int>("entries");
        QTest::addColumn<double>("purse");
        QTest::addColumn<int>("rplaces"); // of the row chosen, 0: none
        QTest::newRow("37 entries use the row for 40") << 1 << 37 << 0.0 << 3;
        QTest::newRow("exactly 40") << 1 << 40 << 0.0 << 3;
        QTest::newRow("61 entries find none") << 1 << 61 << 0.0 << 0;
        QTest::newRow("2500 uses the row for 3000") << 4 << 37 << 2500.0 << 5;
        // One cent above the highest row is already too much. There is no falling back to the
        // largest row.
        QTest::newRow("3000.01 finds none") << 4 << 37 << 3000.01 << 0;
    }
    void placesRow()
    {
        QFETCH(int, method);
        QFETCH(int, entries);
        QFETCH(double, purse);
        QFETCH(int, rplaces);
        TPayoutSetup s;
        s.Rule.Method = method;
        s.Entries = entries;
        s.RMoney = money(purse);
        // The rows are out of order on purpose: the choice has to be the smallest row that is
        // large enough, not the first that fits. For 37 entries the row for 60 comes first but the
        // one for 40 is right.
        if (method == 1)
            s.Places = {places(60, {40, 30, 20, 10}), places(10, {100}), places(40, {50, 30, 20}), places(20, {60, 40})};
        else
            s.Places = {places(0, {30, 25, 20, 15, 10}, 3000), places(0, {100}, 1000)};
        const TPlacesRow *row = ChoosePlacesRow(s);
        // ChoosePlacesRow returns null when no row reaches far enough, so the pointer has to be
        // tested before use; the table writes that case as 0.
        QCOMPARE(row ? row->RPlaces : 0, rplaces);
    }

    // About twelve timed entries, three divisions, four places, worked out by hand.
    void goldenRound()
    {
        TRuleRow rule;
        // Money left over stays in its division and is shared by the schedule for the number of
        // riders there.
        rule.UnPaid = 1;
        // Only the row for 20 serves 12 entries. The other two are too small to be chosen for the
        // round, but supply the three-place and two-place percentages for sharing what is left
        // over.
        const std::vector<TPlacesRow> rows{places(20, {40, 30, 20, 10}), places(8, {50, 30, 20}), places(5, {60, 40})};
        const TPayoutSetup s = setupOf(round(12, 100, 100, 0, format(QStringLiteral("3D"), {50, 30, 20}, {0.5, 1.0, 2.0}),
                                             rows, rule));
        QCOMPARE(s.RMoney, money(1200));
        // With the best time 15.0 the limits are 15.5, 16.0 and 17.0, so four riders fall in 1D,
        // three in 2D and two in 3D. The 17.0 equals the last limit and so misses it.
        std::vector<TEntry> v = entries({15.0, 15.2, 15.2, 15.4, 15.6, 15.7, 15.8, 16.1, 16.5, 17.0, 950, None});
        for (TEntry &e : v) { // stale results of an earlier run
            e.RMoney = money(5);
            e.RCheck = e.ACH = e.Cash = true;
            e.Div = QStringLiteral("9D");
        }
        // The second run starts from the results of the first. It has to give the same figures,
        // which fails if money is added to old money or old places are read as input.
        for (int run = 0; run < 2; ++run) {
            const TPayoutResult r = ComputePayouts(s, v);
            QVERIFY(r.Paid());
            // 17.0 is past every limit: it follows 3D when paid; the standings
            // before counted it as the first NT, so the entry without a time is third.
            QCOMPARE(placesOf(v), (QStringList{"1D/1", "1D/2", "1D/2", "1D/4", "2D/1", "2D/2", "2D/3", "3D/1", "3D/2",
                                               "3D/3", "NT/1", "NT/3"}));
            // 1D 600 by 40/30/20/10, places 2 and 3 tied; 2D 360 for three riders
            // plus the fourth place's 36 by 50/30/20; 3D 240 for two plus 72 by 60/40.
            QCOMPARE(moneyOf(v), (QList<double>{240, 150, 150, 60, 162, 118.8, 79.2, 139.2, 100.8, 0, 0, 0}));
            QCOMPARE(total(v), money(1200));
            QVERIFY(std::none_of(v.begin(), v.end(), [](const TEntry &e) { return e.ACH || e.RCheck || e.Cash; }));
            QCOMPARE(r.Divisions.size(), size_t(3));
            const int places[] = {4, 3, 2};
            const double paid[] = {600, 360, 240};
            const double starts[] = {15.0, 15.5, 16.0};
            // A division starts where the one before it ends, so the starts are the best time and
            // then the limits 15.5 and 16.0. The last limit, 17.0, is no start.
            for (size_t d = 0; d < 3; ++d) {
                QCOMPARE(r.Divisions[d].PlacesPaid, places[d]);
                QCOMPARE(r.Divisions[d].Paid, money(paid[d]));
                QCOMPARE(DivisionStart(r.Divisions, int(d), r.Best.BTime), starts[d]);
            }
        }
    }

    void missingPlacesPaysNothing()
    {
        TPayoutSetup s = setupOf(round(12, 100, 100, 0, format(QStringLiteral("1D"), {100}, {None}), {places(20, {100})}));
        // The rows are removed only after the check has passed, so that ComputePayouts itself has
        // to notice the gap. It does so before it touches an entry, which is why the old 7.00
        // survives.
        s.Places.clear();
        std::vector<TEntry> v = entries({15, 16});
        v[0].RMoney = money(7);
        const TPayoutResult r = ComputePayouts(s, v);
        QVERIFY(!r.Paid());
        QCOMPARE(r.Missing, QStringLiteral("The payout places for Format 1D are undefined in System Setup for 12 entries"));
        QCOMPARE(v[0].RMoney, money(7)); // the earlier results stay
    }

    // Money given, even 0 at a 0 % place, is a result; a rider past the
    // paid places, or a no-time, has none (an empty cell, not 0.00).
    void moneyGivenOrNone()
    {
        TRuleRow rule;
        // With 5 nothing is shared again, so the second rider's 0 percent stays 0 and does not
        // pick up leftover money.
        rule.UnPaid = 5;
        const TPayoutSetup s =
            setupOf(round(4, 100, 100, 0, format(QStringLiteral("1D"), {100}, {None}), {places(20, {100, 0})}, rule));
        std::vector<TEntry> v = entries({15, 16, 17, 950});
        v[2].RMoney = money(5);
        v[2].MoneySet = true; // an earlier run's money goes
        ComputePayouts(s, v);
        QCOMPARE(moneyOf(v), (QList<double>{400, 0, 0, 0}));
        // The amounts alone cannot tell the second rider's 0 from the third rider's nothing, so
        // the flags are compared as well.
        QList<bool> set;
        for (const TEntry &e : v)
            set << e.MoneySet;
        QCOMPARE(set, (QList<bool>{true, true, false, false}));
    }

    void fewerEntriesThanPlaces()
    {
        // Three riders where four places pay: 40/30/20 % and the last 10 %
        // by the three-place row (5/3/2 %) or evenly.
        for (int unpaid : {1, 2}) {
            TRuleRow rule;
            rule.UnPaid = unpaid;
            const TPayoutSetup s = setupOf(round(10, 100, 100, 0, format(QStringLiteral("1D"), {100}, {None}),
                                                 {places(20, {40, 30, 20, 10}), places(3, {50, 30, 20})}, rule));
            std::vector<TEntry> v = entries({15, 16, 17});
            ComputePayouts(s, v);
            // The places pay 400, 300 and 200 of 1000, leaving 100. By the three-place row that
            // adds 50, 30 and 20; evenly it adds 33.3333 each. The even split is cut at four
            // decimals, so the total is 999.9999.
            QCOMPARE(moneyOf(v), unpaid == 1 ? (QList<double>{450, 330, 220}) : (QList<double>{433.3333, 333.3333, 233.3333}));
        }
    }

    void payExtra_data()
    {
        QTest::addColumn<int>("empty");
        QTest::addColumn<int>("unpaid");
        QTest::addColumn<bool>("twoDFormat");
        // The empty 2D and 4D leave 2 × 250 = 500. By the 2D format's 60/40 the two paid divisions
        // get 300 and 200 more, which makes 550 and 450; split evenly it is 250 each.
        QTest::addColumn<QList<double>>("expected");
        // Four divisions of 250; only 1D and 3D have riders, one place each.
        QTest::newRow("empty 1 by the 2D format") << 1 << 1 << true << QList<double>{550, 450};
        QTest::newRow("empty 2 evenly") << 2 << 1 << true << QList<double>{500, 500};
        QTest::newRow("empty 3 keeps it") << 3 << 1 << true << QList<double>{250, 250};
        QTest::newRow("no 2D format: evenly") << 1 << 1 << false << QList<double>{500, 500};
        // An unpaid rule of 5 overrides the empty rule: the empty divisions' 500 is not handed out
        // even though rule 1 would share it.
        QTest::newRow("unpaid 5 pays no more") << 1 << 5 << true << QList<double>{250, 250};
    }
    void payExtra()
    {
        QFETCH(int, empty);
        QFETCH(int, unpaid);
        QFETCH(bool, twoDFormat);
        QFETCH(QList<double>, expected);
        TPayoutInput in = round(10, 100, 100, 0, format(QStringLiteral("4D"), {25, 25, 25, 25}, {0.5, 1.0, 1.5, 2.0}),
                                {places(20, {100})}, TRuleRow{1, unpaid, empty, 3});
        // The format is looked up by the number of divisions that have riders, here two of four.
        // Only its percentages are used, so it needs no offsets.
        if (twoDFormat)
            in.Formats.push_back(format(QStringLiteral("2D"), {60, 40}, {}));
        std::vector<TEntry> v = entries({15.1, 16.2});
        v[0].RTime = v[0].VTime = 15.0; // the best time
        const TPayoutResult r = ComputePayouts(setupOf(in), v);
        QCOMPARE(placesOf(v), (QStringList{"1D/1", "3D/1"}));
        QCOMPARE(moneyOf(v), expected);
        // This holds for each row of the table: an empty division ends with no money of its own,
        // even where the rule gives its share to nobody.
        QCOMPARE(r.Divisions[1].Money, Currency());
    }

    void unpaidOverAllDivisions_data()
    {
        QTest::addColumn<int>("unpaid");
        QTest::addColumn<QList<double>>("expected");
        // 1D pays 300/200, 2D's one rider 300 and leaves 200.
        QTest::newRow("1 schedule, same division") << 1 << QList<double>{300, 200, 500};
        // The same as by schedule, because 2D has a single rider who takes the whole 200 either
        // way.
        QTest::newRow("2 evenly, same division") << 2 << QList<double>{300, 200, 500};
        // The 200 left is first split 70/30 by the 2D format, 140 to 1D and 60 to 2D. Within 1D
        // the 140 goes 60/40, adding 84 and 56; 2D's only rider gets the 60.
        QTest::newRow("3 schedule, all divisions") << 3 << QList<double>{384, 256, 360};
        // The 200 is split evenly twice: 100 to each division, then 50 to each of the two riders
        // in 1D and the full 100 to the one in 2D.
        QTest::newRow("4 evenly, all divisions") << 4 << QList<double>{350, 250, 400};
        QTest::newRow("5 nothing more") << 5 << QList<double>{300, 200, 300};
    }
    void unpaidOverAllDivisions()
    {
        QFETCH(int, unpaid);
        QFETCH(QList<double>, expected);
        TPayoutInput in = round(10, 100, 100, 0, format(QStringLiteral("3D"), {50, 50, 0}, {0.5, 2.0, None}),
                                {places(20, {60, 40})}, TRuleRow{1, unpaid, 1, 3});
        in.Formats.push_back(format(QStringLiteral("2D"), {70, 30}, {})); // for two paid divisions
        std::vector<TEntry> v = entries({15.0, 15.2, 16.0});
        ComputePayouts(setupOf(in), v);
        QCOMPARE(placesOf(v), (QStringList{"1D/1", "1D/2", "2D/1"}));
        QCOMPARE(moneyOf(v), expected);
        QCOMPARE(total(v), money(std::accumulate(expected.begin(), expected.end(), 0.0)));
    }

    void coverFee_data()
    {
        QTest::addColumn<QList<double>>("times");
        // The last paid place has to win back the entry fee. With five places it gets 8 percent of
        // 1000 = 80, less than 100; with four places it gets 120, which is enough.
        QTest::addColumn<QList<double>>("expected");
        // Two divisions of 1000, fee 100: the 5-place row's last 8 % fails, so 4 places.
        QTest::newRow("four places, two riders use the 2-place row")
            << QList<double>{15.0, 15.1, 15.2, 15.3, 15.4, 16.0, 16.1}
            << QList<double>{400, 280, 200, 120, 0, 700, 300};
        // The three riders of 1D cap it at three places. 2D has five riders, but only four places
        // cover the fee, so its last rider gets nothing.
        QTest::newRow("three riders use the 3-place row")
            << QList<double>{15.0, 15.1, 15.2, 16.0, 16.1, 16.2, 16.3, 16.4}
            << QList<double>{500, 300, 200, 400, 280, 200, 120, 0};
    }
    void coverFee()
    {
        QFETCH(QList<double>, times);
        QFETCH(QList<double>, expected);
        // The rows carry no entry limit and stand in mixed order, since this method finds them by
        // their number of places.
        const std::vector<TPlacesRow> rows{places(0, {50, 30, 20}), places(0, {40, 28, 20, 12}), places(0, {70, 30}),
                                           places(0, {36, 26, 18, 12, 8})};
        const TPayoutSetup s = setupOf(round(20, 100, 100, 0, format(QStringLiteral("2D"), {50, 50}, {0.5, 2.0}), rows,
                                             TRuleRow{2, 2, 1, 3}));
        std::vector<TEntry> v = entries(times);
        ComputePayouts(s, v);
        QCOMPARE(moneyOf(v), expected);
    }

    void judgedPaysHighestFirst()
    {
        TPayoutInput in = round(4, 100, 100, 0, format(QStringLiteral("1D"), {100}, {None}), {places(20, {60, 40})});
        in.ClassType = QStringLiteral("Judged");
        std::vector<TEntry> v = entries({70, 88, 92, 905});
        // The purse of 400 is paid 60/40 from the top score down: 92 gets 240 and 88 gets 160.
        // Ordered as times, 70 would have won.
        ComputePayouts(setupOf(in), v);
        QCOMPARE(moneyOf(v), (QList<double>{0, 160, 240, 0}));
        QCOMPARE(v[3].Div, QStringLiteral("NT")); // 905 is no score and never the best
    }

    void hiManRound()
    {
        TPayoutInput in = round(4, 100, 100, 0, format(QStringLiteral("1D"), {100}, {None}), {places(20, {60, 40})});
        // This class type is placed like a timed one, lowest first. The third rider has a place
        // but lies beyond the two that pay.
        in.ClassType = QStringLiteral("HiMan");
        std::vector<TEntry> v = entries({16, 15, 17, 950});
        ComputePayouts(setupOf(in), v);
        QCOMPARE(placesOf(v), (QStringList{"1D/2", "1D/1", "1D/3", "NT/1"}));
        QCOMPARE(moneyOf(v), (QList<double>{160, 240, 0, 0}));
    }

    void countOnlyMethod()
    {
        const TPayoutSetup s = setupOf(round(5, 100, 100, 0, format(QStringLiteral("2D"), {50, 50}, {0.5, 2}), {},
                                             TRuleRow{3, 2, 1, 3}));
        std::vector<TEntry> v = entries({15.0, 15.1, 16.0, 16.2, 950});
        const TPayoutResult r = ComputePayouts(s, v);
        // Each division has two riders and reports two places, although there is no places row to
        // take a number from.
        QCOMPARE(r.Divisions[0].Places, 2);
        QCOMPARE(r.Divisions[1].Places, 2);
        QCOMPARE(total(v), Currency());
        QCOMPARE(placesOf(v), (QStringList{"1D/1", "1D/2", "2D/1", "2D/2", "NT/1"}));
    }

    void ties_data()
    {
        QTest::addColumn<QList<double>>("times");
        QTest::addColumn<QList<double>>("won");
        QTest::addColumn<QList<int>>("cows");
        QTest::addColumn<QList<int>>("expPlaces");
        QTest::addColumn<QList<double>>("expMoney");
        QTest::newRow("places 1 and 2 share") << QList<double>{15.2, 15.2} << QList<double>{400, 300} << QList<int>{0, 0}
                                              << QList<int>{1, 1} << QList<double>{350, 350};
        // Places 3 to 5 hold 120 + 80 + 0 = 200. A tie pools the money of all the places it
        // covers, including an unpaid one, and the shares are whole cents that still add up to
        // 200.
        QTest::newRow("three over places 3 to 5, odd cent first")
            << QList<double>{14.0, 14.5, 15.3, 15.3, 15.3} << QList<double>{500, 300, 120, 80, 0}
            << QList<int>{0, 0, 0, 0, 0} << QList<int>{1, 2, 3, 3, 3} << QList<double>{500, 300, 66.67, 66.67, 66.66};
        QTest::newRow("outside the money") << QList<double>{15.9, 15.9} << QList<double>{0, 0} << QList<int>{0, 0}
                                           << QList<int>{5, 5} << QList<double>{0, 0};
        QTest::newRow("no equal time") << QList<double>{15.1, 15.2} << QList<double>{400, 300} << QList<int>{0, 0}
                                       << QList<int>{1, 2} << QList<double>{400, 300};
        // Equal times are not enough: 3 cows against 2 keeps the places and the money apart.
        QTest::newRow("other head count") << QList<double>{15.2, 15.2} << QList<double>{400, 300} << QList<int>{3, 2}
                                          << QList<int>{1, 2} << QList<double>{400, 300};
        QTest::newRow("equal at the format's decimals")
            << QList<double>{15.2001, 15.2004} << QList<double>{400, 300} << QList<int>{0, 0} << QList<int>{1, 1}
            << QList<double>{350, 350};
        // The pool is 100.0001, which is rounded to 100.00 before it is split. The spare cent goes
        // to the first rider, so the shares differ by one cent at most.
        QTest::newRow("four-decimal pool in cents")
            << QList<double>{15.0, 15.0, 15.0} << QList<double>{33.3334, 33.3333, 33.3334} << QList<int>{0, 0, 0}
            << QList<int>{1, 1, 1} << QList<double>{33.34, 33.33, 33.33};
    }
    void ties()
    {
        QFETCH(QList<double>, times);
        QFETCH(QList<double>, won);
        QFETCH(QList<int>, cows);
        QFETCH(QList<int>, expPlaces);
        QFETCH(QList<double>, expMoney);
        std::vector<TEntry> v = entries(times);
        // The entries go in with consecutive places, from 5 in the row outside the money and from
        // 1 otherwise. Levelling the tied ones is left to CheckForTies.
        const int firstPlace = expPlaces.front() == 5 ? 5 : 1;
        Currency pool;
        for (size_t i = 0; i < v.size(); ++i) {
            v[i].Div = QStringLiteral("1D");
            v[i].Place = firstPlace + int(i);
            v[i].RMoney = money(won[qsizetype(i)]);
            v[i].Cows = cows[qsizetype(i)];
            pool += v[i].RMoney;
        }
        CheckForTies(v, 3);
        QList<int> got;
        for (const TEntry &e : v)
            got << e.Place;
        QCOMPARE(got, expPlaces);
        QCOMPARE(moneyOf(v), expMoney);
        // Sharing may move money between riders but not create or lose any, apart from rounding
        // the pool to cents.
        QCOMPARE(total(v), pool.RoundTo(2));
    }

    void tieSharesFollowRunOrder()
    {
        // The odd cent goes to the first of the tie in run order, not in place order.
        std::vector<TEntry> v = entries({15.3, 15.3, 15.3});
        const int runOrder[] = {3, 1, 2};
        const double won[] = {120, 80, 0};
        for (size_t i = 0; i < v.size(); ++i) {
            v[i].Div = QStringLiteral("2D");
            v[i].Place = 3 + int(i);
            v[i].RunOrder = runOrder[i];
            v[i].RMoney = money(won[i]);
        }
        CheckForTies(v, 3);
        // 200.00 in three shares of 66.66 leaves two cents. They go to run orders 1 and 2, which
        // stand second and third in the vector, so the entry at index 0, who ran last, gets the
        // smaller share.
        QCOMPARE(moneyOf(v), (QList<double>{66.66, 66.67, 66.67}));
    }

    // Cattle: a tie needs equal cows and time, of the round or of the
    // accumulated values as asked.
    void cowTies_data()
    {
        QTest::addColumn<bool>("useTime");
        QTest::addColumn<QStringList>("places");
        QTest::addColumn<QList<double>>("won");
        // Round: riders 1 and 2 tie (3 cows, 40.1); rider 3 has 2 cows.
        QTest::newRow("round values") << true << QStringList{"1D/1", "1D/1", "1D/3"} << QList<double>{350, 350, 100};
        // Accumulated: riders 2 and 3 tie (5 cows, 80.2).
        QTest::newRow("accumulated") << false << QStringList{"1D/1", "1D/2", "1D/2"} << QList<double>{400, 200, 200};
    }
    void cowTies()
    {
        QFETCH(bool, useTime);
        QFETCH(QStringList, places);
        QFETCH(QList<double>, won);
        std::vector<TEntry> v = entries({40.1, 40.1, 40.1});
        // The round times are all 40.1, so in the round only the cows separate the riders: 3, 3
        // and 2. In the accumulated values riders 2 and 3 agree instead, and pool 300 + 100 into
        // 200 each.
        const int cows[] = {3, 3, 2}, cows1[] = {6, 5, 5};
        const double total[] = {79.0, 80.2, 80.2}, paid[] = {400, 300, 100};
        for (size_t i = 0; i < v.size(); ++i) {
            v[i].Div = QStringLiteral("1D");
            v[i].Place = int(i) + 1;
            v[i].Cows = cows[i];
            v[i].Cows1 = cows1[i];
            v[i].RTime1 = total[i];
            v[i].RunOrder = int(i) + 1;
            v[i].RMoney = money(paid[i]);
        }
        CheckCowTies(v, 3, useTime);
        QCOMPARE(placesOf(v), places);
        QCOMPARE(moneyOf(v), won);
    }

    void tiesStayInTheirDivision()
    {
        // The first two times are equal but lie in different divisions, and the two no-times are
        // in NT. Neither pair may be levelled, so the places go out just as they came in.
        std::vector<TEntry> v = entries({15.5, 15.5, 950, 950});
        const char *divs[] = {"1D", "2D", "NT", "NT"};
        for (size_t i = 0; i < v.size(); ++i) {
            v[i].Div = QString::fromLatin1(divs[i]);
            v[i].Place = int(i) + 1;
            v[i].RMoney = money(i < 2 ? 100 : 0);
        }
        CheckForTies(v, 3);
        QCOMPARE(placesOf(v), (QStringList{"1D/1", "2D/2", "NT/3", "NT/4"}));
    }

    void judgedStandings()
    {
        std::vector<TEntry> v = entries({85, 90, 900, 90, 950, None});
        // The two 90s share place 1, so 85 is third, not second. Scores of 900 and 950 get NT with
        // place 0, while the entry without a score is left with no division at all.
        JudgedStandings(v, true, 3);
        QCOMPARE(placesOf(v), (QStringList{"1D/3", "1D/1", "NT/0", "1D/1", "NT/0", "/0"}));

        // Standings on accumulated values use RTime1.
        std::vector<TEntry> w = entries({85, 90});
        w[0].RTime1 = 180;
        w[1].RTime1 = 170;
        // The totals reverse the order of the round scores: 90 is the better score, but 180 beats
        // 170. Reading the wrong field would swap the places.
        JudgedStandings(w, false, 3);
        QCOMPARE(placesOf(w), (QStringList{"1D/1", "1D/2"}));
    }

    void standingsOnAccumulatedTimes()
    {
        TPayoutSetup s = setupOf(round(3, 100, 100, 0, format(QStringLiteral("2D"), {60, 40}, {0.5, 2}), {places(20, {100})}));
        std::vector<TEntry> v = entries({15.0, 14.0, 16.0});
        v[0].RTime1 = 30.0;
        v[1].RTime1 = 31.0;
        // A missed round marks the total itself, so this rider goes to NT in spite of a valid 16.0
        // in the present round.
        v[2].RTime1 = MissedGo;
        v[0].RMoney = money(10);
        const TPayoutResult r = ComputeStandings(s, v, TStandingsKind::Timed, false);
        // The best comes from the totals, not from the 14.0 of the round. With 30.0 as the base
        // the 1D limit is 30.5, so 31.0 falls in 2D.
        QCOMPARE(r.Best.BTime, 30.0);
        QCOMPARE(placesOf(v), (QStringList{"1D/1", "2D/1", "NT/1"}));
        QCOMPARE(total(v), Currency()); // standings pay nothing
    }

    void accumulate_data()
    {
        QTest::addColumn<double>("own");
        QTest::addColumn<int>("ownCows");
        QTest::addColumn<bool>("firstRound");
        QTest::addColumn<QList<double>>("earlier"); // None: no row in that round
        QTest::addColumn<double>("rtime1");
        QTest::addColumn<int>("cows1");
        QTest::newRow("round 2 after a long go") << 14.9 << 2 << false << QList<double>{15.2} << 30.1 << 5;
        // A rider who missed an earlier round gets MissedGo as the total and loses all cows,
        // including the 2 penned in the present round.
        QTest::newRow("absent from round 1") << 14.9 << 2 << false << QList<double>{None} << MissedGo << 0;
        QTest::newRow("no time in round 1") << 14.9 << 2 << false << QList<double>{950} << MissedGo << 0;
        QTest::newRow("own no time") << 950.0 << 2 << false << QList<double>{15.2} << MissedGo << 0;
        QTest::newRow("first round") << 14.9 << 2 << true << QList<double>{} << 14.9 << 2;
        // The earlier rounds sum to 850, which still passes as a time. The own 100 is added only
        // afterwards, so the result is a plain 950 and the cows are kept: 1 + 3 + 3 = 7.
        QTest::newRow("own time added after the test") << 100.0 << 1 << false << QList<double>{400, 450} << 950.0 << 7;
    }
    void accumulate()
    {
        QFETCH(double, own);
        QFETCH(int, ownCows);
        QFETCH(bool, firstRound);
        QFETCH(QList<double>, earlier);
        QFETCH(double, rtime1);
        QFETCH(int, cows1);
        TEntry e = entries({own}).front();
        e.Cows = ownCows;
        std::vector<std::optional<TPriorRun>> prior;
        // An empty optional keeps the missed round's slot in the list; leaving it out would make
        // the rider look complete. Each earlier run carries 3 cows, which the expected counts rely
        // on.
        for (double t : earlier)
            prior.push_back(std::isnan(t) ? std::nullopt : std::optional(TPriorRun{t, t, 3}));
        const TAccumulated a = Accumulate(e, firstRound, prior);
        // Sums such as 14.9 + 15.2 are not exact in binary, so a small tolerance is allowed, and
        // the message prints the actual total.
        QVERIFY2(std::abs(a.RTime1 - rtime1) < 1e-9, qPrintable(QString::number(a.RTime1, 'f', 6)));
        QCOMPARE(a.Cows1, cows1);
    }

    void totalTime()
    {
        TEntry e = entries({14.9}).front();
        // Unlike Accumulate, the text skips a round with no run: 14.9 + 15.2 is shown and the
        // empty one adds nothing. A no-time does spoil it and shows as nines at the wanted
        // decimals.
        QCOMPARE(TotalTimeText(e, {TPriorRun{15.2, 15.2, 1}, std::nullopt}, 2), QStringLiteral("30.10"));
        QCOMPARE(TotalTimeText(e, {TPriorRun{950, 950, 0}}, 3), QStringLiteral("999.999"));
    }

    void handicaps_data()
    {
        QTest::addColumn<double>("raw");
        QTest::addColumn<double>("handicap");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("15.25 less 0.5") << 15.25 << 0.5 << "14.75" << 14.75;
        // The text has two digits before the point, so a time under ten is padded, while the value
        // itself stays 9.5.
        QTest::newRow("below ten gets a zero") << 10.0 << 0.5 << "09.50" << 9.5;
        // Both numbers are rounded before subtracting: 15.26 - 0.50 = 14.76. Subtracting first
        // would give 14.752 and so 14.75.
        QTest::newRow("rounded to the format first") << 15.256 << 0.504 << "14.76" << 14.76;
    }
    void handicaps()
    {
        QFETCH(double, raw);
        QFETCH(double, handicap);
        QFETCH(QString, text);
        QFETCH(double, value);
        TEntry e = entries({raw}).front();
        const auto h = ApplyHandicap(e, handicap, 2);
        QVERIFY(h);
        QCOMPARE(h->RTimeText, text);
        QCOMPARE(h->RTime, value);
        // RTime2 keeps the time as it was run, not rounded, so that an undo can restore it
        // exactly.
        QCOMPARE(h->RTime2, raw);
    }

    void handicapsOnlyOnce()
    {
        std::vector<TEntry> v = entries({15.25, 950, -1, None});
        QVERIFY(!IsHandicapped(v));
        QVERIFY(!ApplyHandicap(v[1], 0.5, 2)); // a no-time stays one
        QVERIFY(!ApplyHandicap(v[2], 0.5, 2));
        QVERIFY(!ApplyHandicap(v[3], 0.5, 2));
        const auto h = ApplyHandicap(v[0], 0.5, 2);
        // ApplyHandicap only returns the new values; the caller has to store them. Saving the raw
        // time in RTime2 along with the new RTime and VTime is what makes a second call refuse and
        // lets UndoHandicap go back.
        v[0].RTime2 = h->RTime2;
        v[0].RTime = v[0].VTime = h->RTime;
        QVERIFY(IsHandicapped(v));
        QVERIFY(!ApplyHandicap(v[0], 0.5, 2)); // the raw time is never replaced
        UndoHandicap(v[0]);
        QCOMPARE(v[0].RTime, std::optional(15.25));
        QCOMPARE(v[0].VTime, std::optional(15.25));
        QVERIFY(!IsHandicapped(v));
    }
};

QTEST_GUILESS_MAIN(TestPayoutCalc)
#include "test_payoutcalc.moc"
