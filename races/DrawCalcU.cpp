/*
 * Computes draw positions, heats, stock and drag marks from rows in memory and returns the results
 * for the caller to apply; only SortByGroupAndDraw changes its input. Moves and stock refer to
 * rows by index, so they must be applied to the same vector in the same order. Renumber and
 * SpreadRuns take the rows as they come, so any sorting has to be done before them. KeepSplit
 * searches for a better order with TooClose as its score.
 */
#include "DrawCalcU.h"

#include <QHash>

#include <algorithm>
#include <numeric>

namespace DrawCalc {

namespace {

// Orders numeric groups by value and puts them before text groups: 2, 10, A. The text settles ties
// between equal numbers written differently.
struct TGroupKey {
    bool NotNumber;
    int Number;
    QString Text;
    bool operator<(const TGroupKey &o) const
    {
        if (NotNumber != o.NotNumber)
            return o.NotNumber;
        if (Number != o.Number)
            return Number < o.Number;
        return Text < o.Text;
    }
    bool operator!=(const TGroupKey &o) const { return NotNumber != o.NotNumber || Number != o.Number || Text != o.Text; }
};

TGroupKey GroupKey(const QString &g)
{
    bool ok = false;
    const int n = g.trimmed().toInt(&ok);
    return {!ok, ok ? n : 0, g};
}

} // namespace

// Groups that are not numbers count as 0 towards NextGroup: 2, A and 5 give 6, and no groups at
// all give 1.
TDrawState DrawState(const std::vector<TDrawRow> &rows)
{
    TDrawState s;
    int maxGroup = 0;
    for (const TDrawRow &r : rows) {
        s.MaxDraw = std::max(s.MaxDraw, r.RDraw);
        if (!r.DGroup.trimmed().isEmpty()) {
            s.AnyToDraw = true;
            maxGroup = std::max(maxGroup, r.DGroup.trimmed().toInt());
        }
    }
    s.NextGroup = std::max(1, maxGroup + 1);
    return s;
}

void SortByGroupAndDraw(std::vector<TDrawRow> &rows)
{
    std::stable_sort(rows.begin(), rows.end(), [](const TDrawRow &a, const TDrawRow &b) {
        const TGroupKey ka = GroupKey(a.DGroup), kb = GroupKey(b.DGroup);
        if (ka != kb)
            return ka < kb;
        return a.RDraw < b.RDraw;
    });
}

// Numbers the rows from start in their given order and reports only those that differ: draws 1, 2,
// 4 from start 1 give one move, row index 2 to position 3.
std::vector<TMove> Renumber(const std::vector<TDrawRow> &rows, int start)
{
    std::vector<TMove> out;
    int position = start;
    for (size_t i = 0; i < rows.size(); ++i, ++position)
        if (rows[i].RDraw != position)
            out.push_back({i, position});
    return out;
}

// Expects each contestant's runs next to each other in draw order, since a row is compared only
// with the one before it. With split 5 and draws 3 and 5, the second run moves to 8.
std::vector<TMove> SpreadRuns(const std::vector<TDrawRow> &rows, int split)
{
    std::vector<TMove> out;
    if (split <= 1)
        return out;
    QString previous;
    int bound = split;
    for (size_t i = 0; i < rows.size(); ++i) {
        const TDrawRow &r = rows[i];
        if (r.RName == previous && r.RDraw < bound)
            out.push_back({i, bound});
        previous = r.RName;
        // The next run keeps its distance from where this one was drawn.
        bound = r.RDraw + split;
    }
    return out;
}

namespace {

// Runs of one contestant closer than `split` slots in `order` (indices into rows).
int TooClose(const std::vector<TDrawRow> &rows, const std::vector<size_t> &order, int split,
             QStringList *names = nullptr)
{
    QHash<QString, int> last;
    int count = 0;
    for (int slot = 0; slot < int(order.size()); ++slot) {
        const QString &name = rows[order[size_t(slot)]].RName;
        const auto it = last.constFind(name);
        // Only the latest earlier run of the name is compared, so with split 3 runs in slots 0, 1
        // and 2 count as two.
        if (it != last.constEnd() && slot - *it < split) {
            ++count;
            if (names && !names->contains(name))
                *names << name;
        }
        last.insert(name, slot);
    }
    return count;
}

} // namespace

// Reorders the runs among the draw positions they already hold, so no number is added or lost.
// Each accepted move must lower the count of close runs, so the search ends, though some may stay
// too close; unkept receives their names.
std::vector<TMove> KeepSplit(const std::vector<TDrawRow> &rows, int split, QStringList *unkept)
{
    std::vector<TMove> out;
    if (split <= 1 || rows.size() < 2)
        return out;
    std::vector<size_t> order(rows.size());
    std::iota(order.begin(), order.end(), size_t(0));
    int bad = TooClose(rows, order, split);
    // Each pass moves one run that is too close to where it helps most near
    // its place; stops when no single move helps.
    while (bad > 0) {
        QHash<QString, int> last;
        bool moved = false;
        for (int slot = 0; slot < int(order.size()) && !moved; ++slot) {
            const QString &name = rows[order[size_t(slot)]].RName;
            const int previous = last.value(name, -1);
            last.insert(name, slot);
            if (previous < 0 || slot - previous >= split)
                continue;
            // Try this run and the one before it, each at the nearest place first.
            for (const int from : {slot, previous}) {
                for (int d = 1; d < int(order.size()) && !moved; ++d) {
                    for (const int to : {from + d, from - d}) {
                        if (to < 0 || to >= int(order.size()))
                            continue;
                        // The run is taken out and put back so that it ends in slot to; those
                        // between shift by one.
                        std::vector<size_t> trial = order;
                        const size_t r = trial[size_t(from)];
                        trial.erase(trial.begin() + from);
                        trial.insert(trial.begin() + to, r);
                        const int now = TooClose(rows, trial, split);
                        if (now < bad) {
                            order.swap(trial);
                            bad = now;
                            moved = true;
                            break;
                        }
                    }
                }
                if (moved)
                    break;
            }
        }
        if (!moved)
            break;
    }
    if (unkept)
        TooClose(rows, order, split, unkept);
    // The sorted positions are dealt to the slots in turn: if rows with draws 4 and 7 swap places,
    // the second row gets 4 and the first gets 7.
    std::vector<int> positions;
    for (const TDrawRow &r : rows)
        positions.push_back(r.RDraw);
    std::sort(positions.begin(), positions.end());
    for (size_t slot = 0; slot < order.size(); ++slot)
        if (rows[order[slot]].RDraw != positions[slot])
            out.push_back({order[slot], positions[slot]});
    std::sort(out.begin(), out.end(), [](const TMove &a, const TMove &b) { return a.Row < b.Row; });
    return out;
}

// Rows with the same TeamID in succession get one entry, on the first of them. With qty 2 and a
// deck of 7 and 4, three teams get 7, 4 and 0, the third with the drag, and the fourth starts a
// new deck.
std::vector<TStock> DealStock(const std::vector<TDrawRow> &rows, int qty, const std::function<std::vector<int>()> &order)
{
    std::vector<TStock> out;
    if (qty < 0)
        return out;
    std::vector<int> deck = order();
    int j = 0, previousTeam = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].TeamID != previousTeam) {
            // The last of every cycle gets 0 and the drag; the next cycle
            // starts on a fresh order.
            const bool last = j == qty;
            out.push_back({i, size_t(j) < deck.size() ? deck[size_t(j)] : 0, last});
            if (last) {
                deck = order();
                j = 0;
            } else {
                ++j;
            }
        }
        previousTeam = rows[i].TeamID;
    }
    return out;
}

std::vector<THeat> Heats(int runs, int perHeat)
{
    std::vector<THeat> out;
    THeat h;
    for (int i = 0; i < runs; ++i) {
        out.push_back(h);
        // With perHeat 3, position 3 is followed by position 1 of the next heat.
        if (++h.Position > perHeat) {
            h.Position = 1;
            ++h.Heat;
        }
    }
    return out;
}

// Marks the first run, then those whose number lies a multiple of every after it. With every 2,
// numbers 1 to 5 mark 1, 3 and 5. If 3 is missing, counter stands at 3 when run 4 comes, so the
// target moves on to 5 without a mark.
std::vector<bool> DragMarks(const std::vector<int> &numbers, int every)
{
    std::vector<bool> out;
    int counter = 0, next = every;
    for (size_t i = 0; i < numbers.size(); ++i) {
        const int n = numbers[i];
        bool marked = false;
        if (i == 0) {
            marked = true;
            next = n + every;
            counter = n + 1;
        } else {
            if (n == next) {
                marked = true;
                next += every;
            } else if (counter >= next) {
                next += every;
            }
            ++counter;
        }
        out.push_back(marked);
    }
    return out;
}

} // namespace DrawCalc
