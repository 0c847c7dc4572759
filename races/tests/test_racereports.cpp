// The race reports printed to PDF and read back: the results of a paid
// round, the draw with its drag breaks and page breaks, the run list and
// scorekeeper blocks, the column heads, and an aborted print.

#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <tuple>

#include "core/AbortFormU.h"
#include "core/PrnObjects.h"
#include "core/QryModU.h"
#include "core/SetupU.h"
#include "events/EventsU.h"
#include "platform/PrinterU.h"
#include "races/PayHowFrmU.h"
#include "races/RacesU.h"
#include "races/tests/RaceFixtureU.h"

using namespace Testing;
using namespace RaceFixture;

namespace {

const QString Open = QStringLiteral("Open");
// Links the association to its rule: the same text goes into RULEDESCRIPTION of Associations and
// DESCRIPTION of Rules.
const QString Rule = QStringLiteral("Barrels");

// Adds the REC and USERNAME that the setup tables want. The counter is static and runs on across
// tables and tests, so no two rows made here share a REC.
QVariantHash Keyed(const QVariantHash &cols)
{
    static int rec = 0;
    return With({{QStringLiteral("REC"), ++rec}, {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")}}, cols);
}

// The event as the reports read it, and report options at their plain state.
void Setting()
{
    SysObj->EName = QStringLiteral("Spring Fling");
    SysObj->AssocDesc = QStringLiteral("Barrel Racers of the North");
    // The producer comes from the association's setup row, as at start-up.
    Exec(QStringLiteral("UPDATE OR INSERT INTO SetupDet (Association, ProducerID, PName) VALUES (:A, 41, :P) "
                        "MATCHING (Association)"),
         {{QStringLiteral("A"), SysObj->Association}, {QStringLiteral("P"), QStringLiteral("Lone Pine Arena")}});
    // Emptied first, so that a producer name on a report can only have come from the setup row
    // loaded on the next line.
    SysObj->PName.clear();
    SetupObj->LoadSetupDet();
    // A plain contest; the value HeaderHealer, set later in resultsOfAPaidRound, turns the same
    // report into a roping with a Heeler column.
    EventObj->Players = QStringLiteral("Competitors");
    EventObj->Names = true;
    // The captions are in capitals so that a column head can be told from the ordinary words Name
    // and Horse, which some reports print by themselves.
    EventObj->NamesCaption = QStringLiteral("NAME");
    EventObj->Horses = true;
    EventObj->HorsesCaption = QStringLiteral("ANIMAL");
    // Two different days make the heading print a span, "Saturday, May 2, 2026 thru Sunday, May 3,
    // 2026".
    EventObj->BDate = QDate(2026, 5, 2);
    EventObj->EDate = QDate(2026, 5, 3);
    SysObj->LinesPerPage = 50;
    // Tests that want other options must set them after calling Setting(), as Draw() does, or they
    // are overwritten here.
    SysObj->ShowHorses = true;
    SysObj->Times = true;
}

// Twelve entries, fee 100 paid back in full, three divisions 50/30/20 at
// +0.5/+1.0/+2.0; an entry at 950 has no time, one has none at all.
void PaidRound(int extra = 0)
{
    // The event, its class and the rule, format and place tables must stand before the round is
    // selected and paid. With twelve entries the pot is 12 x 100 = 1200, split 600, 360 and 240
    // over the divisions.
    MakeEvent();
    MakeClass(Open, 1);
    Put(QStringLiteral("Associations"),
        Keyed({{QStringLiteral("ASSOCIATION"), Assoc}, {QStringLiteral("RULEDESCRIPTION"), Rule}}));
    Put(QStringLiteral("Rules"), {{QStringLiteral("RULE"), 1}, {QStringLiteral("DESCRIPTION"), Rule},
                                  {QStringLiteral("METHOD"), 1}, {QStringLiteral("UNPAID"), 1},
                                  {QStringLiteral("EMPTY"), 1}, {QStringLiteral("TFORMAT"), 3}});
    // With a best time of 15.0 the limits fall at 15.5, 16.0 and 17.0. So 15.4 is still in the
    // first division, 15.6 opens the second and 16.1 the third.
    Put(QStringLiteral("Formats"),
        Keyed({{QStringLiteral("ASSOCIATION"), Assoc}, {QStringLiteral("EFORMAT"), QStringLiteral("3D")},
               {QStringLiteral("D1"), 50.0}, {QStringLiteral("D1T"), 0.5}, {QStringLiteral("D2"), 30.0},
               {QStringLiteral("D2T"), 1.0}, {QStringLiteral("D3"), 20.0}, {QStringLiteral("D3T"), 2.0}}));
    // Four places share each division's money 40/30/20/10. The winner of the first division gets
    // 40% of 600, which is the 240.00 the results test expects.
    Put(QStringLiteral("Places"),
        Keyed({{QStringLiteral("ASSOCIATION"), Assoc}, {QStringLiteral("EFORMAT"), QStringLiteral("3D")},
               {QStringLiteral("ENTRIES"), 2000}, {QStringLiteral("RPLACES"), 4}, {QStringLiteral("P1"), 40.0},
               {QStringLiteral("P2"), 30.0}, {QStringLiteral("P3"), 20.0}, {QStringLiteral("P4"), 10.0}}));
    MakeRound(Open, 1, {{QStringLiteral("FEE"), 100}, {QStringLiteral("PAYPERCENT"), 100.0},
                        {QStringLiteral("EFORMAT"), QStringLiteral("3D")}});
    // The two times of 15.2 make a tie for second place. The invalid QVariant is stored as NULL,
    // which the reports treat differently from 950.0: the one is left out, the other is listed
    // under No Times.
    QList<QVariant> times{15.0, 15.2, 15.2, 15.4, 15.6, 15.7, 15.8, 16.1, 16.5, 17.0, 950.0, QVariant()};
    // More entries for a long report, all slower than the 17.0 above: with 400 of them the times
    // run from 18.00 to 21.99, so the first twelve keep their order.
    for (int i = 0; i < extra; ++i)
        times << 18.0 + i * 0.01;
    // Names count from 01 and rider numbers from 100, so Rider 01 is 100 and Rider 12 is 111. The
    // zero padding keeps "Rider 01" from also matching Rider 10 to 12 in a text search.
    for (int i = 0; i < times.size(); ++i)
        AddEntry(Open, 1, QStringLiteral("Rider %1").arg(i + 1, 2, 10, QChar(u'0')),
                 {{QStringLiteral("RTIME"), times[i]}, {QStringLiteral("VTIME"), times[i]},
                  {QStringLiteral("RIDERID"), 100 + i}, {QStringLiteral("HORSE"), QStringLiteral("Horse %1").arg(i + 1)}});
    // Select, class, round and then payouts: each step works on what the one before has chosen.
    // The report options come last, so that they stand as set when the test starts to print.
    Select(Open, 1);
    RaceObj->ChangeClass();
    RaceObj->ChangeRound();
    RaceObj->GenPayouts();
    Setting();
}

// The printed lines of a PDF, trimmed, the empty ones left out.
QStringList Lines(const QString &pdf, int page = 0)
{
    // Page 0, the default, reads all pages; a number from 1 on reads that page alone.
    QStringList out;
    for (const QString &l : PdfText(pdf, page).split(u'\n')) {
        // Runs of blanks shrink to one, so the gaps between printed columns become single spaces
        // and expected rows can be typed plainly. An empty cell leaves no trace in the line.
        const QString t = l.simplified();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

// Finds the first line that contains the text, so a longer line matches too; -1 when there is
// none. The start must not be negative. Callers often ask for more than 0, which rules out both
// "not found" and the top line, where the event's name stands.
int IndexOf(const QStringList &lines, const QString &text, int from = 0)
{
    for (int i = from; i < lines.size(); ++i)
        if (lines[i].contains(text))
            return i;
    return -1;
}

// Reports go to a PDF file of the test's own.
struct TPdf {
    // Declared before Path because Path is built from it and members are initialised in the order
    // of declaration. The directory and the PDF in it go away with the TPdf, so the file has to be
    // read while the object lives.
    QTemporaryDir Dir;
    QString Path;
    explicit TPdf(const QString &name = QStringLiteral("report.pdf")) : Path(Dir.filePath(name))
    {
        // The printer is shared by the whole program: the newest TPdf takes over its output, and
        // the name stays set after that TPdf is gone.
        Printer()->SetOutputFileName(Path);
        // Some reports switch to landscape and leave it so; the next test starts upright again.
        Printer()->SetOrientation(poPortrait);
    }
};

// A draw of n entries in one group; draws listed in missing are scratched
// (the numbers are left out), drag marks every five from 6 on.
void Draw(int entries, const QSet<int> &missing)
{
    // Numbers are handed out until enough entries exist, so leaving some out pushes the last one
    // up: 60 entries without 24 to 27 end at draw 64.
    MakeEvent();
    MakeClass(Open, 1);
    MakeRound(Open, 1, {{QStringLiteral("RDRAW"), true}});
    int draw = 0;
    for (int made = 0; made < entries;) {
        // Counted before the check, so a scratched number is used up and leaves a gap instead of
        // moving the later riders down.
        ++draw;
        if (missing.contains(draw))
            continue;
        // The draw number is also in the name and the rider number: draw 7 is "Rider 07" with
        // RIDERID 507. Drag marks fall on 6, 11, 16 and so on; a mark whose draw is scratched is
        // lost with its entry.
        AddEntry(Open, 1, QStringLiteral("Rider %1").arg(draw, 2, 10, QChar(u'0')),
                 {{QStringLiteral("RDRAW"), draw}, {QStringLiteral("DGROUP"), QStringLiteral("1")},
                  {QStringLiteral("RDRAG"), draw > 1 && draw % 5 == 1}, {QStringLiteral("RIDERID"), 500 + draw}});
        ++made;
    }
    Select(Open, 1);
    RaceObj->ChangeClass();
    RaceObj->ChangeRound();
    Setting();
    // Must follow Setting(), which turns both on. Without animal and time a row prints as "7 Rider
    // 07", the form that DrawSequence() looks for.
    SysObj->ShowHorses = false;
    SysObj->Times = false;
}

// The draw sheet as a sequence: a draw number per rider, "B" per drag break.
QStringList DrawSequence(const QStringList &lines)
{
    // Anchored at both ends, so headings and rows with anything more than the number and the name
    // are passed over.
    static const QRegularExpression row(QStringLiteral("^(\\d+) Rider (\\d+)$"));
    QStringList seq;
    for (const QString &l : lines) {
        // A number counts only when it agrees with the rider's name: "7 Rider 07" gives 7, since
        // 07 read as a number is 7. A row with the wrong number is dropped here and then missed in
        // the comparison.
        if (l.contains(QStringLiteral("Break for Drag")))
            seq << QStringLiteral("B");
        else if (const auto m = row.match(l); m.hasMatch() && m.captured(1) == QString::number(m.captured(2).toInt()))
            seq << m.captured(1);
    }
    return seq;
}

} // namespace

// Each test sets up a round in the database, prints a report through RaceObj into a PDF and reads
// its text back as lines. PaidRound() prepares the tests about money and standings, Draw() those
// about the draw and run lists. The option objects and the printer are global, so a test sets the
// options it depends on before it prints.
class TestRaceReports : public QObject {
    Q_OBJECT

private slots:
    // A time corrected after the payouts: the round is unpaid, its winner
    // payments go, the results print no stale money, and computing the
    // payouts again pays the new winner.
    void correctionAfterPayouts()
    {
        TConnected c;
        TDialogRecorder rec;
        PaidRound();
        // The winnings offered, and left unpaid.
        rec.Answer(mrCancel);
        // Leaves payment rows behind, which the correction below has to remove again.
        RaceObj->GenPayments();
        // Makes sure there are payments to lose; otherwise the count of 0 further down would prove
        // nothing.
        QVERIFY(Column(QStringLiteral("Payouts"), QStringLiteral("COUNT(*)"), {}, {}, QStringLiteral("1")).value(0).toInt() > 0);
        TQuery &r = *QryMod->RidersQry;
        QVERIFY(r.Active());
        bool found = false;
        // Leaves the loop with the cursor on Rider 10, because Edit() and Post() work on the
        // current row. Running to the end would change another one.
        for (r.First(); !r.Eof(); r.Next())
            if (r.FieldByName(QStringLiteral("RNAME"))->AsString() == u"Rider 10") {
                found = true;
                break;
            }
        QVERIFY(found);
        // The correction goes through the riders' dataset, not an UPDATE as elsewhere, since
        // posting that row is what has to undo the payouts. 14.5 takes Rider 10 from the slowest
        // real time, 17.0, to the fastest.
        r.Edit();
        r.FieldByName(QStringLiteral("RTIME"))->SetAsFloat(14.5);
        r.Post();
        // All three traces of the payout go: the flag in memory, the round's PAID column and the
        // payment rows.
        QVERIFY(!SysObj->Payouts);
        QVERIFY(!Column(QStringLiteral("EClassesDet"), QStringLiteral("PAID")).value(0).toBool());
        QCOMPARE(Column(QStringLiteral("Payouts"), QStringLiteral("COUNT(*)"), {}, {}, QStringLiteral("1")).value(0).toInt(), 0);
        {
            TPdf pdf;
            RaceObj->PrintPayouts();
            const QStringList l = Lines(pdf.Path);
            // The notice whole, not cut at a division title's width.
            QVERIFY2(IndexOf(l, QStringLiteral("Payouts are out of date: compute payouts again for this round's money.")) > 0,
                     qPrintable(l.join(u'\n')));
            for (const QString &line : l)
                QVERIFY2(!(line.contains(QStringLiteral(" Rider ")) && line.contains(u'$')), qPrintable(line));
            // The rest of the row still prints: name, animal and time stay, the money is gone.
            QVERIFY(IndexOf(l, QStringLiteral("Rider 01 Horse 1 15.000")) > 0);
        }
        // Queues a yes for a question the new computation may put.
        rec.Answer(mrYes);
        RaceObj->GenPayouts();
        QVERIFY(SysObj->Payouts);
        // Read from the table and not from the open dataset, so the new division and place are
        // known to be stored.
        const QVariantList div = Column(QStringLiteral("Riders"), QStringLiteral("DIV"), QStringLiteral("WHERE RNAME = :N"),
                                        {{QStringLiteral("N"), QStringLiteral("Rider 10")}});
        const QVariantList place = Column(QStringLiteral("Riders"), QStringLiteral("PLACE"), QStringLiteral("WHERE RNAME = :N"),
                                          {{QStringLiteral("N"), QStringLiteral("Rider 10")}});
        QCOMPARE(div.value(0).toString(), QStringLiteral("1D"));
        QCOMPARE(place.value(0).toInt(), 1);
        TPdf pdf;
        RaceObj->PrintPayouts();
        const QStringList l = Lines(pdf.Path);
        QCOMPARE(IndexOf(l, QStringLiteral("Payouts are out of date")), -1);
        // Place 1 and a dollar sign directly after the time; the amount itself is left open here
        // and checked in resultsOfAPaidRound.
        QVERIFY2(IndexOf(l, QStringLiteral("1 Rider 10 Horse 10 14.500 $")) > 0, qPrintable(l.join(u'\n')));
    }

    // Checks a finished results report from the heading down to the last row, then the same round
    // as a roping.
    void resultsOfAPaidRound()
    {
        TConnected c;
        TDialogRecorder rec;
        PaidRound();
        TPdf pdf;
        RaceObj->PrintPayouts();
        // When the call returns the job is closed and the abort window is gone, so the file is
        // complete and can be read.
        QVERIFY(!Printer()->Printing());
        QVERIFY(!AbortForm->isVisible());
        const QStringList l = Lines(pdf.Path);
        QVERIFY2(l.size() > 10, qPrintable(l.join(u'\n')));
        QCOMPARE(l[0], QStringLiteral("Spring Fling"));
        QVERIFY(IndexOf(l, QStringLiteral("Saturday, May 2, 2026 thru Sunday, May 3, 2026")) > 0);
        QVERIFY(IndexOf(l, QStringLiteral("Association: Barrel Racers of the North")) > 0);
        QVERIFY(IndexOf(l, QStringLiteral("Open Results")) > 0);
        QVERIFY(IndexOf(l, QStringLiteral("Round: 1")) > 0);
        // Entries times 1 times fee times payback, plus added money: 12 x 1 x 100.00 x 100% + 0.00
        // comes to 1200.00.
        QVERIFY(IndexOf(l, QStringLiteral("(12 X 1 X 100.00 X 100%) + 0.00 = $1200.00")) > 0);
        // The position of the column heads; the rows are compared from the line below them.
        const int heads = IndexOf(l, QStringLiteral("Place NAME ANIMAL Time Money"));
        QVERIFY2(heads > 0, qPrintable(l.join(u'\n')));

        // Division by division, each winner's place, name, animal, time and
        // the money the payout stored.
        auto won = [](int n) {
            // The expected money is what the payout stored, so the comparison tests the printing
            // and not the arithmetic. One amount is fixed separately below.
            const QVariantList v = Column(QStringLiteral("Riders"), QStringLiteral("RMONEY"),
                                          QStringLiteral("WHERE RNAME = :N"),
                                          {{QStringLiteral("N"), QStringLiteral("Rider %1").arg(n, 2, 10, QChar(u'0'))}});
            return u'$' + CurrencyFromVariant(v.value(0)).Format(2);
        };
        // Tied riders share place 2 and the next one is 4, not 3. Places start again at 1 in each
        // division, and the entry at 950 has no place.
        const QStringList expected{
            "1st Division",
            "1 Rider 01 Horse 1 15.000 " + won(1),
            "2 Rider 02 Horse 2 15.200 " + won(2),
            "2 Rider 03 Horse 3 15.200 " + won(3),
            "4 Rider 04 Horse 4 15.400 " + won(4),
            "2nd Division",
            "1 Rider 05 Horse 5 15.600 " + won(5),
            "2 Rider 06 Horse 6 15.700 " + won(6),
            "3 Rider 07 Horse 7 15.800 " + won(7),
            "3rd Division",
            "1 Rider 08 Horse 8 16.100 " + won(8),
            "2 Rider 09 Horse 9 16.500 " + won(9),
            // Placed past the last limit and paid nothing: no money, not $0.00.
            "3 Rider 10 Horse 10 17.000",
            "No Times",
            "Rider 11 Horse 11 950.000",
        };
        // Anchors the computed amounts to a known one: half of 1200 is 600 for the first division,
        // and 40% of that is 240.
        QCOMPARE(won(1), QStringLiteral("$240.00"));
        // Stored as NULL and not as zero, which is why the row above ends after the time.
        QVERIFY(Column(QStringLiteral("Riders"), QStringLiteral("RMONEY"), QStringLiteral("WHERE RNAME = 'Rider 10'"))
                    .value(0)
                    .isNull());
        // Takes exactly as many lines as expected, in order, so an extra line between the rows
        // would show up as well.
        QCOMPARE(l.mid(heads + 1, expected.size()), expected);
        // The entry without any time is not listed.
        QCOMPARE(IndexOf(l, QStringLiteral("Rider 12")), -1);
        // The division table has the format's three divisions only.
        QVERIFY2(IndexOf(l, QStringLiteral("1D Time Paid Places | 2D Time Paid Places | 3D Time Paid Places")) > 0,
                 qPrintable(l.join(u'\n')));
        QCOMPARE(IndexOf(l, QStringLiteral("4D Time")), -1);

        // A roping lists each team's heeler, animal names asked for or not.
        EventObj->Players = QStringLiteral("HeaderHealer");
        SysObj->ShowHorses = false;
        // Sends the second print to a file of its own; the first one has been read already.
        TPdf roping(QStringLiteral("roping.pdf"));
        RaceObj->PrintPayouts();
        const QStringList r = Lines(roping.Path);
        // The word Heeler takes the place of the animal caption, although ShowHorses is off.
        const int ropingHeads = IndexOf(r, QStringLiteral("Place NAME Heeler Time Money"));
        QVERIFY2(ropingHeads > 0, qPrintable(r.join(u'\n')));
        // The line after the heads is the division title, so the first winner is two lines down.
        // The heeler's name comes from the HORSE column.
        QCOMPARE(r.value(ropingHeads + 2), QStringLiteral("1 Rider 01 Horse 1 15.000 ") + won(1));
    }

    // Prints the same round as standings, then as results, then as qualifiers only. Standings
    // carry places but no money.
    void standingsAndQualifiers()
    {
        TConnected c;
        TDialogRecorder rec;
        PaidRound();
        TPdf pdf;
        RaceObj->PrintStandings();
        QStringList l = Lines(pdf.Path);
        QVERIFY(l.contains(QStringLiteral("Open Round 1 Standings")));
        int at = IndexOf(l, QStringLiteral("Place NAME ANIMAL Time"));
        QVERIFY2(at > 0, qPrintable(l.join(u'\n')));
        // These are whole lines, so a row that still had its money at the end would fail.
        QCOMPARE(l.mid(at + 1, 3), (QStringList{"1st Division", "1 Rider 01 Horse 1 15.000", "2 Rider 02 Horse 2 15.200"}));
        at = IndexOf(l, QStringLiteral("No Times"));
        QVERIFY(at > IndexOf(l, QStringLiteral("3rd Division")));
        // No place for an entry without a time.
        QVERIFY(IndexOf(l, QStringLiteral("Rider 11 Horse 11 950.000"), at) > at);
        // Starts with the name, so nothing is printed in the place column.
        QVERIFY(l[IndexOf(l, QStringLiteral("Rider 11"))].startsWith(QStringLiteral("Rider 11")));
        QCOMPARE(IndexOf(l, QStringLiteral("Rider 12")), -1);
        // The standings of a paid round leave its money: the results print it.
        {
            TPdf results(QStringLiteral("results.pdf"));
            RaceObj->PrintPayouts();
            QVERIFY2(IndexOf(Lines(results.Path), QStringLiteral("1 Rider 01 Horse 1 15.000 $240.00")) > 0,
                     qPrintable(Lines(results.Path).join(u'\n')));
        }
        // The inner TPdf has left the printer pointing at its own file, whose directory is now
        // gone. The output is sent back to the first PDF.
        Printer()->SetOutputFileName(pdf.Path);

        // Qualifiers only: the entries marked to go on, whatever their time.
        Exec(QStringLiteral("UPDATE Riders SET GO = TRUE WHERE RNAME IN ('Rider 02', 'Rider 12')"));
        // The marks are made permanent before the report reads the entries; the transaction itself
        // stays open.
        ServerMod->BKTransaction->CommitRetaining();
        SysObj->Qualifiers = true;
        RaceObj->PrintStandings();
        l = Lines(pdf.Path);
        QVERIFY(l.contains(QStringLiteral("Open Round 1 Qualifier Standings")));
        at = IndexOf(l, QStringLiteral("Go Place NAME ANIMAL Time"));
        QVERIFY2(at > 0, qPrintable(l.join(u'\n')));
        QCOMPARE(IndexOf(l, QStringLiteral("Rider 01")), -1);
        // Rider 02 keeps place 2 from the full round, although no one ahead is on this list.
        QVERIFY(IndexOf(l, QStringLiteral("True 2 Rider 02 Horse 2 15.200")) > at);
        // Has no time at all and was missing from the plain standings, but the mark alone is
        // enough here.
        QVERIFY(IndexOf(l, QStringLiteral("Rider 12")) > at);
    }

    // An average round prints one column for each go: the earlier go's own time and this go's
    // total.
    void averagesOfAnAverageRound()
    {
        TConnected c;
        TDialogRecorder rec;
        PaidRound();
        MakeRound(Open, 2, {{QStringLiteral("ETYPE"), QStringLiteral("Avg")}, {QStringLiteral("EFORMAT"), QStringLiteral("3D")},
                            {QStringLiteral("RNAME"), QStringLiteral("")}});
        // Has the rider number and animal of the first entry of PaidRound(), so the report can
        // find the 15.0 of round 1. RTIME1 holds the total over both goes, 15.0 + 15.1 = 30.1.
        AddEntry(Open, 2, QStringLiteral("Rider 01"), {{QStringLiteral("HORSE"), QStringLiteral("Horse 1")},
                                                       {QStringLiteral("RTIME"), 15.1}, {QStringLiteral("RTIME1"), 30.1},
                                                       {QStringLiteral("VTIME"), 15.1}, {QStringLiteral("RIDERID"), 100}});
        // Rider number 200 does not occur in round 1, whose numbers run from 100 to 111, so there
        // is no earlier time to show.
        AddEntry(Open, 2, QStringLiteral("Rider 13"), {{QStringLiteral("HORSE"), QStringLiteral("Horse 13")},
                                                       {QStringLiteral("RTIME"), 16.0}, {QStringLiteral("RTIME1"), 31.25},
                                                       {QStringLiteral("VTIME"), 16.0}, {QStringLiteral("RIDERID"), 200}});
        Select(Open, 2);
        RaceObj->ChangeClass();
        RaceObj->ChangeRound();
        // The kind of the round is taken over from its ETYPE when the round is changed to.
        QCOMPARE(RaceObj->RType, QStringLiteral("Avg"));
        TPdf pdf;
        RaceObj->PrintAverages();
        // TPdf asked for portrait; the report switches to landscape itself.
        QCOMPARE(Printer()->Orientation(), poLandscape);
        const QStringList l = Lines(pdf.Path);
        QVERIFY2(l.contains(QStringLiteral("Open Round 2 Averages")), qPrintable(l.join(u'\n')));
        QVERIFY(IndexOf(l, QStringLiteral("PLACE NAME ANIMAL GO 1 ROUND 2")) > 0);
        // This go's total in the rule's format, the earlier go's time as typed;
        // a rider missing from the earlier go gets an empty cell there.
        QVERIFY(l.contains(QStringLiteral("1 Rider 01 Horse 1 15 30.100")));
        // The earlier cell is empty and vanishes from the simplified line, so the total of 31.25
        // follows the animal directly.
        QVERIFY2(l.contains(QStringLiteral("1 Rider 13 Horse 13 31.250")), qPrintable(l.join(u'\n')));
        QVERIFY(IndexOf(l, QStringLiteral("1ST DIVISION")) < IndexOf(l, QStringLiteral("2ND DIVISION")));
    }

    // From the second round on, a results report first asks whether places go by this round's time
    // or by the total. The choice is kept in SysObj->UseTime.
    void payoutMethodOnALaterRound()
    {
        TConnected c;
        TDialogRecorder rec;
        MakeEvent();
        MakeClass(Open, 1, {{QStringLiteral("ETYPE"), QStringLiteral("Long")}});
        MakeRound(Open, 1);
        MakeRound(Open, 2);
        // The two bases give different numbers, 15.5 for the round and 31.0 for the total, so the
        // printed time tells which one was used.
        AddEntry(Open, 2, QStringLiteral("Rider 01"), {{QStringLiteral("RTIME"), 15.5}, {QStringLiteral("RTIME1"), 31.0},
                                                       {QStringLiteral("VTIME"), 15.5}, {QStringLiteral("DIV"), QStringLiteral("1D")},
                                                       {QStringLiteral("PLACE"), 1}});
        Select(Open, 2);
        RaceObj->ChangeClass();
        RaceObj->ChangeRound();
        Setting();
        QStringList captions;
        // Called for each dialog that opens. The caption is stored first, so the size of the list
        // tells the first showing from the second: the first picks the total and confirms, the
        // second picks the time and cancels.
        rec.FillForms([&](QDialog *form) {
            captions << PayHowFrm->AverageCk->text();
            if (captions.size() == 1) {
                PayHowFrm->AverageCk->setChecked(true);
                QTest::mouseClick(PayHowFrm->OkBtn, Qt::LeftButton);
            } else {
                // The opposite choice is made before cancelling, so that a form which saved its
                // buttons anyway would be noticed.
                PayHowFrm->TimeCk->setChecked(true);
                form->reject();
            }
        });
        TPdf pdf;
        // Set to the other value beforehand, so that false afterwards can only come from the
        // choice in the form.
        SysObj->UseTime = true;
        RaceObj->PrintPayouts();
        QCOMPARE(captions, QStringList{QStringLiteral("Use Total Values")});
        QCOMPARE(rec.Titles().value(0), QStringLiteral("Payout Method"));
        QVERIFY(!SysObj->UseTime);
        QStringList l = Lines(pdf.Path);
        // The head changes to TotTime along with the basis.
        QVERIFY(IndexOf(l, QStringLiteral("Place NAME ANIMAL TotTime Money")) > 0);
        QVERIFY(l.contains(QStringLiteral("1 Rider 01 31.000")));

        // Cancelled, the earlier basis stays and the report still prints.
        RaceObj->PrintPayouts();
        // Asked again on the second print: the earlier answer does not silence the form.
        QCOMPARE(captions.size(), 2);
        QVERIFY(!SysObj->UseTime);
        QVERIFY(Lines(pdf.Path).contains(QStringLiteral("1 Rider 01 31.000")));
    }

    // Sixty entries with a gap at 24 to 27 run over two pages. The sequence of numbers and breaks
    // must come out unbroken across the page change, first with the drag by draw option and then
    // without it.
    void drawWithDragBreaksAndAPageBreak()
    {
        TConnected c;
        Draw(60, {24, 25, 26, 27});
        SysObj->PrintDrag = true;
        SysObj->Shadow = true;
        SysObj->Drag = 5;
        SysObj->Start = 1;
        // A finish of 0 asks for the whole draw. The report replaces it with the last draw number,
        // which is 64 here.
        SysObj->Finish = 0;
        SysObj->LinesPerPage = 100; // the page fills before the count does
        TPdf pdf;
        RaceObj->PrintDraw();
        QCOMPARE(SysObj->Finish, 64);
        QCOMPARE(PdfPageCount(pdf.Path), 2);

        QStringList expected;
        // Breaks come before 6, 11, 16 and so on. Draw 26 is scratched, and its mark with it, yet
        // a break is due there: 23 is followed by B and 28, then 29, 30, B and 31.
        for (int d = 1; d <= 64; ++d) {
            if (d == 26 || (d > 1 && d % 5 == 1 && d != 26))
                expected << QStringLiteral("B");
            if (d < 24 || d > 27)
                expected << QString::number(d);
        }
        const QStringList one = Lines(pdf.Path, 1), two = Lines(pdf.Path, 2);
        // Joining both pages before comparing shows that no rider or break is lost or doubled
        // where the page turns.
        QCOMPARE(DrawSequence(one + two), expected);
        // Page 2 opens with the continuation heading and the heads again.
        QCOMPARE(two.value(0), QStringLiteral("Open Drag By Draw Order cont. page 2"));
        QVERIFY(two.value(1).startsWith(QStringLiteral("Draw Name")));
        // Page 1 was full by space: fewer than 100 lines went on it.
        QVERIFY(DrawSequence(one).size() < 100);
        QCOMPARE(one.value(0), QStringLiteral("Spring Fling"));

        // Without "Drag by Draw" the marks still break, the gap does not.
        SysObj->PrintDrag = false;
        // The first print has filled in 64; it is set back so that the second one works out the
        // end again.
        SysObj->Finish = 0;
        RaceObj->PrintDraw();
        // Takes out the first break after 23, the one owed to the gap. The breaks from marks stay,
        // because those entries carry RDRAG themselves.
        expected.removeAt(expected.indexOf(QStringLiteral("B"), expected.indexOf(QStringLiteral("23"))));
        QCOMPARE(DrawSequence(Lines(pdf.Path)), expected);
        QVERIFY(Lines(pdf.Path).contains(QStringLiteral("Open Riders By Draw Order")));
    }

    // A drag interval of 0 is replaced by 5 and used at once for the gap in the draw.
    void dragNumberZeroBreaksEveryFive()
    {
        TConnected c;
        Draw(12, {6, 7, 8, 9, 10, 11}); // draws 1-5 and 12-18, no marks in between
        // Draw() has marked 16, which would add a break of its own. With all marks gone, a break
        // in the sheet can only come from counting.
        Exec(QStringLiteral("UPDATE Riders SET RDRAG = FALSE"));
        ServerMod->BKTransaction->CommitRetaining();
        SysObj->PrintDrag = true;
        SysObj->Shadow = true;
        SysObj->Drag = 0;
        SysObj->Start = 1;
        SysObj->Finish = 0;
        TPdf pdf;
        RaceObj->PrintDraw();
        // The replaced value is kept in the option, not just used for this one print.
        QCOMPARE(SysObj->Drag, 5);
        // The gap 6..11 breaks at 10 (the drag after 5), then 15 is not a gap.
        QCOMPARE(DrawSequence(Lines(pdf.Path)),
                 (QStringList{"1", "2", "3", "4", "5", "B", "12", "13", "14", "15", "16", "17", "18"}));
    }

    // Three entries cover the three sources of a name: 501 has a contestant record, 502 is a
    // child, and 503 is in neither table. The run list is printed twice and the scorekeeper's
    // sheet once.
    void runListAndScorekeeperRows()
    {
        TConnected c;
        Draw(3, {});
        Put(QStringLiteral("AllNames"), {{QStringLiteral("REC"), 1}, {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                         {QStringLiteral("ASSOCIATION"), Assoc}, {QStringLiteral("RIDERID"), 501},
                                         {QStringLiteral("RNAME"), QStringLiteral("Rider 01")},
                                         {QStringLiteral("FIRST_NAME"), QStringLiteral("Rider")},
                                         {QStringLiteral("LAST_NAME"), QStringLiteral("01")}});
        Put(QStringLiteral("Children"), {{QStringLiteral("REC"), 1}, {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                         {QStringLiteral("ASSOCIATION"), Assoc}, {QStringLiteral("RIDERID"), 502},
                                         {QStringLiteral("RNAME"), QStringLiteral("Rider 02")}});
        // Gives the third entry both a carryover and a time, so that it alone is left when the
        // list goes by time.
        Exec(QStringLiteral("UPDATE Riders SET CARRYOVER = TRUE, RTIME = 15.25 WHERE RDRAW = 3"));
        ServerMod->BKTransaction->CommitRetaining();
        SysObj->LastFirst = true;
        SysObj->Carryover = true;
        TPdf pdf;
        // True lists all entries, timed or not.
        RaceObj->PrintRiders(true);
        QStringList l = Lines(pdf.Path);
        QVERIFY(l.contains(QStringLiteral("Open Round 1 Run List")));
        QVERIFY(IndexOf(l, QStringLiteral("Draw Last First Time Carry")) > 0);
        // Own record: last and first; a child's name alone; else the entry's name.
        QVERIFY2(l.contains(QStringLiteral("1 01 Rider")), qPrintable(l.join(u'\n')));
        QVERIFY(l.contains(QStringLiteral("2 Rider 02")));
        // Its time of 15.25 is missing although the heads have a Time column: Draw() has turned
        // Times off. The C marks the carryover.
        QVERIFY(l.contains(QStringLiteral("3 Rider 03 C")));

        SysObj->Times = true;
        RaceObj->PrintRiders(false); // by time: only the timed entry
        l = Lines(pdf.Path);
        // With Times on, the same row shows the time in three decimals before the mark.
        QVERIFY(l.contains(QStringLiteral("3 Rider 03 15.250 C")));
        QCOMPARE(IndexOf(l, QStringLiteral("Rider 02")), -1);

        SysObj->OmitLines = true;
        // A range inside the draw, to see that the sheet leaves out draw 1.
        SysObj->Start = 2;
        SysObj->Finish = 3;
        RaceObj->Scorekeeper();
        l = Lines(pdf.Path);
        QVERIFY(l.contains(QStringLiteral("Open Round 1 ScoreKeeper Sheet")));
        // Carry and Time have changed places against the run list, so the space for writing is at
        // the end of the row.
        QVERIFY(IndexOf(l, QStringLiteral("Draw Last First Carry Time")) > 0);
        QCOMPARE(IndexOf(l, QStringLiteral("01 Rider")), -1); // before Start
        QVERIFY(l.contains(QStringLiteral("2 Rider 02 ____________")));
        // A line to write on is printed even though this entry has a time on file.
        QVERIFY(l.contains(QStringLiteral("3 Rider 03 C ____________")));
    }

    // Last and first name for a known contestant; the entry's own name, not
    // blank cells, for one without a record.
    void drawSheetNamesAContestantWithoutARecord()
    {
        TConnected c;
        // Two entries, 501 and 502, of which only the first gets a record below.
        Draw(2, {});
        Put(QStringLiteral("AllNames"), {{QStringLiteral("REC"), 1}, {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                         {QStringLiteral("ASSOCIATION"), Assoc}, {QStringLiteral("RIDERID"), 501},
                                         {QStringLiteral("RNAME"), QStringLiteral("Rider 01")},
                                         {QStringLiteral("FIRST_NAME"), QStringLiteral("Rider")},
                                         {QStringLiteral("LAST_NAME"), QStringLiteral("01")}});
        ServerMod->BKTransaction->CommitRetaining();
        SysObj->LastFirst = true;
        SysObj->PrintDrag = false;
        SysObj->Start = 1;
        SysObj->Finish = 0;
        TPdf pdf;
        RaceObj->PrintDraw();
        const QStringList l = Lines(pdf.Path);
        // Last name before first: the entry name "Rider 01" turns into "01 Rider". The entry
        // without a record keeps its order.
        QVERIFY2(l.contains(QStringLiteral("1 01 Rider")), qPrintable(l.join(u'\n')));
        QVERIFY(l.contains(QStringLiteral("2 Rider 02")));
    }

    // The draw sheet prints times as the grid shows them, no-times included.
    void drawTimesAtTheRoundsFormat_data()
    {
        // The column names and types must match those fetched in the test itself. Each row prints
        // the same three entries with another number of decimals.
        QTest::addColumn<int>("tformat");
        QTest::addColumn<QStringList>("rows");
        // 16.25 gains a zero in thousandths. 999 is printed like any other time, and a missing
        // time leaves the row at the name.
        QTest::newRow("thousandths") << 3 << QStringList{"1 Rider 01 16.250", "2 Rider 02 999.000", "3 Rider 03"};
        QTest::newRow("hundredths") << 2 << QStringList{"1 Rider 01 16.25", "2 Rider 02 999.00", "3 Rider 03"};
    }
    void drawTimesAtTheRoundsFormat()
    {
        QFETCH(int, tformat);
        QFETCH(QStringList, rows);
        TConnected c;
        Draw(3, {});
        // One entry for each case: a real time, a no-time value and no value at all.
        Exec(QStringLiteral("UPDATE Riders SET RTIME = 16.25 WHERE RDRAW = 1"));
        Exec(QStringLiteral("UPDATE Riders SET RTIME = 999 WHERE RDRAW = 2"));
        Exec(QStringLiteral("UPDATE Riders SET RTIME = NULL WHERE RDRAW = 3"));
        ServerMod->BKTransaction->CommitRetaining();
        // Set on RaceObj after Draw() has selected the round, so that the format from the test row
        // is the one in force when printing.
        RaceObj->TFormat = tformat;
        SysObj->Times = true;
        SysObj->PrintDrag = false;
        SysObj->Start = 1;
        SysObj->Finish = 0;
        TPdf pdf;
        RaceObj->PrintDraw();
        const QStringList l = Lines(pdf.Path);
        // Whole lines are compared, so "3 Rider 03" would not match a row that had a time after
        // the name.
        for (const QString &row : rows)
            QVERIFY2(l.contains(row), qPrintable(l.join(u'\n')));
    }

    // Prints one line per rider, animal and draw, with a column for each race class. Entries are
    // made as bill lines through AddLine(), the same table that holds charges and payments, so the
    // report has to pick out the real entries.
    void drawPositionsAcrossClasses()
    {
        TConnected c;
        MakeEvent();
        MakeClass(Open, 1);
        MakeClass(QStringLiteral("Youth"), 2);
        // Not a race, so it gets no column and its entry no line.
        MakeClass(QStringLiteral("Books"), 3, {{QStringLiteral("RACE"), false}});
        Select(Open, 1);
        Setting();
        int rec = 0;
        // Ann owes 25.00. Bob has a record and a balance but no entry, and does not appear on the
        // report.
        for (const auto &[id, name, balance] :
             {std::tuple{1, "Ann Lee", 25.0}, std::tuple{2, "Bob Ray", 10.0}})
            Put(QStringLiteral("AllNames"), {{QStringLiteral("REC"), ++rec}, {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                             {QStringLiteral("ASSOCIATION"), Assoc}, {QStringLiteral("RIDERID"), id},
                                             {QStringLiteral("RNAME"), QString::fromLatin1(name)},
                                             {QStringLiteral("BALANCE"), balance}});
        // The rider number is 1 for each entry, so all of them stand on Ann's bill, whatever
        // rider's name they carry.
        auto entry = [](const char *rider, const char *horse, const QString &cls, int draw, bool carry) {
            AddLine({{QStringLiteral("RIDERID"), 1}, {QStringLiteral("RNAME"), QString::fromLatin1(rider)},
                     {QStringLiteral("HORSE"), QString::fromLatin1(horse)}, {QStringLiteral("ECLASS"), cls},
                     {QStringLiteral("ROUND_NUM"), 1}, {QStringLiteral("RDRAW"), draw}, {QStringLiteral("CARRY"), carry}});
        };
        entry("Ann Lee", "Dash", Open, 4, true);
        entry("Ann Lee", "Dash", QStringLiteral("Youth"), 2, false);
        // Another rider on the same bill; the row expected below shows Ann's balance of 25.00.
        entry("Kid Lee", "Pony", QStringLiteral("Youth"), 7, false);
        entry("Ann Lee", "Dash", QStringLiteral("Books"), 0, false); // not a race class
        // Ann's winnings paid by check: the header and its line are no entries.
        const int check = AddLine({{QStringLiteral("RIDERID"), 1}, {QStringLiteral("RNAME"), QStringLiteral("Ann Lee")},
                                   {QStringLiteral("ECLASS"), Open}, {QStringLiteral("ROUND_NUM"), 1},
                                   {QStringLiteral("PAYOUT"), true}, {QStringLiteral("CCHECK"), true}, {QStringLiteral("CREDIT"), 80}});
        // CKEY ties this line to the check's header made above. Both name the class and round like
        // an entry does; PAYOUT tells them apart.
        AddLine({{QStringLiteral("RIDERID"), 1}, {QStringLiteral("RNAME"), QStringLiteral("Ann Lee")}, {QStringLiteral("CKEY"), check},
                 {QStringLiteral("ECLASS"), Open}, {QStringLiteral("ROUND_NUM"), 1}, {QStringLiteral("PAYOUT"), true},
                 {QStringLiteral("DEBIT"), 80}});
        TPdf pdf;
        RaceObj->PrintDrawPos();
        QCOMPARE(Printer()->Orientation(), poLandscape);
        const QStringList l = Lines(pdf.Path);
        // The two race classes follow the fixed columns in the order of their numbers, Open before
        // Youth.
        const int heads = IndexOf(l, QStringLiteral("Name Horse Due Rnd Open Youth"));
        QVERIFY2(heads > 0, qPrintable(l.join(u'\n')));
        QCOMPARE(l.mid(0, 5), (QStringList{"Spring Fling", "Contestant Draw Positions",
                                           "Association: Barrel Racers of the North", "Producer: Lone Pine Arena",
                                           "Date: Sunday, May 3, 2026"}));
        // The balance shows on the line of a rider other than the contestant.
        QCOMPARE(l.mid(heads + 1), (QStringList{"Ann Lee Dash 1 4C", "1 2", "Kid Lee Pony 25.00 1 7"}));
    }

    // Expected heads of the run list and the standings for each mix of kind, round, times and
    // basis. The class has three rounds, so round 3 is the final.
    void columnHeads_data()
    {
        QTest::addColumn<QString>("etype");
        QTest::addColumn<QString>("rdesc");
        QTest::addColumn<bool>("times");
        QTest::addColumn<int>("round");
        QTest::addColumn<bool>("useTime");
        QTest::addColumn<QString>("riders");
        QTest::addColumn<QString>("standings");
        QTest::newRow("go 1") << "Timed" << "" << true << 1 << true << "Draw NAME Time" << "Place NAME Time";
        // Turning times off removes the time from the standings, but the run list of a first go
        // keeps its column.
        QTest::newRow("go 1 without times") << "Timed" << "" << false << 1 << true << "Draw NAME Time" << "Place NAME";
        // In a later go the run list drops Time and keeps the average.
        QTest::newRow("go 2 without times") << "Timed" << "" << false << 2 << true << "Draw NAME AvgTime"
                                            << "Place NAME";
        QTest::newRow("go 2 by go") << "Timed" << "" << true << 2 << true << "Draw NAME Time AvgTime"
                                    << "Place NAME Round 2";
        QTest::newRow("final by go") << "Timed" << "" << true << 3 << true << "Draw NAME Time AvgTime"
                                     << "Place NAME Final Round";
        // With useTime off the standings go by the average, and their last head says so.
        QTest::newRow("go 2 average") << "Timed" << "" << true << 2 << false << "Draw NAME Time AvgTime"
                                      << "Place NAME Round 2 Avg";
        QTest::newRow("final average") << "Timed" << "" << true << 3 << false << "Draw NAME Time AvgTime"
                                       << "Place NAME Final Average";
        // A description of the round replaces the words "Round 2".
        QTest::newRow("described") << "Timed" << "Short Go" << true << 2 << true << "Draw NAME Time AvgTime"
                                   << "Place NAME Short Go";
        // A judged class speaks of scores, and the round's description is not used in the
        // standings.
        QTest::newRow("judged") << "Judged" << "Short Go" << true << 2 << true << "Draw NAME Score AvgScore"
                                << "Place NAME Score";
    }

    // Needs no event or entries: the values that the heads depend on are set straight on the
    // objects.
    void columnHeads()
    {
        QFETCH(QString, etype);
        QFETCH(QString, rdesc);
        QFETCH(bool, times);
        QFETCH(int, round);
        QFETCH(bool, useTime);
        TConnected c;
        Setting();
        // Comes after Setting(), which turns the animals on; the expected heads have no animal
        // column.
        SysObj->ShowHorses = false;
        EClassObj->EType = etype;
        EClassObj->Rounds = 3;
        SysObj->RDesc = rdesc;
        SysObj->Times = times;
        SysObj->RRound = round;
        SysObj->UseTime = useTime;
        RaceObj->RType = QStringLiteral("Long");
        TPdf pdf;
        // The two head methods print into a report that is already open, so the test opens and
        // closes it around them.
        PrnObj->BeginReport(QStringLiteral("Heads"), poPortrait);
        RaceObj->RidersColumnNames();
        RaceObj->StandingsColNames();
        PrnObj->EndReport();
        const QStringList l = Lines(pdf.Path);
        // No heading is printed, so the run list's heads are the first line and those of the
        // standings the second. QTEST compares with the named column of the current data row.
        QTEST(l.value(0), "riders");
        QTEST(l.value(1), "standings");
    }

    // Prints the report once in full to learn its length, aborts it the second time, and prints it
    // a third time to see that the abort leaves nothing behind.
    void abortStopsALongPrint()
    {
        TConnected c;
        TDialogRecorder rec;
        // 412 entries in all, enough for several pages.
        PaidRound(400);
        int full = 0;
        {
            TPdf pdf(QStringLiteral("full.pdf"));
            RaceObj->PrintPayouts();
            full = PdfPageCount(pdf.Path);
        }
        // A short report could be finished before the button is pressed, and the comparison of
        // page counts would mean little.
        QVERIFY(full >= 6);

        TPdf pdf(QStringLiteral("aborted.pdf"));
        // The user presses "Abort Printing" while the job prints: the
        // window is served every 20 ms or so, so on a fast machine the
        // whole job takes only a few of those turns.
        bool pressed = false;
        QTimer press;
        // An interval of 0 fires on each turn of the event loop, so the earliest turn in which the
        // window is visible is used.
        press.setInterval(0);
        connect(&press, &QTimer::timeout, [&] {
            // Pressed once only; further turns during the same job do nothing.
            if (!pressed && AbortForm->isVisible()) {
                pressed = true;
                AbortForm->BitBtn1->click();
            }
        });
        // Started beforehand because PrintPayouts() does not return until the job has ended. The
        // timer gets its turns from inside that call.
        press.start();
        RaceObj->PrintPayouts();
        // Stopped before the checks and before the next print, which has to run undisturbed.
        press.stop();
        // Without this check a job that ended before the window was seen would not be told from
        // one that ignored the button.
        QVERIFY(pressed);
        QVERIFY(Printer()->Aborted());
        QVERIFY(!Printer()->Printing());
        QVERIFY(!AbortForm->isVisible());
        // The aborted file is still readable but has fewer pages than the full one.
        QVERIFY(PdfPageCount(pdf.Path) < full);
        // The next job prints in full again.
        RaceObj->PrintPayouts();
        QCOMPARE(PdfPageCount(pdf.Path), full);
    }
};

// As the class is declared in this source file, its moc code is included below, after the
// declaration it needs.
QTEST_MAIN(TestRaceReports)
#include "test_racereports.moc"
