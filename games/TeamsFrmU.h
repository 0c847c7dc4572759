#pragma once
// "Build Teams": the teams of the current class round of a team event. On
// the left the ledger entries of the round; on the right the teams (run-list
// rows with members) and the Headers and Healers candidate lists. Teams are
// made by hand from the ledger (New, Add), edited, deleted, cleared, drawn
// and printed; everything is stored as it is done.

#include <QDialog>
#include <memory>

#include "games/TeamDrawU.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TDataSet;
class TDataSource;
class TDBGrid;
using TQuery = TDataSet;

namespace Ui {
class TTeamsFrm;
}

class TTeamsFrm : public QDialog {
    Q_OBJECT
public:
    explicit TTeamsFrm(QWidget *parent = nullptr);
    ~TTeamsFrm() override;

    QLineEdit *Search;
    TDBGrid *JournalGrid;
    QCheckBox *ViewDrawnCk, *ViewLedgerCk, *ViewAllCk;
    QSpinBox *TeamSpin;
    QTabWidget *PageControl1;
    QWidget *TeamsTab, *HeadersTab, *HealersTab;
    TDBGrid *RidersGrid, *HeadersGrid, *HealersGrid;
    QPushButton *NewBtn, *AddBtn, *DeleteBtn, *ClearBtn, *DrawBtn, *DrawOrderBtn, *MarkBtn, *PrnBtn, *OkBtn;

    TQuery *JournalQry, *RidersQry, *HeadersQry, *HealersQry;
    TDataSource *JournalSrc, *RidersSrc, *HeadersSrc, *HealersSrc;

    // The class settings of the last showing that found its class.
    QString PayRules, EType;
    int RiderCnt = 0;
    int iPoints = 0;

    void FormShow();
    void RefreshTeams(const QString &Order);
    void RefreshLedger();
    void NewBtnClick();
    void AddBtnClick();
    void DeleteBtnClick();
    void ClearBtnClick();
    void DrawBtnClick();
    // The run order of the round's teams ("Build Draw Order").
    void DrawOrderBtnClick();
    // The GO mark of the chosen teams ("Mark Teams").
    void MarkBtnClick();
    void PrnBtnClick();
    void SearchChange();
    void RidersGridTitleButtonClick(const QString &FieldName);

    void NewTeam(int Role);
    void AddTeamHeader();
    void AddTeamMember();
    void AddHeaders();
    void AddHealers();

    void PrintTeams();
    void PrintHeaders();
    void PrintHealers();

    // The round as the window last loaded it.
    const TeamDraw::TRound &Round() const { return FRound; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool LeaderMode() const;
    bool HeaderMode() const;
    bool LeaderRiders() const;
    int ActivePage() const; // 0 teams, 1 headers, 2 healers
    // Who a page lists: "Teams", "Headers" or "Leaders", "Healers" or "Members".
    QString PageWho(int Page) const;
    TDBGrid *ActiveGrid() const;
    TQuery *ActiveList() const;
    void AddCandidates(TQuery &List, const char *NameField);
    void UpdLedgerNames(TDataSet &Row);
    void PrintList(int Page);
    std::unique_ptr<Ui::TTeamsFrm> ui;
    TeamDraw::TRound FRound;
};
