#pragma once
// The rules of the games' rows, one set a table: the pool's and the
// tournament's games, the rosters, the parks and their fields, the teams
// page's team entries.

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
// A team class round's run-list rows as the teams page builds them: its
// name hash and the contestant it stands on, from its members.
TTableRules TeamEntries();

// Fastens the sets above onto the shared datasets of Mod.
void FastenShared(TQryMod &Mod);

} // namespace GamesRules
