// The run list's column-title commands: the sort each column offers, the
// choices the sort dialog enables, numbering and clearing a column, draw
// groups by draw position, carry-overs, accumulated times, and the columns
// that hand over to the drag and stock commands or do nothing.

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "core/GaugeFormU.h"
#include "core/OrderFrmU.h"
#include "core/QryModU.h"
#include "events/EventsU.h"
#include "mainwindow/MainFrmU.h"
#include "platform/DialogsU.h"
#include "races/CarryFrmU.h"
#include "races/RacesU.h"
#include "races/tests/RaceFixtureU.h"

using namespace Testing;
using namespace RaceFixture;

namespace {

// Checks the commands behind the run list's column titles, both in the stored rows and on screen.
// A test fills a round, opens it, and then clicks a title or calls RidersQrySort while a recorder
// answers the dialogs that come up. Shown() reads the open run-list query from top to bottom,
// whereas Stored() reads the table by name, so comparing the two shows whether the screen kept up.
// Rows changed directly by SQL reach the run list only after OpenRound() has loaded the round
// again.
const QString Open = QStringLiteral("Open");
// Fixed to class Open, round 1, and so is Stored(), which uses it. A test of another round has to
// bring its own condition.
const QString InRound = QStringLiteral("WHERE ECLASS = 'Open' AND ROUND_NUM = 1");

// Selects the class and round and runs the two change handlers, class before round, since a round
// belongs to its class. Tests call it again after direct table changes to reload the list and the
// flags kept in SysObj.
void OpenRound(const QString &cls = Open, int round = 1)
{
    Select(cls, round);
    RaceObj->ChangeClass();
    RaceObj->ChangeRound();
}

// Five entries whose every sortable column orders them differently. Draw
// groups 2, 9 and 10 come out differently as numbers and as text.
void MakeRound()
{
    MakeEvent();
    MakeClass(Open, 1);
    // Qualified because inside this function its own name hides the fixture's MakeRound.
    RaceFixture::MakeRound(Open, 1);
    // The members stand in the same order as the values in the table below, which fills them by
    // position. Moving one means moving its column too.
    struct TEntry {
        const char *Name, *Horse, *Group;
        int Draw, Run;
        double Time;
        int Cows, Cows1;
        double Time1;
        int Points, Team;
        const char *Div;
        int Place;
    };
    // Some ties are deliberate, to bring out the second sort key: Abby and Cole both have 5
    // points, and Abby and Dana share group 9. Eve is the run without a time, with 999, "NT" and
    // place 0.
    const TEntry entries[] = {
        {"Cole", "Bay", "10", 1, 3, 15.5, 1, 2, 30, 5, 2, "1D", 2},
        {"Abby", "Sorrel", "9", 2, 1, 14.2, 2, 3, 31, 5, 1, "1D", 1},
        {"Dana", "Grey", "9", 1, 5, 16.1, 0, 2, 29, 1, 3, "2D", 1},
        {"Beth", "Roan", "10", 2, 2, 13.9, 3, 1, 28, 3, 4, "1D", 3},
        {"Eve", "Black", "2", 1, 4, 999, 4, 3, 33, 0, 5, "NT", 0},
    };
    // The single time goes into both RTIME and VTIME, so sorting and clearing start from equal
    // values.
    for (const TEntry &e : entries)
        AddEntry(Open, 1, QString::fromLatin1(e.Name),
                 {{QStringLiteral("HORSE"), QString::fromLatin1(e.Horse)},
                  {QStringLiteral("DGROUP"), QString::fromLatin1(e.Group)},
                  {QStringLiteral("RDRAW"), e.Draw},
                  {QStringLiteral("RUN"), e.Run},
                  {QStringLiteral("RTIME"), e.Time},
                  {QStringLiteral("VTIME"), e.Time},
                  {QStringLiteral("COWS"), e.Cows},
                  {QStringLiteral("COWS1"), e.Cows1},
                  {QStringLiteral("RTIME1"), e.Time1},
                  {QStringLiteral("POINTS"), e.Points},
                  {QStringLiteral("TEAMID"), e.Team},
                  {QStringLiteral("DIV"), QString::fromLatin1(e.Div)},
                  {QStringLiteral("PLACE"), e.Place}});
    // Opened last, so that the run list is loaded with all five entries.
    OpenRound();
}

// A column of the run list as the screen shows it, top to bottom.
QVariantList Shown(const char *field)
{
    TQuery &r = *QryMod->RidersQry;
    // The field's position is looked up once, and the rows are then read by number, in the order
    // the list currently holds them.
    const int i = r.FieldByName(QString::fromLatin1(field))->Index;
    QVariantList out;
    for (int row = 0; row < r.RecordCount(); ++row)
        out << r.RowValue(row, i);
    return out;
}

// The order of names on screen, which is how the tests recognise a sort.
QStringList ShownNames()
{
    QStringList out;
    for (const QVariant &v : Shown("RNAME"))
        out << v.toString();
    return out;
}

// A column of the stored rows, by name.
QVariantList Stored(const QString &column)
{
    // Ordered by name, so with the usual five entries the values always belong to Abby, Beth,
    // Cole, Dana and Eve in turn, whatever the screen's sort.
    return Column(QStringLiteral("Riders"), column, InRound, {}, QStringLiteral("RNAME"));
}

// Splits at spaces, so the names of test entries must be single words.
QStringList Names(const char *list) { return QString::fromLatin1(list).split(u' ', Qt::SkipEmptyParts); }

// What the sort dialog offered: "S" numbering, "C" clearing, "A" averages
// enabled, "-" each one disabled.
struct TOffer {
    // Stays false if the sort dialog never opened, which is how a column without a dialog is
    // recognised.
    bool Shown = false;
    // Read before the test makes its own choice, so it tells what the dialog itself had selected
    // on opening.
    bool AscendingPreset = false;
    // Always three places in the order S, C, A: "SC-" means numbering and clearing are offered but
    // averages are not. Empty if there was no dialog.
    QString Enabled;
};

// A title click answered in the sort dialog with choice (an object name)
// and OK (or Cancel); confirm answers the overwrite question.
TOffer Click(TDialogRecorder &rec, const QString &field, const QString &choice = QStringLiteral("AscendingCk"),
             bool ok = true, int confirm = mrYes)
{
    TOffer offer;
    rec.FillForms([&](QDialog *d) {
        // The state is recorded before the choice is set, since the choice changes the radio
        // buttons. Any other dialog skips this part and only gets its OK or Cancel button clicked.
        if (d == OrderFrm) {
            offer.Shown = true;
            offer.AscendingPreset = OrderFrm->AscendingCk->isChecked();
            offer.Enabled = QString(OrderFrm->SequentialCk->isEnabled() ? u'S' : u'-')
                            + (OrderFrm->ClearCk->isEnabled() ? u'C' : u'-')
                            + (OrderFrm->ComputeAvgCk->isEnabled() ? u'A' : u'-');
            d->findChild<QRadioButton *>(choice)->setChecked(true);
            // Only numbering and clearing ask the overwrite question, and only after OK. The
            // answer has to be queued before the click below, because the question comes up while
            // that click is still being handled.
            if (ok && (choice == u"SequentialCk" || choice == u"ClearCk"))
                rec.Answer(confirm);
        }
        (ok ? d->findChild<QPushButton *>(QStringLiteral("OkBtn"))
            : d->findChild<QPushButton *>(QStringLiteral("CancelBtn")))
            ->click();
    });
    MainFrm->RidersGridTitleButtonClick(field);
    // The callback refers to local variables of this call, so it must be removed before returning;
    // a later dialog would otherwise run it on variables that no longer exist.
    rec.OnForm = {};
    return offer;
}

// Must follow the program's wording. The sort test checks that this question was not seen, and an
// outdated text would let that check pass without proving anything.
const QString Overwrite = QStringLiteral("This process will write over the existing field. Continue?");

} // namespace

// Each test connects through its own TConnected before it creates any rows, so renumbered or
// cleared columns do not reach the next test or data row.
class TestColumnCmds : public QObject {
    Q_OBJECT

private slots:
    void titleSortsByItsColumn_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("enabled"); // empty: no dialog
        QTest::addColumn<QStringList>("order");
        const QString up = QStringLiteral("AscendingCk"), down = QStringLiteral("DescendingCk");
        QTest::newRow("name up") << "RNAME" << up << "--A" << Names("Abby Beth Cole Dana Eve");
        QTest::newRow("name down") << "RNAME" << down << "--A" << Names("Eve Dana Cole Beth Abby");
        QTest::newRow("animal down") << "HORSE" << down << "---" << Names("Abby Beth Dana Eve Cole");
        // Group 10 after group 9.
        QTest::newRow("draw up, groups by number") << "RDRAW" << up << "SC-" << Names("Eve Dana Abby Cole Beth");
        // Only the draws are reversed; the groups still run 2, 9, 10. Group 9 therefore shows Abby
        // with draw 2 before Dana with draw 1.
        QTest::newRow("draw down within groups") << "RDRAW" << down << "SC-" << Names("Eve Abby Dana Beth Cole");
        QTest::newRow("run up") << "RUN" << up << "SC-" << Names("Abby Beth Cole Eve Dana");
        QTest::newRow("time up") << "RTIME" << up << "-C-" << Names("Beth Abby Cole Dana Eve");
        QTest::newRow("time down") << "RTIME" << down << "-C-" << Names("Eve Dana Cole Abby Beth");
        QTest::newRow("cows up") << "COWS" << up << "-C-" << Names("Dana Cole Abby Beth Eve");
        // The three entries of 1D come in the order of their places 1, 2, 3: Abby, Cole, Beth.
        QTest::newRow("div up") << "DIV" << up << "-C-" << Names("Abby Cole Beth Dana Eve");
        // The division counts before the place, and both run downwards: NT, 2D, then 1D with
        // places 3, 2, 1. By place alone Eve, with 0, would come last.
        QTest::newRow("place down") << "PLACE" << down << "-C-" << Names("Eve Dana Beth Cole Abby");
        // Most cattle first, then the shorter total.
        QTest::newRow("avg cows up") << "COWS1" << up << "-C-" << Names("Abby Eve Dana Cole Beth");
        // The cattle count comes before the time here too: fewest first, then the longer total.
        // With 2 head each, Cole's 30 precedes Dana's 29, so the list is the exact reverse of the
        // ascending cattle sort above.
        QTest::newRow("avg time down") << "RTIME1" << down << "SCA" << Names("Beth Cole Dana Eve Abby");
        // Abby and Cole tie at 5 points. Abby comes first in this row and in the descending one,
        // so the tie is not turned round with the direction.
        QTest::newRow("points up") << "POINTS" << up << "SCA" << Names("Eve Dana Beth Abby Cole");
        QTest::newRow("points down") << "POINTS" << down << "SCA" << Names("Abby Cole Beth Dana Eve");
        QTest::newRow("team, no dialog") << "TEAMID" << up << "" << Names("Abby Cole Dana Beth Eve");
    }
    void titleSortsByItsColumn()
    {
        QFETCH(QString, field);
        QFETCH(QString, choice);
        QFETCH(QString, enabled);
        QFETCH(QStringList, order);
        TConnected c;
        MakeRound();
        TDialogRecorder rec;
        const TOffer offer = Click(rec, field, choice);
        QCOMPARE(offer.Shown, !enabled.isEmpty());
        if (offer.Shown) {
            // Ascending must be preselected whatever the test goes on to choose.
            QVERIFY(offer.AscendingPreset);
            QCOMPARE(offer.Enabled, enabled);
        }
        QCOMPARE(ShownNames(), order);
        // A plain sort changes no entry values, so it must not ask to overwrite anything.
        QVERIFY(!rec.Saw(Overwrite));
    }

    // Outside timed classes the team breaks a tie of group and draw.
    void drawSortOfAJudgedClassGoesByTeam()
    {
        TConnected c;
        MakeEvent();
        MakeClass(Open, 1, {{QStringLiteral("ETYPE"), QStringLiteral("Judged")}});
        RaceFixture::MakeRound(Open, 1);
        // All three share group and draw, and they are added with teams 3, 2, 1. The expected
        // Beth, Abby, Cole is the team order and matches neither the order of adding nor the
        // names.
        for (const auto &[name, team] : {std::pair{"Cole", 3}, std::pair{"Abby", 2}, std::pair{"Beth", 1}})
            AddEntry(Open, 1, QString::fromLatin1(name),
                     {{QStringLiteral("DGROUP"), QStringLiteral("1")}, {QStringLiteral("RDRAW"), 1},
                      {QStringLiteral("TEAMID"), team}});
        OpenRound();
        TDialogRecorder rec;
        Click(rec, QStringLiteral("RDRAW"));
        QCOMPARE(ShownNames(), Names("Beth Abby Cole"));
    }

    void clearFieldEmptiesTheColumn_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QString>("caption"); // empty: one statement, no progress
        QTest::newRow("time") << "RTIME" << QStringList{"RTIME"} << "Clearing Times";
        QTest::newRow("cows") << "COWS" << QStringList{"COWS"} << "Clearing Cows";
        // Clearing from the place column empties the divisions as well, so both columns are
        // checked.
        QTest::newRow("divs from place") << "PLACE" << QStringList{"DIV", "PLACE"} << "Clearing Divs";
        QTest::newRow("run") << "RUN" << QStringList{"RUN"} << "Clearing Run";
        QTest::newRow("draw") << "RDRAW" << QStringList{"RDRAW"} << "Clearing Draw";
        QTest::newRow("avg cows") << "COWS1" << QStringList{"COWS1"} << "";
        QTest::newRow("avg time") << "RTIME1" << QStringList{"RTIME1"} << "";
    }
    void clearFieldEmptiesTheColumn()
    {
        QFETCH(QString, field);
        QFETCH(QStringList, columns);
        QFETCH(QString, caption);
        TConnected c;
        MakeRound();
        // The progress window is shared and keeps its last caption. Blanking it first lets an
        // empty caption at the end prove that no progress was shown.
        GaugeForm->setWindowTitle(QString());
        TDialogRecorder rec;
        Click(rec, field, QStringLiteral("ClearCk"));
        QVERIFY(rec.Saw(Overwrite));
        for (const QString &col : columns) {
            // Checks the table and then the screen, because a cleared column that is still shown
            // with its old values would count as a failure too.
            for (const QVariant &v : Stored(col))
                QVERIFY2(v.isNull(), qPrintable(col));
            for (const QVariant &v : Shown(col.toLatin1().constData()))
                QVERIFY2(v.isNull(), qPrintable(col + QStringLiteral(" on screen")));
        }
        // Clearing times treats the two time columns differently: RTIME becomes null, but VTIME
        // becomes 0 in all five rows.
        if (field == u"RTIME")
            QCOMPARE(Stored(QStringLiteral("VTIME")), QVariantList(5, 0.0));
        QCOMPARE(GaugeForm->windowTitle(), caption);
        QVERIFY(!GaugeForm->isVisible());
    }

    void cancelOrNoChangesNothing_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("column");
        // Cancel closes the sort dialog before the overwrite question can come up; the rows with
        // No get as far as the question and refuse there.
        QTest::newRow("numbering draw, Cancel") << "RDRAW" << "SequentialCk" << false << "RDRAW";
        QTest::newRow("numbering draw, No") << "RDRAW" << "SequentialCk" << true << "RDRAW";
        QTest::newRow("clearing times, No") << "RTIME" << "ClearCk" << true << "RTIME";
        QTest::newRow("clearing avg cows, No") << "COWS1" << "ClearCk" << true << "COWS1";
    }
    void cancelOrNoChangesNothing()
    {
        QFETCH(QString, field);
        QFETCH(QString, choice);
        QFETCH(bool, ok);
        QFETCH(QString, column);
        TConnected c;
        MakeRound();
        const QVariantList before = Stored(column);
        const QStringList order = ShownNames();
        // Kept because numbering the draw also switches this flag on; a refused command must leave
        // it as it was, along with the values and the order on screen.
        const bool drawn = SysObj->RDraw;
        TDialogRecorder rec;
        Click(rec, field, choice, ok, mrNo);
        QCOMPARE(Stored(column), before);
        QCOMPARE(ShownNames(), order);
        QCOMPARE(SysObj->RDraw, drawn);
    }

    void numberingTheDrawFollowsTheScreen()
    {
        TConnected c;
        MakeRound();
        TDialogRecorder rec;
        // Numbering follows the order on screen, so this sort decides who gets which number.
        Click(rec, QStringLiteral("RNAME"));
        Click(rec, QStringLiteral("RDRAW"), QStringLiteral("SequentialCk"));
        // Sorted by name, then numbered: an alphabetical draw.
        QCOMPARE(Stored(QStringLiteral("RDRAW")), (QVariantList{1, 2, 3, 4, 5}));
        // The rows stay where they were when numbered. Sorted again by group and draw, the column
        // would read 5, 1, 4, 2, 3, because the entries keep their groups.
        QCOMPARE(Shown("RDRAW"), (QVariantList{1, 2, 3, 4, 5}));
        QCOMPARE(GaugeForm->windowTitle(), QStringLiteral("Numbering Records"));
        QVERIFY(SysObj->RDraw);
        QVERIFY(!SysObj->Standings);
        // The flag is also stored with the round, so it survives reopening.
        QCOMPARE(Column(QStringLiteral("EClassesDet"), QStringLiteral("RDRAW")), QVariantList{true});
    }

    // Each entry's ledger line carries its draw; a line of no entry of the
    // round keeps its own.
    void numberingTheDrawKeepsTheLedgerInStep()
    {
        TConnected c;
        MakeRound();
        // Read in name order, so the line made at position i belongs to the i-th name and should
        // receive draw i + 1 after the numbering below.
        const QVariantList recs = Column(QStringLiteral("Riders"), QStringLiteral("REC"), InRound, {}, QStringLiteral("RNAME"));
        QList<int> lines;
        for (int i = 0; i < recs.size(); ++i) {
            // 77 is a draw that the numbering of five entries cannot produce, so a line that was
            // not updated stands out.
            lines << AddLine({{QStringLiteral("RNAME"), QStringLiteral("line %1").arg(i)}, {QStringLiteral("RDRAW"), 77}});
            Exec(QStringLiteral("UPDATE Riders SET GJREC = :G WHERE REC = :R"),
                 {{QStringLiteral("G"), lines.last()}, {QStringLiteral("R"), recs[i]}});
        }
        const int other = AddLine({{QStringLiteral("RDRAW"), 77}});
        // Commits the new links and reloads the round, so that the run list knows each entry's
        // ledger line before the numbering starts.
        ServerMod->BKTransaction->CommitRetaining();
        OpenRound();
        TDialogRecorder rec;
        Click(rec, QStringLiteral("RNAME"));
        Click(rec, QStringLiteral("RDRAW"), QStringLiteral("SequentialCk"));
        QVariantList drawn;
        for (int line : lines)
            drawn << Value(QStringLiteral("Journal"), QStringLiteral("RDRAW"), line);
        // By name, as numbered: the lines were made in name order.
        QCOMPARE(drawn, (QVariantList{1, 2, 3, 4, 5}));
        QCOMPARE(Value(QStringLiteral("Journal"), QStringLiteral("RDRAW"), other), QVariant(77));
    }

    // Two entries on one line: the line follows the entry of the lower
    // record number, whatever the screen's order.
    void aSharedLineFollowsItsFirstEntry()
    {
        TConnected c;
        MakeRound();
        const int line = AddLine({{QStringLiteral("RDRAW"), 77}});
        // Made in the order Cole, Abby, Dana, Beth: Dana's record comes first.
        Exec(QStringLiteral("UPDATE Riders SET GJREC = :G WHERE RNAME IN ('Dana', 'Beth')"), {{QStringLiteral("G"), line}});
        ServerMod->BKTransaction->CommitRetaining();
        OpenRound();
        TDialogRecorder rec;
        Click(rec, QStringLiteral("RNAME"));
        Click(rec, QStringLiteral("RDRAW"), QStringLiteral("SequentialCk"));
        // By name Dana is fourth (Beth second), in group 9 with 16.1.
        QCOMPARE(Value(QStringLiteral("Journal"), QStringLiteral("RDRAW"), line), QVariant(4));
        // Group and time must come from the same entry as the draw. Beth, who shares the line,
        // would have given group 10 and 13.9.
        QCOMPARE(Value(QStringLiteral("Journal"), QStringLiteral("DGROUP"), line).toString(), QStringLiteral("9"));
        QCOMPARE(Value(QStringLiteral("Journal"), QStringLiteral("VTIME"), line).toDouble(), 16.1);
    }

    void clearingTheDrawLeavesTheStoredFlag()
    {
        TConnected c;
        MakeRound();
        TDialogRecorder rec;
        // A sort by draw switches the flag on and stores it with the round, which gives the
        // clearing below something to leave behind.
        Click(rec, QStringLiteral("RDRAW"));
        QCOMPARE(Column(QStringLiteral("EClassesDet"), QStringLiteral("RDRAW")), QVariantList{true});
        Click(rec, QStringLiteral("RDRAW"), QStringLiteral("ClearCk"));
        QVERIFY(!SysObj->RDraw);
        QCOMPARE(Column(QStringLiteral("EClassesDet"), QStringLiteral("RDRAW")), QVariantList{true});
        // Clearing switched the flag off in memory only. Loading the round again takes it from the
        // stored row, so it comes back on.
        OpenRound();
        QVERIFY(SysObj->RDraw);
    }

    void sortingTheDrawAfterPayoutsAsks_data()
    {
        QTest::addColumn<bool>("payouts");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("payoutsAfter");
        QTest::newRow("no payouts: no question") << false << int(mrYes) << false;
        // Answering No keeps the payouts state both in SysObj and in the stored PAID column; Yes
        // ends it in both. Without payouts the answer is never asked for.
        QTest::newRow("No keeps the payouts state") << true << int(mrNo) << true;
        QTest::newRow("Yes shows the draw order") << true << int(mrYes) << false;
    }
    void sortingTheDrawAfterPayoutsAsks()
    {
        QFETCH(bool, payouts);
        QFETCH(int, answer);
        QFETCH(bool, payoutsAfter);
        TConnected c;
        MakeRound();
        Exec(QStringLiteral("UPDATE EClassesDet SET PAID = :P"), {{QStringLiteral("P"), payouts}});
        ServerMod->BKTransaction->CommitRetaining();
        // PAID was changed by SQL, so the round has to be loaded again before SysObj->Payouts
        // reflects it.
        OpenRound();
        TDialogRecorder rec;
        rec.FillForms([&](QDialog *d) {
            // Queued before OK, since the payouts question follows from that click. Without
            // payouts it simply goes unused.
            rec.Answer(answer);
            d->findChild<QPushButton *>(QStringLiteral("OkBtn"))->click();
        });
        RaceObj->RidersQrySort(QStringLiteral("RDRAW"));
        const QString question = QStringLiteral(
            "Payouts have already been generated, do you want to maintain a By Draw Order sorting of the run list?");
        QCOMPARE(rec.Saw(question), payouts);
        QCOMPARE(SysObj->Payouts, payoutsAfter);
        // Holds for all three rows: the draw flag is set even if the user keeps the payouts state.
        QVERIFY(SysObj->RDraw);
        QCOMPARE(Column(QStringLiteral("EClassesDet"), QStringLiteral("PAID")), QVariantList{payoutsAfter});
        OpenRound();
        // Checked after reopening, so it shows which order the stored flags bring back: by draw
        // once the payouts state is gone.
        if (!payoutsAfter)
            QCOMPARE(ShownNames(), Names("Eve Dana Abby Cole Beth"));
    }

    // The run numbers go straight to the table and the rows on screen show
    // them, so a later edit of a row cannot put its old number back.
    void numberingRunsKeepsTheScreenInStep()
    {
        TConnected c;
        MakeRound();
        TDialogRecorder rec;
        Click(rec, QStringLiteral("RNAME"));
        Click(rec, QStringLiteral("RUN"), QStringLiteral("SequentialCk"));
        QCOMPARE(Stored(QStringLiteral("RUN")), (QVariantList{1, 2, 3, 4, 5}));
        QCOMPARE(Shown("RUN"), (QVariantList{1, 2, 3, 4, 5}));
        QCOMPARE(ShownNames(), Names("Abby Beth Cole Dana Eve"));
        TQuery &r = *QryMod->RidersQry;
        // The first row on screen is Abby, who also comes first in Stored(), so the 7 typed here
        // is expected at the front of that list.
        r.First();
        r.Edit();
        r.FieldByName(QStringLiteral("COWS"))->SetAsInteger(7);
        r.Post();
        QCOMPARE(Stored(QStringLiteral("RUN")), (QVariantList{1, 2, 3, 4, 5}));
        QCOMPARE(Stored(QStringLiteral("COWS")).first().toInt(), 7);
    }

    // The numbers go to the table many rows a statement: in a list longer
    // than one statement's rows, every row gets its own place.
    void numberingALongListNumbersEveryRow()
    {
        TConnected c;
        MakeEvent();
        MakeClass(Open, 1);
        RaceFixture::MakeRound(Open, 1);
        // Names are added from R249 down to R000, and all rows start with run 7. Sorting by name
        // thus reverses the order of adding, and a row missed by the numbering would keep its 7.
        // The three padded digits make text order equal number order.
        const int n = 250;
        for (int i = 0; i < n; ++i)
            AddEntry(Open, 1, QStringLiteral("R%1").arg(n - 1 - i, 3, 10, QChar(u'0')), {{QStringLiteral("RUN"), 7}});
        OpenRound();
        TDialogRecorder rec;
        Click(rec, QStringLiteral("RNAME"));
        Click(rec, QStringLiteral("RUN"), QStringLiteral("SequentialCk"));
        QVariantList places;
        for (int i = 1; i <= n; ++i)
            places << i;
        QCOMPARE(Stored(QStringLiteral("RUN")), places);
        QCOMPARE(Shown("RUN"), places);
    }

    void groupValueSetsTheGroupOfADrawRange_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("groups"); // by name: Abby Beth Cole Dana Eve
        // The range goes by draw alone, across groups: Abby in group 9 and Beth in group 10 both
        // have draw 2, and both move to 11.
        QTest::newRow("draw 2 into group 11") << "2" << "2" << "11" << true
                                              << QStringList{"11", "11", "10", "9", "2"};
        // The five entries have draws 1 or 2, so this range takes in the whole round.
        QTest::newRow("draws 1 to 2 into group 3") << "1" << "2" << "3" << true
                                                   << QStringList{"3", "3", "3", "3", "3"};
        // Both ends of the range must be numbers. If one is blank or unreadable, the groups stay
        // as MakeRound() set them, even after OK.
        QTest::newRow("an empty value does nothing") << "1" << "" << "3" << true
                                                     << QStringList{"9", "10", "10", "9", "2"};
        QTest::newRow("no number does nothing") << "1" << "x" << "3" << true
                                                << QStringList{"9", "10", "10", "9", "2"};
        QTest::newRow("Cancel does nothing") << "1" << "2" << "3" << false
                                             << QStringList{"9", "10", "10", "9", "2"};
    }
    void groupValueSetsTheGroupOfADrawRange()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, group);
        QFETCH(bool, ok);
        QFETCH(QStringList, groups);
        TConnected c;
        MakeRound();
        QString caption;
        TDialogRecorder rec;
        rec.FillForms([&](QDialog *d) {
            caption = d->windowTitle();
            d->findChild<QLineEdit *>(QStringLiteral("BegDrawVal"))->setText(from);
            d->findChild<QLineEdit *>(QStringLiteral("EndDrawVal"))->setText(to);
            d->findChild<QLineEdit *>(QStringLiteral("GroupVal"))->setText(group);
            d->findChild<QPushButton *>(ok ? QStringLiteral("OkBtn") : QStringLiteral("CancelBtn"))->click();
        });
        RaceObj->RidersQrySort(QStringLiteral("DGroup"));
        // Shows that the dialog really came up, which matters most in the rows where nothing is
        // expected to change.
        QCOMPARE(caption, QStringLiteral("Set Group Value"));
        QStringList stored;
        for (const QVariant &v : Stored(QStringLiteral("DGROUP")))
            stored << v.toString();
        QCOMPARE(stored, groups);
        // Only the row with group 11 tells the two orders apart: sorted as text, the groups would
        // read 10, 11, 11, 2, 9.
        if (ok && groups.first() == u"11") {
            // Shown by group as a number, then draw.
            QStringList shown;
            for (const QVariant &v : Shown("DGROUP"))
                shown << v.toString();
            QCOMPARE(shown, (QStringList{"2", "9", "10", "11", "11"}));
        }
    }

    void carryDialogMarksEveryEntry_data()
    {
        QTest::addColumn<QString>("choice"); // empty: Cancel
        QTest::addColumn<bool>("carry");
        QTest::newRow("check") << "CheckCarryOvers" << true;
        QTest::newRow("un-check") << "UnCheckCarryovers" << false;
        // Cancel is expected to leave the marks that the test sets on all entries beforehand.
        QTest::newRow("Cancel") << "" << true;
    }
    void carryDialogMarksEveryEntry()
    {
        QFETCH(QString, choice);
        QFETCH(bool, carry);
        TConnected c;
        MakeRound();
        Exec(QStringLiteral("UPDATE Riders SET CARRYOVER = TRUE"));
        ServerMod->BKTransaction->CommitRetaining();
        OpenRound();
        bool preset = false;
        TDialogRecorder rec;
        rec.FillForms([&](QDialog *d) {
            // The cast relies on the carry dialog being the only form this command opens.
            auto *f = static_cast<TCarryFrm *>(d);
            preset = f->CheckCarryOvers->isChecked();
            f->UnCheckCarryovers->setChecked(true); // the dialog comes up checked again next time
            if (choice.isEmpty()) {
                f->CancelBtn->click();
                // Leaves the callback, so OK is not clicked on a dialog that was just cancelled.
                return;
            }
            d->findChild<QRadioButton *>(choice)->setChecked(true);
            // Only marking the entries leads to the question about incentive classes. Its answer
            // must be waiting before OK is clicked.
            if (choice == u"CheckCarryOvers")
                rec.Answer(mrNo); // no carrying of times to incentive classes
            f->OkBtn->click();
        });
        // Runs the command twice on purpose. The first run leaves the un-check choice or the
        // test's own choice behind, and preset keeps what the second run found, so the dialog has
        // to reset itself on each opening.
        RaceObj->RidersQrySort(QStringLiteral("CARRYOVER"));
        RaceObj->RidersQrySort(QStringLiteral("CARRYOVER"));
        QVERIFY(preset);
        QCOMPARE(Stored(QStringLiteral("CARRYOVER")), QVariantList(5, carry));
        QCOMPARE(Shown("CARRYOVER"), QVariantList(5, carry));
        QCOMPARE(rec.Saw(QStringLiteral("Carry times to incentive classes?")), carry && !choice.isEmpty());
    }

    // Round 3 after a long go and a final: the long go counts, the final
    // does not; a missing run counts 0; past 900 is no time.
    void computeAvgTotalsTheLongAndShortRounds()
    {
        TConnected c;
        MakeEvent();
        MakeClass(Open, 1);
        RaceFixture::MakeRound(Open, 1);
        RaceFixture::MakeRound(Open, 2, {{QStringLiteral("ETYPE"), QStringLiteral("Finals")}});
        RaceFixture::MakeRound(Open, 3, {{QStringLiteral("ETYPE"), QStringLiteral("Short")}});
        // Writes the time to both RTIME and VTIME, as timed entries have them elsewhere in these
        // tests.
        const auto entry = [](int round, const char *name, double t) {
            AddEntry(Open, round, QString::fromLatin1(name),
                     {{QStringLiteral("RTIME"), t}, {QStringLiteral("VTIME"), t}, {QStringLiteral("RDRAW"), 1}});
        };
        entry(1, "Abby", 15.2);
        entry(1, "Beth", 14.0);
        entry(2, "Abby", 10.0);
        entry(3, "Abby", 14.9);
        entry(3, "Beth", 950);
        entry(3, "Cole", 16.0);
        OpenRound(Open, 3);
        TDialogRecorder rec;
        // Only the entries of the open round 3 receive a total, so the other rounds serve as input
        // alone.
        Click(rec, QStringLiteral("RTIME1"), QStringLiteral("ComputeAvgCk"));
        QCOMPARE(GaugeForm->windowTitle(), QStringLiteral("Computing Average"));
        QVERIFY(!GaugeForm->isVisible());
        const QVariantList totals = Column(QStringLiteral("Riders"), QStringLiteral("RTIME1"),
                                           QStringLiteral("WHERE ROUND_NUM = 3"), {}, QStringLiteral("RNAME"));
        // Abby: 15.2 + 14.9 = 30.1, without the 10.0 from the final. Beth's 950 is past the limit,
        // so her total is 999.999 and not 964. Cole did not run in round 1 and keeps his 16.0.
        QCOMPARE(totals, (QVariantList{30.1, 999.999, 16.0}));
        // Totals belong to the round they were computed for; rows of the earlier rounds must stay
        // null.
        for (const QVariant &v :
             Column(QStringLiteral("Riders"), QStringLiteral("RTIME1"), QStringLiteral("WHERE ROUND_NUM < 3")))
            QVERIFY(v.isNull());
        QVERIFY(Shown("RTIME1").contains(30.1));
    }

    void columnsWithoutADialog_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message"); // empty: nothing shown
        QTest::newRow("go") << "GO" << "";
        QTest::newRow("seed") << "SEED" << "";
        // The drag and stock commands take over from the sort here, and each stops with its own
        // message, because the round has no draw and no entries.
        QTest::newRow("drag on a round without a draw") << "RDRAG" << "Unable to set drag. There is no draw.";
        QTest::newRow("stock of an empty round") << "STOCK" << "There are no records to process!";
    }
    void columnsWithoutADialog()
    {
        QFETCH(QString, field);
        QFETCH(QString, message);
        TConnected c;
        MakeEvent();
        MakeClass(Open, 1);
        // The fixture's round is used without entries; the five entries of the local MakeRound()
        // would keep the empty-round message from appearing.
        RaceFixture::MakeRound(Open, 1);
        OpenRound();
        TDialogRecorder rec;
        MainFrm->RidersGridTitleButtonClick(field);
        QCOMPARE(rec.Texts(), message.isEmpty() ? QStringList() : QStringList{message});
        // The list must still be open after a command that did nothing or stopped early, or the
        // screen would be left without its rows.
        QVERIFY(QryMod->RidersQry->Active());
    }
};

// As in the other test program, this supplies main(), and the .moc include is needed for the
// Q_OBJECT class defined in this .cpp file.
QTEST_MAIN(TestColumnCmds)
#include "test_columncmds.moc"
