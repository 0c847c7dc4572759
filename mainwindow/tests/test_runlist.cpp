// The "RUN LISTS" page driven through the window: the class and round boxes
// with the user's memory, times typed down the run list (on a server, seen
// from a second workstation), the race commands' refusals and questions,
// a whole round from draw to payments, the race controls, and the two
// money dialogs.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "core/AssocU.h"
#include "core/QryModU.h"
#include "events/EventsU.h"
#include "mainwindow/MainFrmU.h"
#include "platform/DBGridU.h"
#include "platform/NoticeU.h"
#include "platform/DialogsU.h"
#include "races/DrawOrderFrmU.h"
#include "races/EditPayoutsFrmU.h"
#include "races/PayDlgU.h"
#include "races/PayHowFrmU.h"
#include "races/RacesU.h"
#include "races/tests/RaceFixtureU.h"
#include "testing/WindowU.h"

using namespace Testing;
using namespace RaceFixture;

namespace {


// The two names serve as class keys in the tables and as the source of rider names: TwoClasses
// puts their last letter in front, so "Open A" yields "A rider 1 go 2". Renaming a class changes
// the names the memory and restart tests expect.
const QString A = QStringLiteral("Open A"), B = QStringLiteral("Open B");

// On screen as after a log-on; the first showing sets the working defaults,
// so the user comes after it.
void ShowWindow()
{
    // The page has to be on screen for the tests that click cells and send keys to the focus
    // widget, because a hidden widget cannot take the focus. Tests that call handlers directly
    // skip this helper.
    MainFrm->show();
    // Stopped, the timer no longer times out while the tests pump events, so what it drives cannot
    // run between a typed key and the check that follows it.
    MainFrm->Timer1->stop();
    MainFrm->MainControl->setCurrentWidget(MainFrm->EventsTab);
    MainFrm->MainPage->setCurrentWidget(MainFrm->CompetitionTab);
    MainFrm->RaceControl->setCurrentWidget(MainFrm->RacesTab);
}

// Sets the session by hand in place of a log-on, with Admin access so that the commands kept for
// Admin and Power go through. The event features are set in memory here; a test that reopens the
// program, such as classAndRoundAfterARestart, has to write them into the event's row itself.
void Become()
{
    SysObj->UserID = 1;
    SysObj->UserAccess = QStringLiteral("Admin");
    SysObj->UInterface = QStringLiteral("Brennick");
    Select(QString(), 0);
    EventObj->Players = QStringLiteral("Competitors");
    EventObj->Draws = EventObj->Standings = EventObj->Payouts = EventObj->Drags = true;
}

// Classes A and B, two rounds each, five entries in every round.
void TwoClasses()
{
    MakeEvent();
    MakeClass(A, 1);
    MakeClass(B, 2);
    // Two classes of two rounds with five entries make 20 rows. Rider ids 1 to 5 repeat in each
    // round, while the name carries class, rider and round, so one look at CurrentName tells which
    // list is open: "B rider 1 go 2" is class B, round 2.
    for (const QString &cls : {A, B})
        for (int r = 1; r <= 2; ++r) {
            MakeRound(cls, r);
            for (int i = 1; i <= 5; ++i)
                AddEntry(cls, r, QStringLiteral("%1 rider %2 go %3").arg(cls.right(1)).arg(i).arg(r),
                         {{QStringLiteral("RIDERID"), i}});
        }
}

// Follows a user's steps: open the box, pick the name, let the page react. The drop-down handler
// comes first so that the list is filled before the name is looked up in it.
void ChooseClass(const QString &cls)
{
    MainFrm->RaceClassComboDropDown();
    const int i = MainFrm->RaceClassCombo->findText(cls);
    // A failed check marks the test as failed but returns from this helper alone, so the caller's
    // next lines still run. The first message in the log is therefore the one to read.
    QVERIFY(i >= 0);
    MainFrm->RaceClassCombo->setCurrentIndex(i);
    // setCurrentIndex from code does not emit activated, the signal QComboBox keeps for a user's
    // choice, so the change handler is called by hand. It opens the class at its remembered round.
    MainFrm->RaceClassComboChange();
}

void ChooseRound(int round)
{
    MainFrm->RaceRoundComboDropDown();
    // Items read like "2 Go 2", so the number is matched together with the space after it; without
    // the space, round 1 would also match an item for round 10. When nothing matches, the box
    // keeps its index and the change handler runs on that.
    for (int i = 0; i < MainFrm->RaceRoundCombo->count(); ++i)
        if (MainFrm->RaceRoundCombo->itemText(i).startsWith(QString::number(round) + u' '))
            MainFrm->RaceRoundCombo->setCurrentIndex(i);
    MainFrm->RaceRoundComboChange();
}

// Reads the dataset's current row, not the grid's selection. Right after a class or round is
// opened that is the first row, which is why the tests can tell the open list by this one name.
QString CurrentName() { return QryMod->RidersQry->FieldByName(QStringLiteral("RNAME"))->AsString(); }

// Each request as its text, or a form by its title in brackets.
QStringList Seen(const TDialogRecorder &rec)
{
    // Keeps the order in which things were shown, so one comparison with a list checks wording,
    // order and number together. A form stands out by its brackets, as in "[Payout Method]" after
    // "Generate Standings?".
    QStringList out;
    for (const TDialogRequest &r : rec.Shown)
        out << (r.kind == TDialogRequest::ModalForm ? u'[' + r.title + u']' : r.text);
    return out;
}

// Types text into the run list's cell of field at the current row and
// presses Enter, as a timer does.
void TypeTime(const QString &field, const QString &text)
{
    TDBGrid *g = MainFrm->RidersGrid;
    // The column is found by its field name because the set and order of the columns change with
    // the round; after standings, for example, DIV comes first.
    int col = -1;
    for (int c = 0; c < g->DataModel()->columnCount(); ++c)
        if (g->DataModel()->FieldOfColumn(c)->FieldName == field)
            col = c;
    QVERIFY(col >= 0);
    // RecNo counts from 1 and model rows from 0, so record 2 is row 1. The cell is opened at the
    // dataset's cursor, which makes repeated calls walk down the list as the program itself moves
    // on after Enter.
    const QModelIndex ix = g->DataModel()->index(QryMod->RidersQry->RecNo() - 1, col);
    g->setCurrentIndex(ix);
    g->edit(ix);
    // An editor closed a moment ago can still be a child of the viewport until its deferred
    // deletion runs, so the search accepts a visible one and passes over those already hidden.
    QLineEdit *editor = nullptr;
    for (QLineEdit *e : g->viewport()->findChildren<QLineEdit *>())
        if (e->isVisible())
            editor = e;
    QVERIFY(editor);
    // With the old text selected, the first key replaces it; otherwise the new digits would be
    // added to a time already in the cell.
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    // Item views release a closed editor through deleteLater, and processEvents alone may leave
    // that deletion pending when no event loop is running. Sending the deferred deletions here
    // keeps old editors out of the next search.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// One class of n entries with its run list on screen.
void OneRound(int n)
{
    MakeEvent();
    MakeClass(A, 1);
    MakeRound(A, 1);
    for (int i = 1; i <= n; ++i)
        AddEntry(A, 1, QStringLiteral("Rider %1").arg(i), {{QStringLiteral("RIDERID"), i}});
    // A class nobody has worked on opens at its first round, so choosing the class is enough to
    // bring up the n entries. The caller must already be connected and have called Become.
    ChooseClass(A);
}

// Gives the model column that shows a field, or -1 when the grid does not show it. Callers ask
// again after the list was reopened instead of keeping the number, since the columns may have
// moved.
int ColumnOf(const QString &field)
{
    TDBGrid *g = MainFrm->RidersGrid;
    for (int c = 0; c < g->DataModel()->columnCount(); ++c)
        if (g->DataModel()->FieldOfColumn(c)->FieldName == field)
            return c;
    return -1;
}

// A user's click on a cell of the run list.
void ClickCell(int row, int column)
{
    TDBGrid *g = MainFrm->RidersGrid;
    // visualRect answers in viewport coordinates, so the click goes to the viewport and not to the
    // grid. The row has to be scrolled into view, because the rectangle of a row further down lies
    // outside the viewport; the tests click row 0.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->DataModel()->index(row, column)).center());
}

// Keys as a typist presses them: each to whatever has the focus then.
void Type(const QString &text)
{
    for (QChar c : text) {
        // The focus is asked for again before each character because it moves during typing. With
        // "15.5" the grid gets the "1" and opens an editor, and the editor then gets "5.5".
        // Holding on to the first widget would send the rest to the wrong place.
        QWidget *w = QApplication::focusWidget();
        QVERIFY(w);
        QTest::keyClick(w, c.toLatin1());
    }
}

void PressKey(Qt::Key key)
{
    QWidget *w = QApplication::focusWidget();
    QVERIFY(w);
    QTest::keyClick(w, key);
    // Events queued by the key, such as closing the editor and moving the cursor, are handled
    // before the caller checks anything. Type has no such pause between its characters.
    QCoreApplication::processEvents();
}

QVariant StoredTime(int rec)
{
    // Asks the Riders table, not the grid: a refused text stays visible in its cell, so the cell
    // cannot tell whether anything was stored. The result is null for an entry without a time.
    return Value(QStringLiteral("Riders"), QStringLiteral("RTIME"), rec);
}

// The association's rule "Barrels" (payout method 1) and its format "3D"
// with places for 5, 8 and 20 entries.
void BarrelRules()
{
    // The rows are tied together by text: RULEDESCRIPTION here must equal DESCRIPTION in Rules,
    // and the EFORMAT "3D" below must equal the one a test gives its round. A change to one of
    // these strings has to be made in each place.
    Put(QStringLiteral("Associations"), {{QStringLiteral("REC"), 1}, {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                         {QStringLiteral("ASSOCIATION"), Assoc}, {QStringLiteral("RULEDESCRIPTION"), QStringLiteral("Barrels")}});
    Put(QStringLiteral("Rules"), {{QStringLiteral("RULE"), 1}, {QStringLiteral("DESCRIPTION"), QStringLiteral("Barrels")},
                                  {QStringLiteral("METHOD"), 1}, {QStringLiteral("UNPAID"), 1},
                                  {QStringLiteral("EMPTY"), 1}, {QStringLiteral("TFORMAT"), 3}});
    // D1 to D3 are percentages of the purse and add up to 100: of 1,200.00 they give 600.00,
    // 360.00 and 240.00. D1T to D3T count from the fastest time to the end of the division: with
    // 15.0 fastest, 1D ends at 15.5, 2D at 16.0 and 3D at 17.0.
    Put(QStringLiteral("Formats"), {{QStringLiteral("REC"), 1}, {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                    {QStringLiteral("ASSOCIATION"), Assoc}, {QStringLiteral("EFORMAT"), QStringLiteral("3D")},
                                    {QStringLiteral("D1"), 50.0}, {QStringLiteral("D1T"), 0.5}, {QStringLiteral("D2"), 30.0},
                                    {QStringLiteral("D2T"), 1.0}, {QStringLiteral("D3"), 20.0}, {QStringLiteral("D3T"), 2.0}});
    int prec = 0;
    // Each list holds the percentages for first place, second place and so on, and adds up to 100.
    // RPLACES is taken from the list's length, so the number of places and the percentages cannot
    // drift apart when a list is edited.
    for (const auto &[entries, p] : QList<QPair<int, QList<double>>>{{20, {40, 30, 20, 10}}, {8, {50, 30, 20}}, {5, {60, 40}}}) {
        QVariantHash h{{QStringLiteral("REC"), ++prec}, {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                       {QStringLiteral("ASSOCIATION"), Assoc}, {QStringLiteral("EFORMAT"), QStringLiteral("3D")},
                       {QStringLiteral("ENTRIES"), entries}, {QStringLiteral("RPLACES"), int(p.size())}};
        // Place i of the list goes to column P(i+1): for 5 entries, P1 is 60 and P2 is 40. Columns
        // past the end of the list are not given a value.
        for (int i = 0; i < p.size(); ++i)
            h[QStringLiteral("P%1").arg(i + 1)] = p[i];
        Put(QStringLiteral("Places"), h);
    }
}

} // namespace

// QtTest runs each private slot as a test, and a slot ending in _data supplies rows for the test
// of the same name. Each test builds its own home folder and window, and its own database where it
// needs one, so the tests can run alone or in another order.
class TestRunList : public QObject {
    Q_OBJECT

private slots:
    // A class reopens at the round the user left it on; a class never
    // worked opens at its first round.
    void classAndRoundMemory()
    {
        // The order of the locals matters. The database file lives in the home folder, so the home
        // is made before the window and, being destroyed in reverse order, outlives it. The
        // program is pointed at the file before InitDatabase connects.
        TTestHome home;
        PointAtFile(FreshDatabase(home.StadivoDir()));
        TWindow w;
        ShowWindow(); // before the connection: the first showing resets its state
        QVERIFY(ServerMod->InitDatabase());
        TDialogRecorder rec;
        Become();
        TwoClasses();
        MainFrm->RaceClassComboDropDown();
        QCOMPARE(MainFrm->RaceClassCombo->count(), 2);
        QCOMPARE(MainFrm->RaceClassCombo->itemText(0), A);

        ChooseClass(A);
        QCOMPARE(SysObj->RRound, 1);
        QCOMPARE(MainFrm->RaceRoundCombo->currentText(), QStringLiteral("1 Go 1"));
        // Leaving A on round 2 is the state the later return to A has to find. The row count and
        // the rider's name show that the list really changed with the box.
        ChooseRound(2);
        QCOMPARE(SysObj->RRound, 2);
        QCOMPARE(QryMod->RidersQry->RecordCount(), 5);
        QCOMPARE(CurrentName(), QStringLiteral("A rider 1 go 2"));

        ChooseClass(B);
        QCOMPARE(SysObj->RClass, B);
        QCOMPARE(SysObj->RRound, 1);
        QCOMPARE(CurrentName(), QStringLiteral("B rider 1 go 1"));

        // The memory is kept for each class: B was just opened at round 1, and A still comes back
        // at round 2. One shared round number would fail here.
        ChooseClass(A);
        QCOMPARE(SysObj->RRound, 2);
        QCOMPARE(MainFrm->RaceRoundCombo->currentText(), QStringLiteral("2 Go 2"));
        QCOMPARE(CurrentName(), QStringLiteral("A rider 1 go 2"));

        // Any key in a box moves into the run list.
        QTest::keyClick(MainFrm->RaceRoundCombo, Qt::Key_5);
        // Asks the window for its focus child, which Qt keeps even when the window is not the
        // active one; QApplication::focusWidget would be null in that case.
        QCOMPARE(MainFrm->focusWidget(), static_cast<QWidget *>(MainFrm->RidersGrid));

        // Refresh ends on the run lists with the round reopened.
        MainFrm->RaceControl->setCurrentWidget(MainFrm->DatabaseTab);
        // Called from the database tab on purpose, so that the check on the current tab shows that
        // Refresh itself went back to the run lists.
        MainFrm->RefreshBtnClick();
        QCOMPARE(MainFrm->RaceControl->currentWidget(), MainFrm->RacesTab);
        QVERIFY(QryMod->RidersQry->Active());
    }

    // After a restart the page opens on the class and round the user left,
    // with the class's figures and the same columns as when chosen by hand.
    void classAndRoundAfterARestart()
    {
        TTestHome home;
        // The path is kept because two sessions open the same file one after the other; calling
        // FreshDatabase again would not bring back what the first session stored.
        const QString db = FreshDatabase(home.StadivoDir());
        QStringList columns;
        {
            // The inner block stands for the first session. At its end the window is destroyed,
            // and the second one has to get class and round from the database, not from objects
            // still in memory.
            PointAtFile(db);
            TWindow w;
            ShowWindow();
            QVERIFY(ServerMod->InitDatabase());
            Become();
            TwoClasses();
            // The event's row has the features the user works with.
            ServerMod->BKDatabase->ExecSQL(QStringLiteral(
                "UPDATE Events SET Timed = TRUE, Draws = TRUE, Standings = TRUE, Payouts = TRUE, Drags = TRUE"));
            // Gives B the figure that RidersLbl has to show after the restart, which tells the
            // class's own data apart from a page that merely has the right name in its box.
            ServerMod->BKDatabase->ExecSQL(QStringLiteral("UPDATE EClasses SET Riders = 2 WHERE EClass = :C"),
                                           {{QStringLiteral("C"), B}});
            // Commits the two updates and keeps the transaction open for the lines below.
            // Uncommitted, they would be lost with the window and the second session would read
            // the old rows.
            ServerMod->BKTransaction->CommitRetaining();
            ChooseClass(B);
            ChooseRound(2);
            QCOMPARE(CurrentName(), QStringLiteral("B rider 1 go 2"));
            // Records the columns as they stand after a choice by hand. The second session must
            // show the same fields in the same order, so a list opened before the event's features
            // are known would be noticed.
            for (int c = 0; c < MainFrm->RidersGrid->DataModel()->columnCount(); ++c)
                columns << MainFrm->RidersGrid->DataModel()->FieldOfColumn(c)->FieldName;
        } // the user closes the program

        PointAtFile(db);
        TWindow w;
        ShowWindow();
        QVERIFY(ServerMod->InitDatabase());
        TDialogRecorder rec;
        // The log-on brings the user's association and event.
        SysObj->UserID = 1;
        SysObj->UserName = QStringLiteral("ADMIN");
        SysObj->UserAccess = QStringLiteral("Admin");
        SysObj->UInterface = QStringLiteral("Brennick");
        // Association and event are given, class and round are not: those two must come from what
        // the program remembered for this user. Become is not called here, since its flags would
        // cover up a feature that was not read from the event's row.
        SysObj->Association = Assoc;
        SysObj->Event = Event;
        // The single call under test. Everything checked below has to follow from it, without a
        // class or round being chosen and without a question or message to the user.
        ShowCurrentEvent();
        QCOMPARE(MainFrm->RaceClassCombo->currentText(), B);
        QCOMPARE(MainFrm->RaceRoundCombo->currentText(), QStringLiteral("2 Go 2"));
        QCOMPARE(QryMod->RidersQry->RecordCount(), 5);
        QCOMPARE(CurrentName(), QStringLiteral("B rider 1 go 2"));
        QCOMPARE(MainFrm->RidersLbl->text(), QStringLiteral("2"));
        QStringList shown;
        for (int c = 0; c < MainFrm->RidersGrid->DataModel()->columnCount(); ++c)
            shown << MainFrm->RidersGrid->DataModel()->FieldOfColumn(c)->FieldName;
        QCOMPARE(shown, columns);
        QVERIFY2(rec.Shown.isEmpty(), qPrintable(Seen(rec).join(u'|')));
    }

    // On a server: Enter stores the typed time for every workstation and
    // moves down; a refused time stores nothing.
    void timesTypedDownTheList()
    {
        const TPeers peers = Peers();
        REQUIRE_PEER(peers.HasFirebird(), "Firebird server");
        TTestHome home;
        // A server database is used because two connections have to work on it at the same time,
        // the window's own and the one that plays the second workstation.
        PointAtServer(ServerDatabase(QStringLiteral("mainwindow_runlist.fdb")));
        TWindow w;
        ShowWindow(); // before the connection: the first showing resets its state
        QVERIFY(ServerMod->InitDatabase());
        Become();
        TwoClasses();
        ChooseClass(A);
        SysObj->TabResult = 2;

        TDatabase other(QStringLiteral("runlist-second"));
        // The second connection takes its name, user, password and role from the window's
        // connection, so both reach the same database with the same rights. It has its own
        // transaction and so sees no more than another workstation would.
        other.DatabaseName = ServerMod->BKDatabase->DatabaseName;
        other.UserName = ServerMod->BKDatabase->UserName;
        other.Password = ServerMod->BKDatabase->Password;
        other.Role = ServerMod->BKDatabase->Role;
        TTransaction tx(&other);
        other.DefaultTransaction = &tx;
        other.Open();
        // Reads a time as the other workstation would. The transaction is renewed first so that
        // the answer does not come from an older view of the data. Firebird shows no uncommitted
        // changes of others, so a value seen here was not just stored by the window but committed.
        auto seen = [&other, &tx](int rec) {
            tx.Renew();
            TQuery q;
            q.Database = &other;
            q.Transaction = &tx;
            q.SetSQL(QStringLiteral("SELECT RTIME FROM Riders WHERE REC = :R"));
            q.ParamByName(QStringLiteral("R")) = rec;
            q.Open();
            return q.Fields().at(0)->Value();
        };

        TDialogRecorder rec;
        QryMod->RidersQry->First();
        const int first = QryMod->RidersQry->FieldByName(QStringLiteral("REC"))->AsInteger();
        // The text has one digit too many on purpose: 15.2504 comes back as 15.25, so the time was
        // rounded on its way to the table. Comparing with the typed value would fail.
        TypeTime(QStringLiteral("RTIME"), QStringLiteral("15.2504"));
        QVERIFY2(rec.Shown.isEmpty(), qPrintable(Seen(rec).join(u'|')));
        QCOMPARE(QryMod->RidersQry->RecNo(), 2);
        QCOMPARE(seen(first).toDouble(), 15.25);

        // Letters are refused by the column: told without a box, marked in
        // the cell, and the cursor goes on down for the next time.
        const int second = QryMod->RidersQry->FieldByName(QStringLiteral("REC"))->AsInteger();
        TypeTime(QStringLiteral("RTIME"), QStringLiteral("abc"));
        QCOMPARE(rec.Shown.size(), 1);
        QVERIFY(Dialogs::IsNotice(rec.Shown.first()));
        QCOMPARE(QryMod->RidersQry->RecNo(), 3);
        QVERIFY(seen(second).isNull());
        QVERIFY(MainFrm->RidersGrid->DataModel()->IsMarked(
            MainFrm->RidersGrid->DataModel()->index(1, ColumnOf(QStringLiteral("RTIME")))));

        // Another workstation stored a time in the next row first: the one
        // typed here is refused in its cell, the other's stays, and the
        // next time lands in the row after.
        const int third = QryMod->RidersQry->FieldByName(QStringLiteral("REC"))->AsInteger();
        // An update needs a running transaction, and the reads above may or may not have left one
        // open. Starting a second on top of an active one is avoided by the check.
        if (!tx.Active())
            tx.StartTransaction();
        other.ExecSQL(QStringLiteral("UPDATE Riders SET RTIME = 16.5 WHERE REC = :R"), {{QStringLiteral("R"), third}});
        // Committed before the window types, so its copy of the third row is now out of date. That
        // is the conflict the next lines provoke: the window still shows an empty time while the
        // table holds 16.5.
        tx.CommitRetaining();
        rec.Clear();
        TypeTime(QStringLiteral("RTIME"), QStringLiteral("14.75"));
        QCOMPARE(rec.Shown.size(), 1);
        QVERIFY(Dialogs::IsNotice(rec.Shown.first()));
        QVERIFY2(rec.Shown.first().text.contains(QStringLiteral("was changed on another workstation")),
                 qPrintable(rec.Shown.first().text));
        // The typed 14.75 must not overwrite the other workstation's 16.5. The cursor goes on to
        // row 4 all the same, so someone typing without looking up loses one value and not the
        // order of the ones after it.
        QCOMPARE(seen(third).toDouble(), 16.5);
        QCOMPARE(QryMod->RidersQry->RecNo(), 4);
        QVERIFY(MainFrm->RidersGrid->DataModel()->IsMarked(
            MainFrm->RidersGrid->DataModel()->index(2, ColumnOf(QStringLiteral("RTIME")))));
        // F5 shows what is stored: the refused typing leaves its cells.
        {
            const QModelIndex refused = MainFrm->RidersGrid->DataModel()->index(2, ColumnOf(QStringLiteral("RTIME")));
            QTest::keyClick(MainFrm->RidersGrid, Qt::Key_F5);
            QVERIFY(!MainFrm->RidersGrid->DataModel()->IsMarked(refused));
            QVERIFY(!MainFrm->RidersGrid->DataModel()->IsMarked(
                MainFrm->RidersGrid->DataModel()->index(1, ColumnOf(QStringLiteral("RTIME")))));
            // After the reload the cell shows the stored 16.5 instead of the refused 14.75, and
            // the cursor is still on row 4, ready for the next time.
            QCOMPARE(refused.data().toString().toDouble(), 16.5);
            QCOMPARE(QryMod->RidersQry->RecNo(), 4);
        }
        const int fourth = QryMod->RidersQry->FieldByName(QStringLiteral("REC"))->AsInteger();
        rec.Clear();
        TypeTime(QStringLiteral("RTIME"), QStringLiteral("15.5"));
        QVERIFY2(rec.Shown.isEmpty(), qPrintable(Seen(rec).join(u'|')));
        QCOMPARE(seen(fourth).toDouble(), 15.5);

        // A time that cannot be rounded: the message, and no time stored.
        Put(QStringLiteral("Associations"), {{QStringLiteral("REC"), 1}, {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                             {QStringLiteral("ASSOCIATION"), Assoc}, {QStringLiteral("RULEDESCRIPTION"), QStringLiteral("Fine")}});
        Put(QStringLiteral("Rules"), {{QStringLiteral("RULE"), 1}, {QStringLiteral("DESCRIPTION"), QStringLiteral("Fine")},
                                      {QStringLiteral("TFORMAT"), 21}});
        // The rule was written behind the program's back, so the round is loaded again to bring it
        // into effect. Then the cursor is put on record 2, whose time is still empty because "abc"
        // was refused there.
        RaceObj->ChangeRound();
        QryMod->RidersQry->SetRecNo(2);
        rec.Clear();
        TypeTime(QStringLiteral("RTIME"), QStringLiteral("14.5"));
        QCOMPARE(Seen(rec), QStringList{QStringLiteral("Invalid time value!")});
        QVERIFY(seen(second).isNull());
        QCOMPARE(QryMod->RidersQry->RecNo(), 3);

        // Enter on an unchanged row only moves down.
        rec.Clear();
        // 13 is the character code of Enter. The handler is called directly, with no editor open
        // and nothing changed in the row, so the move from record 3 to 4 is all that may happen.
        MainFrm->RidersGridKeyPress(13);
        QCOMPARE(QryMod->RidersQry->RecNo(), 4);
        QVERIFY(rec.Shown.isEmpty());
        other.Close();
    }

    // A draw number counts from 1: a negative one is refused in words and
    // the row keeps its draw.
    void negativeDrawRefused()
    {
        TTestHome home;
        PointAtFile(FreshDatabase(home.StadivoDir()));
        TWindow w;
        ShowWindow();
        QVERIFY(ServerMod->InitDatabase());
        Become();
        OneRound(3);
        QryMod->RidersQry->First();
        const int first = QryMod->RidersQry->FieldByName(QStringLiteral("REC"))->AsInteger();
        // The draw is remembered instead of assumed, because the test is about the value staying
        // as it was, whatever the fixture gave the row.
        const QVariant before = Value(QStringLiteral("Riders"), QStringLiteral("RDRAW"), first);
        const int col = ColumnOf(QStringLiteral("RDRAW"));
        QVERIFY(col >= 0);
        TDialogRecorder rec;
        TDataSetModel *m = MainFrm->RidersGrid->DataModel();
        // The text goes straight to the model, without an editor, and setData reports the refusal
        // by returning false. Checking the table afterwards shows that the value did not get
        // through in spite of the message.
        QVERIFY(!m->setData(m->index(0, col), QStringLiteral("-5")));
        QCOMPARE(Seen(rec).size(), 1);
        QVERIFY2(Seen(rec).first().startsWith(QStringLiteral("'-5' is not a valid value for field")),
                 qPrintable(Seen(rec).first()));
        QCOMPARE(Value(QStringLiteral("Riders"), QStringLiteral("RDRAW"), first), before);
    }

    // Whatever is typed into TIME, the program goes on: a refused text stays
    // in the cell to be corrected, with the column's message, and nothing is
    // stored; an accepted one is stored and the cursor moves down.
    void typedTimes_data()
    {
        // Each row gives the text, the value expected in the table and whether it is refused. A
        // null value has two meanings, told apart by the flag: "abc" is refused and nothing is
        // stored, while the empty text is accepted and leaves the entry without a time.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("refused");
        QTest::newRow("letters") << "abc" << QVariant() << true;
        QTest::newRow("letter inside") << "1x.5" << QVariant() << true;
        QTest::newRow("comma") << "15,593" << QVariant() << true;
        QTest::newRow("negative") << "-15.5" << QVariant() << true;
        QTest::newRow("time") << "15.593" << QVariant(15.593) << false;
        QTest::newRow("no time") << "999" << QVariant(999.0) << false;
        QTest::newRow("empty") << "" << QVariant() << false;
    }

    void typedTimes()
    {
        QFETCH(QString, typed);
        QFETCH(QVariant, stored);
        QFETCH(bool, refused);
        TTestHome home;
        PointAtFile(FreshDatabase(home.StadivoDir()));
        TWindow w;
        ShowWindow();
        QVERIFY(ServerMod->InitDatabase());
        Become();
        OneRound(3);
        QryMod->RidersQry->First();
        const int first = QryMod->RidersQry->FieldByName(QStringLiteral("REC"))->AsInteger();
        const int col = ColumnOf(QStringLiteral("RTIME"));
        QVERIFY(col >= 0);

        TDialogRecorder rec;
        ClickCell(0, col);
        // F2 opens the editor before any key is typed. The "empty" row needs this: with no
        // characters to type, nothing else would open an editor, and Enter would test the bare
        // grid instead.
        PressKey(Qt::Key_F2);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->clear();
        Type(typed);
        PressKey(Qt::Key_Return);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        if (!refused) {
            QVERIFY2(rec.Shown.isEmpty(), qPrintable(Seen(rec).join(u'|')));
            // Null and value are compared separately because a null variant turns into 0.0. The
            // second check alone would accept a stored zero where no time was expected.
            QCOMPARE(StoredTime(first).isNull(), stored.isNull());
            QCOMPARE(StoredTime(first).toDouble(), stored.toDouble());
            QCOMPARE(QryMod->RidersQry->RecNo(), 2);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(MainFrm->RidersGrid));
            return;
        }
        // The message quotes the text as typed and names the column TIME, the title the user sees,
        // not the field RTIME.
        const QString said = QStringLiteral("'%1' is not a valid value for field 'TIME'").arg(typed);
        QCOMPARE(Seen(rec), QStringList{said});
        QVERIFY(Dialogs::IsNotice(rec.Shown.first()));
        QVERIFY(StoredTime(first).isNull());
        // The cursor went on down; the refused text stays in its cell,
        // marked, with the reason as its hint.
        QCOMPARE(QryMod->RidersQry->RecNo(), 2);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(MainFrm->RidersGrid));
        const QModelIndex bad = MainFrm->RidersGrid->DataModel()->index(0, col);
        QCOMPARE(bad.data().toString(), typed);
        QCOMPARE(bad.data(Qt::ToolTipRole).toString(), said);

        // The marked cell takes the corrected time.
        rec.Clear();
        // This time no F2 and no clearing: the first key typed on the marked cell opens the editor
        // and replaces the refused text, as a typist would do it. "15.5" must arrive whole,
        // without the rest of the old text.
        ClickCell(0, col);
        Type(QStringLiteral("15.5"));
        PressKey(Qt::Key_Return);
        QVERIFY2(rec.Shown.isEmpty(), qPrintable(Seen(rec).join(u'|')));
        QCOMPARE(StoredTime(first).toDouble(), 15.5);
        QVERIFY(!MainFrm->RidersGrid->DataModel()->IsMarked(bad));
        QCOMPARE(QryMod->RidersQry->RecNo(), 2);
    }

    // On screen, without an answerer: a refusal opens no box that would
    // take the next keys; the reason is in the status line and the next
    // time lands in the next row.
    void refusalOnScreenOpensNoBox()
    {
        TTestHome home;
        PointAtFile(FreshDatabase(home.StadivoDir()));
        TWindow w;
        ShowWindow();
        QVERIFY(ServerMod->InitDatabase());
        Become();
        OneRound(2);
        QryMod->RidersQry->First();
        const int first = QryMod->RidersQry->FieldByName(QStringLiteral("REC"))->AsInteger();
        // Steps down once to learn the second row's REC, then returns to the first, where the
        // typing starts. Both numbers are needed because the check goes to the table and not to
        // the grid.
        QryMod->RidersQry->Next();
        const int second = QryMod->RidersQry->FieldByName(QStringLiteral("REC"))->AsInteger();
        QryMod->RidersQry->First();

        // There is no TDialogRecorder here, so the program takes the path it takes for a real
        // user. A modal box would then wait for an answer; the timer closes it after at most about
        // 20 ms, so the test fails on the count instead of hanging.
        int boxes = 0;
        QTimer closer;
        connect(&closer, &QTimer::timeout, [&boxes] {
            if (QWidget *box = QApplication::activeModalWidget()) {
                ++boxes;
                box->close();
            }
        });
        closer.start(20);
        ClickCell(0, ColumnOf(QStringLiteral("RTIME")));
        Type(QStringLiteral("abc"));
        PressKey(Qt::Key_Return);
        Type(QStringLiteral("15.5"));
        PressKey(Qt::Key_Return);
        closer.stop();
        QCOMPARE(boxes, 0);
        // The reason is still in the status line after the second, accepted time. The first row
        // stayed empty and 15.5 went into the second, so no key was swallowed on the way.
        QCOMPARE(MainFrm->statusBar()->currentMessage(), QStringLiteral("'abc' is not a valid value for field 'TIME'"));
        QVERIFY(StoredTime(first).isNull());
        QCOMPARE(StoredTime(second).toDouble(), 15.5);
    }

    // Times typed at a timer's pace down TIME, each ended by Enter, Tab or
    // the keypad's Enter: every right value lands in its draw's row, also
    // after the standings placed the round; a wrong one is refused, stays
    // selected, and the next value typed replaces it.
    void timesTypedAtPace_data()
    {
        QTest::addColumn<int>("end");
        QTest::addColumn<bool>("wrongFirst");
        QTest::addColumn<bool>("standings");
        // The rows cross three ways to end a value with a right or wrong first value, and repeat
        // two of them after standings, when the list could have been put in order of place instead
        // of draw.
        QTest::newRow("enter") << int(Qt::Key_Return) << false << false;
        QTest::newRow("tab") << int(Qt::Key_Tab) << false << false;
        QTest::newRow("keypad enter") << int(Qt::Key_Enter) << false << false;
        QTest::newRow("enter, a wrong one first") << int(Qt::Key_Return) << true << false;
        QTest::newRow("tab, a wrong one first") << int(Qt::Key_Tab) << true << false;
        QTest::newRow("keypad, a wrong one first") << int(Qt::Key_Enter) << true << false;
        QTest::newRow("enter after standings") << int(Qt::Key_Return) << false << true;
        QTest::newRow("tab after standings, a wrong one first") << int(Qt::Key_Tab) << true << true;
    }
    void timesTypedAtPace()
    {
        QFETCH(int, end);
        QFETCH(bool, wrongFirst);
        QFETCH(bool, standings);
        TTestHome home;
        PointAtFile(FreshDatabase(home.StadivoDir()));
        TWindow w;
        ShowWindow();
        QVERIFY(ServerMod->InitDatabase());
        Become();
        MakeEvent();
        MakeClass(A, 1);
        BarrelRules();
        MakeRound(A, 1, {{QStringLiteral("FEE"), 100}, {QStringLiteral("PAYPERCENT"), 100.0},
                         {QStringLiteral("EFORMAT"), QStringLiteral("3D")}, {QStringLiteral("RDRAW"), true}});
        // Six riders; the draw runs against the names, and the old times
        // place them in yet another order.
        const QList<double> old{16.0, 15.0, 17.0, 15.5, 16.5, 15.2};
        // byDraw[d] is the REC of the entry drawn d+1. Rider 1 draws 6 and goes to byDraw[5];
        // Rider 6 draws 1 and goes to byDraw[0] with the old time 15.2. Names, draws and old times
        // each give a different order, so a list sorted by the wrong one is noticed.
        QList<int> byDraw(6);
        for (int i = 0; i < 6; ++i)
            byDraw[5 - i] = AddEntry(A, 1, QStringLiteral("Rider %1").arg(i + 1),
                                     {{QStringLiteral("RIDERID"), i + 1}, {QStringLiteral("RDRAW"), 6 - i},
                                      {QStringLiteral("RTIME"), old[i]}, {QStringLiteral("VTIME"), old[i]}});
        ChooseClass(A);
        TDialogRecorder rec;
        if (standings) {
            // The Yes answers the standings' question. The recorder is cleared afterwards so that
            // the later checks for an empty list concern the typing alone.
            rec.Answer(mrYes);
            MainFrm->GenStandingsBtnClick();
            QVERIFY(SysObj->Standings);
            rec.Clear();
        }
        QCOMPARE(MainFrm->RunOrderLbl->text(), QStringLiteral("Order: draw"));
        // One line over the grid, which keeps the page's height.
        QVERIFY(MainFrm->RunOrderLbl->height() < 3 * MainFrm->RunOrderLbl->fontMetrics().height());
        QCOMPARE(MainFrm->RunOrderLbl->geometry().bottom() < MainFrm->RidersGrid->geometry().top(), true);
        // The first row must be the entry drawn first. Sorted by place it would be Rider 2 with
        // 15.0, sorted by name Rider 1.
        QCOMPARE(QryMod->RidersQry->FieldByName(QStringLiteral("REC"))->AsInteger(), byDraw[0]);

        // Five times for six rows. Without a wrong value they fill rows 1 to 5 and leave the last
        // alone; after a wrong one in row 1 they fill rows 2 to 6. The cursor ends on record 6
        // either way.
        const QStringList right{"14.101", "14.202", "14.303", "14.404", "14.505"};
        // Ends a value in whatever holds the focus, normally the open editor. The keypad's Enter
        // is sent with the keypad modifier, as the real key reports it, because a handler may tell
        // it apart from Return.
        auto finish = [end] {
            QWidget *to = QApplication::focusWidget();
            QVERIFY(to);
            QTest::keyClick(to, Qt::Key(end), end == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        };
        ClickCell(0, ColumnOf(QStringLiteral("RTIME")));
        if (wrongFirst) {
            Type(QStringLiteral("15..2"));
            finish();
            QCOMPARE(Seen(rec), QStringList{QStringLiteral("'15..2' is not a valid value for field 'TIME'")});
            QCOMPARE(rec.Titles(), QStringList{QStringLiteral("Stadivo")}); // the page's one title
            QVERIFY(Dialogs::IsNotice(rec.Shown.first()));
            QCOMPARE(QryMod->RidersQry->RecNo(), 2);
            rec.Clear();
        }
        // No pause between the values: each key to what has the focus then.
        for (const QString &t : right) {
            Type(t);
            finish();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY2(rec.Shown.isEmpty(), qPrintable(Seen(rec).join(u'|')));
        // After a refused first one, each time lands one row further down;
        // the refused row keeps its old time.
        const int from = wrongFirst ? 1 : 0;
        if (wrongFirst)
            QCOMPARE(StoredTime(byDraw[0]).toDouble(), 15.2); // Rider 6, drawn first
        // Shifts the expected rows by one after a refusal: the first right time, 14.101, then
        // belongs to byDraw[1]. The values are compared as text, so the three decimals must come
        // back exactly as typed.
        for (int d = 0; d < 5; ++d)
            QCOMPARE(StoredTime(byDraw[d + from]).toString(), right[d]);
        if (!wrongFirst)
            QCOMPARE(StoredTime(byDraw[5]).toDouble(), 16.0); // Rider 1, drawn last, untouched
        QCOMPARE(QryMod->RidersQry->RecNo(), 6);
        // The cursor is still in the time column, also in the rows ended by Tab: here Tab goes
        // down the list like Enter instead of one cell to the right.
        QCOMPARE(ColumnOf(QStringLiteral("RTIME")), MainFrm->RidersGrid->currentIndex().column());
    }

    // Key streams typed without a pause, each key to whatever has the focus
    // then: afterwards every stored cell of the run list holds what the
    // typist meant for it and nothing else changed. A refused value costs
    // only itself: it stays marked in its cell, is told without a box, and
    // the values after it land in their own rows.
    void keyStreamsAtPace_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("start");       // the field clicked in the first row
        QTest::addColumn<QString>("keys");        // \t is Tab, \n is Enter
        QTest::addColumn<QStringList>("changed"); // "row FIELD value", rows from 0
        QTest::addColumn<QStringList>("refused"); // "row FIELD", left marked
        // Builds a different time for each row: i = 0 gives 14.001, i = 7 gives 16.015, i = 39
        // gives 18.079. The last digit is odd and so not a zero, which matters because the stored
        // number is compared as text and a trailing zero would be dropped.
        const auto time = [](int i) { return QStringLiteral("%1.%2").arg(14 + i % 5).arg(2 * i + 1, 3, 10, QLatin1Char('0')); };
        // Writes the keys and the expected changes in one go, so the two cannot disagree. From row
        // 1 with Enter, the stream gets "15.003" and a line end, and the list gets "1 RTIME
        // 15.003".
        const auto down = [&time](int from, int count, QChar end, QString *keys) {
            QStringList changed;
            for (int i = from; i < from + count; ++i) {
                *keys += time(i) + end;
                changed << QStringLiteral("%1 RTIME %2").arg(i).arg(time(i));
            }
            return changed;
        };
        for (const QChar end : {QChar(u'\n'), QChar(u'\t')}) {
            const QString how = end == u'\n' ? QStringLiteral("Enter") : QStringLiteral("Tab");
            QString keys;
            const QStringList changed = down(0, 40, end, &keys);
            QTest::newRow(qPrintable(QStringLiteral("40 times, ") + how)) << 40 << "RTIME" << keys << changed << QStringList();
            // The bad value is meant for row 0, so the good ones are expected from row 1 to row
            // 10. With 12 rows in the round the last one stays untouched and shows whether a value
            // slipped too far down.
            for (const char *bad : {"abc", "-5"}) {
                QString stream = QString::fromLatin1(bad) + end;
                const QStringList good = down(1, 10, end, &stream);
                QTest::newRow(qPrintable(QStringLiteral("%1 then ten, %2").arg(QString::fromLatin1(bad), how)))
                    << 12 << "RTIME" << stream << good << QStringList{QStringLiteral("0 RTIME")};
            }
        }
        QTest::newRow("runs down RUN with Tab") << 6 << "RUN" << "13\t14\t15\t16\t"
                                                << QStringList{"0 RUN 13", "1 RUN 14", "2 RUN 15", "3 RUN 16"} << QStringList();
        // Row 0 is missing from the expected changes and stands among the refused instead, so it
        // has to keep the run number it had before the typing.
        QTest::newRow("a bad run, then runs with Tab") << 6 << "RUN" << "x1\t14\t15\t"
                                                       << QStringList{"1 RUN 14", "2 RUN 15"} << QStringList{"0 RUN"};
        // These two fields take no typed text. The streams must change nothing and also report
        // nothing: the list of refusals is empty, since a value that was never accepted for
        // editing is not a refused one.
        QTest::newRow("text in CARRY, then Tab") << 4 << "CARRYOVER" << "15.9\t16.2\t15.9\n" << QStringList() << QStringList();
        QTest::newRow("text in DIV, then Enter") << 4 << "DIV" << "15.9\n2\n" << QStringList() << QStringList();
    }
    void keyStreamsAtPace()
    {
        QFETCH(int, rows);
        QFETCH(QString, start);
        QFETCH(QString, keys);
        QFETCH(QStringList, changed);
        QFETCH(QStringList, refused);
        TTestHome home;
        PointAtFile(FreshDatabase(home.StadivoDir()));
        TWindow w;
        ShowWindow();
        QVERIFY(ServerMod->InitDatabase());
        Become();
        MakeEvent();
        MakeClass(A, 1);
        // A placed round in draw order: DIV and PLACE show.
        MakeRound(A, 1, {{QStringLiteral("STANDINGS"), true}, {QStringLiteral("RDRAW"), true}});
        // Every row has a stored time, run, division and place to lose.
        for (int i = 1; i <= rows; ++i)
            AddEntry(A, 1, QStringLiteral("Rider %1").arg(i, 2, 10, QLatin1Char('0')),
                     {{QStringLiteral("RIDERID"), i}, {QStringLiteral("RTIME"), 20.5 + i}, {QStringLiteral("RUN"), i},
                      {QStringLiteral("RDRAW"), i}, {QStringLiteral("DIV"), 1}, {QStringLiteral("PLACE"), i}});
        ChooseClass(A);
        TDBGrid *g = MainFrm->RidersGrid;
        QCOMPARE(g->DataModel()->rowCount(), rows);
        TQuery &q = *QryMod->RidersQry;
        // The REC of each grid row is noted before the typing. The later checks then go by record,
        // so a list that changed its order could not hide a value stored in the wrong entry.
        QList<int> recs;
        for (int r = 0; r < rows; ++r)
            recs << q.RowValue(r, q.FieldByName(QStringLiteral("REC"))->Index).toInt();
        QStringList fields;
        for (int c = 0; c < g->DataModel()->columnCount(); ++c)
            fields << g->DataModel()->FieldOfColumn(c)->FieldName;
        // The comparison below covers the fields the grid shows. If one of these five were not
        // among them, its damage would go unnoticed, so their presence is made a condition of the
        // test.
        for (const char *f : {"RUN", "CARRYOVER", "DIV", "PLACE", "RTIME"})
            QVERIFY2(fields.contains(QString::fromLatin1(f)), f);
        // Every stored cell the grid shows, by draw row and field.
        const auto stored = [&] {
            QHash<QString, QString> cells;
            for (const QString &f : fields)
                for (int r = 0; r < rows; ++r)
                    cells[QStringLiteral("%1 %2").arg(r).arg(f)] = Value(QStringLiteral("Riders"), f, recs[r]).toString();
            return cells;
        };
        // Expected is the state before the typing with the intended changes laid over it. "3 RUN
        // 16" is split into the key "3 RUN" and the value "16". Times stored before start at 21.5
        // and typed ones stay below 19, so old and new cannot be confused.
        QHash<QString, QString> expected = stored();
        for (const QString &c : changed)
            expected[c.section(u' ', 0, 1)] = c.section(u' ', 2);

        TDialogRecorder rec;
        ClickCell(0, ColumnOf(start));
        // No events are processed between the keys. Each goes to the widget that has the focus at
        // that moment, so an editor that opened or closed too late would show up as a character in
        // the wrong cell.
        for (QChar c : keys) {
            QWidget *to = QApplication::focusWidget();
            QVERIFY(to);
            if (c == u'\t')
                QTest::keyClick(to, Qt::Key_Tab);
            else if (c == u'\n')
                QTest::keyClick(to, Qt::Key_Return);
            else
                QTest::keyClick(to, c.toLatin1());
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        const QHash<QString, QString> now = stored();
        // Walks through the whole table of cells, not just the changed ones, so a value that
        // strayed into a neighbouring row or column fails with its row, field and both values in
        // the message.
        for (auto it = expected.constBegin(); it != expected.constEnd(); ++it)
            QVERIFY2(now.value(it.key()) == it.value(),
                     qPrintable(QStringLiteral("%1: %2, not %3").arg(it.key(), now.value(it.key()), it.value())));
        // Told without a box, once a refusal, and the cell stays marked.
        for (const TDialogRequest &r : rec.Shown)
            QVERIFY2(Dialogs::IsNotice(r), qPrintable(r.text));
        QCOMPARE(rec.Shown.size(), refused.size());
        for (const QString &m : refused) {
            const int r = m.section(u' ', 0, 0).toInt();
            QVERIFY2(g->DataModel()->IsMarked(g->DataModel()->index(r, ColumnOf(m.section(u' ', 1)))), qPrintable(m));
        }
        // The loop above made sure the refused cells are marked; counting the marks of the whole
        // grid makes sure no others are. Equal numbers leave no room for a mark too many.
        int marks = 0;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < g->DataModel()->columnCount(); ++c)
                marks += g->DataModel()->IsMarked(g->DataModel()->index(r, c)) ? 1 : 0;
        QCOMPARE(marks, refused.size());
    }

    // Typed text in a check-box cell opens nothing and changes nothing.
    void checkBoxCellTakesNoText()
    {
        TTestHome home;
        PointAtFile(FreshDatabase(home.StadivoDir()));
        TWindow w;
        ShowWindow();
        QVERIFY(ServerMod->InitDatabase());
        Become();
        OneRound(2);
        const int rec1 = QryMod->RidersQry->FieldByName(QStringLiteral("REC"))->AsInteger();
        const int carry = ColumnOf(QStringLiteral("CARRYOVER"));
        QVERIFY(carry >= 0);
        TDialogRecorder rec;
        ClickCell(0, carry);
        Type(QStringLiteral("yes"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(MainFrm->RidersGrid));
        // Looks for line editors of any kind, visible or not, so even an editor that opened and
        // closed again would be found while its deletion is pending.
        QVERIFY(MainFrm->RidersGrid->viewport()->findChildren<QLineEdit *>().isEmpty());
        QVERIFY(!Value(QStringLiteral("Riders"), QStringLiteral("CARRYOVER"), rec1).toBool());
        QVERIFY(rec.Shown.isEmpty());
    }

    // A typist enters a whole round from the keyboard after one click; the
    // last Enter leaves the cursor on the last row.
    void roundTypedByKeys()
    {
        TTestHome home;
        PointAtFile(FreshDatabase(home.StadivoDir()));
        TWindow w;
        ShowWindow();
        QVERIFY(ServerMod->InitDatabase());
        Become();
        OneRound(30);
        QCOMPARE(QryMod->RidersQry->RecordCount(), 30);
        QList<int> recs;
        // Walking the dataset moves its cursor past the end, so First has to follow before the
        // typing begins. The list of RECs keeps the rows' order for the check afterwards.
        for (QryMod->RidersQry->First(); !QryMod->RidersQry->Eof(); QryMod->RidersQry->Next())
            recs << QryMod->RidersQry->FieldByName(QStringLiteral("REC"))->AsInteger();
        QryMod->RidersQry->First();

        TDialogRecorder rec;
        ClickCell(0, ColumnOf(QStringLiteral("RTIME")));
        for (int i = 0; i < 30; ++i) {
            // The times run from 15.100 to 15.129, a different one for each row, so row i must
            // hold 15.1 + i / 1000. A value skipped or entered twice would shift the rest and fail
            // from that row on.
            Type(QStringLiteral("15.%1").arg(100 + i));
            PressKey(Qt::Key_Return);
        }
        QVERIFY2(rec.Shown.isEmpty(), qPrintable(Seen(rec).join(u'|')));
        for (int i = 0; i < 30; ++i)
            QCOMPARE(StoredTime(recs[i]).toDouble(), 15.1 + i / 1000.0);
        // Thirty Enters from record 1 would lead to record 31. The last one has nowhere to go and
        // stays on 30, which is grid row 29.
        QCOMPARE(QryMod->RidersQry->RecNo(), 30);
        QCOMPARE(MainFrm->RidersGrid->currentIndex().row(), 29);
    }

    // Sorting from a column title reopens the list with the widths the user
    // gave its columns.
    void sortKeepsWidths()
    {
        TTestHome home;
        PointAtFile(FreshDatabase(home.StadivoDir()));
        TWindow w;
        ShowWindow();
        QVERIFY(ServerMod->InitDatabase());
        Become();
        OneRound(3);
        QHeaderView *h = MainFrm->RidersGrid->horizontalHeader();
        const int name = ColumnOf(QStringLiteral("RNAME")), time = ColumnOf(QStringLiteral("RTIME"));
        // Two different widths on two columns, so that widths given back to the wrong column are
        // noticed as well as widths lost.
        h->resizeSection(name, 211);
        h->resizeSection(time, 97);

        TDialogRecorder rec;
        // The click on the title opens a form that waits for an answer, so the filler must be in
        // place before the click. It chooses descending order and accepts.
        rec.FillForms([](QDialog *f) {
            f->findChild<QRadioButton *>(QStringLiteral("DescendingCk"))->setChecked(true);
            f->findChild<QPushButton *>(QStringLiteral("OkBtn"))->click();
        });
        // The click lands five pixels inside the title's left edge and halfway down. It goes to
        // the header's viewport, since that is the widget that receives the mouse in an item view.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(name) + 5, h->height() / 2));
        QCOMPARE(CurrentName(), QStringLiteral("Rider 3"));
        // The column numbers are looked up again because the list was reopened by the sort. The
        // name in the first row, Rider 3, has already shown that the sort took place.
        QCOMPARE(h->sectionSize(ColumnOf(QStringLiteral("RNAME"))), 211);
        QCOMPARE(h->sectionSize(ColumnOf(QStringLiteral("RTIME"))), 97);
    }

    // Every command's refusal or question on an empty, a one-entry round,
    // and from another page; every question answered No.
    void commands_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("entries");
        QTest::addColumn<bool>("onRaces");
        QTest::addColumn<QString>("seg");
        QTest::addColumn<QStringList>("seen");
        const QStringList none;
        // The segment comes last and is empty unless given, since it matters to two rows only:
        // with "Heat" the draw commands ask for heats.
        auto row = [](const char *name, const char *cmd, int n, bool races, const QStringList &seen,
                      const char *seg = "") {
            QTest::newRow(name) << QString::fromLatin1(cmd) << n << races << QString::fromLatin1(seg) << seen;
        };
        row("payouts button, empty", "GenPayoutsBtn", 0, true, {"There are no riders to process!"});
        row("payouts button, one", "GenPayoutsBtn", 1, true, {"Compute payouts for this Class?"});
        // The menu item and the button word their refusals differently, and the menu refuses from
        // another page even though the round has an entry. The table holds both wordings, so a
        // change to one command's text must be made in its own row.
        row("payouts menu, one", "GenPayoutMnu", 1, false, {"There are no riders to process in this round!"});
        row("payments button, empty", "GenPaymentsBtn", 0, true, {"There are no riders to process!"});
        row("payments menu, empty", "GenPaymentsMnu", 0, false, {"There are no Winnings to pay!"});
        row("handicaps, other page", "GenHCapsMnu", 1, false, {"You must select the race classes tab before proceeding."});
        row("handicaps, empty", "GenHCapsMnu", 0, true, {"There are no records to Handicap."});
        row("handicaps, one", "GenHCapsMnu", 1, true, {"Generate Handicaps for this Round?"});
        row("undo handicaps, empty", "UndoHCapsMnu", 0, true, {"There are no records to undo Handicaps."});
        row("undo handicaps, one", "UndoHCapsMnu", 1, true, {"Undo Handicaps for this Round?"});
        row("draw menu, other page", "GenDrawMnu", 1, false, {"Please select the race from the Classes Tab!"});
        row("heats button", "GenDrawBtn", 1, false, {"Generate Heats?"}, "Heat");
        row("heats menu", "GenDrawMnu", 1, true, {"Generate Heats?"}, "Heat");
        // From another page this menu item does nothing and says nothing, while the button of the
        // same command still asks. The empty list makes the silence part of the test.
        row("next round menu, other page", "GenNxtRndMnu", 1, false, none);
        row("next round menu", "GenNxtRndMnu", 1, true, {"Generate Next Round?"});
        row("next round button", "GenNxtRndBtn", 1, false, {"Generate Next Round?"});
        row("standings", "GenStandingsBtn", 1, true, {"Generate Standings?"});
        row("averages", "GenAveragesMnu", 1, true, {"Generate Averages?"});
        row("qualifiers", "GenQualifiersMnu", 1, true, {"Generate Qualifiers?"});
    }
    void commands()
    {
        QFETCH(QString, command);
        QFETCH(int, entries);
        QFETCH(bool, onRaces);
        QFETCH(QString, seg);
        QFETCH(QStringList, seen);
        TTestHome home;
        PointAtFile(FreshDatabase(home.StadivoDir()));
        TWindow w;
        QVERIFY(ServerMod->InitDatabase());
        Become();
        MakeEvent();
        MakeClass(A, 1, {{QStringLiteral("SEG"), seg}});
        MakeRound(A, 1);
        for (int i = 0; i < entries; ++i)
            AddEntry(A, 1, QStringLiteral("Solo"), {{QStringLiteral("RTIME"), 15.0}});
        ChooseClass(A);
        MainFrm->RaceControl->setCurrentWidget(onRaces ? MainFrm->RacesTab : MainFrm->DatabaseTab);
        // Three No answers are queued though the table expects at most one question in a row. A
        // command that asked more than it should would get an answer and fail on the comparison
        // instead of waiting.
        TDialogRecorder rec;
        for (int i = 0; i < 3; ++i)
            rec.Answer(mrNo);
        // Turns the name in the table into the handler to call, so the test rows can stay plain
        // text. A new row in commands_data with a new command needs its entry here.
        const QHash<QString, void (TMainFrm::*)()> handlers{
            {"GenPayoutsBtn", &TMainFrm::GenPayoutsBtnClick}, {"GenPayoutMnu", &TMainFrm::GenPayoutMnuClick},
            {"GenPaymentsBtn", &TMainFrm::GenPaymentsBtnClick}, {"GenPaymentsMnu", &TMainFrm::GenPaymentsMnuClick},
            {"GenHCapsMnu", &TMainFrm::GenHCapsMnuClick}, {"UndoHCapsMnu", &TMainFrm::UndoHCapsMnuClick},
            {"GenDrawMnu", &TMainFrm::GenDrawMnuClick}, {"GenDrawBtn", &TMainFrm::GenDrawBtnClick},
            {"GenNxtRndMnu", &TMainFrm::GenNxtRndMnuClick}, {"GenNxtRndBtn", &TMainFrm::GenNxtRndBtnClick},
            {"GenStandingsBtn", &TMainFrm::GenStandingsBtnClick}, {"GenAveragesMnu", &TMainFrm::GenAveragesMnuClick},
            {"GenQualifiersMnu", &TMainFrm::GenQualifiersMnuClick}};
        // Looking up an unknown key in a const QHash gives a default value, here a null member
        // pointer that must not be called. The check turns a misspelt name into a failed test.
        QVERIFY(handlers.contains(command));
        (MainFrm->*handlers[command])();
        QCOMPARE(Seen(rec), seen);
        for (const TDialogRequest &r : rec.Shown)
            if (r.kind == TDialogRequest::Message)
                QCOMPARE(r.title, QStringLiteral("Stadivo"));
        // Nothing refused or declined touched the round.
        QCOMPARE(Column(QStringLiteral("EClassesDet"), QStringLiteral("PAID")).value(0).toBool(), false);
        QCOMPARE(Column(QStringLiteral("EClassesDet"), QStringLiteral("STANDINGS")).value(0).toBool(), false);
    }

    // Each access level against each command kept for "Admin" and "Power":
    // whichever button or menu item reaches it, any other level is refused
    // in words and the round is left as it was (every question answered No).
    void accessToGuardedCommands_data()
    {
        QTest::addColumn<QString>("access");
        QTest::addColumn<QString>("command");
        const QStringList commands{"GenPayoutsBtn",  "GenPayoutMnu", "GenPaymentsBtn",   "GenPaymentsMnu",
                                   "EditPaymentsBtn", "EditPopMnu",  "PrnPayoutsMnu",    "PickTeamBtn",
                                   "DragBtn",         "GenDragMnu",  "GenDrawBtn",       "GenDrawMnu",
                                   "GenNxtRndBtn",    "GenNxtRndMnu", "NewEventBtn",     "NewEventMnu",
                                   "NewEventWizardMnu", "EditEventBtn", "EditEventMnu"};
        // Four access levels by 19 commands make 76 rows. The empty level is tested too, and gets
        // the words "no level" in its row name so that it can be read in the log.
        for (const char *access : {"Admin", "Power", "Guest", ""})
            for (const QString &c : commands)
                QTest::addRow("%s %s", *access ? access : "no level", qPrintable(c)) << QString::fromLatin1(access) << c;
    }
    void accessToGuardedCommands()
    {
        QFETCH(QString, access);
        QFETCH(QString, command);
        TTestHome home;
        PointAtFile(FreshDatabase(home.StadivoDir()));
        TWindow w;
        QVERIFY(ServerMod->InitDatabase());
        Become();
        MakeEvent();
        MakeClass(A, 1);
        MakeRound(A, 1, {{QStringLiteral("RDRAW"), true}});
        for (int i = 1; i <= 3; ++i)
            AddEntry(A, 1, QStringLiteral("Rider %1").arg(i),
                     {{QStringLiteral("RIDERID"), i}, {QStringLiteral("RDRAW"), i}, {QStringLiteral("RTIME"), 15.0 + i}});
        ChooseClass(A);
        MainFrm->RaceControl->setCurrentWidget(MainFrm->RacesTab);
        // The level is set after the round was built, because Become makes the user an Admin. From
        // here on the session has the rights under test.
        SysObj->UserAccess = access;
        TDialogRecorder rec;
        for (int i = 0; i < 5; ++i)
            rec.Answer(mrNo);
        const QHash<QString, void (TMainFrm::*)()> handlers{
            {"GenPayoutsBtn", &TMainFrm::GenPayoutsBtnClick},   {"GenPayoutMnu", &TMainFrm::GenPayoutMnuClick},
            {"GenPaymentsBtn", &TMainFrm::GenPaymentsBtnClick}, {"GenPaymentsMnu", &TMainFrm::GenPaymentsMnuClick},
            {"EditPaymentsBtn", &TMainFrm::EditPaymentsBtnClick}, {"EditPopMnu", &TMainFrm::EditPopMnuClick},
            {"PrnPayoutsMnu", &TMainFrm::PrnPayoutsMnuClick},   {"PickTeamBtn", &TMainFrm::PickTeamBtnClick},
            {"DragBtn", &TMainFrm::DragBtnClick},               {"GenDragMnu", &TMainFrm::GenDragMnuClick},
            {"GenDrawBtn", &TMainFrm::GenDrawBtnClick},         {"GenDrawMnu", &TMainFrm::GenDrawMnuClick},
            {"GenNxtRndBtn", &TMainFrm::GenNxtRndBtnClick},     {"GenNxtRndMnu", &TMainFrm::GenNxtRndMnuClick},
            {"NewEventBtn", &TMainFrm::NewEventBtnClick},       {"NewEventMnu", &TMainFrm::NewEventMnuClick},
            {"NewEventWizardMnu", &TMainFrm::NewEventWizardMnuClick},
            {"EditEventBtn", &TMainFrm::EditEventBtnClick},     {"EditEventMnu", &TMainFrm::EditEventMnuClick}};
        QVERIFY(handlers.contains(command));
        (MainFrm->*handlers[command])();
        const QString refusal = QStringLiteral("Only an Admin or Power user can do this.");
        // For the levels that may use the command it is enough that the refusal did not appear;
        // the questions and messages that come instead differ from command to command. The checks
        // below are for the levels that are turned away.
        if (PowerAccess(access)) {
            QVERIFY2(!Seen(rec).contains(refusal), qPrintable(Seen(rec).join(u'|')));
            return;
        }
        QCOMPARE(Seen(rec), QStringList{refusal});
        QCOMPARE(rec.Shown.first().title, QStringLiteral("Stadivo"));
        // The draws were set to 1, 2 and 3 by rider, so a draw made in spite of the refusal would
        // most likely change this list. The counts below cover the other commands: drags, money,
        // payout rows, new events and the paid mark.
        QCOMPARE(Column(QStringLiteral("Riders"), QStringLiteral("RDRAW"), {}, {}, QStringLiteral("RIDERID")),
                 (QVariantList{1, 2, 3}));
        const QString one = QStringLiteral("1");
        QCOMPARE(Column(QStringLiteral("Riders"), QStringLiteral("COUNT(*)"), QStringLiteral("WHERE RDRAG OR RMONEY > 0"),
                        {}, one),
                 QVariantList{0});
        QCOMPARE(Column(QStringLiteral("Payouts"), QStringLiteral("COUNT(*)"), {}, {}, one), QVariantList{0});
        QCOMPARE(Column(QStringLiteral("Events"), QStringLiteral("COUNT(*)"), {}, {}, one), QVariantList{1});
        QCOMPARE(Column(QStringLiteral("EClassesDet"), QStringLiteral("PAID")).value(0).toBool(), false);
    }

    // The rebuild closes the event's lists; the run list shows again at
    // once, without a Refresh.
    void rebuildLinksShowsTheRunListAgain()
    {
        TTestHome home;
        PointAtFile(FreshDatabase(home.StadivoDir()));
        TWindow w;
        QVERIFY(ServerMod->InitDatabase());
        Become();
        MakeEvent();
        MakeClass(A, 1);
        MakeRound(A, 1);
        for (int i = 1; i <= 3; ++i)
            AddEntry(A, 1, QStringLiteral("Rider %1").arg(i));
        ChooseClass(A);
        QCOMPARE(QryMod->RidersQry->RecordCount(), 3);
        TDialogRecorder rec;
        // The rebuild asks first, and this Yes lets it run. The answer has to be queued before the
        // handler is called, since the question comes up inside it.
        rec.Answer(mrYes);
        MainFrm->RebuildLinksMnuClick();
        QVERIFY2(rec.Saw(QStringLiteral("Links for this event have been rebuilt")), qPrintable(rec.Texts().join(u'|')));
        // The dataset and the grid are checked separately: an open dataset with three records
        // would not help the user if the grid still showed none.
        QVERIFY(QryMod->RidersQry->Active());
        QCOMPARE(QryMod->RidersQry->RecordCount(), 3);
        QCOMPARE(MainFrm->RidersGrid->DataModel()->rowCount(), 3);
    }

    // Splits typed as starts rather than widths: nobody fits 1D and the
    // slower times fit no division. The standings place what they can and
    // say so, naming the format and the first time left out.
    void aFormatThatLeavesTimesOut()
    {
        TTestHome home;
        PointAtFile(FreshDatabase(home.StadivoDir()));
        TWindow w;
        QVERIFY(ServerMod->InitDatabase());
        Become();
        MakeEvent();
        MakeClass(A, 1);
        SixDivisionRules(QStringLiteral("Barrels"));
        // Leaves two splits, 0 and 0.5, counted from the fastest time. With 15.0 fastest, 1D ends
        // where it begins and takes nobody, and 2D runs up to 15.5 and takes 15.0 and 15.2. The
        // times 15.6 and 16.1 are past it, hence "2 riders" and "15.600" in the warning.
        Exec(QStringLiteral("UPDATE Formats SET D1T = 0, D2T = 0.5, D3 = NULL, D3T = NULL, D4 = NULL, D4T = NULL, "
                            "D5 = NULL, D5T = NULL, D6 = NULL, D6T = NULL"));
        MakeRound(A, 1, {{QStringLiteral("EFORMAT"), QStringLiteral("6D")}, {QStringLiteral("FEE"), 50},
                         {QStringLiteral("PAYPERCENT"), 80.0}});
        const double times[] = {15.0, 15.2, 15.6, 16.1};
        for (int i = 0; i < 4; ++i)
            AddEntry(A, 1, QStringLiteral("Rider %1").arg(i + 1),
                     {{QStringLiteral("RTIME"), times[i]}, {QStringLiteral("VTIME"), times[i]}, {QStringLiteral("RIDERID"), i + 1}});
        ChooseClass(A);
        TDialogRecorder rec;
        rec.Answer(mrYes);
        // Goes through the button itself, so it has to be enabled: click() on a disabled button
        // does nothing, and the question checked next would be missing.
        MainFrm->GenStandingsBtn->click();
        QCOMPARE(Seen(rec).value(0), QStringLiteral("Generate Standings?"));
        const QString warning = Seen(rec).value(1);
        QVERIFY2(warning.contains(QStringLiteral("format 6D")) && warning.contains(QStringLiteral("2 riders"))
                     && warning.contains(QStringLiteral("15.600")),
                 qPrintable(Seen(rec).join(u'|')));
        QCOMPARE(Column(QStringLiteral("Riders"), QStringLiteral("DIV"), QStringLiteral("WHERE RNAME = 'Rider 3'")).value(0),
                 QVariant(QStringLiteral("NT")));
    }

    // Standings on an empty round read round 0 and ask how to place.
    void standingsOnALaterRoundAskTheMethod()
    {
        TTestHome home;
        PointAtFile(FreshDatabase(home.StadivoDir()));
        TWindow w;
        QVERIFY(ServerMod->InitDatabase());
        Become();
        TwoClasses();
        ChooseClass(A);
        // The entries of round 2 have rider ids but no times of their own, so there is nothing in
        // this round to place by. That is what leads to the form asked about below.
        ChooseRound(2);
        TDialogRecorder rec;
        rec.Answer(mrYes);
        QString caption;
        // The form is modal, so its text has to be read while the filler runs. Cancel then closes
        // it, and the last check shows that giving up here leaves the round without standings.
        rec.FillForms([&caption](QDialog *d) {
            caption = PayHowFrm->AverageCk->text();
            PayHowFrm->CancelBtn->click();
            Q_UNUSED(d);
        });
        MainFrm->GenStandingsBtnClick();
        QCOMPARE(Seen(rec), (QStringList{"Generate Standings?", "[Payout Method]"}));
        QCOMPARE(caption, QStringLiteral("Use Total Values"));
        QCOMPARE(Column(QStringLiteral("EClassesDet"), QStringLiteral("STANDINGS"), QStringLiteral("WHERE ROUND_NUM = 2"))
                     .value(0)
                     .toBool(),
                 false);
    }

    // Draw, standings, payouts and payments of the engine's golden round,
    // through the page's buttons.
    void wholeRound()
    {
        TTestHome home;
        PointAtFile(FreshDatabase(home.StadivoDir()));
        TWindow w;
        ShowWindow(); // before the connection: the first showing resets its state
        QVERIFY(ServerMod->InitDatabase());
        Become();
        MakeEvent();
        MakeClass(A, 1);
        BarrelRules();
        MakeRound(A, 1, {{QStringLiteral("FEE"), 100}, {QStringLiteral("PAYPERCENT"), 100.0},
                         {QStringLiteral("EFORMAT"), QStringLiteral("3D")}});
        // Chosen to meet the edges of the 3D format: 15.2 twice for a tie, 17.0 exactly on the end
        // of the last division (15.0 + 2.0), 950 as a time too large for any division, and an
        // empty one.
        const QList<QVariant> times{15.0, 15.2, 15.2, 15.4, 15.6, 15.7, 15.8, 16.1, 16.5, 17.0, 950.0, QVariant()};
        QList<int> recs;
        for (int i = 0; i < times.size(); ++i)
            recs << AddEntry(A, 1, QStringLiteral("Rider %1").arg(i + 1, 2, 10, QChar(u'0')),
                             {{QStringLiteral("RTIME"), times[i]}, {QStringLiteral("VTIME"), times[i]},
                              {QStringLiteral("RIDERID"), 100 + i}});
        ChooseClass(A);
        TDialogRecorder rec;
        // Reacts to the draw form alone and leaves others as they are, since this filler stays in
        // place for the standings, payouts and payments further down.
        rec.FillForms([](QDialog *d) {
            if (d == DrawOrderFrm) {
                DrawOrderFrm->NewDrawCk->setChecked(true);
                DrawOrderFrm->OkBtn->click();
            }
        });

        MainFrm->GenDrawBtnClick();
        QVERIFY(SysObj->RDraw);
        QList<int> draws;
        for (int r : recs)
            draws << Value(QStringLiteral("Riders"), QStringLiteral("RDRAW"), r).toInt();
        // The draw is random, so the numbers themselves cannot be expected. Smallest 1, largest 12
        // and 12 different values together mean that each number from 1 to 12 was given exactly
        // once.
        std::sort(draws.begin(), draws.end());
        QCOMPARE(draws.first(), 1);
        QCOMPARE(draws.last(), 12);
        QCOMPARE(QSet<int>(draws.begin(), draws.end()).size(), 12);

        // The places after the payouts. The two times of 15.2 share place 2 and the next entry is
        // fourth. The entry with 17.0 counts as third in 3D here, while the standings before had
        // it under NT.
        const QStringList places{"1D/1", "1D/2", "1D/2", "1D/4", "2D/1", "2D/2", "2D/3", "3D/1", "3D/2", "3D/3", "NT/1", "NT/3"};
        auto placesNow = [&recs] {
            QStringList out;
            for (int r : recs)
                out << Value(QStringLiteral("Riders"), QStringLiteral("DIV"), r).toString() + u'/'
                           + Value(QStringLiteral("Riders"), QStringLiteral("PLACE"), r).toString();
            return out;
        };
        // Standings place by time alone: a division's bound opens the next.
        rec.Answer(mrYes);
        // Run before the payouts because the two place the edge differently: 17.0 lies on the
        // bound of 3D and is left out by the standings. Checking both lists in this order shows
        // that the payouts place the round anew.
        MainFrm->GenStandingsBtnClick();
        QCOMPARE(placesNow(), (QStringList{"1D/1", "1D/2", "1D/2", "1D/4", "2D/1", "2D/2", "2D/3", "3D/1", "3D/2", "NT/1",
                                           "NT/1", "NT/3"}));
        QVERIFY(SysObj->Standings);
        QCOMPARE(MainFrm->RidersGrid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("DIV"));

        rec.Answer(mrYes);
        MainFrm->GenPayoutsBtnClick();
        QVERIFY(rec.Saw(QStringLiteral("Compute payouts for this Class?")));
        QCOMPARE(placesNow(), places);
        QStringList money;
        for (int r : recs)
            money << CurrencyFromVariant(Value(QStringLiteral("Riders"), QStringLiteral("RMONEY"), r)).Format(2);
        // The purse is 12 x 100 = 1,200.00. 1D has 600.00 at 40, 30, 20 and 10 percent, and the
        // tied pair shares 30 + 20 as 150.00 each. 2D has 360.00 for three riders: the fourth
        // place's 36.00 is spread 50/30/20, so first gets 144 + 18 = 162.00. 3D's 240.00 goes to
        // two, 139.20 and 100.80.
        QCOMPARE(money, (QStringList{"240.00", "150.00", "150.00", "60.00", "162.00", "118.80", "79.20", "139.20",
                                     "100.80", "0.00", "0.00", "0.00"}));
        // The page shows the paid round's figures.
        QCOMPARE(MainFrm->EntriesLbl->text(), QStringLiteral("12"));
        QCOMPARE(MainFrm->RMoneyLbl->text(), QStringLiteral("1,200.00"));
        // Half of the purse belongs to 1D, hence 600.00. The time shown for the second division is
        // where it starts, 15.0 + 0.5 = 15.500.
        QCOMPARE(MainFrm->DivMoneyLbl[0]->text(), QStringLiteral("600.00"));
        QCOMPARE(MainFrm->DivTimeLbl[1]->text(), QStringLiteral("15.500"));
        // A 3D format: the page shows three divisions.
        for (int d = 0; d < 5; ++d)
            QCOMPARE(MainFrm->DivTimeLbl[d]->isHidden(), d >= 3);
        QCOMPARE(MainFrm->DivisionsPanel->findChild<QLabel *>(QStringLiteral("D4HeadLbl"))->isHidden(), true);

        MainFrm->GenPaymentsBtnClick();
        // One payment for each entry that won money: four in 1D, three in 2D and two in 3D. The
        // three entries with 0.00 get none.
        QCOMPARE(Column(QStringLiteral("Payouts"), QStringLiteral("COUNT(*)"), {}, {}, QStringLiteral("1")).value(0).toInt(), 9);
        MainFrm->RidersGrid->resize(1200, 400);
        MainFrm->resize(1280, 720);
        QCoreApplication::processEvents();
        // Leaves a picture of the finished page to look at. The result of save is not checked, so
        // a picture that could not be written does not fail the test.
        MainFrm->grab().save(QStringLiteral("/tmp/runlist.png"));
    }

    // The race controls follow the event, the class and the user.
    void raceControls_data()
    {
        QTest::addColumn<QString>("access");
        QTest::addColumn<QString>("seg");
        QTest::addColumn<bool>("association");
        QTest::newRow("admin") << "Admin" << "" << true;
        QTest::newRow("guest, heats") << "Guest" << "Heat" << true;
        // The segment is compared with its exact spelling: "HEAT" must give the ordinary draw
        // texts and a visible split panel, just like an empty segment.
        QTest::newRow("HEAT is no heat here") << "Power" << "HEAT" << true;
        QTest::newRow("no association") << "Admin" << "" << false;
    }
    void raceControls()
    {
        QFETCH(QString, access);
        QFETCH(QString, seg);
        QFETCH(bool, association);
        TTestHome home;
        TWindow w;
        // No database is connected here. The controls are worked out from the session, event and
        // class objects, which the test fills directly.
        TMainFrm &f = *MainFrm;
        SysObj->UInterface = QStringLiteral("BRENNICK");
        SysObj->UserAccess = access;
        SysObj->Association = association ? Assoc : QString();
        EventObj->Drags = false;
        EventObj->Draws = EventObj->Payouts = true;
        EventObj->EType = QStringLiteral("Team Roping");
        EClassObj->Seg = seg;
        RaceObj->RaceControls(true);
        // The expected states are derived from the row's inputs, so one set of checks serves all
        // four rows: access decides what is enabled, the segment decides the texts and the split
        // panel.
        const bool power = access != u"Guest";
        const bool heat = seg == u"Heat";
        // The window is not shown in this test, so isVisible would be false for each control.
        // isHidden tells whether the control itself was hidden.
        QVERIFY(f.DragBtn->isHidden());
        QVERIFY(!f.GenPaymentsBtn->isHidden());
        QCOMPARE(f.GenPaymentsBtn->isEnabled(), power);
        QCOMPARE(f.MenuItem(QStringLiteral("GenPayoutMnu"))->isEnabled(), power);
        QCOMPARE(!f.PickTeamBtn->isHidden(), power);
        QCOMPARE(f.GenDrawBtn->text(), heat ? QStringLiteral("Heats") : QStringLiteral("Draw"));
        QCOMPARE(f.MenuItem(QStringLiteral("PrnByDrawMnu"))->text(),
                 heat ? QStringLiteral("Run List by Heat") : QStringLiteral("Run List by Draw"));
        QCOMPARE(f.SplitPanel->isHidden(), heat);
        QCOMPARE(f.MenuItem(QStringLiteral("GenCarryoversMnu"))->isEnabled(), association);
        QVERIFY(!f.ClassesPanel->isHidden());

        // Another interface changes nothing; points stay off without members.
        SysObj->UInterface = QStringLiteral("Merisand");
        // Draws is switched off together with the change of interface, and the draw command must
        // stay in the menu nevertheless.
        EventObj->Draws = false;
        RaceObj->RaceControls(true);
        QVERIFY(f.MenuItem(QStringLiteral("GenDrawMnu"))->isVisible());
        // Points need both flags. With Points alone the menu item stays disabled and the tab
        // hidden; once Members is set as well, the same call brings both back.
        EventObj->Members = false;
        EventObj->Points = true;
        SysObj->UInterface = QStringLiteral("Brennick");
        RaceObj->PointsControls(true);
        QVERIFY(!f.MenuItem(QStringLiteral("GenPointsMnu"))->isEnabled());
        QVERIFY(!f.RaceControl->isTabVisible(f.RaceControl->indexOf(f.PointsTab)));
        EventObj->Members = true;
        RaceObj->PointsControls(true);
        QVERIFY(f.MenuItem(QStringLiteral("GenPointsMnu"))->isEnabled());
        QVERIFY(f.RaceControl->isTabVisible(f.RaceControl->indexOf(f.PointsTab)));
    }

    void roundPayout_data()
    {
        QTest::addColumn<QStringList>("typed"); // entries, riders, fee, percent, added
        QTest::addColumn<QString>("money");
        // Entries x riders x fee x percent, plus the added money: 10 x 1 x 100.00 x 80 % = 800.00,
        // and 500.00 more makes 1,300.00. At 0 percent just the added money is left, and empty
        // fields count as zero.
        QTest::newRow("the rule") << QStringList{"10", "1", "100.00", "80", "500.00"} << QStringLiteral("1,300.00");
        QTest::newRow("no percent") << QStringList{"10", "1", "100.00", "0", "500.00"} << QStringLiteral("500.00");
        QTest::newRow("all empty") << QStringList{"", "", "", "", ""} << QStringLiteral("0.00");
    }
    void roundPayout()
    {
        QFETCH(QStringList, typed);
        QFETCH(QString, money);
        TTestHome home;
        TWindow w;
        TPayDlg &d = *PayDlg;
        // The start values give 3 x 2 x 1,000.00 at 100 % = 6,000.00, which the dialog must show
        // as it opens, before anything is typed.
        RaceObj->Entries = 3;
        EClassObj->Riders = 2;
        RaceObj->Fee = Currency(1000);
        RaceObj->PayPercent = 100;
        RaceObj->Added = Currency();
        RaceObj->Maintain = false;
        TDialogRecorder rec;
        QString shown;
        rec.FillForms([&](QDialog *) {
            QCOMPARE(d.pFee->text(), QStringLiteral("1,000.00"));
            QCOMPARE(d.pMoney->text(), QStringLiteral("6,000.00"));
            QLineEdit *edits[] = {d.pEntries, d.pRiders, d.pFee, d.pPercent, d.pAdded};
            for (int i = 0; i < 5; ++i) {
                edits[i]->setText(typed[i]);
                // setText does not emit editingFinished, the signal sent when a user leaves a
                // field, so it is sent by hand for the dialog to count the money again after each
                // field.
                emit edits[i]->editingFinished();
            }
            shown = d.pMoney->text();
            d.MaintainCk->setChecked(true);
            d.OkBtn->click();
        });
        MainFrm->EditMoneyBtnClick();
        QCOMPARE(shown, money);
        QCOMPARE(TPayDlg::MoneyText(RaceObj->RMoney), money);
        QVERIFY(RaceObj->Maintain);
        // "Maintain": the figures typed stand when the round is counted again.
        const Currency kept = RaceObj->RMoney;
        const int entries = RaceObj->Entries;
        // The count would bring back figures of its own if the box had no effect. With Maintain
        // set, both the money and the typed number of entries have to survive it.
        RaceObj->ComputeMoney();
        QCOMPARE(RaceObj->RMoney, kept);
        QCOMPARE(RaceObj->Entries, entries);
        QVERIFY(rec.Texts().join(QString()).isEmpty()); // no error on the way
    }

    // The purse parameters are checked; accepted ones are kept in the
    // round's row and shown on the page.
    void roundPayoutChecks_data()
    {
        QTest::addColumn<QStringList>("typed"); // entries, riders, fee, percent, added
        QTest::addColumn<QString>("message");
        QTest::newRow("negative fee") << QStringList{"14", "1", "-50", "80", "0"} << "The fee must be 0.00 or more.";
        QTest::newRow("percent over 100") << QStringList{"14", "1", "50", "120", "0"} << "The percent must be from 0 to 100.";
        QTest::newRow("negative percent") << QStringList{"14", "1", "50", "-1", "0"} << "The percent must be from 0 to 100.";
        QTest::newRow("negative added") << QStringList{"14", "1", "50", "80", "-5"} << "Added money must be 0.00 or more.";
        QTest::newRow("negative entries") << QStringList{"-1", "1", "50", "80", "0"} << "Entries must be 0 or more.";
        // The accepted row works out as 14 x 1 x 50.00 x 80 % = 560.00, and with 500.00 added as
        // 1,060.00. The typed 14 entries count although the round holds a single one.
        QTest::newRow("accepted") << QStringList{"14", "1", "50", "80", "500"} << QString();
    }
    void roundPayoutChecks()
    {
        QFETCH(QStringList, typed);
        QFETCH(QString, message);
        TTestHome home;
        PointAtFile(FreshDatabase(home.StadivoDir()));
        TWindow w;
        QVERIFY(ServerMod->InitDatabase());
        Become();
        MakeEvent();
        MakeClass(A, 1);
        // The fee starts at 10, a value none of the rows types. A refused dialog must leave
        // exactly this 10.00 in the table, so a partly stored form would be noticed.
        MakeRound(A, 1, {{QStringLiteral("FEE"), 10}, {QStringLiteral("PAYPERCENT"), 100.0}});
        AddEntry(A, 1, QStringLiteral("Ann"));
        ChooseClass(A);
        TPayDlg &d = *PayDlg;
        TDialogRecorder rec;
        bool stayed = false;
        rec.FillForms([&](QDialog *dlg) {
            if (dlg != PayDlg)
                return;
            QLineEdit *edits[] = {d.pEntries, d.pRiders, d.pFee, d.pPercent, d.pAdded};
            for (int i = 0; i < 5; ++i)
                edits[i]->setText(typed[i]);
            d.OkBtn->click();
            // A refusal keeps the dialog open with the typed text, an accepted form closes it.
            // Cancel then ends the open one; without it the modal dialog would not return to the
            // test.
            stayed = d.isVisible();
            if (stayed)
                d.CancelBtn->click();
        });
        MainFrm->EditMoneyBtnClick();
        const auto stored = [](const char *f) { return Column(QStringLiteral("EClassesDet"), QString::fromLatin1(f)).value(0); };
        if (message.isEmpty()) {
            QVERIFY(!stayed);
            QCOMPARE(CurrencyFromVariant(stored("FEE")).Format(2), QStringLiteral("50.00"));
            QCOMPARE(stored("PAYPERCENT").toDouble(), 80.0);
            QCOMPARE(CurrencyFromVariant(stored("ADDED")).Format(2), QStringLiteral("500.00"));
            // The stored amounts are formatted without a thousands separator, the labels on the
            // page with one: 1060.00 here and 1,060.00 two lines below are the same sum.
            QCOMPARE(CurrencyFromVariant(stored("RMONEY")).Format(2), QStringLiteral("1060.00"));
            QCOMPARE(MainFrm->FeeLbl->text(), QStringLiteral("50.00"));
            QCOMPARE(MainFrm->RMoneyLbl->text(), QStringLiteral("1,060.00"));
        } else {
            QVERIFY(stayed);
            QVERIFY2(rec.Saw(message), qPrintable(rec.Texts().join(u'|')));
            QCOMPARE(CurrencyFromVariant(stored("FEE")).Format(2), QStringLiteral("10.00"));
        }
    }

    // Edited money is 0 or more, and the division's paid total follows it.
    void editPayoutsMoney_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("money"); // stored afterwards
        QTest::addColumn<QString>("paid");  // the division's paid total
        QTest::addColumn<bool>("refused");
        QTest::newRow("negative") << "-170.00" << "100.00" << "150.00" << true;
        QTest::newRow("not a number") << "1x0" << "100.00" << "150.00" << true;
        // The division's paid total starts at 150.00, made up of 100.00 and 50.00. Raising the
        // first to 170.00 gives 220.00, and setting it to 0 leaves the other entry's 50.00.
        QTest::newRow("raised") << "170.00" << "170.00" << "220.00" << false;
        QTest::newRow("nothing") << "0" << "0.00" << "50.00" << false;
    }
    void editPayoutsMoney()
    {
        QFETCH(QString, typed);
        QFETCH(QString, money);
        QFETCH(QString, paid);
        QFETCH(bool, refused);
        TTestHome home;
        PointAtFile(FreshDatabase(home.StadivoDir()));
        TWindow w;
        QVERIFY(ServerMod->InitDatabase());
        Become();
        MakeEvent();
        MakeClass(A, 1);
        MakeRound(A, 1, {{QStringLiteral("PAID"), true}, {QStringLiteral("D1MONEY"), 150}, {QStringLiteral("D1PAID"), 150},
                         {QStringLiteral("D1PLACESPAID"), 2}});
        const int ann = AddEntry(A, 1, QStringLiteral("Ann"), {{QStringLiteral("RMONEY"), 100}, {QStringLiteral("DIV"), QStringLiteral("1D")},
                                                               {QStringLiteral("PLACE"), 1}});
        AddEntry(A, 1, QStringLiteral("Bo"), {{QStringLiteral("RMONEY"), 50}, {QStringLiteral("DIV"), QStringLiteral("1D")},
                                              {QStringLiteral("PLACE"), 2}});
        ChooseClass(A);
        QTest::qWait(0);
        TQuery &r = *QryMod->RidersQry;
        // Walks down to Ann by her REC, because the form edits the current row and the order of
        // the list is not taken for granted. The work is done in the loop's head, so its body is
        // empty.
        for (r.First(); !r.Eof() && r.FieldByName(QStringLiteral("REC"))->AsInteger() != ann; r.Next()) {
        }
        TDialogRecorder rec;
        bool stayed = false;
        rec.FillForms([&](QDialog *dlg) {
            if (dlg != EditPayoutsFrm)
                return;
            EditPayoutsFrm->MoneyFld->setText(typed);
            EditPayoutsFrm->OkBtn->click();
            stayed = EditPayoutsFrm->isVisible();
            if (stayed)
                EditPayoutsFrm->CancelBtn->click();
        });
        MainFrm->EditPopMnuClick();
        // Whether the form stayed open is compared with the expected refusal in both directions:
        // an amount wrongly accepted fails as well as one wrongly refused.
        QCOMPARE(stayed, refused);
        if (refused)
            QVERIFY(rec.Saw(QStringLiteral("Money must be an amount of 0.00 or more.")));
        QCOMPARE(CurrencyFromVariant(Value(QStringLiteral("Riders"), QStringLiteral("RMONEY"), ann)).Format(2), money);
        QCOMPARE(CurrencyFromVariant(Column(QStringLiteral("EClassesDet"), QStringLiteral("D1PAID")).value(0)).Format(2), paid);
        QCOMPARE(MainFrm->DivPaidLbl[0]->text(), paid);
        // Money edited by hand is no correction of the results.
        QVERIFY(Column(QStringLiteral("EClassesDet"), QStringLiteral("PAID")).value(0).toBool());
    }

    // "Edit Payouts" changes the money and kind of the row and stores them.
    void editPayouts()
    {
        TTestHome home;
        PointAtFile(FreshDatabase(home.StadivoDir()));
        TWindow w;
        QVERIFY(ServerMod->InitDatabase());
        Become();
        MakeEvent();
        MakeClass(A, 1);
        MakeRound(A, 1);
        const int r = AddEntry(A, 1, QStringLiteral("Ann"), {{QStringLiteral("RMONEY"), 5}});
        ChooseClass(A);
        TDialogRecorder rec;
        rec.FillForms([](QDialog *) {
            QVERIFY(EditPayoutsFrm->NameFld->isReadOnly());
            QCOMPARE(EditPayoutsFrm->NameFld->text(), QStringLiteral("Ann"));
            // The money is typed over at once, without a click.
            QCOMPARE(EditPayoutsFrm->focusWidget(), EditPayoutsFrm->MoneyFld);
            // The keys go to the field with the focus without selecting or clearing anything
            // first. The old 5 would spoil the amount if it were not replaced by the first key.
            // The comma is accepted as a thousands separator, and 1250.50 is stored.
            QTest::keyClicks(EditPayoutsFrm->focusWidget(), QStringLiteral("1,250.50"));
            EditPayoutsFrm->CashCk->setChecked(true);
            EditPayoutsFrm->OkBtn->click();
        });
        MainFrm->EditPopMnuClick();
        QCOMPARE(CurrencyFromVariant(Value(QStringLiteral("Riders"), QStringLiteral("RMONEY"), r)).Format(2),
                 QStringLiteral("1250.50"));
        QCOMPARE(Value(QStringLiteral("Riders"), QStringLiteral("CASH"), r).toBool(), true);
    }

    // Rides total into the entry's time when they close; an entry without
    // rides keeps its time; a ride's scores total into that ride.
    void ridesAndScores()
    {
        TTestHome home;
        PointAtFile(FreshDatabase(home.StadivoDir()));
        TWindow w;
        QVERIFY(ServerMod->InitDatabase());
        Become();
        // Set before the event is made. With this type the ride number's column is titled HOLE,
        // which is checked once the rides are open.
        EventObj->EType = QStringLiteral("Golf");
        MakeEvent();
        MakeClass(A, 1);
        MakeRound(A, 1);
        const int ann = AddEntry(A, 1, QStringLiteral("Ann"), {{QStringLiteral("RTIME"), 70.0}});
        const int bo = AddEntry(A, 1, QStringLiteral("Bo"), {{QStringLiteral("RTIME"), 66.0}});
        // Ann's first ride has the REC of her entry: the total of her second
        // ride still goes to the second ride.
        int rec = 100;
        // Ann's first ride takes her own entry's REC, and the counter advances for the others
        // alone: her second ride gets 101, Bo's gets 102. A total stored by the wrong REC would
        // land in the first ride.
        for (const auto &[rider, ride, score] : QList<std::tuple<int, int, double>>{{ann, 1, 4}, {ann, 2, 5}, {bo, 1, 3}})
            Put(QStringLiteral("Rides"), With(Scope(A, 1), {{QStringLiteral("REC"), rider == ann && ride == 1 ? ann : ++rec},
                                                           {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                                           {QStringLiteral("DGROUP"), QStringLiteral("0")}, {QStringLiteral("RIDERREC"), rider},
                                                           {QStringLiteral("RIDE"), ride}, {QStringLiteral("SCORE"), score}}));
        for (const auto &[ride, score] : QList<std::pair<int, double>>{{2, 3}, {2, 4}})
            Put(QStringLiteral("Scores"), With(Scope(A, 1), {{QStringLiteral("REC"), ++rec}, {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                                            {QStringLiteral("DGROUP"), QStringLiteral("0")}, {QStringLiteral("RIDERREC"), ann},
                                                            {QStringLiteral("RIDE"), ride}, {QStringLiteral("SCORE"), score}}));
        ChooseClass(A);
        TMainFrm &f = *MainFrm;
        // The rides shown belong to the current entry and the scores to the current ride, so the
        // cursor must be on Ann before the rides are opened, and on ride 2 before its scores are.
        QVERIFY(QryMod->RidersQry->Locate(QStringLiteral("REC"), ann));
        f.ExpandRidersRides->setChecked(true);
        QCOMPARE(QryMod->RidesQry->RecordCount(), 2);
        QCOMPARE(QryMod->RidesQry->FieldByName(QStringLiteral("RIDE"))->DisplayLabel, QStringLiteral("HOLE"));
        QVERIFY(QryMod->RidesQry->Locate(QStringLiteral("RIDE"), 2));
        f.ExpandRideScores->setChecked(true);
        QCOMPARE(QryMod->ScoresQry->RecordCount(), 2);
        // Closing the scores adds them up into their ride: 3 + 4 = 7 replaces the 5 of ride 2, and
        // ride 1 keeps its 4.
        f.ExpandRideScores->setChecked(false);
        QCOMPARE(Column(QStringLiteral("Rides"), QStringLiteral("SCORE"), QStringLiteral("WHERE RIDERREC = :R"),
                        {{QStringLiteral("R"), ann}}),
                 (QVariantList{4.0, 7.0}));
        f.ExpandRidersRides->setChecked(false);
        // Closing the rides adds 4 + 7 = 11 and replaces Ann's 70. Bo's 66 stays although he has a
        // ride with 3, because his rides were not opened.
        QCOMPARE(Value(QStringLiteral("Riders"), QStringLiteral("RTIME"), ann).toDouble(), 11.0);
        QCOMPARE(Value(QStringLiteral("Riders"), QStringLiteral("RTIME"), bo).toDouble(), 66.0);

        // Takes Bo's one ride away so that opening and closing his list adds up nothing. His 66
        // must survive this; an empty sum taken as zero would wipe out his time.
        ServerMod->BKDatabase->ExecSQL(QStringLiteral("DELETE FROM Rides WHERE RIDERREC = :R"), {{QStringLiteral("R"), bo}});
        ServerMod->BKTransaction->CommitRetaining();
        QVERIFY(QryMod->RidersQry->Locate(QStringLiteral("REC"), bo));
        f.ExpandRidersRides->setChecked(true);
        f.ExpandRidersRides->setChecked(false);
        QCOMPARE(Value(QStringLiteral("Riders"), QStringLiteral("RTIME"), bo).toDouble(), 66.0);
    }
};

// Supplies main with a QApplication, which the widgets need, and runs the slots of the class. The
// include after it brings in the meta-object code, needed here because the Q_OBJECT class is
// defined in a .cpp file and not in a header.
QTEST_MAIN(TestRunList)
#include "test_runlist.moc"
