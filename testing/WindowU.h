#pragma once
// The program as the main block makes it, with the window in MainFrm; the
// window closes (saving as on a user's close) and everything is freed in
// reverse order.

#include "core/Globals.h"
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

} // namespace Testing
