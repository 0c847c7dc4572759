// The imports against a real database, from workbooks that another
// program (openpyxl) wrote: what is stored, what is listed, and that a bad
// file writes nothing.

#include <QCheckBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/WorkbookU.h"

#include "contestants/BKUtilsU.h"
#include "contestants/ImportRegFrmU.h"
#include "contestants/ImportSeqFrmU.h"
#include "core/BKMsgDlgU.h"
#include "races/PayoutCalcU.h"
#include "races/RacesU.h"
#include "races/tests/RaceFixtureU.h"
#include "testing/OpenpyxlU.h"
#include "testing/ProgramU.h"

using namespace Testing;
using namespace RaceFixture;

namespace {

// Decodes as UTF-8, which names such as José Ñúñez need, and gives a QString that fits the cells,
// the field names and the SQL alike.
QString S(const char *t) { return QString::fromUtf8(t); }

// The dialogs of an import, answered Yes to its question.
struct TAnswers {
    // Answers are used up in the order they were queued, one for each question asked. The
    // constructor queues a single Yes, so a test that expects a second question must queue its
    // answer before the import runs.
    TDialogRecorder Rec;
    QStringList Memo; // the message dialog's lines, when it showed
    TAnswers()
    {
        // The handler captures this, so a TAnswers must stay where it was built: a copy would
        // still write to the first one's Memo. The lines are taken while the dialog is being
        // answered, because the tests look at them after the import has returned.
        Rec.OnForm = [this](const TDialogRequest &r) {
            if (r.form == BKMsgDlg)
                Memo = BKMsgDlg->Lines();
            return TDialogAnswer{mrOk, {}};
        };
        Rec.Answer(mrYes);
    }
};

// "Ann Lee" in A1 and one value in a far cell, written by our own writer,
// which stores only those two cells.
void FarCellWorkbook(const QString &file, int row, int col)
{
    // Sheet, row and column are counted from 1, so 1048576 and 16384 name the cell XFD1048576, the
    // last one an .xlsx sheet can have.
    TWorkbook wb;
    wb.New();
    wb.SetText(1, 1, 1, S("Ann Lee"));
    wb.SetText(1, row, col, S("far"));
    wb.Save(file);
}

// A query that gives no row, or a first value that is not a whole number, reads as 0. An expected
// 0 therefore proves something only where the SQL is a COUNT.
int Count(const QString &sql) { return LocalRows(sql).value(0).toInt(); }

// One string for each row, with the columns joined by a bar and a NULL left empty, which is why
// expected rows can end in bars. The order is the query's own, so a result of several rows needs
// an ORDER BY.
QStringList All(const QString &sql) { return LocalRows(sql); }

// The order of the items is the order of the file's columns. The list is cleared first because the
// forms are shared by the tests, and fields left from an earlier one would shift the columns.
void Layout(QListWidget *list, const QStringList &items)
{
    list->clear();
    list->addItems(items);
}

} // namespace

// The database tests share one pattern: store the starting rows with Put, lay out the columns on
// the import form, run the import with its dialogs answered, then read the tables back with SQL.
// Many run the same import twice to show that a repeat adds nothing. The forms, SysObj and RaceObj
// are global, so a test sets the layout and the values it depends on itself.
class TestImports : public QObject {
    Q_OBJECT

private slots:
    // Of the seven rows, 1 and 5 are stored. Row 2 is empty and is passed over without ending the
    // data, row 3 is known from the database, row 4 has no name, row 6 repeats row 1, and row 7 is
    // the end mark.
    void contestantsFromAWorkbook()
    {
        TConnected c;
        Select(QString(), 0);
        // Cy Dee has two uses: his name makes row 3 of the file a duplicate, and his number 500 is
        // the mark that the new person numbers must pass.
        Put(S("AllNames"), {{S("REC"), 1}, {S("USERNAME"), S("ADMIN")}, {S("ASSOCIATION"), Assoc}, {S("RIDERID"), 500},
                            {S("RNAME"), S("Cy Dee")}});
        QTemporaryDir dir;
        const QString file = dir.filePath(S("NBHA Contestants.xlsx"));
        // The cells vary in kind on purpose. The first name has trailing spaces and must still
        // match row 6, 00123 is text and keeps its zeros while 777 is a number, and one expiry is
        // a real date cell while the other is text with the month first.
        QVERIFY(MakeWorkbook(file, {{S("NBHA Contestants"),
                                     QJsonArray{QJsonArray{S("José Ñúñez  "), S("likes poles"), S("1 Elm"), S("Ames"), S("IA"),
                                                           S("Dash"), S("NBHA"), S("00123"), DateCell(S("2026-12-31"))},
                                                QJsonArray{},
                                                QJsonArray{S("Cy Dee"), S(""), S(""), S(""), S(""), S("Blue")},
                                                QJsonArray{QJsonValue(), S("a note, no name")},
                                                QJsonArray{S("ann LEE"), S(""), S(""), S(""), S(""), S(""), S(""), 777,
                                                           S("1/15/2027")},
                                                QJsonArray{S("José Ñúñez")},
                                                QJsonArray{S("<Finished>")}}}}));
        Layout(ImportSeqFrm->NameList2, {S("FirstLast")});
        // The name comes from the other list and takes the first column, so Notes is column B
        // here. City and State are separate columns that end up joined in CSZ as "Ames, IA".
        Layout(ImportSeqFrm->ListBox2,
               {S("Notes"), S("Address"), S("City"), S("State"), S("Horse"), S("Association"), S("Member"), S("Expires")});
        TAnswers a;
        ImportContestants(file);
        QCOMPARE(a.Rec.Texts().value(0), S("Would you like to import ") + file + S(" file now?"));
        QCOMPARE(All(S("SELECT RNAME, FIRST_NAME, LAST_NAME, NOTES, CSZ FROM AllNames WHERE RIDERID <> 500 ORDER BY RIDERID")),
                 (QStringList{S("José Ñúñez|José|Ñúñez|likes poles|Ames, IA"), S("ann LEE|ann|LEE||")}));
        // The query has no filter on the rider, so it also shows that Blue, from Cy Dee's skipped
        // row, was not added to the contestant already stored.
        QCOMPARE(All(S("SELECT a.RNAME, h.HORSE, h.HORDER FROM Horses h JOIN AllNames a ON a.RIDERID = h.RIDERID")),
                 QStringList{S("José Ñúñez|Dash|1")});
        // The association cell in ann LEE's row is empty, yet the member row for 777 carries NBHA.
        QCOMPARE(All(S("SELECT m.ASSOC, m.MEMBER, m.EXPDATE, m.AORDER FROM Members m ORDER BY m.REC")),
                 (QStringList{S("NBHA|00123|2026-12-31|1"), S("NBHA|777|2027-01-15|1")}));
        // New person numbers above every one there was.
        QVERIFY(Count(S("SELECT MIN(RIDERID) FROM AllNames WHERE RIDERID <> 500")) > 500);
        // Row numbers are those of the sheet, empty rows included: Cy Dee stands in the second
        // filled row and is reported as row 3.
        QVERIFY2(a.Memo.join(u'\n').contains(S("row 3: Cy Dee is a contestant already")), qPrintable(a.Memo.join(u'\n')));
        QVERIFY(a.Memo.join(u'\n').contains(S("row 4: the row has no name")));
        QVERIFY(a.Memo.join(u'\n').contains(S("row 6: José Ñúñez is a contestant already")));
        // The two stored count once, as one row; a contestant stored after
        // the import counts by himself again.
        QCOMPARE(All(S("SELECT N FROM NameCounts WHERE ASSOCIATION = '%1' ORDER BY N").arg(Assoc)),
                 (QStringList{S("1"), S("2")}));
        // REC and RIDERID are set far above anything the import can have handed out here, so this
        // row cannot collide with an imported one.
        Put(S("AllNames"), {{S("REC"), 9999},
                            {S("USERNAME"), S("ADMIN")},
                            {S("ASSOCIATION"), Assoc},
                            {S("RIDERID"), 99999},
                            {S("RNAME"), S("Bo Bell")}});
        // Cy Dee counts 1, the import 2 and Bo Bell 1, which makes 4.
        QCOMPARE(Count(S("SELECT SUM(N) FROM NameCounts WHERE ASSOCIATION = '%1'").arg(Assoc)), 4);

        // The same file again adds nobody.
        TAnswers again;
        // A second recorder is needed because the first one's only Yes has been used.
        ImportContestants(file);
        // The four are Cy Dee, José Ñúñez, ann LEE and Bo Bell.
        QCOMPARE(Count(S("SELECT COUNT(*) FROM AllNames")), 4);
    }

    // The column layout comes from the form's preset instead of the test. The upper-case extension
    // must be accepted, and the heading row must not become a contestant called Name.
    void presetReadsTheProgramsOwnWorkbook()
    {
        TConnected c;
        Select(QString(), 0);
        QTemporaryDir dir;
        const QString file = dir.filePath(S("x.XLSX"));
        QVERIFY(MakeWorkbook(file, {{S("NBHA Contestants"),
                                     QJsonArray{QJsonArray{S("Name"), S("Notes"), S("Address"), S("CSZ"), S("Phone"), S("Email"),
                                                           S("DOB"), S("SS"), S("Bio"), S("Horse"), S("Assoc"), S("Member")},
                                                QJsonArray{S("Ann Lee"), S(""), S(""), S("Ames, IA"), S(""), S(""),
                                                           S("3/5/1990"), S(""), S(""), S("Dash"), S("WPRA"), S("W-17")},
                                                QJsonArray{}, QJsonArray{S("<Finished>")}}}}));
        ImportSeqFrm->ImportContestant->setChecked(true);
        // setChecked does not emit clicked, so the handler that fills in the preset layout has to
        // be called by hand.
        ImportSeqFrm->ImportContestantClick();
        TAnswers a;
        ImportContestants(file);
        // CSZ arrives in one column here and is stored as it stands. 3/5/1990 is read month first
        // and gives 5 March.
        QCOMPARE(All(S("SELECT RNAME, CSZ, DOB FROM AllNames")), QStringList{S("Ann Lee|Ames, IA|1990-03-05")});
        QCOMPARE(All(S("SELECT ASSOC, MEMBER FROM Members")), QStringList{S("WPRA|W-17")});
    }

    // The column "says" holds a part of the expected message, not the whole. The long name is 70
    // letters plus " Long", five more characters, hence the 75 in its message.
    void badFilesWriteNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("says");
        QTest::newRow("damaged") << S("damaged.xlsx") << S("is not a workbook or is damaged");
        QTest::newRow("old format") << S("old.xls") << S("save it as an .xlsx workbook");
        QTest::newRow("empty workbook") << S("empty.xlsx") << S("holds no rows to import");
        QTest::newRow("long name") << S("long.xlsx") << S("the name is 75 characters long");
        QTest::newRow("unknown kind") << S("list.dat") << S("Unable to import file.");
        QTest::newRow("a value in the last cell")
            << S("last.xlsx")
            << S("last.xlsx was not read: its sheet \"Sheet1\" holds a value at XFD1048576, and a sheet is read only up "
                 "to 250,000 rows, 256 columns and 4,000,000 filled cells.");
    }
    // The row's tag decides what is written to the file, and the name supplies the extension. In
    // the long-name case the first row is a good one, so a count of 0 shows that the rows before a
    // bad one are not stored either. The .dat file holds a plain good name, which leaves its
    // extension as the reason for the refusal.
    void badFilesWriteNothing()
    {
        QFETCH(QString, name);
        QFETCH(QString, says);
        TConnected c;
        Select(QString(), 0);
        QTemporaryDir dir;
        const QString file = dir.filePath(name);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        if (tag == u"damaged")
            Write(file, QByteArray("PK\x03\x04 not really a zip"));
        else if (tag == u"old format")
            Write(file, QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(512, '\0'));
        else if (tag == u"empty workbook")
            QVERIFY(MakeWorkbook(file, {{S("Sheet"), QJsonArray{}}}));
        else if (tag == u"a value in the last cell")
            FarCellWorkbook(file, 1048576, 16384);
        else if (tag == u"long name")
            QVERIFY(MakeWorkbook(file, {{S("S"), QJsonArray{QJsonArray{S("Ann Lee")}, QJsonArray{QString(70, u'x') + S(" Long")}}}}));
        else
            Write(file, QByteArray("Ann Lee\n"));
        // A layout of the name alone, so that no message can come from a field column.
        Layout(ImportSeqFrm->NameList2, {S("FirstLast")});
        ImportSeqFrm->ListBox2->clear();
        TAnswers a;
        ImportContestants(file);
        // A refusal may come as a message box or as lines in the message dialog, so both are
        // searched.
        const QString shown = a.Rec.Texts().join(u'\n') + a.Memo.join(u'\n');
        QVERIFY2(shown.contains(says), qPrintable(shown));
        QCOMPARE(Count(S("SELECT COUNT(*) FROM AllNames")), 0);
    }

    // A sheet is read by its stored cells: one far value inside the bound
    // costs what its cells cost, under a limit on the address space that
    // the whole sheet's width would pass by far; the last cell of a sheet is
    // refused before anything is held.
    void farCellsReadUnderAMemoryLimit()
    {
        QTemporaryDir dir;
        const QString inside = dir.filePath(S("inside.xlsx")), last = dir.filePath(S("last.xlsx"));
        // This cell lies exactly on the row and column bounds, which shows that both limits are
        // inclusive.
        FarCellWorkbook(inside, 250000, 256);
        FarCellWorkbook(last, 1048576, 16384);
        // VmSize is the address space in use now, in kB. The label is 7 characters long, so mid(7)
        // leaves the number and its unit, and the split keeps the number. It stays 0 if the line
        // is not found, which the check below catches.
        qint64 usedKb = 0;
        {
            QFile status(S("/proc/self/status"));
            QVERIFY(status.open(QIODevice::ReadOnly));
            for (const QByteArray &line : status.readAll().split('\n'))
                if (line.startsWith("VmSize:"))
                    usedKb = line.mid(7).trimmed().split(' ').value(0).toLongLong();
        }
        QVERIFY(usedKb > 0);
        // The limit is set in a child process so that it cannot starve the tests that follow, and
        // so that a reader that dies from it is reported instead of ending the run.
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // The limit is the present size plus 200 MB, in bytes: 300,000 kB in use gives 504,800
            // kB. Holding 250,000 rows at the full 256 columns would mean 64 million cells, which
            // at only 8 bytes each is already 512 MB.
            const rlimit limit{rlim_t(usedKb + 200 * 1024) * 1024, rlim_t(usedKb + 200 * 1024) * 1024};
            setrlimit(RLIMIT_AS, &limit);
            // The exit code tells the parent what went wrong: 2 for wrong contents, 3 for an
            // exception on the file inside the bound, 4 when the file with the last cell opened
            // without an error, and 5 when it failed with some other exception. An earlier failure
            // is kept over a later one.
            int code = 0;
            try {
                // The workbook lives inside the try block, so it is freed before the second file
                // is opened under the same limit.
                TWorkbook wb;
                wb.Open(inside, ImportBound);
                const auto sheets = SheetTexts(wb, true);
                const auto &rows = sheets.front().Rows;
                // A row is as long as its last stored cell requires: one text in the first row,
                // 256 in the last, and none in a row between them. rows counts from 0, so rows[1]
                // is the sheet's second row.
                if (rows.size() != 250000 || rows.front() != QStringList{S("Ann Lee")} || rows.back().size() != 256
                    || rows.back().back() != u"far" || !rows[1].isEmpty())
                    code = 2;
            } catch (...) {
                code = 3;
            }
            try {
                TWorkbook wb;
                wb.Open(last, ImportBound);
                // Reached only when Open accepted the far cell, which is the failure here.
                // EWorkbookError is the expected outcome and leaves the code as it was.
                code = code ? code : 4;
            } catch (const EWorkbookError &) {
            } catch (...) {
                code = code ? code : 5;
            }
            // _exit skips the exit handlers and the flushing of buffers copied from the parent,
            // which could otherwise repeat test output or tear down what the parent still uses.
            _exit(code);
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        // WEXITSTATUS has a meaning only after a normal exit, so death by a signal must be ruled
        // out first.
        QVERIFY2(WIFEXITED(status), "the reader was killed");
        QCOMPARE(WEXITSTATUS(status), 0);
    }

    void contestantsFromAWindowsTextFile()
    {
        TConnected c;
        Select(QString(), 0);
        QTemporaryDir dir;
        const QString file = dir.filePath(S("names.TXT"));
        // The byte F1 is ñ in the Windows Latin code page and is not valid UTF-8 before an "a".
        // The literal is split after it because that "a" is a hex digit and would be read as part
        // of the escape. The blank last line must not add anybody.
        Write(file, QByteArray("Name\tAddress\tDOB\r\nPe\xF1" "a Ana\t12 Main St\t3/5/1980\r\n\r\n"));
        // LastFirst turns "Peña Ana" into the stored name "Ana Peña".
        Layout(ImportSeqFrm->NameList2, {S("LastFirst")});
        Layout(ImportSeqFrm->ListBox2, {S("Address"), S("DOB")});
        TAnswers a;
        ImportContestants(file);
        QCOMPARE(All(S("SELECT RNAME, ADDRESS, DOB FROM AllNames")), QStringList{S("Ana Peña|12 Main St|1980-03-05")});
    }

    void registrations()
    {
        TConnected c;
        MakeEvent();
        // The class description is what ties its charges to an account: an account called Barrel
        // Income exists, so they go to 4010. Nothing is called Youth Income, so the Youth lines
        // fall back to SalesAccount, 4999.
        MakeClass(S("Barrels-Open"), 1, {{S("DESCRIPTION"), S("Barrel Income")}});
        MakeRound(S("Barrels-Open"), 1, {{S("FEE"), 30}});
        MakeRound(S("Barrels-Open"), 2, {{S("FEE"), 35}});
        // With USE set the class's own fee is charged for its rounds, which is why the Youth lines
        // below cost 10.
        MakeClass(S("Youth"), 2, {{S("USE"), true}, {S("FEE"), 10}, {S("DESCRIPTION"), S("Youth Income")}});
        MakeRound(S("Youth"), 1);
        MakeRound(S("Youth"), 2);
        // RACE is false, so an entry here makes a ledger line but no row in Riders.
        MakeClass(S("Stalls"), 3, {{S("RACE"), false}, {S("FEE"), 5}, {S("USE"), true}});
        MakeRound(S("Stalls"), 1);
        Put(S("EItems"), With(Scope(), {{S("REC"), 1}, {S("USERNAME"), S("ADMIN")}, {S("DESCRIPTION"), S("Shavings")},
                                        {S("CREDIT"), 8}, {S("ACCOUNT"), 4100}, {S("DUNMERAL"), true}}));
        Put(S("Accounts"), {{S("REC"), 1}, {S("USERNAME"), S("ADMIN")}, {S("ASSOCIATION"), Assoc}, {S("ACCOUNT"), 4010}, {S("DESCRIPTION"), S("Barrel Income")}});
        Select(QString(), 0);
        SysObj->SalesAccount = 4999;
        SysObj->UserCode = S("AD");

        // Called directly, without showing the form: it fills the list of fields from the event's
        // classes, rounds and items, so these must be stored first.
        ImportRegFrm->FormShow();
        const QStringList offered = FieldLists(ImportRegFrm->ListBox1);
        QCOMPARE(offered, (QStringList{S("<skip>"), S("Name"), S("Animal"), S("Barrels-Open - 1 Go 1"),
                                       S("Barrels-Open - 2 Go 2"), S("Youth - 1 Go 1"), S("Youth - 2 Go 2"),
                                       S("Stalls - 1 Go 1"), S("_Shavings"), S("[Incentive]")}));
        // Columns with "Main" in front are class entries an incentive can go with. The incentive
        // cell holds the name of the class to add, here Youth.
        Layout(ImportRegFrm->ListBox2, {S("Name"), S("Animal"), S("Main Barrels-Open - 1 Go 1"), S("Main Barrels-Open - 2 Go 2"),
                                        S("[Incentive]"), S("Main Stalls - 1 Go 1"), S("_Shavings"), S("Youth - 1 Go 1")});
        QTemporaryDir dir;
        const QString file = dir.filePath(S("Spring Fling registrations.xlsx"));
        // One who paid in full, stale as ticked owing, and one ticked as
        // nothing owed: the import leaves both as the ledger says.
        Put(S("AllNames"), {{S("REC"), 1}, {S("USERNAME"), S("ADMIN")}, {S("ASSOCIATION"), Assoc}, {S("RIDERID"), 300},
                            {S("RNAME"), S("Cy Paid")}, {S("DUE"), true}});
        // Charges stand in CREDIT and payments in DEBIT, so 40 against 40 leaves a balance of 0,
        // and the DUE tick set above must be taken off.
        Put(S("Journal"), With(Scope(), {{S("REC"), 1}, {S("USERNAME"), S("ADMIN")}, {S("RIDERID"), 300}, {S("CREDIT"), 40}}));
        Put(S("Journal"), With(Scope(), {{S("REC"), 2}, {S("USERNAME"), S("ADMIN")}, {S("RIDERID"), 300}, {S("DEBIT"), 40}}));
        // Bo's incentive column stands before his stall entry: it goes
        // with his Barrels entry only.
        QVERIFY(MakeWorkbook(file, {{S("Sheet1"),
                                     QJsonArray{QJsonArray{S("Ann Lee"), S("Dash"), S("x"), S("x"), S("Youth"), S(""), 2, S("x")},
                                                QJsonArray{S("Bo Peep "), S(""), S("x"), S(""), S("Youth"), S("x")},
                                                QJsonArray{},
                                                QJsonArray{QJsonValue(), S("Blue"), S("x")},
                                                QJsonArray{S("Di Late"), S(""), S("x")}}}}));
        TAnswers a;
        ImportRegistrations(file);
        // Class entries come first, then the incentives, then the items, whatever the order of the
        // columns. An incentive line keeps the main class in ECLASS and names the incentive in
        // RMEMO. The 2 in the shavings cell books one line at 8. Ann Lee's credits add up to 93
        // and Bo Peep's to 45, the balances expected further down.
        const QStringList lines{
            S("Ann Lee|Dash|Barrels-Open|1|Go 1|30|30|4010|False"),
            S("Ann Lee|Dash|Barrels-Open|2|Go 2|35|35|4010|False"),
            S("Ann Lee|Dash|Barrels-Open|1|Youth|10|10|4999|False"),
            S("Ann Lee|Dash|Barrels-Open|2|Youth|10|10|4999|False"),
            S("Ann Lee||Shavings|1|Shavings|8|8|4100|True"),
            S("Bo Peep||Barrels-Open|1|Go 1|30|30|4010|False"),
            S("Bo Peep||Stalls|1|Stalls|5|5|4999|False"),
            S("Bo Peep||Barrels-Open|1|Youth|10|10|4999|False"),
        };
        const QString lineSql = S("SELECT RNAME, HORSE, ECLASS, ROUND_NUM, RMEMO, PRICE, CREDIT, ACCOUNT, DUNMERAL FROM "
                                  "Journal WHERE RIDERID <> 300 ORDER BY REC");
        QCOMPARE(All(lineSql), lines);
        QCOMPARE(Count(S("SELECT COUNT(*) FROM Journal WHERE USERNAME = 'ADMIN' AND USERCODE = 'AD' AND GOS = 1 AND "
                         "JDATE = CURRENT_DATE")),
                 8);
        // The run list: each entry linked to its own line, one row an entry; the stall class has none.
        const QString runSql = S("SELECT r.RNAME, r.ECLASS AS RCLASS, r.ROUND_NUM, j.ECLASS AS JCLASS, j.RMEMO FROM Riders r "
                                 "JOIN Journal j ON j.REC = r.GJREC ORDER BY r.REC");
        // An incentive entry runs in the Youth list, while its ledger line belongs to
        // Barrels-Open, so the two class columns differ. Ann Lee's own x under Youth round 1 adds
        // no second row, because her incentive has already entered her there.
        const QStringList runs{S("Ann Lee|Barrels-Open|1|Barrels-Open|Go 1"), S("Ann Lee|Barrels-Open|2|Barrels-Open|Go 2"),
                               S("Ann Lee|Youth|1|Barrels-Open|Youth"),       S("Ann Lee|Youth|2|Barrels-Open|Youth"),
                               S("Bo Peep|Barrels-Open|1|Barrels-Open|Go 1"), S("Bo Peep|Youth|1|Barrels-Open|Youth")};
        QCOMPARE(All(runSql), runs);
        // Blue is absent: it stands in a row without a name, below the end of the data.
        QCOMPARE(All(S("SELECT h.HORSE, h.HORDER FROM Horses h")), QStringList{S("Dash|1")});
        // The data ends at the empty row; what stands below it is listed, and the run lists changed are named.
        const QString memo = a.Memo.join(u'\n');
        QVERIFY2(memo.contains(S("row 4: not read: the data ends at row 3")) && memo.contains(S("row 5: not read")),
                 qPrintable(memo));
        QVERIFY2(memo.contains(S("Run lists changed: Barrels-Open round 1, Barrels-Open round 2, Youth round 1, Youth round 2.")),
                 qPrintable(memo));
        // Every DUE tick as the ledger stands, without a look-up.
        QCOMPARE(All(S("SELECT RNAME, DUE, BALANCE FROM AllNames ORDER BY RNAME")),
                 (QStringList{S("Ann Lee|True|-93"), S("Bo Peep|True|-45"), S("Cy Paid|False|0")}));

        TAnswers again;
        // The lines, the run lists and the three names must be the same as before, so importing a
        // corrected workbook again does not charge anybody twice.
        ImportRegistrations(file);
        QCOMPARE(All(lineSql), lines);
        QCOMPARE(All(runSql), runs);
        QCOMPARE(Count(S("SELECT COUNT(*) FROM AllNames")), 3);
        QVERIFY2(again.Memo.join(u'\n').contains(S("No run list was changed.")), qPrintable(again.Memo.join(u'\n')));

        // Undrawn like entries taken at the desk, so a new draw takes them all.
        QCOMPARE(All(S("SELECT DISTINCT DGROUP FROM Riders")), QStringList{S("0")});
        // NewDraw works on the selected round, so the selection must come first. It moves the
        // entries from group 0 to group 1 and gives them a draw position above 0.
        Select(S("Barrels-Open"), 1);
        RaceObj->NewDraw();
        QCOMPARE(All(S("SELECT RNAME, DGROUP FROM Riders WHERE ECLASS = 'Barrels-Open' AND ROUND_NUM = 1 AND RDRAW > 0 "
                       "ORDER BY RNAME")),
                 (QStringList{S("Ann Lee|1"), S("Bo Peep|1")}));
    }

    // A round whose payouts are computed is changed only once the user
    // agrees, and its money is cleared; one with checks is not changed.
    void registrationsIntoAPaidRound()
    {
        TConnected c;
        MakeEvent();
        MakeClass(S("Poles"), 1);
        // PAID marks the round as having computed payouts; together with the 60 in RMONEY below it
        // is what the import must clear.
        MakeRound(S("Poles"), 1, {{S("FEE"), 30}, {S("PAID"), true}});
        Put(S("AllNames"), {{S("REC"), 1}, {S("USERNAME"), S("ADMIN")}, {S("ASSOCIATION"), Assoc}, {S("RIDERID"), 300},
                            {S("RNAME"), S("Cy Dee")}});
        Put(S("Riders"), With(Scope(), {{S("REC"), 1}, {S("USERNAME"), S("ADMIN")}, {S("ECLASS"), S("Poles")},
                                        {S("ROUND_NUM"), 1}, {S("RIDERID"), 300}, {S("RNAME"), S("Cy Dee")},
                                        {S("RMONEY"), 60}}));
        Select(QString(), 0);
        ImportRegFrm->FormShow();
        Layout(ImportRegFrm->ListBox2, {S("Name"), S("Main Poles - 1 Go 1")});
        QTemporaryDir dir;
        const QString file = dir.filePath(S("r.xlsx"));
        QVERIFY(MakeWorkbook(file, {{S("Sheet1"), QJsonArray{QJsonArray{S("Ann Lee"), S("x")}}}}));
        const QString question = S("The payouts computed for Poles round 1 will be cleared. Import?");
        {
            // A plain recorder, because the answers differ: Yes to importing the file, then No to
            // clearing the payouts.
            TDialogRecorder no;
            no.Answer(mrYes);
            no.Answer(mrNo);
            ImportRegistrations(file);
            QVERIFY2(no.Saw(question), qPrintable(no.Texts().join(u'\n')));
            QCOMPARE(Count(S("SELECT COUNT(*) FROM Riders")), 1);
            // Neither the entry nor its charge is left behind after the No, and the rider's row
            // count shows the same.
            QCOMPARE(Count(S("SELECT COUNT(*) FROM Journal")), 0);
        }
        {
            TAnswers yes;
            yes.Rec.Answer(mrYes);
            ImportRegistrations(file);
            QVERIFY(yes.Rec.Saw(question));
            // The empty second field shows that Cy Dee's 60 is gone; the new entry has no money
            // yet.
            QCOMPARE(All(S("SELECT RNAME, RMONEY FROM Riders ORDER BY REC")), (QStringList{S("Cy Dee|"), S("Ann Lee|")}));
            QCOMPARE(Count(S("SELECT COUNT(*) FROM EClassesDet WHERE PAID = TRUE")), 0);
        }
        // A check written for the round: the import is refused whole.
        Put(S("Journal"), With(Scope(), {{S("REC"), 900}, {S("USERNAME"), S("ADMIN")}, {S("ECLASS"), S("Poles")},
                                         {S("ROUND_NUM"), 1}, {S("PAYOUT"), true}, {S("STATUS"), S("Open")}}));
        // The same path is written again with another name, so that Bo Peep can only come from
        // this last import.
        QVERIFY(MakeWorkbook(file, {{S("Sheet1"), QJsonArray{QJsonArray{S("Bo Peep"), S("x")}}}}));
        TAnswers refused;
        ImportRegistrations(file);
        QVERIFY2(refused.Rec.Saw(PayoutCalc::ChecksWrittenText + S(" (Poles round 1) Nothing was imported.")),
                 qPrintable(refused.Rec.Texts().join(u'\n')));
        // A refused import must not leave the new name behind in AllNames either.
        QCOMPARE(Count(S("SELECT COUNT(*) FROM AllNames WHERE RNAME = 'Bo Peep'")), 0);
        QCOMPARE(Count(S("SELECT COUNT(*) FROM Riders")), 2);
    }

    void draw()
    {
        TConnected c;
        MakeEvent();
        // One fee for the class's rounds: the draw charges it, as a charge
        // typed at the ledger does, not the round's own.
        MakeClass(S("Poles"), 1, {{S("DESCRIPTION"), S("Pole Income")}, {S("USE"), true}, {S("FEE"), 25}});
        MakeRound(S("Poles"), 1, {{S("FEE"), 20}});
        Put(S("Accounts"), {{S("REC"), 1}, {S("USERNAME"), S("ADMIN")}, {S("ASSOCIATION"), Assoc}, {S("ACCOUNT"), 4020}, {S("DESCRIPTION"), S("Pole Income")}});
        // The workbook names no class, so the entries go to the class and round selected here.
        Select(S("Poles"), 1);
        // The race object carries a fee of its own as well; the lines below are still priced at
        // 25, the class's fee.
        RaceObj->Fee = Currency::FromScaled(200000);
        QTemporaryDir dir;
        const QString file = dir.filePath(S("NBHA Draw.xlsx"));
        // Reading a sheet stops at its empty row and goes on with the next sheet. Ed Late and
        // "Open 4D" are therefore reported, with row numbers that start anew in each sheet, and Cy
        // Dee on the third sheet is still imported. Draw positions may be numbers or text.
        QVERIFY(MakeWorkbook(file, {{S("Slack"), QJsonArray{QJsonArray{S("Name"), S("Horse"), S("Draw")},
                                                            QJsonArray{S("Ann Lee"), S("Dash"), 2}, QJsonArray{S("Bo Peep"), S(""), S("1")},
                                                            QJsonArray{}, QJsonArray{S("Ed Late"), S(""), 7}}},
                                    {S("Notes"), QJsonArray{QJsonArray{S("Bring your own")}, QJsonArray{},
                                                            QJsonArray{S("Open 4D"), S(""), 99}}},
                                    {S("Perf"), QJsonArray{QJsonArray{S("Name")}, QJsonArray{S("Cy Dee"), S("Red"), 3}}}}));
        TAnswers a;
        ImportDraw(file);
        // The draw position is kept in both tables, so both are read. The order is that of
        // storing, sheet by sheet, not that of the draw: Ann Lee with 2 comes before Bo Peep with
        // 1.
        const QString sql = S("SELECT j.RNAME, j.HORSE, j.RDRAW, j.PRICE, j.ACCOUNT, r.RDRAW, r.ECLASS FROM Journal j JOIN "
                              "Riders r ON r.GJREC = j.REC ORDER BY j.REC");
        const QStringList rows{S("Ann Lee|Dash|2|25|4020|2|Poles"), S("Bo Peep||1|25|4020|1|Poles"),
                               S("Cy Dee|Red|3|25|4020|3|Poles")};
        QCOMPARE(All(sql), rows);
        // Imported in draw order: the draw's first group.
        QCOMPARE(All(S("SELECT DISTINCT DGROUP FROM Riders")), QStringList{S("1")});
        const QString memo = a.Memo.join(u'\n');
        QVERIFY2(memo.contains(S("Sheet \"Slack\", row 5: not read")) && memo.contains(S("Sheet \"Notes\", row 3: not read")),
                 qPrintable(memo));
        // Three names also means that the line "Bring your own" on the Notes sheet was not taken
        // for a contestant.
        QCOMPARE(Count(S("SELECT COUNT(*) FROM AllNames")), 3);
        QCOMPARE(All(S("SELECT RNAME, DUE FROM AllNames ORDER BY RNAME")),
                 (QStringList{S("Ann Lee|True"), S("Bo Peep|True"), S("Cy Dee|True")}));
        TAnswers again;
        ImportDraw(file);
        QCOMPARE(All(sql), rows);
        QCOMPARE(Count(S("SELECT COUNT(*) FROM Journal")), 3);
    }

    void ledgerOfOneAssociation()
    {
        TConnected c;
        Select(QString(), 0);
        for (int i = 1; i <= 3; ++i)
            Put(S("Journal"), {{S("REC"), i * 10}, {S("USERNAME"), S("CLERK")}, {S("ASSOCIATION"), i == 2 ? S("WPRA") : Assoc},
                               {S("RMEMO"), S("old %1").arg(i)}});
        QTemporaryDir dir;
        // The fields are found by position: 16 values fill columns A to P, four empty cells Q to
        // T, then the memo is U, the price V, the account W, X stays empty and the credit is Y.
        // Adding or dropping a cell shifts everything after it, including the column named in the
        // error message.
        auto row = [](const QString &mark, const QString &assoc, const QString &memo, const QJsonValue &credit) {
            QJsonArray r{mark, S("someone"), assoc, 7, S("Barrels"), 12, S("TRUE"), S("false"), S("AD"),
                         DateCell(S("2025-03-05")), QJsonValue(), S("Ann Lee"), S("Dash"), QJsonValue(), 1, 1};
            for (int i = 0; i < 4; ++i)
                r.append(QJsonValue());
            r.append(memo);
            r.append(25);
            r.append(4010);
            r.append(QJsonValue());
            r.append(credit);
            return r;
        };
        const QJsonArray heading{S("x")};
        const QString good = dir.filePath(S("NBHA Ledger.xlsx"));
        // The marks 7 and 3 run against the order of the rows. The lines are still numbered in
        // sheet order, so "first" is expected before "second".
        QVERIFY(MakeWorkbook(good, {{S("Ledger"), QJsonArray{heading, row(S("7"), Assoc, S("first"), 25),
                                                             row(S("3"), Assoc, S("second"), S("$1,025.50"))}}}));
        const QString bad = dir.filePath(S("bad.xlsx"));
        // The heading is row 1, so the fourth line, whose credit is "lots", is row 5. Three good
        // lines stand before it and must not be stored.
        QVERIFY(MakeWorkbook(bad, {{S("Ledger"), QJsonArray{heading, row(S("1"), Assoc, S("a"), 1), row(S("1"), Assoc, S("b"), 1),
                                                            row(S("1"), Assoc, S("c"), 1), row(S("1"), Assoc, S("d"), S("lots"))}}}));
        // Taken over both associations, so that a change to the other one's lines would show too.
        const QString before = All(S("SELECT REC, USERNAME, ASSOCIATION, RMEMO FROM Journal ORDER BY REC")).join(u';');

        // Any user may import; the lines keep the user the sheet names.
        SysObj->UserAccess = S("Power");
        {
            TAnswers a;
            ImportLedger(bad);
            QVERIFY2(a.Memo.join(u'\n').contains(S("row 5, column Y: 'lots' is not an amount of money for CREDIT")),
                     qPrintable(a.Memo.join(u'\n')));
        }
        QCOMPARE(All(S("SELECT REC, USERNAME, ASSOCIATION, RMEMO FROM Journal ORDER BY REC")).join(u';'), before);

        // No to the replacement keeps the ledger as it was.
        {
            TAnswers no;
            // The Yes already queued answers the import question; this No answers the one about
            // replacing the ledger.
            no.Rec.Answer(mrNo);
            ImportLedger(good);
            QVERIFY2(
                no.Rec.Saw(S("The import replaces the ledger of NBHA: its 2 stored lines are deleted and the 2 lines "
                             "of NBHA Ledger.xlsx take their place. Replace the ledger?")),
                qPrintable(no.Rec.Texts().join(u'\n')));
        }
        QCOMPARE(All(S("SELECT REC, USERNAME, ASSOCIATION, RMEMO FROM Journal ORDER BY REC")).join(u';'), before);

        TAnswers a;
        a.Rec.Answer(mrYes); // and Yes to replacing the ledger
        ImportLedger(good);
        QCOMPARE(All(S("SELECT REC, USERNAME, ASSOCIATION, RMEMO FROM Journal WHERE ASSOCIATION = 'WPRA'")),
                 QStringList{S("20|CLERK|WPRA|old 2")});
        const QStringList mine = All(S("SELECT REC, USERNAME, EVENT, WEB, REFUNDED, JDATE, ROUND_NUM, RMEMO, PRICE, ACCOUNT, "
                                       "CREDIT FROM Journal WHERE ASSOCIATION = 'NBHA' ORDER BY REC"));
        QCOMPARE(mine.size(), 2);
        // Numbered above every line kept, none shared with another association's.
        QVERIFY(mine[0].section(u'|', 0, 0).toInt() > 20);
        // The new lines are numbered without a gap.
        QCOMPARE(mine[1].section(u'|', 0, 0).toInt(), mine[0].section(u'|', 0, 0).toInt() + 1);
        QCOMPARE(mine[0].section(u'|', 1), S("someone|7|True|False|2025-03-05|1|first|25|4010|25"));
        // Fields count from 0, so 10 is CREDIT, the last column selected. The text "$1,025.50" is
        // read as an amount, without its sign and comma.
        QCOMPARE(mine[1].section(u'|', 10), S("1025.5"));
    }

    void copyFromAnotherAssociation()
    {
        TConnected c;
        Select(QString(), 0);
        // NICKNAME is filled here so that its absence from the copy can be seen; AQHA and STATE
        // below serve the same purpose.
        Put(S("AllNames"), {{S("REC"), 1}, {S("USERNAME"), S("ADMIN")}, {S("ASSOCIATION"), S("WPRA")}, {S("RIDERID"), 40},
                            {S("RNAME"), S("Ann Lee")}, {S("FIRST_NAME"), S("Ann")}, {S("LAST_NAME"), S("Lee")},
                            {S("DOB"), QDate(1990, 3, 5)}, {S("NICKNAME"), S("Annie")}});
        Put(S("AllNames"), {{S("REC"), 2}, {S("USERNAME"), S("ADMIN")}, {S("ASSOCIATION"), S("WPRA")}, {S("RIDERID"), 41},
                            {S("RNAME"), S("Bo Peep")}});
        // Stored without a name (as an old editor could): not copied.
        Put(S("AllNames"), {{S("REC"), 3},
                            {S("USERNAME"), S("ADMIN")},
                            {S("ASSOCIATION"), S("WPRA")},
                            {S("RIDERID"), 39},
                            {S("RNAME"), S("  ")}});
        // HORDER is 3 - h, so the horse stored first is second in order. A copy that numbered the
        // horses as they were stored would swap them.
        for (int h = 1; h <= 2; ++h)
            Put(S("Horses"), {{S("REC"), h}, {S("USERNAME"), S("ADMIN")}, {S("ASSOCIATION"), S("WPRA")}, {S("RIDERID"), 40},
                              {S("HORDER"), 3 - h}, {S("HORSE"), h == 1 ? S("Second") : S("First")}, {S("AQHA"), S("X1")}});
        // AORDER is 2 although this is the rider's one membership, which shows that the copy keeps
        // the number and does not count anew from 1.
        Put(S("Members"), {{S("REC"), 1}, {S("ASSOCIATION"), S("WPRA")}, {S("RIDERID"), 40}, {S("AORDER"), 2},
                           {S("ASSOC"), S("WPRA")}, {S("MEMBER"), S("W9")}, {S("STATE"), S("TX")}});
        {
            TAnswers a;
            CopyAssocContestants(Assoc);
            QVERIFY(a.Rec.Saw(S("You cannot copy contestants to the same association.")));
        }
        TAnswers a;
        CopyAssocContestants(S("WPRA"));
        // New numbers continue above the highest of either association: 41 is in use, so 40
        // becomes 42 and 41 becomes 43. The horses and the membership must carry 42 as well, or
        // they would belong to nobody in NBHA.
        QCOMPARE(All(S("SELECT RIDERID, RNAME, FIRST_NAME, DOB, NICKNAME FROM AllNames WHERE ASSOCIATION = 'NBHA' ORDER BY RIDERID")),
                 (QStringList{S("42|Ann Lee|Ann|1990-03-05|"), S("43|Bo Peep|||")}));
        QCOMPARE(All(S("SELECT RIDERID, HORDER, HORSE, AQHA FROM Horses WHERE ASSOCIATION = 'NBHA' ORDER BY HORDER")),
                 (QStringList{S("42|1|First|"), S("42|2|Second|")}));
        QCOMPARE(All(S("SELECT RIDERID, AORDER, MEMBER, STATE FROM Members WHERE ASSOCIATION = 'NBHA'")),
                 QStringList{S("42|2|W9|")});
        // The source keeps its three rows, the nameless one included: contestants are copied, not
        // moved.
        QCOMPARE(Count(S("SELECT COUNT(*) FROM AllNames WHERE ASSOCIATION = 'WPRA'")), 3);
    }

private:
    // Gives the items' texts from top to bottom, so that one comparison checks both the fields
    // offered and their order.
    static QStringList FieldLists(QListWidget *l)
    {
        QStringList out;
        for (int i = 0; i < l->count(); ++i)
            out << l->item(i)->text();
        return out;
    }
};

// The macro supplies main and, with the widgets module in use, a QApplication, which the forms
// need. The .moc include below is required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestImports)
#include "test_imports.moc"
