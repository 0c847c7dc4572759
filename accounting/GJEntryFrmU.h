#pragma once
// "General Journal Data Entry": general-journal lines typed into the user's
// own scratch list (date, check number, vendor or contestant, account, memo,
// debit, credit), then posted all at once as journal lines. Posting moves
// the lines: they leave the scratch list in the same unit of work, so a
// second Post adds nothing.

#include <QDialog>
#include <memory>

#include "platform/DataSetU.h"

class QLabel;
class QPushButton;
class TDBGrid;
class TDBNavigator;

namespace Ui {
class TGJEntryFrm;
}

class TGJEntryFrm : public QDialog {
    Q_OBJECT
public:
    explicit TGJEntryFrm(QWidget *parent = nullptr);
    ~TGJEntryFrm() override;

    TDBNavigator *GJEntryNav;
    TDBGrid *EntryGrid;
    QPushButton *RefreshBtn, *PostBtn, *CancelBtn;
    QLabel *TotalsLbl;
    TQuery *GJEntryQry, *VendorsQry, *NamesQry;
    TUpdateSql *GJEntryUpd;
    TDataSource *GJEntrySrc;

    void FormShow();
    void RefreshBtnClick();
    void PostBtnClick();
    void CancelBtnClick();
    // Writes the scratch lines to the journal and removes them; false when
    // nothing was posted (refused, or a database error told the user).
    bool PostEntries();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ShowTotals();
    std::unique_ptr<Ui::TGJEntryFrm> ui;
};
