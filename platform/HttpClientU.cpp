#include "HttpClientU.h"

#include <QEventLoop>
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
    body = ok ? reply->readAll() : QByteArray();
    reply->deleteLater();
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
