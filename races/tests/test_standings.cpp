// Standings, averages and handicaps of a round in a fresh database, the
// round's stored state, the draw into the ledger, the ledger line into its
// entries, the recorded winner payments and the run list's own view of a
// round (order, time format and columns).

#include <QTest>

#include "core/QryModU.h"
#include "events/EventsU.h"
#include "platform/DialogsU.h"
#include "races/PayoutCalcU.h"
#include "races/RacesU.h"
#include "races/tests/RaceFixtureU.h"

using namespace Testing;
using namespace RaceFixture;

namespace {

const QString Open = QStringLiteral("Open");

// Joins division and place into one text, such as 2D/1, so a whole round can be compared as a
// single list.
QString DivPlace(int rec)
{
    return Value(QStringLiteral("Riders"), QStringLiteral("DIV"), rec).toString() + u'/'
           + Value(QStringLiteral("Riders"), QStringLiteral("PLACE"), rec).toString();
}

QVariant Riders(const QString &column, int rec) { return Value(QStringLiteral("Riders"), column, rec); }

// Gives RTIME and VTIME the same value. A null variant leaves both null, which stands for an entry
// without a time.
QVariantHash Times(const QVariant &t) { return {{QStringLiteral("RTIME"), t}, {QStringLiteral("VTIME"), t}}; }

// A class of one round with entries timed as given; their RECs.
QList<int> TimedRound(const QList<QVariant> &times, const QVariantHash &cls = {}, const QVariantHash &round = {})
{
    // Event, class and round are made before the entries that refer to them.
    MakeEvent();
    MakeClass(Open, 1, cls);
    MakeRound(Open, 1, round);
    QList<int> recs;
    // Names count from 1 and the list from 0, so times[0] belongs to Rider 1 and recs[0] is its
    // REC.
    for (int i = 0; i < times.size(); ++i)
        recs << AddEntry(Open, 1, QStringLiteral("Rider %1").arg(i + 1), Times(times[i]));
    // Selecting names the class and round, and ChangeClass then lets RaceObj take them up, so
    // callers can work on the round at once.
    Select(Open, 1);
    RaceObj->ChangeClass();
    return recs;
}

// Without a condition this counts the whole table, over all events and classes, so the result
// depends on what the test itself has put there.
int CountOf(const QString &table, const QString &where = QString(), const QVariantHash &params = {})
{
    return Column(table, QStringLiteral("COUNT(*)"), where, params, QStringLiteral("1")).value(0).toInt();
}

} // namespace

// Each database test holds its own TConnected, builds an event with the fixture, and works through
// the shared objects RaceObj, SysObj and QryMod. Results are mostly read back from the tables, so
// what is checked is what was stored. Settings on the shared objects that matter to a test are set
// in that test, often after the round is loaded, because loading can replace them.
class TestStandings : public QObject {
    Q_OBJECT

private slots:
    // Bounds 15.5 / 16.0 / 17.0 over a best of 15.0.
    void timedDivisionsAndPlaces()
    {
        TConnected c;
        // 15.0 leads 1D, the two 15.1 share place 2, and 15.3 therefore takes 4. 15.5 equals the
        // first bound and opens 2D, and 16.2 lies past 16.0 in 3D. 17.0 reaches the last bound in
        // use and falls to NT, where it shares place 1 with 950.0 although the times differ; the
        // entry without a time follows at 3.
        const QList<int> recs = TimedRound({15.0, 15.1, 15.1, 15.3, 15.5, 16.2, 17.0, 950.0, QVariant()});
        TRaceObj &r = *RaceObj;
        r.UseTime = true;
        r.TFormat = 3;
        // The best time and the bounds are set by hand, so TimedStandings is tested without a
        // stored format to derive them from.
        r.BTime = 15.0;
        r.D1Time = 15.5;
        r.D2Time = 16.0;
        r.D3Time = 17.0;
        // Only three bounds are in use; NoTime in the others keeps any further division from
        // opening.
        r.D4Time = r.D5Time = r.D6Time = PayoutCalc::NoTime;
        r.TimedStandings();
        QStringList got;
        for (int rec : recs)
            got << DivPlace(rec);
        // The best time is 1D, a bound opens the next division, ties share a place.
        QCOMPARE(got, (QStringList{"1D/1", "1D/2", "1D/2", "1D/4", "2D/1", "3D/1", "NT/1", "NT/1", "NT/3"}));
    }

    void emptyRoundChangesNothing()
    {
        TConnected c;
        // A class and a round exist, but no entries. The round's STANDINGS flag has to stay false,
        // so that an empty round does not count as placed.
        TimedRound({});
        RaceObj->UseTime = true;
        RaceObj->TimedStandings();
        RaceObj->TeamStandings();
        QCOMPARE(Column(QStringLiteral("EClassesDet"), QStringLiteral("STANDINGS")).value(0).toBool(), false);
    }

    // Cattle first, then time; a team that did not run stays unplaced.
    void teamStandings()
    {
        TConnected c;
        MakeEvent(QStringLiteral("Teams"));
        MakeClass(Open, 1);
        MakeRound(Open, 1);
        // Builds a team entry with its time, its cattle and, where given, a separate RTIME1. COWS
        // and RTIME1 are added to the pair that Times makes.
        auto team = [](const QString &name, const QVariant &t, int cows, const QVariant &t1 = QVariant()) {
            return AddEntry(Open, 1, name,
                            With(Times(t), {{QStringLiteral("COWS"), cows}, {QStringLiteral("RTIME1"), t1}}));
        };
        // By cattle, then time, the order is A (3 in 50), C (2 in 50), B (2 in 55). C ties with A
        // on time and shares place 1, so B comes third. D has a time of 0 and stays unplaced in
        // spite of its 3 cattle and an RTIME1 of 40. E's 950 gives NT with place 0.
        const QList<int> recs{team("A", 50.0, 3), team("B", 55.0, 2), team("C", 50.0, 2), team("D", 0.0, 3, 40.0),
                              team("E", 950.0, 1)};
        Select(Open, 1);
        RaceObj->UseTime = true;
        RaceObj->TeamStandings();
        QStringList got;
        for (int rec : recs)
            got << DivPlace(rec);
        // C shares A's place on the same time despite fewer cattle.
        QCOMPARE(got, (QStringList{"1D/1", "1D/3", "1D/1", "/0", "NT/0"}));
        // Here standings were made, so the round is marked, unlike the empty round above.
        QCOMPARE(Column(QStringLiteral("EClassesDet"), QStringLiteral("STANDINGS")).value(0).toBool(), true);
    }

    void judgedStandings()
    {
        TConnected c;
        // For a judged class the higher number wins: both 90s share place 1 and 85 is third. 950
        // is still no result and ends as NT, with place 0 instead of the numbered NT places of a
        // timed round.
        const QList<int> recs = TimedRound({90.0, 85.0, 90.0, 950.0}, {{QStringLiteral("ETYPE"), QStringLiteral("Judged")}});
        // GenStandings looks up the round's format by its name, so the row put here and the
        // EFORMAT set below must both say 1D.
        Put(QStringLiteral("Formats"), {{QStringLiteral("REC"), 1}, {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                        {QStringLiteral("ASSOCIATION"), Assoc}, {QStringLiteral("EFORMAT"), QStringLiteral("1D")},
                                        {QStringLiteral("D1"), 100.0}});
        // No condition is needed because the database holds a single round.
        ServerMod->BKDatabase->ExecSQL(QStringLiteral("UPDATE EClassesDet SET EFORMAT = '1D'"));
        ServerMod->BKTransaction->CommitRetaining();
        RaceObj->UseTime = true;
        RaceObj->GenStandings();
        QStringList got;
        for (int rec : recs)
            got << DivPlace(rec);
        QCOMPARE(got, (QStringList{"1D/1", "1D/3", "1D/1", "NT/0"}));
    }

    void standingsNeedTheFormat()
    {
        TConnected c;
        // The round asks for format 9D, for which no Formats row is put.
        const QList<int> recs = TimedRound({15.0, 16.0}, {}, {{QStringLiteral("EFORMAT"), QStringLiteral("9D")}});
        // The marker shows whether GenStandings clears the old divisions before it finds that the
        // format is absent. It has to look first and leave the entries alone, without a dialog.
        ServerMod->BKDatabase->ExecSQL(QStringLiteral("UPDATE Riders SET DIV = 'X'"));
        ServerMod->BKTransaction->CommitRetaining();
        TDialogRecorder rec;
        RaceObj->UseTime = true;
        RaceObj->GenStandings();
        QVERIFY(rec.Shown.isEmpty());
        QCOMPARE(Riders(QStringLiteral("DIV"), recs[0]).toString(), QStringLiteral("X")); // nothing cleared
    }

    // Round 2 after a long go: the totals over both rounds.
    void averages()
    {
        TConnected c;
        MakeEvent();
        MakeClass(Open, 1);
        MakeRound(Open, 1);
        MakeRound(Open, 2);
        // The first go is a row of its own. Its REC is not kept, because only the entries of round
        // 2 are checked for totals.
        AddEntry(Open, 1, QStringLiteral("Ann"), With(Times(15.2), {{QStringLiteral("COWS"), 2}}));
        const int ann = AddEntry(Open, 2, QStringLiteral("Ann"), With(Times(14.9), {{QStringLiteral("COWS"), 1}}));
        const int bea = AddEntry(Open, 2, QStringLiteral("Bea"), Times(15.0));
        const int cal = AddEntry(Open, 2, QStringLiteral("Cal"), Times(QVariant()));
        Select(Open, 2);
        RaceObj->GenAverages();
        // 15.2 and 14.9 make 30.1, and 2 and 1 cattle make 3. QCOMPARE compares doubles with a
        // tolerance, so the binary rounding of the sum does not matter.
        QCOMPARE(Riders(QStringLiteral("RTIME1"), ann).toDouble(), 30.1);
        QCOMPARE(Riders(QStringLiteral("COWS1"), ann).toInt(), 3);
        // Bea has no entry in round 1. Her total is the MissedGo mark rather than her single 15.0,
        // which would otherwise beat Ann's sum of two goes.
        QCOMPARE(Riders(QStringLiteral("RTIME1"), bea).toDouble(), PayoutCalc::MissedGo);
        QCOMPARE(Riders(QStringLiteral("COWS1"), bea).toInt(), 0);
        QVERIFY(Riders(QStringLiteral("RTIME1"), cal).isNull()); // no time, not touched
    }

    // 0.5 off 15.25 at two decimals; a second pass is refused, undo puts
    // the raw times back, and a second undo changes nothing.
    void handicaps()
    {
        TConnected c;
        const QList<int> recs = TimedRound({15.25, 14.0, 9.99});
        // Points tie an entry to its handicap row. Rider 2 is left out, so it has nothing to match
        // and must keep its raw time.
        ServerMod->BKDatabase->ExecSQL(QStringLiteral("UPDATE Riders SET POINTS = 2 WHERE REC <> :R"),
                                       {{QStringLiteral("R"), recs[1]}});
        Put(QStringLiteral("Handicap"), {{QStringLiteral("REC"), 1}, {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                         {QStringLiteral("ASSOCIATION"), Assoc}, {QStringLiteral("POINTS"), 2},
                                         {QStringLiteral("RTIME"), 0.5}});
        // Points and handicap were written behind the loaded round, so it is loaded again before
        // the handicaps are worked out.
        RaceObj->ChangeRound();
        // Has to come after ChangeRound, which sets the format itself: without a rule, as here, it
        // would be 3.
        SysObj->TFormat = 2;
        TDialogRecorder rec;
        RaceObj->GenHCaps();
        QCOMPARE(Riders(QStringLiteral("RTIME"), recs[0]).toDouble(), 14.75);
        QCOMPARE(Riders(QStringLiteral("VTIME"), recs[0]).toDouble(), 14.75);
        // The raw time is kept in RTIME2 when the handicap is taken off, which gives the undo
        // something to restore.
        QCOMPARE(Riders(QStringLiteral("RTIME2"), recs[0]).toDouble(), 15.25);
        QCOMPARE(Riders(QStringLiteral("RTIME"), recs[2]).toDouble(), 9.49);
        QCOMPARE(Riders(QStringLiteral("RTIME"), recs[1]).toDouble(), 14.0); // no handicap row
        QVERIFY(SysObj->Handicap);

        // A second pass would take another 0.5 off and leave 14.25. The flag set by the first pass
        // stops it, and the single recorded text also proves that the first pass showed no
        // message.
        RaceObj->GenHCaps();
        QCOMPARE(rec.Texts(), QStringList{PayoutCalc::HandicappedText});
        QCOMPARE(Riders(QStringLiteral("RTIME"), recs[0]).toDouble(), 14.75);

        // The second round of the loop undoes what is already undone. Rider 2 matters in both: it
        // never took a handicap, so its 14.0 must not be replaced by a raw time that was not
        // saved.
        for (int pass = 0; pass < 2; ++pass) {
            RaceObj->UndoHCaps();
            QCOMPARE(Riders(QStringLiteral("RTIME"), recs[0]).toDouble(), 15.25);
            QCOMPARE(Riders(QStringLiteral("VTIME"), recs[0]).toDouble(), 15.25);
            QCOMPARE(Riders(QStringLiteral("RTIME"), recs[1]).toDouble(), 14.0);
            QCOMPARE(Riders(QStringLiteral("RTIME"), recs[2]).toDouble(), 9.99);
            QVERIFY(!SysObj->Handicap);
        }
    }

    // A row that cannot take its handicap is named with the reason; the
    // others take theirs.
    void handicapFailuresAreReported()
    {
        TConnected c;
        // All three entries get points here, so each one is due a handicap and only the failing
        // post sets Riders 2 and 3 apart.
        const QList<int> recs = TimedRound({15.25, 14.0, 13.0});
        ServerMod->BKDatabase->ExecSQL(QStringLiteral("UPDATE Riders SET POINTS = 2"));
        Put(QStringLiteral("Handicap"), {{QStringLiteral("REC"), 1}, {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                         {QStringLiteral("ASSOCIATION"), Assoc}, {QStringLiteral("POINTS"), 2},
                                         {QStringLiteral("RTIME"), 0.5}});
        RaceObj->ChangeRound();
        SysObj->TFormat = 2;
        TQuery &q = *QryMod->RidersQry;
        // A copy, not a reference, because the handler is about to be replaced and has to be put
        // back afterwards.
        const TDataSet::TDataSetEvent keep = q.BeforePost;
        // Stands in for rows that cannot be written: posting any entry but Rider 1 throws, and the
        // text of the exception is the reason expected in the message. Rider 1 passes on to the
        // handler that was there before, if there was one.
        q.BeforePost = [&keep](TDataSet &ds) {
            const QString name = ds.FieldByName(QStringLiteral("RNAME"))->AsString();
            if (name != u"Rider 1")
                throw std::runtime_error(QStringLiteral("%1 is locked").arg(name).toStdString());
            if (keep)
                keep(ds);
        };
        TDialogRecorder rec;
        RaceObj->GenHCaps();
        // Put back before the first check, because a failing QCOMPARE returns from the test at
        // once. The replacement refers to the local keep and must not stay on the shared query
        // after that.
        q.BeforePost = keep;
        // The failures are gathered into one message, a line for each entry with its name and
        // reason, rather than a dialog per row.
        QCOMPARE(rec.Texts(), QStringList{QStringLiteral("These entries were not handicapped:\n"
                                                         "Rider 2: Rider 2 is locked\nRider 3: Rider 3 is locked")});
        QCOMPARE(Riders(QStringLiteral("RTIME"), recs[0]).toDouble(), 14.75);
        QCOMPARE(Riders(QStringLiteral("RTIME"), recs[1]).toDouble(), 14.0);
        // A failed row must not be half changed: neither the new time nor the saved raw time may
        // be stored. A raw time left here would make the row look handicapped.
        QVERIFY(Riders(QStringLiteral("RTIME2"), recs[1]).isNull());
        QCOMPARE(Riders(QStringLiteral("RTIME"), recs[2]).toDouble(), 13.0);
    }

    // Only the current event's row of a class name two events share.
    void saveResults()
    {
        TConnected c;
        TimedRound({15.0});
        // Same association, class name and round number as the current round; only the event
        // differs. An update that left out the event would write to this row as well.
        Put(QStringLiteral("EClassesDet"), {{QStringLiteral("REC"), 999}, {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                            {QStringLiteral("ASSOCIATION"), Assoc}, {QStringLiteral("EVENT"), Event + 1},
                                            {QStringLiteral("ECLASS"), Open}, {QStringLiteral("ROUND_NUM"), 1}});
        TRaceObj &r = *RaceObj;
        r.BTime = 15.0;
        r.D1Time = 15.5;
        r.D2Time = 16.0;
        r.D1Money = Currency(600);
        r.D1PlacesPaid = 4;
        r.Entries = 12;
        r.RMoney = Currency(1200);
        SysObj->RDraw = true;
        SysObj->Standings = true;
        SysObj->Payouts = false;
        r.SaveResults();
        const QString mine = QStringLiteral("WHERE EVENT = %1").arg(Event);
        // The stored columns are shifted by one against the fields: the best time goes to D1TIME,
        // the bound D1Time to D2TIME and D2Time to D3TIME. So each column holds the time at which
        // its division starts, here 15.0, 15.5 and 16.0.
        QCOMPARE(Column(QStringLiteral("EClassesDet"), QStringLiteral("D1TIME"), mine).value(0).toDouble(), 15.0);
        QCOMPARE(Column(QStringLiteral("EClassesDet"), QStringLiteral("D2TIME"), mine).value(0).toDouble(), 15.5);
        QCOMPARE(Column(QStringLiteral("EClassesDet"), QStringLiteral("D3TIME"), mine).value(0).toDouble(), 16.0);
        QCOMPARE(CurrencyFromVariant(Column(QStringLiteral("EClassesDet"), QStringLiteral("D1MONEY"), mine).value(0)),
                 Currency(600));
        QCOMPARE(Column(QStringLiteral("EClassesDet"), QStringLiteral("ENTRIES"), mine).value(0).toInt(), 12);
        QCOMPARE(Column(QStringLiteral("EClassesDet"), QStringLiteral("RDRAW"), mine).value(0).toBool(), true);
        QCOMPARE(Column(QStringLiteral("EClassesDet"), QStringLiteral("PAID"), mine).value(0).toBool(), false);
        // The other event's row was put without ENTRIES and must still have none.
        QVERIFY(Value(QStringLiteral("EClassesDet"), QStringLiteral("ENTRIES"), 999).isNull());
    }

    void storeDraw()
    {
        TConnected c;
        MakeEvent();
        MakeClass(Open, 1);
        MakeRound(Open, 1);
        // The line starts with a draw of 0 and no group, so both values found on it later can only
        // have come from the entry.
        const int line = AddLine({{QStringLiteral("ECLASS"), Open}, {QStringLiteral("RDRAW"), 0}});
        // GJREC holds the REC of the ledger line the entry belongs to, and StoreDraw follows it to
        // write group and draw back. updRider below tests the opposite direction.
        AddEntry(Open, 1, QStringLiteral("Ann"), {{QStringLiteral("GJREC"), line}, {QStringLiteral("DGROUP"), QStringLiteral("2")},
                                                   {QStringLiteral("RDRAW"), 7}});
        Select(Open, 1);
        RaceObj->StoreDraw();
        QCOMPARE(Value(QStringLiteral("Journal"), QStringLiteral("DGROUP"), line).toString(), QStringLiteral("2"));
        QCOMPARE(Value(QStringLiteral("Journal"), QStringLiteral("RDRAW"), line).toInt(), 7);
    }

    // A ledger line changes its entries, or enters its rider; a line of a
    // class that is no timed or judged race changes nothing.
    void updRider()
    {
        TConnected c;
        MakeEvent();
        MakeClass(Open, 1);
        // With RACE false this class is not run as a race, so its ledger lines must not lead to
        // entries.
        MakeClass(QStringLiteral("Stalls"), 2, {{QStringLiteral("RACE"), false}});
        MakeRound(Open, 1);
        const int line = AddLine({{QStringLiteral("ECLASS"), Open}, {QStringLiteral("ROUND_NUM"), 1},
                                  {QStringLiteral("RNAME"), QStringLiteral("Ann Lee")}, {QStringLiteral("HORSE"), QStringLiteral("Blaze")},
                                  {QStringLiteral("CARRY"), true}, {QStringLiteral("RDRAW"), 4}});
        const int stall = AddLine({{QStringLiteral("ECLASS"), QStringLiteral("Stalls")}, {QStringLiteral("RNAME"), QStringLiteral("Bo")}});
        // Entered under a shorter name and without horse or draw, so every value checked below
        // must have come from the line.
        const int entry = AddEntry(Open, 1, QStringLiteral("Ann"), {{QStringLiteral("GJREC"), line}});
        Select(Open, 1);
        TQuery &j = *QryMod->JournalQry;
        // UpdRider takes no argument and works on the row that JournalQry stands on, so the query
        // is opened on the wanted line before each call. It is closed first because its SQL text
        // is replaced.
        auto open = [&j](int rec) {
            j.Close();
            j.SetSQL(QStringLiteral("SELECT * FROM Journal WHERE REC = :R"));
            j.ParamByName(QStringLiteral("R")) = rec;
            j.Open();
        };
        open(line);
        RaceObj->UpdRider();
        QCOMPARE(Riders(QStringLiteral("RNAME"), entry).toString(), QStringLiteral("Ann Lee"));
        QCOMPARE(Riders(QStringLiteral("HORSE"), entry).toString(), QStringLiteral("Blaze"));
        QCOMPARE(Riders(QStringLiteral("RDRAW"), entry).toInt(), 4);
        // The ledger calls this column CARRY and the entry CARRYOVER.
        QCOMPARE(Riders(QStringLiteral("CARRYOVER"), entry).toBool(), true);

        open(stall);
        RaceObj->UpdRider();
        // The count is still Ann's one entry, so the line for the stall has added none.
        QCOMPARE(CountOf(QStringLiteral("Riders")), 1);

        // With the entries gone, the same line has nothing to update, and UpdRider has to enter
        // the rider instead. The new entry must point back to the line through GJREC.
        ServerMod->BKDatabase->ExecSQL(QStringLiteral("DELETE FROM Riders"));
        ServerMod->BKTransaction->CommitRetaining();
        open(line);
        RaceObj->UpdRider();
        QCOMPARE(Column(QStringLiteral("Riders"), QStringLiteral("GJREC")), QVariantList{line});
    }

    void combineScores_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QList<double>>("scores");
        QTest::addColumn<bool>("omit");
        QTest::addColumn<bool>("avg");
        QTest::addColumn<double>("value");
        // The scores are given best first for the kinds that want high values and lowest first for
        // those that want low ones. Two_Hi then gives 9 + 8 = 17 and Three_Lo 6 + 7 + 8 = 21.
        const QList<double> desc{9, 8, 7, 6}, asc{6, 7, 8, 9};
        QTest::newRow("plain sum") << "Long" << desc << false << false << 30.0;
        QTest::newRow("two hi") << "Two_Hi" << desc << false << false << 17.0;
        QTest::newRow("three lo") << "Three_Lo" << asc << false << false << 21.0;
        // Omitting drops the highest and the lowest, 9 and 6, and leaves 8 + 7 = 15.
        QTest::newRow("hilo omitted") << "HiLoAvg" << desc << true << false << 15.0;
        // The average is taken over the two scores that remain, 15 / 2 = 7.5, not over the four
        // that were given.
        QTest::newRow("hilo omitted, averaged") << "HiLoAvg" << desc << true << true << 7.5;
        QTest::newRow("averaged") << "Long" << desc << false << true << 7.5;
        // A kind that keeps one score gives 6 even with omit and avg set, so neither option may
        // act on it.
        QTest::newRow("lo score keeps the lowest") << "LoScore" << asc << true << true << 6.0;
        QTest::newRow("hi score keeps the highest") << "HiScore" << desc << false << false << 9.0;
    }
    void combineScores()
    {
        QFETCH(QString, type);
        QFETCH(QList<double>, scores);
        QFETCH(bool, omit);
        QFETCH(bool, avg);
        QFETCH(double, value);
        const auto v = TRaceObj::CombineScores(type, std::vector<double>(scores.begin(), scores.end()), omit, avg);
        // The result is optional and must be tested before the next line reads it.
        QVERIFY(v);
        QCOMPARE(*v, value);
        // Without scores there is no value for any kind in the table, rather than a zero that
        // could pass for a real score or a division by zero when averaging.
        QVERIFY(!TRaceObj::CombineScores(type, {}, omit, avg));
    }

    // A scored class shows each entry's rides as its time; an entry
    // without rides keeps the time typed for it.
    void scoresIntoTimes()
    {
        TConnected c;
        // Scoring is switched on for the class, while the round's ETYPE says how its rides are
        // combined.
        const QList<int> recs = TimedRound({12.0, 13.0}, {{QStringLiteral("SCORING"), true}},
                                           {{QStringLiteral("ETYPE"), QStringLiteral("Two_Hi")}});
        int rec = 0;
        // All three rides belong to the first entry. The highest two are the last two, 80 + 75 =
        // 155; simply taking the first two would give 150. Items in braces are evaluated from left
        // to right, so REC is raised before RIDE reads the same counter.
        for (double s : {70.0, 80.0, 75.0})
            Put(QStringLiteral("Rides"), With(Scope(Open, 1), {{QStringLiteral("REC"), ++rec},
                                                               {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                                               {QStringLiteral("DGROUP"), QStringLiteral("0")},
                                                               {QStringLiteral("RIDERREC"), recs[0]},
                                                               {QStringLiteral("RIDE"), rec},
                                                               {QStringLiteral("SCORE"), s}}));
        // No separate call is needed: loading the round combines the rides and writes the result
        // into the entry's time.
        RaceObj->ChangeRound();
        QCOMPARE(Riders(QStringLiteral("RTIME"), recs[0]).toDouble(), 155.0);
        QCOMPARE(Riders(QStringLiteral("RTIME"), recs[1]).toDouble(), 13.0);
    }

    // Name order, then draw order, then division order; the rule's time
    // format, 3 without exactly one rule; round 0 is round 1.
    void showRound_data()
    {
        QTest::addColumn<bool>("drawn");
        QTest::addColumn<bool>("standings");
        QTest::addColumn<int>("rules");
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("tformat");
        QTest::newRow("by name, one rule") << false << false << 1 << QStringLiteral("Abe") << 2;
        // Without a rule the format falls back to 3, while the rows put below ask for 2, so the
        // two cases cannot be mixed up.
        QTest::newRow("by draw, no rule") << true << false << 0 << QStringLiteral("Cy") << 3;
        // A round that is both drawn and placed is listed by draw, so Cy with draw 1 comes before
        // Bo in 1D. Two rules with the same description leave the format undecided, hence 3.
        QTest::newRow("drawn with standings: by draw, two rules") << true << true << 2 << QStringLiteral("Cy") << 3;
        QTest::newRow("by place, two rules") << false << true << 2 << QStringLiteral("Bo") << 3;
    }
    void showRound()
    {
        QFETCH(bool, drawn);
        QFETCH(bool, standings);
        QFETCH(int, rules);
        QFETCH(QString, first);
        QFETCH(int, tformat);
        TConnected c;
        MakeEvent();
        MakeClass(Open, 1);
        MakeRound(Open, 1, {{QStringLiteral("RDRAW"), drawn}, {QStringLiteral("STANDINGS"), standings}});
        // The association names its rule by description, and the rules put below carry the same
        // text, so each of them matches.
        Put(QStringLiteral("Associations"), {{QStringLiteral("REC"), 1}, {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                             {QStringLiteral("ASSOCIATION"), Assoc}, {QStringLiteral("RULEDESCRIPTION"), QStringLiteral("R")}});
        for (int i = 0; i < rules; ++i)
            Put(QStringLiteral("Rules"), {{QStringLiteral("RULE"), i + 1}, {QStringLiteral("DESCRIPTION"), QStringLiteral("R")},
                                          {QStringLiteral("TFORMAT"), 2}});
        // Each order puts another rider first: Abe by name, Cy by draw, Bo by division. One name
        // is therefore enough to tell which order was used.
        AddEntry(Open, 1, QStringLiteral("Abe"), {{QStringLiteral("RDRAW"), 3}, {QStringLiteral("DIV"), QStringLiteral("2D")}});
        AddEntry(Open, 1, QStringLiteral("Bo"), {{QStringLiteral("RDRAW"), 2}, {QStringLiteral("DIV"), QStringLiteral("1D")}});
        AddEntry(Open, 1, QStringLiteral("Cy"), {{QStringLiteral("RDRAW"), 1}, {QStringLiteral("DIV"), QStringLiteral("3D")}});
        // Round 0 is no stored round. ShowRound has to turn it into 1 before ChangeRound loads the
        // entries, otherwise the list would have no row to read a name from.
        Select(Open, 0);
        RaceObj->ChangeClass();
        RaceObj->ShowRound();
        QCOMPARE(SysObj->RRound, 1);
        RaceObj->ChangeRound();
        QCOMPARE(QryMod->RidersQry->FieldByName(QStringLiteral("RNAME"))->AsString(), first);
        QCOMPARE(SysObj->TFormat, tformat);
    }

    // Which columns the run list shows for the class and round.
    void columns_data()
    {
        QTest::addColumn<QString>("classType");
        QTest::addColumn<int>("rounds");
        QTest::addColumn<bool>("payouts");
        QTest::addColumn<QString>("seg");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("timeTitle");
        // A single unpaid round needs no GO column, and the places and payment columns stay
        // hidden.
        QTest::newRow("one round")
            << "Timed" << 1 << false << "" << QStringList{"RNAME", "DGROUP", "RDRAW", "RUN", "RTIME", "CARRYOVER"} << "TIME";
        // The second round brings in GO; division, place, money and the kinds of payment join the
        // list as well.
        QTest::newRow("two rounds, paid")
            << "Timed" << 2 << true << "" << QStringList{"GO", "DIV", "PLACE", "RNAME", "DGROUP", "RDRAW", "RUN", "RTIME", "CARRYOVER", "RMONEY", "ACH", "RCHECK", "CASH"} << "TIME";
        // A user-defined class has neither run nor time to show, and the paid flag does not bring
        // the money columns back. The title of the hidden time column is still checked.
        QTest::newRow("user-defined") << "User-Defined" << 2 << true << "" << QStringList{"GO", "RNAME", "DGROUP", "RDRAW"}
                                      << "TIME";
        // SEG set to HEAT hides RUN and CARRYOVER, turns the time title into SCORE and, as checked
        // at the end of the test, heads the group column HEAT.
        QTest::newRow("HEAT in capitals") << "Timed" << 1 << false << "HEAT" << QStringList{"RNAME", "DGROUP", "RDRAW", "RTIME"}
                                          << "SCORE";
    }
    void columns()
    {
        QFETCH(QString, classType);
        QFETCH(int, rounds);
        QFETCH(bool, payouts);
        QFETCH(QString, seg);
        QFETCH(QStringList, shown);
        QFETCH(QString, timeTitle);
        TConnected c;
        MakeEvent();
        MakeClass(Open, 1, {{QStringLiteral("ETYPE"), classType}, {QStringLiteral("SEG"), seg}});
        // Every round gets the same paid flag, so the result does not depend on which of them is
        // looked at.
        for (int r = 1; r <= rounds; ++r)
            MakeRound(Open, r, {{QStringLiteral("PAID"), payouts}});
        AddEntry(Open, 1, QStringLiteral("Ann"));
        EventObj->Players = QStringLiteral("Competitors");
        EventObj->Drags = false;
        Select(Open, 1);
        RaceObj->ChangeClass();
        RaceObj->ChangeRound();
        QStringList got;
        for (TField *f : QryMod->RidersQry->Fields())
            if (f->Visible)
                got << f->FieldName;
        // Both lists are sorted, so the test checks which columns are visible and not the order in
        // which they stand.
        std::sort(got.begin(), got.end());
        std::sort(shown.begin(), shown.end());
        QCOMPARE(got, shown);
        QCOMPARE(QryMod->RidersQry->FieldByName(QStringLiteral("RTIME"))->DisplayLabel, timeTitle);
        QCOMPARE(QryMod->RidersQry->FieldByName(QStringLiteral("DGROUP"))->DisplayLabel,
                 seg.isEmpty() ? QStringLiteral("GROUP") : QStringLiteral("HEAT"));
    }

    // Paid places become open payments, one per payee and kind, with a line
    // per place; recording again adds no second line.
    void recordPayouts()
    {
        TConnected c;
        // Records the messages shown while recording, so the notice of the second pass can be
        // looked up afterwards.
        TDialogRecorder answers;
        MakeEvent();
        MakeClass(Open, 1);
        MakeRound(Open, 1);
        // Ann has two entries with one RIDERID but different horses and divisions. She is a single
        // payee, so both places belong in one payment.
        const int ann1 = AddEntry(Open, 1, QStringLiteral("Ann"), With(Times(15.25), {{QStringLiteral("RIDERID"), 1},
                                                                                      {QStringLiteral("HORSE"), QStringLiteral("Blaze")},
                                                                                      {QStringLiteral("DIV"), QStringLiteral("1D")}}));
        // This entry has no time, which is why its line below ends right after the dash.
        const int ann2 = AddEntry(Open, 1, QStringLiteral("Ann"), With(Times(QVariant()), {{QStringLiteral("RIDERID"), 1},
                                                                                          {QStringLiteral("HORSE"), QStringLiteral("Star")},
                                                                                          {QStringLiteral("DIV"), QStringLiteral("2D")}}));
        const int bo = AddEntry(Open, 1, QStringLiteral("Bo"), With(Times(16.0), {{QStringLiteral("RIDERID"), 2},
                                                                                  {QStringLiteral("DIV"), QStringLiteral("1D")}}));
        Select(Open, 1);
        SysObj->EName = QStringLiteral("Spring Fling");
        // The head of each payment is expected on the first account and the lines for the places
        // on the second, so the account numbers tell the two apart in the checks.
        SysObj->DrAccount = 1000;
        SysObj->PoAccount = 5000;
        int rec = 0;
        // Puts one winning place into Payouts. kind is the name of the column to set, RCHECK, CASH
        // or ACH, and pay tells whether the place is to be paid now.
        auto payout = [&rec](int rider, int place, int amount, const char *kind, bool pay = true) {
            QVariantHash h = With(Scope(Open), {{QStringLiteral("REC"), ++rec}, {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                                {QStringLiteral("RIDERREC"), rider}, {QStringLiteral("PLACE"), place},
                                                {QStringLiteral("AMOUNT"), amount}, {QStringLiteral("PAY"), pay}});
            h[QString::fromLatin1(kind)] = true;
            Put(QStringLiteral("Payouts"), h);
        };
        // RecordPayouts empties the Payouts table, so the same places are put again for the second
        // pass, under new RECs because the counter runs on.
        for (int pass = 0; pass < 2; ++pass) {
            payout(ann1, 11, 100, "RCHECK");
            payout(ann2, 21, 50, "RCHECK");
            payout(bo, 1, 70, "CASH");
            // Not marked for payment: it may add neither a line to the ledger nor the ACH mark to
            // Bo's entry.
            payout(bo, 2, 5, "ACH", false);
            RaceObj->RecordPayouts();
        }
        // The second time the places are in payments already: paid once.
        QVERIFY(answers.Saw(QStringLiteral("These winnings are in a payment already (made since this list was read, on "
                                           "another workstation) and are not paid again: Bo, Ann.")));
        // Selects the payment heads; the lines for the places are read through account 5000
        // instead.
        const QString heads = QStringLiteral("WHERE PAYOUT AND ACCOUNT = 1000");
        // Places in order: Bo's first place comes first.
        QCOMPARE(Column(QStringLiteral("Journal"), QStringLiteral("RNAME"), heads), (QVariantList{"Bo", "Ann"}));
        QCOMPARE(Column(QStringLiteral("Journal"), QStringLiteral("STATUS"), heads), (QVariantList{"Open", "Open"}));
        // Bo is paid in cash and Ann by check, so only Ann's payment carries the check mark.
        QCOMPARE(Column(QStringLiteral("Journal"), QStringLiteral("CCHECK"), heads), (QVariantList{false, true}));
        QCOMPARE(Column(QStringLiteral("Journal"), QStringLiteral("RMEMO"), heads).value(1).toString(),
                 QStringLiteral("Spring Fling Payouts"));
        // Ann's second entry is added to the first: 100 + 50 = 150 in one payment. A repeat of the
        // second pass would show as a larger sum or a further head.
        QCOMPARE(CurrencyFromVariant(Column(QStringLiteral("Journal"), QStringLiteral("CREDIT"), heads).value(1)), Currency(150));
        // Three lines after two passes prove that nothing was recorded twice and that Bo's unpaid
        // second place was left out. Horse and time come from the entry that won the place, so
        // Ann's two lines name different horses.
        QCOMPARE(Column(QStringLiteral("Journal"), QStringLiteral("RMEMO"), QStringLiteral("WHERE PAYOUT AND ACCOUNT = 5000")),
                 (QVariantList{"Open 1D: 1st Place - 16", "Open 1D: 11th Place with Blaze - 15.25",
                               "Open 2D: 21th Place with Star - "}));
        // A team's place, with neither horse nor time, ends at the place.
        QCOMPARE(TRaceObj::PlaceMemo(QStringLiteral("Division A"), QStringLiteral("1D"), 1, QString(), QVariant()),
                 QStringLiteral("Division A 1D: 1st Place"));
        // The kind of payment is marked on the winning entry as well, so the run list can show it.
        QCOMPARE(Riders(QStringLiteral("RCHECK"), ann1).toBool(), true);
        QCOMPARE(Riders(QStringLiteral("CASH"), bo).toBool(), true);
        QCOMPARE(Riders(QStringLiteral("ACH"), bo).toBool(), false);
        // The table ends up empty although one place was not to be paid and the second pass paid
        // nothing.
        QCOMPARE(CountOf(QStringLiteral("Payouts")), 0);
    }
};

QTEST_MAIN(TestStandings)
#include "test_standings.moc"
