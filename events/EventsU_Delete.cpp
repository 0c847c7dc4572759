// Deleting the open event (here and on the online service), and the
// tournament group's classes brought down from the service.

#include "EventsU.h"

#include <QCoreApplication>

#include "core/AdminFrmU.h"
#include "core/AssocU.h"
#include "core/Globals.h"
#include "core/NextModU.h"
#include "core/ProgressU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "online/ServerU.h"
#include "platform/DataSetU.h"
#include "platform/DialogsU.h"

namespace {

// Deletes an event with the rows filed under it, and replaces an event's classes with those its
// tournament group has on the server. Deletion starts in DelEvent, which checks access, asks for
// confirmation, refuses while others are logged on, and has DelWebEvent clear the server before
// the local rows go. The two sides are separate units of work, each with its own commit, so the
// order between them matters. The class download is independent of that path: it reads from the
// server under the group's key and writes locally under the event's own.
const QString Warning = QStringLiteral("WARNING - Destruction of Data!");

// Binds by name, so each key of the hash has to be a parameter of the statement. It commits
// nothing itself: the caller's unit of work decides whether the change stays.
void ServerExec(const QString &sql, const QVariantHash &params)
{
    auto q = TServerObj::Query(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q->ParamByName(it.key()) = it.value();
    q->ExecSQL();
}

// Local counterpart of ServerExec. The methods here call it only while they hold a TLocalWork, so
// that a series of statements stands or falls together.
void LocalExec(const QString &sql, const QVariantHash &params) { LocalQuery(sql, params)->ExecSQL(); }

// Tables whose rows belong to one event by Association and Event. Rows
// reached through them (rosters, play-list lines, member results) go
// first; the Events row last.
const QStringList EventTables{
    QStringLiteral("Journal"),  QStringLiteral("Payments"),  QStringLiteral("Payouts"),    QStringLiteral("Riders"),
    QStringLiteral("Rides"),    QStringLiteral("Scores"),    QStringLiteral("Headers"),    QStringLiteral("Healers"),
    QStringLiteral("Comments"), QStringLiteral("Topics"),    QStringLiteral("Schedule"),   QStringLiteral("EItems"),
    QStringLiteral("Ctrls"),    QStringLiteral("Games"),     QStringLiteral("Teams"),      QStringLiteral("EClassesDet"),
    QStringLiteral("EClasses"), QStringLiteral("MemoVal"),   QStringLiteral("BannerAds"),  QStringLiteral("AdsList"),
    QStringLiteral("HiLites"),  QStringLiteral("Wire"),      QStringLiteral("PlayList"),   QStringLiteral("UserEvents"),
    QStringLiteral("UserClasses"), QStringLiteral("UserRounds"), QStringLiteral("Events")};

} // namespace

// Without a server connection this returns quietly and DelEvent carries on with the local rows.
// Errors are not caught here but passed on to the caller.
void TEventObj::DelWebEvent(int ProdID, int EventNum)
{
    if (!ServerMod->CLConnected)
        return;
    const QVariantHash key{{QStringLiteral("ProducerID"), ProdID}, {QStringLiteral("Event"), EventNum}};
    TWork work(ServerMod->CLTransaction);
    {
        // Only asks whether another customer has a row for this event, so one row is enough.
        auto q = TServerObj::Query(QStringLiteral("SELECT FIRST 1 CustID FROM wShared WHERE CustID <> :CustID AND "
                                                  "ProducerID = :ProducerID AND Event = :Event"));
        q->ParamByName(QStringLiteral("CustID")) = ServerObj->CustID;
        q->ParamByName(QStringLiteral("ProducerID")) = ProdID;
        q->ParamByName(QStringLiteral("Event")) = EventNum;
        q->Open();
        // Customers who adopted the event see it removed.
        if (!q->IsEmpty())
            ServerExec(QStringLiteral("UPDATE wShared SET Status = 'Removed' WHERE ProducerID = :ProducerID AND Event = :Event"),
                       key);
    }
    // The event's own row goes last, after its items and classes. A table name cannot be a bound
    // parameter, so it is put into the text, from this fixed list only.
    for (const char *table : {"wItems", "wClassesDet", "wClasses", "wEvents"})
        ServerExec(QStringLiteral("DELETE FROM %1 WHERE ProducerID = :ProducerID AND Event = :Event").arg(QLatin1String(table)),
                   key);
    // A member event of a group keeps the games its head posted.
    if (!Tournament || THeader)
        ServerExec(QStringLiteral("DELETE FROM wGames WHERE ProducerID = :ProducerID AND Event = :Event"), key);
    work.Commit();
}

// Two keys are in play and must not be mixed: TPID and TEvent find the group's rows on the server,
// while Association and Event from SysObj name the local event they are written to.
void TEventObj::DownloadTourneyClasses()
{
    if (!ServerMod->CLConnected)
        return;
    const QVariantHash local{{QStringLiteral("Association"), SysObj->Association}, {QStringLiteral("Event"), SysObj->Event}};
    // Opened before the local classes are deleted, so a failing fetch ends the method with nothing
    // removed.
    auto classes = TServerObj::Query(
        QStringLiteral("SELECT * FROM wClasses WHERE ProducerID = :ProducerID AND Event = :Event ORDER BY EOrder ASC"));
    classes->ParamByName(QStringLiteral("ProducerID")) = TPID;
    classes->ParamByName(QStringLiteral("Event")) = TEvent;
    classes->Open();

    TProgress progress;
    progress.Start(QStringLiteral("Downloading Classes"), classes->RecordCount() + 1);
    // The event's classes are replaced as one: a failure keeps the old ones.
    TLocalWork work;
    LocalExec(QStringLiteral("DELETE FROM EClasses WHERE Association = :Association AND Event = :Event"), local);
    LocalExec(QStringLiteral("DELETE FROM EClassesDet WHERE Association = :Association AND Event = :Event"), local);
    // Adds further key parts to the event's key and tells whether a row is already there.
    const auto exists = [&local](const QString &sql, const QVariantHash &more) {
        QVariantHash p = local;
        p.insert(more);
        auto q = LocalQuery(sql, p);
        q->Open();
        return !q->IsEmpty();
    };
    for (; !classes->Eof(); classes->Next()) {
        // Holds the query by reference, so it reads whichever row the loop is standing on.
        const auto v = [&classes](const char *c) { return classes->FieldByName(QString::fromLatin1(c))->Value(); };
        const QString cls = classes->FieldByName(QStringLiteral("ECLASS"))->AsString();
        const QVariantHash clsKey{{QStringLiteral("EClass"), cls}};
        // The event's classes have just been deleted, so a hit can only be a class added earlier
        // in this loop. A class listed twice on the server is stored once, with the values of its
        // first row by EOrder.
        if (!exists(QStringLiteral("SELECT REC FROM EClasses WHERE Association = :Association AND Event = :Event AND "
                                   "EClass = :EClass"),
                    clsKey))
            LocalExec(QStringLiteral("INSERT INTO EClasses (Rec, UserName, Association, Event, EClass, EOrder, Comments, "
                                     "EType, Stake, Use, Fee, Exempt) VALUES (:Rec, :UserName, :Association, :Event, "
                                     ":EClass, :EOrder, :Comments, :EType, :Stake, :Use, :Fee, :Exempt)"),
                      {{QStringLiteral("Rec"), NextMod->NextEClassRec()}, {QStringLiteral("UserName"), SysObj->UserName},
                       {QStringLiteral("Association"), SysObj->Association}, {QStringLiteral("Event"), SysObj->Event},
                       {QStringLiteral("EClass"), cls}, {QStringLiteral("EOrder"), v("EORDER")},
                       {QStringLiteral("Comments"), v("COMMENTS")}, {QStringLiteral("EType"), v("ETYPE")},
                       {QStringLiteral("Stake"), v("STAKE")}, {QStringLiteral("Use"), v("USEFEE")},
                       {QStringLiteral("Fee"), classes->FieldByName(QStringLiteral("FEE"))->AsFloat()},
                       {QStringLiteral("Exempt"), v("EX")}});

        auto rounds = TServerObj::Query(QStringLiteral("SELECT * FROM wClassesDet WHERE ProducerID = :ProducerID AND "
                                                       "Event = :Event AND EClass = :EClass ORDER BY Round ASC"));
        rounds->ParamByName(QStringLiteral("ProducerID")) = TPID;
        rounds->ParamByName(QStringLiteral("Event")) = TEvent;
        rounds->ParamByName(QStringLiteral("EClass")) = cls;
        rounds->Open();
        // The second bar starts a new range for each class, while the first advances once per
        // class.
        progress.Range(rounds->RecordCount() + 1, 1);
        // The insert above leaves Rounds out, because the number is known only once the class's
        // rounds have been fetched.
        LocalExec(QStringLiteral("UPDATE EClasses SET Rounds = :Rounds WHERE Association = :Association AND Event = :Event "
                                 "AND EClass = :EClass"),
                  {{QStringLiteral("Rounds"), rounds->RecordCount()}, {QStringLiteral("Association"), SysObj->Association},
                   {QStringLiteral("Event"), SysObj->Event}, {QStringLiteral("EClass"), cls}});
        for (; !rounds->Eof(); rounds->Next()) {
            const auto r = [&rounds](const char *c) { return rounds->FieldByName(QString::fromLatin1(c))->Value(); };
            // The same guard as for classes: a round number that comes twice within a class is
            // stored once.
            if (!exists(QStringLiteral("SELECT REC FROM EClassesDet WHERE Association = :Association AND Event = :Event "
                                       "AND EClass = :EClass AND Round_Num = :Round_Num"),
                        {{QStringLiteral("EClass"), cls}, {QStringLiteral("Round_Num"), r("ROUND")}})) {
                // The keys of this hash become both the column names and the parameter names of
                // the insert, so a further column needs only an entry here. Some server columns
                // have other names: AllRiders is read from ARCHIVE and PayPercent from PERCENT.
                QVariantHash p{{QStringLiteral("Rec"), NextMod->NextEClassDetRec()}, {QStringLiteral("UserName"), SysObj->UserName},
                               {QStringLiteral("Association"), SysObj->Association}, {QStringLiteral("Event"), SysObj->Event},
                               {QStringLiteral("EClass"), cls}, {QStringLiteral("Round_Num"), r("ROUND")},
                               {QStringLiteral("AllRiders"), r("ARCHIVE")}, {QStringLiteral("PayPercent"), r("PERCENT")},
                               {QStringLiteral("Fee"), rounds->FieldByName(QStringLiteral("FEE"))->AsCurrency().ToDouble()},
                               {QStringLiteral("Added"), rounds->FieldByName(QStringLiteral("ADDED"))->AsCurrency().ToDouble()}};
                // For these twelve columns the server field is the same name in capitals, as RName
                // from RNAME. The temporary byte array lives until the whole expression ends, so
                // the pointer stays valid during the call.
                for (const char *c : {"RName", "RDate", "RTime", "Video", "NoPay", "EFormat", "EType", "RDraw", "HCaption",
                                      "HScore", "VCaption", "VScore"})
                    p.insert(QString::fromLatin1(c), r(QByteArray(c).toUpper().constData()));
                // A hash has no order to rely on, so the key list is taken once and used for both
                // halves, which keeps columns and values in step. Rec and Fee would give "(Rec,
                // Fee) VALUES (:Rec, :Fee)": the first colon stands in the template, the others
                // come from the join.
                QStringList names = p.keys();
                LocalExec(QStringLiteral("INSERT INTO EClassesDet (%1) VALUES (:%2)")
                              .arg(names.join(QStringLiteral(", ")), names.join(QStringLiteral(", :"))),
                          p);
            }
            progress.Step(1);
        }
        progress.Fill(1);
        progress.Step();
    }
    work.Commit();
    progress.Finish();
    Dialogs::MessageBox(QStringLiteral("Download Complete!"), Dialogs::Title());
}

// Looks at all users marked online, whichever event they have open. The current user is left out,
// as otherwise the list would hold the very person asking for the deletion.
QStringList TEventObj::OtherUsersOnline()
{
    auto q = LocalQuery(QStringLiteral("SELECT UName FROM BKUsers WHERE Online = TRUE AND UserID <> :UserID ORDER BY UName"),
                        {{QStringLiteral("UserID"), SysObj->UserID}});
    q->Open();
    QStringList names;
    for (; !q->Eof(); q->Next())
        names << q->FieldByName(QStringLiteral("UNAME"))->AsString();
    return names;
}

// Returns true only after the local deletion is committed. Each refusal along the way returns
// false before anything is deleted, and a database error goes through to the caller.
bool TEventObj::DelEvent()
{
    if (!SysObj->IsEvent)
        return false;
    if (SysObj->UserAccess != u"Admin") {
        if (Dialogs::ShowModal(AdminFrm) != mrOk)
            return false;
        // A back-office login with "Power" passes the dialog but deletes nothing.
        if (AdminFrm->Access != u"Admin") {
            Dialogs::MessageBox(QStringLiteral("User does not have Admin access rights!"), Dialogs::Title());
            return false;
        }
    }
    if (Dialogs::MessageBox(QStringLiteral("All users must be logged off before continuing. Delete Event?"), Warning,
                            TMsgButtons::YesNo, TMsgKind::Warning) != mrYes)
        return false;
    // Read after the question is answered, so a user who logged on while it stood open still stops
    // the deletion.
    const QStringList online = OtherUsersOnline();
    if (!online.isEmpty()) {
        Dialogs::MessageBox(QStringLiteral("The event was not deleted: these users are still logged on: ")
                                + online.join(QStringLiteral(", ")) + u'.',
                            Warning);
        return false;
    }

    // Kept in locals because SysObj->Event is given a new value further down, while the deleted
    // number is still needed for UserAssoc and the sequence.
    const int event = SysObj->Event;
    const QString assoc = SysObj->Association;
    // An error here ends the deletion before any local row goes.
    if (ServerObj->ProducerID > 0)
        DelWebEvent(ServerObj->ProducerID, event);

    const QVariantHash key{{QStringLiteral("Association"), assoc}, {QStringLiteral("Event"), event}};
    {
        TLocalWork work;
        // Member results take their points out of the members' totals.
        auto results = LocalQuery(QStringLiteral("SELECT REC FROM MbrResults WHERE Association = :Association AND Event = :Event"),
                                  key);
        results->Open();
        for (; !results->Eof(); results->Next())
            DelRidersPoints(results->FieldByName(QStringLiteral("REC"))->AsInteger());
        // Roster rows are found through their team, so they have to go while the Teams rows still
        // exist; afterwards the inner select would find nothing.
        LocalExec(QStringLiteral("DELETE FROM Rosters WHERE TeamID IN (SELECT TeamID FROM Teams WHERE Association = "
                                 ":Association AND Event = :Event)"),
                  key);
        // The same dependency as with rosters: these lines are found through PlayList, which is
        // cleared in the loop below.
        LocalExec(QStringLiteral("DELETE FROM PlayListDet WHERE PlayRec IN (SELECT Rec FROM PlayList WHERE Association = "
                                 ":Association AND Event = :Event)"),
                  key);
        for (const QString &table : EventTables)
            LocalExec(QStringLiteral("DELETE FROM %1 WHERE Association = :Association AND Event = :Event").arg(table), key);

        // Every user who had the event open moves to the association's first event.
        auto first = LocalQuery(QStringLiteral("SELECT FIRST 1 Event FROM Events WHERE Association = :Association ORDER BY Event ASC"),
                                {{QStringLiteral("Association"), assoc}});
        // The event's own row is already deleted in this unit, so it cannot be picked as the event
        // to move to.
        first->Open();
        if (first->IsEmpty()) {
            SysObj->Event = 0;
            // With no event left in the association there is nothing to move to, so the rows are
            // removed. The current user's row is included even if it names a different event.
            LocalExec(QStringLiteral("DELETE FROM UserAssoc WHERE Association = :Association AND (Event = :Event OR "
                                     "UserID = :UserID)"),
                      {{QStringLiteral("Association"), assoc}, {QStringLiteral("Event"), event},
                       {QStringLiteral("UserID"), SysObj->UserID}});
        } else {
            // The lowest remaining number: with events 3, 5 and 8, deleting 5 moves its users to
            // 3.
            const int next = first->FieldByName(QStringLiteral("EVENT"))->AsInteger();
            SysObj->Event = next;
            LocalExec(QStringLiteral("UPDATE UserAssoc SET Event = :Next WHERE Association = :Association AND (Event = "
                                     ":Event OR UserID = :UserID)"),
                      {{QStringLiteral("Next"), next}, {QStringLiteral("Association"), assoc},
                       {QStringLiteral("Event"), event}, {QStringLiteral("UserID"), SysObj->UserID}});
        }
        // The number is never given again, also when it was not taken from
        // the sequence (an import, an older database).
        LocalExec(QStringLiteral("EXECUTE BLOCK (E INTEGER = :Event) AS DECLARE N BIGINT; BEGIN N = GEN_ID(%1, 0); "
                                 "IF (N < E) THEN N = GEN_ID(%1, E - N); END")
                      .arg(TNextMod::GeneratorName(QStringLiteral("Events"), QStringLiteral("EVENT"))),
                  {{QStringLiteral("Event"), event}});
        // The sequence raised just above is not undone by a rollback, since Firebird generators
        // stand outside transactions. It moves only upwards: at 37 with event 40 it is raised by
        // 3, and at 45 it stays.
        work.Commit();
    }

    TProgress progress;
    progress.Shown(true);
    // Comes after the commit, so the association is refreshed without the deleted event.
    RefreshAssociation();
    progress.Shown(false);
    return true;
}
