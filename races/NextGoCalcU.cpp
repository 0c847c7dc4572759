/*
 * Picks who goes on from rows already read, without touching any data source. The selections over
 * one round return indexes into the rows given, so these must stay unchanged while the result is
 * used; the two over several rounds build new records. Divisions are recognised as runs of equal
 * neighbours, which is why the callers' sort order matters. In the time-based results a time
 * counts only above 0 and below 900.
 */
#include "NextGoCalcU.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

namespace NextGoCalc {

// Text that is no number falls back to 1 just as empty text does: " 3 " gives 3, "A" gives 1.
int GroupNumber(const QString &g)
{
    bool ok = false;
    const int n = g.trimmed().toInt(&ok);
    return ok ? n : 1;
}

int PercentPlaces(int divisionSize, int percent) { return int(std::nearbyint(double(divisionSize) * percent / 100.0)); }

std::vector<size_t> TopOfDivisions(const std::vector<TGoRow> &rows, bool skipNoCattle,
                                   const std::function<int(int divisionSize)> &places)
{
    std::vector<size_t> out;
    for (size_t start = 0; start < rows.size();) {
        size_t end = start;
        while (end < rows.size() && rows[end].Div == rows[start].Div)
            ++end;
        // The places come from the full division, rows without cattle included, but a row passed
        // over uses none up: with 2 places and cows 3, 0, 4 the first and third rows are taken.
        int left = places(int(end - start));
        for (size_t i = start; i < end && left >= 1; ++i) {
            if (skipNoCattle && rows[i].Cows <= 0)
                continue;
            out.push_back(i);
            --left;
        }
        start = end;
    }
    return out;
}

std::vector<size_t> GroupOrder(const std::vector<TGoRow> &rows)
{
    std::vector<size_t> ix(rows.size());
    std::iota(ix.begin(), ix.end(), size_t(0));
    // The indexes are sorted, not the rows. Groups compare as numbers, since as text "10" would
    // come before "9".
    std::stable_sort(ix.begin(), ix.end(), [&](size_t a, size_t b) {
        return std::pair(GroupNumber(rows[a].DGroup), rows[a].RDraw) < std::pair(GroupNumber(rows[b].DGroup), rows[b].RDraw);
    });
    return ix;
}

std::vector<size_t> Qualifiers(const std::vector<TGoRow> &rows, const QSet<TNameAnimal> &earlier, int num,
                               const QString &noTime)
{
    std::vector<size_t> out;
    QHash<QString, QList<TNameAnimal>> marked; // per division
    QString previous;
    int left = 0;
    std::optional<double> lastTime;
    for (size_t i = 0; i < rows.size(); ++i) {
        const TGoRow &r = rows[i];
        if (r.Div == noTime)
            continue;
        if (r.Div != previous) {
            previous = r.Div;
            left = num;
        }
        // Places run out only after a row of this division was marked, so with num of at least 1
        // lastTime is this division's own. With num 2 and times 15.1, 15.3, 15.3, 15.4 the third
        // row goes on as a tie and the fourth does not.
        if (left >= 1) {
            const TNameAnimal key{r.RName, r.Horse};
            if (earlier.contains(key))
                continue;
            bool seen = false;
            for (auto it = marked.cbegin(); it != marked.cend() && !seen; ++it)
                for (const TNameAnimal &m : it.value())
                    if (it.key() == r.Div ? m.first == key.first : m == key)
                        seen = true;
            if (seen)
                continue;
            marked[r.Div] << key;
            out.push_back(i);
            lastTime = r.RTime;
            --left;
        } else if (lastTime && r.RTime && *r.RTime == *lastTime) {
            out.push_back(i); // a tie at the cut-off goes on too
        }
    }
    return out;
}

std::vector<TAverage> Averages(const std::vector<std::vector<TAvgRun>> &rounds, bool cows)
{
    struct TGathered {
        TAverage A;
        std::map<size_t, double> Times; // by counted round
    };
    std::map<TNameAnimal, TGathered> byKey;
    std::vector<TNameAnimal> order;
    for (size_t k = 0; k < rounds.size(); ++k) {
        for (const TAvgRun &run : rounds[k]) {
            const TNameAnimal key{run.RName, run.Horse};
            // Only the first counted round adds entries, and the first row of a name and animal
            // supplies the columns carried over; later rounds can only add times to it.
            if (k == 0 && !byKey.count(key)) {
                TGathered g;
                g.A.RiderID = run.RiderID;
                g.A.Points = run.Points;
                g.A.RName = run.RName;
                g.A.Horse = run.Horse;
                g.A.DGroup = GroupNumber(run.DGroup);
                g.A.RDraw = run.RDraw;
                g.A.Riders = run.Riders;
                byKey.emplace(key, g);
                order.push_back(key);
            }
            auto it = byKey.find(key);
            if (it == byKey.end())
                continue;
            const std::optional<double> t = (cows && k == 0) ? run.VTime : run.RTime;
            // Times are kept per round, so a second row of an entry in one round replaces its time
            // instead of counting twice, and an invalid one takes the time away again.
            if (t && *t > 0 && *t < 900 && (!cows || run.Cows > 0)) {
                it->second.Times[k] = *t;
                if (cows)
                    it->second.A.Cows += run.Cows;
            } else {
                it->second.Times.erase(k);
            }
        }
    }
    std::vector<TAverage> out;
    for (const TNameAnimal &key : order) {
        TGathered &g = byKey.at(key);
        // One time for each round is required: over two rounds 16.2 and 17.1 total 33.3, while an
        // entry with only 16.2 is dropped.
        if (rounds.empty() || g.Times.size() != rounds.size() || (cows && g.A.Cows <= 0))
            continue;
        for (const auto &t : g.Times)
            g.A.Total += t.second;
        out.push_back(g.A);
    }
    return out;
}

std::vector<TBest> BestTimes(const std::vector<std::vector<TBestRun>> &rounds)
{
    std::vector<TBest> out;
    // Holds positions in the result rather than pointers, which would go stale as the vector
    // grows. The ID is keyed by its text.
    QHash<QPair<QString, QString>, size_t> at;
    for (const std::vector<TBestRun> &round : rounds) {
        for (const TBestRun &r : round) {
            if (!r.Time || *r.Time <= 0 || *r.Time >= 900)
                continue;
            const QPair<QString, QString> key{r.RiderID.toString(), r.Horse};
            const auto it = at.constFind(key);
            if (it == at.cend()) {
                at.insert(key, out.size());
                out.push_back({r.RiderID, r.RName, r.Horse, *r.Time});
            } else if (*r.Time < out[*it].Time) {
                out[*it].Time = *r.Time;
            }
        }
    }
    return out;
}

} // namespace NextGoCalc
