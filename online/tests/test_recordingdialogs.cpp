// The small recording dialogs that exist from start-up: what they show when
// they open and what OK keeps; a size that is not a whole number is refused
// with a message and the old one kept.

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include "core/Globals.h"
#include "online/AttributesFrmU.h"
#include "online/IPSettingsFrmU.h"
#include "online/PreRollFrmU.h"
#include "online/VideoAdFrmU.h"
#include "testing/WindowU.h"

using namespace Testing;

// Drives the recording dialogs through their global instances as a user would: the test sets a
// dialog's fields, shows it, types into its boxes, clicks its button and reads back what the
// dialog kept. Each test function gets a fresh connected window and a fresh dialog recorder from
// init(), and the recorder catches the messages the dialogs raise, so that a refusal can be
// checked by its text. preRollSize() runs once for each row that preRollSize_data() lists.
class TestRecordingDialogs : public QObject {
    Q_OBJECT
    std::unique_ptr<TConnectedWindow> W;
    std::unique_ptr<TDialogRecorder> Rec;

private slots:
    void init()
    {
        W = std::make_unique<TConnectedWindow>();
        Rec = std::make_unique<TDialogRecorder>();
    }
    void cleanup()
    {
        // The reverse of init(): the recorder goes before the window it was created after.
        Rec.reset();
        W.reset();
    }

    void attributesGoBothWays()
    {
        AttributesFrm->Title = QStringLiteral("Finals");
        AttributesFrm->Author = QStringLiteral("Rocking R");
        AttributesFrm->show();
        QCOMPARE(AttributesFrm->windowTitle(), QStringLiteral("Recording Attributes"));
        QCOMPARE(AttributesFrm->Title_Fld->text(), QStringLiteral("Finals"));
        QCOMPARE(AttributesFrm->Author_Fld->text(), QStringLiteral("Rocking R"));
        // One box that the test had not filled and one that it had: OK has to copy both the new
        // and the changed text into the fields.
        AttributesFrm->Copyright_Fld->setText(QStringLiteral("2026"));
        AttributesFrm->Title_Fld->setText(QStringLiteral("Short go"));
        QTest::mouseClick(AttributesFrm->BitBtn1, Qt::LeftButton);
        QVERIFY(!AttributesFrm->isVisible());
        QCOMPARE(AttributesFrm->Title, QStringLiteral("Short go"));
        QCOMPARE(AttributesFrm->Copyright, QStringLiteral("2026"));
    }

    void preRollSize_data()
    {
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::addColumn<int>("keptWidth");
        QTest::addColumn<int>("keptHeight");
        QTest::addColumn<bool>("refused");
        QTest::newRow("typed") << "640" << "360" << 640 << 360 << false;
        QTest::newRow("empty gives the defaults") << "" << "" << 400 << 300 << false;
        // The last character is the letter O, so the text looks like 640 but does not convert. The
        // kept size is 0 by 0 because preRollSize() sets both fields to 0 before it opens the
        // dialog.
        QTest::newRow("not a number: refused, old size kept") << "64O" << "360" << 0 << 0 << true;
    }
    void preRollSize()
    {
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(int, keptWidth);
        QFETCH(int, keptHeight);
        QFETCH(bool, refused);
        // 0 stands for no size yet: the boxes open with 400 and 300, but the fields stay 0 until
        // OK accepts a size.
        PreRollFrm->Width = 0;
        PreRollFrm->Height = 0;
        PreRollFrm->show();
        QCOMPARE(PreRollFrm->Width_Fld->text(), QStringLiteral("400"));
        QCOMPARE(PreRollFrm->Height_Fld->text(), QStringLiteral("300"));
        QVERIFY(PreRollFrm->WMplayerCk->isChecked());
        PreRollFrm->Width_Fld->setText(width);
        PreRollFrm->Height_Fld->setText(height);
        QTest::mouseClick(PreRollFrm->BitBtn1, Qt::LeftButton);
        QCOMPARE(PreRollFrm->Width, keptWidth);
        QCOMPARE(PreRollFrm->Height, keptHeight);
        // One flag settles both checks: a refused size leaves the dialog open and shows the
        // message, an accepted one closes it without the message.
        QCOMPARE(PreRollFrm->isVisible(), refused);
        QCOMPARE(Rec->Saw(QStringLiteral("The width and height must be whole numbers.")), refused);
        PreRollFrm->hide();
        // Clearing "Show Player" disables the players.
        PreRollFrm->show();
        // click() toggles the box, so the first click clears it and the second one sets it again.
        PreRollFrm->PlayerCk->click();
        QVERIFY(!PreRollFrm->SLplayerCk->isEnabled());
        PreRollFrm->PlayerCk->click();
        QVERIFY(PreRollFrm->SLplayerCk->isEnabled());
        PreRollFrm->hide();
    }

    void theOthersStartAsLaidOut()
    {
        QCOMPARE(IPSettingsFrm->FrameRate_Fld->value(), 30);
        QCOMPARE(IPSettingsFrm->ConnectTimeOut_Fld->text(), QStringLiteral("10"));
        QCOMPARE(IPSettingsFrm->ReceiveTimeOut_Fld->text(), QStringLiteral("5"));
        QVERIFY(!VideoAdFrm->FName->isEnabled());
        QCOMPARE(VideoAdFrm->windowTitle(), QStringLiteral("Video Ad Properties"));
    }
};

QTEST_MAIN(TestRecordingDialogs)
#include "test_recordingdialogs.moc"
