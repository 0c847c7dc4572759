// Recording with the outside encoder: a clip of the test pattern (and the
// sound server's input when one is up, else its test tone) that ffprobe
// reads as H.264 baseline and AAC at the mail clips' rates in MP4; stopping
// finishes a playable file; no source, no recording.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "platform/VideoRecorderU.h"

// Each test has its own recorder and its own temporary folder, declared in that order reversed:
// the folder first, so the recorder is destroyed before its files are removed.
class TestVideoRecorder : public QObject {
    Q_OBJECT

    static QJsonObject Probe(const QString &file)
    {
        // Returns what ffprobe prints as JSON, or an empty object when it does not finish in 20
        // seconds. Fields missing from an empty object read as empty text, so the codec checks
        // that follow fail instead of passing by chance.
        QProcess p;
        p.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_format"),
                                            QStringLiteral("-show_streams"), QStringLiteral("-of"),
                                            QStringLiteral("json"), file});
        if (!p.waitForFinished(20000))
            return {};
        return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    }

private slots:
    void testPatternClip()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
            QSKIP("ffmpeg is not installed");
        QTemporaryDir dir;
        TVideoRecorder rec;
        // The Media folder does not exist yet, so recording has to work from a storage path nobody
        // has made.
        rec.StoragePath = dir.path() + QStringLiteral("/Media");
        const QList<TVideoSource> devices = TVideoRecorder::VideoDevices(true);
        QCOMPARE(devices.last().Kind, TVideoSource::TestPattern);
        // The spy is connected before the start, so a completion signalled at any later moment is
        // counted.
        QSignalSpy done(&rec, &TVideoRecorder::RecordingCompleted);
        QVERIFY2(rec.StartRecording(devices.last()), qPrintable(rec.LastError()));
        QVERIFY(rec.Recording());
        // A second start while a clip runs must be refused, and the count of one completion below
        // shows it left no second clip behind.
        QVERIFY(!rec.StartRecording(devices.last()));
        QTest::qWait(2500);
        rec.StopRecording();
        // Stopping only asks the encoder to end. The file name and the probe are good only after
        // this wait, because the encoder still has to finish the MP4.
        QVERIFY2(rec.WaitFinished(20000), "ffmpeg did not end");
        QCOMPARE(done.count(), 1);
        const QString file = rec.LastRecordingFile();
        QVERIFY2(QFileInfo(file).fileName().startsWith(QStringLiteral("vMail_")), qPrintable(file));
        QVERIFY(file.endsWith(QStringLiteral(".mp4")));

        const QJsonObject info = Probe(file);
        // ffprobe names a family of formats in one comma-separated text, so the check looks for
        // mp4 within it.
        QVERIFY2(info.value(QStringLiteral("format")).toObject().value(QStringLiteral("format_name")).toString().contains(
                     QStringLiteral("mp4")),
                 qPrintable(QJsonDocument(info).toJson()));
        QJsonObject video, audio;
        for (const QJsonValue &s : info.value(QStringLiteral("streams")).toArray()) {
            // The conditional picks the object to assign to: a video stream goes to video, any
            // other to audio.
            const QJsonObject o = s.toObject();
            (o.value(QStringLiteral("codec_type")).toString() == QStringLiteral("video") ? video : audio) = o;
        }
        QCOMPARE(video.value(QStringLiteral("codec_name")).toString(), QStringLiteral("h264"));
        QVERIFY(video.value(QStringLiteral("profile")).toString().contains(QStringLiteral("Baseline")));
        QCOMPARE(video.value(QStringLiteral("pix_fmt")).toString(), QStringLiteral("yuv420p"));
        QCOMPARE(audio.value(QStringLiteral("codec_name")).toString(), QStringLiteral("aac"));
        // 224 kbit/s asked; the encoder stays near it.
        const int rate = audio.value(QStringLiteral("bit_rate")).toString().toInt();
        // ffprobe gives the rate as text. A missing one converts to 0 and fails the lower bound.
        QVERIFY2(rate > 64000 && rate <= 240000, qPrintable(QString::number(rate)));
        const double seconds = info.value(QStringLiteral("format")).toObject().value(QStringLiteral("duration")).toString().toDouble();
        // The window is wide around the 2.5 seconds waited, since starting and ending the encoder
        // take time of their own.
        QVERIFY2(seconds > 1.0 && seconds < 10.0, qPrintable(QString::number(seconds)));
    }

    void noSourceNoRecording()
    {
        QTemporaryDir dir;
        TVideoRecorder rec;
        rec.StoragePath = dir.path();
        QVERIFY(!rec.StartRecording({TVideoSource::Camera, QStringLiteral("Camera"), QString()}));
        QCOMPARE(rec.LastError(), QStringLiteral("No camera was chosen."));
        QVERIFY(!rec.Recording());
        QVERIFY(rec.LastRecordingFile().isEmpty());
        // A camera device that is not there: ffmpeg fails and says so.
        QSignalSpy failed(&rec, &TVideoRecorder::RecordingFailed);
        // Either outcome is accepted: a refusal at once, or a start followed by the failure signal
        // within 10 seconds. No file may be reported in either case.
        if (rec.StartRecording({TVideoSource::Camera, QStringLiteral("Camera 9"), QStringLiteral("/dev/video97")}))
            QVERIFY(failed.wait(10000));
        QVERIFY(rec.LastRecordingFile().isEmpty());
    }
};

QTEST_MAIN(TestVideoRecorder)
#include "test_videorecorder.moc"
