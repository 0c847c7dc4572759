// The race-entry button sheet: pages, button names, captions and colours
// from the event's classes, rounds and items, the flow class's own page,
// a click posting its charge, the memo list in its place, and the
// point-of-sale name tiles.

#include <QAbstractButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "core/AssocU.h"
#include "core/CtrlsU.h"
#include "core/QryModU.h"
#include "events/EventsU.h"
#include "events/TeamsDefFrmU.h"
#include "mainwindow/MainFrmU.h"
#include "platform/DBGridU.h"
#include "platform/PrinterU.h"
#include "races/tests/RaceFixtureU.h"
#include "testing/WindowU.h"

using namespace Testing;
using namespace RaceFixture;

namespace {

// The contestant the charges and the teams belong to; the name row Kim Ray carries this number.
const int Kim = 501;

// A use-fee class of seven characters, a flow class with a named, an
// unnamed and a no-pay round, and a charge item.
struct TSheetEvent : TConnectedWindow {
    // Sets up the classes, rounds, item and contestant first and calls InitRaceLedger last,
    // because the sheet is built from what it finds then. The argument picks buttons or the memo
    // list.
    TSheetEvent(bool buttons)
    {
        Select(QStringLiteral("Open"), 1);
        SysObj->UInterface = QStringLiteral("Brennick");
        SysObj->UserID = 3;
        MakeEvent();
        // Has no round rows of its own and takes its charge from the class fee; the space in the
        // name tests how button names are formed.
        MakeClass(QStringLiteral("Pee Wee"), 1, {{QStringLiteral("USE"), true}, {QStringLiteral("FEE"), 15},
                                                 {QStringLiteral("ECOLOR"), QStringLiteral("clNavy")}});
        MakeClass(QStringLiteral("Open"), 2, {{QStringLiteral("FLOW"), true}, {QStringLiteral("ECOLOR"), QStringLiteral("clYellow")}});
        // The three rounds cover a caption from the round's name, a caption that falls back to the
        // class, and a round that gets no button.
        MakeRound(QStringLiteral("Open"), 1, {{QStringLiteral("RNAME"), QStringLiteral("Saturday")}, {QStringLiteral("NOPAY"), false}});
        MakeRound(QStringLiteral("Open"), 2, {{QStringLiteral("RNAME"), QString()}, {QStringLiteral("NOPAY"), false}});
        MakeRound(QStringLiteral("Open"), 3, {{QStringLiteral("RNAME"), QStringLiteral("Finals")}, {QStringLiteral("NOPAY"), true}});
        Put(QStringLiteral("EItems"), With(Scope(), {{QStringLiteral("REC"), 1},
                                                     {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                                     {QStringLiteral("DESCRIPTION"), QStringLiteral("Shavings")},
                                                     {QStringLiteral("CREDIT"), 10}}));
        // Needed by the click test, which selects this contestant before charging.
        Put(QStringLiteral("AllNames"), {{QStringLiteral("REC"), 1},
                                         {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                         {QStringLiteral("ASSOCIATION"), Assoc},
                                         {QStringLiteral("RIDERID"), Kim},
                                         {QStringLiteral("RNAME"), QStringLiteral("Kim Ray")}});
        // Must be set before InitRaceLedger, which chooses between the two forms of entry.
        EventObj->UseBtns = buttons;
        // A fixed width gives the right-edge checks a known sheet to measure.
        MainFrm->ChargeBtnsControl->resize(600, 43);
        EventObj->InitRaceLedger();
    }
};

// Searches the whole control, so a button on any page is found. It returns null when there is
// none, which the tests also use to show that a button was not made.
template <class T = TChargeBtn>
T *Button(const char *name)
{
    return MainFrm->ChargeBtnsControl->findChild<T *>(QString::fromLatin1(name));
}

// Joins the background and font colour names, so that one comparison covers both.
QString Colors(QPushButton *b)
{
    return b->property("ColorName").toString() + u'/' + b->property("FontColorName").toString();
}

} // namespace

// Checks the widgets built at run time by their object names, and the effect of clicks by the
// database rows or the selection they leave.
class TestEntrySheet : public QObject {
    Q_OBJECT

private slots:
    void buttons()
    {
        TSheetEvent e(true);
        QTabWidget *c = MainFrm->ChargeBtnsControl;
        // One common page, and one more for the flow class; the other class and the item need no
        // page of their own.
        QCOMPARE(c->count(), 2);
        QCOMPARE(c->widget(0)->objectName(), QStringLiteral("cBtnSheet"));
        QCOMPARE(c->widget(1)->objectName(), QStringLiteral("OpenTab"));
        QCOMPARE(c->currentIndex(), 0);
        QVERIFY(!c->isHidden());

        // The name is made from the class and the round, with the space turned into an underscore.
        // Although the class has no round rows, it counts as round 1.
        TChargeBtn *peeWee = Button("Charge_Pee_Wee_1_Btn");
        QVERIFY(peeWee);
        QCOMPARE(peeWee->parentWidget(), c->widget(0));
        QCOMPARE(peeWee->text(), QStringLiteral("Pee Wee"));
        QCOMPARE(peeWee->EClassMemo, QStringLiteral("Pee Wee"));
        QCOMPARE(peeWee->EClassRnd, 1);
        // No font colour was given, so it follows the background: white on navy here, black on
        // yellow below.
        QCOMPARE(Colors(peeWee), QStringLiteral("clNavy/clWhite"));
        QVERIFY(peeWee->font().bold());
        QCOMPARE(peeWee->height(), 60);

        // A flow class shows a link on the common page instead of a charge; LinkSheet is the page
        // it opens.
        TChargeBtn *open = Button("EClass_Open_Btn");
        QVERIFY(open);
        QCOMPARE(open->parentWidget(), c->widget(0));
        QVERIFY(open->font().bold() && open->font().underline());
        QCOMPARE(Colors(open), QStringLiteral("clYellow/clBlack"));
        QCOMPARE(open->LinkSheet, c->widget(1));

        // Direct children only, in the order they were created, so the comparison below also fixes
        // the order of the buttons.
        const QList<QWidget *> flow = c->widget(1)->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        QStringList names, captions;
        for (QWidget *w : flow) {
            names << w->objectName();
            captions << static_cast<QPushButton *>(w)->text();
        }
        // Two of the three rounds have a button. The unnamed second round is captioned with the
        // class name.
        QCOMPARE(names, (QStringList{"Prior_Open_Btn", "Charge_Open_1_Btn", "Charge_Open_2_Btn"}));
        QCOMPARE(captions, (QStringList{"Prior", "Saturday", "Open"}));
        QCOMPARE(flow.first()->x(), 2);
        // The no-pay round must be absent from the whole control, not just from its class page.
        QVERIFY(!Button("Charge_Open_3_Btn"));

        // An item has no round, so its button name has no number and EClassRnd is 0.
        TChargeBtn *item = Button("Charge_Shavings_Btn");
        QVERIFY(item);
        QCOMPARE(item->EClassRnd, 0);
        QCOMPARE(Colors(item), QStringLiteral("clBtnFace/clBlack"));
        // Classes come first in their order, the flow class as its payable rounds, and then the
        // items.
        QCOMPARE(EventObj->MemoLu, (QStringList{"Pee Wee", "Saturday", "Open", "Shavings"}));

        // Every button shows once aligned, and each row ends about ten
        // pixels before the sheet's right edge.
        for (QWidget *w : {static_cast<QWidget *>(peeWee), static_cast<QWidget *>(open), static_cast<QWidget *>(item)}) {
            QVERIFY(!w->isHidden());
            QVERIFY(w->x() + w->width() <= c->width() - 8);
        }
        // Together with the check above, the last button must end within four pixels: between 588
        // and 592 on a sheet 600 wide.
        QVERIFY(item->x() + item->width() >= c->width() - 12);

        // The link and Prior must lead there and back, since the charges of the flow class are on
        // the second page.
        open->click();
        QCOMPARE(c->currentIndex(), 1);
        Button("Prior_Open_Btn")->click();
        QCOMPARE(c->currentIndex(), 0);
    }

    // A click posts the button's charge for the selected contestant.
    void clickPosts()
    {
        // The contestant has to be current both in the names dataset and in SysObj before a click,
        // as the charge is posted for that person.
        TSheetEvent e(true);
        SysObj->RName = QStringLiteral("Kim Ray");
        RefreshContestants();
        QVERIFY(QryMod->NamesQry->Locate(QStringLiteral("RIDERID"), Kim));
        SysObj->RiderID = Kim;
        Button("Charge_Pee_Wee_1_Btn")->click();
        Button("Charge_Shavings_Btn")->click();
        // Joins memo and amount into one text: the class brings its fee of 15.00, the item its
        // credit of 10.00.
        QCOMPARE(Column(QStringLiteral("Journal"), QStringLiteral("RMEMO || ' ' || CREDIT")),
                 (QVariantList{QStringLiteral("Pee Wee 15.00"), QStringLiteral("Shavings 10.00")}));
        // The open journal must show both charges as well, not just the table.
        QCOMPARE(QryMod->JournalQry->RecordCount(), 2);
    }

    // Without buttons the same entries become the user's memo rows.
    void memoList()
    {
        // The same event is built with the buttons off, so a difference from the first test comes
        // from that flag alone.
        TSheetEvent e(false);
        QCOMPARE(MainFrm->ChargeBtnsControl->count(), 0);
        // The flow class again gives its two payable rounds. The item is stored with round 1 here,
        // while its button carries 0.
        QCOMPARE(Column(QStringLiteral("MemoVal"), QStringLiteral("ECLASS || '/' || ROUND_NUM || '/' || RMEMO"),
                        QStringLiteral("WHERE USERID = 3"), {}, QStringLiteral("EORDER")),
                 (QVariantList{"Pee Wee/1/Pee Wee", "Open/1/Saturday", "Open/2/Open", "Shavings/1/Shavings"}));
        QVERIFY(MainFrm->MemoGrid->isEnabled());
        QCOMPARE(QryMod->MemoVal->RecordCount(), 4);
    }

    // Each tile of a section selects its own contestant; a new sale's name
    // gets its tile at the end.
    void nameTiles()
    {
        TConnectedWindow w;
        Select(QStringLiteral("Open"), 1);
        SysObj->UserName = QStringLiteral("ADMIN");
        // Two contestants, 101 and 102, in section 2. Their numbers differ from the record
        // numbers, so a tile that passed the wrong one would be caught.
        for (int id : {1, 2})
            Put(QStringLiteral("AllNames"), {{QStringLiteral("REC"), id},
                                             {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                             {QStringLiteral("ASSOCIATION"), Assoc},
                                             {QStringLiteral("EVENT"), Event},
                                             {QStringLiteral("SECTION"), 2},
                                             {QStringLiteral("DUE"), true},
                                             {QStringLiteral("RIDERID"), 100 + id},
                                             {QStringLiteral("RNAME"), id == 1 ? QStringLiteral("Al Bee") : QStringLiteral("Cy Dee")}});
        // The section's page of tiles.
        auto *tiles = MainFrm->findChild<QTabWidget *>(QStringLiteral("TiledControl"));
        // Handed to the tab control by addTab, which takes ownership, so the test doesn't delete
        // it.
        auto *sheet = new QWidget;
        tiles->addTab(sheet, QStringLiteral("Barn"));
        tiles->setCurrentWidget(sheet);
        sheet->resize(800, 400);
        SysObj->Section = 2;
        SysObj->SectionButtons = QStringLiteral("Tiled");
        // The section's names are read before the tiles are made from them.
        RefreshSectionNames(QStringLiteral("View All"));
        EventObj->LoadTiledSection(sheet, 2, QStringLiteral("Barn"));
        auto *al = sheet->findChild<TNamesBtn *>(QStringLiteral("Name_Al_Bee_Btn"));
        auto *cy = sheet->findChild<TNamesBtn *>(QStringLiteral("Name_Cy_Dee_Btn"));
        QVERIFY(al && cy);
        QCOMPARE(al->geometry(), QRect(8, 8, 113, 80));
        // Eight pixels of margin, a tile of 113 and a gap of 4 put the second tile at 125.
        QCOMPARE(cy->x(), 8 + 113 + 4);
        // The tiles are clicked in reverse order, so a tile that merely picked the last or the
        // current name would fail one of the two checks.
        cy->click();
        QCOMPARE(SysObj->RiderID, 102);
        al->click();
        QCOMPARE(SysObj->RiderID, 101);
        QCOMPARE(SysObj->SectionName, QStringLiteral("Barn"));
        AddRetailName(QStringLiteral("Walk In"));
        auto *walk = sheet->findChild<TNamesBtn *>(QStringLiteral("Name_Walk_In_Btn"));
        QVERIFY(walk);
        // The added tile follows the last one with a gap of 6, not the 4 used when the section is
        // loaded.
        QCOMPARE(walk->x(), cy->x() + cy->width() + 6);
        QCOMPARE(walk->RName, QStringLiteral("Walk In"));
    }

    // The contestant's teams window: a new team numbered above every
    // team of the table, stored at once.
    void teamsWindow()
    {
        TConnectedWindow w;
        Select(QStringLiteral("Open"), 1);
        SysObj->RiderID = Kim;
        // Another contestant's team, with numbers for the new team to exceed.
        Put(QStringLiteral("Teams"), {{QStringLiteral("REC"), 40}, {QStringLiteral("ASSOCIATION"), Assoc},
                                      {QStringLiteral("RIDERID"), 777}, {QStringLiteral("TEAMID"), 9},
                                      {QStringLiteral("TNAME"), QStringLiteral("Others")}});
        TeamsDefFrm->RefreshTeams();
        // The team above belongs to rider 777, so Kim's list must open empty.
        QVERIFY(TeamsDefFrm->Teams->IsEmpty());
        TeamsDefFrm->Teams->Append();
        TeamsDefFrm->Teams->FieldByName(QStringLiteral("TNAME"))->SetAsString(QStringLiteral("Ropers"));
        TeamsDefFrm->Teams->Post();
        auto q = Testing::Select(QStringLiteral("SELECT REC, TEAMID, RIDERID, ASSOCIATION FROM Teams WHERE TNAME = 'Ropers'"));
        QCOMPARE(q->RecordCount(), 1);
        // The numbers must pass 40 and 9 even though the window doesn't show that row, so they
        // can't come from the visible list.
        QVERIFY(q->Fields().at(0)->AsInteger() > 40);
        QVERIFY(q->Fields().at(1)->AsInteger() > 9);
        // The test set just the team name; contestant and association were filled in by the rules.
        QCOMPARE(q->Fields().at(2)->AsInteger(), Kim);
        QCOMPARE(q->Fields().at(3)->AsString(), Assoc);

        // A list of exactly a page of teams prints one page.
        for (const char *name : {"Aces", "Bolts"}) {
            // With Ropers these make three teams, the size of the page set below.
            TeamsDefFrm->Teams->Append();
            TeamsDefFrm->Teams->FieldByName(QStringLiteral("TNAME"))->SetAsString(QString::fromLatin1(name));
            TeamsDefFrm->Teams->Post();
        }
        SysObj->LinesPerPage = 3;
        SysObj->EName = QStringLiteral("Spring Fling");
        QTemporaryDir out;
        const QString pdf = out.path() + QStringLiteral("/teams.pdf");
        // Sends the report to a file in a temporary folder, which is removed when the test ends.
        Printer()->SetOutputFileName(pdf);
        TeamsDefFrm->PrintTeams();
        // The third team fills the page but is also the last, so no second page with bare headings
        // may follow.
        QCOMPARE(PdfPageCount(pdf), 1);
        const QString text = PdfText(pdf);
        for (const char *name : {"Aces", "Bolts", "Ropers", "TEAM NAME"})
            QVERIFY(text.contains(QString::fromLatin1(name)));
        // The report keeps to the contestant's own teams, as the window does.
        QVERIFY(!text.contains(QStringLiteral("Others")));
    }
};

QTEST_MAIN(TestEntrySheet)
#include "test_entrysheet.moc"
