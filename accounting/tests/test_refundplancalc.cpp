// How a ledger payment is refunded, by its line and the link's state.

#include <QTest>

#include "accounting/RefundPlanCalcU.h"

using namespace RefundPlanCalc;

class TestRefundPlanCalc : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs way() once for each row here, pairing the two by the _data suffix; column names
    // and types must match the QFETCH calls there.
    void way_data()
    {
        QTest::addColumn<bool>("refunded");
        QTest::addColumn<double>("payment");
        QTest::addColumn<bool>("ach");
        QTest::addColumn<bool>("online");
        QTest::addColumn<int>("way");
        QTest::newRow("a cash payment") << false << 50.0 << false << true << int(TWay::Here);
        QTest::newRow("an ACH payment online") << false << 50.0 << true << true << int(TWay::ByACH);
        QTest::newRow("an ACH payment offline is refunded here") << false << 50.0 << true << false << int(TWay::Here);
        QTest::newRow("refunded already") << true << 50.0 << true << true << int(TWay::AlreadyRefunded);
        QTest::newRow("a charge is no payment") << false << 0.0 << false << true << int(TWay::NotAPayment);
        // Both conditions hold in this row, a refund and a 0.00 payment, so it pins the order of
        // the checks: testing the amount first would give NotAPayment.
        QTest::newRow("refunded before it is asked whether a payment")
            << true << 0.0 << false << true << int(TWay::AlreadyRefunded);
    }
    void way()
    {
        QFETCH(bool, refunded);
        QFETCH(double, payment);
        QFETCH(bool, ach);
        QFETCH(bool, online);
        QFETCH(int, way);
        // The enum is compared as int, matching the column type, so TWay needs no metatype
        // declaration.
        QCOMPARE(int(WayOf(refunded, Currency::FromDouble(payment), ach, online)), way);
    }
};

// Runs without an application object, so tests added here can't rely on an event loop or widgets.
QTEST_APPLESS_MAIN(TestRefundPlanCalc)
#include "test_refundplancalc.moc"
