// The version check against the service and the list of available updates.

#include "ServerU.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>

#include "core/AppObjU.h"
#include "core/BKMsgDlgU.h"
#include "core/FTPunitU.h"
#include "core/Globals.h"
#include "core/MainViewU.h"
#include "core/NextModU.h"
#include "core/SupportU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "platform/DataSetU.h"
#include "platform/DialogsU.h"

namespace {

// A version held as text, read as a whole decimal number; anything else is
// refused rather than read as 0.
int VersionNumber(const QString &text)
{
    // Surrounding blanks are tolerated, so " 1204 " gives 1204, while "12.4" and an empty text
    // both throw. Callers therefore never compare against a number the text did not hold.
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok)
        throw EDatabaseError(QStringLiteral("'") + text + QStringLiteral("' is not a valid integer value"));
    return v;
}

// The arrow comes back however the listing ends.
struct TWaitCursor {
    // Qt keeps override cursors on a stack, so each construction must be matched by exactly one
    // restore. That is why copying is deleted: a copy would pop a cursor it never pushed.
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;
};

// Returns the digest as lower-case hex, or an empty string when the file cannot be opened.
// DownloadUpdate compares it only with a non-empty checksum, so an unreadable file counts as a
// mismatch. The file is closed again on return, before the caller removes or starts it.
QString FileSha256(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return QString::fromLatin1(h.result().toHex());
}

} // namespace

// False means either no connection, which is silent, or a version below the service's base, which
// is explained in a dialog first. The return value alone does not tell the two apart.
bool TServerObj::CheckAppVersion(const QString &App)
{
    if (!ServerMod->CLConnected)
        return false;
    // Stays 0 when the service has no row for this app, so a missing row does not lock out any
    // version from 0 up.
    int base = 0;
    {
        auto q = TServerObj::Query(QStringLiteral("Select BaseVersion From wVersion Where App = :App"));
        q->ParamByName(QStringLiteral("App")) = App;
        q->Open();
        if (!q->IsEmpty())
            base = q->FieldByName(QStringLiteral("BASEVERSION"))->AsInteger();
    }
    // Version text "1000" passes whatever the base is, and is tested first so that no number is
    // parsed for it. Otherwise, with a base of 1200, 1200 passes and 1199 goes on to the letter.
    if (SysObj->AppVersion == QStringLiteral("1000") || VersionNumber(SysObj->AppVersion) >= base)
        return true;
    const QStringList letter{
        QStringLiteral("Incompatible version!"),
        QStringLiteral(" "),
        QStringLiteral("Changes have been made to the Stadivo server which have made this version of ") + App
            + QStringLiteral(" incompatible with the server "),
        QStringLiteral("Please allow the software to update itself. This will allow you to gain access to the "
                       "servers database."),
        QStringLiteral(" "),
        QStringLiteral("If you have trouble or are unable to update your current installation, please call our "
                       "support line that is published on our website."),
        QStringLiteral(" "),
        QStringLiteral("Regards,"),
        SupportEmailAddress(),
    };
    for (const QString &line : letter)
        BKMsgDlg->MsgMemo->appendPlainText(line);
    Dialogs::ShowModal(BKMsgDlg);
    return false;
}

// Builds the text in lines and hands it to the main view once on each path that returns. An
// installed version that is not a number throws out of here instead, and the wait cursor is still
// restored.
void TServerObj::CheckUpdate()
{
    TWaitCursor wait;
    QStringList lines{QStringLiteral(" ")};
    // Captures lines by reference, so it shows whatever has been added by the time it is called.
    // Without a main view it does nothing, yet UpdatesPending is still worked out.
    const auto show = [&] {
        if (MainView)
            MainView->ShowFeatures(lines.join(u'\n'));
    };
    if (!ServerMod->CLConnected) {
        lines << QStringLiteral("Not connected to Stadivo: no updates can be listed.");
        show();
        return;
    }
    // Without a main view the check falls back to listing only newer versions.
    const bool history = MainView && MainView->Ticked(TMainView::TOption::FeaturesHistory);
    auto versions = TServerObj::Query(
        history ? QStringLiteral("SELECT App, Version FROM wVersion WHERE App = :App ORDER BY Version ASC")
                : QStringLiteral("SELECT App, Version FROM wVersion WHERE App = :App AND Download = :Download AND Version > "
                                 ":Version ORDER BY Version ASC"));
    versions->ParamByName(QStringLiteral("App")) = SysObj->App;
    // These two parameters exist only in the statement for newer versions, so they are bound under
    // the same condition that chose it.
    if (!history) {
        versions->ParamByName(QStringLiteral("Download")) = true;
        versions->ParamByName(QStringLiteral("Version")) = VersionNumber(SysObj->AppVersion);
    }
    versions->Open();
    // Pending means a newer version can be downloaded, whatever the list shows.
    if (!history)
        UpdatesPending = !versions->IsEmpty();
    if (versions->IsEmpty()) {
        lines << QStringLiteral("No updates are available!");
        show();
        return;
    }
    auto feats = TServerObj::Query(
        history ? QStringLiteral("SELECT FVersion, FDate, FTime, Feature FROM wFeatures WHERE App = :App ORDER BY FDate ASC, FTime ASC")
                : QStringLiteral("SELECT FVersion, FDate, FTime, Feature FROM wFeatures WHERE App = :App AND FVersion > :FVersion ORDER BY FDate "
                                 "ASC, FTime ASC"));
    feats->ParamByName(QStringLiteral("App")) = versions->FieldByName(QStringLiteral("APP"))->AsString();
    if (!history)
        feats->ParamByName(QStringLiteral("FVersion")) = VersionNumber(SysObj->AppVersion);
    feats->Open();
    if (feats->IsEmpty())
        lines << (history ? QStringLiteral("No features are listed for the updates of this app.")
                          : QStringLiteral("A new update v") + versions->FieldByName(QStringLiteral("VERSION"))->AsString()
                                + QStringLiteral(" is available."));
    else {
        lines << (history ? QStringLiteral("Here is the history of updates for this app.")
                          : QStringLiteral("A new update v") + versions->FieldByName(QStringLiteral("VERSION"))->AsString()
                                + QStringLiteral(" is available with these features!"));
        lines << QStringLiteral(" ");
        // Highest version given a heading so far. Rows for 1201, 1201 and 1203 produce a heading
        // before the first and the third, and the second joins the 1201 group.
        int shown = 0;
        for (feats->First(); !feats->Eof(); feats->Next()) {
            const int v = feats->FieldByName(QStringLiteral("FVERSION"))->AsInteger();
            if (v > shown) {
                lines << QStringLiteral("Version: ") + QString::number(v);
                shown = v;
            }
            lines << QStringLiteral("  ") + feats->FieldByName(QStringLiteral("FDATE"))->AsString() + QStringLiteral(" | ")
                         + feats->FieldByName(QStringLiteral("FTIME"))->AsString() + QStringLiteral(" - ")
                         + feats->FieldByName(QStringLiteral("FEATURE"))->AsString();
        }
    }
    show();
}

// Fetches the file, checks its size and then its SHA-256, and only after both match makes it
// executable, starts it and ends the application. Each earlier exit leaves the application
// running.
void TServerObj::DownloadUpdate()
{
    if (!ServerMod->CLConnected)
        return;
    auto q = TServerObj::Query(QStringLiteral(
        "SELECT fSource, fDest, fSize, fSha256 FROM wVersion WHERE App = :App AND Download = :Download"));
    q->ParamByName(QStringLiteral("App")) = SysObj->App;
    q->ParamByName(QStringLiteral("Download")) = true;
    q->Open();
    if (q->IsEmpty())
        return;
    const QString source = q->FieldByName(QStringLiteral("FSOURCE"))->AsString();
    const int size = q->FieldByName(QStringLiteral("FSIZE"))->AsInteger();
    // Lower-cased to match the hex from FileSha256, since the comparison there is case-sensitive.
    // Trimming makes a blank column count as no checksum.
    const QString checksum = q->FieldByName(QStringLiteral("FSHA256"))->AsString().trimmed().toLower();
    // Set before the transfer starts, so the shared position and size describe this file and not a
    // previous one.
    GlobalObj->fPosition = 0;
    GlobalObj->fSize = size;
    FtpObj->Port = FTP_Port;
    FtpObj->Host = FTP_Host;
    FtpObj->UserName = FTP_Username;
    FtpObj->PassWord = FTP_Password;
    FtpObj->Directory = FTP_UpdatesDir;
    FtpObj->sFile = source;
    // The installer lands in the temporary folder under its own name, never
    // at a path the service names.
    FtpObj->fName = q->FieldByName(QStringLiteral("FDEST"))->AsString();
    // QFileInfo reports size 0 for a missing file, so the test for a positive size keeps a
    // published 0 from matching a file that is not there. With 5000 published, a file cut off at
    // 4999 bytes is refused too.
    if (!FtpObj->DownloadFile() || size <= 0 || QFileInfo(FtpObj->fName).size() != size) {
        Dialogs::MessageBox(QStringLiteral("The ") + source + QStringLiteral(" file did not download."),
                            Dialogs::Title());
        return;
    }
    // Read back after the transfer, because the path FtpObj holds now is the one to check and run,
    // not the name assigned above.
    const QString installer = FtpObj->fName;
    // Code from the network runs only when it is the very file the service
    // published; without a published checksum the user decides.
    if (checksum.isEmpty()) {
        // The file stays on disk and nothing is started, so the message has to give its full path.
        Dialogs::MessageBox(QStringLiteral("The update was downloaded to ") + installer
                                + QStringLiteral(". Open it from there to install it."),
                            Dialogs::Title());
        return;
    }
    if (FileSha256(installer) != checksum) {
        // Removed before the message appears, so the rejected file is not left to be opened by
        // hand.
        QFile::remove(installer);
        Dialogs::MessageBox(QStringLiteral("The ") + source
                                + QStringLiteral(" file is not the published update and was not started."),
                            Dialogs::Title(), TMsgButtons::OK, TMsgKind::Warning);
        return;
    }
    // Adds the owner's execute right to the existing permissions, which Unix systems require
    // before a file can be started.
    QFile::setPermissions(installer, QFile::permissions(installer) | QFileDevice::ExeOwner);
    SysObj->ExecNewProcess({installer, SysObj->App});
    ApplicationTerminate();
}

// Keeps one record per FName: updates it when it exists, otherwise inserts it. LastUpdDt holds
// today's date at midnight in both cases.
void TServerObj::UpdVersion(const QString &FName, int Ver)
{
    // The inner block ends the lookup query before the same table is written; only the answer is
    // carried out of it.
    bool exists = false;
    {
        auto q = LocalQuery(QStringLiteral("SELECT FName FROM BKVersion WHERE FName = :FName"), {{QStringLiteral("FName"), FName}});
        q->Open();
        exists = !q->IsEmpty();
    }
    if (exists) {
        // FType and Rec are left as they were; only the insert sets them.
        LocalQuery(QStringLiteral("UPDATE BKVersion SET FVersion = :FVersion, LastUpdDt = :LastUpdDt WHERE FName = :FName"),
                   {{QStringLiteral("FVersion"), Ver},
                    {QStringLiteral("LastUpdDt"), QDateTime(QDate::currentDate(), QTime(0, 0))},
                    {QStringLiteral("FName"), FName}})
            ->ExecSQL();
        return;
    }
    // The key is drawn only on this path, so updating an existing record uses up none.
    LocalQuery(QStringLiteral("INSERT INTO BKVersion (Rec, FName, FVersion, FType, LastUpdDt) VALUES (:Rec, :FName, "
                              ":FVersion, :FType, :LastUpdDt)"),
               {{QStringLiteral("Rec"), NextMod->NextKey(QStringLiteral("BKVersion"))},
                {QStringLiteral("FName"), FName},
                {QStringLiteral("FVersion"), Ver},
                {QStringLiteral("FType"), QStringLiteral("DB")},
                {QStringLiteral("LastUpdDt"), QDateTime(QDate::currentDate(), QTime(0, 0))}})
        ->ExecSQL();
}
