// The financial reports of the accounting window, printed as a user prints
// them from its Reports menu and read back from the PDF: a small chart with
// a month of lines whose figures are worked out by hand below.

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <tuple>

#include "accounting/AccountingFrmU.h"
#include "accounting/AcctModU.h"
#include "accounting/AcctU.h"
#include "core/NextModU.h"
#include "core/QryModU.h"
#include "platform/PrinterU.h"
#include "testing/ProgramU.h"

using namespace Testing;

namespace {

const QString Assoc = QStringLiteral("NBHA");
enum : int { Cash = 1000, Ar = 1200, Payable = 2000, Retained = 3100, Ytd = 3200, Fees = 4000, Payouts = 5000, Feed = 5100 };

void Commit() { ServerMod->BKTransaction->CommitRetaining(); }

void Insert(const QString &table, const QVariantHash &cols)
{
    QStringList names, params;
    for (auto it = cols.begin(); it != cols.end(); ++it) {
        names << it.key();
        params << u':' + it.key();
    }
    Exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(u','), params.join(u',')), cols);
}

void Account(int account, const QString &description, const QString &category, const QVariant &prior = {})
{
    Insert(QStringLiteral("Accounts"), {{QStringLiteral("REC"), NextMod->NextAcctRec()}, {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                        {QStringLiteral("ASSOCIATION"), Assoc}, {QStringLiteral("ACCOUNT"), account},
                                        {QStringLiteral("DESCRIPTION"), description}, {QStringLiteral("CATEGORY"), category},
                                        {QStringLiteral("PRIOR"), prior}});
}

// A journal line of March 2026 at event 7; its record number.
int Line(int account, const QString &debit, const QString &credit, const QString &name, const QString &memo,
         const QVariantHash &more = {})
{
    const int rec = NextMod->NextGJRec();
    QVariantHash cols{{QStringLiteral("REC"), rec},        {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                      {QStringLiteral("ASSOCIATION"), Assoc}, {QStringLiteral("ACCOUNT"), account},
                      {QStringLiteral("EVENT"), 7},        {QStringLiteral("JDATE"), QDate(2026, 3, 14)},
                      {QStringLiteral("RNAME"), name},     {QStringLiteral("RMEMO"), memo}};
    if (!debit.isEmpty())
        cols[QStringLiteral("DEBIT")] = debit;
    if (!credit.isEmpty())
        cols[QStringLiteral("CREDIT")] = credit;
    for (auto it = more.begin(); it != more.end(); ++it)
        cols[it.key()] = it.value();
    Insert(QStringLiteral("Journal"), cols);
    return rec;
}

// The chart and its month, with the prior amounts of a closed year:
//   Checking prior 1,000.00, Retained Earnings prior 1,000.00.
//   fees charged 500.00 (Entry Fees credit), 450.00 of them paid (Checking debit): 50.00 owed
//   a prize check of 200.00 (Checking credit, Payouts debit)
//   feed bought on account for 120.00 (Feed debit, Payables credit)
//   the vendor's check of 120.00 (Checking credit, Payables debit)
//   a deposit of 300.00 sponsor money, at no event (Checking debit, Entry Fees credit)
//   a voided check of 75.00 for feed, which counts nowhere
// By hand, over the fiscal year:
//   Checking 1,000 + 450 + 300 - 200 - 120 = 1,430.00; Receivables 50.00; assets 1,480.00
//   Payables 120 - 120 = 0.00; Retained 1,000.00; result 800 - 200 - 120 = 480.00 on YTD;
//   liabilities and equity 1,480.00
//   Entry Fees 800.00; Payouts 200.00 + Feed 120.00 = 320.00; operating profit 480.00
void Books()
{
    Account(Cash, QStringLiteral("Checking"), QStringLiteral("Current Asset"), 1000);
    Account(Ar, QStringLiteral("Receivables"), QStringLiteral("Current Asset"));
    Account(Payable, QStringLiteral("Payables"), QStringLiteral("Current Liability"));
    Account(Retained, QStringLiteral("Retained Earnings"), QStringLiteral("Equity"), 1000);
    Account(Ytd, QStringLiteral("YTD Earnings"), QStringLiteral("Equity"));
    Account(Fees, QStringLiteral("Entry Fees"), QStringLiteral("Income"));
    Account(Payouts, QStringLiteral("Payouts"), QStringLiteral("Expense"));
    Account(Feed, QStringLiteral("Feed"), QStringLiteral("Expense"));
    Line(Fees, {}, QStringLiteral("500"), QStringLiteral("Ann Rider"), QStringLiteral("Open 4D fees"));
    Line(Cash, QStringLiteral("450"), {}, QStringLiteral("Ann Rider"), QStringLiteral("Payment"));
    const int prize = Line(Cash, {}, QStringLiteral("200"), QStringLiteral("Bea Winner"), QStringLiteral("Prize check"),
                           {{QStringLiteral("CCHECK"), true}, {QStringLiteral("PAYOUT"), true}, {QStringLiteral("STATUS"), QStringLiteral("Printed")}});
    Line(Payouts, QStringLiteral("200"), {}, QStringLiteral("Bea Winner"), QStringLiteral("Open 4D 1st"), {{QStringLiteral("CKEY"), prize}});
    Line(Feed, QStringLiteral("120"), {}, QStringLiteral("Hay Barn"), QStringLiteral("Feed on account"));
    Line(Payable, {}, QStringLiteral("120"), QStringLiteral("Hay Barn"), QStringLiteral("Feed on account"));
    const int vendor = Line(Cash, {}, QStringLiteral("120"), QStringLiteral("Hay Barn"), QStringLiteral("Vendor check"),
                            {{QStringLiteral("CCHECK"), true}, {QStringLiteral("VENDID"), 1}, {QStringLiteral("STATUS"), QStringLiteral("Printed")}});
    Line(Payable, QStringLiteral("120"), {}, QStringLiteral("Hay Barn"), QStringLiteral("Invoice 17"), {{QStringLiteral("CKEY"), vendor}});
    Line(Cash, QStringLiteral("300"), {}, QStringLiteral("Sponsor"), QStringLiteral("Deposit"),
         {{QStringLiteral("DEPOSIT"), true}, {QStringLiteral("EVENT"), QVariant(QMetaType::fromType<int>())}});
    Line(Fees, {}, QStringLiteral("300"), QStringLiteral("Sponsor"), QStringLiteral("Added money"),
         {{QStringLiteral("EVENT"), QVariant(QMetaType::fromType<int>())}});
    const int voided = Line(Cash, {}, QStringLiteral("75"), QStringLiteral("Feed Co"), QStringLiteral("Voided check"),
                            {{QStringLiteral("CCHECK"), true}, {QStringLiteral("STATUS"), QStringLiteral("Voided")}});
    Line(Feed, QStringLiteral("75"), {}, QStringLiteral("Feed Co"), QStringLiteral("Oats"), {{QStringLiteral("CKEY"), voided}});
    Insert(QStringLiteral("Events"), {{QStringLiteral("REC"), 1}, {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                      {QStringLiteral("ASSOCIATION"), Assoc}, {QStringLiteral("EVENT"), 7},
                                      {QStringLiteral("ENAME"), QStringLiteral("Spring Show")},
                                      {QStringLiteral("BDATE"), QDate(2026, 3, 13)}, {QStringLiteral("EDATE"), QDate(2026, 3, 15)}});
    Commit();
}

QString M(const char *amount) { return MoneyStr(*Currency::Parse(QString::fromLatin1(amount)), 0).trimmed(); }

// The amount printed on the line that starts with this label, "" when none.
QString Figure(const QString &text, const QString &label)
{
    const QRegularExpression re(QStringLiteral("^\\s*") + QRegularExpression::escape(label) + QStringLiteral("\\s{2,}(\\S+)\\s*$"),
                                QRegularExpression::MultilineOption);
    const auto m = re.match(text);
    return m.hasMatch() ? m.captured(1) : QString();
}

} // namespace

class TestReports : public QObject {
    Q_OBJECT

    std::unique_ptr<TConnected> C;
    std::unique_ptr<TDialogRecorder> Shown;
    std::unique_ptr<QTemporaryDir> Dir;
    int Printed = 0;

    // The report of the menu item printed to a file of its own; its text.
    QString Print(QAction *item, int *pages = nullptr)
    {
        const QString pdf = Dir->filePath(QStringLiteral("report%1.pdf").arg(++Printed));
        Printer()->SetOutputFileName(pdf);
        item->trigger();
        if (pages)
            *pages = QFile::exists(pdf) ? PdfPageCount(pdf) : 0;
        return QFile::exists(pdf) ? PdfText(pdf) : QString();
    }

    void Period(const QString &period)
    {
        TAccountingFrm *w = AccountingFrm;
        w->EventsCombo->clear();
        w->EventsCombo->addItem(QStringLiteral("<Fiscal Year>"));
        w->EventsCombo->addItem(EventItemText(7, QDate(2026, 3, 13), QStringLiteral("Spring Show")));
        w->EventsCombo->setCurrentIndex(period == u"event" ? 1 : 0);
        w->EventsComboChange(w->EventsCombo->currentIndex());
        (period == u"dates" ? w->DateBtn : w->EventBtn)->setChecked(true);
        w->BeginDate->setDate(QDate(2026, 3, 1));
        w->EndDate->setDate(QDate(2026, 3, 31));
    }

private slots:
    void init()
    {
        C = std::make_unique<TConnected>();
        Shown = std::make_unique<TDialogRecorder>();
        Dir = std::make_unique<QTemporaryDir>();
        SysObj->UserName = QStringLiteral("ADMIN");
        SysObj->UserCode = QStringLiteral("AD");
        SysObj->UserAccess = QStringLiteral("Admin");
        SysObj->Association = Assoc;
        SysObj->AssocDesc = QStringLiteral("National Barrel Horse");
        SysObj->PName = QStringLiteral("Double R Productions");
        SysObj->ArAccount = Ar;
        SysObj->YtdAccount = Ytd;
        SysObj->ReAccount = Retained;
        Period(QStringLiteral("fiscal"));
    }
    void cleanup()
    {
        Shown.reset();
        C.reset();
    }

    void statementsAgreeWithTheHandComputation()
    {
        Books();
        TAccountingFrm *w = AccountingFrm;

        const QString is = Print(w->IncomeStatementMnu);
        QVERIFY2(is.contains(QStringLiteral("Double R Productions")) && is.contains(QStringLiteral("<Fiscal Year>")), qPrintable(is));
        QCOMPARE(Figure(is, QStringLiteral("Entry Fees")), M("800"));
        QCOMPARE(Figure(is, QStringLiteral("Total Income")), M("800"));
        QCOMPARE(Figure(is, QStringLiteral("Payouts")), M("200"));
        QCOMPARE(Figure(is, QStringLiteral("Feed")), M("120")); // the voided check's oats left out
        QCOMPARE(Figure(is, QStringLiteral("Total Expense")), M("320"));
        QCOMPARE(Figure(is, QStringLiteral("Total Operating Profit")), M("480"));

        const QString bs = Print(w->BalanceSheetMnu);
        QCOMPARE(Figure(bs, QStringLiteral("Checking")), M("1430"));
        QCOMPARE(Figure(bs, QStringLiteral("Receivables")), M("50"));
        QCOMPARE(Figure(bs, QStringLiteral("Total Current Asset")), M("1480"));
        QVERIFY2(!bs.contains(QStringLiteral("Fixed Asset")), qPrintable(bs));
        QCOMPARE(Figure(bs, QStringLiteral("Total Assets")), M("1480"));
        QCOMPARE(Figure(bs, QStringLiteral("Payables")), M("0"));
        QCOMPARE(Figure(bs, QStringLiteral("Total Liabilities")), M("0"));
        QCOMPARE(Figure(bs, QStringLiteral("Retained Earnings")), M("1000"));
        QCOMPARE(Figure(bs, QStringLiteral("YTD Earnings")), M("480"));
        QCOMPARE(Figure(bs, QStringLiteral("Total Liabilities and Equity")), M("1480"));
        QCOMPARE(GlobalObj->Balance.Format(2), QStringLiteral("50.00"));
        QVERIFY(!bs.contains(QStringLiteral("Entry Fees")));

        // the chart as Compute stores it
        AcctObj->ShowAccts();
        const QString chart = Print(w->PrnAcctsMnu);
        QVERIFY2(chart.contains(QStringLiteral("Chart Of Accounts")) && chart.contains(QStringLiteral("Association: National Barrel Horse"))
                     && chart.contains(QStringLiteral("Producer: Double R Productions")),
                 qPrintable(chart));
        const auto row = [&chart](const QString &account) {
            const QRegularExpression re(QStringLiteral("^\\s*") + account + QStringLiteral("\\s.*$"), QRegularExpression::MultilineOption);
            return re.match(chart).captured(0).simplified();
        };
        // account, description, category, prior, debit, credit, balance
        QCOMPARE(row(QStringLiteral("1000")), QStringLiteral("1000 Checking Current Asset %1 %2 %3 %4").arg(M("1000"), M("750"), M("320"), M("1430")));
        QCOMPARE(row(QStringLiteral("1200")), QStringLiteral("1200 Receivables Current Asset %1 %2 %1 %3").arg(M("0"), M("50"), M("50")));
        QCOMPARE(row(QStringLiteral("2000")), QStringLiteral("2000 Payables Current Liability %1 %2 %2 %1").arg(M("0"), M("120")));
        QCOMPARE(row(QStringLiteral("4000")), QStringLiteral("4000 Entry Fees Income %1 %1 %2 %2").arg(M("0"), M("800")));
        QCOMPARE(row(QStringLiteral("5100")), QStringLiteral("5100 Feed Expense %1 %2 %1 %2").arg(M("0"), M("120")));

        // the journal as its page shows it: newest first, a blank debit
        // where there is none; read for the window's period when the page
        // has not been shown
        AcctMod->JournalQry->Close();
        const QString gj = Print(w->PrnGJMnu);
        QVERIFY2(gj.contains(QStringLiteral("General Journal")), qPrintable(gj));
        const QRegularExpression fee(QStringLiteral("^\\s*14/03/26\\s+4000\\s+Ann Rider\\s+Open 4D fees\\s+(\\S+)\\s*$"),
                                     QRegularExpression::MultilineOption);
        QCOMPARE(fee.match(gj).captured(1), M("500"));
        const QRegularExpression pay(QStringLiteral("^\\s*14/03/26\\s+1000\\s+Ann Rider\\s+Payment\\s+(\\S+)\\s*$"),
                                     QRegularExpression::MultilineOption);
        QCOMPARE(pay.match(gj).captured(1), M("450"));
        QCOMPARE(gj.count(QStringLiteral("14/03/26")), 12); // dates day first

        // A check written after the page was read: the report prints it
        // from what is stored, and the page shows it too.
        Line(Cash, {}, QStringLiteral("75"), QStringLiteral("Bo Vendor"), QStringLiteral("Check 1001"));
        Line(Feed, QStringLiteral("75"), {}, QStringLiteral("Bo Vendor"), QStringLiteral("Hay for check 1001"));
        Commit();
        const QString again = Print(w->PrnGJMnu);
        QVERIFY2(again.contains(QStringLiteral("Hay for check 1001")) && again.contains(QStringLiteral("Check 1001")),
                 qPrintable(again));
        QCOMPARE(again.count(QStringLiteral("14/03/26")), 14);
        QCOMPARE(AcctMod->JournalQry->RecordCount(), 14);
    }

    // Assets equal liabilities and equity whatever the period, with the
    // result counted once also after the month's close put it on YTD.
    void balanceSheetBalancesForEveryPeriod_data()
    {
        QTest::addColumn<QString>("period");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QString>("checking");
        QTest::addColumn<QString>("assets");
        QTest::addColumn<QString>("ytd");
        QTest::addColumn<bool>("outside");
        QTest::addColumn<QString>("profit");
        // A range's sheet is the books at its last day: prior amounts and
        // every earlier line in, later ones out; its income statement is
        // the range's own. The event counts no prior amounts and leaves the
        // deposit out.
        QTest::newRow("fiscal year") << "fiscal" << false << "1430" << "1480" << "480" << false << "480";
        QTest::newRow("dates") << "dates" << false << "1430" << "1480" << "480" << false << "480";
        // 60.00 of fees paid in February, 100.00 in April
        QTest::newRow("dates, lines before and after") << "dates" << false << "1490" << "1540" << "540" << true << "480";
        QTest::newRow("event") << "event" << false << "130" << "180" << "180" << false << "180";
        // The close moves the result onto YTD by closing lines, which the
        // income statement passes over: it reads as before the close.
        QTest::newRow("fiscal year after the month's close") << "fiscal" << true << "1430" << "1480" << "480" << false << "480";
        QTest::newRow("dates after the month's close") << "dates" << true << "1430" << "1480" << "480" << false << "480";
    }
    void balanceSheetBalancesForEveryPeriod()
    {
        QFETCH(QString, period);
        QFETCH(bool, closed);
        QFETCH(QString, checking);
        QFETCH(QString, assets);
        QFETCH(QString, ytd);
        QFETCH(bool, outside);
        QFETCH(QString, profit);
        Books();
        if (outside) {
            for (const QDate &d : {QDate(2026, 2, 20), QDate(2026, 4, 2)}) {
                const QString amount = d.month() == 2 ? QStringLiteral("60") : QStringLiteral("100");
                Line(Fees, {}, amount, QStringLiteral("Cy Early"), QStringLiteral("Fees"), {{QStringLiteral("JDATE"), d}});
                Line(Cash, amount, {}, QStringLiteral("Cy Early"), QStringLiteral("Payment"), {{QStringLiteral("JDATE"), d}});
            }
            Commit();
        }
        if (closed) {
            Shown->Answer(mrYes);
            AcctObj->CloseMonth();
            QVERIFY2(Shown->Saw(QStringLiteral("Income and Expenses are posted to Year To Date Earnings!")),
                     qPrintable(Shown->Texts().join(u'|')));
        }
        Period(period);
        const QString bs = Print(AccountingFrm->BalanceSheetMnu);
        QCOMPARE(Figure(bs, QStringLiteral("Checking")), M(checking.toLatin1()));
        QCOMPARE(Figure(bs, QStringLiteral("Total Assets")), M(assets.toLatin1()));
        QCOMPARE(Figure(bs, QStringLiteral("YTD Earnings")), M(ytd.toLatin1()));
        QCOMPARE(Figure(bs, QStringLiteral("Total Liabilities and Equity")), M(assets.toLatin1()));
        if (period == u"event")
            QVERIFY2(bs.contains(QStringLiteral("Spring Show")) && bs.contains(QStringLiteral("Sunday, March 15, 2026")), qPrintable(bs));
        if (period == u"dates")
            QVERIFY2(bs.contains(QStringLiteral("Sunday, March 1, 2026 to Tuesday, March 31, 2026")), qPrintable(bs));
        const QString is = Print(AccountingFrm->IncomeStatementMnu);
        QCOMPARE(Figure(is, QStringLiteral("Total Operating Profit")), M(profit.toLatin1()));
        if (period == u"fiscal")
            QCOMPARE(Figure(is, QStringLiteral("Entry Fees")), M("800"));
        if (closed) {
            // the books still balance, closing lines and all
            auto q = LocalQuery(QStringLiteral("SELECT SUM(Debit), SUM(Credit), SUM(CASE WHEN Status = 'Closing' THEN 1 ELSE 0 "
                                               "END) FROM Journal WHERE Association = :Association"),
                                {{QStringLiteral("Association"), Assoc}});
            q->Open();
            QCOMPARE(q->Fields().at(0)->AsCurrency().Format(2), q->Fields().at(1)->AsCurrency().Format(2));
            QCOMPARE(q->Fields().at(2)->AsInteger(), 4); // Entry Fees, Payouts, Feed and YTD
        }
    }

    // Lines that count nowhere, each left out once whatever makes it so: a
    // voided check's lines (one voided itself too), a voided line of its
    // own, and another association's line; the figures are the books'.
    void voidedLinesCountOnceInEveryPeriod()
    {
        Books();
        const int check =
            Line(Cash, {}, QStringLiteral("40"), QStringLiteral("Feed Co"), QStringLiteral("Voided check 2"),
                 {{QStringLiteral("CCHECK"), true}, {QStringLiteral("STATUS"), QStringLiteral("Voided")}});
        Line(Feed, QStringLiteral("25"), {}, QStringLiteral("Feed Co"), QStringLiteral("Hay"),
             {{QStringLiteral("CKEY"), check}});
        Line(Payouts, QStringLiteral("15"), {}, QStringLiteral("Feed Co"), QStringLiteral("Straw"),
             {{QStringLiteral("CKEY"), check}, {QStringLiteral("STATUS"), QStringLiteral("Voided")}});
        Line(Fees, {}, QStringLiteral("99"), QStringLiteral("Ann Rider"), QStringLiteral("Voided fee"),
             {{QStringLiteral("STATUS"), QStringLiteral("Voided")}});
        Line(Fees, {}, QStringLiteral("1000"), QStringLiteral("Other"), QStringLiteral("Other books"),
             {{QStringLiteral("ASSOCIATION"), QStringLiteral("OTHER")}});
        Commit();
        for (const auto &[period, checking, profit] :
             {std::tuple{"fiscal", "1430", "480"}, std::tuple{"dates", "1430", "480"},
              std::tuple{"event", "130", "180"}}) {
            Period(QString::fromLatin1(period));
            const QString is = Print(AccountingFrm->IncomeStatementMnu);
            QCOMPARE(Figure(is, QStringLiteral("Payouts")), M("200"));
            QCOMPARE(Figure(is, QStringLiteral("Feed")), M("120"));
            QCOMPARE(Figure(is, QStringLiteral("Total Operating Profit")), M(profit));
            const QString bs = Print(AccountingFrm->BalanceSheetMnu);
            QCOMPARE(Figure(bs, QStringLiteral("Checking")), M(checking));
            QCOMPARE(Figure(bs, QStringLiteral("Total Liabilities and Equity")),
                     Figure(bs, QStringLiteral("Total Assets")));
        }
    }

    // Without a year-to-date account the result still counts, once, and
    // cost of goods with it, so the sheet balances.
    void resultWithoutYearToDateAccount()
    {
        Books();
        Account(5500, QStringLiteral("Cost of Goods"), QStringLiteral("COGS"));
        Line(5500, QStringLiteral("30"), {}, QStringLiteral("Tack Shop"), QStringLiteral("Resale stock"));
        Line(Cash, {}, QStringLiteral("30"), QStringLiteral("Tack Shop"), QStringLiteral("Resale stock"));
        Commit();
        SysObj->YtdAccount = 0;
        const QString bs = Print(AccountingFrm->BalanceSheetMnu);
        QCOMPARE(Figure(bs, QStringLiteral("Total Assets")), M("1450"));
        QCOMPARE(Figure(bs, QStringLiteral("Net Income")), M("450"));
        QCOMPARE(Figure(bs, QStringLiteral("YTD Earnings")), M("0"));
        QCOMPARE(Figure(bs, QStringLiteral("Total Liabilities and Equity")), M("1450"));
        // the income statement keeps cost of goods apart
        const QString is = Print(AccountingFrm->IncomeStatementMnu);
        QVERIFY(!is.contains(QStringLiteral("Cost of Goods")));
        QCOMPARE(Figure(is, QStringLiteral("Total Operating Profit")), M("480"));
    }

    // Each report of the window suggests a file of its own, whatever was
    // printed before it, and the report lands there.
    void eachReportSuggestsItsOwnFile()
    {
        Books();
        TAccountingFrm *w = AccountingFrm;
        Printer()->SetOutputFileName(QString());
        const QList<QPair<QAction *, QString>> reports{{w->PrnAcctsMnu, QStringLiteral("Chart Of Accounts.pdf")},
                                                        {w->DefAcctInfoMnu, QStringLiteral("Default Accounts.pdf")},
                                                        {w->PrnAcctsMnu, QStringLiteral("Chart Of Accounts.pdf")}};
        for (const auto &[item, file] : reports) {
            Shown->Clear();
            item->trigger();
            QCOMPARE(QFileInfo(Printer()->OutputFileName()).fileName(), file);
            QVERIFY(QFile::exists(Printer()->OutputFileName()));
        }
    }

    void nothingToPrintSaysSo()
    {
        int pages = -1;
        Print(AccountingFrm->BalanceSheetMnu, &pages);
        QVERIFY(Shown->Saw(QStringLiteral("There are no accounts to print!")));
        QCOMPARE(pages, 0);
        Print(AccountingFrm->PrnAcctsMnu, &pages);
        QCOMPARE(pages, 0);
        AcctObj->RefreshGJ();
        Print(AccountingFrm->PrnGJMnu, &pages);
        QVERIFY(Shown->Saw(QStringLiteral("There are no journal entries to print!")));
        QCOMPARE(pages, 0);
        // the event period with no event to choose
        AccountingFrm->EventsCombo->clear();
        Shown->Clear();
        Print(AccountingFrm->IncomeStatementMnu, &pages);
        QVERIFY(Shown->Saw(QStringLiteral("You must select an event to process.")));
        QCOMPARE(pages, 0);
    }

    void longReportsRepeatTheirHeadings()
    {
        for (int i = 0; i < 90; ++i)
            Account(6000 + i, QStringLiteral("Show expense %1").arg(i), QStringLiteral("Expense"));
        for (int i = 0; i < 90; ++i)
            Line(6000 + i, QStringLiteral("1"), {}, QStringLiteral("Vendor %1").arg(i), QStringLiteral("Supplies"));
        Commit();
        int pages = 0;
        const QString pdf = Dir->filePath(QStringLiteral("chart.pdf"));
        Printer()->SetOutputFileName(pdf);
        AccountingFrm->PrnAcctsMnu->trigger();
        QVERIFY(PdfPageCount(pdf) >= 2);
        const QString page2 = PdfText(pdf, 2);
        // The chart goes on under its continuation heading alone.
        QVERIFY2(page2.contains(QStringLiteral("Chart Of Accounts cont."))
                     && page2.contains(QStringLiteral("Show expense"))
                     && !page2.contains(QStringLiteral("Description")),
                 qPrintable(page2));

        const QString is = Print(AccountingFrm->IncomeStatementMnu, &pages);
        QVERIFY(pages >= 2);
        QVERIFY2(is.contains(QStringLiteral("Income Statement cont.")), qPrintable(is));
        QCOMPARE(Figure(is, QStringLiteral("Total Expense")), M("90"));

        AcctObj->RefreshGJ();
        const QString journal = Dir->filePath(QStringLiteral("journal.pdf"));
        Printer()->SetOutputFileName(journal);
        AccountingFrm->PrnGJMnu->trigger();
        QVERIFY(PdfPageCount(journal) >= 2);
        const QString j2 = PdfText(journal, 2);
        QVERIFY2(j2.contains(QStringLiteral("General Journal cont.")) && j2.contains(QStringLiteral("Memo")), qPrintable(j2));
    }
};

QTEST_MAIN(TestReports)
#include "test_reports.moc"
