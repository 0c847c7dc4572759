/*
 * Declares a dialog whose dataset, grid and buttons are public, so that other code can refresh,
 * edit or print the teams without a click.
 */
#pragma once
// The current contestant's teams in the current association: listed,
// edited and printed as a teams list.

#include <QDialog>
#include <memory>

class QPushButton;
class QToolButton;
class TDataSet;
class TDataSource;
class TDBGrid;
class TDataSet;
using TQuery = TDataSet;


namespace Ui {
class TTeamsDefFrm;
}

class TTeamsDefFrm : public QDialog {
    Q_OBJECT
public:
    explicit TTeamsDefFrm(QWidget *parent = nullptr);
    ~TTeamsDefFrm() override;

    // Made by the constructor but closed until RefreshTeams opens it.
    TQuery *Teams;
    TDataSource *TeamsSrc;
    TDBGrid *TeamsGrid;
    QPushButton *RefreshTeamsBtn;
    QToolButton *PrnTeamsBtn;
    QPushButton *OkBtn;

    void FormShow();
    void RefreshTeamsBtnClick();
    void TeamsGridTitleButtonClick();
    void PrnTeamsBtnClick();
    void RefreshTeams();
    void PrintTeams();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void TeamsHead();
    void TeamsColNames();
    // Holds a type that is only declared here, which is why the destructor is defined in the
    // source file.
    std::unique_ptr<Ui::TTeamsDefFrm> ui;
};
