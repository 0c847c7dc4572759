/*
 * Builds the main window, runs the session from start to exit and handles what its pages share:
 * the association and event boxes, the menus, the keypad logon and the notice. The constructor
 * wires the form, and FormCreate then makes the global objects. The first show sets the defaults
 * in FormShow and starts Timer1, whose handler calls StartUp; closing leads to FormClose, which
 * saves and takes the objects down. FObjectsMade tells whether those objects exist, and
 * SysObj->UpDating makes several handlers stand aside while code changes the controls.
 */
#include "MainFrmU.h"

#include "ui_MainFrmU.h"
#include "mainwindow/DialogPanelU.h"

#include <utility>
#include <QLayout>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <cmath>

#include "EventStatsFrmU.h"
#include "assembly/AssemblyU.h"
#include "core/AppObjU.h"
#include "core/AssocU.h"
#include "core/Globals.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SetupFrmU.h"
#include "core/SysObjU.h"
#include "online/ServerU.h"
#include "platform/DBGridU.h"
#include "platform/DialogsU.h"

namespace {

// The timer is named so that it can be found as a child object, belongs to its owner and is not
// started here. It repeats unless the caller makes it single-shot.
QTimer *MakeTimer(QObject *owner, const char *name, int interval)
{
    auto *t = new QTimer(owner);
    t->setObjectName(QString::fromLatin1(name));
    t->setInterval(interval);
    return t;
}

// The page stays in the control, so its pointer remains good and the tab can be made visible
// later.
void HideTab(QTabWidget *control, QWidget *page)
{
    control->setTabVisible(control->indexOf(page), false);
}

// A typed key in the event box sends the keyboard on to the page's lead
// control; the box still takes the key.
class TEventsComboKeys : public QObject {
public:
    TEventsComboKeys(TMainFrm *frm, QObject *parent) : QObject(parent), Frm(frm) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Keys without text, such as the arrows, are passed over. Tab and Backtab move the focus
        // themselves. The call is queued, so the focus moves only after the box has handled the
        // key.
        if (event->type() == QEvent::KeyPress && !static_cast<QKeyEvent *>(event)->text().isEmpty()
            && static_cast<QKeyEvent *>(event)->key() != Qt::Key_Tab
            && static_cast<QKeyEvent *>(event)->key() != Qt::Key_Backtab)
            QMetaObject::invokeMethod(Frm, [frm = Frm] { frm->EventsComboKeyPress(); }, Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }

private:
    TMainFrm *Frm;
};

} // namespace

TMainFrm::TMainFrm(QWidget *parent) : QMainWindow(parent), ui(std::make_unique<Ui::TMainFrm>())
{
    // Designer names a form's root after its class; the rest of the program
    // knows the window as MainFrm.
    setObjectName(QStringLiteral("MainFrm"));
    ui->setupUi(this);
    // The form must be set up before this, since the build steps copy its controls into the
    // window's members.
    BuildFrame();
    BuildMenus();
    ConnectReports();
    ConnectRunList();
    ConnectOnline();
    ConnectCharges();
    ConnectEvents();
    ConnectNewEvent();
    ConnectPosting();
    ConnectDatabase();
    ConnectAccounting();
    ConnectPayments();
    ConnectFile();
    ConnectPoints();
    ConnectImport();
    ConnectRetail();
    ConnectReader();
    ConnectExport();
    ConnectGamesWeb();
    ConnectWeb();
    ConnectVideo();
    // The global objects are made after the wiring, so slots connected above look up SysObj,
    // AppObj or ServerMod when they run and not when they are connected.
    FormCreate();
    // Set last, so MainView does not point at this window through an assignment here until it is
    // fully wired.
    MainView = this;
}

TMainFrm::~TMainFrm()
{
    // Cleared only if it still points at this window; another window may have taken its place.
    if (MainView == this)
        MainView = nullptr;
}

// The form greys the commands of subsystems that are not built yet; what is
// left here is the wiring and the state the window starts in.
void TMainFrm::BuildFrame()
{
    // The timers are made here but not started. Timer1 is the one set to fire once; FormShow
    // starts it.
    Timer1 = MakeTimer(this, "Timer1", 3000);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &TMainFrm::Timer1Timer);
    Timer2 = MakeTimer(this, "Timer2", 500);
    Timer3 = MakeTimer(this, "Timer3", 500);
    Timer4 = MakeTimer(this, "Timer4", 4000);
    connect(Timer4, &QTimer::timeout, this, &TMainFrm::Timer4Timer);
    DialogTimer = MakeTimer(this, "DialogTimer", 30000);
    CheckDialog = MakeTimer(this, "CheckDialog", 2000);
    Ringtone = MakeTimer(this, "Ringtone", 4000);

    NoticePanel = ui->NoticePanel;
    // The notice lies over the top of the window: opening it moves nothing,
    // and clicks go through it, so a click aimed at a button still lands.
    if (QWidget *host = NoticePanel->parentWidget(); host && host->layout())
        host->layout()->removeWidget(NoticePanel);
    // Out of the layout, the notice is no longer sized by it. Lifting the form's height limits
    // lets code give it the height it needs.
    NoticePanel->setMinimumHeight(0);
    NoticePanel->setMaximumHeight(QWIDGETSIZE_MAX);
    NoticePanel->setAttribute(Qt::WA_TransparentForMouseEvents);
    NoticePanel->setAutoFillBackground(true);
    NoticePanel->hide();
    ProgressPanel = ui->ProgressPanel;
    ProgressBar1 = ui->ProgressBar1;
    ProgressBar2 = ui->ProgressBar2;
    ProgressCancelBtn = ui->ProgressCancelBtn;
    ProgressCancelBtn->hide();
    // The button only raises a flag. Running work must look at FProgressCancelled itself, and
    // events must be handled meanwhile for the click to arrive.
    connect(ProgressCancelBtn, &QPushButton::clicked, this, [this] { FProgressCancelled = true; });
    ProgressPanel->hide();

    MainControl = ui->MainControl;
    MainControl->tabBar()->hide();
    SplashTab = ui->SplashTab;
    EventsTab = ui->EventsTab;

    TopPanel = ui->TopPanel;
    AssocLbl = ui->AssocLbl;
    AssociationCombo = ui->AssociationCombo;
    EventLbl = ui->EventLbl;
    EventsCombo = ui->EventsCombo;
    NewEventBtn = ui->NewEventBtn;
    EditEventBtn = ui->EditEventBtn;
    PostEventBtn = ui->PostEventBtn;
    PrnEventBtn = ui->PrnEventBtn;
    InternetBtn = ui->InternetBtn;
    EventStatsBtn = ui->EventStatsBtn;
    ScreenRecordingBtn = ui->ScreenRecordingBtn;
    SQLqueryBtn = ui->SQLqueryBtn;
    DialogBtn = ui->DialogBtn;
    LogoffBtn = ui->LogoffBtn;
    connect(ui->AssociationCombo, &TDropCombo::DropDown, this, &TMainFrm::AssociationComboDropDown);
    connect(ui->EventsCombo, &TDropCombo::DropDown, this, &TMainFrm::EventsComboDropDown);
    connect(EventStatsBtn, &QToolButton::clicked, this, &TMainFrm::EventStatsBtnClick);
    connect(LogoffBtn, &QPushButton::clicked, this, &TMainFrm::LogoffBtnClick);
    // The activated signal marks a choice by the user, not a change made in code. UpDating is
    // tested as well, so a refill in progress does not refresh the association.
    connect(AssociationCombo, &QComboBox::activated, this, [] {
        if (SysObj && !SysObj->UpDating)
            RefreshAssociation();
    });
    connect(EventsCombo, &QComboBox::activated, this, &TMainFrm::EventsComboChange);
    // An editable box holds a line edit of its own, so each gets a filter and a key sent to either
    // is seen. The box owns both filters.
    EventsCombo->installEventFilter(new TEventsComboKeys(this, EventsCombo));
    if (EventsCombo->lineEdit())
        EventsCombo->lineEdit()->installEventFilter(new TEventsComboKeys(this, EventsCombo));

    DialogPanel = ui->DialogPanel;
    MainPage = ui->MainPage;
    CompetitionTab = ui->CompetitionTab;
    RetailTab = ui->RetailTab;
    LogonTab = ui->LogonTab;
    BuildCompetition();
    // Must come after DialogPanel, DialogBtn and the dialog timers are set, because the
    // controller's constructor reads them.
    DialogCtl = new TDialogPanelCtl(this);
    BuildRetail();
    BuildLogon();
}

void TMainFrm::BuildCompetition()
{
    RaceControl = ui->RaceControl;
    AssocMembersTab = ui->AssocMembersTab;
    DatabaseTab = ui->DatabaseTab;
    RacesTab = ui->RacesTab;
    BracketsTab = ui->BracketsTab;
    ChargesTab = ui->ChargesTab;
    PointsTab = ui->PointsTab;
    WebTab = ui->WebTab;
    UpdatesTab = ui->UpdatesTab;
    // Pages of subsystems that are not built yet keep their tabs hidden;
    // the charges page waits for an event that keeps charges.
    for (QWidget *page : {AssocMembersTab, BracketsTab, ChargesTab, WebTab})
        HideTab(RaceControl, page);
    BuildCharges();

    // The contestant list and its ledger.
    NamesTot = ui->NamesTot;
    ByLastCk = ui->ByLastCk;
    NamesGrid = ui->NamesGrid;
    HorsesPanel = ui->HorsesPanel;
    HorsesGrid = ui->HorsesGrid;
    TeamsPanel = ui->TeamsPanel;
    TeamsGrid = ui->TeamsGrid;
    ChargesPanel = ui->ChargesPanel;
    MemoGrid = ui->MemoGrid;
    PostBtn = ui->PostBtn;
    ChargeBtnsControl = ui->ChargeBtnsControl;
    LedgerControl = ui->LedgerControl;
    UpdRidersCk = ui->UpdRidersCk;
    UpdateSTVCk = ui->UpdateSTVCk;
    Payment = ui->Payment;
    AutoPayCk = ui->AutoPayCk;
    ReceiptsGrid = ui->ReceiptsGrid;
    // The test lets the window be built without the data module; the grids are then left unbound
    // by this step.
    if (QryMod) {
        NamesGrid->SetDataSource(QryMod->NamesSrc);
        HorsesGrid->SetDataSource(QryMod->HorsesSrc);
        TeamsGrid->SetDataSource(QryMod->TeamsSrc);
        MemoGrid->SetDataSource(QryMod->MemoSrc);
        ReceiptsGrid->SetDataSource(QryMod->JournalSrc);
    }

    // The run list.
    BuildRacesTab();
    BuildBracketsTab();
}

void TMainFrm::BuildRetail()
{
    RetailControl = ui->RetailControl;
    SectionTab = ui->SectionTab;
    SalesTab = ui->SalesTab;
    SalesControl = ui->SalesControl;
    rMainSheet = ui->rMainSheet;
    rAccountSheet = ui->rAccountSheet;
    SectionControl = ui->SectionControl;
    ListedTab = ui->ListedTab;
    TiledTab = ui->TiledTab;
    TiledControl = ui->TiledControl;
    rChargesControl = ui->rChargesControl;
    rNamesGrid = ui->rNamesGrid;
    rLedgerGrid = ui->rLedgerGrid;
    // Without a tab bar the user cannot change these pages; the code does it.
    for (QTabWidget *pages : {TiledControl, rChargesControl})
        pages->tabBar()->hide();
    QFont big = ui->SectionHeader->font();
    big.setPointSize(16);
    big.setBold(true);
    for (QWidget *w : {static_cast<QWidget *>(ui->SectionHeader), static_cast<QWidget *>(ui->raHeader),
                       static_cast<QWidget *>(ui->rBalance)})
        w->setFont(big);
}

void TMainFrm::BuildCharges()
{
    ChargesCombo = ui->ChargesCombo;
    ChargesDetCombo = ui->ChargesDetCombo;
    ChargesGrid = ui->ChargesGrid;
}

void TMainFrm::BuildLogon()
{
    UserKey = ui->UserKey;
    // Keys typed in the field pass through eventFilter, where Enter acts as the keypad's enter
    // button.
    UserKey->installEventFilter(this);
    // The order matters: the index of a button is the digit it types, and the lambda below keeps
    // that index by value.
    QPushButton *const digits[10] = {ui->Logon0Btn, ui->Logon1Btn, ui->Logon2Btn, ui->Logon3Btn, ui->Logon4Btn,
                                     ui->Logon5Btn, ui->Logon6Btn, ui->Logon7Btn, ui->Logon8Btn, ui->Logon9Btn};
    for (int d = 0; d < 10; ++d) {
        LogonBtns[d] = digits[d];
        connect(LogonBtns[d], &QPushButton::clicked, this, [this, d] { LogonDigit(d); });
    }
    LogonClearBtn = ui->LogonClearBtn;
    LogonEntBtn = ui->LogonEntBtn;
    connect(LogonClearBtn, &QPushButton::clicked, this, &TMainFrm::LogonClearBtnClick);
    connect(LogonEntBtn, &QPushButton::clicked, this, &TMainFrm::LogonEntBtnClick);
}

void TMainFrm::BuildMenus()
{
    FileMnu = ui->FileMnu;
    ImportMnu = ui->ImportMnu;
    ExportMnu = ui->ExportMnu;
    GenerateMnu = ui->GenerateMnu;
    ReportsMnu = ui->ReportsMnu;
    WebMnu = ui->WebMnu;
    AccountingMnu = ui->AccountingMnu;
    HelpMnu = ui->HelpMnu;
    // A menu's own entry answers to the menu's name too.
    for (QMenu *m : {FileMnu, ImportMnu, ExportMnu, GenerateMnu, ReportsMnu, WebMnu, AccountingMnu, HelpMnu})
        m->menuAction()->setObjectName(m->objectName());

    NewDatabaseMnu = ui->NewDatabaseMnu;
    ChangeDatabaseMnu = ui->ChangeDatabaseMnu;
    BackupDatabaseMnu = ui->BackupDatabaseMnu;
    RebuildLinksMnu = ui->RebuildLinksMnu;
    SetupMnu = ui->SetupMnu;
    LogoffUserMnu = ui->LogoffUserMnu;
    ExitMnu = ui->ExitMnu;
    NewEventMnu = ui->NewEventMnu;
    EditEventMnu = ui->EditEventMnu;
    DeleteEventMnu = ui->DeleteEventMnu;
    GenPayoutMnu = ui->GenPayoutMnu;
    GenPaymentsMnu = ui->GenPaymentsMnu;
    PostPointsMnu = ui->PostPointsMnu;
    PostStatsMnu = ui->PostStatsMnu;
    WebEPmtsMnu = ui->WebEPmtsMnu;
    RebuildwArchivesMnu = ui->RebuildwArchivesMnu;
    connect(BackupDatabaseMnu, &QAction::triggered, this, [] { AppObj->BackupDB(); });
    connect(LogoffUserMnu, &QAction::triggered, this, &TMainFrm::LogoffUserMnuClick);
    connect(ExitMnu, &QAction::triggered, this, &TMainFrm::ExitMnuClick);
    connect(WebEPmtsMnu, &QAction::triggered, this, &TMainFrm::WebEPmtsMnuClick);
    // Offline they say so; the commands themselves need the service.
    const auto online = [](void (*command)()) {
        return [command] {
            if (!ServerMod->CLConnected)
                return ServerObj->NoServerMsg();
            command();
        };
    };
    connect(ui->DownloadMembershipsMnu, &QAction::triggered, this, online(DownloadMembershipsCmd));
    connect(ui->DownloadAssocsMnu, &QAction::triggered, this, online(DownloadAssociationsCmd));
}

// Returns the first action in the window with that name, or null if there is none. The names of
// the menus work too, since BuildMenus gives each menu's own action the menu's name.
QAction *TMainFrm::MenuItem(const QString &name) const
{
    for (QAction *a : findChildren<QAction *>())
        if (a->objectName() == name)
            return a;
    return nullptr;
}

void TMainFrm::ShowMainMnu(bool Bool)
{
    for (QMenu *m : {FileMnu, GenerateMnu, ReportsMnu, WebMnu, AccountingMnu, HelpMnu})
        m->menuAction()->setEnabled(Bool);
    // Gives back the File entries that ShowWayOn greyed. The exchange empties the list as it is
    // read, so an entry is restored once and is not enabled again by a later call.
    if (Bool)
        for (QAction *a : std::exchange(FWayOnOff, {}))
            if (a)
                a->setEnabled(true);
    TopPanel->setVisible(Bool);
    // Skipped until the global objects exist, and again once FormClose has begun to take them
    // down.
    if (FObjectsMade)
        ShowNewEventControls();
}

void TMainFrm::FormCreate()
{
    AppObj = new TAppObj();
    // The domain objects are made only if the core objects succeeded. On failure the flag stays
    // false, so FormShow and the teardown in FormClose return early.
    FObjectsMade = AppObj->CreateObjects() && CreateDomainObjects();
    if (!FObjectsMade)
        ApplicationTerminate();
}

void TMainFrm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // A window can be shown more than once, for example after being minimized. Running FormShow
    // again would reset the user, the connection flags and the open page.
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
    Recording = false;
    ServerObj->CustID = 0;
    ServerObj->ProducerID = 0;
    // Held while the defaults are set, so handlers that test it do nothing in between.
    SysObj->UpDating = true;
    SysObj->App = QStringLiteral("Brennick");
    SysObj->UInterface = QStringLiteral("Brennick");
    SysObj->UserID = 0;
    SysObj->UserName.clear();
    SysObj->CanUpdate = false;
    SysObj->Connected = false;
    SysObj->Running = false;
    SysObj->CustID = 0;
    SysObj->TabResult = 0;
    SysObj->Flight = 1;
    SysObj->Scrolling = true;
    SysObj->InternetAccess = true;
    SysObj->InternetPrompt = false;
    SysObj->PrgmDir = SysObj->Get_Prgm_Dir();
    SysObj->PrgmName = QStringLiteral("Brennick9");
    ServerMod->DBConnected = false;
    ServerMod->CLConnected = false;
    ServerMod->Internet = false;
    SysObj->UpDating = false;
    SysObj->LoggingOn = false;
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // The virtual geometry spans all screens of the desktop. A single screen of 1920 by 1080
        // gives a window of 1870 by 1030.
        const QRect desk = screen->virtualGeometry();
        resize(desk.width() - 50, desk.height() - 50);
    }
    DialogPanel->setFixedHeight(0);
    MainPage->tabBar()->hide();
    RetailControl->tabBar()->hide();
    SalesControl->tabBar()->hide();
    SectionControl->tabBar()->hide();
    MainControl->setCurrentWidget(SplashTab);
    ShowMainMnu(false);
    // Lets the splash page be drawn before the start goes on. Timer1 then leaves three seconds
    // until StartUp is called.
    QCoreApplication::processEvents();
    Timer1->start();
}

void TMainFrm::Timer1Timer()
{
    Timer1->stop();
    // There are three ways on: a successful start restores the reader, a refused logon leads to
    // ShowWayOn, and anything else ends the program.
    if (StartUp()) {
        RestoreReader();
        return;
    }
    // The database opened but would not take the user: another database or
    // the exit, not a window with nothing to choose.
    if (SysObj->LogonRefused && !ApplicationTerminated()) {
        ShowWayOn();
        return;
    }
    ApplicationTerminate();
}

void TMainFrm::ShowWayOn()
{
    ShowMainMnu(false);
    // ShowMainMnu has just disabled the File menu with the others, so it is enabled again by
    // itself: it holds the two ways on.
    FileMnu->menuAction()->setEnabled(true);
    // Only entries that are enabled now are greyed and noted, so ShowMainMnu(true) does not enable
    // one that was grey for another reason. A second call finds them disabled and adds no
    // duplicates.
    for (QAction *a : FileMnu->actions())
        if (a != ChangeDatabaseMnu && a != ExitMnu && !a->isSeparator() && a->isEnabled()) {
            a->setEnabled(false);
            FWayOnOff << a;
        }
    ShowNewEventControls();
    MainControl->setCurrentWidget(SplashTab);
}

void TMainFrm::Timer4Timer()
{
    // Timer4 repeats by itself; stopping it here makes each notice end just once.
    Timer4->stop();
    NoticePanel->hide();
}

void TMainFrm::EventStatsBtnClick()
{
    // Made at first use and kept. Its own showEvent reads the current event anew each time.
    if (!EventStatsFrm)
        EventStatsFrm = new TEventStatsFrm(this);
    Dialogs::ShowModal(EventStatsFrm);
}

void TMainFrm::AssociationComboDropDown()
{
    if (!ServerMod || !ServerMod->DBConnected)
        return;
    // Clearing the box also empties its edit field, so the text is kept and put back after the
    // refill.
    const QString text = AssociationCombo->currentText();
    AssociationCombo->clear();
    auto q = LocalQuery(QStringLiteral("SELECT Association FROM Associations WHERE Active_Now = TRUE "
                                       "ORDER BY Association ASC"));
    q->Open();
    for (q->First(); !q->Eof(); q->Next())
        AssociationCombo->addItem(q->Fields().at(0)->AsString());
    AssociationCombo->setEditText(text);
}

void TMainFrm::EventsComboDropDown()
{
    // While another update is under way the list is left as it stands, since the refill below
    // changes UpDating and the box itself.
    if (!SysObj || SysObj->UpDating || !ServerMod->DBConnected)
        return;
    TFlagGuard updating(SysObj->UpDating);
    // The current place is saved only when event, class and round are all set.
    if (SysObj->Event > 0 && !SysObj->RClass.isEmpty() && SysObj->RRound > 0)
        SysObj->SaveUserEvent();
    const QString text = EventsCombo->currentText();
    EventsCombo->clear();
    auto q = LocalQuery(QStringLiteral("SELECT Event, EName, BDate FROM Events WHERE Association = :Association "
                                       "ORDER BY BDate DESC"));
    q->ParamByName(QStringLiteral("Association")) = SysObj->Association;
    q->Open();
    for (q->First(); !q->Eof(); q->Next()) {
        const QString name = q->Fields().at(1)->AsString();
        // An event without a name gets no entry. The text made by EventItemText is taken apart
        // again by EventOfItem and EventNameOfItem in EventsComboChange, so the three must agree
        // on its form.
        if (!name.isEmpty())
            EventsCombo->addItem(EventItemText(q->Fields().at(0)->AsInteger(), q->Fields().at(2)->AsDate(), name));
    }
    EventsCombo->setEditText(text);
}

// Text that does not begin with an event number has no event to go to.
void TMainFrm::EventsComboKeyPress()
{
    if (!SysObj || SysObj->UpDating)
        return;
    QWidget *page = RaceControl->currentWidget();
    // The lead control depends on the open page. Those for charges, points and the web are looked
    // up by name; any other page gives null and the focus stays in the box.
    QWidget *lead = page == DatabaseTab  ? static_cast<QWidget *>(LookUpName)
                    : page == RacesTab   ? static_cast<QWidget *>(RaceClassCombo)
                    : page == ChargesTab ? findChild<QWidget *>(QStringLiteral("ChargesCombo"))
                    : page == PointsTab  ? findChild<QWidget *>(QStringLiteral("MbrRefreshBtn"))
                    : page == WebTab     ? findChild<QWidget *>(QStringLiteral("WebRefreshBtn"))
                                         : nullptr;
    // The focus moves only to a control that can take it at this moment.
    if (lead && lead->isVisible() && lead->isEnabled() && lead->focusPolicy() != Qt::NoFocus)
        lead->setFocus();
}

void TMainFrm::EventsComboChange()
{
    const QString text = EventsCombo->currentText();
    if (text.isEmpty() || !SysObj || EventOfItem(text) <= 0)
        return;
    SysObj->UpDating = false;
    // The first save runs while SysObj still holds the old event, the second once the new one is
    // set and shown. Assigning Event before the first save would put the old state under the new
    // event.
    SysObj->SaveUserEvent();
    SysObj->Event = EventOfItem(text);
    SysObj->EName = EventNameOfItem(text);
    SysObj->SetUserEvent();
    ShowCurrentEvent();
    SysObj->SaveUserEvent();
}

void TMainFrm::LogonDigit(int digit)
{
    UserKey->setText(UserKey->text() + QString::number(digit));
}

void TMainFrm::LogonClearBtnClick()
{
    UserKey->clear();
    if (UserKey->isVisible() && UserKey->isEnabled())
        UserKey->setFocus();
}

void TMainFrm::LogonEntBtnClick()
{
    KeypadLogon(UserKey->text());
    // Still being on the logon page means the key did not log the user on, so the password logon
    // is offered instead.
    if (MainPage->currentWidget() == LogonTab)
        OfferPasswordLogon(true);
}

bool TMainFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == UserKey && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Qt reports the main Enter key and the one on the number pad as different keys, so both
        // are tested. Returning true keeps the key from the field.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            LogonEntBtnClick();
            return true;
        }
    }
    // Events not used up above go to DatabaseEvent; if it returns true, they are not passed on
    // either.
    if (DatabaseEvent(watched, event))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

// Back to the keypad: no question, nothing saved, the datasets stay open.
void TMainFrm::LogoffBtnClick()
{
    ShowMainMnu(false);
    MainPage->setCurrentWidget(LogonTab);
    LogonClearBtnClick();
    OfferPasswordLogon(false);
}

void TMainFrm::LogoffUserMnuClick()
{
    if (Dialogs::MessageBox(QStringLiteral("Logoff Brennick?"), Dialogs::Title(), TMsgButtons::YesNo,
                            TMsgKind::Confirmation)
        != mrYes)
        return;
    // The user's row is saved before the queries are closed. Unlike LogoffBtnClick, this path asks
    // first and goes through StartUp again.
    SysObj->SaveUser();
    QryMod->CloseQrys();
    ShowMainMnu(false);
    StartUp();
}

void TMainFrm::ExitMnuClick() { close(); }

void TMainFrm::closeEvent(QCloseEvent *event)
{
    FormClose();
    QMainWindow::closeEvent(event);
}

void TMainFrm::FormClose()
{
    if (Recording)
        StopScreenRecording();
    if (!FObjectsMade)
        return;
    // Cleared before the teardown starts, so a second close event returns above instead of
    // destroying the objects twice.
    FObjectsMade = false;
    if (ServerMod->DBConnected) {
        // A server that cannot be reached keeps nobody from leaving.
        try {
            SysObj->SaveUser();
        } catch (const EDatabaseError &) {
            // Only an error from a lost connection is passed over here. Any other database error
            // is thrown on, so it is not hidden by the exit.
            if (!ServerMod->BKDatabase->Lost())
                throw;
        }
        QryMod->CommitDB();
        // Tested after the commit, so a connection found lost while saving or committing also
        // brings the warning.
        if (ServerMod->BKDatabase->Lost())
            Dialogs::MessageBox(QStringLiteral("The database server cannot be reached: what was typed since it went "
                                               "away is not stored."),
                                Dialogs::Title(), TMsgButtons::OK, TMsgKind::Warning);
        QryMod->CloseQrys();
    }
    // The objects go in the reverse order of FormCreate: the domain objects first, then the core
    // objects, and AppObj itself last.
    DestroyDomainObjects();
    AppObj->DestroyObjects();
    delete AppObj;
    AppObj = nullptr;
}

void TMainFrm::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TMainFrm::FormResize()
{
    // The ledger gets 45 percent of the window's height, title bar included, rounded to the
    // nearest pixel: a frame 1031 high gives 463.95 and so 464, where a plain cast would give 463.
    LedgerControl->setFixedHeight(int(std::nearbyint(frameGeometry().height() * 0.45)));
}
