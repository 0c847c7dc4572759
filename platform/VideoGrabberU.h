#pragma once
// The video component as the program uses it: a preview window that plays
// a file or a streaming address (with the address's credentials), its
// position as the clip runs, the end of a clip, and the length of a file.
// Playback goes through Qt Multimedia; the length of a file is read by
// ffprobe. Where the machine has no video output the window says so and
// plays nothing; everything else keeps working.

#include <QString>
#include <QWidget>
#include <memory>

class TVideoGrabber : public QWidget {
    Q_OBJECT
public:
    explicit TVideoGrabber(QWidget *parent = nullptr);
    ~TVideoGrabber() override;

    // Whether this machine can show video at all (a display and a media
    // back end); the reason when it cannot.
    static bool VideoOutput(QString *why = nullptr);
    // The length of a media file in seconds; negative when it cannot be read.
    static double FileDuration(const QString &path);

    // A file path or an address; credentials go into an address only.
    void SetSource(const QString &fileOrUrl);
    QString Source() const { return FSource; }
    void SetCredentials(const QString &user, const QString &password);
    // Starts at this position (seconds) on the next Play.
    void SetStartPosition(double seconds);
    void Play();
    void Stop();
    void Close();
    bool Playing() const;
    // The message shown in place of the picture (no video output, a
    // source that would not play).
    QString Notice() const;

signals:
    // The position in seconds while playing.
    void FrameProgress(double seconds);
    void PlayerEndOfStream();
    // The clip's length in seconds once known.
    void DurationChanged(double seconds);

private:
    bool MakePlayer();
    struct TImpl;
    std::unique_ptr<TImpl> D;
    QString FSource, FUser, FPassword;
    double FStart = 0;
};
