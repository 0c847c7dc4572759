#pragma once
// The "Accounting" window as far as the books' core needs it: the chart of
// accounts with its balances, the general journal with its filters and
// totals, the period panel (an event, the fiscal year or two dates), and the
// commands that clear the journal and the chart, compute the balances and
// close the year. The window decides what runs after which question; the
// work itself is AcctObj's.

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
class QWidget;
class TDBGrid;

namespace Ui {
class TAccountingFrm;
}

class TAccountingFrm : public QDialog {
    Q_OBJECT
public:
    explicit TAccountingFrm(QWidget *parent = nullptr);
    ~TAccountingFrm() override;

    QTabWidget *PageControl;
    QWidget *AccountsTab, *JournalTab, *VendorsTab, *InventoryTab;
    QRadioButton *EventBtn, *DateBtn;
    QComboBox *EventsCombo, *GJAcctCombo;
    QDateEdit *BeginDate, *EndDate, *ReceivingDate;
    QCheckBox *AccountCk, *WebCk, *DepositCk, *RefundedCk, *ChargesCk, *APBalancesCk;
    QLineEdit *Inv, *TF, *DebitsFld, *CreditsFld, *DiffFld;
    TDBGrid *AccountsGrid, *GJGrid;
    QPushButton *AcctRefreshBtn, *ComputeBtn, *GJRefreshBtn, *OkBtn;
    QMenuBar *MainMenu1;
    QAction *ClearAccountsMnu, *ReLoadDefAcctsMnu, *GJRefreshMnu, *ClearJournalMnu, *ExpJournalMnu, *CloseYearMnu;
    TQuery *EventsQry;
    // The page the next showing opens on; the accounts page when null.
    QWidget *OpenPage = nullptr;

    // The period choice reads "<Fiscal Year>".
    bool FiscalYear() const;
    // The events list as at an association switch: "<Fiscal Year>", then
    // the association's events, newest first.
    void FillEvents();
    // The account lists from the association's accounts.
    void FillAccounts();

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

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    // "You must select an event to process." when the event period has no
    // event; true when the work may go on.
    bool EventChosen();
    std::unique_ptr<Ui::TAccountingFrm> ui;
};
