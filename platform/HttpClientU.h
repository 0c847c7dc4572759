#pragma once
// The HTTPS client: one request at a time, synchronous for the caller (the
// message loop runs while it waits). The server's certificate chain and
// host name are always checked; there is no setting that turns that off.
// A failed request returns false with the reason in LastError().

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <memory>

class QNetworkAccessManager;
class QNetworkRequest;
class QNetworkReply;

class THttpClient {
public:
    THttpClient();
    ~THttpClient();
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
    // (it timed out or broke off after sending, or the server answered with
    // an error), false when it surely did not (no connection, refused
    // certificate).
    bool MayHaveArrived() const { return FMayHaveArrived; }
    bool TimedOut() const { return FTimedOut; }

    int StatusCode() const { return FStatus; }
    QString LastError() const { return FError; }

private:
    bool Finish(QNetworkReply *reply, QByteArray &body);
    void Prepare(QNetworkRequest &request, const QString &url);
    std::unique_ptr<QNetworkAccessManager> Net;
    int FStatus = 0;
    QString FError;
    bool FMayHaveArrived = false;
    bool FTimedOut = false;
};
