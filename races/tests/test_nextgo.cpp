// The next go: entries copied by the dialog's choice, the questions asked
// before anything is deleted, the average round, and the qualifier marking.

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include "core/QryModU.h"
#include "events/EventsU.h"
#include "platform/DialogsU.h"
#include "races/QualifyingFrmU.h"
#include "races/RacesU.h"
#include "races/tests/RaceFixtureU.h"

using namespace Testing;
using namespace RaceFixture;
using namespace Qt::StringLiterals;

namespace {

// Name of the one class that the helpers create, fill and select; a test and its helper must use
// the same name to reach the same rows.
const QString Open = QStringLiteral("Open");

// Makes a round the current one in the way the tests need before any Gen or Copy call: the
// selection is set first, then the class change and the round change act on it. Call it after the
// rounds and entries exist, and again whenever the tested call has moved the current round on.
void OpenRound(int round)
{
    Select(Open, round);
    RaceObj->ChangeClass();
    RaceObj->ChangeRound();
}

// Rider names of a round as a list that QCOMPARE can check in one go. By default they come in REC
// order, which the copy tests read as the order in which the entries were written; pass SEED or
// RNAME where another order is the point.
QStringList Names(int round, const QString &order = QStringLiteral("REC"))
{
    QStringList out;
    for (const QVariant &v : Column(QStringLiteral("Riders"), QStringLiteral("RNAME"), QStringLiteral("WHERE ROUND_NUM = :R"),
                                    {{QStringLiteral("R"), round}}, order))
        out << v.toString();
    return out;
}

// Columns for one timed entry. RTIME and VTIME get the same value, so tests built on this can't
// tell which of the two was used; BestRounds sets them apart for that purpose. Extra columns such
// as GO, HORSE or COWS come in through more.
QVariantHash Entry(const QString &div, int place, double time, int draw, const QVariantHash &more = {})
{
    return With({{QStringLiteral("DIV"), div}, {QStringLiteral("PLACE"), place}, {QStringLiteral("RTIME"), time},
                 {QStringLiteral("VTIME"), time}, {QStringLiteral("DGROUP"), QStringLiteral("1")},
                 {QStringLiteral("RDRAW"), draw}},
                more);
}

// Two rounds of a timed class; round 1 holds 1D with A1..A5, 2D with
// B1..B7 and two no-times. The draw runs the names backwards; A2, B5 and
// N1 are marked to go.
void TwoDivisions()
{
    MakeEvent();
    MakeClass(Open, 1);
    MakeRound(Open, 1);
    MakeRound(Open, 2);
    // Counts down while the entries are added, so A1 gets 20, A5 16, B1 15, B7 9, N1 8 and N2 7.
    // Draw order is thus the reverse of the order of adding, and a copy that merely kept the
    // stored order would fail the draw order rows.
    int draw = 20;
    // Times are 14.1 to 14.5 here and 15.1 to 15.7 for the B names, so place and time agree within
    // a division and no two entries tie.
    for (int i = 1; i <= 5; ++i)
        AddEntry(Open, 1, QStringLiteral("A%1").arg(i), Entry(QStringLiteral("1D"), i, 14 + i / 10.0, draw--, {{QStringLiteral("GO"), i == 2}}));
    for (int i = 1; i <= 7; ++i)
        AddEntry(Open, 1, QStringLiteral("B%1").arg(i), Entry(QStringLiteral("2D"), i, 15 + i / 10.0, draw--, {{QStringLiteral("GO"), i == 5}}));
    // A no-time has place 0 and time 0. N1 is marked all the same, which shows that the marked
    // choice takes it while the # and % choices leave it out.
    AddEntry(Open, 1, QStringLiteral("N1"), Entry(QStringLiteral("NT"), 0, 0, draw--, {{QStringLiteral("GO"), true}}));
    AddEntry(Open, 1, QStringLiteral("N2"), Entry(QStringLiteral("NT"), 0, 0, draw--));
}

// The dialog answered with a choice and a value.
void Choose(TDialogRecorder &rec, const QString &choice, const QString &value = QString(), bool allRounds = false)
{
    // The handler runs later, while GenNextGo has the dialog open, so Choose must be called before
    // GenNextGo. It captures by value because the arguments of Choose may be gone by then.
    rec.FillForms([=](QDialog *) {
        // The choice is the object name of a radio button, such as NumberCk; findChild gives null
        // for a name that doesn't exist, and the test would crash here.
        QualifyingFrm->findChild<QRadioButton *>(choice)->setChecked(true);
        QualifyingFrm->NumberVal->setText(value);
        QualifyingFrm->AllRoundsCk->setChecked(allRounds);
        QualifyingFrm->OkBtn->click();
    });
}

// Rounds 1 (Long), 2 (Short) and 3 (Avg, not counted) before round 4,
// which holds Old. VTIME runs at twice RTIME. Ann's best is in round 2,
// Bob has no time in round 2, Cy none under 900 in round 1, Dee runs only
// in round 3.
void BestRounds()
{
    MakeEvent();
    MakeClass(Open, 1);
    MakeRound(Open, 1);
    MakeRound(Open, 2, {{QStringLiteral("ETYPE"), QStringLiteral("Short")}});
    MakeRound(Open, 3, {{QStringLiteral("ETYPE"), QStringLiteral("Avg")}});
    MakeRound(Open, 4);
    // Adds one run. The doubled VTIME shows which column a result came from: for Ann's 14.25 a
    // copy by RTIME gives 14.25 and one by VTIME gives 28.5.
    const auto run = [](int round, const QString &name, int id, double t) {
        AddEntry(Open, round, name, {{QStringLiteral("RIDERID"), id}, {QStringLiteral("HORSE"), name + QStringLiteral("'s")},
                                     {QStringLiteral("RTIME"), t}, {QStringLiteral("VTIME"), 2 * t}});
    };
    run(1, QStringLiteral("Ann"), 1, 15.0);
    run(2, QStringLiteral("Ann"), 1, 14.25);
    // Faster than both of Ann's other runs, so it would win if the Avg round were counted.
    run(3, QStringLiteral("Ann"), 1, 12.0);
    run(1, QStringLiteral("Bob"), 2, 16.0);
    // Zero stands for no time. Taken as a plain number it would be Bob's lowest, so the 16.0
    // expected for him proves that it is passed over.
    run(2, QStringLiteral("Bob"), 2, 0);
    run(1, QStringLiteral("Cy"), 3, 950);
    run(2, QStringLiteral("Cy"), 3, 17.5);
    run(3, QStringLiteral("Dee"), 4, 13.0);
    AddEntry(Open, 4, QStringLiteral("Old"));
    // Round 3 is current, and the tests then name round 4 as the target.
    OpenRound(3);
}

// Statements run and committed on a connection of their own, before the
// program's connection opens the file.
bool Prepare(const QString &path, const QStringList &statements)
{
    const QString conn = QStringLiteral("nextgo-ddl");
    bool ok = true;
    {
        // The inner block ends the life of db and of each query before removeDatabase, which Qt
        // requires: a connection still held by a handle would be reported as in use. The named
        // connection also leaves the default one alone.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), conn);
        db.setDatabaseName(path);
        db.setUserName(QStringLiteral("SYSDBA"));
        ok = db.open();
        // Stops at the first failure, so later statements never run on a half-prepared file. A
        // failed open skips the loop and gives false without a warning.
        for (const QString &sql : statements) {
            if (!ok)
                break;
            QSqlQuery q(db);
            ok = q.exec(sql);
            if (!ok)
                qWarning("%s", qPrintable(q.lastError().text()));
            db.commit();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(conn);
    return ok;
}

} // namespace

// Qt Test runs each private slot as a test; one with a partner ending in _data is run once for
// each row that the partner adds. Every test starts with its own TConnected and builds its rounds
// anew, so no test relies on rows left by another.
class TestNextGo : public QObject {
    Q_OBJECT

private slots:
    void copies_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("copied");
        QTest::newRow("all riders, in draw order") << "AllCk" << ""
                                    << QStringList{"N2", "N1", "B7", "B6", "B5", "B4", "B3", "B2", "B1", "A5", "A4", "A3", "A2", "A1"};
        QTest::newRow("marked, in draw order") << "MarkedCk" << "" << QStringList{"N1", "B5", "A2"};
        // The counted choices come out by division and place instead of by draw, and the two
        // no-times are in no row of this kind.
        QTest::newRow("# 3 of each division") << "NumberCk" << "3" << QStringList{"A1", "A2", "A3", "B1", "B2", "B3"};
        // 2.5 rounds to 2, 3.5 to 4.
        QTest::newRow("50 % of 5 and 7") << "PercentCk" << "50" << QStringList{"A1", "A2", "B1", "B2", "B3", "B4"};
    }
    void copies()
    {
        // QFETCH finds a column by the variable's name and type, so both must match the addColumn
        // calls.
        QFETCH(QString, choice);
        QFETCH(QString, value);
        QFETCH(QStringList, copied);
        TConnected c;
        TwoDivisions();
        OpenRound(1);
        TDialogRecorder rec;
        Choose(rec, choice, value);
        RaceObj->GenNextGo();
        QCOMPARE(Names(2), copied);
        // Going to the next round is part of the result: the program stands on round 2 afterwards,
        // not on the round it copied from.
        QCOMPARE(SysObj->RRound, 2);
        QCOMPARE(Column(QStringLiteral("Riders"), QStringLiteral("USERNAME"), QStringLiteral("WHERE ROUND_NUM = 2")).value(0).toString(),
                 QStringLiteral("ADMIN"));
        // The copies keep their times and are committed.
        ServerMod->BKTransaction->RollbackRetaining();
        QCOMPARE(Names(2), copied);
        // The # and % rows copy no N1, so there is no such row to read and the last check would
        // compare with an empty value.
        if (!copied.contains(u"N1"))
            return;
        QCOMPARE(Column(QStringLiteral("Riders"), QStringLiteral("RTIME"), QStringLiteral("WHERE ROUND_NUM = 2 AND RNAME = 'N1'"))
                     .value(0)
                     .toDouble(),
                 0.0);
    }

    // Two answers meet here: the one to the question about deleting, and the one in the dialog.
    // With 4 entries waiting and 12 copied, keeping gives 16 and deleting gives 12. Cancel on the
    // question counts as No, and the copy still goes on.
    void entriesAlreadyInTheNextRound_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("held");
        QTest::addColumn<int>("round");
        // # 14 takes every timed entry: 5 + 7.
        QTest::newRow("No keeps them") << int(mrNo) << "14" << true << 4 + 12 << 2;
        QTest::newRow("Yes deletes them") << int(mrYes) << "14" << true << 12 << 2;
        QTest::newRow("Cancel keeps them") << int(mrCancel) << "14" << true << 4 + 12 << 2;
        // A cancelled dialog copies and deletes nothing, and shows the next round.
        QTest::newRow("dialog cancelled") << int(mrYes) << "14" << false << 4 << 2;
        // Yes was answered, yet all 4 remain and round 1 stays current: the value is checked
        // before anything is deleted.
        QTest::newRow("value no number") << int(mrYes) << "lots" << true << 4 << 1;
    }
    void entriesAlreadyInTheNextRound()
    {
        QFETCH(int, answer);
        QFETCH(QString, value);
        QFETCH(bool, ok);
        QFETCH(int, held);
        QFETCH(int, round);
        TConnected c;
        TwoDivisions();
        for (int i = 0; i < 4; ++i)
            AddEntry(Open, 2, QStringLiteral("Waiting %1").arg(i));
        OpenRound(1);
        TDialogRecorder rec;
        // The answer and the form handler are both set before GenNextGo, which asks the question
        // and opens the dialog within the one call.
        rec.Answer(answer);
        rec.FillForms([=](QDialog *) {
            QualifyingFrm->NumberCk->setChecked(true);
            QualifyingFrm->NumberVal->setText(value);
            (ok ? QualifyingFrm->OkBtn : QualifyingFrm->CancelBtn)->click();
        });
        RaceObj->GenNextGo();
        // Using value(0) gives an empty string when no message came, so the comparison fails
        // cleanly instead of reading past the end of the list.
        QCOMPARE(rec.Texts().value(0), QStringLiteral("There are already riders in the next round. Delete these Riders?"));
        QCOMPARE(Names(2).size(), held);
        QCOMPARE(SysObj->RRound, round);
        if (value == u"lots")
            QVERIFY(rec.Saw(QStringLiteral("Value is not a valid number.")));
    }

    void dialogCaptionsAndRefusals()
    {
        TConnected c;
        TwoDivisions();
        // Round 2 is the last one, so GenNextGo has nowhere to copy to and says so.
        OpenRound(2);
        TDialogRecorder rec;
        RaceObj->GenNextGo();
        QCOMPARE(rec.Texts(), QStringList{QStringLiteral("There is not another round to process!")});

        // The dialog wants a value for # and %.
        rec.Clear();
        OpenRound(1);
        // One handler presses OK twice: the empty value must leave the dialog open, and 100 must
        // then close it. A failing QVERIFY in here returns from the lambda only, not from the test
        // method.
        rec.FillForms([](QDialog *f) {
            QualifyingFrm->PercentCk->setChecked(true);
            QualifyingFrm->NumberVal->clear();
            QualifyingFrm->OkBtn->click();
            QVERIFY(f->isVisible());
            QualifyingFrm->NumberVal->setText(QStringLiteral("100"));
            QualifyingFrm->OkBtn->click();
        });
        RaceObj->GenNextGo();
        QVERIFY(rec.Saw(QStringLiteral("You must define a value.")));
        // 100 % takes all 5 + 7 timed entries; the two no-times are not part of the count.
        QCOMPARE(Names(2).size(), 12);

        Exec(QStringLiteral("UPDATE EClasses SET ETYPE = 'Judged'"));
        // Empties round 2 so that the question about riders already there doesn't come up before
        // the dialog.
        Exec(QStringLiteral("DELETE FROM Riders WHERE ROUND_NUM = 2"));
        // The copy above moved on to round 2. Without going back, GenNextGo would find no further
        // round and never open the dialog.
        OpenRound(1);
        QString captions;
        // Captures by reference, which works because the handler runs inside GenNextGo while
        // captions still exists. The labels are read before Cancel is pressed, and joining them
        // lets one comparison cover all three.
        rec.FillForms([&](QDialog *) {
            captions = QStringList{QualifyingFrm->AllCk->text(), QualifyingFrm->PercentCk->text(), QualifyingFrm->NumberCk->text()}.join(u'|');
            QualifyingFrm->CancelBtn->click();
        });
        RaceObj->GenNextGo();
        QCOMPARE(captions, QStringLiteral("All Contestants|% of Contestants in round|# of Contestants in round"));
    }

    // # 3 in a penning: a team without cattle is passed over.
    void topNumberPassesOverTeamsWithoutCattle()
    {
        TConnected c;
        MakeEvent(QStringLiteral("Teams"));
        MakeClass(Open, 1, {{QStringLiteral("PLAYERS"), QStringLiteral("Teams")}, {QStringLiteral("ETYPE"), QStringLiteral("Team")}});
        MakeRound(Open, 1);
        MakeRound(Open, 2);
        // T2 is second by place but has no cattle, so the top 3 are T1, T3 and T4. T3 moves up for
        // T2, T4 fills the third place, and T5 stays out although it has a cow.
        const QList<int> cows{3, 0, 2, 2, 1};
        for (int i = 0; i < cows.size(); ++i)
            AddEntry(Open, 1, QStringLiteral("T%1").arg(i + 1), Entry(QStringLiteral("1D"), i + 1, 40 + i, i + 1, {{QStringLiteral("COWS"), cows[i]}}));
        OpenRound(1);
        // Set after OpenRound so that nothing done by the class and round change can replace it.
        EventObj->EType = QStringLiteral("Team Penning");
        TDialogRecorder rec;
        QString caption;
        rec.FillForms([&](QDialog *) {
            caption = QualifyingFrm->AllCk->text();
            QualifyingFrm->NumberCk->setChecked(true);
            QualifyingFrm->NumberVal->setText(QStringLiteral("3"));
            QualifyingFrm->OkBtn->click();
        });
        RaceObj->GenNextGo();
        QCOMPARE(caption, QStringLiteral("All Teams"));
        QCOMPARE(Names(2), (QStringList{"T1", "T3", "T4"}));
        QCOMPARE(Column(QStringLiteral("Riders"), QStringLiteral("COWS"), QStringLiteral("WHERE ROUND_NUM = 2")),
                 (QVariantList{3, 2, 2}));
    }

    // Marked over all rounds: the class's entries of the games round
    // description, seeded by time.
    void markedOverAllRoundsSeedsByTime()
    {
        TConnected c;
        TwoDivisions();
        // The whole class goes to Pool A and B5 alone to Pool B. Of the marked A2, A4, B5 and N1,
        // only B5 is then outside the pool being shown.
        Exec(QStringLiteral("UPDATE Riders SET RCLASS = 'Pool A'"));
        Exec(QStringLiteral("UPDATE Riders SET RCLASS = 'Pool B' WHERE RNAME = 'B5'"));
        Exec(QStringLiteral("UPDATE Riders SET GO = TRUE WHERE RNAME = 'A4'"));
        Exec(QStringLiteral("UPDATE EClassesDet SET RNAME = 'Finals' WHERE ROUND_NUM = 2"));
        OpenRound(1);
        // Also set after OpenRound, because this is the description that the marked entries are
        // matched against.
        SysObj->RDesc = QStringLiteral("Pool A");
        TDialogRecorder rec;
        Choose(rec, QStringLiteral("MarkedCk"), QString(), true);
        RaceObj->GenNextGo();
        // Sorted by time: N1 with 0, A2 with 14.2, A4 with 14.4. By draw A4 (17) would come before
        // A2 (19), so this order can only be the one by time.
        QCOMPARE(Names(2, QStringLiteral("SEED")), (QStringList{"N1", "A2", "A4"}));
        QCOMPARE(Column(QStringLiteral("Riders"), QStringLiteral("SEED"), QStringLiteral("WHERE ROUND_NUM = 2"), {}, QStringLiteral("SEED")),
                 (QVariantList{1, 2, 3}));
        // The copies take the description of the round they go to, not the Pool A they came from.
        QCOMPARE(Column(QStringLiteral("Riders"), QStringLiteral("RCLASS"), QStringLiteral("WHERE ROUND_NUM = 2")).value(0).toString(),
                 QStringLiteral("Finals"));
    }

    void averageRoundAddsUpTheGoRounds()
    {
        TConnected c;
        MakeEvent();
        MakeClass(Open, 1);
        MakeRound(Open, 1);
        MakeRound(Open, 2);
        MakeRound(Open, 3, {{QStringLiteral("ETYPE"), QStringLiteral("Avg")}});
        // Shared by both of Ann's runs, so the checks on horse, group, draw and rider number at
        // the end have one right value each.
        const QVariantHash dun{{QStringLiteral("HORSE"), QStringLiteral("Dun")}, {QStringLiteral("DGROUP"), QStringLiteral("2")},
                               {QStringLiteral("RDRAW"), 4}, {QStringLiteral("RIDERID"), 31}};
        // 15.25 + 16.5 = 31.75. The other three each fail in their own way: Bob has a zero in
        // round 2, Cy a time over 900, and Dee no run in round 2 at all. An entry therefore needs
        // a good time in every go round.
        AddEntry(Open, 1, QStringLiteral("Ann"), With(dun, {{QStringLiteral("RTIME"), 15.25}}));
        AddEntry(Open, 2, QStringLiteral("Ann"), With(dun, {{QStringLiteral("RTIME"), 16.5}}));
        AddEntry(Open, 1, QStringLiteral("Bob"), {{QStringLiteral("RTIME"), 15.0}});
        AddEntry(Open, 2, QStringLiteral("Bob"), {{QStringLiteral("RTIME"), 0.0}});
        AddEntry(Open, 1, QStringLiteral("Cy"), {{QStringLiteral("RTIME"), 14.0}});
        AddEntry(Open, 2, QStringLiteral("Cy"), {{QStringLiteral("RTIME"), 914.0}});
        AddEntry(Open, 1, QStringLiteral("Dee"), {{QStringLiteral("RTIME"), 14.0}});
        // The average round is next after round 2, and its ETYPE alone leads GenNextGo to add up
        // times instead of asking.
        OpenRound(2);
        TDialogRecorder rec;
        RaceObj->GenNextGo();
        QVERIFY(rec.Shown.isEmpty()); // no dialog for an average round
        QCOMPARE(SysObj->RRound, 3);
        auto q = Select(QStringLiteral("SELECT RNAME, HORSE, RTIME, VTIME, DGROUP, RDRAW, RIDERID FROM Riders WHERE ROUND_NUM = 3"));
        QCOMPARE(q->RecordCount(), 1);
        QCOMPARE(q->Fields()[0]->AsString(), QStringLiteral("Ann"));
        QCOMPARE(q->Fields()[1]->AsString(), QStringLiteral("Dun"));
        QCOMPARE(q->Fields()[2]->AsFloat(), 31.75);
        QCOMPARE(q->Fields()[3]->AsFloat(), 31.75);
        QCOMPARE(q->Fields()[4]->AsString(), QStringLiteral("2"));
        QCOMPARE(q->Fields()[5]->AsInteger(), 4);
        QCOMPARE(q->Fields()[6]->AsInteger(), 31);
    }

    void qualifiers_data()
    {
        QTest::addColumn<bool>("aEarlier");
        QTest::addColumn<int>("num");
        QTest::addColumn<QStringList>("marked");
        // A went through in round 1, so its first place is not marked again and the two 1D places
        // go to B and C.
        QTest::newRow("A qualified before") << true << 2 << QStringList{"B", "C", "F1", "F2"};
        // A and B fill the two places, but C shares place 2 with B and is marked as well, giving
        // three in 1D.
        QTest::newRow("A fresh: C ties B") << false << 2 << QStringList{"A", "B", "C", "F1", "F2"};
        QTest::newRow("one each") << false << 1 << QStringList{"A", "F1"};
    }
    void qualifiers()
    {
        QFETCH(bool, aEarlier);
        QFETCH(int, num);
        QFETCH(QStringList, marked);
        TConnected c;
        MakeEvent();
        MakeClass(Open, 1);
        MakeRound(Open, 1);
        MakeRound(Open, 2);
        AddEntry(Open, 1, QStringLiteral("A"), Entry(QStringLiteral("1D"), 1, 14.0, 1, {{QStringLiteral("GO"), aEarlier}}));
        // Place 4 for D follows from the tie at 2. The 6D entries show that each division is
        // counted for itself, even with none between it and 1D, and X shows that a no-time is not
        // marked.
        const QList<std::tuple<QString, QString, int, double>> now{
            {"A", "1D", 1, 14.1}, {"B", "1D", 2, 14.3}, {"C", "1D", 2, 14.3}, {"D", "1D", 4, 14.9},
            {"F1", "6D", 1, 20.0}, {"F2", "6D", 2, 20.5}, {"X", "NT", 0, 0.0}};
        // D starts out marked but is in no expected list, so GenQualifiers must also clear old
        // marks in the round.
        for (const auto &[name, div, place, time] : now)
            AddEntry(Open, 2, name, Entry(div, place, time, place, {{QStringLiteral("GO"), name == u"D"}}));
        OpenRound(2);
        TDialogRecorder rec;
        RaceObj->GenQualifiers(num);
        // Marking must neither add nor remove entries.
        QCOMPARE(Names(2, QStringLiteral("RNAME")).size(), 7);
        QStringList got;
        for (const QVariant &v : Column(QStringLiteral("Riders"), QStringLiteral("RNAME"),
                                        QStringLiteral("WHERE ROUND_NUM = 2 AND GO = TRUE"), {}, QStringLiteral("RNAME")))
            got << v.toString();
        QCOMPARE(got, marked);
    }

    void bestOfTheGoRounds_data()
    {
        QTest::addColumn<bool>("average");
        QTest::addColumn<double>("factor");
        QTest::newRow("best time") << false << 1.0;
        // CopyBestAvg ranks and writes by VTIME, which BestRounds sets to twice RTIME, so the
        // expected values are 28.5, 32 and 35.
        QTest::newRow("best average") << true << 2.0;
    }
    void bestOfTheGoRounds()
    {
        QFETCH(bool, average);
        QFETCH(double, factor);
        TConnected c;
        BestRounds();
        average ? RaceObj->CopyBestAvg(4) : RaceObj->CopyBestTime(4);
        ServerMod->BKTransaction->RollbackRetaining(); // committed
        auto q = Select(QStringLiteral("SELECT RNAME, HORSE, RIDERID, RTIME FROM Riders WHERE ROUND_NUM = 4 ORDER BY REC"));
        QStringList got;
        for (; !q->Eof(); q->Next())
            got << QStringLiteral("%1 %2 %3 %4").arg(q->Fields()[0]->AsString(), q->Fields()[1]->AsString(),
                                                 q->Fields()[2]->AsString(), QString::number(q->Fields()[3]->AsFloat()));
        const auto t = [factor](double v) { return QString::number(v * factor); };
        // Old has no horse and no rider number, which leaves three spaces before its 0. It stays
        // first because the copies are added behind it. Dee is absent, as a run in the Avg round
        // alone doesn't count.
        QCOMPARE(got, (QStringList{u"Old   0"_s, u"Ann Ann's 1 "_s + t(14.25), u"Bob Bob's 2 "_s + t(16.0),
                                   u"Cy Cy's 3 "_s + t(17.5)}));
    }

    // The database refuses the last best run after two went in: the new
    // round is left as it was.
    void bestTimeFailingBetweenRowsLeavesTheRound()
    {
        TConnected c(false);
        // The constraint names round 4 as well as Cy, so BestRounds can still store Cy's runs in
        // rounds 1 and 2 and only the copy is refused.
        QVERIFY(Prepare(c.DbPath, {QStringLiteral("ALTER TABLE Riders ADD CONSTRAINT RIDERS_NO_CY "
                                                  "CHECK (NOT (RNAME = 'Cy' AND ROUND_NUM = 4))")}));
        // The program connects only now; the false passed to TConnected leaves that to the test,
        // so the constraint is in place first.
        QVERIFY(ServerMod->InitDatabase());
        BestRounds();
        TDialogRecorder rec;
        bool thrown = false;
        // Catches any type, since the test only needs to know that the failure reaches the caller
        // and is not swallowed.
        try {
            RaceObj->CopyBestTime(4);
        } catch (...) {
            thrown = true;
        }
        QVERIFY(thrown);
        // Read on the same transaction: the two rows before the refusal are gone too.
        QCOMPARE(Names(4), QStringList{QStringLiteral("Old")});
    }

    // Two rules meet. In 1D Ann's second run, on Bay, is passed over because she already goes in
    // that division, so Bob gets the second place from third. In 2D her run on Dun is passed over
    // because that rider and horse already go in 1D, so Grey is marked instead.
    void qualifiersMarkAContestantOncePerDivision()
    {
        TConnected c;
        MakeEvent();
        MakeClass(Open, 1);
        MakeRound(Open, 1);
        AddEntry(Open, 1, QStringLiteral("Ann"), Entry(QStringLiteral("1D"), 1, 14.0, 1, {{QStringLiteral("HORSE"), QStringLiteral("Dun")}}));
        AddEntry(Open, 1, QStringLiteral("Ann"), Entry(QStringLiteral("1D"), 2, 14.2, 2, {{QStringLiteral("HORSE"), QStringLiteral("Bay")}}));
        AddEntry(Open, 1, QStringLiteral("Bob"), Entry(QStringLiteral("1D"), 3, 14.4, 3));
        AddEntry(Open, 1, QStringLiteral("Ann"), Entry(QStringLiteral("2D"), 1, 15.0, 4, {{QStringLiteral("HORSE"), QStringLiteral("Dun")}}));
        AddEntry(Open, 1, QStringLiteral("Ann"), Entry(QStringLiteral("2D"), 2, 15.1, 5, {{QStringLiteral("HORSE"), QStringLiteral("Grey")}}));
        OpenRound(1);
        TDialogRecorder rec;
        RaceObj->GenQualifiers(2);
        // RDRAW runs from 1 to 5 in the order of adding, so the five flags line up with the five
        // entries above.
        QCOMPARE(Column(QStringLiteral("Riders"), QStringLiteral("GO"), QString(), {}, QStringLiteral("RDRAW")),
                 (QVariantList{true, false, true, false, true}));
        // What was marked is said, and shows in the run list's GO column
        // also in a class of one round.
        QCOMPARE(rec.Texts(), QStringList{QStringLiteral("3 entries were marked to go (GO).")});
        QVERIFY(QryMod->RidersQry->FieldByName(QStringLiteral("GO"))->Visible);
        // Nothing to mark: said too.
        Exec(QStringLiteral("UPDATE Riders SET Div = 'NT'"));
        rec.Clear();
        RaceObj->GenQualifiers(2);
        QCOMPARE(rec.Texts(), QStringList{QStringLiteral("No entry was marked to go: the round has no placed entry that "
                                                         "did not qualify in an earlier round.")});
    }
};

// Supplies main with the application object that the dialogs need. The moc file is included below
// because a class with Q_OBJECT that is defined in a .cpp needs its generated code in the same
// unit.
QTEST_MAIN(TestNextGo)
#include "test_nextgo.moc"
