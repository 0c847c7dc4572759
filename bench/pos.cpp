// The point-of-sale screen of an event with 40 tiled sections, 2,000
// accounts and 200 charge buttons: built in under 0.5 s; and a click that
// posts a charge of three with its three run-list rows, against the plain
// prepared statements of the same work in one transaction: the read of the
// class that prices the line and the inserts of the same four rows (with
// the same keys from NextMod). Goal: at most 1.5 times those statements, in
// the median of seven turns of 30 clicks, the sides taking turns; and ten
// times the clicks (three turns of 300, among those) at most 11 times as
// long. The number of accounts can be given.

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <cstdio>
#include <vector>

#include "bench/BenchU.h"
#include "accounting/RetailU.h"
#include "core/NextModU.h"
#include "core/QryModU.h"
#include "mainwindow/MainFrmU.h"
#include "races/tests/RaceFixtureU.h"
#include "testing/WindowU.h"

using namespace RaceFixture;

namespace {

const int Qty = 3;

void Exec(QSqlQuery &q)
{
    if (!q.exec())
        qFatal("insert failed: %s: %s", qPrintable(q.lastQuery()), qPrintable(q.lastError().text()));
}

// Sections, accounts and classes of the point of sale, by plain inserts.
void Fill(int sections, int accounts, int classes, int rounds)
{
    QSqlDatabase db = ServerMod->BKDatabase->Connection();
    QSqlQuery s(db), a(db), c(db), r(db);
    s.prepare(QStringLiteral("INSERT INTO Sections (SECTION, USERNAME, ASSOCIATION, SORDER, SNAME, SCOLOR, BUTTONS) "
                             "VALUES (?, 'ADMIN', ?, ?, ?, 'Teal', 'Tiled')"));
    a.prepare(QStringLiteral("INSERT INTO AllNames (REC, USERNAME, ASSOCIATION, EVENT, SECTION, RIDERID, RNAME, DUE) "
                             "VALUES (?, 'ADMIN', ?, ?, ?, ?, ?, TRUE)"));
    c.prepare(QStringLiteral("INSERT INTO EClasses (REC, USERNAME, ASSOCIATION, EVENT, ECLASS, EORDER, RACE, POS, "
                             "FLOW, ECOLOR) VALUES (?, 'ADMIN', ?, ?, ?, ?, FALSE, TRUE, TRUE, 'clNavy')"));
    r.prepare(QStringLiteral("INSERT INTO EClassesDet (REC, USERNAME, ASSOCIATION, EVENT, ECLASS, ROUND_NUM, RNAME, "
                             "FEE, NOPAY) VALUES (?, 'ADMIN', ?, ?, ?, ?, ?, 12.50, FALSE)"));
    for (int i = 1; i <= sections; ++i) {
        s.addBindValue(i), s.addBindValue(Assoc), s.addBindValue(i), s.addBindValue(QStringLiteral("Barn %1").arg(i));
        Exec(s);
    }
    for (int i = 1; i <= accounts; ++i) {
        a.addBindValue(NextMod->NextKey(QStringLiteral("AllNames"))), a.addBindValue(Assoc), a.addBindValue(Event);
        a.addBindValue(1 + (i - 1) % sections), a.addBindValue(NextMod->NextRiderID());
        a.addBindValue(QStringLiteral("Buyer %1").arg(i));
        Exec(a);
    }
    for (int k = 1; k <= classes; ++k) {
        const QString cls = QStringLiteral("Item %1").arg(k);
        c.addBindValue(NextMod->NextEClassRec()), c.addBindValue(Assoc), c.addBindValue(Event), c.addBindValue(cls);
        c.addBindValue(k);
        Exec(c);
        for (int n = 1; n <= rounds; ++n) {
            r.addBindValue(NextMod->NextEClassDetRec()), r.addBindValue(Assoc), r.addBindValue(Event);
            r.addBindValue(cls), r.addBindValue(n), r.addBindValue(QStringLiteral("Size %1").arg(n));
            Exec(r);
        }
    }
    ServerMod->BKTransaction->CommitRetaining();
}

double Seconds(const QElapsedTimer &t) { return t.nsecsElapsed() / 1e9; }

double Build()
{
    QElapsedTimer t;
    t.start();
    RefreshRetailScreen();
    QCoreApplication::processEvents(); // the screen as the desk sees it
    return Seconds(t);
}

// Clicks of one charge button of three, as its keypad's OK leaves them.
double Clicks(int n)
{
    const TRetailCharge charge{QStringLiteral("Item 1"), QStringLiteral("Size 1"), 1};
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < n; ++i)
        if (!WriteRetailCharge(charge, Qty))
            qFatal("the charge was not stored");
    return Seconds(t);
}

// The same line and rows by plain prepared statements, one transaction a
// click (a statement does not outlive its transaction, so each click
// prepares): the read of the class's price, round and account that the
// line's price needs, unless Priced is false, and the inserts.
double Raw(int n, bool Priced = true)
{
    QSqlDatabase db = ServerMod->BKDatabase->Connection();
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < n; ++i) {
        if (Priced) {
            QSqlQuery c(db);
            c.setForwardOnly(true);
            c.prepare(QStringLiteral("SELECT C.USE, C.FEE, C.DESCRIPTION, D.REC, D.FEE, A.ACCOUNT FROM EClasses C "
                                     "LEFT JOIN EClassesDet D ON D.Association = C.Association AND D.Event = C.Event "
                                     "AND D.EClass = C.EClass AND D.Round_Num = 1 LEFT JOIN Accounts A ON "
                                     "A.Association = C.Association AND A.Description = C.Description WHERE "
                                     "C.Association = ? AND C.Event = ? AND C.EClass = 'Item 1'"));
            c.addBindValue(Assoc), c.addBindValue(Event);
            Exec(c);
            if (!c.next() || c.value(3).isNull())
                qFatal("the class's round was not read");
        }
        QSqlQuery j(db), r(db);
        j.prepare(QStringLiteral("INSERT INTO Journal (Rec, UserName, Association, Event, EClass, RiderID, RName, "
                                 "JDate, UserCode, Round_Num, Gos, RMemo, Price, Account, Credit) VALUES (?, 'ADMIN', "
                                 "?, ?, 'Item 1', ?, ?, CURRENT_DATE, '', 1, ?, 'Size 1', 12.50, 0, 37.50)"));
        r.prepare(QStringLiteral("INSERT INTO Riders (Rec, UserName, Association, Event, EClass, Round_Num, RiderID, "
                                 "RName, GJRec) VALUES (?, 'ADMIN', ?, ?, 'Item 1', 1, ?, ?, ?)"));
        const int rec = NextMod->NextGJRec();
        j.addBindValue(rec), j.addBindValue(Assoc), j.addBindValue(Event), j.addBindValue(SysObj->RiderID);
        j.addBindValue(SysObj->RName), j.addBindValue(Qty);
        Exec(j);
        for (int k = 0; k < Qty; ++k) {
            r.addBindValue(NextMod->NextRiderRec()), r.addBindValue(Assoc), r.addBindValue(Event);
            r.addBindValue(SysObj->RiderID), r.addBindValue(SysObj->RName), r.addBindValue(rec);
            Exec(r);
        }
        ServerMod->BKTransaction->CommitRetaining();
    }
    return Seconds(t);
}

} // namespace

int main(int argc, char **argv)
{
    Bench::TApplication app(argc, argv);
    const int accounts = argc > 1 ? atoi(argv[1]) : 2000;
    Testing::TConnectedWindow w;
    Testing::TDialogRecorder dialogs; // no window may wait for a click
    Select(QString(), 0);
    SysObj->UInterface = QStringLiteral("Merisand");
    SysObj->IsEvent = true;
    MakeEvent();
    Fill(40, accounts, 20, 10);
    MainFrm->resize(1280, 1000);
    MainFrm->rChargesControl->resize(1200, 300);

    std::vector<double> builds;
    for (int turn = 0; turn < 3; ++turn)
        builds.push_back(Build());
    int tiles = 0, charges = 0;
    for (int i = 0; i < MainFrm->TiledControl->count(); ++i)
        tiles += int(MainFrm->TiledControl->widget(i)->findChildren<TNamesBtn *>().size());
    for (int i = 0; i < MainFrm->rChargesControl->count(); ++i)
        for (const TChargeBtn *b : MainFrm->rChargesControl->widget(i)->findChildren<TChargeBtn *>())
            charges += b->EClassQty > 0 ? 1 : 0;
    if (tiles != accounts || charges != 200)
        qFatal("the screen has %d tiles and %d charge buttons", tiles, charges);
    const double build = Testing::Median(builds);

    // An account of the first section is open.
    auto *first = MainFrm->TiledControl->widget(0)->findChildren<TNamesBtn *>().first();
    SelectNameButton(first);
    // A turn is a few tenths of a second, so one slow flush of the disk
    // moves it: seven turns of each side, the side that goes first
    // changing each turn, the ratio the median of the turns' own. Ten times
    // the clicks follow every other turn, on the sheet the turns left (the
    // path must not slow down as the account's lines grow), so that both
    // sizes span the same minutes.
    std::vector<double> click, raw, ratio, inserts, clickMore, rawMore;
    const int n = 30, turns = 7, more = 10 * n, moreTurns = turns / 2;
    for (int turn = 0; turn < turns; ++turn) {
        Bench::InTurn(
            turn, [&] { click.push_back(Clicks(n)); }, [&] { raw.push_back(Raw(n)); });
        ratio.push_back(click.back() / raw.back());
        inserts.push_back(Raw(n, false)); // shown beside, not held to a limit
        if (turn % 2 == 1)
            Bench::InTurn(
                turn / 2, [&] { clickMore.push_back(Clicks(more)); }, [&] { rawMore.push_back(Raw(more)); });
    }
    const int rows = Testing::Select(QStringLiteral("SELECT COUNT(*) FROM Riders WHERE GJRec IS NOT NULL"))
                         ->Fields().at(0)->AsInteger();
    const int expected = (3 * turns * n + 2 * moreTurns * more) * Qty;
    if (rows != expected)
        qFatal("%d run-list rows instead of %d", rows, expected);
    std::printf("screen of 40 sections, %d tiles, %d charge buttons: %.3f s (goal < 0.5 s)\n", tiles, charges, build);
    std::printf("%d clicks of a charge of %d: %.3f s; the plain read of the class and inserts of the same rows "
                "%.3f s (the inserts alone %.3f s)\n",
                n, Qty, Testing::Median(click), Testing::Median(raw), Testing::Median(inserts));
    std::printf("%d clicks: %.3f s; plain statements %.3f s\n", more, Testing::Median(clickMore),
                Testing::Median(rawMore));
    // As the ratio of the sides' medians: a turn of 30 clicks alone is too
    // short to divide by.
    const double growth = Testing::Median(clickMore) / Testing::Median(click);
    std::printf("growth for 10x the clicks: %.1f (raw %.1f, limit 11)\n", growth,
                Testing::Median(rawMore) / Testing::Median(raw));
    const double r = Testing::Median(ratio);
    std::printf("ratio: %.2f (limit 1.5)\n", r);
    return build < 0.5 && r <= 1.5 && growth <= 11.0 ? 0 : 1;
}
