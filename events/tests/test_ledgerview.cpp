// The contestant ledger on the DATABASE page: its balance against earlier
// events, the run list following a line's goes, deleting lines by their
// full key, and the reconciliation of a class round's run list with its
// ledger lines or teams and of a whole event's links.

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTest>

#include "core/AssocU.h"
#include "core/BKMsgDlgU.h"
#include "core/QryModU.h"
#include "events/EventsU.h"
#include "mainwindow/MainFrmU.h"
#include "platform/DBGridU.h"
#include "races/PayoutCalcU.h"
#include "platform/NoticeU.h"
#include "races/RacesU.h"
#include "races/ClearListFrmU.h"
#include "races/tests/RaceFixtureU.h"
#include "testing/WindowU.h"

#include <QRadioButton>

using namespace Testing;
using namespace RaceFixture;

namespace {

// One contestant serves the whole suite: the names row, the ledger lines and the runs that set
// RIDERID share this number, so a lookup by it meets the test's own rows.
const int Kim = 501;

// Each test builds its own instance first, because the helpers that add lines and runs need the
// event, the class Open and its round 1 to exist. The base constructor has run before this body,
// so the inserts here already have their connection.
struct TWindowed : TConnectedWindow {
    TWindowed()
    {
        Select(QStringLiteral("Open"), 1);
        SysObj->UInterface = QStringLiteral("Brennick");
        MakeEvent();
        MakeClass(QStringLiteral("Open"), 1);
        MakeRound(QStringLiteral("Open"), 1);
        Put(QStringLiteral("AllNames"), {{QStringLiteral("REC"), NextMod->NextNameRec()},
                                         {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                         {QStringLiteral("ASSOCIATION"), Assoc},
                                         {QStringLiteral("RIDERID"), Kim},
                                         {QStringLiteral("RNAME"), QStringLiteral("Kim Ray")}});
    }
};

// Opens the ledger the way the tests need it: the names are read again so that the row the fixture
// inserted is found, the cursor is put on it, and RiderID is set before ShowLedger. Lines added
// after this call need another call before a test looks for them in the grid.
void OpenKim()
{
    SysObj->RName = QStringLiteral("Kim Ray");
    RefreshContestants();
    SysObj->Scrolling = false;
    QVERIFY(QryMod->NamesQry->Locate(QStringLiteral("RIDERID"), Kim));
    SysObj->RiderID = Kim;
    EventObj->ShowLedger();
}

// The columns every ledger line of the contestant shares, with the caller's own added. A line that
// names neither class nor round is a plain amount, as in balance().
QVariantHash KimLine(const QVariantHash &more)
{
    return With({{QStringLiteral("RIDERID"), Kim}, {QStringLiteral("RNAME"), QStringLiteral("Kim Ray")}}, more);
}

// The name is the widget's object name in the main window. findChild gives null for an unknown
// name and the callers use the result directly, so a renamed box has to be renamed here too.
QLineEdit *Box(const char *name) { return MainFrm->findChild<QLineEdit *>(QString::fromLatin1(name)); }
QColor TextColor(QLineEdit *e) { return e->palette().color(QPalette::Text); }

// Answers every modal form with OK; the delete dialog with one choice.
struct TFormAnswers {
    TDialogRecorder Dialogs;
    // Object name of the radio button to check in the delete dialog. It is read when the dialog
    // opens, so a test may change it up to that moment.
    QString Choice = QStringLiteral("SelectedCk");
    TFormAnswers()
    {
        // The handler captures this object's address, so the object has to stay where it is while
        // dialogs can open. The radio button is checked before OK is returned, since the caller
        // reads the choice once the form has closed.
        Dialogs.OnForm = [this](const TDialogRequest &r) -> TDialogAnswer {
            if (auto *f = qobject_cast<TClearListFrm *>(r.form))
                f->findChild<QRadioButton *>(Choice)->setChecked(true);
            return {mrOk, {}};
        };
    }
};

} // namespace

// Each slot, and each row of a data table, starts from a newly built TWindowed, so no test relies
// on rows another one left. The checks go by stored rows and shown texts rather than by return
// values.
class TestLedgerView : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the tests. The amounts are compared as text, such as "$10.00" and
    // "($10.00)", and those forms depend on the default locale.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Paid 50.00 against 70.00 of charges here, 10.00 left over from an
    // earlier event: the history view carries nothing in, the balance is
    // the same either way; nothing on the books disables the statement.
    void balance_data()
    {
        QTest::addColumn<bool>("lines");
        QTest::addColumn<bool>("history");
        QTest::addColumn<QString>("beginning");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<int>("shown");
        // Event 3 leaves 30 - 20 = 10.00 to carry in, and 10 + 50 - 70 gives -10.00. Only this
        // event's two lines are listed.
        QTest::newRow("this event") << true << false << "$10.00" << "($10.00)" << 2;
        // All four lines are listed, so the earlier 10.00 is already among them. Carrying it in as
        // well would count it twice: 0 + 30 - 20 - 70 + 50 is again -10.00.
        QTest::newRow("view history") << true << true << "$0.00" << "($10.00)" << 4;
        QTest::newRow("no lines") << false << false << "$0.00" << "$0.00" << 0;
    }
    void balance()
    {
        QFETCH(bool, lines);
        QFETCH(bool, history);
        QFETCH(QString, beginning);
        QFETCH(QString, balance);
        QFETCH(int, shown);
        TWindowed w;
        if (lines) {
            // DEBIT is the paid side and CREDIT the charged side. Event 3 stands for the earlier
            // event, while the two lines without an EVENT fall into the fixture's current one.
            AddLine(KimLine({{QStringLiteral("EVENT"), 3}, {QStringLiteral("DEBIT"), 30}}));
            AddLine(KimLine({{QStringLiteral("EVENT"), 3}, {QStringLiteral("CREDIT"), 20}}));
            AddLine(KimLine({{QStringLiteral("CREDIT"), 70}}));
            AddLine(KimLine({{QStringLiteral("DEBIT"), 50}}));
        }
        // Set before the ledger is opened, so that ShowLedger already works with the chosen view.
        MainFrm->ViewHistCk->setChecked(history);
        OpenKim();
        QCOMPARE(QryMod->JournalQry->RecordCount(), shown);
        QCOMPARE(Box("BegBalance")->text().trimmed(), beginning);
        QCOMPARE(Box("Balance")->text().trimmed(), balance);
        QCOMPARE(TextColor(Box("BegBalance")), QColor(Qt::black));
        // Red marks a balance below zero. The beginning balance stays black in all three rows, as
        // it is 10.00 or nothing.
        QCOMPARE(TextColor(Box("Balance")), lines ? QColor(Qt::red) : QColor(Qt::black));
        // The same amount in its plain form: the box shows a negative in parentheses, Format(2)
        // shows it with a minus sign.
        QCOMPARE(SysObj->Balance.Format(2), lines ? QStringLiteral("-10.00") : QStringLiteral("0.00"));
        QCOMPARE(MainFrm->findChild<QWidget *>(QStringLiteral("PrnStmtBtn"))->isEnabled(), lines);
        QCOMPARE(MainFrm->ViewHistCk->isEnabled(), lines);
        // Opening the ledger also stores its result in the contestant's names row. The fixture
        // inserted that row without these columns, so the -10.00 found here can only come from the
        // ledger.
        auto kim = Testing::Select(QStringLiteral("SELECT BEGINNING, PAYMENT, BALANCE, DUE FROM AllNames WHERE RIDERID = :R"),
                                   {{QStringLiteral("R"), Kim}});
        QCOMPARE(kim->Fields().at(0)->AsCurrency().Format(2), history || !lines ? QStringLiteral("0.00") : QStringLiteral("10.00"));
        // Opening the ledger must leave PAYMENT empty, although 50.00 has been paid in the lines.
        QVERIFY(kim->Fields().at(1)->IsNull());
        QCOMPARE(kim->Fields().at(2)->AsCurrency().Format(2), lines ? QStringLiteral("-10.00") : QStringLiteral("0.00"));
        QCOMPARE(kim->Fields().at(3)->AsBoolean(), lines);
    }

    // Another number of goes adds or removes only the difference: the
    // runs with times stay, an unrun row goes first, and a timed run goes
    // only when the user says so.
    void goCount_data()
    {
        QTest::addColumn<QList<int>>("steps"); // goes typed one after the other
        QTest::addColumn<int>("answer");       // to the question about a timed run
        QTest::addColumn<QStringList>("times");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("typed"); // into the ledger's cell: no question stops the keys
        // The third go gets a row without a time, shown as an empty string in the expected list,
        // and the two timed runs are untouched.
        QTest::newRow("2 -> 3") << QList<int>{3} << int(mrOk) << QStringList{"15.1", "15.2", ""} << false << false;
        // The row added for the third go has no time, so it is the one to go again and no question
        // is asked.
        QTest::newRow("2 -> 3 -> 2") << QList<int>{3, 2} << int(mrOk) << QStringList{"15.1", "15.2"} << false << false;
        QTest::newRow("2 -> 1, No") << QList<int>{1} << int(mrNo) << QStringList{"15.1", "15.2"} << true << false;
        // With both runs timed, one has to be given up: 15.2 goes and 15.1 stays.
        QTest::newRow("2 -> 1, Yes") << QList<int>{1} << int(mrYes) << QStringList{"15.1"} << true << false;
        // The answer would be Yes, yet both runs stay: typing into the cell only gives a notice,
        // so the prepared answer must have no effect.
        QTest::newRow("2 -> 1, typed") << QList<int>{1} << int(mrYes) << QStringList{"15.1", "15.2"} << false << true;
    }
    void goCount()
    {
        QFETCH(QList<int>, steps);
        QFETCH(int, answer);
        QFETCH(QStringList, times);
        QFETCH(bool, asked);
        QFETCH(bool, typed);
        TWindowed w;
        TDialogRecorder dialogs;
        // Two goes to match the two timed runs below, which point back to this line through GJREC.
        // Each step then starts from a run list that agrees with its line.
        const int line = AddLine(KimLine({{QStringLiteral("ECLASS"), QStringLiteral("Open")}, {QStringLiteral("ROUND_NUM"), 1},
                                          {QStringLiteral("RMEMO"), QStringLiteral("Open")}, {QStringLiteral("GOS"), 2},
                                          {QStringLiteral("DGROUP"), QStringLiteral("0")}}));
        for (double t : {15.1, 15.2})
            AddEntry(QStringLiteral("Open"), 1, QStringLiteral("Kim Ray"),
                     {{QStringLiteral("RIDERID"), Kim}, {QStringLiteral("GJREC"), line}, {QStringLiteral("RTIME"), t}});
        MainFrm->UpdRidersCk->setChecked(true);
        OpenKim();
        for (int gos : steps) {
            dialogs.Answer(answer);
            TQuery &j = *QryMod->JournalQry;
            // The line is looked up by its number in every step instead of trusting the cursor to
            // be where the last post left it.
            QVERIFY(j.Locate(QStringLiteral("REC"), line));
            if (typed) {
                TDataSetModel *m = MainFrm->ReceiptsGrid->DataModel();
                int col = 0;
                // The column is found by field name, so the test does not depend on the grid's
                // column order. The loop has no other end, so the grid must have a GOS column.
                while (m->FieldOfColumn(col)->FieldName != u"GOS")
                    ++col;
                // RecNo counts from 1 and model rows from 0, so record 1 is row 0. Going through
                // setData takes the path of a typed cell, where the branch below edits the dataset
                // directly.
                m->setData(m->index(j.RecNo() - 1, col), QString::number(gos));
                continue;
            }
            j.Edit();
            j.FieldByName(QStringLiteral("GOS"))->SetAsInteger(gos);
            j.Post();
        }
        if (typed) {
            QVERIFY(dialogs.Saw(QStringLiteral("The run-list entry of this line has a time, money or a payment mark: it is kept.")));
            // Any dialog that is more than a notice would interrupt someone typing, so each one
            // shown is checked, not just the expected text.
            for (const TDialogRequest &r : dialogs.Shown)
                QVERIFY2(Dialogs::IsNotice(r), qPrintable(r.text));
        }
        QStringList got;
        // A null and an empty time both count as a run without a time. The others pass through a
        // double so that 15.1 compares as "15.1" however the column formats it.
        for (const QVariant &t : Column(QStringLiteral("Riders"), QStringLiteral("RTIME")))
            got << (t.isNull() || t.toString().isEmpty() ? QString() : QString::number(t.toDouble()));
        QCOMPARE(got, times);
        QCOMPARE(dialogs.Saw(QStringLiteral("The run-list entry of this line has a time, money or a payment mark. "
                                            "Delete the entry anyway?")),
                 asked);
        // A row added for a new go must carry the line's number as well, or it would be an orphan
        // to a later compare.
        for (const QVariant &gj : Column(QStringLiteral("Riders"), QStringLiteral("GJREC")))
            QCOMPARE(gj.toInt(), line);
    }

    // A line is deleted by its number and its user: another workstation's
    // line of the same number stays with its run; a check's line is kept.
    void deletingByTheFullKey()
    {
        TWindowed w;
        TFormAnswers forms;
        forms.Dialogs.Answer(mrOk); // "Delete Selected", the dialog's first choice
        forms.Dialogs.Answer(mrYes);
        AddLine(KimLine({{QStringLiteral("REC"), 5}, {QStringLiteral("CREDIT"), 25}}));
        AddLine(KimLine({{QStringLiteral("REC"), 5}, {QStringLiteral("USERNAME"), QStringLiteral("KIM")},
                         {QStringLiteral("CREDIT"), 15}}));
        // CKEY ties this line to a check. It is selected for deletion like ADMIN/5 and must
        // survive on that ground alone.
        AddLine(KimLine({{QStringLiteral("REC"), 6}, {QStringLiteral("DEBIT"), 40}, {QStringLiteral("CKEY"), 9}}));
        AddEntry(QStringLiteral("Open"), 1, QStringLiteral("Kim Ray"), {{QStringLiteral("GJREC"), 5}});
        AddEntry(QStringLiteral("Open"), 1, QStringLiteral("Kim Ray"),
                 {{QStringLiteral("GJREC"), 5}, {QStringLiteral("USERNAME"), QStringLiteral("KIM")}});
        OpenKim();
        QItemSelectionModel *sel = MainFrm->ReceiptsGrid->selectionModel();
        TQuery &j = *QryMod->JournalQry;
        sel->clearSelection();
        // Picks ADMIN/5 and ADMIN/6 and leaves KIM/5 out. The rows are chosen by user because the
        // number 5 occurs twice.
        for (int row = 0; row < j.RecordCount(); ++row)
            if (j.RowValue(row, j.FieldByName(QStringLiteral("USERNAME"))->Index) .toString() == u"ADMIN")
                sel->select(MainFrm->ReceiptsGrid->model()->index(row, 0),
                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
        MainFrm->ClearLedgerBtnClick();
        QCOMPARE(Column(QStringLiteral("Journal"), QStringLiteral("USERNAME || '/' || REC")),
                 (QVariantList{QStringLiteral("KIM/5"), QStringLiteral("ADMIN/6")}));
        // Both runs carry GJREC 5, so only the user tells them apart. A delete by number alone
        // would take KIM's run too.
        QCOMPARE(Column(QStringLiteral("Riders"), QStringLiteral("USERNAME")), QVariantList{QStringLiteral("KIM")});
        QVERIFY(forms.Dialogs.Saw(QStringLiteral("Delete selected record?")));
        QVERIFY(forms.Dialogs.Saw(QStringLiteral(
            "1 line(s) of a check were kept: a check's lines are changed with the check.")));
        // The run list's own clearing keeps its three choices.
        QVERIFY(RaceObj->ClearListForm()->NoTimesCk->isEnabled());
    }

    // A missing run-list row is added, an orphan removed, a duplicate
    // highlighted; a line of another round is left out.
    void compareLedger()
    {
        TWindowed w;
        TFormAnswers forms;
        MakeRound(QStringLiteral("Open"), 2);
        const int missing = AddLine(KimLine({{QStringLiteral("ECLASS"), QStringLiteral("Open")}, {QStringLiteral("ROUND_NUM"), 1},
                                             {QStringLiteral("HORSE"), QStringLiteral("Dash")}, {QStringLiteral("GOS"), 1}}));
        const int kept = AddLine(KimLine({{QStringLiteral("ECLASS"), QStringLiteral("Open")}, {QStringLiteral("ROUND_NUM"), 1},
                                          {QStringLiteral("HORSE"), QStringLiteral("Jet")}, {QStringLiteral("GOS"), 1}}));
        // Same contestant, animal and round as the line before it, which makes the pair
        // duplicates. Both have a run, so nothing has to be added for them.
        const int twin = AddLine(KimLine({{QStringLiteral("ECLASS"), QStringLiteral("Open")}, {QStringLiteral("ROUND_NUM"), 1},
                                          {QStringLiteral("HORSE"), QStringLiteral("Jet")}, {QStringLiteral("GOS"), 1}}));
        AddLine(KimLine({{QStringLiteral("ECLASS"), QStringLiteral("Open")}, {QStringLiteral("ROUND_NUM"), 2},
                         {QStringLiteral("HORSE"), QStringLiteral("Blue")}}));
        AddEntry(QStringLiteral("Open"), 1, QStringLiteral("Kim Ray"),
                 {{QStringLiteral("HORSE"), QStringLiteral("Jet")}, {QStringLiteral("GJREC"), kept}, {QStringLiteral("RTIME"), 15.5}});
        AddEntry(QStringLiteral("Open"), 1, QStringLiteral("Kim Ray"),
                 {{QStringLiteral("HORSE"), QStringLiteral("Jet")}, {QStringLiteral("GJREC"), twin}});
        // No ledger line has the number 999, so this run is the orphan to be removed.
        AddEntry(QStringLiteral("Open"), 1, QStringLiteral("Lee Fox"), {{QStringLiteral("GJREC"), 999}});
        // The compare works on the selected class round, so round 1 is selected again after round
        // 2 was made.
        Select(QStringLiteral("Open"), 1);
        EventObj->CompareLedger();
        const QStringList memo = BKMsgDlg->Lines();
        QCOMPARE(memo.value(0), QStringLiteral("Added 1 Riders"));
        QVERIFY(memo.contains(QStringLiteral("Kim Ray / Dash")));
        QCOMPARE(memo.last(), QStringLiteral("Duplicates are highlighted."));
        // Sorted by GJREC, which is also the order the lines were added in. Dash has gained its
        // row, both Jet rows remain and 999 is gone.
        QCOMPARE(Column(QStringLiteral("Riders"), QStringLiteral("GJREC"), QStringLiteral("WHERE ROUND_NUM = 1"), {},
                        QStringLiteral("GJREC")),
                 (QVariantList{missing, kept, twin}));
        QCOMPARE(One(QStringLiteral("SELECT COUNT(*) FROM Riders WHERE ROUND_NUM = 2")).toInt(), 0);
        // One row for a pair of two: a single one of the Jet runs is highlighted, not both.
        QCOMPARE(MainFrm->RidersGrid->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(One(QStringLiteral("SELECT RTIME FROM Riders WHERE GJREC = :G"), {{QStringLiteral("G"), kept}}).toDouble(), 15.5);
    }

    // A round whose winnings are paid changes no more: its entry's line is
    // kept by Delete Ledger Entries, and the run list's Delete Records and
    // the compare are refused, each in words and before anything changes.
    // A winner's payment lines are no entries: a compare of a round whose
    // payment was voided adds no run for them.
    void aPaidRoundKeepsItsEntries()
    {
        TWindowed w;
        TFormAnswers forms;
        const QVariantHash open1{{QStringLiteral("ECLASS"), QStringLiteral("Open")}, {QStringLiteral("ROUND_NUM"), 1}};
        const int entry = AddLine(KimLine(With(open1, {{QStringLiteral("GOS"), 1}, {QStringLiteral("CREDIT"), 50}})));
        const int run = AddEntry(QStringLiteral("Open"), 1, QStringLiteral("Kim Ray"),
                                 {{QStringLiteral("GJREC"), entry}, {QStringLiteral("RIDERID"), Kim}, {QStringLiteral("RMONEY"), 80}});
        // A printed check over the 80.00 the run has won; this is what makes the round count as
        // paid. The line after it is the payment, tied to the check by CKEY and to the run by
        // RIDERREC.
        const int check = AddLine(KimLine(With(open1, {{QStringLiteral("PAYOUT"), true}, {QStringLiteral("CCHECK"), true},
                                                       {QStringLiteral("STATUS"), QStringLiteral("Printed")},
                                                       {QStringLiteral("CREDIT"), 80}})));
        AddLine(KimLine(With(open1, {{QStringLiteral("PAYOUT"), true}, {QStringLiteral("DEBIT"), 80},
                                     {QStringLiteral("CKEY"), check}, {QStringLiteral("RIDERREC"), run}})));
        const QString refusal = QStringLiteral("Open Round 1: ") + PayoutCalc::ChecksWrittenText
                                + QStringLiteral(" Nothing was changed.");
        // The record numbers of both tables in one list. Comparing two such lists shows a row
        // added or removed in either table, but not a changed column.
        const auto stored = [] {
            return Column(QStringLiteral("Journal"), QStringLiteral("REC")) + Column(QStringLiteral("Riders"), QStringLiteral("REC"));
        };
        const QVariantList before = stored();

        // Delete Ledger Entries on every line shown.
        OpenKim();
        QCOMPARE(QryMod->JournalQry->RecordCount(), 3);
        for (int row = 0; row < 3; ++row)
            MainFrm->ReceiptsGrid->selectionModel()->select(MainFrm->ReceiptsGrid->model()->index(row, 0),
                                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
        forms.Dialogs.Answer(mrOk);
        forms.Dialogs.Answer(mrYes);
        MainFrm->ClearLedgerBtnClick();
        QCOMPARE(stored(), before);
        // All three lines stay, but this message counts two of them. The dialog texts are printed
        // on failure, because a wrong count would otherwise be hard to trace.
        QVERIFY2(forms.Dialogs.Saw(QStringLiteral("2 line(s) of Open Round 1 were kept, whose winnings are paid: ")
                                   + PayoutCalc::ChecksWrittenText),
                 qPrintable(forms.Dialogs.Texts().join(u'|')));

        // With View History another event's line is judged by its own
        // event's round: the same class round there is unpaid, so it goes.
        const int elsewhere = AddLine(KimLine(With(open1, {{QStringLiteral("EVENT"), Event + 1}, {QStringLiteral("GOS"), 1}})));
        AddEntry(QStringLiteral("Open"), 1, QStringLiteral("Kim Ray"),
                 {{QStringLiteral("GJREC"), elsewhere}, {QStringLiteral("EVENT"), Event + 1}});
        // Without this the ledger lists the current event only, and the Locate below would not
        // find the other event's line.
        MainFrm->ViewHistCk->setChecked(true);
        OpenKim();
        TQuery &j = *QryMod->JournalQry;
        QVERIFY(j.Locate(QStringLiteral("REC"), elsewhere));
        MainFrm->ReceiptsGrid->selectionModel()->clearSelection();
        MainFrm->ReceiptsGrid->selectionModel()->select(MainFrm->ReceiptsGrid->model()->index(j.RecNo() - 1, 0),
                                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
        forms.Dialogs.Clear();
        forms.Dialogs.Answer(mrOk);
        forms.Dialogs.Answer(mrYes);
        MainFrm->ClearLedgerBtnClick();
        // The list was taken before the other event's line and run were added, so equality means
        // that both went and nothing else did.
        QCOMPARE(stored(), before);
        MainFrm->ViewHistCk->setChecked(false);

        // The run list's Delete Records and the compare: refused first.
        forms.Dialogs.Clear();
        Select(QStringLiteral("Open"), 1);
        RaceObj->ChangeRound();
        MainFrm->RidersGrid->selectAll();
        MainFrm->ClearBtnClick();
        MainFrm->CompareTimesMnuClick();
        // Exactly two texts, one from each command: the refusal comes in place of a confirmation
        // question, not after one.
        QCOMPARE(forms.Dialogs.Texts(), (QStringList{refusal, refusal}));
        QCOMPARE(stored(), before);

        // Voided, the round is open again; its payment lines stay no entries.
        Exec(QStringLiteral("UPDATE Journal SET STATUS = 'Voided' WHERE REC = :R"), {{QStringLiteral("R"), check}});
        forms.Dialogs.Clear();
        MainFrm->CompareTimesMnuClick();
        QCOMPARE(BKMsgDlg->Lines().value(0), QStringLiteral("Added 0 Riders"));
        QCOMPARE(Column(QStringLiteral("Riders"), QStringLiteral("GJREC")), QVariantList{entry});
    }

    // A round without a run list gets a row for every go a line bought.
    void compareFillsAnEmptyRound()
    {
        TWindowed w;
        TFormAnswers forms;
        const int two = AddLine(KimLine({{QStringLiteral("ECLASS"), QStringLiteral("Open")}, {QStringLiteral("ROUND_NUM"), 1},
                                         {QStringLiteral("GOS"), 2}}));
        EventObj->CompareLedger();
        // One line with two goes makes two rows, both linked to the same line number.
        QCOMPARE(Column(QStringLiteral("Riders"), QStringLiteral("GJREC")), (QVariantList{two, two}));
        // The report counts lines, not rows: two rows were added, yet it says 1. Nothing follows
        // the slash because the line names no animal.
        QCOMPARE(BKMsgDlg->Lines(), (QStringList{QStringLiteral("Added 1 Riders"), QStringLiteral("Kim Ray / ")}));
    }

    // Teams of the round: a team without a run gets one, a team whose line
    // is gone keeps its run with no group, draw or carry-over; another
    // class's run of the same team is left alone.
    void compareTeams()
    {
        TWindowed w;
        TFormAnswers forms;
        MakeClass(QStringLiteral("Ribbon"), 2);
        // Adds a team to Open round 1. The record number and the team number are kept different,
        // so a mix-up of the two would show.
        auto team = [](int rec, int id, const QString &name) {
            Put(QStringLiteral("Teams"), With(Scope(QStringLiteral("Open"), 1), {{QStringLiteral("REC"), rec},
                                                                               {QStringLiteral("TEAMID"), id},
                                                                               {QStringLiteral("RIDERID"), Kim},
                                                                               {QStringLiteral("HEADER"), name}}));
        };
        team(1, 11, QStringLiteral("Kim and Lee"));
        team(2, 12, QStringLiteral("Bo and Al"));
        const int lost = AddEntry(QStringLiteral("Open"), 1, QStringLiteral("old"),
                                  {{QStringLiteral("TEAMID"), 12}, {QStringLiteral("GJREC"), 77},
                                   {QStringLiteral("RDRAW"), 4}, {QStringLiteral("CARRYOVER"), true}});
        // Has the same team number as the Open team without a run. A search by TEAMID alone would
        // take this run for it and add nothing.
        const int other = AddEntry(QStringLiteral("Ribbon"), 1, QStringLiteral("Ribbon team"), {{QStringLiteral("TEAMID"), 11}});
        EventObj->CompareTeams();
        QCOMPARE(BKMsgDlg->Lines().value(0), QStringLiteral("Added 1 Teams"));
        QCOMPARE(One(QStringLiteral("SELECT RNAME FROM Riders WHERE TEAMID = 11 AND ECLASS = 'Open'")).toString(),
                 QStringLiteral("Kim and Lee"));
        // The run is kept and takes its name from the team's HEADER.
        QCOMPARE(Value(QStringLiteral("Riders"), QStringLiteral("RNAME"), lost).toString(), QStringLiteral("Bo and Al"));
        QVERIFY(Value(QStringLiteral("Riders"), QStringLiteral("RDRAW"), lost).isNull());
        QCOMPARE(Value(QStringLiteral("Riders"), QStringLiteral("CARRYOVER"), lost).toBool(), false);
        QCOMPARE(Value(QStringLiteral("Riders"), QStringLiteral("RNAME"), other).toString(), QStringLiteral("Ribbon team"));
    }

    // Runs are linked again to the single line of their round, name and
    // animal; two such lines leave the run as it was; the event's mark goes.
    void fixLinks()
    {
        TWindowed w;
        TDialogRecorder dialogs;
        ServerMod->BKDatabase->ExecSQL(QStringLiteral("UPDATE Events SET REBUILD = TRUE"));
        // Commits the mark so that it can be seen outside this transaction, and keeps the
        // transaction going for the inserts that follow.
        ServerMod->BKTransaction->CommitRetaining();
        const int line = AddLine(KimLine({{QStringLiteral("ECLASS"), QStringLiteral("Open")}, {QStringLiteral("ROUND_NUM"), 1},
                                          {QStringLiteral("HORSE"), QStringLiteral("Dash")},
                                          {QStringLiteral("USERNAME"), QStringLiteral("DESK2")}}));
        // Two lines alike in round, name and animal: neither can be chosen over the other, so the
        // Jet run has no single line to go to.
        for (int i = 0; i < 2; ++i)
            AddLine(KimLine({{QStringLiteral("ECLASS"), QStringLiteral("Open")}, {QStringLiteral("ROUND_NUM"), 1},
                             {QStringLiteral("HORSE"), QStringLiteral("Jet")}}));
        const int dash = AddEntry(QStringLiteral("Open"), 1, QStringLiteral("Kim Ray"),
                                  {{QStringLiteral("HORSE"), QStringLiteral("Dash")}, {QStringLiteral("GJREC"), 1}});
        const int jet = AddEntry(QStringLiteral("Open"), 1, QStringLiteral("Kim Ray"),
                                 {{QStringLiteral("HORSE"), QStringLiteral("Jet")}, {QStringLiteral("GJREC"), 2}});
        EventObj->FixLinks();
        QCOMPARE(Value(QStringLiteral("Riders"), QStringLiteral("GJREC"), dash).toInt(), line);
        // A link is the line's number together with its user, so relinking has to carry over DESK2
        // as well as the number.
        QCOMPARE(Value(QStringLiteral("Riders"), QStringLiteral("USERNAME"), dash).toString(), QStringLiteral("DESK2"));
        QCOMPARE(Value(QStringLiteral("Riders"), QStringLiteral("GJREC"), jet).toInt(), 2);
        QCOMPARE(One(QStringLiteral("SELECT REBUILD FROM Events")).toBool(), false);
        QVERIFY(dialogs.Saw(QStringLiteral("Links for this event have been rebuilt")));
    }
};

// The test class is declared in this source file, so the generated moc code is included after it;
// without that the class's meta-object would not link.
QTEST_MAIN(TestLedgerView)
#include "test_ledgerview.moc"
