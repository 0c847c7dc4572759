// The grid layer's controls over a real table: the record navigator acting
// on its dataset and enabled by its state, pick lists that store other
// text than they show, and columns that show dates and amounts whole.

#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QStatusBar>
#include <QTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QMetaEnum>
#include <QStyle>
#include <QTest>
#include <QToolButton>

#include "platform/DBGridU.h"
#include "platform/DBNavigatorU.h"
#include "platform/DataSetU.h"
#include "platform/DialogsU.h"
#include "platform/NoticeU.h"
#include "testing/FixtureU.h"

namespace {

QString S(const char *t) { return QString::fromUtf8(t); }

// Rows of T on a database of their own; each post and delete is stored at once.
struct TTable {
    TDatabase Db{S("BKDatabase")};
    TTransaction Tx{&Db};
    TQuery Qry{S("TQry")};
    TUpdateSql Upd{S("TUpd")};
    TDataSource Src{S("TSrc")};

    explicit TTable(const QString &path)
    {
        Testing::CreateEmptyDatabase(path);
        Db.DatabaseName = path;
        Db.UserName = S("SYSDBA");
        Db.Open();
        Db.ExecSQL(S("CREATE TABLE T (REC INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), COLOR VARCHAR(20), "
                     "AMOUNT NUMERIC(9,2), JDATE DATE)"));
        Tx.StartTransaction();
        Qry.Database = &Db;
        Qry.Transaction = &Tx;
        Qry.UpdateObject = &Upd;
        Qry.SetSQL(S("SELECT * FROM T ORDER BY REC"));
        Upd.InsertSQL = S("INSERT INTO T (REC, NAME, COLOR, AMOUNT, JDATE) VALUES (:REC, :NAME, :COLOR, :AMOUNT, :JDATE)");
        Upd.ModifySQL = S("UPDATE T SET NAME = :NAME, COLOR = :COLOR, AMOUNT = :AMOUNT, JDATE = :JDATE WHERE REC = :OLD_REC");
        Upd.DeleteSQL = S("DELETE FROM T WHERE REC = :OLD_REC");
        Qry.AfterPost = [](TDataSet &d) { StoreDataSet(d); };
        Qry.AfterDelete = [](TDataSet &d) { StoreDataSet(d); };
        Src.SetDataSet(&Qry);
    }

    void Add(int rec, const QString &name, const QVariantHash &more = {})
    {
        Qry.Append();
        Qry.FieldByName(S("REC"))->SetAsInteger(rec);
        Qry.FieldByName(S("NAME"))->SetAsString(name);
        for (auto it = more.begin(); it != more.end(); ++it)
            Qry.FieldByName(it.key())->SetValue(it.value());
        Qry.Post();
    }

    // The amounts another reader finds, in key order.
    QStringList Amounts()
    {
        TQuery q;
        q.Database = &Db;
        q.Transaction = &Tx;
        q.SetSQL(S("SELECT AMOUNT FROM T ORDER BY REC"));
        q.Open();
        QStringList out;
        for (; !q.Eof(); q.Next())
            out << q.Fields().at(0)->AsString();
        return out;
    }

    // What another reader finds, as "rec:name" in key order.
    QStringList Stored()
    {
        TQuery q;
        q.Database = &Db;
        q.Transaction = &Tx;
        q.SetSQL(S("SELECT REC, NAME, COLOR FROM T ORDER BY REC"));
        q.Open();
        QStringList out;
        for (; !q.Eof(); q.Next())
            out << q.Fields().at(0)->AsString() + u':' + q.Fields().at(1)->AsString()
                       + (q.Fields().at(2)->IsNull() ? QString() : u':' + q.Fields().at(2)->AsString());
        return out;
    }
};

const QList<TDBNavigator::TButton> AllButtons{TDBNavigator::First, TDBNavigator::Prior,  TDBNavigator::Next,
                                              TDBNavigator::Last,  TDBNavigator::Insert, TDBNavigator::Delete,
                                              TDBNavigator::Edit,  TDBNavigator::Post,   TDBNavigator::Cancel,
                                              TDBNavigator::Refresh};

// The words of the enabled buttons, in the navigator's order.
QString Enabled(const TDBNavigator &nav)
{
    QStringList out;
    for (QToolButton *b : nav.findChildren<QToolButton *>())
        if (b->isEnabled())
            out << b->objectName().mid(nav.objectName().size());
    return out.join(u' ');
}

// Keys typed without a pause, each to what has the focus then; \t is Tab,
// \n is Enter.
void TypeStream(const char *keys)
{
    for (const char *c = keys; *c; ++c) {
        QWidget *to = QApplication::focusWidget();
        QVERIFY(to);
        if (*c == '\n' || *c == '\t')
            QTest::keyClick(to, *c == '\n' ? Qt::Key_Return : Qt::Key_Tab);
        else
            QTest::keyClick(to, *c);
    }
}

void Click(TDBNavigator &nav, TDBNavigator::TButton b)
{
    QToolButton *t = nav.Button(b);
    QVERIFY(t);
    t->click();
}

} // namespace

class TestDBGrid : public QObject {
    Q_OBJECT

    Testing::TTestHome Home;
    int Counter = 0;
    QString NewPath() { return Home.Root() + S("/g%1.fdb").arg(++Counter); }

private slots:
    void navigatorEnablesWhatTheStateAllows_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("enabled");
        QTest::newRow("closed") << "closed" << "";
        QTest::newRow("no rows") << "empty" << "Insert Edit Refresh";
        QTest::newRow("on the first of three") << "first" << "Next Last Insert Delete Edit Refresh";
        QTest::newRow("on the middle one") << "middle" << "First Prior Next Last Insert Delete Edit Refresh";
        QTest::newRow("on the last") << "last" << "First Prior Insert Delete Edit Refresh";
        QTest::newRow("editing") << "editing" << "Next Last Insert Delete Post Cancel Refresh";
        QTest::newRow("read-only") << "read-only" << "Next Last Refresh";
    }
    void navigatorEnablesWhatTheStateAllows()
    {
        QFETCH(QString, state);
        QFETCH(QString, enabled);
        TTable t(NewPath());
        TDBNavigator nav;
        nav.setObjectName(S("TNav"));
        nav.SetButtons(AllButtons);
        nav.SetDataSet(&t.Qry);
        if (state != u"closed") {
            t.Qry.Open();
            if (state != u"empty")
                for (int rec = 1; rec <= 3; ++rec)
                    t.Add(rec, S("Row %1").arg(rec));
            t.Qry.ReadOnly = state == u"read-only";
            if (state == u"first" || state == u"editing" || state == u"read-only")
                t.Qry.First();
            else if (state == u"middle")
                t.Qry.SetRecNo(2);
            if (state == u"editing")
                t.Qry.Edit();
        }
        QCOMPARE(Enabled(nav), enabled);
    }

    // Each button acts on the dataset as code would, its handlers and
    // store included; the form hears of the click once the action is done.
    void navigatorActsOnItsDataSet()
    {
        Testing::TDialogRecorder dialogs;
        TTable t(NewPath());
        t.Qry.Open();
        t.Add(1, S("Ann"));
        t.Add(2, S("Bob"));
        TDBNavigator nav;
        nav.setObjectName(S("TNav"));
        nav.SetButtons(AllButtons, TDBNavigator::Glyphs);
        nav.SetDataSet(&t.Qry);
        int refreshed = 0;
        nav.OnRefresh = [&refreshed] { ++refreshed; };
        QStringList heard;
        connect(&nav, &TDBNavigator::Clicked, this, [&](TDBNavigator::TButton b) {
            heard << S(QMetaEnum::fromType<TDBNavigator::TButton>().valueToKey(b)) + u'@' + QString::number(t.Qry.RecNo());
        });
        QCOMPARE(nav.findChild<QToolButton *>(S("TNavInsert"))->text(), S("+"));
        QCOMPARE(nav.Button(TDBNavigator::Post)->toolTip(), S("Post changes of current record"));

        // A new row goes before the current one, or after the last.
        t.Qry.First();
        Click(nav, TDBNavigator::Insert);
        QCOMPARE(t.Qry.RecNo(), 1);
        t.Qry.FieldByName(S("REC"))->SetAsInteger(3);
        t.Qry.FieldByName(S("NAME"))->SetAsString(S("Cy"));
        Click(nav, TDBNavigator::Post);
        nav.Appends = true;
        Click(nav, TDBNavigator::Insert);
        QCOMPARE(t.Qry.RecNo(), 4);
        Click(nav, TDBNavigator::Cancel);
        QCOMPARE(t.Stored(), (QStringList{"1:Ann", "2:Bob", "3:Cy"}));

        Click(nav, TDBNavigator::First);
        Click(nav, TDBNavigator::Next);
        Click(nav, TDBNavigator::Edit);
        t.Qry.FieldByName(S("NAME"))->SetAsString(S("Annie"));
        Click(nav, TDBNavigator::Post);
        Click(nav, TDBNavigator::Last);
        Click(nav, TDBNavigator::Prior);
        Click(nav, TDBNavigator::Delete);
        Click(nav, TDBNavigator::Refresh);
        QCOMPARE(t.Stored(), (QStringList{"2:Bob", "3:Cy"}));
        QCOMPARE(refreshed, 1);
        QCOMPARE(heard, (QStringList{"Insert@1", "Post@1", "Insert@4", "Cancel@3", "First@1", "Next@2", "Edit@2",
                                     "Post@2", "Last@3", "Prior@2", "Delete@2", "Refresh@2"}));
        QVERIFY(dialogs.Shown.isEmpty());
    }

    // A refused post keeps the row in editing and says why; a handler's
    // quiet refusal says nothing.
    void navigatorTellsWhatWasNotSaved()
    {
        Testing::TDialogRecorder dialogs;
        TTable t(NewPath());
        t.Qry.Open();
        t.Add(1, S("Ann"));
        TDBNavigator nav;
        nav.setObjectName(S("TNav"));
        nav.SetDataSet(&t.Qry);
        t.Qry.BeforePost = [](TDataSet &) { Abort(); };
        Click(nav, TDBNavigator::Edit);
        Click(nav, TDBNavigator::Post);
        QVERIFY(dialogs.Shown.isEmpty());
        t.Qry.BeforePost = [](TDataSet &) { throw EDatabaseError(S("Duplicate formats are not allowed")); };
        Click(nav, TDBNavigator::Post);
        QCOMPARE(dialogs.Texts(), QStringList{S("Your change was not saved.\n\nDuplicate formats are not allowed")});
        QCOMPARE(t.Qry.State(), TDataSetState::Edit);
        QCOMPARE(Enabled(nav), S("Insert Delete Post Cancel"));
    }

    // A list that shows names and stores codes: the editor offers the names
    // and opens on the row's own; the row stores the code of the one picked
    // and the form hears of it once it is stored. Typed text is kept unless
    // only the list's items may be picked.
    void pickListStoresWhatItDoesNotShow_data()
    {
        QTest::addColumn<bool>("listOnly");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("picked from a fixed list") << true << QString() << "clRed";
        QTest::newRow("a name typed") << false << "red" << "clRed";
        QTest::newRow("other text typed") << false << "Teal" << "Teal";
    }
    void pickListStoresWhatItDoesNotShow()
    {
        QFETCH(bool, listOnly);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        Testing::TDialogRecorder dialogs;
        TTable t(NewPath());
        t.Qry.Open();
        t.Add(1, S("Ann"), {{S("COLOR"), S("clNavy")}});
        TDBGrid grid;
        grid.SetDataSource(&t.Src);
        TDBGrid::TPickList pick = TDBGrid::TPickList::Fixed({S("Navy"), S("Red")}, {S("clNavy"), S("clRed")});
        pick.ListOnly = listOnly;
        QStringList heard;
        pick.Taken = [&] { heard = t.Stored(); };
        grid.SetPickList(S("COLOR"), pick);
        grid.show();
        int col = 0;
        while (grid.DataModel()->FieldOfColumn(col)->FieldName != u"COLOR")
            ++col;
        const QModelIndex ix = grid.DataModel()->index(0, col);
        grid.setCurrentIndex(ix);
        grid.edit(ix);
        auto *combo = qobject_cast<QComboBox *>(grid.indexWidget(ix));
        QVERIFY(combo);
        QCOMPARE(combo->count(), 2);
        QCOMPARE(combo->itemText(1), S("Red"));
        QCOMPARE(combo->currentText(), S("Navy"));
        QVERIFY(combo->isEditable());
        QWidget *keys = combo;
        if (listOnly) {
            combo->setCurrentIndex(1);
        } else {
            keys = combo->lineEdit();
            combo->lineEdit()->selectAll();
            QTest::keyClicks(keys, typed);
        }
        QTest::keyClick(keys, Qt::Key_Return);
        const QStringList row{S("1:Ann:") + stored};
        QCOMPARE(t.Stored(), row);
        QCOMPARE(heard, row);
        QVERIFY(dialogs.Shown.isEmpty());
    }

    // A list only of its items, typed at pace: the letters pick the item
    // they begin and Tab stores it and goes on; a text that begins none is
    // refused in its cell, no box, and the keys after it go on.
    void listOnlyCellTakesTypedLetters()
    {
        Testing::TDialogRecorder dialogs;
        TTable t(NewPath());
        t.Qry.Open();
        t.Add(1, S("Ann"), {{S("COLOR"), S("Admin")}});
        t.Add(2, S("Bo"), {{S("COLOR"), S("Admin")}});
        QMainWindow main;
        auto *grid = new TDBGrid(&main);
        main.setCentralWidget(grid);
        grid->SetDataSource(&t.Src);
        LayOutGrid(grid, {{"NAME", 20, "NAME"}, {"COLOR", 10, "ACCESS"}, {"AMOUNT", 10, "AMOUNT"}});
        grid->SetPickList(S("COLOR"), TDBGrid::TPickList::Fixed({S("Admin"), S("Power"), S("Guest")}));
        grid->SetNotTyped({S("NAME")});
        grid->SetEnterMovesOn(true);
        main.show();
        QApplication::setActiveWindow(&main);
        QVERIFY(QTest::qWaitForWindowActive(&main));
        grid->setFocus();
        grid->setCurrentIndex(grid->DataModel()->index(0, 1));
        TypeStream("pow\t5\ng\t6\n");
        QCOMPARE(t.Stored(), (QStringList{S("1:Ann:Power"), S("2:Bo:Guest")}));
        QCOMPARE(t.Amounts(), (QStringList{S("5"), S("6")}));
        grid->setCurrentIndex(grid->DataModel()->index(0, 1));
        TypeStream("boss\t7\n");
        const QModelIndex bad = grid->DataModel()->index(0, 1);
        QVERIFY(grid->DataModel()->IsMarked(bad));
        QCOMPARE(bad.data().toString(), S("boss"));
        QCOMPARE(grid->DataModel()->MarkOf(bad), S("Access must be one of: Admin, Power, Guest."));
        // Said as a notice (the status line), never in a box.
        QCOMPARE(dialogs.Shown.size(), 1);
        QVERIFY(Dialogs::IsNotice(dialogs.Shown.first()));
        QVERIFY(dialogs.Saw(S("Access must be one of: Admin, Power, Guest.")));
        QCOMPARE(t.Stored(), (QStringList{S("1:Ann:Power"), S("2:Bo:Guest")}));
        QCOMPARE(t.Amounts(), (QStringList{S("7"), S("6")}));
        // A listed word, in any case, clears the mark; F2 opens the cell's list.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        grid->setFocus();
        grid->setCurrentIndex(bad);
        TypeStream("ADMIN\n");
        QVERIFY(!grid->DataModel()->IsMarked(grid->DataModel()->index(0, 1)));
        QCOMPARE(t.Stored().first(), S("1:Ann:Admin"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        grid->setFocus();
        grid->setCurrentIndex(grid->DataModel()->index(1, 1));
        QVERIFY(!grid->indexWidget(grid->DataModel()->index(1, 1)));
        QTest::keyClick(grid, Qt::Key_F2);
        QVERIFY(qobject_cast<QComboBox *>(grid->indexWidget(grid->DataModel()->index(1, 1))));
        QCOMPARE(dialogs.Shown.size(), 1);
    }

    // Escape in a new row gives it up as the navigator's cancel does: at
    // once where nothing was typed into the open cell, after putting the
    // typed cell back otherwise; in a stored row it changes nothing.
    void escapeGivesUpANewRow()
    {
        Testing::TDialogRecorder dialogs;
        TTable t(NewPath());
        t.Qry.Open();
        t.Add(1, S("Ann"));
        t.Qry.AfterInsert = [](TDataSet &d) { d.FieldByName(S("REC"))->SetAsInteger(d.RecordCount() + 1); };
        QDialog window;
        auto *grid = new TDBGrid(&window);
        grid->SetDataSource(&t.Src);
        LayOutGrid(grid, {{"NAME", 20, "NAME"}, {"AMOUNT", 10, "AMOUNT"}});
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const auto newRow = [&] {
            grid->setFocus();
            QTest::keyClick(grid, Qt::Key_Insert);
            QCOMPARE(t.Qry.State(), TDataSetState::Insert);
            grid->EditFirstCell();
            QVERIFY(QApplication::focusWidget() && QApplication::focusWidget() != grid);
        };
        // Nothing typed: one Escape.
        newRow();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(t.Qry.State(), TDataSetState::Browse);
        QCOMPARE(t.Qry.RecordCount(), 1);
        // Typed into: the first puts the cell back, the second gives up the row.
        newRow();
        QTest::keyClicks(QApplication::focusWidget(), S("Jo"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(t.Qry.State(), TDataSetState::Insert);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(grid));
        QTest::keyClick(grid, Qt::Key_Escape);
        QCOMPARE(t.Qry.State(), TDataSetState::Browse);
        QCOMPARE(t.Qry.RecordCount(), 1);
        // Taken by the grid, the Escape left the window open.
        QVERIFY(window.isVisible());
        QCOMPARE(t.Stored(), QStringList{S("1:Ann")});
        QVERIFY(dialogs.Shown.isEmpty());
    }

    // Keys reach an editable cell list through the list itself, and a Tab
    // there stores the row, which takes the list away with the old rows:
    // the keyboard still moves on to the next cell, so what is typed next
    // lands there and not back in the list.
    void tabOutOfATypedCellListMovesOn()
    {
        Testing::TDialogRecorder dialogs;
        TTable t(NewPath());
        t.Qry.Open();
        t.Add(1, S("Ann"));
        TDBGrid grid;
        grid.SetDataSource(&t.Src);
        TDBGrid::TPickList pick = TDBGrid::TPickList::Fixed({S("Navy")}, {S("clNavy")});
        pick.ListOnly = false;
        grid.SetPickList(S("COLOR"), pick);
        grid.show();
        QApplication::setActiveWindow(&grid);
        QVERIFY(QTest::qWaitForWindowActive(&grid));
        const int color = 2, amount = 3;
        QCOMPARE(grid.DataModel()->FieldOfColumn(color)->FieldName, S("COLOR"));
        QCOMPARE(grid.DataModel()->FieldOfColumn(amount)->FieldName, S("AMOUNT"));
        const QModelIndex ix = grid.DataModel()->index(0, color);
        grid.setCurrentIndex(ix);
        grid.edit(ix);
        auto *combo = qobject_cast<QComboBox *>(grid.indexWidget(ix));
        QVERIFY(combo);
        combo->lineEdit()->clear();
        QTest::keyClicks(combo, S("Teal"));
        QTest::keyClick(combo, Qt::Key_Tab);
        QCOMPARE(t.Stored(), QStringList{S("1:Ann:Teal")});
        QTRY_VERIFY(grid.indexWidget(grid.DataModel()->index(0, amount)));
        QCOMPARE(grid.currentIndex().column(), amount);
        QWidget *next = QApplication::focusWidget();
        QVERIFY(next);
        QTest::keyClicks(next, S("12"));
        QTest::keyClick(next, Qt::Key_Return);
        TQuery stored;
        stored.Database = &t.Db;
        stored.Transaction = &t.Tx;
        stored.SetSQL(S("SELECT COLOR, AMOUNT FROM T"));
        stored.Open();
        QCOMPARE(stored.Fields().at(0)->AsString(), S("Teal"));
        QCOMPARE(stored.Fields().at(1)->AsFloat(), 12.0);
        QVERIFY(dialogs.Shown.isEmpty());
    }

    // On a real screen a refusal opens no box: the typed text stays in its
    // cell, marked, the reason is in the window's status line, and the keys
    // typed after it go on into the rows below.
    void refusalTakesNoKeys()
    {
        TTable t(NewPath());
        t.Qry.Open();
        for (int i = 1; i <= 3; ++i)
            t.Add(i, S("Name %1").arg(i));
        QMainWindow main;
        auto *grid = new TDBGrid(&main);
        main.setCentralWidget(grid);
        grid->SetDataSource(&t.Src);
        grid->SetTabMovesDown(S("AMOUNT"));
        connect(grid, &TDBGrid::Entered, grid, [&t] { t.Qry.Next(); });
        int boxes = 0;
        QTimer closer;
        connect(&closer, &QTimer::timeout, [&boxes] {
            if (QWidget *box = QApplication::activeModalWidget()) {
                ++boxes;
                box->close();
            }
        });
        closer.start(50);
        main.show();
        QApplication::setActiveWindow(&main);
        QVERIFY(QTest::qWaitForWindowActive(&main));
        const int amount = 3;
        QCOMPARE(grid->DataModel()->FieldOfColumn(amount)->FieldName, S("AMOUNT"));
        grid->setFocus();
        grid->setCurrentIndex(grid->DataModel()->index(0, amount));
        TypeStream("abc\n12\t13\n");
        QCOMPARE(boxes, 0);
        QCOMPARE(t.Amounts(), (QStringList{QString(), S("12"), S("13")}));
        const QModelIndex bad = grid->DataModel()->index(0, amount);
        QVERIFY(grid->DataModel()->IsMarked(bad));
        QCOMPARE(bad.data().toString(), S("abc"));
        QCOMPARE(grid->DataModel()->MarkOf(bad), S("'abc' is not a valid value for field 'AMOUNT'"));
        QCOMPARE(main.statusBar()->currentMessage(), S("'abc' is not a valid value for field 'AMOUNT'"));
        // The corrected value clears the mark.
        grid->setCurrentIndex(bad);
        QTest::keyClicks(grid, S("7"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!grid->DataModel()->IsMarked(grid->DataModel()->index(0, amount)));
        QCOMPARE(t.Qry.Active(), true);
    }

    // A box that appears while a typist types: the keys already on their
    // way go nowhere, and only a key pressed once it could be read answers it.
    void keysTypedAsABoxAppearsGoNowhere()
    {
        bool openAfterEarlyKeys = false;
        QTimer::singleShot(50, [&openAfterEarlyKeys] {
            QWidget *box = QApplication::activeModalWidget();
            QVERIFY(box);
            QTest::keyClick(box, Qt::Key_1);
            QTest::keyClick(box, Qt::Key_Return);
            openAfterEarlyKeys = box->isVisible();
            QTimer::singleShot(700, box, [box] { QTest::keyClick(box, Qt::Key_Return); });
        });
        QElapsedTimer shown;
        shown.start();
        QCOMPARE(Dialogs::MessageBox(S("The conflict"), S("Stadivo")), int(mrOk));
        QVERIFY(openAfterEarlyKeys);
        QVERIFY(shown.elapsed() >= 600);
    }

    // A row typed across: Tab and Enter pass the cells that take no typing,
    // and Enter on the row's last typed cell goes on to the next row.
    void typedAcrossPassesWhatTakesNoTyping()
    {
        Testing::TDialogRecorder dialogs;
        TTable t(NewPath());
        t.Qry.Open();
        for (int i = 1; i <= 3; ++i)
            t.Add(i, S("Name %1").arg(i), {{S("COLOR"), S("Red")}});
        TDBGrid grid;
        grid.SetDataSource(&t.Src);
        LayOutGrid(&grid, {{"NAME", 20, "NAME"}, {"COLOR", 10, "COLOR"}, {"AMOUNT", 10, "AMOUNT"}});
        grid.SetNotTyped({S("COLOR")});
        grid.SetEnterMovesOn(true);
        grid.show();
        QApplication::setActiveWindow(&grid);
        QVERIFY(QTest::qWaitForWindowActive(&grid));
        grid.setFocus();
        grid.setCurrentIndex(grid.DataModel()->index(0, 0));
        TypeStream("Ann\t5\nBo\n6\nCy\t7\t");
        QCOMPARE(t.Stored(), (QStringList{S("1:Ann:Red"), S("2:Bo:Red"), S("3:Cy:Red")}));
        QCOMPARE(t.Amounts(), (QStringList{S("5"), S("6"), S("7")}));
        // Keys in a cell that takes no typing open nothing there.
        grid.setCurrentIndex(grid.DataModel()->index(1, 1));
        QTest::keyClicks(&grid, S("Blue"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(&grid));
        QCOMPARE(grid.currentIndex(), grid.DataModel()->index(1, 1));
        QVERIFY(dialogs.Shown.isEmpty());
    }

    // Digits are wider than the average letter: a date or an amount as long
    // as its column's width in characters still shows whole.
    void datesAndAmountsShowWhole()
    {
        TTable t(NewPath());
        t.Qry.Open();
        t.Add(1, S("Ann"), {{S("AMOUNT"), S("9999999.99")}, {S("JDATE"), QDate(2026, 12, 28)}});
        TDBGrid grid;
        grid.SetDataSource(&t.Src);
        LayOutGrid(&grid, {{"JDATE", 10, "DATE"}, {"AMOUNT", 10, "AMOUNT"}});
        // The cell's text keeps a margin on either side.
        const int margins = 2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1);
        for (int c = 0; c < 2; ++c) {
            const QString text = grid.DataModel()->index(0, c).data().toString();
            QCOMPARE(text, c == 0 ? S("12/28/26") : S("9999999.99")); // the short date format
            const int needed = grid.fontMetrics().horizontalAdvance(text) + margins;
            QVERIFY2(grid.horizontalHeader()->sectionSize(c) >= needed,
                     qPrintable(S("%1: %2 < %3").arg(text).arg(grid.horizontalHeader()->sectionSize(c)).arg(needed)));
        }
    }
};

QTEST_MAIN(TestDBGrid)
#include "test_dbgrid.moc"
