// The uploads of the online pages against the service's stand-in: member
// points replace exactly this producer's results of the association, in
// one unit of work; member statistics are kept per member; the parks and
// their fields replace the producer's. And the plain rules the pages share
// (upload names, share links, playlist values, the run-list order).

#include <QTest>

#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "online/ServerU.h"
#include "online/WebU.h"
#include "platform/DataSetU.h"
#include "testing/OnlineServiceU.h"
#include "testing/ProgramU.h"

using namespace Testing;

namespace {

// The service-side SQL in the tests spells 7, 9 and 70 out as literals, so a new value here has to
// be carried into those strings and the expected rows as well.
const int Me = 7;      // producer
const int Other = 9;   // another producer of the service
const int MyCust = 70; // the producer's account

} // namespace

// Runs the program's web uploads against a real service database and compares whole tables
// afterwards. Online is opened once for the class, while Program and Rec are built anew for each
// test. Local rows go in through Exec and service rows through Service; WebObj then carries the
// first to the second.
class TestWebUploads : public QObject {
    Q_OBJECT

    std::unique_ptr<TOnlineService> Online;
    std::unique_ptr<TConnected> Program;
    std::unique_ptr<TDialogRecorder> Rec;

    QSqlDatabase Db() const { return Online->Db(); }
    // Gives each service row as one string with its fields joined by '|'. A null field shows as
    // nothing between two bars, which is why some expected rows end in "|||".
    QStringList Rows(const QString &sql) const { return ServiceRows(Db(), sql, true); }

    // Commits the local rows and keeps the transaction usable. Tests call it before the upload, so
    // a rollback during the upload cannot take their own rows away.
    void Commit() { ServerMod->BKTransaction->CommitRetaining(); }

    // Two events of NBHA (one with a two-division class) and one of another
    // association.
    void LocalPoints()
    {
        // The third value serves as event number, name and day: 2 gives 'Ev 2' on 2026-05-02. It
        // has to stay a single digit, as the date already holds the leading zero.
        const QString r = QStringLiteral(
            "INSERT INTO MbrResults (REC, USERNAME, ASSOCIATION, EVENT, ENAME, ASSOC, STATE, DISTRICT, EDATE, EFORMAT, "
            "ADDED, EMONEY, ENTRIES, MBRENTRIES, ESTATUS) VALUES (%1, 'u', '%2', %3, 'Ev %3', 'NBHA', 'TX', 'D1', "
            "'2026-05-0%3', '4D', 100.50, 1234.25, 40, 30, 'Final')");
        Exec(r.arg(11).arg("NBHA").arg(1));
        Exec(r.arg(12).arg("NBHA").arg(2));
        Exec(r.arg(13).arg("WPRA").arg(3));
        // PKEY holds the REC of the result it belongs to, so event 11 gets two divisions, and 12
        // and 13 one each.
        const QString t = QStringLiteral("INSERT INTO MbrResultsTime (REC, USERNAME, PKEY, ECLASS, EORDER, DIV, FASTEST) "
                                         "VALUES (%1, 'u', %2, 'Open', 1, '%3', '%4')");
        Exec(t.arg(1).arg(11).arg("1D").arg("15.123"));
        Exec(t.arg(2).arg(11).arg("2D").arg("15.623"));
        Exec(t.arg(3).arg(12).arg("1D").arg("16.001"));
        Exec(t.arg(4).arg(13).arg("1D").arg("14.9"));
        // The rider number also builds the member, rider and horse names: 501 becomes 'M501',
        // 'Rider 501' and 'Horse 501'. Rider 501 places in events 11 and 12, so both placings have
        // to survive the upload as separate rows.
        const QString d = QStringLiteral(
            "INSERT INTO MbrResultsDet (REC, USERNAME, PKEY, ASSOC, DISTRICT, ECLASS, EORDER, ROUND_NUM, DIV, PLACE, "
            "RIDERID, MEMBER, RNAME, HORSE, POINTS, RMONEY, RTIME) VALUES (%1, 'u', %2, 'NBHA', 'D1', 'Open', 1, 1, "
            "'%3', %4, %5, 'M%5', 'Rider %5', 'Horse %5', %6, 120.40, 15.5)");
        Exec(d.arg(1).arg(11).arg("1D").arg(1).arg(501).arg(10));
        Exec(d.arg(2).arg(11).arg("2D").arg(1).arg(502).arg(8));
        Exec(d.arg(3).arg(12).arg("1D").arg(1).arg(501).arg(10));
        Exec(d.arg(4).arg(13).arg("1D").arg(1).arg(503).arg(10));
        Commit();
    }

private slots:
    void initTestCase()
    {
        REQUIRE_PEER(TOnlineService::Available(), "online service stand-in");
        Online = std::make_unique<TOnlineService>();
        // When this fails, Qt Test runs none of the test functions, so the tests can rely on
        // Online being open.
        QVERIFY2(Online->Open(), qPrintable(Online->Error()));
    }

    // The service is reset first because the tests compare complete tables and expect just the
    // rows they put there. The account, producer and association are set after ConnectProgram and
    // decide whose rows the uploads replace.
    void init()
    {
        QVERIFY(Online->Reset());
        Program = std::make_unique<TConnected>();
        Rec = std::make_unique<TDialogRecorder>();
        Online->ConnectProgram();
        ServerObj->CustID = MyCust;
        ServerObj->ProducerID = Me;
        SysObj->Association = QStringLiteral("NBHA");
    }

    // Takes things down in the reverse order of init: the connection is closed while the program
    // still exists, then the recorder goes, then the program. ServerMod is tested first, as it may
    // be null here.
    void cleanup()
    {
        if (ServerMod)
            ServerMod->Caldrith->Close();
        Rec.reset();
        Program.reset();
    }

    // ------------------------------------------------------------ plain rules

    void twoDivisionsGiveTwoTimeRowsAndEachPlacingOnce()
    {
        // EMONEY goes in as the text "10.50" and is expected back as the number 10.5. REC 11 is
        // expected back as PKEY, the key that times and placings refer to.
        const std::vector<TRow> results{{{"REC", 11}, {"ASSOCIATION", "NBHA"}, {"ASSOC", "NBHA"}, {"DISTRICT", "D1"},
                                         {"EVENT", 1}, {"EMONEY", "10.50"}}};
        const std::vector<TRow> times{
            {{"PKEY", 11}, {"EORDER", 1}, {"ECLASS", "Open"}, {"DIV", "1D"}, {"FASTEST", "15.1"}},
            {{"PKEY", 11}, {"EORDER", 1}, {"ECLASS", "Open"}, {"DIV", "2D"}, {"FASTEST", ""}},
            // A class without a time row: its placings stay home.
        };
        // The order of the cells matters: the untimed row below changes its class by position, and
        // ECLASS is cell 2.
        const auto placing = [](const char *div, int place, int rider, int points) {
            return TRow{{"PKEY", 11}, {"EORDER", 1}, {"ECLASS", "Open"}, {"DIV", div}, {"ROUND_NUM", 1},
                        {"PLACE", place}, {"RIDERID", rider}, {"MEMBER", "M"}, {"POINTS", points}};
        };
        // The third placing repeats the key of the first (event 11, Open, 1D, round 1, place 1,
        // rider 501) with 11 points in place of 10. With the untimed Youth row added, four
        // placings go in and two come out.
        std::vector<TRow> placings{placing("1D", 1, 501, 10), placing("2D", 1, 502, 8), placing("1D", 1, 501, 11)};
        TRow untimed = placing("1D", 1, 504, 3);
        untimed[2].second = QStringLiteral("Youth");
        placings.push_back(untimed);
        const TMbrPointsUpload up = MbrPointsRows(Me, results, times, placings);
        QCOMPARE(up.Results.size(), size_t(1));
        QCOMPARE(up.Times.size(), size_t(2));
        QCOMPARE(up.Placings.size(), size_t(2));
        // A column that is not there gives an invalid QVariant, which converts to 0 or an empty
        // string, so the comparisons with real values fail when a column is lost or renamed.
        const auto cell = [](const TRow &r, const char *n) {
            for (const auto &[k, v] : r)
                if (k == QLatin1String(n))
                    return v;
            return QVariant();
        };
        // The later row of a key wins; the service's column names.
        QCOMPARE(cell(up.Placings[0], "POINTS").toInt(), 11);
        QCOMPARE(cell(up.Placings[0], "RDIV").toString(), QStringLiteral("1D"));
        QCOMPARE(cell(up.Placings[0], "ROUND").toInt(), 1);
        QCOMPARE(cell(up.Results[0], "PKEY").toInt(), 11);
        QCOMPARE(cell(up.Results[0], "EMONEY").toDouble(), 10.5);
        // An empty time text has to go out as null and not as an empty string.
        QVERIFY(cell(up.Times[1], "FASTEST").isNull());
    }

    // The expected names show the rule: the part after the last slash or backslash is kept, blanks
    // become underscores, and odd characters are dropped, so "a;b|c$(d).mp4" ends as "abcd.mp4".
    // Leading dots go and a double dot shrinks to one, so "..evil..mp4" ends as "evil.mp4".
    void uploadNames_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("blanks") << "/home/me/Media/Big Show.mp4" << "70_Big_Show.mp4";
        QTest::newRow("windows") << "C:\\Media\\Finals 2026.jpg" << "70_Finals_2026.jpg";
        QTest::newRow("dots") << "/tmp/..evil..mp4" << "70_evil.mp4";
        QTest::newRow("odd characters") << "/tmp/a;b|c$(d).mp4" << "70_abcd.mp4";
        // With no usable name left, the result is empty and does not even hold the prefix, so a
        // caller can tell the case by testing for an empty string.
        QTest::newRow("folder only") << "/tmp/media/" << "";
        QTest::newRow("nothing usable") << "/tmp/...." << "";
    }
    void uploadNames()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(SafeUploadName(QStringLiteral("70_"), path), name);
    }

    void shareLinksEncodeEveryValue()
    {
        // The parameters keep the order given, and an empty value still leaves its name in the
        // link.
        QCOMPARE(ShareLink(QStringLiteral("https://play/x"), {{"prodid", "12"}, {"assoc", ""}}),
                 QStringLiteral("https://play/x?prodid=12&assoc="));
        // Left as they are, '&' would start another parameter and '#' would end the query. A blank
        // is expected as %20, not as a plus sign.
        QCOMPARE(ShareLink(QStringLiteral("p"), {{"prodid", "12"}, {"assoc", "Big & Tall=1 #2"}}),
                 QStringLiteral("p?prodid=12&assoc=Big%20%26%20Tall%3D1%20%232"));
    }

    // Both texts may be empty, which gives a duration of 0. Otherwise the duration must be a
    // number that is not negative and the producer must be numeric. Rounding goes to the nearest
    // second: 12.49 gives 12 and 12.51 gives 13.
    void playListValues_data()
    {
        QTest::addColumn<QString>("duration");
        QTest::addColumn<QString>("pid");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("seconds");
        QTest::newRow("empty") << "" << "" << true << 0;
        QTest::newRow("rounded") << "12.49" << "7" << true << 12;
        QTest::newRow("rounded up") << "12.51" << "7" << true << 13;
        QTest::newRow("words") << "ten" << "" << false << 0;
        QTest::newRow("negative") << "-4" << "" << false << 0;
        QTest::newRow("bad producer") << "3" << "x7" << false << 0;
    }
    void playListValues()
    {
        QFETCH(QString, duration);
        QFETCH(QString, pid);
        QFETCH(bool, ok);
        QFETCH(int, seconds);
        TPlayListValues v;
        QString why;
        QCOMPARE(PlayListValues(duration, pid, QString(), v, why), ok);
        // A reason is given exactly when the values are refused. The duration is compared for
        // accepted values only, so the 0 in the refused rows is just a filler.
        QCOMPARE(why.isEmpty(), ok);
        if (ok)
            QCOMPARE(v.Duration, seconds);
    }

    // The four rows cover every pair of flags. The run flag counts only together with draw;
    // without draw, the order is by division and place whatever run says.
    void ridersOrder_data()
    {
        QTest::addColumn<bool>("draw");
        QTest::addColumn<bool>("run");
        QTest::addColumn<QString>("order");
        QTest::newRow("by run") << true << true << "Round ASC, Run ASC";
        QTest::newRow("by draw") << true << false << "Round ASC, RDraw ASC";
        QTest::newRow("by time") << false << false << "Round ASC, RDiv ASC, Place ASC";
        QTest::newRow("by time whatever run") << false << true << "Round ASC, RDiv ASC, Place ASC";
    }
    void ridersOrder()
    {
        QFETCH(bool, draw);
        QFETCH(bool, run);
        QFETCH(QString, order);
        QCOMPARE(RidersOrder(draw, run), order);
    }

    // ------------------------------------------------------------ member points

    void putMbrPointsLeavesExactlyTheLocalResults()
    {
        LocalPoints();
        // Old rows of this producer's association, and another producer's with
        // the same key, and this producer's of another association.
        Service(Db(), "INSERT INTO wMbrResults (ProducerID, Association, Assoc, District, Event, PKey, EName) VALUES "
                      "(7, 'NBHA', 'NBHA', 'D1', 9, 99, 'Old')");
        // These two old rows carry only producer and key. Which association they belong to shows
        // through the wMbrResults row with PKey 99, so clearing them depends on that link.
        Service(Db(), "INSERT INTO wMbrResultsDet (ProducerID, PKey, EClass, Points) VALUES (7, 99, 'Old', 1)");
        Service(Db(), "INSERT INTO wMbrResultsTime (ProducerID, PKey, EClass) VALUES (7, 99, 'Old')");
        // Key 11 is also the key of the first local event, so a delete by PKey without the
        // producer would take this row and its placing too.
        Service(Db(), "INSERT INTO wMbrResults (ProducerID, Association, Assoc, District, Event, PKey, EName) VALUES "
                      "(9, 'NBHA', 'NBHA', 'D1', 1, 11, 'Theirs')");
        Service(Db(), "INSERT INTO wMbrResultsDet (ProducerID, PKey, EClass, Points) VALUES (9, 11, 'Open', 4)");
        Service(Db(), "INSERT INTO wMbrResults (ProducerID, Association, Assoc, District, Event, PKey, EName) VALUES "
                      "(7, 'WPRA', 'WPRA', 'D1', 3, 77, 'Mine elsewhere')");

        WebObj->PutMbrPoints();

        // Row 99 is gone, events 11 and 12 are in, and the rows of producer 9 and of WPRA are
        // untouched. The local WPRA result 13 stays home because the program's association is
        // NBHA.
        QCOMPARE(Rows("SELECT ProducerID, Association, Event, PKey, EName, EDate, EMoney, Added FROM wMbrResults ORDER "
                      "BY ProducerID, Association, PKey"),
                 (QStringList{"7|NBHA|1|11|Ev 1|2026-05-01|1234.25|100.5", "7|NBHA|2|12|Ev 2|2026-05-02|1234.25|100.5",
                              "7|WPRA|3|77|Mine elsewhere|||", "9|NBHA|1|11|Theirs|||"}));
        QCOMPARE(Rows("SELECT ProducerID, PKey, RDiv, Fastest FROM wMbrResultsTime ORDER BY PKey, RDiv"),
                 (QStringList{"7|11|1D|15.123", "7|11|2D|15.623", "7|12|1D|16.001"}));
        QCOMPARE(Rows("SELECT ProducerID, PKey, RDiv, Round, Place, RiderID, Points, RMoney FROM wMbrResultsDet ORDER BY "
                      "ProducerID, PKey, RDiv"),
                 (QStringList{"7|11|1D|1|1|501|10|120.4", "7|11|2D|1|1|502|8|120.4", "7|12|1D|1|1|501|10|120.4",
                              "9|11|||||4|"}));
        // The upload marks what it sent in the local WEB column; result 13 was not sent and stays
        // unmarked.
        QCOMPARE(LocalRows("SELECT REC FROM MbrResults WHERE WEB ORDER BY REC"), (QStringList{"11", "12"}));
    }

    // LocalPoints is not called, so there is nothing to send. The old rows must go all the same,
    // which an early return on an empty list would prevent.
    void anAssociationWithoutResultsClearsItsServerRows()
    {
        Service(Db(), "INSERT INTO wMbrResults (ProducerID, Association, Assoc, District, Event, PKey) VALUES "
                      "(7, 'NBHA', 'NBHA', 'D1', 9, 99)");
        Service(Db(), "INSERT INTO wMbrResultsTime (ProducerID, PKey, EClass) VALUES (7, 99, 'Old')");
        WebObj->PutMbrPoints();
        QVERIFY(Rows("SELECT PKey FROM wMbrResults").isEmpty());
        QVERIFY(Rows("SELECT PKey FROM wMbrResultsTime").isEmpty());
    }

    // A row the service refuses half way leaves it as it was.
    void aFailedUploadLeavesTheServiceAsItWas()
    {
        LocalPoints();
        Service(Db(), "INSERT INTO wMbrResults (ProducerID, Association, Assoc, District, Event, PKey, EName) VALUES "
                      "(7, 'NBHA', 'NBHA', 'D1', 9, 99, 'Old')");
        // The service refuses the second event's placing.
        Exec(QStringLiteral("UPDATE MbrResultsDet SET ECLASS = '%1' WHERE REC = 3").arg(QString(30, u'x')));
        // The time row gets the same long class as the placing. Without it the placing would count
        // as untimed and be left out, and the service would have nothing to refuse.
        Exec(QStringLiteral("UPDATE MbrResultsTime SET ECLASS = '%1' WHERE REC = 3").arg(QString(30, u'x')));
        Service(Db(), "ALTER TABLE wMbrResultsDet ADD CHECK (ECLASS <> 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx')");
        Commit();
        // Only EDatabaseError is caught, so an upload that ends without an error, or with one of
        // another type, fails the test.
        bool failed = false;
        try {
            WebObj->PutMbrPoints();
        } catch (const EDatabaseError &) {
            failed = true;
        }
        QVERIFY(failed);
        // The old row is still there and event 11 is absent, though its own placings meet the
        // check. The local marks stay unset too, so no result counts as uploaded.
        QCOMPARE(Rows("SELECT PKey, EName FROM wMbrResults"), QStringList{"99|Old"});
        QCOMPARE(LocalRows("SELECT COUNT(*) FROM MbrResults WHERE WEB"), QStringList{"0"});
    }

    // ------------------------------------------------------------ member statistics

    void memberStatsAreKeptPerMember()
    {
        // Two members with accounts, one without, one without an online membership.
        const QString n = QStringLiteral("INSERT INTO AllNames (REC, USERNAME, ASSOCIATION, RIDERID, CUSTID, RNAME) "
                                         "VALUES (%1, 'u', 'NBHA', %1, %2, 'R%1')");
        // Members 1, 2 and 4 have accounts 201, 202 and 204, while member 3 has account 0. The
        // service below knows 201, 202 and 203, so only members 1 and 2 match on both sides.
        Exec(n.arg(1).arg(201));
        Exec(n.arg(2).arg(202));
        Exec(n.arg(3).arg(0));
        Exec(n.arg(4).arg(204));
        const QString m = QStringLiteral("INSERT INTO Members (REC, ASSOCIATION, RIDERID, ASSOC, STATE, DISTRICT, MEMBER, "
                                         "HORSE) VALUES (%1, 'NBHA', %1, 'NBHA', 'TX', 'D1', 'M%1', 'Dash')");
        for (int i = 1; i <= 4; ++i)
            Exec(m.arg(i));
        // The second value is both RIDERID and MREC, which ties each statistic to the member of
        // the same number. Points are ten times that number, so 10 and 20 are expected and 30 and
        // 40 must not appear.
        const QString d = QStringLiteral("INSERT INTO MembersDet (REC, ASSOCIATION, RIDERID, MREC, ECLASS, DIV, POINTS, "
                                         "RMONEY) VALUES (%1, 'NBHA', %2, %2, 'Open', '1D', %3, 50.25)");
        for (int i = 1; i <= 4; ++i)
            Exec(d.arg(i).arg(i).arg(i * 10));
        Commit();
        const QString w = QStringLiteral("INSERT INTO wMembers (Rec, CustID, Association, State, District, Member, Horse) "
                                         "VALUES (%1, %2, 'NBHA', 'TX', 'D1', 'M%1', 'Dash')");
        Service(Db(), w.arg(1).arg(201));
        Service(Db(), w.arg(2).arg(202));
        Service(Db(), w.arg(3).arg(203));

        // The second run has to replace the rows of the first: there are still two rows
        // afterwards, but two success messages.
        WebObj->PutMbrStats();
        WebObj->PutMbrStats();

        QCOMPARE(Rows("SELECT CustID, Association, ProducerID, Horse, EClass, RDiv, Points, RMoney FROM wMembersDet "
                      "ORDER BY CustID"),
                 (QStringList{"201|NBHA|7|Dash|Open|1D|10|50.25", "202|NBHA|7|Dash|Open|1D|20|50.25"}));
        QCOMPARE(Rec->Texts().count(QStringLiteral("Member Stats Uploaded successfully.")), 2);
    }

    // ------------------------------------------------------------ parks and fields

    void uploadFieldsLeavesExactlyTheLocalParksAndFields()
    {
        Exec("INSERT INTO Parks (REC, USERNAME, PARK, ADDRESS, CSZ, DEF) VALUES (1, 'u', 'North', '1 Main', 'Waco TX', "
             "TRUE)");
        Exec("INSERT INTO Parks (REC, USERNAME, PARK, ADDRESS, CSZ, DEF) VALUES (2, 'u', 'South', '2 Elm', 'Waco TX', "
             "FALSE)");
        const QString f = QStringLiteral("INSERT INTO FieldsQry (REC, USERNAME, PARK, FLDNUM, FLDNAME, FLDTYPE, SCHEDULE, "
                                         "FOPEN) VALUES (%1, 'u', '%2', %3, 'F%3', 'Grass', TRUE, FALSE)");
        Exec(f.arg(1).arg("North").arg(1));
        Exec(f.arg(2).arg("North").arg(2));
        Exec(f.arg(3).arg("South").arg(1));
        Commit();
        // The old upload, another producer's park, and a facility's own field.
        Service(Db(), "INSERT INTO wParks (Rec, ProducerID, Park) VALUES (5, 7, 'Gone')");
        // Rec 5 and 6 are taken before the upload, and the new parks are expected as 7 and 8,
        // although 5 is removed.
        Service(Db(), "INSERT INTO wParks (Rec, ProducerID, Park) VALUES (6, 9, 'Theirs')");
        Service(Db(), "INSERT INTO wFields (ProducerID, Park, FldNum, FldName) VALUES (7, 'Gone', 1, 'Old')");
        Service(Db(), "INSERT INTO wFacilities (FacilityID, CustID, Facility) VALUES (3, 70, 'Arena')");
        // This field also belongs to producer 7 but hangs on a facility and has no park, so
        // clearing by producer alone would lose it.
        Service(Db(), "INSERT INTO wFields (ProducerID, FacilityID, FldNum, FldName) VALUES (7, 3, 1, 'Ring')");
        // Opened after the inserts, so that the query holds both parks when the upload starts.
        QryMod->ParksQry->Open();

        WebObj->UploadFields();

        QCOMPARE(Rows("SELECT Rec, ProducerID, Park, Def, Address FROM wParks ORDER BY Rec"),
                 (QStringList{"6|9|Theirs||", "7|7|North|true|1 Main", "8|7|South|false|2 Elm"}));
        QCOMPARE(Rows("SELECT ProducerID, Park, FacilityID, FldNum, FldName, Schedule, FOpen FROM wFields ORDER BY "
                      "FacilityID NULLS FIRST, Park, FldNum"),
                 (QStringList{"7|North||1|F1|true|false", "7|North||2|F2|true|false", "7|South||1|F1|true|false",
                              "7||3|1|Ring||"}));
        // Nothing may be left uncommitted on the service connection once the upload returns.
        QVERIFY(!ServerMod->CLTransaction->Dirty());
    }

    // Only the flag is cleared; the test can still query the service. Local results exist, so an
    // upload that ignored the flag would leave rows behind. No dialog may appear either.
    void offlineUploadsDoNothing()
    {
        LocalPoints();
        ServerMod->CLConnected = false;
        WebObj->PutMbrPoints();
        WebObj->PutMbrStats();
        WebObj->UploadFields();
        QVERIFY(Rows("SELECT PKey FROM wMbrResults").isEmpty());
        QVERIFY(Rec->Shown.isEmpty());
    }
};

// The class with Q_OBJECT stands in this source file, so the moc output has to be included here
// for the test to link.
QTEST_MAIN(TestWebUploads)
#include "test_webuploads.moc"
