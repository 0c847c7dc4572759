// File-server transfers and the folder upkeep of the producer's folders,
// through the shared client (or a client of the call's own, in active mode,
// where the folders are checked without disturbing it).

#include "ServerU.h"

#include <QApplication>
#include <climits>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QTime>

#include "core/FTPunitU.h"
#include "core/Globals.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "online/IOModU.h"
#include "platform/DataSetU.h"
#include "platform/DialogsU.h"
#include "platform/FtpClientU.h"

namespace {

// Copies the settings of the producer's block into a client. It belongs before Connect, which logs
// in with what the client then holds.
void Configure(const TServerObj &o, TFtpClient &c)
{
    c.Port = o.FTP_Port;
    c.Host = o.FTP_Host;
    c.Username = o.FTP_Username;
    c.Password = o.FTP_Password;
}

// An open session is reused. The answer is the state of the client after the attempt, so callers
// need not tell a new login from an old one.
bool Connect(TFtpClient &c)
{
    if (!c.Connected())
        c.Connect();
    return c.Connected();
}

// A step that must work: otherwise the session ends and the operation with it.
void Must(TFtpClient &c, bool ok)
{
    if (ok)
        return;
    // The reason is read before Disconnect, which could replace it.
    const QString why = c.LastError();
    // Ending the session keeps the next operation from starting in whatever folder this one had
    // reached.
    c.Disconnect();
    throw EFtpError(why);
}

// Folders given to the server start at the account's login folder.
void ChangeTo(TFtpClient &c, const QString &dir) { Must(c, c.ChangeDir(u'/' + dir)); }

// Reads the folder the client is in. A listing that fails throws instead of coming back empty, as
// an empty one would make the callers create folders that may already exist.
QList<TFtpItem> Listing(TFtpClient &c)
{
    QList<TFtpItem> items;
    Must(c, c.List(items));
    return items;
}

// The name must match in case, and a file of that name does not count.
bool HasDir(const QList<TFtpItem> &items, const QString &name)
{
    for (const TFtpItem &i : items)
        if (i.IsDir && i.Name == name)
            return true;
    return false;
}

// The caller passes the name in lower case, since just the listed names are lowered here:
// "preroll12" finds "PreRoll12". Unlike HasDir it accepts a file too.
bool HasItemLower(const QList<TFtpItem> &items, const QString &lower)
{
    for (const TFtpItem &i : items)
        if (i.Name.toLower() == lower)
            return true;
    return false;
}

// The items must be the listing of the client's current folder, because MakeDir creates the name
// there. The client does not enter the folder; callers that need to do so change to it afterwards.
void EnsureDir(TFtpClient &c, const QList<TFtpItem> &items, const QString &name)
{
    if (!HasDir(items, name))
        Must(c, c.MakeDir(name));
}

// The progress bar follows the transfer between these two.
struct TTransferWork {
    TTransferWork() { IOMod->FTPdataWorkBegin(); }
    // Running in the destructor, the end is reported even when Must throws in the middle of a
    // transfer.
    ~TTransferWork() { IOMod->FTPdataWorkEnd(); }
    // A copy would report the end of the same transfer a second time.
    TTransferWork(const TTransferWork &) = delete;
    TTransferWork &operator=(const TTransferWork &) = delete;
};

// Restores the cursor on each way out of the scope, early returns and exceptions included. A copy
// would restore once too often.
struct TWaitCursor {
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;
};

// True means that no such file is there now, so a file that never existed counts as removed.
bool RemoveLocal(const QString &file)
{
    if (!QFileInfo::exists(file))
        return true;
    // Windows refuses to delete a read-only file, so the owner's write permission is added first.
    QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
    QFile::remove(file);
    return !QFileInfo::exists(file);
}

// Gives the folder name of a round, which is also its RndName in wArchives: "Barrels - Round 1"
// becomes "Barrels_-_Round_1".
QString RoundFolder(const QString &name) { return QString(name).replace(u' ', u'_'); }

// The round is given as its folder name, with underscores. Callers ask this before an insert so
// that a round keeps a single archive row.
bool ArchiveExists(int producer, int event, const QString &round)
{
    auto q = TServerObj::Query(QStringLiteral("SELECT RndName FROM wArchives WHERE ProducerID = :ProducerID AND "
                                              "Event = :Event AND RndName = :RndName"));
    q->ParamByName(QStringLiteral("ProducerID")) = producer;
    q->ParamByName(QStringLiteral("Event")) = event;
    q->ParamByName(QStringLiteral("RndName")) = round;
    q->Open();
    return !q->IsEmpty();
}

} // namespace

// Returns false when transfers are disabled, a name is refused, the old copy cannot be removed or
// the connection fails. A folder that cannot be entered or listed throws EFtpError instead, so
// callers have to expect both.
bool TServerObj::FTPdownload(const QString &HostDir, const QString &fSrce, const QString &fDest)
{
    if (!FTP_Enabled)
        return false;
    // Names are checked before anything is deleted, so a refused name leaves the local file alone.
    if (!ValidFolder(HostDir) || !ValidFileName(fSrce) || !ValidFileName(QFileInfo(fDest).fileName()))
        return false;
    // The result is judged by whether the file exists, so a leftover copy would pass for a
    // successful download.
    if (!RemoveLocal(fDest))
        return false;
    TFtpClient &c = *IOMod->FTPdata;
    Configure(*this, c);
    if (!Connect(c))
        return false;
    ChangeTo(c, HostDir);
    // Both values are shared with the rest of the program for the progress display. The size stays
    // 0 when the listing does not show the file or gives no size.
    GlobalObj->fPosition = 0;
    GlobalObj->fSize = 0;
    // The size is capped to fit an int: a file of 3,000,000,000 bytes is entered as 2,147,483,647
    // instead of overflowing.
    for (const TFtpItem &i : Listing(c))
        if (!i.IsDir && i.Name == fSrce && i.Size > 0)
            GlobalObj->fSize = int(qMin<qint64>(i.Size, INT_MAX));
    QString why;
    {
        // The inner block ends the progress display before the session is closed.
        TTransferWork work;
        FetchFile(c, fSrce, fDest, why);
    }
    c.Disconnect();
    // This holds as a test because the old copy was removed before the transfer.
    return QFileInfo::exists(fDest);
}

// Replaces an existing file without asking, unlike FTPBCupload. The folder wDir must exist on the
// server; PubPoint below it is made when missing. Once connected, a failing step throws, so true
// means that the file was stored.
bool TServerObj::FTPupload(const QString &wDir, const QString &fSrce, const QString &fDest)
{
    if (!FTP_Enabled) {
        Dialogs::ShowMessage(QStringLiteral("FTP is not enabled!"));
        return false;
    }
    if (!ValidFolder(wDir) || !ValidFileName(fDest) || !ValidFileName(PubPoint))
        return false;
    TFtpClient &c = *IOMod->FTPdata;
    GlobalObj->fPosition = 0;
    if (!Connect(c)) {
        Dialogs::MessageBox(QStringLiteral("Unable to connect to FTP server."), Dialogs::Title());
        return false;
    }
    GlobalObj->fSize = int(qMin<qint64>(QFileInfo(fSrce).size(), INT_MAX));
    ChangeTo(c, wDir);
    // The listing is taken inside wDir, so PubPoint is looked for and made there, and it must
    // exist before the client can enter it.
    EnsureDir(c, Listing(c), PubPoint);
    Must(c, c.ChangeDir(PubPoint));
    {
        TTransferWork work;
        Must(c, c.Put(fSrce, fDest));
    }
    c.Disconnect();
    return true;
}

namespace {

// The upload of FTPBCupload and FTPfeature: asks before it replaces a file.
bool UploadAsking(const TServerObj &o, bool alwaysConnect, const QString &wDir, const QString &fSrce,
                  const QString &fDest)
{
    if (!ValidFolder(wDir) || !ValidFileName(fDest))
        return false;
    TFtpClient &c = *IOMod->FTPdata;
    GlobalObj->fSize = int(qMin<qint64>(QFileInfo(fSrce).size(), INT_MAX));
    GlobalObj->fPosition = 0;
    if (alwaysConnect)
        c.Connect();
    if (!Connect(c)) {
        Dialogs::MessageBox(QStringLiteral("Unable to connect to FTP server."), Dialogs::Title());
        return false;
    }
    Q_UNUSED(o);
    ChangeTo(c, wDir);
    // Looks for a file of exactly this name in the target folder; a folder of that name raises no
    // question.
    bool exists = false;
    for (const TFtpItem &i : Listing(c))
        exists = exists || (!i.IsDir && i.Name == fDest);
    // The left side is tested first, so the question appears just when there is something to
    // replace.
    if (!exists
        || Dialogs::MessageBox(QStringLiteral("File already exists. Overwrite?"), Dialogs::Title(), TMsgButtons::YesNo,
                               TMsgKind::Confirmation)
               != mrNo) {
        TTransferWork work;
        Must(c, c.Put(fSrce, fDest));
    }
    c.Disconnect();
    return true;
}

} // namespace

// Stays silent when transfers are disabled, where FTPfeature tells the user.
bool TServerObj::FTPBCupload(const QString &wDir, const QString &fSrce, const QString &fDest)
{
    if (!FTP_Enabled)
        return false;
    return UploadAsking(*this, false, wDir, fSrce, fDest);
}

// Shares UploadAsking with FTPBCupload, but asks the client to connect even when it already has a
// session.
bool TServerObj::FTPfeature(const QString &wDir, const QString &fSrce, const QString &fDest)
{
    GlobalObj->fPosition = 0;
    if (!FTP_Enabled) {
        Dialogs::ShowMessage(QStringLiteral("FTP is not enabled!"));
        return false;
    }
    return UploadAsking(*this, true, wDir, fSrce, fDest);
}

QString TServerObj::GetLogo()
{
    const QString name = SysObj->Association + QStringLiteral("_logo.png");
    // The service names the file by the association; here it stays in the folder.
    const QString local = ServerMod->GraphDir + FileSafeName(name);
    // A logo already here is not fetched again, so a changed one on the server is not noticed
    // while the local file exists.
    if (!QFileInfo::exists(local))
        FTPdownload(FTP_ImagesDir, name, local);
    // The path is returned even when the download gave false, so a caller must be ready for a file
    // that is not there.
    return local;
}

// Builds the tree the broadcasts need: PubPoint below the broadcasts folder, in it "content",
// "trash" and the event's folder, and in that the preroll folder. Folders already there are kept,
// so it can be called repeatedly.
bool TServerObj::CheckEventDir()
{
    if (!FTP_Enabled)
        return false;
    TWaitCursor wait;
    if (ProducerID <= 0 || SysObj->Event <= 0 || !ValidFileName(PubPoint) || !ValidFolder(FTP_BroadcastsDir))
        return false;
    TFtpClient &c = *IOMod->FTPdata;
    Configure(*this, c);
    if (!Connect(c))
        return false;
    // The broadcasts folder's top folder must be there; it is not made here.
    const QString top = QString(FTP_BroadcastsDir).replace(u'\\', u'/').section(u'/', 0, 0);
    // The top is the part before the first separator: "media\live" gives "media". A path that
    // begins with a separator gives an empty top and is refused below.
    bool found = false;
    for (const TFtpItem &i : Listing(c))
        found = found || i.Name == top;
    // Leaving here turns a missing top folder into a plain false; ChangeTo would throw for it.
    if (!found || top.isEmpty()) {
        c.Disconnect();
        return false;
    }
    ChangeTo(c, FTP_BroadcastsDir);
    EnsureDir(c, Listing(c), PubPoint);
    Must(c, c.ChangeDir(PubPoint));
    const QString event = QString::number(SysObj->Event);
    // One listing serves the three checks below, as the folders made in between have different
    // names.
    const QList<TFtpItem> producer = Listing(c);
    // Compared without regard to case, so an existing "Content" is accepted instead of a second
    // folder being made.
    if (!HasItemLower(producer, QStringLiteral("content")))
        Must(c, c.MakeDir(QStringLiteral("content")));
    if (!HasItemLower(producer, QStringLiteral("trash")))
        Must(c, c.MakeDir(QStringLiteral("trash")));
    bool hasEvent = false;
    for (const TFtpItem &i : producer)
        hasEvent = hasEvent || i.Name == event;
    if (!hasEvent)
        Must(c, c.MakeDir(event));
    Must(c, c.ChangeDir(event));
    // For event 12 this is "preroll12", and a folder listed as "PreRoll12" satisfies the check.
    const QString preroll = QStringLiteral("preroll") + event;
    if (!HasItemLower(Listing(c), preroll))
        Must(c, c.MakeDir(preroll));
    c.Disconnect();
    return true;
}

// True means that at least one folder was made, so false also covers an event whose folders were
// all there. PubPoint and the event's folder are entered but not made here, and a missing one
// throws; CheckEventDir creates both.
bool TServerObj::CheckProductDirs()
{
    if (!ServerMod->CLConnected || !FTP_Enabled || ProducerID <= 0 || SysObj->Event <= 0)
        return false;
    if (!ValidFileName(PubPoint) || !ValidFolder(FTP_BroadcastsDir))
        return false;
    // Picks the rounds marked as video from the current event's classes of type Product.
    auto classes = LocalQuery(QStringLiteral(
        "SELECT EClasses.EClass, EClassesDet.RName, EClassesDet.FName, EClassesDet.Rec FROM EClasses, EClassesDet "
        "WHERE EClasses.Association = :Association AND EClasses.Event = :Event AND EClasses.EType = :EType AND "
        "EClassesDet.Association = EClasses.Association AND EClassesDet.Event = EClasses.Event AND "
        "EClassesDet.EClass = EClasses.EClass AND EClassesDet.Video = TRUE ORDER BY Round_Num ASC"));
    classes->ParamByName(QStringLiteral("Association")) = SysObj->Association;
    classes->ParamByName(QStringLiteral("Event")) = SysObj->Event;
    classes->ParamByName(QStringLiteral("EType")) = QStringLiteral("Product");
    classes->Open();
    if (classes->IsEmpty())
        return false;
    TFtpClient &c = *IOMod->FTPdata;
    Configure(*this, c);
    if (!Connect(c))
        return false;
    const QString event = QString::number(SysObj->Event);
    ChangeTo(c, FTP_BroadcastsDir);
    Must(c, c.ChangeDir(PubPoint));
    Must(c, c.ChangeDir(event));
    const QList<TFtpItem> listed = Listing(c);

    // New nodes go behind the event's existing ones: a highest pOrder of 7 gives 8, and an event
    // without nodes starts at 1.
    int node = 1;
    {
        auto q = Query(QStringLiteral("SELECT FIRST 1 pOrder FROM wNodes WHERE ProducerID = :ProducerID AND "
                                      "Event = :Event ORDER BY pOrder DESC"));
        q->ParamByName(QStringLiteral("ProducerID")) = ProducerID;
        q->ParamByName(QStringLiteral("Event")) = SysObj->Event;
        q->Open();
        if (!q->IsEmpty())
            node = q->FieldByName(QStringLiteral("PORDER"))->AsInteger() + 1;
    }
    bool made = false;
    // The node number advances for skipped rounds too, so pOrder rises through the loop but can
    // have gaps.
    for (classes->First(); !classes->Eof(); classes->Next(), ++node) {
        const QString caption = classes->FieldByName(QStringLiteral("ECLASS"))->AsString() + QStringLiteral(" - ")
                                + classes->FieldByName(QStringLiteral("RNAME"))->AsString();
        const QString folder = RoundFolder(caption);
        // A round whose folder exists counts as done, and its archive and node rows are not
        // touched.
        if (!ValidFileName(folder) || HasDir(listed, folder))
            continue;
        Must(c, c.MakeDir(folder));
        made = true;
        const QString local = classes->FieldByName(QStringLiteral("FNAME"))->AsString();
        QString fileName = QString(local).replace(u'\\', u'/');
        // Takes what follows the last separator, "C:\clips\a.mp4" giving "a.mp4". Without a
        // separator lastIndexOf is -1 and the whole text is kept.
        fileName = fileName.mid(fileName.lastIndexOf(u'/') + 1);
        // The path is recorded when the file exists on this workstation, otherwise it stays empty.
        // For event 12 and a.mp4 it ends in "/12/PreRoll12/a.mp4". The file itself is not sent by
        // this method.
        const QString preroll = !local.isEmpty() && QFileInfo::exists(local)
                                    ? QStringLiteral("../broadcasts/") + PubPoint + u'/' + event + QStringLiteral("/PreRoll")
                                          + event + u'/' + fileName
                                    : QString();
        // An archive row can be there although its folder was not. It is then updated, and no node
        // row is added for it.
        if (ArchiveExists(ProducerID, SysObj->Event, folder)) {
            auto q = Query(QStringLiteral("UPDATE wArchives SET isProduct = :isProduct, tFile = :tFile, Description = "
                                          ":Description WHERE ProducerID = :ProducerID AND Event = :Event AND RndName = "
                                          ":RndName"));
            q->ParamByName(QStringLiteral("isProduct")) = true;
            q->ParamByName(QStringLiteral("tFile")) = preroll;
            q->ParamByName(QStringLiteral("Description")) = caption;
            q->ParamByName(QStringLiteral("ProducerID")) = ProducerID;
            q->ParamByName(QStringLiteral("Event")) = SysObj->Event;
            q->ParamByName(QStringLiteral("RndName")) = folder;
            q->ExecSQL();
        } else {
            auto a = Query(QStringLiteral("INSERT INTO wArchives (ProducerID, Event, isProduct, tFile, EOrder, "
                                          "Description, RndName) VALUES (:ProducerID, :Event, :isProduct, :tFile, "
                                          ":EOrder, :Description, :RndName)"));
            a->ParamByName(QStringLiteral("ProducerID")) = ProducerID;
            a->ParamByName(QStringLiteral("Event")) = SysObj->Event;
            a->ParamByName(QStringLiteral("isProduct")) = true;
            a->ParamByName(QStringLiteral("tFile")) = preroll;
            // The archive is ordered by the record number of the local round.
            a->ParamByName(QStringLiteral("EOrder")) = classes->FieldByName(QStringLiteral("REC"))->AsInteger();
            a->ParamByName(QStringLiteral("Description")) = caption;
            a->ParamByName(QStringLiteral("RndName")) = folder;
            a->ExecSQL();
            auto n = Query(QStringLiteral("INSERT INTO wNodes (ProducerID, Event, pOrder, Ad, Folder, Caption, isFile, "
                                          "fName, NodeLevel, CustID) VALUES (:ProducerID, :Event, :pOrder, :Ad, "
                                          ":Folder, :Caption, :isFile, :fName, :NodeLevel, :CustID)"));
            n->ParamByName(QStringLiteral("ProducerID")) = ProducerID;
            n->ParamByName(QStringLiteral("Event")) = SysObj->Event;
            n->ParamByName(QStringLiteral("pOrder")) = node;
            n->ParamByName(QStringLiteral("Ad")) = false;
            n->ParamByName(QStringLiteral("Folder")) = folder;
            n->ParamByName(QStringLiteral("Caption")) = caption;
            n->ParamByName(QStringLiteral("isFile")) = true;
            n->ParamByName(QStringLiteral("fName")) = preroll;
            n->ParamByName(QStringLiteral("NodeLevel")) = 2;
            n->ParamByName(QStringLiteral("CustID")) = CustID;
            n->ExecSQL();
        }
        // Committed round by round, because a folder made on the file server cannot be rolled
        // back: a failure in a later round leaves the rows of the earlier ones in place.
        Commit();
    }
    c.Disconnect();
    return made;
}

bool TServerObj::CheckChannelDir()
{
    if (!FTP_Enabled) {
        Dialogs::ShowMessage(QStringLiteral("FTP has been disabled!"));
        return false;
    }
    // Tested before connecting, so without a producer no session is opened.
    if (ProducerID < 1 || !ValidFileName(PubPoint) || !ValidFolder(FTP_ChannelsDir))
        return false;
    TFtpClient c;
    Configure(*this, c);
    c.Passive = false;
    if (!c.Connect())
        return false;
    // The channels folder itself must exist, otherwise this throws; just the producer's folder in
    // it is made.
    ChangeTo(c, FTP_ChannelsDir);
    EnsureDir(c, Listing(c), PubPoint);
    return true;
}

// Makes a missing PubPoint or event folder itself, so it does not depend on CheckEventDir. The
// parameter RName hides the member of the same name, which holds the account's name.
bool TServerObj::CheckVideoDir(const QString &RName)
{
    if (!ServerMod->CLConnected || !FTP_Enabled || ProducerID <= 0 || SysObj->Event <= 0)
        return false;
    const QString folder = RoundFolder(RName);
    if (!ValidFileName(folder) || !ValidFileName(PubPoint) || !ValidFolder(FTP_BroadcastsDir))
        return false;
    TFtpClient &c = *IOMod->FTPdata;
    Configure(*this, c);
    if (!Connect(c))
        return false;
    const QString event = QString::number(SysObj->Event);
    ChangeTo(c, FTP_BroadcastsDir);
    EnsureDir(c, Listing(c), PubPoint);
    Must(c, c.ChangeDir(PubPoint));
    bool hasEvent = false;
    // The test for an empty name must stand before Name[0], which may not be read on an empty
    // string.
    for (const TFtpItem &i : Listing(c))
        hasEvent = hasEvent || (i.IsDir && !i.Name.isEmpty() && i.Name[0].isDigit() && i.Name == event);
    if (!hasEvent)
        Must(c, c.MakeDir(event));
    Must(c, c.ChangeDir(event));
    // The archive row is looked at when the folder is new; a folder already there returns true
    // without a query.
    if (!HasDir(Listing(c), folder)) {
        Must(c, c.MakeDir(folder));
        if (!ArchiveExists(ProducerID, SysObj->Event, folder)) {
            auto q = Query(QStringLiteral("INSERT INTO wArchives (ProducerID, Event, ADate, ATime, Description, RndName) "
                                          "VALUES (:ProducerID, :Event, :ADate, :ATime, :Description, :RndName)"));
            q->ParamByName(QStringLiteral("ProducerID")) = ProducerID;
            q->ParamByName(QStringLiteral("Event")) = SysObj->Event;
            q->ParamByName(QStringLiteral("ADate")) = QDate::currentDate();
            q->ParamByName(QStringLiteral("ATime")) = QTime::currentTime();
            // The description keeps the round's name with its spaces, while RndName takes the
            // folder form that ArchiveExists searches by.
            q->ParamByName(QStringLiteral("Description")) = RName;
            q->ParamByName(QStringLiteral("RndName")) = folder;
            q->ExecSQL();
            Commit();
        }
    }
    c.Disconnect();
    return true;
}

// Walks three levels below the broadcasts folder: producer, event, round. Producer and event
// numbers are read from the folder names, and a round without an archive row gets one. Existing
// rows are neither changed nor removed, so a second run adds nothing for the same folders.
void TServerObj::FixArchives()
{
    if (!FTP_Enabled) {
        Dialogs::ShowMessage(QStringLiteral("FTP is not enabled!"));
        return;
    }
    if (!ValidFolder(FTP_BroadcastsDir))
        return;
    TFtpClient c;
    Configure(*this, c);
    c.Passive = false;
    if (!c.Connect())
        return;
    // Throws on text that is no number instead of using 0, which would file the rounds under a
    // wrong producer or event. The exception ends the whole walk.
    const auto number = [](const QString &text) {
        bool ok = false;
        const int n = text.toInt(&ok);
        if (!ok)
            throw EDatabaseError(QStringLiteral("'") + text + QStringLiteral("' is not a valid integer value"));
        return n;
    };
    ChangeTo(c, FTP_BroadcastsDir);
    // The listing is read once, before the loop body moves the client into other folders, so the
    // walk below does not disturb it.
    for (const TFtpItem &p : Listing(c)) {
        if (!p.IsDir)
            continue;
        // "PID_42" gives 42. Without that marker the first three characters are dropped, so
        // "PID42" gives 42 as well.
        const qsizetype at = p.Name.indexOf(QStringLiteral("PID_"));
        const int producer = number(at >= 0 ? p.Name.mid(at + 4) : p.Name.mid(3));
        Must(c, c.ChangeDir(p.Name));
        for (const TFtpItem &e : Listing(c)) {
            // Event folders begin with a digit, which leaves out "content" and "trash".
            if (!e.IsDir || e.Name.isEmpty() || !e.Name[0].isDigit())
                continue;
            const int event = number(e.Name);
            Must(c, c.ChangeDir(e.Name));
            for (const TFtpItem &r : Listing(c)) {
                // The preroll folder lies among the rounds but is not one. It is ruled out by name
                // before ArchiveExists asks the service.
                if (!r.IsDir || r.Name.toLower().contains(QStringLiteral("preroll")) || ArchiveExists(producer, event, r.Name))
                    continue;
                auto q = Query(QStringLiteral("INSERT INTO wArchives (ProducerID, Event, Description, RndName) VALUES "
                                              "(:ProducerID, :Event, :Description, :RndName)"));
                q->ParamByName(QStringLiteral("ProducerID")) = producer;
                q->ParamByName(QStringLiteral("Event")) = event;
                // Reverses RoundFolder for the description; an underscore that belonged to the
                // original name becomes a space too.
                q->ParamByName(QStringLiteral("Description")) = QString(r.Name).replace(u'_', u' ');
                q->ParamByName(QStringLiteral("RndName")) = r.Name;
                q->ExecSQL();
                Commit();
            }
            // Back to the producer's folder, as the next event is entered by its bare name.
            Must(c, c.ChangeDir(QStringLiteral("..")));
        }
        // Back to the broadcasts folder for the next producer, matching the ChangeDir at the top
        // of the loop.
        Must(c, c.ChangeDir(QStringLiteral("..")));
    }
    c.Disconnect();
}

QStringList TServerObj::ArchiveClips(const QString &PID, const QString &Event, const QString &Archive)
{
    QStringList clips;
    // toInt gives 0 for text that is no number, so such a PID or Event is refused here along with
    // zero and negative ones.
    if (!FTP_Enabled || PID.toInt() <= 0 || Event.toInt() <= 0 || !ValidFileName(Archive) ||
        !ValidFolder(FTP_BroadcastsDir))
        return clips;
    TFtpClient &c = *IOMod->FTPdata;
    Configure(*this, c);
    if (!Connect(c))
        return clips;
    try {
        // The numbers are written anew from their values, so "007" becomes "7" in the path. The
        // producer's folder is built from PID and not from PubPoint, which lets archives of
        // another producer be listed.
        ChangeTo(c, FTP_BroadcastsDir + QStringLiteral("/PID_") + QString::number(PID.toInt()) + u'/' +
                        QString::number(Event.toInt()) + u'/' + Archive);
        // Subfolders are left out. For event 12 an entry reads BroadcastsPath, "/12/", the
        // archive, "/" and the clip's name.
        for (const TFtpItem &i : Listing(c))
            if (!i.IsDir)
                clips << BroadcastsPath + u'/' + QString::number(Event.toInt()) + u'/' + Archive + u'/' + i.Name;
    } catch (const EFtpError &e) {
        // Must throws before the first clip is added, so the list returned after this message is
        // empty.
        Dialogs::MessageBox(e.Message, Dialogs::Title());
    }
    c.Disconnect();
    return clips;
}
