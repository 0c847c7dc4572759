// The accounting window's vendors and inventory pages: vendors with their
// parts and order history, stock items, purchase orders with their lines,
// receiving against open order lines, and the vendor look-up on the online
// service. The rows are AcctMod's; the picks copy values between rows.

#include "AccountingFrmU.h"

#include "ui_AccountingFrmU.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QPushButton>
#include <QTabWidget>

#include "accounting/AcctModU.h"
#include "accounting/AcctU.h"
#include "accounting/VendorsFrmU.h"
#include "core/Globals.h"
#include "core/NextModU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "online/ServerU.h"
#include "platform/DBGridU.h"
#include "platform/DBNavigatorU.h"
#include "platform/DialogsU.h"

namespace {

// Offered by both the vendors and the orders grid, so the terms copied from a vendor to an order
// come from the same choices.
const QStringList Terms = {QStringLiteral("Open Acct"), QStringLiteral("Cash"), QStringLiteral("Net 10"),
                           QStringLiteral("Net 15"), QStringLiteral("Net 20"), QStringLiteral("Net 30")};

// Deletes every row the dataset shows, one by one through it, so each goes
// with its handlers' work (an order with its lines).
void DeleteEvery(TQuery *q)
{
    // A closed query has nothing listed to delete, so the call does nothing.
    if (!q->Active())
        return;
    try {
        // Settles a row still being typed before the first delete.
        q->CheckBrowseMode();
        // Goes back to the first row each time, as a delete changes which row is current. The loop
        // ends only because each Delete either shortens the set or throws; a handler that refuses
        // a row must therefore throw. EAbort stops the run quietly with the earlier rows gone,
        // while an exception of another kind goes on to the caller.
        while (!q->IsEmpty()) {
            q->First();
            q->Delete();
        }
    } catch (const EAbort &) {
        // told already; what is stored stays listed
    }
}

// The rows of a statement on the local database for a pick list: each
// row's columns by name.
QList<QVariantHash> Rows(const QString &sql, const QVariantHash &params)
{
    // The values are copied into hashes, so the list stays usable after the query is gone. Names
    // are put in upper case, which is why callers ask for "OUTSTANDING" although the statement
    // says Outstanding.
    QList<QVariantHash> rows;
    auto q = LocalQuery(sql, params);
    q->Open();
    for (; !q->Eof(); q->Next()) {
        QVariantHash r;
        for (TField *f : q->Fields())
            r.insert(f->FieldName.toUpper(), f->Value());
        rows << r;
    }
    return rows;
}

// The row being typed takes a pick's values; only while it is edited.
void Copy(TDataSet &d, const QVariantHash &row, const QList<std::pair<const char *, const char *>> &cols)
{
    // A pick made while the row is only being browsed changes nothing; it does not start an edit.
    if (d.State() != TDataSetState::Edit && d.State() != TDataSetState::Insert)
        return;
    // Each pair reads target first, then source: {"VNAME", "RNAME"} puts the vendor's RNAME in the
    // order's VNAME. Both names must be in upper case on the source side to match what Rows built.
    for (const auto &[to, from] : cols)
        d.FieldByName(QString::fromLatin1(to))->SetValue(row.value(QString::fromLatin1(from)));
}

QVariant Current(TDataSet *d, const char *f)
{
    // A closed or empty dataset gives an invalid variant instead of a field access without a row;
    // its toInt() is 0, which the vendor look-up relies on.
    return d->Active() && !d->IsEmpty() ? d->FieldValue(QString::fromLatin1(f)) : QVariant();
}

} // namespace

// Works in a fixed order: widget pointers from the form, then grids and navigators bound to
// AcctMod's sources, then pick lists, then signals. APBalancesCk and ReceivingDate are used here
// but not set here, so they must be assigned before the call.
void TAccountingFrm::SetUpVendorPages()
{
    VendorsGrid = ui->VendorsGrid;
    VendorPartsGrid = ui->VendorPartsGrid;
    OrderHistoryGrid = ui->OrderHistoryGrid;
    InventoryGrid = ui->InventoryGrid;
    OrdersGrid = ui->OrdersGrid;
    OrderDetGrid = ui->OrderDetGrid;
    ReceivedGrid = ui->ReceivedGrid;
    VendorsNav = ui->VendorsNav;
    VendorPartsNav = ui->VendorPartsNav;
    InventoryNav = ui->InventoryNav;
    OrdersNav = ui->OrdersNav;
    OrderDetNav = ui->OrderDetNav;
    ReceivedNav = ui->ReceivedNav;
    InventoryControl = ui->InventoryControl;
    PartsTab = ui->PartsTab;
    PurchasesTab = ui->PurchasesTab;
    ReceivingTab = ui->ReceivingTab;
    VendorPartsPanel = ui->VendorPartsPanel;
    OrderHistoryPanel = ui->OrderHistoryPanel;
    ShowAllOrdersCk = ui->ShowAllOrdersCk;
    ViewOpenCk = ui->ViewOpenCk;
    SelectAllCk = ui->SelectAllCk;
    VendPrintBtn = ui->VendPrintBtn;
    VendDeleteBtn = ui->VendDeleteBtn;
    VendRefreshBtn = ui->VendRefreshBtn;
    VPartsPrintBtn = ui->VPartsPrintBtn;
    VPartsDeleteBtn = ui->VPartsDeleteBtn;
    InvPrintBtn = ui->InvPrintBtn;
    InvDeleteBtn = ui->InvDeleteBtn;
    InvRefreshBtn = ui->InvRefreshBtn;
    OrdersPrintBtn = ui->OrdersPrintBtn;
    OrdersDeleteBtn = ui->OrdersDeleteBtn;
    OrdersRefreshBtn = ui->OrdersRefreshBtn;
    OrderDetDeleteBtn = ui->OrderDetDeleteBtn;
    OrderDetRefreshBtn = ui->OrderDetRefreshBtn;
    ReceivedRefreshBtn = ui->ReceivedRefreshBtn;
    // Without the data module only the pointers above are filled; no grid is bound and no signal
    // is connected.
    if (!AcctMod)
        return;

    // One entry per grid; a new grid needs only another entry. OrderHistoryGrid and OrderDetGrid
    // share OrdersDetSrc, so both show whatever that source holds, and loading it for one page
    // changes what the other lists.
    const struct {
        TDBGrid *Grid;
        TDBNavigator *Nav;
        TDataSource *Src;
        QList<TGridColumn> Columns;
    } grids[] = {
        {VendorsGrid, VendorsNav, AcctMod->VendorsSrc,
         {{"VENDID", 6, "VENDID"}, {"CUSTID", 6, "CUSTID"}, {"RNAME", 20, "Name"}, {"ADDRESS", 20, "Address"},
          {"CSZ", 20, "CSZ"}, {"PHONE", 12, "Phone"}, {"EMAIL", 20, "EMail"}, {"SS", 11, "SS/TaxID"},
          {"TERMS", 9, "Terms"}, {"DEBIT", 9, "Debit"}, {"CREDIT", 9, "Credit"}, {"VCURRENT", 9, "Current"},
          {"PAST30", 9, "Past30"}, {"PAST60", 9, "Past60"}, {"PAST90", 9, "Past90"}, {"BALANCE", 9, "Balance"}}},
        {VendorPartsGrid, VendorPartsNav, AcctMod->VendorPartsSrc,
         {{"PARTNO", 14, "Vendor PartNo"}, {"SKU", 12, "Our SKU"}, {"DESCRIPTION", 24, "Vendor Description"},
          {"UCASE", 6, "U/Case"}, {"MINORDER", 9, "Min Order"}, {"ONORDER", 7, "On Order"}, {"TODATE", 7, "ToDate"},
          {"UPRICE", 8, "UPrice"}}},
        {OrderHistoryGrid, nullptr, AcctMod->OrdersDetSrc,
         {{"SKU", 10, "SKU"}, {"PARTNO", 14, "VENDOR PARTNO"}, {"DESCRIPTION", 22, "VENDOR DESCRIPTION"}, {"QTY", 6, "QTY"},
          {"RECEIVED", 8, "RECEIVED"}, {"UPRICE", 8, "UPRICE"}}},
        {InventoryGrid, InventoryNav, AcctMod->InventorySrc,
         {{"SKU", 12, "SKU"}, {"DESCRIPTION", 28, "DESCRIPTION"}, {"BEGINNING", 9, "BEGINNING"}, {"ONORDER", 8, "ONORDER"},
          {"PURCHASES", 9, "PURCHASES"}, {"SHIPPED", 8, "SHIPPED"}, {"ONHAND", 8, "ONHAND"}, {"AVGCOST", 9, "AVG COST"},
          {"UPRICE", 9, "UPRICE"}}},
        {OrdersGrid, OrdersNav, AcctMod->OrdersSrc,
         {{"OOPEN", 5, "OPEN"}, {"PO", 6, "PO"}, {"PDATE", 10, "DATE"}, {"VENDID", 7, "VENDID"}, {"VNAME", 22, "VENDOR"},
          {"TERMS", 9, "TERMS"}, {"CARRIER", 8, "CARRIER"}, {"SHIPVIA", 12, "SHIP VIA"}}},
        {OrderDetGrid, OrderDetNav, AcctMod->OrdersDetSrc,
         {{"SKU", 10, "SKU"}, {"PARTNO", 14, "VENDOR PARTNO"}, {"DESCRIPTION", 26, "VENDOR DESCRIPTION"}, {"QTY", 7, "QTY"},
          {"RECEIVED", 8, "RECEIVED"}, {"UPRICE", 9, "UPRICE"}}},
        {ReceivedGrid, ReceivedNav, AcctMod->ReceivedSrc,
         {{"RDATE", 10, "Date"}, {"PO", 8, "PO"}, {"SKU", 10, "SKU"}, {"PARTNO", 12, "PartNo"},
          {"DESCRIPTION", 26, "Description"}, {"QTY", 7, "Qty"}}},
    };
    for (const auto &g : grids) {
        g.Grid->SetDataSource(g.Src);
        LayOutGrid(g.Grid, g.Columns);
        // A grid without a navigator, here the order history, is for reading only.
        if (!g.Nav) {
            g.Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
            continue;
        }
        g.Nav->setObjectName(g.Nav->objectName());
        g.Nav->SetButtons({TDBNavigator::Insert, TDBNavigator::Delete, TDBNavigator::Edit, TDBNavigator::Post,
                           TDBNavigator::Cancel});
        // The navigator takes the dataset of the grid's own source, so its buttons act on the rows
        // the grid shows.
        g.Nav->SetDataSet(g.Src->DataSet());
        g.Nav->SetGrid(g.Grid);
    }
    // Whole rows, and several at once: SelectAllCk and the check before printing orders both work
    // on this selection.
    OrdersGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    OrdersGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);

    // Fixed choices.
    VendorsGrid->SetPickList(QStringLiteral("TERMS"), TDBGrid::TPickList::Fixed(Terms));
    OrdersGrid->SetPickList(QStringLiteral("TERMS"), TDBGrid::TPickList::Fixed(Terms));
    OrdersGrid->SetPickList(QStringLiteral("CARRIER"), TDBGrid::TPickList::Fixed({QStringLiteral("USPS"), QStringLiteral("UPS"),
                                                                                  QStringLiteral("FedEx"), QStringLiteral("DHL")}));
    OrdersGrid->SetPickList(QStringLiteral("SHIPVIA"),
                            TDBGrid::TPickList::Fixed({QStringLiteral("Parcel Post"), QStringLiteral("Ground"), QStringLiteral("First Class"),
                                                       QStringLiteral("Next Day Air"), QStringLiteral("2nd Day Air")}));

    // Picks that copy values: the list is read again each time it opens,
    // and the pick finds its row by the index it was shown at.
    const auto pick = [](TDBGrid *grid, const QString &field, std::function<QList<QVariantHash>()> read,
                         std::function<QString(const QVariantHash &)> shown, const char *stored,
                         std::function<void(const QVariantHash &)> take) {
        // The closures below outlive this call and share one list through the pointer. Reading
        // fills it, and the later choice looks in that same list, so an index still means the row
        // the user saw, even if the table has changed since.
        auto rows = std::make_shared<QList<QVariantHash>>();
        TDBGrid::TPickList p(
            [rows, read, shown] {
                *rows = read();
                QStringList items;
                for (const QVariantHash &r : *rows)
                    items << shown(r);
                return items;
            },
            [rows, take](int i) {
                // An index outside the list read last, such as -1 for no choice, is ignored.
                if (i >= 0 && i < rows->size())
                    take(rows->at(i));
            });
        // The keys come from the same rows in the same order as the shown texts, so position i
        // matches in both. A stock item shown as "A1  Bolt" has the key "A1".
        p.Keys = [rows, stored] {
            QStringList keys;
            for (const QVariantHash &r : *rows)
                keys << r.value(QString::fromLatin1(stored)).toString();
            return keys;
        };
        p.ListOnly = true;
        grid->SetPickList(field, std::move(p));
    };
    // A vendor part's SKU from the stock items, with the item's description.
    pick(VendorPartsGrid, QStringLiteral("SKU"),
         [] {
             // The association is looked up inside the closure, so after a switch the next opening
             // lists the new association's items.
             return Rows(QStringLiteral("SELECT SKU, Description FROM Inventory WHERE Association = :Association ORDER BY SKU"),
                         {{QStringLiteral("Association"), SysObj->Association}});
         },
         [](const QVariantHash &r) { return r.value(QStringLiteral("SKU")).toString() + QStringLiteral("  ") + r.value(QStringLiteral("DESCRIPTION")).toString(); },
         "SKU", [](const QVariantHash &r) { Copy(*AcctMod->VendorPartsQry, r, {{"SKU", "SKU"}, {"DESCRIPTION", "DESCRIPTION"}}); });
    // An order's vendor, with its terms and name.
    pick(OrdersGrid, QStringLiteral("VENDID"),
         [] {
             // Sorted by name, although each line starts with the vendor's number.
             return Rows(QStringLiteral("SELECT VendID, RName, Terms FROM Vendors WHERE Association = :Association ORDER BY RName"),
                         {{QStringLiteral("Association"), SysObj->Association}});
         },
         [](const QVariantHash &r) { return r.value(QStringLiteral("VENDID")).toString() + QStringLiteral("  ") + r.value(QStringLiteral("RNAME")).toString(); },
         "VENDID",
         [](const QVariantHash &r) { Copy(*AcctMod->OrdersQry, r, {{"VENDID", "VENDID"}, {"TERMS", "TERMS"}, {"VNAME", "RNAME"}}); });
    // An order line's part from the order's vendor's parts, with its description and price.
    pick(OrderDetGrid, QStringLiteral("PARTNO"),
         [] {
             // The vendor is that of the order current when the list opens, so an order needs its
             // vendor before its lines can be picked. With no order current, Current gives no
             // value for the parameter.
             return Rows(QStringLiteral("SELECT PartNo, SKU, Description, UPrice FROM VendorParts WHERE Association = :Association "
                                        "AND VendID = :VendID ORDER BY Description"),
                         {{QStringLiteral("Association"), SysObj->Association},
                          {QStringLiteral("VendID"), Current(AcctMod->OrdersQry, "VENDID")}});
         },
         [](const QVariantHash &r) { return r.value(QStringLiteral("PARTNO")).toString() + QStringLiteral("  ") + r.value(QStringLiteral("DESCRIPTION")).toString(); },
         "PARTNO",
         [](const QVariantHash &r) {
             // The four values are set together, so the line's SKU, description and price belong
             // to the chosen part. This goes through Copy and so needs the line to be in edit or
             // insert.
             Copy(*AcctMod->OrdersDet, r, {{"PARTNO", "PARTNO"}, {"SKU", "SKU"}, {"DESCRIPTION", "DESCRIPTION"}, {"UPRICE", "UPRICE"}});
         });
    // A receipt's order line among the open ones, with the quantity still to come.
    pick(ReceivedGrid, QStringLiteral("PO"),
         [] {
             // Lists the open lines of all the association's orders, not just the current one. A
             // missing Received counts as 0: with Qty 10 and Received 4 the line is listed with 6
             // outstanding, and with Received 10 it drops out.
             return Rows(QStringLiteral("SELECT PO, PartNo, Qty - COALESCE(Received, 0) AS Outstanding FROM OrdersDet WHERE "
                                        "Association = :Association AND COALESCE(Received, 0) < Qty ORDER BY PO, PartNo"),
                         {{QStringLiteral("Association"), SysObj->Association}});
         },
         [](const QVariantHash &r) { return r.value(QStringLiteral("PO")).toString() + QStringLiteral("  ") + r.value(QStringLiteral("PARTNO")).toString(); },
         "PO",
         [](const QVariantHash &r) {
             // Same state rule as Copy, written out because the quantity must become a whole
             // number: 5.9999 is rounded to 6, where a plain cast would give 5. Several lines of
             // one order share the key PO; the right part is still taken, since the pick goes by
             // index.
             if (TDataSet *d = AcctMod->Received; d->State() == TDataSetState::Edit || d->State() == TDataSetState::Insert) {
                 d->FieldByName(QStringLiteral("PO"))->SetValue(r.value(QStringLiteral("PO")));
                 d->FieldByName(QStringLiteral("PARTNO"))->SetValue(r.value(QStringLiteral("PARTNO")));
                 d->FieldByName(QStringLiteral("QTY"))->SetAsInteger(int(std::lround(r.value(QStringLiteral("OUTSTANDING")).toDouble())));
             }
         });

    LookupVendorMnu = new QAction(QStringLiteral("Lookup Vendor"), this);
    LookupVendorMnu->setObjectName(QStringLiteral("LookupVendorMnu"));
    // With this policy the grid's own actions make up its context menu, so adding the action is
    // all the menu needs.
    VendorsGrid->setContextMenuPolicy(Qt::ActionsContextMenu);
    VendorsGrid->addAction(LookupVendorMnu);
    connect(LookupVendorMnu, &QAction::triggered, this, &TAccountingFrm::LookupVendorMnuClick);

    // Fires on a change made in code too: when ShowVendorPages clears a ticked box, the vendors
    // are read again.
    connect(APBalancesCk, &QCheckBox::toggled, this, [] { AcctObj->RefreshVendors(); });
    connect(VendRefreshBtn, &QPushButton::clicked, this, [] { AcctObj->RefreshVendors(); });
    connect(VendDeleteBtn, &QPushButton::clicked, this, &TAccountingFrm::VendDeleteBtnClick);
    connect(VPartsDeleteBtn, &QPushButton::clicked, this, &TAccountingFrm::VPartsDeleteBtnClick);
    connect(ShowAllOrdersCk, &QCheckBox::toggled, this, &TAccountingFrm::ShowOrderHistory);
    // Keeps the history in step with the current vendor part. The two tests avoid a reload for
    // each row moved while the page is not in front or its history panel is hidden.
    AcctMod->VendorPartsQry->AfterScroll = [this](TDataSet &) {
        if (PageControl->currentWidget() == VendorsTab && OrderHistoryPanel->isVisible())
            ShowOrderHistory();
    };
    connect(InvRefreshBtn, &QPushButton::clicked, this, [] { AcctObj->RefreshInventory(); });
    connect(InvDeleteBtn, &QPushButton::clicked, this, &TAccountingFrm::InvDeleteBtnClick);
    // The selection belongs to the listing before the refresh, so it is dropped and the user
    // chooses again among the fresh rows.
    connect(OrdersRefreshBtn, &QPushButton::clicked, this, [this] {
        AcctObj->RefreshOrders();
        OrdersGrid->clearSelection();
    });
    connect(OrdersDeleteBtn, &QPushButton::clicked, this, &TAccountingFrm::OrdersDeleteBtnClick);
    connect(SelectAllCk, &QCheckBox::toggled, this, &TAccountingFrm::SelectAllCkClick);
    connect(OrderDetRefreshBtn, &QPushButton::clicked, this, [] { AcctObj->RefreshOrderDet(); });
    connect(OrderDetDeleteBtn, &QPushButton::clicked, this, &TAccountingFrm::OrderDetDeleteBtnClick);
    connect(ReceivedRefreshBtn, &QPushButton::clicked, this, [] { AcctObj->RefreshReceived(); });
    // A new date reloads the receipts only while the Receiving page is in front; otherwise
    // InventoryControlChange loads them when the page is opened.
    connect(ReceivingDate, &QDateEdit::dateChanged, this, [this] {
        if (PageControl->currentWidget() == InventoryTab && InventoryControl->currentWidget() == ReceivingTab)
            AcctObj->RefreshReceived();
    });
    connect(InventoryControl, &QTabWidget::currentChanged, this, &TAccountingFrm::InventoryControlChange);
    // Set after the connection above, whose page test decides whether this first date already
    // loads receipts.
    ReceivingDate->setDate(QDate::currentDate());
    ConnectPurchasingPrints();
}

// The vendors tab is shown in either case; the argument decides on inventory, vendor parts, order
// history, balances and the two menu entries. Hiding the history panel also stops its reloads,
// because the callers test isVisible().
void TAccountingFrm::ShowVendorPages(bool PointOfSale)
{
    PageControl->setTabVisible(PageControl->indexOf(VendorsTab), true);
    PageControl->setTabVisible(PageControl->indexOf(InventoryTab), PointOfSale);
    VendorPartsPanel->setVisible(PointOfSale);
    OrderHistoryPanel->setVisible(PointOfSale);
    APBalancesCk->setVisible(PointOfSale);
    // A box the user cannot see must not stay ticked, as it could then not be cleared by hand.
    if (!PointOfSale)
        APBalancesCk->setChecked(false);
    PurchaseOrdersMnu->setVisible(PointOfSale);
    InventoryListingMnu->setVisible(PointOfSale);
}

// Loads the page just brought to the front and does nothing for the others. The vendors are read
// before the history, so the history is asked for after the vendor rows have been renewed.
void TAccountingFrm::VendorsPageChange()
{
    QWidget *page = PageControl->currentWidget();
    if (page == VendorsTab) {
        AcctObj->RefreshVendors();
        if (OrderHistoryPanel->isVisible())
            ShowOrderHistory();
    } else if (page == InventoryTab)
        InventoryControlChange();
}

// Reached from the inner tabs' signal and from VendorsPageChange. After the page's refresh it
// locks the worked-out fields again on each call: RECEIVED on order lines, and RECEIVED, SKU and
// DESCRIPTION on receipts. Order lines keep SKU and DESCRIPTION open for typing. A field the query
// lacks at that moment is skipped.
void TAccountingFrm::InventoryControlChange()
{
    // The inner tabs can change while another outer page is in front; nothing is loaded then,
    // since opening the inventory page comes back here.
    if (PageControl->currentWidget() != InventoryTab)
        return;
    QWidget *page = InventoryControl->currentWidget();
    if (page == PartsTab)
        AcctObj->RefreshInventory();
    else if (page == PurchasesTab) {
        AcctObj->RefreshOrders();
        // orders are chosen for printing by the user alone
        SelectAllCk->setChecked(false);
        // Needed besides the line above: clearing a box that was already clear sends no signal,
        // and rows selected by hand would stay selected.
        OrdersGrid->clearSelection();
    } else if (page == ReceivingTab) {
        // The receipts and the open orders are both renewed, so the page does not show one against
        // an older state of the other.
        AcctObj->RefreshReceived();
        AcctObj->RefreshOpenOrders();
    }
    // what the receiving window works out is not typed
    for (TQuery *q : {AcctMod->OrdersDet, AcctMod->Received})
        for (const char *f : {"RECEIVED", "SKU", "DESCRIPTION"})
            if (TField *x = q->FindField(QString::fromLatin1(f)); x && (q == AcctMod->Received || x->FieldName == u"RECEIVED"))
                x->ReadOnly = true;
}

// The box is read at each call, so its toggle, a move among the parts and the page change all
// follow its current state.
void TAccountingFrm::ShowOrderHistory() { AcctObj->RefreshOrderHistory(ShowAllOrdersCk->isChecked()); }

void TAccountingFrm::VendDeleteBtnClick()
{
    if (!Dialogs::Ask(QStringLiteral("Clear Vendor list?")))
        return;
    // Read afresh before deleting, so the rows removed are those listed now and not an older
    // listing. The second refresh shows what is really left, including rows kept because a delete
    // was refused.
    AcctObj->RefreshVendors();
    DeleteEvery(AcctMod->VendorsQry);
    AcctObj->RefreshVendors();
}

void TAccountingFrm::VPartsDeleteBtnClick()
{
    if (!Dialogs::Ask(QStringLiteral("Clear Vendor Parts list?")))
        return;
    // Deletes the parts listed at this moment, with no refresh before it; the reload afterwards
    // shows what remains.
    DeleteEvery(AcctMod->VendorPartsQry);
    AcctObj->RefreshVendorParts();
}

void TAccountingFrm::InvDeleteBtnClick()
{
    if (!Dialogs::Ask(QStringLiteral("Clear Inventory list?")))
        return;
    // As with the vendors, the list is renewed on both sides of the delete, which also opens it if
    // it was closed.
    AcctObj->RefreshInventory();
    DeleteEvery(AcctMod->InventoryQry);
    AcctObj->RefreshInventory();
}

void TAccountingFrm::OrdersDeleteBtnClick()
{
    if (!Dialogs::Ask(QStringLiteral("Clear Purchase Orders?")))
        return;
    // Goes through all listed orders, whatever is selected in the grid; the selection counts only
    // for printing.
    DeleteEvery(AcctMod->OrdersQry);
    AcctObj->RefreshOrders();
}

void TAccountingFrm::OrderDetDeleteBtnClick()
{
    if (!Dialogs::Ask(QStringLiteral("Clear Purchase Order detail?")))
        return;
    // Only the lines now loaded in OrdersDet go; the orders themselves are left alone.
    DeleteEvery(AcctMod->OrdersDet);
    AcctObj->RefreshOrderDet();
}

void TAccountingFrm::SelectAllCkClick()
{
    // Changes the selection only, never the rows. It also runs when InventoryControlChange clears
    // a ticked box.
    if (SelectAllCk->isChecked())
        OrdersGrid->selectAll();
    else
        OrdersGrid->clearSelection();
}

void TAccountingFrm::LookupVendorMnuClick()
{
    // The look-up needs the online service, so without a connection the user is told and neither
    // the dialog nor the refresh follows.
    if (!ServerMod->CLConnected) {
        ServerObj->NoServerMsg();
        return;
    }
    TQuery *v = AcctMod->VendorsQry;
    // Taken before the dialog and the refresh, which may move the current row. It serves twice: as
    // the vendor that "No" overwrites and as the row to return to at the end.
    QVariant remembered = Current(v, "VENDID");
    QVariantHash chosen;
    // Accepting is not enough: Chosen must also report a row, which it puts in the hash used
    // below.
    if (Dialogs::ShowModal(VendorsFrm) == QDialog::Accepted && VendorsFrm->Chosen(chosen)) {
        // Yes adds the account as a new vendor; No copies it over the vendor
        // that was current, when there was one.
        const bool add = Dialogs::Ask(QStringLiteral("Do you want to add this vendor?"));
        // A column the service did not give reads as an empty string, so the tests below need no
        // check for a missing value.
        const auto text = [&chosen](const char *c) { return chosen.value(QString::fromLatin1(c)).toString().trimmed(); };
        QString csz = text("CITY");
        // City "Austin", state "TX" and ZIP "78701" give "Austin, TX 78701". Without a ZIP a space
        // is left at the end, which trimmed() takes off when the value is stored; without both,
        // the city stands alone.
        if (!text("STATE").isEmpty() || !text("ZIP").isEmpty())
            csz += QStringLiteral(", ") + text("STATE") + u' ' + text("ZIP");
        // Answering No with no current vendor writes nothing: there is no row to copy over, as
        // remembered then converts to 0.
        if (add || remembered.toInt() > 0) {
            try {
                TLocalWork work;
                // A new key is drawn only for an added vendor; a copy keeps the number, so orders
                // and parts that name it still match.
                const int id = add ? NextMod->NextKey(QStringLiteral("Vendors"), QStringLiteral("VENDID")) : remembered.toInt();
                // The tax number is the vendor's own to give: none is copied from the service.
                const QString sql =
                    add ? QStringLiteral("INSERT INTO Vendors (VendID, Association, CustID, RName, Address, CSZ, Phone, Email) "
                                         "VALUES (:VendID, :Association, :CustID, :RName, :Address, :CSZ, :Phone, :Email)")
                        : QStringLiteral("UPDATE Vendors SET CustID = :CustID, RName = :RName, Address = :Address, CSZ = :CSZ, "
                                         "Phone = :Phone, Email = :Email WHERE VendID = :VendID AND Association = :Association");
                // One parameter list serves both statements. Texts are cut to the lengths given
                // here, so a 40-character name keeps its first 30; CSZ is trimmed before the cut
                // so blanks do not use up its length.
                LocalQuery(sql, {{QStringLiteral("VendID"), id},
                                 {QStringLiteral("Association"), SysObj->Association},
                                 {QStringLiteral("CustID"), chosen.value(QStringLiteral("CUSTID"))},
                                 {QStringLiteral("RName"), text("RNAME").left(30)},
                                 {QStringLiteral("Address"), text("ADDRESS").left(30)},
                                 {QStringLiteral("CSZ"), csz.trimmed().left(30)},
                                 {QStringLiteral("Phone"), text("PHONE").left(15)},
                                 {QStringLiteral("Email"), text("EMAIL").left(30)}})
                    ->ExecSQL();
                work.Commit();
                // Set only after the commit, so the list returns to the new vendor when it was
                // stored and to the earlier one when saving failed.
                remembered = id;
            } catch (const EDatabaseError &e) {
                ShowNotSaved(e.Message);
            }
        }
    }
    // Runs after a cancel or a failed save as well, so the grid shows what is stored.
    AcctObj->RefreshVendors();
    // Null when no vendor was current and none was stored; the refreshed list then keeps its own
    // position.
    if (!remembered.isNull())
        v->Locate(QStringLiteral("VENDID"), remembered);
}
