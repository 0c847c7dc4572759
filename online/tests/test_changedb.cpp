// "Change Database": the connection string the dialog builds, and the change
// itself: to another file or to the same database on a Firebird server; a
// database that does not open is refused with the reason while the current
// one stays in use, and no server password is ever stored.

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/Globals.h"
#include "online/BrowseDBFrmU.h"
#include "online/ServerU.h"
#include "platform/RegistryU.h"
#include "testing/ProgramU.h"

using namespace Testing;

namespace {

QString Stored(const QString &name)
{
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKeyReadOnly(DatabaseKey) || !reg.ValueExists(name))
        return QStringLiteral("<none>");
    return reg.ReadString(name);
}

// What the user does in the dialog: settings typed, then OK.
struct TChoice {
    // With the defaults, a choice that sets just File means a database opened from this machine;
    // host, port, user and password then go into the dialog as empty text.
    QString ServerType = QStringLiteral("IBServer");
    QString Protocol = QStringLiteral("Local");
    QString File; // picked with Browse
    QString Host, Port, User, Password;
};

// Must be called before ChangeDatabase(): the filler is handed to the recorder and runs when the
// dialog appears. The choice is copied into it, but the recorder is held by reference and has to
// outlive the dialog.
void Answer(TDialogRecorder &rec, const TChoice &c)
{
    rec.FillForms([&rec, c](QDialog *) {
        TBrowseDBFrm &f = *BrowseDBFrm;
        // The server type goes before the protocol because its handler can change the protocol:
        // with IBEmbedded it switches to Local and would undo a protocol set earlier. The handlers
        // are called directly, since setting a combo's text from code does not emit Qt's activated
        // signal.
        f.ServerTypeCombo->setCurrentText(c.ServerType);
        f.ServerTypeComboChange();
        f.ProtocolCombo->setCurrentText(c.Protocol);
        f.ProtocolComboChange();
        // setText() does not emit editingFinished, so the exit handlers are called by hand to
        // carry the host and port into the settings.
        f.Host->setText(c.Host);
        f.HostExit();
        f.Port->setText(c.Port);
        f.PortExit();
        f.DBUserFld->setText(c.User);
        f.DBPasswordFld->setText(c.Password);
        // The picker opens inside the Browse click, while the dialog is still up, so its answer
        // has to be waiting before the click.
        rec.Answer(mrOk, c.File);
        QTest::mouseClick(f.BrowseBtn, Qt::LeftButton);
        QTest::mouseClick(f.OkBtn, Qt::LeftButton);
    });
}

// Runs a real query on the current connection. A result of 1 shows that the database still
// answers, which Connected() alone would not prove.
int Versions()
{
    auto q = Select(QStringLiteral("SELECT COUNT(*) FROM Version"));
    return q->Fields().at(0)->AsInteger();
}

// The server target "host/port:path" split for the dialog.
TChoice ServerChoice(const QString &target)
{
    // For "dbhost/3050:/srv/EVENTS.IB" the text before the first slash gives the host "dbhost";
    // the rest, "3050:/srv/EVENTS.IB", gives the port up to its colon; and what follows the first
    // colon, slashes included, is the file "/srv/EVENTS.IB". The target must name a port:
    // "db.example:EVENTS" would end up whole in Host.
    TChoice c;
    c.Protocol = QStringLiteral("TCP");
    c.Host = target.section(u'/', 0, 0);
    c.Port = target.section(u'/', 1).section(u':', 0, 0);
    c.File = target.section(u':', 1);
    return c;
}

} // namespace

// The dialog tests drive a TBrowseDBFrm of their own and read its fields. The change tests go
// through ServerObj->ChangeDatabase(), which shows the global BrowseDBFrm, and then compare three
// things: the result, the live connection and the stored settings.
class TestChangeDb : public QObject {
    Q_OBJECT

private slots:
    void connectionString_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("server");
        // On a server the name is the server's, whole; the folder is this machine's.
        QTest::newRow("tcp") << "TCP" << "/srv/EVENTS.IB" << "dbhost/3050:/srv/EVENTS.IB";
        // The protocol is matched without regard to case, both for building the string and for
        // enabling the host box.
        QTest::newRow("tcp, any case") << "tcp" << "EVENTS" << "dbhost/3050:EVENTS";
        // Host and port are filled in for this row too, but a local string is just folder plus
        // name: "C:\Data\" and "EVENTS.IB".
        QTest::newRow("local") << "Local" << "EVENTS.IB" << "C:\\Data\\EVENTS.IB";
        QTest::newRow("no file: no database") << "TCP" << "" << "";
    }
    void connectionString()
    {
        QFETCH(QString, protocol);
        QFETCH(QString, name);
        QFETCH(QString, server);
        TBrowseDBFrm f;
        // The fields must be set before FormShow(), which builds DBServer and fills the boxes from
        // them.
        f.DBProtocol = protocol;
        f.DBHost = QStringLiteral("dbhost");
        f.DBPort = QStringLiteral("3050");
        f.DBPath = QStringLiteral("C:\\Data\\");
        f.DBName = name;
        f.FormShow();
        QCOMPARE(f.DBServer, server);
        QCOMPARE(f.ServerName->text(), server);
        QCOMPARE(f.Host->isEnabled(), protocol.toUpper() == u"TCP");
    }

    void dialogControls()
    {
        TTestHome home;
        TDialogRecorder rec;
        TBrowseDBFrm f;
        f.DBServerType = QStringLiteral("IBServer");
        f.DBProtocol = QStringLiteral("TCP");
        f.DBHost = QStringLiteral("dbhost");
        f.FormShow();
        // Fixes the starting point: with a server type and TCP both boxes are enabled, so finding
        // them disabled below is the effect of the type change.
        QVERIFY(f.Host->isEnabled() && f.Port->isEnabled());

        // The embedded engine opens files: the protocol goes local.
        f.ServerTypeCombo->setCurrentText(QStringLiteral("IBEmbedded"));
        f.ServerTypeComboChange();
        QCOMPARE(f.DBProtocol, QStringLiteral("Local"));
        QCOMPARE(f.ProtocolCombo->currentText(), QStringLiteral("Local"));
        QVERIFY(!f.Host->isEnabled() && !f.Port->isEnabled() && !f.DBPasswordFld->isEnabled());

        // The picked name is cut after its last slash. The folder keeps that slash, so path and
        // name join to the full name without a separator being added.
        rec.Answer(mrOk, QStringLiteral("/srv/data/EVENTS.IB"));
        f.BrowseBtnClick();
        QCOMPARE(f.DBPath, QStringLiteral("/srv/data/"));
        QCOMPARE(f.DBName, QStringLiteral("EVENTS.IB"));
        QCOMPARE(f.DBServer, QStringLiteral("/srv/data/EVENTS.IB"));

        // The box itself is only a display.
        f.ServerName->setText(QStringLiteral("/elsewhere.ib"));
        // Leaving the host box rebuilds the display from the settings, which overwrites text set
        // from code. Text typed with the keyboard is taken over instead; see typedDatabase().
        f.HostExit();
        QCOMPARE(f.ServerName->text(), QStringLiteral("/srv/data/EVENTS.IB"));
    }

    // A database typed into the Database box and left (or OK pressed):
    // the settings follow it.
    void typedDatabase_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("a file") << "/srv/data/EVENTS.IB" << "Local" << "" << "" << "/srv/data/" << "EVENTS.IB";
        // Everything after the colon goes into the name and the path stays empty, because the
        // folder is part of the server's name for the database. In the next row no port is typed,
        // and the port stays empty instead of being filled with a default.
        QTest::newRow("on a server") << "dbhost/3050:/srv/EVENTS.fdb" << "TCP" << "dbhost" << "3050" << "" << "/srv/EVENTS.fdb";
        QTest::newRow("on a server, its port") << "db.example:EVENTS" << "TCP" << "db.example" << "" << "" << "EVENTS";
    }
    void typedDatabase()
    {
        QFETCH(QString, typed);
        QFETCH(QString, protocol);
        QFETCH(QString, host);
        QFETCH(QString, port);
        QFETCH(QString, path);
        QFETCH(QString, name);
        TTestHome home;
        TBrowseDBFrm f;
        // Starts on the embedded engine with a local file, so the server rows must switch the
        // protocol to TCP and clear the old folder.
        f.DBServerType = QStringLiteral("IBEmbedded");
        f.DBProtocol = QStringLiteral("Local");
        f.DBPath = QStringLiteral("/home/office/");
        f.DBName = QStringLiteral("BKDATABASE.IB");
        f.FormShow();
        // Selecting the old text first makes the typed keys replace it; otherwise they would be
        // mixed with the old name.
        f.ServerName->selectAll();
        QTest::keyClicks(f.ServerName, typed);
        // No exit handler is called by hand here, so the OK click has to lead to the typed text
        // being taken over.
        QTest::mouseClick(f.OkBtn, Qt::LeftButton);
        QCOMPARE(f.DBProtocol, protocol);
        QCOMPARE(f.ProtocolCombo->currentText(), protocol);
        QCOMPARE(f.DBHost, host);
        QCOMPARE(f.DBPort, port);
        QCOMPARE(f.DBPath, path);
        QCOMPARE(f.DBName, name);
        // The string is put together again from the separated parts, so equality with the typed
        // text shows that nothing was lost or added on the way.
        QCOMPARE(f.DBServer, typed);
        QCOMPARE(f.ServerName->text(), typed);
    }

    void toAnotherFile()
    {
        TConnected c;
        const QString other = FreshDatabase(c.Home.StadivoDir(), QStringLiteral("OTHER.IB"));
        TDialogRecorder rec;
        // A value other than 0, so that the reset after a successful change can be seen.
        ServerObj->ProducerID = 7;

        // Cancel changes nothing.
        rec.Answer(mrCancel);
        QVERIFY(!ServerObj->ChangeDatabase());
        QVERIFY(ServerMod->DBConnected && ServerMod->BKDatabase->Connected());

        TChoice choice;
        choice.File = other;
        Answer(rec, choice);
        // Success leaves the old database closed and the new one not yet open. The caller has to
        // run InitDatabase(), which opens the database from the settings stored here.
        QVERIFY(ServerObj->ChangeDatabase());
        QVERIFY(!ServerMod->BKDatabase->Connected());
        QCOMPARE(Stored(QStringLiteral("DBName")), QStringLiteral("OTHER.IB"));
        QCOMPARE(Stored(QStringLiteral("DBPath")), QFileInfo(other).absolutePath() + u'/');
        QCOMPARE(ServerObj->ProducerID, 0);
        QVERIFY(ServerMod->InitDatabase());
        QCOMPARE(ServerMod->BKDatabase->DatabaseName, other);
    }

    void aDatabaseThatDoesNotOpenIsRefused_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("missing file") << "missing";
        QTest::newRow("not ours") << "foreign";
        QTest::newRow("wrong port") << "port";
        QTest::newRow("wrong host") << "host";
        QTest::newRow("wrong password") << "password";
    }
    void aDatabaseThatDoesNotOpenIsRefused()
    {
        QFETCH(QString, what);
        const TPeers peers = Peers();
        // The two file rows run without a Firebird server; the other three need one to refuse
        // them.
        const bool server = what == u"port" || what == u"host" || what == u"password";
        if (server)
            REQUIRE_PEER(peers.HasFirebird(), "Firebird server");
        TConnected c;
        // Both values are taken before the attempt, to show afterwards that neither the connection
        // nor the stored settings moved.
        const QString before = ServerMod->BKDatabase->DatabaseName;
        const QString storedName = Stored(QStringLiteral("DBName"));
        TChoice choice;
        if (what == u"missing") {
            choice.File = c.Home.StadivoDir() + QStringLiteral("/missing.ib");
        } else if (what == u"foreign") {
            choice.File = CreateEmptyDatabase(c.Home.StadivoDir() + QStringLiteral("/empty.fdb"));
        } else {
            // Starts from a target that works and spoils one part of it, so the refusal can be put
            // down to that part. The wrong port is 1, or 2 if the server itself listens on 1.
            // Names under .invalid are reserved and do not resolve.
            choice = ServerChoice(ServerDatabase(QStringLiteral("online_changedb_refused.fdb")));
            if (what == u"port")
                choice.Port = QString::number(peers.FbPort == 1 ? 2 : 1);
            else if (what == u"host")
                choice.Host = QStringLiteral("no-such-host.invalid");
            else
                choice.Password = QStringLiteral("not-the-password");
        }
        TDialogRecorder rec;
        Answer(rec, choice);
        QVERIFY(!ServerObj->ChangeDatabase());
        QCOMPARE(rec.Shown.size(), 3); // the dialog, the picker, then why
        // The message is checked by position: the opening words, the reason on the second line,
        // and the closing sentence about the current database.
        const QString why = rec.Texts().last();
        QCOMPARE(rec.Shown.last().msgKind, TMsgKind::Error);
        QVERIFY2(why.startsWith(QStringLiteral("Unable to open ")), qPrintable(why));
        QVERIFY2(why.endsWith(QStringLiteral("The current database stays in use.")), qPrintable(why));
        QVERIFY2(why.section(u'\n', 1, 1).size() > 5, qPrintable(why)); // the engine's reason
        QVERIFY(!why.contains(QStringLiteral("not-the-password")));
        QVERIFY(ServerMod->DBConnected && ServerMod->BKDatabase->Connected());
        QCOMPARE(ServerMod->BKDatabase->DatabaseName, before);
        QCOMPARE(Stored(QStringLiteral("DBName")), storedName);
        QCOMPARE(Versions(), 1);
    }

    // The login typed for a server is kept for the run only; the next run
    // asks for the password.
    void toTheServerWithATypedLogin()
    {
        const TPeers peers = Peers();
        REQUIRE_PEER(peers.HasFirebird(), "Firebird server");
        TConnected c;
        const QString target = ServerDatabase(QStringLiteral("online_changedb.fdb"));
        TChoice choice = ServerChoice(target);
        choice.User = QStringLiteral("QUORVEL");
        choice.Password = QStringLiteral("k7wq3m");
        TDialogRecorder rec;
        Answer(rec, choice);
        QVERIFY(ServerObj->ChangeDatabase());
        QCOMPARE(Stored(QStringLiteral("DBProtocol")), QStringLiteral("TCP"));
        QCOMPARE(Stored(QStringLiteral("DBHost")), peers.FbHost);
        QCOMPARE(Stored(QStringLiteral("DBUser")), QStringLiteral("QUORVEL"));
        QCOMPARE(Stored(QStringLiteral("DBPassword")), QStringLiteral("<none>"));
        // Forgets the dialogs shown so far, so the empty list below proves that InitDatabase()
        // took the password from memory without asking.
        rec.Clear();
        QVERIFY(ServerMod->InitDatabase());
        QCOMPARE(ServerMod->BKDatabase->DatabaseName, target);
        QVERIFY(rec.Shown.isEmpty());
        QCOMPARE(Versions(), 1);

        // A new run: the password is asked for; cancelled, nothing opens.
        ServerMod->SessionPassword.clear();
        rec.Answer(mrCancel);
        QVERIFY(!ServerMod->InitDatabase());
        QCOMPARE(rec.Shown[0].kind, TDialogRequest::Input);
        QVERIFY(rec.Shown[0].text.contains(QStringLiteral("QUORVEL")));
        // Clears the cancelled prompt first, so the count of 1 below belongs to the second attempt
        // alone.
        rec.Clear();
        rec.Answer(mrOk, QStringLiteral("k7wq3m"));
        QVERIFY(ServerMod->InitDatabase());
        QCOMPARE(rec.Shown.size(), 1);
        QCOMPARE(Stored(QStringLiteral("DBPassword")), QStringLiteral("<none>"));
        // Nowhere in the settings files.
        QDirIterator it(c.Home.Config(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY2(!file.readAll().contains("k7wq3m"), qPrintable(file.fileName()));
        }
    }
};

QTEST_MAIN(TestChangeDb)
#include "test_changedb.moc"
