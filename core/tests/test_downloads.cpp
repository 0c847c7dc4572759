// Association data downloads against the online service's stand-in: new
// associations arrive inactive and known ones stay as they are; memberships
// are inserted once and updated after; the producer list's filter.

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include "core/AssocU.h"
#include "platform/DataSetU.h"
#include "testing/OnlineServiceU.h"
#include "testing/ProgramU.h"

using namespace Testing;

namespace {

// Flattens a local query's result to one string per row, cells joined with '|' in SELECT order, so
// that a test can compare a whole table in one step. A boolean cell reads as True or False in the
// expected strings. Give the SQL an ORDER BY wherever the position of a row is compared.
QStringList Rows(const QString &sql)
{
    QStringList out;
    auto q = LocalQuery(sql);
    q->Open();
    for (q->First(); !q->Eof(); q->Next()) {
        QStringList cells;
        for (TField *f : q->Fields())
            cells << f->AsString();
        out << cells.join(u'|');
    }
    return out;
}

} // namespace

class TestDownloads : public QObject {
    Q_OBJECT

    std::unique_ptr<TOnlineService> Online;
    std::unique_ptr<TConnected> Program;
    std::unique_ptr<TDialogRecorder> Dialogs;

private slots:
    // When a check here fails, Qt Test runs none of the tests, so they can rely on Online being
    // open.
    void initTestCase()
    {
        REQUIRE_PEER(TOnlineService::Available() && Peers().HasEcho(), "online service stand-in and echo");
        Online = std::make_unique<TOnlineService>();
        QVERIFY2(Online->Open(), qPrintable(Online->Error()));
    }

    // Runs before each test and also before each data row of producerQuery, which inserts the same
    // CUSTIDs again; without the Reset() those rows would pile up.
    void init()
    {
        QVERIFY(Online->Reset());
        Program = std::make_unique<TConnected>();
        Dialogs = std::make_unique<TDialogRecorder>();
        const TPeers p = Peers();
        // The CL values go into the database before InitCaldrith() is called, as that call sets up
        // the connection they describe.
        WriteDatabaseValue(QStringLiteral("CLHost"), p.FbHost);
        WriteDatabaseValue(QStringLiteral("CLPort"), QString::number(p.FbPort));
        WriteDatabaseValue(QStringLiteral("CLName"), p.ClDatabase);
        WriteDatabaseValue(QStringLiteral("CLUser"), p.FbUser);
        WriteDatabaseValue(QStringLiteral("CLPassword"), p.FbPassword);
        WriteDatabaseValue(QStringLiteral("CLEchoPort"), QString::number(p.EchoPort));
        QVERIFY(ServerMod->InitCaldrith());
        // The tests' local rows belong to this user and association, and downloaded associations
        // are expected to carry ADMIN as their UserName.
        SysObj->UserName = QStringLiteral("ADMIN");
        SysObj->Association = QStringLiteral("NBHA");
    }

    void cleanup()
    {
        // Taken down in the reverse order of init(): the recorder was made on top of a running
        // program.
        Dialogs.reset();
        Program.reset();
    }

    void associations()
    {
        // REC 7 instead of 1 lets the test see that new records are numbered from beyond the
        // highest one present.
        ServerMod->BKDatabase->ExecSQL(QStringLiteral(
            "INSERT INTO Associations (REC, USERNAME, ASSOCIATION, ACTIVE_NOW, DESCRIPTION) "
            "VALUES (7, 'ADMIN', 'NBHA', TRUE, 'Ours')"));
        // The same association with another description: the local 'Ours' has to survive.
        Service(Online->Db(), QStringLiteral("INSERT INTO wAssociations VALUES ('NBHA', 'Theirs')"));
        Service(Online->Db(), QStringLiteral("INSERT INTO wAssociations VALUES ('WPRA', 'Pro rodeo')"));
        Service(Online->Db(), QStringLiteral("INSERT INTO wAssociations VALUES ('AQHA', 'Quarter horses')"));

        // Queued before the command starts, because the question comes up while the command runs.
        Dialogs->Answer(mrYes);
        DownloadAssociationsCmd();
        QCOMPARE(Dialogs->Texts(), (QStringList{"Download Associations?", "Associations Downloaded!"}));
        QCOMPARE(Dialogs->Shown[1].kind, TDialogRequest::ShowMessage);
        const QStringList rows = Rows(QStringLiteral(
            "SELECT Association, Active_Now, Description, UserName FROM Associations ORDER BY Rec"));
        // Ordered by Rec, AQHA stands before WPRA although WPRA was inserted first online, so new
        // records are numbered in the order of their association names.
        QCOMPARE(rows, (QStringList{"NBHA|True|Ours|ADMIN", "AQHA|False|Quarter horses|ADMIN",
                                    "WPRA|False|Pro rodeo|ADMIN"}));
        QVERIFY(Rows(QStringLiteral("SELECT Rec FROM Associations WHERE Association = 'AQHA'"))[0].toInt() > 7);

        // Again: nothing new.
        QVERIFY(DownloadAssociations());
        // NBHA and the two added by the first run; a repeated insert would give more than 3.
        QCOMPARE(Rows(QStringLiteral("SELECT Association FROM Associations")).size(), 3);

        // Without the connection both downloads return false. This stands last because nothing
        // after it could download.
        ServerMod->CLConnected = false;
        QVERIFY(!DownloadAssociations());
        QVERIFY(!DownloadMemberships());
    }

    void memberships()
    {
        // Adds a contestant of NBHA. CUSTID is the online account number by which a membership is
        // found, RIDERID the key under which it is stored in Members.
        auto name = [](int rec, int riderID, int custID, const QString &rname) {
            ServerMod->BKDatabase->ExecSQL(
                QStringLiteral("INSERT INTO AllNames (REC, USERNAME, ASSOCIATION, RIDERID, CUSTID, RNAME) "
                               "VALUES (:Rec, 'ADMIN', 'NBHA', :RiderID, :CustID, :RName)"),
                {{"Rec", rec}, {"RiderID", riderID}, {"CustID", custID}, {"RName", rname}});
        };
        name(1, 101, 11, QStringLiteral("Ann"));
        name(2, 102, 12, QStringLiteral("Bob"));
        // Cy has no account number, which is stored as 0.
        name(3, 103, 0, QStringLiteral("Cy"));
        // Bob has two local rows for one membership: both are updated.
        for (int rec : {50, 51})
            ServerMod->BKDatabase->ExecSQL(QStringLiteral("INSERT INTO Members (REC, ASSOCIATION, RIDERID, ASSOC, DISTRICT) "
                                                          "VALUES (:Rec, 'NBHA', 102, 'WPRA', 'old')"),
                                           {{"Rec", rec}});
        // CUSTID 11 is Ann, so this row and the next one arrive under RiderID 101, as two
        // memberships told apart by their Assoc.
        Service(Online->Db(), QStringLiteral("INSERT INTO wMembers (REC, CUSTID, ASSOCIATION, STATE, DISTRICT, MEMBER, HORSE, RANK) "
                                             "VALUES (1, 11, 'NBHA', 'TX', 'D1', 'M-1', 'Dash', '3')"));
        Service(Online->Db(), QStringLiteral("INSERT INTO wMembers (REC, CUSTID, ASSOCIATION, STATE, DISTRICT, MEMBER, HORSE, RANK) "
                                             "VALUES (2, 11, 'WPRA', 'OK', 'D2', 'M-2', 'Bolt', '1')"));
        Service(Online->Db(), QStringLiteral("INSERT INTO wMembers (REC, CUSTID, ASSOCIATION, STATE, DISTRICT, MEMBER, HORSE, RANK) "
                                             "VALUES (3, 12, 'WPRA', 'NM', 'D3', 'M-3', 'Zip', '2')"));
        // An online row with CUSTID 0 would match Cy if 0 were taken for an account number. The
        // expected rows hold neither rider 103 nor state XX.
        Service(Online->Db(), QStringLiteral("INSERT INTO wMembers (REC, CUSTID, ASSOCIATION, STATE) VALUES (4, 0, 'NBHA', 'XX')"));

        // Rec comes last in the order to settle the tie between Bob's two rows, which share
        // RiderID and Assoc.
        const QString members = QStringLiteral(
            "SELECT Association, RiderID, Assoc, State, District, Member, Horse, Rank FROM Members ORDER BY RiderID, Assoc, Rec");
        Dialogs->Answer(mrYes);
        DownloadMembershipsCmd();
        QCOMPARE(Dialogs->Texts(), (QStringList{"Download Memberships?", "Memberships Downloaded!"}));
        QCOMPARE(Dialogs->Titles().last(), QStringLiteral("Stadivo"));
        // The first cell is the local association NBHA, the third the one the membership is for.
        // Both of Bob's rows have lost the district 'old' and now hold D3.
        const QStringList first{"NBHA|101|NBHA|TX|D1|M-1|Dash|3", "NBHA|101|WPRA|OK|D2|M-2|Bolt|1",
                                "NBHA|102|WPRA|NM|D3|M-3|Zip|2", "NBHA|102|WPRA|NM|D3|M-3|Zip|2"};
        QCOMPARE(Rows(members), first);

        // A second run updates the rows it made.
        Service(Online->Db(), QStringLiteral("UPDATE wMembers SET DISTRICT = 'D9' WHERE REC = 2"));
        // Called without its command, so no question is asked and no answer is needed.
        QVERIFY(DownloadMemberships());
        QStringList second = first;
        // Only the district of Ann's WPRA row differs; the list keeps its length, so nothing was
        // inserted twice.
        second[1] = QStringLiteral("NBHA|101|WPRA|OK|D9|M-2|Bolt|1");
        QCOMPARE(Rows(members), second);

        // Nobody with an online membership: the user is told so.
        SysObj->Association = QStringLiteral("EMPTY");
        // Drops the texts of the first command, so that the comparison below sees this run alone.
        Dialogs->Clear();
        Dialogs->Answer(mrYes);
        DownloadMembershipsCmd();
        QCOMPARE(Dialogs->Texts(), (QStringList{QStringLiteral("Download Memberships?"),
                                                QStringLiteral("No memberships found on Stadivo for the contestants of "
                                                               "EMPTY with an account number.")}));
    }

    void producerQuery_data()
    {
        QTest::addColumn<QStringList>("criteria"); // name, city, state, zip
        QTest::addColumn<QStringList>("expected");
        // Empty criteria filter nothing, yet CUSTID 4 stays out, having no row in wProducers.
        QTest::newRow("nothing") << QStringList{"", "", "", ""} << QStringList{"Alpha Rodeo", "Beta Barrels", "Gamma Roping"};
        // 761 fits 76102 and 76105 but not 74101.
        QTest::newRow("zip alone") << QStringList{"", "", "", "761"} << QStringList{"Alpha Rodeo", "Gamma Roping"};
        QTest::newRow("name inside") << QStringList{"Barrel", "", "", ""} << QStringList{"Beta Barrels"};
        // Worth is found inside Fort Worth, and both criteria must hold: Arlington is in TX too
        // but fails on the city.
        QTest::newRow("city and state") << QStringList{"", "Worth", "TX", ""} << QStringList{"Alpha Rodeo"};
        // The apostrophe has to reach the server as part of the value; if it ended the SQL text
        // early, the query would fail instead of finding nothing.
        QTest::newRow("typed wildcard quote") << QStringList{"O'Neil", "", "", ""} << QStringList{};
    }

    void producerQuery()
    {
        QFETCH(QStringList, criteria);
        QFETCH(QStringList, expected);
        Service(Online->Db(), QStringLiteral("INSERT INTO wNames (CUSTID, RNAME, CITY, STATE, ZIP) VALUES (1, 'Alpha Rodeo', 'Fort Worth', 'TX', '76102')"));
        Service(Online->Db(), QStringLiteral("INSERT INTO wNames (CUSTID, RNAME, CITY, STATE, ZIP) VALUES (2, 'Beta Barrels', 'Tulsa', 'OK', '74101')"));
        Service(Online->Db(), QStringLiteral("INSERT INTO wNames (CUSTID, RNAME, CITY, STATE, ZIP) VALUES (3, 'Gamma Roping', 'Arlington', 'TX', '76105')"));
        Service(Online->Db(), QStringLiteral("INSERT INTO wNames (CUSTID, RNAME) VALUES (4, 'Not a producer')"));
        // arg() replaces both %1, so producers 1 to 3 get equal PRODUCERID and CUSTID.
        for (int id : {1, 2, 3})
            Service(Online->Db(), QStringLiteral("INSERT INTO wProducers (PRODUCERID, CUSTID) VALUES (%1, %1)").arg(id));
        // A second producer record for Alpha Rodeo, which must still be listed once.
        Service(Online->Db(), QStringLiteral("INSERT INTO wProducers (PRODUCERID, CUSTID) VALUES (9, 1)"));

        const TBuiltQuery built = BuildProducerQuery(criteria[0], criteria[1], criteria[2], criteria[3]);
        TQuery q;
        OnService(q);
        built.ApplyTo(q);
        q.Open();
        QStringList got;
        for (q.First(); !q.Eof(); q.Next())
            got << q.FieldByName(QStringLiteral("RNAME"))->AsString();
        // Compares order as well as content, so a doubled or misplaced name fails.
        QCOMPARE(got, expected);
    }
};

QTEST_MAIN(TestDownloads)
#include "test_downloads.moc"
