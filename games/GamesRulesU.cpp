// The rules of the games' rows (pool and tournament games, rosters, parks,
// fields, the teams page's team entries); the composition root fastens them onto every dataset of those
// tables.

#include "GamesRulesU.h"

#include "core/Globals.h"
#include "core/NextModU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "events/EventsU.h"
#include "games/TeamsCalcU.h"

namespace {

void TourneyAfterInsert(TDataSet &DataSet)
{
    QryMod->FillNewRow(DataSet, true);
    DataSet.FieldByName(QStringLiteral("POOL"))->SetAsBoolean(SysObj->PoolPlay);
    DataSet.FieldByName(QStringLiteral("ECLASS"))->SetAsString(SysObj->GClass);
    DataSet.FieldByName(QStringLiteral("RCLASS"))->SetAsString(SysObj->GDesc);
}

void PoolAfterInsert(TDataSet &DataSet)
{
    TourneyAfterInsert(DataSet);
    if (EventObj && EventObj->PayGames && DataSet.FieldByName(QStringLiteral("PRICE"))->IsNull())
        DataSet.FieldByName(QStringLiteral("PRICE"))->SetAsCurrency(EventObj->PayGamesAmt);
}

void GamesAfterInsert(TDataSet &DataSet)
{
    QryMod->FillNewRow(DataSet, true);
    DataSet.FieldByName(QStringLiteral("TPID"))->SetAsInteger(EventObj ? EventObj->TPID : 0);
    DataSet.FieldByName(QStringLiteral("TEVENT"))->SetAsInteger(EventObj ? EventObj->TEvent : 0);
    DataSet.FieldByName(QStringLiteral("POOL"))->SetAsBoolean(SysObj->PoolPlay);
}

// Roster rows name their team by TEAMID: the current team's goes there.
void RostersAfterInsert(TDataSet &DataSet)
{
    QryMod->FillNewRow(DataSet, false);
    TQuery *teams = QryMod->TeamsQry;
    if (teams->Active() && !teams->IsEmpty())
        DataSet.FieldByName(QStringLiteral("TEAMID"))->SetValue(teams->FieldByName(QStringLiteral("TEAMID"))->Value());
}

// Named by table: a form's own dataset of parks is not one of QryMod's.
void ParksAfterInsert(TDataSet &DataSet)
{
    DataSet.FieldByName(QStringLiteral("REC"))->SetAsInteger(NextMod->NextKey(QStringLiteral("Parks")));
    DataSet.FieldByName(QStringLiteral("USERNAME"))->SetAsString(SysObj->UserName);
}

void FieldsAfterInsert(TDataSet &DataSet)
{
    QryMod->FillNewRow(DataSet, false);
    TQuery *parks = QryMod->ParksQry;
    const QString park =
        parks->Active() && !parks->IsEmpty() ? parks->FieldByName(QStringLiteral("PARK"))->AsString() : QString();
    DataSet.FieldByName(QStringLiteral("PARK"))->SetAsString(park);
    auto q = LocalQuery(QStringLiteral("SELECT MAX(FLDNUM) FROM FieldsQry WHERE PARK = :PARK"),
                        {{QStringLiteral("PARK"), park}});
    q->Open();
    DataSet.FieldByName(QStringLiteral("FLDNUM"))
        ->SetAsInteger((q->IsEmpty() ? 0 : q->Fields().at(0)->AsInteger()) + 1);
    DataSet.FieldByName(QStringLiteral("SCHEDULE"))->SetAsBoolean(true);
    DataSet.FieldByName(QStringLiteral("FOPEN"))->SetAsBoolean(true);
}

void TeamEntryBeforePost(TDataSet &DataSet)
{
    const auto text = [&DataSet](const char *name) {
        return DataSet.FieldByName(QString::fromLatin1(name))->AsString();
    };
    DataSet.FieldByName(QStringLiteral("HASH"))
        ->SetAsInteger(TeamsCalc::HashStr(text("HEADER")) + TeamsCalc::HashStr(text("HEALER")));
    // A team's run and its winnings stand on its header's account; a
    // contestant's own run (no member list) keeps its contestant.
    if (const int rider = TeamsCalc::TeamRider(TeamsCalc::Pieces(text("RIDERS"))); rider > 0)
        DataSet.FieldByName(QStringLiteral("RIDERID"))->SetAsInteger(rider);
}

} // namespace

namespace GamesRules {

TTableRules PoolGames() { return StoredRules(PoolAfterInsert); }
TTableRules TourneyGames() { return StoredRules(TourneyAfterInsert); }
TTableRules Games() { return StoredRules(GamesAfterInsert); }
TTableRules Rosters() { return StoredRules(RostersAfterInsert); }
TTableRules Parks() { return StoredRules(ParksAfterInsert); }
TTableRules Fields() { return StoredRules(FieldsAfterInsert); }
// Stored after the post by the page itself, with the team's ledger lines.
TTableRules TeamEntries() { return {.BeforePost = TeamEntryBeforePost, .AfterDelete = StoreRow}; }

void FastenShared(TQryMod &Mod)
{
    FastenRules(*Mod.PoolQry, PoolGames());
    FastenRules(*Mod.TourneyQry, TourneyGames());
    FastenRules(*Mod.GamesQry, Games());
    FastenRules(*Mod.RostersQry, Rosters());
    FastenRules(*Mod.ParksQry, Parks());
    FastenRules(*Mod.FieldsQry, Fields());
}

} // namespace GamesRules
