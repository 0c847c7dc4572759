// File > Export Data through the window: the entries are on, each asks the
// save dialog with its own title and proposed name, the results entry asks
// its association first, and the personal numbers go out only when ticked.

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "contestants/ExpResultsFrmU.h"
#include "core/PrnObjects.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "mainwindow/MainFrmU.h"
#include "testing/OpenpyxlU.h"
#include "testing/ProgramU.h"
#include "testing/WindowU.h"

using namespace Testing;

namespace {

QString S(const char *t) { return QString::fromUtf8(t); }

// Sets the working state directly, with no log-on and no event row. The proposed file names are
// built from these values: the event gives "Spring Fling Draw.xlsx", the association "NBHA
// Contestants.xlsx".
void Current()
{
    SysObj->UserName = S("ADMIN");
    SysObj->UserAccess = S("Admin");
    SysObj->Association = S("NBHA");
    SysObj->EName = S("Spring Fling");
}

// Commits at once, so that the row is there for whatever transaction the export reads in.
void Run(const QString &sql)
{
    ServerMod->BKDatabase->ExecSQL(sql, {});
    ServerMod->BKTransaction->CommitRetaining();
}

} // namespace

class TestExportCmds : public QObject {
    Q_OBJECT

private slots:
    void entriesAreOn()
    {
        TWindow w;
        // ExportGamesMnu is checked only here; the other six entries are also triggered in the
        // next test. A failure prints the name of the entry.
        for (const char *name :
             {"ExpDrawMnu", "ExpResultsMnu", "ExpStallsMnu", "ExpPointsMnu", "ExpContestantsMnu", "ExpDBMnu", "ExportGamesMnu"})
            QVERIFY2(MainFrm->MenuItem(S(name))->isEnabled(), name);
    }

    // Event exports are named after the event and association exports after the association.
    // Results carry both, and the association there is the one picked in the results window, hence
    // WPRA and not the current NBHA.
    void saveDialogTitlesAndNames_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("draw") << "ExpDrawMnu" << "Export Draw" << "Spring Fling Draw.xlsx";
        QTest::newRow("results") << "ExpResultsMnu" << "Export Results" << "WPRA Spring Fling Results.xlsx";
        QTest::newRow("charges") << "ExpStallsMnu" << "Export Charges" << "Spring Fling Charges.xlsx";
        QTest::newRow("points") << "ExpPointsMnu" << "Export Points" << "Spring Fling Points.xlsx";
        QTest::newRow("contestants") << "ExpContestantsMnu" << "Export Contestants" << "NBHA Contestants.xlsx";
        QTest::newRow("database") << "ExpDBMnu" << "Export DataBase" << "NBHA Database.xlsx";
    }
    void saveDialogTitlesAndNames()
    {
        QFETCH(QString, entry);
        QFETCH(QString, title);
        QFETCH(QString, proposed);
        TConnectedWindow w;
        Current();
        // A second association, so that the results window has another one to pick.
        Run(S("INSERT INTO Associations (REC, USERNAME, ASSOCIATION, DESCRIPTION) VALUES (9001, 'ADMIN', 'WPRA', 'Pros')"));
        TUser user;
        // Answers each dialog the entry opens. Only the results window gets a choice first; any
        // other is simply accepted. It must be set before the trigger, as the dialogs come and go
        // within it.
        user.Act = [](QDialog *d) {
            if (d == ExpResultsFrm)
                ExpResultsFrm->Assoc->Last(); // not the current association
            return int(mrOk);
        };
        MainFrm->MenuItem(entry)->trigger();
        const TDialogRequest *save = user.Find(TDialogRequest::SaveFile);
        QVERIFY(save);
        QCOMPARE(save->title, title);
        // The slash makes the whole file name count: a name with anything extra in front of the
        // proposed one does not match.
        QVERIFY2(save->value.endsWith(u'/' + proposed), qPrintable(save->value));
    }

    // A typed association or event name makes the proposed file name, in
    // the documents folder, never a path above it nor a hidden file.
    void namesNeverSteerThePath_data()
    {
        QTest::addColumn<QString>("association");
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("proposed");
        // Slashes become dashes and leading dots are dropped: "../../evil" turns into "..-..-evil"
        // and then "-..-evil". The inner dots stay, since without a separator they are just
        // characters of the name.
        QTest::newRow("association up two folders") << "../../evil" << "Spring Fling" << "ExpContestantsMnu"
                                                   << "-..-evil Contestants.xlsx";
        QTest::newRow("association with a folder") << "a/b" << "Spring Fling" << "ExpDBMnu" << "a-b Database.xlsx";
        QTest::newRow("hidden event") << "NBHA" << ".hidden" << "ExpDrawMnu" << "hidden Draw.xlsx";
        QTest::newRow("event report") << "NBHA" << "../../evil" << "" << "-..-evil - Event Info.pdf";
    }
    void namesNeverSteerThePath()
    {
        QFETCH(QString, association);
        QFETCH(QString, event);
        QFETCH(QString, entry);
        QFETCH(QString, proposed);
        TConnectedWindow w;
        Current();
        // Replaces the names set by Current, before anything builds a file name from them.
        SysObj->Association = association;
        SysObj->EName = event;
        QString file;
        // An empty entry stands for the report name, which is asked of ReportFileName directly and
        // needs no dialog.
        if (entry.isEmpty()) {
            file = ReportFileName(S("Event Info"));
        } else {
            TUser user;
            user.Act = [](QDialog *) { return int(mrOk); };
            MainFrm->MenuItem(entry)->trigger();
            const TDialogRequest *save = user.Find(TDialogRequest::SaveFile);
            QVERIFY(save);
            file = save->value;
        }
        // Name and folder are checked apart. Had the slash in "a/b" survived, the name would be "b
        // Database.xlsx" and the folder would end in "-a" or "a", so both checks would fail.
        QCOMPARE(QFileInfo(file).fileName(), proposed);
        QCOMPARE(QFileInfo(file).absolutePath(), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    }

    void cancelledResultsWindowExportsNothing()
    {
        TConnectedWindow w;
        Current();
        TUser user;
        // Cancels whatever opens. The results window comes before the save dialog, so no save
        // request may be recorded at all.
        user.Act = [](QDialog *) { return int(mrCancel); };
        MainFrm->MenuItem(S("ExpResultsMnu"))->trigger();
        QVERIFY(!user.Find(TDialogRequest::SaveFile));
    }

    void socialSecurityOnlyWhenTicked()
    {
        TConnectedWindow w;
        Current();
        Run(S("INSERT INTO AllNames (REC, USERNAME, ASSOCIATION, RIDERID, RNAME, SS) VALUES (9100, 'ADMIN', 'NBHA', 1, "
               "'Ann Bee', '123-45-6789')"));
        QTemporaryDir dir;
        // The same contestant is exported twice, each time to a file of its own, so the second
        // check cannot read the first workbook.
        for (const bool tick : {false, true}) {
            TUser user;
            user.File = dir.filePath(tick ? S("with.xlsx") : S("without.xlsx"));
            QString caption;
            // Starts as true, and the caption as empty, so that the checks below fail if the
            // options window never opened.
            bool startsTicked = true;
            user.Act = [&](QDialog *d) {
                caption = d->findChild<QCheckBox *>(S("IncludeSS"))->text();
                startsTicked = d->findChild<QCheckBox *>(S("IncludeSS"))->isChecked();
                d->findChild<QCheckBox *>(S("IncludeSS"))->setChecked(tick);
                return int(mrOk);
            };
            MainFrm->MenuItem(S("ExpContestantsMnu"))->trigger();
            QVERIFY(caption.contains(S("Social Security")));
            QVERIFY(!startsTicked);
            // Row 0 holds the headings and row 1 the contestant, with cells joined by bars. Seven
            // bars after the name put the number in the eighth column; unticked, the row ends at
            // the name.
            const QStringList g = SheetGrid(ReadWorkbook(user.File).at(0));
            QCOMPARE(g.at(1), tick ? S("Ann Bee|||||||123-45-6789") : S("Ann Bee"));
        }
    }
};

// As the test class is defined in this source file, its moc output has to be included after it.
QTEST_MAIN(TestExportCmds)
#include "test_exports.moc"
