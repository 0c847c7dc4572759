// The event upload against the online service's stand-in procedures and
// the FTP peer, and the event's share link.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include "events/EventsU.h"
#include "online/IOModU.h"
#include "online/ServerU.h"
#include "platform/DataSetU.h"
#include "platform/DialogsU.h"
#include "platform/FtpClientU.h"
#include "races/tests/RaceFixtureU.h"
#include "testing/OnlineServiceU.h"

using namespace Testing;
using namespace RaceFixture;

namespace {

// The same number is written out in the SQL below as 41 and in PID_41, so a change here has to be
// made there too.
const int Producer = 41;

} // namespace

class TestEventUpload : public QObject {
    Q_OBJECT

    std::unique_ptr<TOnlineService> Online;

    // Gives one string per row with the columns joined by bars; an empty value leaves nothing
    // between them, as in "Open_-_Short_Go||0".
    QStringList Server(const QString &sql)
    {
        return ServiceRows(Online->Db(), sql, true);
    }

    // The address must be set before InitCaldrith connects to it. The FTP settings go both to the
    // profile in ServerObj and to the client in IOMod, so a test that changes one, such as the
    // port, has to change the other as well.
    void ConnectService()
    {
        const TPeers p = Peers();
        PointAtService(p.EchoPort);
        // A failed QVERIFY leaves only this method; the calling test carries on, although it is
        // already counted as failed.
        QVERIFY(ServerMod->InitCaldrith());
        ServerObj->ProducerID = Producer;
        ServerObj->CustID = 500;
        ServerObj->PubPoint = QStringLiteral("PID_41");
        ServerObj->FTP_Enabled = true;
        ServerObj->FTP_Host = p.FtpHost;
        ServerObj->FTP_Port = p.FtpPort;
        ServerObj->FTP_Username = p.FtpUser;
        ServerObj->FTP_Password = p.FtpPassword;
        ServerObj->FTP_BannersDir = BannersDir;
        ServerObj->URL_Banner = QStringLiteral("https://img.example/banners");
        TFtpClient &c = *IOMod->FTPdata;
        c.Host = p.FtpHost;
        c.Port = p.FtpPort;
        c.Username = p.FtpUser;
        c.Password = p.FtpPassword;
    }

    // Named once per run with the process id, so that runs at the same time on one FTP root do not
    // clear each other's files. It is empty until initTestCase has got that far.
    QString BannersDir;

    // Event 7 with a class for the web and one that is not, their rounds,
    // schedule lines, fee items, a payout format and a banner picture.
    void MakeFixture(const QString &picture)
    {
        MakeEvent();
        // WebUpd is the mark that the event waits for upload. PayAllPercent has a fraction on
        // purpose: it arrives at the service as 12, while PayAllAmt keeps its 19.99.
        Exec(QStringLiteral("UPDATE Events SET City = 'Ada', State = 'OK', BDate = :BDate, BTime = :BTime, ECategory = "
                            "'Rodeo', EType = 'Barrels', PayAllPercent = 12.5, RequireSS = TRUE, PayRate = 2.5, PayAllAmt "
                            "= 19.99, UseImg = TRUE, Img_FileName = :Img, WebUpd = TRUE, Disclaimer = :Disclaimer"),
             {{QStringLiteral("BDate"), QDate(2026, 6, 13)}, {QStringLiteral("BTime"), QTime(18, 30)},
              {QStringLiteral("Img"), picture}, {QStringLiteral("Disclaimer"), QByteArray("Ride at your own risk")}});
        ServerMod->BKTransaction->CommitRetaining();
        MakeClass(QStringLiteral("Open"), 1, {{QStringLiteral("WEB"), true}, {QStringLiteral("CARRYS"), QStringLiteral("Youth")},
                                              {QStringLiteral("EXEMPT"), true}, {QStringLiteral("USE"), true},
                                              {QStringLiteral("FEE"), 25}});
        MakeRound(QStringLiteral("Open"), 1, {{QStringLiteral("RDATE"), QDate(2026, 6, 13)}, {QStringLiteral("FEE"), 10},
                                              {QStringLiteral("PAYPERCENT"), 80.0}});
        // Has a two-digit number and no date, fee or percentage, so it also tests the empty
        // values: the service gets no date and zeros.
        MakeRound(QStringLiteral("Open"), 12, {{QStringLiteral("RNAME"), QStringLiteral("Short Go")}});
        // This class and its round must not reach the service, because WEB is false.
        MakeClass(QStringLiteral("Hidden"), 2, {{QStringLiteral("WEB"), false}});
        MakeRound(QStringLiteral("Hidden"), 1);
        for (int i : {2, 1})
            Put(QStringLiteral("Schedule"), With(Scope(), {{QStringLiteral("REC"), i}, {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                                           {QStringLiteral("EORDER"), i},
                                                           {QStringLiteral("COMMENTS"), QStringLiteral("Line %1").arg(i)}}));
        // The pair holds the key and the WEB flag: Item 1 is to be sent, Item 2 is not.
        for (const auto &[rec, web] : {std::pair{1, true}, std::pair{2, false}})
            Put(QStringLiteral("EItems"), With(Scope(), {{QStringLiteral("REC"), rec}, {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                                         {QStringLiteral("DESCRIPTION"), QStringLiteral("Item %1").arg(rec)},
                                                         {QStringLiteral("CREDIT"), 5.5}, {QStringLiteral("WEB"), web}}));
        Put(QStringLiteral("Formats"), {{QStringLiteral("REC"), 1}, {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                        {QStringLiteral("ASSOCIATION"), Assoc}, {QStringLiteral("EFORMAT"), QStringLiteral("4D")},
                                        {QStringLiteral("D1"), 40.0}, {QStringLiteral("D6T"), 6.5}});
        Put(QStringLiteral("Associations"), {{QStringLiteral("REC"), 1}, {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                             {QStringLiteral("ASSOCIATION"), Assoc},
                                             {QStringLiteral("DESCRIPTION"), QStringLiteral("Barrel Horses")}});

        // An earlier upload of the hidden class, and another producer's schedule of the same event number.
        Service(Online->Db(), QStringLiteral("INSERT INTO wClasses (ProducerID, Event, EClass) VALUES (41, 7, 'Hidden')"));
        Service(Online->Db(), QStringLiteral("INSERT INTO wClassesDet (ProducerID, Event, EClass, Round) VALUES (41, 7, 'Hidden', 1)"));
        for (const char *row : {"41, 'NBHA', 7, 9, 'Stale'", "99, 'NBHA', 7, 1, 'Theirs'"})
            Service(Online->Db(), QStringLiteral("INSERT INTO wSchedule (ProducerID, Association, Event, EOrder, Comments) VALUES (%1)")
                       .arg(QLatin1String(row)));
        // Matches the event's ECategory and EType, so its picture is the address used when no
        // banner can be sent.
        Service(Online->Db(), QStringLiteral("INSERT INTO wApps (Rec, ECategory, App, AppImage) VALUES (1, 'Rodeo', 'Barrels', "
                              "'https://img.example/barrels.png')"));
    }

    // Reads the stored upload mark from the table, so it shows the database's state and not that
    // of a cached object.
    bool Marked()
    {
        return Column(QStringLiteral("Events"), QStringLiteral("WEBUPD")).value(0).toBool();
    }

private slots:
    void initTestCase()
    {
        REQUIRE_PEER(TOnlineService::Available() && Peers().HasEcho() && Peers().HasFtp(), "online service stand-in, echo and FTP");
        Online = std::make_unique<TOnlineService>();
        QVERIFY2(Online->Open(), qPrintable(Online->Error()));
        BannersDir = QStringLiteral("banners%1").arg(QCoreApplication::applicationPid());
    }

    // Runs before each test and each data row. The directory is removed and made again so that a
    // banner left by an earlier test cannot pass for a new one.
    void init()
    {
        QVERIFY(Online->Reset());
        QDir(Peers().FtpRoot + u'/' + BannersDir).removeRecursively();
        QVERIFY(QDir().mkpath(Peers().FtpRoot + u'/' + BannersDir));
    }

    void cleanupTestCase()
    {
        // With an empty name the path would be the FTP root itself, and the removal would take
        // everything in it. The name is empty when initTestCase ended early.
        if (!BannersDir.isEmpty())
            QDir(Peers().FtpRoot + u'/' + BannersDir).removeRecursively();
    }

    void theEventArrivesWholeWithItsBanner()
    {
        TConnected c;
        ConnectService();
        // The blanks in folder and file name matter: the service's name drops the folder, puts E7_
        // for the event in front and turns the blank into an underscore, giving E7_Big_Show.jpg.
        const QString picture = c.Home.Root() + QStringLiteral("/My Pics/Big Show.jpg");
        QVERIFY(QDir().mkpath(c.Home.Root() + QStringLiteral("/My Pics")));
        {
            // The inner block closes the file, so its bytes are on disk before the upload reads
            // it.
            QFile f(picture);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("JPEG bytes");
        }
        MakeFixture(picture);
        Select(QStringLiteral("Open"), 1);
        // Blend, its count and the notice come from the session object and not from the event's
        // row, yet they arrive in the same wEvents row.
        SysObj->Blend = true;
        SysObj->BlendCount = 3;
        SysObj->PostNotice = true;
        SysObj->Notice = QStringLiteral("Gates at 5");

        TDialogRecorder d;
        QVERIFY(EventObj->UpdEvent(Producer, Assoc, Event));
        QVERIFY2(d.Texts().isEmpty(), qPrintable(d.Texts().join(u'\n')));
        // A completed upload takes the mark off again.
        QVERIFY(!Marked());

        // The banner address is built from URL_Banner, PubPoint and the new file name. PDF is
        // empty, which is why the expected string ends in a bar.
        QCOMPARE(Server(QStringLiteral("SELECT ENAME, CITY, STATE, BDATE, BTIME, PAYALLPERCENT, PAYALLAMT, REQUIRE_SS, BLEND, "
                                       "BLENDCOUNT, POSTNOTICE, NOTICE, BANNER_URL, DISCLAIMER, PDF FROM wEvents")),
                 QStringList{"Spring Fling|Ada|OK|2026-06-13|18:30:00.000|12|19.99|true|true|3|true|Gates at 5|"
                             "https://img.example/banners/PID_41/E7_Big_Show.jpg|Ride at your own risk|"});
        // The init method makes only the banners directory, so the PID_41 directory below it has
        // to come into being during the upload.
        QFile banner(Peers().FtpRoot + u'/' + BannersDir + QStringLiteral("/PID_41/E7_Big_Show.jpg"));
        QVERIFY(banner.open(QIODevice::ReadOnly));
        QCOMPARE(banner.readAll(), QByteArray("JPEG bytes"));

        // A single row proves two things: Hidden was not sent, and its row from the earlier upload
        // was removed.
        QCOMPARE(Server(QStringLiteral("SELECT ECLASS, CARRYS, EX, USEFEE, FEE, CARRY FROM wClasses")),
                 QStringList{"Open|Youth|true|true|25|false"});
        // The round name is sent with the class in front and blanks as underscores: "Short Go" of
        // Open becomes Open_-_Short_Go. CLASSRND joins class and number, as in Open12.
        QCOMPARE(Server(QStringLiteral("SELECT ECLASS, ROUND, CLASSRND, RNDNAME, RDATE, FEE, PERCENT, ARCHIVE FROM wClassesDet ORDER BY ROUND")),
                 (QStringList{"Open|1|Open1|Open_-_Go_1|2026-06-13|10|80|true", "Open|12|Open12|Open_-_Short_Go||0|0|true"}));
        QCOMPARE(Server(QStringLiteral("SELECT PRODUCERID, EORDER, COMMENTS FROM wSchedule ORDER BY PRODUCERID, EORDER")),
                 (QStringList{"41|1|Line 1", "41|2|Line 2", "99|1|Theirs"}));
        QCOMPARE(Server(QStringLiteral("SELECT DESCRIPTION, FEE FROM wItems")), QStringList{"Item 1|5.5"});
        QCOMPARE(Server(QStringLiteral("SELECT ASSOCIATION, EFORMAT, D1, D6T FROM wFormats")), QStringList{"NBHA|4D|40|6.5"});
        // CUSTID comes from the connected profile, PAYRATE from the event's own row.
        QCOMPARE(Server(QStringLiteral("SELECT CUSTID, STATUS, PAYRATE FROM wShared")), QStringList{"500|Active|2.5"});
        QCOMPARE(Server(QStringLiteral("SELECT ASSOCIATION, DESCRIPTION FROM wAssociations")), QStringList{"NBHA|Barrel Horses"});

        // The banner cannot be sent: the address stays the profile's picture.
        IOMod->FTPdata->Port = 1;
        // Changed in the profile as well as in the client, so that neither setting leads back to
        // the working FTP peer.
        ServerObj->FTP_Port = 1;
        Exec(QStringLiteral("UPDATE Events SET WebUpd = TRUE"));
        ServerMod->BKTransaction->CommitRetaining();
        // A banner that fails does not fail the upload: the rows are still sent and the result is
        // true.
        QVERIFY(EventObj->UpdEvent(Producer, Assoc, Event));
        QCOMPARE(Server(QStringLiteral("SELECT BANNER_URL FROM wEvents")), QStringList{"https://img.example/barrels.png"});
    }

    void aFailedUploadLeavesTheServiceAndTheMarkAsTheyWere()
    {
        TConnected c;
        ConnectService();
        // Without FTP and without a picture, the banner plays no part, and the failure can only
        // come from the rows.
        ServerObj->FTP_Enabled = false;
        MakeFixture(QString());
        // The service keeps 100 characters of a round's name: the second round fails.
        Exec(QStringLiteral("UPDATE EClassesDet SET RName = :R WHERE Round_Num = 12"), {{QStringLiteral("R"), QString(150, u'x')}});
        ServerMod->BKTransaction->CommitRetaining();
        Select(QStringLiteral("Open"), 1);
        // The first round's name fits and the second, at 150 characters, does not, so the error
        // strikes partway through. The checks below show that none of the earlier steps remain:
        // the old Hidden rows and the Stale line are back and no event row exists.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, EventObj->UpdEvent(Producer, Assoc, Event));
        QCOMPARE(Server(QStringLiteral("SELECT ECLASS FROM wClasses")), QStringList{"Hidden"});
        QCOMPARE(Server(QStringLiteral("SELECT ECLASS FROM wClassesDet")), QStringList{"Hidden"});
        QVERIFY(Server(QStringLiteral("SELECT EVENT FROM wEvents")).isEmpty());
        QCOMPARE(Server(QStringLiteral("SELECT COMMENTS FROM wSchedule WHERE PRODUCERID = 41")), QStringList{"Stale"});
        // The mark has to survive the failure, or the event would not be picked up by a later
        // upload.
        QVERIFY(Marked());

        // No such event: nothing sent, and a marked event stays marked; offline likewise.
        QVERIFY(!EventObj->UpdEvent(Producer, Assoc, 8));
        EventObj->PostEvents(Producer, QStringLiteral("NONE"));
        ServerMod->CLConnected = false;
        // Uses the real association, so the missing connection is what keeps the event from being
        // sent.
        EventObj->PostEvents(Producer, Assoc);
        QVERIFY(Marked());
    }

    void shareLinkEncodesEveryValue_data()
    {
        QTest::addColumn<QString>("assoc");
        QTest::addColumn<QString>("link");
        QTest::newRow("plain") << "DEMO" << "https://play.example/p?prodid=12&assoc=DEMO&event=7";
        // A bare ampersand would end the assoc value early and start another parameter. Blanks are
        // written as %20, not as a plus sign.
        QTest::newRow("ampersand and blanks") << "A & B" << "https://play.example/p?prodid=12&assoc=A%20%26%20B&event=7";
        // Signs with a meaning of their own in a link: unencoded, the # would cut off everything
        // after it, including the event number.
        QTest::newRow("query marks") << "x=1?#" << "https://play.example/p?prodid=12&assoc=x%3D1%3F%23&event=7";
    }
    void shareLinkEncodesEveryValue()
    {
        QFETCH(QString, assoc);
        QFETCH(QString, link);
        // ShareLink is static and works from its arguments alone, so this test needs no connection
        // or event.
        QCOMPARE(TEventObj::ShareLink(QStringLiteral("https://play.example/p"), 12, assoc, 7), link);
    }
};

QTEST_MAIN(TestEventUpload)
#include "test_eventupload.moc"
