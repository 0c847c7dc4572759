// The games' online copies on the online service's stand-in: posting twice,
// two associations of one producer, the play guard on the service's own
// status, the download of finished games, the offline answers, the online
// list and the drawn online bracket.

#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>

#include "core/AssocU.h"
#include "core/Globals.h"
#include "games/tests/GamesFixtureU.h"
#include "online/CLWebModU.h"
#include "testing/OnlineServiceU.h"

using namespace Testing;
using namespace GamesFixture;

class TestGamesWeb : public QObject {
    Q_OBJECT

    std::unique_ptr<TOnlineService> Online;

    QStringList Server(const QString &sql) { return ServiceRows(Online->Db(), sql, true); }
    // Limited to one association of the producer, so rows of another cannot hide in the result.
    // The order by game and then record keeps the comparison stable when numbers repeat.
    QStringList WebGames(const QString &assoc = Assoc)
    {
        // The association is put into the text as it is, so it must hold no quote.
        return Server(QStringLiteral("SELECT Association, EClass, RClass, Pool, Flight, Game, Visitor, Home, VScore, "
                                     "Status FROM wGames WHERE ProducerID = %1 AND Association = '%2' ORDER BY Game, Rec")
                          .arg(Producer)
                          .arg(assoc));
    }

private slots:
    // Qt Test runs this once before the tests; a failure here keeps them from running without a
    // service.
    void initTestCase()
    {
        REQUIRE_PEER(TOnlineService::Available() && Peers().HasEcho(), "online service stand-in and echo");
        Online = std::make_unique<TOnlineService>();
        QVERIFY2(Online->Open(), qPrintable(Online->Error()));
    }

    // Qt Test calls this before each test function and again before each data row, so a count or
    // an unfiltered SELECT starts from a fresh service.
    void init() { QVERIFY(Online->Reset()); }

    void postingTwiceInsertsThenUpdates()
    {
        TConnected c;
        TDialogRecorder answers;
        ConnectService();
        GamesRound();
        AddGame(1, QStringLiteral("Aces"), QStringLiteral("Bolts"));
        AddGame(2, QStringLiteral("Comets"), QStringLiteral("Darts"), {{QStringLiteral("FLIGHT"), 2}});
        // A pool game of the same number is another game.
        AddGame(1, QStringLiteral("Eagles"), QStringLiteral("Fliers"), {{QStringLiteral("POOL"), true}, {QStringLiteral("FLIGHT"), QVariant()}});
        // Posting follows this switch: the pool game 1 stays behind until it is turned on below.
        SysObj->PoolPlay = false;
        QVERIFY(GamesObj->PostBrackets());
        // The empty place before Pending is the null score of a game not yet played.
        QCOMPARE(WebGames(), (QStringList{"NBHA|Division A|Pool Play|false|1|1|Aces|Bolts||Pending",
                                          "NBHA|Division A|Pool Play|false|2|2|Comets|Darts||Pending"}));
        // The pool condition is needed because the pool game also has number 1. The posting code
        // is bypassed, so the service still holds the old row.
        ServerMod->BKDatabase->ExecSQL(QStringLiteral("UPDATE Games SET VScore = 4, Status = 'Playing' WHERE Game = 1 AND Pool = FALSE"));
        // Commits the direct update and keeps the transaction open for what follows.
        ServerMod->BKTransaction->CommitRetaining();
        QVERIFY(GamesObj->PostBrackets());
        // Still two rows: the second posting found game 1 and changed it in place instead of
        // adding it again.
        QCOMPARE(WebGames(), (QStringList{"NBHA|Division A|Pool Play|false|1|1|Aces|Bolts|4|Playing",
                                          "NBHA|Division A|Pool Play|false|2|2|Comets|Darts||Pending"}));
        // The local status "Playing" asks nothing: the service's row was "Pending".
        QVERIFY(!answers.Texts().join(u'|').contains(QStringLiteral("Upload?")));
        SysObj->PoolPlay = true;
        QVERIFY(GamesObj->PostBrackets());
        // The two bracket games and the pool game make three. Had the match ignored the pool flag,
        // pool game 1 would have replaced bracket game 1 and left two.
        QCOMPARE(WebGames().size(), 3);
    }

    void twoAssociationsOfOneProducerKeepTheirGames()
    {
        TConnected c;
        TDialogRecorder answers;
        ConnectService();
        GamesRound();
        AddGame(3, QStringLiteral("Aces"), QStringLiteral("Bolts"));
        SysObj->PoolPlay = false;
        QVERIFY(GamesObj->PostBrackets());
        // The other association's event 7, same class and round, its own game 3.
        SysObj->Association = QStringLiteral("WPRA");
        // Producer, event, class, round, flight and game number are the same as in the first
        // posting, so the association alone tells the two games apart.
        AddGame(3, QStringLiteral("Xenon"), QStringLiteral("Yaks"), {{QStringLiteral("ASSOCIATION"), QStringLiteral("WPRA")}});
        QVERIFY(GamesObj->PostBrackets());
        // The 9 goes to one association's local game, so its place on the service shows which row
        // the third posting touched.
        ServerMod->BKDatabase->ExecSQL(QStringLiteral("UPDATE Games SET VScore = 9 WHERE Association = 'WPRA'"));
        ServerMod->BKTransaction->CommitRetaining();
        QVERIFY(GamesObj->PostBrackets());
        // The score is still empty, so neither later posting reached this row.
        QCOMPARE(WebGames(QStringLiteral("NBHA")), (QStringList{"NBHA|Division A|Pool Play|false|1|3|Aces|Bolts||Pending"}));
        QCOMPARE(WebGames(QStringLiteral("WPRA")), (QStringList{"WPRA|Division A|Pool Play|false|1|3|Xenon|Yaks|9|Pending"}));
        // Clearing one association's games leaves the other's.
        GamesObj->ClearWebGames();
        QVERIFY(WebGames(QStringLiteral("WPRA")).isEmpty());
        // The clearing works on the association in view, WPRA at this point.
        QCOMPARE(WebGames(QStringLiteral("NBHA")).size(), 1);
    }

    void aGameInPlayOrFinalOnTheServiceIsOverwrittenOnlyWhenAsked_data()
    {
        QTest::addColumn<QString>("status");
        // The value -1 stands for a row in which no question is expected, so no answer is
        // prepared.
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("question");
        // Score and status left on the service: "7|Final" means its row was kept, "|Pending" means
        // the local game replaced it.
        QTest::addColumn<QString>("after");
        QTest::newRow("final, no") << "Final" << int(mrNo) << "Game: 1 is final on Stadivo. Upload?" << "7|Final";
        QTest::newRow("final, yes") << "Final" << int(mrYes) << "Game: 1 is final on Stadivo. Upload?" << "|Pending";
        QTest::newRow("playing, no") << "Playing" << int(mrNo) << "Game: 1 is in play right now. Upload?" << "7|Playing";
        // A pending row is replaced without asking, even though the service held a score of 7.
        QTest::newRow("pending") << "Pending" << -1 << "" << "|Pending";
    }

    void aGameInPlayOrFinalOnTheServiceIsOverwrittenOnlyWhenAsked()
    {
        QFETCH(QString, status);
        QFETCH(int, answer);
        QFETCH(QString, question);
        QFETCH(QString, after);
        TConnected c;
        TDialogRecorder answers;
        ConnectService();
        GamesRound();
        AddGame(1, QStringLiteral("Aces"), QStringLiteral("Bolts"));
        SysObj->PoolPlay = false;
        QVERIFY(GamesObj->PostBrackets());
        // The local game keeps no score and the status Pending, so afterwards each side can be
        // recognised by its values.
        Service(Online->Db(), QStringLiteral("UPDATE wGames SET VScore = 7, Status = ? WHERE Game = 1"), {status});
        if (answer >= 0)
            answers.Answer(answer);
        // Drops the messages of the first posting. The answer prepared just above has to survive
        // this, as the yes and no rows depend on it.
        answers.Clear();
        // Posting reports success even when the user declines the game.
        QVERIFY(GamesObj->PostBrackets());
        // For the pending row the question is empty, and the recorder must then report that it was
        // not seen.
        QCOMPARE(answers.Saw(question), !question.isEmpty());
        QCOMPARE(Server(QStringLiteral("SELECT VScore, Status FROM wGames")), QStringList{after});
    }

    void downloadCopiesFinalGamesIntoTheirOwnGames()
    {
        TConnected c;
        TDialogRecorder answers;
        ConnectService();
        GamesRound();
        // Sets up a second class, whose game 3 has the same number as the one to be downloaded.
        GamesRound(QStringLiteral("Division B"), QStringLiteral("Bracket"), false);
        const int b3 = AddGame(3, QStringLiteral("Bee"), QStringLiteral("Bug"));
        // Goes back to the first class, so that the next game and the posting belong to it and
        // Division B is not sent.
        Choose(Cls, RoundName);
        const int a3 = AddGame(3, QStringLiteral("Aces"), QStringLiteral("Bolts"));
        SysObj->PoolPlay = false;
        QVERIFY(GamesObj->PostBrackets());
        // Writes a row straight to the service, as if it had been scored there, with no local game
        // made for it.
        const auto online = [this](const QString &cls, int game, const QString &status) {
            Service(Online->Db(), QStringLiteral("INSERT INTO wGames (ProducerID, Association, Event, EClass, RClass, Pool, "
                                                 "Flight, Game, VScore, HScore, Status, Archived) VALUES (?, 'NBHA', 7, ?, "
                                                 "'Pool Play', FALSE, 1, ?, 5, 2, ?, TRUE)"),
                    {Producer, cls, game, status});
        };
        // Has no condition, so it must run before the two inserts: afterwards it would also turn
        // the Playing row into a finished one.
        Service(Online->Db(), QStringLiteral("UPDATE wGames SET VScore = 5, HScore = 2, Status = 'Final', Archived = TRUE"));
        online(QStringLiteral("Division C"), 3, QStringLiteral("Final")); // no local game
        // Right class but not finished, so the download has to leave it on the service.
        online(Cls, 4, QStringLiteral("Playing"));
        QVERIFY(GamesObj->DownloadGames());
        QCOMPARE(Value(QStringLiteral("Games"), QStringLiteral("VScore"), a3), QVariant(5));
        QCOMPARE(Value(QStringLiteral("Games"), QStringLiteral("Status"), a3), QVariant(QStringLiteral("Final")));
        // Same game number, other class: the score 5 must not land here.
        QVERIFY(Value(QStringLiteral("Games"), QStringLiteral("VScore"), b3).isNull());
        // Only the copied game left the service.
        QCOMPARE(Server(QStringLiteral("SELECT EClass, Game, Status FROM wGames ORDER BY EClass")),
                 (QStringList{"Division A|4|Playing", "Division C|3|Final"}));
        // A member event of a tournament group that is not its head does nothing.
        EventObj->Tournament = true;
        // Both flags matter: the event is in a tournament but is not its header, and the download
        // then returns false.
        EventObj->THeader = false;
        QVERIFY(!GamesObj->DownloadGames());
    }

    void offlineEachOperationSaysSoAndChangesNothing()
    {
        TConnected c;
        TDialogRecorder answers;
        ConnectService();
        GamesRound();
        const int rec = AddGame(1, QStringLiteral("Aces"), QStringLiteral("Bolts"));
        SysObj->PoolPlay = false;
        QVERIFY(GamesObj->PostBrackets());
        // Gives the service a finished game with a score, so that a download ignoring the lost
        // connection would show in the local row.
        Service(Online->Db(), QStringLiteral("UPDATE wGames SET Status = 'Final', VScore = 3"));
        // Taken after the direct update, since that state is what must remain.
        const QStringList before = WebGames();
        ServerMod->CLConnected = false;
        answers.Clear();
        QVERIFY(!GamesObj->PostBrackets());
        QCOMPARE(GamesObj->UploadTourneySelectedGames(), 0);
        QCOMPARE(GamesObj->UploadPoolSelectedGames(), 0);
        QVERIFY(!GamesObj->DownloadGames());
        GamesObj->ClearWebGames();
        QCOMPARE(GamesObj->DeleteWebGame(1), 0);
        GamesObj->RefreshWebGames();
        GamesObj->ShowWebBrackets();
        const QString none = QStringLiteral("Unable to process, you are not connected to Stadivo.");
        const QString show = QStringLiteral("Unable to show, you are not connected to Stadivo.");
        // One message for each of the eight calls, in call order. Posting and the two uploads say
        // process; download, clearing, deleting and refreshing say show; the bracket window says
        // process again. Reordering the calls means reordering this list.
        QCOMPARE(answers.Texts(), (QStringList{none, none, none, show, show, show, show, none}));
        QCOMPARE(WebGames(), before);
        QVERIFY(Value(QStringLiteral("Games"), QStringLiteral("VScore"), rec).isNull());
    }

    void theOnlineListAndBracketShowWholeFlights()
    {
        TConnected c;
        TDialogRecorder answers;
        ConnectService();
        GamesRound();
        EightTeamBracket();
        // A bracket of 32 has 16 first-flight games: all of them are read.
        for (int g = 20; g < 32; ++g)
            AddGame(g, QStringLiteral("V%1").arg(g), QStringLiteral("H%1").arg(g));
        SysObj->PoolPlay = false;
        QVERIFY(GamesObj->PostBrackets());
        // The online list shows the flight in view, so this is set before the refresh.
        SysObj->Flight = 1;
        GamesObj->RefreshWebGames();
        // Four first-flight games of the eight-team bracket and twelve more, numbered 20 to 31,
        // make 16.
        QCOMPARE(CLWebMod->wGames->RecordCount(), 16);
        const auto flights = GamesObj->WebFlights();
        // The flights come back together whatever flight is in view; index 0 holds flight 1.
        QCOMPARE(flights.size(), size_t(3));
        QCOMPARE(flights[0].size(), size_t(16));
        QCOMPARE(flights[1].size(), size_t(2));
        QCOMPARE(flights[2].front().Visitor, QStringLiteral("Visitor 7"));

        // The drawing, on a page: the first flight's names, then the open brackets.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("bracket.pdf"));
        {
            // The writer and painter live in their own block, because the file is complete only
            // once both are gone. The painter is declared last and so ends first, before the
            // device it draws on.
            QPdfWriter w(pdf);
            // At 72 dots an inch one drawing unit is one point, so box positions can be compared
            // with the page size directly.
            w.setResolution(72);
            // Tall enough for 16 boxes: with tops 90 apart from 20, the last starts at 20 + 15 *
            // 90 = 1370 and ends at 1430. Size and resolution are set before the painter starts.
            w.setPageSize(QPageSize(QSize(700, 1600), QPageSize::Point));
            QPainter p(&w);
            TGamesObj::PaintWebBrackets(p, GamesIO::BracketBoxes(flights, 1));
        }
        // Closes up blanks and line breaks, so a seed and a name can be found as one text.
        const QString text = PdfText(pdf).simplified();
        QVERIFY2(text.contains(QStringLiteral("1 Visitor 1")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Home 1")));
        // Every box of the three flights writes its game's status.
        QCOMPARE(text.count(QStringLiteral("Pending")), 16 + 2 + 1);
    }

    // The games pages' two buttons: the bracket button counts its class's
    // games of the event and changes nothing; the contestant button counts
    // the service's accounts of the contestant in view, and asks nothing
    // of the service while not connected.
    void bracketAndContestantButtonsOnlyCount()
    {
        TConnected c;
        TDialogRecorder answers;
        GamesRound();
        AddGame(1, QStringLiteral("Aces"), QStringLiteral("Bolts"));
        AddGame(2, QStringLiteral("Comets"), QStringLiteral("Darts"), {{QStringLiteral("FLIGHT"), 2}});
        // Same event, other class: this game must stay out of the count.
        AddGame(1, QStringLiteral("Eagles"), QStringLiteral("Fliers"), {{QStringLiteral("ECLASS"), QStringLiteral("Division B")}});
        const QStringList before = LocalRows(QStringLiteral("SELECT * FROM Games ORDER BY Rec"));
        // Cleared first, so that the 1 found below was set by the button's call.
        GlobalObj->FrmResult = 0;
        TGamesObj::TBracketBtn bracket;
        bracket.EClass = Cls;
        bracket.TeamID = 101;
        // Games 1 and 2 stand in different flights, so the count spans the flights of the class.
        QCOMPARE(GamesObj->ExBracket(bracket), 2);
        QCOMPARE(GlobalObj->FrmResult, 1);
        bracket.EClass = QStringLiteral("Division C");
        QCOMPARE(GamesObj->ExBracket(bracket), 0);
        QCOMPARE(LocalRows(QStringLiteral("SELECT * FROM Games ORDER BY Rec")), before);

        Put(QStringLiteral("AllNames"), {{QStringLiteral("REC"), 1}, {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                         {QStringLiteral("ASSOCIATION"), SysObj->Association}, {QStringLiteral("RIDERID"), 1},
                                         {QStringLiteral("RNAME"), QStringLiteral("Ann Able")}, {QStringLiteral("CUSTID"), 501},
                                         {QStringLiteral("EMAIL"), QStringLiteral("ann@example.org")}});
        // Reads the contestant just stored, whose number and mail address the second button
        // compares with the accounts.
        RefreshContestants();
        const TGamesObj::TRiderBtn rider{1, 1, 3, QStringLiteral("Ann Able")};
        ServerMod->CLConnected = false;
        // Without a connection the count is 0, and the check at the end shows that no message came
        // with it.
        QCOMPARE(GamesObj->PostWinner(rider), 0);
        ConnectService();
        Service(Online->Db(), QStringLiteral("INSERT INTO wNames (CustID, RName, EMail) VALUES (501, 'Ann Able', 'a@x.org')"));
        Service(Online->Db(), QStringLiteral("INSERT INTO wNames (CustID, RName, EMail) VALUES (502, 'Ann A.', 'ann@example.org')"));
        Service(Online->Db(), QStringLiteral("INSERT INTO wNames (CustID, RName, EMail) VALUES (503, 'Bo Baker', 'bo@x.org')"));
        // Account 501 matches by number with another address, 502 by address with another number,
        // and 503 by neither, which makes two.
        QCOMPARE(GamesObj->PostWinner(rider), 2);
        // Still the three accounts inserted above: counting added and removed none.
        QCOMPARE(Server(QStringLiteral("SELECT COUNT(*) FROM wNames")), QStringList{"3"});
        QVERIFY(answers.Texts().isEmpty());
    }
};

QTEST_MAIN(TestGamesWeb)
#include "test_gamesweb.moc"
