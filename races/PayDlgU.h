#pragma once
// "Round Payout": the purse parameters of the current class round and the
// purse they make, edited by hand for the next payout run of the round.

#include <QDialog>
#include <memory>

#include "platform/CurrencyU.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace Ui {
class TPayDlg;
}

class TPayDlg : public QDialog {
    Q_OBJECT
public:
    explicit TPayDlg(QWidget *parent = nullptr);
    ~TPayDlg() override;

    QLineEdit *pEntries, *pRiders, *pFee, *pPercent, *pAdded, *pMoney;
    QCheckBox *MaintainCk;
    QPushButton *OkBtn, *CancelBtn;

    // Entries x riders x fee x percent / 100 + added, in money units.
    static Currency Money(int Entries, int Riders, Currency Fee, double Percent, Currency Added);
    // "1,300.00".
    static QString MoneyText(Currency Value);

    void FormShow();
    // Leaving one of the five edits: the purse they make now.
    void FieldExit();
    void OkBtnClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::TPayDlg> ui;
};
