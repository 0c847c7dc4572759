/*
 * Gives places to team entries and checks places that were given earlier, with no state kept
 * between calls. The placing sorts a list of indices, so the caller's entries are changed but stay
 * in their order. The check sorts its own copy and only returns an answer.
 */
#include "StandingsCalcU.h"

#include <algorithm>
#include <numeric>

namespace StandingsCalc {

using PayoutCalc::NoTime;
using PayoutCalc::TEntry;

void TeamPlaces(std::vector<TEntry> &entries, bool useTime)
{
    std::vector<size_t> ix(entries.size());
    std::iota(ix.begin(), ix.end(), size_t(0));
    const auto value = [useTime](const TEntry &e) { return (useTime ? e.RTime : e.RTime1).value_or(0); };
    std::stable_sort(ix.begin(), ix.end(), [&](size_t a, size_t b) {
        const TEntry &x = entries[a], &y = entries[b];
        const int cx = useTime ? x.Cows : x.Cows1, cy = useTime ? y.Cows : y.Cows1;
        if (cx != cy)
            return cx > cy;
        return value(x) < value(y);
    });
    int position = 1, place = 1;
    double previous = 0;
    for (size_t i : ix) {
        TEntry &e = entries[i];
        if (!(e.RTime.value_or(0) > 0))
            continue;
        const double v = value(e);
        if (v >= NoTime)
            continue;
        // Ties share a place and the next time skips ahead: times 10, 10 and 12 get places 1, 1
        // and 3, because position moves on for each placed entry.
        if (v != previous)
            place = position;
        ++position;
        e.Div = QStringLiteral("1D");
        e.Place = place;
        previous = v;
    }
    for (size_t i : ix) {
        TEntry &e = entries[i];
        if (e.RTime.value_or(0) > 0 && value(e) >= NoTime) {
            e.Div = QStringLiteral("NT");
            e.Place = 0;
        }
    }
}

bool PlacesFollowTimes(std::vector<PayoutCalc::TEntry> entries, const QString &noTime)
{
    // Dropping entries without a VTIME here is what allows the sort and the loop below to
    // dereference it.
    std::erase_if(entries, [&](const PayoutCalc::TEntry &e) { return e.Div == noTime || !e.VTime || *e.VTime <= 0; });
    // With no place given yet, or no entries left, there is nothing to contradict.
    const bool placed = std::any_of(entries.begin(), entries.end(), [](const PayoutCalc::TEntry &e) { return e.Place > 0; });
    if (!placed)
        return true;
    std::stable_sort(entries.begin(), entries.end(),
                     [](const PayoutCalc::TEntry &a, const PayoutCalc::TEntry &b) { return *a.VTime < *b.VTime; });
    for (size_t i = 0; i < entries.size(); ++i) {
        const PayoutCalc::TEntry &e = entries[i];
        if (e.Place <= 0)
            return false;
        if (i == 0)
            continue;
        const PayoutCalc::TEntry &p = entries[i - 1];
        const auto key = [](const PayoutCalc::TEntry &x) { return std::pair(x.Div, x.Place); };
        // Equal times need the same division and place; a later time must not have a smaller pair.
        // The division is compared first, as text, so 1D place 5 followed by 2D place 1 is in
        // order.
        if (*p.VTime == *e.VTime ? key(p) != key(e) : key(e) < key(p))
            return false;
    }
    return true;
}

} // namespace StandingsCalc
