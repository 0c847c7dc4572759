// File > Import Data through the window: the entries are on, each asks its
// window and the open dialog with its own title and proposed name, a bad
// choice gets its message, and a long import can be cancelled whole.

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>

#include "contestants/ImpContestantsFrmU.h"
#include "contestants/FieldListsU.h"
#include "contestants/ImportRegFrmU.h"
#include "contestants/ImportSeqFrmU.h"
#include "core/SysObjU.h"
#include "mainwindow/MainFrmU.h"
#include "platform/DBGridU.h"
#include "testing/OpenpyxlU.h"
#include "testing/ProgramU.h"
#include "testing/WindowU.h"

using namespace Testing;

namespace {

// Triggers the import entries and checks both what is put before the user and what is left in the
// local tables. Current sets the signed-on user, association and event, and a TUser stands in for
// the person at the dialogs: its Act function is called for modal forms, and its record of
// messages and file dialogs is searched afterwards. The handler has to be in place before the menu
// entry is triggered, because the dialogs run inside that call. The forms are global objects, used
// only once a test has created its window.
QString S(const char *t) { return QString::fromUtf8(t); }

// The association and the event name show up in the proposed file names, as in NBHA Draw.xlsx and
// Spring Fling registrations.xlsx. The user name matches the USERNAME of the rows the copy test
// inserts.
void Current(const QString &assoc)
{
    SysObj->UserName = S("ADMIN");
    SysObj->UserAccess = S("Admin");
    SysObj->Association = assoc;
    SysObj->EName = S("Spring Fling");
}

} // namespace

class TestImportCmds : public QObject {
    Q_OBJECT

private slots:
    void entriesAreOnButTheGamesOnes()
    {
        TWindow w;
        for (const char *name : {"Contestantsfromafile1", "ContestantsfromanotherAssociation1", "ImportRegMnu",
                                 "ImportDrawMnu", "ImpLedgerMnu"})
            QVERIFY2(MainFrm->MenuItem(S(name))->isEnabled(), name);
        QVERIFY(!MainFrm->MenuItem(S("ImportTeamsMnu"))->isEnabled());
    }

    void openDialogTitlesAndNames_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("proposed");
        // Three entries propose a name that begins with the association; registrations begin with
        // the event name instead.
        QTest::newRow("contestants") << "Contestantsfromafile1" << "Import Contestants" << "NBHA Contestants.xlsx";
        QTest::newRow("registrations") << "ImportRegMnu" << "Import Registrations" << "Spring Fling registrations.xlsx";
        QTest::newRow("draw") << "ImportDrawMnu" << "Import Draw" << "NBHA Draw.xlsx";
        QTest::newRow("ledger") << "ImpLedgerMnu" << "Import Ledger" << "NBHA Ledger.xlsx";
    }
    void openDialogTitlesAndNames()
    {
        QFETCH(QString, entry);
        QFETCH(QString, title);
        QFETCH(QString, proposed);
        TConnectedWindow w;
        Current(S("NBHA"));
        TUser user;
        // The contestants entry goes no further than its form when no name field is chosen, so one
        // is added here. The other entries need only the OK.
        user.Act = [](QDialog *d) {
            if (d == ImportSeqFrm)
                ImportSeqFrm->NameList2->addItem(S("FirstLast"));
            return int(mrOk);
        };
        MainFrm->MenuItem(entry)->trigger();
        const TDialogRequest *open = user.Find(TDialogRequest::OpenFile);
        QVERIFY(open);
        QCOMPARE(open->title, title);
        // The slash in front makes the whole file name count, while the folder is left open.
        QVERIFY2(open->value.endsWith(u'/' + proposed), qPrintable(open->value));
        // offered only what the readers read
        QVERIFY2(open->text.startsWith(S("Excel (*.xlsx)")) && !open->text.contains(S("*.xls)")), qPrintable(open->text));
    }

    void contestantsNeedANameField()
    {
        TConnectedWindow w;
        Current(S("NBHA"));
        ImportSeqFrm->ImportContestant->setChecked(true);
        // Called by hand because setChecked does not emit the clicked signal.
        ImportSeqFrm->ImportContestantClick();
        TUser user;
        QString caption;
        // Starts as true, so the false expected below can only come from the handler having run
        // and found the box cleared.
        bool boxOn = true;
        user.Act = [&](QDialog *d) {
            caption = d->windowTitle();
            // Read while the form is open, to see the state in which the user meets it.
            boxOn = ImportSeqFrm->ImportContestant->isChecked();
            return int(mrOk);
        };
        MainFrm->MenuItem(S("Contestantsfromafile1"))->trigger();
        QCOMPARE(caption, S("Import Contestants"));
        QVERIFY(!boxOn);
        QVERIFY(user.Saw(S("You must select a name field to continue.")));
        // The refusal comes before a file is asked for.
        QVERIFY(!user.Find(TDialogRequest::OpenFile));
    }

    void copyingTheCurrentAssociationIsRefused()
    {
        TConnectedWindow w;
        // NBHA becomes record 1 and WPRA record 2. The handlers below pick them by moving to the
        // first and the last record.
        for (const char *a : {"NBHA", "WPRA"})
            Exec(S("INSERT INTO Associations (REC, USERNAME, ASSOCIATION) VALUES (:R, 'ADMIN', :A)"),
                 {{S("R"), a[0] == 'N' ? 1 : 2}, {S("A"), S(a)}});
        Exec(S("INSERT INTO AllNames (REC, USERNAME, ASSOCIATION, RIDERID, RNAME) VALUES (1, 'ADMIN', 'WPRA', 9, 'Ann Lee')"));
        ServerMod->BKTransaction->CommitRetaining();
        Current(S("NBHA"));
        TUser user;
        QString shownColumn;
        user.Act = [&](QDialog *d) {
            if (d != ImpContestantsFrm)
                return int(mrOk);
            // The heading is read while the form is up, and checked after the command has
            // returned.
            shownColumn = ImpContestantsFrm->AssocGrid->model()->headerData(0, Qt::Horizontal).toString();
            ImpContestantsFrm->Associations->First(); // NBHA, the current one
            return int(mrOk);
        };
        MainFrm->MenuItem(S("ContestantsfromanotherAssociation1"))->trigger();
        QCOMPARE(shownColumn, S("Association"));
        QVERIFY(user.Saw(S("You cannot copy contestants to the same association.")));
        // Still the single row inserted above, so the refused copy wrote nothing.
        QCOMPARE(LocalRows(S("SELECT COUNT(*) FROM AllNames")), QStringList{S("1")});

        // The second run picks the last association, WPRA, which is not the current one, so the
        // copy goes through.
        user.Act = [](QDialog *d) {
            if (d == ImpContestantsFrm)
                ImpContestantsFrm->Associations->Last();
            return int(mrOk);
        };
        MainFrm->MenuItem(S("ContestantsfromanotherAssociation1"))->trigger();
        // The original has rider number 9. Leaving it out shows just the copy, which now belongs
        // to NBHA under a number of its own.
        QCOMPARE(LocalRows(S("SELECT ASSOCIATION, RNAME FROM AllNames WHERE RIDERID <> 9")), QStringList{S("NBHA|Ann Lee")});
    }

    // The column-layout window from the keyboard: Enter on "Fields
    // Available" adds the field (the window stays open), Ctrl+M / Ctrl+U
    // mark and unmark the chosen round, Del removes it.
    void theLayoutWindowWorksFromTheKeyboard()
    {
        TConnectedWindow w;
        Current(S("NBHA"));
        // Shown without being run as a modal form, so the test can send keys and look at the lists
        // between them.
        ImportRegFrm->show();
        QVERIFY(QTest::qWaitForWindowExposed(ImportRegFrm));
        ImportRegFrm->activateWindow();
        QListWidget *avail = ImportRegFrm->ListBox1, *chosen = ImportRegFrm->ListBox2;
        avail->clear();
        avail->addItems({S("Name"), S("Barrels-Open - 1 Go 1")});
        chosen->clear();
        avail->setFocus();
        // Row 1 is the round; the marking below is tried on a round and not on the plain Name
        // field.
        avail->setCurrentRow(1);
        QTest::keyClick(avail, Qt::Key_Return);
        QVERIFY(ImportRegFrm->isVisible());
        QCOMPARE(FieldLists::Items(chosen), QStringList{S("Barrels-Open - 1 Go 1")});
        chosen->setFocus();
        chosen->setCurrentRow(0);
        QTest::keyClick(chosen, Qt::Key_M, Qt::ControlModifier);
        // The mark is the word Main put in front of the item's text, so the text alone tells
        // whether a round is marked.
        QCOMPARE(FieldLists::Items(chosen), QStringList{S("Main Barrels-Open - 1 Go 1")});
        // A second mark leaves it marked once, so the round still imports.
        QTest::keyClick(chosen, Qt::Key_M, Qt::ControlModifier);
        QCOMPARE(FieldLists::Items(chosen), QStringList{S("Main Barrels-Open - 1 Go 1")});
        QTest::keyClick(chosen, Qt::Key_U, Qt::ControlModifier);
        QCOMPARE(FieldLists::Items(chosen), QStringList{S("Barrels-Open - 1 Go 1")});
        QTest::keyClick(chosen, Qt::Key_Delete);
        QVERIFY(FieldLists::Items(chosen).isEmpty());
        ImportRegFrm->hide();
    }

    void aCancelledImportLeavesNothing()
    {
        TConnectedWindow w;
        Current(S("NBHA"));
        QTemporaryDir dir;
        const QString file = dir.filePath(S("big.xlsx"));
        QJsonArray rows;
        // Enough rows for the import to show its Cancel button and to be stopped while it is
        // running.
        for (int i = 0; i < 3000; ++i)
            rows.append(QJsonArray{S("Rider %1 Test").arg(i), S("Horse %1").arg(i)});
        QVERIFY(MakeWorkbook(file, {{S("S"), rows}}));
        // The layout follows the two columns of the sheet: first the rider's full name, then the
        // horse. The first list must hold a name field or the import is refused.
        ImportSeqFrm->NameList2->clear();
        ImportSeqFrm->NameList2->addItem(S("FirstLast"));
        ImportSeqFrm->ListBox2->clear();
        ImportSeqFrm->ListBox2->addItem(S("Horse"));
        TUser user;
        // The path with which the open dialog is answered.
        user.File = file;
        bool sawCancel = false;
        // The user presses Cancel once the import shows it.
        QTimer press;
        // Waits until the button is no longer hidden and presses it once. The flag is set before
        // the click so that a timer event handled during the click cannot press again.
        QObject::connect(&press, &QTimer::timeout, [&] {
            if (!MainFrm->ProgressCancelBtn->isHidden() && !sawCancel) {
                sawCancel = true;
                MainFrm->ProgressCancelBtn->click();
            }
        });
        // An interval of zero fires on each pass of the event loop. The trigger below returns only
        // when the import is over, so the press depends on the import letting events through.
        press.start(0);
        MainFrm->MenuItem(S("Contestantsfromafile1"))->trigger();
        press.stop();
        QVERIFY(sawCancel);
        QVERIFY(user.Saw(S("The import was cancelled; nothing was imported.")));
        // Both tables are counted, since each row carries a rider and a horse and either could
        // have been stored before the cancel.
        QCOMPARE(LocalRows(S("SELECT COUNT(*) FROM AllNames")), QStringList{S("0")});
        QCOMPARE(LocalRows(S("SELECT COUNT(*) FROM Horses")), QStringList{S("0")});
        QVERIFY(MainFrm->ProgressCancelBtn->isHidden());
        QVERIFY(MainFrm->ProgressPanel->isHidden());
    }
};

QTEST_MAIN(TestImportCmds)
#include "test_imports.moc"
