#pragma once
// How a ledger payment is refunded, as a plain function of the line: not at
// all (refunded already, or no payment), here in the books, or back through
// the online service the way it came. The refund command reads the line,
// asks this, and writes the refund in one unit of work.

#include "platform/CurrencyU.h"

namespace RefundPlanCalc {

enum class TWay { AlreadyRefunded, NotAPayment, Here, ByACH };

// Offline an ACH payment is refunded here like any other: the office pays
// it back by hand.
TWay WayOf(bool Refunded, Currency Payment, bool ACH, bool Online);

} // namespace RefundPlanCalc
