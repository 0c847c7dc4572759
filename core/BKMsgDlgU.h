#pragma once
// The message dialog: shows the lines an operation gathered (problems found
// by a check, a message to edit), lets the user print them, and is read by
// its modal result: OK accepts, anything else (Print, Abort, the close box)
// does not.

#include <QDialog>
#include <QStringList>
#include <memory>

class QPlainTextEdit;
class QPushButton;

namespace Ui {
class TBKMsgDlg;
}

class TBKMsgDlg : public QDialog {
    Q_OBJECT
public:
    explicit TBKMsgDlg(QWidget *parent = nullptr);
    ~TBKMsgDlg() override;

    QPlainTextEdit *MsgMemo;
    QPushButton *PrnBtn;
    QPushButton *OkBtn;
    QPushButton *AbortBtn;

    // The memo's text, one entry per line.
    QStringList Lines() const;

public slots:
    void FormShow();
    void PrnBtnClick();
    void OkBtnClick();
    void AbortBtnClick();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void reject() override;

private:
    std::unique_ptr<Ui::TBKMsgDlg> ui;
    QString FOwnTitle;
};


// Prints the lines of BKMsgDlg's memo on the current printer, one page.
// Errors are shown in an error box, never thrown.
void PrintMsgMemo();
