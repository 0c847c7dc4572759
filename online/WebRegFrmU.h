#pragma once
// "Downloading Registrations": tells how many transactions are selected and
// how long they may take, and asks how many to download. The caller fills
// MsgMemo and Entries and reads GlobalObj->FrmResult (1 OK, -1 Cancel) and
// Entries afterwards.

#include <QDialog>
#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace Ui {
class TWebRegFrm;
}

class TWebRegFrm : public QDialog {
    Q_OBJECT
public:
    explicit TWebRegFrm(QWidget *parent = nullptr);
    ~TWebRegFrm() override;

    QPlainTextEdit *MsgMemo;
    QLineEdit *Entries;
    QPushButton *OkBtn;
    QPushButton *CancelBtn;

    void OkBtnClick();
    void CancelBtnClick();

private:
    std::unique_ptr<Ui::TWebRegFrm> ui;
};

extern TWebRegFrm *WebRegFrm;
