/*
 * Declares a dialog whose Width and Height carry the size in and out, and whose widget pointers
 * refer to controls set up by the ui object it owns.
 */
#pragma once
// "PreRoll Content": the size of a pre-roll player and the player it uses.

#include <QDialog>
#include <QString>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace Ui {
class TPreRollFrm;
}

class TPreRollFrm : public QDialog {
    Q_OBJECT
public:
    explicit TPreRollFrm(QWidget *parent = nullptr);
    ~TPreRollFrm() override;

    QLineEdit *Width_Fld, *Height_Fld;
    QCheckBox *PlayerCk, *TestModeCk;
    QRadioButton *WMplayerCk, *SLplayerCk, *FLVplayerCk, *SWFplayerCk;
    QPlainTextEdit *MsgMemo;
    QPushButton *BitBtn1, *BitBtn2;
    // Zero means not set: FormShow then offers 400 and 300.
    int Width = 0, Height = 0;

    void FormShow();
    void BitBtn1Click();
    void PlayerCkClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    // The type is only forward declared here, so the destructor is defined in the source file,
    // where it is complete.
    std::unique_ptr<Ui::TPreRollFrm> ui;
};

extern TPreRollFrm *PreRollFrm;
