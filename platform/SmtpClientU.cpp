/*
 * Sends mail through libcurl over one SMTP session that is kept between messages. Connect opens
 * and proves the session; Send makes sure of it first, then sets up the same handle again for the
 * message, and both take their common options from Prepare. The handle, recipient list, body and
 * option strings live in one heap object, so they outlast the calls that point curl at them. A
 * failed transfer leaves its text in FError and ends the session unless the error is listed as
 * leaving it usable.
 */
#include "platform/SmtpClientU.h"

#include <QUrl>
#include <cstring>

#include "platform/CurlU.h"

struct TSmtpClient::TImpl {
    CURL *Curl = nullptr;
    curl_slist *Rcpt = nullptr;
    char ErrBuf[CURL_ERROR_SIZE] = {};
    QByteArray Body;
    qsizetype Sent = 0;
    // curl reads the strings it is given when it performs, not when it is given them.
    QByteArray Url, User, Pass, Ca, From;

    void FreeRcpt()
    {
        curl_slist_free_all(Rcpt);
        Rcpt = nullptr;
    }
};

namespace {

size_t FromBody(char *data, size_t size, size_t n, void *user)
{
    auto *d = static_cast<TSmtpClient::TImpl *>(user);
    const qsizetype left = d->Body.size() - d->Sent;
    // With 100000 bytes to send and a 65536-byte buffer, the calls give 65536, then 34464, then 0,
    // which tells curl the body has ended.
    const qsizetype take = qMin<qsizetype>(left, qsizetype(size * n));
    std::memcpy(data, d->Body.constData() + d->Sent, size_t(take));
    d->Sent += take;
    return size_t(take);
}

// Returning less than was offered would make curl abort the transfer.
size_t Discard(char *, size_t size, size_t n, void *) { return size * n; }

// Errors after which the session is gone and must be opened again.
bool SessionLost(CURLcode code)
{
    switch (code) {
    case CURLE_OK:
    case CURLE_SEND_FAIL_REWIND:
        return false;
    default:
        return true;
    }
}

} // namespace

TSmtpClient::TSmtpClient() : D(new TImpl) {}

TSmtpClient::~TSmtpClient()
{
    Disconnect();
    delete D;
}

bool TSmtpClient::Fail(const QString &message)
{
    FError = message;
    return false;
}

bool TSmtpClient::Prepare()
{
    if (!CurlReady())
        return Fail(QStringLiteral("The mail library could not start."));
    if (Host.isEmpty())
        return Fail(QStringLiteral("No mail server is set."));
    if (!D->Curl)
        D->Curl = curl_easy_init();
    // Reset keeps the open connection, so one session serves every send.
    curl_easy_reset(D->Curl);
    // Freed after the reset, when the handle no longer points at the list.
    D->FreeRcpt();
    // Cleared so that a later failure without its own text does not show the previous one.
    D->ErrBuf[0] = 0;
    CURL *c = D->Curl;
    // toAce gives an empty result for a name it cannot convert; the name is then passed as it was
    // set.
    QByteArray host = QUrl::toAce(Host);
    if (host.isEmpty())
        host = Host.toUtf8();
    D->Url = "smtp://" + host + ':' + QByteArray::number(Port);
    D->User = Username.toUtf8();
    D->Pass = Password.toUtf8();
    D->Ca = CaFile.toLocal8Bit();
    curl_easy_setopt(c, CURLOPT_URL, D->Url.constData());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, D->ErrBuf);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // STARTTLS on the plain connection, before the log-in, or no session.
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!D->Ca.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, D->Ca.constData());
    if (!D->User.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, D->User.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, D->Pass.constData());
    }
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(TimeoutMs));
    // This option counts whole seconds: 2500 ms becomes 2, and 500 ms would become 0 without the
    // lower bound of 1.
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(qMax(1, TimeoutMs / 1000)));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Discard);
    return true;
}

bool TSmtpClient::Connect()
{
    if (FConnected)
        return true;
    if (!Prepare())
        return false;
    // A NOOP after the greeting, STARTTLS and the log-in proves the session.
    curl_easy_setopt(D->Curl, CURLOPT_CUSTOMREQUEST, "NOOP");
    const CURLcode rc = curl_easy_perform(D->Curl);
    if (rc != CURLE_OK) {
        Fail(D->ErrBuf[0] ? QString::fromUtf8(D->ErrBuf) : QString::fromUtf8(curl_easy_strerror(rc)));
        Disconnect();
        return false;
    }
    FError.clear();
    FConnected = true;
    return true;
}

void TSmtpClient::Disconnect()
{
    if (D->Curl) {
        curl_easy_cleanup(D->Curl); // sends QUIT on the open session
        D->Curl = nullptr;
    }
    D->FreeRcpt();
    FConnected = false;
}

bool TSmtpClient::Send(const QString &envelopeFrom, const QStringList &recipients, const QByteArray &message)
{
    if (recipients.isEmpty())
        return Fail(QStringLiteral("The message has no recipient."));
    if (!Connect())
        return false;
    // The second Prepare removes the NOOP request that Connect may have left on the handle.
    if (!Prepare())
        return false;
    CURL *c = D->Curl;
    D->From = '<' + envelopeFrom.toUtf8() + '>';
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, D->From.constData());
    for (const QString &r : recipients)
        D->Rcpt = curl_slist_append(D->Rcpt, ('<' + r.toUtf8() + '>').constData());
    // curl keeps the pointer and does not copy the list, so it is freed only after the transfer.
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, D->Rcpt);
    D->Body = message;
    D->Sent = 0;
    curl_easy_setopt(c, CURLOPT_READFUNCTION, FromBody);
    curl_easy_setopt(c, CURLOPT_READDATA, D);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(message.size()));
    const CURLcode rc = curl_easy_perform(c);
    D->Body.clear();
    D->FreeRcpt();
    if (rc == CURLE_OK) {
        FError.clear();
        return true;
    }
    Fail(D->ErrBuf[0] ? QString::fromUtf8(D->ErrBuf) : QString::fromUtf8(curl_easy_strerror(rc)));
    // Disconnect also clears FConnected, so the next Send connects again instead of using a dead
    // session.
    if (SessionLost(rc))
        Disconnect();
    return false;
}
