// Which selected winner payments an ACH run sends, on inline payees: the
// verdict of each, the totals the user confirms, and the lines of those not
// paid.

#include <QTest>

#include "accounting/ACHPlanCalcU.h"

using namespace ACHPlanCalc;

class TestACHPlanCalc : public QObject {
    Q_OBJECT

private slots:
    void plan_data()
    {
        QTest::addColumn<int>("custId");
        QTest::addColumn<int>("bank");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<bool>("staysOpen");
        QTest::addColumn<QString>("error");
        QTest::newRow("payable") << 7 << int(TBank::Payable) << true << false << "";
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
        QCOMPARE(p.Errors.join(u'|'), error);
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
        QCOMPARE(p.Sent, 2);
        QCOMPARE(p.Paid.Format(2), QStringLiteral("190.00"));
        QCOMPARE(p.Fees.Format(2), QStringLiteral("3.00"));
        QCOMPARE(p.ErrorRecs, std::vector<int>{4});
        QCOMPARE(p.Errors.size(), 2);
        QVERIFY(p.Errors[0].startsWith(QStringLiteral("Bea ")));
        QVERIFY(p.Errors[1].startsWith(QStringLiteral("Dot ")));
    }
};

QTEST_APPLESS_MAIN(TestACHPlanCalc)
#include "test_achplancalc.moc"
