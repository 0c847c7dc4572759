#pragma once
// Who goes on to the next go, as plain functions over plain rows: the best
// of each division, the run order of a full copy, the qualifiers and the
// entries of an average round. TRaceObj reads the rows, calls these and
// writes the entries.

#include <QSet>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace NextGoCalc {

// An entry of a round, with the columns the selections look at.
struct TGoRow {
    QString Div;
    QString RName, Horse;
    QString DGroup;
    int RDraw = 0;
    int Cows = 0;
    std::optional<double> RTime;
};

// Groups are numbers kept as text; an empty one counts as group 1.
int GroupNumber(const QString &g);

// The places a top-percent copy takes of a division: half a place goes to
// the even number.
int PercentPlaces(int divisionSize, int percent);

// Rows in division then place order (the no-time division left out): the
// rows the best-of copy takes, `places(size of the division)` of each, in
// order. With `skipNoCattle`, entries that penned none are passed over.
std::vector<size_t> TopOfDivisions(const std::vector<TGoRow> &rows, bool skipNoCattle,
                                   const std::function<int(int divisionSize)> &places);

// Rows by group number, then position; equal keys keep the reading order.
std::vector<size_t> GroupOrder(const std::vector<TGoRow> &rows);

using TNameAnimal = std::pair<QString, QString>;

// Rows in division then place order: the rows marked as qualifiers, `num`
// of each division. Those who qualified in an earlier round are passed over,
// and so is a second run of one contestant in the same division or of the
// same contestant and animal in another; a tie with the last time marked
// goes on too. Rows of the division `noTime` are never marked.
std::vector<size_t> Qualifiers(const std::vector<TGoRow> &rows, const QSet<TNameAnimal> &earlier, int num,
                               const QString &noTime);

// An entry's row in one of the go-rounds an average counts.
struct TAvgRun {
    QString RName, Horse, DGroup;
    QVariant RiderID, Points, RDraw, Riders;
    std::optional<double> VTime, RTime;
    int Cows = 0;
};
struct TAverage {
    QString RName, Horse;
    int DGroup = 1;
    QVariant RiderID, Points, RDraw, Riders;
    double Total = 0;
    int Cows = 0;
};
// `rounds` holds the counted rounds' rows, each by name. The first counted
// round names the entries; an entry counts only with a real time (and with
// cattle, some penned) in every counted round. With cattle the first round's
// time is its VTime.
std::vector<TAverage> Averages(const std::vector<std::vector<TAvgRun>> &rounds, bool cows);

// An entry's result in one earlier go-round, known by RiderID and animal.
struct TBestRun {
    QVariant RiderID;
    QString RName, Horse;
    std::optional<double> Time;
};
struct TBest {
    QVariant RiderID;
    QString RName, Horse;
    double Time = 0;
};
// Each entry's lowest valid time (more than 0, under 900) over the rounds,
// in the order the entries first appear; an entry with none is left out.
std::vector<TBest> BestTimes(const std::vector<std::vector<TBestRun>> &rounds);

} // namespace NextGoCalc
