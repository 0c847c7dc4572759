/*
 * Plays clips through Qt Multimedia and runs ffmpeg as a child process twice over: once for a live
 * preview, once for recording. The stacked layout shows one of three pages, the notice, the
 * preview or the video, and Play, StartPreview and the error handler switch between them. Player
 * state is derived in UpdateState from the media player and the winding direction, so methods
 * change those first and call it last. The encoder's output drives recording: ReadEncoder notes
 * the first written frame, StartRecording waits for that, and Finished decides whether the file
 * counts. Play and StartRecording both end the preview, and StartPreview is refused during a
 * recording.
 */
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
#include <QPixmap>
#include <QProcess>
#include <QSlider>
#include <QTimer>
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
    // A back end already named in the environment wins; an empty value counts as unset.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

// Searches the PATH on each call and gives an empty string when ffmpeg is not there, which the
// callers test before starting anything.
QString Ffmpeg() { return QStandardPaths::findExecutable(QStringLiteral("ffmpeg")); }

// Input arguments shared by the preview and the recorder, so both read a source the same way. They
// must stand before the filter and output options, because ffmpeg applies options to the next file
// named.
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
    // The generated picture has no clock of its own: without -re ffmpeg would produce frames as
    // fast as it can instead of 30 a second.
    return {QStringLiteral("-re"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("testsrc=size=640x480:rate=30")};
}

} // namespace

// Stack, Message and Preview exist from the constructor on. Video, Player and Audio stay null
// until MakePlayer succeeds, so code that can run earlier tests them first. The widgets and the
// player are children of the grabber, which deletes them.
struct TVideoGrabber::TImpl {
    QStackedLayout *Stack = nullptr;
    QLabel *Message = nullptr;
    QLabel *Preview = nullptr;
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
    // Written on success too, as an empty string, so a caller never reads an old reason.
    if (why)
        *why = reason;
    return reason.isEmpty();
}

// Blocks the caller until ffprobe ends, at most 15 seconds. A missing file, a missing ffprobe, an
// error exit and a timeout all give -1.
double TVideoGrabber::FileDuration(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return -1;
    QProcess p;
    // These options make ffprobe print the bare number, with no section or key around it, so the
    // output can be converted directly.
    p.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                       QStringLiteral("format=duration"), QStringLiteral("-of"),
                                       QStringLiteral("default=noprint_wrappers=1:nokey=1"), path});
    if (!p.waitForFinished(15000) || p.exitCode() != 0) {
        p.kill();
        return -1;
    }
    bool ok = false;
    // Trimming drops the line end: "12.480000" becomes 12.48, while a text such as "N/A" fails the
    // conversion and gives -1.
    const double d = QString::fromUtf8(p.readAllStandardOutput()).trimmed().toDouble(&ok);
    return ok ? d : -1;
}

// The cameras come first, then the display, then the pattern. StartRecording() filters this list
// by kind, so VideoDevice counts cameras only.
QList<TVideoDevice> TVideoGrabber::VideoDevices(bool withTestPattern)
{
    UseFfmpegBackend();
    QList<TVideoDevice> list;
    for (const QCameraDevice &c : QMediaDevices::videoInputs())
        list.append({vs_VideoCaptureDevice, c.description(), QString::fromUtf8(c.id())});
    const QString display = qEnvironmentVariable("DISPLAY");
    // With DISPLAY set to ":0" the entry is named "Screen :0" and its device is ":0", which
    // x11grab takes as its input.
    if (!display.isEmpty())
        list.append({vs_ScreenRecording, QStringLiteral("Screen ") + display, display});
    if (withTestPattern)
        list.append({vs_TestPattern, QStringLiteral("Test pattern"), QString()});
    return list;
}

// Must walk the same list in the same order as AudioDeviceIds: an index picked among these names
// is used there to find the id.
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

// Builds only the notice and preview pages; MakePlayer adds the video page. The notice is added
// first and is therefore the page shown at the start. The winding timer is made here, so the
// player methods can stop it without a null test.
TVideoGrabber::TVideoGrabber(QWidget *parent) : QWidget(parent), D(std::make_unique<TImpl>())
{
    D->Stack = new QStackedLayout(this);
    D->Message = new QLabel(this);
    D->Message->setObjectName(QStringLiteral("VideoNotice"));
    D->Message->setAlignment(Qt::AlignCenter);
    D->Message->setWordWrap(true);
    D->Stack->addWidget(D->Message);
    D->Preview = new QLabel(this);
    D->Preview->setObjectName(QStringLiteral("VideoPreview"));
    D->Preview->setAlignment(Qt::AlignCenter);
    D->Stack->addWidget(D->Preview);
    QString why;
    if (!VideoOutput(&why))
        D->Message->setText(why);
    FWinder = new QTimer(this);
    FWinder->setInterval(WindTickMs);
    connect(FWinder, &QTimer::timeout, this, &TVideoGrabber::WindTick);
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
    // Qt takes the volume as 0 to 1: the default 32767 gives about 0.5. Volume and mute set before
    // the player existed are applied here.
    D->Audio->setVolume(FVolume / 65535.0f);
    D->Audio->setMuted(FMute);
    D->Player->setAudioOutput(D->Audio);
    D->Player->setVideoOutput(D->Video);
    connect(D->Player, &QMediaPlayer::positionChanged, this, [this](qint64 ms) {
        // The bar is left alone while the user holds it, and during winding, when WindTick moves
        // it. FBarSync marks the change as the clip's own; without it the bar's handler would seek
        // the clip to where it already is.
        if (FBar && !FBar->isSliderDown() && FWind == wNone) {
            FBarSync = true;
            FBar->setValue(int(ms));
            FBarSync = false;
        }
        emit FrameProgress(ms / 1000.0);
    });
    connect(D->Player, &QMediaPlayer::durationChanged, this, [this](qint64 ms) {
        if (FBar) {
            // A new range can force the bar's value to change, which would otherwise be taken for
            // a move by the user and seek the clip.
            FBarSync = true;
            FBar->setRange(0, int(ms));
            FBarSync = false;
        }
        emit DurationChanged(ms / 1000.0);
    });
    connect(D->Player, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState s) {
        // The end of the clip ends any winding.
        if (s == QMediaPlayer::StoppedState) {
            FWind = wNone;
            FWinder->stop();
                }
        UpdateState();
    });
    // Play asks for the start position right after setting the source; it is asked for again here
    // once the media has loaded.
    connect(D->Player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus s) {
        if (s == QMediaPlayer::EndOfMedia)
            emit PlayerEndOfStream();
        else if (s == QMediaPlayer::LoadedMedia && FStart > 0)
            D->Player->setPosition(qint64(FStart * 1000));
    });
    // Switching to the notice page is also what makes Notice() return this text.
    connect(D->Player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString &text) {
        D->Message->setText(QStringLiteral("The clip does not play: ") + text);
        D->Stack->setCurrentWidget(D->Message);
    });
    return true;
}

// A running recording first gets up to 5 seconds to finish its file properly; only an encoder
// still running after that is killed.
TVideoGrabber::~TVideoGrabber()
{
    StopPreview();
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

// Does nothing without a source or a player. Winding is cancelled before the player starts, so the
// new state reads as playing.
void TVideoGrabber::Play()
{
    if (FSource.isEmpty() || !MakePlayer())
        return;
    StopPreview();
    FWind = wNone;
    FWinder->stop();
    // An existing path is played as a file, anything else is read as an address. The credentials
    // are put into the address here, at play time, so FSource stays without them.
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
    UpdateState();
}

void TVideoGrabber::Stop()
{
    if (!D->Player)
        return;
    FWind = wNone;
    FWinder->stop();
    D->Player->stop();
    UpdateState();
}

void TVideoGrabber::Pause()
{
    // FState is anything but closed only when a player with a source exists, so this test also
    // covers the null player.
    if (FState != ps_Playing && FState != ps_FastForwarding && FState != ps_FastRewinding)
        return;
    // Cleared before the state is worked out: a winding clip is already paused in the player, so
    // only FWind tells the two apart. For the same reason UpdateState is called directly below, as
    // the player may have no change to signal.
    FWind = wNone;
    FWinder->stop();
    D->Player->pause();
    UpdateState();
}

void TVideoGrabber::Resume()
{
    if (FState != ps_Paused)
        return;
    D->Player->play();
    UpdateState();
}

// Winding either way steps the held picture: the same speed on any
// machine, however fast it decodes.
void TVideoGrabber::Wind(int way)
{
    // An open state guarantees that the player exists, so it is used below without a test.
    if (FState == ps_Closed)
        return;
    const double length = D->Player->duration() / 1000.0;
    // A stopped clip winds from its start forward, from its end back.
    FWindPos = FState == ps_Stopped ? (way > 0 ? 0 : length) : Position();
    // Set before pausing, because the player's state signal runs UpdateState, which would
    // otherwise report a plain pause first.
    FWind = way > 0 ? wForward : wBack;
    D->Player->pause();
    FWinder->start();
    UpdateState();
}

void TVideoGrabber::FastForward() { Wind(+1); }

void TVideoGrabber::FastRewind() { Wind(-1); }

// One step of winding. The place is counted in FWindPos and not read back from the player, so a
// slow seek does not shorten the steps.
void TVideoGrabber::WindTick()
{
    const double length = D->Player->duration() / 1000.0;
    // In a 10 second clip, a forward step from 9.4 gives 10.4, is held to 10.0 and then stops the
    // clip below. An unknown length counts as 0, so winding ends at the first tick.
    FWindPos = std::clamp(FWindPos + (FWind == wForward ? WindStep : -WindStep), 0.0, std::max(0.0, length));
    D->Player->setPosition(qint64(FWindPos * 1000));
    if (FBar && !FBar->isSliderDown()) {
        FBarSync = true;
        FBar->setValue(int(FWindPos * 1000));
        FBarSync = false;
    }
    if ((FWind == wBack && FWindPos <= 0) || (FWind == wForward && FWindPos >= length))
        Stop();
}

double TVideoGrabber::Position() const { return D->Player ? D->Player->position() / 1000.0 : 0; }

// The one place that changes FState. It signals only real changes, so it can be called after every
// action and from the player's signal as well.
void TVideoGrabber::UpdateState()
{
    TPlayerState s = ps_Closed;
    if (D->Player && !D->Player->source().isEmpty()) {
        switch (D->Player->playbackState()) {
        case QMediaPlayer::PlayingState:
            s = ps_Playing;
            break;
        case QMediaPlayer::PausedState:
            // The player itself is paused in all three cases; FWind decides which one is reported.
            s = FWind == wForward ? ps_FastForwarding : FWind == wBack ? ps_FastRewinding : ps_Paused;
            break;
        case QMediaPlayer::StoppedState:
            s = ps_Stopped;
            break;
        }
    }
    if (s == FState)
        return;
    const TPlayerState was = FState;
    FState = s;
    emit PlayerStateChanged(was, s);
}

// Null detaches the bar. The range is set when the player reports a duration, and the steps are 1
// and 5 seconds.
void TVideoGrabber::SetPlayerTrackBar(QSlider *bar)
{
    FBar = bar;
    if (!bar)
        return;
    bar->setSingleStep(1000);
    bar->setPageStep(5000);
    connect(bar, &QSlider::valueChanged, this, [this, bar](int ms) {
        // The first test silences a bar that has since been replaced, as its connection stays.
        // PlayerTrackBarSynchrone is read at each move, so it can be switched at any time.
        if (bar != FBar || FBarSync || !PlayerTrackBarSynchrone || FState == ps_Closed)
            return;
        // Winding goes on from where the user put the bar; otherwise the next tick would jump back
        // to the old count.
        if (FWind != wNone)
            FWindPos = ms / 1000.0;
        D->Player->setPosition(ms);
    });
}

// ---------------------------------------------------------------- preview

namespace {
// The filter in StartPreview and the frame size in ReadPreview both depend on these and must
// agree, since raw video carries no frame marks.
constexpr int PreviewW = 320, PreviewH = 240;
} // namespace

bool TVideoGrabber::Previewing() const { return FPreview && FPreview->state() != QProcess::NotRunning; }

// Any earlier preview is ended before the checks, so a refused start leaves none running. The clip
// is stopped only once the checks have passed.
bool TVideoGrabber::StartPreview(const TVideoDevice &source)
{
    FError.clear();
    StopPreview();
    if (Recording()) {
        FError = QStringLiteral("A recording is running.");
        return false;
    }
    const QString ffmpeg = Ffmpeg();
    if (ffmpeg.isEmpty()) {
        FError = QStringLiteral("The video encoder (ffmpeg) is not installed.");
        return false;
    }
    if (source.Kind != vs_TestPattern && source.Device.isEmpty()) {
        FError = QStringLiteral("No camera was chosen.");
        return false;
    }
    Stop();
    QStringList args{QStringLiteral("-hide_banner"), QStringLiteral("-nostats"), QStringLiteral("-loglevel"),
                     QStringLiteral("error")};
    // Scaling keeps the shape and padding fills the rest, so every frame has the same size:
    // 1920x1080 becomes 320x180 with 30 rows added above and below.
    args << PictureInput(source) << QStringLiteral("-an") << QStringLiteral("-vf")
         << QStringLiteral("fps=15,scale=%1:%2:force_original_aspect_ratio=decrease,pad=%1:%2:(ow-iw)/2:(oh-ih)/2")
                .arg(PreviewW)
                .arg(PreviewH)
         << QStringLiteral("-f") << QStringLiteral("rawvideo") << QStringLiteral("-pix_fmt") << QStringLiteral("rgb24")
         << QStringLiteral("pipe:1");
    FPreview = new QProcess(this);
    FPreviewBuf.clear();
    connect(FPreview, &QProcess::readyReadStandardOutput, this, &TVideoGrabber::ReadPreview);
    FPreview->start(ffmpeg, args);
    if (!FPreview->waitForStarted(5000)) {
        FError = QStringLiteral("The preview did not start: ") + FPreview->errorString();
        delete FPreview;
        FPreview = nullptr;
        return false;
    }
    D->Preview->clear();
    D->Stack->setCurrentWidget(D->Preview);
    return true;
}

void TVideoGrabber::ReadPreview()
{
    FPreviewBuf += FPreview->readAllStandardOutput();
    // Three bytes a pixel: 320 x 240 x 3 = 230400 bytes. Output arrives in pieces of any size, so
    // a partial frame waits in the buffer.
    constexpr qsizetype frame = qsizetype(PreviewW) * PreviewH * 3;
    if (FPreviewBuf.size() < frame)
        return;
    // Only the newest whole frame is shown: a busy window skips the rest.
    const qsizetype last = (FPreviewBuf.size() / frame - 1) * frame;
    // With 500000 bytes buffered there are two whole frames; the second, at 230400, is shown and
    // 39200 bytes stay for the next. The QImage only points into the buffer, so it is copied
    // before the buffer is cut.
    FFrame = QImage(reinterpret_cast<const uchar *>(FPreviewBuf.constData() + last), PreviewW, PreviewH,
                    PreviewW * 3, QImage::Format_RGB888)
                 .copy();
    FPreviewBuf.remove(0, last + frame);
    D->Preview->setPixmap(QPixmap::fromImage(FFrame).scaled(D->Preview->size(), Qt::KeepAspectRatio));
}

void TVideoGrabber::StopPreview()
{
    if (!FPreview)
        return;
    // Cut off first, so that output arriving during the wait below no longer reaches ReadPreview.
    FPreview->disconnect(this);
    if (FPreview->state() != QProcess::NotRunning) {
        FPreview->kill();
        FPreview->waitForFinished(3000);
    }
    FPreview->deleteLater();
    FPreview = nullptr;
    // No frozen picture passes for a live one.
    D->Preview->clear();
}

void TVideoGrabber::Seek(double seconds)
{
    if (D->Player)
        D->Player->setPosition(qint64(seconds * 1000));
}

// Emptying the player's source is what turns the state to closed. FSource is kept, so a later Play
// opens the same clip, from its beginning since the start position is cleared.
void TVideoGrabber::Close()
{
    if (!D->Player)
        return;
    FWind = wNone;
    FWinder->stop();
    D->Player->stop();
    D->Player->setSource(QUrl());
    FStart = 0;
    UpdateState();
}

// Asks the player and not FState: a winding clip is paused there, so it does not count as playing,
// and Idle is true for it.
bool TVideoGrabber::Playing() const { return D->Player && D->Player->playbackState() == QMediaPlayer::PlayingState; }

QString TVideoGrabber::Notice() const { return D->Stack->currentWidget() == D->Message ? D->Message->text() : QString(); }

bool TVideoGrabber::Idle() const { return !Playing() && !Recording(); }

// The value is kept even without a player, and MakePlayer applies it later.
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
        // The index counts only with as_UseExternalAudio and inside the list; a microphone since
        // unplugged can leave it past the end, and the default input is then used.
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

// Turns the settings into a source and hands it to the overload below. A camera index outside the
// list fails rather than falling back to another camera.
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

// Returns only when the encoder has written its first frame or has failed, which can take over 20
// seconds. Failures here are reported by the result and FError, and RecordingStarted is sent only
// on success.
bool TVideoGrabber::StartRecording(const TVideoDevice &source)
{
    FError.clear();
    if (Recording()) {
        FError = QStringLiteral("A recording is already running.");
        return false;
    }
    // A new recording ends a paused one: its files are already complete.
    FPaused = false;
    // Remembered before the checks, so ResumeRecording can try the same source again after a
    // failure.
    FRecSource = source;
    // The camera opens once: the preview gives it up.
    StopPreview();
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
    // The milliseconds keep pieces started within one second apart; -y below would overwrite a
    // file of the same name.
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
        // Without sound the audio options and their values go. Walking backwards keeps the indexes
        // still to be visited valid: in the default list -b:a at 10 goes first, then -c:a at 8,
        // leaving ten entries that end in "-f mp4".
        for (int i = int(enc.size()) - 2; i >= 0; --i)
            if (enc.at(i).startsWith(QStringLiteral("-c:a")) || enc.at(i).startsWith(QStringLiteral("-b:a")))
                enc.remove(i, 2);
    } else {
        // The shift is made in the sound itself (silence before it, or its
        // start cut off): shifted time stamps would make ffmpeg hold the
        // sound back and lose it when the recording stops.
        QStringList filters;
        // In milliseconds: 200 puts 200 ms of silence before the sound, while -1500 cuts its first
        // 1.500 seconds and restarts its time at zero.
        const int sync = AudioSyncAdjustmentEnabled ? AudioSyncAdjustment : 0;
        if (sync > 0)
            filters << QStringLiteral("adelay=delays=%1:all=1").arg(sync);
        else if (sync < 0)
            filters << QStringLiteral("atrim=start=%1,asetpts=PTS-STARTPTS").arg(QString::number(-sync / 1000.0, 'f', 3));
        // Out-of-range levels are held to 0 to 65535; 32767 gives volume=0.499992.
        filters << QStringLiteral("volume=") + QString::number(std::clamp(AudioInputLevel, 0, 65535) / 65535.0, 'f', 6);
        args << QStringLiteral("-af") << filters.join(u',');
    }
    // Progress on standard output tells when the first frames are written.
    args << enc << QStringLiteral("-progress") << QStringLiteral("pipe:1") << QStringLiteral("-y") << FFile;
    // The last process object is kept after it ends, as Finished reads its exit code, and is
    // replaced only here, where it no longer runs.
    delete Proc;
    FSaid.clear();
    FPending.clear();
    FCapturing = false;
    Proc = new QProcess(this);
    // Error messages and progress come through one channel; ReadEncoder sorts them apart.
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
    // While this is set, Finished puts a failure into FError without sending RecordingFailed, so
    // the caller hears of it once, through the result.
    FStarting = true;
    // Ends on the first frame, on the encoder's exit or on the time limit. User input stays queued
    // meanwhile, so no click can stop or restart the recording inside this call.
    while (!FCapturing && Recording() && wait.elapsed() < CaptureWaitMs) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
        Proc->waitForReadyRead(20);
    }
    if (!FCapturing) {
        if (Recording()) {
            // The kill makes Finished set its own error text, so the time-limit message has to be
            // written after it. An encoder that ended by itself keeps the text from Finished.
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

// Takes whole lines only; the rest waits in FPending for the next read. "frame=12" marks
// capturing, while "frame=0" or a time that is not a number does not, and once set the mark stays
// until the next start.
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
            // Lines without a key, or with a space in them, are kept for the failure message;
            // other key=value lines are dropped.
            FSaid += line + '\n';
        }
    }
}

// Only asks and returns at once: the file is complete when Finished has run. Callers that need it
// use WaitFinished.
void TVideoGrabber::StopRecording()
{
    FPaused = false;
    if (!Recording())
        return;
    // "q" on its input makes ffmpeg write the file's index and end.
    Proc->write("q");
    Proc->closeWriteChannel();
}

bool TVideoGrabber::PauseRecording()
{
    FError.clear();
    if (!Recording()) {
        FError = QStringLiteral("No recording is running.");
        return false;
    }
    if (!RecordingPauseCreatesNewFile) {
        FError = QStringLiteral("This recording cannot be paused.");
        return false;
    }
    // The file is finished, not cut off: each piece plays on its own.
    StopRecording();
    // Set after StopRecording, which clears it.
    FPaused = true;
    return true;
}

bool TVideoGrabber::ResumeRecording()
{
    FError.clear();
    if (!FPaused) {
        FError = QStringLiteral("No recording is paused.");
        return false;
    }
    // A resume can come while the paused piece is still being finished, and only one encoder runs
    // at a time. If the wait runs out, the recording stays paused.
    if (Recording() && !WaitFinished(15000)) {
        FError = QStringLiteral("The paused recording's file is not finished yet.");
        return false;
    }
    // A resume that fails leaves the recording paused, to be tried again or stopped.
    if (StartRecording(FRecSource))
        return true;
    // StartRecording clears the mark early, even when it then fails, so it is put back here.
    FPaused = true;
    return false;
}

// Does not ask the encoder to stop; call StopRecording first, or this waits out its time. Events
// run meanwhile, so Finished and the slots on its signals can run inside this call.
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
    // Reads what is left in the pipe first, so the last progress and messages count in the verdict
    // below.
    ReadEncoder();
    // A file counts only if a frame was reported, the encoder ended normally with code 0 and the
    // file is not empty. FLast changes only then, so it keeps naming the last good recording after
    // a failure.
    const bool ok = FCapturing && Proc->exitStatus() == QProcess::NormalExit && Proc->exitCode() == 0
                    && QFileInfo(FFile).size() > 0;
    if (ok) {
        FLast = FFile;
        emit RecordingCompleted(FFile);
        return;
    }
    // A piece that failed leaves nothing to resume.
    FPaused = false;
    FError = FCapturing ? QStringLiteral("The recording failed: ") + QString::fromLocal8Bit(FSaid).trimmed()
                        : QStringLiteral("Nothing was recorded: the recorder had not started capturing.");
    if (FStarting) {
        FError = QStringLiteral("The recording failed: ") + QString::fromLocal8Bit(FSaid).trimmed();
        return;
    }
    emit RecordingFailed(FError);
}
