/*
 * Drives a three-page dialog that finds or stores an account in the service's wNames table. Signin
 * compares the typed password with the rows for an address and puts the number it finds in
 * ServerObj->CustID; registration passes through the checks of RegisterBtnClick, CheckAcct and
 * RegisterAcct. Both routes end in Stuff_WebObj, which reads the row for that number into
 * ServerObj and the Register boxes, and does nothing unless AccountExists was set first. ShowPage
 * switches page and buttons together, and GlobalObj->FrmResult tells the caller how the dialog
 * ended.
 */
#include "CLLogonFrmU.h"

#include "ui_CLLogonFrmU.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>

#include "core/Globals.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "online/ServerU.h"
#include "platform/DataSetU.h"
#include "platform/DialogsU.h"

namespace {

QString S(TQuery &q, const char *name) { return q.FieldByName(QLatin1String(name))->AsString(); }

void Stadivo(const QString &text) { Dialogs::MessageBox(text, Dialogs::Title()); }

// The pieces join into one string with nothing between them, so a piece that ends in mid-sentence
// carries its own trailing space. The constructor decodes the text as UTF-8.
const char *EulaText =
    "END USER LICENSE AGREEMENT\n\n"
    "This program and the Stadivo online service are licensed, not sold, to the producer who installs "
    "them. The producer may use the program on the workstations of one office and may store the "
    "office's event data on the Stadivo service for as long as the account is kept in good standing.\n\n"
    "The data that the producer posts to the service (events, run lists, results, contestants and "
    "their messages) remains the producer's; Stadivo keeps it only to provide the service and passes "
    "it to no one else.\n\n"
    "The program and the service are provided as they are. Stadivo is not liable for lost entries, "
    "payouts or profits arising from their use.";

} // namespace

// The widget pointers are copies of those in ui, so they can be read only after setupUi has made
// the widgets; the widgets themselves belong to the dialog.
TCLLogonFrm::TCLLogonFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TCLLogonFrm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("CLLogonFrm"));
    PageControl1 = ui->PageControl1;
    SigninTab = ui->SigninTab;
    RegisterTab = ui->RegisterTab;
    EulaTab = ui->EulaTab;
    SigninEmail = ui->SigninEmail;
    SigninPassword = ui->SigninPassword;
    ForgotPassword = ui->ForgotPassword;
    SigninBtn = ui->SigninBtn;
    NameFld = ui->NameFld;
    AddressFld = ui->AddressFld;
    Address2Fld = ui->Address2Fld;
    CityFld = ui->CityFld;
    StateFld = ui->StateFld;
    ZipFld = ui->ZipFld;
    PhoneFld = ui->PhoneFld;
    CountryFld = ui->CountryFld;
    EmailFld = ui->EmailFld;
    PasswordFld = ui->PasswordFld;
    EulaCk = ui->EulaCk;
    EulaLabel = ui->EulaLabel;
    RegisterBtn = ui->RegisterBtn;
    EULA = ui->EULA;
    CancelBtn = ui->CancelBtn;
    GotoSigninBtn = ui->GotoSigninBtn;
    GotoRegisterBtn = ui->GotoRegisterBtn;
    BackBtn = ui->BackBtn;
    OkBtn = ui->OkBtn;
    // A starting choice, which Stuff_WebObj replaces with the country of a loaded account. In a
    // combo box that cannot be edited, setCurrentText changes nothing unless the list holds
    // exactly this text.
    CountryFld->setCurrentText(QStringLiteral("United States"));
    EULA->setPlainText(QString::fromUtf8(EulaText));

    connect(SigninBtn, &QPushButton::clicked, this, &TCLLogonFrm::SigninBtnClick);
    connect(RegisterBtn, &QPushButton::clicked, this, &TCLLogonFrm::RegisterBtnClick);
    connect(ForgotPassword, &QLabel::linkActivated, this, &TCLLogonFrm::ForgotPasswordClick);
    connect(EulaLabel, &QLabel::linkActivated, this, &TCLLogonFrm::EulaLabelClick);
    connect(BackBtn, &QPushButton::clicked, this, &TCLLogonFrm::BackBtnClick);
    connect(GotoRegisterBtn, &QPushButton::clicked, this, &TCLLogonFrm::GotoRegisterBtnClick);
    connect(GotoSigninBtn, &QPushButton::clicked, this, &TCLLogonFrm::GotoSigninBtnClick);
    connect(OkBtn, &QPushButton::clicked, this, &TCLLogonFrm::OkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TCLLogonFrm::CancelBtnClick);
    // Enter moves on through the boxes (see eventFilter).
    for (QWidget *w : {static_cast<QWidget *>(SigninEmail), static_cast<QWidget *>(SigninPassword),
                       static_cast<QWidget *>(SigninBtn), static_cast<QWidget *>(NameFld),
                       static_cast<QWidget *>(AddressFld), static_cast<QWidget *>(Address2Fld),
                       static_cast<QWidget *>(CityFld), static_cast<QWidget *>(StateFld),
                       static_cast<QWidget *>(ZipFld), static_cast<QWidget *>(PhoneFld),
                       static_cast<QWidget *>(CountryFld), static_cast<QWidget *>(EmailFld),
                       static_cast<QWidget *>(PasswordFld), static_cast<QWidget *>(EulaCk)})
        w->installEventFilter(this);
}

// Defined here because the header only forward-declares Ui::TCLLogonFrm, and unique_ptr needs the
// complete type to delete it.
TCLLogonFrm::~TCLLogonFrm() = default;

// Resets the dialog through FormShow whenever it is shown, so a reused instance starts again on an
// empty sign-in page.
void TCLLogonFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Puts the dialog's middle on the middle of the free screen area. With a free area of 1920 x
    // 1040 at 0,0 and a dialog of 400 x 300, the centres are 959,519 and 199,149, so it moves to
    // 760,370. With no screen it stays where it is.
    if (QScreen *s = QApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    FormShow();
}

// Turns Enter into "next box" or into a click, depending on the widget that has the focus. Other
// events, and other keys, go on to QDialog unchanged.
bool TCLLogonFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    // The cast relies on the type test above: only a KeyPress event is a QKeyEvent here.
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return QDialog::eventFilter(watched, event);
    // The order in which Enter walks the Register page. A box added to the page needs a place here
    // and in the constructor's installEventFilter list.
    const QList<QWidget *> chain{NameFld, AddressFld, Address2Fld, CityFld, StateFld,
                                 ZipFld,  PhoneFld,   CountryFld,  EmailFld, PasswordFld, EulaCk};
    // EulaCk is tested before the chain is searched, which keeps at + 1 inside the list:
    // PasswordFld is at 9 and leads to EulaCk at 10, while EulaCk itself would lead to 11, past
    // the end.
    if (watched == SigninEmail)
        SigninPassword->setFocus();
    else if (watched == SigninPassword || watched == SigninBtn)
        SigninBtn->click();
    else if (watched == EulaCk)
        RegisterBtn->click();
    else if (const int at = chain.indexOf(static_cast<QWidget *>(watched)); at >= 0)
        chain.at(at + 1)->setFocus();
    else
        return QDialog::eventFilter(watched, event);
    // Swallows the key, since QDialog would otherwise also take Enter as a press of its default
    // button.
    return true;
}

// The one place where the page changes. The buttons are set from the page each time, so a handler
// that shows or hides one by hand must do so after this call.
void TCLLogonFrm::ShowPage(QWidget *page)
{
    PageControl1->setCurrentWidget(page);
    const bool signin = page == SigninTab;
    const bool registration = page == RegisterTab;
    const bool licence = page == EulaTab;
    BackBtn->setVisible(licence);
    GotoSigninBtn->setVisible(registration);
    // SigninOnly takes away the way to the Register page. It is read when a page is shown, so the
    // caller sets it before showing the dialog.
    GotoRegisterBtn->setVisible(signin && !SigninOnly);
    // OK is hidden on each change of page; RegisterBtnClick shows it again once a registration has
    // succeeded.
    OkBtn->setVisible(false);
    CancelBtn->setVisible(!licence);
}

// ---------------------------------------------------------------- handlers

void TCLLogonFrm::FormShow()
{
    // Stays 0 when the dialog is closed by neither an accepting step nor Cancel, so that a result
    // from an earlier dialog is not taken for this one's.
    GlobalObj->FrmResult = 0;
    // Without the tab bar the user cannot change pages past ShowPage, which would leave the wrong
    // buttons showing.
    PageControl1->tabBar()->hide();
    ShowPage(SigninTab);
    // Only the sign-in boxes are emptied; the Register boxes keep what they held from an earlier
    // showing.
    SigninPassword->clear();
    SigninEmail->clear();
    SigninEmail->setFocus();
}

// Signs in with the typed pair. With SigninOnly a success closes the dialog; otherwise it leads to
// the Register page, whose boxes Signin has filled through Stuff_WebObj.
void TCLLogonFrm::SigninBtnClick()
{
    if (SigninEmail->text().isEmpty() || SigninPassword->text().isEmpty()) {
        Stadivo(QStringLiteral("You must enter a valid email and password!"));
        return;
    }
    if (!Signin(SigninEmail->text(), SigninPassword->text())) {
        Stadivo(QStringLiteral("Invalid Email or Password!"));
        return;
    }
    // The calls run before accept, so ServerObj is loaded by the time the caller gets control
    // back.
    if (SigninOnly) {
        Stuff_WebObj();
        ServerObj->LoadAccount();
        GlobalObj->FrmResult = 1;
        accept();
        return;
    }
    // The details Signin loaded, for the user to review and register.
    ShowPage(RegisterTab);
}

// Checks from the cheapest to the dearest: the boxes first, then the connection, then the password
// lookup of CheckAcct. A check that fails returns with the dialog still open and the boxes as
// typed.
void TCLLogonFrm::RegisterBtnClick()
{
    if (!EulaCk->isChecked()) {
        Dialogs::ShowMessage(QStringLiteral("You must check the \"Yes I Agree\" to proceed!"));
        return;
    }
    if (NameFld->text().isEmpty()) {
        Dialogs::ShowMessage(QStringLiteral("The Name field is required."));
        return;
    }
    if (EmailFld->text().isEmpty() || PasswordFld->text().isEmpty()) {
        Dialogs::ShowMessage(QStringLiteral("Your email and password is required."));
        return;
    }
    // The pre-check is silent offline: the registration says why it stops.
    if (!ServerMod->CLConnected) {
        Dialogs::ShowMessage(QStringLiteral("Unable to connect to Stadivo!"));
        return;
    }
    if (!CheckAcct(EmailFld->text(), PasswordFld->text()))
        return;
    // Kept before the call because RegisterAcct sets AccountExists to true for a new account as
    // well; afterwards the two messages could not be told apart.
    const bool existed = AccountExists;
    if (RegisterAcct()) {
        // The buttons are set by hand here, since ShowPage would hide OK again.
        BackBtn->hide();
        GotoRegisterBtn->hide();
        GotoSigninBtn->show();
        CancelBtn->show();
        // The account is made: OK hands it to the caller.
        OkBtn->show();
        raise();
        Dialogs::ShowMessage((existed ? QStringLiteral("Your Stadivo account was registered again")
                                      : QStringLiteral("Your Stadivo account was registered"))
                             + QStringLiteral(": customer number ") + QString::number(ServerObj->CustID)
                             + QStringLiteral(". Press OK to use it."));
        OkBtn->setFocus();
    }
}

void TCLLogonFrm::ForgotPasswordClick()
{
    const QString email = SigninEmail->text();
    if (!email.contains(u'@') || !email.contains(u'.')) {
        Dialogs::ShowMessage(QStringLiteral("Please enter a valid email address!"));
        return;
    }
    if (!ServerMod->CLConnected) {
        ServerObj->NoServerMsg();
        return;
    }
    ServerObj->EmailPassword(email);
    // The same words whether or not an account has the address: the
    // answer tells nobody which addresses have accounts.
    Dialogs::ShowMessage(QStringLiteral("If a Stadivo account has the address %1, a password reminder has been sent to "
                                        "it.")
                             .arg(email));
}

void TCLLogonFrm::EulaLabelClick() { ShowPage(EulaTab); }

// Goes back to the Register page wherever the licence was opened from; what was typed there is
// kept.
void TCLLogonFrm::BackBtnClick() { ShowPage(RegisterTab); }

void TCLLogonFrm::GotoRegisterBtnClick()
{
    ShowPage(RegisterTab);
    NameFld->setFocus();
}

void TCLLogonFrm::GotoSigninBtnClick() { ShowPage(SigninTab); }

// The account was already stored by RegisterAcct; OK adds nothing to it and only reports the
// result to the caller.
void TCLLogonFrm::OkBtnClick()
{
    GlobalObj->FrmResult = 1;
    accept();
}

// Cancelling after a successful registration does not undo it, because RegisterAcct has already
// committed the row.
void TCLLogonFrm::CancelBtnClick()
{
    GlobalObj->FrmResult = -1;
    reject();
}

// ---------------------------------------------------------------- the account

bool TCLLogonFrm::Signin(const QString &EmailStr, const QString &PasswordStr)
{
    // Cleared first, so that a failed attempt cannot pass on the success of an earlier one, and so
    // that Stuff_WebObj below returns without loading anything.
    AccountExists = false;
    if (ServerMod->CLConnected) {
        if (EmailStr.isEmpty()) {
            Dialogs::ShowMessage(QStringLiteral("Email not assigned!"));
        } else {
            // The service keeps what this program registers as a digest (an
            // account it made itself may hold the password as typed): the
            // password is checked here and never sent.
            auto q = TServerObj::Query(QStringLiteral("SELECT CustID, UPassword FROM wNames WHERE Email = :Email"));
            q->ParamByName(QStringLiteral("Email")) = EmailStr.toLower();
            q->Open();
            // An address can have several rows, so matches are counted and only a single one signs
            // in. With rows 12 and 15, a password that fits 15 alone gives found = 1 and custID =
            // 15; one that fits both gives 2 and is refused, as it does not say which account is
            // meant.
            int found = 0, custID = 0;
            for (q->First(); !q->Eof(); q->Next())
                if (!PasswordStr.isEmpty() && PassWordMatches(S(*q, "UPASSWORD"), PasswordStr)) {
                    ++found;
                    custID = q->FieldByName(QStringLiteral("CUSTID"))->AsInteger();
                }
            if (found == 1) {
                // CustID changes only on a match; after a failed attempt ServerObj keeps the
                // number it had.
                ServerObj->CustID = custID;
                AccountExists = true;
            }
        }
    }
    // Runs before the return because it can set AccountExists back to false when the number no
    // longer finds exactly one row.
    Stuff_WebObj();
    return AccountExists;
}

void TCLLogonFrm::Stuff_WebObj()
{
    // Needs ServerObj->CustID to be set already: the number picks the row, and AccountExists
    // vouches that it came from a password match or a registration.
    if (!AccountExists || !ServerMod->CLConnected)
        return;
    auto q = TServerObj::Query(QStringLiteral("SELECT RName, Address, Address2, City, State, Zip, Country, Phone, EMail, Bank_Name, "
                                              "Bank_Route, Account_Name, Account_Number, Savings FROM wNames WHERE CustID = :CustID"));
    q->ParamByName(QStringLiteral("CustID")) = ServerObj->CustID;
    q->Open();
    TServerObj &o = *ServerObj;
    // Without exactly one row the account's details are emptied rather than left from the account
    // before. CustID itself is not changed.
    if (q->RecordCount() != 1) {
        // The list holds pointers so that the loop clears the members of ServerObj and not copies
        // of them.
        for (QString *s : {&o.RName, &o.Address, &o.Address2, &o.City, &o.State, &o.Zip, &o.Country, &o.Phone,
                           &o.EMail, &o.PassWord, &o.Bank_Name, &o.Bank_Route, &o.Account_Name, &o.Account_Number})
            s->clear();
        o.Savings = false;
        AccountExists = false;
        return;
    }
    // The password is not selected, so PassWord is not filled here.
    o.RName = S(*q, "RNAME");
    o.Address = S(*q, "ADDRESS");
    o.Address2 = S(*q, "ADDRESS2");
    o.City = S(*q, "CITY");
    o.State = S(*q, "STATE");
    o.Zip = S(*q, "ZIP");
    o.Country = S(*q, "COUNTRY");
    o.Phone = S(*q, "PHONE");
    o.EMail = S(*q, "EMAIL");
    o.Bank_Name = S(*q, "BANK_NAME");
    o.Bank_Route = S(*q, "BANK_ROUTE");
    o.Account_Name = S(*q, "ACCOUNT_NAME");
    o.Account_Number = S(*q, "ACCOUNT_NUMBER");
    o.Savings = q->FieldByName(QStringLiteral("SAVINGS"))->AsBoolean();
    // RegisterAcct writes these boxes back to the row when the account is registered again. A
    // column left out here would then be overwritten with whatever its box happened to hold.
    // PasswordFld stays as it is, for the user to type.
    NameFld->setText(o.RName);
    AddressFld->setText(o.Address);
    Address2Fld->setText(o.Address2);
    CityFld->setText(o.City);
    StateFld->setText(o.State);
    ZipFld->setText(o.Zip);
    CountryFld->setCurrentText(o.Country);
    PhoneFld->setText(o.Phone);
    EmailFld->setText(o.EMail);
    o.ProducerFollowsAccount();
    AccountExists = true;
}

// The account an address and a password name: 0 when no account has the
// address, -1 when it is taken and the password is not exactly the one of
// one of its accounts (a case-blind match would let anyone who guesses the
// letters take the account over).
int TCLLogonFrm::OwnerOf(const QString &EmailStr, const QString &PasswordStr)
{
    auto q = TServerObj::Query(QStringLiteral("SELECT CustID, UPassword FROM wNames WHERE Email = :Email"));
    q->ParamByName(QStringLiteral("Email")) = EmailStr.toLower();
    q->Open();
    // No row at all means the address is free, which is different from rows whose password does
    // not fit.
    if (q->IsEmpty())
        return 0;
    // From here on the address is taken, so the answer is -1 until a password fits.
    int owner = -1;
    for (q->First(); !q->Eof(); q->Next()) {
        // An empty password matches no row, whatever the row holds.
        if (PasswordStr.isEmpty() || !PassWordMatches(S(*q, "UPASSWORD"), PasswordStr))
            continue;
        // A second match makes the owner unclear. With rows 12 and 15 that both fit, owner becomes
        // 12 and the second match returns -1, which callers treat as taken.
        if (owner > 0)
            return -1;
        owner = q->FieldByName(QStringLiteral("CUSTID"))->AsInteger();
    }
    return owner;
}

// Decides whether a registration may go on and sets AccountExists for the wording of its message.
// RegisterAcct asks OwnerOf again, so it does not depend on this having been called.
bool TCLLogonFrm::CheckAcct(const QString &EmailStr, const QString &PasswordStr)
{
    if (!ServerMod->CLConnected)
        return false;
    const int owner = OwnerOf(EmailStr, PasswordStr);
    if (owner < 0) {
        Dialogs::ShowMessage(QStringLiteral("That email is already being used by someone else with a different password!"));
        return false;
    }
    // An owner of 0 is a free address: the check passes, AccountExists is false and CustID stays
    // unchanged.
    AccountExists = owner > 0;
    if (owner > 0)
        ServerObj->CustID = owner;
    return true;
}

bool TCLLogonFrm::RegisterAcct()
{
    // These tests repeat those of RegisterBtnClick because the method is public and writes to the
    // service whoever calls it.
    if (!ServerMod->CLConnected) {
        Dialogs::ShowMessage(QStringLiteral("Unable to connect to Stadivo!"));
        return false;
    }
    if (EmailFld->text().isEmpty()) {
        Dialogs::ShowMessage(QStringLiteral("Email undefined!"));
        return false;
    }
    if (NameFld->text().isEmpty()) {
        Dialogs::ShowMessage(QStringLiteral("Name undefined!"));
        return false;
    }
    // Stored in lower case, the form in which Signin and OwnerOf look addresses up.
    const QString email = EmailFld->text().toLower();
    // Only the account whose password was typed exactly is registered again;
    // an address taken by another is never overwritten.
    const int owner = OwnerOf(email, PasswordFld->text());
    if (owner < 0) {
        Dialogs::ShowMessage(QStringLiteral("That email is already being used by someone else with a different password!"));
        return false;
    }
    // Finds the rows of the address in rising CustID order and stops on the last, the highest
    // number. It returns the open query, so the caller can still read the row.
    const auto lookup = [&email] {
        auto q = TServerObj::Query(QStringLiteral("SELECT CustID FROM wNames WHERE EMail = :EMail ORDER BY CustID"));
        q->ParamByName(QStringLiteral("EMail")) = email;
        q->Open();
        q->Last();
        return q;
    };
    // Binds the values that both statements share. The UPDATE has no :UPassword parameter, hence
    // the switch.
    const auto fill = [this, &email](TQuery &q, bool withPassword) {
        q.ParamByName(QStringLiteral("RName")) = NameFld->text();
        q.ParamByName(QStringLiteral("Address")) = AddressFld->text();
        q.ParamByName(QStringLiteral("Address2")) = Address2Fld->text();
        q.ParamByName(QStringLiteral("City")) = CityFld->text();
        q.ParamByName(QStringLiteral("State")) = StateFld->text();
        q.ParamByName(QStringLiteral("Zip")) = ZipFld->text();
        q.ParamByName(QStringLiteral("Phone")) = PhoneFld->text();
        q.ParamByName(QStringLiteral("Country")) = CountryFld->currentText();
        q.ParamByName(QStringLiteral("EMail")) = email;
        if (withPassword)
            q.ParamByName(QStringLiteral("UPassword")) = HashPassWord(PasswordFld->text());
        // Flag and NoFlag each stand for several columns, so one binding sets them together. These
        // fixed values are in both statements: registering again writes them to the existing row
        // too.
        q.ParamByName(QStringLiteral("Flag")) = true;
        q.ParamByName(QStringLiteral("NoFlag")) = false;
        q.ParamByName(QStringLiteral("PDebit_Rate")) = 0.5;
        q.ParamByName(QStringLiteral("Priv")) = QStringLiteral("Guest");
        q.ParamByName(QStringLiteral("Terms")) = QStringLiteral("Cash");
    };
    // Leaves out UPassword and Created, so an account registered again keeps its stored password
    // and its first date.
    static const QString columns = QStringLiteral(
        "RName = :RName, Address = :Address, Address2 = :Address2, City = :City, State = :State, Zip = :Zip, "
        "Phone = :Phone, Country = :Country, EMail = :EMail, isContract = :Flag, "
        "Bank_Online = :Flag, ACH_Commissions = :Flag, Producer = :Flag, Restricted = :NoFlag, "
        "BackOffice = :NoFlag, PDebit_Rate = :PDebit_Rate, Priv = :Priv, Terms = :Terms");
    if (owner == 0) {
        auto q = TServerObj::Query(QStringLiteral(
            "INSERT INTO wNames (RName, Address, Address2, City, State, Zip, Phone, Country, EMail, UPassword, "
            "isContract, Bank_Online, ACH_Commissions, Producer, Restricted, BackOffice, PDebit_Rate, Priv, Terms, "
            "Created) VALUES (:RName, :Address, :Address2, :City, :State, :Zip, :Phone, :Country, :EMail, "
            ":UPassword, :Flag, :Flag, :Flag, :Flag, :NoFlag, :NoFlag, :PDebit_Rate, :Priv, :Terms, :Created)"));
        fill(*q, true);
        // Bound here and not in fill, because only the INSERT has this parameter.
        q->ParamByName(QStringLiteral("Created")) = QDate::currentDate();
        q->ExecSQL();
        TServerObj::Commit();
        // With several rows for the address, the newest is the one just made.
        auto made = lookup();
        if (!made->IsEmpty())
            ServerObj->CustID = made->FieldByName(QStringLiteral("CUSTID"))->AsInteger();
    } else {
        ServerObj->CustID = owner;
        // The password was typed exactly as the service holds it: it is not
        // sent again.
        auto q = TServerObj::Query(QStringLiteral("UPDATE wNames SET ") + columns + QStringLiteral(" WHERE CustID = :CustID"));
        fill(*q, false);
        q->ParamByName(QStringLiteral("CustID")) = ServerObj->CustID;
        q->ExecSQL();
        TServerObj::Commit();
    }
    // Must be set before Stuff_WebObj, which otherwise returns at once and leaves ServerObj
    // without the new details.
    AccountExists = true;
    Stuff_WebObj();
    return true;
}
