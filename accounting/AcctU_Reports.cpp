// The financial reports of the books: the chart of accounts, the balance
// sheet and the income statement of the window's period, and the journal
// view.

#include "AcctU.h"
#include "AcctU_Print.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QHash>
#include <QLocale>
#include <QRadioButton>

#include "accounting/AccountingFrmU.h"
#include "accounting/AcctModU.h"
#include "core/AssocU.h"
#include "core/Globals.h"
#include "core/PrnObjects.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"

// ---------------------------------------------------------------- the common frame

TReportFrame::TReportFrame(const QString &Caption, int Max, const QString &JobTitle, TPrinterOrientation Orientation)
    : Progress(TProgress::Abort)
{
    // The window is started before the job so that it can show while the job is being set up, and
    // the event pass at the end gives it a chance to paint.
    Progress.Start(Caption, Max);
    PrnObj->BeginReport(JobTitle, Orientation);
    QCoreApplication::processEvents();
}

TReportFrame::~TReportFrame()
{
    // The job is closed first and the gauge filled after it, so the window stays up while the job
    // ends. Because this is a destructor, the early returns in the reports end their jobs as well.
    PrnObj->EndReport();
    Progress.Fill();
    Progress.Shown(false);
}

void TReportFrame::Step()
{
    Progress.Step();
}

// The C locale gives English day and month names whatever the system's language is.
QString ReportDate(const QDate &d) { return QLocale::c().toString(d, QStringLiteral("dddd, MMMM d, yyyy")); }

QString ReportMoney(Currency c) { return MoneyStr(c, 7); }

// Width serves twice, as the number of spaces and as the width of the cell that holds them.
void PrintBlankLine(int Width) { PrnObj->PrintLine({{QString(Width, u' '), Width}}, false); }

// Leaves the font at 8-point bold, so whatever prints next has to set its own.
void PrintReportHeading(const QString &Heading, const QString &Association)
{
    PrnObj->SetFont(12, true);
    PrnObj->PrintHeader(Heading);
    PrnObj->PrintHeader(ReportDate(QDate::currentDate()));
    PrnObj->SetFont(8, true);
    PrnObj->PrintHeader(QStringLiteral("Association: ") + Association);
    PrnObj->PrintHeader(QStringLiteral("Producer: ") + SysObj->PName);
    PrintBlankLine(2);
}

namespace {

const QString Voided = QStringLiteral("Voided");
// The STATUS by which a month or year close marks its lines.
const QString ClosingStatus = QStringLiteral("Closing");
// The order matters. PrnBS picks sections by position, with 0 and 1 for assets, 2 and 3 for
// liabilities and 4 for equity, and BalanceSheet puts receivables that have no sheet category
// under the first entry.
const QStringList SheetCategories = {QStringLiteral("Current Asset"), QStringLiteral("Fixed Asset"),
                                     QStringLiteral("Current Liability"), QStringLiteral("Long-Term Liability"),
                                     QStringLiteral("Equity")};

// What an account adds on the credit side of the books.
Currency CreditSide(const TStmtAccount &a) { return DebitNormal(a.Category) ? -a.Balance : a.Balance; }

// An account without a description is still recognisable in print: number 1200 shows as "Account
// 1200".
QString AccountName(const TStmtAccount &a)
{
    return a.Description.isEmpty() ? QStringLiteral("Account %1").arg(a.Account) : a.Description;
}

// Falls back to the association's own value when it has no description, so the heading is not left
// without a name.
QString AssociationText() { return SysObj->AssocDesc.isEmpty() ? SysObj->Association : SysObj->AssocDesc; }

// The window's period as a condition on the journal's lines, and whether
// the prior amounts count (the fiscal year only).
struct TPeriod {
    // Either empty or starting with " AND", to be appended to a statement that already has a
    // condition and calls the journal j.
    QString Where;
    // Holds a value for each parameter named in Where and no others.
    QVariantHash Params;
    bool WithPrior = true;
};

// Unindexed: the conditions kept off the journal's indexes, for a statement
// that finds its few lines through another index.
TPeriod WindowPeriod(bool Position, bool Unindexed = false)
{
    // The choices are tried in order: a date range, then an event, then the fiscal year. Position
    // changes the date range alone, which then drops its first day and keeps the prior amounts. An
    // event gives just that event's lines with either value of Position.
    TPeriod p;
    // Adding 0 turns the column into an expression, which the database cannot match to an index on
    // the plain column. The rows selected stay the same.
    const QString rec = Unindexed ? QStringLiteral("j.Rec + 0") : QStringLiteral("j.Rec");
    TAccountingFrm *w = AccountingFrm;
    if (w && w->DateBtn->isChecked() && Position) {
        p.Where = QStringLiteral(" AND j.JDate <= :EndDate");
        p.Params = {{QStringLiteral("EndDate"), w->EndDate->date()}};
        // Lines up to and including the closed Rec are left out: with 500 closed, counting starts
        // at 501. When nothing is closed the condition and its parameter are both omitted.
        if (const int closed = ClosedThrough(); closed > 0) {
            p.Where += QStringLiteral(" AND ") + rec + QStringLiteral(" > :Closed");
            p.Params.insert(QStringLiteral("Closed"), closed);
        }
    } else if (w && w->DateBtn->isChecked()) {
        // Both end days belong to the range. Only movements inside it are wanted, so the prior
        // amounts are switched off.
        p.Where = QStringLiteral(" AND j.JDate >= :BegDate AND j.JDate <= :EndDate");
        p.Params = {{QStringLiteral("BegDate"), w->BeginDate->date()}, {QStringLiteral("EndDate"), w->EndDate->date()}};
        p.WithPrior = false;
    } else if (w && !w->FiscalYear() && !w->EventsCombo->currentText().isEmpty()) {
        // The number is taken from the combo's text by EventOfItem, as PrintPeriod does for the
        // heading, so both speak of the same event.
        p.Where = Unindexed ? QStringLiteral(" AND j.Event + 0 = :Event") : QStringLiteral(" AND j.Event = :Event");
        p.Params = {{QStringLiteral("Event"), EventOfItem(w->EventsCombo->currentText())}};
        p.WithPrior = false;
    } else if (const int closed = ClosedThrough(); closed > 0) {
        // closed years are behind the fiscal year
        p.Where = QStringLiteral(" AND ") + rec + QStringLiteral(" > :Closed");
        p.Params = {{QStringLiteral("Closed"), closed}};
    }
    // Without a window, or with the fiscal year chosen, and nothing closed, this is the default:
    // no condition at all, and the prior amounts counted.
    return p;
}

// The period's heading lines of the two statements.
void PrintPeriod()
{
    TAccountingFrm *w = AccountingFrm;
    // Tests the date button before the event, in the order WindowPeriod uses, so the heading names
    // the kind of period the figures were taken from.
    if (w && w->DateBtn->isChecked()) {
        PrnObj->PrintHeader(ReportDate(w->BeginDate->date()) + QStringLiteral(" to ") + ReportDate(w->EndDate->date()));
        return;
    }
    const QString item = w ? w->EventsCombo->currentText() : QString();
    if (!w || w->FiscalYear() || item.isEmpty()) {
        PrnObj->PrintHeader(QStringLiteral("<Fiscal Year>"));
        PrnObj->PrintHeader(ReportDate(QDate::currentDate()));
        return;
    }
    PrnObj->PrintHeader(SysObj->aEName);
    // By the event's number: another event may carry the same name.
    auto q = LocalQuery(QStringLiteral("SELECT EDate FROM Events WHERE Association = :Association AND Event = :Event"),
                        {{QStringLiteral("Association"), SysObj->Association}, {QStringLiteral("Event"), EventOfItem(item)}});
    q->Open();
    // An event that is not found, or has no date, is headed by its name alone.
    if (!q->IsEmpty() && !q->Fields().at(0)->IsNull())
        PrnObj->PrintHeader(ReportDate(q->Fields().at(0)->AsDate()));
}

// To be called after a line is printed. The continuation heading may leave another font behind,
// which is why PrintCategorySection sets its own again right after the call.
void PageTest(const QString &Title)
{
    if (PrnObj->PageFull(3))
        PrnObj->RptHeader(Title, true);
}

// The cells of 2 and 40 put the amount at 42, the same place as the account lines with their 6 and
// 36, so totals stand under the figures they add up. Ends in 10-point plain.
void PrintSectionTotal(const QString &Name, Currency Amount)
{
    PrnObj->SetFont(10, true);
    PrnObj->PrintLine({{QStringLiteral(" "), 2}, {QStringLiteral("Total ") + Name, 40}, {ReportMoney(Amount), 10}}, false);
    PrintBlankLine(2);
    PrnObj->SetFont(10);
}

// One category's accounts and its total.
void PrintCategorySection(const TStmtSection &Section, const QString &Title)
{
    PrnObj->SetFont(10, true);
    PrnObj->PrintLine({{QStringLiteral(" "), 2}, {Section.Category, 40}}, false);
    PrnObj->SetFont(10);
    for (const auto &[description, amount] : Section.Lines) {
        // An abort leaves the section at once, without its rule and total.
        if (PrnObj->Aborted())
            return;
        PrnObj->PrintLine({{QStringLiteral(" "), 6}, {description, 36}, {ReportMoney(amount), 10}}, false);
        PageTest(Title);
        // Needed on each pass, since PageTest may just have printed a heading in a different font.
        PrnObj->SetFont(10);
        QCoreApplication::processEvents();
    }
    // The rule starts at 42, directly under the amounts.
    PrnObj->PrintLine({{QStringLiteral(" "), 42}, {QStringLiteral("-----------------"), 20}}, false);
    PrnObj->SetFont(10, true);
    PrnObj->PrintLine({{QStringLiteral("  "), 2}, {QStringLiteral("Total ") + Section.Category, 40}, {ReportMoney(Section.Total), 10}},
                      false);
    PrintBlankLine(2);
    PrnObj->SetFont(10);
}

// Finds a category's section, or gives null when the statement has none, which happens for a
// category without accounts because the builders leave out empty sections. The pointer leads into
// the statement, so it is good only while that statement lives and its sections are not added to.
const TStmtSection *Section(const TStatement &s, const QString &Category)
{
    for (const TStmtSection &sec : s.Sections)
        if (sec.Category == Category)
            return &sec;
    return nullptr;
}

// The statements' common top: the producer, the title, the period.
void PrintStatementTop(const QString &Title)
{
    // Producer and title print in 14-point bold and the period in 10-point bold; the font is then
    // left plain at 10 for the sections.
    PrnObj->SetFont(14, true);
    PrintBlankLine(2);
    PrintBlankLine(2);
    PrnObj->PrintHeader(SysObj->PName);
    PrnObj->PrintHeader(Title);
    PrnObj->SetFont(10, true);
    PrintPeriod();
    PrnObj->SetFont(10);
    PrintBlankLine(2);
    PrintBlankLine(2);
}

// The widths 6, 20, 14 and four times 10 are repeated in the rows PrnAccts prints, so both must
// change together.
void AccountColumns()
{
    PrnObj->SetFont(10, true, true);
    PrnObj->PrintLine({{QStringLiteral("Account"), 6}, {QStringLiteral("Description"), 20}, {QStringLiteral("Category"), 14},
                       {QStringLiteral("Prior"), 10}, {QStringLiteral("Debit"), 10}, {QStringLiteral("Credit"), 10},
                       {QStringLiteral("Balance"), 10}},
                      false);
    PrnObj->SetFont(10);
}

void JournalColumns()
{
    PrnObj->SetFont(8, true, true);
    PrnObj->PrintLine({{QStringLiteral("Date"), 8}, {QStringLiteral("Account"), 6}, {QStringLiteral("Name"), 15},
                       {QStringLiteral("Memo"), 31}, {QStringLiteral("Debit"), 9}, {QStringLiteral("Credit"), 10}},
                      false);
    PrnObj->DrawLine();
    PrnObj->SetFont(8);
}

// A null amount prints as an empty cell, while a stored zero still goes through ReportMoney.
QString MoneyCell(const QVariant &v) { return v.isNull() ? QString() : ReportMoney(CurrencyFromVariant(v)); }

} // namespace

// ---------------------------------------------------------------- the statements

TStatement BalanceSheet(const std::vector<TStmtAccount> &Chart, int ArAccount, int YtdAccount)
{
    // Receivables are derived, not read: as debits equal credits, their balance is what the other
    // accounts carry on the credit side. With cash 300, payables 100 and income 450 this gives
    // -300 + 100 + 450 = 250. Result is the 450 of income. Assets are then 300 + 250 = 550,
    // matching liabilities of 100 plus equity of 450.
    TStatement st;
    const bool hasAr = ArAccount > 0;
    bool ytdInEquity = false;
    for (const TStmtAccount &a : Chart) {
        // The receivables account is kept out of both sums. Counted in the first it would cancel
        // the very figure being derived, and in the second it would pass for profit if its
        // category is not one of the sheet's.
        if (hasAr && a.Account == ArAccount)
            continue;
        st.Receivables += CreditSide(a);
        // Whatever has no place on the sheet goes into the result, an account with an empty
        // category included, so that its amount still reaches equity.
        if (!SheetCategories.contains(a.Category))
            st.Result += CreditSide(a);
        // The account has to exist in the chart and be an equity account to take up the result;
        // otherwise the sheet gets a line of its own for it further down.
        if (YtdAccount > 0 && a.Account == YtdAccount && a.Category == QStringLiteral("Equity"))
            ytdInEquity = true;
    }
    for (const QString &category : SheetCategories) {
        TStmtSection sec;
        sec.Category = category;
        for (const TStmtAccount &a : Chart) {
            const bool ar = hasAr && a.Account == ArAccount;
            // receivables outside the sheet's categories still count as a current asset
            const bool here = a.Category == category
                              || (ar && category == SheetCategories.first() && !SheetCategories.contains(a.Category));
            // The receivables account matches exactly one category: its own if that is on the
            // sheet, else the first.
            if (!here)
                continue;
            // The plain balance is the starting point. Receivables replace it with the derived
            // figure, and the year-to-date account adds the result to it, so a balance of 1000
            // with a result of 450 shows as 1450.
            Currency amount = a.Balance;
            if (ar)
                amount = st.Receivables;
            else if (ytdInEquity && a.Account == YtdAccount)
                amount += st.Result;
            sec.Lines << std::pair{AccountName(a), amount};
            sec.Total += amount;
        }
        // Adds the result as a line when no equity account has taken it, so it is counted once and
        // never twice. This can create an Equity section for a chart that has no equity accounts.
        // A zero result adds no line.
        if (category == QStringLiteral("Equity") && !ytdInEquity && st.Result != Currency()) {
            sec.Lines << std::pair{QStringLiteral("Net Income"), st.Result};
            sec.Total += st.Result;
        }
        if (!sec.Lines.isEmpty())
            st.Sections << sec;
    }
    for (const TStmtSection &sec : st.Sections) {
        // Matching on a part of the name gathers current and fixed assets in one sum and both
        // kinds of liability in another; of the five categories that leaves Equity for the last
        // branch.
        if (sec.Category.contains(QStringLiteral("Asset")))
            st.Assets += sec.Total;
        else if (sec.Category.contains(QStringLiteral("Liability")))
            st.Liabilities += sec.Total;
        else
            st.Equity += sec.Total;
    }
    return st;
}

TStatement IncomeStatement(const std::vector<TStmtAccount> &Chart)
{
    TStatement st;
    // The list fixes the order in which the two sections are stored.
    for (const QString &category : {QStringLiteral("Income"), QStringLiteral("Expense")}) {
        TStmtSection sec;
        sec.Category = category;
        for (const TStmtAccount &a : Chart)
            if (a.Category == category) {
                // Balances are taken with the sign of their own category, so expenses normally
                // stand as positive amounts and are subtracted at the end.
                sec.Lines << std::pair{AccountName(a), a.Balance};
                sec.Total += a.Balance;
            }
        if (!sec.Lines.isEmpty())
            st.Sections << sec;
    }
    // Looked up after the loop is done, because appending a section could move the ones already
    // stored and leave the pointers dangling.
    const TStmtSection *income = Section(st, QStringLiteral("Income"));
    const TStmtSection *expense = Section(st, QStringLiteral("Expense"));
    // A missing section counts as zero. Income of 450 and expenses of 180 give 270, and expenses
    // alone give a negative result.
    st.Result = (income ? income->Total : Currency()) - (expense ? expense->Total : Currency());
    return st;
}

namespace {

// The lines that count nowhere (voided ones, and the closing ones outside a
// position) are few and found through an index of their own; a database
// made before that index sums with the check of each line instead.
bool HasVoidedIndex()
{
    // Asks the database's own catalogue. An active index may have null or 0 in the inactive flag,
    // so COALESCE treats the two alike, and an index that exists but is switched off counts as
    // absent.
    auto q = LocalQuery(QStringLiteral("SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'IX_JOURNAL_VOIDED' AND "
                                       "COALESCE(RDB$INDEX_INACTIVE, 0) = 0"));
    q->Open();
    return !q->IsEmpty();
}

// The condition that the index holds, as its definition spells it.
const QString NotCounted =
    QStringLiteral("IIF(%1.Status IN ('Voided', 'Closing'), %1.Association, NULL) = :Association");

// Each account's sums over the period's lines, all of them read once as a
// plain grouped sum, less those of the lines that count nowhere: a voided
// line, a closing line when Position is false, and every other line of a
// voided check. An account none of whose lines count has no sums.
std::vector<TAcctLine> CountedSums(const QString &where, const QString &unindexed, const QVariantHash &period,
                                   bool Position)
{
    // The subtracting statements need values the first one does not name, so they get a copy of
    // the parameters. The closing status is added just when the text in dropped mentions it.
    QVariantHash dropping = period;
    dropping.insert(QStringLiteral("Voided"), Voided);
    if (!Position)
        dropping.insert(QStringLiteral("Closing"), ClosingStatus);
    struct TSum {
        Currency Debit, Credit;
        // Net number of lines, added by the first statement and reduced by the other two; it tells
        // an account with no counted lines from one whose sums happen to be zero.
        qint64 Lines = 0;
    };
    // Keeps the accounts in the order they were first met, since the hash has no order of its own.
    std::vector<int> order;
    QHash<int, TSum> at;
    // Runs one grouped statement and adds its sums to the accounts or takes them away, by sign. An
    // account with 5 lines and debits of 500, less 2 dropped lines with 120, ends with 3 lines and
    // 380.
    const auto add = [&](const QString &sql, const QVariantHash &params, int sign) {
        auto q = LocalQuery(sql, params);
        q->Open();
        for (; !q->Eof(); q->Next()) {
            // Fields are read by position, so the column list in sums must stay account, debits,
            // credits, count. The three statements share that text.
            const QList<TField *> &f = q->Fields();
            const int account = f.at(0)->AsInteger();
            auto it = at.find(account);
            if (it == at.end()) {
                it = at.insert(account, TSum());
                order.push_back(account);
            }
            const Currency d = f.at(1)->AsCurrency(), c = f.at(2)->AsCurrency();
            it->Debit = sign > 0 ? it->Debit + d : it->Debit - d;
            it->Credit = sign > 0 ? it->Credit + c : it->Credit - c;
            it->Lines += sign * f.at(3)->AsInteger();
        }
    };
    const QString sums =
        QStringLiteral("SELECT j.Account, SUM(j.Debit) AS Debits, SUM(j.Credit) AS Credits, COUNT(*) AS Lines FROM ");
    // Used as it stands for lines dropped by their own status, and negated for the other lines of
    // a voided check, so no line is subtracted twice. The negated form needs its separate test for
    // a null status, because a comparison with null is neither true nor false and would pass such
    // a line over.
    const QString dropped =
        Position ? QStringLiteral("j.Status = :Voided") : QStringLiteral("j.Status IN (:Voided, :Closing)");
    // Everything in the period is added here, voided lines included; the two statements below take
    // back what must not count.
    add(sums + QStringLiteral("Journal j WHERE j.Association = :Association") + where
            + QStringLiteral(" GROUP BY j.Account"),
        period, 1);
    // The period is applied to the line being subtracted, just as it was when the line was added.
    // In the last statement the voided check itself has no such condition, so a line inside the
    // period is dropped even if its check lies outside it.
    add(sums + QStringLiteral("Journal j WHERE ") + NotCounted.arg(QStringLiteral("j")) + QStringLiteral(" AND ")
            + dropped + unindexed + QStringLiteral(" GROUP BY j.Account"),
        dropping, -1);
    // a check's lines are found by its key, the voided check itself being among those above
    add(sums + QStringLiteral("(SELECT DISTINCT h.Rec FROM Journal h WHERE ") + NotCounted.arg(QStringLiteral("h"))
            + QStringLiteral(" AND h.Status = :Voided) v JOIN Journal j ON j.CKey = v.Rec WHERE j.Association || '' = "
                             ":Association AND (j.Status IS NULL OR NOT (")
            + dropped + QStringLiteral("))") + unindexed + QStringLiteral(" GROUP BY j.Account"),
        dropping, -1);
    std::vector<TAcctLine> out;
    // Accounts whose lines were all dropped are left out, as the ungrouped lines would have left
    // them out in the statement StatementBalances uses without the index.
    for (const int account : order)
        if (const TSum &s = at[account]; s.Lines > 0)
            out.push_back({account, s.Debit, s.Credit});
    return out;
}

// The chart with the balances of the window's period. Position: each
// account as it stands at the end of the period (a date range takes the
// prior amounts and every line up to its last day), closing lines
// included; else the period's movements without the closing lines, so
// income reads the same before and after a close.
std::vector<TStmtAccount> StatementBalances(bool Position)
{
    // The lookup is refreshed first, so the chart's accounts and prior amounts are current before
    // the sums are laid over them.
    AcctObj->RefreshAcctsLuQry();
    TQuery *lu = AcctMod->AccountsLuQry;
    std::vector<TAcctBal> rows;
    // Kept aside because TAcctBal has no room for the texts; they are joined again by account
    // number at the end.
    QHash<int, std::pair<QString, QString>> names; // description, category
    {
        const int a = lu->FieldByName(QStringLiteral("ACCOUNT"))->Index, d = lu->FieldByName(QStringLiteral("DESCRIPTION"))->Index,
                  c = lu->FieldByName(QStringLiteral("CATEGORY"))->Index, p = lu->FieldByName(QStringLiteral("PRIOR"))->Index;
        // Rows are read by number rather than by moving the query, so its current record stays
        // where it is.
        for (int r = 0; r < lu->RecordCount(); ++r) {
            TAcctBal b;
            b.Account = lu->RowValue(r, a).toInt();
            const QString category = lu->RowValue(r, c).toString();
            b.DebitNormal = DebitNormal(category);
            b.Prior = CurrencyFromVariant(lu->RowValue(r, p));
            rows.push_back(b);
            names.insert(b.Account, {lu->RowValue(r, d).toString(), category});
        }
    }
    // This one call supplies the parameters for both forms of the condition, since the unindexed
    // text names the same ones.
    const TPeriod period = WindowPeriod(Position);
    QVariantHash params = period.Params;
    params.insert(QStringLiteral("Association"), SysObj->Association);
    std::vector<TAcctLine> sums;
    // Both branches give the sums of the same lines. The first adds all and subtracts the few that
    // do not count; the second tests each line as it reads it.
    if (HasVoidedIndex()) {
        sums = CountedSums(period.Where, WindowPeriod(Position, true).Where, params, Position);
    } else {
        params.insert(QStringLiteral("Voided"), Voided);
        // Closing lines are shut out for movements but kept for a position. A null status is let
        // through explicitly, because comparing it with <> would drop the line.
        QString where = period.Where;
        if (!Position) {
            where += QStringLiteral(" AND (j.Status IS NULL OR j.Status <> :Closing)");
            params.insert(QStringLiteral("Closing"), ClosingStatus);
        }
        // Voided checks and their lines count nowhere, as in the balances.
        auto q = LocalQuery(
            QStringLiteral("SELECT j.Account, SUM(j.Debit) AS Debits, SUM(j.Credit) AS Credits FROM Journal j WHERE "
                           "j.Association = "
                           ":Association")
                + where
                + QStringLiteral(" AND (j.Status IS NULL OR j.Status <> :Voided) AND (j.CKey IS NULL OR NOT EXISTS "
                                 "(SELECT 1 FROM Journal h WHERE h.Rec = j.CKey AND h.Status = :Voided)) "
                                 "GROUP BY j.Account"),
            params);
        q->Open();
        for (; !q->Eof(); q->Next()) {
            const QList<TField *> &f = q->Fields();
            sums.push_back({f.at(0)->AsInteger(), f.at(1)->AsCurrency(), f.at(2)->AsCurrency()});
        }
    }
    // Prior amounts and sums meet here; WithPrior is false for an event or for a date range of
    // movements, so those show the period alone.
    const std::vector<TAcctBal> bal = AccountBalances(rows, sums, period.WithPrior, SysObj->ArAccount);
    std::vector<TStmtAccount> out;
    out.reserve(bal.size());
    for (const TAcctBal &b : bal) {
        TStmtAccount a;
        a.Account = b.Account;
        const auto it = names.constFind(b.Account);
        // An account not found among the names keeps an empty description and category.
        // BalanceSheet then counts it in the result.
        if (it != names.constEnd()) {
            a.Description = it->first;
            a.Category = it->second;
        }
        a.Prior = b.Prior;
        a.Debit = b.Debit;
        a.Credit = b.Credit;
        a.Balance = b.Balance;
        out.push_back(a);
    }
    return out;
}

} // namespace

// Movements of the period without closing lines, the figures the income statement is built on.
std::vector<TStmtAccount> TAcctObj::PeriodBalances() { return StatementBalances(false); }

// ---------------------------------------------------------------- the reports

void TAcctObj::PrnAccts()
{
    RefreshAcctsLuQry();
    TQuery *lu = AcctMod->AccountsLuQry;
    PrnObj->SetFont(12, true);
    TReportFrame frame(QStringLiteral("Accounts!"), lu->RecordCount() + 1, QStringLiteral("Accounts"), poPortrait);
    PrintReportHeading(QStringLiteral("Chart Of Accounts"), AssociationText());
    AccountColumns();
    // Column positions are looked up once, before the loop, and the rows are then read by number
    // without moving the lookup's current record.
    const int a = lu->FieldByName(QStringLiteral("ACCOUNT"))->Index, d = lu->FieldByName(QStringLiteral("DESCRIPTION"))->Index,
              c = lu->FieldByName(QStringLiteral("CATEGORY"))->Index;
    const int money[] = {lu->FieldByName(QStringLiteral("PRIOR"))->Index, lu->FieldByName(QStringLiteral("DEBIT"))->Index,
                         lu->FieldByName(QStringLiteral("CREDIT"))->Index, lu->FieldByName(QStringLiteral("BALANCE"))->Index};
    for (int r = 0; r < lu->RecordCount() && !PrnObj->Aborted(); ++r) {
        TPrnItems cells{{lu->RowValue(r, a).toString(), 6}, {lu->RowValue(r, d).toString(), 20}, {lu->RowValue(r, c).toString(), 14}};
        for (const int m : money)
            cells << TPrnItem{ReportMoney(CurrencyFromVariant(lu->RowValue(r, m))), 10};
        PrnObj->PrintLine(cells, false);
        PageTest(QStringLiteral("Chart Of Accounts"));
        frame.Step();
        QCoreApplication::processEvents();
    }
}

void TAcctObj::PrnBS()
{
    // Cleared first, so an earlier sheet's receivables do not linger while the new balances are
    // being worked out.
    GlobalObj->Balance = Currency();
    // The nine are the eight steps taken below, one for the top, five for the sections and two
    // after totals, plus a last one that is left for the frame's Fill.
    TReportFrame frame(QStringLiteral("Balance Sheet!"), 9, QStringLiteral("Balance Sheet"), poPortrait);
    // Computed while the frame is already open, so the window is up during the queries. Position
    // is true because a balance sheet shows where accounts stand, not what moved.
    const TStatement st = BalanceSheet(StatementBalances(true), SysObj->ArAccount, SysObj->YtdAccount);
    GlobalObj->Balance = st.Receivables;
    const QString title = QStringLiteral("Balance Sheet");
    PrintStatementTop(title);
    frame.Step();
    // Steps the gauge even when the category has no section or the job is aborted, so the count
    // comes out the same for any chart.
    const auto section = [&](const QString &category) {
        if (const TStmtSection *s = Section(st, category); s && !PrnObj->Aborted())
            PrintCategorySection(*s, title);
        frame.Step();
    };
    section(SheetCategories.at(0));
    section(SheetCategories.at(1));
    PrintSectionTotal(QStringLiteral("Assets"), st.Assets);
    frame.Step();
    section(SheetCategories.at(2));
    section(SheetCategories.at(3));
    PrintSectionTotal(QStringLiteral("Liabilities"), st.Liabilities);
    frame.Step();
    section(SheetCategories.at(4));
    // The counterpart of the assets total. When the receivables account is in the chart the two
    // agree by construction, as that account's amount is derived from all the others.
    PrintSectionTotal(QStringLiteral("Liabilities and Equity"), st.Liabilities + st.Equity);
    PrnObj->SetFont(10);
}

void TAcctObj::PrnIS()
{
    TReportFrame frame(QStringLiteral("Income Statement!"), 5, QStringLiteral("Income Statement"), poPortrait);
    // BalanceSheet's counterpart for movements: closing lines are left out, so a closed year still
    // shows its income and expenses.
    const TStatement st = IncomeStatement(PeriodBalances());
    const QString title = QStringLiteral("Income Statement");
    PrintStatementTop(title);
    frame.Step();
    for (const QString &category : {QStringLiteral("Income"), QStringLiteral("Expense")}) {
        if (const TStmtSection *s = Section(st, category); s && !PrnObj->Aborted())
            PrintCategorySection(*s, title);
        frame.Step();
    }
    // Prints income less expenses, so a loss appears here as a negative amount.
    PrintSectionTotal(QStringLiteral("Operating Profit"), st.Result);
    PrnObj->SetFont(10);
}

void TAcctObj::PrnGJ()
{
    TQuery *j = AcctMod->JournalQry;
    // A closed journal query counts as one without rows, and its fields are then never asked for.
    const int rows = j->Active() ? j->RecordCount() : 0;
    TReportFrame frame(QStringLiteral("General Journal!"), rows + 1, QStringLiteral("General Journal"), poPortrait);
    PrnObj->SetFont(12, true, true);
    PrnObj->PrintHeader(QStringLiteral("General Journal"));
    PrnObj->PrintHeader(ReportDate(QDate::currentDate()));
    PrnObj->SetFont(8, true);
    PrnObj->PrintHeader(QStringLiteral("Association: ") + AssociationText());
    PrnObj->PrintHeader(QStringLiteral("Producer: ") + SysObj->PName);
    PrintBlankLine(2);
    PrnObj->FramePage();
    JournalColumns();
    // An empty journal still gives a page with headings; returning here lets the frame end the job
    // as usual.
    if (rows == 0)
        return;
    const int date = j->FieldByName(QStringLiteral("JDATE"))->Index, acct = j->FieldByName(QStringLiteral("ACCOUNT"))->Index,
              name = j->FieldByName(QStringLiteral("RNAME"))->Index, memo = j->FieldByName(QStringLiteral("RMEMO"))->Index,
              debit = j->FieldByName(QStringLiteral("DEBIT"))->Index, credit = j->FieldByName(QStringLiteral("CREDIT"))->Index;
    // Goes through the rows by number, so the journal's current record in the window does not move
    // while printing.
    for (int r = 0; r < rows && !PrnObj->Aborted(); ++r) {
        // A row without a valid date gets an empty date cell.
        const QDate d = j->RowValue(r, date).toDate();
        PrnObj->PrintLine({{d.isValid() ? d.toString(QStringLiteral("dd/MM/yy")) : QString(), 8},
                           {j->RowValue(r, acct).toString(), 6},
                           {j->RowValue(r, name).toString(), 15},
                           {j->RowValue(r, memo).toString(), 30},
                           {MoneyCell(j->RowValue(r, debit)), 10},
                           {MoneyCell(j->RowValue(r, credit)), 10}},
                          false);
        PrnObj->DrawLine();
        // Tested after the row and its rule are out. The new page gets its frame and column titles
        // again, and JournalColumns also puts back the 8-point font the rows need.
        if (PrnObj->PageFull(3)) {
            PrnObj->RptHeader(QStringLiteral("General Journal"), true);
            PrnObj->PrintSubHeader(QStringLiteral(" "));
            PrnObj->PrintSubHeader(QStringLiteral(" "));
            PrnObj->FramePage();
            JournalColumns();
        }
        frame.Step();
        QCoreApplication::processEvents();
    }
}
