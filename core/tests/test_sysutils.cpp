// The shared routines: name checksums, digits of a phone number, capitals,
// fixed-width fields, the random draw, the program's folder and version,
// starting another program, and the split of a contestant's name.

#include <QApplication>
#include <QSet>
#include <QTest>

#include "testing/ProgramU.h"

using namespace Testing;

// Calls the shared routines directly and compares their results with fixed values. Qt Test runs
// the private slots on one object, so the tests share Sys; a slot ending in _data fills a table,
// and the slot of the same name without that ending runs once per row, picking up its values with
// QFETCH. Some routines leave their result elsewhere and are checked there: the draw in the
// DoArray of GlobalObj, the version in fields of Sys, a failed start in the recorded dialogs.
class TestSysUtils : public QObject {
    Q_OBJECT

    TSysObj Sys;

private slots:
    void hashStr_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("hash");
        // The sum of the letters' codes: 97 + 98 + 99 = 294. Capitals have other codes, 65 + 66 +
        // 67 = 198, so case changes the result.
        QTest::newRow("abc") << QStringLiteral("abc") << 294;
        QTest::newRow("ABC") << QStringLiteral("ABC") << 198;
        QTest::newRow("digits, blanks, accents add nothing") << QStringLiteral("a1 b-\u00e9c") << 294;
        QTest::newRow("empty") << QString() << 0;
    }
    void hashStr()
    {
        QFETCH(QString, text);
        QFETCH(int, hash);
        QCOMPARE(Sys.HashStr(text), hash);
    }

    void strings_data()
    {
        QTest::addColumn<QString>("routine");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        QTest::newRow("strip phone") << "StripText" << "(555) 123-4567" << "5551234567";
        QTest::newRow("strip no digits") << "StripText" << "none here" << "";
        // Only 0 to 9 are kept; the two Arabic-Indic digits are dropped although Unicode counts
        // them as digits.
        QTest::newRow("strip other digits") << "StripText" << "\u0661\u0662 12" << "12";
        QTest::newRow("two blanks kept") << "UpperLower" << "KIM  RAY" << "Kim  Ray";
        QTest::newRow("one word") << "UpperLower" << "ray" << "Ray";
        QTest::newRow("mixed") << "UpperLower" << "mcDONALD jr" << "Mcdonald Jr";
        QTest::newRow("empty") << "UpperLower" << "" << "";
    }
    void strings()
    {
        QFETCH(QString, routine);
        QFETCH(QString, input);
        QFETCH(QString, output);
        QCOMPARE(routine == u"StripText" ? Sys.StripText(input) : Sys.UpperLower(input), output);
    }

    void adjStr_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("adj");
        QTest::addColumn<int>("len");
        QTest::addColumn<QString>("field");
        QTest::newRow("left") << " abc " << "L" << 5 << "ABC  ";
        // The text is trimmed and capitalised first; R then fills with zeros on the left, where L
        // fills with blanks on the right.
        QTest::newRow("right") << " abc " << "R" << 5 << "00ABC";
        QTest::newRow("cut") << "abcdef" << "L" << 3 << "ABC";
        QTest::newRow("exact") << "abc" << "R" << 3 << "ABC";
        // A length of 200 is held to 98 characters, X and 97 blanks, which leaves the last of the
        // 99 places for the closing null.
        QTest::newRow("longest field") << "x" << "L" << 200 << QStringLiteral("X") + QString(97, u' ');
    }
    void adjStr()
    {
        QFETCH(QString, text);
        QFETCH(QString, adj);
        QFETCH(int, len);
        QFETCH(QString, field);
        std::array<QChar, 99> buffer;
        // A visible filler, so that a missing null or pad cannot pass by chance.
        buffer.fill(u'#');
        Sys.AdjStr(text, adj, len, buffer);
        QCOMPARE(QString(buffer.data(), field.size()), field);
        QCOMPARE(buffer[size_t(field.size())], QChar(0));
        QCOMPARE(buffer[98], QChar(0));
    }

    void randomDraw()
    {
        TGlobalObj global;
        // RandomDraw leaves its numbers in the object GlobalObj points to, so this must be set
        // before the first draw.
        GlobalObj = &global;
        Sys.RandomDraw(1, 5);
        const std::vector<int> first = global.DoArray;
        QCOMPARE(first.size(), size_t(5));
        // A set drops duplicates, so equal sizes mean no number was drawn twice.
        QCOMPARE(QSet<int>(first.begin(), first.end()).size(), 5);
        for (int n : first)
            QVERIFY(n >= 1 && n <= 14);

        // Two draws in a row differ (one engine, seeded once).
        Sys.RandomDraw(1, 40);
        // A copy, because the next draw refills the same DoArray.
        const std::vector<int> a = global.DoArray;
        Sys.RandomDraw(1, 40);
        QVERIFY(a != global.DoArray);

        Sys.RandomDraw(10, 200);
        // 10 to 200 inclusive makes 191 numbers, with nothing left over from the draw before.
        QCOMPARE(global.DoArray.size(), size_t(191));
        QCOMPARE(QSet<int>(global.DoArray.begin(), global.DoArray.end()).size(), 191);
        for (int n : global.DoArray)
            QVERIFY(n >= 10 && n < 600);

        // A fixed seed repeats the draw, for tests of the draws.
        Sys.SeedRandom(7);
        Sys.RandomDraw(1, 20);
        const std::vector<int> seeded = global.DoArray;
        Sys.SeedRandom(7);
        Sys.RandomDraw(1, 20);
        QCOMPARE(global.DoArray, seeded);
        GlobalObj = nullptr;
    }

    void version()
    {
        QCOMPARE((TVersionNumber{1, 0, 0, 0}.Digits()), QStringLiteral("1000"));
        QCOMPARE((TVersionNumber{10, 2, 0, 15}.Digits()), QStringLiteral("102015"));
        QCOMPARE((TVersionNumber{9, 10, 10, 12}.Digits()), QStringLiteral("9101012"));
        // The leftmost differing part decides, here 10 against 9. Read as plain numbers, 10000
        // would lose to 9101012.
        QVERIFY((TVersionNumber{10, 0, 0, 0}) > (TVersionNumber{9, 10, 10, 12}));
        QVERIFY((TVersionNumber{9, 10, 10, 12}) > (TVersionNumber{9, 9, 99, 99}));
        // The default value turns a failed parse into a mismatch instead of a read from an empty
        // optional.
        QCOMPARE(TVersionNumber::Parse(QStringLiteral("9.10.10.12")).value_or(TVersionNumber{}), (TVersionNumber{9, 10, 10, 12}));
        QVERIFY(!TVersionNumber::Parse(QStringLiteral("9.10")));
        QVERIFY(!TVersionNumber::Parse(QStringLiteral("9.x.1.1")));

        Sys.GetAppVersion();
        QCOMPARE(Sys.AppVersion, ProgramVersion().Digits());
        QCOMPARE(Sys.AppVersionNumber, ProgramVersion());
        QVERIFY(ProgramVersion() >= (TVersionNumber{1, 0, 0, 0}));
    }

    void programDir()
    {
        QCOMPARE(ProgramDirOf(QStringLiteral("/opt/brennick/Brennick9")), QStringLiteral("/opt/brennick/"));
        // Without a slash there is no folder to return; with one, the result keeps its closing
        // slash.
        QCOMPARE(ProgramDirOf(QStringLiteral("Brennick9")), QString());
        QCOMPARE(Sys.Get_Prgm_Dir(), QCoreApplication::applicationDirPath() + u'/');
    }

    void execNewProcess()
    {
        Testing::TDialogRecorder dialogs;
        Sys.ExecNewProcess({QStringLiteral("/nonexistent/browser"), QStringLiteral("https://example.com/a b")});
        // The message joins program and arguments with blanks and adds no quotes, even around an
        // argument that holds a blank.
        QCOMPARE(dialogs.Texts(),
                 QStringList{QStringLiteral("Unable to run /nonexistent/browser https://example.com/a b")});
        dialogs.Clear();
        // The arguments are a list: a semicolon is no command separator.
        Sys.ExecNewProcess({QStringLiteral("true"), QStringLiteral("; exit 1")});
        QVERIFY(dialogs.Shown.isEmpty());
    }

    void splitRiderName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("last, first") << "Smith, John" << "John" << "Smith";
        QTest::newRow("last,first") << "Smith,John" << "John" << "Smith";
        QTest::newRow("two words") << "John Smith" << "John" << "Smith";
        QTest::newRow("three words") << "Mary Ann Smith" << "Mary Ann" << "Smith";
        // Without a comma the last word is the last name, but four words are split two and two.
        QTest::newRow("four words") << "Mary Ann Van Zandt" << "Mary Ann" << "Van Zandt";
        QTest::newRow("one word") << "Cher" << "Cher" << "";
    }
    void splitRiderName()
    {
        QFETCH(QString, name);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QCOMPARE(SplitRiderName(name), (TNameParts{first, last}));
    }
};

QTEST_MAIN(TestSysUtils)
#include "test_sysutils.moc"
