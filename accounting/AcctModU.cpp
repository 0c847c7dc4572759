/*
 * Builds the datasets for accounts, journal, vendors, purchase orders, receipts and inventory, and
 * supplies the event handlers that number, stamp and store their rows. The constructor passes each
 * query through Make, which gives it default storing handlers, then replaces some of those with
 * table-specific ones. A change runs through before-post checks, the dataset's own post, and an
 * after-post handler that writes it out or aborts. Deleting an order, and changing or deleting a
 * receipt, span several handlers that pass state through DeletingOrder, ReceivedPO and
 * ReceivedPartNo. Handlers also rely on the globals SysObj, NextMod and AcctObj, which must exist
 * before the datasets are used.
 */
#include "AcctModU.h"

#include <QDate>
#include <QDateEdit>

#include "accounting/AccountingFrmU.h"
#include "accounting/AcctU.h"
#include "core/Globals.h"
#include "core/NextModU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "platform/DialogsU.h"

namespace {


// Stamps a row with its association and, if user is true, the user's name. Tables keyed by
// REC;USERNAME need the name, because it is part of the key their updates use. The row must
// already be in insert or edit state.
void Scope(TDataSet &d, bool user)
{
    if (user)
        d.FieldByName(QStringLiteral("USERNAME"))->SetAsString(SysObj->UserName);
    d.FieldByName(QStringLiteral("ASSOCIATION"))->SetAsString(SysObj->Association);
}

// A refused change also ends the routine or grid edit that posted it.
void StoreOrAbort(TDataSet &d)
{
    if (!StoreDataSet(d))
        Abort();
}

// A field that the current statement does not return is skipped, so this can run on a closed
// dataset or one with fewer columns.
void Label(TDataSet &d, const char *field, const char *title)
{
    if (TField *f = d.FindField(QString::fromLatin1(field)))
        f->DisplayLabel = QString::fromLatin1(title);
}

// Sets two decimals for display, so 12.5 reads 12.50. Missing fields are passed over, as in Label.
void Money(TDataSet &d, std::initializer_list<const char *> fields)
{
    for (const char *n : fields)
        if (TField *f = d.FindField(QString::fromLatin1(n)))
            f->DisplayFormat = QStringLiteral("0.00");
}

// Shows exactly these fields, in the dataset's order.
void ShowOnly(TDataSet &d, const QStringList &shown)
{
    // Visibility is set both ways on each field, so an earlier choice is overwritten. A listed
    // name that the dataset lacks has no effect.
    for (TField *f : d.Fields())
        f->Visible = shown.contains(f->FieldName, Qt::CaseInsensitive);
    // the grids take their columns again
    d.DisableControls();
    d.EnableControls();
}

} // namespace

const QString TAcctMod::ReceivedSql = QStringLiteral(
    "SELECT r.REC, r.USERNAME, r.ASSOCIATION, r.RDATE, r.PO, r.PARTNO, r.QTY, d.REC AS REC1, "
    "d.USERNAME AS USERNAME1, d.ASSOCIATION AS ASSOCIATION1, d.PO AS PO1, d.QTY AS QTY1, d.RECEIVED, d.SKU, "
    "d.PARTNO AS PARTNO1, d.DESCRIPTION, d.UPRICE FROM Received r LEFT JOIN OrdersDet d ON d.REC = "
    "(SELECT FIRST 1 l.REC FROM OrdersDet l WHERE l.ASSOCIATION = r.ASSOCIATION AND l.PO = r.PO "
    "AND l.PARTNO = r.PARTNO ORDER BY l.REC)");

// Creates one dataset from its name, table, statement and semicolon-separated keys. Empty keys
// make it read-only; otherwise posts and deletes are stored at once unless the caller later
// replaces those handlers. Pass null for upd or src where no update object or data source is
// wanted.
TQuery *TAcctMod::Make(TUpdateSql **upd, TDataSource **src, const QString &name, const QString &table,
                       const QString &sql, const QString &keys, const QStringList &columns)
{
    TDataSetSpec spec;
    spec.Name = name;
    spec.Sql = sql;
    spec.Table = table;
    spec.Keys = keys.isEmpty() ? QStringList() : keys.split(u';');
    spec.Columns = columns;
    // Drops a trailing Qry before adding the suffix: AccountsQry gives AccountsUpd and
    // AccountsSrc, while SetupDet has nothing to drop and gives SetupDetUpd.
    spec.UpdateName = name.chopped(name.endsWith(QStringLiteral("Qry")) ? 3 : 0) + QStringLiteral("Upd");
    spec.SourceName = src ? name.chopped(name.endsWith(QStringLiteral("Qry")) ? 3 : 0) + QStringLiteral("Src") : QString();
    TQuery *q = MakeDataSet(this, spec, upd, src);
    if (keys.isEmpty())
        q->ReadOnly = true;
    else
        q->AfterPost = q->AfterDelete = StoreOrAbort;
    // The grids' presentation, whatever statement the views give.
    auto built = q->AfterOpen;
    // The handler MakeDataSet may have installed is kept in built and runs first, so the fields
    // are in its final state when Present formats them. Assigning AfterOpen elsewhere without the
    // same chaining would lose both steps.
    q->AfterOpen = [this, built](TDataSet &d) {
        if (built)
            built(d);
        if (d.Active())
            Present();
    };
    return q;
}

// Runs in two stages: all datasets are made first, then handlers are attached. An assignment in
// the second stage replaces the default from Make, so a replacement for AfterPost or AfterDelete
// has to do the storing itself. Events not assigned here keep the default, as with the delete of
// an account or a vendor.
TAcctMod::TAcctMod(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("AcctMod"));
    const QString RU = QStringLiteral("REC;USERNAME");
    AccountsQry = Make(&AccountsUpd, &AccountsSrc, QStringLiteral("AccountsQry"), QStringLiteral("Accounts"),
                       QStringLiteral("Select * From Accounts Order By Account ASC"), RU);
    AcctsQry = Make(&AcctsUpd, &AcctsSrc, QStringLiteral("AcctsQry"), QStringLiteral("Accounts"),
                    QStringLiteral("SELECT * FROM Accounts"), RU);
    // Empty keys make this a read-only look-up, separate from AccountsQry, so moving through it
    // leaves the edited row alone.
    AccountsLuQry = Make(nullptr, &AccountsLuSrc, QStringLiteral("AccountsLuQry"), QStringLiteral("Accounts"),
                         QStringLiteral("Select * From Accounts Order By Account ASC"), QString());
    JournalQry = Make(&JournalUpd, &JournalSrc, QStringLiteral("JournalQry"), QStringLiteral("Journal"),
                      QStringLiteral("SELECT * FROM Journal ORDER BY JDate DESC"), RU);
    SetupDet = Make(&SetupDetUpd, &SetupDetSrc, QStringLiteral("SetupDet"), QStringLiteral("SetupDet"),
                    QStringLiteral("Select * From SetupDet"), QStringLiteral("ASSOCIATION"));
    VendorsQry = Make(&VendorsUpd, &VendorsSrc, QStringLiteral("VendorsQry"), QStringLiteral("Vendors"),
                      QStringLiteral("SELECT * FROM Vendors"), QStringLiteral("VENDID"));
    VendorPartsQry = Make(&VendorPartsUpd, &VendorPartsSrc, QStringLiteral("VendorPartsQry"),
                          QStringLiteral("VendorParts"), QStringLiteral("Select * From VendorParts"),
                          QStringLiteral("REC"));
    OrdersQry = Make(&OrdersUpd, &OrdersSrc, QStringLiteral("OrdersQry"), QStringLiteral("Orders"),
                     QStringLiteral("Select * From Orders"), RU);
    OrdersDet = Make(&OrdersDetUpd, &OrdersDetSrc, QStringLiteral("OrdersDet"), QStringLiteral("OrdersDet"),
                     QStringLiteral("SELECT * FROM ORDERSDET"), RU);
    // The order line's columns are for display; the receiving row alone is stored.
    Received = Make(&ReceivedUpd, &ReceivedSrc, QStringLiteral("Received"), QStringLiteral("Received"),
                    ReceivedSql + QStringLiteral(" ORDER BY r.PO ASC"), RU,
                    {QStringLiteral("REC"), QStringLiteral("USERNAME"), QStringLiteral("ASSOCIATION"),
                     QStringLiteral("RDATE"), QStringLiteral("PO"), QStringLiteral("PARTNO"), QStringLiteral("QTY")});
    InventoryQry = Make(&InventoryUpd, &InventorySrc, QStringLiteral("InventoryQry"), QStringLiteral("Inventory"),
                        QStringLiteral("Select * From Inventory"), RU);
    NamesLuQry = Make(nullptr, nullptr, QStringLiteral("NamesLuQry"), QStringLiteral("AllNames"),
                      QStringLiteral("Select * From AllNames"), QString());
    HorsesLuQry = Make(nullptr, nullptr, QStringLiteral("HorsesLuQry"), QStringLiteral("Horses"),
                       QStringLiteral("Select * From Horses"), QString());

    using H = void (TAcctMod::*)(TDataSet &);
    // Turns a member function into an event handler, replacing what the event held. It captures
    // this, so the datasets must not fire events once the module is gone.
    auto bind = [this](TDataSet::TDataSetEvent &ev, H h) { ev = [this, h](TDataSet &d) { (this->*h)(d); }; };
    // UpDating is raised when an edit or insert begins and lowered after the post, or when
    // AccountsQryBeforePost cancels the row. A post refused as a duplicate leaves it raised, since
    // the row is still being edited.
    AccountsQry->BeforeEdit = AccountsQry->BeforeInsert = [](TDataSet &) { SysObj->UpDating = true; };
    bind(AccountsQry->AfterInsert, &TAcctMod::AccountsQryAfterInsert);
    bind(AccountsQry->BeforePost, &TAcctMod::AccountsQryBeforePost);
    AccountsQry->AfterPost = [](TDataSet &d) {
        // Lowered before storing, because StoreOrAbort may not return and the flag would then stay
        // raised.
        SysObj->UpDating = false;
        StoreOrAbort(d);
    };
    AcctsQry->AfterInsert = [](TDataSet &d) { Scope(d, false); };
    AcctsQry->AfterPost = AcctsQry->AfterDelete = StoreOrAbort;
    bind(JournalQry->AfterInsert, &TAcctMod::JournalQryAfterInsert);
    // Its delete is the ledger lines', fastened by the composition root.
    bind(VendorsQry->AfterInsert, &TAcctMod::VendorsQryAfterInsert);
    bind(VendorsQry->AfterPost, &TAcctMod::VendorsQryAfterPost);
    // Each move to another vendor refreshes the parts through AcctObj, so AcctObj must be set
    // before this dataset is opened. The orders and their lines work the same way below.
    VendorsQry->AfterScroll = [](TDataSet &) { AcctObj->RefreshVendorParts(); };
    bind(VendorPartsQry->AfterInsert, &TAcctMod::VendorPartsQryAfterInsert);
    bind(OrdersQry->AfterInsert, &TAcctMod::OrdersQryAfterInsert);
    bind(OrdersQry->BeforeDelete, &TAcctMod::OrdersQryBeforeDelete);
    OrdersQry->AfterPost = StoreOrAbort;
    bind(OrdersQry->AfterDelete, &TAcctMod::OrdersQryAfterDelete);
    OrdersQry->AfterScroll = [](TDataSet &) { AcctObj->RefreshOrderDet(); };
    bind(OrdersDet->BeforePost, &TAcctMod::OrderDetBeforePost);
    bind(OrdersDet->AfterPost, &TAcctMod::OrderDetAfterPost);
    bind(OrdersDet->AfterDelete, &TAcctMod::OrderDetAfterDelete);
    bind(Received->BeforeEdit, &TAcctMod::ReceivedBeforeEdit);
    bind(Received->AfterInsert, &TAcctMod::ReceivedAfterInsert);
    bind(Received->AfterPost, &TAcctMod::ReceivedAfterPost);
    bind(Received->BeforeDelete, &TAcctMod::ReceivedBeforeDelete);
    bind(Received->AfterDelete, &TAcctMod::ReceivedAfterDelete);
    bind(InventoryQry->AfterInsert, &TAcctMod::InventoryQryAfterInsert);
}

TAcctMod::~TAcctMod() = default;

// Runs after any dataset from Make opens and goes over all the listed ones, so it must be harmless
// to repeat. It dereferences the query pointers without a check, which means no dataset may be
// opened until the constructor has made them all. Blocks that use FieldByName or ShowOnly are
// guarded by Active, while Money and FindField tolerate absent fields.
void TAcctMod::Present()
{
    Money(*AccountsQry, {"PRIOR", "DEBIT", "CREDIT"});
    Money(*AcctsQry, {"PRIOR", "DEBIT", "CREDIT"});
    Money(*JournalQry, {"DEBIT", "CREDIT", "PRICE"});
    Money(*VendorsQry, {"DEBIT", "CREDIT", "VCURRENT", "PAST30", "PAST60", "PAST90", "BALANCE"});
    // a vendor's tax number shows by its last four digits only
    if (TField *ss = VendorsQry->FindField(QStringLiteral("SS")))
        ss->Masked = true;
    // numbered by the program, and linked by the look-up
    for (const char *key : {"VENDID", "CUSTID"})
        if (TField *f = VendorsQry->FindField(QString::fromLatin1(key)))
            f->ReadOnly = true;
    Money(*VendorPartsQry, {"UPRICE"});
    Money(*OrdersDet, {"UPRICE"});
    Money(*Received, {"UPRICE"});
    if (AccountsQry->Active()) {
        // Saved first because ShowOnly has PRIOR in its list and would turn it on again, undoing a
        // choice made elsewhere.
        const bool prior = AccountsQry->FieldByName(QStringLiteral("PRIOR"))->Visible;
        ShowOnly(*AccountsQry, {QStringLiteral("ACCOUNT"), QStringLiteral("DESCRIPTION"), QStringLiteral("CATEGORY"),
                                QStringLiteral("PRIOR"), QStringLiteral("DEBIT"), QStringLiteral("CREDIT"),
                                QStringLiteral("BALANCE")});
        // the balances decide whether the prior amounts show
        AccountsQry->FieldByName(QStringLiteral("PRIOR"))->Visible = prior;
    }
    if (AccountsLuQry->Active()) {
        ShowOnly(*AccountsLuQry, {QStringLiteral("ACCOUNT"), QStringLiteral("DESCRIPTION"), QStringLiteral("CATEGORY")});
        Label(*AccountsLuQry, "ACCOUNT", "Account");
        Label(*AccountsLuQry, "DESCRIPTION", "Description");
        Label(*AccountsLuQry, "CATEGORY", "Category");
    }
    if (JournalQry->Active()) {
        ShowOnly(*JournalQry, {QStringLiteral("WEB"), QStringLiteral("USERCODE"), QStringLiteral("JDATE"),
                               QStringLiteral("RCHECK"), QStringLiteral("INVOICE"), QStringLiteral("RNAME"),
                               QStringLiteral("ACCOUNT"), QStringLiteral("RMEMO"), QStringLiteral("DEBIT"),
                               QStringLiteral("CREDIT"), QStringLiteral("FOLIO"), QStringLiteral("TFBATCH"),
                               QStringLiteral("CHBATCH"), QStringLiteral("ACH"), QStringLiteral("REFUNDED"),
                               QStringLiteral("CHARGE"), QStringLiteral("AD"), QStringLiteral("DEPOSIT")});
        // Pairs of field name and column title; a shown field that is not listed, such as DEBIT or
        // FOLIO, keeps the label it has.
        const char *titles[][2] = {{"USERCODE", "USER"}, {"JDATE", "DATE"},  {"RCHECK", "CK"},   {"INVOICE", "INV"},
                                   {"RNAME", "NAME"},    {"ACCOUNT", "ACCT"}, {"RMEMO", "MEMO"}, {"TFBATCH", "TF"},
                                   {"CHBATCH", "CH"},    {"REFUNDED", "REF"}, {"CHARGE", "CHG"}, {"DEPOSIT", "DEP"}};
        for (auto &t : titles)
            Label(*JournalQry, t[0], t[1]);
    }
}

// ---------------------------------------------------------------- handlers

void TAcctMod::AccountsQryAfterInsert(TDataSet &DataSet)
{
    // REC is needed early: AccountsQryBeforePost compares it to leave this row out of its
    // duplicate search. ACCOUNT starts at 0, not null, so a new row left untouched passes the null
    // test there, and is refused if the association already has an account 0.
    DataSet.FieldByName(QStringLiteral("REC"))->SetAsInteger(NextMod->NextAcctRec());
    Scope(DataSet, true);
    DataSet.FieldByName(QStringLiteral("ACCOUNT"))->SetAsInteger(0);
    DataSet.FieldByName(QStringLiteral("CATEGORY"))->SetAsString(QString());
    DataSet.FieldByName(QStringLiteral("DESCRIPTION"))->SetAsString(QString());
}

void TAcctMod::AccountsQryBeforePost(TDataSet &DataSet)
{
    // An account without a number is not kept.
    if (DataSet.FieldByName(QStringLiteral("ACCOUNT"))->IsNull()) {
        DataSet.Cancel();
        SysObj->UpDating = false;
        return;
    }
    // One row per account number: said in words, the row kept for a new number.
    auto same = LocalQuery(QStringLiteral("SELECT COUNT(*) FROM Accounts WHERE Association = :Association AND "
                                          "Account = :Account AND Rec <> :Rec"),
                           {{QStringLiteral("Association"), DataSet.FieldByName(QStringLiteral("ASSOCIATION"))->Value()},
                            {QStringLiteral("Account"), DataSet.FieldByName(QStringLiteral("ACCOUNT"))->Value()},
                            {QStringLiteral("Rec"), DataSet.FieldByName(QStringLiteral("REC"))->Value()}});
    same->Open();
    if (same->Fields().at(0)->AsInteger() > 0) {
        Dialogs::MessageBox(
            QStringLiteral("Account %1 is already in the chart of accounts; give this one another number.")
                .arg(DataSet.FieldByName(QStringLiteral("ACCOUNT"))->AsString()),
            Dialogs::Title(), TMsgButtons::OK, TMsgKind::Warning);
        // Stops the post before anything is written.
        Abort();
    }
}

void TAcctMod::JournalQryAfterInsert(TDataSet &DataSet)
{
    DataSet.FieldByName(QStringLiteral("REC"))->SetAsInteger(NextMod->NextGJRec());
    Scope(DataSet, true);
    DataSet.FieldByName(QStringLiteral("JDATE"))->SetAsDate(QDate::currentDate());
    DataSet.FieldByName(QStringLiteral("USERCODE"))->SetAsString(SysObj->UserCode);
}

void TAcctMod::VendorsQryAfterInsert(TDataSet &DataSet)
{
    DataSet.FieldByName(QStringLiteral("VENDID"))->SetAsInteger(NextMod->NextKey(QStringLiteral("Vendors"), QStringLiteral("VENDID")));
    Scope(DataSet, false);
}

void TAcctMod::VendorsQryAfterPost(TDataSet &DataSet)
{
    // A vendor without a name waits, unsaved, until it has one.
    if (DataSet.FieldByName(QStringLiteral("RNAME"))->AsString().isEmpty())
        return;
    StoreDataSet(DataSet);
}

void TAcctMod::VendorPartsQryAfterInsert(TDataSet &DataSet)
{
    DataSet.FieldByName(QStringLiteral("REC"))->SetAsInteger(NextMod->NextKey(QStringLiteral("VendorParts")));
    Scope(DataSet, false);
    // A new part belongs to the vendor currently selected; with no vendor open or listed, VENDID
    // is left null.
    DataSet.FieldByName(QStringLiteral("VENDID"))->SetValue(VendorsQry->Active() && !VendorsQry->IsEmpty()
                                       ? VendorsQry->FieldValue(QStringLiteral("VENDID"))
                                       : QVariant());
}

void TAcctMod::OrdersQryAfterInsert(TDataSet &DataSet)
{
    // REC and PO are drawn separately and need not be equal. Order lines and receipts refer to the
    // order by PO, not by REC.
    DataSet.FieldByName(QStringLiteral("REC"))->SetAsInteger(NextMod->NextKey(QStringLiteral("Orders")));
    DataSet.FieldByName(QStringLiteral("PO"))->SetAsInteger(NextMod->NextKey(QStringLiteral("Orders"), QStringLiteral("PO")));
    Scope(DataSet, true);
    DataSet.FieldByName(QStringLiteral("PDATE"))->SetAsDate(QDate::currentDate());
    DataSet.FieldByName(QStringLiteral("OOPEN"))->SetAsBoolean(true);
}

// First half of deleting an order. The lines are removed from OrdersDet while DeletingOrder keeps
// OrderDetAfterDelete from storing them one at a time; they stay pending until
// OrdersQryAfterDelete. The flag is lowered on the error path too, or later deletions of single
// lines would never be stored.
void TAcctMod::OrdersQryBeforeDelete(TDataSet &)
{
    // The lines go with their order, stored together by the order's delete.
    AcctObj->RefreshOrderDet();
    DeletingOrder = true;
    try {
        while (OrdersDet->Active() && !OrdersDet->IsEmpty())
            OrdersDet->Delete();
    } catch (...) {
        DeletingOrder = false;
        throw;
    }
    DeletingOrder = false;
}

void TAcctMod::OrdersQryAfterDelete(TDataSet &DataSet)
{
    // Lines are stored first, then the order; if the lines are refused the order is not tried.
    // Commit is reached only when both succeed, so an order is not removed without its lines.
    TLocalWork work;
    if (!StoreDataSet(*OrdersDet) || !StoreDataSet(DataSet))
        Abort();
    work.Commit();
}

void TAcctMod::OrderDetBeforePost(TDataSet &DataSet)
{
    // Edits leave here, so an existing line keeps its key, PO and received quantity. Numbering
    // waits for the post rather than the insert, so a line that is abandoned uses up no number.
    if (DataSet.State() != TDataSetState::Insert)
        return;
    DataSet.FieldByName(QStringLiteral("REC"))->SetAsInteger(NextMod->NextKey(QStringLiteral("OrdersDet")));
    Scope(DataSet, true);
    DataSet.FieldByName(QStringLiteral("PO"))->SetValue(OrdersQry->Active() && !OrdersQry->IsEmpty() ? OrdersQry->FieldValue(QStringLiteral("PO"))
                                                                            : QVariant());
    DataSet.FieldByName(QStringLiteral("RECEIVED"))->SetAsFloat(0);
}

void TAcctMod::OrderDetAfterPost(TDataSet &DataSet) { StoreOrAbort(DataSet); }

void TAcctMod::OrderDetAfterDelete(TDataSet &DataSet)
{
    // While an order is being deleted, the storing is left to OrdersQryAfterDelete.
    if (!DeletingOrder)
        StoreOrAbort(DataSet);
}

// Notes the quantity, PO and part as they were before the edit. ReceivedAfterPost needs the old PO
// and part to update the line the receipt is leaving, and by then the row holds the new values.
void TAcctMod::ReceivedBeforeEdit(TDataSet &DataSet)
{
    AcctObj->Received = DataSet.FieldByName(QStringLiteral("QTY"))->AsFloat();
    ReceivedPO = DataSet.FieldByName(QStringLiteral("PO"))->AsInteger();
    ReceivedPartNo = DataSet.FieldByName(QStringLiteral("PARTNO"))->AsString();
}

void TAcctMod::ReceivedAfterInsert(TDataSet &DataSet)
{
    DataSet.FieldByName(QStringLiteral("REC"))->SetAsInteger(NextMod->NextKey(QStringLiteral("Received")));
    Scope(DataSet, true);
    // Takes the date from the accounting form if it exists, otherwise today's.
    DataSet.FieldByName(QStringLiteral("RDATE"))->SetAsDate(AccountingFrm ? AccountingFrm->ReceivingDate->date() : QDate::currentDate());
    // Zero means there is no earlier order line to update; without this, values left from an edit
    // that was cancelled would be treated as this new receipt's old line.
    ReceivedPO = 0;
    ReceivedPartNo.clear();
}

void TAcctMod::ReceivedAfterPost(TDataSet &DataSet)
{
    // The receipt and the quantities it changes are stored together.
    const int po = DataSet.FieldByName(QStringLiteral("PO"))->AsInteger();
    const QString part = DataSet.FieldByName(QStringLiteral("PARTNO"))->AsString();
    TLocalWork work;
    if (!StoreDataSet(DataSet))
        Abort();
    AcctObj->UpdateReceived(po, part);
    // Needed when an edit moves the receipt to another line. Changing PO 101 to 102 updates 102
    // above and 101 here; changing only the quantity updates 101 once. A new receipt has
    // ReceivedPO 0 and skips this.
    if (ReceivedPO != 0 && (ReceivedPO != po || ReceivedPartNo != part))
        AcctObj->UpdateReceived(ReceivedPO, ReceivedPartNo);
    // If storing is refused, Abort leaves before this point and neither the receipt nor the
    // quantities are committed.
    work.Commit();
    ReceivedPO = 0;
}

void TAcctMod::ReceivedBeforeDelete(TDataSet &DataSet)
{
    // Kept now because after the delete the dataset no longer stands on this row, and
    // ReceivedAfterDelete could not read them from it.
    ReceivedPO = DataSet.FieldByName(QStringLiteral("PO"))->AsInteger();
    ReceivedPartNo = DataSet.FieldByName(QStringLiteral("PARTNO"))->AsString();
}

void TAcctMod::ReceivedAfterDelete(TDataSet &DataSet)
{
    TLocalWork work;
    if (!StoreDataSet(DataSet))
        Abort();
    // Uses the values saved by ReceivedBeforeDelete. The update comes after the receipt's deletion
    // is stored and inside the same unit of work, so both are committed or neither is.
    AcctObj->UpdateReceived(ReceivedPO, ReceivedPartNo);
    work.Commit();
    ReceivedPO = 0;
}

void TAcctMod::InventoryQryAfterInsert(TDataSet &DataSet)
{
    // USERNAME is stamped along with REC because the two together form this table's key.
    DataSet.FieldByName(QStringLiteral("REC"))->SetAsInteger(NextMod->NextKey(QStringLiteral("Inventory")));
    Scope(DataSet, true);
}
