#pragma once
// "Send Mail Message": one e-mail to many contestants. The form sends
// nothing itself: the page goes once into the service's wMail and one
// wMessages row per recipient queues it for the service to send. A picked
// clip and PDF are stored in the producer's bulk-mail folder on the file
// server and linked from the page.
//
// The mail goes out from the signed-in account's address; what is typed in
// From is only the name and reply-to the service shows. Addresses are taken
// as they stand: a refused one is counted and listed, never repaired. The
// mail row and its queue rows are committed together, so a failed send
// leaves nothing half queued.

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

#include "core/AssocU.h"
#include "online/MailU.h"
#include "platform/DataSetU.h"
#include "platform/VideoGrabberU.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTextEdit;
class QWidget;
class QComboBox;
class QSlider;
class QToolButton;
class TDBGrid;

namespace Ui {
class TSMTPForm;
}

// The queue rows of one written mail, through one prepared statement.
class TBulkQueue {
public:
    TBulkQueue(int mailRec, const QString &fromEmail);
    ~TBulkQueue();
    // Sorts the address out and queues it when it is taken.
    bool Add(const QString &to);
    TBulkRecipients Recipients;
    int Queued = 0;

private:
    int MailRec;
    QString FromEmail;
    std::unique_ptr<TDataSet> Insert;
};

// The mail's row on the service; its number as the insert gave it.
int WriteBulkMail(const QString &subject, const QString &body, const QString &from);

class TSMTPForm : public QDialog {
    Q_OBJECT
public:
    explicit TSMTPForm(QWidget *parent = nullptr);
    ~TSMTPForm() override;

    QWidget *ProgressPanel, *DataPanel, *Panel1, *VideoOptionsPanel, *Panel9, *VideoTab;
    QProgressBar *ProgressBar1;
    TQuery *NamesQry;
    TUpdateSql *NamesUpd = nullptr;
    TDataSource *NamesSrc;
    TDBGrid *NamesGrid;
    QPushButton *BuildNamesQryBtn, *SendMailBtn, *CancelBtn, *VideoBrowseBtn, *PDFBrowseBtn;
    QCheckBox *SelectAllDBCk, *ToCk, *MuteCk;
    QLineEdit *EditFrom, *editTo, *editSubject, *VideoFileName, *VideoCaptionFld, *PDFFileName, *PDFCaptionFld;
    QTextEdit *memoMsg;
    QTabWidget *PageControl1;
    QLabel *StatusLbl;
    QComboBox *VideoDevices;
    QPushButton *RecordBtn, *StopRecordingBtn, *CameraOnBtn;
    QToolButton *RewindBtn, *PlayBtn, *PauseBtn, *StopBtn, *FastFwdBtn;
    QSlider *TrackBar0, *AudioVolume;
    // The camera preview, the clip's recorder and its player.
    TVideoGrabber *VideoGrabber1;

    // The contestant list: the last query of "Query List" or of the caller,
    // kept from one showing to the next; all contestants when there is none.
    TBuiltQuery NamesSQL;

    void FormShow();
    void OpenNamesQry(const TBuiltQuery &sql);
    void ToCkClick();
    void editToEnter();
    void BuildNamesQryBtnClick();
    void SelectAllDBCkClick();
    void VideoBrowseBtnClick();
    void PDFBrowseBtnClick();
    void SendMailBtnClick();
    // The camera list and the recording controls, from what this
    // workstation has.
    void InitVideo();
    void RecordBtnClick();
    void StopRecordingBtnClick();
    // Recording, or paused between two files of one recording.
    bool RecorderBusy() const;
    // Start, Stop Recording and the camera list as the recorder allows.
    void RecorderButtons();
    void StopBtnClick();
    void PlayBtnClick();
    void PauseBtnClick();
    void RewindBtnClick();
    void FastFwdBtnClick();
    void CameraOnBtnClick();
    void VideoDevicesChange();
    void AudioVolumeChange();
    void MuteCkClick();
    void VideoGrabber1PlayerStateChanged(TPlayerState oldState, TPlayerState newState);
    void RecordingStarted();
    void RecordingCompleted(const QString &file);
    void RecordingFailed(const QString &why);
    // Closing the window in any way ends a running recording.
    void done(int r) override;

    // Stores the local file in the producer's bulk-mail folder; its link,
    // empty when file transfer is off.
    QString UploadBulkFile(const QString &LocalFile);
    // Queues the mail for each selected contestant with an address.
    int MailSelected(TBulkQueue &queue);

    // What the last send found among the addresses.
    TBulkRecipients LastRecipients;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool PickFile(QLineEdit *into, const QString &filter);
    // Opens the named clip in the player and plays it; false, with the
    // reason shown, when there is none.
    bool PlayClip();
    QList<TVideoDevice> Sources;
    std::unique_ptr<Ui::TSMTPForm> ui;
};

extern TSMTPForm *SMTPForm;

// Asks which contestants the mail goes to and builds their query; false
// when the user cancels. The contestant filter lives above online, so the
// composition root sets it; while unset the button does nothing.
extern std::function<bool(TBuiltQuery &Query)> AskMailContestants;
