/*
 * Checks workbook reading and writing against a second implementation: files made by openpyxl are
 * opened here, and files saved here are read back through the helpers as JSON. TWorkbook holds a
 * whole workbook in memory and puts new sheets in front, while TWorkbookWriter adds sheets at the
 * end and closes rows as they are flushed. Sheets, rows and columns count from 1 in both classes,
 * but from 0 in the JSON. Errors arrive as EWorkbookError, and the tests also check what state a
 * failure leaves behind.
 */
#include "platform/WorkbookU.h"
#include "testing/FixtureU.h"
#include "testing/ProgramU.h"
#include "testing/OpenpyxlU.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Testing;

// Qt Test runs the slots on one object, and a slot with a _data partner runs once for each row of
// its table.
class TestWorkbook : public QObject {
    Q_OBJECT

private slots:
    void readsWhatAnotherProgramWrote();
    void writtenCellsReadBackElsewhere_data();
    void writtenCellsReadBackElsewhere();
    void newSheetsGoInFrontAndSaveInThatOrder();
    void badFilesGetTheirOwnMessage_data();
    void badFilesGetTheirOwnMessage();
    void failedSaveKeepsTheEarlierFile();
    void writerHandsOnFinishedRowsAndKeepsTheRest();
    void sheetNamesAWorkbookCannotHoldAreRefused();
    void serialsAndNumbersAsText();

private:
    QString Path(const QString &name) const { return Dir.filePath(name); }
    // One folder serves the whole run, so each test must use file names of its own.
    QTemporaryDir Dir;
};

void TestWorkbook::readsWhatAnotherProgramWrote()
{
    const QString file = Path(QStringLiteral("made.xlsx"));
    // The rows mix kinds that are easily confused: trailing blanks, an empty row, a missing first
    // cell, a real date beside the same date as text, and digits with leading zeros.
    QJsonArray rows{
        QJsonArray{QStringLiteral("José Ñúñez  "), 12, 3.25, true},
        QJsonArray{},
        QJsonArray{QJsonValue(), DateCell(QStringLiteral("2024-03-05")), QStringLiteral("3/5/2024"), QStringLiteral("007")},
        QJsonArray{FormulaCell(QStringLiteral("=B1*2")), 12345678901.0, -0.5, QString(300, u'x')},
    };
    QVERIFY(MakeWorkbook(file, {{QStringLiteral("Entries"), rows}, {QStringLiteral("Second"), QJsonArray{QJsonArray{QStringLiteral("b")}}}}));
    TWorkbook wb;
    wb.Open(file);
    // A workbook just opened counts as saved, because it still matches its file.
    QVERIFY(wb.Saved());
    QCOMPARE(wb.SheetCount(), 2);
    QCOMPARE(wb.SheetName(1), QStringLiteral("Entries"));
    QCOMPARE(wb.SheetName(2), QStringLiteral("Second"));
    // The empty second row counts, so there are 4 rows, and the column count is that of the widest
    // row.
    QCOMPARE(wb.RowCount(1), 4);
    QCOMPARE(wb.ColumnCount(1), 4);
    QCOMPARE(wb.Text(1, 1, 1), QStringLiteral("José Ñúñez  "));
    QCOMPARE(wb.Text(1, 1, 2), QStringLiteral("12"));
    QCOMPARE(wb.Text(1, 1, 3), QStringLiteral("3.25"));
    QCOMPARE(wb.Text(1, 1, 4), QStringLiteral("TRUE"));
    QCOMPARE(wb.Text(1, 2, 1), QString());
    // Cells 2 and 3 of this row both read as 3/5/2024. Only the kind tells the date from the text.
    QCOMPARE(wb.Cell(1, 3, 2).Kind, TCell::Date);
    QCOMPARE(wb.Text(1, 3, 2), QStringLiteral("3/5/2024"));
    QCOMPARE(wb.Cell(1, 3, 3).Kind, TCell::Text);
    QCOMPARE(wb.Text(1, 3, 4), QStringLiteral("007"));
    // openpyxl keeps no value with a formula: the formula is what there is.
    QCOMPARE(wb.Text(1, 4, 1), QStringLiteral("=B1*2"));
    QCOMPARE(wb.Text(1, 4, 2), QStringLiteral("12345678901"));
    QCOMPARE(wb.Text(1, 4, 3), QStringLiteral("-0.5"));
    QCOMPARE(wb.Text(1, 4, 4).size(), 300);
    // A cell outside the used range reads as empty and raises no error.
    QCOMPARE(wb.Text(1, 99, 99), QString());
    QCOMPARE(wb.Text(2, 1, 1), QStringLiteral("b"));
}

void TestWorkbook::writtenCellsReadBackElsewhere_data()
{
    // The entry is what a user would type, the type is the code ReadWorkbook reports (s text, n
    // number, d date, f formula), and the value is the cell's content as text.
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("value");
    QTest::newRow("plain text") << QStringLiteral("Barrels Open") << QStringLiteral("s") << QStringLiteral("Barrels Open");
    QTest::newRow("number") << QStringLiteral("42") << QStringLiteral("n") << QStringLiteral("42");
    QTest::newRow("decimals") << QStringLiteral("17.345") << QStringLiteral("n") << QStringLiteral("17.345");
    QTest::newRow("money") << QStringLiteral("$1,234.50") << QStringLiteral("n") << QStringLiteral("1234.5");
    // Parentheses mean a negative amount, so (12.00) is stored as -12.
    QTest::newRow("money negative") << QStringLiteral("(12.00)") << QStringLiteral("n") << QStringLiteral("-12");
    QTest::newRow("date") << QStringLiteral("3/14/2025") << QStringLiteral("d") << QStringLiteral("2025-03-14");
    QTest::newRow("iso date") << QStringLiteral("2025-03-14") << QStringLiteral("d") << QStringLiteral("2025-03-14");
    QTest::newRow("formula") << QStringLiteral("=1+2") << QStringLiteral("f") << QStringLiteral("=1+2");
    QTest::newRow("not a number") << QStringLiteral("12 Main St") << QStringLiteral("s") << QStringLiteral("12 Main St");
    // A comma must set off groups of three digits. 1,23 does not, so it stays text, while
    // $1,234.50 above becomes the number 1234.5.
    QTest::newRow("bad grouping") << QStringLiteral("1,23") << QStringLiteral("s") << QStringLiteral("1,23");
    QTest::newRow("accents") << QStringLiteral("Peña") << QStringLiteral("s") << QStringLiteral("Peña");
}

void TestWorkbook::writtenCellsReadBackElsewhere()
{
    QFETCH(QString, entry);
    QFETCH(QString, type);
    QFETCH(QString, value);
    TWorkbook wb;
    wb.New();
    QVERIFY(!wb.Saved());
    // SetEntry decides the kind of cell from the text, unlike the typed setters below. Row 1 is
    // left empty, so the saved file must also keep the gap.
    wb.SetEntry(1, 2, 3, entry);
    // The typed writes beside it hold exactly what they were given.
    wb.SetText(1, 3, 1, QStringLiteral("42"));
    wb.SetNumber(1, 3, 2, 7.5);
    wb.SetDate(1, 3, 3, QDate(2026, 1, 31));
    wb.SetBoolean(1, 3, 4, false);
    // The row's tag goes into the name, giving each data row its own file: "plain text" is saved
    // as entry-plain_text.xlsx.
    const QString file = Path(QStringLiteral("entry-%1.xlsx").arg(QTest::currentDataTag()).replace(u' ', u'_'));
    wb.Save(file);
    QVERIFY(wb.Saved());
    const QJsonArray sheets = ReadWorkbook(file);
    QCOMPARE(sheets.size(), 1);
    const QJsonArray rows = sheets[0][QStringLiteral("rows")].toArray();
    // Row 2, column 3 is found at indexes 1 and 2. Each cell is a pair of type code and value.
    const QJsonArray cell = rows[1].toArray()[2].toArray();
    QCOMPARE(cell[0].toString(), type);
    // Numbers arrive as doubles and are turned into text first, so one column of expected texts
    // serves every type.
    QCOMPARE(cell[1].isDouble() ? TWorkbook::NumberText(cell[1].toDouble()) : cell[1].toString(), value);
    const QJsonArray typed = rows[2].toArray();
    QCOMPARE(typed[0].toArray()[0].toString(), QStringLiteral("s"));
    // SetText keeps 42 as text, whereas the "number" row shows SetEntry turning the same
    // characters into a number.
    QCOMPARE(typed[0].toArray()[1].toString(), QStringLiteral("42"));
    QCOMPARE(typed[1].toArray()[1].toDouble(), 7.5);
    QCOMPARE(typed[2].toArray()[1].toString(), QStringLiteral("2026-01-31"));
    QCOMPARE(typed[3].toArray()[0].toString(), QStringLiteral("b"));
    QCOMPARE(typed[3].toArray()[1].toBool(), false);

    // And ours reads its own file back the same.
    TWorkbook back;
    back.Open(file);
    QCOMPARE(back.Text(1, 3, 1), QStringLiteral("42"));
    QCOMPARE(back.Text(1, 3, 3), QStringLiteral("1/31/2026"));
    QCOMPARE(back.Text(1, 3, 4), QStringLiteral("FALSE"));
}

void TestWorkbook::newSheetsGoInFrontAndSaveInThatOrder()
{
    TWorkbook wb;
    wb.New();
    wb.SetText(1, 1, 1, QStringLiteral("first made"));
    // A new sheet takes position 1 and pushes the others back, so an index held from before then
    // points at a different sheet. After two additions the original sheet is number 3.
    QCOMPARE(wb.AddSheet(), 1);
    wb.SetSheetName(1, QStringLiteral("Barrels 1 Go 1"));
    QCOMPARE(wb.AddSheet(QStringLiteral("Poles 1")), 1);
    QCOMPARE(wb.SheetCount(), 3);
    QCOMPARE(wb.ActiveSheet(), 1);
    wb.SetText(1, 1, 1, QStringLiteral("newest"));
    wb.SetText(1, 1, 1, QString()); // an empty text empties the cell
    wb.SetText(1, 2, 1, QStringLiteral("newest"));
    const QString file = Path(QStringLiteral("order.xlsx"));
    wb.Save(file);
    const QJsonArray sheets = ReadWorkbook(file);
    QCOMPARE(sheets.size(), 3);
    QCOMPARE(sheets[0][QStringLiteral("name")].toString(), QStringLiteral("Poles 1"));
    QCOMPARE(sheets[1][QStringLiteral("name")].toString(), QStringLiteral("Barrels 1 Go 1"));
    QCOMPARE(sheets[2][QStringLiteral("name")].toString(), QStringLiteral("Sheet1"));
    QVERIFY(sheets[0][QStringLiteral("active")].toBool());
    // Row 1 was emptied again but still counts, because row 2 below it holds text.
    QCOMPARE(sheets[0][QStringLiteral("rows")].toArray().size(), 2);
    QCOMPARE(sheets[2][QStringLiteral("rows")].toArray()[0].toArray()[0].toArray()[1].toString(), QStringLiteral("first made"));
    // A change after the save: the workbook is no longer as its file.
    wb.SetNumber(3, 5, 5, 1);
    QVERIFY(!wb.Saved());
}

void TestWorkbook::badFilesGetTheirOwnMessage_data()
{
    // Only "old format", "text" and "empty file" are written from these bytes. The test builds the
    // two damaged archives itself and writes nothing for "missing".
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("says");
    QTest::newRow("old format") << QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(600, '\0')
                                << QStringLiteral("save it as an .xlsx workbook");
    QTest::newRow("text") << QByteArray("Name,Horse\nJo,Blue\n") << QStringLiteral("is not a workbook or is damaged");
    QTest::newRow("empty file") << QByteArray() << QStringLiteral("is not a workbook or is damaged");
    QTest::newRow("cut short") << QByteArray() << QStringLiteral("is not a workbook or is damaged");
    QTest::newRow("zip without a workbook") << QByteArray() << QStringLiteral("is not a workbook or is damaged");
    QTest::newRow("missing") << QByteArray() << QStringLiteral("was not found");
}

void TestWorkbook::badFilesGetTheirOwnMessage()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, says);
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    const QString file = Path(tag + QStringLiteral(".xlsx"));
    if (tag == u"cut short") {
        QVERIFY(MakeWorkbook(Path(QStringLiteral("whole.xlsx")), {{QStringLiteral("S"), QJsonArray{QJsonArray{1, 2}}}}));
        const QByteArray whole = ReadAll(Path(QStringLiteral("whole.xlsx")));
        // A zip archive keeps its directory at the end, so the first half of a real workbook has
        // lost it.
        Write(file, whole.left(whole.size() / 2));
    } else if (tag == u"zip without a workbook") {
        QString out;
        // The archive itself is valid but holds only a.txt, so the opener must look for the
        // workbook's parts and not stop at the zip format.
        QCOMPARE(RunProgram(Python(),
                            {QStringLiteral("-c"),
                             QStringLiteral("import zipfile,sys; zipfile.ZipFile(sys.argv[1],'w').writestr('a.txt','hi')"),
                             file},
                            &out),
                 0);
    } else if (tag != u"missing")
        Write(file, bytes);
    TWorkbook wb;
    try {
        wb.Open(file);
        QFAIL("opened");
    } catch (const EWorkbookError &e) {
        QVERIFY2(e.Message.contains(says), qPrintable(e.Message));
    }
    // A failed open leaves no sheets, not a half-loaded workbook.
    QCOMPARE(wb.SheetCount(), 0);
}

void TestWorkbook::failedSaveKeepsTheEarlierFile()
{
    const QString file = Path(QStringLiteral("kept.xlsx"));
    Write(file, QByteArray("earlier"));
    TWorkbook wb;
    wb.New();
    bool threw = false;
    try {
        // A cell in an xlsx workbook holds at most 32767 characters, so 40000 must be refused when
        // set, not at the save.
        wb.SetText(1, 1, 1, QString(40000, u'y'));
    } catch (const EWorkbookError &) {
        threw = true;
    }
    QVERIFY(threw);
    try {
        wb.Save(Path(QStringLiteral("no/such/folder/x.xlsx")));
        QFAIL("saved");
    } catch (const EWorkbookError &e) {
        QVERIFY2(e.Message.contains(QStringLiteral("could not be saved")), qPrintable(e.Message));
    }
    // The failed save must not mark the workbook as saved. The same object is then saved
    // successfully to a good path.
    QVERIFY(!wb.Saved());
    QCOMPARE(ReadAll(file), QByteArray("earlier"));
    wb.Save(file);
    QVERIFY(wb.Saved());
    // Hidden files are listed too, so a leftover working file with a dot in front would show. The
    // filter does not match kept.xlsx itself, which has no dot before the name.
    QCOMPARE(QDir(Dir.path()).entryList(QDir::Hidden | QDir::Files).filter(QStringLiteral(".kept")).size(), 0);
}

void TestWorkbook::writerHandsOnFinishedRowsAndKeepsTheRest()
{
    const QString file = Path(QStringLiteral("streamed.xlsx"));
    {
        // Dropped unsaved: no file, nothing beside it.
        TWorkbookWriter dropped(file);
        // The inner block makes the writer's destructor run before the checks on the folder.
        dropped.AddSheet(QStringLiteral("Lost"));
        dropped.SetText(1, 1, 1, QStringLiteral("x"));
    }
    QVERIFY(!QFile::exists(file));
    QCOMPARE(QDir(Dir.path()).entryList(QDir::Hidden | QDir::Files).filter(QStringLiteral(".streamed")).size(), 0);

    TWorkbookWriter wb(file);
    QCOMPARE(wb.AddSheet(QStringLiteral("Last Round")), 1);
    // The writer appends: the second sheet is number 2 and gets its default name from that
    // position.
    QCOMPARE(wb.AddSheet(), 2);
    QCOMPARE(wb.SheetName(2), QStringLiteral("Sheet2"));
    bool threw = false;
    try {
        // Sheet names are compared without regard to case, so this one clashes with "Last Round".
        wb.AddSheet(QStringLiteral("last round"));
    } catch (const EWorkbookError &) {
        threw = true;
    }
    QVERIFY(threw);
    // A block of rows filled column by column, then handed on whole.
    wb.SetText(1, 1, 1, QStringLiteral("Ann"));
    wb.SetText(1, 1, 2, QStringLiteral("Dash"));
    wb.SetText(1, 2, 2, QStringLiteral("Blue"));
    wb.SetText(1, 3, 2, QStringLiteral("Rio"));
    wb.SetNumber(1, 1, 3, 15.5);
    wb.SetText(2, 4, 1, QStringLiteral("  José  "));
    // Hands on rows 1 to 4 of sheet 1. Those rows are closed from here on, which is why the write
    // to row 3 below throws, while row 5 still accepts cells.
    wb.Flush(1, 4);
    threw = false;
    try {
        wb.SetText(1, 3, 3, QStringLiteral("too late"));
    } catch (const EWorkbookError &) {
        threw = true;
    }
    QVERIFY(threw);
    wb.SetDate(1, 5, 1, QDate(2026, 2, 3));
    wb.SetFormula(1, 5, 3, QStringLiteral("=SUM(C1:C4)"));
    // Even after a flush nothing stands under the final name until Save.
    QVERIFY(!QFile::exists(file));
    wb.Save();
    QVERIFY(wb.Saved());
    const QJsonArray sheets = ReadWorkbook(file);
    QCOMPARE(SheetNames(sheets), (QStringList{QStringLiteral("Last Round"), QStringLiteral("Sheet2")}));
    // SheetGrid joins the cells of a row with bars and marks numbers with # and dates with @. Row
    // 4 was flushed without cells and comes back as an empty text, so row 5 keeps its place.
    QCOMPARE(SheetGrid(sheets.at(0)), (QStringList{QStringLiteral("Ann|Dash|#15.5"), QStringLiteral("|Blue"),
                                                   QStringLiteral("|Rio"), QString(),
                                                   QStringLiteral("@2026-02-03||=SUM(C1:C4)")}));
    // And ours reads it back, the blanks of a text kept.
    TWorkbook back;
    back.Open(file);
    QCOMPARE(back.Text(2, 4, 1), QStringLiteral("  José  "));
    QCOMPARE(back.Text(1, 3, 2), QStringLiteral("Rio"));
}

void TestWorkbook::sheetNamesAWorkbookCannotHoldAreRefused()
{
    TWorkbook wb;
    wb.New();
    // The names break different rules: forbidden characters, 32 characters where 31 are allowed,
    // quotes at the ends, and a clash with Sheet1 that differs only in case. The empty entry is
    // tried as a question mark.
    for (const QString &bad : {QString(), QStringLiteral("a/b"), QStringLiteral("x[1]"), QString(32, u'n'),
                               QStringLiteral("'quoted'"), QStringLiteral("SHEET1")}) {
        bool threw = false;
        try {
            wb.AddSheet(bad.isEmpty() ? QStringLiteral("?") : bad);
        } catch (const EWorkbookError &) {
            threw = true;
        }
        QVERIFY2(threw, qPrintable(bad));
    }
    // The refused additions left no sheet behind.
    QCOMPARE(wb.SheetCount(), 1);
    wb.SetSheetName(1, QStringLiteral("Heartland  Contestants"));
    QCOMPARE(wb.SheetName(1), QStringLiteral("Heartland  Contestants"));
}

void TestWorkbook::serialsAndNumbersAsText()
{
    // Serial 1 is January 1, 1900, and February 28 is 31 + 28 = 59. The format also counts a
    // February 29, 1900 that never existed, so dates from March 1900 on are one higher than a
    // plain day count.
    QCOMPARE(TWorkbook::DateOfSerial(45356), QDate(2024, 3, 5));
    QCOMPARE(TWorkbook::SerialOfDate(QDate(2024, 3, 5)), 45356.0);
    QCOMPARE(TWorkbook::DateOfSerial(1), QDate(1900, 1, 1));
    QCOMPARE(TWorkbook::SerialOfDate(QDate(1900, 2, 28)), 59.0);
    QCOMPARE(TWorkbook::NumberText(1e20), QStringLiteral("100000000000000000000"));
    // The sum is slightly more than 0.3 as a double, so the text must be rounded to fewer digits
    // than the double holds. Very large and very small numbers are written out without an
    // exponent.
    QCOMPARE(TWorkbook::NumberText(0.1 + 0.2), QStringLiteral("0.3"));
    QCOMPARE(TWorkbook::NumberText(1.5e-7), QStringLiteral("0.00000015"));
    QCOMPARE(TWorkbook::ColumnName(1), QStringLiteral("A"));
    // Column letters run A to Z and then start again with two: 28 is 26 + 2, hence AB.
    QCOMPARE(TWorkbook::ColumnName(28), QStringLiteral("AB"));
}

QTEST_GUILESS_MAIN(TestWorkbook)
#include "test_workbook.moc"
