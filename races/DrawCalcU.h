#pragma once
// The arithmetic of a round's draw, as plain functions over plain rows:
// positions, the spacing of one contestant's runs, stock, heats and the
// drag marks. TRaceObj reads the rows, calls these and writes the changes.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace DrawCalc {

struct TDrawRow {
    int Rec = 0;
    QString UserName;
    QString RName;
    QString DGroup;
    int RDraw = 0;
    int TeamID = 0;
    int Run = 0;
};

// What a new draw starts from: the highest position (at least 1), the
// group after the highest numbered one (at least 1), and whether any row
// is in a group at all.
struct TDrawState {
    int MaxDraw = 1;
    int NextGroup = 1;
    bool AnyToDraw = false;
};
TDrawState DrawState(const std::vector<TDrawRow> &rows);

// Groups are numbers kept as text: "10" comes after "9"; a group that is no
// number after the numbered ones. Within a group by position; equal keys
// keep the reading order.
void SortByGroupAndDraw(std::vector<TDrawRow> &rows);

// A changed position: the row (index into the rows given) and its new RDraw.
struct TMove {
    size_t Row = 0;
    int RDraw = 0;
};

// Consecutive positions from `start` in group-then-position order; rows must
// be sorted by SortByGroupAndDraw. Only rows whose position changes.
std::vector<TMove> Renumber(const std::vector<TDrawRow> &rows, int start);

// Rows sorted by name then position: a contestant's next run is moved to at
// least `split` after where the previous one was drawn. Nothing below 2.
std::vector<TMove> SpreadRuns(const std::vector<TDrawRow> &rows, int split);

// Rows in draw order on consecutive positions (after SpreadRuns and
// renumbering): runs of one contestant closer than `split` are moved
// elsewhere in the draw, nearest first, where that leaves fewer runs too
// close; the positions stay the ones given. What still cannot be kept
// names the contestants in `unkept`, once each.
std::vector<TMove> KeepSplit(const std::vector<TDrawRow> &rows, int split, QStringList *unkept = nullptr);

// The stock of each team's first row; `order` yields a fresh shuffle of
// 1..qty followed by 0 at every new cycle. The last of a cycle (the 0) also
// gets the drag.
struct TStock {
    size_t Row = 0;
    int Stock = 0;
    bool Drag = false;
};
std::vector<TStock> DealStock(const std::vector<TDrawRow> &rows, int qty, const std::function<std::vector<int>()> &order);

// Heat and position of the n-th run (0-based) with `perHeat` runs a heat.
struct THeat {
    int Heat = 1;
    int Position = 1;
};
std::vector<THeat> Heats(int runs, int perHeat);

// Drag marks over the numbers (draw or run) of the rows in run order: the
// first is marked, then every `every`-th number; a number missing from the
// list skips its drag rather than moving it to the next run.
std::vector<bool> DragMarks(const std::vector<int> &numbers, int every);

} // namespace DrawCalc
