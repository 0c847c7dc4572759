// The bulk-mail window's clip controls on a real display (the test's own
// Xvfb) with a clip made by ffmpeg (test picture and a tone) and the run's
// own sound server: each button, pressed from the keyboard, puts the player
// in its state, with the state's text, colour and speaker box; pause holds
// the clip and resumes it where it was; the winding moves it fast either
// way; the track bar follows the clip and moves it; the volume and the
// mute reach the speakers; "Turn On" shows the camera's picture; Pause
// while recording finishes the file and Pause again records on into a new
// one.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QRegularExpression>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include "core/Globals.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "online/SMTPFormU.h"
#include "platform/RegistryU.h"
#include "platform/VideoGrabberU.h"
#include "testing/WindowU.h"
#include "testing/XvfbU.h"

using namespace Testing;

class TestBulkMailClip : public QObject {
    Q_OBJECT
    std::unique_ptr<TConnectedWindow> W;
    std::unique_ptr<TDialogRecorder> Rec;
    QString Clip;
    static constexpr int ClipSeconds = 12;

    TVideoGrabber *Player() const { return SMTPForm->VideoGrabber1; }

    // A press as a typist makes it: the button takes the focus by Tab order
    // and Space or Enter presses it.
    static void Press(QToolButton *b, Qt::Key key)
    {
        b->setFocus(Qt::TabFocusReason);
        QTest::keyClick(b, key);
    }

    void Playing()
    {
        Press(SMTPForm->PlayBtn, Qt::Key_Space);
        QTRY_COMPARE_WITH_TIMEOUT(Player()->PlayerState(), ps_Playing, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(Player()->Position() > 0.3, 10000);
    }

    // The window set up for the test pattern, shown afresh, with it chosen.
    void UseTestPattern()
    {
        SMTPForm->hide();
        {
            TRegistry reg;
            reg.SetRootKey(HKEY_LOCAL_MACHINE);
            QVERIFY(reg.OpenKey(SysObj->ProgramKey(), true));
            reg.WriteString(QStringLiteral("VideoTestPattern"), QStringLiteral("1"));
        }
        SMTPForm->show();
        QCOMPARE(SMTPForm->VideoDevices->currentIndex(), 0);
        SMTPForm->VideoDevices->setCurrentIndex(SMTPForm->VideoDevices->count() - 1);
        QCOMPARE(SMTPForm->VideoDevices->currentText(), QStringLiteral("Test pattern"));
    }

    // "Start Recording" from the keyboard, and a second and a half recorded.
    void Record()
    {
        SMTPForm->RecordBtn->setFocus(Qt::TabFocusReason);
        QTest::keyClick(SMTPForm->RecordBtn, Qt::Key_Space);
        QVERIFY(Player()->Recording());
        QCOMPARE(SMTPForm->StatusLbl->text(), QStringLiteral("Recording"));
        QTest::qWait(1500);
    }

    QStringList Recorded() const
    {
        const QDir media(ServerMod->MediaDir);
        QStringList files = media.entryList({QStringLiteral("vMail_*.mp4")}, QDir::Files, QDir::Name);
        for (QString &f : files)
            f = media.filePath(f);
        return files;
    }

    void PausedRecording()
    {
        Press(SMTPForm->PauseBtn, Qt::Key_Space);
        QVERIFY(!Player()->Recording());
        QVERIFY(Player()->RecordingPaused());
    }

    QString Colour() const
    {
        SMTPForm->StatusLbl->ensurePolished();
        return SMTPForm->StatusLbl->palette().color(SMTPForm->StatusLbl->foregroundRole()).name();
    }

    // The loudest sample in dB of what the speakers play for a while,
    // recorded from the sound server's own monitor of them.
    static double SpeakerPeak()
    {
        QString out;
        RunProgram(QStringLiteral("ffmpeg"),
                   {QStringLiteral("-hide_banner"), QStringLiteral("-f"), QStringLiteral("pulse"), QStringLiteral("-i"),
                    Peers().PulseSink + QStringLiteral(".monitor"), QStringLiteral("-t"), QStringLiteral("1.5"),
                    QStringLiteral("-af"), QStringLiteral("volumedetect"), QStringLiteral("-f"), QStringLiteral("null"),
                    QStringLiteral("-")},
                   &out, 20000);
        const auto m = QRegularExpression(QStringLiteral("max_volume: (-?[0-9.]+|-inf) dB")).match(out);
        if (!m.hasMatch())
            return 1; // nothing measured: no figure passes
        return m.captured(1) == u"-inf" ? -200 : m.captured(1).toDouble();
    }

private slots:
    void initTestCase()
    {
        if (!TVideoGrabber::VideoOutput())
            QSKIP("no X display for the player (Xvfb missing)");
        REQUIRE_PEER(Peers().HasPulse(), "PulseAudio server");
    }

    void init()
    {
        W = std::make_unique<TConnectedWindow>();
        Rec = std::make_unique<TDialogRecorder>();
        ServerMod->MediaDir = W->Home.Root() + QStringLiteral("/Media/");
        Clip = W->Home.Root() + QStringLiteral("/clip.mp4");
        // A tone at an eighth of full scale: its peaks at -18 dB.
        QString out;
        QCOMPARE(RunProgram(QStringLiteral("ffmpeg"),
                            {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                             QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                             QStringLiteral("testsrc=size=320x240:rate=25:duration=%1").arg(ClipSeconds),
                             QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                             QStringLiteral("sine=frequency=1000:sample_rate=48000:duration=%1").arg(ClipSeconds),
                             QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                             QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                             QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-y"), Clip},
                            &out, 60000),
                 0);
        SMTPForm->show();
        QVERIFY(QTest::qWaitForWindowExposed(SMTPForm));
        SMTPForm->VideoFileName->setText(Clip);
    }

    void cleanup()
    {
        if (SMTPForm)
            SMTPForm->hide();
        QVERIFY(Rec->Texts().isEmpty());
        Rec.reset();
        W.reset();
    }

    // From a playing clip, one button: the state, its text and colour, the
    // speaker box (and the component's mute with it), and how the clip moves.
    void buttonsAndStates_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<bool>("mute");
        QTest::newRow("pause") << "PauseBtn" << int(Qt::Key_Space) << int(ps_Paused) << "Paused" << "#008000" << true;
        QTest::newRow("fast forward") << "FastFwdBtn" << int(Qt::Key_Return) << int(ps_FastForwarding)
                                      << "Fast Forwarding" << "#0000ff" << true;
        QTest::newRow("rewind") << "RewindBtn" << int(Qt::Key_Enter) << int(ps_FastRewinding) << "Fast Rewinding"
                                << "#0000ff" << true;
        QTest::newRow("stop") << "StopBtn" << int(Qt::Key_Space) << int(ps_Stopped) << "Stopped" << "#000000" << true;
    }
    void buttonsAndStates()
    {
        QFETCH(QString, button);
        QFETCH(int, key);
        QFETCH(int, state);
        QFETCH(QString, text);
        QFETCH(QString, colour);
        QFETCH(bool, mute);
        QVERIFY(SMTPForm->MuteCk->isChecked());
        Playing();
        QCOMPARE(SMTPForm->StatusLbl->text(), QStringLiteral("Playing"));
        QCOMPARE(Colour(), QStringLiteral("#ff0000"));
        QVERIFY(!SMTPForm->MuteCk->isChecked());
        QVERIFY(!Player()->MuteAudioRendering());
        // Into the middle of the clip, so it can wind either way.
        QTRY_VERIFY_WITH_TIMEOUT(Player()->Position() > 4.0, 15000);

        const double before = Player()->Position();
        Press(SMTPForm->findChild<QToolButton *>(button), Qt::Key(key));
        QTRY_COMPARE_WITH_TIMEOUT(int(Player()->PlayerState()), state, 5000);
        QCOMPARE(SMTPForm->StatusLbl->text(), text);
        QCOMPARE(Colour(), colour);
        QCOMPARE(SMTPForm->MuteCk->isChecked(), mute);
        QCOMPARE(Player()->MuteAudioRendering(), mute);

        const double from = Player()->Position();
        QTest::qWait(1000);
        const double moved = Player()->Position() - from;
        switch (state) {
        case ps_Paused:
            QVERIFY2(qAbs(moved) < 0.05, qPrintable(QString::number(moved)));
            // Pause again resumes where the clip was held.
            Press(SMTPForm->PauseBtn, Qt::Key_Space);
            QTRY_COMPARE_WITH_TIMEOUT(Player()->PlayerState(), ps_Playing, 5000);
            QCOMPARE(SMTPForm->StatusLbl->text(), QStringLiteral("Playing"));
            QVERIFY(!SMTPForm->MuteCk->isChecked());
            QTRY_VERIFY_WITH_TIMEOUT(Player()->Position() > from + 0.2, 5000);
            QVERIFY2(Player()->Position() < from + 2.0, qPrintable(QString::number(Player()->Position())));
            break;
        case ps_FastForwarding:
            // Four times the clip's speed, then it stops at the end.
            QVERIFY2(moved > 2.0, qPrintable(QString::number(moved)));
            QTRY_COMPARE_WITH_TIMEOUT(Player()->PlayerState(), ps_Stopped, 10000);
            QCOMPARE(SMTPForm->StatusLbl->text(), QStringLiteral("Stopped"));
            break;
        case ps_FastRewinding:
            QVERIFY2(moved < -2.0, qPrintable(QString::number(moved)));
            // Wound back to the start, the clip stops there.
            QTRY_COMPARE_WITH_TIMEOUT(Player()->PlayerState(), ps_Stopped, 10000);
            QCOMPARE(SMTPForm->StatusLbl->text(), QStringLiteral("Stopped"));
            QCOMPARE(Player()->Position(), 0.0);
            break;
        case ps_Stopped:
            QCOMPARE(Player()->Position(), 0.0);
            QCOMPARE(SMTPForm->TrackBar0->value(), 0);
            break;
        }
        QVERIFY2(before > 0, "the clip had played");
    }

    // The track bar has the clip's length, follows it as it plays, and a
    // move of the bar (a page from the keyboard) moves the clip.
    void trackBar()
    {
        Playing();
        QSlider *bar = SMTPForm->TrackBar0;
        QTRY_COMPARE_WITH_TIMEOUT(bar->maximum(), ClipSeconds * 1000, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(bar->value() > 1000, 10000);
        QVERIFY(qAbs(bar->value() - Player()->Position() * 1000) < 500);
        Press(SMTPForm->PauseBtn, Qt::Key_Space);
        QTRY_COMPARE_WITH_TIMEOUT(Player()->PlayerState(), ps_Paused, 5000);
        const int held = bar->value();
        bar->setFocus(Qt::TabFocusReason);
        QTest::keyClick(bar, Qt::Key_PageUp);
        QCOMPARE(bar->value(), held + bar->pageStep());
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(Player()->Position() * 1000 - bar->value()) < 100, 5000);
        QTest::keyClick(bar, Qt::Key_Home);
        QTRY_VERIFY_WITH_TIMEOUT(Player()->Position() < 0.1, 5000);
        // Playing on from there, the bar follows again.
        Press(SMTPForm->PauseBtn, Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(bar->value() > 500, 10000);
        QVERIFY(bar->value() < held);
    }

    // What the speakers play: the clip's tone, a quarter of the volume
    // 12 dB lower, nothing while "Mute Speakers" is ticked; each change
    // reaches the clip as it plays.
    void volumeAndMuteReachTheSpeakers()
    {
        SMTPForm->AudioVolume->setFocus(Qt::TabFocusReason);
        QTest::keyClick(SMTPForm->AudioVolume, Qt::Key_End);
        QCOMPARE(Player()->AudioVolume(), 65535);
        QCOMPARE(Player()->AudioInputLevel, 65535);
        Playing();
        QTest::qWait(300);
        const double full = SpeakerPeak();
        QVERIFY2(full > -25 && full < 0, qPrintable(QString::number(full)));

        SMTPForm->AudioVolume->setValue(16384);
        QCOMPARE(Player()->AudioVolume(), 16384);
        QTest::qWait(300);
        const double quarter = SpeakerPeak();
        QVERIFY2(qAbs(quarter - (full - 12.0)) < 1.5, qPrintable(QStringLiteral("%1 %2").arg(full).arg(quarter)));

        SMTPForm->MuteCk->setFocus(Qt::TabFocusReason);
        QTest::keyClick(SMTPForm->MuteCk, Qt::Key_Space);
        QVERIFY(SMTPForm->MuteCk->isChecked());
        QVERIFY(Player()->MuteAudioRendering());
        QTest::qWait(300);
        const double muted = SpeakerPeak();
        QVERIFY2(muted < -60, qPrintable(QString::number(muted)));
        QCOMPARE(Player()->PlayerState(), ps_Playing);
    }

    // "Turn On" shows the chosen source's picture (the test pattern where
    // the workstation is set up for it); playing the clip ends it.
    void cameraPreview()
    {
        UseTestPattern();
        SMTPForm->VideoFileName->setText(Clip);
        SMTPForm->CameraOnBtn->setFocus(Qt::TabFocusReason);
        QTest::keyClick(SMTPForm->CameraOnBtn, Qt::Key_Space);
        QVERIFY(Player()->Previewing());
        QTRY_VERIFY_WITH_TIMEOUT(!Player()->PreviewFrame().isNull(), 15000);
        // The test picture's colour bars, not a blank frame.
        const QImage f = Player()->PreviewFrame();
        QSet<QRgb> colours;
        for (int x = 0; x < f.width(); x += 8)
            colours.insert(f.pixel(x, f.height() / 3));
        QVERIFY2(colours.size() > 4, qPrintable(QString::number(colours.size())));
        Playing();
        QVERIFY(!Player()->Previewing());
    }

    // Pause ends the file as Stop Recording would, complete and playable,
    // and names it; Pause again records on into a new file under a new
    // name; Stop Recording ends the second, which the window then names.
    void pauseRecordingMakesANewFile()
    {
        UseTestPattern();
        Record();
        PausedRecording();
        const QStringList first = Recorded();
        QCOMPARE(first.size(), 1);
        QCOMPARE(SMTPForm->VideoFileName->text(), first.at(0));
        QVERIFY2(TVideoGrabber::FileDuration(first.at(0)) > 0.5, qPrintable(first.at(0)));
        QCOMPARE(SMTPForm->StatusLbl->text(), QStringLiteral("Recording Finished"));
        QCOMPARE(Colour(), QStringLiteral("#0000ff"));
        QVERIFY(SMTPForm->StopRecordingBtn->isEnabled());
        QVERIFY(!SMTPForm->VideoDevices->isEnabled());
        // Held, nothing is written.
        QTest::qWait(500);
        QCOMPARE(Recorded(), first);

        Press(SMTPForm->PauseBtn, Qt::Key_Space);
        QVERIFY(Player()->Recording());
        QVERIFY(!Player()->RecordingPaused());
        QCOMPARE(SMTPForm->StatusLbl->text(), QStringLiteral("Recording"));
        QCOMPARE(Colour(), QStringLiteral("#ff0000"));
        QVERIFY(!SMTPForm->RecordBtn->isEnabled());
        QTest::qWait(1500);
        SMTPForm->StopRecordingBtn->setFocus(Qt::TabFocusReason);
        QTest::keyClick(SMTPForm->StopRecordingBtn, Qt::Key_Space);
        QVERIFY(!Player()->Recording());
        const QStringList both = Recorded();
        QCOMPARE(both.size(), 2);
        QCOMPARE(both.at(0), first.at(0));
        QVERIFY(QFileInfo(both.at(1)).fileName().startsWith(QStringLiteral("vMail_")));
        QCOMPARE(SMTPForm->VideoFileName->text(), both.at(1));
        for (const QString &f : both)
            QVERIFY2(TVideoGrabber::FileDuration(f) > 0.5, qPrintable(f));
        QCOMPARE(SMTPForm->StatusLbl->text(), QStringLiteral("Recording Finished"));
        QVERIFY(!SMTPForm->StopRecordingBtn->isEnabled());
        QVERIFY(SMTPForm->RecordBtn->isEnabled());
        QVERIFY(SMTPForm->VideoDevices->isEnabled());
    }

    // A paused recording ends with no further file by Stop Recording, Stop
    // or the window's closing.
    void pausedRecordingEnds_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Stop Recording") << "StopRecordingBtn";
        QTest::newRow("Stop") << "StopBtn";
        QTest::newRow("close") << "";
    }
    void pausedRecordingEnds()
    {
        QFETCH(QString, how);
        UseTestPattern();
        Record();
        PausedRecording();
        if (how.isEmpty()) {
            QTest::keyClick(SMTPForm, Qt::Key_Escape);
            QVERIFY(!SMTPForm->isVisible());
        } else if (auto *tool = SMTPForm->findChild<QToolButton *>(how)) {
            Press(tool, Qt::Key_Space);
        } else {
            auto *button = SMTPForm->findChild<QPushButton *>(how);
            button->setFocus(Qt::TabFocusReason);
            QTest::keyClick(button, Qt::Key_Space);
        }
        QVERIFY(!Player()->RecordingPaused());
        QVERIFY(!Player()->Recording());
        QTest::qWait(500);
        const QStringList files = Recorded();
        QCOMPARE(files.size(), 1);
        QVERIFY(TVideoGrabber::FileDuration(files.at(0)) > 0.5);
        QCOMPARE(SMTPForm->VideoFileName->text(), files.at(0));
        QVERIFY(!SMTPForm->StopRecordingBtn->isEnabled());
        QVERIFY(SMTPForm->RecordBtn->isEnabled());
    }
};

// The player needs a real display: the test's own Xvfb, before the
// application starts.
int main(int argc, char **argv)
{
    TXvfb x;
    if (!x.Display.isEmpty())
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    TestBulkMailClip t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_bulkmailclip.moc"
