#pragma once
// "Post Run List": what a run-list posting sends. The caller fills the six
// choices, shows the dialog and reads them back when GlobalObj->FrmResult
// is 1 (OK); Cancel leaves -1 and the choices as they were.

#include <QDialog>
#include <memory>

class QCheckBox;
class QPushButton;

namespace Ui {
class TPostRunListFrm;
}

class TPostRunListFrm : public QDialog {
    Q_OBJECT
public:
    explicit TPostRunListFrm(QWidget *parent = nullptr);
    ~TPostRunListFrm() override;

    bool AddNew = false;
    bool AllRounds = false;
    bool OverWrite = false;
    bool RDraw = false;
    bool Standings = false;
    bool Upload = false;

    QCheckBox *DrawsCk, *StandingsCk, *UploadCk, *AddNewRecordsCk, *OverwriteCk, *AllRoundsCk;
    QPushButton *OKBtn, *CancelBtn;

    void FormShow();
    void UploadCkClick();
    void OverwriteCkClick();
    void AddNewRecordsCkClick();
    void OKBtnClick();
    void CancelBtnClick();

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    std::unique_ptr<Ui::TPostRunListFrm> ui;
};
