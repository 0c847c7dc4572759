// The printed statement and the small receipt of a contestant: balances
// against earlier events, the rows and their blanks, each row's own
// comment, and a card shown only by its last four digits.

#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "core/PrnObjects.h"
#include "core/QryModU.h"
#include "events/EventsU.h"
#include "platform/PrinterU.h"
#include "races/tests/RaceFixtureU.h"

using namespace Testing;
using namespace RaceFixture;

namespace {

// One number ties together the name, the ledger lines, the comments and SysObj->RiderID; a row
// under another number would not be Kim's.
const int Kim = 501;

// Kim owes 10.00 from an earlier event and paid 70.00 against 70.00 of
// charges here; one of the lines was refunded, one is a bare payment.
void Example()
{
    // Needs a TConnected to be open already. PrintReceipt and PrintSmReceipt are not told whose
    // receipt to print, so the contestant and the names for the heading are set in SysObj here.
    Select(QStringLiteral("Open"), 1);
    SysObj->RiderID = Kim;
    SysObj->EName = QStringLiteral("Spring Fling");
    SysObj->PName = QStringLiteral("Dusty Trails Productions");
    Put(QStringLiteral("AllNames"), {{QStringLiteral("REC"), 1},
                                     {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                     {QStringLiteral("ASSOCIATION"), Assoc},
                                     {QStringLiteral("RIDERID"), Kim},
                                     {QStringLiteral("RNAME"), QStringLiteral("Kim Ray")},
                                     {QStringLiteral("ADDRESS"), QStringLiteral("12 Mesa Road")},
                                     {QStringLiteral("CSZ"), QStringLiteral("Tucson, AZ 85701")}});
    Put(QStringLiteral("SetupDet"), {{QStringLiteral("ASSOCIATION"), Assoc},
                                     {QStringLiteral("ADDRESS"), QStringLiteral("4 Arena Way")},
                                     {QStringLiteral("CITY"), QStringLiteral("Mesa")},
                                     {QStringLiteral("STATE"), QStringLiteral("AZ")},
                                     {QStringLiteral("ZIP"), QStringLiteral("85201")},
                                     {QStringLiteral("EMAIL"), QStringLiteral("office@dusty.test")}});
    // Adds Kim's number and name to the columns of each line. CREDIT holds a charge and DEBIT a
    // payment.
    auto line = [](const QVariantHash &cols) {
        return AddLine(With({{QStringLiteral("RIDERID"), Kim}, {QStringLiteral("RNAME"), QStringLiteral("Kim Ray")}}, cols));
    };
    // This is the only line with an event of its own; the rest go to the event opened above. It
    // shares invoice 7 with the entry below, so an invoice number alone does not tell the two
    // apart.
    line({{QStringLiteral("EVENT"), 3}, {QStringLiteral("RMEMO"), QStringLiteral("Old entry")},
          {QStringLiteral("CREDIT"), 10}, {QStringLiteral("INVOICE"), 7}});
    // Two goes at 25.00 make the charge of 50.00.
    line({{QStringLiteral("RMEMO"), QStringLiteral("Open")}, {QStringLiteral("HORSE"), QStringLiteral("Dash")},
          {QStringLiteral("ROUND_NUM"), 2}, {QStringLiteral("RDRAW"), 4}, {QStringLiteral("GOS"), 2},
          {QStringLiteral("PRICE"), 25}, {QStringLiteral("CREDIT"), 50}, {QStringLiteral("INVOICE"), 7}});
    // The zeros are written out so the statement has something to leave blank. The refunded 20.00
    // still counts: 50 + 20 = 70, which the payment below settles.
    line({{QStringLiteral("RMEMO"), QStringLiteral("Stall")}, {QStringLiteral("ROUND_NUM"), 0},
          {QStringLiteral("RDRAW"), 0}, {QStringLiteral("GOS"), 0}, {QStringLiteral("PRICE"), 0},
          {QStringLiteral("CREDIT"), 20}, {QStringLiteral("REFUNDED"), true}, {QStringLiteral("INVOICE"), 8}});
    line({{QStringLiteral("RMEMO"), QStringLiteral("Cash Payment")}, {QStringLiteral("DEBIT"), 70}});
    auto comment = [](int rec, int event, int invoice, const QString &text) {
        Put(QStringLiteral("Comments"), {{QStringLiteral("REC"), rec},
                                         {QStringLiteral("ASSOCIATION"), Assoc},
                                         {QStringLiteral("EVENT"), event},
                                         {QStringLiteral("RIDERID"), Kim},
                                         {QStringLiteral("INVOICE"), invoice},
                                         {QStringLiteral("DESCRIPTION"), text}});
    };
    comment(1, Event, 7, QStringLiteral("Entered at the gate"));
    comment(2, Event, 8, QStringLiteral("Stall refunded, barn full"));
    // Same invoice as the first comment but event 3, so matching on the invoice alone would put it
    // under the wrong row.
    comment(3, 3, 7, QStringLiteral("Paid late last time"));
}

// Points the shared printer at a PDF and sets the page orientation, so it must be called before
// the print routine. The caller keeps the directory alive until the file has been read.
QString PrintTo(const QTemporaryDir &dir, const QString &name, TPrinterOrientation o = poLandscape)
{
    const QString pdf = dir.path() + u'/' + name + QStringLiteral(".pdf");
    Printer()->SetOutputFileName(pdf);
    Printer()->SetOrientation(o);
    return pdf;
}

// The word is looked for in the raw line, and only the result has its spaces reduced. Lines keep
// their printed order, so a comparison also checks the sequence.
QStringList LinesWith(const QString &text, const QString &word)
{
    QStringList out;
    for (const QString &l : text.split(u'\n'))
        if (l.contains(word))
            out << l.simplified();
    return out;
}

} // namespace

class TestReceipts : public QObject {
    Q_OBJECT

private slots:
    // The expected amounts, such as ($10.00) for a negative balance, are in US form; without this
    // the result would depend on the machine's locale.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Without history the earlier event is the beginning balance; with it
    // every row is listed and nothing is carried in; the ending balance is
    // the same either way, and comments are each row's own event's.
    void statement_data()
    {
        QTest::addColumn<bool>("hist");
        QTest::addColumn<QString>("beginning");
        QTest::addColumn<QStringList>("comments");
        // The 10.00 owed from event 3 is carried in as a negative balance, shown in brackets.
        QTest::newRow("this event") << false << "Beginning Balance: ($10.00)"
                                    << QStringList{"Comments: Entered at the gate", "Comments: Stall refunded, barn full"};
        // The old line is listed itself, so carrying it in as well would count it twice. Its
        // comment comes first, along with its row.
        QTest::newRow("view history") << true << "Beginning Balance: $0.00"
                                      << QStringList{"Comments: Paid late last time", "Comments: Entered at the gate",
                                                     "Comments: Stall refunded, barn full"};
    }
    void statement()
    {
        QFETCH(bool, hist);
        QFETCH(QString, beginning);
        QFETCH(QStringList, comments);
        TConnected c;
        QTemporaryDir out;
        Example();
        const QString pdf = PrintTo(out, QStringLiteral("statement"));
        EventObj->PrintReceipt(hist);
        const QString text = PdfText(pdf);
        QVERIFY(text.contains(QStringLiteral("STATEMENT")));
        QVERIFY(text.contains(QStringLiteral("To: Kim Ray")));
        QVERIFY(text.contains(QStringLiteral("Tucson, AZ 85701")));
        QCOMPARE(LinesWith(text, QStringLiteral("Beginning Balance")), QStringList{beginning});
        // Without history: -10 - 70 + 70 = -10. With history: 0 - 10 - 70 + 70, the same result.
        QCOMPARE(LinesWith(text, QStringLiteral("Ending Balance")), QStringList{QStringLiteral("Ending Balance: ($10.00)")});
        QCOMPARE(LinesWith(text, QStringLiteral("Old entry")).size(), hist ? 1 : 0);
        // Round, draw, goes and price print only when they hold a value;
        // a refunded row is marked.
        const QStringList open = LinesWith(text, QStringLiteral("Dash"));
        QCOMPARE(open.size(), 1);
        // Only the end of the row is compared, since other columns come before the name. After the
        // class come round 2, draw 4, two goes, the price and the charge.
        QVERIFY2(open.first().endsWith(QStringLiteral("Kim Ray Dash Open 2 4 2 $25.00 $50.00")), qPrintable(open.first()));
        // The comment "Stall refunded, barn full" matches as well, so more than one line may be
        // found; the row is printed above its comment and is therefore the first. The leading X
        // marks the refund.
        const QStringList stall = LinesWith(text, QStringLiteral("Stall "));
        QVERIFY2(stall.size() >= 1 && stall.first().startsWith(QStringLiteral("X ")), qPrintable(stall.join(u'|')));
        // Nothing stands between "Stall" and the amount, so the zero round, draw, goes and price
        // were left blank.
        QVERIFY2(stall.first().endsWith(QStringLiteral("Kim Ray Stall $20.00")), qPrintable(stall.first()));
        QCOMPARE(LinesWith(text, QStringLiteral("Comments:")), comments);
        QVERIFY(text.contains(QStringLiteral("Thank you for attending!")));
        QVERIFY(text.contains(QStringLiteral("Mesa, AZ 85201")));
    }

    // The small receipt lists this event's charges, totals the same rows,
    // and shows a card only by its last four digits.
    void smallReceipt_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("paidBy");
        QTest::addColumn<QString>("hidden");
        QTest::addColumn<QString>("title");
        QTest::newRow("16 digits") << "4111111111111234" << "Card number: XXXXXXXXXXXX1234" << "411111111111"
                                   << "Card Receipt";
        // The mask has twelve X's for a shorter card too, so it does not give away the length. The
        // hidden text is the first eleven digits, all but the last four.
        QTest::newRow("15 digits") << "378282246310005" << "Card number: XXXXXXXXXXXX0005" << "37828224631"
                                   << "Card Receipt";
        // With no card, the text that must be missing is the card line itself.
        QTest::newRow("cash") << "" << "Cash" << "Card number" << "Cash Receipt";
    }
    void smallReceipt()
    {
        QFETCH(QString, card);
        QFETCH(QString, paidBy);
        QFETCH(QString, hidden);
        QFETCH(QString, title);
        TConnected c;
        QTemporaryDir out;
        Example();
        const QString pdf = PrintTo(out, QStringLiteral("receipt"), poPortrait);
        // The full number is cut down before the call, so the print routine receives only what
        // CardLastFour returns.
        EventObj->PrintSmReceipt(CardLastFour(card));
        const QString text = PdfText(pdf);
        QVERIFY(text.contains(QStringLiteral("Dusty Trails Productions")));
        // Picks every line with an amount, so an extra row would fail too. The refunded stall is
        // still part of the sum: 50 + 20 = 70, matching the payment.
        QCOMPARE(LinesWith(text, QStringLiteral("$")),
                 (QStringList{QStringLiteral("Open $50.00"), QStringLiteral("Stall $20.00"),
                              QStringLiteral("Sub Total: $70.00"), QStringLiteral("Paid: $70.00")}));
        // Exactly one line may match. In the cash case this also shows that the "Cash Payment"
        // ledger line is not listed among the charges.
        QCOMPARE(LinesWith(text, paidBy).size(), 1);
        QVERIFY(!text.contains(hidden));
        QVERIFY(!text.contains(QStringLiteral("Old entry")));
        // The title, of the print dialog and the file alike, follows the tender.
        QCOMPARE(SmReceiptTitle(CardLastFour(card)), title);
        QString info;
        // pdfinfo is an outside program and must be installed where the test runs. It pads the
        // value after "Title:", hence the \s+ in the pattern below.
        QCOMPARE(RunProgram(QStringLiteral("pdfinfo"), {pdf}, &info), 0);
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Title:\\s+") + title)), qPrintable(info));
    }
};

QTEST_MAIN(TestReceipts)
#include "test_receipts.moc"
