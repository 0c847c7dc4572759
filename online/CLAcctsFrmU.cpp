/*
 * Shows the online account held in ServerObj and writes the user's changes to the service. Showing
 * the dialog notes the current CustID and fills the boxes; edits, a new password or a sign-in to
 * another account then mark the account as changed. OK checks the fields and the connection, asks
 * for confirmation and saves, and ServerObj takes over the new values after the database has
 * accepted them. GlobalObj->FrmResult tells the outcome: 0 while open, 1 after OK and -1 after
 * Cancel.
 */
#include "CLAcctsFrmU.h"

#include "ui_CLAcctsFrmU.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include "core/AssocU.h"
#include "core/BKMsgDlgU.h"
#include "core/Globals.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "online/CLLogonFrmU.h"
#include "online/PasswordFrmU.h"
#include "online/ServerU.h"
#include "platform/DataSetU.h"
#include "platform/DialogsU.h"

TCLAcctsFrm::TCLAcctsFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TCLAcctsFrm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("CLAcctsFrm"));
    CustID_Fld = ui->CustID_Fld;
    Help1 = ui->Help1;
    ChangeBtn = ui->ChangeBtn;
    PName = ui->PName;
    Address = ui->Address;
    Address2 = ui->Address2;
    City = ui->City;
    State = ui->State;
    Zip = ui->Zip;
    Phone = ui->Phone;
    EMail = ui->EMail;
    Country = ui->Country;
    PasswordBtn = ui->PasswordBtn;
    AccountNameFld = ui->AccountNameFld;
    BankNameFld = ui->BankNameFld;
    BankRouteFld = ui->BankRouteFld;
    AccountNumberFld = ui->AccountNumberFld;
    SavingsCk = ui->SavingsCk;
    OkBtn = ui->OkBtn;
    CancelBtn = ui->CancelBtn;
    // The bank boxes count as changes too: a new account number must reach
    // the service.
    const auto changed = [this] {
        // Setting a box from code sends the same signals as typing, so Loading keeps LoadAcct from
        // marking the account as changed.
        if (!SysObj->UpDating && !Loading)
            UpdateAcct = true;
    };
    for (QLineEdit *e : {PName, Address, Address2, City, State, Zip, Phone, EMail, AccountNameFld, BankNameFld,
                         BankRouteFld, AccountNumberFld})
        connect(e, &QLineEdit::textChanged, this, changed);
    connect(Country, &QComboBox::currentTextChanged, this, changed);
    connect(SavingsCk, &QCheckBox::toggled, this, changed);
    connect(OkBtn, &QPushButton::clicked, this, &TCLAcctsFrm::OkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TCLAcctsFrm::CancelBtnClick);
    connect(ChangeBtn, &QPushButton::clicked, this, &TCLAcctsFrm::ChangeBtnClick);
    connect(PasswordBtn, &QPushButton::clicked, this, &TCLAcctsFrm::PasswordBtnClick);
    connect(Help1, &QPushButton::clicked, this, &TCLAcctsFrm::Help1Click);
}

TCLAcctsFrm::~TCLAcctsFrm() = default;

void TCLAcctsFrm::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    FormShow();
}

void TCLAcctsFrm::FormShow()
{
    GlobalObj->FrmResult = 0;
    // Stays fixed while the dialog is open, even when ChangeBtnClick signs in to another account.
    // OkBtnClick and SaveAcct compare against it to notice the switch.
    ShownCustID = ServerObj->CustID;
    // The countries are copied once from the sign-in form's list. Without that form the list stays
    // empty, and the next showing tries again.
    if (Country->count() == 0 && CLLogonFrm) {
        // The first item added to an empty combo becomes current and signals a change; Loading is
        // not set yet, so the signal is blocked here.
        const QSignalBlocker quiet(Country);
        for (int i = 0; i < CLLogonFrm->CountryFld->count(); ++i)
            Country->addItem(CLLogonFrm->CountryFld->itemText(i));
    }
    LoadAcct();
}

void TCLAcctsFrm::LoadAcct()
{
    const TServerObj &o = *ServerObj;
    // What the account holds is not a change of it.
    Loading = true;
    setWindowTitle(QStringLiteral("Stadivo Online Account"));
    CustID_Fld->setText(QString::number(o.CustID));
    if (PName->isEnabled())
        PName->setFocus();
    // A password entered for the account shown before must not be kept for the one loaded now.
    Password.clear();
    Question = o.Question;
    Answer = o.Answer;
    PName->setText(o.RName);
    Address->setText(o.Address);
    Address2->setText(o.Address2);
    City->setText(o.City);
    State->setText(o.State);
    Zip->setText(o.Zip);
    Phone->setText(o.Phone);
    EMail->setText(o.EMail);
    Country->setCurrentText(o.Country.isEmpty() ? QStringLiteral("United States") : o.Country);
    BankNameFld->setText(o.Bank_Name);
    // Never shown whole: a new number is typed over the mask.
    ShownRoute = MaskedSS(o.Bank_Route);
    // The mask is remembered so that SaveAcct can tell an untouched box from a newly typed number.
    ShownAccount = MaskedSS(o.Account_Number);
    BankRouteFld->setText(ShownRoute);
    AccountNameFld->setText(o.Account_Name);
    AccountNumberFld->setText(ShownAccount);
    SavingsCk->setChecked(o.Savings);
    Loading = false;
    // Removes the yellow marks that an earlier CheckFields may have left, since the values are
    // fresh.
    for (QLineEdit *e : {PName, Zip, EMail})
        e->setStyleSheet(QString());
}

// Collects a new password, question and answer in the shared password dialog. They are held in
// this form until SaveAcct writes them, so cancelling that dialog changes nothing.
void TCLAcctsFrm::EditPassword()
{
    PasswordFrm->PasswordFld->clear();
    PasswordFrm->QuestionCombo->setCurrentText(Question);
    PasswordFrm->AnswerFld->setText(Answer);
    PasswordFrm->setWindowTitle(QStringLiteral("Reset Password"));
    if (Dialogs::ShowModal(PasswordFrm) != mrOk)
        return;
    Password = PasswordFrm->PasswordFld->text();
    Question = PasswordFrm->QuestionCombo->currentText().trimmed();
    Answer = PasswordFrm->AnswerFld->text().trimmed();
    // The password dialog outlives this call, so the typed password is not left in its box.
    PasswordFrm->PasswordFld->clear();
    // Set even when the password was left blank. SaveAcct then skips the password column, so the
    // question and answer can be changed on their own.
    ChangedPassWord = true;
    UpdateAcct = true;
}

bool TCLAcctsFrm::CheckFields()
{
    QStringList wrong;
    // Marks a bad field yellow, clears the mark of a good one and collects the names, so one
    // message lists the faults together: a blank zip and the mail "ann@home", which has no dot,
    // give "Zip, Email".
    const auto mark = [&wrong](QLineEdit *e, bool good, const char *name) {
        e->setStyleSheet(good ? QString() : QStringLiteral("background-color: yellow;"));
        if (!good)
            wrong << QString::fromLatin1(name);
    };
    mark(PName, !PName->text().trimmed().isEmpty(), "Producer Name");
    mark(Zip, !Zip->text().trimmed().isEmpty(), "Zip");
    const QString mail = EMail->text().trimmed();
    mark(EMail, !mail.isEmpty() && mail.contains(u'@') && mail.contains(u'.'), "Email");
    if (wrong.isEmpty())
        return true;
    Dialogs::MessageBox(QStringLiteral("ERROR in CheckFields: Please correct ") + wrong.join(QStringLiteral(", "))
                            + QStringLiteral(" to complete the update."),
                        Dialogs::Title());
    return false;
}

// Writes the account row and the link from the producer row to the account, then copies the values
// into ServerObj. Returns false after telling the user about a database error, which keeps the
// dialog open with the edits in it.
bool TCLAcctsFrm::SaveAcct()
{
    TServerObj &o = *ServerObj;
    // A box that still equals its mask was not edited, so the stored number is written back;
    // otherwise the mask itself would replace the real number.
    const QString route = BankRouteFld->text() == ShownRoute ? o.Bank_Route : BankRouteFld->text().trimmed();
    const QString account = AccountNumberFld->text() == ShownAccount ? o.Account_Number : AccountNumberFld->text().trimmed();
    try {
        TWork work(ServerMod->CLTransaction);
        QString sql = QStringLiteral(
            "UPDATE wNames SET LastDt = :LastDt, RName = :RName, Address = :Address, Address2 = :Address2, City = "
            ":City, State = :State, Zip = :Zip, Email = :Email, Phone = :Phone, Country = :Country, Bank_Name = "
            ":Bank_Name, Bank_Route = :Bank_Route, Account_Name = :Account_Name, Account_Number = :Account_Number, "
            "Savings = :Savings, Question = :Question, Answer = :Answer");
        // The same test guards the binding of UPassword further down. The two must agree, because
        // the parameter exists in the statement just when this line adds it.
        if (ChangedPassWord && !Password.isEmpty())
            sql += QStringLiteral(", UPassword = :UPassword");
        sql += QStringLiteral(" WHERE CustID = :CustID");
        auto q = TServerObj::Query(sql);
        q->ParamByName(QStringLiteral("LastDt")) = QDate::currentDate();
        q->ParamByName(QStringLiteral("RName")) = PName->text().trimmed();
        q->ParamByName(QStringLiteral("Address")) = Address->text().trimmed();
        q->ParamByName(QStringLiteral("Address2")) = Address2->text().trimmed();
        q->ParamByName(QStringLiteral("City")) = City->text().trimmed();
        q->ParamByName(QStringLiteral("State")) = State->text().trimmed();
        q->ParamByName(QStringLiteral("Zip")) = Zip->text().trimmed();
        q->ParamByName(QStringLiteral("Email")) = EMail->text().trimmed();
        q->ParamByName(QStringLiteral("Phone")) = Phone->text().trimmed();
        q->ParamByName(QStringLiteral("Country")) = Country->currentText().trimmed();
        q->ParamByName(QStringLiteral("Bank_Name")) = BankNameFld->text().trimmed();
        q->ParamByName(QStringLiteral("Bank_Route")) = route;
        q->ParamByName(QStringLiteral("Account_Name")) = AccountNameFld->text().trimmed();
        q->ParamByName(QStringLiteral("Account_Number")) = account;
        q->ParamByName(QStringLiteral("Savings")) = SavingsCk->isChecked();
        q->ParamByName(QStringLiteral("Question")) = Question;
        q->ParamByName(QStringLiteral("Answer")) = Answer;
        if (ChangedPassWord && !Password.isEmpty())
            q->ParamByName(QStringLiteral("UPassword")) = HashPassWord(Password); // a digest, never the password
        q->ParamByName(QStringLiteral("CustID")) = o.CustID;
        // The update names one CustID, so a count other than 1 means the account was not there to
        // change. The exception ends in the handler below, before Commit is reached.
        if (q->ExecSQL() != 1)
            throw EDatabaseError(QStringLiteral("The account ") + QString::number(o.CustID)
                                 + QStringLiteral(" is not on the service."));

        // The association's producer row follows the account only when it
        // was this workstation's account (or has none); a row of some other
        // account stays theirs and this account gets its own.
        int owner = -1;
        {
            auto p = TServerObj::Query(QStringLiteral(
                "SELECT CustID FROM wProducers WHERE ProducerID = :ProducerID AND Association = :Association"));
            p->ParamByName(QStringLiteral("ProducerID")) = o.ProducerID;
            p->ParamByName(QStringLiteral("Association")) = SysObj->Association;
            p->Open();
            // Without exactly one row the owner stays -1, which keeps a missing row apart from a
            // row whose CustID is 0.
            if (p->RecordCount() == 1)
                owner = p->FieldByName(QStringLiteral("CUSTID"))->AsInteger();
        }
        // Suppose the dialog opened with account 12 and the user signed in as 40. A row owned by
        // 12, 40 or 0 is set to 40; a row owned by 77, or no row at all, leads to NewProducer.
        if (owner == o.CustID || owner == ShownCustID || owner == 0) {
            auto u = TServerObj::Query(QStringLiteral(
                "UPDATE wProducers SET CustID = :CustID WHERE ProducerID = :ProducerID AND Association = :Association"));
            u->ParamByName(QStringLiteral("CustID")) = o.CustID;
            u->ParamByName(QStringLiteral("ProducerID")) = o.ProducerID;
            u->ParamByName(QStringLiteral("Association")) = SysObj->Association;
            u->ExecSQL();
            work.Commit();
        } else {
            work.Commit();
            o.NewProducer();
        }
    } catch (const EDatabaseError &e) {
        Dialogs::MessageBox(QStringLiteral("Your changes to the online account were not saved: ") + e.Message,
                            Dialogs::Title());
        return false;
    }
    // Copied after the database work, so a failed save leaves ServerObj with the values it had
    // before. The texts are trimmed as they were for the query, which keeps both sides equal.
    o.RName = PName->text().trimmed();
    o.Address = Address->text().trimmed();
    o.Address2 = Address2->text().trimmed();
    o.City = City->text().trimmed();
    o.State = State->text().trimmed();
    o.Zip = Zip->text().trimmed();
    o.Phone = Phone->text().trimmed();
    o.EMail = EMail->text().trimmed();
    o.Country = Country->currentText().trimmed();
    o.Bank_Name = BankNameFld->text().trimmed();
    o.Bank_Route = route;
    o.Account_Name = AccountNameFld->text().trimmed();
    o.Account_Number = account;
    o.Savings = SavingsCk->isChecked();
    o.Question = Question;
    o.Answer = Answer;
    // Called once ServerObj holds the new values, not before.
    o.ProducerFollowsAccount();
    Password.clear();
    ChangedPassWord = false;
    // The saved state is now the current one, so a later OK without edits closes without another
    // save.
    UpdateAcct = false;
    return true;
}

void TCLAcctsFrm::OkBtnClick()
{
    // Signing in to another account counts as a change even when no box was edited, because the
    // producer row may have to follow it.
    if (ServerObj->CustID != ShownCustID)
        UpdateAcct = true;
    // With nothing to save, the dialog closes as OK without checking the fields or needing a
    // connection.
    if (!UpdateAcct) {
        GlobalObj->FrmResult = 1;
        done(mrOk);
        return;
    }
    if (!CheckFields())
        return;
    // Tested before the question, so the user is not asked to confirm a save that cannot start.
    // The dialog stays open with the edits.
    if (!ServerMod->CLConnected || !ServerObj->isCLConnected()) {
        ServerObj->NoServerMsg();
        return;
    }
    if (Dialogs::MessageBox(QStringLiteral("Do you want to save changes?"), Dialogs::Title(), TMsgButtons::YesNo,
                            TMsgKind::Confirmation)
        != mrYes) {
        // Nothing goes to the service; the account signed in stays the
        // workstation's, as after a save.
        GlobalObj->FrmResult = 1;
        done(mrOk);
        return;
    }
    if (!SaveAcct())
        return;
    GlobalObj->FrmResult = 1;
    done(mrOk);
}

void TCLAcctsFrm::CancelBtnClick()
{
    GlobalObj->FrmResult = -1;
    // The form object can be shown again, so an unsaved password is dropped here.
    Password.clear();
    done(mrCancel);
}

// Offers the current CustID in the sign-in form and, after a successful sign-in, reloads the boxes
// from ServerObj, replacing unsaved edits. It calls LoadAcct and not FormShow, because FormShow
// would overwrite ShownCustID and hide the switch from OkBtnClick.
void TCLAcctsFrm::ChangeBtnClick()
{
    CLLogonFrm->SigninOnly = true;
    CLLogonFrm->CustID = ServerObj->CustID;
    if (Dialogs::ShowModal(CLLogonFrm) == mrOk)
        LoadAcct();
}

void TCLAcctsFrm::PasswordBtnClick() { EditPassword(); }

void TCLAcctsFrm::Help1Click()
{
    // The message dialog is shared and the lines below are appended, so earlier text has to go
    // first.
    BKMsgDlg->MsgMemo->clear();
    for (const char *line :
         {"When should you change your CustID", "",
          "    1. If you want to stream to a specific header event associated to the same CustID.", "",
          "NOTE: Networking multiple computers together require that every computer in the network have ",
          "the same CustID to see the Header computer.", "", "When should you NOT change the CustID", "",
          "    1. If you have already generated or downloaded transactions under this CustID for this Association."})
        BKMsgDlg->MsgMemo->appendPlainText(QString::fromLatin1(line));
    Dialogs::ShowModal(BKMsgDlg);
}
