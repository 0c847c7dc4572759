#pragma once
// "Electronic Payments": the queue of card payments taken offline. It
// lists and totals the queue, lets a row's payer and card be corrected,
// charges the unposted card rows through the card gateway, prints the
// list and removes charged rows (OK) or every row (the clear button).
//
// A queued payment's ledger line was written pending when it was taken:
// an approval makes it a paid line with the gateway's transaction id; a
// decline reverses it in the ledger and keeps the row with the reason; a
// charge with no answer is marked unknown, with its time, and is sent
// again only when the user, asked, says so (or types the card again).

#include <QDialog>
#include <memory>

#include "platform/CurrencyU.h"

class QLineEdit;
class QPushButton;
class TDBGrid;
class TDataSource;
class TDataSet;
using TQuery = TDataSet;

namespace Ui {
class TPaymentsFrm;
}

// What a run of ProcessPayments did.
struct TPaymentsRun {
    int Approved = 0;
    int Declined = 0; // also errors and other refusals
    int Reversed = 0; // declined rows whose pending ledger line was reversed
    int Unknown = 0;  // no answer: the result is for the user to check
    int Skipped = 0;  // unknown before, or card data not readable here
    bool Stopped = false; // the gateway could not be reached, or a result not stored
    QString StopReason;
    QString NotBooked; // the charge whose result could not be stored
};

class TPaymentsFrm : public QDialog {
    Q_OBJECT
public:
    explicit TPaymentsFrm(QWidget *parent = nullptr);
    ~TPaymentsFrm() override;

    TDBGrid *PaymentsGrid;
    QLineEdit *TotalFld;
    QPushButton *EditBtn, *RefreshBtn, *ProcessBtn, *PrintBtn, *ClearBtn, *OkBtn, *CancelBtn;
    TQuery *PaymentsQry;
    TDataSource *PaymentsSrc;

    void RefreshPayments();
    // AgainUnknown: the rows whose earlier charge got no answer are charged
    // too (the user was asked).
    TPaymentsRun ProcessPayments(bool AgainUnknown = false);
    // Those rows, one line each: name, amount, status.
    static QStringList UnknownRows();
    void PrintPayments();
    void PrintPaymentColumns();

    void FormShow();
    void EditBtnClick();
    void ProcessBtnClick();
    void PrintBtnClick();
    void ClearBtnClick();
    void OkBtnClick();
    void CancelBtnClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::TPaymentsFrm> ui;
};
