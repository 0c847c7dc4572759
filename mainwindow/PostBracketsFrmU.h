#pragma once
// "Post Brackets": what a brackets posting marks and sends. The caller
// fills the six choices, shows the dialog and reads them back when
// GlobalObj->FrmResult is 1 (OK); Cancel leaves -1 and the choices as they
// were.

#include <QDialog>
#include <memory>

class QCheckBox;
class QPushButton;

namespace Ui {
class TPostBracketsFrm;
}

class TPostBracketsFrm : public QDialog {
    Q_OBJECT
public:
    explicit TPostBracketsFrm(QWidget *parent = nullptr);
    ~TPostBracketsFrm() override;

    bool AddNew = false;
    bool OverWrite = false;
    bool RDraw = false;
    bool Results = false;
    bool Standings = false;
    bool Upload = false;

    QCheckBox *DrawsCk, *StandingsCk, *ResultsCk, *UploadCk, *AddNewRecordsCk, *OverwriteCk;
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
    std::unique_ptr<Ui::TPostBracketsFrm> ui;
};
