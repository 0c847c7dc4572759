// Member points of an event: the points by rule of each member run, the
// member-results record and the members' totals it adds and its deletion
// takes out again, the associations' own schemes, and long names.

#include <QComboBox>
#include <QTest>

#include "core/QryModU.h"
#include "events/AssocFrmU.h"
#include "events/EventsU.h"
#include "races/tests/RaceFixtureU.h"

using namespace Testing;
using namespace RaceFixture;

namespace {

QString S(const char *t) { return QString::fromLatin1(t); }

const QString Open = S("Open");
// A member association without a scheme of its own.
const QString Member = S("TBRA");

int Key()
{
    static int rec = 100;
    return ++rec;
}

QVariantHash Keyed(const QVariantHash &cols) { return With({{S("REC"), Key()}, {S("USERNAME"), S("ADMIN")}}, cols); }

// The class's rule: the association names rule 1, which has the given
// points settings; its points rows as given.
void MakeRule(const QVariantHash &settings, const QList<QVariantHash> &points = {})
{
    Put(S("Associations"), Keyed({{S("ASSOCIATION"), Assoc}, {S("RULE"), 1}, {S("RULEDESCRIPTION"), S("Barrels")}}));
    Put(S("Rules"), With({{S("RULE"), 1}, {S("DESCRIPTION"), S("Barrels")}}, settings));
    for (const QVariantHash &p : points)
        Put(S("RulePoints"), With({{S("REC"), Key()}, {S("RULE"), 1}}, p));
}

void MakeMember(int rider, const QString &number, const QString &state = S("TX"), const QString &district = S("4"),
                const QString &assoc = Member)
{
    Put(S("Members"), {{S("REC"), NextMod->NextMemberRec()}, {S("ASSOCIATION"), Assoc}, {S("RIDERID"), rider},
                       {S("ASSOC"), assoc}, {S("STATE"), state}, {S("DISTRICT"), district}, {S("MEMBER"), number}});
}

struct TEntry {
    const char *Name;
    int RiderID;
    const char *Div;
    int Place;
    double Time;
    double Money;
};

void Enter(int round, const QList<TEntry> &entries, int points = 99)
{
    for (const TEntry &e : entries)
        AddEntry(Open, round, S(e.Name),
                 {{S("RIDERID"), e.RiderID}, {S("DIV"), S(e.Div)}, {S("PLACE"), e.Place}, {S("RTIME"), e.Time},
                  {S("VTIME"), e.Time + round * 100}, {S("RMONEY"), e.Money}, {S("POINTS"), points}});
}

// The event with one race class of the rule and the members' runs.
void PointsEvent(int rounds = 1)
{
    MakeEvent();
    MakeClass(Open, 1, {{S("PAYRULES"), Assoc}});
    for (int r = 1; r <= rounds; ++r)
        MakeRound(Open, r, {{S("ADDED"), 500}, {S("ENTRIES"), 10}, {S("RMONEY"), 1200}, {S("EFORMAT"), S("2D")}});
    Select(Open, 1);
    SysObj->EName = S("Spring Fling");
    EventObj->BDate = QDate(2026, 5, 2);
}

QVariantList Points(int round = 1)
{
    return Column(S("Riders"), S("POINTS"), S("WHERE ROUND_NUM = :R"), {{S("R"), round}});
}

QVariantList Ints(std::initializer_list<int> v)
{
    QVariantList out;
    for (int i : v)
        out << i;
    return out;
}

// Every totals row, as text, in a stable order.
QStringList Totals()
{
    auto q = Select(S("SELECT ASSOCIATION, RIDERID, MREC, ECLASS, DIV, POINTS, RMONEY FROM MembersDet "
                      "ORDER BY ASSOCIATION, RIDERID, MREC, ECLASS, DIV"));
    QStringList out;
    for (; !q->Eof(); q->Next()) {
        QStringList row;
        for (TField *f : q->Fields())
            row << f->AsString();
        out << row.join(u'|');
    }
    return out;
}

int MRec(const QString &number)
{
    return Column(S("Members"), S("REC"), S("WHERE MEMBER = :M"), {{S("M"), number}}).value(0).toInt();
}

// A membership's totals in the class's 1D: "points money".
QString Total(const QString &number)
{
    auto q = Select(S("SELECT POINTS, RMONEY FROM MembersDet WHERE MREC = :M AND ECLASS = 'Open' AND DIV = '1D'"),
                    {{S("M"), MRec(number)}});
    return q->IsEmpty() ? QString() : q->Fields().at(0)->AsString() + u' ' + q->Fields().at(1)->AsCurrency().Format(2);
}

// As the POINTS page generates them: in one unit of work, where the
// results take the runs and the points as the points by rule left them.
int Generate(const QString &assoc = Member, const QString &state = QString(), const QString &district = QString())
{
    TLocalWork work;
    EventObj->GenMbrPoints(assoc, state, district, false);
    const int header = EventObj->GenMbrResults(assoc, state, district, false);
    work.Commit();
    return header;
}

// Placing rows of a record as "name points", in place order.
QStringList Placings(int header)
{
    auto q = Select(S("SELECT RNAME, POINTS FROM MbrResultsDet WHERE PKEY = :P ORDER BY ROUND_NUM, DIV, PLACE, REC"),
                    {{S("P"), header}});
    QStringList out;
    for (; !q->Eof(); q->Next())
        out << q->Fields().at(0)->AsString() + u' ' + q->Fields().at(1)->AsString();
    return out;
}

} // namespace

class TestMbrPoints : public QObject {
    Q_OBJECT

private slots:
    // One round: A, B, C in 1D, D, E in 2D, all members, F not a member,
    // G a member without a time. Every member run starts at 99 points.
    void pointsByRule_data()
    {
        QTest::addColumn<QVariantHash>("rule");
        QTest::addColumn<QList<QVariantHash>>("rows");
        QTest::addColumn<QVariantList>("points"); // A B C D E F G

        QTest::newRow("base only") << QVariantHash{{S("BASEBOOL"), true}, {S("BASEPOINTS"), 2}}
                                   << QList<QVariantHash>{} << Ints({2, 2, 2, 2, 2, 99, 0});
        QTest::newRow("dollars won") << QVariantHash{{S("BASEBOOL"), true}, {S("BASEPOINTS"), 1}, {S("BONUSBOOL"), true},
                                                     {S("DOLLARSWON"), true}}
                                     << QList<QVariantHash>{} << Ints({101, 61, 1, 41, 1, 99, 0});
        // The award of the first row holding at least the round's added
        // money; it runs down per division and stops at 0.
        QTest::newRow("added money")
            << QVariantHash{{S("BONUSBOOL"), true}, {S("ADDEDMONEY"), true}}
            << QList<QVariantHash>{{{S("ADDED"), 400}, {S("POINTS"), 9}}, {{S("ADDED"), 1000}, {S("POINTS"), 2}}}
            << Ints({2, 1, 0, 2, 1, 99, 0});
        QTest::newRow("divisional placing")
            << QVariantHash{{S("BONUSBOOL"), true}, {S("DIVPLACE"), true}}
            << QList<QVariantHash>{{{S("ENTRIES"), 5}, {S("PLACES"), 3}, {S("P1"), 50}},
                                   {{S("ENTRIES"), 20}, {S("PLACES"), 2}, {S("P1"), 10}, {S("P2"), 6}}}
            << Ints({10, 6, 0, 10, 6, 99, 0});
        // Best 15.0: 16.0 is just within a second, 17.5 is not.
        QTest::newRow("time limit") << QVariantHash{{S("BASEBOOL"), true}, {S("BASEPOINTS"), 5},
                                                    {S("TIMELIMITED"), true}, {S("TIMELIMIT"), 1.0}}
                                    << QList<QVariantHash>{} << Ints({5, 5, 5, 5, 0, 99, 0});
    }
    void pointsByRule()
    {
        QFETCH(QVariantHash, rule);
        QFETCH(QList<QVariantHash>, rows);
        QFETCH(QVariantList, points);
        TConnected c;
        PointsEvent();
        MakeRule(rule, rows);
        for (int r = 1; r <= 7; ++r)
            if (r != 6)
                MakeMember(r, QString::number(1000 + r));
        Enter(1, {{"A", 1, "1D", 1, 15.0, 100.4},
                  {"B", 2, "1D", 2, 15.2, 60},
                  {"C", 3, "1D", 3, 15.9, 0},
                  {"D", 4, "2D", 1, 16.0, 40},
                  {"E", 5, "2D", 2, 17.5, 0},
                  {"F", 6, "1D", 4, 15.5, 0},
                  {"G", 7, "NT", 0, 950, 0}});
        EventObj->GenMbrPoints(Member, QString(), QString(), false);
        QCOMPARE(Points(), points);
    }

    // The second round starts again: its own best time, its own award;
    // and only the contestant's first run of the event takes a bonus.
    void eachRoundStartsAfresh()
    {
        TConnected c;
        PointsEvent(2);
        MakeRule({{S("BASEBOOL"), true}, {S("BASEPOINTS"), 1}, {S("BONUSBOOL"), true}, {S("ADDEDMONEY"), true},
                  {S("TIMELIMITED"), true}, {S("TIMELIMIT"), 0.5}},
                 {{{S("ADDED"), 500}, {S("POINTS"), 3}}});
        for (int r = 1; r <= 3; ++r)
            MakeMember(r, QString::number(1000 + r));
        Enter(1, {{"A", 1, "1D", 1, 15.0, 0}, {"B", 2, "1D", 2, 15.3, 0}});
        Enter(2, {{"C", 3, "1D", 1, 18.0, 0}, {"A", 1, "1D", 2, 18.2, 0}, {"B", 2, "1D", 3, 19.0, 0}});
        EventObj->GenMbrPoints(Member, QString(), QString(), false);
        QCOMPARE(Points(1), Ints({4, 3}));
        // C opens round 2 at the full award; A and B had their bonus; B is
        // outside the half second of round 2's best.
        QCOMPARE(Points(2), Ints({4, 1, 0}));
        // Run again, the points are the same.
        EventObj->GenMbrPoints(Member, QString(), QString(), false);
        QCOMPARE(Points(1), Ints({4, 3}));
        QCOMPARE(Points(2), Ints({4, 1, 0}));
    }

    // A record's placings reach each membership's totals once; deleting
    // the record takes them out again, keeps the rows that come down to
    // nothing and drops rows below nothing, of any association.
    void generateThenDeleteLeavesTotals()
    {
        TConnected c;
        PointsEvent();
        MakeRule({{S("BASEBOOL"), true}, {S("BASEPOINTS"), 3}});
        MakeMember(1, S("A-1"));
        MakeMember(1, S("A-2"));
        MakeMember(2, S("B-1"));
        MakeMember(3, S("C-1"), S("OK"), S("9"));
        Enter(1, {{"A", 1, "1D", 1, 15.0, 120}, {"B", 2, "1D", 2, 15.5, 0}, {"C", 3, "2D", 1, 16.2, 30}});
        Put(S("MembersDet"), {{S("REC"), Key()}, {S("ASSOCIATION"), Assoc}, {S("RIDERID"), 2}, {S("MREC"), MRec(S("B-1"))},
                              {S("ECLASS"), Open}, {S("DIV"), S("1D")}, {S("POINTS"), 7}, {S("RMONEY"), 5}});
        Put(S("MembersDet"), {{S("REC"), Key()}, {S("ASSOCIATION"), S("Other")}, {S("RIDERID"), 9}, {S("MREC"), 9},
                              {S("ECLASS"), Open}, {S("DIV"), S("1D")}, {S("POINTS"), -1}, {S("RMONEY"), -1}});
        const qsizetype before = Totals().size();

        const int header = Generate(Member, S("TX"));
        QVERIFY(header > 0);
        QCOMPARE(Column(S("MbrResults"), S("MBRENTRIES")), QVariantList{2});
        QCOMPARE(Column(S("MbrResults"), S("ENTRIES")), QVariantList{3});
        // A's two memberships: one placing each, each counted once.
        QCOMPARE(Column(S("MbrResultsDet"), S("MEMBER")), (QVariantList{S("A-1"), S("A-2"), S("B-1")}));
        QCOMPARE(Total(S("A-1")), S("3 120.00"));
        QCOMPARE(Total(S("A-2")), S("3 120.00"));
        QCOMPARE(Total(S("B-1")), S("10 5.00"));
        QCOMPARE(Totals().size(), before + 2);

        EventObj->DelRidersPoints(header);
        QCOMPARE(Total(S("A-1")), S("0 0.00"));
        QCOMPARE(Total(S("A-2")), S("0 0.00"));
        QCOMPARE(Total(S("B-1")), S("7 5.00"));
        QCOMPARE(Totals().size(), before + 1);
        QVERIFY(!Totals().join(u' ').contains(S("Other")));
        for (const char *t : {"MbrResults", "MbrResultsTime", "MbrResultsDet"})
            QVERIFY(Column(S(t), S("REC")).isEmpty());
    }

    // With a district picked the new record gets the placings, not an
    // earlier record of another district found by an empty state.
    void placingsGoToTheNewRecord()
    {
        TConnected c;
        PointsEvent();
        MakeRule({{S("BASEBOOL"), true}, {S("BASEPOINTS"), 1}});
        MakeMember(1, S("A-1"), S("TX"), S("4"));
        Enter(1, {{"A", 1, "1D", 1, 15.0, 0}});
        const int first = Generate(Member, S("TX"), S("4"));
        const int second = Generate(Member, QString(), S("4"));
        QVERIFY(first > 0 && second > first);
        QCOMPARE(Placings(first), QStringList{S("A 1")});
        QCOMPARE(Placings(second), QStringList{S("A 1")});
        QCOMPARE(Column(S("MembersDet"), S("POINTS")), QVariantList{2});
    }

    // Five places per round and division, scored by contestant number: a
    // name inside a longer scored name is another contestant and scores.
    void fivePlaceScheme()
    {
        TConnected c;
        PointsEvent(2);
        MakeRule({{S("BASEBOOL"), true}, {S("BASEPOINTS"), 0}});
        for (int r = 1; r <= 7; ++r)
            MakeMember(r, QString::number(r), S("TX"), S("4"), S("NBHA"));
        Enter(1, {{"Ann Lee", 1, "1D", 1, 15.0, 0},
                  {"Bo", 2, "1D", 2, 15.1, 0},
                  {"Ann Lee", 1, "1D", 3, 15.2, 0},
                  {"Ann", 3, "1D", 4, 15.3, 0},
                  {"Dee", 4, "1D", 5, 15.4, 0},
                  {"Eve", 5, "1D", 6, 15.5, 0},
                  {"Fay", 6, "1D", 7, 15.6, 0}});
        Enter(2, {{"Ann Lee", 1, "1D", 1, 15.0, 0}, {"Gus", 7, "1D", 2, 15.1, 0}, {"Bo", 2, "1D", 3, 15.2, 0}});
        const int header = Generate(S("NBHA"));
        QCOMPARE(Placings(header), (QStringList{S("Ann Lee 5"), S("Bo 4"), S("Ann 3"), S("Dee 2"), S("Eve 1"),
                                                S("Gus 5")}));
        // The totals hold the scheme's points, once.
        QCOMPARE(Column(S("MembersDet"), S("POINTS"), QString(), {}, S("RIDERID")),
                 Ints({5, 4, 3, 2, 1, 5}));
    }

    void participationScheme()
    {
        TConnected c;
        PointsEvent(3);
        MakeRule({{S("BASEBOOL"), true}, {S("BASEPOINTS"), 7}});
        Put(S("Members"), {{S("REC"), NextMod->NextMemberRec()}, {S("ASSOCIATION"), Assoc}, {S("RIDERID"), 1},
                           {S("ASSOC"), S("ABRA")}, {S("MEMBER"), S("77")}});
        for (int r = 1; r <= 3; ++r)
            Enter(r, {{"Ann", 1, "1D", 1, 15.0 + r, 0}});
        AssocFrm->StatusCombo->setCurrentText(S("Approved"));
        const int header = Generate(S("ABRA"));
        QCOMPARE(Placings(header), QStringList{S("Ann 2")});
        QCOMPARE(Column(S("MembersDet"), S("POINTS")), QVariantList{2});
    }

    // Names longer than the record's columns are stored cut, and the
    // whole record is written.
    void longNamesFit()
    {
        TConnected c;
        const QString longClass = S("Open Barrels Sponsored By The County Fair");
        MakeEvent();
        MakeClass(longClass, 1, {{S("PAYRULES"), Assoc}});
        MakeRound(longClass, 1);
        Select(longClass, 1);
        MakeRule({{S("BASEBOOL"), true}, {S("BASEPOINTS"), 1}});
        MakeMember(1, S("1"));
        AddEntry(longClass, 1, S("Annabelle Katherine Worthington-Smythe"),
                 {{S("RIDERID"), 1}, {S("DIV"), S("1D")}, {S("PLACE"), 1}, {S("RTIME"), 15.0},
                  {S("HORSE"), S("Famous Lady Bug Who Runs Faster Than Wind")}});
        const int header = Generate();
        QVERIFY(header > 0);
        QCOMPARE(Column(S("MbrResultsDet"), S("RNAME")), QVariantList{S("Annabelle Katherine Worthingto")});
        QCOMPARE(Column(S("MbrResultsDet"), S("HORSE")), QVariantList{S("Famous Lady Bug Who Runs Faste")});
        QCOMPARE(Column(S("MbrResultsTime"), S("ECLASS")), QVariantList{longClass.left(30)});
        QCOMPARE(Column(S("MembersDet"), S("POINTS")), QVariantList{1});
    }
};

QTEST_MAIN(TestMbrPoints)
#include "test_mbrpoints.moc"
