// The online run list's results back into the current round, against the
// online service's stand-in.

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include "online/ServerU.h"
#include "races/RacesU.h"
#include "races/tests/RaceFixtureU.h"
#include "testing/OnlineServiceU.h"

using namespace Testing;
using namespace RaceFixture;

namespace {

const QString Open = QStringLiteral("Open");
// Rows posted to the service and ServerObj->ProducerID both carry this number, so the download can
// match them.
const int Producer = 41;

// Returns the five result columns of one entry as text, in the order of the SELECT, which the
// expected lists must follow. A null is spelled out, so a field left null cannot pass for a zero.
QStringList Results(int rec)
{
    auto q = Select(QStringLiteral("SELECT HOLE, RTIME, RTIME1, VTIME, COWS FROM Riders WHERE REC = :R"), {{QStringLiteral("R"), rec}});
    QStringList out;
    for (TField *f : q->Fields())
        out << (f->IsNull() ? QStringLiteral("null") : f->AsString());
    return out;
}

} // namespace

class TestRunDownload : public QObject {
    Q_OBJECT

    std::unique_ptr<TOnlineService> Online;
    // Raised before each insert and not set back by init, so no REC is used twice on the service
    // during a run.
    int ServerRec = 0;

    // Puts one result row for round 1 on the service. values must hold five items in the order
    // HOLE, RTIME, RTIME1, VTIME, COWS, because they are bound by position. A failed insert is
    // recorded as a test failure but returns only from this helper, so the caller runs on.
    void Post(const QString &assoc, const QString &cls, int riderRec, const QVariantList &values)
    {
        QSqlQuery q(Online->Db());
        q.prepare(QStringLiteral("INSERT INTO wRiders (REC, PRODUCERID, ASSOCIATION, EVENT, ECLASS, ROUND, RIDERREC, "
                                 "HOLE, RTIME, RTIME1, VTIME, COWS) VALUES (?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?)"));
        for (const QVariant &v : QVariantList{++ServerRec, Producer, assoc, Event, cls, riderRec} + values)
            q.addBindValue(v);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }

private slots:
    void initTestCase()
    {
        REQUIRE_PEER(TOnlineService::Available() && Peers().HasEcho(), "online service stand-in and echo");
        Online = std::make_unique<TOnlineService>();
        QVERIFY2(Online->Open(), qPrintable(Online->Error()));
    }

    void init() { QVERIFY(Online->Reset()); }

    void downloadsTheRoundsResults()
    {
        TConnected c;
        const TPeers p = Peers();
        WriteDatabaseValue(QStringLiteral("CLHost"), p.FbHost);
        WriteDatabaseValue(QStringLiteral("CLPort"), QString::number(p.FbPort));
        WriteDatabaseValue(QStringLiteral("CLName"), p.ClDatabase);
        WriteDatabaseValue(QStringLiteral("CLUser"), p.FbUser);
        WriteDatabaseValue(QStringLiteral("CLPassword"), p.FbPassword);
        WriteDatabaseValue(QStringLiteral("CLEchoPort"), QString::number(p.EchoPort));
        QVERIFY(ServerMod->InitCaldrith());
        // Must equal the PRODUCERID that Post writes.
        ServerObj->ProducerID = Producer;

        MakeEvent();
        MakeClass(Open, 1);
        MakeRound(Open, 1);
        MakeClass(QStringLiteral("Youth"), 2);
        MakeRound(QStringLiteral("Youth"), 1);
        // These values differ from every posted result and from zero, so an overwritten, a zeroed
        // and an untouched entry can be told apart.
        const QVariantHash before{{QStringLiteral("HOLE"), 9}, {QStringLiteral("RTIME"), 99.0}, {QStringLiteral("RTIME1"), 99.0},
                                  {QStringLiteral("VTIME"), 99.0}, {QStringLiteral("COWS"), 9}};
        const int ann = AddEntry(Open, 1, QStringLiteral("Ann"), before);
        const int bob = AddEntry(Open, 1, QStringLiteral("Bob"), before);
        const int cy = AddEntry(Open, 1, QStringLiteral("Cy"), before);
        const int youth = AddEntry(QStringLiteral("Youth"), 1, QStringLiteral("Dee"), before);
        const QStringList untouched{"9", "99", "99", "99", "9"};

        Post(Assoc, Open, ann, {2, 15.25, 31.5, 15.25, 3});
        // Nulls from the service are results too: Bob's 9 and 99 have to become zeros, not stay as
        // they were.
        Post(Assoc, Open, bob, {QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
        // Another association of the producer with the same event, class and round.
        Post(QStringLiteral("WPRA"), Open, cy, {1, 1.0, 1.0, 1.0, 1});
        // A stale number that names an entry of another class.
        Post(Assoc, Open, youth, {1, 1.0, 1.0, 1.0, 1});

        // This overload makes the class and round current; the one used in Results runs an SQL
        // query.
        Select(Open, 1);
        QVERIFY(RaceObj->DownloadRunlist());
        QCOMPARE(Results(ann), (QStringList{"2", "15.25", "31.5", "15.25", "3"}));
        QCOMPARE(Results(bob), (QStringList{"0", "0", "0", "0", "0"}));
        QCOMPARE(Results(cy), untouched);
        // The posted row names class Open and so fits the round being downloaded; only the local
        // entry's own class, Youth, shows that it does not belong.
        QCOMPARE(Results(youth), untouched);

        // The judges' scores of the event are replaced; another event keeps its own.
        for (const auto &[rec, event] : QList<std::pair<int, int>>{{1, Event}, {2, Event}, {3, Event + 1}})
            Put(QStringLiteral("Scores"), {{QStringLiteral("REC"), rec}, {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                           {QStringLiteral("ASSOCIATION"), Assoc}, {QStringLiteral("EVENT"), event},
                                           {QStringLiteral("JNAME"), QStringLiteral("old")}});
        for (const auto &[assoc, score] : QList<std::pair<QString, double>>{{Assoc, 72.5}, {Assoc, 68.0}, {QStringLiteral("WPRA"), 1.0}}) {
            QSqlQuery q(Online->Db());
            q.prepare(QStringLiteral("INSERT INTO wScores (PRODUCERID, ASSOCIATION, EVENT, ECLASS, ROUND_NUM, JNAME, SCORE, "
                                     "RIDERREC) VALUES (?, ?, ?, 'Open', 1, 'Judge', ?, ?)"));
            for (const QVariant &v : QVariantList{Producer, assoc, Event, score, ann})
                q.addBindValue(v);
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        }
        QVERIFY(RaceObj->DownloadScores());
        // The old rows were put without a SCORE, so one that survived would lengthen this list, as
        // would the 1.0 posted for WPRA. The scores were posted as 72.5 and then 68.0.
        QCOMPARE(Column(QStringLiteral("Scores"), QStringLiteral("SCORE"), QStringLiteral("WHERE EVENT = :E"), {{QStringLiteral("E"), Event}}),
                 (QVariantList{68.0, 72.5}));
        // RECs 1 to 3 were given to the rows put above, and 3 still belongs to the other event, so
        // the downloaded rows must be numbered past them.
        QVERIFY(Column(QStringLiteral("Scores"), QStringLiteral("REC"), QStringLiteral("WHERE EVENT = :E"), {{QStringLiteral("E"), Event}})
                    .value(0)
                    .toInt()
                > 3);
        QCOMPARE(Column(QStringLiteral("Scores"), QStringLiteral("JNAME"), QStringLiteral("WHERE EVENT = :E"), {{QStringLiteral("E"), Event + 1}}),
                 (QVariantList{QStringLiteral("old")}));

        // Offline: nothing is read or changed.
        Exec(QStringLiteral("UPDATE Riders SET COWS = 9"));
        // COWS was just set to 9 while the service still holds 3 for Ann, so a download that ran
        // in spite of the lost connection would show in the last column.
        ServerMod->CLConnected = false;
        QVERIFY(!RaceObj->DownloadRunlist());
        QVERIFY(!RaceObj->DownloadScores());
        QCOMPARE(Results(ann).last(), QStringLiteral("9"));
    }
};

QTEST_MAIN(TestRunDownload)
#include "test_rundownload.moc"
