#include "testing/OnlineServiceU.h"

#include <QDebug>
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace Testing {

bool TOnlineService::Available()
{
    const TPeers p = Peers();
    return p.HasFirebird() && !p.ClDatabase.isEmpty();
}

QString TOnlineService::DatabaseName()
{
    const TPeers p = Peers();
    return QStringLiteral("%1/%2:%3").arg(p.FbHost).arg(p.FbPort).arg(p.ClDatabase);
}

TOnlineService::TOnlineService()
    : ConnName(QStringLiteral("OnlineService%1").arg(quintptr(this)))
{
    const TPeers p = Peers();
    if (Available() && QDir(p.FbDataDir).exists()) {
        Lock = std::make_unique<QLockFile>(p.FbDataDir + QStringLiteral("/caldrith.testlock"));
        // Held for as long as a test executable runs, so age alone never
        // makes it stale; a dead holder's lock is taken over.
        Lock->setStaleLockTime(0);
        Lock->lock();
    }
}

TOnlineService::~TOnlineService()
{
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

QSqlDatabase TOnlineService::Db() const { return QSqlDatabase::database(ConnName, false); }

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
    for (const QString &g : Generators())
        if (!q.exec(QStringLiteral("ALTER SEQUENCE \"%1\" RESTART WITH 0").arg(g))) {
            FError = q.lastError().text();
            return false;
        }
    return true;
}

void Service(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q(db);
    QVERIFY2(q.prepare(sql), qPrintable(q.lastError().text() + u' ' + sql));
    for (const QVariant &v : values)
        q.addBindValue(v);
    QVERIFY2(q.exec(), qPrintable(q.lastError().text() + u' ' + sql));
}

QStringList ServiceRows(const QSqlDatabase &db, const QString &sql)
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
            cells << q.value(i).toString();
        out << cells.join(u'|');
    }
    return out;
}

} // namespace Testing
