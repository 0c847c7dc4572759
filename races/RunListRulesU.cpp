// The rules of the run list's rows (entries, rides, judges' scores) and of
// the games pages' players over the same table; the composition root
// fastens them onto the shared datasets.

#include "RunListRulesU.h"

#include <stdexcept>

#include "core/Globals.h"
#include "core/QryModU.h"
#include "core/RoundTimeU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "events/EventsU.h"
#include "platform/DialogsU.h"
#include "races/RacesU.h"

namespace {

// ---------------------------------------------------------------- the run list

void RidersQryAfterInsert(TDataSet &)
{
    // Started on the run-list page the row is refused at its post.
    if (SysObj->TabResult != 2)
        Dialogs::Say(QStringLiteral("You must enter Riders from the Contestant Ledger. Insert Aborted!"));
}

// Three steps run in order: a new row is refused, a changed name or animal is put back, and the
// time is rounded and carried into the running pair RTIME1 and COWS1. Putting the name back has to
// come first, because the search for earlier entries further down uses the name and horse held by
// the row.
void RidersQryBeforePost(TDataSet &DataSet)
{
    // A new row is dropped whether or not it has a name; the message appears only when one was
    // typed, so an empty row goes silently.
    if (DataSet.State() == TDataSetState::Insert) {
        if (!DataSet.FieldByName(QStringLiteral("RNAME"))->AsString().isEmpty())
            Dialogs::Say(QStringLiteral("You must add Riders from the Contestant Ledger. Update cancelled!"));
        DataSet.CancelUpdates();
        return;
    }
    TField *name = DataSet.FieldByName(QStringLiteral("RNAME")), *horse = DataSet.FieldByName(QStringLiteral("HORSE"));
    // The name and animal as stored: only the ledger changes them.
    if (name->AsString() != name->OldValue().toString() || horse->AsString() != horse->OldValue().toString()) {
        Dialogs::Say(
            QStringLiteral("You must make all Name and Horse changes from the Contestant Ledger. Update cancelled!"));
        // Only these two fields return to their stored values. The handler then goes on, so a time
        // typed in the same edit is still handled.
        name->SetValue(name->OldValue());
        horse->SetValue(horse->OldValue());
    }
    TField *rtime = DataSet.FieldByName(QStringLiteral("RTIME"));
    // Without a time there is nothing to round or total.
    if (rtime->IsNull())
        return;
    const QString text = rtime->AsString();
    // The text must start with a digit or a point, so "12.5" and ".9" pass while "-5" or a word is
    // cleared without a message. The isEmpty test comes first because at(0) needs a character.
    if (text.isEmpty() || !(text.at(0).isDigit() || text.at(0) == u'.')) {
        rtime->Clear();
        return;
    }
    const int d = SysObj->TFormat;
    try {
        const double t = RoundTime(rtime->AsFloat(), d);
        rtime->SetAsFloat(t);
        DataSet.FieldByName(QStringLiteral("VTIME"))->SetAsFloat(t);
        const int c = DataSet.FieldByName(QStringLiteral("COWS"))->AsInteger();
        TField *rtime1 = DataSet.FieldByName(QStringLiteral("RTIME1")),
               *cows1 = DataSet.FieldByName(QStringLiteral("COWS1"));
        // A time of 900 or more makes the running total 999.999 with no cattle, whatever the
        // earlier rounds held, so they are not read. RTIME and VTIME keep the rounded time itself.
        if (t >= 900) {
            cows1->SetAsInteger(0);
            rtime1->SetAsFloat(999.999);
            return;
        }
        // In the first round the run is its own total. Leaving here for a round of 1 or less also
        // keeps the size RRound - 1 below at 1 or more.
        if (SysObj->RRound <= 1) {
            rtime1->SetAsFloat(t);
            cows1->SetValue(DataSet.FieldByName(QStringLiteral("COWS"))->Value());
            return;
        }
        // The earlier rounds' types, then this contestant's entries in them.
        std::vector<TEarlierRound> earlier(size_t(SysObj->RRound - 1));
        auto types = LocalQuery(QStringLiteral(
            "SELECT ROUND_NUM, ETYPE FROM EClassesDet WHERE Association = :Association AND Event = :Event "
            "AND EClass = :EClass AND Round_Num < :Round_Num"));
        types->ParamByName(QStringLiteral("Association")) = SysObj->Association;
        types->ParamByName(QStringLiteral("Event")) = SysObj->Event;
        types->ParamByName(QStringLiteral("EClass")) = SysObj->RClass;
        types->ParamByName(QStringLiteral("Round_Num")) = SysObj->RRound;
        types->Open();
        for (; !types->Eof(); types->Next()) {
            const int i = types->Fields().at(0)->AsInteger();
            const QString type = types->Fields().at(1)->AsString();
            // Round i uses slot i - 1: with RRound 3, rounds 1 and 2 fill slots 0 and 1. The range
            // test keeps a stray round number from indexing outside the vector, and a type other
            // than Long or Short does not set Counts.
            if (i >= 1 && i < SysObj->RRound && (type == u"Long" || type == u"Short"))
                earlier[size_t(i - 1)].Counts = true;
        }
        QString sql = QStringLiteral(
            "SELECT ROUND_NUM, RTIME, COWS FROM Riders WHERE Association = :Association AND Event = :Event "
            "AND EClass = :EClass AND Round_Num < :Round_Num AND RName = :RName");
        const QString h = horse->AsString();
        const bool teams = EventObj && EventObj->Players == u"Teams";
        // Horse and TeamID narrow the search only when they apply. Each condition added to the
        // text has its parameter set under the same test below, so the two pairs of tests must
        // change together.
        if (!h.isEmpty())
            sql += QStringLiteral(" AND Horse = :Horse");
        if (teams)
            sql += QStringLiteral(" AND TeamID = :TeamID");
        // The loop keeps the first row it meets for a round, so this order decides which one that
        // is: of two entries with Rec 12 and 30 in round 1, the one with 12 is used.
        sql += QStringLiteral(" ORDER BY Rec ASC");
        auto runs = LocalQuery(sql);
        runs->ParamByName(QStringLiteral("Association")) = SysObj->Association;
        runs->ParamByName(QStringLiteral("Event")) = SysObj->Event;
        runs->ParamByName(QStringLiteral("EClass")) = SysObj->RClass;
        runs->ParamByName(QStringLiteral("Round_Num")) = SysObj->RRound;
        runs->ParamByName(QStringLiteral("RName")) = name->AsString();
        if (!h.isEmpty())
            runs->ParamByName(QStringLiteral("Horse")) = h;
        if (teams)
            runs->ParamByName(QStringLiteral("TeamID")) = DataSet.FieldByName(QStringLiteral("TEAMID"))->Value();
        runs->Open();
        for (; !runs->Eof(); runs->Next()) {
            const int i = runs->Fields().at(0)->AsInteger();
            // The range test must stand before the Found test, which indexes the vector with i -
            // 1.
            if (i < 1 || i >= SysObj->RRound || earlier[size_t(i - 1)].Found)
                continue; // the first entry of a round counts
            TEarlierRound &r = earlier[size_t(i - 1)];
            r.Found = true;
            // Kept beside Time so that a missing time can be told from a stored number.
            r.HasTime = !runs->Fields().at(1)->IsNull();
            r.Time = runs->Fields().at(1)->AsFloat();
            r.Cows = runs->Fields().at(2)->AsInteger();
        }
        // Rounds where no entry turned up are passed along too, with Found not set by the loop
        // above.
        const TRunningTotal total = RunningTotal(t, c, earlier, d);
        rtime1->SetAsFloat(total.Time);
        cows1->SetAsInteger(total.Cows);
    } catch (const std::range_error &) {
        // A std::range_error from any step of the block ends here. The time is cleared and the
        // handler returns normally, so the exception does not reach the code that posted the row.
        Dialogs::Say(QStringLiteral("Invalid time value!"));
        rtime->Clear();
    }
}

// A change of the run list unpays its round: the round's row, its winner
// payments and the entry are stored together, or none of them. After a
// failed store the window shows the round as stored again.
bool StoreRunList(TDataSet &DataSet, bool results, const std::function<void()> &more = {})
{
    const bool stored = StoreTogether(DataSet, [&] {
        if (results && RaceObj)
            RaceObj->ResultsChanged();
        if (more)
            more();
    });
    // ResultsChanged is called only when results is set, so only then does RaceObj have a round
    // state to read back and controls to refresh.
    if (!stored && results && RaceObj) {
        RaceObj->ReadRoundState();
        RaceObj->RaceControls(true);
    }
    return stored;
}

// Both flags are worked out from OldValue before StoreRunList is called, and the function passed
// to it then uses edited to decide whether the ledger is touched.
void RidersQryAfterPost(TDataSet &DataSet)
{
    // Only a changed time or cattle count unpays the round; an edit of the draw alone leaves this
    // false.
    bool results = false;
    for (const char *f : {"RTIME", "COWS"})
        if (TField *t = DataSet.FieldByName(QString::fromLatin1(f)); t->Value() != t->OldValue())
            results = true;
    // A row stored before (not one started here) has a ledger line.
    const bool edited = !DataSet.FieldByName(QStringLiteral("REC"))->OldValue().isNull();
    // The ledger line and the carried times go with the entry.
    const bool stored = StoreRunList(DataSet, results, [&] {
        if (!edited)
            return;
        // The ledger line is found through GJREC and takes over the draw group, the draw and
        // VTIME. An entry with a draw of 0 or less leaves its line as it is.
        if (DataSet.FieldByName(QStringLiteral("RDRAW"))->AsInteger() > 0) {
            auto q = LocalQuery(
                QStringLiteral("UPDATE Journal SET DGroup = :DGroup, RDraw = :RDraw, VTime = :VTime WHERE Rec = :Rec"));
            q->ParamByName(QStringLiteral("DGroup")) = DataSet.FieldByName(QStringLiteral("DGROUP"))->Value();
            q->ParamByName(QStringLiteral("RDraw")) = DataSet.FieldByName(QStringLiteral("RDRAW"))->Value();
            q->ParamByName(QStringLiteral("VTime")) = DataSet.FieldByName(QStringLiteral("VTIME"))->Value();
            q->ParamByName(QStringLiteral("Rec")) = DataSet.FieldByName(QStringLiteral("GJREC"))->Value();
            q->ExecSQL();
        }
        // Runs inside the same store as the entry, after the ledger update, and only for an entry
        // marked as carried over.
        if (DataSet.FieldByName(QStringLiteral("CARRYOVER"))->AsBoolean() && RaceObj)
            RaceObj->CarryTime();
    });
    if (!stored)
        return; // nothing was stored: nothing follows it
    // A row whose REC had no old value was started here, so it is removed again once its store has
    // succeeded.
    if (!edited)
        DataSet.Delete();
}

// Nothing is compared here: losing an entry changes the results whatever it held, so the round is
// unpaid each time.
void RidersQryAfterDelete(TDataSet &DataSet)
{
    StoreRunList(DataSet, true);
    // The count follows the rows shown, stored or put back.
    if (RaceObj)
        RaceObj->ComputeMoney();
}

// A stored or deleted ride counts as a changed result without looking at its fields, unlike an
// entry.
void RidesQryAfterPost(TDataSet &DataSet) { StoreRunList(DataSet, true); }
void RidesQryAfterDelete(TDataSet &DataSet) { StoreRunList(DataSet, true); }

void ScoresQryAfterInsert(TDataSet &DataSet)
{
    // Called before the keys are set, so the values taken from the entry below are the ones that
    // remain.
    QryMod->FillNewRow(DataSet, false);
    const bool row = QryMod->RidersQry->Active() && !QryMod->RidersQry->IsEmpty();
    // The four keys come from the current row of RidersQry. With that list closed or empty they
    // are set to null, and RIDERREC is not touched.
    for (const char *k : {"ASSOCIATION", "EVENT", "ECLASS", "ROUND_NUM"})
        DataSet.FieldByName(QString::fromLatin1(k))
            ->SetValue(row ? QryMod->RidersQry->FieldByName(QString::fromLatin1(k))->Value() : QVariant());
    // The score belongs to the entry it was typed under.
    if (row)
        DataSet.FieldByName(QStringLiteral("RIDERREC"))
            ->SetValue(QryMod->RidersQry->FieldByName(QStringLiteral("REC"))->Value());
}

// Judges' scores follow the rides: each post or delete unpays the round.
void ScoresQryAfterPost(TDataSet &DataSet) { StoreRunList(DataSet, true); }
void ScoresQryAfterDelete(TDataSet &DataSet) { StoreRunList(DataSet, true); }

// The new row is cancelled at once, whereas the run list waits until the post.
void PlayersQryAfterInsert(TDataSet &DataSet)
{
    if (EventObj && EventObj->Players == u"Teams")
        Dialogs::Say(QStringLiteral("You must enter Teams from the Contestant Ledger. Insert Aborted!"));
    else
        Dialogs::Say(QStringLiteral("You must enter Players from the Contestant Ledger. Insert Aborted!"));
    DataSet.CancelUpdates();
}

// Stored through StoreDataSet alone, so a change made in this list neither calls ResultsChanged
// nor updates the ledger line.
void PlayersQryAfterPost(TDataSet &DataSet) { StoreDataSet(DataSet); }
void PlayersQryAfterDelete(TDataSet &DataSet) { StoreDataSet(DataSet); }

} // namespace

namespace RunListRules {

TTableRules Entries()
{
    TTableRules r;
    r.AfterInsert = RidersQryAfterInsert;
    r.BeforePost = RidersQryBeforePost;
    r.AfterPost = RidersQryAfterPost;
    r.AfterDelete = RidersQryAfterDelete;
    return r;
}

TTableRules Rides()
{
    TTableRules r;
    r.AfterPost = RidesQryAfterPost;
    r.AfterDelete = RidesQryAfterDelete;
    return r;
}

TTableRules Scores()
{
    TTableRules r;
    r.AfterInsert = ScoresQryAfterInsert;
    r.AfterPost = ScoresQryAfterPost;
    r.AfterDelete = ScoresQryAfterDelete;
    return r;
}

// BeforePost stays unset, so the name check and the time totals of the entries' set are not part
// of this one.
TTableRules Players()
{
    TTableRules r;
    r.AfterInsert = PlayersQryAfterInsert;
    r.AfterPost = PlayersQryAfterPost;
    r.AfterDelete = PlayersQryAfterDelete;
    return r;
}

// The four datasets are dereferenced here, so Mod must have created them before this call.
void FastenShared(TQryMod &Mod)
{
    FastenRules(*Mod.RidersQry, Entries());
    FastenRules(*Mod.RidesQry, Rides());
    FastenRules(*Mod.ScoresQry, Scores());
    FastenRules(*Mod.PlayersQry, Players());
}

} // namespace RunListRules
