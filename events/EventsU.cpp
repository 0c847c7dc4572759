#include "EventsU.h"

#include "core/Globals.h"
#include "core/QryModU.h"
#include "core/SysObjU.h"
#include "platform/DataSetU.h"

namespace {

// Reads the row's columns by name; a missing column raises the dataset's
// field-not-found error, which ends the opening of the event.
struct TRowReader {
    TDataSet &Row;
    TField *F(const char *name) const { return Row.FieldByName(QString::fromLatin1(name)); }
    bool B(const char *name) const { return F(name)->AsBoolean(); }
    QString S(const char *name) const { return F(name)->AsString(); }
    int I(const char *name) const { return F(name)->AsInteger(); }
};

} // namespace

void TEventObj::SetEventParms()
{
    if (!SysObj->IsEvent || !QryMod->EventsQry->Active())
        return;
    const TRowReader r{*QryMod->EventsQry};
    AppSet = r.B("AppSet");
    isProduct = r.B("isProduct");
    SysObj->EName = r.S("EName");
    EState = r.S("State");
    BDate = r.F("BDate")->AsDate();
    BTime = r.F("BTime")->AsTime();
    EDate = r.F("EDate")->AsDate();
    ETime = r.F("ETime")->AsTime();
    ECategory = r.S("ECategory");
    EType = r.S("EType");
    Players = r.S("Players");
    Web = r.B("Web");
    Schedule = r.B("Schedule");
    TestMode = r.B("TestMode");
    AutoUpload = r.B("AutoUpload");
    TakeRegs = r.B("TakeRegs");
    Contestants = r.B("Contestants");
    Ledger = r.B("Ledger");
    Members = r.B("Members");
    Horses = r.B("HorsesOn");
    Teams = r.B("Teams");
    RunLists = r.B("RunLists");
    Brackets = r.B("Brackets");
    PoolPlay = r.B("PoolPlay");
    Rankings = r.B("Rankings");
    Draws = r.B("Draws");
    Drags = r.B("Drags");
    Standings = r.B("Standings");
    Payouts = r.B("Payouts");
    Charges = r.B("Charges");
    FixedFees = r.B("FixedFees");
    Facilities = r.B("Facilities");
    Points = r.B("Points");
    Timed = r.B("Timed");
    Judged = r.B("Judged");
    Scoring = r.B("Scoring");
    OmitHiLo = r.B("OmitHiLo");
    AvgScores = r.B("AvgScores");
    Broadcast = r.B("Broadcast");
    Tournament = r.B("Tournament");
    THeader = r.B("THeader");
    TMulti = r.B("TMulti");
    TPID = r.I("TPID");
    TEvent = r.I("TEvent");
    AllowJoin = r.B("AllowJoin");
    Dunmeral = r.B("Dunmeral");
    PayLive = r.B("PayLive");
    PayAll = r.B("PayAll");
    PayAllAmt = r.F("PayAllAmt")->AsCurrency();
    UseBtns = r.B("UseBtns");
    Names = true;
    NamesCaption = QStringLiteral("NAME");
    HorsesCaption = QStringLiteral("ANIMAL");
}

void TEventObj::SetEditorParms(TDataSet &EventQry)
{
    if (!EventQry.Active())
        return;
    const TRowReader r{EventQry};
    AppSet = r.B("AppSet");
    ECategory = r.S("ECategory");
    EType = r.S("EType");
    Players = r.S("Players");
    SysObj->EName = r.S("EName");
    EState = r.S("State");
    BDate = r.F("BDate")->AsDate();
    EDate = r.F("EDate")->AsDate();
    Web = r.B("Web");
    Schedule = r.B("Schedule");
    TestMode = r.B("TestMode");
    AutoUpload = r.B("AutoUpload");
    isProduct = r.B("isProduct");
    TakeRegs = r.B("TakeRegs");
    Contestants = r.B("Contestants");
    Ledger = r.B("Ledger");
    Horses = r.B("HorsesOn");
    Members = r.B("Members");
    Classes = r.B("Classes");
    RunLists = r.B("RunLists");
    Brackets = r.B("Brackets");
    PoolPlay = r.B("PoolPlay");
    Rankings = r.B("Rankings");
    Draws = r.B("Draws");
    Drags = r.B("Drags");
    Standings = r.B("Standings");
    Payouts = r.B("Payouts");
    FacilityID = r.I("FacilityID");
    Facilities = r.B("Facilities");
    Charges = r.B("Charges");
    FixedFees = r.B("FixedFees");
    Points = r.B("Points");
    Timed = r.B("Timed");
    Judged = r.B("Judged");
    Scoring = r.B("Scoring");
    OmitHiLo = r.B("OmitHiLo");
    AvgScores = r.B("AvgScores");
    Broadcast = r.B("Broadcast");
    Tournament = r.B("Tournament");
    THeader = r.B("THeader");
    if (!Tournament)
        THeader = false;
    TMulti = r.B("TMulti");
    TPID = r.I("TPID");
    TEvent = r.I("TEvent");
    AllowJoin = r.B("AllowJoin");
    TimeMgr = r.B("TimeMgr");
    ShowScoring = r.B("ShowScoring");
    GameMgr = r.B("GameMgr");
    ScoreMgr = r.B("ScoreMgr");
    RunMgr = r.B("RunMgr");
    Dunmeral = r.B("Dunmeral");
    PayLive = r.B("PayLive");
    PayAll = r.B("PayAll");
    PayAllAmt = r.F("PayAllAmt")->AsCurrency();
    UseBtns = r.B("UseBtns");
    WebUpd = r.B("WebUpd");
    Names = true;
    NamesCaption = QStringLiteral("NAME");
    HorsesCaption = QStringLiteral("ANIMAL");
}
