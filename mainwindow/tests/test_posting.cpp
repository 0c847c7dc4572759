// The online posting commands of the main window: the "Post Run List"
// dialog's rules, the choices it hands to the posting, the refusals while
// offline and the commands that follow the connection.

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "mainwindow/MainFrmU.h"
#include "mainwindow/PostRunListFrmU.h"
#include "platform/DialogsU.h"
#include "testing/WindowU.h"

using namespace Testing;

namespace {

struct TBoxes {
    bool Upload, AddNew, OverWrite, AllRounds;
};

TBoxes Boxes(const TPostRunListFrm &f)
{
    return {f.UploadCk->isChecked(), f.AddNewRecordsCk->isChecked(), f.OverwriteCk->isChecked(),
            f.AllRoundsCk->isChecked()};
}

const QString NoServer = QStringLiteral("Unable to process, you are not connected to Stadivo.");

} // namespace

Q_DECLARE_METATYPE(TBoxes)

class TestPosting : public QObject {
    Q_OBJECT

private slots:
    void dialogRules_data()
    {
        QTest::addColumn<TBoxes>("start");
        QTest::addColumn<QString>("click");
        QTest::addColumn<TBoxes>("end");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("clearing Upload clears and disables the rest")
            << TBoxes{true, true, false, true} << "UploadCk" << TBoxes{false, false, false, false} << false;
        QTest::newRow("Replace ticked clears Add") << TBoxes{true, true, false, false} << "OverwriteCk"
                                                   << TBoxes{true, false, true, false} << true;
        QTest::newRow("Add cleared ticks Replace") << TBoxes{true, true, false, false} << "AddNewRecordsCk"
                                                   << TBoxes{true, false, true, false} << true;
        QTest::newRow("Replace cleared ticks Add") << TBoxes{true, false, true, false} << "OverwriteCk"
                                                   << TBoxes{true, true, false, false} << true;
        QTest::newRow("ticking Upload enables the rest") << TBoxes{false, false, false, false} << "UploadCk"
                                                         << TBoxes{true, false, false, false} << true;
    }
    void dialogRules()
    {
        QFETCH(TBoxes, start);
        QFETCH(QString, click);
        QFETCH(TBoxes, end);
        QFETCH(bool, enabled);
        TPostRunListFrm f;
        f.Upload = start.Upload;
        f.AddNew = start.AddNew;
        f.OverWrite = start.OverWrite;
        f.AllRoundsCk->setChecked(start.AllRounds);
        f.show();
        QTest::mouseClick(f.findChild<QCheckBox *>(click), Qt::LeftButton);
        const TBoxes now = Boxes(f);
        QCOMPARE(now.Upload, end.Upload);
        QCOMPARE(now.AddNew, end.AddNew);
        QCOMPARE(now.OverWrite, end.OverWrite);
        QCOMPARE(now.AllRounds, end.AllRounds);
        for (QCheckBox *ck : {f.AddNewRecordsCk, f.OverwriteCk, f.AllRoundsCk})
            QCOMPARE(ck->isEnabled(), enabled);
    }

    void commands()
    {
        TConnectedWindow w;
        TDialogRecorder d;
        SysObj->Association = QStringLiteral("NBHA");
        ServerMod->CLConnected = false;
        MainFrm->ShowPostingControls();
        QVERIFY(!MainFrm->PostEventBtn->isEnabled());
        QVERIFY(!MainFrm->MenuItem(QStringLiteral("PostEventsMnu"))->isEnabled());
        // Offline "Download Brackets" does nothing, the others say why.
        for (const char *cmd : {"PostRunListMnu", "PostResultsMnu", "DownloadRunlistsMnu", "DownloadAssocsMnu",
                                "DownloadMembershipsMnu", "PostBracketsMnu", "DownloadGamesMnu"})
            MainFrm->MenuItem(QLatin1String(cmd))->trigger();
        MainFrm->PostEventsMnuClick();
        MainFrm->PostEventBtnClick();
        QCOMPARE(d.Texts(), QStringList(8, NoServer));

        // Online (the questions answered No, so nothing reaches the service).
        ServerMod->CLConnected = true;
        MainFrm->ShowPostingControls();
        QVERIFY(MainFrm->PostEventBtn->isEnabled());
        SysObj->Event = 0;
        d.Clear();
        MainFrm->PostEventBtnClick();
        QCOMPARE(d.Texts(), QStringList{QStringLiteral("Choose the event to post first.")});
        SysObj->Upload = SysObj->RDraw = true;
        SysObj->AddNew = SysObj->OverWrite = SysObj->AllRounds = SysObj->Standings = false;
        d.Clear();
        d.FillForms([&d](QDialog *f) {
            auto *post = qobject_cast<TPostRunListFrm *>(f);
            QVERIFY(post);
            post->DrawsCk->setChecked(false);
            QTest::mouseClick(post->OKBtn, Qt::LeftButton);
            d.Answer(mrNo);
        });
        MainFrm->PostRunlistBtn->click();
        QVERIFY(d.Saw(QStringLiteral("Post run list?")));
        // Upload with neither choice replaces; the cleared draw flag is kept.
        QVERIFY(SysObj->OverWrite);
        QVERIFY(!SysObj->AddNew);
        QVERIFY(!SysObj->RDraw);

        // Cancel leaves the choices as they were and asks nothing.
        d.Clear();
        d.FillForms([](QDialog *f) { QTest::mouseClick(qobject_cast<TPostRunListFrm *>(f)->CancelBtn, Qt::LeftButton); });
        SysObj->OverWrite = false;
        MainFrm->PostRunListMnuClick();
        QVERIFY(!SysObj->OverWrite);
        QVERIFY(!d.Saw(QStringLiteral("Post run list?")));
        ServerMod->CLConnected = false;
    }
};

QTEST_MAIN(TestPosting)
#include "test_posting.moc"
