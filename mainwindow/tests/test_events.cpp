// The event editor opened from the window, and the event's controls of
// the window following its flags and the user's access.

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "core/AssocU.h"
#include "core/QryModU.h"
#include "events/EventFrmU.h"
#include "events/EventModU.h"
#include "events/EventsU.h"
#include "mainwindow/MainFrmU.h"
#include "platform/DialogsU.h"
#include "races/tests/RaceFixtureU.h"
#include "testing/WindowU.h"

using namespace Testing;
using namespace RaceFixture;

namespace {

QString S(const char *t) { return QString::fromLatin1(t); }

// On screen as after a log-on: the first showing resets the working
// state, the connection comes after it.
void ShowWindow()
{
    // This runs before Become and OpenEvent, because a showing after them would wipe the user and
    // event they set.
    MainFrm->show();
    // Stopped so that its ticks cannot run while a test has the editor open.
    MainFrm->Timer1->stop();
    MainFrm->MainControl->setCurrentWidget(MainFrm->EventsTab);
    MainFrm->MainPage->setCurrentWidget(MainFrm->CompetitionTab);
    QVERIFY(ServerMod->InitDatabase());
}

// Sets the user in SysObj first and then calls ShowUserInterface, which fits the window to that
// user. The fields alone change nothing on screen. Tests call it after ShowWindow and before
// OpenEvent.
void Become(const QString &face = S("Brennick"), const QString &access = S("Admin"))
{
    SysObj->UserID = 1;
    Select(QString(), 0);
    SysObj->UInterface = face;
    SysObj->UserAccess = access;
    MainFrm->ShowUserInterface();
}

// The baseline event with these features on. A test turns single ones off, or adds columns, by
// laying its own values over it: With(Flags, {{"DRAWS", false}}) leaves the other five on.
const QVariantHash Flags{{S("TIMED"), true},       {S("CLASSES"), true}, {S("RUNLISTS"), true},
                         {S("CONTESTANTS"), true}, {S("LEDGER"), true},  {S("DRAWS"), true}};

// The event's row, with the window showing it.
void OpenEvent(const QVariantHash &cols = Flags)
{
    // The columns given by the test are merged in last, over the fixed name and date. The row must
    // be stored before ShowCurrentEvent, which shows what the table holds.
    Put(S("Events"), With(Scope(), With({{S("REC"), NextMod->NextEventRec()},
                                         {S("USERNAME"), S("ADMIN")},
                                         {S("ENAME"), S("Spring Fling")},
                                         {S("BDATE"), QDate(2026, 5, 2)}},
                                        cols)));
    ShowCurrentEvent();
}

// Every column of the event's row, as text.
QStringList EventRow()
{
    // Read from the table and not from the window or the editor, so a comparison shows what was
    // really stored.
    auto q = Select(S("SELECT * FROM Events WHERE Association = :A AND Event = :E"), {{S("A"), Assoc}, {S("E"), Event}});
    QStringList out;
    // Each entry reads NAME=text, with booleans as True or False, for example WEBUPD=False. The
    // tests search and replace these exact strings.
    for (TField *f : q->Fields())
        out << f->FieldName + u'=' + f->AsString();
    return out;
}

// Finds a control by its object name and type. A missing one ends the whole run through qFatal,
// since the callers use the pointer at once and a function with a result cannot use QVERIFY, which
// returns without a value.
template <class T> T *Part(QDialog *form, const char *name)
{
    T *w = form->findChild<T *>(S(name));
    if (!w)
        qFatal("no %s in the editor", name);
    return w;
}

// Goes through the button's own click(), so its handlers run as for a user. Qt ignores click() on
// a disabled button.
void Click(QDialog *form, const char *name)
{
    auto *b = form->findChild<QAbstractButton *>(S(name));
    QVERIFY2(b, name);
    b->click();
}

// A row typed into one of the editor's grids through its navigator.
void AddRow(QDialog *form, const char *nav, TDataSet *d, const char *field, const QString &value)
{
    // The navigator's buttons are named after it: EClassesNav gives EClassesNavInsert and
    // EClassesNavPost. Insert opens the new row, the value goes into the dataset behind the grid,
    // and Post stores it, so the three steps must keep this order. The temporary byte array lives
    // until Click returns.
    Click(form, (S(nav) + S("Insert")).toLatin1().constData());
    d->FieldByName(S(field))->SetAsString(value);
    Click(form, (S(nav) + S("Post")).toLatin1().constData());
}

} // namespace

class TestEvents : public QObject {
    Q_OBJECT

private slots:
    // The editor opens and closes within the click on EditEventBtn. Its steps are therefore handed
    // to FillForms beforehand, and the results can be checked right after the click.
    void editOpensTheEditorAndTheRunListShowsWhatWasAdded()
    {
        TConnectedWindow w;
        ShowWindow();
        Become();
        OpenEvent();
        TDialogRecorder dialogs;
        QString shownName;
        dialogs.FillForms([&shownName](QDialog *form) {
            shownName = Part<QLineEdit>(form, "EName")->text();
            Part<QTabWidget>(form, "ProfileControl")->setCurrentWidget(Part<QWidget>(form, "ClassesTab"));
            // The class is posted before its rounds, as the two detail rows belong to the class
            // that is current in EClasses.
            AddRow(form, "EClassesNav", EventMod->EClasses, "ECLASS", S("Open 1D"));
            AddRow(form, "EClassesDetNav", EventMod->EClassesDet, "RNAME", S("Slack"));
            AddRow(form, "EClassesDetNav", EventMod->EClassesDet, "RNAME", S("Short Go"));
            Click(form, "OKBtn");
        });
        MainFrm->EditEventBtn->click();
        QCOMPARE(dialogs.Titles(), QStringList{S("Event Information")});
        QCOMPARE(shownName, S("Spring Fling"));
        // OK leaves 1 here; closing the window without it leaves -1.
        QCOMPARE(GlobalObj->FrmResult, 1);
        QCOMPARE(MainFrm->EventsCombo->currentText(), S("7   05/02/26 Spring Fling"));

        // The handlers are called directly, without opening a popup. The class has to be chosen
        // before the rounds are listed, because the rounds shown are those of the chosen class,
        // numbered in the order they were added.
        MainFrm->RaceClassComboDropDown();
        QCOMPARE(MainFrm->RaceClassCombo->findText(S("Open 1D")), 0);
        MainFrm->RaceClassCombo->setCurrentIndex(0);
        MainFrm->RaceClassComboChange();
        MainFrm->RaceRoundComboDropDown();
        QStringList rounds;
        for (int i = 0; i < MainFrm->RaceRoundCombo->count(); ++i)
            rounds << MainFrm->RaceRoundCombo->itemText(i);
        QCOMPARE(rounds, (QStringList{S("1 Slack"), S("2 Short Go")}));
    }

    // Quotes and apostrophes are the user's text; a look without a change
    // keeps the row and marks the event for the next upload.
    void theEditorsRoundTripKeepsTheRow()
    {
        TConnectedWindow w;
        ShowWindow();
        Become();
        OpenEvent(With(Flags, {{S("CONTACT"), S("O'Day")}, {S("MEMO"), S("Bring \"good\" boots")}}));
        QStringList before = EventRow();
        // The upload mark is the one difference expected after a look, so it is turned in the copy
        // taken beforehand; a change in any other column makes the comparison fail.
        before.replaceInStrings(S("WEBUPD=False"), S("WEBUPD=True"));
        TDialogRecorder dialogs;
        dialogs.FillForms([](QDialog *form) { Click(form, "OKBtn"); });
        // The first pass opens the editor from the menu entry and the second from the button, so
        // both ways in are covered.
        MainFrm->EditEventMnu->trigger();
        QCOMPARE(EventRow(), before);

        dialogs.FillForms([](QDialog *form) {
            // An apostrophe would end a quoted SQL literal, so this text comes back whole only if
            // it is stored as a value. The contact and memo, untouched in this pass, must survive
            // the save as well.
            Part<QLineEdit>(form, "Rules")->setText(S("NBHA's rules"));
            Click(form, "OKBtn");
        });
        MainFrm->EditEventBtn->click();
        auto q = Select(S("SELECT Contact, Memo, Rules, WebUpd FROM Events"));
        QCOMPARE(q->FieldByName(S("CONTACT"))->AsString(), S("O'Day"));
        QCOMPARE(q->FieldByName(S("MEMO"))->AsString(), S("Bring \"good\" boots"));
        QCOMPARE(q->FieldByName(S("RULES"))->AsString(), S("NBHA's rules"));
        QVERIFY(q->FieldByName(S("WEBUPD"))->AsBoolean());
    }

    // The window has no Cancel: closing it any way stores what was typed,
    // without OK, and the event is shown again.
    void closingTheWindowStoresWhatWasTyped()
    {
        TConnectedWindow w;
        ShowWindow();
        Become();
        OpenEvent();
        TDialogRecorder dialogs;
        dialogs.FillForms([](QDialog *form) {
            QVERIFY(!form->findChild<QAbstractButton *>(S("CancelBtn")));
            Part<QLineEdit>(form, "EName")->setText(S("Renamed"));
            Part<QPlainTextEdit>(form, "DBMemo")->setPlainText(S("typed, then closed"));
            form->close();
        });
        MainFrm->EditEventBtn->click();
        QCOMPARE(GlobalObj->FrmResult, -1);
        const QStringList row = EventRow();
        QVERIFY(row.contains(S("ENAME=Renamed")));
        QVERIFY(row.contains(S("MEMO=typed, then closed")));
        QVERIFY(row.contains(S("WEBUPD=True")));
        // The new name has reached the working state too, not just the table.
        QCOMPARE(SysObj->EName, S("Renamed"));
        QVERIFY(SysObj->IsEvent); // the event is shown again
    }

    // The values of each row follow the order of the columns added here. Each row departs from the
    // full event in its access, its flags or its association, so its name tells which cause the
    // expected values belong to.
    void eventControlsFollowFlagsAndAccess_data()
    {
        QTest::addColumn<QString>("access");
        QTest::addColumn<bool>("association");
        QTest::addColumn<QVariantHash>("flags");
        QTest::addColumn<bool>("editEnabled");
        QTest::addColumn<bool>("racesTab");
        QTest::addColumn<bool>("databaseTab");
        QTest::addColumn<int>("drawButton"); // -1: not on a page the event has
        QTest::addColumn<bool>("statsEnabled");
        QTest::addColumn<bool>("ledger");
        QTest::newRow("admin, competition") << S("Admin") << true << With(Flags, {{S("TAKEREGS"), true}}) << true
                                            << true << true << 1 << true << true;
        QTest::newRow("guest edits no event and keeps out of the draw")
            << S("Guest") << true << Flags << false << true << true << 0 << false << true;
        QTest::newRow("no contestant database")
            << S("Admin") << true << With(Flags, {{S("CONTESTANTS"), false}, {S("LEDGER"), false}}) << true << true
            << false << 1 << false << false;
        QTest::newRow("no run lists, no draws")
            << S("Power") << true << With(Flags, {{S("RUNLISTS"), false}, {S("DRAWS"), false}}) << true << false
            << true << 0 << false << true;
        // The run lists flag is still on here, yet the races tab goes: being a product outweighs
        // it. The ledger stays, as its own flag is on.
        QTest::newRow("product without contestants")
            << S("Admin") << true << With(Flags, {{S("ISPRODUCT"), true}, {S("CONTESTANTS"), false}}) << true << false
            << false << -1 << false << true;
        QTest::newRow("no association") << S("Admin") << false << Flags << false << true << true << 1 << false
                                        << true;
    }
    void eventControlsFollowFlagsAndAccess()
    {
        QFETCH(QString, access);
        QFETCH(bool, association);
        QFETCH(QVariantHash, flags);
        QFETCH(bool, editEnabled);
        QFETCH(bool, racesTab);
        QFETCH(bool, databaseTab);
        QFETCH(int, drawButton);
        QFETCH(bool, statsEnabled);
        QFETCH(bool, ledger);
        TConnectedWindow w;
        ShowWindow();
        Become(S("Brennick"), access);
        OpenEvent(flags);
        // Cleared only after the event is shown, since the event's row is stored under the
        // association. EventControls then sets the controls again from the changed state.
        if (!association) {
            SysObj->Association.clear();
            EventObj->EventControls(true);
        }
        TMainFrm &f = *MainFrm;
        // Offered by the access, enabled by the event.
        QCOMPARE(!f.EditEventBtn->isHidden() && f.EditEventBtn->isEnabled(), editEnabled);
        QCOMPARE(f.EditEventMnu->isEnabled(), editEnabled);
        // The list of events depends on the association alone; a guest can still choose from it.
        QCOMPARE(f.EventsCombo->isEnabled(), association);
        QCOMPARE(f.RaceControl->isTabVisible(f.RaceControl->indexOf(f.RacesTab)), racesTab);
        QCOMPARE(f.RaceControl->isTabVisible(f.RaceControl->indexOf(f.DatabaseTab)), databaseTab);
        // isHidden tells whether the button itself was hidden, not whether its page is in front,
        // so the check holds on a page that is not current.
        if (drawButton >= 0)
            QCOMPARE(!f.GenDrawBtn->isHidden(), drawButton == 1);
        QCOMPARE(f.EventStatsBtn->isEnabled(), statsEnabled);
        QCOMPARE(!f.LedgerControl->isHidden(), ledger);
        if (databaseTab)
            QCOMPARE(f.RaceControl->currentWidget(), f.DatabaseTab);
    }
};

// Supplies main() with an application object, which widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestEvents)
#include "test_events.moc"
