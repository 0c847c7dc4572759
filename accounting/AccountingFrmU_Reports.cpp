// The accounting window's financial reports: each checks that there is
// something to print, shows the printer dialog, then prints.

#include "AccountingFrmU.h"

#include <QAction>
#include <QDir>
#include <QItemSelectionModel>
#include <QPushButton>

#include "accounting/AcctModU.h"
#include "accounting/AcctU.h"
#include "accounting/Form1099FrmU.h"
#include "core/Globals.h"
#include "online/IOModU.h"
#include "platform/DBGridU.h"
#include "platform/DialogsU.h"
#include "platform/PrinterU.h"

namespace {

// The chart reopened; false, after saying so, when it has no account.
bool AccountsToPrint()
{
    // The refresh comes before the test, so the answer rests on the accounts as stored now and the
    // report that follows finds the query open.
    AcctObj->RefreshAccts();
    if (AcctMod->AccountsQry->IsEmpty()) {
        Dialogs::Say(QStringLiteral("There are no accounts to print!"));
        return false;
    }
    return true;
}

// Where no printer is set up a report goes to a PDF file: the user is told
// where (as for the main window's reports), and the Enter that closes the
// message does not reach the window.
void TellSaved()
{
    // Called after the print call has returned. It stays silent when there is no output file name
    // or the printing was aborted.
    TPrinter *p = Printer();
    if (p && !p->OutputFileName().isEmpty() && !p->Aborted())
        Dialogs::ShowMessage(QStringLiteral("The report was saved to ") + QDir::toNativeSeparators(p->OutputFileName()));
}

} // namespace

void TAccountingFrm::ConnectReports()
{
    // Menu entries and page buttons share one slot per report, so the same checks run from either
    // place.
    for (QAction *a : {PrnAcctsMnu, IncomeStatementMnu, BalanceSheetMnu, PrnGJMnu})
        a->setEnabled(true);
    AcctPrintBtn->setEnabled(true);
    GJPrintBtn->setEnabled(true);
    connect(PrnAcctsMnu, &QAction::triggered, this, &TAccountingFrm::PrnAcctsMnuClick);
    connect(AcctPrintBtn, &QPushButton::clicked, this, &TAccountingFrm::PrnAcctsMnuClick);
    connect(IncomeStatementMnu, &QAction::triggered, this, &TAccountingFrm::IncomeStatementMnuClick);
    connect(BalanceSheetMnu, &QAction::triggered, this, &TAccountingFrm::BalanceSheetMnuClick);
    connect(PrnGJMnu, &QAction::triggered, this, &TAccountingFrm::PrnGJMnuClick);
    connect(GJPrintBtn, &QPushButton::clicked, this, &TAccountingFrm::PrnGJMnuClick);
    for (QAction *a : {VendorListingMnu, PurchaseOrdersMnu, InventoryListingMnu, Form1099Mnu})
        a->setEnabled(true);
    connect(VendorListingMnu, &QAction::triggered, this, &TAccountingFrm::VendorListingMnuClick);
    connect(PurchaseOrdersMnu, &QAction::triggered, this, &TAccountingFrm::PurchaseOrdersMnuClick);
    // the stock items print as from the Parts List page
    connect(InventoryListingMnu, &QAction::triggered, this, [this] {
        // InvPrintBtnClick only tests the query as it stands, so the menu reads the stock first;
        // the Parts List page may not have been opened yet.
        AcctObj->RefreshInventory();
        InvPrintBtnClick();
    });
    connect(Form1099Mnu, &QAction::triggered, this, &TAccountingFrm::Form1099MnuClick);
}

// Runs as the last step of SetUpVendorPages, once the four buttons have been taken from the form.
void TAccountingFrm::ConnectPurchasingPrints()
{
    connect(VendPrintBtn, &QPushButton::clicked, this, &TAccountingFrm::VendPrintBtnClick);
    connect(VPartsPrintBtn, &QPushButton::clicked, this, &TAccountingFrm::VPartsPrintBtnClick);
    connect(InvPrintBtn, &QPushButton::clicked, this, &TAccountingFrm::InvPrintBtnClick);
    connect(OrdersPrintBtn, &QPushButton::clicked, this, &TAccountingFrm::OrdersPrintBtnClick);
}

void TAccountingFrm::PrnAcctsMnuClick()
{
    // The tests run left to right and stop at the first refusal, so the printer dialog does not
    // open for an empty chart.
    if (AccountsToPrint() && IOMod->PrintDlg(QStringLiteral("Chart Of Accounts"))) {
        AcctObj->PrnAccts();
        TellSaved();
    }
}

void TAccountingFrm::IncomeStatementMnuClick()
{
    // The period is checked first: without an event the accounts are not read again and the
    // printer dialog stays closed.
    if (EventChosen() && AccountsToPrint() && IOMod->PrintDlg(QStringLiteral("Income Statement"))) {
        AcctObj->PrnIS();
        TellSaved();
    }
}

void TAccountingFrm::BalanceSheetMnuClick()
{
    // Same order of checks as the income statement; a refusal at any step ends the command with
    // nothing printed.
    if (EventChosen() && AccountsToPrint() && IOMod->PrintDlg(QStringLiteral("Balance Sheet"))) {
        AcctObj->PrnBS();
        TellSaved();
    }
}

void TAccountingFrm::PrnGJMnuClick()
{
    TQuery *j = AcctMod->JournalQry;
    // The report prints what is stored, read afresh with the page's choices:
    // the page may have been read before checks or payments were written
    // (a change typed into it is stored first).
    if (j->Active() && j->State() != TDataSetState::Browse)
        j->Post();
    // The pending row is posted before this question, so it is stored even when the print stops
    // here for want of an event.
    if (!EventChosen())
        return;
    AcctObj->RefreshGJ();
    // Tested after the refresh, because the new choices may leave no line although the page still
    // listed some before.
    if (!j->Active() || j->IsEmpty()) {
        Dialogs::Say(QStringLiteral("There are no journal entries to print!"));
        return;
    }
    if (IOMod->PrintDlg(QStringLiteral("General Journal"))) {
        AcctObj->PrnGJ();
        TellSaved();
    }
}

void TAccountingFrm::VendPrintBtnClick()
{
    TQuery *v = AcctMod->VendorsQry;
    // The button prints from the vendors as they are open now and does not read them again; the
    // menu entry does that first.
    if (!v->Active() || v->IsEmpty()) {
        Dialogs::Say(QStringLiteral("There are no vendors to print!"));
        return;
    }
    // Any answer but Yes prints the listing without parts. Only the printer dialog that follows
    // can still call the report off.
    const bool parts = Dialogs::MessageBox(QStringLiteral("Include vendor parts in report?"), Dialogs::Title(),
                                           TMsgButtons::YesNo, TMsgKind::Confirmation)
                       == mrYes;
    if (IOMod->PrintDlg(QStringLiteral("Vendor Listing"))) {
        AcctObj->PrnVendors(parts);
        TellSaved();
    }
}

void TAccountingFrm::VendorListingMnuClick()
{
    // The Vendors page may not have been opened yet, and the button's handler would then find a
    // closed query and report no vendors.
    AcctObj->RefreshVendors();
    VendPrintBtnClick();
}

void TAccountingFrm::VPartsPrintBtnClick()
{
    TQuery *p = AcctMod->VendorPartsQry;
    // The closed test comes first in each of these handlers, so a query that was not opened gets
    // the same message as an empty one.
    if (!p->Active() || p->IsEmpty()) {
        Dialogs::Say(QStringLiteral("There are no vendor parts to print!"));
        return;
    }
    if (IOMod->PrintDlg(QStringLiteral("Vendor Parts"))) {
        AcctObj->PrnVendorParts();
        TellSaved();
    }
}

void TAccountingFrm::InvPrintBtnClick()
{
    TQuery *i = AcctMod->InventoryQry;
    // No refresh here; the Inventory Listing menu entry reads the stock before it calls this.
    if (!i->Active() || i->IsEmpty()) {
        Dialogs::Say(QStringLiteral("There is no inventory to print!"));
        return;
    }
    if (IOMod->PrintDlg(QStringLiteral("Inventory Listing"))) {
        AcctObj->PrnInventory();
        TellSaved();
    }
}

void TAccountingFrm::OrdersPrintBtnClick()
{
    TQuery *o = AcctMod->OrdersQry;
    if (!o->Active() || o->IsEmpty()) {
        Dialogs::Say(QStringLiteral("There are no orders to print!"));
        return;
    }
    // At least one order must be selected in the grid, by hand or through SelectAllCk. The print
    // call below is given no rows.
    if (!OrdersGrid->selectionModel()->hasSelection()) {
        Dialogs::Say(QStringLiteral("There are no records selected to print!"));
        return;
    }
    if (IOMod->PrintDlg(QStringLiteral("Purchase Order"))) {
        AcctObj->PrnAllOrders();
        TellSaved();
    }
}

void TAccountingFrm::PurchaseOrdersMnuClick()
{
    TQuery *o = AcctMod->OrdersQry;
    // Orders already open are used as they stand; only a closed query is read first. Unlike the
    // page's print button, this listing needs no selection.
    if (!o->Active())
        AcctObj->RefreshOrders();
    if (o->IsEmpty()) {
        Dialogs::Say(QStringLiteral("There are no orders to print!"));
        return;
    }
    if (IOMod->PrintDlg(QStringLiteral("Orders Listing"))) {
        AcctObj->PrnOrdersList();
        TellSaved();
    }
}

// The form does its own work; no check or printer dialog comes before it here.
void TAccountingFrm::Form1099MnuClick() { Dialogs::ShowModal(Form1099Frm); }
