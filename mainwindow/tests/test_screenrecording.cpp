// The Screen Recording button against real processes: the test's own X
// display recorded by ffmpeg with the sound server's microphone. The first
// click shows the mixer and asks; Yes records and marks the caption; the
// second click stops with a playable H.264 and AAC file in the media folder
// and the caption back as it was; No records nothing; closing the window
// finishes a running recording.

#include <QCheckBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "core/AssocU.h"
#include "core/Globals.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "online/vrMixerFrmU.h"
#include "platform/VideoGrabberU.h"
#include "testing/WindowU.h"
#include "testing/XvfbU.h"

using namespace Testing;

namespace {

QJsonObject Probe(const QString &file)
{
    QString out;
    RunProgram(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_format"),
                                          QStringLiteral("-show_streams"), QStringLiteral("-of"), QStringLiteral("json"),
                                          file},
               &out, 20000);
    return QJsonDocument::fromJson(out.toUtf8()).object();
}

QStringList Codecs(const QJsonObject &info)
{
    QStringList c;
    for (const QJsonValue &s : info.value(QStringLiteral("streams")).toArray())
        c << s.toObject().value(QStringLiteral("codec_name")).toString();
    c.sort();
    return c;
}

} // namespace

class TestScreenRecording : public QObject {
    Q_OBJECT
    std::unique_ptr<TXvfb> X;
    std::unique_ptr<TConnectedWindow> Window;
    std::unique_ptr<TUser> User;
    int YesNoAnswer = mrYes;
    int MixerShown = 0;
    QString Normal;

    QStringList Recordings() const
    {
        return QDir(ServerMod->MediaDir).entryList({QStringLiteral("*.mp4")}, QDir::Files, QDir::Name);
    }

private slots:
    void init()
    {
        X = std::make_unique<TXvfb>();
        if (X->Display.isEmpty())
            QSKIP("Xvfb cannot start here");
        Window = std::make_unique<TConnectedWindow>();
        YesNoAnswer = mrYes;
        MixerShown = 0;
        User = std::make_unique<TUser>();
        // The user ticks the first microphone and confirms the mixer.
        User->Act = [this](QDialog *d) {
            if (d != vrMixerFrm)
                return int(mrOk);
            ++MixerShown;
            d->show();
            if (!vrMixerFrm->AudioRowCk[0]->isChecked() && vrMixerFrm->AudioRowCk[0]->isEnabled())
                QTest::mouseClick(vrMixerFrm->AudioRowCk[0], Qt::LeftButton);
            d->hide();
            return int(mrOk);
        };
        Dialogs::SetAnswerer([this](const TDialogRequest &r) {
            User->Shown << r;
            if (r.kind == TDialogRequest::ModalForm)
                return TDialogAnswer{User->Act(qobject_cast<QDialog *>(r.form)), {}};
            return TDialogAnswer{r.buttons == TMsgButtons::YesNo ? YesNoAnswer : int(mrOk), {}};
        });
        // Shown first: the first showing sets the working defaults.
        MainFrm->show();
        // The start-up that the first showing arms would rebuild the caption
        // from the real program version in the middle of a test.
        MainFrm->Timer1->stop();
        ServerMod->MediaDir = Window->Home.Root() + QStringLiteral("/Media/");
        SysObj->UserName = QStringLiteral("ADMIN");
        SysObj->InternetMsg = QStringLiteral("Not connected");
        MainFrm->ShowTitle(MainCaption());
        Normal = MainFrm->windowTitle();
    }
    void cleanup()
    {
        User.reset();
        Window.reset();
        X.reset();
    }

    void twoClicksRecordTheScreen()
    {
        QVERIFY(MainFrm->ScreenRecordingBtn->isEnabled());
        QCOMPARE(MainFrm->ScreenRecordingBtn->toolTip(), QStringLiteral("Screen Recording"));
        QTest::mouseClick(MainFrm->ScreenRecordingBtn, Qt::LeftButton);
        QCOMPARE(MixerShown, 1);
        const TDialogRequest *q = User->Find(TDialogRequest::Message);
        QVERIFY(q);
        QCOMPARE(q->text, QStringLiteral("Start recording?"));
        QCOMPARE(q->title, QStringLiteral("Stadivo"));
        QVERIFY2(MainFrm->Recording, qPrintable(User->Shown.last().text));
        QCOMPARE(MainFrm->windowTitle(), Normal + QStringLiteral(" | Recording"));
        QVERIFY(MainFrm->ScreenGrabber && MainFrm->ScreenGrabber->Recording());
        // The mixer's choice is what records: the first microphone.
        QCOMPARE(MainFrm->ScreenGrabber->AudioSource, as_UseExternalAudio);
        QCOMPARE(MainFrm->ScreenGrabber->AudioDevice, Peers().HasPulse() ? 0 : SysObj->AudioDevice);
        QTest::qWait(2500);
        QTest::mouseClick(MainFrm->ScreenRecordingBtn, Qt::LeftButton);
        QVERIFY(!MainFrm->Recording);
        QVERIFY(!MainFrm->ScreenGrabber);
        QCOMPARE(MainFrm->windowTitle(), Normal);
        const QStringList files = Recordings();
        QCOMPARE(files.size(), 1);
        const QJsonObject info = Probe(ServerMod->MediaDir + files.first());
        QVERIFY2(info.value(QStringLiteral("format")).toObject().value(QStringLiteral("format_name")).toString().contains(
                     QStringLiteral("mp4")),
                 qPrintable(QJsonDocument(info).toJson()));
        QCOMPARE(Codecs(info), Peers().HasPulse() ? (QStringList{QStringLiteral("aac"), QStringLiteral("h264")})
                                                  : QStringList{QStringLiteral("h264")});
        const double secs = info.value(QStringLiteral("format")).toObject().value(QStringLiteral("duration")).toString().toDouble();
        QVERIFY2(secs > 1.0 && secs < 15.0, qPrintable(QString::number(secs)));
        // Closing after the stop leaves the released recorder alone.
        MainFrm->close();
        QCOMPARE(Recordings().size(), 1);
    }

    void noRecordsNothingAndTheNextClickStartsOver()
    {
        YesNoAnswer = mrNo;
        QTest::mouseClick(MainFrm->ScreenRecordingBtn, Qt::LeftButton);
        QVERIFY(!MainFrm->Recording);
        QVERIFY(!MainFrm->ScreenGrabber);
        QCOMPARE(MainFrm->windowTitle(), Normal);
        QTest::mouseClick(MainFrm->ScreenRecordingBtn, Qt::LeftButton);
        QCOMPARE(MixerShown, 2);
        QVERIFY(!MainFrm->Recording);
        QVERIFY(Recordings().isEmpty());
    }

    void closingTheWindowFinishesTheRecording()
    {
        QTest::mouseClick(MainFrm->ScreenRecordingBtn, Qt::LeftButton);
        QVERIFY(MainFrm->Recording);
        QTest::qWait(2500);
        MainFrm->close();
        QVERIFY(!MainFrm->Recording);
        const QStringList files = Recordings();
        QCOMPARE(files.size(), 1);
        QVERIFY(Codecs(Probe(ServerMod->MediaDir + files.first())).contains(QStringLiteral("h264")));
    }
};

QTEST_MAIN(TestScreenRecording)
#include "test_screenrecording.moc"
