// The "BRACKETS" page: choosing the games class and round with the user's
// memory of both, the players, pool games and tournament flight lists where
// scores are typed, the flight steps, the bracket view, and the commands
// that draw, clear, rank and pay a games round. The work itself is the
// games object's. Printing, the online copies and the games files are
// wired in MainFrmU_GamesWeb.cpp.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include "MainFrmU.h"
#include "ui_MainFrmU.h"
#include "accounting/ClassChecksFrmU.h"
#include "core/Globals.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SetupFrmU.h"
#include "core/SysObjU.h"
#include "events/EventsU.h"
#include "games/BracketsFrmU.h"
#include "games/GamesU.h"
#include "platform/DBGridU.h"
#include "platform/DialogsU.h"
#include "platform/NoticeU.h"

namespace {

// IsEmpty is asked only of an active query.
bool HasRows(TQuery *q) { return q->Active() && !q->IsEmpty(); }

// The names of the round's players of one kind, by name.
QStringList PlayerNames(bool pool)
{
    // The round is matched by its description, SysObj->GDesc, in the RClass column and not by its
    // number. The Pool flag keeps pool players and tournament players of the same round apart.
    return LocalColumn(QStringLiteral("SELECT RName FROM Riders WHERE Association = :Association AND Event = :Event "
                                      "AND EClass = :EClass AND RClass = :RClass AND Pool = :Pool ORDER BY RName"),
                       {{QStringLiteral("Association"), SysObj->Association},
                        {QStringLiteral("Event"), SysObj->Event},
                        {QStringLiteral("EClass"), SysObj->GClass},
                        {QStringLiteral("RClass"), SysObj->GDesc},
                        {QStringLiteral("Pool"), pool}});
}

// A side picked in a games grid: the player's nickname, team and person
// number follow the name into the game being edited (not a new one).
void TakePlayer(TQuery &games, const QString &name, bool visitor, bool pool)
{
    // Fields are set only in a row already being edited. A row being inserted is in another state
    // and is left alone.
    if (games.State() != TDataSetState::Edit)
        return;
    auto q = LocalQuery(QStringLiteral("SELECT NickName, TeamID, RiderID FROM Riders WHERE Association = :Association "
                                       "AND Event = :Event AND EClass = :EClass AND RClass = :RClass AND RName = :RName "
                                       "AND Pool = :Pool"),
                        {{QStringLiteral("Association"), SysObj->Association},
                         {QStringLiteral("Event"), SysObj->Event},
                         {QStringLiteral("EClass"), SysObj->GClass},
                         {QStringLiteral("RClass"), SysObj->GDesc},
                         {QStringLiteral("RName"), name},
                         {QStringLiteral("Pool"), pool}});
    q->Open();
    // No match, or two players of the same name, gives no certain person, so the game keeps its
    // present nickname, team and number.
    if (q->RecordCount() != 1)
        return;
    // The prefix picks the side's columns: the visitor's are VNICKNAME, VTEAMID and VRIDERID, the
    // home side's begin with H.
    const QString p = visitor ? QStringLiteral("V") : QStringLiteral("H");
    // The values are taken by position, so these three lines must keep the order of the SELECT
    // list. They change the row being edited and do not post it.
    games.FieldByName(p + QStringLiteral("NICKNAME"))->SetValue(q->Fields().at(0)->Value());
    games.FieldByName(p + QStringLiteral("TEAMID"))->SetValue(q->Fields().at(1)->Value());
    games.FieldByName(p + QStringLiteral("RIDERID"))->SetValue(q->Fields().at(2)->Value());
}

} // namespace

// Sets up the page: takes the controls from the form, binds the grids to their data, connects the
// commands and gives the columns their lists and key rules. Handlers such as GamesRoundShown use
// the combos without a null test, so this must run before them.
void TMainFrm::BuildBracketsTab()
{
    GClassCombo = ui->GClassCombo;
    GRoundCombo = ui->GRoundCombo;
    BracketsControl = ui->BracketsControl;
    PlayersGrid = ui->PlayersGrid;
    PoolGrid = ui->PoolGrid;
    TourneyGrid = ui->TourneyGrid;
    FlightFld = ui->FlightFld;
    if (QryMod) {
        PlayersGrid->SetDataSource(QryMod->PlayersSrc);
        PoolGrid->SetDataSource(QryMod->PoolSrc);
        TourneyGrid->SetDataSource(QryMod->TourneySrc);
    }
    PlayersGrid->horizontalHeader()->setSectionsClickable(true);
    // The column is turned into its field name before sorting, so the sort follows the field and
    // not its place in the grid. A column without a field is ignored.
    connect(PlayersGrid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (TField *f = PlayersGrid->DataModel()->FieldOfColumn(column))
            PlayersGridTitleButtonClick(f->FieldName);
    });
    connect(ui->GClassCombo, &TDropCombo::DropDown, this, &TMainFrm::GClassComboDropDown);
    connect(ui->GRoundCombo, &TDropCombo::DropDown, this, &TMainFrm::GRoundComboDropDown);
    // Qt sends activated for a choice by the user, not for setCurrentIndex, so refilling the list
    // does not change the class. Code that wants the change must call the handler itself, as
    // ShowGamesPage does.
    connect(GClassCombo, &QComboBox::activated, this, [this] { GClassComboChange(); });
    connect(GRoundCombo, &QComboBox::activated, this, [this] { GRoundComboChange(); });
    connect(BracketsControl, &QTabWidget::currentChanged, this, &TMainFrm::BracketsControlChange);
    connect(ui->PoolPlayCk, &QCheckBox::clicked, this, &TMainFrm::PoolPlayCkClick);
    // The lambda drops the checked state; the click simply refreshes the players, with the same
    // checks as the refresh button.
    connect(ui->WinsCk, &QCheckBox::clicked, this, [this] { RefreshPlayersBtnClick(); });
    connect(ui->RefreshPlayersBtn, &QPushButton::clicked, this, &TMainFrm::RefreshPlayersBtnClick);
    connect(ui->RefreshPoolGamesBtn, &QPushButton::clicked, this, &TMainFrm::RefreshPoolGamesBtnClick);
    connect(ui->RefreshTourneyBtn, &QPushButton::clicked, this, &TMainFrm::RefreshTourneyBtnClick);
    connect(ui->PriorFlightBtn, &QToolButton::clicked, this, &TMainFrm::PriorFlightBtnClick);
    connect(ui->NextFlightBtn, &QToolButton::clicked, this, &TMainFrm::NextFlightBtnClick);
    // Enter in the flight field does the same as the tournament refresh button.
    connect(FlightFld, &QLineEdit::returnPressed, this, &TMainFrm::RefreshTourneyBtnClick);
    connect(ui->ShowBracketsBtn, &QPushButton::clicked, this, &TMainFrm::ShowBracketsBtnClick);
    connect(ui->ClearPlayersBtn, &QToolButton::clicked, this, &TMainFrm::ClearPlayersBtnClick);
    connect(ui->ClearPoolGamesBtn, &QToolButton::clicked, this, &TMainFrm::ClearPoolGamesBtnClick);
    connect(ui->ClearTourneyBtn, &QToolButton::clicked, this, &TMainFrm::ClearTourneyBtnClick);
    connect(ui->DrawPoolBtn, &QPushButton::clicked, this, &TMainFrm::DrawPoolBtnClick);
    connect(ui->DrawTourneyBtn, &QPushButton::clicked, this, &TMainFrm::DrawTourneyBtnClick);
    connect(ui->GenTourneyBtn, &QPushButton::clicked, this, &TMainFrm::GenTourneyBtnClick);
    connect(ui->GenPlayerStandingsBtn, &QPushButton::clicked, this, &TMainFrm::GenPlayerStandingsBtnClick);
    connect(ui->GenPlayerPayoutsBtn, &QPushButton::clicked, this, &TMainFrm::GenPlayerPayoutsBtnClick);
    connect(ui->GenGamePayoutsBtn, &QPushButton::clicked, this, &TMainFrm::GenGamePayoutsBtnClick);
    connect(ui->EditGamePaymentsBtn, &QPushButton::clicked, this, &TMainFrm::EditGamePaymentsBtnClick);

    // The grids' pop-up menus; the tournament grid's "Upload" is wired with
    // the online commands, the pool grid's has no action.
    const auto popup = [this](TDBGrid *grid, const char *name, void (TMainFrm::*insert)(), void (TMainFrm::*remove)()) {
        // The grid is the menu's parent and destroys it.
        auto *menu = new QMenu(grid);
        // The name lets other code find the menu and its "Upload" entry.
        menu->setObjectName(QString::fromLatin1(name));
        QAction *upload = menu->addAction(QStringLiteral("Upload"));
        upload->setEnabled(false);
        connect(menu->addAction(QStringLiteral("Insert")), &QAction::triggered, this, insert);
        connect(menu->addAction(QStringLiteral("Delete")), &QAction::triggered, this, remove);
        // Qt gives the position of a scroll area's menu request in viewport coordinates, so it is
        // mapped from the viewport; mapping from the grid would shift the menu by the headers.
        // popup() returns at once, which is why the menu must outlive this call. The signal is
        // sent only under the CustomContextMenu policy.
        connect(grid, &QWidget::customContextMenuRequested, this,
                [grid, menu](const QPoint &p) { menu->popup(grid->viewport()->mapToGlobal(p)); });
    };
    popup(PoolGrid, "PoolPopup", &TMainFrm::InsertPoolMnuClick, &TMainFrm::DeletePoolMnuClick);
    popup(TourneyGrid, "TourneyPopup", &TMainFrm::InsertTourneyMnuClick, &TMainFrm::DeleteTourneyMnuClick);

    // The cell lists of the games grids.
    const QStringList states{QStringLiteral("Pending"), QStringLiteral("Playing"), QStringLiteral("Final")};
    for (TDBGrid *grid : {PoolGrid, TourneyGrid}) {
        const bool pool = grid == PoolGrid;
        grid->SetPickList(QStringLiteral("STATUS"), TDBGrid::TPickList::Fixed(states));
        for (const bool visitor : {true, false}) {
            // The list is shared by the two functions below: the first fills it when the choices
            // are asked for, the second turns the picked position back into a name. Each grid and
            // side has its own, so opening the visitor list does not disturb the home list. The
            // shared pointer keeps it alive after this method ends.
            auto names = std::make_shared<QStringList>();
            TDBGrid::TPickList pick(
                [names, pool] {
                    *names = PlayerNames(pool);
                    return *names;
                },
                [names, visitor, pool](int at) {
                    // The position is checked against the list as last filled; before the first
                    // fill it is empty and nothing is taken.
                    if (at >= 0 && at < names->size())
                        TakePlayer(pool ? *QryMod->PoolQry : *QryMod->TourneyQry, names->at(at), visitor, pool);
                });
            grid->SetPickList(visitor ? QStringLiteral("VISITOR") : QStringLiteral("HOME"), pick);
        }
    }
    // Scores are typed across a game, VSCORE, HSCORE, STATUS, and Enter on
    // the last goes to the next game; the teams, the game's number and its
    // place change through their own commands (or a double-click), never by
    // keys that run on from a score.
    // The tournament's games the same, their seeds and next games too.
    for (TDBGrid *grid : {PoolGrid, TourneyGrid}) {
        // The columns listed here are the ones kept from running keys, which leaves the score and
        // status cells for typing.
        grid->SetNotTyped({QStringLiteral("GAME"), QStringLiteral("VISITOR"), QStringLiteral("HOME"), QStringLiteral("PARK"),
                           QStringLiteral("LOC"), QStringLiteral("GDATE"), QStringLiteral("GTIME")});
        grid->SetEnterMovesOn(true);
    }
    TourneyGrid->SetNotTyped({QStringLiteral("NEXTGAME"), QStringLiteral("VSEED"), QStringLiteral("HSEED")});
    // The teams' seeds are typed down the list, as times down the run
    // list; what the standings compute and the team itself take no keys.
    PlayersGrid->SetTabMovesDown(QStringLiteral("SEED"));
    PlayersGrid->SetNotTyped({QStringLiteral("TEAMID"), QStringLiteral("RNAME"), QStringLiteral("WINS"), QStringLiteral("LOSSES"),
                              QStringLiteral("GTIES"), QStringLiteral("RF"), QStringLiteral("RA"), QStringLiteral("DIV"),
                              QStringLiteral("PLACE")});
    connect(PlayersGrid, &TDBGrid::Entered, this, [] {
        TQuery &q = *QryMod->PlayersQry;
        // Moves on only from a row that is not being edited or inserted, so an unfinished row
        // stays in front of the user.
        if (!q.Active() || q.State() != TDataSetState::Browse)
            return;
        QStringList said;
        {
            // Notices raised while moving are gathered here instead of being shown one by one. The
            // inner block ends the route before the gathered text is shown, so that final notice
            // is not caught by the route itself.
            Dialogs::TNoticeRoute route([&said](const QString &text) { said << text; });
            try {
                // An EAbort is a silent stop and adds nothing; another exception adds its message
                // to the notices. If moving on raised two notices, the user sees one box with two
                // lines.
                q.Next();
            } catch (const EAbort &) {
            } catch (const std::exception &e) {
                said << QString::fromUtf8(e.what());
            }
        }
        if (!said.isEmpty())
            Dialogs::Notice(said.join(u'\n'));
    });
    PoolGrid->SetPickList(QStringLiteral("PARK"),
                          TDBGrid::TPickList([] { return LocalColumn(QStringLiteral("SELECT Park FROM Parks ORDER BY Park")); },
                                             [](int) {
                                                 // The park now in the row is remembered in
                                                 // SysObj->Facility.
                                                 if (QryMod->PoolQry->Active())
                                                     SysObj->Facility = QryMod->PoolQry->FieldByName(QStringLiteral("PARK"))->AsString();
                                             }));
    PoolGrid->SetPickList(QStringLiteral("LOC"), TDBGrid::TPickList([] {
                              TQuery &g = *QryMod->PoolQry;
                              // The fields offered depend on the park of the current row, so the
                              // list is built anew on request and not once for the grid.
                              const QString park = g.Active() && !g.IsEmpty() ? g.FieldByName(QStringLiteral("PARK"))->AsString() : QString();
                              return LocalColumn(
                                  QStringLiteral("SELECT FldName FROM FieldsQry WHERE Park = :Park ORDER BY FldName"),
                                  {{QStringLiteral("Park"), park}});
                          }));
}

// The common gate of the page's commands. It looks at the text the combos show, not at SysObj, and
// tells the user what is missing. Callers test it before asking their own question, so nobody
// confirms a command that cannot run.
bool TMainFrm::GamesRoundShown()
{
    if (GClassCombo->currentText().isEmpty() || GRoundCombo->currentText().isEmpty()) {
        Dialogs::ShowMessage(QStringLiteral("Please set class and round!"));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- class and round

void TMainFrm::GClassComboDropDown()
{
    if (!ServerMod || !ServerMod->DBConnected)
        return;
    // The present choice is saved first, and only when event, class and round are all set, so a
    // half-made choice is not stored.
    if (SysObj->Event > 0 && !SysObj->GClass.isEmpty() && SysObj->GRound > 0)
        SysObj->SaveGClass();
    const QString current = GClassCombo->currentText();
    // The list is rebuilt at each drop-down, so classes added since the last one appear. Clearing
    // also drops the selection, which is why the text was kept above.
    GClassCombo->clear();
    GClassCombo->addItems(LocalColumn(QStringLiteral("SELECT EClass FROM EClasses WHERE Association = :Association AND "
                                                "Event = :Event AND Race = :Race AND EType = :EType ORDER BY EOrder ASC"),
                                 {{QStringLiteral("Association"), SysObj->Association},
                                  {QStringLiteral("Event"), SysObj->Event},
                                  {QStringLiteral("Race"), true},
                                  {QStringLiteral("EType"), QStringLiteral("Brackets")}}));
    // A class no longer in the list gives -1, which leaves nothing selected.
    GClassCombo->setCurrentIndex(GClassCombo->findText(current));
}

void TMainFrm::GClassComboChange()
{
    if (SysObj->UpDating)
        return;
    // Saved while GClass and GRound still hold the class being left; after the next line the old
    // round would be stored under the new class.
    SysObj->SaveGClass();
    SysObj->GClass = GClassCombo->currentText();
    GamesObj->ChangeClass();
    // A true result means the round for this class is already set. Otherwise the round with the
    // lowest number is taken: of rounds 2 and 3 it is 2. A class with no rounds gets round 1 and
    // no description.
    if (!SysObj->SetGClass()) {
        auto q = LocalQuery(QStringLiteral("SELECT Round_Num, RName FROM EClassesDet WHERE Association = :Association "
                                           "AND Event = :Event AND EClass = :EClass ORDER BY Round_Num"),
                            {{QStringLiteral("Association"), SysObj->Association},
                             {QStringLiteral("Event"), SysObj->Event},
                             {QStringLiteral("EClass"), SysObj->GClass}});
        q->Open();
        SysObj->GRound = q->IsEmpty() ? 1 : q->Fields().at(0)->AsInteger();
        SysObj->GDesc = q->IsEmpty() ? QString() : q->Fields().at(1)->AsString();
    }
    SetControlText(QStringLiteral("GRoundCombo"), QString::number(SysObj->GRound) + u' ' + SysObj->GDesc);
    // Saved again now that class and round belong together, so the new choice is remembered even
    // if the user changes nothing more.
    SysObj->SaveGClass();
    // The lists are loaded last, when GClass, GRound and GDesc agree.
    GamesObj->ChangeRound();
}

void TMainFrm::GRoundComboDropDown()
{
    if (!ServerMod || !ServerMod->DBConnected)
        return;
    // Keeps the round in use before the list is rebuilt, under the same conditions as in
    // GClassComboDropDown.
    if (SysObj->Event > 0 && !SysObj->GClass.isEmpty() && SysObj->GRound > 0)
        SysObj->SaveGRound();
    const QString current = GRoundCombo->currentText();
    GRoundCombo->clear();
    auto q = LocalQuery(QStringLiteral("SELECT Round_Num, RName FROM EClassesDet WHERE Association = :Association "
                                       "AND Event = :Event AND EClass = :EClass ORDER BY Round_Num ASC"),
                        {{QStringLiteral("Association"), SysObj->Association},
                         {QStringLiteral("Event"), SysObj->Event},
                         {QStringLiteral("EClass"), SysObj->GClass}});
    q->Open();
    // GRoundComboChange reads the number back from the front of this text, so the number must stay
    // first with a space after it.
    for (; !q->Eof(); q->Next())
        GRoundCombo->addItem(q->Fields().at(0)->AsString() + u' ' + q->Fields().at(1)->AsString());
    // The whole text is compared, so a round renamed since the last fill is not found and nothing
    // stays selected.
    GRoundCombo->setCurrentIndex(GRoundCombo->findText(current));
}

void TMainFrm::GRoundComboChange()
{
    // Unlike GClassComboChange, this clears the updating flag instead of stopping on it, so a
    // round the user picks is taken.
    SysObj->UpDating = false;
    const QString text = GRoundCombo->currentText();
    bool ok = false;
    // The part before the first space is the number: "2 Finals" gives 2. Text that does not begin
    // with a number stops here, before the round in use is touched.
    const int round = text.section(u' ', 0, 0).toInt(&ok);
    if (!ok) {
        Dialogs::MessageBox(QStringLiteral("Choose a round from the list."), Dialogs::Title());
        return;
    }
    // The old round is saved before the number changes. SetGRound then works with the new number,
    // the lists are reloaded, and the new round is saved last.
    SysObj->SaveGRound();
    SysObj->GRound = round;
    SysObj->SetGRound();
    GamesObj->ChangeRound();
    SysObj->SaveGRound();
}

// When the page opens on an event whose games class was never chosen, the
// first games class and its first round are taken.
void TMainFrm::ShowGamesPage()
{
    // The pages follow the event's settings before any class is chosen, so
    // no page shows that a click would take away.
    GamesObj->GameControls();
    // The text is set directly because the list may not have been filled yet.
    SetControlText(QStringLiteral("GClassCombo"), SysObj->GClass);
    if (SysObj->GClass.isEmpty()) {
        GClassComboDropDown();
        if (GClassCombo->count() > 0) {
            // Selecting by code does not send activated, so the handler is called by hand.
            GClassCombo->setCurrentIndex(0);
            GClassComboChange();
            // GClassComboChange has already set the round and loaded the lists; going on would
            // load them a second time.
            return;
        }
    }
    SetControlText(QStringLiteral("GRoundCombo"), QString::number(SysObj->GRound) + u' ' + SysObj->GDesc);
    // With no games class in the event there is nothing to load, and the lists are left alone.
    if (!SysObj->GClass.isEmpty()) {
        GamesObj->ChangeClass();
        GamesObj->ChangeRound();
    }
}

// ---------------------------------------------------------------- tabs and lists

void TMainFrm::BracketsControlChange()
{
    // Qt also sends currentChanged when code turns the page, so turns made during an update are
    // ignored here, as are turns without a database or an open event.
    if (SysObj->UpDating || !ServerMod || !ServerMod->DBConnected || !SysObj->IsEvent)
        return;
    GamesObj->ChangeRound();
}

void TMainFrm::PoolPlayCkClick()
{
    // The flag is stored before the refresh. It also decides later whether
    // GenPlayerStandingsBtnClick ranks pool play or the tournament.
    SysObj->PoolPlay = findChild<QCheckBox *>(QStringLiteral("PoolPlayCk"))->isChecked();
    GamesObj->RefreshPlayers();
}

void TMainFrm::PlayersGridTitleButtonClick(const QString &FieldName)
{
    // A header click during an update is ignored, so the sort does not run into a reload.
    if (SysObj->UpDating)
        return;
    GamesObj->PlayersQrySort(FieldName);
}

void TMainFrm::RefreshPlayersBtnClick()
{
    // The update test comes first, so a refresh started by the program does not bring up the
    // message about class and round.
    if (SysObj->UpDating || !GamesRoundShown())
        return;
    GamesObj->RefreshPlayers();
}

void TMainFrm::RefreshPoolGamesBtnClick()
{
    if (SysObj->UpDating || !GamesRoundShown())
        return;
    GamesObj->RefreshPoolGames();
}

void TMainFrm::RefreshTourneyBtnClick()
{
    if (SysObj->UpDating || !GamesRoundShown())
        return;
    GamesObj->RefreshFlight();
}

void TMainFrm::PriorFlightBtnClick()
{
    // Steps back from the stored flight, not from what is typed in the field. Flight 2 goes to 1,
    // and from 1 the button does nothing.
    if (SysObj->Flight <= 1)
        return;
    --SysObj->Flight;
    FlightFld->setText(QString::number(SysObj->Flight));
    GamesObj->RefreshFlight();
}

void TMainFrm::NextFlightBtnClick()
{
    bool ok = false;
    // Steps on from the number in the field, not the stored flight: with 4 typed, the list goes to
    // flight 5. Spaces around the number are accepted.
    const int typed = FlightFld->text().trimmed().toInt(&ok);
    if (!ok || typed < 1) {
        Dialogs::MessageBox(QStringLiteral("The flight must be a whole number of 1 or more."), Dialogs::Title());
        // The field goes back to the stored flight, or to 1 if that is lower, and the list is not
        // reloaded.
        FlightFld->setText(QString::number(std::max(1, SysObj->Flight)));
        return;
    }
    SysObj->Flight = typed + 1;
    FlightFld->setText(QString::number(SysObj->Flight));
    GamesObj->RefreshFlight();
}

void TMainFrm::ShowBracketsBtnClick()
{
    if (!GamesRoundShown() || !BracketsFrm)
        return;
    Dialogs::ShowModal(BracketsFrm);
    // Reloads the flight after the bracket view closes, so the list shows what changed while it
    // was open.
    GamesObj->RefreshFlight();
}

// ---------------------------------------------------------------- grid editing

void TMainFrm::InsertPoolMnuClick()
{
    // A new game is started only from an open list with no row in edit, so a half-typed game is
    // not pushed aside. The cursor then goes to the new row's first cell.
    if (QryMod->PoolQry->Active() && QryMod->PoolQry->State() == TDataSetState::Browse) {
        QryMod->PoolQry->Append();
        PoolGrid->EditFirstCell();
    }
}

void TMainFrm::InsertTourneyMnuClick()
{
    if (QryMod->TourneyQry->Active() && QryMod->TourneyQry->State() == TDataSetState::Browse) {
        QryMod->TourneyQry->Append();
        TourneyGrid->EditFirstCell();
    }
}

namespace {

void DeleteGame(TQuery &q)
{
    // The user is asked only when there is a row to delete.
    if (!HasRows(&q) || !Dialogs::Ask(QStringLiteral("Delete this game?")))
        return;
    if (q.State() == TDataSetState::Edit || q.State() == TDataSetState::Insert)
        q.Cancel();
    if (!q.IsEmpty())
        q.Delete();
}

} // namespace

void TMainFrm::DeletePoolMnuClick() { DeleteGame(*QryMod->PoolQry); }
void TMainFrm::DeleteTourneyMnuClick() { DeleteGame(*QryMod->TourneyQry); }

// ---------------------------------------------------------------- commands

void TMainFrm::ClearPlayersBtnClick()
{
    if (!GamesRoundShown() || !Dialogs::Ask(QStringLiteral("Clear records?")))
        return;
    // The list is closed before its records go, so the grid does not keep rows that no longer
    // exist; the refresh at the end loads it anew. The pool and tournament commands follow the
    // same order.
    QryMod->PlayersQry->Close();
    GamesObj->DeletePlayers();
    GamesObj->RefreshPlayers();
}

void TMainFrm::ClearPoolGamesBtnClick()
{
    if (!GamesRoundShown() || !Dialogs::Ask(QStringLiteral("Clear pool records?")))
        return;
    QryMod->PoolQry->Close();
    GamesObj->DeletePoolGames();
    GamesObj->RefreshPoolGames();
}

void TMainFrm::ClearTourneyBtnClick()
{
    if (!GamesRoundShown() || !Dialogs::Ask(QStringLiteral("Clear tournament records for this flight?")))
        return;
    // Both game lists are closed, because ChangeRound below reloads the round and not just this
    // flight.
    QryMod->TourneyQry->Close();
    QryMod->PoolQry->Close();
    // The flight is held at 1 or more. DrawTourneyBtnClick passes 0 where it clears the existing
    // tournament, so a stored flight of 0 must not reach this call.
    GamesObj->DeleteTourneyGames(std::max(1, SysObj->Flight));
    GamesObj->ChangeRound();
}

void TMainFrm::DrawPoolBtnClick()
{
    if (SysObj->UpDating || !GamesRoundShown() || !Dialogs::Ask(QStringLiteral("Draw Pool Games?")))
        return;
    // No keeps the games played so far and adds a new round robin after
    // them (numbered on), as for a second time round the pool.
    if (HasRows(QryMod->PoolQry)
        && Dialogs::Ask(QStringLiteral("This process will clear the existing pool games, continue?"))) {
        // Close, delete and reload come before the draw, so GenPoolDraw starts from an empty pool.
        // Without games, or when the user answers no, this block is skipped and the draw still
        // runs.
        QryMod->PoolQry->Close();
        GamesObj->DeletePoolGames();
        GamesObj->RefreshPoolGames();
    }
    GamesObj->GenPoolDraw();
}

void TMainFrm::DrawTourneyBtnClick()
{
    if (SysObj->UpDating || !GamesRoundShown())
        return;
    // The question uses the class's own word for a game, with an s added: a Seg of "Match" asks
    // "Draw Tournament Matchs?", and an empty one falls back to "Games".
    const QString seg = EClassObj->Seg;
    if (!Dialogs::Ask(seg.isEmpty() ? QStringLiteral("Draw Tournament Games?")
                                    : QStringLiteral("Draw Tournament ") + seg + QStringLiteral("s?")))
        return;
    if (HasRows(QryMod->TourneyQry)) {
        // A second bracket beside the first would give each game number of
        // a flight twice, and the winners would go on into either.
        if (!Dialogs::Ask(QStringLiteral("This process will clear any existing tournament records, continue?")))
            return;
        QryMod->TourneyQry->Close();
        // Here 0 stands in the place of a flight number, unlike the clear command, which names one
        // flight.
        GamesObj->DeleteTourneyGames(0);
    }
    // The stored flight and the field are set back to 1 together before the draw, so the two agree
    // when the new bracket appears.
    SysObj->Flight = 1;
    FlightFld->setText(QStringLiteral("1"));
    GamesObj->GenBrackets();
}

void TMainFrm::GenTourneyBtnClick()
{
    if (!GamesRoundShown() || !Dialogs::Ask(QStringLiteral("Generate Tournament Players?")))
        return;
    GamesObj->GenTournament();
}

void TMainFrm::GenPlayerStandingsBtnClick()
{
    if (!GamesRoundShown())
        return;
    // The Pool Play setting chooses the kind of standings, and each kind has its own question, so
    // the user sees which one is about to be computed.
    if (SysObj->PoolPlay) {
        if (Dialogs::Ask(QStringLiteral("Generate Pool Play Standings?")))
            GamesObj->GenPoolStandings();
    } else if (Dialogs::Ask(QStringLiteral("Generate Tournament Standings?"))) {
        GamesObj->GenTourneyStandings();
    }
}

void TMainFrm::GenPlayerPayoutsBtnClick()
{
    if (!GamesRoundShown() || !Dialogs::Ask(QStringLiteral("Compute Payouts?")))
        return;
    GamesObj->GenPayouts();
}

void TMainFrm::GenGamePayoutsBtnClick()
{
    // No question is asked here before GenPayments, unlike the payout command above.
    if (!GamesRoundShown())
        return;
    GamesObj->GenPayments();
}

void TMainFrm::EditGamePaymentsBtnClick()
{
    if (!GamesRoundShown() || !ClassChecksFrm)
        return;
    // The games class, round and description are copied into the race fields before the form
    // opens, so the choice in force there is the one made on this page. All three must be set
    // together, since a round means nothing without its class.
    SysObj->RClass = SysObj->GClass;
    SysObj->RRound = SysObj->GRound;
    SysObj->RDesc = SysObj->GDesc;
    Dialogs::ShowModal(ClassChecksFrm);
    // The round is loaded again once the form closes, so the page shows payments as they now
    // stand.
    GamesObj->ChangeRound();
}
