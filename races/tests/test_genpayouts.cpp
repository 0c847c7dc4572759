// The payout run end to end on a round in a fresh database: the stored run
// list and the round's division figures, the refusals, and the winner
// payments table built from the paid round.

#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>

#include "core/BKMsgDlgU.h"
#include "core/GaugeFormU.h"
#include "core/PrnObjects.h"
#include "core/QryModU.h"
#include "events/EventsU.h"
#include "platform/DialogsU.h"
#include "races/RacesU.h"
#include "races/tests/RaceFixtureU.h"

using namespace Testing;
using namespace RaceFixture;

namespace {

// Pays rounds with GenPayouts and compares the stored places, money and division figures with
// amounts worked out by hand. GoldenRound writes the rule, format, schedules and twelve entries
// and opens the round; most of what a test varies goes in through its parameters or is changed
// afterwards. TMsgAnswers answers the dialogs and collects message lines, so an unexpected refusal
// shows as text. GenPayments and PayoutHeader work on a round that is already paid, so GenPayouts
// comes first there. Tests that change rows by SQL between two commands commit them before the
// next one.
const QString Open = QStringLiteral("Open");
// Ties the association's RULEDESCRIPTION to the rule's DESCRIPTION; both rows must carry the same
// text for the rule to be found.
const QString Rule = QStringLiteral("Barrels");

// The counter is static and goes on through all tests and tables, so keys never repeat within a
// run, but a test cannot count on a particular number.
QVariantHash Keyed(const QVariantHash &cols)
{
    static int rec = 0;
    return With({{QStringLiteral("REC"), ++rec}, {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")}}, cols);
}

// Writes one schedule: entries is the upper end of the entry count it serves, and p holds the
// percentages by place. {40, 30, 20, 10} becomes P1 = 40 to P4 = 10 with RPLACES 4.
void PutPlaces(int entries, const QList<double> &p)
{
    QVariantHash h{{QStringLiteral("ASSOCIATION"), Assoc}, {QStringLiteral("EFORMAT"), QStringLiteral("3D")},
                   {QStringLiteral("ENTRIES"), entries}, {QStringLiteral("RPLACES"), int(p.size())}};
    for (int i = 0; i < p.size(); ++i)
        h[QStringLiteral("P%1").arg(i + 1)] = p[i];
    Put(QStringLiteral("Places"), Keyed(h));
}

// The golden round: fee 100 paid back in full for twelve entries, three
// divisions 50/30/20 at +0.5/+1.0/+2.0, schedules for 5, 8 and 20 entries.
// The rule pays a division's unpaid rest by schedule in the same division.
QList<int> GoldenRound(int maxEntries = 20, const QVariantHash &round = {})
{
    MakeEvent();
    MakeClass(Open, 1);
    Put(QStringLiteral("Associations"),
        Keyed({{QStringLiteral("ASSOCIATION"), Assoc}, {QStringLiteral("RULEDESCRIPTION"), Rule}}));
    Put(QStringLiteral("Rules"), {{QStringLiteral("RULE"), 1}, {QStringLiteral("DESCRIPTION"), Rule},
                                  {QStringLiteral("METHOD"), 1}, {QStringLiteral("UNPAID"), 1},
                                  {QStringLiteral("EMPTY"), 1}, {QStringLiteral("TFORMAT"), 3}});
    Put(QStringLiteral("Formats"),
        Keyed({{QStringLiteral("ASSOCIATION"), Assoc}, {QStringLiteral("EFORMAT"), QStringLiteral("3D")},
               {QStringLiteral("D1"), 50.0}, {QStringLiteral("D1T"), 0.5}, {QStringLiteral("D2"), 30.0},
               {QStringLiteral("D2T"), 1.0}, {QStringLiteral("D3"), 20.0}, {QStringLiteral("D3T"), 2.0}}));
    // The only schedule large enough for the twelve entries; a maxEntries below 12 leaves the
    // round without one, as missingPlacesPaysNothing needs.
    PutPlaces(maxEntries, {40, 30, 20, 10});
    PutPlaces(8, {50, 30, 20});
    PutPlaces(5, {60, 40});
    // The caller's columns are merged over these defaults, so a test can replace the fee or the
    // format, or blank them with an empty QVariant.
    MakeRound(Open, 1, With({{QStringLiteral("FEE"), 100}, {QStringLiteral("PAYPERCENT"), 100.0},
                             {QStringLiteral("EFORMAT"), QStringLiteral("3D")}},
                            round));
    // Chosen for the edges: two equal times for a tie, 17.0 exactly at the last limit of 15.0 +
    // 2.0, 950.0 beyond the 900 where times stop counting, and one entry without a time.
    const QList<QVariant> times{15.0, 15.2, 15.2, 15.4, 15.6, 15.7, 15.8, 16.1, 16.5, 17.0, 950.0, QVariant()};
    QList<int> recs;
    // The stale RMONEY of 5 and the set RCHECK let a test see whether a row was written: a payout
    // replaces them, a refusal leaves 5.00. Padded numbers keep names in entry order, and RIDERID
    // starts at 100 for the AllNames rows in payments.
    for (int i = 0; i < times.size(); ++i)
        recs << AddEntry(Open, 1, QStringLiteral("Rider %1").arg(i + 1, 2, 10, QChar(u'0')),
                         {{QStringLiteral("RTIME"), times[i]}, {QStringLiteral("VTIME"), times[i]},
                          {QStringLiteral("RIDERID"), 100 + i}, {QStringLiteral("HORSE"), QStringLiteral("Horse %1").arg(i + 1)},
                          {QStringLiteral("RMONEY"), 5}, {QStringLiteral("RCHECK"), true}});
    // The round is opened after its entries exist; a test that adds more has to call ChangeRound
    // again.
    Select(Open, 1);
    RaceObj->ChangeClass();
    RaceObj->ChangeRound();
    return recs;
}

// One text per entry in the order of recs, such as "1D/2" for second place in the first division.
QStringList Places(const QList<int> &recs)
{
    QStringList out;
    for (int rec : recs)
        out << Value(QStringLiteral("Riders"), QStringLiteral("DIV"), rec).toString() + u'/'
                   + Value(QStringLiteral("Riders"), QStringLiteral("PLACE"), rec).toString();
    return out;
}

// Amounts are compared as text with two decimals, so a difference of a cent shows plainly in the
// failure output.
QStringList Money(const QList<int> &recs)
{
    QStringList out;
    for (int rec : recs)
        out << CurrencyFromVariant(Value(QStringLiteral("Riders"), QStringLiteral("RMONEY"), rec)).Format(2);
    return out;
}

// Takes the first round row, so it relies on each test having a single round; without a row it
// gives an empty variant.
QVariant RoundValue(const QString &column) { return Column(QStringLiteral("EClassesDet"), column).value(0); }

// Answers BKMsgDlg and keeps the lines it showed.
struct TMsgAnswers {
    TDialogRecorder Dialogs;
    // Collects the lines of every message since the object was made, so a test with two payouts
    // sees both runs' messages together.
    QStringList Lines;
    QString Title; // the message's, while it shows
    TMsgAnswers()
    {
        // The handler keeps a pointer to this object, so a TMsgAnswers must stay where it was made
        // and not be copied while dialogs can appear. Forms without a case of their own are
        // answered with OK.
        Dialogs.OnForm = [this](const TDialogRequest &r) -> TDialogAnswer {
            if (r.form == BKMsgDlg) {
                Lines << BKMsgDlg->Lines();
                Title = r.title;
            }
            // The winnings are offered, and left unpaid.
            if (r.title == u"Pay Winnings")
                return {mrCancel, {}};
            return {mrOk, {}};
        };
    }
};

} // namespace

// Each test starts with its own TConnected and round, so the tests do not depend on the order in
// which Qt Test calls them.
class TestGenPayouts : public QObject {
    Q_OBJECT

private slots:
    // The purse is 12 x 100.00 = 1200.00, split 50/30/20 into 600, 360 and 240. The 1D pays 40% =
    // 240, the tied second and third (180 + 120) / 2 = 150 each, and 10% = 60.
    void goldenRound()
    {
        TConnected c;
        const QList<int> recs = GoldenRound();
        TMsgAnswers answers;
        // The second pass pays a round that is already paid: the same figures must come out, with
        // nothing added to the earlier result and no refusal, since no check was written.
        for (int run = 0; run < 2; ++run) {
            RaceObj->GenPayouts();
            QVERIFY2(answers.Lines.isEmpty(), qPrintable(answers.Lines.join(u'\n')));
            // Tied entries share place 2 and the next one is 4. Rider 10 at 17.0 still counts as
            // 3D. The no-times are placed as well: a typed 950.0 gets 1 and the missing time 3.
            QCOMPARE(Places(recs), (QStringList{"1D/1", "1D/2", "1D/2", "1D/4", "2D/1", "2D/2", "2D/3", "3D/1", "3D/2",
                                                "3D/3", "NT/1", "NT/3"}));
            // The 2D pays 144, 108 and 72 of its 360; the 36 for a fourth place that nobody holds
            // is shared 50/30/20, giving 162.00, 118.80 and 79.20. The 3D pays 96 and 72 of 240,
            // and the remaining 72 is shared 60/40, giving 139.20 and 100.80. Rider 10 holds a 3D
            // place but gets nothing.
            QCOMPARE(Money(recs), (QStringList{"240.00", "150.00", "150.00", "60.00", "162.00", "118.80", "79.20",
                                               "139.20", "100.80", "0.00", "0.00", "0.00"}));
            // The stale payment flags of the earlier payout are gone.
            QCOMPARE(Column(QStringLiteral("Riders"), QStringLiteral("COUNT(*)"), QStringLiteral("WHERE RCHECK"), {}, QStringLiteral("1")).value(0).toInt(), 0);

            // The ties pass showed its own progress: the twelve riders read,
            // the one tie (the 1D second places) written.
            QCOMPARE(GaugeForm->windowTitle(), QStringLiteral("Checking for Ties"));
            QCOMPARE(GaugeForm->Gauge1->maximum(), 12);
            QCOMPARE(GaugeForm->Gauge1->value(), 12);
            QCOMPARE(GaugeForm->Gauge2->maximum(), 1);
            QCOMPARE(GaugeForm->Gauge2->value(), 1);
            QVERIFY(!GaugeForm->isVisible());

            QCOMPARE(RoundValue(QStringLiteral("PAID")).toBool(), true);
            QCOMPARE(RoundValue(QStringLiteral("ENTRIES")).toInt(), 12);
            QCOMPARE(CurrencyFromVariant(RoundValue(QStringLiteral("RMONEY"))).Format(2), QStringLiteral("1200.00"));
            const QStringList money{"600.00", "360.00", "240.00", "0.00"};
            // The 3D counts two paid places although three entries are placed in it. The fourth
            // division is not in the format and stays at zero.
            const QList<int> placesPaid{4, 3, 2, 0};
            // Each start is the best time, 15.0, plus the format's offset: 0.5, 1.0 and 2.0. The
            // fifth is where no-times begin.
            const QList<double> starts{15.0, 15.5, 16.0, 17.0, 900.0};
            for (int d = 1; d <= 4; ++d) {
                const QString n = QString::number(d);
                QCOMPARE(CurrencyFromVariant(RoundValue(u'D' + n + QStringLiteral("MONEY"))).Format(2), money[d - 1]);
                QCOMPARE(CurrencyFromVariant(RoundValue(u'D' + n + QStringLiteral("PAID"))).Format(2), money[d - 1]);
                QCOMPARE(RoundValue(u'D' + n + QStringLiteral("PLACESPAID")).toInt(), placesPaid[d - 1]);
            }
            for (int d = 1; d <= 5; ++d)
                QCOMPARE(RoundValue(QStringLiteral("D%1TIME").arg(d)).toDouble(), starts[d - 1]);
            // The run list is shown again in division and place order.
            QVERIFY(SysObj->Payouts);
            // The unpaid and untimed entries stay in the list too, not just the winners.
            QCOMPARE(QryMod->RidersQry->RecordCount(), 12);
            QryMod->RidersQry->First();
            QCOMPARE(QryMod->RidersQry->FieldByName(QStringLiteral("DIV"))->AsString(), QStringLiteral("1D"));
        }
    }

    // A round paid again after one time was typed writes only the entries
    // whose results changed; the others keep their stored row untouched,
    // free for another workstation's typing.
    // The entries go to the table many a statement: in a round of more than
    // one statement's entries every one is written (the stale payment flags
    // all gone), and the money stored adds up to the divisions' paid.
    void largeRoundWritesEveryEntry()
    {
        TConnected c;
        // The top schedule is raised to 200, because with the default of 20 the 120 entries would
        // find no schedule and nothing would be paid.
        GoldenRound(200);
        // 108 entries join the twelve of GoldenRound. Their times run from 18.00 to 19.07, all
        // slower than the last limit of 17.0, and they carry the same stale money and flag.
        for (int i = 0; i < 108; ++i)
            AddEntry(Open, 1, QStringLiteral("Late %1").arg(i),
                     {{QStringLiteral("RTIME"), 18.0 + i / 100.0},
                      {QStringLiteral("VTIME"), 18.0 + i / 100.0},
                      {QStringLiteral("RMONEY"), 5},
                      {QStringLiteral("RCHECK"), true}});
        // Takes up the round again so that the entries just added belong to it.
        RaceObj->ChangeRound();
        TMsgAnswers answers;
        RaceObj->GenPayouts();
        const auto count = [](const QString &where) {
            return Column(QStringLiteral("Riders"), QStringLiteral("COUNT(*)"), where, {}, QStringLiteral("1"))
                .value(0)
                .toInt();
        };
        // Every entry started with RCHECK set, so one that was left out of the writing would keep
        // it and make the count less than 120.
        QCOMPARE(count(QStringLiteral("WHERE DIV IS NOT NULL AND NOT RCHECK")), 120);
        Currency paid, stored;
        for (int d = 1; d <= 6; ++d)
            paid += CurrencyFromVariant(RoundValue(QStringLiteral("D%1PAID").arg(d)));
        for (const QVariant &v : Column(QStringLiteral("Riders"), QStringLiteral("RMONEY")))
            stored += CurrencyFromVariant(v);
        // Guards the comparisons below, which would also hold if nothing at all had been paid.
        QVERIFY(paid > Currency());
        // An entry that was not written would keep its old 5.00 and push the stored sum above what
        // the divisions paid.
        QCOMPARE(stored.Format(2), paid.Format(2));
        QCOMPARE(paid.Format(2), CurrencyFromVariant(RoundValue(QStringLiteral("RMONEY"))).Format(2));
    }

    void repaidRoundWritesOnlyWhatChanged()
    {
        TConnected c;
        const QList<int> recs = GoldenRound();
        TMsgAnswers answers;
        RaceObj->GenPayouts();
        // RDB$RECORD_VERSION is a Firebird pseudo-column with the number of the transaction that
        // last wrote the row. It tells an untouched row from one rewritten with the same values,
        // which comparing columns could not.
        const auto versions = [&] { return Column(QStringLiteral("Riders"), QStringLiteral("RDB$RECORD_VERSION")); };
        const QVariantList paid = versions();
        const QStringList places = Places(recs), money = Money(recs);
        // Gives the entry without a time 16.9, faster than rider 10 and still inside the 3D.
        Exec(QStringLiteral("UPDATE Riders SET RTIME = 16.9, VTIME = 16.9 WHERE REC = :R"),
             {{QStringLiteral("R"), recs.last()}});
        // Commits the typed time so that it and the second payout fall into different
        // transactions; otherwise the record versions could not tell them apart.
        ServerMod->BKTransaction->CommitRetaining();
        const QVariantList typed = versions();
        RaceObj->GenPayouts();
        QVERIFY2(answers.Lines.isEmpty(), qPrintable(answers.Lines.join(u'\n')));
        // Rider 12 moves from the no-times to third in the 3D and pushes rider 10 from third to
        // fourth.
        QCOMPARE(Places(recs), (QStringList{"1D/1", "1D/2", "1D/2", "1D/4", "2D/1", "2D/2", "2D/3", "3D/1", "3D/2",
                                            "3D/4", "NT/1", "3D/3"}));
        const QVariantList repaid = versions();
        const QStringList placesNow = Places(recs), moneyNow = Money(recs);
        int untouched = 0;
        for (int i = 0; i < recs.size() - 1; ++i) {
            // Typing a time touches only the last row; the others still have the version of the
            // first payout.
            QCOMPARE(typed[i], paid[i]);
            const bool same = placesNow[i] == places[i] && moneyNow[i] == money[i];
            // Holds in both directions: a row with the same place and money must not be rewritten,
            // and one with a new result must be.
            QCOMPARE(repaid[i] == paid[i], same);
            untouched += same;
        }
        // Of the first eleven, riders 8 and 9 get less because a third 3D place is now paid, and
        // rider 10 changes place. The other eight stay as they were.
        QCOMPARE(untouched, 8);
        QVERIFY(repaid.last() != typed.last());
    }

    // No schedule row covers 12 entries: the user learns which range is
    // missing, nothing is paid and the round is not marked as paid.
    void missingPlacesPaysNothing()
    {
        TConnected c;
        const QList<int> recs = GoldenRound(10);
        TMsgAnswers answers;
        RaceObj->GenPayouts();
        QCOMPARE(answers.Lines.size(), 1);
        // The message has to name the entry count that no schedule covers.
        QVERIFY2(answers.Lines.first().contains(u"12"), qPrintable(answers.Lines.first()));
        QCOMPARE(RoundValue(QStringLiteral("PAID")).toBool(), false);
        // Null and not zero: the refusal comes before any division figure is stored.
        QVERIFY(RoundValue(QStringLiteral("D1MONEY")).isNull());
        QCOMPARE(Money(recs).first(), QStringLiteral("5.00")); // untouched
        QVERIFY(!SysObj->Payouts);
    }

    // One row per reason to refuse. "answer" counts only where "asked" is true, that is, where the
    // message is followed by the question whether to proceed.
    void refusals_data()
    {
        QTest::addColumn<QVariantHash>("round");
        QTest::addColumn<bool>("checks");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("asked");
        QTest::newRow("checks written") << QVariantHash{} << true << int(mrNo)
                                        << QStringList{PayoutCalc::ChecksWrittenText} << false;
        // An empty QVariant stores null for the fee and the format. Both are reported, the format
        // first, and then the user may still go on; here the answer is No.
        QTest::newRow("round values missing, No")
            << QVariantHash{{QStringLiteral("FEE"), QVariant()}, {QStringLiteral("EFORMAT"), QVariant()}} << false << int(mrNo)
            << QStringList{PayoutCalc::NoRoundFormatText, PayoutCalc::NoFeeText} << true;
        // No Formats row has this name. Unlike a missing format, this is refused without a
        // question.
        QTest::newRow("format unknown") << QVariantHash{{QStringLiteral("EFORMAT"), QStringLiteral("9D")}} << false
                                        << int(mrNo) << QStringList{PayoutCalc::NoFormatText} << false;
    }
    // Whatever the reason, the round stays unpaid and the first entry keeps its 5.00.
    void refusals()
    {
        QFETCH(QVariantHash, round);
        QFETCH(bool, checks);
        QFETCH(int, answer);
        QFETCH(QStringList, lines);
        QFETCH(bool, asked);
        TConnected c;
        const QList<int> recs = GoldenRound(20, round);
        if (checks)
            AddLine({{QStringLiteral("ECLASS"), Open}, {QStringLiteral("ROUND_NUM"), 1}, {QStringLiteral("PAYOUT"), true},
                     {QStringLiteral("CCHECK"), true}});
        TMsgAnswers answers;
        // An answer is queued only when the question should come, and the check on ProceedQuestion
        // below confirms whether it did.
        if (asked)
            answers.Dialogs.Answer(answer);
        RaceObj->GenPayouts();
        QCOMPARE(answers.Dialogs.Saw(PayoutCalc::ProceedQuestion), asked);
        QCOMPARE(answers.Lines, lines);
        // The refusal over written checks has another caption than the messages about missing
        // round values.
        QCOMPARE(answers.Title, checks ? QStringLiteral("Stadivo") : PayoutCalc::CheckCaption);
        QCOMPARE(RoundValue(QStringLiteral("PAID")).toBool(), false);
        QCOMPARE(Money(recs).first(), QStringLiteral("5.00"));
    }

    // Yes to the question goes on without a format: the divisions of an
    // earlier class are not reused, and nobody is paid.
    void proceedWithoutRoundValues()
    {
        TConnected c;
        const QList<int> recs = GoldenRound(20, {{QStringLiteral("FEE"), QVariant()}, {QStringLiteral("EFORMAT"), QVariant()}});
        // Plays the part of a three-division class handled earlier. Set after GoldenRound, so
        // taking up the class and round cannot clear it, and the payout itself has to.
        RaceObj->Divs = 3;
        RaceObj->D1 = 50;
        RaceObj->D2 = 30;
        RaceObj->D2t = 1.0;
        TMsgAnswers answers;
        answers.Dialogs.Answer(mrYes);
        RaceObj->GenPayouts();
        QVERIFY(answers.Dialogs.Saw(PayoutCalc::ProceedQuestion));
        QVERIFY2(answers.Lines.isEmpty(), qPrintable(answers.Lines.join(u'\n')));
        // Without a format a single division remains; the second one's share goes to zero and its
        // limit to NoTime, so it can take no entries.
        QCOMPARE(RaceObj->Divs, 1);
        QCOMPARE(RaceObj->D2, 0.0);
        QCOMPARE(RaceObj->D2t, PayoutCalc::NoTime);
        // The old 5.00 is replaced by 0.00, so the payout did run and write, unlike after a
        // refusal.
        QCOMPARE(Money(recs), QStringList(recs.size(), QStringLiteral("0.00")));
        QCOMPARE(CurrencyFromVariant(RoundValue(QStringLiteral("D2MONEY"))).Format(2), QStringLiteral("0.00"));
    }

    void payments()
    {
        TConnected c;
        const QList<int> recs = GoldenRound();
        EventObj->Players = QStringLiteral("Teams");
        // The 1D winner is paid to his sponsor by check, the next one by ACH;
        // the others have no record.
        Put(QStringLiteral("AllNames"),
            Keyed({{QStringLiteral("ASSOCIATION"), Assoc}, {QStringLiteral("RIDERID"), 100},
                   {QStringLiteral("PAYSPONSOR"), true}, {QStringLiteral("SPONSOR"), QStringLiteral("Feed Store")},
                   {QStringLiteral("PAYBYCHECK"), true}}));
        Put(QStringLiteral("AllNames"), Keyed({{QStringLiteral("ASSOCIATION"), Assoc}, {QStringLiteral("RIDERID"), 101},
                                               {QStringLiteral("PAYBYACH"), true}}));
        TMsgAnswers answers;
        // Leaves nine entries with winnings. The "Pay Winnings" form that follows is cancelled by
        // TMsgAnswers, so the Payouts table is filled only by GenPayments below.
        RaceObj->GenPayouts();
        // An old row of the class from another round goes as well.
        Put(QStringLiteral("Payouts"), Keyed({{QStringLiteral("ASSOCIATION"), Assoc}, {QStringLiteral("EVENT"), Event},
                                              {QStringLiteral("ECLASS"), Open}, {QStringLiteral("RNAME"), QStringLiteral("Old")}}));
        // One of the tied 1D second places is already paid in cash.
        ServerMod->BKDatabase->ExecSQL(QStringLiteral("UPDATE Riders SET CASH = TRUE WHERE REC = :R"), {{QStringLiteral("R"), recs[2]}});
        ServerMod->BKTransaction->CommitRetaining();

        RaceObj->GenPayments();
        QVERIFY(!answers.Dialogs.Saw(QStringLiteral("There are no Winnings to pay!")));
        const QString order = QStringLiteral("DIV, PLACE, RIDERREC");
        // Eight of the nine winners: rider 3 is already paid in cash, and the sponsor stands in
        // for rider 1. The "Old" row is gone. RIDERREC in the sort order settles ties within a
        // place.
        QCOMPARE(Column(QStringLiteral("Payouts"), QStringLiteral("RNAME"), {}, {}, order),
                 (QVariantList{"Feed Store", "Rider 02", "Rider 04", "Rider 05", "Rider 06", "Rider 07", "Rider 08",
                               "Rider 09"}));
        // When the sponsor is the payee, this column keeps who earned the money: the rider and the
        // horse, joined by a comma.
        QCOMPARE(Column(QStringLiteral("Payouts"), QStringLiteral("SPONSORED"), {}, {}, order).value(0).toString(),
                 QStringLiteral("Rider 01,Horse 1"));
        // Rider 2 is paid directly, so there is no sponsored rider to name.
        QVERIFY(Column(QStringLiteral("Payouts"), QStringLiteral("SPONSORED"), {}, {}, order).value(1).isNull());
        QCOMPARE(Column(QStringLiteral("Payouts"), QStringLiteral("RCHECK"), {}, {}, order).value(0).toBool(), true);
        QCOMPARE(Column(QStringLiteral("Payouts"), QStringLiteral("ACH"), {}, {}, order).value(1).toBool(), true);
        QCOMPARE(Column(QStringLiteral("Payouts"), QStringLiteral("ACH"), {}, {}, order).value(2).toBool(), false);
        QCOMPARE(CurrencyFromVariant(Column(QStringLiteral("Payouts"), QStringLiteral("AMOUNT"), {}, {}, order).value(0))
                     .Format(2),
                 QStringLiteral("240.00"));
        // The payment keeps the key of the run it pays, which leads back to the entry even though
        // the name shown is the sponsor's.
        QCOMPARE(Column(QStringLiteral("Payouts"), QStringLiteral("RIDERREC"), {}, {}, order).value(0).toInt(), recs[0]);

        // The payees change after the list was made: the sponsor set on the
        // second winner and cleared on the first show at once. The second
        // rides an animal whose name is longer than the list keeps.
        const QString animal = QStringLiteral("Horse 2 ") + QString(70, u'x');
        ServerMod->BKDatabase->ExecSQL(QStringLiteral("UPDATE Riders SET HORSE = :H WHERE REC = :R"),
                                       {{QStringLiteral("H"), animal}, {QStringLiteral("R"), recs[1]}});
        // One statement flips both riders: the comparison is true for 101 and false for 100. Both
        // get a sponsor name, so rider 1 also shows that a name without PAYSPONSOR does not
        // redirect the money.
        ServerMod->BKDatabase->ExecSQL(
            QStringLiteral("UPDATE AllNames SET PAYSPONSOR = (RIDERID = 101), SPONSOR = 'Tack Shop' WHERE RIDERID = 101 "
                           "OR RIDERID = 100"),
            {});
        ServerMod->BKTransaction->CommitRetaining();
        RaceObj->GenPayments();
        const QVariantList payees = Column(QStringLiteral("Payouts"), QStringLiteral("RNAME"), {}, {}, order);
        QCOMPARE(payees.mid(0, 2), (QVariantList{"Rider 01", "Tack Shop"}));
        const QVariantList sponsoredNow = Column(QStringLiteral("Payouts"), QStringLiteral("SPONSORED"), {}, {}, order);
        QVERIFY(sponsoredNow.value(0).isNull());
        // The cut is made on the joined text: nine characters of "Rider 02," leave room for 51 of
        // the animal's name.
        QCOMPARE(sponsoredNow.value(1).toString(), (QStringLiteral("Rider 02,") + animal).left(60));
        QCOMPARE(Column(QStringLiteral("Payouts"), QStringLiteral("HORSE"), {}, {}, order).value(1).toString(),
                 animal.left(60));
        // Still eight after a second run, so the rows are replaced and not added to the earlier
        // ones.
        QCOMPARE(payees.size(), 8);

        // Everything paid: no winnings, and the table is emptied all the same.
        ServerMod->BKDatabase->ExecSQL(QStringLiteral("UPDATE Riders SET ACH = TRUE"), {});
        ServerMod->BKTransaction->CommitRetaining();
        RaceObj->GenPayments();
        QVERIFY(answers.Dialogs.Saw(QStringLiteral("There are no Winnings to pay!")));
        // The old rows must go even when there is nothing to pay, or the list would still offer
        // payments already made.
        QCOMPARE(Column(QStringLiteral("Payouts"), QStringLiteral("COUNT(*)"), {}, {}, QStringLiteral("1")).value(0).toInt(), 0);
    }

    // The heading of the paid round: dates, purse formula and what the first
    // four divisions paid; a continuation page is the short heading.
    void reportHeader()
    {
        TConnected c;
        GoldenRound();
        TMsgAnswers answers;
        // Supplies the division times, amounts and paid places that the heading prints.
        RaceObj->GenPayouts();
        // The heading draws on these shared objects, so the values that appear in the expected
        // text are set here and not left to whatever they held before.
        SysObj->EName = QStringLiteral("Spring Fling");
        SysObj->AssocDesc = QStringLiteral("Barrel Racers");
        SysObj->PName = QStringLiteral("Triple R");
        SysObj->RDesc.clear();
        SysObj->UseTime = true;
        SysObj->OmitLines = false;
        EventObj->BDate = QDate(2026, 5, 1);
        EventObj->EDate = QDate(2026, 5, 3);
        EventObj->Players = QStringLiteral("Competitors");
        EventObj->Names = true;
        EventObj->NamesCaption = QStringLiteral("Rider");
        SysObj->LastFirst = false;
        SysObj->ShowHorses = false;
        SysObj->Carryover = true;
        RaceObj->RDate = QDate(2026, 5, 2);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("payouts.pdf"));
        // Printing goes to a PDF in the temporary directory, which is removed with its contents
        // when dir goes out of scope; the text has to be read before that.
        Printer()->SetOutputFileName(pdf);
        PrnObj->BeginReport(QStringLiteral("Payouts"), poPortrait);
        // false asks for the full heading and true for the short one of a continuation page; they
        // are read back as pages 1 and 2.
        RaceObj->PayoutHeader(false);
        RaceObj->PayoutHeader(true);
        PrnObj->EndReport();
        // simplified() turns each run of spaces and line breaks into one space, so the expected
        // texts do not depend on how the heading is laid out.
        const QString first = PdfText(pdf, 1).simplified();
        for (const QString &t : {QStringLiteral("Friday, May 1, 2026 thru Sunday, May 3, 2026"),
                                 QStringLiteral("Association: Barrel Racers"), QStringLiteral("Producer: Triple R"),
                                 QStringLiteral("Open Results"), QStringLiteral("Round: 1, Saturday, May 2, 2026"),
                                 QStringLiteral("(12 X 1 X 100.00 X 100%) + 0.00 = $1200.00"),
                                 // the format's three divisions, not a fourth it does not have
                                 QStringLiteral("3D Time Paid Places 15.000 $600.00 4 | 15.500 $360.00 3 | 16.000 $240.00 2 Place"),
                                 QStringLiteral("Place Rider Time Carry Money")})
            QVERIFY2(first.contains(t), qPrintable(t + QStringLiteral("\n---\n") + first));
        const QString second = PdfText(pdf, 2).simplified();
        QVERIFY2(second.contains(QStringLiteral("Spring Fling Friday, May 1, 2026 thru Sunday, May 3, 2026")), qPrintable(second));
        // The producer line belongs to the full heading only, so its absence shows that page 2 has
        // the short one.
        QVERIFY(!second.contains(QStringLiteral("Producer:")));
    }

    // A recompute after checks were written is refused and keeps the money.
    void checksWrittenKeepsPaidRound()
    {
        TConnected c;
        const QList<int> recs = GoldenRound();
        TMsgAnswers answers;
        RaceObj->GenPayouts();
        // Added only after the first payout, which therefore goes through; the check line then
        // blocks the second.
        AddLine({{QStringLiteral("ECLASS"), Open}, {QStringLiteral("ROUND_NUM"), 1}, {QStringLiteral("PAYOUT"), true},
                 {QStringLiteral("CCHECK"), true}});
        RaceObj->GenPayouts();
        // Exactly one line from two payouts: the first was silent and the second refused.
        QCOMPARE(answers.Lines, QStringList{PayoutCalc::ChecksWrittenText});
        QCOMPARE(Money(recs).first(), QStringLiteral("240.00"));
        // The refusal must not reset the round either: it is still marked as paid from the first
        // run.
        QCOMPARE(RoundValue(QStringLiteral("PAID")).toBool(), true);
    }
};

// Forms and gauges are widgets, so this needs the QApplication that the macro creates before it
// runs the tests.
QTEST_MAIN(TestGenPayouts)
#include "test_genpayouts.moc"
