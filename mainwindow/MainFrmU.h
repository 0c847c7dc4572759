#pragma once
// The main window. Creating it makes the application object, the global
// objects and the domain objects; closing it saves the user's state and
// frees them in reverse order.

#include <QMainWindow>

class QLabel;
class QProgressBar;
class QTimer;
class TDBGrid;

class TMainFrm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainFrm(QWidget *parent = nullptr);
    ~TMainFrm() override;

    QTimer *Timer1;
    // Progress of long operations: the panel's text is the running step.
    QLabel *ProgressPanel;
    QProgressBar *ProgressBar1;
    QProgressBar *ProgressBar2;
    // The run list of the current class round (multi-select).
    TDBGrid *RidersGrid;

    void FormCreate();
    void FormShow();
    void FormClose();
    void Timer1Timer();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool FShown = false;
    bool FObjectsMade = false;
};

// The progress panel of the main window, for routines that run long; each
// lets the window repaint. Nothing happens while there is no main window.
void ProgressShow(const QString &caption, int max);
void ProgressStep();
void ProgressHide();
