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

// Whether the stored divisions and places of a timed round still follow its
// times (VTime, the lower the better): by time they never go back, equal
// times share them, and once any entry is placed every timed one is. A time
// corrected since the places were given breaks this. Entries of Div
// noTime, and without a time, are left out.
bool PlacesFollowTimes(std::vector<PayoutCalc::TEntry> entries, const QString &noTime);

} // namespace StandingsCalc
