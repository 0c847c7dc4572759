#include "SysObjU.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QLabel>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <algorithm>
#include <openssl/evp.h>
#include <QPair>
#include <QRegularExpression>
#include <QVariant>
#include <functional>
#include <memory>
#include <unordered_set>

#include "core/AppObjU.h"
#include "core/Globals.h"
#include "core/LogonFrmU.h"
#include "core/NextModU.h"
#include "core/ProgressU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "platform/DataSetU.h"
#include "platform/DialogsU.h"
#include "platform/ProcessU.h"
#include "platform/RegistryU.h"
#include "platform/SecretBoxU.h"

#ifndef BRENNICK_VERSION_MAJOR
#error "core/CMakeLists.txt gives the program's version"
#endif

// ---------------------------------------------------------------- version

QString TVersionNumber::Digits() const
{
    return QString::number(Major) + QString::number(Minor) + QString::number(Release) + QString::number(Build);
}

std::optional<TVersionNumber> TVersionNumber::Parse(const QString &dotted)
{
    const QStringList parts = dotted.trimmed().split(u'.');
    if (parts.size() != 4)
        return std::nullopt;
    int n[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        n[i] = parts[i].toInt(&ok);
        if (!ok || n[i] < 0)
            return std::nullopt;
    }
    return TVersionNumber{n[0], n[1], n[2], n[3]};
}

TVersionNumber ProgramVersion()
{
    return TVersionNumber{BRENNICK_VERSION_MAJOR, BRENNICK_VERSION_MINOR, BRENNICK_VERSION_RELEASE,
                          BRENNICK_VERSION_BUILD};
}

QString ProgramDirOf(const QString &filePath)
{
    const qsizetype slash = filePath.lastIndexOf(u'/');
    return slash < 0 ? QString() : filePath.left(slash + 1);
}

// ---------------------------------------------------------------- queries

namespace {

using TValues = QList<QPair<QString, QVariant>>;

void Bind(TQuery &q, const TValues &values)
{
    for (const auto &[name, value] : values)
        q.ParamByName(name) = value;
}

QString WhereOf(const TValues &keys)
{
    QStringList parts;
    for (const auto &k : keys)
        parts << k.first + QStringLiteral(" = :") + k.first;
    return parts.join(QStringLiteral(" AND "));
}

// Opens the rows of a table that match the key; the caller reads the first.
std::unique_ptr<TQuery> SelectRow(const QString &table, const TValues &keys)
{
    auto q = LocalQuery(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ") + WhereOf(keys));
    Bind(*q, keys);
    q->Open();
    return q;
}

// Committed at once, as every write of the save family: a row of the user's
// left locked would hold another workstation's logon.
void Update(const QString &table, const TValues &keys, const TValues &columns)
{
    QStringList set;
    for (const auto &c : columns)
        set << c.first + QStringLiteral(" = :") + c.first;
    auto q = LocalQuery(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + set.join(QStringLiteral(", "))
                        + QStringLiteral(" WHERE ") + WhereOf(keys));
    Bind(*q, columns);
    Bind(*q, keys);
    TLocalWork work;
    q->ExecSQL();
    work.Commit();
}

// The save family's write: the row of the key is updated (every row of the
// key, should there be two), or made with a new record number, and
// committed at once.
void SaveRow(const QString &table, const TValues &keys, const QList<TValues> &updates, const TValues &insert)
{
    TLocalWork work;
    bool found = false;
    {
        auto q = SelectRow(table, keys);
        found = !q->IsEmpty();
    }
    if (found) {
        for (const TValues &u : updates)
            Update(table, keys, u);
        work.Commit();
        return;
    }
    TValues all;
    all << qMakePair(QStringLiteral("REC"), QVariant(NextMod->NextKey(table)));
    all << keys << insert;
    QStringList cols, params;
    for (const auto &c : all) {
        cols << c.first;
        params << u':' + c.first;
    }
    auto q = LocalQuery(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + cols.join(QStringLiteral(", "))
                        + QStringLiteral(") VALUES (") + params.join(QStringLiteral(", ")) + u')');
    Bind(*q, all);
    q->ExecSQL();
    work.Commit();
}

// The set family's read: the first row of the key, if any, goes to read.
bool SetRow(const QString &table, const TValues &keys, const std::function<void(TQuery &)> &read)
{
    auto q = SelectRow(table, keys);
    if (q->IsEmpty())
        return false;
    q->First();
    read(*q);
    return true;
}

int I(TQuery &q, const char *f) { return q.FieldByName(QString::fromLatin1(f))->AsInteger(); }
QString S(TQuery &q, const char *f) { return q.FieldByName(QString::fromLatin1(f))->AsString(); }
bool B(TQuery &q, const char *f) { return q.FieldByName(QString::fromLatin1(f))->AsBoolean(); }
double D(TQuery &q, const char *f) { return q.FieldByName(QString::fromLatin1(f))->AsFloat(); }

QPair<QString, QVariant> V(const char *name, const QVariant &v) { return qMakePair(QString::fromLatin1(name), v); }

// Where the race round and the games round stand, as their round rows keep it.
TValues RunState(const TSysObj &s)
{
    return {V("RiderID", s.RiderID), V("RiderRec", s.RiderRec), V("Draw_Num", s.Draw_Num), V("Game_Num", s.Game_Num),
            V("TDraw", s.TDraw),     V("TOrder", s.TOrder),     V("TPos", s.TPos),         V("VTeamID", s.VTeamID),
            V("HTeamID", s.HTeamID), V("Status", s.Status),     V("Archived", s.Archived)};
}

// A class row of UserClasses: its round (0 stored as 1) and the round's name.
void SaveClassRow(const TValues &keys, int &round, const QString &desc)
{
    if (round == 0)
        round = 1;
    const TValues cols{V("ERound", round), V("EDesc", desc)};
    SaveRow(QStringLiteral("UserClasses"), keys, {cols}, cols);
}

bool SetClassRow(const TValues &keys, int &round, QString &desc)
{
    const bool found = SetRow(QStringLiteral("UserClasses"), keys, [&](TQuery &q) {
        round = I(q, "EROUND");
        desc = S(q, "EDESC");
    });
    if (found && round == 0)
        round = 1;
    return found;
}

void ReadRunState(TSysObj &s, TQuery &q)
{
    s.RiderID = I(q, "RIDERID");
    s.RiderRec = I(q, "RIDERREC");
    s.Draw_Num = I(q, "DRAW_NUM");
    s.Game_Num = I(q, "GAME_NUM");
    s.TDraw = B(q, "TDRAW");
    s.TOrder = S(q, "TORDER");
    s.TPos = I(q, "TPOS");
    s.VTeamID = I(q, "VTEAMID");
    s.HTeamID = I(q, "HTEAMID");
    s.Status = S(q, "STATUS");
    s.Archived = B(q, "ARCHIVED");
}

} // namespace

// ---------------------------------------------------------------- TSysObj

TSysObj::TSysObj() : RandomEngine(std::random_device{}()) {}

void TSysObj::SaveUser()
{
    QCoreApplication::processEvents();
    bool found = false;
    {
        auto q = SelectRow(QStringLiteral("BKUsers"), {V("UName", UserName)});
        found = !q->IsEmpty();
    }
    if (!found)
        return;
    auto q = LocalQuery(QStringLiteral(
        "UPDATE BKusers SET Association = :Association, Event = :Event, OnLine = :OnLine, ByLast = :ByLast "
        "WHERE UserID = :UserID"));
    Bind(*q, {V("Association", Association), V("Event", Event), V("OnLine", Online), V("ByLast", ByLast),
              V("UserID", UserID)});
    TLocalWork work;
    q->ExecSQL();
    work.Commit();
}

bool TSysObj::LoadUser(const QString &UName)
{
    return SetRow(QStringLiteral("BKUsers"), {V("UName", UName)}, [&](TQuery &q) {
        UserID = I(q, "USERID");
        UserName = S(q, "UNAME");
        PassWord = S(q, "UPASS");
        PassKey = S(q, "UKEY");
        UserCode = S(q, "USERCODE");
        UserAccess = S(q, "ACCESS");
        UInterface = S(q, "UINTERFACE");
        Association = S(q, "ASSOCIATION");
        Event = I(q, "EVENT");
        ByLast = B(q, "BYLAST");
        Online = B(q, "ONLINE");
    });
}

// Keys of the four tables; UserID leads every one, so users never meet.
#define ASSOC_KEYS V("UserID", UserID), V("Association", Association)
#define EVENT_KEYS ASSOC_KEYS, V("Event", Event)

void TSysObj::SaveUserAssoc()
{
    SaveRow(QStringLiteral("UserAssoc"), {ASSOC_KEYS}, {{V("Event", Event)}}, {V("Event", Event)});
}

bool TSysObj::SetUserAssoc()
{
    return SetRow(QStringLiteral("UserAssoc"), {ASSOC_KEYS}, [&](TQuery &q) { Event = I(q, "EVENT"); });
}

void TSysObj::SaveUserEvent()
{
    const TValues rounds{V("EClass", RClass), V("ERound", RRound), V("EDesc", RndName), V("CClass", CClass),
                         V("CRound", CRound), V("CDesc", CDesc),   V("GClass", GClass), V("GRound", GRound),
                         V("GDesc", GDesc),   V("TClass", TClass), V("TRound", TRound), V("TDesc", TDesc)};
    TValues display = rounds;
    display << V("HideHorses", false) << V("HideMemo", false) << V("Started", Started) << V("Finished", Finished)
            << V("PoolPlay", PoolPlay) << V("ShowWinnings", ShowWinnings) << V("ShowBatter", ShowBatter)
            << V("ShowBases", ShowBases) << V("StartBroadcast", StartBroadcast) << V("StopBroadcast", StopBroadcast)
            << V("LiveStreaming", LiveStreaming) << V("RecordMixer", RecordMixer) << V("RecordAudio", RecordAudio)
            << V("AssociateAudio", AssociateAudio) << V("TStream", TStream) << V("TPattern", TPattern)
            << V("MotionDetection", MotionDetection) << V("ShowPlayer", ShowPlayer) << V("Roster", Roster)
            << V("BlackOut", Blackout);
    const TValues video{V("InterNet", InternetAccess),
                        V("HiLights", HiLites),
                        V("ControlsPanel", ControlsPanel),
                        V("InitCameras", InitCameras),
                        V("Mixer", Mixer),
                        V("Blend", Blend),
                        V("BlendCount", BlendCount),
                        V("BlendRate", BlendRate),
                        V("RecordingMethod", RecordingMethod),
                        V("CompressorMode", CompressorMode),
                        V("AspectRatio", AspectRatio),
                        V("VideoCompressor", VideoCompressor),
                        V("AudioRendering", AudioRendering),
                        V("AudioCompressor", AudioCompressor),
                        V("Audio", Audio),
                        V("Audio0", Audio0),
                        V("Audio1", Audio1),
                        V("Audio2", Audio2),
                        V("Audio3", Audio3),
                        V("Mute", Mute),
                        V("MuteSpeaker", MuteSpeaker),
                        V("MuteRendering", MuteRendering),
                        V("AudioVolume", AudioVolume),
                        V("AudioDevice", AudioDevice),
                        V("AudioSync", AudioSync),
                        V("AudioSyncVal", AudioSyncVal),
                        V("AudioBitRate", AudioBitRate),
                        V("AudioInput", AudioInput),
                        V("AudioInputLevel", AudioInputLevel),
                        V("Audio0Level", Audio0Level),
                        V("Audio1Level", Audio1Level),
                        V("Audio2Level", Audio2Level),
                        V("Audio3Level", Audio3Level),
                        V("BitRate", BitRate),
                        V("FrameRate", FrameRate),
                        V("VideoQuality", VideoQuality),
                        V("VideoSizeNdx", VideoSizeNdx)};
    TLocalWork work;
    SaveRow(QStringLiteral("UserEvents"), {EVENT_KEYS}, {display, video}, rounds);
    SaveUserAssoc();
    work.Commit();
}

bool TSysObj::SetUserEvent()
{
    const bool found = SetRow(QStringLiteral("UserEvents"), {EVENT_KEYS}, [&](TQuery &q) {
        RClass = S(q, "ECLASS");
        RRound = I(q, "EROUND");
        RndName = S(q, "EDESC");
        CClass = S(q, "CCLASS");
        CRound = I(q, "CROUND");
        CDesc = S(q, "CDESC");
        GClass = S(q, "GCLASS");
        GRound = I(q, "GROUND");
        GDesc = S(q, "GDESC");
        TClass = S(q, "TCLASS");
        TRound = I(q, "TROUND");
        TDesc = S(q, "TDESC");
        HideHorses = B(q, "HIDEHORSES");
        HideMemo = B(q, "HIDEMEMO");
        Started = B(q, "STARTED");
        Finished = B(q, "FINISHED");
        PoolPlay = B(q, "POOLPLAY");
        ShowWinnings = B(q, "SHOWWINNINGS");
        ShowBatter = B(q, "SHOWBATTER");
        ShowBases = B(q, "SHOWBASES");
        StartBroadcast = B(q, "STARTBROADCAST");
        StopBroadcast = B(q, "STOPBROADCAST");
        LiveStreaming = B(q, "LIVESTREAMING");
        RecordMixer = B(q, "RECORDMIXER");
        RecordAudio = B(q, "RECORDAUDIO");
        AssociateAudio = B(q, "ASSOCIATEAUDIO");
        TStream = B(q, "TSTREAM");
        TPattern = S(q, "TPATTERN");
        MotionDetection = B(q, "MOTIONDETECTION");
        ShowPlayer = B(q, "SHOWPLAYER");
        Roster = B(q, "ROSTER");
        Blackout = B(q, "BLACKOUT");
        InternetAccess = B(q, "INTERNET");
        HiLites = B(q, "HILIGHTS");
        ControlsPanel = B(q, "CONTROLSPANEL");
        InitCameras = B(q, "INITCAMERAS");
        Mixer = B(q, "MIXER");
        Blend = B(q, "BLEND");
        BlendCount = I(q, "BLENDCOUNT");
        BlendRate = I(q, "BLENDRATE");
        RecordingMethod = I(q, "RECORDINGMETHOD");
        CompressorMode = I(q, "COMPRESSORMODE");
        AspectRatio = I(q, "ASPECTRATIO");
        VideoCompressor = I(q, "VIDEOCOMPRESSOR");
        AudioRendering = B(q, "AUDIORENDERING");
        AudioCompressor = I(q, "AUDIOCOMPRESSOR");
        Audio = B(q, "AUDIO");
        Audio0 = B(q, "AUDIO0");
        Audio1 = B(q, "AUDIO1");
        Audio2 = B(q, "AUDIO2");
        Audio3 = B(q, "AUDIO3");
        Mute = B(q, "MUTE");
        MuteSpeaker = B(q, "MUTESPEAKER");
        MuteRendering = B(q, "MUTERENDERING");
        AudioVolume = I(q, "AUDIOVOLUME");
        AudioDevice = I(q, "AUDIODEVICE");
        AudioSync = B(q, "AUDIOSYNC");
        AudioSyncVal = I(q, "AUDIOSYNCVAL");
        AudioBitRate = I(q, "AUDIOBITRATE");
        AudioInput = I(q, "AUDIOINPUT");
        AudioInputLevel = I(q, "AUDIOINPUTLEVEL");
        Audio0Level = I(q, "AUDIO0LEVEL");
        Audio1Level = I(q, "AUDIO1LEVEL");
        Audio2Level = I(q, "AUDIO2LEVEL");
        Audio3Level = I(q, "AUDIO3LEVEL");
        BitRate = I(q, "BITRATE");
        FrameRate = D(q, "FRAMERATE");
        if (FrameRate < 1)
            FrameRate = 30;
        VideoQuality = I(q, "VIDEOQUALITY");
        VideoSizeNdx = I(q, "VIDEOSIZENDX");
    });
    return found ? SetRClass() : false;
}

void TSysObj::SaveRClass()
{
    SaveClassRow({EVENT_KEYS, V("EClass", RClass)}, RRound, RndName);
    SaveUserEvent();
}

bool TSysObj::SetRClass()
{
    const bool found = SetRow(QStringLiteral("UserClasses"), {EVENT_KEYS, V("EClass", RClass)}, [&](TQuery &q) {
        RRound = I(q, "EROUND");
        RndName = S(q, "EDESC");
    });
    return found ? SetRRound() : false;
}

void TSysObj::SaveRRound()
{
    TProgress().Caption(QStringLiteral("Saving round parameters"));
    if (RRound == 0)
        RRound = 1;
    const TValues cols = TValues{V("EDesc", RndName)} + RunState(*this);
    SaveRow(QStringLiteral("UserRounds"), {EVENT_KEYS, V("EClass", RClass), V("ERound", RRound)}, {cols}, cols);
    SaveRClass();
}

bool TSysObj::SetRRound()
{
    return SetRow(QStringLiteral("UserRounds"), {EVENT_KEYS, V("EClass", RClass), V("ERound", RRound)},
                  [&](TQuery &q) { ReadRunState(*this, q); });
}

void TSysObj::SaveCClass() { SaveClassRow({EVENT_KEYS, V("EClass", CClass)}, CRound, CDesc); }

bool TSysObj::SetCClass() { return SetClassRow({EVENT_KEYS, V("EClass", CClass)}, CRound, CDesc); }

void TSysObj::SaveCRound()
{
    if (CRound == 0)
        CRound = 1;
    const TValues cols{V("EDesc", CDesc)};
    SaveRow(QStringLiteral("UserRounds"), {EVENT_KEYS, V("EClass", CClass), V("ERound", CRound)}, {cols}, cols);
}

bool TSysObj::SetCRound()
{
    if (CRound == 0)
        CRound = 1;
    return SetRow(QStringLiteral("UserRounds"), {EVENT_KEYS, V("EClass", CClass), V("ERound", CRound)},
                  [&](TQuery &q) { CDesc = S(q, "EDESC"); });
}

void TSysObj::SaveGClass() { SaveClassRow({EVENT_KEYS, V("EClass", GClass)}, GRound, GDesc); }

bool TSysObj::SetGClass() { return SetClassRow({EVENT_KEYS, V("EClass", GClass)}, GRound, GDesc); }

void TSysObj::SaveGRound()
{
    TProgress().Caption(QStringLiteral("Saving round parameters"));
    if (GRound == 0)
        GRound = 1;
    const TValues update =
        RunState(*this) + TValues{V("RDraw", RDraw), V("Standings", Standings), V("Payouts", Payouts)};
    const TValues insert{V("EDesc", GDesc),       V("RiderID", RiderID), V("RiderRec", RiderRec),
                         V("RDraw", RDraw),       V("Draw_Num", Draw_Num), V("Game_Num", Game_Num),
                         V("VTeamID", VTeamID),   V("HTeamID", HTeamID), V("Standings", Standings),
                         V("Payouts", Payouts)};
    SaveRow(QStringLiteral("UserRounds"), {EVENT_KEYS, V("EClass", GClass), V("ERound", GRound)}, {update}, insert);
}

bool TSysObj::SetGRound()
{
    if (GRound == 0)
        GRound = 1;
    return SetRow(QStringLiteral("UserRounds"), {EVENT_KEYS, V("EClass", GClass), V("ERound", GRound)},
                  [&](TQuery &q) {
                      GDesc = S(q, "EDESC");
                      ReadRunState(*this, q);
                      RDraw = B(q, "RDRAW");
                      Standings = B(q, "STANDINGS");
                      Payouts = B(q, "PAYOUTS");
                  });
}

void TSysObj::SaveTClass() { SaveClassRow({EVENT_KEYS, V("EClass", TClass)}, TRound, TDesc); }

bool TSysObj::SetTClass() { return SetClassRow({EVENT_KEYS, V("EClass", TClass)}, TRound, TDesc); }

void TSysObj::SaveTRound()
{
    if (TRound == 0)
        TRound = 1;
    const TValues cols{V("EDesc", TDesc), V("TDraw", TDraw), V("TOrder", TOrder), V("TPos", TPos)};
    SaveRow(QStringLiteral("UserRounds"), {EVENT_KEYS, V("EClass", TClass), V("ERound", TRound)}, {cols}, cols);
}

bool TSysObj::SetTRound()
{
    const bool found = SetRow(QStringLiteral("UserRounds"), {EVENT_KEYS, V("EClass", TClass), V("ERound", TRound)},
                              [&](TQuery &q) {
                                  TDesc = S(q, "EDESC");
                                  TDraw = B(q, "TDRAW");
                                  TOrder = S(q, "TORDER");
                                  TPos = I(q, "TPOS");
                              });
    if (found && TRound == 0)
        TRound = 1;
    return found;
}

#undef EVENT_KEYS
#undef ASSOC_KEYS

// ---------------------------------------------------------------- registry and workstation

QString TSysObj::ProgramKey() const
{
    return DatabaseKey + u'\\' + App;
}

bool TSysObj::ReadProgram_REG()
{
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!reg.KeyExists(ProgramKey()) || !reg.OpenKeyReadOnly(ProgramKey()))
        return false;
    try {
        if (reg.ValueExists(QStringLiteral("AppID")))
            AppID = reg.ReadInteger(QStringLiteral("AppID"));
        if (reg.ValueExists(QStringLiteral("App")))
            App = reg.ReadString(QStringLiteral("App"));
        if (reg.ValueExists(QStringLiteral("InternetAccess")))
            InternetAccess = reg.ReadBool(QStringLiteral("InternetAccess"));
        if (reg.ValueExists(QStringLiteral("InternetPrompt")))
            InternetPrompt = reg.ReadBool(QStringLiteral("InternetPrompt"));
        if (reg.ValueExists(QStringLiteral("AchDir")))
            AchDir = reg.ReadString(QStringLiteral("AchDir"));
        if (reg.ValueExists(QStringLiteral("PrgmDir")))
            PrgmDir = reg.ReadString(QStringLiteral("PrgmDir"));
        if (reg.ValueExists(QStringLiteral("PrgmName")))
            PrgmName = reg.ReadString(QStringLiteral("PrgmName"));
        if (reg.ValueExists(QStringLiteral("Setup")))
            Setup = reg.ReadBool(QStringLiteral("Setup"));
    } catch (const ERegistryException &) {
        return false;
    }
    return true;
}

bool TSysObj::WriteProgram_REG()
{
    try {
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        const QString key = ProgramKey();
        if (!reg.KeyExists(key) && !reg.OpenKey(key, true))
            throw ERegistryException("Failed to create the program key");
        reg.CloseKey();
        if (!reg.OpenKey(key, false))
            return false;
        reg.WriteInteger(QStringLiteral("AppID"), AppID);
        reg.WriteString(QStringLiteral("App"), App);
        reg.WriteBool(QStringLiteral("InternetAccess"), InternetAccess);
        reg.WriteBool(QStringLiteral("InternetPrompt"), InternetPrompt);
        reg.WriteString(QStringLiteral("PrgmDir"), PrgmDir);
        reg.WriteString(QStringLiteral("PrgmName"), PrgmName);
        reg.WriteBool(QStringLiteral("Setup"), Setup);
        reg.CloseKey();
    } catch (const ERegistryException &) {
        Dialogs::ShowMessage(QStringLiteral("Error writing to registry."));
        return false;
    }
    return true;
}

namespace {
const QString GatewayKey = QStringLiteral("CardGateway");
const QString DefaultGatewayHost = QStringLiteral("https://cardpresent.authorize.net");
} // namespace

void TSysObj::ReadGateway_REG()
{
    CC_Host = DefaultGatewayHost;
    CC_Timeout = 30;
    CC_Device_Type = QStringLiteral("5");
    CC_Market_Type = QStringLiteral("2");
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    const QString key = ProgramKey() + u'\\' + GatewayKey;
    if (!reg.KeyExists(key) || !reg.OpenKeyReadOnly(key))
        return;
    const auto str = [&](const char *name, QString &to) {
        if (reg.ValueExists(QLatin1String(name)))
            to = reg.ReadString(QLatin1String(name));
    };
    try {
        str("Login", CC_Login);
        str("DeviceType", CC_Device_Type);
        str("MarketType", CC_Market_Type);
        str("Host", CC_Host);
        str("CaFile", CC_CaFile);
        if (reg.ValueExists(QStringLiteral("TestMode")))
            CC_Testmode = reg.ReadBool(QStringLiteral("TestMode"));
        if (reg.ValueExists(QStringLiteral("Timeout")))
            CC_Timeout = reg.ReadInteger(QStringLiteral("Timeout"));
        QString sealed;
        str("TranKey", sealed);
        // A key that cannot be opened here reads as none: the user types it again.
        if (!SecretBox::Open(sealed, CC_Tran_Key))
            CC_Tran_Key.clear();
    } catch (const ERegistryException &) {
    }
    if (CC_Timeout < 1)
        CC_Timeout = 30;
}

bool TSysObj::WriteGateway_REG()
{
    try {
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        const QString key = ProgramKey() + u'\\' + GatewayKey;
        if (!reg.OpenKey(key, true))
            throw ERegistryException("Failed to create the gateway key");
        reg.WriteString(QStringLiteral("Login"), CC_Login);
        reg.WriteString(QStringLiteral("TranKey"), SecretBox::Seal(CC_Tran_Key));
        reg.WriteBool(QStringLiteral("TestMode"), CC_Testmode);
        reg.WriteString(QStringLiteral("DeviceType"), CC_Device_Type);
        reg.WriteString(QStringLiteral("MarketType"), CC_Market_Type);
        reg.WriteString(QStringLiteral("Host"), CC_Host);
        reg.WriteString(QStringLiteral("CaFile"), CC_CaFile);
        reg.WriteInteger(QStringLiteral("Timeout"), CC_Timeout);
        reg.CloseKey();
    } catch (const std::exception &) {
        Dialogs::ShowMessage(QStringLiteral("Error writing to registry."));
        return false;
    }
    return true;
}

bool TSysObj::GetMachineName()
{
    MachineName.clear();
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (reg.OpenKeyReadOnly(QStringLiteral("SYSTEM\\CurrentControlSet\\Control\\ComputerName\\ComputerName"))) {
        MachineName = reg.ReadString(QStringLiteral("ComputerName"));
        reg.CloseKey();
    }
    return !MachineName.isEmpty();
}

bool TSysObj::InitWS()
{
    if (!GetMachineName())
        return false;
    LoadConfig();
    return true;
}

void TSysObj::LoadConfig()
{
    const bool found = SetRow(QStringLiteral("Config"), {V("ID", MachineName)}, [&](TQuery &q) {
        Port = I(q, "PORT");
        Baud = I(q, "BAUD");
        Parity = I(q, "PARITY");
        DataBits = I(q, "DATABITS");
        StopBits = I(q, "STOPBITS");
        USB = B(q, "USB");
        Drag = I(q, "DRAGNUM");
        Penalty = I(q, "PENALTY");
        EPayments = B(q, "EPAYMENTS");
        Messaging = I(q, "MESSAGING");
    });
    if (found)
        return;
    Port = 0;
    Baud = 2;
    Parity = 0;
    StopBits = 0;
    DataBits = 8;
    USB = false;
    Drag = 5;
    Penalty = 5;
    // The new row's notice time counts from now, not from the next start.
    Messaging = 5;
    SaveConfig();
}

void TSysObj::SaveConfig()
{
    bool found = false;
    {
        auto q = SelectRow(QStringLiteral("Config"), {V("ID", MachineName)});
        found = !q->IsEmpty();
    }
    const TValues values{V("ID", MachineName), V("Port", Port),       V("Baud", Baud),       V("Parity", Parity),
                         V("DataBits", DataBits), V("StopBits", StopBits), V("USB", USB), V("DragNum", Drag),
                         V("Penalty", Penalty), V("Messaging", found ? Messaging : 5), V("EPayments", EPayments)};
    auto q = LocalQuery(
        found ? QStringLiteral("UPDATE Config SET Port = :Port, Baud = :Baud, Parity = :Parity, DataBits = :DataBits, "
                               "StopBits = :StopBits, USB = :USB, DragNum = :DragNum, Penalty = :Penalty, "
                               "Messaging = :Messaging, EPayments = :EPayments WHERE ID = :ID")
              : QStringLiteral("INSERT INTO Config (ID, Port, Baud, Parity, DataBits, StopBits, USB, DragNum, Penalty, "
                               "Messaging, EPayments) VALUES (:ID, :Port, :Baud, :Parity, :DataBits, :StopBits, :USB, "
                               ":DragNum, :Penalty, :Messaging, :EPayments)"));
    Bind(*q, values);
    TLocalWork work;
    q->ExecSQL();
    work.Commit();
}

// ---------------------------------------------------------------- utility routines

void TSysObj::ExecNewProcess(const QStringList &CommandLine)
{
    const QString program = CommandLine.value(0);
    if (!StartProcess(program, CommandLine.mid(1)))
        Dialogs::ShowMessage(QStringLiteral("Unable to run ") + CommandLine.join(u' '));
}

QString TSysObj::Get_Prgm_Dir() const
{
    return ProgramDirOf(QCoreApplication::applicationFilePath());
}

void TSysObj::GetAppVersion()
{
    AppVersionNumber = ProgramVersion();
    AppVersion = AppVersionNumber.Digits();
}

int NameHash(const QString &Text)
{
    int sum = 0;
    for (const QChar c : Text) {
        const char16_t u = c.unicode();
        if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z'))
            sum += u;
    }
    return sum;
}

int TSysObj::HashStr(const QString &Str) const { return NameHash(Str); }

void TSysObj::RandomDraw(int StartNum, int EndNum)
{
    std::vector<int> &out = GlobalObj->DoArray;
    out.clear();
    if (EndNum < StartNum)
        return;
    const int count = EndNum - StartNum + 1;
    out.assign(size_t(count), 0);
    // Places not yet filled hold 0, so a 0 drawn is drawn again too.
    std::unordered_set<int> taken{0};
    std::uniform_int_distribution<int> pick(StartNum, 3 * EndNum - 1);
    for (int i = 0; i < count;) {
        const int a = pick(RandomEngine);
        if (taken.insert(a).second)
            out[size_t(i++)] = a;
    }
}

QString TSysObj::StripText(const QString &S) const
{
    static const QRegularExpression nonDigit(QStringLiteral("\\D"));
    return QString(S).remove(nonDigit);
}

QString TSysObj::UpperLower(const QString &S) const
{
    QStringList pieces = S.split(u' ');
    for (QString &p : pieces)
        if (!p.isEmpty())
            p = p.left(1).toUpper() + p.mid(1).toLower();
    return pieces.join(u' ');
}

void TSysObj::AdjStr(const QString &Str, const QString &Adj, int Len, std::array<QChar, 99> &Buffer) const
{
    Buffer.fill(QChar(0));
    Len = std::clamp(Len, 0, 98);
    const QString s = Str.toUpper().trimmed();
    QString field;
    if (s.size() >= Len)
        field = s.left(Len);
    else if (Adj == QStringLiteral("L"))
        field = s + QString(Len - s.size(), u' ');
    else
        field = QString(Len - s.size(), u'0') + s;
    for (int i = 0; i < Len; ++i)
        Buffer[size_t(i)] = field[i];
    Buffer[size_t(Len)] = QChar(0);
}

// ---------------------------------------------------------------- passwords

namespace {

const QString DigestTag = QStringLiteral("pbkdf2-sha256");
constexpr int DigestIterations = 100000;
// Far above any count we write; a larger one is a tampered row, which must
// not hold the log-on for hours.
constexpr int MaxDigestIterations = 10 * DigestIterations;
constexpr int SaltBytes = 16;
constexpr int DigestBytes = 32;

// OpenSSL's PBKDF2 gives the same digest as any other, several times
// faster, which the log-on feels.
QByteArray Derive(const QString &PassWord, const QByteArray &salt, int iterations)
{
    const QByteArray pw = PassWord.toUtf8();
    QByteArray out(DigestBytes, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(pw.constData(), int(pw.size()), reinterpret_cast<const unsigned char *>(salt.constData()),
                          int(salt.size()), iterations, EVP_sha256(), DigestBytes,
                          reinterpret_cast<unsigned char *>(out.data()))
        != 1)
        return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, pw, salt, iterations, DigestBytes);
    return out;
}

bool SameBytes(const QByteArray &a, const QByteArray &b)
{
    // Every byte is looked at, whatever differs first.
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    const qsizetype n = std::max(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i)
        diff |= static_cast<unsigned char>((i < a.size() ? a[i] : 0) ^ (i < b.size() ? b[i] : 0));
    return diff == 0;
}

} // namespace

QString HashPassWord(const QString &PassWord)
{
    QByteArray salt(SaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    return DigestTag + u'$' + QString::number(DigestIterations) + u'$' + QString::fromLatin1(salt.toBase64()) + u'$'
           + QString::fromLatin1(Derive(PassWord, salt, DigestIterations).toBase64());
}

bool IsPassWordHash(const QString &Stored)
{
    return Stored.startsWith(DigestTag + u'$') && Stored.count(u'$') == 3;
}

bool PassWordMatches(const QString &Stored, const QString &Typed)
{
    if (!IsPassWordHash(Stored))
        return SameBytes(Stored.toUtf8(), Typed.toUtf8());
    const QStringList parts = Stored.split(u'$');
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < 1 || iterations > MaxDigestIterations)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray digest = QByteArray::fromBase64(parts[3].toLatin1());
    return SameBytes(Derive(Typed, salt, iterations), digest);
}

bool CheckUserPassWord(int UserID, const QString &Stored, const QString &Typed)
{
    if (!PassWordMatches(Stored, Typed))
        return false;
    if (!IsPassWordHash(Stored)) {
        auto q = LocalQuery(QStringLiteral("UPDATE BKUsers SET UPass = :UPass WHERE UserID = :UserID"));
        Bind(*q, {V("UPass", HashPassWord(Typed)), V("UserID", UserID)});
        q->ExecSQL();
        ServerMod->BKTransaction->CommitRetaining();
    }
    return true;
}

// ---------------------------------------------------------------- users and log-on

bool TSysObj::LogonUser()
{
    const QDate today = QDate::currentDate();
    const QTime now = QTime::currentTime();
    Online = false;
    LogonRefused = false;
    QString typed;

    int appRows = 0;
    {
        auto q = SelectRow(QStringLiteral("BKusers"), {V("UName", App)});
        appRows = q->RecordCount();
    }
    bool anyUser = appRows > 0;
    if (!anyUser) {
        auto q = LocalQuery(QStringLiteral("SELECT FIRST 1 UserID FROM BKUsers"));
        q->Open();
        anyUser = !q->IsEmpty();
    }

    LogonFrm->UserName.clear();
    LogonFrm->PassWord.clear();
    if (!anyUser) {
        // The first user is made only once a password has been chosen for it.
        LogonFrm->NewUser = true;
        const int chosen = Dialogs::ShowModal(LogonFrm);
        LogonFrm->NewUser = false;
        if (chosen != mrOk)
            return false;
        typed = LogonFrm->PassWord;
        UserID = 1;
        UserName = App;
        Association = QStringLiteral("DEMO");
        auto q = LocalQuery(QStringLiteral(
            "INSERT INTO BKusers (UserID, UName, UPass, UserCode, Association, Access, Online, UInterface) "
            "VALUES (:UserID, :UName, :UPass, :UserCode, :Association, :Access, :Online, :UInterface)"));
        Bind(*q, {V("UserID", UserID), V("UName", UserName), V("UPass", HashPassWord(typed)),
                  V("UserCode", QStringLiteral("Mgr")), V("Association", Association),
                  V("Access", App == QStringLiteral("Brennick") ? QStringLiteral("Admin") : QStringLiteral("Power")),
                  V("Online", false), V("UInterface", UInterface)});
        q->ExecSQL();
        // The first user's association gets its row, so that setup can give
        // it formats, places and a payout rule.
        if (SelectRow(QStringLiteral("Associations"), {V("Association", Association)})->IsEmpty()) {
            auto a = LocalQuery(QStringLiteral("INSERT INTO Associations (Rec, UserName, Association, Active_Now, AppType) "
                                               "VALUES (:Rec, :UserName, :Association, TRUE, 'race')"));
            Bind(*a, {V("Rec", NextMod->NextAssocRec()), V("UserName", UserName), V("Association", Association)});
            a->ExecSQL();
        }
        ServerMod->BKTransaction->CommitRetaining();
    } else {
        LogonFrm->raise();
        LogonFrm->Label1->setText(QStringLiteral("User Name: "));
        if (Dialogs::ShowModal(LogonFrm) != mrOk)
            return false;
        UserName = LogonFrm->UserName;
        typed = LogonFrm->PassWord;
        bool online = false;
        {
            auto q = SelectRow(QStringLiteral("BKUsers"), {V("UName", UserName)});
            online = !q->IsEmpty() && B(*q, "ONLINE");
        }
        if (online
            && Dialogs::MessageBox(UserName + QStringLiteral(" is already Online. Logon anyway?"), Dialogs::Title(),
                                   TMsgButtons::YesNo, TMsgKind::Confirmation)
                   != mrYes)
            return false;
    }

    LoadUser(UserName);
    if (!UpdDBUsers(UserName, typed))
        return false;
    auto q = LocalQuery(QStringLiteral("UPDATE BKUsers SET MachineName = :MachineName, LogDate = :LogDate, "
                                       "LogTime = :LogTime, Online = :Online WHERE UName = :UName"));
    Bind(*q, {V("MachineName", MachineName), V("LogDate", today), V("LogTime", now), V("Online", Online),
              V("UName", UserName)});
    TLocalWork work;
    q->ExecSQL();
    work.Commit();
    return true;
}

namespace {

// True when the database server lets that user log on with that password:
// he was made a user of it at an earlier logon, with this password.
bool IsServerUser(const QString &userName, const QString &password)
{
    if (password.isEmpty())
        return false;
    TDatabase db(QStringLiteral("BKSecureCheck"));
    db.DatabaseName = ServerMod->DBServer;
    db.UserName = userName.toUpper();
    db.Password = password;
    db.ConnectTimeout = TServerMod::ReadConnections_REG().ConnectTimeout;
    // A user of this database: he holds its role here, not only a login.
    db.Role = ServerMod->BKDatabase->Role;
    bool held = false;
    try {
        db.Open();
        TQuery q;
        q.Database = &db;
        q.SetSQL(QStringLiteral("SELECT CURRENT_ROLE FROM RDB$DATABASE"));
        q.Open();
        held = db.Role.isEmpty() || q.Fields().at(0)->AsString().trimmed().compare(db.Role, Qt::CaseInsensitive) == 0;
        q.Close();
    } catch (const EDatabaseError &) {
        return false; // refused, or not reached: making him one says why
    }
    db.Close();
    return held;
}

} // namespace

bool TSysObj::UpdDBUsers(const QString &UName, const QString &TypedPassWord)
{
    // One server user per name whatever its letter case, so two program
    // users may not differ in case alone.
    {
        auto q = LocalQuery(QStringLiteral("SELECT UName FROM BKUsers WHERE UPPER(UName) = :UName"));
        Bind(*q, {V("UName", UName.toUpper())});
        q->Open();
        for (q->First(); !q->Eof(); q->Next())
            if (S(*q, "UNAME") != UName) {
                Dialogs::MessageBox(QStringLiteral("The user name ") + UName
                                        + QStringLiteral(" differs from another user's only in letter case."),
                                    Dialogs::Title(), TMsgButtons::OK, TMsgKind::Error);
                return false;
            }
    }
    TSecurityService *sec = ServerMod->BKSecure;
    if (!sec->OnServer() || TypedPassWord.isEmpty())
        return true;
    // Made a user of the server at an earlier logon, with this password:
    // nothing to do, and no administrator to ask for.
    if (IsServerUser(UName, TypedPassWord))
        return true;
    const QString upper = UName.toUpper();
    const auto mirror = [&] {
        if (sec->DisplayUsers().contains(upper))
            sec->ModifyUser(upper, TypedPassWord);
        else
            sec->AddUser(upper, TypedPassWord);
    };
    const auto refused = [&](const QString &reason) {
        LogonRefused = true;
        Dialogs::MessageBox(QStringLiteral("The user ") + UName
                                + QStringLiteral(" could not be made a user of the database server, so the logon "
                                                 "stopped.\n\n")
                                + reason,
                            Dialogs::Title(), TMsgButtons::OK, TMsgKind::Error);
        return false;
    };
    const QString refusedLogin = QStringLiteral("The database server refused the login.");
    try {
        mirror();
        return true;
    } catch (const EDatabaseError &e) {
        if (ConnectFailureReason(e.Message) != refusedLogin)
            return refused(ConnectFailureReason(e.Message));
    }
    // The settings' administrator login is wrong here: ask for it once, for
    // this step only.
    const QString missing = QStringLiteral(
        "It needs the database server administrator's name and password once, for each new user. Ask the person "
        "who keeps the server for them, or choose another database with File > Change Database.");
    bool ok = false;
    const QString admin = Dialogs::InputText(
        QStringLiteral("Database Server Administrator"),
        UName
            + QStringLiteral(" is not yet a user of the database server (or his password there is an old one), and "
                             "making him one takes the server administrator's login, which this workstation's "
                             "settings do not hold: the server refused it. This is asked once for each new user. "
                             "Type the server administrator's name:"),
        TServerMod::ReadConnections_REG().SecUser, &ok);
    if (!ok || admin.trimmed().isEmpty())
        return refused(missing);
    QString password = Dialogs::InputPassword(QStringLiteral("Database Server Administrator"),
                                              QStringLiteral("The password of ") + admin.trimmed()
                                                  + QStringLiteral(" (used for this logon only, never stored):"),
                                              &ok);
    if (!ok)
        return refused(missing);
    sec->UseAdministrator(admin.trimmed(), password);
    password.fill(u' ');
    try {
        mirror();
        sec->ForgetAdministrator();
        return true;
    } catch (const EDatabaseError &e) {
        sec->ForgetAdministrator();
        const QString reason = ConnectFailureReason(e.Message);
        return refused(reason == refusedLogin
                           ? QStringLiteral("The database server refused the administrator's name and password too. ")
                                 + missing
                           : reason);
    }
}

void TSysObj::RestrictSetup()
{
    bool found = false;
    {
        auto q = SelectRow(QStringLiteral("Setup"), {V("Rec", 1)});
        found = !q->IsEmpty();
    }
    if (found)
        Update(QStringLiteral("Setup"), {V("Rec", 1)}, {V("Restricted", Restricted)});
}

QString TSysObj::FindPassKeyUser(const QString &Key)
{
    QStringList names;
    if (!Key.isEmpty()) {
        auto q = LocalQuery(QStringLiteral("SELECT UserID, UName, UKey FROM BKUsers"));
        q->Open();
        for (q->First(); !q->Eof(); q->Next()) {
            const QString stored = S(*q, "UKEY");
            if (!stored.isEmpty() && PassWordMatches(stored, Key))
                names << S(*q, "UNAME");
        }
    }
    if (names.size() == 1) {
        PassKeyTries = 0;
        return names.first();
    }
    if (++PassKeyTries >= TLogonFrm::MaxTries) {
        Dialogs::ShowMessage(QStringLiteral("Too many tries, App will terminate!"));
        ApplicationTerminate();
    }
    return QString();
}

const QString &ClassScopeWhere()
{
    static const QString where =
        QStringLiteral(" WHERE Association = :Association AND Event = :Event AND EClass = :EClass");
    return where;
}

const QString &RoundScopeWhere()
{
    static const QString where = ClassScopeWhere() + QStringLiteral(" AND Round_Num = :Round_Num");
    return where;
}

void BindClassScope(TDataSet &q)
{
    q.ParamByName(QStringLiteral("Association")) = SysObj->Association;
    q.ParamByName(QStringLiteral("Event")) = SysObj->Event;
    q.ParamByName(QStringLiteral("EClass")) = SysObj->RClass;
}

void BindRoundScope(TDataSet &q, int Round)
{
    BindClassScope(q);
    q.ParamByName(QStringLiteral("Round_Num")) = Round;
}

void BindRoundScope(TDataSet &q) { BindRoundScope(q, SysObj->RRound); }
