#pragma once
// The program's working state: the user, the selection of every screen and
// what each user chose last (kept in UserAssoc, UserEvents, UserClasses and
// UserRounds), the program's own settings and this workstation's Config row,
// and the small routines every subsystem shares.

#include <QString>
#include <QStringList>
#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <random>

#include "platform/CurrencyU.h"

class QWidget;

// A program version: four numbers, compared as a tuple.
struct TVersionNumber {
    int Major = 0;
    int Minor = 0;
    int Release = 0;
    int Build = 0;
    auto operator<=>(const TVersionNumber &) const = default;
    // The four numbers in decimal, run together ("9101012" for 9.10.10.12).
    QString Digits() const;
    // "9.10.10.12"; empty when a part is missing or not a number.
    static std::optional<TVersionNumber> Parse(const QString &dotted);
};

// The version of this program.
TVersionNumber ProgramVersion();

// Sets a flag for the life of the guard and gives it its old value back,
// also when an exception leaves the scope.
class TFlagGuard {
public:
    explicit TFlagGuard(bool &flag) : Flag(flag), Old(flag) { Flag = true; }
    ~TFlagGuard() { Flag = Old; }
    TFlagGuard(const TFlagGuard &) = delete;
    TFlagGuard &operator=(const TFlagGuard &) = delete;

private:
    bool &Flag;
    bool Old;
};

// The team hash of a name: the sum of the character codes of the letters
// A-Z and a-z.
int NameHash(const QString &Text);

class TSysObj {
public:
    TSysObj();

    // User.
    int UserID = 0;
    QString UserName;
    QString PassWord;
    QString PassKey;
    QString UserCode;
    QString UserAccess;
    QString UInterface;
    bool Online = false;
    bool ByLast = false;
    QString MachineName;

    // Program.
    QString App;
    int AppID = 0;
    QString AppVersion;
    TVersionNumber AppVersionNumber;
    QString PrgmDir;
    QString PrgmName;
    QString AchDir;
    bool InternetAccess = false;
    bool InternetPrompt = false;
    QString InternetMsg;
    bool Connected = false;
    bool Setup = false;
    bool GotWebAccount = false;

    // Selection in view.
    QString Association;
    QString AssocDesc;
    int Event = 0;
    QString EName;
    bool IsEvent = false;
    int TabResult = 0;
    QWidget *TabSheet = nullptr;
    int aEvent = 0;
    QString aEName;
    QString RClass;
    int RRound = 0;
    QString RndName;
    QString CClass;
    int CRound = 0;
    QString CDesc;
    QString GClass;
    int GRound = 0;
    QString GDesc;
    QString TClass;
    int TRound = 0;
    QString TDesc;
    QString RDesc;
    QString VClass; // class and round of the highlights being recorded
    int VRound = 0;

    // Position in the current class round.
    int RiderID = 0;
    int RiderRec = 0;
    QString RName;
    QString Horse;
    bool RDraw = false;
    bool Standings = false;
    bool Payouts = false;
    int Draw_Num = 0;
    int Game_Num = 0;
    bool TDraw = false;
    QString TOrder;
    int TPos = 0;
    int VTeamID = 0;
    int HTeamID = 0;
    QString Status;
    bool Archived = false;

    // Display and video settings of the event.
    bool HideHorses = false;
    bool HideMemo = false;
    bool Started = false;
    bool Finished = false;
    bool PoolPlay = false;
    bool ShowWinnings = false;
    bool ShowBatter = false;
    bool ShowBases = false;
    bool StartBroadcast = false;
    bool StopBroadcast = false;
    bool LiveStreaming = false;
    bool RecordMixer = false;
    bool RecordAudio = false;
    bool AssociateAudio = false;
    bool TStream = false;
    bool MotionDetection = false;
    bool ShowPlayer = false;
    bool Blackout = false;
    bool Roster = false;
    bool HiLites = false;
    bool ControlsPanel = false;
    bool InitCameras = false;
    bool Mixer = false;
    bool Blend = false;
    bool AudioRendering = false;
    bool Audio = false;
    bool Audio0 = false;
    bool Audio1 = false;
    bool Audio2 = false;
    bool Audio3 = false;
    bool Mute = false;
    bool MuteSpeaker = false;
    bool MuteRendering = false;
    bool AudioSync = false;
    QString TPattern;
    int BlendCount = 0;
    int BlendRate = 0;
    int RecordingMethod = 0;
    int CompressorMode = 0;
    int AspectRatio = 0;
    int VideoCompressor = 0;
    int AudioCompressor = 0;
    int AudioVolume = 0;
    int AudioDevice = 0;
    int AudioSyncVal = 0;
    int AudioBitRate = 0;
    int AudioInput = 0;
    int AudioInputLevel = 0;
    int Audio0Level = 0;
    int Audio1Level = 0;
    int Audio2Level = 0;
    int Audio3Level = 0;
    int BitRate = 0;
    int VideoQuality = 0;
    int VideoSizeNdx = 0;
    double FrameRate = 0;

    // This workstation (its Config row).
    int Port = 0;
    int Baud = 0;
    int Parity = 0;
    int DataBits = 0;
    int StopBits = 0;
    bool USB = false;
    int Drag = 0;
    int Penalty = 0;
    bool EPayments = false;
    int Messaging = 0;
    int CardPort = 0;
    int CardBaud = 0;
    int CardBits = 0;
    int CardParity = 0;
    int CardStop = 0;
    bool CardUSB = false;
    QString CC_Login;
    QString CC_Tran_Key;
    bool CC_Testmode = false;
    QString CC_Device_Type;
    QString CC_Market_Type;
    // Where the card gateway is reached: its address (scheme and host, the
    // path is the gateway's own), a certificate file trusted besides the
    // system's (empty for none) and how long a charge waits for its answer.
    QString CC_Host;
    QString CC_CaFile;
    int CC_Timeout = 30;

    // Setup, producer and association.
    int TimeZone = 0;
    QString mHost;
    QString mUsername;
    QString mPassword;
    int AgentID = 0;
    QString AgentName;
    QString AgentEmail;
    QString AgentPhone;
    bool UseLogo = false;
    bool BackUp = false;
    bool Restricted = false;
    bool SingleSource = false;
    QString PName;
    QString PContact;
    QString PAddress;
    QString PAddress2;
    QString PCity;
    QString PState;
    QString PZip;
    QString PCSZ;
    QString PCountry;
    QString PPhone;
    QString PMail;
    bool Notifications = false;
    QString ECategory;
    QString EType;
    bool Owner = false;
    int OwnerID = 0;
    int TFormat = 0;
    int DrAccount = 0;
    QString DrDescription;
    int ArAccount = 0;
    QString ArDescription;
    int PcAccount = 0;
    QString PcDescription;
    int ApAccount = 0;
    QString ApDescription;
    int DNSalesAccount = 0;
    QString DNSalesDescription;
    int SalesAccount = 0;
    QString SalesDescription;
    int AdAccount = 0;
    QString AdDescription;
    int PSalesAccount = 0;
    QString PSalesDescription;
    int FeeAccount = 0;
    QString FeeDescription;
    int ComAccount = 0;
    QString ComDescription;
    int AddAccount = 0;
    QString AddDescription;
    int PoAccount = 0;
    QString PoDescription;
    int ReAccount = 0;
    QString ReDescription;
    int YtdAccount = 0;
    QString YtdDescription;

    // Report options and round control flags.
    bool LastFirst = false;
    bool PrintDrag = false;
    bool ByDesc = false;
    bool ShowHorses = false;
    bool Times = false;
    bool Carryover = false;
    bool Member = false;
    bool Qualifiers = false;
    bool OmitLines = false;
    bool Shadow = false;
    bool Timer = false;
    int hFont = 0;
    int tFont = 0;
    int LinesPerPage = 0;
    int Start = 0;
    int Finish = 0;
    bool Go = false;
    bool Void = false;
    bool Print = false;

    // Point of sale, payments and checks.
    int Section = 0;
    QString SectionButtons;
    QString SectionName;
    Currency Balance;
    Currency DueAmt;
    Currency PmtAmt;
    bool ACH = false;
    bool Cash = false;
    bool Checks = false;
    QString CkState;
    int CKey = 0;
    int GJRec = 0;
    int Check = 0;
    int CustID = 0;
    QString EMail;
    QString NickName;
    int NumPadValue = 0;
    QString KeyedText;

    // The name typed for a new contestant. (A row's values before its
    // edit are the dataset's own: TField::OldValue.)
    QString InsertName;

    // Posting and games options.
    bool AddNew = false;
    bool AllRounds = false;
    bool OverWrite = false;
    bool Upload = false;
    bool Results = false;
    int Flight = 0;
    int Bracket = 0;
    QString Facility;
    QString DGroup;
    QString Notice;
    bool PostNotice = false;
    bool SortByWinnings = false;
    int FeatRec = 0;
    int PlayRec = 0;
    QString AppImage;

    // Work flags.
    bool UpDating = false;   // code refills lists: handlers return at once
    bool Scrolling = false;  // a contestant list is reopened or searched
    bool UpdBank = false;
    bool Handicap = false;
    bool UseTime = false;
    bool CanUpdate = false;
    bool Running = false;
    bool LoggingOn = false;
    bool Testing = false;
    bool TestMode = false;
    bool UpdScores = false;
    bool ShowBank = false;
    int DefNdx = 0;

    // The one random engine of the program, seeded once; tests fix the seed.
    std::mt19937 RandomEngine;
    void SeedRandom(uint32_t seed) { RandomEngine.seed(seed); }

    // The user's row.
    void SaveUser();
    bool LoadUser(const QString &UName);

    // What the user chose last, per association, event, class and round.
    void SaveUserAssoc();
    bool SetUserAssoc();
    void SaveUserEvent();
    bool SetUserEvent();
    void SaveRClass();
    bool SetRClass();
    void SaveRRound();
    bool SetRRound();
    void SaveCClass();
    bool SetCClass();
    void SaveCRound();
    bool SetCRound();
    void SaveGClass();
    bool SetGClass();
    void SaveGRound();
    bool SetGRound();
    void SaveTClass();
    bool SetTClass();
    void SaveTRound();
    bool SetTRound();

    // The program's registry key and this workstation.
    bool ReadProgram_REG();
    bool WriteProgram_REG();
    // The card gateway's settings, in the program key's "CardGateway"
    // sub-key; the transaction key is kept sealed there (SecretBox).
    // Missing values keep their defaults.
    void ReadGateway_REG();
    bool WriteGateway_REG();
    bool GetMachineName();
    bool InitWS();
    void LoadConfig();
    void SaveConfig();
    QString ProgramKey() const;

    // Utility routines.
    // Starts a program with its arguments (the first item is the program),
    // never through a shell; "Unable to run " and the command when it
    // cannot start.
    void ExecNewProcess(const QStringList &CommandLine);
    QString Get_Prgm_Dir() const;
    void GetAppVersion();
    int HashStr(const QString &Str) const;
    void RandomDraw(int StartNum, int EndNum);
    QString StripText(const QString &S) const;
    QString UpperLower(const QString &S) const;
    void AdjStr(const QString &Str, const QString &Adj, int Len, std::array<QChar, 99> &Buffer) const;
    bool CheckSetup() const { return false; }

    // Users, log-on and restricted access.
    // Logs a user on at start-up through "User Logon"; on an empty users
    // table the person at the keyboard first chooses the password of the
    // first user. False when no one logged on.
    bool LogonUser();
    // Mirrors the program user as a user of the database server holding the
    // local database, with the password as typed (an empty one is never
    // given to the server). False when another program user has the same
    // name in other letter case.
    bool UpdDBUsers(const QString &UName, const QString &TypedPassWord);
    // The last log-on failed because the database server would not take the
    // user: the window then offers another database or the exit.
    bool LogonRefused = false;
    // The Restricted flag into Setup row 1.
    void RestrictSetup();
    // The one user whose keypad pass key is Key, or empty. Wrong keys count
    // like wrong passwords: the fourth wrong one in a row ends the program.
    QString FindPassKeyUser(const QString &Key);
    int PassKeyTries = 0;
};

// Passwords and pass keys are kept as a salted PBKDF2-HMAC-SHA256 digest,
// "pbkdf2-sha256$<iterations>$<salt>$<digest>" (base64), never in clear.
QString HashPassWord(const QString &PassWord);
bool IsPassWordHash(const QString &Stored);
// Compares in constant time. A stored value that is not a digest (an older
// database) is compared as text, so the caller can rehash it once.
bool PassWordMatches(const QString &Stored, const QString &Typed);
// The typed password of a BKUsers row checked; a matching plain one is
// replaced by its digest.
bool CheckUserPassWord(int UserID, const QString &Stored, const QString &Typed);

// The folder of a program file: the path up to and with its last "/";
// empty when there is none.
QString ProgramDirOf(const QString &filePath);

class TDataSet;
// The rows of the current class (SysObj's Association, Event and RClass)
// and of one of its rounds: the conditions and their bindings.
const QString &ClassScopeWhere(); // " WHERE Association = … AND EClass = :EClass"
const QString &RoundScopeWhere(); // ClassScopeWhere() + " AND Round_Num = :Round_Num"
void BindClassScope(TDataSet &q);
void BindRoundScope(TDataSet &q, int Round);
void BindRoundScope(TDataSet &q); // the current round
