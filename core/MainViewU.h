#pragma once
// What the domain objects may ask of the main window. The window implements
// it (mainwindow/MainFrmU_View.cpp); core and the subsystems reach it only
// through MainView, which is null while there is no main window, so they
// never include the window itself.

#include <QStringList>

class QAction;
class QProgressBar;
class QWidget;
class TDBGrid;
class TDataSource;

class TMainView {
public:
    // The option boxes of the contestant page.
    enum class TOption { ByLast, UpdRiders, AutoPay, UpdateSTV, FeaturesHistory };
    // The grids the domain objects fill or read the selection of.
    enum class TGrid { Names, Horses, Teams, Riders, Rides, Scores, Memo, Receipts };
    // The expanders of the run list.
    enum class TExpander { RidersRides, RideScores };

    virtual ~TMainView() = default;

    // The progress panel: its text, its bars (0 counts steps, 1 rows; null
    // for another number) and whether it shows. TProgress drives these.
    virtual void ProgressText(const QString &text) = 0;
    virtual QProgressBar *ProgressBar(int bar) = 0;
    virtual void ProgressShown(bool on) = 0;
    virtual bool ProgressShowing() const = 0;
    // The panel's Cancel button, for work that can be undone whole: shown
    // (and not yet pressed) or hidden; whether it was pressed since shown.
    virtual void ProgressCancelShown(bool on) = 0;
    virtual bool ProgressCancelled() const = 0;

    virtual bool Ticked(TOption option) const = 0;
    virtual TDBGrid *Grid(TGrid grid) const = 0;
    // The grid's panel (or the grid) is not hidden.
    virtual bool GridShown(TGrid grid) const = 0;
    // The grid's current column moved to the field, when the grid shows it.
    virtual void FocusColumn(TGrid grid, const QString &field) = 0;
    virtual void ScrollToStart(TGrid grid) = 0;
    // Keyboard focus to the grid when it is enabled and on a dataset.
    virtual bool FocusGrid(TGrid grid) = 0;
    virtual void ShowExpander(TExpander expander, bool on) = 0;

    // Any menu entry of the window by its name, or null.
    virtual QAction *Menu(const QString &name) const = 0;
    // A control of the window by its object name, or null.
    virtual QWidget *Control(const QString &name) const = 0;
    // Writes a label or a line edit found by name; nothing if there is none.
    virtual void SetControlText(const QString &name, const QString &text) = 0;
    // A button's caption by name, empty if there is none.
    virtual QString ButtonText(const QString &name) const = 0;
    // The text of the list of the program's new features.
    virtual void ShowFeatures(const QString &text) = 0;

    // The object name of the ledger's current page ("MembersTab"...), empty
    // when the ledger is hidden or has none.
    virtual QString LedgerPage() const = 0;
    // Turns the ledger, when it shows, to the page of this object name.
    virtual void ShowLedgerPage(const QString &name) = 0;
    // The race pages are on their database page (or there are none).
    virtual bool OnDatabasePage() const = 0;
    // The start page, where the progress of opening an association shows.
    virtual void ShowSplash() = 0;
    // While held, the pages are not painted: opening an association fills
    // them in many steps, and painting the window after each one cost as
    // much as the steps themselves. The progress panel still shows; any
    // other window that opens (a question, a dialog) releases them, so it
    // shows over the pages as they are; released, they are painted once.
    virtual void HoldPages(bool on) = 0;
    virtual void ShowEventsPage() = 0;
    virtual void ShowAssociation(const QString &association) = 0;
    // The association the user picked in the window.
    virtual QString ChosenAssociation() const = 0;
    // The events to choose from, and the one shown (the first when empty).
    virtual void ListEvents(const QStringList &items) = 0;
    virtual void ShowEvent(const QString &item) = 0;
    virtual void ShowTitle(const QString &title) = 0;
    // Menus, pages and buttons as the user's interface and access allow;
    // the race and points commands as the event has them, enabled or not.
    virtual void ShowUserInterface() = 0;
    virtual void ShowRaceControls(bool on) = 0;
    virtual void ShowPointsControls(bool on) = 0;
    // The purse line and division panel from the round's row.
    virtual void ShowRoundTotals() = 0;
    // The run list's grid on the riders' source, enabled and editable;
    // then, once the fields are set, its columns in this order.
    virtual void PrepareRunList(TDataSource *source) = 0;
    virtual void ArrangeRunList(const QStringList &order) = 0;
    virtual void StopDialogTimer() = 0;
    // The event's pages, panels and buttons from its flags, the user's
    // access and the online state; TurnOn enables the event commands.
    virtual void ShowEventControls(bool TurnOn) = 0;
    // What the current page shows, reloaded.
    virtual void ChangeTab() = 0;
    // The charges panel or the button sheets of the ledger, or neither.
    virtual void HideCharges(bool Hide) = 0;
    // Clears the log-on key while it can be typed in.
    virtual void ClearLogonKey() = 0;
    // The notice panel of card processing: opened to a height with its
    // text cleared and its close timer set to TSysObj::Messaging seconds;
    // lines added; the close timer started.
    virtual void OpenNotice(int Height) = 0;
    virtual void AddNotice(const QString &Line) = 0;
    virtual void ClearNotice() = 0;
    virtual void StartNoticeTimer() = 0;
    // The window itself, to parent or centre a dialog on.
    virtual QWidget *Window() = 0;
};

extern TMainView *MainView;

// Places a window over the middle of the main window (where there is one).
void CentreOnMainWindow(QWidget *window);
