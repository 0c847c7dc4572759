// The open event's settings copied from its row, and the editor's copy.

#include <QTest>

#include "core/QryModU.h"
#include "events/EventsU.h"
#include "races/tests/RaceFixtureU.h"

using namespace Testing;
using namespace RaceFixture;

namespace {

// The event's row with the given columns, opened as LoadEvent opens it.
void OpenEvent(const QVariantHash &cols)
{
    // The row has to carry the fixture's Assoc and Event, because the query below finds it by
    // those two columns. The caller's columns are merged in last.
    Put(QStringLiteral("Events"), With(Scope(), With({{QStringLiteral("REC"), 1},
                                                      {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                                      {QStringLiteral("ENAME"), QStringLiteral("Spring Fling")}},
                                                     cols)));
    SysObj->Association = Assoc;
    SysObj->Event = Event;
    TQuery &e = *QryMod->EventsQry;
    e.SetSQL(QStringLiteral("SELECT * FROM Events WHERE Association = :Association AND Event = :Event"));
    e.ParamByName(QStringLiteral("Association")) = Assoc;
    e.ParamByName(QStringLiteral("Event")) = Event;
    e.Open();
    // The event counts as open only when exactly one row matched; no row leaves the flag false.
    // The query stays open on return, since the tests go on to read, pass on or close it.
    SysObj->IsEvent = e.RecordCount() == 1;
}

} // namespace

// Each test stores one row through OpenEvent, calls one of the two copy methods of the shared
// EventObj and compares its fields. SetEventParms takes no argument, while SetEditorParms is
// handed the dataset to read.
class TestEventObj : public QObject {
    Q_OBJECT

private slots:
    void openingCopiesTheRow()
    {
        TConnected c;
        // NAMESON, both captions and PAYGAMES are given values that differ from the ones expected
        // below, so a plain copy of those columns would fail the test.
        OpenEvent({{QStringLiteral("STATE"), QStringLiteral("TX")}, {QStringLiteral("BDATE"), QDate(2026, 5, 2)},
                   {QStringLiteral("BTIME"), QTime(9, 30)}, {QStringLiteral("EDATE"), QDate(2026, 5, 3)},
                   {QStringLiteral("PLAYERS"), QStringLiteral("RiderHorse")}, {QStringLiteral("ETYPE"), QStringLiteral("Barrel Racing")},
                   {QStringLiteral("HORSESON"), true}, {QStringLiteral("TEAMS"), true}, {QStringLiteral("PAYOUTS"), true},
                   {QStringLiteral("TPID"), 44}, {QStringLiteral("TEVENT"), 9}, {QStringLiteral("PAYALLAMT"), QStringLiteral("12.50")},
                   {QStringLiteral("NAMESON"), false}, {QStringLiteral("NAMESCAPTION"), QStringLiteral("RIDER")},
                   {QStringLiteral("HORSESCAPTION"), QStringLiteral("HORSE")}, {QStringLiteral("PAYGAMES"), true}});
        EventObj->SetEventParms();
        QCOMPARE(SysObj->EName, QStringLiteral("Spring Fling"));
        QCOMPARE(EventObj->EState, QStringLiteral("TX"));
        QCOMPARE(EventObj->BDate, QDate(2026, 5, 2));
        QCOMPARE(EventObj->BTime, QTime(9, 30));
        QCOMPARE(EventObj->EDate, QDate(2026, 5, 3));
        QCOMPARE(EventObj->Players, QStringLiteral("RiderHorse"));
        QCOMPARE(EventObj->EType, QStringLiteral("Barrel Racing"));
        QVERIFY(EventObj->Horses && EventObj->Teams && EventObj->Payouts);
        // The columns above leave JUDGED out, so the flag has to come out false.
        QVERIFY(!EventObj->Judged);
        QCOMPARE(EventObj->TPID, 44);
        QCOMPARE(EventObj->TEvent, 9);
        QCOMPARE(EventObj->PayAllAmt.Format(2), QStringLiteral("12.50"));
        // Whatever the row says, names show under these captions.
        QVERIFY(EventObj->Names);
        QCOMPARE(EventObj->NamesCaption, QStringLiteral("NAME"));
        QCOMPARE(EventObj->HorsesCaption, QStringLiteral("ANIMAL"));
        QVERIFY(!EventObj->PayGames); // not one of the opening copy's columns
    }

    void noEventLeavesTheObject()
    {
        TConnected c;
        OpenEvent({{QStringLiteral("PLAYERS"), QStringLiteral("Teams")}});
        EventObj->SetEventParms();
        QryMod->EventsQry->Close();
        SysObj->IsEvent = false;
        // Set by hand after the first copy and different from the row's "Teams". If the second
        // call copied or blanked anything here, the comparison would show it.
        EventObj->Players = QStringLiteral("Competitors");
        EventObj->SetEventParms();
        QCOMPARE(EventObj->Players, QStringLiteral("Competitors"));
    }

    void editorCopyKeepsTHeaderToTournaments()
    {
        TConnected c;
        // The row contradicts itself on purpose: a tournament header without a tournament. The
        // other two columns show that the rest is still copied.
        OpenEvent({{QStringLiteral("TOURNAMENT"), false}, {QStringLiteral("THEADER"), true},
                   {QStringLiteral("WEBUPD"), true}, {QStringLiteral("FACILITYID"), 3}});
        EventObj->SetEditorParms(*QryMod->EventsQry);
        QVERIFY(!EventObj->THeader);
        QVERIFY(EventObj->WebUpd);
        QCOMPARE(EventObj->FacilityID, 3);
        QCOMPARE(EventObj->HorsesCaption, QStringLiteral("ANIMAL"));
        // The header flag is dropped in the object alone; the dataset still holds the row's own
        // value.
        QCOMPARE(QryMod->EventsQry->FieldByName(QStringLiteral("THEADER"))->AsBoolean(), true);
    }
};

QTEST_MAIN(TestEventObj)
#include "test_eventobj.moc"
