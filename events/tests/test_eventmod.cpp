// The event editor's datasets: new rows, names, deletes, the rename of a
// class through the event's tables, the feature rules and a failed store.

#include <QTest>

#include "core/QryModU.h"
#include "events/EventFrmU.h"
#include "events/EventModU.h"
#include "events/EventsU.h"
#include "online/ServerU.h"
#include "races/tests/RaceFixtureU.h"

using namespace Testing;
using namespace RaceFixture;

namespace {

const QString S(const char *t) { return QString::fromLatin1(t); }

// Several datasets share one table: the class, charge and product queries all read EClasses, and
// their rounds or items all read EClassesDet, so only the where text given to Open tells them
// apart. A query not listed here falls through to Schedule, so a new dataset needs its own branch
// before it can be opened with Open.
QString QryModTable(TQuery *q)
{
    TEventMod &m = *EventMod;
    if (q == m.EventQry)
        return S("Events");
    if (q == m.EClasses || q == m.Charges || q == m.PClasses)
        return S("EClasses");
    if (q == m.EClassesDet || q == m.ChargesDet || q == m.PClassesDet)
        return S("EClassesDet");
    if (q == m.EItems)
        return S("EItems");
    return S("Schedule");
}

// A dataset of the module on the rows the editor would show.
void Open(TQuery *q, const QString &where, const QVariantHash &params = {}, const QString &order = QString())
{
    // The same query is opened more than once within a test, so its earlier rows are let go before
    // the text and the parameters change.
    q->Close();
    // The where text is put straight after the event condition, so it has to be empty or begin
    // with AND. For the classes the tail becomes "AND Event = :Event AND Race = :Race ORDER BY
    // EOrder"; with no order given, the ORDER BY is left out altogether.
    q->SetSQL(S("SELECT * FROM ") + QryModTable(q) + S(" WHERE Association = :Association AND Event = :Event ")
              + where + (order.isEmpty() ? QString() : S(" ORDER BY ") + order));
    q->ParamByName(S("Association")) = Assoc;
    q->ParamByName(S("Event")) = Event;
    // Each key has to match a placeholder in the where text, without its colon: "Race" fills
    // :Race.
    for (auto it = params.begin(); it != params.end(); ++it)
        q->ParamByName(it.key()) = it.value();
    q->Open();
}

// Stores one event row and opens the editor's event dataset on it. The values in cols are laid
// over the defaults, so a test names only the columns it cares about. It comes before the class,
// round and schedule datasets are used, as the defaults of new rows draw on the event.
void OpenEvent(const QVariantHash &cols = {})
{
    Put(S("Events"), With(Scope(), With({{S("REC"), NextMod->NextEventRec()},
                                         {S("USERNAME"), S("ADMIN")},
                                         {S("ENAME"), S("Spring Fling")},
                                         {S("BDATE"), QDate(2026, 5, 2)},
                                         {S("BTIME"), QTime(9, 0)}},
                                        cols)));
    Select(QString(), 0);
    // This is the default ENAME again, not the one from cols, so a test that passes another ENAME
    // has to set this too if the two are to agree.
    SysObj->EName = S("Spring Fling");
    Open(EventMod->EventQry, QString());
    EventObj->SetEditorParms(*EventMod->EventQry);
}

// Classes and charges are rows of the same table, split by the Race column: true opens EClasses on
// the classes, false opens Charges on the rest. Products are opened with Race false as well, so
// charges and products appear in each other's lists here.
void OpenClasses(bool race = true)
{
    Open(race ? EventMod->EClasses : EventMod->Charges, S("AND Race = :Race"), {{S("Race"), race}}, S("EOrder"));
}

// The class name is read from the current row of cls at the moment of the call, so cls has to be
// open and standing on the wanted class.
void OpenRounds(TQuery *rounds, TQuery *cls)
{
    Open(rounds, S("AND EClass = :EClass"), {{S("EClass"), cls->FieldByName(S("ECLASS"))->AsString()}},
         S("Round_Num"));
}

// Types a new class row as the grid does.
void AddClass(TQuery *q, const QString &name, const QVariantHash &more = {})
{
    q->Append();
    q->FieldByName(S("ECLASS"))->SetAsString(name);
    // A hash has no fixed order, so the values in more must not depend on one being set before
    // another.
    for (auto it = more.begin(); it != more.end(); ++it)
        q->FieldByName(it.key())->SetValue(it.value());
    q->Post();
}

void Rename(TQuery *q, const QString &from, const QString &to)
{
    // A failed check leaves only this helper, not the test that called it: the test is marked as
    // failed but runs on with nothing renamed.
    QVERIFY(q->Locate(S("ECLASS"), from));
    q->Edit();
    q->FieldByName(S("ECLASS"))->SetAsString(to);
    q->Post();
}

// Gives one name for each row in the order of the record numbers, without removing duplicates: a
// class with two rounds comes twice out of EClassesDet. Tests that compare the whole list
// therefore check the number of rows and their order too.
QStringList Classes(const QString &table, int event = Event)
{
    QStringList out;
    // Ctrls rows have no number of their own.
    for (const QVariant &v : Column(table, S("ECLASS"), S("WHERE Association = :A AND Event = :E"),
                                    {{S("A"), Assoc}, {S("E"), event}}, table == u"Ctrls" ? S("ECLASS") : S("REC")))
        out << v.toString();
    return out;
}

} // namespace

// The datasets belong to the global EventMod, so each test makes its own TConnected first, then
// stores its event and opens the datasets it uses. Expectations such as a first class numbered 1,
// or a list with a single name, hold only if no rows of an earlier test are left for this event.
class TestEventMod : public QObject {
    Q_OBJECT

private slots:
    void newRowsAreNumberedWithinTheEvent()
    {
        TConnected c;
        OpenEvent({{S("TIMED"), true}});
        OpenClasses();
        AddClass(EventMod->EClasses, S("Open 1D"));
        TQuery &cls = *EventMod->EClasses;
        // AddClass typed only the name, so these three values were filled in by the module. The
        // type follows the TIMED flag given to OpenEvent, and the pay rules take the association.
        QCOMPARE(cls.FieldByName(S("EORDER"))->AsInteger(), 1);
        QCOMPARE(cls.FieldByName(S("ETYPE"))->AsString(), S("Timed"));
        QCOMPARE(cls.FieldByName(S("PAYRULES"))->AsString(), Assoc);
        OpenRounds(EventMod->EClassesDet, &cls);
        TQuery &rnd = *EventMod->EClassesDet;
        rnd.Append();
        // With no round stored the number starts at 1. The date is the event's BDATE, and the
        // class is the one the rounds were opened for.
        QCOMPARE(rnd.FieldByName(S("ROUND_NUM"))->AsInteger(), 1);
        QCOMPARE(rnd.FieldByName(S("RDATE"))->AsDate(), QDate(2026, 5, 2));
        QCOMPARE(rnd.FieldByName(S("ECLASS"))->AsString(), S("Open 1D"));
        // The row was wanted only for its defaults; if stored, it would stand beside the round 1
        // made next.
        rnd.Cancel();

        // Rounds 1, 2 and 5 stored: the next is 6.
        MakeRound(S("Open 1D"), 1);
        MakeRound(S("Open 1D"), 2);
        MakeRound(S("Open 1D"), 5);
        // MakeRound is not handed this dataset, so it is opened again to take in the three rows.
        // The next number comes from the highest, 5 + 1 = 6, and not from the count, 3 + 1 = 4, so
        // the gap at 3 and 4 stays open.
        OpenRounds(&rnd, &cls);
        rnd.Append();
        QCOMPARE(rnd.FieldByName(S("ROUND_NUM"))->AsInteger(), 6);
        rnd.Post();
        QCOMPARE(Column(S("EClassesDet"), S("ROUND_NUM"), S("WHERE EClass = :C"), {{S("C"), S("Open 1D")}},
                        S("ROUND_NUM")),
                 (QVariantList{1, 2, 5, 6}));

        // A second class follows the first; a charge counts among charges.
        AddClass(&cls, S("Youth"));
        QCOMPARE(cls.FieldByName(S("EORDER"))->AsInteger(), 2);
        OpenClasses(false);
        // The table already holds classes with orders 1 and 2, so counting over all its rows would
        // give 3 here. The type is Charge even though the event is timed.
        AddClass(EventMod->Charges, S("Stall"));
        QCOMPARE(EventMod->Charges->FieldByName(S("EORDER"))->AsInteger(), 1);
        QCOMPARE(EventMod->Charges->FieldByName(S("ETYPE"))->AsString(), S("Charge"));
    }

    void roundDefaultsFollowTheClassType_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("allRiders");
        QTest::addColumn<double>("percent");
        // An empty text stands for a null FEE, which the test turns into an empty text as well; a
        // stored fee of zero would be formatted as a number and not match.
        QTest::addColumn<QString>("fee");
        QTest::newRow("cpi ad") << S("CpiAD") << true << 0.1 << QString();
        QTest::newRow("flat ad") << S("FlatAD") << true << 0.0 << S("50.00");
        QTest::newRow("timed") << S("Timed") << false << 0.0 << QString();
    }
    void roundDefaultsFollowTheClassType()
    {
        QFETCH(QString, type);
        QFETCH(bool, allRiders);
        QFETCH(double, percent);
        QFETCH(QString, fee);
        TConnected c;
        OpenEvent();
        // The type is written straight into the stored class, so the result does not hang on the
        // type the module would choose for a new class.
        MakeClass(S("Ads"), 1, {{S("ETYPE"), type}});
        OpenClasses();
        TQuery &rnd = *EventMod->EClassesDet;
        OpenRounds(&rnd, EventMod->EClasses);
        rnd.Append();
        QCOMPARE(rnd.FieldByName(S("ALLRIDERS"))->AsBoolean(), allRiders);
        // Doubles are compared with a relative tolerance, so 0.1 need not match to the last bit,
        // while an expected 0.0 is met only by zero itself.
        QCOMPARE(rnd.FieldByName(S("PAYPERCENT"))->AsFloat(), percent);
        QCOMPARE(rnd.FieldByName(S("FEE"))->IsNull() ? QString() : rnd.FieldByName(S("FEE"))->AsCurrency().Format(2),
                 fee);
        // This is the round's own type, not the class's: it starts as Long for all three class
        // types.
        QCOMPARE(rnd.FieldByName(S("ETYPE"))->AsString(), S("Long"));
    }

    // Class and charge names lose what file names and quoted texts cannot
    // hold, hyphens too; product and item names keep their hyphens. An
    // empty name stores nothing.
    void namesAreCleanedBeforeTheyAreStored()
    {
        TConnected c;
        OpenEvent();
        OpenClasses();
        AddClass(EventMod->EClasses, S("O'Day's \"Open\" 1D - Youth/Adult"));
        AddClass(EventMod->EClasses, S("   "));
        // The hyphen goes but the blanks on both sides of it stay, hence the two blanks after 1D.
        // The name of three blanks counts as empty, so the list has one entry and not two.
        QCOMPARE(Classes(S("EClasses")), QStringList{S("ODays Open 1D  YouthAdult")});

        Open(EventMod->Charges, S("AND Race = :Race"), {{S("Race"), false}}, S("EOrder"));
        AddClass(EventMod->Charges, S("Stall: 3-nights?"));
        OpenRounds(EventMod->ChargesDet, EventMod->Charges);
        EventMod->ChargesDet->Append();
        EventMod->ChargesDet->FieldByName(S("RNAME"))->SetAsString(S("Stall: 3 nights - <A>"));
        EventMod->ChargesDet->Post();

        Open(EventMod->PClasses, S("AND Race = :Race"), {{S("Race"), false}}, S("EOrder"));
        AddClass(EventMod->PClasses, S("Videos: 2026/May-June"));
        // Both names are in one table but were cleaned by different rules: the charge "3-nights?"
        // became "3nights", while the product lost its colon and slash and kept "May-June".
        QVERIFY(Classes(S("EClasses")).contains(S("Stall 3nights")));
        QVERIFY(Classes(S("EClasses")).contains(S("Videos 2026May-June")));
        // PClasses is opened with the same filter as Charges, so the stall is among its rows too.
        // The item goes to the videos because the row just posted stays current.
        OpenRounds(EventMod->PClassesDet, EventMod->PClasses);
        EventMod->PClassesDet->Append();
        EventMod->PClassesDet->FieldByName(S("RNAME"))->SetAsString(S("Go 1 - \"Finals\""));
        EventMod->PClassesDet->Post();
        // Ordered by record number, the charge's item comes first. It lost its colon and angle
        // brackets, the product's item its quotes, and both kept the hyphen.
        QCOMPARE(Column(S("EClassesDet"), S("RNAME"), QString(), {}, S("REC")),
                 (QVariantList{S("Stall 3 nights - A"), S("Go 1 - Finals")}));
    }

    // "Select File" of the products grid's file cell stores the chosen path.
    void theProductFileCellPicksAFile()
    {
        TConnected c;
        OpenEvent();
        Open(EventMod->PClasses, S("AND Race = :Race"), {{S("Race"), false}}, S("EOrder"));
        AddClass(EventMod->PClasses, S("Promos"));
        OpenRounds(EventMod->PClassesDet, EventMod->PClasses);
        EventMod->PClassesDet->Append();
        EventMod->PClassesDet->FieldByName(S("RNAME"))->SetAsString(S("Intro"));
        EventMod->PClassesDet->Post();
        TDialogRecorder d;
        // An answer is set up before the click that opens the dialog. Cancelling must leave the
        // cell as it was, here empty.
        d.Answer(mrCancel, QString());
        EventFrm->PNameBtnClick();
        QVERIFY(Column(S("EClassesDet"), S("FNAME")).value(0).toString().isEmpty());
        d.Answer(mrOk, S("/home/me/Media/intro clip.jpg"));
        // The click works on the current item and stores by itself: the path is read back from the
        // table below without a Post in between.
        EventFrm->PNameBtnClick();
        QCOMPARE(d.Shown.last().title, S("Select File"));
        QVERIFY(d.Shown.last().text.contains(S("All Files (*.*)")));
        QCOMPARE(Column(S("EClassesDet"), S("FNAME")), QVariantList{S("/home/me/Media/intro clip.jpg")});
    }

    void renameMovesTheClassThroughItsEventOnly()
    {
        TConnected c;
        OpenEvent();
        // The same class name in another event of the association.
        const int other = Event + 1;
        // Puts one row for the class "Open" into each of six tables that carry a class name, for
        // the event given. Seeding two events with equal names shows whether a rename keeps to its
        // own event; a table added to the rename belongs both here and in the loop below.
        const auto seed = [](int event) {
            const QVariantHash scope{{S("ASSOCIATION"), Assoc}, {S("EVENT"), event}, {S("ECLASS"), S("Open")}};
            Put(S("EClasses"), With(scope, {{S("REC"), NextMod->NextEClassRec()}, {S("USERNAME"), S("ADMIN")},
                                            {S("RACE"), true}, {S("EORDER"), 1}}));
            Put(S("EClassesDet"), With(scope, {{S("REC"), NextMod->NextEClassDetRec()}, {S("USERNAME"), S("ADMIN")},
                                               {S("ROUND_NUM"), 1}}));
            Put(S("Riders"), With(scope, {{S("REC"), NextMod->NextRiderRec()}, {S("USERNAME"), S("ADMIN")},
                                          {S("ROUND_NUM"), 1}, {S("RNAME"), S("Ann")}}));
            Put(S("Journal"), With(scope, {{S("REC"), NextMod->NextGJRec()}, {S("USERNAME"), S("ADMIN")},
                                           {S("RNAME"), S("Ann")}}));
            Put(S("Rides"), With(scope, {{S("REC"), NextMod->NextKey(S("Rides"))}, {S("USERNAME"), S("ADMIN")},
                                         {S("ROUND_NUM"), 1}}));
            Put(S("Ctrls"), With(scope, {{S("ROUND_NUM"), 1}}));
        };
        seed(Event);
        seed(other);
        MakeClass(S("Youth"), 2);
        // The class currently chosen is the one to be renamed, so the check after the loop can
        // tell whether the choice follows the new name.
        SysObj->RClass = S("Open");
        OpenClasses();

        Rename(EventMod->EClasses, S("Open"), S("Open 1D"));
        QVERIFY(EventMod->OldClass.isEmpty());
        for (const char *table : {"EClasses", "EClassesDet", "Riders", "Journal", "Rides", "Ctrls"}) {
            // The three checks belong together: the new name has arrived, the old one is gone
            // rather than copied, and the other event still has its "Open". The table's name is
            // printed when one fails.
            QVERIFY2(Classes(S(table)).contains(S("Open 1D")), table);
            QVERIFY2(!Classes(S(table)).contains(S("Open")), table);
            QVERIFY2(Classes(S(table), other).contains(S("Open")), table);
        }
        QCOMPARE(SysObj->RClass, S("Open 1D"));

        // Onto a name the event has: refused, nothing changes.
        TDialogRecorder dialogs;
        // The refusal comes as one message and not as an exception, so Rename returns normally.
        // The last check of this step looks in the dataset itself, which has to show the stored
        // name again and not the one typed.
        Rename(EventMod->EClasses, S("Open 1D"), S("Youth"));
        QCOMPARE(dialogs.Shown.size(), 1);
        QVERIFY(dialogs.Shown.first().text.contains(S("already has a class")));
        QCOMPARE(Classes(S("EClasses")), (QStringList{S("Open 1D"), S("Youth")}));
        QCOMPARE(Classes(S("Riders")), QStringList{S("Open 1D")});
        QVERIFY(EventMod->EClasses->Locate(S("ECLASS"), S("Open 1D")));

        // A change of case is a rename; a fee change is not.
        Rename(EventMod->EClasses, S("Open 1D"), S("OPEN 1D"));
        // The lists are compared with regard to case, so this passes only if the new spelling
        // reached the ledger and was not taken for the same name.
        QCOMPARE(Classes(S("Journal")), QStringList{S("OPEN 1D")});
        EventMod->EClasses->Edit();
        EventMod->EClasses->FieldByName(S("FEE"))->SetAsCurrency(Currency::FromScaled(250000));
        EventMod->EClasses->Post();
        QCOMPARE(Classes(S("Journal")), QStringList{S("OPEN 1D")});
    }

    void deletingAClassWithEntriesAsksFirst()
    {
        TConnected c;
        OpenEvent();
        MakeClass(S("Open"), 1);
        MakeRound(S("Open"), 1);
        AddEntry(S("Open"), 1, S("Ann"));
        // Open now has one run-list entry and one ledger line, the two counts the question quotes,
        // while Empty gets only a round and so has nothing worth asking about.
        AddLine({{S("ECLASS"), S("Open")}, {S("RNAME"), S("Ann")}});
        MakeClass(S("Empty"), 2);
        MakeRound(S("Empty"), 1);
        OpenClasses();
        TDialogRecorder dialogs;

        dialogs.Answer(mrNo);
        QVERIFY(EventMod->EClasses->Locate(S("ECLASS"), S("Open")));
        // Answering No leaves Delete by way of EAbort, so code that calls it has to expect the
        // exception. The checks that follow show that neither the entries nor the rounds were
        // touched before the question was answered.
        QVERIFY_THROWS_EXCEPTION(EAbort, EventMod->EClasses->Delete());
        QVERIFY(dialogs.Shown.first().text.contains(S("1 run-list entries and 1 ledger lines")));
        QCOMPARE(Classes(S("Riders")), QStringList{S("Open")});
        QCOMPARE(Classes(S("EClassesDet")), (QStringList{S("Open"), S("Empty")}));

        dialogs.Answer(mrYes);
        // There is no new Locate: after the refused delete the dataset still stands on Open.
        EventMod->EClasses->Delete();
        QCOMPARE(Classes(S("EClasses")), QStringList{S("Empty")});
        QCOMPARE(Classes(S("EClassesDet")), QStringList{S("Empty")});
        QVERIFY(Classes(S("Riders")).isEmpty());
        QVERIFY(Classes(S("Journal")).isEmpty());

        // Nothing to lose: no question, the rounds go with the class.
        dialogs.Clear();
        // Empty is the only class left, so it is the current row. The recorder was cleared first,
        // as the earlier questions would otherwise still be in its list.
        EventMod->EClasses->Delete();
        QVERIFY(dialogs.Shown.isEmpty());
        QVERIFY(Classes(S("EClassesDet")).isEmpty());
    }

    // Each case gives the columns to store and the columns to check afterwards; posting chooses
    // which of the two store methods runs. Columns missing from expected are not checked, so a
    // case says nothing about them.
    void featureRules_data()
    {
        QTest::addColumn<bool>("posting");
        QTest::addColumn<QVariantHash>("row");
        QTest::addColumn<QVariantHash>("expected");
        const auto h = [](std::initializer_list<std::pair<const char *, QVariant>> l) {
            QVariantHash out;
            for (const auto &[k, v] : l)
                out[S(k)] = v;
            return out;
        };
        // Charges stay on here although there are no contestants; it is the posting case "no
        // contestants, nothing to charge" that turns them off.
        QTest::newRow("database off") << false
                                      << h({{"CONTESTANTS", false}, {"LEDGER", true}, {"MEMBERS", true},
                                            {"HORSESON", true}, {"TEAMS", true}, {"CHARGES", true}})
                                      << h({{"LEDGER", false}, {"MEMBERS", false}, {"HORSESON", false},
                                            {"TEAMS", false}, {"CHARGES", true}});
        QTest::newRow("offline") << false << h({{"WEB", false}, {"SCHEDULE", true}, {"TESTMODE", true}, {"AUTOUPLOAD", true}})
                                 << h({{"SCHEDULE", false}, {"TESTMODE", false}, {"AUTOUPLOAD", false}});
        QTest::newRow("no classes") << false
                                    << h({{"CLASSES", false}, {"RUNLISTS", true}, {"BRACKETS", true},
                                          {"POOLPLAY", true}, {"RANKINGS", true}})
                                    << h({{"RUNLISTS", false}, {"BRACKETS", false}, {"POOLPLAY", false},
                                          {"RANKINGS", false}});
        QTest::newRow("no draws") << false << h({{"DRAWS", false}, {"DRAGS", true}}) << h({{"DRAGS", false}});
        QTest::newRow("broadcast off keeps the group keys")
            << false
            << h({{"BROADCAST", false}, {"TOURNAMENT", true}, {"THEADER", true}, {"ALLOWJOIN", true},
                  {"DUNMERAL", true}, {"PAYLIVE", true}, {"PAYDOWN", true}, {"TPID", 44}, {"TEVENT", 3},
                  {"TNAME", S("Group")}})
            << h({{"TOURNAMENT", false}, {"THEADER", false}, {"ALLOWJOIN", false}, {"DUNMERAL", false},
                  {"PAYLIVE", false}, {"PAYDOWN", false}, {"TPID", 44}, {"TEVENT", 3}, {"TNAME", QString()}});
        // The group's TPID is the producer number the test sets, 512, and TEVENT is the event's
        // own number, so this case and that setting change together.
        QTest::newRow("grouped broadcast")
            << false << h({{"BROADCAST", true}, {"TOURNAMENT", true}, {"DUNMERAL", true}, {"PAYLIVE", true}})
            << h({{"THEADER", true}, {"TMULTI", true}, {"TPID", 512}, {"TEVENT", Event}, {"TNAME", S("Spring Fling")},
                  {"PAYLIVE", true}});
        // Unlike the case with the broadcast off, which keeps TPID 44 and TEVENT 3, leaving the
        // group while still broadcasting sets both to 0.
        QTest::newRow("ungrouped broadcast")
            << false
            << h({{"BROADCAST", true}, {"TOURNAMENT", false}, {"THEADER", true}, {"ALLOWJOIN", true}, {"TPID", 44},
                  {"DUNMERAL", false}, {"PAYLIVE", true}})
            << h({{"THEADER", false}, {"ALLOWJOIN", false}, {"TPID", 0}, {"TEVENT", 0}, {"PAYLIVE", false}});
        // Both SHOWSCORING and SCORING are off, so the case does not tell which of them clears
        // which flag.
        QTest::newRow("no scoring display")
            << false << h({{"SHOWSCORING", false}, {"GAMEMGR", true}, {"SCOREMGR", true}, {"RUNMGR", true},
                           {"SCORING", false}, {"OMITHILO", true}, {"AVGSCORES", true}})
            << h({{"GAMEMGR", false}, {"SCOREMGR", false}, {"RUNMGR", false}, {"OMITHILO", false},
                  {"AVGSCORES", false}});
        // The rule also turns flags on: a product gets contestants and a ledger even when both
        // were stored as off.
        QTest::newRow("product keeps its ledger")
            << true << h({{"ISPRODUCT", true}, {"WEB", true}, {"CONTESTANTS", false}, {"LEDGER", false}})
            << h({{"CONTESTANTS", true}, {"LEDGER", true}});
        QTest::newRow("no contestants, nothing to charge")
            << true << h({{"WEB", true}, {"CONTESTANTS", false}, {"LEDGER", true}, {"CHARGES", true}, {"FIXEDFEES", true}})
            << h({{"LEDGER", false}, {"CHARGES", false}, {"FIXEDFEES", false}});
        QTest::newRow("not posted online")
            << true << h({{"WEB", false}, {"CONTESTANTS", true}, {"SCHEDULE", true}, {"TESTMODE", true}, {"CHARGES", true}})
            << h({{"SCHEDULE", false}, {"TESTMODE", false}, {"CHARGES", true}});
    }
    void featureRules()
    {
        QFETCH(bool, posting);
        QFETCH(QVariantHash, row);
        QFETCH(QVariantHash, expected);
        TConnected c;
        // Set before the features are stored, because the grouped broadcast case expects this
        // number as its TPID.
        ServerObj->ProducerID = 512;
        OpenEvent(row);
        if (posting)
            EventMod->StorePostingFlags(row.value(S("WEB")).toBool());
        else
            EventMod->StoreFeatures();
        // The row is read from the table and not from the open event dataset, so the test sees
        // what was stored and not merely what the editor holds.
        auto q = Select(S("SELECT * FROM Events WHERE Association = :A AND Event = :E"), {{S("A"), Assoc}, {S("E"), Event}});
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            TField *f = q->FieldByName(it.key());
            // The value is read in the type it will be compared in: flags by the field's own type,
            // numbers when the expected value is an int, and the rest, such as TNAME, as text.
            const QVariant got = f->DataType == TFieldType::Boolean ? QVariant(f->AsBoolean())
                                 : it.value().typeId() == QMetaType::Int ? QVariant(f->AsInteger())
                                                                          : QVariant(f->AsString());
            QVERIFY2(got == it.value(), qPrintable(it.key() + S(": ") + got.toString()));
        }
    }

    // The failed row is not stored and the grid shows what is; what was
    // committed before it stays.
    void aFailedStoreShowsWhyAndKeepsEarlierWork()
    {
        TConnected c;
        OpenEvent();
        Open(EventMod->ScheduleQry, QString(), {}, S("EOrder"));
        EventMod->ScheduleQry->Append();
        EventMod->ScheduleQry->FieldByName(S("COMMENTS"))->SetAsString(S("Slack Friday 8am"));
        // This row is stored before the failure, so the last check can show that undoing the bad
        // item does not take it along.
        EventMod->ScheduleQry->Post();

        Open(EventMod->EItems, QString());
        TDialogRecorder dialogs;
        EventMod->EItems->Append();
        // Longer than the column holds, with the field's own check off: the
        // database refuses the store.
        EventMod->EItems->FieldByName(S("DESCRIPTION"))->Size = 0;
        EventMod->EItems->FieldByName(S("DESCRIPTION"))->SetAsString(QString(60, u'x'));
        // Post returns normally although the store failed: the reason is shown in one message, and
        // the row is gone from both the dataset and the table.
        EventMod->EItems->Post();
        QCOMPARE(dialogs.Shown.size(), 1);
        QVERIFY(dialogs.Shown.first().text.startsWith(S("Your change was not saved.")));
        QVERIFY(EventMod->EItems->IsEmpty());
        QVERIFY(Column(S("EItems"), S("REC")).isEmpty());
        QCOMPARE(Column(S("Schedule"), S("COMMENTS")), QVariantList{S("Slack Friday 8am")});
    }
};

QTEST_MAIN(TestEventMod)
#include "test_eventmod.moc"
