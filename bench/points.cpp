// Member points of an event (points by rule, the member-results record,
// the members' totals) with 2,000 entries in 20 class rounds for an
// association of 20,000 members, and a tenth of it for the growth.
// Measured against the raw cost of the same reads and writes in the same
// run (the runs, the memberships and the totals read; the run-list points,
// the placings, the fastest times, the header and the totals written; by
// plain prepared statements in one transaction). Goals: at most
// 1.5 times the raw work, and ten times the entries at most 11 times the
// time. Prints the medians of nine turns of each side, the side
// that goes first changing each turn.

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cstdio>

#include "bench/BenchU.h"
#include "core/QryModU.h"
#include "events/EventsU.h"
#include "races/tests/RaceFixtureU.h"
#include "testing/FixtureU.h"

using namespace RaceFixture;

// A member association without a scheme of its own.
static const QString Member = QStringLiteral("TBRA");

static void Prepare(QSqlQuery &q, const QString &sql)
{
    if (!q.prepare(sql))
        qFatal("prepare failed: %s", qPrintable(sql));
}

static void Run(QSqlQuery &q)
{
    if (!q.exec())
        qFatal("statement failed: %s: %s", qPrintable(q.lastQuery()), qPrintable(q.lastError().text()));
}

static void Members(int count)
{
    QSqlQuery q(ServerMod->BKDatabase->Connection());
    Prepare(q, QStringLiteral("INSERT INTO Members (REC, ASSOCIATION, RIDERID, ASSOC, STATE, DISTRICT, MEMBER) "
                              "VALUES (?, ?, ?, ?, 'TX', '4', ?)"));
    for (int i = 1; i <= count; ++i) {
        q.bindValue(0, i);
        q.bindValue(1, Assoc);
        q.bindValue(2, i);
        q.bindValue(3, Member);
        q.bindValue(4, QStringLiteral("M%1").arg(i));
        Run(q);
    }
    ServerMod->BKTransaction->CommitRetaining();
}

// An event of its own with classes x entries runs of members, in six
// divisions.
static void MakePointsEvent(int event, int classes, int entries)
{
    SysObj->Event = event;
    Put(QStringLiteral("Events"), {{QStringLiteral("REC"), NextMod->NextEventRec()}, {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                   {QStringLiteral("ASSOCIATION"), Assoc}, {QStringLiteral("EVENT"), event},
                                   {QStringLiteral("ENAME"), QStringLiteral("Bench")}});
    for (int c = 1; c <= classes; ++c) {
        const QString cls = QStringLiteral("Class %1").arg(c);
        Put(QStringLiteral("EClasses"), {{QStringLiteral("REC"), NextMod->NextEClassRec()}, {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                         {QStringLiteral("ASSOCIATION"), Assoc}, {QStringLiteral("EVENT"), event},
                                         {QStringLiteral("ECLASS"), cls}, {QStringLiteral("EORDER"), c},
                                         {QStringLiteral("RACE"), true}, {QStringLiteral("PAYRULES"), Assoc}});
        Put(QStringLiteral("EClassesDet"), {{QStringLiteral("REC"), NextMod->NextEClassDetRec()}, {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                            {QStringLiteral("ASSOCIATION"), Assoc}, {QStringLiteral("EVENT"), event},
                                            {QStringLiteral("ECLASS"), cls}, {QStringLiteral("ROUND_NUM"), 1},
                                            {QStringLiteral("ETYPE"), QStringLiteral("Long")}, {QStringLiteral("ADDED"), 500},
                                            {QStringLiteral("ENTRIES"), entries}, {QStringLiteral("EFORMAT"), QStringLiteral("6D")}});
    }
    // Prepared after the rows above were committed, on the transaction that goes on.
    QSqlQuery q(ServerMod->BKDatabase->Connection());
    Prepare(q, QStringLiteral("INSERT INTO Riders (REC, USERNAME, ASSOCIATION, EVENT, ECLASS, ROUND_NUM, RIDERID, RNAME, "
                              "HORSE, DIV, PLACE, RTIME, VTIME, RMONEY) VALUES (?, 'ADMIN', ?, ?, ?, 1, ?, ?, 'Horse', ?, ?, ?, ?, ?)"));
    for (int c = 1; c <= classes; ++c) {
        const QString cls = QStringLiteral("Class %1").arg(c);
        for (int i = 0; i < entries; ++i) {
            const int rider = (c - 1) * entries + i + 1;
            const double t = 15.0 + i * 0.01;
            q.bindValue(0, NextMod->NextRiderRec());
            q.bindValue(1, Assoc);
            q.bindValue(2, event);
            q.bindValue(3, cls);
            q.bindValue(4, rider);
            q.bindValue(5, QStringLiteral("Rider %1").arg(rider));
            q.bindValue(6, QStringLiteral("%1D").arg(1 + i * 6 / entries));
            q.bindValue(7, i % (entries / 6 + 1) + 1);
            q.bindValue(8, t);
            q.bindValue(9, t);
            q.bindValue(10, i < 10 ? 100.0 - i : 0.0);
            Run(q);
        }
    }
    ServerMod->BKTransaction->CommitRetaining();
}

static void Clear()
{
    for (const char *t : {"MbrResults", "MbrResultsTime", "MbrResultsDet", "MembersDet"})
        ServerMod->BKDatabase->ExecSQL(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
    ServerMod->BKDatabase->ExecSQL(QStringLiteral("UPDATE Riders SET POINTS = 0"));
    ServerMod->BKTransaction->CommitRetaining();
    // The engine collects the old versions the clearing left at their next
    // reading: read them now, so that neither side's time pays for them.
    for (const char *t : {"Riders", "MbrResults", "MbrResultsTime", "MbrResultsDet", "MembersDet"})
        LocalQuery(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(t)))->Open();
    ServerMod->BKTransaction->CommitRetaining();
}

static double Generate(int event)
{
    SysObj->Event = event;
    Clear();
    QElapsedTimer t;
    t.start();
    // In one unit of work, as the POINTS page generates them.
    TLocalWork work;
    EventObj->GenMbrPoints(Member, QStringLiteral("TX"), QString(), false);
    EventObj->GenMbrResults(Member, QStringLiteral("TX"), QString(), false);
    work.Commit();
    return t.nsecsElapsed() / 1e9;
}

// What the last generation read, read again, and the rows it wrote,
// written again, by plain statements: the floor of its work.
static double Raw(int event)
{
    QSqlDatabase db = ServerMod->BKDatabase->Connection();
    auto rows = [&db](const QString &sql, const QVariantList &values = {}) {
        QSqlQuery r(db);
        r.setForwardOnly(true);
        Prepare(r, sql);
        for (int i = 0; i < values.size(); ++i)
            r.bindValue(i, values[i]);
        Run(r);
        std::vector<QVariantList> out;
        const int columns = r.record().count();
        while (r.next()) {
            QVariantList v;
            for (int i = 0; i < columns; ++i)
                v << r.value(i);
            out.push_back(v);
        }
        return out;
    };
    const auto points = rows(QStringLiteral("SELECT POINTS, REC, USERNAME FROM Riders WHERE EVENT = %1").arg(event));
    const auto det = rows(QStringLiteral("SELECT REC, USERNAME, PKEY, EORDER, ECLASS, ROUND_NUM, DIV, PLACE, ASSOC, STATE, "
                                         "DISTRICT, MEMBER, RIDERID, RNAME, HORSE, RTIME, RMONEY, POINTS FROM MbrResultsDet"));
    const auto time = rows(QStringLiteral("SELECT REC, USERNAME, PKEY, EORDER, ECLASS, DIV, FASTEST FROM MbrResultsTime"));
    const auto head = rows(QStringLiteral("SELECT REC, USERNAME, ASSOCIATION, ASSOC, STATE, DISTRICT, EVENT, ENAME, "
                                          "MBRENTRIES, ENTRIES FROM MbrResults"));
    const auto totals = rows(QStringLiteral("SELECT REC, ASSOCIATION, RIDERID, MREC, ECLASS, DIV, POINTS, RMONEY FROM MembersDet"));
    const auto write = [&db](const QString &sql, const std::vector<QVariantList> &data) {
        QSqlQuery q(db);
        Prepare(q, sql);
        for (const QVariantList &v : data) {
            for (int i = 0; i < v.size(); ++i)
                q.bindValue(i, v[i]);
            Run(q);
        }
    };
    Clear();
    QElapsedTimer t;
    t.start();
    // What a generation must read first, plainly: the event's runs, their
    // contestants' memberships and the association's totals.
    rows(QStringLiteral(
             "SELECT REC, USERNAME, RIDERID, DIV, RTIME, RMONEY, POINTS, VTIME, RNAME, HORSE, PLACE, ECLASS, "
             "ROUND_NUM FROM Riders WHERE ASSOCIATION = ? AND EVENT = ? ORDER BY ECLASS, ROUND_NUM, DIV, PLACE, "
             "RTIME"),
         {Assoc, event});
    rows(QStringLiteral(
             "SELECT M.REC, M.RIDERID, M.MEMBER FROM (SELECT DISTINCT RIDERID FROM Riders WHERE ASSOCIATION = ? "
             "AND EVENT = ?) C JOIN Members M ON M.ASSOCIATION = ? AND M.RIDERID = C.RIDERID WHERE M.ASSOC = ? "
             "AND M.STATE = 'TX' ORDER BY M.REC"),
         {Assoc, event, Assoc, Member});
    rows(QStringLiteral("SELECT REC, RIDERID, MREC, ECLASS, DIV, POINTS, RMONEY FROM MembersDet WHERE ASSOCIATION = ?"),
         {Assoc});
    write(QStringLiteral("UPDATE Riders SET POINTS = ? WHERE REC = ? AND USERNAME = ?"), points);
    write(QStringLiteral("INSERT INTO MbrResultsDet (REC, USERNAME, PKEY, EORDER, ECLASS, ROUND_NUM, DIV, PLACE, ASSOC, "
                         "STATE, DISTRICT, MEMBER, RIDERID, RNAME, HORSE, RTIME, RMONEY, POINTS) VALUES "
                         "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
          det);
    write(QStringLiteral("INSERT INTO MbrResultsTime (REC, USERNAME, PKEY, EORDER, ECLASS, DIV, FASTEST) VALUES "
                         "(?, ?, ?, ?, ?, ?, ?)"),
          time);
    write(QStringLiteral("INSERT INTO MbrResults (REC, USERNAME, ASSOCIATION, ASSOC, STATE, DISTRICT, EVENT, ENAME, "
                         "MBRENTRIES, ENTRIES) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
          head);
    write(QStringLiteral("INSERT INTO MembersDet (REC, ASSOCIATION, RIDERID, MREC, ECLASS, DIV, POINTS, RMONEY) VALUES "
                         "(?, ?, ?, ?, ?, ?, ?, ?)"),
          totals);
    ServerMod->BKTransaction->CommitRetaining();
    return t.nsecsElapsed() / 1e9;
}

// The two sides taken in turn, nine times, the side that goes first
// changing each turn, so that a slower spell of a shared machine falls on
// both: the median of each side and of the turns' ratios.
static Bench::TTurns Measure(int event)
{
    return Bench::Turns(
        9, [event] { return Generate(event); }, [event] { return Raw(event); });
}

int main(int argc, char **argv)
{
    Bench::TApplication app(argc, argv);
    Testing::TConnected c;
    Testing::TDialogRecorder dialogs;
    Select(QString(), 0);
    Put(QStringLiteral("Associations"), {{QStringLiteral("REC"), 1}, {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                         {QStringLiteral("ASSOCIATION"), Assoc}, {QStringLiteral("RULE"), 1}});
    Put(QStringLiteral("Rules"), {{QStringLiteral("RULE"), 1}, {QStringLiteral("BASEBOOL"), true}, {QStringLiteral("BASEPOINTS"), 1},
                                  {QStringLiteral("BONUSBOOL"), true}, {QStringLiteral("DIVPLACE"), true}});
    QVariantHash p{{QStringLiteral("REC"), 1}, {QStringLiteral("RULE"), 1}, {QStringLiteral("ENTRIES"), 100000}, {QStringLiteral("PLACES"), 10}};
    for (int i = 1; i <= 10; ++i)
        p[QStringLiteral("P%1").arg(i)] = 11 - i;
    Put(QStringLiteral("RulePoints"), p);
    Members(20000);
    MakePointsEvent(1, 2, 100);
    MakePointsEvent(2, 20, 100);
    const Bench::TTurns small = Measure(1), large = Measure(2);
    auto placings = LocalQuery(QStringLiteral("SELECT COUNT(*) FROM MbrResultsDet"));
    placings->Open();
    std::printf("member points, 200 entries: %.3f s; raw reads and writes %.3f s\n", small.Path, small.Raw);
    const double growth = large.Path / small.Path;
    std::printf("member points, 2,000 entries (%d placings): %.3f s; raw reads and writes %.3f s; growth %.1f for 10x "
                "(limit 11)\n",
                placings->Fields().at(0)->AsInteger(), large.Path, large.Raw, growth);
    std::printf("ratio: %.2f (limit 1.5)\n", large.Ratio);
    return large.Ratio <= 1.5 && growth <= 11 ? 0 : 1;
}
