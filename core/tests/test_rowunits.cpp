// A stored row and what it sets off are one unit of work: with another
// workstation holding a row the unit touches, the whole unit is done again
// on a fresh snapshot; with one that keeps changing it, nothing is stored
// and the user reads why in plain words. Afterwards the books show either
// all of the change or none of it, never a row without its consequences.

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <chrono>
#include <future>
#include <thread>

#include "core/AssocU.h"
#include "core/QryModU.h"
#include "events/EventsU.h"
#include "platform/DBGridU.h"
#include "platform/NoticeU.h"
#include "races/RacesU.h"
#include "races/tests/RaceFixtureU.h"

using namespace Testing;
using namespace RaceFixture;

namespace {

// Who else works on the database while the change is stored.
enum TOther { Alone, HoldsOnce, KeepsChanging, HoldsTheRowItself };

// Another workstation on its own connection and thread: it changes one row
// and holds it, uncommitted, for a moment, then commits. Made, it returns
// once the row is held.
class TOtherDesk {
public:
    TOtherDesk(const QString &sql, const QVariantList &params, int holdMs = 1500)
    {
        std::promise<void> held;
        std::future<void> ready = held.get_future();
        Thread = std::thread([this, sql, params, holdMs, held = std::move(held)]() mutable {
            bool told = false;
            try {
                TSideConnection side(*ServerMod->BKDatabase);
                QSqlDatabase db = side.Db();
                db.transaction();
                {
                    QSqlQuery q(db);
                    q.prepare(sql);
                    for (const QVariant &p : params)
                        q.addBindValue(p);
                    if (!q.exec() || q.numRowsAffected() != 1)
                        Error = q.lastError().text() + QStringLiteral(" (rows: %1)").arg(q.numRowsAffected());
                }
                told = true;
                held.set_value();
                std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
                if (!db.commit())
                    Error = db.lastError().text();
            } catch (const EDatabaseError &e) {
                Error = e.Message;
            }
            if (!told)
                held.set_value();
        });
        ready.wait();
    }
    ~TOtherDesk() { Done(); }
    // Waits for the other desk's commit; its error, if any.
    QString Done()
    {
        if (Thread.joinable())
            Thread.join();
        return Error;
    }

private:
    std::thread Thread;
    QString Error;
};

// Another workstation that stores a change of a row each time this one
// stores a row of table (when: INSERT, UPDATE or DELETE): committed at that
// moment, so that whatever this unit of work then changes in that row is
// refused by the engine, every time.
// The database's owner sets it up and takes it away.
struct TKeepsChanging {
    TKeepsChanging(const QString &table, const QString &when, const QString &statement)
    {
        Owner.DatabaseName = ServerMod->BKDatabase->DatabaseName;
        Owner.UserName = QStringLiteral("SYSDBA");
        Owner.Open();
        Owner.ExecSQL(QStringLiteral("CREATE TRIGGER OTHER_DESK FOR %1 ACTIVE AFTER %2 POSITION 0 AS "
                                     "BEGIN IN AUTONOMOUS TRANSACTION DO %3; END")
                          .arg(table, when, statement));
    }
    ~TKeepsChanging() { Gone(); }
    void Gone()
    {
        if (std::exchange(Dropped, true))
            return;
        Owner.ExecSQL(QStringLiteral("DROP TRIGGER OTHER_DESK"));
        Owner.Close();
    }
    TDatabase Owner{QStringLiteral("Owner")};
    bool Dropped = false;
};

const int Kim = 501;

// The round's state as stored: paid, its payment rows, the entries' times.
QString RoundState()
{
    const bool paid = One(QStringLiteral("SELECT PAID FROM EClassesDet WHERE ECLASS = 'Open' AND ROUND_NUM = 1")).toBool();
    const int payments = One(QStringLiteral("SELECT COUNT(*) FROM Payouts WHERE ECLASS = 'Open'")).toInt();
    QStringList times;
    for (const QVariant &t : Column(QStringLiteral("Riders"), QStringLiteral("RTIME")))
        times << (t.isNull() ? QStringLiteral("-") : QString::number(t.toDouble()));
    return QStringLiteral("%1/%2/%3").arg(paid ? u"paid" : u"unpaid").arg(payments).arg(times.join(u','));
}

// A paid round of two entries, Ann timed 15, with one winner payment.
void PaidRound()
{
    Select(QStringLiteral("Open"), 1);
    MakeEvent();
    MakeClass(QStringLiteral("Open"), 1);
    MakeRound(QStringLiteral("Open"), 1, {{QStringLiteral("PAID"), true}});
    AddEntry(QStringLiteral("Open"), 1, QStringLiteral("Ann"), {{QStringLiteral("RTIME"), 15.0}});
    AddEntry(QStringLiteral("Open"), 1, QStringLiteral("Bea"));
    Put(QStringLiteral("Payouts"), With(Scope(QStringLiteral("Open")), {{QStringLiteral("REC"), 1},
                                                                        {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                                                        {QStringLiteral("RNAME"), QStringLiteral("Ann")},
                                                                        {QStringLiteral("AMOUNT"), 300}}));
    RaceObj->ChangeClass();
    RaceObj->ChangeRound();
    QVERIFY(SysObj->Payouts);
    QVERIFY(QryMod->RidersQry->Locate(QStringLiteral("RNAME"), QStringLiteral("Ann")));
}

const QString RoundRow = QStringLiteral(
    "UPDATE EClassesDet SET RNAME = 'Go 1, other desk' WHERE ECLASS = 'Open' AND ROUND_NUM = 1");

// Words of the engine that the user must never read.
bool EngineWords(const QString &text)
{
    for (const char *w : {"deadlock", "concurrent", "conflicts with", "transaction number", "lock conflict"})
        if (text.contains(QLatin1String(w), Qt::CaseInsensitive))
            return true;
    return false;
}

void OtherRows()
{
    QTest::addColumn<int>("other");
    QTest::newRow("alone") << int(Alone);
    QTest::newRow("another desk holds a row a moment") << int(HoldsOnce);
    QTest::newRow("another desk keeps changing it") << int(KeepsChanging);
}

} // namespace

class TestRowUnits : public QObject {
    Q_OBJECT

private slots:
    // A corrected time typed into the run list of a paid round unpays the
    // round and drops its payments with it, or changes nothing; a refused
    // time stays in its cell, said in plain words, and typing it again
    // stores it and all it sets off.
    void correctedTimeOnPaidRound_data()
    {
        OtherRows();
        QTest::newRow("another desk holds the entry a moment") << int(HoldsTheRowItself);
    }
    void correctedTimeOnPaidRound()
    {
        QFETCH(int, other);
        TConnected c;
        TDialogRecorder dialogs;
        PaidRound();
        TDataSetModel grid;
        grid.SetDataSource(QryMod->RidersSrc);
        grid.SetColumns({QStringLiteral("RNAME"), QStringLiteral("RTIME")});
        const QModelIndex cell = grid.index(QryMod->RidersQry->RecNo() - 1, 1);
        std::unique_ptr<TOtherDesk> desk;
        std::unique_ptr<TKeepsChanging> keeps;
        if (other == HoldsOnce)
            desk = std::make_unique<TOtherDesk>(RoundRow, QVariantList{});
        if (other == HoldsTheRowItself) // another column of the same entry
            desk = std::make_unique<TOtherDesk>(QStringLiteral("UPDATE Riders SET DGROUP = '2' WHERE RNAME = 'Ann'"),
                                                QVariantList{});
        if (other == KeepsChanging)
            keeps = std::make_unique<TKeepsChanging>(QStringLiteral("Riders"), QStringLiteral("UPDATE"), RoundRow);

        grid.setData(cell, QStringLiteral("14.5"));
        if (desk)
            QCOMPARE(desk->Done(), QString());
        if (other != KeepsChanging) {
            QCOMPARE(RoundState(), QStringLiteral("unpaid/0/14.5,-"));
            QVERIFY2(!grid.IsMarked(cell), qPrintable(grid.MarkOf(cell)));
            QVERIFY2(dialogs.Shown.isEmpty(), qPrintable(dialogs.Texts().join(u'\n')));
            QVERIFY(!SysObj->Payouts);
            // The other desk's change stays.
            if (other == HoldsOnce)
                QCOMPARE(One(QStringLiteral("SELECT RNAME FROM EClassesDet WHERE ROUND_NUM = 1")).toString(),
                         QStringLiteral("Go 1, other desk"));
            if (other == HoldsTheRowItself)
                QCOMPARE(One(QStringLiteral("SELECT DGROUP FROM Riders WHERE RNAME = 'Ann'")).toString(), QStringLiteral("2"));
            return;
        }
        QCOMPARE(RoundState(), QStringLiteral("paid/1/15,-"));
        QVERIFY(SysObj->Payouts); // the window shows the round as stored
        QVERIFY(grid.IsMarked(cell));
        QCOMPARE(grid.data(cell).toString(), QStringLiteral("14.5"));
        QVERIFY2(grid.MarkOf(cell).contains(QStringLiteral("Another workstation")), qPrintable(grid.MarkOf(cell)));
        QVERIFY2(!EngineWords(grid.MarkOf(cell)), qPrintable(grid.MarkOf(cell)));
        for (const TDialogRequest &r : dialogs.Shown)
            QVERIFY2(Dialogs::IsNotice(r) && !EngineWords(r.text), qPrintable(r.text));
        QCOMPARE(QryMod->RidersQry->FieldByName(QStringLiteral("RTIME"))->AsFloat(), 15.0);
        QVERIFY(!QryMod->RidersQry->UpdatesPending());

        keeps->Gone();
        grid.setData(cell, QStringLiteral("14.5"));
        QCOMPARE(RoundState(), QStringLiteral("unpaid/0/14.5,-"));
        QVERIFY(!grid.IsMarked(cell));
    }

    // A deleted entry takes the round's payments with it, or stays.
    void deletedEntryOnPaidRound_data() { OtherRows(); }
    void deletedEntryOnPaidRound()
    {
        QFETCH(int, other);
        TConnected c;
        TDialogRecorder dialogs;
        PaidRound();
        std::unique_ptr<TOtherDesk> desk;
        std::unique_ptr<TKeepsChanging> keeps;
        if (other == HoldsOnce)
            desk = std::make_unique<TOtherDesk>(RoundRow, QVariantList{});
        if (other == KeepsChanging)
            keeps = std::make_unique<TKeepsChanging>(QStringLiteral("Riders"), QStringLiteral("DELETE"), RoundRow);
        QryMod->RidersQry->Delete();
        if (desk)
            QCOMPARE(desk->Done(), QString());
        if (other != KeepsChanging) {
            QCOMPARE(RoundState(), QStringLiteral("unpaid/0/-"));
            QCOMPARE(QryMod->RidersQry->RecordCount(), 1);
            QVERIFY2(dialogs.Shown.isEmpty(), qPrintable(dialogs.Texts().join(u'\n')));
            return;
        }
        QCOMPARE(RoundState(), QStringLiteral("paid/1/15,-"));
        QCOMPARE(QryMod->RidersQry->RecordCount(), 2); // shown as stored
        QCOMPARE(dialogs.Shown.size(), 1);
        QVERIFY2(dialogs.Texts().first().startsWith(QStringLiteral("Your change was not saved.")) && !EngineWords(dialogs.Texts().first()),
                 qPrintable(dialogs.Texts().first()));
    }

    // A ledger line moves the contestant's balance on his row: the line and
    // the balance are stored together, the other desk's change of the row
    // kept; or neither is.
    void ledgerLineMovesBalance_data() { OtherRows(); }
    void ledgerLineMovesBalance()
    {
        QFETCH(int, other);
        TConnected c;
        TDialogRecorder dialogs;
        Select(QStringLiteral("Open"), 1);
        MakeEvent();
        Put(QStringLiteral("AllNames"), {{QStringLiteral("REC"), NextMod->NextNameRec()},
                                         {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                         {QStringLiteral("ASSOCIATION"), Assoc},
                                         {QStringLiteral("RIDERID"), Kim},
                                         {QStringLiteral("RNAME"), QStringLiteral("Kim Ray")}});
        SysObj->SalesAccount = 4000;
        SysObj->RName = QStringLiteral("Kim Ray");
        RefreshContestants();
        SysObj->Scrolling = false;
        QVERIFY(QryMod->NamesQry->Locate(QStringLiteral("RIDERID"), Kim));
        QryMod->NamesQry->AfterScroll(*QryMod->NamesQry);
        const QString balance = QStringLiteral("SELECT BALANCE FROM AllNames WHERE RIDERID = %1").arg(Kim);
        QCOMPARE(CurrencyFromVariant(One(balance)).Format(2), QStringLiteral("0.00"));

        const QString nameRow = QStringLiteral("UPDATE AllNames SET NOTES = 'called' WHERE RIDERID = %1").arg(Kim);
        std::unique_ptr<TOtherDesk> desk;
        std::unique_ptr<TKeepsChanging> keeps;
        if (other == HoldsOnce)
            desk = std::make_unique<TOtherDesk>(nameRow, QVariantList{});
        if (other == KeepsChanging)
            keeps = std::make_unique<TKeepsChanging>(QStringLiteral("Journal"), QStringLiteral("INSERT"), nameRow);
        TQuery &j = *QryMod->JournalQry;
        j.Append();
        j.FieldByName(QStringLiteral("RNAME"))->SetAsString(QStringLiteral("Kim Ray"));
        j.FieldByName(QStringLiteral("RMEMO"))->SetAsString(QStringLiteral("Parking"));
        j.FieldByName(QStringLiteral("CREDIT"))->SetAsCurrency(Currency::FromDouble(25));
        j.Post();
        if (desk)
            QCOMPARE(desk->Done(), QString());
        const int lines = One(QStringLiteral("SELECT COUNT(*) FROM Journal")).toInt();
        const QString stored = CurrencyFromVariant(One(balance)).Format(2);
        if (other != KeepsChanging) {
            QCOMPARE(lines, 1);
            QCOMPARE(stored, QStringLiteral("-25.00"));
            QVERIFY2(dialogs.Shown.isEmpty(), qPrintable(dialogs.Texts().join(u'\n')));
            if (desk)
                QCOMPARE(One(QStringLiteral("SELECT NOTES FROM AllNames")).toString(), QStringLiteral("called"));
            return;
        }
        QCOMPARE(lines, 0);
        QCOMPARE(stored, QStringLiteral("0.00"));
        QCOMPARE(j.RecordCount(), 0);
        QCOMPARE(dialogs.Shown.size(), 1);
        QVERIFY2(dialogs.Texts().first().contains(QStringLiteral("another workstation"), Qt::CaseInsensitive) && !EngineWords(dialogs.Texts().first()),
                 qPrintable(dialogs.Texts().first()));
    }

    // A renamed contestant's entries and ledger lines take the new name with
    // his row, or all keep the old one.
    void renamedContestant_data() { OtherRows(); }
    void renamedContestant()
    {
        QFETCH(int, other);
        TConnected c;
        TDialogRecorder dialogs;
        Select(QStringLiteral("Open"), 1);
        MakeEvent();
        MakeClass(QStringLiteral("Open"), 1);
        MakeRound(QStringLiteral("Open"), 1);
        Put(QStringLiteral("AllNames"), {{QStringLiteral("REC"), NextMod->NextNameRec()},
                                         {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                         {QStringLiteral("ASSOCIATION"), Assoc},
                                         {QStringLiteral("RIDERID"), Kim},
                                         {QStringLiteral("RNAME"), QStringLiteral("Kim Ray")}});
        const int line = AddLine({{QStringLiteral("RIDERID"), Kim}, {QStringLiteral("RNAME"), QStringLiteral("Kim Ray")}});
        AddEntry(QStringLiteral("Open"), 1, QStringLiteral("Kim Ray"),
                 {{QStringLiteral("RIDERID"), Kim}, {QStringLiteral("GJREC"), line}});
        SysObj->RName = QStringLiteral("Kim Ray");
        RefreshContestants();
        SysObj->Scrolling = false;
        QVERIFY(QryMod->NamesQry->Locate(QStringLiteral("RIDERID"), Kim));
        QryMod->NamesQry->AfterScroll(*QryMod->NamesQry);

        const QString lineRow = QStringLiteral("UPDATE Journal SET RMEMO = 'Parking' WHERE REC = %1").arg(line);
        std::unique_ptr<TOtherDesk> desk;
        std::unique_ptr<TKeepsChanging> keeps;
        if (other == HoldsOnce)
            desk = std::make_unique<TOtherDesk>(lineRow, QVariantList{});
        if (other == KeepsChanging)
            keeps = std::make_unique<TKeepsChanging>(QStringLiteral("AllNames"), QStringLiteral("UPDATE"), lineRow);
        dialogs.Answer(mrYes); // "Accept changes to Kim Ray?"
        TQuery &n = *QryMod->NamesQry;
        n.Edit();
        n.FieldByName(QStringLiteral("RNAME"))->SetAsString(QStringLiteral("Kimberly Ray"));
        n.Post();
        if (desk)
            QCOMPARE(desk->Done(), QString());
        const auto names = [] {
            return QStringList{One(QStringLiteral("SELECT RNAME FROM AllNames")).toString(),
                               One(QStringLiteral("SELECT RNAME FROM Riders")).toString(),
                               One(QStringLiteral("SELECT RNAME FROM Journal")).toString()}
                .join(u'/');
        };
        QCOMPARE(dialogs.Texts().value(0), QStringLiteral("Accept changes to Kim Ray?"));
        if (other != KeepsChanging) {
            QCOMPARE(names(), QStringLiteral("Kimberly Ray/Kimberly Ray/Kimberly Ray"));
            QCOMPARE(dialogs.Shown.size(), 1);
            if (desk)
                QCOMPARE(One(QStringLiteral("SELECT RMEMO FROM Journal")).toString(), QStringLiteral("Parking"));
            return;
        }
        QCOMPARE(names(), QStringLiteral("Kim Ray/Kim Ray/Kim Ray"));
        QCOMPARE(n.FieldByName(QStringLiteral("RNAME"))->AsString(), QStringLiteral("Kim Ray"));
        QCOMPARE(dialogs.Shown.size(), 2);
        QVERIFY2(dialogs.Texts().at(1).startsWith(QStringLiteral("Your change was not saved.")) && !EngineWords(dialogs.Texts().at(1)),
                 qPrintable(dialogs.Texts().at(1)));
    }

    // Engine texts reach the user in words; this program's own stay.
    void errorsInWords_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("begins");
        QTest::newRow("update conflict") << "deadlock update conflicts with concurrent update concurrent transaction number is 161"
                                         << "Another workstation was changing";
        QTest::newRow("lock") << "lock conflict on no wait transaction" << "Another workstation was holding";
        QTest::newRow("duplicate key") << "violation of PRIMARY or UNIQUE KEY constraint \"PK_RIDERS\" on table \"RIDERS\""
                                       << "Another record already has";
        QTest::newRow("too long") << "arithmetic exception, numeric overflow, or string truncation string right truncation"
                                  << "A value is too long";
        QTest::newRow("lost connection") << "Error writing data to the connection." << "The database server cannot be reached";
        QTest::newRow("any other") << "invalid request BLR at offset 52" << "The database refused the change";
        QTest::newRow("our own words") << "A step of this work failed, so none of it was saved."
                                       << "A step of this work failed, so none of it was saved.";
    }
    void errorsInWords()
    {
        QFETCH(QString, engine);
        QFETCH(QString, begins);
        const QString words = DatabaseErrorInWords(engine);
        QVERIFY2(words.startsWith(begins), qPrintable(words));
        QVERIFY2(!EngineWords(words) && !words.contains(QStringLiteral("PK_")), qPrintable(words));
    }
};

QTEST_MAIN(TestRowUnits)
#include "test_rowunits.moc"
