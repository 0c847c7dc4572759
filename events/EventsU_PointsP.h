#pragma once
// What the member-points units share: the race classes with their rules,
// the memberships by the narrowing, the scoring of one round's runs by a
// rule, and the one way a record reaches the members' totals.

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantHash>
#include <array>
#include <vector>

#include "platform/CurrencyU.h"

class TProgress;

namespace MbrPoints {

// Text cut to a column's width: a longer name is stored shortened.
QString Fit(const QString &text, int width);

// The narrowing of memberships or headers: the state when given, and the
// district only together with a state. Its condition, columns named after
// prefix, with the parameters added.
QString Narrowing(const QString &prefix, const QString &State, const QString &District, QVariantHash &params);

struct TMembership {
    int Rec = 0;
    int RiderID = 0;
    QString Member;
};
// The current association's memberships in a member association, by the
// narrowing, by contestant: of the open event's contestants, or with PKey
// of the contestants placed in that record.
QHash<int, QList<TMembership>> Memberships(const QString &AssocStr, const QString &StateStr, const QString &DistrictStr,
                                           int PKey = 0);

struct TRulePoints {
    int Entries = 0;
    Currency Added;
    int Points = 0;
    int Places = 0;
    std::array<int, 40> P{};
};

struct TRule {
    bool Base = false;
    int BasePoints = 0;
    bool Bonus = false, DollarsWon = false, AddedMoney = false, DivPlace = false, TimeLimited = false;
    double TimeLimit = 0;
    std::vector<TRulePoints> Rows;
};

struct TRaceRound {
    int Round = 0;
    QString EType;
    Currency Added;
    int Entries = 0;
    Currency RMoney;
    QString EFormat;
};

// A race class of the open event: counted when its PAYRULES names an
// association, scored when that association's rule exists.
struct TRaceClass {
    QString EClass;
    int EOrder = 0;
    bool Counted = false;
    bool Scored = false;
    TRule Rule;
    std::vector<TRaceRound> Rounds; // of a counted class
};
std::vector<TRaceClass> RaceClasses();

// The key of a bulk insert into table: NextMod brings the table's sequence
// past every key once, then each row takes the sequence's next value in
// the insert itself, one statement a row.
QString KeyOf(const QString &table);

int WholeNumber(Currency c);
// The award of a round's added money, and the points of its division places.
int AddedMoneyAward(const TRule &rule, Currency added);
std::vector<int> PlaceList(const TRule &rule, int entries);

struct TRun {
    QString Div;
    double Time = 0;
    Currency Money;
};

// One class round's member runs in run-list order (division, place, time).
// The best time, the added-money award and the division places start again
// with each round; the award never goes below 0.
class TRoundScorer {
public:
    void Begin(const TRule &rule, const TRaceRound &round);
    // The run's points; bonusDue when the contestant's first run of the
    // event has not scored. A run without a valid time, or outside the time
    // limit, scores 0.
    int Score(const TRun &run, bool bonusDue);

private:
    const TRule *Rule = nullptr;
    double Best = 900;
    QString LastDiv;
    bool First = true;
    int Award = 0, Running = 0, Position = 0;
    std::vector<int> Places;
};

// A placing as the record stores it.
struct TPlacing {
    int RiderID = 0;
    QString Assoc, State, District, Member, EClass, Div;
    int Points = 0;
    Currency Money;
};
// Memberships already read for a narrowing, as the record stores it.
struct TNarrowedMemberships {
    QString Assoc, State, District;
    QHash<int, QList<TMembership>> Rows; // of the record's contestants at least
    // The record's placings in the order they were stored, when nothing
    // changed them since; else they are read.
    const std::vector<TPlacing> *Placings = nullptr;
};

// Adds (Sign +1) or takes out (Sign -1) a record's placings in the totals
// of the memberships they were generated from; a totals row that comes to
// 0 points and no money is deleted, a placing worth nothing changes nothing.
// The generation that wrote the record gives the memberships it read.
void ApplyToTotals(int PKey, int Sign, TProgress &Progress, int Bar, const TNarrowedMemberships *read = nullptr);

} // namespace MbrPoints
