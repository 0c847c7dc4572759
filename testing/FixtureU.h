#pragma once
// Shared test fixture: a temporary home, a fresh local database per test,
// a dialog answerer that records what was shown, the printed-page reader and
// the addresses of the test peers that scripts/services started.

#include "platform/DialogsU.h"

#include <QFileDevice>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

namespace Testing {

// A temporary home: HOME, XDG_CONFIG_HOME and XDG_DOCUMENTS_DIR point into
// it for the life of the object, so the registry file and the documents
// folder are the test's own. The previous values come back on destruction.
class TTestHome {
public:
    TTestHome();
    ~TTestHome();
    QString Root() const;
    QString Documents() const; // <home>/Documents
    QString Config() const;    // <home>/.config
    // The Stadivo folder of the documents folder, made on demand.
    QString StadivoDir() const;

private:
    QTemporaryDir Dir;
    QList<std::pair<QByteArray, QByteArray>> Saved;
};

// The model local database, built once per test run from core/schema/ with
// scripts/makedb (rebuilt when a schema file is newer than it).
QString ModelDatabase();

// A fresh copy of the model database at dir/name; returns its path.
QString FreshDatabase(const QString &dir, const QString &name = QStringLiteral("BKDATABASE.IB"));

// Records every dialog shown while installed and answers from a queue of
// answers (mrOk for a message box when the queue is empty, the request's own
// start value for pickers). A handler may be set to fill modal forms.
class TDialogRecorder {
public:
    TDialogRecorder();
    ~TDialogRecorder();

    QList<TDialogRequest> Shown;           // in order
    QList<TDialogAnswer> Answers;          // consumed front first
    std::function<TDialogAnswer(const TDialogRequest &)> OnForm; // for ModalForm requests

    void Answer(int result, const QString &value = QString()) { Answers.append({result, value}); }
    // Modal forms are answered as a user would: the form is open, act does
    // what the user does, and the form's own result is the answer (a form
    // left open counts as not closed).
    void FillForms(std::function<void(QDialog *)> act);
    QStringList Texts() const;  // the texts of every request, in order
    QStringList Titles() const; // the titles of every request, in order
    bool Saw(const QString &text) const;
    void Clear() { Shown.clear(); }
};

// The text of a PDF through pdftotext -layout; page 0 means all pages,
// otherwise the one page (1-based). Empty with a QWARN when it cannot run.
QString PdfText(const QString &pdfPath, int page = 0);
int PdfPageCount(const QString &pdfPath);

// The test peers started by scripts/services, from the environment:
//   BRENNICK_FB_HOST, BRENNICK_FB_PORT, BRENNICK_FB_USER, BRENNICK_FB_PASSWORD,
//   BRENNICK_FB_DATADIR (a folder the server reads and writes databases in),
//   BRENNICK_ECHO_HOST, BRENNICK_ECHO_PORT,
//   BRENNICK_FTP_HOST, BRENNICK_FTP_PORT, BRENNICK_FTP_USER, BRENNICK_FTP_PASSWORD, BRENNICK_FTP_ROOT,
//   BRENNICK_FTP_PRODUCER,
//   BRENNICK_CL_DATABASE (alias of the online service's database on the server),
//   BRENNICK_HTTPS_PORT, BRENNICK_HTTPS_CA (an HTTPS server on 127.0.0.1 and its
//   certificate, issued for that address only),
//   BRENNICK_SMTP_PORT, BRENNICK_SMTP_CA, BRENNICK_SMTP_USER, BRENNICK_SMTP_PASSWORD,
//   BRENNICK_SMTP_SPOOL (a mail server on 127.0.0.1 that wants STARTTLS and a
//   log-in, and the folder it writes each message it takes to),
//   BRENNICK_CARDGW_URL, BRENNICK_CARDGW_CA, BRENNICK_CARDGW_LOGIN, BRENNICK_CARDGW_KEY,
//   BRENNICK_CARDGW_RECEIVED (the card gateway's stand-in, scripts/card-gateway:
//   its address, certificate, the login and key it wants, and the file of
//   what it received, one JSON line a request).
//   PULSE_SERVER (a PulseAudio server of the run's own), BRENNICK_PULSE_SINK (its
//   null sink), BRENNICK_PULSE_SOURCES (its microphones, made from the sink's
//   monitor, comma separated).
// BRENNICK_PEERS_REQUIRED=1 (set by scripts/test) turns a missing peer into a failure.
struct TPeers {
    QString FbHost;
    int FbPort = 0;
    QString FbUser;
    QString FbPassword;
    QString FbDataDir;
    QString EchoHost;
    int EchoPort = 0;
    QString FtpHost;
    int FtpPort = 0;
    QString FtpUser;
    QString FtpPassword;
    QString FtpRoot;
    QString FtpProducer; // the producer folder under FtpRoot
    QString ClDatabase;
    int HttpsPort = 0;
    QString HttpsCa;
    int SmtpPort = 0;
    QString SmtpCa;
    QString SmtpUser;
    QString SmtpPassword;
    QString SmtpSpool;
    QString CardGwUrl;
    QString CardGwCa;
    QString CardGwLogin;
    QString CardGwKey;
    QString CardGwReceived;
    QString PulseServer;
    QString PulseSink;
    QStringList PulseSources;
    bool HasPulse() const { return !PulseServer.isEmpty() && !PulseSink.isEmpty(); }
    bool HasCardGateway() const { return !CardGwUrl.isEmpty() && !CardGwCa.isEmpty(); }
    bool HasHttps() const { return HttpsPort > 0 && !HttpsCa.isEmpty(); }
    bool HasSmtp() const { return SmtpPort > 0 && !SmtpSpool.isEmpty(); }
    bool HasFirebird() const { return FbPort > 0; }
    bool HasEcho() const { return EchoPort > 0; }
    bool HasFtp() const { return FtpPort > 0; }
};
TPeers Peers();
bool PeersRequired();

// A database on the test Firebird server, made from the model database's
// schema by scripts/makedb; returns "host/port:path".
QString ServerDatabase(const QString &name);

} // namespace Testing

// Skips (by hand) or fails (under scripts/test) when a peer is missing.
#define REQUIRE_PEER(has, what)                                                                   \
    do {                                                                                           \
        if (!(has)) {                                                                              \
            if (Testing::PeersRequired())                                                          \
                QFAIL("test peer missing: " what " (scripts/services should have started it)");    \
            QSKIP("test peer missing: " what "; run the tests with scripts/test");                 \
        }                                                                                          \
    } while (0)

namespace Testing {
// An empty database file made with isql-fb (no tables), for tests of layers
// that bring their own tables.
// A target "host/port:path" makes it on a server with the given login.
QString CreateEmptyDatabase(const QString &target, const QString &user = QStringLiteral("SYSDBA"),
                            const QString &password = QString());
// Runs a program and returns its exit code; output goes to *out when given.
int RunProgram(const QString &program, const QStringList &args, QString *out = nullptr, int timeoutMs = 120000,
               const QByteArray &input = QByteArray());
QString SourceDir();
QString BinaryDir();
// The middle of a benchmark's timings: steadier on a shared machine than
// the best or the mean.
double Median(std::vector<double> v);

// Files and folders that nothing may write for the object's life, root
// included: made immutable (chattr +i) where that is allowed, else given
// read-only modes, which hold only where file modes bind the process (not
// for root, unless in a user namespace of its own). Ok: they hold here.
class TUnwritable {
public:
    explicit TUnwritable(const QStringList &paths);
    ~TUnwritable();
    bool Ok = false;
    TUnwritable(const TUnwritable &) = delete;
    TUnwritable &operator=(const TUnwritable &) = delete;

private:
    QStringList Paths;
    bool Immutable = false;
    QList<QFileDevice::Permissions> Modes;
};

// Runs the current test function's current row again in a child that file
// modes bind: in a user namespace of its own (unshare --user), where root
// is an ordinary owner. 0: it passed; -2: no such child can be made here;
// otherwise it failed, with its output in *out.
int RerunUnprivileged(QString *out);
// In that child.
bool UnprivilegedRerun();
} // namespace Testing

// Where TUnwritable does not hold in this process: the row runs again in an
// unprivileged child and passes or fails with it; skipped, saying why, only
// where neither way exists.
#define RERUN_WHERE_MODES_BIND()                                                                  \
    do {                                                                                           \
        if (Testing::UnprivilegedRerun())                                                          \
            QFAIL("read-only modes do not hold even in a user namespace");                         \
        QString out_;                                                                              \
        const int rc_ = Testing::RerunUnprivileged(&out_);                                         \
        if (rc_ == -2)                                                                             \
            QSKIP("neither chattr +i nor a user namespace (unshare --user) is allowed here");      \
        QVERIFY2(rc_ == 0, qPrintable(out_));                                                      \
        return;                                                                                    \
    } while (0)
