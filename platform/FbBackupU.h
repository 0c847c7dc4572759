#pragma once
// Firebird's own backup and restore: a consistent copy of a database taken
// while others keep working in it, and a database made again from it.
//
// A database file on the embedded engine is open in this process only, and
// no other process may open it meanwhile, so it is backed up and restored
// through the service manager of the engine in this process. A database on
// a server ("host/port:path") goes through gbak over the wire, so the backup
// file is written here; the login reaches gbak through its environment,
// never on its command line.

#include <QString>

struct TFbLogin {
    QString User;
    QString Password;
};

// True when the name is "host:path" or "host/port:path".
bool FbOnServer(const QString &database);

// Backs the database up into backupFile (which must not exist yet). True
// when the engine reported success; otherwise *error holds its message.
bool FbBackup(const QString &database, const QString &backupFile, const TFbLogin &login, QString *error = nullptr);

// Makes a new database from a backup file (the database must not exist yet).
bool FbRestore(const QString &backupFile, const QString &database, const TFbLogin &login, QString *error = nullptr);
