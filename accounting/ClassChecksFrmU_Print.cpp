// The Event Payments window's printing: the open winner checks on the bank
// account's stock, and the ACH, cash and check registers.

#include <QDate>
#include <algorithm>
#include <functional>
#include <QHash>
#include <QLocale>
#include <QSet>

#include "accounting/AcctModU.h"
#include "accounting/AcctU.h"
#include "accounting/CheckLayoutsU.h"
#include "accounting/CheckRunCalcU.h"
#include "accounting/ClassChecksFrmU.h"
#include "core/Globals.h"
#include "core/PrnObjects.h"
#include "core/ProgressU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "platform/DialogsU.h"
#include "platform/PrinterU.h"

#include <QCheckBox>
#include <QCoreApplication>

namespace {

// Prints the selected event's open checks and its three payout registers. A check run is planned
// from two views of the same checks, the list on screen and the Journal rows as stored now. It is
// numbered if the user wants that, sent to the layout for the bank's form, and marked printed only
// after the user confirms the paper. That order matters: numbers are taken before printing and
// handed back on a No, and the stored rows are compared again with the run before they are marked.
// The registers share one routine that walks a list query and prints under each entry the Journal
// rows whose CKey points to it.
TCanvas &C() { return Printer()->Canvas(); }

// Bold and underline are switched off unless asked for, so a plain Font(8) also ends the style of
// a heading printed before it.
void Font(int size, bool bold = false, bool underline = false)
{
    C().Font.Size = size;
    C().Font.Bold = bold;
    C().Font.Underline = underline;
}

// "%7.2m": money in the user's currency form, at least seven wide.
QString Money7(Currency c)
{
    // The padding only fills up to seven characters and never cuts. In a dollar locale "$5.00"
    // gets two leading spaces, while "$1,234.50" stays whole at nine and takes more room than its
    // column may expect.
    const QLocale locale;
    return locale.toCurrencyString(c.RoundTo(2).ToDouble(), locale.currencySymbol(), 2).rightJustified(7);
}

// In the date format of the program's other reports.
QString Date(const TField *f) { return f->IsNull() ? QString() : QLocale::c().toString(f->AsDate(), QStringLiteral("dd/MM/yy")); }

// A check still to be printed: open, and not marked to be voided.
const QString StillToPrint = QStringLiteral("Status = :Open AND COALESCE(Void, :No) = :No");

// The printed check stock of the bank account, empty when none.
QString BankForm()
{
    // A missing accounting module, a closed accounts query and one without rows all give the same
    // empty answer, which ChecksToPrint turns into a refusal.
    TQuery *a = AcctMod ? AcctMod->AcctsQry : nullptr;
    if (!a || !a->Active() || a->IsEmpty())
        return {};
    return a->FieldByName(QStringLiteral("FORM"))->AsString();
}

} // namespace

// Gate for PrintChecks: each failed test tells the user why and gives false. The tests run from
// the list, to the bank's form, to the stored rows, so the database is asked only when the first
// two hold.
bool TClassChecksFrm::ChecksToPrint()
{
    TQuery &q = *ChecksQry;
    q.CheckBrowseMode();
    const auto refuse = [](const QString &text) {
        Dialogs::MessageBox(text, Dialogs::Title());
        return false;
    };
    if (!q.Active() || q.IsEmpty())
        return refuse(QStringLiteral("There are no checks to Print."));
    if (BankForm().isEmpty())
        return refuse(QStringLiteral("Cannot print check. Form is not defined, go to the Defaults section in Accounting "
                                     "and reset the Form for Checking account."));
    // Counts stored rows, not listed ones, so a list that still shows checks is refused once none
    // is Open in the Journal. The test is broader than the one in StoredToPrint, which also looks
    // at ACH, CKey and Void, so passing it does not promise a run with checks in it.
    auto open = LocalQuery(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Association = :Association AND Event = :Event "
                                          "AND CCheck = :CCheck AND Payout = :Payout AND Status = :Status"),
                           {{QStringLiteral("Association"), SysObj->Association}, {QStringLiteral("Event"), SysObj->Event},
                            {QStringLiteral("CCheck"), true}, {QStringLiteral("Payout"), true},
                            {QStringLiteral("Status"), QStringLiteral("Open")}});
    open->Open();
    if (open->Fields().at(0)->AsInteger() == 0)
        return refuse(QStringLiteral("There are no checks with status to Print."));
    return true;
}

namespace {

// Handed to PlanRun as its money formatter; the trimming drops padding that would look odd inside
// a sentence.
QString PayeeMoney(Currency c) { return MoneyStr(c, 0).trimmed(); }

// The list's open checks.
std::vector<CheckRunCalc::TListed> ListedOpen(TQuery &q)
{
    // Rows are read by index rather than by stepping through the query, so the user's current row
    // in the list does not move. The column positions are looked up once, before the loop.
    std::vector<CheckRunCalc::TListed> listed;
    const int recCol = q.FieldByName(QStringLiteral("REC"))->Index,
              statusCol = q.FieldByName(QStringLiteral("STATUS"))->Index,
              nameCol = q.FieldByName(QStringLiteral("RNAME"))->Index;
    for (int r = 0; r < q.RecordCount(); ++r)
        if (q.RowValue(r, statusCol).toString() == u"Open")
            listed.push_back({q.RowValue(r, recCol).toInt(), q.RowValue(r, nameCol).toString()});
    return listed;
}

// The event's winner checks still to be printed, as stored now, in print
// order.
std::vector<CheckRunCalc::TStored> StoredToPrint()
{
    std::vector<CheckRunCalc::TStored> out;
    // CKey IS NULL leaves out the detail rows, which carry the REC of their check in CKey. The
    // :Open and :No used by StillToPrint have to be bound here too, and a Void that is null counts
    // as not voided.
    auto stored = LocalQuery(QStringLiteral("SELECT REC, RCHECK, CREDIT, RNAME FROM Journal WHERE Association = "
                                            ":Association AND Event = :Event AND Payout = :Yes AND ACH = :No AND "
                                            "CCheck = :Yes AND CKey IS NULL AND ")
                                 + StillToPrint + QStringLiteral(" ORDER BY Round_Num ASC, Rec ASC"),
                             {{QStringLiteral("Association"), SysObj->Association},
                              {QStringLiteral("Event"), SysObj->Event},
                              {QStringLiteral("Yes"), true},
                              {QStringLiteral("No"), false},
                              {QStringLiteral("Open"), QStringLiteral("Open")}});
    stored->Open();
    for (; !stored->Eof(); stored->Next()) {
        // Fields are taken by position, so the order of the SELECT list and the members of TStored
        // must change together.
        const QList<TField *> &f = stored->Fields();
        out.push_back({f.at(0)->AsInteger(), f.at(1)->AsInteger(), f.at(2)->AsCurrency(), f.at(3)->AsString()});
    }
    return out;
}

// The event's checks still to be printed, with their stored amounts, by
// one statement whatever the run's size.
QHash<int, Currency> StillToPrintNow()
{
    // Keyed by REC with the stored CREDIT as value. A check that is absent from the result is no
    // longer to be printed, and one that is present can still have another amount than its paper.
    QHash<int, Currency> now;
    auto q = LocalQuery(
        QStringLiteral("SELECT REC, CREDIT FROM Journal WHERE Association = :Association AND Event = :Event AND ")
            + StillToPrint,
        {{QStringLiteral("Association"), SysObj->Association},
         {QStringLiteral("Event"), SysObj->Event},
         {QStringLiteral("Open"), QStringLiteral("Open")},
         {QStringLiteral("No"), false}});
    q->Open();
    for (; !q->Eof(); q->Next())
        now.insert(q->Fields().at(0)->AsInteger(), q->Fields().at(1)->AsCurrency());
    return now;
}

// The checks marked printed, with their numbers, a few hundred a statement,
// each only while it is still to be printed.
void MarkPrinted(const QList<int> &still, const QHash<int, int> &numberOf, bool numbering)
{
    // Builds one branch for each slot of a piece, as in "WHEN :K0 THEN CAST(:N0 AS INTEGER)", so
    // one statement gives every check its own number. Only the :N values are set by name below;
    // the :K values depend on BindKeys using these same names. The cast gives the result a type
    // even where null is bound.
    QString numbers;
    for (qsizetype i = 0; i < KeyPiece; ++i)
        numbers += QStringLiteral(" WHEN :K%1 THEN CAST(:N%1 AS INTEGER)").arg(i);
    // The text has a fixed number of slots, so the same statement serves every piece of the run.
    // Without numbering the RCheck part is left out and the stored numbers stay as they are.
    auto mark =
        LocalQuery(QStringLiteral("UPDATE Journal SET ")
                   + (numbering ? QStringLiteral("RCheck = CASE Rec") + numbers + QStringLiteral(" END, ") : QString())
                   + QStringLiteral("Print = :No, Status = :Status WHERE Rec") + KeyMarks() + QStringLiteral(" AND ")
                   + StillToPrint);
    mark->ParamByName(QStringLiteral("No")) = false;
    mark->ParamByName(QStringLiteral("Status")) = QStringLiteral("Printed");
    mark->ParamByName(QStringLiteral("Open")) = QStringLiteral("Open");
    for (qsizetype from = 0; from < still.size(); from += KeyPiece) {
        const qsizetype n = BindKeys(*mark, still, from);
        // Every slot needs a value, also in a last piece that is not full, so the spare ones
        // repeat the last check. With ten checks in all, N9 and each slot after it get the tenth
        // check's number. A number of zero or less is stored as null.
        for (qsizetype i = 0; numbering && i < KeyPiece; ++i) {
            const int no = numberOf.value(still.at(std::min(from + i, still.size() - 1)));
            mark->ParamByName(QStringLiteral("N%1").arg(i)) = no > 0 ? QVariant(no) : QVariant();
        }
        // Fewer rows changed than keys bound means that a check stopped being printable after
        // StillToPrintNow read it. The exception then leaves the caller's FreshWork block instead
        // of letting the run pass as fully marked.
        if (mark->ExecSQL() != n)
            throw EUpdateConflict(QStringLiteral("A check"), 0);
    }
}

// The list shows the marks just stored on the rows they changed.
void ShowPrintedMarks(TQuery &q, const QList<int> &still, const QHash<int, int> &numberOf, bool numbering)
{
    const QSet<int> marked(still.begin(), still.end());
    const int recCol = q.FieldByName(QStringLiteral("REC"))->Index;
    // SetStoredValues asks for a value for each row it visits, so rows outside the marked set must
    // answer with the value they already have.
    const auto stored = [&q, &marked, recCol](const char *name, const std::function<QVariant(int rec)> &value) {
        const int col = q.FieldByName(QString::fromLatin1(name))->Index;
        q.SetStoredValues(col, [&](int row) {
            const int rec = q.RowValue(row, recCol).toInt();
            return marked.contains(rec) ? value(rec) : q.RowValue(row, col);
        });
    };
    // Up to three columns change one after the other; the controls stay off until the last is
    // done, so the grid does not show rows half changed.
    q.DisableControls();
    stored("STATUS", [](int) { return QVariant(QStringLiteral("Printed")); });
    stored("PRINT", [](int) { return QVariant(false); });
    if (numbering)
        stored("RCHECK", [&numberOf](int rec) {
            // Same rule as in MarkPrinted, so the list shows an empty number where the Journal
            // holds null.
            const int no = numberOf.value(rec);
            return no > 0 ? QVariant(no) : QVariant();
        });
    q.EnableControls();
}

} // namespace

// Runs the whole job: gate, plan, numbers, paper, the user's answer, marks, list. Nothing in the
// Journal is marked before the user has confirmed the paper, so every earlier exit leaves the
// checks Open.
void TClassChecksFrm::PrintChecks()
{
    if (!ChecksToPrint())
        return;
    TQuery &q = *ChecksQry;
    const QString form = BankForm();

    // The run: the list's open checks that are still to be printed as
    // stored at this moment, in list order; one voided or printed on
    // another workstation since the list was read is not printed here.
    if (ServerMod->BKTransaction->WorkDepth() == 0)
        ServerMod->BKTransaction->Renew();
    // The list says what the user meant to print and the stored rows say what may still be
    // printed. The plan holds the checks to print, those refused for their amount and those gone
    // since the list was read, and the last two are reported before anything is printed.
    CheckRunCalc::TRunPlan plan = CheckRunCalc::PlanRun(ListedOpen(q), StoredToPrint(), PayeeMoney);
    if (!plan.Refused.isEmpty())
        Dialogs::MessageBox(QStringLiteral("A check of 0.00 or less is not printed: ")
                                + plan.Refused.join(QStringLiteral(", ")),
                            Dialogs::Title());
    if (!plan.Gone.isEmpty())
        Dialogs::MessageBox(
            QStringLiteral("These checks were voided, printed or deleted on another workstation since this "
                           "list was read, and are not printed: ")
                + plan.Gone.join(QStringLiteral(", ")) + u'.',
            Dialogs::Title(), TMsgButtons::OK, TMsgKind::Warning);
    // Leaves before any check number is taken, and reads the list again because what it shows may
    // be out of date.
    if (plan.Run.empty()) {
        RefreshChecks();
        return;
    }

    // Numbers first, so the stocks that print them show the right ones.
    const bool numbering = UseCk->isChecked();
    // The count and the first number are kept as a pair, because ReturnCheckNumbers needs both if
    // the user says the paper came out wrong.
    const int taken = numbering ? plan.Unnumbered() : 0;
    const int first = numbering ? TakeCheckNumbers(taken) : 0;
    if (numbering)
        CheckRunCalc::Number(plan.Run, first);

    // The same checks in three shapes: run for the print routines, recs for the read ahead of
    // printing, and numberOf for marking the rows and the list. The highest number is gathered
    // along the way.
    QList<TRun> run;
    QList<int> recs;
    QHash<int, int> numberOf;
    int highest = 0;
    for (const CheckRunCalc::TCheck &c : plan.Run) {
        run.append({c.Rec, c.CheckNo});
        recs << c.Rec;
        numberOf.insert(c.Rec, c.CheckNo);
        highest = std::max(highest, c.CheckNo);
    }
    if (const TCheckLayout layout = CheckLayout(form)) {
        // This object is not used by name afterwards, but it must stay in scope while the layouts
        // run: it is given all the records at once, whereas a layout is handed just one record and
        // its number.
        const TCheckRun ahead(recs, SysObj->Association, SysObj->Event);
        if (ThreePerPageStock(form))
            PrnPayChecks(run, layout);
        else
            PrnPayVouchers(run, layout);
    }

    // On a No the rows have not been touched, so the checks remain Open and can be printed again
    // once their numbers are returned.
    if (!Dialogs::Ask(QStringLiteral("Did checks print correctly?"))) {
        if (numbering)
            ReturnCheckNumbers(first, taken);
        RefreshChecks();
        return;
    }
    // Marked printed only while still to be printed, for the amount its
    // paper says: a check voided, printed or changed on another workstation
    // while it printed here keeps what that workstation stored, and its
    // paper here is void.
    CheckRunCalc::TMarks marks;
    try {
        // The amounts are read and the rows marked within the same unit of work. A check printed
        // for 50.00 that is now stored as 60.00, or is no longer open, belongs in Lost and is not
        // passed to MarkPrinted.
        FreshWork([&] {
            marks = CheckRunCalc::Marks(plan.Run, StillToPrintNow());
            if (!marks.Still.isEmpty())
                MarkPrinted(marks.Still, numberOf, numbering);
        });
    } catch (const EDatabaseError &e) {
        // The list is read before the message appears, because the message tells the user to look
        // there for checks that are still Open.
        RefreshChecks();
        Dialogs::MessageBox(QStringLiteral("The checks printed were not marked printed: ")
                                + DatabaseErrorInWords(e.Message)
                                + QStringLiteral(" Look at the list, and print again the checks that are still Open."),
                            Dialogs::Title(), TMsgButtons::OK, TMsgKind::Error);
        return;
    }
    GlobalObj->UpdJournal = true;
    // The list is read again when anything of it was changed elsewhere.
    if (plan.AsRead() && marks.Lost.isEmpty())
        ShowPrintedMarks(q, marks.Still, numberOf, numbering);
    else
        RefreshChecks();
    // The highest number counts over the whole run, not just over the numbers taken now. A run
    // ending at 1005 passes 1006 as the next number.
    if (numbering && highest > 0)
        KeepCheckNumbersAbove(highest + 1);
    q.First();
    if (!marks.Lost.isEmpty())
        Dialogs::MessageBox(
            QStringLiteral("These checks were voided, printed or changed on another workstation while they "
                           "printed here, and are not marked printed here: ")
                + marks.Lost.join(QStringLiteral(", "))
                + QStringLiteral(". Their paper checks printed here are void: destroy them."),
            Dialogs::Title(), TMsgButtons::OK, TMsgKind::Warning);
}

void TClassChecksFrm::PrnPayChecks(const QList<TRun> &Run, void (*Layout)(int, int))
{
    TProgress progress(TProgress::Abort);
    // One step more than there are checks, so the bar is not full until Finish.
    progress.Start(QStringLiteral("Printing Checks!"), int(Run.size()) + 1);
    PrnObj->BeginReport(QStringLiteral("Printing Checks"), poPortrait);
    int onPage = 0;
    for (int i = 0; i < Run.size() && !PrnObj->Aborted(); ++i) {
        Layout(Run[i].Rec, Run[i].CheckNo);
        // Counts the checks on the current sheet. With seven checks the page turns after the third
        // and the sixth; with six it turns only after the third, since the test on i + 1 prevents
        // a blank sheet at the end. AmountPrinted starts again from zero with each new sheet.
        if (++onPage == 3) {
            GlobalObj->AmountPrinted = 0;
            onPage = 0;
            if (i + 1 < Run.size() && !PrnObj->Aborted())
                Printer()->NewPage();
        }
        progress.Step();
    }
    // Reached after an abort as well, so each BeginReport is matched by an EndReport.
    PrnObj->EndReport();
    progress.Finish();
}

// The new page comes before each voucher except the first, which avoids both a blank first sheet
// and a blank last one. AmountPrinted is reset for every voucher because each sheet holds just
// one.
void TClassChecksFrm::PrnPayVouchers(const QList<TRun> &Run, void (*Layout)(int, int))
{
    PrnObj->BeginReport(QStringLiteral("Printing Checks"), poPortrait);
    QCoreApplication::processEvents();
    for (int i = 0; i < Run.size() && !PrnObj->Aborted(); ++i) {
        // Every voucher fills a page of its own.
        if (i > 0)
            Printer()->NewPage();
        GlobalObj->AmountPrinted = 0;
        Layout(Run[i].Rec, Run[i].CheckNo);
    }
    PrnObj->EndReport();
}

// ---------------------------------------------------------------- registers

namespace {
// Private to this unit, so PrintRegister takes the kind as a plain int and compares it with these
// values.
enum TKind { AchKind, CashKind, CheckKind };
}

void TClassChecksFrm::ACHColNames()
{
    Font(8, true, true);
    // The widths have to add up like those of the rows in PrintRegister. MEMO 30 and DEBIT 7
    // together span the 37 that a payout row gives its memo, so CREDIT and STATUS stand over their
    // values while DEBIT heads the detail rows.
    PrnObj->PrintLine({{QStringLiteral("REC"), 4}, {QStringLiteral("DATE"), 6}, {QStringLiteral("CUSTID"), 5},
                       {QStringLiteral("NAME"), 12}, {QStringLiteral("MEMO"), 30}, {QStringLiteral("DEBIT"), 7},
                       {QStringLiteral("CREDIT"), 7}, {QStringLiteral("STATUS"), 7}},
                      false);
    PrnObj->DrawLine();
}

void TClassChecksFrm::CashColNames()
{
    Font(8, true, true);
    // Same scheme without CUSTID: 4, 6 and 15 make the indent of 25 that the cash detail rows use,
    // and 30 plus 7 again match the memo width of 37.
    PrnObj->PrintLine({{QStringLiteral("REC"), 4}, {QStringLiteral("DATE"), 6}, {QStringLiteral("NAME"), 15},
                       {QStringLiteral("MEMO"), 30}, {QStringLiteral("DEBIT"), 7}, {QStringLiteral("CREDIT"), 7},
                       {QStringLiteral("STATUS"), 7}},
                      false);
    PrnObj->DrawLine();
}

void TClassChecksFrm::CheckColNames()
{
    // Over the columns of the rows, in the rows' size: no heading runs into the next.
    Font(8, true, true);
    PrnObj->PrintLine({{QStringLiteral("Date"), 7}, {QStringLiteral("Check"), 5}, {QStringLiteral("Name"), 11},
                       {QStringLiteral("Account"), 6}, {QStringLiteral("Memo"), 33}, {QStringLiteral("Amount"), 6},
                       {QStringLiteral("Status"), 5}, {QStringLiteral("Print"), 4}},
                      false);
}

// Walks the window's own query from first row to last. For each row it prints a line, then the
// Journal rows that belong to it, then a rule; Kind selects the columns, the headings and where
// pages may break.
void TClassChecksFrm::PrintRegister(TQuery &Heads, const QString &RegTitle, int Kind)
{
    Heads.CheckBrowseMode();
    const auto colNames = [&] {
        if (Kind == AchKind)
            ACHColNames();
        else if (Kind == CashKind)
            CashColNames();
        else
            CheckColNames();
        // The headings leave bold and underline on, so the body font is restored here for the
        // first page and for every later one.
        Font(8);
    };
    TProgress progress(TProgress::Abort);
    progress.Start(Kind == CheckKind ? QStringLiteral("Check Register!") : RegTitle, Heads.RecordCount() + 1);
    C().Font.Name = QStringLiteral("Tahoma");
    Font(8);
    PrnObj->BeginReport(RegTitle, poPortrait);
    QCoreApplication::processEvents();
    Font(12, true);
    PrnObj->PrintHeader(SysObj->EName);
    PrnObj->PrintHeader(RegTitle);
    // The C locale keeps the day and month names in English whatever the user's settings are.
    PrnObj->PrintHeader(QLocale::c().toString(QDate::currentDate(), QStringLiteral("dddd, MMMM d, yyyy")));
    PrnObj->PrintSubHeader(QStringLiteral(" "));
    PrnObj->FramePage();
    colNames();
    // Used both between detail lines and between entries. It ends with the headings and the body
    // font, so the caller can carry on printing at once.
    const auto pageBreak = [&] {
        PrnObj->RptHeader(RegTitle, true);
        PrnObj->PrintSubHeader(QStringLiteral(" "));
        PrnObj->PrintSubHeader(QStringLiteral(" "));
        PrnObj->FramePage();
        colNames();
    };

    Currency total;
    // Created once and then closed, bound to the next REC and opened again for every entry.
    auto lines = LocalQuery(QStringLiteral("SELECT * FROM Journal WHERE CKey = :CKey ORDER BY Rec"));
    // The loop moves the cursor of the query behind the list on screen; with its controls off, the
    // grid does not follow each step. Both settings are put back right after the loop, also when
    // the user aborts.
    Printing = true;
    Heads.DisableControls();
    for (Heads.First(); !Heads.Eof() && !PrnObj->Aborted(); Heads.Next()) {
        QCoreApplication::processEvents();
        TField *credit = Heads.FieldByName(QStringLiteral("CREDIT"));
        if (Kind == AchKind)
            PrnObj->PrintLine({{Heads.FieldByName(QStringLiteral("REC"))->AsString(), 4}, {Date(Heads.FieldByName(QStringLiteral("JDATE"))), 6},
                               {Heads.FieldByName(QStringLiteral("CUSTID"))->AsString(), 5}, {Heads.FieldByName(QStringLiteral("RNAME"))->AsString(), 12},
                               {Heads.FieldByName(QStringLiteral("RMEMO"))->AsString(), 37},
                               {credit->IsNull() ? QString() : Money7(credit->AsCurrency()), 7},
                               {Heads.FieldByName(QStringLiteral("STATUS"))->AsString(), 7}},
                              false);
        else if (Kind == CashKind)
            PrnObj->PrintLine({{Heads.FieldByName(QStringLiteral("REC"))->AsString(), 4}, {Date(Heads.FieldByName(QStringLiteral("JDATE"))), 6},
                               {Heads.FieldByName(QStringLiteral("RNAME"))->AsString(), 15}, {Heads.FieldByName(QStringLiteral("RMEMO"))->AsString(), 37},
                               {Money7(credit->AsCurrency()), 7}, {Heads.FieldByName(QStringLiteral("STATUS"))->AsString(), 7}},
                              false);
        else
            PrnObj->PrintLine({{Date(Heads.FieldByName(QStringLiteral("JDATE"))), 7}, {Heads.FieldByName(QStringLiteral("RCHECK"))->AsString(), 5},
                               {Heads.FieldByName(QStringLiteral("RNAME"))->AsString(), 11}, {Heads.FieldByName(QStringLiteral("ACCOUNT"))->AsString(), 6},
                               {Heads.FieldByName(QStringLiteral("RMEMO"))->AsString(), 33}, {Money7(credit->AsCurrency()), 6},
                               {Heads.FieldByName(QStringLiteral("STATUS"))->AsString(), 5},
                               {Heads.FieldByName(QStringLiteral("PRINT"))->AsBoolean() ? QStringLiteral("True") : QStringLiteral("False"), 4}},
                              false);
        // Only the entries' own credits are added. The debits of the detail rows are printed but
        // not summed, as they would count the same money again.
        total += credit->AsCurrency();
        lines->Close();
        lines->ParamByName(QStringLiteral("CKey")) = Heads.FieldByName(QStringLiteral("REC"))->Value();
        lines->Open();
        for (; !lines->Eof(); lines->Next()) {
            TDataSet &l = *lines;
            if (Kind == AchKind)
                PrnObj->PrintLine({{QString(), 27}, {l.FieldByName(QStringLiteral("RMEMO"))->AsString(), 30}, {Money7(l.FieldByName(QStringLiteral("DEBIT"))->AsCurrency()), 7}},
                                  false);
            else if (Kind == CashKind)
                PrnObj->PrintLine({{QString(), 25}, {l.FieldByName(QStringLiteral("RMEMO"))->AsString(), 30}, {Money7(l.FieldByName(QStringLiteral("DEBIT"))->AsCurrency()), 7}},
                                  false);
            else {
                PrnObj->PrintLine({{QString(), 23}, {l.FieldByName(QStringLiteral("ACCOUNT"))->AsString(), 6}, {l.FieldByName(QStringLiteral("RMEMO"))->AsString(), 25},
                                   {QString(), 1}, {Money7(l.FieldByName(QStringLiteral("DEBIT"))->AsCurrency()), 6}},
                                  false);
                // In the check register a long set of detail lines can continue on a new page; the
                // other two registers test for a full page once per entry.
                if (PrnObj->PageFull(3))
                    pageBreak();
            }
        }
        // The check register draws its rule first, so the rule closes the entry on the old page.
        // The others turn the page first, so after a break the rule comes below the new headings.
        if (Kind == CheckKind) {
            PrnObj->DrawLine();
            if (PrnObj->PageFull(3))
                pageBreak();
        } else {
            if (PrnObj->PageFull(3))
                pageBreak();
            PrnObj->DrawLine();
        }
        progress.Step();
    }
    Heads.EnableControls();
    Printing = false;
    // The ACH and cash lists return to their first row; the check list stays where the loop
    // stopped.
    if (Kind != CheckKind)
        Heads.First();
    Font(8, true);
    // The blank and the label place the sum below the entries' amounts. For cash 55 + 7 is 62, the
    // start of CREDIT after 4 + 6 + 15 + 37; for ACH 58 + 6 is 64, after 4 + 6 + 5 + 12 + 37.
    // After an abort the sum covers only the entries printed so far.
    if (Kind == CashKind)
        PrnObj->PrintLine({{QString(), 55}, {QStringLiteral("Total "), 7}, {Money7(total), 7}}, false);
    else
        PrnObj->PrintLine({{QString(), Kind == AchKind ? 58 : 55}, {QStringLiteral("Total "), 6}, {Money7(total), 7}}, false);
    Font(8);
    PrnObj->EndReport();
    progress.Finish();
}

// The kind must fit the query, because PrintRegister looks up fields by name: CUSTID is read only
// for ACH, and RCHECK, ACCOUNT and PRINT only for checks.
void TClassChecksFrm::PrintACH() { PrintRegister(*AchQry, QStringLiteral("ACH Payouts"), AchKind); }
void TClassChecksFrm::PrintCash() { PrintRegister(*CashQry, QStringLiteral("Cash Payouts"), CashKind); }
void TClassChecksFrm::PrnCkRegister() { PrintRegister(*ChecksQry, QStringLiteral("Check Register"), CheckKind); }
