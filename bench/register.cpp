// The check register (Reports > Check Register) of a bank account with
// 10,000 checks of three lines each (30,000 lines), printed to PDF, and of
// an account with ten times as many. Beside it the raw cost of the same rows
// and pages in the same run: the heads and the lines read with two plain
// statements and drawn as plain text lines, sixty to a page. Goals: the
// 10,000 checks under 5 s, ten times the checks at most eleven times the
// time, and at both sizes at most 1.5 times the raw cost. The two sides
// take turns, and so do the two sizes (five turns), the ratio and the
// growth the medians of the turns' own.

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "accounting/AccountingFrmU.h"
#include "accounting/AcctU.h"
#include "bench/BenchU.h"
#include "core/Globals.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "platform/PrinterU.h"
#include "testing/FixtureU.h"
#include "testing/ProgramU.h"

namespace {

const int LinesPerCheck = 3;
int Rec = 0;

void Fill(const QString &assoc, int checks)
{
    QSqlQuery a(ServerMod->BKDatabase->Connection());
    a.prepare(QStringLiteral("INSERT INTO Accounts (REC, USERNAME, ASSOCIATION, ACCOUNT, DESCRIPTION, CATEGORY) "
                             "VALUES (?, 'ADMIN', ?, ?, ?, ?)"));
    const QList<QVariantList> chart = {{1000, QStringLiteral("Checking"), QStringLiteral("Current Asset")},
                                       {5000, QStringLiteral("Payouts"), QStringLiteral("Expense")},
                                       {5100, QStringLiteral("Supplies"), QStringLiteral("Expense")},
                                       {5200, QStringLiteral("Rent"), QStringLiteral("Expense")}};
    for (const QVariantList &row : chart) {
        a.addBindValue(++Rec);
        a.addBindValue(assoc);
        for (const QVariant &v : row)
            a.addBindValue(v);
        if (!a.exec())
            qFatal("account insert failed");
    }
    QSqlQuery h(ServerMod->BKDatabase->Connection());
    h.prepare(QStringLiteral("INSERT INTO Journal (REC, USERNAME, ASSOCIATION, ACCOUNT, CCHECK, RCHECK, STATUS, PRINT, "
                             "JDATE, RNAME, RMEMO, CREDIT) VALUES (?, 'ADMIN', ?, 1000, TRUE, ?, ?, ?, ?, ?, ?, ?)"));
    QSqlQuery l(ServerMod->BKDatabase->Connection());
    l.prepare(QStringLiteral("INSERT INTO Journal (REC, USERNAME, ASSOCIATION, ACCOUNT, CKEY, JDATE, RMEMO, DEBIT) "
                             "VALUES (?, 'ADMIN', ?, ?, ?, ?, ?, ?)"));
    const char *status[] = {"Printed", "Open", "Printed", "Voided"};
    for (int i = 0; i < checks; ++i) {
        const int head = ++Rec;
        const QDate date = QDate(2026, 1, 1).addDays(i % 360);
        h.bindValue(0, head);
        h.bindValue(1, assoc);
        h.bindValue(2, 1001 + i);
        h.bindValue(3, QString::fromLatin1(status[i % 4]));
        h.bindValue(4, i % 4 == 1);
        h.bindValue(5, date);
        h.bindValue(6, QStringLiteral("Payee %1").arg(i % 700));
        h.bindValue(7, QStringLiteral("Invoice %1").arg(i));
        h.bindValue(8, QStringLiteral("%1.50").arg(3 * (10 + i % 300)));
        if (!h.exec())
            qFatal("check insert failed");
        for (int n = 0; n < LinesPerCheck; ++n) {
            l.bindValue(0, ++Rec);
            l.bindValue(1, assoc);
            l.bindValue(2, 5000 + 100 * n);
            l.bindValue(3, head);
            l.bindValue(4, date);
            l.bindValue(5, QStringLiteral("Line %1 of invoice %2").arg(n + 1).arg(i));
            l.bindValue(6, QStringLiteral("%1.50").arg(10 + i % 300));
            if (!l.exec())
                qFatal("line insert failed");
        }
    }
    ServerMod->BKTransaction->CommitRetaining();
}

// The register of the association's checking account.
double Register(const QString &assoc, const QString &pdf)
{
    SysObj->Association = assoc;
    SysObj->DrAccount = 1000;
    AccountingFrm->AcctLuCombo->clear();
    AccountingFrm->AcctLuCombo->addItem(QStringLiteral("Checking"));
    AccountingFrm->EventsCombo->clear();
    const double t = Bench::Seconds([&pdf] {
        Printer()->SetOutputFileName(pdf);
        AcctObj->PrnCkRegister();
    });
    if (QFileInfo(pdf).size() < 1000)
        qFatal("the register was not printed");
    return t;
}

// The same rows read plainly and drawn as plain lines.
double Raw(const QString &assoc, const QString &pdf)
{
    return Bench::Seconds([&] {
        QPdfWriter w(pdf);
        w.setResolution(600);
        QPainter p(&w);
        int line = 0;
        const auto draw = [&](const QString &text) {
            if (line == 60) {
                w.newPage();
                line = 0;
            }
            p.drawText(200, 300 + line++ * 150, text);
        };
        QSqlQuery h(ServerMod->BKDatabase->Connection());
        h.setForwardOnly(true);
        h.prepare(QStringLiteral("SELECT Rec, RCheck, Status, Print, JDate, RName, RMemo, Credit FROM Journal WHERE "
                                 "Association = ? AND CCheck AND Account = 1000 ORDER BY RCheck"));
        h.addBindValue(assoc);
        h.exec();
        QSqlQuery l(ServerMod->BKDatabase->Connection());
        l.setForwardOnly(true);
        l.prepare(QStringLiteral("SELECT l.CKey, l.Account, l.RMemo, l.Debit FROM Journal h JOIN Journal l ON l.CKey = h.Rec "
                                 "WHERE h.Association = ? AND h.CCheck AND h.Account = 1000 ORDER BY h.RCheck, l.Rec"));
        l.addBindValue(assoc);
        l.exec();
        bool more = l.next();
        while (h.next()) {
            draw(h.value(4).toDate().toString(QStringLiteral("MM/dd/yy")) + u' ' + h.value(1).toString() + u' ' +
                 h.value(5).toString() + u' ' + h.value(6).toString() + u' ' + h.value(7).toString() + u' ' +
                 h.value(2).toString() + u' ' + (h.value(3).toBool() ? QStringLiteral("Yes") : QStringLiteral("No")));
            const int rec = h.value(0).toInt();
            for (; more && l.value(0).toInt() == rec; more = l.next())
                draw(l.value(1).toString() + u' ' + l.value(2).toString() + u' ' + l.value(3).toString());
        }
        p.end();
    });
}

} // namespace

int main(int argc, char **argv)
{
    Bench::TApplication app(argc, argv);
    const int small = argc > 1 ? atoi(argv[1]) : 10000;
    Testing::TConnected c;
    Testing::TDialogRecorder dialogs; // no window may wait for a click
    SysObj->UserName = QStringLiteral("ADMIN");
    QTemporaryDir dir;
    Fill(QStringLiteral("SMALL"), small);
    Fill(QStringLiteral("LARGE"), small * 10);
    // A report suggests a file of its own when given the file it last wrote.
    int run = 0;
    const auto path = [&dir, &run](const QString &assoc) {
        return [&dir, &run, assoc] {
            return Register(assoc, dir.filePath(assoc.toLower() + QString::number(++run) + QStringLiteral(".pdf")));
        };
    };
    const auto raw = [&dir](const QString &assoc) {
        return [&dir, assoc] {
            return Raw(assoc, dir.filePath(QStringLiteral("raw") + assoc.toLower() + QStringLiteral(".pdf")));
        };
    };
    const Bench::TSizes sizes = Bench::SizesInTurn(5, path(QStringLiteral("SMALL")), raw(QStringLiteral("SMALL")),
                                                   path(QStringLiteral("LARGE")), raw(QStringLiteral("LARGE")));
    const Bench::TTurns &a = sizes.Small, &b = sizes.Large;
    std::printf("register, %d checks with %d lines: %.3f s (goal < 5 s); raw %.3f s, ratio %.2f\n", small,
                small * LinesPerCheck, a.Path, a.Raw, a.Ratio);
    std::printf("register, %d checks with %d lines: %.3f s; raw %.3f s, ratio %.2f\n", small * 10,
                small * 10 * LinesPerCheck, b.Path, b.Raw, b.Ratio);
    std::printf("growth for 10x the checks: %.1f (limit 11)\n", sizes.Growth);
    // The larger of the two sizes' ratios.
    std::printf("ratio: %.2f (limit 1.5)\n", std::max(a.Ratio, b.Ratio));
    return a.Path < 5.0 && sizes.Growth <= 11.0 && a.Ratio <= 1.5 && b.Ratio <= 1.5 ? 0 : 1;
}
