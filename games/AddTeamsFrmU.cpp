/*
 * Runs the dialog that builds the Teams rows of one class round from the current journal row.
 * FormShow copies the round out of that row into FRound, and the buttons do nothing to the data
 * until it has found a class and opened TeamsQry. New and Add first settle which place the person
 * takes, then store the Teams row; only once it is stored does PostEntryTeam carry the team into
 * Riders and Journal. Delete goes the other way: the BeforeDelete hook clears those two tables
 * before the Teams row goes. The journal cursor is shared through QryMod, so its current row
 * decides which line receives the team number.
 */
#include "AddTeamsFrmU.h"

#include "ui_AddTeamsFrmU.h"

#include <QPushButton>

#include "core/Globals.h"
#include "core/NextModU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "events/EventsU.h"
#include "games/TeamAssignFrmU.h"
#include "platform/DBGridU.h"
#include "platform/DialogsU.h"
#include "races/RacesU.h"

using namespace TeamsCalc;

namespace {

QString S(const char *text) { return QString::fromLatin1(text); }

// The leading space lets this be glued straight onto a statement, and a further AND can follow it.
// The four names must match those bound by Keys.
const QString Scope = QStringLiteral(" WHERE Association = :Association AND Event = :Event AND EClass = :EClass "
                                     "AND Round_Num = :Round_Num");

// Values for every parameter in Scope plus the TeamID that the statements here append to it.
// PostEntryTeam starts from this set and adds the columns it writes.
QVariantHash Keys(const TeamDraw::TRound &r, int team)
{
    return {{S("Association"), r.Association},
            {S("Event"), r.Event},
            {S("EClass"), r.EClass},
            {S("Round_Num"), r.Round},
            {S("TeamID"), team}};
}

// The field is used without a null check, so the name has to be a column of the open set.
QString Str(TDataSet &d, const char *name) { return d.FieldByName(S(name))->AsString(); }
int Int(TDataSet &d, const char *name) { return d.FieldByName(S(name))->AsInteger(); }

// This is the shared cursor itself, not a copy: moving or editing it here changes what other users
// of JournalQry see.
TQuery &Line() { return *QryMod->JournalQry; }

} // namespace

TAddTeamsFrm::TAddTeamsFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TAddTeamsFrm>())
{
    ui->setupUi(this);
    TeamsGrid = ui->TeamsGrid;
    NewBtn = ui->NewBtn;
    AddBtn = ui->AddBtn;
    ModifyBtn = ui->ModifyBtn;
    DeleteBtn = ui->DeleteBtn;
    OkBtn = ui->OkBtn;
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::WindowCloseButtonHint);

    // MakeDataSet fills TeamsUpd and TeamsQrySrc through the pointers passed to it, so the grid
    // can be bound only after it returns. REC is part of the row's key, which is why BeforePost
    // has to give a new row its number.
    TDataSetSpec spec;
    spec.Name = S("TeamsQry");
    spec.Table = S("Teams");
    spec.Keys = {S("REC"), S("ASSOCIATION")};
    spec.UpdateName = S("TeamsUpd");
    spec.SourceName = S("TeamsQrySrc");
    TeamsQry = MakeDataSet(this, spec, &TeamsUpd, &TeamsQrySrc);
    TeamsGrid->SetDataSource(TeamsQrySrc);
    TeamsGrid->setSelectionBehavior(QAbstractItemView::SelectRows);

    // Runs for each appended row, so NewEntryTeam need only set what differs per team. The
    // association, event, class and round set here are the columns FormShow filters on; a row with
    // other values would be missing when the query is next opened.
    TeamsScreen.AfterInsert = [this](TDataSet &d) {
        d.FieldByName(S("ASSOCIATION"))->SetAsString(SysObj->Association);
        d.FieldByName(S("EVENT"))->SetAsInteger(SysObj->Event);
        d.FieldByName(S("ECLASS"))->SetAsString(FRound.EClass);
        d.FieldByName(S("ROUND_NUM"))->SetAsInteger(FRound.Round);
        d.FieldByName(S("HEADER"))->SetAsString(QString());
        d.FieldByName(S("HEALER"))->SetAsString(QString());
        d.FieldByName(S("LEDGER"))->SetAsBoolean(true);
        d.FieldByName(S("DRAWN"))->SetAsBoolean(false);
    };
    // Only an insert draws a new REC, so an edited team keeps its identity. The hash is worked out
    // again on every post because Add changes the names; being a sum, it stays the same if the two
    // names trade places.
    TeamsScreen.BeforePost = [](TDataSet &d) {
        if (d.State() == TDataSetState::Insert)
            d.FieldByName(S("REC"))->SetAsInteger(NextMod->NextTeamRec());
        d.FieldByName(S("HASH"))->SetAsInteger(HashStr(Str(d, "HEADER")) + HashStr(Str(d, "HEALER")));
    };
    // The hook runs while the doomed row is still current, which lets ClearEntryTeam read its
    // class, round, event and team number.
    TeamsScreen.BeforeDelete = [this](TDataSet &) { ClearEntryTeam(); };
    // Stored by the teams' rules, which the composition root fastens with
    // TeamsScreen after them.

    ModifyBtn->hide();
    connect(NewBtn, &QPushButton::clicked, this, &TAddTeamsFrm::NewBtnClick);
    connect(AddBtn, &QPushButton::clicked, this, &TAddTeamsFrm::AddBtnClick);
    connect(DeleteBtn, &QPushButton::clicked, this, &TAddTeamsFrm::DeleteBtnClick);
    // OK has nothing to save: each button has already stored its own change.
    connect(OkBtn, &QPushButton::clicked, this, [this] { done(mrOk); });
}

TAddTeamsFrm::~TAddTeamsFrm() = default;

// The round is loaded again on every show, so a dialog kept between uses follows the journal row
// that is current now.
void TAddTeamsFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

// Loads the round of the current journal row. With a closed or empty journal it returns at once
// and leaves FRound and TeamsQry as they were.
void TAddTeamsFrm::FormShow()
{
    TQuery &j = Line();
    if (!j.Active() || j.IsEmpty())
        return;
    // The class and round fix the rest of the record, but the event is then overwritten with the
    // journal row's own.
    FRound = TeamDraw::RoundOf(Str(j, "ECLASS"), Int(j, "ROUND_NUM"));
    FRound.Event = Int(j, "EVENT");
    if (FRound.ClassFound && RaceObj)
        RaceObj->Points = FRound.iPoints;
    // The set is reopened because the parameters change with the journal row; without this the
    // teams of the previous round would stay on screen.
    TeamsQry->Close();
    TeamsQry->SetSQL(S("SELECT * FROM Teams WHERE Association = :Association and Event = :Event and EClass = :EClass "
                       "and Round_Num = :Round_Num ORDER BY TeamID ASC"));
    TeamsQry->ParamByName(S("Association")) = FRound.Association;
    TeamsQry->ParamByName(S("Event")) = FRound.Event;
    TeamsQry->ParamByName(S("EClass")) = FRound.EClass;
    TeamsQry->ParamByName(S("Round_Num")) = FRound.Round;
    TeamsQry->Open();
    // Rows are ordered by ascending TeamID, so this makes the highest-numbered team current. Add
    // extends the current row, so by default it works on that team unless the user picks another.
    TeamsQry->Last();
    // The event may name the two places in its own words; without an event or a caption the column
    // names serve.
    const QString names = EventObj && !EventObj->NamesCaption.isEmpty() ? EventObj->NamesCaption : S("HEADER");
    const QString horses = EventObj && !EventObj->HorsesCaption.isEmpty() ? EventObj->HorsesCaption : S("HEALER");
    TeamsQry->FieldByName(S("HEADER"))->DisplayLabel = names;
    TeamsQry->FieldByName(S("HEALER"))->DisplayLabel = horses;
    LayOutGrid(TeamsGrid, {{"TEAMID", 7, "TEAMID"},
                           {"TNAME", 26, "NAME"},
                           {"TCLASS", 9, "CLASS"},
                           {"RANK", 8, "RANK"},
                           {"HEADER", 30, ""},
                           {"HEALER", 30, ""}});
    // Sections count from 0 in the layout list above, so HEADER is 4 and HEALER is 5. Reordering
    // or inserting columns there means changing these numbers too.
    TeamsGrid->DataModel()->setHeaderData(4, Qt::Horizontal, names);
    TeamsGrid->DataModel()->setHeaderData(5, Qt::Horizontal, horses);
}

// Finds the person to put on a team: the journal row's rider if it has a positive RiderID,
// otherwise the one selected in SysObj.
TAddTeamsFrm::TPerson TAddTeamsFrm::LinePerson() const
{
    TQuery &j = Line();
    TPerson p;
    p.RiderID = j.Active() && !j.IsEmpty() ? Int(j, "RIDERID") : 0;
    if (p.RiderID <= 0)
        p.RiderID = SysObj->RiderID;
    // The line's name is the team's once it is on one: the person's own.
    bool found = false;
    p.Name = TeamDraw::ContestantName(FRound, p.RiderID, &found);
    // Str(j, "RNAME") is reached only when the id differs from SysObj's, and then it came from the
    // journal row, so there is a row to read.
    if (!found || p.Name.isEmpty())
        p.Name = p.RiderID == SysObj->RiderID ? SysObj->RName : Str(j, "RNAME");
    return p;
}

// FindField may come back null, as before the query has its fields, and then the column names are
// offered instead. A role of 0 means no choice was made and no team is started.
void TAddTeamsFrm::NewBtnClick()
{
    const TField *h = TeamsQry->FindField(S("HEADER"));
    const TField *l = TeamsQry->FindField(S("HEALER"));
    const int role = TTeamAssignFrm::Ask(h ? h->Title() : S("HEADER"), l ? l->Title() : S("HEALER"));
    if (role != 0)
        NewEntryTeam(role);
}

// Starts a team with one member. Role 1 puts the name in HEADER and any other value puts it in
// HEALER, so callers must filter out 0 first.
void TAddTeamsFrm::NewEntryTeam(int Role)
{
    if (!FRound.ClassFound || !TeamsQry->Active())
        return;
    const TPerson p = LinePerson();
    const int rank = TeamDraw::MemberRank(FRound, p.RiderID);
    const int team = TeamDraw::NextTeamID(FRound);
    TeamsQry->Append();
    TeamsQry->FieldByName(S("TEAMID"))->SetAsInteger(team);
    TeamsQry->FieldByName(Role == 1 ? S("HEADER") : S("HEALER"))->SetAsString(p.Name);
    // A one-person team's points are simply that person's rank; Add raises the sum with each
    // further member.
    TeamsQry->FieldByName(S("POINTS"))->SetAsInteger(rank);
    // RIDERS is a list of ids with a comma after each one, so a first member 17 is stored as
    // "17,". The closing comma lets Add join another id at either end.
    TeamsQry->FieldByName(S("RIDERS"))->SetAsString(QString::number(p.RiderID) + u',');
    TeamsQry->Post();
    // PostEntryTeam reads the current row, so the new team is made current again first. Updates
    // still pending mean the row was not stored, and then Riders and Journal must not mention it.
    if (TeamsQry->Locate(S("TEAMID"), team) && !TeamsQry->UpdatesPending())
        PostEntryTeam();
}

// Adds a person to the team that is current in the grid, choosing the place from what is already
// filled and asking only when that does not settle it.
void TAddTeamsFrm::AddBtnClick()
{
    if (!FRound.ClassFound || !TeamsQry->Active())
        return;
    // No team yet: Add starts the first one, as New does.
    if (TeamsQry->IsEmpty()) {
        NewBtnClick();
        return;
    }
    auto cls = LocalQuery(S("SELECT PLAYERS FROM EClasses WHERE Association = :Association AND Event = :Event AND "
                            "EClass = :EClass"),
                          {{S("Association"), FRound.Association}, {S("Event"), FRound.Event}, {S("EClass"), FRound.EClass}});
    cls->Open();
    // The record count is tested first, so the field is read only when the class row exists.
    const bool teamClass = cls->RecordCount() == 1 && cls->Fields().at(0)->AsString() == u"Teams";
    const QString header = Str(*TeamsQry, "HEADER");
    const QString healer = Str(*TeamsQry, "HEALER");
    // Here a team has just two places, so the empty one decides the role without a question, and a
    // full team is refused.
    if (EventObj && EventObj->EType == u"Team Roping" && teamClass) {
        if (header.isEmpty() && !healer.isEmpty())
            AddEntryHeader();
        else if (!header.isEmpty() && healer.isEmpty())
            AddEntryHealer();
        else if (!header.isEmpty() && !healer.isEmpty())
            Dialogs::MessageBox(S("Header and Healer are already defined."), Dialogs::Title());
        return;
    }
    // In other events a team with a header takes everyone else as a healer, and Add strings their
    // names together in that one column.
    if (!header.isEmpty()) {
        AddEntryHealer();
        return;
    }
    // The button texts serve as captions unless the event's Players setting calls for its own
    // pair. Only the wording changes; the roles stay 1 and 2.
    QString a = TeamAssignFrm->HeaderBtn->text(), b = TeamAssignFrm->HealerBtn->text();
    if (EventObj && EventObj->Players == u"HeaderHealer") {
        a = S("Header");
        b = S("Healer");
    } else if (EventObj && EventObj->Players == u"LeaderRiders") {
        a = S("Leaders");
        b = S("Members");
    }
    const int role = TTeamAssignFrm::Ask(a, b);
    if (role == 1)
        AddEntryHeader();
    else if (role == 2)
        AddEntryHealer();
}

// Checks the person against the current team and stores the enlarged row. A false result means
// refused, declined or not stored, and the callers then skip PostEntryTeam.
bool TAddTeamsFrm::Add(const TPerson &p, bool asHeader)
{
    const QString riders = Str(*TeamsQry, "RIDERS");
    TMemberSet people = MemberSet(riders);
    // The same person, not a name that happens to hold this one.
    if (people.count(p.RiderID)) {
        Dialogs::MessageBox(S("Rider already exists."), Dialogs::Title());
        return false;
    }
    // The newcomer joins the set before the count, so Copies compares the team as it would become,
    // not as it is now.
    people.insert(p.RiderID);
    const int copies = TeamDraw::Copies(FRound, S("Teams"), people);
    const int points = Int(*TeamsQry, "POINTS") + TeamDraw::MemberRank(FRound, p.RiderID);
    if (copies == 1 && !Dialogs::Ask(S("Team already exists, Add anyway?")))
        return false;
    if (copies > 1 && !Dialogs::Ask(QString::number(copies) + S(" copies of the team already exist, Add anyway?")))
        return false;
    // Points are tested only when no copy exists, so a duplicate the user has accepted is not
    // questioned again. A limit of 0 means none. With a limit of 10, a team on 6 may take a rank
    // of 4, since 10 is not over, but a rank of 5 makes 11. The user may wave a header through; a
    // healer is refused outright.
    const bool over = copies == 0 && FRound.ClassFound && FRound.iPoints > 0 && points > FRound.iPoints;
    if (over && asHeader && !Dialogs::Ask(S("Points for this team exceed points defined for this class, continue?")))
        return false;
    if (over && !asHeader) {
        Dialogs::MessageBox(S("The addition of this contestant to the team exceeds the points for this class!"),
                            Dialogs::Title());
        return false;
    }
    // Kept before the post so that Locate can find the same team afterwards.
    const int team = Int(*TeamsQry, "TEAMID");
    TeamsQry->Edit();
    // The header's id goes to the front of RIDERS and a healer's to the end. For "17,", header 9
    // gives "9,17," and healer 9 gives "17,9,". Healer names are joined by commas without a
    // closing one.
    if (asHeader) {
        TeamsQry->FieldByName(S("HEADER"))->SetAsString(p.Name);
        TeamsQry->FieldByName(S("RIDERS"))->SetAsString(QString::number(p.RiderID) + u',' + riders);
    } else {
        const QString healer = Str(*TeamsQry, "HEALER");
        TeamsQry->FieldByName(S("HEALER"))->SetAsString(healer.isEmpty() ? p.Name : healer + u',' + p.Name);
        TeamsQry->FieldByName(S("RIDERS"))->SetAsString(riders + QString::number(p.RiderID) + u',');
    }
    TeamsQry->FieldByName(S("POINTS"))->SetAsInteger(points);
    TeamsQry->Post();
    return TeamsQry->Locate(S("TEAMID"), team) && !TeamsQry->UpdatesPending();
}

void TAddTeamsFrm::AddEntryHeader()
{
    if (Add(LinePerson(), true))
        PostEntryTeam();
}

// Unlike the header, a healer is first taken from the selection in SysObj; the journal row's
// person is used only when no rider is selected there.
void TAddTeamsFrm::AddEntryHealer()
{
    TPerson p{SysObj->RiderID, SysObj->RName};
    if (p.RiderID <= 0)
        p = LinePerson();
    if (Add(p, false))
        PostEntryTeam();
}

void TAddTeamsFrm::DeleteBtnClick()
{
    // The order matters: the question appears only when there is a team to delete.
    if (!TeamsQry->Active() || TeamsQry->IsEmpty() || !Dialogs::Ask(S("Delete Team?")))
        return;
    // The team row and what it left in the run list and the ledger go
    // together or not at all.
    try {
        // Delete fires the BeforeDelete hook, so the statements of ClearEntryTeam run inside this
        // work and stand or fall with the Teams row.
        TLocalWork work;
        TeamsQry->Delete();
        work.Commit();
    } catch (const EDatabaseError &e) {
        // A failed store has said so already.
        if (!TeamsQry->UpdatesPending())
            ShowNotSaved(e.Message);
    }
}

// Removes the current team from Riders and detaches its Journal lines. A line whose rider has no
// entry in AllNames gets an empty name instead of null, and FIRST 1 keeps the lookup to one value
// if several entries match.
void TAddTeamsFrm::ClearEntryTeam()
{
    TQuery &t = *TeamsQry;
    // The keys come from the row being deleted; only the association is still FRound's.
    TeamDraw::TRound r = FRound;
    r.EClass = Str(t, "ECLASS");
    r.Round = Int(t, "ROUND_NUM");
    r.Event = Int(t, "EVENT");
    const QVariantHash keys = Keys(r, Int(t, "TEAMID"));
    TLocalWork work;
    LocalQuery(S("DELETE FROM Riders") + Scope + S(" AND TeamID = :TeamID"), keys)->ExecSQL();
    // A ledger line holds the money: whatever made the team, its lines stay
    // and only lose the team's number and names (the line shows its own
    // contestant again).
    LocalQuery(S("UPDATE Journal j SET TeamID = 0, Horse = '', RName = COALESCE((SELECT FIRST 1 a.RName FROM AllNames a "
                 "WHERE a.Association = j.Association AND a.RiderID = j.RiderID), '')")
                   + Scope + S(" AND TeamID = :TeamID"),
               keys)
        ->ExecSQL();
    work.Commit();
}

// Copies the current team into its Riders row and its Journal lines, for a new team and after each
// added member alike. It needs both a current team and a current journal row.
void TAddTeamsFrm::PostEntryTeam()
{
    TQuery &t = *TeamsQry;
    TQuery &j = Line();
    if (t.IsEmpty() || !j.Active() || j.IsEmpty())
        return;
    TeamDraw::TRound r = FRound;
    r.EClass = Str(t, "ECLASS");
    r.Round = Int(t, "ROUND_NUM");
    const int team = Int(t, "TEAMID");
    const QString header = Str(t, "HEADER"), healer = Str(t, "HEALER");
    // A nonzero RDRAW means the line already has a place in the draw, which the team then takes
    // over. Otherwise both draw columns are left out of the SQL, so an update keeps the values the
    // Riders row has.
    const bool drawOfLine = Int(j, "RDRAW") != 0;
    try {
        TLocalWork work;
        // A team has one row in Riders however many members it has, so the count decides between
        // refreshing that row and creating it.
        auto rows = LocalQuery(S("SELECT COUNT(*) FROM Riders") + Scope + S(" AND TeamID = :TeamID"), Keys(r, team));
        rows->Open();
        QVariantHash v = Keys(r, team);
        v[S("RName")] = header;
        v[S("Horse")] = healer;
        v[S("RiderID")] = SysObj->RiderID;
        v[S("GJRec")] = Int(j, "REC");
        v[S("Riders")] = Str(t, "RIDERS");
        // Bound only when the statement names them, in step with the draw text below and the
        // optional parts of the insert.
        if (drawOfLine) {
            v[S("DGroup")] = Str(j, "DGROUP");
            v[S("RDraw")] = Int(j, "RDRAW");
        }
        const QString draw = drawOfLine ? S(", DGroup = :DGroup, RDraw = :RDraw") : QString();
        if (rows->Fields().at(0)->AsInteger() > 0) {
            LocalQuery(S("UPDATE Riders SET RName = :RName, Horse = :Horse, Header = :RName, Healer = :Horse, "
                         "Leader = :RName, RiderID = :RiderID, GJRec = :GJRec, Riders = :Riders")
                           + draw + Scope + S(" AND TeamID = :TeamID"),
                       v)
                ->ExecSQL();
        } else {
            // A record number is drawn only for an insert, so refreshing a team uses none up.
            v[S("Rec")] = NextMod->NextRiderRec();
            v[S("UserName")] = SysObj->UserName;
            LocalQuery(S("INSERT INTO Riders (Rec, UserName, Association, Event, EClass, Round_Num, RiderID, TeamID, RName, "
                         "Horse, Header, Healer, Leader, GJRec, Riders")
                           + (drawOfLine ? S(", DGroup, RDraw") : QString())
                           + S(") VALUES (:Rec, :UserName, :Association, :Event, :EClass, :Round_Num, :RiderID, :TeamID, "
                               ":RName, :Horse, :RName, :Horse, :RName, :GJRec, :Riders")
                           + (drawOfLine ? S(", :DGroup, :RDraw") : QString()) + S(")"),
                       v)
                ->ExecSQL();
        }
        // Lines that already carry this team number get the new names, so earlier members' lines
        // show the person just added.
        LocalQuery(S("UPDATE Journal SET RName = :RName, Horse = :Horse") + Scope + S(" AND TeamID = :TeamID"),
                   {{S("Association"), r.Association}, {S("Event"), r.Event}, {S("EClass"), r.EClass},
                    {S("Round_Num"), r.Round}, {S("TeamID"), team}, {S("RName"), header}, {S("Horse"), healer}})
            ->ExecSQL();
        work.Commit();
    } catch (const EDatabaseError &e) {
        // Leaving here keeps the journal row from pointing at a team whose entries were not
        // written.
        ShowNotSaved(e.Message);
        return;
    }
    // The current line may not have the team number yet, so the update above can miss it. It is
    // set through the shared cursor, which also shows the change at once.
    j.Edit();
    j.FieldByName(S("TEAMID"))->SetAsInteger(team);
    j.FieldByName(S("RNAME"))->SetAsString(header);
    j.FieldByName(S("HORSE"))->SetAsString(healer);
    j.Post();
}
