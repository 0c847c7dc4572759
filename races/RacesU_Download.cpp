// The results of the online run list (hole, times, cattle) back into the
// current round's entries, and the judges' scores of the event.

#include "RacesU.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>

#include "core/Globals.h"
#include "core/NextModU.h"
#include "core/ProgressU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "online/ServerU.h"
#include "platform/DataSetU.h"

// Updates entries that are already here and adds none: a server row whose RIDERREC matches no
// entry of the current round changes nothing, and an entry the server lacks keeps its values.
// Without a connection the answer is false and nothing is read or written.
bool TRaceObj::DownloadRunlist()
{
    if (!ServerMod->CLConnected)
        return false;
    TProgress().Start(QStringLiteral("Downloading Scores"), 1);
    TProgress().Zero(1);

    // Only this association's rows: another association of the producer may
    // use the same event number, class and round.
    TQuery server;
    OnService(server);
    server.SetSQL(QStringLiteral("SELECT * FROM wRiders WHERE ProducerID = :ProducerID AND Association = :Association "
                                 "AND Event = :Event AND EClass = :EClass AND Round = :Round ORDER BY Rec ASC"));
    server.ParamByName(QStringLiteral("ProducerID")) = ServerObj->ProducerID;
    server.ParamByName(QStringLiteral("Association")) = SysObj->Association;
    server.ParamByName(QStringLiteral("Event")) = SysObj->Event;
    server.ParamByName(QStringLiteral("EClass")) = SysObj->RClass;
    server.ParamByName(QStringLiteral("Round")) = SysObj->RRound;
    server.Open();
    // One more than the row count, so the range is never empty, and ten rows take ten of eleven
    // steps.
    TProgress().Range(server.RecordCount() + 1);

    // The entry is named by its round as well as its number, so a stale
    // number never reaches a row of another round.
    auto upd = LocalQuery(QStringLiteral(
        "UPDATE Riders SET Hole = :Hole, RTime = :RTime, RTime1 = :RTime1, VTime = :VTime, Cows = :Cows "
        "WHERE Association = :Association AND Event = :Event AND EClass = :EClass AND Round_Num = :Round_Num "
        "AND Rec = :Rec"));
    // A time the server holds as null is written as 0, so the three local time columns receive
    // numbers.
    const auto number = [&server](const char *column) -> QVariant {
        TField *f = server.FieldByName(QString::fromLatin1(column));
        return f->IsNull() ? QVariant(0) : f->Value();
    };
    // Rows come in Rec order: if two of them name the same RIDERREC, the one with the higher
    // server Rec is written last and stays.
    for (; !server.Eof(); server.Next()) {
        upd->ParamByName(QStringLiteral("Hole")) = server.FieldByName(QStringLiteral("HOLE"))->AsInteger();
        upd->ParamByName(QStringLiteral("RTime")) = number("RTIME").toDouble();
        upd->ParamByName(QStringLiteral("RTime1")) = number("RTIME1").toDouble();
        upd->ParamByName(QStringLiteral("VTime")) = number("VTIME").toDouble();
        upd->ParamByName(QStringLiteral("Cows")) = server.FieldByName(QStringLiteral("COWS"))->AsInteger();
        upd->ParamByName(QStringLiteral("Association")) = SysObj->Association;
        upd->ParamByName(QStringLiteral("Event")) = SysObj->Event;
        upd->ParamByName(QStringLiteral("EClass")) = SysObj->RClass;
        upd->ParamByName(QStringLiteral("Round_Num")) = SysObj->RRound;
        // RIDERREC carries the local entry's record number; the server row's own Rec only gives
        // the order.
        upd->ParamByName(QStringLiteral("Rec")) = server.FieldByName(QStringLiteral("RIDERREC"))->AsInteger();
        upd->ExecSQL();
        TProgress().Step();
    }
    TProgress().Finish();
    QCoreApplication::processEvents();
    return true;
}

// Replaces the event's local scores as a whole, because neither the server query nor the delete
// names a class or a round. An event with no server rows therefore ends up with no local scores.
bool TRaceObj::DownloadScores()
{
    if (!ServerMod->CLConnected)
        return false;
    TQuery server;
    OnService(server);
    server.SetSQL(QStringLiteral("SELECT * FROM wScores WHERE ProducerID = :ProducerID AND Association = :Association "
                                 "AND Event = :Event ORDER BY Score"));
    server.ParamByName(QStringLiteral("ProducerID")) = ServerObj->ProducerID;
    server.ParamByName(QStringLiteral("Association")) = SysObj->Association;
    server.ParamByName(QStringLiteral("Event")) = SysObj->Event;
    server.Open();
    TProgress().Start(QStringLiteral("Downloading Scores"), server.RecordCount() + 1);

    // The delete and the inserts belong to one piece of work, committed only after the last row is
    // in.
    TLocalWork work;
    auto del = LocalQuery(QStringLiteral("DELETE FROM Scores WHERE Association = :Association AND Event = :Event"));
    del->ParamByName(QStringLiteral("Association")) = SysObj->Association;
    del->ParamByName(QStringLiteral("Event")) = SysObj->Event;
    del->ExecSQL();
    // This one list supplies the insert's columns, its parameters and the fields read below, so a
    // name added here has to exist in both wScores and Scores.
    static const QStringList columns{"ECLASS", "ROUND_NUM", "DGROUP", "RIDE",  "HOLE",    "CUSTID",  "RIDERID",
                                     "RNAME",  "JUDGEID",   "JNAME",  "SCORE", "NOSCORE", "PENALTY", "RIDERREC"};
    // The colon before %2 serves the first name and the separator brings the others: ECLASS and
    // ROUND_NUM become :ECLASS, :ROUND_NUM.
    auto ins = LocalQuery(QStringLiteral("INSERT INTO Scores (REC, USERNAME, ASSOCIATION, EVENT, %1) VALUES (:Rec, "
                                         ":UserName, :Association, :Event, :%2)")
                              .arg(columns.join(QStringLiteral(", ")), columns.join(QStringLiteral(", :"))));
    for (; !server.Eof(); server.Next()) {
        // The local row gets its own record number and the server's is not kept; RIDERREC is what
        // ties the score to its entry.
        ins->ParamByName(QStringLiteral("Rec")) = NextMod->NextScoreRec();
        ins->ParamByName(QStringLiteral("UserName")) = SysObj->UserName;
        ins->ParamByName(QStringLiteral("Association")) = SysObj->Association;
        ins->ParamByName(QStringLiteral("Event")) = SysObj->Event;
        for (const QString &c : columns)
            ins->ParamByName(c) = server.FieldByName(c)->Value();
        ins->ExecSQL();
        TProgress().Step();
    }
    work.Commit();
    TProgress().Finish();
    return true;
}
