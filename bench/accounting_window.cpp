// The accounting window opened on a fiscal year of 50,000 journal lines in
// 40 accounts, and of ten times fewer: the window shown, the general
// journal's view of the year (Refresh), then Compute on the chart of
// accounts. Each beside its raw statements in the same run: the year's lines
// selected whole and read to the end (the view), and one grouped SUM of the
// year's lines (Compute). Goals: the view at most 1.5 times its select and
// Compute at most 1.5 times its SUM plus the view it shows again, at 50,000
// lines; at most 12 times the small year. Prints the median of five turns.

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "accounting/AccountingFrmU.h"
#include "accounting/AcctModU.h"
#include "accounting/AcctU.h"
#include "bench/BenchU.h"
#include "bench/FillU.h"
#include "core/Globals.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "platform/DialogsU.h"
#include "testing/FixtureU.h"
#include "testing/ProgramU.h"

namespace {

double RawView(const QString &assoc)
{
    return Bench::RawSelect(QStringLiteral("SELECT * FROM Journal WHERE Association = ? ORDER BY JDate DESC"), {assoc});
}

double RawSums(const QString &assoc)
{
    return Bench::Seconds([&assoc] {
        QSqlQuery q(ServerMod->BKDatabase->Connection());
        q.setForwardOnly(true);
        q.prepare(QStringLiteral(
            "SELECT Account, SUM(Debit), SUM(Credit) FROM Journal WHERE Association = ? GROUP BY Account"));
        q.addBindValue(assoc);
        if (!q.exec())
            qFatal("raw sums failed");
        Currency sum;
        while (q.next())
            sum += CurrencyFromVariant(q.value(2)) - CurrencyFromVariant(q.value(1));
    });
}

struct TTurn {
    double Open = 0, View = 0, Compute = 0, RawView = 0, RawSums = 0;
};

// The window as a user meets it: shown on the fiscal year, Refresh of the
// journal, Compute (answered Yes), closed.
TTurn Turn(const QString &assoc, Testing::TDialogRecorder &dialogs)
{
    TTurn t;
    SysObj->Association = assoc;
    AccountingFrm->EventsCombo->clear();
    t.Open = Bench::Seconds([] {
        AccountingFrm->show();
        QCoreApplication::processEvents();
    });
    if (!AccountingFrm->FiscalYear())
        qFatal("the window is not on the fiscal year");
    t.View = Bench::Seconds([] { AccountingFrm->GJRefreshMnuClick(); });
    if (AcctMod->JournalQry->RecordCount() == 0)
        qFatal("the journal view is empty");
    dialogs.Answer(mrYes);
    t.Compute = Bench::Seconds([] { AccountingFrm->ComputeBtnClick(); });
    AccountingFrm->hide();
    QCoreApplication::processEvents();
    t.RawView = RawView(assoc);
    t.RawSums = RawSums(assoc);
    return t;
}

struct TSize {
    double Open = 0, View = 0, Compute = 0, RawView = 0, RawSums = 0, ViewRatio = 0, ComputeRatio = 0;
};

TSize Measure(const QString &assoc, Testing::TDialogRecorder &dialogs)
{
    std::vector<double> open, view, compute, rawView, rawSums, viewRatio, computeRatio;
    Turn(assoc, dialogs); // the first turn warms the caches
    for (int turn = 0; turn < 5; ++turn) {
        const TTurn t = Turn(assoc, dialogs);
        open.push_back(t.Open);
        view.push_back(t.View);
        compute.push_back(t.Compute);
        rawView.push_back(t.RawView);
        rawSums.push_back(t.RawSums);
        viewRatio.push_back(t.View / t.RawView);
        computeRatio.push_back(t.Compute / (t.RawSums + t.RawView));
    }
    return {Testing::Median(open),        Testing::Median(view),    Testing::Median(compute),
            Testing::Median(rawView),     Testing::Median(rawSums), Testing::Median(viewRatio),
            Testing::Median(computeRatio)};
}

void Print(const char *what, int lines, const TSize &s)
{
    std::printf("%s, %d lines: window shown %.3f s; journal view %.3f s (select %.3f s, ratio %.2f); Compute %.3f s "
                "(SUM %.3f s + select, ratio %.2f)\n",
                what, lines, s.Open, s.View, s.RawView, s.ViewRatio, s.Compute, s.RawSums, s.ComputeRatio);
}

} // namespace

int main(int argc, char **argv)
{
    Bench::TApplication app(argc, argv);
    const int large = argc > 1 ? atoi(argv[1]) : 50000;
    Testing::TConnected c;
    Testing::TDialogRecorder dialogs; // no window may wait for a click
    SysObj->UserName = QStringLiteral("ADMIN");
    SysObj->UserAccess = QStringLiteral("Admin");
    SysObj->ArAccount = 1000;
    Bench::FillBooks(QStringLiteral("SMALL"), large / 10);
    Bench::FillBooks(QStringLiteral("LARGE"), large);
    const TSize a = Measure(QStringLiteral("SMALL"), dialogs);
    const TSize b = Measure(QStringLiteral("LARGE"), dialogs);
    Print("small year", large / 10, a);
    Print("large year", large, b);
    const double growth = (b.View + b.Compute) / (a.View + a.Compute);
    std::printf("growth for 10x the lines: %.1f (limit 12); ratios at %d lines: view %.2f, Compute %.2f (limit 1.5)\n",
                growth, large, b.ViewRatio, b.ComputeRatio);
    return b.ViewRatio <= 1.5 && b.ComputeRatio <= 1.5 && growth <= 12.0 ? 0 : 1;
}
