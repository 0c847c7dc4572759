#pragma once
// The main window. Creating it makes the application object, the global
// objects and the domain objects; closing it saves the user's state and
// frees them in reverse order.

#include <QMainWindow>

class QTimer;

class TMainFrm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainFrm(QWidget *parent = nullptr);
    ~TMainFrm() override;

    QTimer *Timer1;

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
