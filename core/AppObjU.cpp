/*
 * Makes the program's global objects in a fixed order, frees them in reverse, ends the application
 * on request, and runs the database backup and the repair of contestant names. An exception from
 * any step of the creation lands in one handler, which reports it and asks the application to end.
 * The backup copies names and paths from ServerMod and SysObj into DBObj before it starts. The
 * name repair walks the journal and splits the full name of contestants that have no last name
 * yet.
 */
#include "AppObjU.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMetaObject>

#include "core/DBLibU.h"
#include "core/FTPunitU.h"
#include "core/Globals.h"
#include "core/PrnObjects.h"
#include "core/ProgressU.h"
#include "core/ServerModU.h"
#include "core/SetupU.h"
#include "core/SysObjU.h"
#include "platform/DataSetU.h"
#include "platform/DialogsU.h"

std::function<void(const QString &name)> OnCreateObject;
TObjectMaker ServerObjMaker;
TObjectMaker WebObjMaker;

namespace {
// Set before the quit is queued, so the request can be seen even before the message loop runs or
// when there is no application instance.
bool Terminated = false;
}

void ApplicationTerminate()
{
    Terminated = true;
    // Queued, so that a request made before the message loop starts ends
    // it as soon as it runs.
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
}

bool ApplicationTerminated()
{
    return Terminated;
}

void ObjectCreationFailed()
{
    Dialogs::MessageBox(QStringLiteral("Unable to create Objects, Brennick will terminate."), Dialogs::Title(),
                        TMsgButtons::OK, TMsgKind::Error);
    ApplicationTerminate();
}

bool TAppObj::CreateObjects()
{
    try {
        MakeObject(GlobalObj, "GlobalObj");
        // Calling an unset std::function throws std::bad_function_call, which the handler below
        // turns into the creation failure.
        ServerObjMaker.Make();
        MakeObject(SysObj, "SysObj");
        WebObjMaker.Make();
        MakeObject(DBObj, "DBObj");
        MakeObject(PrnObj, "PrnObj");
        MakeObject(FtpObj, "FtpObj");
        MakeObject(SetupObj, "SetupObj");
    } catch (...) {
        ObjectCreationFailed();
        return false;
    }
    return true;
}

void TAppObj::DestroyObjects()
{
    FreeObject(SetupObj);
    FreeObject(FtpObj);
    FreeObject(PrnObj);
    FreeObject(DBObj);
    // An unset Free is passed over: calling it would throw halfway and leave the objects after it
    // unfreed.
    if (WebObjMaker.Free)
        WebObjMaker.Free();
    FreeObject(SysObj);
    if (ServerObjMaker.Free)
        ServerObjMaker.Free();
    FreeObject(GlobalObj);
}

void TAppObj::GetAppVersion()
{
    SysObj->GetAppVersion();
}

void TAppObj::BackupDB()
{
    if (Dialogs::MessageBox(QStringLiteral("Backup Database?"), Dialogs::Title(), TMsgButtons::YesNo,
                            TMsgKind::Confirmation)
        != mrYes)
        return;
    DBObj->DBName = ServerMod->DBName;
    DBObj->PrgmDir = SysObj->PrgmDir;
    DBObj->SysDir = ServerMod->DBPath;
    // The server's own name for it, so a database on a server is backed up too.
    DBObj->Database = ServerMod->DBServer;
    DBObj->BackupDir = DefaultBackupDir();
    const bool ok = DBObj->BackupDB();
    Dialogs::MessageBox(ok ? QStringLiteral("Database successfully backed up to ") + DBObj->BackupFolder
                           : QStringLiteral("Backup was unsuccessful!"),
                        Dialogs::Title());
}

// With a comma the last name stands first: "Smith, Ann" gives Last "Smith" and First "Ann", one
// blank after the comma being dropped. Without one, up to two leading words become the first name:
// "Ann Smith" gives "Ann" and "Smith", "Mary Ann Smith" gives "Mary Ann" and "Smith". A single
// word goes to First and leaves Last empty.
TNameParts SplitRiderName(const QString &RName)
{
    TNameParts parts;
    const qsizetype comma = RName.indexOf(u',');
    if (comma >= 0) {
        parts.Last = RName.left(comma);
        qsizetype from = comma + 1;
        if (from < RName.size() && RName[from] == u' ')
            ++from;
        parts.First = RName.mid(from);
        return parts;
    }
    const qsizetype blank = RName.indexOf(u' ');
    if (blank < 0) {
        parts.First = RName;
        return parts;
    }
    parts.First = RName.left(blank);
    parts.Last = RName.mid(blank + 1);
    const qsizetype second = parts.Last.indexOf(u' ');
    if (second >= 0) {
        parts.First += u' ' + parts.Last.left(second);
        parts.Last = parts.Last.mid(second + 1);
    }
    return parts;
}

void TAppObj::UpdateDB()
{
    auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (gui)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    // The destructor puts the cursor back on every way out, an exception from a query included.
    // Without a GUI application no cursor was set, so On is false and nothing is restored.
    struct TRestore {
        bool On;
        ~TRestore()
        {
            if (On)
                QGuiApplication::restoreOverrideCursor();
        }
    } restore{gui != nullptr};

    auto ledger = LocalQuery(QStringLiteral("SELECT * FROM Journal ORDER BY Rec ASC"));
    ledger->Open();
    TProgress gauge(TProgress::Gauge);
    gauge.Start(QStringLiteral("Updating the Database"), ledger->RecordCount() + 1);
    auto names = LocalQuery(QStringLiteral("SELECT * FROM AllNames WHERE Association = :Association AND RiderID = :RiderID"));
    auto update = LocalQuery(QStringLiteral("UPDATE AllNames SET Last_Name = :Last_Name, First_Name = :First_Name "
                                            "WHERE Association = :Association and RiderID = :RiderID"));
    for (ledger->First(); !ledger->Eof(); ledger->Next()) {
        const QString association = ledger->FieldByName(QStringLiteral("ASSOCIATION"))->AsString();
        const int riderID = ledger->FieldByName(QStringLiteral("RIDERID"))->AsInteger();
        names->Close();
        names->ParamByName(QStringLiteral("Association")) = association;
        names->ParamByName(QStringLiteral("RiderID")) = riderID;
        names->Open();
        // A contestant is repaired only when exactly one row matches and its last name is empty;
        // names already split are left as they are.
        if (names->RecordCount() != 1 || !names->FieldByName(QStringLiteral("LAST_NAME"))->AsString().isEmpty())
            continue;
        const TNameParts parts = SplitRiderName(names->FieldByName(QStringLiteral("RNAME"))->AsString());
        // A one-word name splits into an empty Last, so it passes the test above at each of its
        // journal lines; this comparison keeps the same values from being written again.
        if (names->FieldByName(QStringLiteral("LAST_NAME"))->AsString() == parts.Last
            && names->FieldByName(QStringLiteral("FIRST_NAME"))->AsString() == parts.First)
            continue;
        update->ParamByName(QStringLiteral("Last_Name")) = parts.Last;
        update->ParamByName(QStringLiteral("First_Name")) = parts.First;
        update->ParamByName(QStringLiteral("Association")) = association;
        update->ParamByName(QStringLiteral("RiderID")) = riderID;
        update->ExecSQL();
    }
    gauge.Finish();
}
