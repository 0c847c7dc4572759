#pragma once
// The program as the main block makes it, with the window in MainFrm; the
// window closes (saving as on a user's close) and everything is freed in
// reverse order.

#include "core/Globals.h"
#include "core/ServerModU.h"
#include "testing/FixtureU.h"
#include "testing/ProgramU.h"
#include "mainwindow/MainFrmU.h"

namespace Testing {

struct TWindow {
    TWindow()
    {
        CreateDataModules();
        MainFrm = new TMainFrm();
        CreateForms();
    }
    ~TWindow()
    {
        if (MainFrm->isVisible())
            MainFrm->close();
        DestroyForms();
        delete MainFrm;
        MainFrm = nullptr;
        DestroyDataModules();
    }
    TWindow(const TWindow &) = delete;
    TWindow &operator=(const TWindow &) = delete;
};

// The window on a fresh database of its own home, connected. Closing it
// saves nothing of the user: the tests look at what they stored themselves.
struct TConnectedWindow {
    TTestHome Home;
    TConnectedWindow()
    {
        PointAtFile(FreshDatabase(Home.StadivoDir()));
        CreateDataModules();
        MainFrm = new TMainFrm();
        CreateForms();
        if (!ServerMod->InitDatabase())
            qFatal("cannot open the test database");
    }
    ~TConnectedWindow()
    {
        DestroyForms();
        ServerMod->DBConnected = false;
        MainFrm->FormClose();
        delete MainFrm;
        MainFrm = nullptr;
        DestroyDataModules();
    }
    TConnectedWindow(const TConnectedWindow &) = delete;
    TConnectedWindow &operator=(const TConnectedWindow &) = delete;
};

} // namespace Testing
