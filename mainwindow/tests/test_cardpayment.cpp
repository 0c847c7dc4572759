// A card payment from the contestant ledger: "ePayment" opens the
// Electronic Payment dialog for the selected contestant with what is owed,
// the charge goes through the card gateway's stand-in, the ledger shows the
// payment, and the statement asked for prints with no card number on it;
// a payment not taken prints nothing.

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTabWidget>

#include "accounting/PmtFrmU.h"
#include "accounting/tests/CardFixtureU.h"
#include "core/AssocU.h"
#include "core/QryModU.h"
#include "events/EventsU.h"
#include "mainwindow/MainFrmU.h"
#include "platform/PrinterU.h"
#include "testing/WindowU.h"

using namespace Testing;
using namespace CardFixture;

namespace {

// Brings the window to the Database tab with one contestant who owes 40, then opens the ledger. It
// stores rows, so a TConnectedWindow must already exist; both tests build one first.
void ShowLedgerOf(const QString &name)
{
    MainFrm->show();
    MainFrm->Timer1->stop();
    MainFrm->MainControl->setCurrentWidget(MainFrm->EventsTab);
    MainFrm->MainPage->setCurrentWidget(MainFrm->CompetitionTab);
    MainFrm->RaceControl->setCurrentWidget(MainFrm->DatabaseTab);
    SysObj->UserID = 1;
    SysObj->UInterface = QStringLiteral("Brennick");
    EventObj->Players = QStringLiteral("Competitors");
    Put(QStringLiteral("AllNames"), {{QStringLiteral("REC"), NextMod->NextNameRec()},
                                     {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                     {QStringLiteral("ASSOCIATION"), Assoc},
                                     {QStringLiteral("RIDERID"), Rider},
                                     {QStringLiteral("RNAME"), name}});
    // A CREDIT line with no DEBIT is money still owed: 40 here makes SysObj->Balance -40, which a
    // payment of 40 has to bring to zero.
    AddLine({{QStringLiteral("RIDERID"), Rider}, {QStringLiteral("RNAME"), name},
             {QStringLiteral("RMEMO"), QStringLiteral("Entry")}, {QStringLiteral("ACCOUNT"), Receivables},
             {QStringLiteral("CREDIT"), 40}});
    RefreshContestants();
    EventObj->ShowLedger();
}

QPushButton *ePmtBtn() { return MainFrm->findChild<QPushButton *>(QStringLiteral("ePmtBtn")); }

} // namespace

class TestCardPayment : public QObject {
    Q_OBJECT

private slots:
    void ePaymentFromTheLedger_data()
    {
        QTest::addColumn<bool>("pay");
        QTest::newRow("paid, receipt printed") << true;
        QTest::newRow("cancelled, nothing printed") << false;
    }
    void ePaymentFromTheLedger()
    {
        REQUIRE_PEER(Peers().HasCardGateway(), "card gateway stand-in");
        QFETCH(bool, pay);
        TConnectedWindow w;
        const QString tag = AtStandIn();
        SysObj->EPayments = true;
        ShowLedgerOf(QStringLiteral("Jo Rider"));
        ServerMod->Internet = true; // the window's first showing starts offline
        QCOMPARE(SysObj->Balance, Currency(-40));
        EventObj->Contestants = EventObj->Ledger = true;
        MainFrm->ShowEventControls(true);
        // The null check comes first because findChild gives null when no button has that name.
        // isHidden() tells only whether the button itself was hidden, so the answer does not hang
        // on its parents being on screen.
        QVERIFY(ePmtBtn() && !ePmtBtn()->isHidden() && ePmtBtn()->isEnabled());

        QTemporaryDir out;
        const QString pdf = out.path() + QStringLiteral("/receipt.pdf");
        Printer()->SetOutputFileName(pdf);
        TDialogRecorder d;
        QString amount;
        // The handler has to be in place before the button is clicked, since it works the dialog
        // while that click is still running. It copies the amount out for the check afterwards;
        // had no dialog come up, amount would still be empty and the comparison with "40.00" would
        // fail.
        d.FillForms([&](QDialog *f) {
            QCOMPARE(f, static_cast<QDialog *>(PmtFrm));
            QCOMPARE(PmtFrm->windowTitle(), QStringLiteral("Electronic Payment"));
            amount = PmtFrm->PmtAmount->text();
            // Ticked in both rows, before the branch, so that a missing PDF in the cancelled row
            // comes from the cancelling and not from a receipt nobody asked for.
            PmtFrm->ReceiptCk->setChecked(true);
            if (!pay) {
                PmtFrm->CancelBtn->click();
                return;
            }
            QTest::keyClicks(PmtFrm->editCCNumber, TestCard);
            QTest::keyClicks(PmtFrm->editCCExp, QStringLiteral("12/29"));
            QTest::keyClicks(PmtFrm->editCCcid, QStringLiteral("123"));
            QTest::mouseClick(PmtFrm->ProcessBtn, Qt::LeftButton);
        });
        ePmtBtn()->click();
        QCOMPARE(amount, QStringLiteral("40.00"));
        QCOMPARE(Received(tag).size(), pay ? 1 : 0);
        // Paid, -40 and the 40 taken make zero; cancelled, the debt stands as it was.
        QCOMPARE(SysObj->Balance, pay ? Currency() : Currency(-40));
        QCOMPARE(QFileInfo::exists(pdf), pay);
        if (pay) {
            const QString text = PdfText(pdf);
            QVERIFY2(text.contains(QStringLiteral("CC Payment")), qPrintable(text));
            // The shorter run of eight digits is looked for as well, so a number printed only in
            // part also fails.
            QVERIFY(!text.contains(TestCard) && !text.contains(QStringLiteral("41111111")));
        }
    }

    void guestsMayNotTakeCards()
    {
        TConnectedWindow w;
        AtStandIn();
        SysObj->EPayments = true;
        ShowLedgerOf(QStringLiteral("Jo Rider"));
        SysObj->UserAccess = QStringLiteral("Guest");
        TDialogRecorder d;
        // The slot is called directly, so the refusal is tested in the handler itself, whatever
        // state the button is in. The exact list means that one message and no other text was
        // recorded.
        MainFrm->ePmtBtnClick();
        QCOMPARE(d.Texts(), QStringList{QStringLiteral("Card payments need Power or Admin access!")});
    }
};

QTEST_MAIN(TestCardPayment)
#include "test_cardpayment.moc"
