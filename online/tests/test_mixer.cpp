// The audio mixer against the run's own sound server: its microphones fill
// the rows; ticks and levels decide which one records and how loud; the
// sync bar goes to the recorder in milliseconds; the video device's own
// sound clears the rows; the choices stay for the next showing.

#include <QApplication>
#include <QCheckBox>
#include <QScreen>
#include <QLabel>
#include <QSlider>
#include <QTest>

#include "core/Globals.h"
#include "core/SysObjU.h"
#include "online/vrMixerFrmU.h"
#include "platform/VideoGrabberU.h"
#include "testing/WindowU.h"

using namespace Testing;

// Each test writes its choices into SysObj, calls Show(), and then compares three places that must
// agree: the form's controls, the settings in SysObj, and the grabber that would do the recording.
// Showing the form is what carries the settings into the controls and on to the grabber, so
// settings have to be written before Show(). After that the tests move bars and click boxes and
// expect SysObj and the grabber to follow at once. SysObj and the form are reached through
// globals, which is why Reset() puts their audio state back before each test.
class TestMixer : public QObject {
    Q_OBJECT
    std::unique_ptr<TConnectedWindow> Window;
    // Owned here; the form holds only a plain pointer to it, which cleanup() clears before the
    // grabber is destroyed.
    std::unique_ptr<TVideoGrabber> Grabber;

    // Needs the window to exist, since it also unticks a box on the form.
    static void Reset()
    {
        SysObj->AssociateAudio = false;
        SysObj->Audio = false;
        SysObj->Audio0 = SysObj->Audio1 = SysObj->Audio2 = SysObj->Audio3 = false;
        SysObj->Audio0Level = SysObj->Audio1Level = SysObj->Audio2Level = SysObj->Audio3Level = 0;
        SysObj->AudioDevice = SysObj->AudioInput = 0;
        SysObj->AudioInputLevel = 0;
        SysObj->AudioSync = false;
        SysObj->AudioSyncVal = 0;
        SysObj->UpDating = false;
        vrMixerFrm->AssocAudioCk->setChecked(false);
    }

    // A failed QVERIFY in here returns from this helper only: the test is marked as failed, but
    // the calling test function goes on.
    void Show()
    {
        vrMixerFrm->show();
        // UpDating must be down again once the form is up, or later changes to the controls could
        // be taken for part of the loading.
        QVERIFY(!SysObj->UpDating);
    }

private slots:
    void init()
    {
        // Checked in init(), so each test and data row asks for the sound server itself.
        REQUIRE_PEER(Peers().HasPulse(), "PulseAudio server");
        // The window comes first, since vrMixerFrm is used right after it.
        Window = std::make_unique<TConnectedWindow>();
        Grabber = std::make_unique<TVideoGrabber>();
        vrMixerFrm->ScreenGrabber = Grabber.get();
        Reset();
    }
    void cleanup()
    {
        // The form may be missing when init() stopped early at the peer check.
        if (vrMixerFrm) {
            vrMixerFrm->hide();
            // Must happen before Grabber.reset(), or the form would keep a pointer to a destroyed
            // grabber.
            vrMixerFrm->ScreenGrabber = nullptr;
        }
        Grabber.reset();
        Window.reset();
    }

    void theSoundServersMicrophonesFillTheRows()
    {
        Show();
        QCOMPARE(vrMixerFrm->windowTitle(), QStringLiteral("Audio Mixer"));
        QCOMPARE(vrMixerFrm->AudioLabel[0]->text(), QStringLiteral("Test_Microphone"));
        QCOMPARE(vrMixerFrm->AudioLabel[1]->text(), QStringLiteral("Test_Line_In"));
        // The server offers two microphones, so two of the four rows are usable.
        for (int i = 0; i < 2; ++i) {
            QVERIFY(vrMixerFrm->AudioRowCk[i]->isEnabled());
            QVERIFY(vrMixerFrm->AudioDeviceRow[i]->isEnabled());
        }
        // Rows without a device stay empty and disabled, so they cannot be ticked to record from
        // nothing.
        for (int i = 2; i < 4; ++i) {
            QVERIFY(vrMixerFrm->AudioLabel[i]->text().isEmpty());
            QVERIFY(!vrMixerFrm->AudioRowCk[i]->isEnabled());
            QVERIFY(!vrMixerFrm->AudioDeviceRow[i]->isEnabled());
        }
    }

    // level0 and level1 are the stored levels and bar0 and bar1 what the bars show, which differ
    // when a ticked row is too low. "device" is the index of the row that records.
    void ticksAndLevels_data()
    {
        QTest::addColumn<bool>("tick0");
        QTest::addColumn<int>("level0");
        QTest::addColumn<bool>("tick1");
        QTest::addColumn<int>("level1");
        QTest::addColumn<int>("bar0");
        QTest::addColumn<int>("bar1");
        QTest::addColumn<int>("device");
        QTest::addColumn<int>("inputLevel");
        QTest::newRow("two ticked: the higher row records") << true << 30000 << true << 40000 << 30000 << 40000 << 1 << 40000;
        QTest::newRow("ticked at 0 shows 50000") << true << 0 << false << 0 << 50000 << 0 << 0 << 50000;
        // With the next row this fixes the limit: 1000 still counts as silent and is raised to
        // 50000, while 1001 is kept.
        QTest::newRow("ticked at 1000 shows 50000") << true << 1000 << false << 0 << 50000 << 0 << 0 << 50000;
        QTest::newRow("ticked at 1001 keeps 1001") << true << 1001 << false << 0 << 1001 << 0 << 0 << 1001;
        // Row 0 keeps 20000 on its bar but takes no part in the choice, so row 1 records at 65535.
        QTest::newRow("an unticked row keeps its level") << false << 20000 << true << 65535 << 20000 << 65535 << 1 << 65535;
    }
    void ticksAndLevels()
    {
        QFETCH(bool, tick0);
        QFETCH(int, level0);
        QFETCH(bool, tick1);
        QFETCH(int, level1);
        QFETCH(int, bar0);
        QFETCH(int, bar1);
        QFETCH(int, device);
        QFETCH(int, inputLevel);
        SysObj->Audio0 = tick0;
        SysObj->Audio0Level = level0;
        SysObj->Audio1 = tick1;
        SysObj->Audio1Level = level1;
        Show();
        QCOMPARE(vrMixerFrm->AudioDeviceRow[0]->value(), bar0);
        QCOMPARE(vrMixerFrm->AudioDeviceRow[1]->value(), bar1);
        QCOMPARE(vrMixerFrm->AudioRowCk[0]->isChecked(), tick0);
        // For 30000 against 40000 with both rows ticked, the higher level picks device 1 and its
        // 40000 becomes the input level.
        QCOMPARE(SysObj->AudioDevice, device);
        QCOMPARE(SysObj->AudioInputLevel, inputLevel);
        // What the recorder takes: the chosen microphone at its level.
        QCOMPARE(Grabber->AudioSource, as_UseExternalAudio);
        QCOMPARE(Grabber->AudioDevice, device);
        QCOMPARE(Grabber->AudioInputLevel, inputLevel);
        // The master box belongs to the video device's own sound and is out of reach while the
        // rows decide.
        QVERIFY(!vrMixerFrm->AudioCk->isEnabled());
        // Moving the recorded row's bar changes the recording level at once.
        vrMixerFrm->AudioDeviceRow[device]->setValue(12345);
        QCOMPARE(SysObj->AudioInputLevel, 12345);
        QCOMPARE(Grabber->AudioInputLevel, 12345);
    }

    void syncAdjustmentInMilliseconds()
    {
        SysObj->AudioSync = true;
        // The setting is in milliseconds and the bar in whole seconds: 3000 shows as 3, and -2 on
        // the bar is stored as -2000.
        SysObj->AudioSyncVal = 3000;
        Show();
        QVERIFY(vrMixerFrm->AudioSyncCk->isChecked());
        QCOMPARE(vrMixerFrm->AudioSyncVal->value(), 3);
        QVERIFY(Grabber->AudioSyncAdjustmentEnabled);
        QCOMPARE(Grabber->AudioSyncAdjustment, 3000);
        vrMixerFrm->AudioSyncVal->setValue(-2);
        QCOMPARE(SysObj->AudioSyncVal, -2000);
        QCOMPARE(Grabber->AudioSyncAdjustment, -2000);
        // A real click, because setChecked() does not emit clicked().
        QTest::mouseClick(vrMixerFrm->AudioSyncCk, Qt::LeftButton);
        QVERIFY(!SysObj->AudioSync);
        QVERIFY(!Grabber->AudioSyncAdjustmentEnabled);
    }

    void theVideoDevicesOwnSoundClearsTheRows()
    {
        SysObj->Audio0 = SysObj->Audio1 = true;
        SysObj->Audio0Level = SysObj->Audio1Level = 30000;
        Show();
        // Both rows stand at 30000, and the tie goes to row 1.
        QCOMPARE(SysObj->AudioDevice, 1);
        QTest::mouseClick(vrMixerFrm->AssocAudioCk, Qt::LeftButton);
        QVERIFY(SysObj->AssociateAudio);
        // All four rows are unticked, set to 0 and disabled, so no row can record beside the video
        // device.
        for (int i = 0; i < 4; ++i) {
            QVERIFY(!vrMixerFrm->AudioRowCk[i]->isChecked());
            QVERIFY(!vrMixerFrm->AudioRowCk[i]->isEnabled());
            QCOMPARE(vrMixerFrm->AudioDeviceRow[i]->value(), 0);
            QVERIFY(!vrMixerFrm->AudioDeviceRow[i]->isEnabled());
        }
        QVERIFY(vrMixerFrm->AudioCk->isChecked());
        QVERIFY(vrMixerFrm->AudioCk->isEnabled());
        QVERIFY(vrMixerFrm->AudioDevice->isEnabled());
        // The master bar takes the level the recorder had: the recorded row's.
        QCOMPARE(vrMixerFrm->AudioDevice->value(), 30000);
        // -1 stands for no separate microphone, in both the device and the input.
        QCOMPARE(SysObj->AudioDevice, -1);
        QCOMPARE(SysObj->AudioInput, -1);
        QCOMPARE(Grabber->AudioSource, as_Default);
        QVERIFY(Grabber->AssociateAudioAndVideoDevices);
        // The master box off silences the recording; on brings the level back.
        QTest::mouseClick(vrMixerFrm->AudioCk, Qt::LeftButton);
        QCOMPARE(Grabber->AudioInputLevel, 0);
        QTest::mouseClick(vrMixerFrm->AudioCk, Qt::LeftButton);
        QCOMPARE(Grabber->AudioInputLevel, 30000);
        // Cleared again: the rows come back for the user to tick.
        QTest::mouseClick(vrMixerFrm->AssocAudioCk, Qt::LeftButton);
        QVERIFY(!SysObj->AssociateAudio);
        // The rows can be used again and the master box is disabled, the reverse of the state
        // above.
        QVERIFY(vrMixerFrm->AudioRowCk[0]->isEnabled());
        QVERIFY(!vrMixerFrm->AudioCk->isEnabled());
        QCOMPARE(Grabber->AudioSource, as_UseExternalAudio);
    }

    void theSameChoicesOnTheNextShowing()
    {
        Show();
        // In the middle of the desktop, wherever the main window is.
        QCOMPARE(vrMixerFrm->pos(),
                 QApplication::primaryScreen()->availableGeometry().center() - vrMixerFrm->rect().center());
        // Ticked at no level: it starts at 50000, not silent.
        QTest::mouseClick(vrMixerFrm->AudioRowCk[1], Qt::LeftButton);
        QCOMPARE(vrMixerFrm->AudioDeviceRow[1]->value(), 50000);
        QCOMPARE(Grabber->AudioDevice, 1);
        QCOMPARE(Grabber->AudioInputLevel, 50000);
        vrMixerFrm->AudioDeviceRow[1]->setValue(33000);
        vrMixerFrm->hide();
        // The second round shows that showing and hiding the form by itself does not change the
        // stored choice.
        for (int round = 0; round < 2; ++round) {
            Show();
            QVERIFY(!vrMixerFrm->AudioRowCk[0]->isChecked());
            QVERIFY(vrMixerFrm->AudioRowCk[1]->isChecked());
            QCOMPARE(vrMixerFrm->AudioDeviceRow[1]->value(), 33000);
            QCOMPARE(SysObj->AudioDevice, 1);
            QCOMPARE(SysObj->AudioInputLevel, 33000);
            // Hidden again so that the next Show() is a real showing; show() on a visible form
            // does nothing.
            vrMixerFrm->hide();
        }
    }
};

QTEST_MAIN(TestMixer)
#include "test_mixer.moc"
