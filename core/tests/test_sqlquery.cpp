// The SQL query window: the journal at first, the table list, the builder's
// statements with every value bound, the run of a typed statement, and the
// window's work waiting for the user's commit or rollback.

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "core/Globals.h"
#include "core/SQLqueryFrmU.h"
#include "core/SetupFrmU.h"
#include "platform/DBGridU.h"
#include "testing/ProgramU.h"

using namespace Testing;

namespace {

int Count(const QString &sql, const QVariantHash &params = {})
{
    auto q = Select(sql, params);
    return q->Fields().at(0)->AsInteger();
}

// A dictionary row as the user ticks it in the grid.
struct TTick {
    QString Column;
    bool Use = true;
    bool Set = false;
    QString SetVal;
    bool Where = false;
    QString WhereVal;
};

void Tick(TSQLqueryFrm &f, const TTick &t)
{
    TDataSet &d = *f.SQLquery;
    QVERIFY2(d.Locate(QStringLiteral("FLDNAME"), t.Column), qPrintable(t.Column));
    d.Edit();
    d.FieldByName(QStringLiteral("FLDBOOL"))->SetAsBoolean(t.Use);
    d.FieldByName(QStringLiteral("SETBOOL"))->SetAsBoolean(t.Set);
    d.FieldByName(QStringLiteral("SETVAL"))->SetAsString(t.SetVal);
    d.FieldByName(QStringLiteral("WHEREBOOL"))->SetAsBoolean(t.Where);
    d.FieldByName(QStringLiteral("WHEREVAL"))->SetAsString(t.WhereVal);
    d.Post();
}

QRadioButton *Mode(TSQLqueryFrm &f, const QString &mode)
{
    return mode == u"Select" ? f.SelectCk : mode == u"Update" ? f.UpdateCk : mode == u"Insert" ? f.InsertCk : f.DeleteCk;
}

void Choose(TSQLqueryFrm &f, const QString &table, const QString &mode = QStringLiteral("Select"))
{
    Mode(f, mode)->setChecked(true);
    f.TablesCombo->setEditText(table);
    f.TablesComboChange();
}

void AddVersionRow(int rec, const QString &name)
{
    Exec(QStringLiteral("INSERT INTO BKVersion (Rec, FName, FVersion, FType) VALUES (:Rec, :Name, 1, 'exe')"),
         {{QStringLiteral("Rec"), rec}, {QStringLiteral("Name"), name}});
}

QStringList GridColumns(TDBGrid *g)
{
    QStringList out;
    for (int c = 0; c < g->DataModel()->columnCount(); ++c)
        out << g->DataModel()->FieldOfColumn(c)->FieldName;
    return out;
}

} // namespace

Q_DECLARE_METATYPE(QList<TTick>)

class TestSQLquery : public QObject {
    Q_OBJECT

    std::unique_ptr<TConnected> Program;
    std::unique_ptr<TDialogRecorder> Rec;
    TSQLqueryFrm *F = nullptr;

private slots:
    void init()
    {
        Program = std::make_unique<TConnected>();
        Rec = std::make_unique<TDialogRecorder>();
        F = SQLqueryFrm;
        F->SelectCk->setChecked(true);
    }
    void cleanup()
    {
        if (F)
            F->reject();
        Rec.reset();
        Program.reset();
    }

    void opensOnTheJournal()
    {
        for (int rec : {2, 1})
            Exec(QStringLiteral("INSERT INTO Journal (Rec, UserName) VALUES (:Rec, 'Brennick')"),
                 {{QStringLiteral("Rec"), rec}});
        F->FormShow();
        QVERIFY(Rec->Shown.isEmpty());
        QCOMPARE(F->TablesCombo->currentText(), QStringLiteral("JOURNAL"));
        QCOMPARE(F->QryMemo->toPlainText(), QStringLiteral("SELECT * FROM Journal ORDER BY Rec ASC"));
        const int columns = Count(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS "
                                                 "WHERE RDB$RELATION_NAME = 'JOURNAL'"));
        QVERIFY(columns > 10);
        QCOMPARE(F->SQLquery->RecordCount(), columns);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM SQLquery WHERE FldBool OR SetBool OR WhereBool")), 0);
        QCOMPARE(F->SQLquery->FieldByName(QStringLiteral("FLDNAME"))->AsString(), QStringLiteral("REC"));
        QCOMPARE(F->TableQry->RecordCount(), 2);
        QCOMPARE(F->TableQry->FieldByName(QStringLiteral("REC"))->AsInteger(), 1);
        QVERIFY(F->TableQry->UpdateObject); // keyed by the table's own key
        QCOMPARE(GridColumns(F->TableSQLgrid),
                 (QStringList{"FLDBOOL", "FLDNAME", "WHEREBOOL", "WHEREVAL"})); // Select hides SET

        // The list: every table once, however often it drops down.
        F->TablesComboDropDown();
        F->TablesComboDropDown();
        QStringList items;
        for (int i = 0; i < F->TablesCombo->count(); ++i)
            items << F->TablesCombo->itemText(i);
        QCOMPARE(items, TSQLqueryFrm::TableNames());
        QCOMPARE(items.count(QStringLiteral("JOURNAL")), 1);
        QVERIFY(items.contains(QStringLiteral("BKVERSION")));
    }

    void choosingATableWritesTheModesStarter_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QStringList>("columns");
        const QString use = QStringLiteral("FLDBOOL"), name = QStringLiteral("FLDNAME");
        QTest::newRow("select") << "Select" << "SELECT * FROM BKVersion ORDER BY Rec ASC"
                                << QStringList{use, name, "WHEREBOOL", "WHEREVAL"};
        QTest::newRow("update") << "Update" << "UPDATE BKVersion SET "
                                << QStringList{use, name, "SETBOOL", "SETVAL", "WHEREBOOL", "WHEREVAL"};
        QTest::newRow("insert") << "Insert" << "INSERT INTO BKVersion\n( ) \nVALUES \n()"
                                << QStringList{use, name, "SETBOOL", "SETVAL"};
        QTest::newRow("delete") << "Delete" << "DELETE FROM BKVersion WHERE "
                                << QStringList{use, name, "WHEREBOOL", "WHEREVAL"};
    }
    void choosingATableWritesTheModesStarter()
    {
        QFETCH(QString, mode);
        QFETCH(QString, memo);
        QFETCH(QStringList, columns);
        F->FormShow();
        Choose(*F, QStringLiteral("BKVersion"), mode);
        QCOMPARE(F->QryMemo->toPlainText(), memo);
        QCOMPARE(GridColumns(F->TableSQLgrid), columns);
        QCOMPARE(F->TableName(), QStringLiteral("BKVERSION"));
        QCOMPARE(F->SQLquery->RecordCount(), 5);
    }

    void aNameThatIsNoTableChangesNothing()
    {
        F->FormShow();
        F->QryMemo->setPlainText(QStringLiteral("kept"));
        const int rows = F->SQLquery->RecordCount();
        for (const QString &name : {QStringLiteral("NOSUCH"), QStringLiteral("Journal; DROP TABLE Names")}) {
            Rec->Clear();
            F->LoadTable(name);
            QCOMPARE(Rec->Texts(), QStringList{QStringLiteral("Unable to load dictionary.")});
        }
        QCOMPARE(F->SQLquery->RecordCount(), rows);
        QCOMPARE(F->TableName(), QStringLiteral("JOURNAL"));
        QCOMPARE(F->QryMemo->toPlainText(), QStringLiteral("kept"));
    }

    void buildsWithEveryValueAsAParameter_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QList<TTick>>("ticks");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("params");
        QTest::newRow("select, nothing ticked")
            << "Select" << QList<TTick>{} << "SELECT * FROM BKVERSION\nWHERE \nORDER BY Rec ASC" << QStringList{};
        QTest::newRow("select, two conditions")
            << "Select"
            << QList<TTick>{{"FNAME", true, false, "", true, "a"}, {"FTYPE", true, false, "", true, "b"},
                            {"FVERSION", false, false, "", true, "9"}} // not in use
            << "SELECT * FROM BKVERSION\nWHERE FNAME = :WHERE_FNAME AND FTYPE = :WHERE_FTYPE\nORDER BY Rec ASC"
            << QStringList{"WHERE_FNAME=a", "WHERE_FTYPE=b"};
        QTest::newRow("update, two assignments")
            << "Update"
            << QList<TTick>{{"REC", true, false, "", true, "3"}, {"FNAME", true, true, "n", false, ""},
                            {"FVERSION", true, true, "2", false, ""}}
            << "UPDATE BKVERSION\nSET FNAME = :SET_FNAME, FVERSION = :SET_FVERSION\nWHERE REC = :WHERE_REC"
            << QStringList{"WHERE_REC=3", "SET_FNAME=n", "SET_FVERSION=2"};
        QTest::newRow("update, one column assigned and tested")
            << "Update" << QList<TTick>{{"FNAME", true, true, "new", true, "old"}}
            << "UPDATE BKVERSION\nSET FNAME = :SET_FNAME\nWHERE FNAME = :WHERE_FNAME"
            << QStringList{"SET_FNAME=new", "WHERE_FNAME=old"};
        QTest::newRow("delete, no condition") << "Delete" << QList<TTick>{} << "DELETE FROM BKVERSION" << QStringList{};
        QTest::newRow("delete, one condition")
            << "Delete" << QList<TTick>{{"FTYPE", true, false, "", true, "dll"}}
            << "DELETE FROM BKVERSION WHERE FTYPE = :WHERE_FTYPE" << QStringList{"WHERE_FTYPE=dll"};
        QTest::newRow("insert into an empty table, REC ticked too")
            << "Insert" << QList<TTick>{{"REC", true, true, "77", false, ""}, {"FNAME", true, true, "x", false, ""}}
            << "INSERT INTO BKVERSION\n(REC, FNAME)\nVALUES\n(1, :SET_FNAME)" << QStringList{"SET_FNAME=x"};
    }
    void buildsWithEveryValueAsAParameter()
    {
        QFETCH(QString, mode);
        QFETCH(QList<TTick>, ticks);
        QFETCH(QString, sql);
        QFETCH(QStringList, params);
        F->FormShow();
        Choose(*F, QStringLiteral("BKVersion"), mode);
        for (const TTick &t : ticks)
            Tick(*F, t);
        F->BuildQryBtnClick();
        QCOMPARE(F->QryMemo->toPlainText(), sql);
        QStringList bound;
        for (const auto &[name, value] : F->BuiltParams)
            bound << name + u'=' + value.toString();
        QCOMPARE(bound, params);
        QCOMPARE(F->SQLquery->RecNo(), 1);
        QVERIFY(Rec->Shown.isEmpty());
    }

    void aQuotedValueStaysAValue()
    {
        AddVersionRow(4, QStringLiteral("keep"));
        F->FormShow();
        const QString nasty = QStringLiteral("O'Brien'); DELETE FROM BKVersion; --");
        Choose(*F, QStringLiteral("BKVersion"), QStringLiteral("Insert"));
        Tick(*F, {QStringLiteral("FNAME"), true, true, nasty, false, QString()});
        F->BuildQryBtnClick();
        QVERIFY(F->QryMemo->toPlainText().contains(QStringLiteral("(5, :SET_FNAME)")));
        Rec->Answer(mrYes);
        F->SQLqueryBtnClick();
        QCOMPARE(Rec->Texts(), QStringList{QStringLiteral("All users must be logged off to use the Insert query, do "
                                                          "you want to proceed?")});
        QCOMPARE(Rec->Shown[0].buttons, TMsgButtons::YesNo);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM BKVersion")), 2);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM BKVersion WHERE Rec = 5 AND FName = :N"),
                       {{QStringLiteral("N"), nasty}}),
                 1);

        // And compared unchanged.
        Rec->Clear();
        F->SelectCk->setChecked(true);
        F->SelectCkClick();
        Tick(*F, {QStringLiteral("FNAME"), true, false, QString(), true, nasty});
        F->BuildQryBtnClick();
        F->SQLqueryBtnClick();
        QVERIFY(Rec->Shown.isEmpty());
        QCOMPARE(F->TableQry->RecordCount(), 1);
        QCOMPARE(F->TableQry->FieldByName(QStringLiteral("REC"))->AsInteger(), 5);
    }

    void typedStatements_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<int>("rowsShown"); // -1: the grid shows nothing
        QTest::addColumn<int>("left");      // BKVersion rows afterwards
        const QStringList question{"All users must be logged off to use the Insert query, do you want to proceed?"};
        QTest::newRow("select") << "SELECT * FROM BKVersion" << QStringList{} << 2 << 2;
        QTest::newRow("lower case select runs, shows no rows") << "select * from BKVersion" << QStringList{} << -1 << 2;
        QTest::newRow("update") << "UPDATE BKVersion SET FType = 'dll' WHERE Rec = 1" << QStringList{} << -1 << 2;
        QTest::newRow("INSERT in a quoted text asks; No runs nothing")
            << "DELETE FROM BKVersion WHERE FName <> 'INSERT'" << question << 0 << 2; // the journal still shown
        QTest::newRow("delete") << "DELETE FROM BKVersion WHERE Rec = 2" << QStringList{} << -1 << 1;
    }
    void typedStatements()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, asked);
        QFETCH(int, rowsShown);
        QFETCH(int, left);
        AddVersionRow(1, QStringLiteral("a"));
        AddVersionRow(2, QStringLiteral("b"));
        F->FormShow();
        F->QryMemo->setPlainText(text);
        Rec->Answer(mrNo);
        F->SQLqueryBtnClick();
        QCOMPARE(Rec->Texts(), asked);
        QCOMPARE(F->TableQry->Active() ? F->TableQry->RecordCount() : -1, rowsShown);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM BKVersion")), left);
    }

    // Work waits for the user: Cancel undoes it, an error in between shows
    // the database's reason and undoes nothing, Commit keeps it.
    void commitRollbackAndErrors()
    {
        AddVersionRow(1, QStringLiteral("a"));
        ServerMod->BKTransaction->CommitRetaining();
        F->FormShow();
        F->QryMemo->setPlainText(QStringLiteral("UPDATE BKVersion SET FName = 'b' WHERE Rec = 1"));
        F->SQLqueryBtnClick();
        F->reject();
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM BKVersion WHERE FName = 'a'")), 1);

        F->FormShow();
        F->QryMemo->setPlainText(QStringLiteral("UPDATE BKVersion SET FName = 'c' WHERE Rec = 1"));
        F->SQLqueryBtnClick();
        F->QryMemo->setPlainText(QStringLiteral("UPDATE NoSuchTable SET X = 1"));
        F->SQLqueryBtnClick();
        QCOMPARE(Rec->Shown.size(), 1);
        QCOMPARE(Rec->Shown[0].msgKind, TMsgKind::Error);
        QVERIFY2(Rec->Texts()[0].contains(QStringLiteral("NOSUCHTABLE"), Qt::CaseInsensitive), qPrintable(Rec->Texts()[0]));
        F->CommitBtnClick();
        F->QryMemo->setPlainText(QStringLiteral("UPDATE BKVersion SET FName = 'd' WHERE Rec = 1"));
        F->SQLqueryBtnClick();
        F->RollbackBtnClick();
        F->reject();
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM BKVersion WHERE FName = 'c'")), 1);
    }

    void titleClickInvertsAFlagColumn()
    {
        F->FormShow();
        Choose(*F, QStringLiteral("BKVersion"), QStringLiteral("Update"));
        Tick(*F, {QStringLiteral("FNAME"), true, true, QStringLiteral("v"), false, QString()});
        const auto flags = [] {
            QStringList out;
            auto q = Select(QStringLiteral("SELECT FldBool, SetBool, WhereBool FROM SQLquery ORDER BY Rec"));
            for (q->First(); !q->Eof(); q->Next())
                out << q->Fields().at(0)->AsString() + q->Fields().at(1)->AsString() + q->Fields().at(2)->AsString();
            return out;
        };
        const QStringList before = flags();
        F->TableSQLgridTitleButtonClick(QStringLiteral("FLDBOOL"));
        // Each row's own flag turns over; the other flags stay.
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM SQLquery WHERE FldBool")), 4);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM SQLquery WHERE FldBool AND FldName = 'FNAME'")), 0);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM SQLquery WHERE SetBool")), 1);
        F->TableSQLgridTitleButtonClick(QStringLiteral("FldBool"));
        QCOMPARE(flags(), before);
        F->TableSQLgridTitleButtonClick(QStringLiteral("FLDNAME")); // no flag: nothing
        QCOMPARE(flags(), before);
    }

    void sidePanelReopensAt405()
    {
        QVERIFY(F->SQLpanelWidth() != 405);
        F->Panel4Click();
        QCOMPARE(F->SQLpanelWidth(), 0);
        QCOMPARE(F->Panel4->text(), QStringLiteral("<"));
        F->Panel4Click();
        QCOMPARE(F->SQLpanelWidth(), 405);
        QCOMPARE(F->Panel4->text(), QStringLiteral(">"));
    }
};

QTEST_MAIN(TestSQLquery)
#include "test_sqlquery.moc"
