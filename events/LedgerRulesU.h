#pragma once
// The rules of the contestant ledger's rows (contestants, animals, teams,
// ledger lines, memo values, memberships and their standings): one set a
// table, the same for every dataset of that table. The ...List sets are
// what the main window's shared lists add after the rules.

#include <functional>

#include "core/TableRulesU.h"

class TQryMod;

namespace LedgerRules {

// WholeName: the dataset shows the name whole only (no first and last).
TTableRules Contestants(bool WholeName = false);
TTableRules ContestantList();
TTableRules Animals();
TTableRules AnimalList();
TTableRules Teams();
TTableRules TeamList();
// A team built in a class round (its header, healers and members): the
// teams' rules but the filling of a contestant's own team.
TTableRules RoundTeams();
// Balance shows the balance of the window the lines are in.
TTableRules Lines(const std::function<void()> &Balance);
TTableRules LineList();
// Only a line's delete: the entries made from it go with it.
TTableRules LineDeletes(const std::function<void()> &Balance);
TTableRules MemoValues();
TTableRules Memberships();
TTableRules MembershipList();
TTableRules Standings();

// A contestant renamed: his entries and ledger lines in Association that
// carry the name Before take Name, in the caller's unit of work.
void CarryRename(const QString &Association, int RiderID, const QString &Name, const QString &Before);

// Fastens the sets above onto the shared datasets of Mod.
void FastenShared(TQryMod &Mod);

} // namespace LedgerRules
