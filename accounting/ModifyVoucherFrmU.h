#pragma once
// The voucher line dialog of "Write Checks": the account, memo and amount
// of one line of a check. OK takes the values only when they are good (an
// account of the chart, an amount); otherwise it says why and stays open.

#include <QDialog>
#include <memory>

#include "platform/CurrencyU.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace Ui {
class TModifyVoucherFrm;
}

class TModifyVoucherFrm : public QDialog {
    Q_OBJECT
public:
    explicit TModifyVoucherFrm(QWidget *parent = nullptr);
    ~TModifyVoucherFrm() override;

    int Account = 0;
    QString AcctDesc, RMemo;
    Currency Amount;

    QComboBox *AcctCombo;
    QLineEdit *MemoFld, *AmountFld;
    QPushButton *OkBtn, *CancelBtn, *HelpBtn;

    void FormShow();
    void OkBtnClick();
    void AcctComboDropDown();

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::TModifyVoucherFrm> ui;
};
