/*
 * Checks and mends mail addresses, turns a message structure into the bytes of a mail, and
 * prepares the parts of a bulk mailing. The functions keep no state between calls and send
 * nothing; each works from its arguments. For bulk mail, a picked file's name is made fit for the
 * server, goes into a link, and the links and message become an HTML page that can serve as a
 * message's Body. Text bound for a mail header passes through OneLine, while text bound for the
 * page is HTML-escaped.
 */
#include "online/MailU.h"

#include <QLocale>
#include <QRegularExpression>
#include <QUrl>

#include "core/FTPunitU.h"

bool ValidEmail(const QString &address)
{
    static const QRegularExpression shape(QStringLiteral(
        "^[^@\\s,<>\"]+@([A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?)(\\.[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?)+$"));
    return shape.match(address).hasMatch();
}

QString MendedAddress(const QString &address)
{
    QString mended = address;
    if (const qsizetype at = mended.indexOf(u' '); at >= 0)
        mended.remove(at, 1);
    if (const qsizetype at = mended.indexOf(u','); at >= 0)
        mended[at] = u'.';
    return mended;
}

void TMailMessage::ClearHeader()
{
    // Only the header values are reset; ContentType, Body and Attachments stay as they were.
    From = {};
    Sender = {};
    ReplyTo.clear();
    Organization.clear();
    Subject.clear();
    Recipients.clear();
}

namespace {

QString OneLine(const QString &s)
{
    QString out = s;
    // A whole run of breaks becomes one space, so "A\r\nB" gives "A B" and not two spaces. Breaks
    // at either end vanish in the trim.
    out.replace(QRegularExpression(QStringLiteral("[\\r\\n]+")), QStringLiteral(" "));
    return out.trimmed();
}

bool Ascii(const QString &s)
{
    // Callers use toLatin1 after this test, which loses nothing for characters below 128.
    for (const QChar c : s)
        if (c.unicode() >= 128)
            return false;
    return true;
}

// An encoded word (RFC 2047) when the text is not plain ASCII.
QByteArray HeaderText(const QString &s)
{
    const QString line = OneLine(s);
    if (Ascii(line))
        return line.toLatin1();
    // The line becomes one encoded word, however long it is: "é" is the UTF-8 bytes C3 A9 and
    // comes out as "=?UTF-8?B?w6k=?=".
    return "=?UTF-8?B?" + line.toUtf8().toBase64() + "?=";
}

QByteArray Mailbox(const TMailAddress &a)
{
    const QString address = OneLine(a.Address);
    const QString name = OneLine(a.Name);
    if (name.isEmpty())
        return '<' + address.toLatin1() + '>';
    QByteArray shown;
    if (Ascii(name)) {
        QString q = name;
        // Backslashes are doubled first; the other way round, the backslash put before each quote
        // would itself be doubled.
        q.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
        shown = '"' + q.toLatin1() + '"';
    } else {
        // An encoded word stands without quotes, because mail readers do not decode one inside a
        // quoted string.
        shown = HeaderText(name);
    }
    return shown + " <" + address.toLatin1() + '>';
}

QByteArray Base64Lines(const QByteArray &data)
{
    const QByteArray b = data.toBase64();
    QByteArray out;
    // Room for the text, two bytes of line end for each full 76 characters and two more for a
    // shorter last line: 100 characters need 100 + 2 + 2 = 104.
    out.reserve(b.size() + b.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < b.size(); i += 76)
        out += b.mid(i, 76) + "\r\n";
    return out;
}

QByteArray FileNameParam(const QString &name)
{
    QString bare = OneLine(name);
    // Quotes and backslashes would need escaping inside the quoted parameter, so they are replaced
    // instead.
    bare.replace(u'"', u'_').replace(u'\\', u'_');
    return Ascii(bare) ? '"' + bare.toLatin1() + '"' : '"' + HeaderText(bare) + '"';
}

} // namespace

QByteArray ComposeMail(const TMailMessage &m, const QDateTime &date, const QByteArray &boundary)
{
    // RFC 5322 wants English day and month names and a numeric zone.
    QByteArray h = "Date: " + QLocale::c().toString(date, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")).toLatin1() + ' ';
    {
        const int off = date.offsetFromUtc();
        // The sign is written separately, so hours and minutes are taken from the absolute offset:
        // -12600 seconds gives 210 minutes, written "-0330".
        const int a = qAbs(off) / 60;
        h += (off < 0 ? '-' : '+') + QByteArray::number(a / 60).rightJustified(2, '0') +
             QByteArray::number(a % 60).rightJustified(2, '0') + "\r\n";
    }
    h += "From: " + Mailbox(m.From) + "\r\n";
    // Sender is written only when it differs from From; the address alone is compared, not the
    // name.
    if (!m.Sender.Address.isEmpty() && m.Sender.Address != m.From.Address)
        h += "Sender: " + Mailbox(m.Sender) + "\r\n";
    if (!m.ReplyTo.isEmpty())
        h += "Reply-To: <" + OneLine(m.ReplyTo).toLatin1() + ">\r\n";
    if (!m.Recipients.isEmpty()) {
        QByteArrayList to;
        for (const QString &r : m.Recipients)
            to << '<' + OneLine(r).toLatin1() + '>';
        // All recipients share one To header; each further line begins with a space, which marks
        // it as a continuation.
        h += "To: " + to.join(",\r\n ") + "\r\n";
    }
    if (!m.Organization.isEmpty())
        h += "Organization: " + HeaderText(m.Organization) + "\r\n";
    h += "Subject: " + HeaderText(m.Subject) + "\r\n";
    h += "MIME-Version: 1.0\r\n";
    // The page carries its own content headers and the blank line after them, so the same bytes
    // can end a plain message's header or form the first part of a multipart one.
    const QByteArray page = "Content-Type: text/html; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
                            Base64Lines(m.Body.toUtf8());
    // Any type that does not begin with "multipart" ends here, and attachments are then left out.
    if (!m.ContentType.startsWith(QLatin1String("multipart"), Qt::CaseInsensitive))
        return h + page;
    h += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    // Page and attachments are base64, which has no hyphen, so a delimiter line cannot turn up
    // inside their data.
    h += "--" + boundary + "\r\n" + page;
    for (const TMailAttachment &a : m.Attachments) {
        h += "--" + boundary + "\r\n";
        h += "Content-Type: " + OneLine(a.ContentType).toLatin1() + "; name=" + FileNameParam(a.FileName) + "\r\n";
        h += "Content-Disposition: attachment; filename=" + FileNameParam(a.FileName) + "\r\n";
        h += "Content-Transfer-Encoding: base64\r\n\r\n" + Base64Lines(a.Data);
    }
    // The two hyphens after the boundary mark the end of the last part.
    h += "--" + boundary + "--\r\n";
    return h;
}

// ---------------------------------------------------------------- bulk mail

QString BulkFileName(const QString &localPath)
{
    // Both kinds of slash count as folder separators. With neither, lastIndexOf gives -1 and the
    // +1 makes the name start at 0.
    QString name = localPath.mid(qMax(localPath.lastIndexOf(u'/'), localPath.lastIndexOf(u'\\')) + 1);
    for (QChar &c : name)
        if (c != u'.' && !ValidFileName(QString(c)))
            c = u'_';
    // Done after the replacement and before the empty test, since a name made only of dots and
    // spaces disappears here.
    while (name.startsWith(u'.') || name.startsWith(u' '))
        name.remove(0, 1);
    if (name.isEmpty())
        name = QStringLiteral("file");
    if (name.size() > 255) {
        const qsizetype dot = name.lastIndexOf(u'.');
        // A suffix counts as an extension up to 16 characters with its dot, and not when the dot
        // comes first. A 300-character name ending in ".pdf" keeps 251 characters plus those 4.
        const QString ext = dot > 0 && name.size() - dot <= 16 ? name.mid(dot) : QString();
        name = name.left(255 - ext.size()) + ext;
    }
    return name;
}

QString BulkLink(const QString &siteAddress, int producerID, const QString &name)
{
    QString host = QUrl(siteAddress).host();
    // A bare host name has no scheme, so QUrl finds no host in it; the text is then used as given.
    if (host.isEmpty())
        host = siteAddress;
    return QStringLiteral("https://") + host + QStringLiteral("/bulk_email/PID_") + QString::number(producerID) +
           u'/' + QString::fromLatin1(QUrl::toPercentEncoding(name));
}

namespace {

void LinkBlock(QStringList &lines, const QString &link, const QString &caption, const QString &fixed)
{
    if (link.isEmpty())
        return;
    // Link and caption come from outside and are escaped; the fixed text is this file's own and
    // goes in as it is.
    lines << QStringLiteral("<br>") << QStringLiteral("<div align=\"left\">")
          << QStringLiteral("   <a href=\"") + link.toHtmlEscaped() + QStringLiteral("\">") +
                 (caption.isEmpty() ? fixed : caption.toHtmlEscaped()) + QStringLiteral("</a>")
          << QStringLiteral("</div>");
}

} // namespace

QString BulkMailBody(const TBulkBody &b)
{
    QStringList lines{QStringLiteral("<html>"), QStringLiteral("<body>")};
    LinkBlock(lines, b.VideoLink, b.VideoCaption, QStringLiteral("Click here to open the video!"));
    LinkBlock(lines, b.PdfLink, b.PdfCaption, QStringLiteral("Click here to open the PDF!"));
    if (!b.Message.isEmpty()) {
        lines << QStringLiteral("<br>") << QStringLiteral("<table>");
        QString text = b.Message;
        // The pair is replaced before the single CR, or each Windows line end would give an extra
        // empty row.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        text.replace(QChar::ParagraphSeparator, u'\n').replace(QChar::LineSeparator, u'\n');
        for (const QString &line : text.split(u'\n'))
            lines << QStringLiteral(" <tr>") << QStringLiteral("    <td>") + line.toHtmlEscaped() + QStringLiteral("</td>")
                  << QStringLiteral(" </tr>");
        lines << QStringLiteral("</table>");
    }
    lines << QStringLiteral("</body>") << QStringLiteral("</html>");
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

void SortRecipient(TBulkRecipients &r, const QString &address)
{
    if (address.trimmed().isEmpty()) {
        ++r.Empty;
        return;
    }
    const QString mended = MendedAddress(address);
    // The check is made on the mended form, and that form is kept. A refused address is kept as
    // typed, so that the user can recognise it.
    if (ValidEmail(mended))
        r.Accepted << mended;
    else
        r.Rejected << address;
}

QString BulkSentText(const TBulkRecipients &r, int queued)
{
    // The count comes from the caller and is not taken from the accepted list; zero and negative
    // counts read the same.
    QString text = queued < 1    ? QStringLiteral("No Emails Sent!")
                   : queued == 1 ? QStringLiteral("1 Email sent!")
                                 : QString::number(queued) + QStringLiteral(" Emails sent!");
    if (!r.Rejected.isEmpty())
        text += QStringLiteral("\n\n%1 address(es) not valid, not sent:\n").arg(r.Rejected.size()) +
                r.Rejected.join(u'\n');
    return text;
}
