#pragma once
// "Electronic Payment": a card payment for the contestant selected in the
// contestant ledger, typed or swiped, charged through the card gateway or
// queued for later. It closes with OK (FrmResult 1) only when a
// payment was taken (approved or queued), so the receipt prints only then.

#include <QDialog>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace Ui {
class TPmtFrm;
}

class TPmtFrm : public QDialog {
    Q_OBJECT
public:
    explicit TPmtFrm(QWidget *parent = nullptr);
    ~TPmtFrm() override;

    QCheckBox *OnlineCk, *ReceiptCk;
    QPlainTextEdit *Banner;
    QLineEdit *editFirstName, *editLastName, *editCCNumber, *editCCExp, *editCCcid, *PmtAmount;
    QPushButton *ProcessBtn, *CancelBtn;

    void FormShow();
    void FormClose();
    void OnlineCkClick();
    void ProcessBtnClick();
    void CancelBtnClick();
    void editFirstNameChange();
    void editLastNameChange();
    void editCCNumberChange();
    void editCCExpChange();
    void editCCcidChange();
    void ProcessPayment();
    void ShowConnectionState();
    void RecalcAmount();

    // A swipe read while the dialog is open: the names and the expiry go
    // into their fields, the number shows masked (CardObj keeps it, and the
    // tracks, until the next attempt or the close).
    void SwipeFill(const QString &FName, const QString &LName, const QString &CCNum, const QString &CCExp);

    void SetBanner(const QString &Text);
    QString BannerText() const;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int r) override;

private:
    void SpaceCheck(QLineEdit *Field);
    bool Filling = false;
    bool Busy = false;
    bool Swiped = false; // the number field shows a swiped card's mask
    std::unique_ptr<Ui::TPmtFrm> ui;
};
