// "Post Points" for an association whose events placed 5,000 members:
// PutMbrPoints sends the results, their times and placings to the online
// service's stand-in (the Firebird peer of scripts/services), beside the raw
// cost of the same service rows in the same run: plain prepared inserts in
// one transaction. Goals: at most 1.5 times the raw inserts, and ten times the
// members at most eleven times the time (three turns of both sizes, the
// ratio and the growth the medians of the turns' own).

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <cstdio>

#include "bench/BenchU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "online/ServerU.h"
#include "online/WebU.h"
#include "testing/OnlineServiceU.h"
#include "testing/ProgramU.h"

namespace {

const int Producer = 7;
const int Events = 10;
const char *Classes[] = {"Open", "Youth", "Senior"};

// Events of the association; each member placed once in one of the three
// classes of one event, by division.
void LocalPoints(const QString &assoc, int members, int firstRec)
{
    QSqlDatabase db = ServerMod->BKDatabase->Connection();
    QSqlQuery r(db), t(db), d(db);
    r.prepare(
        QStringLiteral("INSERT INTO MbrResults (REC, USERNAME, ASSOCIATION, EVENT, ENAME, ASSOC, STATE, DISTRICT, "
                       "EDATE, EFORMAT, ADDED, EMONEY, ENTRIES, MBRENTRIES, ESTATUS) VALUES (?, 'u', ?, ?, ?, "
                       "'NBHA', 'TX', 'D1', '2026-05-01', '4D', 100, 2000, 400, 300, 'Final')"));
    t.prepare(QStringLiteral("INSERT INTO MbrResultsTime (REC, USERNAME, PKEY, ECLASS, EORDER, DIV, FASTEST) VALUES (?, "
                             "'u', ?, ?, ?, ?, '15.123')"));
    d.prepare(QStringLiteral("INSERT INTO MbrResultsDet (REC, USERNAME, PKEY, ASSOC, DISTRICT, ECLASS, EORDER, ROUND_NUM, "
                             "DIV, PLACE, RIDERID, MEMBER, RNAME, HORSE, POINTS, RMONEY, RTIME) VALUES (?, 'u', ?, 'NBHA', "
                             "'D1', ?, ?, 1, ?, ?, ?, ?, ?, 'Horse', 10, 25.5, 15.5)"));
    int timeRec = firstRec;
    for (int e = 0; e < Events; ++e) {
        const int pkey = firstRec + e;
        for (const QVariant &v :
             {QVariant(pkey), QVariant(assoc), QVariant(pkey), QVariant(QStringLiteral("Event %1").arg(pkey))})
            r.addBindValue(v);
        if (!r.exec())
            qFatal("result insert failed");
        for (int c = 0; c < 3; ++c)
            for (int div = 1; div <= 4; ++div) {
                for (const QVariant &v : {QVariant(timeRec++), QVariant(pkey), QVariant(QLatin1String(Classes[c])),
                                          QVariant(c + 1), QVariant(QStringLiteral("%1D").arg(div))})
                    t.addBindValue(v);
                if (!t.exec())
                    qFatal("time insert failed");
            }
    }
    for (int m = 0; m < members; ++m) {
        const int pkey = firstRec + m % Events;
        const int c = (m / Events) % 3;
        const int rider = firstRec + m;
        for (const QVariant &v : {QVariant(rider), QVariant(pkey), QVariant(QLatin1String(Classes[c])), QVariant(c + 1),
                                  QVariant(QStringLiteral("%1D").arg(1 + m % 4)), QVariant(1 + m / 120), QVariant(rider),
                                  QVariant(QStringLiteral("M%1").arg(rider)), QVariant(QStringLiteral("Rider %1").arg(rider))})
            d.addBindValue(v);
        if (!d.exec())
            qFatal("placing insert failed");
    }
    ServerMod->BKTransaction->CommitRetaining();
}

void ClearService(const QSqlDatabase &service)
{
    for (const char *t : {"wMbrResults", "wMbrResultsTime", "wMbrResultsDet"})
        Testing::Service(service, QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
}

double Post()
{
    QElapsedTimer clock;
    clock.start();
    WebObj->PutMbrPoints();
    return clock.nsecsElapsed() / 1e9;
}

// The same service rows, written plainly from the rows the upload sent.
double Raw(QSqlDatabase db)
{
    const QStringList res = Testing::ServiceRows(db, QStringLiteral(
        "SELECT ProducerID, Association, Assoc, District, Event, PKey, EName, EDate, State, EStatus, MbrEntries, Entries, "
        "EMoney, Added, EFormat FROM wMbrResults"));
    const QStringList tim = Testing::ServiceRows(db, QStringLiteral(
        "SELECT ProducerID, PKey, EOrder, EClass, RDiv, Fastest FROM wMbrResultsTime"));
    const QStringList det = Testing::ServiceRows(db, QStringLiteral(
        "SELECT ProducerID, PKey, EOrder, EClass, RDiv, Round, Place, Assoc, District, Member, RiderID, RName, Horse, "
        "RTime, RMoney, Points FROM wMbrResultsDet"));
    ClearService(db);
    QElapsedTimer clock;
    clock.start();
    if (!db.transaction())
        qFatal("no raw transaction");
    const auto insert = [&db](const QString &sql, const QStringList &rows) {
        QSqlQuery q(db);
        q.prepare(sql);
        for (const QString &row : rows) {
            for (const QString &cell : row.split(u'|'))
                q.addBindValue(cell.isEmpty() ? QVariant() : QVariant(cell));
            if (!q.exec())
                qFatal("raw insert failed");
        }
    };
    insert(QStringLiteral("INSERT INTO wMbrResults (ProducerID, Association, Assoc, District, Event, PKey, EName, EDate, "
                          "State, EStatus, MbrEntries, Entries, EMoney, Added, EFormat) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, "
                          "?, ?, ?, ?, ?, ?)"),
           res);
    insert(QStringLiteral("INSERT INTO wMbrResultsTime (ProducerID, PKey, EOrder, EClass, RDiv, Fastest) VALUES (?, ?, ?, "
                          "?, ?, ?)"),
           tim);
    insert(QStringLiteral("INSERT INTO wMbrResultsDet (ProducerID, PKey, EOrder, EClass, RDiv, Round, Place, Assoc, "
                          "District, Member, RiderID, RName, Horse, RTime, RMoney, Points) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
                          "?, ?, ?, ?, ?, ?, ?, ?)"),
           det);
    if (!db.commit())
        qFatal("raw commit failed");
    return clock.nsecsElapsed() / 1e9;
}

// One turn's figures, or their medians.
struct TFigures {
    double Posted = 0, Raw = 0, Ratio = 0;
};

// One turn of an association's upload and its raw inserts, which write
// the rows the upload sent, so they go second.
TFigures Turn(const QSqlDatabase &service, const QString &assoc)
{
    SysObj->Association = assoc;
    ClearService(service);
    TFigures t;
    t.Posted = Post();
    t.Raw = Raw(service);
    t.Ratio = t.Posted / t.Raw;
    return t;
}

TFigures Medians(const std::vector<TFigures> &turns)
{
    return {Bench::MedianOf(turns, &TFigures::Posted), Bench::MedianOf(turns, &TFigures::Raw),
            Bench::MedianOf(turns, &TFigures::Ratio)};
}

} // namespace

int main(int argc, char **argv)
{
    Bench::TApplication app(argc, argv);
    const auto online = Bench::OpenService();
    if (!online)
        return 2;
    Testing::TConnected c;
    Testing::TDialogRecorder dialogs;
    online->ConnectProgram();
    ServerObj->ProducerID = Producer;
    // The two sizes in two associations, taking turns, so that a slow
    // spell falls within a turn of both.
    LocalPoints(QStringLiteral("NBHA"), 5000, 1);
    LocalPoints(QStringLiteral("NBHB"), 50000, 100000);
    std::vector<TFigures> smallTurns, largeTurns;
    std::vector<double> growths;
    for (int turn = 0; turn < 3; ++turn) {
        smallTurns.push_back(Turn(online->Db(), QStringLiteral("NBHA")));
        largeTurns.push_back(Turn(online->Db(), QStringLiteral("NBHB")));
        growths.push_back(largeTurns.back().Posted / smallTurns.back().Posted);
    }
    const TFigures small = Medians(smallTurns), large = Medians(largeTurns);
    std::printf("points of 5,000 members: %.3f s; raw inserts %.3f s\n", small.Posted, small.Raw);
    const double growth = Testing::Median(growths);
    std::printf("points of 50,000 members: %.3f s; raw inserts %.3f s (raw growth %.1f)\n", large.Posted, large.Raw,
                large.Raw / small.Raw);
    std::printf("growth for 10x the members: %.1f (limit 11)\n", growth);
    std::printf("ratio: %.2f (limit 1.5)\n", small.Ratio);
    return small.Ratio <= 1.5 && growth <= 11.0 ? 0 : 1;
}
