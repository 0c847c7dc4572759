// The instant dialog panel against the service's stand-in: a call between
// two program processes (this one calls, a second one started from this
// test answers), a call nobody answers, calls that are not this producer's,
// and the refusals offline.

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include "core/OrderFrmU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "mainwindow/DialogPanelU.h"
#include "mainwindow/MainFrmU.h"
#include "online/DialogFrmU.h"
#include "online/DialogsU.h"
#include "online/ServerU.h"
#include "testing/OnlineServiceU.h"
#include "testing/WindowU.h"

using namespace Testing;

namespace {

// Plays both ends of an instant dialog and checks the panel, the timers and the rows in wDialogs
// and wDialogsDet together. Most tests sign on as producer 11 and insert the other party's rows
// straight into the service; one starts this same program again as producer 22, so that two real
// panels talk. The panel's timer handlers are called by hand, which makes the number of polls and
// rings exact. Two timers share the work: DialogTimer looks for new calls, and CheckDialog follows
// the call in hand.
constexpr int Caller = 11, Callee = 22, Other = 33;

// Looked up on each use because each sign-on builds a new window, and with it a new panel.
TDialogPanelCtl &Panel() { return *MainFrm->DialogCtl; }

// Polls with the routine's own handler until the condition holds.
bool Until(const std::function<bool()> &done, const std::function<void()> &poll, int ms = 20000)
{
    // The condition is tested before the first poll, so one that already holds costs no request.
    // The limit is looked at only between polls, so a slow poll can overrun it. Waiting with qWait
    // keeps the event loop turning, which also lets output from the second process be collected.
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        poll();
        QTest::qWait(150);
    }
    return true;
}

// New lines appear at the top, so the tests compare the start of this text to see the latest one.
QString Memo() { return Panel().DialogMemo->toPlainText(); }

} // namespace

class TestInstantDialog : public QObject {
    Q_OBJECT

    std::unique_ptr<TOnlineService> Online;
    std::unique_ptr<TConnectedWindow> Window;
    // Declared after the window so that it is destroyed before it; cleanup keeps the same order.
    std::unique_ptr<TUser> User;

    // Usable only in the calling process. In the answering one Online is never created, so neither
    // this nor Rows may be called there.
    QSqlDatabase Db() const { return Online->Db(); }
    QStringList Rows(const QString &sql) { return ServiceRows(Db(), sql, true); }

    void SignOnAs(int producer, const QString &name)
    {
        Window = std::make_unique<TConnectedWindow>();
        User = std::make_unique<TUser>();
        MainFrm->show();
        MainFrm->Timer1->stop();
        PointAtService(Peers().EchoPort);
        SysObj->InternetAccess = true;
        QVERIFY(ServerObj->Logon());
        // Set after the log-on, so that the producer chosen by the test is the one in force
        // whatever the log-on itself stored.
        ServerObj->ProducerID = producer;
        SysObj->PName = name;
        // The media folder lies under the window's own home, so the ring tone one test writes does
        // not touch the user's files.
        ServerMod->MediaDir = Window->Home.Root() + QStringLiteral("/Media/");
        QDir().mkpath(ServerMod->MediaDir);
        // The dialog in hand is a global object; without this a call from the previous test would
        // be carried over.
        DialogObj = TDialogObj();
    }

    // Stores a call as if another office had placed it, without going through the panel. The
    // number returned is the highest record, which is the new row because the tests insert one at
    // a time.
    int OpenCall(int callerId, int receiverId, bool toSupport = false, bool ring = false)
    {
        Service(Db(),
                QStringLiteral("INSERT INTO wDialogs (CallerID, CallerName, ReceiverID, ReceiverName, FromSupport, "
                               "ToSupport, Subject, \"OPEN\", PlayRingtone) VALUES (?, 'Caller', ?, 'Receiver', FALSE, ?, "
                               "'Entries', TRUE, ?)"),
                {callerId, receiverId, toSupport, ring});
        return Rows(QStringLiteral("SELECT MAX(Rec) FROM wDialogs")).value(0).toInt();
    }

private slots:
    void initTestCase()
    {
        REQUIRE_PEER(TOnlineService::Available() && Peers().HasEcho(), "online service stand-in and echo");
        if (qEnvironmentVariableIsSet("BRENNICK_DIALOG_CALLEE"))
            return; // on the calling process's copy of the service, named by the environment
        Online = std::make_unique<TOnlineService>();
        QVERIFY2(Online->Open(), qPrintable(Online->Error()));
    }

    void init()
    {
        if (qEnvironmentVariableIsSet("BRENNICK_DIALOG_CALLEE"))
            return; // the service is the calling process's
        QVERIFY(Online->Reset());
        // Customer numbers are ten times the producer's, so producer 11 has 110 and the two kinds
        // of number cannot be mistaken for each other. The answering process must not come this
        // far: a reset there would wipe the call in progress.
        for (const int p : {Caller, Callee, Other})
            Service(Db(), QStringLiteral("INSERT INTO wProducers (ProducerID, CustID, PName) VALUES (?, ?, ?)"),
                    {p, p * 10, QStringLiteral("Producer %1").arg(p)});
    }

    void cleanup()
    {
        // The user goes first, then the service connection is closed while the window still
        // exists, then the window itself. The test on ServerMod covers a test that was skipped
        // before it signed on.
        User.reset();
        if (ServerMod)
            ServerMod->Caldrith->Close();
        Window.reset();
    }

    // The answering side, run in its own process by callBetweenTwoProcesses.
    void calleeSide()
    {
        if (!qEnvironmentVariableIsSet("BRENNICK_DIALOG_CALLEE"))
            QSKIP("run by callBetweenTwoProcesses");
        SignOnAs(Callee, QStringLiteral("Rocking R"));
        // The two processes start independently, so this side polls until the caller's row has
        // arrived.
        QVERIFY2(Until([] { return MainFrm->DialogBtn->text() == QLatin1String("1 messages"); },
                       [] { Panel().DialogTimerTimer(); }),
                 qPrintable(MainFrm->DialogBtn->text()));
        QVERIFY2(Memo().contains(QStringLiteral("Bar W Calling\nSubject: Saturday draw")), qPrintable(Memo()));
        QVERIFY(Panel().AnswerBtn->isEnabled());
        QTest::mouseClick(Panel().AnswerBtn, Qt::LeftButton);
        QVERIFY(DialogObj.Answered && !DialogObj.IsCaller);
        QCOMPARE(Panel().HangUpBtn->text(), QStringLiteral("Hang Up"));
        // Once answered, new lines are fetched by CheckDialogTimer and no longer by
        // DialogTimerTimer.
        QVERIFY(Until([] { return Memo().contains(QLatin1String("Is 4 the first out?")); },
                      [] { Panel().CheckDialogTimer(); }));
        // A message of two lines on purpose: the caller checks that it arrives and is stored as
        // one entry with its line break.
        Panel().ComposeMemo->setPlainText(QStringLiteral("Yes, 4 is first.\nThen 9."));
        QTest::mouseClick(Panel().PostMsgBtn, Qt::LeftButton);
        QVERIFY(Panel().ComposeMemo->toPlainText().isEmpty());
        // Polling again shows nothing twice.
        const QString before = Memo();
        Panel().CheckDialogTimer();
        Panel().CheckDialogTimer();
        QCOMPARE(Memo(), before);
        // The caller hangs up: this side learns it and stops posting.
        QVERIFY2(Until([] { return Memo().startsWith(QLatin1String("Call ended.")); },
                       [] { Panel().CheckDialogTimer(); }, 60000),
                 qPrintable(Memo()));
        QVERIFY(!Panel().PostMsgBtn->isEnabled() && !Panel().HangUpBtn->isEnabled());
        // With the call over, the timers change back: the one for the call stops and the one that
        // looks for new calls runs again.
        QVERIFY(!MainFrm->CheckDialog->isActive());
        QVERIFY(MainFrm->DialogTimer->isActive());
    }

    void callBetweenTwoProcesses()
    {
        SignOnAs(Caller, QStringLiteral("Bar W"));
        QProcess callee;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Tells the second process that it is the answering side. It also inherits the rest of
        // this environment, from which it finds the service.
        env.insert(QStringLiteral("BRENNICK_DIALOG_CALLEE"), QStringLiteral("1"));
        callee.setProcessEnvironment(env);
        // Error output is joined to normal output, so a failure on the other side can be shown
        // whole in this test's message.
        callee.setProcessChannelMode(QProcess::MergedChannels);
        QByteArray heard;
        // Collected as it arrives, while Until keeps the event loop running.
        connect(&callee, &QProcess::readyRead, this, [&] { heard += callee.readAll(); });
        // Starts this same executable with the name of one test function, so that only that
        // function runs there.
        callee.start(QCoreApplication::applicationFilePath(), {QStringLiteral("calleeSide")});
        QVERIFY(callee.waitForStarted());

        MainFrm->DialogBtn->setEnabled(true);
        QTest::mouseClick(MainFrm->DialogBtn, Qt::LeftButton);
        // Open: as tall as the screen leaves room for.
        QVERIFY(MainFrm->DialogPanel->maximumHeight() > 4
                && MainFrm->DialogPanel->maximumHeight() <= TDialogPanelCtl::OpenHeight);
        QTest::mouseClick(Panel().ProducerDialogCk, Qt::LeftButton);
        // Nobody chosen: the call says so and nothing reaches the service.
        Panel().DialogCombo->setEditText(QString());
        QTest::mouseClick(Panel().CallBtn, Qt::LeftButton);
        QVERIFY(User->Saw(QStringLiteral("Choose whom to call from the list.")));
        QVERIFY(Rows(QStringLiteral("SELECT Rec FROM wDialogs")).isEmpty());
        // The number in front is the receiver and the rest is taken as the name. The stored row
        // therefore reads 11|22|- Rocking R, with the dash still in the name.
        Panel().DialogCombo->setEditText(QStringLiteral("22 - Rocking R"));
        // The cast holds only if the form opened by the next call is the subject form, so this
        // handler is set just before it, after the message about choosing someone.
        User->Act = [](QDialog *d) {
            auto *f = static_cast<TDialogFrm *>(d);
            f->SubjectFld->setText(QStringLiteral("Saturday draw"));
            f->OkBtnClick();
            return int(mrOk);
        };
        QTest::mouseClick(Panel().CallBtn, Qt::LeftButton);
        QCOMPARE(Rows(QStringLiteral("SELECT CallerID, ReceiverID, ReceiverName, ToSupport, Subject, \"OPEN\", "
                                     "PlayRingtone FROM wDialogs")),
                 QStringList{"11|22|- Rocking R|false|Saturday draw|true|true"});
        const QString rec = Rows(QStringLiteral("SELECT Rec FROM wDialogs")).value(0);
        QCOMPARE(Panel().DialogSubjectCombo->currentText(), rec + QStringLiteral(" Saturday draw"));
        // A placed call is followed by CheckDialog, and the search for new calls rests meanwhile.
        QVERIFY(MainFrm->CheckDialog->isActive());
        QVERIFY(!MainFrm->DialogTimer->isActive());
        Panel().ComposeMemo->setPlainText(QStringLiteral("Is 4 the first out?"));
        QTest::mouseClick(Panel().PostMsgBtn, Qt::LeftButton);
        QVERIFY(Memo().startsWith(QStringLiteral("Bar W\nIs 4 the first out?")));

        QVERIFY2(Until([] { return Memo().contains(QLatin1String("Yes, 4 is first.")); },
                       [] { Panel().CheckDialogTimer(); }, 60000),
                 heard.constData());
        // The receiver's name as the party box gave it, after the number.
        QVERIFY2(Memo().startsWith(QStringLiteral("- Rocking R\nYes, 4 is first.\nThen 9.\nBar W\nIs 4 the first out?")),
                 qPrintable(Memo()));
        QTest::mouseClick(Panel().HangUpBtn, Qt::LeftButton);
        QVERIFY(Memo().startsWith(QStringLiteral("Call ended.")));
        // Closed but not ignored, because the call had been answered. A missed call ends as
        // false|true instead.
        QCOMPARE(Rows(QStringLiteral("SELECT \"OPEN\", Ignored FROM wDialogs")), QStringList{"false|false"});
        QVERIFY(MainFrm->DialogTimer->isActive());
        QVERIFY(!Panel().PostMsgBtn->isEnabled());
        // The state is asked first because waitForFinished returns false for a process that has
        // already ended, which would look like a timeout.
        const bool ended = callee.state() == QProcess::NotRunning || callee.waitForFinished(30000);
        heard += callee.readAll();
        const QString calleeOut = QString::fromUtf8(heard);
        QVERIFY2(ended, qPrintable(calleeOut));
        QVERIFY2(callee.exitCode() == 0, qPrintable(calleeOut));
        // A skipped test also ends with exit code 0, so the pass line is needed to prove that the
        // answering side really ran.
        QVERIFY2(calleeOut.contains(QLatin1String("PASS   : TestInstantDialog::calleeSide()")), qPrintable(calleeOut));
        // The answer was polled for many times over, yet may stand in the memo only once.
        QCOMPARE(Memo().count(QStringLiteral("Yes, 4 is first.")), 1);
        // Every line was shown at the other side once and marked so.
        QCOMPARE(Rows(QStringLiteral("SELECT Caller, Dialog, Received FROM wDialogsDet ORDER BY Rec")),
                 (QStringList{"true|Bar W Calling 22 - Rocking R|true", "true|Subject: Saturday draw|true",
                              "true|Is 4 the first out?|true", "false|Yes, 4 is first.\nThen 9.|true"}));
    }

    // Thirty rings and no answer: the call ends as missed and ignored.
    void unansweredCallIsMissed()
    {
        SignOnAs(Caller, QStringLiteral("Bar W"));
        QFile wav(ServerMod->MediaDir + QStringLiteral("RINGTONE.WAV"));
        QVERIFY(wav.open(QIODevice::WriteOnly));
        // The length is given because the text contains zero bytes; without it the array would end
        // after the fifth character.
        wav.write(QByteArray("RIFF$\0\0\0WAVEfmt ", 16));
        wav.close();
        // This call asks for the ring tone and is the oldest, so it is the one the panel should
        // take up first.
        const int first = OpenCall(Other, Caller, false, true);
        OpenCall(Callee, Caller);
        OpenCall(Other, Caller, true); // to support: never this producer's to answer
        Panel().DialogTimerTimer();
        // Three calls are open, but the one to support is left out of the count.
        QCOMPARE(MainFrm->DialogBtn->text(), QStringLiteral("2 messages"));
        QCOMPARE(DialogObj.Rec, first);
        QCOMPARE(Panel().AnswerBtn->text(), QStringLiteral("&Answer Call"));
        QCOMPARE(Panel().HangUpBtn->text(), QStringLiteral("Ignore"));
        QVERIFY(MainFrm->Ringtone->isActive());
        // Twenty-nine rings must leave the call open; the single ring after the next check is the
        // thirtieth and ends it. This pins the limit from both sides.
        for (int i = 0; i < 29; ++i)
            Panel().RingtoneTimer();
        QCOMPARE(Rows(QStringLiteral("SELECT \"OPEN\" FROM wDialogs WHERE Rec = %1").arg(first)), QStringList{"true"});
        Panel().RingtoneTimer();
        QCOMPARE(Panel().HangUpBtn->text(), QStringLiteral("Hang Up"));
        QCOMPARE(Rows(QStringLiteral("SELECT \"OPEN\", Ignored FROM wDialogs WHERE Rec = %1").arg(first)),
                 QStringList{"false|true"});
        QVERIFY(Memo().startsWith(QStringLiteral("Missed Call.")));
        QVERIFY(!MainFrm->Ringtone->isActive());
        QVERIFY(MainFrm->DialogTimer->isActive());
        // The next poll drops the missed call from the count and takes up the remaining one, from
        // producer 22. Its record is the one closed below.
        Panel().DialogTimerTimer();
        QCOMPARE(MainFrm->DialogBtn->text(), QStringLiteral("1 messages"));
        // The caller gives up while it rings: the ringing stops here too.
        Service(Db(), QStringLiteral("UPDATE wDialogs SET \"OPEN\" = FALSE WHERE Rec = ?"), {DialogObj.Rec});
        // A single ring is enough here: the handler finds the call closed on the service and does
        // not wait for thirty.
        Panel().RingtoneTimer();
        QVERIFY(Memo().startsWith(QStringLiteral("Missed Call.")));
        QVERIFY(!Panel().HangUpBtn->isEnabled() && !Panel().AnswerBtn->isEnabled());
        QCOMPARE(Panel().HangUpBtn->text(), QStringLiteral("Hang Up"));
    }

    // A number typed in the subject box that is not this producer's dialog
    // neither shows nor changes it.
    void anotherProducersDialogIsRefused()
    {
        SignOnAs(Caller, QStringLiteral("Bar W"));
        // A dialog between producers 22 and 33, in which the signed-on producer 11 has no part.
        const int theirs = OpenCall(Callee, Other);
        Service(Db(), QStringLiteral("INSERT INTO wDialogsDet (dKey, Caller, Dialog) VALUES (?, TRUE, 'private')"),
                {theirs});
        Panel().DialogSubjectCombo->setEditText(QString::number(theirs) + QStringLiteral(" Entries"));
        Panel().DialogSubjectComboChange();
        QVERIFY(User->Saw(QStringLiteral("Dialog %1 is not one of this producer's dialogs.").arg(theirs)));
        QVERIFY(!Memo().contains(QLatin1String("private")));
        // Puts the foreign dialog in hand directly, past the refusal of the subject box. Posting,
        // hanging up and deleting then each have to refuse it for themselves.
        DialogObj.Rec = theirs;
        DialogObj.Answered = true;
        QVERIFY(!PostDialogLine(DialogObj, QStringLiteral("hello")));
        Panel().HangUpBtnClick();
        Panel().DeleteSubjectBtnClick();
        // The blanks after true are Ignored and Deleted, which were never written. The dialog is
        // still open, and its single line is the one inserted above.
        QCOMPARE(Rows(QStringLiteral("SELECT \"OPEN\", Ignored, Deleted FROM wDialogs")), QStringList{"true||"});
        QCOMPARE(Rows(QStringLiteral("SELECT COUNT(*) FROM wDialogsDet")), QStringList{"1"});
    }

    // Del Subject with no dialog stored, or none chosen, says so.
    void delSubjectWithNothingToDeleteSaysSo()
    {
        SignOnAs(Caller, QStringLiteral("Bar W"));
        Panel().DialogSubjectCombo->clear();
        Panel().DialogSubjectCombo->setEditText(QString());
        Panel().DeleteSubjectBtnClick();
        QVERIFY(User->Saw(QStringLiteral("There are no dialogs to delete.")));
        Panel().DialogSubjectCombo->addItem(QStringLiteral("5 Entries"));
        // Adding the first item to an empty combo box makes it current and fills in its text, so
        // the text is emptied again to have a stored dialog but none chosen.
        Panel().DialogSubjectCombo->setEditText(QString());
        Panel().DeleteSubjectBtnClick();
        QVERIFY(User->Saw(QStringLiteral("Choose the dialog to delete in the list first.")));
    }

    // Opening the panel keeps the main window within the screen, its status
    // line in sight; closing it gives the height back.
    void panelKeepsTheWindowOnTheScreen()
    {
        SignOnAs(Caller, QStringLiteral("Bar W"));
        MainFrm->DialogBtn->setEnabled(true);
        MainFrm->MainControl->setCurrentWidget(MainFrm->EventsTab);
        // A maximum height of 4 or less counts as closed. The test starts from there, so that the
        // next click opens the panel.
        if (MainFrm->DialogPanel->maximumHeight() > 4)
            MainFrm->DialogBtn->click();
        const QRect avail = MainFrm->screen()->availableGeometry();
        MainFrm->move(avail.topLeft());
        // Leaves 60 pixels free at most: with 1000 available the window becomes 940 high, unless
        // its minimum is larger. Opening the panel then forces the window to make room instead of
        // growing past the screen.
        MainFrm->resize(MainFrm->width(), std::max(MainFrm->minimumSizeHint().height(), avail.height() - 60));
        QCoreApplication::processEvents();
        const int before = MainFrm->height();
        MainFrm->DialogBtn->click();
        QCoreApplication::processEvents();
        QVERIFY(MainFrm->DialogPanel->maximumHeight() > 4);
        // The second condition allows for a screen lower than the window's own minimum, on which
        // no layout could fit.
        QVERIFY2(MainFrm->frameGeometry().bottom() <= avail.bottom() || MainFrm->minimumSizeHint().height() > avail.height(),
                 qPrintable(QStringLiteral("%1 > %2").arg(MainFrm->frameGeometry().bottom()).arg(avail.bottom())));
        MainFrm->DialogBtn->click();
        QCoreApplication::processEvents();
        QVERIFY(MainFrm->DialogPanel->maximumHeight() <= 4);
        QCOMPARE(MainFrm->height(), before);
    }

    // From the keyboard a call is party, Tab, subject, Tab, message, Tab,
    // Post: no key lands on a button on the way (a space there would call).
    void tabWalksPartySubjectMessage()
    {
        SignOnAs(Caller, QStringLiteral("Bar W"));
        // The next stop after a box and the editor inside it.
        const auto after = [](QWidget *box) {
            // An editable combo box holds a line edit that is itself in the focus chain, so
            // children of the box are stepped over. The chain is a ring, and the comparison with
            // the box ends the walk if nothing else is found.
            QWidget *w = box->nextInFocusChain();
            while (w != box && box->isAncestorOf(w))
                w = w->nextInFocusChain();
            return w;
        };
        // Focus may land on the box or on the editor inside it; either counts as reaching it.
        const auto within = [](QWidget *w, QWidget *box) { return w == box || box->isAncestorOf(w); };
        QVERIFY(within(after(Panel().DialogCombo), Panel().DialogSubjectCombo));
        QVERIFY(within(after(Panel().DialogSubjectCombo), Panel().ComposeMemo));
        QCOMPARE(after(Panel().ComposeMemo), Panel().PostMsgBtn);
        // Tab in the message moves on instead of typing a tab.
        QVERIFY(Panel().ComposeMemo->tabChangesFocus());
    }

    // "Refresh Dialog": with no dialog in hand it says so and asks nothing;
    // with a subject chosen it asks, takes the order from "Sort Order" and
    // shows the whole dialog, newest line first when descending.
    void refreshDialogShowsTheDialog()
    {
        SignOnAs(Caller, QStringLiteral("Bar W"));
        QTest::mouseClick(Panel().RefreshDialogBtn, Qt::LeftButton);
        // Exactly one message, so the question about refreshing was not asked.
        QCOMPARE(User->Shown.size(), 1);
        QCOMPARE(User->Shown.first().text,
                 QStringLiteral("There is no dialog to refresh: choose a subject or make a call first."));

        const int rec = OpenCall(Caller, Callee);
        // One line from each side, so the refreshed text must gather both the caller's and the
        // receiver's.
        for (const auto &[caller, line] : {std::pair{true, "first"}, std::pair{false, "second"}})
            Service(Db(), QStringLiteral("INSERT INTO wDialogsDet (dKey, Caller, Dialog) VALUES (?, ?, ?)"),
                    {rec, caller, QString::fromLatin1(line)});
        Panel().DialogSubjectCombo->setEditText(QString::number(rec) + QStringLiteral(" Entries"));
        // Forgets the earlier refusal, so the checks below see only what this refresh shows.
        User->Shown.clear();
        User->Act = [](QDialog *d) {
            // Only the sort form needs handling of its own; the question before it is answered by
            // the returned OK.
            if (d == OrderFrm) {
                OrderFrm->DescendingCk->setChecked(true);
                OrderFrm->OkBtn->click();
            }
            return int(mrOk);
        };
        QTest::mouseClick(Panel().RefreshDialogBtn, Qt::LeftButton);
        QVERIFY(User->Saw(QStringLiteral("Refresh the dialog?")));
        QVERIFY(User->Find(TDialogRequest::ModalForm));
        // Descending order turns the whole text round: second, first, a line holding one space,
        // and the heading with the parties last. It reads Caller: 11 Caller and Receiver: 22
        // Receiver, number first and then the name stored by OpenCall.
        QCOMPARE(Memo(), QStringLiteral("second\nfirst\n \nCaller: %1 Caller\nReceiver: %2 Receiver").arg(Caller).arg(Callee));
    }

    void offlinePostKeepsTheText()
    {
        SignOnAs(Caller, QStringLiteral("Bar W"));
        DialogObj.Rec = OpenCall(Caller, Callee);
        // Marked as answered and in hand, so that the missing connection is the only thing left to
        // stop the post.
        DialogObj.IsCaller = DialogObj.Answered = true;
        ServerMod->CLConnected = false;
        Panel().ComposeMemo->setPlainText(QStringLiteral("still here"));
        Panel().PostMsgBtnClick();
        QVERIFY(User->Saw(QStringLiteral("Unable to process, you are not connected to Stadivo.")));
        // The box is emptied only by a post that went through, so the user can send the same text
        // later.
        QCOMPARE(Panel().ComposeMemo->toPlainText(), QStringLiteral("still here"));
        Panel().HangUpBtnClick();
        QVERIFY(MainFrm->DialogTimer->isActive()); // polled again once the link is back
        // A poll made while offline must not stop the timer either, or new calls would go
        // unnoticed after reconnecting.
        Panel().DialogTimerTimer();
        QVERIFY(MainFrm->DialogTimer->isActive());
        QCOMPARE(Rows(QStringLiteral("SELECT COUNT(*) FROM wDialogsDet")), QStringList{"0"});
    }
};

QTEST_MAIN(TestInstantDialog)
#include "test_instantdialog.moc"
