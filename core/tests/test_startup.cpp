// Starts against a hostile world: a settings file full of garbage, and a
// local database that is read-only, not a database, missing, on a closed
// port, on a server that accepts and never answers, or behind a refused
// login. The start says why, stays responsive, ends when asked, and changes
// no file but the one it must.

#include <QApplication>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "testing/ProgramU.h"

using namespace Testing;

namespace {

// Every file under a folder with a hash of its content.
QMap<QString, QByteArray> Snapshot(const QString &root)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            files.insert(path, QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1));
    }
    return files;
}

QByteArray FileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// 4 KB that no INI reader makes sense of, the same in every run.
QByteArray Garbage()
{
    QByteArray bytes("\x01\x02[[[not a section\nno value here\n", 36);
    QRandomGenerator gen(20);
    while (bytes.size() < 4096)
        bytes.append(char(gen.bounded(256)));
    return bytes;
}

// A loopback port that accepts connections (the kernel completes them) and
// never says a word.
class TSilentServer {
public:
    TSilentServer()
    {
        Fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        if (::bind(Fd, reinterpret_cast<sockaddr *>(&a), n) == 0 && ::listen(Fd, 16) == 0
            && ::getsockname(Fd, reinterpret_cast<sockaddr *>(&a), &n) == 0)
            Port = ntohs(a.sin_port);
    }
    ~TSilentServer() { ::close(Fd); }
    int Fd = -1;
    int Port = 0;
};

void WriteSetting(const QString &name, const QString &value) { WriteDatabaseValue(name, value); }

// Whether the process has a handler of its own for SIGTERM (its SigCgt mask).
bool CatchesTerm(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1;
    return false;
}

} // namespace

class TestStartUp : public QObject {
    Q_OBJECT
private slots:
    void garbageSettingsAreKeptAndTheStartGoesOn()
    {
        TTestHome home;
        const QString db = FreshDatabase(home.StadivoDir());
        const QString store = TRegistry::StoreFileName();
        WriteFile(store, Garbage());
        const auto before = Snapshot(home.Root());
        TProgram program;
        TDialogRecorder dialogs;

        // As the start reads its settings.
        SysObj->App = QStringLiteral("Brennick");
        QVERIFY(TServerMod::RecoverRegistry());
        QVERIFY(!SysObj->ReadProgram_REG());
        QVERIFY(SysObj->WriteProgram_REG());
        QVERIFY(ServerMod->InitDatabase());
        QCOMPARE(ServerMod->DBServer, db);

        QCOMPARE(dialogs.Shown.size(), 1);
        const auto after = Snapshot(home.Root());
        QStringList added;
        for (auto it = after.begin(); it != after.end(); ++it)
            if (!before.contains(it.key()))
                added << it.key();
        QCOMPARE(added.size(), 1);
        const QString kept = added.first();
        QVERIFY(QFileInfo(kept).fileName().startsWith(QStringLiteral("Registry-broken-")));
        QVERIFY2(dialogs.Texts().first().contains(kept), qPrintable(dialogs.Texts().first()));
        QCOMPARE(FileBytes(kept), Garbage());
        for (auto it = before.begin(); it != before.end(); ++it)
            if (it.key() != store && it.key() != db)
                QCOMPARE(after.value(it.key()), it.value());

        // The new file reads: nothing more to keep, nothing more to say.
        QVERIFY(!TServerMod::RecoverRegistry());
        QCOMPARE(dialogs.Shown.size(), 1);
    }

    void databaseFailuresSayWhy_data()
    {
        QTest::addColumn<QString>("world");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing file") << "missing" << "The database file was not found.";
        QTest::newRow("random bytes") << "random" << "The file is not a database.";
        QTest::newRow("24 bytes") << "short"
                                  << "The file is not a database.";
        QTest::newRow("read-only file") << "readonly" << "The database file is read-only.";
        QTest::newRow("closed port") << "closed" << "The database server could not be reached.";
        QTest::newRow("silent server") << "silent" << "The database server did not answer within 2 seconds.";
        QTest::newRow("login refused") << "login" << "The database server refused the login.";
    }

    void databaseFailuresSayWhy()
    {
        QFETCH(QString, world);
        QFETCH(QString, reason);
        TTestHome home;
        TProgram program;
        const QString file = home.StadivoDir() + QStringLiteral("/BKDATABASE.IB");
        std::unique_ptr<TUnwritable> frozen;
        TSilentServer silent;
        if (world == QLatin1String("missing")) {
            PointAtFile(file);
        } else if (world == QLatin1String("random")) {
            WriteFile(file, Garbage());
            PointAtFile(file);
        } else if (world == QLatin1String("short")) {
            WriteFile(file, Garbage().left(24));
            PointAtFile(file);
        } else if (world == QLatin1String("readonly")) {
            PointAtFile(FreshDatabase(home.StadivoDir()));
            frozen = std::make_unique<TUnwritable>(QStringList{file});
            if (!frozen->Ok)
                RERUN_WHERE_MODES_BIND();
        } else if (world == QLatin1String("closed")) {
            PointAtServer(QStringLiteral("127.0.0.1/%1:/nowhere/BKDATABASE.IB").arg(ClosedPort()));
        } else if (world == QLatin1String("silent")) {
            PointAtServer(QStringLiteral("127.0.0.1/%1:/nowhere/BKDATABASE.IB").arg(silent.Port));
            WriteSetting(QStringLiteral("ConnectTimeout"), QStringLiteral("2"));
        } else {
            const TPeers peers = Peers();
            REQUIRE_PEER(peers.HasFirebird(), "Firebird server");
            PointAtServer(ServerDatabase(QStringLiteral("core_startup.fdb")));
            WriteSetting(QStringLiteral("DBPassword"), QStringLiteral("not-the-password"));
        }
        const auto before = Snapshot(home.Root());
        TDialogRecorder dialogs;
        // The window keeps working while the engine waits.
        bool served = false;
        // Bound to this scope: a quick failure must not leave the timer to
        // write into a later test's stack.
        QObject scope;
        QTimer::singleShot(1000, &scope, [&] { served = true; });
        QElapsedTimer clock;
        clock.start();

        QVERIFY(!ServerMod->InitDatabase());
        QCOMPARE(dialogs.Texts(), QStringList{QStringLiteral("Unable to connect to ") + ServerMod->DBName + u'!'});
        QCOMPARE(dialogs.Shown.first().detail, reason);
        QCOMPARE(Snapshot(home.Root()), before);
        if (world == QLatin1String("silent")) {
            QVERIFY(served);
            QVERIFY(clock.elapsed() < 10000);
        }
    }

    // The program itself on a database of its own, asked to end at moments
    // spread over the start (its stages, the first user's dialog): each ends
    // normally, never in a crash under a routine still on the stack.
    void endRequestAtAnyMomentOfTheStartEndsCleanly_data()
    {
        QTest::addColumn<int>("delay");
        for (int ms : {0, 60, 150, 300, 500, 800, 1200, 2000})
            QTest::addRow("%d ms", ms) << ms;
    }

    void endRequestAtAnyMomentOfTheStartEndsCleanly()
    {
        QFETCH(int, delay);
        const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/bin/Brennick9");
        QVERIFY2(QFileInfo::exists(program), qPrintable(program));
        TTestHome home;
        PointAtFile(FreshDatabase(home.StadivoDir()));

        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(program, {});
        QVERIFY(child.waitForStarted());
        // From the moment the program catches the request; before that the
        // loader is still mapping libraries.
        QTRY_VERIFY_WITH_TIMEOUT(CatchesTerm(child.processId()), 20000);
        QTest::qWait(delay);
        ::kill(pid_t(child.processId()), SIGTERM);
        QVERIFY2(child.waitForFinished(30000), "the end request was not served");
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
    }

    // The program itself, started against a server that never answers and a
    // wait of two minutes: an end request during the wait ends it at once.
    void endRequestDuringTheWaitEndsAtOnce()
    {
        const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/bin/Brennick9");
        QVERIFY2(QFileInfo::exists(program), qPrintable(program));
        TTestHome home;
        TSilentServer silent;
        PointAtServer(QStringLiteral("127.0.0.1/%1:/nowhere/BKDATABASE.IB").arg(silent.Port));
        WriteSetting(QStringLiteral("ConnectTimeout"), QStringLiteral("120"));

        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(program, {});
        QVERIFY(child.waitForStarted());
        // Waiting in the connection: the server has its client.
        pollfd wait{silent.Fd, POLLIN, 0};
        QVERIFY2(::poll(&wait, 1, 60000) == 1, "the program never tried to connect");
        QTest::qWait(500);
        ::kill(pid_t(child.processId()), SIGTERM);
        QVERIFY2(child.waitForFinished(15000), "the end request was not served");
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestStartUp test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_startup.moc"
