#pragma once
// What the core tests share: the program's objects made by the same
// routines as at start-up, the database key pointed at a test database, and
// the key sequences on a test database.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTest>

#include "core/AppObjU.h"
#include "core/AssocU.h"
#include "core/Globals.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "platform/RegistryU.h"
#include "testing/FixtureU.h"

namespace CoreTest {

inline void WriteDatabaseValue(const QString &name, const QString &value)
{
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    QVERIFY(reg.OpenKey(DatabaseKey, true));
    reg.WriteString(name, value);
}

// The database key as the installation writes it, for a file here.
inline void PointAtFile(const QString &path)
{
    const QFileInfo fi(path);
    WriteDatabaseValue(QStringLiteral("DBPath"), fi.absolutePath() + u'/');
    WriteDatabaseValue(QStringLiteral("DBName"), fi.fileName());
    WriteDatabaseValue(QStringLiteral("DBProtocol"), QStringLiteral("Local"));
    WriteDatabaseValue(QStringLiteral("DBServerType"), QStringLiteral("IBServer"));
}

// The database key for "host/port:path" on a server.
inline void PointAtServer(const QString &target)
{
    const qsizetype slash = target.indexOf(u'/');
    const qsizetype colon = target.indexOf(u':');
    WriteDatabaseValue(QStringLiteral("DBHost"), target.left(slash));
    WriteDatabaseValue(QStringLiteral("DBPort"), target.mid(slash + 1, colon - slash - 1));
    WriteDatabaseValue(QStringLiteral("DBName"), target.mid(colon + 1));
    WriteDatabaseValue(QStringLiteral("DBProtocol"), QStringLiteral("TCP"));
    WriteDatabaseValue(QStringLiteral("DBServerType"), QStringLiteral("IBServer"));
}

// One sequence per numbered key column, <TABLE>_<COLUMN>, as the schema is
// to make them; run as the database's administrator.
inline const char *KeySequencesSql()
{
    return "SET TERM ^ ;\n"
           "EXECUTE BLOCK AS\n"
           "    DECLARE NAME VARCHAR(63);\n"
           "BEGIN\n"
           "    FOR SELECT TRIM(RF.RDB$RELATION_NAME) || '_' || TRIM(RF.RDB$FIELD_NAME)\n"
           "        FROM RDB$RELATION_FIELDS RF\n"
           "        JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME\n"
           "        WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0\n"
           "          AND (RF.RDB$FIELD_NAME = 'REC'\n"
           "               OR TRIM(RF.RDB$RELATION_NAME) || '.' || TRIM(RF.RDB$FIELD_NAME) IN\n"
           "                  ('ALLNAMES.RIDERID', 'EVENTS.EVENT', 'TEAMS.TEAMID', 'VENDORS.VENDID',\n"
           "                   'RULES.RULE', 'SECTIONS.SECTION', 'ORDERS.PO', 'BKUSERS.USERID',\n"
           "                   'TOPICS.TOPIC'))\n"
           "        INTO :NAME\n"
           "    DO\n"
           "    BEGIN\n"
           "        IF (NOT EXISTS (SELECT 1 FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = :NAME)) THEN\n"
           "            EXECUTE STATEMENT 'CREATE SEQUENCE ' || NAME;\n"
           "        EXECUTE STATEMENT 'GRANT USAGE ON SEQUENCE ' || NAME || ' TO ROLE BRENNICK';\n"
           "    END\n"
           "END^\n"
           "SET TERM ; ^\n"
           "COMMIT;\n";
}

// Until the schema has them: the key sequences on a test database.
inline void AddKeySequences(const QString &target, const QString &user = QStringLiteral("SYSDBA"),
                            const QString &password = QString())
{
    QString login = QStringLiteral("USER '%1'").arg(user);
    if (!password.isEmpty())
        login += QStringLiteral(" PASSWORD '%1'").arg(password);
    const QByteArray script =
        (QStringLiteral("CONNECT '%1' %2;\n").arg(target, login) + QString::fromLatin1(KeySequencesSql())).toUtf8();
    QString out;
    const int rc = Testing::RunProgram(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-bail")}, &out,
                                       120000, script);
    if (rc != 0 || out.contains(QStringLiteral("Statement failed")))
        qFatal("cannot add the key sequences to %s: %s", qPrintable(target), qPrintable(out));
}

// A fresh local database with the key sequences, made once per test
// program and copied for each test.
inline QString KeyedDatabase(const QString &dir, const QString &name = QStringLiteral("BKDATABASE.IB"))
{
    static QTemporaryDir modelDir;
    static QString model;
    if (model.isEmpty()) {
        model = Testing::FreshDatabase(modelDir.path());
        AddKeySequences(model);
    }
    QDir().mkpath(dir);
    const QString path = dir + u'/' + name;
    QFile::remove(path);
    if (!QFile::copy(model, path))
        qFatal("cannot copy the keyed database to %s", qPrintable(path));
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

// The program's objects as at start-up: the data modules, the application
// object with the global objects, the domain objects and the forms; freed
// as at exit.
struct TProgram {
    TProgram()
    {
        CreateDataModules();
        AppObj = new TAppObj();
        AppObj->CreateObjects();
        CreateDomainObjects();
        CreateForms();
    }
    ~TProgram()
    {
        DestroyForms();
        DestroyDomainObjects();
        if (AppObj) {
            AppObj->DestroyObjects();
            delete AppObj;
            AppObj = nullptr;
        }
        DestroyDataModules();
    }
    TProgram(const TProgram &) = delete;
    TProgram &operator=(const TProgram &) = delete;
};

// A home, a keyed local database there, the program's objects, connected.
struct TConnected {
    Testing::TTestHome Home;
    QString DbPath;
    TProgram Program;
    explicit TConnected(bool connect = true)
    {
        DbPath = KeyedDatabase(Home.StadivoDir());
        PointAtFile(DbPath);
        if (connect && !ServerMod->InitDatabase())
            qFatal("cannot open the test database %s", qPrintable(DbPath));
    }
};

} // namespace CoreTest
