#include "ACHPlanCalcU.h"

namespace ACHPlanCalc {

TPlan PlanTransfers(const std::vector<TPayee> &Payees, Currency Fee)
{
    TPlan plan;
    for (const TPayee &p : Payees) {
        TVerdict v;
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

} // namespace ACHPlanCalc
