#pragma once
// "Edit Payouts": the money and the payment kind of the current run-list
// row; the rest of the row is shown for reference.

#include <QDialog>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace Ui {
class TEditPayoutsFrm;
}

class TEditPayoutsFrm : public QDialog {
    Q_OBJECT
public:
    explicit TEditPayoutsFrm(QWidget *parent = nullptr);
    ~TEditPayoutsFrm() override;

    QLineEdit *NameFld, *HorseFld, *TimeFld, *DivisionFld, *PlaceFld, *MoneyFld;
    QCheckBox *CheckCk, *CashCk;
    QPushButton *OkBtn, *CancelBtn;

    void FormShow();
    // Puts the typed money and kind into the row, in edit; the caller posts.
    void OkBtnClick();
    void CancelBtnClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::TEditPayoutsFrm> ui;
};
