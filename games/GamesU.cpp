/*
 * Runs the games side of a round: it lists players, pool games and bracket flights, draws games,
 * carries winners forward, tallies standings, starts payouts and clears rows. The selected class
 * and round live in SysObj, EventObj and EClassObj; ChangeClass and then ChangeRound fill them,
 * and the statements here take their keys from them, so a round must be chosen first. Pool and
 * bracket rows share the Games and Riders tables and are told apart by the Pool flag. The
 * generating methods write inside a TLocalWork and commit it, after which a Refresh method reopens
 * the shared dataset and a View method sets its columns and titles.
 */
#include "GamesU.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDate>
#include <QLineEdit>
#include <QRadioButton>
#include <QSet>
#include <QTabWidget>
#include <QTime>

#include "core/Globals.h"
#include "core/MainViewU.h"
#include "core/NextModU.h"
#include "core/OrderFrmU.h"
#include "core/ProgressU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "events/EventsU.h"
#include "platform/DBGridU.h"
#include "platform/DialogsU.h"
#include "races/RacesU.h"

using namespace GamesCalc;

namespace {

// Shared by LoadAdvance and FlightAdvances. AdvanceColumns looks the fields up by name, so the
// order here is free, but a name it asks for must stay in the list.
const QString GamesColumns =
    QStringLiteral("REC, USERNAME, GAME, FLIGHT, NEXTGAME, VRIDERID, VTEAMID, VSEED, VISITOR, VNICKNAME, VSCORE, "
                   "HRIDERID, HTEAMID, HSEED, HOME, HNICKNAME, HSCORE, STATUS, LOC");

// Reads the bytes as Latin-1, so the literals passed in must stay plain: a UTF-8 accent would turn
// into two characters.
QString S(const char *text) { return QString::fromLatin1(text); }

// The round's rows: by its name (RClass) for games and most player lists.
const QString ByName = QStringLiteral(" WHERE Association = :Association AND Event = :Event AND EClass = :EClass "
                                      "AND RClass = :RClass");
// The round's rows by its number.
const QString ByNumber = QStringLiteral(" WHERE Association = :Association AND Event = :Event AND EClass = :EClass "
                                        "AND Round_Num = :Round_Num");

// Goes with ByName and fills its four parameters. GDesc is the round's name as ChangeRound read
// it, so a statement run before ChangeRound would look for the rows of the round chosen earlier.
void BindName(TQuery &q)
{
    q.ParamByName(S("Association")) = SysObj->Association;
    q.ParamByName(S("Event")) = SysObj->Event;
    q.ParamByName(S("EClass")) = SysObj->GClass;
    q.ParamByName(S("RClass")) = SysObj->GDesc;
}

// Goes with ByNumber, for Riders and EClassesDet. The game inserts here store RClass and no
// Round_Num, which is why games are looked up through BindName instead.
void BindNumber(TQuery &q)
{
    q.ParamByName(S("Association")) = SysObj->Association;
    q.ParamByName(S("Event")) = SysObj->Event;
    q.ParamByName(S("EClass")) = SysObj->GClass;
    q.ParamByName(S("Round_Num")) = SysObj->GRound;
}

// Keeps a null column apart from a stored 0, so a game not yet scored is not taken for one with a
// score of 0.
std::optional<int> OptInt(const TField *f) { return f->IsNull() ? std::nullopt : std::optional<int>(f->AsInteger()); }
std::optional<int> OptInt(TDataSet &ds, const QString &name) { return OptInt(ds.FieldByName(name)); }

int Int(TDataSet &ds, const char *name) { return ds.FieldByName(S(name))->AsInteger(); }
QString Str(TDataSet &ds, const char *name) { return ds.FieldByName(S(name))->AsString(); }

// A reading's columns found once, not by name on every row.
std::vector<TField *> Columns(TDataSet &ds, std::initializer_list<const char *> names)
{
    // Call it after Open and use the pointers while the dataset stays open: the same pointers then
    // give the values of whatever row Next has moved to. The result keeps the order of names, and
    // callers read it by position.
    std::vector<TField *> out;
    out.reserve(names.size());
    for (const char *n : names)
        out.push_back(ds.FieldByName(S(n)));
    return out;
}

// Gives null without a main view or when the control is not a T. The callers test the pointer, so
// the data work also runs when there is no window to update.
template <typename T> T *ControlOf(const char *name)
{
    return MainView ? qobject_cast<T *>(MainView->Control(S(name))) : nullptr;
}

void Shown(const char *name, bool on)
{
    if (QWidget *w = MainView ? MainView->Control(S(name)) : nullptr)
        w->setVisible(on);
}

void TabShown(const char *control, const char *page, bool on)
{
    auto *tabs = ControlOf<QTabWidget>(control);
    QWidget *w = MainView ? MainView->Control(S(page)) : nullptr;
    // setTabVisible takes an index, and indexOf gives -1 for a page that is not in this tab
    // control. The tab itself is switched because hiding just the page widget would leave its tab
    // on the bar.
    if (tabs && w && tabs->indexOf(w) >= 0)
        tabs->setTabVisible(tabs->indexOf(w), on);
}

void Caption(const char *name, const QString &text)
{
    if (auto *b = ControlOf<QAbstractButton>(name))
        b->setText(text);
}

// Where several parks carry the Def flag, the lowest Rec is taken. No default park gives an empty
// string, which the draws store as null.
QString DefaultPark()
{
    auto q = LocalQuery(S("SELECT FIRST 1 Park FROM Parks WHERE Def = :Def ORDER BY Rec"));
    q->ParamByName(S("Def")) = true;
    q->Open();
    return q->IsEmpty() ? QString() : q->Fields().at(0)->AsString();
}

// The highest game number of the whole table plus one.
int NextGameNumber()
{
    // MAX gives one row even for an empty table. The number runs over all events, not per round,
    // and the draws ask for it once and count up themselves: after a highest game of 41 they write
    // 42, 43 and so on.
    auto q = LocalQuery(S("SELECT MAX(Game) FROM Games"));
    q->Open();
    return (q->IsEmpty() ? 0 : q->Fields().at(0)->AsInteger()) + 1;
}

// The key of a new row of the round (a game or a player), pool or bracket.
void BindNewRow(TQuery &ins, int rec, bool pool)
{
    // The caller supplies the key, since players, single games and whole brackets take theirs in
    // different ways. Round_Num is not bound here because the game inserts have no such parameter;
    // CopyToTournament binds it for players.
    ins.ParamByName(S("Rec")) = rec;
    ins.ParamByName(S("UserName")) = SysObj->UserName;
    ins.ParamByName(S("Association")) = SysObj->Association;
    ins.ParamByName(S("Event")) = SysObj->Event;
    ins.ParamByName(S("EClass")) = SysObj->GClass;
    ins.ParamByName(S("RClass")) = SysObj->GDesc;
    ins.ParamByName(S("Pool")) = pool;
}

// One side's columns of a game: Visitor, VNickName, VTeamID, VRiderID
// (and VSeed), or the Home ones.
QStringList SideColumns(bool visitor, bool seed)
{
    const QString p = visitor ? S("V") : S("H");
    // BindSide fills these by position: name, nickname, team, rider, then seed. A change of order
    // here has to be made there as well.
    QStringList c{visitor ? S("Visitor") : S("Home"), p + S("NickName"), p + S("TeamID"), p + S("RiderID")};
    if (seed)
        c << p + S("Seed");
    return c;
}

// "Visitor = :Visitor, ..." for an update of one side with its seed.
QString SideSet(bool visitor)
{
    // The seed is part of the text, so the statement must be bound by BindSide with its seed
    // argument true; otherwise :VSeed or :HSeed gets no value from the side.
    QStringList set;
    for (const QString &c : SideColumns(visitor, true))
        set << c + S(" = :") + c;
    return set.join(S(", "));
}

// One side's values bound to the parameters named as its columns; all
// null for no side.
void BindSide(TQuery &q, bool visitor, const TSide *side, bool seed)
{
    const QStringList c = SideColumns(visitor, seed);
    q.ParamByName(c[0]) = side ? QVariant(side->Name) : QVariant();
    q.ParamByName(c[1]) = side ? QVariant(side->NickName) : QVariant();
    q.ParamByName(c[2]) = side ? QVariant(side->TeamID) : QVariant();
    q.ParamByName(c[3]) = side ? QVariant(side->RiderID) : QVariant();
    // The fifth name exists only when SideColumns was asked for the seed, so c[4] would run past
    // the end of the list without this test.
    if (seed)
        q.ParamByName(c[4]) = side ? QVariant(side->Seed) : QVariant();
}

// A player of the round as the pool draw, the bracket and the tournament
// copy read it.
struct TPlayer {
    // Rec and UserName together pick the row in the updates of a player, so both are carried
    // along.
    int Rec = 0;
    QString UserName;
    int RiderID = 0, TeamID = 0, Seed = 0;
    QString RName, NickName;
    // TSide is built by position and takes the team before the rider, the reverse of the order of
    // the fields above.
    TSide Side() const { return {RName, NickName, TeamID, RiderID, Seed}; }
};

// Extra and order are joined into the SQL as they are, so they must be fixed text of the callers.
// Extra begins with its own AND; the order decides what a position in the result means, such as
// the draw number or the bracket seeding.
std::vector<TPlayer> ReadPlayers(bool pool, const QString &extra, const QString &order)
{
    auto q = LocalQuery(S("SELECT REC, USERNAME, RIDERID, TEAMID, SEED, RNAME, NICKNAME FROM Riders") + ByNumber
                        + S(" AND Pool = :Pool") + extra + S(" ORDER BY ") + order);
    BindNumber(*q);
    q->ParamByName(S("Pool")) = pool;
    // The parameter exists only when the caller's condition names it. With 0 as the bound, "Seed >
    // :Seed" drops players seeded 0 and also those with a null seed, as a comparison with null is
    // not true in SQL.
    if (extra.contains(S(":Seed")))
        q->ParamByName(S("Seed")) = 0;
    q->Open();
    // The names follow the members of TPlayer, because the rows below are built by position. A
    // member added to the struct needs its column at the same place.
    const std::vector<TField *> c = Columns(*q, {"REC", "USERNAME", "RIDERID", "TEAMID", "SEED", "RNAME", "NICKNAME"});
    std::vector<TPlayer> out;
    out.reserve(size_t(q->RecordCount()));
    for (; !q->Eof(); q->Next())
        out.push_back({c[0]->AsInteger(), c[1]->AsString(), c[2]->AsInteger(), c[3]->AsInteger(), c[4]->AsInteger(),
                       c[5]->AsString(), c[6]->AsString()});
    return out;
}

// Players with their results, for the standings.
struct TRanked {
    int Rec = 0;
    QString UserName;
    TStandingRow Row;
};

// Fills the keys and identity of each player only; the results come later from TallyPlayers. The
// order by RiderID and Rec is the one that the indexes of StandingsOrder refer to.
std::vector<TRanked> ReadRanked(bool pool)
{
    auto q = LocalQuery(S("SELECT REC, USERNAME, RIDERID, TEAMID, RNAME FROM Riders") + ByNumber
                        + S(" AND Pool = :Pool ORDER BY RiderID ASC, Rec ASC"));
    BindNumber(*q);
    q->ParamByName(S("Pool")) = pool;
    q->Open();
    const std::vector<TField *> c = Columns(*q, {"REC", "USERNAME", "RIDERID", "TEAMID", "RNAME"});
    std::vector<TRanked> out;
    out.reserve(size_t(q->RecordCount()));
    for (; !q->Eof(); q->Next()) {
        TRanked r;
        r.Rec = c[0]->AsInteger();
        r.UserName = c[1]->AsString();
        r.Row.RiderID = c[2]->AsInteger();
        r.Row.TeamID = c[3]->AsInteger();
        r.Row.Name = c[4]->AsString();
        out.push_back(std::move(r));
    }
    return out;
}

// The finished games of the round, pool or bracket, read once.
std::vector<TGameRow> ReadFinals(bool pool)
{
    auto q = LocalQuery(S("SELECT VRIDERID, VTEAMID, HRIDERID, HTEAMID, VISITOR, HOME, VSCORE, HSCORE, STATUS FROM Games")
                        + ByName + S(" AND Pool = :Pool AND Status = :Status"));
    BindName(*q);
    q->ParamByName(S("Pool")) = pool;
    // A game with scores that is still Pending adds nothing to the standings; it has to be marked
    // Final first.
    q->ParamByName(S("Status")) = Final;
    q->Open();
    const std::vector<TField *> c =
        Columns(*q, {"VRIDERID", "VTEAMID", "HRIDERID", "HTEAMID", "VISITOR", "HOME", "VSCORE", "HSCORE", "STATUS"});
    std::vector<TGameRow> out;
    out.reserve(size_t(q->RecordCount()));
    for (; !q->Eof(); q->Next()) {
        TGameRow g;
        g.VRiderID = c[0]->AsInteger();
        g.VTeamID = c[1]->AsInteger();
        g.HRiderID = c[2]->AsInteger();
        g.HTeamID = c[3]->AsInteger();
        g.Visitor = c[4]->AsString();
        g.Home = c[5]->AsString();
        // A final game may lack a score, as with a bye, so null goes on as no value and Tally can
        // tell it from 0.
        g.VScore = OptInt(c[6]);
        g.HScore = OptInt(c[7]);
        g.Status = c[8]->AsString();
        out.push_back(std::move(g));
    }
    return out;
}

// The players' results over the round's finished games, pool or bracket:
// in each player's row and in the rows returned, in the players' order.
std::vector<TStandingRow> TallyPlayers(std::vector<TRanked> &players, bool pool)
{
    std::vector<TStandingRow> rows;
    rows.reserve(players.size());
    for (const TRanked &r : players)
        rows.push_back(r.Row);
    // Tally fills the copied rows in place. The loop below gives them back by index, so it relies
    // on the rows keeping the order of the players.
    Tally(rows, ReadFinals(pool));
    for (size_t i = 0; i < players.size(); ++i)
        players[i].Row = rows[i];
    return rows;
}

// The update of a player's results, which BindTally binds.
const QString TallySet =
    QStringLiteral("UPDATE Riders SET Wins = :Wins, Losses = :Losses, GTies = :GTies, RF = :RF, RA = :RA");

// Binds just the five results that TallySet names. The caller adds the key, and GenPoolStandings
// its division, place and seed as well.
void BindTally(TQuery &q, const TStandingRow &r)
{
    q.ParamByName(S("Wins")) = r.Wins;
    q.ParamByName(S("Losses")) = r.Losses;
    q.ParamByName(S("GTies")) = r.Ties;
    q.ParamByName(S("RF")) = r.RF;
    q.ParamByName(S("RA")) = r.RA;
}

// Opens no work of its own: the caller must hold a TLocalWork and commit it, so that the results
// are stored together with the rest of its changes. One statement is bound anew for each player.
void WriteTally(const std::vector<TRanked> &players)
{
    auto upd = LocalQuery(TallySet + S(" WHERE Rec = :Rec AND UserName = :UserName"));
    upd->CountRows = false;
    for (const TRanked &p : players) {
        BindTally(*upd, p.Row);
        upd->ParamByName(S("Rec")) = p.Rec;
        upd->ParamByName(S("UserName")) = p.UserName;
        upd->ExecSQL();
        TProgress().Step();
    }
}

// A tournament player copied from a pool player's row.
void CopyToTournament(TQuery &ins, TDataSet &pool)
{
    // The copy gets its own key and Pool false, so the pool row stays as it is. The statement must
    // come from TournamentInsert, whose parameters are the ones named below.
    BindNewRow(ins, NextMod->NextRiderRec(), false);
    ins.ParamByName(S("Round_Num")) = SysObj->GRound;
    for (const char *c : {"RiderID", "TeamID", "RName", "NickName", "Horse", "Leader", "Riders", "Header", "Healer", "Seed"})
        ins.ParamByName(S(c)) = pool.FieldByName(S(c))->Value();
    ins.ExecSQL();
}

// Both Round_Num and RClass are written because the generators find players by number while
// RefreshPlayers finds them by name. Results, division and place are not in the list, so a copied
// player starts without those of the pool.
std::unique_ptr<TQuery> TournamentInsert()
{
    return LocalQuery(S("INSERT INTO Riders (Rec, UserName, Association, Event, EClass, Round_Num, RClass, RiderID, "
                        "Pool, TeamID, RName, NickName, Horse, Leader, Riders, Header, Healer, Seed) VALUES (:Rec, "
                        ":UserName, :Association, :Event, :EClass, :Round_Num, :RClass, :RiderID, :Pool, :TeamID, "
                        ":RName, :NickName, :Horse, :Leader, :Riders, :Header, :Healer, :Seed)"));
}

// Sort fields come from the open players list, never from typed text.
bool KnownPlayersField(const QString &name)
{
    TQuery *q = QryMod->PlayersQry;
    // With the list closed no field is accepted, and RefreshPlayers falls back to the order by
    // seed.
    if (name.isEmpty() || !q->Active())
        return false;
    // A column name cannot be an SQL parameter and is joined into the text, so just these names
    // may pass. They are kept in upper case, and the name asked for is raised to match; a new
    // sortable column must be added here.
    static const QSet<QString> known{S("REC"),  S("RNAME"), S("NICKNAME"), S("TEAMID"), S("RIDERID"), S("HORSE"),
                                     S("SEED"), S("WINS"),  S("LOSSES"),   S("GTIES"),  S("RF"),      S("RA"),
                                     S("DIV"),  S("PLACE"), S("GO"),       S("POOL"),   S("RDRAW"),   S("RANK"),
                                     S("POINTS"), S("RMONEY"), S("LEADER"), S("RIDERS"), S("HEADER"), S("HEALER"),
                                     S("ACH"),  S("RCHECK"), S("CASH")};
    return known.contains(name.toUpper());
}

} // namespace

TGamesObj::TGamesObj() = default;
// The kept statements are held by unique_ptr, which needs the complete dataset type where it
// destroys them; the includes above supply it.
TGamesObj::~TGamesObj() = default;

// Returns the statement held in q, made on first use and kept for later calls. The slot owns it,
// so the reference lasts only until the slot is filled anew. Callers bind all parameters each
// time, because values of an earlier run may still be there.
TDataSet &TGamesObj::Kept(std::unique_ptr<TDataSet> &q, const QString &sql)
{
    // A statement of another database or transaction is made anew; the
    // dataset keeps its prepared statement while its text stays the same.
    if (!q || q->Database != ServerMod->BKDatabase || q->Transaction != ServerMod->BKTransaction)
        q = LocalQuery(sql);
    else if (q->SQL() != sql)
        q->SetSQL(sql);
    return *q;
}

// ---------------------------------------------------------------- class and round

void TGamesObj::ChangeClass()
{
    // Events already waiting are handled before the class is taken. Their handlers run inside this
    // call and still see the class chosen earlier.
    QCoreApplication::processEvents();
    SysObj->SetGClass();
    TQuery &c = *QryMod->EClasses;
    {
        // The guard covers just the reopening of the dataset; the block ends it before the class
        // is read.
        TFlagGuard guard(SysObj->UpDating);
        c.Close();
        c.SetSQL(S("SELECT * FROM EClasses WHERE Association = :Association AND Event = :Event AND EClass = :EClass"));
        c.ParamByName(S("Association")) = SysObj->Association;
        c.ParamByName(S("Event")) = SysObj->Event;
        c.ParamByName(S("EClass")) = SysObj->GClass;
        c.Open();
    }
    // A class without a row leaves EClassObj and the round number as they were.
    if (c.IsEmpty())
        return;
    TEClassObj &e = *EClassObj;
    e.EClass = SysObj->GClass;
    e.EType = Str(c, "ETYPE");
    e.Race = c.FieldByName(S("RACE"))->AsBoolean();
    e.Seg = Str(c, "SEG");
    e.Points = Int(c, "POINTS");
    e.Use = c.FieldByName(S("USE"))->AsBoolean();
    e.Fee = c.FieldByName(S("FEE"))->AsCurrency();
    {
        auto rounds = LocalQuery(S("SELECT COUNT(*) FROM EClassesDet WHERE Association = :Association AND Event = :Event "
                                   "AND EClass = :EClass"));
        rounds->ParamByName(S("Association")) = SysObj->Association;
        rounds->ParamByName(S("Event")) = SysObj->Event;
        rounds->ParamByName(S("EClass")) = SysObj->GClass;
        rounds->Open();
        // EClassesDet holds one row for each round of the class, so the count is the number of
        // rounds. COUNT returns a row even when nothing matches, hence no test for an empty
        // result.
        e.Rounds = rounds->Fields().at(0)->AsInteger();
    }
    // A class can set its own kind of player over the event's. A table without the column, or a
    // null in it, leaves EventObj->Players alone.
    if (c.FindField(S("PLAYERS")) && !c.FieldByName(S("PLAYERS"))->IsNull())
        EventObj->Players = Str(c, "PLAYERS");
    // Coming from round 4 of one class to a class with 3 rounds starts at round 1 again; a round
    // number the new class also has is kept.
    if (SysObj->GRound > e.Rounds)
        SysObj->GRound = 1;
}

void TGamesObj::ChangeRound()
{
    // Comes before BindNumber, which reads GRound for the query below.
    SysObj->SetGRound();
    auto det = LocalQuery(S("SELECT RNAME, RANK, RIDERS, STANDINGS, PAID FROM EClassesDet") + ByNumber);
    BindNumber(*det);
    det->Open();
    // Just a single match is taken. With no row or several, the round's name, rank and flags stay
    // as they were, and the lists below go by that name.
    if (det->RecordCount() == 1) {
        SysObj->GDesc = Str(*det, "RNAME");
        EClassObj->Rank = Str(*det, "RANK");
        EClassObj->Riders = Int(*det, "RIDERS");
        // The division and place columns follow the round's own state.
        SysObj->Standings = det->FieldByName(S("STANDINGS"))->AsBoolean();
        SysObj->Payouts = det->FieldByName(S("PAID"))->AsBoolean();
    }
    // Must run before the current page is read: hiding the tab on show makes Qt select another
    // one, and that is the page to refresh.
    GameControls();
    auto *tabs = ControlOf<QTabWidget>("BracketsControl");
    QWidget *page = tabs ? tabs->currentWidget() : nullptr;
    const QString name = page ? page->objectName() : QString();
    // Pages are told apart by objectName, so renaming one in the form breaks its refresh here.
    // Without a tab control the name is empty and nothing is read.
    if (name == u"PlayersTab")
        RefreshPlayers();
    else if (name == u"PoolPlayTab")
        RefreshPoolGames();
    else if (name == u"TourneyTab")
        RefreshFlight();
    else if (name == u"GServerTab") {
        auto *web = ControlOf<QTabWidget>("wGamesControl");
        QWidget *shown = web ? web->currentWidget() : nullptr;
        if (shown && shown->objectName() == u"wGamesTab")
            RefreshWebGames();
        else
            ShowWebBrackets();
    }
}

void TGamesObj::GameControls()
{
    const TEventObj &ev = *EventObj;
    const bool online = ServerMod && ServerMod->CLConnected;
    if (auto *pool = ControlOf<QAbstractButton>("PoolPlayCk")) {
        pool->setChecked(SysObj->PoolPlay);
        pool->setVisible(ev.PoolPlay);
    }
    TabShown("BracketsControl", "PoolPlayTab", ev.PoolPlay);
    Shown("GenTourneyBtn", ev.PoolPlay);
    TabShown("BracketsControl", "GServerTab", online);
    Shown("GenPlayerPayoutsBtn", ev.Payouts);
    // An event that belongs to a tournament without being its header. Drawing, game payouts and
    // clearing the web games are withheld from it, while the player payouts button depends on
    // Payouts alone.
    const bool member = ev.Tournament && !ev.THeader;
    Shown("DrawPoolBtn", !member && ev.PoolPlay);
    Shown("DrawTourneyBtn", !member);
    Shown("GenGamePayoutsBtn", !member && ev.Payouts);
    Shown("EditGamePaymentsBtn", !member && ev.Payouts);
    Shown("ClearWebGamesBtn", !member);
    // Narrows what was set above: for a tournament header the server tab needs Web as well as a
    // connection.
    if (ev.Tournament && ev.THeader)
        TabShown("BracketsControl", "GServerTab", online && ev.Web);

    if (ev.Players == u"Teams") {
        if (auto *tabs = ControlOf<QTabWidget>("BracketsControl"); tabs && MainView)
            if (QWidget *p = MainView->Control(S("PlayersTab")))
                tabs->setTabText(tabs->indexOf(p), S("TEAMS"));
        Caption("UpdRidersCk", S("Update Teams"));
        Shown("DrawPoolBtn", !member && ev.PoolPlay);
    } else if (ev.Players == u"Competitors") {
        if (auto *tabs = ControlOf<QTabWidget>("BracketsControl"); tabs && MainView)
            if (QWidget *p = MainView->Control(S("PlayersTab")))
                tabs->setTabText(tabs->indexOf(p), S("COMPETITORS"));
        Caption("UpdRidersCk", S("Update Competitors"));
        TQuery &t = *QryMod->TourneyQry;
        if (t.Active()) {
            // The two arrays pair up by index and the loop's 7 is their length: VISITOR at index 1
            // is shown as RED, VSCORE at 2 as RSCORE.
            const char *fields[] = {"GAME", "VISITOR", "VSCORE", "HOME", "HSCORE", "PARK", "LOC"};
            const char *titles[] = {"MATCH", "RED", "RSCORE", "BLUE", "BSCORE", "VENUE", "RING"};
            for (int i = 0; i < 7; ++i)
                if (TField *f = t.FindField(S(fields[i])))
                    f->DisplayLabel = S(titles[i]);
        }
    }
}

void TGamesObj::RefreshPlayers(const QString &AFieldName)
{
    TQuery &q = *QryMod->PlayersQry;
    QString order = S("Seed ASC");
    const auto *wins = ControlOf<QAbstractButton>("WinsCk");
    // The Wins tick takes precedence over a field asked for, and an unknown or empty field falls
    // back to seed. With the tick off, "Place" gives "PLACE ASC, Rec ASC"; Rec at the end keeps
    // players with equal values in a fixed order.
    if (wins && wins->isChecked())
        order = S("Wins DESC, Losses ASC, GTies ASC, RF DESC, RA ASC");
    else if (KnownPlayersField(AFieldName))
        order = AFieldName.toUpper() + S(" ASC");
    {
        TFlagGuard guard(SysObj->UpDating);
        q.Close();
        q.SetSQL(S("SELECT * FROM Riders") + ByName + S(" AND Pool = :Pool ORDER BY ") + order + S(", Rec ASC"));
        BindName(q);
        q.ParamByName(S("Pool")) = SysObj->PoolPlay;
        q.Open();
    }
    ViewPlayersQry();
    RaceObj->RaceControls(true);
}

void TGamesObj::RefreshPoolGames()
{
    TQuery &q = *QryMod->PoolQry;
    {
        TFlagGuard guard(SysObj->UpDating);
        q.Close();
        q.SetSQL(S("SELECT * FROM Games") + ByName + S(" AND Pool = :Pool ORDER BY Game ASC, Rec ASC"));
        BindName(q);
        // True whatever the Pool Play tick says, unlike the players list: this page is about pool
        // games alone.
        q.ParamByName(S("Pool")) = true;
        q.Open();
        q.First();
    }
    ViewPoolQry();
}

void TGamesObj::RefreshFlight()
{
    if (auto *fld = ControlOf<QLineEdit>("FlightFld")) {
        const QString text = fld->text().trimmed();
        // An empty box is not an error; the flight in SysObj stays in use.
        if (!text.isEmpty()) {
            bool ok = false;
            const int flight = text.toInt(&ok);
            // Text such as "2a" fails the conversion and 0 fails the range. The box then gets the
            // current flight back and the list on screen is left as it is.
            if (!ok || flight < 1) {
                Dialogs::MessageBox(S("The flight must be a whole number of 1 or more."), Dialogs::Title());
                fld->setText(QString::number(std::max(1, SysObj->Flight)));
                return;
            }
            SysObj->Flight = flight;
        }
    }
    // Covers a flight not set so far, since the numbering begins at 1.
    if (SysObj->Flight < 1)
        SysObj->Flight = 1;
    TQuery &q = *QryMod->TourneyQry;
    {
        TFlagGuard guard(SysObj->UpDating);
        q.Close();
        q.SetSQL(S("SELECT * FROM Games") + ByName + S(" AND Pool = :Pool AND Flight = :Flight ORDER BY Game ASC, Rec ASC"));
        BindName(q);
        q.ParamByName(S("Pool")) = false;
        q.ParamByName(S("Flight")) = SysObj->Flight;
        q.Open();
        q.First();
    }
    // Bracket becomes the lowest game number of the flight, as the list is sorted by Game and
    // stands on its first row. A flight without games gives 0.
    SysObj->Bracket = q.IsEmpty() ? 0 : Int(q, "GAME");
    ViewTourneyQry();
}

void TGamesObj::ViewPlayersQry()
{
    TQuery &q = *QryMod->PlayersQry;
    if (!q.Active())
        return;
    // Both helpers look the field up with FindField and pass over a missing one, so the same calls
    // serve player tables that lack some of the columns.
    const auto show = [&q](const char *name, bool on = true) {
        if (TField *f = q.FindField(S(name)))
            f->Visible = on;
    };
    const auto title = [&q](const char *name, const QString &text) {
        if (TField *f = q.FindField(S(name)))
            f->DisplayLabel = text;
    };
    // Starts from nothing visible, so a column shown for one kind of player does not linger when
    // the next event uses another kind.
    for (TField *f : q.Fields())
        f->Visible = false;
    show("GO", SysObj->PoolPlay);
    const TEventObj &ev = *EventObj;
    const QString &kind = ev.Players;
    if (kind == u"Competitors") {
        show("RNAME");
        show("NICKNAME");
        title("RNAME", S("COMPETITOR"));
    } else if (kind == u"RiderHorse") {
        show("RNAME");
        show("HORSE");
        title("RNAME", S("NAME"));
    } else if (kind == u"Teams") {
        show("TEAMID");
        show("RNAME");
        show("NICKNAME");
        title("RNAME", S("TEAM NAME"));
    } else if (kind == u"HeaderHealer") {
        show("HEADER");
        show("HEALER");
    } else if (kind == u"LeaderRiders") {
        show("LEADER");
        show("RIDERS");
    } else {
        show("RNAME");
        show("NICKNAME");
        title("RNAME", S("NAME"));
    }
    title("TEAMID", S("TEAM"));
    title("NICKNAME", S("NICKNAME"));
    title("GO", S("GO"));
    // A user-defined class keeps just the name columns chosen above, without seeds, results or
    // money.
    if (EClassObj->EType != u"User-Defined") {
        if (ev.Standings || ev.Payouts) {
            // Division and place appear once the round has standings or payouts; before that they
            // would be empty columns. The money columns below wait for the payouts in the same
            // way.
            show("DIV", SysObj->Standings || SysObj->Payouts);
            show("PLACE", SysObj->Standings || SysObj->Payouts);
        }
        show("RANK", ev.Rankings);
        show("POOL", ev.PoolPlay);
        show("POINTS", ev.Points);
        for (const char *c : {"SEED", "WINS", "LOSSES", "GTIES", "RF", "RA"})
            show(c);
        title("GTIES", S("TIES"));
        if (ev.Payouts)
            for (const char *c : {"RMONEY", "ACH", "CASH", "RCHECK"})
                show(c, SysObj->Payouts);
    }
    for (const char *c : {"SEED", "WINS", "LOSSES", "RF", "RA", "DIV", "PLACE", "RANK", "POOL", "POINTS", "ACH", "CASH"})
        title(c, S(c));
    title("RMONEY", S("MONEY"));
    title("RCHECK", S("CHECK"));
    // Lists the columns of every kind of player in display order, the ones hidden above included,
    // so one list serves each case.
    if (auto *grid = ControlOf<TDBGrid>("PlayersGrid"))
        grid->SetColumns({S("GO"), S("SEED"), S("TEAMID"), S("RNAME"), S("NICKNAME"), S("HORSE"), S("HEADER"),
                          S("HEALER"), S("LEADER"), S("RIDERS"), S("WINS"), S("LOSSES"), S("GTIES"), S("RF"), S("RA"),
                          S("DIV"), S("PLACE"), S("RANK"), S("POOL"), S("POINTS"), S("RMONEY"), S("ACH"),
                          S("RCHECK"), S("CASH")});
    QCoreApplication::processEvents();
}

namespace {

// The titles both games lists share.
void GameTitles(TQuery &q, const char *grid, bool tourney)
{
    if (!q.Active())
        return;
    const auto title = [&q](const char *name, const QString &text) {
        if (TField *f = q.FindField(S(name)))
            f->DisplayLabel = text;
    };
    for (TField *f : q.Fields())
        f->Visible = false;
    // The list serves both as the set of visible fields and as the grid's column order. The
    // bracket adds NEXTGAME and puts each side's seed just before its name, giving GAME, NEXTGAME,
    // VSEED, VISITOR, VSCORE, HSEED, HOME.
    QStringList order{S("GAME")};
    if (tourney)
        order << S("NEXTGAME") << S("VSEED");
    order << S("VISITOR") << S("VSCORE");
    if (tourney)
        order << S("HSEED");
    order << S("HOME") << S("HSCORE") << S("STATUS") << S("PARK") << S("LOC") << S("GDATE") << S("GTIME");
    for (const QString &c : order)
        if (TField *f = q.FindField(c))
            f->Visible = true;
    // A class with its own word for a game, held in Seg, has it as the title of this column.
    title("GAME", EClassObj->Seg.isEmpty() ? S("GAME") : EClassObj->Seg);
    title("VISITOR", S("VISITOR"));
    title("VNICKNAME", S("VNICKNAME"));
    title("VSCORE", S("VSCORE"));
    title("HOME", S("HOME"));
    title("HNICKNAME", S("HNICKNAME"));
    title("HSCORE", S("HSCORE"));
    title("NEXTGAME", S("NEXT"));
    title("VSEED", S("VSEED"));
    title("HSEED", S("HSEED"));
    title("STATUS", S("STATUS"));
    title("GDATE", S("DATE"));
    title("GTIME", S("TIME"));
    const QString &type = EventObj->EType;
    // The titles of the place depend on the event type: Darts shows VENUE and BOARD, Basketball
    // FACILITY and COURT, and a type not listed keeps PARK and FIELD.
    QString park = S("PARK"), loc = S("FIELD");
    if (type == u"Pool" || type == u"FoosBall") {
        park = S("VENUE");
        loc = S("TABLE");
    } else if (type == u"Darts") {
        park = S("VENUE");
        loc = S("BOARD");
    } else if (type == u"Basketball") {
        park = S("FACILITY");
        loc = S("COURT");
    }
    title("PARK", park);
    title("LOC", loc);
    if (auto *g = ControlOf<TDBGrid>(grid))
        g->SetColumns(order);
}

} // namespace

void TGamesObj::ViewPoolQry() { GameTitles(*QryMod->PoolQry, "PoolGrid", false); }

void TGamesObj::ViewTourneyQry() { GameTitles(*QryMod->TourneyQry, "TourneyGrid", true); }

// Asks in OrderFrm what to do with a column of the players list, then carries it out. Clearing and
// renumbering write to Riders and commit; ascending and descending merely reopen the list in
// another order.
void TGamesObj::PlayersQrySort(const QString &AFieldName)
{
    TQuery &q = *QryMod->PlayersQry;
    const QString field = AFieldName.toLower();
    // The name is joined into SQL further down, so nothing goes on without this test.
    if (!q.Active() || !KnownPlayersField(field))
        return;
    const bool named = field == u"tname" || field == u"rname";
    const bool numbered = field == u"div" || field == u"place" || field == u"seed";
    TOrderFrm &f = *OrderFrm;
    for (QRadioButton *b : {f.AscendingCk, f.DescendingCk, f.SequentialCk, f.ClearCk, f.ComputeAvgCk})
        b->setVisible(true);
    f.AscendingCk->setChecked(true);
    // Numbering in sequence is offered for division, place and seed, and clearing is not offered
    // for names. The form is shared, so its buttons are set afresh each time it is shown.
    f.SequentialCk->setEnabled(numbered);
    f.ClearCk->setEnabled(!named);
    f.ComputeAvgCk->setEnabled(false);
    if (Dialogs::ShowModal(&f) != mrOk)
        return;
    static const QSet<QString> results{S("wins"), S("losses"), S("gties"), S("rf"), S("ra")};
    // Tests for enabled too, so that a choice switched off for this column cannot take effect.
    if (f.ClearCk->isChecked() && f.ClearCk->isEnabled()) {
        // Clearing is limited to numbers and results. For another column, such as the horse,
        // nothing is written and the list is just read again.
        if (numbered || results.contains(field)) {
            TProgress p;
            p.Start(S("Clearing Field"), q.RecordCount() + 1);
            TLocalWork work;
            // Writes null rather than 0. The rows come from the open list, so the players shown
            // are the ones cleared, pool or tournament.
            auto upd = LocalQuery(S("UPDATE Riders SET %1 = NULL WHERE Rec = :Rec AND UserName = :UserName").arg(field.toUpper()));
            for (q.First(); !q.Eof(); q.Next()) {
                upd->ParamByName(S("Rec")) = Int(q, "REC");
                upd->ParamByName(S("UserName")) = Str(q, "USERNAME");
                upd->ExecSQL();
                p.Step();
            }
            work.Commit();
            p.Finish();
        }
        RefreshPlayers();
    } else if (f.SequentialCk->isChecked() && f.SequentialCk->isEnabled()) {
        // Division holds text such as "1D", so it is not numbered; choosing Sequential for it
        // lists the players by division.
        if (field != u"div") {
            TProgress p;
            p.Start(S("ReNumbering"), q.RecordCount() + 1);
            // A row still being edited is posted before the walk begins, so its changes are stored
            // before the cursor moves.
            if (q.State() == TDataSetState::Edit || q.State() == TDataSetState::Insert)
                q.Post();
            TLocalWork work;
            auto upd = LocalQuery(S("UPDATE Riders SET %1 = :N WHERE Rec = :Rec AND UserName = :UserName").arg(field.toUpper()));
            // Numbers follow the order on screen, whatever it was sorted by: the third row shown
            // gets 3. To seed by wins, for example, the list has to be sorted by wins first.
            int n = 0;
            for (q.First(); !q.Eof(); q.Next()) {
                upd->ParamByName(S("N")) = ++n;
                upd->ParamByName(S("Rec")) = Int(q, "REC");
                upd->ParamByName(S("UserName")) = Str(q, "USERNAME");
                upd->ExecSQL();
                p.Step();
            }
            work.Commit();
            p.Finish();
        }
        RefreshPlayers(field == u"place" ? S("Place") : field == u"seed" ? S("Seed") : S("Div"));
    } else {
        const QString dir = f.AscendingCk->isChecked() ? S(" ASC") : S(" DESC");
        const QString by = named ? S("RNAME") : field.toUpper();
        // Reopened here and not through RefreshPlayers, which sorts a named field upwards only and
        // lets the Wins tick override it.
        TFlagGuard guard(SysObj->UpDating);
        q.Close();
        q.SetSQL(S("SELECT * FROM Riders") + ByNumber + S(" AND Pool = :Pool ORDER BY ") + by + dir + S(", Rec ASC"));
        BindNumber(q);
        q.ParamByName(S("Pool")) = SysObj->PoolPlay;
        q.Open();
    }
    QCoreApplication::processEvents();
    ViewPlayersQry();
}

// Writes one game from the object's own Period, Visitor, VScore, Home and HScore, which the caller
// must set beforehand along with SysObj->Game_Num. The Pool Play tick decides which kind of game
// it is. It starts as Pending, so the standings leave it out for now, and no list is refreshed.
void TGamesObj::NewGame()
{
    TLocalWork work;
    auto ins = LocalQuery(S("INSERT INTO Games (Rec, UserName, Association, Event, Period, TPID, TEvent, Pool, EClass, "
                            "RClass, Game, Visitor, VScore, Home, HScore, Loc, GDate, GTime, Status, Archived) VALUES "
                            "(:Rec, :UserName, :Association, :Event, :Period, :TPID, :TEvent, :Pool, :EClass, :RClass, "
                            ":Game, :Visitor, :VScore, :Home, :HScore, :Loc, :GDate, :GTime, :Status, :Archived)"));
    BindNewRow(*ins, NextMod->NextGameRec(), SysObj->PoolPlay);
    ins->ParamByName(S("Period")) = Period;
    ins->ParamByName(S("TPID")) = EventObj->TPID;
    ins->ParamByName(S("TEvent")) = EventObj->TEvent;
    ins->ParamByName(S("Game")) = SysObj->Game_Num;
    ins->ParamByName(S("Visitor")) = Visitor;
    ins->ParamByName(S("VScore")) = VScore;
    ins->ParamByName(S("Home")) = Home;
    ins->ParamByName(S("HScore")) = HScore;
    ins->ParamByName(S("Loc")) = SysObj->EName;
    ins->ParamByName(S("GDate")) = QDate::currentDate();
    ins->ParamByName(S("GTime")) = QTime::currentTime();
    ins->ParamByName(S("Status")) = Pending;
    ins->ParamByName(S("Archived")) = false;
    ins->ExecSQL();
    work.Commit();
}

// ---------------------------------------------------------------- pool play

void TGamesObj::GenPoolDraw()
{
    // Numbers the pool's players in RDraw and writes a game for each pairing from RoundRobin, all
    // in one work. Games already in the pool are not removed, so a redraw that is to replace them
    // needs DeletePoolGames first.
    TProgress p;
    p.Start(S("Generating Pool Draw"), 1);
    int written = 0;
    {
        TLocalWork work;
        const QString park = DefaultPark();
        // Only the pool's own players: a team in the tournament as well
        // never meets itself.
        const std::vector<TPlayer> players = ReadPlayers(true, QString(), S("RiderID ASC, Rec ASC"));
        p.Range(int(players.size()) + 1);
        auto draw = LocalQuery(S("UPDATE Riders SET RDraw = :RDraw WHERE Rec = :Rec AND UserName = :UserName"));
        draw->CountRows = false;
        for (size_t i = 0; i < players.size(); ++i) {
            // Draw numbers count from 1 while the vector counts from 0: the player at index 0 gets
            // draw 1.
            draw->ParamByName(S("RDraw")) = int(i) + 1;
            draw->ParamByName(S("Rec")) = players[i].Rec;
            draw->ParamByName(S("UserName")) = players[i].UserName;
            draw->ExecSQL();
            p.Step();
        }
        const std::vector<TPairing> pairs = RoundRobin(int(players.size()));
        int game = NextGameNumber();
        auto ins = LocalQuery(S("INSERT INTO Games (Rec, UserName, Association, Event, EClass, RClass, Pool, Game, "
                                "VRiderID, VTeamID, Visitor, VNickName, HRiderID, HTeamID, Home, HNickName, Park, "
                                "Status, Archived) VALUES (:Rec, :UserName, :Association, :Event, :EClass, :RClass, "
                                ":Pool, :Game, :VRiderID, :VTeamID, :Visitor, :VNickName, :HRiderID, :HTeamID, :Home, "
                                ":HNickName, :Park, :Status, :Archived)"));
        ins->CountRows = false;
        p.Range(int(pairs.size()) + 1, 1);
        for (const TPairing &pr : pairs) {
            // The pairing holds indexes into players, not draw numbers or rider IDs, so the vector
            // must stay in the order it had when its size was passed to RoundRobin. A pairing of 0
            // and 2 is the game of draws 1 and 3.
            const TPlayer &v = players[size_t(pr.Visitor)], &h = players[size_t(pr.Home)];
            BindNewRow(*ins, NextMod->NextGameRec(), true);
            ins->ParamByName(S("Game")) = game++;
            const TSide vs = v.Side(), hs = h.Side();
            // Bound without seeds, as this insert has no VSeed or HSeed parameter.
            BindSide(*ins, true, &vs, false);
            BindSide(*ins, false, &hs, false);
            ins->ParamByName(S("Park")) = park.isEmpty() ? QVariant() : QVariant(park);
            ins->ParamByName(S("Status")) = Pending;
            ins->ParamByName(S("Archived")) = false;
            ins->ExecSQL();
            ++written;
            p.Step(1);
        }
        work.Commit();
    }
    p.Finish();
    // Stands after the block that commits and closes the work, so the list is read from finished
    // rows before the count is announced.
    RefreshPoolGames();
    Dialogs::MessageBox(QString::number(written) + S(" Pool records have been created!"), Dialogs::Title());
}

void TGamesObj::GenPoolStandings()
{
    TProgress p;
    {
        TLocalWork work;
        // The round remembers its standings, so its list shows the places.
        // Written first: the readings below then share the work's snapshot
        // instead of each renewing it with a commit of its own.
        auto det = LocalQuery(S("UPDATE EClassesDet SET Standings = :Standings") + ByNumber);
        det->ParamByName(S("Standings")) = true;
        BindNumber(*det);
        det->ExecSQL();
        std::vector<TRanked> players = ReadRanked(true);
        p.Start(S("Generating Standings"), int(players.size()) + 1);
        const std::vector<TStandingRow> rows = TallyPlayers(players, true);
        p.Caption(S("Finishing Up"));
        p.Range(int(players.size()) + 1);
        // Gives indexes into rows, best first, and players has the same order. An order of 2, 0, 1
        // gives players[2] place 1, players[0] place 2 and players[1] place 3.
        const std::vector<size_t> order = StandingsOrder(rows);
        auto upd = LocalQuery(TallySet
                              + S(", Div = :Div, Place = :Place, Seed = :Seed WHERE Rec = :Rec AND UserName = :UserName"));
        // Counting each row's update would cost the engine a trip a player.
        upd->CountRows = false;
        int place = 0;
        for (size_t i : order) {
            const TRanked &r = players[i];
            ++place;
            BindTally(*upd, r.Row);
            // The pool is ranked as a single division. GenPayouts looks for both a division and a
            // place, so the division has to be filled even though it is the same for everyone.
            upd->ParamByName(S("Div")) = S("1D");
            upd->ParamByName(S("Place")) = place;
            // The place doubles as the seed, and CopyToTournament takes it along, which is how the
            // pool results decide the bracket.
            upd->ParamByName(S("Seed")) = place;
            upd->ParamByName(S("Rec")) = r.Rec;
            upd->ParamByName(S("UserName")) = r.UserName;
            upd->ExecSQL();
            p.Step();
        }
        work.Commit();
    }
    // Set after the commit and before the refresh: ViewPlayersQry shows the division and place
    // columns by this flag.
    SysObj->Standings = true;
    p.Finish();
    RefreshPlayers(S("Place"));
}

// ---------------------------------------------------------------- brackets

namespace {

// Tournament players with a seed above 0, best seed first. Equal seeds fall back on RiderID and
// Rec, so the same players give the same bracket each time.
std::vector<TPlayer> SeededPlayers()
{
    return ReadPlayers(false, S(" AND Seed > :Seed"), S("Seed ASC, RiderID ASC, Rec ASC"));
}

// The bracket of the first Teams seeded players written.
void WriteTournament(std::vector<TPlayer> players, int Teams)
{
    // The list is sorted by seed, so cutting the end drops the weakest: of 10 players with Teams
    // at 8 the first 8 stay. A Teams above the count changes nothing, and a negative one is taken
    // as 0.
    if (int(players.size()) > Teams)
        players.resize(size_t(std::max(0, Teams)));
    std::vector<TSeeded> seeded;
    seeded.reserve(players.size());
    // TSeeded takes the seed first, unlike TSide, which has it last.
    for (const TPlayer &pl : players)
        seeded.push_back({pl.Seed, pl.RName, pl.NickName, pl.TeamID, pl.RiderID});
    const std::vector<TBracketGame> games = BuildBracket(seeded);
    TLocalWork work;
    auto ins = LocalQuery(S("INSERT INTO Games (Rec, UserName, Association, Event, EClass, RClass, Pool, Flight, Game, "
                            "VRiderID, VTeamID, VSeed, Visitor, VNickName, HRiderID, HTeamID, HSeed, Home, HNickName, "
                            "GDate, Status, Archived, NextGame) VALUES (:Rec, :UserName, :Association, :Event, "
                            ":EClass, :RClass, :Pool, :Flight, :Game, :VRiderID, :VTeamID, :VSeed, :Visitor, "
                            ":VNickName, :HRiderID, :HTeamID, :HSeed, :Home, :HNickName, :GDate, :Status, :Archived, "
                            ":NextGame)"));
    ins->CountRows = false;
    const QDate today = QDate::currentDate();
    // The bracket's keys taken at once: one trip for the sequence, not one a game.
    int rec = games.empty() ? 0 : NextMod->NextKeys(S("Games"), S("REC"), int(games.size()));
    for (const TBracketGame &g : games) {
        // Walks through the block of keys taken above: 7 games with a first key of 100 get 100 to
        // 106. The loop must therefore write exactly as many rows as were asked for.
        BindNewRow(*ins, rec++, false);
        ins->ParamByName(S("Flight")) = g.Flight;
        ins->ParamByName(S("Game")) = g.Game;
        BindSide(*ins, true, &g.Visitor, true);
        BindSide(*ins, false, &g.Home, true);
        ins->ParamByName(S("GDate")) = today;
        ins->ParamByName(S("Status")) = g.Status;
        ins->ParamByName(S("Archived")) = false;
        // Holds the Game number of the next game, not its Rec; Advance finds the row to fill by
        // this number within the round.
        ins->ParamByName(S("NextGame")) = g.NextGame;
        ins->ExecSQL();
    }
    work.Commit();
}

} // namespace

void TGamesObj::GenBrackets()
{
    std::vector<TPlayer> players = SeededPlayers();
    if (players.empty())
        Dialogs::ShowMessage(S("Nothing to process, check Seeding!"));
    else {
        // The count is taken before the move, after which players can no longer be relied on to
        // hold them. Passing the full count keeps every seeded player.
        const int teams = int(players.size());
        WriteTournament(std::move(players), teams);
    }
    RefreshFlight();
}

// Takes the caller's limit on the number of players. Unlike GenBrackets it shows no message when
// nobody is seeded and does not refresh the flight.
void TGamesObj::GenerateTournament(int Teams) { WriteTournament(SeededPlayers(), Teams); }

// Looks among the bracket games of the round. The loop runs to the last row, so a number held by
// several games gives the highest Rec; 0 means there is no such game.
int TGamesObj::GetRecForGameNumber(int Game)
{
    auto q = LocalQuery(S("SELECT Rec FROM Games") + ByName + S(" AND Pool = :Pool AND Game = :Game ORDER BY Rec"));
    BindName(*q);
    q->ParamByName(S("Pool")) = false;
    q->ParamByName(S("Game")) = Game;
    q->Open();
    int rec = 0;
    for (; !q->Eof(); q->Next())
        rec = q->Fields().at(0)->AsInteger();
    return rec;
}

// Picks the game by Rec alone and opens no work. Advance calls it within its own, so that the
// status is stored together with the winner's move.
void TGamesObj::SetGameFinal(int Rec)
{
    TQuery &q = Kept(FFinalQry, S("UPDATE Games SET STATUS = :STATUS WHERE REC = :REC"));
    q.CountRows = false;
    q.ParamByName(S("STATUS")) = Final;
    q.ParamByName(S("REC")) = Rec;
    q.ExecSQL();
}

namespace {

// Overwrites the five columns of one side, seed included; the other side, the scores and the
// status stay. It opens no TLocalWork itself.
void UpdateSide(int rec, const TSide &s, bool visitor)
{
    auto q = LocalQuery(S("UPDATE Games SET ") + SideSet(visitor) + S(" WHERE Rec = :Rec"));
    BindSide(*q, visitor, &s, true);
    q->ParamByName(S("Rec")) = rec;
    q->ExecSQL();
}

} // namespace

void TGamesObj::UpdateGameVisitorInfo(int Rec, const TSide &Side) { UpdateSide(Rec, Side, true); }
void TGamesObj::UpdateGameHomeInfo(int Rec, const TSide &Side) { UpdateSide(Rec, Side, false); }

namespace {

// The columns of a bracket game as the advance reads them.
std::vector<TField *> AdvanceColumns(TDataSet &q)
{
    // AdvanceOf reads these by position: 4 to 8 are the visitor and 9 to 13 the home side, both in
    // the order of TSide, then 14 and 15 the scores. A new column belongs at the end.
    return Columns(q, {"REC", "GAME", "FLIGHT", "NEXTGAME", "VISITOR", "VNICKNAME", "VTEAMID", "VRIDERID", "VSEED",
                       "HOME", "HNICKNAME", "HTEAMID", "HRIDERID", "HSEED", "VSCORE", "HSCORE"});
}

// The bracket game of the dataset's current row as the advance sees it.
TGamesObj::TAdvance AdvanceOf(const std::vector<TField *> &c)
{
    TGamesObj::TAdvance a;
    // Tells a game read from the table apart from the default TAdvance that LoadAdvance returns
    // when nothing matched; Advance does nothing without it.
    a.Found = true;
    a.Rec = c[0]->AsInteger();
    a.Game = c[1]->AsInteger();
    a.Flight = c[2]->AsInteger();
    a.NextGame = c[3]->AsInteger();
    a.Visitor = {c[4]->AsString(), c[5]->AsString(), c[6]->AsInteger(), c[7]->AsInteger(), c[8]->AsInteger()};
    a.Home = {c[9]->AsString(), c[10]->AsString(), c[11]->AsInteger(), c[12]->AsInteger(), c[13]->AsInteger()};
    // Missing scores go in as no value, and the bye flags go along, so a game against a bye can be
    // judged without having been scored.
    a.Outcome = Outcome({OptInt(c[14]), OptInt(c[15])}, a.Visitor.IsBye(), a.Home.IsBye());
    return a;
}

} // namespace

// Reads one game of a flight. Where a number occurs twice in the flight, the row with the lowest
// Rec is used.
TGamesObj::TAdvance TGamesObj::LoadAdvance(int Flight, int Game)
{
    auto q = LocalQuery(S("SELECT ") + GamesColumns + S(" FROM Games") + ByName
                        + S(" AND Pool = :Pool AND Flight = :Flight AND Game = :Game ORDER BY Rec"));
    BindName(*q);
    q->ParamByName(S("Pool")) = false;
    q->ParamByName(S("Flight")) = Flight;
    q->ParamByName(S("Game")) = Game;
    q->Open();
    return q->IsEmpty() ? TAdvance() : AdvanceOf(AdvanceColumns(*q));
}

// Reads a whole flight in one statement where LoadAdvance would need one for each game. Sorting by
// Game and then Rec puts rows of the same number side by side, which the comparison with the last
// one kept depends on.
std::vector<TGamesObj::TAdvance> TGamesObj::FlightAdvances(int Flight)
{
    auto q = LocalQuery(S("SELECT ") + GamesColumns + S(" FROM Games") + ByName
                        + S(" AND Pool = :Pool AND Flight = :Flight ORDER BY Game ASC, Rec ASC"));
    BindName(*q);
    q->ParamByName(S("Pool")) = false;
    q->ParamByName(S("Flight")) = Flight;
    q->Open();
    const std::vector<TField *> c = AdvanceColumns(*q);
    std::vector<TAdvance> out;
    for (; !q->Eof(); q->Next())
        if (out.empty() || out.back().Game != c[1]->AsInteger()) // the first row of a game number, as LoadAdvance
            out.push_back(AdvanceOf(c));
    return out;
}

// Copies the winner's name, nickname, IDs and seed into the next game and marks this one Final.
// Both happen in one work, so the bracket cannot be left with only one of them. The caller picks
// the winner; the game's Outcome is not checked here.
void TGamesObj::Advance(const TAdvance &Game, TSideOf Winner)
{
    if (!Game.Found)
        return;
    const TSide &w = Winner == TSideOf::Visitor ? Game.Visitor : Game.Home;
    TLocalWork work;
    // The side to fill follows from this game's number, not from the side the winner played on: a
    // home winner can become the next visitor.
    const bool visitor = NextSide(Game.Game) == TSideOf::Visitor;
    // One fixed text for each side, matched by a slot of its own in FAdvanceQry. Kept can then
    // reuse the prepared statements when winners go to alternating sides, instead of changing the
    // text each time.
    static const QString sql[2] = {
        S("UPDATE Games SET ") + SideSet(true) + ByName + S(" AND Pool = :Pool AND Game = :Game"),
        S("UPDATE Games SET ") + SideSet(false) + ByName + S(" AND Pool = :Pool AND Game = :Game")};
    TQuery &q = Kept(FAdvanceQry[visitor ? 0 : 1], sql[visitor ? 0 : 1]);
    BindSide(q, visitor, &w, true);
    BindName(q);
    q.ParamByName(S("Pool")) = false;
    // When no game of the round has this number, the update changes no row and the game is still
    // marked Final.
    q.ParamByName(S("Game")) = Game.NextGame;
    q.CountRows = false;
    q.ExecSQL();
    SetGameFinal(Game.Rec);
    work.Commit();
}

int TGamesObj::FirstFlightGames()
{
    auto q = LocalQuery(S("SELECT COUNT(*) FROM Games") + ByName + S(" AND Pool = :Pool AND Flight = :Flight"));
    BindName(*q);
    q->ParamByName(S("Pool")) = false;
    q->ParamByName(S("Flight")) = 1;
    q->Open();
    return q->Fields().at(0)->AsInteger();
}

std::vector<TGamesObj::TShownGame> TGamesObj::FlightGames(int Flight)
{
    auto q = LocalQuery(S("SELECT GAME, VSEED, VISITOR, VSCORE, HSEED, HOME, HSCORE, LOC, STATUS FROM Games") + ByName
                        + S(" AND Pool = :Pool AND Flight = :Flight ORDER BY Game ASC, Rec ASC"));
    BindName(*q);
    q->ParamByName(S("Pool")) = false;
    q->ParamByName(S("Flight")) = Flight;
    q->Open();
    // The rows are copied out, so the caller needs no open dataset. Null seeds and scores stay
    // without a value, and rows sharing a game number are all kept, unlike in FlightAdvances.
    std::vector<TShownGame> out;
    for (; !q->Eof(); q->Next()) {
        TShownGame g;
        g.Game = Int(*q, "GAME");
        g.VSeed = OptInt(*q, S("VSEED"));
        g.Visitor = Str(*q, "VISITOR");
        g.VScore = OptInt(*q, S("VSCORE"));
        g.HSeed = OptInt(*q, S("HSEED"));
        g.Home = Str(*q, "HOME");
        g.HScore = OptInt(*q, S("HSCORE"));
        g.Loc = Str(*q, "LOC");
        g.Status = Str(*q, "STATUS");
        out.push_back(std::move(g));
    }
    return out;
}

// ---------------------------------------------------------------- tournament

void TGamesObj::GenTournament()
{
    // Rebuilds the tournament's player list from the pool players marked Go. An existing list is
    // deleted only after the user agrees; a refusal leaves it alone and just refreshes the view.
    auto count = LocalQuery(S("SELECT COUNT(*) FROM Riders") + ByNumber + S(" AND Pool = :Pool"));
    BindNumber(*count);
    count->ParamByName(S("Pool")) = false;
    count->Open();
    const bool existing = count->Fields().at(0)->AsInteger() > 0;
    if (existing && !Dialogs::Ask(S("Delete existing tournament Players?"))) {
        RefreshPlayers();
        return;
    }
    if (existing) {
        TLocalWork work;
        auto del = LocalQuery(S("DELETE FROM Riders") + ByNumber + S(" AND Pool = :Pool"));
        BindNumber(*del);
        del->ParamByName(S("Pool")) = false;
        del->ExecSQL();
        // The deletion is committed on its own, ahead of the reading of the players marked Go.
        work.Commit();
    }
    // Reads whole rows because CopyToTournament takes its columns from them by name.
    auto go = LocalQuery(S("SELECT * FROM Riders") + ByNumber + S(" AND Pool = :Pool AND Go = :Go ORDER BY RName ASC, Rec ASC"));
    BindNumber(*go);
    go->ParamByName(S("Pool")) = true;
    go->ParamByName(S("Go")) = true;
    go->Open();
    if (go->IsEmpty()) {
        Dialogs::ShowMessage(S("No records processed, check Go for each record going to Tournament Play."));
        RefreshPlayers();
        return;
    }
    TProgress p;
    p.Start(S("Generating Tournament"), go->RecordCount() + 1);
    {
        TLocalWork work;
        auto ins = TournamentInsert();
        for (; !go->Eof(); go->Next()) {
            CopyToTournament(*ins, *go);
            p.Step();
        }
        work.Commit();
    }
    p.Finish();
    QCoreApplication::processEvents();
    RefreshPlayers();
}

void TGamesObj::GenSeededDraw()
{
    TProgress p;
    p.Start(S("Generating Seeded Draw"), 1);
    int written = 0;
    {
        TLocalWork work;
        const QString park = DefaultPark();
        // One reading serves both ends: asc runs from the best seed down and desc is the same list
        // reversed.
        std::vector<TPlayer> asc = ReadPlayers(true, QString(), S("Seed ASC, Rec ASC"));
        std::vector<TPlayer> desc(asc.rbegin(), asc.rend());
        p.Range(int(asc.size()) + 1);
        int game = NextGameNumber();
        auto ins = LocalQuery(S("INSERT INTO Games (Rec, UserName, Association, Event, EClass, RClass, Pool, Flight, "
                                "Game, VRiderID, VTeamID, Visitor, VNickName, HRiderID, HTeamID, Home, HNickName, "
                                "GDate, Park, Status, Archived) VALUES (:Rec, :UserName, :Association, :Event, :EClass, "
                                ":RClass, :Pool, :Flight, :Game, :VRiderID, :VTeamID, :Visitor, :VNickName, :HRiderID, "
                                ":HTeamID, :Home, :HNickName, :GDate, :Park, :Status, :Archived)"));
        // An odd count leaves the top seed out of the pairing. Seeds 1 to 5 start at index 1 and
        // give 2 v 5 and 3 v 4; seeds 1 to 4 start at index 0 and give 1 v 4 and 2 v 3.
        size_t a = asc.size() % 2 ? 1 : 0, d = 0;
        while (a < asc.size() && d < desc.size()) {
            const TPlayer &v = asc[a], &h = desc[d];
            // The two walks have crossed. After 2 v 5 and 3 v 4 the next pair would be 4 v 3, a
            // game already written with its sides swapped.
            if (v.Seed > h.Seed)
                break;
            // One player, or two sharing a seed, in the middle: the visitor alone.
            const bool alone = v.Seed == h.Seed;
            // The players come from the pool, but the games are written as bracket games of flight
            // 1, where RefreshFlight finds them.
            BindNewRow(*ins, NextMod->NextGameRec(), false);
            ins->ParamByName(S("Flight")) = 1;
            ins->ParamByName(S("Game")) = game++;
            const TSide vs = v.Side(), hs = h.Side();
            BindSide(*ins, true, &vs, false);
            BindSide(*ins, false, alone ? nullptr : &hs, false); // the odd top seed plays no one
            ins->ParamByName(S("GDate")) = QDate::currentDate();
            ins->ParamByName(S("Park")) = park.isEmpty() ? QVariant() : QVariant(park);
            ins->ParamByName(S("Status")) = Pending;
            ins->ParamByName(S("Archived")) = false;
            ins->ExecSQL();
            ++written;
            p.Step();
            if (alone)
                break;
            ++a;
            ++d;
        }
        work.Commit();
    }
    p.Finish();
    RefreshFlight();
    Dialogs::MessageBox(QString::number(written) + S(" Tournament records have been created!"), Dialogs::Title());
}

void TGamesObj::GenTourneyStandings()
{
    TProgress p;
    {
        // Everything up to the commit is one work: copying the players if need be, tallying,
        // resetting the seeds and writing the results.
        TLocalWork work;
        std::vector<TRanked> players = ReadRanked(false);
        if (players.empty()) {
            // Every pool player becomes a tournament player, with its seed.
            auto pool = LocalQuery(S("SELECT * FROM Riders") + ByNumber + S(" AND Pool = :Pool ORDER BY RiderID ASC, Rec ASC"));
            BindNumber(*pool);
            pool->ParamByName(S("Pool")) = true;
            pool->Open();
            auto ins = TournamentInsert();
            for (; !pool->Eof(); pool->Next())
                CopyToTournament(*ins, *pool);
            // Read again to pick up the keys of the rows just inserted, which WriteTally needs.
            players = ReadRanked(false);
        }
        p.Start(S("Generating Tournament Standings"), int(players.size()) + 1);
        // The returned rows are not needed, since the results are also put into players. No places
        // are worked out here, and WriteTally writes neither division nor place.
        TallyPlayers(players, false);
        // The tournament's own rows, by record: the pool row of the same
        // team keeps its pool results. The bracket's games keep the seeds.
        auto seeds = LocalQuery(S("UPDATE Riders SET Seed = :Seed") + ByNumber + S(" AND Pool = :Pool"));
        BindNumber(*seeds);
        // From here on SeededPlayers finds nobody in this round, as it asks for seeds above 0; a
        // further bracket needs the players seeded again.
        seeds->ParamByName(S("Seed")) = 0;
        seeds->ParamByName(S("Pool")) = false;
        seeds->ExecSQL();
        WriteTally(players);
        work.Commit();
    }
    p.Finish();
    RefreshPlayers();
}

namespace {

// The round's players, pool or tournament, that hold a division and place,
// and those that were paid.
int PlayersWith(bool pool, const QString &condition)
{
    // The condition is joined into the SQL and must be fixed text, such as Placed or Paid below.
    auto q = LocalQuery(S("SELECT COUNT(*) FROM Riders") + ByNumber + S(" AND Pool = :Pool AND ") + condition);
    BindNumber(*q);
    q->ParamByName(S("Pool")) = pool;
    q->Open();
    return q->Fields().at(0)->AsInteger();
}

// A player needs both a division and a place to count. A null place fails the comparison just as 0
// does.
const QString Placed = QStringLiteral("COALESCE(Div, '') <> '' AND Place > 0");
const QString Paid = QStringLiteral("RMoney > 0");

} // namespace

// Points the race side at the games round, runs the command and leaves it pointing there.
// ChangeRound then reads the round's standings and paid flags again, since the command may have
// changed them, and refreshes the page on show.
void TGamesObj::AsRace(void (TRaceObj::*Command)())
{
    // The race commands work on the race round: the games round is theirs.
    SysObj->RClass = SysObj->GClass;
    SysObj->RRound = SysObj->GRound;
    SysObj->RDesc = SysObj->GDesc;
    (RaceObj->*Command)();
    ChangeRound();
}

void TGamesObj::GenPayouts()
{
    // The purse goes by division and place, which the pool standings write
    // and the bracket does not: without them there is nothing to pay by.
    if (PlayersWith(true, Placed) == 0 && PlayersWith(false, Placed) == 0) {
        Dialogs::MessageBox(EventObj->PoolPlay
                                ? S("No player has a place to pay yet: the purse is paid by the places of the Pool "
                                    "Play standings. Tick Pool Play and Generate Standings first.")
                                : S("No player has a place to pay: the purse is paid by the places of the Pool Play "
                                    "standings, and this event has no pool play."),
                            Dialogs::Title());
        return;
    }
    // Taken before the command runs, so it tells which sets of places there were to choose from.
    const bool both = PlayersWith(true, Placed) > 0 && PlayersWith(false, Placed) > 0;
    AsRace(&TRaceObj::GenPayouts);
    // One purse, one set of places: the window says which set was paid.
    const bool poolPaid = PlayersWith(true, Paid) > 0, bracketPaid = PlayersWith(false, Paid) > 0;
    // The pool's payment is worth a message in two cases: the bracket had places too, or the
    // bracket's players are on show, where the money does not appear. With pool places alone and
    // Pool Play ticked, the list shows the result by itself.
    if (poolPaid && !bracketPaid && (both || !SysObj->PoolPlay))
        Dialogs::MessageBox(S("The purse was paid once, by the places of the Pool Play standings; the bracket's "
                              "places are not paid.")
                                + (SysObj->PoolPlay ? QString() : S(" Tick Pool Play to see the money won.")),
                            Dialogs::Title());
    else if (bracketPaid && !poolPaid && both)
        Dialogs::MessageBox(S("The purse was paid once, by the places of the bracket; the Pool Play places are not "
                              "paid."),
                            Dialogs::Title());
}

// Runs without the check for places that GenPayouts makes.
void TGamesObj::GenPayments() { AsRace(&TRaceObj::GenPayments); }

// ---------------------------------------------------------------- clearing

void TGamesObj::DeletePlayers()
{
    TLocalWork work;
    // No Pool condition, so the pool's and the tournament's players of the round go together.
    // Their games stay, and no list is refreshed.
    auto del = LocalQuery(S("DELETE FROM Riders") + ByName);
    BindName(*del);
    del->ExecSQL();
    work.Commit();
}

void TGamesObj::DeletePoolGames()
{
    TLocalWork work;
    auto del = LocalQuery(S("DELETE FROM Games") + ByName + S(" AND Pool = :Pool"));
    BindName(*del);
    del->ParamByName(S("Pool")) = true;
    del->ExecSQL();
    work.Commit();
}

void TGamesObj::DeleteTourneyGames(int Flight)
{
    TLocalWork work;
    // A Flight of 0 or less clears the whole bracket, and 2 clears flight 2 alone. The parameter
    // is bound under the same test, because it exists only when the condition was added.
    auto del = LocalQuery(S("DELETE FROM Games") + ByName + S(" AND Pool = :Pool")
                          + (Flight > 0 ? S(" AND Flight = :Flight") : QString()));
    BindName(*del);
    del->ParamByName(S("Pool")) = false;
    if (Flight > 0)
        del->ParamByName(S("Flight")) = Flight;
    del->ExecSQL();
    work.Commit();
}
