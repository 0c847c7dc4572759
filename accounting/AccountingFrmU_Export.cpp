// General Journal > Export Journal: the lines the journal page last listed,
// in its order, to a workbook of one sheet "General Journal".

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QStandardPaths>

#include "AccountingFrmU.h"

#include "accounting/AcctModU.h"
#include "accounting/AcctU.h"
#include "core/FTPunitU.h"
#include "core/Globals.h"
#include "core/ProgressU.h"
#include "core/SysObjU.h"
#include "core/WorkbookExportU.h"
#include "platform/DataSetU.h"
#include "platform/DialogsU.h"
#include "platform/WorkbookU.h"

// Turns the open journal query into a one-sheet workbook. The menu handler settles the file name
// and hands it to ExportJournal, which matches a fixed column table to the query's fields, walks
// the rows and has JournalCellText make each cell's text by the column's kind. The query is not
// reopened here, so it must be open already; when it is closed the export ends before a workbook
// is started.
void TAccountingFrm::ExpJournalMnuClick()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString file = Dialogs::SaveFileName(QStringLiteral("Export General Journal"),
                                         QDir(dir).filePath(FileSafeName(SysObj->Association + QStringLiteral(" General Journal.xlsx"))),
                                         QStringLiteral("Excel spreadsheet (*.xlsx);;All Files (*)"));
    // An empty name means the user gave none, so nothing is exported.
    if (file.isEmpty())
        return;
    // A name typed without an extension gets .xlsx: "June" becomes "June.xlsx", while "June.txt"
    // is kept as typed.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".xlsx");
    ExportJournal(file);
}

// A journal value as the sheet's text, as its field gives it: "True"/"False"
// for a mark, the short date, numbers and amounts in plain decimals,
// nothing for a missing value.
QString JournalCellText(const QVariant &Value, WorkbookExport::TKind Kind)
{
    using namespace WorkbookExport;
    if (Value.isNull() || !Value.isValid())
        return QString();
    switch (Kind) {
    case Flag:
        return Value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case Date: {
        const QDate d = Value.typeId() == QMetaType::QDateTime ? Value.toDateTime().date() : Value.toDate();
        return d.isValid() ? d.toString(QStringLiteral("M/d/yyyy")) : QString();
    }
    case Number: {
        // Whole numbers skip the currency conversion; any other type goes through it below.
        switch (Value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::Long:
            return QString::number(Value.toLongLong());
        default:
            break;
        }
        try {
            return PlainAmount(CurrencyFromVariant(Value));
        } catch (const ECurrencyError &) {
            // A value that is no amount leaves the outer switch here and comes out as its plain
            // string, so one odd value does not stop the export.
            break;
        }
    }
    case Text:
        break;
    }
    return Value.toString();
}

void TAccountingFrm::ExportJournal(const QString &fName)
{
    using namespace WorkbookExport;
    TQuery *j = AcctMod ? AcctMod->JournalQry : nullptr;
    if (!j || !j->Active())
        return;
    struct TCol {
        const char *Title, *Field;
        TKind Kind;
    };
    static const TCol cols[] = {{"Web", "WEB", Flag},         {"Ref", "REFUNDED", Flag},  {"Chrg", "CHARGE", Flag},
                                {"Ad", "AD", Flag},           {"User", "USERCODE", Text}, {"Date", "JDATE", Date},
                                {"Dep", "DEPOSIT", Flag},     {"Check", "RCHECK", Number}, {"Folio", "FOLIO", Number},
                                {"Inv", "INVOICE", Number},   {"TFB", "TFBATCH", Number}, {"RName", "RNAME", Text},
                                {"Account", "ACCOUNT", Number}, {"Memo", "RMEMO", Text},  {"Debit", "DEBIT", Number},
                                {"Credit", "CREDIT", Number}};
    // Field positions are looked up once, before the rows. A field the query lacks gets -1: its
    // column keeps the title and stays blank.
    std::vector<int> index;
    for (const TCol &c : cols) {
        TField *f = j->FindField(QString::fromLatin1(c.Field));
        index.push_back(f ? f->Index : -1);
    }
    TProgress progress(TProgress::Gauge);
    progress.Start(QStringLiteral("Exporting Journal"), j->RecordCount() + 1);
    TWorkbookWriter wb(fName);
    wb.AddSheet(QStringLiteral("General Journal"));
    for (int c = 0; c < 16; ++c)
        wb.SetText(1, 1, c + 1, QString::fromLatin1(cols[c].Title));
    for (int r = 0; r < j->RecordCount(); ++r) {
        for (int c = 0; c < 16; ++c)
            if (index[c] >= 0) {
                // Rows are read by number, with no step through the dataset here. Row 1 holds the
                // titles, so journal row 0 goes to sheet row 2.
                const QString text = JournalCellText(j->RowValue(r, index[c]), cols[c].Kind);
                if (!text.isEmpty())
                    wb.SetText(1, r + 2, c + 1, text);
            }
        wb.Flush(1, r + 2);
        progress.Step();
    }
    progress.Finish();
    // An open journal without lines gets here too and gives a sheet of titles alone.
    Save(wb, QStringLiteral("ExportJournal"));
}
