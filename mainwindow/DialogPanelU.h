#pragma once
// The main window's instant-dialog panel: its controls (laid out in the
// window's form, on DialogPanel), the handlers of its buttons and timers, and the
// view the dialog routines move.

#include <QObject>

#include "online/DialogsU.h"

class QComboBox;
class QCheckBox;
class QFrame;
class QPushButton;
class QRadioButton;
class QTextEdit;
class QTimer;
class TDialogFrm;
class TDelDialogFrm;
class TMainFrm;

class TDialogPanelCtl : public QObject, public TDialogView {
public:
    explicit TDialogPanelCtl(TMainFrm *frm);
    ~TDialogPanelCtl() override;

    static constexpr int OpenHeight = 165;

    QRadioButton *ProducerDialogCk, *EventDialogCk, *SupportDialogCk;
    QComboBox *DialogCombo, *DialogSubjectCombo;
    QCheckBox *DisableDialogCk;
    QPushButton *CallBtn, *DeleteSubjectBtn, *AnswerBtn, *HangUpBtn, *PostMsgBtn, *RefreshDialogBtn;
    QTextEdit *ComposeMemo, *DialogMemo;
    TDialogFrm *DialogFrm;
    TDelDialogFrm *DelDialogFrm;

    void DialogBtnClick();
    void PartyKindClick();
    void DialogComboDropDown();
    void CallBtnClick();
    void DialogSubjectComboChange();
    void DeleteSubjectBtnClick();
    void PostMsgBtnClick();
    void AnswerBtnClick();
    void HangUpBtnClick();
    void RefreshDialogBtnClick();
    void DisableDialogCkClick();
    void DialogTimerTimer();
    void CheckDialogTimer();
    void RingtoneTimer();

    // TDialogView
    void SetTimer(TTimer timer, bool on) override;
    void EnableButton(TButton button, bool on) override;
    void SetHangUpCaption(const QString &caption) override;
    void SetDialogBtnCaption(const QString &caption) override;
    void OpenPanel() override;
    void ClearMemo() override;
    void MemoTop(const QString &text, TStyle style) override;
    void MemoAppend(const QString &text, TStyle style) override;
    QString PartyText() const override;
    bool SupportChosen() const override;
    QString SubjectText() const override;
    void SetSubjectText(const QString &text) override;
    QStringList SubjectItems() const override;
    void ClearSubjects() override;
    void ProgressCaption(const QString &text) override;
    bool AskCall(TDialogObj &obj) override;
    int AskDelete() override;
    bool AskOrder(bool &ascending) override;
    bool PlayWave(const QString &path) override;

private:
    TMainFrm *Frm;
    QFrame *Panel;
    // The main window's height before the panel opened, given back when it
    // closes; -1 when the panel did not make it taller.
    int HeightBefore = -1;
    QTimer *Timer(TTimer timer) const;
    void Insert(const QString &text, TStyle style, bool top);
};
