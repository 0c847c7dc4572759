#pragma once
// The "Form 1099s" window: the payees that the association paid by check in
// the tax year, at least the threshold each, by vendor or by contestant; the
// selected payees' information returns printed on the pre-printed forms,
// two to a page, and on request the 1096 transmittal form. Tax numbers are
// printed whole on the forms and nowhere else.

#include <QDialog>
#include <QList>
#include <memory>

#include "platform/CurrencyU.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TDBGrid;
class TDataSet;
class TDataSource;
using TQuery = TDataSet;

namespace Ui {
class TForm1099Frm;
}

// One payee's checks of a kind, as the journal sums them.
struct T1099Check {
    int VendID = 0; // a check to a vendor; else to the contestant
    int RiderID = 0;
    Currency Amount;
};

struct T1099Payee {
    int VendID = 0;
    int RiderID = 0;
    Currency Total;
};

// The payees whose checks total at least Threshold: a check to a vendor
// counts for the vendor, any other for its contestant; in the order first
// met.
QList<T1099Payee> Payees1099(const QList<T1099Check> &Checks, Currency Threshold);

class TForm1099Frm : public QDialog {
    Q_OBJECT
public:
    explicit TForm1099Frm(QWidget *parent = nullptr);
    ~TForm1099Frm() override;

    QLineEdit *AmountFld;
    QSpinBox *YearFld;
    QCheckBox *PayoutsCk, *SelectAllCk;
    QPushButton *RefreshBtn, *PrintBtn, *OkBtn;
    QLabel *StatusLbl;
    TDBGrid *JournalGrid;
    TQuery *JournalQry;
    TDataSource *JournalSrc;

    void FormShow();
    // Builds the list; with Tell, a threshold that is no amount is said.
    void RefreshJournal(bool Tell = false);
    void SelectAllCkClick();
    void PrintBtnClick();
    void Print1099();

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::TForm1099Frm> ui;
};
