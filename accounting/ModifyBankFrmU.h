#pragma once
// "Modify Bank Account Specifics": the check printing and banking data of
// the association's default bank account: the next check number of the
// winner checks, the check stock, the two signature pictures, and the bank
// data of ACH payments. The window shows the stored values when it opens
// and writes them on "Save" after a question; the numbers are shown whole
// only here.

#include <QByteArray>
#include <QDialog>
#include <memory>

#include "platform/DataSetU.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Ui {
class TModifyBankFrm;
}

class TModifyBankFrm : public QDialog {
    Q_OBJECT
public:
    explicit TModifyBankFrm(QWidget *parent = nullptr);
    ~TModifyBankFrm() override;

    QLineEdit *StartNum, *BankName, *BankRoute, *AccountName, *BankAccount;
    QComboBox *CkFormsCombo;
    QLabel *Signature1, *Signature2;
    QCheckBox *Online_Banking, *SavingsCk;
    QPushButton *OkBtn, *CancelBtn, *CutSig1Btn, *CopySig1Btn, *PasteSig1Btn, *CutSig2Btn, *CopySig2Btn, *PasteSig2Btn;
    TQuery *AcctsQry;
    TUpdateSql *AcctsUpd;
    TDataSource *AcctsQrySrc;

    void FormShow();
    void OkBtnClick();
    void CancelBtnClick();
    void CutSig1BtnClick() { Cut(1); }
    void CopySig1BtnClick() { Copy(1); }
    void PasteSig1BtnClick() { Paste(1); }
    void CutSig2BtnClick() { Cut(2); }
    void CopySig2BtnClick() { Copy(2); }
    void PasteSig2BtnClick() { Paste(2); }

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override { CancelBtnClick(); }

private:
    void Cut(int n);
    void Copy(int n);
    void Paste(int n);
    void ShowSignature(int n);
    // What the window shows differs from what it loaded.
    bool Changed() const;
    QByteArray Sig[2];
    QString Loaded;
    // The stored numbers (opened) and their masks as the boxes show them: a
    // box left at its mask keeps the stored number.
    QString StoredRoute, StoredAccount, ShownRoute, ShownAccount;
    QString Snapshot() const;
    std::unique_ptr<Ui::TModifyBankFrm> ui;
};
