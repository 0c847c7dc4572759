// The exports against a real database, each read back by openpyxl: sheet
// names, header rows and the cells of a small fixture; and contestants
// exported and imported again give the same people.

#include <QCheckBox>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include "contestants/BKUtilsU.h"
#include "events/EventsU.h"
#include "platform/SecretBoxU.h"
#include "contestants/ExportCalcU.h"
#include "contestants/ImportSeqFrmU.h"
#include "races/tests/RaceFixtureU.h"
#include "testing/OpenpyxlU.h"
#include "testing/ProgramU.h"

using namespace Testing;
using namespace RaceFixture;

namespace {

QString S(const char *t) { return QString::fromUtf8(t); }

int Rec = 100;

void Person(int id, const QString &name, const QVariantHash &more = {})
{
    Put(S("AllNames"), With({{S("REC"), ++Rec}, {S("USERNAME"), S("ADMIN")}, {S("ASSOCIATION"), Assoc},
                             {S("RIDERID"), id}, {S("RNAME"), name}},
                            more));
}
void Horse(int id, int order, const QString &horse)
{
    Put(S("Horses"), {{S("REC"), ++Rec}, {S("USERNAME"), S("ADMIN")}, {S("ASSOCIATION"), Assoc}, {S("RIDERID"), id},
                      {S("HORDER"), order}, {S("HORSE"), horse}});
}
int Member(int id, int order, const QString &assoc, const QString &member, const QString &horse = QString(),
           const QString &district = QString())
{
    Put(S("Members"), {{S("REC"), ++Rec}, {S("ASSOCIATION"), Assoc}, {S("RIDERID"), id}, {S("AORDER"), order},
                       {S("ASSOC"), assoc}, {S("MEMBER"), member}, {S("HORSE"), horse.isEmpty() ? QVariant() : horse},
                       {S("DISTRICT"), district.isEmpty() ? QVariant() : district}});
    return Rec;
}
void Points(int id, int mrec, const QString &cls, const QString &div, int points, const QString &money)
{
    Put(S("MembersDet"), {{S("REC"), ++Rec}, {S("ASSOCIATION"), Assoc}, {S("RIDERID"), id}, {S("MREC"), mrec},
                          {S("ECLASS"), cls}, {S("DIV"), div}, {S("POINTS"), points}, {S("RMONEY"), money}});
}

// The association of the tests: a contestant with three animals and a
// membership without points, one with an animal and two memberships of
// which the first has two point rows, one with nothing, and one whose cells
// would turn into a formula or lose their zeros if typed in.
void Contestants()
{
    Person(1, S("Ann Bee"), {{S("DOB"), QDate(2001, 2, 3)}, {S("SS"), S("123-45-6789")}, {S("CSZ"), S("05001")}});
    Horse(1, 1, S("Dash"));
    Horse(1, 2, S("Blue"));
    Horse(1, 3, S("Rio"));
    Member(1, 1, S("NBHA"), S("007"));
    Person(2, S("Cy Dee"));
    Horse(2, 1, S("Pepper"));
    const int m = Member(2, 1, S("NBHA"), S("12"), S("Pepper"));
    Points(2, m, S("Open"), S("1D"), 10, S("125.50"));
    Points(2, m, S("Open"), S("2D"), 4, S("0"));
    Member(2, 2, S("WPRA"), S("W-9"));
    Person(3, S("=1+1"), {{S("NOTES"), S("007")}, {S("PHONE"), S("1-2")}});
    Person(4, S("Zed Zee"));
}

QJsonArray Export(const std::function<void(const QString &)> &run, const QString &name, QStringList *shown = nullptr)
{
    static QTemporaryDir dir;
    const QString file = dir.filePath(name);
    QFile::remove(file);
    TDialogRecorder rec;
    run(file);
    if (shown)
        *shown = rec.Texts();
    return ReadWorkbook(file);
}

} // namespace

class TestExports : public QObject {
    Q_OBJECT

private slots:
    void contestantsWorkbook()
    {
        TConnected c;
        Select(QString(), 0);
        Contestants();
        QStringList shown;
        const QJsonArray book = Export([](const QString &f) { ExportContestantsXls(f); }, S("c.xlsx"), &shown);
        QCOMPARE(SheetNames(book), QStringList{S("NBHA Contestants")});
        QCOMPARE(SheetGrid(book.at(0)),
                 (QStringList{S("Name|Notes|Address|CSZ|Phone|Email|DOB|SS|Bio|Horse|Assoc|Member|Horse|Class|Div|"
                                "Points|Money"),
                              S("=1+1|007|||1-2"),
                              S("Ann Bee|||05001|||@2001-02-03|||Dash|NBHA|007"),
                              S("|||||||||Blue"),
                              S("|||||||||Rio"),
                              S("Cy Dee|||||||||Pepper|NBHA|12|Pepper|Open|1D|#10|#125.5"),
                              S("|||||||||||||Open|2D|#4|#0"),
                              S("||||||||||WPRA|W-9"),
                              S("Zed Zee"),
                              S(""),
                              S("<Finished>")}));
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown.at(0).endsWith(S("c.xlsx has been saved.")));
        // ticked, the SS column carries the number
        const QJsonArray withSS = Export([](const QString &f) { ExportContestantsXls(f, true); }, S("ss.xlsx"));
        QCOMPARE(SheetGrid(withSS.at(0)).at(2), S("Ann Bee|||05001|||@2001-02-03|123-45-6789||Dash|NBHA|007"));
    }

    void noContestantsAndALongAssociation()
    {
        TConnected c;
        Select(QString(), 0);
        SysObj->Association = S("Heartland Barrel Racers");
        const QJsonArray book = Export([](const QString &f) { ExportContestantsXls(f); }, S("e.xlsx"));
        QCOMPARE(SheetNames(book), QStringList{S("Heartland  Contestants")});
        QCOMPARE(SheetGrid(book.at(0)).mid(1), (QStringList{S(""), S("<Finished>")}));
    }

    void contestantsRoundTrip()
    {
        TConnected c;
        Select(QString(), 0);
        Contestants();
        QTemporaryDir dir;
        const QString file = dir.filePath(S("NBHA Contestants.xlsx"));
        {
            TDialogRecorder rec;
            ExportContestantsXls(file, true);
        }
        // The people, their animals in order and their memberships with
        // the membership's animal, by name: the same in both associations.
        const auto snapshot = [](const QString &assoc) {
            return QStringList{
                LocalRows(S("SELECT RNAME || '/' || COALESCE(NOTES,'') || '/' || COALESCE(CSZ,'') || '/' || "
                            "COALESCE(PHONE,'') || '/' || COALESCE(CAST(DOB AS VARCHAR(12)),'') "
                            "FROM AllNames WHERE Association = '%1' ORDER BY RNAME").arg(assoc))
                    .join(u';'),
                LocalRows(S("SELECT a.RNAME || '/' || h.HORDER || '/' || h.HORSE FROM Horses h JOIN AllNames a ON "
                            "a.RIDERID = h.RIDERID AND a.Association = h.Association WHERE h.Association = '%1' ORDER "
                            "BY 1").arg(assoc))
                    .join(u';'),
                LocalRows(S("SELECT a.RNAME || '/' || m.AORDER || '/' || m.ASSOC || '/' || m.MEMBER || '/' || "
                            "COALESCE(m.HORSE,'') FROM Members m JOIN AllNames a ON a.RIDERID = m.RIDERID AND "
                            "a.Association = m.Association WHERE m.Association = '%1' ORDER BY 1").arg(assoc))
                    .join(u';')};
        };
        const QStringList source = snapshot(S("NBHA"));
        SysObj->Association = S("OTHER");
        ImportSeqFrm->ImportContestant->setChecked(true);
        ImportSeqFrm->ImportContestantClick();
        {
            TDialogRecorder rec;
            rec.Answer(mrYes);
            ImportContestants(file);
            // the block rows below a contestant are no rows passed over
            QVERIFY2(!rec.Saw(S("passed over")), qPrintable(rec.Texts().join(u'\n')));
        }
        const QStringList got = snapshot(S("OTHER"));
        QCOMPARE(got, source);
        QCOMPARE(got.at(0), S("=1+1/007//1-2/;Ann Bee//05001//2001-02-03;Cy Dee////;Zed Zee////"));
        // The SS number comes back whole, and is kept sealed.
        const QString ss = LocalRows(S("SELECT SS FROM AllNames WHERE Association = 'OTHER' AND SS IS NOT NULL")).join(u';');
        QVERIFY2(SecretBox::IsSealed(ss), qPrintable(ss));
        QCOMPARE(SecretBox::Reveal(ss), S("123-45-6789"));
        QCOMPARE(got.at(1), S("Ann Bee/1/Dash;Ann Bee/2/Blue;Ann Bee/3/Rio;Cy Dee/1/Pepper"));
        QCOMPARE(got.at(2), S("Ann Bee/1/NBHA/007/;Cy Dee/1/NBHA/12/Pepper;Cy Dee/2/WPRA/W-9/"));
    }

    void drawWorkbook()
    {
        TConnected c;
        Select(QString(), 0);
        MakeEvent();
        MakeClass(S("Open 2D"), 1);
        MakeClass(S("Youth [A]"), 2);
        MakeClass(S("Stalls"), 3, {{S("RACE"), false}});
        for (int r = 1; r <= 3; ++r) {
            MakeRound(S("Open 2D"), r);
            MakeRound(S("Youth [A]"), r);
        }
        AddEntry(S("Open 2D"), 1, S("Ann Bee"), {{S("RDRAW"), 2}, {S("HORSE"), S("Dash")}});
        AddEntry(S("Open 2D"), 1, S("=1+1"), {{S("RDRAW"), 1}, {S("HORSE"), S("007")}, {S("RDRAG"), true}});
        AddEntry(S("Open 2D"), 2, S("Cy Dee"), {{S("RDRAW"), 1}});
        AddEntry(S("Youth [A]"), 3, S("Zed Zee"), {{S("RDRAW"), 1}, {S("HORSE"), S("Rio")}});
        const QJsonArray book = Export([](const QString &f) { ExportDrawXls(f); }, S("d.xlsx"));
        QCOMPARE(SheetNames(book), (QStringList{S("Youth A3"), S("Open 2D2"), S("Open 2D1"), S("Sheet1")}));
        QCOMPARE(SheetGrid(book.at(2)), (QStringList{S("Open 2D - 1 Go 1"), S("Drag|Draw|Name|Horse"),
                                                     S("X|#1|=1+1|007"), S("|#2|Ann Bee|Dash")}));
        QCOMPARE(SheetGrid(book.at(0)), (QStringList{S("Youth [A] - 3 Go 3"), S("Drag|Draw|Name|Horse"), S("|#1|Zed Zee|Rio")}));
        // Where the contestants are headers and heelers the column holds
        // the heeler, and says so; the results too.
        EventObj->Players = S("HeaderHealer");
        const QJsonArray teams = Export([](const QString &f) { ExportDrawXls(f); }, S("t.xlsx"));
        QCOMPARE(SheetGrid(teams.at(0)).value(1), S("Drag|Draw|Name|Heeler"));
        const QJsonArray results = Export([](const QString &f) { ExportResultsXls(f, S("WPRA"), QString()); }, S("tr.xlsx"));
        QCOMPARE(SheetGrid(results.at(0)).value(1), S("Div|Place|Name|Heeler|Time|Money|WPRA "));
        EventObj->Players = S("Competitors");
    }
    void resultsWorkbook()
    {
        TConnected c;
        Select(QString(), 0);
        MakeEvent();
        MakeClass(S("Open"), 1);
        MakeRound(S("Open"), 1);
        MakeRound(S("Open"), 2);
        MakeClass(S("Pee[Wee]"), 2);
        MakeRound(S("Pee[Wee]"), 1);
        // one membership naming no horse: on every run; one naming another
        // horse: on none; two, one per horse: each run its horse's number.
        Member(1, 1, S("WPRA"), S("007"));
        Member(2, 1, S("WPRA"), S("55"), S("Other"));
        Member(3, 1, S("WPRA"), S("A1"), S("Dash"), S("3"));
        Member(3, 2, S("WPRA"), S("B2"), S("Blue"), S("3"));
        Member(3, 3, S("NBHA"), S("N9"), S("Dash"));
        const auto run = [](const QString &name, int id, const QString &div, QVariant place, const QString &horse,
                            QVariant time, QVariant money) {
            AddEntry(S("Open"), 1, name, {{S("RIDERID"), id}, {S("DIV"), div}, {S("PLACE"), place},
                                          {S("HORSE"), horse}, {S("RTIME"), time}, {S("RMONEY"), money}});
        };
        run(S("Ann Bee"), 1, S("1D"), 1, S("Rio"), 15.123, S("100.00"));
        run(S("Cy Dee"), 3, S("1D"), 2, S("Blue"), 15.2, S("0"));
        run(S("Cy Dee"), 3, S("2D"), 1, S("Dash"), 15.7, QVariant());
        run(S("Bo Fay"), 2, S("2D"), 2, S("Star"), 15.9, QVariant());
        run(S("=1+1"), 1, S("NT"), QVariant(), S("Rio"), QVariant(), QVariant());
        AddEntry(S("Pee[Wee]"), 1, S("Tot"), {{S("DIV"), S("NT")}, {S("RIDERID"), 9}});
        const QJsonArray book = Export([](const QString &f) { ExportResultsXls(f, S("WPRA"), S("3")); }, S("r.xlsx"));
        QCOMPARE(SheetNames(book), (QStringList{S("PeeWee1"), S("Open2"), S("Open1"), S("Sheet2"), S("Sheet1")}));
        QVERIFY(SheetGrid(book.at(3)).join(QString()).isEmpty());
        QCOMPARE(SheetGrid(book.at(1)), (QStringList{S("Open - 2 Go 2"), S("Div|Place|Name|Horse|Time|Money|WPRA 3")}));
        QCOMPARE(SheetGrid(book.at(0)),
                 (QStringList{S("Pee[Wee] - 1 Go 1"), S("Div|Place|Name|Horse|Time|Money|WPRA 3"), S(""), S("NT||Tot")}));
        // district 3 holds only Cy Dee's two memberships
        QCOMPARE(SheetGrid(book.at(2)).mid(2),
                 (QStringList{S("1D|#1|Ann Bee|Rio|#15.123|#100"), S("|#2|Cy Dee|Blue|#15.2|#0|B2"), S(""),
                              S("2D|#1|Cy Dee|Dash|#15.7||A1"), S("|#2|Bo Fay|Star|#15.9"), S(""), S("NT||=1+1|Rio")}));
        const QJsonArray all = Export([](const QString &f) { ExportResultsXls(f, S("WPRA"), QString()); }, S("r2.xlsx"));
        QCOMPARE(SheetGrid(all.at(1)).at(1), S("Div|Place|Name|Horse|Time|Money|WPRA "));
        QCOMPARE(SheetGrid(all.at(2)).mid(2),
                 (QStringList{S("1D|#1|Ann Bee|Rio|#15.123|#100|007"), S("|#2|Cy Dee|Blue|#15.2|#0|B2"), S(""),
                              S("2D|#1|Cy Dee|Dash|#15.7||A1"), S("|#2|Bo Fay|Star|#15.9"), S(""),
                              S("NT||=1+1|Rio|||007")}));
    }

    // The export puts a round's rows in order itself: the same order as
    // the database's, nulls, blanks at the end and characters past the
    // first plane included.
    void resultsOrderIsTheDatabases()
    {
        TConnected c;
        Select(QString(), 0);
        MakeEvent();
        MakeClass(S("Open"), 1);
        MakeRound(S("Open"), 1);
        const QVariant none;
        const QVariantList divs{none, S(""), S("1D"), S("1D "), S("a"), S("B"), S("\u00e9"), S("\uff21"),
                                S("\U0001F600"), S("A\t"), S("A")};
        const QVariantList places{none, 2, 1, 1};
        const QVariantList times{none, 15.5, 15.25, 15.5, none};
        int i = 0;
        for (const QVariant &div : divs)
            for (int k = 0; k < 3; ++k, ++i)
                AddEntry(S("Open"), 1, S("R%1").arg(i),
                         {{S("RIDERID"), i % 7}, {S("DIV"), div}, {S("PLACE"), places[i % places.size()]},
                          {S("RTIME"), times[i % times.size()]}});
        Member(1, 1, S("WPRA"), S("A1"), QString(), S("3"));
        Member(1, 2, S("WPRA"), S("A2"));
        Member(1, 3, S("WPRA"), S("A3"), QString(), S("10"));
        Member(2, 1, S("WPRA"), S("B1"), QString(), S("3 "));
        Member(2, 2, S("WPRA"), S("B2"), QString(), S("3"));
        const QString sql = S("SELECT r.REC, r.DIV, r.PLACE, r.RNAME, r.HORSE, r.RTIME, r.RMONEY, m.REC, m.MEMBER, "
                              "m.HORSE, m.DISTRICT FROM Riders r LEFT JOIN Members m ON m.Association = r.Association "
                              "AND m.RIDERID = r.RIDERID AND m.Assoc = 'WPRA' WHERE r.Association = :Association");
        auto sorted = LocalQuery(sql + S(" ORDER BY r.DIV, r.PLACE, r.RTIME, r.REC, m.Assoc, m.District, m.REC"),
                                 {{S("Association"), Assoc}});
        sorted->Open();
        auto read = LocalQuery(sql + S(" ORDER BY r.REC DESC"), {{S("Association"), Assoc}});
        read->Open();
        std::vector<ExportCalc::TResultRow> rows;
        for (int r = 0; r < read->RecordCount(); ++r) {
            ExportCalc::TResultRow row;
            QVariant *to[] = {&row.Rec,  &row.Div,       &row.Place,  &row.Name,        &row.Horse,   &row.Time,
                              &row.Money, &row.MemberRec, &row.Member, &row.MemberHorse, &row.District};
            for (int f = 0; f < 11; ++f)
                *to[f] = read->RowValue(r, f);
            rows.push_back(row);
        }
        ExportCalc::SortResults(rows);
        QStringList want, got;
        for (int r = 0; r < sorted->RecordCount(); ++r)
            want << sorted->RowValue(r, 0).toString() + u'/' + sorted->RowValue(r, 7).toString();
        for (const auto &row : rows)
            got << row.Rec.toString() + u'/' + row.MemberRec.toString();
        QCOMPARE(got.size(), 48);
        QCOMPARE(got, want);
    }

    // Rows this workstation changed and has not committed yet are in the
    // export too (the rounds are then read on its own connection).
    void resultsShowUncommittedChanges()
    {
        TConnected c;
        Select(QString(), 0);
        MakeEvent();
        MakeClass(S("Open"), 1);
        MakeRound(S("Open"), 1);
        MakeRound(S("Open"), 2);
        AddEntry(S("Open"), 1, S("Ann Bee"), {{S("DIV"), S("1D")}, {S("PLACE"), 1}});
        AddEntry(S("Open"), 2, S("Ann Bee"), {{S("DIV"), S("1D")}, {S("PLACE"), 1}});
        ServerMod->BKDatabase->ExecSQL(S("UPDATE Riders SET RNAME = 'Cy Dee' WHERE Association = :A"), {{S("A"), Assoc}});
        QVERIFY(ServerMod->BKTransaction->Dirty());
        const QJsonArray book = Export([](const QString &f) { ExportResultsXls(f, S("WPRA"), QString()); }, S("u.xlsx"));
        QCOMPARE(SheetGrid(book.at(0)).mid(2), QStringList{S("1D|#1|Cy Dee")});
        QCOMPARE(SheetGrid(book.at(1)).mid(2), QStringList{S("1D|#1|Cy Dee")});
        ServerMod->BKTransaction->Rollback();
    }

    void chargesWorkbook()
    {
        TConnected c;
        Select(QString(), 0);
        MakeEvent();
        MakeClass(S("Open"), 1);
        MakeRound(S("Open"), 1);
        MakeClass(S("Stalls"), 2, {{S("RACE"), false}});
        MakeRound(S("Stalls"), 1, {{S("RNAME"), S("Friday")}});
        MakeRound(S("Stalls"), 2, {{S("RNAME"), S("Saturday")}});
        MakeClass(S("Shavings/Bags"), 3, {{S("RACE"), false}});
        MakeRound(S("Shavings/Bags"), 1, {{S("RNAME"), S("Bag")}});
        AddLine({{S("ECLASS"), S("Stalls")}, {S("ROUND_NUM"), 2}, {S("USERCODE"), S("AB")}, {S("JDATE"), QDate(2026, 5, 1)},
                 {S("RNAME"), S("Ann Bee")}, {S("HORSE"), S("Dash")}, {S("RMEMO"), S("=Stall 4")}, {S("GOS"), 1},
                 {S("RLOC"), S("007")}, {S("CREDIT"), S("35.00")}});
        AddLine({{S("ECLASS"), S("Stalls")}, {S("ROUND_NUM"), 2}, {S("RNAME"), S("Cy Dee")}});
        const QJsonArray book = Export([](const QString &f) { ExportChargesXls(f); }, S("ch.xlsx"));
        QCOMPARE(SheetNames(book), (QStringList{S("ShavingsBags1"), S("Stalls2"), S("Stalls1"), S("Sheet1")}));
        QCOMPARE(SheetGrid(book.at(1)), (QStringList{S("Stalls - 2 Saturday"), S("Rnd|User|Date|Name|Animal|Memo|Gos|RLoc|Fee"),
                                                     S("#2|AB|@2026-05-01|Ann Bee|Dash|=Stall 4|#1|007|#35"),
                                                     S("#2|||Cy Dee")}));
        QCOMPARE(SheetGrid(book.at(2)).size(), 2);
    }

    void pointsWorkbook()
    {
        TConnected c;
        Select(QString(), 0);
        const auto record = [](int rec, const QString &assoc, const QDate &date, const QString &name) {
            Put(S("MbrResults"), {{S("REC"), rec}, {S("USERNAME"), S("ADMIN")}, {S("ASSOCIATION"), Assoc},
                                  {S("ASSOC"), assoc}, {S("STATE"), S("IA")}, {S("DISTRICT"), S("03")},
                                  {S("ENAME"), name}, {S("EDATE"), date}, {S("MBRENTRIES"), 3}, {S("ENTRIES"), 9},
                                  {S("EMONEY"), S("500.00")}, {S("ADDED"), S("50.00")}, {S("EFORMAT"), S("4D")}});
        };
        const auto section = [](int rec, int pkey, const QString &cls, const QString &div, const QString &fastest) {
            Put(S("MbrResultsTime"), {{S("REC"), rec}, {S("USERNAME"), S("ADMIN")}, {S("PKEY"), pkey},
                                      {S("ECLASS"), cls}, {S("EORDER"), 1}, {S("DIV"), div}, {S("FASTEST"), fastest}});
        };
        const auto placing = [](int rec, int pkey, const QString &div, int place, const QString &name) {
            Put(S("MbrResultsDet"), {{S("REC"), rec}, {S("USERNAME"), S("ADMIN")}, {S("PKEY"), pkey},
                                     {S("ECLASS"), S("Open")}, {S("EORDER"), 1}, {S("DIV"), div}, {S("PLACE"), place},
                                     {S("RNAME"), name}, {S("RTIME"), 15.5}, {S("RMONEY"), S("20.00")},
                                     {S("MEMBER"), S("007")}, {S("POINTS"), 10 - place}});
        };
        record(1, S("WPRA"), QDate(2026, 4, 1), S("April"));
        record(2, S("WPRA"), QDate(2026, 5, 1), S("May"));
        record(3, S("NBHA"), QDate(2026, 3, 1), S("March"));
        section(11, 1, S("Open"), S("1D"), S("15.123"));
        section(12, 1, S("Open"), S("2D"), S("15.9"));
        for (int p = 1; p <= 3; ++p)
            placing(20 + p, 1, S("1D"), p, S("P%1").arg(p));
        placing(30, 1, S("2D"), 1, S("Q1"));
        const QJsonArray book = Export([](const QString &f) { ExportPointsXls(f); }, S("p.xlsx"));
        QCOMPARE(SheetNames(book), (QStringList{S("NBHA"), S("WPRA"), S("Sheet1")}));
        const QStringList wpra = SheetGrid(book.at(1));
        // May first: 10 heading rows and two empty rows; then April's 21 rows
        QCOMPARE(wpra.mid(0, 11), (QStringList{S("State:|IA"), S("District:|03"), S("Event Name:|May"),
                                                S("Event Date:|@2026-05-01"), S("Member Entries:|#3"),
                                                S("Total Entries:|#9"), S("Total Money Paid:|#500"),
                                                S("Added Money:|#50"), S("Format Used:|4D"), S(""), S("")}));
        QCOMPARE(wpra.at(13), S("Event Name:|April"));
        QCOMPARE(wpra.mid(21),
                 (QStringList{S("Open  1D|Fastest Time: |#15.123"), S("Place|Name|Time|Money|Member #|Points"),
                              S("#1|P1|#15.5|#20|007|#9"), S("#2|P2|#15.5|#20|007|#8"), S("#3|P3|#15.5|#20|007|#7"),
                              S(""), S("Open  2D|Fastest Time: |#15.9"), S("Place|Name|Time|Money|Member #|Points"),
                              S("#1|Q1|#15.5|#20|007|#9")}));
        QCOMPARE(SheetGrid(book.at(0)).at(2), S("Event Name:|March"));
    }

    void databaseWorkbook()
    {
        TConnected c;
        Select(QString(), 0);
        Contestants();
        // Ann Bee: a check with two lines and two ledger lines
        const int check = AddLine({{S("RIDERID"), 1}, {S("CCHECK"), true}, {S("RCHECK"), 1001}, {S("STATUS"), S("Printed")},
                                   {S("JDATE"), QDate(2026, 5, 2)}, {S("RNAME"), S("Ann Bee")}, {S("ACCOUNT"), 1000},
                                   {S("RMEMO"), S("Winnings")}, {S("CREDIT"), S("60.00")}});
        const int l1 = AddLine({{S("RIDERID"), 1}, {S("CKEY"), check}, {S("ACCOUNT"), 2000}, {S("RMEMO"), S("Open 1D")},
                                {S("DEBIT"), S("40.00")}});
        const int l2 = AddLine({{S("RIDERID"), 1}, {S("CKEY"), check}, {S("ACCOUNT"), 2000}, {S("RMEMO"), S("Open 2D")},
                                {S("DEBIT"), S("20.00")}});
        const QJsonArray book = Export([](const QString &f) { ExportDBXls(f); }, S("db.xlsx"));
        QCOMPARE(SheetNames(book), (QStringList{S("NBHA Database"), S("Sheet1")}));
        const QStringList g = SheetGrid(book.at(0));
        QCOMPARE(g.mid(1, 5), (QStringList{S("=1+1|007|||1-2"), S("Check|Status|Void|Date|Name|Account|Memo|Debit|Credit"), S(""),
                                            S("Folio|Date|Name|Horse|Account|Memo|Gos|Price|Debit|Credit"),
                                            S("||||||||#0|#0")}));
        // Ann Bee from row 7: three animals meet the check block, the
        // ledger starts below both
        QCOMPARE(g.mid(6, 10),
                 (QStringList{S("Ann Bee|||05001|||@2001-02-03|||Dash|NBHA|007"),
                              S("Check|Status|Void|Date|Name|Account|Memo|Debit|Credit|Blue"),
                              S("#1001|Printed|FALSE|@2026-05-02|Ann Bee|#1000|Winnings||#60|Rio"),
                              S("|||||#2000|Open 1D|#40"), S("|||||#2000|Open 2D|#20"), S(""),
                              S("Folio|Date|Name|Horse|Account|Memo|Gos|Price|Debit|Credit"),
                              QStringLiteral("#%1||||#2000|Open 1D|||#40").arg(l1),
                              QStringLiteral("#%1||||#2000|Open 2D|||#20").arg(l2),
                              S("||||||||=SUM(I14:I15)|=SUM(J14:J15)")}));
        QCOMPARE(g.last(), S("<Finished>"));
        QCOMPARE(g.at(g.size() - 2), S(""));
    }
};

QTEST_MAIN(TestExports)
#include "test_exports.moc"
