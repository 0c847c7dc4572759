/*
 * Runs the log-on dialog in one of two modes, chosen by NewUser, which has to be set before the
 * show because FormShow lays out the fields from it. Each show starts afresh: fields emptied,
 * press count at 0, FrmResult at -1. OK then either looks the name up in BKUsers and checks the
 * password, or hands over to NewUserOk to take a first password. FrmResult in GlobalObj carries
 * the outcome next to the dialog's own result: 1 for accepted, -1 otherwise.
 */
#include "LogonFrmU.h"

#include "ui_LogonFrmU.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include "core/AppObjU.h"
#include "core/Globals.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "platform/DataSetU.h"
#include "platform/DialogsU.h"

namespace {

void Stadivo(const QString &text) { Dialogs::MessageBox(text, Dialogs::Title()); }

} // namespace

TLogonFrm::TLogonFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TLogonFrm>())
{
    ui->setupUi(this);
    Label1 = ui->Label1;
    Label2 = ui->Label2;
    Label3 = ui->Label3;
    UserNameFld = ui->UserNameFld;
    PassWordFld = ui->PassWordFld;
    ConfirmFld = ui->ConfirmFld;
    OkBtn = ui->OkBtn;
    CancelBtn = ui->CancelBtn;
    connect(OkBtn, &QPushButton::clicked, this, &TLogonFrm::OkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TLogonFrm::CancelBtnClick);
}

TLogonFrm::~TLogonFrm() = default;

void TLogonFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Subtracting the centre of the dialog's own rectangle turns the screen's middle into a top
    // left corner: on an area centred at 960,520 a dialog centred at 200,100 goes to 760,420.
    if (const QScreen *sc = screen())
        move(sc->availableGeometry().center() - rect().center());
    FormShow();
}

void TLogonFrm::FormShow()
{
    FPresses = 0;
    UserNameFld->clear();
    PassWordFld->clear();
    ConfirmFld->clear();
    Label3->setVisible(NewUser);
    ConfirmFld->setVisible(NewUser);
    // The first user's name is fixed to SysObj->App, so only the password can be typed.
    UserNameFld->setReadOnly(NewUser);
    if (NewUser) {
        UserNameFld->setText(SysObj->App);
        PassWordFld->setFocus();
    } else {
        UserNameFld->setFocus();
    }
    GlobalObj->FrmResult = -1;
}

// Stores nothing in the database: the accepted name and password are left in UserName and
// PassWord. A refused entry keeps the dialog open and does not count as a press.
void TLogonFrm::NewUserOk()
{
    if (PassWordFld->text().isEmpty()) {
        Stadivo(QStringLiteral("You must enter a password."));
        PassWordFld->setFocus();
        return;
    }
    if (PassWordFld->text() != ConfirmFld->text()) {
        Stadivo(QStringLiteral("Passwords do not match!"));
        ConfirmFld->clear();
        ConfirmFld->setFocus();
        return;
    }
    UserName = UserNameFld->text();
    PassWord = PassWordFld->text();
    GlobalObj->FrmResult = 1;
    done(mrOk);
}

void TLogonFrm::OkBtnClick()
{
    if (NewUser) {
        NewUserOk();
        return;
    }
    const QString name = UserNameFld->text();
    const QString typed = PassWordFld->text();
    {
        // The inner block ends the query before the press is counted and the dialog closed.
        auto q = LocalQuery(QStringLiteral("SELECT * FROM BKUsers WHERE UName = :UName"));
        q->ParamByName(QStringLiteral("UName")) = name;
        q->Open();
        if (q->IsEmpty()) {
            Stadivo(QStringLiteral("UserName does not exist!"));
            UserNameFld->setFocus();
        } else if (!CheckUserPassWord(q->FieldByName(QStringLiteral("USERID"))->AsInteger(),
                                      q->FieldByName(QStringLiteral("UPASS"))->AsString(), typed)) {
            Stadivo(QStringLiteral("Password is incorrect!"));
            PassWordFld->setFocus();
        } else {
            SysObj->Association = q->FieldByName(QStringLiteral("ASSOCIATION"))->AsString();
            GlobalObj->FrmResult = 1;
        }
    }
    UserName = name;
    PassWord = typed;
    ++FPresses;
    // The fourth press ends the program whatever it typed: three guesses is all
    // a name gets.
    if (FPresses >= MaxTries) {
        GlobalObj->FrmResult = -1;
        Dialogs::ShowMessage(QStringLiteral("Too many tries, App will terminate!"));
        ApplicationTerminate();
        done(-1);
        return;
    }
    if (GlobalObj->FrmResult == 1)
        done(mrOk);
}

void TLogonFrm::CancelBtnClick()
{
    // Closes through done and not reject, since reject is overridden to come here and would call
    // itself without end.
    GlobalObj->FrmResult = -1;
    done(-1);
}

// Escape and the window's close button arrive here in a QDialog, so they too leave FrmResult at
// -1.
void TLogonFrm::reject()
{
    CancelBtnClick();
}
