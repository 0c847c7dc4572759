// The point-of-sale screen driven through the window: its section, tile,
// class and charge buttons from the event's point-of-sale classes, a sale
// through the keypad with its run-list rows, balance and receipt, refused
// quantities, a failed sale that leaves nothing, the account commands, and
// the Retail page of a point-of-sale user after log-on.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "accounting/RetailU.h"
#include "core/AssocU.h"
#include "core/CtrlsU.h"
#include "core/NextModU.h"
#include "core/NumPadFrmU.h"
#include "core/QryModU.h"
#include "events/EventsU.h"
#include "mainwindow/KeyboardFrmU.h"
#include "mainwindow/MainFrmU.h"
#include "mainwindow/YesNoFrmU.h"
#include "platform/DBGridU.h"
#include "platform/NoticeU.h"
#include "platform/PrinterU.h"
#include "races/tests/RaceFixtureU.h"
#include "testing/WindowU.h"

using namespace Testing;
using namespace RaceFixture;

namespace {

// Works the point-of-sale screen through its own buttons and checks the outcome in the widgets, in
// the tables and in the state held by SysObj. TShop stores an event with classes, sections and
// accounts, then refreshes the screen, which builds the buttons the helpers look up by object
// name. A dialog's answer has to be armed on the recorder before the click that opens it, because
// the results are read as soon as that click returns. Every test builds its own shop, and the
// rider numbers here are the 501, 502 and 503 written out in the SQL checks.
const int Kim = 501, Lee = 502, Sam = 503;

// A class that is sold and not raced; callers add just the fields that set theirs apart.
QVariantHash Pos(const QVariantHash &more)
{
    return With({{QStringLiteral("RACE"), false}, {QStringLiteral("POS"), true}, {QStringLiteral("ETYPE"), QString()}},
                more);
}

// The rider number serves as the row's REC as well, so it must be unique among the accounts. DUE
// starts true, which is an open account.
void Account(int rider, const QString &name, int section)
{
    Put(QStringLiteral("AllNames"), With(Scope(), {{QStringLiteral("REC"), rider},
                                                   {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                                   {QStringLiteral("RIDERID"), rider},
                                                   {QStringLiteral("RNAME"), name},
                                                   {QStringLiteral("SECTION"), section},
                                                   {QStringLiteral("DUE"), true}}));
}

// The buttons value decides how the section shows its accounts: "Tiled" gives a page with a button
// for each, "Listed" puts them in the grid. An empty colour is allowed and gives the button
// clBtnFace.
void Section(int number, int order, const QString &name, const QString &color, const QString &buttons)
{
    Put(QStringLiteral("Sections"), {{QStringLiteral("SECTION"), number},
                                     {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                     {QStringLiteral("ASSOCIATION"), Assoc},
                                     {QStringLiteral("SORDER"), order},
                                     {QStringLiteral("SNAME"), name},
                                     {QStringLiteral("SCOLOR"), color},
                                     {QStringLiteral("BUTTONS"), buttons}});
}

// Searches the whole window and returns null when nothing fits, so it serves checks for absence as
// well. The default type matches any widget of that name.
template <class T = QWidget>
T *Find(const char *name)
{
    return MainFrm->findChild<T *>(QString::fromLatin1(name));
}

// Two sections, a use-fee class, a flow class with a named, an unnamed and
// a no-pay round, a sheet class of one item, and three accounts, on a
// window of a size where every row fits.
struct TShop : TConnectedWindow {
    // The base class has already set up the window and the database. All rows go in before
    // RefreshRetailScreen, since the buttons are built from what is stored at that moment.
    TShop()
    {
        Select(QString(), 0);
        SysObj->UInterface = QStringLiteral("Merisand");
        MakeEvent();
        Section(1, 1, QStringLiteral("Barn A"), QStringLiteral("Red"), QStringLiteral("Tiled"));
        Section(2, 2, QStringLiteral("Camp"), QString(), QStringLiteral("Listed"));
        MakeClass(QStringLiteral("Stall"), 1,
                  Pos({{QStringLiteral("USE"), true}, {QStringLiteral("FEE"), 25}, {QStringLiteral("ECOLOR"), QStringLiteral("clSkyBlue")}}));
        // The round's fee of 99 differs from the class's 25, so a sale shows which of the two was
        // charged.
        MakeRound(QStringLiteral("Stall"), 1, {{QStringLiteral("FEE"), 99}});
        MakeClass(QStringLiteral("Open 2D"), 2,
                  Pos({{QStringLiteral("FLOW"), true}, {QStringLiteral("ECOLOR"), QStringLiteral("clSkyBlue")}}));
        MakeRound(QStringLiteral("Open 2D"), 1, {{QStringLiteral("FEE"), 30}, {QStringLiteral("RNAME"), QStringLiteral("Saturday")}});
        MakeRound(QStringLiteral("Open 2D"), 2, {{QStringLiteral("FEE"), 30}, {QStringLiteral("RNAME"), QString()}});
        // A round marked NOPAY gets no button, though it has a fee.
        MakeRound(QStringLiteral("Open 2D"), 3, {{QStringLiteral("FEE"), 30}, {QStringLiteral("NOPAY"), true}});
        MakeClass(QStringLiteral("Shavings"), 3, Pos({}));
        MakeRound(QStringLiteral("Shavings"), 1,
                  {{QStringLiteral("FEE"), 12.5}, {QStringLiteral("RNAME"), QStringLiteral("Shavings bag")}});
        // A charge class of the ledger is no point-of-sale button.
        MakeClass(QStringLiteral("Office"), 4, {{QStringLiteral("RACE"), false}, {QStringLiteral("POS"), false}});
        Account(Kim, QStringLiteral("Kim Ray"), 1);
        Account(Lee, QStringLiteral("Lee Ames"), 1);
        Account(Sam, QStringLiteral("Sam Cole"), 2);
        SysObj->IsEvent = true;
        // The row widths are checked in pixels, so the controls get their sizes before the refresh
        // lays out the buttons.
        MainFrm->resize(1200, 900);
        for (const char *c : {"SectionTab", "rChargesControl"})
            Find(c)->resize(900, 300);
        RefreshRetailScreen();
        // The section pages exist only after the refresh, so they are sized here and not with the
        // controls above.
        for (int i = 0; i < MainFrm->TiledControl->count(); ++i)
            MainFrm->TiledControl->widget(i)->resize(800, 400);
    }
};

// Looks only inside the charges control; null when the class or round has no button. Spaces in a
// class name become underscores, so round 1 of "Open 2D" is Charge_Open_2D_1_Btn.
TChargeBtn *Charge(const char *name) { return MainFrm->rChargesControl->findChild<TChargeBtn *>(QString::fromLatin1(name)); }

// The keypad answered as a user does: the keys pressed, then Enter (or
// Cancel when keys is "cancel").
void Keypad(TDialogRecorder &rec, const QString &keys)
{
    // Only arms the answer: the lambda runs later, when a dialog opens, and so holds its own copy
    // of keys. It stays armed for later dialogs until FillForms is called again.
    rec.FillForms([keys](QDialog *d) {
        auto *pad = qobject_cast<TNumPadFrm *>(d);
        // Forms other than the number pad are left unanswered here.
        if (!pad)
            return;
        if (keys == u"cancel") {
            pad->CancelBtn->click();
            return;
        }
        // "C1000" presses Clear, One, Zero three times and then Enter. An empty string presses
        // Enter alone and so accepts the offered 1. Keys may hold only digits and C, because
        // digitValue gives -1 for anything else and that is no index into the list.
        for (QChar k : keys) {
            if (k == u'C')
                pad->ClearBtn->click();
            else
                pad->findChild<QPushButton *>(QStringList{"ZeroBtn", "OneBtn", "TwoBtn", "ThreeBtn", "FourBtn", "FiveBtn",
                                                          "SixBtn", "SevenBtn", "EightBtn", "NineBtn"}[k.digitValue()])
                    ->click();
        }
        pad->EnterBtn->click();
    });
}

// Opens the account by its tile on the Barn A page; the charges clicked afterwards go to this
// account. The tile is built by RefreshRetailScreen, so a TShop must exist.
void OpenKim()
{
    auto *page = MainFrm->TiledControl->findChild<QWidget *>(QStringLiteral("Barn_ATab"));
    page->findChild<TNamesBtn *>(QStringLiteral("Name_Kim_Ray_Btn"))->click();
}

// Reads the first field of the first row as a number, so it suits queries that return exactly one
// value.
int Count(const QString &sql) { return Select(sql)->Fields().at(0)->AsInteger(); }

} // namespace

class TestRetail : public QObject {
    Q_OBJECT

private slots:
    void buttonsOfTheScreen()
    {
        TShop shop;
        // Sections: one button each, named by the section, its own page.
        auto *barn = Find<TSectionBtn>("Section_Barn_A");
        auto *camp = Find<TSectionBtn>("Section_Camp");
        QVERIFY(barn && camp);
        QCOMPARE(barn->geometry(), QRect(125, 8, 113, 80));
        // The section stores "Red" and the button carries "clRed", while the section without a
        // colour falls back to the plain button face.
        QCOMPARE(barn->property("ColorName").toString(), QStringLiteral("clRed"));
        QCOMPARE(camp->property("ColorName").toString(), QStringLiteral("clBtnFace"));
        QCOMPARE(barn->LinkSheet->objectName(), QStringLiteral("Barn_ATab"));
        QVERIFY(barn->LinkSheet->findChild<TNamesBtn *>(QStringLiteral("Name_Kim_Ray_Btn")));
        QVERIFY(barn->LinkSheet->findChild<TNamesBtn *>(QStringLiteral("Name_Lee_Ames_Btn")));
        QVERIFY(!Find("Name_Sam_Cole_Btn")); // a listed section has no tiles
        QCOMPARE(Find<QLabel>("SectionHeader")->text(), QStringLiteral("Barn A"));

        // Charges: the use-fee class is one button of round 1, the flow
        // class a class button with its page, the no-pay round none.
        QTabWidget *c = MainFrm->rChargesControl;
        QCOMPARE(c->count(), 2);
        QCOMPARE(c->widget(0)->objectName(), QStringLiteral("rClassesTab"));
        QCOMPARE(c->widget(1)->objectName(), QStringLiteral("Open_2DTab"));
        // Stall, Open 2D and Shavings. Only direct children count, so the round buttons on the
        // page of Open 2D are left out.
        QCOMPARE(c->widget(0)->findChildren<TChargeBtn *>(QString(), Qt::FindDirectChildrenOnly).size(), 3);
        TChargeBtn *stall = Charge("Charge_Stall_1_Btn");
        QVERIFY(stall && stall->isVisibleTo(c->widget(0)));
        QCOMPARE(stall->EClassRnd, 1);
        // Stall was made with one round, so there is no second button.
        QVERIFY(!Charge("Charge_Stall_2_Btn"));
        auto *open = Charge("EClass_Open_2D_Btn");
        QVERIFY(open);
        QCOMPARE(open->LinkSheet, c->widget(1));
        QVERIFY(Charge("Prior_Open_2D_Btn"));
        QCOMPARE(Charge("Charge_Open_2D_1_Btn")->text(), QStringLiteral("Saturday"));
        // Round 2 has an empty name, so its button shows the name of the class.
        QCOMPARE(Charge("Charge_Open_2D_2_Btn")->text(), QStringLiteral("Open 2D"));
        QVERIFY(!Charge("Charge_Open_2D_3_Btn"));
        QVERIFY(!Charge("Charge_Office_1_Btn"));
        // Shavings is not a flow class: its single round is charged from the first page, under the
        // round's name and without a page of its own.
        QCOMPARE(Charge("Charge_Shavings_1_Btn")->text(), QStringLiteral("Shavings bag"));
        // Sky blue: black on a charge button, white on a class button.
        QCOMPARE(stall->property("FontColorName").toString(), QStringLiteral("clBlack"));
        QCOMPARE(open->property("FontColorName").toString(), QStringLiteral("clWhite"));
        // Each row ends about 10 pixels short of the right edge.
        const QList<TChargeBtn *> row = c->widget(0)->findChildren<TChargeBtn *>(QString(), Qt::FindDirectChildrenOnly);
        const TChargeBtn *last = row.last();
        // In a control 900 pixels wide the last button's right edge may lie anywhere from 888 to
        // 892.
        QVERIFY2(std::abs(c->width() - (last->x() + last->width()) - 10) <= 2, qPrintable(QString::number(last->x() + last->width())));
        // The class button only turns to the page of its rounds, and the Prior button there leads
        // back to the first page.
        open->click();
        QCOMPARE(c->currentIndex(), 1);
        Charge("Prior_Open_2D_Btn")->click();
        QCOMPARE(c->currentIndex(), 0);
    }

    // A listed section shows its accounts in the list; a click on "Name"
    // opens the account, on "Open" turns what is due.
    void listedSection()
    {
        TShop shop;
        Find<TSectionBtn>("Section_Camp")->click();
        QCOMPARE(MainFrm->SectionControl->currentWidget(), MainFrm->ListedTab);
        // Sam is the only account of section 2.
        QCOMPARE(QryMod->rNamesQry->RecordCount(), 1);
        // The account was stored with DUE true, so one press makes it false.
        MainFrm->rmDueBtnClick();
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM AllNames WHERE RiderID = 503 AND Due = FALSE")), 1);
        // A tap on the "Open" cell turns it back, once.
        TDBGrid *grid = MainFrm->rNamesGrid;
        // The column is found by its field name, so the test does not depend on the order of the
        // grid's columns.
        int due = -1;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (TField *f = grid->DataModel()->FieldOfColumn(c); f && f->FieldName == u"DUE")
                due = c;
        QVERIFY(due >= 0);
        // A valid check state means the cell is shown as a check box.
        QVERIFY(grid->model()->index(0, due).data(Qt::CheckStateRole).isValid());
        // A real mouse click needs a grid that is on screen, so the window is shown and each page
        // around the grid is brought to the front, from the outermost in.
        ShowWindowForRetail();
        MainFrm->MainPage->setCurrentWidget(MainFrm->RetailTab);
        MainFrm->RetailControl->setCurrentWidget(MainFrm->SalesTab);
        MainFrm->SalesControl->setCurrentWidget(MainFrm->rMainSheet);
        QVERIFY(QTest::qWaitForWindowExposed(MainFrm));
        QVERIFY(grid->isVisible());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(0, due)).center());
        // A click handled twice would turn the value to true and back to false, and this count
        // would be 0.
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM AllNames WHERE RiderID = 503 AND Due = TRUE")), 1);
        MainFrm->rmNameBtnClick();
        QCOMPARE(MainFrm->SalesControl->currentWidget(), MainFrm->rAccountSheet);
        // The header joins the section's name and the account's name.
        QCOMPARE(Find<QLabel>("raHeader")->text(), QStringLiteral("Camp - Sam Cole"));
    }

    void saleOfThree()
    {
        TShop shop;
        QTemporaryDir out;
        OpenKim();
        QCOMPARE(SysObj->RiderID, Kim);
        QCOMPARE(MainFrm->SalesControl->currentWidget(), MainFrm->rAccountSheet);
        QCOMPARE(Find<QLabel>("raHeader")->text(), QStringLiteral("Barn A - Kim Ray"));
        TDialogRecorder rec;
        // The 3 replaces the offered 1. The sale is 3 x 12.50 = 37.50: one ledger line with GOS 3,
        // and three run-list rows.
        Keypad(rec, QStringLiteral("3"));
        Charge("Charge_Shavings_1_Btn")->click();
        const QStringList lines = LocalRows(QStringLiteral(
            "SELECT REC, ECLASS, ROUND_NUM, GOS, PRICE, CREDIT, RMEMO, RIDERID, RNAME FROM Journal ORDER BY REC"));
        QCOMPARE(lines.size(), 1);
        // The record number is not known beforehand, so it is cut off the line and then used to
        // check that all three run-list rows point to this line through GJREC.
        const QString rec1 = lines.first().section(u'|', 0, 0);
        QCOMPARE(lines.first().section(u'|', 1), QStringLiteral("Shavings|1|3|12.5|37.5|Shavings bag|501|Kim Ray"));
        QCOMPARE(LocalRows(QStringLiteral("SELECT GJREC, ECLASS, ROUND_NUM, RIDERID, RNAME FROM Riders")),
                 QStringList(3, rec1 + QStringLiteral("|Shavings|1|501|Kim Ray")));
        auto *balance = Find<QLineEdit>("rBalance");
        QVERIFY2(balance->text().contains(QStringLiteral("37.50")), qPrintable(balance->text()));
        // What the rider owes is a negative balance, and both ways of writing a negative amount
        // are accepted.
        QVERIFY(balance->text().contains(u'-') || balance->text().contains(u'('));
        QCOMPARE(balance->palette().color(QPalette::Text), QColor(Qt::red));
        QCOMPARE(QryMod->rJournalQry->RecordCount(), 1);

        // The use-fee class takes the class's fee, not its round's.
        Keypad(rec, QString());
        Charge("Charge_Stall_1_Btn")->click(); // the offered 1
        // 1 x 25, the fee of the class. The round's fee would have given 99.
        QCOMPARE(LocalRows(QStringLiteral("SELECT GOS, PRICE, CREDIT FROM Journal WHERE ECLASS = 'Stall'")),
                 QStringList{QStringLiteral("1|25|25")});

        // The receipt of the sale.
        const QString pdf = out.path() + QStringLiteral("/receipt.pdf");
        // Sends the printout to a PDF file, whose text is then searched for the sale.
        Printer()->SetOutputFileName(pdf);
        // Takes the place of the keypad answer that is still armed from the last sale.
        rec.FillForms([](QDialog *) {});
        MainFrm->rPrintBtnClick();
        const QString text = PdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("Shavings bag")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("37.50")));
        // 37.50 for the shavings and 25.00 for the stall.
        QVERIFY(text.contains(QStringLiteral("62.50"))); // sub total
        QVERIFY(text.contains(QStringLiteral("Cash")));
    }

    // Another desk sells on the same account meanwhile: after a sale here
    // the sheet and its balance show the account as stored, both desks'
    // lines.
    void sheetShowsTheSharedAccount()
    {
        TShop shop;
        OpenKim();
        TDialogRecorder rec;
        Keypad(rec, QStringLiteral("1"));
        Charge("Charge_Stall_1_Btn")->click();
        // Stored directly as a ledger line, past the sheet, so the open sheet does not know of it
        // yet.
        AddLine({{QStringLiteral("RIDERID"), int(Kim)}, {QStringLiteral("RNAME"), QStringLiteral("Kim Ray")},
                 {QStringLiteral("ECLASS"), QStringLiteral("Shavings")}, {QStringLiteral("CREDIT"), 8.91}});
        // Commits the other desk's line before the next sale here, while the transaction stays
        // open for more work.
        ServerMod->BKTransaction->CommitRetaining();
        Keypad(rec, QStringLiteral("1"));
        Charge("Charge_Shavings_1_Btn")->click();
        QCOMPARE(QryMod->rJournalQry->RecordCount(), 3);
        // 25.00 + 8.91 + 12.50 = 46.41. A sheet that added up only its own two sales would show
        // 37.50.
        QVERIFY2(Find<QLineEdit>("rBalance")->text().contains(QStringLiteral("46.41")),
                 qPrintable(Find<QLineEdit>("rBalance")->text()));
    }

    // A sale adds its line to the sheet's sums: a line changed on the sheet
    // since the last sale counts as stored, not as it was summed.
    void balanceAfterALineChangedOnTheSheet()
    {
        TShop shop;
        OpenKim();
        TDialogRecorder rec;
        Keypad(rec, QStringLiteral("1"));
        Charge("Charge_Shavings_1_Btn")->click();
        Keypad(rec, QStringLiteral("1"));
        Charge("Charge_Stall_1_Btn")->click();
        // 12.50 for the shavings and 25.00 for the stall, negative because it is owed.
        QVERIFY(SysObj->Balance == Currency::FromDouble(-37.5));
        TQuery &lines = *QryMod->rJournalQry;
        // The first line is the shavings sale, which goes from 12.50 to 20.
        lines.First();
        lines.Edit();
        lines.FieldByName(QStringLiteral("CREDIT"))->SetAsCurrency(Currency::FromDouble(20));
        lines.Post(); // stored as the sheet's grid stores it
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE CREDIT = 20")), 1);
        Keypad(rec, QStringLiteral("2"));
        Charge("Charge_Shavings_1_Btn")->click();
        QCOMPARE(lines.RecordCount(), 3);
        // 20 + 25 + 2 x 12.50 = 70. Adding the new sale to the sum from before the change would
        // give 62.50.
        QVERIFY2(SysObj->Balance == Currency::FromDouble(-70), qPrintable(Find<QLineEdit>("rBalance")->text()));
        QVERIFY2(Find<QLineEdit>("rBalance")->text().contains(QStringLiteral("70.00")),
                 qPrintable(Find<QLineEdit>("rBalance")->text()));
    }

    // The desk's keyboard types the quantity as the pad's keys do.
    void typedQuantity()
    {
        TShop shop;
        OpenKim();
        TDialogRecorder rec;
        rec.FillForms([](QDialog *d) {
            if (auto *pad = qobject_cast<TNumPadFrm *>(d)) {
                pad->NumPadVal->deselect(); // as the focus going to Enter leaves it on a desk
                // The first typed key replaces the offered 1 even though nothing is selected. The
                // text goes from 25 to 2 by Backspace and to 24 by the last key; were the 1 kept,
                // it would end as 124.
                QTest::keyClicks(pad, QStringLiteral("25"));
                QTest::keyClick(pad, Qt::Key_Backspace);
                QTest::keyClick(pad, Qt::Key_4);
                pad->EnterBtn->click();
            }
        });
        Charge("Charge_Shavings_1_Btn")->click();
        // 24 x 12.50 = 300.
        QCOMPARE(LocalRows(QStringLiteral("SELECT GOS, CREDIT FROM Journal")), QStringList{QStringLiteral("24|300")});
    }

    // Feeds refusedQuantities one row at a time; "told" says whether the user must read the
    // refusal. Cancelling also charges nothing, but it is the user's own choice and brings no
    // message.
    void refusedQuantities_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("told");
        QTest::newRow("zero") << "C0" << true;
        QTest::newRow("empty") << "C" << true;
        // Eleven digits, more than a 32-bit integer can hold.
        QTest::newRow("too large for a number") << "C99999999999" << true;
        // The first number past the upper limit of 999.
        QTest::newRow("past what a counter sells") << "C1000" << true;
        QTest::newRow("millions") << "C9999999" << true;
        QTest::newRow("cancelled") << "cancel" << false;
    }
    void refusedQuantities()
    {
        QFETCH(QString, keys);
        QFETCH(bool, told);
        TShop shop;
        OpenKim();
        TDialogRecorder rec;
        Keypad(rec, keys);
        Charge("Charge_Shavings_1_Btn")->click();
        // A refused quantity must leave neither the ledger line nor any run-list row.
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM Journal")), 0);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM Riders")), 0);
        // Compared with told and not merely required, so a cancelled pad that brought up the
        // message would fail too.
        QCOMPARE(rec.Saw(QStringLiteral("The quantity must be a whole number from 1 to 999. Nothing was charged.")),
                 told);
    }

    // The most a counter sells writes its run-list rows under the progress
    // panel, whose Cancel drops the whole sale.
    void longSaleShowsProgressAndCanBeCancelled()
    {
        TShop shop;
        OpenKim();
        TDialogRecorder rec;
        // The largest quantity accepted, which calls for 999 run-list rows in one sale.
        Keypad(rec, QStringLiteral("C999"));
        bool shown = false;
        QTimer press;
        // An interval of 0 fires each time the event loop runs, so the press can only happen if
        // the sale lets events through while it is writing.
        press.setInterval(0);
        QObject::connect(&press, &QTimer::timeout, [&] {
            // The panel is not up yet; the timer keeps trying.
            if (MainFrm->ProgressCancelBtn->isHidden())
                return;
            shown = true;
            // Stopped before the click, so that Cancel is pressed once only.
            press.stop();
            MainFrm->ProgressCancelBtn->click();
        });
        press.start();
        Charge("Charge_Shavings_1_Btn")->click();
        // Without this check a sale that never showed the panel could not be told from one that
        // was cancelled.
        QVERIFY(shown);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM Journal")), 0);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM Riders")), 0);
        QVERIFY(rec.Saw(QStringLiteral("The charge was cancelled. Nothing was charged.")));
        // The panel must be gone again after a cancelled sale.
        QVERIFY(MainFrm->ProgressCancelBtn->isHidden());
    }

    // A refused quantity costs only itself: it is told in the status line
    // without a box, and the next item, clicked at once, is charged with
    // its own quantity.
    void refusedQuantityThenTheNextItem()
    {
        TShop shop;
        OpenKim();
        TDialogRecorder rec;
        // One entry for each pad that opens: the first sale gets 0 and is refused, the second gets
        // 2.
        QStringList typed{QStringLiteral("0"), QStringLiteral("2")};
        // The list is held by reference, because each pad takes its entry from it. It must
        // therefore live as long as the recorder may still open forms.
        rec.FillForms([&typed](QDialog *d) {
            auto *pad = qobject_cast<TNumPadFrm *>(d);
            if (!pad || typed.isEmpty())
                return;
            QTest::keyClicks(pad, typed.takeFirst());
            // Space presses the button through the keyboard, as for a user who never touches the
            // mouse.
            QTest::keyClick(pad->EnterBtn, Qt::Key_Space);
        });
        Charge("Charge_Shavings_1_Btn")->click();
        // Clicked with no pause after the refusal, so a message waiting for an answer would stand
        // in its way.
        Charge("Charge_Stall_1_Btn")->click();
        // Both entries were used, so the second pad really opened.
        QVERIFY(typed.isEmpty());
        QCOMPARE(LocalRows(QStringLiteral("SELECT ECLASS, GOS FROM Journal ORDER BY REC")), QStringList{QStringLiteral("Stall|2")});
        QStringList kinds;
        // Puts all that was shown into one list in its order, with notices, keypads and other
        // boxes told apart. The comparison thus proves that the refusal came between the two pads
        // and that no box did.
        for (const TDialogRequest &r : rec.Shown)
            kinds << (Dialogs::IsNotice(r) ? QStringLiteral("notice: ") + r.text
                      : r.kind == TDialogRequest::ModalForm ? QStringLiteral("[keypad]") : QStringLiteral("box: ") + r.text);
        QCOMPARE(kinds,
                 (QStringList{
                     QStringLiteral("[keypad]"),
                     QStringLiteral("notice: The quantity must be a whole number from 1 to 999. Nothing was charged."),
                     QStringLiteral("[keypad]")}));
    }

    // The line and its run-list rows are one unit: a run-list row the
    // database refuses leaves no line either, and the user is told.
    void failedSaleLeavesNothing()
    {
        TShop shop;
        {
            // The program's login may not change tables: the administrator does.
            QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("admin"));
            // A second connection to the same database as the program's, under its own name so the
            // two do not mix.
            admin.setDatabaseName(ServerMod->BKDatabase->DatabaseName);
            admin.setUserName(QStringLiteral("SYSDBA"));
            QVERIFY2(admin.open(), qPrintable(admin.lastError().text()));
            QSqlQuery ddl(admin);
            // The check is on Riders alone. The ledger would still take the line, so an empty
            // Journal afterwards shows that the line was undone together with the refused row.
            QVERIFY2(ddl.exec(QStringLiteral("ALTER TABLE Riders ADD CONSTRAINT CK_NO_SHAVINGS CHECK (ECLASS <> 'Shavings')")),
                     qPrintable(ddl.lastError().text()));
            admin.close();
        }
        // Done outside the block, when admin and the query are gone: Qt warns about a connection
        // that is removed while objects still use it.
        QSqlDatabase::removeDatabase(QStringLiteral("admin"));
        ServerMod->BKTransaction->CommitRetaining();
        OpenKim();
        TDialogRecorder rec;
        Keypad(rec, QStringLiteral("2"));
        Charge("Charge_Shavings_1_Btn")->click();
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM Journal")), 0);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM Riders")), 0);
        QVERIFY(!rec.Texts().isEmpty());
        QVERIFY(rec.Texts().last().startsWith(QStringLiteral("Your change was not saved.")));
        // The open sheet must not show the failed line either, not just the table.
        QCOMPARE(QryMod->rJournalQry->RecordCount(), 0);
    }

    // An account with a ledger line stays, and the user reads why; one
    // without goes with its tile. "No" deletes nothing.
    // "Del" asks and deletes a sale; a card payment the gateway took stays.
    void deleteLines()
    {
        TShop shop;
        OpenKim();
        TDialogRecorder rec;
        Keypad(rec, QStringLiteral("1"));
        Charge("Charge_Shavings_1_Btn")->click();
        // Stores an approved card payment of 12.50 directly, with the transaction number by which
        // the delete command must recognise it.
        LocalQuery(
            QStringLiteral("INSERT INTO Journal (Rec, UserName, Association, Event, RiderID, RName, RMemo, Account, "
                           "Debit, TransID, Status) VALUES (:Rec, 'ADMIN', :Association, :Event, :RiderID, 'Kim Ray', "
                           "'CC Payment', 1200, 12.50, '60123', 'Approved')"),
            {{QStringLiteral("Rec"), NextMod->NextGJRec()},
             {QStringLiteral("Association"), SysObj->Association},
             {QStringLiteral("Event"), SysObj->Event},
             {QStringLiteral("RiderID"), Kim}})
            ->ExecSQL();
        // The payment was stored past the sheet, so the sheet is read again before its lines are
        // counted.
        ShowRiderJournal();
        TQuery &lines = *QryMod->rJournalQry;
        QCOMPARE(lines.RecordCount(), 2);
        // The payment has the later record number and comes last, the sale first.
        lines.Last();
        // Forgets what was shown before, so that the next check sees only what the delete command
        // says.
        rec.Clear();
        MainFrm->rDelLineBtnClick();
        QVERIFY(rec.Saw(QStringLiteral("transaction 60123")));
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE TransID = '60123'")), 1);
        lines.First();
        // Armed before the click, which asks its question and waits for the answer.
        rec.Answer(mrYes);
        MainFrm->rDelLineBtnClick();
        QVERIFY(rec.Saw(QStringLiteral("Delete Shavings bag?")));
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM Journal")), 1);
        // With the sale gone only the payment of 12.50 is left; before that the two cancelled out
        // to zero.
        QVERIFY2(Find<QLineEdit>("rBalance")->text().contains(QStringLiteral("12.50")),
                 qPrintable(Find<QLineEdit>("rBalance")->text()));
    }

    void deleteAccount()
    {
        TShop shop;
        // The Barn A page is kept for the whole test, because the tiles are checked on it after
        // each delete.
        auto *page = MainFrm->TiledControl->findChild<QWidget *>(QStringLiteral("Barn_ATab"));
        OpenKim();
        TDialogRecorder rec;
        Keypad(rec, QString());
        // Leaves a ledger line of 25.00 on Kim's account, which is what keeps that account from
        // being deleted.
        Charge("Charge_Stall_1_Btn")->click();
        // Arms the answer to the yes-or-no form and replaces the one armed before, such as the
        // keypad's from the sale above. The choice is copied into the inner lambda, since that
        // runs only when the form opens.
        const auto yesNo = [&rec](bool yes) {
            rec.FillForms([yes](QDialog *d) {
                if (auto *q = qobject_cast<TYesNoFrm *>(d))
                    (yes ? q->findChild<QPushButton *>(QStringLiteral("YesBtn"))
                         : q->findChild<QPushButton *>(QStringLiteral("NoBtn")))
                        ->click();
            });
        };
        yesNo(true);
        rec.Clear();
        // Yes is armed, so the account stays because of its ledger line and not because of the
        // answer.
        Find<QPushButton>("rDeleteBtn")->click();
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM AllNames WHERE RiderID = 501")), 1);
        QVERIFY2(rec.Texts().last().contains(QStringLiteral("cannot be deleted")), qPrintable(rec.Texts().join(u'|')));
        // The refusal names the amount that stands on the account.
        QVERIFY(rec.Texts().last().contains(QStringLiteral("25.00")));
        QVERIFY(page->findChild<TNamesBtn *>(QStringLiteral("Name_Kim_Ray_Btn")));

        page->findChild<TNamesBtn *>(QStringLiteral("Name_Lee_Ames_Btn"))->click();
        QCOMPARE(SysObj->RiderID, Lee);
        // Lee has no ledger lines, so here the answer alone decides: No keeps the account, Yes
        // removes it.
        yesNo(false);
        Find<QPushButton>("rDeleteBtn")->click();
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM AllNames WHERE RiderID = 502")), 1);
        yesNo(true);
        Find<QPushButton>("rDeleteBtn")->click();
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM AllNames WHERE RiderID = 502")), 0);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM AllNames WHERE RiderID = 501")), 1);
        QVERIFY(!page->findChild<TNamesBtn *>(QStringLiteral("Name_Lee_Ames_Btn")));
        QVERIFY(page->findChild<TNamesBtn *>(QStringLiteral("Name_Kim_Ray_Btn")));
        // The deleted account's sheet is left and the main sheet comes back.
        QCOMPARE(MainFrm->SalesControl->currentWidget(), MainFrm->rMainSheet);
    }

    // Only "Enter" on the keyboard makes the account; only "Yes" deletes it.
    // Cancel and Escape, like "No", change nothing.
    void accountOnlyOnAccept_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("acted");
        QTest::newRow("accept") << "accept" << true;
        QTest::newRow("refuse") << "refuse" << false;
        QTest::newRow("escape") << "escape" << false;
    }
    // Runs one way of answering through both dialogs: first the keyboard that makes the account,
    // then the question that deletes it.
    void accountOnlyOnAccept()
    {
        QFETCH(QString, how);
        QFETCH(bool, acted);
        TShop shop;
        Find<TSectionBtn>("Section_Barn_A")->click();
        const QString made = QStringLiteral("SELECT COUNT(*) FROM AllNames WHERE RNAME = 'NEW ONE'");
        TDialogRecorder rec;
        // One routine for both forms, which differ only in the names of their accepting and
        // refusing buttons. Escape goes to the dialog itself and needs neither name.
        const auto answer = [&rec, how](const char *accept, const char *refuse) {
            rec.FillForms([how, accept, refuse](QDialog *d) {
                // Only the keyboard form takes a name. It is filled in for refusals too, so an
                // account that is not made was stopped by the answer and not by an empty name.
                if (auto *kb = qobject_cast<TKeyboardFrm *>(d))
                    kb->KeyedText->setText(QStringLiteral("NEW ONE"));
                if (how == u"escape")
                    QTest::keyClick(d, Qt::Key_Escape);
                else
                    d->findChild<QPushButton *>(QLatin1String(how == u"accept" ? accept : refuse))->click();
            });
        };
        answer("EnterBtn", "CancelBtn");
        Find<QPushButton>("NewAcctBtn")->click();
        QCOMPARE(Count(made), acted ? 1 : 0);
        // After a refusal there is no account to delete, so it is made now and the second half
        // starts from the same state in every row.
        if (!acted) {
            rec.FillForms([](QDialog *d) {
                qobject_cast<TKeyboardFrm *>(d)->KeyedText->setText(QStringLiteral("NEW ONE"));
                d->findChild<QPushButton *>(QStringLiteral("EnterBtn"))->click();
            });
            Find<QPushButton>("NewAcctBtn")->click();
            QCOMPARE(Count(made), 1);
        }
        // The new account is the open one, and that is the one the delete button acts on.
        QCOMPARE(SysObj->RName, QStringLiteral("NEW ONE"));
        answer("YesBtn", "NoBtn");
        Find<QPushButton>("rDeleteBtn")->click();
        // Accepting deletes it and leaves 0; No and Escape both leave 1.
        QCOMPARE(Count(made), acted ? 0 : 1);
    }

    // A name typed on the on-screen keyboard becomes an open account of the
    // section, with its tile; the view button walks its three states.
    // A new account's name past what the column holds is refused in words;
    // no account is half made.
    void newAccountNameTooLong()
    {
        TShop shop;
        Find<TSectionBtn>("Section_Barn_A")->click();
        // Counted beforehand, so the check holds whatever number of accounts the shop has.
        const int before = Count(QStringLiteral("SELECT COUNT(*) FROM AllNames"));
        TDialogRecorder rec;
        rec.FillForms([](QDialog *d) {
            if (auto *kb = qobject_cast<TKeyboardFrm *>(d)) {
                // 61 letters, one more than the column takes, set directly and not key by key.
                kb->KeyedText->setText(QString(61, u'A'));
                kb->findChild<QPushButton *>(QStringLiteral("EnterBtn"))->click();
            }
        });
        Find<QPushButton>("NewAcctBtn")->click();
        QVERIFY2(rec.Texts().join(u'\n').contains(QStringLiteral("takes at most 60 characters; this has 61.")),
                 qPrintable(rec.Texts().join(u'\n')));
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM AllNames")), before);
        // The refused insert must be given up as well: a query still in insert state would hold
        // the half-made account.
        QCOMPARE(QryMod->rNamesQry->State(), TDataSetState::Browse);
    }

    void newAccountAndViews()
    {
        TShop shop;
        Find<TSectionBtn>("Section_Barn_A")->click();
        TDialogRecorder rec;
        rec.FillForms([](QDialog *d) {
            auto *kb = qobject_cast<TKeyboardFrm *>(d);
            if (!kb)
                return;
            // With the space and the B below, the keys spell "JO B". A name that had been set as
            // text would not show that the key buttons work.
            for (const char *key : {"KeyJ", "KeyO"})
                kb->findChild<QPushButton *>(QString::fromLatin1(key))->click();
            kb->findChild<QPushButton *>(QStringLiteral("SpaceBtn"))->click();
            kb->findChild<QPushButton *>(QStringLiteral("KeyB"))->click();
            kb->findChild<QPushButton *>(QStringLiteral("EnterBtn"))->click();
        });
        Find<QPushButton>("NewAcctBtn")->click();
        // The section comes from the Barn A button clicked before, and DUE is set without being
        // asked for, so the account starts open.
        QCOMPARE(LocalRows(QStringLiteral("SELECT ASSOCIATION, EVENT, SECTION, DUE FROM AllNames WHERE RNAME = 'JO B'")),
                 QStringList{QStringLiteral("NBHA|7|1|True")});
        QCOMPARE(SysObj->RName, QStringLiteral("JO B"));
        QCOMPARE(Find<QLabel>("raHeader")->text(), QStringLiteral("Barn A - JO B"));
        // The tile is there at once, on the page in front, without a refresh by the test.
        QVERIFY(MainFrm->TiledControl->currentWidget()->findChild<TNamesBtn *>(QStringLiteral("Name_JO_B_Btn")));

        auto *view = Find<QPushButton>("rViewAcctsBtn");
        QStringList seen;
        for (int i = 0; i < 3; ++i) {
            // The caption is read after each press, so the list holds the three states in the
            // order the button steps through them.
            view->click();
            seen << view->text();
        }
        QCOMPARE(seen, (QStringList{"Viewing Open", "Viewing Closed", "Viewing All"}));
    }

    // A point-of-sale user's log-on lands on the sale screen of the event.
    void pointOfSaleLogon()
    {
        TShop shop;
        ShowWindowForRetail();
        SysObj->UInterface = QStringLiteral("Merisand"); // the showing window starts in the competition interface
        SysObj->UserAccess = QStringLiteral("Guest");
        // The association and the user's access are set first, since RefreshAssociation works from
        // them and decides which page comes to the front.
        MainFrm->AssociationCombo->setEditText(Assoc);
        TDialogRecorder rec;
        RefreshAssociation();
        QCOMPARE(MainFrm->MainPage->currentWidget(), MainFrm->RetailTab);
        QCOMPARE(MainFrm->RetailControl->currentWidget(), MainFrm->SectionTab);
        QVERIFY(Find<TSectionBtn>("Section_Barn_A"));
        QVERIFY(Charge("Charge_Stall_1_Btn"));
        // The menu's action tells whether the menu is offered in the menu bar; the menu itself is
        // not visible until it is opened.
        QVERIFY(!MainFrm->ReportsMnu->menuAction()->isVisible());
    }

private:
    // For the tests that need the window on screen. The others press buttons with click(), which
    // does not need a shown widget.
    static void ShowWindowForRetail()
    {
        MainFrm->show();
        // Keeps the window's start-up from running in the middle of a test.
        MainFrm->Timer1->stop();
        MainFrm->MainControl->setCurrentWidget(MainFrm->EventsTab);
    }
};

QTEST_MAIN(TestRetail)
#include "test_retail.moc"
