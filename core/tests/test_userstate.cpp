// What each user chose last: the rows of UserAssoc, UserEvents, UserClasses
// and UserRounds that the save operations write and the set operations read
// back, the user's own row, and the refresh guard.

#include <QApplication>
#include <QTest>

#include "testing/ProgramU.h"

using namespace Testing;

namespace {

// Checks what SysObj stores for a user by saving, changing its fields and reading them back, so
// that a restored value can be told from a leftover one. Select puts a user, event, class and
// round into SysObj; the save operations write these as rows, and the set operations follow the
// rows from event to class to round. Count and Column look at the tables directly for the current
// UserID, past the code under test. Tests that touch the database create a TConnected before they
// use SysObj.
int Count(const QString &table)
{
    // SQL cannot bind a table name as a parameter, so it is joined into the text; the user's
    // number is bound.
    auto q = LocalQuery(QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE UserID = :UserID"));
    q->ParamByName(QStringLiteral("UserID")) = SysObj->UserID;
    q->Open();
    return q->Fields().at(0)->AsInteger();
}

// Gives the value from the first row found, which is only definite when the user has a single row.
// The tests therefore check Count on a table before they read a column from it.
QVariant Column(const QString &table, const QString &column)
{
    auto q = LocalQuery(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + table
                        + QStringLiteral(" WHERE UserID = :UserID"));
    q->ParamByName(QStringLiteral("UserID")) = SysObj->UserID;
    q->Open();
    return q->Fields().at(0)->Value();
}

// A user in an event, on a class round of the race screen.
void Select(int user, const QString &cls, int round)
{
    // Sets fields only; nothing reaches the tables until a save. Association and event are the
    // same for both users, so UserID alone keeps their rows apart.
    SysObj->UserID = user;
    SysObj->Association = QStringLiteral("NBHA");
    SysObj->Event = 12;
    SysObj->RClass = cls;
    SysObj->RRound = round;
    SysObj->RndName = QStringLiteral("Go %1").arg(round);
}

} // namespace

class TestUserState : public QObject {
    Q_OBJECT

private slots:
    void firstVisitOfAnEvent()
    {
        TConnected c;
        Select(1, QStringLiteral("Open 4D"), 2);
        QVERIFY(!SysObj->SetUserEvent());

        // Both are set to values that the first save should leave out: the new row gets STARTED
        // false and a null FRAMERATE.
        SysObj->Started = true;
        SysObj->FrameRate = 25;
        SysObj->SaveUserEvent();
        QCOMPARE(Count(QStringLiteral("UserEvents")), 1);
        QCOMPARE(Column(QStringLiteral("UserEvents"), QStringLiteral("ECLASS")).toString(), QStringLiteral("Open 4D"));
        QCOMPARE(Column(QStringLiteral("UserEvents"), QStringLiteral("STARTED")).toBool(), false);
        QVERIFY(Column(QStringLiteral("UserEvents"), QStringLiteral("FRAMERATE")).isNull());
        // Saving the event also records it as the user's choice within the association.
        QCOMPARE(Count(QStringLiteral("UserAssoc")), 1);

        // Read back, the new row's display and video settings are off and
        // its frame rate is 30.
        SysObj->Started = true;
        SysObj->FrameRate = 25;
        SysObj->RClass.clear();
        // False although the event row was found and the class restored from it: the result also
        // depends on the class row.
        QVERIFY(!SysObj->SetUserEvent()); // no class row yet
        QCOMPARE(SysObj->RClass, QStringLiteral("Open 4D"));
        QCOMPARE(SysObj->Started, false);
        // The null stored by the first save is read as 30, not as 0.
        QCOMPARE(SysObj->FrameRate, 30.0);

        // The second save fills every column; the hide flags always go in off.
        SysObj->Started = true;
        SysObj->HideHorses = true;
        SysObj->BitRate = 900;
        SysObj->FrameRate = 25;
        SysObj->SaveUserEvent();
        QCOMPARE(Count(QStringLiteral("UserEvents")), 1);
        // Changed away from the saved values, so that the checks below can pass only if the row is
        // read.
        SysObj->Started = false;
        SysObj->BitRate = 0;
        SysObj->SetUserEvent();
        QCOMPARE(SysObj->Started, true);
        QCOMPARE(SysObj->HideHorses, false);
        QCOMPARE(SysObj->BitRate, 900);
        QCOMPARE(SysObj->FrameRate, 25.0);
    }

    void roundZeroIsSavedAsRoundOne()
    {
        TConnected c;
        Select(1, QStringLiteral("Open 4D"), 0);
        SysObj->RiderID = 77;
        SysObj->SaveRRound();
        // The save corrects the field in SysObj too, so the screen and the stored rows agree on
        // round 1.
        QCOMPARE(SysObj->RRound, 1);
        // One SaveRRound fills the whole chain, from the round up to the association.
        for (const char *table : {"UserRounds", "UserClasses", "UserEvents", "UserAssoc"})
            QCOMPARE(Count(QString::fromLatin1(table)), 1);
        QCOMPARE(Column(QStringLiteral("UserRounds"), QStringLiteral("EROUND")).toInt(), 1);
        QCOMPARE(Column(QStringLiteral("UserClasses"), QStringLiteral("EROUND")).toInt(), 1);
        QCOMPARE(Column(QStringLiteral("UserEvents"), QStringLiteral("EROUND")).toInt(), 1);
        QCOMPARE(Column(QStringLiteral("UserAssoc"), QStringLiteral("EVENT")).toInt(), 12);

        // Saving again updates the same rows.
        SysObj->RiderID = 78;
        SysObj->SaveRRound();
        // Still one row: the same user, event, class and round are updated, not inserted again.
        QCOMPARE(Count(QStringLiteral("UserRounds")), 1);
        QCOMPARE(Column(QStringLiteral("UserRounds"), QStringLiteral("RIDERID")).toInt(), 78);
    }

    void setRClassNeedsTheClassAndTheRound()
    {
        TConnected c;
        Select(1, QStringLiteral("Open 4D"), 3);
        // Stores the class with its round 3 and round name, but no row for the round itself.
        SysObj->SaveRClass();
        Select(1, QStringLiteral("Open 4D"), 0);
        SysObj->RndName.clear();
        SysObj->RiderID = 5;
        // False because the round row is missing, yet round and name have already come back from
        // the class row. RiderID belongs to the round row and so stays 5.
        QVERIFY(!SysObj->SetRClass());
        QCOMPARE(SysObj->RRound, 3);
        QCOMPARE(SysObj->RndName, QStringLiteral("Go 3"));
        QCOMPARE(SysObj->RiderID, 5);

        SysObj->RiderID = 44;
        SysObj->Status = QStringLiteral("Drawn");
        SysObj->SaveRRound();
        SysObj->RiderID = 0;
        SysObj->Status.clear();
        // A wrong round on purpose: SetRClass takes the round from the class row, 3, and looks up
        // the round row with that.
        SysObj->RRound = 9;
        QVERIFY(SysObj->SetRClass());
        QCOMPARE(SysObj->RRound, 3);
        QCOMPARE(SysObj->RiderID, 44);
        QCOMPARE(SysObj->Status, QStringLiteral("Drawn"));
        // With event, class and round rows all present, the whole chain now succeeds.
        QVERIFY(SysObj->SetUserEvent());
    }

    void twoUsersNeverMix()
    {
        TConnected c;
        Select(1, QStringLiteral("Open 4D"), 2);
        SysObj->RiderID = 100;
        SysObj->SaveRRound();
        Select(2, QStringLiteral("Youth"), 1);
        SysObj->RiderID = 200;
        SysObj->SaveRRound();

        // Class and round are blank, so SetUserEvent has to find Open 4D, round 2 and rider 100
        // from the user and event alone.
        Select(1, QString(), 0);
        QVERIFY(SysObj->SetUserEvent());
        QCOMPARE(SysObj->RClass, QStringLiteral("Open 4D"));
        QCOMPARE(SysObj->RRound, 2);
        QCOMPARE(SysObj->RiderID, 100);
        Select(2, QString(), 0);
        QVERIFY(SysObj->SetUserEvent());
        QCOMPARE(SysObj->RClass, QStringLiteral("Youth"));
        QCOMPARE(SysObj->RiderID, 200);

        SysObj->Event = 0;
        QVERIFY(SysObj->SetUserAssoc());
        QCOMPARE(SysObj->Event, 12);
        // No row exists for this association, so the call fails and the event already chosen is
        // kept.
        SysObj->Association = QStringLiteral("Elsewhere");
        SysObj->Event = 3;
        QVERIFY(!SysObj->SetUserAssoc());
        QCOMPARE(SysObj->Event, 3);
    }

    // The other screens: a stored round 0 reads as 1 after reading; the
    // charges and games rounds turn 0 into 1 before they look.
    void otherScreensRounds()
    {
        TConnected c;
        Select(1, QString(), 1);
        SysObj->CClass = QStringLiteral("Stalls");
        SysObj->CRound = 0;
        SysObj->CDesc = QStringLiteral("Friday");
        SysObj->SaveCClass();
        QCOMPARE(SysObj->CRound, 1);
        SysObj->SaveCRound();
        SysObj->CRound = 0;
        SysObj->CDesc.clear();
        // Round 0 is looked up as round 1, which is where the description was saved.
        QVERIFY(SysObj->SetCRound());
        QCOMPARE(SysObj->CRound, 1);
        QCOMPARE(SysObj->CDesc, QStringLiteral("Friday"));

        SysObj->GClass = QStringLiteral("Bracket A");
        SysObj->GRound = 0;
        SysObj->GDesc = QStringLiteral("Pool");
        SysObj->Game_Num = 4;
        SysObj->Payouts = true;
        SysObj->SaveGRound();
        SysObj->GRound = 0;
        SysObj->Game_Num = 0;
        SysObj->Payouts = false;
        QVERIFY(SysObj->SetGRound());
        QCOMPARE(SysObj->GRound, 1);
        QCOMPARE(SysObj->Game_Num, 4);
        QCOMPARE(SysObj->Payouts, true);
        QCOMPARE(SysObj->GDesc, QStringLiteral("Pool"));

        // Written straight to the table, because the saves tested above turn 0 into 1 before
        // storing it.
        ServerMod->BKDatabase->ExecSQL(QStringLiteral("UPDATE UserClasses SET ERound = 0"));
        SysObj->TClass = QStringLiteral("Stalls");
        // The row was saved through CClass; SetTClass finds it under the same class name.
        QVERIFY(SysObj->SetTClass());
        QCOMPARE(SysObj->TRound, 1);
        // Nothing found leaves the fields as they were.
        SysObj->GRound = 0;
        // SaveGRound left no class row for SetGClass to find. GRound stays 0, so the change from 0
        // to 1 on reading depends on a row being found.
        QVERIFY(!SysObj->SetGClass());
        QCOMPARE(SysObj->GRound, 0);
    }

    void userRow()
    {
        TConnected c;
        ServerMod->BKDatabase->ExecSQL(
            QStringLiteral("INSERT INTO BKUsers (USERID, UNAME, UPASS, UKEY, USERCODE, ACCESS, UINTERFACE, ONLINE) "
                           "VALUES (4, 'Kim', 'h', '1234', 'KR', 'Power', 'Tolvarin', TRUE)"));
        QVERIFY(!SysObj->LoadUser(QStringLiteral("Nobody")));
        QCOMPARE(SysObj->UserID, 0);
        QVERIFY(SysObj->LoadUser(QStringLiteral("Kim")));
        QCOMPARE(SysObj->UserID, 4);
        QCOMPARE(SysObj->UserAccess, QStringLiteral("Power"));
        QCOMPARE(SysObj->UInterface, QStringLiteral("Tolvarin"));
        QCOMPARE(SysObj->Online, true);

        SysObj->Association = QStringLiteral("NBHA");
        SysObj->Event = 12;
        SysObj->ByLast = true;
        SysObj->Online = false;
        SysObj->SaveUser();
        // Cleared so that the values can come only from the row. Online works the other way: the
        // row began as TRUE, so false after loading shows that SaveUser wrote it.
        SysObj->Association.clear();
        SysObj->Event = 0;
        QVERIFY(SysObj->LoadUser(QStringLiteral("Kim")));
        QCOMPARE(SysObj->Association, QStringLiteral("NBHA"));
        QCOMPARE(SysObj->Event, 12);
        QCOMPARE(SysObj->ByLast, true);
        QCOMPARE(SysObj->Online, false);
    }

    void refreshGuard()
    {
        bool flag = false;
        try {
            // Sets the flag when created and clears it when destroyed. The throw destroys the
            // guard before the handler is entered, so a refresh that is aborted does not leave the
            // flag set.
            TFlagGuard guard(flag);
            QVERIFY(flag);
            throw EAbort();
        } catch (const EAbort &) {
        }
        QVERIFY(!flag);
    }
};

QTEST_MAIN(TestUserState)
#include "test_userstate.moc"
