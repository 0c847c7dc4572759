// The online link against the service's stand-in, its FTP peer and the
// HTTPS peer: signing on, the producer row made once, the message queue's
// telephone numbers and body length, transfers through the producer's
// folders with the progress bar, refused names, interrupted downloads, the
// checked program update, the profile download, and the HTTPS client's
// certificate checks.

#include <QComboBox>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTcpServer>
#include <QTest>
#include <algorithm>

#include "core/AppObjU.h"
#include "core/FTPunitU.h"
#include "events/EventFrmU.h"
#include "mainwindow/MainFrmU.h"
#include "online/IOModU.h"
#include "online/ServerU.h"
#include "platform/DataSetU.h"
#include "platform/FtpClientU.h"
#include "platform/HttpClientU.h"
#include "testing/OnlineServiceU.h"
#include "testing/ProgramU.h"
#include "testing/WindowU.h"

using namespace Testing;

namespace {

// The entries in the order the box shows them, so a comparison also checks the sorting.
QStringList ComboItems(const QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

} // namespace

// The service database and the FTP folder are shared by the run and emptied before each test; the
// window, its modules and its home folder are new each time. SignOn() is enough for tests of the
// message queue and the profiles, while Producer() goes on to load an account, its producer row
// and its FTP block for tests that move files. The results are checked on the far side, by reading
// the FTP peer's folders from disk through ServerPath() and the service's tables through
// ServiceRows(), and locally through files and LocalRows(). The update test must stay last because
// it ends the program.
class TestOnlineLink : public QObject {
    Q_OBJECT

    std::unique_ptr<TOnlineService> Online;
    // Each window brings its own home folder, which holds the graphics, temporary and local test
    // files.
    std::unique_ptr<TConnectedWindow> Window;
    // Holds the dialog texts and the answers given in advance. Answer() has to come before the
    // call that asks, since that call does not return until its dialog is answered.
    std::unique_ptr<TDialogRecorder> Rec;
    QString Top; // this run's own top-level folder on the FTP peer

    // The service's database, not the workstation's local one, which is reached through Exec() and
    // LocalRows().
    QSqlDatabase Db() const { return Online->Db(); }

    // Relies on init() having pointed the program at the echo peer. The signOn test calls Logon()
    // itself because it needs the failing cases too.
    void SignOn()
    {
        SysObj->InternetAccess = true;
        QVERIFY(ServerObj->Logon());
    }

    // Block 1 on the FTP peer, its folders under this run's own folder.
    void AddBlock()
    {
        const TPeers p = Peers();
        // The folders are stored with backslashes, as "link123\images" for process 123, while the
        // same folders are made on disk with forward slashes below.
        Service(Db(), QStringLiteral("INSERT INTO wBlocks (Block, FTP_Enabled, FTP_Host, FTP_Port, FTP_Username, "
                                     "FTP_Password, FTP_BroadcastsDir, FTP_ChannelsDir, FTP_ImagesDir, FTP_UpdatesDir, "
                                     "FTP_BannersDir) VALUES (1, TRUE, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {p.FtpHost, p.FtpPort, p.FtpUser, p.FtpPassword, Top + QStringLiteral("\\broadcasts"),
                 Top + QStringLiteral("\\channels"), Top + QStringLiteral("\\images"), Top + QStringLiteral("\\updates"),
                 Top + QStringLiteral("\\banners")});
        // The folders have to exist on the peer before the transfers that write straight into
        // them.
        for (const char *d : {"broadcasts", "channels", "images", "updates", "banners"})
            QVERIFY(QDir().mkpath(p.FtpRoot + u'/' + Top + u'/' + QLatin1String(d)));
    }

    // Signed on with an account whose producer and block are loaded.
    void Producer()
    {
        // The order matters: the sign-on opens the connection, and the block and the name row must
        // be in the tables before LoadAccount() reads them.
        SignOn();
        AddBlock();
        Service(Db(), QStringLiteral("INSERT INTO wNames (CustID, RName, EMail) VALUES (42, 'Bar W', 'wes@barw.com')"));
        ServerObj->CustID = 42;
        // 0 means no producer row is known yet, so LoadAccount() has to find or make one.
        ServerObj->ProducerID = 0;
        QVERIFY(ServerObj->LoadAccount());
        // The block's FTP_Enabled has been taken over; with it off, transfers return false without
        // a word and later failures would be hard to read.
        QVERIFY(ServerObj->FTP_Enabled);
    }

    // The place on disk behind a path under this run's folder, so a test can put files on the
    // server or look at them without using the FTP client it is testing.
    QString ServerPath(const QString &rel) const { return Peers().FtpRoot + u'/' + Top + u'/' + rel; }

private slots:
    void initTestCase()
    {
        // HTTPS is not asked for here; the one test that needs it checks for itself, so the others
        // run without it.
        REQUIRE_PEER(TOnlineService::Available() && Peers().HasEcho() && Peers().HasFtp(),
                     "online service stand-in, echo and FTP");
        Online = std::make_unique<TOnlineService>();
        QVERIFY2(Online->Open(), qPrintable(Online->Error()));
        // The process number keeps two runs on the same FTP peer out of each other's folders. For
        // process 123 the folder is "link123".
        Top = QStringLiteral("link%1").arg(QCoreApplication::applicationPid());
    }

    void cleanupTestCase() { QDir(Peers().FtpRoot + u'/' + Top).removeRecursively(); }

    void init()
    {
        // Several tests count all rows of a table, so each begins with a reset service.
        QVERIFY(Online->Reset());
        Window = std::make_unique<TConnectedWindow>();
        Rec = std::make_unique<TDialogRecorder>();
        PointAtService(Peers().EchoPort);
        SysObj->UserName = QStringLiteral("ADMIN");
        // The same association as in the EClasses rows that productFoldersOnePerClass() inserts.
        SysObj->Association = QStringLiteral("NBHA");
        // The closing slash is needed: file names are added straight after GraphDir and TempDir.
        ServerMod->GraphDir = Window->Home.Root() + QStringLiteral("/Graphics/");
        ServerMod->TempDir = Window->Home.Root() + QStringLiteral("/Temp/");
        // Files of the test before must not be found again, since an upload over an existing file
        // asks first. AddBlock() makes the folders anew.
        QDir(Peers().FtpRoot + u'/' + Top).removeRecursively();
    }

    void cleanup()
    {
        // The modules may be missing if init() failed early. The connection is closed before the
        // window goes.
        if (ServerMod)
            ServerMod->Caldrith->Close();
        Rec.reset();
        Window.reset();
    }

    // The cases differ in which step stops the sign-on: the setting on this workstation, the echo,
    // or nothing.
    void signOn_data()
    {
        QTest::addColumn<bool>("access");
        QTest::addColumn<bool>("echoUp");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("message");
        QTest::newRow("internet access off") << false << true << false << "Offline";
        QTest::newRow("echo down") << true << false << false << "Offline";
        QTest::newRow("echo and database up") << true << true << true << "Online";
    }

    // The start-up's sign-on: Logon, then the service's ledger names.
    void signOn()
    {
        QFETCH(bool, access);
        QFETCH(bool, echoUp);
        QFETCH(bool, result);
        QFETCH(QString, message);
        Service(Db(), QStringLiteral("INSERT INTO wDefaults (Company, Cash, Sales, CC_Login, CC_Tran_Key) VALUES "
                                     "('stadivo', 'Cash', 'Sales', 'gateway-login', 'gateway-key')"));
        // A listener that is not an echo peer shows whether anything was tried.
        QTcpServer watcher;
        QVERIFY(watcher.listen(QHostAddress::LocalHost));
        // With access off the program is pointed at the watcher, so any attempt would be noticed.
        // With the echo down it gets a port where nothing listens, and otherwise the real echo
        // peer.
        PointAtService(!access ? int(watcher.serverPort()) : echoUp ? Peers().EchoPort : ClosedPort());
        SysObj->InternetAccess = access;
        QCOMPARE(ServerObj->Logon(), result);
        // The ledger names are read from the service, so they are asked for only after a
        // successful sign-on.
        if (result)
            ServerObj->GetDefaults();
        QCOMPARE(SysObj->InternetMsg, message);
        // Waits up to 200 ms for a connection and wants none. This proves something for the row
        // with access off, the only one that uses the watcher's port.
        QVERIFY(!watcher.waitForNewConnection(200));
        // Without a sign-on the names stay empty, although the wDefaults row is there to be read.
        QCOMPARE(ServerObj->Cash, result ? QStringLiteral("Cash") : QString());
        QCOMPARE(ServerObj->Sales, result ? QStringLiteral("Sales") : QString());
    }

    // Each start finds the account's producer row again instead of adding one.
    void loadProducerMakesOneRowAndPointsTheSharedClientAtTheBlock()
    {
        SignOn();
        AddBlock();
        // The account number is the one thing kept across the two loads, so the row must be found
        // by it.
        ServerObj->CustID = 42;
        ServerObj->ProducerID = 0;
        QVERIFY(ServerObj->LoadProducer());
        const int first = ServerObj->ProducerID;
        ServerObj->ProducerID = 0; // as after a new start
        QVERIFY(ServerObj->LoadProducer());
        // The same number and a count of 1 together show that the row was found again, not deleted
        // and made anew.
        QCOMPARE(ServerObj->ProducerID, first);
        QCOMPARE(ServiceRows(Db(), QStringLiteral("SELECT COUNT(*) FROM wProducers")), QStringList{"1"});

        // The transfer client belongs to IOMod and is shared. Connecting without setting anything
        // here shows that LoadProducer() gave it the block's host, port and log-in.
        TFtpClient &ftp = *IOMod->FTPdata;
        QVERIFY(ftp.Passive);
        QVERIFY2(ftp.Connect(), qPrintable(ftp.LastError()));
        ftp.Disconnect();

        // The player row is another row, made once.
        const int player = ServerObj->GetPlayerID();
        // The player row must not be taken for the producer's, although both belong to the same
        // account.
        QVERIFY(player > 0 && player != first);
        QCOMPARE(ServerObj->GetPlayerID(), player);
        QCOMPARE(ServiceRows(Db(), QStringLiteral("SELECT COUNT(*) FROM wProducers")), QStringList{"2"});
        // Now two rows exist for the account, and loading again must still choose the producer's.
        ServerObj->ProducerID = 0;
        QVERIFY(ServerObj->LoadProducer());
        QCOMPARE(ServerObj->ProducerID, first);
    }

    // The queued number is the digits alone, with a 1 put in front unless there are eleven
    // already: "352-555-0100" gives 3525550100 and then 13525550100.
    void textPhone_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("queued");
        QTest::newRow("dashes") << "352-555-0100" << "13525550100";
        QTest::newRow("leading 1, blanks, parentheses") << "1 (352) 555 0100" << "13525550100";
        QTest::newRow("starts with a parenthesis") << "(352) 555-0100" << "13525550100";
        QTest::newRow("plus and country code") << "+1 555 123 4567" << "15551234567";
        // The length decides, not the first digit: 1555123456 has ten digits, so it still gets a 1
        // in front and becomes 11555123456.
        QTest::newRow("ten digits starting with 1") << "155-512-3456" << "11555123456";
        QTest::newRow("already eleven digits") << "15551234567" << "15551234567";
    }

    void textPhone()
    {
        QFETCH(QString, stored);
        QFETCH(QString, queued);
        SignOn();
        ServerObj->TextMessage(stored, QStringLiteral("Post Draw"), QStringLiteral("Draw 4"));
        QCOMPARE(ServiceRows(Db(), QStringLiteral("SELECT To_Phone FROM wMessages")), QStringList{queued});
    }

    void textBodyIsCutAndOfflineQueuesNothing()
    {
        // 200 characters against a limit of 140, so the queued body must be the first 140, all of
        // them 'a'.
        const QString body = QString(150, u'a') + QString(50, u'b');
        // The offline message is sent before SignOn(), and the table is read after it, because
        // reading it back is how the test sees that nothing was queued or held for later.
        ServerMod->CLConnected = false;
        ServerObj->TextMessage(QStringLiteral("3525550100"), QStringLiteral("Payout Results"), body);
        SignOn();
        QVERIFY(ServiceRows(Db(), QStringLiteral("SELECT * FROM wMessages")).isEmpty());
        ServerObj->TextMessage(QStringLiteral("3525550100"), QStringLiteral("Payout Results"), body);
        QCOMPARE(ServiceRows(Db(), QStringLiteral("SELECT TextBody FROM wMessages")), QStringList{body.left(140)});

        ServerObj->ProducerID = 9;
        // An e-mail goes into the same table as a text, but carries the number of its mail record
        // and the producer.
        ServerObj->EmailMessage(QStringLiteral("wes@barw.com"), QStringLiteral("Producer Email"), 77);
        // Mail_Rec is what tells the two kinds apart here: it is null in the text's row from
        // above, so this query returns only the e-mail.
        QCOMPARE(ServiceRows(Db(), QStringLiteral("SELECT EMail_Msg, ProducerID, To_Email, Mail_Rec, Reason FROM "
                                                  "wMessages WHERE Mail_Rec IS NOT NULL")),
                 QStringList{"true|9|wes@barw.com|77|Producer Email"});
        // Neither the offline call nor the cut body is reported to the user.
        QVERIFY(Rec->Texts().isEmpty());
    }

    // The position is (before + count) * 100 / size, with halves rounded to the even number. 125
    // of 1000 is 12.5 and gives 12, while 135 is 13.5 and gives 14, so plain rounding up would
    // fail the first row.
    void workPosition_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("before");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<int>("position");
        QTest::newRow("12.5 to the even 12") << qint64(1000) << qint64(0) << qint64(125) << 12;
        QTest::newRow("13.5 to the even 14") << qint64(1000) << qint64(0) << qint64(135) << 14;
        QTest::newRow("16.5 to the even 16") << qint64(1000) << qint64(0) << qint64(165) << 16;
        // 500 + 125 of 1000 is 62.5, which goes to the even 62.
        QTest::newRow("bytes moved before count") << qint64(1000) << qint64(500) << qint64(125) << 62;
        // Without a size no share can be worked out, and dividing by 0 must be avoided, so the
        // byte count itself is returned.
        QTest::newRow("no size: the byte count") << qint64(0) << qint64(0) << qint64(40) << 40;
    }

    void workPosition()
    {
        QFETCH(qint64, size);
        QFETCH(qint64, before);
        QFETCH(qint64, count);
        QFETCH(int, position);
        // The arguments come in the order count, before, size, which is not the order of the
        // columns.
        QCOMPARE(WorkPosition(count, before, size), position);
    }

    // Without a size the bar stands full after the first 100 bytes.
    void barWithoutASizeStandsFull()
    {
        // Size 0 means the length is unknown, and the start position is cleared so that nothing
        // from an earlier transfer is added.
        GlobalObj->fSize = 0;
        GlobalObj->fPosition = 0;
        IOMod->FTPdataWorkBegin();
        QCOMPARE(MainFrm->ProgressBar1->maximum(), 100);
        // QProgressBar ignores a value above its maximum, so 4096 has to be cut to 100 first for
        // the bar to show full.
        IOMod->FTPdataWork(4096);
        QCOMPARE(MainFrm->ProgressBar1->value(), 100);
    }

    void uploadAndDownloadThroughTheProducerFolder()
    {
        Producer();
        // Large enough to arrive in many pieces, so the bar has values to show between 0 and 100.
        QByteArray data(5 * 1024 * 1024, '\0');
        // The pattern repeats every 251 bytes, which does not divide the usual power-of-two block
        // sizes, so a lost or swapped block changes the data.
        for (int i = 0; i < data.size(); ++i)
            data[i] = char(i * 7 % 251);
        const QString local = Window->Home.Root() + QStringLiteral("/banner.bin");
        Write(local, data);
        QList<int> seen;
        // The bar is watched from here on; valueChanged fires only when the value really changes,
        // so each entry is a step the user could see.
        connect(MainFrm->ProgressBar1, &QProgressBar::valueChanged, this, [&seen](int v) { seen << v; });

        // The upload is given the banners folder alone and puts the file in the producer's own
        // folder, named by PubPoint, below it.
        QVERIFY(ServerObj->FTPupload(ServerObj->FTP_BannersDir, local, QStringLiteral("banner.bin")));
        QCOMPARE(ReadAll(ServerPath(QStringLiteral("banners/") + ServerObj->PubPoint + QStringLiteral("/banner.bin"))),
                 data);
        // Wants at least one value strictly between 0 and 100. A bar that jumps straight to the
        // end would still pass the check for a last value of 100.
        const auto between = [&seen] { return std::any_of(seen.begin(), seen.end(), [](int v) { return v > 0 && v < 100; }); };
        QVERIFY(between());
        QCOMPARE(seen.last(), 100);
        // Each transfer connects for itself and leaves the shared client disconnected for the next
        // one.
        QVERIFY(!IOMod->FTPdata->Connected());

        seen.clear();
        const QString target = ServerMod->GraphDir + QStringLiteral("banner.bin");
        QVERIFY(QDir().mkpath(ServerMod->GraphDir));
        // Unlike the upload, the download does not add PubPoint itself, so the caller passes the
        // full folder.
        QVERIFY(ServerObj->FTPdownload(ServerObj->FTP_BannersDir + u'\\' + ServerObj->PubPoint,
                                       QStringLiteral("banner.bin"), target));
        QCOMPARE(ReadAll(target), data);
        QVERIFY(between());
        QCOMPARE(seen.last(), 100);

        // Asked before a file is replaced: No keeps the server's file.
        Write(local, "other");
        Rec->Answer(mrNo);
        const QString dir = ServerObj->FTP_BannersDir + u'\\' + ServerObj->PubPoint;
        // Keeping the server's file on No counts as success here, while the module's own
        // FTPupload() in the next test returns false for the same answer.
        QVERIFY(ServerObj->FTPBCupload(dir, local, QStringLiteral("banner.bin")));
        QCOMPARE(Rec->Texts(), QStringList{"File already exists. Overwrite?"});
        // The size is enough to tell the two apart: 5 bytes for "other" against 5 MB.
        QCOMPARE(QFileInfo(ServerPath(QStringLiteral("banners/") + ServerObj->PubPoint + QStringLiteral("/banner.bin"))).size(),
                 data.size());
    }

    // The module's own two transfers on the shared client: a "zip" name is
    // inflated into the target (its compressed copy kept beside it), an
    // old read-only target is replaced, an upload over a file asks first,
    // and each moves the progress bar and ends disconnected.
    void theModulesDownloadAndUpload()
    {
        Producer();
        const QByteArray data(300 * 1024, 'x');
        // qCompress() puts a four-byte length before the zlib data. mid(4) removes it, so the
        // server's file is a plain zlib stream.
        Write(ServerPath(QStringLiteral("updates/setup.zip")), qCompress(data).mid(4));
        const QString target = Window->Home.Root() + QStringLiteral("/Temp/setup.exe");
        Write(target, "old");
        // Only reading is allowed now, so writing into the old file would fail; the download has
        // to replace it.
        QFile::setPermissions(target, QFileDevice::ReadOwner);
        QList<int> seen;
        connect(MainFrm->ProgressBar1, &QProgressBar::valueChanged, this, [&seen](int v) { seen << v; });
        // The name "setup.zip" is what calls for inflating; the target's name is setup.exe and has
        // no part in it.
        QVERIFY(IOMod->FTPdownload(ServerObj->FTP_UpdatesDir, QStringLiteral("setup.zip"), target));
        QCOMPARE(ReadAll(target), data);
        // The compressed copy keeps the server's name and lies in the target's folder.
        QCOMPARE(ReadAll(Window->Home.Root() + QStringLiteral("/Temp/setup.zip")), qCompress(data).mid(4));
        QCOMPARE(seen.last(), 100);
        QVERIFY(!IOMod->FTPdata->Connected());
        // A plain name is fetched as it is; a missing one says why.
        Write(ServerPath(QStringLiteral("updates/notes.txt")), "notes");
        QVERIFY(IOMod->FTPdownload(ServerObj->FTP_UpdatesDir, QStringLiteral("notes.txt"), target));
        QCOMPARE(ReadAll(target), QByteArray("notes"));
        // The target still holds "notes" from the download before. A failed fetch shows one
        // message and leaves no file, so old content cannot pass for the new.
        QVERIFY(!IOMod->FTPdownload(ServerObj->FTP_UpdatesDir, QStringLiteral("gone.txt"), target));
        QCOMPARE(Rec->Texts().size(), 1);
        QVERIFY(!QFileInfo::exists(target));

        const QString local = Window->Home.Root() + QStringLiteral("/feature.txt");
        Write(local, "first");
        // Drops the message about the missing file, so the next check sees only what the upload
        // says.
        Rec->Clear();
        // No file of that name is on the server yet, so nothing is asked.
        QVERIFY(IOMod->FTPupload(ServerObj->FTP_UpdatesDir, local, QStringLiteral("feature.txt")));
        QCOMPARE(ReadAll(ServerPath(QStringLiteral("updates/feature.txt"))), QByteArray("first"));
        QVERIFY(Rec->Texts().isEmpty());
        Write(local, "second");
        // No leaves "first" on the server and makes the call return false; the Yes further down
        // replaces it with "second".
        Rec->Answer(mrNo);
        QVERIFY(!IOMod->FTPupload(ServerObj->FTP_UpdatesDir, local, QStringLiteral("feature.txt")));
        QCOMPARE(Rec->Texts(), QStringList{"File already exists. Overwrite?"});
        QCOMPARE(ReadAll(ServerPath(QStringLiteral("updates/feature.txt"))), QByteArray("first"));
        Rec->Answer(mrYes);
        QVERIFY(IOMod->FTPupload(ServerObj->FTP_UpdatesDir, local, QStringLiteral("feature.txt")));
        QCOMPARE(ReadAll(ServerPath(QStringLiteral("updates/feature.txt"))), QByteArray("second"));
        QVERIFY(!IOMod->FTPdata->Connected());

        // Switched off on the server: nothing moves, nothing is said.
        ServerObj->FTP_Enabled = false;
        // The list must be empty before the two calls, since silence is what is checked after
        // them.
        Rec->Clear();
        QVERIFY(!IOMod->FTPupload(ServerObj->FTP_UpdatesDir, local, QStringLiteral("other.txt")));
        QVERIFY(!IOMod->FTPdownload(ServerObj->FTP_UpdatesDir, QStringLiteral("notes.txt"), target));
        QVERIFY(Rec->Texts().isEmpty());
    }

    // An empty folder means the images folder itself. The bad part is in the name for the first
    // three rows and in the folder for the last two.
    void namesThatClimbOrNestAreRefused_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::newRow("dot-dot name") << "" << "..";
        QTest::newRow("name with a slash") << "" << "a/secret.txt";
        QTest::newRow("name with a backslash") << "" << "a\\secret.txt";
        QTest::newRow("folder climbing out") << "..\\.." << "secret.txt";
        QTest::newRow("dot folder") << "." << "secret.txt";
    }

    void namesThatClimbOrNestAreRefused()
    {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        Producer();
        // A real file lies where "a/secret.txt" points, so the refusal cannot be put down to a
        // missing file.
        Write(ServerPath(QStringLiteral("images/a/secret.txt")), "secret");
        // Two steps up from this run's images folder is the FTP root, so "..\.." would reach this
        // file if it were followed.
        Write(Peers().FtpRoot + QStringLiteral("/secret.txt"), "secret");
        const QString images = ServerObj->FTP_ImagesDir + (folder.isEmpty() ? QString() : u'\\' + folder);
        const QString target = Window->Home.Root() + QStringLiteral("/got.txt");
        // No local file may appear either, not even an empty one from a transfer that was begun.
        QVERIFY(!ServerObj->FTPdownload(images, name, target));
        QVERIFY(!QFileInfo::exists(target));
        const QString local = Window->Home.Root() + QStringLiteral("/up.txt");
        Write(local, "up");
        // Both ways of uploading have their own call and must both refuse, with a local file that
        // exists and could be sent.
        QVERIFY(!ServerObj->FTPupload(images, local, name));
        QVERIFY(!ServerObj->FTPBCupload(images, local, name));
        // Lies outside this run's folder, so the clearing in init() would not remove it.
        QFile::remove(Peers().FtpRoot + QStringLiteral("/secret.txt"));
    }

    // A download cut off part-way keeps nothing under the final name, not
    // even the file that was there before.
    void interruptedDownloadLeavesNoFile()
    {
        Producer();
        const QString big = ServerPath(QStringLiteral("images/big.bin"));
        // 48 MB, so that the transfer is still running when the progress callback cuts the file
        // short after the first megabyte.
        Write(big, QByteArray(48 * 1024 * 1024, 'b'));
        const QString target = ServerMod->GraphDir + QStringLiteral("big.bin");
        // An older copy under the final name, to show that it does not survive as if it were the
        // new download.
        Write(target, "the old copy");
        bool cut = false;
        // Runs during the transfer on the shared client, which makes it possible to change the
        // server's file at a known point.
        IOMod->FTPdata->OnWork = [&](qint64 position, qint64) {
            // Past the listings' few bytes: inside the file itself.
            if (!cut && position > 1024 * 1024) {
                cut = true;
                // Emptying the file makes the server reach its end early, so fewer bytes arrive
                // than the file's size promised. The flag keeps this to one time.
                QFile::resize(big, 0);
            }
        };
        QVERIFY(!ServerObj->FTPdownload(ServerObj->FTP_ImagesDir, QStringLiteral("big.bin"), target));
        // Shows that the callback did act; otherwise the download could have failed for another
        // reason before the first megabyte.
        QVERIFY(cut);
        QVERIFY(!QFileInfo::exists(target));
        // The whole folder is empty, so no partial file is left under a temporary name either.
        QVERIFY(QDir(ServerMod->GraphDir).entryList(QDir::Files).isEmpty());
    }

    void folderUpkeepAndArchiveRebuild()
    {
        Producer();
        // The event number names both the event's folder, "12", and its "preroll12" folder.
        SysObj->Event = 12;
        QVERIFY(ServerObj->CheckEventDir());
        const QString producer = QStringLiteral("broadcasts/") + ServerObj->PubPoint;
        for (const char *d : {"content", "trash", "12", "12/preroll12"})
            QVERIFY2(QFileInfo(ServerPath(producer + u'/' + QLatin1String(d))).isDir(), d);
        // The description becomes a folder name by turning blanks into underscores: "Open 1D -
        // Round 1" is made as Open_1D_-_Round_1.
        QVERIFY(ServerObj->CheckVideoDir(QStringLiteral("Open 1D - Round 1")));
        QVERIFY(QFileInfo(ServerPath(producer + QStringLiteral("/12/Open_1D_-_Round_1"))).isDir());
        // Made on disk without going through CheckVideoDir(), so the archive row for it can only
        // come from reading the server's folders.
        QVERIFY(QDir().mkpath(ServerPath(producer + QStringLiteral("/12/Youth_2D"))));
        // Works back from the folder names: Youth_2D gives the description "Youth 2D". The
        // preroll12 folder lies beside them and must not get a row.
        ServerObj->FixArchives();
        QCOMPARE(ServiceRows(Db(), QStringLiteral("SELECT ProducerID, Event, RndName, Description FROM wArchives ORDER "
                                                  "BY RndName")),
                 (QStringList{QString::number(ServerObj->ProducerID) + QStringLiteral("|12|Open_1D_-_Round_1|Open 1D - Round 1"),
                              QString::number(ServerObj->ProducerID) + QStringLiteral("|12|Youth_2D|Youth 2D")}));
        QVERIFY(ServerObj->CheckChannelDir());
        QVERIFY(QFileInfo(ServerPath(QStringLiteral("channels/") + ServerObj->PubPoint)).isDir());
    }

    // Two product classes whose folders are missing: a folder, an archive row
    // and a node row each, the nodes one apart after those already there.
    void productFoldersOnePerClass()
    {
        Producer();
        // Has to match the event number in the class rows below, and CheckEventDir() makes the
        // folder the product folders go into.
        SysObj->Event = 12;
        QVERIFY(ServerObj->CheckEventDir());
        // A node already at position 4, so the two new ones must take 5 and 6.
        Service(Db(), QStringLiteral("INSERT INTO wNodes (ProducerID, Event, pOrder) VALUES (?, 12, 4)"),
                {ServerObj->ProducerID});
        const QString preroll = Window->Home.Root() + QStringLiteral("/intro.mp4");
        Write(preroll, "video");
        // Counts the two classes: the class rows get 1 and 2, their detail rows 11 and 12.
        int rec = 0;
        for (const char *cls : {"Open 1D", "Youth"}) {
            Exec(QStringLiteral("INSERT INTO EClasses (Rec, UserName, Association, Event, EClass, EType) VALUES (:Rec, "
                                "'ADMIN', 'NBHA', 12, :EClass, 'Product')"),
                 {{QStringLiteral("Rec"), ++rec}, {QStringLiteral("EClass"), QLatin1String(cls)}});
            // Only the first class names a video file; the second has an empty FName, which is the
            // case where no tFile is expected.
            Exec(QStringLiteral("INSERT INTO EClassesDet (Rec, UserName, Association, Event, EClass, Round_Num, RName, "
                                "FName, Video) VALUES (:Rec, 'ADMIN', 'NBHA', 12, :EClass, :Round, 'Video', :FName, TRUE)"),
                 {{QStringLiteral("Rec"), rec + 10}, {QStringLiteral("EClass"), QLatin1String(cls)},
                  {QStringLiteral("Round"), rec}, {QStringLiteral("FName"), rec == 1 ? preroll : QString()}});
        }
        // The return value tells whether anything was made: true here, and false on the second
        // call at the end, when both folders exist.
        QVERIFY(ServerObj->CheckProductDirs());
        const QString event = QStringLiteral("broadcasts/") + ServerObj->PubPoint + QStringLiteral("/12/");
        QVERIFY(QFileInfo(ServerPath(event + QStringLiteral("Open_1D_-_Video"))).isDir());
        QVERIFY(QFileInfo(ServerPath(event + QStringLiteral("Youth_-_Video"))).isDir());
        // For the class with a video, tFile points from the product's folder to the event's
        // preroll folder and keeps only the file's name, not its local path.
        const QString tFile = QStringLiteral("../broadcasts/") + ServerObj->PubPoint + QStringLiteral("/12/PreRoll12/intro.mp4");
        QCOMPARE(ServiceRows(Db(), QStringLiteral("SELECT RndName, Description, isProduct, COALESCE(tFile, ''), EOrder "
                                                  "FROM wArchives ORDER BY RndName")),
                 (QStringList{QStringLiteral("Open_1D_-_Video|Open 1D - Video|true|") + tFile + QStringLiteral("|11"),
                              QStringLiteral("Youth_-_Video|Youth - Video|true||12")}));
        // The node inserted at the start has no Folder and is left out by the condition.
        QCOMPARE(ServiceRows(Db(), QStringLiteral("SELECT pOrder, Folder, NodeLevel, isFile FROM wNodes WHERE Folder IS "
                                                  "NOT NULL ORDER BY pOrder")),
                 (QStringList{"5|Open_1D_-_Video|2|true", "6|Youth_-_Video|2|true"}));
        // Both are there now: nothing more is made.
        QVERIFY(!ServerObj->CheckProductDirs());
    }

    void downloadAppsReplacesTheProfiles()
    {
        // A profile the service does not hold; it and its class must be gone after the download.
        Exec(QStringLiteral("INSERT INTO Apps (Rec, UserName, ECategory, App) VALUES (7, 'OLD', 'Old', 'Gone')"));
        // The office's switches of a profile the service sends again.
        Exec(QStringLiteral("INSERT INTO Apps (Rec, UserName, ECategory, App, Payouts, Draws, Drags, Standings) VALUES "
                            "(8, 'OLD', 'Rodeo', 'Roping', TRUE, TRUE, FALSE, TRUE)"));
        Exec(QStringLiteral("INSERT INTO AppClasses (Rec, UserName, ECategory, App, EClass) VALUES (9, 'OLD', 'Old', "
                            "'Gone', 'X')"));
        SignOn();
        // The rows are given out of alphabetical order, so the order of the local rows below shows
        // that they were sorted.
        for (const char *row : {"1, 'Rodeo', 'Barrels', TRUE, TRUE, 3", "2, 'Rodeo', 'Roping', TRUE, FALSE, 1",
                                "3, 'Games', 'Soccer', FALSE, TRUE, 2"})
            Service(Db(), QStringLiteral("INSERT INTO wApps (Rec, ECategory, App, Timed, Classes, Version) VALUES (")
                              + QLatin1String(row) + u')');
        for (const char *row : {"1, 'Rodeo', 'Barrels', 1, 'Open 1D', TRUE", "2, 'Rodeo', 'Poles', 2, 'Youth', TRUE"})
            Service(Db(), QStringLiteral("INSERT INTO wAppClasses (Rec, ECategory, App, EOrder, EClass, Race) VALUES (")
                              + QLatin1String(row) + u')');
        // The service calls the column Round; it arrives in the local Round_Num.
        Service(Db(), QStringLiteral("INSERT INTO wAppClassesDet (Rec, ECategory, App, EClass, Round, RName) VALUES "
                                     "(1, 'Rodeo', 'Barrels', 'Open 1D', 3, 'Short Go')"));
        Service(Db(), QStringLiteral("INSERT INTO wCameras (Rec, Camera, FrameRate) VALUES (1, 'Arena', 30)"));
        Service(Db(), QStringLiteral("INSERT INTO wCameraUrl (Rec, Camera, URL) VALUES (1, 'Arena', '/video.mjpg')"));
        // Offline: the question first, then the no-server message.
        ServerMod->CLConnected = false;
        Rec->Answer(mrYes);
        // Yes is answered first and only then does the missing connection come up, so the question
        // is asked even offline.
        MainFrm->DownloadAppClassesMnuClick();
        QCOMPARE(Rec->Texts(), (QStringList{"Download AppClasses & IPCamera List?",
                                            "Unable to process, you are not connected to Stadivo."}));
        Rec->Clear();
        Rec->Answer(mrYes);
        MainFrm->DownloadGraphicsMnuClick();
        QCOMPARE(Rec->Texts(), (QStringList{"Download Graphics?", "Unable to process, you are not connected to Stadivo."}));
        // Set straight back, since the sign-on above is still good and the flag was only lowered
        // for the two offline calls.
        ServerMod->CLConnected = true;
        Rec->Clear();
        Rec->Answer(mrYes);
        MainFrm->DownloadAppClassesMnuClick();
        // The one AppClassesDet row is copied as well but is not part of the counts.
        QCOMPARE(Rec->Texts(), (QStringList{"Download AppClasses & IPCamera List?",
                                            "Downloaded 3 apps with 2 classes and 1 cameras."}));
        // The rows are numbered anew from 0 by category and name, so Soccer under Games comes
        // first although the service has it as 3. They belong to the user signed on, not to 'OLD'.
        QCOMPARE(LocalRows(QStringLiteral("SELECT Rec, UserName, ECategory, App, Timed, Classes, Version FROM Apps "
                                          "ORDER BY Rec")),
                 (QStringList{"0|ADMIN|Games|Soccer|False|True|2", "1|ADMIN|Rodeo|Barrels|True|True|3",
                              "2|ADMIN|Rodeo|Roping|True|False|1"}));
        // Roping keeps its Payouts, Draws and Standings although its Rec went from 8 to 2 and its
        // user changed, so the switches are carried over by category and app. The two new profiles
        // have Payouts unset and the rest off.
        QCOMPARE(LocalRows(QStringLiteral("SELECT App, Payouts, Draws, Drags, Standings FROM Apps ORDER BY Rec")),
                 (QStringList{"Soccer||False|False|False", "Barrels||False|False|False", "Roping|True|True|False|True"}));
        QCOMPARE(LocalRows(QStringLiteral("SELECT Rec, EClass, EOrder, Race FROM AppClasses ORDER BY Rec")),
                 (QStringList{"1|Open 1D|1|True", "2|Youth|2|True"}));
        QCOMPARE(LocalRows(QStringLiteral("SELECT Rec, EClass, Round_Num, RName FROM AppClassesDet")),
                 QStringList{"1|Open 1D|3|Short Go"});
        QCOMPARE(LocalRows(QStringLiteral("SELECT Rec, Camera, FrameRate FROM Cameras")), QStringList{"1|Arena|30"});
        QCOMPARE(LocalRows(QStringLiteral("SELECT Rec, Camera, URL FROM CameraUrl")), QStringList{"1|Arena|/video.mjpg"});
        // The panel shown during the download must be put away again at the end.
        QVERIFY(MainFrm->ProgressPanel->isHidden());

        // The event editor offers the downloaded profiles for a new event.
        auto *category = EventFrm->findChild<QComboBox *>(QStringLiteral("ECategoryCombo"));
        // Found by object name, so renaming a combo box in the form makes the check below fail.
        auto *type = EventFrm->findChild<QComboBox *>(QStringLiteral("EventTypeCombo"));
        QVERIFY(category && type);
        // The list is filled when the box drops down, so the handler is called before the items
        // are read.
        EventFrm->ECategoryComboDropDown();
        QCOMPARE(ComboItems(category), (QStringList{"Games", "Rodeo"}));
        // The category limits the types: Soccer belongs to Games and is not offered. Poles is not
        // offered either, as it has a class row but no app row.
        category->setCurrentText(QStringLiteral("Rodeo"));
        EventFrm->EventTypeComboDropDown();
        QCOMPARE(ComboItems(type), (QStringList{"Barrels", "Roping"}));
    }

    // Each download answers for itself, one after the other; a service that
    // holds no apps or cameras leaves the workstation's own as they are.
    void downloadGraphicsAnswersForItself()
    {
        // A camera of the workstation's own, so that keeping it can be told from never having had
        // one.
        Exec(QStringLiteral("INSERT INTO Cameras (Rec, UserName, Camera) VALUES (1, 'OLD', 'Barn')"));
        // Takes the apps, classes and cameras as one list, so that a single comparison before and
        // after covers all three tables.
        const auto local = [] {
            return LocalRows(QStringLiteral("SELECT ECategory, App FROM Apps ORDER BY Rec"))
                   + LocalRows(QStringLiteral("SELECT EClass FROM AppClasses ORDER BY Rec"))
                   + LocalRows(QStringLiteral("SELECT Camera FROM Cameras"));
        };
        const QStringList before = local();
        const int apps = LocalRows(QStringLiteral("SELECT Rec FROM Apps")).size(),
                  classes = LocalRows(QStringLiteral("SELECT Rec FROM AppClasses")).size();
        // The check that the apps were kept would mean nothing on an empty table.
        QVERIFY(apps > 0);
        SignOn();
        // Download is FALSE, so the graphics are turned down by the service although the sign-on
        // worked.
        Service(Db(), QStringLiteral("INSERT INTO wVersion (App, Version, Download) VALUES ('wImages', 4, FALSE)"));
        Rec->Clear();
        // Each question needs an answer of its own, given just before the click that asks it.
        Rec->Answer(mrYes);
        MainFrm->DownloadAppClassesMnuClick();
        Rec->Answer(mrYes);
        MainFrm->DownloadGraphicsMnuClick();
        // The list shows the order as well: each question is followed by its own outcome, and the
        // first download finding nothing does not stop the second.
        QCOMPARE(Rec->Texts(),
                 (QStringList{"Download AppClasses & IPCamera List?",
                              QStringLiteral("Stadivo holds no apps, so the %1 apps with %2 classes of this workstation "
                                             "were kept. Stadivo holds no cameras, so the 1 cameras of this workstation "
                                             "were kept.")
                                  .arg(apps)
                                  .arg(classes),
                              "Download Graphics?", "Classes cannot be downloaded at this time, check back later."}));
        QCOMPARE(local(), before);
    }

    void downloadImagesFetchesTheMissingPictures()
    {
        Producer();
        // Three cases: a picture the workstation has, one it lacks, and one whose folder would
        // lead out of the graphics folder.
        for (const char *row : {"1, 'Brennick', 'Icons', 'horse.png'", "2, 'Brennick', 'Icons', 'rope.png'",
                                "3, 'Brennick', '..', 'escape.png'"})
            Service(Db(), QStringLiteral("INSERT INTO wImages (Rec, App, Folder, FName) VALUES (") + QLatin1String(row)
                              + u')');
        Write(ServerPath(QStringLiteral("images/Brennick/Icons/horse.png")), "horse");
        Write(ServerPath(QStringLiteral("images/Brennick/Icons/rope.png")), "rope");
        // Differs from the server's "horse", so the content shows whether the file was replaced.
        Write(ServerMod->GraphDir + QStringLiteral("Brennick/Icons/horse.png"), "mine");
        // The first argument is the version that gets recorded. With 0 as the second, pictures
        // already present are left alone; with 1, as further down, they are fetched again.
        ServerObj->DownloadImages(4, 0);
        QCOMPARE(ReadAll(ServerMod->GraphDir + QStringLiteral("Brennick/Icons/horse.png")), QByteArray("mine"));
        QCOMPARE(ReadAll(ServerMod->GraphDir + QStringLiteral("Brennick/Icons/rope.png")), QByteArray("rope"));
        // Only what was fetched is listed: not the horse that was already there, and not the row
        // with the folder "..".
        QCOMPARE(LocalRows(QStringLiteral("SELECT App, Folder, FName FROM Images")), QStringList{"Brennick|Icons|rope.png"});
        QCOMPARE(LocalRows(QStringLiteral("SELECT FName, FVersion, FType FROM BKVersion")), QStringList{"wImages|4|DB"});
        ServerObj->DownloadImages(5, 1);
        QCOMPARE(ReadAll(ServerMod->GraphDir + QStringLiteral("Brennick/Icons/horse.png")), QByteArray("horse"));
        // The rope is still listed once after the second download, so an entry is not doubled.
        QCOMPARE(LocalRows(QStringLiteral("SELECT FName FROM Images ORDER BY FName")),
                 (QStringList{"horse.png", "rope.png"}));
        // One row is left, now at 5, so the version is replaced and not added to.
        QCOMPARE(LocalRows(QStringLiteral("SELECT FName, FVersion FROM BKVersion")), QStringList{"wImages|5"});
    }

    void httpsChecksCertificatesAndHostNames()
    {
        REQUIRE_PEER(Peers().HasHttps(), "HTTPS server");
        const TPeers p = Peers();
        // The client is shared through IOMod, so the CaFile set here would stay for later users;
        // it is emptied again at the end.
        THttpClient &http = *IOMod->HTTP;
        QByteArray body;
        const QString url = QStringLiteral("https://127.0.0.1:%1/charge").arg(p.HttpsPort);
        // Not trusted: refused.
        http.CaFile.clear();
        // A refused certificate has to fail the request and leave a reason, not return an empty
        // page as success.
        QVERIFY(!http.Get(url, body));
        QVERIFY(!http.LastError().isEmpty());
        http.CaFile = p.HttpsCa;
        // From here the CA that signed the peer's certificate is named, so the same address now
        // works.
        QVERIFY2(http.Post(url, {{QStringLiteral("x_amount"), QStringLiteral("12.50")},
                                 {QStringLiteral("x_desc"), QStringLiteral("a&b=c")}},
                           body),
                 qPrintable(http.LastError()));
        // The peer sends the posted form back. '&' and '=' inside a value must arrive as %26 and
        // %3D, or the value "a&b=c" would read as a second field.
        QCOMPARE(body, QByteArray("x_amount=12.50&x_desc=a%26b%3Dc"));
        // Trusted, but issued for another name.
        QVERIFY(!http.Get(QStringLiteral("https://localhost:%1/").arg(p.HttpsPort), body));
        // Back to no CA file, the state this test began with.
        http.CaFile.clear();
    }

    // Last: a started update ends the program.
    void updateRunsOnlyAnInstallerWithTheListedChecksum()
    {
        Producer();
        // The wVersion row is found by this name, and the installer gets it as its argument.
        SysObj->App = QStringLiteral("Brennick");
        const QString marker = Window->Home.Root() + QStringLiteral("/installed");
        // The installer is a small shell script that writes its first argument to the marker file,
        // so the marker proves both that it ran and what it was given.
        const QByteArray installer = QByteArray("#!/bin/sh\necho \"$1\" > '") + marker.toUtf8() + "'\n";
        Write(ServerPath(QStringLiteral("updates/setup.sh")), installer);
        const QString good = QString::fromLatin1(QCryptographicHash::hash(installer, QCryptographicHash::Sha256).toHex());
        // The size is right and the checksum is 64 zeros, the proper length for SHA-256 in hex, so
        // only the comparison with the file's real checksum can refuse it.
        Service(Db(), QStringLiteral("INSERT INTO wVersion (App, Version, Download, fSource, fDest, fSize, fSha256) "
                                     "VALUES ('Brennick', 9, TRUE, 'setup.sh', 'setup.sh', ?, ?)"),
                {int(installer.size()), QString(64, u'0')});
        ServerObj->DownloadUpdate();
        QCOMPARE(Rec->Texts(), QStringList{"The setup.sh file is not the published update and was not started."});
        QVERIFY(!ApplicationTerminated());
        // The refused file is removed as well, so it cannot be started by hand later.
        QVERIFY(!QFileInfo::exists(ServerMod->TempDir + QStringLiteral("setup.sh")));

        // No checksum listed: the user is told where the file is.
        Service(Db(), QStringLiteral("UPDATE wVersion SET fSha256 = NULL"));
        Rec->Clear();
        ServerObj->DownloadUpdate();
        // Without a checksum there is nothing to compare, so the file is kept and named to the
        // user but not started.
        QCOMPARE(Rec->Texts().size(), 1);
        QVERIFY(Rec->Texts()[0].startsWith(QStringLiteral("The update was downloaded to ")));
        QVERIFY(!ApplicationTerminated());

        // The checksum is listed in capitals while toHex() writes small letters, so the comparison
        // has to ignore case.
        Service(Db(), QStringLiteral("UPDATE wVersion SET fSha256 = ?"), {good.toUpper()});
        Rec->Clear();
        ServerObj->DownloadUpdate();
        // A started update says nothing; the program just ends.
        QVERIFY(Rec->Texts().isEmpty());
        QVERIFY(ApplicationTerminated());
        // The installer is a process of its own and may finish after DownloadUpdate() returns, so
        // the marker is looked for again for up to 10 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(ReadAll(marker), QByteArray("Brennick\n"), 10000);
    }
};

// The test functions run in the order they are declared, which is what keeps the update test last.
QTEST_MAIN(TestOnlineLink)
#include "test_onlinelink.moc"
