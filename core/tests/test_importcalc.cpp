// The reading of imported sheets and text files, without a database: what
// each row gives, which rows are passed over and which faults refuse a file.

#include <QTest>

#include "core/ImportCalcU.h"

using namespace ImportCalc;

namespace {

// Builds a sheet in memory. The first list is row 1 in the results and messages, and the sheet
// name is what a message quotes.
TSheetText Sheet(std::vector<QStringList> rows, const QString &name = QStringLiteral("Sheet1"))
{
    return TSheetText{name, std::move(rows)};
}

// The names entries describe the first columns and others those that follow. With {"FirstLast"}
// and {"Notes", "Expires"}, column A is the name, B the notes and C the date.
TContestantLayout Layout(const QStringList &names, const QStringList &others) { return {names, others}; }

} // namespace

// Each test hands rows or text to a reader and looks at three results: Rows with what was read,
// Skipped with what was passed over and why, and Errors with the faults that refuse the file. Row
// numbers count from 1 and include headings and empty rows.
class TestImportCalc : public QObject {
    Q_OBJECT

private slots:
    void contestantNames_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QString>("rname");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        // The double blank between the words and the one at the end both disappear from the
        // composed name.
        QTest::newRow("first last") << QStringList{"FirstLast"} << QStringList{"José  Ñúñez "} << "José Ñúñez"
                                    << "José"
                                    << "Ñúñez";
        QTest::newRow("one word keeps no blank") << QStringList{"FirstLast"} << QStringList{"Cher"} << "Cher"
                                                 << "Cher"
                                                 << "";
        // The comma parts the last name from the first, and RName puts them back in spoken order.
        QTest::newRow("last, first keeps the apostrophe")
            << QStringList{"LastFirst"} << QStringList{"O'Neil, Pat"} << "Pat O'Neil"
            << "Pat"
            << "O'Neil";
        // The name may be spread over two columns. RName is still first name first, and the blanks
        // after Ana are dropped.
        QTest::newRow("last then first columns")
            << QStringList{"Last_Name", "First_Name"} << QStringList{"Peña", "Ana  "} << "Ana Peña"
            << "Ana"
            << "Peña";
        // A skipped column still takes up its place: the 7 is ignored and the name is read from
        // column B.
        QTest::newRow("a skipped column")
            << QStringList{"<skip>", "FirstLast"} << QStringList{"7", "Bo Diddley"} << "Bo Diddley"
            << "Bo"
            << "Diddley";
    }
    void contestantNames()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, cells);
        QFETCH(QString, rname);
        QFETCH(QString, first);
        QFETCH(QString, last);
        const TContestantRows r = ContestantSheet(Sheet({cells}), Layout(names, {}));
        QCOMPARE(r.Rows.size(), size_t(1));
        QCOMPARE(r.Rows[0].RName, rname);
        QCOMPARE(r.Rows[0].FirstName, first);
        QCOMPARE(r.Rows[0].LastName, last);
    }

    void contestantSheetRowsAndEnd()
    {
        // The export's own heading row, an empty row, a row without a name,
        // then the end mark; the row after it is never read.
        const TSheetText s = Sheet(
            {{"Name", "Notes", "Address", "CSZ", "Phone", "Email", "DOB", "SS", "Bio", "Horse", "Assoc", "Member"},
             {"Ann Lee", "", "1 Elm", "Ames, IA", "555", "a@x.test", "3/5/1990", "", "", "Dash", "NBHA", "A17"},
             {},
             {"", "a note only"},
             {"Bo Peep", "", "", "", "", "", "1990-12-01"},
             {"<Finished>"},
             {"Never Read"}});
        const TContestantRows r = ContestantSheet(s, ContestantPreset());
        QVERIFY(r.Errors.empty());
        QCOMPARE(r.Rows.size(), size_t(2));
        const TContestant &ann = r.Rows[0];
        // The heading in row 1 gives no contestant but is counted, so Ann keeps the row number the
        // user sees in the spreadsheet.
        QCOMPARE(ann.Row, 2);
        QCOMPARE(ann.Horses, QStringList{QStringLiteral("Dash")});
        QCOMPARE(ann.Members.size(), size_t(1));
        QCOMPARE(ann.Members[0].Assoc, QStringLiteral("NBHA"));
        QCOMPARE(ann.Members[0].Member, QStringLiteral("A17"));
        // Slashed dates are read month first: 3/5/1990 is the 5th of March. The year-first form in
        // Bo's row is accepted as well.
        QCOMPARE(ann.DOB, QDate(1990, 3, 5));
        QCOMPARE(r.Rows[1].DOB, QDate(1990, 12, 1));
        // Only the row with a note but no name is reported. The heading, the empty row and what
        // follows the end mark are passed over silently.
        QCOMPARE(r.Skipped.size(), size_t(1));
        QCOMPARE(ProblemText(r.Skipped[0]),
                 QStringLiteral("Sheet \"Sheet1\", row 4: the row has no name and was passed over"));
    }

    void aContestantsBlockBringsEveryAnimalAndMembership()
    {
        // The contestants workbook's blocks: animals down column 10, a
        // membership's columns 11 to 13 on its first row, its point rows
        // below it; a row without a name but with a person's field is no
        // part of a block, nor is one after an empty row.
        const TSheetText s =
            Sheet({{"Ann Bee", "", "", "", "", "", "", "", "", "Dash", "NBHA", "007"},
                   {"", "", "", "", "", "", "", "", "", "Blue"},
                   {"", "", "", "", "", "", "", "", "", "Rio"},
                   {"Cy Dee", "", "", "", "", "", "", "", "", "Pepper", "NBHA", "12", "Pepper", "Open", "1D", "10"},
                   {"", "", "", "", "", "", "", "", "", "", "", "", "", "Open", "2D", "4"},
                   {"", "", "", "", "", "", "", "", "", "", "WPRA", "W-9"},
                   {"", "", "1 Elm St", "", "", "", "", "", "", "Stray"},
                   {"Zed Zee"},
                   {},
                   {"", "", "", "", "", "", "", "", "", "Orphan"}});
        const TContestantRows r = ContestantSheet(s, ContestantPreset());
        QVERIFY(r.Errors.empty());
        QCOMPARE(r.Rows.size(), size_t(3));
        // The two nameless rows below Ann hold nothing but an animal, so they continue her block.
        QCOMPARE(r.Rows[0].Horses, (QStringList{"Dash", "Blue", "Rio"}));
        // Those rows have no association, so they add no membership.
        QCOMPARE(r.Rows[0].Members.size(), size_t(1));
        // Pepper stands in row 4 twice, as the animal and as the membership's horse, but is one
        // animal.
        QCOMPARE(r.Rows[1].Horses, QStringList{"Pepper"});
        // Row 5 holds points only and adds none; row 6 names WPRA and opens the second membership.
        QCOMPARE(r.Rows[1].Members.size(), size_t(2));
        QCOMPARE(r.Rows[1].Members[0].Horse, QStringLiteral("Pepper"));
        QCOMPARE(r.Rows[1].Members[1].Assoc, QStringLiteral("WPRA"));
        QCOMPARE(r.Rows[1].Members[1].Member, QStringLiteral("W-9"));
        // Stray, in row 7, has an address beside it and so belongs neither to Cy above nor to Zed
        // below.
        QVERIFY(r.Rows[2].Horses.isEmpty() && r.Rows[2].Members.empty());
        QCOMPARE(r.Skipped.size(), size_t(2));
        // Row 7 is refused for its address, row 10 because the empty row 9 closed Zed's block.
        QCOMPARE(r.Skipped[0].Row, 7);
        QCOMPARE(r.Skipped[1].Row, 10);
    }

    void contestantSheetWithoutEndMarkStopsAtTheLastRow()
    {
        // "Unfinished Business" is an ordinary name and must not be taken for the end mark.
        const TContestantRows r =
            ContestantSheet(Sheet({{"Jo Finn"}, {"Unfinished Business"}}), Layout({"FirstLast"}, {}));
        QCOMPARE(r.Rows.size(), size_t(2));
        // The word Finished ends the data even without its angle brackets and behind another word.
        // It stands in row 1 here, so neither that row nor Al is read.
        QCOMPARE(ContestantSheet(Sheet({{"Jo Finished"}, {"Al"}}), Layout({"FirstLast"}, {})).Rows.size(), size_t(0));
    }

    // A formula that failed leaves its error, never a contestant of that name.
    void aFailedFormulaIsNoName()
    {
        // Both error values sit in the name column; the rows are listed as skipped and reading
        // goes on to the end mark.
        const TContestantRows r =
            ContestantSheet(Sheet({{"Jo Finn"}, {"#DIV/0!"}, {"#N/A"}, {"<Finished>"}}), Layout({"FirstLast"}, {}));
        QCOMPARE(r.Rows.size(), size_t(1));
        QCOMPARE(r.Skipped.size(), size_t(2));
        QVERIFY2(
            ProblemText(r.Skipped[0])
                .endsWith(
                    u"the name cell holds the spreadsheet's error #DIV/0!, not a name, and the row was passed over"),
            qPrintable(ProblemText(r.Skipped[0])));
    }

    void contestantComposedFields()
    {
        // Several columns feed one field: City, State and Zip make CSZ, Area and Phone make the
        // phone number, ST and District make the membership's district.
        const TContestantLayout l =
            Layout({"FirstLast"}, {"City", "State", "Zip", "Area", "Phone", "ST", "District", "Member", "Expires"});
        const TContestantRows r =
            ContestantSheet(Sheet({{"Al Bee", "Ames", "IA", "500", "417", "555", "IA", "3", "77", "12/31/2026"},
                                   {"Cy Dee", "Ames", "", "", "", "", "IA", "", "78", ""}}),
                            l);
        // Cy's empty Expires is no fault; an empty date cell just gives no date.
        QVERIFY(r.Errors.empty());
        QCOMPARE(r.Rows[0].CSZ, QStringLiteral("Ames, IA 500"));
        QCOMPARE(r.Rows[0].Phone, QStringLiteral("417-555"));
        QCOMPARE(r.Rows[0].Members.at(0).District, QStringLiteral("IA 3"));
        QCOMPARE(r.Rows[0].Members.at(0).Expires, QDate(2026, 12, 31));
        // With only a city there is no comma or blank behind it.
        QCOMPARE(r.Rows[1].CSZ, QStringLiteral("Ames"));
        // The blank after ST is kept when the district number is empty, unlike the separators in
        // CSZ.
        QCOMPARE(r.Rows[1].Members.at(0).District, QStringLiteral("IA "));
    }

    void contestantFaultsRefuseByRowAndColumn()
    {
        const TContestantLayout l = Layout({"FirstLast"}, {"Notes", "Expires", "SS"});
        // Three faulty rows: a name of 75 characters whose first word alone has 70, a word in the
        // date column and an SS number of 16 characters. Reading goes on after a fault, so one
        // pass collects them all.
        const TContestantRows r = ContestantSheet(Sheet({{QString(70, u'x') + QStringLiteral(" Long")},
                                                         {"Ok Row", "", "someday"},
                                                         {"Ss Row", "", "", "1234567890123456"}},
                                                        QStringLiteral("Members")),
                                                  l);
        QCOMPARE(r.Errors.size(), size_t(4)); // the name and the first name are both too long
        const QStringList texts = ProblemTexts(r.Errors);
        QVERIFY2(
            texts.contains(QStringLiteral("Sheet \"Members\", row 2, column C: 'someday' is not a date (M/d/yyyy)")),
            qPrintable(texts.join(u'\n')));
        QVERIFY(texts.contains(
            QStringLiteral("Sheet \"Members\", row 3, column D: the SS number is 16 characters long; at most 15 fit")));
        // The number itself is never part of the message.
        QVERIFY(!texts.join(u' ').contains(QStringLiteral("1234567890123456")));
    }

    void duplicatesWithinTheFileAndTheDatabase()
    {
        TContestantRows r =
            ContestantSheet(Sheet({{"Ann Lee"}, {"Bo Peep"}, {"Ann Lee"}, {"Cy Dee"}}), Layout({"FirstLast"}, {}));
        // Takes the names already stored and moves repeats from Rows to Skipped. The first Ann Lee
        // stays, the one in row 3 goes, and Cy Dee in row 4 goes because the database has that
        // name.
        DropDuplicates(r, {QStringLiteral("Cy Dee")}, QStringLiteral("Sheet1"));
        QCOMPARE(r.Rows.size(), size_t(2));
        QCOMPARE(r.Skipped.size(), size_t(2));
        QCOMPARE(r.Skipped[0].Row, 3);
        QCOMPARE(r.Skipped[1].Row, 4);

        // An edit stores a name without its quotes: the sheet's own spelling
        // is the same contestant, whichever way round.
        TContestantRows q =
            ContestantSheet(Sheet({{"Al O'Brien"}, {"Di \"Dot\" Ray"}, {"Ed Ng"}}), Layout({"FirstLast"}, {}));
        // Single and double quotes are left out of the comparison: Al O'Brien equals the stored Al
        // OBrien, and Di "Dot" Ray equals Di Dot Ray.
        DropDuplicates(q, {QStringLiteral("Al OBrien"), QStringLiteral("Di Dot Ray")}, QStringLiteral("Sheet1"));
        QCOMPARE(q.Rows.size(), size_t(1));
        QCOMPARE(q.Rows[0].RName, QStringLiteral("Ed Ng"));
    }

    void contestantTextFile()
    {
        const QString text = QStringLiteral("Name,Address\n"
                                            "  Smith John,12 Main St\n"
                                            "\n"
                                            ",no name here\n"
                                            "Peña Ana\tApt 4, Side Door,,,,,,3/5/1980\n"
                                            "Doe Jane,")
                             + QString(120, u'a') + QStringLiteral("\n<Finished>\nAfter End,x\n");
        // The comma is a separator here, so LastFirst has to split at the blank: Smith John
        // becomes John Smith.
        const TContestantRows r = ContestantText(
            text, Layout({"LastFirst"}, {"Address", "City", "State", "Zip", "CSZ", "Phone", "EMail", "DOB"}));
        // Jane Doe is among the three although her address is a fault. A filled Rows therefore
        // doesn't mean the file is good; Errors has to be looked at first.
        QCOMPARE(r.Rows.size(), size_t(3));
        QCOMPARE(r.Rows[0].RName, QStringLiteral("John Smith"));
        QCOMPARE(r.Rows[0].Address, QStringLiteral("12 Main St"));
        QCOMPARE(r.Rows[0].CSZ, QString()); // no city, state or zip: nothing made up
        QCOMPARE(r.Rows[1].RName, QStringLiteral("Ana Peña"));
        // The comma inside the address splits it, and the cells after it move one column on: Side
        // Door becomes the city and so the whole CSZ.
        QCOMPARE(r.Rows[1].Address, QStringLiteral("Apt 4"));
        QCOMPARE(r.Rows[1].CSZ, QStringLiteral("Side Door"));
        QCOMPARE(r.Rows[1].DOB, QDate(1980, 3, 5));
        // A line longer than 99 characters is read whole, and then too long for its column.
        QCOMPARE(r.Errors.size(), size_t(1));
        QCOMPARE(ProblemText(r.Errors[0]),
                 QStringLiteral("Line 6, column B: the address is 120 characters long; at most 60 fit"));
        QCOMPARE(r.Skipped.size(), size_t(1));
        QCOMPARE(r.Skipped[0].Row, 4);
    }

    void textEncodings()
    {
        // C3 B1 is the UTF-8 form of ñ. The literal is split because the a would otherwise be read
        // as another digit of the hex escape.
        QCOMPARE(DecodeText(QByteArray("Pe\xC3\xB1"
                                       "a")),
                 QStringLiteral("Peña"));
        // F1 followed by an a is not valid UTF-8, so the bytes are read as Windows-1252, where F1
        // is ñ and 80 is the euro sign.
        QCOMPARE(DecodeText(QByteArray("Pe\xF1"
                                       "a \x80")),
                 QStringLiteral("Peña €"));
        // The three bytes are the UTF-8 byte order mark. Left in place, it would become part of
        // the first heading.
        QCOMPARE(DecodeText(QByteArray("\xEF\xBB\xBFName")), QStringLiteral("Name"));
    }

    void fileKinds()
    {
        // The extension is compared without regard to capitals.
        QCOMPARE(KindOf(QStringLiteral("Contestants.XLSX")), TFileKind::Workbook);
        // Only the last extension decides, so this is text, while x.xlsx.bak below is no workbook.
        QCOMPARE(KindOf(QStringLiteral("names.xfer.txt")), TFileKind::Text);
        QCOMPARE(KindOf(QStringLiteral("Draw.xls")), TFileKind::OldWorkbook);
        QCOMPARE(KindOf(QStringLiteral("list.dat")), TFileKind::Other);
        QCOMPARE(KindOf(QStringLiteral("x.xlsx.bak")), TFileKind::Other);
    }

    void registrationLayout()
    {
        // The vocabulary holds what a heading may refer to: Rounds maps the text made by
        // RoundEntry() to its class and round, Items lists item names without the underscore used
        // in the heading.
        TRegVocabulary v;
        v.Rounds.insert(RoundEntry(QStringLiteral("Barrels-Open"), 1, QStringLiteral("Go 1")),
                        {QStringLiteral("Barrels-Open"), 1});
        // The round's own name contains brackets, which must not disturb the lookup or make the
        // column look like a bracketed entry.
        v.Rounds.insert(RoundEntry(QStringLiteral("Main Event"), 2, QStringLiteral("Short [Go]")),
                        {QStringLiteral("Main Event"), 2});
        v.Items.insert(QStringLiteral("Stall_Night"));
        const QStringList entries{"Name",
                                  "Animal",
                                  MainMark + RoundEntry("Barrels-Open", 1, "Go 1"),
                                  RoundEntry("Barrels-Open", 1, "Go 1"),
                                  MainMark + RoundEntry("Main Event", 2, "Short [Go]"),
                                  MainMark + MainMark + RoundEntry("Barrels-Open", 1, "Go 1"),
                                  "_Stall_Night",
                                  "[Incentive]",
                                  "<skip>"};
        const std::vector<TRegColumn> cols = RegLayout(entries, v);
        QCOMPARE(cols[2].Kind, TRegColumn::Main);
        QCOMPARE(cols[2].EClass, QStringLiteral("Barrels-Open"));
        // A known round without the main mark is no main column, so an x below it has no effect.
        QCOMPARE(cols[3].Kind, TRegColumn::Nothing);
        QCOMPARE(cols[4].Kind, TRegColumn::Main);
        QCOMPARE(cols[4].EClass, QStringLiteral("Main Event"));
        QCOMPARE(cols[4].Round, 2);
        // One mark is taken off; what remains still begins with a mark and is no known round.
        QCOMPARE(cols[5].Kind, TRegColumn::Nothing);
        QCOMPARE(cols[6].Kind, TRegColumn::Item);
        // The underscore marks the heading as an item and is removed before the name is stored.
        QCOMPARE(cols[6].EClass, QStringLiteral("Stall_Night"));
        QCOMPARE(cols[7].Kind, TRegColumn::Incentive);

        // The data ends at the first row whose column A is empty; what
        // stands below it is listed, not read.
        const TRegRows rows = RegistrationSheet(Sheet({{"Ann Lee", "Dash", "x", "x", "", "x", "2", "Youth"},
                                                       {"Bo Peep", "", "", "", "yes", "", "", "Youth"},
                                                       {"", "Blue", "x"},
                                                       {"Cy Dee", "", "x"}}),
                                                cols);
        QCOMPARE(rows.Rows.size(), size_t(2));
        // Ann has an x in C, D and F, but only C is a main column.
        QCOMPARE(rows.Rows[0].Mains.size(), size_t(1));
        // The 2 in column G lists the item once; the number doesn't repeat it.
        QCOMPARE(rows.Rows[0].Items, QStringList{"Stall_Night"});
        QCOMPARE(rows.Rows[0].Incentives.size(), size_t(1));
        QCOMPARE(rows.Rows[0].Incentives[0].EClass, QStringLiteral("Youth"));
        // Counts the main rounds marked in this row to the left of the incentive: only column C
        // for Ann, as her column E is empty.
        QCOMPARE(rows.Rows[0].Incentives[0].MainsBefore, 1);
        // The word yes marks a round just as x does.
        QCOMPARE(rows.Rows[1].Mains[0], std::make_pair(QStringLiteral("Main Event"), 2));
        // Row 3 ends the data and is not listed itself, although it has cells filled; the list
        // starts with the row after it.
        QCOMPARE(ProblemTexts(rows.Skipped),
                 (QStringList{"Sheet \"Sheet1\", row 4: not read: the data ends at row 3, whose column A is empty"}));

        // An incentive left of every main round of its row charges nothing, and says so.
        const std::vector<TRegColumn> early =
            RegLayout({"Name", "[Incentive]", MainMark + RoundEntry("Barrels-Open", 1, "Go 1")}, v);
        const TRegRows e = RegistrationSheet(Sheet({{"Ann Lee", "Youth", "x"}}), early);
        // The round stands in column C, right of the incentive in B, so it isn't counted. The
        // incentive stays in the row with 0, and Skipped tells the user about it.
        QCOMPARE(e.Rows[0].Incentives[0].MainsBefore, 0);
        QCOMPARE(ProblemTexts(e.Skipped), (QStringList{"Sheet \"Sheet1\", row 1, column B: the incentive Youth has no "
                                                       "main round left of it and was not charged"}));
    }

    void drawSheets()
    {
        // Each sheet's draw ends at its first empty name: a notes sheet
        // whose A2 is empty gives nothing, and its rows are listed.
        const TDrawRows r = DrawSheets(
            {Sheet({{"Name", "Horse", "Draw"}, {"Ann Lee", "Dash", "1"}, {"Bo", "", "2"}}, "A"),
             Sheet({{"h"}, {"Cy", "Blue", "3.0"}, {"Di", "Red", "4.5"}, {"", "Gray", "5"}, {"Ed", "", "6"}}, "B"),
             Sheet({{"Notes"}, {}, {"Open 4D", "", "99"}}, "Notes")});
        // Ann and Bo from sheet A, Cy and Di from sheet B, in sheet order. The first row of each
        // sheet is its heading, Bo's missing horse is no obstacle, and Di is kept in spite of the
        // faulty draw number.
        QCOMPARE(r.Rows.size(), size_t(4));
        // Index 2 is Cy: a number cell such as 3.0 counts as whole, whereas 4.5 is refused below.
        QCOMPARE(r.Rows[2].Draw.toInt(), 3);
        QCOMPARE(ProblemTexts(r.Errors), QStringList{"Sheet \"B\", row 3, column C: '4.5' is not a whole draw number"});
        // On both sheets the row that ends the data is named in the message, and only the rows
        // after it are listed.
        QCOMPARE(ProblemTexts(r.Skipped),
                 (QStringList{"Sheet \"B\", row 5: not read: the data ends at row 4, whose column A is empty",
                              "Sheet \"Notes\", row 3: not read: the data ends at row 2, whose column A is empty"}));
    }

    void ledgerSheet()
    {
        // One ledger line of 29 cells. The copies below change a single cell each, so that each
        // error has one cause.
        QStringList good{"1",    "someone", "NBHA", "4", "Barrels",   "12",   "true", "FALSE", "AB", "3/5/2025",
                         "",     "Ann Lee", "Dash", "",  "1",         "1",    "",     "",      "",   "TRUE",
                         "Go 1", "25",      "4000", "",  "$1,025.50", "tRuE", "x",    "",      ""};
        QStringList bad = good;
        bad[3] = QStringLiteral("four");
        QStringList other = good;
        other[2] = QStringLiteral("WPRA");
        // The sheet has the heading in row 1, the good line in 2, the bad number in 3, the foreign
        // association in 4, an empty row 5 and a good line in 6 that is not reached. The second
        // argument is the association the lines must belong to.
        const TLedgerRows r =
            LedgerSheet(Sheet({{"heading"}, good, bad, other, {}, good}, "Ledger"), QStringLiteral("NBHA"));
        // The two faulty lines are counted too; their faults show only in Errors.
        QCOMPARE(r.Lines.size(), size_t(3));
        QCOMPARE(ProblemTexts(r.Skipped),
                 QStringList{"Sheet \"Ledger\", row 6: not read: the data ends at row 5, whose column A is empty"});
        // The values start at column B, so Values[i] comes from cell i + 1: EVENT is the fourth
        // cell and stands at index 2.
        const std::vector<QVariant> &v = r.Lines[0].Values;
        QCOMPARE(v[2].toInt(), 4);      // EVENT
        QCOMPARE(v[5].toBool(), true);  // WEB, any capitals
        QCOMPARE(v[6].toBool(), false); // REFUNDED
        QCOMPARE(v[8].toDate(), QDate(2025, 3, 5));
        QVERIFY(v[9].isNull());         // an empty RCHECK stays empty
        QCOMPARE(v[18].toBool(), true); // CARRY
        // The dollar sign and the thousands comma are dropped, and the cents stay exact.
        QCOMPARE(CurrencyFromVariant(v[23]).ToText(), QStringLiteral("1025.50"));
        QCOMPARE(v[24].toBool(), true);  // CHARGE "tRuE"
        QCOMPARE(v[25].toBool(), false); // PAYOUT "x"
        QCOMPARE(ProblemTexts(r.Errors),
                 (QStringList{"Sheet \"Ledger\", row 3, column D: 'four' is not a whole number for EVENT",
                              "Sheet \"Ledger\", row 4, column C: the line belongs to \"WPRA\", not to the current "
                              "association \"NBHA\""}));
    }
};

// Runs with a QCoreApplication alone, which is enough because nothing here opens a window.
QTEST_GUILESS_MAIN(TestImportCalc)
#include "test_importcalc.moc"
