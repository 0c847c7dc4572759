#pragma once
// "Import Contestants" from another association: the associations of the
// database to pick the one to copy from. OK leaves the query open on the
// picked row for the caller to read.

#include <QDialog>
#include <memory>

#include "platform/DataSetU.h"

class QPushButton;
class TDBGrid;

namespace Ui {
class TImpContestantsFrm;
}

class TImpContestantsFrm : public QDialog {
    Q_OBJECT
public:
    explicit TImpContestantsFrm(QWidget *parent = nullptr);
    ~TImpContestantsFrm() override;

    TQuery *Associations;
    TDataSource *AssocSrc;
    TDBGrid *AssocGrid;
    QPushButton *OKBtn, *CancelBtn;

    // The picked association, empty when there is none.
    QString Picked() const;

    void FormShow();
    void CancelBtnClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::TImpContestantsFrm> ui;
};

extern TImpContestantsFrm *ImpContestantsFrm;
