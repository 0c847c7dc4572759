#pragma once
// The rules of the member points results (headers, their classes and
// divisions, and the placings): each placing's points and money are kept in
// the contestant's membership standings, in the same unit of work. The
// ...List sets are what the shared lists add: each level shows the rows of
// the one above, and a header or class deleted there takes its rows with it.

#include "core/TableRulesU.h"

class TQryMod;

namespace PointsRules {

TTableRules Results();
TTableRules ResultClasses();
TTableRules Placings();

// Fastens the sets above onto the shared datasets of Mod.
void FastenShared(TQryMod &Mod);

} // namespace PointsRules
