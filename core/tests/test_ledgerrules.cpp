// The contestant ledger's rules: names split and cleaned, an edit asked
// about and put back on No, renames reaching the run lists and the ledger,
// a contestant's rows deleted with it (posted money kept), a ledger line's
// account and amount from its memo, its entries going with it, team names
// cleaned, and the online update and text message of a line that came from
// the service.

#include <QCheckBox>
#include <QLabel>
#include <QSqlQuery>
#include <QTest>

#include "accounting/AcctModU.h"
#include "contestants/NamesFrmU.h"
#include "core/SetupFrmU.h"
#include "events/PlayTypeFrmU.h"
#include "events/TeamsDefFrmU.h"
#include "games/AddTeamsFrmU.h"
#include "online/SMTPFormU.h"
#include "core/AssocU.h"
#include "core/QryModU.h"
#include "core/TableRulesU.h"
#include "events/EventsU.h"
#include "mainwindow/MainFrmU.h"
#include "online/ServerU.h"
#include "races/tests/RaceFixtureU.h"
#include "testing/WindowU.h"
#include "testing/OnlineServiceU.h"

using namespace Testing;
using namespace RaceFixture;

namespace {

// The program with its main window, connected to a fresh database: the
// rules read the window's check boxes.
struct TWindowed : TConnectedWindow {
    // The base has connected and built the window before this body runs, so Select finds an open
    // database. Tests on the plain TConnected that need a class and round make the same Select
    // call themselves.
    TWindowed()
    {
        Select(QStringLiteral("Open"), 1);
        SysObj->UInterface = QStringLiteral("Brennick");
    }
};

// The RIDERID of the contestant LedgerDefaults creates. Tests find rows by it rather than by name,
// because two contestants can share a name, as in editAskedAbout.
const int Kim = 501;

// Writes the row with Put instead of going through NamesQry, the dataset whose rules are under
// test. REC comes from NextNameRec, so several contestants can be made in one test; the entries of
// more are merged in for further columns.
void MakeContestant(int riderID, const QString &name, const QVariantHash &more = {})
{
    Put(QStringLiteral("AllNames"), With({{QStringLiteral("REC"), NextMod->NextNameRec()},
                                          {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                          {QStringLiteral("ASSOCIATION"), Assoc},
                                          {QStringLiteral("RIDERID"), riderID},
                                          {QStringLiteral("RNAME"), name}},
                                         more));
}

// The contestant list open on the association, on the contestant.
void OpenContestant(const QString &name)
{
    // The name is set before the refresh, so the list is reloaded with this contestant already the
    // current one.
    SysObj->RName = name;
    RefreshContestants();
    SysObj->Scrolling = false;
    // By default a failed QVERIFY returns from this helper only: the test is marked as failed, but
    // its caller runs on without the contestant open.
    QVERIFY(QryMod->NamesQry->Locate(QStringLiteral("RNAME"), name));
    // The handler is run by hand, so its work is done even when the list already stood on the
    // contestant and Locate had nothing to move.
    QryMod->NamesQry->AfterScroll(*QryMod->NamesQry);
}

// The where text must bring its own WHERE; left empty, the whole table is counted. Both texts are
// joined into the SQL as they are, so values belong in params.
int Count(const QString &table, const QString &where = QString(), const QVariantHash &params = {})
{
    return One(QStringLiteral("SELECT COUNT(*) FROM ") + table + (where.isEmpty() ? QString() : u' ' + where), params)
        .toInt();
}

// Null gives "-" and zero gives "0.00", so a column left empty can be told from one holding no
// money. A credit of 7 reads "7.00", the form the expected strings of ledgerLine use.
QString Money(const QVariant &v) { return v.isNull() ? QStringLiteral("-") : CurrencyFromVariant(v).Format(2); }

// Sets the fallbacks the ledger rules draw on, 1010 for a payment and 4000 for a sale, then makes
// the event, its class, an account and Kim. It writes to the database and to SysObj, so a
// TConnected or TWindowed must exist first.
void LedgerDefaults()
{
    SysObj->PcAccount = 1010;
    SysObj->PcDescription = QStringLiteral("Cash Payment");
    SysObj->SalesAccount = 4000;
    SysObj->SalesDescription = QStringLiteral("Sales");
    MakeEvent();
    // The class is named Open but described as "Open Barrels", and the account made next has that
    // same description. This is the match that takes a line with the memo Open to account 4100
    // instead of the sales account 4000.
    MakeClass(QStringLiteral("Open"), 1, {{QStringLiteral("DESCRIPTION"), QStringLiteral("Open Barrels")}});
    Put(QStringLiteral("Accounts"), {{QStringLiteral("REC"), NextMod->NextAcctRec()},
                                     {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                     {QStringLiteral("ASSOCIATION"), Assoc},
                                     {QStringLiteral("ACCOUNT"), 4100},
                                     {QStringLiteral("DESCRIPTION"), QStringLiteral("Open Barrels")}});
    MakeContestant(Kim, QStringLiteral("Kim Ray"));
}

} // namespace

// Each test makes its own TConnected or TWindowed before it touches SysObj or a dataset, and a
// data-driven test does so again for every row, so no row sees another's records. The usual course
// is to seed rows with the fixture helpers, work a dataset as a screen would, and read the tables
// back with SQL, which checks what was stored rather than what the dataset shows.
class TestLedgerRules : public QObject {
    Q_OBJECT

private slots:
    // A new ledger line gets its account, class and amount from its memo,
    // or becomes a petty-cash payment or a sale.
    void ledgerLine_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QVariant>("gos");
        QTest::addColumn<QVariant>("price");
        QTest::addColumn<QVariant>("debit");
        QTest::addColumn<QVariant>("credit");
        QTest::addColumn<QString>("expected"); // account/memo/class/gos/debit/credit
        // A null value means "not typed": the test's set helper skips it, so whatever the column
        // holds afterwards came from the rules.
        const QVariant none;
        // The credit is worked out from goes and price, 2 x 25 = 50.00, and the class is copied
        // from the memo. The debit stays null and shows as "-".
        QTest::newRow("class memo, matching account") << "Kim Ray" << "Open" << QVariant(2) << QVariant(25) << none
                                                      << none << "4100/Open/Open/2/-/50.00";
        // A quantity of 0 is stored as 1, so the line is charged 1 x 25 = 25.00 and not nothing.
        QTest::newRow("quantity 0 at 25.00") << "Kim Ray" << "Open" << QVariant(0) << QVariant(25) << none << none
                                             << "4100/Open/Open/1/-/25.00";
        QTest::newRow("quantity 3 at 25.00") << "Kim Ray" << "Open" << QVariant(3) << QVariant(25) << none << none
                                             << "4100/Open/Open/3/-/75.00";
        // Parking is neither a class nor an item, so the line falls back to the sales account 4000
        // and keeps its memo. The class is empty, hence the two slashes together, and the typed
        // credit of 5 stands because there is no price to multiply.
        QTest::newRow("memo of no class or item") << "Kim Ray" << "Parking" << QVariant(1) << none << none
                                                  << QVariant(5) << "4000/Parking//1/-/5.00";
        // A debit of 20 and a credit of 7 are both typed here. The debit decides: the line becomes
        // a petty-cash payment with its description as the memo, and the credit is dropped,
        // leaving "-". Class and goes are empty, which gives the three slashes in a row.
        QTest::newRow("payment alone: petty cash") << "" << "" << none << none << QVariant(20) << QVariant(7)
                                                   << "1010/Cash Payment///20.00/-";
        QTest::newRow("charge alone: a sale") << "" << "" << none << none << none << QVariant(7)
                                              << "4000/Sales///-/7.00";
        // The missing memo is what makes this a petty-cash payment; the contestant's name does not
        // change the outcome.
        QTest::newRow("named payment, no memo") << "Kim Ray" << "" << none << none << QVariant(30) << none
                                                << "1010/Cash Payment///30.00/-";
    }
    void ledgerLine()
    {
        QFETCH(QString, name);
        QFETCH(QString, memo);
        QFETCH(QVariant, gos);
        QFETCH(QVariant, price);
        QFETCH(QVariant, debit);
        QFETCH(QVariant, credit);
        QFETCH(QString, expected);
        TConnected c;
        Select(QStringLiteral("Open"), 1);
        LedgerDefaults();
        // Set before ShowLedger, so the ledger opens on Kim. The test never types a RIDERID, so in
        // the rows without a name this is the one source for the ID expected at the end.
        SysObj->RiderID = Kim;
        EventObj->ShowLedger();
        TQuery &j = *QryMod->JournalQry;
        j.Append();
        // Leaves a field untouched for a null or an empty string, so the rules see it as never
        // typed. A QVariant holding 0 is not null and does get through, which the row with
        // quantity 0 depends on.
        auto set = [&j](const char *f, const QVariant &v) {
            if (!v.isNull() && !(v.typeId() == QMetaType::QString && v.toString().isEmpty()))
                j.FieldByName(QString::fromLatin1(f))->SetValue(v);
        };
        set("RNAME", name);
        set("RMEMO", memo);
        set("GOS", gos);
        set("PRICE", price);
        set("DEBIT", debit);
        set("CREDIT", credit);
        // The line already has its number from the append. It is read before the post, so the
        // stored row can be found whatever the dataset does afterwards.
        const int rec = j.FieldByName(QStringLiteral("REC"))->AsInteger();
        j.Post();
        // This Select runs a query and returns its rows; the Select near the top of the test takes
        // a class and round and makes them current.
        auto q = Testing::Select(QStringLiteral("SELECT ACCOUNT, RMEMO, ECLASS, GOS, DEBIT, CREDIT, RIDERID, DGROUP "
                                                "FROM Journal WHERE REC = :R"),
                                 {{QStringLiteral("R"), rec}});
        QCOMPARE(q->RecordCount(), 1);
        const QString got = QStringList{q->Fields().at(0)->AsString(), q->Fields().at(1)->AsString(),
                                        q->Fields().at(2)->AsString(), q->Fields().at(3)->AsString(),
                                        Money(q->Fields().at(4)->Value()), Money(q->Fields().at(5)->Value())}
                                .join(u'/');
        QCOMPARE(got, expected);
        // Neither the contestant's ID nor DGROUP was typed, so these two checks show that the
        // rules fill them on every kind of line, with or without a name.
        QCOMPARE(q->Fields().at(6)->AsInteger(), Kim);
        QCOMPARE(q->Fields().at(7)->AsString(), QStringLiteral("0"));
    }

    // Deleting a line takes the entries made from it, in every class and
    // round, and nothing else, in the ledger and the books' journal alike.
    void deletingALineRemovesItsEntries_data()
    {
        QTest::addColumn<bool>("books");
        QTest::newRow("the ledger") << false;
        QTest::newRow("the books' journal") << true;
    }
    void deletingALineRemovesItsEntries()
    {
        QFETCH(bool, books);
        TConnected c;
        Select(QStringLiteral("Open"), 1);
        LedgerDefaults();
        const int line = AddLine({{QStringLiteral("RIDERID"), Kim}, {QStringLiteral("RNAME"), QStringLiteral("Kim Ray")}});
        const int other = AddLine({{QStringLiteral("RIDERID"), Kim}, {QStringLiteral("RNAME"), QStringLiteral("Kim Ray")}});
        // All three entries have the same contestant, and the first and third also share class and
        // round. Only GJREC ties an entry to its line, so a delete that went by name, class or
        // round would take the third one too and fail the test.
        AddEntry(QStringLiteral("Open"), 1, QStringLiteral("Kim Ray"), {{QStringLiteral("GJREC"), line}});
        AddEntry(QStringLiteral("Open"), 2, QStringLiteral("Kim Ray"), {{QStringLiteral("GJREC"), line}});
        AddEntry(QStringLiteral("Open"), 1, QStringLiteral("Kim Ray"), {{QStringLiteral("GJREC"), other}});
        SysObj->RiderID = Kim;
        TQuery *lines = books ? AcctMod->JournalQry : QryMod->JournalQry;
        // Reloads whichever dataset is under test. The ledger is filled by ShowLedger for the
        // current contestant, while the books' journal is given its query here and must be closed
        // before the SQL changes.
        const auto show = [&] {
            if (!books) {
                EventObj->ShowLedger();
                return;
            }
            lines->Close();
            lines->SetSQL(QStringLiteral("SELECT * FROM Journal ORDER BY Rec ASC"));
            lines->Open();
        };
        show();
        QVERIFY(lines->Locate(QStringLiteral("REC"), line));
        lines->Delete();
        QCOMPARE(Count(QStringLiteral("Journal")), 1);
        // The two entries of the deleted line, in rounds 1 and 2, are gone; the one left belongs
        // to the other line.
        QCOMPARE(Column(QStringLiteral("Riders"), QStringLiteral("GJREC")), QVariantList{other});

        // A card payment the gateway charged stays: the card was paid.
        const int charged = AddLine({{QStringLiteral("RIDERID"), Kim},
                                     {QStringLiteral("RNAME"), QStringLiteral("Kim Ray")},
                                     {QStringLiteral("DEBIT"), 24},
                                     {QStringLiteral("TRANSID"), QStringLiteral("60012345")}});
        // The card payment was added straight to the table after the dataset was opened, so the
        // dataset has to be reloaded before Locate can find it.
        show();
        QVERIFY(lines->Locate(QStringLiteral("REC"), charged));
        // Made before the delete, so that the refusal's message is recorded for the check below.
        TDialogRecorder rec;
        // A refused delete may leave by EAbort. It is swallowed here because the proof is in the
        // table: two lines remain, the other line from above and the charged one.
        try {
            lines->Delete();
        } catch (const EAbort &) {
        }
        QCOMPARE(Count(QStringLiteral("Journal")), 2);
        QVERIFY(
            rec.Saw(QStringLiteral("This card payment was charged through the card gateway (transaction 60012345) and "
                                   "cannot be deleted.")));
    }

    // With "Update Run List" ticked, a line's entries follow a change of
    // its goes.
    void entriesFollowTheGoes()
    {
        TWindowed w;
        LedgerDefaults();
        // The line starts out consistent: one go at 25 in class Open, round 1, and a single entry
        // pointing back to it through GJREC.
        const int line = AddLine({{QStringLiteral("RIDERID"), Kim}, {QStringLiteral("RNAME"), QStringLiteral("Kim Ray")},
                                  {QStringLiteral("ECLASS"), QStringLiteral("Open")}, {QStringLiteral("ROUND_NUM"), 1},
                                  {QStringLiteral("RMEMO"), QStringLiteral("Open")}, {QStringLiteral("GOS"), 1},
                                  {QStringLiteral("PRICE"), 25}, {QStringLiteral("DGROUP"), QStringLiteral("0")}});
        AddEntry(QStringLiteral("Open"), 1, QStringLiteral("Kim Ray"),
                 {{QStringLiteral("RIDERID"), Kim}, {QStringLiteral("GJREC"), line}});
        // The rules read this box when the line is posted, so it is ticked before the edit.
        MainFrm->UpdRidersCk->setChecked(true);
        OpenContestant(QStringLiteral("Kim Ray"));
        TQuery &j = *QryMod->JournalQry;
        j.Edit();
        j.FieldByName(QStringLiteral("GOS"))->SetAsInteger(3);
        j.Post();
        // Going from 1 go to 3 adds two entries, and they carry the same GJREC as the first, so a
        // later delete of the line can still find all three.
        QCOMPARE(Column(QStringLiteral("Riders"), QStringLiteral("GJREC")), (QVariantList{line, line, line}));
        // The credit follows as well: 3 x 25 = 75.00, though only the goes were edited.
        QCOMPARE(Money(Column(QStringLiteral("Journal"), QStringLiteral("CREDIT")).value(0)), QStringLiteral("75.00"));
    }

    // The contestant list, the contestant editor and the mail window's list
    // store a contestant one way: each refuses an empty name and stores
    // nothing of it; each carries a rename into his entries and ledger lines.
    void twoWaysIn_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("stored"); // AllNames, Riders, Journal
        // Three ways in times two cases gives six rows. The expected texts do not depend on the
        // way, which is the point: a window with a rule of its own would fail its row.
        for (const char *way : {"list", "editor", "mail"}) {
            QTest::addRow("%s, empty name", way) << way << ""
                                                 << "Please type the contestant's name."
                                                 << "Kim Ray";
            // The question names the contestant as stored, Kim Ray, and not the new name just
            // typed.
            QTest::addRow("%s, rename", way) << way << "Kim Rae"
                                             << "Accept changes to Kim Ray?"
                                             << "Kim Rae";
        }
    }
    void twoWaysIn()
    {
        QFETCH(QString, way);
        QFETCH(QString, typed);
        QFETCH(QString, said);
        QFETCH(QString, stored);
        TWindowed w;
        TDialogRecorder dialogs;
        LedgerDefaults();
        AddEntry(QStringLiteral("Open"), 1, QStringLiteral("Kim Ray"), {{QStringLiteral("RIDERID"), Kim}});
        AddLine({{QStringLiteral("RIDERID"), Kim}, {QStringLiteral("RNAME"), QStringLiteral("Kim Ray")}});
        // Commits the seeded rows, so that undoing a refused edit by a rollback could not take
        // them away as well.
        ServerMod->BKTransaction->CommitRetaining();
        OpenContestant(QStringLiteral("Kim Ray"));
        TQuery *n = QryMod->NamesQry;
        const bool editor = way == u"editor";
        // n starts as the shared list and is switched to the window's own dataset for the other
        // two ways. The mail list is not opened on a particular contestant, so it must be moved to
        // Kim.
        if (editor) {
            NamesFrm->RefreshNames();
            n = NamesFrm->NamesQry;
        } else if (way == u"mail") {
            SMTPForm->OpenNamesQry({});
            n = SMTPForm->NamesQry;
            QVERIFY(n->Locate(QStringLiteral("RIDERID"), Kim));
        }
        // Makes sure that the chosen dataset stands on Kim before it is edited; otherwise a wrong
        // row could be renamed and the checks below would mislead.
        QCOMPARE(n->FieldByName(QStringLiteral("RIDERID"))->AsInteger(), Kim);
        // The question comes up inside the post, so its answer has to be queued first. For an
        // empty name no question is asked and the answer is left over.
        dialogs.Answer(mrYes);
        n->Edit();
        n->FieldByName(QStringLiteral("RNAME"))->SetAsString(typed);
        if (editor) {
            NamesFrm->OkBtnClick();
            // Refused, the editor stays open on what was typed.
            QCOMPARE(n->State() == TDataSetState::Edit, typed.isEmpty());
        } else {
            // The refusal of an empty name may come out of Post as EAbort; it is caught so that
            // the checks on the message and the tables still run.
            try {
                n->Post();
            } catch (const EAbort &) {
            }
        }
        // Comparing the whole list shows that exactly one dialog appeared: an empty name is
        // refused without the question also being asked.
        QCOMPARE(dialogs.Texts(), QStringList{said});
        const QVariantHash kim{{QStringLiteral("R"), Kim}};
        // Each table holds one row of Kim's, so the comparison with a one-item list checks the
        // name and also that no row was added or lost.
        for (const char *table : {"AllNames", "Riders", "Journal"})
            QCOMPARE(
                Column(QString::fromLatin1(table), QStringLiteral("RNAME"), QStringLiteral("WHERE RIDERID = :R"), kim),
                QVariantList{stored});
    }

    // A table's rules are fastened once and serve every dataset of the
    // table; what a dataset's own screen adds runs after them, and events
    // the rules leave alone keep their handlers.
    void oneRuleServesEveryDataSet()
    {
        TConnected c;
        QStringList ran;
        TTableRules rules;
        // The dataset's name goes into the record, so one shared rule object can be seen running
        // for A and for B separately.
        rules.BeforePost = [&ran](TDataSet &d) { ran << d.objectName() + QStringLiteral(":rule"); };
        TTableRules screen;
        screen.BeforePost = [&ran](TDataSet &d) { ran << d.objectName() + QStringLiteral(":screen"); };
        // Declared after ran and the connection, so it is destroyed before them; the handlers
        // write to ran by reference.
        QObject owner;
        TDataSetSpec spec;
        spec.Table = QStringLiteral("Mail");
        spec.Keys = QStringList{QStringLiteral("REC")};
        spec.Sql = QStringLiteral("SELECT * FROM Mail");
        spec.Name = QStringLiteral("A");
        TQuery *a = MakeDataSet(&owner, spec);
        spec.Name = QStringLiteral("B");
        TQuery *b = MakeDataSet(&owner, spec);
        // Set before FastenRules on purpose. The rules have no AfterPost, so fastening must leave
        // this handler in place; if it copied the empty one over it, "B:own" would be missing
        // below.
        b->AfterPost = [&ran](TDataSet &) { ran << QStringLiteral("B:own"); };
        // A gets the table's rules and a screen's additions, B the table's rules alone. The same
        // rules object serves both, and the order of the arguments is the order in which the
        // handlers run.
        FastenRules(*a, rules, screen);
        FastenRules(*b, rules);
        int rec = 1;
        for (TQuery *q : {a, b}) {
            q->Open();
            q->Append();
            q->FieldByName(QStringLiteral("REC"))->SetAsInteger(rec++);
            q->Post();
        }
        QCOMPARE(ran, (QStringList{QStringLiteral("A:rule"), QStringLiteral("A:screen"), QStringLiteral("B:rule"),
                                   QStringLiteral("B:own")}));
    }

    // The point of sale's sections and the online lists' play types are
    // filled by one rule set whether the shared list or a window's own
    // dataset takes the row: a section is numbered over the table and put
    // last in its association, a play type is of its category and type and
    // keeps its number when edited.
    void ownersRulesServeEveryDataSet_data()
    {
        QTest::addColumn<bool>("window");
        QTest::addColumn<QString>("table");
        QTest::newRow("sections, the point of sale's list") << false << "Sections";
        QTest::newRow("sections, the setup window") << true << "Sections";
        QTest::newRow("play types, the shared list") << false << "PlayType";
        QTest::newRow("play types, the play types window") << true << "PlayType";
    }
    void ownersRulesServeEveryDataSet()
    {
        QFETCH(bool, window);
        QFETCH(QString, table);
        TWindowed w;
        // The seeded section row carries ADMIN, so CLERK on the new row can only come from the
        // rules stamping the current user.
        SysObj->UserName = QStringLiteral("CLERK");
        const bool sections = table == u"Sections";
        // The window's association or category, else the open one's.
        const QString owner = window ? QStringLiteral("Other") : (sections ? Assoc : QStringLiteral("Rodeo"));
        TDataSet *d = nullptr;
        if (sections) {
            // Gives the numbering something to count from: the highest section number is 40 and
            // the last place in this association is 3.
            Put(QStringLiteral("Sections"), {{QStringLiteral("SECTION"), 40},
                                             {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                             {QStringLiteral("ASSOCIATION"), owner},
                                             {QStringLiteral("SORDER"), 3}});
            d = window ? SetupFrm->SectionsQry : QryMod->SectionsQry;
            if (window)
                SetupFrm->sAssocCombo->setEditText(owner);
            d->Close();
            d->SetSQL(QStringLiteral("SELECT * FROM Sections"));
            d->Open();
        } else if (window) {
            // The window takes category and type from its own Category and App, the shared list
            // from the open event. The two categories differ, Other and Rodeo, so a rule reading
            // the wrong source fails the check on CATEGORY. Both are set before the list is
            // loaded.
            PlayTypeFrm->Category = owner;
            PlayTypeFrm->App = QStringLiteral("Barrels");
            PlayTypeFrm->RefreshPlayTypes();
            d = PlayTypeFrm->PlayType;
        } else {
            EventObj->ECategory = owner;
            EventObj->EType = QStringLiteral("Barrels");
            d = QryMod->PlayType;
            d->Close();
            d->SetSQL(QStringLiteral("SELECT * FROM PlayType"));
            d->Open();
        }
        d->Append();
        // The name is the only field typed. Number, owner, order, type and user name on the stored
        // row must all come from the rules.
        d->FieldByName(QString::fromLatin1(sections ? "SNAME" : "VTYPE"))->SetAsString(QStringLiteral("Drinks"));
        d->Post();
        const QString key = sections ? QStringLiteral("SECTION") : QStringLiteral("REC");
        const QString where =
            sections ? QStringLiteral("WHERE SNAME = 'Drinks'") : QStringLiteral("WHERE VTYPE = 'Drinks'");
        const QVariantList keys = Column(table, key, where, {}, key);
        QCOMPARE(keys.size(), 1);
        if (sections) {
            QVERIFY(keys.first().toInt() > 40);
            QCOMPARE(Column(table, QStringLiteral("ASSOCIATION"), where, {}, key), QVariantList{owner});
            // The seeded section is third in this association, so the new one is placed at 3 + 1 =
            // 4.
            QCOMPARE(Column(table, QStringLiteral("SORDER"), where, {}, key), QVariantList{4});
        } else {
            QCOMPARE(Column(table, QStringLiteral("CATEGORY"), where, {}, key), QVariantList{owner});
            QCOMPARE(Column(table, QStringLiteral("APP"), where, {}, key), QVariantList{QStringLiteral("Barrels")});
            // A second post, this time of an existing row. The record number must be given on
            // insert only; if an edit renumbered the row, the key read afterwards would differ
            // from the one kept in keys.
            d->Edit();
            d->FieldByName(QStringLiteral("QTY"))->SetAsInteger(2);
            d->Post();
            QCOMPARE(Column(table, key, where, {}, key), keys);
        }
        QCOMPARE(Column(table, QStringLiteral("USERNAME"), where, {}, key), QVariantList{QStringLiteral("CLERK")});
    }

    // A line typed with a race class's memo and no name enters the
    // contestant himself, in the line's class and round.
    void namelessClassLineEntersTheContestant()
    {
        TWindowed w;
        LedgerDefaults();
        MakeRound(QStringLiteral("Open"), 1);
        // Written before the contestant is opened, so the list loads the nickname and the entry
        // can take it over.
        Exec(QStringLiteral("UPDATE AllNames SET NICKNAME = 'KR' WHERE RIDERID = :R"), {{QStringLiteral("R"), Kim}});
        MainFrm->UpdRidersCk->setChecked(true);
        OpenContestant(QStringLiteral("Kim Ray"));
        TQuery &j = *QryMod->JournalQry;
        j.Append();
        // RNAME is deliberately left out. The memo Open names a class, and with "Update Run List"
        // ticked that is enough to make an entry.
        j.FieldByName(QStringLiteral("RMEMO"))->SetAsString(QStringLiteral("Open"));
        j.FieldByName(QStringLiteral("GOS"))->SetAsInteger(1);
        j.FieldByName(QStringLiteral("ROUND_NUM"))->SetAsInteger(1);
        j.FieldByName(QStringLiteral("PRICE"))->SetAsCurrency(Currency(25));
        j.Post();
        auto r =
            Testing::Select(QStringLiteral("SELECT RNAME, ECLASS, ROUND_NUM, RIDERID, RCLASS, NICKNAME FROM Riders"));
        // One go makes one entry. Its name, ID and nickname are those of the open contestant, its
        // class and round those of the line.
        QCOMPARE(r->RecordCount(), 1);
        QCOMPARE(r->Fields().at(0)->AsString(), QStringLiteral("Kim Ray"));
        QCOMPARE(r->Fields().at(1)->AsString(), QStringLiteral("Open"));
        QCOMPARE(r->Fields().at(2)->AsInteger(), 1);
        QCOMPARE(r->Fields().at(3)->AsInteger(), Kim);
        QCOMPARE(r->Fields().at(4)->AsString(), QStringLiteral("Go 1"));
        QCOMPARE(r->Fields().at(5)->AsString(), QStringLiteral("KR"));
        // An edit of the line carries the same name into its entry.
        j.Edit();
        // Only the location is changed, but the post updates the entry again. The name was never
        // typed on the line, so this guards against the entry's name being overwritten with a
        // blank.
        j.FieldByName(QStringLiteral("RLOC"))->SetAsString(QStringLiteral("B4"));
        j.Post();
        QCOMPARE(Column(QStringLiteral("Riders"), QStringLiteral("RNAME")), QVariantList{QStringLiteral("Kim Ray")});
    }

    // Names typed into the contestant list: split or joined, quotes gone.
    void names_data()
    {
        QTest::addColumn<bool>("byLast");
        QTest::addColumn<QString>("typed"); // RNAME, or "first|last" by last name
        QTest::addColumn<QString>("expected"); // RNAME|FIRST_NAME|LAST_NAME
        // By last name, the two parts are cleaned and then joined with a blank: O'Day loses its
        // apostrophe, and RNAME becomes "Lee ODay".
        QTest::newRow("by last: Lee O'Day") << true << "Lee|O'Day" << "Lee ODay|Lee|ODay";
        // Only the first blank splits, so Kim is the first name and everything after it, "Lee
        // Ray", the last name.
        QTest::newRow("split at the first blank") << false << "Kim Lee Ray" << "Kim Lee Ray|Kim|Lee Ray";
        // With no blank to split at, the whole name is the last name and the first name stays
        // empty.
        QTest::newRow("no blank") << false << "Cher" << "Cher||Cher";
        QTest::newRow("double quotes") << false << "Bo \"Duke\" Hogg" << "Bo Duke Hogg|Bo|Duke Hogg";
    }
    void names()
    {
        QFETCH(bool, byLast);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        TWindowed w;
        // The box decides the direction: ticked, the first and last names are typed and RNAME is
        // built from them; clear, RNAME is given and is split into the two.
        MainFrm->ByLastCk->setChecked(byLast);
        RefreshContestants();
        TQuery &n = *QryMod->NamesQry;
        // In the split case the test sets no name field at all. The name waits in InsertName and
        // the append takes it from there, so it must be set first. By last name it is emptied, so
        // no name is carried in.
        SysObj->InsertName = byLast ? QString() : typed;
        n.Append();
        if (byLast) {
            n.FieldByName(QStringLiteral("FIRST_NAME"))->SetAsString(typed.section(u'|', 0, 0));
            n.FieldByName(QStringLiteral("LAST_NAME"))->SetAsString(typed.section(u'|', 1));
        }
        const int id = n.FieldByName(QStringLiteral("RIDERID"))->AsInteger();
        n.Post();
        auto q = Testing::Select(QStringLiteral("SELECT RNAME, FIRST_NAME, LAST_NAME, ASSOCIATION FROM AllNames WHERE "
                                                "RIDERID = :R"),
                                 {{QStringLiteral("R"), id}});
        QCOMPARE(q->RecordCount(), 1);
        QCOMPARE(QStringList({q->Fields().at(0)->AsString(), q->Fields().at(1)->AsString(), q->Fields().at(2)->AsString()})
                     .join(u'|'),
                 expected);
        QCOMPARE(q->Fields().at(3)->AsString(), Assoc);
        // The database is fresh, so the contestant just stored is the only one, and the label must
        // have been brought up to date by the post.
        QCOMPARE(MainFrm->NamesTot->text(), QStringLiteral("1 Contestants"));
    }

    // An edit is asked about: No stores nothing of it; Yes stores
    // it, and a new name reaches the contestant's entries and lines.
    void editAskedAbout()
    {
        TWindowed w;
        TDialogRecorder dialogs;
        LedgerDefaults();
        MakeContestant(777, QStringLiteral("Kim Ray")); // a namesake, left alone
        // Gives each field edited below a known old value. The update goes by RIDERID, since the
        // namesake would match on name too.
        Exec(QStringLiteral("UPDATE AllNames SET PHONE = '555-0100', NOTES = 'calm', DOB = :D, FIRST_NAME = 'Kim', "
                            "LAST_NAME = 'Ray', NICKNAME = 'KR' WHERE RIDERID = :R"),
             {{QStringLiteral("D"), QDate(1990, 5, 1)}, {QStringLiteral("R"), Kim}});
        AddEntry(QStringLiteral("Open"), 1, QStringLiteral("Kim Ray"), {{QStringLiteral("RIDERID"), Kim}});
        AddEntry(QStringLiteral("Open"), 1, QStringLiteral("Kim Ray"), {{QStringLiteral("RIDERID"), 777}});
        AddLine({{QStringLiteral("RIDERID"), Kim}, {QStringLiteral("RNAME"), QStringLiteral("Kim Ray")}});
        // The seeded rows are committed first, so that taking back the edit after No cannot take
        // them back as well.
        ServerMod->BKTransaction->CommitRetaining();
        OpenContestant(QStringLiteral("Kim Ray"));
        // OpenContestant locates by name and may stop on either Kim Ray; locating by ID settles
        // which of the two is edited.
        QVERIFY(QryMod->NamesQry->Locate(QStringLiteral("RIDERID"), Kim));
        TQuery &n = *QryMod->NamesQry;

        dialogs.Answer(mrNo);
        // The edit spans plain text, notes, a date, the nickname and the name itself, so putting
        // back just the name, or just the simple text fields, would not be enough.
        n.Edit();
        n.FieldByName(QStringLiteral("PHONE"))->SetAsString(QStringLiteral("555-0199"));
        n.FieldByName(QStringLiteral("NOTES"))->SetAsString(QStringLiteral("loud"));
        n.FieldByName(QStringLiteral("DOB"))->SetAsDate(QDate(1991, 1, 1));
        n.FieldByName(QStringLiteral("NICKNAME"))->SetAsString(QStringLiteral("Kimmy"));
        n.FieldByName(QStringLiteral("RNAME"))->SetAsString(QStringLiteral("Kimberly Ray"));
        // This post is not wrapped in a try: after No it is expected to return normally, with the
        // old values in place.
        n.Post();
        QCOMPARE(dialogs.Texts(), QStringList{QStringLiteral("Accept changes to Kim Ray?")});
        auto row = Testing::Select(QStringLiteral("SELECT RNAME, PHONE, NOTES, DOB, FIRST_NAME, LAST_NAME, NICKNAME "
                                                  "FROM AllNames WHERE RIDERID = :R"),
                                   {{QStringLiteral("R"), Kim}});
        QCOMPARE(row->Fields().at(0)->AsString(), QStringLiteral("Kim Ray"));
        QCOMPARE(row->Fields().at(1)->AsString(), QStringLiteral("555-0100"));
        QCOMPARE(row->Fields().at(2)->AsString(), QStringLiteral("calm"));
        QCOMPARE(row->Fields().at(3)->AsDate(), QDate(1990, 5, 1));
        // The name split on the way in is not stored either.
        QCOMPARE(row->Fields().at(4)->AsString() + u'|' + row->Fields().at(5)->AsString() + u'|'
                     + row->Fields().at(6)->AsString(),
                 QStringLiteral("Kim|Ray|KR"));
        // The list must show the old value too. Checking the table alone would miss a screen still
        // displaying the refused name.
        QCOMPARE(n.FieldByName(QStringLiteral("LAST_NAME"))->AsString(), QStringLiteral("Ray"));

        // Empties the record of the first question, so the comparison after the second post again
        // expects exactly one.
        dialogs.Clear();
        dialogs.Answer(mrYes);
        // The row is found again by ID, as the first post may have left the list on another row,
        // such as the namesake.
        QVERIFY(n.Locate(QStringLiteral("RIDERID"), Kim));
        n.Edit();
        n.FieldByName(QStringLiteral("RNAME"))->SetAsString(QStringLiteral("Kimberly Ray"));
        n.Post();
        QCOMPARE(dialogs.Texts(), QStringList{QStringLiteral("Accept changes to Kim Ray?")});
        QCOMPARE(Column(QStringLiteral("Riders"), QStringLiteral("RNAME"), QStringLiteral("WHERE RIDERID = :R"),
                        {{QStringLiteral("R"), Kim}}),
                 QVariantList{QStringLiteral("Kimberly Ray")});
        QCOMPARE(Column(QStringLiteral("Journal"), QStringLiteral("RNAME")), QVariantList{QStringLiteral("Kimberly Ray")});
        // The namesake's entry had the same name, class and round, so it keeps its name only if
        // the rename goes by RIDERID.
        QCOMPARE(Column(QStringLiteral("Riders"), QStringLiteral("RNAME"), QStringLiteral("WHERE RIDERID = 777")),
                 QVariantList{QStringLiteral("Kim Ray")});
    }

    // A contestant goes with its animals, mail, children, lines and
    // entries; with posted payments the user is asked first and the
    // ledger lines stay.
    void deletingAContestant_data()
    {
        QTest::addColumn<bool>("paid");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("namesLeft");
        QTest::addColumn<int>("linesLeft");
        // Both lines are charges and no payment was posted, so nothing is asked, the queued mrOk
        // goes unused and the lines are deleted with the contestant.
        QTest::newRow("no money lines") << false << int(mrOk) << 0 << 0;
        QTest::newRow("paid, No") << true << int(mrNo) << 1 << 2;
        // The contestant goes, but both ledger lines stay, the charge as well as the payment.
        QTest::newRow("paid, Yes") << true << int(mrYes) << 0 << 2;
    }
    void deletingAContestant()
    {
        QFETCH(bool, paid);
        QFETCH(int, answer);
        QFETCH(int, namesLeft);
        QFETCH(int, linesLeft);
        TConnected c;
        TDialogRecorder dialogs;
        Select(QStringLiteral("Open"), 1);
        LedgerDefaults();
        // The association and ID shared by the animal, mail and child rows. Each of those tables
        // gets one row, so a count is 1 if the contestant stayed and 0 if he went.
        const QVariantHash kim{{QStringLiteral("ASSOCIATION"), Assoc}, {QStringLiteral("RIDERID"), Kim}};
        Put(QStringLiteral("Horses"), With(kim, {{QStringLiteral("REC"), 1}, {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                                 {QStringLiteral("HORSE"), QStringLiteral("Dash")}}));
        Put(QStringLiteral("Mail"), With(kim, {{QStringLiteral("REC"), 1}}));
        Put(QStringLiteral("Children"), With(kim, {{QStringLiteral("REC"), 1}, {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")}}));
        AddEntry(QStringLiteral("Open"), 1, QStringLiteral("Kim Ray"), {{QStringLiteral("RIDERID"), Kim}});
        AddLine({{QStringLiteral("RIDERID"), Kim}, {QStringLiteral("CREDIT"), 25}});
        // Both cases start with two ledger lines. What differs is whether the second is a debit,
        // which counts as a payment, or one more credit.
        if (paid)
            AddLine({{QStringLiteral("RIDERID"), Kim}, {QStringLiteral("DEBIT"), 25}});
        else
            AddLine({{QStringLiteral("RIDERID"), Kim}, {QStringLiteral("CREDIT"), 5}});
        OpenContestant(QStringLiteral("Kim Ray"));
        dialogs.Answer(answer);
        // Answering No may end the delete with EAbort; the counts below tell whether anything was
        // removed.
        try {
            QryMod->NamesQry->Delete();
        } catch (const EAbort &) {
        }
        QCOMPARE(dialogs.Shown.size(), paid ? 1 : 0);
        QCOMPARE(Count(QStringLiteral("AllNames")), namesLeft);
        QCOMPARE(Count(QStringLiteral("Journal")), linesLeft);
        const int others = namesLeft; // the other rows go exactly when the contestant goes
        QCOMPARE(Count(QStringLiteral("Horses")), others);
        QCOMPARE(Count(QStringLiteral("Mail")), others);
        QCOMPARE(Count(QStringLiteral("Children")), others);
        QCOMPARE(Count(QStringLiteral("Riders")), others);
    }

    // Every forbidden character leaves a team name, after one message, in
    // the contestant page's list, the teams window and the build-teams
    // window alike; a team built in a class round is no contestant's own.
    void teamNames_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("rider"); // 0: none
        QTest::newRow("the contestant page's list") << "list" << Kim;
        QTest::newRow("the teams window") << "window" << Kim;
        QTest::newRow("the build-teams window") << "build" << 0;
    }
    void teamNames()
    {
        QFETCH(QString, way);
        QFETCH(int, rider);
        TWindowed w;
        TDialogRecorder dialogs;
        // Kim is the current contestant in all three ways, the build-teams window included, so a
        // RIDERID of 0 there means the rule left him out and not that nobody was open.
        SysObj->RiderID = Kim;
        EventObj->ShowLedger();
        if (way == u"window")
            TeamsDefFrm->RefreshTeams();
        // ShowLedger has already filled the contestant page's list and RefreshTeams fills the
        // teams window; this window's dataset is simply opened on the whole table.
        if (way == u"build") {
            AddTeamsFrm->TeamsQry->Close();
            AddTeamsFrm->TeamsQry->SetSQL(QStringLiteral("SELECT * FROM Teams"));
            AddTeamsFrm->TeamsQry->Open();
        }
        TDataSet &t = way == u"window"  ? *TeamsDefFrm->Teams
                      : way == u"build" ? *AddTeamsFrm->TeamsQry
                                        : *QryMod->TeamsQry;
        t.Append();
        // Three forbidden characters in one name: all three are removed, giving ABCD, and the
        // check on the dialogs allows only one message for them together.
        t.FieldByName(QStringLiteral("TNAME"))->SetAsString(QStringLiteral("A/B:C|D"));
        t.FieldByName(QStringLiteral("NICKNAME"))->SetAsString(QStringLiteral("Aces"));
        t.Post();
        QCOMPARE(dialogs.Texts(), QStringList{QStringLiteral("Control ''\\/:?\"<>| characters are forbidden")});
        QCOMPARE(Column(QStringLiteral("Teams"), QStringLiteral("TNAME")), QVariantList{QStringLiteral("ABCD")});
        // The column is an SQL expression that reads a null RIDERID as 0, so a team without a
        // contestant compares equal to the 0 in the test data.
        QCOMPARE(Column(QStringLiteral("Teams"), QStringLiteral("COALESCE(RIDERID, 0)")), QVariantList{rider});
    }

    // An animal renamed reaches the entries and lines; one cleared goes.
    void animals()
    {
        TConnected c;
        Select(QStringLiteral("Open"), 1);
        LedgerDefaults();
        // The entry names the animal before the animal has a row of its own. It holds no other
        // link to that row, so the rename further down must find it by contestant and name.
        AddEntry(QStringLiteral("Open"), 1, QStringLiteral("Kim Ray"),
                 {{QStringLiteral("RIDERID"), Kim}, {QStringLiteral("HORSE"), QStringLiteral("Dash")}});
        SysObj->RiderID = Kim;
        EventObj->ShowLedger();
        TQuery &h = *QryMod->HorsesQry;
        h.Append();
        h.FieldByName(QStringLiteral("HORSE"))->SetAsString(QStringLiteral("Dash"));
        h.Post();
        h.Append();
        h.FieldByName(QStringLiteral("HORSE"))->SetAsString(QStringLiteral("Bo's Jet"));
        h.Post();
        // HORDER was never typed: the rules number a contestant's animals in the order they are
        // added, here 1 and 2.
        QCOMPARE(Column(QStringLiteral("Horses"), QStringLiteral("HORDER"), QString(), {}, QStringLiteral("HORDER")),
                 (QVariantList{1, 2}));
        QCOMPARE(Column(QStringLiteral("Horses"), QStringLiteral("HORSE"), QString(), {}, QStringLiteral("HORDER")),
                 (QVariantList{QStringLiteral("Dash"), QStringLiteral("Bos Jet")}));
        QVERIFY(QryMod->HorsesQry->Locate(QStringLiteral("HORSE"), QStringLiteral("Dash")));
        QryMod->HorsesQry->Edit();
        QryMod->HorsesQry->FieldByName(QStringLiteral("HORSE"))->SetAsString(QStringLiteral("Dasher"));
        QryMod->HorsesQry->Post();
        QCOMPARE(Column(QStringLiteral("Riders"), QStringLiteral("HORSE")), QVariantList{QStringLiteral("Dasher")});
        // Located under the cleaned name, because the apostrophe of "Bo's Jet" was dropped when it
        // was stored.
        QVERIFY(QryMod->HorsesQry->Locate(QStringLiteral("HORSE"), QStringLiteral("Bos Jet")));
        QryMod->HorsesQry->Edit();
        // Posting an empty name is how an animal is removed: the row is deleted and not kept as a
        // blank, leaving only Dasher.
        QryMod->HorsesQry->FieldByName(QStringLiteral("HORSE"))->SetAsString(QString());
        QryMod->HorsesQry->Post();
        QCOMPARE(Column(QStringLiteral("Horses"), QStringLiteral("HORSE")), QVariantList{QStringLiteral("Dasher")});
    }

    // A line that came from the service: "Update entry on Stadivo?" writes
    // the online line, "Notify contestant?" queues a text to 1 + the
    // phone's digits; offline nothing is asked or queued.
    void onlineUpdate_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("texted");
        // Punctuation is stripped, giving 5555550100, and a 1 is put in front: 15555550100.
        QTest::newRow("(555) 555-0100") << true << "(555) 555-0100" << "15555550100";
        // The digits already begin with the 1, so no second one is added and the result is the
        // same 15555550100.
        QTest::newRow("1-555-555-0100") << true << "1-555-555-0100" << "15555550100";
        QTest::newRow("555.555.0100") << true << "555.555.0100" << "15555550100";
        QTest::newRow("offline") << false << "(555) 555-0100" << "";
    }
    void onlineUpdate()
    {
        QFETCH(bool, online);
        QFETCH(QString, phone);
        QFETCH(QString, texted);
        const TPeers peers = Peers();
        REQUIRE_PEER(TOnlineService::Available() && peers.HasEcho(), "online service stand-in");
        TOnlineService service;
        QVERIFY(service.Open());
        // Clears what an earlier row left in the service. Each row inserts the online line as REC
        // 5 again, and the checks on wMessages expect nothing but this row's own text.
        QVERIFY(service.Reset());
        TWindowed w;
        TDialogRecorder dialogs;
        // The settings are written before InitCaldrith is called, so that its connection goes to
        // the test service.
        WriteDatabaseValue(QStringLiteral("CLHost"), peers.FbHost);
        WriteDatabaseValue(QStringLiteral("CLPort"), QString::number(peers.FbPort));
        WriteDatabaseValue(QStringLiteral("CLName"), Peers().ClDatabase); // the executable's own copy
        WriteDatabaseValue(QStringLiteral("CLUser"), peers.FbUser);
        WriteDatabaseValue(QStringLiteral("CLPassword"), peers.FbPassword);
        WriteDatabaseValue(QStringLiteral("CLEchoPort"), QString::number(peers.EchoPort));
        QVERIFY(ServerMod->InitCaldrith());
        // Set after InitCaldrith, so in the offline row the service can be reached but is marked
        // as not connected. The rule has to heed this flag.
        ServerMod->CLConnected = online;
        ServerObj->ProducerID = 12;
        // Every other switch is on in both cases, and the update box is ticked as well, so the
        // connection alone explains why the offline row asks and sends nothing.
        SysObj->Online = SysObj->CanUpdate = SysObj->Notifications = true;
        SysObj->PPhone = QStringLiteral("555-0000");
        MainFrm->UpdateSTVCk->setChecked(true);
        LedgerDefaults();
        Exec(QStringLiteral("UPDATE AllNames SET PHONE = :P"), {{QStringLiteral("P"), phone}});
        QSqlQuery s(service.Db());
        // The online line starts with a quantity of 1 and belongs to producer 12, the ProducerID
        // set above.
        QVERIFY(s.exec(QStringLiteral("INSERT INTO wJournal (REC, USERNAME, PRODUCERID, ASSOCIATION, EVENT, RNAME, QTY) "
                                      "VALUES (5, 'web', 12, 'NBHA', 7, 'Kim Ray', 1)")));
        // WEB marks the local line as one from the service, and WREC 5 says which online line it
        // belongs to.
        AddLine({{QStringLiteral("RIDERID"), Kim}, {QStringLiteral("RNAME"), QStringLiteral("Kim Ray")},
                 {QStringLiteral("RMEMO"), QStringLiteral("Parking")}, {QStringLiteral("GOS"), 1},
                 {QStringLiteral("WEB"), true}, {QStringLiteral("WREC"), 5}});
        OpenContestant(QStringLiteral("Kim Ray"));
        TQuery &j = *QryMod->JournalQry;
        QCOMPARE(j.RecordCount(), 1);
        // One Yes for each of the two questions, queued before the post that asks them. Offline
        // both are left over.
        dialogs.Answer(mrYes);
        dialogs.Answer(mrYes);
        j.Edit();
        j.FieldByName(QStringLiteral("GOS"))->SetAsInteger(2);
        j.FieldByName(QStringLiteral("PRICE"))->SetAsCurrency(Currency(10));
        j.FieldByName(QStringLiteral("RLOC"))->SetAsString(QStringLiteral("B4"));
        j.Post();
        QSqlQuery q(service.Db());
        QVERIFY(q.exec(QStringLiteral("SELECT QTY, PRICE, CREDIT, LOC FROM wJournal WHERE REC = 5")));
        QVERIFY(q.next());
        QSqlQuery m(service.Db());
        QVERIFY(m.exec(QStringLiteral("SELECT TO_PHONE, REASON, TEXTBODY FROM wMessages")));
        // Offline, the online line keeps its quantity of 1 and no message is queued; the local
        // edit alone must not reach the service.
        if (!online) {
            QCOMPARE(dialogs.Shown.size(), 0);
            QCOMPARE(q.value(0).toInt(), 1);
            QVERIFY(!m.next());
            return;
        }
        QCOMPARE(dialogs.Texts(), (QStringList{QStringLiteral("Update entry on Stadivo?"), QStringLiteral("Notify contestant?")}));
        QCOMPARE(q.value(0).toInt(), 2);
        QCOMPARE(q.value(1).toDouble(), 10.0);
        // The credit was not typed: it is 2 goes x 10 = 20, worked out locally and then written to
        // the online line.
        QCOMPARE(q.value(2).toDouble(), 20.0);
        QCOMPARE(q.value(3).toString(), QStringLiteral("B4"));
        QVERIFY(m.next());
        QCOMPARE(m.value(0).toString(), texted);
        QCOMPARE(m.value(1).toString(), QStringLiteral("Notify ACH Payment"));
        QCOMPARE(m.value(2).toString(),
                 QStringLiteral("NBHA - We have just updated your account, please check your Ledger."));
        // A second message would mean that the contestant is texted twice for one edit.
        QVERIFY(!m.next());
    }
};

// Widgets need a full application object, since many of these tests work the main window's check
// boxes and other windows.
QTEST_MAIN(TestLedgerRules)
#include "test_ledgerrules.moc"
