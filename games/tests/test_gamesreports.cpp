// The games lists (local and online) and the players list on printed
// pages: their columns, blank dates and times, and the headings again on
// every page of a long list.

#include <QTemporaryDir>
#include <QTest>

#include "games/tests/GamesFixtureU.h"
#include "platform/PrinterU.h"
#include "testing/OnlineServiceU.h"

using namespace Testing;
using namespace GamesFixture;

namespace {

// Prints lists into a temporary PDF and reads the text back, so the checks see what reaches the
// page rather than what a grid holds. Each test connects, sets up a round, adds its rows, and
// directs the printer to a file before calling a print method. Blank lines are dropped and runs of
// blanks closed up in the text read back, so line indexes count printed lines and empty cells
// leave no trace. The pool switch on the shared system object decides which games appear, so tests
// set it before printing.
struct TPdf {
    // Must stay declared before Path, which is built from it; members are initialised in the order
    // of declaration.
    QTemporaryDir Dir;
    QString Path;
    TPdf() : Path(Dir.filePath(QStringLiteral("report.pdf"))) { Printer()->SetOutputFileName(Path); }
};

QStringList Lines(const QString &pdf, int page = 0)
{
    QStringList out;
    // Both the test for blank lines and the stored text use the simplified form, so expected rows
    // hold single blanks whatever the column widths.
    for (const QString &l : PdfText(pdf, page).split(u'\n'))
        if (!l.simplified().isEmpty())
            out << l.simplified();
    return out;
}

} // namespace

class TestGamesReports : public QObject {
    Q_OBJECT

private slots:
    void theGamesListOfTheRound()
    {
        TConnected c;
        TDialogRecorder answers;
        GamesRound();
        SysObj->PName = QStringLiteral("Rocking R Productions");
        // Game 2 is added before game 1, so the order of adding cannot pass for game order.
        AddGame(2, QStringLiteral("Comets"), QStringLiteral("Darts"), {{QStringLiteral("LOC"), QStringLiteral("Field 9")}});
        AddGame(1, QStringLiteral("Aces"), QStringLiteral("Bolts"),
                {{QStringLiteral("VSCORE"), 4}, {QStringLiteral("HSCORE"), 2}, {QStringLiteral("GDATE"), QVariant()},
                 {QStringLiteral("GTIME"), QVariant()}, {QStringLiteral("ARCHIVED"), true}});
        AddGame(3, QStringLiteral("Pool side"), QStringLiteral("Other"), {{QStringLiteral("POOL"), true}});
        SysObj->PoolPlay = false;
        TPdf pdf;
        GamesObj->PrintGames();
        const QStringList lines = Lines(pdf.Path);
        QCOMPARE(lines.at(0), QStringLiteral("Rocking R Productions"));
        QCOMPARE(lines.at(1), Cls);
        QCOMPARE(lines.at(3), RoundName);
        // Expected rows are shorter than this heading because empty cells vanish: in game 1's row,
        // Pending follows the home score directly and the last X is the archived mark.
        QCOMPARE(lines.at(4), QStringLiteral("POOL GAME VISITOR VSCORE HOME HSCORE PARK FIELD STATUS DATE TIME ARCHIVED"));
        // In game order; no date or time prints blank, not a zero date.
        QCOMPARE(lines.at(5), QStringLiteral("1 Aces 4 Bolts 2 Pending X"));
        // (The status cell is as narrow as the list has it.)
        QVERIFY2(lines.at(6).startsWith(QStringLiteral("2 Comets Darts Field 9 Pending")), qPrintable(lines.at(6)));
        // The date and time were not given to AddGame; they are the fixture's defaults.
        QVERIFY(lines.at(6).endsWith(QStringLiteral("06/01 06:30 PM")));
        // Five heading lines and two games make seven, so the pool game was left out.
        QCOMPARE(lines.size(), 7);
        SysObj->PoolPlay = true;
        GamesObj->PrintGames();
        // With the switch on, the first row is the pool game and its leading X is the pool mark.
        // The second printing replaced the first in the same file.
        QVERIFY(Lines(pdf.Path).at(5).startsWith(QStringLiteral("X 3 Pool side")));
    }

    void aLongListRepeatsItsHeadingsOnEveryPage()
    {
        TConnected c;
        TDialogRecorder answers;
        GamesRound();
        SysObj->PName = QStringLiteral("Rocking R Productions");
        for (int g = 1; g <= 90; ++g)
            AddGame(g, QStringLiteral("Team %1").arg(g), QStringLiteral("Rival %1").arg(g));
        SysObj->PoolPlay = false;
        TPdf pdf;
        GamesObj->PrintGames();
        const int pages = PdfPageCount(pdf.Path);
        // With a single page the loop below would prove nothing about repeated headings. The exact
        // count is left open, as it depends on how many rows fit a page.
        QVERIFY2(pages >= 2, qPrintable(QString::number(pages)));
        int printed = 0;
        // Pages are asked for by number from 1.
        for (int p = 1; p <= pages; ++p) {
            const QStringList lines = Lines(pdf.Path, p);
            QVERIFY(lines.contains(QStringLiteral("POOL GAME VISITOR VSCORE HOME HSCORE PARK FIELD STATUS DATE TIME ARCHIVED")));
            QCOMPARE(lines.at(1), Cls);
            // Rival stands once in a game's row and not in the headings, so counting it counts
            // games.
            printed += int(std::count_if(lines.begin(), lines.end(), [](const QString &l) { return l.contains(u"Rival"); }));
        }
        // The sum over the pages shows a row lost or printed twice at a page break.
        QCOMPARE(printed, 90);
    }

    void thePlayersListShowsTheVisibleColumns()
    {
        TConnected c;
        TDialogRecorder answers;
        GamesRound();
        SysObj->PName = QStringLiteral("Rocking R Productions");
        // Aces gets seed 2 and Bolts seed 1, so an order by seed differs from the order by name
        // and by adding.
        for (const char *t : {"Aces", "Bolts"})
            AddEntry(Cls, 1, QString::fromLatin1(t),
                     {{QStringLiteral("RCLASS"), RoundName}, {QStringLiteral("POOL"), true}, {QStringLiteral("SEED"), t[0] == 'A' ? 2 : 1},
                      {QStringLiteral("WINS"), 3}, {QStringLiteral("NICKNAME"), QStringLiteral("Nick")}});
        SysObj->PoolPlay = true;
        // Comes before the fields are touched: the query must have its fields before their
        // visibility and labels can be set.
        GamesObj->RefreshPlayers();
        TQuery &q = *QryMod->PlayersQry;
        for (TField *f : q.Fields())
            f->Visible = f->FieldName == u"RNAME" || f->FieldName == u"SEED" || f->FieldName == u"WINS";
        // The printed heading follows the display label, while SEED and WINS keep their field
        // names.
        q.FieldByName(QStringLiteral("RNAME"))->DisplayLabel = QStringLiteral("TEAM");
        TPdf pdf;
        GamesObj->PrintPlayers();
        const QStringList lines = Lines(pdf.Path);
        // Class and round share one line here, so the column heading stands at index 3 instead of
        // the games list's 4.
        QCOMPARE(lines.at(1), Cls + QStringLiteral(" - ") + RoundName);
        QCOMPARE(lines.at(3), QStringLiteral("TEAM SEED WINS"));
        QCOMPARE(lines.at(4), QStringLiteral("Bolts 1 3"));
        QCOMPARE(lines.at(5), QStringLiteral("Aces 2 3"));
    }

    void theOnlineGamesList()
    {
        REQUIRE_PEER(TOnlineService::Available() && Peers().HasEcho(), "online service stand-in and echo");
        TOnlineService online;
        QVERIFY2(online.Open(), qPrintable(online.Error()));
        QVERIFY(online.Reset());
        TConnected c;
        TDialogRecorder answers;
        ConnectService();
        GamesRound();
        AddGame(1, QStringLiteral("Aces"), QStringLiteral("Bolts"));
        SysObj->PoolPlay = false;
        QVERIFY(GamesObj->PostBrackets());
        // Changes the service's row alone. The 8 and Final in the print can then come only from
        // there, since the local game has no score.
        Service(online.Db(), QStringLiteral("UPDATE wGames SET VScore = 8, Status = 'Final'"));
        TPdf pdf;
        GamesObj->PrintWebGames();
        // Two forms are accepted because text read from a PDF may show no blank between
        // neighbouring cells when the gap is narrow.
        QVERIFY(Lines(pdf.Path).contains(QStringLiteral("1 Aces 8 Bolts Final 06/01 06:30 PM"))
                || Lines(pdf.Path).contains(QStringLiteral("1 Aces 8 Bolts Final06/01 06:30 PM")));
        // Offline nothing prints and nothing is said.
        QFile::remove(pdf.Path);
        // Forgets earlier messages, so that what is checked below belongs to the offline printing.
        answers.Clear();
        ServerMod->CLConnected = false;
        GamesObj->PrintWebGames();
        QVERIFY(!QFile::exists(pdf.Path));
        QVERIFY(answers.Shown.isEmpty());
    }
};

// Creates the GUI application that fonts and painting need.
QTEST_MAIN(TestGamesReports)
#include "test_gamesreports.moc"
