#pragma once
// The restart notice: one window telling the user that the computer must be
// restarted, closed with its button.

#include <QWidget>
#include <memory>

class QApplication;
class QPlainTextEdit;
class QPushButton;

namespace Ui {
class TPromptFrm;
}

class TPromptFrm : public QWidget {
    Q_OBJECT
public:
    explicit TPromptFrm(QWidget *parent = nullptr);
    ~TPromptFrm() override;

    QPlainTextEdit *Memo1;
    QPushButton *CloseBtn;

public slots:
    void FormShow();
    void CloseBtnClick();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    std::unique_ptr<Ui::TPromptFrm> ui;
};

// The program: names the application, shows the notice as the main window
// and runs until it closes; gives the exit code, 0.
int RunKeystair(QApplication &app);
