#pragma once
// "Draw Teams": where a draw's first teams come from (the ledger, the
// Headers and Healers lists, or the teams there are) and what follows (a
// number of recombined teams, or the header round robin). The choices stay
// as they were for the next draw.

#include <QDialog>
#include <memory>

class QCheckBox;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace Ui {
class TDrawTeamsFrm;
}

class TDrawTeamsFrm : public QDialog {
    Q_OBJECT
public:
    explicit TDrawTeamsFrm(QWidget *parent = nullptr);
    ~TDrawTeamsFrm() override;

    QSpinBox *DrawSpin;
    QRadioButton *DefineDrawCk;
    QRadioButton *RoundRobinCk;
    QRadioButton *TrueRoundRobinCk;
    QRadioButton *DrawFromTeamsCk;
    QRadioButton *DrawFromHeadersCk;
    QRadioButton *DrawFromLedgerCk;
    QCheckBox *DuplicatesCk;
    QPushButton *DrawBtn;
    QPushButton *CancelBtn;

private:
    std::unique_ptr<Ui::TDrawTeamsFrm> ui;
};
