// Deleting an event: who may, when, what goes here and on the online
// service's stand-in, and which event is current afterwards.

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include "core/AdminFrmU.h"
#include "core/NextModU.h"
#include "events/EventsU.h"
#include "online/ServerU.h"
#include "platform/DataSetU.h"
#include "platform/DialogsU.h"
#include "races/tests/RaceFixtureU.h"
#include "testing/OnlineServiceU.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

using namespace Testing;
using namespace RaceFixture;

namespace {

const int Producer = 41;
// Tables with Association and Event that are not the event's own rows.
const QStringList NotEventRows{"ALLNAMES", "BKUSERS", "USERASSOC"};

// Every local table with Association and Event columns, as the database lists them.
QStringList EventScopedTables()
{
    // Joins the system catalogue to itself, so a table appears only if it has both columns. System
    // tables and views are left out, and the names are trimmed of their padding. Reading the list
    // from the database means a table added later is covered without a change here.
    auto q = Select(QStringLiteral(
        "SELECT TRIM(A.RDB$RELATION_NAME) FROM RDB$RELATION_FIELDS A JOIN RDB$RELATION_FIELDS E ON "
        "E.RDB$RELATION_NAME = A.RDB$RELATION_NAME AND E.RDB$FIELD_NAME = 'EVENT' JOIN RDB$RELATIONS R ON "
        "R.RDB$RELATION_NAME = A.RDB$RELATION_NAME WHERE A.RDB$FIELD_NAME = 'ASSOCIATION' AND "
        "COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND R.RDB$VIEW_BLR IS NULL ORDER BY 1"));
    QStringList out;
    for (; !q->Eof(); q->Next())
        if (!NotEventRows.contains(q->Fields().at(0)->AsString()))
            out << q->Fields().at(0)->AsString();
    return out;
}

// A row of the table for the event, its required columns filled.
void PutRow(const QString &table, int event)
{
    // Keeps counting across calls, so rows put into the same table for different events don't
    // share a key.
    static int key = 1000;
    // Asks for the columns marked as not null; the rest of the row stays empty.
    auto cols = Select(QStringLiteral(
        "SELECT TRIM(F.RDB$FIELD_NAME), T.RDB$FIELD_TYPE FROM RDB$RELATION_FIELDS F JOIN RDB$FIELDS T ON "
        "T.RDB$FIELD_NAME = F.RDB$FIELD_SOURCE WHERE F.RDB$RELATION_NAME = :T AND F.RDB$NULL_FLAG = 1"),
        {{QStringLiteral("T"), table}});
    // These two are set first and skipped in the loop, so the filler can't overwrite the
    // association and event the test counts by.
    QVariantHash row{{QStringLiteral("ASSOCIATION"), Assoc}, {QStringLiteral("EVENT"), event}};
    for (; !cols->Eof(); cols->Next()) {
        const QString name = cols->Fields().at(0)->AsString();
        if (row.contains(name))
            continue;
        const int type = cols->Fields().at(1)->AsInteger();
        // Two of the field types get a text and the others a fresh number, which is enough to
        // satisfy the columns without knowing the table.
        row[name] = (type == 37 || type == 14) ? QVariant(QStringLiteral("ADMIN")) : QVariant(++key);
    }
    Put(table, row);
}

int Count(const QString &table, int event)
{
    // The table name is placed into the text because SQL can't bind an identifier; the values are
    // bound.
    return Select(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ASSOCIATION = :A AND EVENT = :E").arg(table),
                  {{QStringLiteral("A"), Assoc}, {QStringLiteral("E"), event}})
        ->Fields()
        .at(0)
        ->AsInteger();
}

// The password goes in hashed, while the log-in form is later given the plain one.
void AddUser(int id, const QString &name, const QString &access, bool online, const QString &password = QString())
{
    Put(QStringLiteral("BKUsers"), {{QStringLiteral("USERID"), id}, {QStringLiteral("UNAME"), name},
                                    {QStringLiteral("UPASS"), HashPassWord(password)}, {QStringLiteral("ACCESS"), access},
                                    {QStringLiteral("ONLINE"), online}, {QStringLiteral("ASSOCIATION"), Assoc}});
}

// The number is also the day in May 2026, so event 3 begins on 3 May. Numbers must therefore stay
// between 1 and 31.
void Events(const QList<int> &numbers)
{
    for (int n : numbers)
        Put(QStringLiteral("Events"), {{QStringLiteral("REC"), NextMod->NextEventRec()}, {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                       {QStringLiteral("ASSOCIATION"), Assoc}, {QStringLiteral("EVENT"), n},
                                       {QStringLiteral("ENAME"), QStringLiteral("Event %1").arg(n)},
                                       {QStringLiteral("BDATE"), QDate(2026, 5, n)}});
}

// Makes the event current for user 1. The fields are set after Select, so they hold whatever that
// call leaves in them.
void Open(int event, const QString &access)
{
    Select(QString(), 0);
    SysObj->UserID = 1;
    SysObj->UserAccess = access;
    SysObj->Event = event;
    SysObj->IsEvent = true;
}

} // namespace

class TestDelEvent : public QObject {
    Q_OBJECT

private slots:
    void refusals_data()
    {
        QTest::addColumn<QString>("access");
        QTest::addColumn<QString>("login");    // typed into the administrator log-in, empty: cancelled
        QTest::addColumn<bool>("otherOnline");
        QTest::addColumn<QString>("message");
        // No message is expected here; the row checks just that the deletion reports failure and
        // the event remains.
        QTest::newRow("guest cancels the log-in") << "Guest" << QString() << false << QString();
        // The password is right, so what refuses this user is the Power access, which is less than
        // the deletion asks for.
        QTest::newRow("guest with a power login") << "Guest" << "clerk" << false << "User does not have Admin access rights!";
        // The access suffices here, and the refusal comes from Pete being online. The message
        // doesn't name Ann, although she is online too: she is the user doing the deletion.
        QTest::newRow("another user online") << "Admin" << QString() << true
                                             << "The event was not deleted: these users are still logged on: Pete.";
    }
    // Each data row sets the access of the signed-in user, what is typed into the log-in and
    // whether Pete is online. Whatever the reason for the refusal, event 3 must still be there.
    void refusals()
    {
        QFETCH(QString, access);
        QFETCH(QString, login);
        QFETCH(bool, otherOnline);
        QFETCH(QString, message);
        TConnected c;
        Events({1, 3});
        AddUser(1, QStringLiteral("Ann"), access, true);
        AddUser(2, QStringLiteral("Pete"), QStringLiteral("Admin"), otherOnline);
        AddUser(3, QStringLiteral("clerk"), QStringLiteral("Power"), false, QStringLiteral("c-pw"));
        Open(3, access);

        TDialogRecorder d;
        // Works the log-in form while DelEvent waits for it, so it has to be installed before the
        // call.
        d.FillForms([&](QDialog *) {
            if (login.isEmpty()) {
                QTest::mouseClick(AdminFrm->CancelBtn, Qt::LeftButton);
                return;
            }
            AdminFrm->UserNameFld->setText(login);
            AdminFrm->PasswordFld->setText(QStringLiteral("c-pw"));
            QTest::mouseClick(AdminFrm->OkBtn, Qt::LeftButton);
            // A refused log-in may leave the form open. Cancelling it lets the waiting call return
            // instead of hanging the test.
            if (AdminFrm->isVisible())
                QTest::mouseClick(AdminFrm->CancelBtn, Qt::LeftButton);
        });
        // The deletion's question is answered Yes.
        QVERIFY(!EventObj->DelEvent());
        if (!message.isEmpty())
            QVERIFY2(d.Saw(message), qPrintable(d.Texts().join(u'|')));
        QCOMPARE(Count(QStringLiteral("Events"), 3), 1);
    }

    // Puts one row for event 1 and one for event 3 into the tables found, deletes event 3 and
    // expects exactly its rows to be gone. Event 7 is there for the second half, on numbering.
    void theEventGoesEverywhereAndItsNumberIsNotGivenAgain()
    {
        TConnected c;
        Events({1, 3, 7});
        AddUser(1, QStringLiteral("Ann"), QStringLiteral("Admin"), true);
        AddUser(2, QStringLiteral("Pete"), QStringLiteral("Admin"), false);
        const QStringList tables = EventScopedTables();
        // Guards the loops below: if the catalogue query found nothing, they would pass without
        // checking anything.
        QVERIFY(tables.contains(QStringLiteral("RIDERS")) && tables.contains(QStringLiteral("USERROUNDS")));
        for (const QString &t : tables) {
            // Events already has its rows from the call above, and a second one would upset the
            // count of one.
            if (t == u"EVENTS")
                continue;
            PutRow(t, 1);
            PutRow(t, 3);
        }
        // Both users are assigned to event 3, so the test can see where their assignment goes when
        // it disappears.
        for (int user : {1, 2})
            Put(QStringLiteral("UserAssoc"), {{QStringLiteral("REC"), user}, {QStringLiteral("USERID"), user},
                                              {QStringLiteral("ASSOCIATION"), Assoc}, {QStringLiteral("EVENT"), 3}});
        // A team's roster goes with the team.
        Exec(QStringLiteral("UPDATE Teams SET TEAMID = REC + 7000"));
        // The offsets keep the record number and the team number apart: a team with REC 1010 has
        // TEAMID 8010 and roster row 6010. A roster deleted by the wrong number would be left
        // behind and noticed.
        Exec(QStringLiteral("INSERT INTO Rosters (REC, TEAMID) SELECT REC + 5000, TEAMID FROM Teams WHERE EVENT = 3"));
        // Commits the prepared rows and keeps the transaction usable for what follows.
        ServerMod->BKTransaction->CommitRetaining();
        // Offline with a producer account: the deletion is local only.
        ServerObj->ProducerID = Producer;
        // With the connection flag off, the producer number alone must not lead to a call to the
        // service.
        ServerMod->CLConnected = false;

        Open(3, QStringLiteral("Admin"));
        TDialogRecorder d;
        d.Answer(mrYes);
        QVERIFY(EventObj->DelEvent());
        QCOMPARE(d.Texts().first(), QStringLiteral("All users must be logged off before continuing. Delete Event?"));
        QCOMPARE(d.Titles().first(), QStringLiteral("WARNING - Destruction of Data!"));
        // The list still includes Events itself, so this also checks that the event's own row is
        // gone and that of event 1 is kept.
        for (const QString &t : tables) {
            QVERIFY2(Count(t, 3) == 0, qPrintable(t));
            QVERIFY2(Count(t, 1) == 1, qPrintable(t));
        }
        // The one roster row belonged to the team of event 3, so the table must be empty.
        QCOMPARE(Column(QStringLiteral("Rosters"), QStringLiteral("REC")), QVariantList{});
        // Events 1 and 7 remain, and the one before the deleted event becomes current.
        QCOMPARE(SysObj->Event, 1);
        // The assignments are not deleted with the event: both users are moved to the event that
        // is now current.
        QCOMPARE(Column(QStringLiteral("UserAssoc"), QStringLiteral("EVENT")), (QVariantList{1, 1}));

        // The highest number deleted is not the next one given.
        Open(7, QStringLiteral("Admin"));
        d.Answer(mrYes);
        QVERIFY(EventObj->DelEvent());
        // Only event 1 is left, so a number taken from the highest remaining row would be 2. The
        // next key must still be above 7.
        QVERIFY(NextMod->NextKey(QStringLiteral("Events"), QStringLiteral("EVENT")) > 7);
    }

    void onlineTheServiceCopyIsRemoved()
    {
        REQUIRE_PEER(TOnlineService::Available() && Peers().HasEcho(), "online service stand-in and echo");
        TOnlineService online;
        // Starts from an emptied service, since the checks below compare whole tables.
        QVERIFY2(online.Open() && online.Reset(), qPrintable(online.Error()));
        TConnected c;
        PointAtService(Peers().EchoPort);
        QVERIFY(ServerMod->InitCaldrith());
        ServerObj->ProducerID = Producer;
        ServerObj->CustID = 500;

        // Gives each row as one text with its columns joined by a bar, such as "3|600|Removed".
        const auto server = [&online](const QString &sql) { return ServiceRows(online.Db(), sql, true); };
        // Event 3 adopted by customer 600; the producer's event 1 is not touched.
        for (int event : {1, 3}) {
            // These tables are keyed here by producer and event; the ones below also take an
            // association, an order or a customer.
            for (const char *table : {"wItems", "wClassesDet", "wClasses", "wGames"})
                Service(online.Db(), QStringLiteral("INSERT INTO %1 (ProducerID, Event) VALUES (%2, %3)").arg(QLatin1String(table)).arg(Producer).arg(event));
            Service(online.Db(), QStringLiteral("INSERT INTO wEvents (ProducerID, Association, Event) VALUES (%1, 'NBHA', %2)").arg(Producer).arg(event));
            Service(online.Db(), QStringLiteral("INSERT INTO wSchedule (ProducerID, Association, Event, EOrder) VALUES (%1, 'NBHA', %2, 1)").arg(Producer).arg(event));
            // Customer 500 is the signed-in account itself, so this row alone doesn't mean that
            // somebody else adopted the event.
            Service(online.Db(), QStringLiteral("INSERT INTO wShared (CustID, ProducerID, Event, Status) VALUES (500, %1, %2, 'Active')").arg(Producer).arg(event));
        }
        Service(online.Db(), QStringLiteral("INSERT INTO wShared (CustID, ProducerID, Event, Status) VALUES (600, %1, 3, 'Active')").arg(Producer));

        Events({1, 3});
        AddUser(1, QStringLiteral("Ann"), QStringLiteral("Admin"), true);

        // A back-office login with "Power" passes the log-in but deletes nothing.
        Service(online.Db(), QStringLiteral("INSERT INTO wLogin (UserName, UPassword, UAccess) VALUES ('clerk', 'c-pw', 'Power')"));
        // A guest is sent through the log-in, which is where the back-office account can be tried.
        Open(3, QStringLiteral("Guest"));
        {
            TDialogRecorder d;
            d.FillForms([](QDialog *) {
                // The box must be ticked before OK, because clerk exists in the service's login
                // table and not among the local users of this test.
                QTest::mouseClick(AdminFrm->BackOfficeCk, Qt::LeftButton);
                AdminFrm->UserNameFld->setText(QStringLiteral("clerk"));
                AdminFrm->PasswordFld->setText(QStringLiteral("c-pw"));
                QTest::mouseClick(AdminFrm->OkBtn, Qt::LeftButton);
            });
            QVERIFY(!EventObj->DelEvent());
            // The form is shared and outlives this block, so the tick is taken off again.
            AdminFrm->BackOfficeCk->setChecked(false);
            QVERIFY(d.Saw(QStringLiteral("User does not have Admin access rights!")));
            QCOMPARE(Count(QStringLiteral("Events"), 3), 1);
            // The refusal must come before anything is removed on either side.
            QCOMPARE(server(QStringLiteral("SELECT Event FROM wEvents ORDER BY Event")), (QStringList{"1", "3"}));
        }

        Open(3, QStringLiteral("Admin"));
        // A member of a tournament group that it does not head keeps its games.
        EventObj->Tournament = true;
        // These two flags decide the fate of the games: in a group that this event doesn't head,
        // they are left for the others.
        EventObj->THeader = false;
        TDialogRecorder d;
        d.Answer(mrYes);
        QVERIFY(EventObj->DelEvent());
        for (const char *table : {"wItems", "wClassesDet", "wClasses", "wEvents"})
            QCOMPARE(server(QStringLiteral("SELECT Event FROM %1 ORDER BY Event").arg(QLatin1String(table))), QStringList{"1"});
        // The games of event 3 are still there, unlike its items and classes.
        QCOMPARE(server(QStringLiteral("SELECT Event FROM wGames ORDER BY Event")), (QStringList{"1", "3"}));
        // Sharing rows are marked and not deleted, for the producer's own customer as well as for
        // the adopter. The row of event 1 stays active.
        QCOMPARE(server(QStringLiteral("SELECT Event, CustID, Status FROM wShared ORDER BY Event, CustID")),
                 (QStringList{"1|500|Active", "3|500|Removed", "3|600|Removed"}));
        // The schedule rows are left in place for both events.
        QCOMPARE(server(QStringLiteral("SELECT Event FROM wSchedule ORDER BY Event")), (QStringList{"1", "3"}));

        // An event outside any group loses its games; nobody adopted it: its sharing rows stay.
        EventObj->Tournament = false;
        // Calls the service part directly, without questions or local deletion, to compare an
        // event outside a group with the one above.
        EventObj->DelWebEvent(Producer, 1);
        QVERIFY(server(QStringLiteral("SELECT Event FROM wGames WHERE Event = 1")).isEmpty());
        // Event 1 has just the producer's own sharing row, so there is no adopter to tell and its
        // status is unchanged.
        QCOMPARE(server(QStringLiteral("SELECT Status FROM wShared WHERE Event = 1")), QStringList{"Active"});
        // Closes the connection and resets the flag, so nothing later takes the service for
        // connected.
        ServerMod->Caldrith->Close();
        ServerMod->CLConnected = false;
    }
};

// The moc file is included below because the test class is declared in this source file and not in
// a header.
QTEST_MAIN(TestDelEvent)
#include "test_delevent.moc"
