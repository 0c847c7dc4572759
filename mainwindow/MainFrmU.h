#pragma once
// The main window. Creating it makes the application object, the global
// objects and the domain objects; closing it saves the user's state and
// frees them in reverse order. It holds no business logic: the domain
// objects write its controls, reached by name through MainFrm. Its layout,
// menus included, is MainFrmU.ui; the code adds what exists only at run time.

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>

#include "core/MainViewU.h"

class QAction;
class TSendSMSFrm;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QSlider;
class QPushButton;
class QTabWidget;
class QTimer;
class QToolButton;
class QWidget;
class TDBGrid;
class TEventStatsFrm;
class TDialogPanelCtl;

namespace Ui {
class TMainFrm;
}

// The printer dialog, then the report; where no printer is set up the report
// goes to a PDF file in the documents folder (MainFrmU_Reports.cpp).
void PrintThrough(const QString &title, const std::function<void()> &print, bool classReport = true);

// Whether an access level may run the commands kept for "Admin" and "Power"
// users: draws, drags, next rounds, payouts, payments, team picking and the
// events' own editing (MainFrmU_Access.cpp).
bool PowerAccess(const QString &Access);

class TMainFrm : public QMainWindow, public TMainView {
    Q_OBJECT
public:
    explicit TMainFrm(QWidget *parent = nullptr);
    ~TMainFrm() override;

    bool Recording = false;

    // The instant-dialog panel's controls and handlers.
    TDialogPanelCtl *DialogCtl = nullptr;

    // Timers, all disabled until a routine starts them.
    QTimer *Timer1, *Timer2, *Timer3, *Timer4, *DialogTimer, *CheckDialog, *Ringtone;

    QFrame *NoticePanel;
    // Progress of long operations: the panel's text is the running step.
    QLabel *ProgressPanel;
    QProgressBar *ProgressBar1;
    QProgressBar *ProgressBar2;
    QPushButton *ProgressCancelBtn;

    QTabWidget *MainControl;
    QWidget *SplashTab, *EventsTab;
    QFrame *TopPanel, *DialogPanel;
    QLabel *AssocLbl, *EventLbl;
    QComboBox *AssociationCombo, *EventsCombo;
    QPushButton *NewEventBtn, *EditEventBtn, *PostEventBtn, *DialogBtn, *LogoffBtn;
    QToolButton *PrnEventBtn, *InternetBtn, *EventStatsBtn, *ScreenRecordingBtn, *SQLqueryBtn;

    QTabWidget *MainPage;
    QWidget *CompetitionTab, *RetailTab, *LogonTab;
    QTabWidget *RaceControl;
    QWidget *AssocMembersTab, *DatabaseTab, *RacesTab, *BracketsTab, *ChargesTab, *PointsTab, *WebTab, *UpdatesTab;
    QTabWidget *RetailControl, *SalesControl, *SectionControl, *LedgerControl;
    QWidget *SectionTab, *SalesTab, *rMainSheet, *rAccountSheet, *ListedTab, *TiledTab;
    // The run list of the current class round (multi-select).
    TDBGrid *RidersGrid;
    QToolButton *ClearBtn;
    QPushButton *DragBtn, *GenDrawBtn, *GenNxtRndBtn, *GenStandingsBtn, *PickTeamBtn;

    QLineEdit *UserKey;
    QPushButton *LogonBtns[10];
    QPushButton *LogonClearBtn, *LogonEntBtn;

    // Top menus and the entries the start-up and interface routines set.
    QMenu *FileMnu, *ImportMnu, *ExportMnu, *GenerateMnu, *ReportsMnu, *WebMnu, *AccountingMnu, *HelpMnu;
    QAction *NewDatabaseMnu, *ChangeDatabaseMnu, *BackupDatabaseMnu, *RebuildLinksMnu, *SetupMnu, *LogoffUserMnu,
        *ExitMnu, *NewEventMnu, *EditEventMnu, *DeleteEventMnu;
    QAction *GenPayoutMnu, *GenPaymentsMnu, *PostPointsMnu, *PostStatsMnu, *WebEPmtsMnu, *RebuildwArchivesMnu;

    // Any menu entry of the window by its name, or null.
    QAction *MenuItem(const QString &name) const;

    // The six top menus enabled, and the top panel shown, together.
    void ShowMainMnu(bool Bool);
    // After a refused logon: File with Change Database and Exit only.
    void ShowWayOn();

    void FormCreate();
    void FormShow();
    void FormClose();
    void FormResize();
    void Timer1Timer();
    void Timer4Timer();
    TEventStatsFrm *EventStatsFrm = nullptr;
    void EventStatsBtnClick();
    void AssociationComboDropDown();
    void EventsComboDropDown();
    void EventsComboChange();
    void EventsComboKeyPress();
    void LogonDigit(int digit);
    void LogonClearBtnClick();
    void LogonEntBtnClick();
    void LogoffBtnClick();
    void LogoffUserMnuClick();
    void ExitMnuClick();

    // File, setup and help commands (MainFrmU_File.cpp).
    QPushButton *PasswordLogonBtn;
    void ConnectFile(); // wires the entries and buttons below
    void ChangeDatabaseMnuClick();
    void SetupMnuClick();
    void SQLqueryBtnClick();
    void PrnSetupMnuClick();
    void BK_HelpMnuClick();
    void KC_HelpMnuClick();
    void StadivoMnuClick();
    void SpeedTestMnuClick();
    void BrennickHelpMnuClick();
    // The keypad page offers the name-and-password log-on when no user has
    // a key, or after a key was refused.
    void OfferPasswordLogon(bool refused);
    void PasswordLogonBtnClick();
    // The internet status prompt (MainFrmU_Online.cpp).
    void ConnectOnline(); // wires InternetBtn
    void InternetBtnClick();
    void DownloadAppClassesMnuClick();
    void DownloadGraphicsMnuClick();
    void DownloadTransMnuClick();
    void RebuildwArchivesMnuClick();
    void DownloadUpdateBtnClick();
    void ViewFeaturesHistoryCkClick();
    // The ledger's "Update Stadivo": ticking it while not signed in warns.
    void UpdateSTVCkClick(bool Checked);

    // The STADIVO page and the online uploads (MainFrmU_Web.cpp).
    QTabWidget *WebControl = nullptr;
    QComboBox *ChannelCombo = nullptr;
    class TEmbedPlayerLinkFrm *EmbedPlayerLinkFrm = nullptr;
    void ConnectWeb();
    // The playlist preview and the screen recorder (MainFrmU_Video.cpp).
    class TVideoGrabber *VideoGrabber1 = nullptr, *ScreenGrabber = nullptr;
    QSlider *TrackBar1 = nullptr;
    QPushButton *PlayVideoBtn = nullptr, *StopVideoBtn = nullptr;
    void ConnectVideo();
    void PlayVideoBtnClick();
    void StopVideoBtnClick();
    void ScreenRecordingBtnClick();
    void StopScreenRecording();
    void ReleaseScreenGrabber();
    void wAssocComboDropDown();
    void wAssocComboChange();
    void wEventsComboDropDown();
    void wEventsComboChange();
    void wClassesComboDropDown();
    void wClassesComboChange();
    void WebControlChange();
    void WebRefreshBtnClick();
    void wSortDrawBtnClick();
    void wSortResultsBtnClick();
    void wSortRunBtnClick();
    void RefreshWebChargesBtnClick();
    void RefreshMbrPointsBtnClick();
    void RefreshWebCommentsBtnClick();
    void PrintCommentsBtnClick();
    void RefreshMembersBtnClick();
    // A channel shown in the box and made current; otherwise the message.
    bool ChannelChosen(const char *missing);
    void ChannelComboDropDown();
    void ChannelComboChange();
    void NewChannelBtnClick();
    void DelChannelBtnClick();
    void ModifyChannelBtnClick();
    void RefreshChannelsBtnClick();
    void RemoveFromChannelBtnClick();
    void cEventsGridRowChanged();
    // The picture shown, uploaded under name, then the channel's banner.
    void SetBanner(const QString &file, const QString &name);
    void LoadImgBtnClick();
    void ClearImgBtnClick();
    void ShowShareLink(const QString &link);
    void ShareChannelBtnClick();
    void ShareScheduleBtnClick();
    void NewRecordBtnClick();
    void EditRecordBtnClick();
    void DeletePlaylistBtnClick();
    void RefreshPlaylistBtnClick();
    void PostPointsMnuClick();
    void PostStatsMnuClick();
    void PostFieldCameras1Click();

    // The event commands of the top panel and File menu (MainFrmU_Events.cpp).
    void ConnectEvents();
    void EditEventBtnClick();
    void EditEventMnuClick();
    void RaceControlChange();
    void HideMemoCkClick();

    // New events and the application profiles (MainFrmU_NewEvent.cpp).
    QAction *NewEventWizardMnu, *AppProfilesMnu;
    void ConnectNewEvent();
    // New only with an association of an open database; the profiles for
    // administrators.
    void ShowNewEventControls();
    void NewEventBtnClick();
    void NewEventMnuClick();
    void NewEventWizardMnuClick();
    void AppProfilesMnuClick();

    // Online posting of events, run lists and results, and event deletion
    // (MainFrmU_Posting.cpp).
    class TPostRunListFrm *PostRunListFrm = nullptr;
    void ConnectPosting();
    // "Post" and "Post Modified Events" follow the online connection.
    void ShowPostingControls();
    void PostEventBtnClick();
    void PostEventsMnuClick();
    void PostRunListMnuClick();
    // The posting choices of SysObj shown in Form and, on OK, taken back
    // (Upload with neither Add nor Replace replaces); false on Cancel.
    bool AskPostChoices(class TPostChoicesFrm &Form);
    void PostResultsMnuClick();
    void DownloadRunlistsMnuClick();
    void DeleteEventMnuClick();

    // Run-list page and race commands (MainFrmU_RunList.cpp).
    QFrame *ClassesPanel, *PayoutsPanel, *StatsBar, *DivisionsPanel, *RacePanel, *ClassPanel, *RaceBtnsPanel,
        *FormatPanel, *SplitPanel;
    // The purse line (Entries x Fee x Riders x PayPercent + Added = RMoney)
    // and divisions 1 to 5: money, paid, places paid and starting time.
    QLabel *EntriesLbl, *FeeLbl, *RidersLbl, *PayPercentLbl, *AddedLbl, *RMoneyLbl, *FormatLbl, *SplitLbl;
    QLabel *RunOrderLbl = nullptr; // the order the run list is in
    QLabel *DivMoneyLbl[5], *DivPaidLbl[5], *DivPlacesLbl[5], *DivTimeLbl[5];
    QToolButton *EditMoneyBtn, *PrnRunListBtn, *PostRunlistBtn, *ExpandRidersRides, *ExpandRideScores;
    QPushButton *EditPaymentsBtn, *GenPaymentsBtn, *GenPayoutsBtn, *RefreshBtn;
    QComboBox *RaceClassCombo, *RaceRoundCombo;
    TDBGrid *RidesGrid, *ScoresGrid;
    QMenu *RidersPopUpMnu;
    QAction *EditPopMnu, *DeleteRecordsMnu;

    // The "RUN LISTS" page's controls, taken from the form and wired by
    // BuildCompetition; its menu commands, wired once the menus exist.
    void BuildRacesTab();
    void ConnectRunList();
    void RaceClassComboDropDown();
    void RaceClassComboChange();
    void RaceRoundComboDropDown();
    void RaceRoundComboChange();
    void RaceClassComboKeyPress();
    void RefreshBtnClick();
    void RidersGridKeyPress(int Key);
    void RidersGridTitleButtonClick(const QString &FieldName);
    void ExpandRidersRidesBeforeExpand();
    void ExpandRidersRidesAfterCollapse();
    void ExpandRideScoresBeforeExpand();
    void ExpandRideScoresAfterCollapse();
    // The purse line and division panel from the round's row.
    void ShowRoundFigures();

    // The guard of those commands, whatever button, menu item or key
    // reached them: false, with a message, for any other user.
    static bool PowerOnly();

    void GenDrawMnuClick();
    void GenDrawBtnClick();
    void GenDragMnuClick();
    void DragBtnClick();
    void GenCarryoversMnuClick();
    void GenHCapsMnuClick();
    void UndoHCapsMnuClick();
    void GenAveragesMnuClick();
    void GenQualifiersMnuClick();
    void GenNxtRndMnuClick();
    void GenNxtRndBtnClick();
    void GenStandingsBtnClick();
    void PickTeamBtnClick();
    void GenPayoutsBtnClick();
    void GenPayoutMnuClick();
    void GenPaymentsBtnClick();
    void GenPaymentsMnuClick();
    void EditMoneyBtnClick();
    void ClearBtnClick();
    void DeleteRecordsMnuClick();
    void EditPopMnuClick();

    // The "BRACKETS" page and the games commands (MainFrmU_Games.cpp).
    QComboBox *GClassCombo = nullptr, *GRoundCombo = nullptr;
    QTabWidget *BracketsControl = nullptr;
    TDBGrid *PlayersGrid = nullptr, *PoolGrid = nullptr, *TourneyGrid = nullptr;
    QLineEdit *FlightFld = nullptr;
    void BuildBracketsTab();
    // A refresh or command needs a class and a round shown.
    bool GamesRoundShown();
    void ShowGamesPage();
    void GClassComboDropDown();
    void GClassComboChange();
    void GRoundComboDropDown();
    void GRoundComboChange();
    void BracketsControlChange();
    void PoolPlayCkClick();
    void PlayersGridTitleButtonClick(const QString &FieldName);
    void RefreshPlayersBtnClick();
    void RefreshPoolGamesBtnClick();
    void RefreshTourneyBtnClick();
    void PriorFlightBtnClick();
    void NextFlightBtnClick();
    void ShowBracketsBtnClick();
    void InsertPoolMnuClick();
    void InsertTourneyMnuClick();
    void DeletePoolMnuClick();
    void DeleteTourneyMnuClick();
    void ClearPlayersBtnClick();
    void ClearPoolGamesBtnClick();
    void ClearTourneyBtnClick();
    void DrawPoolBtnClick();
    void DrawTourneyBtnClick();
    void GenTourneyBtnClick();
    void GenPlayerStandingsBtnClick();
    void GenPlayerPayoutsBtnClick();
    void GenGamePayoutsBtnClick();
    void EditGamePaymentsBtnClick();

    // The games page's online, printing and spreadsheet commands
    // (MainFrmU_GamesWeb.cpp).
    class TPostBracketsFrm *PostBracketsFrm = nullptr;
    void ConnectGamesWeb();
    void PostBracketsMnuClick();
    void PostTourneyBtnClick();
    void UploadTourneyMnuClick();
    void DownloadGamesMnuClick();
    void BitBtn1Click(); // "Clear Games on Server"
    void RefreshWebGamesBtnClick();
    void wGamesControlChange();
    void PrintPoolGamesBtnClick();
    void PrintTourneyBtnClick();
    void PrintPlayersBtnClick();
    void PrintWebGamesBtnClick();
    void ExportGamesMnuClick();
    void ImportGamesMnuClick();
    QStringList wParksComboDropDown();
    QStringList wLocComboDropDown();

    // Run-list reports (MainFrmU_Reports.cpp).
    void ConnectReports(); // wires the report menu entries and PrnRunListBtn
    void PrnByNameMnuClick();
    void PrnByTimeMnuClick();
    void PrnByDrawMnuClick();
    void PrnByRunMnuClick();
    void ScoreKeeperSheetMnuClick();
    void CarryoversMnuClick();
    void PrnStandingsMnuClick();
    void PrnPayoutsMnuClick();
    void DrawPosMnuClick();
    void PrnRunListBtnClick();

    // Charges panel of the contestant page (MainFrmU_Charges.cpp).
    // Controls of the contestant page: taken from the form in
    // BuildCompetition, wired by ConnectCharges.
    QCheckBox *ByLastCk = nullptr, *UpdRidersCk = nullptr, *AutoPayCk = nullptr, *UpdateSTVCk = nullptr;
    QLabel *NamesTot = nullptr;
    TDBGrid *NamesGrid = nullptr, *HorsesGrid = nullptr, *TeamsGrid = nullptr, *MemoGrid = nullptr,
            *ReceiptsGrid = nullptr;
    QFrame *HorsesPanel = nullptr, *TeamsPanel = nullptr, *ChargesPanel = nullptr;
    QPushButton *PostBtn = nullptr;
    QLineEdit *Payment = nullptr;
    QTabWidget *ChargeBtnsControl = nullptr; // sheets of charge buttons
    void ConnectCharges();
    void PostBtnClick();
    void MemoGridKeyPress();
    void PaymentKeyPress();
    // Enter or Tab on "Auto Pay" goes on to the name look-up.
    void AutoPayCkKeyPress();
    void PostChargesMnuClick();
    // The "CHARGES" page (MainFrmU_Charges.cpp).
    QComboBox *ChargesCombo = nullptr, *ChargesDetCombo = nullptr;
    TDBGrid *ChargesGrid = nullptr;
    void ChargesComboDropDown();
    void ChargesComboChange();
    void ChargesDetComboDropDown();
    void ChargesDetComboChange();
    void RefreshStallsBtnClick();
    void PrnChargesMnuClick();

    // The point-of-sale screen and its account commands (MainFrmU_Retail.cpp).
    TDBGrid *rNamesGrid = nullptr, *rLedgerGrid = nullptr;
    QTabWidget *TiledControl = nullptr, *rChargesControl = nullptr;
    class TKeyboardFrm *KeyboardFrm = nullptr;
    class TYesNoFrm *YesNoFrm = nullptr;
    class TNotesFrm *NotesFrm = nullptr;
    void ConnectRetail();
    void sMainBtnClick();
    void SectionsBtnClick();
    void rMainBtnClick();
    void CashSaleBtnClick();
    void NewAcctBtnClick();
    void rmDueBtnClick();
    void rmNameBtnClick();
    void rDelLineBtnClick();
    void rNextLineBtnClick();
    void rPriorLineBtnClick();
    void rUpBtnClick();
    void rDownBtnClick();
    void rViewAcctsBtnClick();
    void rNotesBtnClick();
    void rPrintBtnClick();
    void rDeleteBtnClick();
    // "Payment" of the section page and of the account sheet: the
    // point-of-sale payment dialog, then the receipt when asked, then the
    // account sheet again.
    void fcShapeBtn3Click();
    void rPaymentBtnClick();
    // The payment dialog (TRetailPmtFrm) shown modally: true when a payment
    // was taken (it closed with OK) and its receipt is wanted, with the card's
    // last four digits in CardNum.
    bool ShowRetailPayment(QString &CardNum);

    // The card reader (MainFrmU_Reader.cpp): "Enable Card Reader" of the
    // ledger and "Card Reader" of the account sheet are one switch; while
    // on, Timer2 polls the reader.
    QCheckBox *EnableReaderCk = nullptr, *rCardReaderCk = nullptr;
    void ConnectReader();
    void EnableReaderCkClick();
    // "Enable Card Reader" ticked again at start-up when this machine left it so.
    void RestoreReader();
    void Timer2Timer();

    // The "DATABASE" page and its ledger panel (MainFrmU_Database.cpp).
    struct TCityStateZip {
        QString City, State, Zip;
    };
    static TCityStateZip SplitCSZ(const QString &CSZ);
    QLineEdit *LookUpName = nullptr;
    QLabel *HintPanel = nullptr;
    QCheckBox *LedgerCk = nullptr, *HideHorsesCk = nullptr, *HideTeamsCk = nullptr, *HideMemoCk = nullptr,
              *ViewHistCk = nullptr;
    TDBGrid *Membersgrid = nullptr, *MembersDetGrid = nullptr;
    void ConnectDatabase();
    bool DatabaseEvent(QObject *watched, QEvent *event);
    void RefreshNamesBtnClick();
    void NamesGridEnter();
    void NamesGridExit();
    void NamesGridKeyPress();
    void NamesGridDblClick();
    void NamesGridRowChanged();
    void SelectAllNamesMnuClick();
    void LookUpNameEnter();
    void LookUpNameChange();
    void LookUpNameExit();
    void LookUpNameKeyPress();
    void HideHorsesCkClick();
    void HideTeamsCkClick();
    void HorsesGridKeyPress();
    void MemoGridEnter();
    void ReceiptsGridEnter();
    void ReceiptsGridKeyPress();
    void ReceiptsGridDblClick();
    void ViewHistCkClick();
    void LedgerCkClick();
    void LedgerControlChange();
    void PrnStmtBtnClick();
    void ClearLedgerBtnClick();
    void ClearNamesBtnClick();
    void CustIDBtnClick();
    void JournalQryBtnClick();
    // Money and texts to a contestant (MainFrmU_Money.cpp).
    TSendSMSFrm *SendSMSFrm = nullptr;
    void SendSMS1Click();
    void SendMoneyMnuClick();
    void RefundPmtMnuClick();
    void RefundBtnClick();
    // "ePayment" of the ledger: the Electronic Payment dialog, then the
    // statement when a payment was taken and a receipt asked for.
    void ePmtBtnClick();
    // "Process ePayments": the queue of card payments taken offline.
    void WebEPmtsMnuClick();
    // Contestant reports and ledger checks (MainFrmU_Database.cpp).
    void PrnContestantsMnuClick();
    void PrnNamesBtnClick();
    void PrnLabelsMnuClick();
    void ContestantsWithBalancesMnuClick();
    void EmailNamesBtnClick();
    void CompareLedgertoRunListMnuClick();
    void RebuildLinksMnuClick();
    void CompareTimesMnuClick();
    // The "POINTS" page, the member-points commands and the event prints
    // (MainFrmU_Points.cpp).
    void ConnectPoints();
    void ShowPointsPage();
    void MbrAssocComboChange();
    void StateComboChange();
    void MbrRefreshBtnClick();
    void GenPointsMnuClick();
    void DelMbrsBtnClick();
    void ClearMbrsBtnClick();
    void PrintPointsBtnClick();
    void PrnPointsMnuClick();
    void PrnEventBtnClick();
    void PrnEventMnuClick();
    void PrnSchedMnuClick();
    TDBGrid *PointsGrid() const;
    // The RECs of the header grid's selected rows, in grid order.
    QList<int> SelectedPoints() const;
    void PrintPoints();
    // The accounting window from the Accounting menu (MainFrmU_Accounting.cpp).
    void ConnectAccounting();
    void AccountingMnuClick(QWidget *page);

    // Winner payments (MainFrmU_Payments.cpp).
    void ConnectPayments();

    // File > Import Data (MainFrmU_Import.cpp).
    void ConnectImport();
    void Contestantsfromafile1Click();
    void ContestantsfromanotherAssociation1Click();
    void ImportRegMnuClick();
    void ImportDrawMnuClick();
    void ImpLedgerMnuClick();
    // The open dialog of the imports: its title and proposed file name set
    // per command; the chosen file, empty when cancelled.
    QString OpenDlg(const QString &title, const QString &fileName);

    // File > Export Data (MainFrmU_Export.cpp).
    void ConnectExport();
    void ExpDrawMnuClick();
    void ExpContestantsMnuClick();
    void ExpResultsMnuClick();
    void ExpStallsMnuClick();
    void ExpPointsMnuClick();
    void ExpDBMnuClick();
    // The save dialog of the exports, as the open dialog above.
    QString SaveDlg(const QString &title, const QString &fileName);
    void EditPaymentsBtnClick();

    // TMainView (MainFrmU_View.cpp).
    void ProgressText(const QString &text) override;
    QProgressBar *ProgressBar(int bar) override;
    void ProgressShown(bool on) override;
    bool ProgressShowing() const override;
    void ProgressCancelShown(bool on) override;
    bool ProgressCancelled() const override;
    bool Ticked(TOption option) const override;
    TDBGrid *Grid(TGrid grid) const override;
    bool GridShown(TGrid grid) const override;
    void FocusColumn(TGrid grid, const QString &field) override;
    void ScrollToStart(TGrid grid) override;
    bool FocusGrid(TGrid grid) override;
    void ShowExpander(TExpander expander, bool on) override;
    QAction *Menu(const QString &name) const override;
    QWidget *Control(const QString &name) const override;
    void SetControlText(const QString &name, const QString &text) override;
    QString ButtonText(const QString &name) const override;
    void ShowFeatures(const QString &text) override;
    QString LedgerPage() const override;
    void ShowLedgerPage(const QString &name) override;
    bool OnDatabasePage() const override;
    void ShowSplash() override;
    void HoldPages(bool on) override;
    void ShowEventsPage() override;
    void ShowAssociation(const QString &association) override;
    QString ChosenAssociation() const override;
    void ListEvents(const QStringList &items) override;
    void ShowEvent(const QString &item) override;
    void ShowTitle(const QString &title) override;
    // MainFrmU_Interface.cpp
    void ShowUserInterface() override;
    void ShowRaceControls(bool on) override;
    void ShowPointsControls(bool on) override;
    void ShowRoundTotals() override;
    void PrepareRunList(TDataSource *source) override;
    void ArrangeRunList(const QStringList &order) override;
    void StopDialogTimer() override;
    // MainFrmU_Events.cpp
    void ShowEventControls(bool TurnOn) override;
    void ChangeTab() override;
    void HideCharges(bool Hide) override;
    void ClearLogonKey() override;
    void OpenNotice(int Height) override;
    void AddNotice(const QString &Line) override;
    void ClearNotice() override;
    void StartNoticeTimer() override;
    QWidget *Window() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The controls named by the domain objects, found once: a search of the
    // window's children on every move through a list costs more than the move.
    mutable QHash<QString, QPointer<QWidget>> FControls;

    void BuildFrame();
    void BuildMenus();
    void BuildCompetition();
    void BuildRetail();
    void BuildCharges();
    void BuildLogon();
    bool FShown = false;
    bool FProgressCancelled = false;
    QObject *FPagesHeld = nullptr;
    bool FObjectsMade = false;
    // The File items a refused logon turned off, to turn on again.
    QList<QPointer<QAction>> FWayOnOff;
    std::unique_ptr<Ui::TMainFrm> ui;
};
