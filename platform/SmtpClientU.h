#pragma once
// The mail client: SMTP over libcurl with STARTTLS required before the
// log-in and the server's certificate and host name always checked. The
// session stays open between sends (curl keeps the connection) until
// Disconnect. Every failure returns false with the reason in LastError();
// the password never appears in it.

#include <QByteArray>
#include <QString>
#include <QStringList>

class TSmtpClient {
public:
    TSmtpClient();
    ~TSmtpClient();
    TSmtpClient(const TSmtpClient &) = delete;
    TSmtpClient &operator=(const TSmtpClient &) = delete;

    // Settings; a change takes effect at the next Connect.
    QString Host;
    int Port = 587;
    QString Username;
    QString Password;
    // Certificates (PEM file) trusted besides the system's; empty for none.
    QString CaFile;
    int TimeoutMs = 30000;

    // Opens the session (EHLO, STARTTLS, log-in) and keeps it.
    bool Connect();
    void Disconnect();
    bool Connected() const { return FConnected; }

    // Sends one message, already composed (RFC 5322 with its headers), from
    // the envelope sender to every recipient. Connects when needed.
    bool Send(const QString &envelopeFrom, const QStringList &recipients, const QByteArray &message);

    QString LastError() const { return FError; }

    struct TImpl; // the session's state, for the library's callbacks

private:
    TImpl *D;
    bool FConnected = false;
    QString FError;
    bool Prepare();
    bool Fail(const QString &message);
};
