// The contestant ledger of the DATABASE page: its lines, columns and
// balance, the run-list upkeep after a line is posted, deleting lines, and
// renames that reach the run lists.

#include "EventsU.h"

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSet>
#include <QHash>
#include <QTabWidget>

#include <algorithm>

#include "core/AssocU.h"
#include "core/Globals.h"
#include "core/MainViewU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "events/LedgerRulesU.h"
#include "online/WebU.h"
#include "platform/DBGridU.h"
#include "platform/DialogsU.h"
#include "platform/NoticeU.h"
#include "races/ClearListFrmU.h"
#include "races/PayoutCalcU.h"
#include "races/RacesU.h"

namespace {

bool HistoryTicked()
{
    const auto *box = MainView ? qobject_cast<QCheckBox *>(MainView->Control(QStringLiteral("ViewHistCk"))) : nullptr;
    return box && box->isChecked();
}

// Without a main window every part of the ledger area counts as shown.
bool Shown(const char *name)
{
    if (!MainView)
        return true;
    const QWidget *w = MainView->Control(QString::fromLatin1(name));
    return w && !w->isHidden();
}

void Reopen(TQuery &q, const QString &sql, bool event)
{
    q.Close();
    q.SetSQL(sql);
    q.ParamByName(QStringLiteral("Association")) = SysObj->Association;
    q.ParamByName(QStringLiteral("RiderID")) = SysObj->RiderID;
    if (event)
        q.ParamByName(QStringLiteral("Event")) = SysObj->Event;
    q.Open();
}

// A run that holds a result: removing it loses the user's work.
const QString RunHolds = QStringLiteral(
    "(RTime IS NOT NULL OR Scores IS NOT NULL OR COALESCE(Place, 0) > 0 OR COALESCE(RMoney, 0) <> 0 OR RCheck = TRUE "
    "OR ACH = TRUE OR Cash = TRUE)");

void SetVisible(TQuery &q, const char *field, bool on, const char *label = nullptr)
{
    if (TField *f = q.FindField(QString::fromLatin1(field))) {
        f->Visible = on;
        if (label)
            f->DisplayLabel = QString::fromLatin1(label);
    }
}

void DeleteLine(const QVariant &rec, const QVariant &user)
{
    const QVariantHash key{{QStringLiteral("Rec"), rec}, {QStringLiteral("UserName"), user}};
    LocalQuery(QStringLiteral("DELETE FROM Riders WHERE GJRec = :Rec AND UserName = :UserName"), key)->ExecSQL();
    LocalQuery(QStringLiteral("DELETE FROM Journal WHERE Rec = :Rec AND UserName = :UserName"), key)->ExecSQL();
}

// The rounds a ledger line is part of: its entries' rounds, and its own
// for a winner payment; "class|round|event" each (the history view lists
// other events' lines too).
QSet<QString> RoundsOfLine(const QVariant &rec, const QVariant &user, bool payout, const QVariant &eclass,
                           const QVariant &round, const QVariant &event)
{
    QSet<QString> out;
    auto q = LocalQuery(QStringLiteral("SELECT DISTINCT EClass, Round_Num, Event FROM Riders WHERE GJRec = :Rec AND "
                                       "UserName = :UserName"),
                        {{QStringLiteral("Rec"), rec}, {QStringLiteral("UserName"), user}});
    for (q->Open(); !q->Eof(); q->Next())
        out.insert(q->Fields().at(0)->AsString() + u'|' + q->Fields().at(1)->AsString() + u'|'
                   + q->Fields().at(2)->AsString());
    if (payout)
        out.insert(eclass.toString() + u'|' + round.toString() + u'|' + event.toString());
    return out;
}

// Whether the winnings of a round of any event are paid.
bool RoundPaid(const QString &key)
{
    const int shown = SysObj->Event;
    const auto back = qScopeGuard([shown] { SysObj->Event = shown; });
    SysObj->Event = key.section(u'|', 2, 2).toInt();
    return PaymentsWritten(key.section(u'|', 0, 0), key.section(u'|', 1, 1).toInt());
}

} // namespace

void TEventObj::ShowLedger()
{
    if (SysObj->Event <= 0)
        return;
    TakeShownContestant();
    TFlagGuard guard(SysObj->UpDating);
    // The ledger, teams and animals of one contestant, as stored at one moment.
    TOneSnapshot one;
    if (Shown("LedgerControl")) {
        const QString page = MainView ? MainView->LedgerPage() : QStringLiteral("FeesTab");
        if (page == u"FeesTab" || page.isEmpty()) {
            Reopen(*QryMod->JournalQry,
                   HistoryTicked()
                       ? QStringLiteral("SELECT * FROM Journal WHERE Association = :Association AND RiderID = :RiderID "
                                        "ORDER BY Rec ASC")
                       : QStringLiteral("SELECT * FROM Journal WHERE Association = :Association AND Event = :Event AND "
                                        "RiderID = :RiderID ORDER BY Rec ASC"),
                   !HistoryTicked());
            DisplayJournal();
            JournalBal();
        } else if (page == u"MembersTab" && RaceObj) {
            RaceObj->RefreshMembers();
        } else if (page == u"CommentsTab" && WebObj) {
            WebObj->RefreshLedgerComments(CurrentWebEvent());
        }
    }
    if (Shown("TeamsPanel")) {
        const QString sql = QStringLiteral(
            "SELECT * FROM Teams WHERE Association = :Association and RiderID = :RiderID ORDER BY TName ASC");
        Reopen(*QryMod->TeamsQry, sql, false);
        QryMod->TeamsQry->First();
        SetVisible(*QryMod->TeamsQry, "RANK", Rankings);
        Reopen(*QryMod->TeamsLuQry, sql, false);
        QryMod->TeamsLuQry->First();
    }
    if (Shown("HorsesPanel")) {
        Reopen(*QryMod->HorsesQry,
               QStringLiteral("SELECT * FROM Horses WHERE Association = :Association and RiderID = :RiderID ORDER BY "
                              "HOrder ASC"),
               false);
        QryMod->HorsesQry->First();
        SysObj->Horse = QryMod->HorsesQry->IsEmpty() ? QString() : QryMod->HorsesQry->FieldByName(QStringLiteral("HORSE"))->AsString();
    }
}

void TEventObj::DisplayJournal()
{
    TQuery &j = *QryMod->JournalQry;
    if (!j.Active())
        return;
    for (TField *f : j.Fields())
        f->Visible = false;
    const bool teams = Players == u"Teams", leaders = Players == u"LeaderRiders", headers = Players == u"HeaderHealer";
    const struct {
        const char *Field, *Label;
        bool On;
    } columns[] = {{"WEB", "WEB", true},          {"USERCODE", "USER", true},   {"REFUNDED", "REF", true},
                   {"ACH", "ACH", true},          {"JDATE", "DATE", true},      {"RNAME", "NAME", true},
                   {"HORSE", "ANIMAL", Horses},   {"LEADER", "LEADER", leaders}, {"RIDERS", "RIDERS", leaders},
                   {"HEADER", "HEADER", headers}, {"HEALER", "HEALER", headers}, {"TNAME", "TEAM NAME", teams},
                   {"RMEMO", "MEMO", true},       {"CARRY", "CARRY", Timed},    {"DGROUP", "GROUP", true},
                   {"RDRAW", "DRAW", true},       {"RLOC", "LOC", true},        {"GOS", "QTY", true},
                   {"PRICE", "PRICE", true},      {"DEBIT", "DEBITS", true},    {"CREDIT", "CREDITS", true}};
    for (const auto &c : columns)
        SetVisible(j, c.Field, c.On, c.Label);
    SetVisible(j, "AD", SellAds);
    for (const char *money : {"PRICE", "DEBIT", "CREDIT"})
        if (TField *f = j.FindField(QString::fromLatin1(money)))
            f->DisplayFormat = QStringLiteral("0.00");
    // The grid takes the columns now, not at the next move of the ledger.
    if (TDBGrid *g = MainView ? MainView->Grid(TMainView::TGrid::Receipts) : nullptr;
        g && !g->property("brennickColumns").toStringList().isEmpty())
        g->SetColumns(g->property("brennickColumns").toStringList());
}

void TEventObj::JournalBal()
{
    SysObj->Balance = Currency();
    TQuery &names = *QryMod->NamesQry;
    auto enable = [](bool on) {
        if (!MainView)
            return;
        for (const char *name : {"PrnStmtBtn", "ViewHistCk"})
            if (QWidget *w = MainView->Control(QString::fromLatin1(name)))
                w->setEnabled(on);
    };
    if (!names.Active() || names.IsEmpty()) {
        enable(false);
        return;
    }
    const TLedgerTotals t = LedgerTotals(SysObj->Association, SysObj->RiderID, SysObj->Event, HistoryTicked());
    SysObj->Balance = t.Balance;
    // The contestant's row keeps the figures; an unchanged row is not
    // written again, as this runs on every move through the ledger.
    if (names.State() == TDataSetState::Browse
        && names.FieldByName(QStringLiteral("RIDERID"))->AsInteger() == SysObj->RiderID) {
        TField *beg = names.FieldByName(QStringLiteral("BEGINNING")), *pay = names.FieldByName(QStringLiteral("PAYMENT")),
               *bal = names.FieldByName(QStringLiteral("BALANCE")), *due = names.FieldByName(QStringLiteral("DUE"));
        const bool owes = t.Balance < Currency();
        if (beg->IsNull() || beg->AsCurrency() != t.Beginning || !pay->IsNull() || bal->IsNull()
            || bal->AsCurrency() != t.Balance || due->IsNull() || due->AsBoolean() != owes) {
            // Figures of the ledger, not typing: written by themselves, so
            // the row is no change of the user's, and what another
            // workstation wrote of them is never compared with them.
            // Inside a line's unit of work the figures are part of it: a
            // conflict there undoes the line too, and the unit tries again.
            const bool inUnit = ServerMod && ServerMod->BKTransaction->WorkDepth() > 0;
            try {
                TLocalWork work;
                LocalQuery(QStringLiteral("UPDATE AllNames SET Beginning = :Beginning, Payment = NULL, Balance = :Balance, "
                                          "Due = :Due WHERE Rec = :Rec AND UserName = :UserName"),
                           {{QStringLiteral("Beginning"), CurrencyToVariant(t.Beginning)},
                            {QStringLiteral("Balance"), CurrencyToVariant(t.Balance)},
                            {QStringLiteral("Due"), owes},
                            {QStringLiteral("Rec"), names.FieldByName(QStringLiteral("REC"))->Value()},
                            {QStringLiteral("UserName"), names.FieldByName(QStringLiteral("USERNAME"))->Value()}})
                    ->ExecSQL();
                work.Commit();
            } catch (const EDatabaseError &) {
                if (inUnit)
                    throw;
                // written again at the next look at the ledger
            }
            const int cur = names.RecNo() - 1;
            const std::pair<TField *, QVariant> shown[] = {{beg, CurrencyToVariant(t.Beginning)},
                                                           {pay, QVariant()},
                                                           {bal, CurrencyToVariant(t.Balance)},
                                                           {due, owes}};
            TFlagGuard guard(SysObj->UpDating);
            // The one row redraws; the list is not laid out again.
            for (const auto &[f, v] : shown)
                names.SetStoredValue(cur, f->Index, v);
        }
    }
    if (MainView) {
        ShowMoney(MainView->Control(QStringLiteral("BegBalance")), t.Beginning);
        ShowMoney(MainView->Control(QStringLiteral("Balance")), t.Balance);
    }
    enable(t.Lines > 0);
}

void TEventObj::JournalAferPost(TDataSet &Line, const QString &PriorMemo, int PriorGos)
{
    if (SysObj->UInterface.toLower() != u"brennick" || !MainView || !MainView->Ticked(TMainView::TOption::UpdRiders)
        || !RaceObj)
        return;
    TDataSet &j = Line;
    const int gos = j.FieldByName(QStringLiteral("GOS"))->AsInteger();
    const QVariant rec = j.FieldByName(QStringLiteral("REC"))->Value();
    // A line given another memo enters its new class instead: typing the
    // memo touched no run list, the post does.
    const bool moved = j.FieldByName(QStringLiteral("RMEMO"))->AsString() != PriorMemo;
    if (moved) {
        if (!MayDropLinkedRuns(rec))
            return;
        TLocalWork work;
        LocalQuery(QStringLiteral("DELETE FROM Riders WHERE GJRec = :GJRec"), {{QStringLiteral("GJRec"), rec}})->ExecSQL();
        RaceObj->AddRider(gos, &j);
        work.Commit();
        return;
    }
    if (gos == PriorGos) {
        RaceObj->UpdRider(&j);
        return;
    }
    // Another number of goes: only the difference is added or removed, so
    // the runs already made keep their draws and times; unrun rows go first.
    auto runs = LocalQuery(QStringLiteral("SELECT Rec, UserName, CASE WHEN ") + RunHolds
                               + QStringLiteral(" THEN 1 ELSE 0 END FROM Riders WHERE GJRec = :GJRec ORDER BY 3 ASC, "
                                                "Rec DESC"),
                           {{QStringLiteral("GJRec"), rec}});
    runs->Open();
    const int have = runs->RecordCount();
    TLocalWork work;
    if (gos > have) {
        RaceObj->AddRider(gos - have, &j);
    } else if (gos < have) {
        QList<std::pair<QVariant, QVariant>> drop;
        bool holds = false;
        for (int i = 0; i < have - gos && !runs->Eof(); ++i, runs->Next()) {
            drop << std::pair{runs->Fields().at(0)->Value(), runs->Fields().at(1)->Value()};
            holds = holds || runs->Fields().at(2)->AsInteger() == 1;
        }
        // Typed into the ledger, no question stops the keys that follow:
        // the entry stays, and the typist reads why beside the cell.
        if (holds && Dialogs::NoticeRouted()) {
            Dialogs::MessageBox(
                QStringLiteral("The run-list entry of this line has a time, money or a payment mark: it is "
                               "kept."),
                Dialogs::Title());
            return;
        }
        if (holds
            && !Dialogs::Ask(
                QStringLiteral("The run-list entry of this line has a time, money or a payment mark. Delete "
                               "the entry anyway?"))) {
            work.Commit(); // nothing done: the line's own store goes on
            return;
        }
        auto del = LocalQuery(QStringLiteral("DELETE FROM Riders WHERE Rec = :Rec AND UserName = :UserName"));
        for (const auto &[r, u] : drop) {
            del->ParamByName(QStringLiteral("Rec")) = r;
            del->ParamByName(QStringLiteral("UserName")) = u;
            del->ExecSQL();
        }
    }
    if (gos > 0)
        RaceObj->UpdRider(&j);
    work.Commit();
}

void TEventObj::DeleteLedger()
{
    TClearListFrm *dlg = RaceObj ? RaceObj->ClearListForm() : nullptr;
    if (!dlg)
        return;
    dlg->NoTimesCk->setEnabled(false);
    dlg->ClearListCk->setText(QStringLiteral("Clear Ledger"));
    // The dialog keeps its last choice; "Delete Selected" is the first.
    if (!dlg->SelectedCk->isChecked() && !dlg->ClearListCk->isChecked())
        dlg->SelectedCk->setChecked(true);
    const int answer = Dialogs::ShowModal(dlg);
    // The run list's clearing shares the dialog.
    dlg->NoTimesCk->setEnabled(true);
    dlg->ClearListCk->setText(QStringLiteral("Clear Run List"));
    if (answer != mrOk)
        return;
    TQuery &j = *QryMod->JournalQry;
    QList<int> rows;
    if (dlg->SelectedCk->isChecked()) {
        TDBGrid *grid = MainView ? MainView->Grid(TMainView::TGrid::Receipts) : nullptr;
        if (grid && grid->selectionModel() && j.Active())
            for (const QModelIndex &ix : grid->selectionModel()->selectedRows())
                rows << ix.row();
        if (rows.isEmpty()) {
            Dialogs::MessageBox(QStringLiteral("There are no records selected?"), Dialogs::Title());
            return;
        }
        if (!Dialogs::Ask(QStringLiteral("Delete selected record?")))
            return;
    } else {
        if (!Dialogs::Ask(QStringLiteral("Clear Ledger?")))
            return;
        for (int i = 0; j.Active() && i < j.RecordCount(); ++i)
            rows << i;
    }
    std::sort(rows.begin(), rows.end());
    const int recIx = j.FieldByName(QStringLiteral("REC"))->Index, userIx = j.FieldByName(QStringLiteral("USERNAME"))->Index,
              ckeyIx = j.FieldByName(QStringLiteral("CKEY"))->Index,
              payoutIx = j.FieldByName(QStringLiteral("PAYOUT"))->Index,
              classIx = j.FieldByName(QStringLiteral("ECLASS"))->Index,
              roundIx = j.FieldByName(QStringLiteral("ROUND_NUM"))->Index,
              eventIx = j.FieldByName(QStringLiteral("EVENT"))->Index;
    // A check's detail line is part of the check: it goes with the check's
    // own window, never alone from here. An entry or a payment of a round
    // whose winnings are paid stays too: the paid money would no longer
    // match the round's entries.
    int kept = 0, keptPaid = 0;
    QHash<QString, bool> paid;
    QStringList paidRounds;
    try {
        TLocalWork work;
        for (int row : rows) {
            if (j.RowValue(row, ckeyIx).toInt() > 0) {
                ++kept;
                continue;
            }
            bool inPaid = false;
            for (const QString &r : RoundsOfLine(j.RowValue(row, recIx), j.RowValue(row, userIx),
                                                 j.RowValue(row, payoutIx).toBool(), j.RowValue(row, classIx),
                                                 j.RowValue(row, roundIx), j.RowValue(row, eventIx))) {
                if (!paid.contains(r))
                    paid.insert(r, RoundPaid(r));
                if (paid.value(r)) {
                    inPaid = true;
                    const QString name = r.section(u'|', 0, 0) + QStringLiteral(" Round ") + r.section(u'|', 1, 1);
                    if (!paidRounds.contains(name))
                        paidRounds << name;
                }
            }
            if (inPaid) {
                ++keptPaid;
                continue;
            }
            DeleteLine(j.RowValue(row, recIx), j.RowValue(row, userIx));
        }
        work.Commit();
    } catch (const EDatabaseError &e) {
        ShowNotSaved(e.Message);
    }
    if (kept > 0)
        Dialogs::MessageBox(QString::number(kept)
                                + QStringLiteral(" line(s) of a check were kept: a check's lines are changed with the "
                                                 "check."),
                            Dialogs::Title());
    if (keptPaid > 0)
        Dialogs::MessageBox(QStringLiteral("%1 line(s) of %2 were kept, whose winnings are paid: %3")
                                .arg(keptPaid)
                                .arg(paidRounds.join(QStringLiteral(", ")), PayoutCalc::ChecksWrittenText),
                            Dialogs::Title(), TMsgButtons::OK, TMsgKind::Warning);
    ShowLedger();
}

namespace {

void Rename(const char *column, int RiderID, const QString &CurrentStr, const QString &PriorStr)
{
    TLocalWork work;
    for (const char *table : {"Riders", "Journal"})
        LocalQuery(QStringLiteral("UPDATE %1 SET %2 = :Current WHERE Association = :Association AND RiderID = :RiderID "
                                  "AND %2 = :Prior")
                       .arg(QString::fromLatin1(table), QString::fromLatin1(column)),
                   {{QStringLiteral("Current"), CurrentStr},
                    {QStringLiteral("Association"), SysObj->Association},
                    {QStringLiteral("RiderID"), RiderID},
                    {QStringLiteral("Prior"), PriorStr}})
            ->ExecSQL();
    work.Commit();
}

} // namespace

void TEventObj::CorrectName(int RiderID, const QString &CurrentStr, const QString &PriorStr)
{
    LedgerRules::CarryRename(SysObj->Association, RiderID, CurrentStr, PriorStr);
    ShowLedger();
}

void TEventObj::CorrectHorse(int RiderID, const QString &CurrentStr, const QString &PriorStr)
{
    Rename("HORSE", RiderID, CurrentStr, PriorStr);
    ShowLedger();
}

int TEventObj::GetGJRec()
{
    auto q = LocalQuery(QStringLiteral("SELECT FIRST 1 Rec FROM Journal WHERE UserName = :UserName ORDER BY Rec DESC"),
                        {{QStringLiteral("UserName"), SysObj->UserName}});
    q->Open();
    return q->IsEmpty() ? 0 : q->Fields().at(0)->AsInteger();
}
