// The program's objects: made in order when the main window is created, not
// at all past a failing constructor, freed when it closes; the start until
// the database is open; the backup command and the name repair.

#include <QApplication>
#include <QTest>
#include <QProgressBar>
#include <QTimer>

#include "assembly/AssemblyU.h"
#include "core/DBLibU.h"
#include "core/BKMsgDlgU.h"
#include "core/GaugeFormU.h"
#include "core/NetDirDlgU.h"
#include "core/NumPadFrmU.h"
#include "core/OrderFrmU.h"
#include "testing/ProgramU.h"
#include "testing/WindowU.h"
#include "mainwindow/MainFrmU.h"

using namespace Testing;

namespace {

// Joins both names with a bar so that one comparison checks the two and shows which is empty:
// "Cher|" has no last name. The first row is read without a check, so the contestant must exist.
QString NameOf(int riderID)
{
    auto q = LocalQuery(QStringLiteral("SELECT First_Name, Last_Name FROM AllNames WHERE RiderID = :RiderID"));
    q->ParamByName(QStringLiteral("RiderID")) = riderID;
    q->Open();
    return q->Fields().at(0)->AsString() + u'|' + q->Fields().at(1)->AsString();
}

// The first name is always NULL, and an empty last is stored as NULL too, not as an empty text.
// The ledger lines carry the same RNAME as the contestant.
void AddContestant(int riderID, const QString &rname, const QString &last, int ledgerLines)
{
    ServerMod->BKDatabase->ExecSQL(
        QStringLiteral("INSERT INTO AllNames (REC, USERNAME, ASSOCIATION, RIDERID, RNAME, LAST_NAME, FIRST_NAME) "
                       "VALUES (:Rec, 'ADMIN', 'NBHA', :RiderID, :RName, :Last, NULL)"),
        {{"Rec", riderID}, {"RiderID", riderID}, {"RName", rname}, {"Last", last.isEmpty() ? QVariant() : last}});
    // Journal keys are riderID * 10 + i: contestant 1 with two lines gets 10 and 11, contestant 2
    // starts at 20. Keep ledgerLines at ten or fewer, or the keys run into the next contestant's.
    for (int i = 0; i < ledgerLines; ++i)
        ServerMod->BKDatabase->ExecSQL(
            QStringLiteral("INSERT INTO Journal (REC, USERNAME, ASSOCIATION, RIDERID, RNAME) "
                           "VALUES (:Rec, 'ADMIN', 'NBHA', :RiderID, :RName)"),
            {{"Rec", riderID * 10 + i}, {"RiderID", riderID}, {"RName", rname}});
}

} // namespace

// QTest runs the private slots in the order they are declared, which the last one depends on. The
// first and last tests make the home and data modules by hand, because there the main window
// itself has to create the objects; TConnected would have made them already.
class TestAppObj : public QObject {
    Q_OBJECT

private slots:
    void mainWindowMakesAndFreesTheObjects()
    {
        Testing::TTestHome home;
        const QString db = Testing::FreshDatabase(home.StadivoDir());
        PointAtFile(db);
        Testing::TDialogRecorder dialogs;
        QStringList made;
        // Set before the window is built, since the objects are made in its constructor. The hook
        // holds a reference to the local list, so it is cleared again before the test ends.
        OnCreateObject = [&](const QString &name) { made << name; };
        CreateDataModules();
        {
            // The inner block ends the window's life before DestroyDataModules runs.
            TMainFrm frm;
            QCOMPARE(made, (QStringList{"GlobalObj", "ServerObj", "SysObj", "WebObj", "DBObj", "PrnObj", "FtpObj",
                                        "SetupObj", "EventObj", "EClassObj", "RaceObj", "GamesObj", "ChargesObj",
                                        "CardObj", "CtrlsObj", "AcctObj"}));
            QVERIFY(AppObj && GlobalObj && SetupObj && EventObj && AcctObj);
            QCOMPARE(frm.windowTitle(), QStringLiteral("Brennick9"));

            // First showing, then the start's stages until the database is
            // open (the whole sequence with its log-on is the main window's).
            frm.show();
            QVERIFY(frm.Timer1->isActive());
            QCOMPARE(SysObj->App, QStringLiteral("Brennick"));
            // Stopped so that a timeout cannot come in between the direct calls below, which take
            // the start through its stages one by one.
            frm.Timer1->stop();
            AppObj->GetAppVersion();
            if (!SysObj->ReadProgram_REG())
                SysObj->WriteProgram_REG();
            SysObj->Connected = ServerMod->InitDatabase();
            QVERIFY(SysObj->InitWS());
            QVERIFY(SysObj->Connected);
            QVERIFY(ServerMod->DBConnected);
            QCOMPARE(SysObj->AppVersion, ProgramVersion().Digits());
            QCOMPARE(SysObj->Messaging, 5);
            QVERIFY(!ApplicationTerminated());

            // Closing saves the user's row and frees everything.
            ServerMod->BKDatabase->ExecSQL(QStringLiteral("INSERT INTO BKUsers (USERID, UNAME) VALUES (1, 'Brennick')"));
            // The row was inserted without an association, so DEMO exists only in SysObj until the
            // close; finding it in BKUsers afterwards proves that the close wrote it.
            SysObj->UserID = 1;
            SysObj->UserName = QStringLiteral("Brennick");
            SysObj->Association = QStringLiteral("DEMO");
            frm.close();
            QCOMPARE(AppObj, nullptr);
            QVERIFY(!GlobalObj && !SysObj && !SetupObj && !EventObj && !AcctObj);
            // The data modules outlive the window, so the database can still be queried after
            // AppObj is gone.
            auto q = LocalQuery(QStringLiteral("SELECT Association FROM BKUsers WHERE UserID = 1"));
            q->Open();
            QCOMPARE(q->Fields().at(0)->AsString(), QStringLiteral("DEMO"));
        }
        OnCreateObject = {};
        DestroyDataModules();
        QVERIFY(dialogs.Shown.isEmpty());
    }

    // Runs the command twice on the same objects, first refused and then carried out.
    void backupCommand()
    {
        TConnected c;
        Testing::TDialogRecorder dialogs;
        dialogs.Answer(mrNo);
        AppObj->BackupDB();
        QCOMPARE(dialogs.Texts(), QStringList{QStringLiteral("Backup Database?")});
        QCOMPARE(dialogs.Shown[0].buttons, TMsgButtons::YesNo);
        // A name still empty shows that the refusal came before DBObj was given its settings.
        QVERIFY(DBObj->DBName.isEmpty());

        // Drops the refused run's dialog, so that the lists compared below hold the second run
        // only.
        dialogs.Clear();
        SysObj->PrgmDir = QStringLiteral("/opt/brennick/");
        AppObj->BackupDB();
        const QString day = DefaultBackupDir() + u'/' + QDate::currentDate().toString(QStringLiteral("yyMMdd"));
        QCOMPARE(dialogs.Texts(), (QStringList{"Backup Database?", "Database successfully backed up to " + day}));
        QCOMPARE(dialogs.Titles(), (QStringList{"Stadivo", "Stadivo"}));
        QCOMPARE(DBObj->DBName, QStringLiteral("BKDATABASE.IB"));
        QCOMPARE(DBObj->PrgmDir, QStringLiteral("/opt/brennick/"));
        QCOMPARE(DBObj->SysDir, ServerMod->DBPath);
    }

    // Covers the ways a name is split. With a comma the last name comes first; without one, the
    // last word becomes the last name and the rest the first name; a single word goes to the first
    // name. Contestant 4, who already has a last name, and contestant 5, who has no ledger lines,
    // must stay as they were.
    void nameRepair()
    {
        TConnected c;
        AddContestant(1, QStringLiteral("Smith, John"), QString(), 2);
        AddContestant(2, QStringLiteral("Mary Ann Jones"), QString(), 1);
        AddContestant(3, QStringLiteral("Cher"), QString(), 1);
        AddContestant(4, QStringLiteral("Kim Ray"), QStringLiteral("Keep"), 1);
        AddContestant(5, QStringLiteral("No Lines"), QString(), 0);
        AppObj->UpdateDB();
        QCOMPARE(GaugeForm->windowTitle(), QStringLiteral("Updating the Database"));
        QCOMPARE(GaugeForm->Gauge1->value(), 6);
        QVERIFY(!GaugeForm->isVisible());
        QCOMPARE(NameOf(1), QStringLiteral("John|Smith"));
        QCOMPARE(NameOf(2), QStringLiteral("Mary Ann|Jones"));
        QCOMPARE(NameOf(3), QStringLiteral("Cher|"));
        QCOMPARE(NameOf(4), QStringLiteral("|Keep"));
        QCOMPARE(NameOf(5), QStringLiteral("|"));
    }

    void sharedDialogsOpenOverTheMainWindow()
    {
        Testing::TWindow w;
        Testing::TDialogRecorder dialogs;
        MainFrm->show();
        // Showing the window starts this timer, as the first test checks; left running, it could
        // carry the start on while the dialogs are measured.
        MainFrm->Timer1->stop();
        MainFrm->setGeometry(300, 200, 900, 700); // not the middle of the screen
        for (QDialog *d : std::initializer_list<QDialog *>{BKMsgDlg, GaugeForm, NumPadFrm, OrderFrm, NetDirDlg}) {
            d->show();
            // manhattanLength adds the horizontal and vertical distance: centres 6 and 4 pixels
            // apart pass, 6 and 5 do not. The object name in the message tells which dialog of the
            // loop failed.
            QVERIFY2((d->frameGeometry().center() - MainFrm->frameGeometry().center()).manhattanLength() <= 10,
                     qPrintable(d->objectName()));
            d->hide();
        }
    }

    // Must run last: it asks the application to end.
    void failingConstructorStopsTheStart()
    {
        Testing::TTestHome home;
        Testing::TDialogRecorder dialogs;
        QStringList made;
        // The name is recorded before the throw, so DBObj ends the list of names although its
        // pointer stays null. The objects after it are never reached.
        OnCreateObject = [&](const QString &name) {
            made << name;
            if (name == u"DBObj")
                throw std::runtime_error("no memory for it");
        };
        CreateDataModules();
        {
            TMainFrm frm;
            // The exception does not leave the window's constructor: it comes out as this one
            // dialog and a request to end the application.
            QCOMPARE(dialogs.Texts(), QStringList{QStringLiteral("Unable to create Objects, Brennick will terminate.")});
            QCOMPARE(dialogs.Titles(), QStringList{QStringLiteral("Stadivo")});
            QCOMPARE(made, (QStringList{"GlobalObj", "ServerObj", "SysObj", "WebObj", "DBObj"}));
            QVERIFY(GlobalObj && SysObj && WebObj);
            QVERIFY(!DBObj && !EventObj);
            QVERIFY(ApplicationTerminated());
            frm.close();
            // Unlike the close in the first test, this one leaves AppObj and the objects made
            // before the failure in place, so the test has to free them.
            QVERIFY(AppObj && SysObj);
        }
        OnCreateObject = {};
        // The same order as in TProgram's destructor: the objects go first, while AppObj is there
        // to free them, and the data modules last.
        AppObj->DestroyObjects();
        delete AppObj;
        AppObj = nullptr;
        DestroyDataModules();
    }
};

QTEST_MAIN(TestAppObj)
#include "test_appobj.moc"
