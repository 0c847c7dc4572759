#pragma once
// "Mark Teams" of the Build Teams window: whether the chosen teams are
// marked to go (the run list's GO) or unmarked.

#include <QDialog>
#include <memory>

class QPushButton;
class QRadioButton;

namespace Ui {
class TMarkTeamsFrm;
}

class TMarkTeamsFrm : public QDialog {
    Q_OBJECT
public:
    explicit TMarkTeamsFrm(QWidget *parent = nullptr);
    ~TMarkTeamsFrm() override;

    QRadioButton *MarkCk;
    QRadioButton *UnMarkCk;
    QPushButton *OkBtn, *CancelBtn;

    void OkBtnClick();
    void CancelBtnClick();

private:
    std::unique_ptr<Ui::TMarkTeamsFrm> ui;
};

// Made with the program's forms (core/Globals.cpp).
extern TMarkTeamsFrm *MarkTeamsFrm;
