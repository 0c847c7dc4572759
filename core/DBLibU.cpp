/*
 * Backs up, copies, moves and restores the database and its files. BackupDB makes a folder for the
 * day, lets CopyDB write the engine's backup into it, and thins out older folders once that has
 * succeeded. CopyDB and RestoreDB write under a ".partial" name first and rename only what is
 * finished, so a run that fails while writing leaves the earlier files standing. CopyDir and
 * MoveDir work file by file through CopyFileTo. The helpers at the top see only a folder's own
 * files and never go into subfolders. LastError carries the engine's reason from a failed backup
 * or restore to whoever reports it.
 */
#include "DBLibU.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <filesystem>

#include "core/Globals.h"
#include "core/ProgressU.h"
#include "core/ServerModU.h"
#include "platform/DataSetU.h"
#include "platform/DialogsU.h"
#include "platform/FbBackupU.h"

namespace {

// Lets paths be joined by plain concatenation; a slash already there is not doubled.
QString Slash(const QString &dir)
{
    return dir.endsWith(u'/') ? dir : dir + u'/';
}

// Hidden and system files are listed too: a folder that still held one could not be removed by
// rmdir.
QStringList FilesOf(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Adds the owner's read and write rights to those the file has and takes none away.
void MakeWritable(const QString &file)
{
    QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Deletes a file, read-only or not; true when it is gone.
bool RemoveFile(const QString &file)
{
    if (!QFileInfo::exists(file))
        return true;
    MakeWritable(file);
    QFile::remove(file);
    // Judged by whether the file is still there, not by what remove() returned.
    return !QFileInfo::exists(file);
}

// Ending of a file still being written; CopyDB and RestoreDB rename it away when the file is
// complete.
const QString Partial = QStringLiteral(".partial");

} // namespace

QString StadivoDocumentsDir()
{
    return Slash(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)) + Dialogs::Title() + u'/';
}

QString DefaultBackupDir()
{
    return StadivoDocumentsDir() + QStringLiteral("Backup");
}

// Throws ECreateFolder when a folder cannot be made, but returns false when the copy itself fails.
// BackupFolder is set before the copy, so it names the day's folder even after a failure.
bool TDBObj::BackupDB()
{
    QString root = BackupDir.isEmpty() ? DefaultBackupDir() : BackupDir;
    // Trailing slashes go because the paths below add their own; the size check keeps a bare "/"
    // whole.
    while (root.size() > 1 && root.endsWith(u'/'))
        root.chop(1);
    if (!QDir(root).exists() && !QDir().mkpath(root))
        throw ECreateFolder(root);

    TProgress gauge(TProgress::Gauge);
    gauge.Start(QStringLiteral("Backing Up Database"), int(FilesOf(SysDir).size()) + 1);
    // Year, month, day in two digits each, so that sorting by name sorts by date: 7 March 2024
    // gives "240307". A second backup on the same day uses the same folder.
    const QString dayName = (Today.isValid() ? Today : QDate::currentDate()).toString(QStringLiteral("yyMMdd"));
    const QString day = root + u'/' + dayName;
    BackupFolder = day;
    if (!QDir(day).exists() && !QDir().mkpath(day))
        throw ECreateFolder(day);

    const bool result = CopyDB(day);
    // Older backups are removed only after a new one is complete; a failed backup costs none of
    // them.
    if (result) {
        const QStringList folders = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        // The list runs from the oldest name up and the last ten are kept: with 12 folders, i
        // takes 0 and 1, and the two oldest go. The day's own folder is passed over even if it
        // sorts among the oldest, as it may with a clock set back.
        for (qsizetype i = 0; i + 10 < folders.size(); ++i) {
            if (folders[i] == dayName)
                continue;
            const QString old = root + u'/' + folders[i];
            for (const QString &f : FilesOf(old)) {
                RemoveFile(old + u'/' + f);
                gauge.Step();
            }
            // rmdir takes only an empty folder, so one with a subfolder or a file that would not
            // go stays and brings the warning.
            if (!QDir(root).rmdir(folders[i]))
                Dialogs::MessageDlg(QStringLiteral("Cannot remove directory"), TMsgKind::Warning, TMsgButtons::OK);
        }
    }
    QCoreApplication::processEvents();
    gauge.Finish();
    return result;
}

// Writes the engine's backup to a partial file, puts it in the place of the folder's earlier one,
// then deletes every other file in Dest. Dest must therefore be a folder that holds nothing but
// backups. True only when the new file is in place at full size and all the others are gone;
// failures are told to the user here.
bool TDBObj::CopyDB(const QString &Dest)
{
    TProgress gauge(TProgress::Gauge);
    gauge.Caption(QStringLiteral("Copying current tables"));
    gauge.Zero();
    gauge.Shown(true);
    const QString dir = Slash(Dest);
    // Without a Database setting the path is SysDir and DBName joined as they are, with no slash
    // put between.
    const QString source = Database.isEmpty() ? SysDir + DBName : Database;
    // On a server DBName is the server's path; the backup takes its file name.
    const QString target = dir + BackupName(QFileInfo(DBName).fileName());
    const QString partial = target + Partial;

    bool made = false;
    bool replaceFailed = false;
    QString refusal; // why no login was tried
    // A server's database cannot be looked up as a local file, so only a local path is tested for
    // existence.
    if (FbOnServer(source) || QFileInfo::exists(source)) {
        // A partial file left by an earlier run must not be taken for this one's.
        RemoveFile(partial);
        const TConnectionSettings s = TServerMod::ReadConnections_REG();
        LastError.clear();
        // The engine writes the whole backup or reports why not; only a
        // complete one replaces the folder's earlier backup.
        bool written = FbBackup(source, partial, {s.SecUser, s.SecPassword}, &LastError);
        // A server that refuses the settings' administrator login is asked
        // for, as the logon asks: once, for this backup only.
        if (!written && FbOnServer(source)
            && ConnectFailureReason(LastError) == QStringLiteral("The database server refused the login.")) {
            // The refused attempt may have left a file; the second attempt starts without it.
            RemoveFile(partial);
            bool ok = false;
            const QString admin = Dialogs::InputText(
                QStringLiteral("Database Server Administrator"),
                QStringLiteral("Backing up a database on the server takes the server administrator's login, which this "
                               "workstation's settings do not hold: the server refused it. Type the server "
                               "administrator's name:"),
                s.SecUser, &ok);
            QString password;
            if (ok && !admin.trimmed().isEmpty())
                password = Dialogs::InputPassword(QStringLiteral("Database Server Administrator"),
                                                  QStringLiteral("The password of ") + admin.trimmed()
                                                      + QStringLiteral(" (used for this backup only, never stored):"),
                                                  &ok);
            if (ok && !admin.trimmed().isEmpty()) {
                // Cleared so that a second failure is reported with its own reason, not the first
                // one's.
                LastError.clear();
                written = FbBackup(source, partial, {admin.trimmed(), password}, &LastError);
            } else {
                refusal = QStringLiteral("The backup needs the database server administrator's name and password. "
                                         "Ask the person who keeps the server for them.");
                // Giving up or leaving the name blank leaves written false, so the partial file is
                // removed below and this text is shown instead of the engine's.
                LastError = refusal;
            }
            password.fill(u' ');
        }
        // An empty file counts as a failed backup even when the engine reported success.
        if (written && QFileInfo(partial).size() > 0) {
            const qint64 size = QFileInfo(partial).size();
            // The new copy takes the earlier one's place in one step, so the
            // folder never holds neither; the rest goes only after that.
            std::error_code ec;
            // This rename replaces an existing target, which QFile::rename refuses to do.
            std::filesystem::rename(QFile::encodeName(partial).toStdString(), QFile::encodeName(target).toStdString(), ec);
            if (ec) {
                replaceFailed = true;
            } else {
                MakeWritable(target);
                gauge.Start(QStringLiteral("Removing old tables"), int(FilesOf(dir).size()));
                for (const QString &f : FilesOf(dir)) {
                    // One old file that will not go makes the whole backup count as failed, though
                    // the new copy is already in place and stays.
                    if (dir + f != target && !RemoveFile(dir + f))
                        replaceFailed = true;
                    gauge.Step();
                }
                made = !replaceFailed && QFileInfo(target).size() == size;
            }
        } else {
            RemoveFile(partial);
        }
    }
    if (!made) {
        // The engine's reason in words under the message, so the user knows
        // what to put right.
        QString why;
        // The order matters: a failed replacement comes after a good engine run, so LastError
        // would have nothing to say about it.
        if (replaceFailed)
            why = QStringLiteral("The earlier backup in %1 could not be replaced.").arg(QDir::toNativeSeparators(Dest));
        else if (!FbOnServer(source) && !QFileInfo::exists(source))
            why = QStringLiteral("The database file %1 was not found.").arg(QDir::toNativeSeparators(source));
        else if (!LastError.isEmpty())
            why = refusal.isEmpty() ? ConnectFailureReason(LastError) : refusal;
        Dialogs::MessageBox((replaceFailed ? QStringLiteral("ERROR in CopyDB: Unable to set Write Attributes.")
                                           : QStringLiteral("ERROR in CopyDB: Unable to copy database."))
                                + (why.isEmpty() ? QString() : QStringLiteral("\n\n") + why),
                            Dialogs::Title());
    }
    gauge.Step();
    return made;
}

// The old Dest is deleted first because QFile::copy does not overwrite. The copy takes over the
// source's permissions, so one made from a read-only file is made writable afterwards.
bool TDBObj::CopyFileTo(const QString &Source, const QString &Dest)
{
    if (!QFileInfo::exists(Source))
        return false;
    if (!RemoveFile(Dest))
        return false;
    if (!QFile::copy(Source, Dest) || !QFileInfo::exists(Dest))
        return false;
    MakeWritable(Dest);
    return true;
}

bool TDBObj::CopyDir(const QString &Source, const QString &Dest)
{
    // CopyFileTo deletes the destination before copying, so copying a folder onto itself would
    // destroy its files. Absolute, cleaned paths are compared, so "data" and "./data/" count as
    // the same folder.
    if (QDir::cleanPath(QFileInfo(Source).absoluteFilePath()) == QDir::cleanPath(QFileInfo(Dest).absoluteFilePath())) {
        Dialogs::MessageBox(QStringLiteral("Unable to copy database on itself."), Dialogs::Title());
        return false;
    }
    if (!QDir().mkpath(Dest))
        return false;
    const QStringList files = FilesOf(Source);
    TProgress gauge(TProgress::Gauge);
    gauge.Start(QStringLiteral("Copying Files"), int(files.size()));
    bool result = true;
    for (const QString &f : files) {
        // Lock files belong to the running engine and stay behind.
        if (!f.contains(QStringLiteral("LCK")) && !CopyFileTo(Slash(Source) + f, Slash(Dest) + f))
            result = false;
        gauge.Step();
    }
    gauge.Finish();
    return result;
}

bool TDBObj::MoveDir(const QString &Source, const QString &Dest)
{
    // The source's files are deleted only after every one of them has a
    // copy in the destination.
    if (!CopyDir(Source, Dest))
        return false;
    const QStringList files = FilesOf(Source);
    TProgress gauge(TProgress::Gauge);
    gauge.Start(QStringLiteral("Deleting Files"), int(files.size()));
    // Lock files, which CopyDir left uncopied, are deleted here as well; otherwise the folder
    // could not be removed.
    for (const QString &f : files) {
        RemoveFile(Slash(Source) + f);
        gauge.Step();
    }
    // Windows refuses to remove the process's current directory, so the process steps out of
    // Source first.
    QDir::setCurrent(Dest);
    // A folder that stays behind brings only a warning; the files have moved by then and the
    // result is true.
    if (!QDir().rmdir(Source))
        Dialogs::MessageDlg(QStringLiteral("Unable to remove the ") + Source + QStringLiteral(" directory."),
                            TMsgKind::Warning, TMsgButtons::OK);
    gauge.Finish();
    return true;
}

// Works in three passes: stage every file as a partial one in SysDir, delete the old files, rename
// the staged ones. Up to the end of the first pass any failure can be undone by removing the
// staged files.
bool TDBObj::RestoreDB(const QString &Source)
{
    TProgress gauge(TProgress::Gauge);
    const QStringList files = FilesOf(Source);
    gauge.Start(QStringLiteral("Restoring Database"), int(2 * files.size()));
    if (!QDir(SysDir).exists() && !QDir().mkpath(SysDir)) {
        gauge.Finish();
        return false;
    }
    const QString sys = Slash(SysDir);
    const TConnectionSettings s = TServerMod::ReadConnections_REG();

    // Every restored file is made whole beside the old ones first.
    QStringList staged;
    QStringList names;
    bool result = true;
    for (const QString &f : files) {
        const bool backup = f.endsWith(QStringLiteral(".fbk"), Qt::CaseInsensitive);
        // A backup is named after its database with four more characters, so "DATA.FDB.fbk" is
        // restored as "DATA.FDB". Any other file is copied under its own name.
        const QString name = backup ? f.chopped(4) : f;
        const QString part = sys + name + Partial;
        RemoveFile(part);
        const bool ok = backup ? FbRestore(Slash(Source) + f, part, {s.SecUser, s.SecPassword}, &LastError)
                               : CopyFileTo(Slash(Source) + f, part);
        gauge.Step();
        if (!ok) {
            RemoveFile(part);
            result = false;
            break;
        }
        staged << part;
        names << name;
    }
    if (!result) {
        for (const QString &p : staged)
            RemoveFile(p);
        gauge.Finish();
        return false;
    }
    for (const QString &f : FilesOf(sys)) {
        // The staged files lie in the same folder and must survive the clearing.
        if (!staged.contains(sys + f))
            RemoveFile(sys + f);
        gauge.Step();
    }
    for (qsizetype i = 0; i < staged.size(); ++i) {
        // QFile::rename does not overwrite, which is why the old files went first. A failed rename
        // makes the result false, but the remaining files are still put in place.
        if (!QFile::rename(staged[i], sys + names[i]))
            result = false;
        else
            MakeWritable(sys + names[i]);
    }
    gauge.Finish();
    return result;
}

// Goes to the system's trash instead of being deleted; a path that is missing or not a folder
// gives false.
bool TDBObj::RemoveFolder(const QString &Folder)
{
    try {
        return QFileInfo(Folder).isDir() && QFile::moveToTrash(Folder);
    } catch (...) {
        return false;
    }
}

// Can run at every start: once the column is renamed, the count is 0 and nothing more is done.
bool TDBObj::ModifyDB()
{
    // Only a database made before the column had its present name still
    // has START.
    auto q = LocalQuery(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS "
                                       "WHERE RDB$RELATION_NAME = 'ACCOUNTS' AND RDB$FIELD_NAME = 'START'"));
    q->Open();
    const bool old = q->Fields().at(0)->AsInteger() > 0;
    q->Close();
    if (old)
        ServerMod->BKDatabase->ExecSQL(QStringLiteral("ALTER TABLE ACCOUNTS ALTER START TO START_NUM"));
    return true;
}
