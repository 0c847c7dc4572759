/*
 * Gives a test executable a Firebird database of its own and a named Qt connection to it.
 * Constructing an object copies the model database file and puts the copy's path into the
 * environment, so later Peers() calls, and the database name built from them, lead to the copy.
 * Opening, emptying and direct statements go through that connection, while the program's own
 * connection is pointed at the same database separately. An object therefore has to exist before
 * the program connects.
 */
#include "testing/OnlineServiceU.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <cstdlib>

#include "core/Globals.h"
#include "core/ServerModU.h"
#include "platform/DataSetU.h"

namespace Testing {

// Checks settings only: a port above zero and a non-empty database name. No connection is tried,
// so Open() can still fail after this returns true.
bool TOnlineService::Available()
{
    const TPeers p = Peers();
    return p.HasFirebird() && !p.ClDatabase.isEmpty();
}

// With host "fbhost", port 3050 and database "/data/x.fdb" this gives "fbhost/3050:/data/x.fdb".
QString TOnlineService::DatabaseName()
{
    const TPeers p = Peers();
    return QStringLiteral("%1/%2:%3").arg(p.FbHost).arg(p.FbPort).arg(p.ClDatabase);
}

// Each test executable works on a copy of its own, made from the stand-in
// that scripts/services built (which nobody opens, so it stays a clean
// model), so that executables never wait for one another.
static QString OwnCopy(const TPeers &p)
{
    // Shared by all objects of the process, so the file is copied once and later objects reuse its
    // path. It stays empty after a failed copy, and the next object tries again.
    static QString copy;
    if (!copy.isEmpty())
        return copy;
    const QString model = p.FbDataDir + QStringLiteral("/caldrith.fdb");
    const QString mine =
        p.FbDataDir + QStringLiteral("/caldrith-%1.fdb").arg(QCoreApplication::applicationPid());
    // QFile::copy does not overwrite, so a leftover file under the same process id would make it
    // fail.
    QFile::remove(mine);
    if (!QFile::copy(model, mine))
        return QString();
    QFile(mine).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    copy = mine;
    // Registered after the static was constructed, so the handler runs before the string is
    // destroyed and can still read the path.
    std::atexit([] { QFile::remove(copy); });
    return copy;
}

TOnlineService::TOnlineService()
    : ConnName(QStringLiteral("OnlineService%1").arg(quintptr(this)))
{
    const TPeers p = Peers();
    // The copy is a plain file operation, so the server's data folder has to be visible from this
    // process; otherwise the environment keeps the database it already named.
    if (Available() && QDir(p.FbDataDir).exists()) {
        const QString mine = OwnCopy(p);
        if (!mine.isEmpty())
            qputenv("BRENNICK_CL_DATABASE", mine.toLocal8Bit());
    }
}

TOnlineService::~TOnlineService()
{
    // removeDatabase() expects no handle to the connection to be alive, hence the inner scope that
    // ends db first. Handles a test got from Db() must be gone by then too.
    if (QSqlDatabase::contains(ConnName)) {
        {
            QSqlDatabase db = QSqlDatabase::database(ConnName, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(ConnName);
    }
}

bool TOnlineService::Open()
{
    if (!Available()) {
        FError = QStringLiteral("no stand-in database (scripts/services did not make one)");
        return false;
    }
    if (QSqlDatabase::contains(ConnName) && Db().isOpen())
        return true;
    const TPeers p = Peers();
    // An already registered connection is reused, because addDatabase() with a name in use would
    // replace it and invalidate handles given out earlier.
    QSqlDatabase db = QSqlDatabase::contains(ConnName) ? Db()
                                                       : QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), ConnName);
    db.setDatabaseName(DatabaseName());
    db.setUserName(p.FbUser);
    db.setPassword(p.FbPassword);
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    if (!db.open()) {
        FError = db.lastError().text();
        return false;
    }
    return true;
}

// The false keeps Qt from opening the connection here, so only Open() does that, with its settings
// in place.
QSqlDatabase TOnlineService::Db() const { return QSqlDatabase::database(ConnName, false); }

// Trims because the catalogue pads names with blanks. A failed query yields an empty list, just
// like one without matches.
static QStringList Names(const QSqlDatabase &db, const QString &sql)
{
    QStringList out;
    QSqlQuery q(db);
    if (q.exec(sql))
        while (q.next())
            out << q.value(0).toString().trimmed();
    return out;
}

QStringList TOnlineService::Tables() const
{
    // User tables may carry NULL as system flag, so it counts as 0; a non-null view definition
    // marks a view, which is left out.
    return Names(Db(), QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS "
                                      "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL "
                                      "ORDER BY RDB$RELATION_NAME"));
}

QStringList TOnlineService::Generators() const
{
    return Names(Db(), QStringLiteral("SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS "
                                      "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY RDB$GENERATOR_NAME"));
}

bool TOnlineService::Reset()
{
    if (!Open())
        return false;
    QSqlDatabase db = Db();
    // One transaction for the rows; generators restart outside it.
    if (!db.transaction()) {
        FError = db.lastError().text();
        return false;
    }
    {
        // The block ends the query before the commit, and on failure finish() releases the
        // statement before the rollback, which brings back the rows deleted so far.
        QSqlQuery q(db);
        for (const QString &t : Tables())
            // Names from the server's own catalogue, quoted as it spells them.
            if (!q.exec(QStringLiteral("DELETE FROM \"%1\"").arg(t))) {
                FError = q.lastError().text();
                q.finish();
                db.rollback();
                return false;
            }
    }
    if (!db.commit()) {
        FError = db.lastError().text();
        return false;
    }
    QSqlQuery q(db);
    // Runs after the commit, so a failure here returns false with the tables already emptied.
    for (const QString &g : Generators())
        if (!q.exec(QStringLiteral("ALTER SEQUENCE \"%1\" RESTART WITH 0").arg(g))) {
            FError = q.lastError().text();
            return false;
        }
    return true;
}

// Needs ServerMod and its Caldrith connection to exist already; the online flag is set only after
// Open() returns.
void TOnlineService::ConnectProgram() const
{
    const TPeers p = Peers();
    ServerMod->Caldrith->DatabaseName = DatabaseName();
    ServerMod->Caldrith->UserName = p.FbUser;
    ServerMod->Caldrith->Password = p.FbPassword;
    ServerMod->Caldrith->Open();
    ServerMod->CLConnected = true;
}

// Values bind in order to the statement's positional placeholders. QVERIFY2 returns from this
// function only, so the calling test is marked failed but carries on with its next line.
void Service(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q(db);
    QVERIFY2(q.prepare(sql), qPrintable(q.lastError().text() + u' ' + sql));
    for (const QVariant &v : values)
        q.addBindValue(v);
    QVERIFY2(q.exec(), qPrintable(q.lastError().text() + u' ' + sql));
}

// For a row holding 7 and a NULL integer, blankNulls gives "7|" instead of "7|0". A failed query
// logs a warning and returns an empty list.
QStringList ServiceRows(const QSqlDatabase &db, const QString &sql, bool blankNulls)
{
    QStringList out;
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        qWarning() << q.lastError().text() << sql;
        return out;
    }
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells << (blankNulls && q.isNull(i) ? QString() : q.value(i).toString());
        out << cells.join(u'|');
    }
    return out;
}

} // namespace Testing
