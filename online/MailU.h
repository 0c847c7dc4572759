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
// The slips an address holds most, mended: its first space goes and its first
// comma becomes a period.
QString MendedAddress(const QString &address);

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

// ---------------------------------------------------------------- bulk mail

// The name a picked file is stored under on the file server: the bare file
// name (no folders), each character a file-server name may not hold made
// "_", no leading dots, at most 255 characters with the extension kept.
QString BulkFileName(const QString &localPath);
// The web address of a stored bulk-mail file: "https://", the site's host,
// "/bulk_email/PID_", the producer, "/" and the name percent-encoded.
QString BulkLink(const QString &siteAddress, int producerID, const QString &name);

// The mail's page: a link block for the clip, then for the PDF (each only
// with a link), then one table row per line of the message (no table for an
// empty one). Every text is HTML-escaped; lines end in CR LF.
struct TBulkBody {
    QString VideoLink, VideoCaption;
    QString PdfLink, PdfCaption;
    QString Message;
};
QString BulkMailBody(const TBulkBody &b);

// The addresses of the picked recipients sorted out: those taken (with a
// typed space and a comma for the period mended: the first of each), those
// refused (as typed, in order) and how many were empty.
struct TBulkRecipients {
    QStringList Accepted;
    QStringList Rejected;
    int Empty = 0;
};
void SortRecipient(TBulkRecipients &r, const QString &address);
// What the send tells the user: "No Emails Sent!", "1 Email sent!",
// "<n> Emails sent!", and the refused addresses after it.
QString BulkSentText(const TBulkRecipients &r, int queued);
