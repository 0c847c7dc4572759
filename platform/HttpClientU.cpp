#include "HttpClientU.h"

#include <QEventLoop>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QUrl>

THttpClient::THttpClient() = default;

THttpClient::~THttpClient() = default;

void THttpClient::Prepare(QNetworkRequest &request, const QString &url)
{
    // Made at the first request: a program that never posts never starts
    // the network layer.
    if (!Net) {
        Net = std::make_unique<QNetworkAccessManager>();
        Net->setCookieJar(new QNetworkCookieJar(Net.get()));
    }
    // A kept connection would carry the trust of the request that opened it.
    Net->clearConnectionCache();
    request.setUrl(QUrl(url));
    request.setRawHeader("Accept", Accept.toUtf8());
    request.setHeader(QNetworkRequest::UserAgentHeader, UserAgent);
    request.setTransferTimeout(TimeoutMs);
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!CaFile.isEmpty()) {
        QList<QSslCertificate> cas = ssl.caCertificates();
        cas += QSslCertificate::fromPath(CaFile, QSsl::Pem);
        ssl.setCaCertificates(cas);
    }
    request.setSslConfiguration(ssl);
}

bool THttpClient::Finish(QNetworkReply *reply, QByteArray &body)
{
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    FStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool ok = reply->error() == QNetworkReply::NoError;
    FError = ok ? QString() : reply->errorString();
    switch (reply->error()) {
    case QNetworkReply::NoError:
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::ProtocolUnknownError:
        FMayHaveArrived = false;
        break;
    default:
        FMayHaveArrived = true;
        break;
    }
    // A transfer that ran past its time ends as cancelled.
    FTimedOut = reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError;
    if (FTimedOut)
        FError = QStringLiteral("no answer within %1 s").arg(TimeoutMs / 1000.0);
    body = ok ? reply->readAll() : QByteArray();
    // Freed here, not later: a long run of requests inside one handler
    // never returns to the main loop, and would keep every reply and its
    // socket until it does.
    delete reply;
    return ok;
}

bool THttpClient::Get(const QString &url, QByteArray &body)
{
    QNetworkRequest request;
    Prepare(request, url);
    return Finish(Net->get(request), body);
}

bool THttpClient::Post(const QString &url, const QList<QPair<QString, QString>> &fields, QByteArray &body)
{
    QNetworkRequest request;
    Prepare(request, url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    // Every field encoded, whatever its characters.
    QByteArray form;
    for (const auto &f : fields) {
        if (!form.isEmpty())
            form += '&';
        form += QUrl::toPercentEncoding(f.first) + '=' + QUrl::toPercentEncoding(f.second);
    }
    return Finish(Net->post(request, form), body);
}

bool THttpClient::PostMultipart(const QString &url, const QList<QPair<QString, QString>> &fields, QByteArray &body)
{
    QNetworkRequest request;
    Prepare(request, url);
    auto *multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const auto &f : fields) {
        QHttpPart part;
        // Field names are our own constants: no quoting is needed.
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"%1\"").arg(f.first));
        part.setBody(f.second.toUtf8());
        multi->append(part);
    }
    QNetworkReply *reply = Net->post(request, multi);
    multi->setParent(reply);
    return Finish(reply, body);
}
