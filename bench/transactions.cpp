// Online transactions downloaded and posted through the download window
// (entries into a race class from 1 account in 20: a ledger line and a
// run-list row each, the accounts copied in, every line claimed and marked
// on the service), against the raw work of the same rows: one read of the
// service's lines, prepared inserts of the same local rows with their keys
// from NextMod in one transaction, and the lines marked posted on the
// service in one statement, which the window must do too so that no line
// is posted twice. Needs the test peers (scripts/services).
// Goal: at most 1.5 times the raw work for 10,000 lines, the growth for ten
// times the lines at most 11. The two sides take turns, five times at each
// size, each on a freshly seeded service and a fresh local database; prints
// the medians of each side, the ratio as the median of each turn's own
// ratio, and the growth as the ratio of the window's medians.

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>

#include "core/NextModU.h"
#include "events/EventsU.h"
#include "online/ServerU.h"
#include "online/WebRegFrmU.h"
#include "online/wJournalFrmU.h"
#include "platform/DBGridU.h"
#include "testing/FixtureU.h"
#include "testing/OnlineServiceU.h"
#include "testing/ProgramU.h"

using namespace Testing;

static const int Producer = 7;

static void Seed(TOnlineService &online, int lines)
{
    QSqlDatabase db = online.Db();
    db.transaction();
    QSqlQuery q(db);
    q.exec(QStringLiteral("INSERT INTO wDefaults (Company, Cash, Sales) VALUES ('stadivo', 'Cash', 'Sales')"));
    q.prepare(QStringLiteral("INSERT INTO wNames (CustID, RName, NickName, City, State, Zip) VALUES (?, ?, 'N', "
                             "'Ocala', 'FL', '34470')"));
    for (int a = 1; a <= lines / 20; ++a) {
        q.bindValue(0, 1000 + a);
        q.bindValue(1, QStringLiteral("Rider %1").arg(a));
        if (!q.exec())
            qFatal("seed: %s", qPrintable(q.lastError().text()));
    }
    q.prepare(QStringLiteral("INSERT INTO wJournal (Rec, UserName, ProducerID, CustID, Association, Event, EClass, "
                             "Round, RName, Horse, Memo, Qty, Price, Credit, Account, Invoice, JDate, Posted) VALUES "
                             "(?, 'WEB', ?, ?, 'NBHA', 1, 'OPEN 4D', 1, ?, 'Dash', 'OPEN 4D', 1, 50, 50, 'Sales', ?, "
                             "'2026-12-12', FALSE)"));
    for (int i = 1; i <= lines; ++i) {
        q.bindValue(0, i);
        q.bindValue(1, Producer);
        q.bindValue(2, 1000 + 1 + (i % (lines / 20)));
        q.bindValue(3, QStringLiteral("Rider %1").arg(i));
        q.bindValue(4, i);
        if (!q.exec())
            qFatal("seed: %s", qPrintable(q.lastError().text()));
    }
    db.commit();
}

static void Local()
{
    Exec(QStringLiteral("INSERT INTO SetupDet (Association, DrAccount, SalesAccount) VALUES ('NBHA', 1000, 4000)"));
    Exec(QStringLiteral("INSERT INTO Events (Rec, UserName, Association, Event, EName) VALUES (1, 'ADMIN', 'NBHA', 1, "
                        "'Bench')"));
    Exec(QStringLiteral("INSERT INTO EClasses (Rec, UserName, Association, Event, EClass, Description, Race) VALUES "
                        "(1, 'ADMIN', 'NBHA', 1, 'OPEN 4D', 'Open 4D', TRUE)"));
    ServerMod->BKTransaction->CommitRetaining();
}

// One read of the lines on the service, then the local rows with plain
// prepared inserts in one transaction.
static double RawMs(TOnlineService &online)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery read(online.Db());
    read.setForwardOnly(true);
    read.prepare(QStringLiteral("SELECT Rec, CustID, RName, Horse, Credit, Invoice, JDate FROM wJournal WHERE "
                                "ProducerID = ? ORDER BY CustID, Invoice DESC"));
    read.bindValue(0, Producer);
    if (!read.exec())
        qFatal("raw read: %s", qPrintable(read.lastError().text()));
    struct TLine {
        int rec, cust, invoice;
        QString name;
        QVariant date;
    };
    std::vector<TLine> rows;
    while (read.next())
        rows.push_back({read.value(0).toInt(), read.value(1).toInt(), read.value(5).toInt(), read.value(2).toString(),
                        read.value(6)});
    QSqlDatabase conn = ServerMod->BKDatabase->Connection();
    QSqlQuery j(conn), r(conn), n(conn);
    // Every column the window sets, with the values it sets: the same rows.
    j.prepare(
        QStringLiteral("INSERT INTO Journal (Rec, UserName, Association, Event, EClass, Round_Num, RiderID, "
                       "CustID, RName, Horse, Account, Credit, Invoice, JDate, Web, wRec, Price, GOS, RMemo, "
                       "Leader, Header, TeamID, DGroup, RDraw) VALUES (?, 'ADMIN', 'NBHA', 1, 'OPEN 4D', 1, ?, ?, "
                       "?, 'Dash', 4000, 50, ?, ?, TRUE, ?, 50, 1, 'OPEN 4D', ?, ?, 0, '0', 0)"));
    r.prepare(
        QStringLiteral("INSERT INTO Riders (Rec, UserName, Association, Event, EClass, Round_Num, RiderID, RName, "
                       "Horse, GJRec, Leader, Header, TeamID, NickName, DGroup, RDraw) VALUES (?, 'ADMIN', "
                       "'NBHA', 1, 'OPEN 4D', 1, ?, ?, 'Dash', ?, ?, ?, 0, 'N', '0', 0)"));
    n.prepare(QStringLiteral("INSERT INTO AllNames (Rec, UserName, Association, RiderID, CustID, RName, Last_Name, "
                             "First_Name, NickName, CSZ) VALUES (?, 'ADMIN', 'NBHA', ?, ?, ?, ?, 'Rider', 'N', "
                             "'Ocala, FL 34470')"));
    QHash<int, int> persons;
    for (const TLine &l : rows) {
        int &person = persons[l.cust];
        if (person == 0) {
            person = NextMod->NextRiderID();
            n.bindValue(0, NextMod->NextNameRec());
            n.bindValue(1, person);
            n.bindValue(2, l.cust);
            n.bindValue(3, l.name);
            n.bindValue(4, l.name.section(u' ', 1));
            if (!n.exec())
                qFatal("raw name: %s", qPrintable(n.lastError().text()));
        }
        const int gj = NextMod->NextGJRec();
        for (auto [i, v] : {std::pair{0, QVariant(gj)},
                            {1, person},
                            {2, l.cust},
                            {3, l.name},
                            {4, l.invoice},
                            {5, l.date},
                            {6, l.rec},
                            {7, l.name},
                            {8, l.name}})
            j.bindValue(i, v);
        if (!j.exec())
            qFatal("raw journal: %s", qPrintable(j.lastError().text()));
        for (auto [i, v] : {std::pair{0, QVariant(NextMod->NextRiderRec())},
                            {1, person},
                            {2, l.name},
                            {3, gj},
                            {4, l.name},
                            {5, l.name}})
            r.bindValue(i, v);
        if (!r.exec())
            qFatal("raw rider: %s", qPrintable(r.lastError().text()));
    }
    ServerMod->BKTransaction->CommitRetaining();
    QSqlDatabase service = online.Db();
    service.transaction();
    QSqlQuery mark(service);
    mark.prepare(QStringLiteral(
        "UPDATE wJournal SET Posted = TRUE WHERE ProducerID = ? AND (Posted IS NULL OR Posted = FALSE)"));
    mark.bindValue(0, Producer);
    if (!mark.exec() || mark.numRowsAffected() != int(rows.size()) || !service.commit())
        qFatal("raw mark: %s", qPrintable(mark.lastError().text()));
    return double(t.nsecsElapsed()) / 1e6;
}

static double WindowMs(int lines)
{
    TDialogRecorder rec;
    rec.FillForms([](QDialog *form) {
        if (auto *f = qobject_cast<TWebRegFrm *>(form))
            f->OkBtn->click();
    });
    QElapsedTimer t;
    t.start();
    wJournalFrm->PoolPlay = EventObj && EventObj->PoolPlay;
    wJournalFrm->FormShow();
    wJournalFrm->SelectAllCk->setChecked(true);
    wJournalFrm->SelectAllCkClick();
    if (!wJournalFrm->DownloadTransactions())
        qFatal("nothing was downloaded: %s", qPrintable(rec.Texts().join(u' ')));
    const double ms = double(t.nsecsElapsed()) / 1e6;
    auto n = Select(QStringLiteral("SELECT COUNT(*) FROM Journal"));
    if (n->Fields().at(0)->AsInteger() != lines)
        qFatal("posted %d of %d", n->Fields().at(0)->AsInteger(), lines);
    return ms;
}

// One side of a turn, on a freshly seeded service and a fresh local
// database.
static double Side(TOnlineService &online, int lines, bool raw)
{
    if (!online.Reset())
        qFatal("cannot reset the service stand-in");
    Seed(online, lines);
    TConnected program;
    PointAtService(Peers().EchoPort);
    SysObj->UserName = QStringLiteral("ADMIN");
    SysObj->Association = QStringLiteral("NBHA");
    SysObj->Event = 1;
    SysObj->InternetAccess = true;
    if (!ServerObj->Logon())
        qFatal("cannot sign on to the service stand-in");
    ServerObj->ProducerID = Producer;
    Local();
    const double ms = raw ? RawMs(online) : WindowMs(lines);
    ServerMod->Caldrith->Close();
    return ms;
}

struct TMedians {
    double Raw = 0, Window = 0, Ratio = 0;
};

// The raw work and the window in turn, five times, so that a slower spell
// of a shared machine falls on both.
static TMedians Measure(TOnlineService &online, int lines)
{
    std::vector<double> raw, window, ratio;
    for (int i = 0; i < 5; ++i) {
        raw.push_back(Side(online, lines, true));
        window.push_back(Side(online, lines, false));
        ratio.push_back(window.back() / raw.back());
    }
    return {Testing::Median(raw), Testing::Median(window), Testing::Median(ratio)};
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!TOnlineService::Available())
        qFatal("the online service stand-in is not there: start the peers with scripts/services");
    TOnlineService online;
    if (!online.Open())
        qFatal("%s", qPrintable(online.Error()));
    const int lines = argc > 1 ? atoi(argv[1]) : 10000;
    const TMedians big = Measure(online, lines);
    const TMedians small = Measure(online, lines / 10);
    const double growth = big.Window / small.Window;
    printf("lines: %d\nraw read and inserts: %.0f ms\ndownload window: %.0f ms\n", lines, big.Raw, big.Window);
    printf("%d lines: raw %.0f ms, window %.0f ms\n", lines / 10, small.Raw, small.Window);
    printf("growth for 10x the lines: %.1f (raw %.1f, limit 11)\n", growth, big.Raw / small.Raw);
    printf("ratio: %.2f (limit 1.50)\n", big.Ratio);
    return big.Ratio <= 1.5 && growth <= 11.0 ? 0 : 2;
}
