#pragma once
// What the books' printed reports share: the frame of a print job with its
// abort window, the heading lines and the cell formats.

#include <QDate>
#include <QString>

#include "core/ProgressU.h"
#include "platform/CurrencyU.h"
#include "platform/PrinterU.h"

// A report's print job: the abort window with its gauge and the job begun
// on construction; the job ended (unless aborted), the gauge filled and the
// window hidden on destruction.
class TReportFrame {
public:
    TReportFrame(const QString &Caption, int Max, const QString &JobTitle, TPrinterOrientation Orientation);
    ~TReportFrame();
    TReportFrame(const TReportFrame &) = delete;
    TReportFrame &operator=(const TReportFrame &) = delete;
    void Step();

private:
    TProgress Progress;
};

// "dddd, mmmm d, yyyy".
QString ReportDate(const QDate &d);
// "%7.2m".
QString ReportMoney(Currency c);
// A line of one blank cell.
void PrintBlankLine(int Width = 2);
// The heading of a listing: the report's name and today's date in 12-point
// bold, the association and producer lines in 8-point bold, a blank line.
void PrintReportHeading(const QString &Heading, const QString &Association);
