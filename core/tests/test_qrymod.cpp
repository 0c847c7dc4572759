// The shared datasets: every post is stored and committed at once and seen
// by the other workstations, a failed store tells the user and runs no
// follow-up, new rows are filled, and the run list's rules for typed times,
// names and new rows. Also the per-round control flags and button sheets.

#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <cmath>
#include <stdexcept>

#include "core/CtrlsU.h"
#include "core/QryModU.h"
#include "events/EventsU.h"
#include "races/RacesU.h"
#include "online/ServerU.h"
#include "races/tests/RaceFixtureU.h"
#include "testing/OnlineServiceU.h"

#include <QSqlQuery>

using namespace Testing;
using namespace RaceFixture;

namespace {

const QString NameMsg =
    QStringLiteral("You must make all Name and Horse changes from the Contestant Ledger. Update cancelled!");

// A class of three rounds with Ann's entries; round 3 is current.
void ThreeRounds(const QVariantList &r1, const QVariantList &r2, const QStringList &types = {"Long", "Long", "Long"})
{
    // Each list holds a time and then a cattle count. An empty list makes no entry for that round,
    // while a null time makes an entry without a time. The three rounds themselves exist either
    // way, and round 3 starts with no time.
    MakeEvent();
    MakeClass(QStringLiteral("Open"), 1);
    for (int i = 1; i <= 3; ++i)
        MakeRound(QStringLiteral("Open"), i, {{QStringLiteral("ETYPE"), types.value(i - 1)}});
    if (!r1.isEmpty())
        AddEntry(QStringLiteral("Open"), 1, QStringLiteral("Ann"),
                 {{QStringLiteral("RTIME"), r1[0]}, {QStringLiteral("COWS"), r1.value(1, 0)}});
    if (!r2.isEmpty())
        AddEntry(QStringLiteral("Open"), 2, QStringLiteral("Ann"),
                 {{QStringLiteral("RTIME"), r2[0]}, {QStringLiteral("COWS"), r2.value(1, 0)}});
    AddEntry(QStringLiteral("Open"), 3, QStringLiteral("Ann"));
}

void OpenRound(const QString &cls, int round)
{
    // The selection is made first, then the class change and the round change act on it in that
    // order. Tests call this before TypeTime, which edits whatever run-list row is current.
    Select(cls, round);
    RaceObj->ChangeClass();
    RaceObj->ChangeRound();
}

// Types a time (and cattle) into the current run-list row and posts it.
void TypeTime(const QVariant &time, const QVariant &cows = QVariant())
{
    // A null time is written as an empty field. Leaving out the cattle count keeps the stored one,
    // whereas passing 0 overwrites it with 0.
    TQuery &r = *QryMod->RidersQry;
    r.Edit();
    r.FieldByName(QStringLiteral("RTIME"))->SetValue(time);
    if (cows.isValid())
        r.FieldByName(QStringLiteral("COWS"))->SetValue(cows);
    r.Post();
}

} // namespace

class TestQryMod : public QObject {
    Q_OBJECT

private slots:
    void roundingHalvesToEven_data()
    {
        QTest::addColumn<double>("typed");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("stored");
        QTest::newRow("three decimals") << 15.12345 << 3 << 15.123;
        QTest::newRow("two decimals") << 15.12345 << 2 << 15.12;
        // 15.125 lies exactly between 15.12 and 15.13 and goes to the even last digit, 2. In the
        // next row 15.135 lies between 15.13 and 15.14 and goes up to the even 4.
        QTest::newRow("half to even, down") << 15.125 << 2 << 15.12;
        QTest::newRow("half to even, up") << 15.135 << 2 << 15.14;
        QTest::newRow("none") << 14.5 << 0 << 14.0;
        // The typed digits decide, not the binary value a hair off them.
        QTest::newRow("1.015, binary below the half") << 1.015 << 2 << 1.02;
        QTest::newRow("2.675, binary below the half") << 2.675 << 2 << 2.68;
        // The half lies between 15.500 and 15.501, and the even neighbour is 15.500. One step
        // further, 15.5015 goes up to 15.502 by the same rule.
        QTest::newRow("15.5005, half to even") << 15.5005 << 3 << 15.5;
        QTest::newRow("15.5015, half to even") << 15.5015 << 3 << 15.502;
        // Very close to the half but below it, so it goes down. Together with the next row this
        // limits how generously a value may be taken for an exact half.
        QTest::newRow("just under a half") << 1.0149999999 << 2 << 1.01;
        QTest::newRow("just over a half") << 15.50050001 << 3 << 15.501;
        // 9.99 ends in an odd digit, so the half goes up and carries through both decimals into
        // the whole part.
        QTest::newRow("carry through the point") << 9.995 << 2 << 10.0;
        QTest::newRow("negative, as the positive") << -1.015 << 2 << -1.02;
        QTest::newRow("negative half to even") << -15.125 << 2 << -15.12;
        QTest::newRow("fewer decimals than kept") << 15.5 << 3 << 15.5;
        // A negative count acts like zero decimals and gives 15. Rounding to tens would have given
        // 10.
        QTest::newRow("negative decimals as none") << 14.6 << -1 << 15.0;
    }
    void roundingHalvesToEven()
    {
        QFETCH(double, typed);
        QFETCH(int, decimals);
        QFETCH(double, stored);
        // QCOMPARE treats doubles as equal when they differ by about one part in 10^12, so the
        // result need not match to the last bit, but a wrong final decimal still fails.
        QCOMPARE(RoundTime(typed, decimals), stored);
    }

    void unroundableTimesThrow()
    {
        // 21 decimals is one more than the largest count accepted. The next line uses an allowed
        // count, but 1e300 moved by 20 places would be 1e320, beyond what a double holds. The last
        // one is not a number at all.
        QVERIFY_THROWS_EXCEPTION(std::range_error, RoundTime(15.5, 21));
        QVERIFY_THROWS_EXCEPTION(std::range_error, RoundTime(1e300, 20));
        QVERIFY_THROWS_EXCEPTION(std::range_error, RoundTime(std::nan(""), 2));
    }

    void runningTotals_data()
    {
        QTest::addColumn<QVariantList>("round1"); // time, cows; empty: no entry
        QTest::addColumn<QVariantList>("round2");
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<double>("typed");
        QTest::addColumn<int>("cows");
        QTest::addColumn<double>("total");
        QTest::addColumn<int>("cattle");
        const QStringList longs{"Long", "Long", "Long"};
        // 15.25 + 16.5 + 14 = 45.75 for the time and 3 + 2 + 1 = 6 for the cattle.
        QTest::newRow("two long rounds") << QVariantList{15.25, 3} << QVariantList{16.5, 2} << longs << 14.0 << 1
                                         << 45.75 << 6;
        // The total of 950 is above 900 and still counts as a time. The limit of 900 applies to a
        // single round's time, not to the sum.
        QTest::newRow("earlier 850, then 100") << QVariantList{800.0, 0} << QVariantList{50.0, 0} << longs << 100.0
                                               << 0 << 950.0 << 0;
        // Without an entry in a counting round there is no valid total: the time becomes 999.999
        // and the cattle drop to 0, although rounds 2 and 3 have both.
        QTest::newRow("missed an earlier go") << QVariantList{} << QVariantList{16.5, 2} << longs << 14.0 << 1
                                              << 999.999 << 0;
        QTest::newRow("no time in an earlier go") << QVariantList{QVariant(), 0} << QVariantList{16.5, 2} << longs
                                                  << 14.0 << 1 << 999.999 << 0;
        QTest::newRow("no time of 900 in an earlier go") << QVariantList{900.0, 0} << QVariantList{16.5, 2} << longs
                                                         << 14.0 << 1 << 999.999 << 0;
        // The typed time itself means no time, so the good earlier rounds are not added up either.
        QTest::newRow("own time of 900") << QVariantList{15.25, 3} << QVariantList{16.5, 2} << longs << 900.0 << 1
                                         << 999.999 << 0;
        // Rounds of type Avg are left out of the sum, so only round 3's own 14.0 and single head
        // remain.
        QTest::newRow("earlier rounds not long or short")
            << QVariantList{15.25, 3} << QVariantList{16.5, 2} << QStringList{"Avg", "Avg", "Long"} << 14.0 << 1
            << 14.0 << 1;
        // The missing entry is in an Avg round and therefore does not spoil the total. Rounds 2
        // and 3 give 16.5 + 14 = 30.5 and 2 + 1 = 3.
        QTest::newRow("a short round counts") << QVariantList{} << QVariantList{16.5, 2}
                                              << QStringList{"Avg", "Short", "Long"} << 14.0 << 1 << 30.5 << 3;
    }
    void runningTotals()
    {
        QFETCH(QVariantList, round1);
        QFETCH(QVariantList, round2);
        QFETCH(QStringList, types);
        QFETCH(double, typed);
        QFETCH(int, cows);
        QFETCH(double, total);
        QFETCH(int, cattle);
        TConnected c;
        ThreeRounds(round1, round2, types);
        SysObj->TabResult = 2;
        OpenRound(QStringLiteral("Open"), 3);
        // Ann has up to three entries in the class, but the run list holds the current round only,
        // so the time typed next goes to round 3.
        QCOMPARE(QryMod->RidersQry->RecordCount(), 1);
        TypeTime(typed, cows);
        const int rec = QryMod->RidersQry->FieldByName(QStringLiteral("REC"))->AsInteger();
        // RTIME1 and COWS1 hold the running totals, while VTIME keeps the time as typed, even when
        // the total has become 999.999.
        QCOMPARE(Value(QStringLiteral("Riders"), QStringLiteral("RTIME1"), rec).toDouble(), total);
        QCOMPARE(Value(QStringLiteral("Riders"), QStringLiteral("COWS1"), rec).toInt(), cattle);
        QCOMPARE(Value(QStringLiteral("Riders"), QStringLiteral("VTIME"), rec).toDouble(), typed);
    }

    // Typed times, one row of the run list each: rounding by the time
    // format, a negative time cleared, round 1 copied to the totals.
    void timeEntry_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QVariant>("typed");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("format 3") << 3 << QVariant(15.12345) << QVariant(15.123);
        QTest::newRow("format 2") << 2 << QVariant(15.12345) << QVariant(15.12);
        // A negative time is stored as no time, not as 0, and without a message.
        QTest::newRow("negative") << 3 << QVariant(-4.5) << QVariant();
        QTest::newRow("empty") << 3 << QVariant() << QVariant();
        // RoundTime refuses more than 20 decimals. The user gets a message and the time stays
        // empty instead of being stored unrounded.
        QTest::newRow("format beyond 20 decimals") << 21 << QVariant(15.5) << QVariant();
    }
    void timeEntry()
    {
        QFETCH(int, format);
        QFETCH(QVariant, typed);
        QFETCH(QVariant, stored);
        TConnected c;
        TDialogRecorder dialogs;
        MakeEvent();
        MakeClass(QStringLiteral("Open"), 1);
        MakeRound(QStringLiteral("Open"), 1);
        // The association names its rule by description, so both rows must say "Std" for the
        // format to be found. They have to be stored before the round is opened, and the TFormat
        // check below proves the link worked.
        Put(QStringLiteral("Rules"), {{QStringLiteral("RULE"), 1}, {QStringLiteral("DESCRIPTION"), QStringLiteral("Std")},
                                      {QStringLiteral("TFORMAT"), format}});
        Put(QStringLiteral("Associations"), {{QStringLiteral("REC"), 1}, {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                             {QStringLiteral("ASSOCIATION"), Assoc},
                                             {QStringLiteral("RULEDESCRIPTION"), QStringLiteral("Std")}});
        const int rec = AddEntry(QStringLiteral("Open"), 1, QStringLiteral("Ann"), {{QStringLiteral("COWS"), 2}});
        OpenRound(QStringLiteral("Open"), 1);
        QCOMPARE(SysObj->TFormat, format);
        TypeTime(typed);
        const QVariant t = Value(QStringLiteral("Riders"), QStringLiteral("RTIME"), rec);
        // Compared first because a null converts to 0.0, which would make a missing time look like
        // a time of zero.
        QCOMPARE(t.isNull(), stored.isNull());
        QCOMPARE(dialogs.Texts(), format > 20 ? QStringList{"Invalid time value!"} : QStringList{});
        if (!stored.isNull()) {
            QCOMPARE(t.toDouble(), stored.toDouble());
            // In round 1 there is nothing earlier to add, so the totals are simply the rounded
            // time and the entry's own 2 head.
            QCOMPARE(Value(QStringLiteral("Riders"), QStringLiteral("RTIME1"), rec).toDouble(), stored.toDouble());
            QCOMPARE(Value(QStringLiteral("Riders"), QStringLiteral("COWS1"), rec).toInt(), 2);
        }
    }

    void nameChangeIsPutBackTimeKept()
    {
        TConnected c;
        TDialogRecorder dialogs;
        MakeEvent();
        MakeClass(QStringLiteral("Open"), 1);
        MakeRound(QStringLiteral("Open"), 1);
        const int rec = AddEntry(QStringLiteral("Open"), 1, QStringLiteral("Ann"), {{QStringLiteral("HORSE"), QStringLiteral("Dusty")}});
        OpenRound(QStringLiteral("Open"), 1);
        TQuery &r = *QryMod->RidersQry;
        // Name and time are changed in a single post, to show that the refused name does not take
        // the valid time down with it.
        r.Edit();
        r.FieldByName(QStringLiteral("RNAME"))->SetAsString(QStringLiteral("Anne"));
        r.FieldByName(QStringLiteral("RTIME"))->SetAsFloat(16.2);
        r.Post();
        QVERIFY(dialogs.Saw(NameMsg));
        QCOMPARE(dialogs.Titles().first(), QStringLiteral("Stadivo"));
        QCOMPARE(Value(QStringLiteral("Riders"), QStringLiteral("RNAME"), rec).toString(), QStringLiteral("Ann"));
        QCOMPARE(Value(QStringLiteral("Riders"), QStringLiteral("HORSE"), rec).toString(), QStringLiteral("Dusty"));
        QCOMPARE(Value(QStringLiteral("Riders"), QStringLiteral("RTIME"), rec).toDouble(), 16.2);
        // The open dataset must show the old name as well. Otherwise the next edit of this row
        // would start from the refused one.
        QCOMPARE(r.FieldByName(QStringLiteral("RNAME"))->AsString(), QStringLiteral("Ann"));
    }

    void newRunListRowLeavesNoRow_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("messages");
        // A row without a name vanishes without a word, even though a time was typed into it.
        QTest::newRow("on the run-list page, blank")
            << 2 << QString() << QStringList{};
        QTest::newRow("on the run-list page, named")
            << 2 << QStringLiteral("Zed")
            << QStringList{"You must add Riders from the Contestant Ledger. Update cancelled!"};
        // Away from the run-list page the user is told twice, first when the row is inserted and
        // again when it is posted.
        QTest::newRow("elsewhere") << 0 << QStringLiteral("Zed")
                                   << QStringList{"You must enter Riders from the Contestant Ledger. Insert Aborted!",
                                                  "You must add Riders from the Contestant Ledger. Update cancelled!"};
    }
    void newRunListRowLeavesNoRow()
    {
        QFETCH(int, tab);
        QFETCH(QString, name);
        QFETCH(QStringList, messages);
        TConnected c;
        TDialogRecorder dialogs;
        MakeEvent();
        MakeClass(QStringLiteral("Open"), 1);
        MakeRound(QStringLiteral("Open"), 1);
        AddEntry(QStringLiteral("Open"), 1, QStringLiteral("Ann"));
        OpenRound(QStringLiteral("Open"), 1);
        // Set after the round is open and before Append, because the insert already looks at the
        // page to decide whether to speak.
        SysObj->TabResult = tab;
        TQuery &r = *QryMod->RidersQry;
        r.Append();
        if (!name.isEmpty())
            r.FieldByName(QStringLiteral("RNAME"))->SetAsString(name);
        r.FieldByName(QStringLiteral("RTIME"))->SetAsFloat(15.0);
        r.Post();
        QCOMPARE(dialogs.Texts(), messages);
        // Checked in the table and then in the dataset, since a refused row could linger in either
        // one.
        QCOMPARE(Column(QStringLiteral("Riders"), QStringLiteral("RNAME")), QVariantList{QStringLiteral("Ann")});
        QCOMPARE(r.RecordCount(), 1);
    }

    // The ledger line follows the entry's draw and time; a drawn-less entry
    // leaves its line alone.
    void postUpdatesTheLedgerLine()
    {
        TConnected c;
        MakeEvent();
        MakeClass(QStringLiteral("Open"), 1);
        MakeRound(QStringLiteral("Open"), 1);
        // AddLine returns the ledger line's record number, which the entry below carries in GJREC.
        // That link tells a post which line to update.
        const int drawn = AddLine({{QStringLiteral("RNAME"), QStringLiteral("Ann")}, {QStringLiteral("RDRAW"), 1}});
        const int undrawn = AddLine({{QStringLiteral("RNAME"), QStringLiteral("Bea")}, {QStringLiteral("RDRAW"), 0}});
        AddEntry(QStringLiteral("Open"), 1, QStringLiteral("Ann"),
                 {{QStringLiteral("GJREC"), drawn}, {QStringLiteral("DGROUP"), QStringLiteral("1")}, {QStringLiteral("RDRAW"), 1}});
        AddEntry(QStringLiteral("Open"), 1, QStringLiteral("Bea"), {{QStringLiteral("GJREC"), undrawn}});
        OpenRound(QStringLiteral("Open"), 1);
        TQuery &r = *QryMod->RidersQry;
        // The rest of the test relies on Ann being the first row, with Next() leading to Bea.
        QCOMPARE(r.FieldByName(QStringLiteral("RNAME"))->AsString(), QStringLiteral("Ann"));
        r.Edit();
        r.FieldByName(QStringLiteral("RDRAW"))->SetAsInteger(4);
        r.FieldByName(QStringLiteral("RTIME"))->SetAsFloat(15.5);
        r.Post();
        r.Next();
        TypeTime(17.0);
        QCOMPARE(Value(QStringLiteral("Journal"), QStringLiteral("RDRAW"), drawn).toInt(), 4);
        QCOMPARE(Value(QStringLiteral("Journal"), QStringLiteral("VTIME"), drawn).toDouble(), 15.5);
        // Bea's entry is linked to this line too, but it has no draw, so her time of 17.0 must not
        // reach the ledger.
        QVERIFY(Value(QStringLiteral("Journal"), QStringLiteral("VTIME"), undrawn).isNull());
        // Committed, not left for someone's later commit.
        QVERIFY(!ServerMod->BKTransaction->Dirty());
    }

    // A store that fails tells the user, puts the stored row back and runs
    // nothing that follows it (no ledger update, no carried time).
    void failingPostShowsNotSavedAndRunsNoFollowUp()
    {
        TConnected c;
        TDialogRecorder dialogs;
        MakeEvent();
        MakeClass(QStringLiteral("Open"), 1);
        MakeClass(QStringLiteral("Later"), 2);
        MakeRound(QStringLiteral("Open"), 1);
        MakeRound(QStringLiteral("Later"), 1);
        const int line = AddLine({{QStringLiteral("RNAME"), QStringLiteral("Ann")}, {QStringLiteral("RDRAW"), 1}});
        const int ann = AddEntry(QStringLiteral("Open"), 1, QStringLiteral("Ann"),
                                 {{QStringLiteral("GJREC"), line}, {QStringLiteral("RDRAW"), 1}, {QStringLiteral("CARRYOVER"), true}});
        const int bea = AddEntry(QStringLiteral("Open"), 1, QStringLiteral("Bea"));
        // Same rider in a later class, also marked for carryover. Her time would arrive here if
        // the follow-up ran after the failed store.
        const int carried = AddEntry(QStringLiteral("Later"), 1, QStringLiteral("Ann"), {{QStringLiteral("CARRYOVER"), true}});
        OpenRound(QStringLiteral("Open"), 1);
        TQuery &r = *QryMod->RidersQry;
        // Positioned by record number, as the order of the two entries does not matter to this
        // test and should not decide which one is edited.
        QVERIFY(r.Locate(QStringLiteral("REC"), ann));
        r.Edit();
        r.FieldByName(QStringLiteral("REC"))->SetAsInteger(bea); // the key of another row
        r.FieldByName(QStringLiteral("RDRAW"))->SetAsInteger(9);
        r.FieldByName(QStringLiteral("RTIME"))->SetAsFloat(15.5);
        r.Post();
        // One message for one failure, so none of the skipped follow-up steps may add another.
        QCOMPARE(dialogs.Shown.size(), 1);
        QVERIFY(dialogs.Texts().first().startsWith(QStringLiteral("Your change was not saved.")));
        // Why, in the user's words: never the engine's text.
        QVERIFY2(dialogs.Texts().first().contains(QStringLiteral("Another record already has the same number")),
                 qPrintable(dialogs.Texts().first()));
        QVERIFY(Value(QStringLiteral("Riders"), QStringLiteral("RTIME"), ann).isNull());
        // Still the draw of 1, not the 9 that was typed. The ledger line in the next check keeps
        // its 1 as well.
        QCOMPARE(Value(QStringLiteral("Riders"), QStringLiteral("RDRAW"), ann).toInt(), 1);
        QCOMPARE(Value(QStringLiteral("Journal"), QStringLiteral("RDRAW"), line).toInt(), 1);
        QVERIFY(Value(QStringLiteral("Riders"), QStringLiteral("RTIME"), carried).isNull());
        // The dataset shows the stored row again.
        QVERIFY(r.Locate(QStringLiteral("REC"), ann));
        QCOMPARE(r.FieldByName(QStringLiteral("RDRAW"))->AsInteger(), 1);
        QCOMPARE(r.RecordCount(), 2);
    }

    // The local guard nests: an inner one commits nothing until the outer
    // does, and a failed inner one undoes the outer's work too.
    void localWorkNests()
    {
        TConnected c;
        MakeEvent();
        MakeClass(QStringLiteral("Open"), 1);
        MakeRound(QStringLiteral("Open"), 1);
        const int rec = AddEntry(QStringLiteral("Open"), 1, QStringLiteral("Ann"));
        TTransaction *tx = ServerMod->BKTransaction;
        // Writes straight to the table without committing, so whether a value survives depends on
        // the guards around the call alone.
        const auto setCows = [rec](int cows) {
            LocalQuery(QStringLiteral("UPDATE Riders SET COWS = :C WHERE REC = :R"),
                       {{QStringLiteral("C"), cows}, {QStringLiteral("R"), rec}})
                ->ExecSQL();
        };
        {
            TLocalWork outer;
            {
                TLocalWork inner;
                setCows(3);
                inner.Commit();
            }
            // The inner guard has committed, but the change is still pending in the shared
            // transaction. Only the outer commit clears it.
            QVERIFY(tx->Dirty());
            outer.Commit();
        }
        QVERIFY(!tx->Dirty());
        QCOMPARE(Value(QStringLiteral("Riders"), QStringLiteral("COWS"), rec).toInt(), 3);
        {
            TLocalWork outer;
            setCows(5);
            try {
                TLocalWork inner;
                // The exception leaves the block before inner.Commit() is reached, so the inner
                // guard is destroyed uncommitted and counts as failed.
                setCows(6);
                throw EDatabaseError(QStringLiteral("refused"));
            } catch (const EDatabaseError &) {
            }
            // Neither 6 nor the outer guard's 5 is left: the rollback went back to the last
            // committed value, 3.
            QCOMPARE(Value(QStringLiteral("Riders"), QStringLiteral("COWS"), rec).toInt(), 3);
            setCows(7);
            // After a failed inner guard the outer one refuses to commit. Accepting would store
            // the 7 without the 5 written before it, half of the outer work. The row therefore
            // ends at 3 again.
            QVERIFY_THROWS_EXCEPTION(EDatabaseError, outer.Commit());
        }
        QCOMPARE(Value(QStringLiteral("Riders"), QStringLiteral("COWS"), rec).toInt(), 3);
    }

    void newRowsAreFilled()
    {
        TConnected c;
        MakeEvent();
        Select(QStringLiteral("Open"), 1);
        SysObj->UserName = QStringLiteral("CLERK");
        AddLine({{QStringLiteral("RNAME"), QStringLiteral("Old")}});
        TQuery &ch = *QryMod->Charges;
        ch.Open();
        ch.Append();
        // The record number is assigned on Append, before anything is posted, so it can be noted
        // here and used to find the stored row afterwards.
        const int rec = ch.FieldByName(QStringLiteral("REC"))->AsInteger();
        QVERIFY(rec > 0);
        QCOMPARE(ch.FieldByName(QStringLiteral("USERNAME"))->AsString(), QStringLiteral("CLERK"));
        QCOMPARE(ch.FieldByName(QStringLiteral("ASSOCIATION"))->AsString(), Assoc);
        QCOMPARE(ch.FieldByName(QStringLiteral("EVENT"))->AsInteger(), Event);
        ch.FieldByName(QStringLiteral("RNAME"))->SetAsString(QStringLiteral("New"));
        ch.Post();
        QCOMPARE(Value(QStringLiteral("Journal"), QStringLiteral("RNAME"), rec).toString(), QStringLiteral("New"));

        // The first field of a park is 1, the next 2; the first clip of a playlist 1.
        QryMod->ParksQry->Open();
        // The park comes first because new fields take their PARK from the current park row.
        QryMod->ParksQry->Append();
        QryMod->ParksQry->FieldByName(QStringLiteral("PARK"))->SetAsString(QStringLiteral("North"));
        QryMod->ParksQry->Post();
        QryMod->FieldsQry->Open();
        // The post inside the loop matters: the second number is 2 because the first field has
        // been stored by then.
        for (int i = 1; i <= 2; ++i) {
            QryMod->FieldsQry->Append();
            QCOMPARE(QryMod->FieldsQry->FieldByName(QStringLiteral("FLDNUM"))->AsInteger(), i);
            QCOMPARE(QryMod->FieldsQry->FieldByName(QStringLiteral("PARK"))->AsString(), QStringLiteral("North"));
            QVERIFY(QryMod->FieldsQry->FieldByName(QStringLiteral("FOPEN"))->AsBoolean());
            QryMod->FieldsQry->Post();
        }
        QryMod->PlayList->Open();
        QryMod->PlayList->Append();
        QCOMPARE(QryMod->PlayList->FieldByName(QStringLiteral("VORDER"))->AsInteger(), 1);
        QryMod->PlayList->Post();
        QryMod->PlayListDet->Open();
        QryMod->PlayListDet->Append();
        QryMod->PlayListDet->Post();
        QCOMPARE(Column(QStringLiteral("PlayListDet"), QStringLiteral("VSLOT")), QVariantList{1});

        // A wire item without a description is not stored.
        QryMod->WireQry->Open();
        QryMod->WireQry->Append();
        // Post raises no error here. The row is dropped, so the table stays empty.
        QryMod->WireQry->Post();
        QCOMPARE(Column(QStringLiteral("Wire"), QStringLiteral("REC")).size(), 0);
    }

    // Every dataset that takes new rows fills and stores one.
    void everyEditableDatasetStoresANewRow()
    {
        TConnected c;
        TDialogRecorder dialogs;
        MakeEvent();
        Select(QStringLiteral("Open"), 1);
        // These datasets turn down new rows, so counting one more record after a post would fail
        // for them.
        const QList<TQuery *> refusing{QryMod->RidersQry, QryMod->PlayersQry, QryMod->EClasses, QryMod->MemoVal};
        for (TQuery *q : QryMod->DataSets()) {
            // A dataset without an update object has no way to write its rows, so there is nothing
            // to store.
            if (!q->UpdateObject || refusing.contains(q))
                continue;
            const QString table = QryMod->TableOf(*q);
            // Runs a new query on every call, so the count comes from the table and not from the
            // rows the dataset holds in memory. A table name cannot be a bound parameter, hence
            // the joined text.
            auto count = [&] {
                auto n = LocalQuery(QStringLiteral("SELECT COUNT(*) FROM ") + table);
                n->Open();
                return n->Fields().at(0)->AsInteger();
            };
            const int before = count();
            q->Open();
            q->Append();
            // An animal or a contestant without a name is not kept.
            if (q == QryMod->NamesQry)
                q->FieldByName(QStringLiteral("RNAME"))->SetAsString(QStringLiteral("Kim Ray"));
            if (q == QryMod->HorsesQry)
                q->FieldByName(QStringLiteral("HORSE"))->SetAsString(QStringLiteral("Dash"));
            if (q == QryMod->WireQry)
                q->FieldByName(QStringLiteral("DESCRIPTION"))->SetAsString(QStringLiteral("Gate"));
            q->Post();
            QVERIFY2(count() == before + 1, qPrintable(q->objectName()));
            // Checked inside the loop so that a message is reported with the dataset that caused
            // it.
            QVERIFY2(dialogs.Shown.isEmpty(), qPrintable(q->objectName() + u' ' + dialogs.Texts().join(u'|')));
        }
    }

    void insertsThatCreateNothing()
    {
        TConnected c;
        TDialogRecorder dialogs;
        MakeEvent(QStringLiteral("Teams"));
        Select(QStringLiteral("Open"), 1);
        // The wording of the refusal follows this value: "Teams" appears in the first message,
        // while "RiderHorse" further down gives "Players".
        EventObj->Players = QStringLiteral("Teams");
        for (TQuery *q : {QryMod->EClasses, QryMod->EClassesDet, QryMod->PlayersQry}) {
            q->Open();
            q->Append();
            // The insert is cancelled during Append itself. The caller finds the dataset back in
            // browse state and must not go on to fill fields.
            QCOMPARE(q->State(), TDataSetState::Browse);
            QCOMPARE(q->RecordCount(), 0);
        }
        // Three datasets refused a row but only one message was shown: the two class datasets
        // cancel silently.
        QCOMPARE(dialogs.Texts(), QStringList{"You must enter Teams from the Contestant Ledger. Insert Aborted!"});
        EventObj->Players = QStringLiteral("RiderHorse");
        QryMod->PlayersQry->Append();
        QCOMPARE(dialogs.Texts().last(), QStringLiteral("You must enter Players from the Contestant Ledger. Insert Aborted!"));
        QCOMPARE(Column(QStringLiteral("EClasses"), QStringLiteral("REC")).size(), 0);
        QCOMPARE(Column(QStringLiteral("EClassesDet"), QStringLiteral("REC")).size(), 0);
        QCOMPARE(Column(QStringLiteral("Riders"), QStringLiteral("REC")).size(), 0);
    }

    void commitDbAndCloseQrys()
    {
        TConnected c;
        MakeEvent();
        Select(QStringLiteral("Open"), 1);
        // Left pending by a failed store elsewhere: CommitDB stores it.
        TQuery &ch = *QryMod->Charges;
        ch.Open();
        // This hook is what stores a posted row at once. Without it the post stays in the
        // dataset's pending updates, the state a failed store would leave behind.
        ch.AfterPost = nullptr;
        ch.Append();
        const int rec = ch.FieldByName(QStringLiteral("REC"))->AsInteger();
        ch.Post();
        QVERIFY(ch.UpdatesPending());
        QryMod->CommitDB();
        // CommitDB ends the transaction as well as storing the rows, so the second call below
        // meets an inactive one.
        QVERIFY(!ServerMod->BKTransaction->Active());
        QVERIFY(!Value(QStringLiteral("Journal"), QStringLiteral("REC"), rec).isNull());
        QryMod->CommitDB(); // inactive: nothing to do
        QryMod->CloseQrys();
        QVERIFY(!ch.Active());
        QryMod->CloseQrys(); // all closed already
    }

    // Two workstations on the server: what one posts, the other sees at
    // once; the new row carries its record number, user and scope keys.
    void twoWorkstations()
    {
        const TPeers peers = Peers();
        REQUIRE_PEER(peers.HasFirebird(), "Firebird server");
        TTestHome home;
        const QString target = ServerDatabase(QStringLiteral("core_qrymod.fdb"));
        // The server database is chosen before the program is created, and InitDatabase then opens
        // it.
        PointAtServer(target);
        TProgram program;
        QVERIFY(ServerMod->InitDatabase());
        MakeEvent();
        MakeClass(QStringLiteral("Open"), 1);
        MakeRound(QStringLiteral("Open"), 1);
        const int rec = AddEntry(QStringLiteral("Open"), 1, QStringLiteral("Ann"));

        // A second connection under its own name plays the other workstation. It shares none of
        // the program's datasets or transaction, so it sees what was really committed.
        TDatabase other(QStringLiteral("Other"));
        other.DatabaseName = target;
        other.UserName = peers.FbUser;
        other.Password = peers.FbPassword;
        other.Open();
        TTransaction otherTx(&other);
        // This transaction stays open across both looks. Seeing the new values therefore also
        // depends on it reading other connections' commits and not a snapshot from its start.
        otherTx.StartTransaction();
        // Uses a new query each time, so no earlier result can be returned, and hands back the
        // current row's values in the order of the SELECT.
        auto look = [&](const QString &sql) {
            TQuery q;
            q.Database = &other;
            q.Transaction = &otherTx;
            q.SetSQL(sql);
            q.Open();
            QVariantList row;
            for (TField *f : q.Fields())
                row << f->Value();
            return row;
        };

        OpenRound(QStringLiteral("Open"), 1);
        TypeTime(15.5);
        QCOMPARE(look(QStringLiteral("SELECT RTIME FROM Riders WHERE REC = %1").arg(rec)).value(0).toDouble(), 15.5);

        SysObj->UserName = QStringLiteral("CLERK");
        TQuery &scores = *QryMod->ScoresQry;
        scores.Open();
        scores.Append();
        scores.FieldByName(QStringLiteral("SCORE"))->SetAsFloat(71.5);
        scores.Post();
        const QVariantList row = look(QStringLiteral(
            "SELECT REC, USERNAME, ASSOCIATION, EVENT, ECLASS, ROUND_NUM, RIDERREC, SCORE FROM Scores"));
        QCOMPARE(row.size(), 8);
        QVERIFY(row[0].toInt() > 0);
        QCOMPARE(row[1].toString(), QStringLiteral("CLERK"));
        QCOMPARE(row[2].toString(), Assoc);
        QCOMPARE(row[3].toInt(), Event);
        QCOMPARE(row[4].toString(), QStringLiteral("Open"));
        QCOMPARE(row[5].toInt(), 1);
        // A new score attaches itself to the current run-list row, which is Ann's entry, so the
        // round must be open before Append.
        QCOMPARE(row[6].toInt(), rec);
        otherTx.Commit();
        other.Close();
    }

    // The wire items' online copy follows posts and deletes while the online
    // connection is up, and only then.
    void wireOnlineCopy()
    {
        const TPeers peers = Peers();
        REQUIRE_PEER(TOnlineService::Available() && peers.HasEcho(), "online service stand-in");
        TOnlineService service;
        QVERIFY(service.Open());
        // Empties the online side first, because the checks below compare the complete list of its
        // rows.
        QVERIFY(service.Reset());
        TConnected c;
        // The connection values are stored first because InitCaldrith connects with them.
        WriteDatabaseValue(QStringLiteral("CLHost"), peers.FbHost);
        WriteDatabaseValue(QStringLiteral("CLPort"), QString::number(peers.FbPort));
        WriteDatabaseValue(QStringLiteral("CLName"), Peers().ClDatabase); // the executable's own copy
        WriteDatabaseValue(QStringLiteral("CLUser"), peers.FbUser);
        WriteDatabaseValue(QStringLiteral("CLPassword"), peers.FbPassword);
        WriteDatabaseValue(QStringLiteral("CLEchoPort"), QString::number(peers.EchoPort));
        QVERIFY(ServerMod->InitCaldrith());
        MakeEvent();
        Select(QStringLiteral("Open"), 1);
        ServerObj->ProducerID = 12;
        // Reads through the service's own connection, not the program's, so the result does not
        // depend on anything the program holds in memory. Each row becomes one text: producer,
        // event, duration and description, such as 12/7/30/Gate 2.
        auto online = [&] {
            QSqlQuery q(service.Db());
            q.exec(QStringLiteral("SELECT PRODUCERID, EVENT, DURATION, DESCRIPTION FROM wWire"));
            QStringList rows;
            while (q.next())
                rows << QStringLiteral("%1/%2/%3/%4").arg(q.value(0).toInt()).arg(q.value(1).toInt()).arg(q.value(2).toInt()).arg(q.value(3).toString());
            return rows;
        };
        TQuery &w = *QryMod->WireQry;
        w.Open();
        w.Append();
        w.FieldByName(QStringLiteral("DESCRIPTION"))->SetAsString(QStringLiteral("Gate 2"));
        w.FieldByName(QStringLiteral("DURATION"))->SetAsInteger(30);
        w.Post();
        QCOMPARE(online(), QStringList{QStringLiteral("12/7/30/Gate 2")});
        w.Edit();
        w.FieldByName(QStringLiteral("DURATION"))->SetAsInteger(45);
        w.Post();
        // Still a single row: editing an item changes its online copy and does not add a second
        // one.
        QCOMPARE(online(), QStringList{QStringLiteral("12/7/45/Gate 2")});
        w.Delete();
        QCOMPARE(online(), QStringList{});

        // Only the flag is switched off. The next post must still store the item locally, and the
        // online table must stay empty.
        ServerMod->CLConnected = false;
        w.Append();
        w.FieldByName(QStringLiteral("DESCRIPTION"))->SetAsString(QStringLiteral("Gate 3"));
        w.Post();
        QCOMPARE(online(), QStringList{});
        QCOMPARE(Column(QStringLiteral("Wire"), QStringLiteral("DESCRIPTION")), QVariantList{QStringLiteral("Gate 3")});
    }

    // Per-round control flags.
    void controlFlags()
    {
        TConnected c;
        Select(QStringLiteral("Open"), 2);
        // All four start out true, so finding them false afterwards proves they were loaded from
        // the new round's row and not just left alone.
        SysObj->Carryover = SysObj->Go = SysObj->Void = SysObj->Print = true;
        CtrlsObj->Controls(false);
        QVERIFY(!SysObj->Carryover && !SysObj->Go && !SysObj->Void && !SysObj->Print);
        // Loading flags for a round that has none creates its row, and there is exactly one.
        QCOMPARE(Column(QStringLiteral("Ctrls"), QStringLiteral("CARRYOVER"), QString(), {}, QStringLiteral("ROUND_NUM")).size(), 1);

        SysObj->Carryover = true;
        SysObj->Print = true;
        CtrlsObj->Controls(true);
        SysObj->Void = true;
        CtrlsObj->Controls(true);
        // Cleared in memory only. The load that follows has to bring them back from the table,
        // including the first two, which were stored a save earlier than Void.
        SysObj->Carryover = SysObj->Void = SysObj->Print = false;
        CtrlsObj->Controls(false);
        // Go was not set again after the first load, so it must come back false while the other
        // three are true.
        QVERIFY(SysObj->Carryover && SysObj->Void && SysObj->Print && !SysObj->Go);

        // No class chosen: the row of an empty class and round 0.
        Select(QString(), 0);
        CtrlsObj->Controls(false);
        // An empty class must be stored as an empty text. A null would not match this comparison
        // and the count would be 0.
        auto q = LocalQuery(QStringLiteral("SELECT COUNT(*) FROM Ctrls WHERE ECLASS = '' AND ROUND_NUM = 0"));
        q->Open();
        QCOMPARE(q->Fields().at(0)->AsInteger(), 1);
        QVERIFY(!ServerMod->BKTransaction->Dirty());
    }

    void buttonSheets()
    {
        TConnected c;
        QTabWidget tabs;
        // Clearing a tab control without pages must simply do nothing.
        CtrlsObj->ClearCtrl(&tabs);
        QCOMPARE(tabs.count(), 0);
        // A QPointer turns null when its widget is deleted, which lets the test see whether the
        // buttons are really gone.
        QList<QPointer<QPushButton>> buttons;
        for (int i = 0; i < 3; ++i) {
            auto *sheet = new QWidget;
            tabs.addTab(sheet, QStringLiteral("S%1").arg(i));
            auto *b = new TChargeBtn(sheet);
            b->EClassName = QStringLiteral("Open");
            // Each sheet gets two buttons, so entries 0 and 1 belong to the first sheet, 2 and 3
            // to the second.
            buttons << b << new TNamesBtn(sheet);
        }
        auto *keep = tabs.widget(0);
        CtrlsObj->ClearSheet(keep);
        // No event loop runs between the call and this check, so the buttons must be deleted at
        // once and not scheduled for later. The sheet itself stays in place.
        QVERIFY(!buttons[0] && !buttons[1]);
        QCOMPARE(tabs.count(), 3);
        QCOMPARE(tabs.widget(0), keep);

        // A button's click brings its linked sheet to the front.
        auto *link = new TBracketBtn(tabs.widget(1));
        link->LinkSheet = tabs.widget(2);
        link->click();
        QCOMPARE(tabs.currentIndex(), 2);

        // Unlike ClearSheet, this removes the pages too, and the remaining buttons go with them.
        CtrlsObj->ClearCtrl(&tabs);
        QCOMPARE(tabs.count(), 0);
        for (const auto &b : buttons)
            QVERIFY(!b);
    }
};

QTEST_MAIN(TestQryMod)
#include "test_qrymod.moc"
