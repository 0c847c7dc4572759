// The main window's life: the first showing, the start-up sequence against
// a fresh database with the first-start password typed, the interface the
// user then sees, log-off, the keypad and the event items.

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QTimer>

#include "core/BKMsgDlgU.h"
#include "core/LogonFrmU.h"
#include "core/QryModU.h"
#include "mainwindow/EventStatsFrmU.h"
#include "mainwindow/MainFrmU.h"
#include "online/ServerU.h"
#include "platform/RegistryU.h"
#include "testing/ProgramU.h"
#include "testing/WindowU.h"

using namespace Testing;

namespace {


// Both callers run this after making their TTestHome and before calling Timer1Timer(), so start-up
// finds the setting in place; the full start then expects "Offline" at the end of the title. A
// QVERIFY that fails in here leaves only this helper: the failure is recorded, but the calling
// test goes on.
void NoInternet()
{
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    QVERIFY(reg.OpenKey(DatabaseKey + QStringLiteral("\\Brennick"), true));
    reg.WriteBool(QStringLiteral("InternetAccess"), false);
}

// Bar starts at -1, outside the 0 to 9 that the start-up shows, and Stage starts empty, so a start
// in which the form never came up cannot pass for one that was caught at step 0.
struct TSeen {
    QString Stage;
    int Bar = -1;
};

// The first-start form: a password chosen twice, then OK; what the panel
// showed at that moment is kept.
void FirstPassword(TDialogRecorder &rec, TSeen &seen)
{
    // The handler holds rec and seen by reference and runs later, from within the start-up, so
    // both must outlive every form shown while it is installed.
    rec.OnForm = [&rec, &seen](const TDialogRequest &r) {
        auto *form = qobject_cast<QDialog *>(r.form);
        seen.Stage = MainFrm->ProgressPanel->text();
        seen.Bar = MainFrm->ProgressBar1->value();
        // show() does not clear the result of an earlier run as exec() would, so it is reset by
        // hand before the form is used.
        form->setResult(mrNone);
        form->show();
        LogonFrm->PassWordFld->setText(QStringLiteral("arena-7"));
        LogonFrm->ConfirmFld->setText(QStringLiteral("arena-7"));
        // The click is handled before mouseClick() returns, so the form has already accepted or
        // refused the password when its state is read below.
        QTest::mouseClick(LogonFrm->OkBtn, Qt::LeftButton);
        TDialogAnswer a;
        // A form that is still visible has refused the input, and that is passed on as mrNone;
        // otherwise the result that the OK button set is the answer.
        a.result = form->isVisible() ? int(mrNone) : form->result();
        form->hide();
        // Queued from inside the handler, so the answer is there only once the log-on form has
        // been reached, ahead of the question that follows it.
        rec.Answer(mrNo); // an association without events asks for one
        return a;
    };
}

// The top menus but the online one, which follows the connection.
bool MenusEnabled()
{
    // The loop stops at the first disabled menu. True therefore means that all five are enabled,
    // while a false result, as in the !MenusEnabled() checks, proves only that at least one is
    // disabled.
    for (QMenu *m : {MainFrm->FileMnu, MainFrm->GenerateMnu, MainFrm->ReportsMnu, MainFrm->AccountingMnu,
                     MainFrm->HelpMnu})
        if (!m->menuAction()->isEnabled())
            return false;
    return true;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot named like another
// with _data added supplies the rows that the other runs through once each. The order matters here
// because the last test ends the application for good. The tests that need a window or a database
// build their own on the stack, so what one sets up is not meant to serve the next.
class TestMainFrm : public QObject {
    Q_OBJECT

private slots:
    // Walks one window through its whole life, each part starting from the state the part before
    // it left: splash page, start-up, refused log-off, keypad, and a confirmed log-off whose new
    // log-on is cancelled. Moving or dropping a part changes what the later ones check.
    void fullStartOnAFreshDatabase()
    {
        TTestHome home;
        // The database file and the offline setting have to be in place before the start-up reads
        // them, so they come ahead of the window.
        PointAtFile(FreshDatabase(home.StadivoDir()));
        NoInternet();
        TDialogRecorder rec;
        TSeen seen;
        // The log-on form opens inside Timer1Timer(), so its handler must be installed before that
        // call.
        FirstPassword(rec, seen);
        TWindow w;
        TMainFrm &f = *MainFrm;
        f.show();
        // The start-up waits on this timer. The test checks that it is running with its 3000 ms
        // interval, then calls the handler itself instead of waiting.
        QVERIFY(f.Timer1->isActive());
        QCOMPARE(f.Timer1->interval(), 3000);
        QCOMPARE(f.MainControl->currentWidget(), f.SplashTab);
        QVERIFY(!MenusEnabled());
        QVERIFY(!f.TopPanel->isVisible());
        QVERIFY(!f.NewDatabaseMnu->isVisible());

        // The whole start-up runs inside this one call, log-on form included, so everything below
        // sees the finished state; only what seen kept comes from the middle of it.
        f.Timer1Timer();
        QVERIFY(!ApplicationTerminated());
        // The bar stood at 4 of 9 when the log-on form appeared and is at 9 of 9 once the call
        // returns, which shows that the log-on is a stage in the middle and that the later stages
        // ran too.
        QCOMPARE(seen.Stage, QStringLiteral("Loading user info"));
        QCOMPARE(seen.Bar, 4);
        QCOMPARE(f.ProgressBar1->maximum(), 9);
        QCOMPARE(f.ProgressBar1->value(), 9);
        QVERIFY(!f.ProgressPanel->isVisible());
        QCOMPARE(f.MainControl->currentWidget(), f.EventsTab);
        QCOMPARE(f.MainPage->currentWidget(), f.CompetitionTab);
        QVERIFY(MenusEnabled());
        QVERIFY(f.WebMnu->menuAction()->isVisible());
        QVERIFY(!f.WebMnu->menuAction()->isEnabled()); // offline
        QVERIFY(f.TopPanel->isVisible());
        // Nobody typed a name: the first-start form took only the password, and the user and the
        // Admin access come from the start-up itself.
        QCOMPARE(SysObj->UserName, QStringLiteral("Brennick"));
        QCOMPARE(SysObj->UserAccess, QStringLiteral("Admin"));
        QCOMPARE(f.windowTitle(), QStringLiteral("Brennick9 v") + SysObj->AppVersion + QStringLiteral(" - ")
                                      + ServerMod->DBName + QStringLiteral(" Logged in as: Brennick | Offline"));
        for (QAction *a : {f.ChangeDatabaseMnu, f.BackupDatabaseMnu, f.SetupMnu, f.NewEventMnu})
            QVERIFY2(a->isVisible(), qPrintable(a->objectName()));
        // isHidden() looks at the widget's own flag alone, whereas isVisible() would also need
        // every parent to be showing.
        QVERIFY(!f.NewEventBtn->isHidden() && !f.DragBtn->isHidden());

        // "Logoff Brennick?" answered No changes nothing.
        rec.Clear();
        // The record was cleared just before, so the texts and the Shown[0] entry below belong to
        // this question and not to the start-up.
        rec.Answer(mrNo);
        const QString title = f.windowTitle();
        f.LogoffUserMnuClick();
        QCOMPARE(rec.Texts(), QStringList{QStringLiteral("Logoff Brennick?")});
        QCOMPARE(rec.Shown[0].title, QStringLiteral("Stadivo"));
        QCOMPARE(rec.Shown[0].buttons, TMsgButtons::YesNo);
        QVERIFY(MenusEnabled());
        QCOMPARE(f.MainControl->currentWidget(), f.EventsTab);
        QCOMPARE(f.windowTitle(), title);
        // NamesQry serves as the sign of whether the data is still open: it stays active after a
        // No and after the "Logoff" button, and is closed only by the confirmed log-off at the
        // end.
        QVERIFY(QryMod->NamesQry->Active());

        // The "Logoff" button goes to the keypad without closing anything.
        f.LogoffBtnClick();
        // Only the inner page changes, to the log-on tab, and the menus go off; the confirmed
        // log-off below goes back to the splash page instead.
        QCOMPARE(f.MainPage->currentWidget(), f.LogonTab);
        QVERIFY(!MenusEnabled());
        QVERIFY(QryMod->NamesQry->Active());

        // "Logoff User" answered Yes starts again; a log-on cancelled there
        // leaves the program at the splash page, menus off, still running.
        rec.Clear();
        rec.Answer(mrYes);
        // Replaces the first-start handler, which would otherwise type the password again and log
        // the user straight back on.
        rec.OnForm = [](const TDialogRequest &) { return TDialogAnswer{int(mrCancel), QString()}; };
        f.LogoffUserMnuClick();
        QCOMPARE(rec.Texts().first(), QStringLiteral("Logoff Brennick?"));
        // Shown counts forms as well as message boxes, so a start that asked anything more after
        // the cancelled log-on would raise this number.
        QCOMPARE(rec.Shown.size(), 2); // the question, then "User Logon"
        // A cancelled log-on is not treated like a failed database stage, which does end the
        // program in the last test.
        QVERIFY(!ApplicationTerminated());
        QCOMPARE(f.MainControl->currentWidget(), f.SplashTab);
        QVERIFY(!MenusEnabled());
        QVERIFY(!f.ProgressPanel->isVisible());
        QVERIFY(!QryMod->NamesQry->Active());
    }

    void eventItems_data()
    {
        // The rows cover one, two and three digits, with both sides of each step (9 and 10, 42 and
        // 100), because the number is padded to a fixed width and a slip would show where the
        // digit count changes.
        QTest::addColumn<int>("event");
        QTest::addColumn<QString>("text");
        QTest::newRow("7") << 7 << QStringLiteral("7   03/05/26 Spring Open");
        QTest::newRow("9") << 9 << QStringLiteral("9   03/05/26 Spring Open");
        QTest::newRow("10") << 10 << QStringLiteral("10  03/05/26 Spring Open");
        QTest::newRow("42") << 42 << QStringLiteral("42  03/05/26 Spring Open");
        QTest::newRow("100") << 100 << QStringLiteral("100 03/05/26 Spring Open");
        QTest::newRow("123") << 123 << QStringLiteral("123 03/05/26 Spring Open");
    }
    void eventItems()
    {
        QFETCH(int, event);
        QFETCH(QString, text);
        // The date is written month first with a two-digit year, so 5 March 2026 becomes 03/05/26.
        const QString item = EventItemText(event, QDate(2026, 3, 5), QStringLiteral("Spring Open"));
        QCOMPARE(item, text);
        // The number is padded to four characters, so the date starts at index 4 and its first
        // slash is at 6. For 42 that is "42", two blanks, then "03/". The date ends at 11 and a
        // blank follows, which puts the name at 13.
        QCOMPARE(item.indexOf(u'/'), 6); // the dates line up
        // The item text is also the way back to the event: its number and name must be readable
        // from it again, whatever the padding.
        QCOMPARE(EventOfItem(item), event);
        QCOMPARE(item.mid(13), QStringLiteral("Spring Open"));
        QCOMPARE(EventNameOfItem(item), QStringLiteral("Spring Open"));
        // A name with two blanks in a row must come back unchanged, which splitting the item at
        // blanks, or simplifying them, would not manage.
        QCOMPARE(EventNameOfItem(EventItemText(event, QDate(2026, 3, 5), QStringLiteral("Two  Blanks"))),
                 QStringLiteral("Two  Blanks"));
    }

    void interfaceAndAccess_data()
    {
        QTest::addColumn<QString>("ui");
        QTest::addColumn<QString>("access");
        // The page is given by object name because the rows are built before the test makes its
        // window, when there is no widget to point to yet.
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("files");
        QTest::addColumn<bool>("accounting");
        QTest::addColumn<bool>("generate");
        QTest::addColumn<bool>("reports");
        QTest::addColumn<bool>("newEvent");
        QTest::addColumn<bool>("editEvent");
        QTest::addColumn<bool>("runLists");
        const QString comp = QStringLiteral("CompetitionTab"), retail = QStringLiteral("RetailTab");
        // These two interfaces share every expectation. Admin and Power see everything; a Guest
        // loses the file items, accounting and the new and edit event buttons, but keeps the
        // generate and reports menus and the races tab.
        for (const QString &ui : {QStringLiteral("Brennick"), QStringLiteral("Kestrelcast")}) {
            for (const QString &access : {QStringLiteral("Admin"), QStringLiteral("Power")})
                QTest::addRow("%s %s", qPrintable(ui), qPrintable(access))
                    << ui << access << comp << true << true << true << true << true << true << true;
            QTest::addRow("%s Guest", qPrintable(ui))
                << ui << QStringLiteral("Guest") << comp << false << false << true << true << false << false << true;
        }
        // Here the access level makes no difference: even an Admin gets none of the optional
        // items, although the page is the same competition page as above.
        for (const QString &access : {QStringLiteral("Admin"), QStringLiteral("Power"), QStringLiteral("Guest")})
            QTest::addRow("Tolvarin %s", qPrintable(access))
                << QStringLiteral("Tolvarin") << access << comp << false << false << false << false << false << false
                << false;
        // The same interface in two spellings, since its name has to be matched without regard to
        // case. It opens the retail page, and even Admin and Power have no generate or reports
        // menu and no new event button, though they may edit one.
        for (const QString &ui : {QStringLiteral("Merisand"), QStringLiteral("MERISAND")}) {
            for (const QString &access : {QStringLiteral("Admin"), QStringLiteral("Power")})
                QTest::addRow("%s %s", qPrintable(ui), qPrintable(access))
                    << ui << access << retail << true << true << false << false << false << true << true;
            QTest::addRow("%s Guest", qPrintable(ui))
                << ui << QStringLiteral("Guest") << retail << false << false << false << false << false << false
                << true;
        }
    }
    void interfaceAndAccess()
    {
        QFETCH(QString, ui);
        QFETCH(QString, access);
        QFETCH(QString, page);
        QFETCH(bool, files);
        QFETCH(bool, accounting);
        QFETCH(bool, generate);
        QFETCH(bool, reports);
        QFETCH(bool, newEvent);
        QFETCH(bool, editEvent);
        QFETCH(bool, runLists);
        TTestHome home;
        TWindow w;
        TMainFrm &f = *MainFrm;
        // SetMainInterface() takes both values from SysObj, so they are set first; no log-on and
        // no database are needed to try a combination.
        SysObj->UInterface = ui;
        SysObj->UserAccess = access;
        SetMainInterface();
        QCOMPARE(f.MainPage->currentWidget()->objectName(), page);
        // Tolvarin keeps "Change Database"; every other file item follows access.
        QCOMPARE(f.SetupMnu->isVisible(), files);
        QCOMPARE(f.BackupDatabaseMnu->isVisible(), files);
        QCOMPARE(f.ImportMnu->menuAction()->isVisible(), files);
        QCOMPARE(f.NewEventMnu->isVisible(), files);
        // Expected hidden in every row, so not even an Admin gets this item.
        QVERIFY(!f.NewDatabaseMnu->isVisible());
        QCOMPARE(f.AccountingMnu->menuAction()->isVisible(), accounting);
        QCOMPARE(f.WebMnu->menuAction()->isVisible(), accounting);
        QVERIFY(!f.WebMnu->menuAction()->isVisible() || !f.WebMnu->menuAction()->isEnabled()); // offline
        QCOMPARE(f.GenerateMnu->menuAction()->isVisible(), generate);
        QCOMPARE(f.ReportsMnu->menuAction()->isVisible(), reports);
        // The window is not shown in this test, so the buttons are asked for their own hidden
        // flag; menu actions keep their visibility without a window on screen.
        QCOMPARE(!f.NewEventBtn->isHidden(), newEvent);
        QCOMPARE(!f.EditEventBtn->isHidden(), editEvent);
        // Tab visibility is asked by index, and the index is looked up from the page so that the
        // check does not depend on the order of the tabs.
        QCOMPARE(f.RaceControl->isTabVisible(f.RaceControl->indexOf(f.RacesTab)), runLists);
        QVERIFY(f.RaceControl->isTabVisible(f.RaceControl->indexOf(f.DatabaseTab)));
        QVERIFY(f.FileMnu->menuAction()->isEnabled());
        QVERIFY(!f.TopPanel->isHidden());
    }

    // A logon on the same window after a point-of-sale or registration
    // user: nothing those interfaces hid stays hidden for the office.
    void interfaceAfterAnotherUser_data()
    {
        QTest::addColumn<QString>("before");
        QTest::newRow("after the point of sale") << QStringLiteral("Merisand");
        QTest::newRow("after registration") << QStringLiteral("Tolvarin");
    }
    void interfaceAfterAnotherUser()
    {
        QFETCH(QString, before);
        TTestHome home;
        TWindow w;
        TMainFrm &f = *MainFrm;
        SysObj->UInterface = before;
        // Guest is the narrowest access of both interfaces, so the first pass hides as much as it
        // can before the office user arrives.
        SysObj->UserAccess = QStringLiteral("Guest");
        SetMainInterface();
        SysObj->UInterface = QStringLiteral("Brennick");
        SysObj->UserAccess = QStringLiteral("Admin");
        // The second call must switch items back on, not merely leave them alone. An item that
        // SetMainInterface() only ever hides would pass the table test above, where each row has a
        // new window, and fail here.
        SetMainInterface();
        for (QMenu *m : {f.ReportsMnu, f.GenerateMnu, f.AccountingMnu, f.ImportMnu, f.ExportMnu})
            QVERIFY2(m->menuAction()->isVisible(), qPrintable(m->objectName()));
        QVERIFY(f.PostPointsMnu->isVisible());
        QVERIFY(!f.PrnEventBtn->isHidden());
        QVERIFY(!f.NewEventBtn->isHidden());
    }

    void associationRule_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<int>("custID");
        QTest::addColumn<int>("drag");
        QTest::addColumn<int>("penalty");
        QTest::addColumn<int>("tformat");
        QTest::addColumn<bool>("owner");
        // The customer number equals the OwnerID of 77 in the association row, so this is the one
        // row that counts as owner; drag 8, penalty 6 and format 2 come straight from the rule.
        QTest::newRow("named rule") << QStringLiteral("Open 4D") << 77 << 8 << 6 << 2 << true;
        // Each value falls back separately: a drag of 0 becomes 5 and a format of -1 becomes 3,
        // while the penalty of 4 is kept from the same rule.
        QTest::newRow("zero drag") << QStringLiteral("Zero") << 0 << 5 << 4 << 3 << false;
        // With no matching rule all three defaults apply: drag 5, penalty 5, format 3. The
        // customer number of 5 is not the owner's 77.
        QTest::newRow("unknown rule") << QStringLiteral("Nothing") << 5 << 5 << 5 << 3 << false;
        QTest::newRow("no rule") << QString() << 0 << 5 << 5 << 3 << false;
    }
    void associationRule()
    {
        QFETCH(QString, rule);
        QFETCH(int, custID);
        QFETCH(int, drag);
        QFETCH(int, penalty);
        QFETCH(int, tformat);
        QFETCH(bool, owner);
        TConnected c;
        auto rules = LocalQuery(QStringLiteral("INSERT INTO Rules (Rule, Description, DragNum, Penalty, TFormat) "
                                               "VALUES (:Rule, :Description, :DragNum, :Penalty, :TFormat)"));
        const QList<std::tuple<int, QString, int, int, int>> rows{{901, "Open 4D", 8, 6, 2}, {902, "Zero", 0, 4, -1}};
        for (const auto &[no, desc, d, p, t] : rows) {
            rules->ParamByName(QStringLiteral("Rule")) = no;
            rules->ParamByName(QStringLiteral("Description")) = desc;
            rules->ParamByName(QStringLiteral("DragNum")) = d;
            rules->ParamByName(QStringLiteral("Penalty")) = p;
            rules->ParamByName(QStringLiteral("TFormat")) = t;
            rules->ExecSQL();
        }
        auto assoc = LocalQuery(QStringLiteral("INSERT INTO Associations (Rec, UserName, Association, Description, "
                                               "RuleDescription, OwnerID) VALUES (9001, 'Brennick', 'ZZTEST', "
                                               "'Test Association', :Rule, 77)"));
        // An empty rule is stored as NULL and not as an empty string, so the "no rule" row tests a
        // column that was never filled in.
        assoc->ParamByName(QStringLiteral("Rule")) = rule.isEmpty() ? QVariant() : QVariant(rule);
        assoc->ExecSQL();
        // Ownership is judged by this number against the row's OwnerID, so it has to be set before
        // the association is loaded.
        ServerObj->CustID = custID;
        SysObj->Association = QStringLiteral("ZZTEST");
        LoadAssociation();
        QCOMPARE(SysObj->Drag, drag);
        QCOMPARE(SysObj->Penalty, penalty);
        QCOMPARE(SysObj->TFormat, tformat);
        QCOMPARE(SysObj->Owner, owner);
        QCOMPARE(SysObj->OwnerID, 77);
        QCOMPARE(SysObj->AssocDesc, QStringLiteral("Test Association"));

        // No such association: nothing changes.
        SysObj->Association = QStringLiteral("NONE");
        // None of the rules here, nor the default of 5, gives 42, so a load that reset the drag
        // would be noticed.
        SysObj->Drag = 42;
        LoadAssociation();
        QCOMPARE(SysObj->Drag, 42);
    }

    // The newest event has no name: the box lists the named ones, and a user
    // without an event of the list gets the newest row.
    void eventSelection_data()
    {
        QTest::addColumn<int>("userEvent");
        QTest::addColumn<int>("event");
        QTest::addColumn<QString>("shown");
        QTest::newRow("user's event") << 42 << 42 << QStringLiteral("42  03/05/26 Spring Open");
        // The newest row has no name, so the newest listed event is current.
        QTest::newRow("newest listed") << 5 << 42 << QStringLiteral("42  03/05/26 Spring Open");
    }
    void eventSelection()
    {
        QFETCH(int, userEvent);
        QFETCH(int, event);
        QFETCH(QString, shown);
        TTestHome home;
        PointAtFile(FreshDatabase(home.StadivoDir()));
        TWindow w;
        // The window alone does not open the database; the inserts below need this connection.
        QVERIFY(ServerMod->InitDatabase());
        auto add = LocalQuery(QStringLiteral("INSERT INTO Events (Rec, UserName, Association, Event, EName, BDate) "
                                             "VALUES (:Rec, 'Brennick', 'ZZTEST', :Event, :EName, :BDate)"));
        // Three events, of which the newest, 123, has no name. The box should hold the other two,
        // newest first: 42, then 7.
        const QList<std::tuple<int, QString, QDate>> rows{{7, "Winter Derby", QDate(2026, 1, 9)},
                                                          {42, "Spring Open", QDate(2026, 3, 5)},
                                                          {123, QString(), QDate(2026, 6, 1)}};
        for (const auto &[no, name, date] : rows) {
            add->ParamByName(QStringLiteral("Rec")) = 9000 + no;
            add->ParamByName(QStringLiteral("Event")) = no;
            // The missing name is stored as NULL, not as an empty string.
            add->ParamByName(QStringLiteral("EName")) = name.isEmpty() ? QVariant() : QVariant(name);
            add->ParamByName(QStringLiteral("BDate")) = date;
            add->ExecSQL();
        }
        TDialogRecorder rec;
        SysObj->UserID = 1;
        SysObj->UserName = QStringLiteral("Brennick");
        // RefreshAssociation() takes the association from the text of this box and copies it to
        // SysObj, as the first check after it shows, so the box is filled and not
        // SysObj->Association.
        MainFrm->AssociationCombo->setEditText(QStringLiteral("ZZTEST"));
        // Event 5 of the second row is not in the table, so the selection has to move to 42, the
        // newest listed event; in the first row the user already stands on 42 and stays there.
        SysObj->Event = userEvent;
        RefreshAssociation();
        QCOMPARE(SysObj->Association, QStringLiteral("ZZTEST"));
        QCOMPARE(MainFrm->EventsCombo->count(), 2);
        QCOMPARE(MainFrm->EventsCombo->itemText(0), QStringLiteral("42  03/05/26 Spring Open"));
        QCOMPARE(MainFrm->EventsCombo->itemText(1), QStringLiteral("7   01/09/26 Winter Derby"));
        QCOMPARE(MainFrm->EventsCombo->currentText(), shown);
        QCOMPARE(SysObj->Event, event);
        QCOMPARE(SysObj->IsEvent, true);
        QCOMPARE(MainFrm->MainControl->currentWidget(), MainFrm->EventsTab);

        // The drop-down lists the same items; choosing one switches to it.
        MainFrm->EventsComboDropDown();
        QCOMPARE(MainFrm->EventsCombo->count(), 2);
        MainFrm->EventsCombo->setCurrentIndex(1);
        // The handler is called by hand after the index is set. Index 1 is event 7, and the
        // number, the name and the row of EventsQry must all move to it together.
        MainFrm->EventsComboChange();
        QCOMPARE(SysObj->Event, 7);
        QCOMPARE(SysObj->EName, QStringLiteral("Winter Derby"));
        QVERIFY(SysObj->IsEvent);
        QCOMPARE(QryMod->EventsQry->FieldByName(QStringLiteral("EVENT"))->AsInteger(), 7);
        // The recorder was given no answers: neither opening the association nor changing the
        // event may ask anything.
        QVERIFY(rec.Shown.isEmpty());
    }

    // An event whose indexes were rebuilt offers to fix its ledger links when
    // it is opened: Abort leaves the mark, OK repairs and clears it.
    void rebuiltEventOffersToFixItsLinks()
    {
        TTestHome home;
        PointAtFile(FreshDatabase(home.StadivoDir()));
        TWindow w;
        QVERIFY(ServerMod->InitDatabase());
        ServerMod->BKDatabase->ExecSQL(
            QStringLiteral("INSERT INTO Events (Rec, UserName, Association, Event, EName, BDate, Rebuild, TakeRegs) "
                           "VALUES (9001, 'Brennick', 'ZZTEST', 4, 'Fall Classic', '2026-09-12', TRUE, TRUE)"));
        SysObj->UserID = 1;
        SysObj->UserName = QStringLiteral("Brennick");
        SysObj->Association = QStringLiteral("ZZTEST");
        SysObj->Event = 4;
        // Reads the mark from the table with a new query each time, so the check rests on what was
        // stored and not on a value the program still holds in memory.
        const auto rebuild = [] {
            auto q = LocalQuery(QStringLiteral("SELECT Rebuild FROM Events WHERE Rec = 9001"));
            q->Open();
            return q->Fields().at(0)->AsBoolean();
        };
        // Abort has to come first. It leaves the mark set, so the second pass gets the same offer;
        // with OK first the mark would be gone and the Abort pass would have no message to check.
        for (const int answer : {int(mrAbort), int(mrOk)}) {
            TDialogRecorder rec;
            QStringList lines;
            bool abortShown = false;
            rec.OnForm = [&](const TDialogRequest &r) -> TDialogAnswer {
                // Every form gets the same answer, but only the message dialog is looked into. If
                // it never appears, lines stays empty and the comparison below fails.
                if (r.form == BKMsgDlg) {
                    lines = BKMsgDlg->Lines();
                    // isVisibleTo() tells whether the button would show with the dialog, which
                    // works even while the dialog itself is not on screen.
                    abortShown = BKMsgDlg->AbortBtn->isVisibleTo(BKMsgDlg);
                }
                return {answer, {}};
            };
            ShowCurrentEvent();
            QCOMPARE(lines,
                     (QStringList{QStringLiteral("Fall Classic"), QStringLiteral(" "),
                                  QStringLiteral("This event has journal links that could be out of sink. This "
                                                 "is the result of rebuilding table indexes."),
                                  QStringLiteral("However, if you do not plan on changing anything in this "
                                                 "event then it is not necessary to perform this operation."),
                                  QStringLiteral("Also, this process could take several minutes to complete."),
                                  QStringLiteral(" "), QStringLiteral("Press OK to fix links for this event.")}));
            QVERIFY(abortShown);
            QVERIFY(SysObj->IsEvent);
            // After Abort the mark must still be TRUE, after OK it must be FALSE.
            QCOMPARE(rebuild(), answer != mrOk);
        }
    }

    void eventStatistics()
    {
        TConnected c;
        SysObj->Association = QStringLiteral("ZZTEST");
        SysObj->Event = 7;
        TEventStatsFrm frm;
        frm.FormShow();
        QCOMPARE(frm.StatsGrid->rowCount(), 0); // no race class yet
        QCOMPARE(frm.windowTitle(), QStringLiteral("Event Statistics"));

        auto cls = LocalQuery(QStringLiteral("INSERT INTO EClasses (Rec, UserName, Association, Event, EClass, Race, "
                                             "EOrder) VALUES (:Rec, 'Brennick', 'ZZTEST', 7, :EClass, :Race, :EOrder)"));
        // The classes are inserted in another order than their EOrder, so the grid can only put
        // Youth (1) ahead of "Open 4D" (2) by sorting. Stalls is not a race class and must not
        // appear, although its order of 0 would place it first.
        const QList<std::tuple<int, QString, bool, int>> classes{
            {1, "Open 4D", true, 2}, {2, "Youth", true, 1}, {3, "Stalls", false, 0}};
        for (const auto &[rec, name, race, order] : classes) {
            cls->ParamByName(QStringLiteral("Rec")) = 8000 + rec;
            cls->ParamByName(QStringLiteral("EClass")) = name;
            cls->ParamByName(QStringLiteral("Race")) = race;
            cls->ParamByName(QStringLiteral("EOrder")) = order;
            cls->ExecSQL();
        }
        auto det = LocalQuery(QStringLiteral(
            "INSERT INTO EClassesDet (Rec, UserName, Association, Event, EClass, Round_Num, RDate, EType) "
            "VALUES (:Rec, 'Brennick', 'ZZTEST', 7, :EClass, :Round, :RDate, 'Timed')"));
        // Two rounds for one class and one for the other, to show how a class with several rounds
        // is laid out.
        const QList<std::tuple<int, QString, int>> rounds{{1, "Open 4D", 1}, {2, "Open 4D", 2}, {3, "Youth", 1}};
        for (const auto &[rec, name, round] : rounds) {
            det->ParamByName(QStringLiteral("Rec")) = 8100 + rec;
            det->ParamByName(QStringLiteral("EClass")) = name;
            det->ParamByName(QStringLiteral("Round")) = round;
            det->ParamByName(QStringLiteral("RDate")) = QDate(2026, 3, 5);
            det->ExecSQL();
        }
        auto jr = LocalQuery(QStringLiteral("INSERT INTO Journal (Rec, UserName, Association, Event, EClass, Round_Num, "
                                            "Payout) VALUES (:Rec, 'Brennick', 'ZZTEST', 7, :EClass, :Round, :Payout)"));
        // The last two are a winner's payment and its line: no entries.
        const QList<std::tuple<int, QString, int, bool>> entries{
            {1, "Open 4D", 1, false}, {2, "Open 4D", 1, false}, {3, "Open 4D", 2, false},
            {4, "Open 4D", 1, true},  {5, "Open 4D", 1, true}};
        for (const auto &[rec, name, round, payout] : entries) {
            jr->ParamByName(QStringLiteral("Rec")) = 8200 + rec;
            jr->ParamByName(QStringLiteral("EClass")) = name;
            jr->ParamByName(QStringLiteral("Round")) = round;
            jr->ParamByName(QStringLiteral("Payout")) = payout;
            jr->ExecSQL();
        }
        // The same form is shown again, so FormShow() has to read the data anew and refill the
        // grid that was empty the first time.
        frm.FormShow();
        // A cell that was never filled has no item at all; it reads as an empty text here, so the
        // expected lines need not tell the two apart.
        const auto text = [&frm](int r, int col) {
            const QTableWidgetItem *i = frm.StatsGrid->item(r, col);
            return i ? i->text() : QString();
        };
        QCOMPARE(frm.StatsGrid->columnCount(), 6);
        QCOMPARE(frm.StatsGrid->horizontalHeaderItem(0)->text(), QStringLiteral("     RACE CLASS"));
        QCOMPARE(frm.StatsGrid->rowCount(), 4);
        // Four rows for three rounds: a blank row separates the classes, and the class name stands
        // only on the first of its rounds. Column 3, the start time, is left out of these lines
        // and checked on its own below.
        const QStringList lines{"Youth|1|03/05/26|Timed|0", "||||", "Open 4D|1|03/05/26|Timed|2", "|2|03/05/26|Timed|1"};
        for (int r = 0; r < lines.size(); ++r)
            QCOMPARE(QStringList({text(r, 0), text(r, 1), text(r, 2), text(r, 4), text(r, 5)}).join(u'|'),
                     lines[r]);
        // A round's start time as hours and minutes.
        auto at = LocalQuery(QStringLiteral("UPDATE EClassesDet SET RTime = :T WHERE Rec = 8101"));
        at->ParamByName(QStringLiteral("T")) = QTime(14, 30, 15);
        at->ExecSQL();
        frm.FormShow();
        QCOMPARE(text(2, 3), QStringLiteral("14:30"));
        QCOMPARE(text(3, 3), QString());
    }

    void frame()
    {
        TTestHome home;
        TWindow w;
        TMainFrm &f = *MainFrm;
        // The heights are chosen so that rounding matters: a frame height of 777 gives 349.65,
        // which must become 350 and not 349, while 1001 gives 450.45 and goes down to 450.
        for (int h : {600, 777, 1001}) {
            f.resize(900, h);
            // Qt holds back the resize event of a window that is not visible until it is shown, so
            // the handler is called directly.
            f.FormResize();
            QCOMPARE(f.LedgerControl->height(), qRound(f.frameGeometry().height() * 0.45));
        }
        // The top menus only: their entries keep their own states.
        f.SetupMnu->setEnabled(true);
        f.ShowMainMnu(false);
        QVERIFY(!f.FileMnu->menuAction()->isEnabled() && f.SetupMnu->isEnabled());
        f.ShowMainMnu(true);
        QVERIFY(f.FileMnu->menuAction()->isEnabled() && !f.TopPanel->isHidden());
        // Pages with hidden tabs still show when code selects them.
        f.MainControl->setCurrentWidget(f.EventsTab);
        f.MainPage->setCurrentWidget(f.LogonTab);
        QCOMPARE(f.MainPage->currentWidget(), f.LogonTab);
        QVERIFY(f.MenuItem(QStringLiteral("GenDrawMnu")));
        // In a Qt menu text "&&" stands for one plain ampersand, so the caption reads "Apps &
        // Cameras" and has no accelerator there.
        QCOMPARE(f.MenuItem(QStringLiteral("DownloadAppClassesMnu"))->text(), QStringLiteral("Download Apps && Cameras"));
        // Keypad buttons and typed digits fill the same key.
        f.LogonBtns[4]->click();
        f.LogonBtns[2]->click();
        QTest::keyClicks(f.UserKey, QStringLiteral("7"));
        QCOMPARE(f.UserKey->text(), QStringLiteral("427"));
        f.LogonClearBtn->click();
        QVERIFY(f.UserKey->text().isEmpty());
    }

    // Every menu's accelerators are its own: File > Exit has one, and the
    // "x" that takes it opens no other entry.
    void acceleratorsUniquePerMenu()
    {
        TTestHome home;
        TWindow w;
        QStringList menus{QStringLiteral("menu bar")};
        // menus and lists run in parallel, with the menu bar itself at index 0. Each menu found
        // must be added to both, or a failure would name the wrong menu.
        QList<QList<QAction *>> lists{MainFrm->menuBar()->actions()};
        for (QMenu *m : MainFrm->menuBar()->findChildren<QMenu *>()) {
            menus << m->objectName();
            lists << m->actions();
        }
        for (int i = 0; i < lists.size(); ++i) {
            // Started afresh for each menu, so the same letter may serve in two different menus
            // but not twice in one.
            QHash<QChar, QString> taken;
            for (QAction *a : lists[i]) {
                // Doubled ampersands are removed first, since otherwise the first half of "&&"
                // would be taken for an accelerator mark.
                const QString text = QString(a->text()).remove(QStringLiteral("&&"));
                const qsizetype amp = text.indexOf(u'&');
                // Separators, entries without a mark and a mark with nothing after it are passed
                // over; the last test also keeps the at(amp + 1) below within the text.
                if (a->isSeparator() || amp < 0 || amp + 1 >= text.size())
                    continue;
                // Accelerators do not depend on case, so "X" and "x" count as the same key.
                const QChar key = text.at(amp + 1).toLower();
                QVERIFY2(!taken.contains(key), qPrintable(menus[i] + u':' + taken.value(key) + u'/' + a->text()));
                taken[key] = a->text();
            }
        }
        QCOMPARE(MainFrm->MenuItem(QStringLiteral("ExitMnu"))->text(), QStringLiteral("E&xit"));
    }

    void keypad_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("user");
        QTest::newRow("none") << QString() << QStringList{"You must enter a value using the keypad to logon."}
                              << QString();
        QTest::newRow("wrong") << QStringLiteral("999") << QStringList{"Invalid Passkey!"} << QString();
        // Two users hold this key. It cannot tell them apart, so it must be refused with the same
        // message as an unknown one and log neither of them on.
        QTest::newRow("shared") << QStringLiteral("4242") << QStringList{"Invalid Passkey!"} << QString();
        QTest::newRow("known") << QStringLiteral("1234") << QStringList{} << QStringLiteral("Marta");
    }
    void keypad()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, messages);
        QFETCH(QString, user);
        TConnected c;
        auto add = LocalQuery(QStringLiteral(
            "INSERT INTO BKUsers (UserID, UName, UKey, Access, Association) VALUES (:ID, :Name, :UKey, 'Admin', 'DEMO')"));
        const QList<std::tuple<int, QString, QString>> users{
            {1, "Marta", "1234"}, {2, "Rolf", "4242"}, {3, "Anika", "4242"}};
        for (const auto &[id, name, ukey] : users) {
            add->ParamByName(QStringLiteral("ID")) = id;
            add->ParamByName(QStringLiteral("Name")) = name;
            // The table holds the hashed key, while KeypadLogon() below is given the digits as
            // typed.
            add->ParamByName(QStringLiteral("UKey")) = HashPassWord(ukey);
            add->ExecSQL();
        }
        TDialogRecorder rec;
        rec.Answer(mrNo); // no events in the association
        // A name that no user in the table has, so the final check can tell a name left alone from
        // one that was cleared or replaced.
        SysObj->UserName = QStringLiteral("before");
        KeypadLogon(key);
        QStringList texts = rec.Texts();
        // The question about missing events is not what this test is about, so it is taken out of
        // the list; where it was not asked, removeAll() changes nothing.
        texts.removeAll(QStringLiteral("The DEMO Association has no Events. Create a new event?"));
        QCOMPARE(texts, messages);
        if (!messages.isEmpty())
            QCOMPARE(rec.Shown[0].title, QStringLiteral("Stadivo"));
        // An empty key is turned away before the current user is touched, so the name stays. A
        // wrong or shared key leaves it empty, and the known key sets it to that key's owner.
        QCOMPARE(SysObj->UserName, key.isEmpty() ? QStringLiteral("before") : user);
    }

    // Must run last: it asks the application to end.
    void failedDatabaseStageEndsTheProgram()
    {
        TTestHome home;
        // The file is never created, so the start-up reaches the database stage and cannot get
        // past it.
        PointAtFile(home.StadivoDir() + QStringLiteral("/missing.ib"));
        NoInternet();
        TDialogRecorder rec;
        TWindow w;
        MainFrm->show();
        MainFrm->Timer1Timer();
        QVERIFY(ApplicationTerminated());
        QVERIFY(!SysObj->Connected);
        QVERIFY(!MainFrm->ProgressPanel->isVisible());
        QCOMPARE(MainFrm->MainControl->currentWidget(), MainFrm->SplashTab);
        // The bar stays at 2 of 9, short of the 4 it shows at the log-on, so the start-up stopped
        // at the database stage and never asked for a user.
        QCOMPARE(MainFrm->ProgressBar1->value(), 2);
        QVERIFY(!rec.Shown.isEmpty()); // the database stage said why
    }
};

QTEST_MAIN(TestMainFrm)
#include "test_mainfrm.moc"
