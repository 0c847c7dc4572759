// The commands behind the run list's column titles: sort by the column,
// number it down the list, clear it, set draw groups by draw position,
// compute the accumulated times, mark carry-overs, set drags, deal stock.

#include "RacesU.h"

#include <QCoreApplication>
#include <QHash>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>
#include <functional>
#include <vector>

#include "core/CtrlsU.h"
#include "core/Globals.h"
#include "core/MainViewU.h"
#include "core/OrderFrmU.h"
#include "core/ProgressU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "events/EventsU.h"
#include "platform/DialogsU.h"
#include "races/CarryFrmU.h"
#include "races/GroupValueFrmU.h"

namespace {

// Groups are numbers kept as text: the shorter text first puts group 10
// after group 9.
const QString GroupOrder = QStringLiteral("CHAR_LENGTH(TRIM(DGroup)) ASC, TRIM(DGroup) ASC");

TQuery &RunList() { return *QryMod->RidersQry; }

// The round's run list afresh in the given order. Only the keys are
// sorted: a run-list row is wide.
void Resort(const QString &order)
{
    TQuery &r = RunList();
    TFlagGuard guard(SysObj->UpDating);
    r.Close();
    r.Database = ServerMod->BKDatabase;
    r.Transaction = ServerMod->BKTransaction;
    r.SetSQL(QStringLiteral("SELECT R.* FROM (SELECT FIRST 2147483647 REC, USERNAME FROM Riders") + RoundScopeWhere()
             + QStringLiteral(" ORDER BY ") + order
             + QStringLiteral(") K JOIN Riders R ON R.REC = K.REC AND R.USERNAME = K.USERNAME"));
    BindRoundScope(r);
    r.Open();
    r.First();
    if (MainView)
        MainView->SetControlText(QStringLiteral("RunOrderLbl"), RunOrderCaption(order));
}

// After a statement changed the round's rows behind the run list: the rows
// are read again in the same order, so that a later edit of a row does not
// store its old values over the new ones.
void Reread()
{
    TQuery &r = RunList();
    if (!r.Active())
        return;
    TFlagGuard guard(SysObj->UpDating);
    const int at = r.RecNo();
    r.Close();
    r.Open();
    if (at > 1 && at <= r.RecordCount())
        r.SetRecNo(at);
    else
        r.First();
}

class TGauge {
public:
    TGauge(const QString &caption, int rows, bool second = true) : SecondShown(P.SecondShowing())
    {
        P.SecondShown(second);
        P.Start(caption, rows + 1);
    }
    ~TGauge()
    {
        P.Finish();
        P.SecondShown(SecondShown);
    }
    void Step() { P.Step(); }
    TGauge(const TGauge &) = delete;
    TGauge &operator=(const TGauge &) = delete;

private:
    TProgress P{TProgress::Gauge};
    bool SecondShown;
};

class TControlsOff {
public:
    explicit TControlsOff(TDataSet &d) : D(d) { D.DisableControls(); }
    ~TControlsOff() { D.EnableControls(); }
    TControlsOff(const TControlsOff &) = delete;
    TControlsOff &operator=(const TControlsOff &) = delete;

private:
    TDataSet &D;
};

// Changes every row of the run list in its present order, each posted
// through the run list's own post handling (stored at once, the ledger
// line kept in step). Rows that wanted turns down are left alone.
void EveryRow(const QString &caption, const std::function<void(TQuery &)> &change,
              const std::function<bool(TQuery &)> &wanted = {})
{
    TQuery &r = RunList();
    if (!r.Active())
        return;
    r.CheckBrowseMode();
    TGauge gauge(caption, r.RecordCount());
    TControlsOff off(r);
    // The whole column or none of it.
    TLocalWork work;
    for (r.First(); !r.Eof(); r.Next()) {
        if (!wanted || wanted(r)) {
            r.Edit();
            change(r);
            r.Post();
        }
        gauge.Step();
    }
    work.Commit();
}

// Numbers column 1, 2, 3 ... down the run list as it is shown, straight to
// the table in one work (the caller's, if any). With the draw, each entry's
// ledger line follows as a post of the row would have kept it.
void NumberRows(const QString &caption, const QString &column, bool ledger)
{
    TQuery &r = RunList();
    if (!r.Active())
        return;
    r.CheckBrowseMode();
    const int rec = r.FieldByName(QStringLiteral("REC"))->Index, user = r.FieldByName(QStringLiteral("USERNAME"))->Index;
    TGauge gauge(caption, r.RecordCount());
    TLocalWork work;
    // A hundred rows a statement: each run of a statement costs the driver
    // and the engine a trip of their own, as much again as the row's change.
    // The last rows' unused places hold no key and match nothing.
    constexpr size_t Batch = 100;
    const std::vector<TRowBatch::TColumn> columns{{"N", "INTEGER"}, {"REC", "INTEGER"}, {"USERNAME", "VARCHAR(30)"}};
    auto upd = LocalQuery(QStringLiteral("MERGE INTO Riders R USING (") + TRowBatch::RowsSql(columns, Batch)
                          + QStringLiteral(") S ON R.REC = S.REC AND R.USERNAME = S.USERNAME WHEN MATCHED THEN UPDATE "
                                           "SET %1 = S.N")
                                .arg(column));
    TRowBatch batch(*upd, columns, Batch);
    const int rows = r.RecordCount();
    for (int i = 0; i < rows; ++i) {
        TParam *const *p = batch.Row();
        *p[0] = i + 1;
        *p[1] = r.RowValue(i, rec);
        *p[2] = r.RowValue(i, user);
        gauge.Step();
    }
    batch.Flush();
    if (ledger) {
        // Each line takes the values of its first entry by record number, as
        // a post of that row would have left it: one statement over the
        // round's lines, writing only the lines out of step. A line is found
        // by its key alone (the event's scope kept out of the index choice):
        // the engine would otherwise walk the event's lines for every entry.
        auto lines = LocalQuery(
            QStringLiteral("MERGE INTO Journal J USING (SELECT GJREC, DGROUP, RDRAW, VTIME FROM (SELECT GJREC, DGROUP, "
                           "RDRAW, VTIME, ROW_NUMBER() OVER (PARTITION BY GJREC ORDER BY REC) AS N FROM Riders")
            + RoundScopeWhere()
            + QStringLiteral(" AND GJREC IS NOT NULL) E WHERE N = 1) S ON J.REC = S.GJREC AND J.Association || '' = "
                             ":Association AND J.Event + 0 = :Event WHEN MATCHED AND (J.DGROUP IS DISTINCT FROM "
                             "S.DGROUP OR J.RDRAW IS DISTINCT FROM S.RDRAW OR J.VTIME IS DISTINCT FROM S.VTIME) THEN "
                             "UPDATE SET DGROUP = S.DGROUP, RDRAW = S.RDRAW, VTIME = S.VTIME"));
        BindRoundScope(*lines);
        lines->ExecSQL();
    }
    work.Commit();
    // Only the column changed behind the run list: it shows the numbers
    // without reading 10,000 wide rows again.
    r.SetStoredValues(r.FieldByName(column)->Index, [](int row) { return QVariant(row + 1); });
}

// One statement over the round's rows.
void UpdateRound(const QString &set)
{
    TLocalWork work;
    auto q = LocalQuery(QStringLiteral("UPDATE Riders SET ") + set + RoundScopeWhere());
    BindRoundScope(*q);
    q->ExecSQL();
    work.Commit();
}

enum class TChoice { Ascending, Descending, Sequential, Clear, ComputeAvg };

struct TEnabled {
    bool Sequential = false;
    bool Clear = false;
    bool ComputeAvg = false;
};

// The sort-order dialog with "Ascending" preselected and the column's
// choices enabled; nullopt unless it ends with OK.
std::optional<TChoice> AskOrder(TEnabled on)
{
    TOrderFrm &f = *OrderFrm;
    for (QRadioButton *b : {f.AscendingCk, f.DescendingCk, f.SequentialCk, f.ClearCk, f.ComputeAvgCk})
        b->setVisible(true);
    f.AscendingCk->setChecked(true);
    f.AscendingCk->setEnabled(true);
    f.DescendingCk->setEnabled(true);
    f.SequentialCk->setEnabled(on.Sequential);
    f.ClearCk->setEnabled(on.Clear);
    f.ComputeAvgCk->setEnabled(on.ComputeAvg);
    if (Dialogs::ShowModal(&f) != mrOk)
        return std::nullopt;
    if (f.DescendingCk->isChecked())
        return TChoice::Descending;
    if (f.SequentialCk->isChecked())
        return TChoice::Sequential;
    if (f.ClearCk->isChecked())
        return TChoice::Clear;
    if (f.ComputeAvgCk->isChecked())
        return TChoice::ComputeAvg;
    return TChoice::Ascending;
}

// Ascending or descending sort by one order each; any other choice sorts
// nothing.
bool SortBy(TChoice c, const QString &asc, const QString &desc)
{
    if (c == TChoice::Ascending)
        Resort(asc);
    else if (c == TChoice::Descending)
        Resort(desc);
    else
        return false;
    return true;
}

} // namespace

void TRaceObj::RidersQrySort(const QString &AFieldName)
{
    if (CtrlsObj)
        CtrlsObj->Controls(false);
    const QString field = AFieldName.toLower();
    try {
        if (field == u"stock") {
            GenStock();
        } else if (field == u"rdrag") {
            SetDrag();
        } else if (field == u"points") {
            if (const auto c = AskOrder({true, true, true}))
                Resort(*c == TChoice::Ascending ? QStringLiteral("Points ASC, TeamID ASC")
                                                : QStringLiteral("Points DESC, TeamID ASC"));
        } else if (field == u"teamid") {
            Resort(QStringLiteral("TeamID ASC"));
        } else if (field == u"rname") {
            if (const auto c = AskOrder({false, false, true}))
                SortBy(*c, QStringLiteral("RName ASC, Horse ASC"), QStringLiteral("RName DESC, Horse DESC"));
        } else if (field == u"horse") {
            if (const auto c = AskOrder({}))
                SortBy(*c, QStringLiteral("Horse ASC"), QStringLiteral("Horse DESC"));
        } else if (field == u"dgroup") {
            TGroupValueFrm f;
            const bool ok = Dialogs::ShowModal(&f) == mrOk;
            const auto from = TGroupValueFrm::ValueOf(f.BegDrawVal), to = TGroupValueFrm::ValueOf(f.EndDrawVal),
                       group = TGroupValueFrm::ValueOf(f.GroupVal);
            if (ok && from && to && group) {
                const QString text = QString::number(*group);
                EveryRow(
                    QStringLiteral("Setting Groups"), [&](TQuery &r) { r.FieldByName(QStringLiteral("DGROUP"))->SetAsString(text); },
                    [&](TQuery &r) {
                        const TField *draw = r.FieldByName(QStringLiteral("RDRAW"));
                        return !draw->IsNull() && draw->AsInteger() >= *from && draw->AsInteger() <= *to;
                    });
                Resort(GroupOrder + QStringLiteral(", RDraw ASC"));
            }
        } else if (field == u"rdraw") {
            if (const auto c = AskOrder({true, true, false})) {
                // The numbers and the round's draw flag together.
                TLocalWork work;
                if (*c == TChoice::Clear) {
                    EveryRow(QStringLiteral("Clearing Draw"), [](TQuery &r) {
                        r.FieldByName(QStringLiteral("RDRAW"))->Clear();
                    });
                    SysObj->RDraw = false;
                } else {
                    if (*c == TChoice::Ascending) {
                        const bool timed = EClassObj->EType.toLower() == u"timed";
                        Resort(GroupOrder + QStringLiteral(", RDraw ASC")
                               + (timed ? QString() : QStringLiteral(", TeamID ASC")));
                    } else if (*c == TChoice::Descending) {
                        Resort(GroupOrder + QStringLiteral(", RDraw DESC"));
                    } else {
                        NumberRows(QStringLiteral("Numbering Records"), QStringLiteral("RDraw"), true);
                    }
                    if (SysObj->Payouts
                        && Dialogs::MessageBox(QStringLiteral("Payouts have already been generated, do you want to "
                                                              "maintain a By Draw Order sorting of the run list?"),
                                               Dialogs::Title(), TMsgButtons::YesNo, TMsgKind::Confirmation)
                               == mrYes)
                        SysObj->Payouts = false;
                    SysObj->RDraw = true;
                    SysObj->Standings = false;
                    SaveResults();
                }
                work.Commit();
            }
        } else if (field == u"run") {
            if (const auto c = AskOrder({true, true, false})) {
                if (*c == TChoice::Sequential) {
                    NumberRows(QStringLiteral("Numbering Riders"), QStringLiteral("Run"), false);
                } else if (*c == TChoice::Clear) {
                    Resort(QStringLiteral("RTime ASC"));
                    EveryRow(QStringLiteral("Clearing Run"), [](TQuery &r) {
                        r.FieldByName(QStringLiteral("RUN"))->Clear();
                    });
                } else {
                    SortBy(*c, QStringLiteral("Run ASC"), QStringLiteral("Run DESC"));
                }
            }
        } else if (field == u"div" || field == u"place") {
            if (const auto c = AskOrder({false, true, false})) {
                if (*c == TChoice::Clear)
                    EveryRow(QStringLiteral("Clearing Divs"), [](TQuery &r) {
                        r.FieldByName(QStringLiteral("DIV"))->Clear();
                        r.FieldByName(QStringLiteral("PLACE"))->Clear();
                    });
                else
                    SortBy(*c, QStringLiteral("Div ASC, Place ASC"), QStringLiteral("Div DESC, Place DESC"));
            }
        } else if (field == u"cows") {
            if (const auto c = AskOrder({false, true, false})) {
                if (*c == TChoice::Clear)
                    EveryRow(QStringLiteral("Clearing Cows"), [](TQuery &r) {
                        r.FieldByName(QStringLiteral("COWS"))->Clear();
                    });
                else
                    SortBy(*c, QStringLiteral("Cows ASC"), QStringLiteral("Cows DESC"));
            }
        } else if (field == u"rtime") {
            if (const auto c = AskOrder({false, true, false})) {
                if (*c == TChoice::Clear)
                    EveryRow(QStringLiteral("Clearing Times"), [](TQuery &r) {
                        r.FieldByName(QStringLiteral("RTIME"))->Clear();
                        r.FieldByName(QStringLiteral("VTIME"))->SetAsFloat(0);
                    });
                else
                    SortBy(*c, QStringLiteral("VTime ASC"), QStringLiteral("VTime DESC"));
            }
        } else if (field == u"cows1" || field == u"rtime1") {
            const bool time = field == u"rtime1";
            if (const auto c = AskOrder({time, true, time})) {
                if (*c == TChoice::Clear) {
                    UpdateRound(time ? QStringLiteral("RTime1 = NULL") : QStringLiteral("Cows1 = NULL"));
                    Reread();
                } else if (*c == TChoice::ComputeAvg) {
                    ComputeAvg();
                    Reread();
                } else {
                    SortBy(*c, QStringLiteral("Cows1 DESC, RTime1 ASC"), QStringLiteral("Cows1 ASC, RTime1 DESC"));
                }
            }
        } else if (field == u"carryover") {
            TCarryFrm &f = *CarryForm();
            f.CheckCarryOvers->setChecked(true);
            if (Dialogs::ShowModal(&f) == mrOk) {
                MarkCarryovers = f.CheckCarryOvers->isChecked();
                MarkCarrys();
            }
        }
    } catch (const EDatabaseError &e) {
        ShowNotSaved(e.Message);
    }
    QCoreApplication::processEvents();
    ViewRidersQry();
    ComputeMoney();
}

void TRaceObj::ComputeAvg()
{
    auto riders = LocalQuery(QStringLiteral("SELECT REC, USERNAME, RNAME, HORSE, VTIME FROM Riders") + RoundScopeWhere()
                             + QStringLiteral(" ORDER BY RDraw ASC"));
    BindRoundScope(*riders);
    riders->Open();
    TGauge gauge(QStringLiteral("Computing Average"), riders->RecordCount(), false);

    // The class's earlier long and short rounds, each contestant's time in
    // it by name and animal (the first entry of a round counts).
    auto rounds = LocalQuery(QStringLiteral(
        "SELECT ROUND_NUM FROM EClassesDet WHERE Association = :Association AND Event = :Event AND EClass = :EClass "
        "AND Round_Num < :Round_Num AND ETYPE IN ('Long', 'Short') ORDER BY Round_Num ASC"));
    BindRoundScope(*rounds);
    rounds->Open();
    const auto key = [](const QString &name, const QString &horse) { return name + QChar(0) + horse; };
    std::vector<QHash<QString, double>> earlier;
    for (; !rounds->Eof(); rounds->Next()) {
        auto times = LocalQuery(QStringLiteral(
            "SELECT RNAME, HORSE, VTIME FROM Riders WHERE Association = :Association AND Event = :Event "
            "AND EClass = :EClass AND Round_Num = :Round_Num ORDER BY Rec ASC"));
        BindRoundScope(*times);
        times->ParamByName(QStringLiteral("Round_Num")) = rounds->Fields().at(0)->AsInteger();
        times->Open();
        QHash<QString, double> byName;
        for (; !times->Eof(); times->Next()) {
            const QList<TField *> f = times->Fields();
            const QString k = key(f[0]->AsString(), f[1]->AsString());
            if (!byName.contains(k))
                byName.insert(k, f[2]->AsFloat());
        }
        earlier.push_back(std::move(byName));
    }

    TLocalWork work;
    auto upd = LocalQuery(QStringLiteral("UPDATE Riders SET RTime1 = :RTime1 WHERE Rec = :Rec AND UserName = :UserName"));
    const int decimals = SysObj->TFormat;
    for (; !riders->Eof(); riders->Next()) {
        const QList<TField *> f = riders->Fields();
        const QString k = key(f[2]->AsString(), f[3]->AsString());
        double total = f[4]->AsFloat();
        for (const auto &round : earlier)
            total += round.value(k, 0.0);
        if (total > 900)
            total = 999.999;
        // Stored as shown: to the rule's decimals.
        upd->ParamByName(QStringLiteral("RTime1")) = QString::number(total, 'f', decimals).toDouble();
        upd->ParamByName(QStringLiteral("Rec")) = f[0]->Value();
        upd->ParamByName(QStringLiteral("UserName")) = f[1]->Value();
        upd->ExecSQL();
        gauge.Step();
    }
    work.Commit();
}
