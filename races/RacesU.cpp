/*
 * Keeps the state of the class and round being worked on and does the database work around it:
 * loading their rows, counting entries and purse, building the run list's SQL, and adding,
 * carrying and deleting entries. ChangeClass fills EClassObj, which the entry count and the purse
 * then read, so it has to run before ChangeRound when the class changes. Most methods share the
 * query objects of QryMod, above all RidersQry, whose current record is an input to CarryTime and
 * is moved by the loops here. Writes are grouped in a TLocalWork and committed explicitly, and the
 * methods that change a round's entries end by having its figures recounted or its results marked
 * as changed.
 */
#include "RacesU.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QRadioButton>
#include <QSet>

#include "core/AdminFrmU.h"
#include "core/Globals.h"
#include "core/MainViewU.h"
#include "core/NextModU.h"
#include "core/OrderFrmU.h"
#include "core/ProgressU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "events/EventsU.h"
#include "games/TeamsFrmU.h"
#include "platform/DBGridU.h"
#include "platform/DialogsU.h"
#include "races/CarryFrmU.h"
#include "races/ClearListFrmU.h"

std::vector<TClassRec> ClassList;

namespace {

// Runs a query that yields one number. The bind callback must fill the parameters before Open; the
// first column of the first row is read without a test for an empty result, which suits SELECT
// COUNT(*), as it returns a row holding 0 when nothing matches.
int CountOf(const QString &sql, const std::function<void(TQuery &)> &bind)
{
    auto q = LocalQuery(sql);
    bind(*q);
    q->Open();
    return q->Fields().at(0)->AsInteger();
}

} // namespace

// RacesU_Payouts.cpp: the purse of the current round's entries as it will be
// paid, each entry waiting alone for a team paying one fee.
Currency RoundPurse(int Entries, int Riders, Currency Fee, double PayPercent, Currency Added);

// ---------------------------------------------------------------- plain rules

Currency Purse(int Entries, int Riders, Currency Fee, double PayPercent, Currency Added)
{
    // A class with 0 or fewer riders pays one fee per entry. The factors are widened before the
    // multiplication, so that the product is not formed in int.
    const int64_t count = int64_t(Entries) * int64_t(Riders > 0 ? Riders : 1);
    const Currency fees = Fee * count;
    // PayPercent is on the 0..100 scale here, and 0 or less pays out the whole fees, not none of
    // them. The added money is never reduced: 20 entries of 2 riders at a fee of 50 with 80
    // percent and 500 added give 40 * 50 = 2000, then 1600, then 2100.
    return (PayPercent > 0 ? fees * (PayPercent / 100.0) : fees) + Added;
}

// A drawn round stays in draw order after its standings, so that times
// typed down the list follow the draw; the places show by the title.
TRunOrder RunOrderOf(bool RDraw, bool Standings, bool Payouts)
{
    if (RDraw)
        return TRunOrder::ByDraw;
    return Standings || Payouts ? TRunOrder::ByPlace : TRunOrder::ByName;
}

// Names the run list's order from the first sort key of its ORDER BY text, ignoring the keys after
// the first comma. "Div ASC, Place ASC" leaves the key "div asc" and the field "div", shown as
// "Order: place". A column without a word of its own is shown by its lowercased name.
QString RunOrderCaption(const QString &OrderSql)
{
    const QString key = OrderSql.section(u',', 0, 0).trimmed().toLower();
    const QString field = key.section(u' ', 0, 0);
    QString what = field;
    // The draw order wraps its column in functions, so its first field is
    // "char_length(trim(dgroup))" and equals no column name; hence the search inside the key
    // instead of a comparison.
    if (key.contains(u"dgroup") || key.contains(u"rdraw"))
        what = QStringLiteral("draw");
    else if (field == u"div" || field == u"place")
        what = QStringLiteral("place");
    else if (field == u"rname" || field == u"last_name")
        what = QStringLiteral("name");
    else if (field == u"horse")
        what = QStringLiteral("animal");
    else if (field == u"rtime")
        what = QStringLiteral("time");
    else if (field == u"teamid" || field == u"tname")
        what = QStringLiteral("team");
    return QStringLiteral("Order: ") + what + (key.contains(u" desc") ? QStringLiteral(" (descending)") : QString());
}

QString RunOrderSql(TRunOrder Order)
{
    // ByName leaves the switch and shares the return below it, so a value without a case would
    // also sort by name.
    switch (Order) {
    case TRunOrder::ByPlace: return QStringLiteral("Div ASC, Place ASC");
    case TRunOrder::ByDraw: return DrawOrderSql();
    case TRunOrder::ByName: break;
    }
    return QStringLiteral("RName ASC");
}

QString DrawOrderSql()
{
    // DGroup is sorted as text, so its length comes first: "2" then stands before "10", which
    // plain text order would reverse. RDraw orders the entries within a group.
    return QStringLiteral("CHAR_LENGTH(TRIM(DGroup)) ASC, TRIM(DGroup) ASC, RDraw ASC");
}

// The engine sorts whole rows, and a run-list row is wide: only the keys
// are sorted, and the rows are fetched in that order by their primary key.
QString RunListSql(TRunOrder Order)
{
    // The round's condition stands inside the derived table, so only this round's keys are sorted,
    // and its parameters must be bound with BindRoundScope before opening. The outer query has no
    // ORDER BY of its own: the order is the one in which K delivers the keys. FIRST with the
    // largest 32-bit integer cuts nothing off.
    return QStringLiteral("SELECT R.* FROM (SELECT FIRST 2147483647 REC, USERNAME FROM Riders") + RoundScopeWhere()
           + QStringLiteral(" ORDER BY ") + RunOrderSql(Order)
           + QStringLiteral(") K JOIN Riders R ON R.REC = K.REC AND R.USERNAME = K.USERNAME");
}

// Returns the statement without a WHERE, so the caller must append RoundScopeWhere(); on its own
// it would count the rows of all rounds. In the Brackets form the prefixes keep the number ranges
// apart: RiderID 12 and TeamID 12 become 'P12' and 'T12' and count as two, while two rows with
// RiderID 12 count as one.
QString EntriesCountSql()
{
    // A games round holds a team's pool row and its tournament row: the
    // purse counts each team once, by person, else team, else row.
    if (EClassObj && EClassObj->EType == u"Brackets")
        return QStringLiteral("SELECT COUNT(DISTINCT IIF(COALESCE(RiderID, 0) <> 0, 'P' || RiderID, "
                              "IIF(COALESCE(TeamID, 0) <> 0, 'T' || TeamID, 'R' || Rec))) FROM Riders");
    return QStringLiteral("SELECT COUNT(*) FROM Riders");
}

QString DivisionName(int Division) { return QStringLiteral("%1D").arg(Division); }

// The Div value of a run without a time; DeleteRiders finds the no-times by it.
const QString &NoTimeDivision()
{
    static const QString nt = QStringLiteral("NT");
    return nt;
}

// ---------------------------------------------------------------- TRaceObj

TRaceObj::TRaceObj() = default;
// Defined here, where both form classes are complete types, as deleting the forms this object owns
// requires.
TRaceObj::~TRaceObj() = default;

// The form is created on the first call and then reused, so whatever its controls were left at is
// still there the next time. This object owns it; callers must not delete it.
TCarryFrm *TRaceObj::CarryForm()
{
    if (!FCarryFrm)
        FCarryFrm = std::make_unique<TCarryFrm>();
    return FCarryFrm.get();
}

TClearListFrm *TRaceObj::ClearListForm()
{
    if (!FClearListFrm)
        FClearListFrm = std::make_unique<TClearListFrm>();
    return FClearListFrm.get();
}

void TRaceObj::ChangeClass()
{
    // Lets events already queued run first, before the class query is closed and reopened. Such an
    // event can itself change state, so nothing should be read from SysObj or the queries ahead of
    // this call.
    QCoreApplication::processEvents();
    TQuery *c = QryMod->EClasses;
    {
        // UpDating is guarded only while the query is closed and reopened; the block ends before
        // the fields are read.
        TFlagGuard guard(SysObj->UpDating);
        c->Close();
        c->SetSQL(QStringLiteral(
            "SELECT * FROM EClasses WHERE Association = :Association AND Event = :Event AND EClass = :EClass"));
        BindClassScope(*c);
        c->Prepare();
        c->Open();
    }
    // When the class has no row, EClassObj keeps the values it already had.
    if (c->IsEmpty())
        return;
    TEClassObj &e = *EClassObj;
    e.EClass = c->FieldByName(QStringLiteral("ECLASS"))->AsString();
    e.EOrder = c->FieldByName(QStringLiteral("EORDER"))->AsInteger();
    e.Description = c->FieldByName(QStringLiteral("DESCRIPTION"))->AsString();
    e.Carrys = c->FieldByName(QStringLiteral("CARRYS"))->AsString();
    e.PayRules = c->FieldByName(QStringLiteral("PAYRULES"))->AsString();
    e.Scoring = c->FieldByName(QStringLiteral("SCORING"))->AsBoolean();
    e.EType = c->FieldByName(QStringLiteral("ETYPE"))->AsString();
    e.Race = c->FieldByName(QStringLiteral("RACE"))->AsBoolean();
    e.Seg = c->FieldByName(QStringLiteral("SEG"))->AsString();
    e.Points = c->FieldByName(QStringLiteral("POINTS"))->AsInteger();
    e.Use = c->FieldByName(QStringLiteral("USE"))->AsBoolean();
    e.Fee = c->FieldByName(QStringLiteral("FEE"))->AsCurrency();
    e.Riders = c->FieldByName(QStringLiteral("RIDERS"))->AsInteger();
    // The number of rounds is not taken from the class row but counted from the class's rows in
    // EClassesDet.
    e.Rounds = CountOf(QStringLiteral("SELECT COUNT(*) FROM EClassesDet WHERE Association = :Association "
                                      "AND Event = :Event AND EClass = :EClass"),
                       [](TQuery &q) { BindClassScope(q); });
}

// Works in two passes: it first recounts the entries and purse into the stored row, then reads
// that row back, so that the members and SysObj end up with what the database holds. A caller that
// already knows the number of entries passes it and spares the count.
void TRaceObj::ChangeRound(std::optional<int> entries)
{
    // Entries and purse into the round's row, committed at once.
    Entries = entries ? *entries : CountOf(EntriesCountSql() + RoundScopeWhere(), [](TQuery &q) { BindRoundScope(q); });
    {
        auto det = LocalQuery(QStringLiteral("SELECT RIDERS, FEE, PAYPERCENT, ADDED FROM EClassesDet") + RoundScopeWhere());
        BindRoundScope(*det);
        det->Open();
        // Only the round's one row is recounted; duplicates are left alone
        // rather than given another round's purse.
        if (det->RecordCount() == 1) {
            // An empty RIDERS column means one rider per entry, so that the purse is not worked
            // out from a missing number.
            Riders = det->FieldByName(QStringLiteral("RIDERS"))->IsNull() ? 1 : det->FieldByName(QStringLiteral("RIDERS"))->AsInteger();
            Fee = det->FieldByName(QStringLiteral("FEE"))->AsCurrency();
            PayPercent = det->FieldByName(QStringLiteral("PAYPERCENT"))->AsFloat();
            Added = det->FieldByName(QStringLiteral("ADDED"))->AsCurrency();
            RMoney = RoundPurse(Entries, Riders, Fee, PayPercent, Added);
            TLocalWork work;
            auto upd = LocalQuery(QStringLiteral("UPDATE EClassesDet SET Entries = :Entries, RMoney = :RMoney") + RoundScopeWhere());
            upd->ParamByName(QStringLiteral("Entries")) = Entries;
            upd->ParamByName(QStringLiteral("RMoney")).SetAsCurrency(RMoney);
            BindRoundScope(*upd);
            upd->ExecSQL();
            work.Commit();
        }
    }

    // Opened after the commit above, so that the row read back carries the new Entries and RMoney.
    TQuery *d = OpenRoundRow();
    // With no row, or with duplicates, the round's members stay as they were, apart from Entries,
    // which already holds the count. ShowRound below runs in either case.
    if (d->RecordCount() == 1) {
        SysObj->RndName = d->FieldByName(QStringLiteral("RNAME"))->AsString();
        AllRiders = d->FieldByName(QStringLiteral("ALLRIDERS"))->AsBoolean();
        RDate = d->FieldByName(QStringLiteral("RDATE"))->AsDate();
        Riders = d->FieldByName(QStringLiteral("RIDERS"))->AsInteger();
        Seg = d->FieldByName(QStringLiteral("SEG"))->AsInteger();
        Team = d->FieldByName(QStringLiteral("TEAM"))->AsBoolean();
        Entries = d->FieldByName(QStringLiteral("ENTRIES"))->AsInteger();
        Fee = d->FieldByName(QStringLiteral("FEE"))->AsCurrency();
        PayPercent = d->FieldByName(QStringLiteral("PAYPERCENT"))->AsFloat();
        Added = d->FieldByName(QStringLiteral("ADDED"))->AsCurrency();
        RMoney = d->FieldByName(QStringLiteral("RMONEY"))->AsCurrency();
        Maintain = d->FieldByName(QStringLiteral("MAINTAIN"))->AsBoolean();
        EFormat = d->FieldByName(QStringLiteral("EFORMAT"))->AsString();
        RType = d->FieldByName(QStringLiteral("ETYPE"))->AsString();
        SysObj->RDraw = d->FieldByName(QStringLiteral("RDRAW"))->AsBoolean();
        SysObj->Standings = d->FieldByName(QStringLiteral("STANDINGS"))->AsBoolean();
        SysObj->Payouts = d->FieldByName(QStringLiteral("PAID"))->AsBoolean();
        // Reads from the same row, so it has to come before anything reopens or moves this
        // dataset.
        LoadResults(*d);
        SysObj->SetRRound();
    }
    ShowRound();
}

// The division figures as SaveResults stored them, so that storing the
// round's state again never writes another round's figures over them.
void TRaceObj::LoadResults(TDataSet &d)
{
    // The tables of pointers tie the numbered columns to the separate members, so that one loop
    // can fill them. DivisionCount must not exceed their six elements, and the order within each
    // table has to follow the division number.
    Currency *money[] = {&D1Money, &D2Money, &D3Money, &D4Money, &D5Money, &D6Money};
    Currency *paid[] = {&D1Paid, &D2Paid, &D3Paid, &D4Paid, &D5Paid, &D6Paid};
    int *places[] = {&D1Places, &D2Places, &D3Places, &D4Places, &D5Places, &D6Places};
    int *placesPaid[] = {&D1PlacesPaid, &D2PlacesPaid, &D3PlacesPaid, &D4PlacesPaid, &D5PlacesPaid, &D6PlacesPaid};
    // One element shorter than the other tables, because the stored times are shifted by one:
    // D1TIME is the best time and D2TIME to D6TIME are the limits of divisions 1 to 5. With 15.2
    // in D1TIME and 15.7 in D2TIME, BTime becomes 15.2 and D1Time 15.7.
    double *limit[] = {&D1Time, &D2Time, &D3Time, &D4Time, &D5Time};
    for (int i = 0; i < DivisionCount; ++i) {
        const QString n = QString::number(i + 1);
        *money[i] = d.FieldByName(QStringLiteral("D%1MONEY").arg(n))->AsCurrency();
        *paid[i] = d.FieldByName(QStringLiteral("D%1PAID").arg(n))->AsCurrency();
        *places[i] = d.FieldByName(QStringLiteral("D%1PLACES").arg(n))->AsInteger();
        *placesPaid[i] = d.FieldByName(QStringLiteral("D%1PLACESPAID").arg(n))->AsInteger();
        // A division's stored time is where it starts: the best time, then
        // the limit of the division before.
        const double start = d.FieldByName(QStringLiteral("D%1TIME").arg(n))->AsFloat();
        if (i == 0)
            BTime = start;
        else
            *limit[i - 1] = start;
    }
}

// Works out Entries and RMoney in memory only; nothing is written to the round's row here, unlike
// in ChangeRound.
void TRaceObj::ComputeMoney()
{
    // A maintained round keeps the entries and purse it has.
    if (Maintain)
        return;
    if (AllRiders) {
        // With AllRiders, entries count only when they have a time above 0; an empty RTime fails
        // the SQL comparison and is left out as well.
        Entries = CountOf(QStringLiteral("SELECT COUNT(*) FROM Riders") + RoundScopeWhere() + QStringLiteral(" AND RTime > :RTime"),
                          [](TQuery &q) {
                              BindRoundScope(q);
                              q.ParamByName(QStringLiteral("RTime")) = 0;
                          });
    } else {
        // Otherwise the rows of the open run list are the entries, and a closed list counts as 0.
        Entries = QryMod->RidersQry->Active() ? QryMod->RidersQry->RecordCount() : 0;
    }
    // The class's riders per entry, as the payout counts them: the purse
    // shown is the one paid.
    const int riders = EClassObj ? EClassObj->Riders : 1;
    RMoney = AllRiders ? Purse(Entries, riders, Fee, PayPercent, Added)
                       : RoundPurse(Entries, riders, Fee, PayPercent, Added);
}

// ---------------------------------------------------------------- entries

QString EntryName(TDataSet &Line)
{
    const QString typed = Line.FieldByName(QStringLiteral("RNAME"))->AsString();
    // The typed name is returned as it stands, with surrounding blanks; trimming serves the test
    // alone.
    if (!typed.trimmed().isEmpty())
        return typed;
    // A line typed without a name is the contestant's own.
    auto who = LocalQuery(QStringLiteral("SELECT RNAME FROM AllNames WHERE Association = :Association AND RiderID = "
                                         ":RiderID"),
                          {{QStringLiteral("Association"), Line.FieldByName(QStringLiteral("ASSOCIATION"))->Value()},
                           {QStringLiteral("RiderID"), Line.FieldByName(QStringLiteral("RIDERID"))->Value()}});
    who->Open();
    // Without a matching contestant the blank name is handed back, so callers can still receive an
    // empty one.
    return who->IsEmpty() ? typed : who->Fields().at(0)->AsString();
}

// Turns one journal line into Gos rows of Riders, written as one unit of work. Without Line the
// current record of JournalQry is used. Nothing is added unless the line's class is found exactly
// once, is marked as a race, is of type Timed or Judged, and Gos is above 0.
void TRaceObj::AddRider(int Gos, TDataSet *Line)
{
    TDataSet &j = Line ? *Line : *QryMod->JournalQry;
    auto cls = LocalQuery(QStringLiteral(
        "Select * From EClasses Where Association = :Association and Event = :Event and EClass = :EClass"));
    cls->ParamByName(QStringLiteral("Association")) = j.FieldByName(QStringLiteral("ASSOCIATION"))->Value();
    cls->ParamByName(QStringLiteral("Event")) = j.FieldByName(QStringLiteral("EVENT"))->Value();
    cls->ParamByName(QStringLiteral("EClass")) = j.FieldByName(QStringLiteral("ECLASS"))->Value();
    cls->Open();
    if (cls->RecordCount() != 1 || !cls->FieldByName(QStringLiteral("RACE"))->AsBoolean())
        return;
    const QString type = cls->FieldByName(QStringLiteral("ETYPE"))->AsString();
    if (type != u"Timed" && type != u"Judged")
        return;
    if (Gos <= 0)
        return;
    TLocalWork work;
    auto ins = LocalQuery(QStringLiteral(
        "Insert Into Riders (Rec, UserName, Association, Event, EClass, Round_Num, RiderID, RName, Horse, TeamID, "
        "DGroup, RDraw, Carryover, GJRec, RClass, NickName, Rank, Pool)Values (:REc, :UserName, :Association, :Event, "
        ":EClass, :Round_Num, :RiderID, :RName, :Horse, :TeamID, :DGroup, :RDraw, :Carryover, :GJRec, :RClass, "
        ":NickName, :Rank, :Pool)"));
    const QString eclass = j.FieldByName(QStringLiteral("ECLASS"))->AsString().isEmpty() ? j.FieldByName(QStringLiteral("RMEMO"))->AsString() : j.FieldByName(QStringLiteral("ECLASS"))->AsString();
    const QString name = EntryName(j);
    // The entry shows its round's name and rank and the contestant's nick
    // name, as the run list lists them.
    auto round = LocalQuery(QStringLiteral("SELECT RNAME, RANK FROM EClassesDet WHERE Association = :Association AND "
                                           "Event = :Event AND EClass = :EClass AND Round_Num = :Round_Num"),
                            {{QStringLiteral("Association"), j.FieldByName(QStringLiteral("ASSOCIATION"))->Value()},
                             {QStringLiteral("Event"), j.FieldByName(QStringLiteral("EVENT"))->Value()},
                             {QStringLiteral("EClass"), eclass},
                             {QStringLiteral("Round_Num"), j.FieldByName(QStringLiteral("ROUND_NUM"))->Value()}});
    round->Open();
    // The round's name and rank are taken only from an unambiguous row; with none or several, both
    // columns stay empty.
    const bool oneRound = round->RecordCount() == 1;
    auto nick = LocalQuery(QStringLiteral("SELECT NICKNAME FROM AllNames WHERE Association = :Association AND RiderID "
                                          "= :RiderID"),
                           {{QStringLiteral("Association"), j.FieldByName(QStringLiteral("ASSOCIATION"))->Value()},
                            {QStringLiteral("RiderID"), j.FieldByName(QStringLiteral("RIDERID"))->Value()}});
    nick->Open();
    // The name is cut to 60 characters before it is stored, and an invalid QVariant stands for an
    // empty column.
    ins->ParamByName(QStringLiteral("RClass")) =
        oneRound ? QVariant(round->Fields().at(0)->AsString().left(60)) : QVariant();
    ins->ParamByName(QStringLiteral("Rank")) = oneRound ? round->Fields().at(1)->Value() : QVariant();
    ins->ParamByName(QStringLiteral("NickName")) =
        nick->RecordCount() == 1 ? nick->Fields().at(0)->Value() : QVariant();
    ins->ParamByName(QStringLiteral("Pool")) = EventObj && EventObj->PoolPlay;
    for (int i = 0; i < Gos; ++i) {
        // Every row needs a Rec of its own. The rest of the values are the same for all of them,
        // Round_Num included, so several goes become several entries of one round.
        ins->ParamByName(QStringLiteral("Rec")) = NextMod->NextRiderRec();
        // These columns have the same name in the journal and in Riders, so the parameter name
        // doubles as the field name.
        for (const char *c :
             {"UserName", "Association", "Event", "Round_Num", "RiderID", "Horse", "TeamID", "DGroup", "RDraw"})
            ins->ParamByName(QString::fromLatin1(c)) = j.FieldByName(QString::fromLatin1(c))->Value();
        ins->ParamByName(QStringLiteral("RName")) = name;
        ins->ParamByName(QStringLiteral("EClass")) = eclass;
        ins->ParamByName(QStringLiteral("Carryover")) = j.FieldByName(QStringLiteral("CARRY"))->AsBoolean();
        // Links the entry to its journal line; the delete methods use this number to find the line
        // and reset its TeamID.
        ins->ParamByName(QStringLiteral("GJRec")) = j.FieldByName(QStringLiteral("REC"))->Value();
        ins->ExecSQL();
    }
    // Committed before ResultsChanged is called, and that call is made only when the line belongs
    // to the association and event now open.
    work.Commit();
    // A new entry changes the purse and the places of a paid round.
    if (j.FieldByName(QStringLiteral("ASSOCIATION"))->AsString() == SysObj->Association
        && j.FieldByName(QStringLiteral("EVENT"))->AsInteger() == SysObj->Event)
        ResultsChanged(eclass, j.FieldByName(QStringLiteral("ROUND_NUM"))->AsInteger());
}

// Copies the times of the run list's current record to the same contestant in the later race
// classes of the event. It leaves the record where it is, so MarkCarrys can call it from its loop
// over the list.
void TRaceObj::CarryTime()
{
    TQuery &src = *QryMod->RidersQry;
    if (!src.Active() || src.IsEmpty())
        return;
    // The class row that is open decides what counts as later; EClassObj stands in when that query
    // is closed or empty.
    const int eorder = QryMod->EClasses->Active() && !QryMod->EClasses->IsEmpty()
                           ? QryMod->EClasses->FieldByName(QStringLiteral("EORDER"))->AsInteger()
                           : EClassObj->EOrder;
    auto later = LocalQuery(QStringLiteral("SELECT ECLASS, CARRYS FROM EClasses WHERE Association = :Association AND "
                                           "Event = :Event AND EOrder > :EOrder AND Race = :Race ORDER BY EOrder ASC"));
    later->ParamByName(QStringLiteral("Association")) = SysObj->Association;
    later->ParamByName(QStringLiteral("Event")) = SysObj->Event;
    later->ParamByName(QStringLiteral("EOrder")) = eorder;
    later->ParamByName(QStringLiteral("Race")) = true;
    later->Open();
    const QString horse = src.FieldByName(QStringLiteral("HORSE"))->AsString();
    QString sql = QStringLiteral("Update Riders Set RTime = :RTime, VTime = :VTime Where Association = :Association "
                                 "and Event = :Event and EClass = :EClass and Round_Num = :Round_Num and RName = :RName");
    // The horse narrows the match only when the run names one; otherwise the contestant's name
    // alone selects the entries. The parameter is bound under the same condition below, and the
    // two tests must stay alike.
    if (!horse.isEmpty())
        sql += QStringLiteral(" and Horse = :Horse");
    // Only target entries already marked as carryovers take the time, so a separately run entry of
    // the same contestant keeps its own.
    sql += QStringLiteral(" and Carryover = :Carryover");
    auto upd = LocalQuery(sql);
    TLocalWork work;
    for (; !later->Eof(); later->Next()) {
        // The first class set to "nocarry" ends the chain instead of being skipped. If the later
        // classes are A, B with "nocarry", and C, only A receives the time.
        if (later->Fields().at(1)->AsString().toLower() == u"nocarry")
            break;
        upd->ParamByName(QStringLiteral("RTime")) = src.FieldByName(QStringLiteral("RTIME"))->AsFloat();
        upd->ParamByName(QStringLiteral("VTime")) = src.FieldByName(QStringLiteral("VTIME"))->AsFloat();
        upd->ParamByName(QStringLiteral("Association")) = SysObj->Association;
        upd->ParamByName(QStringLiteral("Event")) = SysObj->Event;
        upd->ParamByName(QStringLiteral("EClass")) = later->Fields().at(0)->AsString();
        // The time goes into the round with the same number as the current one.
        upd->ParamByName(QStringLiteral("Round_Num")) = SysObj->RRound;
        upd->ParamByName(QStringLiteral("RName")) = src.FieldByName(QStringLiteral("RNAME"))->AsString();
        if (!horse.isEmpty())
            upd->ParamByName(QStringLiteral("Horse")) = horse;
        upd->ParamByName(QStringLiteral("Carryover")) = true;
        upd->ExecSQL();
    }
    work.Commit();
}

void TRaceObj::MarkCarrys()
{
    TQuery &r = *QryMod->RidersQry;
    // The operands are evaluated in order, so the question appears only when entries are being
    // marked, not when marks are being removed.
    const bool carry =
        MarkCarryovers && Dialogs::Ask(QStringLiteral("Carry times to incentive classes?")) && r.Active();
    // The carried times and the marks together.
    TLocalWork work;
    if (carry) {
        TProgress().Start(QStringLiteral("Carrying Times"), r.RecordCount() + 1);
        // The loop moves the run list's cursor because CarryTime reads the current record. The
        // marks tested are those the list was loaded with, not the ones written further down.
        for (r.First(); !r.Eof(); r.Next()) {
            if (r.FieldByName(QStringLiteral("CARRYOVER"))->AsBoolean())
                CarryTime();
            TProgress().Step();
        }
        TProgress().Finish();
    }
    // Sets the mark on the whole round to MarkCarryovers, so the same statement also clears it.
    auto upd = LocalQuery(QStringLiteral("UPDATE Riders SET Carryover = :Carryover") + RoundScopeWhere());
    upd->ParamByName(QStringLiteral("Carryover")) = MarkCarryovers;
    BindRoundScope(*upd);
    upd->ExecSQL();
    work.Commit();
    ShowRound();
}

// An Admin user passes without a dialog; anyone else has to get mrOk from the admin form, and
// without that form the answer is no.
bool TRaceObj::AdminCheck()
{
    if (SysObj->UserAccess == u"Admin")
        return true;
    if (!AdminFrm)
        return false;
    return Dialogs::ShowModal(AdminFrm) == mrOk;
}

void TRaceObj::PickTeams()
{
    if (TeamsFrm)
        Dialogs::ShowModal(TeamsFrm);
    // Runs even when the teams dialog was cancelled or does not exist, so the figures shown are
    // recounted in any case.
    ChangeRound();
}

void TRaceObj::DeleteRiders()
{
    // A paid round keeps its entries: its payouts and printed results
    // stand on them.
    if (RefusedForPayments(SysObj->RClass, SysObj->RRound))
        return;
    // The form is kept between calls, so its caption and the no-times choice are set again each
    // time.
    TClearListFrm *frm = ClearListForm();
    frm->NoTimesCk->setEnabled(true);
    frm->ClearListCk->setText(QStringLiteral("Clear Run List"));
    if (Dialogs::ShowModal(frm) != mrOk)
        return;
    TQuery &r = *QryMod->RidersQry;
    if (frm->SelectedCk->isChecked()) {
        // The selected rows of the run-list grid, by their keys.
        QSet<QPair<int, QString>> chosen;
        TDBGrid *grid = MainView ? MainView->Grid(TMainView::TGrid::Riders) : nullptr;
        if (grid && grid->selectionModel() && r.Active()) {
            // The selection is collected as keys, not row positions, because DeleteEntries walks
            // the list and removes rows, which shifts the positions.
            for (const QModelIndex &ix : grid->selectionModel()->selectedRows()) {
                const int rec = r.FieldByName(QStringLiteral("REC"))->Index, user = r.FieldByName(QStringLiteral("USERNAME"))->Index;
                chosen.insert({r.RowValue(ix.row(), rec).toInt(), r.RowValue(ix.row(), user).toString()});
            }
        }
        if (chosen.isEmpty()) {
            Dialogs::MessageBox(QStringLiteral("There are no records selected?"), Dialogs::Title());
        } else if (Dialogs::Ask(QStringLiteral("Clear selected records?")) && AdminCheck()) {
            DeleteEntries(chosen);
        }
    } else if (frm->NoTimesCk->isChecked()) {
        if (Dialogs::Ask(QStringLiteral("Clear No-Times?")) && AdminCheck()) {
            TLocalWork work;
            // The run-list query itself is reused to carry out the DELETE, so it has to be closed
            // first and afterwards no longer holds the list's SQL.
            r.Close();
            r.SetSQL(QStringLiteral("DELETE FROM Riders") + RoundScopeWhere() + QStringLiteral(" AND Div = :Div"));
            BindRoundScope(r);
            r.ParamByName(QStringLiteral("Div")) = NoTimeDivision();
            r.ExecSQL();
            work.Commit();
        }
    } else if (frm->ClearListCk->isChecked()) {
        if (Dialogs::Ask(QStringLiteral("Clear Run List for this class?")) && AdminCheck()) {
            TLocalWork work;
            if (r.Active()) {
                auto line = LocalQuery(QStringLiteral("UPDATE Journal SET TeamID = :TeamID WHERE UserName = :UserName and Rec = :Rec"));
                // The journal lines have to be released while the list is still open, since GJREC
                // and USERNAME come from its rows; the close and the DELETE follow. A TeamID of 0
                // takes the line off its team.
                for (r.First(); !r.Eof(); r.Next()) {
                    line->ParamByName(QStringLiteral("TeamID")) = 0;
                    line->ParamByName(QStringLiteral("UserName")) = r.FieldByName(QStringLiteral("USERNAME"))->Value();
                    line->ParamByName(QStringLiteral("Rec")) = r.FieldByName(QStringLiteral("GJREC"))->Value();
                    line->ExecSQL();
                }
            }
            r.Close();
            r.SetSQL(QStringLiteral("DELETE FROM Riders") + RoundScopeWhere());
            BindRoundScope(r);
            r.ExecSQL();
            r.SetSQL(QStringLiteral("DELETE FROM Scores") + RoundScopeWhere());
            BindRoundScope(r);
            r.ExecSQL();
            work.Commit();
        }
    }
    ChangeRound();
}

// Deletes the entries with the given keys from the open run list, one unit of work per entry. The
// scores and the journal's TeamID are dealt with and committed before the row itself goes, as both
// are found through its fields. An interruption leaves the entries already handled deleted.
void TRaceObj::DeleteEntries(const QSet<QPair<int, QString>> &Keys)
{
    TQuery &r = *QryMod->RidersQry;
    if (!r.Active())
        return;
    auto scores = LocalQuery(QStringLiteral("DELETE FROM Scores WHERE RiderRec = :RiderRec"));
    auto line = LocalQuery(QStringLiteral("UPDATE Journal SET TeamID = :TeamID WHERE Rec = :Rec"));
    r.First();
    while (!r.Eof() && !r.IsEmpty()) {
        if (!Keys.contains({r.FieldByName(QStringLiteral("REC"))->AsInteger(), r.FieldByName(QStringLiteral("USERNAME"))->AsString()})) {
            r.Next();
            continue;
        }
        TLocalWork work;
        scores->ParamByName(QStringLiteral("RiderRec")) = r.FieldByName(QStringLiteral("REC"))->Value();
        scores->ExecSQL();
        line->ParamByName(QStringLiteral("TeamID")) = 0;
        line->ParamByName(QStringLiteral("Rec")) = r.FieldByName(QStringLiteral("GJREC"))->Value();
        line->ExecSQL();
        work.Commit();
        // After a successful delete the next row moves into the current position, so calling Next
        // would skip it. An unchanged count means the row is still there, and only then does the
        // loop advance; without that step it would never end.
        const int before = r.RecordCount();
        r.Delete(); // stored and committed by the run list's own rule
        if (r.RecordCount() == before)
            r.Next(); // not deleted: go on with the next one
    }
}

void TRaceObj::CommentsSort(const QString &AFieldName)
{
    // Only these columns can order the comments; anything else keeps the name order.
    static const QStringList columns{QStringLiteral("RName"), QStringLiteral("Invoice"), QStringLiteral("Description")};
    // The column becomes part of the SQL text, since a parameter cannot stand for a column name.
    // It is therefore taken from the fixed list, in the list's own spelling, and never from the
    // argument.
    QString column = QStringLiteral("RName");
    for (const QString &c : columns)
        if (c.compare(AFieldName, Qt::CaseInsensitive) == 0)
            column = c;
    // The order form is shared, so the options that mean nothing for comments are hidden before it
    // is shown.
    OrderFrm->SequentialCk->setVisible(false);
    OrderFrm->ClearCk->setVisible(false);
    OrderFrm->ComputeAvgCk->setVisible(false);
    if (Dialogs::ShowModal(OrderFrm) != mrOk)
        return;
    TQuery &c = *QryMod->Comments;
    // Held until the method returns, so it covers the reopening of the query as well.
    TFlagGuard guard(SysObj->UpDating);
    c.Close();
    c.SetSQL(QStringLiteral("SELECT * FROM Comments WHERE Association = :Association AND Event = :Event ORDER BY ")
             + column + (OrderFrm->DescendingCk->isChecked() ? QStringLiteral(" DESC") : QStringLiteral(" ASC")));
    c.ParamByName(QStringLiteral("Association")) = SysObj->Association;
    c.ParamByName(QStringLiteral("Event")) = SysObj->Event;
    c.Open();
}

// Tallies the round's entries per contestant; nothing keeps the tally.
void TRaceObj::AnalyzeRiders()
{
    QHash<int, int> tally;
    TQuery &r = *QryMod->RidersQry;
    if (!r.Active())
        return;
    const int id = r.FieldByName(QStringLiteral("RIDERID"))->Index;
    // RowValue reads by row number, so the run list's current record does not move.
    for (int i = 0; i < r.RecordCount(); ++i)
        ++tally[r.RowValue(i, id).toInt()];
}

// Reopens the shared EClassesDet query on the current round and returns it. The dataset belongs to
// QryMod, so the caller must not delete it, and it can hold no row or several: check RecordCount
// before reading fields.
TDataSet *TRaceObj::OpenRoundRow()
{
    TQuery *d = QryMod->EClassesDet;
    TFlagGuard guard(SysObj->UpDating);
    d->Close();
    d->SetSQL(QStringLiteral("SELECT * FROM EClassesDet") + RoundScopeWhere());
    BindRoundScope(*d);
    d->Prepare();
    d->Open();
    return d;
}
