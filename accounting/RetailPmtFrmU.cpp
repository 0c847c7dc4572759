/*
 * Takes a card payment from typed, keypad or swiped data and charges it through CardObj. Showing
 * the dialog runs FormShow, which resets the result, the swipe and the amount. ProcessBtnClick
 * checks typed data and hands over to ProcessPayment, which fills CardObj, charges and wipes.
 * FSwiped tells whether the fields or CardObj hold the card. The outcome is left in
 * GlobalObj->FrmResult: 1 taken, 0 charged but not recorded, -1 otherwise. Hiding the dialog runs
 * FormClose, which wipes the card data again.
 */
#include "RetailPmtFrmU.h"

#include "ui_RetailPmtFrmU.h"

#include <QCheckBox>
#include <QHideEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QShowEvent>
#include <QTabWidget>

#include "CardU.h"
#include "RetailU.h"
#include "SwipeU.h"
#include "core/Globals.h"
#include "core/NumPadFrmU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "platform/DialogsU.h"
#include "platform/SecretBoxU.h"

namespace {

// Read afresh at each call, so a connection lost while the dialog is open counts at the next
// amount change or charge. Without a ServerMod the answer is offline.
bool Online()
{
    return ServerMod && ServerMod->Internet;
}

// A keyed expiry: MM/YY (or MMYY) with a month of 01 to 12.
bool ExpiryValid(const QString &Exp)
{
    // The slash is optional but the month needs both digits: "09/26" and "0926" match, "9/26" and
    // "13/26" do not.
    static const QRegularExpression form(QStringLiteral("^(0[1-9]|1[0-2])/?[0-9]{2}$"));
    return form.match(Exp).hasMatch();
}

} // namespace

TRetailPmtFrm::TRetailPmtFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TRetailPmtFrm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("RetailPmtFrm"));
    Banner = ui->Banner;
    OnlineCk = ui->OnlineCk;
    ReceiptCk = ui->ReceiptCk;
    ProcessBtn = ui->ProcessBtn;
    CancelBtn = ui->CancelBtn;
    editFirstName = ui->editFirstName;
    editLastName = ui->editLastName;
    PageControl = ui->PageControl;
    editCCNumber = ui->editCCNumber;
    editCCExp = ui->editCCExp;
    editCCcid = ui->editCCcid;
    PmtAmount = ui->PmtAmount;
    CardEditBtn = ui->CardEditBtn;
    ExpEditBtn = ui->ExpEditBtn;
    CIDEditBtn = ui->CIDEditBtn;
    resize(width(), 460);
    // A typed number shows while it is typed, masked once the field is left.
    editCCNumber->setEchoMode(QLineEdit::PasswordEchoOnEdit);
    editCCcid->setEchoMode(QLineEdit::PasswordEchoOnEdit);
    ProcessBtn->setDefault(true);

    connect(OnlineCk, &QCheckBox::clicked, this, &TRetailPmtFrm::OnlineCkClick);
    connect(ProcessBtn, &QPushButton::clicked, this, &TRetailPmtFrm::ProcessBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TRetailPmtFrm::CancelBtnClick);
    connect(CardEditBtn, &QPushButton::clicked, this, &TRetailPmtFrm::CardEditBtnClick);
    connect(ExpEditBtn, &QPushButton::clicked, this, &TRetailPmtFrm::ExpEditBtnClick);
    connect(CIDEditBtn, &QPushButton::clicked, this, &TRetailPmtFrm::CIDEditBtnClick);
    // textEdited fires for the user's typing and not for setText, so filling a field from the
    // keypad or a swipe brings up no message about spaces.
    connect(editCCNumber, &QLineEdit::textEdited, this, &TRetailPmtFrm::editCCNumberChange);
    connect(editCCExp, &QLineEdit::textEdited, this, &TRetailPmtFrm::editCCExpChange);
    connect(editCCcid, &QLineEdit::textEdited, this, &TRetailPmtFrm::editCCcidChange);
    // The field can also lose the focus while the dialog is going away; the visibility test keeps
    // that from writing SysObj->PmtAmt.
    connect(PmtAmount, &QLineEdit::editingFinished, this, [this] {
        if (isVisible())
            RecalcAmount();
    });
}

TRetailPmtFrm::~TRetailPmtFrm() = default;

void TRetailPmtFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous event comes from the window system, such as a restored window. Running
    // FormShow for it would clear what has been typed.
    if (!event->spontaneous())
        FormShow();
}

void TRetailPmtFrm::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // Minimizing the window must not wipe a half-typed payment, so a spontaneous hide is passed
    // over.
    if (!event->spontaneous())
        FormClose();
}

void TRetailPmtFrm::SetBanner(const QString &Text)
{
    // repaint() draws at once instead of waiting for the event loop, so the texts that Charge
    // sends here can be seen while it is still working.
    Banner->clear();
    Banner->setPlainText(Text);
    Banner->repaint();
}

void TRetailPmtFrm::FormShow()
{
    // Starting at -1 means that closing by the window's own button reports no payment. LastFour is
    // emptied too, so it cannot carry over from the previous sale.
    GlobalObj->FrmResult = -1;
    LastFour.clear();
    if (CardObj->StartPayment(SysObj->RName)) {
        editFirstName->setText(CardObj->FName);
        editLastName->setText(CardObj->LName);
    }
    PmtAmount->setText(AmountText(SysObj->PmtAmt));
    DropSwipe();
    // Each showing starts online where the workstation is.
    OnlineCk->setChecked(Online());
    RecalcAmount();
    editCCNumber->setFocus();
}

// Rounds the amount to cents and writes it to both the field and SysObj->PmtAmt. Text that
// ReadAmount cannot read leaves both as they were.
void TRetailPmtFrm::RecalcAmount()
{
    if (Online())
        SetBanner(QStringLiteral("Ready to Process Online"));
    else
        ShowConnectionState();
    if (const auto amount = ReadAmount(PmtAmount->text())) {
        SysObj->PmtAmt = RoundCents(*amount);
        PmtAmount->setText(AmountText(SysObj->PmtAmt));
    }
}

void TRetailPmtFrm::ShowConnectionState()
{
    TBusyCursor busy;
    resize(width(), 460);
    OnlineCk->setChecked(false);
    SetBanner(QStringLiteral("Processing OffLine"));
}

// Ticking the box without a connection does not hold: ShowConnectionState unticks it. Its
// setChecked raises no clicked signal, so this handler is not entered again.
void TRetailPmtFrm::OnlineCkClick()
{
    if (!isVisible())
        return;
    if (!OnlineCk->isChecked())
        SetBanner(QStringLiteral("Processing OffLine"));
    else if (Online())
        SetBanner(QStringLiteral("Ready to Process Online"));
    else
        ShowConnectionState();
}

void TRetailPmtFrm::editCCNumberChange(const QString &Text)
{
    if (Text.contains(u' '))
        Dialogs::Say(QStringLiteral("Spaces are not allowed!"));
}

void TRetailPmtFrm::editCCExpChange(const QString &Text)
{
    if (Text.contains(u' '))
        Dialogs::Say(QStringLiteral("Spaces are not allowed!"));
}

void TRetailPmtFrm::editCCcidChange(const QString &Text)
{
    if (Text.contains(u' '))
        Dialogs::Say(QStringLiteral("Spaces are not allowed!"));
}

// Digits is written on OK alone, so a cancelled keypad leaves the caller's string untouched. The
// keypad is wiped after a cancel too, since part of a number may have been keyed.
bool TRetailPmtFrm::Keypad(const QString &Caption, QString &Digits)
{
    if (!NumPadFrm)
        return false;
    NumPadFrm->NumPadVal->clear();
    NumPadFrm->setWindowTitle(Caption);
    const bool ok = Dialogs::ShowModal(NumPadFrm) == mrOk;
    // The keypad leaves its own result where this window hands back its own.
    GlobalObj->FrmResult = -1;
    if (ok)
        Digits = NumPadFrm->NumPadText;
    // What was keyed is card data: it does not stay in the keypad.
    SecretBox::Wipe(NumPadFrm->NumPadText);
    NumPadFrm->NumPadVal->clear();
    return ok;
}

void TRetailPmtFrm::CardEditBtnClick()
{
    QString digits;
    if (!Keypad(QStringLiteral("Card Number"), digits))
        return;
    // A keyed number replaces the whole swipe, expiry included; otherwise ProcessPayment would
    // still charge the tracks. The expiry must then be entered again.
    DropSwipe();
    editCCNumber->setText(digits);
    SecretBox::Wipe(digits);
}

void TRetailPmtFrm::ExpEditBtnClick()
{
    QString digits;
    if (!Keypad(QStringLiteral("Exp"), digits))
        return;
    // MMYY as typed: "0926" keeps its month's zero.
    if (digits.size() == 4) {
        // A new expiry gives up the swipe and its number as well, because a charge from tracks
        // ignores this field.
        if (FSwiped)
            DropSwipe();
        editCCExp->setText(digits.left(2) + u'/' + digits.mid(2));
    }
}

void TRetailPmtFrm::CIDEditBtnClick()
{
    QString digits;
    if (!Keypad(QStringLiteral("CID"), digits))
        return;
    editCCcid->setText(digits);
    SecretBox::Wipe(digits);
}

void TRetailPmtFrm::TakeSwipe()
{
    FSwiped = true;
    editFirstName->setText(CardObj->FName);
    editLastName->setText(CardObj->LName);
    // The swiped number is never shown: the field holds its mask, and the
    // swipe is what "Process" sends.
    editCCNumber->setEchoMode(QLineEdit::Normal);
    editCCNumber->setText(MaskCard(CardObj->CCNum));
    // Read-only fields keep the card on show the same as the one in the tracks.
    editCCNumber->setReadOnly(true);
    editCCExp->setText(CardObj->CCExp);
    editCCExp->setReadOnly(true);
    editCCcid->clear();
}

// Goes back to typed entry. CardObj is cleared just when a swipe is held, while the number and
// expiry fields are cleared either way. editCCcid is left as it is.
void TRetailPmtFrm::DropSwipe()
{
    if (FSwiped)
        CardObj->ClearCard();
    FSwiped = false;
    editCCNumber->clear();
    editCCNumber->setReadOnly(false);
    editCCNumber->setEchoMode(QLineEdit::PasswordEchoOnEdit);
    editCCExp->clear();
    editCCExp->setReadOnly(false);
}

void TRetailPmtFrm::WipeFields()
{
    editCCNumber->clear();
    editCCExp->clear();
    editCCcid->clear();
    DropSwipe();
    // DropSwipe clears CardObj for a swipe; this call also removes typed card data that
    // ProcessPayment copied there.
    CardObj->ClearCard();
}

void TRetailPmtFrm::ProcessBtnClick()
{
    // With tracks in hand the checks below do not apply: the number field holds a mask, not a
    // number.
    if (FSwiped && !CardObj->Track1.isEmpty()) {
        ProcessPayment();
        return;
    }
    const QString num = editCCNumber->text().trimmed();
    const QString exp = editCCExp->text().trimmed();
    if (num.isEmpty() || exp.isEmpty()) {
        Dialogs::Say(QStringLiteral("Incomplete card information!"));
        return;
    }
    // The checksum catches a mistyped digit before anything is sent. A failed check keeps the
    // fields, so the entry can be corrected.
    if (!LuhnValid(num) || num.size() < 12 || num.size() > 19) {
        Dialogs::Say(QStringLiteral("The card number is not valid. Check it and type it again."));
        editCCNumber->setFocus();
        return;
    }
    if (!ExpiryValid(exp)) {
        Dialogs::Say(QStringLiteral("The expiration date must be the month and year, as 09/26."));
        editCCExp->setFocus();
        return;
    }
    ProcessPayment();
}

void TRetailPmtFrm::ProcessPayment()
{
    const auto amount = ChargeAmount(PmtAmount->text());
    if (!amount)
        return;
    SysObj->PmtAmt = *amount;
    if (!TCardObj::MayTakePayments())
        return;
    {
        TBusyCursor busy;
        CardObj->FName = editFirstName->text().trimmed();
        CardObj->LName = editLastName->text().trimmed();
        CardObj->RName = (CardObj->FName + u' ' + CardObj->LName).trimmed();
        CardObj->PmtType = QStringLiteral("CC");
        CardObj->Invoice = 0;
        // A swipe with tracks is already complete in CardObj. For typed data CardObj is cleared
        // first, so nothing of an earlier card goes along, and "0926" is sent as "09/26".
        if (!FSwiped || CardObj->Track1.isEmpty()) {
            CardObj->ClearCard();
            QString exp = editCCExp->text().trimmed();
            if (!exp.contains(u'/'))
                exp = exp.left(2) + u'/' + exp.mid(2);
            CardObj->CCNum = editCCNumber->text().trimmed();
            CardObj->CCExp = exp;
            CardObj->CCCID = editCCcid->text().trimmed();
        }
        // Taken now because WipeFields empties CardObj. The :: reaches the free function, which
        // the member of the same name hides.
        const QString four = ::LastFour(CardObj->CCNum);
        const auto charge =
            CardObj->Charge(Online() && OnlineCk->isChecked(), [this](const QString &text) { SetBanner(text); });
        // A charge approved but not stored has been shown with its
        // transaction id; no receipt claims it was booked.
        const bool taken = charge.Taken && charge.Recorded;
        // The card's data goes after every attempt, whatever its outcome.
        WipeFields();
        if (charge.Taken && !charge.Recorded) {
            // Charged, and told to book it by hand: closing keeps the same
            // card from being charged again from this window.
            GlobalObj->FrmResult = 0;
            reject();
            return;
        }
        // The dialog stays open with FrmResult still -1, so another attempt can be made with the
        // card entered anew.
        if (!taken) {
            if (CardObj->Outcome == TCardOutcome::Unknown)
                Dialogs::MessageBox(CardObj->PmtStatus, Dialogs::Title(), TMsgButtons::OK, TMsgKind::Warning);
            return;
        }
        LastFour = four;
        GlobalObj->FrmResult = 1;
    }
    // Outside the block, so the busy cursor is gone before the dialog closes.
    done(QDialog::Accepted);
}

void TRetailPmtFrm::CancelBtnClick()
{
    GlobalObj->FrmResult = -1;
    reject();
}

void TRetailPmtFrm::FormClose()
{
    WipeFields();
    PmtAmount->clear();
    // Reads the account's lines again, so that a payment just booked appears on the sheet.
    if (SysObj->IsEvent && SysObj->RiderID > 0)
        ShowRiderJournal();
}
