/*
 * Works out prices and charge lines from the values passed in, without touching a database.
 */
#include "ChargeCalcU.h"

#include <algorithm>

namespace ChargeCalc {

TPricing Price(const TClassRow &cls, const TRoundRow &rnd, int matchingAccount, int salesAccount)
{
    TPricing p;
    p.Price = cls.Use ? cls.Fee : rnd.Fee;
    p.Matching = matchingAccount;
    p.Account = matchingAccount ? matchingAccount : salesAccount;
    p.PayKind = cls.Use ? cls.EType : rnd.EType;
    return p;
}

// With price 25 and qty 3 this gives three lines of credit 25, or one line of 3 goes and credit
// 75.
std::vector<TLine> Lines(TLine line, int qty, bool quantityLines)
{
    const int count = quantityLines ? qty : 1;
    line.Gos = quantityLines ? 1 : qty;
    line.Credit = line.Price * line.Gos;
    // A negative count would become a huge size_t, so it is raised to zero and gives no lines.
    return std::vector<TLine>(size_t(std::max(count, 0)), line);
}

TLine ItemLine(const TItemRow &item, const QVariant &round, int gos)
{
    TLine l;
    l.EClass = l.RMemo = item.Description;
    l.Dunmeral = item.Dunmeral;
    l.Round = round;
    l.Gos = gos;
    l.Price = item.Credit;
    l.Account = item.Account;
    l.Credit = item.Credit * gos;
    return l;
}

} // namespace ChargeCalc
