// Card payments through the card gateway's stand-in: the reply table and
// what reaches the ledger, the form as the gateway wants it, amounts in
// any number format, the offline queue sealed at rest, and the swipe
// charged with no dialog open.

#include <QDirIterator>
#include <QJsonArray>
#include <QLocale>
#include <QTest>

#include "accounting/CardU.h"
#include "accounting/tests/CardFixtureU.h"
#include "online/IOModU.h"
#include "platform/HttpClientU.h"
#include "platform/SecretBoxU.h"

using namespace Testing;
using namespace CardFixture;

namespace {

QStringList JournalRows()
{
    // The column order is part of the expected strings below: a column added or moved here shifts
    // every "|"-joined row they compare with. ORDER BY Rec keeps the order of several rows stable.
    return LocalRows(QStringLiteral("SELECT RName, RMemo, Account, Debit, Invoice, TransID, AuthCode, Status, RiderID "
                                    "FROM Journal ORDER BY Rec"));
}

// Every byte of the files under a folder, for looking for card data.
bool AnyFileHolds(const QString &dir, const QByteArray &needle)
{
    // Hidden is needed because settings and keys often live in dot files or dot folders, which the
    // iterator would otherwise pass over without a word.
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    // Raw bytes are compared, so the needle must be in the encoding the file would use. The search
    // stops at the first hit; false means that every file listed was read.
    while (it.hasNext())
        if (ReadAll(it.next()).contains(needle))
            return true;
    return false;
}

} // namespace

// Qt Test runs each private slot as a test of its own and calls a slot once per row when a partner
// named with _data exists. Tests build their own fixture objects on the stack, so these are gone
// again before the next slot starts.
class TestCards : public QObject {
    Q_OBJECT

private slots:
    void replyFieldsAreReadByPosition_data()
    {
        // The column names and types must match the QFETCH lines in the test exactly; a mismatch
        // fails at run time, not when compiling.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("auth");
        QTest::addColumn<QString>("trans");
        // Auth code and transaction number default to empty, so a row that leaves them out demands
        // that the parser reports none.
        const auto row = [](const char *name, const char *body, TCardOutcome o, const char *status,
                            const char *auth = "", const char *trans = "") {
            // The outcome travels as an int because the column was declared as int.
            QTest::newRow(name) << QByteArray(body) << int(o) << QString::fromUtf8(status) << QString::fromUtf8(auth)
                                << QString::fromUtf8(trans);
        };
        // Counting from 1, field 2 is the response, 3 the reason number, 4 the text, 5 the auth
        // code and 8 the transaction number. Field 7 is empty here and still counts; dropping
        // empty fields would move 60012 out of place.
        row("approved", "1.0|1|1|This transaction has been approved.|AB12CD|Y||60012|", TCardOutcome::Approved,
            "Approved", "AB12CD", "60012");
        // The body carries 000000 and 0, yet both expected values are empty: a declined reply must
        // not hand on an auth code or a transaction number.
        row("declined", "1.0|2|2|This transaction has been declined.|000000|N||0|", TCardOutcome::Declined,
            "Declined: 2 - This transaction has been declined.");
        // Response 3 with reason 6 shows which number the status quotes: the 6 of field 3, not the
        // 3 of field 2.
        row("error", "1.0|3|6|The credit card number is invalid.||P||0|", TCardOutcome::Error,
            "ERROR in ProcessCard: 6 - The credit card number is invalid.");
        // The reply holds transaction 6001, but the payment is not an approval, so the number is
        // not passed on and the status is the general text.
        row("held for review", "1.0|4|252|Your order has been received.||P||6001|", TCardOutcome::Other,
            "Unable to process card");
        // An empty body is still a reply, so it reads as Other. Unknown is kept for exchanges that
        // brought no usable answer at all.
        row("empty", "", TCardOutcome::Other, "Unable to process card");
        // Field 8 has no following "|": it reads as empty.
        row("last field unterminated", "1.0|1|1|ok|AUTH|Y||6001", TCardOutcome::Approved, "Approved", "AUTH", "");
    }
    void replyFieldsAreReadByPosition()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, outcome);
        QFETCH(QString, status);
        QFETCH(QString, auth);
        QFETCH(QString, trans);
        const TCardReply r = ParseCardReply(body);
        QCOMPARE(int(r.Outcome), outcome);
        QCOMPARE(r.Status, status);
        QCOMPARE(r.AuthCode, auth);
        QCOMPARE(r.TransID, trans);
    }

    void amountsReadAndWriteInTheWorkstationsFormat()
    {
        // A default-constructed QLocale copies the current default. It is kept because setDefault
        // works for the whole process and would otherwise reach the tests that follow.
        const QLocale was;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(AmountText(Currency::FromDouble(1234.5)), QStringLiteral("1.234,50"));
        // ReadAmount must undo AmountText under the same locale: here the dot groups thousands and
        // the comma starts the cents.
        QCOMPARE(*ReadAmount(QStringLiteral("1.234,50")), Currency::FromDouble(1234.5));
        // The gateway always gets a plain decimal.
        QCOMPARE(GatewayAmount(Currency::FromDouble(1234.5)), QStringLiteral("1234.50"));
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(AmountText(Currency::FromDouble(-1250)), QStringLiteral("-1,250.00"));
        QCOMPARE(*ReadAmount(QStringLiteral("1,250.00")), Currency(1250));
        // The whole text has to be a number: "12a" gives no value rather than 12, and an empty
        // text gives no value rather than zero.
        QVERIFY(!ReadAmount(QStringLiteral("12a")));
        QVERIFY(!ReadAmount(QString()));
        // Halves go to the even cent.
        QCOMPARE(RoundCents(Currency::FromScaled(100250)), Currency::FromScaled(100200));
        QCOMPARE(RoundCents(Currency::FromScaled(100350)), Currency::FromScaled(100400));
        QCOMPARE(RoundCents(Currency::FromScaled(-100250)), Currency::FromScaled(-100200));
        QLocale::setDefault(was);
        QCOMPARE(MaskCard(TestCard), QStringLiteral("XXXXXXXXXXXX1111"));
    }

    void formFieldsInTheGatewaysOrder()
    {
        // Only number and amount are filled in. The name, expiry and description fields still
        // appear in the list, so those are sent even when empty, while tracks and card code are
        // left out altogether.
        TCardRequest keyed;
        keyed.CCNum = TestCard;
        keyed.Amount = 5;
        QStringList names;
        for (const auto &f : CardFormFields(keyed))
            names << f.first;
        // A keyed card without a card code: no tracks, no code.
        QCOMPARE(names.join(u','), QStringLiteral("x_login,x_tran_key,x_test_request,x_cpversion,x_response_format,"
                                                  "x_delim_char,x_delim_data,x_market_type,x_device_type,x_method,"
                                                  "x_type,x_first_name,x_last_name,x_card_num,x_exp_date,"
                                                  "x_description,x_amount"));
        // Adding tracks puts them between the last name and the card number. The number itself is
        // still sent with a swiped card.
        TCardRequest swiped = keyed;
        swiped.Track1 = QStringLiteral("B4111^DOE/JOHN^2612");
        swiped.Track2 = QStringLiteral("4111=2612");
        names.clear();
        for (const auto &f : CardFormFields(swiped))
            names << f.first;
        QVERIFY(names.join(u',').contains(QStringLiteral("x_last_name,x_track1,x_track2,x_card_num")));
    }

    // The gateway's answers, through the stand-in, and what each leaves in
    // the ledger. The stand-in answers by the amount's cents.
    void gatewayAnswers_data()
    {
        // Status stays empty for the two Unknown rows because the test does not compare it there;
        // it looks for phrases instead.
        QTest::addColumn<double>("amount");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("status");
        QTest::newRow("approved") << 40.00 << int(TCardOutcome::Approved) << "Approved";
        QTest::newRow("declined") << 40.91 << int(TCardOutcome::Declined)
                                  << "Declined: 2 - This transaction has been declined.";
        QTest::newRow("error") << 40.92 << int(TCardOutcome::Error)
                               << "ERROR in ProcessCard: 6 - The credit card number is invalid.";
        QTest::newRow("held") << 40.93 << int(TCardOutcome::Other) << "Unable to process card";
        QTest::newRow("empty reply") << 40.95 << int(TCardOutcome::Other) << "Unable to process card";
        QTest::newRow("server error") << 40.96 << int(TCardOutcome::Unknown) << "";
        QTest::newRow("no answer") << 40.94 << int(TCardOutcome::Unknown) << "";
    }
    void gatewayAnswers()
    {
        REQUIRE_PEER(Peers().HasCardGateway(), "card gateway stand-in");
        QFETCH(double, amount);
        QFETCH(int, outcome);
        QFETCH(QString, status);
        TConnected c;
        TDialogRecorder said;
        const QString tag = AtStandIn();
        // A short limit, so that a row left without an answer does not hold up the run.
        SysObj->CC_Timeout = 2;
        KeyedCard();
        // Starting from a stale "Approved" catches any path through ProcessCard that returns
        // without writing its own status.
        CardObj->PmtStatus = QStringLiteral("Approved"); // the previous payment's
        SysObj->PmtAmt = Currency::FromDouble(amount);
        const bool approved = CardObj->ProcessCard(CardObj->PmtStatus);
        QCOMPARE(int(CardObj->Outcome), outcome);
        // The return value is true for an approval alone; callers that need to tell a refusal from
        // a lost answer must look at Outcome.
        QCOMPARE(approved, outcome == int(TCardOutcome::Approved));
        if (outcome == int(TCardOutcome::Unknown)) {
            // Without a usable answer the card may or may not have been charged, so the text has
            // to send the operator to the gateway instead of calling the payment failed.
            QVERIFY2(CardObj->PmtStatus.contains(QStringLiteral("unknown")), qPrintable(CardObj->PmtStatus));
            QVERIFY(CardObj->PmtStatus.contains(QStringLiteral("Check the gateway")));
        } else {
            QCOMPARE(CardObj->PmtStatus, status);
        }
        // The caller writes the line only for an approval.
        if (approved)
            QVERIFY(CardObj->RecordPmt());
        const QStringList rows = JournalRows();
        if (approved) {
            QCOMPARE(rows.size(), 1);
            // The cells follow the SELECT in JournalRows: 40.00 is stored as 40, and the
            // transaction number and auth code must be the very ones ProcessCard left in CardObj.
            QCOMPARE(rows[0], QStringLiteral("Jo Rider|CC Payment|1200|40|0|%1|%2|Approved|12")
                                  .arg(CardObj->TransID, CardObj->AuthCode));
            QVERIFY(!CardObj->TransID.isEmpty());
            QCOMPARE(CardObj->AuthCode.size(), 6);
        } else {
            QCOMPARE(rows, QStringList());
            QCOMPARE(CardObj->TransID, QString());
        }
        // Exactly one request, never retried, and as the gateway wants it.
        const QList<QJsonObject> got = Received(tag);
        // This holds for the server error and the missing answer too. Sending again there could
        // charge the card twice, since the first request may have been carried out.
        QCOMPARE(got.size(), 1);
        QCOMPARE(got[0].value(QStringLiteral("problems")).toArray().size(), 0);
        const QJsonObject v = got[0].value(QStringLiteral("values")).toObject();
        QCOMPARE(v.value(QStringLiteral("x_amount")).toString(), GatewayAmount(Currency::FromDouble(amount)));
        QCOMPARE(v.value(QStringLiteral("x_card_num")).toObject().value(QStringLiteral("last4")).toString(),
                 TestCardLast4);
        // A keyed card is sent with its code and without tracks; the swipe test further down
        // checks the opposite case for track 1.
        QVERIFY(v.contains(QStringLiteral("x_card_code")));
        QVERIFY(!v.contains(QStringLiteral("x_track1")));
        QCOMPARE(said.Shown.size(), 0);
    }

    void amountGoesPlainUnderAnyNumberFormat()
    {
        REQUIRE_PEER(Peers().HasCardGateway(), "card gateway stand-in");
        TConnected c;
        const QString tag = AtStandIn();
        const QLocale was;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // The empty last argument is the card code, which is why x_card_code must be missing from
        // the form below.
        KeyedCard(TestCard, QStringLiteral("01/30"), QString());
        SysObj->PmtAmt = Currency::FromDouble(1234.5);
        QVERIFY2(CardObj->ProcessCard(CardObj->PmtStatus), qPrintable(CardObj->PmtStatus));
        QLocale::setDefault(was);
        // value(0) yields an empty object when nothing was received, so a missing request fails
        // the comparison instead of reading past the end of the list.
        const QJsonObject v = Received(tag).value(0).value(QStringLiteral("values")).toObject();
        QCOMPARE(v.value(QStringLiteral("x_amount")).toString(), QStringLiteral("1234.50"));
        QVERIFY(!v.contains(QStringLiteral("x_card_code")));
    }

    void gatewayIsTrustedOnlyThroughItsCertificateSetting()
    {
        REQUIRE_PEER(Peers().HasCardGateway(), "card gateway stand-in");
        TConnected c;
        const QString tag = AtStandIn();
        KeyedCard();
        SysObj->PmtAmt = 10;
        SysObj->CC_CaFile.clear();
        QVERIFY(!CardObj->ProcessCard(CardObj->PmtStatus));
        QCOMPARE(int(CardObj->Outcome), int(TCardOutcome::NotSent));
        QVERIFY(CardObj->PmtStatus.contains(QStringLiteral("Nothing was charged")));
        // The right certificate under another host name is refused too.
        SysObj->CC_CaFile = Peers().CardGwCa;
        // Both names lead to the same machine, so only the check of the host name against the
        // certificate can refuse this one.
        SysObj->CC_Host = Peers().CardGwUrl.replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"));
        QVERIFY(!CardObj->ProcessCard(CardObj->PmtStatus));
        QCOMPARE(int(CardObj->Outcome), int(TCardOutcome::NotSent));
        // And never plain HTTP.
        SysObj->CC_Host = QStringLiteral("http://127.0.0.1:1");
        QVERIFY(!CardObj->ProcessCard(CardObj->PmtStatus));
        // Seen from the other side: none of the three refused attempts delivered a form.
        QVERIFY(Received(tag).isEmpty());
        // No amount, no request.
        AtStandIn();
        SysObj->PmtAmt = 0;
        QVERIFY(!CardObj->ProcessCard(CardObj->PmtStatus));
        QCOMPARE(CardObj->PmtStatus, NoChargeText);
    }

    void queuedPaymentIsSealedPendingAndWithoutItsCode()
    {
        REQUIRE_PEER(Peers().HasCardGateway(), "card gateway stand-in");
        TConnected c;
        TDialogRecorder said;
        AtStandIn();
        // Being offline is the situation the queue is for. The card code 987 is given on purpose,
        // to show below that it is dropped.
        ServerMod->Internet = false;
        KeyedCard(TestCard, QStringLiteral("12/29"), QStringLiteral("987"));
        SysObj->PmtAmt = Currency::FromDouble(55.5);
        QVERIFY(CardObj->QueuePayment());
        const QStringList q = LocalRows(QStringLiteral("SELECT Rec, FName, LName, CCard, PmtAmt, Posted, CID, JRec, "
                                                       "CCNum, CCExp FROM Payments"));
        QCOMPARE(q.size(), 1);
        const QStringList cells = q[0].split(u'|');
        // The empty seventh cell is CID, the card code. The last one, JRec, must equal the value
        // CardObj holds, which ties the queued payment to its ledger line.
        QCOMPARE(cells.mid(0, 8).join(u'|'), QStringLiteral("1|Jo|Rider|True|55.5|False||%1").arg(CardObj->JRec));
        // Being sealed is not enough: opening both cells proves that the right number and expiry
        // can be recovered when the payment is sent later.
        QVERIFY(SecretBox::IsSealed(cells[8]) && SecretBox::IsSealed(cells[9]));
        QString plain;
        QVERIFY(SecretBox::Open(cells[8], plain));
        QCOMPARE(plain, TestCard);
        QVERIFY(SecretBox::Open(cells[9], plain));
        QCOMPARE(plain, QStringLiteral("12/29"));
        // Pending, not paid.
        QCOMPARE(JournalRows(), QStringList{QStringLiteral("Jo Rider|CC Payment (pending)|1200|55.5|0|||Pending|12")});
        // The key file is its owner's alone.
        QCOMPARE(QFileInfo(SecretBox::KeyFileName()).permissions() &
                     (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFileDevice::Permissions());
        // Nothing in the database file or anywhere in the home (settings,
        // logs) holds the number in the clear, nor any row the code.
        ServerMod->BKTransaction->CommitRetaining();
        QVERIFY(!AnyFileHolds(c.Home.Root(), TestCard.toLatin1()));
        QVERIFY(!AnyFileHolds(c.Home.Root(), QStringLiteral("4111 1111").toLatin1()));
        QCOMPARE(LocalRows(QStringLiteral("SELECT COUNT(*) FROM Payments WHERE CID IS NOT NULL OR CCNum LIKE '%987%'")),
                 QStringList{QStringLiteral("0")});
        QCOMPARE(said.Shown.size(), 0);
    }

    void approvalIsKeptWhenItsLineCannotBeStored()
    {
        REQUIRE_PEER(Peers().HasCardGateway(), "card gateway stand-in");
        TConnected c;
        TDialogRecorder said;
        AtStandIn();
        KeyedCard();
        SysObj->PmtAmt = 30;
        // The approval has to come first: from here on the card is charged, so losing the record
        // would lose track of real money.
        QVERIFY(CardObj->ProcessCard(CardObj->PmtStatus));
        // A user name longer than the column: the insert fails.
        SysObj->UserName = QString(40, u'U');
        QVERIFY(!CardObj->RecordPmt());
        QCOMPARE(JournalRows(), QStringList());
        // The operator is told once, with the transaction number, and the same number goes to a
        // file outside the database. The file must not hold the card number.
        QCOMPARE(said.Shown.size(), 1);
        QVERIFY(said.Shown[0].text.contains(CardObj->TransID));
        QVERIFY(said.Shown[0].text.contains(QStringLiteral("could not be saved")));
        const QByteArray kept = ReadAll(UnrecordedApprovalsFile());
        QVERIFY(kept.contains(CardObj->TransID.toLatin1()));
        QVERIFY(!kept.contains(TestCard.toLatin1()));
    }

    void swipeWithNoDialogOpenAsksThenCharges()
    {
        REQUIRE_PEER(Peers().HasCardGateway(), "card gateway stand-in");
        TConnected c;
        TDialogRecorder said;
        const QString tag = AtStandIn();
        // ProcessPmt wipes the card after an attempt, so every step swipes afresh. The 2912 after
        // the name in track 1 is year and month, matching the expiry 12/29.
        const auto swipe = [] {
            CardObj->Track1 = QStringLiteral("B") + TestCard + QStringLiteral("^RIDER/JO^29121010000000000000");
            CardObj->Track2 = TestCard + QStringLiteral("=29121010000000000");
            CardObj->FName = QStringLiteral("JO");
            CardObj->LName = QStringLiteral("RIDER");
            CardObj->CCNum = TestCard;
            CardObj->CCExp = QStringLiteral("12/29");
        };
        // Nothing owed: refused.
        SysObj->Balance = 0;
        swipe();
        CardObj->ProcessPmt();
        QCOMPARE(said.Texts(), QStringList{NoChargeText});
        // Owed, but the operator says No.
        said.Clear();
        // A negative balance is money owed. 25.125 is 2512.5 cents, which goes to the even 2512,
        // so the question must already name 25.12, the sum that is charged.
        SysObj->Balance = Currency::FromDouble(-25.125);
        swipe();
        // Answers are queued before the call, because ProcessPmt asks its question and reads the
        // answer before it returns.
        said.Answer(mrNo);
        CardObj->ProcessPmt();
        QCOMPARE(said.Texts(), QStringList{QStringLiteral("Charge 25.12 to the card ending 1111 of JO RIDER?")});
        QVERIFY(!CardObj->PaymentTaken);
        // And Yes: the amount due to the cent, halves to even, with the
        // tracks; the line is booked under the contestant, not the card holder.
        said.Clear();
        swipe();
        said.Answer(mrYes);
        // The card says JO RIDER. A name in RName takes precedence for the ledger line, and it is
        // cleared afterwards so that it does not affect later steps.
        SysObj->RName = QStringLiteral("Ann Owner");
        CardObj->ProcessPmt();
        SysObj->RName.clear();
        QVERIFY(CardObj->PaymentTaken);
        // The last four digits outlive the wipe of the full number, so the payment can still be
        // identified.
        QCOMPARE(CardObj->Last4, TestCardLast4);
        QCOMPARE(JournalRows(), QStringList{QStringLiteral("Ann Owner|CC Payment|1200|25.12|0|%1|%2|Approved|12")
                                                .arg(CardObj->TransID, CardObj->AuthCode)});
        const QList<QJsonObject> got = Received(tag);
        // Three calls to ProcessPmt have been made by now, but nothing owed and the answer No must
        // each have stopped before the gateway.
        QCOMPARE(got.size(), 1);
        QVERIFY(got[0].value(QStringLiteral("values")).toObject().contains(QStringLiteral("x_track1")));
        // The card is wiped after the attempt.
        QVERIFY(CardObj->CCNum.isEmpty() && CardObj->Track1.isEmpty() && CardObj->Track2.isEmpty());
        // A swipe without track 1 is no card.
        said.Clear();
        swipe();
        // Track 2 and the card number are still set, so this shows that neither makes up for a
        // missing track 1.
        CardObj->Track1.clear();
        CardObj->ProcessPmt();
        QCOMPARE(said.Texts(), QStringList{QStringLiteral("Invalid card!")});
        // A guest may not charge.
        said.Clear();
        swipe();
        // The swipe is complete and money is owed, leaving the access level as the only ground for
        // refusal. The request count below stays at 1.
        SysObj->UserAccess = QStringLiteral("Guest");
        CardObj->ProcessPmt();
        QCOMPARE(said.Texts(), QStringList{QStringLiteral("Card payments need Power or Admin access!")});
        QCOMPARE(Received(tag).size(), 1);
    }

    // A swipe charged with no dialog open whose connection the gateway
    // closes unanswered: sent once, kept as not known, and the next swipe
    // of the account asks before charging.
    void swipeWithNoAnswerIsKeptAndTheNextAsks()
    {
        REQUIRE_PEER(Peers().HasCardGateway(), "card gateway stand-in");
        TConnected c;
        TDialogRecorder said;
        const QString tag = AtStandIn();
        SysObj->CC_Timeout = 2;
        SysObj->Balance = Currency::FromDouble(-30.98);
        const auto swipe = [] {
            CardObj->Track1 = QStringLiteral("B") + TestCard + QStringLiteral("^RIDER/JO^29121010000000000000");
            CardObj->FName = QStringLiteral("JO");
            CardObj->LName = QStringLiteral("RIDER");
            CardObj->CCNum = TestCard;
            CardObj->CCExp = QStringLiteral("12/29");
        };
        swipe();
        said.Answer(mrYes);
        CardObj->ProcessPmt();
        QVERIFY(!CardObj->PaymentTaken);
        QCOMPARE(int(CardObj->Outcome), int(TCardOutcome::Unknown));
        QVERIFY(said.Texts().last().startsWith(QStringLiteral("No answer from the card gateway for the charge of 30.98 at ")));
        QCOMPARE(JournalRows(), QStringList());
        // JRec is empty because no ledger line was written. Posted is False and PStatus starts
        // with "Unknown", which sets this row apart from a payment queued while offline.
        const QStringList kept = LocalRows(QStringLiteral("SELECT PmtAmt, Posted, JRec, RiderID, PStatus FROM Payments"));
        QCOMPARE(kept.size(), 1);
        QVERIFY(kept[0].startsWith(QStringLiteral("30.98|False||12|Unknown: no answer at ")));
        QCOMPARE(CardObj->UnknownCharges().size(), 1);
        QVERIFY(CardObj->UnknownCharges()[0].startsWith(QStringLiteral("30.98 at ")));
        QVERIFY(CardObj->UnknownCharges()[0].endsWith(QStringLiteral("card ending 1111")));
        said.Clear();
        swipe();
        // Two answers for two questions, used in order: Yes to the charge itself, then No to the
        // warning that an earlier charge may have gone through.
        said.Answer(mrYes);
        said.Answer(mrNo);
        CardObj->ProcessPmt();
        QCOMPARE(said.Texts().size(), 2);
        QVERIFY(said.Texts()[1].contains(QStringLiteral("may have gone through")));
        // After the No there is still one request and one kept row: the second swipe neither
        // charged nor left a record of its own.
        QCOMPARE(Received(tag).size(), 1);
        QCOMPARE(LocalRows(QStringLiteral("SELECT COUNT(*) FROM Payments")), QStringList{QStringLiteral("1")});
    }

    void sealedTextsOpenOnlyWithTheirKey()
    {
        // A home folder is all that is needed here, as sealing uses a key file and neither
        // database nor gateway.
        TTestHome home;
        const QString sealed = SecretBox::Seal(TestCard);
        QString plain;
        QVERIFY(SecretBox::Open(sealed, plain));
        QCOMPARE(plain, TestCard);
        QVERIFY(SecretBox::Seal(TestCard) != sealed); // a fresh nonce each time
        QString changed = sealed;
        // Swapping to B or A guarantees a different character whatever stood there. A single
        // altered character must make Open fail and empty the output, so that the number from the
        // earlier success does not linger in it.
        changed[10] = changed[10] == u'A' ? u'B' : u'A';
        QVERIFY(!SecretBox::Open(changed, plain));
        QVERIFY(plain.isEmpty());
        // Plain text is refused, not passed through as if it had been opened.
        QVERIFY(!SecretBox::Open(TestCard, plain));
        // Another workstation's key does not open it.
        QFile::remove(SecretBox::KeyFileName());
        QVERIFY(!SecretBox::Open(sealed, plain));
        // A key that others may read is not used.
        SecretBox::Seal(QStringLiteral("x"));
        QFile::setPermissions(SecretBox::KeyFileName(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
        // Seal throws here instead of returning a text, so a caller cannot mistake the failure for
        // a sealed value.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, SecretBox::Seal(QStringLiteral("x")));
    }
};

// Supplies main and runs the slots of TestCards. The moc file is included after it because a
// Q_OBJECT class defined in a .cpp file needs its generated code in the same unit.
QTEST_MAIN(TestCards)
#include "test_cards.moc"
