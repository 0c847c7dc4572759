#pragma once
// The system printer and its canvas, over QPrinter and QPainter, shaped like
// the printer object the reports were written for. One global instance,
// Printer(); the printer dialog goes through the dialog seam.
//
// Coordinates are device pixels of the printable area, (0, 0) at its top
// left. Output goes to the chosen printer, or to a PDF file when
// OutputFileName is set (or the user chose a file in the printer dialog);
// PDF pages are laid out on US Letter at 600 dots per inch, the resolution of
// an ordinary office laser printer.
//
// Errors: BeginDoc with no printer and no output file, NewPage/EndDoc/Abort
// while not printing, and changing the orientation or page size while
// printing throw EPrinter. Drawing while not printing (before BeginDoc, after
// EndDoc or Abort) draws nothing; text metrics work at any time.
// Abort ends the job at once: nothing more is drawn and no further page
// starts; a PDF keeps the pages that were finished before it.

#include <array>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPageSize>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>

class QImage;
class QPainter;
class QPrinter;
class TPrinter;

class EPrinter : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum TPrinterOrientation { poPortrait, poLandscape };
enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear };
enum TBrushStyle { bsSolid, bsClear };

// Left, top, right, bottom; right and bottom are just outside the rectangle.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

struct TFont {
    QString Name = QStringLiteral("Tahoma");
    int Size = 8; // points
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    QColor Color = Qt::black;
    bool operator==(const TFont &) const = default;
};

struct TPen {
    QColor Color = Qt::black;
    int Width = 1; // device pixels
    TPenStyle Style = psSolid;
};

struct TBrush {
    QColor Color = Qt::white;
    TBrushStyle Style = bsSolid;
};

// Font, pen and brush are plain fields; each drawing call uses their values
// at that moment.
class TCanvas {
public:
    TFont Font;
    TPen Pen;
    TBrush Brush;

    // Text with its top left at (x, y); a solid brush fills the text's box.
    void TextOut(int x, int y, const QString &text);
    // Text from (x, y) cut at the rectangle; a solid brush fills the rectangle.
    void TextRect(const TRect &rect, int x, int y, const QString &text);
    int TextWidth(const QString &text) const;
    int TextHeight(const QString &text) const;

    void MoveTo(int x, int y);
    void LineTo(int x, int y); // with the pen, from the pen position
    QPoint PenPos() const { return Pos; }
    // Outline with the pen, inside filled with the brush.
    void Rectangle(int x1, int y1, int x2, int y2);
    void Rectangle(const TRect &r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    void FillRect(const TRect &r); // with the brush, no outline
    void StretchDraw(const TRect &r, const QImage &image);

private:
    friend class TPrinter;
    explicit TCanvas(TPrinter *owner) : Owner(owner) {}
    QPainter *painter() const;
    void applyPen(QPainter &p) const;
    // The font of Font on the printer, made once for each font and
    // resolution: a report's columns would otherwise make it for each cell.
    // A few are kept, since a check or a report's heading takes turns
    // between fonts on every item.
    struct TMade {
        TFont Of;
        int Dpi = 0;
        QFont Font;
        QFontMetrics Metrics{QFont()};
        qreal Ascii[128] = {}; // advances of the printable ASCII letters
    };
    const TMade &Made() const;
    // Whether text fits in width, mostly without laying it out.
    bool Fits(const TMade &m, const QString &text, int width) const;

    TPrinter *Owner;
    QPoint Pos;
    mutable std::array<TMade, 8> Cache;
    mutable size_t NextMade = 0;
};

class TPrinter {
public:
    TPrinter();
    ~TPrinter();
    TPrinter(const TPrinter &) = delete;
    TPrinter &operator=(const TPrinter &) = delete;

    // The printers of this machine; the index -1 is the default printer.
    QStringList Printers() const;
    int PrinterIndex() const; // -1 also while printing to a PDF file
    void SetPrinterIndex(int index);

    // A PDF file to print to instead of a printer; empty: the printer.
    QString OutputFileName() const;
    void SetOutputFileName(const QString &fileName);

    QString Title; // the document's name, taken at BeginDoc

    TPrinterOrientation Orientation() const;
    void SetOrientation(TPrinterOrientation o);
    QPageSize PageSize() const;
    void SetPageSize(const QPageSize &size);

    void BeginDoc();
    void EndDoc();
    void NewPage();
    void Abort();
    bool Aborted() const { return IsAborted; }
    bool Printing() const { return IsPrinting; }
    int PageNumber() const { return PageNo; }

    TCanvas &Canvas() { return TheCanvas; }

    int PageWidth() const;  // printable area, current orientation
    int PageHeight() const;
    int PixelsPerInchX() const;
    int PixelsPerInchY() const;

    // The printer dialog, through the dialog seam; true when the user chose
    // to print. The choice stays with this printer.
    bool PrintDialog(const QString &title = QString());

    QPrinter *Device() const { return Dev.get(); }

private:
    friend class TCanvas;
    std::unique_ptr<QPrinter> Dev;
    std::unique_ptr<QPainter> Paint;
    TCanvas TheCanvas;
    bool IsPrinting = false;
    bool IsAborted = false;
    int PageNo = 0;
};

// The global printer, made on first use and freed with the application.
TPrinter *Printer();
// Puts another printer in place of the global one and gives back the old
// one (which the caller then owns); nullptr makes a fresh one on next use.
TPrinter *SetPrinter(TPrinter *printer);
