// Member points of an event: each member run's points by its class's rule,
// the event's member-results record for one member association (header,
// fastest times, placings), the members' running totals, and the POINTS
// page's lists and grids.
//
// Generation and deletion reach the totals by one path (ApplyToTotals), so a
// deleted record takes out exactly what its generation put in.

#include <QComboBox>
#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "EventsU.h"
#include "EventsU_PointsP.h"
#include "core/Globals.h"
#include "core/MainViewU.h"
#include "core/NextModU.h"
#include "core/ProgressU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "events/AssocFrmU.h"
#include "platform/DataSetU.h"

namespace MbrPoints {

// Text shorter than width comes back whole, longer text loses its end. The inserts use it to keep
// values inside their columns, so a value later compared with a stored one has to be cut to the
// same width first.
QString Fit(const QString &text, int width) { return text.left(width); }

// Builds a condition to append to an existing WHERE, hence the leading AND. A district counts only
// together with a state: with State empty the result is empty and params stays untouched. With
// prefix "M." and both given it yields " AND M.STATE = :State AND M.DISTRICT = :District". The
// prefix goes into the SQL as text, so it must be a fixed alias; the two values travel as
// parameters.
QString Narrowing(const QString &prefix, const QString &State, const QString &District, QVariantHash &params)
{
    if (State.isEmpty())
        return QString();
    params[QStringLiteral("State")] = State;
    QString where = QStringLiteral(" AND ") + prefix + QStringLiteral("STATE = :State");
    if (!District.isEmpty()) {
        params[QStringLiteral("District")] = District;
        where += QStringLiteral(" AND ") + prefix + QStringLiteral("DISTRICT = :District");
    }
    return where;
}

// Maps a contestant to the memberships that match the association and narrowing, in REC order.
// Contestants without one are absent from the map, which is what lets the callers use a plain
// lookup as the test for membership. With PKey above zero the contestants come from that record's
// placings, otherwise from the current event's runs.
QHash<int, QList<TMembership>> Memberships(const QString &AssocStr, const QString &StateStr, const QString &DistrictStr,
                                           int PKey)
{
    // Points by rule and the results record, generated in one unit of work,
    // read the event's memberships on one snapshot: the second takes the
    // first's reading. Generation writes no memberships nor contestants.
    struct TKept {
        QStringList Key;
        // The database's Generation() when the rows were read; a different value now means the
        // kept rows may not be reused.
        quint64 Transaction = 0;
        QHash<int, QList<TMembership>> Rows;
    };
    // Holds a single reading, shared by all calls. One made in a unit of work for another key or
    // generation replaces it.
    static TKept kept;
    TDatabase *db = ServerMod->BKDatabase;
    // A reading by PKey is never kept, because its contestants depend on the placings stored at
    // that moment. Outside a unit of work nothing is kept or reused either.
    const bool inWork = PKey <= 0 && ServerMod->BKTransaction->WorkDepth() > 0;
    const QStringList key{db->ConnectionName(), SysObj->Association, QString::number(SysObj->Event), AssocStr, StateStr,
                          DistrictStr};
    if (inWork && kept.Transaction == db->Generation() && kept.Key == key)
        return kept.Rows;
    QVariantHash params{{QStringLiteral("Association"), SysObj->Association}, {QStringLiteral("Assoc"), AssocStr}};
    const QString where = Narrowing(QStringLiteral("M."), StateStr, DistrictStr, params);
    // Only the memberships of the contestants at hand: the run list's, or
    // the record's placings'.
    QString from;
    if (PKey > 0) {
        params[QStringLiteral("PKey")] = PKey;
        // DISTINCT matters here and in the other branch: a contestant with three runs would
        // otherwise join to the same membership three times, and the callers would record and
        // total it three times.
        from = QStringLiteral("(SELECT DISTINCT RIDERID FROM MbrResultsDet WHERE PKEY = :PKey) C");
    } else {
        params[QStringLiteral("Event")] = SysObj->Event;
        from = QStringLiteral("(SELECT DISTINCT RIDERID FROM Riders WHERE ASSOCIATION = :Association AND EVENT = :Event) C");
    }
    // The fixed order by REC decides the order of a contestant's memberships, and with it the
    // order in which GenMbrResults writes the placings.
    auto q = LocalQuery(QStringLiteral("SELECT M.REC, M.RIDERID, M.MEMBER FROM ") + from
                            + QStringLiteral(" JOIN Members M ON M.ASSOCIATION = :Association AND M.RIDERID = C.RIDERID "
                                             "WHERE M.ASSOC = :Assoc")
                            + where + QStringLiteral(" ORDER BY M.REC"),
                        params);
    q->Open();
    QHash<int, QList<TMembership>> out;
    for (q->First(); !q->Eof(); q->Next()) {
        const int rider = q->Fields().at(1)->AsInteger();
        out[rider].append({q->Fields().at(0)->AsInteger(), rider, q->Fields().at(2)->AsString()});
    }
    if (inWork)
        kept = {key, db->Generation(), out};
    return out;
}

// Gives the event's race classes in EORDER with their rounds and point rule. Counted means that
// the association behind the class was found, and it brings the rounds along; Scored means that a
// rule was found for it as well. A class that is counted but not scored still adds its entries and
// money to the results header, yet earns no points.
std::vector<TRaceClass> RaceClasses()
{
    const QVariantHash scope{{QStringLiteral("Association"), SysObj->Association}, {QStringLiteral("Event"), SysObj->Event}};
    auto cls = LocalQuery(QStringLiteral("SELECT ECLASS, EORDER, PAYRULES FROM EClasses WHERE ASSOCIATION = :Association "
                                         "AND EVENT = :Event AND RACE = TRUE ORDER BY EORDER ASC"),
                          scope);
    cls->Open();
    auto assoc = LocalQuery(QStringLiteral("SELECT FIRST 1 RULE FROM Associations WHERE ASSOCIATION = :PayRules"));
    auto rule = LocalQuery(QStringLiteral("SELECT * FROM Rules WHERE RULE = :Rule"));
    auto points = LocalQuery(QStringLiteral("SELECT * FROM RulePoints WHERE RULE = :Rule"));
    // The event's rounds in one reading, by class.
    QHash<QString, std::vector<TRaceRound>> roundsOf;
    {
        // Ordered by class and round number, so that appending row by row leaves the rounds of a
        // class in ascending order.
        auto rounds = LocalQuery(QStringLiteral("SELECT ECLASS, ROUND_NUM, ETYPE, ADDED, ENTRIES, RMONEY, EFORMAT FROM "
                                                "EClassesDet WHERE ASSOCIATION = :Association AND EVENT = :Event "
                                                "ORDER BY ECLASS, ROUND_NUM ASC"),
                                 scope);
        rounds->Open();
        for (rounds->First(); !rounds->Eof(); rounds->Next()) {
            const auto &d = rounds->Fields();
            TRaceRound rd;
            rd.Round = d.at(1)->AsInteger();
            rd.EType = d.at(2)->AsString();
            rd.Added = d.at(3)->AsCurrency();
            rd.Entries = d.at(4)->AsInteger();
            rd.RMoney = d.at(5)->AsCurrency();
            rd.EFormat = d.at(6)->AsString();
            roundsOf[d.at(0)->AsString()].push_back(rd);
        }
    }
    // Classes mostly share their association's rule: each is read once.
    struct TRuleOf {
        bool Counted = false, Scored = false;
        TRule Rule;
    };
    QHash<QString, TRuleOf> rulesOf;
    // The reference returned points into rulesOf and holds only until the next insert there. The
    // loop below copies what it needs before it asks for another association.
    const auto ruleOf = [&](const QString &payRules) -> const TRuleOf & {
        auto it = rulesOf.constFind(payRules);
        if (it != rulesOf.constEnd())
            return it.value();
        TRuleOf c;
        // The query is closed and opened again so that it runs with the new parameter; the same
        // goes for the rule and its points below.
        assoc->Close();
        assoc->ParamByName(QStringLiteral("PayRules")) = payRules;
        assoc->Open();
        c.Counted = !assoc->IsEmpty();
        if (c.Counted) {
            rule->Close();
            rule->ParamByName(QStringLiteral("Rule")) = assoc->Fields().at(0)->Value();
            rule->Open();
            // An association whose RULE is null stays counted but unscored, even if the query for
            // the rule were to return a row.
            c.Scored = !assoc->Fields().at(0)->IsNull() && !rule->IsEmpty();
        }
        if (c.Scored) {
            TDataSet &r = *rule;
            const auto b = [&r](const char *n) { return r.FieldByName(QString::fromLatin1(n))->AsBoolean(); };
            c.Rule.Base = b("BASEBOOL");
            c.Rule.BasePoints = r.FieldByName(QStringLiteral("BASEPOINTS"))->AsInteger();
            c.Rule.Bonus = b("BONUSBOOL");
            c.Rule.DollarsWon = b("DOLLARSWON");
            c.Rule.AddedMoney = b("ADDEDMONEY");
            c.Rule.DivPlace = b("DIVPLACE");
            c.Rule.TimeLimited = b("TIMELIMITED");
            c.Rule.TimeLimit = r.FieldByName(QStringLiteral("TIMELIMIT"))->AsFloat();
            points->Close();
            points->ParamByName(QStringLiteral("Rule")) = r.FieldByName(QStringLiteral("RULE"))->Value();
            points->Open();
            for (points->First(); !points->Eof(); points->Next()) {
                TDataSet &p = *points;
                TRulePoints row;
                row.Entries = p.FieldByName(QStringLiteral("ENTRIES"))->AsInteger();
                row.Added = p.FieldByName(QStringLiteral("ADDED"))->AsCurrency();
                row.Points = p.FieldByName(QStringLiteral("POINTS"))->AsInteger();
                row.Places = p.FieldByName(QStringLiteral("PLACES"))->AsInteger();
                // Columns P1 to P40 land at indexes 0 to 39. PlaceList relies on this size when it
                // limits the number of places.
                for (int i = 1; i <= 40; ++i)
                    row.P[size_t(i - 1)] = p.FieldByName(QStringLiteral("P%1").arg(i))->AsInteger();
                c.Rule.Rows.push_back(row);
            }
        }
        // Stored even when no association or rule was found, so a missing one is looked up once
        // too.
        return rulesOf.insert(payRules, c).value();
    };
    std::vector<TRaceClass> out;
    for (cls->First(); !cls->Eof(); cls->Next()) {
        TRaceClass c;
        c.EClass = cls->Fields().at(0)->AsString();
        c.EOrder = cls->Fields().at(1)->AsInteger();
        const QString payRules = cls->Fields().at(2)->AsString();
        // An empty PAYRULES means the current association's rule.
        const TRuleOf &r = ruleOf(payRules.isEmpty() ? SysObj->Association : payRules);
        c.Counted = r.Counted;
        c.Scored = r.Scored;
        c.Rule = r.Rule;
        if (c.Counted)
            c.Rounds = roundsOf.value(c.EClass);
        out.push_back(c);
    }
    return out;
}

// Returns SQL text, not a number: placed in an INSERT it makes the server draw a key for each row,
// so the statement can run again and again without a REC parameter. The key that NextKey returns
// is not used.
QString KeyOf(const QString &table)
{
    NextMod->NextKey(table);
    return QStringLiteral("NEXT VALUE FOR ") + TNextMod::GeneratorName(table, QStringLiteral("REC"));
}

// Rounds to the nearest whole number with halves away from zero: 2.49 gives 2, 2.50 gives 3 and
// -2.50 gives -3.
int WholeNumber(Currency c) { return int(std::llround(c.ToDouble())); }

// Picks the row with the smallest Added that still reaches the round's added money, both compared
// as whole numbers; between equal amounts the row with fewer Places wins. With rows for 500, 1000
// and 2000, an added 750 takes the 1000 row, and so does 1000.40, which rounds to 1000. An added
// 2500 is above all three and gives 0.
int AddedMoneyAward(const TRule &rule, Currency added)
{
    const int whole = WholeNumber(added);
    const TRulePoints *best = nullptr;
    for (const TRulePoints &r : rule.Rows)
        if (WholeNumber(r.Added) >= whole
            && (!best || r.Added < best->Added || (r.Added == best->Added && r.Places < best->Places)))
            best = &r;
    return best ? best->Points : 0;
}

// Picks the row with the smallest Entries strictly above the number of entries, unlike the money
// rule, where an equal amount is enough. With rows for 10, 20 and 30, nine entries take the 10
// row, ten take the 20 row, and thirty find none, so the list is empty and no place earns a bonus.
std::vector<int> PlaceList(const TRule &rule, int entries)
{
    const TRulePoints *best = nullptr;
    for (const TRulePoints &r : rule.Rows)
        if (r.Entries > entries && (!best || r.Entries < best->Entries))
            best = &r;
    std::vector<int> out;
    if (best)
        for (int i = 0; i < std::clamp(best->Places, 0, 40); ++i)
            out.push_back(best->P[size_t(i)]);
    return out;
}

// Must be called before the first run of each round, since it clears the best time, division and
// countdown left by the previous one. It keeps a pointer to the rule, not a copy, so the rule has
// to outlive the scoring of the round; GenMbrPoints holds its classes for that long.
void TRoundScorer::Begin(const TRule &rule, const TRaceRound &round)
{
    Rule = &rule;
    // The upper bound of a valid time. Score takes only times below it, so the first valid run
    // replaces it.
    Best = 900;
    LastDiv.clear();
    First = true;
    Award = Running = Position = 0;
    Places.clear();
    if (rule.Bonus && rule.AddedMoney)
        Award = AddedMoneyAward(rule, round.Added);
    if (rule.Bonus && rule.DivPlace)
        Places = PlaceList(rule, round.Entries);
}

// Scores one run from the state left by the runs before it, so the order of calls is part of the
// result: division by division, then by place and time, as TEventRuns delivers them. A run without
// a valid time returns 0 and changes nothing. With bonusDue false the run gets its base points at
// most and uses up no place in its division.
int TRoundScorer::Score(const TRun &run, bool bonusDue)
{
    const TRule &rule = *Rule;
    if (!(run.Time > 0 && run.Time < 900))
        return 0;
    // Lowered before the limit is tested, so a run that sets a new best is compared with itself.
    Best = std::min(Best, run.Time);
    int points = rule.Base ? rule.BasePoints : 0;
    // Beyond the limit the base points go too. With a limit of 2.0 and a best of 15.0, a time of
    // 17.5 scores 0, while 17.0 still counts because the difference must exceed the limit. Such a
    // run leaves before the division state is touched, so it takes no place from the next one.
    if (rule.TimeLimited && run.Time - Best > rule.TimeLimit)
        return 0;
    if (!rule.Bonus || !bonusDue)
        return points;
    // First covers the opening run of the round: its division could be empty and thus equal to the
    // cleared LastDiv.
    const bool newDiv = First || run.Div != LastDiv;
    First = false;
    LastDiv = run.Div;
    // The three kinds of bonus exclude each other, and money won goes first when a rule has
    // several set. It adds the run's money as whole points, so 125.50 adds 126.
    if (rule.DollarsWon) {
        if (run.Money > Currency())
            points += WholeNumber(run.Money);
    } else if (rule.AddedMoney) {
        // Each division starts again at the full award and counts down by one per run: an award of
        // 3 gives 3, 2, 1 and then 0 for the rest.
        if (newDiv)
            Running = Award;
        points += Running;
        Running = std::max(0, Running - 1);
    } else if (rule.DivPlace) {
        if (newDiv)
            Position = 0;
        // Position advances only when a place pays. With a list of 5, 4, 3 the first three runs of
        // a division that are due a bonus get 5, 4 and 3, and the fourth keeps its base points.
        if (Position < int(Places.size()))
            points += Places[size_t(Position++)];
    }
    return points;
}

// ---------------------------------------------------------------- totals

namespace {

// Identifies one totals row: a contestant under one membership, in one class and division.
// Equality and qHash have to cover the same four fields, or lookups would miss rows already
// stored.
struct TTotalKey {
    int RiderID, MRec;
    QString EClass, Div;
    bool operator==(const TTotalKey &o) const
    {
        return RiderID == o.RiderID && MRec == o.MRec && EClass == o.EClass && Div == o.Div;
    }
};
size_t qHash(const TTotalKey &k, size_t seed = 0) { return qHashMulti(seed, k.RiderID, k.MRec, k.EClass, k.Div); }

struct TTotal {
    int Rec = 0; // 0: not stored yet
    int Points = 0;
    Currency Money;
    // Set once a placing of the record reaches this total. The rest of the association's totals
    // are loaded too, but without this mark they are not written back.
    bool Touched = false;
};

} // namespace

// Adds the placings of one record to the members' totals, or takes them out with Sign at -1. It
// loads the association's totals, changes them in memory and writes back those touched, so several
// placings of a member in one class and division cost a single statement. It commits nothing
// itself; the callers hold the unit of work. A total of 12 and a placing of 5 become 17 when added
// and 7 when removed.
void ApplyToTotals(int PKey, int Sign, TProgress &Progress, int Bar, const TNarrowedMemberships *read)
{
    // The generation that wrote the placings gives them: read again they
    // would cost as much as the memberships.
    std::vector<TPlacing> readPlacings;
    if (!read || !read->Placings) {
        auto q =
            LocalQuery(QStringLiteral("SELECT RIDERID, ASSOC, STATE, DISTRICT, MEMBER, ECLASS, DIV, POINTS, RMONEY "
                                      "FROM MbrResultsDet WHERE PKEY = :PKey ORDER BY REC"),
                       {{QStringLiteral("PKey"), PKey}});
        q->Open();
        readPlacings.reserve(size_t(q->RecordCount()));
        for (q->First(); !q->Eof(); q->Next()) {
            const auto &f = q->Fields();
            readPlacings.push_back({f.at(0)->AsInteger(), f.at(1)->AsString(), f.at(2)->AsString(), f.at(3)->AsString(),
                                    f.at(4)->AsString(), f.at(5)->AsString(), f.at(6)->AsString(), f.at(7)->AsInteger(),
                                    f.at(8)->AsCurrency()});
        }
    }
    // A reference, not a copy: the vector handed over by the caller must live until this call
    // returns.
    const std::vector<TPlacing> &placings = read && read->Placings ? *read->Placings : readPlacings;
    Progress.Range(int(placings.size()) + 1, Bar);
    // Leaves before the totals of the whole association are read for nothing.
    if (placings.empty()) {
        Progress.Fill(Bar);
        return;
    }

    // The memberships the record was generated from: its member association
    // and narrowing, each placing's own membership number.
    QHash<QString, QHash<int, QList<TMembership>>> byNarrowing;
    QHash<TTotalKey, TTotal> totals;
    {
        auto q = LocalQuery(QStringLiteral("SELECT REC, RIDERID, MREC, ECLASS, DIV, POINTS, RMONEY FROM MembersDet "
                                           "WHERE ASSOCIATION = :Association"),
                            {{QStringLiteral("Association"), SysObj->Association}});
        q->Open();
        for (q->First(); !q->Eof(); q->Next()) {
            const auto &f = q->Fields();
            TTotal t;
            t.Rec = f.at(0)->AsInteger();
            t.Points = f.at(5)->AsInteger();
            t.Money = f.at(6)->AsCurrency();
            totals.insert({f.at(1)->AsInteger(), f.at(2)->AsInteger(), f.at(3)->AsString(), f.at(4)->AsString()}, t);
        }
    }

    for (const TPlacing &pl : placings) {
        const int points = pl.Points * Sign;
        const Currency money = Sign < 0 ? -pl.Money : pl.Money;
        Progress.Step(Bar);
        const QString &assoc = pl.Assoc, &state = pl.State, &district = pl.District;
        // The separator keeps different combinations apart: without it "AB" with "C" and "A" with
        // "BC" would share one entry.
        const QString narrowing = assoc + u'\x1f' + state + u'\x1f' + district;
        // Each narrowing is resolved once. The caller's rows serve only if its three texts equal
        // those stored in the placing, which is why GenMbrResults cuts them to the column widths;
        // otherwise the memberships are read for this record.
        if (!byNarrowing.contains(narrowing))
            byNarrowing.insert(narrowing, read && read->Assoc == assoc && read->State == state && read->District == district
                                              ? read->Rows
                                              : Memberships(assoc, state, district, PKey));
        const int rider = pl.RiderID;
        const QString &member = pl.Member;
        // A contestant may hold several memberships under one association, and the record has a
        // placing for each. Matching on the number sends a placing to its own membership instead
        // of adding it to all of them. A placing whose membership is no longer found changes no
        // total.
        for (const TMembership &m : byNarrowing[narrowing].value(rider)) {
            if (m.Member != member)
                continue;
            // The lookup creates an empty total with Rec 0 when the member has no row for this
            // class and division; that zero later selects the INSERT.
            TTotal &t = totals[{rider, m.Rec, pl.EClass, pl.Div}];
            t.Points += points;
            t.Money += money;
            t.Touched = true;
        }
    }

    std::unique_ptr<TQuery> ins;
    auto upd = LocalQuery(QStringLiteral("UPDATE MembersDet SET POINTS = :Points, RMONEY = :RMoney WHERE REC = :Rec"));
    upd->CountRows = false;
    for (auto it = totals.begin(); it != totals.end(); ++it) {
        const TTotal &t = it.value();
        // A totals row that comes down to nothing stays: the member
        // placed in that class and division.
        if (!t.Touched || (t.Rec == 0 && Sign < 0))
            continue;
        if (t.Rec == 0) {
            // Built when the first new row turns up, so a record that touches only existing totals
            // does not call KeyOf.
            if (!ins)
                ins = LocalQuery(QStringLiteral("INSERT INTO MembersDet (REC, ASSOCIATION, RIDERID, MREC, ECLASS, DIV, "
                                                "POINTS, RMONEY) VALUES (")
                                 + KeyOf(QStringLiteral("MembersDet"))
                                 + QStringLiteral(", :Association, :RiderID, :MRec, :EClass, :Div, :Points, :RMoney)"));
            ins->CountRows = false;
            ins->ParamByName(QStringLiteral("Association")) = SysObj->Association;
            ins->ParamByName(QStringLiteral("RiderID")) = it.key().RiderID;
            ins->ParamByName(QStringLiteral("MRec")) = it.key().MRec;
            ins->ParamByName(QStringLiteral("EClass")) = it.key().EClass;
            ins->ParamByName(QStringLiteral("Div")) = it.key().Div;
            ins->ParamByName(QStringLiteral("Points")) = t.Points;
            ins->ParamByName(QStringLiteral("RMoney")).SetAsCurrency(t.Money);
            ins->ExecSQL();
        } else {
            upd->ParamByName(QStringLiteral("Rec")) = t.Rec;
            upd->ParamByName(QStringLiteral("Points")) = t.Points;
            upd->ParamByName(QStringLiteral("RMoney")).SetAsCurrency(t.Money);
            upd->ExecSQL();
        }
    }
    Progress.Fill(Bar);
}

} // namespace MbrPoints

using namespace MbrPoints;

namespace {

// The runs of every round of the current event in one reading, each
// round's in the order its own reading by DIV, PLACE and RTIME gives: a
// reading per round costs more than its rows.
class TEventRuns {
public:
    // Appends ECLASS and ROUND_NUM after the caller's columns, then notes for each class and round
    // which rows belong to it. The caller's columns must include neither a trailing comma nor rely
    // on any position after their own.
    explicit TEventRuns(const QString &columns)
        : Rows(LocalQuery(QStringLiteral("SELECT ") + columns
                              + QStringLiteral(", ECLASS, ROUND_NUM FROM Riders WHERE ASSOCIATION = :Association AND "
                                               "EVENT = :Event ORDER BY ECLASS, ROUND_NUM, DIV ASC, PLACE ASC, RTIME ASC"),
                          {{QStringLiteral("Association"), SysObj->Association}, {QStringLiteral("Event"), SysObj->Event}}))
    {
        Rows->Open();
        // The two appended columns are the last ones, whatever the caller asked for.
        const int cls = Rows->FieldCount() - 2;
        int n = 0;
        // Row numbers start at 1 and are what the generations pass to SetRecNo. Rows arrive in the
        // order by division, place and time, so each list keeps that order.
        for (Rows->First(); !Rows->Eof(); Rows->Next())
            Of[Key(Rows->Fields().at(cls)->AsString(), Rows->Fields().at(cls + 1)->AsInteger())].push_back(++n);
    }
    // The row numbers of a round's runs.
    QList<int> Round(const QString &eclass, int round) const { return Of.value(Key(eclass, round)); }
    // There is one cursor for the whole reading: SetRecNo moves it, and the values seen through
    // Fields() change with it.
    TDataSet &Data() { return *Rows; }

private:
    // Text compares as the engine compares it, trailing spaces aside.
    static QString Key(QString eclass, int round)
    {
        // So a class read from Riders with trailing spaces still meets the same class read from
        // EClasses without them.
        while (eclass.endsWith(u' '))
            eclass.chop(1);
        return eclass + u'\x1f' + QString::number(round);
    }
    std::unique_ptr<TQuery> Rows;
    QHash<QString, QList<int>> Of;
};

// The columns both generations read, in one reading: GenMbrPoints's
// first, then what GenMbrResults adds.
const QString RunColumns = QStringLiteral("REC, USERNAME, RIDERID, DIV, RTIME, RMONEY, POINTS, VTIME, RNAME, HORSE, PLACE");
// Positions in RunColumns, in the same order, followed by the two columns that TEventRuns appends.
// A column added to one has to be added to the other at the same place, before REClass.
enum { RRec, RUserName, RRiderID, RDiv, RTime, RMoney, RPoints, RVTime, RName, RHorse, RPlace, REClass, RRound };

// Points by rule and the results record, generated in one unit of work,
// read the runs once: the second takes the first's reading with the points
// it stored. Nothing else writes the runs between the two.
struct TKeptRuns {
    QStringList Key;
    // The generation in which the points were written; GenMbrResults takes the reading only while
    // it is still the current one.
    quint64 Transaction = 0;
    std::unique_ptr<TEventRuns> Runs;
    QHash<int, int> Written; // REC -> the points stored
};
TKeptRuns &KeptRuns()
{
    static TKeptRuns kept;
    return kept;
}
// The member association, state and district are not part of the key, because the runs are read
// for the whole event and narrowed to members later.
QStringList RunsKey()
{
    return {ServerMod->BKDatabase->ConnectionName(), SysObj->Association, QString::number(SysObj->Event)};
}

// Other round types earn no points and give no placings, though GenMbrResults still counts their
// entries and money in the header. The comparison is exact, including case.
bool ScoredType(const QString &etype) { return etype == u"Long" || etype == u"Short"; }

// The index of a division here is also its index in the array of fastest times in GenMbrResults,
// so the two must keep the same length.
const QStringList SixDivisions{QStringLiteral("1D"), QStringLiteral("2D"), QStringLiteral("3D"),
                               QStringLiteral("4D"), QStringLiteral("5D"), QStringLiteral("6D")};

// Null when there is no main view, no such control, or the control is not a combo box; the two
// functions below test for that.
QComboBox *PageCombo(const char *name)
{
    return MainView ? qobject_cast<QComboBox *>(MainView->Control(QString::fromLatin1(name))) : nullptr;
}

QString ComboText(const char *name)
{
    QComboBox *c = PageCombo(name);
    return c ? c->currentText() : QString();
}

// A list of the page from the first column of the rows, empty values left
// out; its text is the first value read.
void FillPageCombo(const char *name, TQuery &q)
{
    QComboBox *c = PageCombo(name);
    if (!c)
        return;
    // Refilling would otherwise fire the combo's change signals for each intermediate state. The
    // Load methods call the next level themselves once the list is complete.
    const QSignalBlocker quiet(c);
    c->clear();
    QString first;
    bool firstRead = false;
    for (q.First(); !q.Eof(); q.Next()) {
        const QString v = q.Fields().at(0)->AsString();
        if (!firstRead) {
            first = v;
            firstRead = true;
        }
        if (!v.isEmpty())
            c->addItem(v);
    }
    // An empty first value was not added as an item, so findText gives -1 and nothing is selected.
    const int at = c->findText(first);
    c->setCurrentIndex(at);
    // An editable combo can show the first value even when it is empty and has no item.
    if (c->isEditable())
        c->setEditText(first);
}

// Adds a stored record to the totals in a unit of work of its own, with its own progress window.
// With read null, both placings and memberships come from the database.
void AddToTotals(int PKey, const TNarrowedMemberships *read)
{
    if (PKey <= 0)
        return;
    TLocalWork work;
    TProgress progress;
    progress.Start(QStringLiteral("Updating Members"), 1);
    ApplyToTotals(PKey, +1, progress, 0, read);
    work.Commit();
    progress.Finish();
}

} // namespace

// ---------------------------------------------------------------- points by rule

void TEventObj::GenMbrPoints(const QString &AssocStr, const QString &StateStr, const QString &DistrictStr, bool NoTimes)
{
    // The points do not depend on it; GenMbrResults uses the same argument to choose which runs it
    // records.
    Q_UNUSED(NoTimes);
    // The steps below depend on their order: the scored rounds decide which points start from
    // zero, the reading of the runs then finds every contestant's first run, and only after that
    // are the members' runs scored round by round and stored.
    TLocalWork work;
    const std::vector<TRaceClass> classes = RaceClasses();
    TProgress progress;
    progress.Start(QStringLiteral("Member Points"), int(classes.size()) + 1);
    QCoreApplication::processEvents();

    // The rounds this call scores: their runs' points are all written anew,
    // so for the bonus they count as not scored yet.
    QSet<QPair<QString, int>> scored;
    for (const TRaceClass &c : classes)
        if (c.Scored)
            for (const TRaceRound &r : c.Rounds)
                if (ScoredType(r.EType))
                    scored.insert(qMakePair(c.EClass, r.Round));

    // Each contestant's first run of the event by VTIME (an empty one first,
    // as the engine orders them; then by REC), and every run's points as
    // this call leaves them.
    KeptRuns() = TKeptRuns();
    auto read = std::make_unique<TEventRuns>(RunColumns);
    TEventRuns &runs = *read;
    QHash<int, int> written;
    QHash<int, int> firstRun;
    QHash<int, int> pointsOf;
    {
        struct TFirst {
            int Rec;
            bool NoTime;
            double VTime;
        };
        // Orders two runs of one contestant, with REC as the last word, so the choice of the first
        // run does not depend on the order in which the rows arrive.
        const auto before = [](const TFirst &a, const TFirst &b) {
            if (a.NoTime != b.NoTime)
                return a.NoTime;
            if (!a.NoTime && a.VTime != b.VTime)
                return a.VTime < b.VTime;
            return a.Rec < b.Rec;
        };
        QHash<int, TFirst> first;
        TDataSet &q = runs.Data();
        for (q.First(); !q.Eof(); q.Next()) {
            const auto &f = q.Fields();
            const int rec = f.at(RRec)->AsInteger();
            const int rider = f.at(RRiderID)->AsInteger();
            const TFirst run{rec, f.at(RVTime)->IsNull(), f.at(RVTime)->AsFloat()};
            auto it = first.find(rider);
            if (it == first.end())
                first.insert(rider, run);
            else if (before(run, *it))
                *it = run;
            // Points in rounds that this call does not score keep their stored value, so a first
            // run that already earned points in one of them still blocks the bonus later.
            pointsOf.insert(rec, scored.contains(qMakePair(f.at(REClass)->AsString(), f.at(RRound)->AsInteger()))
                                     ? 0
                                     : f.at(RPoints)->AsInteger());
        }
        for (auto it = first.cbegin(); it != first.cend(); ++it)
            firstRun.insert(it.key(), it->Rec);
    }
    // Read after the runs: a reading before the first write renews the
    // snapshot, and the results record takes these memberships only when
    // they are of the snapshot the points were written in.
    const auto members = Memberships(AssocStr, StateStr, DistrictStr);

    TDataSet *rows = &runs.Data();
    auto upd = LocalQuery(QStringLiteral("UPDATE Riders SET POINTS = :Points WHERE REC = :Rec AND USERNAME = :UserName"));
    upd->CountRows = false;
    TRoundScorer scorer;
    for (const TRaceClass &c : classes) {
        if (c.Scored) {
            for (const TRaceRound &r : c.Rounds) {
                if (!ScoredType(r.EType))
                    continue;
                scorer.Begin(c.Rule, r);
                const QList<int> round = runs.Round(c.EClass, r.Round);
                progress.Range(int(round.size()) + 1, 1);
                for (const int n : round) {
                    rows->SetRecNo(n);
                    const auto &f = rows->Fields();
                    progress.Step(1);
                    const int rider = f.at(RRiderID)->AsInteger();
                    // Skipped before the scorer sees it: a run by someone who is not a member sets
                    // no best time, takes no bonus place, and keeps its stored points.
                    if (!members.contains(rider))
                        continue;
                    TRun run;
                    run.Div = f.at(RDiv)->AsString();
                    run.Time = f.at(RTime)->AsFloat();
                    run.Money = f.at(RMoney)->AsCurrency();
                    const int rec = f.at(RRec)->AsInteger();
                    // The bonus is due while the contestant's first run of the event stands at 0
                    // points. If run 11 is the first and has scored 6, run 12 gets base points
                    // alone; if run 11 came out at 0, run 12 may still earn the bonus. The value
                    // is looked up for each run because the line below changes it as scoring goes
                    // on.
                    const int points = scorer.Score(run, pointsOf.value(firstRun.value(rider, rec)) == 0);
                    pointsOf[rec] = points;
                    // Noted even when the stored value is already right, so the results record
                    // finds the points of all runs scored here.
                    written[rec] = points;
                    // A null is tested apart from the number, so that a run scoring 0 is stored as
                    // 0 and not left null. Rows that already hold the right points cost no UPDATE.
                    if (f.at(RPoints)->IsNull() || f.at(RPoints)->AsInteger() != points) {
                        upd->ParamByName(QStringLiteral("Points")) = points;
                        upd->ParamByName(QStringLiteral("Rec")) = rec;
                        upd->ParamByName(QStringLiteral("UserName")) = f.at(RUserName)->Value();
                        upd->ExecSQL();
                    }
                }
                progress.Fill(1);
                QCoreApplication::processEvents();
            }
        }
        progress.Step();
    }
    // Kept only for a unit of work that goes on after this one.
    if (ServerMod->BKTransaction->WorkDepth() > 1)
        KeptRuns() = {RunsKey(), ServerMod->BKDatabase->Generation(), std::move(read), std::move(written)};
    // The reading has to be kept before this line, while the depth still includes this method's
    // own unit of work.
    work.Commit();
    progress.Finish();
    QCoreApplication::processEvents();
}

// ---------------------------------------------------------------- member results

int TEventObj::GenMbrResults(const QString &AssocStr, const QString &StateStr, const QString &DistrictStr, bool NoTimes)
{
    // Builds the record in one pass over the runs: the header's sums come first, then the
    // placings, with the header row written at the first of them, and last the fastest times and
    // the member count. The totals follow once the placings' points are final. Returns the
    // record's key, or 0 when no run of a member was recorded.
    TLocalWork work;
    const std::vector<TRaceClass> classes = RaceClasses();
    const QString status = AssocFrm ? AssocFrm->Status() : QString();
    TProgress progress;
    progress.Start(QStringLiteral("Member Points"), int(classes.size()) + 1);
    QCoreApplication::processEvents();

    // Taken out and cleared whether it fits or not, so one reading serves at most one results
    // record.
    TKeptRuns kept = std::move(KeptRuns());
    KeptRuns() = TKeptRuns();
    const bool reuse = kept.Runs && kept.Key == RunsKey() && kept.Transaction == ServerMod->BKDatabase->Generation();
    std::unique_ptr<TEventRuns> read = reuse ? std::move(kept.Runs) : std::make_unique<TEventRuns>(RunColumns);
    const QHash<int, int> written = reuse ? kept.Written : QHash<int, int>();
    TEventRuns &runs = *read;
    // These sums cover all rounds of the counted classes, whatever their type and whoever ran, so
    // they have to be complete before the header is written.
    int entries = 0;
    Currency added, emoney;
    QString eformat;
    for (const TRaceClass &c : classes) {
        for (const TRaceRound &r : c.Rounds) {
            entries += int(runs.Round(c.EClass, r.Round).size());
            added += r.Added;
            emoney += r.RMoney;
            // Compared as text: the greatest format in text order stays, not the one of the last
            // round.
            if (r.EFormat > eformat)
                eformat = r.EFormat;
        }
        progress.Step();
    }
    progress.Fill();

    const auto members = Memberships(AssocStr, StateStr, DistrictStr);
    QSet<int> memberSet;
    // Stays 0 until the first placing. An event without one leaves no header, no times and no
    // change to the totals.
    int header = 0;
    std::vector<TPlacing> placings;
    // Fastest time of each class division, as the last recorded run left it.
    std::map<std::tuple<int, QString, QString>, QString> fastestOf;

    TDataSet *rows = &runs.Data();
    std::unique_ptr<TQuery> det;
    // Called once, right before the first placing, since the placings carry the header's key in
    // PKEY. MBRENTRIES starts at 0 because the members are not counted until the runs have been
    // walked through.
    const auto makeHeader = [&] {
        header = NextMod->NextKey(QStringLiteral("MbrResults"));
        det = LocalQuery(QStringLiteral("INSERT INTO MbrResultsDet (REC, USERNAME, PKEY, EORDER, ECLASS, ROUND_NUM, DIV, "
                                        "PLACE, ASSOC, STATE, DISTRICT, MEMBER, RIDERID, RNAME, HORSE, RTIME, RMONEY, "
                                        "POINTS) VALUES (")
                         + KeyOf(QStringLiteral("MbrResultsDet"))
                         + QStringLiteral(", :UserName, :PKey, :EOrder, :EClass, :Round, :Div, :Place, :Assoc, :State, "
                                          ":District, :Member, :RiderID, :RName, :Horse, :RTime, :RMoney, :Points)"));
        det->CountRows = false;
        auto ins = LocalQuery(QStringLiteral(
            "INSERT INTO MbrResults (REC, USERNAME, ASSOCIATION, ASSOC, STATE, DISTRICT, EVENT, ENAME, EDATE, ESTATUS, "
            "MBRENTRIES, ENTRIES, EMONEY, ADDED, EFORMAT) VALUES (:Rec, :UserName, :Association, :Assoc, :State, "
            ":District, :Event, :EName, :EDate, :EStatus, 0, :Entries, :EMoney, :Added, :EFormat)"));
        ins->ParamByName(QStringLiteral("Rec")) = header;
        ins->ParamByName(QStringLiteral("UserName")) = Fit(SysObj->UserName, 30);
        ins->ParamByName(QStringLiteral("Association")) = SysObj->Association;
        ins->ParamByName(QStringLiteral("Assoc")) = Fit(AssocStr, 30);
        ins->ParamByName(QStringLiteral("State")) = Fit(StateStr, 30);
        ins->ParamByName(QStringLiteral("District")) = Fit(DistrictStr, 30);
        ins->ParamByName(QStringLiteral("Event")) = SysObj->Event;
        ins->ParamByName(QStringLiteral("EName")) = Fit(SysObj->EName, 60);
        // An event without a valid date is stored with a null one.
        ins->ParamByName(QStringLiteral("EDate")) = BDate.isValid() ? QVariant(BDate) : QVariant();
        ins->ParamByName(QStringLiteral("EStatus")) = Fit(status, 30);
        ins->ParamByName(QStringLiteral("Entries")) = entries;
        ins->ParamByName(QStringLiteral("EMoney")).SetAsCurrency(emoney);
        ins->ParamByName(QStringLiteral("Added")).SetAsCurrency(added);
        ins->ParamByName(QStringLiteral("EFormat")) = Fit(eformat, 10);
        ins->ExecSQL();
    };

    progress.Zero();
    for (const TRaceClass &c : classes) {
        if (c.Scored) {
            const QString eclass = Fit(c.EClass, 30);
            for (const TRaceRound &r : c.Rounds) {
                if (!ScoredType(r.EType))
                    continue;
                // 999 lies above any time admitted below, so the first valid one replaces it. The
                // array begins anew with each round.
                double fastest[6] = {999, 999, 999, 999, 999, 999};
                const QList<int> round = runs.Round(c.EClass, r.Round);
                progress.Range(int(round.size()) + 1, 1);
                for (const int n : round) {
                    rows->SetRecNo(n);
                    const auto &f = rows->Fields();
                    progress.Step(1);
                    const double rtime = f.at(RTime)->AsFloat();
                    // Runs with a zero or missing time count neither as a member entry nor as a
                    // placing.
                    if (!(rtime > 0))
                        continue;
                    const QString div = f.at(RDiv)->AsString();
                    const int d = SixDivisions.indexOf(div);
                    // Done before the test for membership, so the fastest time of a division is
                    // that of all contestants, not just members.
                    if (rtime < 900 && d >= 0)
                        fastest[d] = std::min(fastest[d], rtime);
                    const int rider = f.at(RRiderID)->AsInteger();
                    const auto found = members.constFind(rider);
                    if (found == members.constEnd())
                        continue;
                    // Counted before the test that follows: a member whose run is not recorded
                    // still belongs to MBRENTRIES, provided a record is made. The set counts a
                    // member with several runs once.
                    memberSet.insert(rider);
                    // With NoTimes a division is enough. Without it the run also needs a time
                    // under 900 and a division other than NT, so a 950 in NT is recorded in the
                    // first case only.
                    const bool recorded =
                        NoTimes ? !div.isEmpty() : !div.isEmpty() && div != u"NT" && rtime < 900;
                    if (!recorded)
                        continue;
                    // One placing per membership: a contestant with two numbers under this
                    // association gets two rows for the same run, and each feeds its own total.
                    for (const TMembership &m : found.value()) {
                        if (!header)
                            makeHeader();
                        // Each recorded run overwrites the entry with the division's best so far,
                        // written with three decimals, such as 15.200 for 15.2. Divisions outside
                        // the six get an empty text. The key begins with the class order, so the
                        // map later gives the times in that order.
                        fastestOf[{c.EOrder, eclass, Fit(div, 5)}] =
                            d >= 0 ? QString::number(fastest[d], 'f', 3) : QString();
                        det->ParamByName(QStringLiteral("UserName")) = Fit(SysObj->UserName, 30);
                        det->ParamByName(QStringLiteral("PKey")) = header;
                        det->ParamByName(QStringLiteral("EOrder")) = c.EOrder;
                        det->ParamByName(QStringLiteral("EClass")) = eclass;
                        det->ParamByName(QStringLiteral("Round")) = r.Round;
                        det->ParamByName(QStringLiteral("Div")) = Fit(div, 5);
                        det->ParamByName(QStringLiteral("Place")) = f.at(RPlace)->Value();
                        det->ParamByName(QStringLiteral("Assoc")) = Fit(AssocStr, 30);
                        det->ParamByName(QStringLiteral("State")) = Fit(StateStr, 30);
                        // Ten characters here, though the header keeps thirty. The copy in
                        // placings and the narrowing handed to the totals use ten as well, or
                        // their comparison would fail.
                        det->ParamByName(QStringLiteral("District")) = Fit(DistrictStr, 10);
                        det->ParamByName(QStringLiteral("Member")) = Fit(m.Member, 30);
                        det->ParamByName(QStringLiteral("RiderID")) = rider;
                        det->ParamByName(QStringLiteral("RName")) = Fit(f.at(RName)->AsString(), 30);
                        det->ParamByName(QStringLiteral("Horse")) = Fit(f.at(RHorse)->AsString(), 30);
                        det->ParamByName(QStringLiteral("RTime")) = rtime;
                        const Currency money = f.at(RMoney)->AsCurrency();
                        det->ParamByName(QStringLiteral("RMoney")).SetAsCurrency(money);
                        // A reused reading was made before GenMbrPoints stored its points, so its
                        // own column may be out of date; the points written come first, and the
                        // column serves the runs not scored there.
                        const auto stored = written.constFind(f.at(RRec)->AsInteger());
                        det->ParamByName(QStringLiteral("Points")) =
                            stored != written.constEnd() ? QVariant(*stored) : f.at(RPoints)->Value();
                        det->ExecSQL();
                        // A copy of the row just stored, cut to the same widths, which spares
                        // ApplyToTotals reading the placings back.
                        placings.push_back({rider, Fit(AssocStr, 30), Fit(StateStr, 30), Fit(DistrictStr, 10),
                                            Fit(m.Member, 30), eclass, Fit(div, 5),
                                            stored != written.constEnd() ? *stored : f.at(RPoints)->AsInteger(),
                                            money});
                    }
                }
                progress.Fill(1);
                QCoreApplication::processEvents();
            }
        }
        progress.Step();
    }
    progress.Fill();

    if (header) {
        auto time = LocalQuery(QStringLiteral("INSERT INTO MbrResultsTime (REC, USERNAME, PKEY, EORDER, ECLASS, DIV, "
                                              "FASTEST) VALUES (")
                               + KeyOf(QStringLiteral("MbrResultsTime"))
                               + QStringLiteral(", :UserName, :PKey, :EOrder, :EClass, :Div, :Fastest)"));
        time->CountRows = false;
        for (const auto &[key, fastest] : fastestOf) {
            time->ParamByName(QStringLiteral("UserName")) = Fit(SysObj->UserName, 30);
            time->ParamByName(QStringLiteral("PKey")) = header;
            time->ParamByName(QStringLiteral("EOrder")) = std::get<0>(key);
            time->ParamByName(QStringLiteral("EClass")) = std::get<1>(key);
            time->ParamByName(QStringLiteral("Div")) = std::get<2>(key);
            time->ParamByName(QStringLiteral("Fastest")) = fastest;
            time->ExecSQL();
        }
        // Fills in the number of distinct members, known only now.
        LocalQuery(QStringLiteral("UPDATE MbrResults SET MBRENTRIES = :Members, ENTRIES = :Entries WHERE REC = :Rec"),
                   {{QStringLiteral("Members"), int(memberSet.size())},
                    {QStringLiteral("Entries"), entries},
                    {QStringLiteral("Rec"), header}})
            ->ExecSQL();
    }
    progress.Finish();

    if (header) {
        if (AssocStr.contains(u"NBHA") || AssocStr == u"DEMO")
            NBHAPointsOf(header);
        // The participation scheme selects "ABRA" records only.
        if (AssocStr == u"ABRA")
            ABRAPointsOf(header);
        // The placings are of the memberships read above: the totals need
        // not read them again.
        // The schemes above rewrite the placings' points: then they are read.
        const bool rewritten = AssocStr.contains(u"NBHA") || AssocStr == u"DEMO" || AssocStr == u"ABRA";
        // Cut exactly as in the placings so that ApplyToTotals recognises the narrowing. A null
        // for the placings makes it read them from the table, with the points that the schemes
        // left there.
        const TNarrowedMemberships read{Fit(AssocStr, 30), Fit(StateStr, 30), Fit(DistrictStr, 10), members,
                                        rewritten ? nullptr : &placings};
        // Still inside this method's unit of work, so the record and its share of the totals are
        // committed together.
        AddToTotals(header, &read);
    }
    work.Commit();
    return header;
}

// For a record already stored: its placings and their memberships are both read back by key.
void TEventObj::AddRidersPoints(int PKey) { AddToTotals(PKey, nullptr); }

// Takes the record out of the totals first and deletes its rows afterwards. The order is binding,
// because both the placings and the contestants whose memberships are looked up come from
// MbrResultsDet.
void TEventObj::DelRidersPoints(int PKey)
{
    TLocalWork work;
    TProgress gauge(TProgress::Gauge);
    // Under the Delete button's window the record's placings count on the
    // second bar; alone, the window is this routine's.
    const bool own = !gauge.Showing();
    if (own)
        gauge.Start(QStringLiteral("Updating Members"), 1);
    ApplyToTotals(PKey, -1, gauge, own ? 0 : 1);
    // Totals below nothing in both points and money cannot be a member's.
    LocalQuery(QStringLiteral("DELETE FROM MembersDet WHERE POINTS < 0 AND RMONEY < 0"))->ExecSQL();
    const QVariantHash key{{QStringLiteral("PKey"), PKey}};
    // Placings and times go before the header whose key they carry.
    LocalQuery(QStringLiteral("DELETE FROM MbrResultsDet WHERE PKEY = :PKey"), key)->ExecSQL();
    LocalQuery(QStringLiteral("DELETE FROM MbrResultsTime WHERE PKEY = :PKey"), key)->ExecSQL();
    LocalQuery(QStringLiteral("DELETE FROM MbrResults WHERE REC = :PKey"), key)->ExecSQL();
    work.Commit();
    // A window that was already showing belongs to the caller and is left open.
    if (own)
        gauge.Finish();
    QCoreApplication::processEvents();
}

// ---------------------------------------------------------------- the POINTS page

void TEventObj::RefreshMbrResults(const QString &AssocStr, const QString &StateStr, const QString &DistrictStr)
{
    TQuery &h = *QryMod->MbrResultsQry;
    // Four combinations have a query of their own: nothing given, the association, the association
    // with a state, and all three. A state without an association, or a district without a state,
    // is not among them and leaves the query's SQL and parameters as they were.
    const bool a = !AssocStr.isEmpty(), s = !StateStr.isEmpty(), d = !DistrictStr.isEmpty();
    QString where;
    if (a && s && d)
        where = QStringLiteral(" AND Assoc = :Assoc AND State = :State AND District = :District");
    else if (a && s)
        where = QStringLiteral(" AND Assoc = :Assoc AND State = :State");
    else if (a && !d)
        where = QStringLiteral(" AND Assoc = :Assoc");
    const bool known = (a && (s || !d)) || (!a && !s && !d);
    // Closed in either case, so that reopening it below reads the records afresh even when the
    // selection has not changed.
    h.Close();
    if (known) {
        h.SetSQL(QStringLiteral("SELECT * FROM MbrResults WHERE Association = :Association") + where
                 + QStringLiteral(" ORDER BY EDate DESC"));
        h.ParamByName(QStringLiteral("Association")) = SysObj->Association;
        // These tests mirror the choice of the condition above: a parameter is set only if its
        // name occurs in the SQL.
        if (a)
            h.ParamByName(QStringLiteral("Assoc")) = AssocStr;
        if (a && s)
            h.ParamByName(QStringLiteral("State")) = StateStr;
        if (a && s && d)
            h.ParamByName(QStringLiteral("District")) = DistrictStr;
    }
    // Another combination keeps the selection it last had.
    if (!h.SQL().isEmpty())
        h.Open();
    // The levels below follow the header and class now current.
    if (h.Active() && h.AfterScroll)
        h.AfterScroll(h);
    if (TQuery &t = *QryMod->MbrResultsTimeQry; t.Active() && t.AfterScroll)
        t.AfterScroll(t);
    if (MainView)
        if (QWidget *print = MainView->Control(QStringLiteral("PrintPointsBtn")))
            print->setEnabled(true);
}

// First step of a chain: the association chosen on the page gives the states, the state gives the
// districts, and the three together give the results. Each step reads the combos as the step
// before left them, so a change of association has to start here.
void TEventObj::LoadMemberStates()
{
    auto q = LocalQuery(QStringLiteral("SELECT DISTINCT State FROM Members WHERE Association = :Association AND "
                                       "Assoc = :Assoc ORDER BY State ASC"),
                        {{QStringLiteral("Association"), SysObj->Association},
                         {QStringLiteral("Assoc"), ComboText("MbrAssocCombo")}});
    q->Open();
    FillPageCombo("StateCombo", *q);
    // Only after the state list is filled, because the districts are read for the state now shown.
    LoadMemberDistricts();
}

// Second step of the chain, and the entry point when only the state changes. It ends by refreshing
// the results with the three texts now on the page; a missing combo counts as empty text.
void TEventObj::LoadMemberDistricts()
{
    auto q = LocalQuery(QStringLiteral("SELECT DISTINCT District FROM Members WHERE Association = :Association AND "
                                       "Assoc = :Assoc AND State = :State ORDER BY District ASC"),
                        {{QStringLiteral("Association"), SysObj->Association},
                         {QStringLiteral("Assoc"), ComboText("MbrAssocCombo")},
                         {QStringLiteral("State"), ComboText("StateCombo")}});
    q->Open();
    FillPageCombo("DistrictCombo", *q);
    RefreshMbrResults(ComboText("MbrAssocCombo"), ComboText("StateCombo"), ComboText("DistrictCombo"));
}
