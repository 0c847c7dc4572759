// Several workstations on one Firebird server: this program moves to the
// server's database with File > Change Database (a wrong port first, which
// leaves the file in use), a second program process logs on to the same
// database, and a contestant added on either is seen on the other after a
// refresh.
//
// Run with "--workstation TARGET" the executable is that second workstation:
// it starts on TARGET, says READY, and then takes one command a line from
// its input: "ADD <name>", "LIST", "QUIT", and the collisions' commands of
// fields split by "|" (see Command), each answered by "DONE|" with what the
// user read, what the window shows and what is left unstored.
//
// The collisions: the office's two desks work on rows the other changed
// since it read them; nothing stale is written back, nothing is left
// uncommitted, the refused desk is told in words and shows the stored row.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include "core/AssocU.h"
#include "core/MainViewU.h"
#include "core/LogonFrmU.h"
#include "core/PrnObjects.h"
#include "core/QryModU.h"
#include "platform/PrinterU.h"
#include "races/RacesU.h"
#include "races/tests/RaceFixtureU.h"
#include "mainwindow/MainFrmU.h"
#include "online/BrowseDBFrmU.h"
#include "platform/DBGridU.h"
#include "platform/NoticeU.h"
#include "platform/RegistryU.h"
#include "testing/ProcessAnswerU.h"
#include "testing/ProgramU.h"
#include "testing/ServerOutageU.h"
#include "testing/WindowU.h"

using namespace Testing;

namespace {

const QString Password = QStringLiteral("arena-7");
// Who logs on by name and password.
QString LogonName = QStringLiteral("Clerk");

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
                LogonFrm->UserNameFld->setText(LogonName);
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

TQuery &Names() { return *QryMod->NamesQry; }
TQuery &RunList() { return *QryMod->RidersQry; }

// Rows the datasets hold unstored, and whether the shared transaction holds
// work of its own: both nothing once every store is committed.
QString Unstored()
{
    int pending = 0;
    for (TQuery *q : QryMod->DataSets())
        pending += q->Active() && q->UpdatesPending() ? 1 : 0;
    const TTransaction *tx = ServerMod->BKTransaction;
    return QStringLiteral("pending=%1|work=%2|dirty=%3").arg(pending).arg(tx->WorkDepth()).arg(tx->Dirty() ? 1 : 0);
}

void Edit(TQuery &q, const QString &key, const QVariant &value, const QString &field, const QString &text)
{
    if (!q.Locate(key, value))
        return;
    q.Edit();
    q.FieldByName(field)->SetAsString(text);
    q.Post();
}

void SelectRound(const QString &cls, int round)
{
    RaceFixture::Select(cls, round);
    SysObj->TFormat = 3;
    RaceObj->ChangeClass();
    RaceObj->ChangeRound();
}

// The contestants' page of the event, with its ledger.
void DatabasePage()
{
    SysObj->Association = RaceFixture::Assoc;
    SysObj->Event = RaceFixture::Event;
    MainFrm->MainControl->setCurrentWidget(MainFrm->EventsTab);
    MainFrm->MainPage->setCurrentWidget(MainFrm->CompetitionTab);
    MainFrm->RaceControl->setCurrentWidget(MainFrm->DatabaseTab);
    if (MainFrm->LedgerControl->isHidden()) {
        MainFrm->LedgerCk->setChecked(false);
        MainFrm->LedgerCkClick();
    }
    if (auto *pages = qobject_cast<QTabWidget *>(MainFrm->LedgerControl))
        pages->setCurrentWidget(pages->findChild<QWidget *>(QStringLiteral("FeesTab")));
    SysObj->Scrolling = false; // as once the look-up box is left
}

// A click on her row in the list, from another row.
bool Click(int rider)
{
    TQuery &n = Names();
    if (!n.Active() || n.IsEmpty())
        return false;
    n.FieldByName(QStringLiteral("RIDERID"))->AsInteger() == rider ? n.Last() : n.First();
    if (n.FieldByName(QStringLiteral("RIDERID"))->AsInteger() == rider)
        n.First();
    return n.Locate(QStringLiteral("RIDERID"), rider);
}

// The contestant every panel shows: the list's row, the selection, her
// ledger's lines and her balance.
QString ShownContestant()
{
    TQuery &j = *QryMod->JournalQry;
    QSet<int> ledger;
    for (int r = 0; j.Active() && r < j.RecordCount(); ++r)
        ledger << j.RowValue(r, j.FieldByName(QStringLiteral("RIDERID"))->Index).toInt();
    const QWidget *balance = MainView->Control(QStringLiteral("Balance"));
    return Names().FieldByName(QStringLiteral("RNAME"))->AsString() + u';' + QString::number(SysObj->RiderID) + u';'
           + QStringList(ledger.size() == 1 ? QStringList{QString::number(*ledger.begin())} : QStringList{}).join(u',')
           + u';' + (balance ? balance->property("text").toString().trimmed() : QString());
}

// One collision command of the other desk: its answer after "DONE|".
QString Command(const QStringList &c, TDialogRecorder &rec)
{
    rec.Clear();
    rec.Answers.clear();
    QString shown;
    if (c[0] == u"NAMES") {
        SysObj->Association = RaceFixture::Assoc;
        RefreshContestants();
    } else if (c[0] == u"SETNAME" || c[0] == u"SETNAMEOVER") { // riderid, field, value
        rec.Answer(mrYes); // "Accept changes to ...?"
        // Refused: keep the stored record, or store the typing kept beside it.
        rec.Answer(c[0] == u"SETNAMEOVER" ? mrYes : mrNo);
        Edit(Names(), QStringLiteral("RIDERID"), c[1].toInt(), c[2], c[3]);
        if (Names().Locate(QStringLiteral("RIDERID"), c[1].toInt())) {
            shown = Names().FieldByName(QStringLiteral("RNAME"))->AsString() + u';'
                    + Names().FieldByName(QStringLiteral("NOTES"))->AsString();
            if (c[2] != u"RNAME" && c[2] != u"NOTES")
                shown += u';' + Names().FieldByName(c[2])->AsString();
        }
    } else if (c[0] == u"CLICK") { // riderid: the contestant clicked in the list
        DatabasePage();
        if (Click(c[1].toInt()))
            shown = ShownContestant();
    } else if (c[0] == u"CHARGE") { // riderid, memo, amount: a line typed into her ledger
        DatabasePage();
        if (Click(c[1].toInt()) && QryMod->JournalQry->Active()) {
            TQuery &j = *QryMod->JournalQry;
            j.Append();
            j.FieldByName(QStringLiteral("RMEMO"))->SetAsString(c[2]);
            j.FieldByName(QStringLiteral("CREDIT"))->SetAsString(c[3]);
            j.Post();
            shown = Names().Locate(QStringLiteral("RIDERID"), c[1].toInt()) ? QStringLiteral("listed") : QStringLiteral("gone");
        }
    } else if (c[0] == u"ROUND") { // class, round
        SelectRound(c[1], c[2].toInt());
        shown = QString::number(RunList().Active() ? RunList().RecordCount() : -1);
    } else if (c[0] == u"TIME") { // rec, time
        Edit(RunList(), QStringLiteral("REC"), c[1].toInt(), QStringLiteral("RTIME"), c[2]);
        if (RunList().Locate(QStringLiteral("REC"), c[1].toInt()))
            shown = RunList().FieldByName(QStringLiteral("RTIME"))->AsString() + u';'
                    + RunList().FieldByName(QStringLiteral("RDRAW"))->AsString() + u';'
                    + RunList().FieldByName(QStringLiteral("PLACE"))->AsString() + u';'
                    + (RunList().property("ChangedElsewhere").toBool() ? u'1' : u'0');
    } else if (c[0] == u"DRAWS") { // the run list's draw numbers as shown, and its hint
        QStringList draws;
        for (int i = 0; i < RunList().RecordCount(); ++i)
            draws << RunList().RowValue(i, RunList().FieldByName(QStringLiteral("RDRAW"))->Index).toString();
        draws.sort();
        const auto *grid = qobject_cast<TDBGrid *>(MainView->Grid(TMainView::TGrid::Riders));
        const auto *hint = grid ? grid->findChild<QLabel *>(QStringLiteral("StaleHint")) : nullptr;
        shown = draws.join(u',') + u';' + (hint && !hint->isHidden() ? hint->text() : QString());
    } else if (c[0] == u"F5") { // on the run list's grid
        auto *grid = qobject_cast<TDBGrid *>(MainView->Grid(TMainView::TGrid::Riders));
        if (grid)
            QTest::keyClick(grid, Qt::Key_F5);
    } else if (c[0] == u"PRINT") { // pdf
        Printer()->SetOutputFileName(c[1]);
        Printer()->SetOrientation(poPortrait);
        RaceObj->PrintPayouts();
    }
    return rec.Texts().join(QStringLiteral(" / ")).replace(u'\n', u' ') + u'|' + shown + u'|' + Unstored();
}

int Workstation(const QString &target, const QString &user)
{
    if (!user.isEmpty())
        LogonName = user;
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
        } else if (line.contains(u'|')) {
            out << "DONE|" << Command(line.split(u'|'), rec) << Qt::endl;
        } else {
            break;
        }
    }
    return 0;
}

// One answer line of the other workstation.
QString Ask(QProcess &p, const QByteArray &command = QByteArray()) { return ProcessAnswer(p, command); }

using namespace RaceFixture;

// This desk and the other on one server database, for all the collisions.
struct TStand {
    TTestHome Home;
    TDialogRecorder Rec;
    QString Target;
    QString User; // who logged on here
    std::unique_ptr<TWindow> Window;
    QProcess Other;
    ~TStand()
    {
        if (Other.state() != QProcess::NotRunning) {
            Other.write("QUIT\n");
            Other.waitForFinished(60000);
        }
        Window.reset();
    }
};
TStand *Stand = nullptr;

// The other desk's answer to a collision command, split: the user's
// messages, what the window shows, and the unstored rows and work.
QStringList Other(const QString &command)
{
    const QString line = Ask(Stand->Other, command.toUtf8());
    const QStringList parts = line.split(u'|');
    if (parts.value(0) != u"DONE")
        qWarning("the other desk answered: %s", qPrintable(line));
    return parts.mid(1);
}

const QString Settled = QStringLiteral("pending=0|work=0|dirty=0");
QString UnstoredOf(const QStringList &answer) { return answer.mid(2).join(u'|'); }

// Told in words which record changed on another workstation, never the engine's text.
bool ToldInWords(const QString &messages, const QString &record)
{
    return messages.contains(record) && messages.contains(QStringLiteral("changed on another workstation"))
           && messages.contains(QStringLiteral("make your change again")) && !messages.contains(QStringLiteral("deadlock"))
           && !messages.contains(QStringLiteral("concurrent transaction"));
}

void PutContestant(int rider, const QString &name, const QString &notes = QString())
{
    Put(QStringLiteral("AllNames"), {{QStringLiteral("REC"), NextMod->NextKey(QStringLiteral("AllNames"))},
                                     {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                     {QStringLiteral("ASSOCIATION"), Assoc},
                                     {QStringLiteral("RIDERID"), rider},
                                     {QStringLiteral("RNAME"), name},
                                     {QStringLiteral("NOTES"), notes}});
}

// This desk's edit of a contestant as the user makes it, saying Yes to
// "Accept changes to ...?".
void EditHere(int rider, const QString &field, const QString &value)
{
    SysObj->Association = Assoc;
    RefreshContestants();
    Stand->Rec.Answer(mrYes);
    Edit(Names(), QStringLiteral("RIDERID"), rider, field, value);
    Stand->Rec.Answers.clear();
}

// The first column of a query's rows, committed state of the database.
QStringList Stored(const QString &sql, const QVariantHash &params = {})
{
    ServerMod->BKTransaction->CommitRetaining();
    QStringList out;
    auto q = Select(sql, params);
    for (q->First(); !q->Eof(); q->Next())
        out << q->Fields().at(0)->AsString();
    return out;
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
        // The file is closed: the title names the database starting.
        QVERIFY2(f.windowTitle().contains(target), qPrintable(f.windowTitle()));
        QVERIFY(!f.windowTitle().contains(QFileInfo(file).fileName()));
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

    // A server whose administrator's password is not the one in this
    // workstation's settings: the first logon of a program user asks once
    // for the administrator's login, uses it for that step and keeps it
    // nowhere; cancelled, it says what is missing and leaves Change Database
    // and Exit.
    void firstLogonAsksForTheServerAdministrator_data()
    {
        QTest::addColumn<bool>("answered");
        QTest::newRow("administrator typed") << true;
        QTest::newRow("cancelled") << false;
    }
    void firstLogonAsksForTheServerAdministrator()
    {
        QFETCH(bool, answered);
        const TPeers peers = Peers();
        REQUIRE_PEER(peers.HasFirebird(), "Firebird server");
        const QString target = ServerDatabase(QStringLiteral("mainwindow_adminlogon.fdb"));
        // Server users outlive the test's database: a name of this run's own.
        const QString user = (answered ? QStringLiteral("Announcer") : QStringLiteral("Paywindow"))
                             + QString::number(QDateTime::currentMSecsSinceEpoch() % 100000000);
        {
            TDatabase db(QStringLiteral("seed"));
            db.DatabaseName = target;
            db.UserName = peers.FbUser;
            db.Password = peers.FbPassword;
            db.Open();
            db.ExecSQL(QStringLiteral("INSERT INTO BKUsers (UserID, UName, UPass, Access, Association) "
                                      "VALUES (7, :U, :P, 'Admin', 'DEMO')"),
                       {{QStringLiteral("U"), user}, {QStringLiteral("P"), HashPassWord(Password)}});
            db.Close();
        }
        TTestHome home;
        PointAtServer(target);
        Settings();
        WriteDatabaseValue(QStringLiteral("SecPassword"), QStringLiteral("not-the-servers"));
        TDialogRecorder rec;
        rec.FillForms([&](QDialog *form) {
            if (form != LogonFrm) {
                form->reject();
                return;
            }
            LogonFrm->UserNameFld->setText(user);
            LogonFrm->PassWordFld->setText(Password);
            QTest::mouseClick(LogonFrm->OkBtn, Qt::LeftButton);
            // What the office's administrator types next, or the cancel.
            rec.Answer(answered ? mrOk : mrCancel, peers.FbUser);
            rec.Answer(mrOk, peers.FbPassword);
        });
        auto w = std::make_unique<TWindow>();
        MainFrm->show();
        MainFrm->Timer1Timer();
        QVERIFY(!ApplicationTerminated());
        const auto inputs = [&rec] {
            QList<TDialogRequest> asked;
            for (const TDialogRequest &r : rec.Shown)
                if (r.kind == TDialogRequest::Input)
                    asked << r;
            return asked;
        };
        const QList<TDialogRequest> asked = inputs();
        const QString said = rec.Texts().join(u'\n');
        if (answered) {
            QCOMPARE(asked.size(), 2); // the name, then the password, once
            QCOMPARE(asked[0].title, QStringLiteral("Database Server Administrator"));
            QVERIFY2(asked[1].text.contains(QStringLiteral("never stored")), qPrintable(asked[1].text));
            QCOMPARE(SysObj->UserName, user);
            QVERIFY(MainFrm->ReportsMnu->menuAction()->isEnabled());
            // The program user is now a user of the server.
            TDatabase sec(QStringLiteral("check"));
            sec.DatabaseName = target;
            sec.UserName = peers.FbUser;
            sec.Password = peers.FbPassword;
            sec.Open();
            TQuery q;
            q.Database = &sec;
            q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM SEC$USERS WHERE SEC$USER_NAME = :U"));
            q.ParamByName(QStringLiteral("U")) = user.toUpper();
            q.Open();
            QCOMPARE(q.Fields().at(0)->AsInteger(), 1);
            q.Close();
            sec.Close();
            QVERIFY2(asked[0].text.contains(QStringLiteral("not yet a user of the database server")),
                     qPrintable(asked[0].text));
            // His next logon asks nothing of the administrator.
            MainFrm->hide();
            w.reset();
            rec.Clear();
            w = std::make_unique<TWindow>();
            MainFrm->show();
            MainFrm->Timer1Timer();
            QVERIFY(!ApplicationTerminated());
            QCOMPARE(inputs().size(), 0);
            QCOMPARE(SysObj->UserName, user);
            QVERIFY(MainFrm->ReportsMnu->menuAction()->isEnabled());
        } else {
            QCOMPARE(asked.size(), 1);
            QVERIFY2(said.contains(QStringLiteral("could not be made a user of the database server")), qPrintable(said));
            QVERIFY2(said.contains(QStringLiteral("server administrator's name and password")), qPrintable(said));
            QVERIFY2(!said.contains(QStringLiteral("not defined")), qPrintable(said));
            // A way on: another database, or the exit.
            QVERIFY(MainFrm->FileMnu->menuAction()->isEnabled());
            QVERIFY(MainFrm->ChangeDatabaseMnu->isEnabled());
            QVERIFY(MainFrm->ExitMnu->isEnabled());
            QVERIFY(!MainFrm->SetupMnu->isEnabled());
            QVERIFY(!MainFrm->ReportsMnu->menuAction()->isEnabled());
            // Nobody logged on: nothing that makes an event or a profile.
            emit MainFrm->FileMnu->aboutToShow();
            for (QAction *a : {MainFrm->NewEventMnu, MainFrm->NewEventWizardMnu, MainFrm->AppProfilesMnu})
                QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
        }
        // The typed login is in no setting.
        const QByteArray settings = ReadAll(home.Config() + QStringLiteral("/Stadivo/Registry.ini"));
        QVERIFY(!settings.isEmpty());
        QVERIFY(!settings.contains(peers.FbPassword.toUtf8()));
        QVERIFY(settings.contains("not-the-servers"));
        MainFrm->hide();
    }

    // The server stops and starts again under an open desk: stores before,
    // during the outage (kept, told once, no box) and after; the desk
    // reconnects by itself and nothing typed is lost. A new contestant
    // needs a record number from the server: refused meanwhile, in the
    // same notice.
    void serverOutageUnderTheDesk()
    {
        const TPeers peers = Peers();
        REQUIRE_PEER(peers.HasFirebird(), "Firebird server");
        const QString target = ServerDatabase(QStringLiteral("mainwindow_outage.fdb"));
        TServerOutage server(peers.FbHost, peers.FbPort);
        TTestHome home;
        PointAtServer(server.Address(target.section(u':', 1)));
        Settings();
        TDialogRecorder rec;
        Answer(rec, nullptr);
        TWindow w;
        MainFrm->show();
        MainFrm->Timer1Timer();
        QVERIFY(ServerMod->DBConnected);
        SysObj->Association = Assoc;
        RefreshContestants();
        AddContestant(QStringLiteral("Before Outage"));
        AddContestant(QStringLiteral("During Outage"));
        QVERIFY(!Names().UpdatesPending());

        server.Stop();
        rec.Clear();
        Edit(Names(), QStringLiteral("RNAME"), QStringLiteral("During Outage"), QStringLiteral("NOTES"), QStringLiteral("Typed"));
        QVERIFY(Names().UpdatesPending());
        Edit(Names(), QStringLiteral("RNAME"), QStringLiteral("Before Outage"), QStringLiteral("NOTES"), QStringLiteral("Late"));
        try {
            AddContestant(QStringLiteral("Refused Outage"));
        } catch (const EDatabaseError &e) {
            QVERIFY2(IsConnectionLost(e.Message), qPrintable(e.Message));
            Names().Cancel();
        }
        // Shown as typed.
        QVERIFY(Names().Locate(QStringLiteral("RNAME"), QStringLiteral("Before Outage")));
        QCOMPARE(Names().FieldByName(QStringLiteral("NOTES"))->AsString(), QStringLiteral("Late"));
        QCOMPARE(rec.Texts().count(ServerMod->BKDatabase->LostNotice), 1);
        // Besides the edit's own question, no box.
        for (const TDialogRequest &r : rec.Shown)
            QVERIFY2(Dialogs::IsNotice(r) || r.text.startsWith(QStringLiteral("Accept changes to ")), qPrintable(r.text));

        server.Start();
        QTRY_VERIFY_WITH_TIMEOUT(!ServerMod->BKDatabase->Lost() && !Names().UpdatesPending(), 30000);
        QVERIFY(rec.Saw(ServerMod->BKDatabase->BackNotice));
        AddContestant(QStringLiteral("After Outage"));
        QVERIFY(!Names().UpdatesPending());
        QCOMPARE(Stored(QStringLiteral("SELECT RName || ';' || COALESCE(Notes, '') FROM AllNames WHERE RName LIKE "
                                       "'% Outage' ORDER BY RName")),
                 (QStringList{"After Outage;", "Before Outage;Late", "During Outage;Typed"}));
        QCOMPARE(Unstored(), Settled);
        MainFrm->hide();
    }

    void collisions_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *k : {"same contestant edited on both", "both add a contestant", "draw here, times there",
                              "payouts here, a time there", "refused store, then the next",
                              "different fields of one contestant", "class opened after the other's store",
                              "logon there as this desk's user", "logon by name as another user",
                              "click on a contestant the other changed", "entry for a contestant deleted there"})
            QTest::newRow(k) << QString::fromLatin1(k);
    }

    void collisions()
    {
        QFETCH(QString, kind);
        const TPeers peers = Peers();
        REQUIRE_PEER(peers.HasFirebird(), "Firebird server");
        if (!Stand)
            StartStand();
        QVERIFY(Stand && Stand->Other.state() == QProcess::Running);
        TDialogRecorder &rec = Stand->Rec;
        rec.Clear();

        if (kind.startsWith(u"same contestant")) {
            // Her entry and ledger line carry her name.
            PutContestant(501, QStringLiteral("Cora Coleman"));
            AddEntry(QStringLiteral("Names"), 1, QStringLiteral("Cora Coleman"), {{QStringLiteral("RIDERID"), 501}});
            AddLine({{QStringLiteral("RIDERID"), 501}, {QStringLiteral("RNAME"), QStringLiteral("Cora Coleman")}});
            QCOMPARE(UnstoredOf(Other(QStringLiteral("NAMES|"))), Settled);
            EditHere(501, QStringLiteral("RNAME"), QStringLiteral("Cora Colton"));
            EditHere(501, QStringLiteral("NOTES"), QStringLiteral("Pays by check"));
            // The other desk's stale row: its note is refused, nothing of it written.
            QStringList a = Other(QStringLiteral("SETNAME|501|NOTES|Late entry"));
            QVERIFY2(ToldInWords(a[0], QStringLiteral("The contestant \"Cora Coleman\"")), qPrintable(a[0]));
            QCOMPARE(a[1], QStringLiteral("Cora Colton;Pays by check"));
            QCOMPARE(UnstoredOf(a), Settled);
            QCOMPARE(Stored(QStringLiteral("SELECT RNAME || ';' || NOTES FROM AllNames WHERE RiderID = 501")),
                     QStringList{QStringLiteral("Cora Colton;Pays by check")});
            // A rename from the row read again reaches her entry and ledger.
            a = Other(QStringLiteral("SETNAME|501|RNAME|Cora Colt"));
            QVERIFY2(!a[0].contains(QStringLiteral("not saved")), qPrintable(a[0]));
            QCOMPARE(a[1], QStringLiteral("Cora Colt;Pays by check"));
            QCOMPARE(UnstoredOf(a), Settled);
            QCOMPARE(Stored(QStringLiteral("SELECT RNAME FROM Riders WHERE RiderID = 501 UNION ALL "
                                           "SELECT RNAME FROM Journal WHERE RiderID = 501")),
                     (QStringList{QStringLiteral("Cora Colt"), QStringLiteral("Cora Colt")}));
        } else if (kind.startsWith(u"both add")) {
            QCOMPARE(UnstoredOf(Other(QStringLiteral("NAMES|"))), Settled);
            SysObj->Association = Assoc;
            RefreshContestants();
            AddContestant(QStringLiteral("Dan Duke"));
            QCOMPARE(Ask(Stand->Other, "ADD Eve Earl"), QStringLiteral("OK"));
            QCOMPARE(UnstoredOf(Other(QStringLiteral("NAMES|"))), Settled);
            // Both stored at once under keys of their own, seen on both desks.
            const QStringList here = Contestants();
            QVERIFY(here.contains(QStringLiteral("Dan Duke")) && here.contains(QStringLiteral("Eve Earl")));
            const QString there = Ask(Stand->Other, "LIST");
            QVERIFY2(there.contains(QStringLiteral("Dan Duke")) && there.contains(QStringLiteral("Eve Earl")),
                     qPrintable(there));
            QCOMPARE(Stored(QStringLiteral("SELECT COUNT(DISTINCT Rec) || ',' || COUNT(DISTINCT RiderID) FROM AllNames "
                                           "WHERE RName IN ('Dan Duke', 'Eve Earl')")),
                     QStringList{QStringLiteral("2,2")});
        } else if (kind.startsWith(u"draw here")) {
            MakeClass(QStringLiteral("Draw"), 10);
            MakeRound(QStringLiteral("Draw"), 1);
            QList<int> recs;
            for (int i = 0; i < 4; ++i)
                recs << AddEntry(QStringLiteral("Draw"), 1, QStringLiteral("Drawn %1").arg(i),
                                 {{QStringLiteral("RIDERID"), 700 + i}});
            QCOMPARE(UnstoredOf(Other(QStringLiteral("ROUND|Draw|1"))), Settled);
            SelectRound(QStringLiteral("Draw"), 1);
            RaceObj->NewDraw();
            const auto draws = [] {
                QStringList d = Stored(QStringLiteral("SELECT RDraw FROM Riders WHERE EClass = 'Draw' ORDER BY RDraw"));
                return d.join(u',');
            };
            QCOMPARE(draws(), QStringLiteral("1,2,3,4"));
            // Times typed on the other desk's run list from before the draw.
            TimesThere({{recs[0], QStringLiteral("15.5")}, {recs[1], QStringLiteral("15.7")}},
                       QStringLiteral("The run-list entry \"Drawn"));
            QCOMPARE(draws(), QStringLiteral("1,2,3,4"));
            // The other desk's grid says that rows changed, and F5 shows them as stored.
            QStringList a = Other(QStringLiteral("DRAWS|"));
            QVERIFY2(a[1].contains(QStringLiteral("changed on another workstation")), qPrintable(a[1]));
            QCOMPARE(UnstoredOf(Other(QStringLiteral("F5|"))), Settled);
            a = Other(QStringLiteral("DRAWS|"));
            QCOMPARE(a[1], QStringLiteral("1,2,3,4;"));
            QCOMPARE(Stored(QStringLiteral("SELECT RTime FROM Riders WHERE EClass = 'Draw' AND RTime IS NOT NULL "
                                           "ORDER BY RTime")),
                     (QStringList{QStringLiteral("15.5"), QStringLiteral("15.7")}));
        } else if (kind.startsWith(u"payouts here")) {
            MakeClass(QStringLiteral("Pay"), 11);
            MakeRound(QStringLiteral("Pay"), 1, {{QStringLiteral("FEE"), 100}, {QStringLiteral("PAYPERCENT"), 100.0},
                                                 {QStringLiteral("EFORMAT"), QStringLiteral("3D")}});
            QList<int> recs;
            const double times[] = {15.0, 15.3, 15.6, 15.9, 16.2, 16.6, 17.0, 17.5};
            for (int i = 0; i < 8; ++i)
                recs << AddEntry(QStringLiteral("Pay"), 1, QStringLiteral("Payee %1").arg(i),
                                 {{QStringLiteral("RTIME"), times[i]}, {QStringLiteral("VTIME"), times[i]},
                                  {QStringLiteral("RIDERID"), 800 + i}});
            QCOMPARE(UnstoredOf(Other(QStringLiteral("ROUND|Pay|1"))), Settled);
            SelectRound(QStringLiteral("Pay"), 1);
            RaceObj->GenPayouts();
            QVERIFY(Consistent(QStringLiteral("Pay")));
            // The other desk prints the money this desk just computed.
            QTemporaryDir dir;
            const QString pdf = dir.filePath(QStringLiteral("there.pdf"));
            QCOMPARE(UnstoredOf(Other(QStringLiteral("PRINT|") + pdf)), Settled);
            const QString there = PdfText(pdf);
            QVERIFY2(!there.contains(QStringLiteral("out of date")), qPrintable(there));
            const QString first = Stored(QStringLiteral("SELECT CAST(RMoney AS VARCHAR(20)) FROM Riders "
                                                        "WHERE EClass = 'Pay' AND Place = 1 ORDER BY VTime"))
                                      .value(0);
            QVERIFY2(!first.isEmpty() && there.contains(first), qPrintable(first + u'\n' + there));
            // A time corrected there: no stale place or money written back,
            // and the round is no longer paid, whoever shows it.
            TimesThere({{recs[3], QStringLiteral("14.5")}}, QStringLiteral("The run-list entry \"Payee 3\""));
            QVERIFY(Consistent(QStringLiteral("Pay")));
            QCOMPARE(Stored(QStringLiteral("SELECT Paid FROM EClassesDet WHERE EClass = 'Pay'")),
                     QStringList{QStringLiteral("False")});
            // This desk's results say so, though it computed them itself.
            const QString mine = dir.filePath(QStringLiteral("here.pdf"));
            Printer()->SetOutputFileName(mine);
            Printer()->SetOrientation(poPortrait);
            RaceObj->PrintPayouts();
            const QString stale = PdfText(mine);
            QVERIFY2(stale.contains(QStringLiteral("Payouts are out of date: compute payouts again for this "
                                                   "round's money.")),
                     qPrintable(stale));
            // No stale place: the riders by time, the corrected one first, unplaced.
            QVERIFY2(stale.contains(QStringLiteral("The places are out of date too")), qPrintable(stale));
            static const QRegularExpression timeOnly(QStringLiteral("^\\d+\\.\\d{3}$"));
            QStringList printed;
            for (const QString &line : stale.split(u'\n'))
                if (timeOnly.match(line.simplified()).hasMatch())
                    printed << line.simplified();
            QCOMPARE(printed, (QStringList{"14.500", "15.000", "15.300", "15.600", "16.200", "16.600", "17.000", "17.500"}));
            RaceObj->GenPayouts();
            QVERIFY(Consistent(QStringLiteral("Pay")));
            QCOMPARE(Stored(QStringLiteral("SELECT Place FROM Riders WHERE Rec = :R"), {{QStringLiteral("R"), recs[3]}}),
                     QStringList{QStringLiteral("1")});
        } else if (kind.startsWith(u"different fields")) {
            PutContestant(521, QStringLiteral("Hal Hart"));
            QCOMPARE(UnstoredOf(Other(QStringLiteral("NAMES|"))), Settled);
            EditHere(521, QStringLiteral("PHONE"), QStringLiteral("555-0100"));
            // The other desk's row is from before the phone: its city goes through.
            QStringList a = Other(QStringLiteral("SETNAME|521|CSZ|Dallas TX"));
            QVERIFY2(!a[0].contains(QStringLiteral("not saved")) && !a[0].contains(QStringLiteral("another workstation")),
                     qPrintable(a[0]));
            QCOMPARE(a[1], QStringLiteral("Hal Hart;;Dallas TX"));
            QCOMPARE(UnstoredOf(a), Settled);
            const auto stored = [] {
                return Stored(QStringLiteral("SELECT PHONE || ';' || CSZ FROM AllNames WHERE RiderID = 521")).value(0);
            };
            QCOMPARE(stored(), QStringLiteral("555-0100;Dallas TX"));
            // The same field: refused, the stored city shown and the typed one
            // kept beside it, and one answer stores it over the stored one.
            EditHere(521, QStringLiteral("CSZ"), QStringLiteral("Austin TX"));
            a = Other(QStringLiteral("SETNAME|521|CSZ|Waco TX"));
            QVERIFY2(a[0].contains(QStringLiteral("changed on another workstation")), qPrintable(a[0]));
            QVERIFY2(a[0].contains(QStringLiteral("yours \"Waco TX\", stored \"Austin TX\"")), qPrintable(a[0]));
            QCOMPARE(a[1], QStringLiteral("Hal Hart;;Austin TX"));
            QCOMPARE(UnstoredOf(a), Settled);
            QCOMPARE(stored(), QStringLiteral("555-0100;Austin TX"));
            EditHere(521, QStringLiteral("CSZ"), QStringLiteral("Tyler TX"));
            a = Other(QStringLiteral("SETNAMEOVER|521|CSZ|Waco TX"));
            QVERIFY2(a[0].contains(QStringLiteral("stored \"Tyler TX\"")), qPrintable(a[0]));
            QCOMPARE(a[1], QStringLiteral("Hal Hart;;Waco TX"));
            QCOMPARE(UnstoredOf(a), Settled);
            QCOMPARE(stored(), QStringLiteral("555-0100;Waco TX"));
        } else if (kind.startsWith(u"class opened")) {
            MakeClass(QStringLiteral("Opened"), 13);
            MakeRound(QStringLiteral("Opened"), 1);
            QList<int> recs;
            for (int i = 0; i < 3; ++i)
                recs << AddEntry(QStringLiteral("Opened"), 1, QStringLiteral("Opener %1").arg(i),
                                 {{QStringLiteral("RIDERID"), 900 + i}});
            QCOMPARE(UnstoredOf(Other(QStringLiteral("ROUND|Opened|1"))), Settled);
            SelectRound(QStringLiteral("Opened"), 1);
            Edit(RunList(), QStringLiteral("REC"), recs[0], QStringLiteral("RTIME"), QStringLiteral("15.2"));
            QCOMPARE(Unstored(), Settled);
            // Opened again a moment later on the other desk: no message, every row.
            const QStringList a = Other(QStringLiteral("ROUND|Opened|1"));
            QVERIFY2(a[0].isEmpty(), qPrintable(a[0]));
            QCOMPARE(a[1], QStringLiteral("3"));
            QCOMPARE(UnstoredOf(a), Settled);
        } else if (kind.startsWith(u"logon there")) {
            // This desk chose its event and a class: the user's row is written.
            MakeClass(QStringLiteral("Held"), 14);
            MakeRound(QStringLiteral("Held"), 1);
            SelectRound(QStringLiteral("Held"), 1);
            ShowCurrentEvent();
            SysObj->SaveUser();
            QCOMPARE(Unstored(), Settled);
            // A third desk logs on as the same user meanwhile, without a wait
            // (a wait here would last until this desk's next store).
            QProcess same;
            same.setProgram(QCoreApplication::applicationFilePath());
            same.setArguments({QStringLiteral("--workstation"), Stand->Target, Stand->User});
            same.start();
            QVERIFY(same.waitForStarted());
            QCOMPARE(Ask(same), QStringLiteral("READY"));
            const QString there = Ask(same, "NAMES|");
            QVERIFY2(there.startsWith(QStringLiteral("DONE||")), qPrintable(there));
            QVERIFY2(there.endsWith(Settled), qPrintable(there));
            same.write("QUIT\n");
            QVERIFY(same.waitForFinished(60000));
            QCOMPARE(same.exitCode(), 0);
            // And this desk goes on choosing.
            SelectRound(QStringLiteral("Held"), 1);
            ShowCurrentEvent();
        } else if (kind.startsWith(u"click on a contestant")) {
            PutContestant(531, QStringLiteral("Ada Adams"));
            PutContestant(532, QStringLiteral("Cora Cole"));
            QCOMPARE(UnstoredOf(Other(QStringLiteral("NAMES|"))), Settled);
            DatabasePage();
            RefreshContestants();
            QVERIFY(Names().Locate(QStringLiteral("RIDERID"), 531));
            // Charged 24.00 meanwhile, and looked at on the other desk.
            AddLine({{QStringLiteral("RIDERID"), 531}, {QStringLiteral("RNAME"), QStringLiteral("Ada Adams")},
                     {QStringLiteral("RMEMO"), QStringLiteral("Stall")}, {QStringLiteral("CREDIT"), 24.0}});
            ServerMod->BKTransaction->CommitRetaining();
            QStringList a = Other(QStringLiteral("CLICK|531"));
            QVERIFY2(a[0].isEmpty(), qPrintable(a[0]));
            QCOMPARE(a[1], QStringLiteral("Ada Adams;531;531;-24.00"));
            QCOMPARE(UnstoredOf(a), Settled);
            // Clicked here: nobody typed into her row, so no question, and
            // every panel shows the contestant highlighted.
            rec.Clear();
            QVERIFY(Names().Locate(QStringLiteral("RIDERID"), 532));
            QVERIFY(Names().Locate(QStringLiteral("RIDERID"), 531));
            QVERIFY2(rec.Texts().isEmpty(), qPrintable(rec.Texts().join(u'|')));
            QCOMPARE(ShownContestant(), QStringLiteral("Ada Adams;531;531;-24.00"));
            QVERIFY(Names().Locate(QStringLiteral("RIDERID"), 532));
            QCOMPARE(ShownContestant().section(u';', 0, 1), QStringLiteral("Cora Cole;532"));
            a = Other(QStringLiteral("CLICK|532"));
            QVERIFY2(a[0].isEmpty(), qPrintable(a[0]));
            QCOMPARE(UnstoredOf(a), Settled);
        } else if (kind.startsWith(u"entry for a contestant")) {
            PutContestant(541, QStringLiteral("Gil Gone"));
            QCOMPARE(UnstoredOf(Other(QStringLiteral("NAMES|"))), Settled);
            Exec(QStringLiteral("DELETE FROM AllNames WHERE RiderID = 541"));
            ServerMod->BKTransaction->CommitRetaining();
            const QStringList a = Other(QStringLiteral("CHARGE|541|Stall|50"));
            QVERIFY2(a[0].contains(QStringLiteral("The contestant Gil Gone was deleted on another workstation, so "
                                                  "nothing of this entry was stored.")),
                     qPrintable(a[0]));
            QVERIFY2(!a[0].contains(QStringLiteral("not saved")), qPrintable(a[0]));
            QCOMPARE(a[1], QStringLiteral("gone"));
            QCOMPARE(UnstoredOf(a), Settled);
            QCOMPARE(Stored(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE RiderID = 541")), QStringList{"0"});
        } else if (kind.startsWith(u"logon by name")) {
            const QString mine = Stand->User;
            MainFrm->LogoffBtnClick();
            LogonName = QStringLiteral("Clerk");
            PasswordLogon();
            QCOMPARE(SysObj->UserName, QStringLiteral("Clerk"));
            QVERIFY2(MainFrm->windowTitle().contains(QStringLiteral("Logged in as: Clerk")),
                     qPrintable(MainFrm->windowTitle()));
            LogonName = mine;
            PasswordLogon();
            QVERIFY2(MainFrm->windowTitle().contains(QStringLiteral("Logged in as: ") + mine),
                     qPrintable(MainFrm->windowTitle()));
            LogonName = QStringLiteral("Clerk");
        } else {
            PutContestant(601, QStringLiteral("Fay Ford"));
            QCOMPARE(UnstoredOf(Other(QStringLiteral("NAMES|"))), Settled);
            EditHere(601, QStringLiteral("NOTES"), QStringLiteral("Owes 20"));
            QStringList a = Other(QStringLiteral("SETNAME|601|NOTES|Paid up"));
            QVERIFY2(ToldInWords(a[0], QStringLiteral("The contestant \"Fay Ford\"")), qPrintable(a[0]));
            QCOMPARE(a[1], QStringLiteral("Fay Ford;Owes 20"));
            QCOMPARE(UnstoredOf(a), Settled);
            // The next stores are committed at once: this desk sees them.
            QCOMPARE(Ask(Stand->Other, "ADD Gus Gray"), QStringLiteral("OK"));
            QVERIFY(Contestants().contains(QStringLiteral("Gus Gray")));
            a = Other(QStringLiteral("SETNAME|601|NOTES|Paid up"));
            QCOMPARE(a[1], QStringLiteral("Fay Ford;Paid up"));
            QCOMPARE(UnstoredOf(a), Settled);
            QCOMPARE(Stored(QStringLiteral("SELECT NOTES FROM AllNames WHERE RiderID = 601")),
                     QStringList{QStringLiteral("Paid up")});
        }
        QCOMPARE(Unstored(), Settled);
    }

    void cleanupTestCase()
    {
        delete Stand;
        Stand = nullptr;
    }

private:
    // This desk on a server database with the payout rules, logged on, and
    // the other desk started on it.
    static void StartStand()
    {
        Stand = new TStand;
        Stand->Target = ServerDatabase(QStringLiteral("mainwindow_collisions.fdb"));
        PointAtServer(Stand->Target);
        Settings();
        Answer(Stand->Rec, nullptr);
        Stand->Window = std::make_unique<TWindow>();
        MainFrm->show();
        MainFrm->Timer1Timer();
        QVERIFY(ServerMod->DBConnected);
        Stand->User = SysObj->UserName;
        Exec(QStringLiteral("INSERT INTO BKUsers (UserID, UName, UPass, Access, Association) "
                            "VALUES (2, 'Clerk', :Pass, 'Admin', :Assoc)"),
             {{QStringLiteral("Pass"), HashPassWord(Password)}, {QStringLiteral("Assoc"), Assoc}});
        ServerMod->BKTransaction->CommitRetaining();
        MakeEvent();
        int key = 100;
        const auto keyed = [&key](const QVariantHash &cols) {
            return With({{QStringLiteral("REC"), ++key}, {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")}}, cols);
        };
        const QString rule = QStringLiteral("Office rule");
        Put(QStringLiteral("Associations"),
            keyed({{QStringLiteral("ASSOCIATION"), Assoc}, {QStringLiteral("RULEDESCRIPTION"), rule}}));
        Put(QStringLiteral("Rules"), {{QStringLiteral("RULE"), 1}, {QStringLiteral("DESCRIPTION"), rule},
                                      {QStringLiteral("METHOD"), 1}, {QStringLiteral("UNPAID"), 1},
                                      {QStringLiteral("EMPTY"), 1}, {QStringLiteral("TFORMAT"), 3}});
        Put(QStringLiteral("Formats"),
            keyed({{QStringLiteral("ASSOCIATION"), Assoc}, {QStringLiteral("EFORMAT"), QStringLiteral("3D")},
                   {QStringLiteral("D1"), 50.0}, {QStringLiteral("D1T"), 0.5}, {QStringLiteral("D2"), 30.0},
                   {QStringLiteral("D2T"), 1.0}, {QStringLiteral("D3"), 20.0}, {QStringLiteral("D3T"), 2.0}}));
        Put(QStringLiteral("Places"),
            keyed({{QStringLiteral("ASSOCIATION"), Assoc}, {QStringLiteral("EFORMAT"), QStringLiteral("3D")},
                   {QStringLiteral("ENTRIES"), 2000}, {QStringLiteral("RPLACES"), 2}, {QStringLiteral("P1"), 60.0},
                   {QStringLiteral("P2"), 40.0}}));
        Stand->Other.setProgram(QCoreApplication::applicationFilePath());
        Stand->Other.setArguments({QStringLiteral("--workstation"), Stand->Target});
        Stand->Other.start();
        QVERIFY(Stand->Other.waitForStarted());
        QCOMPARE(Ask(Stand->Other), QStringLiteral("READY"));
    }

    // Times typed on the other desk's stale run list: each either stored
    // as typed or refused in words with the stored row shown, then typed
    // again as the message says; every store committed at once.
    static void TimesThere(const QList<QPair<int, QString>> &times, const QString &record)
    {
        for (const auto &[rec, time] : times) {
            QStringList a = Other(QStringLiteral("TIME|%1|%2").arg(rec).arg(time));
            QCOMPARE(UnstoredOf(a), Settled);
            if (a[0].contains(QStringLiteral("not saved"))) {
                QVERIFY2(ToldInWords(a[0], record), qPrintable(a[0]));
                QCOMPARE(a[1].section(u';', 1, 1),
                         Stored(QStringLiteral("SELECT RDraw FROM Riders WHERE Rec = :R"), {{QStringLiteral("R"), rec}})
                             .value(0));
                a = Other(QStringLiteral("TIME|%1|%2").arg(rec).arg(time));
                QVERIFY2(!a[0].contains(QStringLiteral("not saved")), qPrintable(a[0]));
                QCOMPARE(UnstoredOf(a), Settled);
            }
            QCOMPARE(a[1].section(u';', 0, 0), time);
            // What the window shows is what is stored, draw and place too.
            QCOMPARE(a[1].section(u';', 1, 2),
                     Stored(QStringLiteral("SELECT COALESCE(RDraw, '') || ';' || COALESCE(Place, '') FROM Riders "
                                           "WHERE Rec = :R"),
                            {{QStringLiteral("R"), rec}})
                         .value(0));
        }
    }

    // One first place per division and the places' money adding up to the
    // round's purse paid.
    static bool Consistent(const QString &cls)
    {
        const QVariantHash c{{QStringLiteral("C"), cls}};
        const QStringList firsts = Stored(QStringLiteral("SELECT COUNT(*) FROM Riders WHERE EClass = :C AND Place = 1 "
                                                         "GROUP BY Div"), c);
        const QStringList paid = Stored(QStringLiteral("SELECT CAST(SUM(RMoney) AS NUMERIC(9,2)) FROM Riders WHERE EClass = :C"), c);
        const QStringList purse = Stored(QStringLiteral("SELECT CAST(RMoney AS NUMERIC(9,2)) FROM EClassesDet "
                                                        "WHERE EClass = :C"), c);
        const bool ok = !firsts.isEmpty() && firsts.count(QStringLiteral("1")) == firsts.size() && paid == purse;
        if (!ok)
            qWarning("firsts %s, paid %s, purse %s", qPrintable(firsts.join(u',')), qPrintable(paid.join(u',')),
                     qPrintable(purse.join(u',')));
        return ok;
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc >= 3 && QByteArray(argv[1]) == "--workstation")
        return Workstation(QString::fromLocal8Bit(argv[2]), argc >= 4 ? QString::fromLocal8Bit(argv[3]) : QString());
    TestWorkstations test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_workstations.moc"
