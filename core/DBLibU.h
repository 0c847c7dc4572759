#pragma once
// The database file utilities: dated backups of the local database and a
// few file operations on database and program folders.
//
// A backup is Firebird's own (a consistent copy while others keep working),
// written under a temporary name and given its place only once it is whole:
// the day folder's earlier backup stays until then. The backup file is the
// database's name with ".fbk"; RestoreDB makes a database of it again.

#include <QDate>
#include <QString>
#include <QStringList>
#include <stdexcept>

// A folder that had to be made could not be made: "Cannot create " and the
// folder. The operation ends; the application's error handler shows it.
class ECreateFolder : public std::runtime_error {
public:
    explicit ECreateFolder(const QString &folder)
        : std::runtime_error((QStringLiteral("Cannot create ") + folder).toStdString()),
          Message(QStringLiteral("Cannot create ") + folder) {}
    QString Message;
};

class TDBObj {
public:
    QString DBName;   // the database file's name
    QString PrgmDir;  // the program folder, with the separator at the end
    QString SysDir;   // the database file's folder, with the separator at the end
    // What the connection opens: the file, or "host/port:path" on a server;
    // empty means SysDir + DBName.
    QString Database;
    // The folder of the day folders; empty means DefaultBackupDir().
    QString BackupDir;
    // The day of the day folder; null means today.
    QDate Today;
    // The day folder the last backup wrote into.
    QString BackupFolder;
    // The database engine's reason when a backup or restore failed.
    QString LastError;

    // A backup into today's folder "yymmdd"; keeps the 10 newest day folders.
    bool BackupDB();
    // A backup of the database into the folder, replacing the one there.
    bool CopyDB(const QString &Dest);
    bool CopyFileTo(const QString &Source, const QString &Dest);
    bool CopyDir(const QString &Source, const QString &Dest);
    bool MoveDir(const QString &Source, const QString &Dest);
    // Puts the files of a folder into SysDir; a backup file (".fbk") becomes
    // the database again. SysDir's files go only once every new one is whole.
    bool RestoreDB(const QString &Source);
    // To the trash, so it can be undone.
    bool RemoveFolder(const QString &Folder);
    bool ModifyDB();

    // The backup file's name for a database file's name.
    static QString BackupName(const QString &dbName) { return dbName + QStringLiteral(".fbk"); }
};

// "Backup" in the Stadivo folder of the user's documents, beside the
// database's own folders; the program folder may not be writable.
QString DefaultBackupDir();
// The Stadivo folder of the user's documents, with "/" at the end.
QString StadivoDocumentsDir();
