#pragma once
// The arithmetic of a round's payout, standings, averages and handicaps, as
// plain functions over plain values. TRaceObj reads the rows, calls these and
// writes the results back; nothing here touches a window or the database.
//
// Conventions: division n (1-based) is index n-1 of every vector; a time of
// NoTime or more is no time, a division limit of NoTime or more is a division
// not in use. Money worked out in floating point becomes Currency through
// Currency::FromDouble; nothing here rounds money to cents except the shares
// of a tie, which are cents that add up to the pooled money.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "platform/CurrencyU.h"

namespace PayoutCalc {

inline constexpr double NoTime = 900.0;
inline constexpr double MissedGo = 999.999; // accumulated time of a missed go
inline constexpr double AnyTime = 800.0;    // offset of a used division without one

inline const QString CheckCaption = QStringLiteral("ERROR in CheckPayoutParms: Performing Payouts");
inline const QString ChecksWrittenText =
    QStringLiteral("Checks have already been written for this round, delete checks before proceeding.");
inline const QString NoFormatText = QStringLiteral("The payout rule Format is undefined in System Setup");
inline const QString NoRoundFormatText = QStringLiteral("The Format for this round is undefined in Event Record");
inline const QString NoFeeText = QStringLiteral("The Fee Amount for this round is undefined in Event Record");
inline const QString NoPercentText = QStringLiteral("The % to pay value for this round is undefined in Event Record");
inline const QString ProceedQuestion = QStringLiteral("Not enough payout parameters. Do you wish to proceed?");
inline const QString HandicappedText =
    QStringLiteral("Handicaps have already been applied to this round. Undo the handicaps before applying them again.");

// "1D" for 1 ... "6D" for 6.
QString DivName(int n);
// 1 for "1D" ... ; 0 for anything else ("NT", "").
int DivNumber(const QString &name);
// Fixed notation with `decimals` decimals; with leadingZero a value below 10
// gets a "0" in front ("09.50").
QString TimeText(double t, int decimals, bool leadingZero = false);

// --- Rule, format and schedule rows -----------------------------------------

struct TRuleRow {
    int Method = 1; // 1 by entries, 2 cover entry fee, 3 count only, 4 by money
    int UnPaid = 2; // 1..5, see PayExtra
    int Empty = 1;  // 1..3, see PayExtra
    int TFormat = 3;
};
// The rule of the class: the one row found, or the defaults when the lookup
// found none or several.
TRuleRow ResolveRule(const std::vector<TRuleRow> &found);

struct TFormatRow {
    QString EFormat;
    std::vector<std::optional<double>> D;  // percentage of divisions 1..n (empty: not used)
    std::vector<std::optional<double>> DT; // time offset of divisions 1..n
};
// The one row named `name`; nullptr when there is none or several.
const TFormatRow *FindFormat(const std::vector<TFormatRow> &formats, const QString &name);

struct TPlacesRow {
    int Entries = 0;  // upper bound of the entries bracket
    Currency RMoney;  // upper bound of the money bracket
    int RPlaces = 0;  // places paid
    std::vector<double> P; // percentage of place 1..n
    // 0 for a place the row holds no percentage for.
    double Percent(int place) const;
};

// --- Parameter check --------------------------------------------------------

// The round's EClassesDet row, empty columns as nullopt.
struct TRoundRow {
    bool Found = false;
    std::optional<QString> EFormat;
    std::optional<Currency> Fee;
    std::optional<double> PayPercent; // as stored, 0..100
    std::optional<Currency> Added;
    QString AddRule;
    QString EType; // the round type: "Long", "Short", "Avg" ...
    bool Maintain = false;
    bool AllRiders = false;
    int Entries = 0; // as stored
};

// What the run read for the check.
struct TPayoutInput {
    bool ChecksWritten = false;   // a winner payment line of the round
    QString ClassType;            // EClassObj.EType after the class row
    int ClassRiders = 1;          // EClassObj.Riders after the class row
    std::vector<TRuleRow> Rules;  // the rule rows found by description
    TRoundRow Round;
    int RidersInRound = 0;        // Riders rows of the round
    int RidersInRound1 = 0;       // Riders rows of round 1 (AllRiders)
    int EarlierGoRounds = 0;      // earlier "Long"/"Short" rounds of the class
    std::vector<TFormatRow> Formats; // every format of the pay-rules association
    std::vector<TPlacesRow> Places;  // schedule rows of the round's format
};

// The race object's payout values as the check leaves them.
struct TPayoutSetup {
    TRuleRow Rule;
    QString ClassType;
    int Riders = 1;
    Currency Fee;
    double PayPercent = 1; // a fraction during the payout
    Currency Pay, Fees, Added, RMoney;
    QString AddRule, EFormat, RType;
    int Entries = 0;
    int Rounds = 1;
    std::vector<double> D;  // percentages as used
    std::vector<double> Dt; // offsets as used (NoTime: not in use)
    int Divs = 1;
    std::vector<TFormatRow> Formats;
    std::vector<TPlacesRow> Places;
    bool Judged() const { return ClassType == u"Judged"; }
};

struct TCheckResult {
    TPayoutSetup Setup;
    QStringList Problems; // the dialog's lines, in order
    // True: go on. False with AskToProceed: only round values are missing;
    // ask ProceedQuestion and go on with Setup on Yes.
    bool Ok = false;
    bool AskToProceed = false;
};

TCheckResult CheckPayoutParms(const TPayoutInput &in);
// The standings' variant: no missing-value test, percentage as stored, the
// stored entries, no money worked out.
TCheckResult CheckStandingsParms(const TPayoutInput &in, bool useTime);

// --- Divisions --------------------------------------------------------------

struct TDivision {
    QString Name;
    double Percent = 0;
    double Offset = NoTime;
    double Limit = NoTime; // upper time limit
    Currency Money, Paid;
    int Places = 0, PlacesPaid = 0;
    bool InUse() const { return Limit < NoTime; }
};

struct TEntry {
    int Rec = 0;
    QString UserName;
    int RunOrder = 0; // position in run order; first gets a tie's odd cents
    std::optional<double> RTime, VTime, RTime1, RTime2;
    int Cows = 0, Cows1 = 0;
    QString Div;
    int Place = 0;
    Currency RMoney;
    // False while the payout has given the entry no money at all (its
    // column stays empty); a place paid at 0 % has money 0.
    bool MoneySet = false;
    bool ACH = false, RCheck = false, Cash = false;
};

struct TBest {
    double BTime = 0;
    int Cows = 0;
};

// Clears the previous results and the times of 0.001 or less.
void ClearResults(std::vector<TEntry> &entries);
// The entries whose results or times differ from those stored (matched by
// Rec and UserName; one with no stored counterpart differs). Writing only
// these leaves the rows a payout did not change free for other work.
std::vector<const TEntry *> ChangedEntries(const std::vector<TEntry> &entries, const std::vector<TEntry> &stored);
// Best time (or score) among the real times; 0 when there is none.
TBest BestTime(const std::vector<TEntry> &entries, bool useTime, bool judged);
// Limits (at the rule's time decimals) and money of divisions 1..Divs.
std::vector<TDivision> MakeDivisions(const TPayoutSetup &s, double bTime);
// The time at which division i (0-based) starts, as the round stores it.
double DivisionStart(const std::vector<TDivision> &divs, int i, double bTime);

// The schedule row for the round: by entries (method 1) or by money (4).
const TPlacesRow *ChoosePlacesRow(const TPayoutSetup &s);
// Empty when the method finds its schedule; else the text that says which
// range has no row.
QString MissingPlaces(const TPayoutSetup &s);

// --- Placing and paying -----------------------------------------------------

void TimedStandings(std::vector<TEntry> &entries, const std::vector<TDivision> &divs, double bTime,
                    bool useTime, int tformat);
void JudgedStandings(std::vector<TEntry> &entries, bool useTime, int tformat);
// Empty when every entry with a real time was placed in a division; else the
// warning that names the format and the best of the times left out.
QString UnplacedWarning(const std::vector<TEntry> &entries, bool useTime, const QString &format, int tformat);

// Times and limits are compared at `tformat` decimals.
void PayTimedRound(std::vector<TEntry> &entries, std::vector<TDivision> &divs, const TPlacesRow *row,
                   int method, bool judged, int tformat);
// Games rounds: each entry with a division and a place keeps them and is
// paid that place of its division by the schedule row.
void PayGamesRound(std::vector<TEntry> &entries, std::vector<TDivision> &divs, const TPlacesRow *row);
void PayHiManRound(std::vector<TEntry> &entries, std::vector<TDivision> &divs, const TPlacesRow *row);
void PayCoverFees(std::vector<TEntry> &entries, std::vector<TDivision> &divs, const TPayoutSetup &s);
// Adds `money` to the places paid in division `d` (0-based), by the schedule
// row of that many places when bySchedule and it exists, else evenly.
void PaySameDiv(std::vector<TEntry> &entries, std::vector<TDivision> &divs, int d, bool bySchedule,
                Currency money, const std::vector<TPlacesRow> &places);
// Money of empty divisions and unpaid rests, by the rule's Empty and UnPaid.
void PayExtra(std::vector<TEntry> &entries, std::vector<TDivision> &divs, const TPayoutSetup &s);
// What the ties pass tells while it runs: the riders it reads, then the
// ties it writes, each counted before and stepped one by one.
struct TTiesProgress {
    std::function<void(int riders)> Riders;
    std::function<void()> Rider;
    std::function<void(int ties)> Ties;
    std::function<void()> Tie;
};
// Merges equal results of a division (same head count and time at `tformat`
// decimals): the best place for all, the pooled money shared in cents.
void CheckForTies(std::vector<TEntry> &entries, int tformat, const TTiesProgress *progress = nullptr);
// The same for a round counted in cattle: equal Cows and time, the round's
// own (useTime) or the accumulated ones (Cows1 and RTime1).
void CheckCowTies(std::vector<TEntry> &entries, int tformat, bool useTime);

struct TPayoutResult {
    TBest Best;
    std::vector<TDivision> Divisions;
    QString Missing; // not empty: nothing was computed, show it
    bool Paid() const { return Missing.isEmpty(); }
};
// Steps 4 to 7 of the run: clear, divisions, standings, paying, ties. With a
// missing schedule the entries are left as they were.
TPayoutResult ComputePayouts(const TPayoutSetup &s, std::vector<TEntry> &entries,
                             const TTiesProgress *ties = nullptr);

enum class TStandingsKind { Timed, Teams, Judged, Pool, Tourney, None };
TStandingsKind StandingsKind(const QString &classType, const QString &players, bool poolPlay);
// Clears, makes the divisions and places the entries (Timed and Judged);
// the other kinds only clear.
TPayoutResult ComputeStandings(const TPayoutSetup &s, std::vector<TEntry> &entries, TStandingsKind kind,
                               bool useTime);

// --- Averages and handicaps -------------------------------------------------

// An entry's row in an earlier go-round.
struct TPriorRun {
    std::optional<double> RTime, VTime;
    int Cows = 0;
};
struct TAccumulated {
    double RTime1 = 0;
    int Cows1 = 0;
};
// Accumulated time and cows of an entry with a time; `earlier` holds one
// element per earlier long or short round, nullopt where the entry has no row.
TAccumulated Accumulate(const TEntry &e, bool firstRound, const std::vector<std::optional<TPriorRun>> &earlier);
// Total time for sorting: own VTime plus the earlier VTimes (0 where absent).
QString TotalTimeText(const TEntry &e, const std::vector<std::optional<TPriorRun>> &earlier, int tformat);

struct THandicapped {
    double RTime = 0;  // the handicapped time
    QString RTimeText; // as shown: fixed decimals, "0" in front below 10
    double RTime2 = 0; // the raw time kept
};
// True when some entry of the round still keeps a raw time.
bool IsHandicapped(const std::vector<TEntry> &entries);
// nullopt when the entry cannot take the handicap (no time, a negative time,
// or already handicapped): the row stays as it is.
std::optional<THandicapped> ApplyHandicap(const TEntry &e, double handicap, int tformat);
// The raw time back into RTime and VTime; the kept copy is cleared.
void UndoHandicap(TEntry &e);

} // namespace PayoutCalc
