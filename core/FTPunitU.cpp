#include "FTPunitU.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <zlib.h>

#include "core/DBLibU.h"
#include "core/Globals.h"
#include "core/ServerModU.h"
#include "platform/FtpClientU.h"

std::function<void(TFtpClient &client)> OnFtpClient;

namespace {

const QString Partial = QStringLiteral(".partial");

bool RemoveFile(const QString &file)
{
    if (!QFileInfo::exists(file))
        return true;
    QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile::remove(file);
    return !QFileInfo::exists(file);
}

// Inflates one whole zlib stream; false when the data is not one.
bool Inflate(const QByteArray &in, const QString &outPath)
{
    QFile out(outPath);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return false;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
    z.avail_in = uInt(in.size());
    char buf[64 * 1024];
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef *>(buf);
        z.avail_out = sizeof buf;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END)
            break;
        const qint64 n = qint64(sizeof buf - z.avail_out);
        if (out.write(buf, n) != n) {
            rc = Z_ERRNO;
            break;
        }
        if (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0) {
            rc = Z_DATA_ERROR; // the stream ends before its end mark
            break;
        }
    }
    inflateEnd(&z);
    out.close();
    return rc == Z_STREAM_END;
}

} // namespace

QString ServerBaseName(const QString &name)
{
    QString n = name;
    n.replace(u'\\', u'/');
    const QStringList parts = n.split(u'/');
    if (parts.contains(QStringLiteral("..")))
        return QString();
    const QString base = parts.last();
    if (base.isEmpty() || base == QLatin1String("."))
        return QString();
    return base;
}

bool IsForbiddenNameChar(QChar c)
{
    return c == u'\\' || c == u'/' || c == u':' || c == u'?' || c == u'"' || c == u'<' || c == u'>' || c == u'|';
}

QString FileSafeName(const QString &Name)
{
    QString out = Name;
    for (QChar &c : out)
        if (c == u'\\' || c == u'/')
            c = u'-';
        else if (IsForbiddenNameChar(c) || c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u' ';
    qsizetype lead = 0;
    while (lead < out.size() && (out.at(lead) == u'.' || out.at(lead) == u' '))
        ++lead;
    return out.mid(lead);
}

bool ValidFileName(const QString &name)
{
    if (name.isEmpty() || name.size() > 255 || name.count(u'.') == name.size())
        return false;
    static const QString extra = QStringLiteral(" _-.()&+,#@'~");
    for (const QChar c : name)
        if (!c.isLetterOrNumber() && !extra.contains(c))
            return false;
    return true;
}

bool ValidFolder(const QString &path)
{
    QString p = path;
    p.replace(u'\\', u'/');
    if (p.isEmpty())
        return true;
    for (const QString &part : p.split(u'/'))
        if (!ValidFileName(part))
            return false;
    return true;
}

bool FetchFile(TFtpClient &client, const QString &source, const QString &local, QString &error,
               const QString &compressedCopy)
{
    QList<TFtpItem> items;
    if (!client.List(items)) {
        error = client.LastError();
        return false;
    }
    qint64 expected = -1;
    for (const TFtpItem &i : items)
        if (!i.IsDir && i.Name == source)
            expected = i.Size;
    if (expected < 0) {
        error = source + QStringLiteral(" is not on the server.");
        return false;
    }
    const bool zipped = source.contains(QStringLiteral("zip"));
    const QString part = local + Partial;
    const QString fetched = !zipped ? part : !compressedCopy.isEmpty() ? compressedCopy : local + Partial + u'z';
    RemoveFile(part);
    if (zipped)
        RemoveFile(fetched);
    bool ok = client.Get(source, fetched) && QFileInfo(fetched).size() == expected;
    if (!ok)
        error = client.LastError().isEmpty() ? QStringLiteral("The download of ") + source + QStringLiteral(" is incomplete.")
                                             : client.LastError();
    if (ok && zipped) {
        QFile in(fetched);
        ok = in.open(QIODevice::ReadOnly) && Inflate(in.readAll(), part);
        if (!ok)
            error = source + QStringLiteral(" is not a complete compressed file.");
    }
    if (ok) {
        ok = RemoveFile(local) && QFile::rename(part, local);
        if (!ok)
            error = QStringLiteral("Cannot write ") + local;
    }
    RemoveFile(part);
    if (zipped && compressedCopy.isEmpty())
        RemoveFile(fetched);
    return ok;
}

bool TFtpObj::DownloadFile()
{
    LastError.clear();
    const QString source = ServerBaseName(sFile);
    const QString target = ServerBaseName(fName);
    if (source.isEmpty() || target.isEmpty()) {
        LastError = QStringLiteral("Refused file name: ") + (source.isEmpty() ? sFile : fName);
        return false;
    }
    QString temp = !TempDir.isEmpty()                    ? TempDir
                   : ServerMod && !ServerMod->TempDir.isEmpty() ? ServerMod->TempDir
                                                           : StadivoDocumentsDir() + QStringLiteral("Temp");
    if (!temp.endsWith(u'/'))
        temp += u'/';
    if (!QDir().mkpath(temp)) {
        LastError = QStringLiteral("Cannot create ") + temp;
        return false;
    }

    TFtpClient client;
    client.Host = Host;
    client.Port = Port;
    client.Username = UserName;
    client.Password = PassWord;
    client.Passive = false;
    if (OnFtpClient)
        OnFtpClient(client);
    if (!client.Connect()) {
        LastError = client.LastError();
        return false;
    }
    // The compressed copy of an earlier download goes first, read-only or not.
    const bool zipped = sFile.contains(QStringLiteral("zip"));
    const QString fetched = temp + source;
    if (zipped)
        RemoveFile(fetched);

    // The file's own folder on the server, below Directory.
    QString folder = QString(sFile).replace(u'\\', u'/');
    folder = folder.contains(u'/') ? folder.left(folder.lastIndexOf(u'/')) : QString();
    if ((!Directory.isEmpty() && !client.ChangeDir(Directory)) || (!folder.isEmpty() && !client.ChangeDir(folder))) {
        LastError = client.LastError();
        return false;
    }
    const QString local = temp + target;
    bool ok = FetchFile(client, source, local, LastError, zipped ? fetched : QString());
    client.Disconnect();
    if (!ok)
        return false;
    fName = local;
    return true;
}

bool TFtpObj::UploadFile()
{
    LastError.clear();
    QFile data(sFile);
    if (!data.open(QIODevice::ReadOnly)) {
        LastError = data.errorString();
        return false;
    }
    data.close();
    TFtpClient client;
    client.Host = Host;
    client.Port = Port;
    client.Username = UserName;
    client.Password = PassWord;
    client.Passive = false;
    if (OnFtpClient)
        OnFtpClient(client);
    bool ok = client.Connect();
    if (ok && client.CurrentDir() != Directory && !Directory.isEmpty())
        ok = client.ChangeDir(Directory);
    ok = ok && client.Put(sFile, fName);
    if (!ok)
        LastError = client.LastError();
    client.Disconnect();
    return ok;
}
