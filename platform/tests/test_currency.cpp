/*
 * Checks that an amount held as a 64-bit count of ten-thousandths keeps its value through parsing,
 * arithmetic, formatting and a real database column. Two rounding rules are pinned side by side:
 * halves go to the even neighbour when a double, a text or a quotient becomes ten-thousandths, and
 * away from zero when an amount is cut to fewer decimals for display or storage. Expected values
 * are mostly raw scaled integers, so no floating-point comparison can hide an error of one unit.
 * Results that do not fit must raise ECurrencyError, while a text that cannot be read gives an
 * empty optional.
 */
#include "platform/CurrencyU.h"
#include "testing/FixtureU.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <limits>

// QtTest finds the tests through the private slots and runs them in the order declared. A slot
// ending in _data fills a table, and its namesake then runs once per row, so the two names must
// stay paired.
class TestCurrency : public QObject {
    Q_OBJECT

private slots:
    void fromDouble_data();
    void fromDouble();
    void fromDoubleOutOfRange();
    void parse_data();
    void parse();
    void textRoundTrip_data();
    void textRoundTrip();
    void format_data();
    void format();
    void arithmetic();
    void overflowAndDivisionByZero();
    void variants();
    void numericColumnRoundTrip_data();
    void numericColumnRoundTrip();
};

// As amounts the ends are 922337203685477.5807 and -922337203685477.5808. The negative side
// reaches one unit further, which is why several tests treat Min on its own.
static constexpr qint64 Max = std::numeric_limits<qint64>::max();
static constexpr qint64 Min = std::numeric_limits<qint64>::min();

void TestCurrency::fromDouble_data()
{
    // The column names and types here must match the QFETCH lines of the test, which looks them up
    // by name while it runs.
    QTest::addColumn<double>("value");
    QTest::addColumn<qint64>("scaled");
    // Exact binary halves at the fourth decimal go to the even neighbour.
    QTest::newRow("0.03125 half down to even") << 0.03125 << qint64(312);
    // 0.09375 times 10000 is exactly 937.5, so the tie goes up to 938, while 0.03125 gives 312.5
    // and goes down to 312. Sixteenths and their like are used because a double holds them
    // exactly; a decimal such as 0.00015 would not be a true tie.
    QTest::newRow("0.09375 half up to even") << 0.09375 << qint64(938);
    QTest::newRow("-0.03125") << -0.03125 << qint64(-312);
    QTest::newRow("-0.09375") << -0.09375 << qint64(-938);
    QTest::newRow("1.03125") << 1.03125 << qint64(10312);
    QTest::newRow("0.15625") << 0.15625 << qint64(1562);
    QTest::newRow("cents") << 12345.67 << qint64(123456700);
    QTest::newRow("a tenth") << 0.1 << qint64(1000);
    QTest::newRow("negative") << -2.5 << qint64(-25000);
    QTest::newRow("below a half") << 0.00004 << qint64(0);
    QTest::newRow("large purse") << 123456789012.34 << qint64(1234567890123400);
}

void TestCurrency::fromDouble()
{
    QFETCH(double, value);
    QFETCH(qint64, scaled);
    QCOMPARE(Currency::FromDouble(value).Scaled(), scaled);
}

void TestCurrency::fromDoubleOutOfRange()
{
    // 1e15 would need a scaled value of 1e19, past the 64-bit limit of about 9.22e18.
    QVERIFY_THROWS_EXCEPTION(ECurrencyError, Currency::FromDouble(1e15));
    QVERIFY_THROWS_EXCEPTION(ECurrencyError, Currency::FromDouble(-1e15));
    // NaN compares false with every bound, so a range check that only asks whether the value is
    // too large or too small would let it through.
    QVERIFY_THROWS_EXCEPTION(ECurrencyError, Currency::FromDouble(std::numeric_limits<double>::quiet_NaN()));
    QVERIFY_THROWS_EXCEPTION(ECurrencyError, Currency::FromDouble(std::numeric_limits<double>::infinity()));
    QCOMPARE(Currency::FromDouble(922337203685.0).Scaled(), qint64(9223372036850000));
}

void TestCurrency::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("scaled");
    QTest::newRow("cents") << "12345.67" << true << qint64(123456700);
    QTest::newRow("blanks and sign") << "  -0.5 " << true << qint64(-5000);
    QTest::newRow("plus") << "+3" << true << qint64(30000);
    QTest::newRow("no whole part") << ".5" << true << qint64(5000);
    QTest::newRow("trailing point") << "5." << true << qint64(50000);
    // The text is a tie in decimal, 0.5 of a unit, and goes to 0; 0.00015 is 1.5 units and goes to
    // 2, and 0.00025 is 2.5 units and also goes to 2. These hold only if the digits are rounded as
    // decimal text.
    QTest::newRow("fifth decimal half to even 0") << "0.00005" << true << qint64(0);
    QTest::newRow("fifth decimal half to even 2") << "0.00015" << true << qint64(2);
    QTest::newRow("fifth decimal half stays 2") << "0.00025" << true << qint64(2);
    // A digit beyond the fifth decimal breaks the tie: 2.50001 units is above the half and becomes
    // 3, so the digits after the 5 must not be dropped before rounding.
    QTest::newRow("above half") << "0.000250001" << true << qint64(3);
    QTest::newRow("negative half") << "-0.00015" << true << qint64(-2);
    QTest::newRow("driver exponent") << "1e+07" << true << qint64(100000000000);
    QTest::newRow("small exponent") << "5e-5" << true << qint64(0);
    QTest::newRow("driver noise") << "1234567.8900000001" << true << qint64(12345678900);
    QTest::newRow("driver noise at scale 4") << "12345.675000000001" << true << qint64(123456750);
    // The scaled value has eighteen digits, more than a double can hold; a parse by way of a
    // double would end at 1000000000000000000 instead.
    QTest::newRow("fourteen digits, four decimals") << "-99999999999999.9999" << true << qint64(-999999999999999999);
    QTest::newRow("fifteen digits") << "100000000000000.5" << true << qint64(1000000000000005000);
    QTest::newRow("negative zero") << "-0.0000" << true << qint64(0);
    QTest::newRow("largest") << "922337203685477.5807" << true << Max;
    QTest::newRow("smallest") << "-922337203685477.5808" << true << Min;
    QTest::newRow("too large") << "922337203685477.5808" << false << qint64(0);
    QTest::newRow("huge exponent") << "1e400" << false << qint64(0);
    QTest::newRow("empty") << "" << false << qint64(0);
    QTest::newRow("letters") << "abc" << false << qint64(0);
    QTest::newRow("two points") << "1.2.3" << false << qint64(0);
    QTest::newRow("trailing letters") << "12a" << false << qint64(0);
    QTest::newRow("bare exponent") << "1e" << false << qint64(0);
    QTest::newRow("dollar sign") << "$5" << false << qint64(0);
    QTest::newRow("thousands separator") << "1,000" << false << qint64(0);
}

void TestCurrency::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(qint64, scaled);
    // Parse reports bad text through an empty optional, so the scaled value is looked at only for
    // valid rows; the 0 in the invalid rows is a filler.
    const auto c = Currency::Parse(text);
    QCOMPARE(c.has_value(), valid);
    if (valid)
        QCOMPARE(c->Scaled(), scaled);
}

void TestCurrency::textRoundTrip_data()
{
    QTest::addColumn<qint64>("scaled");
    QTest::addColumn<QString>("text");
    // The text has at least two decimals and takes a third or fourth only when they are needed: 50
    // gives 0.005, while -30000 gives -3.00.
    QTest::newRow("cents") << qint64(123456700) << "12345.67";
    QTest::newRow("half cent") << qint64(50) << "0.005";
    QTest::newRow("whole negative") << qint64(-30000) << "-3.00";
    QTest::newRow("zero") << qint64(0) << "0.00";
    QTest::newRow("one ten-thousandth") << qint64(1) << "0.0001";
    QTest::newRow("largest") << Max << "922337203685477.5807";
    // The magnitude of this value does not fit in a qint64, so writing the sign and then negating
    // the number would overflow.
    QTest::newRow("smallest") << Min << "-922337203685477.5808";
}

void TestCurrency::textRoundTrip()
{
    QFETCH(qint64, scaled);
    QFETCH(QString, text);
    const Currency c = Currency::FromScaled(scaled);
    QCOMPARE(c.ToText(), text);
    QCOMPARE(Currency::Parse(c.ToText())->Scaled(), scaled);
}

void TestCurrency::format_data()
{
    QTest::addColumn<qint64>("scaled");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    QTest::newRow("half cent up") << qint64(50) << 2 << "0.01";
    // 50 units are half a cent and become a whole one on either side of zero; rounding to even
    // would give 0.00 here.
    QTest::newRow("negative half cent away from zero") << qint64(-50) << 2 << "-0.01";
    QTest::newRow("below half") << qint64(49) << 2 << "0.00";
    // -49 units round to nothing, and the minus sign must go with them.
    QTest::newRow("no negative zero") << qint64(-49) << 2 << "0.00";
    QTest::newRow("odd cent half") << qint64(123456750) << 2 << "12345.68";
    QTest::newRow("even cent half") << qint64(125) << 2 << "0.01";
    QTest::newRow("exact") << qint64(123456700) << 2 << "12345.67";
    QTest::newRow("large") << qint64(99999999999990000) << 2 << "9999999999999.00";
    QTest::newRow("whole") << qint64(25000) << 0 << "3";
    QTest::newRow("whole negative") << qint64(-25000) << 0 << "-3";
    QTest::newRow("four decimals") << qint64(-1) << 4 << "-0.0001";
}

void TestCurrency::format()
{
    QFETCH(qint64, scaled);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QCOMPARE(Currency::FromScaled(scaled).Format(decimals), text);
}

void TestCurrency::arithmetic()
{
    // Ten dimes make exactly one unit, unlike in floating point.
    Currency sum;
    for (int i = 0; i < 10; ++i)
        sum += Currency::FromDouble(0.1);
    QCOMPARE(sum, Currency(1));
    QCOMPARE(sum.Scaled(), qint64(10000));

    const Currency ten = Currency::FromDouble(10.0);
    QCOMPARE((ten / 3).Scaled(), qint64(33333));
    QCOMPARE((ten * 3).Scaled(), qint64(300000));
    QCOMPARE((3 * ten).Scaled(), qint64(300000));
    QCOMPARE((ten - Currency(15)).Scaled(), qint64(-50000));
    QCOMPARE((-ten).Scaled(), qint64(-100000));
    // Remainders of a division round halves to even.
    QCOMPARE((Currency::FromScaled(5) / 2).Scaled(), qint64(2));
    QCOMPARE((Currency::FromScaled(3) / 2).Scaled(), qint64(2));
    QCOMPARE((Currency::FromScaled(-5) / 2).Scaled(), qint64(-2));
    // -3.5 goes to the even -4, so ties follow the same rule when the divisor is the negative
    // side.
    QCOMPARE((Currency::FromScaled(7) / -2).Scaled(), qint64(-4));
    // A percentage of a purse.
    QCOMPARE((Currency(100) * 0.15).Scaled(), qint64(150000));
    // 50000.5 units go to the even 50000: multiplying by a double rounds ties as division does.
    QCOMPARE((Currency::FromScaled(100001) * 0.5).Scaled(), qint64(50000));
    QCOMPARE((Currency(100) / 8.0).Scaled(), qint64(125000));
    // Dividing one amount by another gives a plain ratio, not an amount.
    QCOMPARE(Currency(30) / Currency(120), 0.25);
    QCOMPARE(Currency::FromDouble(12.5).ToDouble(), 12.5);

    QVERIFY(Currency::FromScaled(-1) < Currency());
    QVERIFY(Currency(2) > Currency::FromDouble(1.9999));
    QVERIFY(Currency(5) == Currency::FromDouble(5.0));
    QVERIFY(Currency(5) != Currency::FromScaled(50001));
}

void TestCurrency::overflowAndDivisionByZero()
{
    const Currency max = Currency::FromScaled(Max);
    QVERIFY_THROWS_EXCEPTION(ECurrencyError, max + Currency::FromScaled(1));
    QVERIFY_THROWS_EXCEPTION(ECurrencyError, Currency::FromScaled(Min) - Currency::FromScaled(1));
    QVERIFY_THROWS_EXCEPTION(ECurrencyError, max * 2);
    QVERIFY_THROWS_EXCEPTION(ECurrencyError, max * 2.0);
    // Negating Min, or dividing it by -1 below, would give one more than Max. For built-in
    // integers that is undefined behaviour, so it has to be caught before the operation.
    QVERIFY_THROWS_EXCEPTION(ECurrencyError, -Currency::FromScaled(Min));
    QVERIFY_THROWS_EXCEPTION(ECurrencyError, Currency::FromScaled(Min) / -1);
    QVERIFY_THROWS_EXCEPTION(ECurrencyError, Currency(1) / 0);
    QVERIFY_THROWS_EXCEPTION(ECurrencyError, Currency(1) / 0.0);
    QVERIFY_THROWS_EXCEPTION(ECurrencyError, Currency(1) / Currency());
    QVERIFY_THROWS_EXCEPTION(ECurrencyError, Currency(qint64(1000000000000000)));
    // Rounding can overflow too: 922337203685477.5807 to whole units would be 922337203685478,
    // past the limit. To two decimals the last digits 07 round down, and the result fits.
    QVERIFY_THROWS_EXCEPTION(ECurrencyError, max.RoundTo(0));
    QCOMPARE(max.RoundTo(2).Scaled(), qint64(9223372036854775800));
}

void TestCurrency::variants()
{
    // An invalid variant and a null of string type both count as zero, but a text that is no
    // number raises an error.
    QCOMPARE(CurrencyFromVariant(QVariant()), Currency());
    QCOMPARE(CurrencyFromVariant(QVariant(QMetaType::fromType<QString>())), Currency());
    QCOMPARE(CurrencyFromVariant(QVariant(QStringLiteral("12345.67"))).Scaled(), qint64(123456700));
    QCOMPARE(CurrencyFromVariant(QVariant(QStringLiteral("1e+07"))), Currency(10000000));
    QCOMPARE(CurrencyFromVariant(QVariant(0.09375)).Scaled(), qint64(938));
    QCOMPARE(CurrencyFromVariant(QVariant(42)), Currency(42));
    QCOMPARE(CurrencyFromVariant(QVariant(qlonglong(-7))), Currency(-7));
    QVERIFY_THROWS_EXCEPTION(ECurrencyError, CurrencyFromVariant(QVariant(QStringLiteral("abc"))));

    // Half a cent becomes 0.01 by the rule of Format, not the 0.00 that rounding to even would
    // give. The result is text, two decimals unless asked otherwise.
    QCOMPARE(CurrencyToVariant(Currency::FromScaled(50)), QVariant(QStringLiteral("0.01")));
    QCOMPARE(CurrencyToVariant(Currency::FromScaled(-50)), QVariant(QStringLiteral("-0.01")));
    QCOMPARE(CurrencyToVariant(Currency::FromScaled(123456750), 4), QVariant(QStringLiteral("12345.6750")));

    // An amount past the money column is refused, never handed to the
    // driver, which wraps 21,474,836.48 into -21,474,836.48.
    QCOMPARE(CurrencyToVariant(*Currency::Parse(u"9999999.994")), QVariant(QStringLiteral("9999999.99")));
    // The limit applies to the rounded amount: 9999999.994 above rounds to 9999999.99 and passes,
    // while 9999999.995 rounds to 10000000.00 and is refused. 21474836.48 is 2147483648 cents, one
    // more than a signed 32-bit integer holds.
    for (const char *past : {"9999999.995", "21474836.48", "-10000000"}) {
        try {
            CurrencyToVariant(*Currency::Parse(QString::fromLatin1(past)));
            // Reached only when the conversion did not throw; the amount serves as the failure
            // message.
            QFAIL(past);
        } catch (const ECurrencyError &e) {
            QVERIFY2(QString::fromUtf8(e.what()).endsWith(
                         u" is outside what an amount holds here (-9,999,999.99 to 9,999,999.99)."),
                     e.what());
        }
    }
    // With four decimals the same amount is accepted, so the narrow limit belongs to the
    // two-decimal form.
    QCOMPARE(CurrencyToVariant(*Currency::Parse(u"21474836.48"), 4), QVariant(QStringLiteral("21474836.4800")));
    QCOMPARE(GroupedMoney(*Currency::Parse(u"-1234567.5")), QStringLiteral("-1,234,567.50"));
}

void TestCurrency::numericColumnRoundTrip_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("stored2"); // as the engine holds it in NUMERIC(9,2)
    QTest::addColumn<QString>("stored4"); // and in NUMERIC(18,4)
    QTest::newRow("cents") << "12345.67" << "12345.67" << "12345.6700";
    QTest::newRow("half cent") << "0.005" << "0.01" << "0.0050";
    QTest::newRow("negative half cent") << "-0.005" << "-0.01" << "-0.0050";
    QTest::newRow("odd half cent") << "0.015" << "0.02" << "0.0150";
    QTest::newRow("below half") << "0.0049" << "0.00" << "0.0049";
    QTest::newRow("fourth decimal") << "12345.675" << "12345.68" << "12345.6750";
    QTest::newRow("largest of the column") << "9999999.99" << "9999999.99" << "9999999.9900";
    QTest::newRow("seven digits") << "1234567.89" << "1234567.89" << "1234567.8900";
    QTest::newRow("large negative") << "-8765432.19" << "-8765432.19" << "-8765432.1900";
}

void TestCurrency::numericColumnRoundTrip()
{
    QFETCH(QString, value);
    QFETCH(QString, stored2);
    QFETCH(QString, stored4);

    static QTemporaryDir dir;
    static QString path;
    const QString conn = QStringLiteral("currency");
    // The function runs once per data row, so the database, its path and the id are static: the
    // first row creates the table and later rows share it.
    if (path.isEmpty()) {
        path = Testing::CreateEmptyDatabase(dir.path() + QStringLiteral("/money.fdb"));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), conn);
        db.setDatabaseName(path);
        db.setUserName(QStringLiteral("SYSDBA"));
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        QSqlQuery q(db);
        QVERIFY2(q.exec(QStringLiteral("CREATE TABLE Money (ID INTEGER, A NUMERIC(9,2), B NUMERIC(18,4))")),
                 qPrintable(q.lastError().text()));
        db.commit();
    }
    // Fetches the connection opened by the first row, by its name.
    QSqlDatabase db = QSqlDatabase::database(conn);
    static int id = 0;
    // A new id per row lets the selects below find just the record inserted in this pass.
    ++id;

    const Currency c = *Currency::Parse(value);
    QSqlQuery ins(db);
    ins.prepare(QStringLiteral("INSERT INTO Money (ID, A, B) VALUES (:ID, :A, :B)"));
    ins.bindValue(QStringLiteral(":ID"), id);
    // Rounding to the column's two decimals happens here, before the engine sees the value; column
    // B keeps all four.
    ins.bindValue(QStringLiteral(":A"), CurrencyToVariant(c));
    ins.bindValue(QStringLiteral(":B"), CurrencyToVariant(c, 4));
    QVERIFY2(ins.exec(), qPrintable(ins.lastError().text()));

    // What the engine holds, as its own text, with no driver conversion.
    QSqlQuery raw(db);
    raw.prepare(QStringLiteral("SELECT CAST(A AS VARCHAR(30)), CAST(B AS VARCHAR(30)) FROM Money WHERE ID = :ID"));
    raw.bindValue(QStringLiteral(":ID"), id);
    QVERIFY2(raw.exec() && raw.next(), qPrintable(raw.lastError().text()));
    QCOMPARE(raw.value(0).toString(), stored2);
    QCOMPARE(raw.value(1).toString(), stored4);

    // Read back through the driver both ways it gives NUMERIC values.
    for (const auto policy : {QSql::HighPrecision, QSql::LowPrecisionDouble}) {
        QSqlQuery sel(db);
        // The policy must be set before prepare, as it does not change a query already active.
        // HighPrecision asks for numbers as text, LowPrecisionDouble as doubles, and
        // CurrencyFromVariant must reach the same amount from both.
        sel.setNumericalPrecisionPolicy(policy);
        sel.prepare(QStringLiteral("SELECT A, B FROM Money WHERE ID = :ID"));
        sel.bindValue(QStringLiteral(":ID"), id);
        QVERIFY2(sel.exec() && sel.next(), qPrintable(sel.lastError().text()));
        // Column A is compared with the rounded amount, since 0.005 went in as 0.01; column B must
        // give back the original exactly.
        QCOMPARE(CurrencyFromVariant(sel.value(0)), *Currency::Parse(stored2));
        QCOMPARE(CurrencyFromVariant(sel.value(1)), c);
    }
}

// Runs the tests with a core application only, so no display is needed. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCurrency)
#include "test_currency.moc"
