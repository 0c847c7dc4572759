// The "POINTS" page and the member-points commands: generate for the open
// event, delete the selected records, clear the association's points and
// statistics, refresh, print the selected records; and the event prints of
// the top panel and the Reports menu.

#include <QAction>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>
#include <QToolButton>

#include "MainFrmU.h"
#include "core/Globals.h"
#include "core/ProgressU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "events/AssocFrmU.h"
#include "events/EventsU.h"
#include "platform/DBGridU.h"
#include "platform/DataSetU.h"
#include "platform/DialogsU.h"
#include "platform/PrinterU.h"

namespace {

// Each entry gives a field, a width and a caption. ASSOCIATION and ASSOC share a caption but are
// different fields: the association that runs the event and the member association the points
// count for.
const QList<TGridColumn> HeaderColumns{
    {"ASSOCIATION", 15, "ASSOC"}, {"EVENT", 8, "EVENT"},     {"ENAME", 43, "EVENT NAME"}, {"ADDED", 12, "ADDED"},
    {"ASSOC", 15, "ASSOC"},       {"DISTRICT", 9, "DISTRICT"}, {"EDATE", 14, "DATE"},     {"EFORMAT", 8, "FORMAT"},
    {"EMONEY", 10, "MONEY"},      {"ENTRIES", 8, "ENTRIES"},  {"ESTATUS", 12, "STATUS"}};
const QList<TGridColumn> TimeColumns{{"EORDER", 10, "Order"}, {"ECLASS", 30, "Class"}, {"DIV", 11, "Div"},
                                     {"FASTEST", 10, "Fastest"}};
const QList<TGridColumn> DetColumns{{"PLACE", 10, "Place"}, {"MEMBER", 10, "Member"}, {"RNAME", 29, "Name"},
                                    {"HORSE", 30, "Horse"}, {"POINTS", 10, "Points"}};

// Shows the text in the combo and adds it when the list lacks it. With TX and OK listed, NM is not
// found, goes in as the third item and is picked at index 2. An empty text that is not listed
// gives index -1, which clears the choice.
void SetCombo(QComboBox *c, const QString &text)
{
    if (!c)
        return;
    // Keeps the change handlers connected in ConnectPoints from running, so the caller decides
    // when to load.
    const QSignalBlocker quiet(c);
    int at = c->findText(text);
    if (at < 0 && !text.isEmpty()) {
        c->addItem(text);
        at = c->count() - 1;
    }
    c->setCurrentIndex(at);
}

// A missing combo reads as empty text, so the callers need no test of their own.
QString Text(const QComboBox *c) { return c ? c->currentText() : QString(); }

// The error handler of the points commands. It ends both progress displays before the message,
// since an exception can leave either one standing.
void Report(const std::exception &e)
{
    TProgress().Finish();
    TProgress(TProgress::Gauge).Finish();
    Dialogs::MessageBox(QString::fromUtf8(e.what()), Dialogs::Title(), TMsgButtons::OK, TMsgKind::Error);
}

} // namespace

// Looked up by name at every call and null when the window has no such grid; SelectedPoints tests
// for that.
TDBGrid *TMainFrm::PointsGrid() const { return findChild<TDBGrid *>(QStringLiteral("MbrResultsGrid")); }

// Turns the grid's selection into REC values by moving the query to each selected row and back
// again. The result is empty when there is no grid, no open query, no record or no selection.
QList<int> TMainFrm::SelectedPoints() const
{
    QList<int> recs;
    TDBGrid *grid = PointsGrid();
    TQuery &h = *QryMod->MbrResultsQry;
    if (!grid || !h.Active() || h.IsEmpty() || !grid->selectionModel())
        return recs;
    QList<int> rows;
    for (const QModelIndex &ix : grid->selectionModel()->selectedRows())
        rows << ix.row();
    // The selection model does not promise an order, so sorting gives the records from top to
    // bottom as the list shows them.
    std::sort(rows.begin(), rows.end());
    // Remembered because the loop moves the query that the grid itself displays.
    const int at = h.RecNo();
    for (int row : rows) {
        // Grid rows count from 0 and records from 1, so row 0 is record 1.
        h.SetRecNo(row + 1);
        recs << h.FieldByName(QStringLiteral("REC"))->AsInteger();
    }
    // Puts the list back on its former record; 0 or less means there was none to return to.
    if (at > 0)
        h.SetRecNo(at);
    return recs;
}

void TMainFrm::ConnectPoints()
{
    const auto combo = [this](const char *n) { return findChild<QComboBox *>(QString::fromLatin1(n)); };
    const auto grid = [this](const char *n) { return findChild<TDBGrid *>(QString::fromLatin1(n)); };
    // A grid that is not found is skipped, and without QryMod the columns are still laid out, just
    // with no data behind them.
    if (TDBGrid *g = grid("MbrResultsGrid")) {
        if (QryMod)
            g->SetDataSource(QryMod->MbrResultsSrc);
        LayOutGrid(g, HeaderColumns);
        // SelectedPoints reads selectedRows, which reports rows selected across all columns, so
        // whole-row selection is needed. Extended mode lets several records be picked for deleting
        // or printing.
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
    if (TDBGrid *g = grid("MbrResultsTimeGrid")) {
        if (QryMod)
            g->SetDataSource(QryMod->MbrResultsTimeSrc);
        LayOutGrid(g, TimeColumns);
    }
    if (TDBGrid *g = grid("MbrResultsDetGrid")) {
        if (QryMod)
            g->SetDataSource(QryMod->MbrResultsDetSrc);
        LayOutGrid(g, DetColumns);
    }
    // currentIndexChanged also fires when code changes the combo, which is why SetCombo and
    // ShowPointsPage block signals while they fill it.
    if (QComboBox *c = combo("MbrAssocCombo"))
        connect(c, &QComboBox::currentIndexChanged, this, [this] { MbrAssocComboChange(); });
    if (QComboBox *c = combo("StateCombo"))
        connect(c, &QComboBox::currentIndexChanged, this, [this] { StateComboChange(); });
    // Names paired with handlers; a button missing from the window is passed over. The search by
    // QAbstractButton finds push buttons and tool buttons alike.
    const std::pair<const char *, void (TMainFrm::*)()> buttons[] = {{"MbrRefreshBtn", &TMainFrm::MbrRefreshBtnClick},
                                                                     {"DelMbrsBtn", &TMainFrm::DelMbrsBtnClick},
                                                                     {"ClearMbrsBtn", &TMainFrm::ClearMbrsBtnClick},
                                                                     {"PrintPointsBtn", &TMainFrm::PrintPointsBtnClick}};
    for (const auto &[name, handler] : buttons)
        if (auto *b = findChild<QAbstractButton *>(QString::fromLatin1(name)))
            connect(b, &QAbstractButton::clicked, this, handler);
    const std::pair<const char *, void (TMainFrm::*)()> items[] = {{"GenPointsMnu", &TMainFrm::GenPointsMnuClick},
                                                                   {"PrnPointsMnu", &TMainFrm::PrnPointsMnuClick},
                                                                   {"PrnEventMnu", &TMainFrm::PrnEventMnuClick},
                                                                   {"PrnSchedMnu", &TMainFrm::PrnSchedMnuClick}};
    for (const auto &[name, handler] : items)
        if (QAction *a = MenuItem(QString::fromLatin1(name)))
            connect(a, &QAction::triggered, this, handler);
    connect(PrnEventBtn, &QToolButton::clicked, this, &TMainFrm::PrnEventBtnClick);
}

// The page as it shows: the active associations to pick from, the current
// one picked, its states and districts, and its records.
void TMainFrm::ShowPointsPage()
{
    SysObj->TabResult = 8;
    QComboBox *assoc = findChild<QComboBox *>(QStringLiteral("MbrAssocCombo"));
    if (!assoc)
        return;
    auto desc = LocalQuery(QStringLiteral("SELECT DESCRIPTION FROM Associations WHERE ASSOCIATION = :Association"),
                           {{QStringLiteral("Association"), SysObj->Association}});
    desc->Open();
    // Without a matching row the description already held stays.
    if (!desc->IsEmpty())
        SysObj->AssocDesc = desc->Fields().at(0)->AsString();
    {
        // Without the blocker, clearing the list and adding its first entry would change the index
        // and load states for an association the user did not pick. The blocker ends with this
        // scope; SetCombo has its own.
        const QSignalBlocker quiet(assoc);
        assoc->clear();
        auto q = LocalQuery(QStringLiteral("SELECT Association FROM Associations WHERE Active_Now = TRUE "
                                           "ORDER BY Association ASC"));
        q->Open();
        for (q->First(); !q->Eof(); q->Next())
            assoc->addItem(q->Fields().at(0)->AsString());
    }
    // Adds the current association even when it is not among the active ones, so it can still be
    // shown.
    SetCombo(assoc, SysObj->Association);
    // Called directly, because the blocked signals did not start it.
    EventObj->LoadMemberStates();
}

void TMainFrm::MbrAssocComboChange()
{
    // A disabled combo is ignored, so it can be changed in that state without a load.
    if (auto *c = findChild<QComboBox *>(QStringLiteral("MbrAssocCombo")); c && c->isEnabled())
        EventObj->LoadMemberStates();
}

void TMainFrm::StateComboChange()
{
    if (auto *c = findChild<QComboBox *>(QStringLiteral("StateCombo")); c && c->isEnabled())
        EventObj->LoadMemberDistricts();
}

void TMainFrm::MbrRefreshBtnClick()
{
    // The refresh goes by what the three combos show; a missing one counts as empty text.
    EventObj->RefreshMbrResults(Text(findChild<QComboBox *>(QStringLiteral("MbrAssocCombo"))),
                                Text(findChild<QComboBox *>(QStringLiteral("StateCombo"))),
                                Text(findChild<QComboBox *>(QStringLiteral("DistrictCombo"))));
}

void TMainFrm::GenPointsMnuClick()
{
    // Looks for contestants with a member association before the dialog opens, so the user learns
    // why no points can come of it.
    auto members = LocalQuery(QStringLiteral("SELECT COUNT(*) FROM Members WHERE Association = :Association AND "
                                             "Assoc IS NOT NULL"),
                              {{QStringLiteral("Association"), SysObj->Association}});
    members->Open();
    // COUNT(*) gives one row even when nothing matches, so the first field can be read without
    // testing for an empty result.
    if (members->Fields().at(0)->AsInteger() == 0) {
        Dialogs::MessageBox(QStringLiteral("Member points are earned by members of a member association, and no "
                                           "contestant of %1 has a membership yet. Enter each member's association, "
                                           "state, district and number on DATABASE, page \"Member Info\", then "
                                           "generate the points.")
                                .arg(SysObj->Association),
                            Dialogs::Title());
        return;
    }
    if (Dialogs::ShowModal(AssocFrm) != mrOk)
        return;
    const QString assoc = AssocFrm->Assoc(), state = AssocFrm->State(), district = AssocFrm->District();
    const bool noTimes = AssocFrm->NoTimes();
    // Association is the one running the event, Assoc the member association picked in the dialog.
    QVariantHash params{{QStringLiteral("Association"), SysObj->Association},
                        {QStringLiteral("Event"), SysObj->Event},
                        {QStringLiteral("Assoc"), assoc}};
    QString where;
    // State and district narrow the search together, and only when a district was given; a state
    // alone does not. Their parameters are added in the same branch, so they are bound exactly
    // when the SQL names them.
    if (!district.isEmpty()) {
        where = QStringLiteral(" AND State = :State AND District = :District");
        params[QStringLiteral("State")] = state;
        params[QStringLiteral("District")] = district;
    }
    auto q = LocalQuery(QStringLiteral("SELECT COUNT(*) FROM MbrResults WHERE Association = :Association AND "
                                       "Event = :Event AND Assoc = :Assoc")
                            + where,
                        params);
    q->Open();
    // Generating again would add a second set, so existing points for the same choice end the
    // command before anything is written.
    if (q->Fields().at(0)->AsInteger() > 0) {
        Dialogs::MessageBox(QStringLiteral("Points already exist for this event, association and district!"),
                            Dialogs::Title());
        return;
    }
    // The combos take over the choice just made, so the page's filter matches the records it is
    // about to show. SetCombo sends no signals, hence the refresh at the end.
    SetCombo(findChild<QComboBox *>(QStringLiteral("MbrAssocCombo")), assoc);
    SetCombo(findChild<QComboBox *>(QStringLiteral("StateCombo")), state);
    SetCombo(findChild<QComboBox *>(QStringLiteral("DistrictCombo")), district);
    try {
        // Points and results are stored together or not at all.
        TLocalWork work;
        EventObj->GenMbrPoints(assoc, state, district, noTimes);
        EventObj->GenMbrResults(assoc, state, district, noTimes);
        // An exception from either step skips the commit and is reported below.
        work.Commit();
    } catch (const std::exception &e) {
        Report(e);
    }
    // Also reached after a failure, so the list shows what is really stored.
    EventObj->RefreshMbrResults(assoc, state, district);
}

void TMainFrm::DelMbrsBtnClick()
{
    // Collected as REC values before the question, so deleting one record cannot shift which ones
    // come next, as row numbers would.
    const QList<int> recs = SelectedPoints();
    if (recs.isEmpty()) {
        Dialogs::MessageBox(QStringLiteral("You must select an event to delete."), Dialogs::Title());
        return;
    }
    if (Dialogs::MessageBox(QStringLiteral("Delete selected points?"), Dialogs::Title(), TMsgButtons::YesNo,
                            TMsgKind::Confirmation)
        != mrYes)
        return;
    TProgress gauge(TProgress::Gauge);
    gauge.Start(QStringLiteral("Updating Members"), QryMod->MbrResultsQry->RecordCount());
    gauge.SecondShown(false);
    // An error ends the loop at the record that failed and the ones after it are left alone. The
    // list is refreshed in either case.
    try {
        for (int rec : recs) {
            EventObj->DelRidersPoints(rec);
            gauge.Step();
        }
    } catch (const std::exception &e) {
        Report(e);
    }
    gauge.Finish();
    EventObj->RefreshMbrResults(AssocFrm->Assoc(), AssocFrm->State(), AssocFrm->District());
}

void TMainFrm::ClearMbrsBtnClick()
{
    if (Dialogs::MessageBox(QStringLiteral("Clear points and member statistics for this association?"),
                            Dialogs::Title(), TMsgButtons::YesNo, TMsgKind::Confirmation)
        != mrYes)
        return;
    try {
        TLocalWork work;
        const QVariantHash a{{QStringLiteral("Association"), SysObj->Association}};
        // The time and detail rows go first, because they are found through their MbrResults
        // header. With the headers deleted earlier the subselect would find nothing, and these
        // rows would stay behind. The table name comes from this fixed list, as it cannot be a
        // parameter.
        for (const char *table : {"MbrResultsTime", "MbrResultsDet"})
            LocalQuery(QStringLiteral("DELETE FROM %1 WHERE PKey IN (SELECT Rec FROM MbrResults WHERE Association = "
                                      ":Association)")
                           .arg(QString::fromLatin1(table)),
                       a)
                ->ExecSQL();
        LocalQuery(QStringLiteral("DELETE FROM MbrResults WHERE Association = :Association"), a)->ExecSQL();
        // Clears the member statistics, which carry the association themselves and need no
        // subselect.
        LocalQuery(QStringLiteral("DELETE FROM MembersDet WHERE Association = :Association"), a)->ExecSQL();
        work.Commit();
    } catch (const std::exception &e) {
        Report(e);
        // Leaves before the message that reports success.
        return;
    }
    EventObj->RefreshMbrResults(AssocFrm->Assoc(), AssocFrm->State(), AssocFrm->District());
    Dialogs::MessageBox(QStringLiteral("Member points and statistics have been cleared."), Dialogs::Title());
}

void TMainFrm::PrintPoints()
{
    // The button and the menu command both end here, so the test for an empty selection covers the
    // two of them.
    const QList<int> recs = SelectedPoints();
    if (recs.isEmpty()) {
        Dialogs::MessageBox(QStringLiteral("No points record has been selected."), Dialogs::Title());
        return;
    }
    PrintThrough(QStringLiteral("Member Points"), [&recs] { EventObj->PrintMbrResults(recs); }, false);
}

void TMainFrm::PrintPointsBtnClick() { PrintPoints(); }

void TMainFrm::PrnPointsMnuClick()
{
    // Ignored without a message while a logon is under way.
    if (SysObj->LoggingOn)
        return;
    Printer()->Title = QStringLiteral("RunList By Earned Points");
    // The selection is made on the points page, so from another page the command sends the user
    // there instead of printing a selection not in view.
    if (RaceControl->currentWidget() != PointsTab) {
        Dialogs::MessageBox(QStringLiteral("Please go to Member Points tab and select events to print"),
                            Dialogs::Title());
        return;
    }
    PrintPoints();
}

void TMainFrm::PrnEventBtnClick()
{
    PrintThrough(QStringLiteral("Event Info"), [] { EventObj->PrintEventInfo(); }, false);
}

// The menu item and the top panel's button share one print.
void TMainFrm::PrnEventMnuClick() { PrnEventBtnClick(); }

void TMainFrm::PrnSchedMnuClick()
{
    PrintThrough(QStringLiteral("Events Schedule"), [] { EventObj->PrnEventSchedule(); }, false);
}
