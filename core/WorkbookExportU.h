#pragma once
// What every spreadsheet export shares: cells written by the column's kind
// (a text never turns into a formula or a number, so "=1+1" and "007" stay
// as typed), sheet names a workbook accepts, and the save that asks before
// it replaces a file and reports what happened.

#include <QString>
#include <QStringList>
#include <QVariant>

class TWorkbookWriter;

namespace WorkbookExport {

enum TKind { Text, Number, Date, Flag };

// Writes the value as its kind: a text as text, a number (also one stored
// as decimal text) as a number, a date as a date, a flag as TRUE or FALSE;
// an empty value leaves the cell empty.
void Put(TWorkbookWriter &wb, int sheet, int row, int col, const QVariant &value, TKind kind = Text);

// True for a value held as a number (not as text): it is written as it is,
// without a way through its decimal text.
bool IsNumber(const QVariant &value);

// A sheet name a workbook opens: characters it refuses taken out,
// apostrophes at either end dropped, cut to 31 characters; a name already
// in taken (in any letter case) gets " (2)", " (3)" … within the 31. The
// name is added to taken.
QString SheetName(const QString &wanted, QStringList &taken);

// Puts the written workbook in place under its file name: asks "File
// Exists. Replace with this new file?" first when there is one (No leaves
// it untouched), refuses a file it cannot replace, and shows "<file> has
// been saved." only once the whole file is in place, or the failure. True
// when saved; unsaved, the writer leaves nothing behind.
bool Save(TWorkbookWriter &wb, const QString &Routine);

} // namespace WorkbookExport
