// The database, setup and help commands of the File, Reports and Help
// menus and of the top panel, and the password log-on of the keypad page.

#include <QAction>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include "MainFrmU.h"
#include "ui_MainFrmU.h"

#include "core/AdminFrmU.h"
#include "core/AssocU.h"
#include "core/Globals.h"
#include "core/SQLqueryFrmU.h"
#include "core/ServerModU.h"
#include "core/SetupFrmU.h"
#include "core/SetupU.h"
#include "core/SupportFrmU.h"
#include "core/SupportU.h"
#include "core/SysObjU.h"
#include "online/ServerU.h"
#include "platform/DialogsU.h"

void TMainFrm::ConnectFile()
{
    // OfferPasswordLogon uses this pointer without a test, so ConnectFile must run before it. The
    // button stays hidden until that method decides to offer it.
    PasswordLogonBtn = ui->PasswordLogonBtn;
    PasswordLogonBtn->hide();
    connect(PasswordLogonBtn, &QPushButton::clicked, this, &TMainFrm::PasswordLogonBtnClick);
    connect(ChangeDatabaseMnu, &QAction::triggered, this, &TMainFrm::ChangeDatabaseMnuClick);
    connect(SetupMnu, &QAction::triggered, this, &TMainFrm::SetupMnuClick);
    connect(SQLqueryBtn, &QToolButton::clicked, this, &TMainFrm::SQLqueryBtnClick);
    connect(ui->PrnSetupMnu, &QAction::triggered, this, &TMainFrm::PrnSetupMnuClick);
    connect(ui->BK_HelpMnu, &QAction::triggered, this, &TMainFrm::BK_HelpMnuClick);
    connect(ui->KC_HelpMnu, &QAction::triggered, this, &TMainFrm::KC_HelpMnuClick);
    connect(ui->StadivoMnu, &QAction::triggered, this, &TMainFrm::StadivoMnuClick);
    connect(ui->SpeedTestMnu, &QAction::triggered, this, &TMainFrm::SpeedTestMnuClick);
    connect(ui->BrennickHelpMnu, &QAction::triggered, this, &TMainFrm::BrennickHelpMnuClick);
}

// Nothing may reach the closed database until the start-up runs again.
void TMainFrm::ChangeDatabaseMnuClick()
{
    // On false the window is left as it was: menus, page and title still belong to the present
    // database.
    if (!ServerObj->ChangeDatabase())
        return;
    ShowMainMnu(false);
    MainControl->setCurrentWidget(SplashTab);
    // The old database is closed: the title names the one starting.
    ShowTitle(QStringLiteral("Brennick9 v") + SysObj->AppVersion + QStringLiteral(" - ") + ServerMod->DBServer
              + QStringLiteral(" - starting"));
    // Started last, when the menus are off and the splash page is in front, so the start-up does
    // not run behind usable commands.
    Timer1->start();
}

void TMainFrm::SetupMnuClick()
{
    // Setup needs Admin exactly; the Power level, which is enough for the draw commands, is
    // refused here.
    if (SysObj->UserAccess != QStringLiteral("Admin")) {
        Dialogs::ShowMessage(QStringLiteral("Only the Administrator can access Setup!"));
        return;
    }
    Dialogs::ShowModal(SetupFrm);
}

void TMainFrm::SQLqueryBtnClick()
{
    // The query window opens only after AdminFrm has closed with mrOk.
    if (Dialogs::ShowModal(AdminFrm) == mrOk)
        Dialogs::ShowModal(SQLqueryFrm);
}

void TMainFrm::PrnSetupMnuClick()
{
    // The printing is handed over as a function, so PrintThrough decides when it runs.
    PrintThrough(QStringLiteral("Setup"), [] { SetupObj->PrnSetup(); }, false);
}

void TMainFrm::BK_HelpMnuClick() { Browse(ManualAddress()); }

void TMainFrm::KC_HelpMnuClick() { Browse(CastManualAddress()); }

void TMainFrm::StadivoMnuClick() { Browse(SiteAddress()); }

void TMainFrm::SpeedTestMnuClick() { Browse(SpeedTestAddress()); }

void TMainFrm::BrennickHelpMnuClick() { Dialogs::ShowModal(SupportFrm); }

void TMainFrm::OfferPasswordLogon(bool refused)
{
    const bool connected = ServerMod && ServerMod->DBConnected;
    // Offered on an open database when a log-on was refused or no pass key exists. Connected, not
    // refused and with a key present, it stays hidden. The order of the tests keeps AnyPassKey()
    // from being called without a connection.
    PasswordLogonBtn->setVisible(connected && (refused || !AnyPassKey()));
}

void TMainFrm::PasswordLogonBtnClick()
{
    // A log-on that leaves the window on LogonTab keeps the button, so the user can try again.
    PasswordLogon();
    if (MainPage->currentWidget() != LogonTab)
        PasswordLogonBtn->hide();
}
