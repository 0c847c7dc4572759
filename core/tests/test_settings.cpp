// Settings and connections: the program's registry key with its defaults,
// the database key and the database name it gives, the connection settings,
// the local database on the embedded engine and on a server, the online
// service's echo test and database, the server's users, and this
// workstation's Config row.

#include <QApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <future>
#include <thread>

#include "testing/OnlineServiceU.h"
#include "testing/ProgramU.h"

using namespace Testing;

namespace {

// A peer on loopback that answers whatever it gets with `reply`.
class TOddPeer {
public:
    // Returns only once the thread has a port to report, so Port can be used as soon as the object
    // exists. The reply is copied into the thread, which needs nothing from the caller afterwards.
    explicit TOddPeer(const QByteArray &reply)
    {
        std::promise<int> port;
        // The future must be taken before the promise is moved into the lambda. The lambda is
        // mutable because set_value changes the promise it owns.
        auto portReady = port.get_future();
        Thread = std::thread([reply, p = std::move(port)]() mutable {
            // The server is created inside the thread that uses it, since Qt sockets belong to the
            // thread that made them. The accepted socket is a child of this server and goes away
            // with it.
            QTcpServer server;
            server.listen(QHostAddress::LocalHost, 0);
            p.set_value(server.serverPort());
            // With no event loop in this thread, the blocking wait calls do the work. The limit of
            // 20 seconds lets the thread end, and the destructor's join return, even when nobody
            // connects.
            if (!server.waitForNewConnection(20000))
                return;
            QTcpSocket *s = server.nextPendingConnection();
            // The reply goes out even if the client sends nothing within 10 seconds.
            if (s->waitForReadyRead(10000))
                s->readAll();
            s->write(reply);
            s->waitForBytesWritten(5000);
            // Leaves the closing to the client for up to 5 seconds, so that it can read the reply
            // before the socket is destroyed.
            s->waitForDisconnected(5000);
        });
        Port = portReady.get();
    }
    // A joinable std::thread must be joined before it is destroyed, so leaving the scope waits for
    // the conversation to end.
    ~TOddPeer() { Thread.join(); }
    int Port = 0;

private:
    std::thread Thread;
};

// Stores the value under the registry type that matches the variant: bool, integer, or string for
// anything else. A test can therefore plant a value of the wrong type by passing, say, the string
// "yes" for a flag. The key is created if it is missing.
void WriteProgramValue(const QString &name, const QVariant &value)
{
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    QVERIFY(reg.OpenKey(QStringLiteral("SOFTWARE\\Stadivo\\Brennick"), true));
    if (value.typeId() == QMetaType::Bool)
        reg.WriteBool(name, value.toBool());
    else if (value.typeId() == QMetaType::Int)
        reg.WriteInteger(name, value.toInt());
    else
        reg.WriteString(name, value.toString());
}

// The fields as the main window sets them when it first shows.
void WorkingDefaults()
{
    // These go through SysObj, so the tests call this after making their TProgram. The two
    // Internet flags differ, which would expose a mix-up between them when they are stored and
    // read.
    SysObj->App = QStringLiteral("Brennick");
    SysObj->InternetAccess = true;
    SysObj->InternetPrompt = false;
    SysObj->PrgmDir = QStringLiteral("/opt/brennick/");
    SysObj->PrgmName = QStringLiteral("Brennick9");
}

// Gives the first column of the first row as an integer. The statement must return a row, as
// SELECT COUNT(*) does even on an empty table.
int Scalar(const QString &sql)
{
    auto q = LocalQuery(sql);
    q->Open();
    return q->Fields().at(0)->AsInteger();
}

} // namespace

// The class has no fields: each test builds its own home, program or connection on the stack, so
// nothing is handed from one test to the next. Qt Test runs the private slots as tests and uses
// databaseName_data to feed databaseName.
class TestSettings : public QObject {
    Q_OBJECT

private slots:
    void emptyStoreGivesDefaultsAndWritesThemBack()
    {
        // Declared before the program, so it is destroyed after it.
        Testing::TTestHome home;
        TProgram program;
        Testing::TDialogRecorder dialogs;
        WorkingDefaults();
        // With no key the read reports false and leaves the fields alone, which is why the write
        // that follows stores the values from WorkingDefaults.
        QVERIFY(!SysObj->ReadProgram_REG());
        QVERIFY(SysObj->WriteProgram_REG());

        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        QVERIFY(reg.OpenKeyReadOnly(QStringLiteral("SOFTWARE\\Stadivo\\Brennick")));
        // WorkingDefaults does not touch AppID or Setup, so 0 and false are what a new program
        // holds for them.
        QCOMPARE(reg.ReadInteger(QStringLiteral("AppID")), 0);
        QCOMPARE(reg.ReadString(QStringLiteral("App")), QStringLiteral("Brennick"));
        QCOMPARE(reg.ReadBool(QStringLiteral("InternetAccess")), true);
        QCOMPARE(reg.ReadBool(QStringLiteral("InternetPrompt")), false);
        QCOMPARE(reg.ReadString(QStringLiteral("PrgmDir")), QStringLiteral("/opt/brennick/"));
        QCOMPARE(reg.ReadString(QStringLiteral("PrgmName")), QStringLiteral("Brennick9"));
        QCOMPARE(reg.ReadBool(QStringLiteral("Setup")), false);
        // AchDir was not set, and the write leaves the value out altogether instead of storing an
        // empty string.
        QVERIFY(!reg.ValueExists(QStringLiteral("AchDir")));

        // The fields are moved away from the stored values first, so the checks below can pass
        // only if the read really fills them.
        SysObj->InternetAccess = false;
        SysObj->PrgmName.clear();
        QVERIFY(SysObj->ReadProgram_REG());
        QCOMPARE(SysObj->InternetAccess, true);
        QCOMPARE(SysObj->PrgmName, QStringLiteral("Brennick9"));
        QVERIFY(dialogs.Shown.isEmpty());
    }

    void keyWithOnlyAppKeepsTheOtherFields()
    {
        Testing::TTestHome home;
        TProgram program;
        WorkingDefaults();
        WriteProgramValue(QStringLiteral("App"), QStringLiteral("Brennick"));
        WriteProgramValue(QStringLiteral("AchDir"), QStringLiteral("/srv/ach/"));
        // Missing values do not make the read fail. PrgmDir and InternetAccess keep what they
        // held, while AchDir, which is present, is taken from the key.
        QVERIFY(SysObj->ReadProgram_REG());
        QCOMPARE(SysObj->PrgmDir, QStringLiteral("/opt/brennick/"));
        QCOMPARE(SysObj->InternetAccess, true);
        QCOMPARE(SysObj->AchDir, QStringLiteral("/srv/ach/"));
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        QVERIFY(reg.OpenKeyReadOnly(QStringLiteral("SOFTWARE\\Stadivo\\Brennick")));
        // Reading must not write the current fields back as defaults.
        QVERIFY(!reg.ValueExists(QStringLiteral("PrgmDir")));
    }

    void wrongTypeInProgramKeyIsSilent()
    {
        Testing::TTestHome home;
        TProgram program;
        Testing::TDialogRecorder dialogs;
        WorkingDefaults();
        WriteProgramValue(QStringLiteral("App"), QStringLiteral("Brennick"));
        // Passed as a string, so it is stored as one, while ReadProgram_REG expects a bool. The
        // read returns false without a dialog, unlike the database key, where a wrong type shows a
        // message.
        WriteProgramValue(QStringLiteral("InternetAccess"), QStringLiteral("yes"));
        QVERIFY(!SysObj->ReadProgram_REG());
        QVERIFY(dialogs.Shown.isEmpty());
    }

    void databaseName_data()
    {
        // The column names and types must match the QFETCH lines in databaseName.
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("expected");
        // This is DBPath followed by DBName as databaseName writes them. An empty protocol or
        // "local" in any of the tested spellings gives this path, and host and port play no part.
        const QString path = QStringLiteral("/home/office/Documents/Stadivo/BKDATABASE.IB");
        QTest::newRow("empty") << QString() << QStringLiteral("3050") << path;
        QTest::newRow("local") << QStringLiteral("local") << QStringLiteral("3050") << path;
        QTest::newRow("LOCAL") << QStringLiteral("LOCAL") << QStringLiteral("3050") << path;
        QTest::newRow("Local") << QStringLiteral("Local") << QString() << path;
        // For TCP the name is host, then a slash and the port if there is one, then a colon and
        // DBName: "dbhost" + "/3050" + ":" + "BKDATABASE.IB". DBPath is not used, though it is
        // set.
        QTest::newRow("TCP with port") << QStringLiteral("TCP") << QStringLiteral("3050")
                                       << QStringLiteral("dbhost/3050:BKDATABASE.IB");
        QTest::newRow("TCP without port") << QStringLiteral("TCP") << QString() << QStringLiteral("dbhost:BKDATABASE.IB");
    }

    void databaseName()
    {
        QFETCH(QString, protocol);
        QFETCH(QString, port);
        QFETCH(QString, expected);
        Testing::TTestHome home;
        TProgram program;
        WriteDatabaseValue(QStringLiteral("DBProtocol"), protocol);
        WriteDatabaseValue(QStringLiteral("DBPort"), port);
        WriteDatabaseValue(QStringLiteral("DBHost"), QStringLiteral("dbhost"));
        WriteDatabaseValue(QStringLiteral("DBPath"), QStringLiteral("/home/office/Documents/Stadivo/"));
        WriteDatabaseValue(QStringLiteral("DBName"), QStringLiteral("BKDATABASE.IB"));
        QVERIFY(ServerMod->ReadDatabase_REG());
        QCOMPARE(ServerMod->DBServer, expected);
        // No DBServerType was written; the read still succeeds and the field stays empty.
        QCOMPARE(ServerMod->DBServerType, QString());
    }

    void databaseKeyErrors()
    {
        Testing::TTestHome home;
        TProgram program;
        Testing::TDialogRecorder dialogs;
        // A missing key is an ordinary failure: both calls return false and no dialog appears.
        QVERIFY(!ServerMod->ReadDatabase_REG());
        QVERIFY(!ServerMod->InitDatabase());
        QVERIFY(dialogs.Shown.isEmpty());

        WriteDatabaseValue(QStringLiteral("DBName"), QStringLiteral("BKDATABASE.IB"));
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        // Opened without creating it, because the WriteDatabaseValue call above has already made
        // the key.
        QVERIFY(reg.OpenKey(DatabaseKey, false));
        // The port is expected as a string, so an integer makes the read fail. InitDatabase passes
        // that failure on with exactly one message and never gets as far as connecting.
        reg.WriteInteger(QStringLiteral("DBPort"), 3050);
        QVERIFY(!ServerMod->InitDatabase());
        QCOMPARE(dialogs.Texts(), QStringList{QStringLiteral("ERROR in ReadDatabase_Reg")});
        QCOMPARE(dialogs.Shown[0].kind, TDialogRequest::ShowMessage);
        QVERIFY(!ServerMod->BKDatabase->Connected());
    }

    void writeDatabaseKeyReadsBack()
    {
        Testing::TTestHome home;
        TProgram program;
        ServerMod->DBHost = QStringLiteral("office-server");
        ServerMod->DBPort = QStringLiteral("3050");
        ServerMod->DBName = QStringLiteral("/data/BKDATABASE.IB");
        ServerMod->DBProtocol = QStringLiteral("TCP");
        ServerMod->GraphDir = QStringLiteral("/data/Graphics/");
        QVERIFY(ServerMod->WriteDatabase_REG());
        // Cleared so that the values compared below must come from the registry.
        ServerMod->DBHost.clear();
        ServerMod->GraphDir.clear();
        QVERIFY(ServerMod->ReadDatabase_REG());
        QCOMPARE(ServerMod->DBHost, QStringLiteral("office-server"));
        QCOMPARE(ServerMod->GraphDir, QStringLiteral("/data/Graphics/"));
        // DBServer is put together by the read. DBName holds a full path here, which follows the
        // colon unchanged.
        QCOMPARE(ServerMod->DBServer, QStringLiteral("office-server/3050:/data/BKDATABASE.IB"));
    }

    void connectionSettingsHaveDefaults()
    {
        Testing::TTestHome home;
        // Called on the class itself, so this test needs no TProgram.
        TConnectionSettings s = TServerMod::ReadConnections_REG();
        QCOMPARE(s.DBUser, QStringLiteral("QUORVEL"));
        QCOMPARE(s.DBRole, QStringLiteral("BRENNICK_DB"));
        QCOMPARE(s.CLPort, QStringLiteral("3060"));
        QCOMPARE(s.CLName, QStringLiteral("Caldrith"));
        QCOMPARE(s.CLUser, QStringLiteral("SYSDBA"));
        QCOMPARE(s.CLEchoPort, QStringLiteral("7"));
        QCOMPARE(s.SecUser, QStringLiteral("SYSDBA"));
        // Only the presence of the passwords and the host is checked, so their defaults can change
        // without touching this test.
        QVERIFY(!s.DBPassword.isEmpty());
        QVERIFY(!s.CLPassword.isEmpty());
        QVERIFY(!s.CLHost.isEmpty());

        WriteDatabaseValue(QStringLiteral("CLHost"), QStringLiteral("127.0.0.1"));
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        QVERIFY(reg.OpenKey(DatabaseKey, false));
        // Unlike DBPort in databaseKeyErrors, an integer is accepted here and comes back as the
        // string "7007".
        reg.WriteInteger(QStringLiteral("CLEchoPort"), 7007);
        s = TServerMod::ReadConnections_REG();
        QCOMPARE(s.CLHost, QStringLiteral("127.0.0.1"));
        QCOMPARE(s.CLEchoPort, QStringLiteral("7007"));
    }

    void opensTheModelDatabaseOnTheEmbeddedEngine()
    {
        // With false the test calls InitDatabase itself; tests that use TConnected without an
        // argument go straight to the database.
        TConnected c(false);
        Testing::TDialogRecorder dialogs;
        QVERIFY(ServerMod->InitDatabase());
        QVERIFY(ServerMod->DBConnected);
        QVERIFY(ServerMod->BKTransaction->Active());
        QCOMPARE(Scalar(QStringLiteral("SELECT COUNT(*) FROM Version")), 1);
        QVERIFY(dialogs.Shown.isEmpty());
        // The login's defaults are used, never stored.
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        QVERIFY(reg.OpenKeyReadOnly(DatabaseKey));
        QVERIFY(!reg.ValueExists(QStringLiteral("DBPassword")));
    }

    void wrongNameShowsOneMessage()
    {
        TConnected c(false);
        Testing::TDialogRecorder dialogs;
        // Changed after the set-up but before InitDatabase, which reads the key again on each call
        // and so picks up the new name.
        WriteDatabaseValue(QStringLiteral("DBName"), QStringLiteral("NOSUCH.IB"));
        QVERIFY(!ServerMod->InitDatabase());
        QVERIFY(!ServerMod->DBConnected);
        QCOMPARE(dialogs.Texts(), QStringList{QStringLiteral("Unable to connect to NOSUCH.IB!")});
    }

    void opensTheDatabaseOnTheServer()
    {
        const Testing::TPeers peers = Testing::Peers();
        REQUIRE_PEER(peers.HasFirebird(), "Firebird server");
        Testing::TTestHome home;
        TProgram program;
        PointAtServer(Testing::ServerDatabase(QStringLiteral("core_settings.fdb")));
        QVERIFY(ServerMod->InitDatabase());
        QCOMPARE(Scalar(QStringLiteral("SELECT COUNT(*) FROM Version")), 1);

        // A login the server refuses is the same failure as a wrong name.
        Testing::TDialogRecorder dialogs;
        WriteDatabaseValue(QStringLiteral("DBPassword"), QStringLiteral("not-the-password"));
        // The earlier connection is still there from the first call, yet the new settings decide
        // the result. The message names the database and must not give away the password.
        QVERIFY(!ServerMod->InitDatabase());
        QCOMPARE(dialogs.Texts().size(), 1);
        QVERIFY(dialogs.Texts()[0].startsWith(QStringLiteral("Unable to connect to /")));
        QVERIFY(!dialogs.Texts()[0].contains(QStringLiteral("not-the-password")));
    }

    void echoTest()
    {
        const Testing::TPeers peers = Testing::Peers();
        REQUIRE_PEER(peers.HasEcho(), "echo server");
        Testing::TTestHome home;
        TProgram program;
        Testing::TDialogRecorder dialogs;
        WriteDatabaseValue(QStringLiteral("CLHost"), peers.EchoHost);
        WriteDatabaseValue(QStringLiteral("CLEchoPort"), QString::number(peers.EchoPort));
        // EchoServer takes host and port from the key at each call, so the test switches peers
        // just by rewriting the values.
        QVERIFY(ServerMod->EchoServer());
        {
            // A peer that can be reached but answers something else must count as a failure. The
            // braces end its life here, which joins its thread before the test goes on.
            TOddPeer odd("Howdy");
            WriteDatabaseValue(QStringLiteral("CLEchoPort"), QString::number(odd.Port));
            QVERIFY(!ServerMod->EchoServer());
        }
        WriteDatabaseValue(QStringLiteral("CLHost"), QStringLiteral("127.0.0.1"));
        // Nothing is expected to listen on port 1, so this covers a connection that cannot be
        // made.
        WriteDatabaseValue(QStringLiteral("CLEchoPort"), QStringLiteral("1"));
        QVERIFY(!ServerMod->EchoServer());
        // When the service cannot be reached InitCaldrith fails silently; a refused login, tested
        // in onlineServiceDatabase, does show a message.
        QVERIFY(!ServerMod->InitCaldrith());
        QVERIFY(!ServerMod->CLConnected);
        QVERIFY(dialogs.Shown.isEmpty());
    }

    void onlineServiceDatabase()
    {
        Testing::TOnlineService service; // the executable's own copy
        const Testing::TPeers peers = Testing::Peers();
        REQUIRE_PEER(peers.HasEcho(), "echo server");
        REQUIRE_PEER(peers.HasFirebird() && !peers.ClDatabase.isEmpty(), "online service database");
        Testing::TTestHome home;
        TProgram program;
        Testing::TDialogRecorder dialogs;
        // CLHost serves both the echo test and the database, so both peers have to answer at this
        // host.
        WriteDatabaseValue(QStringLiteral("CLHost"), peers.FbHost);
        WriteDatabaseValue(QStringLiteral("CLPort"), QString::number(peers.FbPort));
        WriteDatabaseValue(QStringLiteral("CLName"), peers.ClDatabase);
        WriteDatabaseValue(QStringLiteral("CLUser"), peers.FbUser);
        WriteDatabaseValue(QStringLiteral("CLPassword"), peers.FbPassword);
        WriteDatabaseValue(QStringLiteral("CLEchoPort"), QString::number(peers.EchoPort));
        QVERIFY(ServerMod->InitCaldrith());
        QVERIFY(ServerMod->CLConnected);
        QVERIFY(ServerMod->Caldrith->Connected());

        WriteDatabaseValue(QStringLiteral("CLPassword"), QStringLiteral("not-the-password"));
        // The flag was true after the first call, so a failed attempt has to reset it. The single
        // message below also shows that the successful call showed none.
        QVERIFY(!ServerMod->InitCaldrith());
        QVERIFY(!ServerMod->CLConnected);
        QCOMPARE(dialogs.Texts(), QStringList{QStringLiteral("Error connecting to Stadivo Server.")});
    }

    void serverUsers()
    {
        const Testing::TPeers peers = Testing::Peers();
        REQUIRE_PEER(peers.HasFirebird(), "Firebird server");
        Testing::TTestHome home;
        TProgram program;
        PointAtServer(Testing::ServerDatabase(QStringLiteral("core_secure.fdb")));
        WriteDatabaseValue(QStringLiteral("SecPassword"), peers.FbPassword);
        // Reading the key is enough here: it fills DBServer, which the separate connection below
        // uses, and the test never calls InitDatabase.
        QVERIFY(ServerMod->ReadDatabase_REG());
        QVERIFY(ServerMod->BKSecure->OnServer());
        // A name with a quote goes to the server as a name, not as SQL.
        const QString name = QStringLiteral("o'brien\"%1").arg(QCoreApplication::applicationPid());
        ServerMod->BKSecure->AddUser(name, QStringLiteral("it's-secret"));
        // The server lists the name in capitals: with process id 4711, o'brien"4711 appears as
        // O'BRIEN"4711. The id keeps runs at the same time from using one name.
        QVERIFY(ServerMod->BKSecure->DisplayUsers().contains(name.toUpper()));
        ServerMod->BKSecure->ModifyUser(name, QStringLiteral("changed"));
        {
            // A connection of its own, logged in as the new user with the changed password, proves
            // that ModifyUser took effect. The query is declared after the database it points to,
            // so it is destroyed first, and both are gone before the user is deleted.
            TDatabase db;
            db.DatabaseName = ServerMod->DBServer;
            db.UserName = name.toUpper();
            db.Password = QStringLiteral("changed");
            db.Role = QStringLiteral("BRENNICK_DB");
            db.Open();
            TQuery q;
            q.Database = &db;
            q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM Version"));
            q.Open();
            QCOMPARE(q.Fields().at(0)->AsInteger(), 1);
        }
        ServerMod->BKSecure->DeleteUser(name);
        QVERIFY(!ServerMod->BKSecure->DisplayUsers().contains(name.toUpper()));
    }

    void noServerUsersOnTheEmbeddedEngine()
    {
        TConnected c;
        QVERIFY(!ServerMod->BKSecure->OnServer());
        ServerMod->BKSecure->AddUser(QStringLiteral("Guest"), QStringLiteral("pw"));
        // AddUser can be called without a server, but no user appears in the list.
        QVERIFY(ServerMod->BKSecure->DisplayUsers().isEmpty());
    }

    void newWorkstationGetsItsConfigRow()
    {
        TConnected c;
        // The Config table has no row for this machine yet; InitWS adds one and sets the fields to
        // the defaults checked below.
        QVERIFY(SysObj->InitWS());
        QVERIFY(!SysObj->MachineName.isEmpty());
        QCOMPARE(SysObj->Baud, 2);
        QCOMPARE(SysObj->DataBits, 8);
        QCOMPARE(SysObj->Drag, 5);
        QCOMPARE(SysObj->Penalty, 5);
        QCOMPARE(SysObj->Messaging, 5);
        auto q = LocalQuery(QStringLiteral("SELECT * FROM Config WHERE ID = :ID"));
        // The row is keyed by the machine name.
        q->ParamByName(QStringLiteral("ID")) = SysObj->MachineName;
        q->Open();
        QCOMPARE(q->RecordCount(), 1);
        QCOMPARE(q->FieldByName(QStringLiteral("MESSAGING"))->AsInteger(), 5);
        QCOMPARE(q->FieldByName(QStringLiteral("DRAGNUM"))->AsInteger(), 5);
        QCOMPARE(q->FieldByName(QStringLiteral("BAUD"))->AsInteger(), 2);

        // An existing row is read, and saving it keeps one row.
        SysObj->Port = 3;
        SysObj->Messaging = 12;
        SysObj->SaveConfig();
        // Zeroed between saving and loading, so 3 and 12 can come back only from the row.
        SysObj->Port = 0;
        SysObj->Messaging = 0;
        SysObj->LoadConfig();
        QCOMPARE(SysObj->Port, 3);
        QCOMPARE(SysObj->Messaging, 12);
        // A count of 1 shows that SaveConfig updated the row and did not insert a second one.
        QCOMPARE(Scalar(QStringLiteral("SELECT COUNT(*) FROM Config")), 1);
    }
};

// Q_OBJECT is used in a .cpp file, so the generated meta-object code has to be included below,
// after the class it describes.
QTEST_MAIN(TestSettings)
#include "test_settings.moc"
