// General Journal > Export Journal: the listed lines in their order, every
// cell a text, read back by openpyxl; a closed list exports nothing.

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

#include "accounting/AccountingFrmU.h"
#include "accounting/AcctModU.h"
#include "core/NextModU.h"
#include "core/ServerModU.h"
#include "testing/OpenpyxlU.h"
#include "testing/ProgramU.h"

using namespace Testing;

namespace {
QString S(const char *t) { return QString::fromUtf8(t); }

// Builds an INSERT from column names and values, so a test names just the columns it cares about.
// The three defaults go in first and an entry in more with the same key replaces the default.
void Line(const QVariantHash &more)
{
    QVariantHash cols{{S("REC"), NextMod->NextGJRec()}, {S("USERNAME"), S("ADMIN")}, {S("ASSOCIATION"), S("NBHA")}};
    for (auto it = more.begin(); it != more.end(); ++it)
        cols[it.key()] = it.value();
    QStringList names, params;
    // One pass fills both lists, so the nth column name and the nth parameter belong together:
    // ACCOUNT gets :ACCOUNT. The values travel in cols and are bound by name, so the hash's
    // unspecified order does no harm.
    for (auto it = cols.begin(); it != cols.end(); ++it) {
        names << it.key();
        params << u':' + it.key();
    }
    ServerMod->BKDatabase->ExecSQL(S("INSERT INTO Journal (%1) VALUES (%2)").arg(names.join(u','), params.join(u',')), cols);
    ServerMod->BKTransaction->CommitRetaining();
}
} // namespace

class TestJournalExport : public QObject {
    Q_OBJECT

private slots:
    void listedLinesInTheirOrder()
    {
        TConnected c;
        // The payee =1+1 and the memo 007 would change if a cell were written as a formula or a
        // number. The grid below expects both back letter for letter.
        Line({{S("WEB"), true}, {S("USERCODE"), S("AD")}, {S("JDATE"), QDate(2026, 3, 1)}, {S("RCHECK"), 1001},
              {S("RNAME"), S("=1+1")}, {S("ACCOUNT"), 1000}, {S("RMEMO"), S("007")}, {S("DEBIT"), S("12.50")}});
        Line({{S("JDATE"), QDate(2026, 3, 9)}, {S("INVOICE"), 44}, {S("ACCOUNT"), 4000}, {S("CREDIT"), S("12.50")}});
        TQuery *j = AcctMod->JournalQry;
        j->Close();
        QTemporaryDir dir;
        const QString file = dir.filePath(S("NBHA General Journal.xlsx"));
        {
            // This recorder ends with its block, before the second one is made, so the silent
            // export and the announced one are judged apart.
            TDialogRecorder rec;
            AccountingFrm->ExportJournal(file); // never loaded: nothing, silently
            QVERIFY(rec.Shown.isEmpty());
            QVERIFY(!QFile::exists(file));
        }
        // Descending dates put the line of 3/9, inserted second, above the line of 3/1, so an
        // export in order of insertion would fail the grid comparison.
        j->SetSQL(S("SELECT * FROM Journal WHERE Association = 'NBHA' ORDER BY JDATE DESC"));
        j->Open();
        TDialogRecorder rec;
        AccountingFrm->ExportJournal(file);
        QCOMPARE(rec.Texts(), QStringList{file + S(" has been saved.")});
        const QJsonArray book = ReadWorkbook(file);
        QCOMPARE(SheetNames(book).at(0), S("General Journal"));
        // A null cell reads back as an empty text between bars, and a null yes/no column as False.
        // The last row has no credit, and its text ends at the debit with no closing bar.
        QCOMPARE(SheetGrid(book.at(0)),
                 (QStringList{S("Web|Ref|Chrg|Ad|User|Date|Dep|Check|Folio|Inv|TFB|RName|Account|Memo|Debit|Credit"),
                              S("False|False|False|False||3/9/2026|False|||44|||4000|||12.5"),
                              S("True|False|False|False|AD|3/1/2026|False|1001||||=1+1|1000|007|12.5")}));
    }

    void theEntryIsOnTheMenu()
    {
        TConnected c;
        QMenuBar *bar = AccountingFrm->findChild<QMenuBar *>(S("MainMenu1"));
        QVERIFY(bar);
        bool found = false;
        // An action of the menu bar may carry no menu, so the pointer is tested before it is
        // followed.
        for (QAction *m : bar->actions())
            if (m->menu() && m->text() == S("General Journal"))
                found = m->menu()->actions().contains(AccountingFrm->ExpJournalMnu);
        QVERIFY(found);
    }
};

QTEST_MAIN(TestJournalExport)
#include "test_journalexport.moc"
