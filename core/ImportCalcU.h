#pragma once
// What the imports read from a sheet or a text file, as plain functions over
// plain text rows: every row is read and checked before anything is written,
// so a bad file is refused whole with each fault by sheet, row and column,
// and the rows that are passed over are listed. The import routines
// (contestants/BKUtilsU) read the workbook, call these and write the rows they return.

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <utility>
#include <vector>

#include "platform/CurrencyU.h"

namespace ImportCalc {

// The headings of row 1 of the contestants workbook, which the export
// writes and the import knows again.
const QStringList &ContestantHeadings();

// One fault of a file or one row passed over. Col 0: the whole row; Sheet
// empty: a line of a text file.
struct TProblem {
    QString Sheet;
    int Row = 0;
    int Col = 0;
    QString What;
};
// 'Sheet "Entries", row 5, column C: ...' or 'Line 5: ...'.
QString ProblemText(const TProblem &p);
QStringList ProblemTexts(const std::vector<TProblem> &problems);

// A sheet's cells as text, rows from 1; a row may be shorter than others.
struct TSheetText {
    QString Name;
    std::vector<QStringList> Rows;
    int RowCount() const { return int(Rows.size()); }
    QString Cell(int row, int col) const;
    bool RowEmpty(int row) const;
};

// What a file name's own suffix, in any letter case, makes of it.
enum class TFileKind { Workbook, OldWorkbook, Text, Other };
TFileKind KindOf(const QString &fileName);

// A text file's bytes: UTF-8 when they are valid UTF-8, else Windows-1252.
QString DecodeText(const QByteArray &bytes);

// A date as offices type it: M/d/yyyy, M/d/yy, yyyy-MM-dd (a time after it
// is ignored); invalid when it is none of these.
QDate ParseDate(const QString &text);
// Money as typed: "12.50", "$1,234.50", "(12.00)"; nullopt when not money.
std::optional<Currency> ParseMoney(const QString &text);

// ---------------------------------------------------------------- contestants

struct TContestantLayout {
    QStringList Names;  // the name fields, in column order
    QStringList Others; // the other fields, in column order after them
};
// The layout of the program's own contestants workbook.
TContestantLayout ContestantPreset();

struct TMembership {
    QString Assoc, Member, District, Horse;
    QDate Expires;
};

// A contestant, with the animals and memberships of its row and of the
// rows below it that carry only those (the blocks of the contestants
// workbook), in row order.
struct TContestant {
    int Row = 0;
    QString RName, FirstName, LastName, Notes, Address, CSZ, Phone, EMail, SS, Bio;
    QDate DOB;
    QStringList Horses;
    std::vector<TMembership> Members;
};

struct TContestantRows {
    std::vector<TContestant> Rows;
    std::vector<TProblem> Skipped; // rows passed over, to be listed
    std::vector<TProblem> Errors;  // faults that refuse the file
};

// The first sheet of a workbook: from row 1 to the row before the first
// whose column 1 holds "Finished", else to the last used row; a first row
// with the headings of the contestants workbook is passed over. A row
// without a name that holds only animal and membership columns belongs to
// the contestant above it (no empty row between); any other row without a
// name is passed over. With the preset, the column after it holds the
// membership's animal, as the contestants workbook writes it.
TContestantRows ContestantSheet(const TSheetText &sheet, const TContestantLayout &layout);
// A delimited text file: a heading line, then a line per contestant, the
// name first, fields split at tabs and commas.
TContestantRows ContestantText(const QString &text, const TContestantLayout &layout);
// Drops the rows whose name is a contestant already (existing) or an earlier
// row's, each listed in Skipped.
void DropDuplicates(TContestantRows &rows, QSet<QString> existing, const QString &sheet);

// ---------------------------------------------------------------- registrations

// The first row of sheet from `first` on whose column 1 is empty (one past
// the last row when none is); every used row below it goes to skipped.
int DataEnd(const TSheetText &sheet, int first, std::vector<TProblem> &skipped);

// The event's vocabulary: class-round entries to their class and round,
// and the charge items' descriptions.
struct TRegVocabulary {
    QHash<QString, std::pair<QString, int>> Rounds;
    QSet<QString> Items;
};
QString RoundEntry(const QString &eclass, int round, const QString &rname);
QString ItemEntry(const QString &description);
inline const QString MainMark = QStringLiteral("Main ");

struct TRegColumn {
    enum TKind { Skip, Name, Animal, Main, Incentive, Item, Nothing };
    TKind Kind = Nothing;
    QString EClass; // Main: the class; Item: the item's description
    int Round = 0;
};
// "Fields To Import" as columns: a class-round entry counts only with the
// mark at its front, and is found in the vocabulary as it stands, so class
// and round names may hold "-", "_", "[" or "Main".
std::vector<TRegColumn> RegLayout(const QStringList &entries, const TRegVocabulary &vocabulary);

// An incentive cell: the class it names, and how many of the row's main
// rounds stand left of it (the incentive goes with the last of them and
// the rounds of that class before it).
struct TRegIncentive {
    QString EClass;
    int Col = 0;
    int MainsBefore = 0;
};
struct TRegRow {
    int Row = 0;
    QString Name, Animal;
    std::vector<std::pair<QString, int>> Mains; // class and round, in column order
    std::vector<TRegIncentive> Incentives;      // in column order
    QStringList Items;                          // item descriptions bought
};
struct TRegRows {
    std::vector<TRegRow> Rows;
    std::vector<TProblem> Skipped;
    std::vector<TProblem> Errors;
};
// From row 1 to the row before the first whose column 1 is empty; rows
// without a name are passed over, and every used row below the end is
// listed as not read.
TRegRows RegistrationSheet(const TSheetText &sheet, const std::vector<TRegColumn> &layout);

// ---------------------------------------------------------------- draw

struct TDrawRow {
    QString Sheet;
    int Row = 0;
    QString Name, Horse;
    QVariant Draw; // a whole number, or null when the cell is empty
};
struct TDrawRows {
    std::vector<TDrawRow> Rows;
    std::vector<TProblem> Skipped;
    std::vector<TProblem> Errors;
};
// Every sheet from row 2 to the row before the first whose column 1 (the
// name) is empty: name, animal, draw number. Used rows below the end are
// listed as not read.
TDrawRows DrawSheets(const std::vector<TSheetText> &sheets);

// ---------------------------------------------------------------- ledger

// The ledger workbook's columns 2 to 29 and the Journal columns they fill.
struct TLedgerColumn {
    const char *Name;
    enum TType { Text, Integer, Boolean, Date, Money } Type;
    int Size; // characters of a text column
};
const std::vector<TLedgerColumn> &LedgerColumns();

struct TLedgerLine {
    int Row = 0;
    std::vector<QVariant> Values; // one per LedgerColumns(), null when empty
};
struct TLedgerRows {
    std::vector<TLedgerLine> Lines;
    QSet<QString> Associations; // the associations the lines name
    std::vector<TProblem> Skipped;
    std::vector<TProblem> Errors;
};
// The first sheet from row 2 to the row before the first whose column 1
// is empty; used rows below the end are listed as not read. Every line
// must belong to association.
TLedgerRows LedgerSheet(const TSheetText &sheet, const QString &association);

} // namespace ImportCalc
