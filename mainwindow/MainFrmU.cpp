#include "MainFrmU.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <cmath>
#include <functional>

#include "EventStatsFrmU.h"
#include "core/AppObjU.h"
#include "core/AssocU.h"
#include "core/Globals.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "online/ServerU.h"
#include "platform/DBGridU.h"
#include "platform/DialogsU.h"

namespace {

template <class T>
T *Named(T *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QTimer *MakeTimer(QObject *owner, const char *name, int interval)
{
    auto *t = Named(new QTimer(owner), name);
    t->setInterval(interval);
    return t;
}

QWidget *AddPage(QTabWidget *control, const char *name, const QString &caption)
{
    auto *page = Named(new QWidget(control), name);
    control->addTab(page, caption);
    return page;
}

void HideTab(QTabWidget *control, QWidget *page)
{
    control->setTabVisible(control->indexOf(page), false);
}

QPushButton *Button(QWidget *parent, QBoxLayout *row, const char *name, const QString &caption,
                    const QString &hint = QString())
{
    auto *b = Named(new QPushButton(caption, parent), name);
    b->setToolTip(hint);
    row->addWidget(b);
    return b;
}

QToolButton *SpeedButton(QWidget *parent, QBoxLayout *row, const char *name, const QString &hint)
{
    auto *b = Named(new QToolButton(parent), name);
    b->setToolTip(hint);
    b->setText(hint.left(1));
    row->addWidget(b);
    return b;
}

QAction *Item(QMenu *menu, const char *name, const QString &caption)
{
    auto *a = Named(menu->addAction(caption), name);
    // A command of a subsystem that is not built yet stays greyed.
    a->setEnabled(false);
    return a;
}

QMenu *TopMenu(QMenuBar *bar, const char *name, const QString &caption)
{
    auto *m = Named(bar->addMenu(caption), name);
    m->menuAction()->setObjectName(QString::fromLatin1(name));
    return m;
}

// A combo box that lets its window fill the list as it drops down.
class TDropDownCombo : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> OnDropDown;
    void showPopup() override
    {
        if (OnDropDown)
            OnDropDown();
        QComboBox::showPopup();
    }
};

} // namespace

TMainFrm::TMainFrm(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainFrm"));
    setWindowTitle(QStringLiteral("Brennick9"));
    resize(1296, 681);
    BuildFrame();
    BuildMenus();
    ConnectReports();
    ConnectRunList();
    ConnectOnline();
    ConnectCharges();
    FormCreate();
    MainView = this;
}

TMainFrm::~TMainFrm()
{
    if (MainView == this)
        MainView = nullptr;
}

void TMainFrm::BuildFrame()
{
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

    auto *client = new QWidget(this);
    auto *column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    setCentralWidget(client);

    NoticePanel = Named(new QFrame(client), "NoticePanel");
    auto *noticeRow = new QVBoxLayout(NoticePanel);
    noticeRow->setContentsMargins(0, 0, 0, 0);
    auto *notice = Named(new QLabel(QStringLiteral("Alerts"), NoticePanel), "NoticeMemo");
    notice->setAlignment(Qt::AlignCenter);
    notice->setStyleSheet(QStringLiteral("color: green; font: bold 14pt Arial;"));
    noticeRow->addWidget(notice);
    NoticePanel->setFixedHeight(0);
    column->addWidget(NoticePanel);

    ProgressPanel = Named(new QLabel(client), "ProgressPanel");
    ProgressPanel->setFixedHeight(18);
    auto *progressRow = new QHBoxLayout(ProgressPanel);
    progressRow->setContentsMargins(0, 0, 0, 0);
    progressRow->addStretch();
    ProgressBar1 = Named(new QProgressBar(ProgressPanel), "ProgressBar1");
    ProgressBar2 = Named(new QProgressBar(ProgressPanel), "ProgressBar2");
    for (QProgressBar *bar : {ProgressBar1, ProgressBar2}) {
        bar->setTextVisible(false);
        bar->setFixedWidth(200);
        progressRow->addWidget(bar);
    }
    ProgressPanel->hide();
    column->addWidget(ProgressPanel);

    MainControl = Named(new QTabWidget(client), "MainControl");
    MainControl->tabBar()->hide();
    column->addWidget(MainControl, 1);
    SplashTab = AddPage(MainControl, "SplashTab", QString());
    auto *splash = new QVBoxLayout(SplashTab);
    auto *splashImage = Named(new QLabel(QStringLiteral("Brennick9"), SplashTab), "SplashImage");
    splashImage->setAlignment(Qt::AlignCenter);
    splashImage->setStyleSheet(QStringLiteral("font: bold 36pt; color: #2e6b3a;"));
    splash->addWidget(splashImage);
    EventsTab = AddPage(MainControl, "EventsTab", QString());
    auto *events = new QVBoxLayout(EventsTab);
    events->setContentsMargins(0, 0, 0, 0);
    events->setSpacing(0);

    TopPanel = Named(new QFrame(EventsTab), "TopPanel");
    TopPanel->setFixedHeight(36);
    TopPanel->setFrameShape(QFrame::Panel);
    TopPanel->setFrameShadow(QFrame::Raised);
    TopPanel->setStyleSheet(QStringLiteral("#TopPanel { background: #85bb65; }"));
    auto *top = new QHBoxLayout(TopPanel);
    top->setContentsMargins(4, 2, 4, 2);
    AssocLbl = Named(new QLabel(QStringLiteral("Association:"), TopPanel), "AssocLbl");
    top->addWidget(AssocLbl);
    auto *assocCombo = Named(new TDropDownCombo(TopPanel), "AssociationCombo");
    assocCombo->OnDropDown = [this] { AssociationComboDropDown(); };
    AssociationCombo = assocCombo;
    AssociationCombo->setEditable(true);
    top->addWidget(AssociationCombo);
    EventLbl = Named(new QLabel(QStringLiteral("Event:"), TopPanel), "EventLbl");
    top->addWidget(EventLbl);
    auto *eventsCombo = Named(new TDropDownCombo(TopPanel), "EventsCombo");
    eventsCombo->OnDropDown = [this] { EventsComboDropDown(); };
    EventsCombo = eventsCombo;
    EventsCombo->setEditable(true);
    EventsCombo->setMinimumWidth(260);
    top->addWidget(EventsCombo);
    NewEventBtn = Button(TopPanel, top, "NewEventBtn", QStringLiteral("New"), QStringLiteral("New Event Record"));
    EditEventBtn = Button(TopPanel, top, "EditEventBtn", QStringLiteral("Edit"), QStringLiteral("Edit Event Record"));
    PostEventBtn =
        Button(TopPanel, top, "PostEventBtn", QStringLiteral("Post"), QStringLiteral("Post Event to Stadivo"));
    PrnEventBtn = SpeedButton(TopPanel, top, "PrnEventBtn", QStringLiteral("Print Event Information"));
    InternetBtn = SpeedButton(TopPanel, top, "InternetBtn", QStringLiteral("Check internet connection"));
    top->addStretch();
    EventStatsBtn = SpeedButton(TopPanel, top, "EventStatsBtn", QStringLiteral("Event Statistics"));
    ScreenRecordingBtn = SpeedButton(TopPanel, top, "ScreenRecordingBtn", QStringLiteral("Screen Recording"));
    SQLqueryBtn = SpeedButton(TopPanel, top, "SQLqueryBtn", QStringLiteral("SQL Query Form"));
    DialogBtn = Button(TopPanel, top, "DialogBtn", QStringLiteral("&Instant Dialog"));
    LogoffBtn = Button(TopPanel, top, "LogoffBtn", QStringLiteral("Logoff"));
    // The event, online, recording, query and dialog commands belong to
    // subsystems of their own; until those exist the buttons stay greyed.
    for (QWidget *w : std::initializer_list<QWidget *>{NewEventBtn, EditEventBtn, PostEventBtn, PrnEventBtn,
                                                       InternetBtn, ScreenRecordingBtn, SQLqueryBtn, DialogBtn})
        w->setEnabled(false);
    connect(EventStatsBtn, &QToolButton::clicked, this, &TMainFrm::EventStatsBtnClick);
    connect(LogoffBtn, &QPushButton::clicked, this, &TMainFrm::LogoffBtnClick);
    connect(AssociationCombo, &QComboBox::activated, this, [] {
        if (SysObj && !SysObj->UpDating)
            RefreshAssociation();
    });
    connect(EventsCombo, &QComboBox::activated, this, &TMainFrm::EventsComboChange);
    events->addWidget(TopPanel);

    DialogPanel = Named(new QFrame(EventsTab), "DialogPanel");
    DialogPanel->setFixedHeight(29);
    events->addWidget(DialogPanel);

    MainPage = Named(new QTabWidget(EventsTab), "MainPage");
    events->addWidget(MainPage, 1);
    CompetitionTab = AddPage(MainPage, "CompetitionTab", QStringLiteral("Competition"));
    RetailTab = AddPage(MainPage, "RetailTab", QStringLiteral("Retail"));
    LogonTab = AddPage(MainPage, "LogonTab", QStringLiteral("Logon"));
    BuildCompetition();
    BuildRetail();
    BuildLogon();
}

void TMainFrm::BuildCompetition()
{
    auto *box = new QVBoxLayout(CompetitionTab);
    box->setContentsMargins(0, 0, 0, 0);
    RaceControl = Named(new QTabWidget(CompetitionTab), "RaceControl");
    box->addWidget(RaceControl);
    AssocMembersTab = AddPage(RaceControl, "AssocMembersTab", QStringLiteral("MEMBERS"));
    DatabaseTab = AddPage(RaceControl, "DatabaseTab", QStringLiteral("DATABASE"));
    RacesTab = AddPage(RaceControl, "RacesTab", QStringLiteral("RUN LISTS"));
    BracketsTab = AddPage(RaceControl, "BracketsTab", QStringLiteral("BRACKETS"));
    ChargesTab = AddPage(RaceControl, "ChargesTab", QStringLiteral("CHARGES"));
    PointsTab = AddPage(RaceControl, "PointsTab", QStringLiteral("POINTS"));
    WebTab = AddPage(RaceControl, "WebTab", QStringLiteral("STADIVO"));
    UpdatesTab = AddPage(RaceControl, "UpdatesTab", QStringLiteral("UPDATES"));
    // Pages of subsystems that are not built yet keep their tabs hidden.
    for (QWidget *page : {AssocMembersTab, BracketsTab, ChargesTab, PointsTab, WebTab, UpdatesTab})
        HideTab(RaceControl, page);
    RaceControl->setCurrentWidget(DatabaseTab);

    // The contestant list and its ledger.
    auto *db = new QVBoxLayout(DatabaseTab);
    db->setContentsMargins(0, 0, 0, 0);
    auto *competition = Named(new QFrame(DatabaseTab), "CompetitionPanel");
    auto *row = new QHBoxLayout(competition);
    row->setContentsMargins(2, 2, 2, 2);
    row->addWidget(new QLabel(QStringLiteral("Lookup:"), competition));
    auto *lookup = Named(new QLineEdit(competition), "LookUpName");
    lookup->setToolTip(QStringLiteral("Lookup in Database"));
    row->addWidget(lookup);
    NamesTot = Named(new QLabel(QStringLiteral("0. Contestants"), competition), "NamesTot");
    row->addWidget(NamesTot);
    row->addStretch();
    row->addWidget(Named(new QCheckBox(QStringLiteral("Hide Ledger"), competition), "LedgerCk"));
    ByLastCk = Named(new QCheckBox(QStringLiteral("By Last"), competition), "ByLastCk");
    row->addWidget(ByLastCk);
    row->addWidget(Named(new QCheckBox(QStringLiteral("Hide Horses"), competition), "HideHorsesCk"));
    row->addWidget(Named(new QCheckBox(QStringLiteral("Hide Charges"), competition), "HideMemoCk"));
    row->addWidget(Named(new QCheckBox(QStringLiteral("Hide Teams"), competition), "HideTeamsCk"));
    db->addWidget(competition);
    auto *names = Named(new QFrame(DatabaseTab), "NamesPanel");
    auto *namesBox = new QHBoxLayout(names);
    namesBox->setContentsMargins(0, 0, 0, 0);
    NamesGrid = Named(new TDBGrid(names), "NamesGrid");
    NamesGrid->setToolTip(QStringLiteral("Double click a record to edit"));
    if (QryMod)
        NamesGrid->SetDataSource(QryMod->NamesSrc);
    namesBox->addWidget(NamesGrid, 2);
    // The contestant's animals and teams (multi-select: the rows to charge)
    // and the charge memo grid.
    auto pickGrid = [](QFrame *panel, const char *name, TDataSource *src) {
        auto *box = new QVBoxLayout(panel);
        box->setContentsMargins(0, 0, 0, 0);
        auto *grid = Named(new TDBGrid(panel), name);
        grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        if (src)
            grid->SetDataSource(src);
        box->addWidget(grid);
        return grid;
    };
    HorsesPanel = Named(new QFrame(names), "HorsesPanel");
    HorsesGrid = pickGrid(HorsesPanel, "HorsesGrid", QryMod ? QryMod->HorsesSrc : nullptr);
    namesBox->addWidget(HorsesPanel, 1);
    TeamsPanel = Named(new QFrame(names), "TeamsPanel");
    TeamsGrid = pickGrid(TeamsPanel, "TeamsGrid", QryMod ? QryMod->TeamsSrc : nullptr);
    namesBox->addWidget(TeamsPanel, 1);
    ChargesPanel = Named(new QFrame(names), "ChargesPanel");
    auto *charges = new QVBoxLayout(ChargesPanel);
    charges->setContentsMargins(0, 0, 0, 0);
    MemoGrid = Named(new TDBGrid(ChargesPanel), "MemoGrid");
    if (QryMod)
        MemoGrid->SetDataSource(QryMod->MemoSrc);
    charges->addWidget(MemoGrid, 1);
    PostBtn = Named(new QPushButton(QStringLiteral("Post"), ChargesPanel), "PostBtn");
    PostBtn->setToolTip(QStringLiteral("Post charges in Memo table to Ledger"));
    charges->addWidget(PostBtn);
    ChargeBtnsControl = Named(new QTabWidget(ChargesPanel), "ChargeBtnsControl");
    charges->addWidget(ChargeBtnsControl);
    namesBox->addWidget(ChargesPanel, 1);
    db->addWidget(names, 1);
    LedgerControl = Named(new QTabWidget(DatabaseTab), "LedgerControl");
    QWidget *fees = AddPage(LedgerControl, "FeesTab", QStringLiteral("Transactions"));
    auto *feesBox = new QVBoxLayout(fees);
    feesBox->setContentsMargins(0, 0, 0, 0);
    auto *feesRow = new QHBoxLayout();
    UpdRidersCk = Named(new QCheckBox(QStringLiteral("Update Run List"), fees), "UpdRidersCk");
    UpdateSTVCk = Named(new QCheckBox(QStringLiteral("Update Stadivo"), fees), "UpdateSTVCk");
    feesRow->addWidget(UpdRidersCk);
    feesRow->addWidget(UpdateSTVCk);
    feesRow->addStretch();
    feesRow->addWidget(new QLabel(QStringLiteral("Balance:"), fees));
    auto *balance = Named(new QLineEdit(fees), "Balance");
    balance->setReadOnly(true);
    feesRow->addWidget(balance);
    feesRow->addWidget(new QLabel(QStringLiteral("Payment:"), fees));
    Payment = Named(new QLineEdit(fees), "Payment");
    feesRow->addWidget(Payment);
    AutoPayCk = Named(new QCheckBox(QStringLiteral("Auto Pay"), fees), "AutoPayCk");
    feesRow->addWidget(AutoPayCk);
    feesBox->addLayout(feesRow);
    ReceiptsGrid = Named(new TDBGrid(fees), "ReceiptsGrid");
    if (QryMod)
        ReceiptsGrid->SetDataSource(QryMod->JournalSrc);
    feesBox->addWidget(ReceiptsGrid, 1);
    AddPage(LedgerControl, "MembersTab", QStringLiteral("Member Info"));
    AddPage(LedgerControl, "CommentsTab", QStringLiteral("Comments"));
    db->addWidget(LedgerControl);

    // The run list.
    BuildRacesTab();
}

void TMainFrm::BuildRetail()
{
    auto *box = new QVBoxLayout(RetailTab);
    box->setContentsMargins(0, 0, 0, 0);
    RetailControl = Named(new QTabWidget(RetailTab), "RetailControl");
    box->addWidget(RetailControl);
    SectionTab = AddPage(RetailControl, "SectionTab", QStringLiteral("Sections"));
    SalesTab = AddPage(RetailControl, "SalesTab", QStringLiteral("Sales"));
    auto *sales = new QVBoxLayout(SalesTab);
    SalesControl = Named(new QTabWidget(SalesTab), "SalesControl");
    sales->addWidget(SalesControl);
    rMainSheet = AddPage(SalesControl, "rMainSheet", QStringLiteral("Main"));
    rAccountSheet = AddPage(SalesControl, "rAccountSheet", QStringLiteral("Account"));
    auto *main = new QVBoxLayout(rMainSheet);
    SectionControl = Named(new QTabWidget(rMainSheet), "SectionControl");
    main->addWidget(SectionControl);
    ListedTab = AddPage(SectionControl, "ListedTab", QStringLiteral("Listed"));
    TiledTab = AddPage(SectionControl, "TiledTab", QStringLiteral("Tiled"));
}

void TMainFrm::BuildLogon()
{
    auto *box = new QVBoxLayout(LogonTab);
    auto *group = Named(new QGroupBox(LogonTab), "LogonGroup");
    box->addWidget(group, 0, Qt::AlignCenter);
    auto *grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("LOGON"), group), 0, 0, 1, 3, Qt::AlignCenter);
    grid->addWidget(new QLabel(QStringLiteral("User Key:"), group), 1, 0);
    UserKey = Named(new QLineEdit(group), "UserKey");
    UserKey->setEchoMode(QLineEdit::Password);
    UserKey->installEventFilter(this);
    grid->addWidget(UserKey, 1, 1, 1, 2);
    auto *pad = Named(new QFrame(group), "LogonPanel");
    auto *keys = new QGridLayout(pad);
    for (int d = 0; d < 10; ++d) {
        LogonBtns[d] = new QPushButton(QString::number(d), pad);
        LogonBtns[d]->setObjectName(QStringLiteral("Logon%1Btn").arg(d));
        connect(LogonBtns[d], &QPushButton::clicked, this, [this, d] { LogonDigit(d); });
        if (d == 0)
            keys->addWidget(LogonBtns[d], 3, 1);
        else
            keys->addWidget(LogonBtns[d], (d - 1) / 3, (d - 1) % 3);
    }
    LogonClearBtn = Named(new QPushButton(QStringLiteral("Clear"), pad), "LogonClearBtn");
    LogonEntBtn = Named(new QPushButton(QStringLiteral("Enter"), pad), "LogonEntBtn");
    keys->addWidget(LogonClearBtn, 3, 0);
    keys->addWidget(LogonEntBtn, 3, 2);
    connect(LogonClearBtn, &QPushButton::clicked, this, &TMainFrm::LogonClearBtnClick);
    connect(LogonEntBtn, &QPushButton::clicked, this, &TMainFrm::LogonEntBtnClick);
    grid->addWidget(pad, 2, 0, 1, 3);
}

void TMainFrm::BuildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainFrmMnu"));
    FileMnu = TopMenu(bar, "FileMnu", QStringLiteral("&File"));
    NewDatabaseMnu = Item(FileMnu, "NewDatabaseMnu", QStringLiteral("New Database"));
    NewDatabaseMnu->setVisible(false);
    ChangeDatabaseMnu = Item(FileMnu, "ChangeDatabaseMnu", QStringLiteral("Change Database"));
    BackupDatabaseMnu = Item(FileMnu, "BackupDatabaseMnu", QStringLiteral("Backup Database"));
    BackupDatabaseMnu->setEnabled(true);
    connect(BackupDatabaseMnu, &QAction::triggered, this, [] { AppObj->BackupDB(); });
    ImportMnu = Named(FileMnu->addMenu(QStringLiteral("&Import Data")), "ImportMnu");
    ImportMnu->menuAction()->setObjectName(QStringLiteral("ImportMnu"));
    Item(ImportMnu, "Contestantsfromafile1", QStringLiteral("Contestants from a file"));
    Item(ImportMnu, "ContestantsfromanotherAssociation1", QStringLiteral("Contestants from another Association"));
    Item(ImportMnu, "ImportRegMnu", QStringLiteral("Registrations"));
    Item(ImportMnu, "ImportDrawMnu", QStringLiteral("Draws"));
    Item(ImportMnu, "ImpLedgerMnu", QStringLiteral("Ledger"));
    Item(ImportMnu, "ImportGamesMnu", QStringLiteral("Games"));
    Item(ImportMnu, "ImportTeamsMnu", QStringLiteral("Team Ropings and Pennings"));
    ExportMnu = Named(FileMnu->addMenu(QStringLiteral("E&xport Data")), "ExportMnu");
    ExportMnu->menuAction()->setObjectName(QStringLiteral("ExportMnu"));
    Item(ExportMnu, "ExportGamesMnu", QStringLiteral("Games"));
    Item(ExportMnu, "ExpDrawMnu", QStringLiteral("Draws"));
    Item(ExportMnu, "ExpResultsMnu", QStringLiteral("Results"));
    Item(ExportMnu, "ExpStallsMnu", QStringLiteral("Charges"));
    Item(ExportMnu, "ExpPointsMnu", QStringLiteral("Member Points"));
    Item(ExportMnu, "ExpContestantsMnu", QStringLiteral("Contestants"));
    Item(ExportMnu, "ExpDBMnu", QStringLiteral("Database"));
    RebuildLinksMnu = Item(FileMnu, "RebuildLinksMnu", QStringLiteral("Rebuild Journal Links"));
    SetupMnu = Item(FileMnu, "SetupMnu", QStringLiteral("&System Setup"));
    LogoffUserMnu = Item(FileMnu, "LogoffUserMnu", QStringLiteral("Logoff User"));
    LogoffUserMnu->setEnabled(true);
    connect(LogoffUserMnu, &QAction::triggered, this, &TMainFrm::LogoffUserMnuClick);
    ExitMnu = Item(FileMnu, "ExitMnu", QStringLiteral("Exit"));
    ExitMnu->setEnabled(true);
    connect(ExitMnu, &QAction::triggered, this, &TMainFrm::ExitMnuClick);
    FileMnu->addSeparator();
    NewEventMnu = Item(FileMnu, "NewEventMnu", QStringLiteral("&New Event"));
    EditEventMnu = Item(FileMnu, "EditEventMnu", QStringLiteral("&Edit Event"));
    DeleteEventMnu = Item(FileMnu, "DeleteEventMnu", QStringLiteral("&Delete Event"));

    GenerateMnu = TopMenu(bar, "GenerateMnu", QStringLiteral("&Generate"));
    Item(GenerateMnu, "GenDrawMnu", QStringLiteral("Draw"));
    Item(GenerateMnu, "GenDragMnu", QStringLiteral("Drag"));
    Item(GenerateMnu, "GenCarryoversMnu", QStringLiteral("Carryovers"));
    Item(GenerateMnu, "GenHCapsMnu", QStringLiteral("Handicaps"));
    Item(GenerateMnu, "UndoHCapsMnu", QStringLiteral("Undo Handicaps"));
    Item(GenerateMnu, "GenAveragesMnu", QStringLiteral("Averages"));
    Item(GenerateMnu, "GenQualifiersMnu", QStringLiteral("Qualifiers"));
    Item(GenerateMnu, "GenNxtRndMnu", QStringLiteral("Next Round"));
    GenerateMnu->addSeparator();
    Item(GenerateMnu, "GenStandingsMnu", QStringLiteral("Standings"));
    GenPayoutMnu = Item(GenerateMnu, "GenPayoutMnu", QStringLiteral("&Payouts"));
    GenPaymentsMnu = Item(GenerateMnu, "GenPaymentsMnu", QStringLiteral("&Payments"));
    Item(GenerateMnu, "GenPointsMnu", QStringLiteral("Member Points"));
    Item(GenerateMnu, "CompareTimesMnu", QStringLiteral("Compare Run List to Ledger"));

    ReportsMnu = TopMenu(bar, "ReportsMnu", QStringLiteral("&Reports"));
    Item(ReportsMnu, "PrnEventMnu", QStringLiteral("&Event Information"));
    Item(ReportsMnu, "PrnSchedMnu", QStringLiteral("Event Schedule"));
    Item(ReportsMnu, "ScoreKeeperSheetMnu", QStringLiteral("ScoreKeeper Sheet"));
    Item(ReportsMnu, "DrawPosMnu", QStringLiteral("Draw Positions"));
    Item(ReportsMnu, "CarryoversMnu", QStringLiteral("Carryovers"));
    Item(ReportsMnu, "PrnChargesMnu", QStringLiteral("Charges"));
    ReportsMnu->addSeparator();
    Item(ReportsMnu, "PrnByNameMnu", QStringLiteral("Run List By Name"));
    Item(ReportsMnu, "PrnByTimeMnu", QStringLiteral("Run List By Time"));
    Item(ReportsMnu, "PrnByDrawMnu", QStringLiteral("Run List By Draw Order"));
    Item(ReportsMnu, "PrnByRunMnu", QStringLiteral("Run List by Run Order"));
    ReportsMnu->addSeparator();
    Item(ReportsMnu, "PrnStandingsMnu", QStringLiteral("Standings"));
    Item(ReportsMnu, "PrnPayoutsMnu", QStringLiteral("Results"));
    Item(ReportsMnu, "PrnPointsMnu", QStringLiteral("Member Points"));
    Item(ReportsMnu, "CompareLedgertoRunListMnu", QStringLiteral("Compare Ledger"));
    Item(ReportsMnu, "PrnContestantsMnu", QStringLiteral("Contestants"));
    Item(ReportsMnu, "ContestantsWithBalancesMnu", QStringLiteral("Contestants with Balances"));
    Item(ReportsMnu, "PrnLabelsMnu", QStringLiteral("Mailing Labels"));
    Item(ReportsMnu, "PrnSetupMnu", QStringLiteral("&Setup"));

    WebMnu = TopMenu(bar, "WebMnu", QStringLiteral("&Stadivo"));
    Item(WebMnu, "PostEventsMnu", QStringLiteral("Post Modified Events"));
    Item(WebMnu, "PostRunListMnu", QStringLiteral("Post Run List"));
    Item(WebMnu, "PostResultsMnu", QStringLiteral("Post Results"));
    Item(WebMnu, "PostBracketsMnu", QStringLiteral("Post Brackets"));
    Item(WebMnu, "PostChargesMnu", QStringLiteral("Post Charges"));
    PostPointsMnu = Item(WebMnu, "PostPointsMnu", QStringLiteral("Post Points"));
    PostStatsMnu = Item(WebMnu, "PostStatsMnu", QStringLiteral("Post Member Stats"));
    Item(WebMnu, "PostFieldCameras1", QStringLiteral("Post Field Cameras"));
    WebMnu->addSeparator();
    Item(WebMnu, "DownloadTransMnu", QStringLiteral("Download Transactions"));
    Item(WebMnu, "DownloadRunlistsMnu", QStringLiteral("Download Run List"));
    Item(WebMnu, "DownloadGamesMnu", QStringLiteral("Download Brackets"));
    QAction *memberships = Item(WebMnu, "DownloadMembershipsMnu", QStringLiteral("Download Memberships"));
    memberships->setEnabled(true);
    connect(memberships, &QAction::triggered, this, [] { DownloadMembershipsCmd(); });
    WebMnu->addSeparator();
    QAction *assocs = Item(WebMnu, "DownloadAssocsMnu", QStringLiteral("Download Associations"));
    assocs->setEnabled(true);
    connect(assocs, &QAction::triggered, this, [] { DownloadAssociationsCmd(); });
    Item(WebMnu, "DownloadAppClassesMnu", QStringLiteral("Download Apps && Cameras"));
    Item(WebMnu, "DownloadGraphicsMnu", QStringLiteral("Download Graphics"));
    WebEPmtsMnu = Item(WebMnu, "WebEPmtsMnu", QStringLiteral("Process ePayments"));
    WebEPmtsMnu->setVisible(false);

    AccountingMnu = TopMenu(bar, "AccountingMnu", QStringLiteral("&Accounting"));

    HelpMnu = TopMenu(bar, "HelpMnu", QStringLiteral("&Help"));
    Item(HelpMnu, "StadivoMnu", QStringLiteral("Stadivo"));
    Item(HelpMnu, "SpeedTestMnu", QStringLiteral("Run Speed Test"));
    RebuildwArchivesMnu = Item(HelpMnu, "RebuildwArchivesMnu", QStringLiteral("Rebuild wArchives"));
    RebuildwArchivesMnu->setVisible(false);
    Item(HelpMnu, "BK_HelpMnu", QStringLiteral("Brennick Manual"));
    Item(HelpMnu, "KC_HelpMnu", QStringLiteral("Kestrelcast Manual"));
    Item(HelpMnu, "BrennickHelpMnu", QStringLiteral("Support"));
}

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
    TopPanel->setVisible(Bool);
}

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
    Recording = false;
    ServerObj->CustID = 0;
    ServerObj->ProducerID = 0;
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
        const QRect desk = screen->virtualGeometry();
        resize(desk.width() - 50, desk.height() - 50);
    }
    AssocLbl->setFixedWidth(100);
    EventLbl->setFixedWidth(60);
    DialogPanel->setFixedHeight(0);
    MainPage->tabBar()->hide();
    RetailControl->tabBar()->hide();
    SalesControl->tabBar()->hide();
    SectionControl->tabBar()->hide();
    MainControl->setCurrentWidget(SplashTab);
    ShowMainMnu(false);
    QCoreApplication::processEvents();
    Timer1->start();
}

void TMainFrm::Timer1Timer()
{
    Timer1->stop();
    if (!StartUp())
        ApplicationTerminate();
}

void TMainFrm::Timer4Timer()
{
    Timer4->stop();
    NoticePanel->setFixedHeight(0);
}

void TMainFrm::EventStatsBtnClick()
{
    if (!EventStatsFrm)
        EventStatsFrm = new TEventStatsFrm(this);
    Dialogs::ShowModal(EventStatsFrm);
}

void TMainFrm::AssociationComboDropDown()
{
    if (!ServerMod || !ServerMod->DBConnected)
        return;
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
    if (!SysObj || SysObj->UpDating || !ServerMod->DBConnected)
        return;
    TFlagGuard updating(SysObj->UpDating);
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
        if (!name.isEmpty())
            EventsCombo->addItem(EventItemText(q->Fields().at(0)->AsInteger(), q->Fields().at(2)->AsDate(), name));
    }
    EventsCombo->setEditText(text);
}

// Text that does not begin with an event number has no event to go to.
void TMainFrm::EventsComboChange()
{
    const QString text = EventsCombo->currentText();
    if (text.isEmpty() || !SysObj || EventOfItem(text) <= 0)
        return;
    SysObj->UpDating = false;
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

void TMainFrm::LogonEntBtnClick() { KeypadLogon(UserKey->text()); }

bool TMainFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == UserKey && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            LogonEntBtnClick();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Back to the keypad: no question, nothing saved, the datasets stay open.
void TMainFrm::LogoffBtnClick()
{
    ShowMainMnu(false);
    MainPage->setCurrentWidget(LogonTab);
    LogonClearBtnClick();
}

void TMainFrm::LogoffUserMnuClick()
{
    if (Dialogs::MessageBox(QStringLiteral("Logoff Brennick?"), QStringLiteral("Stadivo"), TMsgButtons::YesNo,
                            TMsgKind::Confirmation)
        != mrYes)
        return;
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
    if (!FObjectsMade)
        return;
    FObjectsMade = false;
    if (ServerMod->DBConnected) {
        SysObj->SaveUser();
        QryMod->CommitDB();
        QryMod->CloseQrys();
    }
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
    LedgerControl->setFixedHeight(int(std::nearbyint(frameGeometry().height() * 0.45)));
}
