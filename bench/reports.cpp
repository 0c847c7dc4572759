// The balance sheet and the income statement (Reports menu) of an
// association with 100,000 journal lines, printed to PDF, and of one with ten
// times as many. Beside them the raw cost of the same work in the same run:
// one grouped SUM over the same lines and the same number of plain text
// lines on a page. Goals: each statement at most 1.5x that raw cost, and ten
// times the lines at most eleven times the time. Prints the medians of five
// turns of the three at both sizes, the ratio and the growth taken within
// each turn.

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/BenchU.h"
#include "accounting/AccountingFrmU.h"
#include "accounting/AcctU.h"
#include "core/Globals.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "platform/PrinterU.h"
#include "testing/FixtureU.h"
#include "testing/ProgramU.h"

namespace {

int Rec = 0;
const int Accounts = 40;

void Fill(const QString &assoc, int lines)
{
    QSqlQuery a(ServerMod->BKDatabase->Connection());
    a.prepare(QStringLiteral("INSERT INTO Accounts (REC, USERNAME, ASSOCIATION, ACCOUNT, DESCRIPTION, CATEGORY) "
                             "VALUES (?, 'ADMIN', ?, ?, ?, ?)"));
    const char *categories[] = {"Current Asset", "Fixed Asset", "Current Liability", "Equity", "Income", "Expense"};
    for (int i = 0; i < Accounts; ++i) {
        a.addBindValue(++Rec);
        a.addBindValue(assoc);
        a.addBindValue(1000 + 100 * i);
        a.addBindValue(QStringLiteral("Account %1").arg(i));
        a.addBindValue(QString::fromLatin1(i == 2 ? "Current Asset" : categories[i % 6]));
        if (!a.exec())
            qFatal("account insert failed");
    }
    // A season of fees, payments, checks with their lines and a few voided.
    QSqlQuery l(ServerMod->BKDatabase->Connection());
    l.prepare(QStringLiteral("INSERT INTO Journal (REC, USERNAME, ASSOCIATION, EVENT, ACCOUNT, JDATE, RNAME, RMEMO, DEBIT, "
                             "CREDIT, CCHECK, CKEY, STATUS) VALUES (?, 'ADMIN', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    int head = 0;
    for (int i = 0; i < lines; ++i) {
        const int rec = ++Rec;
        const int kind = i % 5;
        const bool check = kind == 3;
        if (check)
            head = rec;
        l.bindValue(0, rec);
        l.bindValue(1, assoc);
        l.bindValue(2, 1 + i % 30);
        l.bindValue(3, 1000 + 100 * (i % Accounts));
        l.bindValue(4, QDate(2026, 1, 1).addDays(i % 360));
        l.bindValue(5, QStringLiteral("Name %1").arg(i % 900));
        l.bindValue(6, QStringLiteral("Line %1").arg(i));
        l.bindValue(7, kind % 2 == 0 ? QVariant(QStringLiteral("%1.25").arg(5 + i % 90)) : QVariant());
        l.bindValue(8, kind % 2 == 1 ? QVariant(QStringLiteral("%1.75").arg(5 + i % 90)) : QVariant());
        l.bindValue(9, check);
        l.bindValue(10, kind == 4 ? QVariant(head) : QVariant(QMetaType::fromType<int>()));
        l.bindValue(11, check ? QVariant(QString::fromLatin1(i % 50 == 3 ? "Voided" : "Printed")) : QVariant());
        if (!l.exec())
            qFatal("line insert failed");
    }
    ServerMod->BKTransaction->CommitRetaining();
}

double Report(const QString &assoc, const QString &pdf, bool sheet)
{
    SysObj->Association = assoc;
    SysObj->ArAccount = 1200;
    SysObj->YtdAccount = 1300;
    AccountingFrm->EventsCombo->clear();
    AccountingFrm->EventsCombo->addItem(QStringLiteral("<Fiscal Year>"));
    AccountingFrm->EventBtn->setChecked(true);
    const double t = Bench::Seconds([&] {
        Printer()->SetOutputFileName(pdf);
        sheet ? AcctObj->PrnBS() : AcctObj->PrnIS();
    });
    if (QFileInfo(pdf).size() < 1000)
        qFatal("the statement was not printed");
    return t;
}

// One grouped SUM over the lines and a page of as many plain lines as the
// statement prints.
double Raw(const QString &assoc, const QString &pdf)
{
    return Bench::Seconds([&] {
        QSqlQuery q(ServerMod->BKDatabase->Connection());
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT Account, SUM(Debit), SUM(Credit) FROM Journal WHERE Association = ? GROUP BY Account"));
        q.addBindValue(assoc);
        q.exec();
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString() + u' ' + q.value(1).toString() + u' ' + q.value(2).toString();
        QPdfWriter w(pdf);
        w.setResolution(600);
        QPainter p(&w);
        int line = 0;
        for (int i = 0; i < Accounts + 20; ++i)
            p.drawText(200, 300 + line++ * 150, rows.value(i % std::max<qsizetype>(rows.size(), 1)));
        p.end();
    });
}

} // namespace

int main(int argc, char **argv)
{
    Bench::TApplication app(argc, argv);
    const int small = argc > 1 ? atoi(argv[1]) : 100000;
    Testing::TConnected c;
    Testing::TDialogRecorder dialogs; // no window may wait for a click
    SysObj->UserName = QStringLiteral("ADMIN");
    SysObj->PName = QStringLiteral("Bench Productions");
    QTemporaryDir dir;
    Fill(QStringLiteral("SMALL"), small);
    Fill(QStringLiteral("LARGE"), small * 10);
    // The statements and their raw work take turns, and so do the two
    // sizes, so that a slower spell of the machine falls on both sides and
    // both sizes: the medians of five turns, the ratio and the growth the
    // medians of each turn's own.
    struct TTurn {
        double Sheet, Income, Raw, Ratio;
    };
    const auto turn = [&](const QString &assoc, const QString &tag) {
        // The larger association's pages push the smaller one's out of the
        // engine's cache: read once, untimed, so that each size is timed as
        // it is when read again.
        Raw(assoc, dir.filePath(tag + QStringLiteral("warm.pdf")));
        TTurn t;
        t.Sheet = Report(assoc, dir.filePath(tag + QStringLiteral("bs.pdf")), true);
        t.Income = Report(assoc, dir.filePath(tag + QStringLiteral("is.pdf")), false);
        t.Raw = Raw(assoc, dir.filePath(tag + QStringLiteral("raw.pdf")));
        t.Ratio = std::max(t.Sheet, t.Income) / t.Raw;
        return t;
    };
    struct TFigures {
        double Sheet, Income, Raw, Ratio;
    };
    std::vector<TTurn> smallTurns, largeTurns;
    std::vector<double> growths;
    for (int n = 0; n < 5; ++n) {
        smallTurns.push_back(turn(QStringLiteral("SMALL"), QStringLiteral("a")));
        largeTurns.push_back(turn(QStringLiteral("LARGE"), QStringLiteral("b")));
        growths.push_back(std::max(largeTurns.back().Sheet / smallTurns.back().Sheet,
                                   largeTurns.back().Income / smallTurns.back().Income));
    }
    const auto figures = [](const std::vector<TTurn> &turns) {
        return TFigures{Bench::MedianOf(turns, &TTurn::Sheet), Bench::MedianOf(turns, &TTurn::Income),
                        Bench::MedianOf(turns, &TTurn::Raw), Bench::MedianOf(turns, &TTurn::Ratio)};
    };
    const TFigures a = figures(smallTurns), b = figures(largeTurns);
    std::printf("balance sheet, %d lines: %.3f s; income statement %.3f s; raw (grouped SUM + page) %.3f s\n", small,
                a.Sheet, a.Income, a.Raw);
    std::printf("balance sheet, %d lines: %.3f s; income statement %.3f s; raw %.3f s; ratio %.2f\n", small * 10,
                b.Sheet, b.Income, b.Raw, b.Ratio);
    const double growth = Testing::Median(growths);
    std::printf("growth for 10x the lines: %.1f (raw %.1f; limit 11)\n", growth, b.Raw / a.Raw);
    const double ratio = a.Ratio;
    std::printf("ratio: %.2f (limit 1.5)\n", ratio);
    return ratio <= 1.5 && growth <= 11.0 ? 0 : 1;
}
