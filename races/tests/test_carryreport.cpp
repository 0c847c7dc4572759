// The carry-over report printed to PDF: its heading, its rows and page
// breaks, the empty job of a round without carried entries; and the draw
// heading's time columns.

#include <QTemporaryDir>
#include <QTest>

#include "core/PrnObjects.h"
#include "events/EventsU.h"
#include "platform/PrinterU.h"
#include "races/RacesU.h"
#include "races/tests/RaceFixtureU.h"

using namespace Testing;
using namespace RaceFixture;

namespace {

const QString Open = QStringLiteral("Open");

// Puts in n carried entries followed by notCarried others, then sets the shared objects the report
// reads. The test must hold a TConnected first, since rows are written straight away.
void Carried(int n, int notCarried = 0)
{
    MakeEvent();
    MakeClass(Open, 1);
    MakeRound(Open, 1);
    for (int i = 1; i <= n + notCarried; ++i) {
        // Padded to two digits, so the names sort as text in number order and a search for "Rider
        // 01" cannot hit another rider.
        const QString name = QStringLiteral("Rider %1").arg(i, 2, 10, QChar(u'0'));
        Put(QStringLiteral("AllNames"), With(Scope(), {{QStringLiteral("REC"), NextMod->NextNameRec()},
                                                       {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                                       {QStringLiteral("RIDERID"), 500 + i},
                                                       {QStringLiteral("RNAME"), name},
                                                       {QStringLiteral("LAST_NAME"), QStringLiteral("Last%1").arg(i)},
                                                       {QStringLiteral("FIRST_NAME"), QStringLiteral("First%1").arg(i)}}));
        // Entries after the first n are named "Stay", which lets a test search for them:
        // Carried(45, 3) makes Rider 01 to Rider 45 and Stay 46 to Stay 48. Draws start at 101.
        AddEntry(Open, 1, i <= n ? name : QStringLiteral("Stay %1").arg(i),
                 {{QStringLiteral("RIDERID"), 500 + i}, {QStringLiteral("CARRYOVER"), i <= n}, {QStringLiteral("RDRAW"), 100 + i}});
    }
    Select(Open, 1);
    EventObj->Names = true;
    SysObj->Carryover = true;
    // The page breaks expected by the tests rest on this figure.
    SysObj->LinesPerPage = 20;
}

} // namespace

class TestCarryReport : public QObject {
    Q_OBJECT

    QTemporaryDir Dir;

    // Has to be called before printing, because it changes the output file of the shared printer.
    QString ToPdf(const QString &name)
    {
        const QString pdf = Dir.filePath(name + QStringLiteral(".pdf"));
        Printer()->SetOutputFileName(pdf);
        return pdf;
    }

private slots:
    void pagesOfTwentyEntries()
    {
        TConnected c;
        Carried(45, 3);
        const QString pdf = ToPdf(QStringLiteral("carry"));
        RaceObj->PrintCarryOvers();
        // 45 entries at 20 a page fill two pages and leave 5 for the third.
        QCOMPARE(PdfPageCount(pdf), 3);
        const QString one = PdfText(pdf, 1);
        QVERIFY(one.contains(QStringLiteral("Open Round 1 CarryOvers")));
        QVERIFY(one.contains(QStringLiteral("Name")));
        QVERIFY(one.contains(QStringLiteral("Carry")));
        QVERIFY(one.contains(QStringLiteral("Rider 01")));
        QVERIFY(one.contains(QStringLiteral("Rider 20")));
        // Riders 20 and 21 lie on either side of the first page break, as 40 and 41 do on the
        // second.
        QVERIFY(!one.contains(QStringLiteral("Rider 21")));
        // The draw of Rider 01, 100 + 1.
        QVERIFY(one.contains(QStringLiteral("101")));
        const QString two = PdfText(pdf, 2);
        QVERIFY(two.contains(QStringLiteral("Open Round 1 CarryOvers")));
        QVERIFY(two.contains(QStringLiteral("Draw")));
        QVERIFY(two.contains(QStringLiteral("Rider 21")));
        QVERIFY(two.contains(QStringLiteral("Rider 40")));
        QVERIFY(!two.contains(QStringLiteral("Rider 41")));
        const QString all = PdfText(pdf);
        QVERIFY(!all.contains(QStringLiteral("Stay")));
        // Each carried row shows a C that is followed by either a space or the end of its line.
        // Both forms are counted, and they cannot match the same letter twice.
        QCOMPARE(all.count(QStringLiteral(" C ")) + all.count(QStringLiteral(" C\n")), 45);
    }

    void lastAndFirstNamesSortedByLast()
    {
        TConnected c;
        Carried(3);
        SysObj->LastFirst = true;
        SysObj->ByLast = true;
        // Rider 3 has id 503. As Last1 to Last3 the names would already be in order of entry; the
        // new name should bring the last row to the top, which shows that sorting took place.
        Exec(QStringLiteral("UPDATE AllNames SET LAST_NAME = 'Aaron' WHERE RIDERID = 503"));
        const QString pdf = ToPdf(QStringLiteral("lastfirst"));
        RaceObj->PrintCarryOvers();
        const QString text = PdfText(pdf);
        QVERIFY(text.contains(QStringLiteral("Last")));
        QVERIFY(text.contains(QStringLiteral("First")));
        QVERIFY(text.indexOf(QStringLiteral("Aaron")) < text.indexOf(QStringLiteral("Last1")));
        QVERIFY(text.contains(QStringLiteral("First3")));
    }

    // Four entries exist but none is carried, so the file must be made and yet contain no text.
    void roundWithoutCarriedEntriesPrintsAnEmptyJob()
    {
        TConnected c;
        Carried(0, 4);
        const QString pdf = ToPdf(QStringLiteral("empty"));
        RaceObj->PrintCarryOvers();
        QVERIFY(QFile::exists(pdf));
        QCOMPARE(PdfText(pdf).trimmed(), QString());
    }

    void drawHeadingTimes_data()
    {
        QTest::addColumn<bool>("judged");
        QTest::addColumn<int>("round");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("judged, round 3") << true << 3 << "Long" << QStringList{"Score", "AvgScore"} << QStringList{"Time"};
        // The blank in " Time" matters: "AvgTime" contains "Time", so without it the absent check
        // would fail on the very heading that is expected.
        QTest::newRow("timed average round") << false << 3 << "Avg" << QStringList{"AvgTime"} << QStringList{" Time", "Score"};
        QTest::newRow("timed round 1") << false << 1 << "Long" << QStringList{"Time"} << QStringList{"AvgTime", "Score"};
    }
    void drawHeadingTimes()
    {
        QFETCH(bool, judged);
        QFETCH(int, round);
        QFETCH(QString, type);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, absent);
        TConnected c;
        EventObj->Judged = judged;
        EventObj->Names = true;
        SysObj->Times = true;
        SysObj->RRound = round;
        // Set directly, since this test stores no round from which the type could be read.
        RaceObj->RType = type;
        const QString pdf = ToPdf(QStringLiteral("drawheads"));
        PrnObj->BeginReport(QStringLiteral("Draw"), poPortrait);
        // Draws into the open report, so it belongs between BeginReport and EndReport, and the PDF
        // is read only afterwards.
        RaceObj->DrawColumnNames();
        PrnObj->EndReport();
        const QString text = PdfText(pdf);
        QVERIFY(text.contains(QStringLiteral("Draw")));
        for (const QString &s : shown)
            QVERIFY2(text.contains(s), qPrintable(text));
        for (const QString &s : absent)
            QVERIFY2(!text.contains(s), qPrintable(text));
    }
};

// Drawing text needs Qt's GUI application object for its fonts, which this macro creates.
QTEST_MAIN(TestCarryReport)
#include "test_carryreport.moc"
