/*
 * Composes an HTML mail with an optional video and PDF and queues it in the database for one typed
 * address or for the selected rows of a contestant grid. Sending uploads the files first, builds
 * the page from their links, then writes one wMail row and a wMessages row for each accepted
 * recipient in a single transaction. The same window previews, records and plays the video through
 * one TVideoGrabber; a finished recording puts its name into VideoFileName, which makes it the
 * attachment. A disabled Send button marks a send in progress, both to a second click and to
 * closeEvent.
 */
#include "online/SMTPFormU.h"

#include "ui_SMTPFormU.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QSlider>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QComboBox>
#include <QToolButton>
#include <algorithm>

#include "core/FTPunitU.h"
#include "core/Globals.h"
#include "core/NextModU.h"
#include "core/QryModU.h"
#include "core/NetDirDlgU.h"
#include "core/ServerModU.h"
#include "core/SupportU.h"
#include "core/SysObjU.h"
#include "online/IOModU.h"
#include "online/ServerU.h"
#include "platform/FtpClientU.h"
#include "platform/RegistryU.h"
#include "platform/DBGridU.h"
#include "platform/DialogsU.h"

TSMTPForm *SMTPForm = nullptr;

namespace {

// Lets paint and input events through during a long loop. Clicks get through as well, which is why
// the Send button stays disabled while a send is working.
void Pump() { QCoreApplication::processEvents(); }

} // namespace

// ---------------------------------------------------------------- the queue

TBulkQueue::TBulkQueue(int mailRec, const QString &fromEmail) : MailRec(mailRec), FromEmail(fromEmail) {}

TBulkQueue::~TBulkQueue() = default;

// Sorts one address into Recipients and takes a longer Accepted list as the sign that it was
// accepted. Only then is a row written; otherwise the result is false and nothing is stored.
// Database errors pass to the caller, whose transaction covers the rows.
bool TBulkQueue::Add(const QString &to)
{
    const int accepted = int(Recipients.Accepted.size());
    SortRecipient(Recipients, to);
    if (Recipients.Accepted.size() == accepted)
        return false;
    // The statement is made on the first accepted address and reused, so producer, sender and mail
    // number are bound once and later rows change just the date and the address.
    if (!Insert) {
        Insert = TServerObj::Query(QStringLiteral(
            "INSERT INTO wMessages (Date_Created, EMail_Msg, Msg_Sent, ProducerID, From_Email, To_Email, Mail_Rec, "
            "Reason) VALUES (:Date_Created, TRUE, FALSE, :ProducerID, :From_Email, :To_Email, :Mail_Rec, "
            "'Producer Email')"));
        Insert->CountRows = false;
        Insert->ParamByName(QStringLiteral("ProducerID")) = ServerObj->ProducerID;
        Insert->ParamByName(QStringLiteral("From_Email")) = FromEmail;
        Insert->ParamByName(QStringLiteral("Mail_Rec")) = MailRec;
    }
    Insert->ParamByName(QStringLiteral("Date_Created")) = QDateTime::currentDateTime();
    // Read back from the list and not from the argument, so the row holds the address in the form
    // in which it was accepted.
    Insert->ParamByName(QStringLiteral("To_Email")) = Recipients.Accepted.last();
    Insert->ExecSQL();
    // Counted after the insert, so a statement that throws leaves the number as it was.
    ++Queued;
    return true;
}

// Stores the one text that all recipients share and returns its Rec, which TBulkQueue puts into
// each wMessages row as Mail_Rec. The mail must therefore be written before its queue is made.
int WriteBulkMail(const QString &subject, const QString &body, const QString &from)
{
    auto q = TServerObj::Query(QStringLiteral("INSERT INTO wMail (mSubject, mMessage, mFrom, ProducerID, Is_HTML) "
                                              "VALUES (:mSubject, :mMessage, :mFrom, :ProducerID, TRUE) RETURNING Rec"));
    q->CountRows = false;
    q->ReturnsRow = true;
    q->ParamByName(QStringLiteral("mSubject")) = subject;
    q->ParamByName(QStringLiteral("mMessage")) = body;
    q->ParamByName(QStringLiteral("mFrom")) = from;
    q->ParamByName(QStringLiteral("ProducerID")) = ServerObj->ProducerID;
    q->ExecSQL();
    // Without a number the recipient rows could not refer to their mail, so this throws before the
    // caller gets as far as its Commit.
    if (q->Returned().isNull())
        throw EDatabaseError(QStringLiteral("The service gave no number for the mail."));
    return q->Returned().toInt();
}

// ---------------------------------------------------------------- the form

TSMTPForm::TSMTPForm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TSMTPForm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("SMTPForm"));
    // Not kept above the others: the criteria and folder windows it opens
    // must come in front of it.
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    ProgressPanel = ui->ProgressPanel;
    ProgressBar1 = ui->ProgressBar1;
    DataPanel = ui->DataPanel;
    Panel1 = ui->Panel1;
    VideoOptionsPanel = ui->VideoOptionsPanel;
    Panel9 = ui->Panel9;
    VideoTab = ui->VideoTab;
    NamesGrid = ui->NamesGrid;
    BuildNamesQryBtn = ui->BuildNamesQryBtn;
    SendMailBtn = ui->SendMailBtn;
    CancelBtn = ui->CancelBtn;
    VideoBrowseBtn = ui->VideoBrowseBtn;
    PDFBrowseBtn = ui->PDFBrowseBtn;
    SelectAllDBCk = ui->SelectAllDBCk;
    ToCk = ui->ToCk;
    MuteCk = ui->MuteCk;
    EditFrom = ui->EditFrom;
    editTo = ui->editTo;
    editSubject = ui->editSubject;
    VideoFileName = ui->VideoFileName;
    VideoCaptionFld = ui->VideoCaptionFld;
    PDFFileName = ui->PDFFileName;
    PDFCaptionFld = ui->PDFCaptionFld;
    memoMsg = ui->memoMsg;
    PageControl1 = ui->PageControl1;
    StatusLbl = ui->StatusLbl;

    ProgressPanel->hide();
    PageControl1->tabBar()->hide();

    // The list is the contestants themselves: edits, new rows and deletes
    // are stored in AllNames as they are posted.
    TDataSetSpec spec;
    spec.Name = QStringLiteral("NamesQry");
    spec.Table = QStringLiteral("AllNames");
    spec.Keys = {QStringLiteral("REC"), QStringLiteral("USERNAME")};
    spec.UpdateName = QStringLiteral("NamesUpd");
    spec.SourceName = QStringLiteral("NamesSrc");
    NamesQry = MakeDataSet(this, spec, &NamesUpd, &NamesSrc);
    // Fills in the keys and defaults of a new contestant as soon as the row exists. The rider
    // number and name are copied to SysObj too, so that the rest of the program points at the new
    // row.
    NamesQry->AfterInsert = [this](TDataSet &d) {
        d.FieldByName(QStringLiteral("REC"))->SetAsInteger(NextMod->NextKey(QStringLiteral("AllNames")));
        d.FieldByName(QStringLiteral("USERNAME"))->SetAsString(SysObj->UserName);
        // A new contestant belongs to the association whose office adds it.
        d.FieldByName(QStringLiteral("ASSOCIATION"))->SetAsString(SysObj->Association);
        d.FieldByName(QStringLiteral("RIDERID"))->SetAsInteger(NextMod->NextRiderID());
        d.FieldByName(QStringLiteral("RNAME"))->SetAsString(SysObj->InsertName);
        SysObj->RiderID = d.FieldByName(QStringLiteral("RIDERID"))->AsInteger();
        SysObj->RName = SysObj->InsertName;
        // Records count from 1 and grid rows from 0, so record 5 is row 4; the max keeps record 0
        // from asking for row -1.
        NamesGrid->setCurrentIndex(NamesGrid->model()->index(std::max(0, d.RecNo() - 1), 0));
    };
    // Stored by the contestant's rules, which the composition root fastens.
    NamesGrid->SetDataSource(NamesSrc);
    NamesGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    NamesGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    NamesGrid->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                               | QAbstractItemView::DoubleClicked);
    NamesGrid->installEventFilter(this);

    VideoDevices = ui->VideoDevices;
    RecordBtn = ui->RecordBtn;
    StopRecordingBtn = ui->StopRecordingBtn;
    CameraOnBtn = ui->CameraOnBtn;
    RewindBtn = ui->RewindBtn;
    PlayBtn = ui->PlayBtn;
    PauseBtn = ui->PauseBtn;
    StopBtn = ui->StopBtn;
    FastFwdBtn = ui->FastFwdBtn;
    TrackBar0 = ui->TrackBar0;
    AudioVolume = ui->AudioVolume;
    // Made in code because it needs the host widget as its parent; that parent also deletes it.
    VideoGrabber1 = new TVideoGrabber(ui->VideoHost);
    VideoGrabber1->setObjectName(QStringLiteral("VideoGrabber1"));
    ui->VideoHostLayout->addWidget(VideoGrabber1);
    VideoGrabber1->AutoFilePrefix = QStringLiteral("vMail_");
    // The mail clips' encoder settings.
    VideoGrabber1->EncoderArgs = QStringLiteral("-pix_fmt yuv420p -c:v h264 -threads 8 -b:v 30M -maxrate 40M "
                                                "-profile:v baseline -c:a aac -b:a 224k -f mp4")
                                     .split(u' ');
    // A paused clip is finished as it stands; recording on makes the next file.
    VideoGrabber1->RecordingPauseCreatesNewFile = true;
    VideoGrabber1->SetPlayerTrackBar(TrackBar0);
    VideoGrabber1->PlayerTrackBarSynchrone = true;
    // The clip's buttons are reached by Tab and pressed by Space or Enter;
    // Enter must not fall through to the window's default button.
    for (QToolButton *b : {RewindBtn, PlayBtn, PauseBtn, StopBtn, FastFwdBtn}) {
        b->setFocusPolicy(Qt::StrongFocus);
        b->installEventFilter(this);
    }
    // Each call places its second widget right after its first, so the chain has to be built from
    // front to back. A new control must be linked in on both sides.
    setTabOrder(RewindBtn, PlayBtn);
    setTabOrder(PlayBtn, PauseBtn);
    setTabOrder(PauseBtn, StopBtn);
    setTabOrder(StopBtn, FastFwdBtn);
    setTabOrder(FastFwdBtn, TrackBar0);
    setTabOrder(TrackBar0, CameraOnBtn);
    setTabOrder(CameraOnBtn, RecordBtn);
    setTabOrder(RecordBtn, StopRecordingBtn);
    setTabOrder(StopRecordingBtn, VideoDevices);
    setTabOrder(VideoDevices, AudioVolume);
    setTabOrder(AudioVolume, MuteCk);
    connect(RecordBtn, &QPushButton::clicked, this, &TSMTPForm::RecordBtnClick);
    connect(StopRecordingBtn, &QPushButton::clicked, this, &TSMTPForm::StopRecordingBtnClick);
    connect(RewindBtn, &QToolButton::clicked, this, &TSMTPForm::RewindBtnClick);
    connect(PlayBtn, &QToolButton::clicked, this, &TSMTPForm::PlayBtnClick);
    connect(PauseBtn, &QToolButton::clicked, this, &TSMTPForm::PauseBtnClick);
    connect(StopBtn, &QToolButton::clicked, this, &TSMTPForm::StopBtnClick);
    connect(FastFwdBtn, &QToolButton::clicked, this, &TSMTPForm::FastFwdBtnClick);
    connect(CameraOnBtn, &QPushButton::clicked, this, &TSMTPForm::CameraOnBtnClick);
    // This signal comes from a choice by the user and not from code, so refilling the list in
    // InitVideo does not start a preview through VideoDevicesChange.
    connect(VideoDevices, &QComboBox::activated, this, &TSMTPForm::VideoDevicesChange);
    connect(AudioVolume, &QSlider::valueChanged, this, &TSMTPForm::AudioVolumeChange);
    // The player's state handler ticks this box from code and applies the mute itself; clicked
    // stays silent then, so only the user's own clicks arrive here.
    connect(MuteCk, &QCheckBox::clicked, this, &TSMTPForm::MuteCkClick);
    connect(VideoGrabber1, &TVideoGrabber::PlayerStateChanged, this, &TSMTPForm::VideoGrabber1PlayerStateChanged);
    connect(VideoGrabber1, &TVideoGrabber::RecordingStarted, this, &TSMTPForm::RecordingStarted);
    connect(VideoGrabber1, &TVideoGrabber::RecordingCompleted, this, &TSMTPForm::RecordingCompleted);
    connect(VideoGrabber1, &TVideoGrabber::RecordingFailed, this, &TSMTPForm::RecordingFailed);

    connect(ToCk, &QCheckBox::clicked, this, &TSMTPForm::ToCkClick);
    editTo->installEventFilter(this);
    connect(BuildNamesQryBtn, &QPushButton::clicked, this, &TSMTPForm::BuildNamesQryBtnClick);
    connect(SelectAllDBCk, &QCheckBox::clicked, this, &TSMTPForm::SelectAllDBCkClick);
    connect(VideoBrowseBtn, &QPushButton::clicked, this, &TSMTPForm::VideoBrowseBtnClick);
    connect(PDFBrowseBtn, &QPushButton::clicked, this, &TSMTPForm::PDFBrowseBtnClick);
    connect(SendMailBtn, &QPushButton::clicked, this, &TSMTPForm::SendMailBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(PageControl1, &QTabWidget::currentChanged, this,
            [this](int) { VideoOptionsPanel->setVisible(PageControl1->currentWidget() == VideoTab); });
}

TSMTPForm::~TSMTPForm() = default;

void TSMTPForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Restoring a minimised window also sends a show event, and a refill then would reset the From
    // address, the list and its selection.
    if (!event->spontaneous())
        FormShow();
}

void TSMTPForm::closeEvent(QCloseEvent *event)
{
    // A send in progress finishes first: its rows are one unit.
    if (!SendMailBtn->isEnabled()) {
        event->ignore();
        return;
    }
    StopRecordingBtnClick();
    QDialog::closeEvent(event);
}

// Handles the focus of the To box, Enter on the clip buttons and Ctrl+Delete in the grid.
// Returning true swallows the key; the focus event is passed on, since the box must still receive
// it.
bool TSMTPForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == editTo && event->type() == QEvent::FocusIn)
        editToEnter();
    if (event->type() == QEvent::KeyPress && qobject_cast<QToolButton *>(watched)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            static_cast<QToolButton *>(watched)->click();
            return true;
        }
    }
    // Ctrl+Delete deletes the contestant in view, after a question.
    if (watched == NamesGrid && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The modifiers must be Ctrl alone, so Ctrl+Shift+Delete goes on to the grid. The key is
        // swallowed even when the list is empty or the answer is no.
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::ControlModifier) {
            if (NamesQry->Active() && !NamesQry->IsEmpty()
                && Dialogs::MessageBox(QStringLiteral("Delete record?"), Dialogs::Title(), TMsgButtons::YesNo,
                                       TMsgKind::Confirmation)
                       == mrYes)
                NamesQry->Delete();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TSMTPForm::FormShow()
{
    EditFrom->setText(SysObj->PMail);
    InitVideo();
    // Every showing starts from all contestants, whatever list was left.
    OpenNamesQry({});
}

// Cancel and Escape end up here, so this is where the camera and the player are let go. A
// recording is ended first, while its source is still open.
void TSMTPForm::done(int r)
{
    StopRecordingBtnClick();
    VideoGrabber1->StopPreview();
    VideoGrabber1->Close();
    QDialog::done(r);
}

// Rebuilds the list of sources and puts recorder and player back to idle. It also runs when the To
// box is ticked or cleared, because that decides whether the contestant panel is seen.
void TSMTPForm::InitVideo()
{
    DataPanel->setVisible(!ToCk->isChecked());
    // The panel has been switched by now, but a recording in hand, even a paused one, must not
    // lose its source list or be closed.
    if (RecorderBusy())
        return;
    // The test pattern stands in for a camera only where the workstation
    // is set up for it.
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    // The pattern is offered only if the key opens and the value is exactly "1"; a key that does
    // not open, or other text, leaves it out.
    const bool pattern = SysObj && reg.OpenKeyReadOnly(SysObj->ProgramKey()) &&
                         reg.ReadString(QStringLiteral("VideoTestPattern")) == QStringLiteral("1");
    // Sources and the box are filled in the same order, so an index in the box is also an index in
    // Sources. Recording and preview rely on this; sorting or filtering one of them alone would
    // open the wrong device.
    Sources = TVideoGrabber::VideoDevices(pattern);
    VideoDevices->clear();
    for (const TVideoDevice &src : Sources)
        VideoDevices->addItem(src.Name);
    // The first source is the current one (a list with a hint text shows
    // no item until told).
    VideoDevices->setCurrentIndex(Sources.isEmpty() ? -1 : 0);
    const bool any = !Sources.isEmpty();
    VideoDevices->setEnabled(any);
    RecordBtn->setEnabled(any);
    StopRecordingBtn->setEnabled(false);
    VideoGrabber1->StopPreview();
    VideoGrabber1->Close();
    VideoGrabber1->SetMuteAudioRendering(MuteCk->isChecked());
    VideoGrabber1->SetAudioVolume(AudioVolume->value());
    VideoGrabber1->AudioInputLevel = AudioVolume->value();
    StatusLbl->setStyleSheet(QString());
    // Without a camera the screen or the test pattern still record.
    const bool camera = std::any_of(Sources.begin(), Sources.end(),
                                    [](const TVideoDevice &d) { return d.Kind == vs_VideoCaptureDevice; });
    StatusLbl->setText(camera ? QStringLiteral("Status") : QStringLiteral("No camera found on this workstation."));
    // The camera's picture shows at once; a screen or the test pattern only
    // on "Turn On".
    if (camera && Sources.first().Kind == vs_VideoCaptureDevice)
        VideoGrabber1->StartPreview(Sources.first());
}

void TSMTPForm::RecordBtnClick()
{
    const int i = VideoDevices->currentIndex();
    if (i < 0 || i >= Sources.size())
        return;
    // Emptied before the start, so that a recording that fails does not leave an earlier clip to
    // be mailed in its place. RecordingCompleted fills it in again.
    VideoFileName->clear();
    VideoGrabber1->Close();
    VideoGrabber1->StoragePath = ServerMod->MediaDir;
    VideoGrabber1->AudioRecording = true;
    if (!VideoGrabber1->StartRecording(Sources.at(i)))
        Dialogs::MessageBox(VideoGrabber1->LastError(), Dialogs::Title());
}

// A paused recording still counts as busy, which keeps the preview, the source list and InitVideo
// from disturbing it.
bool TSMTPForm::RecorderBusy() const { return VideoGrabber1->Recording() || VideoGrabber1->RecordingPaused(); }

// Record depends on Recording() alone, while Stop and the source list follow RecorderBusy(), which
// covers a pause as well. Without a source, Record and the list stay off whatever the recorder
// does.
void TSMTPForm::RecorderButtons()
{
    RecordBtn->setEnabled(!VideoGrabber1->Recording() && !Sources.isEmpty());
    VideoDevices->setEnabled(!RecorderBusy() && !Sources.isEmpty());
    StopRecordingBtn->setEnabled(RecorderBusy());
}

// Ends a recording for the button and also for Play, Stop and closing. It does nothing when no
// recording is in hand, so those callers need not ask first.
void TSMTPForm::StopRecordingBtnClick()
{
    if (!RecorderBusy())
        return;
    // A paused recording's files are complete already: it just ends.
    VideoGrabber1->StopRecording();
    // The wait comes before the buttons are set, and before the callers go on to play the new file
    // or close the grabber.
    VideoGrabber1->WaitFinished(15000);
    RecorderButtons();
}

void TSMTPForm::StopBtnClick()
{
    StopRecordingBtnClick();
    // A paused clip is stopped too: Stop leaves nothing running.
    if (VideoGrabber1->PlayerState() != ps_Closed && VideoGrabber1->PlayerState() != ps_Stopped)
        VideoGrabber1->Stop();
    VideoGrabber1->StopPreview();
}

// Checks that a name is given, that the file exists and that this machine can show video, with a
// message for each failure. True means that playing was asked for, not that the clip has been seen
// to run.
bool TSMTPForm::PlayClip()
{
    const QString file = VideoFileName->text();
    if (file.isEmpty()) {
        Dialogs::MessageBox(QStringLiteral("There is no video to play: record one or pick one with \"Video\"."),
                            Dialogs::Title());
        return false;
    }
    if (!QFileInfo(file).isFile()) {
        Dialogs::MessageBox(QStringLiteral("The video file ") + file + QStringLiteral(" cannot be found."),
                            Dialogs::Title());
        return false;
    }
    if (!TVideoGrabber::VideoOutput()) {
        Dialogs::MessageBox(VideoGrabber1->Notice(), Dialogs::Title());
        return false;
    }
    // Preview and earlier clip are both ended before the new source is set, as one grabber serves
    // them all.
    VideoGrabber1->StopPreview();
    VideoGrabber1->Stop();
    VideoGrabber1->SetSource(file);
    VideoGrabber1->Play();
    return true;
}

void TSMTPForm::PlayBtnClick()
{
    // A running recording is left alone; only a paused one is ended by Play.
    if (VideoGrabber1->Recording())
        return;
    // Playing ends a paused recording; its last file is the one played.
    StopRecordingBtnClick();
    PlayClip();
}

// One button serves player and recorder, and the order of the tests decides what it does: a paused
// clip plays on, a paused recording continues, a running one pauses, and otherwise the player is
// paused. RecordingPaused() is asked before Recording(), so a second press continues instead of
// pausing again.
void TSMTPForm::PauseBtnClick()
{
    if (VideoGrabber1->PlayerState() == ps_Paused) {
        VideoGrabber1->Resume();
    } else if (VideoGrabber1->RecordingPaused()) {
        // Pause again records on, into a new file.
        VideoGrabber1->Close();
        if (!VideoGrabber1->ResumeRecording())
            Dialogs::MessageBox(VideoGrabber1->LastError(), Dialogs::Title());
    } else if (VideoGrabber1->Recording()) {
        // The part recorded so far becomes a file of its own, so this waits for it just as Stop
        // does.
        if (VideoGrabber1->PauseRecording())
            VideoGrabber1->WaitFinished(15000);
        else
            Dialogs::MessageBox(VideoGrabber1->LastError(), Dialogs::Title());
    } else {
        VideoGrabber1->Pause();
    }
}

void TSMTPForm::RewindBtnClick() { VideoGrabber1->FastRewind(); }

// With no clip open, PlayClip has to open one first. A recording in hand, running or paused, or a
// clip that cannot be opened ends the call before any winding.
void TSMTPForm::FastFwdBtnClick()
{
    // A clip not yet open is opened to be wound.
    if (VideoGrabber1->PlayerState() == ps_Closed && (RecorderBusy() || !PlayClip()))
        return;
    VideoGrabber1->FastForward();
}

void TSMTPForm::CameraOnBtnClick()
{
    if (RecorderBusy())
        return;
    // The index is -1 when no source was found, and the check keeps that from reaching Sources.
    const int i = VideoDevices->currentIndex();
    if (i < 0 || i >= Sources.size())
        return;
    VideoGrabber1->VideoSource = Sources.at(i).Kind;
    VideoGrabber1->VideoDevice = i;
    if (!VideoGrabber1->StartPreview(Sources.at(i)))
        Dialogs::MessageBox(VideoGrabber1->LastError(), Dialogs::Title());
}

// Choosing a source shows its picture at once, by the same path as the button, so screens and the
// test pattern start here too.
void TSMTPForm::VideoDevicesChange()
{
    if (RecorderBusy())
        return;
    CameraOnBtnClick();
}

// One slider sets both the recording level and the playback volume, so moving it during a
// recording also changes what is recorded from then on.
void TSMTPForm::AudioVolumeChange()
{
    VideoGrabber1->AudioInputLevel = AudioVolume->value();
    VideoGrabber1->SetAudioVolume(AudioVolume->value());
}

void TSMTPForm::MuteCkClick() { VideoGrabber1->SetMuteAudioRendering(MuteCk->isChecked()); }

// Going from playing to paused, for example, turns the text from red "Playing" to green "Paused"
// and ticks the mute box. A state that is not in the table, such as ps_Closed, leaves text and box
// as they are, and the box is still applied to the grabber.
void TSMTPForm::VideoGrabber1PlayerStateChanged(TPlayerState, TPlayerState newState)
{
    // The clip is heard while it plays; winding, pausing and stopping are
    // silent unless the user clears the box.
    struct TShown {
        const char *Text, *Colour;
        bool Mute;
    };
    static const QMap<TPlayerState, TShown> shown{{ps_Playing, {"Playing", "red", false}},
                                                  {ps_Stopped, {"Stopped", "black", true}},
                                                  {ps_Paused, {"Paused", "green", true}},
                                                  {ps_FastForwarding, {"Fast Forwarding", "blue", true}},
                                                  {ps_FastRewinding, {"Fast Rewinding", "blue", true}}};
    const auto it = shown.constFind(newState);
    if (it != shown.constEnd()) {
        StatusLbl->setStyleSheet(QStringLiteral("color: ") + QString::fromLatin1(it->Colour));
        StatusLbl->setText(QString::fromLatin1(it->Text));
        MuteCk->setChecked(it->Mute);
    }
    VideoGrabber1->SetMuteAudioRendering(MuteCk->isChecked());
}

// The buttons change here and not in RecordBtnClick, so they follow a recording that has really
// begun. The slider's level is applied again for the new file.
void TSMTPForm::RecordingStarted()
{
    StatusLbl->setStyleSheet(QStringLiteral("color: red"));
    StatusLbl->setText(QStringLiteral("Recording"));
    VideoGrabber1->AudioInputLevel = AudioVolume->value();
    VideoGrabber1->SetAudioVolume(AudioVolume->value());
    RecorderButtons();
}

// PlayClip and the send both read VideoFileName, so the latest finished file is the one played and
// mailed. After a pause and a continuation, the second file's name replaces the first.
void TSMTPForm::RecordingCompleted(const QString &file)
{
    VideoFileName->setText(file);
    StatusLbl->setStyleSheet(QStringLiteral("color: blue"));
    StatusLbl->setText(QStringLiteral("Recording Finished"));
    RecorderButtons();
}

// The name box was emptied when recording began, so a failure leaves no clip attached. The message
// comes last, when the buttons behind it are already right.
void TSMTPForm::RecordingFailed(const QString &why)
{
    StatusLbl->setStyleSheet(QString());
    StatusLbl->setText(QStringLiteral("Status"));
    RecorderButtons();
    Dialogs::MessageBox(why, Dialogs::Title());
}

// Runs the given query, or all contestants by name when it is empty, on the service module's
// database and transaction. If opening fails the user is told, and the layout and the Select All
// tick are left alone.
void TSMTPForm::OpenNamesQry(const TBuiltQuery &sql)
{
    TBuiltQuery q = sql;
    if (q.SQL.isEmpty())
        q.SQL = QStringLiteral("SELECT * FROM AllNames ORDER BY RName ASC");
    NamesQry->Database = ServerMod->BKDatabase;
    NamesQry->Transaction = ServerMod->BKTransaction;
    q.ApplyTo(*NamesQry);
    try {
        NamesQry->Open();
    } catch (const EDatabaseError &e) {
        Dialogs::MessageBox(QStringLiteral("The contestants could not be read: ") + e.Message, Dialogs::Title());
        return;
    }
    // Done after each successful opening. Selection and tick are cleared together, because a
    // selection is kept by row and the old rows mean nothing in a new list.
    LayOutGrid(NamesGrid, {{"RNAME", 17, "NAME"}, {"EMAIL", 30, "Email"}, {"CSZ", 42, "CSZ"}});
    NamesGrid->clearSelection();
    SelectAllDBCk->setChecked(false);
}

void TSMTPForm::ToCkClick() { InitVideo(); }

void TSMTPForm::editToEnter()
{
    // With the box already ticked there is nothing to do, and returning here keeps each visit to
    // the field from rebuilding the video sources.
    if (ToCk->isChecked())
        return;
    // Setting the tick from code does not emit clicked, so the handler is called by hand to hide
    // the contestant panel.
    ToCk->setChecked(true);
    ToCkClick();
}

// The hook that asks the user which contestants to list. While it is unset, or when it returns
// false, the present list stays. It gets NamesSQL by reference, so the query from the last time is
// there for it to read or replace.
std::function<bool(TBuiltQuery &Query)> AskMailContestants;

void TSMTPForm::BuildNamesQryBtnClick()
{
    if (!AskMailContestants || !AskMailContestants(NamesSQL))
        return;
    OpenNamesQry(NamesSQL);
}

void TSMTPForm::SelectAllDBCkClick()
{
    if (!NamesQry->Active())
        return;
    if (SelectAllDBCk->isChecked())
        NamesGrid->selectAll();
    else
        NamesGrid->clearSelection();
}

bool TSMTPForm::PickFile(QLineEdit *into, const QString &filter)
{
    NetDirDlg->SetFilter(filter);
    if (Dialogs::ShowModal(NetDirDlg) != mrOk || NetDirDlg->FileName.isEmpty())
        return false;
    // Folder "C:/Media" and name "clip.mp4" give "C:/Media/clip.mp4". The box is reached only
    // after OK with a name, so cancelling keeps the earlier file.
    into->setText(QDir(NetDirDlg->DirName).filePath(NetDirDlg->FileName));
    return true;
}

void TSMTPForm::VideoBrowseBtnClick()
{
    // The picked clip plays at once where the machine can show it.
    if (PickFile(VideoFileName, QStringLiteral("Videos|*.mp4;*.mov;*.m4v;*.asf;*.wmv;*.avi|All files|*.*")) &&
        TVideoGrabber::VideoOutput() && !RecorderBusy())
        PlayClip();
}

void TSMTPForm::PDFBrowseBtnClick() { PickFile(PDFFileName, QStringLiteral("PDF files|*.pdf|All files|*.*")); }

// Sends one file to bulk_email and returns the link for the page. With FTP switched off the link
// is empty and the send goes on; a missing file or a refused upload throws EFtpError, which ends
// the send.
QString TSMTPForm::UploadBulkFile(const QString &LocalFile)
{
    if (!ServerObj->FTP_Enabled)
        return QString();
    if (!QFileInfo(LocalFile).isFile())
        throw EFtpError(QStringLiteral("The file ") + LocalFile + QStringLiteral(" cannot be found."));
    // Upload and link must use this same name, or the link would not lead to the file.
    const QString name = BulkFileName(LocalFile);
    // The client is shared, so the account's settings are put in again for each file before the
    // upload is asked for.
    TFtpClient &ftp = *IOMod->FTPdata;
    ftp.Passive = true;
    ftp.Port = ServerObj->FTP_Port;
    ftp.Host = ServerObj->FTP_Host;
    ftp.Username = ServerObj->FTP_Username;
    ftp.Password = ServerObj->FTP_Password;
    // A refusal it has already told the user of ends the send quietly.
    if (!ServerObj->FTPupload(QStringLiteral("bulk_email"), LocalFile, name))
        throw EFtpError(QString());
    return BulkLink(SiteAddress(), ServerObj->ProducerID, name);
}

// Queues the EMAIL of each selected row and returns how many were accepted, which can be fewer
// than the rows selected. An empty list or selection gives a message and 0. The walk moves the
// dataset itself, so each way out of it must put the old record back.
int TSMTPForm::MailSelected(TBulkQueue &queue)
{
    if (NamesQry->IsEmpty()) {
        Dialogs::MessageBox(QStringLiteral("There are no emails on file."), Dialogs::Title());
        return 0;
    }
    QList<int> rows;
    if (NamesGrid->selectionModel())
        for (const QModelIndex &ix : NamesGrid->selectionModel()->selectedRows())
            rows << ix.row();
    if (rows.isEmpty()) {
        Dialogs::MessageBox(QStringLiteral("Please select the names to email!"), Dialogs::Title());
        return 0;
    }
    // The selection model promises no list order; sorting makes the walk, and so the stored rows,
    // follow the grid from top to bottom.
    std::sort(rows.begin(), rows.end());
    ProgressPanel->show();
    // The extra step keeps the bar short of full until the loop is over: 10 rows give a maximum of
    // 11.
    ProgressBar1->setRange(0, int(rows.size()) + 1);
    ProgressBar1->setValue(0);
    Pump();
    NamesQry->DisableControls();
    const int keep = NamesQry->RecNo();
    try {
        // The bar paints itself at once on every new value: it moves by
        // hundredths, not by rows.
        const int steps = ProgressBar1->maximum();
        int done = 0;
        for (int row : rows) {
            // Row 4 of the grid is record 5, as records count from 1.
            NamesQry->SetRecNo(row + 1);
            queue.Add(NamesQry->FieldByName(QStringLiteral("EMAIL"))->AsString());
            ++done;
            // Whole division gives the hundredths. With 499 rows steps is 500: row 5 goes from 0
            // to 1 and moves the bar, row 6 stays at 1 and does not.
            if (done * 100 / steps != (done - 1) * 100 / steps)
                ProgressBar1->setValue(done);
            Pump();
        }
    } catch (...) {
        // The position and the controls are restored before the error goes on to SendMailBtnClick,
        // which reports a database error and does not reach Commit.
        NamesQry->SetRecNo(keep);
        NamesQry->EnableControls();
        ProgressPanel->hide();
        throw;
    }
    NamesQry->SetRecNo(keep);
    NamesQry->EnableControls();
    ProgressBar1->setValue(ProgressBar1->maximum());
    ProgressPanel->hide();
    Pump();
    return queue.Queued;
}

// Works in stages: checks, uploads, then database. A missing address or a failed upload thus stops
// the send before any row is written.
void TSMTPForm::SendMailBtnClick()
{
    if (!SendMailBtn->isEnabled())
        return;
    SendMailBtn->setEnabled(false);
    // The destructor enables the button on every return and on an exception. Without it one early
    // return would leave the form refusing both to send and to close.
    struct TEnable {
        QPushButton *Btn;
        ~TEnable() { Btn->setEnabled(true); }
    } enable{SendMailBtn};
    // Emptied at the start, so a send that stops early does not leave the previous one's
    // recipients behind.
    LastRecipients = {};

    if (EditFrom->text().trimmed().isEmpty()) {
        Dialogs::ShowMessage(QStringLiteral("Please enter the From address."));
        return;
    }
    if (!ServerMod->CLConnected) {
        Dialogs::MessageBox(QStringLiteral("Unable to connect to email server."), Dialogs::Title());
        return;
    }
    // The account's own address is checked because it, and not the From box, goes into the queue
    // rows as From_Email. The text of the From box is stored with the mail as mFrom.
    if (!ValidEmail(ServerObj->EMail)) {
        Dialogs::MessageBox(QStringLiteral("Your online account has no valid e-mail address to send from. Enter one "
                                           "in the account settings first."),
                            Dialogs::Title());
        return;
    }
    if (ToCk->isChecked() ? editTo->text().trimmed().isEmpty() : false) {
        Dialogs::MessageBox(QStringLiteral("Please enter the To address."), Dialogs::Title());
        return;
    }
    TBulkBody body;
    try {
        // The page needs the links, so the files go up before it is built, and the transaction is
        // not held open during the transfer.
        if (!VideoFileName->text().isEmpty()) {
            body.VideoLink = UploadBulkFile(VideoFileName->text());
            body.VideoCaption = VideoCaptionFld->text();
        }
        if (!PDFFileName->text().isEmpty()) {
            body.PdfLink = UploadBulkFile(PDFFileName->text());
            body.PdfCaption = PDFCaptionFld->text();
        }
    } catch (const EFtpError &e) {
        if (!e.Message.isEmpty())
            Dialogs::MessageBox(QStringLiteral("The files could not be sent to the file server: ") + e.Message,
                                Dialogs::Title());
        return;
    }
    // Only the plain text is taken; formatting pasted into the box does not reach the mail.
    body.Message = memoMsg->toPlainText();
    const QString page = BulkMailBody(body);

    // Stays null until Commit has returned, so the closing message counts 0 for a mail that was
    // not kept. The queue itself is declared outside the try block so that its sorted addresses
    // outlive the transaction.
    TBulkQueue *done = nullptr;
    std::unique_ptr<TBulkQueue> queue;
    try {
        // The mail and its recipient rows form one unit, and Commit is reached only with at least
        // one recipient queued. If all addresses are turned down, the mail row is not committed
        // either.
        TWork work(ServerMod->CLTransaction);
        const int rec = WriteBulkMail(editSubject->text(), page, EditFrom->text());
        queue = std::make_unique<TBulkQueue>(rec, ServerObj->EMail);
        if (ToCk->isChecked())
            queue->Add(editTo->text());
        else
            MailSelected(*queue);
        // A mail no one receives is not kept.
        if (queue->Queued > 0) {
            work.Commit();
            done = queue.get();
        }
    } catch (const EDatabaseError &e) {
        Dialogs::MessageBox(QStringLiteral("The mail could not be queued on the service, nothing was sent: ")
                                + e.Message,
                            Dialogs::Title());
        return;
    }
    // Copied even when nothing was queued, so the report and LastRecipients still show how the
    // addresses were sorted.
    TBulkRecipients found = queue ? queue->Recipients : TBulkRecipients{};
    LastRecipients = found;
    if (!queue)
        return;
    Dialogs::MessageBox(BulkSentText(found, done ? done->Queued : 0), Dialogs::Title());
}
