#pragma once
// The contestants' round trip to spreadsheets and text files: imports of
// contestants, registrations, draws and the ledger, and the copy of the
// contestants of another association. Each import reads and checks the
// whole file first and writes in one unit of work: a refused, failed or
// cancelled import leaves the database as it was.

#include <QString>
#include <QStringList>
#include <vector>

#include "core/ImportCalcU.h"

class TWorkbook;

// Contestants from a workbook or a delimited text file, in the column
// order of ImportSeqFrm; asks first.
void ImportContestants(const QString &FileName);
void ImportContestantsXls(const QString &FileName);
void ImportContestantsTxt(const QString &FileName);

// Every contestant of another association, with animals and memberships,
// copied into the current one under new person numbers.
void CopyAssocContestants(const QString &Assoc);

// A registrations workbook in the layout of ImportRegFrm; asks first.
void ImportRegistrations(const QString &FileName);
void ImportRegistrationsXls(const QString &FileName);
// "Fields Available" of the registrations window for the current event,
// and what its class-round and item entries stand for.
QStringList RegistrationFields();
ImportCalc::TRegVocabulary RegistrationVocabulary();

// A draw workbook into the current class round; asks first.
void ImportDraw(const QString &FileName);
void ImportDrawXls(const QString &FileName);

// A ledger workbook in place of the current association's ledger lines;
// asks first. Only for the administrator.
void ImportLedger(const QString &FileName);
void ImportLedgerXls(const QString &FileName);

// The sheets of a workbook as text (only the first with firstOnly).
std::vector<ImportCalc::TSheetText> SheetTexts(const TWorkbook &wb, bool firstOnly);

// Spreadsheet exports. Each builds its workbook and saves it through
// WorkbookExport::Save (which asks before it replaces a file). Social
// Security numbers go out only when withSS is set; otherwise their column
// stays empty.
void ExportContestantsXls(const QString &FileName, bool withSS = false);
void ExportDrawXls(const QString &FileName);
// The results of every race class round of the current event, with the
// member number each contestant holds in Assoc (and District, when given).
void ExportResultsXls(const QString &FileName, const QString &Assoc, const QString &District);
// The ledger lines of every item of the current event's charge classes,
// one sheet an item.
void ExportChargesXls(const QString &FileName);
// Every member-results record of the association, newest event first; the
// records of one membership association share its sheet, one below the
// other.
void ExportPointsXls(const QString &FileName);
// Every contestant of the association with its animals, memberships and
// their points, checks with their lines, and ledger lines with totals.
void ExportDBXls(const QString &FileName, bool withSS = false);
