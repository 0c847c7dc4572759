// The vendors, parts, purchases and receiving pages of the accounting
// window, the purchase orders and the purchasing lists printed from them,
// and the 1099 forms: rows read back from the database, printed pages read
// back from the PDF.

#include <QCheckBox>
#include <QLabel>
#include <QItemSelectionModel>
#include <QLocale>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "accounting/AccountingFrmU.h"
#include "accounting/AcctModU.h"
#include "accounting/AcctU.h"
#include "accounting/Form1099FrmU.h"
#include "core/NextModU.h"
#include "core/QryModU.h"
#include "platform/DBGridU.h"
#include "platform/PrinterU.h"
#include "testing/ProgramU.h"

using namespace Testing;

namespace {

// init makes this the current association, and the row helpers write it unless told otherwise.
// Vendor alone can take another one, so that a test can show rows of a foreign association staying
// out of a list and surviving its clearing.
const QString Assoc = QStringLiteral("NBHA");

// The helpers below insert without committing. A test calls this once its rows are in and before
// the program is asked to read them; the retaining commit leaves the transaction usable for the
// next statements.
void Commit() { ServerMod->BKTransaction->CommitRetaining(); }

// Builds the column list and the parameter list in one pass over the same hash, so the two match
// by position although a hash has no fixed order: {PO: 101} on Orders gives "INSERT INTO Orders
// (PO) VALUES (:PO)". Values are bound, while table and column names go into the text as they are.
// The hash must hold at least one column, or the statement is not valid SQL.
void Insert(const QString &table, const QVariantHash &cols)
{
    QStringList names, params;
    for (auto it = cols.begin(); it != cols.end(); ++it) {
        names << it.key();
        params << u':' + it.key();
    }
    Exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(u','), params.join(u',')), cols);
}

// Starts from a complete default row and lets the caller's columns replace or extend it, so TERMS
// "Net 15" takes the place of "Net 30". Keys must be in capitals like the defaults: the hash tells
// case apart, and "Terms" beside "TERMS" would name one column twice in the INSERT.
void Vendor(int id, const QString &name, const QVariantHash &more = {}, const QString &assoc = Assoc)
{
    QVariantHash cols{{QStringLiteral("VENDID"), id},
                      {QStringLiteral("ASSOCIATION"), assoc},
                      {QStringLiteral("RNAME"), name},
                      {QStringLiteral("ADDRESS"), QStringLiteral("%1 Mill Rd").arg(id)},
                      {QStringLiteral("CSZ"), QStringLiteral("Ocala, FL 34470")},
                      {QStringLiteral("TERMS"), QStringLiteral("Net 30")}};
    for (auto it = more.begin(); it != more.end(); ++it)
        cols[it.key()] = it.value();
    Insert(QStringLiteral("Vendors"), cols);
}

// The price is a variant so that a test can pass it as text, such as "12.50". Without a sku the
// part has no inventory item until one is picked for it.
void Part(int vendor, const QString &partNo, const QString &description, const QVariant &price, const QString &sku = {})
{
    Insert(QStringLiteral("VendorParts"), {{QStringLiteral("REC"), NextMod->NextKey(QStringLiteral("VendorParts"))},
                                           {QStringLiteral("ASSOCIATION"), Assoc}, {QStringLiteral("VENDID"), vendor},
                                           {QStringLiteral("PARTNO"), partNo}, {QStringLiteral("SKU"), sku},
                                           {QStringLiteral("DESCRIPTION"), description}, {QStringLiteral("UPRICE"), price}});
}

// Stores an open order under the PO number the caller chooses. The vendor is not looked up, so an
// order may name one that has no row, and VNAME stays unset here, whereas an order entered through
// the grid gets it from the pick.
void Order(int po, int vendor, const QDate &date)
{
    Insert(QStringLiteral("Orders"), {{QStringLiteral("REC"), NextMod->NextKey(QStringLiteral("Orders"))},
                                      {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")}, {QStringLiteral("ASSOCIATION"), Assoc},
                                      {QStringLiteral("PO"), po}, {QStringLiteral("PDATE"), date}, {QStringLiteral("VENDID"), vendor},
                                      {QStringLiteral("OOPEN"), true}, {QStringLiteral("TERMS"), QStringLiteral("Net 30")}});
}

// The line belongs to its order through the PO number alone, not through the order's REC. It
// starts with nothing received, so its whole quantity is still to come.
void OrderLine(int po, const QString &partNo, const QString &description, double qty, const QVariant &price)
{
    Insert(QStringLiteral("OrdersDet"), {{QStringLiteral("REC"), NextMod->NextKey(QStringLiteral("OrdersDet"))},
                                         {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")}, {QStringLiteral("ASSOCIATION"), Assoc},
                                         {QStringLiteral("PO"), po}, {QStringLiteral("PARTNO"), partNo},
                                         {QStringLiteral("DESCRIPTION"), description}, {QStringLiteral("QTY"), qty},
                                         {QStringLiteral("RECEIVED"), 0}, {QStringLiteral("UPRICE"), price}});
}

// Reads the first column of the first row, so the statement has to return a row even when nothing
// matches, as SELECT COUNT(*) does.
int Count(const QString &sql) { return Select(sql)->Fields().at(0)->AsInteger(); }

// A check header of the year with its payee.
void Check(const QDate &date, const QString &amount, const QVariantHash &payee, bool payout = false, const QString &status = QStringLiteral("Printed"))
{
    // The payee hash says whom the check counts for: VENDID for a vendor or RIDERID for a
    // contestant. It is merged last, so it could also replace a default. The amount is text, which
    // keeps cents such as 599.99 from passing through a binary fraction on the way in.
    QVariantHash cols{{QStringLiteral("REC"), NextMod->NextGJRec()}, {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                      {QStringLiteral("ASSOCIATION"), Assoc},       {QStringLiteral("ACCOUNT"), 1000},
                      {QStringLiteral("CCHECK"), true},             {QStringLiteral("PAYOUT"), payout},
                      {QStringLiteral("JDATE"), date},              {QStringLiteral("CREDIT"), amount},
                      {QStringLiteral("STATUS"), status}};
    for (auto it = payee.begin(); it != payee.end(); ++it)
        cols[it.key()] = it.value();
    Insert(QStringLiteral("Journal"), cols);
}

// Checks made out to a contestant carry the RIDERID and no name in these tests, so the name and
// tax number the 1099 pages show for one come from this row.
void Contestant(int riderId, const QString &name, const QString &ss)
{
    Insert(QStringLiteral("AllNames"), {{QStringLiteral("REC"), NextMod->NextNameRec()}, {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                        {QStringLiteral("ASSOCIATION"), Assoc}, {QStringLiteral("RIDERID"), riderId},
                                        {QStringLiteral("RNAME"), name}, {QStringLiteral("ADDRESS"), QStringLiteral("9 Barn Ln")},
                                        {QStringLiteral("CSZ"), QStringLiteral("Reno, NV 89501")}, {QStringLiteral("SS"), ss}});
}

// Picks item i of the grid's list for the current row, as the cell's
// editor does: the item's key into the field, then the pick's copies.
void Pick(TDBGrid *grid, const QString &field, int i)
{
    // The row is left unposted for the caller to post. A QVERIFY that fails in here returns from
    // Pick alone: the test is marked failed, but its next line still runs.
    TDataSet *d = grid->DataSource()->DataSet();
    TField *f = d->FieldByName(field);
    const TDBGrid::TPickList *pick = grid->PickListOf(f);
    QVERIFY(pick);
    const QStringList items = pick->Items();
    QVERIFY2(i < items.size(), qPrintable(items.join(u'|')));
    // Items and keys run in parallel: item i is the text the user sees and key i is the value
    // stored for it.
    const QStringList keys = pick->Keys();
    // A row just appended is already being entered and takes values as it is. A row that is merely
    // browsed has to be put into edit first.
    if (d->State() == TDataSetState::Browse)
        d->Edit();
    // The key goes in before Chosen runs, so the copies are made on a row that already holds the
    // picked value.
    f->SetAsString(keys.at(i));
    pick->Chosen(i);
}

} // namespace

// A test stores its rows, commits, opens the page as one of the interfaces, works the real buttons
// and grids, and then reads back the tables or the PDF. Connection, dialog recorder and directory
// are made anew by init for each test, while the forms are globals that cleanup has to hide. A
// dialog's answer and the PDF's name must both be set before the click that needs them.
class TestPurchasing : public QObject {
    Q_OBJECT

    std::unique_ptr<TConnected> C;
    // Takes the place of the user at message boxes. Answers are queued ahead and used in order,
    // since a click does not return until its dialogs are answered; Saw then tells whether a text
    // was shown.
    std::unique_ptr<TDialogRecorder> Shown;
    // Holds the PDFs. It is replaced at the next init rather than dropped in cleanup.
    std::unique_ptr<QTemporaryDir> Dir;
    // Counts on through the tests and is never set back, so each call of NextPdf gives a new file
    // name.
    int Printed = 0;

    // Points the printer at a name that has no file yet, which lets a test prove that a refused
    // print wrote nothing. It has to be called before the print. Prints made without a further
    // call go to the same file.
    QString NextPdf()
    {
        const QString pdf = Dir->filePath(QStringLiteral("print%1.pdf").arg(++Printed));
        Printer()->SetOutputFileName(pdf);
        return pdf;
    }
    // The interface is set before the window is shown, because showing it is what fits pages and
    // menus to the interface. With the window already visible show() does nothing, so a test that
    // changes the interface hides it first.
    void Open(const QString &interface)
    {
        SysObj->UInterface = interface;
        AccountingFrm->show();
    }

private slots:
    // Qt Test runs this before each test function. The tests count on empty tables at this point:
    // vendorGrid, for one, expects exactly its own three vendors in the whole table.
    void init()
    {
        C = std::make_unique<TConnected>();
        Shown = std::make_unique<TDialogRecorder>();
        Dir = std::make_unique<QTemporaryDir>();
        SysObj->UserName = QStringLiteral("ADMIN");
        SysObj->UserAccess = QStringLiteral("Admin");
        SysObj->Association = Assoc;
        // Lists print this text in their heading, as "Association: National Barrel Horse", and not
        // the short code the rows carry.
        SysObj->AssocDesc = QStringLiteral("National Barrel Horse");
        SysObj->PName = QStringLiteral("Double R Productions");
        SysObj->PAddress = QStringLiteral("1 Arena Rd");
        SysObj->PCSZ = QStringLiteral("Ocala, FL 34470");
    }
    // Runs after a failed test too. The forms are hidden while the connection they read through
    // still exists, and the recorder and the connection then go in the reverse of the order init
    // made them.
    void cleanup()
    {
        AccountingFrm->hide();
        Form1099Frm->hide();
        Shown.reset();
        C.reset();
    }

    // Point of sale sees the parts, balances and inventory; the others the
    // vendor list alone.
    void pagesFollowTheInterface()
    {
        TAccountingFrm *w = AccountingFrm;
        Open(QStringLiteral("Merisand"));
        QVERIFY(w->PageControl->isTabVisible(w->PageControl->indexOf(w->InventoryTab)));
        QVERIFY(w->PageControl->isTabVisible(w->PageControl->indexOf(w->VendorsTab)));
        // The panels are asked with isHidden(), which tells their own flag. isVisible() would also
        // be false for a panel whose tab is not the current one. Menu actions have no such parent,
        // so isVisible() serves for them.
        QVERIFY(!w->VendorPartsPanel->isHidden() && !w->APBalancesCk->isHidden() && w->PurchaseOrdersMnu->isVisible());
        // Without this the next Open would call show() on a visible window, and the pages would
        // keep the first interface's state.
        w->hide();
        Open(QStringLiteral("Brennick"));
        QVERIFY(!w->PageControl->isTabVisible(w->PageControl->indexOf(w->InventoryTab)));
        QVERIFY(w->PageControl->isTabVisible(w->PageControl->indexOf(w->VendorsTab)));
        QVERIFY(w->VendorPartsPanel->isHidden() && w->OrderHistoryPanel->isHidden() && w->APBalancesCk->isHidden());
        QVERIFY(!w->PurchaseOrdersMnu->isVisible() && !w->InventoryListingMnu->isVisible());
    }

    // The vendor grid: contact or balance columns, the tax number masked
    // and kept when its editor is left empty, clearing one association's list.
    void vendorGrid()
    {
        Vendor(1, QStringLiteral("Hay Barn"), {{QStringLiteral("SS"), QStringLiteral("12-3456789")}});
        Vendor(2, QStringLiteral("Tack Shop"));
        Vendor(3, QStringLiteral("Elsewhere Feed"), {}, QStringLiteral("OTHER"));
        Commit();
        Open(QStringLiteral("Merisand"));
        TAccountingFrm *w = AccountingFrm;
        w->PageControl->setCurrentWidget(w->VendorsTab);
        TQuery *v = AcctMod->VendorsQry;
        // Two of the three stored vendors: the one of association OTHER is left out.
        QCOMPARE(v->RecordCount(), 2);
        // Reads the dataset field's Visible flag, by which the contact columns and the balance
        // columns change places. RNAME is checked in both states, since it belongs to both.
        const auto shown = [v](const char *f) { return v->FieldByName(QString::fromLatin1(f))->Visible; };
        QVERIFY(shown("SS") && shown("ADDRESS") && !shown("BALANCE") && shown("RNAME"));
        w->APBalancesCk->setChecked(true);
        QVERIFY(!shown("SS") && !shown("ADDRESS") && shown("BALANCE") && shown("PAST90") && shown("RNAME"));
        w->APBalancesCk->setChecked(false);

        // The tax number's column is found by its caption, so the test does not depend on where
        // the column stands. If no caption matches, ss stays -1 and the check after the loop stops
        // the test before the index is used.
        TDataSetModel *m = w->VendorsGrid->DataModel();
        int ss = -1;
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == u"SS/TaxID")
                ss = c;
        QVERIFY(ss >= 0);
        QCOMPARE(m->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Name"));
        // All but the last four characters become stars, the dash included: "12-3456789" has ten
        // characters, so six stars and 6789.
        QCOMPARE(m->data(m->index(0, ss), Qt::DisplayRole).toString(), QStringLiteral("******6789"));
        // The editor opens empty instead of with the mask, so stars can't be written back as the
        // number. An empty entry then has to mean "unchanged".
        QCOMPARE(m->data(m->index(0, ss), Qt::EditRole).toString(), QString());
        // The empty entry is accepted, not refused, yet the stored number stays. The query after
        // it reads the table itself, because the grid would show a mask either way.
        QVERIFY(m->setData(m->index(0, ss), QString(), Qt::EditRole));
        QCOMPARE(Select(QStringLiteral("SELECT SS FROM Vendors WHERE VendID = 1"))->Fields().at(0)->AsString(), QStringLiteral("12-3456789"));
        QVERIFY(m->setData(m->index(0, ss), QStringLiteral("98-7654321"), Qt::EditRole));
        QCOMPARE(Select(QStringLiteral("SELECT SS FROM Vendors WHERE VendID = 1"))->Fields().at(0)->AsString(), QStringLiteral("98-7654321"));

        Shown->Answer(mrNo);
        // Answered No: all three vendors are still stored.
        w->VendDeleteBtn->click();
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM Vendors")), 3);
        Shown->Answer(mrYes);
        w->VendDeleteBtn->click();
        QVERIFY(Shown->Saw(QStringLiteral("Clear Vendor list?")));
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM Vendors")), 1); // the other association keeps its own
    }

    // Picking copies what the row needs: a part's SKU its item's
    // description, an order's vendor its terms and name, an order line's part
    // its description and price, a receipt's open line its part and the
    // quantity still to come.
    void picksCopyValuesAndReceivingClosesTheLine()
    {
        // The one inventory item, so it is item 0 of the SKU list picked from below.
        Insert(QStringLiteral("Inventory"), {{QStringLiteral("REC"), 1}, {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                             {QStringLiteral("ASSOCIATION"), Assoc}, {QStringLiteral("SKU"), QStringLiteral("OAT-50")},
                                             {QStringLiteral("DESCRIPTION"), QStringLiteral("Oats 50 lb")}});
        Vendor(4, QStringLiteral("Hay Barn"), {{QStringLiteral("TERMS"), QStringLiteral("Net 15")}});
        Part(4, QStringLiteral("HB-1"), QStringLiteral("Timothy bale"), QStringLiteral("12.50"));
        Commit();
        Open(QStringLiteral("Merisand"));
        TAccountingFrm *w = AccountingFrm;
        w->PageControl->setCurrentWidget(w->VendorsTab);
        TQuery *parts = AcctMod->VendorPartsQry;
        QCOMPARE(parts->RecordCount(), 1);
        // The part already has a description of its own, "Timothy bale", and the pick replaces it
        // with the item's.
        Pick(w->VendorPartsGrid, QStringLiteral("SKU"), 0);
        parts->Post();
        QCOMPARE(Select(QStringLiteral("SELECT SKU, Description FROM VendorParts"))->Fields().at(1)->AsString(), QStringLiteral("Oats 50 lb"));
        // Puts the part's own description back, so that the order line further down can be seen to
        // copy from the part and not from the inventory item.
        Exec(QStringLiteral("UPDATE VendorParts SET Description = 'Timothy bale'"));
        Commit();

        w->PageControl->setCurrentWidget(w->InventoryTab);
        w->InventoryControl->setCurrentWidget(w->PurchasesTab);
        TQuery *orders = AcctMod->OrdersQry;
        orders->Append();
        Pick(w->OrdersGrid, QStringLiteral("VENDID"), 0);
        orders->Post();
        // The test sets no PO; the program numbers the order. The number is read from the posted
        // row and used for the expected line below.
        const int po = orders->FieldByName(QStringLiteral("PO"))->AsInteger();
        QCOMPARE(LocalRows(QStringLiteral("SELECT VendID, VName, Terms, OOpen FROM Orders")), QStringList{"4|Hay Barn|Net 15|True"});
        TQuery *lines = AcctMod->OrdersDet;
        // The new line takes its PO from the order that is current in OrdersQry, so the order has
        // to be posted and still current here.
        lines->Append();
        Pick(w->OrderDetGrid, QStringLiteral("PARTNO"), 0);
        lines->FieldByName(QStringLiteral("QTY"))->SetAsFloat(10);
        lines->Post();
        QCOMPARE(LocalRows(QStringLiteral("SELECT PO, PartNo, Description, UPrice, Qty, Received FROM OrdersDet")),
                 QStringList{QStringLiteral("%1|HB-1|Timothy bale|12.5|10|0").arg(po)});

        w->InventoryControl->setCurrentWidget(w->ReceivingTab);
        TQuery *received = AcctMod->Received;
        // Two part deliveries against one line of 10. The first receipt is offered 10 and takes 4;
        // the second is offered 10 - 4 = 6 and takes 6.
        for (int qty : {4, 6}) {
            received->Append();
            Pick(w->ReceivedGrid, QStringLiteral("PO"), 0);
            QCOMPARE(received->FieldByName(QStringLiteral("QTY"))->AsInteger(), 10 - (qty == 4 ? 0 : 4)); // what is still to come
            // Replaces the quantity the pick filled in, as a user does when less arrives than was
            // ordered.
            received->FieldByName(QStringLiteral("QTY"))->SetAsInteger(qty);
            received->Post();
        }
        // 4 + 6 reaches the ordered 10, and posting the second receipt closes the order, its one
        // line being complete. From then on the receiving list no longer offers that line, while
        // both receipts remain.
        QCOMPARE(LocalRows(QStringLiteral("SELECT Received FROM OrdersDet")), QStringList{"10"});
        QCOMPARE(LocalRows(QStringLiteral("SELECT OOpen FROM Orders")), QStringList{"False"});
        QCOMPARE(w->ReceivedGrid->PickListOf(received->FieldByName(QStringLiteral("PO")))->Items(), QStringList());
        QCOMPARE(received->RecordCount(), 2);
    }

    // Four orders are stored and three selected, each for a case of its own: 101 is plain, 102 has
    // a line priced at zero, and 103 has a vendor without a row and more lines than a page holds.
    // Order 104 stays unselected and must not appear.
    void purchaseOrdersPrintOneFormPerSelectedOrder()
    {
        Vendor(1, QStringLiteral("Hay Barn"));
        Vendor(2, QStringLiteral("Tack Shop"));
        Order(101, 1, QDate(2026, 3, 1));
        Order(102, 2, QDate(2026, 3, 2));
        Order(103, 99, QDate(2026, 3, 3)); // a vendor no longer listed
        Order(104, 1, QDate(2026, 3, 4));
        OrderLine(101, QStringLiteral("HB-1"), QStringLiteral("Timothy bale"), 10, QStringLiteral("12.50"));
        OrderLine(102, QStringLiteral("TS-9"), QStringLiteral("Free sample"), 1, QStringLiteral("0"));
        // Lines P-00 to P-69. Seventy are enough to run past one page, and "Item 69" marks the end
        // of the order.
        for (int i = 0; i < 70; ++i)
            OrderLine(103, QStringLiteral("P-%1").arg(i, 2, 10, QChar(u'0')), QStringLiteral("Item %1").arg(i), 2, QStringLiteral("3.25"));
        Commit();
        Open(QStringLiteral("Merisand"));
        TAccountingFrm *w = AccountingFrm;
        w->PageControl->setCurrentWidget(w->InventoryTab);
        w->InventoryControl->setCurrentWidget(w->PurchasesTab);
        QCOMPARE(AcctMod->OrdersQry->RecordCount(), 4);

        // The name is taken before the refused print, so the missing file proves that nothing was
        // sent to the printer. The same name then serves for the real print.
        QString pdf = NextPdf();
        w->OrdersPrintBtn->click();
        QVERIFY(Shown->Saw(QStringLiteral("There are no records selected to print!")));
        QVERIFY(!QFile::exists(pdf));

        // Each select adds to what is selected already, and the Rows flag widens it to the whole
        // row; selectedRows() counts a row only when all its columns are selected. Rows 0 to 2 are
        // orders 101 to 103.
        QItemSelectionModel *sel = w->OrdersGrid->selectionModel();
        for (int r : {0, 1, 2})
            sel->select(w->OrdersGrid->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        w->OrdersPrintBtn->click();
        const QString text = PdfText(pdf);
        // The count tells case apart, so the heading "Purchase Order cont." of a following page is
        // not taken for another form.
        QCOMPARE(text.count(QStringLiteral("PURCHASE ORDER")), 3);
        QVERIFY2(text.contains(QStringLiteral("To: Hay Barn")) && text.contains(QStringLiteral("To: Tack Shop"))
                     && text.contains(QStringLiteral("PO 101")) && !text.contains(QStringLiteral("PO 104")),
                 qPrintable(text));
        // The gaps are matched as any white space, because the spacing in text taken from a PDF
        // depends on the layout.
        QVERIFY(QRegularExpression(QStringLiteral("10\\s+HB-1\\s+Timothy bale\\s+12\\.50")).match(text).hasMatch());
        QVERIFY(QRegularExpression(QStringLiteral("TS-9\\s+Free sample\\s*\\n")).match(text).hasMatch()); // no price shown for 0.00
        // the long order goes on under the continuation heading and the columns
        QVERIFY(PdfPageCount(pdf) >= 4);
        // Order 103 is printed last, so the last page is the end of the long order.
        const QString last = PdfText(pdf, PdfPageCount(pdf));
        QVERIFY2(last.contains(QStringLiteral("Purchase Order cont.")) && last.contains(QStringLiteral("Quantity"))
                     && last.contains(QStringLiteral("Item 69")),
                 qPrintable(last));
        // The vendor of order 103 has no row: the form is still printed, with nothing after "To:".
        QVERIFY(text.contains(QStringLiteral("To:          \n")) || QRegularExpression(QStringLiteral("To:\\s*\\n")).match(text).hasMatch());
        // the selection is still there for the next print
        QCOMPARE(sel->selectedRows().size(), 3);
    }

    void listsPrintTheirRowsFiftyToAPage()
    {
        TAccountingFrm *w = AccountingFrm;
        Open(QStringLiteral("Merisand"));
        // One name for the three refused prints, and then for the first listing that does print.
        QString pdf = NextPdf();
        w->VendorListingMnu->trigger();
        QVERIFY(Shown->Saw(QStringLiteral("There are no vendors to print!")));
        w->PurchaseOrdersMnu->trigger();
        QVERIFY(Shown->Saw(QStringLiteral("There are no orders to print!")));
        AcctObj->RefreshInventory();
        w->InvPrintBtn->click();
        QVERIFY(Shown->Saw(QStringLiteral("There is no inventory to print!")));
        QVERIFY(!QFile::exists(pdf));

        // Eleven characters this time, so the printed mask has seven stars before 6789.
        Vendor(1, QStringLiteral("Hay Barn"), {{QStringLiteral("SS"), QStringLiteral("123-45-6789")}});
        Vendor(2, QStringLiteral("Zed Tack"));
        for (int i = 0; i < 55; ++i)
            Part(1, QStringLiteral("HB-%1").arg(i, 2, 10, QChar(u'0')), QStringLiteral("Bale %1").arg(i), QStringLiteral("1"));
        Commit();
        Shown->Answer(mrYes); // with the parts
        w->VendorListingMnu->trigger();
        QVERIFY(Shown->Saw(QStringLiteral("Include vendor parts in report?")));
        // Two vendors and 55 parts are 57 rows, more than the 50 of one page and fewer than the
        // 100 of two.
        QCOMPARE(PdfPageCount(pdf), 2);
        const QString p1 = PdfText(pdf, 1), p2 = PdfText(pdf, 2);
        QVERIFY2(p1.contains(QStringLiteral("Vendors")) && p1.contains(QStringLiteral("Association: National Barrel Horse"))
                     && p1.contains(QStringLiteral("*******6789")) && !p1.contains(QStringLiteral("123-45")),
                 qPrintable(p1));
        QVERIFY2(p2.contains(QStringLiteral("Vendors Listing cont.")) && p2.contains(QStringLiteral("PartNo"))
                     && p2.contains(QStringLiteral("Address")) && p2.contains(QStringLiteral("Zed Tack")),
                 qPrintable(p2));
        // The parts are split between the pages, so the two counts are added: none is lost or
        // printed twice at the page break.
        QCOMPARE(p1.count(QStringLiteral("Bale ")) + p2.count(QStringLiteral("Bale ")), 55);
        // a vendor without parts: the parts heading and no rows
        QCOMPARE(p2.count(QStringLiteral("PartNo")), 2);

        // one vendor's parts, portrait: the vendor and 49 parts make the page's 50 rows
        pdf = NextPdf();
        // The button prints the parts of the current vendor, so the list is put on Hay Barn, the
        // one that has parts.
        AcctMod->VendorsQry->First();
        w->VPartsPrintBtn->click();
        QCOMPARE(PdfPageCount(pdf), 2);
        // The other 55 - 49 = 6 parts go to the second page.
        QCOMPARE(PdfText(pdf, 1).count(QStringLiteral("Bale ")), 49);
        QVERIFY(PdfText(pdf, 2).contains(QStringLiteral("Vendor Parts cont.")));

        // Answered No, the listing is the two vendors alone and fits one page.
        pdf = NextPdf();
        Shown->Answer(mrNo);
        w->VendorListingMnu->trigger();
        QCOMPARE(PdfPageCount(pdf), 1);
        QVERIFY(!PdfText(pdf).contains(QStringLiteral("Bale")));
    }

    // The 1099 list: the chosen year's checks, voided ones left out, by
    // vendor or contestant, at least the threshold; two forms a page and the 1096.
    void form1099()
    {
        // The payer's side of the forms. The tax number 59-1234567 is looked for on the 1099 and
        // the 1096, and the contact Rita Roe on the 1096.
        Exec(QStringLiteral("INSERT INTO SetupDet (Association, PName, Address, City, State, Zip, SS, Contact, Phone, Email) VALUES "
                            "(:A, 'Double R Productions', '1 Arena Rd', 'Ocala', 'FL', '34470', '59-1234567', 'Rita Roe', "
                            "'352-555-0100', 'office@doubler.test')"),
             {{QStringLiteral("A"), Assoc}});
        Vendor(7, QStringLiteral("Hay Barn"), {{QStringLiteral("SS"), QStringLiteral("12-3456789")}});
        Contestant(21, QStringLiteral("Ann Able"), QStringLiteral("111-22-3333"));
        Contestant(22, QStringLiteral("Bea Bold"), QStringLiteral("444-55-6666"));
        Contestant(23, QStringLiteral("Cy Close"), QStringLiteral("777-88-9999"));
        const QDate d(2025, 6, 1);
        // Each check is below 600, so the vendor is listed only if the three are added up: 300 +
        // 300 + 280 = 880.
        for (const char *a : {"300", "300", "280"}) // 880.00 in three checks
            Check(d, QString::fromLatin1(a), {{QStringLiteral("VENDID"), 7}, {QStringLiteral("RNAME"), QStringLiteral("Hay Barn")}});
        // One cent below the threshold, while the next check meets it exactly. Together they pin
        // the rule to "at least 600".
        Check(d, QStringLiteral("599.99"), {{QStringLiteral("RIDERID"), 21}});
        Check(d, QStringLiteral("600.00"), {{QStringLiteral("RIDERID"), 22}});
        Check(d, QStringLiteral("500.00"), {{QStringLiteral("RIDERID"), 23}});
        // Counted, this would lift contestant 23 to 500 + 400 = 900 and onto the list. The check
        // of the year before would do the same.
        Check(d, QStringLiteral("400.00"), {{QStringLiteral("RIDERID"), 23}}, false, QStringLiteral("Voided"));
        Check(QDate(2024, 12, 31), QStringLiteral("900.00"), {{QStringLiteral("RIDERID"), 23}}); // the year before
        // Together with her other check Ann would have 599.99 + 750.00 = 1,349.99. She must stay
        // off the first list and show 750 alone under "Payouts".
        Check(d, QStringLiteral("750.00"), {{QStringLiteral("RIDERID"), 21}}, true); // a winner payment
        Commit();
        TForm1099Frm *f = Form1099Frm;
        // Year and kind of payment are set before the form is shown, and the list is then read
        // without pressing Refresh.
        f->YearFld->setValue(2025);
        f->PayoutsCk->setChecked(false);
        f->show();
        // An unset VendID or RiderID reads as empty text, hence the two bars side by side in each
        // expected row.
        QCOMPARE(LocalRows(QStringLiteral("SELECT RName, VendID, RiderID, Credits FROM Journal1099 ORDER BY RName")),
                 (QStringList{"Bea Bold||22|600", "Hay Barn|7||880"}));
        QCOMPARE(f->JournalQry->RecordCount(), 2);
        // winner payments are counted apart, under "Payouts"
        f->PayoutsCk->click();
        QCOMPARE(LocalRows(QStringLiteral("SELECT RName, Credits FROM Journal1099")), QStringList{"Ann Able|750"});
        f->PayoutsCk->click();
        // the threshold is typed: the list follows; text that is no amount leaves it
        f->AmountFld->clear();
        // At 500 the list takes in Ann with 599.99 and Cy with exactly 500.00, beside Bea and Hay
        // Barn.
        QTest::keyClicks(f->AmountFld, QStringLiteral("500"));
        QCOMPARE(f->JournalQry->RecordCount(), 4);
        // The field now holds "500x". The list keeps its four rows instead of falling back to none
        // or all, and the status label says why.
        QTest::keyClicks(f->AmountFld, QStringLiteral("x"));
        QCOMPARE(f->JournalQry->RecordCount(), 4);
        QVERIFY(f->StatusLbl->text().contains(QStringLiteral("is not an amount")));

        // Drops the messages shown so far, so the check below can be met only by this print.
        Shown->Clear();
        f->PrintBtn->click();
        QVERIFY(Shown->Saw(QStringLiteral("Please select record(s) to print.")));
        // Replaces the whole text, the stray "x" included, before the list is read again.
        f->AmountFld->setText(QStringLiteral("500.00"));
        f->RefreshBtn->click();
        QCOMPARE(f->JournalQry->RecordCount(), 4); // Ann 599.99, Bea, Cy 500.00, Hay Barn
        // three of them: two forms on the first page, one on the second, the 1096 on a third
        for (int r : {1, 2, 3})
            f->JournalGrid->selectionModel()->select(f->JournalGrid->model()->index(r, 0),
                                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
        const QString pdf = NextPdf();
        Shown->Answer(mrOk); // the printer
        Shown->Answer(mrYes);
        f->PrintBtn->click();
        QVERIFY(Shown->Saw(QStringLiteral("Print 1096 Form?")));
        QCOMPARE(PdfPageCount(pdf), 3);
        const QString p1 = PdfText(pdf, 1), p2 = PdfText(pdf, 2), p3 = PdfText(pdf, 3);
        // Two forms share the page, so the payer's name is printed twice on it.
        QVERIFY2(p1.contains(QStringLiteral("Bea Bold")) && p1.contains(QStringLiteral("444-55-6666"))
                     && p1.contains(QStringLiteral("Cy Close")) && p1.count(QStringLiteral("Double R Productions")) == 2,
                 qPrintable(p1));
        QVERIFY2(p2.contains(QStringLiteral("Hay Barn")) && p2.contains(QStringLiteral("12-3456789"))
                     && p2.contains(QStringLiteral("880.00")) && p2.contains(QStringLiteral("59-1234567")),
                 qPrintable(p2));
        QVERIFY2(!p1.contains(QStringLiteral("Ann Able")), qPrintable(p1));
        // The 1096 gives the payer's number, the count of forms and their total: 600 + 500 + 880 =
        // 1,980.00 for 3 payees. The total is formatted with the current locale, as its separators
        // differ from one to another, and escaped so that a point in it matches only a point.
        QVERIFY2(QRegularExpression(QStringLiteral("59-1234567\\s+3\\s+") + QRegularExpression::escape(QLocale().toString(1980.0, 'f', 2)))
                         .match(p3)
                         .hasMatch()
                     && p3.contains(QStringLiteral("Rita Roe")),
                 qPrintable(p3));

        // two payees and no 1096: one page, no empty one after it
        f->JournalGrid->clearSelection();
        // Bea and Cy fill exactly one page. The earlier selection had to be cleared first, since
        // select adds to it.
        for (int r : {1, 2})
            f->JournalGrid->selectionModel()->select(f->JournalGrid->model()->index(r, 0),
                                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
        const QString two = NextPdf();
        Shown->Answer(mrOk);
        Shown->Answer(mrNo);
        f->PrintBtn->click();
        QCOMPARE(PdfPageCount(two), 1);
    }

    // Tests the adding up by itself, on checks made in memory with no table or form behind them. A
    // check that names both a vendor and a contestant counts for the vendor alone.
    void payeesAddUpByVendorOrContestant()
    {
        // Vendor 7 gets 300 + 300 = 600. Contestant 21 gets 200 + 399.99 = 599.99 and drops out;
        // were the first check counted for 21 as well, it would be 899.99 and a third payee.
        // Contestant 22 has 600 in one check.
        const QList<T1099Check> checks{{7, 21, Currency(300)}, {0, 21, Currency(200)}, {7, 0, Currency(300)},
                                       {0, 21, Currency::FromDouble(399.99)}, {0, 22, Currency(600)}};
        const QList<T1099Payee> p = Payees1099(checks, Currency(600));
        // Also guards the indexes below: QCOMPARE leaves the test on a wrong size, before a
        // missing element is read.
        QCOMPARE(p.size(), 2);
        QCOMPARE(p[0].VendID, 7);
        QCOMPARE(p[0].Total.Format(2), QStringLiteral("600.00"));
        QCOMPARE(p[1].RiderID, 22); // 21 had 599.99 of its own
    }
};

// Supplies a main that creates the application object before the test object, which the forms need
// because widgets can't be made without one.
QTEST_MAIN(TestPurchasing)
#include "test_purchasing.moc"
