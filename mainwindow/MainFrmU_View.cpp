// The main window's side of TMainView: what the domain objects ask of it.

#include "MainFrmU.h"

#include <algorithm>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QSignalBlocker>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "core/Globals.h"
#include "core/ProgressU.h"
#include "core/SysObjU.h"
#include "platform/DBGridU.h"

// Answers what the domain objects ask of the main window, so that they need not know its widgets.
// Options and grids are named by enum values, other controls by their object names, and a widget
// that is not found mostly gives a null, a false or an empty text instead of an error. Two parts
// keep state between calls: the progress panel with its cancel flag, and the page hold, which
// stops painting until it is released. The notice panel works in steps, opened first, then filled
// line by line, with its timer started separately.
void TMainFrm::ProgressText(const QString &text) { ProgressPanel->setText(text); }

QProgressBar *TMainFrm::ProgressBar(int bar)
{
    // Only 0 and 1 name a bar; callers must expect null for other numbers.
    return bar == 0 ? ProgressBar1 : bar == 1 ? ProgressBar2 : nullptr;
}

void TMainFrm::ProgressShown(bool on) { ProgressPanel->setVisible(on); }

// isHidden reads the panel's own flag, so the answer stays true when the panel is shown but its
// window is not on the screen.
bool TMainFrm::ProgressShowing() const { return !ProgressPanel->isHidden(); }

void TMainFrm::ProgressCancelShown(bool on)
{
    // The flag is cleared on showing and on hiding alike, so an earlier cancel cannot end the next
    // run. Read ProgressCancelled before the button is hidden.
    FProgressCancelled = false;
    ProgressCancelBtn->setVisible(on);
}

bool TMainFrm::ProgressCancelled() const { return FProgressCancelled; }

bool TMainFrm::Ticked(TOption option) const
{
    const QCheckBox *box = nullptr;
    switch (option) {
    case TOption::ByLast:
        box = ByLastCk;
        break;
    case TOption::UpdRiders:
        box = UpdRidersCk;
        break;
    case TOption::AutoPay:
        box = AutoPayCk;
        break;
    case TOption::UpdateSTV:
        box = UpdateSTVCk;
        break;
    case TOption::FeaturesHistory:
        // This box is looked up by name at each call; while it does not exist, the option counts
        // as not ticked.
        box = findChild<QCheckBox *>(QStringLiteral("ViewFeaturesHistoryCk"));
        break;
    }
    return box && box->isChecked();
}

TDBGrid *TMainFrm::Grid(TGrid grid) const
{
    switch (grid) {
    case TGrid::Names:
        return NamesGrid;
    case TGrid::Horses:
        return HorsesGrid;
    case TGrid::Teams:
        return TeamsGrid;
    case TGrid::Riders:
        return RidersGrid;
    case TGrid::Rides:
        return RidesGrid;
    case TGrid::Scores:
        return ScoresGrid;
    case TGrid::Memo:
        return MemoGrid;
    case TGrid::Receipts:
        return ReceiptsGrid;
    }
    return nullptr;
}

bool TMainFrm::GridShown(TGrid grid) const
{
    // Horses and teams are judged by their panels, the others by the grid itself. Only the
    // widget's own hidden flag counts, so a grid on a page that is not in front is still shown.
    const QWidget *w = grid == TGrid::Horses ? HorsesPanel
                       : grid == TGrid::Teams ? TeamsPanel
                                              : static_cast<QWidget *>(Grid(grid));
    return w && !w->isHidden();
}

void TMainFrm::FocusColumn(TGrid grid, const QString &field)
{
    TDBGrid *g = Grid(grid);
    if (!g || !g->model())
        return;
    TDataSetModel *m = g->DataModel();
    for (int c = 0; c < m->columnCount(); ++c)
        if (TField *f = m->FieldOfColumn(c); f && f->FieldName.compare(field, Qt::CaseInsensitive) == 0) {
            // The row is kept and only the column changes; without a current cell the first row is
            // taken. If no column carries the field, the cursor stays where it was.
            const QModelIndex cur = g->currentIndex();
            g->setCurrentIndex(m->index(cur.isValid() ? cur.row() : 0, c));
            return;
        }
}

void TMainFrm::ScrollToStart(TGrid grid)
{
    if (TDBGrid *g = Grid(grid))
        g->horizontalScrollBar()->setValue(0);
}

bool TMainFrm::FocusGrid(TGrid grid)
{
    TDBGrid *g = Grid(grid);
    // False tells the caller that the grid is missing, disabled or without data, and that the
    // focus has not moved.
    if (!g || !g->isEnabled() || !g->DataModel())
        return false;
    g->setFocus();
    return true;
}

void TMainFrm::ShowExpander(TExpander expander, bool on)
{
    (expander == TExpander::RidersRides ? ExpandRidersRides : ExpandRideScores)->setVisible(on);
}

QAction *TMainFrm::Menu(const QString &name) const { return MenuItem(name); }

QWidget *TMainFrm::Control(const QString &name) const
{
    // The cache holds guarded pointers: a widget destroyed since reads as null and is searched for
    // again. Names not found are not stored, so a widget created later is still picked up.
    if (const QPointer<QWidget> known = FControls.value(name))
        return known;
    QWidget *w = findChild<QWidget *>(name);
    if (w)
        FControls.insert(name, w);
    return w;
}

void TMainFrm::SetControlText(const QString &name, const QString &text)
{
    if (auto *label = findChild<QLabel *>(name))
        label->setText(text);
    else if (auto *edit = findChild<QLineEdit *>(name))
        edit->setText(text);
    else if (auto *combo = findChild<QComboBox *>(name)) {
        // Code shows the selection; the user's change handlers stay out.
        const QSignalBlocker quiet(combo);
        int i = combo->findText(text);
        // A text not in the list is added and chosen: with two items, a new one gets index 2, the
        // count of 3 less 1. An empty text that is not found keeps index -1, which leaves nothing
        // selected.
        if (i < 0 && !text.isEmpty()) {
            combo->addItem(text);
            i = combo->count() - 1;
        }
        combo->setCurrentIndex(i);
    }
}

QString TMainFrm::ButtonText(const QString &name) const
{
    const auto *button = findChild<QAbstractButton *>(name);
    return button ? button->text() : QString();
}

void TMainFrm::ShowFeatures(const QString &text)
{
    if (auto *features = findChild<QTextEdit *>(QStringLiteral("Features")))
        features->setPlainText(text);
}

QString TMainFrm::LedgerPage() const
{
    return LedgerControl && LedgerControl->currentWidget() ? LedgerControl->currentWidget()->objectName()
                                                           : QString();
}

void TMainFrm::ShowLedgerPage(const QString &name)
{
    // A hidden ledger keeps its page, and a name that is not found changes nothing.
    if (!LedgerControl || LedgerControl->isHidden())
        return;
    if (QWidget *page = LedgerControl->findChild<QWidget *>(name))
        LedgerControl->setCurrentWidget(page);
}

// Without a RaceControl the database page counts as the one in front.
bool TMainFrm::OnDatabasePage() const { return !RaceControl || RaceControl->currentWidget() == DatabaseTab; }

void TMainFrm::ShowSplash() { MainControl->setCurrentWidget(SplashTab); }

namespace {

// Releases the held pages when another window of the program shows.
class TReleaseOnWindow : public QObject {
public:
    explicit TReleaseOnWindow(TMainFrm *frm) : QObject(frm), Frm(frm) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The filter sits on the application and sees the events of all its objects, so it picks
        // out show events of top-level widgets other than the main window. A dialog opened during
        // a hold thus ends it.
        if (event->type() == QEvent::Show && watched->isWidgetType() && watched != Frm
            && static_cast<QWidget *>(watched)->isWindow())
            Frm->HoldPages(false);
        // The event is only watched; false lets it go on to its receiver.
        return false;
    }

private:
    TMainFrm *Frm;
};

} // namespace

void TMainFrm::HoldPages(bool on)
{
    // Holds are not counted: a second hold does nothing, and one release ends it however often it
    // was asked for.
    if (on == (FPagesHeld != nullptr))
        return;
    if (on) {
        FPagesHeld = new TReleaseOnWindow(this);
        qApp->installEventFilter(FPagesHeld);
    } else {
        qApp->removeEventFilter(FPagesHeld);
        // The release may be called from this filter's own eventFilter, so the object must outlive
        // the call. The member is set to null at once so that a new hold can begin.
        FPagesHeld->deleteLater();
        FPagesHeld = nullptr;
    }
    MainControl->setUpdatesEnabled(!on);
}

void TMainFrm::ShowEventsPage() { MainControl->setCurrentWidget(EventsTab); }

void TMainFrm::ShowAssociation(const QString &association) { AssociationCombo->setEditText(association); }

QString TMainFrm::ChosenAssociation() const { return AssociationCombo->currentText(); }

void TMainFrm::ListEvents(const QStringList &items)
{
    EventsCombo->clear();
    EventsCombo->addItems(items);
}

void TMainFrm::ShowEvent(const QString &item)
{
    // An empty item goes back to the first entry; other texts are only written into the box,
    // whether or not the list has them.
    if (item.isEmpty())
        EventsCombo->setCurrentIndex(0);
    else
        EventsCombo->setEditText(item);
}

// A running screen recording keeps its mark when the caption is rebuilt.
void TMainFrm::ShowTitle(const QString &title)
{
    setWindowTitle(Recording ? title + QStringLiteral(" | Recording") : title);
}

void TMainFrm::ShowRoundTotals() { ShowRoundFigures(); }

void TMainFrm::PrepareRunList(TDataSource *source)
{
    // A source already set is not set again, but the grid is enabled and opened for editing on
    // each call.
    if (RidersGrid->DataSource() != source)
        RidersGrid->SetDataSource(source);
    RidersGrid->setEnabled(true);
    RidersGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                | QAbstractItemView::AnyKeyPressed);
}

void TMainFrm::ArrangeRunList(const QStringList &order)
{
    RidersGrid->SetColumns(order); // the grid gives each column its width
}

void TMainFrm::StopDialogTimer() { DialogTimer->stop(); }

void TMainFrm::ClearLogonKey()
{
    // A disabled key box keeps its text.
    if (UserKey->isEnabled())
        UserKey->clear();
}

void TMainFrm::OpenNotice(int Height)
{
    // Messaging is taken as seconds and the timer wants milliseconds: 5 gives 5000, while 0 or
    // less is raised to 1 and gives 1000. The timer is not started here; StartNoticeTimer does
    // that.
    Timer4->setInterval(std::max(1, SysObj->Messaging) * 1000);
    if (QWidget *host = NoticePanel->parentWidget())
        NoticePanel->setGeometry(0, 0, host->width(), Height);
    // The panel is placed by hand over its parent, so it must be raised above its siblings to be
    // seen.
    NoticePanel->raise();
    NoticePanel->show();
    ClearNotice();
}

void TMainFrm::AddNotice(const QString &Line)
{
    if (auto *memo = NoticePanel->findChild<QLabel *>(QStringLiteral("NoticeMemo"))) {
        const QString text = memo->text();
        // Lines are joined by a line break, with none before the first: "A" and then "B" give two
        // lines and no empty one on top.
        memo->setText(text.isEmpty() ? Line : text + u'\n' + Line);
    }
}

void TMainFrm::ClearNotice()
{
    if (auto *memo = NoticePanel->findChild<QLabel *>(QStringLiteral("NoticeMemo")))
        memo->clear();
}

void TMainFrm::StartNoticeTimer() { Timer4->start(); }

QWidget *TMainFrm::Window() { return this; }
