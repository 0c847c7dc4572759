// The online posting commands of the main window: the "Post Run List"
// dialog's rules, the choices it hands to the posting, the refusals while
// offline and the commands that follow the connection.

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "mainwindow/MainFrmU.h"
#include "mainwindow/PostBracketsFrmU.h"
#include "mainwindow/PostRunListFrmU.h"
#include "online/ServerU.h"
#include "platform/DialogsU.h"
#include "races/tests/RaceFixtureU.h"
#include "testing/OnlineServiceU.h"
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

    std::unique_ptr<TOnlineService> Online;

    QStringList Server(const QString &sql) const { return ServiceRows(Online->Db(), sql, true); }

private slots:
    void initTestCase()
    {
        if (TOnlineService::Available()) {
            Online = std::make_unique<TOnlineService>();
            QVERIFY2(Online->Open(), qPrintable(Online->Error()));
        }
    }

    void init()
    {
        if (Online)
            QVERIFY(Online->Reset());
    }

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

    // In "Post Brackets" the two choices exclude each other also while
    // uploading is cleared: clearing it leaves "Add to Existing" ticked,
    // both disabled, whichever was ticked before.
    void bracketsDialogClearsUpload_data()
    {
        QTest::addColumn<bool>("addNew");
        QTest::addColumn<bool>("overWrite");
        QTest::newRow("Add was ticked") << true << false;
        QTest::newRow("Replace was ticked") << false << true;
    }
    void bracketsDialogClearsUpload()
    {
        QFETCH(bool, addNew);
        QFETCH(bool, overWrite);
        TPostBracketsFrm f;
        f.Upload = true;
        f.AddNew = addNew;
        f.OverWrite = overWrite;
        f.show();
        QCOMPARE(f.AddNewRecordsCk->isChecked(), addNew);
        QTest::mouseClick(f.UploadCk, Qt::LeftButton);
        QVERIFY(!f.UploadCk->isChecked());
        QVERIFY(f.AddNewRecordsCk->isChecked());
        QVERIFY(!f.OverwriteCk->isChecked());
        QVERIFY(!f.AddNewRecordsCk->isEnabled());
        QVERIFY(!f.OverwriteCk->isEnabled());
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
        MainFrm->PostRunListMnuClick();
        QCOMPARE(d.Texts(), (QStringList{QStringLiteral("Choose the event to post first."),
                                         QStringLiteral("Choose the class and round to post first.")}));
        SysObj->Event = 7;
        SysObj->RClass = QStringLiteral("Open");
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

    // Through the window onto the service's stand-in: what went, and a word on it.
    void postRunListSaysWhatReachedTheService()
    {
        using namespace RaceFixture;
        REQUIRE_PEER(Online && Peers().HasEcho(), "online service stand-in and echo");
        TConnectedWindow w;
        PointAtService(Peers().EchoPort);
        QVERIFY(ServerMod->InitCaldrith());
        ServerObj->ProducerID = 41;
        SysObj->Association = Assoc;
        MakeEvent();
        MakeClass(QStringLiteral("Open"), 1);
        MakeRound(QStringLiteral("Open"), 1);
        MakeRound(QStringLiteral("Open"), 2);
        for (const char *name : {"Ann", "Bob"})
            AddEntry(QStringLiteral("Open"), 1, QLatin1String(name), {{QStringLiteral("RDRAW"), 1}});
        Select(QStringLiteral("Open"), 2);
        SysObj->Notifications = false;
        SysObj->Upload = true;
        SysObj->RDraw = SysObj->Standings = SysObj->AddNew = SysObj->OverWrite = false;
        TDialogRecorder d;
        const auto post = [&d](bool allRounds, bool upload = true) {
            d.Clear();
            // The question after the form is answered Yes.
            d.FillForms([&d, allRounds, upload](QDialog *f) {
                auto *p = qobject_cast<TPostRunListFrm *>(f);
                p->UploadCk->setChecked(upload);
                p->AllRoundsCk->setChecked(allRounds);
                p->DrawsCk->setChecked(true);
                p->OKBtn->click();
                d.Answer(mrYes);
            });
            QAction *item = MainFrm->MenuItem(QStringLiteral("PostRunListMnu"));
            item->trigger();
            QStringList said;
            for (const TDialogRequest &r : d.Shown)
                if (r.kind != TDialogRequest::ModalForm)
                    said << r.text;
            return said;
        };
        const QString notOnline =
            QStringLiteral("\n\nThe event is not on Stadivo yet: post it with Post Event so the public sees its run list.");
        // The second round is empty; the event is not on the service yet.
        QCOMPARE(post(false), (QStringList{"Post run list?", "There are no runs in Open round 2 to post." + notOnline}));
        Service(Online->Db(), QStringLiteral("INSERT INTO wEvents (ProducerID, Association, Event) VALUES (41, 'NBHA', 7)"));
        QCOMPARE(post(true), (QStringList{"Post run list?", "Run list posted: 2 runs of all rounds of Open."}));
        QCOMPARE(Server(QStringLiteral("SELECT RName, Round FROM wRiders ORDER BY RName")), (QStringList{"Ann|1", "Bob|1"}));
        QCOMPARE(Server(QStringLiteral("SELECT Draw FROM wEvents")), QStringList{"true"});
        QCOMPARE(post(false, false), (QStringList{"Post run list?", "The draw and standings settings of the run list were posted."}));

        // Post Results says what reached the service, or that there was nothing.
        d.Clear();
        d.OnForm = nullptr;
        MainFrm->MenuItem(QStringLiteral("PostResultsMnu"))->trigger();
        QCOMPARE(d.Texts(), (QStringList{"Post results?", "There are no results in Open round 2 to post."}));
        Select(QStringLiteral("Open"), 1);
        d.Clear();
        MainFrm->MenuItem(QStringLiteral("PostResultsMnu"))->trigger();
        QCOMPARE(d.Texts(), (QStringList{"Post results?", "Results posted: 2 runs of Open round 1."}));
        QCOMPARE(Server(QStringLiteral("SELECT Results FROM wEvents")), QStringList{"true"});
        ServerMod->CLConnected = false;
    }
};

QTEST_MAIN(TestPosting)
#include "test_posting.moc"
