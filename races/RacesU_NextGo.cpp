// The next go of a class: its entries copied from the current round (all,
// the marked ones, the best of each division) or added up over the earlier
// go-rounds for an average round; and the marking of the qualifiers.

#include "RacesU.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <optional>

#include "core/Globals.h"
#include "core/NextModU.h"
#include "core/ProgressU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "events/EventsU.h"
#include "platform/DialogsU.h"
#include "races/NextGoCalcU.h"
#include "races/QualifyingFrmU.h"

namespace {

// The fields every run copied into round r carries, whatever it is copied for.
void BindNewRun(TQuery &ins, int r, const QVariant &riderID, const QString &rname, const QString &horse)
{
    // Each call takes a new record number, so it belongs right before the insert of one run. The
    // statement must have these nine parameters; the caller binds the rest.
    ins.ParamByName(QStringLiteral("Rec")) = NextMod->NextRiderRec();
    ins.ParamByName(QStringLiteral("UserName")) = SysObj->UserName;
    ins.ParamByName(QStringLiteral("Association")) = SysObj->Association;
    ins.ParamByName(QStringLiteral("Event")) = SysObj->Event;
    ins.ParamByName(QStringLiteral("EClass")) = SysObj->RClass;
    ins.ParamByName(QStringLiteral("Round_Num")) = r;
    ins.ParamByName(QStringLiteral("RiderID")) = riderID;
    ins.ParamByName(QStringLiteral("RName")) = rname;
    ins.ParamByName(QStringLiteral("Horse")) = horse;
}

// The comparison is exact: "teams" or "Teams " does not match "Teams".
bool Same(const QString &a, const char16_t *b) { return a.compare(QStringView(b), Qt::CaseSensitive) == 0; }

bool CattleEvent()
{
    return Same(EventObj->EType, u"Team Penning") || Same(EventObj->EType, u"Team Sorting");
}

std::unique_ptr<TQuery> ClassRow()
{
    // The caller owns the open query and has to keep it for as long as it reads fields from it.
    auto q = LocalQuery(QStringLiteral(
        "SELECT * FROM EClasses WHERE Association = :Association AND Event = :Event AND ECLass = :EClass"));
    q->ParamByName(QStringLiteral("Association")) = SysObj->Association;
    q->ParamByName(QStringLiteral("Event")) = SysObj->Event;
    q->ParamByName(QStringLiteral("EClass")) = SysObj->RClass;
    q->Open();
    return q;
}

std::unique_ptr<TQuery> RoundRow(int round)
{
    // An empty result means the class has no such round; GenNextGo and CopySelectedRiders test
    // IsEmpty before they read a field.
    auto q = LocalQuery(QStringLiteral("SELECT * FROM EClassesDet WHERE Association = :Association AND Event = :Event "
                                       "AND ECLass = :EClass AND Round_Num = :Round_Num"));
    q->ParamByName(QStringLiteral("Association")) = SysObj->Association;
    q->ParamByName(QStringLiteral("Event")) = SysObj->Event;
    q->ParamByName(QStringLiteral("EClass")) = SysObj->RClass;
    q->ParamByName(QStringLiteral("Round_Num")) = round;
    q->Open();
    return q;
}

// The current round's entries, with an extra condition and order.
std::unique_ptr<TQuery> RoundEntries(int round, const QString &more, const QString &order,
                                const std::function<void(TQuery &)> &bind = {})
{
    // The extra condition is joined on right after the scope, so it has to start with " and",
    // while the order comes without the words ORDER BY. Values belong in parameters, which bind
    // sets before the query opens.
    auto q = LocalQuery(QStringLiteral("SELECT * FROM Riders WHERE Association = :Association and Event = :Event and "
                                       "EClass = :EClass and Round_Num = :Round_Num")
                        + more + QStringLiteral(" ORDER BY ") + order);
    q->ParamByName(QStringLiteral("Association")) = SysObj->Association;
    q->ParamByName(QStringLiteral("Event")) = SysObj->Event;
    q->ParamByName(QStringLiteral("EClass")) = SysObj->RClass;
    q->ParamByName(QStringLiteral("Round_Num")) = round;
    if (bind)
        bind(*q);
    q->Open();
    return q;
}

bool IsTime(const char *column)
{
    // Names are compared exactly, so the column lists have to use capitals as here. A time column
    // in lower case would be copied as a plain value, and an empty time would not become 0.
    return qstrcmp(column, "VTIME") == 0 || qstrcmp(column, "RTIME") == 0 || qstrcmp(column, "RTIME1") == 0;
}

// New entries of a round copied column by column from source rows; each
// gets a new record number, the user and the current scope.
class TEntryCopy {
public:
    // Columns are copied from source fields of the same name; Extra names further parameters the
    // caller sets through Param before each Copy. With columns {"DIV"} and extra {"Seed"} the
    // insert lists Rec, UserName, Association, Event, EClass, Round_Num, DIV, Seed, and its values
    // are the same names with a colon. Column names are kept as pointers, so they have to be
    // literals or live as long as the object.
    TEntryCopy(QList<const char *> columns, QStringList extra = {}) : Columns(std::move(columns)), Extra(std::move(extra))
    {
        QStringList names{QStringLiteral("Rec"), QStringLiteral("UserName"), QStringLiteral("Association"),
                          QStringLiteral("Event"), QStringLiteral("EClass"), QStringLiteral("Round_Num")};
        for (const char *c : Columns)
            names << QString::fromLatin1(c);
        names << Extra;
        QStringList params;
        for (const QString &n : names)
            params << u':' + n;
        Q = LocalQuery(QStringLiteral("INSERT INTO Riders (%1) VALUES (%2)").arg(names.join(u", "), params.join(u", ")));
    }

    TParam &Param(const QString &name) { return Q->ParamByName(name); }

    // Copies the row the source stands on and does not move it, so the caller positions src first.
    // An empty eclass means the current class.
    void Copy(TDataSet &src, int round, const QString &eclass = QString())
    {
        Q->ParamByName(QStringLiteral("Rec")) = NextMod->NextRiderRec();
        Q->ParamByName(QStringLiteral("UserName")) = SysObj->UserName;
        Q->ParamByName(QStringLiteral("Association")) = SysObj->Association;
        Q->ParamByName(QStringLiteral("Event")) = SysObj->Event;
        Q->ParamByName(QStringLiteral("EClass")) = eclass.isEmpty() ? SysObj->RClass : eclass;
        Q->ParamByName(QStringLiteral("Round_Num")) = round;
        for (const char *c : Columns) {
            TField *f = src.FieldByName(QString::fromLatin1(c));
            // Times go over as numbers: an empty one becomes 0.
            Q->ParamByName(QString::fromLatin1(c)) = IsTime(c) ? QVariant(f->AsFloat()) : f->Value();
        }
        Q->ExecSQL();
    }

private:
    QList<const char *> Columns;
    QStringList Extra;
    std::unique_ptr<TQuery> Q;
};

// The columns of the best-of copies. CopyDivisions adds COWS when it is wanted; what is in neither
// place does not reach the new round.
const QList<const char *> TopColumns{"RIDERID", "POINTS", "TEAMID", "RNAME", "HORSE", "DIV", "PLACE",
                                     "DGROUP", "RDRAW", "VTIME", "RTIME", "CARRYOVER", "RIDERS"};

// The gauge window: bar 0 counts rounds or rows, bar 1 the rows of one.
TProgress Bars() { return TProgress(TProgress::Gauge); }

// Each helper makes its own short-lived TProgress, so what is shown belongs to the gauge window
// and not to an object that would have to be passed around.
void Gauge(const QString &title, bool second, int max)
{
    Bars().SecondShown(second);
    Bars().Start(title, max);
}

void Step(int bar) { Bars().Step(bar); }

void GaugeDone() { Bars().Finish(); }

// Finishes the gauge when the scope ends, whether by return or by exception.
struct TGaugeShown {
    ~TGaugeShown() { GaugeDone(); }
};

std::optional<double> OptFloat(TDataSet &ds, const QString &name)
{
    // Null is kept apart from 0 here, so the calculations can tell a run without a time from a
    // time of 0. TEntryCopy, by contrast, writes an empty time as 0.
    TField *f = ds.FieldByName(name);
    return f->IsNull() ? std::nullopt : std::optional<double>(f->AsFloat());
}

// The rows of an open entries query, from the first, as the selections see them.
std::vector<NextGoCalc::TGoRow> GoRows(TQuery &q)
{
    // Row k of the result is record k + 1 of the query. The callers rely on this to go back to a
    // chosen row with SetRecNo, so no row may be skipped or reordered here. The query is left at
    // its end.
    std::vector<NextGoCalc::TGoRow> rows;
    for (q.First(); !q.Eof(); q.Next()) {
        NextGoCalc::TGoRow r;
        r.Div = q.FieldByName(QStringLiteral("DIV"))->AsString();
        r.RName = q.FieldByName(QStringLiteral("RNAME"))->AsString();
        r.Horse = q.FieldByName(QStringLiteral("HORSE"))->AsString();
        r.DGroup = q.FieldByName(QStringLiteral("DGROUP"))->AsString();
        r.RDraw = q.FieldByName(QStringLiteral("RDRAW"))->AsInteger();
        r.Cows = q.FieldByName(QStringLiteral("COWS"))->AsInteger();
        r.RTime = OptFloat(q, QStringLiteral("RTIME"));
        rows.push_back(std::move(r));
    }
    return rows;
}

// Which entries of a division the best-of copies take, in place order.
// With cattle, entries that penned none are passed over.
void CopyDivisions(const QString &title, bool alwaysCows, const std::function<int(int divisionSize)> &places)
{
    // The temporary query lives until the end of this statement, long enough for PLAYERS to be
    // read from it.
    const bool teams = Same(ClassRow()->FieldByName(QStringLiteral("PLAYERS"))->AsString(), u"Teams");
    const bool cattle = teams && CattleEvent();
    // The cattle flag governs the choice of entries, withCows only whether COWS is copied. The
    // percent copy passes alwaysCows and so copies the column for a class without cattle too.
    const bool withCows = cattle || alwaysCows;
    QList<const char *> columns = TopColumns;
    if (withCows)
        columns << "COWS";
    TEntryCopy copy(columns);
    const int next = SysObj->RRound + 1;

    // In SQL a null Div fails the <> test as well, so entries without a division are left out
    // along with the no-time division.
    auto all = RoundEntries(SysObj->RRound, QStringLiteral(" and Div <> :Div"), QStringLiteral("Div Asc, Place Asc"),
                       [](TQuery &q) { q.ParamByName(QStringLiteral("Div")) = NoTimeDivision(); });
    // The picks are indexes into the rows of GoRows, hence the + 1 for SetRecNo below: index 0 is
    // record 1.
    const std::vector<size_t> picked = NextGoCalc::TopOfDivisions(GoRows(*all), cattle, places);
    Gauge(title, false, int(picked.size()) + 1);
    for (size_t i : picked) {
        all->SetRecNo(int(i) + 1);
        copy.Copy(*all, next);
        Step(0);
    }
    GaugeDone();
}

// The class's "Long" and "Short" rounds before round r, in round order.
QList<int> GoRoundsBefore(int r)
{
    auto rounds = LocalQuery(QStringLiteral("SELECT * FROM EClassesDet WHERE Association = :Association and Event = "
                                            ":Event and EClass = :EClass and Round_Num < :Round_Num ORDER BY Round_Num ASC"));
    rounds->ParamByName(QStringLiteral("Association")) = SysObj->Association;
    rounds->ParamByName(QStringLiteral("Event")) = SysObj->Event;
    rounds->ParamByName(QStringLiteral("EClass")) = SysObj->RClass;
    rounds->ParamByName(QStringLiteral("Round_Num")) = r;
    rounds->Open();
    // The type is checked here by exact text. With rounds 1 Long, 2 Short and 3 Avg, asking for r
    // = 4 gives 1 and 2.
    QList<int> counted;
    for (; !rounds->Eof(); rounds->Next()) {
        const QString type = rounds->FieldByName(QStringLiteral("ETYPE"))->AsString();
        if (Same(type, u"Long") || Same(type, u"Short"))
            counted << rounds->FieldByName(QStringLiteral("ROUND_NUM"))->AsInteger();
    }
    return counted;
}

void CopyAverages(int r, bool cows)
{
    Gauge(QStringLiteral("Copying Averages"), false, 1);
    const QList<int> counted = GoRoundsBefore(r);
    Bars().Range(int(counted.size()) + 1);

    // Entries are known by name and animal; the first counted round names them.
    std::vector<std::vector<NextGoCalc::TAvgRun>> runs;
    for (int round : counted) {
        auto e = RoundEntries(round, QString(), QStringLiteral("RName ASC"));
        std::vector<NextGoCalc::TAvgRun> rows;
        for (; !e->Eof(); e->Next()) {
            NextGoCalc::TAvgRun a;
            a.RName = e->FieldByName(QStringLiteral("RNAME"))->AsString();
            a.Horse = e->FieldByName(QStringLiteral("HORSE"))->AsString();
            a.DGroup = e->FieldByName(QStringLiteral("DGROUP"))->AsString();
            a.RiderID = e->FieldByName(QStringLiteral("RIDERID"))->Value();
            a.Points = e->FieldByName(QStringLiteral("POINTS"))->Value();
            a.RDraw = e->FieldByName(QStringLiteral("RDRAW"))->Value();
            a.Riders = e->FieldByName(QStringLiteral("RIDERS"))->Value();
            a.VTime = OptFloat(*e, QStringLiteral("VTIME"));
            a.RTime = OptFloat(*e, QStringLiteral("RTIME"));
            a.Cows = e->FieldByName(QStringLiteral("COWS"))->AsInteger();
            rows.push_back(std::move(a));
        }
        // A round without entries still adds its empty list, so position k in runs stays the k-th
        // counted round.
        runs.push_back(std::move(rows));
        Step(0);
    }

    Bars().Caption(QStringLiteral("Finding Average Times"));
    QString sql = QStringLiteral("Insert into Riders (Rec, UserName, Association, Event, EClass, Round_Num, RiderID, RName, "
                                 "Horse, DGroup, RDraw, VTime, RTime, Riders%1) values (:Rec, :UserName, :Association, "
                                 ":Event, :EClass, :Round_Num, :RiderID, :RName, :Horse, :DGroup, :RDraw, :VTime, :RTime, "
                                 ":Riders%2)");
    // Both markers are filled in either case, with empty text when cattle do not count, since a
    // marker left standing would break the statement. Points and Cows are bound below under the
    // same condition, which keeps columns and parameters in step.
    sql = cows ? sql.arg(QStringLiteral(", Points, Cows"), QStringLiteral(", :Points, :Cows")) : sql.arg(QString(), QString());
    auto ins = LocalQuery(sql);
    // One new run in round r for each entry Averages returns, with its total in both VTime and
    // RTime.
    for (const NextGoCalc::TAverage &a : NextGoCalc::Averages(runs, cows)) {
        BindNewRun(*ins, r, a.RiderID, a.RName, a.Horse);
        ins->ParamByName(QStringLiteral("DGroup")) = QString::number(a.DGroup);
        ins->ParamByName(QStringLiteral("RDraw")) = a.RDraw;
        ins->ParamByName(QStringLiteral("VTime")) = a.Total;
        ins->ParamByName(QStringLiteral("RTime")) = a.Total;
        ins->ParamByName(QStringLiteral("Riders")) = a.Riders;
        if (cows) {
            ins->ParamByName(QStringLiteral("Points")) = a.Points;
            ins->ParamByName(QStringLiteral("Cows")) = a.Cows;
        }
        ins->ExecSQL();
    }
    Bars().Shown(false);
}

// The best of `column` (RTIME: the run's time, VTIME: the running average)
// of each entry into round r.
void CopyBest(int r, const QString &column, const QString &title, const QString &finding)
{
    // This copy opens and commits its own work, whereas CopyAverages leaves that to its caller.
    TLocalWork work;
    Gauge(title, false, 1);
    const TGaugeShown shown; // the window goes also when a row fails
    const QList<int> counted = GoRoundsBefore(r);
    Bars().Range(int(counted.size()) + 1);
    std::vector<std::vector<NextGoCalc::TBestRun>> runs;
    for (int round : counted) {
        Bars().Caption(QStringLiteral("Checking Round ") + QString::number(round));
        auto e = RoundEntries(round, QString(), QStringLiteral("RName ASC"));
        std::vector<NextGoCalc::TBestRun> rows;
        for (; !e->Eof(); e->Next())
            rows.push_back({e->FieldByName(QStringLiteral("RIDERID"))->Value(),
                            e->FieldByName(QStringLiteral("RNAME"))->AsString(),
                            e->FieldByName(QStringLiteral("HORSE"))->AsString(), OptFloat(*e, column)});
        runs.push_back(std::move(rows));
        Step(0);
    }

    Bars().Caption(finding);
    const std::vector<NextGoCalc::TBest> best = NextGoCalc::BestTimes(runs);
    Bars().Range(int(best.size()) + 1);
    auto ins = LocalQuery(QStringLiteral(
        "Insert into Riders (Rec, UserName, Association, Event, EClass, Round_Num, RiderID, RName, Horse, VTime, RTime) "
        "values (:Rec, :UserName, :Association, :Event, :EClass, :Round_Num, :RiderID, :RName, :Horse, :VTime, :RTime)"));
    // The chosen time goes into both VTime and RTime. Group, draw number and division are not in
    // the insert, so they get whatever the table gives by default.
    for (const NextGoCalc::TBest &b : best) {
        BindNewRun(*ins, r, b.RiderID, b.RName, b.Horse);
        ins->ParamByName(QStringLiteral("VTime")) = b.Time;
        ins->ParamByName(QStringLiteral("RTime")) = b.Time;
        ins->ExecSQL();
        Step(0);
    }
    work.Commit();
}

} // namespace

// ---------------------------------------------------------------- next go

void TRaceObj::GenNextGo()
{
    // An edit still open is posted first, because the copies read Riders through queries of their
    // own and would miss a change not yet stored.
    TQuery &r = *QryMod->RidersQry;
    if (r.State() == TDataSetState::Edit || r.State() == TDataSetState::Insert)
        r.Post();
    // RRound is the round copied from: with three rounds, round 2 can still be copied on and round
    // 3 is refused.
    if (SysObj->RRound >= EClassObj->Rounds) {
        Dialogs::MessageBox(QStringLiteral("There is not another round to process!"), Dialogs::Title());
        return;
    }
    const int next = SysObj->RRound + 1;
    auto cls = ClassRow();
    auto det = RoundRow(next);
    // A next round without a detail row ends the command here with no message and no change.
    if (det->IsEmpty())
        return;

    // Every question is answered before anything is deleted. No and Cancel
    // both keep the entries waiting there.
    bool clearNext = false;
    const int waiting = RoundEntries(next, QString(), QStringLiteral("Rec"))->RecordCount();
    // Only the answer is recorded; the delete waits for the work it shares with the copy. If the
    // entries are kept, the copies are added beside them.
    if (waiting > 0)
        clearNext =
            Dialogs::MessageBox(QStringLiteral("There are already riders in the next round. Delete these Riders?"),
                                Dialogs::Title(), TMsgButtons::YesNoCancel, TMsgKind::Confirmation)
            == mrYes;

    TQualifyingFrm &f = *QualifyingFrm;
    f.AllCk->setEnabled(true);
    f.MarkedCk->setEnabled(true);
    f.AllCk->setChecked(true);

    // The choice is stored as a function and run later, inside the work that also deletes. The
    // lambdas capture next, teams and value by copy, because the block that holds value has ended
    // by then.
    std::function<void()> copy;
    const QString classType = cls->FieldByName(QStringLiteral("ETYPE"))->AsString();
    const bool teams = Same(cls->FieldByName(QStringLiteral("PLAYERS"))->AsString(), u"Teams");
    if (Same(det->FieldByName(QStringLiteral("ETYPE"))->AsString(), u"Avg")) {
        // For an average round the dialog is not shown: its entries come from the earlier Long and
        // Short rounds, not from a selection in the current one.
        copy = [this, next, teams] { teams ? CopyAvgCows(next) : CopyAvgTime(next); };
    } else {
        // The class type changes only the wording; the same choices lead to the same copies. A
        // class that fits none of these keeps the texts the form already has.
        if (Same(classType, u"Timed")) {
            f.AllCk->setText(QStringLiteral("All Riders"));
            f.PercentCk->setText(QStringLiteral("% of Riders in each division"));
            f.NumberCk->setText(QStringLiteral("# of Riders in each division"));
        } else if (Same(classType, u"Judged")) {
            f.AllCk->setText(QStringLiteral("All Contestants"));
            f.PercentCk->setText(QStringLiteral("% of Contestants in round"));
            f.NumberCk->setText(QStringLiteral("# of Contestants in round"));
        } else if (teams) {
            f.AllCk->setText(QStringLiteral("All Teams"));
            f.PercentCk->setText(QStringLiteral("% of Teams in round"));
            f.NumberCk->setText(QStringLiteral("# of Teams in round"));
        }
        if (Dialogs::ShowModal(&f) != mrOk) {
            // Nothing is copied, but the next round is shown all the same.
            SysObj->RRound = next;
            ChangeRound();
            return;
        }
        // Marked entries have two routes: with all rounds ticked, CopySelectedRiders gathers the
        // marks by round description and seeds the copies; otherwise CopyAllRiders(true) takes the
        // marks of the current round alone.
        if (f.AllCk->isChecked()) {
            copy = [this] { CopyAllRiders(false); };
        } else if (f.MarkedCk->isChecked()) {
            if (f.AllRoundsCk->isChecked())
                copy = [this, next] { CopySelectedRiders(next); };
            else
                copy = [this] { CopyAllRiders(true); };
        } else {
            bool ok = false;
            // Text that is not a whole number stops the command before anything is deleted or
            // copied, and RRound stays as it was.
            const int value = f.NumberVal->text().trimmed().toInt(&ok);
            if (!ok) {
                Dialogs::MessageBox(QStringLiteral("Value is not a valid number."), Dialogs::Title());
                return;
            }
            if (f.PercentCk->isChecked())
                copy = [this, value] { CopyTopPercent(value); };
            else
                copy = [this, value] { CopyTopNumber(value); };
        }
    }

    {
        // Delete and copy are committed together, so the removal of the old entries is final only
        // once the copies are made.
        TLocalWork work;
        if (clearNext) {
            auto del = LocalQuery(QStringLiteral("DELETE FROM Riders WHERE Association = :Association AND Event = :Event "
                                                 "AND EClass = :EClass AND Round_Num = :Round_Num"));
            del->ParamByName(QStringLiteral("Association")) = SysObj->Association;
            del->ParamByName(QStringLiteral("Event")) = SysObj->Event;
            del->ParamByName(QStringLiteral("EClass")) = SysObj->RClass;
            del->ParamByName(QStringLiteral("Round_Num")) = next;
            del->ExecSQL();
        }
        copy();
        work.Commit();
    }
    // The round may advance only after copy(), since CopyAllRiders and CopyDivisions read round
    // RRound and write RRound + 1. From round 2 they fill round 3; set any earlier, this would
    // make them read round 3 and write round 4.
    SysObj->RRound = next;
    ChangeRound();
}

// Asks for the same number of places in a division of any size.
void TRaceObj::CopyTopNumber(int Num)
{
    CopyDivisions(QStringLiteral("Copying Top #"), false, [Num](int) { return Num; });
}

// The places are worked out from a division's own size, so a large division can send on more
// entries than a small one.
void TRaceObj::CopyTopPercent(int Num)
{
    CopyDivisions(QStringLiteral("Copying Top %"), true, [Num](int size) {
        return NextGoCalc::PercentPlaces(size, Num);
    });
}

// With Go set, only the entries marked to go in the current round are copied; without it, the
// whole round. Whether teams compete is taken from the event here, while CopyDivisions asks the
// class.
void TRaceObj::CopyAllRiders(bool Go)
{
    const bool teamEvent = Same(EventObj->Players, u"Teams");
    QList<const char *> columns{"RIDERID", "DIV", "PLACE", "POINTS", "TEAMID", "RNAME", "HORSE", "DGROUP",
                                "RDRAW", "COWS", "VTIME", "RTIME", "CARRYOVER", "RIDERS"};
    if (teamEvent)
        columns << "RTIME1";
    TEntryCopy copy(columns);
    auto src = Go ? RoundEntries(SysObj->RRound, QStringLiteral(" and Go = :Go"), QStringLiteral("DGroup, RDraw"),
                            [](TQuery &q) { q.ParamByName(QStringLiteral("Go")) = true; })
                  : RoundEntries(SysObj->RRound, QString(), QStringLiteral("DGroup, RDraw"));
    // Groups in their number order; the statement's order within a group.
    const std::vector<size_t> rows = NextGoCalc::GroupOrder(GoRows(*src));

    Gauge(QStringLiteral("Copying All Riders"), false, int(rows.size()) + 1);
    const int next = SysObj->RRound + 1;
    for (size_t row : rows) {
        src->SetRecNo(int(row) + 1);
        // In a team event a run with a time of 900 or more stays behind: 899.5 is copied, 900 is
        // not. Other events copy every row. The gauge steps for rows left behind too, so it still
        // matches the range set above.
        if (!teamEvent || src->FieldByName(QStringLiteral("RTIME"))->AsFloat() < 900)
            copy.Copy(*src, next);
        Step(0);
    }
    GaugeDone();
}

void TRaceObj::CopySelectedRiders(int Next)
{
    // If the round has no detail row, the copies get an empty round name and the order of a round
    // that is not judged.
    auto det = RoundRow(Next);
    const bool judged = !det->IsEmpty() && Same(det->FieldByName(QStringLiteral("ETYPE"))->AsString(), u"Judged");
    const QString nextName = det->IsEmpty() ? QString() : det->FieldByName(QStringLiteral("RNAME"))->AsString();
    // The condition has no round number: marks are gathered from rows that carry the current round
    // description, which sets this apart from CopyAllRiders(true). The direction decides the
    // seeds: times of 14.2 and 15.1 get seeds 1 and 2 in that order, while for a judged round 72
    // comes before 70.
    auto src = LocalQuery(QStringLiteral("SELECT * FROM Riders WHERE Association = :Association and Event = :Event and "
                                         "EClass = :EClass and RClass = :RClass and Go = :Go ORDER BY RTime ")
                          + (judged ? QStringLiteral("DESC") : QStringLiteral("ASC")));
    src->ParamByName(QStringLiteral("Association")) = SysObj->Association;
    src->ParamByName(QStringLiteral("Event")) = SysObj->Event;
    src->ParamByName(QStringLiteral("EClass")) = SysObj->RClass;
    src->ParamByName(QStringLiteral("RClass")) = SysObj->RDesc;
    src->ParamByName(QStringLiteral("Go")) = true;
    src->Open();

    TEntryCopy copy({"RIDERID", "POINTS", "TEAMID", "DIV", "PLACE", "RNAME", "HORSE", "DGROUP", "RDRAW", "COWS",
                     "VTIME", "RTIME", "RTIME1", "CARRYOVER", "RIDERS"},
                    {QStringLiteral("RClass"), QStringLiteral("Seed")});
    TProgress().Start(QStringLiteral("Copying Selected Riders"), src->RecordCount() + 1);
    int seed = 0;
    for (; !src->Eof(); src->Next()) {
        // Copy runs the insert, so both extra parameters have to be set before it. Seeds follow
        // the order of the query and start at 1.
        copy.Param(QStringLiteral("RClass")) = nextName;
        copy.Param(QStringLiteral("Seed")) = ++seed;
        copy.Copy(*src, Next, src->FieldByName(QStringLiteral("ECLASS"))->AsString());
        TProgress().Step();
    }
    TProgress().Finish();
}

// Averages by time alone; Points and Cows are left out of the insert.
void TRaceObj::CopyAvgTime(int r) { CopyAverages(r, false); }

// Passes the cattle flag on to Averages and adds Points and Cows to the insert.
void TRaceObj::CopyAvgCows(int r) { CopyAverages(r, true); }

void TRaceObj::CopyBestTime(int r)
{
    CopyBest(r, QStringLiteral("RTIME"), QStringLiteral("Copying Best Time"), QStringLiteral("Finding Best Time"));
}

void TRaceObj::CopyBestAvg(int r)
{
    CopyBest(r, QStringLiteral("VTIME"), QStringLiteral("Copying Best Average"), QStringLiteral("Finding Best Average"));
}

// ---------------------------------------------------------------- qualifiers

void TRaceObj::GenQualifiers(int Num)
{
    // The first bar counts the earlier rounds: in round 4 it takes three steps of a range of four.
    // In round 1 the loop below does not run, and max keeps the range at 1 or more.
    Gauge(QStringLiteral("Marking Qualifiers"), true, std::max(SysObj->RRound, 1));
    TLocalWork work;

    // Who qualified already: the marked entries of the earlier long rounds.
    QSet<std::pair<QString, QString>> earlier; // name and animal
    for (int t = 1; t < SysObj->RRound; ++t) {
        // The type is part of the condition, so a round that is not Long gives no record and adds
        // nobody to the earlier qualifiers.
        auto det = LocalQuery(QStringLiteral("Select * From eClassesDet Where Association = :Association and Event = "
                                             ":Event and EClass = :EClass and Round_Num = :Round_Num and EType = :EType"));
        det->ParamByName(QStringLiteral("Association")) = SysObj->Association;
        det->ParamByName(QStringLiteral("Event")) = SysObj->Event;
        det->ParamByName(QStringLiteral("EClass")) = SysObj->RClass;
        det->ParamByName(QStringLiteral("Round_Num")) = t;
        det->ParamByName(QStringLiteral("EType")) = QStringLiteral("Long");
        det->Open();
        if (det->RecordCount() == 1) {
            auto e = RoundEntries(t, QString(), QStringLiteral("Div ASC, Place ASC"));
            Bars().Range(e->RecordCount() + 1, 1);
            for (; !e->Eof(); e->Next()) {
                // Name and horse form the key together: the same name with another horse is a
                // different entry in this set.
                if (e->FieldByName(QStringLiteral("GO"))->AsBoolean())
                    earlier.insert({e->FieldByName(QStringLiteral("RNAME"))->AsString(), e->FieldByName(QStringLiteral("HORSE"))->AsString()});
                Step(1);
            }
        }
        Step(0);
    }

    // The round's old marks go first, so marking again with a smaller number leaves none of the
    // previous extra ones. Earlier rounds keep theirs, because the update is limited to this
    // round.
    auto clear = LocalQuery(QStringLiteral("UPDATE Riders SET Go = :Go WHERE Association = :Association and Event = "
                                           ":Event and EClass = :EClass and Round_Num = :Round_Num"));
    clear->ParamByName(QStringLiteral("Go")) = false;
    clear->ParamByName(QStringLiteral("Association")) = SysObj->Association;
    clear->ParamByName(QStringLiteral("Event")) = SysObj->Event;
    clear->ParamByName(QStringLiteral("EClass")) = SysObj->RClass;
    clear->ParamByName(QStringLiteral("Round_Num")) = SysObj->RRound;
    clear->ExecSQL();

    auto mark = LocalQuery(QStringLiteral("UPDATE Riders SET Go = :Go WHERE Rec = :Rec and UserName = :UserName"));
    // Marks the row the query stands on, found by its record number and user name, so the caller
    // has to call SetRecNo first.
    const auto Mark = [&mark](TDataSet &e) {
        mark->ParamByName(QStringLiteral("Go")) = true;
        mark->ParamByName(QStringLiteral("Rec")) = e.FieldByName(QStringLiteral("REC"))->Value();
        mark->ParamByName(QStringLiteral("UserName")) = e.FieldByName(QStringLiteral("USERNAME"))->Value();
        mark->ExecSQL();
    };

    auto e = RoundEntries(SysObj->RRound, QString(), QStringLiteral("Div ASC, Place ASC"));
    Bars().SecondShown(false);
    // The choice is made in memory from rows in division and place order, and is told who
    // qualified earlier and which division has no time. The indexes it returns match records of
    // the same open query.
    const std::vector<size_t> marked = NextGoCalc::Qualifiers(GoRows(*e), earlier, Num, NoTimeDivision());
    Bars().Range(int(marked.size()) + 1);
    for (size_t i : marked) {
        e->SetRecNo(int(i) + 1);
        Mark(*e);
        Step(0);
    }
    // Committed before the round is loaded again and before the message box waits for the user, so
    // the marks are stored by then.
    work.Commit();
    GaugeDone();
    ChangeRound();
    QCoreApplication::processEvents();
    Dialogs::MessageBox(marked.empty() ? QStringLiteral("No entry was marked to go: the round has no placed entry that "
                                                        "did not qualify in an earlier round.")
                                       : QStringLiteral("%1 entries were marked to go (GO).").arg(marked.size()),
                        Dialogs::Title());
}
