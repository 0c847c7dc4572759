// The event editor's controls for the event's look on the service: the
// banner marks the event for upload, a viewer message is stored on OK
// only, and grouping while offline stays local.

#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "core/BKMsgDlgU.h"
#include "core/NetDirDlgU.h"
#include "events/EventFrmU.h"
#include "events/EventModU.h"
#include "events/EventsU.h"
#include "platform/DialogsU.h"
#include "races/tests/RaceFixtureU.h"

using namespace Testing;
using namespace RaceFixture;

namespace {

QString S(const char *t) { return QString::fromLatin1(t); }

// Reads the columns back from the table, not from the form, so a test sees what was stored. The
// order is fixed, and the expected lists must follow it: USEIMG, IMG_FILENAME, IMGUPLOADED,
// WEBUPD.
QVariantList Marks()
{
    QVariantList out;
    for (const char *c : {"USEIMG", "IMG_FILENAME", "IMGUPLOADED", "WEBUPD"})
        out << Column(S("Events"), S(c)).value(0);
    return out;
}

// Writes a real image file, as the form has to load it into a pixmap. QImage picks the format from
// the name's suffix, so the name needs one, such as ".png".
QString Picture(const QString &dir, const QString &name)
{
    QImage img(8, 4, QImage::Format_RGB32);
    img.fill(Qt::red);
    const QString path = QDir(dir).filePath(name);
    img.save(path);
    return path;
}

} // namespace

class TestEventOnline : public QObject {
    Q_OBJECT

private slots:
    void bannerMarksTheEventForUpload()
    {
        TConnected c;
        MakeEvent();
        // Both flags start opposite to what choosing a banner must leave, so each has to be
        // changed by the click.
        Exec(S("UPDATE Events SET WebUpd = FALSE, ImgUploaded = TRUE"));
        ServerMod->BKTransaction->CommitRetaining();
        Select(QString(), 0);
        SysObj->UInterface = S("Brennick");
        ServerMod->GraphDir = c.Home.Root() + u'/';
        const QString chosen = Picture(c.Home.Root(), S("Big Show.png"));
        const QString standard = Picture(c.Home.Root(), S("STV_Banner.png"));
        EventFrm->RefreshEvent();

        TDialogRecorder d;
        // Set up before the click, because the button's handler opens the file dialog itself and
        // the results are checked as soon as it returns.
        d.FillForms([&](QDialog *) {
            NetDirDlg->SetCurrentDir(c.Home.Root());
            NetDirDlg->FNameFld->setText(S("Big Show.png"));
            NetDirDlg->OkBtn->click();
        });
        EventFrm->LoadImgBtnClick();
        QCOMPARE(Marks(), (QVariantList{true, chosen, false, true}));
        QVERIFY(!EventFrm->findChild<QLabel *>(S("Banner_Img"))->pixmap().isNull());

        // Cleared: the default picture, and no banner is sent.
        Exec(S("UPDATE Events SET WebUpd = FALSE"));
        ServerMod->BKTransaction->CommitRetaining();
        EventFrm->RefreshEvent();
        d.Answer(mrYes);
        EventFrm->ClearImgBtnClick();
        // The file name goes back to STV_Banner.png in GraphDir, not to blank.
        QCOMPARE(Marks(), (QVariantList{false, standard, false, true}));
    }

    void aViewerMessageIsStoredOnOkOnly_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("stored");
        QTest::newRow("OK") << int(mrOk) << "Line one\nLine two";
        // A null QString equals an empty one in Qt, so this row passes whether the column is NULL
        // or blank.
        QTest::newRow("Print (Abort)") << int(mrAbort) << QString();
    }
    void aViewerMessageIsStoredOnOkOnly()
    {
        QFETCH(int, result);
        QFETCH(QString, stored);
        TConnected c;
        MakeEvent();
        Select(QString(), 0);
        SysObj->UInterface = S("Brennick");
        EventFrm->RefreshEvent();
        TDialogRecorder d;
        d.FillForms([&](QDialog *f) {
            // The text is typed in both cases; the result code alone decides whether it is stored.
            BKMsgDlg->MsgMemo->setPlainText(S("Line one\nLine two"));
            f->done(result);
        });
        EventFrm->DNmsgBtnClick();
        QCOMPARE(d.Texts().first(),
                 S("Text entered here will replace the disclaimer at the bottom of the Dunmeral window."));
        QCOMPARE(Column(S("Events"), S("DNMSG")).value(0).toString(), stored);
    }

    void groupingOfflineStaysLocal()
    {
        TConnected c;
        MakeEvent();
        Exec(S("UPDATE Events SET Broadcast = TRUE"));
        ServerMod->BKTransaction->CommitRetaining();
        Select(QString(), 0);
        SysObj->UInterface = S("Brennick");
        ServerMod->CLConnected = false;
        EventFrm->RefreshEvent();
        TDialogRecorder d;
        auto *tourney = EventFrm->findChild<QCheckBox *>(S("TourneyCk"));
        // Qt ignores a mouse click on a disabled widget, so the box is enabled whatever state the
        // form gave it.
        tourney->setEnabled(true);
        QTest::mouseClick(tourney, Qt::LeftButton);
        QVERIFY(Column(S("Events"), S("TOURNAMENT")).value(0).toBool());
        // With the connection down, the change is stored locally and the user is shown no message.
        QVERIFY(d.Texts().isEmpty());
    }
};

QTEST_MAIN(TestEventOnline)
#include "test_eventonline.moc"
