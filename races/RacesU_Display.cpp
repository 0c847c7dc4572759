// What the run-list page shows of the current round: the run list in the
// order of the round's state, its columns and titles, the race menus and
// buttons of the main window, and the scores of scored classes.

#include <QAction>
#include <QCoreApplication>
#include <QFrame>
#include <QHeaderView>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <limits>
#include <optional>

#include "RacesU.h"
#include "core/Globals.h"
#include "core/MainViewU.h"
#include "core/ProgressU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "events/EventsU.h"
#include "platform/DBGridU.h"

namespace {

// The run list's columns as the grid shows them: field, width, title.
struct TColumn {
    const char *Field;
    int Width;
    const char *Title;
};
const TColumn RunListColumns[] = {
    {"GO", 5, "GO"},          {"DIV", 4, "DIV"},        {"PLACE", 6, "PLACE"},      {"POINTS", 5, "iPNTS"},
    {"RANK", 7, "RANK"},      {"RIDERID", 6, "RID"},    {"RNAME", 25, "NAME"},      {"HORSE", 25, "ANIMAL"},
    {"HEADER", 20, "HEADER"}, {"HEALER", 20, "HEALER"}, {"LEADER", 20, "LEADER"},   {"RIDERS", 30, "RIDERS"},
    {"SEED", 7, "SEED"},      {"DGROUP", 6, "GROUP"},   {"RDRAW", 5, "DRAW"},       {"RUN", 5, "RUN"},
    {"STOCK", 6, "STOCK"},    {"RDRAG", 5, "DRAG"},     {"COWS", 5, "COWS"},        {"RTIME", 9, "TIME"},
    {"SCORES", 10, "SCORES"}, {"COWS1", 9, "AVGCOWS"},  {"RTIME1", 9, "AVGTIME"},   {"CARRYOVER", 6, "CARRY"},
    {"RMONEY", 10, "MONEY"},  {"ACH", 5, "ACH"},        {"RCHECK", 6, "CHECK"},     {"CASH", 5, "CASH"},
};

const char *const HiddenFields[] = {"REC",    "ASSOCIATION", "EVENT",  "ECLASS", "ROUND_NUM", "RIDERID", "RNAME",
                                    "HORSE",  "TEAMID",      "LEADER", "RIDERS", "HEADER",    "HEALER",  "SEED",
                                    "RUN",    "RDRAG",       "RDRAW",  "DGROUP", "RANK",      "CARRYOVER",
                                    "POINTS", "STOCK",       "COWS",   "COWS1",  "DIV",       "PLACE",   "RTIME",
                                    "RTIME1", "SCORES",      "RMONEY", "ACH",    "RCHECK",    "CASH"};

QAction *Menu(const char *name) { return MainView ? MainView->Menu(QString::fromLatin1(name)) : nullptr; }

void SetEnabled(QAction *a, bool on)
{
    if (a)
        a->setEnabled(on);
}

// How a round type combines one entry's ride scores.
struct TScoreTotal {
    double Sum = 0;
    int Count = 0;
    std::optional<double> Lo, Hi;
};

} // namespace

// "LoScore" and "HiScore" keep their first (best) score; the types without
// a count of their own add every score.
std::optional<double> TRaceObj::CombineScores(const QString &RType, const std::vector<double> &Scores, bool OmitHiLo,
                                    bool AvgScores)
{
    if (Scores.empty())
        return std::nullopt;
    TScoreTotal t;
    const int limit = (RType == u"Two_Lo" || RType == u"Two_Hi")       ? 2
                      : (RType == u"Three_Lo" || RType == u"Three_Hi") ? 3
                                                                       : std::numeric_limits<int>::max();
    if (RType == u"LoScore" || RType == u"HiScore") {
        t.Lo = t.Hi = Scores.front();
        t.Sum = Scores.front();
        t.Count = 1;
    } else {
        for (double s : Scores) {
            if (t.Count >= limit)
                break;
            t.Sum += s;
            ++t.Count;
            if (RType == u"HiLoAvg") {
                t.Lo = t.Lo ? std::min(*t.Lo, s) : s;
                t.Hi = t.Hi ? std::max(*t.Hi, s) : s;
            }
        }
    }
    // Only what is left after dropping both ends is worth keeping.
    if (OmitHiLo && t.Lo && t.Hi && t.Count > 2) {
        t.Sum -= *t.Lo + *t.Hi;
        t.Count -= 2;
    }
    if (AvgScores && t.Count > 0)
        t.Sum /= t.Count;
    return t.Sum;
}

void TRaceObj::ShowRound()
{
    // The time format of the association's payout rule; 3 without one rule.
    const QString assoc = EClassObj->PayRules.isEmpty() ? SysObj->Association : EClassObj->PayRules;
    auto rule = LocalQuery(QStringLiteral("SELECT R.TFORMAT FROM Associations A JOIN Rules R ON R.DESCRIPTION = "
                                          "A.RULEDESCRIPTION WHERE A.ASSOCIATION = :Association"));
    rule->ParamByName(QStringLiteral("Association")) = assoc;
    rule->Open();
    SysObj->TFormat = rule->RecordCount() == 1 ? rule->Fields().at(0)->AsInteger() : 3;
    TFormat = SysObj->TFormat;
    FormatDivs = 0;
    auto fmt = LocalQuery(QStringLiteral("SELECT * FROM Formats WHERE Association = :Assoc AND EFormat IN "
                                         "(SELECT EFormat FROM EClassesDet")
                          + RoundScopeWhere() + u')');
    BindRoundScope(*fmt);
    fmt->ParamByName(QStringLiteral("Assoc")) = assoc;
    fmt->Open();
    if (fmt->RecordCount() == 1)
        for (int n = 1; n <= DivisionCount; ++n)
            if (fmt->FieldByName(QStringLiteral("D%1").arg(n))->AsFloat() > 0)
                FormatDivs = n;
    if (SysObj->RRound < 1)
        SysObj->RRound = 1;
    if (EClassObj->Scoring)
        RecalcScores();

    TQuery *r = QryMod->RidersQry;
    {
        TFlagGuard guard(SysObj->UpDating);
        r->Close();
        const TRunOrder order = RunOrderOf(SysObj->RDraw, SysObj->Standings, SysObj->Payouts);
        r->SetSQL(RunListSql(order));
        BindRoundScope(*r);
        r->Prepare();
        r->Open();
        r->First();
        if (MainView)
            MainView->SetControlText(QStringLiteral("RunOrderLbl"), RunOrderCaption(RunOrderSql(order)));
    }
    ViewRidersQry();
    ComputeMoney();
    RaceControls(true);
    if (MainView)
        MainView->ShowRoundTotals();
}

void TRaceObj::RecalcScores()
{
    TProgress progress;
    progress.Start(QStringLiteral("Recalculating Scores"), 1);
    auto riders = LocalQuery(QStringLiteral("SELECT REC, DGROUP FROM Riders") + RoundScopeWhere()
                             + QStringLiteral(" ORDER BY RName"));
    BindRoundScope(*riders);
    riders->Open();
    progress.Range(riders->RecordCount() + 1);
    const bool low = RType == u"LoScore" || RType == u"Two_Lo" || RType == u"Three_Lo";
    auto rides = LocalQuery(QStringLiteral("SELECT SCORE FROM Rides") + RoundScopeWhere()
                            + QStringLiteral(" AND DGroup = :DGroup AND RiderRec = :RiderRec ORDER BY Score ")
                            + (low ? QStringLiteral("ASC") : QStringLiteral("DESC")));
    auto upd = LocalQuery(QStringLiteral("UPDATE Riders SET RTime = :RTime WHERE Rec = :Rec"));
    TLocalWork work;
    for (; !riders->Eof(); riders->Next()) {
        rides->Close();
        BindRoundScope(*rides);
        rides->ParamByName(QStringLiteral("DGroup")) = riders->Fields().at(1)->Value();
        rides->ParamByName(QStringLiteral("RiderRec")) = riders->Fields().at(0)->Value();
        rides->Open();
        progress.Range(rides->RecordCount() + 1, 1);
        std::vector<double> scores;
        for (; !rides->Eof(); rides->Next()) {
            if (!rides->Fields().at(0)->IsNull())
                scores.push_back(rides->Fields().at(0)->AsFloat());
            progress.Step(1);
        }
        // An entry without rides keeps the time typed for it.
        if (const auto value = CombineScores(RType, scores, EventObj->OmitHiLo, EventObj->AvgScores)) {
            upd->ParamByName(QStringLiteral("RTime")) = *value;
            upd->ParamByName(QStringLiteral("Rec")) = riders->Fields().at(0)->Value();
            upd->ExecSQL();
        }
        progress.Step();
    }
    work.Commit();
    progress.Finish();
}

void TRaceObj::ViewRidersQry()
{
    TQuery &q = *QryMod->RidersQry;
    if (MainView)
        MainView->PrepareRunList(QryMod->RidersSrc);
    if (!q.Active())
        return;
    auto field = [&q](const char *name) { return q.FindField(QString::fromLatin1(name)); };
    auto show = [&](const char *name, bool on = true) {
        if (TField *f = field(name))
            f->Visible = on;
    };
    auto title = [&](const char *name, const QString &text) {
        if (TField *f = field(name))
            f->DisplayLabel = text;
    };
    QStringList order;
    for (const TColumn &c : RunListColumns) {
        order << QString::fromLatin1(c.Field);
        if (TField *f = field(c.Field)) {
            f->DisplayWidth = c.Width;
            f->DisplayLabel = QString::fromLatin1(c.Title);
        }
    }
    for (const char *t : {"RTIME", "RTIME1"})
        if (TField *f = field(t))
            f->DisplayFormat = QStringLiteral("0.000");
    for (TField *f : q.Fields())
        f->Visible = false; // only the run list's own columns ever show
    for (const char *h : HiddenFields)
        show(h, false);
    if (MainView) {
        MainView->ShowExpander(TMainView::TExpander::RidersRides, false);
        MainView->ShowExpander(TMainView::TExpander::RideScores, false);
    }

    // A round's marks to go show whenever it has any, also in a class of
    // one round.
    bool marked = false;
    if (TField *go = field("GO"))
        for (int i = 0; i < q.RecordCount() && !marked; ++i)
            marked = q.RowValue(i, go->Index).toBool();
    show("GO", EClassObj->Rounds != 1 || marked);
    show("RNAME");
    show("DGROUP");
    show("RDRAW");
    const auto done = [&] {
        if (MainView)
            MainView->ArrangeRunList(order);
        QCoreApplication::processEvents();
    };
    if (EClassObj->EType == u"User-Defined") {
        done();
        return;
    }

    show("DIV", SysObj->Standings || SysObj->Payouts);
    show("PLACE", SysObj->Standings || SysObj->Payouts);
    show("RTIME");

    const QString players = EventObj->Players.toLower();
    if (players == u"competitors" || players == u"riderhorse") {
        if (!EventObj->NamesCaption.isEmpty())
            title("RNAME", EventObj->NamesCaption);
        if (players == u"riderhorse" && EventObj->Horses)
            show("HORSE");
    } else if (players == u"headerhealer") {
        // Entries still waiting for their teams have a name and no header.
        show("RNAME", SinglesInRound(q.RecordCount()) > 0);
        show("HEADER");
        show("HEALER");
    } else if (players == u"leaderriders") {
        show("RNAME", false);
        show("LEADER");
        show("RIDERS");
    }

    if (EClassObj->Seg.toLower() == u"heat") {
        title("DGROUP", QStringLiteral("HEAT"));
        title("RTIME", QStringLiteral("SCORE"));
    } else {
        title("DGROUP", QStringLiteral("GROUP"));
        title("RTIME", QStringLiteral("TIME"));
        show("RUN");
        show("RDRAG", EventObj->Drags);
        show("CARRYOVER");
    }

    if (EventObj->Scoring && EClassObj->Scoring) {
        show("SCORES");
        title("RTIME", QStringLiteral("SCORE"));
        if (MainView)
            MainView->ShowExpander(TMainView::TExpander::RidersRides, true);
    }

    const QString &type = EventObj->EType;
    const bool last = SysObj->RRound == EClassObj->Rounds;
    if (type == u"Barrel Racing") {
        if (RType == u"Avg")
            title("RTIME", QStringLiteral("AVGTIME"));
        else if (SysObj->RRound > 1) {
            show("RTIME1");
            title("RTIME1", last ? QStringLiteral("TotTime") : QStringLiteral("AvgTime"));
        }
    } else if (type == u"Team Penning" || type == u"Team Sorting") {
        show("COWS");
        show("POINTS");
        show("STOCK");
        if (SysObj->RRound > 1 && EClassObj->EType != u"Avg") {
            show("RTIME1");
            show("COWS1");
        }
        title("COWS1", last ? QStringLiteral("TOTCOWS") : QStringLiteral("AVGCOWS"));
        title("RTIME1", last ? QStringLiteral("TOTTIME") : QStringLiteral("AVGTIME"));
    } else if (type == u"Team Roping") {
        if (SysObj->RRound > 1 && RType != u"Avg") {
            show("RTIME1");
            title("RTIME1", last ? QStringLiteral("TOTTIME") : QStringLiteral("AVGTIME"));
        }
        SetEnabled(Menu("UndoHCapsMnu"), SysObj->Handicap);
    } else if (type == u"Golf") {
        title("RTIME", QStringLiteral("SCORE"));
    } else if (type == u"Boxing") {
        title("RTIME", QStringLiteral("POINTS"));
    }

    for (const char *m : {"RMONEY", "ACH", "CASH", "RCHECK"})
        show(m, SysObj->Payouts);
    // A time is never negative; a score or points may be.
    if (TField *f = field("RTIME"))
        f->MinValue = f->DisplayLabel.contains(QStringLiteral("TIME"), Qt::CaseInsensitive) ? std::optional<double>(0)
                                                                                               : std::nullopt;
    // Draw numbers count from 1; a negative one orders no run.
    if (TField *f = field("RDRAW"))
        f->MinValue = 0;
    done();
}

void TRaceObj::RaceControls(bool TurnOn)
{
    if (MainView)
        MainView->ShowRaceControls(TurnOn);
}

void TRaceObj::PointsControls(bool TurnOn)
{
    if (MainView)
        MainView->ShowPointsControls(TurnOn);
}

void TRaceObj::RefreshMembers()
{
    TQuery &m = *QryMod->MembersQry;
    TFlagGuard guard(SysObj->UpDating);
    m.Close();
    m.Database = ServerMod->BKDatabase;
    m.SetSQL(QStringLiteral(
        "SELECT * FROM Members WHERE Association = :Association AND RiderID = :RiderID ORDER BY AOrder ASC"));
    m.ParamByName(QStringLiteral("Association")) = SysObj->Association;
    m.ParamByName(QStringLiteral("RiderID")) = SysObj->RiderID;
    m.Open();
    m.First();
}
