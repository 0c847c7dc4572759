// Which winner checks a print run prints and marks printed, on inline rows:
// the run from the list and the stored checks, its numbering, and the marks
// after the print.

#include <QTest>

#include "accounting/CheckRunCalcU.h"

using namespace CheckRunCalc;

namespace {

Currency M(double v) { return Currency::FromDouble(v); }
QString Money(Currency c) { return c.Format(2); }

QString Recs(const std::vector<TCheck> &run)
{
    QStringList out;
    for (const TCheck &c : run)
        out << QString::number(c.Rec) + (c.CheckNo > 0 ? u'#' + QString::number(c.CheckNo) : QString());
    return out.join(u' ');
}

} // namespace

class TestCheckRunCalc : public QObject {
    Q_OBJECT

private slots:
    // Listed 1-4; stored (in print order) 3, 1, 2 and 5; 4 was printed
    // elsewhere, 5 is not in this window's list, 2 is of 0.00.
    void theRunIsTheListedStillToPrint()
    {
        const TRunPlan p = PlanRun({{1, QStringLiteral("Ann")},
                                    {2, QStringLiteral("Bea")},
                                    {3, QStringLiteral("Cal")},
                                    {4, QStringLiteral("Dot")}},
                                   {{3, 0, M(40), QStringLiteral("Cal")},
                                    {1, 1007, M(150), QStringLiteral("Ann")},
                                    {2, 0, M(0), QStringLiteral("Bea")},
                                    {5, 0, M(20), QStringLiteral("Eve")}},
                                   Money);
        QCOMPARE(Recs(p.Run), QStringLiteral("3 1#1007"));
        QCOMPARE(p.Run[0].Payee, QStringLiteral("Cal 40.00"));
        QCOMPARE(p.Refused, QStringList{QStringLiteral("Bea")});
        QCOMPARE(p.Gone, QStringList{QStringLiteral("Dot")});
        QVERIFY(!p.AsRead());
        QCOMPARE(p.Unnumbered(), 1);
    }

    void allAsRead()
    {
        const TRunPlan p = PlanRun({{1, QStringLiteral("Ann")}, {2, QStringLiteral("Bea")}},
                                   {{2, 0, M(10), QStringLiteral("Bea")}, {1, 0, M(20), QStringLiteral("Ann")}}, Money);
        QCOMPARE(Recs(p.Run), QStringLiteral("2 1"));
        QVERIFY(p.AsRead());
    }

    void numbersGoToTheUnnumberedInRunOrder()
    {
        std::vector<TCheck> run{{3, 0, M(1), {}}, {1, 1007, M(1), {}}, {2, 0, M(1), {}}};
        Number(run, 1012);
        QCOMPARE(Recs(run), QStringLiteral("3#1012 1#1007 2#1013"));
    }

    // After the print: 3 as printed; 1 changed to 99.00 elsewhere; 2 no
    // longer to be printed.
    void marksOnlyWhatIsStillAsItPrinted()
    {
        const std::vector<TCheck> run{{3, 1012, M(40), QStringLiteral("Cal 40.00")},
                                      {1, 1007, M(150), QStringLiteral("Ann 150.00")},
                                      {2, 0, M(10), QStringLiteral("Bea 10.00")}};
        const TMarks m = Marks(run, {{3, M(40)}, {1, M(99)}, {8, M(5)}});
        QCOMPARE(m.Still, QList<int>{3});
        QCOMPARE(m.Lost, (QStringList{QStringLiteral("Ann 150.00 (check 1007)"), QStringLiteral("Bea 10.00")}));
    }
};

QTEST_APPLESS_MAIN(TestCheckRunCalc)
#include "test_checkruncalc.moc"
