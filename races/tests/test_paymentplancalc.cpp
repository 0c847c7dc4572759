// The plan of a round's winner payments on inline rows: which payment each
// paid place joins or starts, which places take a line, which are not paid
// again, and the run-list marks by kind.

#include <QTest>

#include "races/PaymentPlanCalcU.h"

using namespace PaymentPlanCalc;

namespace {

// Run-list rows paid to payee A (1, 2), B (3) and two without a number (4,
// 6); row 5 is in a payment already.
QHash<int, TRider> Riders()
{
    QHash<int, TRider> r;
    const auto add = [&r](int rec, const QVariant &id, const char *name, bool paid = false) {
        r.insert(rec,
                 {id, rec, QString::fromLatin1(name), QStringLiteral("Horse"), {}, QStringLiteral("1D"), 15.5, paid});
    };
    add(1, QStringLiteral("A"), "Ann");
    add(2, QStringLiteral("A"), "Ann");
    add(3, QStringLiteral("B"), "Bea");
    add(4, QVariant(), "Cal");
    add(5, QStringLiteral("D"), "Dot", true);
    add(6, QVariant(), "Cy");
    return r;
}

// "rec kind" items: kind c check, a ACH, h cash; a leading "-" is a row not
// to pay, "?" a row with no run-list record.
std::vector<TPlace> Places(const QString &spec)
{
    std::vector<TPlace> out;
    for (const QString &item : spec.split(u' ', Qt::SkipEmptyParts)) {
        TPlace p;
        const QString body = item.startsWith(u'-') ? item.mid(1) : item;
        p.Pay = !item.startsWith(u'-');
        if (body.front() != u'?')
            p.RiderRec = body.left(1).toInt();
        p.Ach = body.endsWith(u'a');
        p.Check = body.endsWith(u'c');
        p.Cash = body.endsWith(u'h');
        p.EClass = QStringLiteral("Open");
        p.Place = int(out.size()) + 1;
        p.Amount = Currency::FromDouble(100);
        out.push_back(p);
    }
    return out;
}

// Each payment as "rec>head" with "+L" for a line and "+S" for a line that
// joins; a stored payment by its number, new ones as n1, n2 … in the order
// they start.
QString Render(const TPlan &plan)
{
    QStringList out;
    QHash<int, int> names;
    for (const TPayment &w : plan.Payments) {
        QString head = QString::number(w.Head);
        if (w.Head == 0) {
            if (!names.contains(w.NewHead))
                names.insert(w.NewHead, int(names.size()) + 1);
            head = u'n' + QString::number(names.value(w.NewHead));
        }
        out << w.Rider->Rec.toString() + u'>' + head + (w.Line ? QStringLiteral("+L") : QString())
                   + (w.Sums ? QStringLiteral("+S") : QString());
    }
    return out.join(u' ');
}

} // namespace

class TestPaymentPlanCalc : public QObject {
    Q_OBJECT

private slots:
    void plan_data()
    {
        QTest::addColumn<QString>("places");
        QTest::addColumn<bool>("openCheckOfA"); // payee A has an open check payment 77
        QTest::addColumn<bool>("lineOfRow1");   // ... which holds a line of row 1 already
        QTest::addColumn<QString>("payments");
        QTest::addColumn<int>("keys");
        QTest::addColumn<QString>("alreadyPaid");
        QTest::newRow("one payee's two places make one payment")
            << "1c 2c" << false << false << "1>n1+L 2>n1+L+S" << 3 << "";
        QTest::newRow("a check never joins an ACH payment") << "1a 2c" << false << false << "1>n1+L 2>n2+L" << 4 << "";
        QTest::newRow("a check never joins a cash payment") << "1h 2c" << false << false << "1>n1+L 2>n2+L" << 4 << "";
        QTest::newRow("joins the payee's open payment") << "1c 3c" << true << false << "1>77+L+S 3>n1+L" << 3 << "";
        QTest::newRow("a line once per place and payment") << "1c 2c" << true << true << "1>77 2>77+L+S" << 1 << "";
        QTest::newRow("an ACH place starts its own payment") << "1a" << true << false << "1>n1+L" << 2 << "";
        QTest::newRow("no number joins nothing") << "4c 6c" << false << false << "4>n1+L 6>n2+L" << 4 << "";
        QTest::newRow("paid already, listed and skipped") << "5c 1c 5c" << false << false << "1>n1+L" << 2 << "Dot,Dot";
        QTest::newRow("not to pay, or no run-list row") << "-1c ?c 9c 3c" << false << false << "3>n1+L" << 2 << "";
        QTest::newRow("a row listed twice is paid once") << "3c 3a" << false << false << "3>n1+L" << 2 << "";
    }
    void plan()
    {
        QFETCH(QString, places);
        QFETCH(bool, openCheckOfA);
        QFETCH(bool, lineOfRow1);
        QFETCH(QString, payments);
        QFETCH(int, keys);
        QFETCH(QString, alreadyPaid);
        const QHash<int, TRider> riders = Riders();
        QHash<QString, int> heads;
        if (openCheckOfA)
            heads.insert(HeadKey(QStringLiteral("A"), false, true), 77);
        QSet<QString> lines;
        if (lineOfRow1)
            lines.insert(LineKey(QStringLiteral("A"), 1, 77));
        const TPlan plan = PlanPayments(Places(places), riders, heads, lines);
        QCOMPARE(Render(plan), payments);
        QCOMPARE(plan.Keys, keys);
        QCOMPARE(plan.AlreadyPaid.join(u','), alreadyPaid);
    }

    void marksGoByKind()
    {
        const QHash<int, TRider> riders = Riders();
        const TPlan plan = PlanPayments(Places(QStringLiteral("1c 2a 3c 4h")), riders, {}, {});
        const QMap<int, QList<int>> marks = MarksByKind(plan);
        QCOMPARE(marks.keys(), (QList<int>{1, 2, 4}));
        QCOMPARE(marks.value(1), QList<int>{2});
        QCOMPARE(marks.value(2), (QList<int>{1, 3}));
        QCOMPARE(marks.value(4), QList<int>{4});
    }
};

QTEST_APPLESS_MAIN(TestPaymentPlanCalc)
#include "test_paymentplancalc.moc"
