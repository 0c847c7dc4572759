#pragma once
// The two small windows of the instant dialogs: "Dialog" asks a new call's
// subject and options, "Dialogs" whether to delete one subject or all.
// Both hand back their result in GlobalObj's FrmResult (1 = OK).

#include <QDialog>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace Ui {
class TDialogFrm;
class TDelDialogFrm;
}

class TDialogFrm : public QDialog {
public:
    explicit TDialogFrm(QWidget *parent = nullptr);
    ~TDialogFrm() override;
    QLineEdit *SubjectFld;
    QCheckBox *HighPriorityCk, *ForceViewingCk, *RingtoneCk;
    QPushButton *OkBtn, *CancelBtn;
    void OkBtnClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    std::unique_ptr<Ui::TDialogFrm> ui;
};

class TDelDialogFrm : public QDialog {
public:
    explicit TDelDialogFrm(QWidget *parent = nullptr);
    ~TDelDialogFrm() override;
    QRadioButton *DeleteDialogCk, *ClearAllDialogsCk;
    QPushButton *OkBtn, *CancelBtn;

private:
    std::unique_ptr<Ui::TDelDialogFrm> ui;
};
