// The setup rows: row 1 on the first start, an association's row from
// "DEMO" or the default chart, the default accounts of an Admin, the round
// trip of the working state, and the setup prints read back from PDF.

#include <algorithm>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "core/AbortFormU.h"
#include "core/NextModU.h"
#include "core/SetupU.h"
#include "online/ServerU.h"
#include "platform/PrinterU.h"
#include "testing/OnlineServiceU.h"
#include "testing/ProgramU.h"

using namespace Testing;

namespace {

// The table name is joined into the SQL because a name can't be a bound parameter, while the
// association is bound as :A. COUNT(*) returns one row even when nothing matches, so reading the
// first field also works for an association without rows, and gives 0.
int Count(const QString &table, const QString &association)
{
    auto q = Select(QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE Association = :A"),
                    {{QStringLiteral("A"), association}});
    return q->Fields().at(0)->AsInteger();
}

// DEMO's row: its own producer data and accounts 1001 ... so that copies
// are told apart from the default chart.
void AddDemoRow()
{
    // The producer number 900 and channel 4 are there so that a copy can be seen not to take them
    // over: newAssociationFromDemo expects 0 for both.
    QString cols = QStringLiteral("Association, ProducerID, Channel, PName, Address, City, State, Zip, Phone, EMail, "
                                  "ECategory, EType, TimeZone");
    QString vals = QStringLiteral("'DEMO', 900, 4, 'Demo Rodeo Co', '1 Arena Rd', 'Ocala', 'FL', '34470', "
                                  "'555-0100', 'demo@example.com', 'Rodeo', 'Barrels', 5");
    // The order of the stems fixes the account numbers, counting up from 1001: Dr gets 1001, Po as
    // the eleventh gets 1011, Fee 1012 and Ytd as the last 1014. The tests check some of these
    // numbers, so a stem put in or moved here changes what they must expect.
    const char *stems[] = {"Dr", "Pc", "Ar", "Ap", "DNSales", "Sales", "Ad", "PSales", "Com", "Add", "Po", "Fee",
                           "Re", "Ytd"};
    int n = 1001;
    for (const char *s : stems) {
        // One arg() call replaces both %1 markers, so the stem Po adds the columns PoAccount and
        // PoDescription.
        cols += QStringLiteral(", %1Account, %1Description").arg(QString::fromLatin1(s));
        // The number fills %1 first and the stem then fills %2, giving for example 1011, 'Demo
        // Po'. Columns and values grow in the same pass, which keeps the two lists in step.
        vals += QStringLiteral(", %1, 'Demo %2'").arg(n++).arg(QString::fromLatin1(s));
    }
    // The two-argument arg() fills both markers in one pass, so text within cols is not searched
    // for further markers.
    Exec(QStringLiteral("INSERT INTO SetupDet (%1) VALUES (%2)").arg(cols, vals));
}

// Replaces the contents of DefAccounts with three known rows. The row for account 0 is there to be
// passed over: defaultAccounts expects only the two others, 1000 and 4020, to reach an Admin's
// accounts.
void AddDefAccounts()
{
    Exec(QStringLiteral("DELETE FROM DefAccounts"));
    Exec(QStringLiteral("INSERT INTO DefAccounts (Account, Description, Category) VALUES (0, 'Unused', 'None')"));
    Exec(QStringLiteral("INSERT INTO DefAccounts (Account, Description, Category) VALUES (1000, 'Checking', 'Asset')"));
    Exec(QStringLiteral("INSERT INTO DefAccounts (Account, Description, Category) VALUES (4020, 'Registrations', 'Income')"));
}

} // namespace

// Each test starts from the connection and user that init() sets up and works through the global
// objects SetupObj, SysObj and ServerObj. The usual pattern is to set these objects, call a load
// or save, and then compare both the objects and the database row. No test builds on rows written
// by another.
class TestSetupRows : public QObject {
    Q_OBJECT

    std::unique_ptr<TConnected> C;
    // Belongs to the test object, so it lasts for the whole run and its contents are removed at
    // the end. The print tests share it and therefore use different file names.
    QTemporaryDir Dir;

private slots:
    // Qt Test runs this before every test function, and again before each data row of
    // defaultAccounts.
    void init()
    {
        C = std::make_unique<TConnected>();
        SysObj->UserName = QStringLiteral("Brennick");
        SysObj->UserAccess = QStringLiteral("Admin");
        SysObj->Association = QStringLiteral("NBHA");
        // Tests begin offline. The online test clears the flag at its end, but a failed check
        // returns early and skips that, so it is also cleared here.
        ServerMod->CLConnected = false;
    }
    void cleanup()
    {
        // A check that fails in the middle of a print can leave a document open. It is ended here
        // while the connection still exists, so the next test can start its own.
        if (Printer()->Printing())
            Printer()->EndDoc();
        C.reset();
    }

    void firstStartWritesRowOneAndGoesOn()
    {
        QVERIFY(SetupObj->LoadSetup());
        auto q = Select(QStringLiteral("SELECT * FROM Setup"));
        QCOMPARE(q->RecordCount(), 1);
        QCOMPARE(q->FieldByName(QStringLiteral("REC"))->AsInteger(), 1);
        QCOMPARE(q->FieldByName(QStringLiteral("CUSTID"))->AsInteger(), 0);
        QVERIFY(q->FieldByName(QStringLiteral("USELOGO"))->AsBoolean());
        QVERIFY(!q->FieldByName(QStringLiteral("BACKUP"))->AsBoolean());
        QVERIFY(!q->FieldByName(QStringLiteral("RESTRICTED"))->AsBoolean());
        QVERIFY(SysObj->UseLogo);
        QCOMPARE(ServerObj->CustID, 0);

        // These values are the opposite of, or differ from, what the first start wrote: Backup
        // goes from false to true, UseLogo from true to false. The second load can only pass by
        // reading the row. No WHERE is needed, as the table holds a single row.
        Exec(QStringLiteral("UPDATE Setup SET CustID = 77, MHost = 'mail.example.com', AgentName = 'Sue', "
                            "Backup = TRUE, UseLogo = FALSE"));
        QVERIFY(SetupObj->LoadSetup());
        QCOMPARE(ServerObj->CustID, 77);
        QCOMPARE(SysObj->mHost, QStringLiteral("mail.example.com"));
        QCOMPARE(SysObj->AgentName, QStringLiteral("Sue"));
        QVERIFY(SysObj->BackUp);
        QVERIFY(!SysObj->UseLogo);
        // The second load must find the row and not add another.
        QCOMPARE(Select(QStringLiteral("SELECT * FROM Setup"))->RecordCount(), 1);
    }

    void saveSetupRoundTrip()
    {
        SetupObj->SaveSetup(); // no row yet: a fresh one
        // Saving without a row also leaves the starting values in SysObj, here audio on and the
        // volume at 32767.
        QVERIFY(SysObj->Audio);
        QCOMPARE(SysObj->AudioVolume, 32767);
        ServerObj->CustID = 12;
        SysObj->AgentPhone = QStringLiteral("555-0199");
        SysObj->Restricted = true;
        SysObj->UpdBank = true;
        // This time the row exists, so the save must update it: the count below stays 1.
        SetupObj->SaveSetup();
        auto q = Select(QStringLiteral("SELECT * FROM Setup"));
        QCOMPARE(q->RecordCount(), 1);
        QCOMPARE(q->FieldByName(QStringLiteral("CUSTID"))->AsInteger(), 12);
        QCOMPARE(q->FieldByName(QStringLiteral("AGENTPHONE"))->AsString(), QStringLiteral("555-0199"));
        QVERIFY(q->FieldByName(QStringLiteral("UPDBANK"))->AsBoolean());
        SysObj->Restricted = false;
        // No SaveSetup follows, so RestrictSetup has to bring the cleared flag to the row by
        // itself.
        SysObj->RestrictSetup();
        QVERIFY(!Select(QStringLiteral("SELECT * FROM Setup"))->FieldByName(QStringLiteral("RESTRICTED"))->AsBoolean());
    }

    // A new association copies DEMO's producer data and accounts, with
    // this installation's producer number (none offline) and channel 0.
    void newAssociationFromDemo()
    {
        AddDemoRow();
        ServerObj->ProducerID = 55; // the previous association's
        QVERIFY(SetupObj->LoadSetupDet());
        auto q = Select(QStringLiteral("SELECT * FROM SetupDet WHERE Association = 'NBHA'"));
        QCOMPARE(q->RecordCount(), 1);
        QCOMPARE(q->FieldByName(QStringLiteral("PNAME"))->AsString(), QStringLiteral("Demo Rodeo Co"));
        QCOMPARE(q->FieldByName(QStringLiteral("CITY"))->AsString(), QStringLiteral("Ocala"));
        // Neither DEMO's 900 nor the 55 left in ServerObj may end up in the new row.
        QCOMPARE(q->FieldByName(QStringLiteral("PRODUCERID"))->AsInteger(), 0);
        QCOMPARE(q->FieldByName(QStringLiteral("CHANNEL"))->AsInteger(), 0);
        // Shows which source was used: DEMO's first account is 1001, the default chart's is 1000.
        QCOMPARE(q->FieldByName(QStringLiteral("DRACCOUNT"))->AsInteger(), 1001);
        QCOMPARE(q->FieldByName(QStringLiteral("YTDDESCRIPTION"))->AsString(), QStringLiteral("Demo Ytd"));
        QCOMPARE(SysObj->PName, QStringLiteral("Demo Rodeo Co"));
        // Put together from the three separate columns City, State and Zip of the row.
        QCOMPARE(SysObj->PCSZ, QStringLiteral("Ocala, FL 34470"));
        QCOMPARE(SysObj->TimeZone, 5);
        QCOMPARE(SysObj->PoAccount, 1011);
        QCOMPARE(SysObj->FeeAccount, 1012);
        QCOMPARE(SysObj->PoDescription, QStringLiteral("Demo Po"));
        // The load must replace the stale 55 in memory as well, or a later save could write it to
        // this association.
        QCOMPARE(ServerObj->ProducerID, 0);
    }

    void newAssociationWithoutDemoGetsTheDefaultChart()
    {
        // Without a DEMO row the producer name has no row to come from, so the new row takes the
        // one held in SysObj.
        SysObj->PName = QStringLiteral("Lone Star Barrels");
        QVERIFY(SetupObj->LoadSetupDet());
        auto q = Select(QStringLiteral("SELECT * FROM SetupDet WHERE Association = 'NBHA'"));
        QCOMPARE(q->RecordCount(), 1);
        QCOMPARE(q->FieldByName(QStringLiteral("PNAME"))->AsString(), QStringLiteral("Lone Star Barrels"));
        // Each stem is the start of two column names: PO stands for POACCOUNT and PODESCRIPTION.
        // The same table serves the check of the Accounts rows further down.
        const struct {
            const char *stem;
            int account;
            const char *description;
        } chart[] = {{"DR", 1000, "Checking"},          {"PC", 1100, "Petty Cash"},
                     {"AR", 1200, "Accounts Receivable"}, {"AP", 2000, "Accounts Payable"},
                     {"DNSALES", 4010, "Dunmeral Sales"}, {"SALES", 4020, "Registrations"},
                     {"AD", 4030, "Ad Revenue"},          {"PSALES", 4040, "Product Sales"},
                     {"COM", 4200, "Commissions"},        {"ADD", 4300, "Added Money"},
                     {"PO", 5000, "Payouts"},             {"FEE", 5050, "Merchant Fees"},
                     {"RE", 3100, "Retained Earnings"},   {"YTD", 3200, "YTD Earnings"}};
        for (const auto &c : chart) {
            const QString stem = QString::fromLatin1(c.stem);
            QCOMPARE(q->FieldByName(stem + QStringLiteral("ACCOUNT"))->AsInteger(), c.account);
            QCOMPARE(q->FieldByName(stem + QStringLiteral("DESCRIPTION"))->AsString(),
                     QString::fromLatin1(c.description));
        }
        // The call that creates the row also loads it, so the accounts are in SysObj without a
        // second load.
        QCOMPARE(SysObj->PoAccount, 5000);
        QCOMPARE(SysObj->FeeAccount, 5050);
        QCOMPARE(SysObj->DrDescription, QStringLiteral("Checking"));
        // The model database's chart comes with the row: every default
        // account of the row is in it, with its category.
        auto accounts = Select(QStringLiteral("SELECT Account, Category FROM Accounts WHERE Association = 'NBHA' ORDER BY Account"));
        QStringList got;
        // Each entry is the account number, a space and the category, such as "1000 Current
        // Asset".
        for (; !accounts->Eof(); accounts->Next())
            got << accounts->Fields().at(0)->AsString() + u' ' + accounts->Fields().at(1)->AsString();
        for (const auto &c : chart)
            QVERIFY2(std::any_of(got.cbegin(), got.cend(),
                                 [&](const QString &g) { return g.startsWith(QString::number(c.account) + u' '); }),
                     qPrintable(got.join(u',')));
        QVERIFY(got.contains(QStringLiteral("1000 Current Asset")));
        QVERIFY(got.contains(QStringLiteral("2000 Current Liability")));
        QVERIFY(got.contains(QStringLiteral("3100 Equity")));
        QVERIFY(got.contains(QStringLiteral("4020 Income")));
        QVERIFY(got.contains(QStringLiteral("5000 Expense")));
    }

    // Without exactly one row nothing is loaded or written back, so one
    // association's data never lands in another's row.
    void noRowLoadsAndWritesNothing()
    {
        SysObj->Association = QStringLiteral("DEMO");
        SysObj->PName = QStringLiteral("Previous Producer");
        ServerObj->ProducerID = 0;
        // DEMO is the source for other associations and is not created by loading. The load
        // returns false, adds no row and leaves the earlier producer name in SysObj.
        QVERIFY(!SetupObj->LoadSetupDet());
        QCOMPARE(Count(QStringLiteral("SetupDet"), QStringLiteral("DEMO")), 0);
        QCOMPARE(SysObj->PName, QStringLiteral("Previous Producer"));
    }

    // The model association has no row until its producer data is saved;
    // then it gets one, which new associations copy.
    void savingTheModelAssociationKeepsItsData()
    {
        SysObj->Association = QStringLiteral("DEMO");
        SysObj->PName = QStringLiteral("Demo Typed Co");
        SysObj->PCity = QStringLiteral("Ocala");
        ServerObj->ProducerID = 0;
        // Unlike the load, saving creates DEMO's row when there is none.
        SetupObj->SaveSetupDet();
        // The fields are emptied so that the values checked after the load can only come from the
        // row.
        SysObj->PName.clear();
        SysObj->PCity.clear();
        QVERIFY(SetupObj->LoadSetupDet());
        QCOMPARE(SysObj->PName, QStringLiteral("Demo Typed Co"));
        QCOMPARE(SysObj->PCity, QStringLiteral("Ocala"));
        // The account was not set in this test; the row made by the save carries the default
        // chart.
        QCOMPARE(SysObj->PoAccount, 5000);
        SetupObj->SaveSetupDet(); // a second save updates the one row
        QCOMPARE(Count(QStringLiteral("SetupDet"), QStringLiteral("DEMO")), 1);

        // NBHA has no row yet, so this load creates one from the DEMO row saved above.
        SysObj->Association = QStringLiteral("NBHA");
        QVERIFY(SetupObj->LoadSetupDet());
        QCOMPARE(SysObj->PName, QStringLiteral("Demo Typed Co"));
    }

    void saveSetupDetRoundTrip()
    {
        // Creates the NBHA row first, so the save below updates an existing row.
        QVERIFY(SetupObj->LoadSetupDet());
        SysObj->PName = QStringLiteral("Bar W Productions");
        SysObj->PAddress2 = QStringLiteral("Suite 4");
        SysObj->Notifications = true;
        SysObj->PoAccount = 9999; // maintained elsewhere, not written here
        ServerObj->Channel = 3;
        SetupObj->SaveSetupDet();
        SysObj->PName.clear();
        QVERIFY(SetupObj->LoadSetupDet());
        QCOMPARE(SysObj->PName, QStringLiteral("Bar W Productions"));
        QCOMPARE(SysObj->PAddress2, QStringLiteral("Suite 4"));
        QVERIFY(SysObj->Notifications);
        QCOMPARE(ServerObj->Channel, 3);
        // The 9999 was neither saved nor kept in memory: the load put back the row's 5000.
        QCOMPARE(SysObj->PoAccount, 5000);
        // Carries the producer data from SysObj over to ServerObj, where the name is held as
        // RName.
        SetupObj->UpdateProducer();
        QCOMPARE(ServerObj->RName, QStringLiteral("Bar W Productions"));
        QCOMPARE(ServerObj->Address2, QStringLiteral("Suite 4"));
    }

    // The column names must match those fetched in defaultAccounts(). "accounts" is the number of
    // NBHA rows expected afterwards: 2 for an Admin without accounts, 0 for another access level,
    // and 1 when an account exists already, since then nothing is added.
    void defaultAccounts_data()
    {
        QTest::addColumn<QString>("access");
        QTest::addColumn<bool>("hasOne");
        QTest::addColumn<int>("accounts");
        QTest::newRow("Admin") << "Admin" << false << 2;
        QTest::newRow("Power") << "Power" << false << 0;
        QTest::newRow("already has one") << "Admin" << true << 1;
    }
    void defaultAccounts()
    {
        QFETCH(QString, access);
        QFETCH(bool, hasOne);
        QFETCH(int, accounts);
        AddDefAccounts();
        if (hasOne)
            Exec(QStringLiteral("INSERT INTO Accounts (Rec, UserName, Association, Account) "
                                "VALUES (1, 'Brennick', 'NBHA', 1000)"));
        // Replaces the Admin access that init() sets, before CheckDefAccts looks at it.
        SysObj->UserAccess = access;
        SetupObj->CheckDefAccts();
        QCOMPARE(Count(QStringLiteral("Accounts"), QStringLiteral("NBHA")), accounts);
        if (accounts == 2) {
            // Sorted by account, so the current record is 1000, the Checking row. AddDefAccounts
            // gives no form, user name or bank flag, so these checks cover what is filled in
            // beyond its three columns.
            auto q = Select(QStringLiteral("SELECT * FROM Accounts WHERE Association = 'NBHA' ORDER BY Account"));
            QCOMPARE(q->FieldByName(QStringLiteral("ACCOUNT"))->AsInteger(), 1000);
            QCOMPARE(q->FieldByName(QStringLiteral("DESCRIPTION"))->AsString(), QStringLiteral("Checking"));
            QCOMPARE(q->FieldByName(QStringLiteral("CATEGORY"))->AsString(), QStringLiteral("Asset"));
            QCOMPARE(q->FieldByName(QStringLiteral("FORM"))->AsString(), QStringLiteral("NebsLT103C"));
            QCOMPARE(q->FieldByName(QStringLiteral("USERNAME"))->AsString(), QStringLiteral("Brennick"));
            QVERIFY(!q->FieldByName(QStringLiteral("BANK_ONLINE"))->AsBoolean());
        }
    }

    // Online with an account, a new association gets a producer number.
    void newAssociationOnlineGetsAProducer()
    {
        const TPeers peers = Peers();
        REQUIRE_PEER(TOnlineService::Available() && peers.HasEcho(), "online service stand-in");
        TOnlineService service;
        // Reset runs only if Open succeeded. The test later expects exactly one producer in
        // wProducers, so it must not start with rows from an earlier run.
        QVERIFY2(service.Open() && service.Reset(), qPrintable(service.Error()));
        // The connection settings are written to the database before InitCaldrith is called to
        // connect.
        WriteDatabaseValue(QStringLiteral("CLHost"), peers.FbHost);
        WriteDatabaseValue(QStringLiteral("CLPort"), QString::number(peers.FbPort));
        WriteDatabaseValue(QStringLiteral("CLName"), Peers().ClDatabase); // the executable's own copy
        WriteDatabaseValue(QStringLiteral("CLUser"), peers.FbUser);
        WriteDatabaseValue(QStringLiteral("CLPassword"), peers.FbPassword);
        WriteDatabaseValue(QStringLiteral("CLEchoPort"), QString::number(peers.EchoPort));
        QVERIFY(ServerMod->InitCaldrith());
        ServerObj->CustID = 42;
        // Starting from 0 means that a positive number afterwards must have been given during this
        // load.
        ServerObj->ProducerID = 0;
        // Turns a database error into a test failure that shows its message.
        try {
            QVERIFY(SetupObj->LoadSetupDet());
        } catch (const EDatabaseError &e) {
            QFAIL(qPrintable(e.Message));
        }
        QVERIFY(ServerObj->ProducerID > 0);
        auto q = Select(QStringLiteral("SELECT ProducerID FROM SetupDet WHERE Association = 'NBHA'"));
        QCOMPARE(q->FieldByName(QStringLiteral("PRODUCERID"))->AsInteger(), ServerObj->ProducerID);
        // Reads the online table through the service's own connection, independently of the
        // objects under test. The number must be the same in ServerObj, in the local SetupDet row
        // and online.
        QSqlQuery online(service.Db());
        QVERIFY(online.exec(QStringLiteral("SELECT ProducerID, CustID, Association, Block_Num FROM wProducers")));
        QVERIFY(online.next());
        QCOMPARE(online.value(0).toInt(), ServerObj->ProducerID);
        QCOMPARE(online.value(1).toInt(), 42);
        QCOMPARE(online.value(2).toString(), QStringLiteral("NBHA"));
        // Registering the association must have added one producer, not several.
        QVERIFY(!online.next());
        QVERIFY(online.exec(QStringLiteral("INSERT INTO wBlocks (Block) VALUES (1)")));
        QVERIFY(ServerObj->LoadProducer());
        QCOMPARE(ServerObj->Block, 1);
        // Closed here while the service object still exists, as that is destroyed when the
        // function returns.
        ServerMod->Caldrith->Close();
        ServerMod->CLConnected = false;
    }

    void printSetup()
    {
        AddDemoRow();
        SetupObj->LoadSetupDet();
        // Set in memory only and not saved, so finding "Barn 2" in the print shows that the
        // address is taken from SysObj.
        SysObj->PAddress2 = QStringLiteral("Barn 2");
        Exec(QStringLiteral("INSERT INTO Associations (Rec, UserName, Association, Description, RuleDescription) "
                            "VALUES (1, 'Brennick', 'NBHA', 'National Barrel Horse', 'Four divisions')"));
        // Enough formats and places to run onto further pages.
        int rec = 1;
        // The counter rec runs on through both tables: format 4D gets 1 and its places 2 to 41,
        // format 5D gets 42 and its places 43 to 82. Entries go from 5 to 200 in steps of 5, which
        // makes 80 place rows in all.
        for (const char *format : {"4D", "5D"}) {
            Exec(QStringLiteral("INSERT INTO Formats (Rec, UserName, Association, EFormat, D1, D1T) "
                                "VALUES (:Rec, 'Brennick', 'NBHA', :F, 40, 0.5)"),
                 {{QStringLiteral("Rec"), rec++}, {QStringLiteral("F"), QString::fromLatin1(format)}});
            for (int e = 1; e <= 40; ++e)
                Exec(QStringLiteral("INSERT INTO Places (Rec, UserName, Association, EFormat, Entries, RPlaces, P1, P2) "
                                    "VALUES (:Rec, 'Brennick', 'NBHA', :F, :E, 2, 60, 40)"),
                     {{QStringLiteral("Rec"), rec++}, {QStringLiteral("F"), QString::fromLatin1(format)},
                      {QStringLiteral("E"), e * 5}});
        }
        const QString pdf = Dir.filePath(QStringLiteral("setup.pdf"));
        // The output file has to be named before printing starts.
        Printer()->SetOutputFileName(pdf);
        SetupObj->PrnSetup();
        // The document must be finished before its text is read from the file.
        QVERIFY(!Printer()->Printing());
        const QString text = PdfText(pdf);
        for (const char *expected : {"NBHA Setup Information", "Producer:", "Demo Rodeo Co", "Address2:", "Barn 2",
                                     "Payout Schedule", "National Barrel Horse", "Four divisions", "1D%", "6Dt",
                                     "Entries", "Places", "Default Accounts", "Bank Account", "Year To Date Earnings",
                                     "1011", "Demo Po"})
            QVERIFY2(text.contains(QString::fromLatin1(expected)), expected);
        QVERIFY(PdfPageCount(pdf) >= 2);
        // \s+ accepts whatever blanks or line breaks the text extraction puts between the title
        // and the page number.
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("NBHA Association Payout Schedule cont\\.\\s+page 2"))),
                 qPrintable(text));
    }

    void printDefaultAccountsAndSchedule()
    {
        // No DEMO row is added, so the printed numbers are those of the default chart, such as
        // 1100 and 5000.
        QVERIFY(SetupObj->LoadSetupDet());
        const QString accounts = Dir.filePath(QStringLiteral("accounts.pdf"));
        Printer()->SetOutputFileName(accounts);
        SetupObj->PrnDefAcctInfo(true);
        QVERIFY(!Printer()->Printing());
        const QString text = PdfText(accounts);
        for (const char *expected : {"Default Accounts", "Association: NBHA", "Account", "Petty Cash", "1100",
                                     "Payouts", "5000", "Year To Date Earnings", "3200"})
            QVERIFY2(text.contains(QString::fromLatin1(expected)), expected);
        QVERIFY(!text.contains(QStringLiteral("5050"))); // the fees account is not listed

        const QString schedule = Dir.filePath(QStringLiteral("schedule.pdf"));
        // The printer is global, so the second print needs its own file name or it would go to the
        // earlier one.
        Printer()->SetOutputFileName(schedule);
        // This test adds no formats or places, yet the title of the schedule must still be
        // printed.
        SetupObj->PrintAssoc(QStringLiteral("NBHA"));
        QVERIFY(!Printer()->Printing());
        // The abort window must be gone once the print is over.
        QVERIFY(!AbortForm->isVisible());
        QVERIFY(PdfText(schedule).contains(QStringLiteral("NBHA Payout Schedule")));
    }
};

// Supplies main(), which creates the application object and runs the private slots. The moc file
// is included after it because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestSetupRows)
#include "test_setuprows.moc"
