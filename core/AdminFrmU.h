#pragma once
// "Restricted Access": confirms an administrator before a destructive
// command, against the local users or, with the box ticked and the online
// connection up, against the back-office logins of the online service.
// It closes with 1 (and FrmResult 1) when an administrator was confirmed,
// with -1 otherwise.

#include <QDialog>
#include <QString>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace Ui {
class TAdminFrm;
}

class TAdminFrm : public QDialog {
    Q_OBJECT
public:
    explicit TAdminFrm(QWidget *parent = nullptr);
    ~TAdminFrm() override;

    QLineEdit *UserNameFld;
    QLineEdit *PasswordFld;
    QCheckBox *BackOfficeCk;
    QPushButton *OkBtn;
    QPushButton *CancelBtn;
    // The access level of the login just confirmed ("Admin" or, through the
    // back office, "Power"); empty until one is.
    QString Access;

public slots:
    void FormShow();
    void OkBtnClick();
    void CancelBtnClick();
    void BackOfficeCkClick();

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    void CheckLocal();
    void CheckBackOffice();
    std::unique_ptr<Ui::TAdminFrm> ui;
};
