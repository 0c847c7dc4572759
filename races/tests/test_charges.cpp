// Charge posting from the contestant page: charge buttons, the memo grid,
// the payment edit and the online memos of a charges round; lines, their
// entries in the run lists and their online copies.

#include <QCheckBox>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>

#include "core/AssocU.h"
#include "core/QryModU.h"
#include "events/EventsU.h"
#include "mainwindow/MainFrmU.h"
#include "online/ServerU.h"
#include "platform/DBGridU.h"
#include "core/CtrlsU.h"
#include "races/PayoutCalcU.h"
#include "races/RacesU.h"
#include "races/tests/RaceFixtureU.h"
#include "testing/WindowU.h"
#include "testing/OnlineServiceU.h"

using namespace Testing;
using namespace RaceFixture;

namespace {

// Drives charge postings end to end and checks what they leave in the database. A test builds a
// TWindowed, adjusts the global SysObj, EventObj or MainFrm, and then posts through a button
// click, the payment box or a direct RaceObj call. The results are read back from the Journal and
// Riders tables and, in the online test, from the service's wJournal. Lines() flattens the ledger
// into strings, and EntriesLinkedOnePerLine ties run-list entries to ledger lines. Because the
// postings read shared global state, the players kind, the animal selection and the memo rows must
// be set before the posting is triggered.
const int Kim = 501;

// The program with its main window (the postings read its grids and check
// boxes), connected to a fresh database, with an event of classes, a
// round, a charge item and the contestant Kim with three animals.
struct TWindowed : TConnectedWindow {
    // The order matters: class, round and SysObj values come first, then the rows that postings
    // look up, and only then is the contestant list refreshed. A row added after
    // RefreshContestants would not be part of what the page loaded.
    TWindowed()
    {
        Select(QStringLiteral("Open"), 1);
        SysObj->UserCode = QStringLiteral("K1");
        // Two accounts the expected lines depend on: 4000 appears on lines of a class without an
        // Accounts row, such as Stall, and 1010 on payment lines, together with the description
        // below it.
        SysObj->SalesAccount = 4000;
        SysObj->PcAccount = 1010;
        SysObj->PcDescription = QStringLiteral("Cash Payment");
        MakeEvent();
        // The class fee is 99 and the round fee 20 on purpose. Lines for this class are expected
        // at 20.00, so a posting that took the fee from the class would show up at once as 99.00.
        MakeClass(QStringLiteral("Open"), 1, {{QStringLiteral("DESCRIPTION"), QStringLiteral("Open Barrels")},
                                              {QStringLiteral("FEE"), 99}});
        MakeRound(QStringLiteral("Open"), 1, {{QStringLiteral("FEE"), 20}, {QStringLiteral("RANK"), QStringLiteral("A")}});
        // A class that is not run and has no round here, so its 15.00 can only come from the class
        // row. Tests count on it adding ledger lines without any run-list entry.
        MakeClass(QStringLiteral("Stall"), 2, {{QStringLiteral("USE"), true}, {QStringLiteral("FEE"), 15},
                                               {QStringLiteral("RACE"), false}, {QStringLiteral("ETYPE"), QStringLiteral("Charge")}});
        // The row matches the class by its description, "Open Barrels", and not by the class name
        // "Open". That match is what puts 4100 on the class's lines; change one text without the
        // other and the expected account no longer holds.
        Put(QStringLiteral("Accounts"), {{QStringLiteral("REC"), NextMod->NextAcctRec()},
                                         {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                         {QStringLiteral("ASSOCIATION"), Assoc},
                                         {QStringLiteral("ACCOUNT"), 4100},
                                         {QStringLiteral("DESCRIPTION"), QStringLiteral("Open Barrels")}});
        // CREDIT is the price of one unit: a quantity of 3 gives a line of 30.00. ETYPE is what
        // the online test later finds as a true PAYPRODUCT on the copy.
        Put(QStringLiteral("EItems"), With(Scope(), {{QStringLiteral("REC"), 1},
                                                     {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                                     {QStringLiteral("DESCRIPTION"), QStringLiteral("Shavings")},
                                                     {QStringLiteral("CREDIT"), 10},
                                                     {QStringLiteral("ACCOUNT"), 4200},
                                                     {QStringLiteral("DUNMERAL"), true},
                                                     {QStringLiteral("ETYPE"), QStringLiteral("PayProduct")}}));
        // CUSTID 900 must agree with the customer that itemOnlineCopy inserts into wNames, since
        // the online line is expected to carry that number.
        Put(QStringLiteral("AllNames"), {{QStringLiteral("REC"), 1},
                                         {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                         {QStringLiteral("ASSOCIATION"), Assoc},
                                         {QStringLiteral("RIDERID"), Kim},
                                         {QStringLiteral("CUSTID"), 900},
                                         {QStringLiteral("EMAIL"), QStringLiteral("kim@example.org")},
                                         {QStringLiteral("RNAME"), QStringLiteral("Kim Ray")}});
        int order = 0;
        // HORDER runs 1, 2, 3 for Dash, Jet, Blue, which is not alphabetical. The expected lines
        // follow this order, so sorting the animals by name would be noticed.
        for (const char *h : {"Dash", "Jet", "Blue"})
            Put(QStringLiteral("Horses"), {{QStringLiteral("REC"), ++order},
                                           {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                           {QStringLiteral("ASSOCIATION"), Assoc},
                                           {QStringLiteral("RIDERID"), Kim},
                                           {QStringLiteral("HORDER"), order},
                                           {QStringLiteral("HORSE"), QString::fromLatin1(h)}});
        EventObj->Players = QStringLiteral("Competitors");
        MainFrm->UpdRidersCk->setChecked(true);
        SysObj->RName = QStringLiteral("Kim Ray");
        RefreshContestants();
        SysObj->Scrolling = false;
        // Runs the names query's scroll handler by hand, after Scrolling is switched off and all
        // rows are in place, because no user moves through the grid to trigger it.
        QryMod->NamesQry->AfterScroll(*QryMod->NamesQry);
    }
};

// Makes the first cell current and then selects everything. The order counts: setCurrentIndex also
// changes the selection, so calling it last could leave just one animal picked.
void PickAllAnimals()
{
    MainFrm->HorsesGrid->setCurrentIndex(MainFrm->HorsesGrid->model()->index(0, 0));
    MainFrm->HorsesGrid->selectAll();
}

// The ledger lines as "memo/horse/gos/price/credit/account", by REC.
QStringList Lines()
{
    // The loop below works by column position: 3, 4 and 6 are PRICE, CREDIT and DEBIT, shown with
    // two decimals. DEBIT is the seventh part of each string, after the account, as in "Cash
    // Payment/-/-/-/-/1010/25.00".
    auto q = Testing::Select(QStringLiteral("SELECT RMEMO, HORSE, GOS, PRICE, CREDIT, ACCOUNT, DEBIT FROM Journal ORDER BY REC"));
    QStringList out;
    for (; !q->Eof(); q->Next()) {
        QStringList f;
        for (int i = 0; i < 7; ++i) {
            TField *v = q->Fields().at(i);
            // A null becomes "-", which keeps it apart from 0.00 and from an empty text. The parts
            // are joined without escaping, so memos used in these tests must not contain a slash.
            f << (v->IsNull() ? QStringLiteral("-") : (i == 3 || i == 4 || i == 6) ? v->AsCurrency().Format(2) : v->AsString());
        }
        out << f.join(u'/');
    }
    return out;
}

// Every entry's line is a line of the ledger, and no two share one.
void EntriesLinkedOnePerLine(int expected)
{
    // Takes the links of the whole Riders table, so an expected count of 0 also proves that no
    // entry was made at all. A failed check returns from this helper only; the calling test goes
    // on to its next statement.
    const QVariantList links = Column(QStringLiteral("Riders"), QStringLiteral("GJREC"));
    QCOMPARE(links.size(), expected);
    const QVariantList lines = Column(QStringLiteral("Journal"), QStringLiteral("REC"));
    QSet<int> seen;
    for (const QVariant &l : links) {
        QVERIFY(lines.contains(l));
        seen.insert(l.toInt());
    }
    // The set drops duplicates, so its size equals the count only if all links differ. Links 5, 5
    // and 6 would pass the first check with three entries but give a set of two here.
    QCOMPARE(seen.size(), expected);
}

// Stores the rows for the current user and reopens the memo query on them, which is what
// PostMemoCharges works from. REC and EORDER restart at 1 on each call and nothing is deleted, so
// within one test only one call should bring rows.
void MemoRows(const QList<QVariantList> &rows) // eclass, round, put, gos, memo
{
    int rec = 0;
    for (const QVariantList &r : rows)
        Put(QStringLiteral("MemoVal"), With(Scope(), {{QStringLiteral("REC"), ++rec},
                                                      {QStringLiteral("USERID"), SysObj->UserID},
                                                      {QStringLiteral("EORDER"), rec},
                                                      {QStringLiteral("ECLASS"), r[0]},
                                                      {QStringLiteral("ROUND_NUM"), r[1]},
                                                      {QStringLiteral("PUT"), r[2]},
                                                      {QStringLiteral("GOS"), r[3]},
                                                      {QStringLiteral("RMEMO"), r[4]}}));
    TQuery &m = *QryMod->MemoVal;
    // The query is closed before its SQL changes and reopened once the parameter is set. This also
    // happens for an empty list, which leaves an open query with no rows.
    m.Close();
    m.SetSQL(QStringLiteral("SELECT * FROM MemoVal WHERE UserID = :U ORDER BY EOrder"));
    m.ParamByName(QStringLiteral("U")) = SysObj->UserID;
    m.Open();
}

} // namespace

// Each test builds its own TWindowed and with it a fresh database, so ledger lines and record
// numbers do not carry over between tests or between the rows of a data table.
class TestCharges : public QObject {
    Q_OBJECT

private slots:
    // What one click of a charge button posts.
    void chargeButtons_data()
    {
        // One row gives the button's class or item name and quantity, whether the animals are
        // picked, and the players kind. The rest is the expected outcome: ledger lines, number of
        // run-list entries and dialog texts.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("qty");
        QTest::addColumn<bool>("animals");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("entries");
        QTest::addColumn<QString>("players");
        QTest::addColumn<QStringList>("said");
        // One line and one entry per animal, each with the full quantity: 20.00 x 2 = 40.00, three
        // times.
        QTest::newRow("three animals x 2") << "Open" << 2 << true
                                           << QStringList{"Open 1/Dash/2/20.00/40.00/4100/-",
                                                          "Open 1/Jet/2/20.00/40.00/4100/-",
                                                          "Open 1/Blue/2/20.00/40.00/4100/-"}
                                           << 3 << "Competitors" << QStringList{};
        // With no animal picked the fee is still charged, once and without a horse, but no entry
        // is made.
        QTest::newRow("race class, nothing picked") << "Open" << 2 << false
                                                    << QStringList{"Open 1/-/2/20.00/40.00/4100/-"} << 0
                                                    << "Competitors" << QStringList{};
        // A team event's fee is an entry: no team, no fee.
        QTest::newRow("team event, no team picked")
            << "Open" << 1 << false << QStringList{} << 0 << "Teams"
            << QStringList{"Pick the team to enter in the Teams list first. No fee was charged."};
        // Picked animals make no difference to a class that is not run: one line without a horse,
        // 15.00 x 3 = 45.00, and no entry. The Teams kind does not refuse it either, because no
        // entry is involved.
        QTest::newRow("class with Use") << "Stall" << 3 << true << QStringList{"Open 1/-/3/15.00/45.00/4000/-"} << 0
                                        << "Teams" << QStringList{};
        QTest::newRow("item, offline") << "Shavings" << 3 << false << QStringList{"Shavings/-/3/10.00/30.00/4200/-"}
                                       << 0 << "Teams" << QStringList{};
        // A name that matches no class and no item posts nothing and shows no message.
        QTest::newRow("neither class nor item") << "Nothing" << 1 << true << QStringList{} << 0 << "Competitors"
                                                << QStringList{};
    }
    void chargeButtons()
    {
        QFETCH(QString, name);
        QFETCH(int, qty);
        QFETCH(bool, animals);
        QFETCH(QStringList, lines);
        QFETCH(int, entries);
        QFETCH(QString, players);
        QFETCH(QStringList, said);
        TWindowed w;
        TDialogRecorder dialogs;
        EventObj->Players = players;
        // The selection is set either way, so a row without animals does not depend on what the
        // set-up left selected in the grid.
        if (animals)
            PickAllAnimals();
        else
            MainFrm->HorsesGrid->clearSelection();
        int top = 2, left = 2;
        // All rows get the same button memo, "Open 1". The expected lines show who uses it:
        // classes post it, Stall included, while the item Shavings posts its own description
        // instead.
        TChargeBtn *btn = EventObj->NewRaceChargeBtn(EventObj->SetBtnSheet(QStringLiteral("cBtnSheet")), true, name,
                                                     QStringLiteral("Open 1"), QStringLiteral("yellow"), 1, qty, top, left);
        btn->click();
        QCOMPARE(Lines(), lines);
        EntriesLinkedOnePerLine(entries);
        if (entries) {
            QCOMPARE(Column(QStringLiteral("Riders"), QStringLiteral("HORSE")),
                     (QVariantList{QStringLiteral("Dash"), QStringLiteral("Jet"), QStringLiteral("Blue")}));
            // The round's name and rank reach the entries, as every entry path writes them.
            QCOMPARE(Column(QStringLiteral("Riders"), QStringLiteral("RCLASS")), QVariantList(3, QStringLiteral("Go 1")));
            QCOMPARE(Column(QStringLiteral("Riders"), QStringLiteral("RANK")), QVariantList(3, QStringLiteral("A")));
        }
        // WEB marks a line that was copied online. There is no online connection in this test, so
        // no line may carry the mark.
        QCOMPARE(Column(QStringLiteral("Journal"), QStringLiteral("WEB"), QStringLiteral("WHERE WEB = TRUE")), QVariantList{});
        QCOMPARE(dialogs.Texts(), said);
        // the ledger shows what was posted
        QCOMPARE(QryMod->JournalQry->RecordCount(), lines.size());
    }

    // A round whose winnings are paid takes no new entry from a class
    // button or the memo grid: refused in words, nothing charged; a voided
    // payment paid nothing and keeps the round open.
    void aPaidRoundTakesNoNewEntry()
    {
        TWindowed w;
        TDialogRecorder dialogs;
        // A printed payout to another rider in round 1 of Open. It is itself a ledger line, so the
        // comparisons below are against a ledger of one line, not an empty one; its record number
        // is kept for voiding it later.
        const int check = AddLine(With(Scope(QStringLiteral("Open"), 1),
                                       {{QStringLiteral("PAYOUT"), true}, {QStringLiteral("CCHECK"), true},
                                        {QStringLiteral("STATUS"), QStringLiteral("Printed")}, {QStringLiteral("CREDIT"), 80},
                                        {QStringLiteral("RIDERID"), 77}, {QStringLiteral("RNAME"), QStringLiteral("Bo Winner")}}));
        const QStringList before = Lines();
        PickAllAnimals();
        int top = 2, left = 2;
        TChargeBtn *btn = EventObj->NewRaceChargeBtn(EventObj->SetBtnSheet(QStringLiteral("cBtnSheet")), true,
                                                     QStringLiteral("Open"), QStringLiteral("Open 1"),
                                                     QStringLiteral("yellow"), 1, 1, top, left);
        btn->click();
        // The expected text puts class and round before the shared PayoutCalc wording, so a change
        // to that constant carries over here. The prefix and the closing sentence are spelled out
        // and must match the posting exactly.
        const QString refusal = QStringLiteral("Open Round 1: ") + PayoutCalc::ChecksWrittenText
                                + QStringLiteral(" Nothing was changed.");
        QCOMPARE(dialogs.Texts(), QStringList{refusal});
        QCOMPARE(Lines(), before);
        QCOMPARE(Column(QStringLiteral("Riders"), QStringLiteral("REC")), QVariantList{});
        // Clears the first refusal so that the memo grid has to produce its own, once and with the
        // same wording.
        dialogs.Clear();
        MemoRows({{QStringLiteral("Open"), 1, true, 1, QStringLiteral("Open 1")}});
        RaceObj->PostMemoCharges();
        QCOMPARE(dialogs.Texts(), QStringList{refusal});
        QCOMPARE(Lines(), before);

        // Only the stored status changes and nothing is reloaded. The next click on the same
        // button must therefore find the voided payment by itself.
        Exec(QStringLiteral("UPDATE Journal SET STATUS = 'Voided' WHERE REC = :R"), {{QStringLiteral("R"), check}});
        dialogs.Clear();
        // Picks the animals again so that the three expected entries do not depend on the
        // selection left after the refusals.
        PickAllAnimals();
        btn->click();
        QCOMPARE(dialogs.Texts(), QStringList{});
        EntriesLinkedOnePerLine(3);
    }

    // An item of 10.00 x 3 credits 30.00 on the line and on its online
    // copy, and the line is marked as copied.
    void itemOnlineCopy()
    {
        const TPeers peers = Peers();
        REQUIRE_PEER(TOnlineService::Available() && peers.HasEcho(), "online service stand-in");
        TOnlineService service;
        QVERIFY(service.Open());
        QVERIFY(service.Reset());
        QSqlQuery s(service.Db());
        QVERIFY(s.exec(QStringLiteral("INSERT INTO wNames (CUSTID, RNAME, EMAIL) VALUES (900, 'Kim Ray', 'kim@example.org')")));
        TWindowed w;
        // The program must be pointed at the test service before InitCaldrith is called, so that
        // the connection goes there.
        PointAtService(peers.EchoPort);
        QVERIFY(ServerMod->InitCaldrith());
        ServerObj->ProducerID = 12;
        // PostBtnCharges is called directly with a button that was never placed on a sheet; the
        // name, round and quantity set here are enough for the posting.
        TChargeBtn btn;
        btn.EClassName = QStringLiteral("Shavings");
        btn.EClassRnd = 1;
        btn.EClassQty = 3;
        RaceObj->PostBtnCharges(&btn);
        QCOMPARE(Lines(), QStringList{"Shavings/-/3/10.00/30.00/4200/-"});
        QCOMPARE(Column(QStringLiteral("Journal"), QStringLiteral("WEB")), QVariantList{true});
        QSqlQuery q(service.Db());
        // The checks below read by position, so the column order here must stay in step with the
        // indexes. PRICE is per unit and CREDIT is the total: 10.00 and 30.00 for a quantity of 3.
        QVERIFY(q.exec(QStringLiteral("SELECT PRICE, QTY, CREDIT, CUSTID, PRODUCERID, GJREC, PAYPRODUCT, PAYDAILY, "
                                      "ACCOUNT, POSTED FROM wJournal")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toDouble(), 10.0);
        QCOMPARE(q.value(1).toInt(), 3);
        QCOMPARE(q.value(2).toDouble(), 30.0);
        QCOMPARE(q.value(3).toInt(), 900);
        QCOMPARE(q.value(4).toInt(), 12);
        // The copy holds the ledger line's record number, which is the link between the two.
        QCOMPARE(q.value(5).toInt(), Column(QStringLiteral("Journal"), QStringLiteral("REC")).value(0).toInt());
        QCOMPARE(q.value(6).toBool(), true);
        QCOMPARE(q.value(7).toBool(), false);
        QCOMPARE(q.value(8).toString(), QStringLiteral("4200"));
        QVERIFY(!q.next());

        // Post Charges sends the lines' memos and locations of the round.
        Exec(QStringLiteral("UPDATE Journal SET CUSTID = 900, RLOC = 'B4', RMEMO = 'Shavings x3', ROUND_NUM = 1"));
        // PostCharges takes no arguments and works from the class and round in SysObj. They name
        // the item and round 1 to match the line, whose ROUND_NUM was set just above.
        SysObj->CClass = QStringLiteral("Shavings");
        SysObj->CRound = 1;
        RaceObj->PostCharges();
        QVERIFY(q.exec(QStringLiteral("SELECT MEMO, LOC FROM wJournal")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Shavings x3"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("B4"));

        // A team or header fee priced from its class still takes the pay
        // kind of the round it read.
        MakeClass(QStringLiteral("Team Fee"), 3,
                  {{QStringLiteral("USE"), true},
                   {QStringLiteral("FEE"), 30},
                   {QStringLiteral("RACE"), false},
                   {QStringLiteral("DUNMERAL"), true},
                   {QStringLiteral("ETYPE"), QStringLiteral("Charge")}});
        // The round says PayTeam while the class says Charge, and only the class has a fee. The
        // copy must therefore combine both: price 30.00 from the class and PAYTEAM from the round.
        MakeRound(QStringLiteral("Team Fee"), 1, {{QStringLiteral("ETYPE"), QStringLiteral("PayTeam")}});
        RaceObj->PostTeamCharges(QStringLiteral("Team Fee"), QStringLiteral("Team fee"), 1, 1);
        QVERIFY(q.exec(QStringLiteral("SELECT PAYTEAM, PRICE, QTY FROM wJournal WHERE ECLASS = 'Team Fee'")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toBool(), true);
        QCOMPARE(q.value(1).toDouble(), 30.0);
        QCOMPARE(q.value(2).toInt(), 1);
        QVERIFY(!q.next());
    }

    // "Post Charges" for a round without online charges.
    void postChargesWithNone()
    {
        TWindowed w;
        TDialogRecorder dialogs;
        SysObj->CClass = QStringLiteral("Open");
        SysObj->CRound = 1;
        // The round does have a ledger line, but not one marked as online, so the message is about
        // online charges and not about an empty ledger.
        AddLine({{QStringLiteral("ECLASS"), QStringLiteral("Open")}, {QStringLiteral("ROUND_NUM"), 1}});
        RaceObj->PostCharges();
        QCOMPARE(dialogs.Texts(), QStringList{QStringLiteral("There are no charges to post!")});
    }

    // The memo grid: ticked rows are posted through the players kind's
    // routine, an item of the same name adds its own line, and the rows
    // are reset.
    void memoGrid_data()
    {
        QTest::addColumn<QString>("players");
        QTest::addColumn<bool>("animals");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("entries");
        // Unlike a charge button, which posts one line with quantity 3, the memo grid posts a
        // quantity of 3 as three lines of one, each with its own entry.
        QTest::newRow("race class x 3 from its round")
            << "Competitors" << false
            << QStringList{"Go 1/-/1/20.00/20.00/4100/-", "Go 1/-/1/20.00/20.00/4100/-", "Go 1/-/1/20.00/20.00/4100/-"}
            << 3;
        QTest::newRow("RiderHorse, no animal picked")
            << "RiderHorse" << false
            << QStringList{"Go 1/-/1/20.00/20.00/4100/-", "Go 1/-/1/20.00/20.00/4100/-", "Go 1/-/1/20.00/20.00/4100/-"}
            << 3;
        // The quantity applies to each picked animal: 3 animals x 3 = 9 lines and 9 entries,
        // grouped by animal in their list order.
        QTest::newRow("RiderHorse, three animals") << "RiderHorse" << true << QStringList{
            "Go 1/Dash/1/20.00/20.00/4100/-", "Go 1/Dash/1/20.00/20.00/4100/-", "Go 1/Dash/1/20.00/20.00/4100/-",
            "Go 1/Jet/1/20.00/20.00/4100/-",  "Go 1/Jet/1/20.00/20.00/4100/-",  "Go 1/Jet/1/20.00/20.00/4100/-",
            "Go 1/Blue/1/20.00/20.00/4100/-", "Go 1/Blue/1/20.00/20.00/4100/-", "Go 1/Blue/1/20.00/20.00/4100/-"}
                                                   << 9;
    }
    void memoGrid()
    {
        QFETCH(QString, players);
        QFETCH(bool, animals);
        QFETCH(QStringList, lines);
        QFETCH(int, entries);
        TWindowed w;
        EventObj->Players = players;
        if (animals)
            PickAllAnimals();
        else
            MainFrm->HorsesGrid->clearSelection();
        // The second row is not ticked. It must add no line and must keep its quantity, which
        // shows that posting leaves unticked rows alone.
        MemoRows({{QStringLiteral("Open"), 1, true, 3, QStringLiteral("Go 1")},
                  {QStringLiteral("Stall"), 1, false, 2, QStringLiteral("Stall")}});
        MainFrm->PostBtn->click();
        QCOMPARE(Lines(), lines);
        EntriesLinkedOnePerLine(entries);
        QCOMPARE(Column(QStringLiteral("MemoVal"), QStringLiteral("PUT")), (QVariantList{false, false}));
        // Only the posted row goes back to a quantity of 1; the unticked one keeps its 2.
        QCOMPARE(Column(QStringLiteral("MemoVal"), QStringLiteral("GOS")), (QVariantList{1, 2}));
    }

    // A memo row of a class and an item with the same description posts
    // both; an empty memo grid posts nothing.
    void memoClassAndItem()
    {
        TWindowed w;
        // An item with the same name as the Stall class but with another price and account, so the
        // lines of the two can be told apart.
        Put(QStringLiteral("EItems"), With(Scope(), {{QStringLiteral("REC"), 2},
                                                     {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                                     {QStringLiteral("DESCRIPTION"), QStringLiteral("Stall")},
                                                     {QStringLiteral("CREDIT"), 5},
                                                     {QStringLiteral("ACCOUNT"), 4300}}));
        MemoRows({});
        RaceObj->PostMemoCharges();
        QCOMPARE(Lines(), QStringList{});
        MemoRows({{QStringLiteral("Stall"), 1, true, 2, QStringLiteral("Stall night")}});
        RaceObj->PostMemoCharges();
        // The class posts two lines of 15.00 under the row's memo. The item posts a single line of
        // quantity 2, 5.00 x 2 = 10.00, under its own description and account.
        QCOMPARE(Lines(), (QStringList{"Stall night/-/1/15.00/15.00/4000/-", "Stall night/-/1/15.00/15.00/4000/-",
                                       "Stall/-/2/5.00/10.00/4300/-"}));
        EntriesLinkedOnePerLine(0); // the class is not run
    }

    // A typed payment becomes a debit line on the payment account; Auto
    // Pay fills in what is owed.
    void payments()
    {
        TWindowed w;
        TDialogRecorder dialogs;
        MainFrm->Payment->setText(QStringLiteral("25"));
        MainFrm->PaymentKeyPress();
        // A payment fills only the debit side: horse, quantity, price and credit stay null.
        QCOMPARE(Lines(), QStringList{"Cash Payment/-/-/-/-/1010/25.00"});
        QVERIFY(MainFrm->Payment->text().isEmpty());

        AddLine({{QStringLiteral("RIDERID"), Kim}, {QStringLiteral("CREDIT"), 40}});
        // Recalculates the balance after a line was added behind the page's back. It is payments
        // less charges, 25 - 40 = -15, so a negative balance is money owed.
        EventObj->ShowLedger();
        QCOMPARE(SysObj->Balance, Currency(-15));
        MainFrm->AutoPayCk->setChecked(true);
        // The payment box is still empty here; Auto Pay supplies the 15.00 that brings the balance
        // to zero.
        MainFrm->PaymentKeyPress();
        QCOMPARE(Lines().last(), QStringLiteral("Cash Payment/-/-/-/-/1010/15.00"));
        QCOMPARE(SysObj->Balance, Currency(0));

        MainFrm->Payment->setText(QStringLiteral("abc"));
        MainFrm->PaymentKeyPress();
        // Still the payment, the added charge and the automatic payment: the unreadable amount
        // adds no line, even with Auto Pay ticked. The single dialog below covers the whole test,
        // so the two good payments must have been silent.
        QCOMPARE(Lines().size(), 3);
        QCOMPARE(dialogs.Shown.size(), 1);
    }
};

// Supplies main() with an application object and runs the slots. The .moc include after it is
// needed because a Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestCharges)
#include "test_charges.moc"
