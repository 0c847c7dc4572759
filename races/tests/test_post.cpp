// Run lists and results posted to the online service's stand-in, with the
// texts queued for the service to send.

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include "online/ServerU.h"
#include "platform/DataSetU.h"
#include "platform/DialogsU.h"
#include "races/RacesU.h"
#include "races/tests/RaceFixtureU.h"
#include "testing/OnlineServiceU.h"

using namespace Testing;
using namespace RaceFixture;

namespace {

// The class that the tests put their runs in. The same name is written out as 'Open' in the SQL of
// this class, so a change here has to be made there too.
const QString Open = QStringLiteral("Open");
// Written to the service's rows by hand and set on ServerObj as well, so the rows the tests insert
// and the rows the program posts belong to one producer.
const int Producer = 41;

// Points the program at the echo peer, connects, and then takes on the test's producer number.
// QVERIFY returns from this helper alone: a failed connection is recorded, but the calling test
// goes on to its next line.
void ConnectService()
{
    PointAtService(Peers().EchoPort);
    QVERIFY(ServerMod->InitCaldrith());
    ServerObj->ProducerID = Producer;
}

// A contestant with a phone and the run of that contestant in the round.
int Run(int riderId, const QString &name, const QString &phone, const QVariantHash &run)
{
    // The contestant record carries what the run lacks: the phone for the texts and the customer
    // number. Rider 1 gets CUSTID 901, rider 2 gets 902, and Local() finds them again through
    // ASSOCIATION and RIDERID.
    Put(QStringLiteral("AllNames"), {{QStringLiteral("REC"), NextMod->NextNameRec()}, {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                     {QStringLiteral("ASSOCIATION"), Assoc}, {QStringLiteral("RIDERID"), riderId},
                                     {QStringLiteral("CUSTID"), 900 + riderId}, {QStringLiteral("PHONE"), phone},
                                     {QStringLiteral("RNAME"), name}});
    // The round is taken from the run's own columns and is 1 when they name none. The returned
    // number is the run's REC, which the service keeps as RiderRec.
    return AddEntry(Open, run.value(QStringLiteral("ROUND_NUM"), 1).toInt(), name,
                    With(run, {{QStringLiteral("RIDERID"), riderId}, {QStringLiteral("RCLASS"), Open},
                               {QStringLiteral("HORSE"), name + QStringLiteral("'s horse")}}));
}

} // namespace

class TestPost : public QObject {
    Q_OBJECT

    std::unique_ptr<TOnlineService> Online;

    QStringList Server(const QString &sql)
    {
        // Flags come back as the words true and false, which is how the expected rows below spell
        // them.
        return ServiceRows(Online->Db(), sql, true);
    }

    // The round's rows on the service, as they compare with the local ones.
    QStringList Round(int round)
    {
        // Columns and order have to match Local() one for one, since the two lists are compared as
        // text. RiderRec here stands against REC there.
        return Server(QStringLiteral("SELECT RiderRec, RDiv, Place, RName, RTime, RMoney, CustID FROM wRiders WHERE "
                                     "ProducerID = %1 AND Event = %2 AND EClass = 'Open' AND Round = %3 ORDER BY RiderRec")
                          .arg(Producer)
                          .arg(Event)
                          .arg(round));
    }

    QStringList Local(int round)
    {
        // The left join keeps a run whose contestant has no AllNames record, with an empty
        // customer number. An inner join would drop that run and make a missing row look right.
        auto q = Select(QStringLiteral("SELECT R.REC, R.DIV, R.PLACE, R.RNAME, R.RTIME, R.RMONEY, N.CUSTID FROM Riders R "
                                       "LEFT JOIN AllNames N ON N.ASSOCIATION = R.ASSOCIATION AND N.RIDERID = R.RIDERID "
                                       "WHERE R.ECLASS = 'Open' AND R.ROUND_NUM = :R ORDER BY R.REC"),
                        {{QStringLiteral("R"), round}});
        QStringList out;
        for (; !q->Eof(); q->Next()) {
            QStringList row;
            // Null becomes an empty piece, so a run without a time does not compare equal to one
            // with time 0. Money goes through a double to lose its trailing zeros: 100.50 gives
            // 100.5.
            for (TField *f : q->Fields())
                row << (f->IsNull() ? QString()
                        : f->FieldName == u"RMONEY" ? QString::number(f->AsCurrency().ToDouble())
                                                    : f->Value().toString());
            out << row.join(u'|');
        }
        return out;
    }

private slots:
    void initTestCase()
    {
        REQUIRE_PEER(TOnlineService::Available() && Peers().HasEcho(), "online service stand-in and echo");
        Online = std::make_unique<TOnlineService>();
        QVERIFY2(Online->Open(), qPrintable(Online->Error()));
    }

    // Runs before each test function, so rows, flags and queued texts of one test cannot reach the
    // next. For that reason each test inserts its own wEvents row.
    void init() { QVERIFY(Online->Reset()); }

    // Posts round 1 of two and checks four things: the round's rows are replaced, the other round
    // is untouched, the event is flagged, and one text is queued for each paid winner.
    void postResultsReplacesTheRoundAndTextsTheWinners()
    {
        TConnected c;
        ConnectService();
        MakeEvent();
        MakeClass(Open, 1);
        MakeRound(Open, 1);
        MakeRound(Open, 2);
        // The phone forms a winner may have on file, each with the number the text goes to.
        const QList<std::pair<QString, QString>> phones{{QStringLiteral("(555) 123-4567"), QStringLiteral("15551234567")},
                                                        {QStringLiteral("1-555-222-3333"), QStringLiteral("15552223333")},
                                                        {QStringLiteral("+1 555 444 5555"), QStringLiteral("15554445555")},
                                                        {QStringLiteral("555.666.7777"), QStringLiteral("15556667777")}};
        const QStringList divs{"1D", "1D", "2D", "2D"};
        // Gives Winner1 1D place 1 with 100.50, Winner2 1D place 4 with 99.50, Winner3 2D place 1
        // with 98.50 and Winner4 2D place 4 with 97.50. Places 1 and 4 bring out two ordinal
        // endings, 1st and 4th.
        for (int i = 0; i < phones.size(); ++i)
            Run(i + 1, QStringLiteral("Winner%1").arg(i + 1), phones[i].first,
                {{QStringLiteral("DIV"), divs[i]}, {QStringLiteral("PLACE"), i % 2 ? 4 : 1},
                 {QStringLiteral("RTIME"), 15.5 + i}, {QStringLiteral("RMONEY"), 100.5 - i}});
        // Placed third but won nothing: the run must be posted with the round and still get no
        // text.
        Run(8, QStringLiteral("Unpaid"), QStringLiteral("5558889999"),
            {{QStringLiteral("DIV"), QStringLiteral("1D")}, {QStringLiteral("PLACE"), 3}, {QStringLiteral("RTIME"), 18.0},
             {QStringLiteral("RMONEY"), 0}});
        // Has money, but in round 2. It must be neither posted nor texted when round 1 is.
        Run(9, QStringLiteral("Other round"), QStringLiteral("5550000000"), {{QStringLiteral("ROUND_NUM"), 2}, {QStringLiteral("RMONEY"), 50}});

        // Posting marks the event's row, so the row has to exist first; its Results column is left
        // unset here and checked after the posting.
        Service(Online->Db(), QStringLiteral("INSERT INTO wEvents (ProducerID, Association, Event) VALUES (%1, 'NBHA', %2)").arg(Producer).arg(Event));
        // A stale row of the round and a posted row of the next round.
        for (const char *row : {"1, 999, 'Gone'", "2, 998, 'Kept'"})
            Service(Online->Db(), QStringLiteral("INSERT INTO wRiders (ProducerID, Association, Event, EClass, Round, RiderRec, RName) "
                                      "VALUES (%1, 'NBHA', %2, 'Open', %3)")
                           .arg(Producer)
                           .arg(Event)
                           .arg(QLatin1String(row)));

        Select(Open, 1);
        SysObj->Notifications = true;
        TDialogRecorder d;
        d.Answer(mrYes);
        RaceObj->PostResults();
        // Comparing the whole list also proves that no second question or error message came up.
        QCOMPARE(d.Texts(), QStringList{"Do you want to notify the winners?"});
        // Equality covers both directions: the five local runs are there, and the stale row 999 is
        // gone.
        QCOMPARE(Round(1), Local(1));
        // Seven columns, of which only the record number and the name were filled in. The lone row
        // also shows that the local run of round 2 was not sent along.
        QCOMPARE(Round(2), QStringList{"998|||Kept|||"});
        QCOMPARE(Server(QStringLiteral("SELECT Results FROM wEvents")), QStringList{"true"});
        // The numbers arrive with the country code and digits only, whatever form they were typed
        // in. Money is written with two decimals, so 100.5 reads $100.50.
        QCOMPARE(Server(QStringLiteral("SELECT To_Phone, Reason, TextBody, ProducerID FROM wMessages ORDER BY To_Phone")),
                 (QStringList{"15551234567|Payout Results|NBHA - Congratulations you won $100.50 by placing 1st in the 1D in the Open|41",
                              "15552223333|Payout Results|NBHA - Congratulations you won $99.50 by placing 4th in the 1D in the Open|41",
                              "15554445555|Payout Results|NBHA - Congratulations you won $98.50 by placing 1st in the 2D in the Open|41",
                              "15556667777|Payout Results|NBHA - Congratulations you won $97.50 by placing 4th in the 2D in the Open|41"}));

        // Notifications off: nothing asked, nothing queued, the rows posted again.
        Service(Online->Db(), QStringLiteral("DELETE FROM wMessages"));
        SysObj->Notifications = false;
        // Forgets the question of the first posting, so that an empty list below means nothing was
        // asked this time.
        d.Clear();
        RaceObj->PostResults();
        QVERIFY(d.Texts().isEmpty());
        // Posting the same round twice leaves one set of rows, not two.
        QCOMPARE(Round(1), Local(1));
        QVERIFY(Server(QStringLiteral("SELECT Rec FROM wMessages")).isEmpty());
    }

    // An error halfway through must undo everything: the removal of the old rows, the rows already
    // written, the event's flag and the texts. Both the results and the run list are put through
    // it.
    void aFailedPostingLeavesTheServiceAsItWas()
    {
        TConnected c;
        ConnectService();
        MakeEvent();
        MakeClass(Open, 1);
        MakeRound(Open, 1);
        Run(1, QStringLiteral("Ann"), QStringLiteral("5551234567"), {{QStringLiteral("PLACE"), 1}, {QStringLiteral("RMONEY"), 10}});
        // The service keeps 100 characters of an animal's name; the second run fails there.
        Run(2, QStringLiteral("Bob"), QStringLiteral("5551234568"),
            {{QStringLiteral("PLACE"), 2}, {QStringLiteral("RMONEY"), 5}});
        Service(Online->Db(), QStringLiteral("INSERT INTO wEvents (ProducerID, Association, Event) VALUES (%1, 'NBHA', %2)").arg(Producer).arg(Event));
        Service(Online->Db(), QStringLiteral("INSERT INTO wRiders (ProducerID, Association, Event, EClass, Round, RiderRec, RName) "
                                  "VALUES (%1, 'NBHA', %2, 'Open', 1, 999, 'Before')")
                       .arg(Producer)
                       .arg(Event));
        // Run() builds the animal's name from the rider's, so the overlong one of 150 characters
        // is written afterwards.
        Exec(QStringLiteral("UPDATE Riders SET HORSE = :H WHERE RNAME = 'Bob'"), {{QStringLiteral("H"), QString(150, u'x')}});
        // Commits the change but keeps the transaction open for the posting that follows.
        ServerMod->BKTransaction->CommitRetaining();

        Select(Open, 1);
        SysObj->Notifications = true;
        TDialogRecorder d;
        d.Answer(mrYes);
        // The error has to reach the caller; a posting that swallowed it would fail here.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, RaceObj->PostResults());
        // The old row is back and Ann, whose own run has nothing wrong with it, is not there
        // either.
        QCOMPARE(Server(QStringLiteral("SELECT RiderRec, RName FROM wRiders")), QStringList{"999|Before"});
        // Picks events whose flag is true, so a flag that is false or null both count as not
        // posted.
        QVERIFY(Server(QStringLiteral("SELECT Event FROM wEvents WHERE Results")).isEmpty());
        QVERIFY(Server(QStringLiteral("SELECT Rec FROM wMessages")).isEmpty());

        // Replacing is chosen for the second half, since it is the choice that removes the old row
        // before the new ones are written.
        SysObj->Upload = SysObj->OverWrite = SysObj->RDraw = true;
        SysObj->AddNew = false;
        d.Answer(mrYes);
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, RaceObj->PostRunList());
        QCOMPARE(Server(QStringLiteral("SELECT RiderRec, RName FROM wRiders")), QStringList{"999|Before"});
        QVERIFY(Server(QStringLiteral("SELECT Event FROM wEvents WHERE Draw")).isEmpty());
    }

    // Goes through the two ways of posting a run list. Adding leaves a run that is already on the
    // service alone, and replacing rewrites the rows of all rounds. The texts follow the runs that
    // were posted and have a draw number.
    void postRidersAddsOnlyWhatIsMissingAndReplacesEverything()
    {
        TConnected c;
        ConnectService();
        MakeEvent();
        MakeClass(Open, 1);
        MakeRound(Open, 1);
        MakeRound(Open, 2);
        const int ann = Run(1, QStringLiteral("Ann"), QStringLiteral("5551111111"),
                            {{QStringLiteral("PLACE"), 1}, {QStringLiteral("RTIME"), 15.1}, {QStringLiteral("RDRAW"), 3}});
        // Draw number 0 means not drawn: Bob is posted but must not be told a draw.
        const int bob = Run(2, QStringLiteral("Bob"), QStringLiteral("5552222222"),
                            {{QStringLiteral("PLACE"), 2}, {QStringLiteral("RTIME"), 16.2}, {QStringLiteral("RDRAW"), 0}});
        // Sits in round 2, so it shows whether AllRounds is obeyed: absent after the first
        // posting, present after the second.
        Run(3, QStringLiteral("Cy"), QStringLiteral("5553333333"), {{QStringLiteral("ROUND_NUM"), 2}, {QStringLiteral("RDRAW"), 1}});
        Service(Online->Db(), QStringLiteral("INSERT INTO wEvents (ProducerID, Association, Event) VALUES (%1, 'NBHA', %2)").arg(Producer).arg(Event));
        // Ann is on the service already with her old time and place.
        Service(Online->Db(), QStringLiteral("INSERT INTO wRiders (ProducerID, Association, Event, EClass, Round, RiderRec, Place, RTime) "
                                  "VALUES (%1, 'NBHA', %2, 'Open', 1, %3, 5, 99.5)")
                       .arg(Producer)
                       .arg(Event)
                       .arg(ann));

        Select(Open, 1);
        SysObj->Notifications = true;
        SysObj->Upload = SysObj->AddNew = SysObj->RDraw = SysObj->Standings = true;
        // The options live on in SysObj between tests, so the ones that must be off are set too.
        SysObj->OverWrite = SysObj->AllRounds = SysObj->Results = false;
        TDialogRecorder d;
        d.Answer(mrYes);
        RaceObj->PostRunList();
        QCOMPARE(d.Texts(), QStringList{"Do you want to notify your contestants of their Draw number?"});
        // Ann keeps the old 5 and 99.5 instead of her local 1 and 15.1, while Bob arrives with his
        // local values. Cy of round 2 is missing because AllRounds is off.
        QCOMPARE(Server(QStringLiteral("SELECT RiderRec, Place, RTime FROM wRiders ORDER BY RiderRec")),
                 (QStringList{QStringLiteral("%1|5|99.5").arg(ann), QStringLiteral("%1|2|16.2").arg(bob)}));
        // Bob has no draw number: no text; Ann was not posted: no text.
        QVERIFY(Server(QStringLiteral("SELECT Rec FROM wMessages")).isEmpty());
        QCOMPARE(Server(QStringLiteral("SELECT Draw, Standings FROM wEvents")), QStringList{"true|true"});

        // Replace, all rounds, both choices: every row as it is here, each drawn run texted once.
        SysObj->OverWrite = SysObj->AllRounds = true;
        // Turned off after having been posted as true, to show that the flag on the service is
        // written back to false as well.
        SysObj->Standings = false;
        d.Clear();
        d.Answer(mrYes);
        RaceObj->PostRunList();
        // One question covers both rounds.
        QCOMPARE(d.Texts().size(), 1);
        QCOMPARE(Round(1), Local(1));
        QCOMPARE(Round(2), Local(2));
        // Ann has draw 3 and Cy draw 1; Bob with draw 0 is left out.
        QCOMPARE(Server(QStringLiteral("SELECT To_Phone, TextBody FROM wMessages ORDER BY To_Phone")),
                 (QStringList{"15551111111|NBHA Your draw number in the Open is 3 for Ann on Ann's horse",
                              "15553333333|NBHA Your draw number in the Open is 1 for Cy on Cy's horse"}));
        QCOMPARE(Server(QStringLiteral("SELECT Draw, Standings FROM wEvents")), QStringList{"true|false"});

        // Offline: the standard message and nothing sent.
        ServerMod->CLConnected = false;
        d.Clear();
        // Called directly because its return value tells that nothing was posted: -1, which
        // differs from a count of 0.
        QCOMPARE(RaceObj->PostRiders(), -1);
        RaceObj->PostResults();
        // One message from each of the two calls.
        QCOMPARE(d.Texts(), (QStringList{"Unable to process, you are not connected to Stadivo.",
                                         "Unable to process, you are not connected to Stadivo."}));
    }
};

// The test class is declared in a source file, not a header, so its moc code has to be included
// below for the slots to be found.
QTEST_MAIN(TestPost)
#include "test_post.moc"
