#pragma once
// The bracket view: the tournament of the current games class and round as
// a bracket of game boxes, one page of at most fifteen games at a time (the
// scroll bar, or Page Up and Page Down, turns the pages). A click on a box,
// or Enter on the box that has the keyboard, opens "Advance Tournament" for
// the game it shows; a box that shows no game does nothing.

#include <QDialog>
#include <memory>

class QFrame;
class QLabel;
class QScrollBar;
class QTabWidget;

namespace Ui {
class TBracketsFrm;
}

class TBracketsFrm : public QDialog {
    Q_OBJECT
public:
    static constexpr int Boxes = 15;

    explicit TBracketsFrm(QWidget *parent = nullptr);
    ~TBracketsFrm() override;

    QTabWidget *BracketsControl;
    QWidget *TabSheet1;
    QFrame *Flight01_Panel, *Flight02_Panel, *Flight03_Panel, *Flight04_Panel, *Winners_Panel;
    QLabel *Winner_Label;
    QScrollBar *ScrollBar1;
    // Box n (1-based) is element n - 1: GameNN with its lines and band.
    QFrame *Game[Boxes];
    QLabel *VisitorLabel[Boxes], *HomeLabel[Boxes], *FieldLabel[Boxes], *StatusLabel[Boxes];

    int iTournamentSize = 0;
    int iNumberofStartingBlocks = 0;
    int iFlightDisplayed = 1;
    int iSelectableBlocks = 1;
    int iNumberofFlights = 0;
    int iNumberofBlockFlights = 0;

    void FormShow();
    void CalcTournamentSize();
    void ShowBrackets();
    void ClearBrackets();
    void ScrollBar1Change();
    // Game01Click .. Game15Click: box is 1..15.
    void GameClick(int box);
    // The game number a box shows on this page; 0 for none.
    int GameOf(int box) const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int BoxOf(QObject *watched) const;
    // The champion's slot beside the final, on the page that shows it.
    void ShowChampion(bool finalShown);
    // The side picked when a level final was advanced in this showing.
    QString PickedChampion;
    QString ChampionScope; // the tournament PickedChampion belongs to
    std::unique_ptr<Ui::TBracketsFrm> ui;
};
