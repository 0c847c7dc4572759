#pragma once
#include <functional>
// The accounting object: the views of the books' datasets, the general
// journal view and its clearing, the account balances and the period
// closings, always for the current association (SysObj.Association). It
// keeps almost no state: the rows live in AcctMod, the choices in the
// accounting window.

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantHash>
#include <memory>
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

// The journal's last line of the association's closed years; the fiscal
// year is the lines after it (0: no year closed).
int ClosedThrough();

// ---------------------------------------------------------------- statements

// One account of a financial statement: its chart row and the balance the
// period gives it.
struct TStmtAccount {
    int Account = 0;
    QString Description;
    QString Category;
    Currency Prior, Debit, Credit, Balance;
};

// One category of a statement: its accounts' lines and their total.
struct TStmtSection {
    QString Category;
    QList<std::pair<QString, Currency>> Lines; // description, amount
    Currency Total;
};

struct TStatement {
    QList<TStmtSection> Sections; // in printing order; a category without accounts has none
    Currency Assets, Liabilities, Equity;
    Currency Receivables; // the receivables line of the balance sheet
    Currency Result;      // the period's result: the year-to-date line's addition, or the operating profit
};

// The balance sheet of a chart with its period's balances. Receivables take
// up the others' balances on the credit side, and the period's result (every
// account outside the five balance-sheet categories) is counted once, on the
// year-to-date earnings line, or on a line "Net Income" of Equity when the
// chart has no such account; so assets always equal liabilities and equity.
TStatement BalanceSheet(const std::vector<TStmtAccount> &Chart, int ArAccount, int YtdAccount);
// Income and expense accounts and the operating profit (income less expense).
TStatement IncomeStatement(const std::vector<TStmtAccount> &Chart);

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
    // The order history of the Vendors page into OrdersDet: every line of the
    // current vendor's orders, or the lines of the current vendor part.
    void RefreshOrderHistory(bool AllOrders);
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

    // Financial reports, printed on the chosen printer (the caller shows the
    // printer dialog): the chart of accounts as stored, the balance sheet and
    // the income statement of the window's period, the journal view.
    void PrnAccts();
    void PrnBS();
    void PrnIS();
    void PrnGJ();
    // Purchasing: a purchase order for each order selected in the orders
    // grid; the vendor listing (with each vendor's parts when Parts), the
    // current vendor's parts, the orders with their lines, the stock items.
    void PrnAllOrders();
    void PrnVendors(bool Parts);
    void PrnVendorParts();
    void PrnOrdersList();
    void PrnInventory();
    // The chart with the balances of the window's period, read from the
    // journal by one grouped statement; nothing is stored.
    std::vector<TStmtAccount> PeriodBalances();

    // The producer's bank account for a transfer: the association's bank
    // account when it banks online, else the producer's online account,
    // copied into ServerObj. False, after IncompleteMsg, when it is not
    // complete.
    bool ProducerBank(const QString &IncompleteMsg);
    // Sends Amount to the current contestant by ACH ("Send Money").
    void ProcessACH(Currency Amount);
    // Pays the open ACH check Rec of the journal by ACH; true when paid.
    bool ProcessCheckACH(int Rec);
};

// ---------------------------------------------------------------- ACH transfers
// An ACH transfer is handed to the online service as rows of its database:
// an invoice, the ledger lines and one transfer request per line. The rows
// of one transfer are written in one server transaction, so a failure
// leaves none of them behind.

// A bank account as the transfers carry it.
struct TBankData {
    QString Bank_Name;
    QString Bank_Route;
    QString Account_Name;
    QString Account_Number;
    bool Savings = false;
    // The bank, the route, the account's name and number are there.
    bool Complete() const;
    // Complete, and a route of the nine characters a transfer needs.
    bool Payable() const;
};

// A bank number as it may be shown: every character but the last four
// hidden.
QString MaskedNumber(const QString &Number);
// Money as the dialogs show it, in the user's currency form ("%6.2m").
QString MoneyStr(Currency c, int Width = 6);
// Money in its shortest decimal text: 25, 25.5, 25.05.
QString PlainAmount(Currency c);
// The service's fee for one transfer.
Currency ACHFee();
// The ACH charge of a transfer that is in the books through its checks,
// into the books with it: the fee account debited, the bank credited, both
// lines tied to the service's charge line (FeeRec), so that the download
// never posts that line again. Nothing for a fee of 0.
void BookACHFee(int FeeRec, Currency Fee, const QVariant &EClass, const QVariant &Round, const QString &Memo);
// True when the user may move money: an administrator, or the
// administrator's log-on confirmed in "Restricted Access".
bool MayMoveMoney();
// The payee's online account by its number: true with its bank data (and
// name) when exactly one account has that number.
bool OnlineAccount(int CustID, TBankData &Bank, QString *RName = nullptr);
// The bank data of many online accounts, read by dense stretches of their
// numbers and lists of the others; an account that does not exist is
// missing from the answer.
QHash<int, TBankData> OnlineAccounts(const QList<int> &CustIDs);

// The rows of transfers on the service's connection, in one unit of work
// that Commit() commits and the destructor otherwise rolls back. Numbers
// come back from each insert itself, so two workstations never take each
// other's invoice or line.
class TLocalWork;

class TACHWriter {
public:
    TACHWriter();
    ~TACHWriter();
    TACHWriter(const TACHWriter &) = delete;
    TACHWriter &operator=(const TACHWriter &) = delete;

    // The producer's invoice (ProducerID, IDate, CustID, CustName, Address,
    // CSZ and PmtType "CH" filled in); its number.
    int Invoice(QVariantHash Cols);
    // A line of the online ledger (UserName, ProducerID, JDate, isProduct
    // and Posted filled in); its record number.
    int Line(QVariantHash Cols);
    // A transfer request of a line (UserName, ProducerID, CDate filled in)
    // to or from Bank.
    void Request(QVariantHash Cols, const TBankData &Bank);
    // The producer's side of a transfer from its bank: its line on Account
    // and request for Amount under Memo, then the ACH charge line and
    // request for Fee under FeeMemo. Cols holds the line's other columns.
    // Returns the charge line's record number.
    int ProducerSide(QVariantHash Cols, int Invoice, const QString &Account, const QString &Memo, Currency Amount,
                     const QString &FeeMemo, Currency Fee);
    void Totals(int Invoice, Currency Total);
    void Commit();
    // Commits the transfer, then Local (this workstation's marks that it
    // was sent). A transfer once committed has moved the money: when Local
    // cannot commit, Mark writes the marks again in a work of its own, and
    // when that fails too the user is told that What was sent and must
    // not be sent again. Throws only while nothing was sent; false when the
    // marks are not stored.
    bool CommitWith(TLocalWork &Local, const std::function<void()> &Mark, const QString &What);

private:
    int Insert(const QString &Table, const QVariantHash &Cols, const QString &Key);
    struct TImpl;
    std::unique_ptr<TImpl> D;
};
