#pragma once
// The race object: the settings and working values of the class round that
// the run-list page shows (the round itself is SysObj's Association, Event,
// RClass and RRound), and the operations that make a class and a round
// current, count its entries and purse, and make and move its entries.

#include <QDate>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVector>
#include <memory>
#include <vector>

#include "platform/CurrencyU.h"
#include "races/PayoutCalcU.h"

class QObject;
class TCarryFrm;
class TDataSet;
class TClearListFrm;

// The purse of a round: entries x riders per entry x fee x percentage paid
// back, plus added money. Riders of 0 or less count as 1, a percentage of 0
// or less as 100 %; added money counts also without entries.
Currency Purse(int Entries, int Riders, Currency Fee, double PayPercent, Currency Added);

// The order of a round's run list by its state.
enum class TRunOrder { ByName, ByDraw, ByPlace };
TRunOrder RunOrderOf(bool RDraw, bool Standings, bool Payouts);
// The words above the run list for the order its rows are in, from the
// order's statement text ("Div ASC, Place ASC" is "Order: place").
QString RunOrderCaption(const QString &OrderSql);
QString RunOrderSql(TRunOrder Order);
// The ORDER BY of run order: draw groups by their number (group 10 after
// group 9; DGroup is text), then position.
QString DrawOrderSql();
// The statement of the current round's run list in that order.
QString RunListSql(TRunOrder Order);

// The count of a round's entries, before its WHERE: every row, but each
// team once in a games ("Brackets") class of the current class object.
QString EntriesCountSql();

// Division names: "1D" .. "6D", and "NT" for an entry without a valid time.
constexpr int DivisionCount = 6;
QString DivisionName(int Division); // 1-based
const QString &NoTimeDivision();

struct TRiderRec {
    QList<int> Rec;
    QStringList UserName;
    QString RDiv;
    int Place = 0;
    int RiderID = 0;
    QString RName;
    QString Horse;
    int RDraw = 0;
    double RTime = 0;
    int Count = 0;
    int TeamID = 0;
    int Start = 0;
    bool Done = false;
    QString Riders;
};

struct TDivRec {
    QString RDiv;
    int Places = 0;
    std::vector<TRiderRec> Rider;
};

struct TRndRec {
    std::vector<TDivRec> DivRec; // one per division in use
};

struct TClassRec {
    QString EClass;
};

// Whether a winner payment of a round of the open event stands (of any
// kind, not voided): its entries and money then change no more.
bool PaymentsWritten(const QString &EClass, int Round);
// The same said to the user, naming the round; false when none stands.
bool RefusedForPayments(const QString &EClass, int Round);

// The event's race classes in class order (draw-positions heading and report).
extern std::vector<TClassRec> ClassList;

// The name a ledger line's entries take: the line's, or the contestant's
// when the line names no one.
QString EntryName(TDataSet &Line);

class TRaceObj {
public:
    TRaceObj();
    ~TRaceObj();

    bool AllRiders = false;
    int Points = 0;
    QDate RDate;
    QString EType;
    int Divs = 0;
    // Divisions of the round's format as the page shows them; 0: no such format.
    int FormatDivs = 0;
    int Seg = 0;
    bool MarkCarryovers = false;
    bool Team = false;
    int TRounds = 0;
    int Method = 0, UnPaid = 0, Empty = 0, TFormat = 0;
    int Entries = 0;
    int Riders = 0;
    Currency Added;
    Currency Fee;
    Currency Pay, Fees;
    double PayPercent = 0;
    QString AddRule;
    QString EFormat;
    QString RType;
    bool UseTime = false;
    Currency RMoney;
    int Cows = 0;
    bool Maintain = false;
    int Rounds = 0;
    double D1 = 0, D2 = 0, D3 = 0, D4 = 0, D5 = 0, D6 = 0;
    double D1t = 0, D2t = 0, D3t = 0, D4t = 0, D5t = 0, D6t = 0;
    double BTime = 0;
    double D1Time = 0, D2Time = 0, D3Time = 0, D4Time = 0, D5Time = 0, D6Time = 0;
    Currency D1Money, D2Money, D3Money, D4Money, D5Money, D6Money;
    Currency D1Paid, D2Paid, D3Paid, D4Paid, D5Paid, D6Paid;
    Currency D1UnPaid, D2UnPaid, D3UnPaid, D4UnPaid, D5UnPaid, D6UnPaid;
    int D1Places = 0, D2Places = 0, D3Places = 0, D4Places = 0, D5Places = 0, D6Places = 0;
    int D1PlacesPaid = 0, D2PlacesPaid = 0, D3PlacesPaid = 0, D4PlacesPaid = 0, D5PlacesPaid = 0, D6PlacesPaid = 0;
    bool Handicap = false;

    // The current class and round.
    void ChangeClass();
    // entries: the round's entries as the caller has just counted them.
    void ChangeRound(std::optional<int> entries = std::nullopt);
    void ComputeMoney();
    // The current round's entries that wait alone for a team (a contestant's
    // own ledger entry in a class of teams): each pays one fee, not Riders.
    int SinglesInRound(int Entries) const;
    // The riders factor of the purse as the headers show it: the class's
    // riders, 1 while every entry waits alone, both when some do.
    QString RidersFactorText(int Entries) const;
    // Reopens the run list in the order of the round's state.
    void ShowRound();

    // Entries.
    // Gos entries for the ledger line current in Line (the shared ledger
    // when none is given).
    void AddRider(int Gos, TDataSet *Line = nullptr);
    void CarryTime();
    void MarkCarrys();
    void DeleteRiders();
    // The Build Teams window for the current round, then the round again.
    void PickTeams();
    void AnalyzeRiders();
    void AnalyzeTeams() {}
    void CommentsSort(const QString &AFieldName);
    // Deletes the given entries (REC, USERNAME) of the run list with their
    // scores, and frees their ledger lines' team link.
    void DeleteEntries(const QSet<QPair<int, QString>> &Keys);

    // Payouts of the current round, and the winner payments table of its class.
    void GenPayouts();
    void GenPayments();
    // The division figures and the round's state into the round's row.
    void SaveResults();
    // A time, score or entry of the current round changed: a paid round is
    // paid no more and its pending winner payments are dropped, so no stale
    // money is shown, printed or paid before payouts are computed again.
    void ResultsChanged();
    // The same for a round of the current event that may not be the one shown.
    void ResultsChanged(const QString &EClass, int Round);
    // Money of an entry edited by hand: each division's paid total and
    // places paid follow the entries of the round.
    void PaidChanged();
    // The purse parameters held here (and the class's riders) into the
    // round's row, shown on the page and used by the next payout run.
    void StorePurse();
    // The round's row as stored, and the purse line that shows it.
    void ReloadRoundRow();
    // The round's own row of EClassesDet, opened afresh.
    TDataSet *OpenRoundRow();
    // The current round's state (drawn, standings, paid) as the database
    // holds it now: another workstation may have drawn, placed or paid the
    // round, or changed a time, since this one read it.
    void ReadRoundState();
    // The payout report's page heading (full on the first page) and its
    // column titles.
    void PayoutHeader(bool NewPage);
    void PayoutColumnNames();

    // Draws, next go and qualifiers, run-list download, run-list headings
    // and the carry-over report.
    void GenDraw();
    // The round's highest drawn position, at least 1; 0 for a round
    // without rows.
    int RoundMaxDraw();
    // The draw the user chose: a new order for every row, or the rows not
    // yet drawn after the others; the round is marked drawn.
    void BuildDrawOrder(bool NewDrawAll);
    void NewDraw();
    void AddDraw(int g, int b);
    void OrderDraw(int i);
    QStringList DrawSplitRiders(int b);
    void SplitNotKept(const QStringList &names);
    void DrawStock(int i, int StockQty);
    void GenStock();
    void NewHeatDraw();
    void SetDrag();
    // Numbers 1..StockQty in a fresh order into DoArray, a last slot of 0.
    void RandomStock(int StockQty);
    void GenNextGo();
    void GenQualifiers(int Num);
    void CopyAllRiders(bool Go);
    void CopySelectedRiders(int Next);
    void CopyTopNumber(int Num);
    void CopyTopPercent(int Num);
    void CopyAvgTime(int r);
    void CopyAvgCows(int r);
    // Round r gets each entry with its best time (or best running average)
    // of the class's earlier long and short rounds, all in one unit of work.
    void CopyBestTime(int r);
    void CopyBestAvg(int r);
    // Results of the online run list into the round's entries; false when
    // the online connection is down.
    bool DownloadRunlist();
    // The current round (or, with SysObj.AllRounds, the class) posted to the
    // service as SysObj's posting choices say, each posting in one server
    // transaction (RacesU_Post.cpp). PostRiders answers the runs sent, -1
    // when offline; PostRunList also whether the service holds the event
    // the run list is shown under.
    struct TRunListPosting {
        int Runs = -1;
        bool EventOnline = false;
    };
    TRunListPosting PostRunList();
    int PostRiders();
    // The rows posted, -1 when offline.
    int PostResults();
    // "1st", "2nd", "3rd", otherwise the number and "th".
    static QString PlaceWord(int Place);
    // A payout line's text: class, division, place, then "with" the horse
    // and " - " the time; without a horse, the time alone after " - ".
    static QString PlaceMemo(const QString &EClass, const QString &Div, int Place, const QString &Horse,
                             const QVariant &RTime);
    // The event's judges' scores replaced by the online ones; false offline.
    bool DownloadScores();
    void AveragesColNames();
    void CarryColNames();
    void DrawColumnNames();
    void DrawPosColumnNames();
    void HeatColumnNames();
    void PrintCarryOvers();

    // Run-list display and race controls.
    // The grid's columns and titles for the event, class and round.
    void ViewRidersQry();
    // The race menus and buttons of the main window for the event and class.
    void RaceControls(bool TurnOn);
    // The member-points menu items and page.
    void PointsControls(bool TurnOn);
    // The current contestant's memberships into QryMod->MembersQry.
    void RefreshMembers();
    // Every entry's RTime from its ride scores, by the round type.
    void RecalcScores();
    // One entry's ride scores, in the order the round type reads them, as
    // the value stored in RTime; nullopt without scores.
    static std::optional<double> CombineScores(const QString &RType, const std::vector<double> &Scores,
                                               bool OmitHiLo, bool AvgScores);
    // A click on a run-list column title: that column's command (sort,
    // number, clear, groups, carry-overs, drags, stock), then the columns
    // and the purse afresh.
    void RidersQrySort(const QString &AFieldName);
    // Each entry's total time over the class's earlier long and short
    // rounds plus this one, into RTime1.
    void ComputeAvg();

    // Standings and stored results.
    // Divisions and places of the round's entries by time (UseTime: RTime,
    // else RTime1).
    void TimedStandings();
    // One division of the team entries by cattle then time; marks the
    // round's standings.
    void TeamStandings();
    // Places of a judged round, the higher score first.
    void JudgedStandings();
    // The standings' parameter check; false ends the standings, its
    // problems kept in StandingsProblems for a caller that tells the user.
    bool CheckStandingsParms();
    // Places the round's entries by the class type, without money; false
    // when the check stopped them. StandingsWarning: riders with a time
    // that fell in no division.
    bool GenStandings();
    QStringList StandingsProblems;
    QString StandingsWarning;
    // Accumulated times and cows over the class's earlier go-rounds.
    // Each returns the entries it changed, -1 when it said why it did not.
    int GenAverages();
    // Handicapped times from the association's handicap table.
    int GenHCaps();
    // Each entry's draw group and draw into its ledger line.
    void StoreDraw();
    // The raw times back in place of the handicapped ones.
    int UndoHCaps();
    // The current ledger line's changes into the entries made from it.
    void UpdRider(TDataSet *Line = nullptr);
    // The marked rows of Payouts as open checks with one line per place won.
    void RecordPayouts();

    // Charge posting.
    // Sender is the clicked charge button (a TChargeBtn).
    void PostBtnCharges(QObject *Sender);
    void PostMemoCharges();
    void PostRaceCharges(const QString &EClass, const QString &RMemo, int Round_Num, int Qty);
    void PostHorseCharges(const QString &EClass, const QString &RMemo, int Round_Num, int Qty);
    void PostTeamCharges(const QString &EClass, const QString &RMemo, int Round_Num, int Qty);
    void PostHeaderCharges(const QString &EClass, const QString &RMemo, int Round_Num, int Qty);
    void PostClassPmt();
    void PostCharges();

    // Race reports. Each prints on the printer the caller chose (or the PDF
    // file set on it) and reads the report options in SysObj.
    void RidersHeader(bool NewPage, const QString &RptTitle);
    void StandingsHeader(bool NewPage, const QString &RptTitle);
    void RidersColumnNames();
    void RunColumnNames();
    void ScoreColumnNames();
    void StandingsColNames();
    void PrintPayouts();
    void PrintStandings();
    void PrintAverages();
    // The standings a report prints: generated afresh unless the round's
    // current payouts placed the riders.
    void ReportStandings();
    void PrintRiders(bool Rider); // true: by name, false: by time
    void PrintRun();
    void PrintDraw();
    void PrintHeats();
    void Scorekeeper();
    void PrintDrawPos();

    TCarryFrm *CarryForm();
    TClearListFrm *ClearListForm();

private:
    bool AdminCheck();
    void LoadResults(TDataSet &d);
    // roundRows: the rows of the round when they were just read.
    PayoutCalc::TPayoutInput ReadPayoutInput(std::optional<int> roundRows = std::nullopt);
    // The round's entries in run order; with their stored results in
    // stored, for WriteEntries to write only what changed.
    std::vector<PayoutCalc::TEntry> ReadEntries(std::vector<PayoutCalc::TEntry> &stored);
    void WriteEntries(const std::vector<PayoutCalc::TEntry> &entries, const std::vector<PayoutCalc::TEntry> &stored);
    void TakeSetup(const PayoutCalc::TPayoutSetup &s);
    void TakeDivisions(const std::vector<PayoutCalc::TDivision> &divs);
    std::unique_ptr<TCarryFrm> FCarryFrm;
    std::unique_ptr<TClearListFrm> FClearListFrm;
};

// The results and standings show the animal column when asked for, and
// always in a roping, where it holds the heeler; its head.
bool ReportPartners();
QString ReportPartnerHead();
