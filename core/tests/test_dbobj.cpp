// The database file utilities: dated backups that keep ten days, replace
// the day's copy only with a whole new one and restore to a working
// database; restoring, copying, moving and removing folders.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "core/DBLibU.h"
#include "platform/DataSetU.h"
#include "platform/FbBackupU.h"
#include "testing/ProgramU.h"

using namespace Testing;

namespace {

// A fixed day makes the folder name predictable: written as yyMMdd it is 261216, later than the
// 2001xx folders the tests lay out.
const QDate Day(2026, 12, 16);

// Makes the folders on the way and replaces what the file held. A failed open is recorded as a
// test failure but returns from this function only, not from the test that called it.
void Touch(const QString &path, const QByteArray &data = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Needs a TConnected first, since the name, path and server are taken from the connected database.
// Tests that want another database or target folder change the fields after this call.
void PointDBObj(const QString &backupDir)
{
    DBObj->DBName = ServerMod->DBName;
    DBObj->SysDir = ServerMod->DBPath;
    DBObj->Database = ServerMod->DBServer;
    DBObj->BackupDir = backupDir;
    DBObj->Today = Day;
}

void AddAssociation(int rec, const QString &name)
{
    ServerMod->BKDatabase->ExecSQL(
        QStringLiteral("INSERT INTO Associations (REC, USERNAME, ASSOCIATION) VALUES (:Rec, 'ADMIN', :Name)"),
        {{"Rec", rec}, {"Name", name}});
    // A backup reads through its own transaction and sees only committed rows, so without this the
    // new association would be missing from it.
    ServerMod->BKTransaction->CommitRetaining();
}

// The associations of a database file, read through its own connection.
QStringList AssociationsOf(const QString &path)
{
    QStringList out;
    TDatabase db(QStringLiteral("Restored"));
    db.DatabaseName = path;
    db.UserName = QStringLiteral("QUORVEL");
    db.Role = QStringLiteral("BRENNICK_DB");
    TTransaction tx(&db);
    db.Open();
    tx.StartTransaction();
    {
        // The query lives in its own block so that it is gone before the database it reads from is
        // closed.
        TQuery q;
        q.Database = &db;
        q.SetSQL(QStringLiteral("SELECT Association FROM Associations ORDER BY Association"));
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            out << q.Fields().at(0)->AsString();
    }
    db.Close();
    return out;
}

// Sorted by name, which for yyMMdd folders is also by date, so the first entry is the oldest
// backup.
QStringList Folders(const QString &dir)
{
    return QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// The tests share the global DBObj and change its fields, so each one that depends on them sets
// them again after making its TConnected.
class TestDBObj : public QObject {
    Q_OBJECT

private slots:
    void backupKeepsTenDaysAndReplacesTheDaysCopy()
    {
        TConnected c;
        TDialogRecorder dialogs;
        const QString root = c.Home.Root() + QStringLiteral("/Backup");
        // Makes ten earlier days, 200101 to 200110; the day is padded to two digits so that the
        // names sort by date.
        for (int d = 1; d <= 10; ++d)
            Touch(root + QStringLiteral("/2001%1/BKDATABASE.IB.fbk").arg(d, 2, 10, QChar(u'0')));
        PointDBObj(root);
        AddAssociation(1, QStringLiteral("FIRST"));

        // The new folder is the eleventh, so the oldest one goes: ten remain, and 200102 is now
        // first.
        QVERIFY(DBObj->BackupDB());
        QCOMPARE(Folders(root).size(), 10);
        QVERIFY(!Folders(root).contains(QStringLiteral("200101")));
        QCOMPARE(Folders(root).first(), QStringLiteral("200102"));
        const QString day = root + QStringLiteral("/261216/");
        QCOMPARE(QDir(day).entryList(QDir::Files), QStringList{QStringLiteral("BKDATABASE.IB.fbk")});

        // A second backup on the same day: the folder holds only the new one.
        Touch(day + QStringLiteral("stray.txt"));
        AddAssociation(2, QStringLiteral("SECOND"));
        // The day already has its folder, so the number of folders stays at ten and no older day
        // is dropped. The stray file must go with the earlier copy.
        QVERIFY(DBObj->BackupDB());
        QCOMPARE(QDir(day).entryList(QDir::Files), QStringList{QStringLiteral("BKDATABASE.IB.fbk")});
        QCOMPARE(Folders(root).size(), 10);
        QVERIFY(dialogs.Shown.isEmpty());

        // gbak makes a working database of it, with the rows of the second backup.
        const QString restored = c.Home.Root() + QStringLiteral("/restored.ib");
        // gbak takes its user name from this variable when none is given on the command line. It
        // stays set for the rest of the program.
        qputenv("ISC_USER", "SYSDBA");
        QString out;
        QCOMPARE(RunProgram(QStringLiteral("gbak"), {QStringLiteral("-c"), day + QStringLiteral("BKDATABASE.IB.fbk"), restored}, &out), 0);
        // SECOND is there only if the file in the folder is the one from the second run.
        QCOMPARE(AssociationsOf(restored), (QStringList{"FIRST", "SECOND"}));
    }

    // Nine folders and the new one make exactly ten, the number that is kept, so 200101 must still
    // be there.
    void fewerThanElevenFoldersStay()
    {
        TConnected c;
        TDialogRecorder dialogs;
        const QString root = c.Home.Root() + QStringLiteral("/Backup");
        for (int d = 1; d <= 9; ++d)
            Touch(root + QStringLiteral("/2001%1/BKDATABASE.IB.fbk").arg(d, 2, 10, QChar(u'0')));
        PointDBObj(root);
        QVERIFY(DBObj->BackupDB());
        QCOMPARE(Folders(root).size(), 10);
        QCOMPARE(Folders(root).first(), QStringLiteral("200101"));
    }

    void missingDatabaseKeepsTheOldBackup()
    {
        TConnected c;
        TDialogRecorder dialogs;
        const QString root = c.Home.Root() + QStringLiteral("/Backup");
        for (int d = 1; d <= 10; ++d)
            Touch(root + QStringLiteral("/2001%1/BKDATABASE.IB.fbk").arg(d, 2, 10, QChar(u'0')));
        Touch(root + QStringLiteral("/261216/BKDATABASE.IB.fbk"), "yesterday's");
        PointDBObj(root);
        // Set after PointDBObj, which would overwrite them. With no server named and no such file,
        // the backup fails before it has anything to put in place of the earlier copy.
        DBObj->DBName = QStringLiteral("NOSUCH.IB");
        DBObj->Database.clear();
        QVERIFY(!DBObj->BackupDB());
        // The routine's message, and why in words.
        QCOMPARE(dialogs.Texts(), QStringList{QStringLiteral("ERROR in CopyDB: Unable to copy database.\n\nThe database file ")
                                              + QDir::toNativeSeparators(DBObj->SysDir + DBObj->DBName)
                                              + QStringLiteral(" was not found.")});
        // Ten older days and today's folder make eleven. Old days are cleared out only after a
        // backup has succeeded, so all of them stay.
        QCOMPARE(Folders(root).size(), 11);
        QVERIFY(QFileInfo::exists(root + QStringLiteral("/261216/BKDATABASE.IB.fbk")));
    }

    void failedRenameKeepsTheEarlierAndTheNewCopy()
    {
        TConnected c;
        TDialogRecorder dialogs;
        const QString root = c.Home.Root() + QStringLiteral("/Backup");
        const QString day = root + QStringLiteral("/261216/");
        // A folder where the backup file belongs makes the rename fail.
        Touch(day + QStringLiteral("BKDATABASE.IB.fbk/inside"));
        Touch(day + QStringLiteral("earlier.fbk"), "yesterday's");
        PointDBObj(root);
        QVERIFY(!DBObj->BackupDB());
        QCOMPARE(dialogs.Texts(), QStringList{QStringLiteral("ERROR in CopyDB: Unable to set Write Attributes.\n\nThe earlier "
                                                             "backup in %1 could not be replaced.")
                                                  .arg(QDir::toNativeSeparators(root + QStringLiteral("/261216")))});
        // The earlier files may be removed only once the new copy has its final name. As the
        // rename fails, they are all still there, and the new copy remains under its .partial
        // name.
        QVERIFY(QFileInfo::exists(day + QStringLiteral("earlier.fbk")));
        QVERIFY(QFileInfo::exists(day + QStringLiteral("BKDATABASE.IB.fbk/inside")));
        QVERIFY(QFileInfo(day + QStringLiteral("BKDATABASE.IB.fbk.partial")).size() > 0);
    }

    // A plain file stands where a parent folder is needed, so the folder cannot be made. This
    // raises ECreateFolder, unlike a failed copy, which returns false and shows a message.
    void backupFolderThatCannotBeMade()
    {
        TConnected c;
        Touch(c.Home.Root() + QStringLiteral("/file"));
        PointDBObj(c.Home.Root() + QStringLiteral("/file/Backup"));
        try {
            DBObj->BackupDB();
            QFAIL("no error raised");
        } catch (const ECreateFolder &e) {
            QCOMPARE(e.Message, QStringLiteral("Cannot create ") + c.Home.Root() + QStringLiteral("/file/Backup"));
        }
    }

    void backupCommandWritesBesideTheDocuments()
    {
        TConnected c;
        TDialogRecorder dialogs;
        // The answer to the question must be waiting before the command runs, as the command asks
        // before it does anything.
        dialogs.Answer(mrYes);
        // The program folder does not exist, so the backup can succeed only if its place is taken
        // from the documents folder.
        SysObj->PrgmDir = QStringLiteral("/nonexistent/program/");
        AppObj->BackupDB();
        // The command uses the real date, not the fixed Day of the other tests.
        const QString day = c.Home.Documents() + QStringLiteral("/Stadivo/Backup/") +
                            QDate::currentDate().toString(QStringLiteral("yyMMdd"));
        QCOMPARE(dialogs.Texts(), (QStringList{"Backup Database?", "Database successfully backed up to " + day}));
        QVERIFY(QFileInfo(day + QStringLiteral("/BKDATABASE.IB.fbk")).size() > 0);
    }

    // A database on a server: Firebird's backup over the wire, written here,
    // while the program stays connected.
    void backupOfAServerDatabase()
    {
        const TPeers peers = Peers();
        REQUIRE_PEER(peers.HasFirebird(), "Firebird server");
        // Starts without connecting. The server's address and password have to be in the settings
        // before InitDatabase reads them.
        TConnected c(false);
        TDialogRecorder dialogs;
        PointAtServer(ServerDatabase(QStringLiteral("core_dbobj.fdb")));
        WriteDatabaseValue(QStringLiteral("SecPassword"), peers.FbPassword);
        QVERIFY(ServerMod->InitDatabase());
        AddAssociation(1, QStringLiteral("ON SERVER"));
        const QString root = c.Home.Root() + QStringLiteral("/Backup");
        PointDBObj(root);
        QVERIFY2(DBObj->BackupDB(), qPrintable(DBObj->LastError));
        const QString fbk = root + QStringLiteral("/261216/core_dbobj.fdb.fbk");
        QVERIFY(QFileInfo(fbk).size() > 0);
        QString error;
        const QString restored = c.Home.Root() + QStringLiteral("/fromserver.ib");
        // The server's backup is restored into a local file and read there, which shows that it is
        // complete and not merely present.
        QVERIFY2(FbRestore(fbk, restored, {QStringLiteral("SYSDBA"), QString()}, &error), qPrintable(error));
        QCOMPARE(AssociationsOf(restored), QStringList{QStringLiteral("ON SERVER")});

        // A wrong administrator password in the settings: the administrator
        // is asked for, as the logon asks; without him no backup, the
        // earlier one stays, and the message says why in words.
        WriteDatabaseValue(QStringLiteral("SecPassword"), QStringLiteral("wrong"));
        // Clears the recorded dialogs, so that the first title and the last text checked below
        // belong to this attempt.
        dialogs.Clear();
        dialogs.Answer(mrCancel);
        QVERIFY(!DBObj->BackupDB());
        QCOMPARE(dialogs.Titles().value(0), QStringLiteral("Database Server Administrator"));
        QCOMPARE(dialogs.Texts().last(),
                 QStringLiteral("ERROR in CopyDB: Unable to copy database.\n\nThe backup needs the database server "
                                "administrator's name and password. Ask the person who keeps the server for them."));
        QVERIFY(QFileInfo(fbk).size() > 0);
        // The earlier backup is the only file in the folder, so the refused attempt has left no
        // partial copy behind.
        QCOMPARE(QDir(root + QStringLiteral("/261216")).entryList(QDir::Files), QStringList{QStringLiteral("core_dbobj.fdb.fbk")});
        // A wrong one typed: the server's refusal in words.
        dialogs.Clear();
        // The two answers are used in the order asked, first the name and then the password.
        dialogs.Answer(mrOk, peers.FbUser);
        dialogs.Answer(mrOk, QStringLiteral("wrong too"));
        QVERIFY(!DBObj->BackupDB());
        QCOMPARE(dialogs.Texts().last(),
                 QStringLiteral("ERROR in CopyDB: Unable to copy database.\n\nThe database server refused the login."));
        // The right one typed: the backup is made, and nothing is kept of it.
        dialogs.Clear();
        dialogs.Answer(mrOk, peers.FbUser);
        dialogs.Answer(mrOk, peers.FbPassword);
        QVERIFY2(DBObj->BackupDB(), qPrintable(DBObj->LastError + u'|' + dialogs.Texts().join(u'|')));
        // Two texts are the two questions and no error message. The settings still hold the wrong
        // password, so the one typed was used for this backup only.
        QCOMPARE(dialogs.Texts().size(), 2);
        QCOMPARE(TServerMod::ReadConnections_REG().SecPassword, QStringLiteral("wrong"));
    }

    void restoreReplacesFilesOnlyWhenComplete()
    {
        TConnected c;
        TDialogRecorder dialogs;
        AddAssociation(1, QStringLiteral("KEPT"));
        const QString root = c.Home.Root() + QStringLiteral("/Backup");
        PointDBObj(root);
        QVERIFY(DBObj->BackupDB());
        const QString day = root + QStringLiteral("/261216");
        // A second file in the backup folder, to show that a restore brings over everything in it
        // and not just the database.
        Touch(day + QStringLiteral("/notes.txt"), "notes");

        const QString sys = c.Home.Root() + QStringLiteral("/Restore/");
        Touch(sys + QStringLiteral("BKDATABASE.IB"), "old database");
        Touch(sys + QStringLiteral("old.txt"));
        // Changed only after the backup was made from the connected database, so that the restore
        // writes to a separate folder and leaves the open database alone.
        DBObj->SysDir = sys;

        // A broken backup: nothing of the folder is touched.
        const QString broken = c.Home.Root() + QStringLiteral("/Broken");
        Touch(broken + QStringLiteral("/BKDATABASE.IB.fbk"), "not a backup");
        Touch(broken + QStringLiteral("/notes.txt"));
        // The backup cannot be turned into a database, so the restore must stop before it changes
        // the target: the old database keeps its contents, old.txt stays and notes.txt is not
        // copied.
        QVERIFY(!DBObj->RestoreDB(broken));
        QCOMPARE(QDir(sys).entryList(QDir::Files), (QStringList{"BKDATABASE.IB", "old.txt"}));
        QFile old(sys + QStringLiteral("BKDATABASE.IB"));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old database"));
        old.close();

        QVERIFY(DBObj->RestoreDB(day));
        // The folder now matches the backup: old.txt is gone, notes.txt has come, and the .fbk
        // file has become a database under its own name without the ending.
        QCOMPARE(QDir(sys).entryList(QDir::Files), (QStringList{"BKDATABASE.IB", "notes.txt"}));
        QCOMPARE(AssociationsOf(sys + QStringLiteral("BKDATABASE.IB")), QStringList{QStringLiteral("KEPT")});
    }

    void copyMoveAndRemoveFolders()
    {
        TTestHome home;
        TProgram program;
        TDialogRecorder dialogs;
        const QString src = home.Root() + QStringLiteral("/src");
        Touch(src + QStringLiteral("/a.ib"), "a");
        Touch(src + QStringLiteral("/a.LCK"));
        Touch(src + QStringLiteral("/ro.txt"), "ro");
        // The source file is read-only, but its copy must be writable, or it could not be replaced
        // later.
        QFile::setPermissions(src + QStringLiteral("/ro.txt"), QFileDevice::ReadOwner);

        // The same folder with a slash at the end must be recognised as the same, and refused with
        // a message.
        QVERIFY(!DBObj->CopyDir(src, src + QStringLiteral("/")));
        QCOMPARE(dialogs.Texts(), QStringList{QStringLiteral("Unable to copy database on itself.")});

        const QString copy = home.Root() + QStringLiteral("/copy");
        QVERIFY(DBObj->CopyDir(src, copy));
        // The .LCK file is left behind when a folder is copied, and the same holds for the move
        // below, which still removes the source folder with it.
        QCOMPARE(QDir(copy).entryList(QDir::Files), (QStringList{"a.ib", "ro.txt"}));
        QVERIFY(QFileInfo(copy + QStringLiteral("/ro.txt")).isWritable());

        QVERIFY(!DBObj->CopyFileTo(src + QStringLiteral("/none"), copy + QStringLiteral("/none")));

        const QString moved = home.Root() + QStringLiteral("/moved");
        QVERIFY(DBObj->MoveDir(src, moved));
        QVERIFY(!QFileInfo::exists(src));
        QCOMPARE(QDir(moved).entryList(QDir::Files), (QStringList{"a.ib", "ro.txt"}));

        QVERIFY(DBObj->RemoveFolder(moved));
        QVERIFY(!QFileInfo::exists(moved));
        // Removing a folder that is no longer there returns false.
        QVERIFY(!DBObj->RemoveFolder(moved));
    }

    void modifyDBLeavesAPresentDatabase()
    {
        TConnected c;
        // The database is already there, so ModifyDB has nothing to create; it must report success
        // and leave a table that can still be read.
        QVERIFY(DBObj->ModifyDB());
        auto q = LocalQuery(QStringLiteral("SELECT START_NUM FROM Accounts"));
        q->Open();
        QVERIFY(q->Active());
    }
};

QTEST_MAIN(TestDBObj)
#include "test_dbobj.moc"
