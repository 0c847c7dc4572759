#pragma once
// "Audio Mixer": the sound of a screen recording. Up to four microphones of
// the sound server, each with a tick and a level, a master level, the
// video device's own sound in their place, and a manual sync adjustment.
// Every choice goes to the recorder at once and stays in SysObj for the
// next recording of the run.

#include <QDialog>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;
class TVideoGrabber;

namespace Ui {
class TvrMixerFrm;
}

class TvrMixerFrm : public QDialog {
    Q_OBJECT
public:
    explicit TvrMixerFrm(QWidget *parent = nullptr);
    ~TvrMixerFrm() override;

    QLabel *Label10;
    QLabel *AudioLabel[4];
    QSlider *AudioDeviceRow[4]; // AudioDevice0 to AudioDevice3
    QCheckBox *AudioRowCk[4];   // Audio0Ck to Audio3Ck
    QSlider *AudioDevice;       // the master input level
    QCheckBox *AudioCk, *AssocAudioCk, *AudioSyncCk, *DisableSyncPreviewCk;
    QSlider *AudioSyncVal;
    QPushButton *OkBtn;

    // The screen recorder the choices go to; set by its maker before the
    // mixer shows, cleared when it is released.
    TVideoGrabber *ScreenGrabber = nullptr;

    void FormShow();
    void InitAudio();
    void SetAudioButtons();
    void SetDefaultAudio(bool Init);
    void SetAudio();

    void AssocAudioCkClick();
    void AudioRowCkClick(int i);
    void AudioCkClick();
    void AudioDeviceRowChange(int i);
    void AudioDeviceChange();
    void AudioSyncCkClick();
    void AudioSyncValChange();
    void DisableSyncPreviewCkClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    bool &Tick(int i) const;
    int &Level(int i) const;
    std::unique_ptr<Ui::TvrMixerFrm> ui;
};

extern TvrMixerFrm *vrMixerFrm;
