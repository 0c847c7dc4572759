#pragma once
// The video component as the program uses it, in two halves:
//
// The player: a preview window that plays a file or a streaming address
// (with the address's credentials), its position as the clip runs, the end
// of a clip, and the length of a file. Playback and the device lists go
// through Qt Multimedia; the length of a file is read by ffprobe. Where the
// machine has no video output the window says so and plays nothing. It
// pauses, winds forward and back in steps of the held picture, and reports
// its state as it changes; a track bar given to it follows the clip and,
// when synchronous, moves the clip when the user moves it.
//
// The camera preview: ffmpeg reads the picture source as the recorder
// would and hands small frames to the window. A source opens once: the
// preview ends when a recording or a clip starts.
//
// The recorder: ffmpeg as a child process reads the picture source (a
// camera, the X display, or its test pattern where the workstation is set
// up for one) and a microphone of the sound server, and writes H.264 and AAC
// into an MP4 file in the storage folder. The input level scales the sound,
// the sync adjustment shifts it against the picture. Stopping asks ffmpeg to
// finish the file. Pausing, where the settings allow it, ends the file the
// same way and resuming starts the next one under a new name. Nothing is recorded without a source: no camera means no
// camera in the list; no microphone means a clip without sound (the test
// pattern brings its test tone).

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>

class QProcess;
class QSlider;
class QTimer;

enum TVideoSourceKind { vs_VideoCaptureDevice, vs_ScreenRecording, vs_TestPattern };
enum TAudioSource { as_Default, as_UseExternalAudio };
enum TSyncPreview { sp_Disabled, sp_Enabled };
enum TPlayerState { ps_Closed, ps_Stopped, ps_Paused, ps_Playing, ps_FastForwarding, ps_FastRewinding };

// One picture source as the lists show it.
struct TVideoDevice {
    TVideoSourceKind Kind = vs_VideoCaptureDevice;
    QString Name;   // as the list shows it
    QString Device; // /dev/videoN, the X display name, or empty
};

class TVideoGrabber : public QWidget {
    Q_OBJECT
public:
    explicit TVideoGrabber(QWidget *parent = nullptr);
    ~TVideoGrabber() override;

    // ---- devices
    // The cameras of this workstation, the X display when there is one, and
    // the test pattern when asked for.
    static QList<TVideoDevice> VideoDevices(bool withTestPattern);
    // The sound server's microphones, by index: their names and their ids.
    static QStringList AudioDevices();
    static QStringList AudioDeviceIds();
    static int AudioDevicesCount() { return int(AudioDevices().size()); }
    // Whether this machine can show video at all; the reason when it cannot.
    static bool VideoOutput(QString *why = nullptr);
    // The length of a media file in seconds; negative when it cannot be read.
    static double FileDuration(const QString &path);

    // ---- player
    // A file path or an address; credentials go into an address only.
    void SetSource(const QString &fileOrUrl);
    QString Source() const { return FSource; }
    void SetCredentials(const QString &user, const QString &password);
    // Starts at this position (seconds) on the next Play.
    void SetStartPosition(double seconds);
    void Play();
    void Stop();
    // Moves a playing clip to this position (seconds).
    void Seek(double seconds);
    void Close();
    // A playing or winding clip holds its picture; a paused one plays on at
    // normal speed.
    void Pause();
    void Resume();
    // Winds an open clip forward or back: the picture moves WindStep
    // seconds every WindTickMs (four times the clip's speed) and the
    // winding stops the clip at its end or its start.
    void FastForward();
    void FastRewind();
    static constexpr double WindStep = 1.0;
    static constexpr int WindTickMs = 250;
    TPlayerState PlayerState() const { return FState; }
    // Seconds into the clip.
    double Position() const;
    bool Playing() const;
    // Neither playing nor recording.
    bool Idle() const;
    // The message shown in place of the picture (no video output, a source
    // that would not play).
    QString Notice() const;

    // The track bar that follows the clip, in milliseconds.
    void SetPlayerTrackBar(QSlider *bar);
    bool PlayerTrackBarSynchrone = true;

    // ---- camera preview
    bool StartPreview(const TVideoDevice &source);
    void StopPreview();
    bool Previewing() const;
    // The last picture of the preview; null before the first.
    QImage PreviewFrame() const { return FFrame; }

    // ---- recorder settings (read when a recording starts)
    TVideoSourceKind VideoSource = vs_VideoCaptureDevice;
    int VideoDevice = 0; // index among the cameras
    QString StoragePath;
    QString AutoFilePrefix = QStringLiteral("Recording_");
    // The encoder's settings after the inputs (codecs, rates, container).
    QStringList EncoderArgs = DefaultEncoderArgs();
    static QStringList DefaultEncoderArgs();
    bool AudioRecording = true;
    bool AudioDeviceRendering = true;
    bool AssociateAudioAndVideoDevices = false;
    TAudioSource AudioSource = as_Default;
    int AudioDevice = -1; // index into AudioDevices(); -1 the server's default input
    int AudioInput = -1;
    int AudioRenderer = -1;
    // 0 to 65535: silent to the microphone's own level.
    int AudioInputLevel = 65535;
    bool SpeakerControl = false;
    int SpeakerVolume = 0;
    // In milliseconds; positive plays the sound later than the picture.
    bool AudioSyncAdjustmentEnabled = false;
    int AudioSyncAdjustment = 0;
    TSyncPreview SyncPreview = sp_Enabled;
    // A pause ends the file; the resumed recording goes into a new one.
    // Without it a recording does not pause.
    bool RecordingPauseCreatesNewFile = false;
    // The player's sound (0 to 65535) and its mute.
    void SetAudioVolume(int volume);
    int AudioVolume() const { return FVolume; }
    void SetMuteAudioRendering(bool mute);
    bool MuteAudioRendering() const { return FMute; }

    // ---- recording
    // Starts ffmpeg on the source the settings name; false with the reason
    // in LastError.
    bool StartRecording();
    bool StartRecording(const TVideoDevice &source);
    // Asks ffmpeg to finish the file; RecordingCompleted follows.
    void StopRecording();
    bool Recording() const;
    // Ends the running file as a stop does (RecordingCompleted follows) and
    // holds the recording; false with the reason in LastError.
    bool PauseRecording();
    // Records on from the paused recording's source into a new file.
    bool ResumeRecording();
    bool RecordingPaused() const { return FPaused; }
    // Waits (running the events) until a stopped recording has ended.
    bool WaitFinished(int msecs);
    QString RecordingFile() const { return FFile; }
    QString LastRecordingFile() const { return FLast; }
    QString LastError() const { return FError; }

signals:
    void PlayerStateChanged(TPlayerState oldState, TPlayerState newState);
    // The position in seconds while playing.
    void FrameProgress(double seconds);
    void PlayerEndOfStream();
    // The clip's length in seconds once known.
    void DurationChanged(double seconds);
    void RecordingStarted();
    void RecordingCompleted(const QString &file);
    void RecordingFailed(const QString &why);

private:
    bool MakePlayer();
    void UpdateState();
    void Wind(int way);
    void WindTick();
    void ReadPreview();
    enum TWind { wNone, wForward, wBack } FWind = wNone;
    TPlayerState FState = ps_Closed;
    QTimer *FWinder = nullptr;
    double FWindPos = 0;
    QSlider *FBar = nullptr;
    bool FBarSync = false; // the bar is being moved by the clip
    QProcess *FPreview = nullptr;
    QByteArray FPreviewBuf;
    QImage FFrame;
    QStringList SoundInput(const TVideoDevice &source) const;
    void Finished();
    struct TImpl;
    std::unique_ptr<TImpl> D;
    QString FSource, FUser, FPassword;
    double FStart = 0;
    int FVolume = 32767;
    bool FMute = false;
    QProcess *Proc = nullptr;
    QString FFile, FLast, FError;
    // What the encoder said besides its progress, and whether it has
    // written a frame yet.
    QByteArray FSaid, FPending;
    bool FCapturing = false;
    bool FStarting = false; // a failure then is StartRecording's to report
    bool FPaused = false;
    TVideoDevice FRecSource; // what a resumed recording records
    void ReadEncoder();
};
