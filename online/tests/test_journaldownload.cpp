// Online transactions into the local books, against the service's stand-in:
// each posting kind's ledger rows and run-list row, the Posted mark, the
// count dialog's limit, nothing posted twice (a second download, a stale
// view on a second workstation, a line another workstation marks at the
// same moment, a run that ended between the two commits),
// and the contestant records copied from the online account.

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "core/PrnObjects.h"
#include "online/JournalPostU.h"
#include "platform/DBGridU.h"
#include "online/ServerU.h"
#include "online/WebRegFrmU.h"
#include "online/wJournalFrmU.h"
#include "testing/OnlineServiceU.h"
#include "testing/ProgramU.h"

using namespace Testing;

namespace {

const int Producer = 7;

// What the office's user does with the count dialog: keeps or types a
// count and presses OK.
void CountDialog(TDialogRecorder &rec, const QString &count = QString())
{
    rec.FillForms([count](QDialog *form) {
        auto *f = qobject_cast<TWebRegFrm *>(form);
        if (!f)
            return;
        if (!count.isNull())
            f->Entries->setText(count);
        f->OkBtn->click();
    });
}

} // namespace

class TestJournalDownload : public QObject {
    Q_OBJECT

    std::unique_ptr<TOnlineService> Online;
    std::unique_ptr<TConnected> Program;
    std::unique_ptr<TDialogRecorder> Rec;
    // The books on the server, for the tests of two workstations.
    std::unique_ptr<TTestHome> ServerHome;
    std::unique_ptr<TProgram> ServerProgram;
    int NextRec = 1;

    QSqlDatabase Db() const { return Online->Db(); }

    // A line of the producer's online ledger.
    int Line(const QString &account, double debit, double credit, double pdebit = 0, const QString &eclass = {},
             int custID = 501, int invoice = 900, int teamID = 0)
    {
        const int rec = NextRec++;
        Service(Db(),
                QStringLiteral("INSERT INTO wJournal (Rec, UserName, ProducerID, CustID, Association, Event, EClass, "
                               "Round, RName, Horse, Memo, Qty, Price, Debit, Credit, pDebit, Account, Invoice, JDate, "
                               "TeamID, Posted, Paid) VALUES (?, 'WEB', ?, ?, 'NBHA', 1, ?, 1, 'Cora Colton', 'Dash', "
                               "?, 1, ?, ?, ?, ?, ?, ?, '2026-12-12', ?, FALSE, TRUE)"),
                {rec, Producer, custID, eclass, eclass.isEmpty() ? QStringLiteral("Online entry") : eclass,
                 credit, debit, credit, pdebit, account, invoice, teamID});
        return rec;
    }

    // The window as the user opens it, every listed line selected.
    void OpenAndSelectAll()
    {
        wJournalFrm->FormShow();
        wJournalFrm->SelectAllCk->setChecked(true);
        wJournalFrm->SelectAllCkClick();
    }

    QStringList Posted() const
    {
        return ServiceRows(Db(), QStringLiteral("SELECT Rec FROM wJournal WHERE Posted = TRUE ORDER BY Rec"));
    }

    // The program signed on to the service as the producer's office.
    static void SignOn()
    {
        PointAtService(Peers().EchoPort);
        SysObj->UserName = QStringLiteral("ADMIN");
        SysObj->UserCode = QStringLiteral("AD");
        SysObj->Association = QStringLiteral("NBHA");
        SysObj->Event = 1;
        SysObj->InternetAccess = true;
        QVERIFY(ServerObj->Logon());
        ServerObj->ProducerID = Producer;
    }

    // The association's setup, its event and classes in the local books.
    static void Books()
    {
        Exec(QStringLiteral("INSERT INTO Associations (Rec, UserName, Association, Active_Now) VALUES (1, 'ADMIN', "
                            "'NBHA', TRUE)"));
        Exec(QStringLiteral("INSERT INTO SetupDet (Association, DrAccount, ArAccount, SalesAccount, RefAccount, "
                            "PoAccount, FeeAccount, CSalesAccount, FSalesAccount, ComAccount) VALUES ('NBHA', 1000, "
                            "1100, 4000, 1010, 5000, 5100, 4200, 4300, 4400)"));
        Exec(QStringLiteral("INSERT INTO Events (Rec, UserName, Association, Event, EName, Players) VALUES (1, "
                            "'ADMIN', 'NBHA', 1, 'Winter Series', 'Riders')"));
        Exec(QStringLiteral("INSERT INTO EClasses (Rec, UserName, Association, Event, EClass, Description, Race) "
                            "VALUES (1, 'ADMIN', 'NBHA', 1, 'OPEN 4D', 'Open 4D', TRUE)"));
        Exec(QStringLiteral("INSERT INTO EClasses (Rec, UserName, Association, Event, EClass, Description, Race) "
                            "VALUES (2, 'ADMIN', 'NBHA', 1, 'STALLS', 'Stalls', FALSE)"));
        Exec(QStringLiteral("INSERT INTO Accounts (Rec, UserName, Association, Account, Description) VALUES (1, "
                            "'ADMIN', 'NBHA', 4100, 'Stalls')"));
        ServerMod->BKTransaction->CommitRetaining();
    }

    // This office's books on the Firebird server, where a second program
    // process reaches them as the office's second workstation; signed on,
    // with the setup of Books(). The database's name on the server.
    QString BooksOnServer(const QString &name)
    {
        Program.reset();
        ServerHome = std::make_unique<TTestHome>();
        const QString target = ServerDatabase(name);
        PointAtServer(target);
        ServerProgram = std::make_unique<TProgram>();
        if (!ServerMod->InitDatabase())
            return {};
        SignOn();
        Books();
        return target;
    }

    // The other workstation in a program process of its own (see
    // otherWorkstation), its output kept.
    void StartOther(QProcess &other, const QString &books, const QString &limit, const QString &order = {},
                    const QString &killAt = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("BRENNICK_JOURNAL_BOOKS"), books);
        env.insert(QStringLiteral("BRENNICK_JOURNAL_LIMIT"), limit);
        env.insert(QStringLiteral("BRENNICK_JOURNAL_ORDER"), order);
        env.remove(QStringLiteral("BRENNICK_KILL_AT_STEP"));
        if (!killAt.isEmpty())
            env.insert(QStringLiteral("BRENNICK_JOURNAL_KILL"), killAt);
        other.setProcessEnvironment(env);
        other.setProcessChannelMode(QProcess::MergedChannels);
        other.start(QCoreApplication::applicationFilePath(), {QStringLiteral("otherWorkstation")});
        QVERIFY(other.waitForStarted());
    }

    // This workstation and the other download `limit` lines each at the
    // same moment, this one by invoice descending, the other ascending;
    // what the other said is kept in heard.
    void DownloadWithOther(const QString &books, const QString &limit, QByteArray &heard)
    {
        QProcess other;
        StartOther(other, books, limit, QStringLiteral(" ORDER BY INVOICE ASC"));
        while (!heard.contains("READY\n") && other.waitForReadyRead(120000))
            heard += other.readAll();
        QVERIFY2(heard.contains("READY\n"), heard.constData());
        OpenAndSelectAll();
        CountDialog(*Rec, limit);
        other.write("GO\n");
        wJournalFrm->DownloadTransactions();
        // The other may have ended while this one's run let events in.
        QVERIFY2(other.state() == QProcess::NotRunning || other.waitForFinished(120000), heard.constData());
        heard += other.readAll();
        QVERIFY2(other.exitStatus() == QProcess::NormalExit && other.exitCode() == 0, heard.constData());
    }

    // Each line's local ledger rows, "wRec:count", and its run-list rows.
    static QStringList Booked()
    {
        return LocalRows(QStringLiteral("SELECT wRec, COUNT(*) FROM Journal GROUP BY wRec ORDER BY wRec"));
    }
    static QStringList RunList()
    {
        return LocalRows(QStringLiteral("SELECT j.wRec, COUNT(*) FROM Riders r JOIN Journal j ON j.Rec = r.GJRec "
                                        "GROUP BY j.wRec ORDER BY j.wRec"));
    }
    static int Downloaded(const QString &message)
    {
        return message.startsWith(QLatin1String("No Transactions")) ? 0 : message.section(u' ', 0, 0).toInt();
    }

private slots:
    void initTestCase()
    {
        REQUIRE_PEER(TOnlineService::Available() && Peers().HasEcho(), "online service stand-in and echo");
        if (qEnvironmentVariableIsSet("BRENNICK_JOURNAL_BOOKS"))
            return; // on the running test's copy of the service, named by the environment
        Online = std::make_unique<TOnlineService>();
        QVERIFY2(Online->Open(), qPrintable(Online->Error()));
    }

    void init()
    {
        if (qEnvironmentVariableIsSet("BRENNICK_JOURNAL_BOOKS"))
            return; // the other workstation: on the books and the service of the test that runs it
        QVERIFY(Online->Reset());
        NextRec = 1;
        Program = std::make_unique<TConnected>();
        Rec = std::make_unique<TDialogRecorder>();
        SignOn();
        Service(Db(), QStringLiteral("INSERT INTO wDefaults (Company, Cash, CPayments, PPayments, VPayments, Sales, "
                                     "TSales, CSales, FSales, PSales, DNSales, AdSales, Commissions, \"RETURNS\", "
                                     "Payouts, BankFees, ACHCharges) VALUES ('stadivo', 'Cash', 'Card Payments', "
                                     "'PayPal', 'Void', 'Sales', 'Team Sales', 'Class Sales', 'Fees', 'Products', "
                                     "'Donations', 'Ads', 'Commissions', 'Returns', 'Payouts', 'Bank Fees', 'ACH Fees')"));
        Service(Db(), QStringLiteral("INSERT INTO wNames (CustID, RName, NickName, Address, City, State, Zip, Phone, "
                                     "EMail, UPassword) VALUES (501, 'Cora Jean Colton', 'CJ', '4 Barn Rd', 'Ocala', "
                                     "'FL', '34470', '352-555-0101', 'cora@example.com', 'secret-pw')"));
        Service(Db(), QStringLiteral("INSERT INTO wHorses (CustID, HOrder, Horse, AQHA, GoRight) VALUES "
                                     "(501, 1, 'Dash', 'X1', TRUE)"));
        Service(Db(), QStringLiteral("INSERT INTO wChildren (CustID, RName, ClubID, ClubName, TeamID, TeamName) VALUES "
                                     "(501, 'Ava Colton', 3, 'Pony Club', 0, '')"));
        Service(Db(), QStringLiteral("INSERT INTO wChildren (CustID, RName, ClubID, ClubName, TeamID, TeamName) VALUES "
                                     "(501, 'Ben Colton', 3, 'Pony Club', 0, '')"));
        Service(Db(), QStringLiteral("INSERT INTO wTeams (TeamID, CustID, TName, NickName) VALUES (61, 501, "
                                     "'Dust Devils', 'DD')"));
        Books();
    }

    void cleanup()
    {
        if (ServerMod)
            ServerMod->Caldrith->Close();
        Rec.reset();
        Program.reset();
        ServerProgram.reset();
        ServerHome.reset();
    }

    void kindsInOrder_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<int>("kind");
        QTest::newRow("cash") << "Cash" << int(TTransKind::Cash);
        QTest::newRow("ach charges post as bank fees") << "ACH Fees" << int(TTransKind::BankFees);
        QTest::newRow("void payments are never posted") << "Void" << int(TTransKind::None);
        QTest::newRow("case matters") << "cash" << int(TTransKind::None);
        QTest::newRow("an empty account") << "" << int(TTransKind::None);
    }
    void kindsInOrder()
    {
        QFETCH(QString, account);
        QFETCH(int, kind);
        TWebAccountNames n;
        n.Cash = QStringLiteral("Cash");
        n.BankFees = QStringLiteral("Bank Fees");
        n.ACHCharges = QStringLiteral("ACH Fees");
        QCOMPARE(int(TransKind(account, n)), kind);
    }

    void accountNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("three words") << "Cora Jean Colton" << "Cora" << "Jean Colton";
        QTest::newRow("one word") << "Cher" << "" << "Cher";
    }
    void accountNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, first);
        QFETCH(QString, last);
        const TNameParts p = SplitAccountName(name);
        QCOMPARE(p.First, first);
        QCOMPARE(p.Last, last);
    }

    // Each kind's local rows (account | debit | credit), its run-list rows
    // and the service's mark.
    void postsEachKind_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<double>("debit");
        QTest::addColumn<double>("credit");
        QTest::addColumn<double>("pdebit");
        QTest::addColumn<QString>("eclass");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("runList");
        QTest::newRow("cash paid out") << "Cash" << 25.0 << 0.0 << 0.0 << "" << QStringList{"1000|0|25"} << 0;
        QTest::newRow("cash taken in") << "Cash" << 0.0 << 25.0 << 0.0 << "" << QStringList{"1000|25|0"} << 0;
        QTest::newRow("card payment") << "Card Payments" << 0.0 << 0.0 << 40.0 << "" << QStringList{"1100|40|"} << 0;
        QTest::newRow("paypal gives two lines") << "PayPal" << 0.0 << 30.0 << 0.0 << ""
                                                << QStringList{"1000|30|", "1100||30"} << 0;
        QTest::newRow("entry into a race class") << "Sales" << 0.0 << 50.0 << 0.0 << "OPEN 4D"
                                                 << QStringList{"4000||50"} << 1;
        QTest::newRow("sale into a class that does not run") << "Sales" << 0.0 << 35.0 << 0.0 << "STALLS"
                                                             << QStringList{"4100||35"} << 0;
        QTest::newRow("payout") << "Payouts" << 100.0 << 0.0 << 0.0 << "OPEN 4D" << QStringList{"5000|100|"} << 0;
        QTest::newRow("ach fee") << "ACH Fees" << 1.0 << 0.0 << 0.0 << "" << QStringList{"5100|1|"} << 0;
    }
    void postsEachKind()
    {
        QFETCH(QString, account);
        QFETCH(double, debit);
        QFETCH(double, credit);
        QFETCH(double, pdebit);
        QFETCH(QString, eclass);
        QFETCH(QStringList, rows);
        QFETCH(int, runList);
        const int rec = Line(account, debit, credit, pdebit, eclass);
        OpenAndSelectAll();
        CountDialog(*Rec);
        QVERIFY(wJournalFrm->DownloadTransactions());
        QVERIFY2(Rec->Saw(QStringLiteral("1 Transactions downloaded successfully.")), qPrintable(Rec->Texts().join(u'\n')));
        QCOMPARE(LocalRows(QStringLiteral("SELECT Account, Debit, Credit FROM Journal WHERE wRec = %1 ORDER BY Rec")
                               .arg(rec)),
                 rows);
        QCOMPARE(LocalRows(QStringLiteral("SELECT Web FROM Journal WHERE wRec = %1").arg(rec)).first(),
                 QStringLiteral("True"));
        const QStringList riders = LocalRows(QStringLiteral(
            "SELECT r.RName, r.Horse, r.GJRec - j.Rec FROM Riders r, Journal j WHERE j.wRec = %1 AND r.GJRec = j.Rec")
                                                 .arg(rec));
        QCOMPARE(riders.size(), runList);
        if (runList)
            QCOMPARE(riders.first(), QStringLiteral("Cora Colton|Dash|0"));
        QCOMPARE(Posted(), QStringList{QString::number(rec)});
    }

    void voidPaymentsStayOpen()
    {
        Line(QStringLiteral("Void"), 0, 20);
        OpenAndSelectAll();
        CountDialog(*Rec);
        QVERIFY(!wJournalFrm->DownloadTransactions());
        QVERIFY(Rec->Saw(QStringLiteral("No Transactions were downloaded.")));
        QVERIFY(Posted().isEmpty());
        QVERIFY(LocalRows(QStringLiteral("SELECT Rec FROM Journal")).isEmpty());
    }

    void teamEventNamesTheTeam()
    {
        Exec(QStringLiteral("UPDATE Events SET Players = 'Teams' WHERE Event = 1"));
        ServerMod->BKTransaction->CommitRetaining();
        Line(QStringLiteral("Sales"), 0, 60, 0, QStringLiteral("OPEN 4D"), 501, 900, 61);
        OpenAndSelectAll();
        CountDialog(*Rec);
        QVERIFY(wJournalFrm->DownloadTransactions());
        QCOMPARE(LocalRows(QStringLiteral("SELECT RName, Leader, Header, TName FROM Journal")),
                 QStringList{"Cora Colton|Dust Devils|Dust Devils|Dust Devils"});
        QCOMPARE(LocalRows(QStringLiteral("SELECT RName, Leader, Header, TeamID FROM Riders")),
                 QStringList{"Dust Devils|Dust Devils|Dust Devils|61"});
    }

    // The account comes into the contestant tables of the line's association.
    void accountCopiedOnce()
    {
        Exec(QStringLiteral("INSERT INTO Children (Rec, UserName, Association, RiderID, RName) VALUES (1, 'ADMIN', "
                            "'NBHA', 1, 'Old Kid')"));
        Line(QStringLiteral("Cash"), 0, 10);
        Line(QStringLiteral("Cash"), 0, 15);
        OpenAndSelectAll();
        CountDialog(*Rec);
        QVERIFY(wJournalFrm->DownloadTransactions());
        const QStringList names = LocalRows(QStringLiteral(
            "SELECT Association, RiderID, CustID, RName, First_Name, Last_Name, CSZ, PayByACH FROM AllNames"));
        QCOMPARE(names.size(), 1);
        const QString person = names.first().section(u'|', 1, 1);
        QCOMPARE(names.first(), QStringLiteral("NBHA|%1|501|Cora Jean Colton|Cora|Jean Colton|Ocala, FL 34470|True").arg(person));
        QCOMPARE(LocalRows(QStringLiteral("SELECT DISTINCT RiderID FROM Journal")), QStringList{person});
        QCOMPARE(LocalRows(QStringLiteral("SELECT RName FROM Children WHERE RiderID = %1 ORDER BY RName").arg(person)),
                 (QStringList{"Ava Colton", "Ben Colton"}));
        QCOMPARE(LocalRows(QStringLiteral("SELECT Horse, AQHA FROM Horses WHERE RiderID = %1").arg(person)),
                 QStringList{"Dash|X1"});
        QCOMPARE(LocalRows(QStringLiteral("SELECT TName, NickName FROM Teams WHERE RiderID = %1").arg(person)),
                 QStringList{"Dust Devils|DD"});
        // No password of the account reaches the office.
        QVERIFY(!LocalRows(QStringLiteral("SELECT * FROM AllNames")).join(u' ').contains(QLatin1String("secret-pw")));
    }

    void unknownAccountPostsWithoutAPerson()
    {
        Exec(QStringLiteral("INSERT INTO AllNames (Rec, UserName, Association, RiderID, CustID, RName) VALUES (1, "
                            "'ADMIN', 'NBHA', 44, 501, 'Cora Colton')"));
        ServerMod->BKTransaction->CommitRetaining();
        Line(QStringLiteral("Cash"), 0, 10, 0, {}, 501, 900);
        Line(QStringLiteral("Cash"), 0, 12, 0, {}, 777, 800);
        OpenAndSelectAll();
        CountDialog(*Rec);
        QVERIFY(wJournalFrm->DownloadTransactions());
        // Known account: its person number stays; unknown: no person, and said.
        QCOMPARE(LocalRows(QStringLiteral("SELECT CustID, RiderID FROM Journal ORDER BY CustID")),
                 (QStringList{"501|44", "777|0"}));
        QVERIFY(Rec->Texts().join(u' ').contains(QLatin1String("777")));
    }

    // The download stores a contestant by the contestant's rules: never
    // without a name, and a rename reaches his entries and ledger lines.
    void contestantNameKept_data()
    {
        QTest::addColumn<bool>("known");         // a contestant of the account is stored already
        QTest::addColumn<QString>("online");     // the account's name on the service
        QTest::addColumn<QString>("line");       // the line's own name
        QTest::addColumn<QStringList>("stored"); // AllNames; the earlier entry and line
        QTest::addColumn<bool>("said");          // the account is named in the closing message
        QTest::newRow("known, renamed online")
            << true << "Cora Jean Colton"
            << "Cora Colton" << QStringList{"Cora Jean Colton", "Cora Jean Colton", "Cora Jean Colton"} << false;
        QTest::newRow("known, no name online")
            << true << ""
            << "Cora Colton" << QStringList{"Cora Colton", "Cora Colton", "Cora Colton"} << false;
        QTest::newRow("new, no name online: the line's") << false << "  "
                                                         << "Cora Colton" << QStringList{"Cora Colton"} << false;
        QTest::newRow("new, no name at all") << false << ""
                                             << "" << QStringList{} << true;
    }
    void contestantNameKept()
    {
        QFETCH(bool, known);
        QFETCH(QString, online);
        QFETCH(QString, line);
        QFETCH(QStringList, stored);
        QFETCH(bool, said);
        if (known) {
            Exec(QStringLiteral("INSERT INTO AllNames (Rec, UserName, Association, RiderID, CustID, RName) VALUES (1, "
                                "'ADMIN', 'NBHA', 44, 501, 'Cora Colton')"));
            Exec(QStringLiteral("INSERT INTO Riders (Rec, UserName, Association, Event, EClass, Round_Num, RiderID, "
                                "RName) VALUES (9001, 'ADMIN', 'NBHA', 1, 'Open', 1, 44, 'Cora Colton')"));
            Exec(QStringLiteral("INSERT INTO Journal (Rec, UserName, Association, Event, RiderID, RName) VALUES (9001, "
                                "'ADMIN', 'NBHA', 1, 44, 'Cora Colton')"));
            ServerMod->BKTransaction->CommitRetaining();
        }
        Service(Db(), QStringLiteral("UPDATE wNames SET RName = ? WHERE CustID = 501"), {online});
        Line(QStringLiteral("Cash"), 0, 10);
        Service(Db(), QStringLiteral("UPDATE wJournal SET RName = ?"), {line});
        OpenAndSelectAll();
        CountDialog(*Rec);
        QVERIFY(wJournalFrm->DownloadTransactions());
        QStringList rows = LocalRows(QStringLiteral("SELECT RName FROM AllNames"));
        if (known)
            rows << LocalRows(QStringLiteral("SELECT RName FROM Riders WHERE Rec = 9001"))
                 << LocalRows(QStringLiteral("SELECT RName FROM Journal WHERE Rec = 9001"));
        QCOMPARE(rows, stored);
        QCOMPARE(Rec->Texts().join(u' ').contains(QLatin1String("501 has no name")), said);
    }

    // A limit below the number waiting posts that many in view order; the
    // next download posts the rest, and another posts nothing new.
    void limitThenAgain()
    {
        Line(QStringLiteral("Cash"), 0, 10, 0, {}, 501, 903);
        Line(QStringLiteral("Cash"), 0, 11, 0, {}, 501, 902);
        Line(QStringLiteral("Cash"), 0, 12, 0, {}, 501, 901);
        OpenAndSelectAll();
        CountDialog(*Rec, QStringLiteral("2"));
        QVERIFY(wJournalFrm->DownloadTransactions());
        QCOMPARE(Posted(), (QStringList{"1", "2"})); // invoice descending
        // Validate over all three selects the one not in the books, alone.
        wJournalFrm->ShowAllRb->setChecked(true);
        wJournalFrm->RefreshTransactions();
        QCOMPARE(wJournalFrm->ValidatePosted(), 1);
        QCOMPARE(wJournalFrm->SelectedRows(), QList<int>{2});
        wJournalFrm->ShowOpenRb->setChecked(true);
        wJournalFrm->RefreshTransactions();
        QCOMPARE(wJournalFrm->wJournal->RecordCount(), 1);
        wJournalFrm->SelectAllCk->setChecked(true);
        wJournalFrm->SelectAllCkClick();
        CountDialog(*Rec);
        QVERIFY(wJournalFrm->DownloadTransactions());
        wJournalFrm->ShowAllRb->setChecked(true);
        wJournalFrm->RefreshTransactions();
        wJournalFrm->SelectAllCk->setChecked(true);
        wJournalFrm->SelectAllCkClick();
        CountDialog(*Rec);
        QVERIFY(!wJournalFrm->DownloadTransactions());
        QCOMPARE(LocalRows(QStringLiteral("SELECT COUNT(*) FROM Journal")), QStringList{"3"});
        // All in the books: nothing is left selected for Mark as Open.
        QCOMPARE(wJournalFrm->ValidatePosted(), 0);
        QVERIFY(wJournalFrm->SelectedRows().isEmpty());
    }

    // Another workstation posted a line after this one's list was read.
    void staleViewPostsNothingTwice()
    {
        const int rec = Line(QStringLiteral("Cash"), 0, 10);
        OpenAndSelectAll();
        Service(Db(), QStringLiteral("UPDATE wJournal SET Posted = TRUE WHERE Rec = ?"), {rec});
        CountDialog(*Rec);
        QVERIFY(!wJournalFrm->DownloadTransactions());
        QVERIFY(LocalRows(QStringLiteral("SELECT Rec FROM Journal")).isEmpty());
        QCOMPARE(Rec->Texts().last(), QStringLiteral("No Transactions were downloaded."));
    }

    // A run that ended after the local commit and before the mark: the line
    // is found open again, marked, and not booked a second time.
    void endedBetweenCommitsIsOnlyMarked()
    {
        const int rec = Line(QStringLiteral("Cash"), 0, 10);
        Exec(QStringLiteral("INSERT INTO Journal (Rec, UserName, Association, Event, wRec, Debit) VALUES (1, 'ADMIN', "
                            "'NBHA', 1, :wRec, 10)"),
             {{QStringLiteral("wRec"), rec}});
        ServerMod->BKTransaction->CommitRetaining();
        OpenAndSelectAll();
        CountDialog(*Rec);
        QVERIFY(wJournalFrm->DownloadTransactions());
        QCOMPARE(LocalRows(QStringLiteral("SELECT COUNT(*) FROM Journal")), QStringList{"1"});
        QCOMPARE(Posted(), QStringList{QString::number(rec)});
    }

    // Another workstation marks one of the lines at the moment this one
    // claims them, on a connection of its own: this claim waits for it.
    // Its mark committed, the line is passed over and the rest are posted;
    // rolled back, this workstation posts every line. No line is posted
    // twice or lost. A few lines are claimed by their numbers, a long
    // stretch of them by its range.
    void lineMarkedElsewhereAtTheSameMoment_data()
    {
        QTest::addColumn<bool>("committed");
        QTest::addColumn<int>("lines");
        QTest::newRow("the other workstation commits") << true << 5;
        QTest::newRow("the other workstation rolls back") << false << 5;
        QTest::newRow("a stretch, the other workstation commits") << true << 40;
        QTest::newRow("a stretch, the other workstation rolls back") << false << 40;
    }
    void lineMarkedElsewhereAtTheSameMoment()
    {
        QFETCH(bool, committed);
        QFETCH(int, lines);
        QStringList all;
        for (int i = 0; i < lines; ++i)
            all << QString::number(Line(QStringLiteral("Cash"), 0, 10 + i, 0, {}, 501, 905 - i));
        const QString other = all.at(2);
        OpenAndSelectAll();
        CountDialog(*Rec);
        std::atomic<int> held{0}; // 1 marked, -1 failed
        QString failure;
        std::thread elsewhere([&] {
            const QString name = QStringLiteral("elsewhere");
            {
                const TPeers p = Peers();
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
                db.setDatabaseName(TOnlineService::DatabaseName());
                db.setUserName(p.FbUser);
                db.setPassword(p.FbPassword);
                db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
                const bool open = db.open() && db.transaction();
                QSqlQuery q(db);
                if (!open || !q.prepare(QStringLiteral("UPDATE wJournal SET Posted = TRUE WHERE Rec = ?"))) {
                    failure = db.lastError().text() + q.lastError().text();
                    held = -1;
                } else {
                    q.addBindValue(other.toInt());
                    const bool marked = q.exec() && q.numRowsAffected() == 1;
                    failure = q.lastError().text();
                    held = marked ? 1 : -1;
                    // long enough for this workstation's claim to meet the mark
                    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
                    q.finish();
                    committed ? db.commit() : db.rollback();
                }
                db.close();
            }
            QSqlDatabase::removeDatabase(name);
        });
        while (held == 0)
            QThread::msleep(5);
        const bool downloaded = held == 1 && wJournalFrm->DownloadTransactions();
        elsewhere.join();
        QVERIFY2(held == 1, qPrintable(failure));
        QVERIFY2(downloaded, qPrintable(Rec->Texts().join(u'|')));
        QStringList mine = all;
        if (committed)
            mine.removeAll(other);
        QCOMPARE(LocalRows(QStringLiteral("SELECT wRec FROM Journal ORDER BY wRec")), mine);
        QCOMPARE(Posted(), all);
        QCOMPARE(Rec->Texts().last(), QString::number(mine.size()) + QStringLiteral(" Transactions downloaded successfully."));
    }

    // The office's second workstation, run by the two tests below as a
    // program process of its own on their books and service: it opens the
    // window in the order BRENNICK_JOURNAL_ORDER gives, selects every line
    // and downloads BRENNICK_JOURNAL_LIMIT of them, when told "GO" on its
    // input or, killed at progress step BRENNICK_JOURNAL_KILL, at once.
    void otherWorkstation()
    {
        const QString books = qEnvironmentVariable("BRENNICK_JOURNAL_BOOKS");
        if (books.isEmpty())
            QSKIP("run by the tests of two workstations");
        TTestHome home;
        PointAtServer(books);
        TProgram program;
        QVERIFY(ServerMod->InitDatabase());
        TDialogRecorder rec;
        SignOn();
        wJournalFrm->FormShow();
        const QString order = qEnvironmentVariable("BRENNICK_JOURNAL_ORDER");
        if (!order.isEmpty())
            wJournalFrm->RefreshTransactions(order);
        wJournalFrm->SelectAllCk->setChecked(true);
        wJournalFrm->SelectAllCkClick();
        CountDialog(rec, qEnvironmentVariable("BRENNICK_JOURNAL_LIMIT"));
        QTextStream out(stdout);
        if (qEnvironmentVariableIsSet("BRENNICK_JOURNAL_KILL")) {
            qputenv("BRENNICK_KILL_AT_STEP", qgetenv("BRENNICK_JOURNAL_KILL"));
        } else {
            out << "READY" << Qt::endl;
            QTextStream in(stdin);
            QCOMPARE(in.readLine(), QStringLiteral("GO"));
        }
        wJournalFrm->DownloadTransactions();
        out << "DONE|" << rec.Texts().join(QStringLiteral(" / ")).replace(u'\n', u' ') << Qt::endl;
        ServerMod->Caldrith->Close();
    }

    // Two workstations of one office, each a program process, download
    // overlapping open lines at the same moment, each in its own order: every
    // line reaches the ledger and the run list once, and the two counts add
    // up to the lines.
    void twoWorkstationsAtOnce()
    {
        const QString books = BooksOnServer(QStringLiteral("online_journal_two.fdb"));
        QVERIFY(!books.isEmpty());
        const int lines = 300;
        QStringList all, booked, runList;
        for (int i = 1; i <= lines; ++i) {
            const bool paypal = i % 10 == 0;
            const int rec = paypal ? Line(QStringLiteral("PayPal"), 0, 30, 0, {}, 501, i)
                                   : Line(QStringLiteral("Sales"), 0, 50, 0, QStringLiteral("OPEN 4D"), 501, i);
            all << QString::number(rec);
            booked << QString::number(rec) + (paypal ? QStringLiteral("|2") : QStringLiteral("|1"));
            if (!paypal)
                runList << QString::number(rec) + QStringLiteral("|1");
        }
        // This one downloads the first 200 by invoice descending, the other
        // the first 200 ascending.
        QByteArray heard;
        DownloadWithOther(books, QStringLiteral("200"), heard);
        if (QTest::currentTestFailed())
            return;
        const int mine = Downloaded(Rec->Texts().last());
        const QString said = QString::fromUtf8(heard).section(QStringLiteral("DONE|"), 1).section(u'\n', 0, 0);
        const int theirs = Downloaded(said.section(QStringLiteral(" / "), -1));
        QCOMPARE(mine + theirs, lines);
        ServerMod->BKTransaction->CommitRetaining();
        QCOMPARE(Booked(), booked);
        QCOMPARE(RunList(), runList);
        QCOMPARE(Posted(), all);
    }

    // Two workstations download other lines of one account that is not in
    // the books yet, at the same moment: the account becomes one contestant,
    // and every line carries that person.
    void oneAccountOneContestant()
    {
        const QString books = BooksOnServer(QStringLiteral("online_journal_account.fdb"));
        QVERIFY(!books.isEmpty());
        for (int i = 1; i <= 40; ++i)
            Line(QStringLiteral("Cash"), 0, 10 + i, 0, {}, 501, i);
        QByteArray heard;
        DownloadWithOther(books, QStringLiteral("20"), heard);
        if (QTest::currentTestFailed())
            return;
        ServerMod->BKTransaction->CommitRetaining();
        const QStringList persons = LocalRows(QStringLiteral("SELECT RiderID FROM AllNames WHERE CustID = 501"));
        QCOMPARE(persons.size(), 1);
        QCOMPARE(LocalRows(QStringLiteral("SELECT DISTINCT RiderID FROM Journal")), persons);
        QCOMPARE(LocalRows(QStringLiteral("SELECT COUNT(*) FROM Journal")), QStringList{"40"});
        QCOMPARE(LocalRows(QStringLiteral("SELECT COUNT(*) FROM Children")), QStringList{"2"});
    }

    // An ACH transfer made from this office that is not in its books (Send
    // Money): its lines would book only debits, so they stay open and the
    // message names the invoice; the shop's line beside it is posted.
    void transferNotInTheBooksStaysOpen()
    {
        const int payee = Line(QStringLiteral("Cash"), 0, 25, 0, {}, 501, 950);
        const int producer = Line(QStringLiteral("Void"), 25, 0, 0, {}, 500, 950);
        const int fee = Line(QStringLiteral("ACH Fees"), 1, 0, 0, {}, 500, 950);
        for (const auto &[jrec, invoice] : {std::pair{payee, QVariant()}, std::pair{producer, QVariant(950)},
                                            std::pair{producer, QVariant(950)}})
            Service(Db(), QStringLiteral("INSERT INTO wChecks (Invoice, JRec, ProducerID, Memo, Amount) VALUES "
                                         "(?, ?, ?, 'ACH Payment', 25)"),
                    {invoice, jrec, Producer});
        const int sale = Line(QStringLiteral("Sales"), 0, 50, 0, QStringLiteral("OPEN 4D"), 501, 951);
        OpenAndSelectAll();
        QCOMPARE(wJournalFrm->wJournal->RecordCount(), 4);
        CountDialog(*Rec);
        QVERIFY(wJournalFrm->DownloadTransactions());
        const QString said = Rec->Texts().last();
        QVERIFY2(said.startsWith(QLatin1String("1 Transactions downloaded successfully.")), qPrintable(said));
        QVERIFY2(said.contains(QLatin1String("Invoice 950 was not downloaded: it is an ACH transfer made from this "
                                             "office (Online entry), whose lines would book 26.00 in debits and "
                                             "0.00 in credits.")),
                 qPrintable(said));
        QCOMPARE(Booked(), QStringList{QString::number(sale) + QStringLiteral("|1")});
        QCOMPARE(Posted(), QStringList{QString::number(sale)});
        Q_UNUSED(fee);
    }

    // A workstation killed after its books were committed and before the
    // service's marks were: the lines are open again on the service, and
    // the next download only marks those and posts the rest, each once.
    void killedBetweenTheCommits()
    {
        const QString books = BooksOnServer(QStringLiteral("online_journal_killed.fdb"));
        QVERIFY(!books.isEmpty());
        QStringList all, booked, runList;
        for (int i = 1; i <= 12; ++i) {
            const bool paypal = i % 4 == 0;
            const int rec = paypal ? Line(QStringLiteral("PayPal"), 0, 30, 0, {}, 501, 100 - i)
                                   : Line(QStringLiteral("Sales"), 0, 50, 0, QStringLiteral("OPEN 4D"), 501, 100 - i);
            all << QString::number(rec);
            booked << QString::number(rec) + (paypal ? QStringLiteral("|2") : QStringLiteral("|1"));
            if (!paypal)
                runList << QString::number(rec) + QStringLiteral("|1");
        }
        QProcess other;
        // Step 1 is the caption, 2 to 8 the lines written, 9 the batch's
        // last, once its books are committed.
        StartOther(other, books, QStringLiteral("8"), {}, QStringLiteral("9"));
        QVERIFY(other.waitForFinished(120000));
        QVERIFY2(other.exitStatus() == QProcess::CrashExit, other.readAll().constData());
        ServerMod->BKTransaction->CommitRetaining();
        QCOMPARE(Booked(), booked.mid(0, 8));
        QVERIFY(Posted().isEmpty());
        OpenAndSelectAll();
        CountDialog(*Rec);
        QVERIFY(wJournalFrm->DownloadTransactions());
        QCOMPARE(Rec->Texts().last(), QStringLiteral("12 Transactions downloaded successfully."));
        QCOMPARE(Booked(), booked);
        QCOMPARE(RunList(), runList);
        QCOMPARE(Posted(), all);
    }

    // Only OK counts; an empty count keeps the dialog open with the message.
    void countDialog()
    {
        Line(QStringLiteral("Cash"), 0, 10);
        OpenAndSelectAll();
        GlobalObj->FrmResult = 1;
        Rec->FillForms([](QDialog *form) { form->reject(); });
        QVERIFY(!wJournalFrm->DownloadTransactions());
        QVERIFY(Posted().isEmpty());
        WebRegFrm->Entries->clear();
        WebRegFrm->OkBtnClick();
        QVERIFY(Rec->Saw(QStringLiteral("Unable to process, please specify the number of entries to download.")));
        Rec->Clear();
        wJournalFrm->wJournalgrid->clearSelection();
        QVERIFY(!wJournalFrm->DownloadTransactions());
        QCOMPARE(Rec->Texts(), QStringList{"There are no transactions to download."});
    }

    void markOpenRemovesBothLines()
    {
        Line(QStringLiteral("PayPal"), 0, 30);
        Line(QStringLiteral("Sales"), 0, 50, 0, QStringLiteral("OPEN 4D"));
        OpenAndSelectAll();
        CountDialog(*Rec);
        QVERIFY(wJournalFrm->DownloadTransactions());
        QCOMPARE(LocalRows(QStringLiteral("SELECT COUNT(*) FROM Journal")), QStringList{"3"});
        wJournalFrm->ShowDownloadedRb->setChecked(true);
        wJournalFrm->RefreshTransactions();
        wJournalFrm->SelectAllCk->setChecked(true);
        wJournalFrm->SelectAllCkClick();
        Rec->Answer(mrYes);
        wJournalFrm->MarkOpenBtnClick();
        QVERIFY(LocalRows(QStringLiteral("SELECT Rec FROM Journal")).isEmpty());
        QVERIFY(LocalRows(QStringLiteral("SELECT Rec FROM Riders")).isEmpty());
        QVERIFY(Posted().isEmpty());
    }
    // The list prints the whole view, not only the rows picked for download.
    void printsTheWholeView()
    {
        Line(QStringLiteral("Cash"), 0, 10);
        Line(QStringLiteral("Sales"), 0, 50, 0, QStringLiteral("OPEN 4D"), 502, 901);
        wJournalFrm->FormShow();
        wJournalFrm->SelectRow(0, true);
        QTemporaryDir out;
        const QString pdf = out.path() + QStringLiteral("/registrations.pdf");
        Printer()->SetOutputFileName(pdf);
        Rec->FillForms([](QDialog *) {});
        wJournalFrm->PrintBtnClick();
        const QString text = PdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("Stadivo Registrations")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Online entry")) && text.contains(QStringLiteral("OPEN 4D")),
                 qPrintable(text));
        QCOMPARE(wJournalFrm->SelectedRows().size(), 1);
    }
};

QTEST_MAIN(TestJournalDownload)
#include "test_journaldownload.moc"
