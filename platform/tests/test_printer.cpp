/*
 * Drives the printer class through whole jobs whose output goes to PDF files, so the results can
 * be read back as page counts and text. A job runs from BeginDoc through drawing and NewPage to
 * EndDoc or Abort, and the tests hold the class to that order: calls made outside their place must
 * throw EPrinter. Metrics, the print dialog and the shared global printer are checked apart from
 * any finished page.
 */
#include "platform/PrinterU.h"
#include "testing/FixtureU.h"

#include <QImage>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

class TestPrinter : public QObject {
    Q_OBJECT

private slots:
    void twoPagesToPdf();
    void abortStartsNoFurtherPage();
    void pageMetrics();
    void errors();
    void printDialogGoesThroughTheSeam();
    void globalPrinter();

private:
    // One folder per test object, shared by all the tests, so each job that writes a file uses a
    // name of its own.
    QTemporaryDir Dir;
};

void TestPrinter::twoPagesToPdf()
{
    const QString pdf = Dir.filePath(QStringLiteral("runlist.pdf"));
    TPrinter p;
    p.SetOutputFileName(pdf);
    QCOMPARE(p.OutputFileName(), pdf);
    // With an output file set, no printer of the list is selected, which shows as index -1.
    QCOMPARE(p.PrinterIndex(), -1);
    p.Title = QStringLiteral("Run List");
    p.BeginDoc();
    QVERIFY(p.Printing());
    QCOMPARE(p.PageNumber(), 1);
    // The reference is taken once and still used after NewPage, so the canvas must stay the same
    // object from page to page.
    TCanvas &c = p.Canvas();
    c.Font.Size = 10;
    c.Font.Bold = true;
    c.TextOut(100, 100, QStringLiteral("Barrel Race Open"));
    c.Font.Bold = false;
    c.Font.Italic = true;
    c.TextOut(100, 100 + c.TextHeight(QStringLiteral("X")), QStringLiteral("first go"));
    c.Font.Italic = false;
    c.Pen.Width = 10;
    c.Rectangle(0, 400, p.PageWidth(), p.PageHeight());
    c.MoveTo(5, 600);
    c.LineTo(p.PageWidth() - 6, 600);
    c.Brush.Color = QColor(0xC0, 0xC0, 0xC0);
    c.FillRect({5, 700, p.PageWidth() - 5, 800});
    // Drawn over the grey area just filled, with the brush still grey; the text must survive in
    // the PDF. The brush goes back to white afterwards because its colour stays set for later
    // drawing.
    c.TextRect({20, 700, 900, 800}, 20, 700, QStringLiteral("Shaded cell"));
    c.Brush.Color = Qt::white;
    QImage logo(50, 50, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    c.StretchDraw({100, 900, 1100, 1900}, logo);
    p.NewPage();
    QCOMPARE(p.PageNumber(), 2);
    c.TextOut(100, 100, QStringLiteral("Barrel Race Open cont.   page 2"));
    p.EndDoc();
    QVERIFY(!p.Printing());
    QVERIFY(!p.Aborted());

    QCOMPARE(Testing::PdfPageCount(pdf), 2);
    const QString one = Testing::PdfText(pdf, 1);
    const QString two = Testing::PdfText(pdf, 2);
    QVERIFY2(one.contains(QStringLiteral("Barrel Race Open")), qPrintable(one));
    QVERIFY2(one.contains(QStringLiteral("first go")), qPrintable(one));
    QVERIFY2(one.contains(QStringLiteral("Shaded cell")), qPrintable(one));
    QVERIFY(!one.contains(QStringLiteral("page 2")));
    QVERIFY2(two.contains(QRegularExpression(QStringLiteral("Barrel Race Open cont\\.\\s+page 2"))), qPrintable(two));
    QVERIFY(!two.contains(QStringLiteral("first go")));

    QString info;
    // The title given before BeginDoc has to end up in the document's own properties, which
    // pdfinfo prints.
    QCOMPARE(Testing::RunProgram(QStringLiteral("pdfinfo"), {pdf}, &info), 0);
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Run List"))), qPrintable(info));
}

void TestPrinter::abortStartsNoFurtherPage()
{
    const QString pdf = Dir.filePath(QStringLiteral("aborted.pdf"));
    TPrinter p;
    p.SetOutputFileName(pdf);
    p.BeginDoc();
    p.Canvas().TextOut(100, 100, QStringLiteral("Before the abort"));
    p.NewPage();
    p.Canvas().TextOut(100, 100, QStringLiteral("Second page"));
    // Both pages were begun before the abort, so both remain in the file. The abort stops only
    // what comes later: drawing is dropped without an error, while NewPage and EndDoc throw and
    // the page number stays at 2.
    p.Abort();
    QVERIFY(p.Aborted());
    QVERIFY(!p.Printing());
    // What a report still does after the abort reaches no page.
    p.Canvas().TextOut(100, 300, QStringLiteral("After the abort"));
    p.Canvas().Rectangle(0, 0, 500, 500);
    p.Canvas().LineTo(400, 400);
    QVERIFY_THROWS_EXCEPTION(EPrinter, p.NewPage());
    QVERIFY_THROWS_EXCEPTION(EPrinter, p.EndDoc());
    QCOMPARE(p.PageNumber(), 2);

    QCOMPARE(Testing::PdfPageCount(pdf), 2);
    QVERIFY(!Testing::PdfText(pdf).contains(QStringLiteral("After the abort")));

    // The next job starts clean.
    p.BeginDoc();
    QVERIFY(!p.Aborted());
    QCOMPARE(p.PageNumber(), 1);
    p.EndDoc();
}

void TestPrinter::pageMetrics()
{
    TPrinter p;
    p.SetOutputFileName(Dir.filePath(QStringLiteral("metrics.pdf")));
    // At 600 pixels an inch a letter page of 8.5 by 11 inches is 5100 by 6600 pixels, the upper
    // limits checked below; margins may make the printable part smaller.
    QCOMPARE(p.PixelsPerInchX(), 600);
    QCOMPARE(p.PixelsPerInchY(), 600);
    QCOMPARE(p.PageSize().id(), QPageSize::Letter);
    QCOMPARE(p.Orientation(), poPortrait);
    const int w = p.PageWidth();
    const int h = p.PageHeight();
    // The printable part of a letter page.
    QVERIFY(w > 4500 && w <= 5100);
    QVERIFY(h > 6000 && h <= 6600);
    p.SetOrientation(poLandscape);
    QCOMPARE(p.Orientation(), poLandscape);
    // Turning the page swaps width and height exactly, margins included.
    QCOMPARE(p.PageWidth(), h);
    QCOMPARE(p.PageHeight(), w);

    // Text metrics in printer pixels, before a document is begun.
    TCanvas &c = p.Canvas();
    c.Font.Size = 10;
    const int h10 = c.TextHeight(QStringLiteral("X"));
    // A point is 1/72 inch, so 10 points are 10 * 600 / 72 = 83 pixels in whole numbers. The line
    // height must be at least that and less than 166.
    QVERIFY2(h10 >= 10 * 600 / 72 && h10 < 2 * 10 * 600 / 72, qPrintable(QString::number(h10)));
    c.Font.Size = 20;
    // Double the size should give double the height, within a fifth of the smaller one for
    // rounding: a height of 100 allows 180 to 220.
    QVERIFY(qAbs(c.TextHeight(QStringLiteral("X")) - 2 * h10) <= h10 / 5);
    c.Font.Size = 10;
    const int regular = c.TextWidth(QStringLiteral("Payouts"));
    c.Font.Bold = true;
    QVERIFY(c.TextWidth(QStringLiteral("Payouts")) >= regular);
    QVERIFY(c.TextWidth(QStringLiteral("Payouts and standings")) > c.TextWidth(QStringLiteral("Payouts")));
}

void TestPrinter::errors()
{
    TPrinter p;
    if (p.Printers().isEmpty()) {
        // No printer and no file: nowhere to print.
        QVERIFY_THROWS_EXCEPTION(EPrinter, p.BeginDoc());
        QVERIFY(!p.Printing());
    }
    // Valid indexes end at size - 1, so the size itself is the first one out of range, even with
    // an empty list, where it is 0.
    QVERIFY_THROWS_EXCEPTION(EPrinter, p.SetPrinterIndex(p.Printers().size()));
    QVERIFY_THROWS_EXCEPTION(EPrinter, p.NewPage());
    QVERIFY_THROWS_EXCEPTION(EPrinter, p.Abort());
    p.SetOutputFileName(Dir.filePath(QStringLiteral("errors.pdf")));
    p.BeginDoc();
    // The orientation is fixed once a document has begun, and a second BeginDoc is refused until
    // EndDoc.
    QVERIFY_THROWS_EXCEPTION(EPrinter, p.SetOrientation(poLandscape));
    QVERIFY_THROWS_EXCEPTION(EPrinter, p.BeginDoc());
    p.EndDoc();
    // A file that cannot be made.
    p.SetOutputFileName(Dir.filePath(QStringLiteral("no such folder/x.pdf")));
    QVERIFY_THROWS_EXCEPTION(EPrinter, p.BeginDoc());
    QVERIFY(!p.Printing());
}

void TestPrinter::printDialogGoesThroughTheSeam()
{
    Testing::TDialogRecorder rec;
    TPrinter p;
    // The recorder stands in for the user, so each answer is set before the dialog it is meant
    // for. Cancel must come back as false and OK as true.
    rec.Answer(mrCancel);
    QVERIFY(!p.PrintDialog(QStringLiteral("Print Run List")));
    rec.Answer(mrOk);
    QVERIFY(p.PrintDialog());
    QCOMPARE(rec.Shown.size(), 2);
    QCOMPARE(rec.Shown[0].kind, TDialogRequest::PrintDialog);
    QCOMPARE(rec.Shown[0].title, QStringLiteral("Print Run List"));
    QCOMPARE(rec.Shown[0].printer, p.Device());
}

void TestPrinter::globalPrinter()
{
    TPrinter *g = Printer();
    QVERIFY(g);
    QCOMPARE(Printer(), g);
    auto *mine = new TPrinter;
    // SetPrinter hands back the printer it replaces, and the caller then owns it, hence the delete
    // below. The new one stays installed.
    QCOMPARE(SetPrinter(mine), g);
    QCOMPARE(Printer(), mine);
    delete g;
}

QTEST_MAIN(TestPrinter)
#include "test_printer.moc"
