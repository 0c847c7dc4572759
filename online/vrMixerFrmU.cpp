/*
 * Lets the user choose which of up to four audio devices is recorded, at what level and with what
 * sync offset. The settings live in SysObj: the handlers copy them there from the controls,
 * SetDefaultAudio settles the recorded device, and SetAudio hands the result to ScreenGrabber when
 * there is one. SysObj->UpDating is the shared guard. It is set while code moves the controls, so
 * that the handlers this triggers return at once, and it must be cleared again afterwards or the
 * dialog stops reacting.
 */
#include "vrMixerFrmU.h"

#include "ui_vrMixerFrmU.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSlider>

#include "core/Globals.h"
#include "core/SysObjU.h"
#include "platform/VideoGrabberU.h"

TvrMixerFrm *vrMixerFrm = nullptr;

TvrMixerFrm::TvrMixerFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TvrMixerFrm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("vrMixerFrm"));
    Label10 = ui->Label10;
    AudioLabel[0] = ui->AudioLabel0;
    AudioLabel[1] = ui->AudioLabel1;
    AudioLabel[2] = ui->AudioLabel2;
    AudioLabel[3] = ui->AudioLabel3;
    AudioDeviceRow[0] = ui->AudioDevice0;
    AudioDeviceRow[1] = ui->AudioDevice1;
    AudioDeviceRow[2] = ui->AudioDevice2;
    AudioDeviceRow[3] = ui->AudioDevice3;
    AudioRowCk[0] = ui->Audio0Ck;
    AudioRowCk[1] = ui->Audio1Ck;
    AudioRowCk[2] = ui->Audio2Ck;
    AudioRowCk[3] = ui->Audio3Ck;
    AudioDevice = ui->AudioDevice;
    AudioCk = ui->AudioCk;
    AssocAudioCk = ui->AssocAudioCk;
    AudioSyncCk = ui->AudioSyncCk;
    AudioSyncVal = ui->AudioSyncVal;
    DisableSyncPreviewCk = ui->DisableSyncPreviewCk;
    OkBtn = ui->OkBtn;
    // QCheckBox::clicked comes only from the user, but QSlider::valueChanged also fires on
    // setValue, which is why the slider handlers depend on the UpDating guard.
    for (int i = 0; i < 4; ++i) {
        connect(AudioRowCk[i], &QCheckBox::clicked, this, [this, i] { AudioRowCkClick(i); });
        connect(AudioDeviceRow[i], &QSlider::valueChanged, this, [this, i] { AudioDeviceRowChange(i); });
    }
    connect(AssocAudioCk, &QCheckBox::clicked, this, &TvrMixerFrm::AssocAudioCkClick);
    connect(AudioCk, &QCheckBox::clicked, this, &TvrMixerFrm::AudioCkClick);
    connect(AudioDevice, &QSlider::valueChanged, this, &TvrMixerFrm::AudioDeviceChange);
    connect(AudioSyncCk, &QCheckBox::clicked, this, &TvrMixerFrm::AudioSyncCkClick);
    connect(AudioSyncVal, &QSlider::valueChanged, this, &TvrMixerFrm::AudioSyncValChange);
    connect(DisableSyncPreviewCk, &QCheckBox::clicked, this, &TvrMixerFrm::DisableSyncPreviewCkClick);
    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
}

// Defined here because unique_ptr needs the complete Ui type to delete it, and ui_vrMixerFrmU.h is
// included here.
TvrMixerFrm::~TvrMixerFrm() = default;

// Gives a reference into SysObj, so assigning to the result changes the setting itself. The index
// must be 0 to 3 and is not checked; Level works the same way.
bool &TvrMixerFrm::Tick(int i) const
{
    bool *const ticks[4] = {&SysObj->Audio0, &SysObj->Audio1, &SysObj->Audio2, &SysObj->Audio3};
    return *ticks[i];
}

int &TvrMixerFrm::Level(int i) const
{
    int *const levels[4] = {&SysObj->Audio0Level, &SysObj->Audio1Level, &SysObj->Audio2Level, &SysObj->Audio3Level};
    return *levels[i];
}

void TvrMixerFrm::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // A spontaneous show comes from the window system, for instance on restoring a minimized
    // window, and must not move the dialog or reload its controls.
    if (e->spontaneous())
        return;
    if (const QScreen *s = QApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    FormShow();
}

void TvrMixerFrm::FormShow() { InitAudio(); }

// The guard goes up before the first control is touched. SetAudioButtons has to run first, as
// SetDefaultAudio reads the ticks and labels it sets; SetDefaultAudio then lowers the guard.
void TvrMixerFrm::InitAudio()
{
    SysObj->UpDating = true;
    SetAudioButtons();
    SetDefaultAudio(true);
}

// Blanks all four rows, then fills one for each device found, up to four. An empty label
// afterwards means a row without a device, and SetDefaultAudio skips it on that ground.
void TvrMixerFrm::SetAudioButtons()
{
    for (int i = 0; i < 4; ++i) {
        AudioLabel[i]->clear();
        AudioRowCk[i]->setChecked(false);
        AudioDeviceRow[i]->setEnabled(false);
        AudioDeviceRow[i]->setValue(0);
    }
    const QStringList names = TVideoGrabber::AudioDevices();
    for (int i = 0; i < 4 && i < names.size(); ++i) {
        AudioDeviceRow[i]->setEnabled(true);
        AudioRowCk[i]->setChecked(Tick(i));
        AudioDeviceRow[i]->setValue(AudioRowCk[i]->isChecked() ? Level(i) : 0);
        AudioLabel[i]->setText(names.at(i));
    }
    AudioSyncCk->setChecked(SysObj->AudioSync);
    // The slider works in thousandths of the stored value: 250000 shows as 250, and a remainder is
    // cut off.
    AudioSyncVal->setValue(SysObj->AudioSyncVal / 1000);
}

// With Init the sliders are loaded from the stored levels first; without it they stand as they
// are. Either way it ends by passing the settings on and lowering the guard.
void TvrMixerFrm::SetDefaultAudio(bool Init)
{
    SysObj->UpDating = true;
    if (Init) {
        for (int i = 0; i < 4; ++i) {
            AudioDeviceRow[i]->setValue(Level(i));
            // A ticked row stored at 800 is raised to 50000, while an unticked one keeps 800. The
            // level is then read back from the slider, which may have limited it to its range.
            if (AudioRowCk[i]->isChecked() && AudioDeviceRow[i]->value() <= 1000)
                AudioDeviceRow[i]->setValue(50000);
            Level(i) = AudioDeviceRow[i]->value();
        }
    }
    if (ScreenGrabber)
        ScreenGrabber->AssociateAudioAndVideoDevices = SysObj->AssociateAudio;
    if (SysObj->AssociateAudio) {
        if (ScreenGrabber)
            ScreenGrabber->AudioSource = as_Default;
        SysObj->AudioDevice = -1;
        SysObj->AudioInput = -1;
        AudioDevice->setValue(SysObj->AudioInputLevel);
        AudioDevice->setEnabled(true);
        AudioCk->setEnabled(true);
        AudioCk->setChecked(true);
        // This changes the controls only. The guard keeps AudioDeviceRowChange from storing the
        // zeros, so Tick and Level keep their values.
        for (int i = 0; i < 4; ++i) {
            AudioRowCk[i]->setChecked(false);
            AudioRowCk[i]->setEnabled(false);
            AudioDeviceRow[i]->setValue(0);
            AudioDeviceRow[i]->setEnabled(false);
        }
    } else {
        AudioCk->setEnabled(false);
        AudioCk->setChecked(false);
        AudioDevice->setEnabled(false);
        for (int i = 0; i < 4; ++i) {
            if (AudioLabel[i]->text().isEmpty())
                continue;
            AudioRowCk[i]->setEnabled(true);
            AudioDeviceRow[i]->setEnabled(true);
            Level(i) = AudioDeviceRow[i]->value();
            // The last ticked row is the one recorded.
            if (Tick(i)) {
                // With rows 0 and 2 ticked, device 2 and its level remain.
                SysObj->AudioDevice = i;
                SysObj->AudioInput = i;
                SysObj->AudioInputLevel = Level(i);
            }
        }
        const bool assoc = AssocAudioCk->isChecked();
        if (ScreenGrabber) {
            ScreenGrabber->AssociateAudioAndVideoDevices = assoc;
            ScreenGrabber->AudioSource = assoc ? as_Default : as_UseExternalAudio;
        }
        if (assoc) {
            SysObj->AudioDevice = -1;
            SysObj->AudioInput = -1;
        }
    }
    SetAudio();
    // The guard is still up while pending events run, so handlers they trigger do nothing; it is
    // lowered only after that.
    QCoreApplication::processEvents();
    SysObj->UpDating = false;
}

// Without a grabber nothing is lost: the values stay in SysObj and go out with the next call that
// finds one.
void TvrMixerFrm::SetAudio()
{
    if (!ScreenGrabber)
        return;
    TVideoGrabber &g = *ScreenGrabber;
    g.AudioDevice = SysObj->AudioDevice;
    g.AudioInput = SysObj->AudioInput;
    g.SpeakerControl = false;
    g.SpeakerVolume = 0;
    g.AudioRecording = true;
    g.AudioDeviceRendering = true;
    g.SetMuteAudioRendering(SysObj->MuteRendering);
    g.SetAudioVolume(SysObj->AudioVolume);
    g.AudioInputLevel = SysObj->AudioInputLevel;
    g.AudioSyncAdjustmentEnabled = SysObj->AudioSync;
    g.AudioSyncAdjustment = SysObj->AudioSyncVal;
}

void TvrMixerFrm::AssocAudioCkClick()
{
    if (SysObj->UpDating)
        return;
    SysObj->UpDating = true;
    SysObj->AssociateAudio = AssocAudioCk->isChecked();
    // The grabber's current level is fetched first, since SetAudio at the end would otherwise
    // overwrite it with the older stored one.
    if (ScreenGrabber)
        SysObj->AudioInputLevel = ScreenGrabber->AudioInputLevel;
    if (AssocAudioCk->isChecked()) {
        AudioCk->setChecked(true);
        SysObj->Audio = true;
        AudioDevice->setValue(SysObj->AudioInputLevel);
    } else {
        SysObj->Audio = false;
        AudioDevice->setValue(0);
    }
    SetDefaultAudio(true);
}

// Unticking sets the slider to 0, and SetDefaultAudio(false) stores that as the level. Ticking the
// row again therefore finds 0 and starts at 50000.
void TvrMixerFrm::AudioRowCkClick(int i)
{
    if (SysObj->UpDating)
        return;
    SysObj->UpDating = true;
    Tick(i) = AudioRowCk[i]->isChecked();
    // A row ticked at no level would record silence: it starts where a
    // showing would put it.
    if (Tick(i) && Level(i) <= 1000)
        Level(i) = 50000;
    AudioDeviceRow[i]->setValue(AudioRowCk[i]->isChecked() ? Level(i) : 0);
    SetDefaultAudio(false);
}

void TvrMixerFrm::AudioCkClick()
{
    if (SysObj->UpDating)
        return;
    SysObj->UpDating = true;
    SysObj->Audio = AudioCk->isChecked();
    // Unticking shows 0 and sends 0 to the grabber, but the stored level stays and returns with
    // the next tick. The guard silences AudioDeviceChange here, so the grabber is set directly.
    AudioDevice->setValue(AudioCk->isChecked() ? SysObj->AudioInputLevel : 0);
    if (ScreenGrabber)
        ScreenGrabber->AudioInputLevel = AudioDevice->value();
    SysObj->UpDating = false;
}

void TvrMixerFrm::AudioDeviceRowChange(int i)
{
    if (SysObj->UpDating)
        return;
    Level(i) = AudioDeviceRow[i]->value();
    // Each row keeps its own level, but only the recorded row changes the input level and reaches
    // the grabber.
    if (SysObj->AudioDevice == i) {
        SysObj->AudioInputLevel = AudioDeviceRow[i]->value();
        SetAudio();
    }
}

void TvrMixerFrm::AudioDeviceChange()
{
    if (SysObj->UpDating)
        return;
    SysObj->AudioInputLevel = AudioDevice->value();
    SetAudio();
}

void TvrMixerFrm::AudioSyncCkClick()
{
    if (SysObj->UpDating)
        return;
    SysObj->AudioSync = AudioSyncCk->isChecked();
    SetAudio();
}

void TvrMixerFrm::AudioSyncValChange()
{
    if (SysObj->UpDating)
        return;
    // Reverses the division in SetAudioButtons: 250 on the slider is stored as 250000.
    SysObj->AudioSyncVal = AudioSyncVal->value() * 1000;
    SetAudio();
}

// This choice goes straight to the grabber and is not kept in SysObj, so without a grabber the
// click has no effect.
void TvrMixerFrm::DisableSyncPreviewCkClick()
{
    if (SysObj->UpDating || !ScreenGrabber)
        return;
    ScreenGrabber->SyncPreview = DisableSyncPreviewCk->isChecked() ? sp_Disabled : sp_Enabled;
}
