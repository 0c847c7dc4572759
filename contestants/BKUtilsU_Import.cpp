/*
 * Brings contestants, registrations, draws and ledger lines from files into the local database,
 * and copies contestants from another association. A file is first turned into plain cell text,
 * then into typed rows with lists of errors and skipped rows; an error refuses the whole file
 * before the first insert. The writing runs inside WriteAll as one unit of work, and registrations
 * and draws pass through WriteEntries, which adds the check on paid rounds and the new balances.
 * TPeople and TEntries load what the database holds once and add to it as they insert, so a repeat
 * within the same file is found without another query. SysObj supplies the association, event,
 * class and round that the rows are written under.
 */
#include "BKUtilsU.h"

#include <QApplication>
#include <QCursor>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <functional>

#include "accounting/AcctModU.h"
#include "contestants/ImportRegFrmU.h"
#include "contestants/ImportSeqFrmU.h"
#include "core/AssocU.h"
#include "core/BKMsgDlgU.h"
#include "core/Globals.h"
#include "core/LedgerBalancesU.h"
#include "core/NextModU.h"
#include "core/ProgressU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "platform/DataSetU.h"
#include "platform/DialogsU.h"
#include "platform/SecretBoxU.h"
#include "platform/WorkbookU.h"
#include "races/ChargeCalcU.h"
#include "races/PayoutCalcU.h"
#include "races/RacesU.h"

using namespace ImportCalc;

namespace {

const QString InsertHorse = QStringLiteral("INSERT INTO Horses (REC, USERNAME, ASSOCIATION, RIDERID, HORDER, HORSE) VALUES "
                                           "(:Rec, :UserName, :Association, :RiderID, :HOrder, :Horse)");

// The literals are read as UTF-8, so text with accents or symbols in the source comes out right.
QString S(const char *text) { return QString::fromUtf8(text); }
// Empty text and invalid dates are stored as NULL rather than as an empty value, because a null
// QVariant binds as NULL.
QVariant Opt(const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); }
QVariant Opt(const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(); }
// An entry comes in undrawn ("0"), as one taken at the desk, so that the run
// list's draws take it; one imported with its draw number is in the first
// group of the draw.
QString DrawGroup(const QVariant &draw) { return draw.toInt() > 0 ? S("1") : S("0"); }

// Any answer but Yes, closing the dialog included, counts as No.
bool Confirmed(const QString &file)
{
    return Dialogs::MessageDlg(S("Would you like to import ") + file + S(" file now?"), TMsgKind::Confirmation,
                               TMsgButtons::YesNo) == mrYes;
}

void RefuseName()
{
    Dialogs::MessageBox(S("Unable to import file. Refer to the online help file for importing contestants!"),
                        Dialogs::Title(), TMsgButtons::OK, TMsgKind::Warning);
}

// False means the user has already been told why, so a caller just returns. Only EWorkbookError is
// caught; any other exception passes on to the caller.
bool OpenWorkbook(const QString &file, TWorkbook &wb)
{
    try {
        wb.Open(file, ImportBound);
        return true;
    } catch (const EWorkbookError &e) {
        Dialogs::MessageBox(e.Message, Dialogs::Title(), TMsgButtons::OK, TMsgKind::Warning);
        return false;
    }
}

// The lines shown in the message dialog, which can print them.
void ShowLines(const QStringList &lines)
{
    // Without the message dialog the same lines go into an ordinary message box, so the user still
    // sees them.
    if (!BKMsgDlg) {
        Dialogs::MessageBox(lines.join(u'\n'), Dialogs::Title());
        return;
    }
    BKMsgDlg->MsgMemo->setPlainText(lines.join(u'\n'));
    Dialogs::ShowModal(BKMsgDlg);
}

void ShowRefused(const QString &file, const std::vector<TProblem> &errors)
{
    ShowLines(QStringList{QFileInfo(file).fileName() + S(" was not imported; nothing was written. Correct these cells "
                                                          "and import the file again:")}
              + ProblemTexts(errors));
}

// Reached after a successful import. With no skipped rows the summary alone is enough for a
// message box; otherwise it heads the list of the rows passed over.
void ShowDone(const QString &summary, const std::vector<TProblem> &skipped)
{
    if (skipped.empty()) {
        Dialogs::MessageBox(summary, Dialogs::Title());
        return;
    }
    ShowLines(QStringList{summary, S("These rows were passed over:")} + ProblemTexts(skipped));
}

// Says why the file's rows are not written (bad cells, or no rows at all);
// false when there is nothing to say.
bool Refused(const QString &file, const std::vector<TProblem> &errors, bool empty)
{
    // Errors go before emptiness: a file whose rows were all bad is reported by its cells, not as
    // a file without rows.
    if (!errors.empty())
        ShowRefused(file, errors);
    else if (empty)
        Dialogs::MessageBox(QFileInfo(file).fileName() + S(" holds no rows to import; nothing was written."),
                            Dialogs::Title(), TMsgButtons::OK, TMsgKind::Warning);
    else
        return false;
    return true;
}

// An import that reads workbooks only: confirmed, then read by xls.
void ImportWorkbookFile(const QString &file, void (*xls)(const QString &))
{
    if (!Confirmed(file))
        return;
    // Both workbook kinds go to the same reader, since TWorkbook opens either. Text files are
    // turned away here; only ImportContestants has a reader for them.
    if (KindOf(file) == TFileKind::Workbook || KindOf(file) == TFileKind::OldWorkbook)
        xls(file);
    else
        RefuseName();
}

// Thrown by TImportProgress::Step to leave the writing loops from any depth. It carries nothing,
// as WriteAll supplies the message.
struct ECancelled {};

// The progress of the writing, with its Cancel button; hidden at the end
// whichever way the work ends.
class TImportProgress {
public:
    TImportProgress(const QString &caption, int max)
    {
        P.Start(caption, max);
        P.Zero(1);
        P.Cancellable(true);
    }
    ~TImportProgress() { P.Finish(); }
    // Called after a row has been written. A cancel therefore throws with rows already inserted,
    // and relies on WriteAll's unit of work to undo them. A cancel noticed at the last row's step
    // still abandons the whole import.
    void Step()
    {
        P.Step();
        if (P.Cancelled())
            throw ECancelled();
    }
    TProgress P;
};

// Qt keeps override cursors on a stack, so each set needs its own restore. Doing the restore in
// the destructor covers the early returns of the function that holds this object.
struct TWaitCursor {
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};

// Runs the writing in one unit of work: all of it is stored, or (on a
// cancel or a failure) none of it, and the user is told which.
bool WriteAll(const QString &file, const std::function<void()> &body)
{
    try {
        // Declared inside the try block so that it is destroyed before a handler runs: the unit of
        // work has ended by the time one of the messages below waits for the user.
        TLocalWork work;
        body();
        // Reached only when the body returned normally. An exception from the body skips it, and
        // the work ends uncommitted.
        work.Commit();
        return true;
    } catch (const ECancelled &) {
        Dialogs::MessageBox(S("The import was cancelled; nothing was imported."), Dialogs::Title());
    } catch (const EDatabaseError &e) {
        Dialogs::MessageBox(S("Nothing was imported from ") + QFileInfo(file).fileName() + S(": ") + e.Message,
                            Dialogs::Title(), TMsgButtons::OK, TMsgKind::Error);
    }
    return false;
}

// The query comes back already open, so callers start straight away with an Eof test or read the
// first row. The caller owns it, and its rows live only as long as the returned pointer.
std::unique_ptr<TQuery> Opened(const QString &sql, const QVariantHash &params)
{
    auto q = LocalQuery(sql, params);
    q->Open();
    return q;
}

// The parameter names here must match the placeholders in the SQL: AssocScope suits statements
// with :Association alone, EventScope those that also have :Event.
QVariantHash AssocScope() { return {{S("Association"), SysObj->Association}}; }
QVariantHash EventScope() { return {{S("Association"), SysObj->Association}, {S("Event"), SysObj->Event}}; }

// Sets only the parameters named in values. When a statement is used again, the caller has to
// supply every value that differs from the row before, or the old one would go in again.
void Bind(TQuery &q, const QVariantHash &values)
{
    for (auto it = values.begin(); it != values.end(); ++it)
        q.ParamByName(it.key()) = it.value();
}

// A statement's parameters found once, then set in that order row after
// row: finding each by name again on every row of a large file adds up.
class TBinder {
public:
    // Holds pointers into q's own parameters, so the query must outlive the binder. In
    // WriteContestants the queries are declared first and are therefore destroyed last.
    TBinder(TQuery &q, std::initializer_list<const char *> names)
    {
        for (const char *n : names)
            P.push_back(&q.ParamByName(S(n)));
    }
    // Values are matched by position alone: the list must have the same length and order as the
    // names given to the constructor. Two values swapped would go into the wrong columns without
    // any error.
    void operator()(std::initializer_list<QVariant> values) const
    {
        // Q_ASSERT does nothing in a release build, where a list that is too short would be read
        // past its end.
        Q_ASSERT(values.size() == P.size());
        auto v = values.begin();
        for (TParam *p : P)
            *p = *v++;
    }

private:
    std::vector<TParam *> P;
};

// ---------------------------------------------------------------- contestants and animals

// The association's contestants and animals, found by exact name, and the
// new ones written as they are met.
class TPeople {
public:
    TPeople()
        : InsName(LocalQuery(S("INSERT INTO AllNames (REC, USERNAME, ASSOCIATION, RIDERID, RNAME) VALUES (:Rec, "
                               ":UserName, :Association, :RiderID, :RName)"))),
          InsHorse(LocalQuery(InsertHorse))
    {
        auto names = Opened(S("SELECT RNAME, RIDERID FROM AllNames WHERE Association = :Association ORDER BY REC"),
                            AssocScope());
        // Read in REC order with the first one kept, so a name stored twice leads to its oldest
        // row. With "Ann" at REC 5 as contestant 12 and at REC 9 as contestant 30, Rider("Ann")
        // gives 12.
        for (; !names->Eof(); names->Next())
            if (!Ids.contains(names->Fields().at(0)->AsString()))
                Ids.insert(names->Fields().at(0)->AsString(), names->Fields().at(1)->AsInteger());
        auto horses = Opened(S("SELECT RIDERID, HORSE, HORDER FROM Horses WHERE Association = :Association"), AssocScope());
        // Order keeps the highest HORDER of each contestant, not the number of animals. With
        // orders 1 and 3 stored, the next animal gets 4 and does not collide with the 3.
        for (; !horses->Eof(); horses->Next()) {
            const int id = horses->Fields().at(0)->AsInteger();
            Horses[id].insert(horses->Fields().at(1)->AsString());
            Order[id] = qMax(Order.value(id), horses->Fields().at(2)->AsInteger());
        }
    }
    // The contestant's number, a new contestant when there is none.
    int Rider(const QString &name)
    {
        // The lookup is exact, including upper and lower case: "ann" and "Ann" are two
        // contestants.
        if (auto it = Ids.constFind(name); it != Ids.constEnd())
            return *it;
        const int id = NextMod->NextRiderID();
        Bind(*InsName, {{S("Rec"), NextMod->NextNameRec()}, {S("UserName"), SysObj->UserName},
                        {S("Association"), SysObj->Association}, {S("RiderID"), id}, {S("RName"), name}});
        InsName->ExecSQL();
        // Remembered only after the insert went through, so that a later row with the same name
        // gets this number instead of a second contestant.
        Ids.insert(name, id);
        return id;
    }
    // Adds the animal to the contestant's list unless it is there already; a row without an animal
    // adds nothing. The set and the highest order are updated after the insert, so repeats later
    // in the file are found as well.
    void Horse(int rider, const QString &horse)
    {
        if (horse.isEmpty() || Horses.value(rider).contains(horse))
            return;
        const int order = Order.value(rider) + 1;
        Bind(*InsHorse, {{S("Rec"), NextMod->NextHorseRec()}, {S("UserName"), SysObj->UserName},
                         {S("Association"), SysObj->Association}, {S("RiderID"), rider}, {S("HOrder"), order},
                         {S("Horse"), horse}});
        InsHorse->ExecSQL();
        Horses[rider].insert(horse);
        Order[rider] = order;
    }
    int Added = 0;

private:
    std::unique_ptr<TQuery> InsName, InsHorse;
    QHash<QString, int> Ids;
    QHash<int, QSet<QString>> Horses;
    QHash<int, int> Order;
};

// The association's account named as a class, 0 when there is none.
class TAccounts {
public:
    TAccounts()
    {
        auto q = Opened(S("SELECT DESCRIPTION, ACCOUNT FROM Accounts WHERE Association = :Association ORDER BY REC"),
                        AssocScope());
        // When several accounts share a description, the one with the lowest REC wins.
        for (; !q->Eof(); q->Next())
            if (!ByName.contains(q->Fields().at(0)->AsString()))
                ByName.insert(q->Fields().at(0)->AsString(), q->Fields().at(1)->AsInteger());
    }
    int Matching(const QString &description) const { return ByName.value(description, 0); }

private:
    QHash<QString, int> ByName;
};

// Writes all the rows as new contestants in three passes of thought: count the rows of each table,
// reserve that many numbers in one go, then insert while counting the numbers up. Names already in
// the association must have been dropped before, since nothing here looks for them. With
// spreadsheet false, notes, animals and memberships are left out.
void WriteContestants(const TContestantRows &rows, bool spreadsheet, TImportProgress &progress)
{
    auto name = LocalQuery(S("INSERT INTO AllNames (REC, USERNAME, ASSOCIATION, RIDERID, RNAME, FIRST_NAME, LAST_NAME, "
                             "NOTES, ADDRESS, CSZ, PHONE, EMAIL, DOB, SS, BIO) VALUES (:Rec, :UserName, :Association, "
                             ":RiderID, :RName, :First_Name, :Last_Name, :Notes, :Address, :CSZ, :Phone, :EMail, :DOB, "
                             ":SS, :Bio)"));
    auto horse = LocalQuery(InsertHorse);
    auto member = LocalQuery(S("INSERT INTO Members (REC, ASSOCIATION, RIDERID, AORDER, ASSOC, DISTRICT, MEMBER, HORSE, "
                               "EXPDATE) VALUES (:Rec, :Association, :RiderID, :AOrder, :Assoc, :District, :Member, "
                               ":Horse, :ExpDate)"));
    // Nothing counts the rows: a count costs the engine a trip a row.
    name->CountRows = horse->CountRows = member->CountRows = false;
    // The numbers of all the rows at once: a statement a number would cost
    // as much again as the rows themselves.
    const int n = int(rows.Rows.size());
    int horses = 0, members = 0;
    for (const TContestant &c : rows.Rows) {
        // These counts must follow the same spreadsheet condition as the inserts below, or the
        // reserved block would not fit the rows written.
        horses += spreadsheet ? int(c.Horses.size()) : 0;
        members += spreadsheet ? int(c.Members.size()) : 0;
    }
    // No numbers are reserved for nothing. The caller's unit of work then commits empty, and the
    // summary reports 0 contestants along with the rows that were skipped.
    if (n == 0)
        return;
    // One less than the first reserved number, because the loop counts up before it uses the
    // value. If the block for 3 rows starts at 501, id starts at 500 and the rows get 501, 502 and
    // 503.
    int id = NextMod->NextKeys(S("AllNames"), S("RIDERID"), n) - 1;
    int rec = NextMod->NextKeys(S("AllNames"), S("REC"), n) - 1;
    // With no animals nothing is reserved, and the 0 is never used because no animal row is
    // inserted. Memberships work the same way.
    int horseRec = horses ? NextMod->NextKeys(S("Horses"), S("REC"), horses) - 1 : 0;
    int memberRec = members ? NextMod->NextKeys(S("Members"), S("REC"), members) - 1 : 0;
    const TBinder nameParams(*name, {"Rec", "UserName", "Association", "RiderID", "RName", "First_Name", "Last_Name",
                                     "Notes", "Address", "CSZ", "Phone", "EMail", "DOB", "SS", "Bio"});
    const TBinder horseParams(*horse, {"Rec", "UserName", "Association", "RiderID", "HOrder", "Horse"});
    const TBinder memberParams(*member, {"Rec", "Association", "RiderID", "AOrder", "Assoc", "District", "Member",
                                         "Horse", "ExpDate"});
    TContestantCountHold counted;
    for (const TContestant &c : rows.Rows) {
        ++id;
        // The values stand in the order of the names given to nameParams. SS is passed through
        // SecretBox::Seal before it is bound, so the sealed form is what gets stored.
        nameParams({++rec, SysObj->UserName, SysObj->Association, id, c.RName, Opt(c.FirstName), Opt(c.LastName),
                    spreadsheet ? Opt(c.Notes) : QVariant(), Opt(c.Address), Opt(c.CSZ), Opt(c.Phone), Opt(c.EMail),
                    Opt(c.DOB), Opt(SecretBox::Seal(c.SS)), Opt(c.Bio)});
        name->ExecSQL();
        if (spreadsheet) {
            // The contestants are new, so their animals are numbered from 1 in file order.
            // Memberships start again from 1 with the same variable.
            int order = 0;
            for (const QString &h : c.Horses) {
                horseParams({++horseRec, SysObj->UserName, SysObj->Association, id, ++order, h});
                horse->ExecSQL();
            }
            order = 0;
            // A membership that names no association is taken as one in the current association.
            for (const TMembership &m : c.Members) {
                memberParams({++memberRec, SysObj->Association, id, ++order,
                              m.Assoc.isEmpty() ? SysObj->Association : m.Assoc, Opt(m.District), m.Member,
                              Opt(m.Horse), Opt(m.Expires)});
                member->ExecSQL();
            }
        }
        progress.Step();
    }
    // Comes after the last insert, so an exception in the loop leaves without adding the n rows to
    // the count.
    counted.Add(SysObj->Association, n);
}

// The common end of the workbook and text imports. The rows are taken by value because
// DropDuplicates changes them before they are written. The sheet name is passed along for
// DropDuplicates and is empty for a text file.
void ImportContestantRows(const QString &file, TContestantRows rows, bool spreadsheet, const QString &sheet)
{
    // A file with only skipped rows is not refused as empty: it goes on, writes nothing, and the
    // user sees the list of skipped rows at the end.
    if (Refused(file, rows.Errors, rows.Rows.empty() && rows.Skipped.empty()))
        return;
    QSet<QString> existing;
    {
        auto q = Opened(S("SELECT RNAME FROM AllNames WHERE Association = :Association"), AssocScope());
        for (; !q->Eof(); q->Next())
            existing.insert(q->Fields().at(0)->AsString());
    }
    // Must come before the progress window and the writing, which take their sizes from the rows
    // that are left.
    DropDuplicates(rows, existing, sheet);
    {
        // The block ends the progress before ShowDone opens its dialog, so the two are not on the
        // screen together.
        TImportProgress progress(S("Importing Contestants"), int(rows.Rows.size()) + 1);
        if (!WriteAll(file, [&] { WriteContestants(rows, spreadsheet, progress); }))
            return;
    }
    ShowDone(QStringLiteral("Contestants imported from %1: %2.").arg(QFileInfo(file).fileName()).arg(rows.Rows.size()),
             rows.Skipped);
}

} // namespace

// Turns sheets into lists of cell text, one entry for each sheet row. An empty row stays as an
// empty list, which keeps the sheet's row r at index r - 1. With firstOnly just the first sheet is
// read; a workbook without sheets gives an empty vector.
std::vector<TSheetText> SheetTexts(const TWorkbook &wb, bool firstOnly)
{
    std::vector<TSheetText> out;
    for (int s = 1; s <= (firstOnly ? qMin(1, wb.SheetCount()) : wb.SheetCount()); ++s) {
        TSheetText t;
        t.Name = wb.SheetName(s);
        const int rows = wb.RowCount(s), cols = wb.ColumnCount(s);
        t.Rows.reserve(size_t(rows));
        for (int r = 1; r <= rows; ++r) {
            QStringList cells;
            int last = 0;
            // Only the cells the row stores: a sheet's width is that of its
            // widest row, and one far cell must not widen every other row.
            const int stored = qMin(cols, wb.StoredColumns(s, r));
            for (int c = 1; c <= stored; ++c) {
                cells << wb.Text(s, r, c);
                if (!cells.back().isEmpty())
                    last = c;
            }
            // Cuts the empty cells off the end and keeps those in between. The cells "A", "", "C",
            // "" leave last at 3, so the row becomes "A", "", "C".
            cells.resize(last);
            t.Rows.push_back(std::move(cells));
        }
        out.push_back(std::move(t));
    }
    return out;
}

// ---------------------------------------------------------------- contestants

void ImportContestants(const QString &FileName)
{
    if (!Confirmed(FileName))
        return;
    // Both readers end in ImportContestantRows; they differ in how the rows are read and in
    // whether animals, memberships and notes are written.
    switch (KindOf(FileName)) {
    case TFileKind::Workbook:
    case TFileKind::OldWorkbook: ImportContestantsXls(FileName); break;
    case TFileKind::Text: ImportContestantsTxt(FileName); break;
    case TFileKind::Other: RefuseName(); break;
    }
    // Runs after a refused or failed import too, but not when the user declined at the question
    // above.
    RefreshContestants();
}

void ImportContestantsXls(const QString &FileName)
{
    // The workbook is let go once its text is read, and the text once its
    // rows are: beyond the workbook the import holds only its rows.
    TContestantRows rows;
    QString sheet;
    {
        std::vector<TSheetText> sheets;
        {
            TWorkbook wb;
            if (!OpenWorkbook(FileName, wb))
                return;
            sheets = SheetTexts(wb, true);
        }
        // The column layout comes from the layout window when it exists, and otherwise from the
        // preset.
        const TContestantLayout layout = ImportSeqFrm ? ImportSeqFrm->Layout() : ContestantPreset();
        rows = ContestantSheet(sheets.front(), layout);
        sheet = sheets.front().Name;
    }
    // Moving the rows avoids a second copy of what may be a large file; rows must not be used
    // after this.
    ImportContestantRows(FileName, std::move(rows), true, sheet);
}

void ImportContestantsTxt(const QString &FileName)
{
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly)) {
        Dialogs::MessageBox(S("Unable to open ") + FileName + u'.', Dialogs::Title());
        return;
    }
    const QString text = DecodeText(f.readAll());
    const TContestantLayout layout = ImportSeqFrm ? ImportSeqFrm->Layout() : ContestantPreset();
    // The false leaves notes, animals and memberships unwritten, and a text file has no sheet name
    // to pass.
    ImportContestantRows(FileName, ContestantText(text, layout), false, QString());
}

// ---------------------------------------------------------------- another association

void CopyAssocContestants(const QString &Assoc)
{
    // Within one association the copy would add every contestant a second time under a new number.
    if (Assoc == SysObj->Association) {
        Dialogs::MessageBox(S("You cannot copy contestants to the same association."), Dialogs::Title());
        return;
    }
    const QVariantHash from{{S("Association"), Assoc}};
    // A contestant stored without a name is not copied: no contestant is
    // stored without one (ContestantNameStorable).
    auto people = Opened(S("SELECT RIDERID, RNAME, NOTES, ADDRESS, CSZ, PHONE, EMAIL, SS, BIO, LAST_NAME, FIRST_NAME, "
                           "DOB FROM AllNames WHERE Association = :Association AND TRIM(COALESCE(RNAME, '')) <> '' "
                           "ORDER BY RIDERID ASC"),
                         from);
    auto horses = Opened(S("SELECT RIDERID, HORDER, HORSE FROM Horses WHERE Association = :Association ORDER BY "
                           "RIDERID, HORDER ASC"),
                         from);
    auto members = Opened(S("SELECT RIDERID, AORDER, ASSOC, DISTRICT, MEMBER, HORSE FROM Members WHERE Association = "
                            ":Association ORDER BY RIDERID, REC"),
                          from);
    // Row positions grouped by the source contestant's number, so each contestant's animals and
    // memberships are found without a query per contestant. Rows belonging to a contestant without
    // a name are grouped as well but never looked up.
    QHash<int, std::vector<int>> horseRows, memberRows;
    for (int i = 0; i < horses->RecordCount(); ++i)
        horseRows[horses->RowValue(i, 0).toInt()].push_back(i);
    for (int i = 0; i < members->RecordCount(); ++i)
        memberRows[members->RowValue(i, 0).toInt()].push_back(i);

    const int count = people->RecordCount();
    bool done = false;
    {
        TImportProgress progress(S("Importing Contestants from another ") + Assoc, count);
        // The association's name stands where a file name is expected, so a database failure reads
        // "Nothing was imported from" followed by that name.
        done = WriteAll(Assoc, [&] {
            auto name = LocalQuery(S("INSERT INTO AllNames (REC, USERNAME, ASSOCIATION, RIDERID, RNAME, NOTES, ADDRESS, "
                                     "CSZ, PHONE, EMAIL, SS, BIO, LAST_NAME, FIRST_NAME, DOB) VALUES (:Rec, :UserName, "
                                     ":Association, :RiderID, :RName, :Notes, :Address, :CSZ, :Phone, :EMail, :SS, :Bio, "
                                     ":Last_Name, :First_Name, :DOB)"));
            auto horse = LocalQuery(InsertHorse);
            auto member = LocalQuery(S("INSERT INTO Members (REC, ASSOCIATION, RIDERID, AORDER, ASSOC, DISTRICT, MEMBER, "
                                       "HORSE) VALUES (:Rec, :Association, :RiderID, :AOrder, :Assoc, :District, "
                                       ":Member, :Horse)"));
            name->CountRows = horse->CountRows = member->CountRows = false;
            // These names must stay in the order of the columns that the people query selects
            // after RIDERID, because the copy loop pairs them by position.
            static const char *copied[] = {"RName", "Notes", "Address", "CSZ", "Phone", "EMail", "SS", "Bio",
                                           "Last_Name", "First_Name", "DOB"};
            if (count == 0)
                return;
            int id = NextMod->NextKeys(S("AllNames"), S("RIDERID"), count) - 1;
            int rec = NextMod->NextKeys(S("AllNames"), S("REC"), count) - 1;
            // Reserves a number for every animal of the source association, including those of
            // contestants left out for having no name. With 10 animals, 2 of them belonging to
            // such contestants, 8 numbers are used and 2 stay free.
            int horseRec = horses->IsEmpty() ? 0 : NextMod->NextKeys(S("Horses"), S("REC"), horses->RecordCount()) - 1;
            int memberRec = members->IsEmpty() ? 0 : NextMod->NextKeys(S("Members"), S("REC"), members->RecordCount()) - 1;
            for (int i = 0; i < count; ++i) {
                // The old number is only the key to the animals and memberships of the source;
                // everything written carries the new id, which ties the copied rows together.
                const int source = people->RowValue(i, 0).toInt();
                ++id;
                QVariantHash v{{S("Rec"), ++rec}, {S("UserName"), SysObj->UserName},
                               {S("Association"), SysObj->Association}, {S("RiderID"), id}};
                // Column 0 is the source number, so name k comes from column k + 1: RName from
                // column 1, DOB from column 11. SS is copied in its stored form, without another
                // Seal.
                for (int k = 0; k < 11; ++k)
                    v.insert(S(copied[k]), people->RowValue(i, k + 1));
                Bind(*name, v);
                name->ExecSQL();
                // value() gives an empty list for a contestant without animals and adds no entry
                // to the hash. The stored HORDER is kept, so the animals stay in the order they
                // had.
                for (int h : horseRows.value(source)) {
                    Bind(*horse, {{S("Rec"), ++horseRec}, {S("UserName"), SysObj->UserName},
                                  {S("Association"), SysObj->Association}, {S("RiderID"), id},
                                  {S("HOrder"), horses->RowValue(h, 1)}, {S("Horse"), horses->RowValue(h, 2)}});
                    horse->ExecSQL();
                }
                for (int m : memberRows.value(source)) {
                    Bind(*member, {{S("Rec"), ++memberRec}, {S("Association"), SysObj->Association},
                                   {S("RiderID"), id}, {S("AOrder"), members->RowValue(m, 1)},
                                   {S("Assoc"), members->RowValue(m, 2)}, {S("District"), members->RowValue(m, 3)},
                                   {S("Member"), members->RowValue(m, 4)}, {S("Horse"), members->RowValue(m, 5)}});
                    member->ExecSQL();
                }
                progress.Step();
            }
        });
    }
    if (done)
        Dialogs::MessageBox(QStringLiteral("Contestants copied from %1: %2.").arg(Assoc).arg(count), Dialogs::Title());
}

// ---------------------------------------------------------------- registrations

namespace {

// The event's rounds (class, round, round name) in the order the layout
// window lists them, and its items' descriptions in order.
struct TEventChoices {
    std::vector<std::tuple<QString, int, QString>> Rounds;
    QStringList Items;
};

// Both the field list of the layout window and the vocabulary that reads a layout back are built
// from this, so the two cover the same rounds and items. The fields are offered with races first,
// then by class order and round number.
TEventChoices EventChoices()
{
    TEventChoices out;
    auto rounds = Opened(S("SELECT c.ECLASS, d.ROUND_NUM, d.RNAME FROM EClasses c JOIN EClassesDet d ON d.Association = "
                           "c.Association AND d.Event = c.Event AND d.EClass = c.EClass WHERE c.Association = "
                           ":Association AND c.Event = :Event ORDER BY c.RACE DESC, c.EORDER ASC, d.ROUND_NUM ASC"),
                         EventScope());
    for (; !rounds->Eof(); rounds->Next())
        out.Rounds.emplace_back(rounds->Fields().at(0)->AsString(), rounds->Fields().at(1)->AsInteger(),
                                rounds->Fields().at(2)->AsString());
    auto items = Opened(S("SELECT DESCRIPTION FROM EItems WHERE Association = :Association AND Event = :Event ORDER BY "
                          "DESCRIPTION ASC"),
                        EventScope());
    for (; !items->Eof(); items->Next())
        out.Items << items->Fields().at(0)->AsString();
    return out;
}

} // namespace

// Maps the text of a round's entry back to its class and round number. The key is made by
// RoundEntry, as in RegistrationFields; if one of the two built the text differently, the chosen
// round would no longer be found.
ImportCalc::TRegVocabulary RegistrationVocabulary()
{
    TRegVocabulary v;
    const TEventChoices choices = EventChoices();
    for (const auto &[eclass, round, rname] : choices.Rounds)
        v.Rounds.insert(RoundEntry(eclass, round, rname), {eclass, round});
    for (const QString &item : choices.Items)
        v.Items.insert(item);
    return v;
}

QStringList RegistrationFields()
{
    QStringList out{S("<skip>"), S("Name"), S("Animal")};
    // Before the server module and SysObj exist no event can be read, so only the fixed fields are
    // offered.
    if (!ServerMod || !SysObj)
        return out << S("[Incentive]");
    const TEventChoices choices = EventChoices();
    for (const auto &[eclass, round, rname] : choices.Rounds)
        out << RoundEntry(eclass, round, rname);
    for (const QString &item : choices.Items)
        out << ItemEntry(item);
    return out << S("[Incentive]");
}

namespace {

struct TClassInfo : ChargeCalc::TClassRow {
    // A class needs both the Race flag and one of these two types to have a run list. A "Timed"
    // class with Race off gets its ledger line but no run-list row.
    bool RunList() const { return Race && (EType == u"Timed" || EType == u"Judged"); }
};
using TRoundInfo = ChargeCalc::TRoundRow;
struct TItemInfo {
    QString Description;
    Currency Credit;
    int Account = 0;
    bool Dunmeral = false;
};

// Identifies a ledger line by its contents, so that a repeated import finds what it wrote before.
// The separator character keeps neighbouring fields apart: without it class "A1" round 2 and class
// "A" round 12 would both begin with "A12".
QString LineKey(const QString &eclass, int round, int rider, const QString &rname, const QString &horse,
                const QString &rmemo)
{
    return QStringList{eclass, QString::number(round), QString::number(rider), rname, horse, rmemo}.join(QChar(0x1f));
}

// The event's classes, rounds, items and ledger lines as the registrations
// and draw imports look them up, and the lines and run-list rows written.
class TEntries {
public:
    TEntries()
        : InsLine(LocalQuery(S("INSERT INTO Journal (REC, USERNAME, USERCODE, ASSOCIATION, EVENT, RIDERID, RNAME, JDATE, "
                               "GOS, ECLASS, ROUND_NUM, HORSE, RMEMO, PRICE, CREDIT, ACCOUNT, DUNMERAL, DGROUP, RDRAW) VALUES "
                               "(:Rec, :UserName, :UserCode, :Association, :Event, :RiderID, :RName, :JDate, 1, :EClass, "
                               ":Round_Num, :Horse, :RMemo, :Price, :Credit, :Account, :Dunmeral, :DGroup, :RDraw)"))),
          InsRider(LocalQuery(S("INSERT INTO Riders (REC, USERNAME, ASSOCIATION, EVENT, ECLASS, ROUND_NUM, RIDERID, "
                                "RNAME, HORSE, GJREC, DGROUP, RDRAW) VALUES (:Rec, :UserName, :Association, :Event, :EClass, "
                                ":Round_Num, :RiderID, :RName, :Horse, :GJRec, :DGroup, :RDraw)")))
    {
        auto classes = Opened(S("SELECT ECLASS, DESCRIPTION, ETYPE, USE, RACE, FEE FROM EClasses WHERE Association = "
                                ":Association AND Event = :Event"),
                              EventScope());
        for (; !classes->Eof(); classes->Next()) {
            auto f = [&](int i) { return classes->Fields().at(i); };
            TClassInfo c;
            c.Found = true;
            c.EClass = f(0)->AsString();
            c.Description = f(1)->AsString();
            c.EType = f(2)->AsString();
            c.Use = f(3)->AsBoolean();
            c.Race = f(4)->AsBoolean();
            c.Fee = f(5)->AsCurrency();
            // All rows with the same key are kept, not just the last, so that Class, Round and
            // Item can tell a single match from a double one.
            Classes[c.EClass].push_back(c);
        }
        auto rounds = Opened(S("SELECT ECLASS, ROUND_NUM, RNAME, FEE FROM EClassesDet WHERE Association = :Association "
                               "AND Event = :Event"),
                             EventScope());
        for (; !rounds->Eof(); rounds->Next()) {
            auto f = [&](int i) { return rounds->Fields().at(i); };
            TRoundInfo r;
            r.Found = true;
            r.EClass = f(0)->AsString();
            r.Round = f(1)->AsInteger();
            r.RName = f(2)->AsString();
            r.Fee = f(3)->AsCurrency();
            Rounds[{r.EClass, r.Round}].push_back(r);
        }
        auto items = Opened(S("SELECT DESCRIPTION, CREDIT, ACCOUNT, DUNMERAL FROM EItems WHERE Association = "
                              ":Association AND Event = :Event"),
                            EventScope());
        for (; !items->Eof(); items->Next()) {
            auto f = [&](int i) { return items->Fields().at(i); };
            Items[f(0)->AsString()].push_back({f(0)->AsString(), f(1)->AsCurrency(), f(2)->AsInteger(), f(3)->AsBoolean()});
        }
        auto lines = Opened(S("SELECT ECLASS, ROUND_NUM, RIDERID, RNAME, HORSE, RMEMO FROM Journal WHERE Association = "
                              ":Association AND Event = :Event"),
                            EventScope());
        // The lines already stored for the event, from earlier imports or the desk alike. The
        // column order of the query must match the arguments of LineKey.
        for (; !lines->Eof(); lines->Next()) {
            auto f = [&](int i) { return lines->Fields().at(i); };
            Lines.insert(LineKey(f(0)->AsString(), f(1)->AsInteger(), f(2)->AsInteger(), f(3)->AsString(),
                                 f(4)->AsString(), f(5)->AsString()));
        }
        auto runs = Opened(S("SELECT ECLASS, ROUND_NUM, RIDERID, HORSE FROM Riders WHERE Association = :Association AND "
                             "Event = :Event"),
                           EventScope());
        for (; !runs->Eof(); runs->Next()) {
            auto f = [&](int i) { return runs->Fields().at(i); };
            Runs.insert(RunKey(f(0)->AsString(), f(1)->AsInteger(), f(2)->AsInteger(), f(3)->AsString()));
        }
    }
    // Leaves out the name and memo that LineKey has: a run is told apart by class, round,
    // contestant and animal alone.
    static QString RunKey(const QString &eclass, int round, int rider, const QString &horse)
    {
        return QStringList{eclass, QString::number(round), QString::number(rider), horse}.join(QChar(0x1f));
    }
    // Whether the contestant runs that animal in the class round already.
    bool Listed(const QString &eclass, int round, int rider, const QString &horse) const
    {
        return Runs.contains(RunKey(eclass, round, rider, horse));
    }

    // Returns null both when the class is missing and when the event holds it twice, since the
    // right fee would then be a guess. Round and Item do the same. The pointers stay valid while
    // this object lives, because only the constructor fills these tables.
    const TClassInfo *Class(const QString &eclass) const
    {
        auto it = Classes.constFind(eclass);
        return it != Classes.constEnd() && it->size() == 1 ? &it->front() : nullptr;
    }
    const TRoundInfo *Round(const QString &eclass, int round) const
    {
        auto it = Rounds.constFind({eclass, round});
        return it != Rounds.constEnd() && it->size() == 1 ? &it->front() : nullptr;
    }
    const TItemInfo *Item(const QString &description) const
    {
        auto it = Items.constFind(description);
        return it != Items.constEnd() && it->size() == 1 ? &it->front() : nullptr;
    }
    bool Has(const QString &key) const { return Lines.contains(key); }

    // The defaults suit an item's line: round 1, no animal and no draw. A null Draw is stored as
    // NULL, with draw group "0".
    struct TLineSpec {
        QString EClass, Horse, RMemo;
        int Round = 1;
        Currency Price;
        int Account = 0;
        bool Dunmeral = false;
        QVariant Draw;
    };
    // Writes a charge line and returns its number.
    int Line(int rider, const QString &rname, const TLineSpec &l)
    {
        const int rec = NextMod->NextGJRec();
        // A charge's price goes into both Price and Credit. An animal that is empty is stored as
        // NULL, while the key added below holds it as empty text.
        Bind(*InsLine, {{S("Rec"), rec}, {S("UserName"), SysObj->UserName}, {S("UserCode"), Opt(SysObj->UserCode)},
                        {S("Association"), SysObj->Association}, {S("Event"), SysObj->Event}, {S("RiderID"), rider},
                        {S("RName"), rname}, {S("JDate"), QDate::currentDate()}, {S("EClass"), l.EClass},
                        {S("Round_Num"), l.Round}, {S("Horse"), Opt(l.Horse)}, {S("RMemo"), l.RMemo},
                        {S("Price"), CurrencyToVariant(l.Price)}, {S("Credit"), CurrencyToVariant(l.Price)},
                        {S("Account"), l.Account}, {S("Dunmeral"), l.Dunmeral}, {S("DGroup"), DrawGroup(l.Draw)},
                        {S("RDraw"), l.Draw}});
        InsLine->ExecSQL();
        // Added at once, so that a second row of the same file with the same charge is recognised
        // by Has.
        Lines.insert(LineKey(l.EClass, l.Round, rider, rname, l.Horse, l.RMemo));
        ++LinesWritten;
        return rec;
    }
    // A run-list row linked to the line just written.
    void Entry(const QString &eclass, int round, int rider, const QString &rname, const QString &horse, int gjrec,
               const QVariant &draw = QVariant())
    {
        // Carries the ledger line's number in GJRec, so the line has to be written first. Entries
        // from registrations leave draw null; the draw import passes the file's number.
        Bind(*InsRider, {{S("Rec"), NextMod->NextRiderRec()}, {S("UserName"), SysObj->UserName},
                         {S("Association"), SysObj->Association}, {S("Event"), SysObj->Event}, {S("EClass"), eclass},
                         {S("Round_Num"), round}, {S("RiderID"), rider}, {S("RName"), rname}, {S("Horse"), Opt(horse)},
                         {S("GJRec"), gjrec}, {S("DGroup"), DrawGroup(draw)}, {S("RDraw"), draw}});
        InsRider->ExecSQL();
        ++EntriesWritten;
        Runs.insert(RunKey(eclass, round, rider, horse));
        // Each class round is listed once, however many rows it got. GuardPaidRounds and the
        // closing summary both work from this list.
        if (!Changed.contains({eclass, round}))
            Changed.push_back({eclass, round});
    }
    int LinesWritten = 0, EntriesWritten = 0;
    // The class rounds that got run-list rows, in the order met.
    QList<std::pair<QString, int>> Changed;

private:
    std::unique_ptr<TQuery> InsLine, InsRider;
    QHash<QString, std::vector<TClassInfo>> Classes;
    QHash<std::pair<QString, int>, std::vector<TRoundInfo>> Rounds;
    QHash<QString, std::vector<TItemInfo>> Items;
    QSet<QString> Lines, Runs;
};

// An entry's price and account by the rule of a charge typed at the
// contestant's ledger: one rule for every way in.
ChargeCalc::TPricing EntryPrice(const TClassInfo &c, const TRoundInfo &rnd, const TAccounts &accounts)
{
    // The account whose description equals the class's is handed over, or 0 when there is none,
    // together with the general sales account; ChargeCalc::Price settles which of them applies.
    return ChargeCalc::Price(c, rnd, accounts.Matching(c.Description), SysObj->SalesAccount);
}

// The row's charge of class c (a main class or an incentive) in round r of
// eclass, and c's run-list row when c has a run list; false when the
// ledger holds that line already.
bool Charge(const TRegRow &row, int rider, const TClassInfo &c, const QString &eclass, int r, const TRoundInfo &rnd,
            TEntries &ev, const TAccounts &accounts)
{
    TEntries::TLineSpec l;
    l.EClass = eclass;
    l.Round = r;
    l.Horse = row.Animal;
    // An incentive's line is stored under the main class, so the memo is what tells the two apart.
    // For class "OPEN" round 1 with an incentive "YOUTH" that has Use set, both lines have EClass
    // "OPEN", and the incentive's memo is "YOUTH". Without Use the memo is the round's name.
    l.RMemo = c.Use ? c.EClass : rnd.RName;
    const ChargeCalc::TPricing p = EntryPrice(c, rnd, accounts);
    l.Price = p.Price;
    l.Account = p.Account;
    if (ev.Has(LineKey(l.EClass, r, rider, row.Name, row.Animal, l.RMemo)))
        return false;
    const int rec = ev.Line(rider, row.Name, l);
    // The run-list row goes under c's own class, unlike the ledger line. It is checked separately
    // because the run may be listed already while the ledger line is new; the line is then written
    // without a second run.
    if (c.RunList() && !ev.Listed(c.EClass, r, rider, row.Animal))
        ev.Entry(c.EClass, r, rider, row.Name, row.Animal, rec);
    return true;
}

// The import stops and stores nothing; the text says why (empty: the user
// said No and knows).
struct ERoundsRefused {
    QString Text;
};

// Gives text such as "OPEN round 1, OPEN round 2" for the messages to the user.
QString RoundNames(const QList<std::pair<QString, int>> &rounds)
{
    QStringList out;
    for (const auto &[eclass, r] : rounds)
        out << QStringLiteral("%1 round %2").arg(eclass).arg(r);
    return out.join(S(", "));
}

// The rounds an import gave run-list rows keep their money only by the
// rule of Generate Standings and Compute Payouts: with checks written the
// import is refused; computed payouts are cleared once the user says so.
void GuardPaidRounds(const QList<std::pair<QString, int>> &changed)
{
    // Called after the rows are inserted, since only then is it known which rounds changed, and
    // inside the unit of work, so a throw takes those rows back. All rounds are sorted into the
    // two lists before the user is told or asked anything. The new run-list rows have no RMoney
    // and so do not count as paid themselves.
    QList<std::pair<QString, int>> checked, computed;
    // Counts the round's payout lines that still stand: a line is left out when it is voided
    // itself, or when the line its CKey points to is voided.
    auto checks = LocalQuery(S("SELECT COUNT(*) FROM Journal J WHERE J.Association = :Association AND J.Event = :Event "
                               "AND J.EClass = :EClass AND J.Round_Num = :Round_Num AND J.Payout = :Payout AND "
                               "COALESCE(J.Status, '') <> :Voided AND NOT EXISTS (SELECT 1 FROM Journal H WHERE H.Rec = "
                               "J.CKey AND H.Status = :Voided)"));
    // RDB$DATABASE is Firebird's one-row system table, so the statement returns one row holding
    // the sum of both counts. Three runs with money and a round marked as paid give 4; anything
    // above 0 means computed payouts.
    auto money = LocalQuery(S("SELECT (SELECT COUNT(*) FROM Riders WHERE Association = :Association AND Event = :Event "
                              "AND EClass = :EClass AND Round_Num = :Round_Num AND RMoney > 0) + (SELECT COUNT(*) FROM "
                              "EClassesDet WHERE Association = :Association AND Event = :Event AND EClass = :EClass AND "
                              "Round_Num = :Round_Num AND Paid = TRUE) FROM RDB$DATABASE"));
    for (const auto &[eclass, r] : changed) {
        const QVariantHash scope{{S("Association"), SysObj->Association}, {S("Event"), SysObj->Event},
                                 {S("EClass"), eclass}, {S("Round_Num"), r}};
        checks->Close();
        Bind(*checks, scope);
        checks->ParamByName(S("Payout")) = true;
        checks->ParamByName(S("Voided")) = S("Voided");
        checks->Open();
        money->Close();
        Bind(*money, scope);
        money->Open();
        // A round with checks goes into that list only, even if it also has computed money.
        if (checks->Fields().at(0)->AsInteger() > 0)
            checked.push_back({eclass, r});
        else if (money->Fields().at(0)->AsInteger() > 0)
            computed.push_back({eclass, r});
    }
    // One round with checks is enough to refuse the whole import, and it does so before the
    // question about clearing, which would then be pointless.
    if (!checked.isEmpty())
        throw ERoundsRefused{QStringLiteral("%1 (%2) Nothing was imported.")
                                 .arg(PayoutCalc::ChecksWrittenText, RoundNames(checked))};
    if (computed.isEmpty())
        return;
    // One question covers all the rounds. Any answer but Yes throws with empty text, so
    // WriteEntries ends the import without a further message.
    if (Dialogs::MessageBox(
            QStringLiteral("The payouts computed for %1 will be cleared. Import?").arg(RoundNames(computed)),
            Dialogs::Title(), TMsgButtons::YesNo, TMsgKind::Confirmation)
        != mrYes)
        throw ERoundsRefused{};
    // The money of the runs and the round's Paid mark go together. Were only one of them reset,
    // the count above would still find the round paid at the next import.
    for (const auto &[eclass, r] : computed) {
        const QVariantHash scope{{S("Association"), SysObj->Association}, {S("Event"), SysObj->Event},
                                 {S("EClass"), eclass}, {S("Round_Num"), r}};
        LocalQuery(S("UPDATE Riders SET RMoney = NULL WHERE Association = :Association AND Event = :Event AND EClass = "
                     ":EClass AND Round_Num = :Round_Num"),
                   scope)
            ->ExecSQL();
        LocalQuery(S("UPDATE EClassesDet SET Paid = FALSE WHERE Association = :Association AND Event = :Event AND "
                     "EClass = :EClass AND Round_Num = :Round_Num"),
                   scope)
            ->ExecSQL();
        // SysObj's flag belongs to the class and round now selected, so it is reset only when that
        // round is among those cleared.
        if (eclass == SysObj->RClass && r == SysObj->RRound)
            SysObj->Payouts = false;
    }
}

// Runs an import's writing that adds run-list rows: the paid rounds'
// rule, the contestants' balances, all in the one unit of work.
bool WriteEntries(const QString &file, const std::function<void(TEntries &)> &body,
                  QList<std::pair<QString, int>> &changed)
{
    // This outer try is needed because WriteAll does not catch ERoundsRefused. By the time it
    // arrives here the unit of work has ended, so nothing from the body is stored.
    try {
        return WriteAll(file, [&] {
            // Built inside the unit of work and before the body runs, so its tables show the event
            // as it was before the import's first row.
            TEntries ev;
            body(ev);
            GuardPaidRounds(ev.Changed);
            // Must follow the body and the guard, so that the balances are computed with the new
            // lines included. Being in the same unit of work, they are stored or dropped together
            // with those lines.
            StoreLedgerBalances(SysObj->Association, SysObj->Event);
            // Set before the commit, so a caller may use it only when WriteEntries has returned
            // true.
            changed = ev.Changed;
        });
    } catch (const ERoundsRefused &e) {
        if (!e.Text.isEmpty())
            Dialogs::MessageBox(e.Text, Dialogs::Title(), TMsgButtons::OK, TMsgKind::Warning);
        return false;
    }
}

QString ChangedText(const QList<std::pair<QString, int>> &changed)
{
    return changed.isEmpty() ? S(" No run list was changed.") : S(" Run lists changed: ") + RoundNames(changed) + u'.';
}

// Writes one row in a fixed order: contestant and animal, main rounds, incentives, items. The
// incentives depend on the outcome of the main rounds, so the first loop has to finish before the
// second starts.
void WriteRegistration(const TRegRow &row, TPeople &people, TEntries &ev, const TAccounts &accounts)
{
    const int rider = people.Rider(row.Name);
    people.Horse(rider, row.Animal);
    // Whether each main round's entry was written by this row; an incentive
    // goes with the last main class left of its column and that class's
    // rounds written before it, never with a column to its right.
    std::vector<bool> written;
    for (const auto &[eclass, r] : row.Mains) {
        const TClassInfo *c = ev.Class(eclass);
        const TRoundInfo *rnd = c ? ev.Round(eclass, r) : nullptr;
        // Holds one flag for each entry of row.Mains, at the same index. It is false when the
        // class or round is not found exactly once, or when the ledger already had the line, so a
        // repeated import adds no incentives either. The range is tested after the charge: round
        // 12 would be charged but take no incentive.
        written.push_back(rnd && Charge(row, rider, *c, eclass, r, *rnd, ev, accounts) && r >= 1 && r <= 10);
    }
    for (const TRegIncentive &incentive : row.Incentives) {
        const TClassInfo *i = ev.Class(incentive.EClass);
        if (!i || incentive.MainsBefore == 0)
            continue;
        // MainsBefore is a count, so the nearest main class to the left is at that count less 1.
        // With the main columns A1, B1, B2 and an incentive standing after B1, the count is 2 and
        // the class is B; the loop visits A1 and B1, and charges only for B1. B2 lies to the right
        // and is left out.
        const QString &main = row.Mains[size_t(incentive.MainsBefore - 1)].first;
        for (int k = 0; k < incentive.MainsBefore; ++k) {
            const auto &[eclass, r] = row.Mains[size_t(k)];
            if (written[size_t(k)] && eclass == main)
                if (const TRoundInfo *rnd = ev.Round(eclass, r))
                    Charge(row, rider, *i, eclass, r, *rnd, ev, accounts);
        }
    }
    for (const QString &d : row.Items) {
        const TItemInfo *item = ev.Item(d);
        // This key must agree with the line written below: the description as both class and memo,
        // round 1 from the default, and no animal. An item named twice in a row is therefore
        // charged once.
        if (!item || ev.Has(LineKey(d, 1, rider, row.Name, QString(), d)))
            continue;
        TEntries::TLineSpec l;
        l.EClass = d;
        l.RMemo = d;
        // An item has its own amount and account, so the price rule for classes is not used.
        l.Price = item->Credit;
        l.Account = item->Account;
        l.Dunmeral = item->Dunmeral;
        ev.Line(rider, row.Name, l);
    }
}

} // namespace

// The confirmation lies within ImportWorkbookFile, which returns nothing, so the contestants are
// refreshed even when the user said No.
void ImportRegistrations(const QString &FileName)
{
    ImportWorkbookFile(FileName, ImportRegistrationsXls);
    RefreshContestants();
}

void ImportRegistrationsXls(const QString &FileName)
{
    TWorkbook wb;
    if (!OpenWorkbook(FileName, wb))
        return;
    const std::vector<TSheetText> sheets = SheetTexts(wb, true);
    const QStringList fields = ImportRegFrm ? ImportRegFrm->Fields() : QStringList();
    const std::vector<TRegColumn> layout = RegLayout(fields, RegistrationVocabulary());
    // Entries and items belong to a contestant, so a layout that would write any needs a name
    // column. This is checked on the layout alone, before the rows are read, and gives one message
    // instead of one per row.
    bool writes = false, named = false;
    for (const TRegColumn &c : layout) {
        writes = writes || c.Kind == TRegColumn::Main || c.Kind == TRegColumn::Incentive || c.Kind == TRegColumn::Item;
        named = named || c.Kind == TRegColumn::Name;
    }
    if (writes && !named) {
        Dialogs::MessageBox(S("Add the \"Name\" field to \"Fields To Import\": every row's entries belong to its "
                              "contestant."),
                            Dialogs::Title(), TMsgButtons::OK, TMsgKind::Warning);
        return;
    }
    const TRegRows rows = RegistrationSheet(sheets.front(), layout);
    if (Refused(FileName, rows.Errors, rows.Rows.empty() && rows.Skipped.empty()))
        return;
    int lines = 0, entries = 0;
    QList<std::pair<QString, int>> changed;
    {
        TImportProgress progress(S("Importing ") + FileName, int(rows.Rows.size()) + 1);
        const bool done = WriteEntries(
            FileName,
            [&](TEntries &ev) {
                // Created once for the whole file, so a contestant added by one row is known to
                // the rows after it.
                TPeople people;
                const TAccounts accounts;
                for (const TRegRow &row : rows.Rows) {
                    WriteRegistration(row, people, ev, accounts);
                    progress.Step();
                }
                // Copied out here because the TEntries object is gone once WriteEntries returns.
                lines = ev.LinesWritten;
                entries = ev.EntriesWritten;
            },
            changed);
        if (!done)
            return;
    }
    // QString::arg fills the lowest number left, not the first place in the text: the row count
    // goes to %1 and the file name to %2, although %2 stands earlier.
    ShowDone(QStringLiteral("Registrations read from %2: %1. Ledger lines added: %3; run-list entries added: %4.")
                     .arg(rows.Rows.size())
                     .arg(QFileInfo(FileName).fileName())
                     .arg(lines)
                     .arg(entries)
                 + ChangedText(changed),
             rows.Skipped);
}

// ---------------------------------------------------------------- draw

void ImportDraw(const QString &FileName)
{
    ImportWorkbookFile(FileName, ImportDrawXls);
    RefreshContestants();
}

void ImportDrawXls(const QString &FileName)
{
    // The file names no class or round of its own as far as this import goes: all its rows go to
    // the round selected on the run-list page, so one must be chosen.
    if (SysObj->RClass.isEmpty()) {
        Dialogs::MessageBox(S("Choose the class and round of the draw on the run-list page first."), Dialogs::Title());
        return;
    }
    TWorkbook wb;
    if (!OpenWorkbook(FileName, wb))
        return;
    // All sheets are read, unlike in the other imports. The result is not const, because rows
    // found in the run list are added to Skipped during the writing.
    TDrawRows rows = DrawSheets(SheetTexts(wb, false));
    if (Refused(FileName, rows.Errors, rows.Rows.empty() && rows.Skipped.empty()))
        return;
    const QString eclass = SysObj->RClass;
    const int round = SysObj->RRound;
    int added = 0;
    QList<std::pair<QString, int>> changed;
    {
        TImportProgress progress(S("Importing Draw"), int(rows.Rows.size()) + 1);
        const bool done = WriteEntries(FileName, [&](TEntries &ev) {
            TPeople people;
            const TAccounts accounts;
            const TClassInfo *cls = ev.Class(eclass);
            const TRoundInfo *rnd = cls ? ev.Round(eclass, round) : nullptr;
            // Thrown before the first contestant is written. WriteEntries shows the text and
            // returns false.
            if (!rnd)
                throw ERoundsRefused{QStringLiteral("%1 round %2 is not a round of this event; nothing was imported.")
                                         .arg(eclass)
                                         .arg(round)};
            // Every row goes to the same class and round, so the price and account are worked out
            // once.
            const ChargeCalc::TPricing price = EntryPrice(*cls, *rnd, accounts);
            for (const TDrawRow &row : rows.Rows) {
                const int rider = people.Rider(row.Name);
                people.Horse(rider, row.Horse);
                // Who is in the run list already: a second import adds nothing.
                if (ev.Listed(eclass, round, rider, row.Horse)) {
                    // The row's sheet and number are kept, so the closing list can point the user
                    // to it.
                    rows.Skipped.push_back({row.Sheet, row.Row, 0,
                                            row.Name + S(" is in the run list already; the row added nothing")});
                } else {
                    // The run list alone decides here whether a row is new, whereas Charge asks
                    // the ledger first. Once Entry has run, the same contestant and animal further
                    // down the file is found by Listed and passed over.
                    TEntries::TLineSpec l;
                    l.EClass = eclass;
                    l.Round = round;
                    l.Horse = row.Horse;
                    l.RMemo = eclass;
                    l.Price = price.Price;
                    l.Account = price.Account;
                    l.Draw = row.Draw;
                    const int rec = ev.Line(rider, row.Name, l);
                    // Given the number of the ledger line just written, which ties the run to its
                    // charge. The draw number goes into both rows, so their draw groups agree.
                    ev.Entry(eclass, round, rider, row.Name, row.Horse, rec, row.Draw);
                    ++added;
                }
                progress.Step();
            }
        }, changed);
        if (!done)
            return;
    }
    ShowDone(QStringLiteral("Entries added to %1 from %2: %3.").arg(eclass, QFileInfo(FileName).fileName()).arg(added)
                 + ChangedText(changed),
             rows.Skipped);
}

// ---------------------------------------------------------------- ledger

void ImportLedger(const QString &FileName)
{
    ImportWorkbookFile(FileName, ImportLedgerXls);
    RefreshContestants();
}

void ImportLedgerXls(const QString &FileName)
{
    // Lives until the function returns, and so covers the reading, the writing and the closing
    // message.
    TWaitCursor wait;
    TWorkbook wb;
    if (!OpenWorkbook(FileName, wb))
        return;
    const std::vector<TSheetText> sheets = SheetTexts(wb, true);
    const TLedgerRows rows = LedgerSheet(sheets.front(), SysObj->Association);
    if (Refused(FileName, rows.Errors, rows.Lines.empty() && rows.Skipped.empty()))
        return;
    // The import replaces whole ledgers: the user hears which, and how many
    // stored lines go, before any of them does.
    {
        // Counted over every association the file names, across all events, because the delete
        // below has the same reach.
        int stored = 0;
        for (const QString &assoc : rows.Associations) {
            auto n =
                Opened(S("SELECT COUNT(*) FROM Journal WHERE Association = :Association"), {{S("Association"), assoc}});
            stored += n->Fields().at(0)->AsInteger();
        }
        // With nothing stored there is nothing to lose, so the question is left out.
        if (stored > 0
            && Dialogs::MessageDlg(
                   QStringLiteral("The import replaces the ledger of %1: its %2 stored lines are deleted "
                                  "and the %3 lines of %4 take their place. Replace the ledger?")
                       .arg([&] {
                           QStringList names(rows.Associations.begin(), rows.Associations.end());
                           names.sort();
                           return names.join(S(", "));
                       }())
                       .arg(stored)
                       .arg(rows.Lines.size())
                       .arg(QFileInfo(FileName).fileName()),
                   TMsgKind::Confirmation, TMsgButtons::YesNo)
                   != mrYes)
            return;
    }
    // The screens that show ledger lines read them again when next shown.
    if (QryMod)
        QryMod->JournalQry->Close();
    if (AcctMod)
        AcctMod->JournalQry->Close();
    const std::vector<TLedgerColumn> &cols = LedgerColumns();
    // Both lists grow side by side, so each column meets its own parameter. For columns X and Y
    // the statement becomes INSERT INTO Journal (REC, X, Y) VALUES (:Rec, :X, :Y).
    QStringList names{S("REC")}, params{S(":Rec")};
    for (const TLedgerColumn &c : cols) {
        names << QString::fromLatin1(c.Name);
        params << u':' + QString::fromLatin1(c.Name);
    }
    {
        TImportProgress progress(S("Import Ledger"), int(rows.Lines.size()) + 1);
        const bool done = WriteAll(FileName, [&] {
            // The deletes and inserts share one unit of work: a cancel or a database error halfway
            // through brings the old ledger lines back.
            for (const QString &assoc : rows.Associations)
                LocalQuery(S("DELETE FROM Journal WHERE Association = :Association"), {{S("Association"), assoc}})->ExecSQL();
            // The two-argument form of arg fills both places at once, so nothing in the column
            // list can be taken for a place marker.
            auto ins = LocalQuery(S("INSERT INTO Journal (%1) VALUES (%2)").arg(names.join(S(", ")), params.join(S(", "))));
            for (const TLedgerLine &line : rows.Lines) {
                // Every line gets a new number of its own; the statement is prepared once and only
                // its values change from line to line.
                ins->ParamByName(S("Rec")) = NextMod->NextGJRec();
                // Values runs parallel to LedgerColumns, so value i belongs to column i. A change
                // to the order of one has to be made in the other.
                for (size_t i = 0; i < cols.size(); ++i)
                    ins->ParamByName(QString::fromLatin1(cols[i].Name)) = line.Values[i];
                ins->ExecSQL();
                progress.Step();
            }
            StoreLedgerBalances(SysObj->Association, SysObj->Event);
        });
        if (!done)
            return;
    }
    ShowDone(QStringLiteral("Ledger lines of %1 imported from %2: %3.")
                 .arg(SysObj->Association, QFileInfo(FileName).fileName())
                 .arg(rows.Lines.size()),
             rows.Skipped);
}
