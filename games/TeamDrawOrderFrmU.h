#pragma once
// "Build Draw Order" of the Build Teams window: a new run order for every
// team of the round, or one for the teams not yet drawn after those that
// are. It closes with OK (FrmResult 1) or Cancel (-1).

#include <QDialog>
#include <memory>

class QPushButton;
class QRadioButton;

namespace Ui {
class TTeamDrawOrderFrm;
}

class TTeamDrawOrderFrm : public QDialog {
    Q_OBJECT
public:
    explicit TTeamDrawOrderFrm(QWidget *parent = nullptr);
    ~TTeamDrawOrderFrm() override;

    QRadioButton *NewDrawCk;
    QRadioButton *AddDrawCk;
    QPushButton *OkBtn, *CancelBtn;

    void OkBtnClick();
    void CancelBtnClick();

private:
    std::unique_ptr<Ui::TTeamDrawOrderFrm> ui;
};

// Made with the program's forms (core/Globals.cpp).
extern TTeamDrawOrderFrm *TeamDrawOrderFrm;
