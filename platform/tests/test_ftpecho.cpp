// The file-transfer and echo clients against the FTP and echo peers.

#include "platform/EchoClientU.h"
#include "platform/FtpClientU.h"
#include "testing/FixtureU.h"

#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

namespace {

// The producer's folder on the test FTP server.
QString ProducerDir()
{
    const QString dir = Testing::Peers().FtpProducer;
    return dir.isEmpty() ? QStringLiteral("PID_1001") : dir;
}

// Every byte value, with line ends among them: an ASCII-mode transfer
// would change it.
QByteArray BinarySample()
{
    // 300 rounds of 256 values make 76800 bytes, and the four line-end bytes bring the sample to
    // 76804.
    QByteArray b;
    for (int round = 0; round < 300; ++round)
        for (int i = 0; i < 256; ++i)
            b.append(char(i));
    b.append("\r\n\n\r");
    return b;
}

// Fills in only the address and the login. Connecting is left to the caller, so a test can still
// change a field first, as testUploadAndDownload does with Passive and testRefusedLogin with
// Password.
void Configure(TFtpClient &ftp)
{
    const Testing::TPeers p = Testing::Peers();
    ftp.Host = p.FtpHost;
    ftp.Port = p.FtpPort;
    ftp.Username = p.FtpUser;
    ftp.Password = p.FtpPassword;
}

} // namespace

class TestFtpEcho : public QObject {
    Q_OBJECT

private slots:
    void testEchoAnswersHello()
    {
        const Testing::TPeers p = Testing::Peers();
        REQUIRE_PEER(p.HasEcho(), "echo server");
        TEchoClient echo;
        echo.Host = p.EchoHost;
        echo.Port = p.EchoPort;
        QVERIFY2(echo.Connect(), qPrintable(echo.LastError()));
        QCOMPARE(echo.Echo(QStringLiteral("Hello")), QStringLiteral("Hello"));
        // text beyond ASCII comes back whole
        QCOMPARE(echo.Echo(QStringLiteral("Grüße")), QStringLiteral("Grüße"));
        echo.Disconnect();
        QVERIFY(!echo.Connected());
    }

    void testEchoFailsWithoutPeer()
    {
        // A port that was free a moment ago: nothing listens on it.
        QTcpServer probe;
        // With no port given the system picks a free one. It has to be read before close(), after
        // which serverPort() gives 0.
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const int port = probe.serverPort();
        probe.close();
        TEchoClient echo;
        echo.Host = QStringLiteral("127.0.0.1");
        echo.Port = port;
        echo.Timeout = 2000;
        QVERIFY(!echo.Connect());
        QVERIFY(!echo.LastError().isEmpty());
        // Asking without a connection gives empty text.
        QCOMPARE(echo.Echo(QStringLiteral("Hello")), QString());
    }

    // Connecting and reading fail separately: here Connect succeeds, and only the wait for the
    // answer runs into Timeout.
    void testEchoReadTimesOutOnSilentPeer()
    {
        // A peer that accepts and never answers.
        QTcpServer silent;
        // The system completes a connection to a listening socket by itself, so the client gets
        // through although the test never takes the connection from the server.
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        TEchoClient echo;
        echo.Host = QStringLiteral("127.0.0.1");
        echo.Port = silent.serverPort();
        // Kept short because Echo is expected to use up this whole wait before it gives up.
        echo.Timeout = 300;
        QVERIFY(echo.Connect());
        QCOMPARE(echo.Echo(QStringLiteral("Hello")), QString());
        QVERIFY(!echo.LastError().isEmpty());
    }

    void testUploadAndDownload_data()
    {
        // Both rows run the same round trip; only the way the data connection is made differs.
        QTest::addColumn<bool>("passive");
        QTest::newRow("passive") << true;
        QTest::newRow("active") << false;
    }

    // Into the producer's folder and back, byte for byte, with progress
    // reported up to the whole size; the file lands in the server's folder.
    void testUploadAndDownload()
    {
        QFETCH(bool, passive);
        const Testing::TPeers p = Testing::Peers();
        REQUIRE_PEER(p.HasFtp(), "FTP server");
        QTemporaryDir tmp;
        const QByteArray data = BinarySample();
        const QString local = tmp.filePath(QStringLiteral("banner.bin"));
        {
            // The braces close the file, and so flush it to disk, before Put reads it.
            QFile f(local);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(data);
        }
        // A fresh name on each run, so a file left by an earlier run can neither clash with this
        // one nor pass for it. The blank in it goes through upload, listing and download as well.
        const QString remote = QStringLiteral("up %1.bin").arg(QUuid::createUuid().toString(QUuid::Id128));

        TFtpClient ftp;
        Configure(ftp);
        ftp.Passive = passive;
        // OnWork holds these by reference, so after a transfer they show its last report.
        qint64 lastPosition = 0, lastTotal = 0;
        ftp.OnWork = [&](qint64 position, qint64 total) {
            lastPosition = position;
            lastTotal = total;
        };
        QVERIFY2(ftp.Connect(), qPrintable(ftp.LastError()));
        QVERIFY2(ftp.ChangeDir(ProducerDir()), qPrintable(ftp.LastError()));
        QCOMPARE(ftp.CurrentDir(), ProducerDir());
        QVERIFY2(ftp.Put(local, remote), qPrintable(ftp.LastError()));
        QCOMPARE(lastPosition, qint64(data.size()));
        QCOMPARE(lastTotal, qint64(data.size()));

        // Looks past the client at the server's own disk, so FtpRoot must be a path this machine
        // can read. It also shows that the bytes arrived unchanged before the download could hide
        // a change made twice.
        QFile onServer(p.FtpRoot + u'/' + ProducerDir() + u'/' + remote);
        QVERIFY(onServer.open(QIODevice::ReadOnly));
        QCOMPARE(onServer.readAll(), data);

        QList<TFtpItem> items;
        QVERIFY2(ftp.List(items), qPrintable(ftp.LastError()));
        // The folder may hold other entries, so the upload is looked up by name instead of by
        // count or place.
        bool listed = false;
        for (const TFtpItem &i : items)
            if (i.Name == remote) {
                listed = true;
                QVERIFY(!i.IsDir);
                QCOMPARE(i.Size, qint64(data.size()));
            }
        QVERIFY(listed);

        // Cleared so that the position Put left behind, which is the same number, cannot pass for
        // progress of Get.
        lastPosition = 0;
        const QString back = tmp.filePath(QStringLiteral("back.bin"));
        QVERIFY2(ftp.Get(remote, back), qPrintable(ftp.LastError()));
        QCOMPARE(lastPosition, qint64(data.size()));
        QFile b(back);
        QVERIFY(b.open(QIODevice::ReadOnly));
        QCOMPARE(b.readAll(), data);
        ftp.Disconnect();
        QVERIFY(!ftp.Connected());
        // The client is not asked to delete; the test removes the upload straight from the
        // server's disk.
        QFile::remove(onServer.fileName());
    }

    // Folders: made in the producer's folder, listed as folders, entered with
    // either separator, and a missing one refused with the library's message.
    void testFolders()
    {
        const Testing::TPeers p = Testing::Peers();
        REQUIRE_PEER(p.HasFtp(), "FTP server");
        // Unique on each run, because MakeDir on a name already there is expected to fail, as
        // checked further down.
        const QString name = QStringLiteral("event %1").arg(QUuid::createUuid().toString(QUuid::Id128));
        TFtpClient ftp;
        Configure(ftp);
        QVERIFY2(ftp.Connect(), qPrintable(ftp.LastError()));
        QVERIFY2(ftp.ChangeDir(ProducerDir()), qPrintable(ftp.LastError()));
        QVERIFY2(ftp.MakeDir(name), qPrintable(ftp.LastError()));
        QVERIFY(QFileInfo(p.FtpRoot + u'/' + ProducerDir() + u'/' + name).isDir());
        // Makes a folder inside the new one by path, without entering it; the backslash has to
        // work as a separator here too.
        QVERIFY2(ftp.MakeDir(name + QStringLiteral("\\content")), qPrintable(ftp.LastError()));

        QList<TFtpItem> items;
        QVERIFY(ftp.List(items));
        bool found = false;
        for (const TFtpItem &i : items)
            found |= i.Name == name && i.IsDir;
        QVERIFY(found);

        QVERIFY(!ftp.MakeDir(name)); // already there
        QVERIFY(!ftp.LastError().isEmpty());

        // The leading backslash starts from the server's root, not from the current folder. With
        // PID_1001 as the producer's folder, "\PID_1001\event x\content" is reported as
        // "PID_1001/event x/content": forward slashes and none in front. "../.." then climbs two
        // levels, back to "PID_1001".
        QVERIFY2(ftp.ChangeDir(u'\\' + ProducerDir() + u'\\' + name + QStringLiteral("\\content")),
                 qPrintable(ftp.LastError()));
        QCOMPARE(ftp.CurrentDir(), ProducerDir() + u'/' + name + QStringLiteral("/content"));
        QVERIFY(ftp.ChangeDir(QStringLiteral("../..")));
        QCOMPARE(ftp.CurrentDir(), ProducerDir());

        QVERIFY(!ftp.ChangeDir(QStringLiteral("no such folder")));
        QVERIFY(!ftp.LastError().isEmpty());
        QCOMPARE(ftp.CurrentDir(), ProducerDir()); // stays where it was
        QVERIFY(ftp.Connected());                  // a refused folder does not end the session

        QDir(p.FtpRoot + u'/' + ProducerDir() + u'/' + name).removeRecursively();
    }

    // The two listing forms, as servers send them: folders told apart from
    // files, names with blanks kept whole, the folder's own entries left out.
    void testListingsParse()
    {
        // Of four lines two remain, as cdir and pdir are the folder itself and its parent. The
        // last line spells its facts "Type=File;Size=", so their case must not matter. The name is
        // all that follows the blank after the facts, further blanks and the dash included.
        const QList<TFtpItem> mlsd = TFtpClient::ParseMlsd(
            "type=cdir;modify=20240101120000; .\r\n"
            "type=pdir;modify=20240101120000; ..\r\n"
            "type=dir;modify=20240101120000;perm=el; Spring Jackpot\r\n"
            "Type=File;Size=76804;modify=20240101120000; Open 1D - Go 1.mp4\r\n");
        QCOMPARE(mlsd.size(), 2);
        QCOMPARE(mlsd[0].Name, QStringLiteral("Spring Jackpot"));
        QVERIFY(mlsd[0].IsDir);
        QCOMPARE(mlsd[1].Name, QStringLiteral("Open 1D - Go 1.mp4"));
        QVERIFY(!mlsd[1].IsDir);
        QCOMPARE(mlsd[1].Size, qint64(76804));

        // The "total" line is no entry, which leaves three of four. The date takes three columns
        // whether it ends in a time or a year, and the name starts after it. A link is listed
        // under its own name, cut before the arrow: "latest -> Spring" becomes "latest".
        const QList<TFtpItem> unix = TFtpClient::ParseUnixList(
            "total 12\r\n"
            "drwxr-xr-x    2 ftp      ftp          4096 Mar 01 10:12 Spring Jackpot\r\n"
            "-rw-r--r--    1 ftp      ftp         76804 Mar 01  2023 Open 1D - Go 1.mp4\r\n"
            "lrwxrwxrwx    1 ftp      ftp            11 Mar 01 10:12 latest -> Spring\r\n");
        QCOMPARE(unix.size(), 3);
        QCOMPARE(unix[0].Name, QStringLiteral("Spring Jackpot"));
        QVERIFY(unix[0].IsDir);
        QCOMPARE(unix[1].Name, QStringLiteral("Open 1D - Go 1.mp4"));
        QCOMPARE(unix[1].Size, qint64(76804));
        QVERIFY(!unix[1].IsDir);
        QCOMPARE(unix[2].Name, QStringLiteral("latest"));
    }

    // A refused login must leave no half-open session: Connect fails with a message, Connected()
    // is false, and a later Put returns false.
    void testRefusedLogin()
    {
        const Testing::TPeers p = Testing::Peers();
        REQUIRE_PEER(p.HasFtp(), "FTP server");
        TFtpClient ftp;
        Configure(ftp);
        ftp.Password += QStringLiteral("-wrong");
        QVERIFY(!ftp.Connect());
        QVERIFY(!ftp.Connected());
        QVERIFY(!ftp.LastError().isEmpty());
        QVERIFY(!ftp.Put(QStringLiteral("/nonexistent"), QStringLiteral("x")));
    }

    // The local file gets known text first, so a Get that emptied, replaced or removed it before
    // the server's refusal would show. The refusal must not end the session either.
    void testMissingRemoteFileKeepsLocalFile()
    {
        const Testing::TPeers p = Testing::Peers();
        REQUIRE_PEER(p.HasFtp(), "FTP server");
        QTemporaryDir tmp;
        const QString local = tmp.filePath(QStringLiteral("logo.jpg"));
        {
            // This scope closes the file, so the old text is on disk before Get is given the same
            // path.
            QFile f(local);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old logo");
        }
        TFtpClient ftp;
        Configure(ftp);
        QVERIFY(ftp.Connect());
        QVERIFY(!ftp.Get(QStringLiteral("no-such-file.jpg"), local));
        QVERIFY(!ftp.LastError().isEmpty());
        QFile f(local);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("old logo"));
        QVERIFY(ftp.Connected());
    }
};

QTEST_MAIN(TestFtpEcho)
#include "test_ftpecho.moc"
