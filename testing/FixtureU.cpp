/*
 * Gives tests their surroundings: a temporary home, child programs with time limits, databases,
 * scripted answers to dialogs, text from PDF files, the settings of peer servers and files that
 * refuse writing. Database creation, page counting, chattr and the unshare probe go through
 * RunProgram and judge by its exit code. The classes change state outside themselves (environment,
 * dialog answerer, file attributes) in the constructor and undo it in the destructor, so an object
 * must live as long as its effect is needed. Database setup that fails ends the test program with
 * qFatal, while other helpers report failure in their result.
 */
#include "FixtureU.h"
#include "platform/NoticeU.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <unistd.h>

namespace Testing {

QString SourceDir() { return QStringLiteral(BRENNICK_SOURCE_DIR); }
QString BinaryDir() { return QStringLiteral(BRENNICK_BINARY_DIR); }

// Sorts its own copy, so the caller's order stays. With an even count it takes the upper of the
// two middle values: 1, 2, 3, 4 gives 3. The list must not be empty.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// ---------------------------------------------------------------- TTestHome

static const char *const homeVars[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR", "XDG_DATA_HOME",
                                       "XDG_CACHE_HOME"};

// Saves the five variables, makes the folders and then points the variables at them. Child
// programs inherit the new values, so create this before starting any program or looking up a path
// that should land in the temporary home.
TTestHome::TTestHome()
{
    if (!Dir.isValid())
        qFatal("cannot make a temporary home");
    // qgetenv gives a null array for a variable that is not set and an empty one for a variable
    // set to nothing; the destructor relies on that difference.
    for (const char *v : homeVars)
        Saved.append({QByteArray(v), qgetenv(v)});
    const QString root = Dir.path();
    QDir(root).mkpath(QStringLiteral("Documents"));
    QDir(root).mkpath(QStringLiteral(".config"));
    QDir(root).mkpath(QStringLiteral(".local/share"));
    QDir(root).mkpath(QStringLiteral(".cache"));
    qputenv("HOME", root.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/.config")).toLocal8Bit());
    qputenv("XDG_DOCUMENTS_DIR", (root + QStringLiteral("/Documents")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (root + QStringLiteral("/.local/share")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (root + QStringLiteral("/.cache")).toLocal8Bit());
}

// Restores each variable, and removes those that were not set before instead of leaving them
// empty.
TTestHome::~TTestHome()
{
    for (const auto &[name, value] : Saved) {
        if (value.isNull())
            qunsetenv(name.constData());
        else
            qputenv(name.constData(), value);
    }
}

QString TTestHome::Root() const { return Dir.path(); }
QString TTestHome::Documents() const { return Dir.path() + QStringLiteral("/Documents"); }
QString TTestHome::Config() const { return Dir.path() + QStringLiteral("/.config"); }

// Makes the folder on each call, which does nothing if it is already there, so callers can write
// into the result at once.
QString TTestHome::StadivoDir() const
{
    const QString d = Documents() + QStringLiteral("/Stadivo");
    QDir().mkpath(d);
    return d;
}

// ---------------------------------------------------------------- programs

int RunProgram(const QString &program, const QStringList &args, QString *out, int timeoutMs, const QByteArray &input)
{
    // Gives the program's exit code, or -1 if it did not start, ran out of time or crashed. If out
    // is given, it receives standard output and standard error together, or a message when the
    // start failed.
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted(10000)) {
        if (out)
            *out = QStringLiteral("cannot start %1").arg(program);
        return -1;
    }
    if (!input.isEmpty())
        p.write(input);
    // Ends the program's standard input, so one that reads to the end does not wait for more.
    p.closeWriteChannel();
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        // Waits for the killed process to go, so that the output it had written can still be read
        // below.
        p.waitForFinished();
        if (out)
            *out = QString::fromLocal8Bit(p.readAll()) + QStringLiteral("\n(timed out)");
        return -1;
    }
    if (out)
        *out = QString::fromLocal8Bit(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// ---------------------------------------------------------------- databases

QString CreateEmptyDatabase(const QString &target, const QString &user, const QString &password)
{
    // A colon in a target that does not start with a slash marks a server: "host/3050:/data/a.ib"
    // is one, "/tmp/a.ib" is a local file. A local file is removed first, because CREATE DATABASE
    // refuses an existing one.
    const bool server = target.contains(u':') && !target.startsWith(u'/');
    if (!server)
        QFile::remove(target);
    QString login = QStringLiteral("USER '%1'").arg(user);
    if (!password.isEmpty())
        login += QStringLiteral(" PASSWORD '%1'").arg(password);
    QString out;
    // Both values go into one arg call, so a percent sign in the path is not taken for a
    // placeholder.
    const QByteArray sql = QStringLiteral("CREATE DATABASE '%1' %2 DEFAULT CHARACTER SET UTF8;\nQUIT;\n")
                               .arg(target, login)
                               .toUtf8();
    const int rc = RunProgram(QStringLiteral("isql-fb"), {QStringLiteral("-q")}, &out, 60000, sql);
    // The exit code alone does not decide: the output is searched for a failed statement too, and
    // a local file must exist. For a server the file cannot be looked up from here.
    if (rc != 0 || (!server && !QFileInfo::exists(target)) || out.contains(QStringLiteral("Statement failed")))
        qFatal("cannot create an empty database at %s: %s", qPrintable(target), qPrintable(out));
    return target;
}

// Latest change time of the files under core/schema, subfolders included, and of scripts/makedb,
// which also shapes the result. ModelDatabase compares its file with this.
static QDateTime newestSchemaFile()
{
    QDateTime newest;
    QDirIterator it(SourceDir() + QStringLiteral("/core/schema"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo fi(it.next());
        if (!newest.isValid() || fi.lastModified() > newest)
            newest = fi.lastModified();
    }
    const QFileInfo makedb(SourceDir() + QStringLiteral("/scripts/makedb"));
    if (makedb.exists() && (!newest.isValid() || makedb.lastModified() > newest))
        newest = makedb.lastModified();
    return newest;
}

// Builds the model once and reuses it until a schema file or the script is newer: a model from
// 10:00 is rebuilt after a schema file is saved at 10:05. The lock spans both the check and the
// build, so of two test programs starting together the second waits and then finds the model
// ready.
QString ModelDatabase()
{
    const QString dir = BinaryDir() + QStringLiteral("/testing/model");
    QDir().mkpath(dir);
    const QString model = dir + QStringLiteral("/BKDATABASE.IB");
    QLockFile lock(dir + QStringLiteral("/.lock"));
    // Zero means that age alone does not make the lock stale. A build may take up to five minutes,
    // and a waiting program must not break the lock meanwhile.
    lock.setStaleLockTime(0);
    if (!lock.lock())
        qFatal("cannot lock %s", qPrintable(dir));
    const QFileInfo fi(model);
    if (!fi.exists() || fi.lastModified() < newestSchemaFile()) {
        // Built under another name and renamed at the end; a build that breaks off would otherwise
        // leave a half-made file with a new date, which the next check would accept.
        const QString tmp = dir + QStringLiteral("/BKDATABASE.new");
        QFile::remove(tmp);
        QString out;
        const int rc = RunProgram(SourceDir() + QStringLiteral("/scripts/makedb"),
                                  {QStringLiteral("--force"), tmp}, &out, 300000);
        if (rc != 0)
            qFatal("scripts/makedb failed:\n%s", qPrintable(out));
        // QFile::rename does not replace an existing file.
        QFile::remove(model);
        if (!QFile::rename(tmp, model))
            qFatal("cannot move the model database into place");
    }
    return model;
}

// Copies the model instead of running the script again, so each test can have a database of its
// own to change. An existing file of that name is removed first, since QFile::copy does not
// overwrite.
QString FreshDatabase(const QString &dir, const QString &name)
{
    const QString model = ModelDatabase();
    QDir().mkpath(dir);
    const QString path = dir + u'/' + name;
    QFile::remove(path);
    if (!QFile::copy(model, path))
        qFatal("cannot copy the model database to %s", qPrintable(path));
    // The copy takes over the model's permissions, so write access for owner and group is set
    // explicitly.
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
    return path;
}

// Gives an empty string when no Firebird server is configured, which the caller must check before
// connecting. Otherwise the target has the form host/port:path, where the path is one on the
// server's machine.
QString ServerDatabase(const QString &name)
{
    const TPeers p = Peers();
    if (!p.HasFirebird())
        return QString();
    const QString path = p.FbDataDir + u'/' + name;
    const QString target = QStringLiteral("%1/%2:%3").arg(p.FbHost).arg(p.FbPort).arg(path);
    QString out;
    const int rc = RunProgram(SourceDir() + QStringLiteral("/scripts/makedb"),
                              {QStringLiteral("--force"), QStringLiteral("--user"), p.FbUser,
                               QStringLiteral("--password"), p.FbPassword, target},
                              &out, 300000);
    if (rc != 0)
        qFatal("scripts/makedb on the server failed:\n%s", qPrintable(out));
    return target;
}

// ---------------------------------------------------------------- dialogs

TDialogRecorder::TDialogRecorder()
{
    // The order of the checks matters. A notice gets an empty answer and leaves the queue alone,
    // so with one queued answer, a notice and then a question, the question gets it. A modal form
    // goes to OnForm only while the queue is empty. With nothing queued the answer is OK, or Yes
    // for a yes/no message, with the proposed value kept. The lambda holds this, so the recorder
    // must stay in place while it is installed.
    Dialogs::SetAnswerer([this](const TDialogRequest &r) {
        Shown.append(r);
        if (Dialogs::IsNotice(r))
            return TDialogAnswer{}; // nothing answered: the queued answers are for questions
        if (r.kind == TDialogRequest::ModalForm && OnForm && Answers.isEmpty())
            return OnForm(r);
        if (!Answers.isEmpty())
            return Answers.takeFirst();
        TDialogAnswer a;
        a.result = mrOk;
        a.value = r.value;
        if (r.kind == TDialogRequest::Message && r.buttons == TMsgButtons::YesNo)
            a.result = mrYes;
        return a;
    });
}

// Shows the form without blocking and lets act work on it as a user would. The result is cleared
// beforehand so that one from an earlier showing cannot count.
void TDialogRecorder::FillForms(std::function<void(QDialog *)> act)
{
    OnForm = [act](const TDialogRequest &r) {
        auto *form = qobject_cast<QDialog *>(r.form);
        form->setResult(mrNone);
        form->show();
        act(form);
        TDialogAnswer a;
        // A form still visible was not closed by act, so the answer is mrNone; otherwise it is the
        // result the form closed with.
        a.result = form->isVisible() ? int(mrNone) : form->result();
        form->hide();
        return a;
    };
}

// Removes the answerer, which would otherwise keep a pointer to this destroyed recorder.
TDialogRecorder::~TDialogRecorder() { Dialogs::SetAnswerer({}); }

QStringList TDialogRecorder::Texts() const
{
    QStringList l;
    for (const TDialogRequest &r : Shown)
        l << r.text;
    return l;
}

QStringList TDialogRecorder::Titles() const
{
    QStringList l;
    for (const TDialogRequest &r : Shown)
        l << r.title;
    return l;
}

// Matches any part of a recorded text, case-sensitively, notices included.
bool TDialogRecorder::Saw(const QString &text) const
{
    for (const TDialogRequest &r : Shown)
        if (r.text.contains(text))
            return true;
    return false;
}

// ---------------------------------------------------------------- printed pages

QString PdfText(const QString &pdfPath, int page)
{
    // A page of 0 or less means the whole document; page 2 adds "-f 2 -l 2". The final "-" sends
    // the text to standard output.
    QStringList args{QStringLiteral("-layout")};
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    args << pdfPath << QStringLiteral("-");
    // Run directly and not through RunProgram, which would mix warnings from standard error into
    // the text.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning("pdftotext failed on %s: %s", qPrintable(pdfPath), p.readAllStandardError().constData());
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Gives 0 both when pdfinfo fails and when its output has no such line. From "Pages:   3" the
// first six characters are cut and the rest trimmed, leaving 3.
int PdfPageCount(const QString &pdfPath)
{
    QString out;
    if (RunProgram(QStringLiteral("pdfinfo"), {pdfPath}, &out, 60000) != 0)
        return 0;
    for (const QString &line : out.split(u'\n'))
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    return 0;
}

// ---------------------------------------------------------------- peers

static QString env(const char *name) { return QString::fromLocal8Bit(qgetenv(name)); }

// Reads the environment anew on each call. A variable that is not set becomes an empty string, or
// 0 for a port, which is how a missing peer shows.
TPeers Peers()
{
    TPeers p;
    p.FbHost = env("BRENNICK_FB_HOST");
    p.FbPort = env("BRENNICK_FB_PORT").toInt();
    p.FbUser = env("BRENNICK_FB_USER");
    p.FbPassword = env("BRENNICK_FB_PASSWORD");
    p.FbDataDir = env("BRENNICK_FB_DATADIR");
    p.EchoHost = env("BRENNICK_ECHO_HOST");
    p.EchoPort = env("BRENNICK_ECHO_PORT").toInt();
    p.FtpHost = env("BRENNICK_FTP_HOST");
    p.FtpPort = env("BRENNICK_FTP_PORT").toInt();
    p.FtpUser = env("BRENNICK_FTP_USER");
    p.FtpPassword = env("BRENNICK_FTP_PASSWORD");
    p.FtpRoot = env("BRENNICK_FTP_ROOT");
    p.FtpProducer = env("BRENNICK_FTP_PRODUCER");
    p.ClDatabase = env("BRENNICK_CL_DATABASE");
    p.HttpsPort = env("BRENNICK_HTTPS_PORT").toInt();
    p.HttpsCa = env("BRENNICK_HTTPS_CA");
    p.SmtpPort = env("BRENNICK_SMTP_PORT").toInt();
    p.SmtpCa = env("BRENNICK_SMTP_CA");
    p.SmtpUser = env("BRENNICK_SMTP_USER");
    p.SmtpPassword = env("BRENNICK_SMTP_PASSWORD");
    p.SmtpSpool = env("BRENNICK_SMTP_SPOOL");
    p.CardGwUrl = env("BRENNICK_CARDGW_URL");
    p.CardGwCa = env("BRENNICK_CARDGW_CA");
    p.CardGwLogin = env("BRENNICK_CARDGW_LOGIN");
    p.CardGwKey = env("BRENNICK_CARDGW_KEY");
    p.CardGwReceived = env("BRENNICK_CARDGW_RECEIVED");
    p.PulseServer = env("PULSE_SERVER");
    p.PulseSink = env("BRENNICK_PULSE_SINK");
    p.PulseSources = env("BRENNICK_PULSE_SOURCES").split(u',', Qt::SkipEmptyParts);
    // A port without its host is of no use, so for these three peers a port other than 0 implies
    // that a host is set.
    if (p.FbHost.isEmpty())
        p.FbPort = 0;
    if (p.EchoHost.isEmpty())
        p.EchoPort = 0;
    if (p.FtpHost.isEmpty())
        p.FtpPort = 0;
    return p;
}

bool PeersRequired() { return qgetenv("BRENNICK_PEERS_REQUIRED") == "1"; }

// ---------------------------------------------------------------- unwritable files

TUnwritable::TUnwritable(const QStringList &paths) : Paths(paths)
{
    // The immutable attribute stops root as well, but setting it needs privilege and a file system
    // that supports it. If chattr fails, the write permissions are taken away instead, and Ok then
    // tells whether that worked for every path.
    Immutable = RunProgram(QStringLiteral("chattr"), QStringList{QStringLiteral("+i")} + Paths) == 0;
    if (Immutable) {
        Ok = true;
        return;
    }
    Ok = true;
    for (const QString &p : Paths) {
        if (!QFileInfo::exists(p))
            Ok = false;
        // Appended for a missing file too, so that Modes and Paths keep the same indexes for the
        // destructor.
        Modes.append(QFile::permissions(p));
        QFile::setPermissions(p, Modes.last() & ~(QFileDevice::WriteOwner | QFileDevice::WriteUser
                                                  | QFileDevice::WriteGroup | QFileDevice::WriteOther));
        // Root passes the modes by privilege: they hold only if writing is refused.
        if (::access(QFile::encodeName(p).constData(), W_OK) == 0)
            Ok = false;
    }
}

// After chattr succeeded Modes is empty and the loop does nothing; otherwise the saved permissions
// are put back.
TUnwritable::~TUnwritable()
{
    if (Immutable)
        RunProgram(QStringLiteral("chattr"), QStringList{QStringLiteral("-i")} + Paths);
    for (qsizetype i = 0; i < Modes.size(); ++i)
        QFile::setPermissions(Paths.at(i), Modes.at(i));
}

// Set for the child that RerunUnprivileged starts, so the test can tell there that it is already
// the rerun and need not start another.
static const char *const unprivilegedVar = "BRENNICK_UNPRIVILEGED_RERUN";

bool UnprivilegedRerun() { return qgetenv(unprivilegedVar) == "1"; }

// Runs the current test function again in a child inside a new user namespace, where root's power
// to pass file modes is gone. Gives 0 if the child passed, 1 if it failed or skipped, -1 if it did
// not finish and -2 if namespaces cannot be used. Needs a running test and a non-null out.
int RerunUnprivileged(QString *out)
{
    const QString unshare = QStringLiteral("unshare");
    // A trial with a harmless command, so that a system refusing user namespaces is told apart
    // from a failing test.
    if (RunProgram(unshare, {QStringLiteral("--user"), QStringLiteral("true")}, out, 30000) != 0)
        return -2;
    // Qt Test takes "function:row" as an argument, so a data-driven test repeats just the current
    // row.
    QString test = QString::fromLatin1(QTest::currentTestFunction());
    if (const char *row = QTest::currentDataTag())
        test += u':' + QString::fromLatin1(row);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(unprivilegedVar), QStringLiteral("1"));
    // The engine's shared lock folder belongs to its own user, out of the
    // namespace's reach: the child keeps its locks to itself (it opens only
    // files of its own).
    QTemporaryDir locks;
    env.insert(QStringLiteral("FIREBIRD_LOCK"), locks.path());
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(unshare, {QStringLiteral("--user"), QCoreApplication::applicationFilePath(), test});
    if (!p.waitForStarted(10000) || !p.waitForFinished(300000)) {
        p.kill();
        p.waitForFinished();
        *out = QStringLiteral("the unprivileged run did not finish: ") + QString::fromLocal8Bit(p.readAll());
        return -1;
    }
    *out = QString::fromLocal8Bit(p.readAll());
    // A child that skipped or ran nothing has not shown anything.
    const bool passed = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0
                        && out->contains(QStringLiteral("PASS   : ")) && !out->contains(QStringLiteral("SKIP   : "));
    return passed ? 0 : 1;
}

} // namespace Testing
