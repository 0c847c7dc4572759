/*
 * Builds the shared datasets with the SQL that stores their rows, and holds the routines that
 * store changes as one unit of work and repeat it when it fails. The constructor hands table,
 * order and key to Make, which goes through MakeDataSet; Wire then lets each post or delete on a
 * dataset with an update object call StoreDataSet. FreshWork and StoreTogether run on the same
 * local transaction and tell by its work depth whether an outer unit is open.
 */
#include "QryModU.h"

#include <QCoreApplication>
#include <QThread>
#include <cmath>
#include <stdexcept>

#include "core/Globals.h"
#include "core/NextModU.h"
#include "core/ProgressU.h"
#include "core/ServerModU.h"
#include "core/SysModU.h"
#include "core/SysObjU.h"
#include "platform/DialogsU.h"
#include "platform/NoticeU.h"

namespace {

// The field when the open statement has it.
TField *Has(TDataSet &ds, const char *name)
{
    TField *f = ds.FindField(QString::fromLatin1(name));
    return f && f->Index >= 0 ? f : nullptr;
}

} // namespace

// ---------------------------------------------------------------- TLocalWork

TLocalWork::TLocalWork() : Work(ServerMod ? ServerMod->BKTransaction : nullptr) {}

// The transaction has one property for this, so a second call in the same unit replaces the
// dataset named by the first. Just the address is stored.
void TLocalWork::KeepPending(const TDataSet *DataSet)
{
    // Read, and cleared, when the outermost unit of work ends.
    if (ServerMod && ServerMod->BKTransaction)
        ServerMod->BKTransaction->setProperty("brennickKeepPending", QVariant::fromValue(quintptr(DataSet)));
}

// FreshWork asks here when the exception is not an EUpdateConflict, since a lock refusal is known
// by its text alone. Upper and lower case are alike for both lock phrases.
bool IsConflictOrLock(const QString &engineMessage)
{
    return IsUpdateConflict(engineMessage) || engineMessage.contains(QLatin1String("lock conflict"), Qt::CaseInsensitive)
           || engineMessage.contains(QLatin1String("lock time-out"), Qt::CaseInsensitive);
}

// Work can run up to five times, so what it changes outside the database, such as captured
// variables, must stand being done again. ServerMod must exist.
void FreshWork(const std::function<void()> &Work)
{
    for (int attempt = 0;; ++attempt) {
        try {
            // A new snapshot is taken only when no outer unit is open; renewing inside one would
            // pull the transaction from under work already done in it.
            if (ServerMod->BKTransaction->WorkDepth() == 0)
                ServerMod->BKTransaction->Renew();
            // Declared inside the try block, so after an exception the unit has ended, and its
            // work is rolled back, before the handler waits.
            TLocalWork unit;
            Work();
            unit.Commit();
            return;
        } catch (const EDatabaseError &e) {
            const bool conflict = dynamic_cast<const EUpdateConflict *>(&e) || IsConflictOrLock(e.Message);
            // Other errors leave at once. Attempts count from 0, so four conflicts are followed by
            // waits of 40, 80, 120 and 160 ms and the fifth goes to the caller.
            if (!conflict || attempt >= 4)
                throw;
            QThread::msleep(unsigned(40 * (attempt + 1)));
        }
    }
}

// A failed attempt leaves the rows pending, and the same work runs again, or leaves the edited row
// refused, and the typed values are put back first if that overrides nobody. Leaving the loop
// without success cancels what is pending and tells the user. More can run twice.
bool StoreTogether(TDataSet &DataSet, const std::function<void()> &More)
{
    TTransaction *tx = ServerMod ? ServerMod->BKTransaction : nullptr;
    if (!More)
        return StoreDataSet(DataSet); // nothing set off: the one store alone
    // Inside an outer unit the retry would cut into work that is not this routine's, so a refusal
    // returns false and an exception goes up to that unit.
    if (!tx || tx->WorkDepth() > 0) {
        if (!StoreDataSet(DataSet))
            return false;
        if (More)
            More();
        return true;
    }
    const bool hadRows = DataSet.UpdatesPending();
    // What was typed into the row in view, to put again over the row as
    // another workstation stored it when that one changed other columns.
    struct TTyped {
        TField *Field;
        QVariant Read, Typed;
    };
    // Taken before the store, because a refused row shows its stored values afterwards and the
    // typed ones would be lost. If either list stays empty, the typed values are not put back.
    std::vector<TTyped> typed;
    std::vector<std::pair<TField *, QVariant>> key;
    if (hadRows && DataSet.State() == TDataSetState::Browse && !DataSet.IsEmpty()) {
        for (TField *f : DataSet.Fields())
            if (f->Value() != f->OldValue())
                typed.push_back({f, f->OldValue(), f->Value()});
        for (const char *k : {"REC", "USERNAME"})
            if (TField *f = DataSet.FindField(QString::fromLatin1(k)); f && f->Index >= 0)
                key.emplace_back(f, f->Value());
    }
    // Statements run before the store (a before-delete's) wait in the
    // transaction: a rollback loses them, so the work is not done again
    // without them; an edited row refused alone still is, as before.
    const bool again = !tx->Active() || !tx->Dirty();
    QStringList said;
    const auto tell = [&said](TMsgKind kind) {
        said.removeDuplicates();
        for (const QString &text : std::exchange(said, {}))
            Dialogs::MessageBox(text, Dialogs::Title(), TMsgButtons::OK, kind);
    };
    QString why;
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Held until the work ends: the first attempt's words may not hold.
        said.clear();
        why.clear();
        bool stored = false;
        try {
            // Declared before the unit and so destroyed after it: notices raised while the unit
            // rolls back are still caught.
            Dialogs::TNoticeRoute hold([&said](const QString &text) { said << text; }, false);
            TLocalWork unit;
            // Without this mark the rollback would leave no pending rows, and the second attempt
            // would have nothing to store.
            unit.KeepPending(&DataSet);
            if (StoreDataSet(DataSet)) {
                if (More)
                    More();
                unit.Commit();
                stored = true;
            }
        } catch (const EDatabaseError &e) {
            why = e.Message;
        } catch (...) {
            // A refusal of the user's (EAbort) or a fault: nothing stays pending.
            DataSet.CancelUpdates();
            tell(TMsgKind::Error);
            throw;
        }
        if (stored) {
            tell(TMsgKind::Information);
            return true;
        }
        // No row was singled out as refused, so the work can run again as it stands. On the second
        // attempt, continue ends the loop as a failure.
        if (!hadRows || DataSet.UpdatesPending()) {
            if (!again)
                break;
            continue;
        }
        // The row itself was refused and shows what is stored now. Only a
        // column the other workstation changed to something else than typed
        // here makes it the user's to decide.
        // A null and an empty text are the same to the user.
        const auto alike = [](const QVariant &a, const QVariant &b) {
            const auto empty = [](const QVariant &v) { return v.isNull() || v.toString().isEmpty(); };
            return a == b || (empty(a) && empty(b));
        };
        // Tried once, and only while the cursor is on the same key. A column read as 10 and typed
        // as 12 may now show 10 or 12; if it shows 15, another workstation decided otherwise and
        // the user is told.
        bool same = attempt == 0 && !typed.empty() && !key.empty() && DataSet.Active() && !DataSet.IsEmpty();
        for (const auto &[f, v] : key)
            same = same && f->Value() == v;
        for (const TTyped &t : typed)
            same = same && (alike(t.Field->Value(), t.Read) || alike(t.Field->Value(), t.Typed));
        if (!same)
            break;
        // Put again as typed, the row's rules already run on it.
        auto edit = std::exchange(DataSet.BeforeEdit, {}), post = std::exchange(DataSet.BeforePost, {}),
             posted = std::exchange(DataSet.AfterPost, {});
        // With AfterPost in place, Post could start a store of its own inside this one. The next
        // round of the loop does the storing instead.
        try {
            DataSet.Edit();
            for (const TTyped &t : typed)
                t.Field->SetValue(t.Typed);
            DataSet.Post();
        } catch (const std::exception &) {
            DataSet.Cancel();
        }
        // Moved back, not copied: the after-post running this store is one
        // of them and must outlive it.
        DataSet.BeforeEdit = std::move(edit);
        DataSet.BeforePost = std::move(post);
        DataSet.AfterPost = std::move(posted);
        // With nothing pending, as after a cancelled edit, another attempt would run More without
        // the row it belongs to.
        if (!DataSet.UpdatesPending())
            break;
    }
    DataSet.CancelUpdates();
    // Notices caught in the last attempt take the place of this message; the engine's reason is
    // used when there were none.
    if (said.isEmpty())
        ShowNotSaved(why.isEmpty() ? QStringLiteral("The database refused the change, so it was not stored.") : why);
    tell(TMsgKind::Error);
    return false;
}

// ---------------------------------------------------------------- times

TRunningTotal RunningTotal(double t, int c, const std::vector<TEarlierRound> &earlier, int decimals)
{
    double total = 0;
    int cattle = 0;
    for (const TEarlierRound &r : earlier) {
        if (!r.Counts)
            continue;
        // 999.999 also works as a mark: it keeps total above 900, so each later counted round
        // lands here again and no good time can undo a missing one.
        if (!r.Found || !r.HasTime || total >= 900 || r.Time >= 900)
            total = 999.999;
        else {
            // Rounded before adding: with 2 decimals, earlier times of 12.345 and 10.5 count as
            // 12.34 and 10.5, and a t of 11.2 gives 34.04.
            total += RoundTime(r.Time, decimals);
            cattle += r.Cows;
        }
    }
    TRunningTotal out;
    // Valid rounds can pass the limit together: 450.5 and 460 make 910.5, and out keeps its
    // defaults. The sum is rounded again because adding doubles can leave a tail.
    if (total < 900) {
        out.Cows = cattle + c;
        out.Time = RoundTime(total + t, decimals);
    }
    return out;
}

// For table T with columns REC and RNAME and key REC, the modify reads UPDATE T SET REC = :REC,
// RNAME = :RNAME WHERE REC = :OLD_REC. The OLD_ parameters find the row by its stored key, so the
// key itself can change; the refresh uses the new key. Neither list may be empty, or the SQL is
// incomplete.
void BuildUpdateSql(TUpdateSql &Upd, const QString &Table, const QStringList &Columns, const QStringList &Keys)
{
    QStringList sets, params, oldKeys, keys;
    for (const QString &c : Columns) {
        sets << c + QStringLiteral(" = :") + c;
        params << u':' + c;
    }
    for (const QString &k : Keys) {
        oldKeys << k + QStringLiteral(" = :OLD_") + k;
        keys << k + QStringLiteral(" = :") + k;
    }
    // The new row comes back as stored (rounded amounts, cut texts) from the
    // insert itself, not from a second statement per row.
    Upd.InsertSQL = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %2")
                        .arg(Table, Columns.join(u", "), params.join(u", "));
    Upd.ModifySQL = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(Table, sets.join(u", "), oldKeys.join(u" AND "));
    Upd.DeleteSQL = QStringLiteral("DELETE FROM %1 WHERE %2").arg(Table, oldKeys.join(u" AND "));
    Upd.RefreshSQL = QStringLiteral("SELECT * FROM %1 WHERE %2").arg(Table, keys.join(u" AND "));
    // An edit stores the columns it changed, checked against what is stored.
    Upd.Table = Table;
    Upd.KeyFields = Keys;
    Upd.Columns = Columns;
    // How a refused row is named to the user.
    static const struct {
        const char *Table, *Kind, *Field;
    } names[] = {{"ALLNAMES", "The contestant", "RNAME"},     {"RIDERS", "The run-list entry", "RNAME"},
                 {"HORSES", "The horse", "HORSE"},            {"JOURNAL", "The ledger line of", "RNAME"},
                 {"MEMBERS", "The membership", "MEMBER"},     {"EVENTS", "The event", "ENAME"},
                 {"ECLASSES", "The class", "ECLASS"},         {"ECLASSESDET", "The round of the class", "ECLASS"},
                 {"ASSOCIATIONS", "The association", "ASSOCIATION"}, {"ACCOUNTS", "The account", "DESCRIPTION"},
                 {"PAYOUTS", "The winner payment of", "RNAME"}, {"TEAMS", "The team", "TNAME"}};
    const QString t = Table.toUpper();
    // Cleared first, as the statements can be built again for the same object. A table not listed
    // above leaves both empty.
    Upd.RecordKind.clear();
    Upd.NameField.clear();
    for (const auto &n : names)
        if (t == QLatin1String(n.Table)) {
            Upd.RecordKind = QString::fromLatin1(n.Kind);
            Upd.NameField = QString::fromLatin1(n.Field);
        }
}

// Upd and Src are written only when that object is made; otherwise the caller's pointer keeps the
// value it had.
TQuery *MakeDataSet(QObject *owner, const TDataSetSpec &Spec, TUpdateSql **Upd, TDataSource **Src)
{
    auto *q = new TQuery(Spec.Name, owner);
    q->Database = ServerMod ? ServerMod->BKDatabase : nullptr;
    q->Transaction = ServerMod ? ServerMod->BKTransaction : nullptr;
    q->CachedUpdates = Spec.Cached;
    if (!Spec.Sql.isEmpty())
        q->SetSQL(Spec.Sql);
    if (!Spec.Keys.isEmpty()) {
        auto *u = new TUpdateSql(Spec.UpdateName, owner);
        q->UpdateObject = u;
        if (Upd)
            *Upd = u;
        if (!Spec.Columns.isEmpty())
            BuildUpdateSql(*u, Spec.Table, Spec.Columns, Spec.Keys);
        else
            // The statements cover every column of the open statement.
            q->AfterOpen = [u, table = Spec.Table, keys = Spec.Keys, built = QStringList()](TDataSet &d) mutable {
                // The handler keeps built between openings, so the same columns in the same order
                // are not built twice. Until the first open the update object has no statements,
                // and assigning another AfterOpen would end this upkeep.
                QStringList cols;
                for (TField *f : d.Fields())
                    cols << f->FieldName;
                if (cols != built) {
                    built = cols;
                    BuildUpdateSql(*u, table, cols, keys);
                }
            };
    }
    if (!Spec.SourceName.isEmpty()) {
        auto *s = new TDataSource(Spec.SourceName, owner);
        s->SetDataSet(q);
        if (Src)
            *Src = s;
    }
    return q;
}

// ---------------------------------------------------------------- the module

TQuery *TQryMod::Make(TUpdateSql **upd, TDataSource **src, const QString &name, const QString &updName,
                      const QString &srcName, const QString &table, const QString &order, const QString &keys,
                      bool cached)
{
    // Keys count only when the caller takes an update object, so a view gets none. Columns stay
    // empty, which leaves the update statements to be built when the dataset opens.
    TDataSetSpec spec;
    spec.Name = name;
    spec.Sql = QStringLiteral("SELECT * FROM ") + table + (order.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + order);
    spec.Table = table;
    spec.Keys = upd && !keys.isEmpty() ? keys.split(u';') : QStringList();
    spec.UpdateName = updName;
    spec.SourceName = src ? srcName : QString();
    spec.Cached = cached;
    TQuery *q = MakeDataSet(this, spec, upd, src);
    FEntries.push_back({q, table});
    FAll.push_back(q);
    return q;
}

TQryMod::TQryMod(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("QryMod"));
    const QString RU = QStringLiteral("REC;USERNAME"), R = QStringLiteral("REC"), N;
// The macros turn member names into object names and BK_EDIT joins stem and Upd, so stem Names
// fills NamesUpd. BK_VIEW passes no update object, and Wire then gives the dataset no store
// handlers.
#define BK_EDIT(ds, stem, srcName, table, order, keys)                                                   \
    ds = Make(&stem##Upd, &srcName, QStringLiteral(#ds), QStringLiteral(#stem "Upd"), QStringLiteral(#srcName), \
              QStringLiteral(table), QStringLiteral(order), keys)
#define BK_VIEW(ds, srcName, table, order)                                                               \
    ds = Make(nullptr, &srcName, QStringLiteral(#ds), N, QStringLiteral(#srcName), QStringLiteral(table),   \
              QStringLiteral(order), N)
    BK_EDIT(NamesQry, Names, NamesSrc, "AllNames", "", RU);
    BK_VIEW(NamesLuQry, NamesLuSrc, "AllNames", "");
    BK_EDIT(HorsesQry, Horses, HorsesSrc, "Horses", "", RU);
    BK_VIEW(HorsesLuQry, HorsesLuSrc, "Horses", "");
    BK_EDIT(TeamsQry, Teams, TeamsSrc, "Teams", "", R);
    BK_VIEW(TeamsLuQry, TeamsLuSrc, "Teams", "");
    BK_EDIT(JournalQry, Journal, JournalSrc, "Journal", "", RU);
    BK_EDIT(MemoVal, Memo, MemoSrc, "MemoVal", "EORDER ASC", QStringLiteral("REC;USERID"));
    BK_VIEW(MemoLuVal, MemoLuSrc, "MemoVal", "EORDER ASC");
    BK_EDIT(MembersQry, Members, MembersSrc, "Members", "", R);
    BK_EDIT(MembersDetQry, MembersDet, MembersDetSrc, "MembersDet", "", R);
    BK_EDIT(Charges, Charges, ChargesSrc, "Journal", "RNAME ASC", RU);
    BK_VIEW(Comments, CommentsSrc, "Comments", "RNAME ASC");
    Comments->CachedUpdates = false;
    BK_EDIT(RidersQry, Riders, RidersSrc, "Riders", "", RU);
    BK_EDIT(RidesQry, Rides, RidesSrc, "Rides", "", RU);
    BK_EDIT(ScoresQry, Scores, ScoresSrc, "Scores", "", RU);
    BK_EDIT(EClasses, EClasses, EClassesSrc, "EClasses", "", RU);
    BK_VIEW(EClassesDet, EClassesDetSrc, "EClassesDet", "");
    BK_EDIT(MbrResultsQry, MbrResults, MbrResultsSrc, "MbrResults", "", RU);
    BK_EDIT(MbrResultsTimeQry, MbrResultsTime, MbrResultsTimeSrc, "MbrResultsTime", "", RU);
    BK_EDIT(MbrResultsDetQry, MbrResultsDet, MbrResultsDetSrc, "MbrResultsDet", "", RU);
    BK_VIEW(EventsQry, EventsSrc, "Events", "");
    Associations = Make(nullptr, nullptr, QStringLiteral("Associations"), N, N, QStringLiteral("Associations"), N, N,
                        false);
    BK_EDIT(PlayersQry, Players, PlayersSrc, "Riders", "", R);
    BK_EDIT(PoolQry, Pool, PoolSrc, "Games", "GAME ASC", RU);
    BK_EDIT(TourneyQry, Tourney, TourneySrc, "Games", "", RU);
    BK_EDIT(GamesQry, Games, GamesSr, "Games", "", RU);
    BK_EDIT(RostersQry, Rosters, RostersSrc, "Rosters", "", R);
    BK_EDIT(ParksQry, Parks, ParksSrc, "Parks", "PARK ASC", RU);
    BK_EDIT(FieldsQry, Fields, FieldsSrc, "FieldsQry", "", RU);
    BK_EDIT(rNamesQry, rNames, rNamesSrc, "AllNames", "", RU);
    BK_EDIT(rJournalQry, rJournal, rJournalSrc, "Journal", "", RU);
    BK_EDIT(SectionsQry, Sections, SectionsSrc, "Sections", "", QStringLiteral("SECTION;USERNAME"));
    BK_EDIT(AdsList, AdsList, AdsListSrc, "AdsList", "", RU);
    BK_VIEW(AdsListLu, AdsListLuSrc, "AdsList", "");
    AdsListLu->CachedUpdates = false;
    BK_EDIT(PlayList, PlayList, PlayListSrc, "PlayList", "", RU);
    BK_EDIT(PlayListDet, PlayListDet, PlayListDetSrc, "PlayListDet", "VSLOT ASC", RU);
    BK_EDIT(PlayType, PlayType, PlayTypeSrc, "PlayType", "", RU);
    BK_EDIT(HiLites, HiLites, HiLitesSrc, "HiLites", "BDATE ASC, BTIME ASC", RU);
    BK_EDIT(MediaQry, Media, MediaSrc, "Media", "MPOS ASC", RU);
    BK_EDIT(WireQry, Wire, WireSrc, "Wire", "", RU);
    JournalLuQry = Make(nullptr, nullptr, QStringLiteral("JournalLuQry"), N, N, QStringLiteral("Journal"), N, N);
#undef BK_EDIT
#undef BK_VIEW

    // Wire compares with members such as EClasses, which have no value until their Make has run,
    // so it waits for the whole list.
    for (TQuery *q : FAll)
        Wire(q);
    DataModuleCreate();
}

TQryMod::~TQryMod() = default;

QString TQryMod::TableOf(const TDataSet &DataSet) const
{
    for (const TEntry &e : FEntries)
        if (e.DataSet == &DataSet)
            return e.Table;
    return QString();
}

void TQryMod::Wire(TQuery *ds)
{
    // EClassesDet has no update statements but refuses inserts all the same.
    if (ds == EClassesDet)
        ds->AfterInsert = [this](TDataSet &d) { EClassesDetAfterInsert(d); };
    if (!ds->UpdateObject)
        return;
    // Each event holds one handler: assigning another AfterPost or AfterDelete later replaces this
    // store, and the new handler must do the storing itself.
    auto common = [this](TDataSet &d) { StoreDataSet(d); };
    ds->AfterPost = common;
    ds->AfterDelete = common;
    using H = void (TQryMod::*)(TDataSet &);
    auto bind = [this](TDataSet::TDataSetEvent &ev, H h) { ev = [this, h](TDataSet &d) { (this->*h)(d); }; };
    // Fills and rules, dataset by dataset; the tables that a folder above
    // owns get theirs from the composition root.
    if (ds == EClasses)
        bind(ds->AfterInsert, &TQryMod::EClassesAfterInsert);
}

// ---------------------------------------------------------------- fills

void TQryMod::FillNewRow(TDataSet &DataSet, bool scoped)
{
    const QString table = TableOf(DataSet);
    if (TField *f = Has(DataSet, "REC"))
        f->SetAsInteger(NextMod->NextKey(table));
    if (TField *f = Has(DataSet, "USERNAME"))
        f->SetAsString(SysObj->UserName);
    // Unlike the two above, these fields are used without a test, so scoped is for tables that
    // have both.
    if (scoped) {
        DataSet.FieldByName(QStringLiteral("ASSOCIATION"))->SetAsString(SysObj->Association);
        DataSet.FieldByName(QStringLiteral("EVENT"))->SetAsInteger(SysObj->Event);
    }
}

void TQryMod::EClassesAfterInsert(TDataSet &DataSet) { DataSet.CancelUpdates(); }
void TQryMod::EClassesDetAfterInsert(TDataSet &DataSet) { DataSet.CancelUpdates(); }

// ---------------------------------------------------------------- module-wide

void TQryMod::CommitDB()
{
    TTransaction *tx = ServerMod->BKTransaction;
    if (!tx->Active())
        return;
    // The sweep covers these datasets and no others, so one that must be stored here has to be
    // listed. SysMod may be absent, hence the null test in the loop.
    const std::vector<TQuery *> order = {AdsList,     Charges,       HorsesQry,  JournalQry,  MbrResultsQry,
                                         MbrResultsTimeQry, MbrResultsDetQry, MembersQry, MembersDetQry, MemoVal,
                                         NamesQry,    PlayersQry,    PlayList,   PlayListDet, PlayType,
                                         PoolQry,     RidersQry,     rJournalQry, RostersQry, rNamesQry,
                                         SectionsQry, TeamsQry,      TourneyQry, SysMod ? SysMod->UsersQry : nullptr, WireQry};
    // Each dataset is its own store, so one that fails costs no other its
    // rows, and the user is told of each one that fails.
    for (TQuery *q : order)
        if (q && q->Active() && q->UpdatesPending())
            StoreDataSet(*q);
    try {
        tx->Commit();
    } catch (const EDatabaseError &e) {
        ShowNotSaved(e.Message);
        // Ends the transaction that could not commit. A second failure is swallowed, as the user
        // has already been told.
        try {
            tx->Rollback();
        } catch (const EDatabaseError &) {
        }
    }
}

void TQryMod::CloseQrys()
{
    // Each TProgress() is a temporary with the default place, so all the calls reach the main
    // window's panel. The 21 closes leave the bar at 21 of 30, and Finish fills it.
    TProgress().Start(QStringLiteral("Closing open tables"), 30);
    const std::vector<TQuery *> order = {Associations, Charges,      Comments,      EventsQry,   HorsesQry,
                                         HorsesLuQry,  JournalQry,   rJournalQry,   MembersQry,  MembersDetQry,
                                         MbrResultsQry, MbrResultsTimeQry, MbrResultsDetQry, MemoVal, NamesQry,
                                         NamesLuQry,   rNamesQry,    AdsList,       RidersQry,   SectionsQry,
                                         TeamsQry};
    for (TQuery *q : order) {
        q->Close();
        TProgress().Step();
    }
    TProgress().Finish();
}
