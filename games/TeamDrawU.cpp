/*
 * Draws the teams of one round and stores them as rows of Riders. A TRound, read from the class
 * record, keys the queries of a draw. Each draw gathers its people from the ledger, the header and
 * healer lists or the teams already there, has the teams worked out in memory, and only then
 * writes them through TWriter inside Stored. The draws return the number of teams made, 0 when
 * there was nothing to draw or the storing failed. DrawTeams starts with the ledger draw when the
 * round has no team yet, and DrawRoundRobin only works out a count for DrawTeams.
 */
#include "TeamDrawU.h"

#include <QCoreApplication>
#include <climits>

#include "core/Globals.h"
#include "core/NextModU.h"
#include "core/ProgressU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "events/EventsU.h"
#include "platform/DialogsU.h"

using namespace TeamsCalc;

namespace TeamDraw {

namespace {

QString S(const char *text) { return QString::fromLatin1(text); }

// Begins with a space so that it can follow a table name directly; further AND conditions or an
// ORDER BY are appended to it. Keys() must supply exactly these four parameters, so the two change
// together.
const QString Scope = QStringLiteral(" WHERE Association = :Association AND Event = :Event AND EClass = :EClass "
                                     "AND Round_Num = :Round_Num");

QVariantHash Keys(const TRound &r)
{
    return {{S("Association"), r.Association}, {S("Event"), r.Event}, {S("EClass"), r.EClass}, {S("Round_Num"), r.Round}};
}

// A team row of the round as the rotation reads it.
struct TRow {
    QString Riders, Ranks;
};

// Rows whose RIDERS text yields no members are left out, so an empty result means the round has no
// teams, even if it has other rows. The ordering gives the rotation its seats in a repeatable
// sequence.
std::vector<TRow> TeamRows(const TRound &r)
{
    auto q = LocalQuery(S("SELECT RIDERS, RANKS FROM Riders") + Scope + S(" ORDER BY TeamID ASC, Rec ASC"), Keys(r));
    q->Open();
    std::vector<TRow> out;
    for (; !q->Eof(); q->Next()) {
        const QString riders = q->Fields().at(0)->AsString();
        if (!MemberSet(riders).empty())
            out.push_back({riders, q->Fields().at(1)->AsString()});
    }
    return out;
}

// Names looked up once per person for a whole draw.
class TNames {
public:
    explicit TNames(const TRound &r) : Round(r) {}
    QString operator()(int id)
    {
        if (id <= 0)
            return QString();
        auto it = Cache.find(id);
        // A name that was not found is kept as an empty string too, so a missing person costs one
        // query and not one per team.
        if (it == Cache.end())
            it = Cache.insert(id, ContestantName(Round, id));
        return *it;
    }

private:
    // Held by reference: the round passed in must outlive this object.
    const TRound &Round;
    QHash<int, QString> Cache;
};

// Writes the teams as new team rows of the round, numbered on from the
// round's highest team number; the ledger draw's teams rename their lines.
// Like an entry's run, a team row is in draw group 0 until the run list's
// Draw numbers it.
class TWriter {
public:
    // count must cover all the Write calls to come. The keys are asked for in one call and Write
    // hands them out by adding one: from 500 with a count of 3 it uses 500, 501 and 502.
    TWriter(const TRound &r, int count) : Round(r)
    {
        Rec = count > 0 ? NextMod->NextKeys(S("Riders"), S("REC"), count) : 0;
        TeamID = NextTeamID(r);
        // The team's run and its money stand on its header's account.
        Insert = LocalQuery(S("INSERT INTO Riders (Rec, UserName, Association, Event, EClass, Round_Num, TeamID, RName, "
                              "Horse, Header, Healer, Points, Riders, Ranks, Ledger, Drawn, Hash, RiderID, DGroup, RDraw) "
                              "VALUES (:Rec, :UserName, :Association, :Event, :EClass, :Round_Num, :TeamID, :Header, "
                              ":Healer, :Header, :Healer, :Points, :Riders, :Ranks, :Ledger, :Drawn, :Hash, :RiderID, '0', 0)"));
        Insert->CountRows = false;
        // Found once: a draw writes tens of thousands of rows.
        int i = 0;
        // The position in this list is the index into P that Write fills, so a name added or moved
        // here needs the same change there. There are fewer names than columns because :Header
        // also fills RName, :Healer also fills Horse, and DGroup and RDraw are constants.
        for (const char *name : {"Rec", "UserName", "Association", "Event", "EClass", "Round_Num", "TeamID", "Header",
                                 "Healer", "Points", "Riders", "Ranks", "Ledger", "Drawn", "Hash", "RiderID"})
            P[i++] = &Insert->ParamByName(S(name));
    }
    int Write(const TTeam &t, bool ledger)
    {
        *P[0] = Rec++;
        *P[1] = SysObj->UserName;
        *P[2] = Round.Association;
        *P[3] = Round.Event;
        *P[4] = Round.EClass;
        *P[5] = Round.Round;
        *P[6] = TeamID;
        *P[7] = t.Header;
        *P[8] = t.Healer;
        *P[9] = t.Points;
        *P[10] = t.RidersText();
        *P[11] = t.RanksText();
        *P[12] = ledger;
        *P[13] = true;
        *P[14] = t.Hash;
        // A team for which no rider number is found gets a null RiderID, not 0.
        const int rider = TeamRider(t.Riders);
        *P[15] = rider > 0 ? QVariant(rider) : QVariant();
        Insert->ExecSQL();
        // Returns the number this row was stored under and moves on to the next; the ledger draw
        // puts it on the team's lines.
        return TeamID++;
    }

private:
    const TRound &Round;
    int Rec = 0, TeamID = 0;
    std::unique_ptr<TQuery> Insert;
    TParam *P[16] = {};
};

// The gauge window of a draw's step, hidden again however the step ends.
struct TGauge : TProgress {
    TGauge(const QString &caption, int max) : TProgress(TProgress::Gauge)
    {
        Start(caption, max);
        SecondShown(false);
    }
    ~TGauge() { Finish(); }
    TGauge(const TGauge &) = delete;
    TGauge &operator=(const TGauge &) = delete;
};

// Runs a draw as one unit of work; a failure undoes all of it and says so.
template <typename Work> int Stored(Work work)
{
    // Only database errors end here. Any other exception passes on to the caller, and Commit is
    // not reached in that case either. The count is returned only after Commit has gone through.
    try {
        TLocalWork unit;
        const int made = work();
        unit.Commit();
        return made;
    } catch (const EDatabaseError &e) {
        ShowNotSaved(e.Message);
        return 0;
    }
}

TRound Read(const QString &eclass, int round)
{
    TRound r;
    r.Association = SysObj->Association;
    r.Event = SysObj->Event;
    r.EClass = eclass;
    r.Round = round;
    // Without an event object the round counts as header and healer.
    r.HeaderHealer = !EventObj || EventObj->Players != u"LeaderRiders";
    auto q = LocalQuery(S("SELECT PAYRULES, ETYPE, RIDERS, POINTS FROM EClasses WHERE Association = :Association AND "
                          "Event = :Event AND EClass = :EClass ORDER BY EOrder"),
                        {{S("Association"), r.Association}, {S("Event"), r.Event}, {S("EClass"), r.EClass}});
    q->Open();
    // Only a single matching class record is taken. With none or several, the class fields keep
    // their defaults and ClassFound is not set.
    if (q->RecordCount() == 1) {
        r.ClassFound = true;
        r.PayRules = q->FieldByName(S("PAYRULES"))->AsString();
        r.EType = q->FieldByName(S("ETYPE"))->AsString();
        r.RiderCnt = q->FieldByName(S("RIDERS"))->AsInteger();
        r.iPoints = q->FieldByName(S("POINTS"))->AsInteger();
    }
    return r;
}

} // namespace

TRound CurrentRound() { return Read(SysObj->RClass, SysObj->RRound); }

TRound RoundOf(const QString &eclass, int round) { return Read(eclass, round); }

// The rank is looked up under the association whose pay rules the class uses, or under the round's
// own when PayRules is empty. A person without a member record ranks 0.
int MemberRank(const TRound &r, int riderID)
{
    auto q = LocalQuery(S("SELECT RANK FROM Members WHERE Association = :Association AND RiderID = :RiderID AND "
                          "Assoc = :Assoc"),
                        {{S("Association"), r.Association},
                         {S("RiderID"), riderID},
                         {S("Assoc"), r.PayRules.isEmpty() ? r.Association : r.PayRules}});
    q->Open();
    return q->IsEmpty() ? 0 : q->Fields().at(0)->AsInteger();
}

// found is stricter than the returned name: it is true only for exactly one match, while the name
// comes from the first match if there are several.
QString ContestantName(const TRound &r, int riderID, bool *found)
{
    auto q = LocalQuery(S("SELECT RNAME FROM AllNames WHERE Association = :Association AND RiderID = :RiderID"),
                        {{S("Association"), r.Association}, {S("RiderID"), riderID}});
    q->Open();
    if (found)
        *found = q->RecordCount() == 1;
    return q->IsEmpty() ? QString() : q->Fields().at(0)->AsString();
}

// Both tables are searched because either may hold the round's highest number: with 12 in Riders
// and 15 in Teams the next is 16. The result is at least 1, which keeps 0 free to mean "no team".
int NextTeamID(const TRound &r)
{
    int top = 0;
    for (const char *table : {"Riders", "Teams"}) {
        auto q = LocalQuery(S("SELECT MAX(TeamID) FROM ") + S(table) + Scope, Keys(r));
        q->Open();
        if (!q->IsEmpty())
            top = std::max(top, q->Fields().at(0)->AsInteger());
    }
    return top + 1;
}

// Rows with equal member sets appear once here; Copies counts them.
std::set<TMemberSet> TeamSets(const TRound &r)
{
    std::set<TMemberSet> out;
    for (const TRow &row : TeamRows(r))
        out.insert(MemberSet(row.Riders));
    return out;
}

// The table name becomes part of the SQL text, since a table cannot be a bound parameter. It must
// name a table with a RIDERS column and the columns of Scope.
int Copies(const TRound &r, const QString &table, const TMemberSet &people)
{
    auto q = LocalQuery(S("SELECT RIDERS FROM ") + table + Scope, Keys(r));
    q->Open();
    int n = 0;
    for (; !q->Eof(); q->Next())
        n += MemberSet(q->Fields().at(0)->AsString()) == people ? 1 : 0;
    return n;
}

int DrawLedgerTeams(const TRound &r)
{
    struct TLine {
        int Rec = 0;
        QString UserName;
    };
    // lines and entries are filled from the same query in the same order, so one index fits both.
    // The indexes in a team's Lines rely on this.
    std::vector<TLine> lines;
    std::vector<TLedgerEntry> entries;
    {
        auto q = LocalQuery(S("SELECT REC, USERNAME, RIDERID FROM Journal") + Scope + S(" ORDER BY Rec ASC"), Keys(r));
        q->Open();
        // The first pass collects the line keys and gives the gauge its length; First() then
        // rewinds for the slower pass that looks up names and ranks.
        for (; !q->Eof(); q->Next())
            lines.push_back({q->Fields().at(0)->AsInteger(), q->Fields().at(1)->AsString()});
        q->First();
        TGauge gauge(S("Drawing Teams from Ledger"), int(lines.size()) + 1);
        for (; !q->Eof(); q->Next()) {
            TLedgerEntry e;
            e.Member.RiderID = q->Fields().at(2)->AsInteger();
            e.Member.Name = ContestantName(r, e.Member.RiderID, &e.Found);
            // Relies on the line above having set Found; an unknown contestant ranks 0 without a
            // query.
            e.Member.Rank = e.Found ? MemberRank(r, e.Member.RiderID) : 0;
            entries.push_back(std::move(e));
            gauge.Step();
        }
    }
    const std::vector<TTeam> teams = LedgerDraw(entries, r.RiderCnt);
    if (teams.empty())
        return 0;
    return Stored([&] {
        TGauge gauge(S("Creating Teams"), int(teams.size()) + 1);
        TWriter writer(r, int(teams.size()));
        // A line keeps its own contestant's name: the heeler's fee is his.
        auto rename = LocalQuery(S("UPDATE Journal SET TeamID = :TeamID, Horse = :Horse WHERE Rec = :Rec "
                                   "AND UserName = :UserName"));
        rename->CountRows = false;
        // A line now entered as its team's no longer runs alone: the entry
        // row made for the contestant would be a second run and a second fee
        // in the purse.
        auto alone = LocalQuery(S("DELETE FROM Riders") + Scope
                                    + S(" AND GJRec = :Rec AND UserName = :UserName AND (TeamID IS NULL OR TeamID = 0)"),
                                Keys(r));
        alone->CountRows = false;
        for (const TTeam &t : teams) {
            // The team row comes first because its lines need the number it was given.
            const int id = writer.Write(t, true);
            for (int l : t.Lines) {
                rename->ParamByName(S("TeamID")) = id;
                // beside the contestant's name, the partner's
                const bool header = entries[size_t(l)].Found && entries[size_t(l)].Member.Name == t.Header;
                // For header A with healer B, A's line gets B and B's line gets A. A line whose
                // contestant was not found gets the healer text.
                rename->ParamByName(S("Horse")) = header || !entries[size_t(l)].Found ? t.Healer : t.Header;
                rename->ParamByName(S("Rec")) = lines[size_t(l)].Rec;
                rename->ParamByName(S("UserName")) = lines[size_t(l)].UserName;
                rename->ExecSQL();
                // The delete needs a matching GJRec and no team number, so the rows just written,
                // numbered from 1 up, are not touched.
                alone->ParamByName(S("Rec")) = lines[size_t(l)].Rec;
                alone->ParamByName(S("UserName")) = lines[size_t(l)].UserName;
                alone->ExecSQL();
            }
            gauge.Step();
        }
        return int(teams.size());
    });
}

int DrawHeaderTeams(const TRound &r)
{
    // Headers and Healers differ only in the name column, so one reader serves both; the fields
    // are read by position for that reason.
    const auto list = [&r](const char *table, const char *name) {
        auto q = LocalQuery(S("SELECT RIDERID, ") + S(name) + S(", RANK FROM ") + S(table) + Scope + S(" ORDER BY Rec ASC"),
                            Keys(r));
        q->Open();
        std::vector<TMember> out;
        for (; !q->Eof(); q->Next())
            out.push_back({q->Fields().at(0)->AsInteger(), q->Fields().at(1)->AsString(), q->Fields().at(2)->AsInteger()});
        return out;
    };
    const std::vector<TTeam> teams = HeaderDraw(list("Headers", "HEADER"), list("Healers", "HEALER"), r.RiderCnt);
    if (teams.empty())
        return 0;
    return Stored([&] {
        // Leaders and members come from the same two tables; only the caption changes.
        TGauge gauge(r.HeaderHealer ? S("Drawing from Headers/Healers") : S("Drawing from Leaders/Members"),
                     int(teams.size()) + 1);
        TWriter writer(r, int(teams.size()));
        for (const TTeam &t : teams) {
            writer.Write(t, false);
            gauge.Step();
        }
        return int(teams.size());
    });
}

int DrawTeams(const TRound &r, int Count, bool AllowDuplicates)
{
    if (r.RiderCnt <= 0) {
        Dialogs::MessageBox(S("Unable to draw teams, Riders for the Class is undefined."), S("Stadivo"));
        return 0;
    }
    int made = 0;
    std::vector<TRow> rows = TeamRows(r);
    // The ledger draw counts as the first of the Count draws. With Count 3 on a round without
    // teams, it makes the first set and the rotation is asked for two more, working from the rows
    // read again here. With Count 1 the work ends after the ledger draw.
    if (rows.empty()) {
        made = DrawLedgerTeams(r);
        --Count;
        rows = TeamRows(r);
    }
    if (Count <= 0 || rows.empty())
        return made;
    std::vector<TSeat> seats;
    seats.reserve(rows.size());
    QHash<int, int> ranks;
    // Keeps each rank found, 0 included, so a person who sits in many teams is looked up once.
    const auto rankOf = [&](int id) {
        auto it = ranks.find(id);
        if (it == ranks.end())
            it = ranks.insert(id, MemberRank(r, id));
        return *it;
    };
    // Hands the rotation the groupings the round already has, along with AllowDuplicates.
    std::set<TMemberSet> existing;
    for (const TRow &row : rows) {
        seats.push_back(SeatOf(row.Riders, row.Ranks, r.RiderCnt, rankOf));
        existing.insert(MemberSet(row.Riders));
    }
    std::vector<TTeam> teams = Rotate(seats, r.RiderCnt, Count, AllowDuplicates, std::move(existing));
    if (teams.empty())
        return made;
    // The ledger teams were stored by their own call of Stored, so they are still reported when
    // this step fails and adds 0.
    return made + Stored([&] {
        TGauge gauge(S("Drawing Teams"), int(teams.size()) + 1);
        TNames names(r);
        TWriter writer(r, int(teams.size()));
        int n = 0;
        for (TTeam &t : teams) {
            QStringList healers;
            // The rotated teams get their names here. The first rider becomes the header and the
            // others the healer text: riders 4, 9, 2 give the name of 4 as header and those of 9
            // and 2 joined by a comma. The hash adds up the names' hashes, so the order of the
            // riders does not affect what is added.
            for (size_t k = 0; k < t.Riders.size(); ++k) {
                const QString name = names(t.Riders[k]);
                t.Hash += HashStr(name);
                if (k == 0)
                    t.Header = name;
                else
                    healers << name;
            }
            t.Healer = healers.join(u',');
            writer.Write(t, false);
            // The window repaints every few hundred teams, not every one.
            if (++n % 256 == 0)
                gauge.Position(n);
        }
        return int(teams.size());
    });
}

int DrawRoundRobin(const TRound &r, bool AllowDuplicates)
{
    const int n = int(TeamRows(r).size());
    // Without teams there is nothing to rotate, so this draw does not fall back on the ledger as
    // DrawTeams would.
    if (n <= 0)
        return 0;
    const long long count = RoundRobinCount(n, r.RiderCnt);
    // The count can exceed what an int holds; it is capped because a plain conversion could turn
    // it into a wrong or negative number.
    return DrawTeams(r, int(std::min<long long>(count, INT_MAX)), AllowDuplicates);
}

int DrawTrueRoundRobin(const TRound &r, bool AllowDuplicates)
{
    auto q = LocalQuery(S("SELECT HEADER, LEADER, HEALER, RIDERS, RANKS FROM Riders") + Scope
                            + S(" ORDER BY TeamID ASC, Rec ASC"),
                        Keys(r));
    q->Open();
    // Gets one entry per seat, so a person who rides in several teams appears several times.
    std::vector<TMember> members;
    std::set<TMemberSet> existing;
    TNames names(r);
    for (; !q->Eof(); q->Next()) {
        const std::vector<int> riders = Pieces(q->Fields().at(3)->AsString());
        if (riders.empty())
            continue;
        const std::vector<int> ranks = Pieces(q->Fields().at(4)->AsString());
        // The names as the row shows them, where the contestant list has none.
        QStringList shown{q->Fields().at(r.HeaderHealer ? 0 : 1)->AsString()};
        shown << q->Fields().at(2)->AsString().split(u',');
        for (size_t k = 0; k < riders.size(); ++k) {
            QString name = names(riders[k]);
            if (name.isEmpty() && int(k) < shown.size())
                name = shown[int(k)];
            // The rank list may be shorter than the rider list; seats beyond its end get rank 0.
            members.push_back({riders[k], name, k < ranks.size() ? ranks[k] : 0});
        }
        existing.insert(MemberSet(riders));
    }
    const std::vector<TTeam> teams = TrueRoundRobin(members, AllowDuplicates, std::move(existing));
    if (teams.empty())
        return 0;
    return Stored([&] {
        TGauge gauge(S("True Round Robin"), int(teams.size()) + 1);
        TWriter writer(r, int(teams.size()));
        int n = 0;
        for (const TTeam &t : teams) {
            writer.Write(t, false);
            if (++n % 256 == 0)
                gauge.Position(n);
        }
        return int(teams.size());
    });
}

} // namespace TeamDraw
