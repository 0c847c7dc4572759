// The rules of the rows whose owner is the contestant ledger: contestants,
// animals, teams, ledger lines, memo values and memberships. The
// composition root fastens them onto every dataset of those tables; what
// the main window's lists add (a count, the ledger shown, a grid's focus)
// comes after them.

#include "LedgerRulesU.h"

#include <QCheckBox>
#include <QDate>

#include "core/AssocU.h"
#include "core/Globals.h"
#include "core/MainViewU.h"
#include "core/NextModU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "events/EventsU.h"
#include "online/ServerU.h"
#include "platform/DBGridU.h"
#include "platform/DialogsU.h"
#include "platform/NoticeU.h"
#include "platform/SecretBoxU.h"

namespace {

// While a typed value is being stored no question may stop the keys that
// follow: it takes the answer given, the typing's own.
bool Ask(const QString &text, bool whileTyping = false)
{
    if (Dialogs::NoticeRouted())
        return whileTyping;
    return Dialogs::MessageBox(text, Dialogs::Title(), TMsgButtons::YesNo, TMsgKind::Confirmation) == mrYes;
}

bool Ticked(TMainView::TOption option) { return MainView && MainView->Ticked(option); }

void FocusColumn(TMainView::TGrid grid, const QString &field)
{
    if (MainView)
        MainView->FocusColumn(grid, field);
}

QString NoQuotes(QString s)
{
    s.remove(u'\'');
    s.remove(u'"');
    return s;
}

int HighestPlusOne(const QString &sql)
{
    auto q = LocalQuery(sql, {{QStringLiteral("A"), SysObj->Association}, {QStringLiteral("R"), SysObj->RiderID}});
    q->Open();
    return (q->IsEmpty() ? 0 : q->Fields().at(0)->AsInteger()) + 1;
}

// The contestant's values that an edit asks about, in the order they are
// compared and put back.
const char *const NameFields[] = {"RNAME", "NOTES", "ADDRESS", "CSZ",        "PHONE",  "EMAIL",
                                  "DOB",   "SS",    "BIO",     "PAYSPONSOR", "SPONSOR"};

// The one row's value of the first column, or null unless exactly one row.
QVariant Single(const QString &sql, const QVariantHash &params)
{
    auto q = LocalQuery(sql, params);
    q->Open();
    return q->RecordCount() == 1 ? q->Fields().at(0)->Value() : QVariant();
}

// Lines whose money is posted: payments, checks and the lines a check pays.
const QString MoneyLines = QStringLiteral(
    "((DEBIT IS NOT NULL AND DEBIT <> 0) OR COALESCE(CKEY, 0) > 0 OR COALESCE(RCHECK, 0) > 0 OR CCHECK = TRUE "
    "OR PAYOUT = TRUE)");

// The animals and teams typed next belong to the contestant row in view,
// so that row is stored first; one the user has not finished (no name)
// keeps them from being typed under no one.
void StoreContestantFirst()
{
    TQuery &n = *QryMod->NamesQry;
    if (!n.Active())
        return;
    if (n.State() == TDataSetState::Edit || n.State() == TDataSetState::Insert)
        n.Post();
    if (n.State() != TDataSetState::Browse)
        Abort();
    TakeShownContestant();
}

// ---------------------------------------------------------------- contestants

void NamesQryBeforePost(TDataSet &DataSet, bool WholeName)
{
    if (SysObj->UpDating)
        return;
    TField *name = DataSet.FieldByName(QStringLiteral("RNAME"));
    // The list by last name takes the two names typed; a name typed whole
    // (the editor's one box, a list of whole names) is split.
    const bool typedWhole =
        WholeName || (DataSet.State() == TDataSetState::Edit && name->AsString() != name->OldValue().toString());
    SplitContestantName(DataSet, Ticked(TMainView::TOption::ByLast) && !typedWhole);
    if (!ContestantNameStorable(name->AsString())) {
        Dialogs::MessageBox(QStringLiteral("Please type the contestant's name."), Dialogs::Title());
        Abort();
    }
    // A number stored in clear before numbers were sealed is sealed now.
    if (TField *ss = DataSet.FindField(QStringLiteral("SS"));
        ss && !ss->AsString().isEmpty() && !SecretBox::IsSealed(ss->AsString()))
        ss->SetAsString(SecretBox::Seal(ss->AsString()));

    if (DataSet.State() != TDataSetState::Edit)
        return;
    // A null and an empty text are the same to the user.
    const auto blank = [](const QVariant &v) { return v.isNull() || v.toString().isEmpty(); };
    bool changed = false;
    for (const char *f : NameFields) {
        TField *field = DataSet.FieldByName(QString::fromLatin1(f));
        const QVariant now = field->Value(), before = field->OldValue();
        changed = changed || !(now == before || (blank(now) && blank(before)));
    }
    if (!changed)
        return;
    // A row stored without a name before is asked about by its new one.
    const QString before = name->OldValue().toString();
    const QString asked = before.trimmed().isEmpty() ? name->AsString() : before;
    // No keeps the row as it was, the split first and last name and every
    // other typed value too: the edit is cancelled and nothing is stored.
    if (!Ask(QStringLiteral("Accept changes to ") + asked + u'?', true))
        DataSet.Cancel();
}

// The rename carried in the row's own association (the mail window lists
// every one), and the ledger shown as it now is.
void CarryName(TDataSet &DataSet, const QString &Name, const QString &Before)
{
    TField *assoc = DataSet.FindField(QStringLiteral("ASSOCIATION"));
    LedgerRules::CarryRename(assoc && !assoc->AsString().isEmpty() ? assoc->AsString() : SysObj->Association,
                             DataSet.FieldByName(QStringLiteral("RIDERID"))->AsInteger(), Name, Before);
    EventObj->ShowLedger();
}

void NamesQryAfterPost(TDataSet &DataSet)
{
    // A row that code refills was never checked nor saved: nothing to rename.
    const bool byCode = SysObj->UpDating;
    // The name as stored before this change (the store checks it is still
    // that), not as the window remembers it: another workstation may have
    // renamed the contestant since.
    const QString storedName = DataSet.FieldByName(QStringLiteral("RNAME"))->OldValue().toString();
    const QString name = DataSet.FieldByName(QStringLiteral("RNAME"))->AsString();
    const int riderID = DataSet.FieldByName(QStringLiteral("RIDERID"))->AsInteger();
    const bool renamed = !byCode && !storedName.isEmpty() && name != storedName;
    bool stored;
    {
        TFlagGuard guard(SysObj->UpDating);
        // The contestant's entries and ledger lines take the new name with him.
        stored = StoreTogether(DataSet, renamed ? std::function<void()>([&] { CarryName(DataSet, name, storedName); })
                                                : std::function<void()>());
    }
    if (!stored && renamed)
        EventObj->ShowLedger(); // the lines as stored
    if (stored && riderID == SysObj->RiderID)
        SysObj->RName = name;
}

// What a delete takes with its row, from its before-delete to its after-delete.
struct TWithRow {
    QVariantHash Who;
    QStringList Tables;
} ContestantRows;
QVariant LineRec;

// The contestant's other rows go with it; they are stored with the
// contestant row by the after-delete rule. Posted money stays on the books:
// a contestant with payments or checks is deleted only when the user says
// so, and then every ledger line stays.
void NamesQryBeforeDelete(TDataSet &DataSet)
{
    const QVariantHash who{{QStringLiteral("Association"), SysObj->Association},
                           {QStringLiteral("RiderID"), DataSet.FieldByName(QStringLiteral("RIDERID"))->Value()}};
    const QString where = QStringLiteral(" WHERE Association = :Association and RiderID = :RiderID");
    const int money =
        Single(QStringLiteral("SELECT COUNT(*) FROM Journal") + where + QStringLiteral(" AND ") + MoneyLines, who)
            .toInt();
    if (money > 0
        && !Ask(DataSet.FieldByName(QStringLiteral("RNAME"))->AsString()
                + QStringLiteral(
                    " has payments or checks in the ledger. The ledger lines are kept. Delete the contestant?")))
        Abort();
    QStringList tables{QStringLiteral("Mail"), QStringLiteral("Journal"), QStringLiteral("Children"),
                       QStringLiteral("Horses"), QStringLiteral("Riders")};
    if (money > 0)
        tables.removeAll(QStringLiteral("Journal"));
    ContestantRows = {who, tables};
}

void NamesQryAfterDelete(TDataSet &DataSet)
{
    const TWithRow rows = std::exchange(ContestantRows, {});
    TFlagGuard guard(SysObj->UpDating);
    StoreTogether(DataSet, [&rows] {
        for (const QString &t : rows.Tables)
            LocalQuery(QStringLiteral("DELETE FROM ") + t
                           + QStringLiteral(" WHERE Association = :Association and RiderID = :RiderID"),
                       rows.Who)
                ->ExecSQL();
    });
}

// What the main window's contestant list adds.

void NamesListAfterInsert(TDataSet &DataSet)
{
    QryMod->FillNewRow(DataSet, true);
    DataSet.FieldByName(QStringLiteral("RIDERID"))->SetAsInteger(NextMod->NextRiderID());
    DataSet.FieldByName(QStringLiteral("RNAME"))->SetAsString(SysObj->InsertName);
    SysObj->InsertName.clear(); // one new row takes it
    if (MainView)
        MainView->ScrollToStart(TMainView::TGrid::Names);
    // What the user types next is the new contestant's name.
    FocusColumn(TMainView::TGrid::Names,
                Ticked(TMainView::TOption::ByLast) ? QStringLiteral("LAST_NAME") : QStringLiteral("RNAME"));
}

void NamesListAfterPost(TDataSet &DataSet)
{
    // The contestant just stored is the one in view: a new one's animals and
    // lines are typed under its own number, not the last one's.
    if (!SysObj->UpDating && !DataSet.IsEmpty() && !DataSet.UpdatesPending()
        && DataSet.FieldByName(QStringLiteral("RIDERID"))->AsInteger() != SysObj->RiderID)
        EventObj->ShowLedger();
    if (MainView)
        MainView->SetControlText(QStringLiteral("NamesTot"),
                                 QString::number(DataSet.RecordCount()) + QStringLiteral(" Contestants"));
}

void NamesListAfterDelete(TDataSet &)
{
    TFlagGuard guard(SysObj->UpDating);
    RefreshContestants();
}

void NamesQryAfterScroll(TDataSet &DataSet)
{
    if (SysObj->UpDating || DataSet.IsEmpty())
        return;
    TakeShownContestant();
    if (!SysObj->Scrolling)
        EventObj->ShowLedger();
}

// ---------------------------------------------------------------- animals

// The animals typed in the list belong to the contestant in view.
void HorsesListBeforeInsert(TDataSet &) { StoreContestantFirst(); }

void HorsesQryAfterInsert(TDataSet &DataSet)
{
    DataSet.FieldByName(QStringLiteral("REC"))->SetAsInteger(NextMod->NextHorseRec());
    DataSet.FieldByName(QStringLiteral("USERNAME"))->SetAsString(SysObj->UserName);
    DataSet.FieldByName(QStringLiteral("HORDER"))
        ->SetAsInteger(
            HighestPlusOne(QStringLiteral("SELECT MAX(HORDER) FROM Horses WHERE Association = :A AND RiderID = :R")));
    DataSet.FieldByName(QStringLiteral("ASSOCIATION"))->SetAsString(SysObj->Association);
    DataSet.FieldByName(QStringLiteral("RIDERID"))->SetAsInteger(SysObj->RiderID);
}

void HorsesListAfterInsert(TDataSet &) { FocusColumn(TMainView::TGrid::Horses, QStringLiteral("HORSE")); }

void HorsesQryBeforePost(TDataSet &DataSet)
{
    TField *horse = DataSet.FieldByName(QStringLiteral("HORSE"));
    horse->SetAsString(NoQuotes(horse->AsString()));
}

void HorsesQryAfterPost(TDataSet &DataSet)
{
    // The name as stored before this change, as for contestants.
    const QString prior = DataSet.FieldByName(QStringLiteral("HORSE"))->OldValue().toString();
    const QString horse = DataSet.FieldByName(QStringLiteral("HORSE"))->AsString();
    // A cleared name removes the animal; its entries keep the name they had.
    const bool renamed = !prior.isEmpty() && !horse.isEmpty() && horse != prior;
    const int riderID = DataSet.FieldByName(QStringLiteral("RIDERID"))->AsInteger();
    if (!StoreTogether(DataSet, renamed ? std::function<void()>([&] { EventObj->CorrectHorse(riderID, horse, prior); })
                                        : std::function<void()>())) {
        if (renamed)
            EventObj->ShowLedger(); // the rows as stored
        return;                     // the animal is not stored: nothing follows it
    }
    if (horse.isEmpty()) {
        DataSet.Delete();
        return;
    }
    TFlagGuard guard(SysObj->UpDating);
    DataSet.Close();
    DataSet.SetSQL(QStringLiteral(
        "SELECT * FROM Horses WHERE Association = :Association and RiderID = :RiderID ORDER BY HOrder ASC"));
    DataSet.ParamByName(QStringLiteral("Association")) = SysObj->Association;
    DataSet.ParamByName(QStringLiteral("RiderID")) = SysObj->RiderID;
    DataSet.Open();
}

// An animal that run lists or ledger lines name stays, with where it is
// used; any other goes after the user's word.
void HorsesQryBeforeDelete(TDataSet &DataSet)
{
    const QString horse = DataSet.FieldByName(QStringLiteral("HORSE"))->AsString();
    if (horse.trimmed().isEmpty())
        return; // a name cleared: nothing can use it
    const QVariantHash who{{QStringLiteral("Association"), DataSet.FieldByName(QStringLiteral("ASSOCIATION"))->Value()},
                           {QStringLiteral("RiderID"), DataSet.FieldByName(QStringLiteral("RIDERID"))->Value()},
                           {QStringLiteral("Horse"), horse}};
    QStringList uses;
    auto runs =
        LocalQuery(QStringLiteral("SELECT r.ECLASS, r.ROUND_NUM, MIN(d.RNAME), COUNT(*) FROM Riders r LEFT JOIN "
                                  "EClassesDet d ON d.Association = r.Association AND d.Event = r.Event AND "
                                  "d.EClass = r.EClass AND d.Round_Num = r.Round_Num WHERE r.Association = "
                                  ":Association AND r.RiderID = :RiderID AND r.Horse = :Horse GROUP BY "
                                  "r.ECLASS, r.ROUND_NUM ORDER BY r.ECLASS, r.ROUND_NUM"),
                   who);
    runs->Open();
    auto rows = [](int n, const char *one) {
        return QString::number(n) + u' ' + QString::fromLatin1(one) + (n == 1 ? QString() : QStringLiteral("s"));
    };
    for (; !runs->Eof(); runs->Next()) {
        const QString round = runs->Fields().at(2)->AsString().isEmpty()
                                  ? QStringLiteral("go ") + runs->Fields().at(1)->AsString()
                                  : runs->Fields().at(2)->AsString();
        uses << QStringLiteral("the run list of ") + runs->Fields().at(0)->AsString() + QStringLiteral(", ") + round
                    + QStringLiteral(" (") + rows(runs->Fields().at(3)->AsInteger(), "row") + u')';
    }
    const int lines = Single(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Association = :Association AND RiderID "
                                            "= :RiderID AND Horse = :Horse"),
                             who)
                          .toInt();
    if (lines > 0)
        uses << QStringLiteral("the ledger (") + rows(lines, "line") + u')';
    if (!uses.isEmpty()) {
        Dialogs::MessageBox(horse + QStringLiteral(" is kept: it is used by\n") + uses.join(u'\n'), Dialogs::Title());
        Abort();
    }
    if (!Ask(QStringLiteral("Delete the animal ") + horse + u'?'))
        Abort();
}

void HorsesQryAfterDelete(TDataSet &DataSet) { StoreDataSet(DataSet); }

void HorsesQryAfterScroll(TDataSet &DataSet)
{
    SysObj->Horse = DataSet.IsEmpty() ? QString() : DataSet.FieldByName(QStringLiteral("HORSE"))->AsString();
}

// ---------------------------------------------------------------- teams

// The teams typed in the list belong to the contestant in view.
void TeamsListBeforeInsert(TDataSet &) { StoreContestantFirst(); }
void TeamsListAfterInsert(TDataSet &) { FocusColumn(TMainView::TGrid::Teams, QStringLiteral("TNAME")); }

void TeamsQryAfterInsert(TDataSet &DataSet)
{
    DataSet.FieldByName(QStringLiteral("REC"))->SetAsInteger(NextMod->NextKey(QStringLiteral("Teams")));
    DataSet.FieldByName(QStringLiteral("TEAMID"))
        ->SetAsInteger(NextMod->NextKey(QStringLiteral("Teams"), QStringLiteral("TEAMID")));
    DataSet.FieldByName(QStringLiteral("ASSOCIATION"))->SetAsString(SysObj->Association);
    DataSet.FieldByName(QStringLiteral("RIDERID"))->SetAsInteger(SysObj->RiderID);
}

// Team names travel into file names and the online service: none of the
// characters the message names may stay.
void TeamsQryBeforePost(TDataSet &DataSet)
{
    static const QString forbidden = QStringLiteral("\\'/:?\"<>|");
    for (const char *name : {"TNAME", "NICKNAME"}) {
        TField *f = DataSet.FieldByName(QString::fromLatin1(name));
        QString text = f->AsString();
        const qsizetype before = text.size();
        for (QChar c : forbidden)
            text.remove(c);
        if (text.size() == before)
            continue;
        Dialogs::MessageBox(QStringLiteral("Control ''\\/:?\"<>| characters are forbidden"), Dialogs::Title());
        f->SetAsString(text);
    }
}

void TeamsQryAfterPost(TDataSet &DataSet) { StoreDataSet(DataSet); }
void TeamsQryAfterDelete(TDataSet &DataSet) { StoreDataSet(DataSet); }

// ---------------------------------------------------------------- ledger lines

void JournalQryAfterInsert(TDataSet &DataSet)
{
    DataSet.FieldByName(QStringLiteral("REC"))->SetAsInteger(NextMod->NextGJRec());
    DataSet.FieldByName(QStringLiteral("USERNAME"))->SetAsString(SysObj->UserName);
    DataSet.FieldByName(QStringLiteral("ASSOCIATION"))->SetAsString(SysObj->Association);
    DataSet.FieldByName(QStringLiteral("EVENT"))->SetAsInteger(SysObj->Event);
    DataSet.FieldByName(QStringLiteral("RIDERID"))->SetAsInteger(SysObj->RiderID);
    DataSet.FieldByName(QStringLiteral("JDATE"))->SetAsDate(QDate::currentDate());
    DataSet.FieldByName(QStringLiteral("DGROUP"))->SetAsString(QStringLiteral("0"));
    DataSet.FieldByName(QStringLiteral("RDRAW"))->SetAsInteger(0);
}

void JournalQryBeforePost(TDataSet &DataSet)
{
    if (DataSet.State() == TDataSetState::Insert && !ContestantStillStored(&DataSet))
        return;
    DataSet.FieldByName(QStringLiteral("USERCODE"))->SetAsString(SysObj->UserCode);
    TField *debit = DataSet.FieldByName(QStringLiteral("DEBIT")),
           *credit = DataSet.FieldByName(QStringLiteral("CREDIT")),
           *account = DataSet.FieldByName(QStringLiteral("ACCOUNT")),
           *memo = DataSet.FieldByName(QStringLiteral("RMEMO")),
           *eclass = DataSet.FieldByName(QStringLiteral("ECLASS"));
    const bool named = !DataSet.FieldByName(QStringLiteral("RNAME"))->AsString().isEmpty();
    const QString text = memo->AsString();
    if (!named && text.isEmpty()) {
        if (!debit->IsNull()) {
            credit->Clear();
            account->SetAsInteger(SysObj->PcAccount);
            memo->SetAsString(SysObj->PcDescription);
        } else if (!credit->IsNull()) {
            debit->Clear();
            account->SetAsInteger(SysObj->SalesAccount);
            memo->SetAsString(SysObj->SalesDescription);
        }
        return;
    }
    if (!text.isEmpty()) {
        const QVariantHash scope{{QStringLiteral("Association"), SysObj->Association},
                                 {QStringLiteral("Event"), SysObj->Event}};
        QVariantHash byClass = scope;
        byClass[QStringLiteral("EClass")] = eclass->AsString().isEmpty() ? text : eclass->AsString();
        auto cls =
            LocalQuery(QStringLiteral("SELECT ECLASS, DESCRIPTION FROM EClasses WHERE Association = :Association "
                                      "AND Event = :Event AND EClass = :EClass"),
                       byClass);
        cls->Open();
        auto accountOf = [](const QString &description) {
            const QVariant a = Single(
                QStringLiteral("SELECT ACCOUNT FROM Accounts WHERE Association = :Association "
                               "AND Description = :Description"),
                {{QStringLiteral("Association"), SysObj->Association}, {QStringLiteral("Description"), description}});
            return a.isNull() ? SysObj->SalesAccount : a.toInt();
        };
        if (cls->RecordCount() == 1) {
            account->SetAsInteger(accountOf(cls->Fields().at(1)->AsString()));
            eclass->SetAsString(cls->Fields().at(0)->AsString());
        } else {
            QVariantHash byItem = scope;
            byItem[QStringLiteral("Description")] = text;
            const int items = Single(QStringLiteral("SELECT COUNT(*) FROM EItems WHERE Association = :Association AND "
                                                    "Event = :Event AND Description = :Description"),
                                     byItem)
                                  .toInt();
            account->SetAsInteger(items == 1 ? accountOf(text) : SysObj->SalesAccount);
        }
    } else if (!debit->IsNull()) {
        account->SetAsInteger(SysObj->PcAccount);
        memo->SetAsString(SysObj->PcDescription);
    } else if (!credit->IsNull()) {
        account->SetAsInteger(SysObj->SalesAccount);
        memo->SetAsString(SysObj->SalesDescription);
    }
    TField *price = DataSet.FieldByName(QStringLiteral("PRICE"));
    if (price->IsNull())
        return;
    if (DataSet.FieldByName(QStringLiteral("ROUND_NUM"))->AsInteger() < 1)
        DataSet.FieldByName(QStringLiteral("ROUND_NUM"))->SetAsInteger(1);
    TField *gos = DataSet.FieldByName(QStringLiteral("GOS"));
    if (gos->AsInteger() < 1)
        gos->SetAsInteger(1);
    credit->SetAsCurrency(price->AsCurrency() * gos->AsInteger());
}

void JournalQryAfterPost(TDataSet &DataSet, const std::function<void()> &Shown)
{
    // Held here: a store may set the dataset's handlers aside meanwhile.
    const std::function<void()> Balance = Shown;
    // What the line was before this change, as stored: its entries follow
    // a new memo or another number of goes.
    const QString priorMemo = DataSet.FieldByName(QStringLiteral("RMEMO"))->OldValue().toString();
    const int priorGos = DataSet.FieldByName(QStringLiteral("GOS"))->OldValue().toInt();
    // The balance and the entries made from the line go with it.
    if (!StoreTogether(DataSet, [&] {
            // The balance shows the line at once, not at the next move.
            Balance();
            EventObj->JournalAferPost(DataSet, priorMemo, priorGos);
        })) {
        Balance(); // as stored
        return;    // the line is not stored: nothing follows it
    }
    // The online copy only once the line is stored here: it is sent once.
    try {
        const bool fromService = DataSet.FieldByName(QStringLiteral("WEB"))->AsBoolean()
                                 && DataSet.FieldByName(QStringLiteral("WREC"))->AsInteger() > 0;
        if (!Ticked(TMainView::TOption::UpdateSTV) || !SysObj->Online || !ServerMod->CLConnected || !SysObj->CanUpdate
            || !fromService)
            return;
        if (!Ask(QStringLiteral("Update entry on Stadivo?"), true))
            return;
        TQuery upd;
        OnService(upd);
        upd.SetSQL(QStringLiteral(
            "UPDATE wJournal SET RName = :RName, Horse = :Horse, DGroup = :DGroup, Draw = :Draw, Loc = :Loc, "
            "Qty = :Qty, Price = :Price, Debit = :Debit, Credit = :Credit WHERE ProducerID = :ProducerID AND "
            "Association = :Association AND Event = :Event AND Rec = :Rec"));
        for (const char *c : {"RName", "Horse", "DGroup", "Association", "Event"})
            upd.ParamByName(QString::fromLatin1(c)) = DataSet.FieldByName(QString::fromLatin1(c))->Value();
        upd.ParamByName(QStringLiteral("Draw")) = DataSet.FieldByName(QStringLiteral("RDRAW"))->Value();
        upd.ParamByName(QStringLiteral("Loc")) = DataSet.FieldByName(QStringLiteral("RLOC"))->Value();
        upd.ParamByName(QStringLiteral("Qty")) = DataSet.FieldByName(QStringLiteral("GOS"))->Value();
        for (const char *c : {"Price", "Debit", "Credit"}) {
            TField *f = DataSet.FieldByName(QString::fromLatin1(c));
            upd.ParamByName(QString::fromLatin1(c)) = f->IsNull() ? QVariant() : QVariant(f->AsCurrency().ToDouble());
        }
        upd.ParamByName(QStringLiteral("ProducerID")) = ServerObj->ProducerID;
        upd.ParamByName(QStringLiteral("Rec")) = DataSet.FieldByName(QStringLiteral("WREC"))->Value();
        upd.ExecSQL();
        if (ServerMod->CLTransaction->Active())
            ServerMod->CLTransaction->CommitRetaining();

        // The phone of the line's contestant, whichever window shows him.
        const QString phone =
            Single(QStringLiteral("SELECT PHONE FROM AllNames WHERE Association = :Association AND "
                                  "RiderID = :RiderID"),
                   {{QStringLiteral("Association"), DataSet.FieldByName(QStringLiteral("ASSOCIATION"))->Value()},
                    {QStringLiteral("RiderID"), DataSet.FieldByName(QStringLiteral("RIDERID"))->Value()}})
                .toString();
        if (!SysObj->Notifications || SysObj->PPhone.isEmpty() || phone.isEmpty())
            return;
        if (!Ask(QStringLiteral("Notify contestant?")))
            return;
        ServerObj->TextMessage(phone, QStringLiteral("Notify ACH Payment"),
                               SysObj->Association
                                   + QStringLiteral(" - We have just updated your account, please check your Ledger."));
    } catch (const EDatabaseError &e) {
        // The line is stored here; the service kept its copy.
        ShowNotSaved(e.Message);
    }
}

// The entries made from the line go with it, stored by the after-delete.
void JournalQryBeforeDelete(TDataSet &DataSet)
{
    // A card charge the gateway took stays in the books, whichever list
    // shows it: the card was paid.
    if (TField *trans = DataSet.FindField(QStringLiteral("TRANSID")); trans && !trans->AsString().trimmed().isEmpty()) {
        Dialogs::MessageBox(
            QStringLiteral("This card payment was charged through the card gateway (transaction %1) and "
                           "cannot be deleted.")
                .arg(trans->AsString().trimmed()),
            Dialogs::Title(), TMsgButtons::OK, TMsgKind::Warning);
        Abort();
    }
    if (!MayDropLinkedRuns(DataSet.FieldByName(QStringLiteral("REC"))->Value()))
        Abort();
    LineRec = DataSet.FieldByName(QStringLiteral("REC"))->Value();
}

bool StoreLineDelete(TDataSet &DataSet, const std::function<void()> &Balance)
{
    const QVariant rec = std::exchange(LineRec, QVariant());
    const bool stored = StoreTogether(DataSet, [&] {
        if (!rec.isNull())
            LocalQuery(QStringLiteral("DELETE FROM Riders WHERE GJRec = :GJRec"), {{QStringLiteral("GJRec"), rec}})
                ->ExecSQL();
        Balance();
    });
    if (!stored)
        Balance(); // as stored
    return stored;
}

void JournalQryAfterScroll(TDataSet &) { EventObj->JournalBal(); }

// ---------------------------------------------------------------- memo values

void MemoValAfterInsert(TDataSet &DataSet) { DataSet.CancelUpdates(); }

void MemoValBeforePost(TDataSet &DataSet)
{
    if (DataSet.FieldByName(QStringLiteral("GOS"))->AsInteger() < 1)
        DataSet.FieldByName(QStringLiteral("GOS"))->SetAsInteger(1);
    // The memo and its round stay as stored.
    for (const char *name : {"RMEMO", "ROUND_NUM"})
        if (TField *f = DataSet.FieldByName(QString::fromLatin1(name)); f->Value() != f->OldValue())
            f->SetValue(f->OldValue());
}

void MemoValAfterPost(TDataSet &DataSet) { StoreDataSet(DataSet); }
void MemoValAfterDelete(TDataSet &DataSet) { StoreDataSet(DataSet); }

// ---------------------------------------------------------------- memberships

void MembersQryAfterInsert(TDataSet &DataSet)
{
    DataSet.FieldByName(QStringLiteral("REC"))->SetAsInteger(NextMod->NextMemberRec());
    DataSet.FieldByName(QStringLiteral("AORDER"))
        ->SetAsInteger(
            HighestPlusOne(QStringLiteral("SELECT MAX(AORDER) FROM Members WHERE Association = :A AND RiderID = :R")));
    DataSet.FieldByName(QStringLiteral("ASSOCIATION"))->SetAsString(SysObj->Association);
    DataSet.FieldByName(QStringLiteral("RIDERID"))->SetAsInteger(SysObj->RiderID);
}

void MembersQryBeforePost(TDataSet &DataSet)
{
    TField *horse = DataSet.FieldByName(QStringLiteral("HORSE"));
    horse->SetAsString(horse->AsString().remove(u'\''));
}

void MembersQryAfterPost(TDataSet &DataSet) { StoreDataSet(DataSet); }
void MembersQryAfterDelete(TDataSet &DataSet) { StoreDataSet(DataSet); }

void MembersQryAfterScroll(TDataSet &DataSet)
{
    TQuery &d = *QryMod->MembersDetQry;
    d.Close();
    d.SetSQL(QStringLiteral("Select * From MembersDet Where Association = :Association and RiderID = :RiderID and "
                            "MRec = :MRec ORDER BY EClass ASC, Div ASC"));
    const bool row = !DataSet.IsEmpty();
    d.ParamByName(QStringLiteral("Association")) =
        row ? DataSet.FieldByName(QStringLiteral("ASSOCIATION"))->Value() : QVariant();
    d.ParamByName(QStringLiteral("RiderID")) =
        row ? DataSet.FieldByName(QStringLiteral("RIDERID"))->Value() : QVariant();
    d.ParamByName(QStringLiteral("MRec")) = row ? DataSet.FieldByName(QStringLiteral("REC"))->Value() : QVariant();
    d.Open();
}

void MembersDetQryAfterInsert(TDataSet &DataSet)
{
    DataSet.FieldByName(QStringLiteral("REC"))->SetAsInteger(NextMod->NextKey(QStringLiteral("MembersDet")));
    if (QryMod->MembersQry->State() == TDataSetState::Insert)
        QryMod->MembersQry->Post();
    DataSet.FieldByName(QStringLiteral("ASSOCIATION"))->SetAsString(SysObj->Association);
    DataSet.FieldByName(QStringLiteral("RIDERID"))->SetAsInteger(SysObj->RiderID);
    DataSet.FieldByName(QStringLiteral("MREC"))
        ->SetValue(QryMod->MembersQry->Active() && !QryMod->MembersQry->IsEmpty()
                       ? QryMod->MembersQry->FieldByName(QStringLiteral("REC"))->Value()
                       : QVariant());
}

void MembersDetQryAfterPost(TDataSet &DataSet) { StoreDataSet(DataSet); }
void MembersDetQryAfterDelete(TDataSet &DataSet) { StoreDataSet(DataSet); }

} // namespace

namespace LedgerRules {

TTableRules Contestants(bool WholeName)
{
    return {.BeforePost = [WholeName](TDataSet &d) { NamesQryBeforePost(d, WholeName); },
            .AfterPost = NamesQryAfterPost,
            .BeforeDelete = NamesQryBeforeDelete,
            .AfterDelete = NamesQryAfterDelete};
}

TTableRules ContestantList()
{
    return {.AfterInsert = NamesListAfterInsert,
            .AfterPost = NamesListAfterPost,
            .AfterDelete = NamesListAfterDelete,
            .AfterScroll = NamesQryAfterScroll};
}

TTableRules Animals()
{
    return {.AfterInsert = HorsesQryAfterInsert,
            .BeforePost = HorsesQryBeforePost,
            .AfterPost = HorsesQryAfterPost,
            .BeforeDelete = HorsesQryBeforeDelete,
            .AfterDelete = HorsesQryAfterDelete};
}

TTableRules AnimalList()
{
    return {.BeforeInsert = HorsesListBeforeInsert,
            .AfterInsert = HorsesListAfterInsert,
            .AfterScroll = HorsesQryAfterScroll};
}

TTableRules Teams()
{
    TTableRules r = RoundTeams();
    r.AfterInsert = TeamsQryAfterInsert;
    return r;
}

TTableRules RoundTeams()
{
    return {.BeforePost = TeamsQryBeforePost, .AfterPost = TeamsQryAfterPost, .AfterDelete = TeamsQryAfterDelete};
}

TTableRules TeamList() { return {.BeforeInsert = TeamsListBeforeInsert, .AfterInsert = TeamsListAfterInsert}; }

TTableRules Lines(const std::function<void()> &Balance)
{
    return {.AfterInsert = JournalQryAfterInsert,
            .BeforePost = JournalQryBeforePost,
            .AfterPost = [Balance](TDataSet &d) { JournalQryAfterPost(d, Balance); },
            .BeforeDelete = JournalQryBeforeDelete,
            .AfterDelete = [Balance](TDataSet &d) { StoreLineDelete(d, Balance); }};
}

TTableRules LineList() { return {.AfterScroll = JournalQryAfterScroll}; }

TTableRules LineDeletes(const std::function<void()> &Balance)
{
    return {.BeforeDelete = JournalQryBeforeDelete,
            .AfterDelete = [Balance](TDataSet &d) { StoreLineDelete(d, Balance); }};
}

TTableRules MemoValues()
{
    return {.AfterInsert = MemoValAfterInsert,
            .BeforePost = MemoValBeforePost,
            .AfterPost = MemoValAfterPost,
            .AfterDelete = MemoValAfterDelete};
}

TTableRules Memberships()
{
    return {.AfterInsert = MembersQryAfterInsert,
            .BeforePost = MembersQryBeforePost,
            .AfterPost = MembersQryAfterPost,
            .AfterDelete = MembersQryAfterDelete};
}

TTableRules MembershipList() { return {.AfterScroll = MembersQryAfterScroll}; }

TTableRules Standings()
{
    return {.AfterInsert = MembersDetQryAfterInsert,
            .AfterPost = MembersDetQryAfterPost,
            .AfterDelete = MembersDetQryAfterDelete};
}

void CarryRename(const QString &Association, int RiderID, const QString &Name, const QString &Before)
{
    if (Name == Before || !ContestantNameStorable(Name))
        return;
    TLocalWork work;
    for (const char *table : {"Riders", "Journal"})
        LocalQuery(QStringLiteral("UPDATE %1 SET RNAME = :Name WHERE Association = :Association AND RiderID = :RiderID "
                                  "AND RNAME = :Before")
                       .arg(QString::fromLatin1(table)),
                   {{QStringLiteral("Name"), Name},
                    {QStringLiteral("Association"), Association},
                    {QStringLiteral("RiderID"), RiderID},
                    {QStringLiteral("Before"), Before}})
            ->ExecSQL();
    work.Commit();
}

void FastenShared(TQryMod &Mod)
{
    FastenRules(*Mod.NamesQry, Contestants(), ContestantList());
    FastenRules(*Mod.HorsesQry, Animals(), AnimalList());
    FastenRules(*Mod.TeamsQry, Teams(), TeamList());
    FastenRules(*Mod.JournalQry, Lines([] { EventObj->JournalBal(); }), LineList());
    FastenRules(*Mod.MemoVal, MemoValues());
    FastenRules(*Mod.MembersQry, Memberships(), MembershipList());
    FastenRules(*Mod.MembersDetQry, Standings());
}

} // namespace LedgerRules
