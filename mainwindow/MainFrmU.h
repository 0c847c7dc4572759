#pragma once
// The main window. Creating it makes the application object, the global
// objects and the domain objects; closing it saves the user's state and
// frees them in reverse order. It holds no business logic: the domain
// objects write its controls, reached by name through MainFrm.

#include <QMainWindow>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTimer;
class QToolButton;
class QWidget;
class TDBGrid;
class TEventStatsFrm;

class TMainFrm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainFrm(QWidget *parent = nullptr);
    ~TMainFrm() override;

    bool Recording = false;

    // Timers, all disabled until a routine starts them.
    QTimer *Timer1, *Timer2, *Timer3, *Timer4, *DialogTimer, *CheckDialog, *Ringtone;

    QFrame *NoticePanel;
    // Progress of long operations: the panel's text is the running step.
    QLabel *ProgressPanel;
    QProgressBar *ProgressBar1;
    QProgressBar *ProgressBar2;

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
    void LogonDigit(int digit);
    void LogonClearBtnClick();
    void LogonEntBtnClick();
    void LogoffBtnClick();
    void LogoffUserMnuClick();
    void ExitMnuClick();

    // Run-list page and race commands (MainFrmU_RunList.cpp).

    // Run-list reports (MainFrmU_Reports.cpp).

    // Charges panel of the contestant page (MainFrmU_Charges.cpp).

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildFrame();
    void BuildMenus();
    void BuildCompetition();
    void BuildRetail();
    void BuildLogon();
    bool FShown = false;
    bool FObjectsMade = false;
};

// The progress panel of the main window, for routines that run long; each
// lets the window repaint. Nothing happens while there is no main window.
void ProgressShow(const QString &caption, int max);
void ProgressStep();
void ProgressHide();
