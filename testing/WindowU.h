#pragma once
// The program as the main block makes it, with the window in MainFrm; the
// window closes (saving as on a user's close) and everything is freed in
// reverse order.

#include <QDialog>
#include <QList>
#include <functional>

#include "assembly/AssemblyU.h"
#include "core/Globals.h"
#include "core/ServerModU.h"
#include "testing/FixtureU.h"
#include "testing/ProgramU.h"
#include "mainwindow/MainFrmU.h"
#include "platform/DialogsU.h"

namespace Testing {

// Answers as a user would: forms by Act, an open or save dialog with File
// (Cancel when it is empty), every question with Yes; records what was asked.
struct TUser {
    QList<TDialogRequest> Shown;
    std::function<int(QDialog *)> Act = [](QDialog *) { return int(mrOk); };
    QString File;
    TUser()
    {
        Dialogs::SetAnswerer([this](const TDialogRequest &r) {
            Shown << r;
            if (r.kind == TDialogRequest::ModalForm)
                return TDialogAnswer{Act(qobject_cast<QDialog *>(r.form)), {}};
            if (r.kind == TDialogRequest::OpenFile || r.kind == TDialogRequest::SaveFile)
                return TDialogAnswer{File.isEmpty() ? int(mrCancel) : int(mrOk), File};
            return TDialogAnswer{r.buttons == TMsgButtons::YesNo ? int(mrYes) : int(mrOk), {}};
        });
    }
    ~TUser() { Dialogs::SetAnswerer({}); }
    TUser(const TUser &) = delete;
    TUser &operator=(const TUser &) = delete;
    const TDialogRequest *Find(TDialogRequest::Kind kind) const
    {
        for (const TDialogRequest &r : Shown)
            if (r.kind == kind)
                return &r;
        return nullptr;
    }
    bool Saw(const QString &text) const
    {
        for (const TDialogRequest &r : Shown)
            if (r.text.contains(text))
                return true;
        return false;
    }
};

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
