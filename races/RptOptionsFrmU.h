#pragma once
// "Report Options": the choices every race report reads from SysObj. The
// dialog keeps its check states between uses; each report handler presets
// only what its report needs (Prepare). It closes with OK or Cancel, and
// leaves FrmResult 1 after OK, -1 otherwise.

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Ui {
class TRptOptionsFrm;
}

// The report a handler prepares the dialog for.
enum class TRptPreset {
    ByName,      // run list by name
    ByTime,      // run list by time
    ByDraw,      // run list by draw order
    ByRun,       // run list by run order
    Scorekeeper, // scorekeeper sheet
    Carryovers,  // carry-over report
    Standings,   // standings and averages
    Payouts,     // results
    Charges,     // the charges page's list
};

class TRptOptionsFrm : public QDialog {
    Q_OBJECT
public:
    explicit TRptOptionsFrm(QWidget *parent = nullptr);
    ~TRptOptionsFrm() override;

    QCheckBox *LastCk, *ByLastCk, *HorsesCk, *MemberCk, *QualifiersCk, *CarryoversCk, *TimesCk, *OmitLinesCk;
    QCheckBox *ShadowCk, *TimersCk, *DragCk, *DescendingCk;
    QComboBox *hFont, *tFont;
    QLineEdit *LinesPerPage, *Start, *Finish;
    QLabel *StartLbl, *FinishLbl;
    QPushButton *OkBtn, *CancelBtn;

    // Enables, disables and ticks the boxes as the report wants them, and
    // shows "Draw Start"/"Draw Finish" only for the draw-ordered reports.
    void Prepare(TRptPreset Preset);

    void FormShow();
    void LastCkClick();
    void OkBtnClick();
    void CancelBtnClick();

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    std::unique_ptr<Ui::TRptOptionsFrm> ui;
};
