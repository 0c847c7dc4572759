#pragma once
// "User Logon": the log-on dialog of the start-up. OK checks the typed name
// and password against BKUsers; the fourth press that fails too ends the
// program. With NewUser set it instead lets the person at the keyboard
// choose the password of the program's first user.

#include <QDialog>
#include <QString>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace Ui {
class TLogonFrm;
}

class TLogonFrm : public QDialog {
    Q_OBJECT
public:
    explicit TLogonFrm(QWidget *parent = nullptr);
    ~TLogonFrm() override;

    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    QLineEdit *UserNameFld;
    QLineEdit *PassWordFld;
    QLineEdit *ConfirmFld;
    QPushButton *OkBtn;
    QPushButton *CancelBtn;

    // What was typed when OK was last pressed.
    QString UserName;
    QString PassWord;
    // Set by the caller before showing: choose the first user's password.
    bool NewUser = false;

    static constexpr int MaxTries = 4;
    int Presses() const { return FPresses; }

public slots:
    void FormShow();
    void OkBtnClick();
    void CancelBtnClick();

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    void NewUserOk();
    std::unique_ptr<Ui::TLogonFrm> ui;
    int FPresses = 0;
};
