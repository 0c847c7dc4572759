#pragma once
// Recording a clip with the outside encoder: ffmpeg as a child process
// reads the picture source (a camera device, the X display, or its test
// pattern where the workstation is set up for it) and the sound server's
// default input, and writes H.264 and AAC into an MP4 file with the encoder
// settings of the mail clips. Stopping asks ffmpeg to finish the file.
//
// Nothing is recorded without a source: no camera and no test pattern means
// no camera in the list; no sound server means a clip without sound (the
// test pattern brings its test tone).

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QProcess;

struct TVideoSource {
    enum TKind { Camera, Screen, TestPattern };
    TKind Kind = Camera;
    QString Name;   // as the list shows it
    QString Device; // /dev/videoN, the X display name, or empty
};

class TVideoRecorder : public QObject {
    Q_OBJECT
public:
    explicit TVideoRecorder(QObject *parent = nullptr);
    ~TVideoRecorder() override;

    // The cameras of this workstation (/dev/video*), the X display when
    // there is one, and the test pattern when asked for.
    static QList<TVideoSource> VideoDevices(bool withTestPattern);
    // Whether the sound server answers (its default input is the microphone).
    static bool SoundServer();
    // The encoder's settings after the inputs, as the mail clips use them.
    static QStringList EncoderArgs();

    QString StoragePath;
    QString AutoFilePrefix = QStringLiteral("vMail_");
    bool AudioRecording = true;

    // Starts ffmpeg on the source; false with the reason in LastError.
    bool StartRecording(const TVideoSource &source);
    // Asks ffmpeg to finish the file; RecordingCompleted follows.
    void StopRecording();
    bool Recording() const;
    // Waits (running the events) until a stopped recording has ended.
    bool WaitFinished(int msecs);

    QString RecordingFile() const { return FFile; }
    QString LastRecordingFile() const { return FLast; }
    QString LastError() const { return FError; }

signals:
    void RecordingStarted();
    void RecordingCompleted(const QString &file);
    void RecordingFailed(const QString &why);

private:
    void Finished();
    QProcess *Proc = nullptr;
    QString FFile, FLast, FError;
    bool Stopping = false;
};
