#pragma once
// What an online ledger line becomes in the local books: its posting kind,
// the local ledger rows of that kind and whether it adds a run-list row.
// Plain data in, plain rows out; the download window reads the service and
// writes the rows.

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantHash>
#include <array>
#include <initializer_list>
#include <utility>

#include "core/AppObjU.h"
#include "platform/CurrencyU.h"

// An online ledger line (a wJournal row), as the posting reads it.
struct TWebTrans {
    int Rec = 0;
    QString Association;
    int Event = 0;
    QString EClass;
    int Round = 0;
    int CustID = 0;
    QString RName;
    QString Horse;
    QString Memo;
    int Qty = 0;
    Currency Price, Debit, pDebit, Credit;
    QString Account;
    int Invoice = 0;
    QDate JDate;
    int SellerID = 0;
    int TeamID = 0;
    int TFBatch = 0;
    QString Loc;
    bool Carry = false;
    QString Rank;
    bool Refund = false;
    bool Refunded = false;
    bool Ad = false;
    QString FName;
    bool Dunmeral = false;
    bool Posted = false;
};

enum class TTransKind {
    None,
    Cash,
    CPayments,
    PPayments,
    Sales,
    TSales,
    CSales,
    FSales,
    DNSales,
    PSales,
    AdSales,
    Commissions,
    Returns,
    Payouts,
    BankFees, // also the ACH charges, which post alike
    EPayments,
    Escrow,
    EReturns
};

// The service's ledger account names (its defaults row), by kind.
struct TWebAccountNames {
    QString Cash, CPayments, PPayments, Sales, TSales, CSales, FSales, DNSales, PSales, AdSales, Commissions,
        Returns, Payouts, BankFees, ACHCharges, EPayments, Escrow, EReturns;
};

// The first kind whose name equals the line's account exactly, in the
// service's fixed order; None for any other account (VPayments among them).
// An empty name never matches.
TTransKind TransKind(const QString &account, const TWebAccountNames &names);

// The association's default accounts (its SetupDet row), by column name in
// capitals: "SALESACCOUNT", "DRACCOUNT" ...
using TDefaultAccounts = QHash<QString, int>;

// What the posting knows of a line besides the line itself.
struct TPostContext {
    QString Name;       // the contestant name as prepared (capitalised when asked)
    int Person = 0;     // the local person number, 0 when the account is unknown
    QString TeamName;   // the team of the line's TeamID, empty without one
    bool Teams = false; // the event's Players is "Teams"
    int ClassAccount = 0; // the local account named after the line's class, 0 when none
    TDefaultAccounts Defaults;
};

// The local columns a downloaded line's rows set: the ledger's and the
// run list's, in the order their statements name them.
enum class TCol : quint8 {
    ASSOCIATION,
    EVENT,
    WEB,
    JDATE,
    RMEMO,
    WREC,
    SELLERID,
    CUSTID,
    RIDERID,
    RNAME,
    INVOICE,
    GOS,
    PRICE,
    ECLASS,
    ROUND_NUM,
    HORSE,
    RLOC,
    LEADER,
    HEADER,
    TEAMID,
    TNAME,
    CARRY,
    DGROUP,
    RDRAW,
    DUNMERAL,
    ACH,
    REFUNDED,
    TFBATCH,
    AD,
    FNAME,
    ADREC,
    ACCOUNT,
    DEBIT,
    CREDIT,
    REC,
    USERNAME,
    USERCODE,
    NICKNAME,
    POOL,
    RANK,
    CARRYOVER,
    GJREC,
    Count
};

// A local row of those columns: the value of each column it sets. Thousands
// are built and bound a download, without a column's name looked up.
class TLocalRow {
public:
    TLocalRow() = default;
    TLocalRow(std::initializer_list<std::pair<TCol, QVariant>> values);
    void Set(TCol c, QVariant v);
    // Null for a column not set.
    const QVariant &Value(TCol c) const { return FValues[size_t(c)]; }
    // The columns set, one bit each in the order of TCol.
    quint64 Columns() const { return FSet; }
    static QString Name(TCol c);

private:
    static quint64 Bit(TCol c) { return quint64(1) << unsigned(c); }
    std::array<QVariant, size_t(TCol::Count)> FValues;
    quint64 FSet = 0;
};

// The local ledger rows of a line, without the record number and the user
// columns the caller fills. Empty for None.
QList<TLocalRow> JournalRows(const TWebTrans &t, TTransKind kind, const TPostContext &c);

// Sales into a class that runs (its Race flag) add a run-list row.
bool AddsRunListRow(TTransKind kind, bool classRaces);

// The name on a run-list row and on the leader and header of a sale: the
// team's in a team event, else the contestant's.
QString EntryName(const TWebTrans &t, const TPostContext &c);

// First and last name of an online account's name: the first word and the
// rest after the first space; no space gives no first name.
TNameParts SplitAccountName(const QString &name);

// The debits and credits of the local rows of lines posted together: an
// ACH transfer of the office is posted only as a whole that balances.
struct TPostedSides {
    Currency Debits, Credits;
    bool Balanced() const { return Debits == Credits; }
};
TPostedSides PostedSides(const QList<std::pair<TWebTrans, TTransKind>> &lines);
