// The channel playlist's preview player on a real display (the test's own
// Xvfb) with clips made by ffmpeg: Play plays the current row's clip (this
// workstation's copy where the row names the file server's), the track bar
// follows it, Play again restarts with the current row, Stop stops it.

#include <QApplication>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "core/Globals.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "online/CLWebModU.h"
#include "online/ServerU.h"
#include "online/WebU.h"
#include "platform/DBGridU.h"
#include "platform/DataSetU.h"
#include "platform/VideoGrabberU.h"
#include "testing/OnlineServiceU.h"
#include "testing/WindowU.h"
#include "testing/XvfbU.h"

using namespace Testing;

// Runs the preview player from stored playlist rows to what the window shows: the rows name the
// clips, a click on Play or Stop acts on the current row, and the player's source, state and track
// bar are read back. The online service is opened once and shared, while the window, the dialog
// recorder, the clips and the rows are made anew for each test. The database connection must be
// open and the rows stored before the playlist is refreshed, and the page must be in front before
// a mouse click. Closing goes the other way round, player and connection first, window last.
class TestPreview : public QObject {
    Q_OBJECT
    std::unique_ptr<TOnlineService> Online;
    std::unique_ptr<TConnectedWindow> W;
    std::unique_ptr<TDialogRecorder> Rec;
    QString ClipA, ClipB;

    // Returns an empty string when ffmpeg exits with 0, else what it printed, so the caller tests
    // and reports the same string. The picture comes from ffmpeg's own test source, so no sample
    // file is needed.
    static QString Clip(const QString &path, int seconds)
    {
        QString out;
        const int rc = RunProgram(QStringLiteral("ffmpeg"),
                                  {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                                   QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                   QStringLiteral("testsrc=size=320x240:rate=25:duration=%1").arg(seconds),
                                   QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                                   QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                                   QStringLiteral("-y"), path},
                                  &out, 60000);
        return rc == 0 ? QString() : out;
    }

private slots:
    void initTestCase()
    {
        // A skip raised in initTestCase skips the test functions too, so without a display none of
        // them runs.
        if (!TVideoGrabber::VideoOutput())
            QSKIP("no X display for the player (Xvfb missing)");
        REQUIRE_PEER(TOnlineService::Available(), "online service stand-in");
        Online = std::make_unique<TOnlineService>();
        QVERIFY2(Online->Open(), qPrintable(Online->Error()));
    }

    void init()
    {
        // Rows left by an earlier test would break the lookup of the first Rec and the count of 2
        // below.
        QVERIFY(Online->Reset());
        W = std::make_unique<TConnectedWindow>();
        Rec = std::make_unique<TDialogRecorder>();
        const TPeers p = Peers();
        ServerMod->Caldrith->DatabaseName = TOnlineService::DatabaseName();
        ServerMod->Caldrith->UserName = p.FbUser;
        ServerMod->Caldrith->Password = p.FbPassword;
        ServerMod->Caldrith->Open();
        ServerMod->CLConnected = true;
        ServerObj->CustID = 70;
        ServerObj->ProducerID = 7;
        // The clips lie under the window's home directory, so W must exist by now.
        ClipA = W->Home.Root() + QStringLiteral("/first.mp4");
        ClipB = W->Home.Root() + QStringLiteral("/second.mp4");
        QString why = Clip(ClipA, 20);
        QVERIFY2(why.isEmpty(), qPrintable(why));
        why = Clip(ClipB, 20);
        QVERIFY2(why.isEmpty(), qPrintable(why));
        const QSqlDatabase db = Online->Db();
        Service(db, QStringLiteral("INSERT INTO wPlayList (CustID, ProducerID, Association, Description) VALUES "
                                   "(70, 7, 'NBHA', 'Finals PlayList')"));
        // The key of the playlist just inserted ties both detail rows to it.
        SysObj->PlayRec = ServiceRows(db, QStringLiteral("SELECT Rec FROM wPlayList")).value(0).toInt();
        // The first names a file here; the second its place on the file server
        // and this workstation's copy.
        Service(db, QStringLiteral("INSERT INTO wPlayListDet (PlayRec, VSlot, VideoTitle, LFName) VALUES (?, 1, 'Opening', ?)"),
                {SysObj->PlayRec, ClipA});
        Service(db, QStringLiteral("INSERT INTO wPlayListDet (PlayRec, VSlot, VideoTitle, LFName, LocalFName) VALUES "
                                   "(?, 2, 'Short go', 'uploads/second.mp4', ?)"),
                {SysObj->PlayRec, ClipB});
        WebObj->RefreshPlayListItems();
        QCOMPARE(CLWebMod->DataSet(QStringLiteral("ChPlayList"))->RecordCount(), 2);
        MainFrm->show();
        MainFrm->Timer1->stop(); // no start-up in the middle of the test
        // The pages are chosen from the outermost tab control inwards, so that the buttons are
        // really on screen for QTest's mouse clicks.
        MainFrm->MainControl->setCurrentWidget(MainFrm->EventsTab);
        MainFrm->RaceControl->setTabVisible(MainFrm->RaceControl->indexOf(MainFrm->WebTab), true);
        MainFrm->RaceControl->setCurrentWidget(MainFrm->WebTab);
        MainFrm->WebControl->setCurrentWidget(MainFrm->findChild<QWidget *>(QStringLiteral("MyChannelTab")));
    }

    void cleanup()
    {
        if (MainFrm && MainFrm->VideoGrabber1)
            MainFrm->VideoGrabber1->Close();
        if (ServerMod)
            ServerMod->Caldrith->Close();
        // The recorder was made after the window and goes before it.
        Rec.reset();
        W.reset();
    }

    void playRestartAndStop()
    {
        TDBGrid *grid = MainFrm->findChild<TDBGrid *>(QStringLiteral("PlaylistGrid"));
        QCOMPARE(MainFrm->TrackBar1->toolTip(), QStringLiteral("Clip Position"));
        QCOMPARE(MainFrm->PlayVideoBtn->text(), QStringLiteral("Play"));
        QCOMPARE(MainFrm->StopVideoBtn->text(), QStringLiteral("Stop"));
        grid->selectRow(0);
        QTest::mouseClick(MainFrm->PlayVideoBtn, Qt::LeftButton);
        // Read straight after the click, without waiting: Play has to set the source before it
        // returns. Only the start of playback is waited for.
        QCOMPARE(MainFrm->VideoGrabber1->Source(), ClipA);
        QTRY_VERIFY_WITH_TIMEOUT(MainFrm->VideoGrabber1->Playing(), 10000);
        QVERIFY2(MainFrm->VideoGrabber1->Notice().isEmpty(), qPrintable(MainFrm->VideoGrabber1->Notice()));
        QTRY_VERIFY_WITH_TIMEOUT(MainFrm->TrackBar1->value() >= 1, 10000);
        // The bar counts in seconds: the 20 second clip gives a maximum of 20, and the value of 1
        // awaited above means one second played.
        QCOMPARE(MainFrm->TrackBar1->maximum(), 20);

        // Play again on the second row: the player starts over with its clip.
        grid->selectRow(1);
        QTest::mouseClick(MainFrm->PlayVideoBtn, Qt::LeftButton);
        // This row's LFName is uploads/second.mp4, so the source equals ClipB only if LocalFName
        // was taken.
        QCOMPARE(MainFrm->VideoGrabber1->Source(), ClipB);
        QTRY_VERIFY_WITH_TIMEOUT(MainFrm->VideoGrabber1->Playing(), 10000);

        QTest::mouseClick(MainFrm->StopVideoBtn, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!MainFrm->VideoGrabber1->Playing(), 5000);
        QVERIFY(MainFrm->VideoGrabber1->Idle());
        // No dialog came up in the whole run, from the first Play to Stop.
        QVERIFY(Rec->Texts().isEmpty());
    }
};

// The player needs a real display: the test's own Xvfb, before the
// application starts.
int main(int argc, char **argv)
{
    // Declared before the application, so the display is destroyed after it.
    TXvfb x;
    // With no Xvfb the platform stays as the environment sets it, and initTestCase decides whether
    // to skip.
    if (!x.Display.isEmpty())
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    TestPreview t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_preview.moc"
