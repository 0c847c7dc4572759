#pragma once
// The rules of the run list's rows, one set a table: the entries (through
// the run-list page and the games pages' players), their rides and the
// judges' scores.

#include "core/TableRulesU.h"

class TQryMod;

namespace RunListRules {

TTableRules Entries();
TTableRules Rides();
TTableRules Scores();
// The players list of the games pages: entries too, refused when new.
TTableRules Players();

// Fastens the sets above onto the shared datasets of Mod.
void FastenShared(TQryMod &Mod);

} // namespace RunListRules
