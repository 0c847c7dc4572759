#pragma once
// The rules of the online lists' rows, one set a table: ads, play lists and
// their clips, play types, highlights, media and wire items. What they take
// from the open event (online/ does not read the event itself) comes
// through a hook the composition root passes in.

#include <QString>
#include <functional>

#include "core/TableRulesU.h"

class TQryMod;

namespace ListRules {

// What the rows take from the open event.
struct TEventFacts {
    QString Category, App;
    // A tournament's wire goes to the tournament's producer and event.
    bool Tournament = false;
    int TPID = 0, TEvent = 0;
};
using TEventHook = std::function<TEventFacts()>;

TTableRules Ads();
TTableRules PlayLists();
// A clip belongs to the play list in view, and goes last in it.
TTableRules Clips();
// Event gives the category and type a new play type belongs to.
TTableRules PlayTypes(const TEventHook &Event);
TTableRules Highlights();
TTableRules Media();
// A wire item without a description is not stored; a stored one is
// copied to the online service, and a deleted one taken off it.
TTableRules Wire(const TEventHook &Event);

// Fastens the sets above onto the shared datasets of Mod.
void FastenShared(TQryMod &Mod, const TEventHook &Event);

} // namespace ListRules
