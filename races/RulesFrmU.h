#pragma once
// "Association Rules": the payout and points rules (shared by every
// association), a rule's bonus-points schedule and an association's ranking
// names. The caller hands in the association and its rule and, after OK,
// reads back the rule shown (Rule, RuleDesc).

#include <QDialog>
#include <QString>
#include <memory>

#include "platform/DataSetU.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QWidget;
class TDBGrid;
class TDBNavigator;
class TDropCombo;

namespace Ui {
class TRulesFrm;
}

class TRulesFrm : public QDialog {
    Q_OBJECT
public:
    explicit TRulesFrm(QWidget *parent = nullptr);
    ~TRulesFrm() override;

    // Set by the caller; Rule and RuleDesc follow every rule shown.
    QString Association;
    int Rule = 0;
    QString RuleDesc;

    TDropCombo *RulesCombo;
    QPushButton *NewBtn;
    QPushButton *DelBtn;
    QPushButton *SaveBtn;
    QPushButton *OkBtn;
    QPushButton *CancelBtn;
    QTabWidget *PageControl;
    QWidget *PayoutsTab;
    QWidget *PointsTab;
    QWidget *RankingsTab;
    QWidget *TimingTab;

    // Payouts.
    QRadioButton *ByEntriesBtn;
    QRadioButton *ByMoneyBtn;
    QRadioButton *CoverFeesBtn;
    QRadioButton *UnPaid1Btn;
    QRadioButton *UnPaid2Btn;
    QRadioButton *UnPaid3Btn;
    QRadioButton *UnPaid4Btn;
    QRadioButton *UnPaid5Btn;
    QRadioButton *Empty1Btn;
    QRadioButton *Empty2Btn;
    QRadioButton *Empty3Btn;

    // Points.
    QCheckBox *BasePntsCk;
    QLineEdit *BasePntsFld;
    QCheckBox *BonusPntsCk;
    QRadioButton *DollarsWonCk;
    QRadioButton *AddedMoneyCk;
    QRadioButton *DivPlacingCk;
    QCheckBox *TimeLimitedCk;
    QLineEdit *TimeLimitFld;
    QWidget *PointsPanel;
    TDBNavigator *PlacesNav;
    QPushButton *RefreshPlacesBtn;
    QToolButton *DelPlacesBtn;
    TDBGrid *PlacesGrid;

    // Rankings.
    TDBNavigator *RankingsNav;
    QPushButton *RefreshBtn;
    TDBGrid *RankingsGrid;

    // Timing.
    QRadioButton *ThousandsCk;
    QRadioButton *HundredsCk;
    QRadioButton *TensCk;
    QRadioButton *NoDecimalsCk;
    QLineEdit *DragNum;
    QLineEdit *Penalty;

    // The points grid over RulePoints and the rankings grid over Rankings.
    TQuery *PointsQry;
    TUpdateSql *PointsUpd;
    TDataSource *PointsSrc;
    TQuery *RankingsQry;
    TUpdateSql *RankingsUpd;
    TDataSource *RankingsSrc;

    void ShowRule();
    void ShowPoints();
    void RefreshRankings();
    void SaveRule();
    void NewRule();
    void DelRule();

public slots:
    void FormShow();
    void OkBtnClick();
    void CancelBtnClick();
    void RulesComboDropDown();
    void RulesComboChange();
    void SettingChange();
    void BonusPntsCkClick();

public:
    void PointsQryAfterInsert(TDataSet &DataSet);
    void RankingsQryAfterInsert(TDataSet &DataSet);
    void QryAfterPost(TDataSet &DataSet);
    void QryAfterDelete(TDataSet &DataSet);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // False when the typed settings do not convert (the user was told).
    bool StoreRule();
    std::unique_ptr<Ui::TRulesFrm> ui;
};
