#pragma once
// "Build Teams" from the ledger: the teams of a team class round as team
// entries (Teams rows), built one ledger line at a time. Starting a team or
// putting the ledger line's contestant on one also writes the team's
// run-list row and the team's names into its ledger lines. Deleting a team
// never deletes a ledger line: its lines keep their charges and payments.

#include <QDialog>
#include <memory>

#include "core/TableRulesU.h"
#include "games/TeamDrawU.h"

class QPushButton;
class TDataSet;
class TDataSource;
class TDBGrid;
class TUpdateSql;
using TQuery = TDataSet;

namespace Ui {
class TAddTeamsFrm;
}

class TAddTeamsFrm : public QDialog {
    Q_OBJECT
public:
    explicit TAddTeamsFrm(QWidget *parent = nullptr);
    ~TAddTeamsFrm() override;

    TDBGrid *TeamsGrid;
    QPushButton *NewBtn, *AddBtn, *ModifyBtn, *DeleteBtn, *OkBtn;
    TQuery *TeamsQry;
    TDataSource *TeamsQrySrc;
    TUpdateSql *TeamsUpd;
    // What the window adds to the teams' rules: the round's keys, the rec
    // and hash, the team's entries cleared on a delete.
    TTableRules TeamsScreen;

    void FormShow();
    void NewBtnClick();
    void AddBtnClick();
    void DeleteBtnClick();

    void NewEntryTeam(int Role);
    void AddEntryHeader();
    void AddEntryHealer();
    void PostEntryTeam();
    void ClearEntryTeam();

    const TeamDraw::TRound &Round() const { return FRound; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The ledger line's contestant, rank and the class's points check.
    struct TPerson {
        int RiderID = 0;
        QString Name;
    };
    TPerson LinePerson() const;
    bool Add(const TPerson &p, bool asHeader);
    std::unique_ptr<Ui::TAddTeamsFrm> ui;
    TeamDraw::TRound FRound;
};
