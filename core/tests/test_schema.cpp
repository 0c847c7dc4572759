// The local database as scripts/makedb builds it from core/schema/: every
// table, keys that refuse duplicates, money to the cent past 9,999.99, flags
// that read false when never set, the highest key found through a descending
// index, rights through the role only, and the build itself on the embedded
// engine and on a Firebird server.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include "platform/DataSetU.h"
#include "testing/FixtureU.h"

namespace {

// The connection user's defaults and the role the database grants to.
const QString kUser = QStringLiteral("QUORVEL");
// TConn takes it by default and the dataset-layer test sets it on its TDatabase; buildsOnTheServer
// passes another one to see the connection refused.
const QString kPassword = QStringLiteral("k7wq3m");
// In capitals because rightsGoToTheRoleOnly compares it with the name the engine keeps in its
// catalogue, where unquoted names are stored in upper case. The query there repeats the name as a
// literal, so the two must change together.
const QString kRole = QStringLiteral("BRENNICK_DB");

// Every local table.
const QStringList kTables = {
    QStringLiteral("Events"),        QStringLiteral("EClasses"),       QStringLiteral("EClassesDet"),
    QStringLiteral("Classes"),       QStringLiteral("ClassesDet"),     QStringLiteral("AppClasses"),
    QStringLiteral("AppClassesDet"), QStringLiteral("Ctrls"),          QStringLiteral("Associations"),
    QStringLiteral("Apps"),          QStringLiteral("EItems"),         QStringLiteral("PlayType"),
    QStringLiteral("Schedule"),      QStringLiteral("Topics"),         QStringLiteral("BannerAds"),
    QStringLiteral("Riders"),        QStringLiteral("Rides"),          QStringLiteral("Scores"),
    QStringLiteral("TDraw"),         QStringLiteral("Handicap"),       QStringLiteral("Headers"),
    QStringLiteral("Healers"),       QStringLiteral("Comments"),       QStringLiteral("AllNames"),
    QStringLiteral("Horses"),        QStringLiteral("Children"),       QStringLiteral("Mail"),
    QStringLiteral("Members"),       QStringLiteral("MembersDet"),     QStringLiteral("MbrResults"),
    QStringLiteral("MbrResultsDet"), QStringLiteral("MbrResultsTime"), QStringLiteral("Journal"),
    QStringLiteral("CkDetail"),      QStringLiteral("GJEntry"),        QStringLiteral("Journal1099"),
    QStringLiteral("Payments"),      QStringLiteral("Payouts"),        QStringLiteral("MemoVal"),
    QStringLiteral("Accounts"),      QStringLiteral("DefAccounts"),    QStringLiteral("Vendors"),
    QStringLiteral("VendorParts"),   QStringLiteral("Orders"),         QStringLiteral("OrdersDet"),
    QStringLiteral("Received"),      QStringLiteral("Inventory"),      QStringLiteral("Sections"),
    QStringLiteral("Rules"),         QStringLiteral("RulePoints"),     QStringLiteral("Rankings"),
    QStringLiteral("Formats"),       QStringLiteral("Places"),         QStringLiteral("Games"),
    QStringLiteral("Teams"),         QStringLiteral("Rosters"),        QStringLiteral("Parks"),
    QStringLiteral("FieldsQry"),     QStringLiteral("Setup"),          QStringLiteral("SetupDet"),
    QStringLiteral("BKUsers"),       QStringLiteral("Config"),         QStringLiteral("SysData"),
    QStringLiteral("UserAssoc"),     QStringLiteral("UserEvents"),     QStringLiteral("UserClasses"),
    QStringLiteral("UserRounds"),    QStringLiteral("SQLquery"),       QStringLiteral("Version"),
    QStringLiteral("BKVersion"),     QStringLiteral("AdsList"),        QStringLiteral("PlayList"),
    QStringLiteral("PlayListDet"),   QStringLiteral("HiLites"),        QStringLiteral("Media"),
    QStringLiteral("Wire"),          QStringLiteral("Cameras"),        QStringLiteral("CameraUrl"),
    QStringLiteral("Images"),        QStringLiteral("NameCounts")};

// The key columns read for the highest value besides every table's REC.
const QList<std::pair<QString, QString>> kOtherKeys = {
    {QStringLiteral("AllNames"), QStringLiteral("RIDERID")}, {QStringLiteral("Events"), QStringLiteral("EVENT")},
    {QStringLiteral("Teams"), QStringLiteral("TEAMID")},     {QStringLiteral("Vendors"), QStringLiteral("VENDID")},
    {QStringLiteral("Rules"), QStringLiteral("RULE")},       {QStringLiteral("Sections"), QStringLiteral("SECTION")},
    {QStringLiteral("Orders"), QStringLiteral("PO")},        {QStringLiteral("BKUsers"), QStringLiteral("USERID")}};

// The source directory is a macro joined to the rest by literal concatenation, so the build must
// define it as a quoted string.
QString MakeDb()
{
    return QStringLiteral(BRENNICK_SOURCE_DIR "/scripts/makedb");
}

// Code stays -1 when the program never started, timed out or crashed. A test that wants success
// therefore asks for 0, and one that wants a refusal asks for anything else and then checks Output
// for the reason.
struct TRun {
    int Code = -1;
    QString Output;
};

// Runs a program to its end and blocks meanwhile. A bare name such as isql-fb is looked up on the
// PATH; scripts are given by full path.
TRun Run(const QString &program, const QStringList &args, const QByteArray &input = QByteArray())
{
    QProcess p;
    // Both streams land in Output, so a message is found wherever the program writes it, and an
    // empty Output means that neither stream carried anything.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    TRun r;
    if (!p.waitForStarted(10000)) {
        r.Output = QStringLiteral("cannot start ") + program;
        return r;
    }
    p.write(input);
    // Signals end of input once the buffered text is written. A program that reads its standard
    // input, as isql-fb does here, would otherwise wait for more until the timeout.
    p.closeWriteChannel();
    // Five minutes leave room for a whole database build. After a timeout the process is killed
    // and waited for again, so that it is gone before the QProcess object is destroyed.
    if (!p.waitForFinished(300000)) {
        p.kill();
        p.waitForFinished();
    }
    r.Output = QString::fromUtf8(p.readAll());
    // exitCode() means something only after a normal exit; a killed or crashed program is reported
    // as -1.
    r.Code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return r;
}

// isql-fb on an embedded database file, as SYSDBA; the file must not be open
// in this process (the embedded engine holds it exclusively).
TRun Isql(const QString &path, const QString &script)
{
    // The script itself connects, so the path stands inside a quoted SQL string and must hold no
    // apostrophe. Both values go into one arg() call: a percent sign in the script is then not
    // taken for a placeholder.
    const QString sql = QStringLiteral("CONNECT '%1';\n%2\n").arg(path, script);
    return Run(QStringLiteral("isql-fb"),
               {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-ch"),
                QStringLiteral("UTF8")},
               sql.toUtf8());
}

// One connection as the program makes it: the connection user with the role.
class TConn {
public:
    // Opens at once and never throws: the outcome is in Open and Error, which a test checks before
    // it uses the connection. An empty role connects the same user without any role.
    explicit TConn(const QString &database, const QString &role = kRole, const QString &password = kPassword)
        : Name(QStringLiteral("schema%1").arg(++Count))
    {
        // This handle is local to the constructor. The other methods fetch the connection again by
        // Name, so no handle outlives a call and the destructor can remove the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), Name);
        db.setDatabaseName(database);
        db.setUserName(kUser);
        db.setPassword(password);
        QStringList opts{QStringLiteral("ISC_DPB_LC_CTYPE=UTF8")};
        // Without this option the session has only what is granted to the user himself or to
        // PUBLIC, which is what rightsGoToTheRoleOnly needs for its second connection.
        if (!role.isEmpty())
            opts << QStringLiteral("ISC_DPB_SQL_ROLE_NAME=") + role;
        db.setConnectOptions(opts.join(u';'));
        Open = db.open();
        Error = db.lastError().text();
    }
    // Closing gives the database file free, which is why tests put a TConn in its own block before
    // isql-fb, makedb or a TDatabase opens the same file. The temporary handle is gone at the end
    // of the first statement, so removeDatabase() finds the connection unused; false keeps
    // database() from opening it again.
    ~TConn()
    {
        QSqlDatabase::database(Name, false).close();
        QSqlDatabase::removeDatabase(Name);
    }

    // One statement with positional values; the database's message on failure.
    bool Exec(const QString &sql, const QVariantList &values = {}, QString *error = nullptr)
    {
        // With no transaction begun, each statement is committed on its own: a stored row is there
        // for the next connection, and a refused statement leaves the earlier ones in place.
        QSqlQuery q(QSqlDatabase::database(Name, false));
        // A wrong table or column name already fails here, before any value is bound; the caller
        // gets the message in the same way as from a failed exec().
        if (!q.prepare(sql)) {
            if (error)
                *error = q.lastError().text();
            return false;
        }
        for (const QVariant &v : values)
            q.addBindValue(v);
        const bool ok = q.exec();
        // On success error keeps what it held before, so its text counts only after a false
        // result.
        if (!ok && error)
            *error = q.lastError().text();
        return ok;
    }

    // Every row's columns, numbers exact (NUMERIC as text).
    QList<QVariantList> Rows(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q(QSqlDatabase::database(Name, false));
        // Has to be set before the query runs. Numbers would otherwise come as doubles, and
        // amounts such as 12345.67 could not be compared as exact text.
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        QList<QVariantList> rows;
        if (!q.prepare(sql)) {
            // A failed query is written to the test log and returns an empty list, just like a
            // query that finds no row. The log is where the two can be told apart.
            qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
            return rows;
        }
        for (const QVariant &v : values)
            q.addBindValue(v);
        if (!q.exec()) {
            qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
            return rows;
        }
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i);
            rows << row;
        }
        return rows;
    }

    // The first column of the first row. Without a row, or after a failure, it is an invalid
    // QVariant: isNull() is then true and toInt() gives 0.
    QVariant Value(const QString &sql, const QVariantList &values = {})
    {
        const auto rows = Rows(sql, values);
        return rows.isEmpty() ? QVariant() : rows.first().value(0);
    }

    // Runs a statement without placeholder processing (PSQL blocks use ":name").
    bool ExecRaw(const QString &sql, QString *error = nullptr)
    {
        QSqlQuery q(QSqlDatabase::database(Name, false));
        const bool ok = q.exec(sql);
        if (!ok && error)
            *error = q.lastError().text();
        return ok;
    }

    // False until the constructor has tried to connect; false afterwards means refused, with the
    // reason in Error.
    bool Open = false;
    QString Error;

private:
    QString Name;
    // Shared by all objects and only counted up, giving schema1, schema2 and so on. addDatabase()
    // replaces an existing connection of the same name, so a name must not come back while it is
    // in use.
    static inline int Count = 0;
};

// The value list for a statement whose number of columns comes from the test data: 3 gives "?, ?,
// ?", 0 an empty string.
QString Placeholders(int n)
{
    QStringList l;
    for (int i = 0; i < n; ++i)
        l << QStringLiteral("?");
    return l.join(QStringLiteral(", "));
}

// Gives the same text whether a column arrives as bytes, as a text blob like RDB$DEFAULT_SOURCE
// can, or as a string.
QString Text(const QVariant &v)
{
    return v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
}

} // namespace

// Tests do not depend on each other's rows: init() gives each run its own copy of the model
// database in Path. The makedb and server tests leave that copy alone and work on databases they
// build themselves. Whatever is read back with isql-fb needs the connections of this process
// closed first.
class TestSchema : public QObject {
    Q_OBJECT

private:
    // Holds the copies as well as the made and broken directories of the makedb tests, and removes
    // them all when the test object goes.
    QTemporaryDir Dir;
    QString Path; // a fresh copy of the model database for the running test
    // Numbers the files db1.ib, db2.ib and so on, so no copy is written over an earlier one.
    int Copies = 0;

private slots:
    // If this fails, Qt Test runs none of the other tests, so a missing model database is reported
    // once and not by each test.
    void initTestCase()
    {
        QVERIFY(Dir.isValid());
        QVERIFY(QFileInfo::exists(Testing::ModelDatabase()));
    }

    // Qt Test calls this before each test function and also before each data row, so every row of
    // a data-driven test may insert REC 1 into an empty table again.
    void init() { Path = Testing::FreshDatabase(Dir.path(), QStringLiteral("db%1.ib").arg(++Copies)); }

    void everyTableExists()
    {
        TConn c(Path);
        QVERIFY2(c.Open, qPrintable(c.Error));
        QStringList have;
        // Names in the catalogue are padded with blanks, hence TRIM. The system flag can be NULL
        // for user tables, so COALESCE counts NULL as 0; a plain comparison would drop those
        // tables.
        for (const auto &row : c.Rows(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                                     "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0")))
            have << row.value(0).toString();
        QStringList missing;
        for (const QString &t : kTables)
            if (!have.contains(t.toUpper()))
                missing << t;
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u' ')));
        // With nothing missing, equal numbers mean there is no table beyond the list. Views stand
        // in RDB$RELATIONS too, so a new table or view has to be added to kTables; a name listed
        // twice would upset the count.
        QCOMPARE(have.size(), kTables.size());
    }

    // Each row names a table, the columns to fill and three sets of values in the order of those
    // columns. The duplicate repeats only the key under test where it can, so the refusal points
    // at that key; the different row changes one key column, which shows that this column belongs
    // to the key.
    void keysRefuseDuplicates_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QVariantList>("first");
        QTest::addColumn<QVariantList>("duplicate"); // refused
        QTest::addColumn<QVariantList>("different"); // accepted; empty when the table takes no second row

        const QStringList recUser{QStringLiteral("REC"), QStringLiteral("USERNAME")};
        // The four columns that identify a round. Appended to recUser they make six columns, in
        // the order REC, USERNAME, ASSOCIATION, EVENT, ECLASS, ROUND_NUM, and the values must
        // follow it.
        const QStringList scope{QStringLiteral("ASSOCIATION"), QStringLiteral("EVENT"), QStringLiteral("ECLASS"),
                                QStringLiteral("ROUND_NUM")};
        const QStringList event{QStringLiteral("REC"), QStringLiteral("USERNAME"), QStringLiteral("ASSOCIATION"),
                                QStringLiteral("EVENT")};

        // REC is numbered per user in such tables: 1/ANN and 1/BOB live side by side, and only a
        // second 1/ANN is refused.
        QTest::newRow("REC + USERNAME, other user")
            << "Riders" << recUser << QVariantList{1, "ANN"} << QVariantList{1, "ANN"} << QVariantList{1, "BOB"};
        QTest::newRow("REC + USERNAME, other REC")
            << "Journal" << recUser << QVariantList{1, "ANN"} << QVariantList{1, "ANN"} << QVariantList{2, "ANN"};
        // The duplicate has another ASSOCIATION and must still be refused, which shows that REC is
        // the key by itself.
        QTest::newRow("REC alone") << "Teams" << QStringList{QStringLiteral("REC"), QStringLiteral("ASSOCIATION")}
                                   << QVariantList{1, "DEMO"} << QVariantList{1, "OTHER"} << QVariantList{2, "DEMO"};
        QTest::newRow("REC + USERID") << "GJEntry" << QStringList{QStringLiteral("REC"), QStringLiteral("USERID")}
                                      << QVariantList{1, 1} << QVariantList{1, 1} << QVariantList{1, 2};
        QTest::newRow("SECTION + USERNAME")
            << "Sections" << QStringList{QStringLiteral("SECTION"), QStringLiteral("USERNAME")}
            << QVariantList{1, "ANN"} << QVariantList{1, "ANN"} << QVariantList{1, "BOB"};
        // The last list is empty because the table accepts no second row; the test then skips that
        // insert and expects a count of 1.
        QTest::newRow("Setup row 1") << "Setup" << QStringList{QStringLiteral("REC")} << QVariantList{1}
                                     << QVariantList{1} << QVariantList{};
        // REC 2 repeats nothing, so uniqueness cannot refuse it. A rule on the value has to, and
        // its message must contain "violat" as well.
        QTest::newRow("Setup has no row 2")
            << "Setup" << QStringList{QStringLiteral("REC")} << QVariantList{1} << QVariantList{2} << QVariantList{};
        QTest::newRow("Config.ID") << "Config" << QStringList{QStringLiteral("ID")} << QVariantList{"PC1"}
                                   << QVariantList{"PC1"} << QVariantList{"PC2"};
        QTest::newRow("SetupDet.ASSOCIATION") << "SetupDet" << QStringList{QStringLiteral("ASSOCIATION")}
                                              << QVariantList{"DEMO"} << QVariantList{"DEMO"} << QVariantList{"OTHER"};
        // The second row has the same USERID under another UNAME and is refused: the name is no
        // part of the key.
        QTest::newRow("BKUsers.USERID") << "BKUsers" << QStringList{QStringLiteral("USERID"), QStringLiteral("UNAME")}
                                        << QVariantList{1, "ANN"} << QVariantList{1, "BOB"} << QVariantList{2, "BOB"};
        // The following four rows each change one of the four columns. Were ROUND_NUM not in the
        // key, for instance, round 2 of Open would be refused as a duplicate of round 1.
        const QVariantList ctrl{"DEMO", 1, "Open", 1};
        QTest::newRow("Ctrls, other ASSOCIATION")
            << "Ctrls" << scope << ctrl << ctrl << QVariantList{"OTHER", 1, "Open", 1};
        QTest::newRow("Ctrls, other EVENT") << "Ctrls" << scope << ctrl << ctrl << QVariantList{"DEMO", 2, "Open", 1};
        QTest::newRow("Ctrls, other ECLASS") << "Ctrls" << scope << ctrl << ctrl << QVariantList{"DEMO", 1, "Youth", 1};
        QTest::newRow("Ctrls, other ROUND_NUM")
            << "Ctrls" << scope << ctrl << ctrl << QVariantList{"DEMO", 1, "Open", 2};
        // The duplicate takes REC 2, so the REC and USERNAME pair is new and only a unique key on
        // ASSOCIATION and EVENT can refuse it. Event 5 of another association is accepted.
        QTest::newRow("Events, other ASSOCIATION")
            << "Events" << event << QVariantList{1, "ANN", "DEMO", 5} << QVariantList{2, "ANN", "DEMO", 5}
            << QVariantList{2, "ANN", "OTHER", 5};
        // Here the duplicate comes from BOB: two users cannot store the same event of an
        // association either.
        QTest::newRow("Events, other EVENT") << "Events" << event << QVariantList{1, "ANN", "DEMO", 5}
                                             << QVariantList{2, "BOB", "DEMO", 5} << QVariantList{2, "ANN", "DEMO", 6};
        QTest::newRow("EClasses, other ECLASS")
            << "EClasses" << QStringList(event) + QStringList{QStringLiteral("ECLASS")}
            << QVariantList{1, "ANN", "DEMO", 5, "Open"} << QVariantList{2, "ANN", "DEMO", 5, "Open"}
            << QVariantList{2, "ANN", "DEMO", 5, "Youth"};
        QTest::newRow("EClassesDet, other ROUND_NUM")
            << "EClassesDet" << recUser + scope << QVariantList{1, "ANN", "DEMO", 5, "Open", 1}
            << QVariantList{2, "ANN", "DEMO", 5, "Open", 1} << QVariantList{2, "ANN", "DEMO", 5, "Open", 2};
        QTest::newRow("Associations.ASSOCIATION")
            << "Associations" << QStringList(recUser) + QStringList{QStringLiteral("ASSOCIATION")}
            << QVariantList{1, "ANN", "DEMO"} << QVariantList{2, "ANN", "DEMO"} << QVariantList{2, "ANN", "OTHER"};
        // Contestant 7 is refused under OTHER too, since the number is unique across associations.
        // Accounts, in the next row, behaves the other way: account 1000 may exist once in each
        // association.
        QTest::newRow("AllNames.RIDERID over all associations")
            << "AllNames"
            << QStringList(recUser) + QStringList{QStringLiteral("ASSOCIATION"), QStringLiteral("RIDERID")}
            << QVariantList{1, "ANN", "DEMO", 7} << QVariantList{2, "ANN", "OTHER", 7}
            << QVariantList{2, "ANN", "OTHER", 8};
        QTest::newRow("Accounts, ACCOUNT within the association")
            << "Accounts"
            << QStringList(recUser) + QStringList{QStringLiteral("ASSOCIATION"), QStringLiteral("ACCOUNT")}
            << QVariantList{1, "ANN", "DEMO", 1000} << QVariantList{2, "ANN", "DEMO", 1000}
            << QVariantList{2, "ANN", "OTHER", 1000};
    }

    void keysRefuseDuplicates()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, columns);
        QFETCH(QVariantList, first);
        QFETCH(QVariantList, duplicate);
        QFETCH(QVariantList, different);

        TConn c(Path);
        QVERIFY2(c.Open, qPrintable(c.Error));
        // Names cannot be bound as values, so they are written into the statement. For Teams this
        // gives INSERT INTO Teams (REC, ASSOCIATION) VALUES (?, ?), used for all three inserts.
        const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(table, columns.join(QStringLiteral(", ")), Placeholders(int(columns.size())));
        QString error;
        QVERIFY2(c.Exec(insert, first, &error), qPrintable(error));
        QVERIFY2(!c.Exec(insert, duplicate, &error), "the duplicate was stored");
        // Makes sure that the row was refused by a constraint and not, say, for an unknown column.
        // The fragment fits both "violation of PRIMARY or UNIQUE KEY" and "violates CHECK".
        QVERIFY2(error.contains(QStringLiteral("violat"), Qt::CaseInsensitive), qPrintable(error));
        if (!different.isEmpty())
            QVERIFY2(c.Exec(insert, different, &error), qPrintable(error));
        // The refused row has left nothing behind: one row when no different row was tried,
        // otherwise two.
        QCOMPARE(c.Value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt(), different.isEmpty() ? 1 : 2);
    }

    // Amounts are given as text so that no double comes between the test and the column. The
    // largest, 9999999.99, fills nine digits with two of them decimals.
    void moneyKeepsTheCents_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("amount");
        QTest::newRow("contestant winnings") << "AllNames"
                                             << "WINNINGS"
                                             << "12345.67";
        QTest::newRow("winner payment") << "Payouts"
                                        << "AMOUNT"
                                        << "12345.67";
        QTest::newRow("winner payment, largest") << "Payouts"
                                                 << "AMOUNT"
                                                 << "9999999.99";
        QTest::newRow("vendor balance owed") << "Vendors"
                                             << "BALANCE"
                                             << "-12345.67";
    }

    void moneyKeepsTheCents()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, amount);
        TConn c(Path);
        QVERIFY2(c.Open, qPrintable(c.Error));
        // Vendors is keyed by VENDID alone, the other tables of the data by REC and USERNAME. A
        // data row for a table with another key needs its own case here and in keyValues below.
        const QString key =
            table == QStringLiteral("Vendors") ? QStringLiteral("VENDID") : QStringLiteral("REC, USERNAME");
        const QVariantList keyValues = table == QStringLiteral("Vendors") ? QVariantList{1} : QVariantList{1, "ANN"};
        QString error;
        // One placeholder more than there are key values, for the amount. Payouts becomes INSERT
        // INTO Payouts (REC, USERNAME, AMOUNT) VALUES (?, ?, ?).
        QVERIFY2(c.Exec(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (%4)")
                            .arg(table, key, column, Placeholders(int(keyValues.size()) + 1)),
                        keyValues + QVariantList{amount}, &error),
                 qPrintable(error));
        // Compared as text, which Rows() makes exact. The table of the fresh copy holds only the
        // row just stored, so no WHERE is needed.
        QCOMPARE(c.Value(QStringLiteral("SELECT %1 FROM %2").arg(column, table)).toString(), amount);
    }

    // Every two-decimal amount of every table holds nine digits.
    void noMoneyColumnStopsAtTenThousand()
    {
        TConn c(Path);
        QVERIFY2(c.Open, qPrintable(c.Error));
        // A column's type is kept in RDB$FIELDS, reached through RDB$FIELD_SOURCE; scale -2 means
        // two decimals. Precision counts all digits: 6 would end at 9,999.99, while 9 reaches
        // 9,999,999.99.
        const auto rows = c.Rows(
            QStringLiteral("SELECT TRIM(RF.RDB$RELATION_NAME) || '.' || TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_PRECISION "
                           "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                           "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME "
                           "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND F.RDB$FIELD_SCALE = -2"));
        // An empty or far too short list would pass the loop below without checking anything.
        QVERIFY(rows.size() > 60);
        QStringList narrow;
        for (const auto &row : rows)
            if (row.value(1).toInt() < 9)
                narrow << row.value(0).toString();
        QVERIFY2(narrow.isEmpty(), qPrintable(narrow.join(u' ')));
    }

    // Looks at the flags in three ways: the defaults in the catalogue, a row inserted by plain
    // SQL, and a row stored through the dataset layer, whose insert statement names the flags.
    void neverSetFlagReadsFalse()
    {
        {
            // The block closes this connection before the TDatabase further down opens the same
            // file.
            TConn c(Path);
            QVERIFY2(c.Open, qPrintable(c.Error));
            // Every flag of every table defaults to false.
            const auto flags = c.Rows(QStringLiteral(
                "SELECT TRIM(RF.RDB$RELATION_NAME) || '.' || TRIM(RF.RDB$FIELD_NAME), RF.RDB$DEFAULT_SOURCE "
                "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME "
                "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND F.RDB$FIELD_TYPE = 23"));
            // Type 23 is BOOLEAN. The minimum keeps the loop from passing on a list that came back
            // empty. The default is read from the column itself, so one declared only on a domain
            // would be reported as missing.
            QVERIFY(flags.size() > 300);
            QStringList noDefault;
            for (const auto &row : flags)
                if (Text(row.value(1)).simplified().toUpper() != QStringLiteral("DEFAULT FALSE"))
                    noDefault << row.value(0).toString();
            QVERIFY2(noDefault.isEmpty(), qPrintable(noDefault.join(u' ')));

            // A row stored without the flag holds false, not NULL.
            QString error;
            QVERIFY2(c.Exec(QStringLiteral("INSERT INTO AllNames (REC, USERNAME, RIDERID) VALUES (1, 'ANN', 1)"), {},
                            &error),
                     qPrintable(error));
            const QVariant due = c.Value(QStringLiteral("SELECT DUE FROM AllNames WHERE REC = 1"));
            // Also fails when the row is not there, because Value() then returns an invalid
            // QVariant.
            QVERIFY(!due.isNull());
            QCOMPARE(due.typeId(), int(QMetaType::Bool));
            QCOMPARE(due.toBool(), false);
        }

        // Through the dataset layer, with an insert statement that names the
        // flag but a row that never sets it.
        TDatabase db;
        // The transaction is tied to the database object before that has a name or is open; it is
        // started only after Open().
        TTransaction tx(&db);
        db.DatabaseName = Path;
        db.UserName = kUser;
        db.Password = kPassword;
        db.Role = kRole;
        db.Open();
        tx.StartTransaction();
        TUpdateSql upd;
        // A column default applies only when the insert leaves the column out. DUE and PAYBYCHECK
        // are named here, so a NULL bound for them would be stored as NULL; STUDENT is left out
        // and gets its default.
        upd.InsertSQL = QStringLiteral("INSERT INTO AllNames (REC, USERNAME, RIDERID, DUE, PAYBYCHECK) "
                                       "VALUES (:REC, :USERNAME, :RIDERID, :DUE, :PAYBYCHECK)");
        TQuery q;
        q.Database = &db;
        q.Transaction = &tx;
        q.UpdateObject = &upd;
        q.SetSQL(QStringLiteral("SELECT * FROM AllNames ORDER BY REC"));
        q.Open();
        q.Append();
        q.FieldByName(QStringLiteral("REC"))->SetAsInteger(2);
        q.FieldByName(QStringLiteral("USERNAME"))->SetAsString(QStringLiteral("ANN"));
        q.FieldByName(QStringLiteral("RIDERID"))->SetAsInteger(2);
        q.Post();
        QVERIFY(StoreDataSet(q));
        // Opened again so that the values below come from the database and not from the row just
        // edited.
        q.Close();
        q.Open();
        // REC 1 from the plain insert above and REC 2 from the dataset, so the loop checks both
        // ways of storing.
        QCOMPARE(q.RecordCount(), 2);
        for (q.First(); !q.Eof(); q.Next()) {
            QCOMPARE(q.FieldByName(QStringLiteral("DUE"))->AsBoolean(), false);
            QCOMPARE(q.FieldByName(QStringLiteral("PAYBYCHECK"))->AsBoolean(), false);
            QCOMPARE(q.FieldByName(QStringLiteral("STUDENT"))->AsBoolean(), false);
        }
        q.Close();
        db.Close();
    }

    // "The highest key" of every numbered key column is read through a
    // descending index, never by a scan.
    void highestKeyUsesADescendingIndex()
    {
        // Collects the descending indexes and the key columns from the catalogue, has isql-fb
        // print the plan for the highest value of each key, and then checks each plan against the
        // index list.
        QStringList descending;
        QList<std::pair<QString, QString>> keys = kOtherKeys;
        {
            TConn c(Path);
            QVERIFY2(c.Open, qPrintable(c.Error));
            // Index type 1 is descending. Firebird walks an index in one direction only, so an
            // ascending one cannot serve ORDER BY ... DESC.
            for (const auto &row : c.Rows(QStringLiteral("SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES "
                                                         "WHERE RDB$INDEX_TYPE = 1")))
                descending << row.value(0).toString();
            // Takes in each table that has a REC column, so a new table is checked here without
            // being listed.
            for (const auto &row : c.Rows(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATION_FIELDS "
                                                         "WHERE RDB$FIELD_NAME = 'REC' AND RDB$RELATION_NAME "
                                                         "NOT STARTING WITH 'RDB$'")))
                keys.append({row.value(0).toString(), QStringLiteral("REC")});
        }
        QVERIFY(keys.size() > 60);
        // Makes isql-fb print the plan of each statement without running it, so empty tables do
        // for this test.
        QString script = QStringLiteral("SET PLANONLY ON;\n");
        // For Teams and TEAMID the line reads SELECT FIRST 1 TEAMID FROM Teams ORDER BY TEAMID
        // DESC;
        for (const auto &[table, column] : keys)
            script += QStringLiteral("SELECT FIRST 1 %2 FROM %1 ORDER BY %2 DESC;\n").arg(table, column);
        const TRun r = Isql(Path, script);
        QVERIFY2(r.Code == 0, qPrintable(r.Output));
        QStringList plans;
        for (const QString &line : r.Output.split(u'\n'))
            if (line.startsWith(QStringLiteral("PLAN")))
                plans << line.trimmed();
        // The plans are matched to the keys by position below. One missing plan would shift all
        // that follow, so the numbers must agree first.
        QCOMPARE(plans.size(), keys.size());
        // Fits a plan that only walks an index, such as PLAN (RIDERS ORDER PK_RIDERS), and
        // captures the table and the index. A plan with SORT or NATURAL does not fit, because the
        // pattern is anchored at both ends.
        static const QRegularExpression ordered(QStringLiteral("^PLAN \\((\\w+) ORDER (\\w+)\\)$"));
        for (int i = 0; i < keys.size(); ++i) {
            const auto m = ordered.match(plans[i]);
            const QString what = keys[i].first + u'.' + keys[i].second + QStringLiteral(": ") + plans[i];
            QVERIFY2(m.hasMatch(), qPrintable(what));
            QVERIFY2(descending.contains(m.captured(2)), qPrintable(what));
        }
    }

    void highestRecOfManyRowsIsOneProbe()
    {
        {
            TConn c(Path);
            QVERIFY2(c.Open, qPrintable(c.Error));
            QString error;
            QVERIFY2(c.ExecRaw(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN "
                                              "WHILE (I <= 100000) DO BEGIN "
                                              "INSERT INTO Riders (REC, USERNAME, ASSOCIATION, EVENT) "
                                              "VALUES (:I, 'ANN', 'DEMO', 1); I = I + 1; END END"),
                               &error),
                     qPrintable(error));
        }
        // Asked twice: the first asking also reads the table's metadata.
        const QString ask = QStringLiteral("SELECT FIRST 1 REC FROM Riders ORDER BY REC DESC;\n");
        // LIST prints each value beside its column name, which the count of answers below relies
        // on. STATS is switched on only between the two askings, so the figures belong to the
        // second one.
        const TRun r =
            Isql(Path, QStringLiteral("SET LIST ON;\nSET PLAN ON;\n") + ask + QStringLiteral("SET STATS ON;\n") + ask);
        QVERIFY2(r.Code == 0, qPrintable(r.Output));
        QVERIFY2(!r.Output.contains(QStringLiteral("NATURAL")), qPrintable(r.Output));
        // The primary key's own index serves the query; no second index on REC is needed for it.
        QVERIFY2(r.Output.contains(QStringLiteral("PLAN (RIDERS ORDER PK_RIDERS)")), qPrintable(r.Output));
        // Both askings must have answered with the highest number stored.
        QCOMPARE(r.Output.count(QRegularExpression(QStringLiteral("REC\\s+100000"))), 2);
        const auto m = QRegularExpression(QStringLiteral("Fetches = (\\d+)")).match(r.Output);
        QVERIFY2(m.hasMatch(), qPrintable(r.Output));
        // A scan of the table reads over 100,000 records; the probe a handful of pages.
        QVERIFY2(m.captured(1).toInt() < 100, qPrintable(r.Output));
    }

    void rightsGoToTheRoleOnly()
    {
        {
            TConn withRole(Path);
            QVERIFY2(withRole.Open, qPrintable(withRole.Error));
            QString error;
            QVERIFY2(withRole.Exec(QStringLiteral("INSERT INTO Journal (REC, USERNAME) VALUES (1, 'ANN')"), {}, &error),
                     qPrintable(error));
            // Stepping a generator needs a right of its own, apart from those on tables, so it is
            // tried separately.
            QVERIFY(withRole.Value(QStringLiteral("SELECT GEN_ID(TEAMS_REC, 1) FROM RDB$DATABASE")).toInt() > 0);
            // The role holds every right on every table; PUBLIC holds none.
            const auto rights = withRole.Rows(QStringLiteral(
                "SELECT TRIM(P.RDB$USER), COUNT(*) FROM RDB$USER_PRIVILEGES P "
                "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = P.RDB$RELATION_NAME "
                "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND P.RDB$USER IN ('BRENNICK_DB', 'PUBLIC', 'QUORVEL') "
                "GROUP BY 1"));
            // The result is grouped by holder. A single group means that neither PUBLIC nor the
            // user himself holds a right on a table; either would show up as a further row.
            QCOMPARE(rights.size(), 1);
            QCOMPARE(rights[0].value(0).toString(), kRole);
            QCOMPARE(rights[0].value(1).toInt(), 5 * int(kTables.size())); // select, insert, update, delete, references
        }
        // The same user with an empty role. The connection opens, but the rights checked above do
        // not come with it.
        TConn noRole(Path, QString());
        QVERIFY2(noRole.Open, qPrintable(noRole.Error));
        QString error;
        QVERIFY(!noRole.Exec(QStringLiteral("SELECT COUNT(*) FROM Journal"), {}, &error));
        // The reason matters: a statement failing because the table is missing would not prove
        // anything about rights.
        QVERIFY2(error.contains(QStringLiteral("no permission")), qPrintable(error));
    }

    void versionRowIsWritten()
    {
        TConn c(Path);
        QVERIFY2(c.Open, qPrintable(c.Error));
        const auto rows = c.Rows(QStringLiteral("SELECT DBNAME, MAJOR, LASTUPDDT FROM Version"));
        // Exactly one row, so code that reads the version need not choose between several.
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].value(0).toString(), QStringLiteral("Brennick"));
        QCOMPARE(rows[0].value(1).toString(), QStringLiteral("9"));
        const QDateTime built = rows[0].value(2).toDateTime();
        QVERIFY(built.isValid());
        // Only an upper limit, with five seconds of slack between the time stored and the clock
        // read here; how old the model database may be is left open.
        QVERIFY(built <= QDateTime::currentDateTime().addSecs(5));
    }

    void makedbRefusesToOverwriteWithoutForce()
    {
        // The directory made does not exist yet, so the script has to create it for the first
        // build to succeed.
        const QString target = Dir.filePath(QStringLiteral("made/BKDATABASE.IB"));
        TRun r = Run(MakeDb(), {target});
        QVERIFY2(r.Code == 0, qPrintable(r.Output));
        // A successful build prints nothing at all, not even a warning, since Run() merges both
        // streams.
        QCOMPARE(r.Output, QString());
        {
            TConn c(target);
            QVERIFY2(c.Open, qPrintable(c.Error));
            // A row to recognise the database by: it must survive the refused second build and be
            // gone after a forced one.
            QVERIFY(c.Exec(QStringLiteral("INSERT INTO Config (ID) VALUES ('KEEP')")));
        }
        r = Run(MakeDb(), {target});
        // The refusal has to say that the file exists and name the option that overrides it.
        QVERIFY(r.Code != 0);
        QVERIFY2(r.Output.contains(QStringLiteral("exists")) && r.Output.contains(QStringLiteral("--force")),
                 qPrintable(r.Output));
        {
            TConn c(target);
            QVERIFY2(c.Open, qPrintable(c.Error));
            QCOMPARE(c.Value(QStringLiteral("SELECT COUNT(*) FROM Config")).toInt(), 1);
        }
        // With --force, built afresh, as often as asked.
        for (int i = 0; i < 2; ++i) {
            // The first pass replaces the database holding the KEEP row, the second one that was
            // itself made with --force. Config empty and Version with its one row show a complete
            // new build. The connection ends with each pass, so the file is free for the next.
            r = Run(MakeDb(), {QStringLiteral("--force"), target});
            QVERIFY2(r.Code == 0, qPrintable(r.Output));
            TConn c(target);
            QVERIFY2(c.Open, qPrintable(c.Error));
            QCOMPARE(c.Value(QStringLiteral("SELECT COUNT(*) FROM Config")).toInt(), 0);
            QCOMPARE(c.Value(QStringLiteral("SELECT COUNT(*) FROM Version")).toInt(), 1);
        }
        // Hidden files are listed too, so a temporary or lock file left by any of the four runs
        // would be found.
        QCOMPARE(QDir(Dir.filePath(QStringLiteral("made"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("BKDATABASE.IB")});
    }

    void makedbStopsAtTheFirstSqlError()
    {
        // A copy of the scripts with a fault in the middle one.
        const QString root = Dir.filePath(QStringLiteral("broken"));
        // Repeats the layout of the source tree, with scripts beside core/schema, so that the
        // copied script reads the copied schema. The copy keeps the file's permissions and can be
        // run like the script itself.
        QVERIFY(QDir().mkpath(root + QStringLiteral("/scripts")));
        QVERIFY(QDir().mkpath(root + QStringLiteral("/core/schema")));
        QVERIFY(QFile::copy(MakeDb(), root + QStringLiteral("/scripts/makedb")));
        const QDir schema(QStringLiteral(BRENNICK_SOURCE_DIR "/core/schema"));
        const QStringList files = schema.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
        // More than two files, so the faulty one has a file before it and one after it; of five it
        // would be the third, files[2].
        QVERIFY(files.size() > 2);
        const QString faulty = files[files.size() / 2];
        for (const QString &f : files)
            QVERIFY(QFile::copy(schema.filePath(f), root + QStringLiteral("/core/schema/") + f));
        {
            QFile f(root + QStringLiteral("/core/schema/") + faulty);
            // The block closes the file, and so writes the line out, before the script reads it.
            QVERIFY(f.open(QIODevice::Append));
            f.write("CREATE TABLE Faulty (X NOSUCHTYPE);\n");
        }
        const QString target = root + QStringLiteral("/BKDATABASE.IB");
        const TRun r = Run(root + QStringLiteral("/scripts/makedb"), {target});
        QVERIFY(r.Code != 0);
        // The message must give both the file and the offending word, so that whoever edits the
        // schema finds the place.
        QVERIFY2(r.Output.contains(faulty) && r.Output.contains(QStringLiteral("NOSUCHTYPE")), qPrintable(r.Output));
        // Nothing half-built is left behind.
        QCOMPARE(QDir(root).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void buildsOnTheServer()
    {
        REQUIRE_PEER(Testing::Peers().HasFirebird(), "Firebird server");
        const Testing::TPeers peers = Testing::Peers();
        QString target;
        for (int i = 0; i < 2; ++i) // --force makes it again from nothing
            target = Testing::ServerDatabase(QStringLiteral("test_schema.ib"));
        QVERIFY(!target.isEmpty());
        {
            TConn c(target);
            QVERIFY2(c.Open, qPrintable(c.Error));
            // Only the number is compared here; everyTableExists checks the names on the local
            // copy.
            QCOMPARE(
                c.Value(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"))
                    .toInt(),
                int(kTables.size()));
            QCOMPARE(c.Value(QStringLiteral("SELECT MAJOR FROM Version WHERE DBNAME = 'Brennick'")).toString(),
                     QStringLiteral("9"));
            QString error;
            QVERIFY2(c.Exec(QStringLiteral("INSERT INTO AllNames (REC, USERNAME, WINNINGS) VALUES (1, 'ANN', ?)"),
                            {QStringLiteral("12345.67")}, &error),
                     qPrintable(error));
            QCOMPARE(c.Value(QStringLiteral("SELECT WINNINGS FROM AllNames")).toString(), QStringLiteral("12345.67"));
        }
        // The server checks the connection user's password.
        TConn wrong(target, kRole, QStringLiteral("not-the-password"));
        // User and role are the ones that just connected, so the password is the only difference
        // that can cause the refusal.
        QVERIFY(!wrong.Open);

        // Run with the server's own account from Peers(), not the connection user, and without
        // --force: an existing database on a server must be refused just as a local file is.
        const TRun again = Run(
            MakeDb(), {QStringLiteral("--user"), peers.FbUser, QStringLiteral("--password"), peers.FbPassword, target});
        QVERIFY(again.Code != 0);
        QVERIFY2(again.Output.contains(QStringLiteral("--force")), qPrintable(again.Output));
    }
};

// Needs no window system; the core application object is enough for the SQL driver and QProcess.
QTEST_GUILESS_MAIN(TestSchema)
#include "test_schema.moc"
