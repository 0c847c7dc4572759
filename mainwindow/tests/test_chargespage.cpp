// The "CHARGES" page through the window: the class and round boxes with the
// user's memory, the listed lines and their total, and the printed list
// with its pages, its repeated heads and its names.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "accounting/ChargesU.h"
#include "core/AssocU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "events/EventsU.h"
#include "mainwindow/MainFrmU.h"
#include "platform/DBGridU.h"
#include "platform/PrinterU.h"
#include "races/RptOptionsFrmU.h"
#include "races/tests/RaceFixtureU.h"
#include "testing/WindowU.h"

using namespace Testing;
using namespace RaceFixture;

namespace {

// One string serves as the class made in the event, the ECLASS of its lines and the text picked in
// the class box; the three have to agree for the page to find the lines.
const QString Stalls = QStringLiteral("Stalls");

// Stores one AllNames row. RNAME is put together from the two parts, "Kim" and "Ray" giving "Kim
// Ray", and the Charge calls repeat that full name for the same rider.
void Contestant(const QString &assoc, int rider, const QString &first, const QString &last, int rec)
{
    Put(QStringLiteral("AllNames"), {{QStringLiteral("REC"), rec},
                                     {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                     {QStringLiteral("ASSOCIATION"), assoc},
                                     {QStringLiteral("RIDERID"), rider},
                                     {QStringLiteral("RNAME"), first + u' ' + last},
                                     {QStringLiteral("FIRST_NAME"), first},
                                     {QStringLiteral("LAST_NAME"), last}});
}

// Stores one charge line for a round of Stalls. It only writes to the database: a page already
// showing that round has to be refreshed before the line is listed, which the refresh test relies
// on.
void Charge(int rider, const QString &name, int round, double credit, const QString &loc = QString())
{
    AddLine({{QStringLiteral("ECLASS"), Stalls},
             {QStringLiteral("ROUND_NUM"), round},
             {QStringLiteral("RIDERID"), rider},
             {QStringLiteral("RNAME"), name},
             {QStringLiteral("GOS"), 1},
             {QStringLiteral("CREDIT"), credit},
             {QStringLiteral("RLOC"), loc},
             {QStringLiteral("HORSE"), QStringLiteral("near the wash rack")}});
}

// An event that keeps charges, with the charge class Stalls (two rounds)
// and the page on screen.
struct TStallsEvent : TConnectedWindow {
    TStallsEvent()
    {
        // The first showing resets the working state; the connection comes after it.
        MainFrm->show();
        MainFrm->Timer1->stop();
        MainFrm->MainControl->setCurrentWidget(MainFrm->EventsTab);
        MainFrm->MainPage->setCurrentWidget(MainFrm->CompetitionTab);
        // qFatal ends the whole run. A QVERIFY would only return from this constructor and let the
        // test go on with a half-built event.
        if (!ServerMod->InitDatabase())
            qFatal("cannot open the test database");
        Select(QString(), 0);
        SysObj->UserID = 1;
        SysObj->UInterface = QStringLiteral("Brennick");
        MakeEvent();
        // RACE and POS both false make this a charge class; the last test turns POS on and the
        // class box comes up empty.
        MakeClass(Stalls, 1, {{QStringLiteral("RACE"), false}, {QStringLiteral("POS"), false}});
        MakeRound(Stalls, 1, {{QStringLiteral("RNAME"), QStringLiteral("Friday Stalls")}});
        MakeRound(Stalls, 2, {{QStringLiteral("RNAME"), QStringLiteral("Stall Fees")}});
        // The same person is also a contestant of another association
        // (under a number of her own there: numbers are unique).
        Contestant(Assoc, 11, QStringLiteral("Kim"), QStringLiteral("Ray"), 1);
        Contestant(QStringLiteral("OTHER"), 13, QStringLiteral("Kim"), QStringLiteral("Ray"), 2);
        Contestant(Assoc, 12, QStringLiteral("Lee"), QStringLiteral("Ames"), 3);
        // Round 2 gets three lines, 25 + 25 + 12.50 = 62.50, and round 1 a single line of 40. The
        // totals differ, so a balance shows which round is listed.
        Charge(11, QStringLiteral("Kim Ray"), 2, 25, QStringLiteral("A1"));
        Charge(12, QStringLiteral("Lee Ames"), 2, 25, QStringLiteral("A2"));
        Charge(11, QStringLiteral("Kim Ray"), 2, 12.5);
        Charge(12, QStringLiteral("Lee Ames"), 1, 40);
        LoadEvent();
        // Set after the event is loaded and before ChangeRaceEvent, so that the call which
        // switches the window to the event finds charges turned on.
        EventObj->Charges = true;
        EventObj->ChangeRaceEvent();
    }
};

// Picks an entry as a user would. A text that is not in the list fails the test, but QVERIFY2
// returns only from this helper, so the caller's next lines still run.
void Choose(QComboBox *box, const QString &text)
{
    // Opening the box brings its list up to date: a round stored a moment ago can be found by the
    // search below without any other reload.
    box->showPopup();
    box->hidePopup();
    const int i = box->findText(text);
    QVERIFY2(i >= 0, qPrintable(text));
    box->setCurrentIndex(i);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so it
    // is sent by hand for the page to react.
    emit box->activated(i);
}

QString Balance() { return MainFrm->findChild<QLineEdit *>(QStringLiteral("ChargesBal"))->text(); }

} // namespace

// The first two tests call the formatting functions directly and need no window. The others each
// build their own TStallsEvent, so lines added by one are not counted on by the next.
class TestChargesPage : public QObject {
    Q_OBJECT

private slots:
    void balanceText_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("text");
        QTest::newRow("62.50") << 62.5 << "62.50";
        QTest::newRow("none") << 0.0 << "0.00";
        QTest::newRow("thousands") << 1234.5 << "1,234.50";
        QTest::newRow("negative in brackets") << -7.25 << "(7.25)";
    }
    void balanceText()
    {
        QFETCH(double, total);
        QFETCH(QString, text);
        QCOMPARE(ChargesBalText(Currency::FromDouble(total)), text);
    }

    void nameCells()
    {
        TChargeName own{QStringLiteral("Kim Ray"), true, QStringLiteral("Kim"), QStringLiteral("Ray"), 0, QString()};
        QCOMPARE(ChargeNameCells(own, false).first().Text, QStringLiteral("Kim Ray"));
        const TPrnItems lastFirst = ChargeNameCells(own, true);
        QCOMPARE(lastFirst.size(), 2);
        QCOMPARE(lastFirst[0].Text + u'/' + lastFirst[1].Text, QStringLiteral("Ray/Kim"));
        // The row carries Kim and Ray as its first and last names, yet the name to print is Jo
        // Ray: an indent 5 wide comes first, then that name. With FamilyMatches at 2 the first
        // cell is 20 wide instead.
        TChargeName child{QStringLiteral("Jo Ray"), true, QStringLiteral("Kim"), QStringLiteral("Ray"), 1, QStringLiteral("Jo Ray")};
        const TPrnItems indented = ChargeNameCells(child, true);
        QCOMPARE(indented[0].Width, 5);
        QCOMPARE(indented[1].Text, QStringLiteral("Jo Ray"));
        child.FamilyMatches = 2;
        QCOMPARE(ChargeNameCells(child, true).first().Width, 20);
    }

    // The page of an event with charges lists the chosen round's lines,
    // totals them, and remembers the user's round of the class.
    void pageListsTheRound()
    {
        TStallsEvent e;
        QTabWidget *rc = MainFrm->RaceControl;
        QVERIFY(rc->isTabVisible(rc->indexOf(MainFrm->ChargesTab)));
        rc->setCurrentWidget(MainFrm->ChargesTab);
        Choose(MainFrm->ChargesCombo, Stalls);
        // Choosing the class alone settles on round 1, with its one line of 40, before any round
        // is picked.
        QCOMPARE(SysObj->CRound, 1);
        QCOMPARE(Balance(), QStringLiteral("40.00"));
        Choose(MainFrm->ChargesDetCombo, QStringLiteral("2 Stall Fees"));
        QCOMPARE(SysObj->CRound, 2);
        QCOMPARE(SysObj->CDesc, QStringLiteral("Stall Fees"));
        QCOMPARE(Balance(), QStringLiteral("62.50"));
        QCOMPARE(QryMod->Charges->RecordCount(), 3);
        auto *grid = MainFrm->ChargesGrid;
        QStringList titles;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            titles << grid->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titles, (QStringList{"DATE", "NAME", "NOTES", "LOC", "QTY", "CREDIT"}));
        // Back on the page later, the class shows its remembered round.
        rc->setCurrentWidget(MainFrm->DatabaseTab);
        rc->setCurrentWidget(MainFrm->ChargesTab);
        // 62.50 is round 2's total; falling back to the first round would show 40.00.
        QCOMPARE(Balance(), QStringLiteral("62.50"));
        // A round without lines: nothing listed, nothing owed.
        Put(QStringLiteral("EClassesDet"), With(Scope(Stalls, 3), {{QStringLiteral("REC"), 90}, {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                                                  {QStringLiteral("RNAME"), QStringLiteral("Empty")}}));
        Choose(MainFrm->ChargesDetCombo, QStringLiteral("3 Empty"));
        QCOMPARE(Balance(), QStringLiteral("0.00"));
    }

    // The printed list runs over pages with the column heads on each, and a
    // contestant who is also in another association prints once a line.
    void printedList()
    {
        TStallsEvent e;
        // Ten more lines make 13 in round 2. At the 5 lines a page set in the options dialog they
        // print as 5, 5 and 3, hence the three pages expected below.
        for (int i = 0; i < 10; ++i)
            Charge(12, QStringLiteral("Lee Ames"), 2, 5);
        MainFrm->RaceControl->setCurrentWidget(MainFrm->ChargesTab);
        Choose(MainFrm->ChargesCombo, Stalls);
        Choose(MainFrm->ChargesDetCombo, QStringLiteral("2 Stall Fees"));
        QTemporaryDir out;
        const QString pdf = out.path() + QStringLiteral("/charges.pdf");
        Printer()->SetOutputFileName(pdf);
        TDialogRecorder rec;
        // Filling in the options happens inside the menu action, so this is set up before the
        // trigger. The cast passes over other dialogs.
        rec.FillForms([](QDialog *d) {
            if (auto *o = qobject_cast<TRptOptionsFrm *>(d)) {
                QVERIFY(!o->ByLastCk->isChecked());
                QVERIFY(!o->HorsesCk->isEnabled());
                QVERIFY(o->Start->isHidden());
                o->LinesPerPage->setText(QStringLiteral("5"));
                o->OkBtn->click();
            }
        });
        MainFrm->findChild<QAction *>(QStringLiteral("PrnChargesMnu"))->trigger();
        QCOMPARE(PdfPageCount(pdf), 3);
        for (int page = 1; page <= 3; ++page) {
            const QString text = PdfText(pdf, page);
            QVERIFY2(text.contains(QStringLiteral("Notes")) && text.contains(QStringLiteral("Fee")), qPrintable(text));
        }
        QVERIFY(PdfText(pdf, 1).contains(QStringLiteral("Stalls Charges")));
        QVERIFY(PdfText(pdf, 2).contains(QStringLiteral("cont.")));
        const QString all = PdfText(pdf);
        // The second Kim Ray, rider 13 of the other association, would double these to four if
        // names were matched without regard to the association.
        QCOMPARE(all.count(QStringLiteral("Kim Ray")), 2); // two lines, each once
        // One line from the event's setup and the ten added above.
        QCOMPARE(all.count(QStringLiteral("Lee Ames")), 11);
        // 40.00 is the line of round 1; the lines of round 2 are 25, 12.50 and 5, and their total
        // is 112.50, so finding it would mean that the wrong round was printed.
        QVERIFY(!all.contains(QStringLiteral("40.00")));
    }

    // Refresh lists the lines stored since the round was chosen, with their
    // total; a right-click on the list opens no menu (the page has none).
    void refreshListsNewLinesAndTheListHasNoPopUp()
    {
        TStallsEvent e;
        MainFrm->RaceControl->setCurrentWidget(MainFrm->ChargesTab);
        Choose(MainFrm->ChargesCombo, Stalls);
        Choose(MainFrm->ChargesDetCombo, QStringLiteral("2 Stall Fees"));
        QCOMPARE(Balance(), QStringLiteral("62.50"));
        Charge(12, QStringLiteral("Lee Ames"), 2, 1250, QStringLiteral("B7"));
        TDialogRecorder rec;
        MainFrm->findChild<QPushButton *>(QStringLiteral("RefreshStallsBtn"))->click();
        QCOMPARE(QryMod->Charges->RecordCount(), 4);
        // 62.50 and the new 1,250 make 1,312.50, now over four lines.
        QCOMPARE(Balance(), QStringLiteral("1,312.50"));
        QVERIFY(rec.Shown.isEmpty());
        TDBGrid *grid = MainFrm->ChargesGrid;
        QStringList menus;
        // A menu that did open could hold up sendEvent in its own event loop. The timer still
        // fires there, notes the popup's class and closes it, so the test fails with a name
        // instead of hanging.
        QTimer closer;
        connect(&closer, &QTimer::timeout, [&menus] {
            if (QWidget *popup = QApplication::activePopupWidget()) {
                menus << popup->metaObject()->className();
                popup->close();
            }
        });
        closer.start(20);
        // The middle of the first row's second cell, in the viewport's coordinates; the event also
        // needs the same point on the screen.
        const QPoint at = grid->visualRect(grid->model()->index(0, 1)).center();
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid->viewport(), &click);
        // Leaves time for a menu that opens only after the event returns, about ten rounds of the
        // timer.
        QTest::qWait(200);
        QVERIFY2(menus.isEmpty(), qPrintable(menus.join(u' ')));
    }

    void emptyListIsNotPrinted()
    {
        TStallsEvent e;
        SysObj->CClass = QStringLiteral("Nothing");
        SysObj->CRound = 1;
        // The class and round are set without the boxes, so the list has to be reloaded by hand.
        // No line belongs to "Nothing", which leaves it empty.
        ChargesObj->ChangeCharges();
        TDialogRecorder rec;
        MainFrm->PrnChargesMnuClick();
        QCOMPARE(rec.Texts(), QStringList{QStringLiteral("There is no records in the list to process!")});
    }

    // A point-of-sale class is no charge class: the page says so, as does its Refresh.
    void aPointOfSaleEventSaysWhyTheListIsEmpty()
    {
        TStallsEvent e;
        ServerMod->BKDatabase->ExecSQL(QStringLiteral("UPDATE EClasses SET POS = TRUE"));
        ServerMod->BKTransaction->CommitRetaining();
        // With no class remembered, Refresh has nothing to list and asks for a class, the second
        // message below.
        SysObj->CClass.clear();
        TDialogRecorder rec;
        // The box is opened directly because Choose would fail on an entry that is not there.
        // Opening it gives the first message, and its list stays empty.
        MainFrm->ChargesCombo->showPopup();
        MainFrm->ChargesCombo->hidePopup();
        QCOMPARE(MainFrm->ChargesCombo->count(), 0);
        MainFrm->findChild<QPushButton *>(QStringLiteral("RefreshStallsBtn"))->click();
        QCOMPARE(rec.Texts(), (QStringList{QStringLiteral("This event has no charge classes (stalls, camping and the like) to "
                                                          "list here; point-of-sale items are not charge classes."),
                                           QStringLiteral("Choose a charge class first.")}));
    }
};

QTEST_MAIN(TestChargesPage)
#include "test_chargespage.moc"
