/*
 * Prints by way of one QPrinter, which lives as long as its TPrinter, and a QPainter that exists
 * from BeginDoc to EndDoc or Abort. Canvas calls fetch that painter through their owner and draw
 * nothing when there is none, while text measures need only the device. The printer, file,
 * orientation and page size must be set before BeginDoc, since their setters throw while a
 * document is open. Text goes through a small cache of prepared fonts, kept by font and
 * resolution, which the measuring and drawing calls share.
 */
#include "PrinterU.h"

#include "DialogsU.h"

#include <QCoreApplication>
#include <QFile>
#include <algorithm>
#include <QFontMetrics>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

constexpr int PdfResolution = 600;

QFont qtFont(const TFont &f)
{
    QFont q(f.Name);
    // Qt refuses a point size of zero or less and would keep its default size, so such a Size
    // becomes 1 point.
    q.setPointSizeF(f.Size > 0 ? f.Size : 1);
    q.setBold(f.Bold);
    q.setItalic(f.Italic);
    q.setUnderline(f.Underline);
    q.setStrikeOut(f.StrikeOut);
    // Letters as typed, without ligatures or kerning: column widths are
    // those of the plain text, and the printed words read back as typed.
    q.setStyleStrategy(QFont::PreferNoShaping);
    q.setKerning(false);
    return q;
}

Qt::PenStyle qtPenStyle(TPenStyle s)
{
    switch (s) {
    case psSolid: return Qt::SolidLine;
    case psDash: return Qt::DashLine;
    case psDot: return Qt::DotLine;
    case psDashDot: return Qt::DashDotLine;
    case psDashDotDot: return Qt::DashDotDotLine;
    case psClear: return Qt::NoPen;
    }
    // A value outside the enumeration draws as a solid line.
    return Qt::SolidLine;
}

// TRect's edges become a width and a height: Left 10 and Right 30 give a width of 20, and
// QRect::right() is then 29, the last column inside.
QRect qtRect(const TRect &r) { return QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top); }

// Replaces the device's page size with Letter, so it runs only when the device turns to PDF; a
// size the caller wants must be set after that.
void pdfDefaults(QPrinter &p)
{
    p.setResolution(PdfResolution);
    p.setPageSize(QPageSize(QPageSize::Letter));
}

[[noreturn]] void notPrinting() { throw EPrinter("Printing not in progress"); }
[[noreturn]] void printing() { throw EPrinter("Printing in progress"); }

// Gives the slot itself, not a copy, so that callers can also replace the pointer.
TPrinter *&globalPrinter()
{
    static TPrinter *p = nullptr;
    return p;
}

// Deletes whichever printer is in the slot when the application ends. The slot is emptied so that
// nothing later finds a dead pointer.
void freeGlobalPrinter()
{
    delete globalPrinter();
    globalPrinter() = nullptr;
}

// The printer goes with the application, while the font and print systems
// it uses are still there.
void freeWithApplication()
{
    static bool registered = false;
    // Without an application object nothing is registered and the flag stays down, so a later call
    // can still do it; once registered, the routine is not added again.
    if (!registered && QCoreApplication::instance()) {
        qAddPostRoutine(freeGlobalPrinter);
        registered = true;
    }
}

} // namespace

// ---- TCanvas ---------------------------------------------------------------

QPainter *TCanvas::painter() const
{
    // Null unless a document is open and its painter active; the drawing calls take null as
    // nothing to draw.
    return Owner->IsPrinting && Owner->Paint && Owner->Paint->isActive() ? Owner->Paint.get() : nullptr;
}

void TCanvas::applyPen(QPainter &p) const
{
    QPen pen(Pen.Color);
    pen.setWidth(Pen.Width);
    pen.setStyle(qtPenStyle(Pen.Style));
    p.setPen(pen);
}

// Looks for the current Font at the device's resolution and, on a miss, overwrites the slots in
// turn: with eight slots, the ninth different font takes the place of the first. The comparison
// covers every field of TFont, so one font in two colours takes two slots. The reference holds
// good only until its slot is used again.
const TCanvas::TMade &TCanvas::Made() const
{
    const int dpi = Owner->Dev->logicalDpiY();
    for (const TMade &m : Cache)
        if (m.Dpi == dpi && m.Of == Font)
            return m;
    TMade &m = Cache[NextMade];
    NextMade = (NextMade + 1) % Cache.size();
    m.Of = Font;
    m.Dpi = dpi;
    m.Font = qtFont(Font);
    // Measured against the printer, so the widths are in its pixels, not the screen's.
    m.Metrics = QFontMetrics(m.Font, Owner->Dev.get());
    const QFontMetricsF f(m.Font, Owner->Dev.get());
    for (int c = 32; c < 127; ++c)
        m.Ascii[c] = f.horizontalAdvance(QChar(c));
    return m;
}

// Needs m to be the entry for the font the text will be drawn in, as Made() returns it.
bool TCanvas::Fits(const TMade &m, const QString &text, int width) const
{
    // Letters are not shaped or kerned (qtFont), so plain ASCII text is as
    // wide as its letters; only a width near the edge is laid out.
    qreal sum = 0;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        // Ascii has widths only for codes 32 to 126; one character outside that range has the
        // whole text measured.
        if (c < 32 || c > 126)
            return m.Metrics.horizontalAdvance(text) <= width;
        sum += m.Ascii[c];
    }
    // The sum is fractional and the measured width whole, so two pixels are left for rounding. For
    // a width of 100, a sum of 98 fits at once, one above 102 does not, and 99 is measured.
    if (sum + 2 <= width)
        return true;
    if (sum - 2 > width)
        return false;
    return m.Metrics.horizontalAdvance(text) <= width;
}

int TCanvas::TextWidth(const QString &text) const
{
    return Made().Metrics.horizontalAdvance(text);
}

int TCanvas::TextHeight(const QString &) const
{
    // The height of the font's line, whatever the text, as the reports expect.
    return Made().Metrics.height();
}

void TCanvas::TextOut(int x, int y, const QString &text)
{
    // Taken even when nothing is printing, because the pen position moves past the text in either
    // case.
    const int width = TextWidth(text);
    if (QPainter *p = painter()) {
        const TMade &m = Made();
        p->setFont(m.Font);
        const QFontMetrics &fm = m.Metrics;
        if (Brush.Style == bsSolid)
            p->fillRect(QRect(x, y, width, fm.height()), Brush.Color);
        p->setPen(Font.Color);
        // y is the top of the text but drawText wants the baseline: with y 100 and an ascent of 20
        // it draws at 120.
        p->drawText(x, y + fm.ascent(), text);
    }
    Pos = QPoint(x + width, y);
}

// Unlike TextOut, this leaves the pen position where it was.
void TCanvas::TextRect(const TRect &rect, int x, int y, const QString &text)
{
    QPainter *p = painter();
    if (!p)
        return;
    // A blank cell is its box alone: no font, clip or text to set up.
    if (text.isEmpty()) {
        if (Brush.Style == bsSolid)
            p->fillRect(qtRect(rect), Brush.Color);
        return;
    }
    const QRect box = qtRect(rect);
    if (Brush.Style == bsSolid)
        p->fillRect(box, Brush.Color);
    // Spaces alone leave no ink: nothing to draw on a clear brush.
    if (Brush.Style != bsSolid && std::all_of(text.begin(), text.end(), [](QChar c) { return c == u' '; }))
        return;
    const TMade &m = Made();
    if (p->font() != m.Font)
        p->setFont(m.Font);
    p->setPen(Font.Color);
    // QRect's right() and bottom() are the last pixels inside, so the test below adds one: a box
    // from 10 to 30 has right() 29 and leaves 18 pixels for text starting at 12.
    const QFontMetrics &fm = m.Metrics;
    // Text inside its box needs no clip: a page of columns is then its
    // texts alone, without a clipped state around each one.
    if (x >= box.left() && y >= box.top() && y + fm.height() <= box.bottom() + 1 && Fits(m, text, box.right() + 1 - x)) {
        p->drawText(x, y + fm.ascent(), text);
        return;
    }
    // Saved after font and pen are set, so restore() takes back the clip alone and the next cell
    // can still find its font in place.
    p->save();
    p->setClipRect(box);
    p->drawText(x, y + fm.ascent(), text);
    p->restore();
}

void TCanvas::MoveTo(int x, int y) { Pos = QPoint(x, y); }

void TCanvas::LineTo(int x, int y)
{
    if (QPainter *p = painter()) {
        applyPen(*p);
        p->drawLine(Pos, QPoint(x, y));
    }
    // The position moves even when nothing is drawn, so a chain of LineTo calls keeps its place.
    Pos = QPoint(x, y);
}

// Qt's outline reaches one pixel past the QRect's width, hence the one taken off below: from 10 to
// 30 the width passed is 19, and a pen one pixel wide covers columns 10 to 29.
void TCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    QPainter *p = painter();
    if (!p)
        return;
    applyPen(*p);
    p->setBrush(Brush.Style == bsSolid ? QBrush(Brush.Color) : QBrush(Qt::NoBrush));
    // Right and bottom lie just outside, as in TRect.
    p->drawRect(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
    // The brush stays on the painter between calls, so it is put back to none.
    p->setBrush(Qt::NoBrush);
}

void TCanvas::FillRect(const TRect &r)
{
    if (QPainter *p = painter(); p && Brush.Style == bsSolid)
        p->fillRect(qtRect(r), Brush.Color);
}

void TCanvas::StretchDraw(const TRect &r, const QImage &image)
{
    if (QPainter *p = painter(); p && !image.isNull())
        p->drawImage(qtRect(r), image);
}

// ---- TPrinter --------------------------------------------------------------

TPrinter::TPrinter()
    : Dev(std::make_unique<QPrinter>(QPrinter::HighResolution)), TheCanvas(this)
{
    // Qt falls back to PDF output when it finds no printer. BeginDoc still refuses until a file is
    // named.
    if (Dev->outputFormat() == QPrinter::PdfFormat)
        pdfDefaults(*Dev); // no printer on this machine
}

TPrinter::~TPrinter()
{
    // A document still open is ended here while its device exists; Paint is declared after Dev, so
    // the painter is also destroyed first.
    if (Paint && Paint->isActive())
        Paint->end();
}

QStringList TPrinter::Printers() const { return QPrinterInfo::availablePrinterNames(); }

int TPrinter::PrinterIndex() const
{
    if (Dev->outputFormat() == QPrinter::PdfFormat)
        return -1;
    // A printer that is no longer in the list gives -1 as well.
    return Printers().indexOf(Dev->printerName());
}

void TPrinter::SetPrinterIndex(int index)
{
    if (IsPrinting)
        printing();
    const QStringList names = Printers();
    QString name;
    if (index == -1)
        name = QPrinterInfo::defaultPrinterName();
    else if (index >= 0 && index < names.size())
        name = names[index];
    else
        throw EPrinter("Printer index out of range");
    // With no default printer the device stays as it was and nothing is thrown; a PDF device
    // without a file is then refused by BeginDoc.
    if (name.isEmpty())
        return;
    Dev->setOutputFileName(QString());
    Dev->setOutputFormat(QPrinter::NativeFormat);
    Dev->setPrinterName(name);
}

QString TPrinter::OutputFileName() const
{
    return Dev->outputFormat() == QPrinter::PdfFormat ? Dev->outputFileName() : QString();
}

void TPrinter::SetOutputFileName(const QString &fileName)
{
    if (IsPrinting)
        printing();
    if (fileName.isEmpty()) {
        Dev->setOutputFileName(QString());
        if (!Printers().isEmpty()) {
            Dev->setOutputFormat(QPrinter::NativeFormat);
            // The way back from a file leads to the default printer, not to one picked earlier
            // with SetPrinterIndex.
            Dev->setPrinterName(QPrinterInfo::defaultPrinterName());
        }
        return;
    }
    const bool wasPdf = Dev->outputFormat() == QPrinter::PdfFormat;
    // Set outright, so the output is a PDF whatever suffix the name has.
    Dev->setOutputFormat(QPrinter::PdfFormat);
    Dev->setOutputFileName(fileName);
    // Only on the change to PDF: a second file name keeps the page size set since the first.
    if (!wasPdf)
        pdfDefaults(*Dev);
}

TPrinterOrientation TPrinter::Orientation() const
{
    return Dev->pageLayout().orientation() == QPageLayout::Landscape ? poLandscape : poPortrait;
}

void TPrinter::SetOrientation(TPrinterOrientation o)
{
    if (IsPrinting)
        printing();
    Dev->setPageOrientation(o == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

QPageSize TPrinter::PageSize() const { return Dev->pageLayout().pageSize(); }

void TPrinter::SetPageSize(const QPageSize &size)
{
    if (IsPrinting)
        printing();
    Dev->setPageSize(size);
}

void TPrinter::BeginDoc()
{
    if (IsPrinting)
        printing();
    if (Dev->outputFormat() == QPrinter::PdfFormat && Dev->outputFileName().isEmpty())
        throw EPrinter("There is no default printer currently selected");
    Dev->setDocName(Title);
    // A report names contestants, payees and amounts: the file is its
    // owner's alone from the start, also over a file that was there.
    const QString pdf = OutputFileName();
    const auto mine = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (!pdf.isEmpty()) {
        QFile f(pdf);
        // Append creates a missing file but leaves the contents of an existing one, which
        // WriteOnly alone would empty. The permissions are then set before any page is written.
        if (f.open(QIODevice::WriteOnly | QIODevice::Append))
            f.close();
        QFile::setPermissions(pdf, mine);
    }
    Paint = std::make_unique<QPainter>();
    if (!Paint->begin(Dev.get())) {
        // IsPrinting is still false here, so after the exception the settings can be changed and
        // BeginDoc called again.
        Paint.reset();
        const QString where = OutputFileName().isEmpty() ? Dev->printerName() : OutputFileName();
        throw EPrinter(QStringLiteral("Printing could not start on %1").arg(where).toStdString());
    }
    IsPrinting = true;
    IsAborted = false;
    // The first page is open as soon as the painter begins; NewPage is for the second page
    // onwards.
    PageNo = 1;
    TheCanvas.Pos = QPoint();
}

void TPrinter::EndDoc()
{
    if (!IsPrinting)
        notPrinting();
    // Lowered before the painter ends, so that a failure leaves the printer idle and ready for
    // another BeginDoc.
    IsPrinting = false;
    const bool ok = Paint->end();
    Paint.reset();
    if (!ok)
        throw EPrinter("The document could not be finished");
}

void TPrinter::NewPage()
{
    if (!IsPrinting)
        notPrinting();
    // On failure the document stays open with its page number unchanged; the caller still has to
    // call EndDoc or Abort.
    if (!Dev->newPage())
        throw EPrinter("A new page could not be started");
    ++PageNo;
    TheCanvas.Pos = QPoint();
}

void TPrinter::Abort()
{
    if (!IsPrinting)
        notPrinting();
    // This has to come before Paint->end(), which would otherwise finish the job in the normal
    // way.
    Dev->abort(); // a spooled job is dropped; a PDF keeps its finished pages
    IsPrinting = false;
    // Stays set until the next BeginDoc; EndDoc after an Abort throws, as no document is open.
    IsAborted = true;
    Paint->end();
    Paint.reset();
}

int TPrinter::PageWidth() const { return Dev->width(); }
int TPrinter::PageHeight() const { return Dev->height(); }
int TPrinter::PixelsPerInchX() const { return Dev->logicalDpiX(); }
int TPrinter::PixelsPerInchY() const { return Dev->logicalDpiY(); }

bool TPrinter::PrintDialog(const QString &title) { return Dialogs::PrintDialog(Dev.get(), title); }

TPrinter *Printer()
{
    TPrinter *&p = globalPrinter();
    if (!p) {
        freeWithApplication();
        p = new TPrinter;
    }
    return p;
}

// The printer put in must come from new, since it is deleted with the application unless it is
// swapped out first.
TPrinter *SetPrinter(TPrinter *printer)
{
    TPrinter *old = globalPrinter();
    globalPrinter() = printer;
    if (printer)
        freeWithApplication();
    return old;
}
