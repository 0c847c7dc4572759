#pragma once
// Progress of a long operation that runs on the main thread, wherever it
// shows: the main window's progress panel (nothing while there is no main
// window), the gauge window, or the window of a printing report with its
// "Abort Printing" button. Bar 0 counts the steps, bar 1 (not in the abort
// window) the rows of a step. Showing, stepping and the caption let the
// window repaint; the abort window's button only works while it does.

#include <QString>

class QProgressBar;

class TProgress {
public:
    enum TPlace { Panel, Gauge, Abort };
    explicit TProgress(TPlace place = Panel) : Place(place) {}
    ~TProgress();

    // Caption, bar 0 zeroed at this maximum, shown.
    void Start(const QString &caption, int max);
    // Bar 0 full, hidden.
    void Finish();

    // The panel's text or the window's title.
    void Caption(const QString &caption);
    // A bar zeroed at this maximum.
    void Range(int max, int bar = 0);
    void Step(int bar = 0);
    void Zero(int bar = 0);
    void Fill(int bar = 0);
    // The bar at this value (held to its ends); the window repaints.
    void Position(int value, int bar = 0);
    int Value(int bar = 0) const;
    void Shown(bool on);
    bool Showing() const;
    // The Cancel button of the main window's panel (a work that can be
    // undone whole); Cancelled tells, once the window has served its
    // events, whether the user pressed it.
    void Cancellable(bool on);
    bool Cancelled() const;
    // The gauge window's second bar; the other places always have theirs.
    void SecondShown(bool on);
    bool SecondShowing() const;

private:
    QProgressBar *Bar(int bar) const;
    TPlace Place;
};
