// The dataset layer against the embedded engine and a Firebird server: cached
// rows stored through update statements, retaining commits seen by a second
// workstation, failed applies rolled back and cancelled, grid edits posting
// through the dataset's handlers.

#include <QSignalSpy>
#include <QSqlQuery>
#include <QDateEdit>
#include <QTest>
#include <optional>

#include "platform/DBCtrlsU.h"
#include "platform/DBGridU.h"
#include "platform/DataSetU.h"
#include "platform/DateTextU.h"
#include "platform/DialogsU.h"
#include "platform/NoticeU.h"
#include "testing/FixtureU.h"
#include "testing/ServerOutageU.h"

namespace {

const char *const kTable =
    "CREATE TABLE T (REC INTEGER NOT NULL, USERNAME VARCHAR(20) NOT NULL, NAME VARCHAR(40), "
    "AMOUNT NUMERIC(9,2), FLAG BOOLEAN, NOTES BLOB SUB_TYPE TEXT, PRIMARY KEY (REC, USERNAME))";

// One workstation: a connection, its transaction and the dataset over T.
struct TStation {
    TDatabase Db{QStringLiteral("BKDatabase")};
    TTransaction Tx{&Db};
    TQuery Qry{QStringLiteral("TQry")};
    TUpdateSql Upd{QStringLiteral("TUpd")};
    QStringList Events;

    explicit TStation(const QString &name, const QString &user = QStringLiteral("SYSDBA"),
                      const QString &password = QString())
    {
        Db.DatabaseName = name;
        Db.UserName = user;
        Db.Password = password;
        Db.Open();
        Tx.StartTransaction();
        Qry.Database = &Db;
        Qry.Transaction = &Tx;
        Qry.UpdateObject = &Upd;
        Qry.SetSQL(QStringLiteral("SELECT * FROM T ORDER BY REC"));
        Upd.InsertSQL = QStringLiteral("INSERT INTO T (REC, USERNAME, NAME, AMOUNT, FLAG, NOTES) "
                                       "VALUES (:REC, :USERNAME, :NAME, :AMOUNT, :FLAG, :NOTES)");
        Upd.ModifySQL = QStringLiteral("UPDATE T SET REC = :REC, USERNAME = :USERNAME, NAME = :NAME, "
                                       "AMOUNT = :AMOUNT, FLAG = :FLAG, NOTES = :NOTES "
                                       "WHERE REC = :OLD_REC AND USERNAME = :OLD_USERNAME");
        Upd.DeleteSQL = QStringLiteral("DELETE FROM T WHERE REC = :OLD_REC AND USERNAME = :OLD_USERNAME");
        Upd.RefreshSQL = QStringLiteral("SELECT * FROM T WHERE REC = :REC AND USERNAME = :USERNAME");
        // The office's rule: every post and delete is stored and committed at once.
        auto common = [this](TDataSet &ds) {
            // The test's own recorder, when it has one, keeps the message.
            std::optional<Testing::TDialogRecorder> said;
            if (!Dialogs::HasAnswerer())
                said.emplace();
            if (!StoreDataSet(ds))
                Events << QStringLiteral("error:") + (said ? said->Texts().join(u'\n') : QString());
        };
        Qry.AfterPost = [this, common](TDataSet &ds) { Events << QStringLiteral("AfterPost"); common(ds); };
        Qry.AfterDelete = [this, common](TDataSet &ds) { Events << QStringLiteral("AfterDelete"); common(ds); };
        Qry.AfterInsert = [this](TDataSet &) { Events << QStringLiteral("AfterInsert"); };
        Qry.BeforeEdit = [this](TDataSet &) { Events << QStringLiteral("BeforeEdit"); };
        Qry.BeforePost = [this](TDataSet &) { Events << QStringLiteral("BeforePost"); };
        Qry.BeforeDelete = [this](TDataSet &) { Events << QStringLiteral("BeforeDelete"); };
        Qry.AfterScroll = [this](TDataSet &ds) { Events << QStringLiteral("AfterScroll:%1").arg(ds.RecNo()); };
    }

    void Add(int rec, const QString &name, const QString &amount)
    {
        Qry.Append();
        Qry.FieldByName(QStringLiteral("REC"))->SetAsInteger(rec);
        Qry.FieldByName(QStringLiteral("USERNAME"))->SetAsString(QStringLiteral("ADMIN"));
        Qry.FieldByName(QStringLiteral("NAME"))->SetAsString(name);
        Qry.FieldByName(QStringLiteral("AMOUNT"))->SetAsString(amount);
        Qry.Post();
    }
};

// What a workstation reads of T when it opens a list, as "rec:name:amount".
QStringList Stored(TDatabase &db)
{
    TQuery q;
    q.Database = &db;
    q.SetSQL(QStringLiteral("SELECT REC, NAME, AMOUNT FROM T ORDER BY REC"));
    q.Open();
    QStringList out;
    for (; !q.Eof(); q.Next())
        out << QStringLiteral("%1:%2:%3").arg(q.FieldByName(QStringLiteral("REC"))->AsString(),
                                              q.FieldByName(QStringLiteral("NAME"))->AsString(),
                                              q.FieldByName(QStringLiteral("AMOUNT"))->DisplayText());
    return out;
}

} // namespace

class TestDataSet : public QObject {
    Q_OBJECT

    Testing::TTestHome Home;
    int Counter = 0;

    QString NewLocalDatabase()
    {
        const QString path = Home.Root() + QStringLiteral("/t%1.fdb").arg(++Counter);
        Testing::CreateEmptyDatabase(path);
        TDatabase db;
        db.DatabaseName = path;
        db.UserName = QStringLiteral("SYSDBA");
        db.Open();
        db.ExecSQL(QString::fromLatin1(kTable));
        return path;
    }

    // A new local database whose table T also has a date column BDATE.
    QString NewDateDatabase()
    {
        const QString name = NewLocalDatabase();
        TDatabase db;
        db.DatabaseName = name;
        db.UserName = QStringLiteral("SYSDBA");
        db.Open();
        db.ExecSQL(QStringLiteral("ALTER TABLE T ADD BDATE DATE"));
        return name;
    }

    static int ColumnOf(const TDataSetModel *m, const QString &field)
    {
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->FieldOfColumn(c)->FieldName == field)
                return c;
        return -1;
    }

    // Runs the two-workstation checks on any database name.
    void TwoStations(const QString &name, const QString &user, const QString &password)
    {
        TStation a(name, user, password), b(name, user, password);
        a.Qry.Open();
        a.Add(1, QStringLiteral("Ann"), QStringLiteral("12345.67"));
        a.Add(2, QStringLiteral("Bob"), QStringLiteral("10.50"));
        a.Add(3, QStringLiteral("Cy"), QStringLiteral("0"));
        QVERIFY2(!a.Events.join(u' ').contains(QStringLiteral("error:")), qPrintable(a.Events.join(u'\n')));
        // Retained commits: the other workstation sees the rows at once.
        QCOMPARE(Stored(b.Db), (QStringList{"1:Ann:12345.67", "2:Bob:10.50", "3:Cy:0.00"}));
        // and the first dataset keeps its rows and position.
        QCOMPARE(a.Qry.RecordCount(), 3);
        QCOMPARE(a.Qry.RecNo(), 3);

        a.Qry.First();
        a.Qry.Next();
        a.Qry.Edit();
        a.Qry.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("Robert"));
        a.Qry.Post();
        QCOMPARE(a.Qry.RecNo(), 2);
        QCOMPARE(Stored(b.Db), (QStringList{"1:Ann:12345.67", "2:Robert:10.50", "3:Cy:0.00"}));

        // A modify that changes the key finds the row by its stored key.
        a.Qry.Edit();
        a.Qry.FieldByName(QStringLiteral("REC"))->SetAsInteger(20);
        a.Qry.Post();
        QCOMPARE(Stored(b.Db), (QStringList{"1:Ann:12345.67", "3:Cy:0.00", "20:Robert:10.50"}));

        a.Qry.First();
        a.Qry.Delete();
        QCOMPARE(Stored(b.Db), (QStringList{"3:Cy:0.00", "20:Robert:10.50"}));
        QCOMPARE(a.Qry.RecordCount(), 2);

        // The second workstation's dataset reads what the first stored.
        b.Qry.Open();
        QCOMPARE(b.Qry.RecordCount(), 2);
        QCOMPARE(b.Qry.FieldByName(QStringLiteral("AMOUNT"))->AsCurrency(), Currency(0));
    }

    // A row that breaks the key among three new ones: the failed store
    // leaves none of them in the database, also after someone else's
    // commit; all stay pending, and once fixed the three are stored once.
    void ThreeRowsOneBadKey(const QString &name, const QString &user, const QString &password)
    {
        TStation a(name, user, password), b(name, user, password);
        a.Qry.Open();
        a.Add(2, QStringLiteral("Bea"), QStringLiteral("1"));
        a.Qry.AfterPost = nullptr;
        a.Add(1, QStringLiteral("Ann"), QStringLiteral("1"));
        a.Add(2, QStringLiteral("Dup"), QStringLiteral("2"));
        a.Add(3, QStringLiteral("Cy"), QStringLiteral("3"));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, a.Qry.ApplyUpdates());
        a.Db.ExecSQL(QStringLiteral("INSERT INTO T (REC, USERNAME, NAME, AMOUNT) VALUES (9, 'X', 'Other', 0)"));
        a.Tx.CommitRetaining();
        QCOMPARE(Stored(b.Db), (QStringList{"2:Bea:1.00", "9:Other:0.00"}));
        QVERIFY(a.Qry.UpdatesPending());

        Testing::TDialogRecorder said;
        {
            TWork work(&a.Tx);
            QVERIFY(!StoreDataSet(a.Qry));
        }
        QCOMPARE(said.Shown.size(), 1);
        QVERIFY(said.Texts().first().startsWith(QStringLiteral("Your change was not saved.")));
        // The duplicate key in the user's words, not the engine's.
        QVERIFY2(said.Texts().first().contains(QStringLiteral("Another record already has the same number")),
                 qPrintable(said.Texts().first()));
        a.Db.ExecSQL(QStringLiteral("UPDATE T SET NAME = 'Other2' WHERE REC = 9"));
        a.Tx.CommitRetaining();
        QCOMPARE(Stored(b.Db), (QStringList{"2:Bea:1.00", "9:Other2:0.00"}));
        QVERIFY(a.Qry.UpdatesPending());
        QCOMPARE(a.Qry.RecordCount(), 4);

        QVERIFY(a.Qry.Locate(QStringLiteral("NAME"), QStringLiteral("Dup")));
        a.Qry.Edit();
        a.Qry.FieldByName(QStringLiteral("REC"))->SetAsInteger(4);
        a.Qry.Post();
        QVERIFY(StoreDataSet(a.Qry));
        QVERIFY(!a.Qry.UpdatesPending());
        QCOMPARE(Stored(b.Db), (QStringList{"1:Ann:1.00", "2:Bea:1.00", "3:Cy:3.00", "4:Dup:2.00", "9:Other2:0.00"}));
        QCOMPARE(said.Shown.size(), 1);
    }

    // A database on the test server, made empty with table T.
    QString NewServerDatabase(const Testing::TPeers &p, const QString &stem)
    {
        const QString target = QStringLiteral("%1/%2:%3/%4%5.fdb")
                                   .arg(p.FbHost)
                                   .arg(p.FbPort)
                                   .arg(p.FbDataDir, stem)
                                   .arg(QCoreApplication::applicationPid());
        Testing::CreateEmptyDatabase(target, p.FbUser, p.FbPassword);
        TDatabase db;
        db.DatabaseName = target;
        db.UserName = p.FbUser;
        db.Password = p.FbPassword;
        db.Open();
        db.ExecSQL(QString::fromLatin1(kTable));
        return target;
    }

    static void DropServerDatabase(const Testing::TPeers &p, const QString &target)
    {
        TDatabase db;
        db.DatabaseName = target;
        db.UserName = p.FbUser;
        db.Password = p.FbPassword;
        db.Open();
        QSqlQuery(db.Connection()).exec(QStringLiteral("DROP DATABASE"));
    }

private slots:
    void parsesNamedParameters_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("positional");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("plain") << "SELECT * FROM R WHERE A = :Association AND E = :Event"
                               << "SELECT * FROM R WHERE A = ? AND E = ?" << QStringList{"ASSOCIATION", "EVENT"};
        QTest::newRow("repeat") << "WHERE A = :x OR B = :X" << "WHERE A = ? OR B = ?" << QStringList{"X", "X"};
        QTest::newRow("quoted colon") << "WHERE T = '12:30' AND N = :n AND \"A:B\" = 1"
                                      << "WHERE T = '12:30' AND N = ? AND \"A:B\" = 1" << QStringList{"N"};
        QTest::newRow("doubled quote") << "WHERE T = 'it''s :not' AND N = :n"
                                       << "WHERE T = 'it''s :not' AND N = ?" << QStringList{"N"};
        QTest::newRow("comment") << "SELECT 1 -- :no\nFROM X WHERE Y = :yes" << "SELECT 1 -- :no\nFROM X WHERE Y = ?"
                                 << QStringList{"YES"};
        QTest::newRow("old values") << "WHERE REC = :OLD_REC" << "WHERE REC = ?" << QStringList{"OLD_REC"};
    }

    void parsesNamedParameters()
    {
        QFETCH(QString, sql);
        QFETCH(QString, positional);
        QFETCH(QStringList, names);
        const TParsedSql p = TParsedSql::Parse(sql);
        QCOMPARE(p.Sql, positional);
        QCOMPARE(p.Names, names);
    }

    void storesCachedRowsOnTheEmbeddedEngine() { TwoStations(NewLocalDatabase(), QStringLiteral("SYSDBA"), QString()); }

    void storesCachedRowsOnTheServer()
    {
        const Testing::TPeers p = Testing::Peers();
        REQUIRE_PEER(p.HasFirebird(), "Firebird server");
        const QString target = QStringLiteral("%1/%2:%3/dataset%4.fdb")
                                   .arg(p.FbHost)
                                   .arg(p.FbPort)
                                   .arg(p.FbDataDir)
                                   .arg(QCoreApplication::applicationPid());
        Testing::CreateEmptyDatabase(target, p.FbUser, p.FbPassword);
        {
            TDatabase db;
            db.DatabaseName = target;
            db.UserName = p.FbUser;
            db.Password = p.FbPassword;
            db.Open();
            db.ExecSQL(QString::fromLatin1(kTable));
        }
        TwoStations(target, p.FbUser, p.FbPassword);
        TDatabase db;
        db.DatabaseName = target;
        db.UserName = p.FbUser;
        db.Password = p.FbPassword;
        db.Open();
        QSqlQuery(db.Connection()).exec(QStringLiteral("DROP DATABASE"));
    }

    void failedStoreOfThreeRowsStoresNoneOnTheEmbeddedEngine()
    {
        ThreeRowsOneBadKey(NewLocalDatabase(), QStringLiteral("SYSDBA"), QString());
    }

    void failedStoreOfThreeRowsStoresNoneOnTheServer()
    {
        const Testing::TPeers p = Testing::Peers();
        REQUIRE_PEER(p.HasFirebird(), "Firebird server");
        const QString target = NewServerDatabase(p, QStringLiteral("threerows"));
        ThreeRowsOneBadKey(target, p.FbUser, p.FbPassword);
        DropServerDatabase(p, target);
    }

    // Units of work nest: an inner one commits nothing, the outermost
    // commits all; an inner one that fails rolls the whole work back at
    // once and the outer can no longer commit.
    void nestedWorkCommitsOnlyAtTheOutermost()
    {
        const QString name = NewLocalDatabase();
        TStation a(name), b(name);
        a.Qry.Open();
        {
            TWork outer(&a.Tx);
            {
                TWork inner(&a.Tx);
                a.Add(1, QStringLiteral("Ann"), QStringLiteral("1"));
                inner.Commit();
            }
            QVERIFY(!a.Qry.UpdatesPending());
            QCOMPARE(Stored(b.Db), QStringList());
            outer.Commit();
        }
        QCOMPARE(Stored(b.Db), (QStringList{"1:Ann:1.00"}));

        {
            TWork outer(&a.Tx);
            a.Add(2, QStringLiteral("Bob"), QStringLiteral("2"));
            a.Db.ExecSQL(QStringLiteral("INSERT INTO T (REC, USERNAME, NAME) VALUES (8, 'X', 'outer')"));
            {
                TWork inner(&a.Tx);
                a.Db.ExecSQL(QStringLiteral("INSERT INTO T (REC, USERNAME, NAME) VALUES (9, 'X', 'inner')"));
            } // left without Commit
            QCOMPARE(Stored(a.Db), (QStringList{"1:Ann:1.00"}));
            a.Db.ExecSQL(QStringLiteral("INSERT INTO T (REC, USERNAME, NAME) VALUES (10, 'X', 'after')"));
            QVERIFY_THROWS_EXCEPTION(EDatabaseError, outer.Commit());
        }
        QCOMPARE(Stored(b.Db), (QStringList{"1:Ann:1.00"}));
        // The failed work ended: nothing of it waits unseen for a later
        // store, the dataset shows what is stored.
        QVERIFY(!a.Qry.UpdatesPending());
        QCOMPARE(a.Qry.RecordCount(), 1);
        QCOMPARE(a.Tx.WorkDepth(), 0);
        // A fresh unit of work commits again.
        TWork next(&a.Tx);
        a.Add(3, QStringLiteral("Cy"), QStringLiteral("3"));
        next.Commit();
        QCOMPARE(Stored(b.Db), (QStringList{"1:Ann:1.00", "3:Cy:3.00"}));
    }

    // A unit of work on a connection whose transaction was ended is still
    // one transaction: none of its steps stays when it fails, all are
    // stored when it commits, and the connection is left as it was found.
    void workOnAnEndedTransactionIsStillOne()
    {
        const QString name = NewLocalDatabase();
        TStation a(name), b(name);
        a.Qry.Open();
        a.Tx.Commit();
        QVERIFY(!a.Tx.Active());
        {
            TWork work(&a.Tx);
            a.Add(1, QStringLiteral("Ann"), QStringLiteral("1"));
            a.Db.ExecSQL(QStringLiteral("INSERT INTO T (REC, USERNAME, NAME) VALUES (8, 'X', 'step')"));
            QCOMPARE(Stored(b.Db), QStringList());
        } // left without Commit
        QCOMPARE(Stored(b.Db), QStringList());
        QVERIFY(!a.Tx.Active());
        QVERIFY(!a.Qry.UpdatesPending());
        {
            TWork work(&a.Tx);
            a.Add(2, QStringLiteral("Bob"), QStringLiteral("2"));
            QCOMPARE(Stored(b.Db), QStringList());
            work.Commit();
        }
        QCOMPARE(Stored(b.Db), QStringList{"2:Bob:2.00"});
        QVERIFY(!a.Tx.Active());
    }

    // A unit of work reads what the others committed before it began, also
    // when its window took its snapshot long before.
    void workReadsWhatOthersCommittedBeforeIt()
    {
        const QString name = NewLocalDatabase();
        TStation a(name), b(name);
        a.Qry.Open(); // the idle window's snapshot
        b.Qry.Open();
        b.Add(1, QStringLiteral("Ann"), QStringLiteral("1"));
        TWork work(&a.Tx);
        QCOMPARE(Stored(a.Db), (QStringList{"1:Ann:1.00"}));
        work.Commit();
    }

    // A read made again within a unit of work keeps its statement and the
    // unit's snapshot: each run reads its own parameters' rows, a row
    // another workstation commits meanwhile shows in the next unit.
    void readsInWorkShareItsSnapshot()
    {
        const QString name = NewLocalDatabase();
        TStation a(name), b(name);
        b.Qry.Open();
        b.Add(1, QStringLiteral("Ann"), QStringLiteral("1"));
        b.Add(2, QStringLiteral("Bob"), QStringLiteral("2"));
        TQuery q(QStringLiteral("ReadQry"));
        q.Database = &a.Db;
        q.Transaction = &a.Tx;
        q.SetSQL(QStringLiteral("SELECT NAME FROM T WHERE REC = :REC"));
        const auto nameOf = [&q](int rec) {
            q.Close();
            q.ParamByName(QStringLiteral("REC")) = rec;
            q.Open();
            return q.IsEmpty() ? QStringLiteral("-") : q.FieldByName(QStringLiteral("NAME"))->AsString();
        };
        {
            TWork work(&a.Tx);
            QCOMPARE((QStringList{nameOf(1), nameOf(2), nameOf(1), nameOf(3)}),
                     (QStringList{"Ann", "Bob", "Ann", "-"}));
            b.Add(3, QStringLiteral("Cy"), QStringLiteral("3"));
            QCOMPARE(nameOf(3), QStringLiteral("-"));
            work.Commit();
        }
        TWork work(&a.Tx);
        QCOMPARE(nameOf(3), QStringLiteral("Cy"));
        work.Commit();
    }

    // The shared transaction's rule: a store outside a unit of work commits
    // at once, so another routine's rollback costs it nothing; inside one,
    // a rollback undoes every dataset's applied rows (new, edited, deleted)
    // and the datasets show what is stored, nothing left pending.
    void rollbackShowsStoredRowsAgain()
    {
        const QString name = NewLocalDatabase();
        TStation a(name), b(name);
        a.Qry.Open();
        a.Add(1, QStringLiteral("Ann"), QStringLiteral("1"));
        a.Add(2, QStringLiteral("Bob"), QStringLiteral("2"));
        a.Db.ExecSQL(QStringLiteral("INSERT INTO T (REC, USERNAME, NAME) VALUES (7, 'X', 'raw')"));
        a.Tx.RollbackRetaining();
        QCOMPARE(Stored(b.Db), (QStringList{"1:Ann:1.00", "2:Bob:2.00"}));
        QVERIFY(!a.Qry.UpdatesPending());

        TQuery c(QStringLiteral("CQry"));
        TUpdateSql cUpd;
        cUpd.InsertSQL = a.Upd.InsertSQL;
        c.Database = &a.Db;
        c.Transaction = &a.Tx;
        c.UpdateObject = &cUpd;
        c.SetSQL(a.Qry.SQL());
        c.Open();
        {
            TWork work(&a.Tx);
            a.Qry.First();
            a.Qry.Edit();
            a.Qry.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("Changed"));
            a.Qry.Post();
            a.Qry.Last();
            a.Qry.Delete();
            c.Append();
            c.FieldByName(QStringLiteral("REC"))->SetAsInteger(5);
            c.FieldByName(QStringLiteral("USERNAME"))->SetAsString(QStringLiteral("ADMIN"));
            c.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("Eve"));
            c.FieldByName(QStringLiteral("AMOUNT"))->SetAsString(QStringLiteral("5"));
            c.Post();
            QVERIFY(StoreDataSet(c));
            QVERIFY(!a.Qry.UpdatesPending());
            QVERIFY(!c.UpdatesPending());
        } // rolled back
        QCOMPARE(Stored(b.Db), (QStringList{"1:Ann:1.00", "2:Bob:2.00"}));
        QVERIFY(!a.Qry.UpdatesPending());
        QVERIFY(!c.UpdatesPending());
        QCOMPARE(a.Qry.RecordCount(), 2);
        a.Qry.First();
        QCOMPARE(a.Qry.FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("Ann"));
        QCOMPARE(c.RecordCount(), 2);
        QCOMPARE(a.Tx.Dirty(), false);
    }

    // A store writes the columns the user changed, found by their stored
    // values: another workstation's change of another column stays, and a
    // column it changed since this one read it is refused in words, the
    // row read again with the typing beside it. A snapshot older than the
    // other's commit refuses nothing by itself.
    void storesChangedColumnsAndRefusesStaleOnes()
    {
        const QString name = NewLocalDatabase();
        TStation a(name), b(name);
        for (TStation *st : {&a, &b}) {
            st->Upd.Table = QStringLiteral("T");
            st->Upd.KeyFields = {QStringLiteral("REC"), QStringLiteral("USERNAME")};
            st->Upd.RecordKind = QStringLiteral("The row");
            st->Upd.NameField = QStringLiteral("NAME");
            st->Qry.Open();
        }
        a.Add(1, QStringLiteral("Ann"), QStringLiteral("1"));
        b.Qry.Close();
        b.Qry.Open();
        const auto edit = [](TStation &st, const char *field, const QString &value) {
            st.Events.clear();
            st.Qry.First();
            st.Qry.Edit();
            st.Qry.FieldByName(QString::fromLatin1(field))->SetAsString(value);
            st.Qry.Post();
            return st.Events.filter(QStringLiteral("error:")).join(u'\n');
        };
        const auto shown = [](TStation &st, const char *field) {
            return st.Qry.FieldByName(QString::fromLatin1(field))->DisplayText();
        };
        QCOMPARE(edit(a, "AMOUNT", QStringLiteral("5")), QString());
        b.Tx.Renew(); // a later snapshot, the row as read before
        QCOMPARE(edit(b, "NAME", QStringLiteral("Anne")), QString());
        QCOMPARE(Stored(a.Db), QStringList{"1:Anne:5.00"});
        QCOMPARE(shown(b, "AMOUNT"), QStringLiteral("5.00")); // read back with the store

        // The same column changed on both: the stale one is refused, unless
        // the user answers that his typing, kept beside, goes over it.
        QCOMPARE(edit(a, "AMOUNT", QStringLiteral("7")), QString());
        b.Tx.Renew();
        QString said;
        {
            Testing::TDialogRecorder rec;
            rec.Answer(mrNo);
            QVERIFY(!edit(b, "AMOUNT", QStringLiteral("9")).isEmpty());
            said = rec.Texts().join(u'\n');
        }
        QVERIFY2(said.contains(QStringLiteral("The row \"Anne\" was changed on another workstation")), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("make your change again")), qPrintable(said));
        QCOMPARE(shown(b, "AMOUNT"), QStringLiteral("7.00"));
        QVERIFY(!b.Qry.UpdatesPending());
        QCOMPARE(Stored(a.Db), QStringList{"1:Anne:7.00"});

        // The refused typing stays beside the stored value, and one answer
        // stores it over it.
        QVERIFY2(said.contains(QStringLiteral("AMOUNT: yours \"9.00\", stored \"7.00\"")), qPrintable(said));
        QCOMPARE(edit(a, "AMOUNT", QStringLiteral("8")), QString());
        b.Tx.Renew();
        {
            Testing::TDialogRecorder rec;
            rec.Answer(mrYes);
            QCOMPARE(edit(b, "AMOUNT", QStringLiteral("9")), QString());
            QVERIFY2(rec.Texts().join(u'\n').contains(QStringLiteral("stored \"8.00\"")), qPrintable(rec.Texts().join(u'\n')));
        }
        QCOMPARE(Stored(a.Db), QStringList{"1:Anne:9.00"});
        QCOMPARE(shown(b, "AMOUNT"), QStringLiteral("9.00"));
        QVERIFY(!b.Tx.Dirty());
        // The same answer when the other stored just what was typed here:
        // nothing to refuse.
        QCOMPARE(edit(a, "AMOUNT", QStringLiteral("3")), QString());
        b.Tx.Renew();
        QCOMPARE(edit(b, "AMOUNT", QStringLiteral("3")), QString());

        // A row committed after this snapshot began: the engine's refusal is
        // not the user's, and another column still goes through, bringing
        // the other's change back with it.
        b.Qry.Close();
        b.Qry.Open();
        QVERIFY(!b.Qry.property("ChangedElsewhere").toBool());
        QCOMPARE(edit(a, "NAME", QStringLiteral("Ana")), QString());
        QCOMPARE(edit(b, "FLAG", QStringLiteral("True")), QString());
        QCOMPARE(shown(b, "NAME"), QStringLiteral("Ana"));
        QVERIFY(b.Qry.property("ChangedElsewhere").toBool());
        QVERIFY(!b.Tx.Dirty());
        a.Qry.Close();
        a.Qry.Open();
        QCOMPARE(shown(a, "FLAG"), QStringLiteral("True"));
        QCOMPARE(shown(a, "NAME"), QStringLiteral("Ana"));
        // A row that nothing changed stores nothing.
        b.Events.clear();
        b.Qry.Edit();
        b.Qry.Post();
        QCOMPARE(b.Events.filter(QStringLiteral("error:")), QStringList());
    }

    void failedApplyRollsBackAndCancels()
    {
        const QString name = NewLocalDatabase();
        TStation a(name), b(name);
        a.Qry.Open();
        a.Add(1, QStringLiteral("Ann"), QStringLiteral("1"));
        // Another routine's statement, left for the next commit.
        a.Db.ExecSQL(QStringLiteral("INSERT INTO T (REC, USERNAME, NAME) VALUES (7, 'X', 'uncommitted')"));
        a.Events.clear();
        a.Add(1, QStringLiteral("Duplicate"), QStringLiteral("2"));
        const QString events = a.Events.join(u'\n');
        QVERIFY2(events.contains(QStringLiteral("error:")), qPrintable(events));
        QVERIFY2(events.contains(QStringLiteral("Another record already has the same number")), qPrintable(events));
        // The dataset shows the stored rows again and nothing is pending.
        QCOMPARE(a.Qry.RecordCount(), 1);
        QVERIFY(!a.Qry.UpdatesPending());
        QCOMPARE(a.Qry.FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("Ann"));
        // The rollback also undid the other routine's statement.
        QCOMPARE(Stored(a.Db), (QStringList{"1:Ann:1.00"}));
        QCOMPARE(Stored(b.Db), (QStringList{"1:Ann:1.00"}));

        // Without the rule the caller gets the database's message itself.
        a.Qry.AfterPost = nullptr;
        a.Add(1, QStringLiteral("Again"), QStringLiteral("3"));
        try {
            a.Qry.ApplyUpdates();
            QFAIL("a duplicate key must not apply");
        } catch (const EDatabaseError &e) {
            QVERIFY2(e.Message.contains(QStringLiteral("PRIMARY or UNIQUE KEY")), qPrintable(e.Message));
        }
        QVERIFY(a.Qry.UpdatesPending());
        a.Qry.CancelUpdates();
        QCOMPARE(a.Qry.RecordCount(), 1);
    }

    void cancelUpdatesRestoresEditsAndDeletes()
    {
        const QString name = NewLocalDatabase();
        TStation a(name);
        a.Qry.Open();
        a.Add(1, QStringLiteral("Ann"), QStringLiteral("1"));
        a.Add(2, QStringLiteral("Bob"), QStringLiteral("2"));
        a.Qry.AfterPost = nullptr;
        a.Qry.AfterDelete = nullptr;
        a.Qry.First();
        a.Qry.Edit();
        a.Qry.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("Changed"));
        a.Qry.Post();
        a.Qry.Delete(); // the edited row, then
        a.Qry.Append();
        a.Qry.FieldByName(QStringLiteral("REC"))->SetAsInteger(3);
        a.Qry.FieldByName(QStringLiteral("USERNAME"))->SetAsString(QStringLiteral("ADMIN"));
        a.Qry.Post();
        QCOMPARE(a.Qry.RecordCount(), 2);
        a.Qry.CancelUpdates();
        QCOMPARE(a.Qry.RecordCount(), 2);
        a.Qry.First();
        QCOMPARE(a.Qry.FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("Ann"));
        a.Qry.Next();
        QCOMPARE(a.Qry.FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("Bob"));
    }

    void firesEventsInOrder()
    {
        const QString name = NewLocalDatabase();
        TStation a(name);
        a.Qry.Open();
        QCOMPARE(a.Events, QStringList{"AfterScroll:0"});
        a.Events.clear();
        a.Add(1, QStringLiteral("Ann"), QStringLiteral("1"));
        QCOMPARE(a.Events, (QStringList{"AfterInsert", "BeforePost", "AfterPost"}));
        a.Add(2, QStringLiteral("Bob"), QStringLiteral("1"));
        a.Events.clear();
        a.Qry.First();
        a.Qry.Edit();
        a.Qry.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("Anne"));
        a.Qry.Next(); // leaving the row posts it
        QCOMPARE(a.Events, (QStringList{"AfterScroll:1", "BeforeEdit", "BeforePost", "AfterPost", "AfterScroll:2"}));
        a.Events.clear();
        a.Qry.Delete();
        QCOMPARE(a.Events, (QStringList{"BeforeDelete", "AfterDelete", "AfterScroll:1"}));

        // A handler that refuses with Abort ends the post silently.
        a.Qry.BeforePost = [](TDataSet &) { Abort(); };
        a.Qry.Edit();
        a.Qry.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("Refused"));
        QVERIFY_THROWS_EXCEPTION(EAbort, a.Qry.Post());
        QCOMPARE(a.Qry.State(), TDataSetState::Edit);
        a.Qry.Cancel();
        QCOMPARE(a.Qry.FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("Anne"));
    }

    void navigatesAndLocates()
    {
        const QString name = NewLocalDatabase();
        TStation a(name);
        a.Qry.Open();
        QVERIFY(a.Qry.IsEmpty());
        QVERIFY(a.Qry.Eof() && a.Qry.Bof());
        for (int i = 1; i <= 5; ++i)
            a.Add(i, QStringLiteral("N%1").arg(i), QString::number(i));
        a.Qry.Open();
        a.Qry.First();
        int seen = 0;
        while (!a.Qry.Eof()) {
            ++seen;
            a.Qry.Next();
        }
        QCOMPARE(seen, 5);
        QVERIFY(a.Qry.Locate(QStringLiteral("NAME"), QStringLiteral("n3"), true));
        QCOMPARE(a.Qry.FieldByName(QStringLiteral("REC"))->AsInteger(), 3);
        QVERIFY(a.Qry.Locate(QStringLiteral("REC;USERNAME"), QVariantList{5, QStringLiteral("ADMIN")}));
        QCOMPARE(a.Qry.RecNo(), 5);
        QVERIFY(!a.Qry.Locate(QStringLiteral("REC"), 9));
        const auto mark = a.Qry.GetBookmark();
        a.Qry.First();
        a.Qry.GotoBookmark(mark);
        QCOMPARE(a.Qry.RecNo(), 5);
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, a.Qry.FieldByName(QStringLiteral("NOSUCH")));
        // Values: a boolean never set reads false, text blobs read as text.
        QCOMPARE(a.Qry.FieldByName(QStringLiteral("FLAG"))->AsBoolean(), false);
        a.Qry.Edit();
        a.Qry.FieldByName(QStringLiteral("NOTES"))->SetAsString(QStringLiteral("Zoë's notes"));
        a.Qry.Post();
        a.Qry.Close();
        a.Qry.Open();
        a.Qry.Last();
        QCOMPARE(a.Qry.FieldByName(QStringLiteral("NOTES"))->AsString(), QStringLiteral("Zoë's notes"));
        QCOMPARE(a.Qry.FieldByName(QStringLiteral("AMOUNT"))->DataType, TFieldType::BCD);
    }

    void readsOnDemandAsWhole_data()
    {
        QTest::addColumn<bool>("keysAsReached");
        QTest::addColumn<bool>("byRange");
        QTest::newRow("keys at open") << false << false;
        QTest::newRow("keys as reached") << true << false;
        QTest::newRow("keys at open, pages by range") << false << true;
        QTest::newRow("keys as reached, pages by range") << true << true;
    }

    // A list read on demand against the same list read whole: the count,
    // every row walked, the look-up of typed names in any case, a far row
    // edited and deleted, and a row another workstation removed meanwhile;
    // with the keys read as reached, rows stored and removed elsewhere
    // between the count and the keys; pages read by their keys or by the
    // range of names, which misses a row renamed elsewhere.
    void readsOnDemandAsWhole()
    {
        QFETCH(bool, keysAsReached);
        QFETCH(bool, byRange);
        const QString name = NewLocalDatabase();
        TStation a(name), b(name);
        {
            QSqlQuery ins(a.Db.Connection());
            ins.prepare(QStringLiteral("INSERT INTO T (REC, USERNAME, NAME, AMOUNT) VALUES (?, 'ADMIN', ?, ?)"));
            const QStringList stems{QStringLiteral("ann"), QStringLiteral("Ann"), QStringLiteral("ANN"),
                                    QStringLiteral("bo"), QStringLiteral("Zed")};
            for (int i = 1; i <= 300; ++i) {
                ins.addBindValue(i);
                ins.addBindValue(i == 7 ? QVariant() : QVariant(stems[i % 5] + QStringLiteral(" %1").arg(i % 40)));
                ins.addBindValue(i);
                QVERIFY(ins.exec());
            }
            a.Tx.CommitRetaining();
        }
        const QString sql = QStringLiteral("SELECT * FROM T WHERE AMOUNT >= :LEAST ORDER BY NAME");
        a.Qry.SetSQL(sql);
        b.Qry.SetSQL(sql);
        const QString keys = QStringLiteral("SELECT REC, USERNAME, NAME FROM T WHERE AMOUNT >= :LEAST");
        b.Qry.SetFetchOnDemand(keys + QStringLiteral(" ORDER BY NAME"),
                               QStringLiteral("SELECT * FROM T WHERE AMOUNT >= :LEAST AND REC") + KeyMarks(),
                               {QStringLiteral("REC"), QStringLiteral("USERNAME")}, QStringLiteral("NAME"),
                               keysAsReached ? QStringLiteral("SELECT COUNT(*) FROM T WHERE AMOUNT >= :LEAST")
                                             : QString(),
                               keys + QStringLiteral(" AND NAME >= :LAST ORDER BY NAME"),
                               byRange ? QStringLiteral("SELECT * FROM T WHERE AMOUNT >= :LEAST AND NAME >= :FIRST AND "
                                                        "NAME <= :LAST ORDER BY NAME")
                                       : QString());
        for (TQuery *q : {&a.Qry, &b.Qry}) {
            q->ParamByName(QStringLiteral("LEAST")) = 2;
            q->Open();
        }
        QCOMPARE(b.Qry.RecordCount(), 299);
        QCOMPARE(b.Qry.RecordCount(), a.Qry.RecordCount());
        QVERIFY(b.Qry.RowLoaded(0));
        QVERIFY(!b.Qry.RowLoaded(250));
        // The key list's columns show without reading a row.
        const int nameAt = b.Qry.FieldByName(QStringLiteral("NAME"))->Index;
        QCOMPARE(b.Qry.RowValue(250, nameAt), a.Qry.RowValue(250, nameAt));
        QVERIFY(!b.Qry.RowLoaded(250));
        // A move reads in one statement what a grid scrolled to the row
        // shows: the rows above it after a move down, below it after a
        // move up; not the rows far on the other side.
        b.Qry.SetRecNo(201);
        for (int row = 200 - 35; row <= 201; ++row)
            QVERIFY2(b.Qry.RowLoaded(row), qPrintable(QString::number(row)));
        QVERIFY(!b.Qry.RowLoaded(230));
        QVERIFY(!b.Qry.RowLoaded(120));
        b.Qry.SetRecNo(101);
        for (int row = 99; row <= 100 + 35; ++row)
            QVERIFY2(b.Qry.RowLoaded(row), qPrintable(QString::number(row)));
        QVERIFY(!b.Qry.RowLoaded(70));
        // A walk a row at a time reads a whole page on.
        b.Qry.Close();
        b.Qry.Open();
        b.Qry.SetRecNo(64);
        QVERIFY(!b.Qry.RowLoaded(64));
        b.Qry.Next();
        QVERIFY(b.Qry.RowLoaded(64 + 63));
        b.Qry.First();

        auto rows = [](TQuery &q) {
            QStringList out;
            for (q.First(); !q.Eof(); q.Next())
                out << q.FieldByName(QStringLiteral("REC"))->AsString() + u':'
                           + q.FieldByName(QStringLiteral("NAME"))->AsString() + u':'
                           + q.FieldByName(QStringLiteral("AMOUNT"))->DisplayText();
            return out;
        };
        QCOMPARE(rows(b.Qry), rows(a.Qry));

        // Look-ups, each from a reopened list, as the whole list finds them.
        for (const char *typed : {"ann 3", "ANN 1", "aNn 39", "bo", "zed 2", "Zed 2", "z", "nobody", "ann 3x"}) {
            for (TQuery *q : {&a.Qry, &b.Qry}) {
                q->Close();
                q->Open();
            }
            const QString t = QString::fromLatin1(typed);
            const bool found = a.Qry.Locate(QStringLiteral("NAME"), t, true, true);
            QCOMPARE(b.Qry.Locate(QStringLiteral("NAME"), t, true, true), found);
            QCOMPARE(b.Qry.RecNo(), a.Qry.RecNo());
            QCOMPARE(b.Qry.FindRow(QStringLiteral("NAME"), {t}, false, true),
                     a.Qry.FindRow(QStringLiteral("NAME"), {t}, false, true));
            QCOMPARE(b.Qry.FieldByName(QStringLiteral("REC"))->AsInteger(),
                     a.Qry.FieldByName(QStringLiteral("REC"))->AsInteger());
        }
        // A field outside the key list is found by reading the rows.
        QVERIFY(b.Qry.Locate(QStringLiteral("AMOUNT"), 288));
        QCOMPARE(b.Qry.FieldByName(QStringLiteral("REC"))->AsInteger(), 288);

        // A far row edited and stored, then deleted.
        b.Qry.Close();
        b.Qry.Open();
        b.Qry.SetRecNo(280);
        QVERIFY(b.Qry.RowLoaded(279));
        const int rec = b.Qry.FieldByName(QStringLiteral("REC"))->AsInteger();
        QCOMPARE(rec, a.Qry.RowValue(279, a.Qry.FieldByName(QStringLiteral("REC"))->Index).toInt());
        b.Qry.Edit();
        b.Qry.FieldByName(QStringLiteral("AMOUNT"))->SetAsString(QStringLiteral("1234.5"));
        b.Qry.Post();
        QVERIFY2(!b.Events.join(u' ').contains(QStringLiteral("error:")), qPrintable(b.Events.join(u'\n')));
        QVERIFY(Stored(a.Db).contains(
            QStringLiteral("%1:%2:1234.50").arg(rec).arg(b.Qry.FieldByName(QStringLiteral("NAME"))->AsString())));
        // Renamed here: the look-up finds the new name.
        b.Qry.Edit();
        b.Qry.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("Aardvark"));
        b.Qry.Post();
        b.Qry.First();
        QVERIFY(b.Qry.Locate(QStringLiteral("NAME"), QStringLiteral("aard"), true, true));
        QCOMPARE(b.Qry.FieldByName(QStringLiteral("REC"))->AsInteger(), rec);
        b.Qry.Delete();
        QCOMPARE(b.Qry.RecordCount(), 298);
        QVERIFY(!Stored(a.Db).join(u' ').contains(QStringLiteral("Aardvark")));

        // Removed on another workstation after the keys were read: the row
        // shows its name, and the rest still read.
        b.Qry.Close();
        b.Qry.Open();
        const QVariant gone = b.Qry.RowValue(200, b.Qry.FieldByName(QStringLiteral("REC"))->Index);
        a.Db.ExecSQL(QStringLiteral("DELETE FROM T WHERE REC = :R"), {{QStringLiteral("R"), gone}});
        a.Tx.CommitRetaining();
        b.Tx.CommitRetaining(); // this workstation's next snapshot
        b.Qry.SetRecNo(201);
        QCOMPARE(b.Qry.FieldByName(QStringLiteral("REC"))->Value(), gone);
        QVERIFY(b.Qry.FieldByName(QStringLiteral("AMOUNT"))->IsNull());
        b.Qry.Next();
        QVERIFY(!b.Qry.FieldByName(QStringLiteral("AMOUNT"))->IsNull());

        // Renamed on another workstation after the keys were read: the row
        // shows as stored now, and so do its neighbours.
        b.Qry.Close();
        b.Qry.Open();
        QVERIFY(!b.Qry.RowLoaded(150));
        const QVariant renamed = b.Qry.RowValue(150, b.Qry.FieldByName(QStringLiteral("REC"))->Index);
        a.Db.ExecSQL(QStringLiteral("UPDATE T SET NAME = 'Aaron', AMOUNT = 77 WHERE REC = :R"),
                     {{QStringLiteral("R"), renamed}});
        a.Tx.CommitRetaining();
        b.Tx.CommitRetaining();
        b.Qry.SetRecNo(151);
        QCOMPARE(b.Qry.FieldByName(QStringLiteral("REC"))->Value(), renamed);
        QCOMPARE(b.Qry.FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("Aaron"));
        QCOMPARE(b.Qry.FieldByName(QStringLiteral("AMOUNT"))->AsInteger(), 77);
        for (int row : {140, 149, 151, 170})
            QCOMPARE(b.Qry.RowValue(row, b.Qry.FieldByName(QStringLiteral("AMOUNT"))->Index).toInt(),
                     b.Qry.RowValue(row, b.Qry.FieldByName(QStringLiteral("REC"))->Index).toInt());
        if (!keysAsReached)
            return;

        // Counted, then three rows stored and one removed elsewhere before
        // the keys are reached: the walk finds the list as it now stands.
        for (TQuery *q : {&a.Qry, &b.Qry}) {
            q->Close();
            q->Open();
        }
        const int counted = b.Qry.RecordCount();
        QCOMPARE(counted, a.Qry.RecordCount());
        for (const auto &[rec, name] : {std::pair{1001, "ann 3"}, {1002, "Zz new"}, {1003, "bo 5"}})
            a.Db.ExecSQL(QStringLiteral("INSERT INTO T (REC, USERNAME, NAME, AMOUNT) VALUES (:R, 'ADMIN', :N, 9)"),
                         {{QStringLiteral("R"), rec}, {QStringLiteral("N"), QString::fromLatin1(name)}});
        // A row the list has not reached yet.
        QVERIFY(!b.Qry.RowLoaded(200));
        a.Db.ExecSQL(QStringLiteral("DELETE FROM T WHERE REC = :R"),
                     {{QStringLiteral("R"), a.Qry.RowValue(200, a.Qry.FieldByName(QStringLiteral("REC"))->Index)}});
        a.Tx.CommitRetaining();
        b.Tx.CommitRetaining();
        a.Qry.Close();
        a.Qry.Open();
        QCOMPARE(rows(b.Qry), rows(a.Qry));
        QCOMPARE(b.Qry.RecordCount(), counted + 2);
        QVERIFY(b.Qry.Locate(QStringLiteral("NAME"), QStringLiteral("zz n"), true, true));
        QCOMPARE(b.Qry.FieldByName(QStringLiteral("REC"))->AsInteger(), 1002);
    }

    void parametersSelectRows()
    {
        const QString name = NewLocalDatabase();
        TStation a(name);
        a.Qry.Open();
        a.Add(1, QStringLiteral("O'Brien; DROP TABLE T"), QStringLiteral("1"));
        a.Add(2, QStringLiteral("Bob"), QStringLiteral("1"));
        TQuery q;
        q.Database = &a.Db;
        q.SetSQL(QStringLiteral("SELECT REC FROM T WHERE NAME = :Name OR REC = :REC + 100"));
        q.ParamByName(QStringLiteral("name")) = QStringLiteral("O'Brien; DROP TABLE T");
        q.ParamByName(QStringLiteral("Rec")) = 0;
        q.Open();
        QCOMPARE(q.RecordCount(), 1);
        QCOMPARE(q.FieldByName(QStringLiteral("REC"))->AsInteger(), 1);
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, q.ParamByName(QStringLiteral("Missing")));
    }

    void gridEditsPostThroughTheDataSet()
    {
        Testing::TDialogRecorder dialogs;
        const QString name = NewLocalDatabase();
        TStation a(name), b(name);
        a.Qry.Open();
        a.Add(1, QStringLiteral("Ann"), QStringLiteral("1"));
        a.Add(2, QStringLiteral("Bob"), QStringLiteral("2"));
        TDataSource src(QStringLiteral("TSrc"));
        src.SetDataSet(&a.Qry);
        TDBGrid grid;
        grid.SetDataSource(&src);
        TDataSetModel *m = grid.DataModel();
        QCOMPARE(m->rowCount(), 2);
        const int nameCol = [&] {
            for (int c = 0; c < m->columnCount(); ++c)
                if (m->FieldOfColumn(c)->FieldName == u"NAME")
                    return c;
            return -1;
        }();
        QVERIFY(nameCol >= 0);
        QCOMPARE(m->headerData(nameCol, Qt::Horizontal).toString(), QStringLiteral("NAME"));

        a.Events.clear();
        QVERIFY(m->setData(m->index(0, nameCol), QStringLiteral("Annie")));
        QCOMPARE(a.Events, (QStringList{"AfterScroll:1", "BeforeEdit", "BeforePost", "AfterPost"}));
        QCOMPARE(Stored(b.Db), (QStringList{"1:Annie:1.00", "2:Bob:2.00"}));
        QCOMPARE(m->data(m->index(0, nameCol)).toString(), QStringLiteral("Annie"));

        // Selecting a row in the grid moves the dataset, and the other way round.
        grid.setCurrentIndex(m->index(1, nameCol));
        QCOMPARE(a.Qry.RecNo(), 2);
        a.Qry.First();
        QCOMPARE(grid.currentIndex().row(), 0);

        // A refusing handler stores nothing and shows nothing.
        a.Qry.BeforePost = [](TDataSet &) { Abort(); };
        QVERIFY(!m->setData(m->index(1, nameCol), QStringLiteral("Refused")));
        QVERIFY(dialogs.Shown.isEmpty());
        a.Qry.Cancel();
        // A failing handler's message reaches the user.
        a.Qry.BeforePost = [](TDataSet &) { throw EDatabaseError(QStringLiteral("Invalid time value!")); };
        QVERIFY(!m->setData(m->index(1, nameCol), QStringLiteral("Bad")));
        QCOMPARE(dialogs.Texts(), QStringList{"Invalid time value!"});
        a.Qry.Cancel();
        QCOMPARE(Stored(b.Db), (QStringList{"1:Annie:1.00", "2:Bob:2.00"}));
    }

    // A stored row shows what the database kept (an amount rounded to its
    // column, a default), read back by the refresh statement or returned
    // by the insert itself; a row the insert returned needs no refresh.
    void storedRowShowsWhatTheDatabaseKept_data()
    {
        QTest::addColumn<bool>("returning");
        QTest::newRow("read back by the refresh") << false;
        QTest::newRow("returned by the insert") << true;
    }
    void storedRowShowsWhatTheDatabaseKept()
    {
        QFETCH(bool, returning);
        const QString name = NewLocalDatabase();
        TStation a(name);
        {
            TDatabase db;
            db.DatabaseName = name;
            db.UserName = QStringLiteral("SYSDBA");
            db.Open();
            db.ExecSQL(QStringLiteral("ALTER TABLE T ALTER COLUMN NAME SET DEFAULT 'none'"));
        }
        a.Upd.InsertSQL = QStringLiteral("INSERT INTO T (REC, USERNAME, AMOUNT) VALUES (:REC, :USERNAME, :AMOUNT)");
        if (returning) {
            a.Upd.InsertSQL += QStringLiteral(" RETURNING REC, USERNAME, NAME, AMOUNT");
            a.Upd.RefreshSQL = QStringLiteral("SELECT * FROM NoSuchTable WHERE REC = :REC");
        }
        a.Qry.Open();
        // The second store is in a new transaction, its statement prepared again.
        for (int rec : {1, 2}) {
            if (rec > 1)
                a.Tx.CommitRetaining();
            a.Qry.Append();
            a.Qry.FieldByName(QStringLiteral("REC"))->SetAsInteger(rec);
            a.Qry.FieldByName(QStringLiteral("USERNAME"))->SetAsString(QStringLiteral("ADMIN"));
            a.Qry.FieldByName(QStringLiteral("AMOUNT"))->SetAsFloat(12.345 * rec);
            a.Qry.Post();
            QVERIFY2(!a.Events.join(u' ').contains(QStringLiteral("error:")), qPrintable(a.Events.join(u'\n')));
            QCOMPARE(a.Qry.FieldByName(QStringLiteral("REC"))->AsInteger(), rec);
            QCOMPARE(a.Qry.FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("none"));
            QCOMPARE(a.Qry.FieldByName(QStringLiteral("AMOUNT"))->DisplayText(),
                     rec == 1 ? QStringLiteral("12.35") : QStringLiteral("24.69"));
        }
        QCOMPARE(Stored(a.Db), (QStringList{"1:none:12.35", "2:none:24.69"}));
    }

    // The server goes away under two workstations and comes back: a store
    // during the outage keeps the typing (pending, not stored) and says so
    // once; each workstation reconnects by itself and stores what waited,
    // and stores go on afterwards.
    void serverOutageCostsNothingTyped()
    {
        const Testing::TPeers p = Testing::Peers();
        REQUIRE_PEER(p.HasFirebird(), "Firebird server");
        const QString target = NewServerDatabase(p, QStringLiteral("outage"));
        const QString path = target.section(u':', 1);
        Testing::TServerOutage server(p.FbHost, p.FbPort);
        Testing::TDialogRecorder said;
        TStation a(server.Address(path), p.FbUser, p.FbPassword), b(server.Address(path), p.FbUser, p.FbPassword);
        for (TStation *s : {&a, &b}) {
            s->Db.ReconnectWhenLost = true;
            s->Db.RetrySeconds = 1;
            s->Db.LostNotice = QStringLiteral("lost:") + s->Db.DatabaseName;
            s->Db.BackNotice = QStringLiteral("back");
            s->Qry.Open();
        }
        TDatabase direct;
        direct.DatabaseName = target;
        direct.UserName = p.FbUser;
        direct.Password = p.FbPassword;
        direct.Open();

        a.Add(1, QStringLiteral("Ann"), QStringLiteral("1"));
        server.Stop();
        a.Add(2, QStringLiteral("Bea"), QStringLiteral("2"));
        a.Add(3, QStringLiteral("Cy"), QStringLiteral("3"));
        b.Add(4, QStringLiteral("Dee"), QStringLiteral("4"));
        QVERIFY(a.Db.Lost() && b.Db.Lost());
        QVERIFY(a.Qry.UpdatesPending() && b.Qry.UpdatesPending());
        // Shown as typed, told once a workstation, no box.
        QCOMPARE(a.Qry.RecordCount(), 3);
        QCOMPARE(said.Texts().count(QStringLiteral("lost:") + a.Db.DatabaseName), 2);
        for (const TDialogRequest &r : said.Shown)
            QVERIFY2(Dialogs::IsNotice(r), qPrintable(r.text));
        QCOMPARE(Stored(direct), QStringList{"1:Ann:1.00"});

        server.Start();
        QTRY_VERIFY_WITH_TIMEOUT(!a.Db.Lost() && !b.Db.Lost() && !a.Qry.UpdatesPending() && !b.Qry.UpdatesPending(),
                                 20000);
        QCOMPARE(Stored(direct), (QStringList{"1:Ann:1.00", "2:Bea:2.00", "3:Cy:3.00", "4:Dee:4.00"}));
        QCOMPARE(said.Texts().count(QStringLiteral("back")), 2);
        a.Events.clear();
        b.Events.clear();
        a.Add(5, QStringLiteral("Eve"), QStringLiteral("5"));
        QVERIFY(b.Qry.Locate(QStringLiteral("REC"), 4));
        b.Qry.Edit();
        b.Qry.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("Deb"));
        b.Qry.Post();
        QVERIFY2(!(a.Events + b.Events).join(u' ').contains(QStringLiteral("error:")),
                 qPrintable((a.Events + b.Events).join(u'\n')));
        QCOMPARE(Stored(direct), (QStringList{"1:Ann:1.00", "2:Bea:2.00", "3:Cy:3.00", "4:Deb:4.00", "5:Eve:5.00"}));
        a.Db.Close();
        b.Db.Close();
        direct.Close();
        DropServerDatabase(p, target);
    }

    // A field with a least value refuses less typed text, naming the column
    // by its title; the row keeps its value.
    void fieldRefusesLessThanItsLeast_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored");
        QTest::newRow("negative") << "-1.5" << "'-1.5' is not a valid value for field 'MONEY'" << "1.00";
        QTest::newRow("letters") << "abc" << "'abc' is not a valid value for field 'MONEY'" << "1.00";
        QTest::newRow("least") << "0" << QString() << "0.00";
        QTest::newRow("empty") << "" << QString() << "";
    }
    void fieldRefusesLessThanItsLeast()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        Testing::TDialogRecorder dialogs;
        const QString name = NewLocalDatabase();
        TStation a(name), b(name);
        a.Qry.Open();
        a.Add(1, QStringLiteral("Ann"), QStringLiteral("1"));
        TField *amount = a.Qry.FieldByName(QStringLiteral("AMOUNT"));
        amount->DisplayLabel = QStringLiteral("MONEY");
        amount->MinValue = 0;

        TDataSource src(QStringLiteral("TSrc"));
        src.SetDataSet(&a.Qry);
        TDBGrid grid;
        grid.SetDataSource(&src);
        TDataSetModel *m = grid.DataModel();
        int col = 0;
        while (m->FieldOfColumn(col) != amount)
            ++col;
        QCOMPARE(m->setData(m->index(0, col), typed), message.isEmpty());
        QCOMPARE(dialogs.Texts(), message.isEmpty() ? QStringList() : QStringList{message});
        a.Qry.Cancel();
        QCOMPARE(Stored(b.Db), QStringList{QStringLiteral("1:Ann:") + stored});
    }
    // Typed values past what their column holds are refused in words and
    // nothing is stored: no number wraps into another, a text's length
    // counts characters, not the bytes of their encoding.
    void typedValuePastItsColumnIsRefused_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored");
        const QString e40(40, QChar(0x00E9));
        QTest::newRow("money at most") << "AMOUNT"
                                       << "9999999.99" << QString() << "1:Ann:9999999.99";
        QTest::newRow("money past") << "AMOUNT"
                                    << "10000000"
                                    << "10000000 is too large for \"AMOUNT\": it holds at most 9,999,999.99."
                                    << "1:Ann:1.00";
        QTest::newRow("money where it wrapped")
            << "AMOUNT"
            << "21474836.48"
            << "21474836.48 is too large for \"AMOUNT\": it holds at most 9,999,999.99."
            << "1:Ann:1.00";
        QTest::newRow("money below") << "AMOUNT"
                                     << "-10000000.00"
                                     << "-10000000.00 is too small for \"AMOUNT\": it holds at least -9,999,999.99."
                                     << "1:Ann:1.00";
        QTest::newRow("money past every number") << "AMOUNT"
                                                 << "1e30"
                                                 << "1e30 is too large for \"AMOUNT\": it holds at most 9,999,999.99."
                                                 << "1:Ann:1.00";
        QTest::newRow("whole number past") << "REC"
                                           << "99999999999"
                                           << "99999999999 is too large for \"REC\": it holds at most 2,147,483,647."
                                           << "1:Ann:1.00";
        QTest::newRow("whole number below") << "REC"
                                            << "-2147483649"
                                            << "-2147483649 is too small for \"REC\": it holds at least -2,147,483,648."
                                            << "1:Ann:1.00";
        QTest::newRow("whole number at most") << "REC"
                                              << "2147483647" << QString() << "2147483647:Ann:1.00";
        QTest::newRow("text of 40 wide characters") << "NAME" << e40 << QString() << "1:" + e40 + ":1.00";
        QTest::newRow("text past") << "NAME" << e40 + u'x' << "\"NAME\" takes at most 40 characters; this has 41."
                                   << "1:Ann:1.00";
    }
    void typedValuePastItsColumnIsRefused()
    {
        QFETCH(QString, column);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        Testing::TDialogRecorder dialogs;
        const QString name = NewLocalDatabase();
        TStation a(name), b(name);
        a.Qry.Open();
        a.Add(1, QStringLiteral("Ann"), QStringLiteral("1"));
        TField *f = a.Qry.FieldByName(column);

        TDataSource src(QStringLiteral("TSrc"));
        src.SetDataSet(&a.Qry);
        TDBGrid grid;
        grid.SetDataSource(&src);
        TDataSetModel *m = grid.DataModel();
        int col = 0;
        while (m->FieldOfColumn(col) != f)
            ++col;
        QCOMPARE(m->setData(m->index(0, col), typed), message.isEmpty());
        QCOMPARE(dialogs.Texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(Stored(b.Db), QStringList{stored});
    }
    // A date box takes no date the calendar lacks: typed, 02/31/26 is
    // refused in words and the field keeps its date; a real one is taken.
    void dateBoxRefusesAnImpossibleDate_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QDate>("field");
        QTest::newRow("31 February") << "02/31/26"
                                     << "02/31/26 is not a date, so it was not taken; the date stays 05/05/26."
                                     << QDate(2026, 5, 5);
        QTest::newRow("without separators") << "043026" << QString() << QDate(2026, 4, 30);
        QTest::newRow("31 April") << "043126"
                                  << "043126 is not a date, so it was not taken; the date stays 05/05/26."
                                  << QDate(2026, 5, 5);
        QTest::newRow("29 February of a common year")
            << "02/29/27"
            << "02/29/27 is not a date, so it was not taken; the date stays 05/05/26." << QDate(2026, 5, 5);
        QTest::newRow("29 February of a leap year") << "02/29/28" << QString() << QDate(2028, 2, 29);
    }
    void dateBoxRefusesAnImpossibleDate()
    {
        QFETCH(QString, typed);
        QFETCH(QString, said);
        QFETCH(QDate, field);
        Testing::TDialogRecorder dialogs;
        TStation a(NewDateDatabase());
        a.Qry.Open();
        a.Add(1, QStringLiteral("Ann"), QStringLiteral("1"));
        a.Qry.Edit();
        a.Qry.FieldByName(QStringLiteral("BDATE"))->SetAsDate(QDate(2026, 5, 5));
        TDataSource src(QStringLiteral("TSrc"));
        src.SetDataSet(&a.Qry);
        QDateEdit box;
        box.setDisplayFormat(QStringLiteral("MM/dd/yy"));
        TFieldLink::Bind(&box, &src, QStringLiteral("BDATE"));
        QCOMPARE(box.date(), QDate(2026, 5, 5));
        box.setCurrentSection(QDateTimeEdit::MonthSection);
        QTest::keyClicks(&box, typed);
        QCOMPARE(dialogs.Texts(), said.isEmpty() ? QStringList() : QStringList{said});
        QCOMPARE(a.Qry.FieldByName(QStringLiteral("BDATE"))->AsDate(), field);
        QCOMPARE(box.date(), field);
    }
    // A grid shows the short date "MM/dd/yy"; its editor opens with the
    // whole year, and text read back as shown never moves a stored date to
    // another century.
    void dateKeepsItsCenturyThroughTheGrid_data()
    {
        QTest::addColumn<QDate>("stored");
        QTest::addColumn<QString>("typed"); // empty: the editor's own text
        QTest::addColumn<QDate>("kept");
        QTest::newRow("birth year shown") << QDate(1950, 5, 1) << QString() << QDate(1950, 5, 1);
        QTest::newRow("far future shown") << QDate(2099, 1, 2) << QString() << QDate(2099, 1, 2);
        QTest::newRow("two digits, this century")
            << QDate(1950, 5, 1) << QStringLiteral("12/19/26") << QDate(2026, 12, 19);
        QTest::newRow("two digits, far ahead is past")
            << QDate(2026, 1, 1) << QStringLiteral("3/4/61") << QDate(1961, 3, 4);
        QTest::newRow("whole year") << QDate(2026, 1, 1) << QStringLiteral("03/04/1961") << QDate(1961, 3, 4);
        QTest::newRow("display text of old date")
            << QDate(1948, 7, 9) << QStringLiteral("07/09/48") << QDate(1948, 7, 9);
    }
    void dateKeepsItsCenturyThroughTheGrid()
    {
        QFETCH(QDate, stored);
        QFETCH(QString, typed);
        QFETCH(QDate, kept);
        TStation a(NewDateDatabase());
        a.Upd.ModifySQL = QStringLiteral("UPDATE T SET NAME = :NAME, BDATE = :BDATE "
                                         "WHERE REC = :OLD_REC AND USERNAME = :OLD_USERNAME");
        a.Qry.Open();
        a.Add(1, QStringLiteral("Ann"), QStringLiteral("1"));
        a.Qry.Edit();
        a.Qry.FieldByName(QStringLiteral("BDATE"))->SetAsDate(stored);
        a.Qry.Post();
        TDataSource src(QStringLiteral("TSrc"));
        src.SetDataSet(&a.Qry);
        TDBGrid grid;
        grid.SetDataSource(&src);
        TDataSetModel *m = grid.DataModel();
        const int col = ColumnOf(m, QStringLiteral("BDATE"));
        QVERIFY(col >= 0);
        QCOMPARE(m->data(m->index(0, col)).toString(), stored.toString(QStringLiteral("MM/dd/yy")));
        QCOMPARE(m->data(m->index(0, col), Qt::EditRole).toString(), stored.toString(QStringLiteral("MM/dd/yyyy")));
        QVERIFY(
            m->setData(m->index(0, col), typed.isEmpty() ? m->data(m->index(0, col), Qt::EditRole) : QVariant(typed)));
        QCOMPARE(a.Qry.FieldByName(QStringLiteral("BDATE"))->AsDate(), kept);
        QCOMPARE(DateFromText(QStringLiteral("2/30/26")), QDate());
    }

    // A date typed into a grid's cell: a two-digit year is read from 1950 on,
    // a four-digit one as typed; the column shows the short date or its own
    // form, and its editor opens on the whole date.
    void dateTypedIntoACell_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("stored");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("shown");
        QTest::newRow("two digits, this century") << "12/31/26" << QDate(2026, 12, 31) << ""
                                                  << "12/31/26";
        QTest::newRow("two digits, last before 2050") << "1/5/49" << QDate(2049, 1, 5) << ""
                                                      << "01/05/49";
        QTest::newRow("two digits, first of 1950") << "1/5/50" << QDate(1950, 1, 5) << ""
                                                   << "01/05/50";
        QTest::newRow("four digits of 1926") << "12/31/1926" << QDate(1926, 12, 31) << ""
                                             << "12/31/26";
        QTest::newRow("month and day in two digits") << "1/5/2026" << QDate(2026, 1, 5) << "MM/dd/yyyy"
                                                     << "01/05/2026";
        QTest::newRow("its own form typed back") << "01/05/2026" << QDate(2026, 1, 5) << "MM/dd/yyyy"
                                                 << "01/05/2026";
        QTest::newRow("two-digit form, this century") << "12/31/26" << QDate(2026, 12, 31) << "MM/dd/yy"
                                                      << "12/31/26";
    }
    void dateTypedIntoACell()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, stored);
        QFETCH(QString, format);
        QFETCH(QString, shown);
        TStation a(NewDateDatabase());
        a.Qry.Open();
        a.Add(1, QStringLiteral("Ann"), QStringLiteral("1"));
        a.Upd.ModifySQL =
            QStringLiteral("UPDATE T SET BDATE = :BDATE WHERE REC = :OLD_REC AND USERNAME = :OLD_USERNAME");
        a.Qry.FieldByName(QStringLiteral("BDATE"))->DisplayFormat = format;
        TDataSource src(QStringLiteral("TSrc"));
        src.SetDataSet(&a.Qry);
        TDBGrid grid;
        grid.SetDataSource(&src);
        TDataSetModel *m = grid.DataModel();
        const int col = ColumnOf(m, QStringLiteral("BDATE"));
        QVERIFY(col >= 0);
        QVERIFY(m->setData(m->index(0, col), typed));
        QCOMPARE(a.Qry.FieldByName(QStringLiteral("BDATE"))->AsDate(), stored);
        QCOMPARE(m->data(m->index(0, col), Qt::DisplayRole).toString(), shown);
        // The editor holds the year whole, so a cell left as it opened keeps its date.
        const QString edit = m->data(m->index(0, col), Qt::EditRole).toString();
        QCOMPARE(edit, stored.toString(QStringLiteral("MM/dd/yyyy")));
        QVERIFY(m->setData(m->index(0, col), edit));
        QCOMPARE(a.Qry.FieldByName(QStringLiteral("BDATE"))->AsDate(), stored);
    }

    // What the engine refuses as too long or too large reaches the user in
    // words, not in the engine's.
    void engineRefusalOfAValueInWords()
    {
        const QString name = NewLocalDatabase();
        TStation a(name);
        const auto refusal = [&a](const QString &sql, const QVariantHash &params) {
            try {
                a.Db.ExecSQL(sql, params);
            } catch (const EDatabaseError &e) {
                return e.Message;
            }
            return QString();
        };
        QCOMPARE(refusal(QStringLiteral("INSERT INTO T (REC, USERNAME, NAME) VALUES (1, 'A', :Name)"),
                         {{QStringLiteral("Name"), QString(41, QChar(0x00E9))}}),
                 QStringLiteral("A text is longer than its field holds (at most 40 characters; this one has 41), so "
                                "nothing was stored."));
        QCOMPARE(refusal(QStringLiteral(
                             "INSERT INTO T (REC, USERNAME, AMOUNT) VALUES (2, 'A', CAST(:Big AS BIGINT) * 100000)"),
                         {{QStringLiteral("Big"), qlonglong(1) << 50}}),
                 QStringLiteral("A number is larger than its field holds, so nothing was stored."));
    }
};

QTEST_MAIN(TestDataSet)
#include "test_dataset.moc"
