// The online service link against the service's stand-in: signing on (and
// not trying while internet access is off), the account, producer, block
// and ledger names loaded at sign-on, the message queue, the version check,
// the producer upload, and the setup dialog's "Login" with the sign-in
// dialog.

#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTcpServer>
#include <QTest>

#include "core/AppObjU.h"
#include "core/BKMsgDlgU.h"
#include "core/FTPunitU.h"
#include "core/SetupFrmU.h"
#include "core/SetupU.h"
#include "online/CLAcctsFrmU.h"
#include "online/CLLogonFrmU.h"
#include "online/PasswordFrmU.h"
#include "online/ServerU.h"
#include "platform/DataSetU.h"
#include "testing/OnlineServiceU.h"
#include "testing/ProgramU.h"

using namespace Testing;

namespace {

// What the sign-in dialog's user does: types an address and a password and
// clicks "Sign in >>".
void SignIn(TDialogRecorder &rec, const QString &email, const QString &password)
{
    // The handler receives the dialogs that open later, after SignIn() has returned, so the
    // address and password are captured by value. It sorts the dialogs by type: the account dialog
    // is confirmed as it stands, the sign-in dialog is filled in, and other dialogs are left
    // alone.
    rec.FillForms([email, password](QDialog *form) {
        if (auto *a = qobject_cast<TCLAcctsFrm *>(form)) {
            a->OkBtn->click();
            return;
        }
        auto *f = qobject_cast<TCLLogonFrm *>(form);
        if (!f)
            return;
        f->SigninEmail->setText(email);
        f->SigninPassword->setText(password);
        f->SigninBtn->click();
    });
}

} // namespace

// Checks the program's service link from both ends. The tests act through the program's globals
// (ServerObj, ServerMod, SysObj and the dialogs), then compare the fields of those globals and the
// rows that arrived in the service's database. Service() and ServiceRows() work on the service's
// database, Exec() and Select() on the program's own, so the same kind of data can be planted on
// one side and looked for on the other. The service is opened once for the class and emptied
// before each test; the program and the recorder are made anew each time.
class TestServerObj : public QObject {
    Q_OBJECT

    std::unique_ptr<TOnlineService> Online;
    std::unique_ptr<TConnected> Program;
    std::unique_ptr<TDialogRecorder> Rec;

    // A connection to the service's database that does not depend on the program's sign-on, so
    // rows can be planted and read while the program is offline.
    QSqlDatabase Db() const { return Online->Db(); }

    void SignOn()
    {
        // Logon() tries nothing while this flag is off. By default QVERIFY returns from SignOn()
        // only: after a failed sign-on the test counts as failed, but its remaining steps still
        // run.
        SysObj->InternetAccess = true;
        QVERIFY(ServerObj->Logon());
    }

    void AddAccount(int custID, const QString &email, const QString &password, bool restricted = false)
    {
        // The four placeholders take the number, address, password and restriction in that order;
        // the other columns are the same for every account made here. The password is stored just
        // as given, while an account made through the registration dialog gets a digest.
        Service(Db(),
                QStringLiteral("INSERT INTO wNames (CustID, RName, Contact, Address, Address2, City, State, Zip, "
                               "Country, Phone, EMail, UPassword, Question, Answer, Bank_Name, Bank_Route, "
                               "Account_Name, Account_Number, Savings, Restricted) VALUES "
                               "(?, 'Bar W Productions', 'Wes', '1 Arena Rd', 'Suite 4', 'Ocala', 'FL', '34470', "
                               "'United States', '352-555-0100', ?, ?, 'Favorite pets name', 'Dusty', 'First Bank', "
                               "'063100277', 'Bar W', '12345678', TRUE, ?)"),
                {custID, email, password, restricted});
    }

private slots:
    void initTestCase()
    {
        REQUIRE_PEER(TOnlineService::Available() && Peers().HasEcho(), "online service stand-in and echo");
        Online = std::make_unique<TOnlineService>();
        // Open() only says whether it worked; the reason comes from Error() and is printed with
        // the failure.
        QVERIFY2(Online->Open(), qPrintable(Online->Error()));
    }

    void init()
    {
        // Several tests compare the whole content of a service table, so rows of an earlier test
        // must be gone before the next one starts.
        QVERIFY(Online->Reset());
        Program = std::make_unique<TConnected>();
        Rec = std::make_unique<TDialogRecorder>();
        // Sends the sign-on's echo test to the echo peer. Tests that need a dead or a watched
        // service call PointAtService() again with another port.
        PointAtService(Peers().EchoPort);
        // Rows planted later are keyed by these two values: the bank account in
        // updAssociationSendsTheProducerAndItsBank() belongs to this user and association, and the
        // producer rows carry the same association.
        SysObj->UserName = QStringLiteral("ADMIN");
        SysObj->Association = QStringLiteral("NBHA");
    }

    void cleanup()
    {
        // The link is closed while the program object still exists; then the recorder and the
        // program go, in the reverse order of init().
        if (ServerMod)
            ServerMod->Caldrith->Close();
        Rec.reset();
        Program.reset();
    }

    void noServerMsg()
    {
        ServerObj->NoServerMsg();
        QCOMPARE(Rec->Texts(), QStringList{"Unable to process, you are not connected to Stadivo."});
        // A plain message, not a modal form of the kind checkAppVersion() expects.
        QCOMPARE(Rec->Shown[0].kind, TDialogRequest::ShowMessage);
    }

    // Internet access off: nothing is tried, not even the echo test.
    void logonWithoutInternetAccessTriesNothing()
    {
        // This listener takes the place of the echo peer, so an attempt to reach the service would
        // arrive here and be noticed.
        QTcpServer echo;
        QVERIFY(echo.listen(QHostAddress::LocalHost));
        PointAtService(echo.serverPort());
        SysObj->InternetAccess = false;
        // Set to the opposite of the expected text, so the comparison below shows that Logon()
        // itself wrote "Offline".
        SysObj->InternetMsg = QStringLiteral("Online");
        QVERIFY(!ServerObj->Logon());
        // Waits up to 300 ms for a connection that must not come, so a passing run uses the whole
        // wait.
        QVERIFY(!echo.waitForNewConnection(300));
        QVERIFY(!ServerMod->Internet && !ServerMod->CLConnected);
        QVERIFY(!ServerMod->Caldrith->Connected());
        QCOMPARE(SysObj->InternetMsg, QStringLiteral("Offline"));
        // Working offline by choice is silent: the refused sign-on raises no message.
        QVERIFY(Rec->Texts().isEmpty());
    }

    void logonOnlineAndServiceDown()
    {
        SignOn();
        QVERIFY(ServerMod->Internet && ServerMod->CLConnected);
        QCOMPARE(SysObj->InternetMsg, QStringLiteral("Online"));
        QVERIFY(ServerObj->isCLConnected());

        // The service stops answering: the next sign-on is offline.
        PointAtService(ClosedPort());
        // The test does not touch the flags of the first sign-on, so it is the failed Logon() that
        // has to lower both of them and change the text back.
        QVERIFY(!ServerObj->Logon());
        QVERIFY(!ServerMod->Internet && !ServerMod->CLConnected);
        QCOMPARE(SysObj->InternetMsg, QStringLiteral("Offline"));
    }

    void isCLConnectedReopensADroppedConnection()
    {
        SignOn();
        // Imitates a dropped link by closing it and lowering the flag by hand. isCLConnected() is
        // more than a query: it opens the link again and raises the flag.
        ServerMod->Caldrith->Close();
        ServerMod->CLConnected = false;
        QVERIFY(ServerObj->isCLConnected());
        QVERIFY(ServerMod->CLConnected && ServerMod->Caldrith->Connected());

        ServerMod->Caldrith->Close();
        // A closed link alone would be reopened, as the step before shows. The wrong password
        // makes the reopening fail, which is the case that brings up the message.
        ServerMod->Caldrith->Password = QStringLiteral("wrong");
        QVERIFY(!ServerObj->isCLConnected());
        QCOMPARE(Rec->Texts(), QStringList{"Unable to connect to Caldrith!"});
        QVERIFY(ServerMod->CLConnected); // keeps its previous value
        // The flag is still up although the link is closed, so it is lowered by hand to match
        // before the program is taken down.
        ServerMod->CLConnected = false;
    }

    void loadAccountFillsTheAccountAndMakesTheProducer()
    {
        // The last argument sets the account's restriction, which has to arrive both in SysObj and
        // in the program's own setup row.
        AddAccount(42, QStringLiteral("wes@barw.com"), QStringLiteral("lariat9"), true);
        Service(Db(), QStringLiteral("INSERT INTO wBlocks (Block, FTP_Enabled, FTP_Host, FTP_Port, FTP_Username, "
                                     "FTP_Password, FTP_BroadcastsDir, FTP_ChannelsDir, FTP_UpdatesDir, URL_Banner) "
                                     "VALUES (1, TRUE, '127.0.0.1', 2121, 'brennick', 'secret', 'broadcasts', "
                                     "'channels', 'updates', 'http://banners')"));
        SetupObj->LoadSetup(); // the setup row that keeps the flag
        // Offline nothing is read.
        ServerObj->CustID = 42;
        QVERIFY(!ServerObj->LoadAccount());
        QVERIFY(ServerObj->RName.isEmpty());

        SignOn();
        QVERIFY(ServerObj->LoadAccount());
        QVERIFY(ServerObj->GotWebAccount);
        const TServerObj &o = *ServerObj;
        QCOMPARE(QStringList({o.RName, o.Contact, o.Address, o.Address2, o.City, o.State, o.Zip, o.Country,
                              o.Phone, o.EMail, o.Question, o.Answer}),
                 QStringList({"Bar W Productions", "Wes", "1 Arena Rd", "Suite 4", "Ocala", "FL", "34470",
                              "United States", "352-555-0100", "wes@barw.com", "Favorite pets name", "Dusty"}));
        QVERIFY(o.PassWord.isEmpty()); // never read back from the service
        QCOMPARE(QStringList({o.Bank_Name, o.Bank_Route, o.Account_Name, o.Account_Number}),
                 QStringList({"First Bank", "063100277", "Bar W", "12345678"}));
        QVERIFY(o.Savings);
        QVERIFY(SysObj->Restricted);
        // Reads the program's own database: LoadAccount() has to store the restriction there as
        // well as set it in memory.
        QVERIFY(Select(QStringLiteral("SELECT Restricted FROM Setup WHERE Rec = 1"))
                    ->FieldByName(QStringLiteral("RESTRICTED"))
                    ->AsBoolean());

        // The producer came with it: one new row, block 1 and its file server.
        QCOMPARE(ServiceRows(Db(), QStringLiteral("SELECT ProducerID, CustID, Association, Block_Num FROM wProducers")),
                 QStringList{QString::number(o.ProducerID) + QStringLiteral("|42|NBHA|1")});
        QCOMPARE(o.Block, 1);
        QVERIFY(o.FTP_Enabled);
        QCOMPARE(o.FTP_Host, QStringLiteral("127.0.0.1"));
        QCOMPARE(o.FTP_Port, 2121);
        QCOMPARE(o.FTP_UpdatesDir, QStringLiteral("updates"));
        // The publishing point is PID_ and the producer number, and both paths add it to the
        // block's folder after a backslash. Producer 31 would get broadcasts\PID_31 and
        // channels\PID_31.
        QCOMPARE(o.PubPoint, QStringLiteral("PID_") + QString::number(o.ProducerID));
        QCOMPARE(o.BroadcastsPath, QStringLiteral("broadcasts\\") + o.PubPoint);
        QCOMPARE(o.FTP_ChannelsPubDir, QStringLiteral("channels\\") + o.PubPoint);
        QCOMPARE(o.URL_Banner, QStringLiteral("http://banners"));

        // An account number the service does not know: no account, no producer.
        Online->Reset();
        // Clears the number left by the first load. GotWebAccount must also fall back to false,
        // and no producer row may be made for a customer the service does not know.
        ServerObj->ProducerID = 0;
        QVERIFY(!ServerObj->LoadAccount());
        QVERIFY(!ServerObj->GotWebAccount);
        QVERIFY(ServiceRows(Db(), QStringLiteral("SELECT * FROM wProducers")).isEmpty());
    }

    void loadProducerTakesTheNewestRowAndKeepsTheBlockWhenItsRowIsMissing()
    {
        SignOn();
        // An older row of the customer and association: its player row.
        Service(Db(), QStringLiteral("INSERT INTO wProducers (ProducerID, CustID, Association, Block_Num, Player) "
                                     "VALUES (30, 42, 'NBHA', 1, TRUE)"));
        Service(Db(), QStringLiteral("INSERT INTO wBlocks (Block, FTP_Host) VALUES (1, 'files.one')"));
        ServerObj->CustID = 42;
        // 0 means that no producer number is known yet, and then LoadProducer() may make a row.
        // The 57 further down is the other case: a number is known, but the service has no row for
        // it.
        ServerObj->ProducerID = 0;
        QVERIFY(ServerObj->LoadProducer());
        // The planted player row has number 30. A higher number together with a count of 2 shows
        // that this row was left alone and a second one was made for the program.
        QVERIFY(ServerObj->ProducerID > 30);
        QCOMPARE(ServiceRows(Db(), QStringLiteral("SELECT COUNT(*) FROM wProducers")), QStringList{"2"});
        QCOMPARE(ServerObj->FTP_Host, QStringLiteral("files.one"));
        QCOMPARE(ServerObj->PubPoint, QStringLiteral("PID_") + QString::number(ServerObj->ProducerID));

        // A producer without its row gets block 0, which has no settings.
        ServerObj->ProducerID = 57;
        QVERIFY(!ServerObj->LoadProducer());
        QCOMPARE(ServerObj->Block, 0);
        // The failed load sets the block to 0 but leaves the file server read from block 1, and it
        // does not build a publishing point for 57.
        QCOMPARE(ServerObj->FTP_Host, QStringLiteral("files.one"));
        QVERIFY(ServerObj->PubPoint != QStringLiteral("PID_57"));

        // Without a customer number there is nothing to look a producer up by, so the load fails
        // even while signed on.
        ServerObj->CustID = 0;
        QVERIFY(!ServerObj->LoadProducer());
    }

    void getDefaultsReadsTheOneRowOfTheService()
    {
        SignOn();
        // With the table still empty the call must leave the names empty and raise no error.
        ServerObj->GetDefaults();
        QVERIFY(ServerObj->Cash.isEmpty());
        Service(Db(), QStringLiteral("INSERT INTO wDefaults (Company, Cash, CPayments, PPayments, VPayments, Sales, "
                                     "\"RETURNS\", Payouts, ACHCharges, Escrow, Bill_Min) VALUES ('stadivo', 'Cash', "
                                     "'Card Payments', 'Producer Payments', 'Vendor Payments', 'Sales', 'Returns', "
                                     "'Payouts', 'ACH Charges', 'Escrow', 1.25)"));
        // A second row under another company. Its cash name must not turn up, so the read has to
        // go by company and not take whichever row comes along.
        Service(Db(), QStringLiteral("INSERT INTO wDefaults (Company, Cash) VALUES ('other', 'Not ours')"));
        ServerObj->GetDefaults();
        const TServerObj &o = *ServerObj;
        QCOMPARE(QStringList({o.Cash, o.CPayments, o.PPayments, o.VPayments, o.Sales, o.Returns, o.Payouts,
                              o.ACHCharges, o.Escrow}),
                 QStringList({"Cash", "Card Payments", "Producer Payments", "Vendor Payments", "Sales", "Returns",
                              "Payouts", "ACH Charges", "Escrow"}));
        QCOMPARE(o.Bill_Min, 1.25);
    }

    void textMessageQueuesOneRow()
    {
        // Sent while offline. The message is dropped, not held back: the queue is still empty once
        // the program has signed on.
        ServerObj->TextMessage(QStringLiteral("13525550100"), QStringLiteral("Post Draw"), QStringLiteral("x"));
        SignOn();
        QVERIFY(ServiceRows(Db(), QStringLiteral("SELECT * FROM wMessages")).isEmpty());

        ServerObj->ProducerID = 12;
        // One second of slack in case the stored time has lost its fraction. A call at
        // 10:00:05.700 stored as 10:00:05 still passes, because the limit is then 10:00:04.700.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        ServerObj->TextMessage(QStringLiteral("13525550100"), QStringLiteral("Payout Results"),
                               QStringLiteral("You won $120.00 in the 1D"));
        QSqlQuery q(Db());
        // The checks below read by position in this list, from 0 for SMS_Msg to 7 for To_Password,
        // so a column added in the middle shifts them.
        QVERIFY(q.exec(QStringLiteral("SELECT SMS_Msg, ProducerID, To_Phone, TextBody, Reason, Date_Created, "
                                      "EMail_Msg, To_Password FROM wMessages")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toBool(), true);
        QCOMPARE(q.value(1).toInt(), 12);
        QCOMPARE(q.value(2).toString(), QStringLiteral("13525550100"));
        QCOMPARE(q.value(3).toString(), QStringLiteral("You won $120.00 in the 1D"));
        QCOMPARE(q.value(4).toString(), QStringLiteral("Payout Results"));
        QVERIFY(q.value(5).toDateTime() >= before);
        // A text message leaves the e-mail columns null, not false or empty.
        QVERIFY(q.value(6).isNull() && q.value(7).isNull());
        QVERIFY(!q.next());
    }

    // The reminder goes to the one account of the address, and carries no
    // password.
    void emailPasswordQueuesAReminderWithoutThePassword()
    {
        SignOn();
        AddAccount(1, QStringLiteral("wes@barw.com"), QStringLiteral("lariat9"));
        // Two accounts share this address, so it does not point to a single account and no
        // reminder is queued. An unknown address queues none either. Both calls come before the
        // good one, so that the whole table can be checked for being empty.
        AddAccount(2, QStringLiteral("shared@barw.com"), QStringLiteral("a"));
        AddAccount(3, QStringLiteral("shared@barw.com"), QStringLiteral("b"));
        ServerObj->EmailPassword(QStringLiteral("shared@barw.com"));
        ServerObj->EmailPassword(QStringLiteral("nobody@barw.com"));
        QVERIFY(ServiceRows(Db(), QStringLiteral("SELECT * FROM wMessages")).isEmpty());
        ServerObj->EmailPassword(QStringLiteral("wes@barw.com"));
        // COALESCE turns a null password column into a dash. Even an empty password would show as
        // nothing after the last bar and fail the comparison.
        QCOMPARE(ServiceRows(Db(), QStringLiteral("SELECT EMail_Msg, To_Email, Email_PassWord, Reason, "
                                                  "COALESCE(To_Password, '-') FROM wMessages")),
                 QStringList{"true|wes@barw.com|true|Forgot Password|-"});

        // The sign-in's link says it was sent, in the same words whether or
        // not the address has an account.
        TCLLogonFrm form;
        for (const char *address : {"wes@barw.com", "nobody@barw.com"}) {
            Rec->Clear();
            form.SigninEmail->setText(QLatin1String(address));
            // Calls the click handler directly; the form is never shown, since only its address
            // box and the message matter here.
            form.ForgotPasswordClick();
            QCOMPARE(Rec->Texts(), QStringList{QStringLiteral("If a Stadivo account has the address %1, a password "
                                                             "reminder has been sent to it.")
                                                  .arg(QLatin1String(address))});
        }
        // One row comes from the direct call above and one from the link for the known address.
        // The unknown address got the same message but added no row.
        QCOMPARE(ServiceRows(Db(), QStringLiteral("SELECT To_Email FROM wMessages")),
                 (QStringList{"wes@barw.com", "wes@barw.com"}));
    }

    void checkAppVersion_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("base"); // -1: no row for the application
        QTest::addColumn<bool>("passes");
        QTest::newRow("same as base") << "40" << 40 << true;
        // The installed version is compared with the base version: 40 against 40 passes, 40
        // against 41 does not.
        QTest::newRow("below base") << "40" << 41 << false;
        QTest::newRow("1000 passes any base") << "1000" << 5000 << true;
        // No row is planted for the application here, so the base is 0 and version 3 is high
        // enough.
        QTest::newRow("no row counts as 0") << "3" << -1 << true;
    }

    void checkAppVersion()
    {
        QFETCH(QString, version);
        QFETCH(int, base);
        QFETCH(bool, passes);
        SysObj->AppVersion = version;
        // Runs for each data row before the sign-on, so even a version that would pass is refused
        // while offline.
        QVERIFY(!ServerObj->CheckAppVersion(QStringLiteral("Brennick"))); // offline
        SignOn();
        // The published version is planted 3 above the base. With base 40 the service offers 43,
        // and an installed 40 still passes: only the base version decides.
        if (base >= 0)
            Service(Db(), QStringLiteral("INSERT INTO wVersion (App, Version, BaseVersion) VALUES ('Brennick', ?, ?)"),
                    {base + 3, base});
        // A row of another application, whose base would refuse 40 and 3 alike. It shows that the
        // look-up goes by the application's name, also when that name has no row.
        Service(Db(), QStringLiteral("INSERT INTO wVersion (App, Version, BaseVersion) VALUES ('Tolvarin', 1, 9999)"));
        // Emptied first, so that the nine lines counted below come from this call alone.
        BKMsgDlg->MsgMemo->clear();
        QCOMPARE(ServerObj->CheckAppVersion(QStringLiteral("Brennick")), passes);
        const QStringList lines = BKMsgDlg->Lines();
        if (passes) {
            QVERIFY(Rec->Texts().isEmpty());
            return;
        }
        // A refusal opens exactly one dialog, a modal form whose text is in the memo, while a
        // version that passes opens none.
        QCOMPARE(Rec->Shown.size(), 1);
        QCOMPARE(Rec->Shown[0].kind, TDialogRequest::ModalForm);
        QCOMPARE(lines.size(), 9);
        QCOMPARE(lines.mid(0, 3),
                 (QStringList{"Incompatible version!", " ",
                              "Changes have been made to the Stadivo server which have made this version of "
                              "Brennick incompatible with the server "}));
        QCOMPARE(lines[7], QStringLiteral("Regards,"));
        // Only the @ is looked for, so the contact address can change without breaking the test.
        QVERIFY(lines[8].contains(u'@'));
    }

    void updAssociationSendsTheProducerAndItsBank()
    {
        SignOn();
        ServerObj->CustID = 42;
        // UpdAssociation() meets its conditions one after another here. Signed on and with a
        // customer number, it still fails until the program's own database has a setup row for the
        // association, and then until that row holds a producer number other than 0.
        QVERIFY(!ServerObj->UpdAssociation(QStringLiteral("NBHA"))); // no setup row
        Exec(QStringLiteral("INSERT INTO SetupDet (Association, ProducerID, PName, Address, City, State, Zip, EMail, "
                            "Website, Phone, DrAccount) VALUES ('NBHA', 0, 'Bar W', '1 Arena Rd', 'Ocala', 'FL', "
                            "'34470', 'wes@barw.com', 'barw.com', '352-555-0100', 1000)"));
        QVERIFY(!ServerObj->UpdAssociation(QStringLiteral("NBHA"))); // producer number 0
        // The service has no producer 7 at this point, so the next call has to make a row instead
        // of updating one.
        Exec(QStringLiteral("UPDATE SetupDet SET ProducerID = 7 WHERE Association = 'NBHA'"));

        // No bank account: empty bank fields, false flags; the row is made.
        QVERIFY(ServerObj->UpdAssociation(QStringLiteral("NBHA")));
        // The producer number is left out, because this check is only about the copied details.
        // COALESCE turns the missing bank name into an empty text, which is the gap between the
        // two bars in false||false.
        const QString cols = QStringLiteral(
            "SELECT Association, CustID, RName, Address, City, Zip, EMail, Website, Phone, Bank_Online, "
            "COALESCE(Bank_Name, ''), Savings FROM wProducers");
        QCOMPARE(ServiceRows(Db(), cols),
                 QStringList{"NBHA|42|Bar W|1 Arena Rd|Ocala|34470|wes@barw.com|barw.com|352-555-0100|false||false"});

        // The row of producer 7 exists: it is updated, with the bank.
        Service(Db(), QStringLiteral("DELETE FROM wProducers"));
        Service(Db(), QStringLiteral("INSERT INTO wProducers (ProducerID, CustID, Association) VALUES (7, 42, 'NBHA')"));
        // Account 1000 is the DrAccount of the setup row above, and user and association are those
        // set in init(). Together they tie this bank account to the producer being sent.
        Exec(QStringLiteral("INSERT INTO Accounts (Rec, UserName, Association, Account, Bank_Online, Bank_Name, Bank_Route, "
                            "Account_Name, Account_Number, Savings) VALUES (1, 'ADMIN', 'NBHA', 1000, TRUE, 'First Bank', "
                            "'063100277', 'Bar W', '12345678', TRUE)"));
        QVERIFY(ServerObj->UpdAssociation(QStringLiteral("NBHA")));
        QCOMPARE(ServiceRows(Db(), QStringLiteral("SELECT ProducerID, RName, Bank_Online, Bank_Name, Bank_Route, "
                                                  "Account_Name, Account_Number, Savings FROM wProducers")),
                 QStringList{"7|Bar W|true|First Bank|063100277|Bar W|12345678|true"});

        // Only the flag is lowered; the test leaves the link itself open. The refusal therefore
        // comes from the flag.
        ServerMod->CLConnected = false;
        QVERIFY(!ServerObj->UpdAssociation(QStringLiteral("NBHA")));
    }

    // "Login" of the setup dialog: offline it says so; online the sign-in
    // dialog links the account and the dialog shows its numbers.
    void setupLogin()
    {
        // the workstation's setup row and the association's, as a start leaves them
        Exec(QStringLiteral("UPDATE OR INSERT INTO Setup (Rec, CustID) VALUES (1, 0) MATCHING (Rec)"));
        // UPDATE OR INSERT changes the row that matches the named column and makes it if there is
        // none, so the step works whatever the program's start has already stored.
        Exec(QStringLiteral("UPDATE OR INSERT INTO SetupDet (Association) VALUES (:A) MATCHING (Association)"),
             {{QStringLiteral("A"), SysObj->Association}});
        AddAccount(42, QStringLiteral("wes@barw.com"), QStringLiteral("lariat9"));
        PointAtService(ClosedPort());
        // Internet access is on, so the message below comes from the closed port and not from the
        // switch that keeps Logon() from trying.
        SysObj->InternetAccess = true;
        SetupFrm->UpdateCustIDBtnClick();
        QCOMPARE(Rec->Texts(), QStringList{"You are not connected to the server!"});

        // Online now, through the button's own sign-on; the workstation has
        // an account number, so the dialog only signs in.
        PointAtService(Peers().EchoPort);
        // 5 is not an account of the service, which makes the outcomes easy to tell apart: the
        // number is still 5 after the wrong password and becomes 42 after the right one.
        ServerObj->CustID = 5;
        Rec->Clear();
        SignIn(*Rec, QStringLiteral("Wes@BarW.com"), QStringLiteral("wrong"));
        SetupFrm->UpdateCustIDBtnClick();
        QVERIFY(ServerMod->CLConnected);
        QVERIFY(CLLogonFrm->SigninOnly);
        QVERIFY(Rec->Saw(QStringLiteral("Invalid Email or Password!")));
        QCOMPARE(ServerObj->CustID, 5); // a failed look-up keeps the number

        Rec->Clear();
        // The stored address is in lower case and the typed one is not: an address is found
        // whatever its capitals.
        SignIn(*Rec, QStringLiteral("Wes@BarW.com"), QStringLiteral("lariat9"));
        SetupFrm->UpdateCustIDBtnClick();
        // FrmResult carries the dialog's outcome to its caller: 1 when it was completed, and -1
        // after the cancelled registrations further down.
        QCOMPARE(GlobalObj->FrmResult, 1);
        QCOMPARE(ServerObj->CustID, 42);
        QVERIFY(ServerObj->GotWebAccount);
        QCOMPARE(SysObj->PName, QStringLiteral("Bar W Productions"));
        QCOMPARE(SysObj->PMail, QStringLiteral("wes@barw.com"));
        // These are the setup form's own boxes; the same numbers in ServerObj were set by the
        // sign-in before they are shown here.
        QCOMPARE(SetupFrm->CustID->text(), QStringLiteral("42"));
        QCOMPARE(SetupFrm->ProducerID->text(), QString::number(ServerObj->ProducerID));
        QVERIFY(ServerObj->ProducerID > 0);
        // The boxes show what the sign-in copied, so saving keeps it.
        QCOMPARE(SetupFrm->sName->text(), QStringLiteral("Bar W Productions"));
        QCOMPARE(SetupFrm->sEmail->text(), QStringLiteral("wes@barw.com"));
        // Its numbers are stored and committed at once, before any OK:
        // another workstation (or the next start after a crash) reads them.
        TSideConnection side(*ServerMod->BKDatabase);
        // Runs on a second connection, which sees committed data only. The program's own
        // connection would also show changes of a transaction that is still open.
        QSqlQuery q(side.Db());
        QVERIFY(q.prepare(QStringLiteral("SELECT s.CustID, d.ProducerID FROM Setup s, SetupDet d WHERE s.Rec = 1 AND "
                                         "d.Association = :Association")));
        q.bindValue(QStringLiteral(":Association"), SysObj->Association);
        QVERIFY2(q.exec() && q.next(), qPrintable(q.lastError().text()));
        QCOMPARE(q.value(0).toInt(), 42);
        QCOMPARE(q.value(1).toInt(), ServerObj->ProducerID);
    }

    // An account that holds no address: the sign-in keeps the producer's
    // own address and city, in the setup's boxes and after its OK; what the
    // account holds (name, e-mail) is taken.
    void signInKeepsWhatTheAccountLacks()
    {
        // Only four columns are given, so the account's address and city stay null.
        Service(Db(), QStringLiteral("INSERT INTO wNames (CustID, RName, EMail, UPassword) VALUES (43, 'Mesa Rodeo', "
                                     "'desk@mesa.org', 'lariat9')"));
        SignOn();
        // The program's name differs from the account's, while the account has nothing to set
        // against the address and city. The checks can so tell which side won for each box: "Mesa
        // Rodeo" from the account, "1 Arena Rd" from the program.
        SysObj->PName = QStringLiteral("Mesa Arena");
        SysObj->PAddress = QStringLiteral("1 Arena Rd");
        SysObj->PCity = QStringLiteral("Mesa");
        ServerObj->CustID = 43;
        SignIn(*Rec, QStringLiteral("desk@mesa.org"), QStringLiteral("lariat9"));
        SetupFrm->UpdateCustIDBtnClick();
        QCOMPARE(GlobalObj->FrmResult, 1);
        QCOMPARE(SysObj->PName, QStringLiteral("Mesa Rodeo"));
        QCOMPARE(SysObj->PMail, QStringLiteral("desk@mesa.org"));
        QCOMPARE(SysObj->PAddress, QStringLiteral("1 Arena Rd"));
        QCOMPARE(SysObj->PCity, QStringLiteral("Mesa"));
        QCOMPARE(SetupFrm->sAddress->text(), QStringLiteral("1 Arena Rd"));
        QCOMPARE(SetupFrm->sCity->text(), QStringLiteral("Mesa"));
    }

    // The account settings: a bank box edited and OK saves it; a bad box
    // keeps the dialog open; a new password and its question are written,
    // and the stored password is never shown.
    void accountSettings()
    {
        AddAccount(42, QStringLiteral("wes@barw.com"), QStringLiteral("lariat9"));
        SignOn();
        ServerObj->CustID = 42;
        QVERIFY(ServerObj->LoadAccount());
        // Remembered so that the end of the save can show that the producer number did not change.
        const int producer = ServerObj->ProducerID;
        // Both flags are lowered by hand, so that whatever the checks below find was set by the
        // steps of this test.
        CLAcctsFrm->UpdateAcct = false;
        CLAcctsFrm->ChangedPassWord = false;
        CLAcctsFrm->show();
        // Filling the boxes while the dialog opens must not count as an edit. The next step
        // changes a box and has to raise the flag.
        QVERIFY(!CLAcctsFrm->UpdateAcct);
        CLAcctsFrm->AccountNumberFld->setText(QStringLiteral("99887766"));
        QVERIFY(CLAcctsFrm->UpdateAcct);

        // An empty box is enough to fail the field check. The message names the box, and the
        // dialog stays open with the other edits in place.
        CLAcctsFrm->Zip->clear();
        CLAcctsFrm->OkBtnClick();
        QVERIFY(CLAcctsFrm->isVisible());
        QCOMPARE(Rec->Texts(), QStringList{"ERROR in CheckFields: Please correct Zip to complete the update."});
        CLAcctsFrm->Zip->setText(QStringLiteral("34470"));

        Rec->FillForms([](QDialog *form) {
            auto *p = qobject_cast<TPasswordFrm *>(form);
            if (!p)
                return;
            // The account has a password, yet the box opens empty.
            QVERIFY(p->PasswordFld->text().isEmpty());
            // Two tries in one opening of the dialog: "short" has 5 characters and is refused with
            // the dialog still open, "longer1" has 7 and reaches the minimum of 6.
            p->PasswordFld->setText(QStringLiteral("short"));
            p->BitBtn1->click();
            QVERIFY(p->isVisible());
            p->PasswordFld->setText(QStringLiteral("longer1"));
            p->QuestionCombo->setCurrentText(QStringLiteral("Your high school mascot"));
            p->AnswerFld->setText(QStringLiteral("Mustangs"));
            p->BitBtn1->click();
        });
        CLAcctsFrm->PasswordBtnClick();
        QVERIFY(Rec->Saw(QStringLiteral("Password needs to be at least 6 characters long.")));
        // The answer is set before the click, because the question whether to save is asked and
        // answered inside OkBtnClick().
        Rec->Answer(mrYes);
        CLAcctsFrm->OkBtnClick();
        QVERIFY(!CLAcctsFrm->isVisible());
        QCOMPARE(GlobalObj->FrmResult, 1);
        QCOMPARE(ServiceRows(Db(), QStringLiteral("SELECT Account_Number, Question, Answer, Zip FROM wNames "
                                                  "WHERE CustID = 42")),
                 QStringList{"99887766|Your high school mascot|Mustangs|34470"});
        // The new password reaches the service as a digest only.
        const QString stored = ServiceRows(Db(), QStringLiteral("SELECT UPassword FROM wNames WHERE CustID = 42")).value(0);
        // The digest is not compared with a fixed text. One check tells that the stored value has
        // the form of a digest, the other that it belongs to the new password.
        QVERIFY(IsPassWordHash(stored));
        QVERIFY(PassWordMatches(stored, QStringLiteral("longer1")));
        QCOMPARE(ServerObj->ProducerID, producer);
        // After the save the typed password must not stay behind in ServerObj.
        QVERIFY(ServerObj->PassWord.isEmpty());

        // "No" to saving: nothing written, and the dialog hands the account back.
        CLAcctsFrm->show();
        CLAcctsFrm->City->setText(QStringLiteral("Elsewhere"));
        Rec->Answer(mrNo);
        CLAcctsFrm->OkBtnClick();
        QVERIFY(!CLAcctsFrm->isVisible());
        // Declining to save still counts as a completed dialog, so FrmResult is 1 here too. What
        // tells the cases apart is that the edited city does not reach ServerObj.
        QCOMPARE(GlobalObj->FrmResult, 1);
        QCOMPARE(ServiceRows(Db(), QStringLiteral("SELECT Zip FROM wNames WHERE CustID = 42")), QStringList{"34470"});
        QVERIFY(ServerObj->City != QStringLiteral("Elsewhere"));

        // A new password typed, then Cancel or the window closed: nothing to save.
        for (const bool button : {true, false}) {
            // Lowered on every pass, so that the second way of leaving the dialog does not start
            // from flags the first one left.
            CLAcctsFrm->UpdateAcct = CLAcctsFrm->ChangedPassWord = false;
            CLAcctsFrm->show();
            Rec->FillForms([button](QDialog *form) {
                auto *p = qobject_cast<TPasswordFrm *>(form);
                p->PasswordFld->setText(QStringLiteral("another9"));
                p->AnswerFld->setText(QStringLiteral("Broncos"));
                // The first pass clicks Cancel; the second calls reject(), which is also what Qt
                // does when a dialog's window is closed.
                button ? p->BitBtn2->click() : p->reject();
            });
            CLAcctsFrm->PasswordBtnClick();
            QVERIFY(!CLAcctsFrm->ChangedPassWord && !CLAcctsFrm->UpdateAcct);
            // The typed password must not be carried over to the account dialog, where a later OK
            // could write it.
            QVERIFY(CLAcctsFrm->Password.isEmpty());
            CLAcctsFrm->CancelBtnClick();
            QCOMPARE(CLAcctsFrm->result(), int(mrCancel));
        }
    }

    // Without an account number the dialog registers one: the address is
    // kept in lower case and the account gets the registration flags.
    void registrationMakesTheAccount()
    {
        SignOn();
        ServerObj->CustID = 0;
        // With SigninOnly off the dialog offers the register button, which the handler checks for
        // first.
        CLLogonFrm->SigninOnly = false;
        Rec->FillForms([this](QDialog *form) {
            auto *f = qobject_cast<TCLLogonFrm *>(form);
            QVERIFY(f && f->GotoRegisterBtn->isVisible());
            f->GotoRegisterBtn->click();
            f->NameFld->setText(QStringLiteral("Bar W Productions"));
            f->CityFld->setText(QStringLiteral("Ocala"));
            f->EmailFld->setText(QStringLiteral("Wes@BarW.com"));
            f->PasswordFld->setText(QStringLiteral("Lariat9"));
            // This click must give the licence message and nothing else: the dialog stays open
            // with its boxes filled, and the second click registers from the same input.
            f->RegisterBtn->click(); // licence not accepted yet
            f->EulaCk->setChecked(true);
            f->RegisterBtn->click();
            QVERIFY(f->OkBtn->isVisible());
            f->OkBtn->click();
        });
        // The handler above runs inside this call; its click on OK is what ends the dialog with
        // mrOk.
        QCOMPARE(Dialogs::ShowModal(CLLogonFrm), int(mrOk));
        QVERIFY(Rec->Saw(QStringLiteral("You must check the \"Yes I Agree\" to proceed!")));
        QCOMPARE(GlobalObj->FrmResult, 1);
        QVERIFY(ServerObj->CustID > 0);
        QVERIFY(Rec->Saw(QStringLiteral("Your Stadivo account was registered: customer number %1. Press OK to use it.")
                             .arg(ServerObj->CustID)));
        // Only the name, city, address and password were typed. The country, the flags, the
        // "Guest" and "Cash" entries and today's date have to come from the registration itself,
        // and the address has lost its capitals.
        QCOMPARE(ServiceRows(Db(), QStringLiteral("SELECT CustID, RName, City, EMail, Country, isContract, "
                                                  "Producer, Restricted, Priv, Terms, Created FROM wNames")),
                 QStringList{QString::number(ServerObj->CustID)
                             + QStringLiteral("|Bar W Productions|Ocala|wes@barw.com|United States|true|true|"
                                              "false|Guest|Cash|")
                             + QDate::currentDate().toString(Qt::ISODate)});
        // The password is kept as a digest, and it signs in.
        const QString stored = ServiceRows(Db(), QStringLiteral("SELECT UPassword FROM wNames")).value(0);
        QVERIFY2(IsPassWordHash(stored) && PassWordMatches(stored, QStringLiteral("Lariat9")), qPrintable(stored));
        // Capitals count in a password, unlike in an address: the one typed at registration signs
        // in, the same word in lower case does not.
        QVERIFY(CLLogonFrm->Signin(QStringLiteral("wes@barw.com"), QStringLiteral("Lariat9")));
        QVERIFY(!CLLogonFrm->Signin(QStringLiteral("wes@barw.com"), QStringLiteral("lariat9")));

        // The same address with another password belongs to someone else.
        Rec->Clear();
        Rec->FillForms([](QDialog *form) {
            auto *f = qobject_cast<TCLLogonFrm *>(form);
            f->GotoRegisterBtn->click();
            f->EmailFld->setText(QStringLiteral("wes@barw.com"));
            f->PasswordFld->setText(QStringLiteral("other1"));
            f->RegisterBtn->click();
            // A refused registration leaves the dialog open, so the handler has to cancel it for
            // ShowModal() to return.
            f->CancelBtn->click();
        });
        Dialogs::ShowModal(CLLogonFrm);
        QVERIFY(Rec->Saw(
            QStringLiteral("That email is already being used by someone else with a different password!")));
        QCOMPARE(GlobalObj->FrmResult, -1);
        // The count is still 1: the refused attempt made no second account for the address.
        QCOMPARE(ServiceRows(Db(), QStringLiteral("SELECT COUNT(*) FROM wNames")), QStringList{"1"});

        // The link lost while the dialog is open: the registration says so.
        Rec->Clear();
        Rec->FillForms([](QDialog *form) {
            auto *f = qobject_cast<TCLLogonFrm *>(form);
            f->GotoRegisterBtn->click();
            f->EmailFld->setText(QStringLiteral("new@barw.com"));
            f->PasswordFld->setText(QStringLiteral("other1"));
            // The flag is lowered only around the click, after the dialog has opened as connected.
            // It is raised again at once, so that Cancel runs as it would when signed on.
            ServerMod->CLConnected = false;
            f->RegisterBtn->click();
            ServerMod->CLConnected = true;
            f->CancelBtn->click();
        });
        Dialogs::ShowModal(CLLogonFrm);
        QVERIFY(Rec->Saw(QStringLiteral("Unable to connect to Stadivo!")));
        QCOMPARE(ServiceRows(Db(), QStringLiteral("SELECT COUNT(*) FROM wNames")), QStringList{"1"});
    }

    // "New Account" over an address that has an account: any password but
    // exactly its own is refused and the account keeps its name and
    // password; its own password registers the same account again.
    void registerOverATakenAddress_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("owner");
        // The data rows differ from the account's password in one way each: capitals, another
        // word, a trailing blank. The last row repeats it exactly.
        QTest::newRow("in capitals") << QStringLiteral("LARIAT9") << false;
        QTest::newRow("another") << QStringLiteral("rope-4") << false;
        // A comparison in SQL can ignore blanks at the end of a text, so this row checks that the
        // match is exact there too.
        QTest::newRow("with a blank after it") << QStringLiteral("lariat9 ") << false;
        QTest::newRow("exactly its own") << QStringLiteral("lariat9") << true;
    }
    void registerOverATakenAddress()
    {
        QFETCH(QString, password);
        QFETCH(bool, owner);
        // The fixed number lets the last checks show that the owner gets this same account back
        // and not a new one.
        AddAccount(500, QStringLiteral("wes@barw.com"), QStringLiteral("lariat9"));
        SignOn();
        ServerObj->CustID = 0;
        CLLogonFrm->SigninOnly = false;
        Rec->FillForms([password](QDialog *form) {
            auto *f = qobject_cast<TCLLogonFrm *>(form);
            f->GotoRegisterBtn->click();
            f->NameFld->setText(QStringLiteral("Taken Over"));
            f->EmailFld->setText(QStringLiteral("Wes@BarW.com"));
            f->PasswordFld->setText(password);
            f->EulaCk->setChecked(true);
            // After this click the OK button is visible only if the registration went through, so
            // the line below picks the button that closes the dialog in either case.
            f->RegisterBtn->click();
            (f->OkBtn->isVisible() ? f->OkBtn : f->CancelBtn)->click();
        });
        QCOMPARE(Dialogs::ShowModal(CLLogonFrm) == mrOk, owner);
        QCOMPARE(Rec->Saw(QStringLiteral("That email is already being used by someone else with a different password!")),
                 !owner);
        // 1 for the owner, whose dialog ended with OK, and -1 for the others, whose dialog was
        // cancelled.
        QCOMPARE(GlobalObj->FrmResult, owner ? 1 : -1);
        // There is one row in both cases, so no second account is made. For the owner the new name
        // is written over the old one, with number and password unchanged; for the others the row
        // is just as AddAccount() made it.
        QCOMPARE(ServiceRows(Db(), QStringLiteral("SELECT CustID, RName, UPassword FROM wNames")),
                 QStringList{owner ? QStringLiteral("500|Taken Over|lariat9")
                                   : QStringLiteral("500|Bar W Productions|lariat9")});
        // A refused registration leaves the customer number at the 0 set above.
        QCOMPARE(ServerObj->CustID, owner ? 500 : 0);
    }

    // OK of the setup dialog saves here and then sends the producer.
    void setupOkSendsTheAssociation()
    {
        SignOn();
        // Comes before the plain UPDATE below, which changes a setup row but cannot make one.
        SetupObj->LoadSetup();
        Exec(QStringLiteral("UPDATE Setup SET CustID = 42"));
        // The producer number is 7 because UpdAssociation() refuses 0. The old name is there to be
        // replaced, so that the service can show which of the two was sent.
        Exec(QStringLiteral("UPDATE OR INSERT INTO SetupDet (Association, ProducerID, PName) VALUES ('NBHA', 7, "
                            "'Old name') MATCHING (Association)"));
        Rec->FillForms([](QDialog *form) {
            // The handler may be given other dialogs as well; only the setup dialog is filled in.
            if (form != SetupFrm)
                return;
            SetupFrm->sName->setText(QStringLiteral("Bar W Productions"));
            SetupFrm->OkBtn->click();
        });
        try {
            Dialogs::ShowModal(SetupFrm);
        } catch (const EDatabaseError &e) {
            // A database error raised while saving becomes a failure that shows the error's own
            // text.
            QFAIL(qPrintable(e.Message));
        }
        // The service holds the name typed in the dialog and not the old one, so the save has to
        // come before the sending. Customer 42 comes from the setup row.
        QCOMPARE(ServiceRows(Db(), QStringLiteral("SELECT Association, CustID, RName FROM wProducers")),
                 QStringList{"NBHA|42|Bar W Productions"});
    }

    // Last: a started update ends the program.
    void downloadUpdateRunsOnlyThePublishedFile()
    {
        // Checked before a folder is made on the file server.
        REQUIRE_PEER(Peers().HasFtp(), "FTP server");
        const TPeers p = Peers();
        // The process number in the folder's name keeps runs that share the file server out of
        // each other's way.
        const QString folder = QStringLiteral("updates%1").arg(QCoreApplication::applicationPid());
        const QString serverDir = p.FtpRoot + u'/' + folder;
        QVERIFY(QDir().mkpath(serverDir));
        // A script that ends at once with success, so starting the update has no effect of its
        // own.
        const QByteArray installer = QByteArray("#!/bin/sh\nexit 0\n");
        {
            // The inner block ends the life of f, which writes out and closes the file before the
            // program downloads it.
            QFile f(serverDir + QStringLiteral("/setup.sh"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(installer);
        }
        // Ends with a slash, because the file's name is put straight after it: the download is
        // expected at Temp/setup.sh under the test's home.
        ServerMod->TempDir = Program->Home.Root() + QStringLiteral("/Temp/");
        SignOn();
        SysObj->App = QStringLiteral("Brennick");
        // The file server is set by hand here; in normal use these values come from the producer's
        // block, as loadAccountFillsTheAccountAndMakesTheProducer() shows.
        ServerObj->FTP_Host = p.FtpHost;
        ServerObj->FTP_Port = p.FtpPort;
        ServerObj->FTP_Username = p.FtpUser;
        ServerObj->FTP_Password = p.FtpPassword;
        ServerObj->FTP_UpdatesDir = folder;
        // The service names a path of its own for the file; and a size that
        // is not the file's.
        Service(Db(), QStringLiteral("INSERT INTO wVersion (App, Version, Download, fSource, fDest, fSize) VALUES "
                                     "('Brennick', 9, TRUE, 'setup.sh', '../../etc/setup.sh', ?)"),
                {int(installer.size()) + 1});
        // The script is 17 bytes long and the service publishes 18. The file counts as not
        // downloaded, and the program goes on running.
        ServerObj->DownloadUpdate();
        QCOMPARE(Rec->Texts(), QStringList{"The setup.sh file did not download."});
        QVERIFY(!ApplicationTerminated());

        // The published checksum lets it run.
        Service(Db(), QStringLiteral("UPDATE wVersion SET fSize = ?, fDest = 'C:\\Stadivo\\setup.sh', fSha256 = ?"),
                {int(installer.size()),
                 QString::fromLatin1(QCryptographicHash::hash(installer, QCryptographicHash::Sha256).toHex())});
        // Without this, Saw() below would still find the message of the first attempt.
        Rec->Clear();
        ServerObj->DownloadUpdate();
        QCOMPARE(GlobalObj->fSize, int(installer.size()));
        // The folder given in fDest plays no part: the file lands in the program's own temporary
        // folder under its bare name.
        QCOMPARE(FtpObj->fName, ServerMod->TempDir + QStringLiteral("setup.sh"));
        QVERIFY(!Rec->Saw(QStringLiteral("The setup.sh file did not download.")));
        // Starting the update ends the program, which is what sets this apart from the refused
        // attempt.
        QVERIFY(ApplicationTerminated());
        QDir(serverDir).removeRecursively();
    }
};

// Qt Test runs the slots in the order they are declared, and the update test relies on that to
// come last. The moc output is included below because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_MAIN(TestServerObj)
#include "test_serverobj.moc"
