// Account balances (ComputeAcctBal) over the journal view of an association
// with 100,000 lines in 40 accounts, and of one with ten times fewer.
// Measured against the raw cost of the same sums in the same run: one
// grouped SUM over the association's lines, read to the end. The journal
// view is loaded before each run and timed apart (it is the view's cost,
// not the balances'). Goals: at most 1.5 times the grouped SUM for 100,000
// lines, and at most eleven times the small association. Best of three.

#include <QApplication>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>

#include <QComboBox>

#include "accounting/AccountingFrmU.h"
#include "accounting/AcctModU.h"
#include "accounting/AcctU.h"
#include "bench/BenchU.h"
#include "bench/FillU.h"
#include "core/Globals.h"
#include "core/NextModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "testing/FixtureU.h"
#include "testing/ProgramU.h"

namespace {

// The net of the others that receivables carry, from a grouped SUM.
Currency *RawNet = nullptr;

double Raw(const QString &assoc)
{
    return Bench::BestOfThree([&assoc] {
        QSqlQuery q(ServerMod->BKDatabase->Connection());
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT Account, SUM(Debit), SUM(Credit) FROM Journal WHERE Association = ? GROUP BY Account"));
        q.addBindValue(assoc);
        q.exec();
        Currency sum;
        while (q.next())
            if (q.value(0).toInt() != SysObj->ArAccount)
                sum += CurrencyFromVariant(q.value(2)) - CurrencyFromVariant(q.value(1));
        if (RawNet)
            *RawNet = sum;
    });
}

// The balances, best of three; *view gets the view's best load time.
double Balances(const QString &assoc, double *view)
{
    SysObj->Association = assoc;
    double best = 1e9;
    *view = 1e9;
    for (int run = 0; run < 3; ++run) {
        // a fresh chart each time, so that every run writes every account
        ServerMod->BKDatabase->ExecSQL(QStringLiteral("UPDATE Accounts SET Debit = NULL, Credit = NULL, Balance = NULL "
                                                      "WHERE Association = :A"),
                                       {{QStringLiteral("A"), assoc}});
        ServerMod->BKTransaction->CommitRetaining();
        AcctObj->RefreshAccts();
        *view = std::min(*view, Bench::Seconds([] { AcctObj->RefreshGJ(); }));
        best = std::min(best, Bench::Seconds([] { AcctObj->ComputeAcctBal(); }));
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    Bench::TApplication app(argc, argv);
    const int small = argc > 1 ? atoi(argv[1]) : 10000;
    Testing::TConnected c;
    Testing::TDialogRecorder dialogs; // no window may wait for a click
    SysObj->UserName = QStringLiteral("ADMIN");
    SysObj->ArAccount = 1000;
    AccountingFrm->EventsCombo->addItem(QStringLiteral("<Fiscal Year>"));
    Bench::FillBooks(QStringLiteral("SMALL"), small);
    Bench::FillBooks(QStringLiteral("LARGE"), small * 10);
    double viewA = 0, viewB = 0;
    const double a = Balances(QStringLiteral("SMALL"), &viewA);
    const double rawA = Raw(QStringLiteral("SMALL"));
    const double b = Balances(QStringLiteral("LARGE"), &viewB);
    Currency net;
    RawNet = &net;
    const double rawB = Raw(QStringLiteral("LARGE"));
    if (!(GlobalObj->Balance == net)) {
        std::printf("receivables carry %s, the grouped SUM gives %s\n", qPrintable(GlobalObj->Balance.Format(2)),
                    qPrintable(net.Format(2)));
        return 1;
    }
    std::printf("balances, %d lines: %.3f s (view %.3f s); grouped SUM %.3f s\n", small, a, viewA, rawA);
    std::printf("balances, %d lines: %.3f s (view %.3f s); grouped SUM %.3f s\n", small * 10, b, viewB, rawB);
    std::printf("growth for 10x the lines: %.1f (limit 11)\n", b / a);
    std::printf("ratio: %.2f (limit 1.5)\n", b / rawB);
    return b / rawB <= 1.5 && b / a <= 11.0 ? 0 : 1;
}
