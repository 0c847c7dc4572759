// The run list and results of the current round (or class) posted to the
// online service's wRiders, with the texts to contestants queued there.
//
// Each posting is one unit of work on the service's connection: the public
// sees either the old rows or the new ones, never half a list; an error
// rolls the posting back, texts included, and reaches the default handler.

#include "RacesU.h"

#include <QApplication>
#include <QCoreApplication>

#include "core/Globals.h"
#include "core/ProgressU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "online/ServerU.h"
#include "platform/CurrencyU.h"
#include "platform/DataSetU.h"
#include "platform/DialogsU.h"

namespace {

// Ties the wait cursor to a scope, so an early return or an exception restores it as well. Qt
// keeps override cursors on a stack, and each set needs exactly one restore; a copy of this object
// would pop one entry too many.
struct TWaitCursor {
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};

// The run-list rows with the contestant's account and phone; a column of
// both tables is the run list's.
std::unique_ptr<TQuery> LocalRows(bool allRounds)
{
    // The left join keeps a run-list row whose contestant is not in AllNames; CUSTID and PHONE are
    // then null. With allRounds the round condition drops out and ROUND_NUM leads the sort, so the
    // rows come round by round.
    auto q = LocalQuery(QStringLiteral(
        "SELECT R.*, N.CUSTID, N.PHONE FROM Riders R LEFT JOIN AllNames N ON N.ASSOCIATION = R.ASSOCIATION "
        "AND N.RIDERID = R.RIDERID WHERE R.ASSOCIATION = :Association AND R.EVENT = :Event AND R.ECLASS = :EClass %1 "
        "ORDER BY %2R.DIV, R.PLACE, R.RTIME")
                           .arg(allRounds ? QString() : QStringLiteral("AND R.ROUND_NUM = :Round_Num"),
                                allRounds ? QStringLiteral("R.ROUND_NUM, ") : QString()));
    q->ParamByName(QStringLiteral("Association")) = SysObj->Association;
    q->ParamByName(QStringLiteral("Event")) = SysObj->Event;
    q->ParamByName(QStringLiteral("EClass")) = SysObj->RClass;
    // The parameter stands in the statement only when one round is read, so it is bound under the
    // same condition that put it there.
    if (!allRounds)
        q->ParamByName(QStringLiteral("Round_Num")) = SysObj->RRound;
    q->Open();
    return q;
}

// One wRiders row per run-list row; the statement is prepared once.
class TServerRows {
public:
    TServerRows()
        : Ins(TServerObj::Query(QStringLiteral(
              "INSERT INTO wRiders (ProducerID, Association, Event, EClass, Round, CustID, RiderID, RiderRec, RDiv, "
              "Place, RName, Horse, DGroup, RDraw, RDrag, RTime, VTime, Carryover, RMoney, Seed, Wins, Losses, GTies, "
              "RF, RA) VALUES (:ProducerID, :Association, :Event, :EClass, :Round, :CustID, :RiderID, :RiderRec, "
              ":RDiv, :Place, :RName, :Horse, :DGroup, :RDraw, :RDrag, :RTime, :VTime, :Carryover, :RMoney, :Seed, "
              ":Wins, :Losses, :GTies, :RF, :RA)")))
    {
    }

    // Reads the row by field name, so the dataset must carry each column named here, CUSTID
    // included, which comes from the join in LocalRows. Each call sets the full list of parameters
    // again, so nothing of the previous row stays behind in the prepared statement.
    void Insert(TDataSet &r)
    {
        const auto v = [&r](const char *c) { return r.FieldByName(QString::fromLatin1(c))->Value(); };
        const auto set = [this](const char *p, const QVariant &value) { Ins->ParamByName(QString::fromLatin1(p)) = value; };
        set("ProducerID", ServerObj->ProducerID);
        set("Association", v("ASSOCIATION"));
        set("Event", v("EVENT"));
        set("EClass", v("ECLASS"));
        set("Round", v("ROUND_NUM"));
        set("CustID", v("CUSTID"));
        set("RiderID", v("RIDERID"));
        set("RiderRec", v("REC"));
        set("RDiv", v("DIV"));
        set("Place", v("PLACE"));
        set("RName", v("RNAME"));
        set("Horse", v("HORSE"));
        set("DGroup", v("DGROUP"));
        set("RDraw", v("RDRAW"));
        set("RDrag", v("RDRAG"));
        set("RTime", v("RTIME"));
        set("VTime", v("VTIME"));
        set("Carryover", v("CARRYOVER"));
        // A null amount is sent as null, not as 0, so a rider without a payout stays distinct from
        // one paid nothing.
        TField *money = r.FieldByName(QStringLiteral("RMONEY"));
        set("RMoney", money->IsNull() ? QVariant() : QVariant(money->AsCurrency().ToDouble()));
        // For these the parameter name in upper case is the local column name: GTies is filled
        // from GTIES.
        for (const char *c : {"Seed", "Wins", "Losses", "GTies", "RF", "RA"})
            set(c, v(QByteArray(c).toUpper().constData()));
        Ins->ExecSQL();
    }

    // True when the service holds a row made from this run-list row.
    bool Has(TDataSet &r)
    {
        // Prepared on the first call, so a posting that just overwrites does without it. The match
        // is by REC within the producer's event: a rider whose horse or draw was changed since the
        // last posting still counts as held, and AddNew alone does not send the change.
        if (!Find) {
            Find = TServerObj::Query(QStringLiteral(
                "SELECT FIRST 1 Rec FROM wRiders WHERE ProducerID = :ProducerID AND Event = :Event AND RiderRec = :RiderRec"));
        }
        // One query serves all rows, so the last result is closed before new values are bound, and
        // Open then runs it afresh.
        Find->Close();
        Find->ParamByName(QStringLiteral("ProducerID")) = ServerObj->ProducerID;
        Find->ParamByName(QStringLiteral("Event")) = r.FieldByName(QStringLiteral("EVENT"))->Value();
        Find->ParamByName(QStringLiteral("RiderRec")) = r.FieldByName(QStringLiteral("REC"))->Value();
        Find->Open();
        return !Find->IsEmpty();
    }

private:
    std::unique_ptr<TDataSet> Ins;
    std::unique_ptr<TDataSet> Find;
};

// The service's rows of the class, or of its current round.
void DeleteServerRows(bool allRounds)
{
    // The scope must be the one LocalRows reads for the same allRounds. A wider delete would drop
    // rows that the inserts do not bring back; a narrower one would leave old rows beside their
    // new copies.
    auto del = TServerObj::Query(QStringLiteral(
        "DELETE FROM wRiders WHERE ProducerID = :ProducerID AND Association = :Association AND Event = :Event "
        "AND EClass = :EClass%1")
                                     .arg(allRounds ? QString() : QStringLiteral(" AND Round = :Round")));
    del->ParamByName(QStringLiteral("ProducerID")) = ServerObj->ProducerID;
    del->ParamByName(QStringLiteral("Association")) = SysObj->Association;
    del->ParamByName(QStringLiteral("Event")) = SysObj->Event;
    del->ParamByName(QStringLiteral("EClass")) = SysObj->RClass;
    if (!allRounds)
        del->ParamByName(QStringLiteral("Round")) = SysObj->RRound;
    del->ExecSQL();
}

// The rows changed: none when the service does not hold the event.
int MarkEvent(const QString &assignments, const QVariantHash &values)
{
    // The assignments become part of the SQL text, while the values are bound. Each key in values
    // must therefore name a parameter used in assignments, as Draw does in "Draw = :Draw".
    // ProducerID and Event are bound here and need not be passed.
    auto upd = TServerObj::Query(
        QStringLiteral("UPDATE wEvents SET %1 WHERE ProducerID = :ProducerID AND Event = :Event").arg(assignments));
    for (auto it = values.begin(); it != values.end(); ++it)
        upd->ParamByName(it.key()) = it.value();
    upd->ParamByName(QStringLiteral("ProducerID")) = ServerObj->ProducerID;
    upd->ParamByName(QStringLiteral("Event")) = SysObj->Event;
    return upd->ExecSQL();
}

// PHONE comes from the contestant join, so the row must be one of LocalRows. Callers test HasDraw
// first; otherwise the message could announce draw number 0.
void DrawText(TDataSet &r)
{
    ServerObj->TextMessage(r.FieldByName(QStringLiteral("PHONE"))->AsString(), QStringLiteral("Post Draw"),
                           SysObj->Association + QStringLiteral(" Your draw number in the ")
                               + r.FieldByName(QStringLiteral("RCLASS"))->AsString() + QStringLiteral(" is ")
                               + QString::number(r.FieldByName(QStringLiteral("RDRAW"))->AsInteger())
                               + QStringLiteral(" for ") + r.FieldByName(QStringLiteral("RNAME"))->AsString()
                               + QStringLiteral(" on ") + r.FieldByName(QStringLiteral("HORSE"))->AsString());
}

// Callers test HasMoney first, so nobody is congratulated on an empty amount. The place is worded
// by PlaceWord, which turns 2 into "2nd".
void WinnerText(TDataSet &r)
{
    ServerObj->TextMessage(r.FieldByName(QStringLiteral("PHONE"))->AsString(), QStringLiteral("Payout Results"),
                           SysObj->Association + QStringLiteral(" - Congratulations you won $")
                               + r.FieldByName(QStringLiteral("RMONEY"))->AsCurrency().ToText()
                               + QStringLiteral(" by placing ")
                               + TRaceObj::PlaceWord(r.FieldByName(QStringLiteral("PLACE"))->AsInteger())
                               + QStringLiteral(" in the ") + r.FieldByName(QStringLiteral("DIV"))->AsString()
                               + QStringLiteral(" in the ") + r.FieldByName(QStringLiteral("RCLASS"))->AsString());
}

bool HasMoney(TDataSet &r) { return r.FieldByName(QStringLiteral("RMONEY"))->AsCurrency() > Currency(); }
bool HasDraw(TDataSet &r) { return r.FieldByName(QStringLiteral("RDRAW"))->AsInteger() > 0; }

} // namespace

QString TRaceObj::PlaceWord(int Place)
{
    switch (Place) {
    case 1: return QStringLiteral("1st");
    case 2: return QStringLiteral("2nd");
    case 3: return QStringLiteral("3rd");
    default: return QString::number(Place) + QStringLiteral("th");
    }
}

// Class "Open", division "1D", place 1, horse "Star" and time 17.25 give "Open 1D: 1st Place with
// Star - 17.25". Without a horse the "with" part is left out, and without a horse or a time the
// text ends after "Place".
QString TRaceObj::PlaceMemo(const QString &EClass, const QString &Div, int Place, const QString &Horse,
                           const QVariant &RTime)
{
    // Fifteen significant digits in 'g' format print the time without trailing zeros: 17.250
    // becomes "17.25". A null time becomes empty text, which the last return tests.
    const QString time = RTime.isNull() ? QString() : QString::number(RTime.toDouble(), 'g', 15);
    QString memo = EClass + u' ' + Div + QStringLiteral(": ") + PlaceWord(Place) + QStringLiteral(" Place");
    if (!Horse.isEmpty())
        return memo + QStringLiteral(" with ") + Horse + QStringLiteral(" - ") + time;
    return time.isEmpty() ? memo : memo + QStringLiteral(" - ") + time;
}

// Posts the runs when Upload is on, then writes the Draw and Standings flags to the event. Runs is
// the number of rows sent, 0 with Upload off, or -1 when PostRiders found no connection;
// EventOnline tells whether an event row was there to be changed.
TRaceObj::TRunListPosting TRaceObj::PostRunList()
{
    TRunListPosting posted;
    if (!ServerMod->CLConnected) {
        ServerObj->NoServerMsg();
        return posted;
    }
    TWork work(ServerMod->CLTransaction);
    posted.Runs = SysObj->Upload ? PostRiders() : 0;
    // A count of -1 means PostRiders wrote nothing, so the event flags are left alone and the unit
    // of work ends without Commit.
    if (posted.Runs < 0)
        return posted;
    posted.EventOnline = MarkEvent(QStringLiteral("Draw = :Draw, Standings = :Standings"),
                                   {{QStringLiteral("Draw"), SysObj->RDraw}, {QStringLiteral("Standings"), SysObj->Standings}})
                         > 0;
    work.Commit();
    return posted;
}

// Returns the number of rows sent, or -1 without a connection. OverWrite replaces the rows in
// scope; AddNew adds those the service does not hold yet. With neither option set nothing is sent
// and the result is 0.
int TRaceObj::PostRiders()
{
    if (!ServerMod->CLConnected) {
        ServerObj->NoServerMsg();
        return -1;
    }
    TWaitCursor wait;
    // The question appears only with Notifications on, and its one answer holds for the whole
    // posting. The AddNew pass uses it for the winners' texts too.
    const bool texting =
        SysObj->Notifications
        && Dialogs::Ask(QStringLiteral("Do you want to notify your contestants of their Draw number?"));
    // Read once, so the local query, the progress title and the delete work on the same scope even
    // though events are processed in between.
    const bool all = SysObj->AllRounds;
    auto rows = LocalRows(all);

    TProgress progress;
    progress.Start(all ? QStringLiteral("Posting All Rounds in ") + SysObj->RClass
                       : QStringLiteral("Posting %1 Round %2").arg(SysObj->RClass).arg(SysObj->RRound),
                   rows->RecordCount() + 1);
    QCoreApplication::processEvents();

    TWork work(ServerMod->CLTransaction);
    TServerRows server;
    int sent = 0;
    if (SysObj->OverWrite) {
        DeleteServerRows(all);
        for (rows->First(); !rows->Eof(); rows->Next()) {
            server.Insert(*rows);
            ++sent;
            if (SysObj->RDraw && HasDraw(*rows) && texting)
                DrawText(*rows);
            progress.Step();
        }
    }
    // With both options on, this pass finds the rows inserted just above by their REC, so no row
    // is inserted and no contestant texted twice. The first pass left the rows at the end, hence
    // the new First().
    if (SysObj->AddNew) {
        for (rows->First(); !rows->Eof(); rows->Next()) {
            if (!server.Has(*rows)) {
                server.Insert(*rows);
                ++sent;
                if (texting && SysObj->RDraw && HasDraw(*rows))
                    DrawText(*rows);
                if (texting && SysObj->Results && HasMoney(*rows))
                    WinnerText(*rows);
            }
            progress.Step();
        }
    }
    work.Commit();
    progress.Finish();
    QCoreApplication::processEvents();
    return sent;
}

// Replaces the service's rows of the current round, whatever AllRounds says, and raises the
// event's Results flag in the same unit of work. Returns the number of rows posted, or -1 without
// a connection.
int TRaceObj::PostResults()
{
    if (!ServerMod->CLConnected) {
        ServerObj->NoServerMsg();
        return -1;
    }
    TWaitCursor wait;
    const bool texting = SysObj->Notifications && Dialogs::Ask(QStringLiteral("Do you want to notify the winners?"));
    auto rows = LocalRows(false);

    TProgress progress;
    progress.Start(QStringLiteral("Posting %1 Round %2").arg(SysObj->RClass).arg(SysObj->RRound),
                   rows->RecordCount() + 1);
    QCoreApplication::processEvents();

    TWork work(ServerMod->CLTransaction);
    DeleteServerRows(false);
    TServerRows server;
    int posted = 0;
    // The query was just opened and stands on its first row, so no First() is needed. The count
    // moves together with Next, so it equals the rows inserted.
    for (; !rows->Eof(); rows->Next(), ++posted) {
        server.Insert(*rows);
        if (texting && HasMoney(*rows))
            WinnerText(*rows);
        progress.Step();
    }
    // The number of changed events is not looked at: the rows are posted even when the service
    // does not hold the event.
    MarkEvent(QStringLiteral("Results = :Results"), {{QStringLiteral("Results"), true}});
    work.Commit();
    progress.Finish();
    QCoreApplication::processEvents();
    return posted;
}
