/*
 * Takes card payments against a contestant's balance, from swipe or typed amount to ledger line.
 * Online, ProcessCard posts the card fields to the gateway and sorts the reply into an outcome. An
 * approval goes through RecordPmt into Journal, and a charge without an answer is kept in Payments
 * as unknown. Offline, the card is sealed into Payments and a pending Journal line is linked to
 * it. The steps share the card fields, Outcome, Pending and QueuedRec of TCardObj and the amount
 * in SysObj->PmtAmt, so that amount must be set before a charge is started.
 */
#include "CardU.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <stdexcept>

#include "core/Globals.h"
#include "core/LedgerBalancesU.h"
#include "core/MainViewU.h"
#include "core/NextModU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "online/IOModU.h"
#include "platform/DataSetU.h"
#include "platform/DialogsU.h"
#include "platform/HttpClientU.h"
#include "platform/SecretBoxU.h"

namespace {

// Used when CC_Host is blank. ProcessCard appends GatewayPath, which brings its own leading slash,
// so a host is kept without a trailing one.
const QString DefaultHost = QStringLiteral("https://cardpresent.authorize.net");
const QString GatewayPath = QStringLiteral("/gateway/transact.dll");

// Lets pending paint events run during a blocking charge. User input is held back, so a click
// cannot start a second payment while the first is still being processed.
void Repaint() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

QString Short(const QString &text, int width) { return text.left(width); }

} // namespace

// ---------------------------------------------------------------- plain routines

const QString NoChargeText = QStringLiteral("There is no charge to process!");

QString UnknownResultText(const QString &Reason, Currency Amount, const QDateTime &When)
{
    // The three values are filled in by one arg call, so a percent sign inside the reason text is
    // not taken for another marker.
    return QStringLiteral("No answer from the card gateway for the charge of %1 at %2 (%3). The result of this charge "
                          "is unknown: it may have gone through. It is kept as not known in Process ePayments until "
                          "it is settled. Check the gateway's list of transactions before charging this card again.")
        .arg(AmountText(Amount), When.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), Reason);
}

// The wording is also data: it is stored in PStatus, and both IsUnknownStatus and the query in
// UnknownCharges recognise such a row by its leading word "Unknown". Changing that word would hide
// unsettled charges from the warning in MayChargeAgain.
QString UnknownStatus(const QDateTime &When)
{
    return QStringLiteral("Unknown: no answer at %1, check the gateway")
        .arg(When.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

bool IsUnknownStatus(const QString &Status) { return Status.startsWith(QStringLiteral("Unknown")); }

QString NotSentText(const QString &Reason)
{
    return QStringLiteral("Unable to reach the card gateway (%1). Nothing was charged.").arg(Reason);
}

// Rounds with RoundCents, as the inserts into Journal and Payments do, so the gateway and the
// ledger carry the same cents.
QString GatewayAmount(Currency Amount) { return RoundCents(Amount).Format(2); }

QList<QPair<QString, QString>> CardFormFields(const TCardRequest &r)
{
    // The bar given as x_delim_char is the character ReplyField splits on, so the two must change
    // together.
    QList<QPair<QString, QString>> f{
        {QStringLiteral("x_login"), r.Login},
        {QStringLiteral("x_tran_key"), r.TranKey},
        {QStringLiteral("x_test_request"), r.TestMode ? QStringLiteral("true") : QStringLiteral("False")},
        {QStringLiteral("x_cpversion"), QStringLiteral("1.0")},
        {QStringLiteral("x_response_format"), QStringLiteral("1")},
        {QStringLiteral("x_delim_char"), QStringLiteral("|")},
        {QStringLiteral("x_delim_data"), QStringLiteral("TRUE")},
        {QStringLiteral("x_market_type"), r.MarketType},
        {QStringLiteral("x_device_type"), r.DeviceType},
        {QStringLiteral("x_method"), QStringLiteral("CC")},
        {QStringLiteral("x_type"), QStringLiteral("AUTH_CAPTURE")},
        {QStringLiteral("x_first_name"), r.FName},
        {QStringLiteral("x_last_name"), r.LName},
    };
    // Track data and the card code are left out when empty, while number and expiry are sent in
    // any case. A queued charge has no card code, and a keyed card has no tracks.
    if (!r.Track1.isEmpty())
        f.append({QStringLiteral("x_track1"), r.Track1});
    if (!r.Track2.isEmpty())
        f.append({QStringLiteral("x_track2"), r.Track2});
    f.append({QStringLiteral("x_card_num"), r.CCNum});
    f.append({QStringLiteral("x_exp_date"), r.CCExp});
    if (!r.CCCID.isEmpty())
        f.append({QStringLiteral("x_card_code"), r.CCCID});
    f.append({QStringLiteral("x_description"), r.Description});
    f.append({QStringLiteral("x_amount"), GatewayAmount(r.Amount)});
    return f;
}

// Fields count from 1 and must be closed by a bar. In "1|2|27|" field 3 is "27", but without the
// last bar it comes back empty, just like a field past the end.
QString ReplyField(const QString &Body, int Number)
{
    int from = 0;
    for (int n = 1; n < Number; ++n) {
        const int bar = Body.indexOf(u'|', from);
        if (bar < 0)
            return QString();
        from = bar + 1;
    }
    const int end = Body.indexOf(u'|', from);
    return end < 0 ? QString() : Body.mid(from, end - from);
}

// Field 2 decides the outcome, fields 3 and 4 give the reason shown to the operator, and fields 5
// and 8 give the authorization code and transaction id. An empty or unreadable body has no field 2
// and so ends as Other, with the ids left empty.
TCardReply ParseCardReply(const QByteArray &Body)
{
    const QString text = QString::fromUtf8(Body).trimmed();
    TCardReply r;
    r.Code = ReplyField(text, 2);
    if (r.Code == u"1") {
        r.Outcome = TCardOutcome::Approved;
        r.Status = QStringLiteral("Approved");
        r.AuthCode = ReplyField(text, 5);
        r.TransID = ReplyField(text, 8);
    } else if (r.Code == u"2") {
        r.Outcome = TCardOutcome::Declined;
        r.Status = QStringLiteral("Declined: ") + ReplyField(text, 3) + QStringLiteral(" - ") + ReplyField(text, 4);
    } else if (r.Code == u"3") {
        r.Outcome = TCardOutcome::Error;
        r.Status =
            QStringLiteral("ERROR in ProcessCard: ") + ReplyField(text, 3) + QStringLiteral(" - ") + ReplyField(text, 4);
    } else {
        r.Outcome = TCardOutcome::Other;
        r.Status = QStringLiteral("Unable to process card");
    }
    return r;
}

// Rounds half to even in whole numbers, so no floating point error creeps in. With a unit of 100,
// 12250 stays at 122 cents and 12350 goes up to 124.
Currency RoundCents(Currency Amount)
{
    const int64_t unit = Currency::Scale / 100;
    const int64_t v = Amount.Scaled();
    int64_t q = v / unit, rem = v % unit;
    // C++ division truncates toward zero, so a negative remainder is shifted to get the floor. For
    // -12350 and a unit of 100, q goes from -123 to -124 and rem from -50 to 50; the tie then
    // stays on the even -124, mirroring the positive case.
    if (rem < 0) {
        rem += unit;
        --q;
    }
    if (rem * 2 > unit || (rem * 2 == unit && (q & 1)))
        ++q;
    return Currency::FromScaled(q * unit);
}

QString AmountText(Currency Amount)
{
    QLocale l;
    // The C locale omits group separators by default; resetting the options makes thousands
    // grouped there too.
    l.setNumberOptions(QLocale::DefaultNumberOptions);
    const Currency c = RoundCents(Amount);
    const int64_t cents = c.Scaled() / (Currency::Scale / 100);
    const int64_t whole = (cents < 0 ? -cents : cents) / 100;
    const int frac = int((cents < 0 ? -cents : cents) % 100);
    // The sign comes from cents and not from whole, because -5 cents has a whole part of 0 and
    // would otherwise show as 0.05 instead of -0.05. The fraction is padded to two digits for the
    // same reason of reading 5 cents as 05.
    return (cents < 0 ? QStringLiteral("-") : QString()) + l.toString(qlonglong(whole)) + l.decimalPoint() +
           QStringLiteral("%1").arg(frac, 2, 10, QLatin1Char('0'));
}

// Returns nothing for empty text, text that is not a plain number, and amounts PastMoneyColumn
// objects to. Zero and negative amounts are accepted here; ChargeAmount is where they are refused.
std::optional<Currency> ReadAmount(const QString &Text)
{
    const QLocale l;
    QString t = Text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool negative = false;
    // Accounting style brackets mean a negative amount: "(12.50)" becomes -12.50.
    if (t.startsWith(u'(') && t.endsWith(u')')) {
        negative = true;
        t = t.mid(1, t.size() - 2).trimmed();
    }
    // Group separators must go before the decimal point is replaced. Where the locale writes
    // 1.234,56, this order gives 1234.56; the other way round both dots would be removed and the
    // amount would become 123456.
    t.remove(l.groupSeparator());
    if (l.decimalPoint() != QStringLiteral("."))
        t.replace(l.decimalPoint(), QStringLiteral("."));
    // Refuses exponents, inner spaces and a lone point before Parse sees the text, while "5." and
    // ".5" pass.
    static const QRegularExpression plain(QStringLiteral("^[-+]?(\\d+\\.?\\d*|\\.\\d+)$"));
    if (!plain.match(t).hasMatch())
        return std::nullopt;
    auto c = Currency::Parse(t);
    if (c && negative)
        c = -*c;
    if (c && !PastMoneyColumn(*c).isEmpty())
        return std::nullopt; // no amount a payment holds
    return c;
}

// Spaces and dashes are skipped, so the grouping of the number does not matter. With fewer than
// four digits it returns those there are.
QString LastFour(const QString &CCNum)
{
    QString digits;
    for (const QChar ch : CCNum)
        if (ch.isDigit())
            digits += ch;
    return digits.right(4);
}

QString MaskCard(const QString &CCNum)
{
    return CCNum.isEmpty() ? QString() : QStringLiteral("XXXXXXXXXXXX") + LastFour(CCNum);
}

// Lives in the folder of the key file, outside the database, so that an approval can still be
// noted when the database refuses it.
QString UnrecordedApprovalsFile() { return QFileInfo(SecretBox::KeyFileName()).absolutePath() + QStringLiteral("/UnrecordedApprovals.txt"); }

// Qt keeps override cursors on a stack, so each instance must undo exactly its own. Tying that to
// the object's lifetime also covers early returns and exceptions.
TBusyCursor::TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
TBusyCursor::~TBusyCursor() { QApplication::restoreOverrideCursor(); }

// ---------------------------------------------------------------- the object

bool TCardObj::MayTakePayments()
{
    if (SysObj->UserAccess == u"Admin" || SysObj->UserAccess == u"Power")
        return true;
    Dialogs::Say(QStringLiteral("Card payments need Power or Admin access!"));
    return false;
}

// Clears the card data but leaves the names, Last4 and the gateway's ids, which are still needed
// for messages and records. ProcessPmt calls it on its way out, including when the operator says
// no.
void TCardObj::ClearCard()
{
    SecretBox::Wipe(Track1);
    SecretBox::Wipe(Track2);
    SecretBox::Wipe(CCNum);
    SecretBox::Wipe(CCExp);
    SecretBox::Wipe(CCCID);
}

// Sends one charge for SysObj->PmtAmt and returns true only for an approval. On false, Outcome
// tells callers whether nothing was sent, the gateway refused, or the result is unknown; Status
// holds the text to show. It writes nothing to the database.
bool TCardObj::ProcessCard(QString &Status)
{
    // Results of an earlier charge are dropped first, so a refusal cannot leave the previous
    // customer's ids to be recorded.
    AuthCode.clear();
    TransID.clear();
    Outcome = TCardOutcome::None;
    if (SysObj->PmtAmt <= Currency()) {
        Outcome = TCardOutcome::NotSent;
        Status = NoChargeText;
        return false;
    }
    QString host = SysObj->CC_Host.trimmed();
    if (host.isEmpty())
        host = DefaultHost;
    while (host.endsWith(u'/'))
        host.chop(1);
    // Card data goes out only over a checked TLS connection.
    if (!host.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive)) {
        Outcome = TCardOutcome::NotSent;
        Status = NotSentText(QStringLiteral("its address must start with https://"));
        return false;
    }

    TCardRequest r;
    r.Login = SysObj->CC_Login;
    r.TranKey = SysObj->CC_Tran_Key;
    r.TestMode = SysObj->CC_Testmode;
    r.MarketType = SysObj->CC_Market_Type;
    r.DeviceType = SysObj->CC_Device_Type;
    r.FName = FName;
    r.LName = LName;
    r.Track1 = Track1;
    r.Track2 = Track2;
    r.CCNum = CCNum;
    r.CCExp = CCExp;
    r.CCCID = CCCID;
    r.Description = SysObj->EName;
    r.Amount = SysObj->PmtAmt;
    auto fields = CardFormFields(r);
    SecretBox::Wipe(r.Track1);
    SecretBox::Wipe(r.Track2);
    SecretBox::Wipe(r.CCNum);
    SecretBox::Wipe(r.CCCID);

    THttpClient &http = *IOMod->HTTP;
    // The HTTP client belongs to IOMod and is shared, so its certificate file and timeout are
    // borrowed for this one post and put back afterwards.
    const QString caWas = http.CaFile;
    const int timeoutWas = http.TimeoutMs;
    http.CaFile = SysObj->CC_CaFile;
    // The setting is in seconds and the client wants milliseconds. A setting of zero or less
    // becomes 1000 ms.
    http.TimeoutMs = std::max(1, SysObj->CC_Timeout) * 1000;
    QByteArray body;
    // Taken before the post, because KeepUnknown stores this time and the operator needs it to
    // find the charge in the gateway's list.
    SentAt = QDateTime::currentDateTime();
    const bool sent = http.PostMultipart(host + GatewayPath, fields, body);
    http.CaFile = caWas;
    http.TimeoutMs = timeoutWas;
    for (auto &f : fields)
        SecretBox::Wipe(f.second);

    if (!sent) {
        // No answer is not a decline: the card may have been charged.
        Outcome = http.MayHaveArrived() ? TCardOutcome::Unknown : TCardOutcome::NotSent;
        Status = Outcome == TCardOutcome::Unknown ? UnknownResultText(http.LastError(), SysObj->PmtAmt, SentAt)
                                                  : NotSentText(http.LastError());
        return false;
    }
    const TCardReply reply = ParseCardReply(body);
    Outcome = reply.Outcome;
    Status = reply.Status;
    if (reply.Outcome != TCardOutcome::Approved)
        return false;
    AuthCode = reply.AuthCode;
    TransID = reply.TransID;
    return true;
}

// Writes the Journal line for the current payment, pending or approved according to Pending. It
// opens no transaction of its own: callers wrap it in a TLocalWork and commit, so the line and the
// link from Payments are stored together.
void TCardObj::InsertLine()
{
    const bool pending = Pending;
    const int rec = NextMod->NextGJRec();
    const QVariantHash values{
        {QStringLiteral("Rec"), rec},
        {QStringLiteral("UserName"), SysObj->UserName},
        {QStringLiteral("Association"), SysObj->Association},
        {QStringLiteral("Event"), SysObj->Event},
        {QStringLiteral("RiderID"), SysObj->RiderID},
        {QStringLiteral("UserCode"), SysObj->UserCode},
        {QStringLiteral("JDate"), QDate::currentDate()},
        // The line is the contestant's, whoever holds the card.
        {QStringLiteral("RName"), Short(SysObj->RName.isEmpty() ? RName : SysObj->RName, 60)},
        {QStringLiteral("RMemo"), PmtType + QStringLiteral(" Payment") + (pending ? QStringLiteral(" (pending)") : QString())},
        {QStringLiteral("Account"), SysObj->ArAccount},
        {QStringLiteral("Debit"), CurrencyToVariant(RoundCents(SysObj->PmtAmt))},
        {QStringLiteral("Invoice"), Invoice},
        {QStringLiteral("TransID"), pending || TransID.isEmpty() ? QVariant() : QVariant(TransID)},
        {QStringLiteral("AuthCode"), pending || AuthCode.isEmpty() ? QVariant() : QVariant(AuthCode)},
        {QStringLiteral("Status"), pending ? QStringLiteral("Pending") : QStringLiteral("Approved")},
    };
    LocalQuery(QStringLiteral("INSERT INTO Journal (Rec, UserName, Association, Event, RiderID, UserCode, JDate, RName, "
                              "RMemo, Account, Debit, Invoice, TransID, AuthCode, Status) VALUES (:Rec, :UserName, "
                              ":Association, :Event, :RiderID, :UserCode, :JDate, :RName, :RMemo, :Account, :Debit, "
                              ":Invoice, :TransID, :AuthCode, :Status)"),
               values)
        ->ExecSQL();
    // Points the queued card row at its pending ledger line, so the two can be matched later. JRec
    // is set only after both statements have run without an exception.
    if (pending && QueuedRec > 0)
        LocalQuery(QStringLiteral("UPDATE Payments SET JRec = :JRec WHERE Rec = :Rec"),
                   {{QStringLiteral("JRec"), rec}, {QStringLiteral("Rec"), QueuedRec}})
            ->ExecSQL();
    JRec = rec;
}

void TCardObj::KeepApproval(const QString &Reason, const QString &Association, int Event, int RiderID, bool Tell)
{
    // The charge went through: what is needed to book it by hand is kept
    // where the database cannot lose it, with no card data.
    QFile f(UnrecordedApprovalsFile());
    QDir().mkpath(QFileInfo(f).absolutePath());
    bool kept = false;
    if (f.open(QIODevice::Append | QIODevice::Text)) {
        // The markers are filled in stages: the two-value call takes %1 and %2, each single call
        // takes the lowest one left, and the last call takes %5 to %9. Reordering the calls would
        // move values into the wrong columns.
        const QString line = QStringLiteral("%1\t%2\t%3\tRiderID %4\t%5\t%6\tTransaction %7\tAuthorization %8\t%9\n")
                                 .arg(QDateTime::currentDateTime().toString(Qt::ISODate), Association)
                                 .arg(Event)
                                 .arg(RiderID)
                                 .arg(RName, GatewayAmount(SysObj->PmtAmt), TransID, AuthCode, SysObj->UserName);
        // Counts as kept only when the text was also flushed; otherwise the message does not name
        // the file and the operator's own note matters all the more.
        kept = f.write(line.toUtf8()) > 0 && f.flush();
        f.close();
    }
    if (!Tell)
        return;
    Dialogs::MessageBox(
        QStringLiteral("The card was charged %1 (transaction %2, authorization %3), but the payment "
                       "could not be saved in the ledger: %4\n\nNote the transaction id and enter the "
                       "payment by hand.%5")
            .arg(GatewayAmount(SysObj->PmtAmt), TransID, AuthCode, Reason,
                 kept ? QStringLiteral(" It is also kept in ") + UnrecordedApprovalsFile() + u'.' : QString()),
        Dialogs::Title(), TMsgButtons::OK, TMsgKind::Warning);
}

// Stores the ledger line for an approved charge, or for a card queued by ProcessLater when Pending
// is still set. On either result Pending and QueuedRec are cleared, so the next payment does not
// link to this one's queued row.
bool TCardObj::RecordPmt()
{
    JRec = 0;
    try {
        TLocalWork work;
        InsertLine();
        work.Commit();
    } catch (const EDatabaseError &e) {
        JRec = 0;
        // Only an approved charge has money behind it that the ledger now lacks, so it is written
        // to the file. For a pending line no card was charged and the error message is enough.
        if (!Pending && Outcome == TCardOutcome::Approved)
            KeepApproval(e.Message, SysObj->Association, SysObj->Event, SysObj->RiderID);
        else
            ShowNotSaved(e.Message);
        Pending = false;
        QueuedRec = 0;
        return false;
    }
    Pending = false;
    QueuedRec = 0;
    // The payer's DUE tick follows the stored balance at once, wherever the
    // card was taken; should this fail, the next look-up sets it.
    try {
        // A second transaction, after the payment is committed, so a failure in the balances
        // cannot undo the ledger line.
        TLocalWork due;
        StoreLedgerBalances(SysObj->Association, SysObj->Event, {SysObj->RiderID});
        due.Commit();
    } catch (const EDatabaseError &) {
    }
    return true;
}

// Adds the card to Payments and returns its Rec. A null Status marks a charge waiting to be sent,
// while the text from UnknownStatus marks one that may have gone through. Callers supply the
// transaction and also catch std::runtime_error.
int TCardObj::InsertQueued(const QVariant &Status)
{
    const QString num = SecretBox::Seal(CCNum);
    const QString exp = SecretBox::Seal(CCExp);
    const int rec = NextMod->NextKey(QStringLiteral("Payments"));
    LocalQuery(QStringLiteral("INSERT INTO Payments (Rec, UserName, RDate, FName, LName, CCard, CCNum, CCExp, CID, "
                              "PMemo, PmtAmt, Association, Event, RiderID, PStatus, Posted) VALUES (:Rec, :UserName, "
                              ":RDate, :FName, :LName, :CCard, :CCNum, :CCExp, :CID, :PMemo, :PmtAmt, :Association, "
                              ":Event, :RiderID, :PStatus, :Posted)"),
               {{QStringLiteral("Rec"), rec},
                {QStringLiteral("UserName"), SysObj->UserName},
                {QStringLiteral("RDate"), QDate::currentDate()},
                {QStringLiteral("FName"), Short(FName, 30)},
                {QStringLiteral("LName"), Short(LName, 30)},
                {QStringLiteral("CCard"), true},
                {QStringLiteral("CCNum"), num},
                {QStringLiteral("CCExp"), exp},
                // The card code is never kept; a queued charge goes without it.
                {QStringLiteral("CID"), QVariant()},
                {QStringLiteral("PMemo"), Short(SysObj->EName, 30)},
                {QStringLiteral("PmtAmt"), CurrencyToVariant(RoundCents(SysObj->PmtAmt))},
                {QStringLiteral("Association"), SysObj->Association},
                {QStringLiteral("Event"), SysObj->Event},
                {QStringLiteral("RiderID"), SysObj->RiderID},
                {QStringLiteral("PStatus"), Status},
                {QStringLiteral("Posted"), false}})
        ->ExecSQL();
    return rec;
}

// Queues the card without a ledger line. On success it deliberately leaves Pending and QueuedRec
// set, because the RecordPmt that follows reads them to write the pending line and link it.
// QueuePayment does both steps in one transaction instead.
bool TCardObj::ProcessLater()
{
    Pending = false;
    QueuedRec = 0;
    try {
        TLocalWork work;
        QueuedRec = InsertQueued(QVariant());
        Pending = true;
        work.Commit();
    } catch (const EDatabaseError &e) {
        Pending = false;
        QueuedRec = 0;
        ShowNotSaved(e.Message);
        return false;
    } catch (const std::runtime_error &e) {
        Pending = false;
        QueuedRec = 0;
        Dialogs::Say(QStringLiteral("The payment could not be queued: ") + QString::fromStdString(e.what()));
        return false;
    }
    return true;
}

bool TCardObj::QueuePayment()
{
    Pending = false;
    QueuedRec = 0;
    JRec = 0;
    try {
        TLocalWork work;
        QueuedRec = InsertQueued(QVariant());
        // Must be set before InsertLine, which otherwise would write the line as Approved and
        // leave the queued row unlinked.
        Pending = true;
        InsertLine();
        work.Commit();
    } catch (const EDatabaseError &e) {
        ShowNotSaved(e.Message);
        JRec = 0;
        Pending = false;
        QueuedRec = 0;
        return false;
    } catch (const std::runtime_error &e) {
        Dialogs::Say(QStringLiteral("The payment could not be queued: ") + QString::fromStdString(e.what()));
        JRec = 0;
        Pending = false;
        QueuedRec = 0;
        return false;
    }
    Pending = false;
    QueuedRec = 0;
    return true;
}

// Keeps an unanswered charge as an unposted Payments row with no Journal line, since it is not
// known whether money moved. From then on MayChargeAgain warns before this account is charged
// again.
bool TCardObj::KeepUnknown()
{
    try {
        TLocalWork work;
        InsertQueued(UnknownStatus(SentAt.isValid() ? SentAt : QDateTime::currentDateTime()));
        work.Commit();
    } catch (const EDatabaseError &e) {
        ShowNotSaved(e.Message);
        return false;
    } catch (const std::runtime_error &e) {
        Dialogs::Say(QStringLiteral("The unanswered charge could not be kept: ") + QString::fromStdString(e.what()));
        return false;
    }
    return true;
}

// Looks across all events of the association for this rider, since an open charge matters
// whichever event it was for. IS NOT TRUE also catches rows where Posted is null.
QStringList TCardObj::UnknownCharges() const
{
    auto q = LocalQuery(QStringLiteral("SELECT PmtAmt, PStatus, CCNum FROM Payments WHERE Association = :Association "
                                       "AND RiderID = :RiderID AND Posted IS NOT TRUE AND PStatus STARTING WITH "
                                       "'Unknown' ORDER BY Rec"),
                        {{QStringLiteral("Association"), SysObj->Association}, {QStringLiteral("RiderID"), SysObj->RiderID}});
    q->Open();
    QStringList out;
    for (q->First(); !q->Eof(); q->Next()) {
        QString number;
        SecretBox::Open(q->Fields().at(2)->AsString(), number);
        static const QRegularExpression at(QStringLiteral("at (\\S+ \\S+)"));
        const QString when = at.match(q->Fields().at(1)->AsString()).captured(1);
        out << QStringLiteral("%1 at %2, card ending %3")
                   .arg(AmountText(q->Fields().at(0)->AsCurrency()), when.isEmpty() ? QStringLiteral("an earlier time") : when,
                        LastFour(number));
        // The opened card number is needed only for its last four digits, so it is wiped before
        // the next row.
        SecretBox::Wipe(number);
    }
    return out;
}

bool TCardObj::MayChargeAgain() const
{
    const QStringList earlier = UnknownCharges();
    if (earlier.isEmpty())
        return true;
    return Dialogs::MessageBox(QStringLiteral("An earlier charge of this account got no answer from the card gateway "
                                              "and may have gone through:\n\n%1\n\nCheck the gateway's list of "
                                              "transactions first; the charge stays in Process ePayments until it "
                                              "is settled.\n\nCharge the card again?")
                                   .arg(earlier.join(u'\n')),
                               Dialogs::Title(), TMsgButtons::YesNo, TMsgKind::Warning)
           == mrYes;
}

// Turns typed text into a positive amount in whole cents, or tells the operator why not and
// returns nothing. The check is made after rounding, so less than half a cent counts as no charge.
std::optional<Currency> ChargeAmount(const QString &Typed)
{
    const QString text = Typed.trimmed();
    if (text.isEmpty()) {
        Dialogs::Say(NoChargeText);
        return std::nullopt;
    }
    const auto amount = ReadAmount(text);
    if (!amount) {
        Dialogs::Say(QStringLiteral("Invalid amount to process!"));
        return std::nullopt;
    }
    // Nothing owed, or money owed to the customer, is no charge to a card.
    if (RoundCents(*amount) <= Currency()) {
        Dialogs::Say(NoChargeText);
        return std::nullopt;
    }
    return RoundCents(*amount);
}

// Splits at the first space: "Mary Ann Smith" gives "Mary" and "Ann Smith". Without a space it
// returns false and leaves FName and LName as they were, but the amount is still set and the card
// cleared.
bool TCardObj::StartPayment(const QString &Name)
{
    const qsizetype space = Name.indexOf(u' ');
    if (space >= 0) {
        FName = Name.left(space);
        LName = Name.mid(space + 1);
    }
    RName = Name;
    // A negative balance is money owed, so -45.00 becomes a charge of 45.00.
    SysObj->PmtAmt = -SysObj->Balance;
    ClearCard();
    return space >= 0;
}

// Runs one payment and reports progress through Show. Taken without Recorded means the card was
// charged but the ledger line failed, so callers must not treat that as a payment to repeat.
// Offline, both only mean that the card was queued.
TCardObj::TCharge TCardObj::Charge(bool Online, const std::function<void(const QString &)> &Show)
{
    TCharge charge;
    // Reset before the question, so that a refused repeat does not leave the outcome of an earlier
    // charge behind.
    Outcome = TCardOutcome::None;
    if (Online && !MayChargeAgain())
        return charge;
    Show(QStringLiteral("Processing ") + PmtType);
    if (Online) {
        PmtStatus.clear();
        charge.Taken = ProcessCard(PmtStatus);
        Show(PmtStatus);
        if (Outcome == TCardOutcome::Unknown)
            KeepUnknown();
        charge.Recorded = charge.Taken && RecordPmt();
    } else {
        Show(QStringLiteral("Recording Payment"));
        charge.Taken = charge.Recorded = QueuePayment();
    }
    return charge;
}

void TCardObj::ProcessPmt()
{
    PaymentTaken = false;
    // Read before any ClearCard, since the confirmation text needs it and the number itself is
    // about to go.
    Last4 = LastFour(CCNum);
    if (Track1.isEmpty()) {
        Dialogs::Say(QStringLiteral("Invalid card!"));
        ClearCard();
        return;
    }
    if (!MayTakePayments()) {
        ClearCard();
        return;
    }
    Invoice = 0;
    PmtType = QStringLiteral("CC");
    SysObj->DueAmt = -SysObj->Balance;
    SysObj->PmtAmt = RoundCents(SysObj->DueAmt);
    if (SysObj->PmtAmt <= Currency()) {
        Dialogs::Say(NoChargeText);
        ClearCard();
        return;
    }
    RName = (FName + u' ' + LName).trimmed();
    // A swipe with no dialog open charges at once: the operator confirms
    // whom and how much first.
    if (Dialogs::MessageBox(
            QStringLiteral("Charge %1 to the card ending %2 of %3?").arg(AmountText(SysObj->PmtAmt), Last4, RName),
            Dialogs::Title(), TMsgButtons::YesNo, TMsgKind::Confirmation)
            != mrYes
        || (ServerMod->Internet && !MayChargeAgain())) {
        ClearCard();
        return;
    }
    {
        TBusyCursor busy;
        if (MainView)
            MainView->OpenNotice(100);
        if (ServerMod->Internet) {
            if (MainView)
                MainView->AddNotice(QStringLiteral("Processing ") + PmtType);
            Repaint();
            PmtStatus.clear();
            if (ProcessCard(PmtStatus)) {
                if (MainView) {
                    MainView->ClearNotice();
                    MainView->AddNotice(PmtStatus);
                }
                Repaint();
                RecordPmt();
                // Set whatever RecordPmt returned: the card has been charged by now, and RecordPmt
                // has already reported a failed ledger entry itself.
                PaymentTaken = true;
            } else {
                if (MainView)
                    MainView->AddNotice(PmtStatus);
                if (Outcome == TCardOutcome::Unknown)
                    KeepUnknown();
            }
        } else {
            if (MainView)
                MainView->AddNotice(QStringLiteral("Recording Payment Offline"));
            PaymentTaken = QueuePayment();
        }
        if (MainView)
            MainView->StartNoticeTimer();
        ClearCard();
    }
    // Shown after the block above has ended, so the busy cursor is gone while the operator reads.
    // The notice alone could be missed, and this text warns against charging again unchecked.
    if (Outcome == TCardOutcome::Unknown)
        Dialogs::MessageBox(PmtStatus, Dialogs::Title(), TMsgButtons::OK, TMsgKind::Warning);
}

// Reports the CLConnected flag as it stands and does not alter it; without a main view there is
// nowhere to show it.
void TCardObj::CheckConnection()
{
    TBusyCursor busy;
    if (!MainView)
        return;
    MainView->OpenNotice(50);
    MainView->AddNotice(QStringLiteral("Checking the connection, one moment please!"));
    Repaint();
    MainView->ClearNotice();
    MainView->AddNotice(ServerMod->CLConnected ? QStringLiteral("Connection established, processing online!")
                                               : QStringLiteral("Unable to establish an internet connection, processing offline!"));
    MainView->StartNoticeTimer();
}
