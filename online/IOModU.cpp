/*
 * Transfers files to and from the producer's file server through one shared FTP client and shows
 * the progress. Both directions connect, change folder, transfer between FTPdataWorkBegin and
 * FTPdataWorkEnd, and disconnect. GlobalObj's fSize and fPosition have to be set before the
 * transfer, because the client's OnWork callback reads them to turn a byte count into a
 * percentage.
 */
#include "IOModU.h"

#include <climits>
#include <cmath>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/FTPunitU.h"
#include "core/Globals.h"
#include "core/ProgressU.h"
#include "online/ServerU.h"
#include "platform/DialogsU.h"
#include "platform/FtpClientU.h"
#include "platform/HttpClientU.h"
#include "platform/PrinterU.h"
#include "platform/SmtpClientU.h"
#include "core/PrnObjects.h"

int WorkPosition(qint64 count, qint64 position, qint64 size)
{
    // With no known size there is no percentage, so the byte count itself is returned, capped to
    // fit an int.
    if (size <= 0)
        return int(qMin<qint64>(count, INT_MAX));
    // nearbyint rounds halves to the even neighbour under the default mode.
    return int(std::nearbyint(double(count + position) / double(size) * 100.0));
}

TIOMod::TIOMod(QObject *parent)
    : QObject(parent), FTPdata(std::make_unique<TFtpClient>()), HTTP(std::make_unique<THttpClient>()),
      SendMail(std::make_unique<TSmtpClient>())
{
    setObjectName(QStringLiteral("IOMod"));
    FTPdata->Passive = true;
    FTPdata->OnWork = [this](qint64 count, qint64) { FTPdataWork(count); };
}

TIOMod::~TIOMod() = default;

void TIOMod::FTPdataWorkBegin() { TProgress().Range(100); }

void TIOMod::FTPdataWork(qint64 AWorkCount)
{
    // Without GlobalObj both values are 0, and WorkPosition then returns the plain byte count.
    const qint64 size = GlobalObj ? GlobalObj->fSize : 0;
    const qint64 before = GlobalObj ? GlobalObj->fPosition : 0;
    TProgress().Position(WorkPosition(AWorkCount, before, size));
}

void TIOMod::FTPdataWorkEnd() { TProgress().Fill(); }

bool TIOMod::PrintDlg(const QString &title) { return ChooseReportPrinter(title); }

namespace {

// The client on the producer's file server; false when it cannot connect.
bool Connect(TFtpClient &c)
{
    c.Host = ServerObj->FTP_Host;
    c.Port = ServerObj->FTP_Port;
    c.Username = ServerObj->FTP_Username;
    c.Password = ServerObj->FTP_Password;
    // An open connection is reused; the settings copied above then do not reconnect it.
    if (!c.Connected())
        c.Connect();
    return c.Connected();
}

// Into the folder asked for; told and disconnected when it is not there.
bool ChangeInto(TFtpClient &c, const QString &dir)
{
    // The path is made absolute with forward slashes, so "a\b" becomes "/a/b".
    if (c.ChangeDir(u'/' + QString(dir).replace(u'\\', u'/')))
        return true;
    // Read before Disconnect, so the message is about the failed folder change.
    const QString why = c.LastError();
    c.Disconnect();
    Dialogs::MessageBox(why, Dialogs::Title());
    return false;
}

} // namespace

bool TIOMod::FTPdownload(const QString &HostDir, const QString &fSrce, const QString &fDest)
{
    if (!ServerObj || !ServerObj->FTP_Enabled)
        return false;
    // Names from the server's tables become no path of their own.
    if (!ValidFolder(HostDir) || !ValidFileName(fSrce))
        return false;
    if (QFileInfo::exists(fDest)) {
        // A read-only file may refuse removal, so the owner's write permission is added first.
        QFile::setPermissions(fDest, QFile::permissions(fDest) | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
        QFile::remove(fDest);
        if (QFileInfo::exists(fDest)) {
            Dialogs::MessageBox(QStringLiteral("Unable to remove old program file - ") + fDest, Dialogs::Title());
            return false;
        }
    }
    TFtpClient &c = *FTPdata;
    if (!Connect(c) || !ChangeInto(c, HostDir))
        return false;
    // Only archives have their size looked up in the listing. For other files fSize stays 0, and
    // progress gets byte counts instead of a percentage.
    const bool zipped = fSrce.contains(QStringLiteral("zip"));
    GlobalObj->fPosition = 0;
    GlobalObj->fSize = 0;
    QList<TFtpItem> items;
    if (zipped && c.List(items))
        for (const TFtpItem &i : items)
            if (!i.IsDir && i.Name == fSrce && i.Size > 0)
                GlobalObj->fSize = int(qMin<qint64>(i.Size, INT_MAX));
    QCoreApplication::processEvents();
    QString why;
    FTPdataWorkBegin();
    // For an archive the last argument is a path in fDest's folder under the archive's own name;
    // otherwise it is empty.
    const bool ok = FetchFile(c, fSrce, fDest, why,
                              zipped ? QFileInfo(fDest).absoluteDir().filePath(fSrce) : QString());
    FTPdataWorkEnd();
    c.Disconnect();
    if (!ok)
        Dialogs::MessageBox(why, Dialogs::Title());
    // The old file was removed before the transfer, so a file found here is not a leftover.
    return QFileInfo::exists(fDest);
}

bool TIOMod::FTPupload(const QString &HostDir, const QString &fSrce, const QString &fDest)
{
    if (!ServerObj || !ServerObj->FTP_Enabled)
        return false;
    if (!ValidFolder(HostDir) || !ValidFileName(fDest))
        return false;
    TFtpClient &c = *FTPdata;
    if (!Connect(c)) {
        Dialogs::MessageBox(QStringLiteral("Unable to connect to FTP server."), Dialogs::Title());
        return false;
    }
    if (!ChangeInto(c, HostDir))
        return false;
    GlobalObj->fPosition = 0;
    QList<TFtpItem> items;
    bool exists = false;
    // If the listing fails, exists stays false and the question below is not asked.
    if (c.List(items))
        for (const TFtpItem &i : items)
            exists = exists || (!i.IsDir && i.Name == fDest);
    // Asked before anything is sent; any answer but Yes disconnects and leaves the server's file
    // as it is.
    if (exists
        && Dialogs::MessageBox(QStringLiteral("File already exists. Overwrite?"), Dialogs::Title(), TMsgButtons::YesNo,
                               TMsgKind::Confirmation)
               != mrYes) {
        c.Disconnect();
        return false;
    }
    // fSize is an int, so a larger file is capped at INT_MAX.
    GlobalObj->fSize = int(qMin<qint64>(QFileInfo(fSrce).size(), INT_MAX));
    FTPdataWorkBegin();
    const bool sent = c.Put(fSrce, fDest);
    FTPdataWorkEnd();
    // Taken before Disconnect, so the message shown belongs to Put.
    const QString why = c.LastError();
    c.Disconnect();
    if (!sent)
        Dialogs::MessageBox(why, Dialogs::Title());
    return sent;
}
