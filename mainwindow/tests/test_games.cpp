// The "BRACKETS" page driven through the window: a games round from the
// class box to the purse, with the pool drawn and scored in its grid, the
// standings, the tournament players, the bracket drawn and its winners
// carried on in the bracket view, and the refusals of the page.

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "core/QryModU.h"
#include "events/EventsU.h"
#include "games/AdvanceTournamentFrmU.h"
#include "games/BracketsFrmU.h"
#include "games/GamesU.h"
#include "mainwindow/MainFrmU.h"
#include "platform/DBGridU.h"
#include "platform/DialogsU.h"
#include "races/tests/RaceFixtureU.h"
#include "testing/TypistU.h"
#include "testing/WindowU.h"

using namespace Testing;
using namespace RaceFixture;

namespace {

const QString Cls = QStringLiteral("Division A");

template <typename T> T *Find(const char *name) { return MainFrm->findChild<T *>(QString::fromLatin1(name)); }

void Click(const char *name)
{
    auto *b = Find<QAbstractButton>(name);
    QVERIFY2(b && b->isVisible() && b->isEnabled(), name);
    b->click();
    QCoreApplication::processEvents();
}

// A team event with one games class whose round pays three places.
void TeamEvent(bool withClass = true)
{
    OneDivisionRules(QStringLiteral("Games"));
    MakeEvent(QStringLiteral("Teams"));
    if (withClass) {
        MakeClass(Cls, 1, {{QStringLiteral("ETYPE"), QStringLiteral("Brackets")}, {QStringLiteral("SEG"), QStringLiteral("Game")}});
        MakeRound(Cls, 1, {{QStringLiteral("RNAME"), QStringLiteral("Pool Play")}, {QStringLiteral("ETYPE"), QStringLiteral("Brackets")},
                           {QStringLiteral("FEE"), 50}, {QStringLiteral("PAYPERCENT"), 100}, {QStringLiteral("ADDED"), 100},
                           {QStringLiteral("EFORMAT"), QStringLiteral("1D")}});
        const char *teams[] = {"Aces", "Bolts", "Comets", "Darts"};
        for (int t = 0; t < 4; ++t)
            AddEntry(Cls, 1, QString::fromLatin1(teams[t]),
                     {{QStringLiteral("RCLASS"), QStringLiteral("Pool Play")}, {QStringLiteral("POOL"), true},
                      {QStringLiteral("TEAMID"), 21 + t}, {QStringLiteral("RIDERID"), 0}});
    }
    SysObj->UserID = 1;
    SysObj->UInterface = QStringLiteral("Brennick");
    Select(QString(), 0);
    SysObj->IsEvent = true;
    EventObj->Players = QStringLiteral("Teams");
    EventObj->Brackets = EventObj->PoolPlay = EventObj->Payouts = EventObj->Standings = true;
    MainFrm->show();
    MainFrm->Timer1->stop();
    ServerMod->DBConnected = true; // the first showing resets it; the database is open
    MainFrm->MainControl->setCurrentWidget(MainFrm->EventsTab);
    MainFrm->MainPage->setCurrentWidget(MainFrm->CompetitionTab);
    MainFrm->RaceControl->setCurrentWidget(MainFrm->BracketsTab);
}

void ChooseClass()
{
    MainFrm->GClassComboDropDown();
    const int i = MainFrm->GClassCombo->findText(Cls);
    QVERIFY(i >= 0);
    MainFrm->GClassCombo->setCurrentIndex(i);
    MainFrm->GClassComboChange();
}

// Types into a grid's cell of the current row, then Enter (a list cell
// takes the item typed).
void TypeCell(TDBGrid *g, int row, const QString &field, const QString &text)
{
    int col = -1;
    for (int c = 0; c < g->DataModel()->columnCount(); ++c)
        if (g->DataModel()->FieldOfColumn(c)->FieldName == field)
            col = c;
    QVERIFY2(col >= 0, qPrintable(field));
    const QModelIndex ix = g->DataModel()->index(row, col);
    g->setFocus();
    g->setCurrentIndex(ix);
    g->edit(ix);
    QWidget *editor = nullptr;
    for (QWidget *e : g->viewport()->findChildren<QWidget *>())
        if (e->isVisible() && (qobject_cast<QLineEdit *>(e) || qobject_cast<QComboBox *>(e)))
            editor = e;
    QVERIFY(editor);
    if (auto *c = qobject_cast<QComboBox *>(editor); c && !c->isEditable()) {
        c->setCurrentIndex(c->findText(text));
    } else {
        if (auto *e = qobject_cast<QLineEdit *>(editor))
            e->selectAll();
        QTest::keyClicks(editor, text);
    }
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Scores a game shown in the grid and makes it final.
void ScoreRow(TDBGrid *g, int row, int v, int h)
{
    TypeCell(g, row, QStringLiteral("VSCORE"), QString::number(v));
    TypeCell(g, row, QStringLiteral("HSCORE"), QString::number(h));
    TypeCell(g, row, QStringLiteral("STATUS"), QStringLiteral("Final"));
}

// In the bracket view: Enter on the box, Advance in the dialog.
void AdvanceBox(TBracketsFrm *view, int box)
{
    view->Game[box - 1]->setFocus();
    QTest::keyClick(view->Game[box - 1], Qt::Key_Return);
}

} // namespace

class TestGamesPage : public QObject {
    Q_OBJECT

private slots:
    // Before any games class is chosen the POOL PLAY page already follows
    // the event's Pool Play: never shown to vanish on a click.
    void poolPlayPageFollowsTheEvent()
    {
        TConnectedWindow w;
        TDialogRecorder answers;
        TeamEvent(false);
        auto *tabs = MainFrm->BracketsControl;
        const int pool = tabs->indexOf(Find<QWidget>("PoolPlayTab"));
        QVERIFY(pool >= 0);
        for (const bool on : {false, true}) {
            EventObj->PoolPlay = on;
            MainFrm->ShowGamesPage();
            QCOMPARE(tabs->isTabVisible(pool), on);
            tabs->setCurrentIndex(pool);
            QCOMPARE(tabs->isTabVisible(pool), on);
        }
    }

    void aGamesRoundFromTheClassBoxToThePurse()
    {
        TConnectedWindow w;
        TDialogRecorder answers;
        TeamEvent();
        ChooseClass();
        QCOMPARE(SysObj->GDesc, QStringLiteral("Pool Play"));
        QCOMPARE(Find<QTabWidget>("BracketsControl")->tabText(0), QStringLiteral("TEAMS"));
        // Before the standings no player has a place: nothing is paid, and the window says why.
        answers.Answer(mrYes);
        Click("GenPlayerPayoutsBtn");
        QVERIFY2(answers.Saw(QStringLiteral("No player has a place to pay yet: the purse is paid by the places of the "
                                            "Pool Play standings. Tick Pool Play and Generate Standings first.")),
                 qPrintable(answers.Texts().join(u'|')));
        QCOMPARE(LocalRows(QStringLiteral("SELECT COUNT(*) FROM Riders WHERE RMoney > 0")), (QStringList{"0"}));

        // The pool: drawn, then scored in its grid (the lower draw wins).
        MainFrm->BracketsControl->setCurrentWidget(Find<QWidget>("PoolPlayTab"));
        answers.Answer(mrYes);
        Click("DrawPoolBtn");
        QVERIFY(answers.Saw(QStringLiteral("6 Pool records have been created!")));
        QCOMPARE(MainFrm->PoolGrid->DataModel()->rowCount(), 6);
        for (int r = 0; r < 6; ++r)
            ScoreRow(MainFrm->PoolGrid, r, 3 + r, 1);
        QCOMPARE(LocalRows(QStringLiteral("SELECT COUNT(*) FROM Games WHERE Pool = TRUE AND Status = 'Final'")), (QStringList{"6"}));
        // A second draw asks first; No keeps the scored games and adds a
        // second round robin after them, still to be played.
        answers.Answer(mrYes);
        answers.Answer(mrNo);
        Click("DrawPoolBtn");
        QVERIFY(answers.Saw(QStringLiteral("This process will clear the existing pool games, continue?")));
        QCOMPARE(LocalRows(QStringLiteral("SELECT Status, COUNT(*), MIN(Game), MAX(Game) FROM Games GROUP BY Status "
                                          "ORDER BY Status")),
                 (QStringList{"Final|6|1|6", "Pending|6|7|12"}));
        QCOMPARE(MainFrm->PoolGrid->DataModel()->rowCount(), 12);

        // Standings of the pool, then every team goes on.
        MainFrm->BracketsControl->setCurrentWidget(Find<QWidget>("PlayersTab"));
        auto *pool = Find<QCheckBox>("PoolPlayCk");
        QVERIFY(pool->isVisible());
        if (!pool->isChecked())
            pool->click();
        answers.Answer(mrYes);
        Click("GenPlayerStandingsBtn");
        QVERIFY(answers.Saw(QStringLiteral("Generate Pool Play Standings?")));
        QCOMPARE(LocalRows(QStringLiteral("SELECT RName, Place, Seed FROM Riders WHERE Pool = TRUE ORDER BY Place")),
                 (QStringList{"Aces|1|1", "Bolts|2|2", "Comets|3|3", "Darts|4|4"}));
        ServerMod->BKDatabase->ExecSQL(QStringLiteral("UPDATE Riders SET Go = TRUE"));
        ServerMod->BKTransaction->CommitRetaining();
        pool->click();
        answers.Answer(mrYes);
        Click("GenTourneyBtn");
        QCOMPARE(MainFrm->PlayersGrid->DataModel()->rowCount(), 4);

        // The bracket: 1 v 4 and 2 v 3, then the final.
        MainFrm->BracketsControl->setCurrentWidget(Find<QWidget>("TourneyTab"));
        answers.Answer(mrYes);
        Click("DrawTourneyBtn");
        QVERIFY(answers.Saw(QStringLiteral("Draw Tournament Games?")));
        QCOMPARE(MainFrm->TourneyGrid->DataModel()->rowCount(), 2);
        ScoreRow(MainFrm->TourneyGrid, 0, 2, 5); // seed 4 beats seed 1
        ScoreRow(MainFrm->TourneyGrid, 1, 6, 0);

        // A flight typed as text is refused.
        MainFrm->FlightFld->setText(QStringLiteral("two"));
        Click("NextFlightBtn");
        QVERIFY(answers.Saw(QStringLiteral("The flight must be a whole number of 1 or more.")));
        QCOMPARE(MainFrm->FlightFld->text(), QStringLiteral("1"));

        int round = 0;
        answers.FillForms([&round](QDialog *form) {
            if (auto *adv = qobject_cast<TAdvanceTournamentFrm *>(form)) {
                if (!adv->AdvanceButton->isEnabled()) {
                    adv->CancelButton->click();
                    return;
                }
                // Enter advances, each time the window opens.
                QCOMPARE(adv->focusWidget(), adv->AdvanceButton);
                QTest::keyClick(adv->AdvanceButton, Qt::Key_Return);
                return;
            }
            auto *view = qobject_cast<TBracketsFrm *>(form);
            QVERIFY(view);
            QCOMPARE(view->iTournamentSize, 4);
            if (round == 0) {
                QCOMPARE(view->VisitorLabel[0]->text(), QStringLiteral("1 Aces 2"));
                QCOMPARE(view->HomeLabel[0]->text(), QStringLiteral("4 Darts 5"));
                AdvanceBox(view, 1);
                AdvanceBox(view, 2);
                QCOMPARE(view->VisitorLabel[8]->text(), QStringLiteral("4 Darts "));
                QCOMPARE(view->HomeLabel[8]->text(), QStringLiteral("2 Bolts "));
                // The final has no score yet: nothing to advance.
                view->GameClick(9);
                QCOMPARE(view->StatusLabel[8]->text(), QStringLiteral("Pending"));
                // A box without a game does nothing.
                view->GameClick(5);
                QCOMPARE(view->Winner_Label->text(), QStringLiteral("___________________________"));
            } else {
                // A final scored and marked Final has no champion yet ...
                QCOMPARE(view->Winner_Label->text(), QStringLiteral("___________________________"));
                QCOMPARE(view->windowTitle(), QStringLiteral("Brackets"));
                AdvanceBox(view, 9);
                // ... until Enter on the final fills the champion's slot.
                QCOMPARE(view->Winner_Label->text(), QStringLiteral("4 Darts"));
                QVERIFY(view->Winner_Label->font().underline());
            }
            view->close();
        });
        Click("ShowBracketsBtn");
        // The dialog for the unscored final offered no advance.
        QVERIFY(AdvanceTournamentFrm->AdvanceTeam_Label->text().contains(QStringLiteral("no final score")));
        QCOMPARE(LocalRows(QStringLiteral("SELECT Game, Status FROM Games WHERE Pool = FALSE ORDER BY Game")),
                 (QStringList{"1|Final", "2|Final", "3|Pending"}));

        Click("NextFlightBtn");
        QCOMPARE(MainFrm->TourneyGrid->DataModel()->rowCount(), 1);
        ScoreRow(MainFrm->TourneyGrid, 0, 4, 1);
        round = 1;
        Click("ShowBracketsBtn");
        QCOMPARE(LocalRows(QStringLiteral("SELECT Visitor, Status FROM Games WHERE Pool = FALSE AND Game = 3")),
                 (QStringList{"Darts|Final"}));

        // Tournament standings: the champion won both its games.
        MainFrm->BracketsControl->setCurrentWidget(Find<QWidget>("PlayersTab"));
        answers.Clear();
        answers.Answer(mrYes);
        Click("GenPlayerStandingsBtn");
        QVERIFY(answers.Saw(QStringLiteral("Generate Tournament Standings?")));
        QCOMPARE(LocalRows(QStringLiteral("SELECT RName, Wins, Losses FROM Riders WHERE Pool = FALSE AND Wins > 0 ORDER BY Wins DESC")),
                 (QStringList{"Darts|2|0", "Bolts|1|1"}));

        // The purse: 4 teams x 50 + 100 added, paid by the pool places;
        // the tournament list shown holds none, and the window says where
        // the money went.
        answers.Answer(mrYes);
        Click("GenPlayerPayoutsBtn");
        QCOMPARE(LocalRows(QStringLiteral("SELECT RName, Place, RMoney FROM Riders WHERE RMoney > 0 ORDER BY Place")),
                 (QStringList{"Aces|1|150", "Bolts|2|90", "Comets|3|60"}));
        QVERIFY(answers.Saw(QStringLiteral("The purse was paid once, by the places of the Pool Play standings; the "
                                           "bracket's places are not paid. Tick Pool Play to see the money won.")));
    }

    // Scores typed across ten pool games without a pause (VSCORE Tab
    // HSCORE Tab STATUS Enter, then the next game), an Escape, then GO
    // ticked down the teams as fast as the clicks come, and a SEED typed
    // just before a tick: every stored cell of both grids holds what was
    // meant for it, and nothing else changed.
    void scoresAndTicksAtPace_data()
    {
        QTest::addColumn<bool>("mouse"); // the ticks clicked, or the space bar
        QTest::newRow("clicked") << true;
        QTest::newRow("space bar") << false;
    }
    void scoresAndTicksAtPace()
    {
        QFETCH(bool, mouse);
        TConnectedWindow w;
        TDialogRecorder answers;
        TeamEvent();
        AddEntry(Cls, 1, QStringLiteral("Eagles"),
                 {{QStringLiteral("RCLASS"), QStringLiteral("Pool Play")}, {QStringLiteral("POOL"), true},
                  {QStringLiteral("TEAMID"), 25}, {QStringLiteral("RIDERID"), 0}});
        ChooseClass();
        MainFrm->BracketsControl->setCurrentWidget(Find<QWidget>("PoolPlayTab"));
        answers.Answer(mrYes);
        Click("DrawPoolBtn");
        TDBGrid *g = MainFrm->PoolGrid;
        QCOMPARE(g->DataModel()->rowCount(), 10);
        const QString games = QStringLiteral("SELECT Game, Visitor, Home, Park, Loc, VScore, HScore, Status FROM Games "
                                             "WHERE Pool = TRUE ORDER BY Game");
        QStringList expected;
        for (QString row : LocalRows(games)) {
            QStringList cells = row.split(u'|');
            const int game = cells[0].toInt();
            cells[5] = QString::number(game + 10);
            cells[6] = QString::number(game);
            cells[7] = QStringLiteral("Final");
            expected << cells.join(u'|');
        }

        int vscore = -1;
        for (int c = 0; c < g->DataModel()->columnCount(); ++c)
            if (g->DataModel()->FieldOfColumn(c)->FieldName == u"VSCORE")
                vscore = c;
        QVERIFY(vscore >= 0);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->DataModel()->index(0, vscore)).center());
        answers.Clear();
        const auto press = [](Qt::Key key) {
            QWidget *to = QApplication::focusWidget();
            QVERIFY(to);
            QTest::keyClick(to, key);
        };
        const auto type = [](const QString &text) {
            for (QChar c : text) {
                QWidget *to = QApplication::focusWidget();
                QVERIFY(to);
                QTest::keyClick(to, c.toLatin1());
            }
        };
        for (int r = 0; r < 10; ++r) {
            const int game = g->DataModel()->index(r, 0).data().toInt();
            type(QString::number(game + 10));
            press(Qt::Key_Tab);
            type(QString::number(game));
            press(Qt::Key_Tab);
            type(QStringLiteral("Final"));
            press(Qt::Key_Return);
        }
        press(Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(LocalRows(games), expected);
        QVERIFY2(answers.Shown.isEmpty(), qPrintable(answers.Texts().join(u'|')));

        // The pool's standings seed the teams; GO ticked down the list.
        MainFrm->BracketsControl->setCurrentWidget(Find<QWidget>("PlayersTab"));
        auto *pool = Find<QCheckBox>("PoolPlayCk");
        if (!pool->isChecked())
            pool->click();
        answers.Answer(mrYes);
        Click("GenPlayerStandingsBtn");
        const QString teams = QStringLiteral("SELECT RName, Seed, Go FROM Riders WHERE Pool = TRUE ORDER BY RName");
        const QStringList seeded = LocalRows(teams);
        QCOMPARE(seeded.size(), 5);
        TDBGrid *p = MainFrm->PlayersGrid;
        int go = -1, seed = -1;
        for (int c = 0; c < p->DataModel()->columnCount(); ++c) {
            const QString f = p->DataModel()->FieldOfColumn(c)->FieldName;
            go = f == u"GO" ? c : go;
            seed = f == u"SEED" ? c : seed;
        }
        QVERIFY(go >= 0 && seed >= 0);
        const auto tick = [&](int row) {
            const QModelIndex ix = p->DataModel()->index(row, go);
            if (!mouse) {
                // An open cell is left with Enter, then the arrows to the tick.
                if (QApplication::focusWidget() != p)
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                while (p->currentIndex().column() > go)
                    QTest::keyClick(p, Qt::Key_Left);
                while (p->currentIndex().row() < row)
                    QTest::keyClick(p, Qt::Key_Down);
                QTest::keyClick(p, Qt::Key_Space);
                return;
            }
            QStyleOptionViewItem opt;
            opt.initFrom(p->viewport());
            opt.rect = p->visualRect(ix);
            opt.features = QStyleOptionViewItem::HasCheckIndicator;
            const QRect box = p->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, p);
            QTest::mouseClick(p->viewport(), Qt::LeftButton, {}, box.center());
        };
        answers.Clear();
        p->setFocus();
        p->setCurrentIndex(p->DataModel()->index(0, go));
        for (int r = 0; r < 5; ++r)
            tick(r);
        QCOMPARE(LocalRows(QStringLiteral("SELECT COUNT(*) FROM Riders WHERE Pool = TRUE AND Go = TRUE")), QStringList{"5"});
        // A seed typed, and at once the tick beside it: both are kept.
        QTest::mouseClick(p->viewport(), Qt::LeftButton, {}, p->visualRect(p->DataModel()->index(4, seed)).center());
        const QString last = p->DataModel()->index(4, seed).data().toString();
        type(QStringLiteral("9"));
        tick(4);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList after = seeded;
        for (QString &row : after) {
            QStringList cells = row.split(u'|');
            cells[2] = QStringLiteral("True");
            if (cells[1] == last) {
                cells[1] = QStringLiteral("9");
                cells[2] = QStringLiteral("False");
            }
            row = cells.join(u'|');
        }
        QCOMPARE(LocalRows(teams), after);
        QVERIFY2(answers.Shown.isEmpty(), qPrintable(answers.Texts().join(u'|')));
    }

    // The games lists take the class's segment name as it stands and the
    // place titles of the event type; the players list brings the race
    // controls of the event with it.
    void gamesListsFollowTheClassAndTheEvent()
    {
        TConnectedWindow w;
        TDialogRecorder answers;
        TeamEvent();
        ChooseClass();
        const struct {
            const char *type, *park, *loc;
        } types[] = {{"Pool", "VENUE", "TABLE"},    {"FoosBall", "VENUE", "TABLE"},      {"Darts", "VENUE", "BOARD"},
                     {"Baseball", "PARK", "FIELD"}, {"Basketball", "FACILITY", "COURT"}, {"Rodeo", "PARK", "FIELD"}};
        MainFrm->BracketsControl->setCurrentWidget(Find<QWidget>("PoolPlayTab"));
        for (const auto &t : types) {
            EventObj->EType = QString::fromLatin1(t.type);
            GamesObj->ChangeRound();
            TQuery &q = *QryMod->PoolQry;
            QCOMPARE(q.FindField(QStringLiteral("GAME"))->DisplayLabel, QStringLiteral("Game"));
            QCOMPARE(q.FindField(QStringLiteral("PARK"))->DisplayLabel, QString::fromLatin1(t.park));
            QCOMPARE(q.FindField(QStringLiteral("LOC"))->DisplayLabel, QString::fromLatin1(t.loc));
        }
        MainFrm->BracketsControl->setCurrentWidget(Find<QWidget>("PlayersTab"));
        for (const bool on : {false, true}) {
            EventObj->Standings = on;
            GamesObj->RefreshPlayers();
            QCOMPARE(MainFrm->GenStandingsBtn->isHidden(), !on);
        }
    }

    // A flight's games typed as the pool's are (VSCORE Tab HSCORE Tab
    // STATUS Enter, on to the next game) without a pause: the scores and
    // the status land in their own game, the seeds and teams are as drawn.
    void tournamentFlightTypedAsThePool()
    {
        TConnectedWindow w;
        TDialogRecorder answers;
        TeamEvent();
        const char *more[] = {"Eagles", "Flames", "Giants", "Hawks"};
        for (int t = 0; t < 4; ++t)
            AddEntry(Cls, 1, QString::fromLatin1(more[t]),
                     {{QStringLiteral("RCLASS"), QStringLiteral("Pool Play")}, {QStringLiteral("POOL"), true},
                      {QStringLiteral("TEAMID"), 25 + t}, {QStringLiteral("RIDERID"), 0}});
        ServerMod->BKDatabase->ExecSQL(QStringLiteral("UPDATE Riders SET Go = TRUE, Seed = TeamID - 20"));
        ServerMod->BKTransaction->CommitRetaining();
        ChooseClass();
        MainFrm->BracketsControl->setCurrentWidget(Find<QWidget>("PlayersTab"));
        if (Find<QCheckBox>("PoolPlayCk")->isChecked())
            Find<QCheckBox>("PoolPlayCk")->click();
        answers.Answer(mrYes);
        Click("GenTourneyBtn");
        MainFrm->BracketsControl->setCurrentWidget(Find<QWidget>("TourneyTab"));
        answers.Answer(mrYes);
        Click("DrawTourneyBtn");
        TDBGrid *g = MainFrm->TourneyGrid;
        QCOMPARE(g->DataModel()->rowCount(), 4);
        const QString games = QStringLiteral("SELECT Game, VSeed, Visitor, VScore, HSeed, Home, HScore, Status FROM Games "
                                             "WHERE Pool = FALSE ORDER BY Game");
        QSet<int> shown;
        for (int r = 0; r < 4; ++r)
            shown.insert(g->DataModel()->index(r, 0).data().toInt());
        QStringList expected;
        for (QString row : LocalRows(games)) {
            QStringList cells = row.split(u'|');
            if (!shown.contains(cells[0].toInt())) {
                expected << row; // a later flight's, not typed into
                continue;
            }
            cells[3] = QString::number(cells[0].toInt() + 10);
            cells[6] = QString::number(cells[0].toInt());
            cells[7] = QStringLiteral("Final");
            expected << cells.join(u'|');
        }
        int vscore = -1;
        for (int c = 0; c < g->DataModel()->columnCount(); ++c)
            if (g->DataModel()->FieldOfColumn(c)->FieldName == u"VSCORE")
                vscore = c;
        QVERIFY(vscore >= 0);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->DataModel()->index(0, vscore)).center());
        answers.Clear();
        QString keys;
        for (int r = 0; r < 4; ++r) {
            const int game = g->DataModel()->index(r, 0).data().toInt();
            keys += QStringLiteral("%1\t%2\tFinal\n").arg(game + 10).arg(game);
        }
        TypeText(keys);
        TypeText(QStringLiteral("\x1b"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(LocalRows(games), expected);
        // Keys on a seed or a team open nothing there.
        for (const QString &field : {QStringLiteral("VSEED"), QStringLiteral("HOME"), QStringLiteral("NEXTGAME")}) {
            int c = 0;
            while (g->DataModel()->FieldOfColumn(c)->FieldName != field)
                ++c;
            g->setFocus();
            g->setCurrentIndex(g->DataModel()->index(1, c));
            TypeText(QStringLiteral("9\n"));
        }
        QCOMPARE(LocalRows(games), expected);
        QVERIFY2(answers.Shown.isEmpty(), qPrintable(answers.Texts().join(u'|')));
    }

    // Seeds typed down the TEAMS list, with Tab or with Enter, without a
    // pause: each team gets the seed typed on its row; the team's number,
    // name and results take no keys.
    void seedsTypedDownTheTeams_data()
    {
        QTest::addColumn<QString>("after");
        QTest::newRow("Tab") << "\t";
        QTest::newRow("Enter") << "\n";
    }
    void seedsTypedDownTheTeams()
    {
        QFETCH(QString, after);
        TConnectedWindow w;
        TDialogRecorder answers;
        TeamEvent();
        AddEntry(Cls, 1, QStringLiteral("Eagles"),
                 {{QStringLiteral("RCLASS"), QStringLiteral("Pool Play")}, {QStringLiteral("POOL"), true},
                  {QStringLiteral("TEAMID"), 25}, {QStringLiteral("RIDERID"), 0}});
        ServerMod->BKDatabase->ExecSQL(QStringLiteral("UPDATE Riders SET Wins = TeamID - 20, Losses = 1"));
        ServerMod->BKTransaction->CommitRetaining();
        ChooseClass();
        MainFrm->BracketsControl->setCurrentWidget(Find<QWidget>("PlayersTab"));
        if (!Find<QCheckBox>("PoolPlayCk")->isChecked())
            Find<QCheckBox>("PoolPlayCk")->click();
        TDBGrid *p = MainFrm->PlayersGrid;
        QCOMPARE(p->DataModel()->rowCount(), 5);
        int seed = -1;
        QMap<QString, int> col;
        for (int c = 0; c < p->DataModel()->columnCount(); ++c)
            col[p->DataModel()->FieldOfColumn(c)->FieldName] = c;
        seed = col.value(QStringLiteral("SEED"), -1);
        QVERIFY(seed >= 0);
        QStringList expected;
        QString keys;
        for (int r = 0; r < 5; ++r) {
            const QString name = p->DataModel()->index(r, col[QStringLiteral("RNAME")]).data().toString();
            const QString id = p->DataModel()->index(r, col[QStringLiteral("TEAMID")]).data().toString();
            expected << QStringLiteral("%1|%2|%3|%4").arg(id, name).arg(5 - r).arg(id.toInt() - 20);
            keys += QString::number(5 - r) + after;
        }
        expected.sort();
        const QString teams = QStringLiteral("SELECT TeamID, RName, Seed, Wins FROM Riders WHERE Pool = TRUE ORDER BY TeamID");
        QTest::mouseClick(p->viewport(), Qt::LeftButton, {}, p->visualRect(p->DataModel()->index(0, seed)).center());
        answers.Clear();
        TypeText(keys);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(LocalRows(teams), expected);
        // The team and what the standings computed take no keys.
        for (const char *field : {"TEAMID", "RNAME", "WINS", "LOSSES", "RF", "RA"}) {
            if (!col.contains(QString::fromLatin1(field)))
                continue;
            p->setFocus();
            p->setCurrentIndex(p->DataModel()->index(2, col[QString::fromLatin1(field)]));
            TypeText(QStringLiteral("7\n"));
        }
        QCOMPARE(LocalRows(teams), expected);
        QVERIFY2(answers.Shown.isEmpty(), qPrintable(answers.Texts().join(u'|')));
    }

    // A side picked in a stored game brings the player's nickname and the
    // game is stored at once; the pool grid picks among the pool's players
    // whatever the "Pool Play" box says.
    void aSidePickedBringsItsNickname()
    {
        TConnectedWindow w;
        TDialogRecorder answers;
        TeamEvent();
        ServerMod->BKDatabase->ExecSQL(QStringLiteral("UPDATE Riders SET NickName = 'The ' || RName"));
        ServerMod->BKTransaction->CommitRetaining();
        ChooseClass();
        MainFrm->BracketsControl->setCurrentWidget(Find<QWidget>("PoolPlayTab"));
        answers.Answer(mrYes);
        Click("DrawPoolBtn");
        auto *pool = Find<QCheckBox>("PoolPlayCk");
        if (pool->isChecked())
            pool->click();
        TypeCell(MainFrm->PoolGrid, 0, QStringLiteral("VISITOR"), QStringLiteral("Darts"));
        TypeCell(MainFrm->PoolGrid, 0, QStringLiteral("HOME"), QStringLiteral("Comets"));
        QCOMPARE(QryMod->PoolQry->State(), TDataSetState::Browse);
        QCOMPARE(
            LocalRows(QStringLiteral("SELECT Visitor, VNickName, VTeamID, Home, HNickName FROM Games WHERE Game = 1")),
            (QStringList{"Darts|The Darts|24|Comets|The Comets"}));
    }

    void refreshWithoutAClassAsksForOne()
    {
        TConnectedWindow w;
        TDialogRecorder answers;
        TeamEvent(false);
        Click("RefreshPlayersBtn");
        QVERIFY(answers.Saw(QStringLiteral("Please set class and round!")));
    }
};

QTEST_MAIN(TestGamesPage)
#include "test_games.moc"
