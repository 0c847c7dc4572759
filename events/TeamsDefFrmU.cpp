/*
 * Shows a contestant's teams in an editable grid and prints them as a report. The constructor
 * builds the dataset and ties it to the grid and navigator; RefreshTeams gives it its SQL and
 * opens it for the association and contestant held in SysObj. Showing the window, the refresh
 * button and a click on a column heading lead there. Printing walks the same dataset, so the
 * report holds the rows the grid shows, and it opens the set first when it is closed.
 */
#include "TeamsDefFrmU.h"

#include "ui_TeamsDefFrmU.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QToolButton>

#include <functional>

#include "core/Globals.h"
#include "core/PrnObjects.h"
#include "core/ProgressU.h"
#include "core/QryModU.h"
#include "core/SysObjU.h"
#include "platform/DBGridU.h"
#include "platform/DBNavigatorU.h"
#include "platform/DialogsU.h"
#include "platform/PrinterU.h"

namespace {

// Sets the whole style on the shared printer canvas. Bold and underline fall back to off, so a
// call with a size alone also ends the heading style set before it.
void Font(int size, bool bold = false, bool underline = false)
{
    TFont &f = Printer()->Canvas().Font;
    f.Size = size;
    f.Bold = bold;
    f.Underline = underline;
    f.Italic = false;
}

} // namespace

TTeamsDefFrm::TTeamsDefFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TTeamsDefFrm>())
{
    // The widgets exist from here on; the public pointers below are shortcuts to them and own
    // nothing.
    ui->setupUi(this);
    setObjectName(QStringLiteral("TeamsDefFrm"));
    TeamsGrid = ui->TeamsGrid;
    RefreshTeamsBtn = ui->RefreshTeamsBtn;
    PrnTeamsBtn = ui->PrnTeamsBtn;
    OkBtn = ui->OkBtn;
    TDataSetSpec spec;
    spec.Name = QStringLiteral("Teams");
    spec.Table = QStringLiteral("Teams");
    spec.Keys = {QStringLiteral("REC")};
    spec.UpdateName = QStringLiteral("TeamsUpd");
    spec.SourceName = QStringLiteral("TeamsSrc");
    // Returns the dataset and fills TeamsSrc as well, which the grid needs on the next line.
    Teams = MakeDataSet(this, spec, nullptr, &TeamsSrc);
    TeamsGrid->SetDataSource(TeamsSrc);
    LayOutGrid(TeamsGrid, {{"TEAMID", 9, "TEAMID"}, {"TNAME", 17, "TEAM NAME"}, {"NICKNAME", 15, "NICKNAME"}, {"RANK", 7, "RANK"}});
    // Filled, checked and stored by the contestant's teams' rules, which
    // the composition root fastens.

    ui->TeamsNav->SetButtons({TDBNavigator::Insert, TDBNavigator::Delete, TDBNavigator::Edit, TDBNavigator::Post,
                              TDBNavigator::Cancel},
                             TDBNavigator::Glyphs);
    ui->TeamsNav->Appends = true;
    ui->TeamsNav->SetDataSet(Teams);
    connect(RefreshTeamsBtn, &QPushButton::clicked, this, &TTeamsDefFrm::RefreshTeamsBtnClick);
    connect(PrnTeamsBtn, &QToolButton::clicked, this, &TTeamsDefFrm::PrnTeamsBtnClick);
    // A row still being edited or inserted is posted before the window closes, so that OK doesn't
    // drop it.
    connect(OkBtn, &QPushButton::clicked, this, [this] {
        if (Teams->Active() && (Teams->State() == TDataSetState::Edit || Teams->State() == TDataSetState::Insert))
            Teams->Post();
        done(mrOk);
    });
    // The column clicked is ignored: the list is read again in its one order, by team name.
    connect(TeamsGrid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int) { TeamsGridTitleButtonClick(); });
}

// Defined here, where the generated form class is complete, because unique_ptr needs the full type
// to delete it.
TTeamsDefFrm::~TTeamsDefFrm() = default;

void TTeamsDefFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TTeamsDefFrm::FormShow()
{
    // Nothing is read while SysObj reports an update under way. The refresh button passes through
    // this test too, but a heading click doesn't.
    if (!SysObj->UpDating)
        RefreshTeams();
}

void TTeamsDefFrm::RefreshTeamsBtnClick() { FormShow(); }

void TTeamsDefFrm::TeamsGridTitleButtonClick() { RefreshTeams(); }

void TTeamsDefFrm::RefreshTeams()
{
    // Closed first, so that the new SQL and parameters take effect with the Open below and a
    // change of contestant shows.
    Teams->Close();
    Teams->SetSQL(QStringLiteral(
        "SELECT * FROM Teams WHERE Association = :Association and RiderID = :RiderID ORDER BY TName ASC"));
    Teams->ParamByName(QStringLiteral("Association")) = SysObj->Association;
    Teams->ParamByName(QStringLiteral("RiderID")) = SysObj->RiderID;
    Teams->Open();
    Teams->First();
}

void TTeamsDefFrm::PrnTeamsBtnClick()
{
    if (Dialogs::MessageBox(QStringLiteral("Print Teams List?"), Dialogs::Title(), TMsgButtons::YesNo,
                            TMsgKind::Confirmation)
        == mrYes)
        PrintTeams();
}

void TTeamsDefFrm::TeamsHead()
{
    Font(12, true, true);
    PrnObj->PrintHeader(SysObj->EName);
    Font(8);
    PrnObj->PrintHeader(QStringLiteral("Association: ") + SysObj->AssocDesc);
    PrnObj->PrintHeader(QStringLiteral("Producer: ") + SysObj->PName);
    Font(10, true);
    PrnObj->PrintHeader(QStringLiteral("Teams"));
    PrnObj->PrintSubHeader(QStringLiteral(" "));
    PrnObj->FramePage();
    TeamsColNames();
}

// Printed apart from the page heading because later pages repeat the column names under a
// different header.
void TTeamsDefFrm::TeamsColNames()
{
    Font(10, true, true);
    PrnObj->PrintLine({{QStringLiteral("TEAM NAME"), 20}, {QStringLiteral("NICKNAME"), 20}, {QStringLiteral("CLASS"), 10},
                       {QStringLiteral("RANK"), 10}},
                      false);
    if (!SysObj->OmitLines)
        PrnObj->DrawLine();
}

void TTeamsDefFrm::PrintTeams()
{
    if (!Teams->Active())
        RefreshTeams();
    PrnObj->BeginReport(SysObj->EName + QStringLiteral(" Teams"), poPortrait);
    QCoreApplication::processEvents();
    TProgress progress(TProgress::Abort);
    // One step more than there are teams, which leaves the bar short of its end until Fill
    // completes it.
    progress.Start(QStringLiteral("Printing Teams!"), Teams->RecordCount() + 1);
    TeamsHead();
    // The heading leaves its own larger, bold font behind, so this restores the row font and has
    // the metrics measured again. It runs after the heading of each page.
    auto body = [] {
        Font(SysObj->Timer ? SysObj->tFont : 9);
        PrnObj->RefreshMetrics();
    };
    body();
    const int perPage = SysObj->LinesPerPage > 0 ? SysObj->LinesPerPage : 50;
    // Keeps the grid from following the cursor through the loop; EnableControls below is its
    // counterpart.
    Teams->DisableControls();
    int lines = 0;
    const int count = Teams->RecordCount();
    int done = 0;
    for (Teams->First(); !Teams->Eof() && !PrnObj->Aborted(); Teams->Next()) {
        auto f = [this](const char *name) { return Teams->FieldByName(QString::fromLatin1(name))->AsString(); };
        PrnObj->PrintLine({{QString(), 1}, {f("TNAME"), 20}, {f("NICKNAME"), 20}, {f("TCLASS"), 10}, {f("RANK"), 10},
                           {QString(), 10}},
                          false);
        ++lines;
        ++done;
        // A page ends at the set number of rows, or earlier when the paper runs out.
        const bool full = lines >= perPage || PrnObj->PageFull(3);
        // A new page is begun only if teams remain. With 50 lines a page, the 50th of 50 teams
        // starts none, while the 50th of 51 does.
        if (full && done < count) {
            PrnObj->RptHeader(QStringLiteral("Teams"), true);
            PrnObj->PrintSubHeader(QStringLiteral(" "));
            PrnObj->FramePage();
            TeamsColNames();
            lines = 0;
            body();
        } else if (!full && !SysObj->OmitLines) {
            // Separates a row from the next; the last row of a full page gets no line.
            PrnObj->DrawLine();
        }
        progress.Step();
    }
    Teams->EnableControls();
    Teams->First();
    progress.Fill();
    progress.Shown(false);
    PrnObj->EndReport();
}
