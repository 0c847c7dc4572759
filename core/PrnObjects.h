#pragma once
// Line-and-column page printing on the current printer (Printer()). The
// primitives keep no state: the print position, line height, page number and
// the printer's resolution live in GlobalObj, so a report, its headings and
// its page breaks share one position.
//
// Widths are column units: the page width / 80 in portrait, / 132 in
// landscape. Lines are spaced by s = (ppi mod lh) div (ppi div lh), which
// spreads the rest of an inch over the lines that fit in it.
//
// Once the job is aborted the text primitives print nothing (PrintLine still
// moves the position, so page-break tests keep working); the rules, frames and
// bands draw on the ended job, which reaches no paper.

#include <QDate>
#include <QList>
#include <QString>

#include "platform/PrinterU.h"

// One cell of a printed line: its text and its width in column units.
struct TPrnItem {
    QString Text;
    int Width = 0;
};
using TPrnItems = QList<TPrnItem>;

class TPrnObj {
public:
    void PrintLine(const TPrnItems &Items, bool Paint);
    void PaintBox();
    void DrawLine();
    void FramePage();
    void PrintHeader(const QString &S);
    void PrintSubHeader(const QString &S);
    void AdjustCenter(const QString &S);
    void PrintFooter(const QString &S, int Lines, int Line);
    void PrintNewPage(const QString &RptName, const QDate &RptDT);
    void RptHeader(const QString &TopStr, bool NewPage);
    void Skip(int n);
    // The canvas font's size and weight; italic and strike-out off.
    void SetFont(int Size, bool Bold = false, bool Underline = false);
    void PrintString(const QString &CapStr, int x, int y);
    void PrintBox(int x, int y, int w, int h);

    // The steps every report shares.
    // The printer's metrics into GlobalObj, position 0, page 1, the
    // orientation and the job title, then the document begins.
    void BeginReport(const QString &Title, TPrinterOrientation Orientation);
    // Ends the document unless the job was aborted (which ended it already).
    void EndReport();
    // True when fewer than n line heights remain below the position.
    bool PageFull(int n = 3) const;
    bool Aborted() const;

    // Text height of "X" and the printer's resolution into GlobalObj.
    void RefreshMetrics();
    // The spacing s for the current metrics (0 where it is not defined).
    static int Spacing(int LineHeight, int PixelsPerInchY);
    int Spacing() const;
    // Pixels of one column unit on the current page.
    int ColumnUnit() const;

private:
    TPrinter &P() const { return *Printer(); }
    TCanvas &C() const { return Printer()->Canvas(); }
};

// A report's own file in the documents folder, named after the report and
// what it covers (a class report: the class and round; else the event), so
// one report never suggests overwriting another.
QString ReportFileName(const QString &Title, bool ClassReport = false);
// The printer dialog for one report, true when confirmed. It suggests the
// report's own file unless a file was chosen for this report before the
// dialog; where no printer is set up the report goes to that file.
bool ChooseReportPrinter(const QString &Title, bool ClassReport = false);
