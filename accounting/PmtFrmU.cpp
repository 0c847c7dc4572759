/*
 * Takes one card payment, keyed or swiped, and charges it through CardObj, online or offline.
 * FormShow fills in the payer and amount, ProcessBtnClick checks the card fields, and
 * ProcessPayment makes the charge and closes the dialog only if the payment was taken. Swiped
 * tells whether the real card number is in CardObj or in the edit, Filling silences the space
 * warning while code fills the fields, and Busy bars a second charge and closing during one. The
 * caller reads GlobalObj->FrmResult: 1 taken, -1 cancelled, 0 neither.
 */
#include "PmtFrmU.h"

#include "ui_PmtFrmU.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>

#include "accounting/CardU.h"
#include "core/Globals.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "events/EventsU.h"
#include "platform/DialogsU.h"
#include "platform/SecretBoxU.h"

namespace {
// Lets a new banner text reach the screen in the middle of a charge, without handling clicks or
// keys at that point.
void Repaint() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }
} // namespace

TPmtFrm::TPmtFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TPmtFrm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("PmtFrm"));
    OnlineCk = ui->OnlineCk;
    ReceiptCk = ui->ReceiptCk;
    Banner = ui->Banner;
    editFirstName = ui->editFirstName;
    editLastName = ui->editLastName;
    editCCNumber = ui->editCCNumber;
    editCCExp = ui->editCCExp;
    editCCcid = ui->editCCcid;
    PmtAmount = ui->PmtAmount;
    ProcessBtn = ui->ProcessBtn;
    CancelBtn = ui->CancelBtn;
    // In a QDialog, Enter in an edit presses an auto-default button; with this off, Enter does not
    // start a charge or cancel that way.
    ProcessBtn->setAutoDefault(false);
    CancelBtn->setAutoDefault(false);
    connect(OnlineCk, &QCheckBox::clicked, this, &TPmtFrm::OnlineCkClick);
    connect(ProcessBtn, &QPushButton::clicked, this, &TPmtFrm::ProcessBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TPmtFrm::CancelBtnClick);
    // textEdited comes only from the user's typing, not from setText. That matters for the card
    // number: otherwise SwipeFill's mask would reach editCCNumberChange as if typed.
    connect(editFirstName, &QLineEdit::textEdited, this, &TPmtFrm::editFirstNameChange);
    connect(editLastName, &QLineEdit::textEdited, this, &TPmtFrm::editLastNameChange);
    connect(editCCNumber, &QLineEdit::textEdited, this, &TPmtFrm::editCCNumberChange);
    connect(editCCExp, &QLineEdit::textEdited, this, &TPmtFrm::editCCExpChange);
    connect(editCCcid, &QLineEdit::textEdited, this, &TPmtFrm::editCCcidChange);
    // Also fires when the field merely loses focus, so it is ignored while the dialog is hidden,
    // during a charge, or when the text is no amount.
    connect(PmtAmount, &QLineEdit::editingFinished, this, [this] {
        if (isVisible() && !Busy && ReadAmount(PmtAmount->text()))
            RecalcAmount();
    });
}

TPmtFrm::~TPmtFrm() = default;

void TPmtFrm::SetBanner(const QString &Text) { Banner->setPlainText(Text); }
QString TPmtFrm::BannerText() const { return Banner->toPlainText(); }

void TPmtFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TPmtFrm::FormShow()
{
    Filling = true;
    if (CardObj->StartPayment(SysObj->RName)) {
        editFirstName->setText(CardObj->FName);
        editLastName->setText(CardObj->LName);
    }
    PmtAmount->setText(AmountText(SysObj->PmtAmt));
    Swiped = false;
    GlobalObj->FrmResult = 0;
    // Online whenever the workstation is: a box cleared by an earlier
    // offline showing does not stay cleared.
    OnlineCk->setChecked(ServerMod->Internet);
    // Must be off before the two checks below, because SpaceCheck says nothing while Filling is
    // set.
    Filling = false;
    // A name with a space in it cannot go to the gateway as it stands.
    SpaceCheck(editFirstName);
    SpaceCheck(editLastName);
    RecalcAmount();
    editCCNumber->setFocus();
}

// Brings the banner and SysObj->PmtAmt into line with the fields. Text that cannot be read as an
// amount leaves both the stored amount and the field as they are.
void TPmtFrm::RecalcAmount()
{
    const bool online = OnlineCk->isChecked() && ServerMod->Internet;
    SetBanner(online ? QStringLiteral("Processing Online") : QStringLiteral("Processing OffLine"));
    if (OnlineCk->isChecked() && !ServerMod->Internet)
        ShowConnectionState();
    if (const auto amount = ReadAmount(PmtAmount->text())) {
        SysObj->PmtAmt = RoundCents(*amount);
        PmtAmount->setText(AmountText(SysObj->PmtAmt));
    }
}

void TPmtFrm::ShowConnectionState()
{
    TBusyCursor busy;
    resize(width(), 276);
    // Unticking the box is what makes a later ProcessPayment go offline, even if the connection
    // has come back by then.
    OnlineCk->setChecked(false);
    SetBanner(QStringLiteral("Processing OffLine"));
}

// Runs on the user's clicks only; setChecked from code does not emit clicked.
void TPmtFrm::OnlineCkClick()
{
    if (!isVisible())
        return;
    if (!OnlineCk->isChecked())
        SetBanner(QStringLiteral("Processing OffLine"));
    else if (ServerMod->Internet)
        SetBanner(QStringLiteral("Ready to Process Online"));
    else
        ShowConnectionState();
}

void TPmtFrm::SpaceCheck(QLineEdit *Field)
{
    if (!Filling && Field->text().contains(u' '))
        Dialogs::Say(QStringLiteral("Spaces are not allowed!"));
}

void TPmtFrm::editFirstNameChange() { SpaceCheck(editFirstName); }
void TPmtFrm::editLastNameChange() { SpaceCheck(editLastName); }
void TPmtFrm::editCCNumberChange()
{
    // Typing over a swiped card's mask makes it a keyed card.
    if (Swiped) {
        Swiped = false;
        CardObj->ClearCard();
    }
    SpaceCheck(editCCNumber);
}
void TPmtFrm::editCCExpChange() { SpaceCheck(editCCExp); }
void TPmtFrm::editCCcidChange() { SpaceCheck(editCCcid); }

// The full number stays in CardObj and the edit shows only its mask, so while Swiped is set the
// edit must never be used as the number. The ID from the back of the card is not filled in and
// still has to be typed.
void TPmtFrm::SwipeFill(const QString &FName, const QString &LName, const QString &CCNum, const QString &CCExp)
{
    Filling = true;
    editFirstName->setText(FName);
    editLastName->setText(LName);
    CardObj->CCNum = CCNum;
    CardObj->CCExp = CCExp;
    editCCNumber->setEchoMode(QLineEdit::Normal);
    editCCNumber->setText(MaskCard(CCNum));
    editCCExp->setText(CCExp);
    Swiped = true;
    Filling = false;
}

void TPmtFrm::ProcessBtnClick()
{
    if (Busy)
        return; // one charge at a time, whatever is clicked meanwhile
    if (!TCardObj::MayTakePayments())
        return;
    CardObj->FName = editFirstName->text();
    CardObj->LName = editLastName->text();
    // For a swiped card the edit holds the mask, so the number is taken from CardObj.
    const QString number = Swiped ? CardObj->CCNum : editCCNumber->text();
    if (number.isEmpty() || editCCExp->text().isEmpty()) {
        Dialogs::Say(QStringLiteral("Incomplete card information!"));
        return;
    }
    // A keyed expiry is the month, a slash and the year; "1230" could be
    // either way round and never goes to the gateway.
    static const QRegularExpression expiry(QStringLiteral("^(0[1-9]|1[0-2])/[0-9]{2}$"));
    // "09/26" passes; "9/26", "13/26" and "0926" do not. A swiped expiry is left in the form in
    // which it arrived.
    if (!Swiped && !expiry.match(editCCExp->text().trimmed()).hasMatch()) {
        Dialogs::Say(QStringLiteral("The expiration date must be the month and year, as 09/26."));
        editCCExp->setFocus();
        return;
    }
    if (editCCcid->text().isEmpty()) {
        Dialogs::Say(QStringLiteral("Incomplete card ID # on back of card!"));
        return;
    }
    CardObj->PmtType = QStringLiteral("CC");
    ProcessPayment();
}

void TPmtFrm::ProcessPayment()
{
    // Without a chargeable amount, this stops before any card data is copied or the buttons
    // change.
    const auto amount = ChargeAmount(PmtAmount->text());
    if (!amount)
        return;
    const bool online = ServerMod->Internet && OnlineCk->isChecked();
    SysObj->PmtAmt = *amount;
    PmtAmount->setText(AmountText(SysObj->PmtAmt));
    CardObj->FName = editFirstName->text();
    CardObj->LName = editLastName->text();
    CardObj->RName = CardObj->FName + u' ' + CardObj->LName;
    if (!Swiped) {
        // Tracks left from an earlier swipe must not go along with a different, keyed number.
        SecretBox::Wipe(CardObj->Track1);
        SecretBox::Wipe(CardObj->Track2);
        CardObj->CCNum = editCCNumber->text();
    }
    CardObj->CCExp = editCCExp->text();
    CardObj->CCCID = editCCcid->text();

    // Set before the charge starts, because Repaint runs the event loop while the charge is under
    // way.
    Busy = true;
    ProcessBtn->setEnabled(false);
    bool taken = false, unknown = false;
    {
        // Lives only to the end of this block, so the normal cursor is back before the warning
        // below.
        TBusyCursor busy;
        const auto show = [this](const QString &text) {
            SetBanner(text);
            Repaint();
        };
        // An approval not stored is still taken: the card was charged, and
        // RecordPmt has shown its transaction id.
        taken = CardObj->Charge(online, show).Taken;
        unknown = online && CardObj->Outcome == TCardOutcome::Unknown;
        // The card data served this attempt only; a swiped card is swiped
        // again for the next.
        CardObj->ClearCard();
        editCCcid->clear();
        // ClearCard has removed the number behind the mask, so the mask goes too. A keyed number
        // stays in its field for another try, but the ID must be typed again.
        if (Swiped && !taken) {
            Swiped = false;
            editCCNumber->clear();
            editCCNumber->setEchoMode(QLineEdit::PasswordEchoOnEdit);
        }
    }
    // Must be cleared before accept(), because done() refuses to close while it is set.
    Busy = false;
    ProcessBtn->setEnabled(true);
    // An unknown result that was not taken leaves the dialog open, with FrmResult still 0.
    if (unknown)
        Dialogs::MessageBox(CardObj->PmtStatus, Dialogs::Title(), TMsgButtons::OK, TMsgKind::Warning);
    if (taken) {
        GlobalObj->FrmResult = 1;
        accept();
    }
}

void TPmtFrm::CancelBtnClick()
{
    if (Busy)
        return;
    GlobalObj->FrmResult = -1;
    reject();
}

// accept, reject, Escape and the window's close button all end here, so this one test holds the
// dialog open during a charge and the fields are emptied on every way out.
void TPmtFrm::done(int r)
{
    if (Busy)
        return; // not while a charge is on its way
    FormClose();
    QDialog::done(r);
}

// Leaves no card data behind in the fields or in CardObj. SysObj->PmtAmt is not touched, so the
// amount is still there after closing.
void TPmtFrm::FormClose()
{
    for (QLineEdit *e : {editCCNumber, editCCExp, editCCcid, PmtAmount, editFirstName, editLastName})
        e->clear();
    editCCNumber->setEchoMode(QLineEdit::PasswordEchoOnEdit);
    Swiped = false;
    CardObj->ClearCard();
    if (EventObj)
        EventObj->ShowLedger();
}
