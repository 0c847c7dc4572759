#pragma once
// "Write Checks": checks and vouchers drawn on a bank account of the
// association: the check (number, date, payee, memo) and its voucher lines
// (an account and an amount each), paging and finding the account's checks,
// printing a check on the account's stock, and voiding and deleting. A check
// is a Journal header (CCHECK) with lines by CKEY; the lines carry the
// check's date and event so that date and event views count them. The
// buttons follow the header's state.

#include <QDialog>
#include <memory>

#include "platform/DataSetU.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TDBGrid;

namespace Ui {
class TCheckFrm;
}

class TCheckFrm : public QDialog {
    Q_OBJECT
public:
    explicit TCheckFrm(QWidget *parent = nullptr);
    ~TCheckFrm() override;

    QComboBox *DrAcctCombo, *PayToCombo;
    QLineEdit *AcctBalance, *CkNo, *CkAmount, *Status, *CheckMemo;
    QDateEdit *CkDatePicker;
    QRadioButton *ContestantRadio, *VendorRadio;
    QCheckBox *VoidCk, *PrintCk, *ACHCk;
    QPushButton *CkPreviousBtn, *CkNextBtn, *CkFindBtn, *NewBtn, *EditBtn, *PostBtn, *CancelPostBtn, *DeleteBtn, *PrintBtn,
        *ACHBtn, *AddVoucherBtn, *EditVoucherBtn, *DelVoucherBtn, *OkBtn, *CancelBtn, *HelpBtn;
    TDBGrid *CkDetailGrid;
    TQuery *ChecksQry, *ChecksDetQry, *NamesQry, *VendorsQry, *AcctsLuQry, *AcctsQry;
    TUpdateSql *ChecksUpd, *ChecksDetUpd;
    TDataSource *ChecksSrc, *ChecksDetSrc;

    void FormShow();
    void FormClose();
    void RefreshAcctsLuQry();
    void RefreshBankAcct(int Account);
    void RefreshChecks();
    void RefreshDetails();
    void SetButtons();
    void SetReadOnly(bool ReadOnly);
    // False when the user chose to stay (an edit that could not be stored).
    bool SaveChanges();
    void NewCheck();
    void PrintCheck();
    void VoidChecks();

    void CkPreviousBtnClick();
    void CkNextBtnClick();
    void CkFindBtnClick();
    void NewBtnClick();
    void EditBtnClick();
    void PostBtnClick();
    void CancelPostBtnClick();
    void DeleteBtnClick();
    void PrintBtnClick();
    // Pays the current check by ACH when it is an open ACH check.
    void ProcessACH();
    void OkBtnClick();
    void CancelBtnClick();
    void DrAcctComboDropDown();
    void DrAcctComboChange(int index);
    void PayToComboDropDown();
    void PayToComboChange(int index);
    void AddVoucherBtnClick();
    void EditVoucherBtnClick();
    void DelVoucherBtnClick();
    void HelpBtnClick();
    // Enter moves the typist on: Status to Check No, Check No to Date, Date
    // to Pay to, Pay to to Memo, Memo to the voucher's Add, the lines to
    // Post, New to Date.
    void StatusKeyPress();
    void CkNoKeyPress();
    void CkDatePickerKeyPress();
    void PayToComboKeyPress();
    void CheckMemoKeyPress();
    void CkDetailGridKeyPress();
    void NewBtnKeyPress();

    // The bank account being worked on.
    int BankAccount() const { return Bank; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override { CancelBtnClick(); }

private:
    bool Editing() const;
    // An open ACH check with a customer on the service.
    bool SendsByACH();
    bool Post(); // header, then lines; false after telling the user
    // The next free check number of the bank account.
    int NextCheckNo() const;
    void Recompute();
    // True when the line dialog was closed with OK.
    bool VoucherDialog(const QString &caption, int account, const QString &memo, Currency amount);
    int Bank = 0;
    bool NumberTyped = false;
    // A check is being written or changed (New or Edit until Post or Cancel).
    bool Entry = false;
    bool Loading = false;
    std::unique_ptr<Ui::TCheckFrm> ui;
};
