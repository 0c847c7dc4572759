#include "MainFrmU.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include "core/AppObjU.h"
#include "core/AssocU.h"
#include "core/Globals.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "platform/DBGridU.h"

TMainFrm::TMainFrm(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainFrm"));
    setWindowTitle(QStringLiteral("Brennick9"));
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(3000);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &TMainFrm::Timer1Timer);
    ProgressPanel = new QLabel(this);
    ProgressPanel->setObjectName(QStringLiteral("ProgressPanel"));
    ProgressPanel->hide();
    ProgressBar1 = new QProgressBar(ProgressPanel);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar2 = new QProgressBar(ProgressPanel);
    ProgressBar2->setObjectName(QStringLiteral("ProgressBar2"));
    RidersGrid = new TDBGrid(this);
    RidersGrid->setObjectName(QStringLiteral("RidersGrid"));
    RidersGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    RidersGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    RidersGrid->hide();
    FormCreate();
}

TMainFrm::~TMainFrm() = default;

void TMainFrm::FormCreate()
{
    AppObj = new TAppObj();
    FObjectsMade = AppObj->CreateObjects() && CreateDomainObjects();
    if (!FObjectsMade)
        ApplicationTerminate();
}

void TMainFrm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!FShown) {
        FShown = true;
        FormShow();
    }
}

// The working defaults, before the registry and the user's row give theirs.
void TMainFrm::FormShow()
{
    if (!FObjectsMade)
        return;
    SysObj->App = QStringLiteral("Brennick");
    SysObj->UInterface = QStringLiteral("Brennick");
    SysObj->PrgmDir = SysObj->Get_Prgm_Dir();
    SysObj->PrgmName = QStringLiteral("Brennick9");
    SysObj->InternetAccess = true;
    SysObj->InternetPrompt = false;
    SysObj->UserID = 0;
    SysObj->UserName.clear();
    ServerMod->DBConnected = false;
    ServerMod->CLConnected = false;
    ServerMod->Internet = false;
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect desk = screen->availableGeometry();
        setGeometry(desk.adjusted(25, 25, -25, -25));
    }
    Timer1->start();
}

// Until the full start-up sequence is built: version, program key and the
// local database; a database that cannot be opened ends the program.
void TMainFrm::Timer1Timer()
{
    Timer1->stop();
    AppObj->GetAppVersion();
    if (!SysObj->ReadProgram_REG())
        SysObj->WriteProgram_REG();
    SysObj->Connected = ServerMod->InitDatabase();
    if (!SysObj->Connected || !SysObj->InitWS())
        ApplicationTerminate();
}

void TMainFrm::closeEvent(QCloseEvent *event)
{
    FormClose();
    QMainWindow::closeEvent(event);
}

void TMainFrm::FormClose()
{
    if (!FObjectsMade)
        return;
    FObjectsMade = false;
    if (ServerMod->DBConnected)
        SysObj->SaveUser();
    DestroyDomainObjects();
    AppObj->DestroyObjects();
    delete AppObj;
    AppObj = nullptr;
}

void ProgressShow(const QString &caption, int max)
{
    if (!MainFrm)
        return;
    MainFrm->ProgressPanel->setText(caption);
    MainFrm->ProgressBar1->setMaximum(max);
    MainFrm->ProgressBar1->setValue(0);
    MainFrm->ProgressPanel->show();
    QCoreApplication::processEvents();
}

void ProgressStep()
{
    if (!MainFrm)
        return;
    MainFrm->ProgressBar1->setValue(MainFrm->ProgressBar1->value() + 1);
    QCoreApplication::processEvents();
}

void ProgressHide()
{
    if (!MainFrm)
        return;
    MainFrm->ProgressBar1->setValue(MainFrm->ProgressBar1->maximum());
    MainFrm->ProgressPanel->hide();
    QCoreApplication::processEvents();
}
