// The rules of the online lists' rows; the composition root fastens them
// onto every dataset of those tables.

#include "ListRulesU.h"

#include <QDate>
#include <QTime>

#include "core/Globals.h"
#include "core/NextModU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "online/ServerU.h"

namespace {

// Takes the first field of the query's first row as the highest number so far. A result without
// rows counts as 0, so numbering begins at 1; a highest of 7 gives 8.
int HighestPlusOne(const QString &sql, const QVariantHash &params)
{
    auto q = LocalQuery(sql, params);
    q->Open();
    return (q->IsEmpty() ? 0 : q->Fields().at(0)->AsInteger()) + 1;
}

// Gives FillNewRow the one-argument shape of an AfterInsert hook, with its second argument fixed
// at true; the clip and media rules pass false.
void Scoped(TDataSet &DataSet) { QryMod->FillNewRow(DataSet, true); }

void PlayListAfterInsert(TDataSet &DataSet)
{
    // The general fill runs first, then the order number. VORDER is counted within the current
    // association and event, so each event's lists have their own sequence: after a highest of 3
    // the new list gets 4.
    QryMod->FillNewRow(DataSet, true);
    DataSet.FieldByName(QStringLiteral("VORDER"))
        ->SetAsInteger(
            HighestPlusOne(QStringLiteral("SELECT MAX(VORDER) FROM PlayList WHERE ASSOCIATION = :A AND EVENT = :E"),
                           {{QStringLiteral("A"), SysObj->Association}, {QStringLiteral("E"), SysObj->Event}}));
}

void PlayListBeforePost(TDataSet &DataSet)
{
    // Only a new row takes a key. An edited list must keep its REC, because the clips point to it
    // through PLAYREC.
    if (DataSet.State() == TDataSetState::Insert)
        DataSet.FieldByName(QStringLiteral("REC"))->SetAsInteger(NextMod->NextKey(QStringLiteral("PlayList")));
}

void ClipAfterInsert(TDataSet &DataSet)
{
    QryMod->FillNewRow(DataSet, false);
    TQuery *lists = QryMod->PlayList;
    // The parent is the row the shared play list dataset stands on at this moment. With that
    // dataset closed or empty, PLAYREC is left as FillNewRow made it.
    if (lists->Active() && !lists->IsEmpty())
        DataSet.FieldByName(QStringLiteral("PLAYREC"))->SetValue(lists->FieldByName(QStringLiteral("REC"))->Value());
}

void ClipBeforePost(TDataSet &DataSet)
{
    // An edited clip keeps its slot; without this test every edit would send it to the end of its
    // list.
    if (DataSet.State() != TDataSetState::Insert)
        return;
    // The slot is worked out at post time from the row's own PLAYREC, not from the list in view,
    // so it fits the list the clip is really stored under. With slots up to 4 taken, the clip gets
    // 5.
    DataSet.FieldByName(QStringLiteral("VSLOT"))
        ->SetAsInteger(
            HighestPlusOne(QStringLiteral("SELECT MAX(VSLOT) FROM PlayListDet WHERE PLAYREC = :P"),
                           {{QStringLiteral("P"), DataSet.FieldByName(QStringLiteral("PLAYREC"))->Value()}}));
}

void HighlightAfterInsert(TDataSet &DataSet)
{
    QryMod->FillNewRow(DataSet, true);
    // Class and round come from the values current in SysObj. Date and time are the clock's at
    // insertion, so time spent editing before the post does not move them.
    DataSet.FieldByName(QStringLiteral("ECLASS"))->SetAsString(SysObj->VClass);
    DataSet.FieldByName(QStringLiteral("ROUND_NUM"))->SetAsInteger(SysObj->VRound);
    DataSet.FieldByName(QStringLiteral("BDATE"))->SetAsDate(QDate::currentDate());
    DataSet.FieldByName(QStringLiteral("BTIME"))->SetAsTime(QTime::currentTime());
}

// Media rows name their field by FIELDNUM: the position follows the
// highest of the current field's media.
void MediaAfterInsert(TDataSet &DataSet)
{
    QryMod->FillNewRow(DataSet, false);
    QVariant field;
    TQuery *fields = QryMod->FieldsQry;
    if (fields->Active() && !fields->IsEmpty())
        field = fields->FieldByName(QStringLiteral("FLDNUM"))->Value();
    // The same value goes into the row and into the MAX query, so the position is always counted
    // among the media of the field the row names.
    DataSet.FieldByName(QStringLiteral("FIELDNUM"))->SetValue(field);
    DataSet.FieldByName(QStringLiteral("MPOS"))
        ->SetAsInteger(HighestPlusOne(QStringLiteral("SELECT MAX(MPOS) FROM Media WHERE FIELDNUM = :F"),
                                      {{QStringLiteral("F"), field}}));
}

void WireBeforePost(TDataSet &DataSet)
{
    // An empty description makes the post give up the row's pending changes. The description is
    // also part of the key that finds the online copy.
    if (DataSet.FieldByName(QStringLiteral("DESCRIPTION"))->AsString().isEmpty())
        DataSet.CancelUpdates();
}

// The online copy's producer and event: the tournament's, or this
// workstation's producer and the open event.
std::unique_ptr<TQuery> OnlineQuery(const ListRules::TEventHook &Event, const QString &sql, const QString &description)
{
    // Without a hook the facts are the defaults, so Tournament is false and the workstation's own
    // values apply. The producer is then 0 if there is no ServerObj yet.
    const ListRules::TEventFacts facts = Event ? Event() : ListRules::TEventFacts{};
    const int producer = facts.Tournament ? facts.TPID : (ServerObj ? ServerObj->ProducerID : 0);
    const int event = facts.Tournament ? facts.TEvent : SysObj->Event;
    // Binds just the three values that every wire statement names; a caller whose SQL has more
    // parameters sets them before running it.
    return ServiceQuery(sql, {{QStringLiteral("ProducerID"), producer},
                              {QStringLiteral("Event"), event},
                              {QStringLiteral("Description"), description}});
}

// These three values stand for the identity of an online wire row. Count, update and delete share
// the clause so that they all mean the same row.
const QString WireWhere =
    QStringLiteral(" WHERE ProducerID = :ProducerID AND Event = :Event AND Description = :Description");

void CommitOnline()
{
    // CommitRetaining makes the work permanent but keeps the transaction's context open, so later
    // statements can go on in it. It is called only while a transaction is active.
    if (ServerMod->CLTransaction->Active())
        ServerMod->CLTransaction->CommitRetaining();
}

void WireAfterPost(const ListRules::TEventHook &Event, TDataSet &DataSet)
{
    // StoreDataSet must stay the first operand: it runs whether or not there is a connection, so
    // the local row is stored offline too. If the store fails, nothing is copied online.
    if (!StoreDataSet(DataSet) || !ServerMod->CLConnected)
        return;
    const QString desc = DataSet.FieldByName(QStringLiteral("DESCRIPTION"))->AsString();
    auto found = OnlineQuery(Event, QStringLiteral("SELECT COUNT(*) FROM wWire") + WireWhere, desc);
    found->Open();
    // The count chooses the statement: 0 means the item is new online and is inserted, anything
    // above means it is updated in place.
    const bool exists = found->Fields().at(0)->AsInteger() > 0;
    auto q = OnlineQuery(
        Event,
        exists ? QStringLiteral("UPDATE wWire SET Duration = :Duration, Description = :Description") + WireWhere
               : QStringLiteral("INSERT INTO wWire (ProducerID, Association, Event, Duration, Description) "
                                "VALUES (:ProducerID, :Association, :Event, :Duration, :Description)"),
        desc);
    q->ParamByName(QStringLiteral("Duration")) = DataSet.FieldByName(QStringLiteral("DURATION"))->Value();
    // Only the INSERT names :Association, so the parameter is set for that statement alone.
    if (!exists)
        q->ParamByName(QStringLiteral("Association")) = DataSet.FieldByName(QStringLiteral("ASSOCIATION"))->Value();
    q->ExecSQL();
    CommitOnline();
}

void WireBeforeDelete(const ListRules::TEventHook &Event, TDataSet &DataSet)
{
    if (!ServerMod->CLConnected || !ServerMod->Caldrith->Connected())
        return;
    // This has to run before the local delete, while the dataset still stands on the row whose
    // description picks the online one.
    OnlineQuery(Event, QStringLiteral("DELETE FROM wWire") + WireWhere,
                DataSet.FieldByName(QStringLiteral("DESCRIPTION"))->AsString())
        ->ExecSQL();
    CommitOnline();
}

} // namespace

namespace ListRules {

TTableRules Ads() { return {.AfterInsert = Scoped}; }

TTableRules PlayLists() { return {.AfterInsert = PlayListAfterInsert, .BeforePost = PlayListBeforePost}; }

TTableRules Clips() { return {.AfterInsert = ClipAfterInsert, .BeforePost = ClipBeforePost}; }

// Named by table: the play types window's dataset is not one of QryMod's.
// The number is the row's key, given once, when the row is new.
TTableRules PlayTypes(const TEventHook &Event)
{
    // The hook is captured by value, since the returned rules are called long after this
    // function's reference parameter has gone.
    return {.AfterInsert = [Event](TDataSet &DataSet) {
        const TEventFacts facts = Event ? Event() : TEventFacts{};
        DataSet.FieldByName(QStringLiteral("REC"))->SetAsInteger(NextMod->NextKey(QStringLiteral("PlayType")));
        DataSet.FieldByName(QStringLiteral("USERNAME"))->SetAsString(SysObj->UserName);
        DataSet.FieldByName(QStringLiteral("CATEGORY"))->SetAsString(facts.Category);
        DataSet.FieldByName(QStringLiteral("APP"))->SetAsString(facts.App);
    }};
}

TTableRules Highlights() { return {.AfterInsert = HighlightAfterInsert}; }

TTableRules Media() { return {.AfterInsert = MediaAfterInsert}; }

TTableRules Wire(const TEventHook &Event)
{
    return {.AfterInsert = Scoped,
            .BeforePost = WireBeforePost,
            .AfterPost = [Event](TDataSet &d) { WireAfterPost(Event, d); },
            .BeforeDelete = [Event](TDataSet &d) { WireBeforeDelete(Event, d); }};
}

void FastenShared(TQryMod &Mod, const TEventHook &Event)
{
    // Each dataset is dereferenced here, so Mod must have created all seven before this is called.
    FastenRules(*Mod.AdsList, Ads());
    FastenRules(*Mod.PlayList, PlayLists());
    FastenRules(*Mod.PlayListDet, Clips());
    FastenRules(*Mod.PlayType, PlayTypes(Event));
    FastenRules(*Mod.HiLites, Highlights());
    FastenRules(*Mod.MediaQry, Media());
    FastenRules(*Mod.WireQry, Wire(Event));
}

} // namespace ListRules
