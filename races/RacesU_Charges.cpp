// Charge posting: entry fees and charge items onto the current contestant's
// ledger, the entries they make in the run lists, their online copies, the
// payment line and the online memos of a charges round.

#include "RacesU.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDate>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <algorithm>

#include "core/AssocU.h"
#include "core/Globals.h"
#include "core/MainViewU.h"
#include "core/NextModU.h"
#include "core/ProgressU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "events/EventsU.h"
#include "online/ServerU.h"
#include "platform/DBGridU.h"
#include "platform/DialogsU.h"
#include "platform/NoticeU.h"
#include "core/CtrlsU.h"
#include "races/ChargeCalcU.h"

namespace {


// The base set of parameters for queries on one event of the association; With adds the rest. The
// values are read from SysObj at each call, so a query always follows the current event.
QVariantHash EventScope()
{
    return {{QStringLiteral("Association"), SysObj->Association}, {QStringLiteral("Event"), SysObj->Event}};
}

// h is taken by value, so the caller's hash stays as it was. On a key present in both, the value
// from more wins.
QVariantHash With(QVariantHash h, const QVariantHash &more)
{
    for (auto it = more.begin(); it != more.end(); ++it)
        h[it.key()] = it.value();
    return h;
}

using ChargeCalc::TClassRow;
using ChargeCalc::TItemRow;
using ChargeCalc::TLine;
using ChargeCalc::TRoundRow;

// Reads one class of the current event by name. Found is set only once a row is there, so callers
// must test it before they use the other fields.
TClassRow ReadClass(const QString &eclass)
{
    auto q = LocalQuery(QStringLiteral("SELECT * FROM EClasses WHERE Association = :Association AND Event = :Event AND "
                                  "EClass = :EClass"),
                   With(EventScope(), {{QStringLiteral("EClass"), eclass}}));
    q->Open();
    TClassRow c;
    if (q->IsEmpty())
        return c;
    c.Found = true;
    c.EClass = q->FieldByName(QStringLiteral("ECLASS"))->AsString();
    c.Description = q->FieldByName(QStringLiteral("DESCRIPTION"))->AsString();
    c.EType = q->FieldByName(QStringLiteral("ETYPE"))->AsString();
    c.Use = q->FieldByName(QStringLiteral("USE"))->AsBoolean();
    c.Race = q->FieldByName(QStringLiteral("RACE"))->AsBoolean();
    c.Dunmeral = q->FieldByName(QStringLiteral("DUNMERAL"))->AsBoolean();
    c.Fee = q->FieldByName(QStringLiteral("FEE"))->AsCurrency();
    return c;
}

// Reads one round of a class, under the same Found rule as ReadClass. EType and Rank are the
// round's own: the rank goes into the run list entry, and the type is what several posters send
// online as the pay kind.
TRoundRow ReadRound(const QString &eclass, int round)
{
    auto q = LocalQuery(QStringLiteral("SELECT * FROM EClassesDet WHERE Association = :Association AND Event = :Event AND "
                                  "EClass = :EClass AND Round_Num = :Round_Num"),
                   With(EventScope(), {{QStringLiteral("EClass"), eclass}, {QStringLiteral("Round_Num"), round}}));
    q->Open();
    TRoundRow r;
    if (q->IsEmpty())
        return r;
    r.Found = true;
    r.EClass = q->FieldByName(QStringLiteral("ECLASS"))->AsString();
    r.Round = q->FieldByName(QStringLiteral("ROUND_NUM"))->AsInteger();
    r.RName = q->FieldByName(QStringLiteral("RNAME"))->AsString();
    r.EType = q->FieldByName(QStringLiteral("ETYPE"))->AsString();
    r.Rank = q->FieldByName(QStringLiteral("RANK"))->AsString();
    r.Fee = q->FieldByName(QStringLiteral("FEE"))->AsCurrency();
    return r;
}

// Reads a charge item, found by its description because the buttons and the memo grid hold only a
// name. An item's price is its CREDIT column, which is later handed to WriteOnline as the price of
// one.
TItemRow ReadItem(const QString &description)
{
    auto q = LocalQuery(QStringLiteral("SELECT * FROM EItems WHERE Association = :Association AND Event = :Event AND "
                                  "Description = :Description"),
                   With(EventScope(), {{QStringLiteral("Description"), description}}));
    q->Open();
    TItemRow i;
    if (q->IsEmpty())
        return i;
    i.Found = true;
    i.Description = q->FieldByName(QStringLiteral("DESCRIPTION"))->AsString();
    i.EType = q->FieldByName(QStringLiteral("ETYPE"))->AsString();
    i.Credit = q->FieldByName(QStringLiteral("CREDIT"))->AsCurrency();
    i.Account = q->FieldByName(QStringLiteral("ACCOUNT"))->AsInteger();
    i.Dunmeral = q->FieldByName(QStringLiteral("DUNMERAL"))->AsBoolean();
    return i;
}

// The association's account named as the class, or 0 when there is none.
int MatchingAccount(const QString &description)
{
    // Searched by association alone, not by event, so one account serves a class of that
    // description in each event of the association.
    auto q = LocalQuery(QStringLiteral("SELECT ACCOUNT FROM Accounts WHERE Association = :Association AND "
                                  "Description = :Description"),
                   {{QStringLiteral("Association"), SysObj->Association}, {QStringLiteral("Description"), description}});
    q->Open();
    return q->IsEmpty() ? 0 : q->Fields().at(0)->AsInteger();
}

// The stored setup is read at each call. The value held in SysObj is only the fallback for an
// association without a SetupDet row.
int SetupDNSalesAccount()
{
    auto q = LocalQuery(QStringLiteral("SELECT DNSALESACCOUNT FROM SetupDet WHERE Association = :Association"),
                   {{QStringLiteral("Association"), SysObj->Association}});
    q->Open();
    return q->IsEmpty() ? SysObj->DNSalesAccount : q->Fields().at(0)->AsInteger();
}

// Without a main view an option counts as not ticked, so Post writes no run list entry and
// EntryRefused has nothing to check.
bool Ticked(TMainView::TOption option) { return MainView && MainView->Ticked(option); }

// The opposite default to Ticked: without a main view the database page counts as active, so the
// posters that ask for it still run.
bool DatabasePageActive() { return !MainView || MainView->OnDatabasePage(); }

// The picked rows of a multi-select grid, when its current row is one of
// them; none otherwise.
QList<int> PickedRows(TMainView::TGrid which, TQuery &ds)
{
    // A grid that isn't shown gives no picks, even if rows are still selected in it.
    TDBGrid *grid = MainView && MainView->GridShown(which) ? MainView->Grid(which) : nullptr;
    if (!grid || !grid->selectionModel() || !ds.Active() || ds.IsEmpty())
        return {};
    QItemSelectionModel *sel = grid->selectionModel();
    // RecNo counts from 1 and the grid's rows from 0, so record 5 is looked up as row 4. If that
    // row isn't selected the whole selection is ignored, however many other rows are marked.
    if (!sel->isRowSelected(ds.RecNo() - 1, QModelIndex()))
        return {};
    QList<int> rows;
    for (const QModelIndex &ix : sel->selectedRows())
        rows << ix.row();
    // The selection model promises no order. Sorting makes the lines and entries go in from the
    // top of the grid down, and they draw their record numbers in that order.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The row is the 0-based grid row that PickedRows returns, not a RecNo. The column is looked up by
// field name.
QVariant RowField(TQuery &ds, int row, const char *name) { return ds.RowValue(row, ds.FieldByName(QString::fromLatin1(name))->Index); }

// Stores one ledger line and returns its record number. The contestant and user come from SysObj
// and not from the line, so TakeShownContestant must have run before. The returned number is the
// link used by the run list entry, the online copy and the Web flag.
int WriteLine(const TLine &l)
{
    const int rec = NextMod->NextGJRec();
    // Horse, TeamID, TName, RClass and CustID are stored as null when empty or zero. DGroup and
    // RDraw get a zero only for a line with Draw set and are null otherwise. PostCharges selects
    // on CustID > 0, so a line stored with a null CustID isn't picked up there.
    auto q = LocalQuery(QStringLiteral(
                       "INSERT INTO Journal (Rec, UserName, Association, Event, EClass, Dunmeral, RiderID, JDate, "
                       "UserCode, RName, Round_Num, Gos, RMemo, Price, Account, Credit, DGroup, RDraw, Horse, TeamID, "
                       "TName, RClass, CustID) VALUES (:Rec, :UserName, :Association, :Event, :EClass, :Dunmeral, "
                       ":RiderID, :JDate, :UserCode, :RName, :Round_Num, :Gos, :RMemo, :Price, :Account, :Credit, "
                       ":DGroup, :RDraw, :Horse, :TeamID, :TName, :RClass, :CustID)"),
                   With(EventScope(), {{QStringLiteral("Rec"), rec},
                                       {QStringLiteral("UserName"), SysObj->UserName},
                                       {QStringLiteral("EClass"), l.EClass},
                                       {QStringLiteral("Dunmeral"), l.Dunmeral},
                                       {QStringLiteral("RiderID"), SysObj->RiderID},
                                       {QStringLiteral("JDate"), QDate::currentDate()},
                                       {QStringLiteral("UserCode"), SysObj->UserCode},
                                       {QStringLiteral("RName"), SysObj->RName},
                                       {QStringLiteral("Round_Num"), l.Round},
                                       {QStringLiteral("Gos"), l.Gos},
                                       {QStringLiteral("RMemo"), l.RMemo},
                                       {QStringLiteral("Account"), l.Account},
                                       {QStringLiteral("DGroup"), l.Draw ? QVariant(QStringLiteral("0")) : QVariant()},
                                       {QStringLiteral("RDraw"), l.Draw ? QVariant(0) : QVariant()},
                                       {QStringLiteral("Horse"), l.Horse.isEmpty() ? QVariant() : QVariant(l.Horse)},
                                       {QStringLiteral("TeamID"), l.TeamID ? QVariant(l.TeamID) : QVariant()},
                                       {QStringLiteral("TName"), l.TName.isEmpty() ? QVariant() : QVariant(l.TName)},
                                       {QStringLiteral("RClass"), l.RClass.isEmpty() ? QVariant() : QVariant(l.RClass)},
                                       {QStringLiteral("CustID"), l.CustID ? QVariant(l.CustID) : QVariant()}}));
    // The two amounts are left out of the hash above and bound through the currency setter, so
    // they must be set here before ExecSQL.
    q->ParamByName(QStringLiteral("Price")).SetAsCurrency(l.Price);
    q->ParamByName(QStringLiteral("Credit")).SetAsCurrency(l.Credit);
    q->ExecSQL();
    return rec;
}

// An entry of a run list made from a charge line.
struct TEntryRow {
    QString EClass, RName, RClass, Horse, NickName, Rank;
    int Round = 0;
    // 0 means no team and is stored as null.
    int TeamID = 0;
    bool Pool = false;
};

// Stores the run list entry with its own number from the riders counter and the ledger line's
// number in GJRec. RiderID is always the current contestant, but RName comes from the entry,
// because a team's entry carries the team's name there. Each entry starts undrawn, with group and
// draw at zero.
void WriteEntry(const TEntryRow &e, int gjrec)
{
    auto q = LocalQuery(QStringLiteral(
                       "INSERT INTO Riders (Rec, UserName, Association, Event, EClass, Round_Num, RiderID, RName, "
                       "DGroup, RDraw, GJRec, RClass, Pool, NickName, Horse, TeamID, Rank) VALUES (:Rec, :UserName, "
                       ":Association, :Event, :EClass, :Round_Num, :RiderID, :RName, :DGroup, :RDraw, :GJRec, :RClass, "
                       ":Pool, :NickName, :Horse, :TeamID, :Rank)"),
                   With(EventScope(), {{QStringLiteral("Rec"), NextMod->NextRiderRec()},
                                       {QStringLiteral("UserName"), SysObj->UserName},
                                       {QStringLiteral("EClass"), e.EClass},
                                       {QStringLiteral("Round_Num"), e.Round},
                                       {QStringLiteral("RiderID"), SysObj->RiderID},
                                       {QStringLiteral("RName"), e.RName},
                                       {QStringLiteral("DGroup"), QStringLiteral("0")},
                                       {QStringLiteral("RDraw"), 0},
                                       {QStringLiteral("GJRec"), gjrec},
                                       {QStringLiteral("RClass"), e.RClass.isEmpty() ? QVariant() : QVariant(e.RClass)},
                                       {QStringLiteral("Pool"), e.Pool},
                                       {QStringLiteral("NickName"), e.NickName.isEmpty() ? QVariant() : QVariant(e.NickName)},
                                       {QStringLiteral("Horse"), e.Horse.isEmpty() ? QVariant() : QVariant(e.Horse)},
                                       {QStringLiteral("TeamID"), e.TeamID ? QVariant(e.TeamID) : QVariant()},
                                       {QStringLiteral("Rank"), e.Rank.isEmpty() ? QVariant() : QVariant(e.Rank)}}));
    q->ExecSQL();
}

// A line and, for a class that is run with "Update Run List" ticked, its
// entry; stored together, and with the other lines of the same charge when
// the caller holds a work.
int Post(const TLine &l, const TEntryRow *entry, bool race)
{
    TLocalWork work;
    // The line goes first because the entry needs its record number.
    const int rec = WriteLine(l);
    // An entry needs all three: the caller gave one, the class is run and the box is ticked. The
    // ledger line is stored in any case, so the fee is charged even when no entry is made.
    if (entry && race && Ticked(TMainView::TOption::UpdRiders))
        WriteEntry(*entry, rec);
    work.Commit();
    return rec;
}

// The contestant's online account: by its number or, when it has one, its
// e-mail address. 0 and empty when none is found or the service is down.
struct TOnlineAccount {
    // Callers test for a value above 0 before they write an online copy.
    int CustID = 0;
    QString EMail;
};

TOnlineAccount FindOnlineAccount(int custID, const QString &email)
{
    TOnlineAccount a;
    // Leaving here when there is neither a number nor an address also keeps the list of conditions
    // below from being empty, which would give a WHERE with nothing after it.
    if (!ServerMod->CLConnected || (custID <= 0 && email.isEmpty()))
        return a;
    TQuery q;
    OnService(q);
    // An empty address would match every account without one.
    QStringList where;
    if (custID > 0)
        where << QStringLiteral("CustID = :CustID");
    if (!email.isEmpty())
        where << QStringLiteral("EMail = :EMail");
    // With both a number and an address, either one may match, and the lowest CustID is taken. If
    // the number finds account 12 and the address finds account 7, the result is 7 and its
    // address.
    q.SetSQL(QStringLiteral("SELECT CustID, EMail FROM wNames WHERE ") + where.join(QStringLiteral(" OR "))
             + QStringLiteral(" ORDER BY CustID"));
    // The same two tests as for the conditions above, so a parameter is set only when the text
    // contains it.
    if (custID > 0)
        q.ParamByName(QStringLiteral("CustID")) = custID;
    if (!email.isEmpty())
        q.ParamByName(QStringLiteral("EMail")) = email;
    q.Open();
    if (!q.IsEmpty()) {
        a.CustID = q.Fields().at(0)->AsInteger();
        a.EMail = q.Fields().at(1)->AsString();
    }
    return a;
}

// Gives empty text when the contestant query is closed or has no row, which FindOnlineAccount
// takes as no address to search by.
QString NamesRowText(const char *field)
{
    TQuery &n = *QryMod->NamesQry;
    return n.Active() && !n.IsEmpty() ? n.FieldByName(QString::fromLatin1(field))->AsString() : QString();
}

// Gives 0 when there is no contestant row, which FindOnlineAccount takes as no number to search
// by.
int NamesRowInt(const char *field)
{
    TQuery &n = *QryMod->NamesQry;
    return n.Active() && !n.IsEmpty() ? n.FieldByName(QString::fromLatin1(field))->AsInteger() : 0;
}

// A pay-per-view charge copied to the online ledger.
struct TOnlineCopy {
    int CustID = 0;
    QString EClass, Memo, EType;
    QVariant Round; // the class copy of a button only
    bool AllKinds = true; // false: only the first four pay kinds
    int Qty = 0;
    // The price of one; WriteOnline multiplies it by Qty.
    Currency Price;
    int Account = 0;
    // The local ledger line's record number. WriteOnline uses it to flag that line, and
    // PostCharges uses it later to find the copy again.
    int GJRec = 0;
};

// Writes the copy; the line gets its Web flag when the service took it.
void WriteOnline(const TOnlineCopy &c)
{
    // Callers have stored the local line before they come here. Without a connection that line
    // simply stays without its Web flag.
    if (!ServerMod->CLConnected)
        return;
    // The order matters: a copy with AllKinds false can set only the first four, so a new kind
    // must go on the right side of that border. The names are both the column names and the values
    // compared with EType.
    static const char *const kinds[] = {"PayDaily", "PayAll", "PaySeason", "PayTeam", "PayGame", "PayProduct"};
    TQuery q;
    OnService(q);
    q.SetSQL(QStringLiteral(
        "INSERT INTO wJournal (UserName, ProducerID, CustID, Association, Event, JDate, RiderID, RName, EClass, "
        "UserCode, Round, Memo, PayDaily, PayAll, PaySeason, PayTeam, PayGame, PayProduct, Qty, Price, Credit, "
        "Account, Posted, GJRec) VALUES (:UserName, :ProducerID, :CustID, :Association, :Event, :JDate, :RiderID, "
        ":RName, :EClass, :UserCode, :Round, :Memo, :PayDaily, :PayAll, :PaySeason, :PayTeam, :PayGame, :PayProduct, "
        ":Qty, :Price, :Credit, :Account, :Posted, :GJRec)"));
    // The service keys its ledger by user name too, so every copy carries it.
    q.ParamByName(QStringLiteral("UserName")) = SysObj->UserName;
    q.ParamByName(QStringLiteral("ProducerID")) = ServerObj->ProducerID;
    q.ParamByName(QStringLiteral("CustID")) = c.CustID;
    q.ParamByName(QStringLiteral("Association")) = SysObj->Association;
    q.ParamByName(QStringLiteral("Event")) = SysObj->Event;
    q.ParamByName(QStringLiteral("JDate")) = QDate::currentDate();
    q.ParamByName(QStringLiteral("RiderID")) = SysObj->RiderID;
    q.ParamByName(QStringLiteral("RName")) = SysObj->RName;
    q.ParamByName(QStringLiteral("EClass")) = c.EClass;
    q.ParamByName(QStringLiteral("UserCode")) = SysObj->UserCode;
    q.ParamByName(QStringLiteral("Round")) = c.Round;
    q.ParamByName(QStringLiteral("Memo")) = c.Memo;
    // Sets the one flag whose name equals the pay kind and clears the others. "PayTeam" is index 3
    // and is set either way; "PayGame" is index 4, so with AllKinds false all six flags come out
    // false. A kind that matches no name also leaves them all false.
    for (int i = 0; i < 6; ++i)
        q.ParamByName(QString::fromLatin1(kinds[i])) =
            (c.AllKinds || i < 4) ? QVariant(c.EType == QLatin1String(kinds[i])) : QVariant(false);
    q.ParamByName(QStringLiteral("Qty")) = c.Qty;
    q.ParamByName(QStringLiteral("Price")) = c.Price.ToDouble();
    // The total of the copy: 3 at 12.50 gives a Credit of 37.50, while Price stays 12.50.
    q.ParamByName(QStringLiteral("Credit")) = (c.Price * c.Qty).ToDouble();
    q.ParamByName(QStringLiteral("Account")) = QString::number(c.Account);
    q.ParamByName(QStringLiteral("Posted")) = true;
    q.ParamByName(QStringLiteral("GJRec")) = c.GJRec;
    // The row count is kept before the commit, since it decides below whether the local line is
    // flagged.
    const int rows = q.ExecSQL();
    // Committed on the service before the local flag is set, so a line isn't marked as copied
    // while its copy is still pending. The retaining form keeps the service's transaction open for
    // what follows.
    if (ServerMod->CLTransaction->Active())
        ServerMod->CLTransaction->CommitRetaining();
    if (rows != 1)
        return;
    // The ledger line was stored earlier in a work of its own, so the flag needs another one.
    TLocalWork work;
    LocalQuery(QStringLiteral("UPDATE Journal SET Web = :Web WHERE Rec = :Rec"),
          {{QStringLiteral("Web"), true}, {QStringLiteral("Rec"), c.GJRec}})
        ->ExecSQL();
    work.Commit();
}

// Gathers what ChargeCalc needs besides the rows: the account named as the class, 0 if there is
// none, and the general sales account. Callers that charge by the class alone pass an empty round.
ChargeCalc::TPricing Price(const TClassRow &cls, const TRoundRow &rnd)
{
    return ChargeCalc::Price(cls, rnd, MatchingAccount(cls.Description), SysObj->SalesAccount);
}

// Qty lines of one go each, or one line of Qty goes.
void PostLines(const TLine &line, int Qty, bool quantityLines, const TEntryRow *entry, bool race, int *last)
{
    // Holds the works that Post opens for each line, so the Qty lines and their entries are stored
    // together or not at all.
    TLocalWork work;
    // last is overwritten by each line and ends as the number of the final one. It is left alone
    // when there are no lines, so callers start it at 0 and take 0 to mean that nothing was
    // posted.
    for (const TLine &l : ChargeCalc::Lines(line, Qty, quantityLines))
        *last = Post(l, entry, race);
    work.Commit();
}

// A go button's entry, as the entry sheet makes it: the round's name and
// rank, and in a pool-play event a pool entry, so the pool draw finds it.
TEntryRow ButtonEntry(const QString &eclass, const TRoundRow &round)
{
    // The name, animal, team and nickname stay empty here; PostBtnCharges fills in what applies
    // for each picked row.
    TEntryRow e;
    e.EClass = eclass;
    e.Round = round.Round;
    e.RClass = round.RName;
    e.Rank = round.Rank;
    e.Pool = EventObj && EventObj->PoolPlay;
    return e;
}

// Restores the cursor on each way out of the poster, early returns included. Qt stacks override
// cursors, so every set needs its restore or the wait cursor would stay on.
struct TWaitCursor {
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};

// An entry in a round whose winnings are paid would make the round's money
// differ from what was paid: refused, and no fee is charged.
bool EntryRefused(bool race, const QString &EClass, int Round)
{
    // The same conditions under which Post makes an entry. When no entry would be made, the
    // round's payments don't matter and the fee may be charged.
    if (!race || !Ticked(TMainView::TOption::UpdRiders))
        return false;
    // The arrow is laid over the poster's wait cursor for the length of the check; taking it off
    // again brings the wait cursor back.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    const bool refused = RefusedForPayments(EClass, Round);
    QApplication::restoreOverrideCursor();
    return refused;
}

} // namespace

// ---------------------------------------------------------------- charge buttons

void TRaceObj::PostBtnCharges(QObject *Sender)
{
    // The cast also yields null for a null sender, so only a charge button gets past this point.
    auto *btn = dynamic_cast<TChargeBtn *>(Sender);
    if (!btn)
        return;
    TWaitCursor wait;
    // Must come before any line is written, since the ledger lines and entries take the contestant
    // from SysObj. The check after it stops the charge when that contestant is no longer stored.
    TakeShownContestant();
    if (!ContestantStillStored())
        return;
    const QString name = btn->EClassName, memo = btn->EClassMemo;
    const int rnd = btn->EClassRnd, qty = btn->EClassQty;
    const int dnSales = SetupDNSalesAccount();
    // Looked up once for the click, by number and address of the contestant row. 0 turns off the
    // online copy further down while the local charge goes on.
    const int onlineCust = FindOnlineAccount(NamesRowInt("CUSTID"), NamesRowText("EMAIL")).CustID;
    const TClassRow cls = ReadClass(name);
    // A button's name is tried as a class first and as an item only when there is no such class.
    // If it is neither, nothing is charged and the ledger is just shown.
    if (!cls.Found) {
        const TItemRow item = ReadItem(name);
        if (item.Found) {
            const int rec = Post(ChargeCalc::ItemLine(item, rnd, qty), nullptr, false);
            if (item.Dunmeral && onlineCust > 0)
                WriteOnline({onlineCust, item.Description, item.Description, item.EType, QVariant(), true, qty,
                             item.Credit, item.Account, rec});
        }
        EventObj->ShowLedger();
        return;
    }
    TLine l;
    l.EClass = name;
    l.Round = rnd;
    l.RMemo = memo;
    // A class with Use set is charged by itself: no round is read, and the line gets neither a run
    // list entry nor an online copy.
    if (cls.Use) {
        const ChargeCalc::TPricing p = Price(cls, TRoundRow());
        l.Price = p.Price;
        l.Account = p.Account;
        Post(ChargeCalc::Lines(l, qty, false).front(), nullptr, false);
        EventObj->ShowLedger();
        return;
    }
    const TRoundRow round = ReadRound(name, rnd);
    // The button names a round that isn't stored for the class, so there is no fee to take and
    // nothing is posted.
    if (!round.Found) {
        EventObj->ShowLedger();
        return;
    }
    const ChargeCalc::TPricing p = Price(cls, round);
    l.Price = p.Price;
    l.Account = p.Account;
    // With the last argument false there is one line that carries the whole quantity, so the front
    // one is all of it. The animal and team lines below are copies of this line.
    l = ChargeCalc::Lines(l, qty, false).front();
    int last = 0;
    TQuery &horses = *QryMod->HorsesQry, &teams = *QryMod->TeamsQry;
    // Animals come before teams: the Teams list is looked at only when no animal is picked, so one
    // click never charges both. For a class that isn't run both lists stay empty and the plain
    // line at the end is posted.
    const QList<int> animals =
        cls.Race ? PickedRows(TMainView::TGrid::Horses, horses) : QList<int>();
    const QList<int> picked =
        cls.Race && animals.isEmpty() ? PickedRows(TMainView::TGrid::Teams, teams) : QList<int>();
    // A team event's fee enters a team: without one it would be taken for
    // no entry.
    if (cls.Race && animals.isEmpty() && picked.isEmpty() && EventObj && EventObj->Players == u"Teams") {
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        Dialogs::ShowMessage(QStringLiteral("Pick the team to enter in the Teams list first. No fee was charged."));
        QApplication::restoreOverrideCursor();
        return;
    }
    // Asked once, before the first line is stored, so a refusal leaves no part of the charge
    // behind. Without a pick no entry is made and the question isn't asked.
    if ((!animals.isEmpty() || !picked.isEmpty()) && EntryRefused(true, name, round.Round))
        return;
    // One line an animal or team, all or none.
    TLocalWork work;
    // Each picked animal gets its own line and entry: three horses with a quantity of 2 give three
    // lines, each with the full quantity of 2.
    if (!animals.isEmpty()) {
        for (int row : animals) {
            TLine a = l;
            a.Horse = RowField(horses, row, "HORSE").toString();
            a.Draw = true;
            TEntryRow e = ButtonEntry(name, round);
            e.RName = SysObj->RName;
            e.Horse = a.Horse;
            last = Post(a, &e, true);
        }
    } else if (!picked.isEmpty()) {
        // As for animals, but the entry takes the team's name and nickname instead of the
        // contestant's.
        for (int row : picked) {
            TLine t = l;
            t.TeamID = RowField(teams, row, "TEAMID").toInt();
            t.TName = RowField(teams, row, "TNAME").toString();
            t.Draw = true;
            TEntryRow e = ButtonEntry(name, round);
            e.TeamID = t.TeamID;
            e.RName = t.TName;
            e.NickName = RowField(teams, row, "NICKNAME").toString();
            last = Post(t, &e, true);
        }
    } else {
        last = Post(l, nullptr, false);
    }
    // Ends the local part before the service is called, so the online copy refers to a line that
    // is already stored.
    work.Commit();
    // One copy goes out for the click, tied to the last line posted. It is booked to the account
    // named as the class when there is one: with Matching at 40 it goes to 40, with 0 to the
    // setup's account.
    if (cls.EType == u"Dunmeral" && onlineCust > 0)
        WriteOnline({onlineCust, name, memo, round.EType, rnd, true, qty, p.Price, p.Matching ? p.Matching : dnSales,
                     last});
    EventObj->ShowLedger();
}

// ---------------------------------------------------------------- the memo grid

void TRaceObj::PostMemoCharges()
{
    TQuery &memo = *QryMod->MemoVal;
    if (!memo.Active() || memo.IsEmpty())
        return;
    TWaitCursor wait;
    SysObj->CanUpdate = false;
    TakeShownContestant();
    if (!ContestantStillStored())
        return;
    const QString players = EventObj ? EventObj->Players : QString();
    for (memo.First(); !memo.Eof(); memo.Next()) {
        if (!memo.FieldByName(QStringLiteral("PUT"))->AsBoolean())
            continue;
        const QString eclass = memo.FieldByName(QStringLiteral("ECLASS"))->AsString(), rmemo = memo.FieldByName(QStringLiteral("RMEMO"))->AsString();
        const int round = memo.FieldByName(QStringLiteral("ROUND_NUM"))->AsInteger(), gos = memo.FieldByName(QStringLiteral("GOS"))->AsInteger();
        const bool animals = !PickedRows(TMainView::TGrid::Horses, *QryMod->HorsesQry).isEmpty();
        const bool teams = !PickedRows(TMainView::TGrid::Teams, *QryMod->TeamsQry).isEmpty();
        // The kind of event picks the poster. Horse and team events need a pick for theirs;
        // without one the row falls through to PostRaceCharges, which charges the contestant
        // alone. A HeaderHealer event goes to its poster without that test, and with no team
        // picked that poster charges nothing.
        if (players == u"RiderHorse" && animals)
            PostHorseCharges(eclass, rmemo, round, gos);
        else if (players == u"HeaderHealer")
            PostHeaderCharges(eclass, rmemo, round, gos);
        else if (players == u"Teams" && teams)
            PostTeamCharges(eclass, rmemo, round, gos);
        else
            PostRaceCharges(eclass, rmemo, round, gos);

        // The row's name is tried as an item whichever poster ran. For a plain item the poster
        // found no class and charged nothing, so this is where it gets its line. A name stored
        // both as a class and as an item is charged by both.
        const TItemRow item = ReadItem(eclass);
        if (item.Found) {
            // Items have no rounds, so the line is always put in round 1. The row's goes become
            // its quantity.
            TLine l = ChargeCalc::ItemLine(item, 1, gos);
            // Puts the account number on the local line, which is what PostCharges selects by when
            // it sends memos later.
            l.CustID = SysObj->CustID;
            const int rec = Post(l, nullptr, false);
            if (item.Dunmeral)
                WriteOnline({SysObj->CustID, eclass, rmemo, item.EType, QVariant(), false, gos, item.Credit,
                             item.Account, rec});
        }
        // Takes the tick off the row and sets its goes back to 1, so the next posting doesn't
        // charge it again. Rows without a tick were skipped above and keep their goes.
        memo.Edit();
        memo.FieldByName(QStringLiteral("PUT"))->SetAsBoolean(false);
        memo.FieldByName(QStringLiteral("GOS"))->SetAsInteger(1);
        memo.Post();
    }
    {
        // The inner block ends the guard as soon as the grid's query is open again, before the
        // ledger is shown.
        TFlagGuard guard(SysObj->UpDating);
        memo.Close();
        // The rows are kept for each user, so the user is part of the search besides the event.
        // The parameters belong to the new text and so are set after it.
        memo.SetSQL(QStringLiteral("SELECT * FROM MemoVal WHERE UserID = :UserID AND Association = :Association AND "
                                   "Event = :Event ORDER BY EOrder ASC"));
        memo.ParamByName(QStringLiteral("UserID")) = SysObj->UserID;
        memo.ParamByName(QStringLiteral("Association")) = SysObj->Association;
        memo.ParamByName(QStringLiteral("Event")) = SysObj->Event;
        memo.Open();
        memo.First();
    }
    const QWidget *ledger = MainView ? MainView->Control(QStringLiteral("LedgerControl")) : nullptr;
    // In Qt isHidden is true only for a control hidden outright. A ledger that is merely on a page
    // not in front still counts as shown and is brought up.
    if (ledger && !ledger->isHidden()) {
        MainView->ShowLedgerPage(QStringLiteral("FeesTab"));
        if (TDBGrid *grid = MainView->Grid(TMainView::TGrid::Receipts); grid && grid->isEnabled()) {
            grid->setFocus();
            TDataSetModel *m = grid->DataModel();
            // Finds the CARRY column by its field name, so its position in the grid doesn't
            // matter. The row stays the current one; with no current cell row() is -1, and the max
            // turns that into the first row.
            for (int c = 0; c < m->columnCount(); ++c)
                if (TField *f = m->FieldOfColumn(c); f && f->FieldName.compare(QStringLiteral("CARRY"), Qt::CaseInsensitive) == 0)
                    grid->setCurrentIndex(m->index(std::max(0, grid->currentIndex().row()), c));
        }
    }
    EventObj->ShowLedger();
}

// Charges the contestant without animal or team, one line for each go. If the class or its round
// isn't stored nothing is posted, but the contestant row at the end is still brought up to date.
void TRaceObj::PostRaceCharges(const QString &EClass, const QString &RMemo, int Round_Num, int Qty)
{
    if (!DatabasePageActive())
        return;
    const TClassRow cls = ReadClass(EClass);
    if (cls.Found) {
        const TRoundRow round = cls.Use ? TRoundRow() : ReadRound(EClass, Round_Num);
        if (cls.Use || round.Found) {
            const ChargeCalc::TPricing p = Price(cls, round);
            TLine l;
            l.RMemo = RMemo;
            l.Price = p.Price;
            l.Account = p.Account;
            l.Draw = true;
            TEntryRow e;
            e.RName = SysObj->RName;
            e.NickName = SysObj->NickName;
            e.Pool = EventObj && EventObj->PoolPlay;
            // A class charged by itself has no round row, so both the line and the entry go to
            // round 1 and the entry shows the memo as its class. Otherwise the name and rank come
            // from the round.
            if (cls.Use) {
                l.EClass = cls.EClass;
                l.Round = 1;
                e.EClass = cls.EClass;
                e.Round = 1;
                e.RClass = RMemo;
            } else {
                l.EClass = EClass;
                l.Round = Round_Num;
                e.EClass = round.EClass;
                e.Round = round.Round;
                e.RClass = round.RName;
                e.Rank = round.Rank;
            }
            if (EntryRefused(cls.Race, e.EClass, e.Round))
                return;
            int last = 0;
            // A Qty of 3 makes three lines and, for a class that is run with the box ticked, three
            // entries. last is then the third line's number, and the single online copy below
            // carries a quantity of 3 and that number.
            PostLines(l, Qty, true, &e, cls.Race, &last);
            if (cls.Dunmeral && last) {
                // The 0 leaves the number out, so the account is searched by e-mail address alone.
                const TOnlineAccount a = FindOnlineAccount(0, NamesRowText("EMAIL"));
                if (a.CustID > 0) {
                    // Kept in SysObj because the block at the end of the method writes the
                    // contestant row from there.
                    SysObj->CustID = a.CustID;
                    SysObj->EMail = a.EMail;
                    WriteOnline({a.CustID, EClass, RMemo, p.PayKind, QVariant(), true, Qty, p.Price,
                                 SetupDNSalesAccount(), last});
                }
            }
        }
    }
    // The online account found goes back to the contestant row.
    TQuery &n = *QryMod->NamesQry;
    if ((SysObj->CustID > 0 || !SysObj->EMail.isEmpty()) && n.Active() && !n.IsEmpty()) {
        TFlagGuard guard(SysObj->UpDating);
        n.Edit();
        // Each value is written only when it is known, so a missing number or address doesn't wipe
        // the one already in the row.
        if (SysObj->CustID > 0)
            n.FieldByName(QStringLiteral("CUSTID"))->SetAsInteger(SysObj->CustID);
        if (!SysObj->EMail.isEmpty())
            n.FieldByName(QStringLiteral("EMAIL"))->SetAsString(SysObj->EMail);
        n.Post();
    }
}

// Works in three ways. A class that is run gets Qty lines and entries for each picked horse: 2
// horses and 3 goes make 6 lines. A "Charge" class gets lines for each horse but no entries. Any
// other class gets one line without a horse, whatever is picked.
void TRaceObj::PostHorseCharges(const QString &EClass, const QString &RMemo, int Round_Num, int Qty)
{
    const TClassRow cls = ReadClass(EClass);
    if (!cls.Found)
        return;
    const TRoundRow round = cls.Use ? TRoundRow() : ReadRound(EClass, Round_Num);
    if (!cls.Use && !round.Found)
        return;
    const ChargeCalc::TPricing p = Price(cls, round);
    TQuery &horses = *QryMod->HorsesQry;
    const QList<int> animals = PickedRows(TMainView::TGrid::Horses, horses);
    TLine l;
    l.EClass = EClass;
    l.RMemo = RMemo;
    l.Price = p.Price;
    l.Account = p.Account;
    if (!cls.Use) {
        l.Round = round.Round;
        l.RClass = round.RName;
    }
    int last = 0;
    if (cls.Race) {
        // Asked once for all horses before the first is charged. The round is the one the entries
        // below will use, which is 1 for a class charged by itself.
        if (!animals.isEmpty() && EntryRefused(true, EClass, cls.Use ? 1 : round.Round))
            return;
        for (int row : animals) {
            TLine a = l;
            a.Horse = RowField(horses, row, "HORSE").toString();
            a.Draw = true;
            TEntryRow e;
            e.EClass = EClass;
            e.RName = SysObj->RName;
            e.NickName = SysObj->NickName;
            e.Pool = EventObj && EventObj->PoolPlay;
            e.Horse = a.Horse;
            if (cls.Use) {
                e.Round = 1;
                e.RClass = cls.EClass;
            } else {
                e.Round = round.Round;
                e.RClass = round.RName;
                e.Rank = round.Rank;
            }
            PostLines(a, Qty, true, &e, true, &last);
            // Inside the loop, so each horse gets its own online copy, tied to the last of that
            // horse's lines. A class charged by itself gets none, as it has no round to take the
            // pay kind from.
            if (!cls.Use && cls.Dunmeral) {
                const TOnlineAccount acct = FindOnlineAccount(0, SysObj->EMail);
                if (acct.CustID > 0)
                    WriteOnline({acct.CustID, EClass, RMemo, round.EType, QVariant(), true, Qty, p.Price,
                                 SetupDNSalesAccount(), last});
            }
        }
    } else if (cls.EType == u"Charge") {
        // Keeps the lines of all picked horses together: either each horse is charged or none is.
        TLocalWork work;
        for (int row : animals) {
            TLine a = l;
            a.Horse = RowField(horses, row, "HORSE").toString();
            a.Draw = true;
            // A class with rounds gets a line for each go, while a class charged by itself gets
            // one line holding the whole quantity.
            PostLines(a, Qty, !cls.Use, nullptr, false, &last);
        }
        work.Commit();
    } else {
        PostLines(l, Qty, false, nullptr, false, &last);
    }
}

// Charges the picked teams, each with Qty lines and entries, when the class is run; otherwise
// posts one line that names no team. The round must be stored in both cases, even for a class with
// Use set, or nothing is charged.
void TRaceObj::PostTeamCharges(const QString &EClass, const QString &RMemo, int Round_Num, int Qty)
{
    const TClassRow cls = ReadClass(EClass);
    if (!cls.Found)
        return;
    const TRoundRow round = ReadRound(EClass, Round_Num);
    if (!round.Found)
        return;
    const ChargeCalc::TPricing p = Price(cls, round);
    TLine l;
    l.EClass = EClass;
    l.RMemo = RMemo;
    l.Price = p.Price;
    l.Account = p.Account;
    l.Round = round.Round;
    l.RClass = round.RName;
    int last = 0;
    if (cls.Race) {
        TQuery &teams = *QryMod->TeamsQry;
        const QList<int> picked = PickedRows(TMainView::TGrid::Teams, teams);
        if (!picked.isEmpty() && EntryRefused(true, EClass, round.Round))
            return;
        // Spans all teams around the work PostLines opens for each, so a failure at the third team
        // also takes back the first two.
        TLocalWork work;
        for (int row : picked) {
            TLine t = l;
            t.TeamID = RowField(teams, row, "TEAMID").toInt();
            t.TName = RowField(teams, row, "TNAME").toString();
            t.Draw = true;
            TEntryRow e;
            e.EClass = EClass;
            e.Round = round.Round;
            e.RClass = round.RName;
            e.Pool = EventObj && EventObj->PoolPlay;
            e.TeamID = t.TeamID;
            // The run list shows the team's name, while the ledger line and the entry's RiderID
            // stay with the current contestant.
            e.RName = t.TName;
            e.NickName = RowField(teams, row, "NICKNAME").toString();
            e.Rank = round.Rank;
            PostLines(t, Qty, true, &e, true, &last);
        }
        work.Commit();
    } else {
        PostLines(l, Qty, false, nullptr, false, &last);
    }
    // Runs after the local lines are stored. last is still 0 when the class is run but no team was
    // picked, and then there is nothing to copy.
    if (cls.Dunmeral && last) {
        const TOnlineAccount acct = FindOnlineAccount(0, NamesRowText("EMAIL"));
        if (acct.CustID > 0)
            WriteOnline(
                {acct.CustID, EClass, RMemo, round.EType, QVariant(), true, 1, p.Price, SetupDNSalesAccount(), last});
    }
}

// The picked teams only set how often the contestant is charged: 2 teams and 3 goes make 6 lines.
// The lines and entries carry the contestant's own name and no team.
void TRaceObj::PostHeaderCharges(const QString &EClass, const QString &RMemo, int Round_Num, int Qty)
{
    if (!DatabasePageActive())
        return;
    const TClassRow cls = ReadClass(EClass);
    if (!cls.Found)
        return;
    const TRoundRow round = ReadRound(EClass, Round_Num);
    if (!round.Found)
        return;
    const ChargeCalc::TPricing p = Price(cls, round);
    TQuery &teams = *QryMod->TeamsQry;
    const QList<int> picked = PickedRows(TMainView::TGrid::Teams, teams);
    TLine l;
    l.EClass = round.EClass;
    l.RMemo = RMemo;
    l.Price = p.Price;
    l.Account = p.Account;
    l.Round = round.Round;
    l.RClass = round.RName;
    l.Draw = true;
    TEntryRow e;
    e.EClass = round.EClass;
    e.Round = round.Round;
    e.RClass = round.RName;
    e.Rank = round.Rank;
    e.RName = SysObj->RName;
    e.NickName = SysObj->NickName;
    e.Pool = EventObj && EventObj->PoolPlay;
    // A "Function" class is charged like the others but never enters a run list, so it also skips
    // the check for paid rounds.
    const bool entries = cls.EType != u"Function";
    if (entries && !picked.isEmpty() && EntryRefused(cls.Race, e.EClass, e.Round))
        return;
    for (int i = 0; i < picked.size(); ++i) {
        // Starts at 0 for each pick, so every online copy is tied to a line of its own turn.
        int last = 0;
        PostLines(l, Qty, true, entries ? &e : nullptr, cls.Race, &last);
        if (cls.Dunmeral && last) {
            const TOnlineAccount acct = FindOnlineAccount(0, NamesRowText("EMAIL"));
            if (acct.CustID > 0)
                WriteOnline({acct.CustID, EClass, RMemo, round.EType, QVariant(), true, Qty, p.Price,
                             SetupDNSalesAccount(), last});
        }
    }
}

// ---------------------------------------------------------------- payments

void TRaceObj::PostClassPmt()
{
    // The box is found by its control name. A missing control, or one that isn't a line edit,
    // gives null and the method does nothing.
    auto *edit = MainView ? qobject_cast<QLineEdit *>(MainView->Control(QStringLiteral("Payment"))) : nullptr;
    if (!edit || edit->text().trimmed().isEmpty())
        return;
    TakeShownContestant();
    if (!ContestantStillStored())
        return;
    const QString text = edit->text().trimmed();
    const std::optional<Currency> amount = Currency::Parse(text);
    if (!amount) {
        // Said where it stops no one: the keys typed after the Enter are for
        // the next contestant, and the box starts empty for them.
        edit->clear();
        Dialogs::Notice(QStringLiteral("'%1' is not a valid floating point value").arg(text), edit);
        return;
    }
    // PastMoneyColumn returns the message to show, or empty text when the amount fits. The typed
    // amount stays in the box here, unlike after text that isn't a number, so it can be corrected.
    if (const QString past = PastMoneyColumn(*amount); !past.isEmpty()) {
        Dialogs::MessageBox(past, Dialogs::Title(), TMsgButtons::OK, TMsgKind::Error);
        return;
    }
    TLocalWork work;
    // A payment is a ledger line with its amount in Debit, where charges use Credit. It belongs to
    // no class or round, and its memo and account come from SysObj.
    auto q = LocalQuery(QStringLiteral("INSERT INTO Journal (Rec, UserName, Association, Event, RiderID, UserCode, JDate, "
                                  "RName, RMemo, Account, Debit) VALUES (:Rec, :UserName, :Association, :Event, "
                                  ":RiderID, :UserCode, :JDate, :RName, :RMemo, :Account, :Debit)"),
                   With(EventScope(), {{QStringLiteral("Rec"), NextMod->NextGJRec()},
                                       {QStringLiteral("UserName"), SysObj->UserName},
                                       {QStringLiteral("RiderID"), SysObj->RiderID},
                                       {QStringLiteral("UserCode"), SysObj->UserCode},
                                       {QStringLiteral("JDate"), QDate::currentDate()},
                                       {QStringLiteral("RName"), SysObj->RName},
                                       {QStringLiteral("RMemo"), SysObj->PcDescription},
                                       {QStringLiteral("Account"), SysObj->PcAccount}}));
    q->ParamByName(QStringLiteral("Debit")).SetAsCurrency(*amount);
    q->ExecSQL();
    work.Commit();
    // Emptied only after the commit, so the amount stays in the box until the payment is stored.
    edit->clear();
}

// ---------------------------------------------------------------- online charge memos

void TRaceObj::PostCharges()
{
    // Takes the lines of the current class and round that carry an online account number. The loop
    // reads the fields by position, so the order Rec, RMemo, RLoc must be kept.
    auto lines = LocalQuery(QStringLiteral("SELECT Rec, RMemo, RLoc FROM Journal WHERE Association = :Association AND "
                                      "Event = :Event AND EClass = :EClass AND Round_Num = :Round_Num AND CustID > 0 "
                                      "ORDER BY RName"),
                       With(EventScope(), {{QStringLiteral("EClass"), SysObj->CClass},
                                           {QStringLiteral("Round_Num"), SysObj->CRound}}));
    lines->Open();
    if (lines->IsEmpty()) {
        Dialogs::ShowMessage(QStringLiteral("There are no charges to post!"));
        return;
    }
    TWaitCursor wait;
    TProgress().Start(QStringLiteral("Posting ") + SysObj->CClass + u' ' + SysObj->CDesc + QStringLiteral(" locations!"),
                 lines->RecordCount());
    TProgress().Zero(1);
    // The update is set up once and only gets new values for each line.
    TQuery upd;
    OnService(upd);
    upd.SetSQL(QStringLiteral("UPDATE wJournal SET Memo = :Memo, Loc = :Loc WHERE GJRec = :GJRec"));
    for (; !lines->Eof(); lines->Next()) {
        upd.ParamByName(QStringLiteral("Memo")) = lines->Fields().at(1)->Value();
        upd.ParamByName(QStringLiteral("Loc")) = lines->Fields().at(2)->Value();
        // The local Rec is what WriteOnline stored as GJRec. A line that has no copy on the
        // service matches no row there and changes nothing.
        upd.ParamByName(QStringLiteral("GJRec")) = lines->Fields().at(0)->Value();
        upd.ExecSQL();
        TProgress().Step();
    }
    // A single commit after the loop, so the new memos and locations become visible on the service
    // together.
    if (ServerMod->CLTransaction->Active())
        ServerMod->CLTransaction->CommitRetaining();
    TProgress().Finish();
}
