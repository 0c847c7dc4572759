// The books' core: account balances from the journal view, month and year
// closings, received quantities of purchase orders, and the journal view's
// filters and clearing; rows read back from the database.

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QApplication>
#include <QTabWidget>

#include "accounting/AccountingFrmU.h"
#include "accounting/AcctModU.h"
#include "accounting/AcctU.h"
#include "accounting/CheckFrmU.h"
#include "accounting/ClassChecksFrmU.h"
#include "core/NextModU.h"
#include "core/QryModU.h"
#include "platform/DBGridU.h"
#include "testing/ProgramU.h"
#include "testing/UrlCatcherU.h"

using namespace Testing;

namespace {

// Runs the accounting code on journal lines and accounts that each test inserts, then reads the
// stored rows back with SQL and compares them as text or counts. The work goes through shared
// objects: SysObj holds the association and the setup's account numbers, AccountingFrm's controls
// choose the period and the filters, AcctObj acts, and AcctMod holds the open queries. init() sets
// these up again before each test, so a test states only what differs. Answers to questions are
// queued in the dialog recorder before the call that asks them, and the texts shown are checked
// afterwards.
const QString Assoc = QStringLiteral("NBHA");
// Period() puts this text in the event list when prior amounts are to count.
const QString Fiscal = QStringLiteral("<Fiscal Year>");
// The enum is unscoped, so the names pass as int; int(...) is written where a type is deduced, as
// in a list or a QVariant. Some tests repeat the numbers as text, such as "5000  Account 5000" or
// IN (1000, 3100), and must change along with them.
enum : int { Cash = 1000, Ar = 1200, Payable = 2000, Retained = 3100, Ytd = 3200, Sales = 4000, Feed = 5000, Cogs = 5500 };

// Account and Line end with this; a test that writes with Exec calls it too, or relies on a later
// Account or Line to do so.
void Commit() { ServerMod->BKTransaction->CommitRetaining(); }

// The description is always "Account" and the number, which the tests of the combos and of the
// default chart look for. A prior of 0 is stored as NULL, so Money then gives "" and not "0.00".
void Account(int account, const QString &category, double prior = 0, const QString &assoc = Assoc)
{
    Exec(QStringLiteral("INSERT INTO Accounts (REC, USERNAME, ASSOCIATION, ACCOUNT, DESCRIPTION, CATEGORY, PRIOR) "
                        "VALUES (:R, 'ADMIN', :A, :N, :D, :C, :P)"),
         {{QStringLiteral("R"), NextMod->NextAcctRec()}, {QStringLiteral("A"), assoc}, {QStringLiteral("N"), account},
          {QStringLiteral("D"), QStringLiteral("Account %1").arg(account)}, {QStringLiteral("C"), category},
          {QStringLiteral("P"), prior == 0 ? QVariant() : QVariant(prior)}});
    Commit();
}

// A journal line; more columns by name.
void Line(int account, double debit, double credit, const QVariantHash &more = {})
{
    // The default date, 10 March 2026, lies within the dates that Period(true) sets, so a line
    // counts by dates unless a test gives it another JDATE.
    QVariantHash cols{{QStringLiteral("REC"), NextMod->NextGJRec()}, {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                      {QStringLiteral("ASSOCIATION"), Assoc},         {QStringLiteral("ACCOUNT"), account},
                      {QStringLiteral("JDATE"), QDate(2026, 3, 10)}};
    // A zero amount leaves its column out of the insert, so the side not used holds no 0.
    if (debit)
        cols[QStringLiteral("DEBIT")] = debit;
    if (credit)
        cols[QStringLiteral("CREDIT")] = credit;
    // These replace defaults of the same name, which is how a test gives its own JDATE or REC. The
    // hash tells case apart, so names must be in capitals; "Jdate" would put the column into the
    // statement twice.
    for (auto it = more.begin(); it != more.end(); ++it)
        cols[it.key()] = it.value();
    QStringList names, params;
    // A hash has no fixed order, so names and parameters are built in the same pass. Each
    // parameter bears its column's name, which lets the hash itself serve as the values to bind.
    for (auto it = cols.begin(); it != cols.end(); ++it) {
        names << it.key();
        params << u':' + it.key();
    }
    Exec(QStringLiteral("INSERT INTO Journal (%1) VALUES (%2)").arg(names.join(u','), params.join(u',')), cols);
    Commit();
}

// The stored money of an account's column as text, "" when empty.
QString Money(int account, const char *column)
{
    // A column's name cannot be bound as a parameter, so it is put into the statement's text; the
    // values are bound.
    auto q = Select(QStringLiteral("SELECT %1 FROM Accounts WHERE Association = :A AND Account = :N").arg(QLatin1String(column)),
                    {{QStringLiteral("A"), Assoc}, {QStringLiteral("N"), account}});
    // Three cases stay apart: "missing" for no such account, "" for a column that is NULL, and
    // "0.00" for a stored zero.
    if (q->IsEmpty())
        return QStringLiteral("missing");
    TField *f = q->Fields().at(0);
    return f->IsNull() ? QString() : f->AsCurrency().Format(2);
}

int Count(const QString &sql, const QVariantHash &params = {})
{
    // Takes the first column of the first row, so the statement must return one, as a SELECT
    // COUNT(*) does even when nothing matches.
    return Select(sql, params)->Fields().at(0)->AsInteger();
}

// The chart's debits and credits, as stored.
std::pair<QString, QString> ChartSums()
{
    // SUM over no rows or only NULLs is NULL; COALESCE turns that into 0, so both sides can still
    // be compared.
    auto q = Select(QStringLiteral("SELECT COALESCE(SUM(Debit), 0), COALESCE(SUM(Credit), 0) FROM Accounts WHERE Association = :A"),
                    {{QStringLiteral("A"), Assoc}});
    return {q->Fields().at(0)->AsCurrency().Format(2), q->Fields().at(1)->AsCurrency().Format(2)};
}

// The window's period: the fiscal year, or the dates of March 2026 (with an
// event in the list, so that no prior amounts count, unless the list still
// reads the fiscal year).
void Period(bool dates, bool fiscalListed = false)
{
    TAccountingFrm *w = AccountingFrm;
    // Cleared first, so that the one item added next becomes the current one.
    w->EventsCombo->clear();
    w->EventsCombo->addItem(dates && !fiscalListed ? QStringLiteral("7   03/01/26 Spring Show") : Fiscal);
    (dates ? w->DateBtn : w->EventBtn)->setChecked(true);
    // The dates are set for the fiscal year too; there the checked button decides that they are
    // not the period.
    w->BeginDate->setDate(QDate(2026, 3, 1));
    w->EndDate->setDate(QDate(2026, 3, 31));
}

} // namespace

// Qt Test runs init() before and cleanup() after every slot and every data row, so no test may
// count on rows or settings left by an earlier one. The helpers above the slots are shared by
// several tests and read or write only the association in Assoc.
class TestBooks : public QObject {
    Q_OBJECT

    std::unique_ptr<TConnected> C;
    // Takes the place of the user: answers are given in the order they were queued, and the texts
    // of the dialogs are kept for Saw() and Texts().
    std::unique_ptr<TDialogRecorder> Shown;

    // A small chart with the default accounts of the setup row.
    void Chart()
    {
        // Seven accounts without prior amounts. Cost of goods is not among them; the month close
        // test adds it itself.
        Account(Cash, QStringLiteral("Current Asset"));
        Account(Ar, QStringLiteral("Current Asset"));
        Account(Payable, QStringLiteral("Current Liability"));
        Account(Retained, QStringLiteral("Equity"));
        Account(Ytd, QStringLiteral("Equity"));
        Account(Sales, QStringLiteral("Income"));
        Account(Feed, QStringLiteral("Expense"));
    }

    // Every account's stored amounts, for comparing two computations.
    QString Figures()
    {
        // The fixed order by account makes two results comparable as plain text.
        auto q = Select(QStringLiteral("SELECT Account, Prior, Debit, Credit, Balance FROM Accounts WHERE Association = :A "
                                       "ORDER BY Account"),
                        {{QStringLiteral("A"), Assoc}});
        QStringList rows;
        for (; !q->Eof(); q->Next()) {
            QStringList r;
            // NULL becomes an empty part, so a change from NULL to 0.00 shows as a difference.
            // Account 1000 with a prior of 1000, debits of 300, no credits and a balance of 1300
            // reads "1000/1000.00/300.00//1300.00".
            for (TField *f : q->Fields())
                r << (f->IsNull() ? QString() : f->FieldName == u"ACCOUNT" ? f->AsString() : f->AsCurrency().Format(2));
            rows << r.join(u'/');
        }
        return rows.join(u' ');
    }

    // Assets equal liabilities plus equity plus the result not yet closed.
    bool SheetBalances()
    {
        // Expenses carry debit balances and are taken off the claims. In the closings test, before
        // the month close, cash is 1300 and the claims are 1000 retained + 300 sales - 80 feed +
        // 80 payable = 1300.
        auto q = Select(QStringLiteral("SELECT Category, Balance FROM Accounts WHERE Association = :A"), {{QStringLiteral("A"), Assoc}});
        Currency assets, claims;
        for (; !q->Eof(); q->Next()) {
            // The category's words decide the side: "Current Asset" and "Fixed Asset" both contain
            // Asset, while COGS contains neither word and falls into the last branch.
            const QString category = q->Fields().at(0)->AsString();
            const Currency b = q->Fields().at(1)->AsCurrency();
            if (category.contains(QStringLiteral("Asset")))
                assets += b;
            else if (category.contains(QStringLiteral("Expense")))
                claims -= b;
            else
                claims += b; // liabilities, equity, income and cost of goods carry credit balances
        }
        return assets == claims;
    }

private slots:
    // Tests change SysObj, for example by setting ArAccount to 0, so each value they touch is
    // given again here.
    void init()
    {
        C = std::make_unique<TConnected>();
        Shown = std::make_unique<TDialogRecorder>();
        SysObj->UserName = QStringLiteral("ADMIN");
        SysObj->UserCode = QStringLiteral("AD");
        SysObj->UserAccess = QStringLiteral("Admin");
        SysObj->Association = Assoc;
        SysObj->Event = 7;
        // These are only numbers in the setup; the accounts need not exist in the chart. The tests
        // of the missing receivables account and of the refused closings depend on that
        // difference.
        SysObj->ArAccount = Ar;
        SysObj->YtdAccount = Ytd;
        SysObj->ReAccount = Retained;
        // The same number, 1000, in another association. A statement that forgot the association
        // would change or delete this row, and the tests of balances and of clearing look for it.
        Account(Cash, QStringLiteral("Current Asset"), 0, QStringLiteral("OTHER"));
        Period(false);
    }
    void cleanup()
    {
        // Taken down in the reverse order of init().
        Shown.reset();
        C.reset();
    }

    // Each row puts two lines on one account and expects the net on the receivables account's
    // opposite side, so that the chart's debits equal its credits. An empty text stands for NULL.
    // A lineAccount of 0 means that neither line is made.
    void balances_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<double>("prior");
        QTest::addColumn<bool>("dates");
        QTest::addColumn<int>("lineAccount");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("arDebit");
        QTest::addColumn<QString>("arCredit");
        QTest::addColumn<QString>("arBalance");
        // lines: a debit of 100.00 and a credit of 30.00 (reversed when the
        // category is "Liability", so that the others' net is a credit)
        QTest::newRow("asset") << "Current Asset" << 0.0 << false << int(Cash) << "70.00" << "" << "70.00" << "-70.00";
        // The same lines as for the asset, but income counts credits less debits: 30 - 100 =
        // -70.00.
        QTest::newRow("income") << "Income" << 0.0 << false << int(Cash) << "-70.00" << "" << "70.00" << "-70.00";
        // Here the credit is 100 and the debit 30, so the liability is 70.00 and receivables get a
        // debit of 70.00.
        QTest::newRow("net credit") << "Current Liability" << 0.0 << false << int(Cash) << "70.00" << "70.00" << "" << "70.00";
        // 500 + 100 - 30 = 570.00. The prior amount does not enter the receivables side, which
        // stays at 70.00.
        QTest::newRow("prior carries") << "Expense" << 500.0 << false << int(Cash) << "570.00" << "" << "70.00" << "-70.00";
        // The same 500 is expected to be left out, because the list holds an event.
        QTest::newRow("no prior by dates") << "Expense" << 500.0 << true << int(Cash) << "70.00" << "" << "70.00" << "-70.00";
        // by dates with the list on the fiscal year: the balance at the end
        QTest::newRow("prior by dates in the year") << "Current Asset" << 2500.0 << true << int(Cash) << "2570.00" << ""
                                                    << "70.00" << "-70.00";
        // Cash has no line here and stays NULL; the lines go to an account that is not in the
        // chart, and balances() checks that account by itself.
        QTest::newRow("unknown account") << "Income" << 0.0 << false << 7777 << "" << "" << "70.00" << "-70.00";
        // With nothing to offset, receivables still get a credit of 0.00 and a balance of 0.00,
        // while the debit stays NULL.
        QTest::newRow("empty journal") << "Income" << 0.0 << false << 0 << "" << "" << "0.00" << "0.00";
    }
    void balances()
    {
        QFETCH(QString, category);
        QFETCH(double, prior);
        QFETCH(bool, dates);
        QFETCH(int, lineAccount);
        QFETCH(QString, balance);
        QFETCH(QString, arDebit);
        QFETCH(QString, arCredit);
        QFETCH(QString, arBalance);
        Account(Cash, category, prior);
        Account(Ar, QStringLiteral("Current Asset"));
        if (lineAccount != 0) {
            // Matches what the data rows expect: for a liability the 100 is the credit and the 30
            // the debit.
            const bool reversed = category.contains(QStringLiteral("Liability"));
            Line(lineAccount, reversed ? 0 : 100, reversed ? 100 : 0);
            Line(lineAccount, reversed ? 30 : 0, reversed ? 0 : 30);
        }
        // This pair cancels out, 5 against 5, so the receivables figure is the same whether the
        // period takes them in or not. They are there for the row "empty journal" too.
        Line(Sales, 0, 5, {{QStringLiteral("JDATE"), QDate(2025, 12, 1)}}); // outside the dates
        Line(Sales, 5, 0, {{QStringLiteral("JDATE"), QDate(2025, 12, 1)}});
        // True when prior amounts are to count: in the fiscal year, or by dates while the list
        // still reads it. The second case is known by the end of the data row's name, so renaming
        // that row changes what is tested.
        const bool listed = !dates || QByteArray(QTest::currentDataTag()).endsWith("in the year");
        Period(dates, listed);
        AcctObj->ShowAccts();

        // Without lines and without a prior amount, cash is expected to be NULL, not 0.00.
        QCOMPARE(Money(Cash, "BALANCE"), lineAccount == Cash ? balance : (prior && listed ? "500.00" : ""));
        if (lineAccount == 7777) {
            QCOMPARE(Money(7777, "BALANCE"), QStringLiteral("-70.00")); // made, with no category: a credit balance
            QCOMPARE(Money(7777, "DEBIT"), QStringLiteral("100.00"));
        }
        QCOMPARE(Money(Ar, "DEBIT"), arDebit);
        QCOMPARE(Money(Ar, "CREDIT"), arCredit);
        QCOMPARE(Money(Ar, "BALANCE"), arBalance);
        // In the row "asset", cash has 100 and 30 and receivables are credited with 70, so both
        // sides agree: 100 = 30 + 70, besides the cancelling pair on Sales.
        const auto [debits, credits] = ChartSums();
        QCOMPARE(debits, credits);
        // The grid's column for prior amounts shows exactly when those amounts count.
        QCOMPARE(AcctMod->AccountsQry->FieldByName(QStringLiteral("PRIOR"))->Visible, listed);
        // another association's chart is left alone
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM Accounts WHERE Association = 'OTHER' AND Balance IS NULL")), 1);
    }

    // A journal line's name is picked among the contestants and ties the
    // line to the one picked; a picked account puts its description in
    // the memo.
    void journalGridPicksNameAndAccount()
    {
        Account(Feed, QStringLiteral("Expense"));
        Account(Sales, QStringLiteral("Income"));
        // Riders 41 and 42. This insert has no Commit of its own; the Line below makes it.
        for (int i = 0; i < 2; ++i)
            Exec(QStringLiteral("INSERT INTO AllNames (REC, USERNAME, ASSOCIATION, RIDERID, RNAME) VALUES (:R, 'ADMIN', :A, :I, :N)"),
                 {{QStringLiteral("R"), i + 1}, {QStringLiteral("A"), Assoc}, {QStringLiteral("I"), 41 + i},
                  {QStringLiteral("N"), i ? QStringLiteral("Bo Diaz") : QStringLiteral("Ann Lee")}});
        // Starts out as Ann Lee, rider 41, on Sales, so each of the four columns compared at the
        // end has to change.
        Line(Sales, 0, 20, {{QStringLiteral("RNAME"), QStringLiteral("Ann Lee")}, {QStringLiteral("RIDERID"), 41},
                            {QStringLiteral("EVENT"), 7}});
        AccountingFrm->GJRefreshBtn->click();
        TDBGrid *g = AccountingFrm->GJGrid;
        // Edits a cell of the first row as a user would. The column is searched by field name,
        // because its place in the grid may change; the field must be one the grid shows, since
        // nothing else ends the search.
        const auto pick = [g](const QString &field, const QString &text) {
            int col = 0;
            while (g->DataModel()->FieldOfColumn(col)->FieldName != field)
                ++col;
            const QModelIndex ix = g->DataModel()->index(0, col);
            g->setCurrentIndex(ix);
            g->edit(ix);
            auto *combo = qobject_cast<QComboBox *>(g->indexWidget(ix));
            QVERIFY2(combo, qPrintable(field));
            combo->setCurrentIndex(combo->findText(text));
            // Return ends the editing, which hands the chosen text on to the field.
            QTest::keyClick(combo, Qt::Key_Return);
        };
        pick(QStringLiteral("RNAME"), QStringLiteral("Bo Diaz"));
        pick(QStringLiteral("ACCOUNT"), QStringLiteral("5000  Account 5000"));
        // Ends the edit of the row, so that the changes are stored before the table is read.
        AcctMod->JournalQry->CheckBrowseMode();
        // Only the name and the account were picked; the rider number 42 and the memo must have
        // been filled in by the program.
        QCOMPARE(LocalRows(QStringLiteral("SELECT RNAME, RIDERID, ACCOUNT, RMEMO FROM Journal")),
                 QStringList{QStringLiteral("Bo Diaz|42|5000|Account 5000")});
    }

    void receivablesAreMadeWhenMissing()
    {
        // The chart holds no receivables account, though the setup names 1200. The single credit
        // of 250 needs a debit of 250 to offset it, so computing has to add the account.
        Account(Sales, QStringLiteral("Income"));
        Line(Sales, 0, 250);
        AcctObj->ShowAccts();
        QCOMPARE(Money(Ar, "DEBIT"), QStringLiteral("250.00"));
        QCOMPARE(Money(Ar, "CREDIT"), QString());
        QCOMPARE(Money(Ar, "BALANCE"), QStringLiteral("250.00"));

        // with no receivables account in the setup, none is made
        SysObj->ArAccount = 0;
        AcctObj->ShowAccts();
        // "missing" shows that the setup's 0 was not taken for an account number.
        QCOMPARE(Money(0, "BALANCE"), QStringLiteral("missing"));
        QCOMPARE(Money(Sales, "BALANCE"), QStringLiteral("250.00"));
    }

    // The month close moves the period's result into year-to-date earnings
    // by journal lines, so computing again counts nothing twice.
    void monthCloseMovesIncomeAndExpenseToYearToDate()
    {
        // Sales has 40 of credit and 5 of debit, Feed the reverse, so that both sides of an
        // account are closed, not just the usual one.
        Chart();
        Account(Cogs, QStringLiteral("COGS"));
        Line(Cash, 40, 0);
        Line(Sales, 5, 40);
        Line(Feed, 40, 5);
        Line(Cogs, 12.5, 0);
        // Queued before the call, since CloseMonth asks for confirmation while it runs.
        Shown->Answer(mrYes);
        AcctObj->CloseMonth();
        QVERIFY2(Shown->Saw(QStringLiteral("Income and Expenses are posted to Year To Date Earnings!")),
                 qPrintable(Shown->Texts().join(u'|')));
        // Kept to be compared after computing again and after a second close; both must leave
        // every stored amount as it is.
        const auto closed = Figures();
        for (int a : {int(Sales), int(Feed), int(Cogs)})
            QCOMPARE(Money(a, "BALANCE"), QStringLiteral("0.00"));
        // income 35.00, expense 35.00 and cost of goods 12.50: a loss of 12.50
        QCOMPARE(Money(Ytd, "BALANCE"), QStringLiteral("-12.50"));
        // Cash is 40 and receivables are -52.50, so the assets are -12.50, which equals the loss
        // in year-to-date earnings.
        QVERIFY2(SheetBalances(), qPrintable(closed));
        // debits exceeded credits by 52.50: the adjustment credits receivables
        auto adj = Select(QStringLiteral("SELECT Debit, Credit, Account FROM Journal WHERE RMemo = 'Closing Period A/R Adjustment'"));
        // Debits were 40 + 5 + 40 + 12.50 = 97.50 and credits 5 + 40 = 45. One line makes up the
        // whole difference; there is not one for each account.
        QCOMPARE(adj->RecordCount(), 1);
        QVERIFY(adj->FieldByName(QStringLiteral("DEBIT"))->IsNull());
        QCOMPARE(adj->FieldByName(QStringLiteral("CREDIT"))->AsCurrency().Format(2), QStringLiteral("52.50"));
        QCOMPARE(adj->FieldByName(QStringLiteral("ACCOUNT"))->AsInteger(), int(Ar));

        // The balances are worked out from the journal again, now with the closing lines in it.
        // Had the close changed only the chart, income and expense would come back here.
        AcctObj->ShowAccts();
        QCOMPARE(Figures(), closed);
        // a second close finds nothing more to close
        Shown->Answer(mrYes);
        AcctObj->CloseMonth();
        AcctObj->ShowAccts();
        QCOMPARE(Figures(), closed);
    }

    // An opening retained-earnings balance and no line on it: the sheet
    // balances before and after the month and year closes, and Compute
    // after each gives the same figures.
    void booksBalanceThroughTheClosings()
    {
        Chart();
        // The same opening amount on cash and on retained earnings, an asset and a claim, so the
        // sheet balances from the start.
        Exec(QStringLiteral("UPDATE Accounts SET Prior = 1000 WHERE Account IN (1000, 3100) AND Association = :A"),
             {{QStringLiteral("A"), Assoc}});
        Commit();
        Line(Cash, 300, 0);
        Line(Sales, 0, 300);
        Line(Feed, 80, 0);
        Line(Payable, 0, 80);
        // a voided check and its line count in no balance
        Line(Cash, 0, 55, {{QStringLiteral("CCHECK"), true}, {QStringLiteral("STATUS"), QStringLiteral("Voided")},
                           {QStringLiteral("REC"), 900}});
        // The key 900 ties this line to the voided check above, whose REC is fixed for that
        // reason. The line has no status of its own, so it can be left out only through that tie.
        Line(Feed, 55, 0, {{QStringLiteral("CKEY"), 900}});
        AcctObj->ShowAccts();
        // Retained earnings have no journal line, so this balance comes from the prior amount
        // alone.
        QCOMPARE(Money(Retained, "BALANCE"), QStringLiteral("1000.00"));
        // 1000 + 300; the voided check of 55 is not taken off. Feed likewise stays at 80, not 135.
        QCOMPARE(Money(Cash, "BALANCE"), QStringLiteral("1300.00"));
        QCOMPARE(Money(Feed, "BALANCE"), QStringLiteral("80.00"));
        QVERIFY2(SheetBalances(), qPrintable(Figures()));
        QCOMPARE(ChartSums().first, ChartSums().second);

        Shown->Answer(mrYes);
        AcctObj->CloseMonth();
        const auto month = Figures();
        QVERIFY2(SheetBalances(), qPrintable(month));
        // The period's result: income of 300 less expense of 80.
        QCOMPARE(Money(Ytd, "BALANCE"), QStringLiteral("220.00"));
        AcctObj->ShowAccts();
        QCOMPARE(Figures(), month);

        // Answers and the handler for forms are ready before the call, because CloseYear runs
        // through its questions without returning to the test.
        for (int i = 0; i < 3; ++i)
            Shown->Answer(mrYes);
        Shown->FillForms([](QDialog *d) { d->accept(); });
        AcctObj->CloseYear();
        QVERIFY2(Shown->Saw(QStringLiteral("Year is closed!")), qPrintable(Shown->Texts().join(u'|')));
        const auto year = Figures();
        // Retained earnings take over the year's result: 1000 + 220. As the next lines show,
        // closing balances become the new year's prior amounts.
        QCOMPARE(Money(Retained, "BALANCE"), QStringLiteral("1220.00"));
        QCOMPARE(Money(Retained, "PRIOR"), QStringLiteral("1220.00"));
        QCOMPARE(Money(Cash, "PRIOR"), QStringLiteral("1300.00"));
        QCOMPARE(Money(Payable, "PRIOR"), QStringLiteral("80.00"));
        // Income, expense and year-to-date earnings start the new year with nothing on either side
        // and no prior amount. For the balance, both NULL and 0.00 are accepted.
        for (int a : {int(Sales), int(Feed), int(Ytd)}) {
            QCOMPARE(Money(a, "DEBIT"), QString());
            QCOMPARE(Money(a, "CREDIT"), QString());
            QCOMPARE(Money(a, "PRIOR"), QString());
            QVERIFY(Money(a, "BALANCE").isEmpty() || Money(a, "BALANCE") == QStringLiteral("0.00"));
        }
        QVERIFY2(SheetBalances(), qPrintable(year));
        AcctObj->ShowAccts();
        // Computing again must not count the closed year's lines on top of the prior amounts that
        // already contain them.
        QCOMPARE(Figures(), year);
        // the new year's lines count from the closed balances
        Line(Cash, 10, 0);
        Line(Sales, 0, 10);
        AcctObj->ShowAccts();
        // The closed 1300 plus the new 10, while Sales starts again from nothing and shows only
        // its 10.
        QCOMPARE(Money(Cash, "BALANCE"), QStringLiteral("1310.00"));
        QCOMPARE(Money(Sales, "BALANCE"), QStringLiteral("10.00"));
        QVERIFY2(SheetBalances(), qPrintable(Figures()));
    }

    // The column "missing" says what to take away: 0 clears the year-to-date number in the setup,
    // -1 clears the retained earnings number, and any other value is an account to delete from the
    // chart.
    void refusedClosingWritesNothing_data()
    {
        QTest::addColumn<bool>("year");
        QTest::addColumn<int>("missing");
        QTest::addColumn<QString>("message");
        const QString ytd = QStringLiteral("Unable to Close Month: YTD Earnings Account is not defined in Setup!");
        QTest::newRow("month, ytd undefined") << false << 0 << ytd;
        QTest::newRow("month, ytd not in chart") << false << int(Ytd) << ytd;
        // The year close is expected to give the month's message here, followed by its own, which
        // the test checks separately.
        QTest::newRow("year, ytd undefined") << true << 0 << ytd;
        QTest::newRow("year, retained undefined") << true << -1
                                                  << "Unable to Close Year: Retained Earnings Account is undefined in Setup!";
        QTest::newRow("year, retained not in chart") << true << int(Retained)
                                                     << "Unable to Close Year: Retained Earnings Account is undefined in Setup!";
    }
    void refusedClosingWritesNothing()
    {
        QFETCH(bool, year);
        QFETCH(int, missing);
        QFETCH(QString, message);
        Chart();
        if (missing == 0)
            SysObj->YtdAccount = 0;
        else if (missing == -1)
            SysObj->ReAccount = 0;
        else
            Exec(QStringLiteral("DELETE FROM Accounts WHERE Account = :N"), {{QStringLiteral("N"), missing}});
        Commit();
        // The journal's only line, so the count of 1 at the end proves that no closing or
        // adjusting line was written.
        Line(Sales, 0, 40);
        // Three stored amounts joined into one text: a closing that computed or moved something
        // before refusing would change it.
        const QString before = Money(Sales, "PRIOR") + Money(Sales, "CREDIT") + Money(Ar, "DEBIT");
        // Every question gets a yes, so a closing that does not happen was refused for the missing
        // account and not by the user.
        for (int i = 0; i < 3; ++i)
            Shown->Answer(mrYes);
        Shown->FillForms([](QDialog *d) { d->accept(); });
        year ? AcctObj->CloseYear() : AcctObj->CloseMonth();
        QVERIFY2(Shown->Saw(message), qPrintable(Shown->Texts().join(u'|')));
        // Without the year-to-date account a second, general message follows; the rows about
        // retained earnings expect only the specific one.
        if (missing == 0 || missing == int(Ytd))
            QVERIFY(Shown->Saw(year ? QStringLiteral("Unable to Close Year!") : QStringLiteral("Unable to Close Month!")));
        QVERIFY(!Shown->Saw(QStringLiteral("Year is closed!")));
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM Journal")), 1);
        QCOMPARE(Money(Sales, "PRIOR") + Money(Sales, "CREDIT") + Money(Ar, "DEBIT"), before);
    }

    void receivingClosesAndReopensTheOrderLine()
    {
        AcctObj->RefreshOrders();
        TQuery *orders = AcctMod->OrdersQry, *lines = AcctMod->OrdersDet, *rec = AcctMod->Received;
        orders->Append();
        orders->Post();
        // The order's number is not set here; it is read from the row after posting and ties the
        // line and the receipts to the order.
        const int po = orders->FieldByName(QStringLiteral("PO"))->AsInteger();
        AcctObj->RefreshOrderDet();
        lines->Append();
        lines->FieldByName(QStringLiteral("PARTNO"))->SetAsString(QStringLiteral("HAY-1"));
        lines->FieldByName(QStringLiteral("QTY"))->SetAsFloat(10);
        lines->Post();
        // Reads both values from the database at each call, so the checks see what was stored and
        // not what the open queries still show.
        auto line = [&] {
            return Select(QStringLiteral("SELECT d.Received, o.OOpen FROM OrdersDet d JOIN Orders o ON o.PO = d.PO WHERE d.PO = :P"),
                          {{QStringLiteral("P"), po}});
        };
        QCOMPARE(line()->FieldByName(QStringLiteral("OOPEN"))->AsBoolean(), true);

        // The receipts below set no date; the count by RDate further down shows that they took
        // this one.
        AccountingFrm->ReceivingDate->setDate(QDate(2026, 4, 2));
        AcctObj->RefreshReceived();
        // Only posts a receipt. The order line's received quantity and the open flag must follow
        // from that, as the test never writes them.
        auto receive = [&](int qty) {
            rec->Append();
            rec->FieldByName(QStringLiteral("PO"))->SetAsInteger(po);
            rec->FieldByName(QStringLiteral("PARTNO"))->SetAsString(QStringLiteral("HAY-1"));
            rec->FieldByName(QStringLiteral("QTY"))->SetAsInteger(qty);
            rec->Post();
        };
        // 4 of the 10 ordered, so the order stays open; the 6 that follow complete it and close
        // it.
        receive(4);
        QCOMPARE(line()->FieldByName(QStringLiteral("RECEIVED"))->AsFloat(), 4.0);
        QCOMPARE(line()->FieldByName(QStringLiteral("OOPEN"))->AsBoolean(), true);
        receive(6);
        QCOMPARE(line()->FieldByName(QStringLiteral("RECEIVED"))->AsFloat(), 10.0);
        QCOMPARE(line()->FieldByName(QStringLiteral("OOPEN"))->AsBoolean(), false);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM Received WHERE RDate = '2026-04-02'")), 2);

        // The receipt posted last is still the current row. 10 - 6 = 4 is less than ordered, so
        // the order has to open again.
        rec->Delete(); // the receipt of 6
        QCOMPARE(line()->FieldByName(QStringLiteral("RECEIVED"))->AsFloat(), 4.0);
        QCOMPARE(line()->FieldByName(QStringLiteral("OOPEN"))->AsBoolean(), true);
        AcctObj->RefreshReceived();
        QCOMPARE(rec->RecordCount(), 1);
        QCOMPARE(rec->FieldByName(QStringLiteral("QTY1"))->AsFloat(), 10.0); // the line beside its receipt
        rec->Edit();
        // Changes the receipt of 4 to 10. The received quantity must become 10, not 14: the old
        // quantity is replaced, not added to.
        rec->FieldByName(QStringLiteral("QTY"))->SetAsInteger(10);
        rec->Post();
        QCOMPARE(line()->FieldByName(QStringLiteral("RECEIVED"))->AsFloat(), 10.0);
        QCOMPARE(line()->FieldByName(QStringLiteral("OOPEN"))->AsBoolean(), false);
    }

    void journalFilterTakesTypedTextAsAValue()
    {
        Account(Cash, QStringLiteral("Current Asset"));
        // The first two lines meet all three conditions. The third is no deposit and the fourth
        // has another invoice, so each condition left out would add a row.
        Line(Cash, 650, 0, {{QStringLiteral("WEB"), true}, {QStringLiteral("DEPOSIT"), true}, {QStringLiteral("INVOICE"), 1207}});
        Line(Cash, 0, 500, {{QStringLiteral("WEB"), true}, {QStringLiteral("DEPOSIT"), true}, {QStringLiteral("INVOICE"), 1207}});
        Line(Cash, 0, 77, {{QStringLiteral("WEB"), true}, {QStringLiteral("INVOICE"), 1207}});
        Line(Cash, 0, 88, {{QStringLiteral("WEB"), true}, {QStringLiteral("DEPOSIT"), true}, {QStringLiteral("INVOICE"), 1208}});
        TAccountingFrm *w = AccountingFrm;
        w->WebCk->setChecked(true);
        w->DepositCk->setChecked(true);
        w->Inv->setText(QStringLiteral("1207"));
        AcctObj->RefreshGJ();
        QCOMPARE(AcctMod->JournalQry->RecordCount(), 2);
        QCOMPARE(w->DebitsFld->text().trimmed(), QStringLiteral("650.00"));
        QCOMPARE(w->CreditsFld->text().trimmed(), QStringLiteral("500.00"));
        // The difference is credits less debits, 500 - 650, and a negative one is shown in red.
        QCOMPARE(w->DiffFld->text().trimmed(), QStringLiteral("-150.00"));
        QVERIFY(w->DiffFld->styleSheet().contains(QStringLiteral("red")));
        QVERIFY(AcctObj->JournalHasRun);

        // Put into the statement as text, the first would match other rows and the second would
        // break the statement. Taken as a value, neither equals an invoice, so nothing is found
        // and the sums are 0.00.
        for (const QString &typed : {QStringLiteral("1207' OR '1'='1"), QStringLiteral("12'07")}) {
            w->Inv->setText(typed);
            AcctObj->RefreshGJ();
            QCOMPARE(AcctMod->JournalQry->RecordCount(), 0);
            QCOMPARE(w->DebitsFld->text().trimmed(), QStringLiteral("0.00"));
        }
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM Journal")), 4);
    }

    void clearJournalDeletesExactlyTheRowsShown()
    {
        Account(Cash, QStringLiteral("Current Asset"));
        Account(Sales, QStringLiteral("Income"));
        // The first two lines are the ones to delete, on the first and the last day of the period.
        // Each of the other three fails exactly one condition, and its amount tells which one was
        // ignored.
        Line(Cash, 10, 0, {{QStringLiteral("WEB"), true}, {QStringLiteral("JDATE"), QDate(2026, 3, 1)}});
        Line(Cash, 11, 0, {{QStringLiteral("WEB"), true}, {QStringLiteral("JDATE"), QDate(2026, 3, 31)}});
        Line(Cash, 12, 0, {{QStringLiteral("JDATE"), QDate(2026, 3, 15)}});                                  // not web
        Line(Cash, 13, 0, {{QStringLiteral("WEB"), true}, {QStringLiteral("JDATE"), QDate(2026, 4, 1)}}); // after the dates
        Line(Sales, 0, 14, {{QStringLiteral("WEB"), true}, {QStringLiteral("JDATE"), QDate(2026, 3, 15)}}); // other account
        TAccountingFrm *w = AccountingFrm;
        Period(true);
        w->WebCk->setChecked(true);
        // The account list must be filled before a description can be chosen in it, and the
        // descriptions come from this query.
        AcctObj->RefreshAcctsLuQry();
        w->FillAccounts();
        w->AccountCk->setChecked(true);
        w->GJAcctCombo->setCurrentText(QStringLiteral("Account 1000"));
        AcctObj->RefreshGJ();
        QCOMPARE(AcctMod->JournalQry->RecordCount(), 2); // both ends of the dates count
        // Clearing asks twice. A yes followed by a no must leave all five lines; only two yeses
        // delete.
        Shown->Answer(mrYes);
        Shown->Answer(mrNo);
        w->ClearJournalMnuClick();
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM Journal")), 5);
        Shown->Answer(mrYes);
        Shown->Answer(mrYes);
        w->ClearJournalMnuClick();
        // The Sales line has no debit and is not in this result, so the two rows are the 12 and
        // the 13; the next check counts it as well.
        auto left = Select(QStringLiteral("SELECT Debit FROM Journal WHERE Debit IS NOT NULL ORDER BY Debit"));
        QCOMPARE(left->RecordCount(), 2);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Debit IN (12, 13) OR Credit = 14")), 3);
        QCOMPARE(AcctMod->JournalQry->RecordCount(), 0); // the view reloaded

        // an account description that matches nothing shows and deletes nothing
        w->GJAcctCombo->clear();
        w->GJAcctCombo->addItem(QStringLiteral("No such account"));
        // With the web filter off, the lines of 12 and 14 lie within the dates, so an empty view
        // can only come from the account that matches nothing.
        w->WebCk->setChecked(false);
        AcctObj->RefreshGJ();
        QCOMPARE(AcctMod->JournalQry->RecordCount(), 0);
        // Calls the deletion directly, without the menu's questions, while the view is empty. Were
        // the unmatched account dropped as a condition, lines would go here.
        AcctObj->ClearGJ();
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM Journal")), 3);
    }

    void clearAccountsLeavesJournalAndOtherAssociations()
    {
        Chart();
        Line(Cash, 5, 0);
        AcctObj->RefreshAccts();
        AcctObj->ClearAccts();
        QCOMPARE(AcctMod->AccountsQry->RecordCount(), 0);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM Accounts WHERE Association = :A"), {{QStringLiteral("A"), Assoc}}), 0);
        // The one account left in the whole table is the other association's, made in init().
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM Accounts")), 1);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM Journal")), 1);
    }

    // Issue 55 item 13: a duplicate number is refused in words and the row
    // stays for another; Compute stores the row still being typed first.
    void chartRefusesADuplicateAndComputeStoresATypedRow()
    {
        Chart();
        AcctObj->RefreshAccts();
        TDataSet *q = AcctMod->AccountsQry;
        q->Append();
        q->FieldByName(QStringLiteral("ACCOUNT"))->SetAsInteger(Cash);
        q->FieldByName(QStringLiteral("DESCRIPTION"))->SetAsString(QStringLiteral("Petty Cash"));
        q->FieldByName(QStringLiteral("CATEGORY"))->SetAsString(QStringLiteral("Current Asset"));
        // The refusal comes as an exception out of Post, after the message has been shown to the
        // user.
        QVERIFY_EXCEPTION_THROWN(q->Post(), EAbort);
        QVERIFY2(Shown->Saw(QStringLiteral("Account 1000 is already in the chart of accounts; give this one another number.")),
                 qPrintable(Shown->Texts().join(u'|')));
        // Still inserting, so what was typed is not lost and only the number needs changing.
        QCOMPARE(q->State(), TDataSetState::Insert);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM Accounts WHERE Association = :A AND Account = :N"),
                       {{QStringLiteral("A"), Assoc}, {QStringLiteral("N"), int(Cash)}}),
                 1);
        q->FieldByName(QStringLiteral("ACCOUNT"))->SetAsInteger(1010);
        Shown->Answer(mrYes);
        // The row has not been posted since the number was changed, so finding 1010 in the
        // database proves that computing stored it.
        AccountingFrm->ComputeBtnClick();
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM Accounts WHERE Association = :A AND Account = 1010"),
                       {{QStringLiteral("A"), Assoc}}),
                 1);
        QVERIFY(q->State() != TDataSetState::Insert);
    }

    void voidChecksVoidsOnlyMarkedOpenChecks()
    {
        // Marked and open, the only one to be voided. The second is marked but voided already, and
        // the third is open but not marked.
        Line(Cash, 0, 10, {{QStringLiteral("CCHECK"), true}, {QStringLiteral("VOID"), true}, {QStringLiteral("PRINT"), true},
                           {QStringLiteral("STATUS"), QStringLiteral("Open")}});
        Line(Cash, 0, 20, {{QStringLiteral("CCHECK"), true}, {QStringLiteral("VOID"), true},
                           {QStringLiteral("STATUS"), QStringLiteral("Voided")}});
        Line(Cash, 0, 30, {{QStringLiteral("CCHECK"), true}, {QStringLiteral("STATUS"), QStringLiteral("Open")}});
        AcctObj->VoidChecks();
        auto q = Select(QStringLiteral("SELECT CAST(Credit AS INTEGER), Void, Print, Status FROM Journal ORDER BY Credit"));
        QStringList rows;
        for (; !q->Eof(); q->Next())
            rows << QStringLiteral("%1 %2 %3 %4").arg(q->Fields().at(0)->AsInteger()).arg(q->Fields().at(1)->AsBoolean())
                        .arg(q->Fields().at(2)->AsBoolean()).arg(q->Fields().at(3)->AsString());
        // Voiding the first also takes off its void and print marks. The second keeps its void
        // mark, which shows that it was passed over.
        QCOMPARE(rows, QStringList({"10 0 0 Voided", "20 1 0 Voided", "30 0 0 Open"}));
    }

    // Reloading the default chart asks, names the accounts it takes before
    // anything goes, keeps the bank's check setup, says what it loaded and
    // computes the balances again from the journal; with no default chart
    // it keeps the association's own.
    void reloadDefaultAccounts()
    {
        Chart();
        Line(Cash, 100, 0);
        Line(Feed, 0, 40);
        // The bank's setup is put on cash, an account that the default chart has as well, so there
        // is something to carry over when its row is replaced.
        Exec(QStringLiteral("UPDATE Accounts SET Bank_Online = TRUE, Bank_Name = 'First Bank', Bank_Route = '011000015', "
                            "Account_Number = '12345678', Start_Num = 1001, Form = 'Laser3', Signature1 = :Sig "
                            "WHERE Account = :N"),
             {{QStringLiteral("N"), int(Cash)}, {QStringLiteral("Sig"), QByteArray("PNG-sig!")}});
        Commit();
        const QString chart = Figures();
        // Yes to the first question and no to the second, which names what will be lost.
        Shown->Answer(mrYes);
        Shown->Answer(mrNo);
        AccountingFrm->ReLoadDefAcctsMnu->trigger();
        // value(1) gives an empty text when there was no second dialog, so the check below then
        // fails with a message instead of reading past the list.
        const QString asked = Shown->Texts().value(1);
        // The full stop right after the account pins down the list: Sales is the only account of
        // this chart that the default one lacks.
        QVERIFY2(asked.contains(QStringLiteral("will be gone: 4000 Account 4000."))
                     && asked.contains(QStringLiteral("starting check")) && asked.endsWith(QStringLiteral("Continue?")),
                 qPrintable(asked));
        // After the no, the chart is as it was, and there were two dialogs only, so nothing was
        // reported as loaded.
        QCOMPARE(Figures(), chart);
        QCOMPARE(Shown->Texts().size(), 2);

        // Forgets the earlier texts, so that what is found below was shown by this second run.
        Shown->Clear();
        AccountingFrm->ReLoadDefAcctsMnu->trigger();
        QVERIFY2(Shown->Saw(QStringLiteral("Load Default Accounts?")), qPrintable(Shown->Texts().join(u'|')));
        auto bank = Select(QStringLiteral("SELECT Bank_Online, Bank_Name, Bank_Route, Account_Number, Start_Num, Form, "
                                          "Signature1, Description FROM Accounts WHERE Association = :A AND Account = :N"),
                           {{QStringLiteral("A"), Assoc}, {QStringLiteral("N"), int(Cash)}});
        QVERIFY(bank->Fields().at(0)->AsBoolean());
        QStringList kept;
        // Field 6, the signature, is binary and is compared by its raw bytes; the others are read
        // as text. The last, the description, must come from the default chart, while the bank's
        // fields before it must be the old ones.
        for (int i = 1; i < 8; ++i)
            kept << (i == 6 ? QString::fromLatin1(bank->Fields().at(i)->Value().toByteArray()) : bank->Fields().at(i)->AsString());
        QCOMPARE(kept, (QStringList{"First Bank", "011000015", "12345678", "1001", "Laser3", "PNG-sig!", "Checking"}));
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM Accounts WHERE Association = :A AND Account = :N"),
                       {{QStringLiteral("A"), Assoc}, {QStringLiteral("N"), int(Sales)}}),
                 0);
        // The expected number is counted from the table, so the test holds when the default chart
        // gains or loses accounts.
        const int loaded = Count(QStringLiteral("SELECT COUNT(*) FROM DefAccounts WHERE Account > 0"));
        QVERIFY(Shown->Saw(QStringLiteral("The default accounts were loaded: %1 accounts.").arg(loaded)));
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM Accounts WHERE Association = :A"), {{QStringLiteral("A"), Assoc}}), loaded);
        // The new chart's balance comes from the journal line of 100, which the reload left in
        // place.
        QCOMPARE(Money(Cash, "BALANCE"), QStringLiteral("100.00"));
        QCOMPARE(AcctMod->AccountsQry->RecordCount(), loaded);

        // With the source empty, the program must say so before asking anything; going on would
        // leave the association without a chart.
        Exec(QStringLiteral("DELETE FROM DefAccounts"));
        Commit();
        Shown->Clear();
        AccountingFrm->ReLoadDefAcctsMnu->trigger();
        QVERIFY(Shown->Saw(QStringLiteral("There are no default accounts to load; the chart of accounts was left as it is.")));
        QVERIFY(!Shown->Saw(QStringLiteral("Load Default Accounts?")));
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM Accounts WHERE Association = :A"), {{QStringLiteral("A"), Assoc}}), loaded);
    }

    // An account's category is picked from the words the statements read:
    // letters typed pick the first one they begin, a word of none is refused.
    void categoryIsPickedFromTheList()
    {
        Chart();
        // The window has to be active and the Accounts tab in front, because the keys below go to
        // the widget that has the focus.
        AccountingFrm->show();
        QApplication::setActiveWindow(AccountingFrm);
        QVERIFY(QTest::qWaitForWindowActive(AccountingFrm));
        AccountingFrm->PageControl->setCurrentWidget(AccountingFrm->AccountsTab);
        AcctObj->RefreshAccts();
        TDBGrid *g = AccountingFrm->AccountsGrid;
        TQuery &a = *AcctMod->AccountsQry;
        const TDBGrid::TPickList *pick = g->PickListOf(a.FieldByName(QStringLiteral("CATEGORY")));
        // Items is a function that gives the words, so both it and the list are checked before it
        // is called.
        QVERIFY(pick && pick->Items);
        // SheetBalances() above also tells assets and expenses by these words.
        QCOMPARE(pick->Items(), (QStringList{"Current Asset", "Fixed Asset", "Current Liability", "Long-Term Liability",
                                             "Equity", "Income", "COGS", "Expense"}));
        int column = -1;
        for (int c = 0; c < g->DataModel()->columnCount(); ++c)
            if (g->DataModel()->FieldOfColumn(c)->FieldName == u"CATEGORY")
                column = c;
        QVERIFY(column >= 0);
        // Types into an account's category cell, ends with Return and makes sure the row is
        // stored.
        const auto type = [&](int account, const QString &text) {
            QVERIFY(a.Locate(QStringLiteral("ACCOUNT"), account));
            // RecNo counts from 1, the grid's rows from 0.
            const QModelIndex ix = g->DataModel()->index(a.RecNo() - 1, column);
            g->setFocus();
            g->setCurrentIndex(ix);
            // The focus is asked for again at each key: the first goes to the grid, and once a
            // cell editor has opened, the rest must go to that.
            for (QChar c : text)
                QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            // Lets events still waiting after Return be handled before the row's state is looked
            // at.
            QCoreApplication::processEvents();
            if (a.State() != TDataSetState::Browse)
                a.Post();
        };
        const auto stored = [](int account) {
            return Select(QStringLiteral("SELECT Category FROM Accounts WHERE Association = :A AND Account = :N"),
                          {{QStringLiteral("A"), Assoc}, {QStringLiteral("N"), account}})
                ->Fields()
                .at(0)
                ->AsString();
        };
        type(Sales, QStringLiteral("exp"));
        QCOMPARE(stored(Sales), QStringLiteral("Expense"));
        // No word begins with these letters, so the account keeps the category it had.
        type(Ar, QStringLiteral("xyz"));
        QCOMPARE(stored(Ar), QStringLiteral("Current Asset"));
        // The window is shared with the other tests, so it is not left open.
        AccountingFrm->hide();
    }

    // Help opens the program's manual, as the main window's Help does: the
    // accounting window's menu, and the Help buttons of Write Checks and
    // Event Payments, from the keyboard too.
    void helpOpensTheManual()
    {
        // Must exist before the first Help is used, since it collects the addresses that would
        // otherwise be opened.
        TUrlCatcher catcher;
        QVERIFY(AccountingFrm->HelpMnu->isEnabled());
        // Help is an item of the menu bar itself.
        auto *bar = AccountingFrm->findChild<QMenuBar *>(QStringLiteral("MainMenu1"));
        QVERIFY(bar && bar->actions().contains(AccountingFrm->HelpMnu));
        QCOMPARE(AccountingFrm->HelpMnu->text(), QStringLiteral("&Help"));
        AccountingFrm->HelpMnu->trigger();
        // Space presses a button that has the focus, so this goes the keyboard's way and not
        // through click().
        for (QPushButton *help : {CheckFrm->HelpBtn, ClassChecksFrm->HelpBtn}) {
            QVERIFY(help->isEnabled());
            QTest::keyClick(help, Qt::Key_Space);
        }
        const QUrl manual(QStringLiteral("https://www.stadivo.com/manuals/BK_Help.pdf"));
        // Once from the menu and once from each of the two buttons, each time the same address.
        QCOMPARE(catcher.Urls, (QList<QUrl>{manual, manual, manual}));
        QVERIFY(Shown->Texts().isEmpty());
    }
};

// Creates the application object that the windows and key events need.
QTEST_MAIN(TestBooks)
#include "test_books.moc"
