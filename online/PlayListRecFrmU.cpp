/*
 * Edits one play list entry, whose source is a file, a live event, an archive or a highlight, and
 * previews it. The caller sets the public members before showing the form; FormShow puts them into
 * the page that fits ItemType, and the change handlers write the user's choices back into them.
 * FName, LFName and LocalFName together say what is played and from where. Events travel through
 * the combo boxes as text that EventItem builds and ReadEvent takes apart. OK checks the values
 * before closing; the upload itself is only marked by flags.
 */
#include "PlayListRecFrmU.h"

#include "ui_PlayListRecFrmU.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>

#include "core/Globals.h"
#include "core/NetDirDlgU.h"
#include "core/ServerModU.h"
#include "core/SetupFrmU.h"
#include "core/SysObjU.h"
#include "online/ServerU.h"
#include "online/WebU.h"
#include "platform/DataSetU.h"
#include "platform/DialogsU.h"
#include "platform/RegistryU.h"
#include "platform/VideoGrabberU.h"

namespace {

// The media server and the streaming credentials are settings of the
// program's key; none is built in.
QString Setting(const char *name, const QString &fallback = QString())
{
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    // The fallback serves only when the key cannot be opened or the value does not exist; a value
    // stored empty is returned empty.
    if (!reg.OpenKeyReadOnly(SysObj->ProgramKey()) || !reg.ValueExists(QLatin1String(name)))
        return fallback;
    return reg.ReadString(QLatin1String(name));
}

std::unique_ptr<TDataSet> Rows(const QString &sql, const QVariantHash &params = {})
{
    auto q = TServerObj::Query(sql);
    // Values are bound by name before the query is opened. The caller owns the open dataset, and
    // its rows last only as long as that pointer.
    for (auto it = params.begin(); it != params.end(); ++it)
        q->ParamByName(it.key()) = it.value();
    q->Open();
    return q;
}

QString Col(TDataSet &q, const char *name)
{
    TField *f = q.FindField(QLatin1String(name));
    // A column the result does not have reads as empty text, the same as an empty value.
    return f ? f->AsString() : QString();
}

QString EventItem(TDataSet &q)
{
    // ReadEvent depends on this exact layout, "12: 345 Name": a colon, one space, the event
    // number, one space, the name. Change the two together.
    return Col(q, "PRODUCERID") + QStringLiteral(": ") + Col(q, "EVENT") + u' ' + Col(q, "ENAME");
}

// Both the module's flag and the server object's own check must agree; the flag is tested first,
// so the second call is skipped when it is false.
bool Connected() { return ServerMod->CLConnected && ServerObj->isCLConnected(); }

// The picker on the media folder with one mask; the chosen path or empty.
QString Pick(const QString &filter)
{
    // The picker is moved only to a media folder that exists; otherwise it opens wherever it was.
    if (QFileInfo(ServerMod->MediaDir).isDir())
        NetDirDlg->SetCurrentDir(ServerMod->MediaDir);
    NetDirDlg->SetFilter(filter);
    // A cancelled picker and one closed without a file name both give an empty path, which the
    // callers take as "leave everything as it is".
    if (Dialogs::ShowModal(NetDirDlg) != mrOk || NetDirDlg->FileName.isEmpty())
        return {};
    return QDir(NetDirDlg->DirName).filePath(NetDirDlg->FileName);
}

} // namespace

TPlayListRecFrm::TPlayListRecFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TPlayListRecFrm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("PlayListRecFrm"));
    SourceCombo = ui->SourceCombo;
    PageControl1 = ui->PageControl1;
    FileTab = ui->FileTab;
    LiveTab = ui->LiveTab;
    ArchiveTab = ui->ArchiveTab;
    HighLightTab = ui->HighLightTab;
    Title_Fld = ui->Title_Fld;
    Duration_Fld = ui->Duration_Fld;
    FName_Fld = ui->FName_Fld;
    Memo_Fld = ui->Memo_Fld;
    Image1 = ui->Image1;
    BrowseBtn = ui->BrowseBtn;
    PlayBtn = ui->PlayBtn;
    StopBtn = ui->StopBtn;
    BitBtn1 = ui->BitBtn1;
    BitBtn2 = ui->BitBtn2;
    AssocCombo = ui->AssocCombo;
    EventCombo = ui->EventCombo;
    aAssocCombo = ui->aAssocCombo;
    aEventCombo = ui->aEventCombo;
    ArchivesCombo = ui->ArchivesCombo;
    HighLightsCombo = ui->HighLightsCombo;
    VideoGrabber1 = ui->VideoGrabber1;
    TrackBar = ui->TrackBar;
    // The tabs are hidden, so the user changes page only through SourceCombo, and its entries must
    // stand in the order of the pages.
    PageControl1->tabBar()->hide();
    // The picture has no click handler of its own here; eventFilter turns a mouse release on it
    // into Image1Click.
    Image1->installEventFilter(this);

    connect(SourceCombo, &QComboBox::activated, this, &TPlayListRecFrm::SourceComboChange);
    // textChanged also fires when FormShow sets the title, which merely writes the same text back
    // to VideoTitle.
    connect(Title_Fld, &QLineEdit::textChanged, this, &TPlayListRecFrm::Title_FldChange);
    // textEdited fires only for typing, so a duration that code puts into the box is not written
    // back to Duration.
    connect(Duration_Fld, &QLineEdit::textEdited, this, [this](const QString &t) { Duration = t; });
    connect(BitBtn1, &QPushButton::clicked, this, &TPlayListRecFrm::BitBtn1Click);
    // The player is stopped before closing, or the preview could run on behind a hidden form.
    connect(BitBtn2, &QPushButton::clicked, this, [this] {
        VideoGrabber1->Stop();
        done(mrCancel);
    });
    connect(BrowseBtn, &QPushButton::clicked, this, &TPlayListRecFrm::BrowseBtnClick);
    connect(AssocCombo, &TDropCombo::DropDown, this, &TPlayListRecFrm::AssocComboDropDown);
    connect(AssocCombo, &QComboBox::activated, this, &TPlayListRecFrm::AssocComboChange);
    connect(EventCombo, &TDropCombo::DropDown, this, &TPlayListRecFrm::EventComboDropDown);
    connect(EventCombo, &QComboBox::activated, this, &TPlayListRecFrm::EventComboChange);
    connect(aAssocCombo, &TDropCombo::DropDown, this, &TPlayListRecFrm::aAssocComboDropDown);
    // An event belongs to its association, so a new association drops the chosen event.
    connect(aAssocCombo, &QComboBox::activated, this, [this] { aEventCombo->setCurrentIndex(-1); });
    connect(aEventCombo, &TDropCombo::DropDown, this, &TPlayListRecFrm::aEventComboDropDown);
    connect(aEventCombo, &QComboBox::activated, this, &TPlayListRecFrm::aEventComboChange);
    connect(ArchivesCombo, &TDropCombo::DropDown, this, &TPlayListRecFrm::ArchivesComboDropDown);
    connect(ArchivesCombo, &QComboBox::activated, this, &TPlayListRecFrm::ArchivesComboChange);
    connect(HighLightsCombo, &TDropCombo::DropDown, this, &TPlayListRecFrm::HighLightsComboDropDown);
    connect(HighLightsCombo, &QComboBox::activated, this, &TPlayListRecFrm::HighLightsComboChange);
    connect(PlayBtn, &QPushButton::clicked, this, &TPlayListRecFrm::PlayBtnClick);
    connect(StopBtn, &QPushButton::clicked, this, &TPlayListRecFrm::StopBtnClick);
    connect(VideoGrabber1, &TVideoGrabber::FrameProgress, this, &TPlayListRecFrm::VideoGrabber1FrameProgress);
    connect(VideoGrabber1, &TVideoGrabber::PlayerEndOfStream, this, &TPlayListRecFrm::VideoGrabber1PlayerEndOfStream);
    // The slider works in whole seconds; fractions are cut off here and in
    // VideoGrabber1FrameProgress alike.
    connect(VideoGrabber1, &TVideoGrabber::DurationChanged, this,
            [this](double secs) { TrackBar->setRange(0, int(secs)); });
    // Without video output the preview says so; the rest of the form works.
    const bool video = TVideoGrabber::VideoOutput();
    PlayBtn->setEnabled(video);
    StopBtn->setEnabled(video);
}

TPlayListRecFrm::~TPlayListRecFrm() = default;

QString TPlayListRecFrm::LiveAddress(const QString &ProducerID)
{
    // The host is a setting with a built-in fallback, while port and path are fixed; producer 12
    // gives an address ending in "PID_12".
    return QStringLiteral("mms://") + Setting("MediaHost", QStringLiteral("media.stadivo.com")) +
           QStringLiteral(":5130/PID_") + ProducerID;
}

bool TPlayListRecFrm::ShowImage(const QString &path)
{
    const QPixmap pic(path);
    // A file that cannot be read as a picture yields a null pixmap. The label then goes back to
    // its prompt, and the false result lets Image1Click refuse the file.
    if (pic.isNull()) {
        Image1->clear();
        Image1->setText(QStringLiteral("Click to choose a feature image"));
        return false;
    }
    Image1->setPixmap(pic);
    return true;
}

void TPlayListRecFrm::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    FormShow();
}

bool TPlayListRecFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Image1 && event->type() == QEvent::MouseButtonRelease) {
        Image1Click();
        // True ends the handling of this release; all other events go on to QDialog.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TPlayListRecFrm::FormShow()
{
    // Without a connection the form opens with its fields untouched, whatever the item's type.
    if (!Connected())
        return;
    Title_Fld->setText(VideoTitle);
    // Page 0, the file page, also serves an ItemType that is none of the three tested below.
    int page = 0;
    if (ItemType == u"Live") {
        page = 1;
        auto q = Rows(QStringLiteral("SELECT * FROM wEvents WHERE ProducerID = :ProducerID AND Event = :Event"),
                      {{QStringLiteral("ProducerID"), PID.toInt()}, {QStringLiteral("Event"), Event.toInt()}});
        if (!q->IsEmpty()) {
            AssocCombo->setCurrentText(Col(*q, "ASSOCIATION"));
            // The list is reduced to the entry's own event, so it shows without loading the
            // others; opening the box fetches the full list.
            EventCombo->clear();
            EventCombo->addItem(EventItem(*q));
        }
    } else if (ItemType == u"Archive") {
        page = 2;
        // For an archive LFName holds the RndName, as ArchivesComboChange stores it. The join to
        // wEvents supplies the association and event name, which wArchives is not asked for.
        auto q = Rows(QStringLiteral("SELECT wArchives.RndName, wEvents.Association, wEvents.EName FROM wArchives, wEvents "
                                     "WHERE wArchives.ProducerID = :ProducerID AND wArchives.Event = :Event AND "
                                     "wArchives.RndName = :RndName AND wEvents.ProducerID = wArchives.ProducerID AND "
                                     "wEvents.Event = wArchives.Event"),
                      {{QStringLiteral("ProducerID"), PID.toInt()},
                       {QStringLiteral("Event"), Event.toInt()},
                       {QStringLiteral("RndName"), LFName}});
        if (!q->IsEmpty()) {
            aAssocCombo->setCurrentText(Col(*q, "ASSOCIATION"));
            aEventCombo->clear();
            aEventCombo->addItem(PID + QStringLiteral(": ") + Event + u' ' + Col(*q, "ENAME"));
            ArchivesCombo->clear();
            ArchivesCombo->addItem(Col(*q, "RNDNAME"));
        }
    } else if (ItemType == u"HighLight") {
        page = 3;
        HighLightsCombo->setCurrentText(LFName);
    } else {
        Duration_Fld->setText(Duration);
        FName_Fld->setText(FName);
    }
    // Setting the index in code does not emit activated, so SourceComboChange does not run and the
    // page has to be set as well.
    SourceCombo->setCurrentIndex(page);
    PageControl1->setCurrentIndex(page);
}

void TPlayListRecFrm::SourceComboChange()
{
    // What is playing belongs to the page being left, so it is stopped first.
    VideoGrabber1->Stop();
    PageControl1->setCurrentIndex(SourceCombo->currentIndex());
}

void TPlayListRecFrm::Title_FldChange() { VideoTitle = Title_Fld->text(); }

void TPlayListRecFrm::BitBtn1Click()
{
    // The order is that of the pages, as in FormShow: page 2 is "Archive".
    static const char *types[] = {"File", "Live", "Archive", "HighLight"};
    const int page = PageControl1->currentIndex();
    // The page in view decides the type, whatever the combo handlers set before. An index outside
    // 0 to 3, such as -1 for no page, counts as "File".
    ItemType = QLatin1String(types[page < 0 || page > 3 ? 0 : page]);
    // Only the file page has a duration box to read; for the others Duration keeps the value it
    // came with.
    if (ItemType == u"File")
        Duration = Duration_Fld->text();
    // The values are looked at before the form closes: nothing is sent while
    // one of them is wrong.
    TPlayListValues v;
    QString why;
    // The converted values in v are dropped here; the call serves as the check, and why carries
    // the text for the user.
    if (!PlayListValues(Duration, PID, Event, v, why)) {
        Dialogs::MessageBox(why, Dialogs::Title());
        return;
    }
    VideoGrabber1->Stop();
    done(mrOk);
}

void TPlayListRecFrm::BrowseBtnClick()
{
    const QString file = Pick(QStringLiteral("All Files|*.*"));
    if (file.isEmpty())
        return;
    // The customer number goes in front of the stored name. The name is settled before any member
    // changes, so a refused file leaves the earlier choice whole.
    const QString name = SafeUploadName(QString::number(ServerObj->CustID) + u'_', file);
    if (name.isEmpty()) {
        Dialogs::MessageBox(QStringLiteral("The file's name cannot be used on the file server."), Dialogs::Title());
        return;
    }
    // From here the members change as a set: LocalFName is the path on this workstation, FName the
    // name on the server, LFName that name under the uploads folder, and UploadFile marks the file
    // for sending.
    LocalFName = file;
    const double secs = TVideoGrabber::FileDuration(file);
    // A negative length means it could not be found, and the box is left empty for typing.
    // Otherwise it is seconds with two decimals in the user's locale: 75.5 shows as "75.50" where
    // the point is the decimal sign.
    Duration = secs >= 0 ? QLocale().toString(secs, 'f', 2) : QString();
    Duration_Fld->setText(Duration);
    FName = name;
    LFName = ServerObj->FTP_UploadsDir + u'/' + FName;
    UploadFile = true;
    FName_Fld->setText(FName);
}

void TPlayListRecFrm::Image1Click()
{
    const QString file = Pick(QStringLiteral("JPEG|*.jpg"));
    if (file.isEmpty())
        return;
    const QString name = SafeUploadName(QString::number(ServerObj->CustID) + u'_', file);
    // The name is tested first, so a picture with an unusable name is never shown. ShowImage does
    // the loading, and its result tells whether the file is a picture.
    if (name.isEmpty() || !ShowImage(file)) {
        Dialogs::MessageBox(QStringLiteral("The picture cannot be used as a feature image."), Dialogs::Title());
        return;
    }
    LocalFImage = file;
    FImage = name;
    // Works like the file's members in BrowseBtnClick, but under the images folder and with its
    // own upload flag.
    LFImage = ServerObj->FTP_ImagesDir + u'/' + FImage;
    UploadImage = true;
}

void TPlayListRecFrm::FillAssociations(QComboBox *box)
{
    if (!Connected())
        return;
    // Clearing the box would lose the user's choice, so the text is kept aside and put back after
    // the refill.
    const QString text = box->currentText();
    box->clear();
    auto q = Rows(QStringLiteral("SELECT Association FROM wAssociations ORDER BY Association ASC"));
    for (q->First(); !q->Eof(); q->Next())
        box->addItem(Col(*q, "ASSOCIATION"));
    box->setCurrentText(text);
}

void TPlayListRecFrm::AssocComboDropDown() { FillAssociations(AssocCombo); }
void TPlayListRecFrm::aAssocComboDropDown() { FillAssociations(aAssocCombo); }

void TPlayListRecFrm::AssocComboChange() { EventCombo->setCurrentIndex(-1); }

void TPlayListRecFrm::FillEvents(QComboBox *box, bool upcoming)
{
    // The flag picks the association box as well as the query: true means the live page, false the
    // archive page.
    const QString association = (upcoming ? AssocCombo : aAssocCombo)->currentText();
    box->clear();
    if (association.isEmpty()) {
        Dialogs::MessageBox(QStringLiteral("You must select an association to lookup events!"), Dialogs::Title());
        return;
    }
    if (!Connected())
        return;
    // Live events must be tournament headers dated after today. Archives take headers and events
    // that are no tournament, of any date; what falls out is a tournament row that is not a
    // header. Both want Broadcast and Remarket set and list the latest first.
    auto q = upcoming ? Rows(QStringLiteral("SELECT ProducerID, Event, EName FROM wEvents WHERE Association = "
                                            ":Association AND (Tournament = :Tournament AND THeader = :THeader) AND "
                                            "Broadcast = :Broadcast AND Remarket = :Remarket AND BDate > CURRENT_DATE "
                                            "ORDER BY BDate DESC"),
                             {{QStringLiteral("Association"), association},
                              {QStringLiteral("Tournament"), true},
                              {QStringLiteral("THeader"), true},
                              {QStringLiteral("Broadcast"), true},
                              {QStringLiteral("Remarket"), true}})
                      : Rows(QStringLiteral("SELECT ProducerID, Event, EName FROM wEvents WHERE Association = "
                                            ":Association AND ((Tournament = :Tournament AND THeader = :THeader) OR "
                                            "Tournament = :Tourney) AND Broadcast = :Broadcast AND Remarket = "
                                            ":Remarket ORDER BY BDate DESC"),
                             {{QStringLiteral("Association"), association},
                              {QStringLiteral("Tournament"), true},
                              {QStringLiteral("THeader"), true},
                              {QStringLiteral("Tourney"), false},
                              {QStringLiteral("Broadcast"), true},
                              {QStringLiteral("Remarket"), true}});
    for (q->First(); !q->Eof(); q->Next())
        box->addItem(EventItem(*q));
}

void TPlayListRecFrm::EventComboDropDown() { FillEvents(EventCombo, true); }
void TPlayListRecFrm::aEventComboDropDown() { FillEvents(aEventCombo, false); }

bool TPlayListRecFrm::ReadEvent(const QString &text)
{
    const qsizetype colon = text.indexOf(u':');
    // Text without a colon, such as an empty box, is refused before any member is changed.
    if (colon < 0)
        return false;
    PID = text.left(colon).trimmed();
    // Skips the colon and the space after it. For "12: 345 State Finals" the colon is at 2, so the
    // rest starts at 4: PID is "12", Event "345" and EName "State Finals".
    const QString rest = text.mid(colon + 2);
    Event = rest.section(u' ', 0, 0);
    EName = rest.section(u' ', 1);
    return true;
}

void TPlayListRecFrm::EventComboChange()
{
    if (!ReadEvent(EventCombo->currentText()))
        return;
    // A live entry has no file, so the names left from a file chosen earlier are cleared and
    // LFName becomes the stream's address.
    FName.clear();
    LocalFName.clear();
    LFName = LiveAddress(PID);
    ItemType = QStringLiteral("Live");
}

void TPlayListRecFrm::aEventComboChange()
{
    // The archive chosen before belonged to another event, so it is dropped. FName and LFName
    // follow only once an archive is picked.
    if (ReadEvent(aEventCombo->currentText()))
        ArchivesCombo->setCurrentIndex(-1);
}

void TPlayListRecFrm::ArchivesComboDropDown()
{
    // PID and Event are filled by ReadEvent or by the caller; until then there is nothing to list,
    // and the box keeps what it shows.
    if (PID.isEmpty() || Event.isEmpty())
        return;
    ArchivesCombo->clear();
    if (!Connected())
        return;
    auto q = Rows(QStringLiteral("SELECT Description FROM wArchives WHERE ProducerID = :ProducerID AND Event = :Event "
                                 "ORDER BY Description ASC"),
                  {{QStringLiteral("ProducerID"), PID.toInt()}, {QStringLiteral("Event"), Event.toInt()}});
    for (q->First(); !q->Eof(); q->Next())
        ArchivesCombo->addItem(Col(*q, "DESCRIPTION"));
}

void TPlayListRecFrm::ArchivesComboChange()
{
    if (ArchivesCombo->currentText().isEmpty() || !ServerMod->CLConnected)
        return;
    auto q = Rows(QStringLiteral("SELECT RndName FROM wArchives WHERE ProducerID = :ProducerID AND Event = :Event AND "
                                 "Description = :Description"),
                  {{QStringLiteral("ProducerID"), PID.toInt()},
                   {QStringLiteral("Event"), Event.toInt()},
                   {QStringLiteral("Description"), ArchivesCombo->currentText()}});
    // The description is what the user sees, but the entry needs the stored name. With none or
    // several rows the choice is not clear, and the earlier names stay.
    if (q->RecordCount() != 1)
        return;
    LocalFName.clear();
    FName = LFName = Col(*q, "RNDNAME");
}

void TPlayListRecFrm::HighLightsComboDropDown()
{
    // The list is loaded once; as long as it holds an entry, opening the box again does not query
    // the server.
    if (HighLightsCombo->count() > 0 || !ServerMod->CLConnected)
        return;
    auto q = Rows(QStringLiteral("SELECT Rec, VideoName FROM videobookmarks WHERE Deleted = :Deleted AND Public = :Public "
                                 "ORDER BY VideoName ASC"),
                  {{QStringLiteral("Deleted"), false}, {QStringLiteral("Public"), true}});
    // Bookmarks without a name are skipped. The rest read as number, space, name, which
    // HighLightsComboChange splits again.
    for (q->First(); !q->Eof(); q->Next())
        if (!Col(*q, "VIDEONAME").isEmpty())
            HighLightsCombo->addItem(Col(*q, "REC") + u' ' + Col(*q, "VIDEONAME"));
}

void TPlayListRecFrm::HighLightsComboChange()
{
    const QString text = HighLightsCombo->currentText();
    if (text.isEmpty())
        return;
    // Cut at the first space only, so names may hold spaces: "57 Long Run" gives number 57 and the
    // name "Long Run".
    HighLightNumber = text.section(u' ', 0, 0).toInt();
    FName = LFName = text.section(u' ', 1);
    ItemType = QStringLiteral("HighLight");
    LocalFName.clear();
}

void TPlayListRecFrm::Preview(const QString &source)
{
    // The old playback ends before the source changes, and the credentials must be in place before
    // Play opens the stream. They are read from the settings each time, so a changed setting
    // applies to the next preview.
    VideoGrabber1->Stop();
    VideoGrabber1->SetSource(source);
    VideoGrabber1->SetCredentials(Setting("StreamUser"), Setting("StreamPassword"));
    VideoGrabber1->Play();
}

void TPlayListRecFrm::PlayBtnClick()
{
    QWidget *page = PageControl1->currentWidget();
    if (page == FileTab) {
        VideoGrabber1->Close();
        TrackBar->setEnabled(true);
        VideoGrabber1->SetSource(LocalFName);
        // A local file needs no login; this removes the credentials an earlier stream preview left
        // in the player.
        VideoGrabber1->SetCredentials(QString(), QString());
        VideoGrabber1->Play();
    } else if (page == LiveTab) {
        Preview(LFName);
    } else if (page == ArchiveTab) {
        ArchiveClips = ServerObj->ArchiveClips(PID, Event, ArchivesCombo->currentText());
        // An archive can consist of several clips. The first starts here, and
        // VideoGrabber1PlayerEndOfStream carries on from ClipIndex.
        ClipIndex = 0;
        // value(0) gives an empty source when the archive has no clips, where at(0) would be out
        // of range.
        Preview(ArchiveClips.value(0));
    } else if (page == HighLightTab && ServerMod->Internet) {
        auto q = Rows(QStringLiteral("SELECT FileName, StartPointer, EndPointer FROM VideoBookmarkups WHERE Rec = :Rec"),
                      {{QStringLiteral("Rec"), HighLightNumber}});
        if (q->IsEmpty())
            return;
        StartPointer = q->FieldByName(QStringLiteral("STARTPOINTER"))->AsFloat();
        EndPointer = q->FieldByName(QStringLiteral("ENDPOINTER"))->AsFloat();
        VideoGrabber1->Close();
        // The start position is set after Close and before Preview, so that playback begins at the
        // bookmark and not at the start of the recording.
        VideoGrabber1->SetStartPosition(StartPointer);
        Preview(Col(*q, "FILENAME"));
    }
}

void TPlayListRecFrm::StopBtnClick() { VideoGrabber1->Stop(); }

void TPlayListRecFrm::VideoGrabber1FrameProgress(double position)
{
    if (TrackBar->isEnabled())
        TrackBar->setValue(int(position));
    // The end of a highlight is kept here, as the recording itself runs on. An EndPointer of 0
    // sets no end; with 90, the first progress report at 90 or later stops it.
    if (PageControl1->currentWidget() == HighLightTab && EndPointer > 0 && position >= EndPointer)
        VideoGrabber1->Stop();
}

void TPlayListRecFrm::VideoGrabber1PlayerEndOfStream()
{
    // Only archives continue with another clip; on the other pages the end of the stream is the
    // end.
    if (PageControl1->currentWidget() != ArchiveTab)
        return;
    ++ClipIndex;
    // With three clips the index goes 0, 1, 2; at 3 nothing more is started, and the next Play
    // begins again at 0.
    if (ClipIndex < ArchiveClips.size())
        Preview(ArchiveClips.at(ClipIndex));
}
