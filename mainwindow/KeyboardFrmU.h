#pragma once
// The on-screen keyboard of the point of sale: a name or a note typed on a
// touch screen (or the keyboard). "Enter" leaves the text in
// SysObj->KeyedText and closes with 1 (FrmResult 1); "Cancel" and Escape
// close with 0.

#include <QDialog>
#include <memory>

class QLineEdit;

namespace Ui {
class TKeyboardFrm;
}

class TKeyboardFrm : public QDialog {
    Q_OBJECT
public:
    explicit TKeyboardFrm(QWidget *parent = nullptr);
    ~TKeyboardFrm() override;

    QLineEdit *KeyedText;

    void KeyClick(const QString &Key);
    void BkSpBtnClick();
    void LeftBtnClick();
    void RightBtnClick();
    void EnterBtnClick();
    void CancelBtnClick();

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    std::unique_ptr<Ui::TKeyboardFrm> ui;
};
