// The file download object against the FTP peer: "zip" names inflated,
// other names fetched byte for byte, server names kept inside the temporary
// folder, incomplete downloads not reported as done; and the upload.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "core/FTPunitU.h"
#include "platform/FtpClientU.h"
#include "testing/ProgramU.h"

using namespace Testing;

namespace {

// A zlib stream: qCompress without its length prefix.
QByteArray Zlib(const QByteArray &data)
{
    // qCompress puts the uncompressed length in front as four bytes, which are no part of the zlib
    // format. For 80000 bytes of input those four hold 80000.
    return qCompress(data).mid(4);
}

} // namespace

// Each test gets its own home, program and server folder. Fill() describes the job to FtpObj, the
// test starts it and then looks at the disk, where the server's side can be read and written
// directly too.
class TestFtpObj : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestHome> Home;
    std::unique_ptr<TProgram> Program;
    QString Folder;    // on the server, below the account's folder
    QString ServerDir; // the same folder on this machine's disk
    // Ends in a slash, so the tests append bare file names to it.
    QString Temp;

    // Sets the connection and the two names of a job. For a download source is the name on the
    // server and dest the local one; for an upload it is the other way round.
    void Fill(const QString &source, const QString &dest)
    {
        const TPeers p = Peers();
        FtpObj->Host = p.FtpHost;
        FtpObj->Port = p.FtpPort;
        FtpObj->UserName = p.FtpUser;
        FtpObj->PassWord = p.FtpPassword;
        FtpObj->Directory = Folder;
        FtpObj->sFile = source;
        FtpObj->fName = dest;
    }

private slots:
    void init()
    {
        REQUIRE_PEER(Peers().HasFtp(), "FTP server");
        Home = std::make_unique<TTestHome>();
        Program = std::make_unique<TProgram>();
        Temp = Home->Root() + QStringLiteral("/Temp/");
        ServerMod->TempDir = Temp;
        // The process id keeps two runs against the same server out of each other's folder.
        Folder = QStringLiteral("ftpobj%1").arg(QCoreApplication::applicationPid());
        ServerDir = Peers().FtpRoot + u'/' + Folder;
        QDir(ServerDir).removeRecursively();
        QVERIFY(QDir().mkpath(ServerDir));
    }

    void cleanup()
    {
        // The hooks set by the tests capture local variables by reference, so they must be gone
        // before another test connects.
        OnFtpClient = {};
        // ServerDir is still empty when init() stops at the peer check. QDir of an empty path
        // means the current directory, which would then be deleted.
        if (!ServerDir.isEmpty())
            QDir(ServerDir).removeRecursively();
        Program.reset();
        Home.reset();
    }

    void zipNamesAreInflated()
    {
        const QByteArray installer = QByteArray("installer bytes ").repeated(5000);
        // The server's file is a bare zlib stream despite its name, not an archive with entries.
        Write(ServerDir + QStringLiteral("/setup.zip"), Zlib(installer));
        // A read-only leftover of the last compressed download goes first.
        Write(Temp + QStringLiteral("setup.zip"), "old");
        QFile::setPermissions(Temp + QStringLiteral("setup.zip"), QFileDevice::ReadOwner);

        // Only the last part of the destination counts: the file lands in Temp as
        // Brennick9Setup.exe, and fName is changed to that full path.
        Fill(QStringLiteral("setup.zip"), QStringLiteral("/somewhere/else/Brennick9Setup.exe"));
        QVERIFY2(FtpObj->DownloadFile(), qPrintable(FtpObj->LastError));
        QCOMPARE(FtpObj->fName, Temp + QStringLiteral("Brennick9Setup.exe"));
        QCOMPARE(ReadAll(FtpObj->fName), installer);
        QVERIFY(!QFileInfo::exists(QStringLiteral("/somewhere/else/Brennick9Setup.exe")));
    }

    void otherNamesArriveUnchanged()
    {
        const QByteArray packed = Zlib("not to be inflated");
        // Capitals make the difference: SETUP.ZIP is not treated as a "zip" name, so its
        // compressed bytes arrive as they are.
        Write(ServerDir + QStringLiteral("/SETUP.ZIP"), packed);
        Fill(QStringLiteral("SETUP.ZIP"), QStringLiteral("setup.bin"));
        QVERIFY2(FtpObj->DownloadFile(), qPrintable(FtpObj->LastError));
        QCOMPARE(ReadAll(Temp + QStringLiteral("setup.bin")), packed);

        // A file that is not a whole compressed stream is no download.
        Write(ServerDir + QStringLiteral("/broken.zip"), Zlib("cut short").chopped(3));
        // A zlib stream ends in a four-byte checksum. With three bytes missing the data itself is
        // all there, but the stream never completes.
        Fill(QStringLiteral("broken.zip"), QStringLiteral("broken.exe"));
        QVERIFY(!FtpObj->DownloadFile());
        QVERIFY(!QFileInfo::exists(Temp + QStringLiteral("broken.exe")));
    }

    void serverNamesStayInTheTemporaryFolder_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("dest");
        QTest::newRow("source climbs") << "../secret.txt" << "secret.txt";
        QTest::newRow("source climbs with backslashes") << "..\\..\\secret.txt" << "secret.txt";
        // Unlike the absolute path in zipNamesAreInflated(), which is cut down to its last part, a
        // destination with ".." is refused.
        QTest::newRow("destination climbs") << "a.txt" << "../../a.txt";
        // Nothing follows the last slash, so no file name is left.
        QTest::newRow("destination is a folder") << "a.txt" << "/tmp/";
        QTest::newRow("no source") << "" << "a.txt";
    }

    void serverNamesStayInTheTemporaryFolder()
    {
        QFETCH(QString, source);
        QFETCH(QString, dest);
        Write(ServerDir + QStringLiteral("/a.txt"), "a");
        // The file really exists one level above Folder, where "../secret.txt" leads, so a refusal
        // can't come from a missing file.
        Write(Peers().FtpRoot + QStringLiteral("/secret.txt"), "secret");
        bool connected = false;
        // Must stay false: the names are checked before a client is put to work.
        OnFtpClient = [&](TFtpClient &) { connected = true; };
        Fill(source, dest);
        QVERIFY(!FtpObj->DownloadFile());
        QVERIFY(!connected);
        QVERIFY(!FtpObj->LastError.isEmpty());
        // Lies above ServerDir, outside what cleanup() removes.
        QFile::remove(Peers().FtpRoot + QStringLiteral("/secret.txt"));
    }

    void incompleteDownloadIsNoSuccess()
    {
        // The server's file shrinks while it is being sent.
        const QString big = ServerDir + QStringLiteral("/big.bin");
        // 48 MB, so that the transfer is still under way when the first progress call comes.
        Write(big, QByteArray(48 * 1024 * 1024, 'b'));
        bool cut = false;
        OnFtpClient = [&](TFtpClient &client) {
            client.OnWork = [&](qint64 position, qint64) {
                // Waits until some bytes have arrived, then cuts the file once; later progress
                // calls leave it alone.
                if (!cut && position > 0) {
                    cut = true;
                    QFile::resize(big, 0);
                }
            };
        };
        Fill(QStringLiteral("big.bin"), QStringLiteral("big.bin"));
        QVERIFY(!FtpObj->DownloadFile());
        // Shows that the download failed after the cut and not earlier for some other reason.
        QVERIFY(cut);
        QVERIFY(!QFileInfo::exists(Temp + QStringLiteral("big.bin")));
        QVERIFY(!QFileInfo::exists(Temp + QStringLiteral("big.bin.partial")));

        // Nor is a file the server does not have.
        Fill(QStringLiteral("none.bin"), QStringLiteral("none.bin"));
        QVERIFY(!FtpObj->DownloadFile());
    }

    void uploadSendsTheFile()
    {
        const QString local = Home->Root() + QStringLiteral("/report.txt");
        Write(local, "the report");
        Write(ServerDir + QStringLiteral("/report.txt"), "an older one");
        Fill(local, QStringLiteral("report.txt"));
        QVERIFY2(FtpObj->UploadFile(), qPrintable(FtpObj->LastError));
        // The older text is 12 bytes long and the new one 10, so overwriting without shortening
        // would leave two bytes behind.
        QCOMPARE(ReadAll(ServerDir + QStringLiteral("/report.txt")), QByteArray("the report"));

        Fill(Home->Root() + QStringLiteral("/missing.txt"), QStringLiteral("missing.txt"));
        QVERIFY(!FtpObj->UploadFile());
    }
};

QTEST_MAIN(TestFtpObj)
#include "test_ftpobj.moc"
