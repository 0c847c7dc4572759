/*
 * Declares a dialog whose button handlers call the account methods: Signin, or CheckAcct followed
 * by RegisterAcct. They hand their result on through AccountExists and ServerObj->CustID, from
 * which Stuff_WebObj loads the details.
 */
#pragma once
// "Stadivo Accounts": signs the workstation in to an account of the online
// service, or registers one, after which ServerObj holds the account. It
// closes with OK only when accepted (FrmResult then 1; -1
// cancelled, 0 closed otherwise).

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTextEdit;
class QWidget;

namespace Ui {
class TCLLogonFrm;
}

class TCLLogonFrm : public QDialog {
    Q_OBJECT
public:
    explicit TCLLogonFrm(QWidget *parent = nullptr);
    ~TCLLogonFrm() override;

    // True once a password match or a registration has settled the account; Stuff_WebObj loads
    // nothing without it.
    bool AccountExists = false;
    int CustID = 0;
    // Set before the dialog is shown: a successful sign-in then closes it, and the button to the
    // Register page stays hidden.
    bool SigninOnly = false;

    QTabWidget *PageControl1;
    QWidget *SigninTab, *RegisterTab, *EulaTab;
    QLineEdit *SigninEmail, *SigninPassword;
    QLabel *ForgotPassword;
    QPushButton *SigninBtn;
    QLineEdit *NameFld, *AddressFld, *Address2Fld, *CityFld, *StateFld, *ZipFld, *PhoneFld, *EmailFld, *PasswordFld;
    QComboBox *CountryFld;
    QCheckBox *EulaCk;
    QLabel *EulaLabel;
    QPushButton *RegisterBtn;
    QTextEdit *EULA;
    QPushButton *CancelBtn, *GotoSigninBtn, *GotoRegisterBtn, *BackBtn, *OkBtn;

    bool Signin(const QString &EmailStr, const QString &PasswordStr);
    bool CheckAcct(const QString &EmailStr, const QString &PasswordStr);
    bool RegisterAcct();
    // Returns the customer number, 0 for a free address, or -1 when the address is taken or the
    // match is not unique.
    int OwnerOf(const QString &EmailStr, const QString &PasswordStr);
    void Stuff_WebObj();

    void FormShow();
    void SigninBtnClick();
    void RegisterBtnClick();
    void ForgotPasswordClick();
    void EulaLabelClick();
    void BackBtnClick();
    void GotoRegisterBtnClick();
    void GotoSigninBtnClick();
    void OkBtnClick();
    void CancelBtnClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ShowPage(QWidget *page);
    std::unique_ptr<Ui::TCLLogonFrm> ui;
};
