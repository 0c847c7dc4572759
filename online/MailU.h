#pragma once
// Mail messages as plain data: the address check every sender uses and the
// message text (RFC 5322 with MIME) that the mail path sends.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// One "@", no spaces or commas, a name before it and a dotted domain after it
// whose labels are letters, digits and hyphens; any top-level domain. The
// address is taken as typed: nothing is repaired.
bool ValidEmail(const QString &address);

struct TMailAddress {
    QString Name;
    QString Address;
};

struct TMailAttachment {
    QString FileName;
    QString ContentType = QStringLiteral("application/octet-stream");
    QByteArray Data;
};

struct TMailMessage {
    TMailAddress From;
    TMailAddress Sender;
    QString ReplyTo;
    QString Organization;
    QString Subject;
    QStringList Recipients;
    // "text/html" for a plain page; "multipart/mixed" carries the page and
    // the attachments as parts.
    QString ContentType = QStringLiteral("text/html");
    QString Body; // HTML
    QList<TMailAttachment> Attachments;
    void ClearHeader();
};

// The message as sent. Header values lose line breaks (so no text can add a
// header), words outside ASCII are encoded, and the body is base64.
QByteArray ComposeMail(const TMailMessage &m, const QDateTime &date, const QByteArray &boundary);
