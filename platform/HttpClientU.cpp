/*
 * Makes one HTTP or HTTPS request per call over libcurl and records, besides success or failure,
 * whether the server may have received it. Get, Post and PostMultipart each fill a TRequest and
 * hand it to Perform, which clears the result fields, opens a new connection, steps the transfer
 * while Qt handles events, and sorts the outcome into FStatus, FError, FTimedOut and
 * FMayHaveArrived. Those fields describe the latest call only, and body is filled only by a 2xx
 * answer.
 */
#include "HttpClientU.h"

#include <QCoreApplication>
#include <QUrl>
#include <algorithm>
#include <memory>

#include "platform/CurlU.h"

namespace {

size_t ToBuffer(char *data, size_t size, size_t n, void *user)
{
    static_cast<QByteArray *>(user)->append(data, qsizetype(size * n));
    return size * n;
}

// Failures after which the request surely never reached the server.
bool NeverSent(CURLcode code)
{
    switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_OUT_OF_MEMORY:
    case CURLE_FAILED_INIT:
        return true;
    // A code not listed counts as possibly sent, so in doubt the caller is told that the request
    // may have arrived.
    default:
        return false;
    }
}

// CURL and CURLM are both void: a deleter each.
struct TEasyFree {
    void operator()(CURL *c) const { curl_easy_cleanup(c); }
};
struct TMultiFree {
    void operator()(CURLM *m) const { curl_multi_cleanup(m); }
};
// curl_slist and curl_mime are distinct types, so overloads in one deleter can tell them apart.
struct TCurlFree {
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
    void operator()(curl_mime *m) const { curl_mime_free(m); }
};

} // namespace

// What Perform sends: Parts win when there are any, otherwise IsPost sends Form, even an empty
// one, and with neither the request is a GET.
struct THttpClient::TRequest {
    QByteArray Url;
    QByteArray ContentType;
    QByteArray Form;                  // form-encoded body
    QList<QPair<QString, QString>> Parts; // multipart body
    bool IsPost = false;
};

bool THttpClient::Perform(TRequest &r, QByteArray &body)
{
    body.clear();
    FStatus = 0;
    FError.clear();
    FMayHaveArrived = false;
    FTimedOut = false;
    if (!CurlReady()) {
        FError = QStringLiteral("the network library did not start");
        return false;
    }
    std::unique_ptr<CURL, TEasyFree> c(curl_easy_init());
    std::unique_ptr<CURLM, TMultiFree> multi(curl_multi_init());
    if (!c || !multi) {
        FError = QStringLiteral("the network library did not start");
        return false;
    }
    char errbuf[CURL_ERROR_SIZE] = {};
    CURL *h = c.get();
    curl_easy_setopt(h, CURLOPT_URL, r.Url.constData());
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // Once, on a connection of its own: libcurl resends a request only on
    // a kept connection that closed under it, and this one is never kept.
    curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
    // A redirect is not followed: a 302 comes back as an answer outside 2xx and so as a failure.
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    // To curl 0 means no limit at all, so a TimeoutMs of 0 or less becomes 1 ms instead.
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(std::max(1, TimeoutMs)));
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray ca = CaFile.toLocal8Bit();
    if (!ca.isEmpty()) {
        // The named certificates besides the system's.
        curl_easy_setopt(h, CURLOPT_CAINFO, ca.constData());
        curl_easy_setopt(h, CURLOPT_CAPATH, "/etc/ssl/certs");
    }
    const QByteArray agent = UserAgent.toUtf8();
    curl_easy_setopt(h, CURLOPT_USERAGENT, agent.constData());
    curl_slist *headers = nullptr;
    headers = curl_slist_append(headers, ("Accept: " + Accept.toUtf8()).constData());
    // No "Expect: 100-continue": the body goes with the request, in one go.
    headers = curl_slist_append(headers, "Expect:");
    if (!r.ContentType.isEmpty())
        headers = curl_slist_append(headers, ("Content-Type: " + r.ContentType).constData());
    std::unique_ptr<curl_slist, TCurlFree> headerList(headers);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
    std::unique_ptr<curl_mime, TCurlFree> mime;
    QList<QByteArray> values; // alive until the transfer ends
    if (!r.Parts.isEmpty()) {
        mime.reset(curl_mime_init(h));
        for (const auto &f : r.Parts) {
            curl_mimepart *part = curl_mime_addpart(mime.get());
            curl_mime_name(part, f.first.toUtf8().constData());
            values << f.second.toUtf8();
            // The size is passed explicitly, so a value that contains a zero byte is not cut short
            // there.
            curl_mime_data(part, values.last().constData(), size_t(values.last().size()));
        }
        curl_easy_setopt(h, CURLOPT_MIMEPOST, mime.get());
    } else if (r.IsPost) {
        // curl keeps only a pointer to the form, which lives in the caller's TRequest until
        // Perform returns. The explicit size lets an empty form go out as a POST of length 0.
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, long(r.Form.size()));
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, r.Form.constData());
    }
    QByteArray got;
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, ToBuffer);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &got);

    // Driven here, a step at a time, so the window repaints meanwhile;
    // input waits, so no second charge can start inside this one.
    curl_multi_add_handle(multi.get(), h);
    CURLcode code = CURLE_OK;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            break;
        }
        // Nothing is running any more, so the transfer has ended, well or badly. Its own result
        // code comes only through the message queue, not from curl_multi_perform.
        if (!running) {
            int left = 0;
            while (CURLMsg *m = curl_multi_info_read(multi.get(), &left))
                if (m->msg == CURLMSG_DONE)
                    code = m->data.result;
            break;
        }
        // Sleeps until there is network activity or 25 ms have passed, which avoids a busy loop
        // and still lets events be handled often.
        curl_multi_poll(multi.get(), nullptr, 0, 25, nullptr);
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    // For https this is the time at which the TLS handshake was done, otherwise the TCP connect.
    // It stays 0 if that point was not reached, and no request can have been sent before it.
    curl_off_t connected = 0;
    curl_easy_getinfo(h, r.Url.startsWith("https") ? CURLINFO_APPCONNECT_TIME_T : CURLINFO_CONNECT_TIME_T,
                      &connected);
    // The handle must leave the multi handle before either is cleaned up. The smart pointers then
    // release in reverse order of declaration: form parts, headers, multi handle, easy handle.
    curl_multi_remove_handle(multi.get(), h);
    for (QByteArray &v : values)
        v.fill('\0');
    FStatus = int(status);
    if (code == CURLE_OK && status >= 200 && status < 300) {
        body = got;
        return true;
    }
    if (code == CURLE_OK) {
        FError = QStringLiteral("the server answered %1").arg(status);
        // An answer with any status proves that the request reached the server, so a 500 may still
        // have had an effect there.
        FMayHaveArrived = true;
        return false;
    }
    // With a time-out and connected at 0, FMayHaveArrived becomes false; with connected at 40000
    // microseconds it becomes true. A receive error gives true whatever the time.
    FTimedOut = code == CURLE_OPERATION_TIMEDOUT;
    // A time-out before the connection was made sent nothing.
    FMayHaveArrived = !NeverSent(code) && (!FTimedOut || connected > 0);
    // Dividing by 1000.0 keeps fractions: 1500 reads as "1.5 s".
    FError = FTimedOut ? QStringLiteral("no answer within %1 s").arg(TimeoutMs / 1000.0)
                       : QString::fromUtf8(*errbuf ? errbuf : curl_easy_strerror(code));
    return false;
}

bool THttpClient::Get(const QString &url, QByteArray &body)
{
    TRequest r;
    r.Url = url.toUtf8();
    return Perform(r, body);
}

bool THttpClient::Post(const QString &url, const QList<QPair<QString, QString>> &fields, QByteArray &body)
{
    TRequest r;
    r.Url = url.toUtf8();
    r.IsPost = true;
    r.ContentType = "application/x-www-form-urlencoded";
    // Every field encoded, whatever its characters.
    for (const auto &f : fields) {
        if (!r.Form.isEmpty())
            r.Form += '&';
        // Encoding keeps the separators unambiguous: name "a b" with value "x&y" becomes
        // "a%20b=x%26y".
        r.Form += QUrl::toPercentEncoding(f.first) + '=' + QUrl::toPercentEncoding(f.second);
    }
    return Perform(r, body);
}

bool THttpClient::PostMultipart(const QString &url, const QList<QPair<QString, QString>> &fields, QByteArray &body)
{
    TRequest r;
    r.Url = url.toUtf8();
    r.IsPost = true;
    // ContentType stays empty because curl writes the multipart header itself, with the boundary
    // it chose. With no fields at all, Perform sends an empty form POST instead.
    r.Parts = fields;
    const bool ok = Perform(r, body);
    // The values held card data.
    r.Parts.clear();
    return ok;
}
