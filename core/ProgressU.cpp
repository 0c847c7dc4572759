#include "ProgressU.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QProgressBar>
#include <csignal>

#include "core/AbortFormU.h"
#include "core/GaugeFormU.h"
#include "core/Globals.h"
#include "core/MainViewU.h"

namespace {

void Repaint() { QCoreApplication::processEvents(); }

// Steps not yet on their bar: a bar's own update costs more than a row of
// most loops, so the steps of a few milliseconds reach it together.
struct TPendingSteps {
    QPointer<QProgressBar> Bar;
    int Count = 0;
};
TPendingSteps &Pending()
{
    static TPendingSteps pending;
    return pending;
}

void FlushSteps()
{
    TPendingSteps &p = Pending();
    if (p.Bar && p.Count > 0) {
        // One step at a time a bar stops at its end: so do these together.
        const int to = p.Bar->value() + p.Count;
        p.Bar->setValue(p.Bar->maximum() > p.Bar->minimum() ? qMin(to, p.Bar->maximum()) : to);
    }
    p.Count = 0;
}

// A step of a long loop keeps the window alive a few dozen times a second;
// serving the events on every row of thousands would cost more than the rows.
void StepShown(QProgressBar *bar)
{
    TPendingSteps &p = Pending();
    if (p.Bar != bar) {
        FlushSteps();
        p.Bar = bar;
    }
    if (bar)
        ++p.Count;
    static QElapsedTimer since;
    if (since.isValid() && since.elapsed() < 20)
        return;
    FlushSteps();
    Repaint();
    since.start();
}

// For the crash tests: BRENNICK_KILL_AT_STEP=N kills the process at its
// Nth caption or step counted from when the variable appears, so a test
// can stop a long operation at any point as a power cut would.
void KillPoint()
{
    static int seen = 0;
    const int at = qEnvironmentVariableIntValue("BRENNICK_KILL_AT_STEP");
    if (at > 0 && ++seen == at)
        std::raise(SIGKILL);
}

} // namespace

QProgressBar *TProgress::Bar(int bar) const
{
    switch (Place) {
    case Panel:
        return MainView ? MainView->ProgressBar(bar) : nullptr;
    case Gauge:
        return !GaugeForm ? nullptr : bar == 0 ? GaugeForm->Gauge1 : bar == 1 ? GaugeForm->Gauge2 : nullptr;
    case Abort:
        return AbortForm && bar == 0 ? AbortForm->Gauge1 : nullptr;
    }
    return nullptr;
}

void TProgress::Start(const QString &caption, int max)
{
    Caption(caption);
    Range(max);
    Shown(true);
}

void TProgress::Finish()
{
    Fill();
    Shown(false);
}

void TProgress::Caption(const QString &caption)
{
    FlushSteps();
    KillPoint();
    switch (Place) {
    case Panel:
        if (!MainView)
            return;
        MainView->ProgressText(caption);
        break;
    case Gauge:
        if (!GaugeForm)
            return;
        GaugeForm->setWindowTitle(caption);
        break;
    case Abort:
        if (!AbortForm)
            return;
        AbortForm->setWindowTitle(caption);
        break;
    }
    Repaint();
}

void TProgress::Range(int max, int bar)
{
    FlushSteps();
    if (QProgressBar *b = Bar(bar)) {
        b->setMaximum(max);
        b->setValue(0);
    }
}

void TProgress::Step(int bar)
{
    KillPoint();
    StepShown(Bar(bar));
}

TProgress::~TProgress() { FlushSteps(); }

void TProgress::Zero(int bar)
{
    FlushSteps();
    if (QProgressBar *b = Bar(bar))
        b->setValue(0);
}

void TProgress::Fill(int bar)
{
    FlushSteps();
    if (QProgressBar *b = Bar(bar))
        b->setValue(b->maximum());
}

void TProgress::Position(int value, int bar)
{
    FlushSteps();
    // A bar ignores a value past its ends; past them it stands at the end.
    if (QProgressBar *b = Bar(bar))
        b->setValue(qBound(b->minimum(), value, b->maximum()));
    Repaint();
}

int TProgress::Value(int bar) const
{
    FlushSteps();
    const QProgressBar *b = Bar(bar);
    return b ? b->value() : 0;
}

void TProgress::Cancellable(bool on)
{
    if (Place == Panel && MainView)
        MainView->ProgressCancelShown(on);
}

bool TProgress::Cancelled() const
{
    if (Place != Panel || !MainView)
        return false;

    return MainView->ProgressCancelled();
}

void TProgress::Shown(bool on)
{
    FlushSteps();
    switch (Place) {
    case Panel:
        if (!MainView)
            return;
        MainView->ProgressShown(on);
        if (!on)
            MainView->ProgressCancelShown(false);
        break;
    case Gauge:
        if (!GaugeForm)
            return;
        if (on)
            GaugeForm->show();
        else
            GaugeForm->close();
        break;
    case Abort:
        if (!AbortForm)
            return;
        AbortForm->setVisible(on);
        break;
    }
    Repaint();
}

bool TProgress::Showing() const
{
    switch (Place) {
    case Panel:
        return MainView && MainView->ProgressShowing();
    case Gauge:
        return GaugeForm && GaugeForm->isVisible();
    case Abort:
        return AbortForm && AbortForm->isVisible();
    }
    return false;
}

void TProgress::SecondShown(bool on)
{
    if (Place == Gauge && GaugeForm)
        GaugeForm->Gauge2->setVisible(on);
}

bool TProgress::SecondShowing() const
{
    return Place == Gauge && GaugeForm ? GaugeForm->Gauge2->isVisibleTo(GaugeForm) : Place == Panel;
}
