#pragma once
// "PlayList Record": one item of a channel's play list. The user gives the
// title, memo and feature image and picks the source (an uploaded file, a
// live event, an archive or a highlight), which the preview can play. The
// caller sets the fields, shows it modally and reads them after OK.

#include <QDialog>
#include <QStringList>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTabWidget;
class QTextEdit;
class QWidget;
class TDropCombo;
class TVideoGrabber;

namespace Ui {
class TPlayListRecFrm;
}

class TPlayListRecFrm : public QDialog {
    Q_OBJECT
public:
    explicit TPlayListRecFrm(QWidget *parent = nullptr);
    ~TPlayListRecFrm() override;

    // The item being edited.
    QString VideoTitle, Duration, ItemType, PID, Event, EName, FName, FImage, LFName, LFImage, LocalFName,
        LocalFImage;
    int HighLightNumber = 0;
    double StartPointer = 0, EndPointer = 0;
    bool UploadFile = false, UploadImage = false;
    // The clips of the archive being previewed, and the one playing.
    QStringList ArchiveClips;
    int ClipIndex = 0;

    TDropCombo *SourceCombo;
    QTabWidget *PageControl1;
    QWidget *FileTab, *LiveTab, *ArchiveTab, *HighLightTab;
    QLineEdit *Title_Fld, *Duration_Fld, *FName_Fld;
    QTextEdit *Memo_Fld;
    QLabel *Image1;
    QPushButton *BrowseBtn, *PlayBtn, *StopBtn, *BitBtn1, *BitBtn2;
    TDropCombo *AssocCombo, *EventCombo, *aAssocCombo, *aEventCombo, *ArchivesCombo, *HighLightsCombo;
    TVideoGrabber *VideoGrabber1;
    QSlider *TrackBar;

    // The live address of a producer: "mms://", the media server, ":5130/",
    // "PID_" and the number.
    static QString LiveAddress(const QString &ProducerID);
    // The picture of the feature image; false when the file is not one.
    bool ShowImage(const QString &path);

    void FormShow();
    void SourceComboChange();
    void Title_FldChange();
    void BitBtn1Click();
    void BrowseBtnClick();
    void Image1Click();
    void AssocComboDropDown();
    void AssocComboChange();
    void EventComboDropDown();
    void EventComboChange();
    void aAssocComboDropDown();
    void aEventComboDropDown();
    void aEventComboChange();
    void ArchivesComboDropDown();
    void ArchivesComboChange();
    void HighLightsComboDropDown();
    void HighLightsComboChange();
    void PlayBtnClick();
    void StopBtnClick();
    void VideoGrabber1FrameProgress(double position);
    void VideoGrabber1PlayerEndOfStream();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // PID, Event and EName from an event box's text ("PID: Event EName").
    bool ReadEvent(const QString &text);
    void FillEvents(QComboBox *box, bool upcoming);
    void FillAssociations(QComboBox *box);
    void Preview(const QString &source);
    std::unique_ptr<Ui::TPlayListRecFrm> ui;
};

extern TPlayListRecFrm *PlayListRecFrm;
