#pragma once
// "ACH Payments": the amount of an ACH transfer, the service's fee and the
// payment they make. The opener sets Amount, ACHFee, Total and the caption,
// shows it and reads them back after OK. The window keeps its values and
// the read-only state of the amount between uses.

#include <QDialog>
#include <memory>

#include "platform/CurrencyU.h"

class QLineEdit;
class QPushButton;

namespace Ui {
class TACHpmtFrm;
}

class TACHpmtFrm : public QDialog {
    Q_OBJECT
public:
    explicit TACHpmtFrm(QWidget *parent = nullptr);
    ~TACHpmtFrm() override;

    QLineEdit *AmountFld, *ACHFeeFld, *TotalFld;
    QPushButton *OkBtn, *CancelBtn;

    Currency Amount;
    Currency ACHFee;
    Currency Total;
    // The amount field starts empty (the opener asks for an amount).
    bool EmptyAmount = false;
    // The most that may be confirmed (a refund: the payment); 0 for no limit.
    Currency MaxAmount;

    void FormShow();
    void AmountFldChange();
    void ComputeTotal();
    // The typed amount: the currency symbol, blanks and thousands
    // separators are read past; nullopt when it is no amount. Empty reads 0.
    static std::optional<Currency> ReadAmount(const QString &Text);

protected:
    void showEvent(QShowEvent *event) override;
    void accept() override;

private:
    bool Filling = false;
    std::unique_ptr<Ui::TACHpmtFrm> ui;
};
