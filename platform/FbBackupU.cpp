/*
 * Backs up and restores a Firebird database by one of two routes, which FbOnServer picks from the
 * form of the name. A name with a host runs the gbak program as a child process. A local name is
 * packed into a request buffer for RunService, which attaches to the service manager through
 * functions resolved from the client library, starts the action and drains its output. Both routes
 * block the caller but process Qt events meanwhile, so other handlers can run before the call
 * returns.
 */
#include "platform/FbBackupU.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QProcess>
#include <QProcessEnvironment>
#include <ibase.h>

namespace {

using TAttach = ISC_STATUS (*)(ISC_STATUS *, unsigned short, const ISC_SCHAR *, isc_svc_handle *, unsigned short,
                               const ISC_SCHAR *);
using TDetach = ISC_STATUS (*)(ISC_STATUS *, isc_svc_handle *);
using TStart = ISC_STATUS (*)(ISC_STATUS *, isc_svc_handle *, isc_resv_handle *, unsigned short, const ISC_SCHAR *);
using TQueryFn = ISC_STATUS (*)(ISC_STATUS *, isc_svc_handle *, isc_resv_handle *, unsigned short, const ISC_SCHAR *,
                                unsigned short, const ISC_SCHAR *, unsigned short, ISC_SCHAR *);
using TInterpret = ISC_LONG (*)(ISC_SCHAR *, unsigned int, const ISC_STATUS **);

// The client library the database driver already loaded; resolved once.
struct TClient {
    TAttach Attach = nullptr;
    TDetach Detach = nullptr;
    TStart Start = nullptr;
    TQueryFn Query = nullptr;
    TInterpret Interpret = nullptr;
    bool Ok = false;

    TClient()
    {
        // The 2 is the library's major version number. QLibrary does not unload in its destructor,
        // so the pointers stay valid after lib goes out of scope.
        QLibrary lib(QStringLiteral("fbclient"), 2);
        if (!lib.load())
            return;
        Attach = reinterpret_cast<TAttach>(lib.resolve("isc_service_attach"));
        Detach = reinterpret_cast<TDetach>(lib.resolve("isc_service_detach"));
        Start = reinterpret_cast<TStart>(lib.resolve("isc_service_start"));
        Query = reinterpret_cast<TQueryFn>(lib.resolve("isc_service_query"));
        Interpret = reinterpret_cast<TInterpret>(lib.resolve("fb_interpret"));
        // One missing function makes the whole table unusable, so RunService tests Ok alone
        // instead of each pointer.
        Ok = Attach && Detach && Start && Query && Interpret;
    }
};

TClient &Client()
{
    // Built at the first call and kept for the life of the process; a failed load is kept too and
    // is not tried again.
    static TClient c;
    return c;
}

QString StatusText(const ISC_STATUS *status)
{
    QString text;
    char buf[1024];
    const ISC_STATUS *p = status;
    // Each call writes one message and moves p on to the next; 0 marks the end of the vector.
    while (Client().Interpret(buf, sizeof buf, &p) > 0) {
        if (!text.isEmpty())
            text += u' ';
        text += QString::fromUtf8(buf);
    }
    return text.isEmpty() ? QStringLiteral("The database engine reported an error.") : text;
}

bool Failed(const ISC_STATUS *status)
{
    // A leading 1 tags an error code and the second element is that code, so 1 followed by 0 is
    // success.
    return status[0] == 1 && status[1] != 0;
}

// Appends tag, two length bytes with the low one first, then the value: a length of 300 is written
// as 0x2C 0x01.
void AddShort(QByteArray &b, int tag, const QByteArray &value)
{
    b += char(tag);
    b += char(value.size() & 0xff);
    b += char((value.size() >> 8) & 0xff);
    b += value;
}

void AddByte(QByteArray &b, int tag, const QByteArray &value)
{
    b += char(tag);
    b += char(value.size() & 0xff);
    b += value.left(255);
}

bool Fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// Runs one service action on the engine in this process and reads its
// output to the end; the engine's errors come back with the last read.
bool RunService(const QByteArray &request, const TFbLogin &login, QString *error)
{
    TClient &c = Client();
    if (!c.Ok)
        return Fail(error, QStringLiteral("The database client library is not available."));
    QByteArray spb;
    spb += char(isc_spb_version);
    spb += char(isc_spb_current_version);
    AddByte(spb, isc_spb_user_name, login.User.toUtf8());
    if (!login.Password.isEmpty())
        AddByte(spb, isc_spb_password, login.Password.toUtf8());
    // Only the engine in this process may open a file that it holds.
    AddByte(spb, isc_spb_config, QByteArrayLiteral("Providers=Engine12"));

    ISC_STATUS status[20] = {};
    isc_svc_handle svc = 0;
    // The comma operator drops the call's return value and tests the status vector that the same
    // call has just filled.
    if (c.Attach(status, 0, "service_mgr", &svc, static_cast<unsigned short>(spb.size()), spb.constData()), Failed(status))
        return Fail(error, StatusText(status));
    bool ok = true;
    if (c.Start(status, &svc, nullptr, static_cast<unsigned short>(request.size()), request.constData()), Failed(status)) {
        ok = Fail(error, StatusText(status));
    } else {
        const char items[] = {isc_info_svc_line};
        char out[4096];
        for (;;) {
            if (c.Query(status, &svc, nullptr, 0, nullptr, sizeof items, items, sizeof out, out), Failed(status)) {
                ok = Fail(error, StatusText(status));
                break;
            }
            if (out[0] != isc_info_svc_line)
                break;
            // The reply is the item code, a two-byte length with the low byte first, then the
            // line's text. Only the length is used; the text is dropped.
            const int len = int(static_cast<unsigned char>(out[1])) | (int(static_cast<unsigned char>(out[2])) << 8);
            // An empty line ends the output. Reading up to it makes the call last as long as the
            // action does.
            if (len == 0)
                break;
            QCoreApplication::processEvents();
        }
    }
    // A vector of its own keeps the result of detaching apart from ok. This point is reached after
    // a failed start as well, so the attached handle is released either way.
    ISC_STATUS detach[20] = {};
    c.Detach(detach, &svc);
    return ok;
}

bool RunGbak(const QStringList &args, const TFbLogin &login, QString *error)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_USER"), login.User);
    env.insert(QStringLiteral("ISC_PASSWORD"), login.Password);
    p.setProcessEnvironment(env);
    // Error output joins standard output, so the single readAll below picks up gbak's messages
    // from both.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("gbak"), args);
    if (!p.waitForStarted())
        return Fail(error, QStringLiteral("Unable to run gbak."));
    // Waits in slices of 100 ms so that events are handled between them.
    while (!p.waitForFinished(100))
        QCoreApplication::processEvents();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return Fail(error, QString::fromLocal8Bit(p.readAll()).trimmed());
    return true;
}

} // namespace

bool FbOnServer(const QString &database)
{
    // "host:/data/a.fdb" counts as a server name; "/data/a:b.fdb" stays local because of its
    // leading slash.
    return !database.startsWith(u'/') && database.contains(u':');
}

bool FbBackup(const QString &database, const QString &backupFile, const TFbLogin &login, QString *error)
{
    if (FbOnServer(database))
        return RunGbak({QStringLiteral("-b"), database, backupFile}, login, error);
    QByteArray req;
    req += char(isc_action_svc_backup);
    AddShort(req, isc_spb_dbname, QFileInfo(database).absoluteFilePath().toUtf8());
    AddShort(req, isc_spb_bkp_file, QFileInfo(backupFile).absoluteFilePath().toUtf8());
    return RunService(req, login, error);
}

bool FbRestore(const QString &backupFile, const QString &database, const TFbLogin &login, QString *error)
{
    if (FbOnServer(database))
        return RunGbak({QStringLiteral("-c"), backupFile, database}, login, error);
    QByteArray req;
    req += char(isc_action_svc_restore);
    AddShort(req, isc_spb_bkp_file, QFileInfo(backupFile).absoluteFilePath().toUtf8());
    AddShort(req, isc_spb_dbname, QFileInfo(database).absoluteFilePath().toUtf8());
    // The options item carries no length: its tag is followed directly by a four-byte mask, low
    // byte first. The create flag makes the engine refuse an existing database, as -c does for
    // gbak.
    req += char(isc_spb_options);
    const quint32 options = isc_spb_res_create;
    for (int i = 0; i < 4; ++i)
        req += char((options >> (8 * i)) & 0xff);
    return RunService(req, login, error);
}
