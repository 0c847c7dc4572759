// What every export shares, read back by another program (openpyxl):
// cells keep what was typed, sheet names always open, and the save asks
// before it replaces a file and never reports a save that did not happen.

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

#include "core/WorkbookExportU.h"
#include "platform/DialogsU.h"
#include "platform/WorkbookU.h"
#include "testing/FixtureU.h"
#include "testing/OpenpyxlU.h"

using namespace Testing;
using namespace WorkbookExport;

namespace {
// Builds workbooks, saves them and judges the files and messages that result. A TWorkbookWriter
// gets its target path first, then sheets and cells, and Save does the writing, the asking and the
// reporting. A TDialogRecorder has to exist before Save is called, since it catches the messages
// and supplies the queued answers. SheetName is tested apart from saving, with a list of taken
// names that the caller keeps for one workbook.
QString S(const char *t) { return QString::fromUtf8(t); }
}

class TestWorkbookExport : public QObject {
    Q_OBJECT

private slots:
    void cellsKeepWhatWasTyped()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(S("cells.xlsx"));
        TWorkbookWriter wb(file);
        wb.AddSheet();
        // The last number is the column, counted from 1; the JSON read back counts from 0. Without
        // a kind the value is stored as text, so 007 keeps its zeros and 1-2 does not become a
        // date.
        Put(wb, 1, 1, 1, S("=1+1"));
        Put(wb, 1, 1, 2, S("007"));
        Put(wb, 1, 1, 3, S("1-2"));
        Put(wb, 1, 1, 4, S("05001"));
        Put(wb, 1, 1, 5, S("12.50"), Number); // a stored decimal
        Put(wb, 1, 1, 6, QDate(2026, 2, 3), Date);
        Put(wb, 1, 1, 7, true, Flag);
        Put(wb, 1, 1, 8, QVariant(), Number); // empty stays empty
        Put(wb, 1, 1, 9, S("abc"), Number);   // not a number: kept as text
        TDialogRecorder rec;
        QVERIFY(Save(wb, S("Test")));
        const QJsonArray book = ReadWorkbook(file);
        // SheetGrid joins a row with bars and marks numbers with # and dates with @, so a number
        // stored as text would show. The empty cell is the gap between two bars.
        QCOMPARE(SheetGrid(book.at(0)), QStringList{S("=1+1|007|1-2|05001|#12.5|@2026-02-03|TRUE||abc")});
        // "=1+1" is a text cell, not a formula openpyxl would report as "f".
        const QJsonArray cells = book.at(0).toObject().value(S("rows")).toArray().at(0).toArray();
        for (int c : {0, 1, 2, 3})
            QCOMPARE(cells.at(c).toArray().at(0).toString(), S("s"));
        QCOMPARE(rec.Texts(), QStringList{file + S(" has been saved.")});
    }

    void sheetNamesAlwaysOpen_data()
    {
        QTest::addColumn<QString>("wanted");
        QTest::addColumn<QString>("name");
        // Characters that a sheet name may not hold are removed, not replaced by another.
        QTest::newRow("slash") << "Open/2D1" << "Open2D1";
        QTest::newRow("backslash") << "Open\\2D1" << "Open2D1";
        QTest::newRow("brackets") << "[Youth] 1" << "Youth 1";
        QTest::newRow("colon") << "A:B" << "AB";
        QTest::newRow("question") << "Who?" << "Who";
        QTest::newRow("star") << "*Star*" << "Star";
        QTest::newRow("every one") << "a/b/c\\d[e]f" << "abcdef";
        // Excel allows at most 31 characters in a sheet name.
        QTest::newRow("40 characters") << QString(40, u'x') << QString(31, u'x');
        QTest::newRow("apostrophes") << "'Quoted'" << "Quoted";
        QTest::newRow("nothing left") << "[]" << "Sheet";
    }
    void sheetNamesAlwaysOpen()
    {
        QFETCH(QString, wanted);
        QFETCH(QString, name);
        // A fresh list for each row, so no name gets a number here.
        QStringList taken;
        QCOMPARE(SheetName(wanted, taken), name);
    }

    void namesThatCleanAlikeGetANumber()
    {
        QStringList taken;
        QCOMPARE(SheetName(S("Open/1"), taken), S("Open1"));
        // Cleans to Open1, which the call before added to the list, so it gets the next number.
        QCOMPARE(SheetName(S("Open[1]"), taken), S("Open1 (2)"));
        // Names are compared without regard to case, as Excel does, so both Open1 and Open1 (2)
        // are in the way and the number becomes 3. The capitals themselves are kept.
        QCOMPARE(SheetName(S("OPEN1"), taken), S("OPEN1 (3)"));
        const QString longName = SheetName(QString(40, u'y'), taken);
        const QString second = SheetName(QString(35, u'y') + u'?', taken);
        // The 35 letters are cut to 31 and clash with the first name; the cut then goes to 27 to
        // make room for the 4 characters of the suffix, 31 in all.
        QCOMPARE(second, QString(27, u'y') + S(" (2)"));
        QVERIFY(longName.size() == 31 && second.size() == 31);
        // and the workbook takes them all
        TWorkbook wb;
        wb.New();
        for (const QString &n : taken)
            wb.SetSheetName(wb.AddSheet(), n);
        // One more than the five names, because a new workbook starts with a sheet of its own.
        QCOMPARE(wb.SheetCount(), int(taken.size()) + 1);
    }

    void replaceProtocol_data()
    {
        QTest::addColumn<QString>("before"); // "", "file", "read-only", "folder"
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("replaced");
        const QString q = S("File Exists. Replace with this new file?");
        QTest::newRow("no file") << "" << int(mrYes) << QStringList{S("<file> has been saved.")} << true;
        QTest::newRow("No") << "file" << int(mrNo) << QStringList{q} << false;
        QTest::newRow("Yes") << "file" << int(mrYes) << QStringList{q, S("<file> has been saved.")} << true;
        // After a Yes the old file's read-only permission does not stop the replacement.
        QTest::newRow("read-only") << "read-only" << int(mrYes) << QStringList{q, S("<file> has been saved.")} << true;
        QTest::newRow("undeletable") << "folder" << int(mrYes) << QStringList{q, S("Unable to replace file.")} << false;
    }
    void replaceProtocol()
    {
        QFETCH(QString, before);
        QFETCH(int, answer);
        QFETCH(QStringList, shown);
        QFETCH(bool, replaced);
        QTemporaryDir dir;
        const QString file = dir.filePath(S("out.xlsx"));
        if (before == u"folder") {
            // A folder that is not empty takes the file's name, so it cannot be deleted as a file
            // would be.
            QVERIFY(QDir(dir.path()).mkpath(S("out.xlsx/inside")));
        } else if (!before.isEmpty()) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old");
            f.close();
            if (before == u"read-only")
                QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        }
        TWorkbookWriter wb(file);
        wb.AddSheet();
        wb.SetText(1, 1, 1, S("new"));
        TDialogRecorder rec;
        rec.Answer(answer);
        // Save returns true only when the new file is in place; both a No and a failed delete give
        // false.
        QCOMPARE(Save(wb, S("Test")), replaced);
        QStringList texts = rec.Texts();
        texts.replaceInStrings(file, S("<file>"));
        QCOMPARE(texts, shown);
        if (before == u"folder") {
            QVERIFY(QFileInfo(file).isDir());
        } else if (replaced) {
            QCOMPARE(SheetGrid(ReadWorkbook(file).at(0)), QStringList{S("new")});
        } else {
            // After a No the old bytes must be untouched.
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("old"));
        }
        // nothing half-written is left beside it
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(S(".out.xlsx.")), QStringList{});
    }

    void aFailedSaveSaysWhyAndNotSaved()
    {
        // Creating the writer does not touch the disk, so the missing folder first matters in
        // Save.
        TWorkbookWriter wb(S("/nonexistent-folder/x.xlsx"));
        wb.AddSheet();
        wb.SetText(1, 1, 1, S("lost"));
        TDialogRecorder rec;
        QVERIFY(!Save(wb, S("Test")));
        // One message carries the reason; no second one follows to say that the save failed or
        // succeeded.
        QCOMPARE(rec.Texts().size(), 1);
        QVERIFY(rec.Texts().at(0).contains(S("does not exist")));
        QVERIFY(!rec.Saw(S("has been saved.")));
    }
};

// Runs with a QCoreApplication and so needs no display; the dialogs are recorded, not shown.
QTEST_GUILESS_MAIN(TestWorkbookExport)
#include "test_workbookexport.moc"
