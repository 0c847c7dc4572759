#include "VideoGrabberU.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMediaPlayer>
#include <QProcess>
#include <QStackedLayout>
#include <QUrl>
#include <QVideoWidget>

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
    // The ffmpeg back end plays files and addresses without further plugins.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    D->Video = new QVideoWidget(this);
    D->Stack->addWidget(D->Video);
    D->Player = new QMediaPlayer(this);
    D->Audio = new QAudioOutput(this);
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

TVideoGrabber::~TVideoGrabber() = default;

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
