#pragma once
// The accounting object: the views of the books' datasets, the general
// journal view and its clearing, the account balances and the period
// closings, always for the current association (SysObj.Association). It
// keeps almost no state: the rows live in AcctMod, the choices in the
// accounting window.

#include <QString>
#include <vector>

#include "platform/CurrencyU.h"

class TDataSet;

// One account's sums of the journal lines in view, for the balances.
struct TAcctLine {
    int Account = 0;
    Currency Debit;
    Currency Credit;
};

// What the balances write into one account.
struct TAcctBal {
    int Account = 0;
    bool DebitNormal = false; // "Asset" or "Expense" in the category
    Currency Prior;
    Currency Debit;
    Currency Credit;
    Currency Balance;
    bool HasLines = false;
};

// An asset or expense account carries a debit balance, every other one a
// credit balance.
bool DebitNormal(const QString &Category);

// The balances of a chart from the sums of its lines: the chart's rows
// (Account, Category, Prior in chart), the lines' sums by account (in any
// order, accounts missing from the chart are added at the end with an
// empty category), whether the prior amounts count, and the receivables
// account, which takes up the others' net so that the chart's debits equal
// its credits (none is made when its number is 0 or less).
std::vector<TAcctBal> AccountBalances(std::vector<TAcctBal> Chart, const std::vector<TAcctLine> &Sums, bool WithPrior,
                                      int ArAccount, Currency *Net = nullptr);

class TAcctObj {
public:
    bool ChecksHaveRun = false;
    bool JournalHasRun = false;
    double Received = 0; // quantity of the receiving row before its edit

    // Views of AcctMod's datasets for the current association.
    void RefreshAccts();
    void RefreshAcctsLuQry();
    void RefreshDrAcct();
    void RefreshNamesLu();
    void RefreshSetupDet();
    void RefreshVendorParts();
    void RefreshVendors();
    void RefreshOrderDet();
    void RefreshOpenOrders();
    void RefreshOrders();
    void RefreshReceived();
    void RefreshInventory();
    // Deletes the chart the accounts view shows and reopens it.
    void ClearAccts();
    // Deletes the journal lines the journal view shows.
    void ClearGJ();
    void RefreshGJ();
    void ComputeAcctBal();
    void VoidChecks();
    void PostToAR();
    bool PostToYtd();
    void CloseMonth();
    void CloseYear();
    void ShowAccts();
    // The check register of the Checks page: the bank account's checks of
    // the period, each followed by its lines; deleting the listed checks;
    // printing the register (after the printer dialog).
    void RefreshChecks();
    void ClearChecks();
    void PrnCkRegister();
    // "Write Checks", modal.
    void UpdChecks();
    // "General Journal Data Entry", modal.
    void JournalEntries();
    // Recomputes an order line's received quantity and its order's open flag.
    void UpdateReceived(int PO, const QString &PartNo);

    void SetVendorColumns();
};
