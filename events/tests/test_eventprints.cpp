// The event reports printed to PDF and read back: the member points of a
// record, the event information, the schedule and the coming events.

#include <QTemporaryDir>
#include <QTest>

#include "core/SetupU.h"
#include "events/EventsU.h"
#include "platform/PrinterU.h"
#include "races/tests/RaceFixtureU.h"

using namespace Testing;
using namespace RaceFixture;

namespace {

QString S(const char *t) { return QString::fromLatin1(t); }

// One counter serves every table and test in the run, starting at 501, so no two rows made with it
// share a REC. Record also uses a key as the PKEY that ties division and placing rows to their
// header.
int Key()
{
    static int rec = 500;
    return ++rec;
}

// Points the shared printer at a file in a temporary directory, so it must be created before the
// report is printed and stay alive while the PDF is read. Dir is declared ahead of Path because
// members are initialised in that order and Path is built from Dir.
struct TPdf {
    QTemporaryDir Dir;
    QString Path;
    TPdf() : Path(Dir.filePath(S("report.pdf"))) { Printer()->SetOutputFileName(Path); }
};

// Blank lines are dropped and runs of blanks become one, so expected texts do not depend on column
// spacing. Page numbers start at 1; the default 0 reads the whole document.
QStringList Lines(const QString &pdf, int page = 0)
{
    QStringList out;
    for (const QString &l : PdfText(pdf, page).split(u'\n'))
        if (!l.simplified().isEmpty())
            out << l.simplified();
    return out;
}

// Matches part of a line, so a short text is also found inside a longer one: "Rider 9" would match
// "Rider 90".
bool Has(const QStringList &lines, const QString &text)
{
    return std::any_of(lines.begin(), lines.end(), [&](const QString &l) { return l.contains(text); });
}

// A record of the member association with one division of n placings,
// the first of which lost money.
int Record(int placings)
{
    const int header = Key();
    Put(S("MbrResults"), {{S("REC"), header}, {S("USERNAME"), S("ADMIN")}, {S("ASSOCIATION"), Assoc},
                          {S("ASSOC"), S("NBHA")}, {S("STATE"), S("TX")}, {S("DISTRICT"), S("4")}, {S("EVENT"), Event},
                          {S("ENAME"), S("Spring Fling")}, {S("EDATE"), QDate(2026, 5, 2)}, {S("MBRENTRIES"), 12},
                          {S("ENTRIES"), 40}, {S("EMONEY"), 1234.5}, {S("ADDED"), 500}, {S("EFORMAT"), S("4D")}});
    // The division row is written even for zero placings. A test that wants a record without
    // divisions has to delete it afterwards.
    Put(S("MbrResultsTime"), {{S("REC"), Key()}, {S("USERNAME"), S("ADMIN")}, {S("PKEY"), header}, {S("EORDER"), 1},
                              {S("ECLASS"), S("Open")}, {S("DIV"), S("1D")}, {S("FASTEST"), S("15.234")}});
    // Placing 1 gets time 15.1 and money -12.5; placing 2 gets 15.2 and 200, and so on up by a
    // tenth and a hundred. EORDER, ECLASS and DIV repeat the division row's values.
    for (int p = 1; p <= placings; ++p)
        Put(S("MbrResultsDet"), {{S("REC"), Key()}, {S("USERNAME"), S("ADMIN")}, {S("PKEY"), header},
                                 {S("EORDER"), 1}, {S("ECLASS"), S("Open")}, {S("ROUND_NUM"), 1}, {S("DIV"), S("1D")},
                                 {S("PLACE"), p}, {S("RNAME"), S("Rider %1").arg(p)}, {S("MEMBER"), S("M%1").arg(p)},
                                 {S("RTIME"), 15.0 + p / 10.0}, {S("RMONEY"), p == 1 ? -12.5 : 100.0 * p},
                                 {S("POINTS"), p}});
    return header;
}

} // namespace

// Each test stores its rows, creates a TPdf, calls one print method of EventObj and searches the
// text of the resulting file. Comparing text rather than layout keeps the tests independent of
// fonts and positions.
class TestEventPrints : public QObject {
    Q_OBJECT

private slots:
    void memberPointsReport()
    {
        TConnected c;
        Select(QString(), 0);
        const int header = Record(90);
        TPdf pdf;
        EventObj->PrintMbrResults(header);
        const int pages = PdfPageCount(pdf.Path);
        QVERIFY2(pages >= 2, "ninety placings take more than a page");
        const QStringList first = Lines(pdf.Path, 1);
        QVERIFY(Has(first, S("NBHA MEMBER POINTS EARNED")));
        // Non Members is derived, not stored: 40 entries less 12 member entries gives 28. The
        // money columns gain a thousands separator and two decimals, so 1234.5 prints as
        // $1,234.50.
        for (const char *line : {"STATE TX", "District 4", "Event Name 7 - Spring Fling", "Event Date 05/02/26",
                                 "Members 12", "Non Members 28", "Total Money Paid Out $1,234.50",
                                 "Added Money $500.00", "Format Used 4D", "Open 1D Fastest Time: 15.234"})
            QVERIFY2(Has(first, S(line)), line);
        // The loss of the first placing, -12.5, prints in parentheses instead of with a minus
        // sign; the second placing's 200 prints plainly.
        QVERIFY(Has(first, S("$ (12.50)")));
        QVERIFY(Has(first, S("$ 200.00")));
        // The signature line belongs on every page, not just the last one.
        for (int p = 1; p <= pages; ++p)
            QVERIFY2(Has(Lines(pdf.Path, p), S("Director Signature:")), qPrintable(QString::number(p)));
        // The last placing has to appear on the last page, which shows that the page breaks did
        // not cut off the end of the list.
        QVERIFY(Has(Lines(pdf.Path, pages), S("Rider 90")));
    }

    // A record without divisions: the title, the summary and the signature
    // on one page.
    void memberPointsWithoutDivisions()
    {
        TConnected c;
        Select(QString(), 0);
        const int header = Record(0);
        // Record(0) leaves out the placings but still writes a division, which is removed here.
        Exec(S("DELETE FROM MbrResultsTime"));
        TPdf pdf;
        EventObj->PrintMbrResults(header);
        QCOMPARE(PdfPageCount(pdf.Path), 1);
        const QStringList lines = Lines(pdf.Path);
        QVERIFY(Has(lines, S("Format Used 4D")));
        QVERIFY(Has(lines, S("Director Signature:")));
        QVERIFY(!Has(lines, S("Fastest Time")));
    }

    // Two records printed together: one document holds both.
    void memberPointsOfSeveralRecords()
    {
        TConnected c;
        Select(QString(), 0);
        const int first = Record(0);
        const int second = Record(0);
        // Both records are created with the same event name; renaming the second lets the page
        // checks tell them apart.
        Exec(S("UPDATE MbrResults SET ENAME = 'Fall Classic' WHERE REC = :R"), {{S("R"), second}});
        TPdf pdf;
        EventObj->PrintMbrResults(QList<int>{first, second});
        // Each record is short enough for one page, so two pages mean that the second record
        // starts a new page and does not replace the first.
        QCOMPARE(PdfPageCount(pdf.Path), 2);
        QVERIFY(Has(Lines(pdf.Path, 1), S("Spring Fling")));
        QVERIFY(Has(Lines(pdf.Path, 2), S("Fall Classic")));
    }

    void eventInformation()
    {
        TConnected c;
        Select(QString(), 0);
        MakeEvent();
        // Name, dates and times are set on the shared objects and not in the event's row, and the
        // expected heading is made from these values.
        SysObj->EName = S("Spring Fling");
        EventObj->BDate = QDate(2026, 5, 2);
        EventObj->BTime = QTime(9, 30);
        EventObj->EDate = QDate(2026, 5, 3);
        EventObj->ETime = QTime(17, 0);
        MakeClass(S("Open"), 1, {{S("FEE"), 25}});
        // With the 20 entries added below, the fees come to 20 x 20 = 400. At 80 percent, 320 is
        // paid out and 80 is the producer's cut; the 100 added brings the payout to 420, the same
        // as RMONEY. The class fee of 25 has no part in these sums.
        MakeRound(S("Open"), 1, {{S("FEE"), 20}, {S("PAYPERCENT"), 80.0}, {S("ADDED"), 100}, {S("RMONEY"), 420}});
        MakeClass(S("Youth"), 2);
        for (int i = 0; i < 20; ++i)
            AddEntry(S("Open"), 1, S("Rider %1").arg(i));
        Put(S("EItems"), {{S("REC"), Key()}, {S("USERNAME"), S("ADMIN")}, {S("ASSOCIATION"), Assoc}, {S("EVENT"), Event},
                          {S("ACCOUNT"), 4100}, {S("DESCRIPTION"), S("Stall")}, {S("CREDIT"), 35}});
        TPdf pdf;
        EventObj->PrintEventInfo();
        const QStringList lines = Lines(pdf.Path);
        for (const char *line : {"Event Information", "Begin 9:30 AM - Saturday, May 2, 2026", "Event Name Spring Fling",
                                 "Entries 20", "Producer's Cut $80.00", "Fees to Pay $320.00", "Added Money $100.00",
                                 "Total Payout $420.00", "Youth", "Stall $35.00"})
            QVERIFY2(Has(lines, S(line)), line);
        // One round heading, under Open; Youth has no rounds.
        QCOMPARE(std::count_if(lines.begin(), lines.end(), [](const QString &l) { return l.contains(S("Round Name")); }),
                 1);
    }

    // A long schedule goes on over pages, every row printed once.
    void scheduleBreaksPages()
    {
        TConnected c;
        Select(QString(), 0);
        // Enough rows to need a second page. The number appears in both EORDER and the comment, so
        // each printed line is unique.
        for (int i = 1; i <= 150; ++i)
            Put(S("Schedule"), {{S("REC"), Key()}, {S("USERNAME"), S("ADMIN")}, {S("ASSOCIATION"), Assoc},
                                {S("EVENT"), Event}, {S("EORDER"), i}, {S("COMMENTS"), S("Slot %1 warm up").arg(i)}});
        TPdf pdf;
        EventObj->PrnEventSchedule();
        const int pages = PdfPageCount(pdf.Path);
        QVERIFY(pages >= 2);
        const QStringList all = Lines(pdf.Path);
        // The count compares whole lines, so "1 Slot 1 warm up" is not found inside "11 Slot 11
        // warm up". A result of 1 rules out rows lost at a page break as well as rows printed
        // twice.
        for (int i = 1; i <= 150; ++i)
            QCOMPARE(all.count(S("%1 Slot %1 warm up").arg(i)), 1);
        // Starts at page 2, since the continuation title is expected on the following pages.
        for (int p = 2; p <= pages; ++p)
            QVERIFY(Has(Lines(pdf.Path, p), S("Events Schedule cont.")));
    }

    // The coming events of every association, each dated by its last day.
    void comingEvents()
    {
        TConnected c;
        Select(QString(), 0);
        // Counted from today so that the events remain in the future whenever the test runs.
        const QDate soon = QDate::currentDate().addDays(3);
        // Three cases: a coming event, one of the same association two years past, and a coming
        // one of another association. The last day is one day after BDATE, so the two dates cannot
        // be confused in the report.
        for (const auto &[assoc, event, name, date] :
             {std::tuple{Assoc, 7, S("Spring Fling"), soon}, std::tuple{Assoc, 8, S("Last Year"), soon.addYears(-2)},
              std::tuple{S("OTHER"), 9, S("Other Show"), soon}})
            Put(S("Events"), {{S("REC"), Key()}, {S("USERNAME"), S("ADMIN")}, {S("ASSOCIATION"), assoc},
                              {S("EVENT"), event}, {S("ENAME"), name}, {S("BDATE"), date},
                              {S("EDATE"), date.addDays(1)}, {S("ETIME"), QTime(17, 30)}});
        MakeClass(S("Open"), 1);
        // Ten entries at 20 make 200; half of that plus the 100 added is 200 as well, the amount
        // looked for below. Here the entries are a column of the round, not separate rows.
        MakeRound(S("Open"), 1, {{S("ENTRIES"), 10}, {S("FEE"), 20}, {S("PAYPERCENT"), 50.0}, {S("ADDED"), 100}});
        TPdf pdf;
        EventObj->PrnEventClasses();
        const QStringList lines = Lines(pdf.Path);
        // The line opens with EDATE and ETIME, so the date is soon plus one day and 17:30 prints
        // as 05:30 PM.
        QVERIFY(Has(lines, soon.addDays(1).toString(S("MM/dd/yy")) + S(" 05:30 PM Spring Fling")));
        QVERIFY(Has(lines, S("$200.00")));
        // An event whose last day has passed is left out, although its association is the selected
        // one.
        QVERIFY(!Has(lines, S("Last Year")));
        QVERIFY(Has(lines, S("Other Show")));
    }
};

QTEST_MAIN(TestEventPrints)
#include "test_eventprints.moc"
