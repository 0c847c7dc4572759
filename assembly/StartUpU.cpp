/*
 * Runs the start as one fixed sequence of stages over the global objects, handling events between
 * them so the progress panel keeps up. The database, configuration, log-on and setup stages end it
 * with false; the service and update stages after them cannot. A guard object sets the wait cursor
 * and shows the panel first, then undoes both on every return. AppObj, SysObj, ServerMod, SetupObj
 * and ServerObj must exist before the call, while MainView may be null.
 */
#include "AssemblyU.h"

#include <QApplication>
#include <QCoreApplication>

#include "accounting/CardU.h"
#include "core/AppObjU.h"
#include "core/AssocU.h"
#include "core/Globals.h"
#include "core/MainViewU.h"
#include "core/ProgressU.h"
#include "core/ServerModU.h"
#include "core/SetupU.h"
#include "core/SysObjU.h"
#include "online/ServerU.h"

namespace {

// StartUp holds the thread until it ends, so a new caption is painted only when pending events are
// handled here.
void Repaint() { QCoreApplication::processEvents(); }

void Stage(const QString &text) { TProgress().Caption(text); }

void Advance(bool reset)
{
    TProgress progress;
    progress.Step();
    if (reset)
        progress.Zero(1);
}

// Hourglass for the whole sequence, the panel hidden again however it ends.
struct TStartUpPanel {
    TStartUpPanel()
    {
        // Qt stacks override cursors. This push comes before the MainView check because the
        // destructor pops one in either case.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (!MainView)
            return;
        MainView->ShowSplash();
        TProgress progress;
        progress.Shown(true);
        progress.Range(9);
        progress.Zero(1);
    }
    ~TStartUpPanel()
    {
        TProgress().Shown(false);
        QApplication::restoreOverrideCursor();
    }
    // A copy's destructor would pop a cursor that was never pushed.
    TStartUpPanel(const TStartUpPanel &) = delete;
    TStartUpPanel &operator=(const TStartUpPanel &) = delete;
};

} // namespace

std::function<bool()> OfferOtherDatabase;

bool StartUp()
{
    TStartUpPanel panel;

    Stage(QStringLiteral("Version information"));
    Repaint();
    AppObj->GetAppVersion();

    Stage(QStringLiteral("Reading registry"));
    Advance(false);
    Repaint();
    TServerMod::RecoverRegistry();
    if (!SysObj->ReadProgram_REG())
        SysObj->WriteProgram_REG();
    SysObj->ReadGateway_REG();

    Stage(QStringLiteral("Initializing database"));
    Advance(false);
    Repaint();
    SysObj->Connected = ServerMod->InitDatabase();
    // An unset hook must be tested before the call, since calling an empty std::function throws.
    // If the first try fails, the hook answers true and the second try connects, InitDatabase has
    // run twice and the hook once.
    while (!SysObj->Connected && OfferOtherDatabase && OfferOtherDatabase())
        SysObj->Connected = ServerMod->InitDatabase();
    if (!SysObj->Connected)
        return false;

    Stage(QStringLiteral("Loading config"));
    Advance(true);
    Repaint();
    if (!SysObj->InitWS())
        return false;
    LoadReaderSettings();

    Stage(QStringLiteral("Loading user info"));
    Advance(true);
    if (!SysObj->LogonUser())
        return false;

    Stage(QStringLiteral("Loading setup"));
    Advance(false);
    Repaint();
    // A database without its setup row gets one with the defaults on the
    // first try; the start goes on with those.
    if (!SetupObj->LoadSetup() && !SetupObj->LoadSetup())
        return false;

    Advance(true);
    Stage(QStringLiteral("Logging onto Stadivo"));
    Repaint();
    // Offline is no failure: the program works without the service.
    if (ServerObj->Logon()) {
        // These need the log-on; offline, GotWebAccount keeps the value it had.
        ServerObj->GetDefaults();
        ServerObj->GetBlockInfo();
        SysObj->GotWebAccount = ServerObj->LoadAccount();
        ServerObj->LoadProducer();
    }

    // The service's version check; its answer never stops the start.
    Advance(true);
    Repaint();
    ServerObj->CheckAppVersion(SysObj->App);

    Advance(true);
    Stage(QStringLiteral("Loading association and event info"));
    Repaint();
    if (MainView)
        MainView->ShowAssociation(SysObj->Association);
    RefreshAssociation();

    Advance(true);
    Stage(QStringLiteral("Checking for updates"));
    Repaint();
    ServerObj->CheckUpdate();

    TProgress().Fill();
    Repaint();
    return true;
}
