#pragma once
// The games object: the players, pool games and tournament games of the
// current games class and round (SysObj's Association, Event, GClass,
// GRound and its name GDesc), the lists of the games page, the pool draw
// and standings, the seeded bracket and its winner advance, the tournament
// copy and standings, and the hand-over of a games round to the race engine
// for payouts and payments. The arithmetic is GamesCalc's; here the rows are
// read and written. The online copies of the games, the games files and
// the games reports build on this object elsewhere.

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "games/GamesCalcU.h"
#include "games/GamesIOCalcU.h"

class QPainter;
class TRaceObj;
class TDataSet;

class TGamesObj {
public:
    TGamesObj();
    ~TGamesObj();
    TGamesObj(const TGamesObj &) = delete;
    TGamesObj &operator=(const TGamesObj &) = delete;

    // One game in progress (NewGame reads Period, Visitor, VScore, Home, HScore).
    QString Visitor, VNickName;
    int VTeamID = 0, VScore = 0, VFouls = 0, VPersonals = 0, VTimeOuts = 0, VBonus = 0;
    QString Home, HNickName;
    int HTeamID = 0, HScore = 0, HFouls = 0, HPersonals = 0, HTimeOuts = 0, HBonus = 0;
    int Period = 0, PoolGames = 0;
    QString EClass, RClass, RType;

    // The current games class and round, and the page's controls.
    void ChangeClass();
    void ChangeRound();
    void GameControls();
    // The players of the round (pool or tournament by SysObj.PoolPlay):
    // by standings with "Sort by Wins", else by the field, else by seed.
    void RefreshPlayers(const QString &AFieldName = QString());
    void RefreshPoolGames();
    // The tournament flight of the flight field (a text that is no number
    // is refused with a message and the flight stays).
    void RefreshFlight();
    void ViewPlayersQry();
    void ViewPoolQry();
    void ViewTourneyQry();
    // A click on a players column title: sort, number or clear it.
    void PlayersQrySort(const QString &AFieldName);
    // One game from the game-in-progress fields.
    void NewGame();

    // What a bracket button and a contestant button of the games pages
    // carry; the pages make no such buttons, so these are plain records.
    struct TBracketBtn {
        QString EClass, ERound, TName;
        int TeamID = 0, WGame = 0, LGame = 0;
    };
    struct TRiderBtn {
        int RiderID = 0, Game = 0, Score = 0;
        QString RName;
    };
    // A bracket button's click: the number of games of its class in the
    // event (FrmResult 1); it changes nothing.
    int ExBracket(const TBracketBtn &Sender);
    // The number of the service's accounts of the contestant in view (by
    // customer number or e-mail); 0, asking nothing, while not connected.
    // It writes nothing.
    int PostWinner(const TRiderBtn &Sender);

    // Pool play: one game for every pair of the round's pool players, and
    // their standings from the finished pool games.
    void GenPoolDraw();
    void GenPoolStandings();

    // The seeded bracket of the round's tournament players.
    void GenBrackets();
    void GenerateTournament(int Teams);
    // The bracket game of that number in the current round; 0 when none.
    int GetRecForGameNumber(int Game);
    void SetGameFinal(int Rec);
    void UpdateGameVisitorInfo(int Rec, const GamesCalc::TSide &Side);
    void UpdateGameHomeInfo(int Rec, const GamesCalc::TSide &Side);

    // Tournament players, the first-round draw from the pool seeds, the
    // tournament standings, and payouts and payments of the games round.
    void GenTournament();
    void GenSeededDraw();
    void GenTourneyStandings();
    void GenPayouts();
    void GenPayments();

    // The winner advance: a bracket game of the round as loaded, and the
    // side that goes on written into its next game.
    struct TAdvance {
        bool Found = false;
        int Rec = 0, Game = 0, Flight = 0, NextGame = 0;
        GamesCalc::TSide Visitor, Home;
        GamesCalc::TOutcome Outcome = GamesCalc::TOutcome::None;
    };
    TAdvance LoadAdvance(int Flight, int Game);
    // Every bracket game of one flight as loaded, in game order (one read).
    std::vector<TAdvance> FlightAdvances(int Flight);
    // Writes the winner (name, nickname, team, person number and seed) into
    // its side of the next game and sets the played game "Final".
    void Advance(const TAdvance &Game, GamesCalc::TSideOf Winner);
    // The bracket games of flight 1 (how large the bracket is).
    int FirstFlightGames();
    // A bracket game as the bracket view shows it.
    struct TShownGame {
        int Game = 0;
        QString Visitor, Home, Loc, Status;
        std::optional<int> VSeed, HSeed, VScore, HScore;
    };
    // The bracket games of one flight, in game order.
    std::vector<TShownGame> FlightGames(int Flight);

    // What the games page's clearing commands remove from the round.
    void DeletePlayers();
    void DeletePoolGames();
    // Flight 0: every flight.
    void DeleteTourneyGames(int Flight);

    // The online copies of the games (wGames), each row named by the
    // producer, association and event. Posting asks before it overwrites a
    // game the service holds as "Playing" or "Final"; the posting is one
    // unit of work on the service, true only once it committed; sent gets
    // the games that went.
    bool PostBrackets(int *sent = nullptr);
    int UploadTourneySelectedGames();
    int UploadPoolSelectedGames();
    // The service's "Final" games of the event into their own local games;
    // only the games copied leave the service.
    bool DownloadGames();
    // The games deleted, -1 when offline.
    int ClearWebGames();
    // The online game of that record of this producer, association and
    // event; the rows deleted.
    int DeleteWebGame(int Rec);
    void RefreshWebGames();
    void ShowWebBrackets();
    // The tournament's online games, flight after flight from the flight
    // shown (at most to flight 10), as the bracket view draws them.
    std::vector<std::vector<GamesIO::TWebGame>> WebFlights();
    static void PaintWebBrackets(QPainter &p, const std::vector<GamesIO::TBox> &boxes);

    // The broadcast notice of the event, posted to the service when online
    // and kept in the local event row either way.
    void PostNotice();

    // The games lists of the round (local and online) and the players list.
    void PrintGames();
    void PrintWebGames();
    void PrintPlayers();
    void PrintGamesHeader();
    void PrintPlayersHeader();

    // Games and teams files; the columns are ImportDataFrm's field list.
    void ExportGamesXls(const QString &fName);
    void ImportGamesXls(const QString &fName);
    void ImportGames(const QString &fName);
    void ImportTeams(const QString &fName);
    void ImportTeamsXls(const QString &fName);
    void ImportTeamsTxt(const QString &fName);

private:
    // The advance's statements, prepared once and kept for the next game
    // (dropped when the class or round changes or the database is another).
    std::unique_ptr<TDataSet> FAdvanceQry[2], FFinalQry;
    TDataSet &Kept(std::unique_ptr<TDataSet> &q, const QString &sql);
    // A race command run on the games round, the round read again after.
    void AsRace(void (TRaceObj::*Command)());
};
