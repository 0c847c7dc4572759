// The games workbook written and read back, and teams read from a workbook
// or a text file, with the columns of the field list; cross-checked with a
// workbook reader and writer that is not ours.

#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include "events/ImportDataFrmU.h"
#include "games/tests/GamesFixtureU.h"
#include "testing/OpenpyxlU.h"

using namespace Testing;
using namespace GamesFixture;

namespace {

// Sets the columns for the next import or export, in order. The list is cleared first because the
// form is shared and would otherwise keep the fields of the previous call.
void Fields(const QStringList &names)
{
    ImportDataFrm->ListBox2->clear();
    ImportDataFrm->ListBox2->addItems(names);
}

QStringList GamesOf(int event)
{
    // The event is left out of the columns, so the games of two events can be compared directly.
    // The sort keeps the result independent of the order in which rows were stored.
    return LocalRows(QStringLiteral("SELECT Pool, EClass, RClass, Game, VTeamID, Visitor, VScore, HTeamID, Home, HScore, "
                                    "Park, GDate, GTime, Price, Status FROM Games WHERE Event = %1 ORDER BY Pool, Game, Visitor")
                         .arg(event));
}

QStringList TeamsOf(int event)
{
    // Sorted by name, so the expected lists below follow the alphabet and not the order of import.
    return LocalRows(QStringLiteral("SELECT EClass, RClass, TeamID, Header FROM Teams WHERE Event = %1 ORDER BY Header").arg(event));
}

// The cells of a sheet as openpyxl reads them, "type:value" joined by "|".
QStringList Sheet(const QJsonArray &book, int sheet)
{
    // Keeping the type beside the value tells a text "007" from the number 7, which the bare value
    // would hide.
    QStringList out;
    for (const QJsonValue &row : book.at(sheet).toObject().value(QStringLiteral("rows")).toArray()) {
        QStringList cells;
        for (const QJsonValue &c : row.toArray())
            cells << c.toArray().at(0).toString() + u':' + c.toArray().at(1).toVariant().toString();
        out << cells.join(u'|');
    }
    return out;
}

// The order here is the column order of the exported sheet, and the row checks below rely on it.
// The team columns are VTeam and HTeam here but VTeamID and HTeamID in the table.
const QStringList GameFields{"EClass", "RClass", "Pool", "Game", "VTeam", "Visitor", "VScore",
                             "HTeam",  "Home",   "HScore", "Park", "GDate", "GTime", "Price", "Status"};

} // namespace

// Each test opens its own connection and dialog recorder and then sets up the round with
// GamesRound. The recorder keeps the messages, which is how the tests read the outcome of an
// import.
class TestGamesFiles : public QObject {
    Q_OBJECT

private slots:
    void exportThenImportIntoAnEmptyEventAndAgain()
    {
        TConnected c;
        TDialogRecorder answers;
        GamesRound();
        // The event name also becomes the sheet name, with " Games" added.
        SysObj->EName = QStringLiteral("Spring Fling");
        AddGame(1, QStringLiteral("Aces"), QStringLiteral("Bolts"),
                {{QStringLiteral("VSCORE"), 3}, {QStringLiteral("HSCORE"), 0}, {QStringLiteral("PRICE"), 5.5}});
        // Both names are traps for a spreadsheet: one looks like a formula, the other like a
        // number with leading zeros. The flag in POOL also puts this game after the first one in
        // the sheet.
        AddGame(2, QStringLiteral("=1+1"), QStringLiteral("007"),
                {{QStringLiteral("POOL"), true}, {QStringLiteral("PARK"), QStringLiteral("Riverside")}, {QStringLiteral("VSCORE"), 1},
                 {QStringLiteral("HSCORE"), 2}, {QStringLiteral("PRICE"), 2}});
        // The extra name has no field behind it. The same list serves the export and both imports,
        // so each of them has to cope with it.
        Fields(GameFields + QStringList{"Nonsense"});
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Spring Fling games.xlsx"));
        GamesObj->ExportGamesXls(file);
        QVERIFY2(answers.Saw(file + QStringLiteral(" has been saved.")), qPrintable(answers.Texts().join(u'|')));
        const QJsonArray book = ReadWorkbook(file);
        QCOMPARE(book.at(0).toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Spring Fling Games"));
        const QStringList rows = Sheet(book, 0);
        QVERIFY(rows.at(0).startsWith(QStringLiteral("s:EClass|s:RClass|s:Pool|s:Game")));
        // Tournament games first; a name stays a name, an unknown field stays empty.
        QVERIFY2(rows.at(1).startsWith(QStringLiteral("s:Division A|s:Pool Play|b:false|n:1|n:101|s:Aces|n:3|")), qPrintable(rows.at(1)));
        QVERIFY2(rows.at(2).contains(QStringLiteral("s:=1+1|")) && rows.at(2).contains(QStringLiteral("s:007|")), qPrintable(rows.at(2)));

        // Taken before the switch to event 8, as the rows the import must reproduce.
        const QStringList before = GamesOf(Event);
        // Imports go to the current event, so this points them at one with no games or teams yet.
        SysObj->Event = 8;
        answers.Clear();
        GamesObj->ImportGamesXls(file);
        // The two games name four different sides, and each side becomes a team.
        QCOMPARE(answers.Texts().last(), QStringLiteral("2 games and 4 teams were imported from %1.").arg(file));
        QCOMPARE(GamesOf(8), before);
        // The team numbers come from the VTeam and HTeam columns. Digits sort before the equals
        // sign and that before letters, hence 007 first.
        QCOMPARE(TeamsOf(8), (QStringList{"Division A|Pool Play|202|007", "Division A|Pool Play|102|=1+1",
                                          "Division A|Pool Play|101|Aces", "Division A|Pool Play|201|Bolts"}));
        // The same file again finds every game and team in place, so both counts are 0 and the
        // rows stay as they were.
        GamesObj->ImportGamesXls(file);
        QCOMPARE(answers.Texts().last(), QStringLiteral("0 games and 0 teams were imported from %1.").arg(file));
        QCOMPARE(GamesOf(8), before);
    }

    void aGameWithAnEmptySideIsNotImportedTwice()
    {
        TConnected c;
        TDialogRecorder answers;
        GamesRound();
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("games.xlsx"));
        // Game 1 has team number 0 and an empty cell for its visitor, while Bolts is the home side
        // of both games.
        QVERIFY(MakeWorkbook(file, {{QStringLiteral("Schedule"),
                                     QJsonArray{QJsonArray{"Game", "VTeam", "Visitor", "HTeam", "Home"},
                                                QJsonArray{1, 0, QJsonValue(), 2, "Bolts"},
                                                QJsonArray{2, 1, "Aces", 2, "Bolts"}}}}));
        Fields({"Game", "VTeam", "Visitor", "HTeam", "Home"});
        GamesObj->ImportGamesXls(file);
        // The empty side makes no team and Bolts counts once, which leaves Aces and Bolts.
        QCOMPARE(answers.Texts().last(), QStringLiteral("2 games and 2 teams were imported from %1.").arg(file));
        const QStringList before = GamesOf(Event);
        // The game with the empty side must be recognised as already stored, or each import would
        // add it again.
        GamesObj->ImportGamesXls(file);
        QCOMPARE(answers.Texts().last(), QStringLiteral("0 games and 0 teams were imported from %1.").arg(file));
        QCOMPARE(GamesOf(Event), before);
    }

    void cellsOfAnotherProgramsWorkbook()
    {
        TConnected c;
        TDialogRecorder answers;
        GamesRound();
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("games.xlsx"));
        // The values come in forms a foreign program may write: truth values as text, a time as a
        // fraction of a day, a time as text, and empty cells. The last two rows are also shorter
        // than the heading.
        QVERIFY(MakeWorkbook(file, {{QStringLiteral("Schedule"),
                                     QJsonArray{QJsonArray{"Pool", "Game", "VTeam", "Visitor", "HTeam", "Home", "GDate", "GTime", "VScore"},
                                                QJsonArray{"FALSE", "A1", 1, "Aces", 2, "Bolts", QJsonValue(), 0.75, QJsonValue()},
                                                QJsonArray{"x", QJsonValue(), 3, "Comets", 4, "Darts", DateCell("2026-05-02"), "6:30 PM", 2},
                                                QJsonArray{"true", 5, "abc", "Eagles", 6, "Fliers"},
                                                QJsonArray{"true", 6, 7, "Gone", 8, "Never"}}}}));
        Fields({"Pool", "Game", "VTeam", "Visitor", "HTeam", "Home", "GDate", "GTime", "VScore"});
        GamesObj->ImportGamesXls(file);
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        // The text "FALSE" gives False, while "x" gives True. An empty date becomes today and an
        // empty score 0; 0.75 of a day is 18:00. The game cell "A1" ends up empty, whereas an
        // empty one ends up as 0. Fliers and Gone are absent because the import stops at "abc", in
        // sheet row 4 counting the heading.
        QCOMPARE(LocalRows(QStringLiteral("SELECT Pool, Game, Visitor, VScore, GDate, GTime FROM Games ORDER BY Visitor")),
                 (QStringList{"False||Aces|0|" + today + "|18:00:00.000", "True|0|Comets|2|2026-05-02|18:30:00.000"}));
        // The failure names its row and cell; the rows before it stay.
        QCOMPARE(answers.Texts().last(),
                 QStringLiteral("The games import stopped at row 4: the VTeam cell \"abc\" is not a whole number. "
                                "The games before it were imported."));
        // A file that is not a workbook says so in the workbook layer's words.
        const QString bad = dir.filePath(QStringLiteral("bad.xlsx"));
        // The name ends in .xlsx but the content is plain text, so it is the reading that fails
        // and not a check of the extension.
        Write(bad, "not a workbook");
        GamesObj->ImportGamesXls(bad);
        QVERIFY(answers.Texts().last().startsWith(QStringLiteral("Excel must be installed to create an xls file.\n")));
    }

    void teamsFromAWorkbookAndATextFile()
    {
        TConnected c;
        TDialogRecorder answers;
        GamesRound();
        QTemporaryDir dir;
        const QString book = dir.filePath(QStringLiteral("teams.xlsx"));
        // The first row has no class, and Aces comes back in the last row with another class and
        // number.
        QVERIFY(MakeWorkbook(book, {{QStringLiteral("Teams"),
                                     QJsonArray{QJsonArray{"EClass", "TName", "TeamID", "Wins"},
                                                QJsonArray{QJsonValue(), "Aces", 12, 3},
                                                QJsonArray{"Open", "Bolts", 13, 1},
                                                QJsonArray{"Open", "Aces", 14, 0}}}}));
        Fields({"EClass", "TName", "TeamID", "Wins"});
        // The reply is lined up before the call, since the import asks its question while it runs.
        // Every import of teams below needs one of its own.
        answers.Answer(mrYes);
        GamesObj->ImportTeams(book);
        // The empty class is filled with Division A, and Pool Play is used for both because the
        // field list has no RClass. The second Aces is skipped although its class differs, so the
        // name decides what is a duplicate.
        QCOMPARE(TeamsOf(Event), (QStringList{"Division A|Pool Play|12|Aces", "Open|Pool Play|13|Bolts"}));

        const QString text = dir.filePath(QStringLiteral("teams.txt"));
        Write(text, "TName,TeamID\n  Comets,21\n\tDarts\t22\n,Skipped,23\nBolts,99\nEagles,x1\nNever,1\n");
        Fields({"TName", "TeamID"});
        answers.Answer(mrYes);
        GamesObj->ImportTeams(text);
        // Teams from the text file get no class at all, unlike those from the workbook. Bolts
        // keeps number 13 and does not take 99.
        QCOMPARE(TeamsOf(Event), (QStringList{"Division A|Pool Play|12|Aces", "Open|Pool Play|13|Bolts", "||21|Comets", "||22|Darts"}));
        QCOMPARE(answers.Texts().last(),
                 QStringLiteral("The teams import stopped at line 6: the TeamID field \"x1\" is not a whole number. "
                                "The teams before it were imported."));
        // The extension is read as written.
        answers.Answer(mrYes);
        // No such file was written, yet the message is about the kind of file: the extension is
        // judged before any attempt to open it.
        GamesObj->ImportTeams(dir.filePath(QStringLiteral("TEAMS.TXT")));
        QCOMPARE(answers.Texts().last(), QStringLiteral("Unable to import file. Refer to the online help file for importing Teams!"));
        answers.Answer(mrYes);
        // Calls the text reader directly, past the choice by extension, to reach the message for a
        // file that cannot be opened.
        GamesObj->ImportTeamsTxt(dir.filePath(QStringLiteral("missing.txt")));
        QCOMPARE(answers.Texts().last(), QStringLiteral("Unable to open %1.").arg(dir.filePath(QStringLiteral("missing.txt"))));
    }
};

// The field list is a widget on a form, so these tests need the full application and not just a
// core one.
QTEST_MAIN(TestGamesFiles)
#include "test_gamesfiles.moc"
