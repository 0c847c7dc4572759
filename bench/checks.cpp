// Winner checks of a round of 500 payees and of ten times as many: Pay
// Winnings' "Pay Checks" with OK (marking, recording the checks, opening
// Event Payments), then printing every open check to PDF on a three-per-page
// stock and confirming. Beside it the raw cost of the same rows and pages in
// the same run: plain prepared statements for the list of payments, a header
// and a line per check with every column the window writes, the run list's
// marks and the printed marks, and a plain page holding the same texts per
// three checks. The two sides take turns, the side that goes first changing
// each turn, five of each at each size after one of each that is not
// counted, every turn from the same state (the tables emptied, their old
// record versions collected, a fresh round); the ratio is the median of the
// turns' own ratios. Goals: the 500 under 5 s, 5,000 at most eleven times
// the 500 (no step may read all earlier checks for each check) and at most
// 1.5 times their raw cost.

#include <QApplication>
#include <QElapsedTimer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

#include "bench/BenchU.h"
#include "accounting/CheckLayoutsU.h"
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

// A payee of the round, as the run list holds it: read before the raw side's
// clock starts.
struct TPayee {
    int Rec = 0, RiderId = 0, Place = 0;
    double Money = 0;
    QString Name, Horse, Div, Memo, Amount, Words;
};

std::vector<TPayee> Payees(const QString &cls)
{
    QSqlQuery q(ServerMod->BKDatabase->Connection());
    q.prepare(
        QStringLiteral("SELECT REC, RIDERID, RNAME, HORSE, DIV, PLACE, RMONEY, RTIME FROM Riders WHERE ECLASS = ? "
                       "ORDER BY DIV, PLACE"));
    q.addBindValue(cls);
    if (!q.exec())
        qFatal("cannot read the round");
    std::vector<TPayee> out;
    while (q.next()) {
        TPayee p;
        p.Rec = q.value(0).toInt();
        p.RiderId = q.value(1).toInt();
        p.Name = q.value(2).toString();
        p.Horse = q.value(3).toString();
        p.Div = q.value(4).toString();
        p.Place = q.value(5).toInt();
        p.Money = q.value(6).toDouble();
        p.Memo = TRaceObj::PlaceMemo(cls, p.Div, p.Place, p.Horse, q.value(7)).left(80);
        p.Amount = QString::number(p.Money, 'f', 2);
        p.Words = AmountStr(p.Money);
        out.push_back(p);
    }
    return out;
}

void Exec(QSqlQuery &q, std::initializer_list<QVariant> values, const char *what)
{
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        qFatal("raw %s failed: %s", what, qPrintable(q.lastError().text()));
}

// The same rows and pages written plainly: the list of payments made,
// marked for checks and emptied again, a header and a line per check with
// every column the window sets, the run-list rows marked paid; then the
// pages, each check marked printed with its number and the bank's counter
// moved past them.
double Raw(const QString &cls, int payees, const QString &pdf)
{
    Clear();
    Round(cls, payees);
    const std::vector<TPayee> round = Payees(cls);
    const QVariant none(QMetaType(QMetaType::Int)), noText(QMetaType(QMetaType::QString));
    const QVariant today(QDate::currentDate()), memo(SysObj->EName + QStringLiteral(" Payouts"));
    const QString date = QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"));
    const auto font = [](int size) {
        QFont f(QStringLiteral("Ariel"));
        f.setPointSize(size);
        f.setStyleStrategy(QFont::PreferNoShaping);
        f.setKerning(false);
        return f;
    };
    const QFont dateFont = font(12), textFont = font(10);
    QSqlDatabase db = ServerMod->BKDatabase->Connection();
    QSqlQuery list(db), mark(db), head(db), line(db), paid(db), empty(db), printed(db), counter(db);
    QElapsedTimer clock;
    clock.start();
    list.prepare(
        QStringLiteral("INSERT INTO Payouts (Rec, UserName, Association, Event, EClass, RiderID, RiderRec, RName, "
                       "Sponsored, Horse, Div, Place, Amount, ACH, RCheck, Cash) VALUES (?, 'ADMIN', ?, ?, ?, ?, ?, "
                       "?, ?, ?, ?, ?, ?, FALSE, FALSE, FALSE)"));
    for (const TPayee &p : round)
        Exec(list,
             {NextMod->NextPayoutRec(), Assoc, Event, cls, p.RiderId, p.Rec, p.Name, noText, p.Horse, p.Div, p.Place,
              p.Money},
             "payment list");
    mark.prepare(QStringLiteral("UPDATE Payouts SET Pay = TRUE, ACH = FALSE, RCheck = TRUE, Cash = FALSE WHERE "
                                "Association = ? AND Event = ? AND EClass = ?"));
    Exec(mark, {Assoc, Event, cls}, "payment list mark");
    head.prepare(
        QStringLiteral("INSERT INTO Journal (Rec, UserName, Association, Event, EClass, Round_Num, Web, JDate, "
                       "RiderID, RName, Horse, RMemo, Credit, Account, Payout, ACH, CCheck, Print, Status) VALUES "
                       "(?, 'ADMIN', ?, ?, ?, 1, FALSE, ?, ?, ?, ?, ?, ?, ?, TRUE, FALSE, TRUE, TRUE, 'Open')"));
    line.prepare(
        QStringLiteral("INSERT INTO Journal (Rec, UserName, Association, Event, EClass, Round_Num, CCheck, Payout, "
                       "RiderID, RName, Horse, TeamID, JDate, RMemo, Account, Debit, RiderRec, CKey) VALUES (?, "
                       "'ADMIN', ?, ?, ?, 1, FALSE, TRUE, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    paid.prepare(QStringLiteral("UPDATE Riders SET ACH = FALSE, RCheck = TRUE, Cash = FALSE WHERE Rec = ?"));
    std::vector<int> checks;
    for (const TPayee &p : round) {
        const int key = NextMod->NextGJRec();
        checks.push_back(key);
        Exec(head, {key, Assoc, Event, cls, today, p.RiderId, p.Name, p.Horse, memo, p.Money, SysObj->DrAccount},
             "header");
        Exec(line,
             {NextMod->NextGJRec(), Assoc, Event, cls, p.RiderId, p.Name, p.Horse, none, today, p.Memo,
              SysObj->PoAccount, p.Money, p.Rec, key},
             "line");
        Exec(paid, {p.Rec}, "mark");
    }
    empty.prepare(QStringLiteral("DELETE FROM Payouts WHERE Association = ? AND Event = ?"));
    Exec(empty, {Assoc, Event}, "payment list removal");
    ServerMod->BKTransaction->CommitRetaining();
    QPdfWriter w(pdf);
    w.setResolution(600);
    w.setPageSize(QPageSize(QPageSize::Letter));
    QPainter p(&w);
    const int col = w.width() / 80;
    for (size_t i = 0; i < round.size(); ++i) {
        if (i > 0 && i % 3 == 0)
            w.newPage();
        const int top = int(i % 3) * 3300;
        const TPayee &c = round[i];
        p.setFont(dateFont);
        p.drawText(68 * col, top + 500, date);
        p.setFont(textFont);
        p.drawText(7 * col, top + 900, c.Name);
        p.drawText(69 * col, top + 900, c.Amount);
        p.drawText(2 * col, top + 1150, c.Words);
        p.drawText(5 * col, top + 2200, memo.toString());
    }
    p.end();
    printed.prepare(QStringLiteral("UPDATE Journal SET RCheck = ?, Print = FALSE, Status = 'Printed' WHERE Rec = ?"));
    for (size_t i = 0; i < checks.size(); ++i)
        Exec(printed, {int(1001 + i), checks[i]}, "printed mark");
    counter.prepare(QStringLiteral("UPDATE Accounts SET START_NUM = ? WHERE Association = ? AND Account = ?"));
    Exec(counter, {int(1001 + checks.size()), Assoc, SysObj->DrAccount}, "counter");
    ServerMod->BKTransaction->CommitRetaining();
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
        TTimes t;
        Bench::InTurn(
            turn, [&] { t = Run(dialogs, cls, payees, pdf); }, [&] { raws.push_back(Raw(cls, payees, raw)); });
        pay.push_back(t.Pay);
        print.push_back(t.Print);
        total.push_back(t.Pay + t.Print);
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
