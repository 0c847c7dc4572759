#pragma once
// The rules of the games' rows, one set a table: the pool's and the
// tournament's games, the rosters, the parks and their fields.

#include "core/TableRulesU.h"

class TQryMod;

namespace GamesRules {

// The pool's games: a tournament game priced as the event's games are.
TTableRules PoolGames();
TTableRules TourneyGames();
// The games of the online tournament the event belongs to.
TTableRules Games();
TTableRules Rosters();
TTableRules Parks();
TTableRules Fields();

// Fastens the sets above onto the shared datasets of Mod.
void FastenShared(TQryMod &Mod);

} // namespace GamesRules
