#pragma once
// A games round of a team event in a few lines, its teams and games, and
// the program pointed at the online service's stand-in.

#include <QDate>
#include <QTest>
#include <QTime>

#include "core/QryModU.h"
#include "events/EventsU.h"
#include "games/GamesU.h"
#include "online/ServerU.h"
#include "races/tests/RaceFixtureU.h"

namespace GamesFixture {

using namespace RaceFixture;

inline const QString Cls = QStringLiteral("Division A");
inline const QString RoundName = QStringLiteral("Pool Play");
inline const int Producer = 41;

inline void Choose(const QString &cls, const QString &round);

// A games class of one round for a team event, chosen as the current one.
inline void GamesRound(const QString &cls = Cls, const QString &round = RoundName, bool makeEvent = true)
{
    if (makeEvent)
        MakeEvent(QStringLiteral("Teams"));
    MakeClass(cls, 1, {{QStringLiteral("ETYPE"), QStringLiteral("Brackets")}, {QStringLiteral("SEG"), QStringLiteral("Game")}});
    MakeRound(cls, 1, {{QStringLiteral("RNAME"), round}, {QStringLiteral("ETYPE"), QStringLiteral("Brackets")}});
    Choose(cls, round);
}

// Another games round made before becomes the current one.
inline void Choose(const QString &cls, const QString &round)
{
    Select(QString(), 0);
    SysObj->GClass = cls;
    SysObj->GRound = 1;
    SysObj->GDesc = round;
    SysObj->Flight = 1;
    EventObj->Players = QStringLiteral("Teams");
    EventObj->PoolPlay = true;
    GamesObj->ChangeClass();
    GamesObj->ChangeRound();
}

// A game of the current round; its REC.
inline int AddGame(int game, const QString &visitor, const QString &home, const QVariantHash &more = {})
{
    const int rec = NextMod->NextGameRec();
    Put(QStringLiteral("Games"),
        With({{QStringLiteral("REC"), rec}, {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
              {QStringLiteral("ASSOCIATION"), SysObj->Association}, {QStringLiteral("EVENT"), SysObj->Event},
              {QStringLiteral("ECLASS"), SysObj->GClass}, {QStringLiteral("RCLASS"), SysObj->GDesc},
              {QStringLiteral("POOL"), false}, {QStringLiteral("FLIGHT"), 1}, {QStringLiteral("GAME"), game},
              {QStringLiteral("VISITOR"), visitor}, {QStringLiteral("HOME"), home},
              {QStringLiteral("VTEAMID"), 100 + game}, {QStringLiteral("HTEAMID"), 200 + game},
              {QStringLiteral("STATUS"), QStringLiteral("Pending")}, {QStringLiteral("ARCHIVED"), false},
              {QStringLiteral("GDATE"), QDate(2026, 6, 1)}, {QStringLiteral("GTIME"), QTime(18, 30)}},
             more));
    return rec;
}

// A whole bracket of eight teams as posted: flights 1 to 3.
inline void EightTeamBracket()
{
    int game = 1;
    for (int flight = 1, games = 4; games >= 1; ++flight, games /= 2)
        for (int i = 0; i < games; ++i, ++game)
            AddGame(game, QStringLiteral("Visitor %1").arg(game), flight == 1 ? QStringLiteral("Home %1").arg(game) : QString(),
                    {{QStringLiteral("FLIGHT"), flight}, {QStringLiteral("VSEED"), i + 1}});
}

inline void ConnectService()
{
    Testing::PointAtService(Testing::Peers().EchoPort);
    QVERIFY(ServerMod->InitCaldrith());
    ServerObj->ProducerID = Producer;
}

} // namespace GamesFixture
