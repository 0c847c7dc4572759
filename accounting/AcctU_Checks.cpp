// The accounting window's check register: listing, deleting and printing
// the checks of one bank account in the window's period, and the windows
// that write checks and journal lines.

#include "AcctU.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGuiApplication>
#include <QHash>
#include <QLocale>
#include <QRadioButton>
#include <QHeaderView>
#include <QTableWidget>

#include "accounting/AccountingFrmU.h"
#include "accounting/CheckFrmU.h"
#include "accounting/ClassChecksFrmU.h"
#include "accounting/GJEntryFrmU.h"
#include "core/AssocU.h"
#include "core/Globals.h"
#include "core/PrnObjects.h"
#include "core/ProgressU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "platform/DialogsU.h"
#include "platform/PrinterU.h"

namespace {

// The register's checks as one statement's condition: the bank account,
// the period and the detail account of the window.
struct TRegisterView {
    // Stays false when the account lookup gives no row; Where and Params are then empty, so
    // callers must test Found before they pass the view to ReadRegister.
    bool Found = false;
    // Each condition is written on the alias h, so a statement that takes this text must name the
    // check's own Journal row h.
    QString Where;
    // Holds one value for every placeholder in Where. A condition added to the text needs its
    // value added here in the same step.
    QVariantHash Params;
};

// Builds the condition from the controls as they stand at the moment of the call. Detail decides
// whether the detail account choice counts: RefreshChecks and ClearChecks pass true, PrnCkRegister
// passes false, so the printed register can hold more checks than the grid.
TRegisterView RegisterView(bool Detail)
{
    TRegisterView v;
    TAccountingFrm *w = AccountingFrm;
    const QString bank = w ? w->AcctLuCombo->currentText() : QString();
    // Without a window or a chosen bank, the account is looked up by number from
    // SysObj->DrAccount; otherwise by the description shown in the combo.
    auto acct = bank.isEmpty()
                    ? LocalQuery(QStringLiteral("SELECT Account FROM Accounts WHERE Association = :Association AND Account = :Account "
                                                "ORDER BY Account ASC"),
                                 {{QStringLiteral("Association"), SysObj->Association}, {QStringLiteral("Account"), SysObj->DrAccount}})
                    : LocalQuery(QStringLiteral("SELECT Account FROM Accounts WHERE Association = :Association AND Description = "
                                                ":Description ORDER BY Account ASC"),
                                 {{QStringLiteral("Association"), SysObj->Association}, {QStringLiteral("Description"), bank}});
    acct->Open();
    if (acct->IsEmpty()) {
        Dialogs::Say(QStringLiteral("Account not found."));
        return v;
    }
    // Several accounts may share a description. The rows ascend by number, so the last is the
    // highest: of 100 and 105, the register takes 105.
    acct->Last();
    v.Found = true;
    v.Where = QStringLiteral("h.Association = :Association AND h.CCheck = :CCheck AND h.Account = :Account");
    v.Params = {{QStringLiteral("Association"), SysObj->Association},
                {QStringLiteral("CCheck"), true},
                {QStringLiteral("Account"), acct->Fields().at(0)->AsInteger()}};
    // The date range, inclusive at both ends, takes precedence over the event. When neither branch
    // applies, as for a fiscal year, no period condition is added and all the account's checks
    // qualify.
    if (w && w->DateBtn->isChecked()) {
        v.Where += QStringLiteral(" AND h.JDate >= :BegDate AND h.JDate <= :EndDate");
        v.Params.insert(QStringLiteral("BegDate"), w->BeginDate->date());
        v.Params.insert(QStringLiteral("EndDate"), w->EndDate->date());
    } else if (w && !w->FiscalYear() && !w->EventsCombo->currentText().isEmpty()) {
        v.Where += QStringLiteral(" AND h.Event = :Event");
        v.Params.insert(QStringLiteral("Event"), EventOfItem(w->EventsCombo->currentText()));
    }
    if (Detail && w && w->DetailAcctCk->isChecked() && !w->DetailAcctCombo->currentText().isEmpty()) {
        auto d = LocalQuery(QStringLiteral("SELECT Account FROM Accounts WHERE Association = :Association AND Description = :Description"),
                            {{QStringLiteral("Association"), SysObj->Association},
                             {QStringLiteral("Description"), w->DetailAcctCombo->currentText()}});
        d->Open();
        // A description that matches no account, or more than one, gives 0. The condition is still
        // added, so the view narrows to checks with a line on account 0 instead of silently
        // widening to the whole register.
        const int detail = d->RecordCount() == 1 ? d->Fields().at(0)->AsInteger() : 0;
        // EXISTS keeps a check to one row however many of its lines hit the account. It picks
        // checks, not lines: ReadRegister still loads every line of a check that qualifies.
        v.Where += QStringLiteral(" AND EXISTS (SELECT 1 FROM Journal l WHERE l.CKey = h.Rec AND l.Account = :DetAccount)");
        v.Params.insert(QStringLiteral("DetAccount"), detail);
    }
    return v;
}

// ReadRegister fills this by position, so the order of the fields must match its braces.
struct TRegLine {
    QVariant Account;
    QString Memo;
    Currency Debit;
};

struct TRegCheck {
    // Key of the check's Journal row: its lines point to it through CKey, and ClearChecks deletes
    // by it.
    int Rec = 0;
    QString Check, Status, Name, Memo;
    bool Print = false;
    QDate Date;
    Currency Credit;
    QList<TRegLine> Lines;
};

// The register's checks with their lines, in check number order: two
// statements for the whole register.
QList<TRegCheck> ReadRegister(const TRegisterView &v, bool withLines)
{
    QList<TRegCheck> checks;
    auto heads = LocalQuery(QStringLiteral("SELECT h.Rec, h.RCheck, h.Status, h.Print, h.JDate, h.RName, h.RMemo, h.Credit "
                                           "FROM Journal h WHERE ") + v.Where + QStringLiteral(" ORDER BY h.RCheck ASC, h.Rec ASC"),
                            v.Params);
    heads->Open();
    // Maps a check's Rec to its index in the list. An index stays valid while the list grows,
    // where a pointer to an element might not.
    QHash<int, qsizetype> at;
    for (; !heads->Eof(); heads->Next()) {
        const QList<TField *> &f = heads->Fields();
        TRegCheck c;
        c.Rec = f.at(0)->AsInteger();
        c.Check = f.at(1)->AsString();
        c.Status = f.at(2)->AsString();
        c.Print = f.at(3)->AsBoolean();
        c.Date = f.at(4)->AsDate();
        c.Name = f.at(5)->AsString();
        c.Memo = f.at(6)->AsString();
        c.Credit = f.at(7)->AsCurrency();
        // The size before the append is the index the check is about to get: 0 for the first, 1
        // for the second.
        at.insert(c.Rec, checks.size());
        checks << c;
    }
    // ClearChecks needs only the keys and passes false, which saves the second statement.
    if (!withLines || checks.isEmpty())
        return checks;
    // Joined from the checks outward, so the engine starts from the
    // register's checks and reaches their lines by key, whatever else the
    // journal holds; a check without lines gives one empty row.
    auto lines = LocalQuery(QStringLiteral("SELECT ln.CKey, ln.Account, ln.RMemo, ln.Debit FROM Journal h LEFT JOIN Journal ln ON "
                                           "ln.CKey = h.Rec WHERE ") + v.Where + QStringLiteral(" ORDER BY h.Rec, ln.Rec"),
                            v.Params);
    lines->Open();
    for (; !lines->Eof(); lines->Next()) {
        const QList<TField *> &f = lines->Fields();
        if (f.at(0)->IsNull())
            continue;
        const auto it = at.constFind(f.at(0)->AsInteger());
        // The two statements run one after the other, so a line may belong to a check the first
        // did not return; such a line is dropped. The lookup also puts lines read in Rec order
        // under checks held in check number order.
        if (it != at.constEnd())
            checks[*it].Lines << TRegLine{f.at(1)->Value(), f.at(2)->AsString(), f.at(3)->AsCurrency()};
    }
    return checks;
}

// Pads on the left to eight characters, so the text 12.50 gets three leading spaces; longer
// amounts are not cut.
QString Money(Currency c) { return QStringLiteral("%1").arg(c.Format(2), 8); }

// Sets all three properties on each call, so Font(8) also ends bold and underline left by an
// earlier call.
void Font(int size, bool bold = false, bool underline = false)
{
    TCanvas &c = Printer()->Canvas();
    c.Font.Size = size;
    c.Font.Bold = bold;
    c.Font.Underline = underline;
}

// The widths here must stay equal to those of the check rows in PrnCkRegister, or the headings no
// longer stand over their columns. Ends in the plain 8 point font that the rows rely on.
void RegisterColumns()
{
    Font(10, true, true);
    // At 10 points "Status" is wider than five columns: the memo gives two.
    PrnObj->PrintLine({{QStringLiteral("Date"), 7}, {QStringLiteral("Check"), 6}, {QStringLiteral("Name"), 10},
                       {QStringLiteral("Memo"), 36}, {QStringLiteral("Amount"), 8}, {QString(), 1},
                       {QStringLiteral("Status"), 6}, {QStringLiteral("Print"), 5}},
                      false);
    Font(8);
}

} // namespace

void TAcctObj::RefreshChecks()
{
    TAccountingFrm *w = AccountingFrm;
    if (!w)
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Override cursors stack, so each set needs one restore. The destructor gives it on every way
    // out, including the early return when no account is found.
    struct TRestore {
        ~TRestore() { QGuiApplication::restoreOverrideCursor(); }
    } restore;
    QTableWidget *g = w->CksGrid;
    // This removes the header texts along with the cells, so the labels have to be set again
    // afterwards.
    g->clear();
    g->setColumnCount(7);
    g->setRowCount(1);
    g->setHorizontalHeaderLabels({QStringLiteral("Check"), QStringLiteral("Status"), QStringLiteral("Print"),
                                  QStringLiteral("Date"), QStringLiteral("Description"), QStringLiteral("Debit"),
                                  QStringLiteral("Credit")});
    const int widths[] = {70, 60, 60, 80, 600, 150, 150};
    for (int c = 0; c < 7; ++c)
        g->setColumnWidth(c, widths[c]);
    g->verticalHeader()->setDefaultSectionSize(25);
    const TRegisterView v = RegisterView(true);
    if (!v.Found)
        return;
    const QList<TRegCheck> checks = ReadRegister(v, true);
    TProgress progress(TProgress::Gauge);
    progress.Start(QStringLiteral("Loading Checks"), int(checks.size()));
    progress.SecondShown(false);
    int rows = 0;
    // A check takes one row for itself and one for each line: with three lines, four rows.
    for (const TRegCheck &c : checks)
        rows += 1 + int(c.Lines.size());
    g->setUpdatesEnabled(false);
    // The rows must exist before cells are placed in them. An empty register keeps one blank row.
    g->setRowCount(std::max(rows, 1));
    const auto cell = [g](int r, int c, const QString &text, bool right = false) {
        auto *item = new QTableWidgetItem(text);
        if (right)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g->setItem(r, c, item);
    };
    int row = 0;
    const QLocale locale;
    for (const TRegCheck &c : checks) {
        cell(row, 0, c.Check);
        cell(row, 1, c.Status);
        cell(row, 2, c.Print ? QStringLiteral("True") : QStringLiteral("False"));
        cell(row, 3, locale.toString(c.Date, QLocale::ShortFormat));
        cell(row, 4, c.Name);
        cell(row, 6, Money(c.Credit), true);
        ++row;
        for (const TRegLine &l : c.Lines) {
            // A line shares the Description column with the check's name, as account and memo, and
            // fills Debit; the amount of the check itself stands in Credit.
            cell(row, 4, l.Account.toString() + u' ' + l.Memo);
            cell(row, 5, Money(l.Debit), true);
            ++row;
        }
        progress.Step();
    }
    g->setUpdatesEnabled(true);
    progress.Finish();
    // Reached only after a full load; the early returns leave the flag as it was.
    ChecksHaveRun = true;
    QCoreApplication::processEvents();
}

// Deletes what the window's controls select now, read afresh from the database, not the rows the
// grid happens to show.
void TAcctObj::ClearChecks()
{
    const TRegisterView v = RegisterView(true);
    if (!v.Found)
        return;
    const QList<TRegCheck> checks = ReadRegister(v, false);
    TProgress progress(TProgress::Gauge);
    progress.Start(QStringLiteral("Deleting Checks"), int(checks.size()));
    progress.SecondShown(false);
    try {
        // One unit of work spans all the checks. A database error leaves the loop before Commit,
        // and work is destroyed before the handler shows its message.
        TLocalWork work;
        // A winner check takes its run-list marks with it, so its places can be paid again.
        for (const TRegCheck &c : checks) {
            DeletePaymentGroup(c.Rec);
            progress.Step();
        }
        work.Commit();
    } catch (const EDatabaseError &e) {
        ShowNotSaved(e.Message);
    }
    progress.Finish();
    // Runs after success and failure alike, so the grid shows what the database really holds.
    RefreshChecks();
}

void TAcctObj::PrnCkRegister()
{
    const TRegisterView v = RegisterView(false);
    if (!v.Found)
        return;
    const QList<TRegCheck> checks = ReadRegister(v, true);
    // Tested before the printer is chosen, so an empty register never starts a report.
    if (checks.isEmpty()) {
        Dialogs::Say(QStringLiteral("There are no checks to print!"));
        return;
    }
    if (!ChooseReportPrinter(QStringLiteral("Check Register")))
        return;
    TProgress progress(TProgress::Abort);
    // The extra step keeps the gauge short of full until the report has ended: five checks make
    // five steps of six, and Fill completes it.
    progress.Start(QStringLiteral("Check Register!"), int(checks.size()) + 1);
    Printer()->Canvas().Font.Name = QStringLiteral("Tahoma");
    Font(12, true);
    PrnObj->BeginReport(QStringLiteral("Check Register"), poPortrait);
    QCoreApplication::processEvents();
    PrnObj->PrintHeader(QStringLiteral("Check Register"));
    // The C locale gives English day and month names whatever the user's settings, unlike the
    // dates in the grid.
    PrnObj->PrintHeader(QLocale::c().toString(QDate::currentDate(), QStringLiteral("dddd, MMMM d, yyyy")));
    Font(8);
    PrnObj->PrintHeader(QStringLiteral("Association: ") + SysObj->Association);
    PrnObj->PrintHeader(QStringLiteral("Producer: ") + SysObj->PName);
    PrnObj->PrintLine({{QStringLiteral(" "), 2}}, false);
    PrnObj->FramePage();
    RegisterColumns();
    // Starts a new page with its column headings when the current one is full. It runs after every
    // line, so a check can split across pages; its own row is not repeated.
    const auto pageTest = [] {
        if (!PrnObj->PageFull(3))
            return;
        PrnObj->RptHeader(QStringLiteral("Check Register"), true);
        PrnObj->PrintSubHeader(QStringLiteral(" "));
        PrnObj->PrintSubHeader(QStringLiteral(" "));
        PrnObj->FramePage();
        RegisterColumns();
    };
    for (const TRegCheck &c : checks) {
        // Looked at between checks only, so the current check is printed to its end, and EndReport
        // below still closes the report.
        if (PrnObj->Aborted())
            break;
        PrnObj->PrintLine({{c.Date.toString(QStringLiteral("MM/dd/yy")), 7},
                           {c.Check, 6},
                           {c.Name, 10},
                           {c.Memo, 36},
                           {Money(c.Credit), 8},
                           {QString(), 1},
                           {c.Status, 6},
                           {c.Print ? QStringLiteral("True") : QStringLiteral("False"), 5}},
                          false);
        for (const TRegLine &l : c.Lines) {
            // The blank 13 equals Date plus Check, 7 + 6, so the account starts under Name. The
            // five widths add up to 59, where the Memo column ends, which keeps debits left of the
            // check amounts.
            PrnObj->PrintLine({{QStringLiteral(" "), 13}, {l.Account.toString(), 4}, {l.Memo, 30}, {QStringLiteral("  "), 2},
                               {Money(l.Debit), 10}},
                              false);
            pageTest();
        }
        PrnObj->DrawLine();
        progress.Step();
        pageTest();
    }
    PrnObj->EndReport();
    progress.Fill();
    progress.Shown(false);
}

// Does nothing while the form does not exist.
void TAcctObj::UpdChecks()
{
    if (CheckFrm)
        Dialogs::ShowModal(CheckFrm);
}

void TAcctObj::JournalEntries()
{
    if (GJEntryFrm)
        Dialogs::ShowModal(GJEntryFrm);
}
