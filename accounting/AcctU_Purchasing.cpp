// The purchasing side's printed lists and forms: purchase orders for their
// vendors, the vendor listing with or without parts, one vendor's parts,
// the orders listing with their lines and the inventory listing.

#include "AcctU.h"
#include "AcctU_Print.h"

#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QLocale>

#include "accounting/AccountingFrmU.h"
#include "accounting/AcctModU.h"
#include "core/Globals.h"
#include "core/PrnObjects.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "platform/DBGridU.h"

namespace {

// Looks the column up by name and gives its display text. A column the dataset lacks gives an
// empty string, so a report prints a blank cell there and the cells after it keep their places.
QString Cell(TDataSet &d, const char *f)
{
    TField *x = d.FindField(QString::fromLatin1(f));
    return x ? x->DisplayText() : QString();
}

// ---------------------------------------------------------------- purchase orders

void OrderLineColumns()
{
    // The widths 10, 15, 45 and 10 are those PrintOrder gives its line cells, so a width changed
    // here must change there too. The font stays at 10-point afterwards, and the caller goes back
    // to 8 before it prints rows.
    PrnObj->SetFont(10, true, true);
    PrnObj->PrintLine({{QStringLiteral("Quantity"), 10}, {QStringLiteral("Part No."), 15}, {QStringLiteral("Description"), 45},
                       {QStringLiteral("Unit Price"), 10}},
                      false);
}

// One purchase order, begun on a page of its own: the order current in
// OrdersQry with the lines OrdersDet holds.
void PrintOrder(TReportFrame &frame)
{
    TQuery *o = AcctMod->OrdersQry;
    TQuery *lines = AcctMod->OrdersDet;
    // Page numbers start again at 1 for this order, since several orders can share one print job.
    GlobalObj->PageNum = 1;
    PrnObj->SetFont(14);
    PrnObj->PrintSubHeader(QStringLiteral(" "));
    PrnObj->PrintSubHeader(QStringLiteral(" "));
    PrnObj->SetFont(14, true, true);
    PrnObj->PrintHeader(QStringLiteral("PURCHASE ORDER"));
    PrnObj->SetFont(12, true);
    PrnObj->PrintHeader(SysObj->PName);
    PrnObj->PrintHeader(SysObj->PAddress);
    PrnObj->PrintHeader(SysObj->PCSZ);
    PrnObj->PrintHeader(QLocale::c().toString(QDate::currentDate(), QStringLiteral("MM/dd/yy")));
    // the vendor quotes the order's number with the goods
    PrnObj->PrintHeader(QStringLiteral("PO ") + Cell(*o, "PO"));
    PrnObj->SetFont(10);
    auto v = LocalQuery(QStringLiteral("SELECT * FROM Vendors WHERE VendID = :VendorID"),
                        {{QStringLiteral("VendorID"), o->FieldValue(QStringLiteral("VENDID"))}});
    v->Open();
    // An order whose vendor is not in Vendors still prints: "To: " stands with nothing after it
    // and the two address lines hold blanks.
    const bool found = !v->IsEmpty();
    const QString six(6, u' ');
    PrnObj->PrintLine({TPrnItem{QStringLiteral("To: ") + (found ? Cell(*v, "RNAME") : QString()), 34}}, false);
    PrnObj->PrintLine({TPrnItem{six + (found ? Cell(*v, "ADDRESS") : QString()), 30}}, false);
    PrnObj->PrintLine({TPrnItem{six + (found ? Cell(*v, "CSZ") : QString()), 30}}, false);
    PrnObj->SetFont(10, true);
    PrnObj->PrintSubHeader(QStringLiteral(" "));
    OrderLineColumns();
    PrnObj->SetFont(8);
    // With OrdersDet closed the form still comes out, with its column headings and no lines.
    if (lines->Active())
        for (lines->First(); !lines->Eof() && !PrnObj->Aborted(); lines->Next()) {
            // Lets the abort window take a click while lines print; the loop's test of Aborted
            // then ends the order early.
            QCoreApplication::processEvents();
            // The price is read as a Currency rather than as display text, so that a price of zero
            // can be left blank on the form.
            const Currency price = lines->FieldByName(QStringLiteral("UPRICE"))->AsCurrency();
            PrnObj->PrintLine({{Cell(*lines, "QTY"), 10},
                               {Cell(*lines, "PARTNO"), 15},
                               {Cell(*lines, "DESCRIPTION"), 45},
                               {price == Currency() ? QString() : price.Format(2).rightJustified(6), 10}},
                              false);
            // A new page starts once fewer than 30 line heights are left. With a page height of
            // 6000 and a line height of 100, that is when AmountPrinted passes 3000. The column
            // headings are then repeated and the font put back to 8 for the lines that follow.
            if (GlobalObj->AmountPrinted + 30 * GlobalObj->LineHeight > Printer()->PageHeight()) {
                PrnObj->RptHeader(QStringLiteral("Purchase Order"), true);
                OrderLineColumns();
                PrnObj->SetFont(8);
            }
        }
    PrnObj->PrintSubHeader(QStringLiteral(" "));
    PrnObj->PrintSubHeader(QStringLiteral(" "));
    PrnObj->SetFont(10, true);
    PrnObj->Skip(2);
    frame.Step();
}

// ---------------------------------------------------------------- listings

struct THeading {
    // Font size of the column titles; the rows below them print in 8-point whatever this is.
    int Size;
    TPrnItems Cells;
};

const THeading VendorColumns{8,
                             {{QStringLiteral("Name"), 10}, {QStringLiteral("Address"), 10}, {QStringLiteral("CSZ"), 20},
                              {QStringLiteral("Phone"), 10}, {QStringLiteral("Email"), 18}, {QStringLiteral("SS"), 12},
                              {QStringLiteral("Terms"), 5}, {QStringLiteral("Debit"), 7}, {QStringLiteral("Credit"), 7},
                              {QStringLiteral("Current"), 7}, {QStringLiteral("Past30"), 7}, {QStringLiteral("Past60"), 7},
                              {QStringLiteral("Past90"), 7}, {QStringLiteral("Balance"), 7}}};
// The blank first column of 10 is the indent under a vendor's row. It matches the lead of 10 that
// PrnVendors passes to Line, followed by cells of 10, 20 and 30.
const THeading PartColumns{8,
                           {{QStringLiteral(" "), 10}, {QStringLiteral("PartNo"), 10}, {QStringLiteral("SKU"), 20},
                            {QStringLiteral("Description"), 30}}};
const THeading OrderColumns{10,
                            {{QStringLiteral("Open"), 10}, {QStringLiteral("PO"), 10}, {QStringLiteral("PDate"), 10},
                             {QStringLiteral("Terms"), 15}, {QStringLiteral("Carrier"), 15}, {QStringLiteral("Ship Via"), 15}}};
// Opens with a blank 10 for the same reason: PrnOrdersList indents an order's lines by 10 and then
// prints widths of 10, 15, 30 and 10.
const THeading OrderDetColumns{10,
                               {{QStringLiteral(" "), 10}, {QStringLiteral("Qty"), 10}, {QStringLiteral("Part No."), 15},
                                {QStringLiteral("Description"), 30}, {QStringLiteral("Unit Price"), 10}}};
const THeading InventoryColumns{10,
                                {{QStringLiteral("SKU"), 15}, {QStringLiteral("Description"), 30}, {QStringLiteral("AvgCost"), 10},
                                 {QStringLiteral("UPrice"), 10}, {QStringLiteral("Begininng"), 10}, {QStringLiteral("Purchases"), 10},
                                 {QStringLiteral("Shipped"), 10}, {QStringLiteral("OnHand"), 10}}};

// Leaves the font at 8-point plain, so rows can follow at once without setting it themselves.
void PrintHeading(const THeading &h)
{
    PrnObj->SetFont(h.Size, true, true);
    PrnObj->PrintLine(h.Cells, false);
    PrnObj->DrawLine();
    PrnObj->SetFont(8);
}

// A listing's pages: at most 50 rows on each, the headings repeated under
// the continuation heading.
class TListing {
public:
    TListing(const QString &Caption, int Max, TPrinterOrientation Orientation, const QString &JobTitle, const QString &Heading,
             const QString &Continued, const THeading &First)
        : Frame(Caption, Max, JobTitle, Orientation), Continued(Continued)
    {
        // Frame is a member, so the print job is already begun when this body prints the first
        // heading.
        PrintReportHeading(Heading, SysObj->AssocDesc);
        PrnObj->FramePage();
        PrintHeading(First);
    }
    // Public so that the report methods can step the gauge. It also ties the job to the listing's
    // lifetime: the job ends when the TListing goes out of scope.
    TReportFrame Frame;

    // A row printed: every kind counts towards the page's 50.
    void Row() { ++Rows; }
    // After a row: a new page once this page holds 50 rows or is full.
    void Check(std::initializer_list<const THeading *> Headings)
    {
        // Two limits work together: the row count, and PageFull for pages that fill sooner because
        // headings and rules take up room without counting as rows. With short pages out of play,
        // 120 single rows break after the 50th and the 100th and leave 20 on the third page.
        if (Rows < 50 && !PrnObj->PageFull(3))
            return;
        PrnObj->RptHeader(Continued, true);
        for (int i = 0; i < 3; ++i)
            PrnObj->PrintSubHeader(QStringLiteral(" "));
        PrnObj->FramePage();
        // The caller names the headings that fit the row coming next, in printing order, so a
        // break among detail rows can repeat the parent's columns and the detail's.
        for (const THeading *h : Headings)
            PrintHeading(*h);
        PrnObj->SetFont(8);
        // Counting starts afresh for the new page; without this each later Check would turn
        // another page.
        Rows = 0;
    }

private:
    // Title given to RptHeader on the pages after the first; it may differ from the first page's
    // heading, as "Vendors Listing" does from "Vendors".
    QString Continued;
    int Rows = 0;
};

// Prints the current record of d as one row, pairing each column name with its cell width. A lead
// above zero puts a blank cell of that width in front, which lines detail rows up with headings
// that open with a blank column.
void Line(TDataSet &d, const QList<std::pair<const char *, int>> &cells, int lead = 0)
{
    TPrnItems items;
    if (lead)
        items << TPrnItem{QStringLiteral(" "), lead};
    for (const auto &[f, w] : cells)
        items << TPrnItem{Cell(d, f), w};
    PrnObj->PrintLine(items, false);
}

} // namespace

void TAcctObj::PrnAllOrders()
{
    TQuery *o = AcctMod->OrdersQry;
    TDBGrid *grid = AccountingFrm ? AccountingFrm->OrdersGrid : nullptr;
    // Nothing is printed without an open, filled orders query and the grid whose selection says
    // which orders to print.
    if (!o->Active() || o->IsEmpty() || !grid)
        return;
    // The selection is copied to plain row numbers first, because the loop below moves the current
    // record and must not depend on what that does to the grid.
    QList<int> rows;
    for (const QModelIndex &i : grid->selectionModel()->selectedRows())
        rows << i.row();
    // Selected rows come in no promised order; sorting prints the orders as the grid lists them.
    std::sort(rows.begin(), rows.end());
    if (rows.isEmpty())
        return;
    // Remembered so the user's current order can be restored once the job is over.
    const int back = o->RecNo();
    {
        // One job with a form per order, so a file keeps every one of them.
        TReportFrame frame(QStringLiteral("Printing Order"), o->RecordCount() + 1, QStringLiteral("Purchase Order"), poPortrait);
        bool first = true;
        for (const int r : rows) {
            if (PrnObj->Aborted())
                break;
            // Grid rows count from 0 and record numbers from 1, so the grid's first row is record
            // 1.
            o->SetRecNo(r + 1); // its lines follow it into OrdersDet
            if (!first) {
                // The page is turned directly on the printer, so AmountPrinted has to be zeroed by
                // hand. Left as it was, the next order's page test would add the previous order's
                // height to its own and break too early.
                Printer()->NewPage();
                GlobalObj->AmountPrinted = 0;
            }
            first = false;
            PrintOrder(frame);
        }
    }
    // The inner block has closed by now, so the job is ended before the record moves back. A
    // position outside the query's records is not restored.
    if (back > 0 && back <= o->RecordCount())
        o->SetRecNo(back);
    for (const int r : rows)
        grid->selectionModel()->select(grid->model()->index(r, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void TAcctObj::PrnVendors(bool Parts)
{
    TQuery *v = AcctMod->VendorsQry;
    TListing list(QStringLiteral("Vendors!"), v->RecordCount() + 1, poLandscape, QStringLiteral("Vendor Listing"),
                  QStringLiteral("Vendors"), QStringLiteral("Vendors Listing"), VendorColumns);
    // Walks VendorsQry itself, so the query is left away from the record it stood on before the
    // report.
    for (v->First(); !v->Eof() && !PrnObj->Aborted(); v->Next()) {
        QCoreApplication::processEvents();
        Line(*v, {{"RNAME", 10}, {"ADDRESS", 10}, {"CSZ", 20}, {"PHONE", 10}, {"EMAIL", 18}, {"SS", 12}, {"TERMS", 7},
                  {"DEBIT", 7}, {"CREDIT", 7}, {"VCURRENT", 7}, {"PAST30", 7}, {"PAST60", 7}, {"PAST90", 7}, {"BALANCE", 7}});
        list.Row();
        if (Parts) {
            PrintHeading(PartColumns);
            // No vendor is passed on here: the loop counts on VendorPartsQry holding the parts of
            // the vendor current in VendorsQry.
            TQuery *p = AcctMod->VendorPartsQry;
            if (p->Active())
                for (p->First(); !p->Eof(); p->Next()) {
                    Line(*p, {{"PARTNO", 10}, {"SKU", 20}, {"DESCRIPTION", 30}}, 10);
                    list.Row();
                    // More parts may follow, so a break here repeats the vendor columns and the
                    // part columns.
                    list.Check({&VendorColumns, &PartColumns});
                }
        }
        PrnObj->DrawLine();
        // The next row is a vendor, so its columns alone are repeated. If the last part has just
        // turned the page, Rows is 0 and this check breaks again only when PageFull says so.
        list.Check({&VendorColumns});
        list.Frame.Step();
    }
}

void TAcctObj::PrnVendorParts()
{
    // Reports on the vendor VendorsQry stands on; the record is read where it is and not moved.
    TQuery *v = AcctMod->VendorsQry;
    TListing list(QStringLiteral("Vendor Parts!"), v->RecordCount() + 1, poPortrait, QStringLiteral("Vendor Parts"),
                  QStringLiteral("Vendor Parts"), QStringLiteral("Vendor Parts"), VendorColumns);
    Line(*v, {{"RNAME", 10}, {"ADDRESS", 15}, {"CSZ", 15}, {"PHONE", 8}, {"EMAIL", 15}, {"SS", 12}, {"DEBIT", 8},
              {"CREDIT", 8}, {"BALANCE", 8}});
    list.Row();
    PrintHeading(PartColumns);
    TQuery *p = AcctMod->VendorPartsQry;
    if (p->Active())
        for (p->First(); !p->Eof(); p->Next()) {
            Line(*p, {{"PARTNO", 15}, {"SKU", 15}, {"DESCRIPTION", 30}}, 10);
            list.Row();
            // The vendor's own row is not repeated on later pages, just the columns of its parts.
            list.Check({&PartColumns});
            list.Frame.Step();
        }
}

void TAcctObj::PrnOrdersList()
{
    TQuery *o = AcctMod->OrdersQry;
    TListing list(QStringLiteral("Orders!"), o->RecordCount() + 1, poLandscape, QStringLiteral("Orders Listing"),
                  QStringLiteral("Orders Listing"), QStringLiteral("Orders Listing"), OrderColumns);
    for (o->First(); !o->Eof() && !PrnObj->Aborted(); o->Next()) {
        QCoreApplication::processEvents();
        Line(*o, {{"OOPEN", 10}, {"PO", 10}, {"PDATE", 10}, {"TERMS", 15}, {"CARRIER", 15}, {"SHIPVIA", 15}});
        list.Row();
        TQuery *d = AcctMod->OrdersDet;
        // An order without lines gets no detail headings, just its own row and the rule under it.
        if (d->Active() && !d->IsEmpty()) {
            PrintHeading(OrderDetColumns);
            for (d->First(); !d->Eof(); d->Next()) {
                Line(*d, {{"QTY", 10}, {"PARTNO", 15}, {"DESCRIPTION", 30}, {"UPRICE", 10}}, 10);
                // Detail lines count like orders: an order with three lines uses four of the
                // page's 50 rows.
                list.Row();
                list.Check({&OrderColumns, &OrderDetColumns});
            }
        }
        PrnObj->DrawLine();
        // The detail loop may already have turned the page; the count is then 0 and the order's
        // closing check normally leaves that page alone.
        list.Check({&OrderColumns});
        list.Frame.Step();
    }
}

void TAcctObj::PrnInventory()
{
    TQuery *i = AcctMod->InventoryQry;
    TListing list(QStringLiteral("Inventory!"), i->RecordCount() + 1, poLandscape, QStringLiteral("Inventory List"),
                  QStringLiteral("Inventory Listing"), QStringLiteral("Inventory Listing"), InventoryColumns);
    for (i->First(); !i->Eof() && !PrnObj->Aborted(); i->Next()) {
        QCoreApplication::processEvents();
        Line(*i, {{"SKU", 15}, {"DESCRIPTION", 30}, {"AVGCOST", 10}, {"UPRICE", 10}, {"BEGINNING", 10}, {"PURCHASES", 10},
                  {"SHIPPED", 10}, {"ONHAND", 10}});
        list.Row();
        PrnObj->DrawLine();
        // There is one kind of row here, so the count goes up by one between checks and the page
        // turns right after its 50th item at the latest.
        list.Check({&InventoryColumns});
        list.Frame.Step();
    }
}
