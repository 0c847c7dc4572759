// Draws of a class round: every entry one position, added groups after the
// highest position, groups in number order, runs of one contestant kept
// apart, stock dealt per team, heats, and the drag marks.

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTest>
#include <algorithm>

#include "core/QryModU.h"
#include "events/EventsU.h"
#include "platform/DialogsU.h"
#include "races/DragFrmU.h"
#include "races/DrawOrderFrmU.h"
#include "races/RacesU.h"
#include "races/tests/RaceFixtureU.h"

using namespace Testing;
using namespace RaceFixture;

namespace {

// Runs the draw commands of the race object on small rounds and checks what they store. A test
// typically adds entries, calls OpenRound so that the race object works on the round, and starts a
// command while a TDialogRecorder fills in the dialogs and answers the questions it raises.
// Results are mostly read back from the Riders and EClassesDet tables, so the checks cover stored
// rows and not just values in memory. RaceObj, SysObj, EventObj and DrawOrderFrm are shared
// objects that the tests also set directly, after the round is opened and before the command that
// uses the value.
const QString Open = QStringLiteral("Open");
// The class name and round number are spelled out here, so this text must be kept in step with
// Open and with the round MakeOpen creates; otherwise Drawn finds no rows.
const QString InRound = QStringLiteral("WHERE ECLASS = 'Open' AND ROUND_NUM = 1");

// Takes up the class before the round, because a round is looked up within its class. Entries
// added later do not need another call for GenDraw: addDrawAppendsAGroupAndLeavesEarlierGroups
// adds three after it and expects them to be drawn.
void OpenRound(int round = 1)
{
    Select(Open, round);
    RaceObj->ChangeClass();
    RaceObj->ChangeRound();
}

// The hash sets columns of the round's own row in EClassesDet, for example DSPLIT for the spacing
// of runs or RIDERS for the size of a heat.
void MakeOpen(const QVariantHash &round = {})
{
    MakeEvent();
    MakeClass(Open, 1);
    MakeRound(Open, 1, round);
}

// Group is text, as stored, so as text "10" would sort before "2"; Draw is a number, and 0 means
// the entry has no position yet.
struct TRow {
    QString Name;
    QString Group;
    int Draw = 0;
};

// The round's rows in position order.
QList<TRow> Drawn()
{
    // REC breaks ties, so entries that share a position, such as undrawn ones at 0, still come
    // back in a fixed order.
    auto q = Select(QStringLiteral("SELECT RNAME, DGROUP, RDRAW FROM Riders ") + InRound
                    + QStringLiteral(" ORDER BY RDRAW, REC"));
    QList<TRow> out;
    for (; !q->Eof(); q->Next())
        out << TRow{q->Fields()[0]->AsString(), q->Fields()[1]->AsString(), q->Fields()[2]->AsInteger()};
    return out;
}

// Drawn sorts by position, so comparing this list with OneTo(n) catches gaps, duplicates and lost
// rows at once: positions 1, 2, 2, 4 differ from 1, 2, 3, 4.
QList<int> Positions(const QList<TRow> &rows)
{
    QList<int> out;
    for (const TRow &r : rows)
        out << r.Draw;
    return out;
}

QList<int> OneTo(int n)
{
    QList<int> out;
    for (int i = 1; i <= n; ++i)
        out << i;
    return out;
}

// Preset leaves the dialog's own choice alone; the other two override it.
enum TChoice { Preset, New, Add };

// The draw command answered with OK; which choice the dialog came up with.
QString Draw(TDialogRecorder &rec, TChoice choice = Preset)
{
    QString preset;
    // The handler runs inside GenDraw below and refers to locals of this call, so it is only good
    // until Draw returns.
    rec.FillForms([&](QDialog *) {
        // Read before the choice is changed, or the result would report the test's choice instead
        // of the dialog's.
        preset = DrawOrderFrm->NewDrawCk->isChecked() ? QStringLiteral("new") : QStringLiteral("add");
        if (choice != Preset)
            (choice == New ? DrawOrderFrm->NewDrawCk : DrawOrderFrm->AddDrawCk)->setChecked(true);
        // Clicked last, because OK takes the settings as they stand at that moment.
        DrawOrderFrm->OkBtn->click();
    });
    RaceObj->GenDraw();
    return preset;
}

// Reads the first round row, which is enough as long as a test creates a single round. Without a
// row, value(0) gives an empty variant and the result is false.
bool RoundDrawn() { return Column(QStringLiteral("EClassesDet"), QStringLiteral("RDRAW")).value(0).toBool(); }

} // namespace

// Qt Test calls the private slots one by one. Each test declares its TConnected before the
// recorder and any query, so it is destroyed after them.
class TestDraws : public QObject {
    Q_OBJECT

private slots:
    // Nine entries without a position make the dialog come up with a new draw. The order is
    // random, so only the set of positions and the group are checked, not who got which.
    void newDrawGivesEveryEntryOnePositionInGroupOne()
    {
        TConnected c;
        MakeOpen();
        for (int i = 0; i < 9; ++i)
            AddEntry(Open, 1, QStringLiteral("Rider %1").arg(i));
        OpenRound();
        TDialogRecorder rec;
        QCOMPARE(Draw(rec), QStringLiteral("new"));
        const QList<TRow> rows = Drawn();
        QCOMPARE(Positions(rows), OneTo(9));
        for (const TRow &r : rows)
            QCOMPARE(r.Group, QStringLiteral("1"));
        QVERIFY(RoundDrawn());
        // The drawn state is kept twice, in the round's row and in SysObj, and both must be set.
        QVERIFY(SysObj->RDraw);
        for (const QVariant &v : Column(QStringLiteral("Riders"), QStringLiteral("RDRAG")))
            QVERIFY(!v.toBool());
        // The run list now shows the draw order.
        QCOMPARE(QryMod->RidersQry->FieldByName(QStringLiteral("RDRAW"))->AsInteger(), 1);
    }

    // The race object may still hold another round's payout figures.
    void drawKeepsTheRoundsStoredFigures()
    {
        TConnected c;
        MakeOpen({{QStringLiteral("D1MONEY"), 500}, {QStringLiteral("D1PLACES"), 4}, {QStringLiteral("PAID"), true}});
        AddEntry(Open, 1, QStringLiteral("Ann"));
        OpenRound();
        // These differ from the stored 500 and 4 on purpose. If the draw saved the whole round
        // from the race object, 123.00 and 2 would replace the stored figures. They are assigned
        // after OpenRound so that taking up the round cannot overwrite them.
        RaceObj->D1Money = Currency(123);
        RaceObj->D1Places = 2;
        TDialogRecorder rec;
        Draw(rec);
        QVERIFY(RoundDrawn());
        QCOMPARE(CurrencyFromVariant(Column(QStringLiteral("EClassesDet"), QStringLiteral("D1MONEY")).value(0)).Format(2),
                 QStringLiteral("500.00"));
        QCOMPARE(Column(QStringLiteral("EClassesDet"), QStringLiteral("D1PLACES")).value(0).toInt(), 4);
        QVERIFY(Column(QStringLiteral("EClassesDet"), QStringLiteral("PAID")).value(0).toBool());
    }

    // Draws five entries, adds three and draws again: the first five keep positions 1 to 5 in
    // group 1, the late ones share 6 to 8 in group 2 in random order.
    void addDrawAppendsAGroupAndLeavesEarlierGroups()
    {
        TConnected c;
        MakeOpen();
        for (int i = 0; i < 5; ++i)
            AddEntry(Open, 1, QStringLiteral("Early %1").arg(i));
        OpenRound();
        TDialogRecorder rec;
        Draw(rec);
        // The first draw is random, so its actual result has to be kept as the reference for the
        // second.
        const QList<TRow> first = Drawn();
        for (int i = 0; i < 3; ++i)
            AddEntry(Open, 1, QStringLiteral("Late %1").arg(i));
        // With positions already given, the dialog must now suggest adding instead of a new draw,
        // which would reshuffle the early entries.
        QCOMPARE(Draw(rec), QStringLiteral("add"));
        const QList<TRow> rows = Drawn();
        QCOMPARE(Positions(rows), OneTo(8));
        QCOMPARE(rows.mid(0, 5).size(), 5);
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(rows[i].Name, first[i].Name);
            QCOMPARE(rows[i].Group, QStringLiteral("1"));
        }
        for (int i = 5; i < 8; ++i) {
            QVERIFY(rows[i].Name.startsWith(u"Late"));
            QCOMPARE(rows[i].Group, QStringLiteral("2"));
        }
        // Nothing new to draw: no row changes, and the user is told.
        rec.Clear();
        Draw(rec);
        QCOMPARE(Positions(Drawn()), OneTo(8));
        QCOMPARE(Drawn()[7].Group, QStringLiteral("2"));
        // Only the last text is compared, so earlier texts recorded during this draw do not
        // matter.
        QCOMPARE(rec.Texts().last(), QStringLiteral("There are no new entries to draw; the draw is as it was."));
    }

    // More than nine groups are needed to tell number order from text order, in which 10, 11 and
    // 12 would come between 1 and 2.
    void twelveGroupsRunInNumberOrder()
    {
        TConnected c;
        MakeOpen();
        OpenRound();
        TDialogRecorder rec;
        for (int g = 1; g <= 12; ++g) {
            AddEntry(Open, 1, QStringLiteral("Group %1").arg(g));
            // One new entry per draw means that group g holds just the entry at position g, so
            // name, group and position can all be checked against one index.
            Draw(rec, g == 1 ? New : Add);
        }
        // QCOMPARE returns only from the function it stands in, here the lambda; a failure is
        // recorded, but the test itself goes on.
        auto check = [] {
            const QList<TRow> rows = Drawn();
            QCOMPARE(rows.size(), 12);
            for (int i = 0; i < 12; ++i) {
                QCOMPARE(rows[i].Draw, i + 1);
                QCOMPARE(rows[i].Group, QString::number(i + 1));
                QCOMPARE(rows[i].Name, QStringLiteral("Group %1").arg(i + 1));
            }
        };
        check();
        // A renumbering of the whole round keeps group 10 after group 9.
        RaceObj->OrderDraw(1);
        check();
    }

    void cancelOrEmptyRoundDrawsNothing()
    {
        TConnected c;
        MakeOpen();
        OpenRound();
        TDialogRecorder rec;
        // Called directly and not through Draw, since no dialog is expected and so no form handler
        // is set.
        RaceObj->GenDraw();
        QVERIFY(rec.Shown.isEmpty()); // no rows: no dialog

        AddEntry(Open, 1, QStringLiteral("Ann"));
        AddEntry(Open, 1, QStringLiteral("Bob"));
        rec.FillForms([](QDialog *) { DrawOrderFrm->CancelBtn->click(); });
        RaceObj->GenDraw();
        // Position 0 on both entries shows that Cancel left them undrawn.
        QCOMPARE(Positions(Drawn()), (QList<int>{0, 0}));
        QVERIFY(!RoundDrawn());

        // Entries whose group is empty are not drawn, and the round stays undrawn.
        Exec(QStringLiteral("UPDATE Riders SET DGROUP = ''"));
        rec.Clear();
        Draw(rec, New);
        QVERIFY(rec.Saw(QStringLiteral("There are no records to process.")));
        QCOMPARE(Positions(Drawn()), (QList<int>{0, 0}));
        QVERIFY(!RoundDrawn());
    }

    // A new order for all over times typed (here or on another workstation)
    // is asked first: No leaves the draw as it was.
    void newDrawOverTimesAsksFirst()
    {
        TConnected c;
        MakeOpen();
        // The positions are written directly instead of drawn, so the test knows the exact order
        // that a No must leave in place.
        AddEntry(Open, 1, QStringLiteral("Ann"), {{QStringLiteral("DGROUP"), QStringLiteral("1")}, {QStringLiteral("RDRAW"), 1}});
        AddEntry(Open, 1, QStringLiteral("Bob"),
                 {{QStringLiteral("DGROUP"), QStringLiteral("1")}, {QStringLiteral("RDRAW"), 2}, {QStringLiteral("RTIME"), 15.5}});
        AddEntry(Open, 1, QStringLiteral("Cy"), {{QStringLiteral("DGROUP"), QStringLiteral("1")}, {QStringLiteral("RDRAW"), 3}});
        OpenRound();
        TDialogRecorder rec;
        rec.FillForms([&rec](QDialog *) {
            DrawOrderFrm->NewDrawCk->setChecked(true);
            // Queued before OK is clicked, because the question is raised while click() is still
            // running.
            rec.Answer(mrNo); // to the question after OK
            DrawOrderFrm->OkBtn->click();
        });
        RaceObj->GenDraw();
        // Only Bob has a time, hence "1 run" in the text.
        QVERIFY2(rec.Saw(QStringLiteral("1 run of this round already has a time. A new draw order for all gives every "
                                        "run a new draw number; the times stay with their runs. Draw anyway?")),
                 qPrintable(rec.Texts().join(u'\n')));
        // Joins name and position in one expression and sorts by name, so a moved entry shows up
        // as a changed number, such as Ann:2, and not just as another order.
        QCOMPARE(Column(QStringLiteral("Riders"), QStringLiteral("RNAME || ':' || RDRAW"), {}, {}, QStringLiteral("RNAME")),
                 (QVariantList{QStringLiteral("Ann:1"), QStringLiteral("Bob:2"), QStringLiteral("Cy:3")}));
        rec.Clear();
        Draw(rec, New); // Yes
        QVERIFY(rec.Saw(QStringLiteral("Draw anyway?")));
        QCOMPARE(Positions(Drawn()).size(), 3);
        // Bob may get any position, but his 15.5 must still be on his own row.
        QCOMPARE(Column(QStringLiteral("Riders"), QStringLiteral("RTIME"), QStringLiteral("WHERE RNAME = 'Bob'")).value(0).toDouble(),
                 15.5);
        // Only new entries drawn: nothing typed is renumbered, nothing asked.
        rec.Clear();
        Draw(rec, Add);
        QVERIFY(!rec.Saw(QStringLiteral("Draw anyway?")));
    }

    // DSplit 4 with one contestant at 2 and 3 moves the second run to 6.
    void splitMovesTheSecondRun()
    {
        TConnected c;
        MakeOpen({{QStringLiteral("DSPLIT"), 4}});
        // The index is also the key to recs: entry i starts at position i + 1, so recs[1] and
        // recs[2] are Xena's runs at 2 and 3.
        const QStringList names{"Ann", "Xena", "Xena", "Bob", "Cy", "Dee", "Eve"};
        QList<int> recs;
        for (int i = 0; i < names.size(); ++i)
            recs << AddEntry(Open, 1, names[i], {{QStringLiteral("DGROUP"), QStringLiteral("1")}, {QStringLiteral("RDRAW"), i + 1}});
        Select(Open, 1);
        RaceObj->DrawSplitRiders(1);
        QCOMPARE(Value(QStringLiteral("Riders"), QStringLiteral("RDRAW"), recs[1]).toInt(), 2);
        // 2 + 4 = 6, the first run's position plus DSPLIT. Dee already stands at 6 and position 3
        // is now empty, so the round needs OrderDraw before its positions are 1 to 7 again.
        QCOMPARE(Value(QStringLiteral("Riders"), QStringLiteral("RDRAW"), recs[2]).toInt(), 6);
        RaceObj->OrderDraw(1);
        QCOMPARE(Positions(Drawn()), OneTo(7));
        const int second = Value(QStringLiteral("Riders"), QStringLiteral("RDRAW"), recs[2]).toInt();
        // Closing the gap moves Bob to 3 and Cy to 4; Dee and Xena, both at 6, then take 5 and 6
        // in either order.
        QVERIFY(second == 5 || second == 6);

        // DSplit 1: no spacing.
        Exec(QStringLiteral("UPDATE EClassesDet SET DSPLIT = 1"));
        // Xena's first run is still at 2, so this makes the two neighbours again. With DSPLIT 1
        // the second must stay at 3, although Bob is at 3 as well.
        Exec(QStringLiteral("UPDATE Riders SET RDRAW = 3 WHERE REC = :R"), {{QStringLiteral("R"), recs[2]}});
        Exec(QStringLiteral("UPDATE Riders SET RDRAW = 6 WHERE REC = :R"), {{QStringLiteral("R"), recs[5]}});
        RaceObj->DrawSplitRiders(1);
        QCOMPARE(Value(QStringLiteral("Riders"), QStringLiteral("RDRAW"), recs[2]).toInt(), 3);
    }

    // Over many draws: two runs of one contestant are at least DSplit - 1
    // apart unless the second is last.
    void newDrawKeepsRunsApart()
    {
        TConnected c;
        MakeOpen({{QStringLiteral("DSPLIT"), 4}});
        for (int i = 0; i < 10; ++i)
            AddEntry(Open, 1, QStringLiteral("Rider %1").arg(i));
        // An eleventh entry under a name already used gives one contestant two runs.
        AddEntry(Open, 1, QStringLiteral("Rider 3"));
        OpenRound();
        TDialogRecorder rec;
        for (uint32_t seed = 1; seed <= 15; ++seed) {
            // Fixed seeds make each of the fifteen draws repeatable, and the failure message names
            // the seed to try again.
            SysObj->SeedRandom(seed);
            Draw(rec, New);
            const QList<TRow> rows = Drawn();
            QCOMPARE(Positions(rows), OneTo(11));
            QList<int> at;
            for (const TRow &r : rows)
                if (r.Name == u"Rider 3")
                    at << r.Draw;
            QCOMPARE(at.size(), 2);
            // Rows come in position order, so at[0] is the earlier run. The split puts the second
            // run 4 later, but renumbering can take one off: 2 and 6 may become 2 and 5, a
            // distance of 3. At position 11 there is no later place to move to.
            QVERIFY2(at[1] == 11 || at[1] - at[0] >= 3, qPrintable(QStringLiteral("seed %1: %2 and %3").arg(seed).arg(at[0]).arg(at[1])));
        }
    }

    // Quantity 9 over 25 teams: cycles of ten, 0 and the drag last; teams
    // without a number at the start get nothing; a team's second row is left.
    void stockCyclesOfTen()
    {
        TConnected c;
        MakeEvent(QStringLiteral("Teams"));
        MakeClass(Open, 1);
        MakeRound(Open, 1);
        int draw = 0;
        // Team number 0 stands for no team; this row is first in the draw and must not use up a
        // number of the first cycle.
        const int noTeam = AddEntry(Open, 1, QStringLiteral("Loose"), {{QStringLiteral("TEAMID"), 0}, {QStringLiteral("RDRAW"), ++draw}});
        QList<int> teams;
        int partner = 0;
        for (int t = 1; t <= 25; ++t) {
            teams << AddEntry(Open, 1, QStringLiteral("Team %1").arg(t), {{QStringLiteral("TEAMID"), t}, {QStringLiteral("RDRAW"), ++draw}});
            // Shares both the team number and the draw position of team 4, so draw is not
            // advanced.
            if (t == 4)
                partner = AddEntry(Open, 1, QStringLiteral("Team 4b"), {{QStringLiteral("TEAMID"), 4}, {QStringLiteral("RDRAW"), draw}});
        }
        OpenRound();
        EventObj->EType = QStringLiteral("Team Penning");
        EventObj->Players = QStringLiteral("Teams");
        // GenStock takes the quantity from this field even when called without showing the draw
        // dialog.
        DrawOrderFrm->StockQty->setText(QStringLiteral("9"));
        TDialogRecorder rec;
        rec.Answer(mrYes);
        RaceObj->GenStock();
        QCOMPARE(rec.Texts(), QStringList{QStringLiteral("Generate Stock?")});

        auto stock = [](int rec) { return Value(QStringLiteral("Riders"), QStringLiteral("STOCK"), rec); };
        auto drag = [](int rec) { return Value(QStringLiteral("Riders"), QStringLiteral("RDRAG"), rec).toBool(); };
        // Null and not 0, because 0 is a stock number that is really dealt, together with the
        // drag.
        QVERIFY(stock(noTeam).isNull());
        QVERIFY(stock(partner).isNull());
        const QSet<int> nine{1, 2, 3, 4, 5, 6, 7, 8, 9};
        // Cycle 0 covers teams 1 to 10 and cycle 1 teams 11 to 20. Nine deals that give the set 1
        // to 9 leave no room for a duplicate; the tenth team gets 0 and the drag.
        for (int cycle : {0, 1}) {
            QSet<int> got;
            for (int t = 0; t < 9; ++t) {
                got << stock(teams[cycle * 10 + t]).toInt();
                QVERIFY(!drag(teams[cycle * 10 + t]));
            }
            QCOMPARE(got, nine);
            QCOMPARE(stock(teams[cycle * 10 + 9]).toInt(), 0);
            QVERIFY(drag(teams[cycle * 10 + 9]));
        }
        QSet<int> third;
        // Teams 21 to 25 start a third cycle that ends before its 0: five different numbers out of
        // 1 to 9.
        for (int t = 20; t < 25; ++t)
            third << stock(teams[t]).toInt();
        QCOMPARE(third.size(), 5);
        QVERIFY(nine.contains(third));

        // An empty run list is refused.
        Exec(QStringLiteral("DELETE FROM Riders"));
        OpenRound();
        rec.Clear();
        RaceObj->GenStock();
        QCOMPARE(rec.Texts(), QStringList{QStringLiteral("There are no records to process!")});
    }

    // Stock ticked in the draw dialog of a penning: every third team in draw
    // order gets 0 and the drag with a quantity of 2.
    void newDrawDealsStockWhenTicked()
    {
        TConnected c;
        MakeEvent(QStringLiteral("Teams"));
        MakeClass(Open, 1);
        MakeRound(Open, 1);
        for (int t = 1; t <= 6; ++t)
            AddEntry(Open, 1, QStringLiteral("Team %1").arg(t), {{QStringLiteral("TEAMID"), t}});
        OpenRound();
        TDialogRecorder rec;
        // Both start at the value the checks reject, so a handler that never ran makes the test
        // fail.
        bool offered = true, qtyOpen = false;
        rec.FillForms([&](QDialog *) {
            offered = DrawOrderFrm->StockCk->isEnabled();
            DrawOrderFrm->OkBtn->click();
        });
        RaceObj->GenDraw();
        QVERIFY(!offered); // not a stock event

        EventObj->EType = QStringLiteral("Team Penning");
        rec.FillForms([&](QDialog *) {
            offered = DrawOrderFrm->StockCk->isEnabled();
            // The first GenDraw has already given positions, so a new draw has to be chosen
            // explicitly.
            DrawOrderFrm->NewDrawCk->setChecked(true);
            // click() also emits clicked(), which setChecked() does not, so the box acts as it
            // does for a user and opens the quantity field.
            DrawOrderFrm->StockCk->click();
            qtyOpen = DrawOrderFrm->StockQty->isEnabled();
            DrawOrderFrm->StockQty->setText(QStringLiteral("2"));
            DrawOrderFrm->OkBtn->click();
        });
        RaceObj->GenDraw();
        QVERIFY(offered);
        QVERIFY(qtyOpen);
        const QVariantList stock = Column(QStringLiteral("Riders"), QStringLiteral("STOCK"), QString(), {}, QStringLiteral("RDRAW"));
        const QVariantList drag = Column(QStringLiteral("Riders"), QStringLiteral("RDRAG"), QString(), {}, QStringLiteral("RDRAW"));
        QCOMPARE(Positions(Drawn()), OneTo(6));
        // Both lists are in draw order, so index 0 is position 1. Positions 1 and 2 share the
        // numbers 1 and 2, position 3 gets 0 and the drag, and positions 4 to 6 repeat this.
        for (int cycle : {0, 3}) {
            QCOMPARE((QSet<int>{stock[cycle].toInt(), stock[cycle + 1].toInt()}), (QSet<int>{1, 2}));
            QCOMPARE(stock[cycle + 2].toInt(), 0);
            QCOMPARE((QList<bool>{drag[cycle].toBool(), drag[cycle + 1].toBool(), drag[cycle + 2].toBool()}),
                     (QList<bool>{false, false, true}));
        }
    }

    void randomStockFillsOneToQuantityAndALastZero()
    {
        TConnected c;
        RaceObj->RandomStock(9);
        std::vector<int> a = GlobalObj->DoArray;
        QCOMPARE(a.size(), size_t(10));
        QCOMPARE(a.back(), 0);
        // The last element is left out of the sort, otherwise its 0 would move to the front.
        std::sort(a.begin(), a.end() - 1);
        QCOMPARE(a, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 0}));
    }

    // Seven entries in heats of three fill two heats and leave one entry for a third. A size of 0
    // must not divide by zero or put everybody together: it gives one entry per heat.
    void heats_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QStringList>("heats");
        QTest::addColumn<QList<int>>("positions");
        QTest::newRow("size 3") << 3 << QStringList{"1", "1", "1", "2", "2", "2", "3"} << QList<int>{1, 2, 3, 1, 2, 3, 1};
        QTest::newRow("size 0") << 0 << QStringList{"1", "2", "3", "4", "5", "6", "7"} << QList<int>{1, 1, 1, 1, 1, 1, 1};
    }
    void heats()
    {
        QFETCH(int, size);
        QFETCH(QStringList, heats);
        QFETCH(QList<int>, positions);
        TConnected c;
        MakeOpen({{QStringLiteral("RIDERS"), size}});
        // Every entry starts with the drag set, so the check below shows that the heat draw clears
        // it.
        for (int i = 0; i < 7; ++i)
            AddEntry(Open, 1, QStringLiteral("Rider %1").arg(i), {{QStringLiteral("RDRAG"), true}});
        OpenRound();
        RaceObj->NewHeatDraw();
        auto q = Select(QStringLiteral("SELECT DGROUP, RDRAW, RDRAG, RUN FROM Riders ORDER BY RUN"));
        QStringList gotHeats;
        QList<int> gotPositions;
        QSet<int> runs;
        for (; !q->Eof(); q->Next()) {
            gotHeats << q->Fields()[0]->AsString();
            gotPositions << q->Fields()[1]->AsInteger();
            QVERIFY(!q->Fields()[2]->AsBoolean());
            runs << q->Fields()[3]->AsInteger();
        }
        QCOMPARE(gotHeats, heats);
        QCOMPARE(gotPositions, positions);
        // Seven different RUN values mean that no two entries share one, even across heats, where
        // RDRAW starts again at 1.
        QCOMPARE(runs.size(), 7);
        QVERIFY(!RoundDrawn()); // a heat draw leaves the round's flag alone
    }

    void dragMarksEveryNthRunFromTheStart()
    {
        TConnected c;
        MakeOpen();
        QList<int> recs;
        // recs[i] is the entry at draw i + 1, and only the first carries a drag mark, from which
        // the dialog takes its suggested start.
        for (int i = 1; i <= 10; ++i)
            recs << AddEntry(Open, 1, QStringLiteral("Rider %1").arg(i, 2, 10, QChar(u'0')),
                             {{QStringLiteral("DGROUP"), QStringLiteral("1")}, {QStringLiteral("RDRAW"), i}, {QStringLiteral("RDRAG"), i == 1}});
        OpenRound();
        SysObj->Drag = 3;
        TDialogRecorder rec;
        QString shownStart, shownDrag;
        rec.FillForms([&](QDialog *) {
            shownStart = DragFrm->StartNum->text();
            shownDrag = DragFrm->DragVal->text();
            DragFrm->StartNum->setText(QStringLiteral("2"));
            DragFrm->OkBtn->click();
        });
        RaceObj->SetDrag();
        QCOMPARE(shownStart, QStringLiteral("1"));
        QCOMPARE(shownDrag, QStringLiteral("3"));
        QList<bool> marks;
        for (int r : recs)
            marks << Value(QStringLiteral("Riders"), QStringLiteral("RDRAG"), r).toBool();
        // From 2 in steps of 3: draws 2, 5 and 8. Draw 1 lies before the start and keeps the mark
        // it had.
        QCOMPARE(marks, (QList<bool>{true, true, false, false, true, false, false, true, false, false}));

        // Cancel, or the window closed, keeps the drag value and the marks.
        for (const bool button : {true, false}) {
            rec.FillForms([button](QDialog *d) {
                DragFrm->StartNum->setText(QStringLiteral("5"));
                DragFrm->DragVal->setText(QStringLiteral("2"));
                button ? DragFrm->CancelBtn->click() : d->reject();
            });
            RaceObj->SetDrag();
            QCOMPARE(SysObj->Drag, 3);
            QList<bool> kept;
            for (int r : recs)
                kept << Value(QStringLiteral("Riders"), QStringLiteral("RDRAG"), r).toBool();
            QCOMPARE(kept, marks);
        }

        // Draw 6 scratched: its drag is skipped, not moved to draw 7.
        Exec(QStringLiteral("UPDATE Riders SET RDRAW = RDRAW + 1 WHERE RDRAW >= 6"));
        SysObj->Drag = 5;
        rec.FillForms([](QDialog *) {
            DragFrm->StartNum->setText(QStringLiteral("1"));
            DragFrm->OkBtn->click();
        });
        RaceObj->SetDrag();
        marks.clear();
        for (int r : recs)
            marks << Value(QStringLiteral("Riders"), QStringLiteral("RDRAG"), r).toBool();
        // The last five entries now stand at 7 to 11. Start 1 with interval 5 hits 1, 6 and 11;
        // nobody is at 6, and 11 is the tenth entry. The marks at the old draws 2, 5 and 8 are
        // cleared.
        QCOMPARE(marks, (QList<bool>{true, false, false, false, false, false, false, false, false, true}));
        SysObj->Drag = 3;

        // A start beyond every run.
        rec.FillForms([](QDialog *) {
            DragFrm->StartNum->setText(QStringLiteral("40"));
            DragFrm->OkBtn->click();
        });
        RaceObj->SetDrag();
        QVERIFY(rec.Saw(QStringLiteral("Unable to set drag. Sort the draw then check the \"Drag\" field of the first "
                                       "rider in the drag then try again.")));

        Exec(QStringLiteral("UPDATE Riders SET RDRAW = 0"));
        rec.Clear();
        RaceObj->SetDrag();
        // With every position at 0 the command stops at this one message.
        QCOMPARE(rec.Texts(), QStringList{QStringLiteral("Unable to set drag. There is no draw.")});
    }
};

// The dialogs are widgets, so the main function must create a QApplication before the tests run.
QTEST_MAIN(TestDraws)
#include "test_draws.moc"
