#pragma once
// What the games' online copies and files compute, as plain functions: the
// boxes of the drawn online bracket, the cells of a games or teams file read
// into values (each failure naming its row and cell), and the lines of a
// teams text file. TGamesObj reads and writes the rows around them.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <optional>
#include <vector>

#include "platform/CurrencyU.h"

namespace GamesIO {

// --- The online bracket -----------------------------------------------------

// An online game as the bracket view and the online list read it.
struct TWebGame {
    int Rec = 0, Game = 0, Flight = 0;
    QString Visitor, Home, Status;
    std::optional<int> VSeed, HSeed, VScore, HScore;
};

// One box of the drawn bracket: where it stands and what it writes there.
struct TText {
    QString Text;
    int X = 0, Y = 0;
};
struct TBox {
    int Flight = 0, Game = 0;
    int Left = 0, Top = 0, Width = 0, Height = 0;
    // Flight 1 with a home side: a closed box; flight 1 without one: a line
    // to the box's top left; later flights: an open bracket ("Visitor",
    // "Home" in place of the names, which the next flight's box shows).
    enum TKind { Closed, Single, Open } Kind = Closed;
    std::vector<TText> Texts;
};

// The seed, the name and the score of one side, blank-separated.
QString SideLine(const std::optional<int> &seed, const QString &name, const std::optional<int> &score);
// The boxes of the flights, the first of them drawn as flight firstFlight:
// columns 200 wide from 10, the first box at 20, 60 high, 30 apart; each
// further column starts half a box lower with boxes and gaps of the
// height plus the gap before. A flight of one game (the final) or none
// ends the drawing.
std::vector<TBox> BracketBoxes(const std::vector<std::vector<TWebGame>> &flights, int firstFlight);

// --- Games and teams files --------------------------------------------------

// A cell that does not read as its field needs: the row and the field.
struct TCellError {
    int Row = 0;
    QString Field, Text, Need;
    QString Message() const;
};

// "Pool": false only for "false" in any case (an empty cell is true).
bool PoolOf(const QString &text);
// "Game", "VScore", "HScore": empty gives 0, a text that begins with a digit
// its whole number (else an error), any other text no value.
std::optional<int> ScoreOf(const QString &text, int row, const QString &field);
// "VTeam", "HTeam", "TeamID": a whole number, empty or not, else an error.
int TeamOf(const QString &text, int row, const QString &field);
// "GDate": empty is today; else a date as offices type it or a workbook
// date serial.
QDate DateOf(const QString &text, const QDate &today, int row);
// "GTime": empty is now; a number above 0 is a time of day in days (0.5
// noon); else a typed time ("6:30 PM", "18:30").
QTime TimeOf(const QString &text, const QTime &now, int row);
// "Price": empty is 0; else an amount of money.
Currency PriceOf(const QString &text, int row);
// "Archived": true only for "true" in any case.
bool ArchivedOf(const QString &text);

// The fields of a teams text file's lines after its heading: leading
// characters of code 32 and below passed over (so empty lines vanish), a
// line that then begins with a comma skipped, at most 99 characters read,
// fields split at tabs and commas. Each entry is one line read, with
// Skipped set for a skipped one; Line is its number in the file.
struct TTextLine {
    int Line = 0;
    bool Skipped = false;
    QStringList Fields;
};
std::vector<TTextLine> TeamsTextLines(const QString &content);

} // namespace GamesIO
