/*
 * Exercises a registry look-alike that keeps its keys and values in an ini file. Each test gets a
 * home of its own, so it starts with no store, and several first put a prepared, blocked or
 * damaged file in its place. Values are mostly written through one TRegistry and read through
 * another, which shows that they went by way of the file. The rule behind the failure tests is
 * that a refused change is reported and leaves what was stored as it was.
 */
#include "platform/RegistryU.h"
#include "testing/FixtureU.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QtTest>
#include <memory>

static const QString ProgramKey = QStringLiteral("SOFTWARE\\Stadivo\\Brennick");

class TestRegistry : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init before and cleanup after each test function, and for each data row as
    // well, so no row sees the store of the one before.
    void init() { Home = std::make_unique<Testing::TTestHome>(); }
    void cleanup() { Home.reset(); }

    void roundTrip();
    void keysAndValuesThatAreMissing();
    void wrongType_data();
    void wrongType();
    void unwritableStore_data();
    void unwritableStore();
    void unparsableStoreIsNeverWritten();
    void computerName();

private:
    std::unique_ptr<Testing::TTestHome> Home;
};

void TestRegistry::roundTrip()
{
    // Backslashes, a comma, quotes, "=", ";" and "#" can all mean something in an ini file, so
    // each must be escaped on writing and restored on reading.
    const QString odd = QStringLiteral("C:\\Stadivo, LLC\\ \"quoted\" =;#");
    {
        // The braces end this object before the store is read back through a new one.
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        QVERIFY(reg.OpenKey(ProgramKey, true));
        QCOMPARE(reg.CurrentPath(), ProgramKey);
        reg.WriteInteger(QStringLiteral("AppID"), 0);
        reg.WriteString(QStringLiteral("App"), QStringLiteral("Brennick"));
        reg.WriteBool(QStringLiteral("InternetAccess"), true);
        reg.WriteBool(QStringLiteral("InternetPrompt"), false);
        reg.WriteInteger(QStringLiteral("Negative"), -2);
        reg.WriteString(QStringLiteral("PrgmDir"), odd);
        // Integers are stored in this very form, so a text that looks like one must be marked as
        // text in the file and come back as text, not as the number 1.
        reg.WriteString(QStringLiteral("Looks like a number"), QStringLiteral("dword:00000001"));
        reg.WriteString(QStringLiteral("Empty"), QString());
        // A key below the open one, named relative to it.
        QVERIFY(reg.OpenKey(QStringLiteral("Sub"), true));
        QCOMPARE(reg.CurrentPath(), ProgramKey + QStringLiteral("\\Sub"));
        reg.WriteString(QStringLiteral("X"), QStringLiteral("y"));
    }
    QVERIFY(QFileInfo::exists(Home->Config() + QStringLiteral("/Stadivo/Registry.ini")));

    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    QVERIFY(reg.KeyExists(ProgramKey + QStringLiteral("\\Sub")));
    QVERIFY(reg.OpenKeyReadOnly(ProgramKey));
    QCOMPARE(reg.ReadInteger(QStringLiteral("AppID")), 0);
    QCOMPARE(reg.ReadString(QStringLiteral("App")), QStringLiteral("Brennick"));
    QCOMPARE(reg.ReadBool(QStringLiteral("InternetAccess")), true);
    QCOMPARE(reg.ReadBool(QStringLiteral("InternetPrompt")), false);
    QCOMPARE(reg.ReadInteger(QStringLiteral("Negative")), -2);
    QCOMPARE(reg.ReadString(QStringLiteral("PrgmDir")), odd);
    QCOMPARE(reg.ReadString(QStringLiteral("Looks like a number")), QStringLiteral("dword:00000001"));
    // An empty text is still a value: ValueExists tells it from a missing one, while ReadString
    // gives the same for both.
    QVERIFY(reg.ValueExists(QStringLiteral("Empty")));
    QCOMPARE(reg.ReadString(QStringLiteral("Empty")), QString());
    // The key was opened read-only, so the write is refused, and the old value is read again to
    // show that nothing changed.
    QVERIFY_THROWS_EXCEPTION(ERegistryException, reg.WriteString(QStringLiteral("App"), QStringLiteral("x")));
    QCOMPARE(reg.ReadString(QStringLiteral("App")), QStringLiteral("Brennick"));

    // Another root key is another place.
    TRegistry user;
    QCOMPARE(user.RootKey(), HKEY_CURRENT_USER);
    QVERIFY(!user.KeyExists(ProgramKey));

    // A key outlives its last value.
    QVERIFY(reg.OpenKey(QStringLiteral("\\") + ProgramKey + QStringLiteral("\\Sub"), false));
    QVERIFY(reg.DeleteValue(QStringLiteral("X")));
    QVERIFY(!reg.ValueExists(QStringLiteral("X")));
    QVERIFY(!reg.DeleteValue(QStringLiteral("X")));
    QVERIFY(reg.KeyExists(QStringLiteral("\\") + ProgramKey + QStringLiteral("\\Sub")));
}

void TestRegistry::keysAndValuesThatAreMissing()
{
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    QVERIFY(!reg.KeyExists(ProgramKey));
    // A failed open creates nothing and leaves no key open, so the current path stays empty.
    QVERIFY(!reg.OpenKey(ProgramKey, false));
    QVERIFY(!reg.OpenKeyReadOnly(ProgramKey));
    QCOMPARE(reg.CurrentPath(), QString());

    // Created empty, then opened without creating, as the program key is
    // written the first time.
    QVERIFY(reg.OpenKey(ProgramKey, true));
    reg.CloseKey();
    TRegistry again;
    again.SetRootKey(HKEY_LOCAL_MACHINE);
    QVERIFY(again.KeyExists(ProgramKey));
    // Creating a key brings its parents into being as well.
    QVERIFY(again.KeyExists(QStringLiteral("SOFTWARE\\Stadivo")));
    QVERIFY(again.OpenKey(ProgramKey, false));
    QVERIFY(!again.ValueExists(QStringLiteral("AchDir")));
    // Missing values are treated by type: a text reads as empty, while an integer or a Boolean
    // throws, since 0 or false could be taken for a stored value.
    QCOMPARE(again.ReadString(QStringLiteral("AchDir")), QString());
    QVERIFY_THROWS_EXCEPTION(ERegistryException, again.ReadInteger(QStringLiteral("AppID")));
    QVERIFY_THROWS_EXCEPTION(ERegistryException, again.ReadBool(QStringLiteral("Setup")));
    try {
        // The same call was just shown to throw, so the catch below does run and checks the
        // wording.
        again.ReadInteger(QStringLiteral("AppID"));
    } catch (const ERegistryException &e) {
        QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Failed to get data for 'AppID'"));
    }
}

void TestRegistry::wrongType_data()
{
    QTest::addColumn<QString>("fileLine"); // the value as it stands in the file
    QTest::addColumn<QString>("read");     // String, Integer or Bool
    QTest::newRow("text read as integer") << "AppID=abc" << "Integer";
    // Digits alone do not make an integer in the file; it needs the "dword:" prefix and
    // hexadecimal digits, as in the last row, where 00000bea stands for 3050.
    QTest::newRow("hand-written number is text") << "AppID=5" << "Integer";
    QTest::newRow("text read as Boolean") << "AppID=true" << "Bool";
    QTest::newRow("integer read as text") << "AppID=dword:00000bea" << "String";
}

void TestRegistry::wrongType()
{
    QFETCH(QString, fileLine);
    QFETCH(QString, read);
    const QString dir = Home->Config() + QStringLiteral("/Stadivo");
    QDir().mkpath(dir);
    QFile f(dir + QStringLiteral("/Registry.ini"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The root key is the section, and the key path and value name together form one entry, as in
    // "SOFTWARE\Stadivo\Brennick\AppID=abc".
    f.write("[HKEY_LOCAL_MACHINE]\nSOFTWARE\\Stadivo\\Brennick\\" + fileLine.toUtf8() + "\n");
    f.close();

    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    QVERIFY(reg.OpenKeyReadOnly(ProgramKey));
    // The value is there, so the exception that follows is about its type and not about a missing
    // value.
    QVERIFY(reg.ValueExists(QStringLiteral("AppID")));
    try {
        if (read == QLatin1String("Integer"))
            reg.ReadInteger(QStringLiteral("AppID"));
        else if (read == QLatin1String("Bool"))
            reg.ReadBool(QStringLiteral("AppID"));
        else
            reg.ReadString(QStringLiteral("AppID"));
        // Reached only if the read returned without throwing.
        QFAIL("a value of the wrong type was read");
    } catch (const ERegistryException &e) {
        QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Invalid data type for 'AppID'"));
    }
}

void TestRegistry::unwritableStore_data()
{
    QTest::addColumn<QString>("blocker");
    // Tests run as root, where file modes do not stop writing: put something
    // in the way instead.
    QTest::newRow("the file is a folder") << "folder";
    QTest::newRow("the folder is a file") << "file";
    QTest::newRow("the folder cannot be changed") << "immutable";
}

void TestRegistry::unwritableStore()
{
    QFETCH(QString, blocker);
    const QString folder = Home->Config() + QStringLiteral("/Stadivo");
    {
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        QVERIFY(reg.OpenKey(QStringLiteral("SOFTWARE\\Stadivo"), true));
        // Stores one value while writing still works, so the immutable case has something to keep.
        reg.WriteString(QStringLiteral("DBName"), QStringLiteral("BKDATABASE.IB"));
    }
    // Declared outside the branch so that the folder stays frozen through all the checks below.
    std::unique_ptr<Testing::TUnwritable> frozen;
    QString kept; // what the store still holds
    if (blocker == QLatin1String("immutable")) {
        // The file itself stays writable, so the failure shows only when the
        // change is stored (written beside it, then moved over it).
        frozen = std::make_unique<Testing::TUnwritable>(QStringList{folder});
        if (!frozen->Ok)
            RERUN_WHERE_MODES_BIND();
        kept = QStringLiteral("BKDATABASE.IB");
    } else {
        // The other two blockers take the place of the store, so the old value goes with it and
        // kept stays empty.
        QVERIFY(QDir(folder).removeRecursively());
        if (blocker == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(folder + QStringLiteral("/Registry.ini")));
        } else {
            QFile f(folder);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
    }

    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    QVERIFY(!reg.OpenKey(ProgramKey, true));
    QVERIFY(!reg.KeyExists(ProgramKey));
    // The parent key opens only where the old store can still be read, which is the immutable
    // case. In the other two no key is open, and the write below must still fail with the same
    // message.
    QCOMPARE(reg.OpenKey(QStringLiteral("SOFTWARE\\Stadivo"), false), !kept.isEmpty());
    try {
        reg.WriteString(QStringLiteral("DBName"), QStringLiteral("Other.IB"));
        QFAIL("a write to an unwritable store went through");
    } catch (const ERegistryException &e) {
        QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Failed to set data for 'DBName'"));
    }
    QVERIFY_THROWS_EXCEPTION(ERegistryException, reg.WriteInteger(QStringLiteral("AppID"), 1));
    QVERIFY(!reg.DeleteValue(QStringLiteral("DBName")));
    // What could not be stored is not read back either.
    TRegistry fresh;
    fresh.SetRootKey(HKEY_LOCAL_MACHINE);
    // The result is not checked because it depends on the blocker. The read below covers both
    // outcomes: the old name where the store survived, else empty text, but never "Other.IB".
    fresh.OpenKey(QStringLiteral("SOFTWARE\\Stadivo"), false);
    QCOMPARE(fresh.ReadString(QStringLiteral("DBName")), kept);
    QVERIFY(!fresh.ValueExists(QStringLiteral("AppID")));
}

// QSettings writes back what it made of a file it could not parse (a few
// keys out of 4 KB of garbage) even as it reports the failure.
void TestRegistry::unparsableStoreIsNeverWritten()
{
    // Asks the class for the path, so the garbage lands exactly where the store is looked for.
    const QString file = TRegistry::StoreFileName();
    QDir().mkpath(QFileInfo(file).absolutePath());
    QByteArray garbage("\x01[[[no section\nno value\nA=1\n");
    // Adds one byte per pass up to exactly 4096. The values run 0, 138, 25 and so on, at most 250,
    // and are the same on every run, so a failure can be repeated.
    for (int i = 0; garbage.size() < 4096; ++i)
        garbage.append(char((i * 7919) % 251));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(garbage);
    }
    // Reads from disk again at each call. A file that cannot be opened gives an empty array, which
    // cannot equal the garbage.
    auto bytes = [&file] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // Read twice: the second look at an unchanged file must not pass for a good one.
    for (int round = 0; round < 2; ++round) {
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        // The result does not matter here; the read is made so that the comparison below also
        // covers a store that was only looked at.
        reg.ReadString(QStringLiteral("A"));
        QVERIFY(!reg.OpenKey(ProgramKey, true));
        QVERIFY_THROWS_EXCEPTION(ERegistryException, reg.WriteString(QStringLiteral("A"), QStringLiteral("2")));
        QVERIFY(!reg.DeleteValue(QStringLiteral("A")));
        QCOMPARE(bytes(), garbage);
    }

    // The damaged file is renamed within its folder, not deleted, and the new path is returned.
    // Its bytes must be the same, and the old name must be free so that a new store can be started
    // there.
    const QString kept = TRegistry::SetAsideUnreadableStore();
    QVERIFY(QFileInfo(kept).fileName().startsWith(QStringLiteral("Registry-broken-")));
    QCOMPARE(QFileInfo(kept).absolutePath(), QFileInfo(file).absolutePath());
    QVERIFY(!QFileInfo::exists(file));
    {
        QFile f(kept);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), garbage);
    }
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    QVERIFY(reg.OpenKey(ProgramKey, true));
    reg.WriteString(QStringLiteral("App"), QStringLiteral("Brennick"));
    QCOMPARE(reg.ReadString(QStringLiteral("App")), QStringLiteral("Brennick"));
    // The store can be read now, so there is nothing to set aside and the returned path is empty.
    QCOMPARE(TRegistry::SetAsideUnreadableStore(), QString());
}

void TestRegistry::computerName()
{
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    // Nothing has been written in this fresh home, yet the key opens: its value comes from the
    // machine's host name, not from the store.
    QVERIFY(reg.OpenKeyReadOnly(QStringLiteral("SYSTEM\\CurrentControlSet\\Control\\ComputerName\\ComputerName")));
    QVERIFY(!reg.ReadString(QStringLiteral("ComputerName")).isEmpty());
    QCOMPARE(reg.ReadString(QStringLiteral("ComputerName")), QSysInfo::machineHostName());
    // Opening this key for writing succeeds, and only the write itself throws; the name read
    // afterwards is still the host's.
    QVERIFY(reg.OpenKey(QStringLiteral("\\SYSTEM\\CurrentControlSet\\Control\\ComputerName\\ComputerName"), true));
    QVERIFY_THROWS_EXCEPTION(ERegistryException,
                             reg.WriteString(QStringLiteral("ComputerName"), QStringLiteral("other")));
    QCOMPARE(reg.ReadString(QStringLiteral("ComputerName")), QSysInfo::machineHostName());
}

// Nothing here needs a window, so the tests run without a GUI application.
QTEST_GUILESS_MAIN(TestRegistry)
#include "test_registry.moc"
