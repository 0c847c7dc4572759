// Winner checks of a round of 500 payees and of ten times as many: Pay
// Winnings' "Pay Checks" with OK (marking, recording the checks, opening
// Event Payments), then printing every open check to PDF on a three-per-page
// stock and confirming. Beside it the raw cost of the same rows and pages in
// the same run: plain prepared inserts of a header and a line per check in
// one transaction, and a plain page of text per three checks. The two sides
// take turns, five of each at each size after one of each that is not
// counted, every turn from the same state (the tables emptied, their old
// record versions collected, a fresh round); the ratio is the median of the
// turns' own ratios. Goals: the 500 under 5 s, 5,000 at most eleven times
// the 500 (no step may read all earlier checks for each check) and at most
// 1.5 times their raw cost.

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

#include "bench/BenchU.h"
#include "accounting/ClassChecksFrmU.h"
#include "accounting/PayoutsFrmU.h"
#include "core/QryModU.h"
#include "platform/PrinterU.h"
#include "races/RacesU.h"
#include "races/tests/RaceFixtureU.h"
#include "testing/FixtureU.h"

using namespace RaceFixture;

namespace {

void Round(const QString &cls, int payees)
{
    MakeClass(cls, 1);
    MakeRound(cls, 1);
    QSqlQuery q(ServerMod->BKDatabase->Connection());
    q.prepare(QStringLiteral("INSERT INTO Riders (REC, USERNAME, ASSOCIATION, EVENT, ECLASS, ROUND_NUM, RNAME, RIDERID, "
                             "HORSE, DIV, PLACE, RTIME, RMONEY, DGROUP) VALUES (?, 'ADMIN', ?, ?, ?, 1, ?, ?, ?, '1D', ?, ?, ?, '1')"));
    for (int i = 0; i < payees; ++i) {
        q.bindValue(0, NextMod->NextRiderRec());
        q.bindValue(1, Assoc);
        q.bindValue(2, Event);
        q.bindValue(3, cls);
        q.bindValue(4, QStringLiteral("Payee %1").arg(i + 1));
        q.bindValue(5, 1000 + i);
        q.bindValue(6, QStringLiteral("Horse %1").arg(i + 1));
        q.bindValue(7, i + 1);
        q.bindValue(8, 15.0 + i / 1000.0);
        q.bindValue(9, 100.0 + i % 900);
        if (!q.exec())
            qFatal("insert failed");
    }
    ServerMod->BKTransaction->CommitRetaining();
}

void Clear()
{
    for (const char *t : {"Journal", "Riders", "Payouts", "EClasses", "EClassesDet"})
        ServerMod->BKDatabase->ExecSQL(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
    ServerMod->BKDatabase->ExecSQL(QStringLiteral("UPDATE Accounts SET START_NUM = 1001"));
    ServerMod->BKTransaction->CommitRetaining();
    // The deleted rows' versions are collected by the first reader of each
    // table (or by the engine's own collector meanwhile): here, outside both
    // sides, so that neither pays for them.
    for (const char *t : {"Journal", "Riders", "Payouts", "EClasses", "EClassesDet", "Accounts"}) {
        QSqlQuery q(ServerMod->BKDatabase->Connection());
        if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(t))) || !q.next())
            qFatal("cannot read %s", t);
    }
    ServerMod->BKTransaction->CommitRetaining();
}

struct TTimes {
    double Pay = 0, Print = 0;
};

TTimes Run(Testing::TDialogRecorder &dialogs, const QString &cls, int payees, const QString &pdf)
{
    Clear();
    Round(cls, payees);
    Select(cls, 1);
    dialogs.FillForms([](QDialog *d) {
        if (d == PayoutsFrm) {
            PayoutsFrm->PayChecksBtn->click();
            PayoutsFrm->OkBtn->click();
        } else {
            d->reject();
        }
    });
    TTimes t;
    QElapsedTimer clock;
    clock.start();
    RaceObj->GenPayments();
    t.Pay = clock.nsecsElapsed() / 1e9;
    auto n = LocalQuery(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE CCHECK AND STATUS = 'Open'"));
    n->Open();
    if (n->Fields().at(0)->AsInteger() != payees)
        qFatal("the checks were not recorded");

    dialogs.OnForm = nullptr;
    dialogs.Answers.clear();
    Printer()->SetOutputFileName(pdf);
    SysObj->Checks = true;
    ClassChecksFrm->FormShow();
    dialogs.Answer(mrYes);
    clock.restart();
    ClassChecksFrm->PrintChecks();
    t.Print = clock.nsecsElapsed() / 1e9;
    auto p = LocalQuery(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE CCHECK AND STATUS = 'Printed'"));
    p->Open();
    if (p->Fields().at(0)->AsInteger() != payees)
        qFatal("the checks were not printed");
    return t;
}

// The same rows and pages written plainly.
double Raw(const QString &cls, int payees, const QString &pdf)
{
    Clear();
    Round(cls, payees);
    QElapsedTimer clock;
    clock.start();
    QSqlQuery q(ServerMod->BKDatabase->Connection());
    q.prepare(QStringLiteral("INSERT INTO Journal (REC, USERNAME, ASSOCIATION, EVENT, RNAME, CREDIT, DEBIT, CKEY) "
                             "VALUES (?, 'RAW', ?, 99, ?, ?, ?, ?)"));
    for (int i = 0; i < payees; ++i)
        for (int line = 0; line < 2; ++line) {
            q.bindValue(0, NextMod->NextGJRec());
            q.bindValue(1, Assoc);
            q.bindValue(2, QStringLiteral("Payee %1").arg(i));
            q.bindValue(3, line == 0 ? QVariant(100.0) : QVariant());
            q.bindValue(4, line == 1 ? QVariant(100.0) : QVariant());
            q.bindValue(5, line == 1 ? QVariant(i) : QVariant());
            if (!q.exec())
                qFatal("raw insert failed");
        }
    ServerMod->BKTransaction->CommitRetaining();
    QPdfWriter w(pdf);
    w.setResolution(600);
    QPainter p(&w);
    for (int i = 0; i < payees; ++i) {
        if (i > 0 && i % 3 == 0)
            w.newPage();
        const int top = (i % 3) * 3000;
        for (int l = 0; l < 12; ++l)
            p.drawText(200, top + 200 + l * 200, QStringLiteral("Payee %1  One Hundred & 00/100  100.00").arg(i));
    }
    p.end();
    return clock.nsecsElapsed() / 1e9;
}

struct TFigures {
    double Pay = 0, Print = 0, Total = 0, Raw = 0, Ratio = 0;
};

constexpr int Turns = 5;

TFigures Measure(Testing::TDialogRecorder &dialogs, const QString &cls, int payees, const QString &dir, bool warm)
{
    const QString pdf = dir + QStringLiteral("/%1.pdf").arg(cls), raw = dir + QStringLiteral("/raw-%1.pdf").arg(cls);
    if (warm) {
        Run(dialogs, cls, payees, pdf);
        Raw(cls, payees, raw);
    }
    std::vector<double> pay, print, total, raws, ratios;
    for (int turn = 0; turn < Turns; ++turn) {
        const TTimes t = Run(dialogs, cls, payees, pdf);
        pay.push_back(t.Pay);
        print.push_back(t.Print);
        total.push_back(t.Pay + t.Print);
        raws.push_back(Raw(cls, payees, raw));
        ratios.push_back(total.back() / raws.back());
        std::printf("  turn %d, %d checks: pay %.3f print %.3f raw %.3f\n", turn + 1, payees, t.Pay, t.Print, raws.back());
        std::fflush(stdout);
    }
    return {Testing::Median(pay), Testing::Median(print), Testing::Median(total), Testing::Median(raws),
            Testing::Median(ratios)};
}

} // namespace

int main(int argc, char **argv)
{
    Bench::TApplication app(argc, argv);
    const int small = argc > 1 ? atoi(argv[1]) : 500;
    Testing::TConnected c;
    Testing::TDialogRecorder dialogs;
    QTemporaryDir dir;
    MakeEvent();
    Put(QStringLiteral("Accounts"), {{QStringLiteral("REC"), NextMod->NextAcctRec()}, {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                     {QStringLiteral("ASSOCIATION"), Assoc}, {QStringLiteral("ACCOUNT"), 1000},
                                     {QStringLiteral("FORM"), QStringLiteral("NebsLA104C")}, {QStringLiteral("START_NUM"), 1001}});
    SysObj->EName = QStringLiteral("Bench Days");
    SysObj->DrAccount = 1000;
    SysObj->PoAccount = 5000;

    // The first turn meets a cold program and database: not counted.
    const TFigures a = Measure(dialogs, QStringLiteral("Small"), small, dir.path(), true);
    const TFigures b = Measure(dialogs, QStringLiteral("Large"), small * 10, dir.path(), false);

    for (const auto &[n, f] : {std::pair{small, a}, std::pair{small * 10, b}})
        std::printf(
            "%d checks: pay %.3f s, print %.3f s, together %.3f s; raw %.3f s, ratio %.2f (medians of %d turns; "
            "load %.1f)\n",
            n, f.Pay, f.Print, f.Total, f.Raw, f.Ratio, Turns, Bench::Load());
    std::printf("%d checks together: %.3f s (goal < 5 s)\n", small, a.Total);
    std::printf("growth for 10x the checks: %.1f (pay %.1f, print %.1f; limit 11)\n", b.Total / a.Total, b.Pay / a.Pay,
                b.Print / a.Print);
    std::printf("ratio: %.2f (limit 1.5)\n", b.Ratio);
    return a.Total < 5.0 && b.Total / a.Total <= 11.0 && b.Ratio <= 1.5 ? 0 : 1;
}
