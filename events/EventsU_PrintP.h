#pragma once
// Type and money cells that the event reports share.

#include <QString>

#include "platform/CurrencyU.h"

class TField;

namespace EventPrint {

// The printer's type: size, bold, underlined.
void Style(int size, bool bold = false, bool underline = false);
// Money as the reports print it ("$1,234.50", "($12.50)"), a blank for
// an empty column.
QString Money(const TField *f);
QString Money(const Currency &c);

} // namespace EventPrint
