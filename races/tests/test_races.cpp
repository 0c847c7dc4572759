// The current class round: the purse, the stored entries and purse, the
// run-list order by the round's state, entries made from the ledger, times
// carried into later classes, the delete choices, and the payout module's
// store-and-commit rule.

#include <QRadioButton>
#include <QTest>

#include "core/AdminFrmU.h"
#include "core/OrderFrmU.h"
#include "core/QryModU.h"
#include "events/EventsU.h"
#include "platform/DialogsU.h"
#include "races/ClearListFrmU.h"
#include "races/PayModU.h"
#include "races/RacesU.h"
#include "races/tests/RaceFixtureU.h"

using namespace Testing;
using namespace RaceFixture;

namespace {

// The same name is spelled out as 'Open' inside the SQL text of addRiderMakesOneEntryPerGo, so
// changing this value means changing that condition too.
const QString Open = QStringLiteral("Open");

// Goes through the same two steps for each round a test opens. The class comes first because
// ChangeRound works out the shown purse from the riders held for the class; in the other order it
// would use the class opened before.
void OpenRound(const QString &cls, int round)
{
    Select(cls, round);
    RaceObj->ChangeClass();
    RaceObj->ChangeRound();
}

// Walks RidersQry as it stands, so a round has to be opened first, and the names come out in the
// order its SQL gives. The cursor is left at the end, not on the row it was on.
QStringList RunListNames()
{
    QStringList out;
    TQuery &r = *QryMod->RidersQry;
    for (r.First(); !r.Eof(); r.Next())
        out << r.FieldByName(QStringLiteral("RNAME"))->AsString();
    return out;
}

// A round of the purse examples: fee 25, 80 % paid back, 100 added.
void PurseRound(const QVariantHash &more, int entries, int timed = 0, const QVariantHash &cls = {})
{
    // The event, the class and the round are made before the entries that belong to them. The
    // caller still has to open the round, since nothing is counted or stored here.
    MakeEvent();
    MakeClass(Open, 1, cls);
    MakeRound(Open, 1, With({{QStringLiteral("FEE"), 25}, {QStringLiteral("PAYPERCENT"), 80.0}, {QStringLiteral("ADDED"), 100}}, more));
    // Names are padded to two digits so that sorting by name keeps the order of i. The first
    // `timed` entries get times from 15.0 upwards: with timed = 5 they run from 15.0 to 19.0 and
    // the remaining entries have no RTIME at all.
    for (int i = 0; i < entries; ++i)
        AddEntry(Open, 1, QStringLiteral("Rider %1").arg(i, 2, 10, QChar(u'0')),
                 i < timed ? QVariantHash{{QStringLiteral("RTIME"), 15.0 + i}} : QVariantHash{});
}

// Reads the first row of the column over all rounds, so it suits only tests with a single round.
// With no row, value(0) yields an empty variant instead of failing.
Currency Money(const QString &column)
{
    return CurrencyFromVariant(Column(QStringLiteral("EClassesDet"), column).value(0));
}

// Answers the delete dialog with one choice, and the administrator dialog.
struct TDeleteAnswers {
    // The handler set in the constructor captures `this` and reads the fields when a dialog is
    // shown. A test can therefore set Choice, Result and AdminPasses after construction, but the
    // object must not be copied or moved.
    TDialogRecorder Dialogs;
    QString Choice;
    int Result = mrOk;
    bool AdminPasses = true;
    int AdminShown = 0;
    TDeleteAnswers()
    {
        Dialogs.OnForm = [this](const TDialogRequest &r) -> TDialogAnswer {
            if (auto *f = qobject_cast<TClearListFrm *>(r.form)) {
                // Choice has to be the object name of a radio button on the form, such as
                // NoTimesCk, because findChild returns null for any other name. The button is
                // checked even when Result is mrCancel, so a cancelled dialog still holds a
                // choice.
                f->findChild<QRadioButton *>(Choice)->setChecked(true);
                return {Result, {}};
            }
            if (r.form == AdminFrm) {
                // Counted before answering, so a refused administrator dialog counts as shown too.
                ++AdminShown;
                return {AdminPasses ? mrOk : mrCancel, {}};
            }
            // A form the test did not expect is cancelled, so it cannot confirm anything by
            // accident.
            return {mrCancel, {}};
        };
    }
};

} // namespace

// Qt Test runs each private slot as a test, and a slot with a partner ending in _data once for
// each row of that partner. The database tests build their own event, classes and rounds, while
// RaceObj, SysObj and QryMod are shared objects, so a test has to select its class and round
// before relying on them.
class TestRaces : public QObject {
    Q_OBJECT

private slots:
    void purse_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("riders");
        QTest::addColumn<double>("percent");
        QTest::addColumn<QString>("purse");
        // 12 entries x 25 = 300, of which 80 % is 240, plus 100 added gives 340. Zero riders
        // counts as one, so this row and the next agree.
        QTest::newRow("12 entries, riders empty") << 12 << 0 << 80.0 << QStringLiteral("340.00");
        QTest::newRow("12 entries, 1 rider") << 12 << 1 << 80.0 << QStringLiteral("340.00");
        // Each entry pays a fee per rider: 12 x 2 x 25 = 600, 80 % of it is 480, plus 100 added is
        // 580.
        QTest::newRow("two riders") << 12 << 2 << 80.0 << QStringLiteral("580.00");
        // Without entries only the added money is left, and the percentage does not touch it.
        QTest::newRow("no entries") << 0 << 1 << 80.0 << QStringLiteral("100.00");
        // A percentage of zero or less means that nothing is held back, not that nothing is paid:
        // 300 in fees plus 100 added is 400.
        QTest::newRow("0 % pays all fees") << 12 << 1 << 0.0 << QStringLiteral("400.00");
        QTest::newRow("below 0 % pays all fees") << 12 << 1 << -5.0 << QStringLiteral("400.00");
        // 25 x 33.3333 % is 8.333325, so the purse is 108.333325 before it is shown with two
        // decimals.
        QTest::newRow("a third of a cent") << 1 << 1 << 33.3333 << QStringLiteral("108.33");
    }
    // Calls Purse directly with plain values and needs no connection, so a failure here points to
    // the arithmetic and not to the stored round.
    void purse()
    {
        QFETCH(int, entries);
        QFETCH(int, riders);
        QFETCH(double, percent);
        QFETCH(QString, purse);
        QCOMPARE(Purse(entries, riders, Currency(25), percent, Currency(100)).Format(2), purse);
    }

    // ChangeRound stores the count and purse at once (committed), and the
    // race object follows.
    void changeRoundStoresEntriesAndPurse_data()
    {
        // The `stored` columns describe the EClassesDet row and the `shown` columns the race
        // object. They are kept apart because the two may rightly differ for the same round.
        QTest::addColumn<QVariantHash>("round");
        QTest::addColumn<int>("entries");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("shownEntries");
        QTest::addColumn<QString>("shown");
        QTest::newRow("riders empty") << QVariantHash{} << 12 << QStringLiteral("340.00") << 12 << QStringLiteral("340.00");
        QTest::newRow("two riders") << QVariantHash{{QStringLiteral("RIDERS"), 2}} << 12 << QStringLiteral("580.00") << 12
                                    << QStringLiteral("580.00");
        // The round's riders make the stored purse, the class's the one
        // shown, which is the one the payout pays.
        QTest::newRow("two riders in the round only")
            << QVariantHash{{QStringLiteral("RIDERS"), 2}, {QStringLiteral("CLASSRIDERS"), 1}} << 12
            << QStringLiteral("580.00") << 12 << QStringLiteral("340.00");
        // The added 100 is both stored and shown although nobody has entered, so an empty round
        // still has a purse.
        QTest::newRow("no entries") << QVariantHash{} << 0 << QStringLiteral("100.00") << 0 << QStringLiteral("100.00");
        // With ALLRIDERS the race object counts only the 5 entries that have a time: 5 x 25 x 80 %
        // = 100, plus 100 added is 200. The stored row still counts all 12.
        QTest::newRow("all riders: the timed ones")
            << QVariantHash{{QStringLiteral("ALLRIDERS"), true}} << 12 << QStringLiteral("340.00") << 5
            << QStringLiteral("200.00");
        // MAINTAIN cancels that narrowing, so the same 5 timed entries out of 12 leave the shown
        // count at 12 and the shown purse at 340.
        QTest::newRow("maintained") << QVariantHash{{QStringLiteral("ALLRIDERS"), true}, {QStringLiteral("MAINTAIN"), true}}
                                    << 12 << QStringLiteral("340.00") << 12 << QStringLiteral("340.00");
    }
    void changeRoundStoresEntriesAndPurse()
    {
        // QFETCH makes a local copy, which lets the test take CLASSRIDERS out of the hash below.
        // It is a key of this test only and must not reach MakeRound as a column.
        QFETCH(QVariantHash, round);
        QFETCH(int, entries);
        QFETCH(QString, stored);
        QFETCH(int, shownEntries);
        QFETCH(QString, shown);
        TConnected c;
        // The class has the round's riders unless the row says otherwise.
        const QVariant classRiders = round.take(QStringLiteral("CLASSRIDERS"));
        // An absent CLASSRIDERS comes back as an invalid variant, which is what selects the
        // round's RIDERS. A row that gives neither passes an empty value on, which is the "riders
        // empty" case.
        const QVariantHash cls{
            {QStringLiteral("RIDERS"), classRiders.isValid() ? classRiders : round.value(QStringLiteral("RIDERS"))}};
        // Five entries are timed in each row, but only the ALLRIDERS row without MAINTAIN gives a
        // count that depends on it.
        PurseRound(round, entries, 5, cls);
        OpenRound(Open, 1);
        // A rollback of whatever comes later cannot take them back.
        ServerMod->BKTransaction->RollbackRetaining();
        // The stored count is compared with the number of entries made, not with shownEntries,
        // since the times do not narrow what is stored.
        QCOMPARE(Column(QStringLiteral("EClassesDet"), QStringLiteral("ENTRIES")).value(0).toInt(), entries);
        QCOMPARE(Money(QStringLiteral("RMONEY")).Format(2), stored);
        QCOMPARE(RaceObj->Entries, shownEntries);
        QCOMPARE(RaceObj->RMoney.Format(2), shown);
        QCOMPARE(SysObj->RndName, QStringLiteral("Go 1"));
    }

    // Ropers entered alone wait for the team draw: each pays one fee, so
    // the purse shown before the draw is the one the teams are paid after
    // it (six ropers at 100, 80 % back, 200 added).
    void purseOfRopersBeforeTheirTeams()
    {
        TConnected c;
        MakeEvent();
        // Two riders in both the class and the round, so the stored and the shown purse use the
        // same figure and must agree at each step.
        MakeClass(Open, 1, {{QStringLiteral("RIDERS"), 2}});
        MakeRound(Open, 1, {{QStringLiteral("FEE"), 100}, {QStringLiteral("PAYPERCENT"), 80.0}, {QStringLiteral("ADDED"), 200},
                            {QStringLiteral("RIDERS"), 2}});
        // Each roper gets a GJREC of its own and no TEAMID, which marks an entry still waiting for
        // its team. The fee then counts once: 6 x 100 x 80 % + 200 = 680. Counting two riders for
        // each would give 1160.
        for (int i = 0; i < 6; ++i)
            AddEntry(Open, 1, QStringLiteral("Roper %1").arg(i + 1), {{QStringLiteral("GJREC"), 100 + i}});
        OpenRound(Open, 1);
        QCOMPARE(RaceObj->RMoney.Format(2), QStringLiteral("680.00"));
        QCOMPARE(Money(QStringLiteral("RMONEY")).Format(2), QStringLiteral("680.00"));
        // The draw's three teams of two in their place.
        ServerMod->BKDatabase->ExecSQL(QStringLiteral("DELETE FROM Riders"));
        // Now each entry is a whole team and pays for two riders: 3 x 2 x 100 x 80 % + 200 = 680,
        // the same as before the draw.
        for (int t = 1; t <= 3; ++t)
            AddEntry(Open, 1, QStringLiteral("Team %1").arg(t), {{QStringLiteral("TEAMID"), t}});
        // The rows were changed directly in the database, so the round has to be opened again
        // before the race object counts the teams.
        OpenRound(Open, 1);
        QCOMPARE(RaceObj->RMoney.Format(2), QStringLiteral("680.00"));
    }

    void runListOrderFollowsTheRoundsState_data()
    {
        QTest::addColumn<QVariantHash>("state");
        QTest::addColumn<QStringList>("names");
        // The three entries are set up so that the name, the draw and the standings each give a
        // different order, and a wrong choice of order cannot pass by chance.
        QTest::newRow("by name") << QVariantHash{} << QStringList{"Ann", "Bea", "Cal"};
        // Group comes before draw position: Bea is 9/1, Cal 9/2 and Ann 10/1. Sorted as text, "10"
        // would come before "9" and put Ann first.
        QTest::newRow("drawn") << QVariantHash{{QStringLiteral("RDRAW"), true}} << QStringList{"Bea", "Cal", "Ann"};
        // Standings leave a drawn list in the order times are typed in.
        QTest::newRow("drawn, standings") << QVariantHash{{QStringLiteral("RDRAW"), true}, {QStringLiteral("STANDINGS"), true}}
                                          << QStringList{"Bea", "Cal", "Ann"};
        // Standings go by division and then by place: Cal is 1D/1, Bea 1D/2 and Ann 2D/1.
        QTest::newRow("standings, not drawn") << QVariantHash{{QStringLiteral("STANDINGS"), true}}
                                              << QStringList{"Cal", "Bea", "Ann"};
        // A paid round is listed as standings even when STANDINGS itself is not set.
        QTest::newRow("paid") << QVariantHash{{QStringLiteral("PAID"), true}} << QStringList{"Cal", "Bea", "Ann"};
    }
    void runListOrderFollowsTheRoundsState()
    {
        QFETCH(QVariantHash, state);
        QFETCH(QStringList, names);
        TConnected c;
        MakeEvent();
        MakeClass(Open, 1);
        MakeRound(Open, 1, state);
        // RDRAW is a position here on the entry, while in the round's state the same column name
        // is a flag saying that the draw was made.
        auto entry = [](const char *name, const char *div, int place, const char *group, int draw) {
            AddEntry(Open, 1, QString::fromLatin1(name),
                     {{QStringLiteral("DIV"), QString::fromLatin1(div)}, {QStringLiteral("PLACE"), place},
                      {QStringLiteral("DGROUP"), QString::fromLatin1(group)}, {QStringLiteral("RDRAW"), draw}});
        };
        // Groups 9 and 10: run order takes the group's number, not its text.
        entry("Cal", "1D", 1, "9", 2);
        entry("Ann", "2D", 1, "10", 1);
        entry("Bea", "1D", 2, "9", 1);
        OpenRound(Open, 1);
        QCOMPARE(RunListNames(), names);
    }

    void storingTheRoundStateKeepsItsFigures()
    {
        TConnected c;
        MakeEvent();
        MakeClass(Open, 2);
        // Only round 1 gets figures. Round 2 is left without them, so anything found there later
        // must have been carried over from the object's earlier round.
        MakeRound(Open, 1,
                  {{QStringLiteral("PAID"), true}, {QStringLiteral("D1MONEY"), 100}, {QStringLiteral("D1PAID"), 90},
                   {QStringLiteral("D1PLACES"), 3}, {QStringLiteral("D1PLACESPAID"), 2},
                   {QStringLiteral("D1TIME"), 15.5}, {QStringLiteral("D2TIME"), 16.0}});
        MakeRound(Open, 2);
        const QString round1 = QStringLiteral("WHERE ROUND_NUM = 1");
        const QString round2 = QStringLiteral("WHERE ROUND_NUM = 2");
        // Round 1 is opened first on purpose, to fill the object with its figures before round 2
        // takes its place.
        OpenRound(Open, 1);
        OpenRound(Open, 2);
        // Saving while round 2 is open would write round 1's 100 into D1MONEY if ChangeRound left
        // the old figures in the object.
        RaceObj->SaveResults();
        QCOMPARE(Column(QStringLiteral("EClassesDet"), QStringLiteral("D1MONEY"), round2).value(0).toDouble(), 0.0);
        // The other direction: the figures have to be loaded back from the row on opening, or this
        // save would overwrite them with round 2's empty ones.
        OpenRound(Open, 1);
        RaceObj->SaveResults();
        for (const auto &[column, value] : std::initializer_list<std::pair<const char *, double>>{
                 {"D1MONEY", 100}, {"D1PAID", 90}, {"D1PLACES", 3}, {"D1PLACESPAID", 2}, {"D1TIME", 15.5}, {"D2TIME", 16.0}})
            QCOMPARE(Column(QStringLiteral("EClassesDet"), QString::fromLatin1(column), round1).value(0).toDouble(), value);
        QVERIFY(Column(QStringLiteral("EClassesDet"), QStringLiteral("PAID"), round1).value(0).toBool());
    }

    void changeClassLoadsTheClass()
    {
        TConnected c;
        MakeEvent();
        // The values are chosen to be distinctive, so that a field which was not loaded shows up
        // as a difference.
        MakeClass(Open, 3, {{QStringLiteral("CARRYS"), QStringLiteral("NoCarry")}, {QStringLiteral("RIDERS"), 2},
                            {QStringLiteral("FEE"), 30}, {QStringLiteral("SEG"), QStringLiteral("Heat")}});
        MakeRound(Open, 1);
        MakeRound(Open, 2);
        Select(Open, 1);
        RaceObj->ChangeClass();
        QCOMPARE(EClassObj->EClass, Open);
        QCOMPARE(EClassObj->EOrder, 3);
        QCOMPARE(EClassObj->Carrys, QStringLiteral("NoCarry"));
        QCOMPARE(EClassObj->Riders, 2);
        QCOMPARE(EClassObj->Seg, QStringLiteral("Heat"));
        QCOMPARE(EClassObj->Fee, Currency(30));
        // The count follows from the two round rows made above, as the class was given no such
        // value.
        QCOMPARE(EClassObj->Rounds, 2);
        // A class without its row leaves the object as it was.
        Select(QStringLiteral("Gone"), 1);
        RaceObj->ChangeClass();
        // Select has already moved on to "Gone", yet EClassObj still describes Open. Code that
        // runs after ChangeClass cannot take the object as proof that the selected class exists.
        QCOMPARE(EClassObj->EClass, Open);
        QCOMPARE(EClassObj->Rounds, 2);
    }

    void addRiderMakesOneEntryPerGo_data()
    {
        QTest::addColumn<QVariantHash>("cls");
        QTest::addColumn<int>("gos");
        QTest::addColumn<int>("made");
        // Three gos give three entries in the same round, not one in each of three rounds; the
        // query at the end of the test looks for all of them in round 2.
        QTest::newRow("timed, 3 gos") << QVariantHash{} << 3 << 3;
        QTest::newRow("judged, 1 go") << QVariantHash{{QStringLiteral("ETYPE"), QStringLiteral("Judged")}} << 1 << 1;
        QTest::newRow("no gos") << QVariantHash{} << 0 << 0;
        // Being a race and having a known type are separate conditions, and failing either one
        // gives no entries even with 3 gos asked for.
        QTest::newRow("not a race") << QVariantHash{{QStringLiteral("RACE"), false}} << 3 << 0;
        QTest::newRow("another type") << QVariantHash{{QStringLiteral("ETYPE"), QStringLiteral("HiMan")}} << 3 << 0;
    }
    void addRiderMakesOneEntryPerGo()
    {
        QFETCH(QVariantHash, cls);
        QFETCH(int, gos);
        QFETCH(int, made);
        TConnected c;
        MakeEvent();
        MakeClass(Open, 1, cls);
        Select(Open, 2);
        const int line = AddLine({{QStringLiteral("ECLASS"), Open}, {QStringLiteral("ROUND_NUM"), 2},
                                  {QStringLiteral("RNAME"), QStringLiteral("Ann")}, {QStringLiteral("HORSE"), QStringLiteral("Dusty")},
                                  {QStringLiteral("RIDERID"), 41}, {QStringLiteral("GOS"), gos}, {QStringLiteral("CARRY"), true},
                                  {QStringLiteral("DGROUP"), QStringLiteral("0")}});
        // AddRider is passed only the number of gos and takes the rest of the entry from the
        // current row of JournalQry, so the query must be open on the new line before the call.
        TQuery &j = *QryMod->JournalQry;
        j.SetSQL(QStringLiteral("SELECT * FROM Journal WHERE REC = :REC"));
        j.ParamByName(QStringLiteral("REC")) = line;
        j.Open();
        RaceObj->AddRider(gos);
        ServerMod->BKTransaction->RollbackRetaining(); // committed already
        const QVariantList recs = Column(QStringLiteral("Riders"), QStringLiteral("REC"));
        QCOMPARE(recs.size(), made);
        // Several entries come from one ledger line, so each needs its own REC; a repeated number
        // would make the set smaller than the list.
        QSet<int> distinct;
        for (const QVariant &v : recs)
            distinct.insert(v.toInt());
        QCOMPARE(int(distinct.size()), made);
        // Checks what the entries copied from the line: horse, rider and carry mark, with GJREC
        // pointing back to the line's REC. Counting the matches shows that each entry got all of
        // it, not just the first.
        const QString where = QStringLiteral("WHERE GJREC = :G AND ROUND_NUM = 2 AND ECLASS = 'Open' AND HORSE = 'Dusty' "
                                             "AND RIDERID = 41 AND CARRYOVER = TRUE");
        QCOMPARE(Column(QStringLiteral("Riders"), QStringLiteral("REC"), where, {{QStringLiteral("G"), line}}).size(), made);
    }

    // A ledger entry added to a paid round, shown or not, makes it unpaid
    // and drops the class's pending winner payments; other rounds keep theirs.
    void addRiderUnpaysItsRound_data()
    {
        QTest::addColumn<int>("shownRound");
        QTest::newRow("the round shown") << 2;
        QTest::newRow("another round shown") << 1;
    }
    void addRiderUnpaysItsRound()
    {
        QFETCH(int, shownRound);
        TConnected c;
        MakeEvent();
        MakeClass(Open, 1);
        MakeRound(Open, 1, {{QStringLiteral("PAID"), true}});
        MakeRound(Open, 2, {{QStringLiteral("PAID"), true}});
        // A pending payment for the whole class, not tied to one round, so adding an entry to
        // round 2 is enough to drop it.
        Put(QStringLiteral("Payouts"), With(Scope(Open), {{QStringLiteral("REC"), 1}, {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                                          {QStringLiteral("RNAME"), QStringLiteral("Bo")}, {QStringLiteral("AMOUNT"), 100}}));
        Select(Open, shownRound);
        SysObj->Payouts = true; // the shown round is paid
        // The line names round 2 itself, and AddRider must go by that and not by the round
        // selected on screen.
        const int line = AddLine({{QStringLiteral("ECLASS"), Open}, {QStringLiteral("ROUND_NUM"), 2},
                                  {QStringLiteral("RNAME"), QStringLiteral("Ann")}, {QStringLiteral("GOS"), 1}});
        TQuery &j = *QryMod->JournalQry;
        j.SetSQL(QStringLiteral("SELECT * FROM Journal WHERE REC = :REC"));
        j.ParamByName(QStringLiteral("REC")) = line;
        j.Open();
        RaceObj->AddRider(1);
        ServerMod->BKTransaction->RollbackRetaining(); // committed already
        // The rows are sorted by round, so the list reads round 1 still paid, round 2 unpaid. The
        // extra parentheses keep the commas inside the braces from being read as further macro
        // arguments.
        QCOMPARE(Column(QStringLiteral("EClassesDet"), QStringLiteral("PAID"), QString(), {}, QStringLiteral("ROUND_NUM")),
                 (QVariantList{true, false}));
        QVERIFY(Column(QStringLiteral("Payouts"), QStringLiteral("REC")).isEmpty());
        // The shown state drops only if the round made unpaid is the one on screen. With round 1
        // shown and the entry going into round 2, it stays true.
        QCOMPARE(SysObj->Payouts, shownRound != 2);
    }

    // From A (order 1) into B (carries), not into C ("NoCarry") nor D after it;
    // only entries marked to carry receive it, whatever their animal when the
    // source has none.
    void carryTimeStopsAtNoCarry()
    {
        TConnected c;
        MakeEvent();
        MakeClass(QStringLiteral("A"), 1);
        MakeClass(QStringLiteral("B"), 2);
        MakeClass(QStringLiteral("C"), 3, {{QStringLiteral("CARRYS"), QStringLiteral("NoCarry")}});
        MakeClass(QStringLiteral("D"), 4);
        MakeClass(QStringLiteral("X"), 5, {{QStringLiteral("RACE"), false}});
        for (const char *k : {"A", "B", "C", "D", "X"})
            MakeRound(QString::fromLatin1(k), 1);
        const QVariantHash carry{{QStringLiteral("CARRYOVER"), true}};
        AddEntry(QStringLiteral("A"), 1, QStringLiteral("Ann"), carry);
        // Ann's entry in A has no horse and this one has Dusty. They still match, because a source
        // without an animal matches on the rider alone.
        const int b1 = AddEntry(QStringLiteral("B"), 1, QStringLiteral("Ann"), With(carry, {{QStringLiteral("HORSE"), QStringLiteral("Dusty")}}));
        // Same rider and same class as the entry before, but without the carry mark, so it must
        // stay without a time.
        const int b2 = AddEntry(QStringLiteral("B"), 1, QStringLiteral("Ann"));
        const int c1 = AddEntry(QStringLiteral("C"), 1, QStringLiteral("Ann"), carry);
        // D itself allows carrying and Ann is marked in it; only its place after C keeps the time
        // out, so the walk through the classes ends at C and does not just skip it.
        const int d1 = AddEntry(QStringLiteral("D"), 1, QStringLiteral("Ann"), carry);
        OpenRound(QStringLiteral("A"), 1);
        TQuery &r = *QryMod->RidersQry;
        r.Edit();
        r.FieldByName(QStringLiteral("RTIME"))->SetAsFloat(15.25);
        r.Post(); // the after-post carries it
        QCOMPARE(Value(QStringLiteral("Riders"), QStringLiteral("RTIME"), b1).toDouble(), 15.25);
        QCOMPARE(Value(QStringLiteral("Riders"), QStringLiteral("VTIME"), b1).toDouble(), 15.25);
        QVERIFY(Value(QStringLiteral("Riders"), QStringLiteral("RTIME"), b2).isNull());
        QVERIFY(Value(QStringLiteral("Riders"), QStringLiteral("RTIME"), c1).isNull());
        QVERIFY(Value(QStringLiteral("Riders"), QStringLiteral("RTIME"), d1).isNull());
        // The times written to the other class are committed along with the post, so no later
        // rollback can separate them from their source.
        QVERIFY(!ServerMod->BKTransaction->Dirty());
    }

    void markCarrys_data()
    {
        QTest::addColumn<bool>("mark");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("carried");
        // Yes is prepared here although the question must not come up, so if it were asked after
        // all, the time would be carried and the test would fail.
        QTest::newRow("un-check") << false << int(mrYes) << false;
        // The answer decides only about the times. The marks are set on the run list even when it
        // is No.
        QTest::newRow("check, No") << true << int(mrNo) << false;
        QTest::newRow("check, Yes") << true << int(mrYes) << true;
    }
    void markCarrys()
    {
        QFETCH(bool, mark);
        QFETCH(int, answer);
        QFETCH(bool, carried);
        TConnected c;
        TDialogRecorder dialogs;
        MakeEvent();
        MakeClass(QStringLiteral("A"), 1);
        MakeClass(QStringLiteral("B"), 2);
        MakeRound(QStringLiteral("A"), 1);
        MakeRound(QStringLiteral("B"), 1);
        // Ann starts out marked and Bea does not, so whichever way `mark` goes, at least one of
        // the two rows has to change.
        AddEntry(QStringLiteral("A"), 1, QStringLiteral("Ann"), {{QStringLiteral("CARRYOVER"), true}, {QStringLiteral("RTIME"), 14.5}, {QStringLiteral("VTIME"), 14.5}});
        AddEntry(QStringLiteral("A"), 1, QStringLiteral("Bea"));
        const int b = AddEntry(QStringLiteral("B"), 1, QStringLiteral("Ann"), {{QStringLiteral("CARRYOVER"), true}});
        OpenRound(QStringLiteral("A"), 1);
        RaceObj->MarkCarryovers = mark;
        dialogs.Answer(answer);
        RaceObj->MarkCarrys();
        QCOMPARE(dialogs.Saw(QStringLiteral("Carry times to incentive classes?")), mark);
        QCOMPARE(Column(QStringLiteral("Riders"), QStringLiteral("CARRYOVER"), QStringLiteral("WHERE ECLASS = 'A'")),
                 (QVariantList{mark, mark}));
        QCOMPARE(Value(QStringLiteral("Riders"), QStringLiteral("RTIME"), b).isNull(), !carried);
        // The run list still holds both entries of A afterwards, whichever branch was taken.
        QCOMPARE(QryMod->RidersQry->RecordCount(), 2);
    }

    void deleteRiders_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("access");
        QTest::addColumn<bool>("adminPasses");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<int>("teamsCleared");
        // Only Bea, in division NT, goes. Cal has no division yet and stays, since an empty DIV
        // does not count as a no-time. Ledger teams are left alone with this choice, even for the
        // deleted entry.
        QTest::newRow("no-times") << QStringLiteral("NoTimesCk") << QStringLiteral("Admin") << true
                                  << QStringList{"Ann", "Cal"} << 0;
        // Clearing the list removes all three entries and sets TEAMID to 0 on their three ledger
        // lines, because the teams go with the list.
        QTest::newRow("clear run list") << QStringLiteral("ClearListCk") << QStringLiteral("Admin") << true
                                        << QStringList{} << 3;
        // The choice has already been made when the administrator dialog is refused, so this shows
        // that nothing is deleted before the permission is there.
        QTest::newRow("not admin, refused") << QStringLiteral("ClearListCk") << QStringLiteral("Power") << false
                                            << QStringList{"Ann", "Bea", "Cal"} << 0;
        QTest::newRow("not admin, confirmed") << QStringLiteral("NoTimesCk") << QStringLiteral("Guest") << true
                                              << QStringList{"Ann", "Cal"} << 0;
        QTest::newRow("selected, none selected") << QStringLiteral("SelectedCk") << QStringLiteral("Admin") << true
                                                 << QStringList{"Ann", "Bea", "Cal"} << 0;
    }
    void deleteRiders()
    {
        QFETCH(QString, choice);
        QFETCH(QString, access);
        QFETCH(bool, adminPasses);
        QFETCH(QStringList, left);
        QFETCH(int, teamsCleared);
        TConnected c;
        TDeleteAnswers answers;
        answers.Choice = choice;
        answers.AdminPasses = adminPasses;
        MakeEvent();
        MakeClass(Open, 1);
        MakeRound(Open, 1, {{QStringLiteral("FEE"), 10}});
        MakeRound(Open, 2);
        int lines[3];
        const char *names[] = {"Ann", "Bea", "Cal"};
        const char *divs[] = {"1D", "NT", ""};
        for (int i = 0; i < 3; ++i) {
            lines[i] = AddLine({{QStringLiteral("RNAME"), QString::fromLatin1(names[i])}, {QStringLiteral("TEAMID"), 5}});
            // Entry, ledger line and score are tied together by GJREC and RIDERREC. An empty
            // string in divs is turned into a null DIV, not stored as an empty text.
            const int rec = AddEntry(Open, 1, QString::fromLatin1(names[i]),
                                     {{QStringLiteral("GJREC"), lines[i]},
                                      {QStringLiteral("DIV"), *divs[i] ? QVariant(QString::fromLatin1(divs[i])) : QVariant()}});
            Put(QStringLiteral("Scores"), With(Scope(Open, 1), {{QStringLiteral("REC"), NextMod->NextScoreRec()},
                                                              {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                                              {QStringLiteral("RIDERREC"), rec}}));
        }
        // An entry in the other round, there to show that even clearing the whole list stops at
        // the round that is open.
        AddEntry(Open, 2, QStringLiteral("Dee"));
        OpenRound(Open, 1);
        SysObj->UserAccess = access;
        RaceObj->DeleteRiders();

        // The conditional operator binds last, so an Admin user or the SelectedCk choice expects
        // no administrator dialog and all else expects exactly one.
        QCOMPARE(answers.AdminShown, access == u"Admin" || choice == u"SelectedCk" ? 0 : 1);
        QStringList names1;
        for (const QVariant &v : Column(QStringLiteral("Riders"), QStringLiteral("RNAME"), QStringLiteral("WHERE ROUND_NUM = 1")))
            names1 << v.toString();
        QCOMPARE(names1, left);
        QCOMPARE(Column(QStringLiteral("Riders"), QStringLiteral("RNAME"), QStringLiteral("WHERE ROUND_NUM = 2")).size(), 1);
        QCOMPARE(Column(QStringLiteral("Journal"), QStringLiteral("REC"), QStringLiteral("WHERE TEAMID = 0")).size(), teamsCleared);
        QCOMPARE(Column(QStringLiteral("Journal"), QStringLiteral("REC")).size(), 3); // lines never go
        if (choice == u"ClearListCk" && left.isEmpty())
            QCOMPARE(Column(QStringLiteral("Scores"), QStringLiteral("REC")).size(), 0);
        if (choice == u"SelectedCk")
            QVERIFY(answers.Dialogs.Saw(QStringLiteral("There are no records selected?")));
        // The round is selected again: its run list and count follow.
        QCOMPARE(QryMod->RidersQry->RecordCount(), left.size());
        QCOMPARE(Column(QStringLiteral("EClassesDet"), QStringLiteral("ENTRIES"), QStringLiteral("WHERE ROUND_NUM = 1")).value(0).toInt(),
                 left.size());
        QVERIFY(!ServerMod->BKTransaction->Dirty());
    }

    // The selected entries go with their scores; their ledger lines stay,
    // free of the team; the purse follows.
    void deleteSelectedEntries()
    {
        TConnected c;
        // Only the purse terms are wanted here: fee 25, 80 % back and 100 added. The entries are
        // made below because each needs a ledger line and a score.
        PurseRound({}, 0);
        QSet<QPair<int, QString>> chosen;
        int lines[3];
        for (int i = 0; i < 3; ++i) {
            lines[i] = AddLine({{QStringLiteral("TEAMID"), 5}});
            const int rec = AddEntry(Open, 1, QStringLiteral("R%1").arg(i), {{QStringLiteral("GJREC"), lines[i]}});
            Put(QStringLiteral("Scores"), With(Scope(Open, 1), {{QStringLiteral("REC"), NextMod->NextScoreRec()},
                                                              {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                                              {QStringLiteral("RIDERREC"), rec}}));
            // An entry is chosen by its REC together with the user name, not by REC alone. R0 and
            // R2 are chosen and R1 between them is left, which shows that neighbours are not
            // touched.
            if (i != 1)
                chosen.insert({rec, QStringLiteral("ADMIN")});
        }
        OpenRound(Open, 1);
        RaceObj->DeleteEntries(chosen);
        QCOMPARE(Column(QStringLiteral("Riders"), QStringLiteral("RNAME")), QVariantList{QStringLiteral("R1")});
        QCOMPARE(Column(QStringLiteral("Scores"), QStringLiteral("REC")).size(), 1);
        // In the order of the lines: the first and third are freed from team 5 and the middle one
        // keeps it, as its entry stays.
        QCOMPARE(Column(QStringLiteral("Journal"), QStringLiteral("TEAMID")), (QVariantList{0, 5, 0}));
        QCOMPARE(RaceObj->Entries, 1);
        // One entry is left: 1 x 25 x 80 % = 20, plus 100 added is 120.
        QCOMPARE(RaceObj->RMoney.Format(2), QStringLiteral("120.00"));
        QVERIFY(!ServerMod->BKTransaction->Dirty());
    }

    void commentsSort()
    {
        TConnected c;
        TDialogRecorder dialogs;
        // The handler answers each form shown during the test in the same way, so both sorts below
        // are descending.
        dialogs.OnForm = [](const TDialogRequest &) {
            OrderFrm->DescendingCk->setChecked(true);
            GlobalObj->FrmResult = 1;
            return TDialogAnswer{mrOk, {}};
        };
        MakeEvent();
        Select(Open, 1);
        // Names run against the invoices: invoice 10 belongs to N3 and invoice 30 to N1. Sorting
        // by the wrong column therefore gives a visibly different order.
        for (int i = 1; i <= 3; ++i)
            Put(QStringLiteral("Comments"), With(Scope(), {{QStringLiteral("REC"), i}, {QStringLiteral("INVOICE"), 10 * i},
                                                          {QStringLiteral("RNAME"), QStringLiteral("N%1").arg(4 - i)}}));
        RaceObj->CommentsSort(QStringLiteral("invoice"));
        TQuery &q = *QryMod->Comments;
        QVariantList invoices;
        for (q.First(); !q.Eof(); q.Next())
            invoices << q.FieldByName(QStringLiteral("INVOICE"))->Value();
        QCOMPARE(invoices, (QVariantList{30, 20, 10}));
        // A column that is not one of the three orders by name.
        RaceObj->CommentsSort(QStringLiteral("1; DROP TABLE Comments"));
        // Descending by name puts N3 first. Had the sort by invoice remained in place, the first
        // row would be invoice 30, which is N1.
        q.First();
        QCOMPARE(q.FieldByName(QStringLiteral("RNAME"))->AsString(), QStringLiteral("N3"));
        QVERIFY(!OrderFrm->SequentialCk->isVisibleTo(OrderFrm));
    }

    void deleteRidersCancelled()
    {
        TConnected c;
        TDeleteAnswers answers;
        answers.Choice = QStringLiteral("ClearListCk");
        answers.Result = mrCancel;
        MakeEvent();
        MakeClass(Open, 1);
        MakeRound(Open, 1);
        AddEntry(Open, 1, QStringLiteral("Ann"));
        OpenRound(Open, 1);
        QryMod->RidersQry->Close(); // not opened again: the round is not re-selected
        RaceObj->DeleteRiders();
        // Selecting the round again would have opened the query, so its being closed shows that
        // the cancelled dialog ended the routine before that step.
        QVERIFY(!QryMod->RidersQry->Active());
        QCOMPARE(Column(QStringLiteral("Riders"), QStringLiteral("REC")).size(), 1);
        QCOMPARE(RaceObj->ClearListForm()->ClearListCk->text(), QStringLiteral("Clear Run List"));
    }

    // The run list's delete recounts the purse in the race object.
    void deletingAnEntryRecountsThePurse()
    {
        TConnected c;
        PurseRound({}, 12);
        OpenRound(Open, 1);
        QCOMPARE(RaceObj->RMoney.Format(2), QStringLiteral("340.00"));
        // Deletes the current row through the query itself, not through DeleteRiders, so the
        // recount has to come from the query's own handling of a delete.
        QryMod->RidersQry->Delete();
        QCOMPARE(RaceObj->Entries, 11);
        // 11 x 25 x 80 % = 220, plus 100 added is 320. The race object follows without the round
        // being opened again.
        QCOMPARE(RaceObj->RMoney.Format(2), QStringLiteral("320.00"));
        QCOMPARE(Column(QStringLiteral("Riders"), QStringLiteral("REC")).size(), 11);
    }

    // PayMod: a post is stored and committed at once; a failing one rolls
    // the pending work back, tells the user, ends the routine, and leaves a
    // transaction to work in.
    void payModPosts()
    {
        TConnected c;
        TDialogRecorder dialogs;
        MakeEvent();
        MakeClass(Open, 1);
        MakeRound(Open, 1);
        const int rec = AddEntry(Open, 1, QStringLiteral("Ann"));
        // Belongs to a different class, so StandingsQry does not select it; its only use is to
        // supply a REC that is already taken.
        const int other = AddEntry(QStringLiteral("Other"), 1, QStringLiteral("Bea"));
        TQuery &s = *PayMod->StandingsQry;
        s.SetSQL(QStringLiteral("SELECT * FROM Riders WHERE ECLASS = :EClass"));
        s.ParamByName(QStringLiteral("EClass")) = Open;
        s.Open();
        s.Edit();
        s.FieldByName(QStringLiteral("PLACE"))->SetAsInteger(1);
        s.Post();
        QVERIFY(!ServerMod->BKTransaction->Dirty());
        QCOMPARE(Value(QStringLiteral("Riders"), QStringLiteral("PLACE"), rec).toInt(), 1);

        // Someone's pending statement, then a post the database refuses.
        ServerMod->BKDatabase->ExecSQL(QStringLiteral("UPDATE Riders SET COWS = 7"));
        s.Edit();
        s.FieldByName(QStringLiteral("REC"))->SetAsInteger(other); // a key that exists
        bool aborted = false;
        try {
            s.Post();
        } catch (const EAbort &) {
            aborted = true;
        }
        // The error reaches the caller as EAbort, which ends the calling routine. The user has
        // been told by then, so whoever catches it must not report it a second time.
        QVERIFY(aborted);
        QCOMPARE(dialogs.Shown.size(), 1);
        QVERIFY(dialogs.Texts().first().startsWith(QStringLiteral("Your change was not saved.")));
        QVERIFY(ServerMod->BKTransaction->Active());
        // The update above touched Ann's row as well, and a null COWS shows that it was rolled
        // back together with the refused post.
        QVERIFY(Value(QStringLiteral("Riders"), QStringLiteral("COWS"), rec).isNull());
        // The query is back on the stored key, so the refused value does not linger in the row and
        // spoil the next edit.
        QCOMPARE(s.FieldByName(QStringLiteral("REC"))->AsInteger(), rec);
        // The next statement runs.
        s.Edit();
        s.FieldByName(QStringLiteral("PLACE"))->SetAsInteger(2);
        s.Post();
        QCOMPARE(Value(QStringLiteral("Riders"), QStringLiteral("PLACE"), rec).toInt(), 2);
    }
};

// Supplies main() with the Qt application object that the forms in these tests need. The moc file
// is included after it because the Q_OBJECT class is declared in a source file and not in a
// header.
QTEST_MAIN(TestRaces)
#include "test_races.moc"
