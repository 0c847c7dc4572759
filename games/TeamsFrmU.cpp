/*
 * Runs the window in which the current round's teams are put together from its ledger contestants,
 * drawn, cleared, marked, put in run order and printed. FormShow copies the round into FRound,
 * from which the list queries, the new rows and the draws take their scope. The tab in front
 * decides which dataset and grid the shared buttons work on. A button edits a row through its
 * dataset or runs SQL in a unit of work, and RefreshTeams then reopens the list to show the
 * result. A team is names plus a comma-ended list of contestant numbers in RIDERS, and the two
 * have to change together.
 */
#include "TeamsFrmU.h"

#include "ui_TeamsFrmU.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <algorithm>

#include "core/Globals.h"
#include "core/NextModU.h"
#include "core/PrnObjects.h"
#include "core/ProgressU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "events/EventsU.h"
#include "games/ClearTeamsFrmU.h"
#include "games/DrawTeamsFrmU.h"
#include "games/MarkTeamsFrmU.h"
#include "games/TeamDrawOrderFrmU.h"
#include "games/TeamAssignFrmU.h"
#include "platform/DBGridU.h"
#include "platform/DialogsU.h"
#include "platform/PrinterU.h"
#include "races/DrawOrderFrmU.h"
#include "races/RacesU.h"

using namespace TeamsCalc;

namespace {

// The bytes are read as Latin-1, so a literal with characters outside it would come out wrong.
QString S(const char *text) { return QString::fromLatin1(text); }

// The teams list's columns, laid out again whenever the event's players change.
const QList<TGridColumn> TeamsColumns{{"TEAMID", 7, "TeamID"}, {"HEADER", 30, "HEADER"}, {"HEALER", 30, "HEALER"},
                                      {"LEADER", 30, "LEADER"}, {"RIDERS", 30, "MEMBERS"}, {"POINTS", 6, "Points"},
                                      {"LEDGER", 6, "Ledger"},  {"DRAWN", 6, "Drawn"},    {"RANK", 9, "RANK"}};

// Ends inside the WHERE clause, so a statement can add further conditions with AND, and an ORDER
// BY after them. Its four parameters must be set before the statement runs.
const QString Scope = QStringLiteral(" WHERE Association = :Association AND Event = :Event AND EClass = :EClass "
                                     "AND Round_Num = :Round_Num");

// Fills the parameters of Scope only; those a statement adds, such as :TeamID or :Go, are left to
// the caller.
void Bind(TQuery &q, const TeamDraw::TRound &r)
{
    q.ParamByName(S("Association")) = r.Association;
    q.ParamByName(S("Event")) = r.Event;
    q.ParamByName(S("EClass")) = r.EClass;
    q.ParamByName(S("Round_Num")) = r.Round;
}

// The field is used without a null test, so the column has to be in the dataset's query. Code that
// may meet a list without fields uses FindField instead.
QString Str(TDataSet &d, const char *name) { return d.FieldByName(S(name))->AsString(); }
int Int(TDataSet &d, const char *name) { return d.FieldByName(S(name))->AsInteger(); }

// "Team already exists, Add anyway?" for copies of the team; true to go on.
bool AddAnyway(int copies)
{
    if (copies <= 0)
        return true;
    return Dialogs::Ask(copies == 1 ? S("Team already exists, Add anyway?")
                                    : QString::number(copies) + S(" copies of the team already exist, Add anyway?"));
}

// Sets each attribute on every call, so the bold or underline of a heading does not run on into
// the rows printed after it.
void Font(int size, bool bold = false, bool underline = false)
{
    TFont &f = Printer()->Canvas().Font;
    f.Size = size;
    f.Bold = bold;
    f.Underline = underline;
    f.Italic = false;
}

// Called before a draw, an append or a delete, because those work on stored rows and would miss
// what is still being typed. A null, closed or merely browsed dataset is left alone.
void PostIfEditing(TQuery *q)
{
    if (q && q->Active() && (q->State() == TDataSetState::Edit || q->State() == TDataSetState::Insert))
        q->Post();
}

// The selected rows of a grid (0-based, in order).
QList<int> SelectedRows(TDBGrid *g)
{
    QList<int> rows;
    if (!g->selectionModel())
        return rows;
    for (const QModelIndex &ix : g->selectionModel()->selectedRows())
        rows << ix.row();
    // selectedRows promises no order, so the rows are sorted into list order here.
    std::sort(rows.begin(), rows.end());
    return rows;
}

QString Flag(TDataSet &d, const char *name) { return d.FieldByName(S(name))->AsBoolean() ? S("True") : S("False"); }

} // namespace

TTeamsFrm::TTeamsFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TTeamsFrm>())
{
    ui->setupUi(this);
    Search = ui->Search;
    JournalGrid = ui->JournalGrid;
    ViewDrawnCk = ui->ViewDrawnCk;
    ViewLedgerCk = ui->ViewLedgerCk;
    ViewAllCk = ui->ViewAllCk;
    TeamSpin = ui->TeamSpin;
    PageControl1 = ui->PageControl1;
    TeamsTab = ui->TeamsTab;
    HeadersTab = ui->HeadersTab;
    HealersTab = ui->HealersTab;
    RidersGrid = ui->RidersGrid;
    HeadersGrid = ui->HeadersGrid;
    HealersGrid = ui->HealersGrid;
    NewBtn = ui->NewBtn;
    AddBtn = ui->AddBtn;
    DeleteBtn = ui->DeleteBtn;
    ClearBtn = ui->ClearBtn;
    DrawBtn = ui->DrawBtn;
    DrawOrderBtn = ui->DrawOrderBtn;
    MarkBtn = ui->MarkBtn;
    PrnBtn = ui->PrnBtn;
    OkBtn = ui->OkBtn;
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    // Derives the companion names by swapping the last three letters: RidersQry gets RidersUpd and
    // RidersSrc. A name passed in must therefore end in a three-letter suffix. Journal is opened
    // without keys, as this window only reads it.
    const auto make = [this](const char *name, const char *table, bool keys, TDataSource **src) {
        TDataSetSpec spec;
        spec.Name = S(name);
        spec.Table = S(table);
        if (keys)
            spec.Keys = {S("REC"), S("USERNAME")};
        spec.UpdateName = spec.Name.left(spec.Name.size() - 3) + S("Upd");
        spec.SourceName = spec.Name.left(spec.Name.size() - 3) + S("Src");
        return MakeDataSet(this, spec, nullptr, src);
    };
    JournalQry = make("JournalQry", "Journal", false, &JournalSrc);
    JournalQry->ReadOnly = true;
    RidersQry = make("RidersQry", "Riders", true, &RidersSrc);
    HeadersQry = make("HeadersQry", "Headers", true, &HeadersSrc);
    HealersQry = make("HealersQry", "Healers", true, &HealersSrc);

    JournalGrid->SetDataSource(JournalSrc);
    LayOutGrid(JournalGrid, {{"RNAME", 30, "NAME"}});
    JournalGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    RidersGrid->SetDataSource(RidersSrc);
    LayOutGrid(RidersGrid, TeamsColumns);
    HeadersGrid->SetDataSource(HeadersSrc);
    LayOutGrid(HeadersGrid, {{"HEADER", 48, "Headers"}, {"RANK", 7, "Rank"}});
    HealersGrid->SetDataSource(HealersSrc);
    LayOutGrid(HealersGrid, {{"HEALER", 88, "Healers"}, {"RANK", 7, "Rank"}});
    for (TDBGrid *g : {JournalGrid, RidersGrid, HeadersGrid, HealersGrid}) {
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setSelectionMode(QAbstractItemView::ExtendedSelection);
        g->installEventFilter(this);
    }

    // Runs for each inserted row, whether typed in the grid or appended by the buttons, and gives
    // it its key and the round's scope. Callers fill in names, members and points after Append, so
    // their values replace the blanks set here.
    RidersQry->AfterInsert = [this](TDataSet &d) {
        d.FieldByName(S("REC"))->SetAsInteger(NextMod->NextRiderRec());
        d.FieldByName(S("USERNAME"))->SetAsString(SysObj->UserName);
        d.FieldByName(S("ASSOCIATION"))->SetAsString(FRound.Association);
        d.FieldByName(S("EVENT"))->SetAsInteger(FRound.Event);
        d.FieldByName(S("ECLASS"))->SetAsString(FRound.EClass);
        d.FieldByName(S("ROUND_NUM"))->SetAsInteger(FRound.Round);
        // A team number is never given twice in a round: the box's number
        // only where no team of the round has it yet.
        const int next = TeamDraw::NextTeamID(FRound);
        // With 9 as the next free number, a box showing 12 gives team 12, while a box showing 5
        // gives team 9.
        const int team = TeamSpin->value() >= next ? TeamSpin->value() : next;
        d.FieldByName(S("TEAMID"))->SetAsInteger(team);
        d.FieldByName(S("HEADER"))->SetAsString(QString());
        d.FieldByName(S("HEALER"))->SetAsString(QString());
        d.FieldByName(S("LEDGER"))->SetAsBoolean(false);
        d.FieldByName(S("DRAWN"))->SetAsBoolean(false);
        // Undrawn, as a drawn team's or an entry's run: the run list's Draw
        // numbers it.
        d.FieldByName(S("DGROUP"))->SetAsString(S("0"));
        d.FieldByName(S("RDRAW"))->SetAsInteger(0);
    };
    // The row's hash and contestant, and its delete, are the team entries'
    // rules, which the composition root fastens.
    RidersQry->AfterPost = [this](TDataSet &d) {
        // The team's ledger lines take its names with it, or neither changes.
        if (!StoreTogether(d, [this, &d] { UpdLedgerNames(d); }))
            return;
        // By now the row is stored, so this only informs. The checks that can stop an addition sit
        // in AddTeamHeader and AddTeamMember. A limit of 0 means the class sets none.
        if (iPoints > 0 && Int(d, "POINTS") > iPoints)
            Dialogs::MessageBox(S("Points for TeamID exceed points for class!"), Dialogs::Title());
    };
    for (TQuery *list : {HeadersQry, HealersQry}) {
        const QString table = list == HeadersQry ? S("Headers") : S("Healers");
        // The table name is captured by value because the handler runs long after this loop has
        // ended; each list thus draws its keys from its own table.
        list->AfterInsert = [this, table](TDataSet &d) {
            d.FieldByName(S("REC"))->SetAsInteger(NextMod->NextKey(table));
            d.FieldByName(S("USERNAME"))->SetAsString(SysObj->UserName);
            d.FieldByName(S("ASSOCIATION"))->SetAsString(FRound.Association);
            d.FieldByName(S("EVENT"))->SetAsInteger(FRound.Event);
            d.FieldByName(S("ECLASS"))->SetAsString(FRound.EClass);
            d.FieldByName(S("ROUND_NUM"))->SetAsInteger(FRound.Round);
        };
        list->AfterPost = [](TDataSet &d) { StoreDataSet(d); };
        list->AfterDelete = [](TDataSet &d) { StoreDataSet(d); };
    }

    connect(NewBtn, &QPushButton::clicked, this, &TTeamsFrm::NewBtnClick);
    connect(AddBtn, &QPushButton::clicked, this, &TTeamsFrm::AddBtnClick);
    connect(DeleteBtn, &QPushButton::clicked, this, &TTeamsFrm::DeleteBtnClick);
    connect(ClearBtn, &QPushButton::clicked, this, &TTeamsFrm::ClearBtnClick);
    connect(DrawBtn, &QPushButton::clicked, this, &TTeamsFrm::DrawBtnClick);
    connect(DrawOrderBtn, &QPushButton::clicked, this, &TTeamsFrm::DrawOrderBtnClick);
    connect(MarkBtn, &QPushButton::clicked, this, &TTeamsFrm::MarkBtnClick);
    connect(PrnBtn, &QPushButton::clicked, this, &TTeamsFrm::PrnBtnClick);
    connect(OkBtn, &QPushButton::clicked, this, [this] {
        // A row still in edit is posted before the window closes, so OK keeps what was typed last.
        PostIfEditing(RidersQry);
        done(mrOk);
    });
    connect(Search, &QLineEdit::textChanged, this, &TTeamsFrm::SearchChange);
    connect(Search, &QLineEdit::returnPressed, this, [this] {
        if (JournalGrid->isEnabled())
            JournalGrid->setFocus();
    });
    // RefreshTeams opens only the list of the tab in front, so a change of tab has to refresh, or
    // the Headers and Healers grids would have no open query to show.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { RefreshTeams(S("TeamID ASC")); });
    // clicked comes from the user alone and not from setChecked, so code can set these boxes
    // without reopening the list.
    for (QCheckBox *c : {ViewAllCk, ViewLedgerCk, ViewDrawnCk})
        connect(c, &QCheckBox::clicked, this, [this] { RefreshTeams(S("TeamID ASC")); });
    // Sorting goes by the column's title, not its field name; the title handler compares against
    // the caption texts.
    connect(RidersGrid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (TField *f = RidersGrid->DataModel()->FieldOfColumn(column))
            RidersGridTitleButtonClick(f->Title());
    });
}

// Defined here, where Ui::TTeamsFrm is a complete type, because the smart pointer needs that to
// delete it.
TTeamsFrm::~TTeamsFrm() = default;

// Reloads on each show, so a window kept and shown again picks up the round selected by then.
void TTeamsFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

bool TTeamsFrm::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving a list posts what was typed into it; its own cell editor
    // taking the keyboard is no leaving.
    if (event->type() == QEvent::FocusOut && watched != JournalGrid) {
        // With no focus widget at all the list also counts as left, and its row is posted. The
        // event is passed on to the dialog either way.
        auto *grid = qobject_cast<QWidget *>(watched);
        QWidget *to = QApplication::focusWidget();
        if (!grid || !to || !grid->isAncestorOf(to))
            PostIfEditing(ActiveList());
    }
    return QDialog::eventFilter(watched, event);
}

// Header and healer teams for "HeaderHealer", a leader and members for
// any other mode; captions change only for the two named modes.
bool TTeamsFrm::HeaderMode() const { return EventObj && EventObj->Players == u"HeaderHealer"; }
// Wider than LeaderRiders: with no EventObj, or with a Players value that is neither of the two
// named, this is true while LeaderRiders is false. New leaders then go into LEADER, but the
// captions are left as they stand.
bool TTeamsFrm::LeaderMode() const { return !HeaderMode(); }
bool TTeamsFrm::LeaderRiders() const { return EventObj && EventObj->Players == u"LeaderRiders"; }

// 1 is the headers tab, 2 the healers tab, and whatever else is in front counts as 0, the teams.
// PageWho and PrintList use the same numbers.
int TTeamsFrm::ActivePage() const
{
    QWidget *w = PageControl1->currentWidget();
    return w == HeadersTab ? 1 : w == HealersTab ? 2 : 0;
}

// The words are plurals ending in a single "s": DeleteBtnClick cuts off the last letter to ask
// about one row, turning "teams" into "team". A new word here has to keep to that.
QString TTeamsFrm::PageWho(int Page) const
{
    if (Page == 1)
        return HeaderMode() ? S("Headers") : S("Leaders");
    if (Page == 2)
        return HeaderMode() ? S("Healers") : S("Members");
    return S("Teams");
}

TDBGrid *TTeamsFrm::ActiveGrid() const
{
    const int p = ActivePage();
    return p == 1 ? HeadersGrid : p == 2 ? HealersGrid : RidersGrid;
}

TQuery *TTeamsFrm::ActiveList() const
{
    const int p = ActivePage();
    return p == 1 ? HeadersQry : p == 2 ? HealersQry : RidersQry;
}

void TTeamsFrm::FormShow()
{
    const TeamDraw::TRound r = TeamDraw::CurrentRound();
    FRound.Association = r.Association;
    FRound.Event = r.Event;
    FRound.EClass = r.EClass;
    FRound.Round = r.Round;
    FRound.HeaderHealer = r.HeaderHealer;
    // The ledger needs only the scope, so it is filled even when the class has no single row. Team
    // size, point limit and the team list wait for a found class.
    RefreshLedger();
    if (!r.ClassFound)
        return;
    FRound = r;
    PayRules = r.PayRules;
    EType = r.EType;
    RiderCnt = r.RiderCnt;
    iPoints = r.iPoints;
    RefreshTeams(S("TeamID ASC"));
}

void TTeamsFrm::RefreshLedger()
{
    JournalQry->Close();
    // SetSQL comes before Bind, since the parameters Bind fills belong to the new statement. RNAME
    // serves the grid and the search, RIDERID the adding of members.
    JournalQry->SetSQL(S("SELECT REC, USERNAME, RIDERID, RNAME FROM Journal") + Scope + S(" ORDER BY RName ASC"));
    Bind(*JournalQry, FRound);
    JournalQry->Open();
}

// Rebuilds and reopens the list of the tab in front, then sets buttons, columns and captions to
// suit. Order matters on the Teams tab only; the other two lists sort by name. Reopening also
// shows rows that were written past the dataset by SQL.
void TTeamsFrm::RefreshTeams(const QString &Order)
{
    const int page = ActivePage();
    if (page == 1 || page == 2) {
        TQuery &list = page == 1 ? *HeadersQry : *HealersQry;
        list.Close();
        list.SetSQL(S("SELECT * FROM ") + (page == 1 ? S("Headers") : S("Healers")) + Scope + S(" ORDER BY ")
                    + (page == 1 ? S("Header") : S("Healer")) + S(" ASC"));
        Bind(list, FRound);
        list.Open();
        list.Last();
        // A new team is a Riders row, so the button is off while a headers or healers list is in
        // front.
        NewBtn->setEnabled(false);
        PrnBtn->setEnabled(!list.IsEmpty());
    } else {
        RidersQry->Close();
        QString sql = S("SELECT * FROM Riders") + Scope;
        // Without View All both flags must match exactly. Ledger ticked and Drawn not shows rows
        // with Ledger true and Drawn false; with both unticked the teams entered by hand remain,
        // as NewTeam and AddTeamHeader set both flags false.
        if (!ViewAllCk->isChecked())
            sql += S(" AND Ledger = :Ledger AND Drawn = :Drawn");
        // Only the designed orders: the text never comes from what was typed.
        static const QStringList orders{S("TeamID ASC"), S("Points ASC, TeamID ASC"), S("Ledger DESC, TeamID ASC"),
                                        S("Drawn DESC, TeamID ASC")};
        RidersQry->SetSQL(sql + S(" ORDER BY ") + (orders.contains(Order) ? Order : orders.first()));
        Bind(*RidersQry, FRound);
        // Must test the same condition as the SQL above, because :Ledger and :Drawn are in the
        // statement only when View All is off.
        if (!ViewAllCk->isChecked()) {
            RidersQry->ParamByName(S("Ledger")) = ViewLedgerCk->isChecked();
            RidersQry->ParamByName(S("Drawn")) = ViewDrawnCk->isChecked();
        }
        RidersQry->Open();
        RidersQry->Last();
        // Shows the number of the row the cursor ended on, which in an order by points need not be
        // the highest. That does no harm to new teams, since AfterInsert raises a number that is
        // too low.
        TeamSpin->setValue(RidersQry->IsEmpty() ? 0 : Int(*RidersQry, "TEAMID"));
        PrnBtn->setEnabled(!RidersQry->IsEmpty());
        NewBtn->setEnabled(true);
    }
    const auto show = [this](const char *field, bool on) {
        if (TField *f = RidersQry->FindField(S(field)))
            f->Visible = on;
    };
    // The fields are looked up with FindField and tested, because a list whose tab has not been in
    // front yet may have none. Visibility and labels are set first and the grids laid out after
    // them.
    if (HeaderMode() || LeaderRiders()) {
        const bool lead = LeaderRiders();
        show("HEADER", !lead);
        show("HEALER", !lead);
        show("LEADER", lead);
        show("RIDERS", lead);
        PageControl1->setTabText(1, lead ? S("Leader") : S("Header"));
        PageControl1->setTabText(2, lead ? S("Members") : S("Healer"));
        if (TField *f = HeadersQry->FindField(S("HEADER")))
            f->DisplayLabel = lead ? S("Leaders") : S("Headers");
        if (TField *f = HealersQry->FindField(S("HEALER")))
            f->DisplayLabel = lead ? S("Members") : S("Healers");
        LayOutGrid(RidersGrid, TeamsColumns);
        LayOutGrid(HeadersGrid, {{"HEADER", 48, lead ? "Leaders" : "Headers"}, {"RANK", 7, "Rank"}});
        LayOutGrid(HealersGrid, {{"HEALER", 88, lead ? "Members" : "Healers"}, {"RANK", 7, "Rank"}});
    }
}

void TTeamsFrm::SearchChange()
{
    const QString text = Search->text();
    // An empty box or a closed ledger leaves the ledger's cursor where it is.
    if (!text.isEmpty() && JournalQry->Active())
        JournalQry->Locate(S("RNAME"), text, true, true);
}

// The texts compared are column titles, so "Points", "Ledger" and "Drawn" must stay the same as
// the captions in TeamsColumns. The orders passed on must also be among those RefreshTeams knows,
// or it falls back to TeamID. Clicks on other titles change nothing.
void TTeamsFrm::RidersGridTitleButtonClick(const QString &FieldName)
{
    if (FieldName == u"Points")
        RefreshTeams(S("Points ASC, TeamID ASC"));
    else if (FieldName == u"Ledger")
        RefreshTeams(S("Ledger DESC, TeamID ASC"));
    else if (FieldName == u"Drawn")
        RefreshTeams(S("Drawn DESC, TeamID ASC"));
}

void TTeamsFrm::NewBtnClick()
{
    const auto label = [this](const char *field, const char *fallback) {
        TField *f = RidersQry->FindField(S(field));
        return f ? f->Title() : S(fallback);
    };
    // The choices carry the titles the columns have at the moment, so the question speaks of
    // leaders or headers as the grid does. An answer of 0 makes no team.
    const int role = TTeamAssignFrm::Ask(label("HEADER", "HEADER"), label("HEALER", "HEALER"));
    if (role == 0)
        return;
    NewTeam(role);
}

// Starts a team of one from the ledger's current contestant. Role 1 puts his name in HEADER and
// another role in HEALER; either way he is the only number in RIDERS, so contestant 12 gives
// "12,", and his rank is the team's points.
void TTeamsFrm::NewTeam(int Role)
{
    const TeamDraw::TRound r = TeamDraw::CurrentRound();
    if (r.ClassFound && JournalQry->Active() && !JournalQry->IsEmpty()) {
        const int rider = Int(*JournalQry, "RIDERID");
        const int rank = TeamDraw::MemberRank(FRound, rider);
        // The row in edit must be stored first, because NextTeamID looks for the highest number in
        // the tables and Append needs a dataset that is not in edit.
        PostIfEditing(RidersQry);
        // Puts the free number in the box, where AfterInsert finds it when the row is appended.
        TeamSpin->setValue(TeamDraw::NextTeamID(FRound));
        RidersQry->Append();
        RidersQry->FieldByName(Role == 1 ? S("HEADER") : S("HEALER"))->SetAsString(Str(*JournalQry, "RNAME"));
        RidersQry->FieldByName(S("POINTS"))->SetAsInteger(rank);
        RidersQry->FieldByName(S("LEDGER"))->SetAsBoolean(false);
        RidersQry->FieldByName(S("DRAWN"))->SetAsBoolean(false);
        RidersQry->FieldByName(S("RIDERS"))->SetAsString(QString::number(rider) + u',');
        RidersQry->Post();
    }
    RefreshTeams(S("TeamID ASC"));
}

void TTeamsFrm::AddBtnClick()
{
    const int page = ActivePage();
    if (page == 1) {
        AddHeaders();
        return;
    }
    if (page == 2) {
        AddHealers();
        return;
    }
    if (!JournalQry->Active() || JournalQry->IsEmpty())
        return;
    if (!RidersQry->Active())
        RefreshTeams(S("TeamID ASC"));
    // The blank names of the current team decide what the contestant becomes. A healer without a
    // header gets him as header and a header without a healer gets him as healer, which is how a
    // place emptied by Clear is filled again. An empty list starts a new team, and a row with both
    // names blank is left as it is.
    if (!LeaderMode()) {
        const bool empty = RidersQry->IsEmpty();
        const QString header = empty ? QString() : Str(*RidersQry, "HEADER");
        const QString healer = empty ? QString() : Str(*RidersQry, "HEALER");
        if (header.isEmpty() && !healer.isEmpty())
            AddTeamHeader();
        else if (empty)
            AddTeamHeader();
        else if (!header.isEmpty() && healer.isEmpty())
            AddTeamMember();
        else if (!header.isEmpty() && !healer.isEmpty())
            Dialogs::MessageBox(S("Header and Healer are already defined."), Dialogs::Title());
        return;
    }
    // A team that has its leader takes further members without a question, since leader teams can
    // hold more than two. Otherwise the user chooses, and the choice of member does nothing on an
    // empty list, as AddTeamMember needs a current team.
    if (!RidersQry->IsEmpty() && !Str(*RidersQry, "LEADER").isEmpty()) {
        AddTeamMember();
        return;
    }
    const auto label = [this](const char *field, const char *fallback) {
        TField *f = RidersQry->FindField(S(field));
        return f ? f->Title() : S(fallback);
    };
    const int role = TTeamAssignFrm::Ask(label("LEADER", "LEADER"), label("RIDERS", "MEMBERS"));
    if (role == 1)
        AddTeamHeader();
    else if (role == 2)
        AddTeamMember();
}

// Puts the ledger's current contestant at the head of the current team, or starts a team when the
// list is empty. In the empty case AfterInsert supplies the key, scope and team number, and no
// check for copies or points is made beforehand.
void TTeamsFrm::AddTeamHeader()
{
    const int rider = Int(*JournalQry, "RIDERID");
    const QString name = Str(*JournalQry, "RNAME");
    const int rank = TeamDraw::MemberRank(FRound, rider);
    const char *nameField = LeaderMode() ? "LEADER" : "HEADER";
    if (RidersQry->IsEmpty()) {
        RidersQry->Append();
        RidersQry->FieldByName(S(nameField))->SetAsString(name);
        RidersQry->FieldByName(S("LEDGER"))->SetAsBoolean(false);
        RidersQry->FieldByName(S("DRAWN"))->SetAsBoolean(false);
        RidersQry->FieldByName(S("POINTS"))->SetAsInteger(rank);
        RidersQry->FieldByName(S("RIDERS"))->SetAsString(QString::number(rider) + u',');
        RidersQry->Post();
        return;
    }
    const QString riders = Str(*RidersQry, "RIDERS");
    TMemberSet people = MemberSet(riders);
    if (people.count(rider)) {
        Dialogs::MessageBox(S("Contestant already exists on Team."), Dialogs::Title());
        return;
    }
    // The copies are counted for the team as it would be with him on it: contestant 12 joining
    // "7," is looked up as the set of 7 and 12, in whatever order another team holds them.
    people.insert(rider);
    if (!AddAnyway(TeamDraw::Copies(FRound, S("Riders"), people)))
        return;
    const int points = Int(*RidersQry, "POINTS") + rank;
    // With a limit of 9, a team of 6 points and a header ranked 4 come to 10 and the user is
    // asked. He may go on here, whereas AddTeamMember refuses.
    if (FRound.ClassFound && iPoints > 0 && points > iPoints
        && !Dialogs::Ask(S("Points for this team exceed points defined for this class, continue?")))
        return;
    RidersQry->Edit();
    RidersQry->FieldByName(S(nameField))->SetAsString(name);
    RidersQry->FieldByName(S("POINTS"))->SetAsInteger(points);
    // The header goes in front, since a team's row stands on the first number of the list: 12
    // added to "7," gives "12,7,".
    RidersQry->FieldByName(S("RIDERS"))->SetAsString(QString::number(rider) + u',' + riders);
    RidersQry->Post();
}

// Adds the ledger's current contestant at the end of the current team, leaving its header or
// leader first. The checks run in order, same person, same team, then points, and the row goes
// into edit only after the last one, so a refusal leaves it untouched.
void TTeamsFrm::AddTeamMember()
{
    if (RidersQry->IsEmpty())
        return;
    const int rider = Int(*JournalQry, "RIDERID");
    const QString name = Str(*JournalQry, "RNAME");
    const QString riders = Str(*RidersQry, "RIDERS");
    // The same person, not a name that happens to hold this one.
    TMemberSet people = MemberSet(riders);
    if (people.count(rider)) {
        Dialogs::MessageBox(S("Contestant already exists on Team."), Dialogs::Title());
        return;
    }
    people.insert(rider);
    if (!AddAnyway(TeamDraw::Copies(FRound, S("Riders"), people)))
        return;
    // Reads the rank directly instead of through MemberRank, because a 0 from there would not tell
    // a missing membership from a rank of 0. Without PayRules the round's own association stands
    // in.
    auto member = LocalQuery(S("SELECT RANK FROM Members WHERE Association = :Association AND RiderID = :RiderID AND "
                               "Assoc = :Assoc"),
                             {{S("Association"), FRound.Association},
                              {S("RiderID"), rider},
                              {S("Assoc"), PayRules.isEmpty() ? FRound.Association : PayRules}});
    member->Open();
    // Only a single membership row counts. With none, or several, the contestant joins without
    // adding points and the class limit is not applied to him.
    const bool oneMember = member->RecordCount() == 1;
    const int points = Int(*RidersQry, "POINTS") + (oneMember ? member->Fields().at(0)->AsInteger() : 0);
    if (FRound.ClassFound && oneMember && iPoints > 0 && points > iPoints) {
        Dialogs::MessageBox(S("The addition of this contestant to the team exceeds the points for this class!"),
                            Dialogs::Title());
        return;
    }
    const QString healer = Str(*RidersQry, "HEALER");
    RidersQry->Edit();
    // Names and numbers grow side by side: healer "A" becomes "A,B" while RIDERS goes from "12,7,"
    // to "12,7,9,".
    RidersQry->FieldByName(S("HEALER"))->SetAsString(healer.isEmpty() ? name : healer + u',' + name);
    RidersQry->FieldByName(S("POINTS"))->SetAsInteger(points);
    RidersQry->FieldByName(S("RIDERS"))->SetAsString(riders + QString::number(rider) + u',');
    RidersQry->Post();
}

// Copies the contestants selected in the ledger into the given list, each with his rank. NameField
// is the column that takes the name, HEADER or HEALER. Nothing is checked for duplicates, so
// choosing a contestant twice gives two rows.
void TTeamsFrm::AddCandidates(TQuery &List, const char *NameField)
{
    if (!JournalQry->Active() || JournalQry->IsEmpty())
        return;
    if (!List.Active())
        RefreshTeams(S("TeamID ASC"));
    const QString focused = Str(*JournalQry, "RNAME");
    QList<int> rows = SelectedRows(JournalGrid);
    // With nothing selected the current contestant is taken. RecNo counts from 1 and the grid's
    // rows from 0, hence the step down here and the step up in SetRecNo below.
    if (rows.isEmpty())
        rows << JournalQry->RecNo() - 1;
    struct TPick {
        int Rider;
        QString Name;
    };
    // The picks are copied out before the first append, so the rows written do not depend on where
    // the ledger's cursor stands by then.
    QList<TPick> picks;
    for (int row : rows) {
        JournalQry->SetRecNo(row + 1);
        picks.append({Int(*JournalQry, "RIDERID"), Str(*JournalQry, "RNAME")});
    }
    // The Headers and Healers lists rank by the class's association as it is.
    TeamDraw::TRound r = FRound;
    for (const TPick &p : picks) {
        List.Append();
        List.FieldByName(S("RIDERID"))->SetAsInteger(p.Rider);
        List.FieldByName(S(NameField))->SetAsString(p.Name);
        List.FieldByName(S("RANK"))->SetAsInteger(TeamDraw::MemberRank(r, p.Rider));
        List.Post();
    }
    // Collecting the picks moved the ledger's cursor; this looks up the name it stood on before.
    JournalQry->Locate(S("RNAME"), focused, true, true);
}

void TTeamsFrm::AddHeaders() { AddCandidates(*HeadersQry, "HEADER"); }

void TTeamsFrm::AddHealers() { AddCandidates(*HealersQry, "HEALER"); }

void TTeamsFrm::DeleteBtnClick()
{
    TQuery *list = ActiveList();
    TDBGrid *grid = ActiveGrid();
    if (!list->Active() || list->IsEmpty())
        return;
    const QList<int> rows = SelectedRows(grid);
    // Two or more rows make a selection. With one or none the list's current row is deleted.
    const bool selected = rows.size() > 1;
    const QString who = PageWho(ActivePage()).toLower();
    if (!Dialogs::Ask(selected ? S("Delete selected ") + who + u'?' : S("Delete ") + who.chopped(1) + u'?'))
        return;
    PostIfEditing(list);
    if (selected) {
        // The keys are gathered before anything is deleted, because row numbers shift: once row 2
        // is gone, the old row 6 stands at number 5. A key that can no longer be found is passed
        // over.
        QList<QVariantList> keys;
        for (int row : rows) {
            list->SetRecNo(row + 1);
            keys << QVariantList{list->FieldValue(S("REC")), list->FieldValue(S("USERNAME"))};
        }
        for (const QVariantList &k : keys)
            if (list->Locate(S("REC;USERNAME"), k))
                list->Delete();
    } else {
        list->Delete();
    }
    RefreshTeams(S("TeamID ASC"));
}

// On the headers and healers tabs this empties the round's list with one DELETE. On the Teams tab
// the dialog decides between deleting the teams in view and blanking the header or healers of the
// current team.
void TTeamsFrm::ClearBtnClick()
{
    const int page = ActivePage();
    if (page == 1 || page == 2) {
        if (!Dialogs::Ask(S("Clear ") + PageWho(page) + S(" Listing?")))
            return;
        try {
            TLocalWork work;
            // The statement goes past the open dataset, so the list shows the change only after
            // the RefreshTeams below. The table name comes from two fixed words.
            auto del = LocalQuery(S("DELETE FROM ") + (page == 1 ? S("Headers") : S("Healers")) + Scope);
            Bind(*del, FRound);
            del->ExecSQL();
            work.Commit();
        } catch (const EDatabaseError &e) {
            ShowNotSaved(e.Message);
        }
        RefreshTeams(S("TeamID ASC"));
        return;
    }
    const auto title = [this](const char *field) {
        TField *f = RidersQry->FindField(S(field));
        return f ? f->Title() : S(field);
    };
    ClearTeamsFrm->HeaderCk->setText(S("Clear ") + title("HEADER") + S(" Field"));
    ClearTeamsFrm->HealerCk->setText(S("Clear ") + title("HEALER") + S(" Field"));
    if (Dialogs::ShowModal(ClearTeamsFrm) != mrOk)
        return;
    PostIfEditing(RidersQry);
    if (ClearTeamsFrm->CurrentListCk->isChecked()) {
        RidersQry->DisableControls();
        // Deletes through the dataset, so the delete rules attached to the rows run for each one.
        // Only the teams in view are in RidersQry; those hidden by the view boxes stay. The cursor
        // needs no Next, as the following row moves up, and a count that does not fall must end
        // the loop or it would try the same row for good.
        for (RidersQry->First(); !RidersQry->IsEmpty();) {
            const int before = RidersQry->RecordCount();
            RidersQry->Delete();
            if (RidersQry->RecordCount() >= before)
                break; // the store failed and said so
        }
        RidersQry->EnableControls();
        RefreshTeams(S("TeamID ASC"));
        return;
    }
    if (RidersQry->IsEmpty())
        return;
    QString riders = Str(*RidersQry, "RIDERS");
    if (!riders.contains(u','))
        return;
    QString header = Str(*RidersQry, "HEADER");
    QString healer = Str(*RidersQry, "HEALER");
    // With members "12,7,9,", clearing the header drops the first number and leaves "7,9,", while
    // clearing the healers leaves "12,". The header box is tested first, so with both ticked only
    // the header goes. A team without a header has nobody left once its healers are cleared.
    if (ClearTeamsFrm->HeaderCk->isChecked()) {
        header.clear();
        riders = riders.mid(riders.indexOf(u',') + 1);
    } else if (ClearTeamsFrm->HealerCk->isChecked()) {
        healer.clear();
        riders = Str(*RidersQry, "HEADER").isEmpty() ? QString() : riders.left(riders.indexOf(u',') + 1);
    }
    try {
        TLocalWork work;
        // Changes the other rows with this team number in the round and leaves out the row in
        // view, which is edited through its dataset below so that its post rules run. Both parts
        // share one unit of work, so the rows of a team do not end up with different members.
        auto upd = LocalQuery(S("UPDATE Riders SET RName = :RName, Horse = :Horse, Riders = :Riders") + Scope
                              + S(" AND TeamID = :TeamID AND NOT (Rec = :Rec AND UserName = :UserName)"));
        Bind(*upd, FRound);
        upd->ParamByName(S("RName")) = header;
        upd->ParamByName(S("Horse")) = healer;
        upd->ParamByName(S("Riders")) = riders;
        upd->ParamByName(S("TeamID")) = Int(*RidersQry, "TEAMID");
        upd->ParamByName(S("Rec")) = Int(*RidersQry, "REC");
        upd->ParamByName(S("UserName")) = Str(*RidersQry, "USERNAME");
        upd->ExecSQL();
        RidersQry->Edit();
        RidersQry->FieldByName(S("HEADER"))->SetAsString(header);
        RidersQry->FieldByName(S("HEALER"))->SetAsString(healer);
        RidersQry->FieldByName(S("RIDERS"))->SetAsString(riders);
        // RNAME and HORSE repeat the header and healer, the same pair the UPDATE above writes to
        // the team's other rows.
        RidersQry->FieldByName(S("RNAME"))->SetAsString(header);
        RidersQry->FieldByName(S("HORSE"))->SetAsString(healer);
        // The post runs AfterPost, with its update of the ledger lines, before the Commit that
        // follows.
        RidersQry->Post();
        work.Commit();
    } catch (const EDatabaseError &e) {
        ShowNotSaved(e.Message);
    }
    RefreshTeams(S("TeamID ASC"));
}

// Carries a posted team's names into the Journal lines that have its team number. A team whose
// LEDGER flag is off is skipped. The scope is read from the row itself and not from FRound, so it
// matches the row being stored.
void TTeamsFrm::UpdLedgerNames(TDataSet &Row)
{
    if (!Row.FieldByName(S("LEDGER"))->AsBoolean())
        return;
    try {
        TLocalWork work;
        // Each line keeps its own contestant's name with his partners beside
        // it, as the ledger draw wrote them: the header's line shows the
        // healers, every other line the header.
        const QString header = Str(Row, "HEADER");
        const QString healer = Str(Row, "HEALER");
        // Two passes, one for the header's line and one for the rest. For header A and healers
        // "B,C", the line of A gets "B,C" and the lines of B and C get "A". COALESCE lets a line
        // without a name fall into the second pass, since in SQL a comparison with null is not
        // true.
        for (const bool own : {true, false}) {
            auto upd = LocalQuery(S("UPDATE Journal SET Horse = :Horse") + Scope + S(" AND TeamID = :TeamID AND ")
                                  + (own ? S("RName = :Header") : S("COALESCE(RName, '') <> :Header")));
            upd->ParamByName(S("Association")) = Row.FieldValue(S("ASSOCIATION"));
            upd->ParamByName(S("Event")) = Row.FieldValue(S("EVENT"));
            upd->ParamByName(S("EClass")) = Row.FieldValue(S("ECLASS"));
            upd->ParamByName(S("Round_Num")) = Row.FieldValue(S("ROUND_NUM"));
            upd->ParamByName(S("TeamID")) = Row.FieldValue(S("TEAMID"));
            upd->ParamByName(S("Header")) = header;
            // A team without a header has no name to put beside its healers, so the healer text is
            // written instead.
            upd->ParamByName(S("Horse")) = own || header.isEmpty() ? healer : header;
            upd->ExecSQL();
        }
        work.Commit();
    } catch (const EDatabaseError &e) {
        ShowNotSaved(e.Message);
    }
}

// Sets the shared dialog to suit what there is to draw from, then runs the source draw and, if
// wanted, the recombining draws on top of it. The draws work on the tables, so the list is
// refreshed at the end whether or not a draw was made.
void TTeamsFrm::DrawBtnClick()
{
    // 0 means the class gives no team size, and each of the draws depends on one.
    if (RiderCnt == 0) {
        Dialogs::MessageBox(S("Unable to Draw Teams, Riders for this Class is undefined."), Dialogs::Title());
        RefreshTeams(S("TeamID ASC"));
        return;
    }
    PostIfEditing(RidersQry);
    TDrawTeamsFrm &d = *DrawTeamsFrm;
    const bool hasTeams = RidersQry->Active() && !RidersQry->IsEmpty();
    d.DrawFromTeamsCk->setEnabled(hasTeams);
    // The dialog keeps its boxes between uses, so the headers choice is reset before being offered
    // again. It needs both lists open and filled, and is then preselected; after it come the
    // round's teams, and the ledger last.
    d.DrawFromHeadersCk->setEnabled(false);
    d.DrawFromHeadersCk->setChecked(false);
    if (HeadersQry->Active() && !HeadersQry->IsEmpty() && HealersQry->Active() && !HealersQry->IsEmpty()) {
        d.DrawFromHeadersCk->setEnabled(true);
        d.DrawFromHeadersCk->setChecked(true);
    } else if (hasTeams) {
        d.DrawFromTeamsCk->setChecked(true);
    } else {
        d.DrawFromLedgerCk->setChecked(true);
    }
    if (HeaderMode() || LeaderRiders()) {
        const bool lead = LeaderRiders();
        d.DrawFromHeadersCk->setText(lead ? S("Draw from Leaders / Members") : S("Draw from Headers / Healers"));
        d.RoundRobinCk->setText(lead ? S("Leader Round Robin") : S("Header Round Robin"));
    }
    // Every member with every other makes teams of two.
    d.TrueRoundRobinCk->setEnabled(RiderCnt == 2);
    // The box may still be ticked from a class with teams of two, so the choice moves to the
    // defined draw.
    if (d.TrueRoundRobinCk->isChecked() && RiderCnt != 2)
        d.DefineDrawCk->setChecked(true);
    if (Dialogs::ShowModal(&d) == mrOk) {
        const TeamDraw::TRound r = FRound;
        const bool dup = d.DuplicatesCk->isChecked();
        const int spin = d.DrawSpin->value();
        const auto roundRobin = [&] {
            if (d.TrueRoundRobinCk->isChecked())
                TeamDraw::DrawTrueRoundRobin(r, dup);
            else
                TeamDraw::DrawRoundRobin(r, dup);
        };
        // The source draw counts as the first, so a box showing 3 asks DrawTeams for 2 and a box
        // showing 1 asks for no more. When drawing from existing teams no source draw was made,
        // and the full number is passed.
        const auto followUp = [&] {
            if (d.DefineDrawCk->isChecked()) {
                if (spin > 1)
                    TeamDraw::DrawTeams(r, spin - 1, dup);
            } else {
                roundRobin();
            }
        };
        if (d.DrawFromLedgerCk->isChecked()) {
            // Without a team written there is nothing to recombine, so the follow-up is skipped.
            if (TeamDraw::DrawLedgerTeams(r) > 0)
                followUp();
        } else if (d.DrawFromTeamsCk->isChecked()) {
            if (d.DefineDrawCk->isChecked())
                TeamDraw::DrawTeams(r, spin, dup);
            else
                roundRobin();
        } else if (d.DrawFromHeadersCk->isChecked()) {
            if (TeamDraw::DrawHeaderTeams(r) > 0)
                followUp();
        }
    }
    RefreshTeams(S("TeamID ASC"));
}

void TTeamsFrm::DrawOrderBtnClick()
{
    PostIfEditing(RidersQry);
    if (!RaceObj || !RidersQry->Active() || RidersQry->IsEmpty()) {
        Dialogs::MessageBox(S("There are no teams to draw."), Dialogs::Title());
        return;
    }
    // A highest draw above 1 preselects adding to the order; otherwise a new draw is preselected.
    // The user can change it before confirming.
    TTeamDrawOrderFrm &d = *TeamDrawOrderFrm;
    (RaceObj->RoundMaxDraw() > 1 ? d.AddDrawCk : d.NewDrawCk)->setChecked(true);
    if (Dialogs::ShowModal(&d) == mrOk) {
        // This window's draw deals no stock.
        DrawOrderFrm->StockCk->setChecked(false);
        // True asks for a new draw, false for adding to the one there is.
        RaceObj->BuildDrawOrder(d.NewDrawCk->isChecked());
        // The run list shows the round in its new order.
        RaceObj->ChangeRound();
    }
    RefreshTeams(S("TeamID ASC"));
}

// Sets or clears Go for the chosen teams, depending on the dialog's box, then reloads both this
// list and the run list, as the flag is written past their datasets.
void TTeamsFrm::MarkBtnClick()
{
    PostIfEditing(RidersQry);
    if (!RidersQry->Active() || RidersQry->IsEmpty())
        return;
    if (Dialogs::ShowModal(MarkTeamsFrm) != mrOk)
        return;
    const bool mark = MarkTeamsFrm->MarkCk->isChecked();
    // The teams chosen in the list, or the one in view.
    QList<int> rows = SelectedRows(RidersGrid);
    if (rows.isEmpty())
        rows << RidersQry->RecNo() - 1;
    // The record numbers are collected before the update, read by row number and without moving
    // the list's cursor as DeleteBtnClick does.
    QVariantList recs;
    for (int row : rows)
        recs << RidersQry->RowValue(row, RidersQry->FieldByName(S("REC"))->Index);
    try {
        TLocalWork work;
        auto go = LocalQuery(S("UPDATE Riders SET Go = :Go") + Scope + S(" AND Rec = :Rec"));
        Bind(*go, FRound);
        go->ParamByName(S("Go")) = mark;
        // One statement serves all the teams, with only :Rec changing, and a single Commit follows
        // the loop, so a failure partway does not reach it.
        for (const QVariant &rec : recs) {
            go->ParamByName(S("Rec")) = rec;
            go->ExecSQL();
        }
        work.Commit();
    } catch (const EDatabaseError &e) {
        ShowNotSaved(e.Message);
    }
    RefreshTeams(S("TeamID ASC"));
    if (RaceObj)
        RaceObj->ChangeRound();
}

void TTeamsFrm::PrnBtnClick()
{
    const int page = ActivePage();
    const QString who = PageWho(page);
    // The printer is asked for only after a yes, and turning down either step prints nothing.
    if (!Dialogs::Ask(S("Print current ") + (page == 0 ? who.toLower() : who) + S(" list?"))
        || !ChooseReportPrinter(who + S(" List"), true))
        return;
    PrintList(page);
}

// These print without the question and the printer choice that PrnBtnClick puts first. A list that
// has not been opened prints nothing, so its tab must have been refreshed before.
void TTeamsFrm::PrintTeams() { PrintList(0); }
void TTeamsFrm::PrintHeaders() { PrintList(1); }
void TTeamsFrm::PrintHealers() { PrintList(2); }

// Prints the rows of one list as they are loaded, so the Teams list comes out with the filter and
// order in view. Two helpers lay out each page: header prints the page head and titles the column
// line, and both leave the font at size 9 for the rows.
void TTeamsFrm::PrintList(int Page)
{
    TQuery &list = Page == 1 ? *HeadersQry : Page == 2 ? *HealersQry : *RidersQry;
    if (!list.Active())
        return;
    const bool headerHealer = HeaderMode();
    const QString job = PageWho(Page) + S(" List");
    // The page number and the amount printed are kept in GlobalObj, so what an earlier report left
    // there is cleared before this one begins.
    GlobalObj->PageNum = 1;
    GlobalObj->AmountPrinted = 0;
    PrnObj->BeginReport(job, poPortrait);
    QCoreApplication::processEvents();
    TProgress progress(TProgress::Abort);
    // One step more than there are rows, so the bar is not full until Fill after EndReport.
    progress.Start(job, list.RecordCount() + 1);
    // The round's name; the race pages keep it in the round's row.
    QString round = SysObj->RDesc;
    // The name is looked for in SysObj first, then in the round's row; with no such row the
    // round's number is printed.
    if (round.isEmpty()) {
        auto q = LocalQuery(S("SELECT RNAME FROM EClassesDet") + Scope);
        Bind(*q, FRound);
        q->Open();
        round = q->IsEmpty() ? QString::number(FRound.Round) : q->Fields().at(0)->AsString();
    }
    const QString title = SysObj->RClass + S(" Rnd: ") + round + u' ' + job;

    // The first page carries the event's name, the title and the race date if there is a valid
    // one. Later pages repeat only the title, and not even that once the report is aborted.
    const auto header = [&](bool first) {
        GlobalObj->AmountPrinted = 0;
        if (first) {
            Font(12, true, true);
            PrnObj->PrintHeader(SysObj->EName);
            Font(10, true);
            PrnObj->PrintHeader(title);
            if (RaceObj && RaceObj->RDate.isValid())
                PrnObj->PrintHeader(QLocale(QLocale::English).toString(RaceObj->RDate, S("dddd, MMMM d, yyyy")));
        } else if (!PrnObj->Aborted()) {
            Font(10, true);
            PrnObj->RptHeader(title, true);
            PrnObj->PrintSubHeader(S(" "));
        }
        PrnObj->FramePage();
        Font(9);
    };
    // Each pair is a text and its column width, and the widths must be the same as in the row
    // lines below or the headings drift off their columns. Headers and healers take 26 each,
    // leader and members 20 and 32, so both team layouts share 52.
    const auto titles = [&] {
        Font(9, true, true);
        if (Page == 1)
            PrnObj->PrintLine({{S(" "), 1}, {S(" "), 2}, {EventObj && EventObj->EType == u"Team Roping" ? S("Header") : S("Leader"), 30},
                               {S("Rank"), 10}},
                              false);
        else if (Page == 2)
            PrnObj->PrintLine({{S(" "), 1}, {S(" "), 2}, {headerHealer ? S("Healer") : S("Member"), headerHealer ? 30 : 60},
                               {S("Rank"), 10}},
                              false);
        else if (headerHealer)
            PrnObj->PrintLine({{S(" "), 1}, {S(" "), 2}, {S("Rnd"), 4}, {S("TeamID"), 7}, {S("Header"), 26},
                               {S("Healer"), 26}, {S("iPnts"), 6}, {S("Ledger"), 7}, {S("Drawn"), 6}},
                              false);
        else
            PrnObj->PrintLine({{S(" "), 1}, {S(" "), 2}, {S("Rnd"), 4}, {S("TeamID"), 7}, {S("Leader"), 20},
                               {S("Members"), 32}, {S("iPnts"), 6}, {S("Ledger"), 7}, {S("Drawn"), 6}},
                              false);
        Font(9);
    };
    header(true);
    titles();
    // The loop walks the list the grid is showing, so the place is kept and the controls are
    // switched off to stop the grid from following each step.
    const TDataSet::TBookmark at = list.GetBookmark();
    list.DisableControls();
    const int count = list.RecordCount();
    int done = 0, onPage = 0;
    for (list.First(); !list.Eof(); list.Next()) {
        if (Page == 1)
            PrnObj->PrintLine({{S(" "), 1}, {S(" "), 2}, {Str(list, "HEADER"), 30}, {Str(list, "RANK"), 10}}, false);
        else if (Page == 2)
            PrnObj->PrintLine({{S(" "), 1}, {S(" "), 2}, {Str(list, "HEALER"), headerHealer ? 30 : 60},
                               {Str(list, "RANK"), 10}},
                              false);
        else if (headerHealer)
            PrnObj->PrintLine({{S(" "), 1}, {S("  "), 2}, {Str(list, "ROUND_NUM"), 4}, {Str(list, "TEAMID"), 7},
                               {Str(list, "HEADER"), 26}, {Str(list, "HEALER"), 26}, {Str(list, "POINTS"), 6},
                               {Flag(list, "LEDGER"), 7}, {Flag(list, "DRAWN"), 6}},
                              false);
        else
            PrnObj->PrintLine({{S(" "), 1}, {S("  "), 2}, {Str(list, "ROUND_NUM"), 4}, {Str(list, "TEAMID"), 7},
                               {Str(list, "LEADER"), 20}, {Str(list, "RIDERS"), 32}, {Str(list, "POINTS"), 6},
                               {Flag(list, "LEDGER"), 7}, {Flag(list, "DRAWN"), 6}},
                              false);
        ++done;
        ++onPage;
        // A page ends after 50 rows, or sooner when the printer has no room for more. The next one
        // is begun only if rows remain: 50 rows fill one page, and the 51st opens a second. A
        // ruled line goes under a row unless it closes a page.
        if (onPage >= 50 || PrnObj->PageFull(3)) {
            if (done < count) {
                header(false);
                titles();
                onPage = 0;
            }
        } else {
            PrnObj->DrawLine();
        }
        progress.Step();
    }
    list.EnableControls();
    // The bookmark is tested before use, because an empty list has no row to go back to.
    if (list.BookmarkValid(at))
        list.GotoBookmark(at);
    PrnObj->EndReport();
    progress.Fill();
    progress.Shown(false);
}
