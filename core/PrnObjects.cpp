/*
 * Prints reports line by line on the current printer and prepares the file or printer they go to.
 * A report begins with BeginReport, prints headings and lines that each move
 * GlobalObj->AmountPrinted down the page, asks PageFull when to break, and finishes with
 * EndReport. The line height follows the canvas font, so most primitives measure it again before
 * they use it. ChooseReportPrinter belongs before the report begins, since it settles where the
 * output goes.
 */
#include "PrnObjects.h"

#include <QDir>
#include <QStandardPaths>

#include "core/FTPunitU.h"
#include "core/Globals.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"

namespace {

const QColor Silver(0xC0, 0xC0, 0xC0);

} // namespace

int TPrnObj::Spacing(int LineHeight, int PixelsPerInchY)
{
    // With 600 pixels an inch and a line height of 70, 8 lines fit and 40 pixels remain, so each
    // line gets 5 more. A line taller than an inch would make the divisor 0, hence the test.
    if (LineHeight <= 0 || LineHeight > PixelsPerInchY)
        return 0;
    return (PixelsPerInchY % LineHeight) / (PixelsPerInchY / LineHeight);
}

int TPrnObj::Spacing() const
{
    return Spacing(GlobalObj->LineHeight, GlobalObj->PixelsPerInchY);
}

void TPrnObj::RefreshMetrics()
{
    // Measured in the font set at this moment, so a height stored before a font change is out of
    // date.
    GlobalObj->LineHeight = C().TextHeight(QStringLiteral("X"));
    GlobalObj->PixelsPerInchX = P().PixelsPerInchX();
    GlobalObj->PixelsPerInchY = P().PixelsPerInchY();
}

int TPrnObj::ColumnUnit() const
{
    // A page 4800 pixels wide gives 60 in portrait and 36 in landscape; the division drops any
    // remainder.
    return P().PageWidth() / (P().Orientation() == poLandscape ? 132 : 80);
}

bool TPrnObj::Aborted() const
{
    return P().Aborted();
}

bool TPrnObj::PageFull(int n) const
{
    // At position 6400 on a page of 6600, three lines of 70 would end at 6610, so the page is
    // full. The spacing between lines is not counted.
    return P().PageHeight() < GlobalObj->AmountPrinted + n * GlobalObj->LineHeight;
}

void TPrnObj::PrintLine(const TPrnItems &Items, bool Paint)
{
    RefreshMetrics();
    const int s = Spacing();
    const int u = ColumnUnit();
    const int top = GlobalObj->AmountPrinted;
    const int bottom = top + GlobalObj->LineHeight + s;
    int left = 20;
    if (Paint)
        PaintBox();
    TCanvas &c = C();
    for (const TPrnItem &item : Items) {
        // With a unit of 60, widths 10 and 5 give cells from 20 to 620 and from 620 to 920.
        const int right = left + item.Width * u;
        if (!Aborted()) {
            // A plain line's cells lie on the blank paper: filling each with
            // white only doubled what every page holds and costs to write.
            c.Brush.Style = Paint ? bsSolid : bsClear;
            c.Brush.Color = Paint ? Silver : QColor(Qt::white);
            c.TextRect(TRect{left, top, right, bottom}, left, top, item.Text);
            left = right;
        }
        c.Brush.Style = bsSolid;
        c.Brush.Color = Qt::white;
    }
    GlobalObj->AmountPrinted += GlobalObj->LineHeight + s;
}

void TPrnObj::PaintBox()
{
    RefreshMetrics();
    TCanvas &c = C();
    // The caller's brush is put back at the end, and the position stays, so the text of the line
    // can go over the band.
    const TBrush old = c.Brush;
    c.Brush.Style = bsSolid;
    c.Brush.Color = Silver;
    const int top = GlobalObj->AmountPrinted;
    c.FillRect(TRect{5, top, P().PageWidth() - 5, top + GlobalObj->LineHeight + Spacing()});
    c.Brush = old;
}

void TPrnObj::DrawLine()
{
    GlobalObj->AmountPrinted += 15;
    C().MoveTo(5, GlobalObj->AmountPrinted);
    C().LineTo(P().PageWidth() - 6, GlobalObj->AmountPrinted);
    GlobalObj->AmountPrinted += 15;
}

void TPrnObj::FramePage()
{
    TCanvas &c = C();
    c.Pen.Width = 10;
    c.Pen.Style = psSolid;
    // Outline only: the frame never hides what is already on the page.
    const TBrushStyle old = c.Brush.Style;
    c.Brush.Style = bsClear;
    c.Rectangle(0, GlobalObj->AmountPrinted, P().PageWidth(), P().PageHeight());
    c.Brush.Style = old;
    c.Pen.Width = 5;
    GlobalObj->AmountPrinted += 10;
}

void TPrnObj::PrintHeader(const QString &S)
{
    if (Aborted())
        return;
    RefreshMetrics();
    const int x = P().PageWidth() / 2 - C().TextWidth(S) / 2;
    C().TextOut(x, GlobalObj->AmountPrinted, S);
    const int pitch = GlobalObj->LineHeight + Spacing();
    // A heading takes one and a half lines: a pitch of 75 moves the position by 112.
    GlobalObj->AmountPrinted += pitch + pitch / 2;
}

void TPrnObj::PrintSubHeader(const QString &S)
{
    RefreshMetrics();
    if (Aborted())
        return;
    C().TextOut(100, GlobalObj->AmountPrinted, S);
    GlobalObj->AmountPrinted += GlobalObj->LineHeight + Spacing();
}

void TPrnObj::AdjustCenter(const QString &S)
{
    RefreshMetrics();
    if (Aborted())
        return;
    const int x = P().PageWidth() / 2 - C().TextWidth(S) / 2;
    C().TextOut(x, GlobalObj->AmountPrinted, S);
    GlobalObj->AmountPrinted += GlobalObj->LineHeight + Spacing();
}

void TPrnObj::PrintFooter(const QString &S, int Lines, int Line)
{
    RefreshMetrics();
    const int height = P().PageHeight();
    if (Aborted())
        return;
    const int x = P().PageWidth() / 2 - C().TextWidth(S) / 2;
    C().TextOut(x, height - GlobalObj->LineHeight * (Lines - Line), S);
    GlobalObj->AmountPrinted += GlobalObj->LineHeight + (3 * Spacing()) / 2;
}

void TPrnObj::PrintNewPage(const QString &RptName, const QDate &)
{
    // Reset before the abort test, so that a report still running after an abort gets an empty
    // page from PageFull.
    GlobalObj->AmountPrinted = 0;
    if (Aborted())
        return;
    GlobalObj->NewPage = true;
    P().NewPage();
    // The heading font stays set on return; RptHeader changes it back to plain 8 point, other
    // callers set their own.
    C().Font.Bold = true;
    C().Font.Size = 10;
    GlobalObj->PageNum += 1;
    PrintSubHeader(RptName + QStringLiteral(" cont.   page ") + QString::number(GlobalObj->PageNum));
    PrintSubHeader(QStringLiteral(" "));
}

void TPrnObj::RptHeader(const QString &TopStr, bool NewPage)
{
    GlobalObj->AmountPrinted = 0;
    TFont &f = C().Font;
    f.Size = 10;
    if (NewPage) {
        f.Bold = true;
        f.Underline = false;
        PrintNewPage(TopStr, QDate::currentDate());
    } else {
        f.Bold = true;
        f.Underline = true;
        PrintHeader(TopStr);
        PrintSubHeader(QStringLiteral(" "));
    }
    f.Size = 8;
    f.Bold = false;
    f.Italic = false;
    f.Underline = false;
    f.StrikeOut = false;
}

void TPrnObj::Skip(int n)
{
    const TPrnItems blank{{QStringLiteral(" "), 2}};
    // Goes through PrintLine so that the position moves even after an abort.
    for (int i = 0; i < n; ++i)
        PrintLine(blank, false);
}

void TPrnObj::SetFont(int Size, bool Bold, bool Underline)
{
    TFont &f = C().Font;
    f.Size = Size;
    f.Bold = Bold;
    f.Underline = Underline;
    f.Italic = false;
    f.StrikeOut = false;
}

void TPrnObj::PrintString(const QString &CapStr, int x, int y)
{
    RefreshMetrics();
    if (Aborted())
        return;
    // Allows a tenth of an inch a character: 12 characters at 600 pixels an inch get 720. The
    // shared position is neither used nor moved.
    const int w = int(CapStr.size()) * GlobalObj->PixelsPerInchX / 10;
    C().TextRect(TRect{x, y, x + w, y + GlobalObj->LineHeight}, x, y, CapStr);
}

void TPrnObj::PrintBox(int x, int y, int w, int h)
{
    TCanvas &c = C();
    c.Pen.Width = 10;
    c.Rectangle(x, y, x + w, y + h);
    c.Pen.Width = 5;
}

void TPrnObj::BeginReport(const QString &Title, TPrinterOrientation Orientation)
{
    TPrinter &p = P();
    p.SetOrientation(Orientation);
    RefreshMetrics();
    GlobalObj->AmountPrinted = 0;
    // PrintNewPage adds one before it prints the number, so the first continuation page says 2.
    GlobalObj->PageNum = 1;
    p.Title = Title;
    p.BeginDoc();
}

void TPrnObj::EndReport()
{
    if (P().Printing())
        P().EndDoc();
}

QString ReportFileName(const QString &Title, bool ClassReport)
{
    QString what = Title.trimmed();
    if (ClassReport && !SysObj->RClass.isEmpty())
        what += QStringLiteral(" - ") + SysObj->RClass + QStringLiteral(" - Round ") + QString::number(SysObj->RRound);
    else if (!ClassReport && !SysObj->EName.isEmpty())
        what = SysObj->EName + QStringLiteral(" - ") + Title;
    const QString name = FileSafeName(what);
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Without a usable documents folder the file goes to the server module's TempDir, or to the
    // system's temporary folder when there is no such module.
    if (dir.isEmpty() || !QDir().mkpath(dir))
        dir = ServerMod ? ServerMod->TempDir : QDir::tempPath();
    return QDir(dir).filePath(name.trimmed() + QStringLiteral(".pdf"));
}

bool ChooseReportPrinter(const QString &Title, bool ClassReport)
{
    // The file the last dialog ended on: the next report suggests its own.
    static QString lastFile;
    TPrinter *p = Printer();
    p->Title = Title;
    const QString current = p->OutputFileName();
    // With no output file, one is suggested only if no printer exists. A file left from the last
    // dialog is replaced, and any other was set since then and is kept.
    if (current.isEmpty() ? p->Printers().isEmpty() : current == lastFile)
        p->SetOutputFileName(ReportFileName(Title, ClassReport));
    const bool ok = p->PrintDialog(Title);
    // The dialog may come back confirmed with no file; without a printer the report would have
    // nowhere to go.
    if (ok && p->OutputFileName().isEmpty() && p->Printers().isEmpty())
        p->SetOutputFileName(ReportFileName(Title, ClassReport));
    // Noted after a cancel too, so a leftover name is still recognised next time.
    lastFile = p->OutputFileName();
    return ok;
}
