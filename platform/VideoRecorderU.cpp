/*
 * Records a clip by running ffmpeg as a child process and following its life through QProcess.
 * StartRecording checks its conditions, builds the command line as picture input, sound input,
 * encoder settings and file name, and starts the process. StopRecording only asks for the end; the
 * outcome arrives when the process exits and Finished sends RecordingCompleted or RecordingFailed.
 * Since that call comes by signal, the event loop has to run, which WaitFinished does for callers
 * that must block.
 */
#include "platform/VideoRecorderU.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

namespace {

QString Ffmpeg() { return QStandardPaths::findExecutable(QStringLiteral("ffmpeg")); }

// ffmpeg applies options to the input that follows them, so each list ends with -i and its source.
// The test pattern needs -re, because a generated source would otherwise be produced faster than
// real time.
QStringList Inputs(const TVideoSource &s)
{
    switch (s.Kind) {
    case TVideoSource::Camera:
        return {QStringLiteral("-f"), QStringLiteral("v4l2"), QStringLiteral("-i"), s.Device};
    case TVideoSource::Screen:
        return {QStringLiteral("-f"), QStringLiteral("x11grab"), QStringLiteral("-framerate"), QStringLiteral("25"),
                QStringLiteral("-i"), s.Device};
    case TVideoSource::TestPattern:
        break;
    }
    return {QStringLiteral("-re"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("testsrc=size=640x480:rate=30")};
}

} // namespace

TVideoRecorder::TVideoRecorder(QObject *parent) : QObject(parent) {}

TVideoRecorder::~TVideoRecorder()
{
    // A proper stop comes first so that the MP4 gets its index; only a process still alive after 5
    // seconds is killed.
    if (Recording()) {
        StopRecording();
        WaitFinished(5000);
    }
    if (Proc && Proc->state() != QProcess::NotRunning) {
        Proc->kill();
        Proc->waitForFinished(2000);
    }
}

QList<TVideoSource> TVideoRecorder::VideoDevices(bool withTestPattern)
{
    QList<TVideoSource> list;
    // Device nodes are neither plain files nor folders, so QDir::System is needed to list them.
    // Cutting five characters turns "video0" into "Camera 0".
    const QStringList cams = QDir(QStringLiteral("/dev")).entryList({QStringLiteral("video*")}, QDir::System, QDir::Name);
    for (const QString &c : cams)
        list.append({TVideoSource::Camera, QStringLiteral("Camera ") + c.mid(5), QStringLiteral("/dev/") + c});
    const QString display = qEnvironmentVariable("DISPLAY");
    if (!display.isEmpty())
        list.append({TVideoSource::Screen, QStringLiteral("Screen ") + display, display});
    if (withTestPattern)
        list.append({TVideoSource::TestPattern, QStringLiteral("Test pattern"), QString()});
    return list;
}

bool TVideoRecorder::SoundServer()
{
    QProcess p;
    p.start(QStringLiteral("pactl"), {QStringLiteral("info")});
    return p.waitForFinished(3000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The string is split at single blanks, so no value may contain one. StartRecording removes the
// audio options by their exact text; a change to them here must be repeated there.
QStringList TVideoRecorder::EncoderArgs()
{
    return QStringLiteral("-pix_fmt yuv420p -c:v h264 -threads 8 -b:v 30M -maxrate 40M -profile:v baseline "
                          "-c:a aac -b:a 224k -f mp4")
        .split(u' ');
}

bool TVideoRecorder::Recording() const { return Proc && Proc->state() != QProcess::NotRunning; }

bool TVideoRecorder::StartRecording(const TVideoSource &source)
{
    FError.clear();
    if (Recording()) {
        FError = QStringLiteral("A recording is already running.");
        return false;
    }
    const QString ffmpeg = Ffmpeg();
    if (ffmpeg.isEmpty()) {
        FError = QStringLiteral("The video encoder (ffmpeg) is not installed.");
        return false;
    }
    if (source.Kind != TVideoSource::TestPattern && source.Device.isEmpty()) {
        FError = QStringLiteral("No camera was chosen.");
        return false;
    }
    if (!QDir().mkpath(StoragePath)) {
        FError = QStringLiteral("Cannot create ") + StoragePath;
        return false;
    }
    FFile = QDir(StoragePath).filePath(AutoFilePrefix +
                                       QDateTime::currentDateTime().toString(QStringLiteral("yyMMdd_hhmmss_zzz")) +
                                       QStringLiteral(".mp4"));
    QStringList args{QStringLiteral("-hide_banner"), QStringLiteral("-nostats"), QStringLiteral("-loglevel"),
                     QStringLiteral("error")};
    args << Inputs(source);
    // The test pattern comes with its test tone when no sound server is up.
    const bool server = AudioRecording && SoundServer();
    // With AudioRecording on and no sound server, a camera or screen clip is silent while the test
    // pattern still gets its tone.
    const bool sound = server || (AudioRecording && source.Kind == TVideoSource::TestPattern);
    if (server)
        args << QStringLiteral("-f") << QStringLiteral("pulse") << QStringLiteral("-i") << QStringLiteral("default");
    else if (sound)
        args << QStringLiteral("-re") << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
             << QStringLiteral("sine=frequency=440:sample_rate=48000");
    args << EncoderArgs();
    if (!sound)
        for (const char *a : {"-c:a", "aac", "-b:a", "224k"})
            args.removeAll(QString::fromLatin1(a));
    args << QStringLiteral("-y") << FFile;
    delete Proc;
    Proc = new QProcess(this);
    // ffmpeg reports errors on its error channel; merging lets Finished read them with readAll.
    Proc->setProcessChannelMode(QProcess::MergedChannels);
    connect(Proc, &QProcess::finished, this, [this] { Finished(); });
    Stopping = false;
    Proc->start(ffmpeg, args);
    // A program that cannot be started sends no finished signal, so this failure is told by the
    // return value and LastError.
    if (!Proc->waitForStarted(5000)) {
        FError = QStringLiteral("The video encoder did not start: ") + Proc->errorString();
        return false;
    }
    emit RecordingStarted();
    return true;
}

void TVideoRecorder::StopRecording()
{
    if (!Recording())
        return;
    Stopping = true;
    // "q" on its input makes ffmpeg write the file's index and end.
    Proc->write("q");
    // The channel closes after the pending "q" has been written.
    Proc->closeWriteChannel();
}

bool TVideoRecorder::WaitFinished(int msecs)
{
    QElapsedTimer t;
    t.start();
    while (Recording() && t.elapsed() < msecs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    QCoreApplication::processEvents();
    return !Recording();
}

void TVideoRecorder::Finished()
{
    const QByteArray out = Proc->readAll();
    // An exit code of 0 is not enough: the file must also hold data. FLast changes only on
    // success, so it keeps naming the last good clip after a failure.
    const bool ok = Proc->exitStatus() == QProcess::NormalExit && Proc->exitCode() == 0 && QFileInfo(FFile).size() > 0;
    if (ok) {
        FLast = FFile;
        emit RecordingCompleted(FFile);
        return;
    }
    FError = QStringLiteral("The recording failed: ") + QString::fromLocal8Bit(out).trimmed();
    emit RecordingFailed(FError);
}
