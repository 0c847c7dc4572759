// The STADIVO page against the service's stand-in and the FTP peer: the
// producer's channels from new to deleted, another account's channel
// refused, the playlist items with their uploads, the events list with and
// without an association, the comments print, and the enabled state of the
// online commands.

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

#include "core/Globals.h"
#include "core/NetDirDlgU.h"
#include "core/PrnObjects.h"
#include "core/ServerModU.h"
#include "core/SetupFrmU.h"
#include "core/SysObjU.h"
#include "events/EventsU.h"
#include "mainwindow/MainFrmU.h"
#include "online/ChannelFrmU.h"
#include "online/CLWebModU.h"
#include "online/PlayListRecFrmU.h"
#include "online/ServerU.h"
#include "online/WebU.h"
#include "platform/DBGridU.h"
#include "platform/DataSetU.h"
#include "platform/PrinterU.h"
#include "platform/VideoGrabberU.h"
#include "testing/OnlineServiceU.h"
#include "testing/ProgramU.h"
#include "testing/WindowU.h"

using namespace Testing;

namespace {

// Me and MyCust are the producer and customer that init() signs the program in as. The SQL and the
// expected rows below spell the same values out as 7, 70 and PID_7, so a change here has to be
// made there too.
const int Me = 7;
const int MyCust = 70;

// Both the object name and the type T have to match, otherwise findChild gives null. A widget
// renamed in the main window therefore has to be renamed in the calls below.
template <class T> T *Child(const char *name) { return MainFrm->findChild<T *>(QLatin1String(name)); }

} // namespace

// Each test calls the main window's handlers or WebObj directly, lets the recorder answer the
// dialogs they open, and then compares the service's tables, the recorded texts and the widgets.
// The service connection lasts for the whole run, while the window and the recorder are built anew
// for each test.
class TestWebPages : public QObject {
    Q_OBJECT

    std::unique_ptr<TOnlineService> Online;
    // Members are destroyed in reverse order of declaration, so the recorder goes before the
    // window and the window before the service it is connected to. cleanup() keeps the same order.
    std::unique_ptr<TConnectedWindow> W;
    std::unique_ptr<TDialogRecorder> Rec;
    QString Folder; // this run's folders on the FTP peer

    QSqlDatabase Db() const { return Online->Db(); }
    // Each row comes back as one string with its columns joined by "|", so the tests take single
    // columns out with section() and compare whole rows as text.
    QStringList Rows(const QString &sql) const { return ServiceRows(Db(), sql, true); }

    // The channel dialog answered with a description.
    void ChannelForm(const QString &description)
    {
        // The handler runs when the dialog opens, after this method has returned, so the
        // description is captured by value. Forms other than ChannelFrm are left untouched.
        Rec->FillForms([description](QDialog *d) {
            if (d != ChannelFrm)
                return;
            ChannelFrm->Description->setText(description);
            // Typed as 25.50, the amount is read back from the service as 25.5 in
            // channelLifeCycle.
            ChannelFrm->SeasonAmt->setText(QStringLiteral("25.50"));
            ChannelFrm->OKBtn->click();
        });
    }

    // Opening the page also loads the channels. init() leaves the channel at 0, and after this
    // call a customer's existing channel is current and its playlists exist, so rows a test needs
    // on the page must be inserted before it.
    void ShowChannelPage()
    {
        MainFrm->RaceControl->setTabVisible(MainFrm->RaceControl->indexOf(MainFrm->WebTab), true);
        MainFrm->RaceControl->setCurrentWidget(MainFrm->WebTab);
        MainFrm->WebControl->setCurrentWidget(Child<QWidget>("MyChannelTab"));
    }

    // init() switches FTP off, so a test that uploads has to call this first. The peer's root is
    // reached as a local directory too, which lets the tests create the folder and look for the
    // uploaded files on disk.
    void Ftp()
    {
        const TPeers p = Peers();
        ServerObj->FTP_Enabled = true;
        ServerObj->FTP_Host = p.FtpHost;
        ServerObj->FTP_Port = p.FtpPort;
        ServerObj->FTP_Username = p.FtpUser;
        ServerObj->FTP_Password = p.FtpPassword;
        ServerObj->FTP_ChannelsDir = Folder;
        // The public folder is given with a backslash. For process 4242 it is
        // "channels4242\PID_7", while the files are looked for under channels4242/PID_7/PID_7.
        ServerObj->FTP_ChannelsPubDir = Folder + QStringLiteral("\\PID_7");
        ServerObj->FTP_BannersDir = Folder;
        ServerObj->FTP_UploadsDir = QStringLiteral("uploads");
        ServerObj->FTP_ImagesDir = QStringLiteral("images");
        QVERIFY(QDir().mkpath(p.FtpRoot + u'/' + Folder));
    }
    // Playlist media: the upload's producer folder inside the producer's
    // channel folder.
    QString Uploaded(const QString &name) const
    {
        return Peers().FtpRoot + u'/' + Folder + QStringLiteral("/PID_7/PID_7/") + name;
    }

private slots:
    // Runs once before the first test. If a check fails here, Qt Test runs none of the test
    // functions, so they can use Online without testing it.
    void initTestCase()
    {
        REQUIRE_PEER(TOnlineService::Available(), "online service stand-in");
        Online = std::make_unique<TOnlineService>();
        QVERIFY2(Online->Open(), qPrintable(Online->Error()));
        // The process number keeps two runs against the same FTP peer out of each other's folders,
        // and lets cleanup() delete the whole folder.
        Folder = QStringLiteral("channels%1").arg(QCoreApplication::applicationPid());
    }

    // Runs before each test. The service's rows are reset first, then the window is built, and
    // only then is the session set by hand on the global objects. A test may change Internet,
    // Channel or the FTP switch without putting them back, because they are set again here.
    void init()
    {
        QVERIFY(Online->Reset());
        W = std::make_unique<TConnectedWindow>();
        Rec = std::make_unique<TDialogRecorder>();
        Online->ConnectProgram();
        ServerMod->Internet = true;
        ServerObj->CustID = MyCust;
        ServerObj->ProducerID = Me;
        ServerObj->PubPoint = QStringLiteral("PID_7");
        ServerObj->FTP_Enabled = false;
        // With no channel chosen, a test that finds one current afterwards knows that the page
        // picked it.
        ServerObj->Channel = 0;
        SysObj->Association = QStringLiteral("NBHA");
        WebObj->Association = QStringLiteral("NBHA");
        WebObj->Event = 0;
        WebObj->EClass.clear();
    }

    // Qt Test calls this after a failed test or a failed init() as well, so the tidying belongs
    // here and not at the end of a test, where a failed QVERIFY would skip it.
    void cleanup()
    {
        if (ServerMod)
            ServerMod->Caldrith->Close();
        // The recorder is released before the window, the reverse of the order in which init()
        // made them.
        Rec.reset();
        W.reset();
        if (Peers().HasFtp())
            QDir(Peers().FtpRoot + u'/' + Folder).removeRecursively();
    }

    // ------------------------------------------------------------ channels

    void channelLifeCycle()
    {
        ShowChannelPage();
        ChannelForm(QStringLiteral("Finals"));
        // The answer is queued before the handler is called, because the handler returns only once
        // its dialogs are closed.
        Rec->Answer(mrYes); // "Create a New Channel?"
        MainFrm->NewChannelBtnClick();
        const QStringList made = Rows("SELECT Channel, CustID, Description, PaySeasonAmt, PlayRec, FeatRec FROM wChannels");
        QCOMPARE(made.size(), 1);
        // The service assigns the channel number, so it is read from the row and used in the later
        // comparisons instead of a fixed value.
        const int channel = made.first().section(u'|', 0, 0).toInt();
        QCOMPARE(ServerObj->Channel, channel);
        QCOMPARE(MainFrm->ChannelCombo->currentText(), QString::number(channel) + QStringLiteral(" Finals"));
        // Both playlists made on the first refresh and linked from the channel.
        const QStringList lists = Rows("SELECT Rec, Description, CustID, ProducerID, Association FROM wPlayList ORDER BY Rec");
        // Ordered by Rec, the playlist made first comes first: lists[0] is the PlayList and
        // lists[1] the Features list.
        QCOMPARE(lists.size(), 2);
        QCOMPARE(lists[0].section(u'|', 1), QStringLiteral("Finals PlayList|70|7|NBHA"));
        QCOMPARE(lists[1].section(u'|', 1), QStringLiteral("Finals Features|70|7|NBHA"));
        // The channel's row must end in the two playlist keys, PlayRec and then FeatRec. With keys
        // 1 and 2 the expected text is "70|Finals|25.5|1|2".
        QCOMPARE(made.first().section(u'|', 1),
                 QStringLiteral("70|Finals|25.5|") + lists[0].section(u'|', 0, 0) + u'|' + lists[1].section(u'|', 0, 0));
        QCOMPARE(SysObj->PlayRec, lists[0].section(u'|', 0, 0).toInt());
        // A second refresh makes nothing more.
        MainFrm->RefreshChannelsBtnClick();
        QCOMPARE(Rows("SELECT COUNT(*) FROM wPlayList"), QStringList{"2"});

        // The same description again: the row is made, the current channel
        // and the box stay.
        Rec->Clear();
        ChannelForm(QStringLiteral("Finals"));
        Rec->Answer(mrYes);
        MainFrm->NewChannelBtnClick();
        QCOMPARE(Rows("SELECT COUNT(*) FROM wChannels WHERE Description = 'Finals'"), QStringList{"2"});
        QCOMPARE(ServerObj->Channel, channel);
        QCOMPARE(MainFrm->ChannelCombo->count(), 1);
        QCOMPARE(MainFrm->ChannelCombo->currentText(), QString::number(channel) + QStringLiteral(" Finals"));
        // The duplicate is removed straight from the table so that the queries below, which have
        // no WHERE clause, find a single channel again.
        Service(Db(), QStringLiteral("DELETE FROM wChannels WHERE Channel <> ?"), {channel});

        // Modified: the program's date format is left alone.
        const QString dateFormat = QLocale().dateFormat(QLocale::ShortFormat);
        ChannelForm(QStringLiteral("Finals 2026"));
        Rec->Answer(mrYes);
        MainFrm->ModifyChannelBtnClick();
        QCOMPARE(Rows("SELECT Description FROM wChannels"), QStringList{"Finals 2026"});
        QCOMPARE(MainFrm->ChannelCombo->currentText(), QString::number(channel) + QStringLiteral(" Finals 2026"));
        // A default QLocale takes the program's default locale, so a date format switched for the
        // channel's dates and not put back would show here.
        QCOMPARE(QLocale().dateFormat(QLocale::ShortFormat), dateFormat);

        // An empty description is taken on a change.
        ChannelForm(QString());
        Rec->Answer(mrYes);
        MainFrm->ModifyChannelBtnClick();
        // A list holding one empty string means one row with an empty description. A missing row
        // would give an empty list and fail.
        QCOMPARE(Rows("SELECT Description FROM wChannels"), QStringList{""});
        ChannelForm(QStringLiteral("Finals 2026"));
        Rec->Answer(mrYes);
        MainFrm->ModifyChannelBtnClick();

        // Deleting the only channel empties the box; its events and
        // playlists stay, and so does the number until the page reads the box.
        Service(Db(), QStringLiteral("INSERT INTO wPlayListDet (PlayRec, VSlot, VideoTitle) VALUES (?, 1, 'Clip')"),
                {SysObj->PlayRec});
        // The playlist item and this event link give both detail tables a row. Without them the
        // check that nothing but the channel was deleted would find empty tables and fail.
        Service(Db(), QStringLiteral("INSERT INTO wChannelsDet (Channel, ProducerID, Event) VALUES (?, 7, 3)"), {channel});
        // The items are loaded first, so that the dataset found closed after the deletion was
        // closed by it and had not simply never been opened.
        WebObj->RefreshPlayListItems();
        QCOMPARE(CLWebMod->DataSet("ChPlayList")->RecordCount(), 1);
        Rec->Answer(mrYes); // "Delete Channel?"
        MainFrm->DelChannelBtnClick();
        QCOMPARE(Rows("SELECT COUNT(*) FROM wChannels"), QStringList{"0"});
        for (const char *t : {"wPlayList", "wPlayListDet", "wChannelsDet"})
            QVERIFY(Rows(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(t)) != QStringList{"0"});
        QCOMPARE(MainFrm->ChannelCombo->count(), 0);
        QVERIFY(MainFrm->ChannelCombo->currentText().isEmpty());
        QCOMPARE(ServerObj->Channel, channel);
        QVERIFY(!CLWebMod->DataSet("ChPlayList")->Active());
        // With no channel the commands say so.
        Rec->Clear();
        MainFrm->DelChannelBtnClick();
        MainFrm->NewRecordBtnClick();
        MainFrm->ShareChannelBtnClick();
        // The whole list is compared, so a confirmation question asked by any of the three
        // commands would fail the test as well.
        QCOMPARE(Rec->Texts(), (QStringList{"No Channel to Delete!", "No Channel to work with!", "No Channel to link to!"}));
    }

    void anotherProducersChannelIsRefused()
    {
        Service(Db(), "INSERT INTO wChannels (Channel, CustID, Description) VALUES (500, 99, 'Theirs')");
        Service(Db(), "INSERT INTO wChannels (Channel, CustID, Description) VALUES (501, 70, 'Mine')");
        ShowChannelPage();
        // Channel 500 has the lower number but belongs to customer 99, so the page must have
        // chosen by customer to arrive at 501.
        QCOMPARE(ServerObj->Channel, 501);
        // Typed into the box.
        MainFrm->ChannelCombo->setEditText(QStringLiteral("500 Theirs"));
        // ChangePages reads the channel from the text in the box. The refused number must not
        // replace the current one.
        WebObj->ChangePages(CurrentWebEvent());
        QCOMPARE(ServerObj->Channel, 501);
        QVERIFY(Rec->Saw(QStringLiteral("\"500 Theirs\" is not one of your channels.")));
        // Made current by any other way, nothing of it is read or changed.
        ServerObj->Channel = 500;
        WebObj->RefreshChannel(QStringLiteral("BDate"), QStringLiteral("DESC"));
        QVERIFY(CLWebMod->wChannels->IsEmpty());
        // The dialog's answer is prepared although no dialog is expected. If ModifyChannel did go
        // ahead, "Mine now" would reach the row and the comparison below would show it.
        ChannelForm(QStringLiteral("Mine now"));
        WebObj->ModifyChannel();
        WebObj->DeleteChannel();
        // Channel 500 ends with an empty PlayRec: no playlist was made for it, even while it was
        // current. Channel 501 has 1, the first playlist made after the reset, from when the page
        // was opened.
        QCOMPARE(Rows("SELECT Channel, CustID, Description, PlayRec FROM wChannels ORDER BY Channel"),
                 (QStringList{"500|99|Theirs|", "501|70|Mine|1"}));
        QVERIFY(Rec->Saw(QStringLiteral("The channel was not deleted: it is not one of your channels.")));
    }

    // ------------------------------------------------------------ playlist items

    void playlistItemsAndTheirUploads()
    {
        REQUIRE_PEER(Peers().HasFtp(), "FTP server");
        Ftp();
        const QString media = W->Home.Root() + QStringLiteral("/Media");
        QVERIFY(QDir().mkpath(media));
        const QString clip = media + QStringLiteral("/clip one.mp4");
        // ffmpeg makes a real clip of two seconds, 64x48 at 5 frames a second. Where it is missing
        // or fails, plain bytes take its place, since the test checks only that the file arrives
        // under the right name.
        if (RunProgram(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=duration=2:size=64x48:rate=5",
                                                  clip}) != 0)
            Write(clip, QByteArray("not a video"));
        QImage(8, 8, QImage::Format_RGB32).save(media + QStringLiteral("/feature.jpg"));
        ServerMod->MediaDir = media + u'/';
        // The channel must be in the table before the page opens, because opening the page makes
        // the playlists, and the items below go into the one in SysObj->PlayRec.
        Service(Db(), "INSERT INTO wChannels (Channel, CustID, Description) VALUES (501, 70, 'Mine')");
        Service(Db(), "INSERT INTO wEvents (ProducerID, Association, Event, EName) VALUES (7, 'NBHA', 3, 'Spring')");
        ShowChannelPage();
        QVERIFY(SysObj->PlayRec > 0);

        // The user's way through the editor: a source, a file, a picture.
        QString source = QStringLiteral("Upload File");
        QString duration;
        bool browse = true;
        // source, duration and browse are captured by reference, so the steps below change what
        // the editor is filled with by setting these variables before the next newItem().
        Rec->FillForms([&](QDialog *d) {
            if (d == NetDirDlg) {
                NetDirDlg->SetCurrentDir(media);
                // The same file dialog serves the video and the picture. While the editor's FName
                // is empty it is the video's turn, and after that the picture's. Later steps clear
                // FName so that the video is chosen again.
                NetDirDlg->FNameFld->setText(PlayListRecFrm->FName.isEmpty() && browse ? QStringLiteral("clip one.mp4")
                                                                                       : QStringLiteral("feature.jpg"));
                NetDirDlg->OkBtn->click();
                return;
            }
            if (d != PlayListRecFrm)
                return;
            TPlayListRecFrm &f = *PlayListRecFrm;
            f.Title_Fld->setText(QStringLiteral("Item ") + source);
            if (browse) {
                f.BrowseBtn->click();
                QTest::mouseClick(f.Image1, Qt::LeftButton);
            }
            // The source is chosen after browsing on purpose: a live event then still has a file
            // picked in the editor, and the test can show that it is not sent.
            f.SourceCombo->setCurrentIndex(f.SourceCombo->findText(source));
            f.SourceComboChange();
            if (source == u"Live Event") {
                f.AssocCombo->setCurrentText(QStringLiteral("NBHA"));
                // The entry reads as producer, colon, event number and name. "7: 3 Spring" has to
                // be stored as ProducerID 7 and Event 3.
                f.EventCombo->addItem(QStringLiteral("7: 3 Spring"));
                f.EventCombo->setCurrentIndex(0);
                f.EventComboChange();
            }
            if (!duration.isEmpty())
                f.Duration_Fld->setText(duration);
            f.BitBtn1->click();
            // If BitBtn1 leaves the editor open, BitBtn2 is clicked so that the modal dialog ends
            // and NewRecordBtnClick can return.
            if (f.isVisible())
                f.BitBtn2->click();
        });

        const auto newItem = [this] {
            Rec->Answer(mrYes); // "Create a New PlayList Record?"
            MainFrm->NewRecordBtnClick();
        };
        newItem();
        // The uploaded name is the customer number, an underscore and the file's name with the
        // space replaced: "clip one.mp4" becomes "70_clip_one.mp4". On failure the recorded
        // messages are printed.
        QVERIFY2(QFile::exists(Uploaded(QStringLiteral("70_clip_one.mp4"))), qPrintable(Rec->Texts().join(u'|')));
        QVERIFY(QFile::exists(Uploaded(QStringLiteral("70_feature.jpg"))));
        // The stored paths begin with the configured uploads and images directories, although on
        // the peer both files lie in the one folder that Uploaded() names.
        QCOMPARE(Rows("SELECT VSlot, ItemType, FName, LFName, FImage, LFImage FROM wPlayListDet"),
                 QStringList{"1|File|70_clip_one.mp4|uploads/70_clip_one.mp4|70_feature.jpg|images/70_feature.jpg"});

        // A live event sends no video, even after a file was browsed.
        QFile::remove(Uploaded(QStringLiteral("70_clip_one.mp4")));
        source = QStringLiteral("Live Event");
        PlayListRecFrm->FName.clear();
        newItem();
        QVERIFY(!QFile::exists(Uploaded(QStringLiteral("70_clip_one.mp4"))));
        QCOMPARE(Rows("SELECT VSlot, ItemType, ProducerID, Event, LocalFName FROM wPlayListDet WHERE VSlot = 2"),
                 QStringList{"2|Live|7|3|"});
        // For a live event LFName holds an address ending in the publishing point from init(), not
        // a path in the uploads directory.
        QVERIFY(Rows("SELECT LFName FROM wPlayListDet WHERE VSlot = 2").first().endsWith(QStringLiteral(":5130/PID_7")));

        // A third, then the second deleted: the next is the highest plus one.
        browse = false;
        source = QStringLiteral("Upload File");
        newItem();
        WebObj->RefreshPlayListItems();
        // Grid rows count from 0, so row 1 is the item in slot 2. Slots 1 and 3 remain and the
        // next item gets 3 + 1 = 4. Numbering by count would give 2 + 1 = 3, which is taken.
        MainFrm->findChild<TDBGrid *>(QStringLiteral("PlaylistGrid"))->selectRow(1);
        Rec->Answer(mrYes); // "Delete PlayList Record?"
        MainFrm->DeletePlaylistBtnClick();
        newItem();
        QCOMPARE(Rows("SELECT VSlot FROM wPlayListDet ORDER BY VSlot"), (QStringList{"1", "3", "4"}));

        // A duration that is not a number: the editor says so, nothing is sent.
        Rec->Clear();
        // Browsing is switched on again and FName cleared so that there is a video to send. Its
        // absence on the peer then shows that the duration was checked before the upload.
        browse = true;
        duration = QStringLiteral("two minutes");
        PlayListRecFrm->FName.clear();
        newItem();
        QVERIFY(Rec->Saw(QStringLiteral("The duration \"two minutes\" is not a number of seconds.")));
        QVERIFY(!QFile::exists(Uploaded(QStringLiteral("70_clip_one.mp4"))));
        // Still the three items in slots 1, 3 and 4.
        QCOMPARE(Rows("SELECT COUNT(*) FROM wPlayListDet"), QStringList{"3"});
    }

    void thePreviewSaysWhenThereIsNoVideoOutput()
    {
        // Tests run offscreen: no video output, and the editor still works.
        QVERIFY(!TVideoGrabber::VideoOutput());
        QVERIFY(!PlayListRecFrm->PlayBtn->isEnabled());
        QCOMPARE(PlayListRecFrm->VideoGrabber1->Notice(),
                 QStringLiteral("This machine has no video output: the preview is not available."));
    }

    // ------------------------------------------------------------ online pages

    void theEventsListWithAndWithoutAnAssociation()
    {
        Service(Db(), "INSERT INTO wProducers (ProducerID, CustID, Association) VALUES (7, 70, 'NBHA')");
        // Both producers belong to NBHA, so event 5 can be kept out of the list only by its
        // producer, not by its association.
        Service(Db(), "INSERT INTO wProducers (ProducerID, CustID, Association) VALUES (8, 80, 'NBHA')");
        const QString e = QStringLiteral("INSERT INTO wEvents (ProducerID, Association, Event, EName, Tournament, THeader) "
                                         "VALUES (%1, '%2', %3, '%4', %5, %6)");
        Service(Db(), e.arg(7).arg("NBHA").arg(1).arg("Spring").arg("FALSE").arg("FALSE"));
        Service(Db(), e.arg(7).arg("WPRA").arg(2).arg("Summer").arg("FALSE").arg("FALSE"));
        Service(Db(), e.arg(7).arg("NBHA").arg(3).arg("Cup").arg("TRUE").arg("TRUE"));
        // Event 4 has Tournament true and THeader false, and neither list shows it. Event 3 has
        // both true and is listed.
        Service(Db(), e.arg(7).arg("NBHA").arg(4).arg("Cup game").arg("TRUE").arg("FALSE"));
        Service(Db(), e.arg(8).arg("NBHA").arg(5).arg("Theirs").arg("FALSE").arg("FALSE"));
        // Walks the dataset from the first row to the last, so the result also checks the order,
        // and leaves the cursor at the end.
        const auto listed = [] {
            QStringList out;
            TQuery &q = *CLWebMod->wEvents;
            for (q.First(); !q.Eof(); q.Next())
                out << q.FieldByName("ASSOCIATION")->AsString() + u' ' + q.FieldByName("EVENT")->AsString();
            return out;
        };
        Child<QComboBox>("wAssocCombo")->setEditText(QString());
        WebObj->RefreshEvents();
        QCOMPARE(listed(), (QStringList{"NBHA 3", "NBHA 1", "WPRA 2"}));
        Child<QComboBox>("wAssocCombo")->setEditText(QStringLiteral("NBHA"));
        WebObj->RefreshEvents();
        QCOMPARE(listed(), (QStringList{"NBHA 3", "NBHA 1"}));

        // Offline the list and the reloads say so before querying.
        ServerMod->CLConnected = false;
        Rec->Clear();
        MainFrm->wEventsComboDropDown();
        MainFrm->WebRefreshBtnClick();
        QCOMPARE(Rec->Texts(), (QStringList{"Unable to process, you are not connected to Stadivo.",
                                            "Unable to process, you are not connected to Stadivo."}));
    }

    // The MEMBERS page: the association's members with their contact data
    // in the page's fourteen columns, reloaded by Refresh from the keyboard;
    // its print button prints the chosen points rows, and asks for one.
    void theMembersPageShowsItsColumns()
    {
        // The account number is stored with the member so that the check on the cells below can
        // prove that the page does not show it.
        Service(Db(), "INSERT INTO wNames (CustID, RName, Address, City, State, Zip, DOB, Phone, EMail, Account_Number) "
                      "VALUES (501, 'Ann Able', '1 Arena Rd', 'Mesa', 'AZ', '85201', '1990-04-01', '555-0101', "
                      "'ann@example.org', '12345678')");
        Service(Db(), "INSERT INTO wMembers (Rec, CustID, Association, State, District, Member, Horse, Status, StartDate, "
                      "EndDate) VALUES (1, 501, 'NBHA', 'AZ', '3', 'M-77', 'Dash', 'Active', '2026-01-01', '2026-12-31')");
        // The same person also belongs to WPRA. A list not limited to the current association
        // would have two rows, not one.
        Service(Db(), "INSERT INTO wMembers (Rec, CustID, Association, Status) VALUES (2, 501, 'WPRA', 'Active')");
        MainFrm->RaceControl->setTabVisible(MainFrm->RaceControl->indexOf(MainFrm->AssocMembersTab), true);
        MainFrm->RaceControl->setCurrentWidget(MainFrm->AssocMembersTab);
        auto *refresh = Child<QPushButton>("RefreshMembersBtn");
        refresh->setFocus();
        QTest::keyClick(refresh, Qt::Key_Space);
        auto *grid = Child<TDBGrid>("AssocGrid");
        QStringList titles, cells;
        // Titles and the first row's cells are gathered by the same zero-based index, so cell 4
        // stands under NAME, 6 under ADDRESS, 9 under ZIP and 13 under PHONE.
        for (int c = 0; c < grid->model()->columnCount(); ++c) {
            titles << grid->model()->headerData(c, Qt::Horizontal).toString();
            cells << grid->model()->index(0, c).data().toString();
        }
        QCOMPARE(titles, (QStringList{"STATUS", "START", "EXPIRES", "CUSTID", "NAME", "HORSE", "ADDRESS", "CITY", "STATE",
                                      "ZIP", "DISTRICT", "DOB", "DUES", "PHONE"}));
        QCOMPARE(grid->model()->rowCount(), 1);
        QCOMPARE(cells.at(4), QStringLiteral("Ann Able"));
        QCOMPARE(cells.at(6), QStringLiteral("1 Arena Rd"));
        QCOMPARE(cells.at(9), QStringLiteral("85201"));
        QCOMPARE(cells.at(13), QStringLiteral("555-0101"));
        QVERIFY(!cells.join(u'|').contains(QStringLiteral("12345678")));

        Rec->Clear();
        auto *print = Child<QAbstractButton>("PrintMembersBtn");
        QCOMPARE(print->toolTip(), QStringLiteral("Print members"));
        QTest::keyClick(print, Qt::Key_Space);
        QCOMPARE(Rec->Texts(), QStringList{"No points record has been selected."});
    }

    void theShareLinksAreEncoded()
    {
        Service(Db(), "INSERT INTO wDefaults (Company, PlayerCode) VALUES ('stadivo', 'https://play.example/p')");
        // The name contains spaces and an ampersand. Left as it is, the ampersand would end the
        // assoc value in the link and start another parameter; encoded, it becomes %26 and each
        // space %20.
        Child<QComboBox>("wAssocCombo")->setEditText(QStringLiteral("Big & Tall"));
        QString link;
        Rec->FillForms([&link](QDialog *d) {
            // The link is copied while the dialog is open. Hiding the dialog then ends its modal
            // loop, so ShareScheduleBtnClick can return.
            link = d->findChild<QLineEdit *>(QStringLiteral("Code_Fld"))->text();
            d->hide();
        });
        MainFrm->ShareScheduleBtnClick();
        QCOMPARE(link, QStringLiteral("https://play.example/p?prodid=7&assoc=Big%20%26%20Tall"));
    }

    void theCommentsPrintRepeatsItsHeadingAfterAPageBreak()
    {
        // Ninety comments are meant to overflow one page. For i = 7 the row has Rec 7, CustID
        // 1007, "Rider 007" and "Comment 7"; %1 fills both the key and the text.
        for (int i = 1; i <= 90; ++i)
            Service(Db(), QStringLiteral("INSERT INTO wComments (Rec, ProducerID, Association, Event, CustID, RName, Horse, "
                                         "Description) VALUES (%1, 7, 'NBHA', 3, %2, 'Rider %3', 'Dash', 'Comment %1')")
                              .arg(i)
                              .arg(1000 + i)
                              .arg(i, 3, 10, QLatin1Char('0')));
        // Another producer's comment of the same event is not theirs to see.
        Service(Db(), "INSERT INTO wComments (Rec, ProducerID, Association, Event, RName) VALUES (999, 8, 'NBHA', 3, 'X')");
        WebObj->Event = 3;
        EventObj->Horses = true;
        WebObj->RefreshWebComments(CurrentWebEvent());
        QCOMPARE(CLWebMod->wComments->RecordCount(), 90);
        // Not a team event: no team column.
        auto *grid = Child<TDBGrid>("CommentsGrid");
        const auto titles = [grid] {
            QStringList t;
            for (int c = 0; c < grid->model()->columnCount(); ++c)
                t << grid->model()->headerData(c, Qt::Horizontal).toString();
            return t;
        };
        // The comparison is retried while events are processed, so a grid that sets up its columns
        // a little later still passes.
        QTRY_COMPARE(titles(), (QStringList{"CUSTID", "NAME", "HORSE", "DESCRIPTION"}));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("comments.pdf"));
        Printer()->SetOutputFileName(pdf);
        WebObj->PrnWebComments(CurrentWebEvent());
        const int pages = PdfPageCount(pdf);
        // With a single page the loop below would say nothing about a heading repeated after a
        // page break.
        QVERIFY2(pages >= 2, qPrintable(QString::number(pages)));
        for (int page = 1; page <= pages; ++page) {
            const QString text = PdfText(pdf, page);
            QVERIFY2(text.contains(QStringLiteral("CUSTID")) && text.contains(QStringLiteral("DESCRIPTION")) &&
                         text.contains(QStringLiteral("HORSE")),
                     qPrintable(QString::number(page)));
            QVERIFY(!text.contains(QStringLiteral("TEAM NAME")));
        }
        const QString all = PdfText(pdf);
        QVERIFY(all.contains(QStringLiteral("Comment 90")));
        // The other producer's comment carries the name X; the spaces around it keep an X inside
        // another word from matching.
        QVERIFY(!all.contains(QStringLiteral(" X ")));
    }

    // ------------------------------------------------------------ uploads

    // Post Points and Post Field Cameras say what went, or that nothing was there.
    void theUploadsSayWhatTheySent()
    {
        EventObj->TakeRegs = true;
        // The recorder keeps questions together with messages, so the first of the three expected
        // texts is the question this answer is for.
        Rec->Answer(mrYes);
        MainFrm->PostPointsMnuClick();
        MainFrm->PostFieldCameras1Click();
        QCOMPARE(Rec->Texts(), (QStringList{"Upload all unposted event points?", "There are no member points of NBHA to post.",
                                            "There are no parks to post."}));
        for (const char *sql : {"INSERT INTO Parks (REC, USERNAME, PARK) VALUES (1, 'u', 'North')",
                                "INSERT INTO FieldsQry (REC, USERNAME, PARK, FLDNUM, FLDNAME) VALUES (1, 'u', 'North', 1, 'F1')",
                                "INSERT INTO FieldsQry (REC, USERNAME, PARK, FLDNUM, FLDNAME) VALUES (2, 'u', 'North', 2, 'F2')"})
            ServerMod->BKDatabase->ExecSQL(QString::fromLatin1(sql));
        // The park and its two fields are committed before the command runs; the second click then
        // has to count 1 park and 2 fields.
        ServerMod->BKTransaction->CommitRetaining();
        Rec->Clear();
        MainFrm->PostFieldCameras1Click();
        QCOMPARE(Rec->Texts(), QStringList{"Field cameras posted: 1 parks with 2 fields."});
        QCOMPARE(ServiceRows(Online->Db(), QStringLiteral("SELECT Park, FldName FROM wFields ORDER BY FldNum")),
                 (QStringList{"North|F1", "North|F2"}));
    }

    // ------------------------------------------------------------ enabled state

    void theOnlineCommandsFollowTheConnection()
    {
        EventObj->TakeRegs = true;
        WebObj->WebControls(EventObj->TakeRegs);
        for (const char *name : {"PostPointsMnu", "PostStatsMnu", "PostFieldCameras1", "StadivoMnu", "DownloadTransMnu"})
            QVERIFY2(MainFrm->MenuItem(QLatin1String(name))->isEnabled(), name);
        QVERIFY(MainFrm->WebMnu->menuAction()->isEnabled());
        // Both flags are lowered before WebControls runs again, since the menu changes state only
        // when it is called.
        ServerMod->CLConnected = false;
        ServerMod->Internet = false;
        WebObj->WebControls(EventObj->TakeRegs);
        // PostFieldCameras1 is not in this list, so its enabled state offline is not checked; its
        // message is checked further down.
        for (const char *name : {"PostPointsMnu", "PostStatsMnu", "StadivoMnu", "DownloadTransMnu"})
            QVERIFY2(!MainFrm->MenuItem(QLatin1String(name))->isEnabled(), name);
        QVERIFY(!MainFrm->WebMnu->menuAction()->isEnabled());
        // Offline, the menu's commands say so.
        Rec->Clear();
        // The handlers are called directly because a disabled menu item would not trigger them.
        // They have to refuse by themselves, each with the same message, which makes three.
        MainFrm->PostPointsMnuClick();
        MainFrm->PostStatsMnuClick();
        MainFrm->PostFieldCameras1Click();
        QCOMPARE(Rec->Texts().count(QStringLiteral("Unable to process, you are not connected to Stadivo.")), 3);
    }
};

// QTEST_MAIN supplies main(), which creates the application and runs the private slots as tests,
// with init() and cleanup() around each. The moc file is included below because the Q_OBJECT class
// is declared in this source and not in a header.
QTEST_MAIN(TestWebPages)
#include "test_webpages.moc"
