/*
 * Decides which payments go out and how account numbers are grouped for reading, working on its
 * arguments alone. PlanTransfers gives each payee a verdict and adds him to the totals or the
 * error lines. KeyReads sorts the numbers first, then cuts them into ranges and lists.
 */
#include "ACHPlanCalcU.h"

#include <algorithm>

namespace ACHPlanCalc {

TPlan PlanTransfers(const std::vector<TPayee> &Payees, Currency Fee)
{
    TPlan plan;
    for (const TPayee &p : Payees) {
        TVerdict v;
        // The missing account is tested first, so such a payee stays Open whatever Bank says and
        // does not reach ErrorRecs.
        if (p.CustID < 1) {
            v.Why = QStringLiteral("has no Stadivo account");
            v.StaysOpen = true;
        } else if (p.Bank == TBank::Missing || p.Bank == TBank::Incomplete) {
            v.Why = QStringLiteral("has no bank account on Stadivo");
        } else if (p.Bank == TBank::BadRoute) {
            v.Why = QStringLiteral("has a bank route that is not 9 characters long");
        }
        if (v.Sent()) {
            plan.Paid += p.Credit;
            plan.Fees += Fee;
            ++plan.Sent;
        } else {
            plan.Errors << p.RName + u' ' + v.Why
                               + (v.StaysOpen ? QStringLiteral(". It stays Open.") : QStringLiteral(". Marked Error."));
            if (!v.StaysOpen)
                plan.ErrorRecs.push_back(p.Rec);
        }
        plan.Verdicts.push_back(v);
    }
    return plan;
}

TKeyReads KeyReads(std::vector<int> Keys, int Spread, int MinRun, int ListSize)
{
    std::sort(Keys.begin(), Keys.end());
    Keys.erase(std::unique(Keys.begin(), Keys.end()), Keys.end());
    TKeyReads out;
    std::vector<int> rest;
    const size_t n = Keys.size();
    for (size_t i = 0; i < n;) {
        size_t j = i;
        // Stretches from Keys[i] while the span fits Spread for each number: at Spread 8, 100 and
        // 108 span 9 of 16 allowed, but 130 as a third would span 31 of 24. The 64-bit arithmetic
        // keeps wide spans from overflowing.
        while (j + 1 < n && qint64(Keys[j + 1]) - Keys[i] + 1 <= qint64(Spread) * qint64(j + 2 - i))
            ++j;
        if (j + 1 - i >= size_t(std::max(MinRun, 1))) {
            out.Ranges.push_back({Keys[i], Keys[j]});
            i = j + 1;
        } else {
            rest.push_back(Keys[i]);
            ++i;
        }
    }
    // ListSize must be above 0, or this loop would not advance.
    for (size_t at = 0; at < rest.size(); at += size_t(ListSize))
        out.Lists.emplace_back(rest.begin() + qsizetype(at),
                               rest.begin() + qsizetype(std::min(rest.size(), at + size_t(ListSize))));
    return out;
}

} // namespace ACHPlanCalc
