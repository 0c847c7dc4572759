/*
 * Classifies a payment line by ordered tests: refunded first, then a positive amount, then online
 * ACH.
 */
#include "RefundPlanCalcU.h"

namespace RefundPlanCalc {

TWay WayOf(bool Refunded, Currency Payment, bool ACH, bool Online)
{
    if (Refunded)
        return TWay::AlreadyRefunded;
    if (Payment <= Currency())
        return TWay::NotAPayment;
    return ACH && Online ? TWay::ByACH : TWay::Here;
}

} // namespace RefundPlanCalc
