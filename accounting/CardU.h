#pragma once
// Card payments: the card gateway's card-present charge (one HTTPS form
// post answered by one "|"-delimited line), the ledger's payment line, the
// queue of payments taken offline, the charge of a swipe made with no
// payment dialog open, and the card-processing notices.
//
// Cardholder data: the card number, expiry and card code live in the
// object only for one attempt (ClearCard wipes them); they are never
// logged or shown but as their last four digits; a queued payment keeps
// number and expiry sealed (SecretBox) and never the card code.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "platform/CurrencyU.h"

class QObject;
class TSerialPort;
class TSwipeReader;
struct TSwipe;

// ---------------------------------------------------------------- plain routines

// What a charge is made of, for the gateway's form.
struct TCardRequest {
    QString Login, TranKey;
    bool TestMode = false;
    QString MarketType, DeviceType;
    QString FName, LName;
    QString Track1, Track2;
    QString CCNum, CCExp, CCCID;
    QString Description;
    Currency Amount;
};

// The form's fields in the gateway's order; empty tracks and card code are
// left out. The amount is a plain decimal ("1234.50") whatever the
// workstation's number format.
QList<QPair<QString, QString>> CardFormFields(const TCardRequest &Request);
QString GatewayAmount(Currency Amount);

enum class TCardOutcome {
    None,     // no charge tried yet
    Approved, // response code 1
    Declined, // 2
    Error,    // 3
    Other,    // any other code or an empty reply (4: held for review)
    NotSent,  // the request surely never reached the gateway
    Unknown,  // sent, but no answer came: the card may have been charged
};

struct TCardReply {
    TCardOutcome Outcome = TCardOutcome::Other;
    QString Code;   // field 2
    QString Status; // the text the operator reads
    QString AuthCode, TransID;
};

// The reply line read by field position (1-based; a field is the text up
// to its following "|", a last field without one reads as empty).
TCardReply ParseCardReply(const QByteArray &Body);
QString ReplyField(const QString &Body, int Number);

// Cents rounded with halves to the even cent.
Currency RoundCents(Currency Amount);
// "#,##0.00;-#,##0.00" with the workstation's group and decimal separators.
QString AmountText(Currency Amount);
// An amount as AmountText writes it or as typed (group separators
// accepted); nullopt when it is not a number.
std::optional<Currency> ReadAmount(const QString &Text);

// The amount typed in a payment window, rounded to the cent, when it is a
// charge to make; nullopt (the user told why) for none, a wrong number or
// nothing owed.
std::optional<Currency> ChargeAmount(const QString &Typed);

// "XXXXXXXXXXXX" and the last four digits; empty for an empty number.
QString MaskCard(const QString &CCNum);
QString LastFour(const QString &CCNum);

// The texts of the outcomes that are ours, not the gateway's.
extern const QString NoChargeText;   // "There is no charge to process!"
// A charge of Amount posted at When that got no answer.
QString UnknownResultText(const QString &Reason, Currency Amount, const QDateTime &When);
// The status such a charge leaves on its Payments row, and the test for it.
QString UnknownStatus(const QDateTime &When);
bool IsUnknownStatus(const QString &Status);
QString NotSentText(const QString &Reason);

// The busy cursor for the life of the object.
class TBusyCursor {
public:
    TBusyCursor();
    ~TBusyCursor();
    TBusyCursor(const TBusyCursor &) = delete;
    TBusyCursor &operator=(const TBusyCursor &) = delete;
};

// ---------------------------------------------------------------- the object

class TCardObj {
public:
    QString Track1;
    QString Track2;
    QString RName;
    QString FName;
    QString LName;
    QString PMemo;
    QString PmtType;
    QString PmtStatus;
    int Invoice = 0;
    QString CCNum;
    QString CCExp;
    QString CCCID;
    QString AuthCode;
    QString TransID;
    bool Testing = false;

    // What the last ProcessCard came to (beyond its true/false).
    TCardOutcome Outcome = TCardOutcome::None;
    // When the last ProcessCard posted its charge.
    QDateTime SentAt;
    // The ledger line written by the last RecordPmt (0 when none).
    int JRec = 0;
    // After ProcessPmt: a payment was taken (approved or queued), and the
    // last four digits of its card, for the receipt (the card number
    // itself is wiped by then).
    bool PaymentTaken = false;
    QString Last4;

    // Charges SysObj->PmtAmt to the card in the fields; Status receives the
    // result text (for a failed exchange a text of its own: nothing
    // charged, or the result unknown and what to check). True only when
    // approved. Nothing is ever retried here.
    bool ProcessCard(QString &Status);
    // The payment line in Journal: DEBIT PmtAmt, memo PmtType + " Payment".
    // After an approval it carries TransID and AuthCode; after
    // ProcessLater it is marked pending. False (the user told why, and
    // after an approval shown the transaction id, which is kept for
    // reconciliation) when it could not be stored.
    bool RecordPmt();
    // Queues the payment in Payments, number and expiry sealed, no card
    // code. False (the user told why) when nothing was stored.
    bool ProcessLater();
    // Queues and records in one unit of work: both or neither.
    bool QueuePayment();
    // The charge just sent got no answer: kept in Payments as not known
    // (never approved, never declined; card sealed, no ledger line), so the
    // Electronic Payments list shows it until someone settles it. False
    // (the user told why) when it could not be stored.
    bool KeepUnknown();
    // The charges of the current account that got no answer, one line
    // each: amount, time, card's last four.
    QStringList UnknownCharges() const;
    // Before a charge: when an earlier one of the account got no answer,
    // asks whether to charge again (it may have gone through). True to go on.
    bool MayChargeAgain() const;
    // An approval whose result could not be stored: kept in the file of
    // unrecorded approvals and (Tell) shown with its transaction id.
    void KeepApproval(const QString &Reason, const QString &Association, int Event, int RiderID, bool Tell = true);
    // A payment window opening for Name: first and last name from its first
    // space (true when it has one), SysObj->PmtAmt the amount due, no card.
    bool StartPayment(const QString &Name);

    struct TCharge {
        bool Taken = false;    // approved online, or queued offline
        bool Recorded = false; // and its payment line stored
    };
    // One attempt of a payment window at SysObj->PmtAmt with the card in
    // the fields: online charged and, once approved, recorded; offline
    // queued and recorded. Show receives what the operator is to read as
    // the attempt goes.
    TCharge Charge(bool Online, const std::function<void(const QString &)> &Show);

    // A swipe charged for the whole amount due, with no dialog open.
    void ProcessPmt();
    void CheckConnection();

    // Card number, expiry, card code and tracks wiped.
    void ClearCard();

    // The user may take card payments: "Power" or "Admin" access
    // (the user told otherwise).
    static bool MayTakePayments();

    // The card reader.
    // Opens the reader's port with its settings; false (the error shown) when it cannot.
    bool InitPort();
    // Opens the port and closes it again; Code is the last result.
    bool CheckPort(int &Code);
    // True closes the port; false opens it again and throws away what waited in it.
    void PauseReader(bool Pause);
    void DisableReader();
    // One poll: every swipe finished since the last one, taken in turn.
    void CardIncoming(QObject *Sender);
    // The tracks of the swipe being taken; true when the track ended with its sentinel.
    bool ReadTrack1();
    bool ReadTrack2();
    // Names, number and expiry from Track1; false for a garbled track.
    bool ParseTrack1();
    void ErrorMsg(int Code);
    // The device the reader's port names (a setting per port number).
    QString ReaderDevice() const;
    bool ReaderOpen() const;

private:
    void TakeSwipe(const TSwipe &Swipe);
    void ChargeSwipe();
    std::shared_ptr<TSerialPort> FPort;
    std::shared_ptr<TSwipeReader> FSwipes;
    const TSwipe *FSwipe = nullptr; // the swipe being taken
    void InsertLine();   // throws EDatabaseError
    // The Payments row of the card in the fields; returns its REC.
    int InsertQueued(const QVariant &Status); // throws EDatabaseError, std::runtime_error (sealing)
    bool Pending = false; // the next RecordPmt is of a queued payment
    int QueuedRec = 0;    // the Payments row of that queued payment
};

// A charge approved but whose payment line could not be stored: kept, with
// no card data, in this file of the configuration folder.
QString UnrecordedApprovalsFile();

// The device path each reader port number (0 = Com1 ... 15 = Com16) names:
// HKEY_LOCAL_MACHINE "SOFTWARE\Stadivo\CardReader", values "Com1" to
// "Com16"; a port without a value names /dev/ttyS0 to /dev/ttyS15.
QString CardPortDevice(int CardPort);
// False when the setting cannot be written.
bool SetCardPortDevice(int CardPort, const QString &Device);

// The reader's five port settings of this machine (TSysObj's CardPort ...
// CardStop), kept beside the port devices; until the Setup dialog has set
// them, Com1, 9600 baud, 8 data bits, no parity, one stop bit. Loaded at
// start-up; saved when the Setup dialog closes.
void LoadReaderSettings();
bool SaveReaderSettings();
// "Enable Card Reader" as this machine left it.
bool ReaderWanted();
bool SetReaderWanted(bool On);
