#pragma once
// "Downloading Registrations": tells how many transactions are selected and
// how long they may take, and asks how many to download. The caller fills
// MsgMemo and Entries and, when it closes with OK (FrmResult
// then 1, -1 on Cancel), reads Entries.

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
