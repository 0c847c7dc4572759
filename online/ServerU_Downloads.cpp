// The service's reference data copied into the local tables (application
// profiles, cameras, pictures), the channel playlist read again, and the
// association's producer data sent up.

#include "ServerU.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include "core/DBLibU.h"
#include "core/FTPunitU.h"
#include "core/Globals.h"
#include "core/ProgressU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "online/CLWebModU.h"
#include "platform/DataSetU.h"

namespace {

// The highest Rec left in a local table, 0 when it is empty.
int HighestRec(const QString &table)
{
    // A table name cannot be a bound parameter, so it is joined into the text; the callers pass
    // fixed names. Sorted downwards, the first row carries the highest number.
    auto q = LocalQuery(QStringLiteral("SELECT FIRST 1 Rec FROM ") + table + QStringLiteral(" ORDER BY Rec DESC"));
    q->Open();
    return q->IsEmpty() ? 0 : q->FieldByName(QStringLiteral("REC"))->AsInteger();
}

// Copies every row of the service's query into the local table, numbered
// from `first`, one prepared insert per row; server columns map to local
// ones of the same name unless `renamed` names the server's.
void CopyRows(const QString &serverSql, const QString &table, const QStringList &columns, int first,
              TProgress &progress, int bar, const QHash<QString, QString> &renamed = {})
{
    auto rows = TServerObj::Query(serverSql);
    rows->Open();
    // The range is one more than the row count, so ten rows take the bar to 10 of 11 and the end
    // is left to the caller.
    progress.Range(rows->RecordCount() + 1, bar);
    QStringList params;
    for (const QString &c : columns)
        params << u':' + c;
    // The column list yields both halves of the statement: Camera and Notes give "(Rec, UserName,
    // Camera, Notes) VALUES (:Rec, :UserName, :Camera, :Notes)". Rec and UserName must therefore
    // not be in the list themselves.
    const QString insert = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (Rec, UserName, ")
                           + columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (:Rec, :UserName, ")
                           + params.join(QStringLiteral(", ")) + u')';
    // The service's own numbering is not taken over. Rows are counted from first in the order of
    // the query, so three rows with first at 1 become 1, 2 and 3, and the ORDER BY of the caller
    // decides the local order.
    int rec = first;
    for (rows->First(); !rows->Eof(); rows->Next(), ++rec) {
        auto q = LocalQuery(insert);
        q->ParamByName(QStringLiteral("Rec")) = rec;
        q->ParamByName(QStringLiteral("UserName")) = SysObj->UserName;
        // The parameter has the local name and the field the server's: Round_Num is read from
        // ROUND when renamed maps it, while a column without an entry falls back to its own name.
        for (const QString &c : columns)
            q->ParamByName(c) = rows->FieldByName(renamed.value(c, c).toUpper())->Value();
        q->ExecSQL();
        progress.Step(bar);
    }
}

// DownloadApps uses this list for the select on wApps and for the insert into Apps, so a name
// added here must exist in both tables. Draws, Drags and Standings are left out because the
// service lacks them; they are put back from the kept switches.
const QStringList AppColumns{
    QStringLiteral("ECategory"), QStringLiteral("App"),        QStringLiteral("Contestants"), QStringLiteral("Ledger"),
    QStringLiteral("HorsesOn"),  QStringLiteral("Teams"),      QStringLiteral("Members"),     QStringLiteral("Classes"),
    QStringLiteral("RunLists"),  QStringLiteral("Brackets"),   QStringLiteral("PoolPlay"),    QStringLiteral("Rankings"),
    QStringLiteral("Charges"),   QStringLiteral("FixedFees"),  QStringLiteral("Facilities"),  QStringLiteral("Points"),
    QStringLiteral("Timed"),     QStringLiteral("Judged"),     QStringLiteral("TimeMgr"),     QStringLiteral("ShowScoring"),
    QStringLiteral("GameMgr"),   QStringLiteral("ScoreMgr"),   QStringLiteral("RunMgr"),      QStringLiteral("Scoring"),
    QStringLiteral("OmitHiLo"),  QStringLiteral("AvgScores"),  QStringLiteral("Version"),     QStringLiteral("Payouts")};
// The names must exist in wAppClasses as well as in AppClasses, since one list serves both
// statements.
const QStringList ClassColumns{
    QStringLiteral("ECategory"), QStringLiteral("App"),    QStringLiteral("EOrder"), QStringLiteral("EClass"),
    QStringLiteral("Scoring"),   QStringLiteral("EType"),  QStringLiteral("FldType"), QStringLiteral("Seg"),
    QStringLiteral("Race"),      QStringLiteral("Riders"), QStringLiteral("Points"), QStringLiteral("Flow"),
    QStringLiteral("EColor"),    QStringLiteral("Carrys")};
// These are the local names. The service calls Round_Num Round, which DownloadApps allows for in
// its select and in the renaming it hands to CopyRows.
const QStringList RoundColumns{
    QStringLiteral("ECategory"), QStringLiteral("App"),     QStringLiteral("EClass"),    QStringLiteral("Round_Num"),
    QStringLiteral("RName"),     QStringLiteral("NoPay"),   QStringLiteral("Riders"),    QStringLiteral("AddRule"),
    QStringLiteral("AllRiders"), QStringLiteral("EFormat"), QStringLiteral("EType")};
// Shared by the select on wCameras and the insert into Cameras, like the lists above.
const QStringList CameraColumns{QStringLiteral("Camera"), QStringLiteral("FrameRate"), QStringLiteral("ConnectTimeOut"),
                                QStringLiteral("ReceiveTimeOut")};
const QStringList CameraUrlColumns{QStringLiteral("Camera"), QStringLiteral("Notes"), QStringLiteral("HTTP"),
                                   QStringLiteral("URL")};

// The second argument is everything after FROM, so callers append their ORDER BY to the table
// name.
QString Select(const QStringList &columns, const QString &from)
{
    return QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + from;
}

// An empty answer replaces nothing: a service that holds no rows (yet, or
// any more) never empties the workstation's own.
bool ServiceHolds(const QString &table)
{
    // COUNT returns one row even for an empty table, so its field can be read without testing for
    // an empty result.
    auto q = TServerObj::Query(QStringLiteral("SELECT COUNT(*) FROM ") + table);
    q->Open();
    return q->Fields().at(0)->AsInteger() > 0;
}

} // namespace

// The kept switches are read first, then the three tables are emptied and filled, and the switches
// are written back over the new profiles. The local work is committed after the last table, so
// profiles, classes and rounds change together.
bool TServerObj::DownloadApps()
{
    // The connection is tested first, so ServiceHolds sends no query while offline.
    if (!ServerMod->CLConnected || !ServiceHolds(QStringLiteral("wApps")))
        return false;
    // All or nothing: a download that fails part-way leaves the profiles as
    // they were.
    TLocalWork work;
    // The run-list switches are the office's own (the service holds no
    // draws, drags or standings): each profile keeps them through the copy.
    const auto kept = LocalQuery(QStringLiteral("SELECT ECategory, App, Payouts, Draws, Drags, Standings FROM Apps"));
    kept->Open();
    // The switches must be held in memory, as their rows are deleted next. The keys of each hash
    // are also the parameter names of the UPDATE that puts them back.
    QList<QVariantHash> switches;
    for (kept->First(); !kept->Eof(); kept->Next())
        switches << QVariantHash{{QStringLiteral("ECategory"), kept->Fields().at(0)->Value()},
                                 {QStringLiteral("App"), kept->Fields().at(1)->Value()},
                                 {QStringLiteral("Payouts"), kept->Fields().at(2)->Value()},
                                 {QStringLiteral("Draws"), kept->Fields().at(3)->Value()},
                                 {QStringLiteral("Drags"), kept->Fields().at(4)->Value()},
                                 {QStringLiteral("Standings"), kept->Fields().at(5)->Value()}};
    kept->Close();
    for (const char *table : {"Apps", "AppClasses", "AppClassesDet"})
        LocalQuery(QStringLiteral("DELETE FROM ") + QLatin1String(table))->ExecSQL();
    TProgress progress;
    progress.Start(QStringLiteral("Downloading Apps"), 3);
    progress.Zero(1);
    // The new profiles must be in place before the switches return, since the UPDATE finds them by
    // ECategory and App. A profile the service no longer lists matches no row, and its switches go
    // with it. A Payouts value from the service wins; a null one takes the kept value.
    CopyRows(Select(AppColumns, QStringLiteral("wApps ORDER BY ECategory ASC, App ASC")), QStringLiteral("Apps"),
             AppColumns, HighestRec(QStringLiteral("Apps")), progress, 1);
    // Payouts as the service says, else as it was.
    for (const QVariantHash &row : switches)
        LocalQuery(QStringLiteral("UPDATE Apps SET Payouts = COALESCE(Payouts, :Payouts), Draws = :Draws, Drags = :Drags, "
                                  "Standings = :Standings WHERE ECategory = :ECategory AND App = :App"),
                   row)
            ->ExecSQL();
    progress.Step();
    progress.Caption(QStringLiteral("Downloading Classes"));
    // The table was emptied above, so HighestRec gives 0 and the classes are numbered from 1 in
    // the service's order.
    CopyRows(Select(ClassColumns, QStringLiteral("wAppClasses ORDER BY ECategory ASC, App ASC")),
             QStringLiteral("AppClasses"), ClassColumns, HighestRec(QStringLiteral("AppClasses")) + 1, progress, 1);
    progress.Step();
    progress.Caption(QStringLiteral("Downloading Rounds"));
    // The select must ask for Round, while the insert still needs Round_Num. This copy of the list
    // serves the select; the map passed below lets CopyRows fill :Round_Num from the field ROUND.
    QStringList serverRounds = RoundColumns;
    serverRounds.replace(serverRounds.indexOf(QStringLiteral("Round_Num")), QStringLiteral("Round"));
    CopyRows(Select(serverRounds, QStringLiteral("wAppClassesDet ORDER BY ECategory ASC, App ASC, EClass ASC, Round ASC")),
             QStringLiteral("AppClassesDet"), RoundColumns, HighestRec(QStringLiteral("AppClassesDet")) + 1, progress, 1,
             {{QStringLiteral("Round_Num"), QStringLiteral("Round")}});
    progress.Step();
    // Committing any earlier would let a failure in a later table leave profiles without their
    // matching classes or rounds.
    work.Commit();
    progress.Shown(false);
    return true;
}

// Cameras and their addresses are replaced within one local work, so an exception in the second
// copy does not leave new cameras beside old addresses.
bool TServerObj::DownloadCameras()
{
    if (!ServerMod->CLConnected || !ServiceHolds(QStringLiteral("wCameras")))
        return false;
    TLocalWork work;
    TProgress progress;
    LocalQuery(QStringLiteral("DELETE FROM Cameras"))->ExecSQL();
    // Read after the delete, so it is 0 and the cameras are numbered from 1.
    const int cameras = HighestRec(QStringLiteral("Cameras"));
    LocalQuery(QStringLiteral("DELETE FROM CameraUrl"))->ExecSQL();
    CopyRows(Select(CameraColumns, QStringLiteral("wCameras ORDER BY Camera ASC")), QStringLiteral("Cameras"),
             CameraColumns, cameras + 1, progress, 0);
    CopyRows(Select(CameraUrlColumns, QStringLiteral("wCameraUrl ORDER BY Camera ASC")), QStringLiteral("CameraUrl"),
             CameraUrlColumns, HighestRec(QStringLiteral("CameraUrl")) + 1, progress, 0);
    work.Commit();
    return true;
}

// The list of pictures comes from the service's table and the files from the file server. The
// local Images row is written after its file has arrived, so a transfer that returns false adds no
// row.
void TServerObj::DownloadImages(int Ver, int OverWright)
{
    // Both are needed: the database connection for the list and the file server for the pictures.
    if (!FTP_Enabled || !ServerMod->CLConnected)
        return;
    auto rows = Query(QStringLiteral("SELECT App, Folder, FName FROM wImages ORDER BY App ASC, Folder ASC, FName ASC"));
    rows->Open();
    TProgress progress;
    progress.Range(rows->RecordCount() + 1);
    for (rows->First(); !rows->Eof(); rows->Next()) {
        const QString app = rows->FieldByName(QStringLiteral("APP"))->AsString();
        const QString folder = rows->FieldByName(QStringLiteral("FOLDER"))->AsString();
        const QString name = rows->FieldByName(QStringLiteral("FNAME"))->AsString();
        // Names from the service become local paths only when they are
        // plain names.
        if (!ValidFileName(app) || !ValidFileName(folder) || !ValidFileName(name)) {
            // A refused row still counts as a step, because the range was set from the number of
            // all rows.
            progress.Step();
            continue;
        }
        QString dir = ServerMod->GraphDir + app;
        // mkpath also succeeds when the folder is already there, so false means it could not be
        // made; the exception then ends the whole download, not just this picture.
        if (!QDir().mkpath(dir))
            throw ECreateFolder(dir);
        dir += u'/' + folder;
        if (!QDir().mkpath(dir))
            throw ECreateFolder(dir);
        const QString local = dir + u'/' + name;
        // With OverWright at 1 the picture is fetched even when a copy is here; with another value
        // just the missing ones are.
        if (OverWright == 1 || !QFileInfo::exists(local)) {
            if (FTPdownload(FTP_ImagesDir + u'\\' + app + u'\\' + folder, name, local)) {
                const QVariantHash keys{{QStringLiteral("App"), app}, {QStringLiteral("Folder"), folder},
                                        {QStringLiteral("FName"), name}};
                // An overwritten picture usually has its row already, and inserting without this
                // look-up would list it twice.
                auto known = LocalQuery(
                    QStringLiteral("SELECT Rec FROM Images WHERE App = :App AND Folder = :Folder AND FName = :FName"), keys);
                known->Open();
                if (known->IsEmpty()) {
                    QVariantHash row = keys;
                    // The number is asked for again at each insert, since the one before raised
                    // it: after 41 comes 42, then 43.
                    row[QStringLiteral("Rec")] = HighestRec(QStringLiteral("Images")) + 1;
                    row[QStringLiteral("UserName")] = SysObj->UserName;
                    LocalQuery(QStringLiteral("INSERT INTO Images (Rec, UserName, App, Folder, FName) VALUES (:Rec, "
                                              ":UserName, :App, :Folder, :FName)"),
                               row)
                        ->ExecSQL();
                }
            }
        }
        progress.Step();
    }
    progress.Fill();
    UpdVersion(QStringLiteral("wImages"), Ver);
    // CommitRetaining makes the rows permanent but keeps the transaction's context, so data sets
    // open on it need not be reopened.
    if (ServerMod->BKTransaction->Active())
        ServerMod->BKTransaction->CommitRetaining();
}

// Reopens one data set held by CLWebMod instead of returning a new one, so whoever uses that
// object sees the fresh rows. The producer and association current at the time of the call select
// them.
void TServerObj::RefreshPlaylist()
{
    if (!ServerMod->CLConnected)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Made at the first refresh and reused by later ones.
    if (!CLWebMod->wPlayList) {
        CLWebMod->wPlayList = std::make_unique<TQuery>();
        CLWebMod->wPlayList->setObjectName(QStringLiteral("wPlayList"));
    }
    TQuery &p = *CLWebMod->wPlayList;
    // The data set may still be open from the previous refresh; it is closed before its statement
    // and parameters are replaced.
    p.Close();
    OnService(p);
    if (!ServerMod->CLTransaction->Active())
        ServerMod->CLTransaction->StartTransaction();
    p.SetSQL(QStringLiteral("SELECT * FROM wPlayList WHERE ProducerID = :ProducerID AND Association = :Association "
                            "ORDER BY VOrder ASC"));
    p.ParamByName(QStringLiteral("ProducerID")) = ProducerID;
    p.ParamByName(QStringLiteral("Association")) = SysObj->Association;
    try {
        p.Open();
        p.First();
    } catch (...) {
        // Qt stacks override cursors, so without this a failed query would leave the wait cursor
        // standing. The exception still goes on to the caller.
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
}

// Sends the associations of SetupDet one after another through UpdAssociation. A false from one of
// them does not stop the loop; an exception does.
void TServerObj::UpdAllAssociations()
{
    auto q = LocalQuery(QStringLiteral("SELECT Association FROM SetupDet ORDER BY Association ASC"));
    q->Open();
    TProgress progress;
    progress.Range(q->RecordCount() + 1);
    for (q->First(); !q->Eof(); q->Next()) {
        // Keeps the window painted during a long run. It also delivers user input, so other
        // handlers can run between two associations.
        QCoreApplication::processEvents();
        UpdAssociation(q->FieldByName(QStringLiteral("ASSOCIATION"))->AsString());
        progress.Step();
    }
    progress.Fill();
}
