// Contestant search and lists: the criteria filter run against a fixture,
// the lists it reopens, the point-of-sale name, and the printed contestant
// information, balances and labels.

#include <QRegularExpression>
#include <QPageSize>
#include <QTemporaryDir>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <future>
#include <thread>

#include "core/AssocU.h"
#include "core/LedgerBalancesU.h"
#include "core/PrnObjects.h"
#include "core/QryModU.h"
#include "events/EventsU.h"
#include "platform/DataSetU.h"
#include "platform/PrinterU.h"
#include "testing/ProgramU.h"

using namespace Testing;

namespace {

// The flags stand in the order AddName takes them, so AddFixture can pass a row straight through.
// The text is held as string literals, which live as long as the program.
struct TName {
    int RiderID;
    const char *Association, *Last, *First, *CSZ;
    bool Parent, Student, Teacher, Alumn;
};

// Five contestants of two associations, with memberships elsewhere.
const TName Names[] = {
    {1, "NBHA", "Smith", "John", "Fort Worth, TX 76102", true, false, false, false},
    {2, "NBHA", "Smithers", "Ann", "Tulsa, OK 74101", false, true, false, false},
    {3, "WPRA", "Jones", "Bob", "Fort Worth, TX 76110", false, false, true, false},
    {4, "WPRA", "Smith", "Cy", "Austin, TX 78701", true, false, false, true},
    {5, "NBHA", "Brown", "Dee", "Austin, TX 78702", false, false, false, false},
};

// The rider number also becomes REC, the address ("3 Main St") and, through the first name, part
// of the row, so a test can work out what the printed pages must show. A number may be used once
// in a test. PHONE is the same for all, and columns such as EVENT, BALANCE and DUE are left to the
// table.
void AddName(int riderID, const QString &association, const QString &last, const QString &first, const QString &csz,
             bool parent = false, bool student = false, bool teacher = false, bool alumn = false)
{
    // The statement carries placeholders only, so the names and places reach the table exactly as
    // given. RNAME is first name, space, last name, while the search test joins them the other way
    // round.
    ServerMod->BKDatabase->ExecSQL(
        QStringLiteral("INSERT INTO AllNames (REC, USERNAME, ASSOCIATION, RIDERID, RNAME, LAST_NAME, FIRST_NAME, ADDRESS, "
                       "CSZ, PHONE, EMAIL, PARENT, STUDENT, TEACHER, ALUMN) VALUES (:Rec, 'ADMIN', :Association, :RiderID, "
                       ":RName, :Last, :First, :Address, :CSZ, '555', :Email, :Parent, :Student, :Teacher, :Alumn)"),
        {{"Rec", riderID}, {"Association", association}, {"RiderID", riderID}, {"RName", first + u' ' + last},
         {"Last", last}, {"First", first}, {"Address", QStringLiteral("%1 Main St").arg(riderID)}, {"CSZ", csz},
         {"Email", first.toLower() + QStringLiteral("@mail.test")}, {"Parent", parent}, {"Student", student},
         {"Teacher", teacher}, {"Alumn", alumn}});
}

// ASSOCIATION is fixed, while ASSOC is the membership held, and it is ASSOC and DISTRICT that the
// criteria search compares. The record number is used three times: as REC, as AORDER and in the
// member number, so record 7 prints as M7.
void AddMember(int rec, int riderID, const QString &assoc, const QString &district)
{
    ServerMod->BKDatabase->ExecSQL(QStringLiteral("INSERT INTO Members (REC, ASSOCIATION, RIDERID, AORDER, ASSOC, DISTRICT, "
                                                  "MEMBER, HORSE) VALUES (:Rec, 'NBHA', :RiderID, :Rec, :Assoc, "
                                                  ":District, :Member, 'Dash')"),
                                   {{"Rec", rec}, {"RiderID", riderID}, {"Assoc", assoc}, {"District", district},
                                    {"Member", QStringLiteral("M%1").arg(rec)}});
}

void AddFixture()
{
    for (const TName &n : Names)
        AddName(n.RiderID, QString::fromLatin1(n.Association), QString::fromLatin1(n.Last),
                QString::fromLatin1(n.First), QString::fromLatin1(n.CSZ), n.Parent, n.Student, n.Teacher, n.Alumn);
    // Each membership is in another association than the contestant's own. Riders 1, 2 and 5
    // belong to NBHA by their own column, riders 3 and 4 by membership, so a search that looks in
    // the wrong place returns other people. Rider 2 has no membership at all.
    AddMember(1, 1, QStringLiteral("WPRA"), QStringLiteral("D1"));
    AddMember(2, 3, QStringLiteral("NBHA"), QStringLiteral("D2"));
    AddMember(3, 4, QStringLiteral("NBHA"), QStringLiteral("D1"));
    AddMember(4, 5, QStringLiteral("AQHA"), QStringLiteral("D2"));
}

QStringList Column(TDataSet &q, const QString &field)
{
    // Read without moving: moving through the contestants makes each current.
    QStringList out;
    // RowValue takes a row and a column number, so the field is looked up by name once, before the
    // loop.
    const int index = q.FieldByName(field)->Index;
    for (int i = 0; i < q.RecordCount(); ++i)
        out << q.RowValue(i, index).toString();
    return out;
}

// The printer is shared, and the file name must be set before the print call that is to write it.
// Each test therefore calls this first, prints, and then reads the returned path back as text.
QString PrintTo(const QString &dir, const QString &name)
{
    const QString pdf = dir + u'/' + name + QStringLiteral(".pdf");
    Printer()->SetOutputFileName(pdf);
    return pdf;
}

// The lines of the printed text that contain the word.
QStringList LinesWith(const QString &text, const QString &word)
{
    // Columns printed far apart come back with runs of spaces between them. Simplifying each line
    // leaves single spaces, so the expected lines can be written plainly. The word is matched with
    // its case and also inside longer words: "First" finds "First1".
    QStringList out;
    for (const QString &l : text.split(u'\n'))
        if (l.contains(word))
            out << l.simplified();
    return out;
}

} // namespace

// Qt runs each private slot as one test, and a slot ending in _data feeds the slot of the same
// name. Every test makes its own TConnected, so rider numbers start again at 1, but it must set
// the fields of the global SysObj and EventObj it depends on.
class TestContestants : public QObject {
    Q_OBJECT

private slots:
    // Each row is one run of contestantQuery. The expected names are written last name first and
    // stand in the order the query must return them, by last name and then first name, so rider 4
    // comes before rider 1.
    void contestantQuery_data()
    {
        // The column names and types must match the QFETCH lines in contestantQuery, and the text
        // list must hold four entries, because it is read by position.
        QTest::addColumn<QStringList>("text"); // last, csz, assoc, district
        QTest::addColumn<QString>("flags");     // P S T A
        QTest::addColumn<QStringList>("expected");
        const QStringList all{"Brown Dee", "Jones Bob", "Smith Cy", "Smith John", "Smithers Ann"};
        // An unset flag does not filter: with no criteria the parents, students, teachers and the
        // contestant with no flag are all listed.
        QTest::newRow("nothing") << QStringList{"", "", "", ""} << "" << all;
        QTest::newRow("association alone: own association")
            << QStringList{"", "", "NBHA", ""} << "" << QStringList{"Brown Dee", "Smith John", "Smithers Ann"};
        // A last name beside the association switches the association from the contestant's own
        // column to the memberships. Riders 3 and 4 hold one in NBHA and only rider 4 is a Smith;
        // rider 1, whose own association it is, drops out.
        QTest::newRow("association and last name: membership")
            << QStringList{"Smith", "", "NBHA", ""} << "" << QStringList{"Smith Cy"};
        QTest::newRow("last name alone matches as typed")
            << QStringList{"Smith", "", "", ""} << "" << QStringList{"Smith Cy", "Smith John"};
        // A percent sign the user types still works as a wildcard, which brings in Smithers;
        // without it, as in the row before, the name must match whole.
        QTest::newRow("typed wildcard acts")
            << QStringList{"Smith%", "", "", ""} << "" << QStringList{"Smith Cy", "Smith John", "Smithers Ann"};
        // "mit" has no wildcard and yet finds Smith, because a place is given too. Worth leaves
        // riders 1 and 3, and only rider 1 has "mit" in the last name.
        QTest::newRow("with a place the last name matches inside")
            << QStringList{"mit", "Worth", "", ""} << "" << QStringList{"Smith John"};
        // TX leaves riders 1, 3, 4 and 5. Of these, 3 and 4 are members of NBHA; 1 and 5 only have
        // it as their own association.
        QTest::newRow("place and association: membership")
            << QStringList{"", "TX", "NBHA", ""} << "" << QStringList{"Jones Bob", "Smith Cy"};
        QTest::newRow("place, association and district")
            << QStringList{"", "TX", "NBHA", "D1"} << "" << QStringList{"Smith Cy"};
        // The district counts here only together with an association. If it were applied, riders 1
        // and 4 alone would remain of the four in TX.
        QTest::newRow("place and district: district ignored")
            << QStringList{"", "TX", "", "D1"} << "" << QStringList{"Brown Dee", "Jones Bob", "Smith Cy", "Smith John"};
        // Without other criteria the district is looked up in the memberships of any association:
        // rider 3 has D2 in one and rider 5 in another.
        QTest::newRow("district alone: membership")
            << QStringList{"", "", "", "D2"} << "" << QStringList{"Brown Dee", "Jones Bob"};
        QTest::newRow("association and district")
            << QStringList{"", "", "NBHA", "D2"} << "" << QStringList{"Jones Bob"};
        QTest::newRow("last name and district: district ignored")
            << QStringList{"Smith", "", "", "D1"} << "" << QStringList{"Smith Cy", "Smith John"};
        QTest::newRow("parents") << QStringList{"", "", "", ""} << "P" << QStringList{"Smith Cy", "Smith John"};
        // Flags narrow the list together. Riders 1 and 4 are parents, but only rider 4 is also an
        // alumn; if either flag were enough, rider 1 would be listed as well.
        QTest::newRow("parents and alumni") << QStringList{"", "", "", ""} << "PA" << QStringList{"Smith Cy"};
        QTest::newRow("students") << QStringList{"", "", "", ""} << "S" << QStringList{"Smithers Ann"};
        QTest::newRow("teachers in a place") << QStringList{"", "Worth", "", ""} << "T" << QStringList{"Jones Bob"};
        // The apostrophe would end a quoted string if the name were pasted into the SQL. The query
        // has to open without an error and find nobody.
        QTest::newRow("quote in a name") << QStringList{"O'Brien", "", "", ""} << "" << QStringList{};
    }

    // Runs once for each data row: the fixture is stored, the criteria are turned into SQL with
    // parameters, and the names read from the opened query are compared, order included.
    void contestantQuery()
    {
        QFETCH(QStringList, text);
        QFETCH(QString, flags);
        QFETCH(QStringList, expected);
        TConnected c;
        AddFixture();
        const TBuiltQuery built = BuildContestantQuery(text[0], text[1], text[2], text[3], flags.contains(u'P'),
                                                       flags.contains(u'S'), flags.contains(u'T'), flags.contains(u'A'));
        // Empty criteria are skipped because every string contains the empty string, so the check
        // would fail for them whatever the SQL is.
        for (const QString &t : text)
            if (!t.isEmpty())
                QVERIFY(!built.SQL.contains(t)); // typed values are parameters only
        // The query starts without SQL. ApplyTo has to come before Open, since it supplies both
        // the statement and the values of its parameters.
        auto q = LocalQuery(QString());
        built.ApplyTo(*q);
        q->Open();
        QStringList got;
        for (q->First(); !q->Eof(); q->Next())
            got << q->FieldByName(QStringLiteral("LAST_NAME"))->AsString() + u' ' +
                       q->FieldByName(QStringLiteral("FIRST_NAME"))->AsString();
        QCOMPARE(got, expected);
    }

    // The refresh takes its input from SysObj: the association, the name to stand on and the sort
    // order. It writes the contestant it lands on back to SysObj, so the lists and the current
    // contestant are checked together.
    void refreshContestants()
    {
        TConnected c;
        AddFixture();
        SysObj->Association = QStringLiteral("NBHA");
        // The name to find is only part of "John Smith" and in lower case. The refresh must still
        // land on rider 1 and put the full name in its place.
        SysObj->RName = QStringLiteral("john");
        SysObj->ByLast = false;
        RefreshContestants();
        TQuery &q = *QryMod->NamesQry;
        // Sorted by full name, with the two WPRA contestants left out. Column does not move the
        // query, so the checks of SysObj below still see where the refresh itself left it.
        QCOMPARE(Column(q, QStringLiteral("RNAME")), (QStringList{"Ann Smithers", "Dee Brown", "John Smith"}));
        QVERIFY(q.FieldByName(QStringLiteral("RNAME"))->Visible);
        QVERIFY(!q.FieldByName(QStringLiteral("LAST_NAME"))->Visible);
        QCOMPARE(SysObj->RiderID, 1);
        QCOMPARE(SysObj->RName, QStringLiteral("John Smith"));
        // Both flags must be in their resting state after a refresh, with updating off and
        // scrolling on.
        QVERIFY(!SysObj->UpDating);
        QVERIFY(SysObj->Scrolling);

        // By last name the order becomes Brown, Smith, Smithers, and the grid shows the two name
        // parts in place of the full name.
        SysObj->ByLast = true;
        SysObj->RName = QStringLiteral("nobody");
        RefreshContestants();
        QCOMPARE(Column(q, QStringLiteral("RNAME")), (QStringList{"Dee Brown", "John Smith", "Ann Smithers"}));
        QVERIFY(!q.FieldByName(QStringLiteral("RNAME"))->Visible);
        QVERIFY(q.FieldByName(QStringLiteral("LAST_NAME"))->Visible && q.FieldByName(QStringLiteral("FIRST_NAME"))->Visible);
        QCOMPARE(SysObj->RName, QStringLiteral("Dee Brown")); // no match: the first row

        // The lookup list stays sorted by full name although ByLast is still set.
        RefreshNamesLookup();
        QCOMPARE(Column(*QryMod->NamesLuQry, QStringLiteral("RNAME")),
                 (QStringList{"Ann Smithers", "Dee Brown", "John Smith"}));
        ServerMod->BKDatabase->ExecSQL(QStringLiteral(
            "INSERT INTO Horses (REC, USERNAME, ASSOCIATION, RIDERID, HORDER, HORSE) VALUES (1, 'ADMIN', 'NBHA', 5, 1, 'Dash')"));
        ServerMod->BKDatabase->ExecSQL(QStringLiteral(
            "INSERT INTO Horses (REC, USERNAME, ASSOCIATION, RIDERID, HORDER, HORSE) VALUES (2, 'ADMIN', 'NBHA', 1, 1, 'Bolt')"));
        // The horse lookup follows the rider number in SysObj. Each of two riders has a horse, so
        // a list that ignored the rider would show both.
        SysObj->RiderID = 5;
        RefreshHorsesLookup();
        QCOMPARE(Column(*QryMod->HorsesLuQry, QStringLiteral("HORSE")), QStringList{QStringLiteral("Dash")});
    }

    // The count shown is the association's whole list, read from its count
    // rows: they follow every contestant stored, moved and deleted, here
    // and on another workstation, and past a few are folded into one.
    void countsTheWholeAssociation()
    {
        TConnected c;
        AddFixture();
        SysObj->Association = QStringLiteral("NBHA");
        // With the three from the fixture this makes 43 contestants, far more separate changes
        // than the count rows are allowed to pile up.
        for (int i = 0; i < 40; ++i)
            AddName(100 + i, QStringLiteral("NBHA"), QStringLiteral("Rider%1").arg(i), QStringLiteral("Al"), QString());
        // Counts the contestants themselves, as the figure that the sum of the count rows must
        // agree with.
        const auto counted = [](const QString &assoc) {
            return One(QStringLiteral("SELECT COUNT(*) FROM AllNames WHERE Association = '%1'").arg(assoc)).toInt();
        };
        const auto countRows = [] {
            return One(QStringLiteral("SELECT COUNT(*) FROM NameCounts WHERE Association = 'NBHA'")).toInt();
        };
        RefreshContestants();
        QCOMPARE(QryMod->NamesQry->RecordCount(), 43);
        // The refresh has folded the count rows by now, so one row stands for all 43.
        ServerMod->BKTransaction->CommitRetaining();
        QCOMPARE(countRows(), 1);

        // Rider 3 moves in and two contestants go: 43 + 1 - 2 = 42. The change to the notes
        // touches neither the association nor the number of contestants, so it must not count.
        ServerMod->BKDatabase->ExecSQL(QStringLiteral("UPDATE AllNames SET Association = 'NBHA' WHERE RiderID = 3"));
        ServerMod->BKDatabase->ExecSQL(QStringLiteral("DELETE FROM AllNames WHERE RiderID IN (100, 101)"));
        ServerMod->BKDatabase->ExecSQL(QStringLiteral("UPDATE AllNames SET Notes = 'x' WHERE RiderID = 102"));
        RefreshContestants();
        QCOMPARE(QryMod->NamesQry->RecordCount(), counted(QStringLiteral("NBHA")));
        QCOMPARE(counted(QStringLiteral("NBHA")), 42);
        // Rider 3 has left this association too, which leaves rider 4 alone.
        SysObj->Association = QStringLiteral("WPRA");
        RefreshContestants();
        QCOMPARE(QryMod->NamesQry->RecordCount(), 1);

        // Another workstation stores a contestant while this one folds, and
        // folds at the same time as this one: neither is lost or counted twice.
        SysObj->Association = QStringLiteral("NBHA");
        for (int i = 0; i < 40; ++i)
            AddName(200 + i, QStringLiteral("NBHA"), QStringLiteral("Late%1").arg(i), QStringLiteral("Bo"), QString());
        // The other connection can see only what is committed, so the new contestants and their
        // count rows must be stored before the thread starts.
        ServerMod->BKTransaction->CommitRetaining();
        // The promise tells this thread when the other one has made its changes but not committed
        // them. Only then does the refresh start, so the two are sure to overlap.
        std::promise<void> held;
        std::future<void> holding = held.get_future();
        QString sideError;
        // The connection is made inside the thread, because Qt allows a database connection to be
        // used only in the thread that created it.
        std::thread side([&] {
            TSideConnection desk(*ServerMod->BKDatabase);
            QSqlDatabase db = desk.Db();
            db.transaction();
            QSqlQuery q(db);
            // One transaction both adds a contestant and begins a fold of its own by deleting the
            // rows of -1. The row of -2 inserted later completes it: two rows of -1 and one of -2
            // give the same sum.
            if (!q.exec(QStringLiteral("INSERT INTO AllNames (REC, USERNAME, ASSOCIATION, RIDERID, RNAME) VALUES "
                                       "(900, 'ADMIN', 'NBHA', 900, 'Cy Desk')"))
                || !q.exec(QStringLiteral("DELETE FROM NameCounts WHERE Association = 'NBHA' AND N = -1")))
                sideError = q.lastError().text();
            // Reached even when a statement has failed, since the main thread would otherwise wait
            // for ever. The pause that follows keeps the transaction open while the refresh runs.
            held.set_value();
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            if (!q.exec(QStringLiteral("INSERT INTO NameCounts (Association, N) VALUES ('NBHA', -2)")) || !db.commit())
                sideError = q.lastError().text();
        });
        holding.wait();
        RefreshContestants();
        // The join comes before any check. A failed check returns from the test, and destroying a
        // thread that is still joinable ends the program; it also makes sideError safe to read
        // here.
        side.join();
        QVERIFY2(sideError.isEmpty(), qPrintable(sideError));
        QCOMPARE(QryMod->NamesQry->RecordCount(), counted(QStringLiteral("NBHA")));
        // One more refresh, now with no other transaction open, must give the same count. In all
        // it is 42 + 40 late ones + 1 from the other connection = 83.
        RefreshContestants();
        QCOMPARE(QryMod->NamesQry->RecordCount(), counted(QStringLiteral("NBHA")));
        QCOMPARE(counted(QStringLiteral("NBHA")), 83);
    }

    // The section list depends on the event and section in SysObj and on the view's caption. The
    // sale in section 3 must not appear in any view, although it is due.
    void sectionNamesAndRetailNames()
    {
        TConnected c;
        SysObj->UserName = QStringLiteral("ADMIN");
        SysObj->Association = QStringLiteral("NBHA");
        SysObj->Event = 4;
        SysObj->Section = 2;
        // Stores a name as a sale of event 4. The rider number is bound once and fills both REC
        // and RIDERID.
        auto sale = [](int riderID, const QString &name, int section, bool due) {
            ServerMod->BKDatabase->ExecSQL(
                QStringLiteral("INSERT INTO AllNames (REC, USERNAME, ASSOCIATION, EVENT, SECTION, RIDERID, RNAME, DUE) "
                               "VALUES (:Rec, 'ADMIN', 'NBHA', 4, :Section, :Rec, :RName, :Due)"),
                {{"Rec", riderID}, {"Section", section}, {"RName", name}, {"Due", due}});
        };
        sale(1, QStringLiteral("Owes"), 2, true);
        sale(2, QStringLiteral("Paid"), 2, false);
        sale(3, QStringLiteral("Other section"), 3, true);
        TQuery &q = *QryMod->rNamesQry;
        RefreshSectionNames(QStringLiteral("View Open"));
        QCOMPARE(Column(q, QStringLiteral("RNAME")), QStringList{QStringLiteral("Owes")});
        RefreshSectionNames(QStringLiteral("View Closed"));
        QCOMPARE(Column(q, QStringLiteral("RNAME")), QStringList{QStringLiteral("Paid")});
        RefreshSectionNames(QStringLiteral("View All"));
        QCOMPARE(Column(q, QStringLiteral("RNAME")), (QStringList{"Owes", "Paid"}));
        // An unknown caption must leave the list as it was: same SQL, still open.
        const QString before = q.SQL();
        RefreshSectionNames(QStringLiteral("Something else"));
        QCOMPARE(q.SQL(), before);
        QVERIFY(q.Active());

        // Adding a name has to store it at once. The list is back in browse state, the new name is
        // current, and a separate query finds the row marked due in the current event and section.
        AddRetailName(QStringLiteral("Walk In"));
        QCOMPARE(q.State(), TDataSetState::Browse);
        QCOMPARE(SysObj->RName, QStringLiteral("Walk In"));
        auto stored = LocalQuery(QStringLiteral("SELECT Due, Event, Section FROM AllNames WHERE RName = 'Walk In'"));
        stored->Open();
        QCOMPARE(stored->RecordCount(), 1);
        QVERIFY(stored->Fields().at(0)->AsBoolean());
        QCOMPARE(stored->Fields().at(1)->AsInteger(), 4);
        QCOMPARE(stored->Fields().at(2)->AsInteger(), 2);
    }

    void labelsThreeAcross()
    {
        TConnected c;
        TDialogRecorder dialogs;
        QTemporaryDir out;
        for (int i = 1; i <= 8; ++i)
            AddName(i, QStringLiteral("NBHA"), QStringLiteral("Last%1").arg(i), QStringLiteral("First%1").arg(i),
                    QStringLiteral("Town%1, TX").arg(i));
        SysObj->PName = QStringLiteral("Acme Rodeos");
        auto list = LocalQuery(QStringLiteral("SELECT * FROM AllNames ORDER BY RiderID"));
        list->Open();
        // Seven of the eight, the fourth left out.
        const QString pdf = PrintTo(out.path(), QStringLiteral("labels"));
        // The numbers are row positions in the list, counted from 0, so leaving out 3 drops the
        // fourth contestant.
        PrintLabels({list.get(), {0, 1, 2, 4, 5, 6, 7}});
        const QString text = PdfText(pdf);
        QVERIFY(text.contains(QStringLiteral("Brennick Labels")));
        QVERIFY(text.contains(QStringLiteral("Acme Rodeos")));
        const QStringList names = LinesWith(text, QStringLiteral("First"));
        // The labels close up over the one left out: seven make rows of three, three and one, and
        // First5 starts the second row.
        QCOMPARE(names, (QStringList{"First1 Last1 First2 Last2 First3 Last3", "First5 Last5 First6 Last6 First7 Last7",
                                     "First8 Last8"}));
        QCOMPARE(LinesWith(text, QStringLiteral("Main St")).first(), QStringLiteral("1 Main St 2 Main St 3 Main St"));
        QCOMPARE(LinesWith(text, QStringLiteral("Town")).last(), QStringLiteral("Town8, TX"));
    }

    // 36 labels at three across are twelve rows. Row 11 holds 31 to 33 and row 12 holds 34 to 36,
    // so F31 and F34 show on which side of the page break each row fell.
    void labelsTurnThePageAfterElevenRows()
    {
        TConnected c;
        QTemporaryDir out;
        QList<int> all;
        for (int i = 1; i <= 36; ++i) {
            AddName(i, QStringLiteral("NBHA"), QStringLiteral("L%1").arg(i), QStringLiteral("F%1").arg(i),
                    QStringLiteral("C%1").arg(i));
            // Row positions start at 0 while the contestants are numbered from 1.
            all << i - 1;
        }
        auto list = LocalQuery(QStringLiteral("SELECT * FROM AllNames ORDER BY RiderID"));
        list->Open();

        // Paper long enough for eleven rows: the twelfth starts page 2.
        Printer()->SetPageSize(QPageSize(QSizeF(8.5, 40), QPageSize::Inch));
        QString pdf = PrintTo(out.path(), QStringLiteral("long"));
        PrintLabels({list.get(), all});
        QCOMPARE(PdfPageCount(pdf), 2);
        QVERIFY(PdfText(pdf, 1).contains(QStringLiteral("F31 L31")));
        QVERIFY(!PdfText(pdf, 1).contains(QStringLiteral("F34 L34")));
        // The words of the heading may be spaced apart on the page, so the text is simplified
        // before it is searched.
        QVERIFY(PdfText(pdf, 2).simplified().contains(QStringLiteral("Brennick Labels cont. page 2")));
        QVERIFY(PdfText(pdf, 2).contains(QStringLiteral("F34 L34")));

        // On letter paper fewer rows fit, and no label runs off the page.
        Printer()->SetPageSize(QPageSize(QPageSize::Letter));
        pdf = PrintTo(out.path(), QStringLiteral("letter"));
        PrintLabels({list.get(), all});
        const QString text = PdfText(pdf);
        // Every label must be there with its name, address and town. The town is matched as a
        // whole word because C1 also begins C10 to C19.
        for (int i = 1; i <= 36; ++i) {
            QVERIFY2(text.contains(QStringLiteral("F%1 L%1").arg(i)) && text.contains(QStringLiteral("%1 Main St").arg(i)) &&
                         QRegularExpression(QStringLiteral("\\bC%1\\b").arg(i)).match(text).hasMatch(),
                     qPrintable(QString::number(i)));
        }
    }

    // Rider 1 has a membership, five point lines and three horses, and rider 2 has none of these.
    // The detailed print must set the two unequal lists side by side, and leave the table out for
    // rider 2.
    void contestantInformation()
    {
        TConnected c;
        QTemporaryDir out;
        SysObj->Association = QStringLiteral("NBHA");
        SysObj->EName = QStringLiteral("Spring Run");
        SysObj->PName = QStringLiteral("Acme Rodeos");
        EventObj->EDate = QDate(2026, 5, 2);
        AddName(1, QStringLiteral("NBHA"), QStringLiteral("Rider"), QStringLiteral("Three"), QStringLiteral("Waco, TX"));
        AddName(2, QStringLiteral("NBHA"), QStringLiteral("Rider"), QStringLiteral("Bare"), QStringLiteral("Waco, TX"));
        for (int h = 1; h <= 3; ++h)
            ServerMod->BKDatabase->ExecSQL(
                QStringLiteral("INSERT INTO Horses (REC, USERNAME, ASSOCIATION, RIDERID, HORDER, HORSE, AQHA) "
                               "VALUES (:Rec, 'ADMIN', 'NBHA', 1, :Rec, :Horse, :Reg)"),
                {{"Rec", h}, {"Horse", QStringLiteral("Horse%1").arg(h)}, {"Reg", QStringLiteral("R%1").arg(h)}});
        // Record 7 is what the point lines below refer to in MREC; with another number they would
        // not belong to this membership.
        AddMember(7, 1, QStringLiteral("WPRA"), QStringLiteral("D4"));
        for (int p = 1; p <= 5; ++p)
            ServerMod->BKDatabase->ExecSQL(
                QStringLiteral("INSERT INTO MembersDet (REC, ASSOCIATION, RIDERID, MREC, ECLASS, DIV, POINTS, RMONEY) "
                               "VALUES (:Rec, 'NBHA', 1, 7, :Class, '1D', :Points, 12.5)"),
                {{"Rec", p}, {"Class", QStringLiteral("Class%1").arg(p)}, {"Points", p * 10}});
        auto list = LocalQuery(QStringLiteral("SELECT * FROM AllNames ORDER BY RiderID"));
        list->Open();

        QString pdf = PrintTo(out.path(), QStringLiteral("detail"));
        PrintContestantInfo(true, {list.get(), {0, 1}});
        QString text = PdfText(pdf);
        // The gap between the date and the event name may be read back from the PDF as one space
        // or two, so either is accepted.
        QVERIFY(text.contains(QStringLiteral("Saturday, May 2, 2026 Spring Run")) ||
                text.contains(QStringLiteral("Saturday, May 2, 2026  Spring Run")));
        QVERIFY(text.contains(QStringLiteral("Producer: Acme Rodeos")));
        // Five rows: the point lines, the horses in the first three.
        const QStringList rows = LinesWith(text, QStringLiteral("Class"));
        // The size is checked first, so that the rows can be indexed below without running past
        // the end.
        QCOMPARE(rows.size(), 6); // the heading and five rows
        QVERIFY(rows[1].contains(QStringLiteral("WPRA D4 M7 Dash Class1 1D 10 12.50 1 Horse1 R1")));
        QVERIFY(rows[3].contains(QStringLiteral("Class3 1D 30 12.50 3 Horse3 R3")));
        // The fourth row ends with the money, as there are only three horses to fill the columns
        // to its right.
        QVERIFY(rows[4].endsWith(QStringLiteral("Class4 1D 40 12.50")));
        // The contestant with neither horses nor points has no table.
        QCOMPARE(LinesWith(text, QStringLiteral("AQHA")).size(), 1);
        QVERIFY(text.contains(QStringLiteral("Bare Rider")));

        pdf = PrintTo(out.path(), QStringLiteral("plain"));
        // Without the detail flag the point lines are gone and the horses remain. Only row 0 is
        // given, so the second contestant must not be printed.
        PrintContestantInfo(false, {list.get(), {0}});
        text = PdfText(pdf);
        QVERIFY(LinesWith(text, QStringLiteral("Class")).isEmpty());
        QCOMPARE(LinesWith(text, QStringLiteral("Horse")).size(), 4); // the heading and three horses
        QVERIFY(!text.contains(QStringLiteral("Bare Rider")));
    }

    // The figures stored are those of the contestants given: a few read one
    // by one, many in one read of the association; the others keep theirs.
    void storesTheFiguresOfTheContestantsGiven()
    {
        TConnected c;
        SysObj->Association = QStringLiteral("NBHA");
        // Enough riders for the second call below to go past the limit at which the figures are
        // read one by one.
        const int n = 450;
        // Charges get even record numbers and payments the odd ones from 3 up, so they never
        // clash, and 1 stays free for the line of the contestant from elsewhere.
        for (int i = 1; i <= n; ++i) {
            AddName(i, QStringLiteral("NBHA"), QStringLiteral("Rider%1").arg(i), QStringLiteral("Al"), QString());
            // A charge of this event, and for every third one a payment of an
            // earlier event.
            ServerMod->BKDatabase->ExecSQL(
                QStringLiteral("INSERT INTO Journal (REC, USERNAME, ASSOCIATION, EVENT, RIDERID, CREDIT) VALUES (:Rec, "
                               "'ADMIN', 'NBHA', 2, :RiderID, 25)"),
                {{"Rec", 2 * i}, {"RiderID", i}});
            if (i % 3 == 0)
                ServerMod->BKDatabase->ExecSQL(
                    QStringLiteral("INSERT INTO Journal (REC, USERNAME, ASSOCIATION, EVENT, RIDERID, DEBIT) VALUES "
                                   "(:Rec, 'ADMIN', 'NBHA', 1, :RiderID, 40)"),
                    {{"Rec", 2 * i + 1}, {"RiderID", i}});
        }
        // Of another association, with a ledger line of this one's.
        AddName(n + 1, QStringLiteral("WPRA"), QStringLiteral("Elsewhere"), QStringLiteral("Cy"), QString());
        ServerMod->BKDatabase->ExecSQL(
            QStringLiteral("INSERT INTO Journal (REC, USERNAME, ASSOCIATION, EVENT, RIDERID, "
                           "CREDIT) VALUES (1, 'ADMIN', 'NBHA', 2, :RiderID, 5)"),
            {{"RiderID", n + 1}});
        // Shows beginning, balance and due as one string. Each is turned into text with '-' for
        // null, because joining a null would make the whole string null.
        const auto figures = [](int rec) {
            return One(QStringLiteral("SELECT COALESCE(CAST(BEGINNING AS VARCHAR(20)), '-') || '/' || "
                                      "COALESCE(CAST(BALANCE AS VARCHAR(20)), '-') || '/' || "
                                      "COALESCE(CAST(DUE AS VARCHAR(5)), '-') FROM AllNames WHERE Rec = %1")
                           .arg(rec))
                .toString();
        };
        // The payment of 40 in event 1 is the beginning for event 2, and the charge of 25 leaves
        // 15, so nothing is due. Without a payment the beginning is 0 and the balance -25, which
        // is due.
        const QString none = QStringLiteral("-/-/FALSE"), owes = QStringLiteral("0.00/-25.00/TRUE"),
                      paid = QStringLiteral("40.00/15.00/FALSE");
        // Rider 3 is given twice and must not be counted twice. Rider 451 has a ledger line under
        // this association but belongs to another, so nothing is stored for it; rider 2 was not
        // given.
        StoreLedgerBalances(QStringLiteral("NBHA"), 2, {n - 1, 3, n + 1, 3});
        for (const auto &[rec, shown] : {std::pair{n - 1, owes}, {3, paid}, {2, none}, {n + 1, none}})
            QCOMPARE(figures(rec), shown);

        // 449 entries, against four in the call before. The results must follow the same rules:
        // 450 and 6 divide by three and are paid, 448 and 4 owe.
        QList<int> given;
        for (int i = n + 1; i >= 4; --i) // out of order, one twice, riders 1 and 2 left out
            given << i;
        given << 7;
        StoreLedgerBalances(QStringLiteral("NBHA"), 2, given);
        for (const auto &[rec, shown] :
             {std::pair{1, none}, {2, none}, {4, owes}, {6, paid}, {n, paid}, {n - 2, owes}, {n + 1, none}})
            QCOMPARE(figures(rec), shown);
        // A list of one stores that rider alone. The call after it gives no list, which means the
        // whole association, and so rider 2 gets figures at last.
        StoreLedgerBalances(QStringLiteral("NBHA"), 2, {1});
        QCOMPARE(figures(1), owes);
        StoreLedgerBalances(QStringLiteral("NBHA"), 2);
        QCOMPARE(figures(2), owes);
    }

    void contestantsWithBalances()
    {
        // The currency form comes from the default locale, so it is fixed here; on a computer with
        // other settings the expected amounts would look different.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        TConnected c;
        QTemporaryDir out;
        SysObj->Association = QStringLiteral("NBHA");
        SysObj->EName = QStringLiteral("Spring Run");
        EventObj->EDate = QDate(2026, 5, 2);
        AddName(1, QStringLiteral("NBHA"), QStringLiteral("Owes"), QStringLiteral("Ann"), QString());
        AddName(2, QStringLiteral("NBHA"), QStringLiteral("Paid"), QStringLiteral("Bob"), QString());
        AddName(3, QStringLiteral("WPRA"), QStringLiteral("Elsewhere"), QStringLiteral("Cy"), QString());
        AddName(4, QStringLiteral("NBHA"), QStringLiteral("Credit"), QStringLiteral("Dee"), QString());
        // Rider 3 is due as well but of another association, and rider 2 is not due. Both must be
        // missing from the print, each for its own reason.
        ServerMod->BKDatabase->ExecSQL(QStringLiteral("UPDATE AllNames SET Due = TRUE, Balance = 12.5 WHERE RiderID IN (1, 3)"));
        ServerMod->BKDatabase->ExecSQL(QStringLiteral("UPDATE AllNames SET Due = TRUE, Balance = -1280 WHERE RiderID = 4"));
        const QString pdf = PrintTo(out.path(), QStringLiteral("balances"));
        PrintContestantBalances();
        const QString text = PdfText(pdf);
        QVERIFY(text.contains(QStringLiteral("Contestants with Balances")));
        // The balance is money in the user's currency form.
        QCOMPARE(LinesWith(text, QStringLiteral("Ann Owes")), QStringList{QStringLiteral("Ann Owes 555 ann@mail.test $12.50")});
        // A negative balance is printed in parentheses, with the thousands separated.
        QCOMPARE(LinesWith(text, QStringLiteral("Dee Credit")), QStringList{QStringLiteral("Dee Credit 555 dee@mail.test ($1,280.00)")});
        QVERIFY(!text.contains(QStringLiteral("Bob Paid")));
        QVERIFY(!text.contains(QStringLiteral("Cy Elsewhere")));
    }
};

// The class is declared in a .cpp file, so the code moc makes for it has to be included here,
// after the class.
QTEST_MAIN(TestContestants)
#include "test_contestants.moc"
