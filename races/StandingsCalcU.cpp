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

} // namespace StandingsCalc
