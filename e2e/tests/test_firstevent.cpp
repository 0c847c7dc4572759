// A fresh install runs a barrel race through its main window: the first
// user, the association's format, places and payout rule, an event from a
// starter profile, twelve contestants entered and paid, the run list drawn,
// timed, placed and paid, the checks and reports printed to PDF. Only what
// a person would answer goes through the dialog seam; everything else is
// clicked and typed.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "accounting/AccountingFrmU.h"
#include "accounting/CheckLayoutsU.h"
#include "accounting/ClassChecksFrmU.h"
#include "accounting/DelPmtsFrmU.h"
#include "accounting/PayoutsFrmU.h"
#include "accounting/ModifyBankFrmU.h"
#include "core/LogonFrmU.h"
#include "core/QryModU.h"
#include "events/EventModU.h"
#include "events/EventsU.h"
#include "events/NewEventFrmU.h"
#include "core/SetupFrmU.h"
#include "core/SysObjU.h"
#include "mainwindow/MainFrmU.h"
#include "platform/CurrencyU.h"
#include "platform/DBGridU.h"
#include "platform/DBNavigatorU.h"
#include "platform/RegistryU.h"
#include "races/DescFrmU.h"
#include "races/DrawOrderFrmU.h"
#include "races/RptOptionsFrmU.h"
#include "races/RulesFrmU.h"
#include "testing/ProgramU.h"
#include "testing/WindowU.h"
#include "e2e/tests/RoadU.h"

using namespace Testing;
using namespace Road;

namespace {

// Every screenshot and PDF of the test goes to this one folder. The call needs its Road:: prefix,
// because inside this namespace the plain name finds this function first and hides the one that
// takes an argument.
QString OutputDir() { return Road::OutputDir(S("firstevent")); }

struct TRider {
    QString First, Last, Horse;
};
// Full names must stay unique, and none may be part of another. The test keys winnings by name,
// finds contestants by name and searches the printed pages for names as plain text. Each
// contestant has one horse, which the horse count and the one-row check on the horse grid rely on.
const QList<TRider> Riders{
    {"Ann", "Able", "Dash"},      {"Bo", "Baker", "Bolt"},     {"Cy", "Carr", "Flash"},     {"Dee", "Dunn", "Smoke"},
    {"Ed", "Ellis", "Rio"},       {"Fay", "Ford", "Pepper"},   {"Gus", "Gray", "Tuff"},     {"Hal", "Hart", "Blue"},
    {"Ivy", "Irwin", "Sage"},     {"Jo", "Jett", "Rowdy"},     {"Kim", "Kerr", "Sox"},      {"Lu", "Lane", "Taz"}};
const QString Assoc = QStringLiteral("MESA");
const int Sponsored = 2; // Cy Carr rides for a feed store
const QString SponsorName = QStringLiteral("Mesa Feed Store");

} // namespace

// Qt Test runs each private slot as a test. There is a single long one here because every stage
// works on the database rows that the stage before it left behind.
class TestFirstEvent : public QObject {
    Q_OBJECT

private slots:
    // A handler given to you.On runs while its dialog is open, so it has to be registered before
    // the click or menu that opens that dialog. Handlers capture locals by reference and hand
    // results back through them. A QCOMPARE or QVERIFY that fails inside a handler leaves only
    // that lambda: the failure is recorded, the rest of the handler is skipped and the test
    // function itself carries on. Values that a handler must deliver are therefore checked again
    // after the click.
    void aBarrelRaceFromFirstStartToPrintedChecks()
    {
        // The home comes first because the fresh database is created in its folder, and it stays
        // in scope for the whole run. The program has to be pointed at that database before the
        // main window is built.
        TTestHome home;
        PointAtFile(FreshDatabase(home.StadivoDir()));
        NoInternet();
        TPerson you;

        // First start: the first user's password; the event comes after
        // the association's rules.
        you.On("LogonFrm", [&](QDialog *) {
            QTest::keyClicks(LogonFrm->PassWordFld, S("arena-7"));
            QTest::keyClicks(LogonFrm->ConfirmFld, S("arena-7"));
            QTest::mouseClick(LogonFrm->OkBtn, Qt::LeftButton);
            // No leaves the DEMO association without an event. That way the first event is created
            // under MESA once its format and rule exist, and the check for event number 1 further
            // down holds.
            you.Rec.Answer(mrNo); // "... has no Events. Create a new event?"
        });
        TWindow w;
        TMainFrm &f = *MainFrm;
        f.resize(1400, 900);
        f.show();
        // The timer's step is called directly, so the start does not depend on waiting for the
        // timer to fire.
        f.Timer1Timer();
        Activate(&f);
        QVERIFY(you.Rec.Saw(S("The DEMO Association has no Events. Create a new event?")));

        // System Setup: the 4D format, its places and the payout rule.
        you.On("SetupFrm", [&](QDialog *) {
            ShowTab(SetupFrm->PageControl, S("Associations"));
            QCOMPARE(SetupFrm->Associations->RecordCount(), 1); // the first user's own
            TDBGrid *ag = SetupFrm->AssocGrid;
            // Insert acts on the widget that has the focus, so the grid takes it before the key is
            // sent.
            ag->setFocus();
            QTest::keyClick(ag, Qt::Key_Insert);
            TypeCell(ag, S("ASSOCIATION"), Assoc);
            TypeCell(ag, S("DESCRIPTION"), S("Mesa Barrel Racing"));
            Tick(ag, S("ACTIVE_NOW"));
            PostRow(SetupFrm->AssocNav);
            QCOMPARE(SetupFrm->Associations->FieldByName(S("ASSOCIATION"))->AsString(), Assoc);
            ShowTab(SetupFrm->FormatsControl, S("Racing Formats"));
            // D1 to D4 are the divisions' percentages of the purse and add up to 100. D1T to D3T
            // are the time splits behind the fastest run. The fourth division needs no split, as
            // it takes everything slower than the third.
            TypeRow(SetupFrm->FormatsNav, SetupFrm->FormatGrid,
                    {{S("EFORMAT"), S("4D")}, {S("D1"), S("40")}, {S("D1T"), S("0.5")}, {S("D2"), S("30")},
                     {S("D2T"), S("1.0")}, {S("D3"), S("20")}, {S("D3T"), S("1.5")}, {S("D4"), S("10")}});
            // The first row pays two places 60/40 for up to 5 entries, the second pays three
            // places 50/30/20 for up to 99. Each row's percentages add up to 100. The payout
            // figures checked later depend on both rows, so a change here changes nearly every
            // amount in that list.
            TypeRow(SetupFrm->PlacesNav, SetupFrm->PlacesGrid,
                    {{S("ENTRIES"), S("5")}, {S("RPLACES"), S("2")}, {S("P1"), S("60")}, {S("P2"), S("40")}});
            TypeRow(SetupFrm->PlacesNav, SetupFrm->PlacesGrid,
                    {{S("ENTRIES"), S("99")}, {S("RPLACES"), S("3")}, {S("P1"), S("50")}, {S("P2"), S("30")},
                     {S("P3"), S("20")}});
            // The rule dialog opens on top of System Setup, which is why this comes before OK and
            // why the RulesFrm and DescFrm handlers are registered before the menu is chosen.
            Click(SetupFrm, S("Payout Rule"));
            QTest::mouseClick(SetupFrm->OkBtn, Qt::LeftButton);
        });
        you.On("RulesFrm", [&](QDialog *) {
            QTest::mouseClick(RulesFrm->NewBtn, Qt::LeftButton);
            QTest::mouseClick(RulesFrm->ByEntriesBtn, Qt::LeftButton);
            QTest::mouseClick(RulesFrm->OkBtn, Qt::LeftButton);
        });
        you.On("DescFrm", [&](QDialog *) {
            QTest::keyClicks(DescFrm->Description, S("Barrels"));
            QTest::mouseClick(DescFrm->OkBtn, Qt::LeftButton);
        });
        Menu(S("File"), S("System Setup"));
        // The question about the DEMO event is the only message allowed so far, so System Setup
        // and the dialogs above it must not have raised one. The form list then proves that the
        // dialogs opened in this order, each once.
        QVERIFY2(you.Said().size() == 1, qPrintable(you.Said().join(u'|')));
        QCOMPARE(you.Forms, (QStringList{"LogonFrm", "SetupFrm", "RulesFrm", "DescFrm"}));
        // The checks read the tables by query instead of the form's fields, so they prove that the
        // setup was stored and not just shown.
        auto fmt = Select(S("SELECT D1, D1T, D2, D2T, D3, D3T, D4 FROM Formats WHERE Association = 'MESA' AND EFormat = '4D'"));
        QCOMPARE(fmt->RecordCount(), 1);
        QCOMPARE(Select(S("SELECT COUNT(*) FROM Places WHERE Association = 'MESA' AND EFormat = '4D'"))->Fields().at(0)->AsInteger(), 2);
        QCOMPARE(Select(S("SELECT r.Description FROM Associations a JOIN Rules r ON r.Rule = a.Rule "
                          "WHERE a.Association = 'MESA'"))
                     ->Fields()
                     .at(0)
                     ->AsString(),
                 S("Barrels"));

        // "New": a barrel race from the starter profile; in the editor the
        // open class's go takes its fee, pay-back and added money.
        you.On("NewEventFrm", [&](QDialog *) {
            NewEventFrm->EventCatCombo->setEditText(S("Barrel Racing"));
            NewEventFrm->EventTypeCombo->setEditText(S("Barrel Race"));
            QTest::keyClicks(NewEventFrm->EName, S("Spring Fling"));
            QTest::mouseClick(NewEventFrm->OkBtn, Qt::LeftButton);
        });
        you.On("EventFrm", [&](QDialog *d) {
            auto *grid = d->findChild<TDBGrid *>(S("EClassesDetGrid"));
            auto *pages = d->findChild<QTabWidget *>(S("ProfileControl"));
            // The tab is found through its page widget and then chosen by its caption. The
            // mnemonic ampersand is taken out first, so that ShowTab gets the plain text.
            ShowTab(pages, pages->tabText(pages->indexOf(d->findChild<QWidget *>(S("SpecificsTab")))).remove(u'&'));
            // A click toggles a check box, so only a box that is still clear is clicked. Clicking
            // one the profile had already ticked would switch the feature off.
            for (const char *feature : {"Draws", "Standings"})
                if (!d->findChild<QCheckBox *>(S(feature) + S("Ck"))->isChecked())
                    Click(d, S(feature));
            ShowTab(pages, S("CLASSES"));
            QCOMPARE(EventMod->EClasses->FieldByName(S("ECLASS"))->AsString(), S("Open 4D"));
            Click(d, S("Use buttons"));
            TypeCell(grid, S("FEE"), S("50"));
            TypeCell(grid, S("PAYPERCENT"), S("80"));
            TypeCell(grid, S("ADDED"), S("500"));
            PostRow(d->findChild<QWidget *>(S("EClassesDetNav")));
            QTest::mouseClick(d->findChild<QPushButton *>(S("OKBtn")), Qt::LeftButton);
        });
        // Picking the association raises the question and opens both dialogs handled above, so the
        // event already exists when the next line runs.
        Choose(f.AssociationCombo, Assoc); // "The MESA Association has no Events. Create a new event?" Yes
        QVERIFY(you.Rec.Saw(S("The MESA Association has no Events. Create a new event?")));
        QCOMPARE(SysObj->Event, 1);
        // These three values feed the purse: 12 fees of 50.00 make 600.00, 80 percent of that is
        // 480.00, and the added 500.00 brings it to 980.00.
        auto go = Select(S("SELECT FEE, PAYPERCENT, ADDED, EFORMAT FROM EClassesDet WHERE EClass = 'Open 4D'"));
        QCOMPARE(CurrencyFromVariant(go->FieldByName(S("FEE"))->Value()).Format(2), S("50.00"));
        QCOMPARE(go->FieldByName(S("PAYPERCENT"))->AsFloat(), 80.0);
        QCOMPARE(CurrencyFromVariant(go->FieldByName(S("ADDED"))->Value()).Format(2), S("500.00"));
        QCOMPARE(go->FieldByName(S("EFORMAT"))->AsString(), S("4D"));

        // DATABASE: twelve contestants typed in, each with a horse, one
        // with a sponsor; each entered from the button sheet and paid,
        // cash for the first four, "Auto Pay" for the rest.
        ShowTab(f.RaceControl, S("DATABASE"));
        for (int i = 0; i < Riders.size(); ++i) {
            const auto &[first, last, horse] = Riders[i];
            f.NamesGrid->setFocus();
            QTest::keyClick(f.NamesGrid, Qt::Key_Insert);
            // If the grid were not in insert mode, the name would be typed over the contestant
            // entered on the previous turn.
            QCOMPARE(QryMod->NamesQry->State(), TDataSetState::Insert);
            TypeCell(f.NamesGrid, S("RNAME"), first + u' ' + last);
            if (i == Sponsored)
                TypeCell(f.NamesGrid, S("SPONSOR"), SponsorName, Qt::Key_Return); // the row's last cell
            // A click on the animal list leaves the grid, which stores the
            // row, and takes the focus the first time.
            QTest::mouseClick(f.HorsesGrid->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
            QCoreApplication::processEvents();
            // The focus is checked before Insert is sent, since a key sent while another widget
            // holds it would not show where the click went wrong. The failure text names the
            // widget that has the focus, or is empty when none has.
            QVERIFY2(QApplication::focusWidget() == f.HorsesGrid,
                     qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() + u' '
                                                                  + QString::fromLatin1(QApplication::focusWidget()->metaObject()->className())
                                                            : QString()));
            QTest::keyClick(f.HorsesGrid, Qt::Key_Insert);
            TypeCell(f.HorsesGrid, S("HORSE"), horse);
            // No post button is pressed for the horse. Moving the focus away ends work in the
            // horse grid before the next turn presses Insert in the names grid, and the count of
            // Horses after the loop shows that each row was stored.
            f.LookUpName->setFocus();
            QCoreApplication::processEvents();
        }
        QCOMPARE(Select(S("SELECT COUNT(*) FROM AllNames"))->Fields().at(0)->AsInteger(), int(Riders.size()));
        QCOMPARE(Select(S("SELECT COUNT(*) FROM Horses"))->Fields().at(0)->AsInteger(), int(Riders.size()));

        QTabWidget *sheet = f.ChargeBtnsControl;
        auto *go1 = sheet->findChild<QPushButton *>(S("Charge_Open_4D_1_Btn"));
        QStringList buttons;
        // The names and captions of all buttons on the sheet are gathered only for the failure
        // text, to show what was there if the expected button is missing or hidden.
        for (QPushButton *b : sheet->findChildren<QPushButton *>())
            buttons << b->objectName() + u'=' + b->text();
        QVERIFY2(go1 && go1->isVisible(), qPrintable(buttons.join(u' ')));
        QCOMPARE(go1->text(), S("Open 4D\nGo 1")); // the class over its go
        for (int i = 0; i < Riders.size(); ++i) {
            const QString name = Riders[i].First + u' ' + Riders[i].Last;
            QTest::mouseClick(f.LookUpName, Qt::LeftButton);
            QTest::keyClicks(f.LookUpName, name);
            QTest::keyClick(f.LookUpName, Qt::Key_Return);
            // The lookup must have landed on the right contestant before anything is charged, or
            // the entry and its payment would go to someone else.
            QCOMPARE(QryMod->NamesQry->FieldByName(S("RNAME"))->AsString(), name);
            // The horse this entry rides, then the go.
            TDBGrid *h = f.HorsesGrid;
            // One row means the grid shows just this contestant's horse, so row 0 can be clicked
            // without searching for it.
            QCOMPARE(h->DataModel()->rowCount(), 1);
            QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                              h->visualRect(h->DataModel()->index(0, ColumnOf(h, S("HORSE")))).center());
            QTest::mouseClick(go1, Qt::LeftButton);
            QCoreApplication::processEvents();
            // The first four type the amount. At the fifth, Auto Pay is found clear and gets
            // ticked; the later turns find it still ticked and leave it alone, because another
            // click would clear it. Either way, Return in the payment field finishes the payment.
            if (i < 4) {
                QTest::mouseClick(f.Payment, Qt::LeftButton);
                QTest::keyClicks(f.Payment, S("50.00"));
            } else if (!f.AutoPayCk->isChecked()) {
                QTest::mouseClick(f.AutoPayCk, Qt::LeftButton);
            }
            f.Payment->setFocus();
            QTest::keyClick(f.Payment, Qt::Key_Return);
            QCoreApplication::processEvents();
        }
        QCOMPARE(Select(S("SELECT COUNT(*) FROM Riders WHERE EClass = 'Open 4D'"))->Fields().at(0)->AsInteger(),
                 int(Riders.size()));
        // Joining on both the contestant and the horse name proves that each entry carries a horse
        // belonging to its own contestant. An entry without a horse, or with someone else's, would
        // drop out of the count.
        QCOMPARE(Select(S("SELECT COUNT(*) FROM Riders r JOIN Horses h ON h.RIDERID = r.RIDERID AND h.HORSE = r.HORSE"))
                     ->Fields()
                     .at(0)
                     ->AsInteger(),
                 int(Riders.size()));
        // 12 entries at 50.00 make 600.00 charged. The same sum on the other side shows that all
        // of it was paid, by hand or by Auto Pay.
        auto fees = Select(S("SELECT SUM(CREDIT), SUM(DEBIT) FROM Journal WHERE RIDERID IS NOT NULL"));
        QCOMPARE(Money(fees->Fields().at(0)->Value()), S("600.00"));
        QCOMPARE(Money(fees->Fields().at(1)->Value()), S("600.00"));

        // The association came with its chart; the checks go on the
        // three-to-a-page stock of its bank account, set in the accounting
        // window: Accounts > Online Banking, Modify.
        QCOMPARE(SysObj->DrAccount, 1000);
        you.On("AccountingFrm", [&](QDialog *) {
            QCOMPARE(AccountingFrm->AccountsGrid->DataModel()->rowCount(), 14);
            // The accounting window has its own menu bar, so its actions are walked here by
            // caption. Triggering the action runs its slot before the call returns, so the tab can
            // be checked on the next line.
            for (QAction *top : AccountingFrm->MainMenu1->actions())
                if (top->menu() && Plain(top->text()) == S("Accounts"))
                    for (QAction *a : top->menu()->actions())
                        if (Plain(a->text()) == S("Online Banking"))
                            a->trigger();
            QCOMPARE(AccountingFrm->PageControl->currentWidget(), AccountingFrm->OnlineBankingTab);
            QCOMPARE(AccountingFrm->BankForm->currentText(), S("NebsLT103C"));
            // The click returns once ModifyBankFrm has been answered, so the next line already
            // sees the new check form. The handler for that dialog is registered further down, but
            // still before the menu that starts all this.
            QTest::mouseClick(AccountingFrm->ModifyBtn, Qt::LeftButton);
            QCOMPARE(AccountingFrm->BankForm->currentText(), S("NebsLA104C"));
            QTest::mouseClick(AccountingFrm->OkBtn, Qt::LeftButton);
        });
        you.On("ModifyBankFrm", [&](QDialog *) {
            Choose(ModifyBankFrm->CkFormsCombo, S("NebsLA104C"));
            QTest::mouseClick(ModifyBankFrm->OkBtn, Qt::LeftButton); // "Save modifications?" Yes
        });
        Menu(S("Accounting"), S("Chart of Accounts"));
        // The form is read back from the stored account, since the check printing further on has
        // to find it after the accounting window is closed.
        QCOMPARE(Select(S("SELECT FORM FROM Accounts WHERE Association = 'MESA' AND Account = :A"), {{S("A"), SysObj->DrAccount}})
                     ->Fields()
                     .at(0)
                     ->AsString(),
                 S("NebsLA104C"));

        // RUN LISTS: the draw, times typed down the list (a tie and a no
        // time), standings and payouts.
        ShowTab(f.RaceControl, S("RUN LISTS"));
        Choose(f.RaceClassCombo, S("Open 4D"));
        you.On("DrawOrderFrm", [&](QDialog *) {
            DrawOrderFrm->NewDrawCk->setChecked(true);
            QTest::mouseClick(DrawOrderFrm->OkBtn, Qt::LeftButton);
        });
        Click(&f, S("Draw"));
        QVERIFY(SysObj->RDraw);
        // This is a reference to the program's own query, not a copy. Its current row follows the
        // grid, which the typing loop checks and the late correction uses.
        TQuery &run = *QryMod->RidersQry;
        QCOMPARE(run.RecordCount(), int(Riders.size()));
        // The times belong to places in the draw, not to the order of Riders. Who won, who had no
        // time and who is paid in cash must therefore be read from the database later and never
        // assumed from the list of names. 15.345 appears twice for the tie, and 999 stands for the
        // no time.
        const QStringList times{"16.234", "15.345", "17.456", "15.012", "999", "15.678",
                                "16.789", "15.345", "18.001", "15.901", "17.100", "16.500"};
        TDBGrid *g = f.RidersGrid;
        run.First();
        const int col = ColumnOf(g, S("RTIME"));
        QVERIFY(col >= 0);
        // One click puts the cursor into the first time cell. After that the loop uses the
        // keyboard alone, so a fault in moving down the list cannot be hidden by a fresh click.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->DataModel()->index(0, col)).center());
        for (int i = 0; i < times.size(); ++i) {
            // The record number counts from 1. Return must have moved exactly one row down, or the
            // times from here on would go to the wrong entries.
            QCOMPARE(run.RecNo(), i + 1);
            Type(times[i]); // the first key opens the cell
            Type(QString(), Qt::Key_Return);
        }
        QCOMPARE(Select(S("SELECT COUNT(*) FROM Riders WHERE RTIME IS NOT NULL"))->Fields().at(0)->AsInteger(), 12);

        // The mark is the number of messages shown so far, and Said(mark) gives those that came
        // after it. It has to be taken before the clicks it is meant to cover.
        qsizetype mark = you.Rec.Shown.size();
        Click(&f, S("Generate Standings"));
        Click(&f, S("Compute Payouts"));
        QCOMPARE(you.Said(mark), (QStringList{"Generate Standings?", "Compute payouts for this Class?"}));
        QCOMPARE(f.EntriesLbl->text(), S("12"));
        QCOMPARE(f.FeeLbl->text(), S("50.00"));
        // The purse is 12 x 50.00 x 80% + 500.00 = 980.00. The first division gets 40 percent of
        // it, 392.00, and the fourth gets 10 percent, 98.00.
        QCOMPARE(f.RMoneyLbl->text(), S("980.00"));
        QCOMPARE(f.DivMoneyLbl[0]->text(), S("392.00"));
        QCOMPARE(f.DivMoneyLbl[3]->text(), S("98.00"));
        // The README's worked example: each division starts at the best
        // time (15.012) plus the split before it (0.5, 1.0, 1.5).
        QCOMPARE(LocalRows(S("SELECT CAST(CAST(RTIME AS NUMERIC(9,3)) AS VARCHAR(12)) || ' ' || DIV || ' ' || "
                             "CAST(CAST(COALESCE(RMONEY, 0) AS NUMERIC(9,2)) AS VARCHAR(12)) FROM Riders WHERE EClass = "
                             "'Open 4D' AND RTIME < 900 ORDER BY RTIME")),
                 (QStringList{"15.012 1D 196.00", "15.345 1D 98.00", "15.345 1D 98.00", "15.678 2D 182.28",
                              "15.901 2D 111.72", "16.234 3D 121.52", "16.500 3D 74.48", "16.789 4D 49.00",
                              "17.100 4D 29.40", "17.456 4D 19.60", "18.001 4D 0.00"}));
        // This total is kept as the yardstick for the rest of the money trail: the checks plus the
        // cash, and later the balance of the payout account, must both equal it.
        const Currency paid = CurrencyFromVariant(
            Select(S("SELECT SUM(RMONEY) FROM Riders WHERE EClass = 'Open 4D'"))->Fields().at(0)->Value());
        QVERIFY(paid > Currency());
        QVERIFY(paid <= CurrencyFromVariant(QVariant(980.0)));
        f.grab().save(OutputDir() + S("/runlist.png"));

        // Generate Payments: checks for every winner but one, paid in cash.
        QHash<QString, Currency> won;
        {
            auto w = Select(S("SELECT RNAME, RMONEY FROM Riders WHERE EClass = 'Open 4D' AND RMONEY > 0"));
            for (; !w->Eof(); w->Next())
                won[w->Fields().at(0)->AsString()] = CurrencyFromVariant(w->Fields().at(1)->Value());
        }
        QString cashed;
        you.On("PayoutsFrm", [&](QDialog *) {
            // The button sets the payees to be paid by check. On the last row, Space then clears
            // RCHECK and ticks CASH, so that a single payee moves over to cash.
            QTest::mouseClick(PayoutsFrm->PayChecksBtn, Qt::LeftButton);
            TDBGrid *pg = PayoutsFrm->PayoutsGrid;
            TDataSet *pq = pg->DataSource()->DataSet();
            pq->Last();
            cashed = pq->FieldByName(S("RNAME"))->AsString();
            for (const char *field : {"RCHECK", "CASH"}) {
                // The record number counts from 1 and the model's rows from 0.
                const QModelIndex ix = pg->DataModel()->index(pq->RecNo() - 1, ColumnOf(pg, S(field)));
                pg->setFocus();
                pg->setCurrentIndex(ix);
                QTest::keyClick(pg, Qt::Key_Space);
                QCoreApplication::processEvents();
            }
            QTest::mouseClick(PayoutsFrm->OkBtn, Qt::LeftButton);
        });
        QString checksPdf = OutputDir() + S("/checks.pdf");
        // An old file from an earlier run must go first, or the page and text checks could pass
        // without anything having been printed.
        QFile::remove(checksPdf);
        you.On("ClassChecksFrm", [&](QDialog *) {
            ShowTab(ClassChecksFrm->PageControl1, S("Check Payments"));
            // The target has to be set before the print button is clicked, as printing runs within
            // that click.
            you.PrintTo = checksPdf;
            QTest::mouseClick(ClassChecksFrm->PrintChecksBtn, Qt::LeftButton);
            QTest::mouseClick(ClassChecksFrm->OkBtn, Qt::LeftButton);
        });
        mark = you.Rec.Shown.size();
        Click(&f, S("Generate Payments"));
        QVERIFY2(you.Said(mark).contains(S("Did checks print correctly?")), qPrintable(you.Said(mark).join(u'|')));
        // A name here proves that the payouts handler ran to the point of choosing the cash payee.
        // The comparisons below depend on it.
        QVERIFY(!cashed.isEmpty());

        // Every payee's check is that entry's money; checks and cash make
        // the round's paid money.
        Currency checks, cash;
        // This condition yields one journal row for each payee, whether paid by check or in cash,
        // as the count confirms. CCHECK is what tells the two apart.
        auto heads = Select(S("SELECT RNAME, CREDIT, CCHECK FROM Journal WHERE PAYOUT AND CKEY IS NULL"));
        QCOMPARE(heads->RecordCount(), int(won.size()));
        for (; !heads->Eof(); heads->Next()) {
            const QString payee = heads->Fields().at(0)->AsString();
            const Currency amount = CurrencyFromVariant(heads->Fields().at(1)->Value());
            QVERIFY2(won.contains(payee), qPrintable(payee));
            QCOMPARE(amount.Format(2), won[payee].Format(2));
            QCOMPARE(heads->Fields().at(2)->AsBoolean(), payee != cashed);
            (payee == cashed ? cash : checks) += amount;
        }
        QCOMPARE((checks + cash).Format(2), paid.Format(2));

        // The printed checks: three to a page, each payee with the amount
        // in figures and in words.
        QCOMPARE(PdfPageCount(checksPdf), (int(won.size()) - 1 + 2) / 3);
        const QString checkText = Lines(checksPdf).join(u'\n');
        for (auto it = won.begin(); it != won.end(); ++it) {
            if (it.key() == cashed)
                continue;
            QVERIFY2(checkText.contains(it.key()), qPrintable(checkText));
            QVERIFY2(checkText.contains(it.value().Format(2)), qPrintable(checkText));
            QVERIFY2(checkText.contains(Words(it.value())), qPrintable(checkText));
        }
        // The first page is also rendered to check.png at 80 dpi for looking at. An exit code of 0
        // shows that the tool could read the PDF.
        QCOMPARE(RunProgram(S("pdftoppm"), {S("-png"), S("-r"), S("80"), S("-f"), S("1"), S("-l"), S("1"), S("-singlefile"),
                                             checksPdf, OutputDir() + S("/check")}),
                 0);

        // The results in place order, the run list and a winner's
        // statement, each to its own PDF.
        you.On("RptOptionsFrm", [&](QDialog *) { QTest::mouseClick(RptOptionsFrm->OkBtn, Qt::LeftButton); });
        const QString resultsPdf = OutputDir() + S("/results.pdf"), runPdf = OutputDir() + S("/runlist.pdf"),
                      stmtPdf = OutputDir() + S("/statement.pdf");
        for (const QString &pdf : {resultsPdf, runPdf, stmtPdf})
            QFile::remove(pdf);
        // The print target is set anew before each report, otherwise the next one would go to the
        // previous report's file.
        you.PrintTo = resultsPdf;
        Menu(S("Reports"), S("Results"));
        you.PrintTo = runPdf;
        you.On("RptOptionsFrm", [&](QDialog *d) {
            // The box is clicked only when clear, since a click toggles it. The run list has to
            // show the horses, as the check on it looks for each horse's name.
            if (!RptOptionsFrm->HorsesCk->isChecked())
                Click(d, S("Animal Names"));
            QTest::mouseClick(RptOptionsFrm->OkBtn, Qt::LeftButton);
        });
        Menu(S("Reports"), S("Run List by Draw"));
        // The winners in place order: each division's places after the
        // last one's, the tied ones in either order.
        QList<QStringList> places;
        {
            // Rows with the same division and place fall into one group, and the ordering keeps
            // such rows together, so comparing with the previous key is enough to start a new
            // group.
            auto w = Select(S("SELECT DIV, PLACE, RNAME FROM Riders WHERE EClass = 'Open 4D' AND RMONEY > 0 ORDER BY DIV, PLACE"));
            QString last;
            for (; !w->Eof(); w->Next()) {
                const QString key = w->Fields().at(0)->AsString() + u'/' + w->Fields().at(1)->AsString();
                if (key != last)
                    places << QStringList();
                places.last() << w->Fields().at(2)->AsString();
                last = key;
            }
        }
        // An empty or badly grouped list would let the loop below pass without checking much, so
        // there must be more groups than the four divisions.
        QVERIFY(places.size() > 4);
        const QStringList results = Lines(resultsPdf);
        int at = 0;
        for (const QStringList &tied : places) {
            int end = at;
            for (const QString &name : tied) {
                int line = -1;
                for (int i = at; i < results.size() && line < 0; ++i)
                    if (results[i].contains(name))
                        line = i;
                QVERIFY2(line >= 0, qPrintable(name + S(" out of place in\n") + results.join(u'\n')));
                // The amount must be on the same line as the name. Finding it elsewhere on the
                // page would prove nothing about this winner.
                QVERIFY2(results[line].contains(won[name].Format(2)), qPrintable(results[line]));
                end = std::max(end, line + 1);
            }
            at = end;
        }
        const QString winner = places.first().first();
        const QString runList = Lines(runPdf).join(u'\n');
        for (const TRider &r : Riders)
            QVERIFY2(runList.contains(r.First + u' ' + r.Last) && runList.contains(r.Horse), qPrintable(runList));

        ShowTab(f.RaceControl, S("DATABASE"));
        QTest::mouseClick(f.LookUpName, Qt::LeftButton);
        QTest::keyClicks(f.LookUpName, winner);
        QTest::keyClick(f.LookUpName, Qt::Key_Return);
        QCOMPARE(QryMod->NamesQry->FieldByName(S("RNAME"))->AsString(), winner);
        you.PrintTo = stmtPdf;
        Click(f.DatabaseTab, S("Print Statement"));
        const QString statement = Lines(stmtPdf).join(u'\n');
        QVERIFY2(statement.contains(winner) && statement.contains(S("50.00")), qPrintable(statement));

        // The books balance: the fees came in, the winnings went out, the
        // receivables are settled.
        QLineEdit *diff = nullptr;
        you.On("AccountingFrm", [&](QDialog *) {
            QTest::mouseClick(AccountingFrm->ComputeBtn, Qt::LeftButton);
            diff = AccountingFrm->DiffFld;
            QCOMPARE(diff->text().trimmed(), S("0.00"));
            QTest::mouseClick(AccountingFrm->OkBtn, Qt::LeftButton);
        });
        Menu(S("Accounting"), S("Chart of Accounts"));
        QVERIFY(diff);
        // The balance is read from the table each time, so it shows what Compute stored and not
        // what a closed window last displayed.
        auto balance = [](int account) {
            return Money(Select(S("SELECT BALANCE FROM Accounts WHERE Association = 'MESA' AND Account = :A"), {{S("A"), account}})
                             ->Fields()
                             .at(0)
                             ->Value());
        };
        // The 600.00 of fees charged and the 600.00 received cancel out in this account.
        QCOMPARE(balance(SysObj->ArAccount), S("0.00"));
        // The payouts, an expense of the default chart, hold the winnings paid out.
        QCOMPARE(balance(SysObj->PoAccount), paid.Format(2));

        // A time corrected after the checks printed: the no-time was 14.900.
        ShowTab(f.RaceControl, S("RUN LISTS"));
        // The draw decided who got the 999, so the contestant is looked up by that time. This must
        // happen before the time is corrected, as nothing would match afterwards.
        const QString late = Select(S("SELECT RNAME FROM Riders WHERE RTIME = 999"))->Fields().at(0)->AsString();
        // The query is moved to that entry so that the new time is typed into its row in the grid.
        // The loop also stops at the end of the list.
        for (run.First(); !run.Eof() && run.FieldByName(S("RNAME"))->AsString() != late;)
            run.Next();
        TypeCell(g, S("RTIME"), S("14.9"), Qt::Key_Return);
        // Reads one column of the corrected entry afresh from the table. The name is bound as a
        // parameter, but a column name cannot be, so it is joined into the text and must come from
        // a literal as it does here.
        auto lateRow = [&](const char *col) {
            return Select(S("SELECT ") + S(col) + S(" FROM Riders WHERE RNAME = :N"), {{S("N"), late}})->Fields().at(0)->Value();
        };
        QCOMPARE(lateRow("RTIME").toDouble(), 14.9);
        // The printed checks hold the round: the standings say so and
        // leave the places and the money as paid.
        mark = you.Rec.Shown.size();
        Click(&f, S("Generate Standings"));
        QVERIFY2(you.Said(mark).contains(S("Checks have already been written for this round, delete checks before proceeding.")),
                 qPrintable(you.Said(mark).join(u'|')));
        // The time is already 14.9 but the division still says no time, which shows that the
        // refused standings changed nothing.
        QCOMPARE(lateRow("DIV").toString(), S("NT"));
        // Results now: no stale money, and the notice whole across the page.
        const QString stalePdf = OutputDir() + S("/results-stale.pdf");
        QFile::remove(stalePdf);
        you.On("RptOptionsFrm", [&](QDialog *) { QTest::mouseClick(RptOptionsFrm->OkBtn, Qt::LeftButton); });
        you.PrintTo = stalePdf;
        Menu(S("Reports"), S("Results"));
        // Called on a list of lines, contains compares whole lines. The notice therefore has to be
        // printed unbroken on a line of its own; part of it, or the notice wrapped over two lines,
        // fails.
        QVERIFY2(Lines(stalePdf).contains(S("Payouts are out of date: compute payouts again for this round's money.")),
                 qPrintable(Lines(stalePdf).join(u'\n')));

        // Edit Payments: each printed check voided (its VOID ticked, OK),
        // the cash payment deleted; nothing a check paid is lost.
        const int printedChecks = int(won.size()) - 1;
        you.On("DelPmtsFrm", [&](QDialog *) {
            // The click is placed 8 pixels from the left edge at half height, instead of the
            // middle of the widget where mouseClick aims by default.
            QTest::mouseClick(DelPmtsFrm->ClearAllBtn, Qt::LeftButton, {}, QPoint(8, DelPmtsFrm->ClearAllBtn->height() / 2));
            QTest::mouseClick(DelPmtsFrm->OkBtn, Qt::LeftButton);
        });
        you.On("ClassChecksFrm", [&](QDialog *) {
            ShowTab(ClassChecksFrm->PageControl1, S("Check Payments"));
            TDBGrid *cg = ClassChecksFrm->ChecksGrid;
            QCOMPARE(cg->DataModel()->rowCount(), printedChecks);
            const int voidCol = ColumnOf(cg, S("VOID"));
            QVERIFY(voidCol >= 0);
            // Each row is made current in the VOID column before Space is pressed, because the key
            // acts on the current cell. Voiding does not rely on the cursor moving down by itself.
            for (int r = 0; r < printedChecks; ++r) {
                cg->setFocus();
                cg->setCurrentIndex(cg->DataModel()->index(r, voidCol));
                QTest::keyClick(cg, Qt::Key_Space);
                QCoreApplication::processEvents();
            }
            ClassChecksFrm->grab().save(OutputDir() + S("/payments.png"));
            ShowTab(ClassChecksFrm->PageControl1, S("Cash Payments"));
            QTest::mouseClick(ClassChecksFrm->DelCashBtn, Qt::LeftButton);
            QTest::mouseClick(ClassChecksFrm->OkBtn, Qt::LeftButton);
        });
        Click(&f, S("Edit Payments"));
        // A voided check stays in the journal with its status changed, so all 9 can still be
        // counted there. The entries themselves must no longer be marked as paid by check or cash,
        // which is what frees the round for new standings.
        QCOMPARE(Select(S("SELECT COUNT(*) FROM Journal WHERE PAYOUT AND CKEY IS NULL AND STATUS = 'Voided'"))
                     ->Fields().at(0)->AsInteger(),
                 printedChecks);
        QCOMPARE(Select(S("SELECT COUNT(*) FROM Riders WHERE RCHECK OR CASH"))->Fields().at(0)->AsInteger(), 0);

        // Now the standings place the corrected time first, the payouts
        // pay it, and its winner is paid by a new check.
        mark = you.Rec.Shown.size();
        Click(&f, S("Generate Standings"));
        // With the checks voided, the refusal seen earlier gives way to a question. Matching the
        // whole list proves that the refusal is not shown as well.
        QCOMPARE(you.Said(mark), (QStringList{"The payouts computed for this round will be cleared. Generate Standings?"}));
        QCOMPARE(lateRow("DIV").toString(), S("1D"));
        QCOMPARE(lateRow("PLACE").toInt(), 1);
        Click(&f, S("Compute Payouts"));
        // The amount is read right after the payouts are computed and then serves as the yardstick
        // for the new check and for the printed results.
        const Currency lateWon = CurrencyFromVariant(lateRow("RMONEY"));
        QVERIFY(lateWon > Currency());
        you.On("PayoutsFrm", [&](QDialog *) {
            // Everyone is left on check this time, so the corrected winner's payment is certain to
            // be among those printed.
            QTest::mouseClick(PayoutsFrm->PayChecksBtn, Qt::LeftButton);
            QTest::mouseClick(PayoutsFrm->OkBtn, Qt::LeftButton);
        });
        // The new path is set before the handler runs, and the handler reads it through its
        // reference. The second batch gets its own file, so text from the first cannot satisfy the
        // checks on it.
        checksPdf = OutputDir() + S("/checks2.pdf");
        QFile::remove(checksPdf);
        QList<TDialogRequest> secondRun;
        you.On("ClassChecksFrm", [&](QDialog *) {
            ShowTab(ClassChecksFrm->PageControl1, S("Check Payments"));
            you.PrintTo = checksPdf;
            QTest::mouseClick(ClassChecksFrm->PrintChecksBtn, Qt::LeftButton);
            // Printed: a second run says so before any printer is chosen.
            const qsizetype printMark = you.Rec.Shown.size();
            QTest::mouseClick(ClassChecksFrm->PrintChecksBtn, Qt::LeftButton);
            secondRun = you.Rec.Shown.mid(printMark);
            QTest::mouseClick(ClassChecksFrm->OkBtn, Qt::LeftButton);
        });
        Click(&f, S("Generate Payments"));
        // The handler fills this list, so its size also proves that the handler got as far as the
        // second click.
        QCOMPARE(secondRun.size(), 1);
        QCOMPARE(secondRun.first().text, S("There are no checks with status to Print."));
        // This contestant won nothing in the first round of checks and so has no voided row in the
        // journal. That is why exactly one row is expected here; another winner could have an old
        // check beside the new one.
        auto lateCheck = Select(S("SELECT CREDIT, STATUS FROM Journal WHERE PAYOUT AND CCHECK AND CKEY IS NULL AND RNAME = :N"),
                                {{S("N"), late}});
        QCOMPARE(lateCheck->RecordCount(), 1);
        QCOMPARE(Money(lateCheck->Fields().at(0)->Value()), lateWon.Format(2));
        QCOMPARE(lateCheck->Fields().at(1)->AsString(), S("Printed"));
        QVERIFY2(Lines(checksPdf).join(u'\n').contains(late), qPrintable(Lines(checksPdf).join(u'\n')));

        // The results again, with the money.
        const QString results2 = OutputDir() + S("/results2.pdf");
        QFile::remove(results2);
        you.On("RptOptionsFrm", [&](QDialog *) { QTest::mouseClick(RptOptionsFrm->OkBtn, Qt::LeftButton); });
        you.PrintTo = results2;
        Menu(S("Reports"), S("Results"));
        const QStringList again = Lines(results2);
        // Only part of the notice is searched for in the joined text, so the check would catch it
        // even if it were broken or worded a little differently.
        QVERIFY2(!again.join(u'\n').contains(S("out of date")), qPrintable(again.join(u'\n')));
        bool listed = false;
        // The name and the new amount must stand on the same line, or the amount could belong to
        // someone else.
        for (const QString &l : again)
            listed = listed || (l.contains(late) && l.contains(lateWon.Format(2)));
        QVERIFY2(listed, qPrintable(again.join(u'\n')));
    }
};

// The macro supplies main() with a QApplication, which the widgets need. The moc file is included
// below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestFirstEvent)
#include "test_firstevent.moc"
