#pragma once
// "Advance Tournament": carries the winner of one bracket game into the
// game it feeds. The bracket view sets AdvanceGame and AdvanceFlight before
// showing it; on show it loads the game and names the side that goes on
// (the better score; a level score lets the user pick the side; a game
// without a score offers nothing). Advance writes and closes with OK.

#include <QDialog>
#include <memory>

#include "games/GamesU.h"

class QLabel;
class QPushButton;
class QRadioButton;

namespace Ui {
class TAdvanceTournamentFrm;
}

class TAdvanceTournamentFrm : public QDialog {
    Q_OBJECT
public:
    explicit TAdvanceTournamentFrm(QWidget *parent = nullptr);
    ~TAdvanceTournamentFrm() override;

    QLabel *AdvanceTeam_Label;
    QRadioButton *VisitorRb, *HomeRb;
    QPushButton *AdvanceButton, *CancelButton;

    int AdvanceGame = 0;
    int AdvanceFlight = 0;
    int AdvanceNextGame = 0;
    int AdvanceTeamID = 0;
    QString AdvanceTeamName;
    QString AdvanceNickName;
    int AdvanceSeed = 0;

    void FormShow();
    void AdvanceButtonClick();
    void CancelButtonClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Take(const GamesCalc::TSide &side);
    TGamesObj::TAdvance Loaded;
    std::unique_ptr<Ui::TAdvanceTournamentFrm> ui;
};
