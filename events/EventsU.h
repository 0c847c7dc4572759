#pragma once
// The open event and the class last selected in it. Neither is saved: the
// event's Events row and the class's EClasses and EClassesDet rows are the
// stored truth, and these objects are refilled from them.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

#include "platform/CurrencyU.h"

class QColor;
class QObject;
class QWidget;
class TDataSet;
class TChargeBtn;
class TProgress;
struct TWebEvent;

// What the new event wizard asked; NewEvent writes it over the profile's
// switches and today's dates.
struct TWizardAnswers {
    QString EName;
    QDate BDate, EDate, CDate;
    QTime BTime, ETime;
    bool TakeRegs = false;
    bool RequireSS = false;
    bool Teams = false;
    bool Members = false;
    bool Points = false;
    bool Broadcast = false;
};

class TEventObj {
public:
    QString EState;
    QDate BDate;
    QTime BTime;
    QDate EDate;
    QTime ETime;
    bool AllowCC = false;
    bool AllowJoin = false;
    QString App;
    bool AppSet = false;
    QString AppType;
    bool AutoUpload = false;
    bool Brackets = false;
    bool Broadcast = false;
    int Channel = 0;
    bool Charges = false;
    bool Classes = false;
    bool Contestants = false;
    bool Draws = false;
    bool Drags = false;
    QString ECategory;
    QString EType;
    QString Players;
    int FacilityID = 0;
    bool Facilities = false;
    int ETimeZone = 0;
    bool ExpandLedger = false;
    bool FieldStream = false;
    bool FixedFees = false;
    bool GameMgr = false;
    bool HeaderHealer = false;
    bool HideFees = false;
    bool Horses = false;
    QString HorsesCaption;
    bool HorsesTable = false;
    bool LeaderRiders = false;
    bool isProduct = false;
    bool Judged = false;
    bool Ledger = false;
    bool Members = false;
    bool Names = false;
    QString NamesCaption;
    bool OmitHiLo = false;
    bool AvgScores = false;
    bool Payouts = false;
    bool Dunmeral = false;
    bool PayLive = false;
    bool PayDaily = false;
    Currency PayDailyAmt;
    bool PayAll = false;
    Currency PayAllAmt;
    bool PayGames = false;
    Currency PayGamesAmt;
    bool PayDown = false;
    Currency PayDownAmt;
    int PayLicenses = 0;
    bool Points = false;
    bool PoolPlay = false;
    bool Standings = false;
    bool Timed = false;
    bool TimeMgr = false;
    bool Rankings = false;
    bool RequireSS = false;
    bool Rebuild = false;
    bool Remarket = false;
    bool RunLists = false;
    bool RunMgr = false;
    bool Schedule = false;
    bool Scoring = false;
    bool ScoreMgr = false;
    bool SellAds = false;
    bool ShowLogo = false;
    bool ShowScoring = false;
    bool TakeRegs = false;
    QString EClassLabel;
    QString RClassLabel;
    bool Teams = false;
    bool TestMode = false;
    int TEvent = 0;
    bool THeader = false;
    bool TMulti = false;
    bool Tournament = false;
    int TPID = 0;
    bool UseBtns = false;
    bool Web = false;
    bool WebUpd = false;

    // Copies the row open in QryMod.EventsQry into the object; nothing
    // unless an event is open (TSysObj.IsEvent) and the dataset is active.
    void SetEventParms();
    // The event editor's copy of the row being edited (its own dataset).
    void SetEditorParms(TDataSet &EventQry);

    // The main window brought in step with the open event: its pages,
    // panels, buttons and class boxes from the flags, the user's selection
    // and the online state; TurnOn enables the event commands.
    void EventControls(bool TurnOn);
    void ChangeRaceEvent();
    // Reloads what the main window's current page shows.
    void ChangeTab();
    void InitRace();
    void InitCharges();
    void InitGames();
    void InitProduct() {}
    void HideCharges(bool Hide);
    // The event editor on the open event; the window is reloaded after it.
    void EditEvent();
    // A new event of the association from an application profile: asked
    // for in the "New Event" dialog, written in one unit of work with its
    // classes and rounds, edited, then made the current event.
    void NewEvent(const TWizardAnswers *Wizard = nullptr);
    // The profile's class templates become the association's default
    // classes of ECategory and EType, unless it has some already.
    void LoadAppClasses();
    // The event's classes and rounds replaced by the association's
    // defaults of ECategory and EType; classes that entries or ledger lines
    // name are kept, with a warning.
    void LoadDefEClasses();
    void RefreshComments();
    void RefreshMedia();

    // Member points of the open event for a member association, narrowed
    // to a state and a district when they are given (EventsU_Points.cpp).
    void GenMbrPoints(const QString &AssocStr, const QString &StateStr, const QString &DistrictStr, bool NoTimes);
    // The record of the event's member results, its scheme and its totals;
    // the new header's REC, 0 when no member run was recorded.
    int GenMbrResults(const QString &AssocStr, const QString &StateStr, const QString &DistrictStr, bool NoTimes);
    // A record's placings into, and out of, the members' totals.
    void AddRidersPoints(int PKey);
    void DelRidersPoints(int PKey);
    void RefreshMbrResults(const QString &AssocStr, const QString &StateStr, const QString &DistrictStr);
    void LoadMemberStates();
    void LoadMemberDistricts();
    // The associations' own schemes (EventsU_Schemes.cpp).
    void NBHAPoints(const QString &AssocStr, const QString &StateStr, const QString &DistrictStr);
    void ABRAPoints(const QString &EStatus);
    void NBHAPointsOf(int PKey);
    void ABRAPointsOf(int PKey);
    // One record printed (EventsU_PointsRpt.cpp).
    void PrintMbrResults(int PKey);
    // Several records in one print job.
    void PrintMbrResults(const QList<int> &PKeys);
    // One record's pages in the job begun.
    void PrintMbrRecord(int PKey, TProgress &progress);
    // Event prints (EventsU_Prints.cpp).
    void PrintEventInfo();
    void PrnEventSchedule();
    void PrnEventClasses();
    void EClassColNames();
    void RoundColNames();
    void ItemsColNames();
    void ScheduleColNames();
    void SchedClassColNames();
    void ClassColNames();
    // ---- the contestant ledger (EventsU_Ledger.cpp)
    // Reloads the ledger area for SysObj.RiderID: the lines, membership or
    // comments page, teams and animals; nothing without an open event.
    void ShowLedger();
    void DisplayJournal();
    // The contestant's beginning balance and balance, shown and stored.
    void JournalBal();
    // The run list in step with the ledger line just posted, current in
    // Line; PriorMemo and PriorGos are the line's as stored before.
    void JournalAferPost(TDataSet &Line, const QString &PriorMemo, int PriorGos);
    void DeleteLedger();
    void CorrectName(int RiderID, const QString &CurrentStr, const QString &PriorStr);
    void CorrectHorse(int RiderID, const QString &CurrentStr, const QString &PriorStr);
    int GetGJRec();

    // ---- ledger and run-list reconciliation (EventsU_Compare.cpp)
    void CompareLedger();
    void CompareTeams();
    void FixLinks();

    // ---- the event on the online service (EventsU_Upload.cpp)
    // Copies the event to the service in one server transaction and then
    // clears its WebUpd mark; false (the mark kept) when offline or when no
    // single event row was found. A server error rolls the copy back and
    // reaches the caller.
    bool UpdEvent(int ProdID, const QString &AssocStr, int EventNum);
    // Every marked event of the association, one upload each.
    void PostEvents(int ProdID, const QString &AssocStr);
    // A local path's last name with blanks as "_"; empty when that is no
    // valid name on the file server.
    static QString BareFileName(const QString &Path);
    // The banner's name on the file server, unique per event.
    static QString BannerFileName(int EventNum, const QString &Path);
    // Where a round's pre-roll file goes: the event's pre-roll folder under
    // the producer's broadcasts folder.
    static QString RoundUploadDir(int EventNum);
    // The link that opens the event's player, every value percent-encoded.
    static QString ShareLink(const QString &Base, int ProdID, const QString &AssocStr, int EventNum);

    // ---- deletion and the tournament download (EventsU_Delete.cpp)
    // The event's copy on the service removed in one server transaction.
    void DelWebEvent(int ProdID, int EventNum);
    // The open event's classes and rounds replaced by its tournament group's.
    void DownloadTourneyClasses();
    // The open event deleted after an administrator confirmed it and no
    // other user is logged on; true when it was.
    bool DelEvent();
    // The names of the other users logged on now.
    static QStringList OtherUsersOnline();

    // ---- the race-entry button sheet and name tiles (EventsU_Sheet.cpp)
    // The memo texts the ledger's memo column offers, in entry order.
    QStringList MemoLu;
    void InitRaceLedger();
    QWidget *SetBtnSheet(const QString &SheetName);
    QWidget *NewRaceEClassBtn(QWidget *ParentTab, const QString &ClassStr, const QString &CapStr,
                              const QString &EColor, int &bTop, int &bLeft);
    TChargeBtn *NewRaceChargeBtn(QWidget *ParentTab, bool BtnFlow, const QString &ClassStr, const QString &CapStr,
                                 const QString &EColor, int Rnd, int Qty, int &bTop, int &bLeft);
    void NewPriorRaceBtn(QWidget *ParentTab, const QString &ClassStr, int &bTop, int &bLeft);
    void AlignRaceBtns();
    void AlignRaceBtnRow(int PageNdx, int bTop);
    void ExRaceEClassBtn(QObject *Sender);
    void ExPriorRaceBtn(QObject *Sender);
    void ExRaceChargeBtn(QObject *Sender);
    void RefreshMemoVal();
    void LoadTiledSection(QWidget *TabSheet, int Section, const QString &SName);
    void NewNamesBtn(QWidget *SectionSheet, int Section, const QString &SName, const QString &RName, int &bTop,
                     int &bLeft);

    // ---- receipts and statements (EventsU_Receipts.cpp)
    void PrintReceipt(bool Hist);
    // LastFour: the card's last four digits (CardLastFour), empty for cash;
    // the full number never reaches the receipt.
    void PrintSmReceipt(const QString &LastFour);
    void StatementColNames();
    int StmtLogo();
    void StmtFooter();
    int SmStmtLogo();
    void SmStmtFooter();
};

// The last four digits of a card number, all that a receipt may show.
QString CardLastFour(const QString &CardNum);
// The narrow receipt's title by its tender: "Card Receipt" for a card's
// last four digits, "Cash Receipt" for none.
QString SmReceiptTitle(const QString &LastFour);

// The current event as the online pages show it (none: neither teams nor
// horses).
TWebEvent CurrentWebEvent();

class TEClassObj {
public:
    QString EClass;
    int EOrder = 0;
    QString Description;
    QString Carrys;
    QString PayRules;
    bool Scoring = false;
    QString EType;
    bool Race = false;
    bool Fixed = false;
    QString Seg;
    int Riders = 0;
    int Points = 0;
    bool Use = false;
    Currency Fee;
    bool Broadcast = false;
    bool Dunmeral = false;
    bool Schedule = false;
    int Rounds = 0;
    QString Rank;
};
