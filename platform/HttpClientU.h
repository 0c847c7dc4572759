#pragma once
// The HTTPS client: one request at a time, synchronous for the caller (the
// window repaints while it waits; typed keys and clicks wait for the
// answer). The server's certificate chain and host name are always
// checked; there is no setting that turns that off. A failed request
// returns false with the reason in LastError().
//
// A request goes out exactly once: each one on a fresh connection that is
// closed after it (never a kept one, which a library may silently open
// again and resend on), no redirect followed, no retry on a time-out, a
// closed connection or any error. A card charge is a POST that moves
// money; sent twice it charges twice. TimeoutMs counts from the call to
// the end of the answer, connecting included.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

class THttpClient {
public:
    THttpClient() = default;
    THttpClient(const THttpClient &) = delete;
    THttpClient &operator=(const THttpClient &) = delete;

    QString Accept = QStringLiteral("text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    QString UserAgent = QStringLiteral("Mozilla/3.0 (compatible; Indy Library)");
    int TimeoutMs = 30000;
    // Certificates (PEM file) trusted besides the system's; empty for none.
    QString CaFile;

    bool Get(const QString &url, QByteArray &body);
    // Posts the fields form-encoded.
    bool Post(const QString &url, const QList<QPair<QString, QString>> &fields, QByteArray &body);
    // Posts the fields as multipart/form-data, one part each, in this order.
    bool PostMultipart(const QString &url, const QList<QPair<QString, QString>> &fields, QByteArray &body);

    // After a failed request: true when it may have reached the server
    // (the connection was made, then it timed out, broke off or the server
    // answered with an error), false when it surely did not (no
    // connection, refused certificate, bad address).
    bool MayHaveArrived() const { return FMayHaveArrived; }
    bool TimedOut() const { return FTimedOut; }

    int StatusCode() const { return FStatus; }
    QString LastError() const { return FError; }

private:
    struct TRequest;
    bool Perform(TRequest &request, QByteArray &body);
    int FStatus = 0;
    QString FError;
    bool FMayHaveArrived = false;
    bool FTimedOut = false;
};
