#pragma once
// "Import Contestants": which field each column of a contestants file
// holds, in column order; the name fields first. The chosen lists keep
// their contents for the whole run, so the next import starts from them.

#include <QDialog>
#include <memory>

#include "core/ImportCalcU.h"

class QCheckBox;
class QListWidget;
class QPushButton;
class QToolButton;

namespace Ui {
class TImportSeqFrm;
}

class TImportSeqFrm : public QDialog {
    Q_OBJECT
public:
    explicit TImportSeqFrm(QWidget *parent = nullptr);
    ~TImportSeqFrm() override;

    QListWidget *NameList1, *NameList2, *ListBox1, *ListBox2;
    QCheckBox *ImportContestant;
    QToolButton *AddNameBtn, *DelNameBtn, *NameUpBtn, *NameDwnBtn;
    QToolButton *AddFldBtn, *RemoveFldBtn, *MoveUp, *MoveDown, *ClearFldsBtn;
    QPushButton *OKBtn, *CancelBtn, *HelpBtn;

    // The chosen lists as the readers take them.
    ImportCalc::TContestantLayout Layout() const;

    void AddNameBtnClick();
    void DelNameBtnClick();
    void NameUpBtnClick();
    void NameDwnBtnClick();
    void AddFldBtnClick();
    void RemoveFldBtnClick();
    void MoveUpClick();
    void MoveDownClick();
    void ClearFldsBtnClick();
    void ImportContestantClick();
    void HelpBtnClick();

private:
    std::unique_ptr<Ui::TImportSeqFrm> ui;
};

extern TImportSeqFrm *ImportSeqFrm;
