#pragma once
// The two small windows of the instant dialogs: "Dialog" asks a new call's
// subject and options, "Dialogs" whether to delete one subject or all.
// Both hand back their result in GlobalObj's FrmResult (1 = OK).

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TDialogFrm : public QDialog {
public:
    explicit TDialogFrm(QWidget *parent = nullptr);
    QLineEdit *SubjectFld;
    QCheckBox *HighPriorityCk, *ForceViewingCk, *RingtoneCk;
    QPushButton *OkBtn, *CancelBtn;
    void OkBtnClick();

protected:
    void showEvent(QShowEvent *e) override;
};

class TDelDialogFrm : public QDialog {
public:
    explicit TDelDialogFrm(QWidget *parent = nullptr);
    QRadioButton *DeleteDialogCk, *ClearAllDialogsCk;
    QPushButton *OkBtn, *CancelBtn;
};
