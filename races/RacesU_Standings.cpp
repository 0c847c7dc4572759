// Standings of a round without money, averages and handicaps, and the
// stored state that must follow the run list: the round's row, the ledger
// lines' draw and the entries made from a ledger line. The arithmetic is
// PayoutCalc's; here the rows are read and written.

#include <QAction>
#include <QCoreApplication>

#include "RacesU.h"
#include "core/Globals.h"
#include "core/MainViewU.h"
#include "core/ProgressU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "events/EventsU.h"
#include "games/GamesU.h"
#include "platform/DialogsU.h"
#include "races/PayoutCalcU.h"
#include "races/StandingsCalcU.h"

using namespace PayoutCalc;

namespace {

// Keeps a null column apart from a stored 0, which reading AsFloat alone would not show. Callers
// decide what a missing time means.
std::optional<double> OptFloat(TDataSet &ds, const char *name)
{
    TField *f = ds.FieldByName(QString::fromLatin1(name));
    return f->IsNull() ? std::nullopt : std::optional<double>(f->AsFloat());
}

// The entries of the round, with the columns standings and averages use.
struct TRow {
    // The part handed to the calculations. The fields beside it serve GenAverages, which finds the
    // same entry in earlier rounds by name, animal and, for teams, team number.
    TEntry E;
    QString RName, Horse;
    int TeamID = 0;
};

// Loads the current round into memory, so the callers can write to Riders after the reading is
// done. The order is pasted into the SQL as it stands and must therefore be a column list from the
// code, never typed text.
std::vector<TRow> ReadRows(const QString &order)
{
    auto q = LocalQuery(QStringLiteral("SELECT REC, USERNAME, RTIME, VTIME, RTIME1, RTIME2, COWS, COWS1, RNAME, "
                                       "HORSE, TEAMID FROM Riders")
                        + RoundScopeWhere() + QStringLiteral(" ORDER BY ") + order);
    BindRoundScope(*q, SysObj->RRound);
    q->Open();
    std::vector<TRow> out;
    for (int n = 0; !q->Eof(); q->Next(), ++n) {
        TRow r;
        r.E.Rec = q->FieldByName(QStringLiteral("REC"))->AsInteger();
        r.E.UserName = q->FieldByName(QStringLiteral("USERNAME"))->AsString();
        // The zero-based position in the order asked for, not a stored draw: the same entry gets a
        // different number when it is read by RTime than when it is read by RDraw.
        r.E.RunOrder = n;
        r.E.RTime = OptFloat(*q, "RTIME");
        r.E.VTime = OptFloat(*q, "VTIME");
        r.E.RTime1 = OptFloat(*q, "RTIME1");
        r.E.RTime2 = OptFloat(*q, "RTIME2");
        r.E.Cows = q->FieldByName(QStringLiteral("COWS"))->AsInteger();
        r.E.Cows1 = q->FieldByName(QStringLiteral("COWS1"))->AsInteger();
        r.RName = q->FieldByName(QStringLiteral("RNAME"))->AsString();
        r.Horse = q->FieldByName(QStringLiteral("HORSE"))->AsString();
        r.TeamID = q->FieldByName(QStringLiteral("TEAMID"))->AsInteger();
        out.push_back(std::move(r));
    }
    return out;
}

// Writes Div and Place of the given entries by their keys.
void WritePlaces(const std::vector<const TEntry *> &entries)
{
    TLocalWork work;
    auto upd = LocalQuery(QStringLiteral("UPDATE Riders SET Div = :Div, Place = :Place WHERE Rec = :Rec AND UserName = :UserName"));
    for (const TEntry *e : entries) {
        // An empty division is bound as a null QVariant, not as empty text, while the place is
        // written as it is.
        upd->ParamByName(QStringLiteral("Div")) = e->Div.isEmpty() ? QVariant() : QVariant(e->Div);
        upd->ParamByName(QStringLiteral("Place")) = e->Place;
        upd->ParamByName(QStringLiteral("Rec")) = e->Rec;
        // Rec and UserName together are the key of an entry, so both must be carried along from
        // ReadRows.
        upd->ParamByName(QStringLiteral("UserName")) = e->UserName;
        upd->ExecSQL();
        TProgress().Step();
    }
    work.Commit();
}

} // namespace

// Places a timed round: reads the entries fastest first, lets PayoutCalc assign division and
// place, and writes the result back. The division limits and BTime must be set before the call, as
// GenStandings does by way of TakeDivisions. A round without entries is left alone.
void TRaceObj::TimedStandings()
{
    // UseTime picks the time of this round. Otherwise the standings rest on RTime1, the figure
    // GenAverages stores, so that one has to run first.
    std::vector<TRow> rows = ReadRows(UseTime ? QStringLiteral("RTime ASC") : QStringLiteral("RTime1 ASC"));
    if (rows.empty())
        return;
    TProgress().Start(QStringLiteral("Generating Standings!"), int(rows.size()) + 1);
    std::vector<TEntry> entries;
    for (const TRow &r : rows)
        entries.push_back(r.E);
    // Six limits, indexed from 0 while the divisions count from 1. DivisionCount cannot grow past
    // 6 without a longer array here.
    const double limit[] = {D1Time, D2Time, D3Time, D4Time, D5Time, D6Time};
    std::vector<TDivision> divs;
    for (int n = 1; n <= DivisionCount; ++n) {
        TDivision d;
        d.Name = DivName(n);
        d.Limit = limit[n - 1];
        divs.push_back(d);
    }
    // The qualifier is needed: inside the class the plain name would find this method and not the
    // calculation.
    PayoutCalc::TimedStandings(entries, divs, BTime, UseTime, TFormat);
    // Worked out after the placing, since it looks for the entries that were left without a place.
    StandingsWarning = UnplacedWarning(entries, UseTime, EFormat, TFormat);
    // The pointers lead into entries, which must not grow or be moved until WritePlaces has
    // returned. Unlike the team and judged standings, this one writes back all entries, placed or
    // not.
    std::vector<const TEntry *> out;
    for (const TEntry &e : entries)
        out.push_back(&e);
    WritePlaces(out);
    TProgress().Finish();
}

void TRaceObj::TeamStandings()
{
    // More cows come first and time only breaks ties. Runs of 7 cows in 50, 8 in 70 and 8 in 65
    // are read as 8 in 65, 8 in 70, 7 in 50.
    std::vector<TRow> rows = ReadRows(UseTime ? QStringLiteral("Cows DESC, RTime ASC") : QStringLiteral("Cows1 DESC, RTime1 ASC"));
    if (!rows.empty()) {
        TProgress().Start(QStringLiteral("Generating Team Standings!"), int(rows.size()) + 1);
        TProgress().Zero(1);
        std::vector<TEntry> entries;
        for (const TRow &r : rows)
            entries.push_back(r.E);
        // An empty division means not placed in the filter below, so none may be set before
        // TeamPlaces runs.
        for (TEntry &e : entries)
            e.Div.clear();
        StandingsCalc::TeamPlaces(entries, UseTime);
        std::vector<const TEntry *> placed;
        for (const TEntry &e : entries)
            if (!e.Div.isEmpty())
                placed.push_back(&e);
        WritePlaces(placed);
        TLocalWork work;
        // Marks the round's own row as having standings. It runs after WritePlaces and is skipped
        // when the round has no entries.
        auto upd = LocalQuery(QStringLiteral("UPDATE EClassesDet SET Standings = :Standings") + RoundScopeWhere());
        upd->ParamByName(QStringLiteral("Standings")) = true;
        BindRoundScope(*upd, SysObj->RRound);
        upd->ExecSQL();
        work.Commit();
    }
    TProgress().Finish();
}

void TRaceObj::JudgedStandings()
{
    // Scores sort downwards, the highest first, where the timed standings sort upwards.
    std::vector<TRow> rows = ReadRows(UseTime ? QStringLiteral("RTime DESC") : QStringLiteral("RTime1 DESC"));
    if (rows.empty())
        return;
    TProgress().Start(QStringLiteral("Generating Standings!"), int(rows.size()) + 1);
    std::vector<TEntry> entries;
    for (const TRow &r : rows) {
        entries.push_back(r.E);
        entries.back().Div.clear();
        entries.back().Place = -1; // untouched by the placing
    }
    PayoutCalc::JudgedStandings(entries, UseTime, TFormat);
    std::vector<const TEntry *> placed;
    // Entries still at -1 were passed over by the placing and are not written, so no negative
    // place reaches the table.
    for (const TEntry &e : entries)
        if (e.Place >= 0)
            placed.push_back(&e);
    WritePlaces(placed);
    TProgress().Zero();
    TProgress().Finish();
}

// Checks the payout input and takes over the resulting setup only if the check passes. On failure
// StandingsProblems holds the reasons and the class object keeps its type and rider count, but
// Divs has already gone back to 1.
bool TRaceObj::CheckStandingsParms()
{
    Divs = 1;
    const TCheckResult check = PayoutCalc::CheckStandingsParms(ReadPayoutInput(), UseTime);
    StandingsProblems = check.Problems;
    if (!check.Ok)
        return false;
    TakeSetup(check.Setup);
    // GenStandings reads the type from EClassObj again after this call, so its choice of placing
    // follows the checked type and not the one it started with.
    EClassObj->EType = check.Setup.ClassType;
    EClassObj->Riders = check.Setup.Riders;
    return true;
}

// Makes the standings of the current round by one of two ways: the games code for pool and
// tournament classes, or the payout rules for the others. False means nothing was written, and
// StandingsProblems says why.
bool TRaceObj::GenStandings()
{
    StandingsWarning.clear();
    // A games class is placed by its games, pool or tournament, whatever
    // its payout rules; the race round is the games round then.
    const TStandingsKind games = StandingsKind(EClassObj->EType, EventObj->Players, SysObj->PoolPlay);
    if (games == TStandingsKind::Pool || games == TStandingsKind::Tourney) {
        // New places make the money computed on the old ones wrong: it goes
        // with them, as in a race, and never while a payment of it stands.
        if (ReadPayoutInput().ChecksWritten) {
            StandingsProblems = {ChecksWrittenText};
            return false;
        }
        TLocalWork work;
        // Touches only rows that hold money, so the count returned by ExecSQL tells whether any
        // was really taken away. PaidChanged is called below only in that case.
        auto clear = LocalQuery(QStringLiteral("UPDATE Riders SET RMoney = 0, ACH = :No, RCheck = :No, Cash = :No")
                                + RoundScopeWhere() + QStringLiteral(" AND RMoney <> 0"));
        BindRoundScope(*clear);
        clear->ParamByName(QStringLiteral("No")) = false;
        const bool cleared = clear->ExecSQL() > 0;
        // The games code works on the class, round and description selected in SysObj. They are
        // pointed at the race round for the call and put back afterwards, so the games side
        // returns to its own selection.
        const QString gclass = SysObj->GClass, gdesc = SysObj->GDesc;
        const int ground = SysObj->GRound;
        SysObj->GClass = SysObj->RClass;
        SysObj->GRound = SysObj->RRound;
        SysObj->GDesc = SysObj->RndName;
        if (games == TStandingsKind::Pool)
            GamesObj->GenPoolStandings();
        else
            GamesObj->GenTourneyStandings();
        SysObj->GClass = gclass;
        SysObj->GRound = ground;
        SysObj->GDesc = gdesc;
        if (cleared)
            PaidChanged();
        work.Commit();
        return true;
    }
    // Comes before the work is opened and anything is cleared: a refused check leaves the stored
    // results as they were.
    if (!CheckStandingsParms())
        return false;
    // The earlier results go and the new places come in one work.
    TLocalWork work;
    // The round's earlier results go first: divisions, places, money, marks.
    std::vector<TEntry> stored;
    std::vector<TEntry> entries = ReadEntries(stored);
    ClearResults(entries);
    // Built from the object's own members, so it has to come after CheckStandingsParms has handed
    // the checked setup to TakeSetup.
    TPayoutSetup s;
    s.ClassType = EClassObj->EType;
    s.Divs = Divs;
    s.D = {D1, D2, D3, D4, D5, D6};
    s.Dt = {D1t, D2t, D3t, D4t, D5t, D6t};
    s.Fees = Fees;
    s.Added = Added;
    s.RMoney = RMoney;
    s.AddRule = AddRule;
    // The divisions are measured from the best time, so it must be known before MakeDivisions is
    // called. For a judged class the last argument tells BestTime that scores are compared.
    const TBest best = BestTime(entries, UseTime, s.Judged());
    BTime = best.BTime;
    Cows = best.Cows;
    TakeDivisions(MakeDivisions(s, BTime));
    // Must come before the placing. The standings methods read the rows afresh and write their
    // places into them; run afterwards, this would put the cleared results over the new places.
    WriteEntries(entries, stored);

    // Asked a second time because CheckStandingsParms may have changed EType since the first. For
    // a kind without a placing here, the cleared results are still committed.
    switch (StandingsKind(EClassObj->EType, EventObj->Players, SysObj->PoolPlay)) {
    case TStandingsKind::Timed: TimedStandings(); break;
    case TStandingsKind::Teams: TeamStandings(); break;
    case TStandingsKind::Judged: JudgedStandings(); break;
    case TStandingsKind::Pool:
    case TStandingsKind::Tourney:
    case TStandingsKind::None: break; // the games' own standings are not ours
    }
    work.Commit();
    return true;
}

// Stores the running total of each entry, Cows1 and RTime1, from its run in this round and its
// runs in the earlier rounds that count. Returns how many entries were updated. The standings use
// these columns when UseTime is off.
int TRaceObj::GenAverages()
{
    std::vector<TRow> rows = ReadRows(QStringLiteral("RDraw"));
    // In round 1 there is nothing to look back on: counted stays empty and Accumulate is told so
    // by this flag.
    const bool first = SysObj->RRound <= 1;
    std::vector<int> counted;
    if (!first) {
        // Only earlier rounds of type Long or Short count. In round 4, with rounds 1 and 3 of
        // those types and round 2 of another, counted becomes 1, 3.
        auto types = LocalQuery(QStringLiteral("SELECT ROUND_NUM FROM EClassesDet WHERE Association = :Association "
                                               "AND Event = :Event AND EClass = :EClass AND Round_Num < :Round_Num "
                                               "AND (EType = :Long OR EType = :Short) ORDER BY Round_Num"));
        BindRoundScope(*types, SysObj->RRound);
        types->ParamByName(QStringLiteral("Long")) = QStringLiteral("Long");
        types->ParamByName(QStringLiteral("Short")) = QStringLiteral("Short");
        types->Open();
        for (; !types->Eof(); types->Next())
            counted.push_back(types->Fields().at(0)->AsInteger());
    }
    const bool teams = EventObj->Players == u"Teams";
    // A null animal is compared as empty text, since in SQL a null equals nothing and such an
    // entry would never find its earlier runs. The team condition is added only for team events,
    // so its parameter may be bound only then.
    auto prior = LocalQuery(QStringLiteral("SELECT RTIME, VTIME, COWS FROM Riders") + RoundScopeWhere()
                            + QStringLiteral(" AND RName = :RName AND COALESCE(Horse, '') = :Horse")
                            + (teams ? QStringLiteral(" AND TeamID = :TeamID") : QString())
                            + QStringLiteral(" ORDER BY Rec"));
    auto upd = LocalQuery(QStringLiteral("Update Riders SET Cows1 = :Cows1, RTime1 = :RTime1 WHERE Rec = :Rec and UserName = :UserName"));
    TLocalWork work;
    int done = 0;
    for (const TRow &r : rows) {
        // Without a time above zero there is no run to add up. A null, a zero and a negative time
        // are all skipped, and the stored totals of such a row stay as they are.
        if (!(r.E.RTime.value_or(0) > 0))
            continue;
        ++done;
        std::vector<std::optional<TPriorRun>> earlier;
        for (int round : counted) {
            prior->Close();
            BindRoundScope(*prior, round);
            prior->ParamByName(QStringLiteral("RName")) = r.RName;
            // An empty animal must bind as text, not as null.
            prior->ParamByName(QStringLiteral("Horse")) = r.Horse.isEmpty() ? QStringLiteral("") : r.Horse;
            if (teams)
                prior->ParamByName(QStringLiteral("TeamID")) = r.TeamID;
            prior->Open();
            if (prior->IsEmpty()) {
                // A missed round is recorded as an empty slot instead of being left out. The list
                // keeps one element per counted round, and Accumulate can tell that a run is
                // missing.
                earlier.push_back(std::nullopt);
                continue;
            }
            // Only the first row found is used. Should an entry occur twice in a round, the
            // ordering makes that the one with the lowest Rec.
            TPriorRun p;
            p.RTime = OptFloat(*prior, "RTIME");
            p.VTime = OptFloat(*prior, "VTIME");
            p.Cows = prior->FieldByName(QStringLiteral("COWS"))->AsInteger();
            earlier.push_back(p);
        }
        const TAccumulated a = Accumulate(r.E, first, earlier);
        upd->ParamByName(QStringLiteral("Cows1")) = a.Cows1;
        upd->ParamByName(QStringLiteral("RTime1")) = a.RTime1;
        upd->ParamByName(QStringLiteral("Rec")) = r.E.Rec;
        upd->ParamByName(QStringLiteral("UserName")) = r.E.UserName;
        upd->ExecSQL();
    }
    work.Commit();
    return done;
}

// Replaces the times in the open riders query by handicapped ones and keeps the raw time in
// RTIME2, from which UndoHCaps restores it. Returns the number of changed entries, 0 if the query
// is closed, or -1 if the times are handicapped already or could not be saved.
int TRaceObj::GenHCaps()
{
    TQuery &q = *QryMod->RidersQry;
    if (!q.Active())
        return 0;
    // A second pass would take the handicap off twice and lose the raw time.
    std::vector<TEntry> kept;
    // The field's index is looked up once, because RowValue is then asked by row and column number
    // for each record.
    const int raw = q.FieldByName(QStringLiteral("RTIME2"))->Index;
    for (int i = 0; i < q.RecordCount(); ++i) {
        TEntry e;
        if (!q.RowValue(i, raw).isNull())
            e.RTime2 = q.RowValue(i, raw).toDouble();
        kept.push_back(e);
    }
    if (IsHandicapped(kept)) {
        Dialogs::MessageBox(HandicappedText, Dialogs::Title());
        return -1;
    }
    TProgress gauge(TProgress::Gauge);
    gauge.Start(QStringLiteral("Handicaping Times"), q.RecordCount() + 1);
    auto table = LocalQuery(QStringLiteral("SELECT RTIME FROM Handicap WHERE Association = :Association AND Points = :Points"));
    // The handicap table may belong to another association than the event: PayRules names it, and
    // empty means the event's own.
    const QString assoc = EClassObj->PayRules.isEmpty() ? SysObj->Association : EClassObj->PayRules;
    QStringList failed;
    int done = 0;
    q.DisableControls();
    // Every handicapped time or none.
    TLocalWork work;
    for (q.First(); !q.Eof(); q.Next()) {
        try {
            table->Close();
            table->ParamByName(QStringLiteral("Association")) = assoc;
            table->ParamByName(QStringLiteral("Points")) = q.FieldByName(QStringLiteral("POINTS"))->Value();
            table->Open();
            // An entry whose points have no table row, or a null handicap, keeps its time. It
            // counts neither as done nor as failed.
            if (!table->IsEmpty() && !table->Fields().at(0)->IsNull()) {
                TEntry e;
                e.RTime = OptFloat(q, "RTIME");
                // The result may be empty, and then the row is not even put into edit mode.
                if (const auto h = ApplyHandicap(e, table->Fields().at(0)->AsFloat(), SysObj->TFormat)) {
                    q.Edit();
                    // The raw time moves to RTIME2, and both VTIME and RTIME take the new one. If
                    // 17.5 becomes 17.0, the row holds RTIME2 17.5, VTIME 17.0 and RTIME 17.0. A
                    // filled RTIME2 is what marks a row as handicapped.
                    q.FieldByName(QStringLiteral("RTIME2"))->SetAsFloat(h->RTime2);
                    q.FieldByName(QStringLiteral("VTIME"))->SetAsFloat(h->RTime);
                    q.FieldByName(QStringLiteral("RTIME"))->SetAsFloat(h->RTime);
                    q.Post();
                    ++done;
                }
            }
        } catch (const std::exception &e) {
            // The row stays as it was; the user is told which and why.
            if (q.State() != TDataSetState::Browse)
                q.Cancel();
            // The error is noted with the rider's name and the loop goes on, so one bad row does
            // not keep the others from being handicapped.
            failed << q.FieldByName(QStringLiteral("RNAME"))->AsString() + QStringLiteral(": ") + QString::fromUtf8(e.what());
        }
        gauge.Step();
    }
    q.EnableControls();
    // On a failed commit the method leaves before the undo menu is enabled and SysObj->Handicap is
    // set, so neither claims handicaps that were not stored.
    try {
        work.Commit();
    } catch (const EDatabaseError &e) {
        gauge.Finish();
        ShowNotSaved(e.Message);
        return -1;
    }
    if (MainView)
        if (QAction *undo = MainView->Menu(QStringLiteral("UndoHCapsMnu")))
            undo->setEnabled(true);
    SysObj->Handicap = true;
    gauge.Finish();
    if (!failed.isEmpty())
        Dialogs::MessageBox(QStringLiteral("These entries were not handicapped:\n") + failed.join(u'\n'),
                            Dialogs::Title(), TMsgButtons::OK, TMsgKind::Error);
    return done;
}

// Puts the kept raw times back and takes away the mark of the handicap. Returns the number of
// restored rows, or -1 if they could not be saved. With a closed query it restores nothing but
// still resets the menu and the flag.
int TRaceObj::UndoHCaps()
{
    TQuery &q = *QryMod->RidersQry;
    TProgress gauge(TProgress::Gauge);
    gauge.Start(QStringLiteral("Undoing Handicaped Times"), (q.Active() ? q.RecordCount() : 0) + 1);
    int done = 0;
    if (q.Active()) {
        q.DisableControls();
        TLocalWork work;
        for (q.First(); !q.Eof(); q.Next()) {
            TField *raw = q.FieldByName(QStringLiteral("RTIME2"));
            // A row without a kept raw time was never handicapped: a second
            // undo must not wipe the times the first one put back.
            if (!raw->IsNull()) {
                TEntry e;
                e.RTime2 = raw->AsFloat();
                UndoHandicap(e);
                q.Edit();
                // UndoHandicap must have filled both optionals by now, since dereferencing an
                // empty one is undefined behaviour.
                q.FieldByName(QStringLiteral("VTIME"))->SetAsFloat(*e.VTime);
                q.FieldByName(QStringLiteral("RTIME"))->SetAsFloat(*e.RTime);
                // Cleared last, after the value was read. The null marks the row as raw again,
                // which lets GenHCaps accept the round once more.
                raw->Clear();
                q.Post();
                ++done;
            }
            gauge.Step();
        }
        q.EnableControls();
        try {
            work.Commit();
        } catch (const EDatabaseError &e) {
            gauge.Finish();
            ShowNotSaved(e.Message);
            ChangeRound();
            return -1;
        }
    }
    if (MainView)
        if (QAction *undo = MainView->Menu(QStringLiteral("UndoHCapsMnu")))
            undo->setEnabled(false);
    SysObj->Handicap = false;
    gauge.Finish();
    ChangeRound();
    return done;
}

// Writes the computed figures of the round into its EClassesDet row: five columns for each
// division, then the totals and the state flags. It calculates nothing, so the members and the
// SysObj flags must be up to date before the call.
void TRaceObj::SaveResults()
{
    const double limit[] = {D1Time, D2Time, D3Time, D4Time, D5Time, D6Time};
    const Currency money[] = {D1Money, D2Money, D3Money, D4Money, D5Money, D6Money};
    const Currency paid[] = {D1Paid, D2Paid, D3Paid, D4Paid, D5Paid, D6Paid};
    const int places[] = {D1Places, D2Places, D3Places, D4Places, D5Places, D6Places};
    const int placesPaid[] = {D1PlacesPaid, D2PlacesPaid, D3PlacesPaid, D4PlacesPaid, D5PlacesPaid, D6PlacesPaid};
    QStringList sets;
    // QString::arg replaces each %1 in the text, so one number fills in all the column and
    // parameter names. For n = 2 the piece begins with D2Money = :D2Money.
    for (int n = 1; n <= DivisionCount; ++n)
        sets << QStringLiteral("D%1Money = :D%1Money, D%1Paid = :D%1Paid, D%1Places = :D%1Places, "
                               "D%1PlacesPaid = :D%1PlacesPaid, D%1Time = :D%1Time")
                    .arg(n);
    TLocalWork work;
    auto upd = LocalQuery(QStringLiteral("UPDATE EClassesDet SET ") + sets.join(QStringLiteral(", "))
                          + QStringLiteral(", Entries = :Entries, RMoney = :RMoney, RDraw = :RDraw, "
                                           "Standings = :Standings, Paid = :Paid")
                          + RoundScopeWhere());
    // The time columns are shifted by one against the members: column D1Time takes BTime, column
    // D2Time the member D1Time, column D3Time the member D2Time. The other columns match their
    // members.
    for (int i = 0; i < DivisionCount; ++i) {
        const QString n = QString::number(i + 1);
        upd->ParamByName(QStringLiteral("D%1Money").arg(n)).SetAsCurrency(money[i]);
        upd->ParamByName(QStringLiteral("D%1Paid").arg(n)).SetAsCurrency(paid[i]);
        upd->ParamByName(QStringLiteral("D%1Places").arg(n)) = places[i];
        upd->ParamByName(QStringLiteral("D%1PlacesPaid").arg(n)) = placesPaid[i];
        // Where the division starts: the best time, then the limit before.
        upd->ParamByName(QStringLiteral("D%1Time").arg(n)) = i == 0 ? BTime : limit[i - 1];
    }
    upd->ParamByName(QStringLiteral("Entries")) = Entries;
    upd->ParamByName(QStringLiteral("RMoney")).SetAsCurrency(RMoney);
    upd->ParamByName(QStringLiteral("RDraw")) = SysObj->RDraw;
    upd->ParamByName(QStringLiteral("Standings")) = SysObj->Standings;
    upd->ParamByName(QStringLiteral("Paid")) = SysObj->Payouts;
    BindRoundScope(*upd, SysObj->RRound);
    upd->ExecSQL();
    work.Commit();
}

// Copies draw group and draw from the round's entries to the ledger lines they came from, where
// GJREC of the entry is Rec of the line. An entry with a null GJREC changes nothing, as no Rec
// equals null.
void TRaceObj::StoreDraw()
{
    auto q = LocalQuery(QStringLiteral("SELECT DGROUP, RDRAW, GJREC FROM Riders") + RoundScopeWhere()
                        + QStringLiteral(" ORDER BY ") + DrawOrderSql());
    BindRoundScope(*q, SysObj->RRound);
    q->Open();
    TProgress progress;
    progress.Range(q->RecordCount() + 1, 1);
    progress.Caption(QStringLiteral("Storing Draw"));
    // Lets the window paint the caption before the loop starts, since the loop does not process
    // events itself.
    QCoreApplication::processEvents();
    auto upd = LocalQuery(QStringLiteral("UPDATE Journal SET DGroup = :DGroup, RDraw = :RDraw WHERE Rec = :Rec"));
    TLocalWork work;
    for (; !q->Eof(); q->Next()) {
        // The fields are taken by position, so 0, 1 and 2 depend on the column order in the SELECT
        // above.
        upd->ParamByName(QStringLiteral("DGroup")) = q->Fields().at(0)->Value();
        upd->ParamByName(QStringLiteral("RDraw")) = q->Fields().at(1)->Value();
        upd->ParamByName(QStringLiteral("Rec")) = q->Fields().at(2)->Value();
        upd->ExecSQL();
        progress.Step(1);
    }
    work.Commit();
    progress.Fill(1);
}

// Brings the race entry in line with a ledger line: the one passed in, or the current journal row
// when Line is null. It does nothing unless the line's class is a timed or judged race class. A
// line without an entry gets one from AddRider, otherwise the existing entry is updated.
void TRaceObj::UpdRider(TDataSet *Line)
{
    TDataSet &j = Line ? *Line : *QryMod->JournalQry;
    if (!j.Active() || j.IsEmpty())
        return;
    auto cls = LocalQuery(QStringLiteral("SELECT ETYPE FROM EClasses WHERE Association = :Association AND "
                                         "Event = :Event AND EClass = :EClass AND Race = :Race"));
    cls->ParamByName(QStringLiteral("Association")) = j.FieldByName(QStringLiteral("ASSOCIATION"))->Value();
    cls->ParamByName(QStringLiteral("Event")) = j.FieldByName(QStringLiteral("EVENT"))->Value();
    cls->ParamByName(QStringLiteral("EClass")) = j.FieldByName(QStringLiteral("ECLASS"))->Value();
    cls->ParamByName(QStringLiteral("Race")) = true;
    cls->Open();
    // Exactly one race class has to match. None means the line is not for a race, and with several
    // the type would be unclear.
    if (cls->RecordCount() != 1)
        return;
    const QString type = cls->Fields().at(0)->AsString();
    if (type != u"Timed" && type != u"Judged")
        return;
    auto linked = LocalQuery(QStringLiteral("SELECT COUNT(*) FROM Riders WHERE GJRec = :GJRec"));
    linked->ParamByName(QStringLiteral("GJRec")) = j.FieldByName(QStringLiteral("REC"))->Value();
    linked->Open();
    // GJRec links an entry to its ledger line. With no entry linked there is nothing to update, so
    // the line is handed to AddRider.
    if (linked->Fields().at(0)->AsInteger() == 0) {
        AddRider(1, &j);
        return;
    }
    TLocalWork work;
    auto upd = LocalQuery(QStringLiteral(
        "UPDATE Riders SET EClass = :EClass, Round_Num = :Round_Num, TeamID = :TeamID, RName = :RName, "
        "Horse = :Horse, DGroup = :DGroup, RDraw = :RDraw, Carryover = :Carryover WHERE GJRec = :GJRec AND "
        "UserName = :UserName"));
    const QString eclass = j.FieldByName(QStringLiteral("ECLASS"))->AsString().isEmpty() ? j.FieldByName(QStringLiteral("RMEMO"))->AsString() : j.FieldByName(QStringLiteral("ECLASS"))->AsString();
    upd->ParamByName(QStringLiteral("EClass")) = eclass;
    // These have the same name in the ledger and in the parameters, so one loop copies them, nulls
    // included. UserName is among them only for the WHERE clause. Carryover and the name are bound
    // separately, as the first comes from the column CARRY and the second from EntryName.
    for (const char *c : {"Round_Num", "TeamID", "Horse", "DGroup", "RDraw", "UserName"})
        upd->ParamByName(QString::fromLatin1(c)) = j.FieldByName(QString::fromLatin1(c))->Value();
    upd->ParamByName(QStringLiteral("RName")) = EntryName(j);
    upd->ParamByName(QStringLiteral("Carryover")) = j.FieldByName(QStringLiteral("CARRY"))->AsBoolean();
    upd->ParamByName(QStringLiteral("GJRec")) = j.FieldByName(QStringLiteral("REC"))->Value();
    upd->ExecSQL();
    work.Commit();
}
