#pragma once
// Which of the selected winner payments an ACH run sends, as a plain
// function over what was looked up: a payee without an online account stays
// Open to be sent once he has one, a payee whose bank account is missing or
// cannot take a transfer is marked Error, every other is sent with the
// service's fee. TClassChecksFrm::ProcessACH looks the payees up, calls
// this, asks, and writes the plan in one unit of work.

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "platform/CurrencyU.h"

namespace ACHPlanCalc {

// The payee's bank account on the service, as far as a transfer cares.
enum class TBank { Missing, Incomplete, BadRoute, Payable };

struct TPayee {
    int Rec = 0; // the payment's journal row
    QString RName;
    Currency Credit;
    int CustID = 0; // 0: no online account
    TBank Bank = TBank::Missing;
};

struct TVerdict {
    QString Why;            // why it is not sent; empty when it is
    bool StaysOpen = false; // not sent now, sent once the payee has an account
    bool Sent() const { return Why.isEmpty(); }
};

struct TPlan {
    std::vector<TVerdict> Verdicts; // one a payee, in order
    Currency Paid, Fees;            // of the payments sent
    int Sent = 0;
    QStringList Errors;         // a line a payee not paid, as the user reads it
    std::vector<int> ErrorRecs; // payments to mark Error
};

TPlan PlanTransfers(const std::vector<TPayee> &Payees, Currency Fee);

// How the payees' accounts are read on the service. A list of numbers costs
// the engine about as much for each number as a range costs for dozens of
// rows, so a stretch of numbers that holds at most Spread numbers for each
// one wanted, and at least MinRun wanted, is read by its first and last
// number; the others go in lists of at most ListSize. Every number wanted is
// in exactly one of them, once.
struct TKeyReads {
    std::vector<std::pair<int, int>> Ranges; // first and last number
    std::vector<std::vector<int>> Lists;
};
TKeyReads KeyReads(std::vector<int> Keys, int Spread = 8, int MinRun = 16, int ListSize = 250);

} // namespace ACHPlanCalc
