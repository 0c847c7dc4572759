// Charge lines on inline rows: the price and account of a class charge and
// how a quantity becomes lines.

#include <QTest>

#include "races/ChargeCalcU.h"

using namespace ChargeCalc;

namespace {

// Lets the data tables hold plain doubles while the comparisons are made between Currency values.
Currency money(double v) { return Currency::FromDouble(v); }

} // namespace

class TestChargeCalc : public QObject {
    Q_OBJECT

private slots:
    void testPrice_data()
    {
        QTest::addColumn<bool>("useClass");
        QTest::addColumn<int>("matching");
        QTest::addColumn<double>("price");
        QTest::addColumn<int>("account");
        QTest::addColumn<QString>("payKind");
        // The class and round differ in fee and type, so each row shows which one was used: 25 and
        // Long from the round, 40 and Charge from the class. Account 4000 is expected while
        // matching is 0, and 4100 once a matching account is given.
        QTest::newRow("by round, sales account") << false << 0 << 25.0 << 4000 << "Long";
        QTest::newRow("by round, matching account") << false << 4100 << 25.0 << 4100 << "Long";
        QTest::newRow("by class") << true << 0 << 40.0 << 4000 << "Charge";
    }
    void testPrice()
    {
        QFETCH(bool, useClass);
        QFETCH(int, matching);
        QFETCH(double, price);
        QFETCH(int, account);
        QFETCH(QString, payKind);
        TClassRow cls;
        cls.Use = useClass;
        cls.Fee = money(40);
        cls.EType = QStringLiteral("Charge");
        TRoundRow rnd;
        rnd.Fee = money(25);
        rnd.EType = QStringLiteral("Long");
        const TPricing p = Price(cls, rnd, matching, 4000);
        QCOMPARE(p.Price, money(price));
        QCOMPARE(p.Account, account);
        QCOMPARE(p.Matching, matching);
        QCOMPARE(p.PayKind, payKind);
    }

    void testLines_data()
    {
        QTest::addColumn<int>("qty");
        QTest::addColumn<bool>("quantityLines");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("gos");
        QTest::addColumn<double>("credit");
        // Three goes at 12.5 become either three lines of one go each or a single line with Gos 3
        // and a credit of 37.5.
        QTest::newRow("a line per go") << 3 << true << 3 << 1 << 12.5;
        QTest::newRow("one line of all goes") << 3 << false << 1 << 3 << 37.5;
        // A quantity of 0 yields no lines, so the go count and credit in this row are not
        // compared.
        QTest::newRow("none") << 0 << true << 0 << 1 << 12.5;
    }
    void testLines()
    {
        QFETCH(int, qty);
        QFETCH(bool, quantityLines);
        QFETCH(int, count);
        QFETCH(int, gos);
        QFETCH(double, credit);
        TLine l;
        l.EClass = QStringLiteral("Open");
        l.Price = money(12.5);
        l.Horse = QStringLiteral("Blue");
        const std::vector<TLine> out = Lines(l, qty, quantityLines);
        // Checked before the loop, which would pass without a single comparison if the result were
        // empty.
        QCOMPARE(int(out.size()), count);
        for (const TLine &x : out) {
            QCOMPARE(x.Gos, gos);
            QCOMPARE(x.Credit, money(credit));
            QCOMPARE(x.Horse, QStringLiteral("Blue"));
        }
    }

    // The description fills both EClass and RMemo, the second argument is the round and the third
    // the number of goes: 3 times 15.25 gives the credit of 45.75, while Price stays that of one.
    void testItemLine()
    {
        TItemRow item;
        item.Description = QStringLiteral("Stall");
        item.Credit = money(15.25);
        item.Account = 4200;
        item.Dunmeral = true;
        const TLine l = ItemLine(item, 2, 3);
        QCOMPARE(l.EClass, QStringLiteral("Stall"));
        QCOMPARE(l.RMemo, QStringLiteral("Stall"));
        QCOMPARE(l.Round, QVariant(2));
        QCOMPARE(l.Gos, 3);
        QCOMPARE(l.Price, money(15.25));
        QCOMPARE(l.Credit, money(45.75));
        QCOMPARE(l.Account, 4200);
        QVERIFY(l.Dunmeral);
    }
};

// These tests only calculate, so the application object without a GUI is enough and no display is
// needed.
QTEST_GUILESS_MAIN(TestChargeCalc)
#include "test_chargecalc.moc"
