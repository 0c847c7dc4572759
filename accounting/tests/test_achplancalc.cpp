// Which selected winner payments an ACH run sends, on inline payees: the
// verdict of each, the totals the user confirms, and the lines of those not
// paid.

#include <QTest>
#include <set>

#include "accounting/ACHPlanCalcU.h"

using namespace ACHPlanCalc;

// Runs PlanTransfers and KeyReads on values written in the test itself, so no database, window or
// application object takes part. The methods ending in _data fill a table, and Qt Test calls the
// slot of the same base name once for each row, which QFETCH reads back by column name and type.
// The payment tests compare the verdicts, the error lines and the totals of one returned plan. The
// key tests rebuild from the returned ranges and lists what would be read, and compare that with
// the numbers asked for.
class TestACHPlanCalc : public QObject {
    Q_OBJECT

private slots:
    // The bank state travels as an int and is cast back to TBank in plan(); a column's name and
    // type here must match its QFETCH there.
    void plan_data()
    {
        QTest::addColumn<int>("custId");
        QTest::addColumn<int>("bank");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<bool>("staysOpen");
        QTest::addColumn<QString>("error");
        QTest::newRow("payable") << 7 << int(TBank::Payable) << true << false << "";
        // Customer number 0 is the case without an account: an error line is expected, but the
        // payment keeps its Open state and its record is not among those to mark.
        QTest::newRow("no online account stays open")
            << 0 << int(TBank::Payable) << false << true << "Ann has no Stadivo account. It stays Open.";
        QTest::newRow("no bank account") << 7 << int(TBank::Missing) << false << false
                                         << "Ann has no bank account on Stadivo. Marked Error.";
        QTest::newRow("bank account not complete")
            << 7 << int(TBank::Incomplete) << false << false << "Ann has no bank account on Stadivo. Marked Error.";
        QTest::newRow("route of another length") << 7 << int(TBank::BadRoute) << false << false
                                                 << "Ann has a bank route that is not 9 characters long. Marked Error.";
    }
    void plan()
    {
        QFETCH(int, custId);
        QFETCH(int, bank);
        QFETCH(bool, sent);
        QFETCH(bool, staysOpen);
        QFETCH(QString, error);
        const TPlan p = PlanTransfers({{11, QStringLiteral("Ann"), Currency::FromDouble(150), custId, TBank(bank)}},
                                      Currency::FromDouble(1.5));
        QCOMPARE(p.Verdicts.size(), size_t(1));
        QCOMPARE(p.Verdicts[0].Sent(), sent);
        QCOMPARE(p.Verdicts[0].StaysOpen, staysOpen);
        QCOMPARE(p.Sent, sent ? 1 : 0);
        // One payee gives at most one line, so a second message would show up here as text after a
        // bar.
        QCOMPARE(p.Errors.join(u'|'), error);
        // Only a payment that is neither sent nor left open has its record, 11, listed for
        // marking.
        QCOMPARE(p.ErrorRecs, (!sent && !staysOpen ? std::vector<int>{11} : std::vector<int>{}));
    }

    // The totals cover only the payments sent, a fee each.
    void totalsOfTheSentOnly()
    {
        const TPlan p = PlanTransfers({{1, QStringLiteral("Ann"), Currency::FromDouble(150), 7, TBank::Payable},
                                       {2, QStringLiteral("Bea"), Currency::FromDouble(80.25), 0, TBank::Missing},
                                       {3, QStringLiteral("Cal"), Currency::FromDouble(40), 9, TBank::Payable},
                                       {4, QStringLiteral("Dot"), Currency::FromDouble(12), 5, TBank::BadRoute}},
                                      Currency::FromDouble(1.5));
        // Ann and Cal are sent: 150 + 40 = 190.00 paid, and two fees of 1.50 make 3.00.
        QCOMPARE(p.Sent, 2);
        QCOMPARE(p.Paid.Format(2), QStringLiteral("190.00"));
        QCOMPARE(p.Fees.Format(2), QStringLiteral("3.00"));
        // Bea lacks both the account and the bank account, yet only record 4 is listed: customer
        // number 0 decides before the bank state does.
        QCOMPARE(p.ErrorRecs, std::vector<int>{4});
        QCOMPARE(p.Errors.size(), 2);
        QVERIFY(p.Errors[0].startsWith(QStringLiteral("Bea ")));
        QVERIFY(p.Errors[1].startsWith(QStringLiteral("Dot ")));
    }

    // Dense stretches are read by range, the rest by lists; every number
    // asked for is read exactly once and nothing is read twice.
    void keyReads_data()
    {
        QTest::addColumn<std::vector<int>>("keys");
        QTest::addColumn<int>("ranges");
        QTest::addColumn<int>("listed");
        std::vector<int> consecutive, spaced, sparse, mixed, twoRuns;
        // The four sets run from 461 to 500, from 1000 to 1156, from 1000 to 4900, and from 10 to
        // 29 with 900020 to 900039.
        for (int i = 0; i < 40; ++i) {
            consecutive.push_back(500 - i); // unsorted, and one twice
            spaced.push_back(1000 + 4 * i);
            sparse.push_back(1000 + 100 * i);
            twoRuns.push_back(i < 20 ? 10 + i : 900000 + i);
        }
        consecutive.push_back(480);
        mixed = spaced;
        // The largest int stands among the strays so that arithmetic at the top of the range is
        // tried too.
        mixed.insert(mixed.end(), {7, 500000, 2147483647});
        QTest::newRow("none") << std::vector<int>{} << 0 << 0;
        QTest::newRow("consecutive") << consecutive << 1 << 0;
        QTest::newRow("four apart") << spaced << 1 << 0;
        QTest::newRow("far apart") << sparse << 0 << 40;
        QTest::newRow("stretch and strays") << mixed << 1 << 3;
        QTest::newRow("two stretches") << twoRuns << 2 << 0;
        // These five numbers are as dense as can be, but so short a stretch is still expected in a
        // list.
        QTest::newRow("too short") << std::vector<int>{1, 2, 3, 4, 5} << 0 << 5;
    }

    void keyReads()
    {
        QFETCH(std::vector<int>, keys);
        QFETCH(int, ranges);
        QFETCH(int, listed);
        const TKeyReads r = KeyReads(keys, 8, 16, 16);
        QCOMPARE(int(r.Ranges.size()), ranges);
        // The set drops repeats, such as the second 480, while the multiset below keeps them, so a
        // number read twice makes the last comparison fail.
        const std::set<int> unique(keys.begin(), keys.end());
        std::multiset<int> read;
        for (const auto &[first, last] : r.Ranges) {
            qint64 inside = 0;
            for (int k : unique)
                if (k >= first && k <= last) {
                    read.insert(k);
                    // The width is taken in 64 bits, since last - first + 1 could overflow an int.
                    // For the numbers four apart, 1156 - 1000 + 1 = 157 stays within 8 * 40 = 320.
                    ++inside;
                }
            // never more than Spread numbers for each one wanted
            QVERIFY(inside > 0 && qint64(last) - first + 1 <= 8 * inside);
        }
        int inLists = 0;
        for (const std::vector<int> &l : r.Lists) {
            QVERIFY(!l.empty() && l.size() <= 16);
            inLists += int(l.size());
            read.insert(l.begin(), l.end());
        }
        // This counts the numbers in the lists, not the lists: the 40 numbers far apart need at
        // least three lists of up to 16.
        QCOMPARE(inLists, listed);
        QCOMPARE(read, std::multiset<int>(unique.begin(), unique.end()));
    }
};

QTEST_APPLESS_MAIN(TestACHPlanCalc)
#include "test_achplancalc.moc"
