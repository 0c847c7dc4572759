/*
 * Turns lists of players and games into pool pairings, brackets, standings and view positions,
 * keeping no state between calls. BuildBracket sizes the bracket by the player count, takes the
 * numbered games from BracketGames, fills flight 1 and moves the opponents of byes on.
 * StandingsOrder sorts by the totals already in the rows, so Tally has to run first. BoxOf works
 * out game numbers on its own, so it must keep to the flight-by-flight numbering of BracketGames.
 */
#include "GamesCalcU.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <tuple>

namespace GamesCalc {

std::vector<TPairing> RoundRobin(int players)
{
    std::vector<TPairing> out;
    // Without the guard a negative count would turn into a huge size_t; 4 players reserve 4 * 3 /
    // 2 = 6.
    if (players > 1)
        out.reserve(size_t(players) * size_t(players - 1) / 2);
    for (int a = 0; a < players; ++a)
        for (int b = a + 1; b < players; ++b)
            out.push_back({a, b});
    return out;
}

TSide ByeSide(int seed)
{
    TSide s;
    s.Name = s.NickName = Bye;
    s.Seed = seed;
    return s;
}

int BracketSize(int players)
{
    int size = 1;
    while (size < players)
        size *= 2;
    return size;
}

int Flights(int size)
{
    int r = 0;
    while ((1 << r) < size)
        ++r;
    return r;
}

namespace {

// The seeds of one flight placed recursively, so that in flight 1 seed s
// meets seed S + 1 - s and the better seeds meet as late as they can.
void Branch(int seed, int level, int limit, int &game, int lastGames, int thisGames, int flight,
            std::vector<TBracketGame> &out)
{
    // Opponents at a level add up to 2^level + 1, so 8 places give 1 v 8, 4 v 5, 3 v 6, 2 v 7 in
    // flight 1.
    const int home = (1 << level) + 1 - seed;
    if (limit == level + 1) {
        TBracketGame g;
        g.Game = game;
        g.Flight = flight;
        // Games pair off in twos into the next flight. With 8 places, games 3 and 4 both give 6 (1
        // + 1 + 4 and 2 + 0 + 4), and game 5 gives 0 + 1 + 2 + 4 = 7.
        g.NextGame = (game - lastGames) / 2 + game % 2 + thisGames + lastGames;
        g.Visitor.Seed = seed;
        g.Home.Seed = home;
        out.push_back(g);
        ++game;
        return;
    }
    // The odd seed of the pair takes the upper branch, which keeps seeds 1 and 2 in opposite
    // halves until the final.
    const int first = seed % 2 ? seed : home;
    const int second = seed % 2 ? home : seed;
    Branch(first, level + 1, limit, game, lastGames, thisGames, flight, out);
    Branch(second, level + 1, limit, game, lastGames, thisGames, flight, out);
}

} // namespace

std::vector<TBracketGame> BracketGames(int size)
{
    std::vector<TBracketGame> out;
    const int flights = Flights(size);
    int game = 1;
    for (int f = 1; f <= flights; ++f) {
        const int thisGames = 1 << (flights - f);
        // Branch counts game up by reference, while game - 1 is fixed at the call as the number of
        // games in earlier flights.
        Branch(1, 1, flights + 2 - f, game, game - 1, thisGames, f, out);
    }
    return out;
}

TSideOf NextSide(int game) { return game % 2 ? TSideOf::Visitor : TSideOf::Home; }

std::vector<TBracketGame> BuildBracket(const std::vector<TSeeded> &players)
{
    const int size = BracketSize(int(players.size()));
    std::vector<TBracketGame> games = BracketGames(size);
    // Points into players, which must stay unchanged while the map is used.
    std::map<int, const TSeeded *> bySeed;
    for (const TSeeded &p : players)
        bySeed.try_emplace(p.Seed, &p);
    const auto side = [&](int seed) {
        const auto it = bySeed.find(seed);
        if (it == bySeed.end())
            return ByeSide(seed);
        TSide s;
        s.Name = it->second->Name;
        s.NickName = it->second->NickName;
        s.TeamID = it->second->TeamID;
        s.RiderID = it->second->RiderID;
        s.Seed = seed;
        return s;
    };
    // Game g is element g - 1.
    const auto next = [&](const TBracketGame &g) -> TSide * {
        // The final's next game is one past the end, so its winner has nowhere to go.
        if (g.NextGame < 1 || size_t(g.NextGame) > games.size())
            return nullptr;
        TBracketGame &n = games[size_t(g.NextGame) - 1];
        return NextSide(g.Game) == TSideOf::Visitor ? &n.Visitor : &n.Home;
    };
    for (TBracketGame &g : games) {
        if (g.Flight != 1)
            continue;
        g.Visitor = side(g.Visitor.Seed);
        g.Home = side(g.Home.Seed);
    }
    for (TBracketGame &g : games) {
        if (g.Flight != 1)
            continue;
        // With 5 players, seeds 6 to 8 are byes: seed 1 moves to game 5, seeds 3 and 2 to game 6.
        // All of flight 1 must be filled before this.
        if (g.Visitor.IsBye()) {
            if (TSide *to = next(g))
                *to = g.Home;
            g.Status = Final;
        }
        if (g.Home.IsBye()) {
            if (TSide *to = next(g))
                *to = g.Visitor;
            g.Status = Final;
        }
    }
    return games;
}

TOutcome Outcome(const TScore &score, bool visitorBye, bool homeBye)
{
    // A single bye decides the game before any score is looked at; two byes give None.
    if (visitorBye != homeBye)
        return visitorBye ? TOutcome::Home : TOutcome::Visitor;
    if (visitorBye || !score.Visitor || !score.Home)
        return TOutcome::None;
    if (*score.Visitor == *score.Home)
        return TOutcome::Level;
    return *score.Visitor > *score.Home ? TOutcome::Visitor : TOutcome::Home;
}

namespace {

bool Matches(const TStandingRow &p, int riderID, int teamID, const QString &name)
{
    // The first number the player has settles the match, with no fall back to the name if it
    // differs.
    if (p.RiderID != 0)
        return riderID == p.RiderID;
    if (p.TeamID != 0)
        return teamID == p.TeamID;
    return !p.Name.isEmpty() && riderID == 0 && teamID == 0 && name == p.Name;
}

void Count(TStandingRow &p, int own, int other)
{
    if (own > other)
        ++p.Wins;
    else if (own < other)
        ++p.Losses;
    else
        ++p.Ties;
    p.RF += own;
    p.RA += other;
}

} // namespace

void Tally(std::vector<TStandingRow> &players, const std::vector<TGameRow> &games)
{
    // Starting from zero lets the same rows be tallied again without doubling.
    for (TStandingRow &p : players)
        p.Wins = p.Losses = p.Ties = p.RF = p.RA = 0;
    for (const TGameRow &g : games) {
        if (g.Status != Final || g.Visitor == Bye || g.Home == Bye)
            continue;
        const int v = g.VScore.value_or(0), h = g.HScore.value_or(0);
        for (TStandingRow &p : players) {
            // The else counts a player once per game, even if both sides match.
            if (Matches(p, g.VRiderID, g.VTeamID, g.Visitor))
                Count(p, v, h);
            else if (Matches(p, g.HRiderID, g.HTeamID, g.Home))
                Count(p, h, v);
        }
    }
}

std::vector<size_t> StandingsOrder(const std::vector<TStandingRow> &players)
{
    std::vector<size_t> ix(players.size());
    std::iota(ix.begin(), ix.end(), size_t(0));
    std::stable_sort(ix.begin(), ix.end(), [&](size_t a, size_t b) {
        const TStandingRow &x = players[a], &y = players[b];
        // Negated fields sort highest first, the others lowest first.
        return std::make_tuple(-x.Wins, x.Losses, x.Ties, -x.RF, x.RA)
               < std::make_tuple(-y.Wins, y.Losses, y.Ties, -y.RF, y.RA);
    });
    return ix;
}

int ViewPages(int size)
{
    const int blocks = size / 16;
    return blocks == 0 ? 1 : blocks + 1;
}

int FirstFlightOf(int size, int page)
{
    const int blocks = size / 16;
    return blocks == 0 || page <= blocks ? 1 : 5;
}

int BoxOf(int size, int page, int flight, int game)
{
    // Boxes in the columns before each one: the columns hold 8, 4, 2 and 1.
    static const int offset[] = {0, 8, 12, 14};
    const int blocks = size / 16;
    const int column = flight - FirstFlightOf(size, page);
    if (size < 2 || page < 1 || page > ViewPages(size) || column < 0 || column > 3)
        return 0;
    int first = 0;
    if (blocks > 0 && page <= blocks) {
        const int p = page - 1;
        // First game of each flight on this page. For 32 places, page 2 starts flight 2 at 16 + 4
        // + 1 = 21, so game 22 is in box 22 - 21 + 1 + 8 = 10.
        const int starts[] = {8 * p + 1, 8 * blocks + 4 * p + 1, 12 * blocks + 2 * p + 1, 14 * blocks + page};
        first = starts[column];
    } else {
        // The first game of the flight: the games of the earlier flights come first.
        if (flight > Flights(size))
            return 0;
        // For 32 places flight 5 starts at 32 - 32 / 16 + 1 = 31.
        first = size - size / (1 << (flight - 1)) + 1;
    }
    const int count = 8 >> column;
    if (game < first || game >= first + count)
        return 0;
    return game - first + 1 + offset[column];
}

} // namespace GamesCalc
