#pragma once
// Spreadsheet workbooks (.xlsx) in place of driving a spreadsheet program:
// a workbook held in memory, read from a file (minizip and the XML reader)
// or made new, its sheets and cells read and written, and saved (through
// libxlsxwriter). Rows, columns and sheets count from 1. Failures raise
// EWorkbookError with a text for the user; nothing here shows a window.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <stdexcept>
#include <deque>
#include <memory>
#include <vector>

class EWorkbookError : public std::runtime_error {
public:
    explicit EWorkbookError(const QString &message)
        : std::runtime_error(message.toStdString()), Message(message) {}
    QString Message;
};

// One cell's stored value.
struct TCell {
    enum TKind : unsigned char { Empty, Text, Number, Date, Boolean, Formula };
    TKind Kind = Empty;
    double Num = 0;   // Number, Date (the day's serial), Boolean (0 or 1)
    QString Str;      // Text; Formula: the formula without its "="
};

class TWorkbookWriter;

// Amounts and dates as offices type them, read alike by a cell's entry and
// by the imports. SplitTypedAmount takes the sign off (brackets or a
// leading minus, which cancel each other) and then a "$"; UngroupThousands
// drops commas only where they group thousands, true when it did.
struct TTypedAmount {
    bool Negative = false;
    QString Rest;
};
TTypedAmount SplitTypedAmount(QString Text);
bool UngroupThousands(QString &Text);
// M/d/yyyy, yyyy-MM-dd or M/d/yy (00-29 this century); invalid otherwise.
QDate ParseTypedDate(const QString &Text);
struct lxw_workbook;
struct lxw_format;

// How much of a workbook a reader takes in. A sheet with a value past the
// rows or columns, or with more filled cells, is refused whole while it is
// read, before it can fill the memory.
struct TWorkbookBound {
    int Rows = 1048576;
    int Columns = 16384;
    qsizetype Cells = 0; // 0: no bound
};
// What an import reads of a sheet.
constexpr TWorkbookBound ImportBound{250000, 256, 4000000};

class TWorkbook {
public:
    TWorkbook();
    ~TWorkbook();
    TWorkbook(const TWorkbook &) = delete;
    TWorkbook &operator=(const TWorkbook &) = delete;

    // Opens a workbook file: its sheets in file order, the first active. A
    // missing or unreadable file, an old-format (.xls) workbook, and a file
    // that is not a workbook or is damaged each raise their own message.
    void Open(const QString &fileName, const TWorkbookBound &bound = {});
    // An empty workbook with one empty sheet, "Sheet1".
    void New();

    int SheetCount() const { return int(Sheets.size()); }
    QString SheetName(int sheet) const;
    // Names a sheet; a name a workbook cannot hold (empty, over 31
    // characters, one of : \ / ? * [ ], an apostrophe at either end, or the
    // name of another sheet in any letter case) raises an error.
    void SetSheetName(int sheet, const QString &name);
    // A new empty sheet in front of the active one, which it then is; its
    // number (the active sheet's old place). An empty name gives "SheetN".
    int AddSheet(const QString &name = QString());
    int ActiveSheet() const { return Active; }
    void Activate(int sheet);

    // The last row and column that hold anything (0 on an empty sheet).
    int RowCount(int sheet) const;
    int ColumnCount(int sheet) const;

    // The columns of a row that hold a stored cell, empty or not: a reader
    // walks these, never the sheet's full width.
    int StoredColumns(int sheet, int row) const;

    const TCell &Cell(int sheet, int row, int col) const;
    // A cell as text: a number in plain decimal form, a date as M/d/yyyy,
    // a Boolean as TRUE or FALSE, a formula as its last value when the file
    // kept one (else the formula), an empty cell as an empty text.
    QString Text(int sheet, int row, int col) const;

    // Writes a cell as a user types it: "=..." becomes a formula, a text
    // that reads as a number, an amount of money ("$1,234.50", "(12.00)")
    // or a date (M/d/yyyy, yyyy-MM-dd) becomes that value, any other stays
    // text; an empty text empties the cell.
    void SetEntry(int sheet, int row, int col, const QString &text);
    // Typed writes: the cell holds exactly this.
    void SetText(int sheet, int row, int col, const QString &text);
    void SetNumber(int sheet, int row, int col, double value);
    void SetDate(int sheet, int row, int col, const QDate &date);
    void SetBoolean(int sheet, int row, int col, bool value);
    void SetFormula(int sheet, int row, int col, const QString &formula);
    void Clear(int sheet, int row, int col);

    // Writes the workbook to the file (in .xlsx form whatever the name
    // says) through a temporary file beside it, so a failed save leaves any
    // earlier file as it was; an error when it cannot be written.
    void Save(const QString &fileName);
    // The workbook is as its file holds it: true after Open or a Save, false
    // after New and after any change.
    bool Saved() const { return FSaved; }
    QString FileName() const { return FFileName; }

    // Helpers the readers of imports share.
    static QString NumberText(double v);
    static QDate DateOfSerial(double serial);
    static double SerialOfDate(const QDate &d);
    static QString ColumnName(int col); // 1 -> "A", 27 -> "AA"

private:
    struct TSheet {
        QString Name;
        std::vector<std::vector<TCell>> Rows; // [row-1][col-1], ragged
        int Cols = 0;
    };
    TSheet &SheetAt(int sheet);
    const TSheet &SheetAt(int sheet) const;
    TCell &Put(int sheet, int row, int col);
    void CheckName(const QString &name, int except) const;
    std::vector<TSheet> Sheets;
    int Active = 1;
    bool FSaved = false;
    QString FFileName;
};

// Cells made ready for a TWorkbookWriter away from it, on another thread
// too: texts already in UTF-8, so that writing them is the library's work
// alone. Rows go in ascending order; the rules of the writer's typed
// writes hold (an empty text or an invalid date leaves no cell).
class TReadyCells {
public:
    struct TOne {
        int Row, Col;
        TCell::TKind Kind;
        double Num;
        qsizetype Text; // Text, Formula: where its UTF-8 starts in Texts()
    };
    void SetText(int row, int col, const QString &text);
    void SetNumber(int row, int col, double value);
    void SetDate(int row, int col, const QDate &date);
    void SetBoolean(int row, int col, bool value);
    // Room for about this many cells and bytes of text.
    void Reserve(qsizetype cells, qsizetype textBytes);
    // The row after the last one that holds a cell (first row: 1).
    int End() const { return Cells.empty() ? 1 : Cells.back().Row + 1; }
    const std::vector<TOne> &All() const { return Cells; }
    // Every text, each ended by a zero byte: one block, not one each.
    const char *Texts() const { return Buf.constData(); }

private:
    void Add(int row, int col, TCell::TKind kind, double num, qsizetype text = -1);
    std::vector<TOne> Cells;
    QByteArray Buf;
};

// A workbook written to its file while it is made, so that an export of any
// size holds in memory only the rows it has not finished: each sheet keeps
// its rows from the last Flush on, and hands the rows before a Flush to the
// file (a later write to them is refused). Sheets go into the file in the
// order they are added; the first is the active one unless Activate says
// otherwise. Everything goes to a temporary file beside FileName, which
// Save renames into place once it is whole; a writer dropped unsaved leaves
// no file behind and any earlier file as it was. A folder that takes no
// file is reported by Save, so the work before it runs the same way.
class TWorkbookWriter {
public:
    explicit TWorkbookWriter(const QString &fileName);
    ~TWorkbookWriter();
    TWorkbookWriter(const TWorkbookWriter &) = delete;
    TWorkbookWriter &operator=(const TWorkbookWriter &) = delete;

    // A new sheet after the others, its number; the name rules of
    // TWorkbook::SetSheetName, an empty name gives "SheetN".
    int AddSheet(const QString &name = QString());
    int SheetCount() const { return int(Sheets.size()); }
    QString SheetName(int sheet) const;
    void Activate(int sheet);

    // Typed writes, as TWorkbook's; an empty text or an invalid date leaves
    // the cell empty.
    void SetText(int sheet, int row, int col, const QString &text);
    void SetNumber(int sheet, int row, int col, double value);
    void SetDate(int sheet, int row, int col, const QDate &date);
    void SetBoolean(int sheet, int row, int col, bool value);
    void SetFormula(int sheet, int row, int col, const QString &formula);
    void SetCell(int sheet, int row, int col, const TCell &cell);
    // The sheet's rows before row are whole: written out and let go.
    void Flush(int sheet, int row);
    // Writes cells made ready elsewhere, below every row written or held
    // so far; their rows are then whole.
    void WriteReady(int sheet, const TReadyCells &cells);

    // Finishes the file and puts it in place under FileName (replacing
    // one there); an error when it cannot be written.
    void Save();
    bool Saved() const { return FSaved; }
    QString FileName() const { return FFileName; }
    // Drops what was written: no file is made.
    void Discard();

private:
    struct TOut;
    TOut &SheetAt(int sheet);
    const TOut &SheetAt(int sheet) const;
    void Write(TOut &s, int row, const std::vector<TCell> &cells);
    std::vector<std::unique_ptr<TOut>> Sheets;
    QString FFileName, Tmp, FError;
    lxw_workbook *Wb = nullptr;
    lxw_format *DateFmt = nullptr;
    bool FSaved = false;
};
