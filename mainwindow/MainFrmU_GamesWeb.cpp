// The games page's online commands (posting, the tournament grid's upload,
// the download and clearing of online games, the online list and bracket),
// its printing buttons, the games spreadsheet commands of File › Import Data
// and Export Data, the broadcast notice and the parks window.

#include <QAction>
#include <QBoxLayout>
#include <QDir>
#include <QStandardPaths>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include "MainFrmU.h"
#include "ui_MainFrmU.h"
#include "core/BKMsgDlgU.h"
#include "core/FTPunitU.h"
#include "core/Globals.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "events/ImportDataFrmU.h"
#include "games/GamesU.h"
#include "games/ParksFrmU.h"
#include "mainwindow/PostBracketsFrmU.h"
#include "online/CLWebModU.h"
#include "online/IOModU.h"
#include "online/ServerU.h"
#include "platform/DBGridU.h"
#include "platform/DialogsU.h"

namespace {

// Connects the games page's buttons, menu items and pick lists to their handlers, which check the
// conditions, ask the user and leave the real work to GamesObj. ConnectGamesWeb does the wiring;
// the handlers after it share the state in SysObj. Event, class and round name what is posted,
// UpDating makes several handlers return at once, and PoolPlay is set to pool or tournament before
// the games are printed or the tournament is posted. The spreadsheet commands first let the user
// pick fields in ImportDataFrm, then a file, and only then call GamesObj.
bool Online()
{
    if (ServerMod->CLConnected)
        return true;
    ServerObj->NoServerMsg();
    return false;
}

// Returns the first column of a server query as strings, in the order of the query. Without a
// connection it gives an empty list and no message, so a pick list that is filled while offline is
// just empty, where Online would bring up a notice.
QStringList ServerColumn(const QString &sql, const QVariantHash &params = {})
{
    QStringList out;
    if (!ServerMod->CLConnected)
        return out;
    auto q = TServerObj::Query(sql);
    // Each key must match a parameter name in the SQL, and the values have to be bound before Open
    // runs the query.
    for (auto it = params.begin(); it != params.end(); ++it)
        q->ParamByName(it.key()) = it.value();
    q->Open();
    for (; !q->Eof(); q->Next())
        out << q->Fields().at(0)->AsString();
    return out;
}

// Gives the PARK of the query's current row, or an empty string for a null, closed or empty query.
// The tests run from left to right, so FieldByName is reached only when there is a row to read.
QString CurrentPark(TQuery *q)
{
    return q && q->Active() && !q->IsEmpty() ? q->FieldByName(QStringLiteral("PARK"))->AsString() : QString();
}

} // namespace

// Meant to run once, after the form's widgets and TourneyGrid exist: a second call would connect
// each handler again, so that one click ran it twice, and would add a second Parks button and a
// second notice action.
void TMainFrm::ConnectGamesWeb()
{
    // The result of MenuItem is used without a null test here, so both menu names looked up in
    // this method must exist in the form.
    QAction *post = MenuItem(QStringLiteral("PostBracketsMnu"));
    post->setEnabled(true);
    connect(post, &QAction::triggered, this, &TMainFrm::PostBracketsMnuClick);
    QAction *down = MenuItem(QStringLiteral("DownloadGamesMnu"));
    down->setEnabled(true);
    connect(down, &QAction::triggered, this, &TMainFrm::DownloadGamesMnuClick);
    auto *notice = new QAction(QStringLiteral("Post Notice"), this);
    notice->setObjectName(QStringLiteral("PostNoticeMnu"));
    // insertAction puts the new action in front of the given one, so the notice stands directly
    // above the posting command.
    WebMnu->insertAction(post, notice);
    connect(notice, &QAction::triggered, this, [] { GamesObj->PostNotice(); });

    connect(ui->PostTourneyBtn, &QPushButton::clicked, this, &TMainFrm::PostTourneyBtnClick);
    ui->ClearWebGamesBtn->setEnabled(true);
    ui->ClearWebGamesBtn->setToolTip(QStringLiteral("Clear Games on Server"));
    connect(ui->ClearWebGamesBtn, &QPushButton::clicked, this, &TMainFrm::BitBtn1Click);
    ui->RefreshWebGamesBtn->setEnabled(true);
    connect(ui->RefreshWebGamesBtn, &QPushButton::clicked, this, &TMainFrm::RefreshWebGamesBtnClick);
    // The signal carries the new tab index; the slot takes no argument and asks the control for
    // its current page instead.
    connect(ui->wGamesControl, &QTabWidget::currentChanged, this, &TMainFrm::wGamesControlChange);

    for (QToolButton *b : {ui->PrintPoolGamesBtn, ui->PrintTourneyBtn, ui->PrintWebGamesBtn, ui->PrintPlayersBtn})
        b->setEnabled(true);
    connect(ui->PrintPoolGamesBtn, &QToolButton::clicked, this, &TMainFrm::PrintPoolGamesBtnClick);
    connect(ui->PrintTourneyBtn, &QToolButton::clicked, this, &TMainFrm::PrintTourneyBtnClick);
    connect(ui->PrintWebGamesBtn, &QToolButton::clicked, this, &TMainFrm::PrintWebGamesBtnClick);
    connect(ui->PrintPlayersBtn, &QToolButton::clicked, this, &TMainFrm::PrintPlayersBtnClick);

    ui->ExportGamesMnu->setEnabled(true);
    connect(ui->ExportGamesMnu, &QAction::triggered, this, &TMainFrm::ExportGamesMnuClick);
    ui->ImportGamesMnu->setEnabled(true);
    connect(ui->ImportGamesMnu, &QAction::triggered, this, &TMainFrm::ImportGamesMnuClick);

    // The tournament grid's "Upload"; the pool grid's has no action.
    if (auto *menu = TourneyGrid->findChild<QMenu *>(QStringLiteral("TourneyPopup")))
        for (QAction *a : menu->actions())
            if (a->text() == u"Upload") {
                // The action is found by its exact caption, so changing that text in the popup,
                // even by adding a shortcut mark, would leave it unconnected.
                a->setEnabled(true);
                connect(a, &QAction::triggered, this, &TMainFrm::UploadTourneyMnuClick);
            }

    // The parks of the pool games are the office's own.
    auto *parks = new QPushButton(QStringLiteral("Parks"), ui->PrintPoolGamesBtn->parentWidget());
    parks->setObjectName(QStringLiteral("ParksBtn"));
    parks->setToolTip(QStringLiteral("The parks of the games"));
    // With PostPoolBtn at index 2 the new button goes in at 3, directly after it. If PostPoolBtn
    // were not in this layout, indexOf would give -1 and the button would go to the front, at 0.
    // In a layout that is not a box layout the cast gives null and nothing is inserted.
    if (auto *lay = qobject_cast<QBoxLayout *>(ui->PrintPoolGamesBtn->parentWidget()->layout()))
        lay->insertWidget(lay->indexOf(ui->PostPoolBtn) + 1, parks);
    connect(parks, &QPushButton::clicked, this, [] {
        Dialogs::ShowModal(ParksFrm);
    });

    // The tournament games are played at the service's facilities.
    TourneyGrid->SetPickList(QStringLiteral("PARK"), TDBGrid::TPickList([] {
        return ServerColumn(QStringLiteral("SELECT Facility FROM wFacilities ORDER BY Facility"));
    }));
    // The park is read each time the function runs, not when it is set up here, so the fields
    // offered follow the tournament row that is current at that moment. Only fields marked for
    // scheduling are listed.
    TourneyGrid->SetPickList(QStringLiteral("LOC"), TDBGrid::TPickList([] {
        return ServerColumn(QStringLiteral("SELECT f.FldName FROM wFields f JOIN wFacilities c ON c.FacilityID = "
                                           "f.FacilityID WHERE c.Facility = :Facility AND f.Schedule = TRUE "
                                           "ORDER BY f.FldName"),
                            {{QStringLiteral("Facility"), CurrentPark(QryMod->TourneyQry)}});
    }));

    // The online games grid offers the office's parks and their fields.
    if (CLWebMod) {
        // The columns and pick lists are set up only when CLWebMod exists. The two lists come from
        // the local database, so filling them needs no server connection.
        auto *grid = ui->wGamesGrid;
        grid->SetDataSource(CLWebMod->Source(QStringLiteral("wGames")));
        grid->SetColumns({QStringLiteral("GAME"), QStringLiteral("VSEED"), QStringLiteral("VISITOR"), QStringLiteral("VSCORE"),
                          QStringLiteral("HSEED"), QStringLiteral("HOME"), QStringLiteral("HSCORE"), QStringLiteral("PARK"),
                          QStringLiteral("LOC"), QStringLiteral("GDATE"), QStringLiteral("GTIME"), QStringLiteral("STATUS")});
        grid->SetPickList(QStringLiteral("PARK"), TDBGrid::TPickList([this] { return wParksComboDropDown(); }));
        grid->SetPickList(QStringLiteral("LOC"), TDBGrid::TPickList([this] { return wLocComboDropDown(); }));
    }
}

QStringList TMainFrm::wParksComboDropDown()
{
    return LocalColumn(QStringLiteral("SELECT Park FROM Parks ORDER BY Park ASC"));
}

// Lists the fields of the park in the current online game. Without CLWebMod a null query goes to
// CurrentPark, which turns it into an empty park name.
QStringList TMainFrm::wLocComboDropDown()
{
    return LocalColumn(QStringLiteral("SELECT FldName FROM FieldsQry WHERE Park = :Park ORDER BY FldName"),
                       {{QStringLiteral("Park"), CurrentPark(CLWebMod ? CLWebMod->wGames : nullptr)}});
}

// ---------------------------------------------------------------- posting

namespace {

// Posting needs an event, a class and a round above 0; if one is missing the user is told where to
// choose them. Callers stop on false and need not add a message of their own.
bool GamesRoundChosen()
{
    if (SysObj->Event > 0 && !SysObj->GClass.isEmpty() && SysObj->GRound > 0)
        return true;
    Dialogs::Say(QStringLiteral("Choose the games class and round on the BRACKETS page first."));
    return false;
}

// Posts the brackets and reports the outcome in one of three ways. When PostBrackets returns false
// nothing is said here; when it succeeds with 0 games the user hears that there was nothing to
// post; otherwise the done text is followed by the count. With 12 games sent, the second line
// begins "12 games of" and goes on with the class and round.
void PostBracketsTold(const QString &done = QStringLiteral("Brackets posted!"))
{
    int sent = 0;
    if (!GamesObj->PostBrackets(&sent))
        return;
    const QString round = SysObj->GClass + u' ' + SysObj->GDesc;
    // Both arg calls apply to the literal alone and not to the done text, so a percent sign in a
    // caller's text is left as it is.
    Dialogs::Say(sent > 0 ? done + QStringLiteral("\n%1 games of %2 sent.").arg(sent).arg(round)
                          : QStringLiteral("There are no games to post in %1.").arg(round));
}

} // namespace

void TMainFrm::PostBracketsMnuClick()
{
    if (!Online() || !GamesRoundChosen())
        return;
    // The window is made at the first use, owned by the main window, and kept for later calls. Its
    // Results must therefore be loaded from SysObj before every showing.
    if (!PostBracketsFrm)
        PostBracketsFrm = new TPostBracketsFrm(this);
    TPostBracketsFrm &f = *PostBracketsFrm;
    f.Results = SysObj->Results;
    if (!AskPostChoices(f))
        return;
    // The choice is stored once the window is accepted, before the last question, so answering No
    // there stops the posting but keeps the new Results.
    SysObj->Results = f.Results;
    if (Dialogs::Ask(QStringLiteral("Post brackets?")))
        PostBracketsTold();
}

void TMainFrm::PostTourneyBtnClick()
{
    // The tests stop at the first failure, so the question is asked only when there is a
    // connection and a chosen round. PoolPlay is changed after it, and a No leaves the flag alone.
    if (!Online() || !GamesRoundChosen() || !Dialogs::Ask(QStringLiteral("Post brackets to Stadivo?")))
        return;
    // The tournament page's button posts the tournament, as its print button prints it.
    SysObj->PoolPlay = false;
    PostBracketsTold();
}

// Uploads either the selected tournament games or all of them, depending on whether the grid's
// current row is selected. The question names which of the two will happen before anything is
// sent.
void TMainFrm::UploadTourneyMnuClick()
{
    if (SysObj->LoggingOn || SysObj->UpDating || !Online())
        return;
    QItemSelectionModel *sel = TourneyGrid->selectionModel();
    TQuery &q = *QryMod->TourneyQry;
    // RecNo counts from 1 and the rows of the selection model from 0, so record 3 is looked up as
    // row 2. isRowSelected is true only when the whole row is selected; selected rows elsewhere do
    // not count if the current one is not among them.
    const bool current = sel && q.Active() && !q.IsEmpty() && sel->isRowSelected(q.RecNo() - 1, QModelIndex());
    if (current) {
        if (!Dialogs::Ask(QStringLiteral("Post Selected Tournament Games?")))
            return;
        const int n = GamesObj->UploadTourneySelectedGames();
        Dialogs::Say(QString::number(n) + QStringLiteral(" tournament games have been posted!"));
    } else {
        if (!Dialogs::Ask(QStringLiteral("Upload All Tournament Games?")))
            return;
        SysObj->PoolPlay = false;
        PostBracketsTold(QStringLiteral("Brackets posted to Stadivo!"));
    }
}

void TMainFrm::DownloadGamesMnuClick()
{
    if (SysObj->UpDating || !ServerMod->CLConnected || !Dialogs::Ask(QStringLiteral("Download Finalized Games?")))
        return;
    // The lists are read again also when the download failed half way.
    try {
        // False from DownloadGames means no success message, but the lists are still read again
        // below.
        if (GamesObj->DownloadGames())
            Dialogs::Say(QStringLiteral("Games Downloaded!"));
    } catch (...) {
        GamesObj->RefreshPoolGames();
        GamesObj->RefreshFlight();
        // The exception is passed on after the refresh, so the error is still reported by whoever
        // handles it further up. A change to the refresh steps has to be made in both places.
        throw;
    }
    GamesObj->RefreshPoolGames();
    GamesObj->RefreshFlight();
}

void TMainFrm::BitBtn1Click()
{
    if (SysObj->UpDating || !Dialogs::Ask(QStringLiteral("Clear Games on the Server?")))
        return;
    const int cleared = GamesObj->ClearWebGames();
    // A negative result brings no message here. Zero is a valid count and is reported as 0 games
    // cleared.
    if (cleared >= 0)
        Dialogs::Say(QStringLiteral("%1 games of %2 cleared from Stadivo.")
                         .arg(cleared)
                         .arg(SysObj->GClass + u' ' + SysObj->GDesc));
}

void TMainFrm::RefreshWebGamesBtnClick()
{
    if (SysObj->UpDating)
        return;
    GamesObj->RefreshWebGames();
}

// Loads the page just opened: the bracket for its own tab, the online games list for the others.
// Without an event, or during an update, a change of tab loads nothing.
void TMainFrm::wGamesControlChange()
{
    if (SysObj->UpDating || !SysObj->IsEvent)
        return;
    if (ui->wGamesControl->currentWidget() == ui->wBracketsTab)
        GamesObj->ShowWebBrackets();
    else
        GamesObj->RefreshWebGames();
}

// ---------------------------------------------------------------- printing

void TMainFrm::PrintPoolGamesBtnClick()
{
    if (SysObj->UpDating)
        return;
    // Set before the dialog so that PrintGames finds it. It keeps this value when the dialog is
    // cancelled, so code that depends on PoolPlay must set it for itself.
    SysObj->PoolPlay = true;
    if (IOMod->PrintDlg(QStringLiteral("Pool Games")))
        GamesObj->PrintGames();
}

void TMainFrm::PrintTourneyBtnClick()
{
    if (SysObj->UpDating)
        return;
    SysObj->PoolPlay = false;
    if (IOMod->PrintDlg(QStringLiteral("Tournament Games")))
        GamesObj->PrintGames();
}

void TMainFrm::PrintPlayersBtnClick()
{
    // A list that shows no players would print a blank page.
    TQuery *players = QryMod->PlayersQry;
    // A closed query is tested before an empty one, so IsEmpty is asked only of an open list.
    if (!players->Active() || players->IsEmpty()) {
        Dialogs::Say(
            QStringLiteral("There are no players to print: choose a games class and round with players first."));
        return;
    }
    if (IOMod->PrintDlg(QStringLiteral("Players")))
        GamesObj->PrintPlayers();
}

void TMainFrm::PrintWebGamesBtnClick()
{
    if (SysObj->UpDating)
        return;
    if (!ServerMod->CLConnected) {
        ServerObj->NoServerMsg();
        return;
    }
    if (IOMod->PrintDlg(QStringLiteral("Online Games")))
        GamesObj->PrintWebGames();
}

// ---------------------------------------------------------------- spreadsheets

void TMainFrm::ExportGamesMnuClick()
{
    // The same window serves export and import, so each command sets the title before showing it.
    ImportDataFrm->setWindowTitle(QStringLiteral("Export Games"));
    if (Dialogs::ShowModal(ImportDataFrm) != mrOk)
        return;
    // OK can be pressed with an empty field list, so this is tested before a file name is asked
    // for.
    if (ImportDataFrm->Fields().isEmpty()) {
        Dialogs::Say(QStringLiteral("You have not selected any fields to export."));
        return;
    }
    const QString file = SaveDlg(QStringLiteral("Export Games"), SysObj->EName + QStringLiteral(" games.xlsx"));
    if (!file.isEmpty())
        GamesObj->ExportGamesXls(file);
}

void TMainFrm::ImportGamesMnuClick()
{
    QPlainTextEdit *memo = BKMsgDlg->MsgMemo;
    // The memo belongs to a shared message window; without clearing, the help would be added below
    // the text already in it.
    memo->clear();
    for (const char *line :
         {"IMPORTING Games", "",
          "The Import dialog screen will show you two list boxes. The one on the left has the column names that apply "
          "to your Excel spread sheet.",
          "These column names identify which field in the database that you will import data to.",
          "Make sure your Excel spread sheet has the same column names and in the same order that you arrange them in "
          "in the right list box.",
          "", "For Example:",
          "A typical spreadsheet will have the \"Date\", \"Time\", \"Loc\", \"Visitor\", \"Home\", and \"Age\".", "",
          "Make sure that the first row of your spreadsheet has the column title names that are in the right list box.",
          "Only the first sheet in your spreadsheet will be imported.", "Each row is the data for each game.",
          "Also, be advised that the import will stop at the first blank line in the spreadsheet.", ""})
        memo->appendPlainText(QString::fromUtf8(line));
    // The result is not looked at: however the help is closed, the field window follows.
    Dialogs::ShowModal(BKMsgDlg);
    ImportDataFrm->setWindowTitle(QStringLiteral("Import Games"));
    if (Dialogs::ShowModal(ImportDataFrm) != mrOk)
        return;
    if (ImportDataFrm->Fields().isEmpty()) {
        Dialogs::Say(QStringLiteral("You have not selected any fields to import."));
        return;
    }
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // FileSafeName is applied to the suggested name alone, before it is joined to the folder,
    // because an event name may hold characters that a file name cannot.
    const QString file = Dialogs::OpenFileName(QStringLiteral("Import Games"),
                                               QDir(dir).filePath(FileSafeName(SysObj->EName + QStringLiteral(" games.xlsx"))),
                                               QStringLiteral("Excel (*.xl*)"));
    if (file.isEmpty())
        return;
    // Only Yes starts the import; No or closing the box leaves the games as they are.
    if (Dialogs::MessageBox(QStringLiteral("Would you like to import ") + file + QStringLiteral(" file now?"),
                            Dialogs::Title(), TMsgButtons::YesNo, TMsgKind::Confirmation)
        == mrYes)
        GamesObj->ImportGamesXls(file);
}
