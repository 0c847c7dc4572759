// The broadcast notice (its texts, its posting and its offline answer) and
// the parks window's numbering and storing.

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "core/QryModU.h"
#include "games/NoticeFrmU.h"
#include "games/ParksFrmU.h"
#include "games/tests/GamesFixtureU.h"
#include "testing/OnlineServiceU.h"

using namespace Testing;
using namespace GamesFixture;

// Drives two windows without a user. The notice dialog is first tested alone, from button and
// typed text to the resulting notice, and then through a posting that must store the choice
// locally and, when connected, on the service. The parks window is tested by calling its show,
// leave and close handlers in the order a user would cause them, with the stored rows read back
// after each step. Texts and numbers are compared with what the database holds, not with what the
// windows display.
class TestParksNotice : public QObject {
    Q_OBJECT

private slots:
    void noticeTexts_data()
    {
        // Holds the object name of the radio button, which the test uses to find it in the dialog.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("post");
        QTest::addColumn<QString>("notice");
        QTest::newRow("lost") << "Notice1Btn" << "" << true
                              << "Lost Internet connection, broadcast will be available for viewing tonight";
        QTest::newRow("return at") << "Notice3Btn" << "3:30 PM" << true
                                   << "Experiencing technical problems, we will return at 3:30 PM";
        QTest::newRow("resume") << "Notice4Btn" << "after the break" << true << "Broadcast will resume after the break";
        QTest::newRow("own") << "Notice5Btn" << "Rain delay" << true << "Rain delay";
        // Posting an own notice with nothing typed is accepted and gives an empty text.
        QTest::newRow("own, empty") << "Notice5Btn" << "" << true << "";
        // Removing gives an empty text whichever notice button is chosen.
        QTest::newRow("unpost") << "Notice2Btn" << "" << false << "";
    }

    void noticeTexts()
    {
        QFETCH(QString, button);
        QFETCH(QString, typed);
        QFETCH(bool, post);
        QFETCH(QString, notice);
        TNoticeFrm f;
        f.findChild<QRadioButton *>(button)->setChecked(true);
        // All three fields get the same text, so the chosen button alone decides whether and how
        // it is used.
        for (QLineEdit *e : {f.Cap3, f.Cap4, f.Cap5})
            e->setText(typed);
        (post ? f.PostBtn : f.UnPostBtn)->setChecked(true);
        // A mark that OK must overwrite: without it, an expected empty notice could not be told
        // from one left unset.
        f.NoticeStr = QStringLiteral("before");
        f.OkBtnClick();
        QCOMPARE(f.PostNotice, post);
        QCOMPARE(f.NoticeStr, notice);
    }

    void noticePostedOnlineAndKeptOffline()
    {
        REQUIRE_PEER(TOnlineService::Available() && Peers().HasEcho(), "online service stand-in and echo");
        TOnlineService online;
        QVERIFY2(online.Open(), qPrintable(online.Error()));
        QVERIFY(online.Reset());
        TConnected c;
        TDialogRecorder answers;
        ConnectService();
        GamesRound();
        Service(online.Db(), QStringLiteral("INSERT INTO wEvents (ProducerID, Association, Event) VALUES (?, 'NBHA', 7)"), {Producer});
        // Same producer and event number under another association; its row must stay empty after
        // the posting.
        Service(online.Db(), QStringLiteral("INSERT INTO wEvents (ProducerID, Association, Event) VALUES (?, 'WPRA', 7)"), {Producer});
        // Makes a handler that fills in the dialog and presses OK. It runs later, while the dialog
        // is open, so it holds copies of its arguments; the button name must be a literal or live
        // as long.
        const auto fill = [](const char *button, bool post) {
            return [button, post](QDialog *d) {
                auto *f = qobject_cast<TNoticeFrm *>(d);
                f->findChild<QRadioButton *>(QString::fromLatin1(button))->setChecked(true);
                (post ? f->PostBtn : f->UnPostBtn)->setChecked(true);
                f->OkBtn->click();
            };
        };
        // Set before the call, because PostNotice returns only after the dialog has been answered.
        answers.FillForms(fill("Notice2Btn", true));
        GamesObj->PostNotice();
        const QString text = QStringLiteral("Experiencing technical problems, we will be back shortly");
        // The null flag and notice of WPRA show as nothing, so its row reads as the name and two
        // bars.
        QCOMPARE(ServiceRows(online.Db(), QStringLiteral("SELECT Association, PostNotice, Notice FROM wEvents ORDER BY Association"), true),
                 (QStringList{"NBHA|true|" + text, "WPRA||"}));
        // The local rows write the flag as True, the service's rows as true; the expected texts
        // follow each side.
        QCOMPARE(LocalRows(QStringLiteral("SELECT PostNotice, Notice FROM Events")), QStringList{"True|" + text});
        QVERIFY(answers.Saw(QStringLiteral("Notice posted!")));
        // The dialog shows the choice made the last time.
        QVERIFY(NoticeFrm->Notice2Btn->isChecked());

        // Offline: kept with the event, the service untouched, and said so.
        ServerMod->CLConnected = false;
        answers.FillForms(fill("Notice2Btn", false));
        // Without this the message of the first posting would still be on record.
        answers.Clear();
        GamesObj->PostNotice();
        QVERIFY(answers.Saw(QStringLiteral("Unable to process, you are not connected to Stadivo.")));
        // Although the local event is changed, success must not be announced while the service
        // still shows the notice.
        QVERIFY(!answers.Saw(QStringLiteral("Notice removed!")));
        QCOMPARE(LocalRows(QStringLiteral("SELECT PostNotice, Notice FROM Events")), QStringList{"False|"});
        QCOMPARE(ServiceRows(online.Db(), QStringLiteral("SELECT PostNotice FROM wEvents WHERE Association = 'NBHA'"), true),
                 QStringList{"true"});
        // The value in memory follows the local event, not the service.
        QVERIFY(!SysObj->PostNotice);
        // Cancel changes nothing.
        answers.FillForms([](QDialog *d) { qobject_cast<TNoticeFrm *>(d)->CancelBtn->click(); });
        // The row checked next is the one left by the offline removal.
        GamesObj->PostNotice();
        QCOMPARE(LocalRows(QStringLiteral("SELECT PostNotice, Notice FROM Events")), QStringList{"False|"});
    }

    void parksAreNumberedAndStored()
    {
        TConnected c;
        TDialogRecorder answers;
        Select(QString(), 0);
        ParksFrm->FormShow();
        TQuery &q = *ParksFrm->ParksQry;
        QVERIFY(q.IsEmpty());
        // Sets the name alone; the record number and user name found below were filled in by the
        // window's query.
        for (const char *park : {"Riverside", "Elm Street"}) {
            q.Append();
            q.FieldByName(QStringLiteral("PARK"))->SetAsString(QString::fromLatin1(park));
            q.Post();
        }
        QCOMPARE(LocalRows(QStringLiteral("SELECT Rec, UserName, Park FROM Parks ORDER BY Rec")),
                 (QStringList{"1|ADMIN|Riverside", "2|ADMIN|Elm Street"}));
        // The window reads them by name; a row left in editing is stored on leaving.
        ParksFrm->FormShow();
        // Elm Street was added second but comes first by name, so the query was read again in name
        // order.
        QCOMPARE(q.FieldByName(QStringLiteral("PARK"))->AsString(), QStringLiteral("Elm Street"));
        // The change is left unposted on purpose: leaving the grid has to store it.
        q.Edit();
        q.FieldByName(QStringLiteral("DEF"))->SetAsBoolean(true);
        ParksFrm->ParksGridExit();
        QCOMPARE(LocalRows(QStringLiteral("SELECT Park FROM Parks WHERE Def")), QStringList{"Elm Street"});
        // A park needs its name: refused when posted, dropped when left empty.
        q.Append();
        // The refusal ends in EAbort, after the message, and the new row stays open for editing.
        QVERIFY_THROWS_EXCEPTION(EAbort, q.Post());
        QVERIFY(answers.Saw(QStringLiteral("Type the park's name.")));
        // Here leaving the grid cancels the nameless row instead of posting it, so the query is
        // back to browsing with two parks stored.
        ParksFrm->ParksGridExit();
        QCOMPARE(q.State(), TDataSetState::Browse);
        QCOMPARE(LocalRows(QStringLiteral("SELECT COUNT(*) FROM Parks")), QStringList{"2"});
        ParksFrm->FormClose();
        QVERIFY(!q.Active());
        // The shared list numbers a park from the same counter (the refused
        // row spent 3) and stores it as the window does.
        TQuery &shared = *QryMod->ParksQry;
        // Opened here because closing the window closed its own query, not this one.
        shared.Open();
        shared.Append();
        shared.FieldByName(QStringLiteral("PARK"))->SetAsString(QStringLiteral("Hilltop"));
        shared.Post();
        QCOMPARE(LocalRows(QStringLiteral("SELECT Rec, UserName FROM Parks WHERE Park = 'Hilltop'")),
                 QStringList{"4|ADMIN"});
        shared.Close();
    }
};

QTEST_MAIN(TestParksNotice)
#include "test_parksnotice.moc"
