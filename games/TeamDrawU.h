#pragma once
// The team draws against the database: the teams of the current class
// round (the run-list rows in Riders that carry members), drawn from the
// ledger, from the Headers and Healers lists or by recombining the round's
// teams. The arithmetic is TeamsCalc's; here the rows are read and the new
// team rows written in one unit of work, so a failed draw leaves nothing
// half written.

#include <QHash>
#include <QString>
#include <set>
#include <vector>

#include "games/TeamsCalcU.h"

namespace TeamDraw {

// The class round the team windows work on, with its class's settings.
struct TRound {
    QString Association;
    int Event = 0;
    QString EClass;
    int Round = 0;
    bool ClassFound = false; // exactly one class row
    QString PayRules;        // ASSOC of the membership ranks
    QString EType;
    int RiderCnt = 0;        // team size; 0 is undefined
    int iPoints = 0;         // most points a team may have
    bool HeaderHealer = true;
};

// The race selection's round (SysObj RClass, RRound) and its class row.
TRound CurrentRound();
// The same for a class and round of the current association and event.
TRound RoundOf(const QString &eclass, int round);

// A contestant's membership rank in the class's association (PayRules, or
// the current association when the class names none); 0 without one.
int MemberRank(const TRound &r, int riderID);
// A contestant's name among the association's contestants; empty when unknown.
QString ContestantName(const TRound &r, int riderID, bool *found = nullptr);

// The round's highest team number, in the run-list rows and the team
// entries alike, plus one.
int NextTeamID(const TRound &r);

// The people of every team of the round (run-list rows with members),
// for the duplicate checks.
std::set<TeamsCalc::TMemberSet> TeamSets(const TRound &r);

// How many teams of the round in a table ("Riders": the run-list rows,
// "Teams": the team entries) hold exactly these people.
int Copies(const TRound &r, const QString &table, const TeamsCalc::TMemberSet &people);

// The draws; each returns the number of team rows written.
int DrawLedgerTeams(const TRound &r);
int DrawHeaderTeams(const TRound &r);
int DrawTeams(const TRound &r, int Count, bool AllowDuplicates);
int DrawRoundRobin(const TRound &r, bool AllowDuplicates);
// Every member of the round's teams paired with every other member.
int DrawTrueRoundRobin(const TRound &r, bool AllowDuplicates);

} // namespace TeamDraw
