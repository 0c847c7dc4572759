// The video component's recorder against real processes: ffmpeg on the test
// pattern and the run's own sound server. A clip is H.264 baseline and AAC
// in MP4 at the encoder settings given; the sound server's microphones are
// listed; a tone played into its speakers is recorded at the input level
// asked for and shifted by the sync adjustment; no source, no recording.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "platform/VideoGrabberU.h"
#include "testing/FixtureU.h"

class TestVideoGrabber : public QObject {
    Q_OBJECT

public:
    static QJsonObject Probe(const QString &file)
    {
        QProcess p;
        p.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_format"),
                                            QStringLiteral("-show_streams"), QStringLiteral("-of"),
                                            QStringLiteral("json"), file});
        if (!p.waitForFinished(20000))
            return {};
        return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    }

    static QJsonObject Stream(const QJsonObject &info, const QString &type)
    {
        for (const QJsonValue &s : info.value(QStringLiteral("streams")).toArray())
            if (s.toObject().value(QStringLiteral("codec_type")).toString() == type)
                return s.toObject();
        return {};
    }

    // The loudest sample of a file's sound in dB and how long it is silent
    // at its start, through ffmpeg's own meters.
    static void Loudness(const QString &file, double *maxDb, double *leadingSilence)
    {
        QString out;
        Testing::RunProgram(QStringLiteral("ffmpeg"),
                            {QStringLiteral("-hide_banner"), QStringLiteral("-i"), file, QStringLiteral("-af"),
                             QStringLiteral("volumedetect,silencedetect=n=-50dB:d=0.3"), QStringLiteral("-f"),
                             QStringLiteral("null"), QStringLiteral("-")},
                            &out, 30000);
        const auto m = QRegularExpression(QStringLiteral("max_volume: (-?[0-9.]+) dB")).match(out);
        *maxDb = m.hasMatch() ? m.captured(1).toDouble() : 0;
        const auto s = QRegularExpression(QStringLiteral("silence_start: (-?[0-9.e-]+)\\s")).match(out);
        const auto e = QRegularExpression(QStringLiteral("silence_end: ([0-9.]+)")).match(out);
        *leadingSilence = s.hasMatch() && qAbs(s.captured(1).toDouble()) < 0.05 && e.hasMatch() ? e.captured(1).toDouble() : 0;
    }

    // ffmpeg's sine (an eighth of full scale: its peaks at -18 dB) played
    // into the sound server's speakers for the whole run, so its
    // microphones hear it; up once the server lists the stream.
    std::unique_ptr<QProcess> Tone;
    bool StartTone(const QString &sink)
    {
        Tone = std::make_unique<QProcess>();
        Tone->start(QStringLiteral("ffmpeg"),
                    {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                     QStringLiteral("-re"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                     QStringLiteral("sine=frequency=1000:sample_rate=44100"), QStringLiteral("-t"),
                     QStringLiteral("300"), QStringLiteral("-f"), QStringLiteral("pulse"), QStringLiteral("-device"),
                     sink, QStringLiteral("brennick test tone")});
        if (!Tone->waitForStarted())
            return false;
        for (int i = 0; i < 100; ++i) {
            QString out;
            Testing::RunProgram(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("sink-inputs")}, &out,
                                5000);
            if (out.contains(QStringLiteral("brennick test tone"))) {
                QTest::qWait(500);
                return true;
            }
            QTest::qWait(100);
        }
        return false;
    }

    static QString Record(TVideoGrabber &rec, int msecs)
    {
        if (!rec.StartRecording())
            return QStringLiteral("start: ") + rec.LastError();
        QTest::qWait(msecs);
        rec.StopRecording();
        if (!rec.WaitFinished(20000))
            return QStringLiteral("ffmpeg did not end");
        return rec.LastRecordingFile().isEmpty() ? QStringLiteral("no file: ") + rec.LastError() : QString();
    }

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
            QSKIP("ffmpeg is not installed");
        const Testing::TPeers peers = Testing::Peers();
        if (peers.HasPulse())
            QVERIFY2(StartTone(peers.PulseSink), "the test tone does not reach the sound server");
    }
    void cleanupTestCase()
    {
        if (Tone) {
            Tone->kill();
            Tone->waitForFinished();
        }
    }

    void testPatternClipAtTheMailSettings()
    {
        QTemporaryDir dir;
        TVideoGrabber rec;
        rec.StoragePath = dir.path() + QStringLiteral("/Media");
        rec.AutoFilePrefix = QStringLiteral("vMail_");
        rec.EncoderArgs = QStringLiteral("-pix_fmt yuv420p -c:v h264 -threads 8 -b:v 30M -maxrate 40M "
                                         "-profile:v baseline -c:a aac -b:a 224k -f mp4")
                              .split(u' ');
        rec.VideoSource = vs_TestPattern;
        // Sound to encode: the test tone through the sound server, or the
        // test pattern's own where there is none.
        const QList<TVideoDevice> devices = TVideoGrabber::VideoDevices(true);
        QCOMPARE(devices.last().Kind, vs_TestPattern);
        QSignalSpy done(&rec, &TVideoGrabber::RecordingCompleted);
        QVERIFY2(rec.StartRecording(), qPrintable(rec.LastError()));
        QVERIFY(rec.Recording());
        QVERIFY(!rec.Idle());
        QVERIFY(!rec.StartRecording());
        QTest::qWait(3500);
        rec.StopRecording();
        QVERIFY2(rec.WaitFinished(20000), "ffmpeg did not end");
        QVERIFY(rec.Idle());
        QCOMPARE(done.count(), 1);
        const QString file = rec.LastRecordingFile();
        QVERIFY2(QFileInfo(file).fileName().startsWith(QStringLiteral("vMail_")), qPrintable(file));
        QVERIFY(file.endsWith(QStringLiteral(".mp4")));

        const QJsonObject info = Probe(file);
        QVERIFY2(info.value(QStringLiteral("format")).toObject().value(QStringLiteral("format_name")).toString().contains(
                     QStringLiteral("mp4")),
                 qPrintable(QJsonDocument(info).toJson()));
        const QJsonObject video = Stream(info, QStringLiteral("video")), audio = Stream(info, QStringLiteral("audio"));
        QCOMPARE(video.value(QStringLiteral("codec_name")).toString(), QStringLiteral("h264"));
        QVERIFY(video.value(QStringLiteral("profile")).toString().contains(QStringLiteral("Baseline")));
        QCOMPARE(video.value(QStringLiteral("pix_fmt")).toString(), QStringLiteral("yuv420p"));
        QCOMPARE(audio.value(QStringLiteral("codec_name")).toString(), QStringLiteral("aac"));
        // 224 kbit/s asked: a tone takes less, never more.
        const int rate = audio.value(QStringLiteral("bit_rate")).toString().toInt();
        QVERIFY2(rate > 0 && rate <= 240000, qPrintable(QString::number(rate)));
        const double seconds = info.value(QStringLiteral("format")).toObject().value(QStringLiteral("duration")).toString().toDouble();
        QVERIFY2(seconds > 1.0 && seconds < 10.0, qPrintable(QString::number(seconds)));
    }

    void theSoundServersMicrophonesAreListed()
    {
        const Testing::TPeers peers = Testing::Peers();
        REQUIRE_PEER(peers.HasPulse(), "PulseAudio server");
        QCOMPARE(TVideoGrabber::AudioDeviceIds(), peers.PulseSources);
        QCOMPARE(TVideoGrabber::AudioDevices(), (QStringList{QStringLiteral("Test_Microphone"), QStringLiteral("Test_Line_In")}));
        QCOMPARE(TVideoGrabber::AudioDevicesCount(), 2);
    }

    // A tone played into the sound server's speakers reaches the chosen
    // microphone; the level scales it and the sync adjustment shifts it.
    void levelAndSyncOfTheRecordedSound_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("sync");
        QTest::addColumn<double>("gainDb");
        QTest::addColumn<double>("offset");
        QTest::newRow("full level, no shift") << 65535 << 0 << 0.0 << 0.0;
        QTest::newRow("a quarter, 1 s later") << 16384 << 1000 << -12.0 << 1.0;
    }
    void levelAndSyncOfTheRecordedSound()
    {
        const Testing::TPeers peers = Testing::Peers();
        REQUIRE_PEER(peers.HasPulse(), "PulseAudio server");
        QFETCH(int, level);
        QFETCH(int, sync);
        QFETCH(double, gainDb);
        QFETCH(double, offset);
        QTemporaryDir dir;
        TVideoGrabber rec;
        rec.StoragePath = dir.path();
        rec.VideoSource = vs_TestPattern;
        rec.AudioSource = as_UseExternalAudio;
        rec.AudioDevice = 1;
        rec.AudioInputLevel = level;
        rec.AudioSyncAdjustmentEnabled = sync != 0;
        rec.AudioSyncAdjustment = sync;
        // Long enough that the sound outlasts the shift on a busy machine.
        const QString why = Record(rec, 6000);
        QVERIFY2(why.isEmpty(), qPrintable(why));
        const QString file = rec.LastRecordingFile();
        const QJsonObject info = Probe(file);
        const QJsonObject audio = Stream(info, QStringLiteral("audio"));
        QCOMPARE(audio.value(QStringLiteral("codec_name")).toString(), QStringLiteral("aac"));
        double peak = 0, silence = 0;
        Loudness(file, &peak, &silence);
        QVERIFY2(qAbs(peak - (-18.0 + gainDb)) < 2.0, qPrintable(QString::number(peak)));
        QVERIFY2(qAbs(silence - offset) < 0.4, qPrintable(QString::number(silence)));
    }

    void noSourceNoRecording()
    {
        QTemporaryDir dir;
        TVideoGrabber rec;
        rec.StoragePath = dir.path();
        QVERIFY(!rec.StartRecording({vs_VideoCaptureDevice, QStringLiteral("Camera"), QString()}));
        QCOMPARE(rec.LastError(), QStringLiteral("No camera was chosen."));
        QVERIFY(!rec.Recording());
        // This machine has no camera: the recorder says so and records nothing.
        if (TVideoGrabber::VideoDevices(false).value(0).Kind != vs_VideoCaptureDevice) {
            rec.VideoSource = vs_VideoCaptureDevice;
            QVERIFY(!rec.StartRecording());
            QCOMPARE(rec.LastError(), QStringLiteral("No camera found on this workstation."));
        }
        // A camera device that is not there: ffmpeg fails and says so.
        QSignalSpy failed(&rec, &TVideoGrabber::RecordingFailed);
        if (rec.StartRecording({vs_VideoCaptureDevice, QStringLiteral("Camera 9"), QStringLiteral("/dev/video97")}))
            QVERIFY(failed.wait(10000));
        QVERIFY(rec.LastRecordingFile().isEmpty());
    }
};

QTEST_MAIN(TestVideoGrabber)
#include "test_videograbber.moc"
