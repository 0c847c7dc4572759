/*
 * Confirms an administrator by name and password, either against the local BKUsers table or
 * against the online wLogin table. Each showing empties the fields and the access level of an
 * earlier confirmation. OK first records -1 in GlobalObj->FrmResult and then hands over to one of
 * the two checks; a check that succeeds sets the level, records 1 and closes the dialog, while a
 * failed one gives its reason and leaves the dialog open for another try. Cancel and reject() both
 * end with -1.
 */
#include "AdminFrmU.h"

#include "ui_AdminFrmU.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "core/Globals.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "platform/DataSetU.h"
#include "platform/DialogsU.h"

namespace {

void Stadivo(const QString &text) { Dialogs::MessageBox(text, Dialogs::Title()); }

} // namespace

TAdminFrm::TAdminFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TAdminFrm>())
{
    ui->setupUi(this);
    UserNameFld = ui->UserNameFld;
    PasswordFld = ui->PasswordFld;
    BackOfficeCk = ui->BackOfficeCk;
    OkBtn = ui->OkBtn;
    CancelBtn = ui->CancelBtn;
    connect(OkBtn, &QPushButton::clicked, this, &TAdminFrm::OkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TAdminFrm::CancelBtnClick);
    connect(BackOfficeCk, &QCheckBox::clicked, this, &TAdminFrm::BackOfficeCkClick);
}

TAdminFrm::~TAdminFrm() = default;

void TAdminFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centred on the main window.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != this && w->objectName() == QStringLiteral("MainFrm") && w->isVisible())
            move(w->frameGeometry().center() - rect().center());
    FormShow();
}

void TAdminFrm::FormShow()
{
    Access.clear();
    UserNameFld->clear();
    PasswordFld->clear();
    UserNameFld->setFocus();
}

// Name, password and access level are tested in that order, so the message about missing rights
// comes only after a right password.
void TAdminFrm::CheckLocal()
{
    auto q = LocalQuery(QStringLiteral("SELECT * FROM BKUsers WHERE UName = :UName"));
    q->ParamByName(QStringLiteral("UName")) = UserNameFld->text();
    q->Open();
    if (q->IsEmpty()) {
        Stadivo(QStringLiteral("UserName does not exist!"));
        UserNameFld->setFocus();
    } else if (!CheckUserPassWord(q->FieldByName(QStringLiteral("USERID"))->AsInteger(),
                                  q->FieldByName(QStringLiteral("UPASS"))->AsString(), PasswordFld->text())) {
        Stadivo(QStringLiteral("Incorrect Password!"));
        PasswordFld->setFocus();
    } else if (q->FieldByName(QStringLiteral("ACCESS"))->AsString() != QStringLiteral("Admin")) {
        Stadivo(QStringLiteral("User does not have Admin access rights!"));
        PasswordFld->setFocus();
    } else {
        Access = QStringLiteral("Admin");
        GlobalObj->FrmResult = 1;
        done(mrOk);
    }
}

// The service keeps these passwords its own way; the row is read, compared
// and let go at once.
void TAdminFrm::CheckBackOffice()
{
    // These three locals carry the outcome out of the inner block, so the query is closed and
    // destroyed before a message box waits for the user.
    bool found = false;
    bool matches = false;
    QString access;
    {
        TQuery q;
        OnService(q);
        q.SetSQL(QStringLiteral("SELECT * FROM wLogin WHERE UserName = :UserName"));
        q.ParamByName(QStringLiteral("UserName")) = UserNameFld->text();
        q.Open();
        if (!q.IsEmpty()) {
            found = true;
            matches = PassWordMatches(q.FieldByName(QStringLiteral("UPASSWORD"))->AsString(), PasswordFld->text());
            access = q.FieldByName(QStringLiteral("UACCESS"))->AsString();
        }
        q.Close();
    }
    if (!found) {
        Dialogs::ShowMessage(QStringLiteral("UserName does not exist!"));
        UserNameFld->setFocus();
    } else if (!matches) {
        Stadivo(QStringLiteral("Incorrect Password!"));
        PasswordFld->setFocus();
    } else if (access == QStringLiteral("Power") || access == QStringLiteral("Admin")) {
        Access = access;
        GlobalObj->FrmResult = 1;
        done(mrOk);
    } else {
        Stadivo(QStringLiteral("User does not have proper credentials to gain access!"));
        PasswordFld->setFocus();
    }
}

void TAdminFrm::OkBtnClick()
{
    // Recorded before the check, so a 1 left by an earlier confirmation cannot outlast a failed
    // try.
    GlobalObj->FrmResult = -1;
    if (!BackOfficeCk->isChecked())
        CheckLocal();
    else if (ServerMod->CLConnected)
        CheckBackOffice();
}

void TAdminFrm::BackOfficeCkClick()
{
    // The slot hangs on clicked, which setChecked does not emit, so taking the tick back here does
    // not call it again.
    if (BackOfficeCk->isChecked() && !ServerMod->CLConnected) {
        Dialogs::ShowMessage(QStringLiteral("You must be connected to the server."));
        BackOfficeCk->setChecked(false);
    }
}

void TAdminFrm::CancelBtnClick()
{
    GlobalObj->FrmResult = -1;
    // done() is called directly: reject() is overridden to come here, and calling it would
    // recurse.
    done(-1);
}

// Escape and the window's close button reach a dialog through reject(); sending them to Cancel
// gives -1 instead of QDialog's usual 0.
void TAdminFrm::reject()
{
    CancelBtnClick();
}
