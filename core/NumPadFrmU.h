#pragma once
// The on-screen numeric keypad. "Enter" closes with 1 (FrmResult 1), the
// typed digits as text in NumPadText (leading zeros and length kept, for
// card numbers) and their value in SysObj->NumPadValue; Cancel and Escape
// close with 0 (FrmResult 0).

#include <QDialog>
#include <QString>
#include <memory>

class QLineEdit;
class QPushButton;

namespace Ui {
class TNumPadFrm;
}

class TNumPadFrm : public QDialog {
    Q_OBJECT
public:
    explicit TNumPadFrm(QWidget *parent = nullptr);
    ~TNumPadFrm() override;

    QLineEdit *NumPadVal;
    QPushButton *ZeroBtn;
    QPushButton *OneBtn;
    QPushButton *TwoBtn;
    QPushButton *ThreeBtn;
    QPushButton *FourBtn;
    QPushButton *FiveBtn;
    QPushButton *SixBtn;
    QPushButton *SevenBtn;
    QPushButton *EightBtn;
    QPushButton *NineBtn;
    QPushButton *ClearBtn;
    QPushButton *EnterBtn;
    QPushButton *CancelBtn;

    // The text accepted by the last "Enter", as typed.
    QString NumPadText;

private:
    // The caller offered a value (shown selected): the first digit replaces
    // it, also after the selection went with the focus.
    bool Offered = false;

public:

public slots:
    void DigitBtnClick(int digit);
    void ClearBtnClick();
    void EnterBtnClick();
    void CancelBtnClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    std::unique_ptr<Ui::TNumPadFrm> ui;
};

