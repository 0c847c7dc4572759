/*
 * Copies an event row into the shared event object and brings the main window in step with it. The
 * flags must be loaded before ChangeRaceEvent runs, because they decide which of the ledger, race,
 * charge and bracket areas it prepares. Those steps settle the selection in SysObj, show it in the
 * window's boxes and then have the race, charge or game object load its data. The main window may
 * be absent, in which case its updates are skipped while the data still loads.
 */
#include "EventsU.h"

#include "accounting/ChargesU.h"
#include "core/AssocU.h"
#include "core/Globals.h"
#include "core/MainViewU.h"
#include "core/ProgressU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "events/EventFrmU.h"
#include "games/GamesU.h"
#include "online/WebU.h"
#include "platform/DataSetU.h"
#include "platform/DialogsU.h"
#include "races/RacesU.h"

namespace {

// Reads the row's columns by name; a missing column raises the dataset's
// field-not-found error, which ends the opening of the event.
struct TRowReader {
    // Held by reference, so the reader must not outlive the dataset, and it reads whichever row is
    // current at the moment of the call.
    TDataSet &Row;
    bool B(const char *name) const { return Row.FieldByName(QString::fromLatin1(name))->AsBoolean(); }
    QString S(const char *name) const { return Row.FieldByName(QString::fromLatin1(name))->AsString(); }
    int I(const char *name) const { return Row.FieldByName(QString::fromLatin1(name))->AsInteger(); }
};

} // namespace

void TEventObj::SetEventParms()
{
    // With no open event the object keeps its earlier values; nothing is reset here.
    if (!SysObj->IsEvent || !QryMod->EventsQry->Active())
        return;
    const TRowReader r{*QryMod->EventsQry};
    AppSet = r.B("AppSet");
    isProduct = r.B("isProduct");
    SysObj->EName = r.S("EName");
    EState = r.S("State");
    BDate = r.Row.FieldByName(QStringLiteral("BDate"))->AsDate();
    BTime = r.Row.FieldByName(QStringLiteral("BTime"))->AsTime();
    EDate = r.Row.FieldByName(QStringLiteral("EDate"))->AsDate();
    ETime = r.Row.FieldByName(QStringLiteral("ETime"))->AsTime();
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
    // The column's name differs from the member's: HorsesOn in the row, Horses in the object.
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
    PayAllAmt = r.Row.FieldByName(QStringLiteral("PayAllAmt"))->AsCurrency();
    UseBtns = r.B("UseBtns");
    Rebuild = r.B("Rebuild");
    // Names and the two captions are fixed values, not columns, and SetEditorParms sets the same
    // ones.
    Names = true;
    NamesCaption = QStringLiteral("NAME");
    HorsesCaption = QStringLiteral("ANIMAL");
}

// Writes into the same object as SetEventParms, so the edited row's flags take effect for the
// whole program. It also reads Classes, FacilityID, WebUpd and the manager switches, but leaves
// BTime, ETime, Teams and Rebuild as they were.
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
    BDate = r.Row.FieldByName(QStringLiteral("BDate"))->AsDate();
    EDate = r.Row.FieldByName(QStringLiteral("EDate"))->AsDate();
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
    // THeader counts only within a tournament. It is cleared in the object alone; the row keeps
    // its stored value.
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
    PayAllAmt = r.Row.FieldByName(QStringLiteral("PayAllAmt"))->AsCurrency();
    UseBtns = r.B("UseBtns");
    WebUpd = r.B("WebUpd");
    Names = true;
    NamesCaption = QStringLiteral("NAME");
    HorsesCaption = QStringLiteral("ANIMAL");
}

// ---------------------------------------------------------------- the main window

void TEventObj::EventControls(bool TurnOn)
{
    // Without an association there is nothing for event commands to work on, so a request to turn
    // them on is overruled.
    if (SysObj->Association.isEmpty())
        TurnOn = false;
    // Replaces the value read from the row's Web column with the present connection state, before
    // the window is told to show its controls.
    Web = ServerMod->CLConnected;
    if (MainView)
        MainView->ShowEventControls(TurnOn);
}

// The window's controls are set first, then each area the flags ask for, and the visible page is
// reloaded last so that it shows the selections just made. A timed event with a ledger, for
// example, runs InitRaceLedger, InitRace and ChangeTab. Without an open event only the controls
// are switched off and the online controls updated.
void TEventObj::ChangeRaceEvent()
{
    if (!SysObj->IsEvent) {
        EventControls(false);
    } else {
        EventControls(true);
        if (Ledger)
            InitRaceLedger();
        // A product has no races, charges or brackets to prepare, but it can keep a ledger, which
        // is why that test stands outside.
        if (!isProduct) {
            if (Timed || Judged)
                InitRace();
            if (Charges)
                InitCharges();
            if (Brackets)
                InitGames();
        }
        ChangeTab();
    }
    if (WebObj)
        WebObj->WebControls(TakeRegs);
}

TWebEvent CurrentWebEvent()
{
    TWebEvent shown;
    // Teams are recognised by the Players text in any letter case, not by the Teams flag. With no
    // event object both answers are false.
    shown.Teams = EventObj && EventObj->Players.compare(QLatin1String("Teams"), Qt::CaseInsensitive) == 0;
    shown.Horses = EventObj && EventObj->Horses;
    return shown;
}

void TEventObj::ChangeTab()
{
    if (MainView)
        MainView->ChangeTab();
}

void TEventObj::InitRace()
{
    TProgress().Step(1);
    // Must come before the boxes are filled, since they show the class and round held in SysObj.
    // Round 2 named "Finals" appears as "2 Finals".
    SysObj->SetRClass();
    if (MainView) {
        MainView->SetControlText(QStringLiteral("RaceClassCombo"), SysObj->RClass);
        MainView->SetControlText(QStringLiteral("RaceRoundCombo"),
                                 QString::number(SysObj->RRound) + u' ' + SysObj->RndName);
    }
    RaceObj->PointsControls(true);
    // The class first: its figures and columns belong to the round's list.
    RaceObj->ChangeClass();
    RaceObj->ChangeRound();
}

void TEventObj::InitCharges()
{
    // The charge selection is settled first for the same reason as in InitRace; ChangeCharges then
    // loads in a single step, with no separate call for the round.
    SysObj->SetCClass();
    if (MainView) {
        MainView->SetControlText(QStringLiteral("ChargesCombo"), SysObj->CClass);
        MainView->SetControlText(QStringLiteral("ChargesDetCombo"),
                                 QString::number(SysObj->CRound) + u' ' + SysObj->CDesc);
    }
    ChargesObj->ChangeCharges();
}

void TEventObj::InitGames()
{
    TProgress(TProgress::Gauge).Step(1);
    SysObj->SetGClass();
    if (MainView) {
        MainView->SetControlText(QStringLiteral("GClassCombo"), SysObj->GClass);
        MainView->SetControlText(QStringLiteral("GRoundCombo"), QString::number(SysObj->GRound) + u' ' + SysObj->GDesc);
    }
    // With no class selected there is no round to load, so only the game controls are brought up
    // to date.
    if (!SysObj->GClass.isEmpty()) {
        GamesObj->ChangeClass();
        GamesObj->ChangeRound();
    } else {
        GamesObj->GameControls();
    }
}

void TEventObj::HideCharges(bool Hide)
{
    if (MainView)
        MainView->HideCharges(Hide);
}

void TEventObj::EditEvent()
{
    if (MainView)
        MainView->StopDialogTimer();
    // The dialog call stands first in the condition so that the editor opens even without a main
    // window. The event's entry in the window is rewritten only after mrOk.
    if (Dialogs::ShowModal(EventFrm) == mrOk && MainView)
        MainView->ShowEvent(EventItemText(SysObj->Event, BDate, SysObj->EName));
    // Done after a cancel too: the editor stores each post at once and may have refilled this
    // object from its own dataset, so the window could otherwise show outdated values.
    ShowCurrentEvent();
    RefreshContestants();
}

void TEventObj::RefreshComments()
{
    TQuery &q = *QryMod->Comments;
    // Closed before the SQL and parameters change, then reopened, so the rows belong to the
    // association and event current now.
    q.Close();
    q.SetSQL(QStringLiteral("SELECT * FROM Comments WHERE Association = :Association AND Event = :Event ORDER BY Invoice"));
    q.ParamByName(QStringLiteral("Association")) = SysObj->Association;
    q.ParamByName(QStringLiteral("Event")) = SysObj->Event;
    q.Open();
}

void TEventObj::RefreshMedia()
{
    TQuery &fields = *QryMod->FieldsQry;
    TQuery &q = *QryMod->MediaQry;
    q.Close();
    q.SetSQL(QStringLiteral("SELECT * FROM Media WHERE FieldNum = :FieldNum ORDER BY MPos"));
    // With no field row the parameter is an empty QVariant. Bound as NULL it equals no FieldNum,
    // so the list comes up empty instead of keeping the previous field's media.
    q.ParamByName(QStringLiteral("FieldNum")) =
        fields.Active() && !fields.IsEmpty() ? fields.FieldByName(QStringLiteral("FIELDNUM"))->Value() : QVariant();
    q.Open();
    q.First();
}
