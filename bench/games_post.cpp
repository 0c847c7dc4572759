// The games of an event posted to the online service's stand-in (the
// Firebird peer of scripts/services): PostBrackets over 2,000 games of a
// round, once onto an empty service (every game looked up and inserted) and
// once again (every game looked up and updated), beside the raw cost of the
// same service statements in one transaction (a prepared look-up and a
// prepared insert or update per game). Goals: at most 1.5 times the raw
// statements, and ten times the games (a round of its own) at most eleven
// times the time (the raw statements' own growth printed beside it: the
// service's engine); three turns of both sizes, the sides taking turns, the
// medians.

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTime>
#include <cstdio>
#include <vector>

#include "bench/BenchU.h"
#include "games/tests/GamesFixtureU.h"
#include "testing/OnlineServiceU.h"

using namespace GamesFixture;

namespace {

void Games(const QString &cls, int count)
{
    QSqlQuery q(ServerMod->BKDatabase->Connection());
    q.prepare(QStringLiteral("INSERT INTO Games (REC, USERNAME, ASSOCIATION, EVENT, ECLASS, RCLASS, POOL, FLIGHT, GAME, "
                             "VTEAMID, VISITOR, VNICKNAME, HTEAMID, HOME, HNICKNAME, PARK, LOC, GDATE, GTIME, PRICE, "
                             "STATUS, ARCHIVED) VALUES (?, 'ADMIN', ?, ?, ?, ?, FALSE, 1, ?, ?, ?, 'V', ?, ?, 'H', "
                             "'Riverside', 'Field 1', ?, ?, 5, 'Pending', FALSE)"));
    const QList<int> recs = [&] {
        QList<int> r;
        for (int i = 0; i < count; ++i)
            r << NextMod->NextGameRec();
        return r;
    }();
    for (int i = 0; i < count; ++i) {
        const int g = 1 + i;
        for (const QVariant &v :
             {QVariant(recs[i]), QVariant(Assoc), QVariant(Event), QVariant(cls), QVariant(RoundName), QVariant(g),
              QVariant(1000 + g), QVariant(QStringLiteral("Visitor %1").arg(g)), QVariant(2000 + g),
              QVariant(QStringLiteral("Home %1").arg(g)), QVariant(QDate(2026, 6, 1)), QVariant(QTime(18, 0))})
            q.addBindValue(v);
        if (!q.exec())
            qFatal("game insert failed");
    }
    ServerMod->BKTransaction->CommitRetaining();
}

double Post()
{
    QElapsedTimer clock;
    clock.start();
    if (!GamesObj->PostBrackets())
        qFatal("the games were not posted");
    return clock.nsecsElapsed() / 1e9;
}

// The same statements, plainly: a look-up, then an insert or an update.
double Raw(QSqlDatabase db, const QString &cls, int count, bool update)
{
    QElapsedTimer clock;
    clock.start();
    if (!db.transaction())
        qFatal("no raw transaction");
    QSqlQuery find(db), write(db);
    const QString key = QStringLiteral("ProducerID = ? AND Association = ? AND Event = ? AND Pool IS NOT DISTINCT FROM ? "
                                       "AND EClass IS NOT DISTINCT FROM ? AND RClass IS NOT DISTINCT FROM ? AND Game IS "
                                       "NOT DISTINCT FROM ?");
    find.prepare(QStringLiteral("SELECT Status FROM wGames WHERE ") + key);
    const QString set = QStringLiteral("Flight, VTeamID, Visitor, VNickName, VScore, HTeamID, Home, HNickName, HScore, "
                                       "Park, Loc, GDate, GTime, Status, Archived, Price");
    if (update)
        write.prepare(QStringLiteral("UPDATE wGames SET Flight = ?, VTeamID = ?, Visitor = ?, VNickName = ?, VScore = ?, "
                                     "HTeamID = ?, Home = ?, HNickName = ?, HScore = ?, Park = ?, Loc = ?, GDate = ?, "
                                     "GTime = ?, Status = ?, Archived = ?, Price = ? WHERE ")
                      + key);
    else
        write.prepare(QStringLiteral("INSERT INTO wGames (%1, ProducerID, Association, Event, Pool, EClass, RClass, Game) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                          .arg(set));
    for (int g = 1; g <= count; ++g) {
        const QVariantList keys{Producer, Assoc, Event, false, cls, RoundName, g};
        for (const QVariant &v : keys)
            find.addBindValue(v);
        if (!find.exec())
            qFatal("raw look-up failed");
        while (find.next()) {
        }
        for (const QVariant &v : {QVariant(1), QVariant(1000 + g), QVariant(QStringLiteral("Visitor %1").arg(g)),
                                  QVariant(QStringLiteral("V")), QVariant(), QVariant(2000 + g),
                                  QVariant(QStringLiteral("Home %1").arg(g)), QVariant(QStringLiteral("H")), QVariant(),
                                  QVariant(QStringLiteral("Riverside")), QVariant(QStringLiteral("Field 1")),
                                  QVariant(QDate(2026, 6, 1)), QVariant(QTime(18, 0)), QVariant(QStringLiteral("Pending")),
                                  QVariant(false), QVariant(5.0)})
            write.addBindValue(v);
        for (const QVariant &v : keys)
            write.addBindValue(v);
        if (!write.exec())
            qFatal("raw write failed");
    }
    if (!db.commit())
        qFatal("raw commit failed");
    return clock.nsecsElapsed() / 1e9;
}

void ClearService(const QSqlDatabase &db) { Bench::EmptyService(db, {"wGames"}); }

// A round's games inserted onto the empty service, then updated: both posts.
double PostRound(const QSqlDatabase &db, const QString &cls)
{
    Choose(cls, RoundName);
    SysObj->PoolPlay = false;
    ClearService(db);
    return Post() + Post();
}

double RawRound(const QSqlDatabase &db, const QString &cls, int count)
{
    ClearService(db);
    return Raw(db, cls, count, false) + Raw(db, cls, count, true);
}

} // namespace

int main(int argc, char **argv)
{
    Bench::TApplication app(argc, argv);
    const auto online = Bench::OpenService();
    if (!online)
        return 2;
    Testing::TConnected c;
    Testing::TDialogRecorder dialogs;
    Bench::SignOn();
    ServerObj->ProducerID = Producer;
    const QString small = Cls, large = QStringLiteral("Division B");
    GamesRound(large);
    Games(large, 20000);
    GamesRound(small, RoundName, false);
    Games(small, 2000);
    const QSqlDatabase db = online->Db();
    const Bench::TSizes f = Bench::SizesInTurn(
        3, [&] { return PostRound(db, small); }, [&] { return RawRound(db, small, 2000); },
        [&] { return PostRound(db, large); }, [&] { return RawRound(db, large, 20000); });
    std::printf("2,000 games posted (inserted, then updated): %.3f s; raw statements %.3f s\n", f.Small.Path,
                f.Small.Raw);
    std::printf("20,000 games posted: %.3f s; raw statements %.3f s; ratio %.2f\n", f.Large.Path, f.Large.Raw,
                f.Large.Ratio);
    std::printf("growth for 10x the games: %.1f (raw %.1f, limit 11)\n", f.Growth, f.Large.Raw / f.Small.Raw);
    std::printf("ratio: %.2f (limit 1.5)\n", f.Small.Ratio);
    return f.Small.Ratio <= 1.5 && f.Growth <= 11.0 ? 0 : 1;
}
