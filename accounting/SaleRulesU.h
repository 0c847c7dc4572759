#pragma once
// The rules of the point of sale's rows, one set a table: the counter's
// accounts and their lines, the sections, and the charges sheet's lines.

#include <functional>

#include "core/TableRulesU.h"

class TQryMod;

namespace SaleRules {

// An account opened at the counter becomes the one the lines go to.
TTableRules Accounts();
// A sale line goes with the entries it made.
TTableRules Lines();
// Association names the association a new section belongs to; it is
// numbered over the table and ordered last within its association.
TTableRules Sections(const std::function<QString()> &Association);
TTableRules Charges();

// Fastens the sets above onto the shared datasets of Mod.
void FastenShared(TQryMod &Mod);

} // namespace SaleRules
