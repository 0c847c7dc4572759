#pragma once
// The point-of-sale "Payment" dialog: a card payment for the account open
// on the sale screen, keyed (fields or keypad) or swiped, charged through
// the card gateway or queued. It closes with OK (FrmResult 1) only after a
// payment was taken (approved or queued); LastFour then holds its card's last four
// digits for the receipt. Card data is wiped after every attempt.

#include <QDialog>
#include <QString>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace Ui {
class TRetailPmtFrm;
}

class TRetailPmtFrm : public QDialog {
    Q_OBJECT
public:
    explicit TRetailPmtFrm(QWidget *parent = nullptr);
    ~TRetailPmtFrm() override;

    QPlainTextEdit *Banner;
    QCheckBox *OnlineCk;
    QCheckBox *ReceiptCk;
    QPushButton *ProcessBtn;
    QPushButton *CancelBtn;
    QLineEdit *editFirstName;
    QLineEdit *editLastName;
    QTabWidget *PageControl;
    QLineEdit *editCCNumber;
    QLineEdit *editCCExp;
    QLineEdit *editCCcid;
    QLineEdit *PmtAmount;
    QPushButton *CardEditBtn;
    QPushButton *ExpEditBtn;
    QPushButton *CIDEditBtn;

    QString LastFour;

    // A swipe read while the dialog shows: the names, the masked number
    // and the expiry from CardObj, whose tracks are charged on "Process".
    void TakeSwipe();
    bool Swiped() const { return FSwiped; }

public slots:
    void FormShow();
    void FormClose();
    void OnlineCkClick();
    void ProcessBtnClick();
    void CancelBtnClick();
    void CardEditBtnClick();
    void ExpEditBtnClick();
    void CIDEditBtnClick();
    void editCCNumberChange(const QString &Text);
    void editCCExpChange(const QString &Text);
    void editCCcidChange(const QString &Text);

public:
    void ProcessPayment();
    void ShowConnectionState();
    void RecalcAmount();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void SetBanner(const QString &Text);
    // The keypad's digits as typed, false when it was cancelled.
    bool Keypad(const QString &Caption, QString &Digits);
    void DropSwipe();
    void WipeFields();
    bool FSwiped = false;
    std::unique_ptr<Ui::TRetailPmtFrm> ui;
};
