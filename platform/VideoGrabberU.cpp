#include "VideoGrabberU.h"

#include <algorithm>

#include <QAudioDevice>
#include <QAudioOutput>
#include <QCameraDevice>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QProcess>
#include <QStackedLayout>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>
#include <QVideoWidget>

namespace {

// The ffmpeg back end plays files and addresses without further plugins;
// it is chosen before Qt Multimedia is first used.
void UseFfmpegBackend()
{
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

QString Ffmpeg() { return QStandardPaths::findExecutable(QStringLiteral("ffmpeg")); }

QStringList PictureInput(const TVideoDevice &s)
{
    switch (s.Kind) {
    case vs_VideoCaptureDevice:
        return {QStringLiteral("-f"), QStringLiteral("v4l2"), QStringLiteral("-i"), s.Device};
    case vs_ScreenRecording:
        return {QStringLiteral("-f"), QStringLiteral("x11grab"), QStringLiteral("-framerate"), QStringLiteral("25"),
                QStringLiteral("-i"), s.Device};
    case vs_TestPattern:
        break;
    }
    return {QStringLiteral("-re"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("testsrc=size=640x480:rate=30")};
}

} // namespace

struct TVideoGrabber::TImpl {
    QStackedLayout *Stack = nullptr;
    QLabel *Message = nullptr;
    QVideoWidget *Video = nullptr;
    QMediaPlayer *Player = nullptr;
    QAudioOutput *Audio = nullptr;
};

bool TVideoGrabber::VideoOutput(QString *why)
{
    const QString platform = QGuiApplication::platformName();
    QString reason;
    if (platform == u"offscreen" || platform == u"minimal")
        reason = QStringLiteral("This machine has no video output: the preview is not available.");
    if (why)
        *why = reason;
    return reason.isEmpty();
}

double TVideoGrabber::FileDuration(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return -1;
    QProcess p;
    p.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                       QStringLiteral("format=duration"), QStringLiteral("-of"),
                                       QStringLiteral("default=noprint_wrappers=1:nokey=1"), path});
    if (!p.waitForFinished(15000) || p.exitCode() != 0) {
        p.kill();
        return -1;
    }
    bool ok = false;
    const double d = QString::fromUtf8(p.readAllStandardOutput()).trimmed().toDouble(&ok);
    return ok ? d : -1;
}

QList<TVideoDevice> TVideoGrabber::VideoDevices(bool withTestPattern)
{
    UseFfmpegBackend();
    QList<TVideoDevice> list;
    for (const QCameraDevice &c : QMediaDevices::videoInputs())
        list.append({vs_VideoCaptureDevice, c.description(), QString::fromUtf8(c.id())});
    const QString display = qEnvironmentVariable("DISPLAY");
    if (!display.isEmpty())
        list.append({vs_ScreenRecording, QStringLiteral("Screen ") + display, display});
    if (withTestPattern)
        list.append({vs_TestPattern, QStringLiteral("Test pattern"), QString()});
    return list;
}

QStringList TVideoGrabber::AudioDevices()
{
    UseFfmpegBackend();
    QStringList names;
    for (const QAudioDevice &d : QMediaDevices::audioInputs())
        names << d.description();
    return names;
}

QStringList TVideoGrabber::AudioDeviceIds()
{
    UseFfmpegBackend();
    QStringList ids;
    for (const QAudioDevice &d : QMediaDevices::audioInputs())
        ids << QString::fromUtf8(d.id());
    return ids;
}

QStringList TVideoGrabber::DefaultEncoderArgs()
{
    // A screen is recorded for hours: a constant quality keeps the files small.
    return QStringLiteral("-pix_fmt yuv420p -c:v libx264 -preset veryfast -crf 23 -c:a aac -b:a 128k -f mp4")
        .split(u' ');
}

TVideoGrabber::TVideoGrabber(QWidget *parent) : QWidget(parent), D(std::make_unique<TImpl>())
{
    D->Stack = new QStackedLayout(this);
    D->Message = new QLabel(this);
    D->Message->setObjectName(QStringLiteral("VideoNotice"));
    D->Message->setAlignment(Qt::AlignCenter);
    D->Message->setWordWrap(true);
    D->Stack->addWidget(D->Message);
    QString why;
    if (!VideoOutput(&why))
        D->Message->setText(why);
}

// The player is made on the first play: a media back end that cannot start
// then takes the preview down only, never the window that holds it.
bool TVideoGrabber::MakePlayer()
{
    if (D->Player)
        return true;
    if (!VideoOutput())
        return false;
    UseFfmpegBackend();
    D->Video = new QVideoWidget(this);
    D->Stack->addWidget(D->Video);
    D->Player = new QMediaPlayer(this);
    D->Audio = new QAudioOutput(this);
    D->Audio->setVolume(FVolume / 65535.0f);
    D->Audio->setMuted(FMute);
    D->Player->setAudioOutput(D->Audio);
    D->Player->setVideoOutput(D->Video);
    connect(D->Player, &QMediaPlayer::positionChanged, this, [this](qint64 ms) { emit FrameProgress(ms / 1000.0); });
    connect(D->Player, &QMediaPlayer::durationChanged, this, [this](qint64 ms) { emit DurationChanged(ms / 1000.0); });
    connect(D->Player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus s) {
        if (s == QMediaPlayer::EndOfMedia)
            emit PlayerEndOfStream();
        else if (s == QMediaPlayer::LoadedMedia && FStart > 0)
            D->Player->setPosition(qint64(FStart * 1000));
    });
    connect(D->Player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString &text) {
        D->Message->setText(QStringLiteral("The clip does not play: ") + text);
        D->Stack->setCurrentWidget(D->Message);
    });
    return true;
}

TVideoGrabber::~TVideoGrabber()
{
    if (Recording()) {
        StopRecording();
        WaitFinished(5000);
    }
    if (Proc && Proc->state() != QProcess::NotRunning) {
        Proc->kill();
        Proc->waitForFinished(2000);
    }
}

void TVideoGrabber::SetSource(const QString &fileOrUrl) { FSource = fileOrUrl; }

void TVideoGrabber::SetCredentials(const QString &user, const QString &password)
{
    FUser = user;
    FPassword = password;
}

void TVideoGrabber::SetStartPosition(double seconds) { FStart = seconds; }

void TVideoGrabber::Play()
{
    if (FSource.isEmpty() || !MakePlayer())
        return;
    QUrl url = QFileInfo::exists(FSource) ? QUrl::fromLocalFile(FSource) : QUrl(FSource);
    if (!url.isLocalFile() && !FUser.isEmpty()) {
        url.setUserName(FUser);
        url.setPassword(FPassword);
    }
    D->Stack->setCurrentWidget(D->Video);
    D->Player->setSource(url);
    if (FStart > 0)
        D->Player->setPosition(qint64(FStart * 1000));
    D->Player->play();
}

void TVideoGrabber::Stop()
{
    if (D->Player)
        D->Player->stop();
}

void TVideoGrabber::Seek(double seconds)
{
    if (D->Player)
        D->Player->setPosition(qint64(seconds * 1000));
}

void TVideoGrabber::Close()
{
    if (!D->Player)
        return;
    D->Player->stop();
    D->Player->setSource(QUrl());
    FStart = 0;
}

bool TVideoGrabber::Playing() const { return D->Player && D->Player->playbackState() == QMediaPlayer::PlayingState; }

QString TVideoGrabber::Notice() const { return D->Stack->currentWidget() == D->Message ? D->Message->text() : QString(); }

bool TVideoGrabber::Idle() const { return !Playing() && !Recording(); }

void TVideoGrabber::SetAudioVolume(int volume)
{
    FVolume = std::clamp(volume, 0, 65535);
    if (D->Audio)
        D->Audio->setVolume(FVolume / 65535.0f);
}

void TVideoGrabber::SetMuteAudioRendering(bool mute)
{
    FMute = mute;
    if (D->Audio)
        D->Audio->setMuted(mute);
}

// ---------------------------------------------------------------- recording

bool TVideoGrabber::Recording() const { return Proc && Proc->state() != QProcess::NotRunning; }

// The sound's input arguments: the chosen microphone when an outside source
// is asked for, else the server's default one; the test pattern brings its
// test tone where there is no microphone at all.
QStringList TVideoGrabber::SoundInput(const TVideoDevice &source) const
{
    if (!AudioRecording)
        return {};
    QStringList args;
    const QStringList ids = AudioDeviceIds();
    if (!ids.isEmpty()) {
        const bool chosen = AudioSource == as_UseExternalAudio && AudioDevice >= 0 && AudioDevice < ids.size();
        args << QStringLiteral("-thread_queue_size") << QStringLiteral("1024") << QStringLiteral("-f")
             << QStringLiteral("pulse") << QStringLiteral("-i")
             << (chosen ? ids.at(AudioDevice) : QStringLiteral("default"));
    } else if (source.Kind == vs_TestPattern) {
        args << QStringLiteral("-re") << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
             << QStringLiteral("sine=frequency=440:sample_rate=48000");
    } else {
        return {};
    }
    return args;
}

namespace {
// How long a recorder may take to open its source before it is given up.
constexpr int CaptureWaitMs = 20000;
} // namespace

bool TVideoGrabber::StartRecording()
{
    if (VideoSource == vs_TestPattern)
        return StartRecording({vs_TestPattern, QStringLiteral("Test pattern"), QString()});
    for (const TVideoDevice &d : VideoDevices(false)) {
        if (VideoSource == vs_ScreenRecording && d.Kind == vs_ScreenRecording)
            return StartRecording(d);
    }
    if (VideoSource == vs_VideoCaptureDevice) {
        QList<TVideoDevice> cams = VideoDevices(false);
        cams.removeIf([](const TVideoDevice &d) { return d.Kind != vs_VideoCaptureDevice; });
        if (VideoDevice >= 0 && VideoDevice < cams.size())
            return StartRecording(cams.at(VideoDevice));
        FError = QStringLiteral("No camera found on this workstation.");
        return false;
    }
    FError = QStringLiteral("There is no screen to record on this workstation.");
    return false;
}

bool TVideoGrabber::StartRecording(const TVideoDevice &source)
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
    if (source.Kind != vs_TestPattern && source.Device.isEmpty()) {
        FError = source.Kind == vs_ScreenRecording ? QStringLiteral("There is no screen to record on this workstation.")
                                                   : QStringLiteral("No camera was chosen.");
        return false;
    }
    if (StoragePath.isEmpty() || !QDir().mkpath(StoragePath)) {
        FError = QStringLiteral("Cannot create the media folder ") + StoragePath;
        return false;
    }
    FFile = QDir(StoragePath).filePath(AutoFilePrefix +
                                       QDateTime::currentDateTime().toString(QStringLiteral("yyMMdd_hhmmss_zzz")) +
                                       QStringLiteral(".mp4"));
    QStringList args{QStringLiteral("-hide_banner"), QStringLiteral("-nostats"), QStringLiteral("-loglevel"),
                     QStringLiteral("error")};
    args << PictureInput(source);
    const QStringList sound = SoundInput(source);
    args << sound;
    // H.264 wants even sides; a screen need not have them.
    args << QStringLiteral("-vf") << QStringLiteral("pad=ceil(iw/2)*2:ceil(ih/2)*2");
    QStringList enc = EncoderArgs;
    if (sound.isEmpty()) {
        for (int i = int(enc.size()) - 2; i >= 0; --i)
            if (enc.at(i).startsWith(QStringLiteral("-c:a")) || enc.at(i).startsWith(QStringLiteral("-b:a")))
                enc.remove(i, 2);
    } else {
        // The shift is made in the sound itself (silence before it, or its
        // start cut off): shifted time stamps would make ffmpeg hold the
        // sound back and lose it when the recording stops.
        QStringList filters;
        const int sync = AudioSyncAdjustmentEnabled ? AudioSyncAdjustment : 0;
        if (sync > 0)
            filters << QStringLiteral("adelay=delays=%1:all=1").arg(sync);
        else if (sync < 0)
            filters << QStringLiteral("atrim=start=%1,asetpts=PTS-STARTPTS").arg(QString::number(-sync / 1000.0, 'f', 3));
        filters << QStringLiteral("volume=") + QString::number(std::clamp(AudioInputLevel, 0, 65535) / 65535.0, 'f', 6);
        args << QStringLiteral("-af") << filters.join(u',');
    }
    // Progress on standard output tells when the first frames are written.
    args << enc << QStringLiteral("-progress") << QStringLiteral("pipe:1") << QStringLiteral("-y") << FFile;
    delete Proc;
    FSaid.clear();
    FPending.clear();
    FCapturing = false;
    Proc = new QProcess(this);
    Proc->setProcessChannelMode(QProcess::MergedChannels);
    connect(Proc, &QProcess::readyRead, this, [this] { ReadEncoder(); });
    connect(Proc, &QProcess::finished, this, [this] { Finished(); });
    Proc->start(ffmpeg, args);
    if (!Proc->waitForStarted(5000)) {
        FError = QStringLiteral("The video encoder did not start: ") + Proc->errorString();
        return false;
    }
    // "Recording" is said once the encoder captures: a loaded machine can
    // take seconds to open the screen or camera, and a stop before that
    // would leave a file with nothing in it. The window keeps painting.
    QElapsedTimer wait;
    wait.start();
    FStarting = true;
    while (!FCapturing && Recording() && wait.elapsed() < CaptureWaitMs) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
        Proc->waitForReadyRead(20);
    }
    if (!FCapturing) {
        if (Recording()) {
            Proc->kill();
            Proc->waitForFinished(5000);
            FError = QStringLiteral("The recorder did not start capturing within %1 seconds; nothing was recorded.")
                         .arg(CaptureWaitMs / 1000);
        }
        FStarting = false;
        QFile::remove(FFile);
        return false;
    }
    FStarting = false;
    emit RecordingStarted();
    return true;
}

void TVideoGrabber::ReadEncoder()
{
    FPending += Proc->readAll();
    qsizetype nl;
    while ((nl = FPending.indexOf('\n')) >= 0) {
        const QByteArray line = FPending.left(nl).trimmed();
        FPending.remove(0, nl + 1);
        const qsizetype eq = line.indexOf('=');
        const QByteArray key = eq > 0 ? line.left(eq) : QByteArray();
        if (key == "frame") {
            FCapturing = FCapturing || line.mid(eq + 1).toLongLong() > 0;
        } else if (key == "out_time_us" || key == "out_time_ms") {
            FCapturing = FCapturing || line.mid(eq + 1).toLongLong() > 0;
        } else if (eq <= 0 || line.contains(' ')) {
            FSaid += line + '\n';
        }
    }
}

void TVideoGrabber::StopRecording()
{
    if (!Recording())
        return;
    // "q" on its input makes ffmpeg write the file's index and end.
    Proc->write("q");
    Proc->closeWriteChannel();
}

bool TVideoGrabber::WaitFinished(int msecs)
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

void TVideoGrabber::Finished()
{
    ReadEncoder();
    const bool ok = FCapturing && Proc->exitStatus() == QProcess::NormalExit && Proc->exitCode() == 0
                    && QFileInfo(FFile).size() > 0;
    if (ok) {
        FLast = FFile;
        emit RecordingCompleted(FFile);
        return;
    }
    FError = FCapturing ? QStringLiteral("The recording failed: ") + QString::fromLocal8Bit(FSaid).trimmed()
                        : QStringLiteral("Nothing was recorded: the recorder had not started capturing.");
    if (FStarting) {
        FError = QStringLiteral("The recording failed: ") + QString::fromLocal8Bit(FSaid).trimmed();
        return;
    }
    emit RecordingFailed(FError);
}
