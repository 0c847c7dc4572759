#pragma once
// The "Accounting" window: the chart of accounts with its balances, the
// general journal with its filters and totals, the check register, the
// association's default accounts and its bank account, the period panel (an
// event, the fiscal year or two dates), and the commands that enter journal
// lines, write checks, clear the journal and the chart, compute the
// balances and close the year. The window decides what runs after which
// question; the work itself is AcctObj's, and so are the reports of its
// Reports menu.

#include <QDialog>
#include <memory>

#include "platform/DataSetU.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QLabel;
class TDBNavigator;
class QWidget;
class TDBGrid;

namespace Ui {
class TAccountingFrm;
}

// A bank number as the window shows it: all but its last four digits masked.
QString MaskLastFour(const QString &Number);

class TAccountingFrm : public QDialog {
    Q_OBJECT
public:
    explicit TAccountingFrm(QWidget *parent = nullptr);
    ~TAccountingFrm() override;

    QTabWidget *PageControl;
    QWidget *AccountsTab, *JournalTab, *ChecksTab, *VendorsTab, *InventoryTab, *DefaultsTab, *OnlineBankingTab;
    QRadioButton *EventBtn, *DateBtn;
    QComboBox *EventsCombo, *GJAcctCombo, *AcctLuCombo, *DetailAcctCombo;
    QDateEdit *BeginDate, *EndDate, *ReceivingDate;
    QCheckBox *AccountCk, *WebCk, *DepositCk, *RefundedCk, *ChargesCk, *APBalancesCk, *DetailAcctCk;
    QTableWidget *CksGrid;
    TDBNavigator *AccountsNav;
    // The Online Banking page: the bank account as stored, numbers masked.
    QLineEdit *BankStartNum, *BankNameFld, *BankRouteFld, *AccountNameFld, *AccountNumberFld;
    QComboBox *BankForm;
    QLabel *BankSignature1, *BankSignature2;
    QCheckBox *BankOnlineCk, *SavingsBankCk;
    // The default accounts page: a number and a picker per posting kind.
    struct TDefRow {
        QString NumberCol, DescriptionCol;
        QLineEdit *Number;
        QComboBox *Picker;
    };
    QList<TDefRow> DefRows;
    QLineEdit *Inv, *TF, *DebitsFld, *CreditsFld, *DiffFld;
    TDBGrid *AccountsGrid, *GJGrid;
    QPushButton *AcctRefreshBtn, *ComputeBtn, *GJRefreshBtn, *OkBtn, *AcctPrintBtn, *GJPrintBtn, *ChkRefreshBtn, *ChkPrintBtn,
        *ChkDeleteBtn, *ModifyBtn;
    QMenuBar *MainMenu1;
    QAction *SpecifyDefAcctsMnu, *OnlineBankingMnu, *ClearAccountsMnu, *ReLoadDefAcctsMnu, *GJRefreshMnu, *JournalEntriesMnu,
        *ClearJournalMnu, *ExpJournalMnu, *ChecksRefreshMnu, *EditChecksMnu, *ClassChecksMnu, *CloseYearMnu, *HelpMnu;
    // Reports, in the menu's order; those whose report is not built stay disabled.
    QAction *IncomeStatementMnu, *BalanceSheetMnu, *PrnGJMnu, *PrnAcctsMnu, *DefAcctInfoMnu, *CkRegisterMnu,
        *VendorListingMnu, *PurchaseOrdersMnu, *InventoryListingMnu, *Form1099Mnu;
    TQuery *EventsQry;
    // The vendors and inventory pages (AccountingFrmU_Vendors.cpp).
    TDBGrid *VendorsGrid, *VendorPartsGrid, *OrderHistoryGrid, *InventoryGrid, *OrdersGrid, *OrderDetGrid, *ReceivedGrid;
    TDBNavigator *VendorsNav, *VendorPartsNav, *InventoryNav, *OrdersNav, *OrderDetNav, *ReceivedNav;
    QTabWidget *InventoryControl;
    QWidget *PartsTab, *PurchasesTab, *ReceivingTab, *VendorPartsPanel, *OrderHistoryPanel;
    QCheckBox *ShowAllOrdersCk, *ViewOpenCk, *SelectAllCk;
    QPushButton *VendPrintBtn, *VendDeleteBtn, *VendRefreshBtn, *VPartsPrintBtn, *VPartsDeleteBtn, *InvPrintBtn,
        *InvDeleteBtn, *InvRefreshBtn, *OrdersPrintBtn, *OrdersDeleteBtn, *OrdersRefreshBtn, *OrderDetDeleteBtn,
        *OrderDetRefreshBtn, *ReceivedRefreshBtn;
    QAction *LookupVendorMnu;
    // The page the next showing opens on; the accounts page when null.
    QWidget *OpenPage = nullptr;

    // The period choice reads "<Fiscal Year>".
    bool FiscalYear() const;
    // The events list as at an association switch: "<Fiscal Year>", then
    // the association's events, newest first.
    void FillEvents();
    // The account lists from the association's accounts.
    void FillAccounts();
    // The Online Banking page from the bank account row of AcctMod.
    void ShowBank();
    // The clipboard's picture as the bank account's signature 1 or 2.
    void PasteSignature(int n);
    // The default-account pickers from the association's accounts.
    void FillPickers();
    // Admin or Power may clear, close and change bank data; true when the
    // user may, after telling the user otherwise.
    static bool PowerUser();

public slots:
    void FormShow();
    void FormClose();
    void PageControlChange(int index);
    void EventBtnClick();
    void EventsComboChange(int index);
    void BeginDateChange();
    void EndDateChange();
    void AccountCkClick();
    void AcctRefreshBtnClick();
    void ComputeBtnClick();
    void GJRefreshBtnClick();
    void GJRefreshMnuClick();
    void ClearJournalMnuClick();
    void ClearAccountsMnuClick();
    void ReLoadDefAcctsMnuClick();
    void CloseYearMnuClick();
    void HelpMnuClick();
    void ChkRefreshBtnClick();
    void ChkPrintBtnClick();
    void ChkDeleteBtnClick();
    void EditChecksMnuClick();
    void ClassChecksMnuClick();
    void JournalEntriesMnuClick();
    void ModifyBtnClick();
    void DefAcctInfoMnuClick();
    void DefPickerChosen(int row, int index);
    // General Journal > Export Journal (AccountingFrmU_Export.cpp).
    void ExpJournalMnuClick();
    void ExportJournal(const QString &fName);
    // The vendors and inventory pages (AccountingFrmU_Vendors.cpp).
    void VendorsPageChange();
    void InventoryControlChange();
    void VendDeleteBtnClick();
    void VPartsDeleteBtnClick();
    void InvDeleteBtnClick();
    void OrdersDeleteBtnClick();
    void OrderDetDeleteBtnClick();
    void SelectAllCkClick();
    void ShowOrderHistory();
    void LookupVendorMnuClick();
    // The financial reports (AccountingFrmU_Reports.cpp).
    void PrnAcctsMnuClick();
    void IncomeStatementMnuClick();
    void BalanceSheetMnuClick();
    void PrnGJMnuClick();
    void VendPrintBtnClick();
    void VendorListingMnuClick();
    void VPartsPrintBtnClick();
    void InvPrintBtnClick();
    void OrdersPrintBtnClick();
    void PurchaseOrdersMnuClick();
    void Form1099MnuClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    // "You must select an event to process." when the event period has no
    // event; true when the work may go on.
    bool EventChosen();
    // Enables the built reports and ties them to their handlers.
    void ConnectReports();
    // The vendors and inventory pages' grids, lists and buttons.
    void SetUpVendorPages();
    // Shown to the point-of-sale interface, or the vendor list alone.
    void ShowVendorPages(bool PointOfSale);
    // The print buttons of those pages (AccountingFrmU_Reports.cpp).
    void ConnectPurchasingPrints();
    std::unique_ptr<Ui::TAccountingFrm> ui;
};
