// Several workstations on one Firebird server: this program moves to the
// server's database with File > Change Database (a wrong port first, which
// leaves the file in use), a second program process logs on to the same
// database, and a contestant added on either is seen on the other after a
// refresh.
//
// Run with "--workstation TARGET" the executable is that second workstation:
// it starts on TARGET, says READY, and then takes one command a line from
// its input: "ADD <name>", "LIST", "QUIT".

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include "core/LogonFrmU.h"
#include "core/QryModU.h"
#include "mainwindow/MainFrmU.h"
#include "online/BrowseDBFrmU.h"
#include "platform/RegistryU.h"
#include "testing/ProgramU.h"
#include "testing/WindowU.h"

using namespace Testing;

namespace {

const QString Password = QStringLiteral("arena-7");

void Settings()
{
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (reg.OpenKey(DatabaseKey + QStringLiteral("\\Brennick"), true))
        reg.WriteBool(QStringLiteral("InternetAccess"), false);
    reg.CloseKey();
    // The server users are kept by the server's administrator.
    WriteDatabaseValue(QStringLiteral("SecPassword"), Peers().FbPassword);
}

// The log-on forms as the office's user fills them; the change dialog
// with the server the test names.
void Answer(TDialogRecorder &rec, const QString *server)
{
    rec.FillForms([server, &rec](QDialog *form) {
        if (form == LogonFrm) {
            if (LogonFrm->NewUser) {
                LogonFrm->PassWordFld->setText(Password);
                LogonFrm->ConfirmFld->setText(Password);
            } else {
                LogonFrm->UserNameFld->setText(QStringLiteral("Clerk"));
                LogonFrm->PassWordFld->setText(Password);
            }
            QTest::mouseClick(LogonFrm->OkBtn, Qt::LeftButton);
            return;
        }
        // The offer of a first event in the empty association: none here.
        if (form != BrowseDBFrm) {
            form->reject();
            return;
        }
        TBrowseDBFrm &f = *BrowseDBFrm;
        f.ServerTypeCombo->setCurrentText(QStringLiteral("IBServer"));
        f.ServerTypeComboChange();
        f.ProtocolCombo->setCurrentText(QStringLiteral("TCP"));
        f.ProtocolComboChange();
        f.Host->setText(server->section(u'/', 0, 0));
        f.HostExit();
        f.Port->setText(server->section(u'/', 1).section(u':', 0, 0));
        f.PortExit();
        rec.Answer(mrOk, server->section(u':', 1));
        QTest::mouseClick(f.BrowseBtn, Qt::LeftButton);
        QTest::mouseClick(f.OkBtn, Qt::LeftButton);
    });
}

void AddContestant(const QString &name)
{
    SysObj->InsertName = name;
    QryMod->NamesQry->Append();
    QryMod->NamesQry->FieldByName(QStringLiteral("RNAME"))->SetAsString(name);
    QryMod->NamesQry->Post();
}

QStringList Contestants()
{
    RefreshContestants();
    QStringList names;
    TQuery &q = *QryMod->NamesQry;
    for (q.First(); !q.Eof(); q.Next())
        names << q.FieldByName(QStringLiteral("RNAME"))->AsString();
    return names;
}

int Workstation(const QString &target)
{
    TTestHome home;
    PointAtServer(target);
    Settings();
    TDialogRecorder rec;
    Answer(rec, nullptr);
    TWindow w;
    MainFrm->show();
    MainFrm->Timer1Timer();
    QTextStream out(stdout);
    if (ApplicationTerminated() || !ServerMod->DBConnected) {
        out << "FAILED " << rec.Texts().join(QStringLiteral(" / ")) << Qt::endl;
        return 1;
    }
    out << "READY" << Qt::endl;
    QTextStream in(stdin);
    for (QString line = in.readLine(); !line.isNull(); line = in.readLine()) {
        if (line.startsWith(QStringLiteral("ADD "))) {
            AddContestant(line.mid(4));
            out << "OK" << Qt::endl;
        } else if (line == u"LIST") {
            out << "NAMES " << Contestants().join(u',') << Qt::endl;
        } else {
            break;
        }
    }
    return 0;
}

// One answer line of the other workstation.
QString Ask(QProcess &p, const QByteArray &command = QByteArray())
{
    if (!command.isEmpty())
        p.write(command + '\n');
    QByteArray line;
    while (!line.endsWith('\n')) {
        if (!p.canReadLine() && !p.waitForReadyRead(120000))
            return QStringLiteral("<no answer: ") + QString::fromLocal8Bit(p.readAllStandardError()) + u'>';
        while (p.canReadLine() && !line.endsWith('\n'))
            line = p.readLine();
    }
    return QString::fromUtf8(line).trimmed();
}

} // namespace

class TestWorkstations : public QObject {
    Q_OBJECT

private slots:
    void twoWorkstationsOnOneServer()
    {
        const TPeers peers = Peers();
        REQUIRE_PEER(peers.HasFirebird(), "Firebird server");
        const QString target = ServerDatabase(QStringLiteral("mainwindow_workstations.fdb"));

        TTestHome home;
        const QString file = FreshDatabase(home.StadivoDir());
        PointAtFile(file);
        Settings();
        TDialogRecorder rec;
        QString server = target.section(u'/', 0, 0) + u'/' + QString::number(peers.FbPort == 1 ? 2 : 1) + u':'
                         + target.section(u':', 1);
        Answer(rec, &server);
        TWindow w;
        TMainFrm &f = *MainFrm;
        f.show();
        f.Timer1Timer();
        QVERIFY(ServerMod->DBConnected);
        QCOMPARE(ServerMod->BKDatabase->DatabaseName, file);

        // A port nobody serves: told why, and the file stays in use.
        rec.Clear();
        f.ChangeDatabaseMnu->trigger();
        QVERIFY(!f.Timer1->isActive());
        QVERIFY(rec.Texts().last().startsWith(QStringLiteral("Unable to open ")));
        QCOMPARE(ServerMod->BKDatabase->DatabaseName, file);
        QVERIFY(ServerMod->BKDatabase->Connected());
        QVERIFY(f.FileMnu->menuAction()->isEnabled());

        // The server: the start-up runs again three seconds later.
        server = target;
        f.ChangeDatabaseMnu->trigger();
        QVERIFY(f.Timer1->isActive());
        QCOMPARE(f.Timer1->interval(), 3000);
        QCOMPARE(f.MainControl->currentWidget(), f.SplashTab);
        QVERIFY(!f.FileMnu->menuAction()->isEnabled());
        f.Timer1Timer();
        QVERIFY(!ApplicationTerminated());
        QCOMPARE(ServerMod->BKDatabase->DatabaseName, target);
        QCOMPARE(f.MainControl->currentWidget(), f.EventsTab);
        QVERIFY(f.FileMnu->menuAction()->isEnabled());

        // The other workstation's user; each desk logs on as its own.
        Exec(QStringLiteral("INSERT INTO BKUsers (UserID, UName, UPass, Access, Association) "
                            "VALUES (2, 'Clerk', :Pass, 'Admin', 'DEMO')"),
             {{QStringLiteral("Pass"), HashPassWord(Password)}});
        ServerMod->BKTransaction->CommitRetaining();

        QProcess other;
        other.setProgram(QCoreApplication::applicationFilePath());
        other.setArguments({QStringLiteral("--workstation"), target});
        other.start();
        QVERIFY(other.waitForStarted());
        QCOMPARE(Ask(other), QStringLiteral("READY"));

        AddContestant(QStringLiteral("Alpha Rider"));
        QVERIFY(!QryMod->NamesQry->UpdatesPending());
        QCOMPARE(Ask(other, "LIST"), QStringLiteral("NAMES Alpha Rider"));
        QCOMPARE(Ask(other, "ADD Bravo Rider"), QStringLiteral("OK"));
        QCOMPARE(Contestants(), (QStringList{QStringLiteral("Alpha Rider"), QStringLiteral("Bravo Rider")}));

        other.write("QUIT\n");
        QVERIFY(other.waitForFinished(60000));
        QCOMPARE(other.exitCode(), 0);
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc >= 3 && QByteArray(argv[1]) == "--workstation")
        return Workstation(QString::fromLocal8Bit(argv[2]));
    TestWorkstations test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_workstations.moc"
