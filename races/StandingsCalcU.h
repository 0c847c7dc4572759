#pragma once
// Standings the payout arithmetic does not cover, as plain functions over
// PayoutCalc's entries: the places of a team round. TRaceObj reads the
// rows, calls these and writes Div and Place back.

#include <vector>

#include "races/PayoutCalcU.h"

namespace StandingsCalc {

// Team entries by cattle (more first), then time; only entries that ran
// (RTime above 0) are placed: "1D" and a place, a tie being the same time
// whatever the cattle; a no-time is "NT" with place 0. Entries that did not
// run keep their Div and Place.
void TeamPlaces(std::vector<PayoutCalc::TEntry> &entries, bool useTime);

} // namespace StandingsCalc
