#pragma once
// "Stadivo Online Account": the online account the workstation is signed
// in to (name, address, the bank account kept with it, a new password with
// its secret question), saved to the service, and the association's
// producer row linked to it. OK returns 1 only once what was changed is
// saved; a box that fails its check keeps the dialog open.

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace Ui {
class TCLAcctsFrm;
}

class TCLAcctsFrm : public QDialog {
    Q_OBJECT
public:
    explicit TCLAcctsFrm(QWidget *parent = nullptr);
    ~TCLAcctsFrm() override;

    bool UpdateAcct = false;
    bool ChangedPassWord = false;
    // The working copy; an empty password means the stored one stays.
    QString Password;
    // The bank numbers as the boxes show them (masked): a box left so keeps
    // the account's number.
    QString ShownRoute, ShownAccount;
    QString Question;
    QString Answer;

    QLineEdit *CustID_Fld;
    QPushButton *Help1;
    QPushButton *ChangeBtn;
    QLineEdit *PName, *Address, *Address2, *City, *State, *Zip, *Phone, *EMail;
    QComboBox *Country;
    QPushButton *PasswordBtn;
    QLineEdit *AccountNameFld, *BankNameFld, *BankRouteFld, *AccountNumberFld;
    QCheckBox *SavingsCk;
    QPushButton *OkBtn;
    QPushButton *CancelBtn;

    void LoadAcct();
    void EditPassword();
    bool CheckFields();
    // Writes the account and links the producer row; false with the reason
    // shown when the service refused it.
    bool SaveAcct();

    void FormShow();
    void OkBtnClick();
    void CancelBtnClick();
    void ChangeBtnClick();
    void PasswordBtnClick();
    void Help1Click();

protected:
    void showEvent(QShowEvent *e) override;

private:
    // The account the dialog opened on: its producer row may follow a
    // change of account, another account's row never.
    int ShownCustID = 0;
    bool Loading = false;
    std::unique_ptr<Ui::TCLAcctsFrm> ui;
};

extern TCLAcctsFrm *CLAcctsFrm;
