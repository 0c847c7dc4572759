#pragma once
// The arithmetic of pool play and brackets, as plain functions over plain
// rows: the round robin's pairings, a seeded single-elimination bracket with
// its byes, the standings of finished games, the winner of a game and where
// it goes on, and which box of the bracket view shows a game. TGamesObj
// reads the rows, calls these and writes the results back.

#include <QString>
#include <optional>
#include <vector>

namespace GamesCalc {

inline const QString Bye = QStringLiteral("BYE");
inline const QString Pending = QStringLiteral("Pending");
inline const QString Final = QStringLiteral("Final");

// --- Pool play --------------------------------------------------------------

// Positions (0-based, in draw order) of one pool game: the lower is the visitor.
struct TPairing {
    int Visitor = 0;
    int Home = 0;
};
// Every player against every other once, in the order 1 v 2, 1 v 3 ... 2 v 3 ...
std::vector<TPairing> RoundRobin(int players);

// --- Brackets ---------------------------------------------------------------

// One side of a game: a player, or a bye (name "BYE", numbers 0).
struct TSide {
    QString Name, NickName;
    int TeamID = 0, RiderID = 0, Seed = 0;
    bool IsBye() const { return Name == Bye; }
};
TSide ByeSide(int seed = 0);

struct TBracketGame {
    int Game = 0, Flight = 0, NextGame = 0;
    TSide Visitor, Home;
    QString Status = Pending;
};

// Size of the bracket for n seeded players: the smallest power of two not
// below n (1 for n of 1 or less).
int BracketSize(int players);
// Flights of a bracket of that size (0 for a size of 1).
int Flights(int size);
// The games of a bracket of `size` places, flight after flight, each with
// its next game and the seeds expected on its sides (names still empty).
std::vector<TBracketGame> BracketGames(int size);

// A tournament player as the bracket reads it.
struct TSeeded {
    int Seed = 0;
    QString Name, NickName;
    int TeamID = 0, RiderID = 0;
};
// The whole bracket for the seeded players: the games of BracketGames for
// the count of players, flight 1 filled from the seeds (the first player
// read with a seed takes it; a seed with no player, or beyond the bracket,
// is a bye), and the side facing a bye moved on into its next game, the bye
// game "Final".
std::vector<TBracketGame> BuildBracket(const std::vector<TSeeded> &players);

// Where a game's winner goes on: the visitor side of its next game for an
// odd game number, the home side for an even one.
enum class TSideOf { Visitor, Home };
TSideOf NextSide(int game);

// Who goes on from a played game: the higher score; a bye's opponent; no
// score yet: nobody; level scores: the user chooses (Level).
struct TScore {
    std::optional<int> Visitor, Home;
};
enum class TOutcome { None, Visitor, Home, Level };
TOutcome Outcome(const TScore &score, bool visitorBye, bool homeBye);

// --- Standings --------------------------------------------------------------

// A player as the standings read it: matched to the games by person number
// where it has one, else by team number, else by name.
struct TStandingRow {
    int RiderID = 0, TeamID = 0;
    QString Name;
    int Wins = 0, Losses = 0, Ties = 0, RF = 0, RA = 0;
};
struct TGameRow {
    int VRiderID = 0, VTeamID = 0, HRiderID = 0, HTeamID = 0;
    QString Visitor, Home, Status;
    std::optional<int> VScore, HScore;
};
// Wins, losses, ties and points of every player over the "Final" games; a
// game with a bye side is no game and counts for nobody; an empty score is 0.
void Tally(std::vector<TStandingRow> &players, const std::vector<TGameRow> &games);
// Indexes of the players in standings order: most wins, then fewest
// losses, fewest ties, most points for, fewest points against; equals keep
// the order given.
std::vector<size_t> StandingsOrder(const std::vector<TStandingRow> &players);

// --- The bracket view -------------------------------------------------------

// Pages of the view for a bracket of `size` places: a bracket of up to 16
// places is one page of its flights; a larger one has a page per block of
// 16 places and a last page of flights 5 to 8.
int ViewPages(int size);
// The flight shown in the first column of a page (1, or 5 on the last page
// of a large bracket).
int FirstFlightOf(int size, int page);
// The box (1..15) of the page that shows the game of that flight and number;
// 0 when the page does not show it.
int BoxOf(int size, int page, int flight, int game);

} // namespace GamesCalc
