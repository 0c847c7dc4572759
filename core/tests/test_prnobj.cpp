// The printing primitives on a real printer canvas (PDF at 600 dpi): the
// position each one moves, where cells land on the page, shading, the
// continuation heading, the abort window, and the message dialog's print.

#include <QImage>
#include <QPageLayout>
#include <QPrinter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <optional>

#include "core/AbortFormU.h"
#include "core/ProgressU.h"
#include "core/BKMsgDlgU.h"
#include "core/PrnObjects.h"
#include "testing/ProgramU.h"

using namespace Testing;

namespace {

// A word of the printed page with its box in printer pixels (600 dpi).
struct TWord {
    QString Text;
    // Distances from the top-left corner of the printable area, not of the sheet, because Words()
    // subtracts Origin(). They compare directly with the x and y values the primitives use.
    double X = 0, Y = 0, Right = 0;
};

// Where the printable area starts on the page, in printer pixels.
QPoint Origin()
{
    // Read from the live printer, so it reflects the page layout at the time of the call. Look at
    // a PDF's words before another report changes the orientation, or the offsets no longer belong
    // to that page.
    QPrinter *d = Printer()->Device();
    return d->pageLayout().paintRectPixels(d->resolution()).topLeft();
}

// Words in printable-area pixels, as the primitives place them.
QList<TWord> Words(const QString &pdf, int page)
{
    QString html;
    // The same number for -f and -l limits the run to one page, and the final "-" sends the result
    // to standard output, which lands in html.
    RunProgram(QStringLiteral("pdftotext"),
               {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                QString::number(page), pdf, QStringLiteral("-")},
               &html);
    // Built once and reused by later calls. The bottom edge must be present for a match but is not
    // captured, so group 4 is the text. Entities in the text stay as pdftotext wrote them.
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"[0-9.]+\">([^<]*)</word>"));
    QList<TWord> words;
    for (auto m = word.globalMatch(html); m.hasNext();) {
        const auto w = m.next();
        // pdftotext reports points, 72 to the inch, while the printer counts 600 pixels to the
        // inch. A word at 14.4 points is at pixel 120, or at 20 if the printable area starts at
        // pixel 100.
        const double k = 600.0 / 72.0;
        const QPoint o = Origin();
        words.append({w.captured(4), w.captured(1).toDouble() * k - o.x(), w.captured(2).toDouble() * k - o.y(),
                      w.captured(3).toDouble() * k - o.x()});
    }
    return words;
}

std::optional<TWord> Find(const QList<TWord> &words, const QString &text)
{
    // Matches a whole word exactly and returns the first one in pdftotext's order. Text with a
    // space in it finds nothing, so callers search for a single word and check the result before
    // using it.
    for (const TWord &w : words)
        if (w.Text == text)
            return w;
    return std::nullopt;
}

// The page as an image at 600 / 8 = 75 dpi, to look at colours.
QImage PageImage(const QString &pdf, const QString &stem)
{
    // With -singlefile the picture is named after the stem without a page number, which the load
    // below relies on. If the tool fails, the returned image is null, so callers test isNull()
    // first.
    RunProgram(QStringLiteral("pdftoppm"),
               {QStringLiteral("-r"), QStringLiteral("75"), QStringLiteral("-f"), QStringLiteral("1"),
                QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"), QStringLiteral("-png"),
                pdf, stem});
    return QImage(stem + QStringLiteral(".png"));
}

} // namespace

// Each test runs in a new home with a new program, but the temporary directory is shared by the
// whole class, so tests need different report names to keep their PDFs apart.
class TestPrnObj : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestHome> Home;
    // The program is torn down before the home it runs in. Cleanup does this explicitly, and
    // declaring it after Home gives the same order on destruction.
    std::unique_ptr<TProgram> Program;
    QTemporaryDir Dir;

    QString Begin(const QString &name, TPrinterOrientation o = poPortrait)
    {
        // The file name is set before BeginReport starts the job, and the font is reset so that
        // line metrics do not depend on earlier printing. The returned PDF is complete only once
        // the report has ended.
        const QString pdf = Dir.filePath(name + QStringLiteral(".pdf"));
        Printer()->SetOutputFileName(pdf);
        Printer()->Canvas().Font = TFont{};
        PrnObj->BeginReport(name, o);
        return pdf;
    }
    // One printed line from top to top. A line height of 77 at 600 dpi has a spacing of 8, which
    // makes 85. It reads the current metrics, so the result can differ after a font change.
    int Pitch() const { return GlobalObj->LineHeight + PrnObj->Spacing(); }

private slots:
    void init()
    {
        Home = std::make_unique<TTestHome>();
        Program = std::make_unique<TProgram>();
    }
    void cleanup()
    {
        // A failed check returns from the test before EndReport, so a job may still be open here.
        // It has to end while the program still exists.
        if (Printer()->Printing())
            Printer()->EndDoc();
        Program.reset();
        Home.reset();
    }

    void spacingFormula_data()
    {
        QTest::addColumn<int>("lineHeight");
        QTest::addColumn<int>("ppi");
        QTest::addColumn<int>("spacing");
        // 600 / 77 gives 7 whole lines using 539 pixels, and the remaining 61 shared among 7 lines
        // gives 8 after truncation. By the same sum, 90 gives 6 lines with 60 left over, hence 10.
        QTest::newRow("77 at 600") << 77 << 600 << 8;
        QTest::newRow("an inch divides evenly") << 50 << 600 << 0;
        QTest::newRow("90 at 600") << 90 << 600 << 10;
        QTest::newRow("one line per inch") << 400 << 600 << 200;
        // No whole line fits into the inch, so there is nothing to share the rest among. This row
        // and the zero height below would both divide by zero without a special case.
        QTest::newRow("taller than an inch") << 700 << 600 << 0;
        QTest::newRow("no metrics yet") << 0 << 600 << 0;
    }
    void spacingFormula()
    {
        QFETCH(int, lineHeight);
        QFETCH(int, ppi);
        QFETCH(int, spacing);
        QCOMPARE(TPrnObj::Spacing(lineHeight, ppi), spacing);
    }

    // Each primitive moves the position by what it leaves on the page.
    void positionAfterEachPrimitive()
    {
        Begin(QStringLiteral("moves"));
        QCOMPARE(GlobalObj->PixelsPerInchY, 600);
        QVERIFY(GlobalObj->LineHeight > 0);
        // Taken once, before the loop, so the expected moves are all in the starting metrics. A
        // primitive that left a different font size behind would throw off the rows after it.
        const int p = Pitch();
        const int s = PrnObj->Spacing();
        const int lh = GlobalObj->LineHeight;
        const struct {
            const char *name;
            std::function<void()> run;
            int moves;
        } cases[] = {
            {"PrintLine", [] { PrnObj->PrintLine({{QStringLiteral("Cell"), 10}}, false); }, p},
            {"PrintLine empty", [] { PrnObj->PrintLine({}, false); }, p},
            {"PrintLine shaded empty", [] { PrnObj->PrintLine({}, true); }, p},
            {"PaintBox", [] { PrnObj->PaintBox(); }, 0},
            {"DrawLine", [] { PrnObj->DrawLine(); }, 30},
            {"FramePage", [] { PrnObj->FramePage(); }, 10},
            {"PrintHeader", [] { PrnObj->PrintHeader(QStringLiteral("Header")); }, p + p / 2},
            {"PrintSubHeader", [] { PrnObj->PrintSubHeader(QStringLiteral("Sub")); }, p},
            {"AdjustCenter", [] { PrnObj->AdjustCenter(QStringLiteral("Centre")); }, p},
            {"PrintFooter", [] { PrnObj->PrintFooter(QStringLiteral("Footer"), 3, 1); }, lh + (3 * s) / 2},
            {"Skip 0", [] { PrnObj->Skip(0); }, 0},
            {"Skip -1", [] { PrnObj->Skip(-1); }, 0},
            {"Skip 3", [] { PrnObj->Skip(3); }, 3 * p},
        };
        for (const auto &c : cases) {
            // The cases run one after another on the same page and the position keeps growing, so
            // only the difference counts.
            const int before = GlobalObj->AmountPrinted;
            c.run();
            QVERIFY2(GlobalObj->AmountPrinted - before == c.moves,
                     qPrintable(QStringLiteral("%1 moved %2, not %3")
                                    .arg(QString::fromLatin1(c.name))
                                    .arg(GlobalObj->AmountPrinted - before)
                                    .arg(c.moves)));
        }
        PrnObj->EndReport();
    }

    // Cells start at x = 20 and are their width in units of 1/80 of a
    // portrait page, 1/132 of a landscape one.
    void cellsInColumnUnits_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("units");
        QTest::newRow("portrait") << int(poPortrait) << 80;
        QTest::newRow("landscape") << int(poLandscape) << 132;
    }
    void cellsInColumnUnits()
    {
        QFETCH(int, orientation);
        QFETCH(int, units);
        const QString pdf = Begin(QStringLiteral("cells%1").arg(units), TPrinterOrientation(orientation));
        // Whole pixels per column unit. The division truncates, and the expected cell positions
        // below multiply this truncated value just as the printed ones do.
        const int u = Printer()->PageWidth() / units;
        QCOMPARE(PrnObj->ColumnUnit(), u);
        GlobalObj->AmountPrinted = 300;
        PrnObj->PrintLine({{QStringLiteral("Alpha"), 15}, {QStringLiteral("Beta"), 10}, {QStringLiteral("Gamma"), 5}},
                          false);
        // A cell's text is cut at its right edge.
        PrnObj->PrintLine({{QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"), 2}, {QStringLiteral("Next"), 5}},
                          false);
        // The PDF is readable only after the job has ended, so the report is closed before any
        // words are looked up.
        PrnObj->EndReport();

        const QList<TWord> words = Words(pdf, 1);
        const auto alpha = Find(words, QStringLiteral("Alpha"));
        const auto beta = Find(words, QStringLiteral("Beta"));
        const auto gamma = Find(words, QStringLiteral("Gamma"));
        QVERIFY(alpha && beta && gamma);
        QVERIFY2(qAbs(alpha->X - 20) < 8, qPrintable(QString::number(alpha->X)));
        QVERIFY2(qAbs(beta->X - (20 + 15 * u)) < 8, qPrintable(QString::number(beta->X)));
        // Gamma follows cells of 15 and 10 units, so it starts 25 units in. The tolerance of 8
        // pixels is just under one point.
        QVERIFY2(qAbs(gamma->X - (20 + 25 * u)) < 8, qPrintable(QString::number(gamma->X)));
        QVERIFY(qAbs(alpha->Y - 300) < 40);
        const auto next = Find(words, QStringLiteral("Next"));
        QVERIFY(next);
        // The long text before it is far wider than its two units, yet the next cell still starts
        // at its own column: overflow is cut and pushes nothing along.
        QVERIFY2(qAbs(next->X - (20 + 2 * u)) < 8, qPrintable(QString::number(next->X)));
    }

    // A shaded line is silver from x 5 to the page's width - 5, its cells
    // too; a plain line stays white.
    void shadedLine()
    {
        const QString pdf = Begin(QStringLiteral("shaded"));
        const int w = Printer()->PageWidth();
        GlobalObj->AmountPrinted = 800;
        PrnObj->PrintLine({{QStringLiteral(" "), 10}}, true);
        // The middle of the band, worked out while the line's metrics are still current. The two
        // lines are set 800 pixels apart so that neither can colour the other's sample points.
        const int shadedMid = 800 + Pitch() / 2;
        GlobalObj->AmountPrinted = 1600;
        PrnObj->PrintLine({{QStringLiteral(" "), 10}}, false);
        PrnObj->EndReport();

        const QImage page = PageImage(pdf, Dir.filePath(QStringLiteral("shaded")));
        QVERIFY(!page.isNull());
        const QPoint o = Origin();
        // Takes printable-area pixels, adds the page origin, then divides by 8 to get from 600 to
        // 75 dpi. With an origin of 100, x = 40 becomes image column 17.
        auto at = [&](int x, int y) { return QColor(page.pixel((x + o.x()) / 8, (y + o.y()) / 8)); };
        QCOMPARE(at(40, shadedMid), QColor(0xC0, 0xC0, 0xC0));       // inside the first cell
        QCOMPARE(at(w / 2, shadedMid), QColor(0xC0, 0xC0, 0xC0));    // the band beyond the cells
        QCOMPARE(at(w - 40, shadedMid), QColor(0xC0, 0xC0, 0xC0));
        QCOMPARE(at(w / 2, 1600 + Pitch() / 2), QColor(Qt::white));
        QCOMPARE(at(w / 2, 800 - 40), QColor(Qt::white));
    }

    void continuationHeading()
    {
        const QString pdf = Begin(QStringLiteral("continued"));
        PrnObj->RptHeader(QStringLiteral("Payout Report"), false);
        QCOMPARE(Printer()->Canvas().Font.Size, 8);
        QVERIFY(!Printer()->Canvas().Font.Bold);
        PrnObj->PrintLine({{QStringLiteral("first-page-row"), 20}}, false);
        // Cleared by hand so that the check after the second heading proves the continuation sets
        // it again.
        GlobalObj->NewPage = false;

        PrnObj->RptHeader(QStringLiteral("Payout Report"), true);
        QCOMPARE(GlobalObj->PageNum, 2);
        QVERIFY(GlobalObj->NewPage);
        QCOMPARE(Printer()->Canvas().Font.Size, 8);
        QVERIFY(!Printer()->Canvas().Font.Bold);
        QVERIFY(!Printer()->Canvas().Font.Underline);
        // Two sub-headers, at 10 points.
        QCOMPARE(GlobalObj->AmountPrinted, 2 * Pitch());
        PrnObj->EndReport();

        QCOMPARE(PdfPageCount(pdf), 2);
        QVERIFY(PdfText(pdf, 1).contains(QStringLiteral("Payout Report")));
        const QString two = PdfText(pdf, 2);
        // The gap between title and page number is matched loosely, since pdftotext decides how
        // many blanks it prints for it.
        QVERIFY2(two.contains(QRegularExpression(QStringLiteral("Payout Report cont\\.\\s+page 2"))), qPrintable(two));
        const auto title = Find(Words(pdf, 2), QStringLiteral("Payout"));
        QVERIFY(title);
        QVERIFY2(qAbs(title->X - 100) < 8, qPrintable(QString::number(title->X)));
    }

    // "Abort Printing" ends the job: nothing more is drawn and no page
    // starts, while PrintLine still moves the position.
    void abortedJobDrawsNothingMore()
    {
        const QString pdf = Begin(QStringLiteral("aborted"));
        // The temporary TProgress is destroyed at the end of this statement, yet the window it set
        // up stays in use below. The window must not depend on that object's lifetime.
        TProgress(TProgress::Abort).Start(QStringLiteral("Printing Teams!"), 11);
        QCOMPARE(AbortForm->windowTitle(), QStringLiteral("Printing Teams!"));
        QCOMPARE(AbortForm->Gauge1->maximum(), 11);
        QCOMPARE(AbortForm->BitBtn1->text(), QStringLiteral("Abort Printing"));
        PrnObj->PrintLine({{QStringLiteral("before-page-two"), 20}}, false);
        PrnObj->RptHeader(QStringLiteral("Teams"), true);
        PrnObj->PrintLine({{QStringLiteral("on-page-two"), 20}}, false);

        // The click is handled before mouseClick returns, so the job's state can be checked at
        // once without waiting.
        QTest::mouseClick(AbortForm->BitBtn1, Qt::LeftButton);
        QVERIFY(Printer()->Aborted());
        QVERIFY(!Printer()->Printing());
        QVERIFY(!AbortForm->isVisible());

        const int pos = GlobalObj->AmountPrinted;
        PrnObj->PrintLine({{QStringLiteral("after-abort"), 20}}, false);
        QCOMPARE(GlobalObj->AmountPrinted, pos + Pitch());
        PrnObj->PrintHeader(QStringLiteral("after-abort-header"));
        PrnObj->PrintSubHeader(QStringLiteral("after-abort-sub"));
        // The position is still one pitch past the mark, the one PrintLine added. Unlike
        // PrintLine, the two headings move nothing once the job is aborted.
        QCOMPARE(GlobalObj->AmountPrinted, pos + Pitch());
        PrnObj->RptHeader(QStringLiteral("Teams"), true);
        // A continuation heading after the abort resets the position to the top but leaves the
        // page number at 2, because no third page was started.
        QCOMPARE(GlobalObj->AmountPrinted, 0);
        QCOMPARE(GlobalObj->PageNum, 2);
        PrnObj->DrawLine();
        PrnObj->FramePage();
        PrnObj->EndReport(); // the job is over already: no error

        const QString text = PdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("before-page-two")), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("after-abort")));
        QVERIFY(!text.contains(QStringLiteral("page 3")));
    }

    // The message dialog's Print goes through the primitives.
    void messageDialogPrintsItsMemo()
    {
        TDialogRecorder dialogs;
        const QString pdf = Dir.filePath(QStringLiteral("message.pdf"));
        Printer()->SetOutputFileName(pdf);
        BKMsgDlg->MsgMemo->setPlainText(QStringLiteral("Class 1D has no payout rule\nClass 2D has no fee"));
        // Queued before the click, because the printer dialog appears while the click is still
        // being handled.
        dialogs.Answer(mrOk); // the printer dialog
        BKMsgDlg->show();
        QTest::mouseClick(BKMsgDlg->PrnBtn, Qt::LeftButton);
        QCOMPARE(BKMsgDlg->result(), int(mrAbort));
        const QString text = PdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("STADIVO MESSAGE")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Class 1D has no payout rule")));
        QVERIFY(text.contains(QStringLiteral("Class 2D has no fee")));
        const QList<TWord> words = Words(pdf, 1);
        // Both memo lines begin with this word and Find returns the first match. Its x of 20 is
        // where PrintLine puts a first cell.
        const auto first = Find(words, QStringLiteral("Class"));
        QVERIFY(first);
        QVERIFY2(qAbs(first->X - 20) < 8, qPrintable(QString::number(first->X)));
    }
};

QTEST_MAIN(TestPrnObj)
#include "test_prnobj.moc"
