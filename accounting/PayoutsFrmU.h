#pragma once
// "Pay Winnings": the class's unpaid winnings (table Payouts), each row
// marked to be paid now and how: check, ACH or cash. Every mark is stored as
// it is made; OK hands the marked rows to the race engine's recording.

#include <QDialog>
#include <memory>

#include "platform/DataSetU.h"

class QPushButton;
class TDBGrid;

namespace Ui {
class TPayoutsFrm;
}

class TPayoutsFrm : public QDialog {
    Q_OBJECT
public:
    explicit TPayoutsFrm(QWidget *parent = nullptr);
    ~TPayoutsFrm() override;

    TDBGrid *PayoutsGrid;
    QPushButton *PayChecksBtn, *PayAchBtn, *PayCashBtn, *ClearPay, *OkBtn, *CancelBtn;
    TQuery *PayoutsQry;
    TUpdateSql *PayoutsUpd;
    TDataSource *PayoutsSrc;

    // The rows a payment would record wrongly: ticked to pay with no way of
    // payment or with more than one; their payees.
    QStringList UnclearRows();

    void FormShow();
    void PayChecksBtnClick();
    void PayAchBtnClick();
    void PayCashBtnClick();
    void ClearPayClick();
    void OkBtnClick();
    void CancelBtnClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void LayOutPayouts();
    // Every row marked alike, under the gauge with this caption.
    void MarkAll(const QString &caption, bool pay, bool ach, bool check, bool cash);
    std::unique_ptr<Ui::TPayoutsFrm> ui;
};
