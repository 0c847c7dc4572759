/*
 * Keeps one FTP session on a single curl handle and runs each folder change, listing and transfer
 * as a request of its own. Such a call checks FConnected, lets Prepare reset and refill the common
 * options, adds its own, and normally passes the result through Perform, which sets FError and
 * drops FConnected when the session is lost. The current folder is held as segments in FDir, and
 * URLs are built in full from the login folder down. Buffers and files handed to curl by pointer
 * must outlive the transfer.
 */
#include "platform/FtpClientU.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>
#include "platform/CurlU.h"

namespace {

size_t ToBuffer(char *data, size_t size, size_t n, void *user)
{
    // May run many times for one transfer, so it appends. Returning the full count tells curl that
    // the block was taken.
    static_cast<QByteArray *>(user)->append(data, qsizetype(size * n));
    return size * n;
}

size_t ToFile(char *data, size_t size, size_t n, void *user)
{
    // A failed write gives -1, which as size_t cannot equal the block size, so curl stops with a
    // write error; a short write stops it too.
    return size_t(static_cast<QSaveFile *>(user)->write(data, qint64(size * n)));
}

size_t FromFile(char *data, size_t size, size_t n, void *user)
{
    const qint64 got = static_cast<QFile *>(user)->read(data, qint64(size * n));
    // 0 means end of file to curl, so a read error must abort instead, or a cut-off upload would
    // pass as complete.
    return got < 0 ? CURL_READFUNC_ABORT : size_t(got);
}

// Errors after which the session is gone and must be connected again.
bool SessionLost(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_LOGIN_DENIED:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
        return true;
    // Other failures, such as a missing file or a refused folder, concern one request and leave
    // the session usable.
    default:
        return false;
    }
}

constexpr long ReplyTimeoutSeconds = 15;

} // namespace

struct TFtpClient::TImpl {
    CURL *Curl = nullptr;
    curl_slist *Quote = nullptr;
    // curl writes here during a transfer, so the buffer lives as long as the handle does.
    char ErrBuf[CURL_ERROR_SIZE] = {};
    QByteArray EntryPath = "/"; // the login folder as the server names it

    // curl does not copy the command list, so it must stay alive during the transfer. It is freed
    // by the next Prepare or by Disconnect, not straight after use.
    void FreeQuote()
    {
        curl_slist_free_all(Quote);
        Quote = nullptr;
    }
};

namespace {

// curl also calls this when nothing has moved yet; with all four counters at 0, OnWork is not
// called. Upload counters are looked at first, then download ones.
int Progress(void *user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow)
{
    auto *client = static_cast<TFtpClient *>(user);
    if (client->OnWork) {
        if (ultotal > 0 || ulnow > 0)
            client->OnWork(qint64(ulnow), qint64(ultotal));
        else if (dltotal > 0 || dlnow > 0)
            client->OnWork(qint64(dlnow), qint64(dltotal));
    }
    // Any value but 0 would make curl abort the transfer, so OnWork has no way to cancel one.
    return 0;
}

} // namespace

TFtpClient::TFtpClient() : D(new TImpl) {}

TFtpClient::~TFtpClient()
{
    Disconnect();
    delete D;
}

void TFtpClient::Prepare()
{
    // Reset keeps the open connection, so one session serves every call.
    curl_easy_reset(D->Curl);
    // Only after the reset does the handle no longer point at the old list, so the order matters.
    D->FreeQuote();
    // Emptied so that a failure without details falls back to curl's general text in Perform, not
    // to the message of an earlier call.
    D->ErrBuf[0] = 0;
    CURL *c = D->Curl;
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, D->ErrBuf);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // curl copies string options, so these local buffers may end with this method. The error
    // buffer above is not copied.
    const QByteArray user = Username.toUtf8(), pass = Password.toUtf8();
    curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, pass.constData());
    // Active mode: the server connects back to the address our control
    // connection uses.
    curl_easy_setopt(c, CURLOPT_FTPPORT, Passive ? nullptr : "-");
    if (ConnectTimeoutMs > 0)
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(ConnectTimeoutMs));
    // A server that stops answering, or never connects back in active mode,
    // fails the call in seconds instead of holding it for minutes.
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, ReplyTimeoutSeconds);
    curl_easy_setopt(c, CURLOPT_ACCEPTTIMEOUT_MS, ReplyTimeoutSeconds * 1000L);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, this);
}

bool TFtpClient::Fail(const QString &message)
{
    FError = message;
    return false;
}

// Turns a curl result code into the bool and FError that callers see. The code comes as an int,
// which keeps curl's types out of the class declaration.
bool TFtpClient::Perform(int code)
{
    const auto rc = CURLcode(code);
    if (rc == CURLE_OK) {
        FError.clear();
        return true;
    }
    FError = D->ErrBuf[0] ? QString::fromUtf8(D->ErrBuf) : QString::fromUtf8(curl_easy_strerror(rc));
    if (SessionLost(rc))
        FConnected = false;
    return false;
}

// Applies path to a copy of FDir, or to an empty list when it starts with a separator. With FDir
// a/b, "..\c" becomes "../c": ".." removes b and c is added, giving a/c. A ".." at the login
// folder is ignored, so the result never climbs above it.
QStringList TFtpClient::Resolve(const QString &path) const
{
    QString p = path;
    p.replace(u'\\', u'/');
    QStringList out = p.startsWith(u'/') ? QStringList() : FDir;
    for (const QString &seg : p.split(u'/', Qt::SkipEmptyParts)) {
        if (seg == QLatin1String("."))
            continue;
        if (seg == QLatin1String("..")) {
            if (!out.isEmpty())
                out.removeLast();
            continue;
        }
        out << seg;
    }
    return out;
}

// Encodes each segment on its own, so spaces, "#" or "?" in a name cannot break the URL: the
// segments "a b" and "c" as a folder end in "/a%20b/c/". The closing slash makes curl treat the
// last segment as a folder, not a file; with no segments the slash is already there.
QByteArray TFtpClient::Url(const QStringList &segments, bool isDir) const
{
    QByteArray url = "ftp://" + QUrl::toAce(Host) + ':' + QByteArray::number(Port) + '/';
    QByteArrayList parts;
    for (const QString &s : segments)
        parts << QUrl::toPercentEncoding(s);
    url += parts.join('/');
    if (isDir && !parts.isEmpty())
        url += '/';
    return url;
}

bool TFtpClient::Connect()
{
    // An open session is kept as it is, without asking the server again.
    if (FConnected)
        return true;
    if (!CurlReady()) {
        return Fail(QStringLiteral("The transfer library could not start."));
    }
    // After a lost session FConnected is false but the old handle still exists; it is released
    // here before a new one takes its place.
    if (D->Curl)
        curl_easy_cleanup(D->Curl);
    D->Curl = curl_easy_init();
    FDir.clear();
    Prepare();
    const QByteArray url = Url({}, true);
    curl_easy_setopt(D->Curl, CURLOPT_URL, url.constData());
    // Without a body curl logs on but fetches no listing, which is enough to test the account.
    curl_easy_setopt(D->Curl, CURLOPT_NOBODY, 1L);
    if (!Perform(curl_easy_perform(D->Curl)))
        return false;
    // The string belongs to the handle, so it is copied into EntryPath. If the server names no
    // folder, EntryPath keeps its previous value.
    char *entry = nullptr;
    if (curl_easy_getinfo(D->Curl, CURLINFO_FTP_ENTRY_PATH, &entry) == CURLE_OK && entry && *entry)
        D->EntryPath = entry;
    FConnected = true;
    return true;
}

void TFtpClient::Disconnect()
{
    if (D->Curl) {
        curl_easy_cleanup(D->Curl); // sends QUIT on the open session
        D->Curl = nullptr;
    }
    D->FreeQuote();
    FConnected = false;
    FDir.clear();
}

QString TFtpClient::CurrentDir() const { return FDir.join(u'/'); }

static const char *NotConnected = "Not connected.";

bool TFtpClient::ChangeDir(const QString &dir)
{
    if (!FConnected)
        return Fail(QString::fromLatin1(NotConnected));
    const QStringList target = Resolve(dir);
    Prepare();
    const QByteArray url = Url(target, true);
    curl_easy_setopt(D->Curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(D->Curl, CURLOPT_NOBODY, 1L);
    if (!Perform(curl_easy_perform(D->Curl)))
        return false;
    // Set only once the server has accepted the folder, so a failed change leaves the current one
    // as it was.
    FDir = target;
    return true;
}

bool TFtpClient::MakeDir(const QString &name)
{
    if (!FConnected)
        return Fail(QString::fromLatin1(NotConnected));
    // Quoted commands run before curl changes folder, so the new folder is
    // named from the login folder down.
    QByteArray path = D->EntryPath;
    if (!path.endsWith('/'))
        path += '/';
    // This goes into a raw command, not a URL, so it is not percent-encoded. With login folder
    // /home/u, current folder a and name b, the command is "MKD /home/u/a/b".
    path += Resolve(name).join(u'/').toUtf8();
    Prepare();
    D->Quote = curl_slist_append(nullptr, QByteArray("MKD " + path).constData());
    const QByteArray url = Url({}, true);
    curl_easy_setopt(D->Curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(D->Curl, CURLOPT_QUOTE, D->Quote);
    curl_easy_setopt(D->Curl, CURLOPT_NOBODY, 1L);
    return Perform(curl_easy_perform(D->Curl));
}

bool TFtpClient::List(QList<TFtpItem> &items)
{
    items.clear();
    if (!FConnected)
        return Fail(QString::fromLatin1(NotConnected));
    const QByteArray url = Url(FDir, true);
    QByteArray out;
    // MLSD says plainly which entries are folders; a server without it gets
    // a plain listing in the usual Unix form.
    Prepare();
    curl_easy_setopt(D->Curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(D->Curl, CURLOPT_CUSTOMREQUEST, "MLSD");
    curl_easy_setopt(D->Curl, CURLOPT_WRITEFUNCTION, ToBuffer);
    curl_easy_setopt(D->Curl, CURLOPT_WRITEDATA, &out);
    // The result does not go through Perform yet, because a refused MLSD is not a failure while
    // the plain listing can still be tried.
    const CURLcode rc = curl_easy_perform(D->Curl);
    long reply = 0;
    curl_easy_getinfo(D->Curl, CURLINFO_RESPONSE_CODE, &reply);
    if (rc == CURLE_OK) {
        items = ParseMlsd(out);
        FError.clear();
        return true;
    }
    // Replies 500 to 504 are those for commands a server does not know or support, so 502 leads to
    // the second attempt. Anything else, such as 550 for a folder it will not open, is reported at
    // once.
    if (reply < 500 || reply > 504)
        return Perform(rc);

    // Drops whatever the first attempt delivered. The new Prepare also clears the custom command,
    // so curl sends its usual LIST.
    out.clear();
    Prepare();
    curl_easy_setopt(D->Curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(D->Curl, CURLOPT_WRITEFUNCTION, ToBuffer);
    curl_easy_setopt(D->Curl, CURLOPT_WRITEDATA, &out);
    if (!Perform(curl_easy_perform(D->Curl)))
        return false;
    items = ParseUnixList(out);
    return true;
}

bool TFtpClient::List(QStringList &names)
{
    names.clear();
    QList<TFtpItem> items;
    if (!List(items))
        return false;
    for (const TFtpItem &i : items)
        names << i.Name;
    return true;
}

bool TFtpClient::Put(const QString &localPath, const QString &remoteName)
{
    if (!FConnected)
        return Fail(QString::fromLatin1(NotConnected));
    QFile in(localPath);
    if (!in.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("Cannot open %1: %2").arg(localPath, in.errorString()));
    Prepare();
    const QByteArray url = Url(Resolve(remoteName), false);
    curl_easy_setopt(D->Curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(D->Curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(D->Curl, CURLOPT_READFUNCTION, FromFile);
    curl_easy_setopt(D->Curl, CURLOPT_READDATA, &in);
    // Gives curl the total that OnWork reports as the whole size during an upload.
    curl_easy_setopt(D->Curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(in.size()));
    return Perform(curl_easy_perform(D->Curl));
}

bool TFtpClient::Get(const QString &remoteName, const QString &localPath)
{
    if (!FConnected)
        return Fail(QString::fromLatin1(NotConnected));
    // The local file is replaced only by a complete download.
    QSaveFile out(localPath);
    if (!out.open(QIODevice::WriteOnly))
        return Fail(QStringLiteral("Cannot write %1: %2").arg(localPath, out.errorString()));
    Prepare();
    const QByteArray url = Url(Resolve(remoteName), false);
    curl_easy_setopt(D->Curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(D->Curl, CURLOPT_WRITEFUNCTION, ToFile);
    curl_easy_setopt(D->Curl, CURLOPT_WRITEDATA, &out);
    if (!Perform(curl_easy_perform(D->Curl))) {
        out.cancelWriting();
        return false;
    }
    // Moves the finished temporary file over localPath; earlier write errors surface here as well.
    if (!out.commit())
        return Fail(QStringLiteral("Cannot write %1: %2").arg(localPath, out.errorString()));
    return true;
}

QList<TFtpItem> TFtpClient::ParseMlsd(const QByteArray &listing)
{
    QList<TFtpItem> items;
    for (const QByteArray &raw : listing.split('\n')) {
        const QByteArray line = raw.endsWith('\r') ? raw.chopped(1) : raw;
        // A line is facts, one space, then the name: "type=file;size=12; a b.txt" splits at the
        // first space, so the name keeps its own. Lines without a space are skipped, among them
        // the empty piece after the last newline.
        const int sp = line.indexOf(' ');
        if (sp < 0)
            continue;
        TFtpItem item;
        item.Name = QString::fromUtf8(line.mid(sp + 1));
        bool self = false;
        for (const QByteArray &fact : line.left(sp).split(';')) {
            const int eq = fact.indexOf('=');
            if (eq < 0)
                continue;
            // Fact names and these values are compared in lower case; the entry's name was taken
            // before and keeps its case.
            const QByteArray key = fact.left(eq).toLower(), value = fact.mid(eq + 1).toLower();
            if (key == "type") {
                // These types mark the listed folder itself and its parent. Their names need not
                // be "." and "..", so the type is tested as well as the name.
                self = value == "cdir" || value == "pdir";
                item.IsDir = value == "dir" || self;
            } else if (key == "size") {
                item.Size = value.toLongLong();
            }
        }
        if (!self && !item.Name.isEmpty() && item.Name != QLatin1String(".") && item.Name != QLatin1String(".."))
            items << item;
    }
    return items;
}

// "drwxr-xr-x 2 u g 4096 Jan 5 10:00 a b" yields a folder of size 4096 named "a b". One blank is
// taken before the name, so further leading blanks stay part of it. Lines of another shape, such
// as "total 12", are skipped.
QList<TFtpItem> TFtpClient::ParseUnixList(const QByteArray &listing)
{
    // perms links owner group size month day time-or-year name
    static const QRegularExpression unixLine(
        QStringLiteral("^([-dlbcps])\\S*\\s+\\d+\\s+\\S+\\s+\\S+\\s+(\\d+)\\s+\\S+\\s+\\S+\\s+\\S+\\s(.+)$"));
    QList<TFtpItem> items;
    for (const QByteArray &raw : listing.split('\n')) {
        const QString line = QString::fromUtf8(raw.endsWith('\r') ? raw.chopped(1) : raw);
        const QRegularExpressionMatch m = unixLine.match(line);
        if (!m.hasMatch())
            continue;
        TFtpItem item;
        item.IsDir = m.captured(1) == QLatin1String("d");
        item.Size = m.captured(2).toLongLong();
        item.Name = m.captured(3);
        // A link is shown as "cur -> v2" and only "cur" is its name. IsDir stays false, since the
        // line does not say what the target is.
        if (m.captured(1) == QLatin1String("l")) {
            const int arrow = item.Name.indexOf(QLatin1String(" -> "));
            if (arrow >= 0)
                item.Name.truncate(arrow);
        }
        if (item.Name != QLatin1String(".") && item.Name != QLatin1String(".."))
            items << item;
    }
    return items;
}
