#pragma once
// The arithmetic of building teams, as plain functions over plain rows: the
// member list text of a team, when two teams are the same team, and the
// four draws (from the ledger in entry order, from the headers and healers
// lists, the rotation that recombines the round's teams, and the header
// round robin built on it). The team windows read the rows, call these and
// write the teams they return.

#include <QString>
#include <set>
#include <vector>

namespace TeamsCalc {

// The name hash: the sum of the character codes of the letters A-Z and a-z.
int HashStr(const QString &text);

// The pieces of a member list text ("12,7," gives 12 and 7). A piece that
// does not begin with a digit reads 0; text after the last "," is no piece.
std::vector<int> Pieces(const QString &list);
// Each number followed by ",".
QString ListText(const std::vector<int> &numbers);
// The contestant a team's row, its checks and its ledger stand on: its
// first member (the header), or 0 for a team of nobody.
int TeamRider(const std::vector<int> &riders);

// Who is on a team: its positive person numbers. Two teams are the same
// team when they hold the same people, in whatever order.
using TMemberSet = std::set<int>;
TMemberSet MemberSet(const QString &riders);
TMemberSet MemberSet(const std::vector<int> &riders);

// A contestant as the draws read one.
struct TMember {
    int RiderID = 0;
    QString Name;
    int Rank = 0;
};

// A team a draw made. Lines (ledger draw only) are the indexes of the
// ledger entries it was made from.
struct TTeam {
    QString Header, Healer;
    int Points = 0;
    std::vector<int> Riders, Ranks;
    std::vector<int> Lines;
    int Hash = 0;
    QString RidersText() const { return ListText(Riders); }
    QString RanksText() const { return ListText(Ranks); }
};

// A ledger entry of the round, in entry order; Found is false for a line
// whose contestant is not among the contestants (it joins no team).
struct TLedgerEntry {
    TMember Member;
    bool Found = true;
};

// Teams of `size` from the ledger in entry order: the first pass gives the
// headers of as many teams as the found entries need, the next passes their
// healers. A team size of 1, or a single entry, gives one-member teams.
std::vector<TTeam> LedgerDraw(const std::vector<TLedgerEntry> &entries, int size);

// Teams of the headers list with the healers list in list order: one healer
// a team for teams of two (as many teams as the longer list then), size - 1
// healers a team for larger teams. Entries past a list's end are empty.
std::vector<TTeam> HeaderDraw(const std::vector<TMember> &headers, const std::vector<TMember> &healers, int size);

// A team of the round as the rotation reads it: its first `size` members.
struct TSeat {
    std::vector<int> Riders, Ranks;
};
// Reads a team row's member and rank texts into `size` seats; a rank the
// text lacks is taken from rankOf (the member's membership rank).
template <typename RankOf>
TSeat SeatOf(const QString &riders, const QString &ranks, int size, RankOf rankOf)
{
    TSeat s;
    const std::vector<int> r = Pieces(riders), k = Pieces(ranks);
    for (int i = 0; i < size; ++i) {
        const int id = i < int(r.size()) ? r[size_t(i)] : 0;
        s.Riders.push_back(id);
        s.Ranks.push_back(i < int(k.size()) ? k[size_t(i)] : id > 0 ? rankOf(id) : 0);
    }
    return s;
}

// The rotation draw: up to `count` teams recombining the teams given (in
// team number order). Pass after pass, member position m of team t comes
// from team t + i (1 <= i < teams), position by position from the second.
// Without allowDuplicates a team whose people already make a team (in
// `existing` or made earlier in the draw) is skipped. Names are left for
// the caller; Riders and Ranks are filled.
std::vector<TTeam> Rotate(const std::vector<TSeat> &teams, int size, int count, bool allowDuplicates,
                          std::set<TMemberSet> existing);

// How many teams the header round robin asks for, from `teams` teams of
// `size`: every recombination less the teams there are.
long long RoundRobinCount(int teams, int size);

// The true round robin: every member of the round's teams (in team order,
// each team's members in order) leads a team of two with every other
// member in turn. Without allowDuplicates a pair whose people already make
// a team (in `existing` or made earlier in the draw) is skipped; a person
// never pairs with himself. Header, Healer, Riders, Ranks, Points and Hash
// are filled.
std::vector<TTeam> TrueRoundRobin(const std::vector<TMember> &members, bool allowDuplicates,
                                  std::set<TMemberSet> existing);

// The points of a team whose members have these ranks.
int Points(const std::vector<int> &ranks);

} // namespace TeamsCalc
