// The card payment windows as the office uses them, against the card
// gateway's stand-in: the Electronic Payment dialog typed and swiped, on
// and offline, and the queue of offline payments charged, declined,
// unanswered, edited and cleared, with what each leaves in the ledger.

#include <QCheckBox>
#include <QElapsedTimer>
#include <QProcess>
#include <QSet>
#include <QApplication>
#include <QRegularExpression>
#include <QJsonArray>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "accounting/EditEPmtFrmU.h"
#include "accounting/PaymentsFrmU.h"
#include "accounting/PmtFrmU.h"
#include "accounting/tests/CardFixtureU.h"
#include "core/PrnObjects.h"
#include "events/EventsU.h"
#include "platform/PrinterU.h"
#include "platform/SecretBoxU.h"

using namespace Testing;
using namespace CardFixture;

namespace {

// Columns come back joined by bars, so "CC Payment|1250||Approved" is a memo, a debit of 1250, an
// empty credit and a status. The order by Rec lets a test compare the whole journal as one list.
QStringList Ledger()
{
    return LocalRows(QStringLiteral("SELECT RMemo, Debit, Credit, Status FROM Journal ORDER BY Rec"));
}

// The user at the dialog: types the card and presses Process.
void TypeCard(TPmtFrm *f, const QString &num = TestCard, const QString &exp = QStringLiteral("12/29"),
              const QString &cid = QStringLiteral("123"))
{
    // keyClicks adds to whatever a field already holds, so a test that types a second time must
    // clear the field first.
    QTest::keyClicks(f->editCCNumber, num);
    QTest::keyClicks(f->editCCExp, exp);
    QTest::keyClicks(f->editCCcid, cid);
}

// A payment queued as the dialog does offline, for the contestant.
void Queue(double amount, const QString &first = QStringLiteral("Jo"))
{
    // The test card is set up first and the names are laid over it, since they tell the queued
    // rows apart in the checks. A failed QVERIFY in here leaves only this helper: the test is
    // marked failed, but its body runs on.
    KeyedCard();
    CardObj->FName = first;
    CardObj->RName = first + QStringLiteral(" Rider");
    SysObj->PmtAmt = Currency::FromDouble(amount);
    QVERIFY(CardObj->QueuePayment());
}

// Gives FName|PmtAmt|Posted|PStatus|JRec for each row, and the tests pick fields out by position.
// A row that ends in a bar has an empty JRec, as the declined "Bo" row does.
QStringList Queued()
{
    return LocalRows(QStringLiteral("SELECT FName, PmtAmt, Posted, PStatus, JRec FROM Payments ORDER BY Rec"));
}

// The run of the list in a process of its own, killed at its progress
// step KillAt as a power cut would (the crash tests' kill point).
int RunChild(const QString &db)
{
    TProgram program;
    PointAtFile(db);
    // qFatal aborts, so a database that fails to open can also look like a crash to the parent. It
    // is the parent's count of three charges received that shows the run got as far as its kill
    // point.
    if (!ServerMod->InitDatabase())
        qFatal("cannot open %s", qPrintable(db));
    TDialogRecorder said;
    AtStandIn();
    // The parent's tag replaces the one set up by this process, so that the parent's Received(tag)
    // finds the charges sent from here.
    SysObj->EName = qEnvironmentVariable("BRENNICK_CHILD_TAG");
    // The kill step arrives under another name and is copied only now, so the set-up above runs
    // without it. If the run finishes unkilled, RunChild returns 0 and the parent's CrashExit
    // check fails.
    qputenv("BRENNICK_KILL_AT_STEP", qgetenv("BRENNICK_CHILD_KILL"));
    PaymentsFrm->ProcessPayments();
    return 0;
}

} // namespace

// Qt Test calls the private slots one after another in a single process, and SysObj, CardObj,
// ServerMod and the two forms are reached through globals. Each test therefore makes its own
// TConnected and recorder and sets the values it depends on before a form is shown or a run
// started.
class TestEPayments : public QObject {
    Q_OBJECT

private slots:
    void typedCardIsChargedAndRecorded()
    {
        REQUIRE_PEER(Peers().HasCardGateway(), "card gateway stand-in");
        TConnected c;
        TDialogRecorder said;
        const QString tag = AtStandIn();
        // The name is split at its first space, giving "Mary" and "Ann Smith". The space left in
        // the last name is what brings up the one message counted below.
        SysObj->RName = QStringLiteral("Mary Ann Smith");
        // A negative balance is money owed, and the dialog offers it as a positive amount: -1250
        // shows as 1,250.00.
        SysObj->Balance = Currency(-1250);
        QString first, last, amount;
        // ShowModal blocks until the dialog closes, so this handler does the user's part while it
        // is open. What it sees is copied into locals and checked afterwards, because a QCOMPARE
        // inside the lambda would leave only the lambda and not the test.
        said.FillForms([&](QDialog *d) {
            auto *f = qobject_cast<TPmtFrm *>(d);
            first = f->editFirstName->text();
            last = f->editLastName->text();
            amount = f->PmtAmount->text();
            TypeCard(f);
            f->ProcessBtn->click();
        });
        const int result = Dialogs::ShowModal(PmtFrm);
        QCOMPARE(result, int(mrOk));
        QCOMPARE(first, QStringLiteral("Mary"));
        QCOMPARE(last, QStringLiteral("Ann Smith"));
        QCOMPARE(amount, QStringLiteral("1,250.00"));
        // The last name's space is pointed out, as it is filled.
        QCOMPARE(said.Texts().filter(QStringLiteral("Spaces are not allowed!")).size(), 1);
        // FrmResult is how the dialog reports to its caller apart from the modal result: 1 here
        // for a payment taken, -1 in the next test for one given up.
        QCOMPARE(GlobalObj->FrmResult, 1);
        QCOMPARE(Ledger(), QStringList{QStringLiteral("CC Payment|1250||Approved")});
        QCOMPARE(Received(tag).size(), 1);
        // The dialog keeps nothing of the card.
        QVERIFY(PmtFrm->editCCNumber->text().isEmpty() && PmtFrm->editCCcid->text().isEmpty());
        // The shared card object outlives the dialog, so it has to be emptied as well as the edit
        // fields.
        QVERIFY(CardObj->CCNum.isEmpty() && CardObj->CCCID.isEmpty());
    }

    void declineKeepsTheDialogOpenAndTakesNothing()
    {
        REQUIRE_PEER(Peers().HasCardGateway(), "card gateway stand-in");
        TConnected c;
        TDialogRecorder said;
        const QString tag = AtStandIn();
        SysObj->RName = QStringLiteral("Jo Rider");
        // The cents choose the gateway's answer: .91 is declined here and in the queue test, while
        // .94 gets no answer in either test that sends it.
        SysObj->Balance = Currency::FromDouble(-40.91);
        QString banner;
        bool open = false;
        said.FillForms([&](QDialog *d) {
            auto *f = qobject_cast<TPmtFrm *>(d);
            // An expiry that is not month/year, then no card code: each
            // refused before anything is sent.
            QTest::keyClicks(f->editCCNumber, TestCard);
            // Four digits without the slash are refused even though the number and the card code
            // are complete, so the expiry alone causes the first message.
            QTest::keyClicks(f->editCCExp, QStringLiteral("1230"));
            QTest::keyClicks(f->editCCcid, QStringLiteral("123"));
            f->ProcessBtn->click();
            f->editCCExp->clear();
            // The card code is emptied while the expiry is put right, so the second click can fail
            // only on the missing code.
            f->editCCcid->clear();
            QTest::keyClicks(f->editCCExp, QStringLiteral("12/29"));
            f->ProcessBtn->click();
            QTest::keyClicks(f->editCCcid, QStringLiteral("123"));
            f->ProcessBtn->click();
            // The banner and the visibility are read before Cancel, since afterwards the dialog is
            // closed whatever the decline did.
            banner = f->BannerText();
            open = f->isVisible();
            f->CancelBtn->click();
        });
        QVERIFY(Dialogs::ShowModal(PmtFrm) != mrOk);
        QVERIFY(said.Saw(QStringLiteral("The expiration date must be the month and year, as 09/26.")));
        QVERIFY(said.Saw(QStringLiteral("Incomplete card ID # on back of card!")));
        QCOMPARE(banner, QStringLiteral("Declined: 2 - This transaction has been declined."));
        QVERIFY(open);
        QCOMPARE(GlobalObj->FrmResult, -1);
        // A decline at the dialog writes no journal row at all, unlike a queued payment, whose
        // pending row is already there and has to be reversed.
        QCOMPARE(Ledger(), QStringList());
        // Process was clicked three times, but only the last click passed the dialog's own checks
        // and reached the gateway.
        QCOMPARE(Received(tag).size(), 1);
    }

    // The gateway holds the connection silent, answers after the time-out,
    // closes it at once, or closes it later: the charge reaches it once,
    // within the time-out from the click, is kept as not known (never as
    // approved or declined) and listed, and the next charge asks first.
    void noAnswerReachesTheGatewayOnceAndIsKeptUnknown_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<int>("timeout");
        QTest::newRow("never answers") << 40.94 << 2;
        QTest::newRow("answers after the time-out") << 40.97 << 2;
        QTest::newRow("closes without answering") << 40.98 << 2;
        // The time-out is longer than the 3 seconds here, so it is the closed connection that ends
        // the wait. With 2 seconds this row would only repeat the time-out cases.
        QTest::newRow("closes after 3 s") << 40.99 << 6;
    }
    void noAnswerReachesTheGatewayOnceAndIsKeptUnknown()
    {
        REQUIRE_PEER(Peers().HasCardGateway(), "card gateway stand-in");
        QFETCH(double, amount);
        QFETCH(int, timeout);
        TConnected c;
        TDialogRecorder said;
        const QString tag = AtStandIn();
        SysObj->CC_Timeout = timeout;
        SysObj->RName = QStringLiteral("Jo Rider");
        SysObj->Balance = Currency::FromDouble(-amount);
        qint64 took = 0;
        int sentAfterFirst = -1;
        said.FillForms([&](QDialog *d) {
            auto *f = qobject_cast<TPmtFrm *>(d);
            TypeCard(f);
            // click() returns only when the handler has finished, so the time covers the whole
            // attempt. The limit checked below is the time-out plus 1.5 seconds: 3500 ms for a
            // time-out of 2, 7500 ms for 6.
            QElapsedTimer click;
            click.start();
            f->ProcessBtn->click();
            took = click.elapsed();
            // Long enough for any resend to arrive.
            QTest::qWait(1500);
            // Counted before the second click, so that a resend by the program itself can be told
            // from a charge the second click might send. Both counts must be 1.
            sentAfterFirst = Received(tag).size();
            // Process again: asked first, and No sends nothing.
            said.Answer(mrNo);
            // Only the card code is typed again; the second click relies on the number and expiry
            // still being in the form.
            QTest::keyClicks(f->editCCcid, QStringLiteral("123"));
            f->ProcessBtn->click();
            f->CancelBtn->click();
        });
        Dialogs::ShowModal(PmtFrm);
        QCOMPARE(sentAfterFirst, 1);
        QCOMPARE(Received(tag).size(), 1);
        QVERIFY2(took < timeout * 1000 + 1500, qPrintable(QString::number(took)));
        // The dialog itself, then what it said.
        const QStringList texts = said.Texts().filter(QRegularExpression(QStringLiteral(".")));
        // The pattern "." matches any text with at least one character, which drops the empty
        // entry recorded for the dialog. That leaves the no-answer message at 0 and the question
        // before charging again at 1.
        QCOMPARE(texts.size(), 2);
        QVERIFY(texts[0].startsWith(QStringLiteral("No answer from the card gateway for the charge of ") +
                                    AmountText(Currency::FromDouble(amount)) + QStringLiteral(" at ")));
        QVERIFY(texts[0].contains(QStringLiteral("Check the gateway's list of transactions")));
        QVERIFY(texts[1].contains(QStringLiteral("may have gone through")));
        QVERIFY(texts[1].contains(AmountText(Currency::FromDouble(amount)) + QStringLiteral(" at ")));
        QVERIFY(texts[1].endsWith(QStringLiteral("Charge the card again?")));
        // Nothing approved, nothing in the ledger; the charge kept as not
        // known, its card sealed, and listed.
        QCOMPARE(Ledger(), QStringList());
        const QStringList q = Queued();
        QCOMPARE(q.size(), 1);
        // Fields 0 and 2 are joined, so "JoFalse" means the row is Jo's and is not posted.
        QCOMPARE(q[0].section(u'|', 0, 0) + q[0].section(u'|', 2, 2), QStringLiteral("JoFalse"));
        QCOMPARE(q[0].section(u'|', 1, 1).toDouble(), amount);
        QVERIFY(IsUnknownStatus(q[0].section(u'|', 3, 3)));
        // JRec is empty because no journal row was written for this charge, which agrees with the
        // empty ledger above.
        QCOMPARE(q[0].section(u'|', 4), QString());
        QString plain;
        // The column holds the sealed number, so it must be opened before comparing. The check
        // covers both that it opens and that it gives back the card typed.
        QVERIFY(SecretBox::Open(LocalRows(QStringLiteral("SELECT CCNum FROM Payments")).value(0), plain));
        QCOMPARE(plain, TestCard);
        PaymentsFrm->RefreshPayments();
        QCOMPARE(PaymentsFrm->PaymentsQry->RecordCount(), 1);
        QCOMPARE(TPaymentsFrm::UnknownRows().size(), 1);
        QVERIFY(GlobalObj->FrmResult != 1);
    }

    void swipeFillsTheDialogMaskedAndSendsTheTracks()
    {
        REQUIRE_PEER(Peers().HasCardGateway(), "card gateway stand-in");
        TConnected c;
        TDialogRecorder said;
        const QString tag = AtStandIn();
        SysObj->RName = QStringLiteral("Jo Rider");
        SysObj->Balance = -20;
        QString shown;
        said.FillForms([&](QDialog *d) {
            auto *f = qobject_cast<TPmtFrm *>(d);
            // What the reader does on a complete swipe.
            CardObj->Track1 = QStringLiteral("B") + TestCard + QStringLiteral("^DOE/JOHN^2612101");
            // The tracks are set on the card object before SwipeFill, which is given only the
            // names, number and expiry. The track writes the expiry as year and month, 2612, where
            // the form has 12/26.
            CardObj->Track2 = TestCard + QStringLiteral("=2612101");
            f->SwipeFill(QStringLiteral("JOHN"), QStringLiteral("DOE"), TestCard, QStringLiteral("12/26"));
            // displayText is what the user sees, as against the field's real text. For a 16-digit
            // number that is twelve X's and the last four digits.
            shown = f->editCCNumber->displayText();
            // The card code is not among the values passed from the swipe, so it is still typed by
            // hand.
            QTest::keyClicks(f->editCCcid, QStringLiteral("321"));
            f->ProcessBtn->click();
        });
        Dialogs::ShowModal(PmtFrm);
        QCOMPARE(shown, QStringLiteral("XXXXXXXXXXXX1111"));
        QCOMPARE(GlobalObj->FrmResult, 1);
        const QJsonObject v = Received(tag).value(0).value(QStringLiteral("values")).toObject();
        // The cardholder's name from the swipe is sent, not "Jo" from the contestant's record.
        QCOMPARE(v.value(QStringLiteral("x_first_name")).toString(), QStringLiteral("JOHN"));
        QCOMPARE(v.value(QStringLiteral("x_exp_date")).toString(), QStringLiteral("12/26"));
        QCOMPARE(v.value(QStringLiteral("x_card_num")).toObject().value(QStringLiteral("last4")).toString(),
                 TestCardLast4);
        QVERIFY(v.contains(QStringLiteral("x_track1")) && v.contains(QStringLiteral("x_track2")));
        QCOMPARE(Ledger(), QStringList{QStringLiteral("CC Payment|20||Approved")});
    }

    void offlineQueuesAndTheStatementShowsNoCard()
    {
        REQUIRE_PEER(Peers().HasCardGateway(), "card gateway stand-in");
        TConnected c;
        TDialogRecorder said;
        const QString tag = AtStandIn();
        // Set before the dialog is shown, because the handler expects to find the online box
        // already cleared and the offline banner up.
        ServerMod->Internet = false;
        SysObj->RName = QStringLiteral("Jo Rider");
        SysObj->Balance = -35;
        bool online = true;
        QString banner;
        said.FillForms([&](QDialog *d) {
            auto *f = qobject_cast<TPmtFrm *>(d);
            online = f->OnlineCk->isChecked();
            banner = f->BannerText();
            TypeCard(f);
            f->ProcessBtn->click();
        });
        Dialogs::ShowModal(PmtFrm);
        QVERIFY(!online);
        QCOMPARE(banner, QStringLiteral("Processing OffLine"));
        QCOMPARE(GlobalObj->FrmResult, 1);
        // The payment enters the ledger at once as Pending, and the dialog reports 1 just as for
        // an approved charge, although nothing has been sent.
        QCOMPARE(Ledger(), QStringList{QStringLiteral("CC Payment (pending)|35||Pending")});
        QCOMPARE(Queued().size(), 1);
        QVERIFY(Received(tag).isEmpty());
        // The receipt the ledger prints: the payment, no card number.
        QTemporaryDir out;
        const QString pdf = out.path() + QStringLiteral("/statement.pdf");
        Printer()->SetOutputFileName(pdf);
        EventObj->PrintReceipt(false);
        const QString text = PdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("CC Payment")), qPrintable(text));
        // The first six digits are looked for as well as the whole number, so a partly masked
        // number on the receipt would also fail.
        QVERIFY(!text.contains(TestCard) && !text.contains(QStringLiteral("411111")));
        // Committed first, so that the rows just written are in the database file when its raw
        // bytes are searched.
        ServerMod->BKTransaction->CommitRetaining();
        QVERIFY(!ReadAll(c.DbPath).contains(TestCard.toLatin1()));
        // The typed card code is looked for together with a bar, since a bare "123" could turn up
        // in a database file by chance.
        QVERIFY(!ReadAll(c.DbPath).contains(QByteArray("123|")));
    }

    void queueIsChargedDeclinesReversedUnknownsHeld()
    {
        REQUIRE_PEER(Peers().HasCardGateway(), "card gateway stand-in");
        TConnected c;
        TDialogRecorder said;
        const QString tag = AtStandIn();
        ServerMod->Internet = false;
        // One payment for each outcome: approved, declined and unanswered. Together they make the
        // 31.85 shown as the total.
        Queue(10.00, QStringLiteral("Ann"));
        Queue(10.91, QStringLiteral("Bo"));
        Queue(10.94, QStringLiteral("Cy"));
        ServerMod->Internet = true;
        // The third payment is never answered, so the run waits out the full time-out for it; one
        // second keeps each run short.
        SysObj->CC_Timeout = 1;
        PaymentsFrm->RefreshPayments();
        QCOMPARE(PaymentsFrm->TotalFld->text(), QStringLiteral("31.85"));
        const TPaymentsRun run = PaymentsFrm->ProcessPayments();
        QCOMPARE(run.Approved, 1);
        QCOMPARE(run.Declined, 1);
        // Declined and Reversed count the same payment: Bo's charge is refused, and its pending
        // ledger row is then taken back.
        QCOMPARE(run.Reversed, 1);
        QCOMPARE(run.Unknown, 1);
        const QStringList q = Queued();
        QCOMPARE(q[0].section(u'|', 0, 3), QStringLiteral("Ann|10|True|Approved"));
        QCOMPARE(q[1], QStringLiteral("Bo|10.91|False|Declined: 2 - This transaction has been declined.|"));
        QCOMPARE(q[2].section(u'|', 0, 2), QStringLiteral("Cy|10.94|False"));
        QVERIFY(IsUnknownStatus(q[2].section(u'|', 3, 3)));
        {
            // The printed list: its column heads, each payer named, a long
            // gateway answer whole.
            QTemporaryDir out;
            const QString pdf = out.path() + QStringLiteral("/payments.pdf");
            Printer()->SetOutputFileName(pdf);
            PaymentsFrm->PrintBtn->click();
            const QString text = PdfText(pdf).simplified();
            QVERIFY2(text.contains(QStringLiteral("FName LName PMemo PmtAmt PStatus")), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("Bo")) && text.contains(QStringLiteral("Declined: 2 -"))
                         && text.contains(QStringLiteral("been declined.")),
                     qPrintable(text));
        }
        // Ann's pending row is turned into the approved one in place. Bo's stays, marked Reversed,
        // and a credit of 10.91 is added at the end to cancel its debit. Cy's stays Pending,
        // because nobody knows yet whether the card was charged.
        QCOMPARE(Ledger(), (QStringList{QStringLiteral("CC Payment|10||Approved"),
                                        QStringLiteral("CC Payment (pending)|10.91||Reversed"),
                                        QStringLiteral("CC Payment (pending)|10.94||Pending"),
                                        QStringLiteral("CC Payment Declined||10.91|Reversed")}));
        const auto trans = LocalRows(QStringLiteral("SELECT TransID FROM Journal WHERE Status = 'Approved'"));
        // The posted payment and its ledger row must carry the same gateway transaction number, so
        // that one can be traced to the other.
        QCOMPARE(LocalRows(QStringLiteral("SELECT TransID FROM Payments WHERE Posted")), trans);
        // Again: the unknown one is not sent, the declined one is; nothing
        // is reversed twice.
        const int sent = Received(tag).size();
        QCOMPARE(sent, 3);
        const TPaymentsRun again = PaymentsFrm->ProcessPayments();
        QCOMPARE(again.Skipped, 1);
        QCOMPARE(again.Declined, 1);
        QCOMPARE(again.Reversed, 0);
        // Only Bo's payment goes out again, making four charges in all. Its ledger row was
        // reversed by the first run, so this second decline must add nothing there.
        QCOMPARE(Received(tag).size(), sent + 1);
        QCOMPARE(Ledger().size(), 4);
        // Process: the user is asked about the unknown one first, and No
        // leaves it unsent; Yes sends it once more.
        said.Clear();
        // Answers are used in the order given: Yes to starting the run, then No to sending the
        // unknown one. With the closing summary that makes the three texts counted below.
        said.Answer(mrYes);
        said.Answer(mrNo);
        PaymentsFrm->ProcessBtnClick();
        QCOMPARE(said.Texts().size(), 3);
        QVERIFY(said.Texts()[1].startsWith(QStringLiteral("1 earlier charges got no answer")));
        QVERIFY(said.Texts()[1].contains(QStringLiteral("Cy Rider, 10.94: Unknown: no answer at ")));
        QVERIFY(said.Texts()[1].contains(QStringLiteral("may have gone through")));
        // Bo's declined payment is sent once more and Cy's is held back, so the count goes from 4
        // to 5.
        QCOMPARE(Received(tag).size(), sent + 2);
        said.Clear();
        said.Answer(mrYes);
        said.Answer(mrYes);
        PaymentsFrm->ProcessBtnClick();
        // With Yes to both questions Bo's and Cy's payments are both sent, taking the count from 5
        // to 7. Cy's gets no answer again and still changes nothing in the ledger.
        QCOMPARE(Received(tag).size(), sent + 4);
        QVERIFY(said.Texts().last().contains(QStringLiteral("No answer: 1")));
        QCOMPARE(Ledger().size(), 4);
        // OK removes the charged row only.
        PaymentsFrm->OkBtnClick();
        // Of the three rows only Ann's was charged; the declined and the unknown one must stay in
        // the queue to be dealt with.
        QCOMPARE(Queued().size(), 2);
    }

    // The masked number, left as it is or changed, is no card: a card row is
    // saved with its number typed in full, which replaces the stored one.
    void editorTakesACardTypedInFullOnly()
    {
        REQUIRE_PEER(Peers().HasCardGateway(), "card gateway stand-in");
        TConnected c;
        TDialogRecorder said;
        AtStandIn();
        ServerMod->Internet = false;
        Queue(12.94);
        const QString unknown = UnknownStatus(QDateTime::currentDateTime());
        // The update has no WHERE and relies on this queue holding a single row.
        LocalQuery(QStringLiteral("UPDATE Payments SET PStatus = :S"), {{QStringLiteral("S"), unknown}})->ExecSQL();
        // Reads the row back as number, status, first name and expiry, with the two sealed columns
        // opened. The results of Open are not tested here; a value that fails to open shows up as
        // a mismatch in the comparison.
        const auto stored = [] {
            const QStringList row = LocalRows(QStringLiteral("SELECT CCNum, PStatus, FName, CCExp FROM Payments"));
            QString number, exp;
            SecretBox::Open(row.value(0).section(u'|', 0, 0), number);
            SecretBox::Open(row.value(0).section(u'|', 3, 3), exp);
            return QStringList{number, row.value(0).section(u'|', 1, 1), row.value(0).section(u'|', 2, 2), exp};
        };
        PaymentsFrm->RefreshPayments();
        QString masked;
        said.FillForms([&](QDialog *d) {
            auto *e = qobject_cast<TEditEPmtFrm *>(d);
            masked = e->editCCNumber->text();
            e->editFirstName->clear();
            // The name and expiry are changed along with leaving the mask, so the comparison
            // afterwards proves that a refused OK saves none of the fields.
            QTest::keyClicks(e->editFirstName, QStringLiteral("Joe"));
            e->editCCExp->clear();
            QTest::keyClicks(e->editCCExp, QStringLiteral("11/30"));
            e->OkBtn->click(); // the mask as shown
            QVERIFY(e->isVisible());
            e->CancelBtn->click();
        });
        PaymentsFrm->EditBtnClick();
        QCOMPARE(masked, QStringLiteral("XXXXXXXXXXXX1111"));
        QCOMPARE(said.Texts().filter(QStringLiteral("Invalid Card")).size(), 1);
        QCOMPARE(stored(), (QStringList{TestCard, unknown, QStringLiteral("Jo"), QStringLiteral("12/29")}));

        said.FillForms([&](QDialog *d) {
            auto *e = qobject_cast<TEditEPmtFrm *>(d);
            e->editFirstName->clear();
            QTest::keyClicks(e->editFirstName, QStringLiteral("Joe"));
            e->editCCExp->clear();
            QTest::keyClicks(e->editCCExp, QStringLiteral("11/30"));
            e->editCCNumber->clear();
            QTest::keyClicks(e->editCCNumber, QStringLiteral("XXXXXXXXXXXX2222"));
            e->OkBtn->click(); // a changed mask is no card
            QVERIFY(e->isVisible());
            e->editCCNumber->clear();
            QTest::keyClicks(e->editCCNumber, QStringLiteral("5555555555554444"));
            e->OkBtn->click();
        });
        PaymentsFrm->EditBtnClick();
        // The recorder was not cleared in between, so this counts one refusal from each of the two
        // openings of the editor.
        QCOMPARE(said.Texts().filter(QStringLiteral("Invalid Card")).size(), 2);
        // Typed again: the user has checked, and it may be sent again.
        QCOMPARE(stored(), (QStringList{QStringLiteral("5555555555554444"), QString(), QStringLiteral("Joe"),
                                        QStringLiteral("11/30")}));
    }

    // The run cut off in the middle of its first group: the rows sent are
    // marked unknown with the rest of the group, nothing is charged twice
    // by the next run, and the rows never reached go then.
    void aRunCutOffLeavesNothingToChargeTwice()
    {
        REQUIRE_PEER(Peers().HasCardGateway(), "card gateway stand-in");
        TConnected c;
        TDialogRecorder said;
        const QString tag = AtStandIn();
        ServerMod->Internet = false;
        // The amounts run from 20 to 49 with none repeated, so each charge received can be traced
        // to one payment by its amount.
        for (int i = 0; i < 30; ++i)
            Queue(20 + i);
        // Closed here so that the child process can open the same file; it is opened again once
        // the child has died.
        ServerMod->BKDatabase->Close();
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("BRENNICK_CHILD_DB"), c.DbPath);
        env.insert(QStringLiteral("BRENNICK_CHILD_TAG"), tag);
        // Its caption, then the steps of rows 1 to 4: killed before the 4th charge.
        env.insert(QStringLiteral("BRENNICK_CHILD_KILL"), QStringLiteral("5"));
        child.setProcessEnvironment(env);
        // The same program is started without arguments. BRENNICK_CHILD_DB in its environment is
        // what makes main run the list instead of the tests.
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(120000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QVERIFY(ServerMod->InitDatabase());
        QCOMPARE(Received(tag).size(), 3);
        // The whole group of 25 is marked before its first charge goes out. Only three were sent,
        // but after a crash the other 22 cannot be told from them, so all 25 are held as unknown.
        QCOMPARE(LocalRows(QStringLiteral("SELECT COUNT(*) FROM Payments WHERE PStatus STARTING WITH 'Unknown' AND "
                                          "PStatus CONTAINING 'sent, not stored'")),
                 QStringList{QStringLiteral("25")});
        QCOMPARE(TPaymentsFrm::UnknownRows().size(), 25);
        ServerMod->Internet = true;
        const TPaymentsRun next = PaymentsFrm->ProcessPayments();
        // Of the 30 payments 25 are held, which leaves the five beyond the first group to be
        // charged now.
        QCOMPARE(next.Approved, 5);
        QCOMPARE(next.Skipped, 25);
        const QList<QJsonObject> got = Received(tag);
        QCOMPARE(got.size(), 8);
        QSet<QString> amounts;
        for (const QJsonObject &o : got)
            amounts << o.value(QStringLiteral("values")).toObject().value(QStringLiteral("x_amount")).toString();
        // Three charges from the killed run and five from this one make eight. Eight different
        // amounts among them mean that no payment was sent twice.
        QCOMPARE(amounts.size(), 8);
    }

    void clearingTakesBackWhatWasNeverCharged()
    {
        REQUIRE_PEER(Peers().HasCardGateway(), "card gateway stand-in");
        TConnected c;
        TDialogRecorder said;
        AtStandIn();
        ServerMod->Internet = false;
        PaymentsFrm->RefreshPayments();
        // An empty queue: nothing to do but refresh or leave.
        QCOMPARE(PaymentsFrm->TotalFld->text(), QStringLiteral("0.00"));
        // Each of these buttons acts on rows of the list, so all four must be disabled while it is
        // empty.
        for (QPushButton *b : {PaymentsFrm->EditBtn, PaymentsFrm->ProcessBtn, PaymentsFrm->PrintBtn, PaymentsFrm->ClearBtn})
            QVERIFY(!b->isEnabled());
        Queue(15);
        // Refreshed again because the payment was queued after the form last read the table.
        PaymentsFrm->RefreshPayments();
        said.Answer(mrYes);
        PaymentsFrm->ClearBtnClick();
        QVERIFY(said.Texts().value(0).contains(QStringLiteral("1 of them were never charged")));
        QCOMPARE(Queued(), QStringList());
        // Clearing deletes the queued row but not its ledger entry: the pending debit of 15 is
        // marked Reversed and a credit of 15 is added, so the two cancel out.
        QCOMPARE(Ledger(), (QStringList{QStringLiteral("CC Payment (pending)|15||Reversed"),
                                        QStringLiteral("CC Payment Cancelled||15|Reversed")}));
    }
};

int main(int argc, char **argv)
{
    // Made before the branch because the child process uses the payment form too, and Qt widgets
    // need a QApplication.
    QApplication app(argc, argv);
    // Looked at before any test is run; otherwise the child would run the whole suite and start
    // children of its own.
    const QString db = qEnvironmentVariable("BRENNICK_CHILD_DB");
    if (!db.isEmpty())
        return RunChild(db);
    TestEPayments t;
    return QTest::qExec(&t, argc, argv);
}
#include "test_epayments.moc"
