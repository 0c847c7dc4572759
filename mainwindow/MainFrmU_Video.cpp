// The channel playlist's preview player and the screen recorder of the top
// strip.

#include "MainFrmU.h"

#include "ui_MainFrmU.h"

#include <QCoreApplication>
#include <algorithm>
#include <QFileInfo>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>

#include "core/AssocU.h"
#include "core/Globals.h"
#include "core/ServerModU.h"
#include "online/CLWebModU.h"
#include "online/vrMixerFrmU.h"
#include "platform/DataSetU.h"
#include "platform/DialogsU.h"
#include "platform/VideoGrabberU.h"

// Plays clips of the channel playlist and records the screen, through two separate grabbers. The
// preview grabber belongs to the form: its signals drive the track bar and the bar seeks in it, so
// ConnectVideo has to run before the play and stop handlers can use the member pointers it fills.
// The recording grabber is made for one recording and given up in ReleaseScreenGrabber, where
// cancel, failed start, later failure and normal stop all end. Recording tells a running recording
// from one still being set up, and the window caption follows it.
void TMainFrm::ConnectVideo()
{
    VideoGrabber1 = ui->VideoGrabber1;
    TrackBar1 = ui->TrackBar1;
    PlayVideoBtn = ui->PlayVideoBtn;
    StopVideoBtn = ui->StopVideoBtn;
    connect(PlayVideoBtn, &QPushButton::clicked, this, &TMainFrm::PlayVideoBtnClick);
    connect(StopVideoBtn, &QPushButton::clicked, this, &TMainFrm::StopVideoBtnClick);
    connect(ScreenRecordingBtn, &QToolButton::clicked, this, &TMainFrm::ScreenRecordingBtnClick);
    // The track bar follows the clip, and moving it moves the clip.
    connect(VideoGrabber1, &TVideoGrabber::DurationChanged, this,
            [this](double secs) { TrackBar1->setRange(0, std::max(1, int(secs))); });
    connect(VideoGrabber1, &TVideoGrabber::FrameProgress, this, [this](double secs) {
        // While the user holds the handle, progress is not written to the bar, or each frame would
        // pull the handle back from under the mouse.
        if (!TrackBar1->isSliderDown())
            TrackBar1->setValue(int(secs));
    });
    // sliderMoved comes from dragging and not from setValue, so the progress written above does
    // not come back as a seek.
    connect(TrackBar1, &QSlider::sliderMoved, this, [this](int secs) { VideoGrabber1->Seek(secs); });
}

void TMainFrm::PlayVideoBtnClick()
{
    // A clip still running is stopped first, as the source may be changed below.
    if (!VideoGrabber1->Idle())
        VideoGrabber1->Stop();
    if (ui->ChannelsControl->currentWidget() == ui->ChPlayListTab) {
        TQuery *items = CLWebMod ? CLWebMod->DataSet(QStringLiteral("ChPlayList")) : nullptr;
        QString file;
        if (items && items->Active() && !items->IsEmpty()) {
            file = items->FieldByName(QStringLiteral("LFNAME"))->AsString();
            // An uploaded item names its place on the file server; this
            // workstation plays its own copy of it.
            const QString local = items->FieldByName(QStringLiteral("LOCALFNAME"))->AsString();
            // A scheme under two letters is no address: "C:/clips/a.mp4" parses with the scheme
            // "c", length 1, and may fall back to the local copy, while an "https" item, length 5,
            // keeps its address even though no such file exists here.
            if (!QFileInfo(file).isFile() && QUrl(file).scheme().size() < 2 && QFileInfo(local).isFile())
                file = local;
        }
        // Reached with an empty name when the list is missing, closed or empty, as well as when
        // the item names no file.
        if (file.isEmpty()) {
            Dialogs::MessageBox(QStringLiteral("Select a playlist item with a clip to play."), Dialogs::Title());
            return;
        }
        VideoGrabber1->SetSource(file);
    }
    VideoGrabber1->Play();
}

void TMainFrm::StopVideoBtnClick() { VideoGrabber1->Stop(); }

void TMainFrm::ScreenRecordingBtnClick()
{
    // The same button starts and stops: a press during a recording ends it.
    if (Recording) {
        StopScreenRecording();
        return;
    }
    // The recorder is on no window; the mixer sets its sound.
    ScreenGrabber = new TVideoGrabber();
    ScreenGrabber->VideoSource = vs_ScreenRecording;
    ScreenGrabber->StoragePath = ServerMod->MediaDir;
    ScreenGrabber->AudioDeviceRendering = true;
    ScreenGrabber->AudioRecording = true;
    ScreenGrabber->SetMuteAudioRendering(false);
    ScreenGrabber->AssociateAudioAndVideoDevices = true;
    ScreenGrabber->SetAudioVolume(50);
    ScreenGrabber->AudioSource = as_Default;
    ScreenGrabber->AudioDevice = -1;
    ScreenGrabber->AudioInput = -1;
    ScreenGrabber->AudioRenderer = -1;
    ScreenGrabber->setVisible(false);
    connect(ScreenGrabber, &TVideoGrabber::RecordingFailed, this, [this](const QString &why) {
        // Recording is still false while the recorder starts, so a failure then is left to the
        // StartRecording branch below and is not handled twice.
        if (!Recording)
            return;
        ReleaseScreenGrabber();
        Dialogs::MessageBox(why, Dialogs::Title());
    });
    vrMixerFrm->ScreenGrabber = ScreenGrabber;
    Dialogs::ShowModal(vrMixerFrm);
    if (Dialogs::MessageBox(QStringLiteral("Start recording?"), Dialogs::Title(), TMsgButtons::YesNo) != mrYes) {
        ReleaseScreenGrabber();
        return;
    }
    if (!ScreenGrabber->StartRecording()) {
        // The text is fetched before the release, which sets ScreenGrabber to null.
        const QString why = ScreenGrabber->LastError();
        ReleaseScreenGrabber();
        Dialogs::MessageBox(why, Dialogs::Title());
        return;
    }
    setWindowTitle(windowTitle() + QStringLiteral(" | Recording"));
    QCoreApplication::processEvents();
    Recording = true;
}

void TMainFrm::StopScreenRecording()
{
    // Without a recorder there is nothing to stop, so callers need not ask first.
    if (!ScreenGrabber)
        return;
    ScreenGrabber->StopRecording();
    ScreenGrabber->WaitFinished(15000);
    ReleaseScreenGrabber();
}

void TMainFrm::ReleaseScreenGrabber()
{
    // The old state is kept for the caption, but the flag must be down before ShowTitle runs, or
    // the recording mark would be added again. With flag and pointers cleared at once, a second
    // call finds nothing to do.
    const bool was = Recording;
    Recording = false;
    if (vrMixerFrm)
        vrMixerFrm->ScreenGrabber = nullptr;
    TVideoGrabber *g = ScreenGrabber;
    ScreenGrabber = nullptr;
    // The failure signal may be what got us here: the object goes after it.
    if (g)
        g->deleteLater();
    if (was) {
        ShowTitle(MainCaption());
        QCoreApplication::processEvents();
    }
}
