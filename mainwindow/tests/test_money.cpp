// Money and texts to a contestant through the main window: "Refund" of the
// ledger, "Send Money" and "Send SMS" of the contestant list, against the
// online service's stand-in.

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTabWidget>

#include "accounting/ACHpmtFrmU.h"
#include "accounting/AcctU.h"
#include "accounting/tests/ACHFixtureU.h"
#include "core/AssocU.h"
#include "core/QryModU.h"
#include "events/EventsU.h"
#include "mainwindow/MainFrmU.h"
#include "mainwindow/SendSMSFrmU.h"
#include "platform/DBGridU.h"
#include "testing/WindowU.h"

using namespace Testing;
using namespace RaceFixture;
using namespace ACHFixture;

namespace {

// Needs MainFrm to exist, so a test builds its TConnectedWindow before calling this. Timer1 is
// stopped because the tests run event loops inside dialogs, and a tick there could start the
// window's own work in the middle of a test.
void ShowPage()
{
    MainFrm->show();
    MainFrm->Timer1->stop();
    MainFrm->MainControl->setCurrentWidget(MainFrm->EventsTab);
    MainFrm->MainPage->setCurrentWidget(MainFrm->CompetitionTab);
    MainFrm->RaceControl->setCurrentWidget(MainFrm->DatabaseTab);
}

// Writes the user and the wording straight into the global SysObj and EventObj, with no logon.
// Tests call it after building their window.
void Become()
{
    SysObj->UserID = 1;
    SysObj->UserCode = QStringLiteral("AD");
    SysObj->UInterface = QStringLiteral("Brennick");
    EventObj->Players = QStringLiteral("Competitors");
}

// Finds a menu action by its object name, so a test can trigger it without opening the menu. An
// unknown name gives null, and the callers trigger the result unchecked, so a renamed action
// crashes the test instead of failing a compare.
QAction *Action(const char *name) { return MainFrm->findChild<QAction *>(QString::fromLatin1(name)); }

// Puts the ledger on the line Rec, as a click on it would.
void PickLine(int Rec)
{
    TDBGrid *g = MainFrm->ReceiptsGrid;
    TQuery &j = *QryMod->JournalQry;
    // The column is looked up once, so the loop can read REC from any row without first making
    // that row current.
    const int col = j.FieldByName(QStringLiteral("REC"))->Index;
    for (int r = 0; r < j.RecordCount(); ++r)
        if (j.RowValue(r, col).toInt() == Rec) {
            // Row r of the query is taken as row r of the grid's model, so both must keep the same
            // order. Changing the grid's current cell is what has to move the query along.
            g->setCurrentIndex(g->model()->index(r, 5));
            break;
        }
    // Catches a Rec that is not in the ledger as well as a grid that did not move the query. A
    // failure here returns from this helper only; the calling test runs on, already marked as
    // failed.
    QCOMPARE(j.FieldByName(QStringLiteral("REC"))->AsInteger(), Rec);
}

} // namespace

// The tests share one service, held in Online, while each builds its own window. They put Ann on
// both sides, drive the window with clicks and keys, then read back the local tables and the
// service's tables.
class TestMoney : public QObject {
    Q_OBJECT

    std::unique_ptr<TOnlineService> Online;

    // Each row comes back as one string with its fields joined by bars, an empty field leaving
    // nothing between them: "901||25.00" is a check row without an invoice.
    QStringList Server(const QString &sql) { return ServiceRows(Online->Db(), sql, true); }

    // Ann Able on the service and in the list, with a fee of 1.00.
    void AnnOnline()
    {
        ShowPage();
        Become();
        // The fee of 1.0 set here is what later shows up as the 1.00 ACH charge and in the totals,
        // such as 40.00 + 1.00 = 41.00.
        SignOn(Online->Db(), 1.0);
        // The contestant number 1 is the RIDERID the ledger lines use. The bank route 222000111 is
        // looked for again in wChecks, where it tells Ann's account from the 111000025 of customer
        // 500.
        Payee(Online->Db(), 1, QStringLiteral("Ann Able"), QStringLiteral("222000111"), QStringLiteral("(555) 123-4567"),
              {{QStringLiteral("FIRST_NAME"), QStringLiteral("Ann")}, {QStringLiteral("LAST_NAME"), QStringLiteral("Able")}});
        SysObj->PPhone = QStringLiteral("5550001111");
    }

private slots:
    void initTestCase()
    {
        // Comes before Online is created. Qt Test runs no test function once initTestCase has
        // failed or skipped, which is why init() can use Online without a null check.
        REQUIRE_PEER(TOnlineService::Available() && Peers().HasEcho(), "online service stand-in and echo");
        Online = std::make_unique<TOnlineService>();
        QVERIFY2(Online->Open(), qPrintable(Online->Error()));
    }

    // Runs before every test function and every data row. The expected results list whole tables
    // and count on fresh numbering, such as JRec 1 to 3 and invoice 1, so rows left by an earlier
    // case would break them.
    void init() { QVERIFY(Online->Reset()); }

    // An empty "journal" also means that no invoice may exist, and an empty "said" means that no
    // dialog at all may appear. The kind decides how refund() builds the ledger line.
    void refund_data()
    {
        QTest::addColumn<QString>("kind");      // cash, ach, refunded, charge
        QTest::addColumn<bool>("online");
        QTest::addColumn<QString>("typed");     // the refund typed in the dialog, empty: as offered
        QTest::addColumn<QString>("said");      // the last message
        QTest::addColumn<QStringList>("local"); // the contestant's ledger afterwards: memo|debit|credit|refunded
        QTest::addColumn<QStringList>("journal"); // the service's lines
        // A payment stands in the debit column. After a refund its own line keeps the 40 and only
        // REFUNDED turns True; in the "refunded already" row it is True from the start, so the
        // same text there proves that nothing changed.
        const QString pay = QStringLiteral("Entry|40||True");
        // A cash refund is a second local line with the 40 on the credit side, and the service is
        // not touched.
        QTest::newRow("cash") << "cash" << true << "" << "" << QStringList{pay, "Refund||40|False"} << QStringList{};
        // Online, the local ledger gets no refund line, only the mark on the payment. The service
        // gets three lines: 40.00 credited to the payer 901, 40.00 debited to 500, and the 1.00
        // fee debited to 500.
        QTest::newRow("ACH in full")
            << "ach" << true << "" << "ACH payment will be refunded, refund will appear in downloads!" << QStringList{pay}
            << QStringList{"901|ACH Refund|Returns|TF|40.00|||Ann Able|true|true",
                           "500|Producer Refund|Cash|CH||40.00|40.00|Ann Able|true|true",
                           "500|ACH Charges|ACHCharges|CH||1.00|1.00|Stadivo|true|true"};
        // Refunding 25 of the 40 still marks the whole payment as refunded, and the fee stays
        // 1.00.
        QTest::newRow("ACH in part")
            << "ach" << true << "25" << "ACH payment will be refunded, refund will appear in downloads!" << QStringList{pay}
            << QStringList{"901|ACH Refund|Returns|TF|25.00|||Ann Able|true|true",
                           "500|Producer Refund|Cash|CH||25.00|25.00|Ann Able|true|true",
                           "500|ACH Charges|ACHCharges|CH||1.00|1.00|Stadivo|true|true"};
        QTest::newRow("refunded already") << "refunded" << true << "" << "Payment has already been refunded!"
                                          << QStringList{pay} << QStringList{};
        QTest::newRow("a charge") << "charge" << true << "" << "This entry is not a payment."
                                  << QStringList{"Entry||30|False"} << QStringList{};
        // Offline an ACH payment is refunded here, as cash is.
        QTest::newRow("ACH offline") << "ach" << false << ""
                                     << "" << QStringList{pay, "Refund||40|False"} << QStringList{};
    }
    void refund()
    {
        QFETCH(QString, kind);
        QFETCH(bool, online);
        QFETCH(QString, typed);
        QFETCH(QString, said);
        QFETCH(QStringList, local);
        QFETCH(QStringList, journal);
        // Must come before AnnOnline(), which works on MainFrm.
        TConnectedWindow w;
        AnnOnline();
        QVariantHash line{{QStringLiteral("RIDERID"), 1}, {QStringLiteral("RNAME"), QStringLiteral("Ann Able")},
                          {QStringLiteral("RMEMO"), QStringLiteral("Entry")}, {QStringLiteral("ACCOUNT"), 1000},
                          {QStringLiteral("CUSTID"), 901}, {QStringLiteral("ACH"), kind == u"ach"},
                          {QStringLiteral("REFUNDED"), kind == u"refunded"}};
        // The side of the amount is what makes the line a payment or a charge: 40 as a debit can
        // be refunded, 30 as a credit is refused.
        line.insert(kind == u"charge" ? QStringLiteral("CREDIT") : QStringLiteral("DEBIT"), kind == u"charge" ? 30 : 40);
        const int rec = AddLine(line);
        // The line is stored before the lists and the ledger are read, so that PickLine can find
        // it in JournalQry.
        RefreshContestants();
        EventObj->ShowLedger();
        PickLine(rec);
        // Switched only after the set-up, so the click alone runs offline. It is set back right
        // after the click, before the results are read.
        ServerMod->CLConnected = online;

        TDialogRecorder d;
        // Called when the click opens a form, while the click is still being handled. A failed
        // compare leaves only this function, not the test.
        d.FillForms([&typed](QDialog *f) {
            QCOMPARE(f, static_cast<QDialog *>(ACHpmtFrm));
            QCOMPARE(ACHpmtFrm->windowTitle(), QStringLiteral("ACH Refund"));
            QVERIFY(!ACHpmtFrm->AmountFld->isReadOnly());
            if (!typed.isEmpty()) {
                // More than the payment is refused; the dialog stays.
                ACHpmtFrm->AmountFld->selectAll();
                // 45 is above the 40 paid, so OK has to leave the dialog open for the second try
                // with 25.
                QTest::keyClicks(ACHpmtFrm->AmountFld, QStringLiteral("45"));
                ACHpmtFrm->OkBtn->click();
                QVERIFY(ACHpmtFrm->isVisible());
                // Selected so that the next keys replace the 45 instead of being added to it.
                ACHpmtFrm->AmountFld->selectAll();
                QTest::keyClicks(ACHpmtFrm->AmountFld, typed);
            }
            ACHpmtFrm->OkBtn->click();
        });
        QTest::mouseClick(MainFrm->findChild<QPushButton *>(QStringLiteral("RefundBtn")), Qt::LeftButton);
        ServerMod->CLConnected = true;

        if (!said.isEmpty())
            QCOMPARE(d.Texts().last(), said);
        else // a refund here asks nothing and says nothing
            QVERIFY2(d.Shown.isEmpty(), qPrintable(d.Texts().join(u'|')));
        QStringList ledger;
        for (const QString &r : LocalRows(QStringLiteral("SELECT RMEMO, DEBIT, CREDIT, REFUNDED FROM Journal WHERE RIDERID = 1 "
                                                         "ORDER BY REC")))
            ledger << r;
        QCOMPARE(ledger, local);
        // The window shows what is stored.
        QCOMPARE(QryMod->JournalQry->RecordCount(), local.size());
        // Money2 makes the amounts comparable as text with two decimals, 40 reading as "40.00"; an
        // amount that is not set reads as empty.
        QCOMPARE(Server(QStringLiteral("SELECT CustID, Memo, Account, PmtType, %1, %2, %3, RName, Refund, Paid FROM "
                                       "wJournal ORDER BY Rec")
                            .arg(Money2(QStringLiteral("Credit")), Money2(QStringLiteral("Debit")),
                                 Money2(QStringLiteral("pDebit")))),
                 journal);
        if (journal.isEmpty()) {
            QCOMPARE(Server(QStringLiteral("SELECT COUNT(*) FROM wInvoices")), QStringList{"0"});
            return;
        }
        // The invoice total is the amount plus the fee of 1.00: 40.00 gives 41.00 and 25.00 gives
        // 26.00.
        const QString amount = typed.isEmpty() ? QStringLiteral("40.00") : QStringLiteral("25.00");
        const QString total = typed.isEmpty() ? QStringLiteral("41.00") : QStringLiteral("26.00");
        // Charges and payment are both the total, so the invoice is settled at once and its
        // balance is 0.00.
        QCOMPARE(Server(QStringLiteral("SELECT Terms, IMemo, %1, %2, %3 FROM wInvoices")
                            .arg(Money2(QStringLiteral("Charges")), Money2(QStringLiteral("Payment")),
                                 Money2(QStringLiteral("Balance")))),
                 QStringList{"Refund|Refund at Event|" + total + u'|' + total + QStringLiteral("|0.00")});
        // The refund goes back to the payer's own bank account.
        QCOMPARE(Server(QStringLiteral("SELECT CustID, JRec, Memo, %1, Bank_Route FROM wChecks ORDER BY Rec")
                            .arg(Money2(QStringLiteral("Amount")))),
                 (QStringList{"901|1|ACH Refund|" + amount + QStringLiteral("|222000111"),
                              "500|2|Producer Refund|" + amount + QStringLiteral("|111000025"),
                              QStringLiteral("500|3|ACH Refund|1.00|111000025")}));
    }

    // Send Money: the amount asked, confirmed again (and changed there),
    // the payee and the amount confirmed; the contestant is paid 25.00.
    void sendMoney()
    {
        TConnectedWindow w;
        AnnOnline();
        RefreshContestants();
        TDialogRecorder d;
        // The same form opens twice in one transfer, so the handler tells the passes apart by this
        // count.
        int shown = 0;
        d.FillForms([&shown](QDialog *f) {
            QCOMPARE(f, static_cast<QDialog *>(ACHpmtFrm));
            ++shown;
            if (shown == 1) {
                QCOMPARE(ACHpmtFrm->AmountFld->text(), QString());
                QTest::keyClicks(ACHpmtFrm->AmountFld, QStringLiteral("20"));
            } else {
                // The second pass must offer the 20 typed in the first. Typing 25 over it shows
                // that the later amount is the one paid.
                QCOMPARE(ACHpmtFrm->AmountFld->text().trimmed(), MoneyStr(Currency(20), 0).trimmed());
                ACHpmtFrm->AmountFld->selectAll();
                QTest::keyClicks(ACHpmtFrm->AmountFld, QStringLiteral("25"));
            }
            ACHpmtFrm->OkBtn->click();
        });
        // Without notifying the payee the transfer ends without a message.
        SysObj->Notifications = false;
        Action("SendMoneyMnu")->trigger();
        QCOMPARE(shown, 2);
        QCOMPARE(d.Texts().last(), QStringLiteral("Send %1 by ACH to Ann Able (account *2341)? The fee is %2.")
                                       .arg(MoneyStr(Currency(25), 0).trimmed(), MoneyStr(Currency(1), 0).trimmed()));
        // The payee is credited 25.00, while 500 is debited the 25.00 and, on a line of its own,
        // the 1.00 fee. The invoice below carries both, 26.00.
        QCOMPARE(Server(QStringLiteral("SELECT CustID, Memo, Account, %1, %2, EClass FROM wJournal ORDER BY Rec")
                            .arg(Money2(QStringLiteral("Credit")), Money2(QStringLiteral("Debit")))),
                 (QStringList{"901|ACH Payment|Cash|25.00||", "500|ACH Payment|VPayments||25.00|",
                              "500|ACH Charge|ACHCharges||1.00|"}));
        QCOMPARE(Server(QStringLiteral("SELECT %1 FROM wInvoices").arg(Money2(QStringLiteral("Charges")))),
                 QStringList{"26.00"});
        // Only the two rows of 500 carry the invoice number, and together they make its 26.00.
        QCOMPARE(Server(QStringLiteral("SELECT CustID, Invoice, %1 FROM wChecks ORDER BY Rec").arg(Money2(QStringLiteral("Amount")))),
                 (QStringList{"901||25.00", "500|1|25.00", "500|1|1.00"}));

        // A payee notified: the transfer is confirmed.
        d.Clear();
        // Without this the handler would take its second branch and expect 20 in a field that
        // opens empty.
        shown = 0;
        SysObj->Notifications = true;
        Action("SendMoneyMnu")->trigger();
        QVERIFY(d.Saw(QStringLiteral("Notify Payee?")));
        QCOMPARE(d.Texts().last(), QStringLiteral("ACH Payment has been submitted!"));
        SysObj->Notifications = false;

        // A contestant without an online account gets nothing.
        d.Clear();
        // The change is committed and the list read again before the trigger, so that the window
        // sees the contestant without a CustID.
        LocalQuery(QStringLiteral("UPDATE AllNames SET CustID = NULL"))->ExecSQL();
        ServerMod->BKTransaction->CommitRetaining();
        RefreshContestants();
        Action("SendMoneyMnu")->trigger();
        QCOMPARE(d.Texts(), QStringList{"Unable to process, there is no CustID present."});
    }

    void sendSMS_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("offered");
        QTest::addColumn<QString>("queued");
        // The form puts a 1 before a number that lacks it and keeps the punctuation; the queue
        // holds digits only, here 15551234567.
        QTest::newRow("brackets, blank and dash") << "(555) 123-4567" << "1(555) 123-4567" << "15551234567";
        // A number that already starts with 1 does not get a second one.
        QTest::newRow("with the 1") << "1-555-222-3333" << "1-555-222-3333" << "15552223333";
    }
    void sendSMS()
    {
        QFETCH(QString, stored);
        QFETCH(QString, offered);
        QFETCH(QString, queued);
        TConnectedWindow w;
        ShowPage();
        Become();
        SignOn(Online->Db(), 1.0);
        Payee(Online->Db(), 1, QStringLiteral("Ann Able"), QStringLiteral("222000111"), stored);
        RefreshContestants();
        TDialogRecorder d;
        d.FillForms([&offered](QDialog *f) {
            // Gives null if another dialog opens, and the check below then ends the handler before
            // the pointer is used.
            auto *sms = qobject_cast<TSendSMSFrm *>(f);
            QVERIFY(sms);
            QCOMPARE(sms->windowTitle(), QStringLiteral("Send SMS"));
            QCOMPARE(sms->ToNumberEdit->text(), offered);
            // Longer than the queue holds: refused, the window stays.
            sms->MessageEdit->setPlainText(QString(141, u'x'));
            QTest::mouseClick(sms->SendButton, Qt::LeftButton);
            QVERIFY(sms->isVisible());
            // Emptied first, since the typed text would otherwise join the 141 characters still in
            // the box.
            sms->MessageEdit->clear();
            QTest::keyClicks(sms->MessageEdit, QStringLiteral("Your draw is up"));
            QTest::keyClick(sms->MessageEdit, Qt::Key_Return); // no new line
            QTest::mouseClick(sms->SendButton, Qt::LeftButton);
        });
        Action("SendSMS1")->trigger();
        // A single row is expected, so the refused long text must not have reached the queue. The
        // exact body also shows that Return added nothing.
        QCOMPARE(Server(QStringLiteral("SELECT To_Phone, Reason, TextBody, SMS_Msg, ProducerID FROM wMessages")),
                 QStringList{queued + QStringLiteral("|Message Contestant|Your draw is up|true|41")});
        QVERIFY2(d.Saw(QStringLiteral("A text message holds at most 140 characters; this one has 141.")),
                 qPrintable(d.Texts().join(u'|')));

        // Offline nothing is queued, and the user hears why.
        d.Clear();
        ServerMod->CLConnected = false;
        Action("SendSMS1")->trigger();
        ServerMod->CLConnected = true;
        QCOMPARE(d.Texts(), QStringList{"Unable to process, you are not connected to Stadivo."});
        // The count is still the one message sent above while online.
        QCOMPARE(Server(QStringLiteral("SELECT COUNT(*) FROM wMessages")), QStringList{"1"});
    }
};

// Supplies main() with a QApplication. The moc file is included below because the Q_OBJECT class
// is declared in this source file and not in a header.
QTEST_MAIN(TestMoney)
#include "test_money.moc"
