// Record numbers: the next key of a table is above every key in it, also
// when rows came without the sequence, over all associations for person
// numbers, and when two workstations insert into one table at once.

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSet>
#include <QTest>
#include <QThread>

#include "assembly/AssemblyU.h"
#include "core/AppObjU.h"
#include "core/BKMsgDlgU.h"
#include "core/NextModU.h"
#include "core/SysObjU.h"
#include "platform/RegistryU.h"
#include "testing/ProgramU.h"

using namespace Testing;

namespace {

// Reads only the first column of the first row, so the statement must yield a row; the COUNT, MIN
// and MAX queries it is used with yield exactly one, even over an empty table.
int Scalar(const QString &sql)
{
    auto q = LocalQuery(sql);
    q->Open();
    return q->Fields().at(0)->AsInteger();
}

// The key comes from the caller and is not drawn from NextMod, which lets a test put rows past the
// numbers handed out so far. Nothing is committed here; a caller that needs the row visible to
// another connection commits it itself.
void AddRider(int rec, const QString &association = QStringLiteral("DEMO"), const QString &user = QStringLiteral("ADMIN"))
{
    auto q = LocalQuery(QStringLiteral("INSERT INTO Riders (REC, USERNAME, ASSOCIATION, EVENT, ECLASS, ROUND_NUM, RNAME) "
                                       "VALUES (:Rec, :UserName, :Association, 1, 'Open 1D', 1, :RName)"));
    q->ParamByName(QStringLiteral("Rec")) = rec;
    q->ParamByName(QStringLiteral("UserName")) = user;
    q->ParamByName(QStringLiteral("Association")) = association;
    q->ParamByName(QStringLiteral("RName")) = QStringLiteral("Rider %1").arg(rec);
    q->ExecSQL();
}

// REC and RIDERID are separate arguments because the two columns are numbered independently, by
// NextNameRec and NextRiderID.
void AddName(int rec, int riderID, const QString &association)
{
    auto q = LocalQuery(QStringLiteral("INSERT INTO AllNames (REC, USERNAME, ASSOCIATION, RIDERID, RNAME) "
                                       "VALUES (:Rec, 'ADMIN', :Association, :RiderID, :RName)"));
    q->ParamByName(QStringLiteral("Rec")) = rec;
    q->ParamByName(QStringLiteral("Association")) = association;
    q->ParamByName(QStringLiteral("RiderID")) = riderID;
    q->ParamByName(QStringLiteral("RName")) = QStringLiteral("Name %1").arg(riderID);
    q->ExecSQL();
}

// A second workstation: inserts `rows` run-list rows with keys from
// NextMod, committing each one as the run-list grid does, and prints the
// keys it used. It starts when `startFile` appears.
int RunInsertChild(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rows = QString::fromLocal8Bit(argv[2]).toInt();
    const QString tag = QString::fromLocal8Bit(argv[3]);
    const QString startFile = QString::fromLocal8Bit(argv[4]);
    CreateDataModules();
    // Each failure has its own exit code: 3 when the database does not open, 4 when the start file
    // never appears, 5 for a database error, whose message goes to stderr.
    if (!ServerMod->InitDatabase())
        return 3;
    // The wait comes after the database is open, so connection time does not stagger the two
    // children. The limit of 60 seconds ends a child whose parent failed before making the file.
    QElapsedTimer wait;
    wait.start();
    while (!QFileInfo::exists(startFile)) {
        if (wait.elapsed() > 60000)
            return 4;
        QThread::msleep(5);
    }
    QStringList keys;
    try {
        for (int i = 0; i < rows; ++i) {
            const int rec = NextMod->NextRiderRec();
            // One user for both, so that the primary key (REC, USERNAME) would
            // refuse a number given twice.
            AddRider(rec, tag, QStringLiteral("ADMIN"));
            ServerMod->BKTransaction->CommitRetaining();
            // Noted only after the commit, so the printed list holds stored rows only.
            keys << QString::number(rec);
        }
    } catch (const EDatabaseError &e) {
        fprintf(stderr, "%s\n", qPrintable(e.Message));
        return 5;
    }
    // Standard output carries nothing but the keys, separated by spaces, because the parent splits
    // it and counts the pieces.
    printf("%s\n", qPrintable(keys.join(u' ')));
    DestroyDataModules();
    return 0;
}

} // namespace

// Tests that open a TConnected expect numbering to begin at 1, so they depend on it giving them
// empty tables and unused sequences. The two-workstation test works on a server database instead
// and starts this same executable twice as its children.
class TestNextMod : public QObject {
    Q_OBJECT

private slots:
    void emptyTableGivesOne()
    {
        TConnected c;
        QCOMPARE(NextMod->NextRiderRec(), 1);
        // No row was inserted in between: the call itself uses up the number. The team number
        // below is still 1, as each table counts for itself.
        QCOMPARE(NextMod->NextRiderRec(), 2);
        QCOMPARE(NextMod->NextTeamRec(), 1);
    }

    // Rows made before the sequence, or by other means: the next number is
    // still past the highest, and never a free lower one.
    void nextIsAboveTheHighestKey()
    {
        TConnected c;
        AddRider(3);
        AddRider(41);
        // One past 41, not the free 4 after the row with key 3.
        QCOMPARE(NextMod->NextRiderRec(), 42);
        AddRider(100);
        QCOMPARE(NextMod->NextRiderRec(), 101);
        // The highest stored key is still 100 here, so 102 can only come from remembering that 101
        // was handed out.
        QCOMPARE(NextMod->NextRiderRec(), 102);
    }

    // A block of numbers for a bulk insert: consecutive, past the highest
    // key, and never given again one by one.
    void blockOfKeys()
    {
        TConnected c;
        AddRider(41);
        // Returns the first number of the block: 42 with a count of 500 reserves 42 to 541, hence
        // 542 next.
        QCOMPARE(NextMod->NextKeys(QStringLiteral("Riders"), QStringLiteral("REC"), 500), 42);
        QCOMPARE(NextMod->NextRiderRec(), 542);
        AddRider(900);
        // The row with key 900 lifts the start to 901. This block is 901 to 903, the next one 904
        // and 905, which leaves 906 for the single key.
        QCOMPARE(NextMod->NextKeys(QStringLiteral("Riders"), QStringLiteral("REC"), 3), 901);
        QCOMPARE(NextMod->NextKeys(QStringLiteral("Riders"), QStringLiteral("REC"), 2), 904);
        QCOMPARE(NextMod->NextRiderRec(), 906);
    }

    // Numbers are not given again once taken, even when the row went away.
    void deletedLastRowIsNotReused()
    {
        TConnected c;
        const int rec = NextMod->NextRiderRec();
        AddRider(rec);
        ServerMod->BKDatabase->ExecSQL(QStringLiteral("DELETE FROM Riders WHERE REC = :Rec"), {{"Rec", rec}});
        // The table is empty again, so going by the highest key alone would give the deleted
        // number a second time.
        QCOMPARE(NextMod->NextRiderRec(), rec + 1);
    }

    void riderIDCountsOverAllAssociations()
    {
        TConnected c;
        for (int id = 1; id <= 7; ++id)
            AddName(id, id, QStringLiteral("NBHA"));
        // A count kept within an association that has no names would give 1 here.
        QCOMPARE(NextMod->NextRiderID(), 8);
        QCOMPARE(NextMod->NextNameRec(), 8);
    }

    // The statement is kept prepared; commits in between must not break it.
    void keysAcrossCommits()
    {
        TConnected c;
        QList<int> keys;
        for (int i = 0; i < 5; ++i) {
            keys << NextMod->NextGJRec();
            ServerMod->BKTransaction->CommitRetaining();
        }
        ServerMod->BKTransaction->Commit();
        // Asked between the full Commit and StartTransaction, when the test itself has no
        // transaction open; the key must come without a gap all the same.
        keys << NextMod->NextGJRec();
        ServerMod->BKTransaction->StartTransaction();
        keys << NextMod->NextGJRec();
        QCOMPARE(keys, (QList<int>{1, 2, 3, 4, 5, 6, 7}));
    }

    // A missing table would throw, and two operations sharing one counter would make the second
    // return 2, so a 1 from each shows that its table exists and its count is its own.
    void everyOperationHasItsTable()
    {
        TConnected c;
        int (TNextMod::*ops[])() = {
            &TNextMod::NextAcctRec,   &TNextMod::NextAssocRec,      &TNextMod::NextChildRec,
            &TNextMod::NextDefClassRec, &TNextMod::NextDefClassDetRec, &TNextMod::NextDrawRec,
            &TNextMod::NextEClassRec, &TNextMod::NextEClassDetRec,  &TNextMod::NextEventRec,
            &TNextMod::NextGameRec,   &TNextMod::NextGJRec,         &TNextMod::NextHorseRec,
            &TNextMod::NextMailRec,   &TNextMod::NextMediaRec,      &TNextMod::NextMemberRec,
            &TNextMod::NextNameRec,   &TNextMod::NextPayoutRec,     &TNextMod::NextRiderRec,
            &TNextMod::NextRiderID,   &TNextMod::NextRideRec,       &TNextMod::NextScoreRec,
            &TNextMod::NextTeamRec};
        for (auto op : ops)
            QCOMPARE((NextMod->*op)(), 1);
    }

    void missingTableIsTheDatabasesError()
    {
        TConnected c;
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, NextMod->NextKey(QStringLiteral("NoSuchTable")));
        // A name that is not a plain identifier is refused as a bad argument, a different
        // exception from the one the database raises for an unknown table.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, NextMod->NextKey(QStringLiteral("Riders; DROP")));
    }

    // The no-key notice: its lines in order, support's phone and address
    // from the settings, shown modally, then the program ends.
    void noKeyNoticeNamesTheTableAndSupport()
    {
        TConnected c;
        {
            // The block closes the registry object before ErrorMsg needs the settings. The root
            // key is set before OpenKey because the path is resolved under it, and true creates
            // the key if it is absent.
            TRegistry reg;
            reg.SetRootKey(HKEY_LOCAL_MACHINE);
            QVERIFY(reg.OpenKey(SysObj->ProgramKey(), true));
            reg.WriteString(QStringLiteral("SupportPhone"), QStringLiteral("(555) 010-7788"));
            reg.WriteString(QStringLiteral("SupportEmail"), QStringLiteral("help@example.org"));
        }
        Testing::TDialogRecorder rec;
        QStringList shown;
        // Runs while the modal form is up. The text is copied before accept, which closes the form
        // and lets ErrorMsg return. If some other form appeared, the list would stay empty and the
        // comparison below would fail.
        rec.FillForms([&](QDialog *d) {
            if (d == BKMsgDlg)
                shown = BKMsgDlg->MsgMemo->toPlainText().split(u'\n');
            d->accept();
        });
        // Checked beforehand so that the flag found at the end is known to come from ErrorMsg.
        QVERIFY(!ApplicationTerminated());
        NextMod->ErrorMsg(QStringLiteral("Riders"));
        QCOMPARE(rec.Shown.size(), 1);
        QCOMPARE(rec.Shown[0].kind, TDialogRequest::ModalForm);
        QCOMPARE(shown,
                 (QStringList{
                     "ERROR: Generating Key value for Riders table.",
                     " ",
                     "Brennick was unable to generate a key so it is stopping data entry before an index is corrupted.",
                     "The program will now terminate. You will need to first backup the database and ",
                     "then rebuild the database indexes from the Software Suite Banner. ",
                     "If an error occurs while rebuilding the indexes, e-mail help@example.org or contact ",
                     "support immediately either by phone or email.",
                     " ",
                     "Phone: (555) 010-7788",
                     "E-mail: help@example.org",
                 }));
        QVERIFY(ApplicationTerminated());
    }

    // Two workstations on the server, 2,000 rows each at the same time: no
    // number twice, every row stored.
    void twoWorkstationsAtOnce()
    {
        const Testing::TPeers peers = Testing::Peers();
        REQUIRE_PEER(peers.HasFirebird(), "Firebird server");
        Testing::TTestHome home;
        const QString target = Testing::ServerDatabase(QStringLiteral("core_nextmod.fdb"));
        // The children get no database on their command line, so the target must be set before
        // they start.
        PointAtServer(target);

        const QString startFile = home.Root() + QStringLiteral("/go");
        const int rows = 2000;
        QProcess a, b;
        for (auto [p, tag] : {std::pair{&a, "A"}, std::pair{&b, "B"}}) {
            p->setProcessChannelMode(QProcess::SeparateChannels);
            p->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--insert-child"), QString::number(rows), QString::fromLatin1(tag), startFile});
            QVERIFY(p->waitForStarted());
        }
        // Gives both children time to connect and begin polling. A slower one still runs, since
        // the file stays in place, but the overlap shrinks.
        QThread::msleep(500);
        // Opening for writing creates the file; the children look only at its existence, not its
        // content.
        QFile(startFile).open(QIODevice::WriteOnly);
        for (QProcess *p : {&a, &b}) {
            QVERIFY(p->waitForFinished(600000));
            QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
        }
        QSet<int> seen;
        for (QProcess *p : {&a, &b}) {
            const QStringList keys = QString::fromLocal8Bit(p->readAllStandardOutput()).split(u' ', Qt::SkipEmptyParts);
            QCOMPARE(keys.size(), rows);
            // Reset for each child, whose own keys must rise, while the set spans both and catches
            // a number given to each. Text that is no number converts to 0 and fails the first
            // check.
            int last = 0;
            for (const QString &k : keys) {
                const int rec = k.toInt();
                QVERIFY(rec > last);
                last = rec;
                QVERIFY2(!seen.contains(rec), qPrintable(QStringLiteral("key %1 given twice").arg(rec)));
                seen.insert(rec);
            }
        }

        TProgram program;
        QVERIFY(ServerMod->InitDatabase());
        QCOMPARE(Scalar(QStringLiteral("SELECT COUNT(*) FROM Riders")), 2 * rows);
        QCOMPARE(Scalar(QStringLiteral("SELECT COUNT(DISTINCT REC) FROM Riders")), 2 * rows);
        // Both really ran at once: neither finished before the other began.
        QVERIFY(Scalar(QStringLiteral("SELECT MIN(REC) FROM Riders WHERE ASSOCIATION = 'A'")) <
                Scalar(QStringLiteral("SELECT MAX(REC) FROM Riders WHERE ASSOCIATION = 'B'")));
        // Both directions are needed. Had A taken 1 to 2000 and B 2001 to 4000, the check above
        // would pass with 1 < 4000, but this one would fail with 2001 < 2000.
        QVERIFY(Scalar(QStringLiteral("SELECT MIN(REC) FROM Riders WHERE ASSOCIATION = 'B'")) <
                Scalar(QStringLiteral("SELECT MAX(REC) FROM Riders WHERE ASSOCIATION = 'A'")));
    }
};

int main(int argc, char **argv)
{
    // Decided before any application object exists, because the child creates its own and Qt
    // allows one per process. Five arguments guarantee the three values the child reads.
    if (argc >= 5 && qstrcmp(argv[1], "--insert-child") == 0)
        return RunInsertChild(argc, argv);
    QApplication app(argc, argv);
    TestNextMod test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_nextmod.moc"
