// The games page's online commands, printing buttons and games
// spreadsheet commands driven through the window, against the online
// service's stand-in.

#include <QAbstractButton>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <utility>

#include "core/BKMsgDlgU.h"
#include "events/ImportDataFrmU.h"
#include "games/tests/GamesFixtureU.h"
#include "mainwindow/MainFrmU.h"
#include "mainwindow/PostBracketsFrmU.h"
#include "online/CLWebModU.h"
#include "platform/DBGridU.h"
#include "testing/OnlineServiceU.h"
#include "testing/WindowU.h"

using namespace Testing;
using namespace GamesFixture;

namespace {

template <typename T> T *Find(const char *name) { return MainFrm->findChild<T *>(QString::fromLatin1(name)); }

// Visibility and enabled state are checked first because click() on a disabled button does nothing
// and would hide the reason for a later mismatch. A failed check returns from this helper only:
// the test is marked failed, but its next statements still run. Pending events are processed so
// that queued work is done before the caller looks at the result.
void Click(const char *name)
{
    auto *b = Find<QAbstractButton>(name);
    QVERIFY2(b && b->isVisible() && b->isEnabled(), name);
    b->click();
    QCoreApplication::processEvents();
}

// Compares the whole text exactly, so a changed caption gives nullptr, which the caller has to
// check. The menu must exist under the grid, since it is used without a check.
QAction *PopupItem(TDBGrid *grid, const char *menu, const QString &text)
{
    for (QAction *a : grid->findChild<QMenu *>(QString::fromLatin1(menu))->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

// The window on a team event's games round, with a bracket's first flight.
void GamesPage()
{
    GamesRound();
    // Gives game 1 as Team 1 against Rival 1 and game 2 as Team 2 against Rival 2. The expected
    // counts of two games and the names read back after the import rest on this.
    for (int g = 1; g <= 2; ++g)
        AddGame(g, QStringLiteral("Team %1").arg(g), QStringLiteral("Rival %1").arg(g));
    SysObj->UserID = 1;
    SysObj->UInterface = QStringLiteral("Brennick");
    SysObj->IsEvent = true;
    // The export test expects this name in the proposed file, Spring Fling games.xlsx.
    SysObj->EName = QStringLiteral("Spring Fling");
    EventObj->Brackets = EventObj->PoolPlay = true;
    MainFrm->show();
    // Stopped so that no periodic tick runs between the steps of a test.
    MainFrm->Timer1->stop();
    ServerMod->DBConnected = true;
    // Pages are chosen from the outermost tab control inwards. A widget on a tab page is visible
    // only while every page around it is the current one, and Click refuses an invisible button.
    MainFrm->MainControl->setCurrentWidget(MainFrm->EventsTab);
    MainFrm->MainPage->setCurrentWidget(MainFrm->CompetitionTab);
    MainFrm->RaceControl->setCurrentWidget(MainFrm->BracketsTab);
    MainFrm->ShowGamesPage();
    MainFrm->BracketsControl->setCurrentWidget(Find<QWidget>("TourneyTab"));
}

// Every modal form answered with OK; the field picker first takes the list.
void AnswerForms(TDialogRecorder &answers, const QStringList &fields = {})
{
    // The list is captured by value because the handler runs later, when a form opens, after this
    // function has returned. Dialogs of other types are left alone by it.
    answers.FillForms([fields](QDialog *d) {
        if (auto *f = qobject_cast<TImportDataFrm *>(d)) {
            // Cleared first so that the chosen fields are exactly the given ones in the given
            // order. With the default empty list the picker is accepted with nothing chosen, which
            // the export test uses for its refusal.
            f->ListBox2->clear();
            f->ListBox2->addItems(fields);
            f->OKBtn->click();
        } else if (auto *b = qobject_cast<TBKMsgDlg *>(d)) {
            b->OkBtn->click();
        } else if (auto *p = qobject_cast<TPostBracketsFrm *>(d)) {
            p->OKBtn->click();
        }
    });
}

} // namespace

class TestGamesWebWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<TOnlineService> Online;

private slots:
    void initTestCase()
    {
        REQUIRE_PEER(TOnlineService::Available() && Peers().HasEcho(), "online service stand-in and echo");
        Online = std::make_unique<TOnlineService>();
        QVERIFY2(Online->Open(), qPrintable(Online->Error()));
    }

    void init() { QVERIFY(Online->Reset()); }

    void theOnlineCommandsOfTheGamesPage()
    {
        TConnectedWindow w;
        TDialogRecorder answers;
        AnswerForms(answers);
        GamesPage();
        ConnectService();
        GamesObj->ChangeRound();
        // Asks the service afresh on each call, so it shows what is stored there and not what the
        // window believes. Columns are joined by a bar: 1||Pending is game 1 with no visitor
        // score.
        const auto games = [this] {
            return ServiceRows(Online->Db(), QStringLiteral("SELECT Game, VScore, Status FROM wGames ORDER BY Game"), true);
        };

        // Ends the success message of the menu entry, the button and the upload of all games. The
        // 2 is the two games GamesPage added; class and round come from the fixture.
        const QString sent = QStringLiteral("\n2 games of %1 %2 sent.").arg(Cls, RoundName);
        QAction *post = MainFrm->MenuItem(QStringLiteral("PostBracketsMnu"));
        QVERIFY(post->isEnabled());
        post->trigger();
        QVERIFY(answers.Saw(QStringLiteral("Post brackets?")));
        QVERIFY(answers.Texts().contains(QStringLiteral("Brackets posted!") + sent));
        QCOMPARE(games(), (QStringList{"1||Pending", "2||Pending"}));

        // Emptied so that the exact comparison covers this command alone: one question, then one
        // result.
        answers.Clear();
        Click("PostTourneyBtn");
        QCOMPARE(answers.Texts(), (QStringList{"Post brackets to Stadivo?", "Brackets posted!" + sent}));

        // With no games class chosen nothing is asked or posted, and the user is told why.
        const QString cls = std::exchange(SysObj->GClass, QString());
        answers.Clear();
        Click("PostTourneyBtn");
        post->trigger();
        // The same text twice, once for the button and once for the menu entry. As the list is
        // compared whole, a question asked before the refusal would fail here.
        QCOMPARE(answers.Texts(), QStringList(2, QStringLiteral("Choose the games class and round on the BRACKETS page first.")));
        // Put back because the commands below need the class again.
        SysObj->GClass = cls;

        // Upload with no row selected posts them all; with the current row selected, the selection.
        TDBGrid *grid = MainFrm->TourneyGrid;
        QAction *upload = PopupItem(grid, "TourneyPopup", QStringLiteral("Upload"));
        QVERIFY(upload && upload->isEnabled());
        answers.Clear();
        grid->clearSelection();
        upload->trigger();
        QCOMPARE(answers.Texts(), (QStringList{"Upload All Tournament Games?", "Brackets posted to Stadivo!" + sent}));
        // Gives both local games a visitor score of 6 while the service still has none. After the
        // upload of the selection game 1 reads 1|6|Pending and game 2 still 2||Pending, which
        // proves that only the selected row travelled.
        ServerMod->BKDatabase->ExecSQL(QStringLiteral("UPDATE Games SET VScore = 6"));
        ServerMod->BKTransaction->CommitRetaining();
        // The scores were written by direct SQL, so the flight is read again before the grid is
        // used.
        GamesObj->RefreshFlight();
        // Moves the query to its first record and selects the same row in the grid, so that the
        // current record and the selection agree on game 1.
        QryMod->TourneyQry->First();
        grid->selectRow(0);
        answers.Clear();
        upload->trigger();
        QCOMPARE(answers.Texts(), (QStringList{"Post Selected Tournament Games?", "1 tournament games have been posted!"}));
        QCOMPARE(games(), (QStringList{"1|6|Pending", "2||Pending"}));

        // Finished online: brought back, and gone from the service.
        Service(Online->Db(), QStringLiteral("UPDATE wGames SET HScore = 9, Status = 'Final' WHERE Game = 2"));
        answers.Clear();
        MainFrm->MenuItem(QStringLiteral("DownloadGamesMnu"))->trigger();
        QCOMPARE(answers.Texts(), (QStringList{"Download Finalized Games?", "Games Downloaded!"}));
        // Only game 2 was final online, so it alone gains the home score of 9 and the new status.
        // Game 1 keeps its empty home score.
        QCOMPARE(LocalRows(QStringLiteral("SELECT Game, HScore, Status FROM Games ORDER BY Game")),
                 (QStringList{"1||Pending", "2|9|Final"}));
        QCOMPARE(games(), QStringList{"1|6|Pending"});

        // The online page: the list and the drawn bracket.
        auto *tabs = Find<QTabWidget>("BracketsControl");
        QVERIFY(tabs->isTabVisible(tabs->indexOf(Find<QWidget>("GServerTab"))));
        tabs->setCurrentWidget(Find<QWidget>("GServerTab"));
        auto *web = Find<QTabWidget>("wGamesControl");
        web->setCurrentWidget(Find<QWidget>("wGamesTab"));
        Click("RefreshWebGamesBtn");
        // One row, because game 2 left the service with the download.
        QCOMPARE(Find<TDBGrid>("wGamesGrid")->DataModel()->rowCount(), 1);
        // The page reloads with the round: the list as it stands online.
        Service(Online->Db(), QStringLiteral("UPDATE wGames SET VScore = 7"));
        GamesObj->ChangeRound();
        // The score was changed to 7 on the service after the last press of the refresh button, so
        // a 7 here can only have come with the change of round.
        QCOMPARE(CLWebMod->wGames->FieldByName(QStringLiteral("VSCORE"))->AsInteger(), 7);
        web->setCurrentWidget(Find<QWidget>("wBracketsTab"));
        QVERIFY(!Find<QLabel>("wBrackets")->pixmap().isNull());
        // Without this the picture drawn earlier would still satisfy the next check; cleared, it
        // must be drawn again.
        Find<QLabel>("wBrackets")->clear();
        GamesObj->ChangeRound();
        QVERIFY(!Find<QLabel>("wBrackets")->pixmap().isNull());

        // The online grid's park and field lists are the office's own.
        Put(QStringLiteral("Parks"), {{QStringLiteral("REC"), 1}, {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                      {QStringLiteral("PARK"), QStringLiteral("Riverside")}});
        Put(QStringLiteral("FieldsQry"), {{QStringLiteral("REC"), 1}, {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                          {QStringLiteral("PARK"), QStringLiteral("Riverside")}, {QStringLiteral("FLDNAME"), QStringLiteral("Field 1")}});
        // Both list functions are called directly, with no mouse on the grid.
        QCOMPARE(MainFrm->wParksComboDropDown(), QStringList{"Riverside"});
        QVERIFY(MainFrm->wLocComboDropDown().isEmpty()); // the game has no park yet
        // The field list depends on the park of the online game. It was empty without one; with
        // Riverside set and the grid refreshed it offers Field 1, the field stored for that park.
        Service(Online->Db(), QStringLiteral("UPDATE wGames SET Park = 'Riverside'"));
        web->setCurrentWidget(Find<QWidget>("wGamesTab"));
        Click("RefreshWebGamesBtn");
        QCOMPARE(MainFrm->wLocComboDropDown(), QStringList{"Field 1"});

        answers.Clear();
        Click("ClearWebGamesBtn");
        QCOMPARE(answers.Texts(), (QStringList{"Clear Games on the Server?",
                                               QStringLiteral("1 games of %1 %2 cleared from Stadivo.").arg(Cls, RoundName)}));
        // The message names one game, the last one online, and the service itself confirms that it
        // is gone.
        QVERIFY(games().isEmpty());
    }

    void theTournamentFieldsAreTheFacilitysScheduledOnes()
    {
        TConnectedWindow w;
        TDialogRecorder answers;
        GamesPage();
        ConnectService();
        GamesObj->ChangeRound();
        // Each string is a whole row of values: facility 1, Central, belongs to account 5 and
        // facility 2, Other, to account 6. The refusal at the end relies on the two owners being
        // different.
        for (const char *f : {"1, 5, 'Central'", "2, 6, 'Other'"})
            Service(Online->Db(), QStringLiteral("INSERT INTO wFacilities (FacilityID, CustID, Facility) VALUES (%1)").arg(QString::fromLatin1(f)));
        // One field for each case. North is scheduled at facility 1, Closed is at facility 1 with
        // Schedule false, and Far is scheduled but at facility 2. For a game at Central only North
        // may be offered.
        for (const char *f : {"1, 1, 1, 'North', TRUE", "2, 2, 1, 'Closed', FALSE", "3, 1, 2, 'Far', TRUE"})
            Service(Online->Db(), QStringLiteral("INSERT INTO wFields (Rec, FldNum, FacilityID, FldName, Schedule) VALUES (%1)")
                                      .arg(QString::fromLatin1(f)));
        // The lists are fetched once and asked for their items later, so the second one has to
        // follow the park given to the game in between.
        const TDBGrid::TPickList *parks = MainFrm->TourneyGrid->PickListOf(QryMod->TourneyQry->FieldByName(QStringLiteral("PARK")));
        const TDBGrid::TPickList *fields = MainFrm->TourneyGrid->PickListOf(QryMod->TourneyQry->FieldByName(QStringLiteral("LOC")));
        QVERIFY(parks && fields);
        QCOMPARE(parks->Items(), (QStringList{"Central", "Other"}));
        ServerMod->BKDatabase->ExecSQL(QStringLiteral("UPDATE Games SET Park = 'Central'"));
        ServerMod->BKTransaction->CommitRetaining();
        GamesObj->RefreshFlight();
        QCOMPARE(fields->Items(), QStringList{"North"});
        // A field under a facility another account owns is refused.
        ServerObj->CustID = 5;
        // Reopened on facility 2 alone, so that the current facility is the one owned by account 6
        // while the signed-on account is 5.
        CLWebMod->wFacilities->Close();
        CLWebMod->wFacilities->SetSQL(QStringLiteral("SELECT * FROM wFacilities WHERE FacilityID = 2"));
        CLWebMod->wFacilities->Open();
        CLWebMod->wFields->Open();
        // The refusal may come as an exception. It is swallowed because the check is on the
        // message shown, whichever way the append ends.
        try {
            CLWebMod->wFields->Append();
        } catch (...) {
        }
        QVERIFY(answers.Saw(QStringLiteral("Update cancelled, you must be the owner of this facility to add new fields.")));
    }

    // A round trip: the games are exported to a workbook, then that file is imported under another
    // event number. No service is joined, as only local tables take part.
    void gamesThroughTheFileMenus()
    {
        TConnectedWindow w;
        TDialogRecorder answers;
        GamesPage();
        AnswerForms(answers);
        QAction *exportGames = MainFrm->findChild<QAction *>(QStringLiteral("ExportGamesMnu"));
        QVERIFY(exportGames->isEnabled());
        exportGames->trigger();
        QCOMPARE(answers.Texts().last(), QStringLiteral("You have not selected any fields to export."));

        // The proposed file names are taken as they are offered.
        AnswerForms(answers, {"Game", "Visitor", "Home", "VTeam", "HTeam"});
        answers.Clear();
        exportGames->trigger();
        // The save dialog is the second request recorded since the list was emptied. Its value is
        // the offered path, kept because the import must propose the same file.
        QCOMPARE(answers.Shown.at(1).kind, TDialogRequest::SaveFile);
        const QString file = answers.Shown.at(1).value;
        QVERIFY(file.endsWith(QStringLiteral("/Spring Fling games.xlsx")));
        QVERIFY2(answers.Saw(file + QStringLiteral(" has been saved.")), qPrintable(answers.Texts().join(u'|')));

        // The rows are looked up by this event number below, so what is found there was written
        // under event 8.
        SysObj->Event = 8;
        answers.Clear();
        MainFrm->findChild<QAction *>(QStringLiteral("ImportGamesMnu"))->trigger();
        QVERIFY(BKMsgDlg->Lines().contains(QStringLiteral("IMPORTING Games")));
        QVERIFY(answers.Saw(QStringLiteral("Would you like to import ") + file + QStringLiteral(" file now?")));
        QCOMPARE(LocalRows(QStringLiteral("SELECT Game, Visitor, Home FROM Games WHERE Event = 8 ORDER BY Game")),
                 (QStringList{"1|Team 1|Rival 1", "2|Team 2|Rival 2"}));
    }
};

QTEST_MAIN(TestGamesWebWindow)
#include "test_gamesweb.moc"
