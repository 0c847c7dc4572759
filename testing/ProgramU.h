#pragma once
// The program as a test needs it: its objects made by the same routines as
// at start-up, and the database key pointed at a test database.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QTcpServer>
#include <QString>
#include <QTest>

#include "assembly/AssemblyU.h"
#include "core/AppObjU.h"
#include "core/AssocU.h"
#include "core/Globals.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "platform/RegistryU.h"
#include "testing/FixtureU.h"

namespace Testing {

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

// A routine query on the local database, opened with its parameters.
inline std::unique_ptr<TQuery> Select(const QString &sql, const QVariantHash &params = {})
{
    auto q = LocalQuery(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q->ParamByName(it.key()) = it.value();
    q->Open();
    return q;
}

// The first value of such a query's first row; null when it has none.
inline QVariant One(const QString &sql, const QVariantHash &params = {})
{
    auto q = Select(sql, params);
    return q->IsEmpty() ? QVariant() : q->Fields().at(0)->Value();
}

// The bytes of a file, empty when it cannot be read.
inline QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes a file, making its folder; a failure fails the calling test.
inline void Write(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

// The rows of a query on the local database, cells joined by "|".
inline QStringList LocalRows(const QString &sql)
{
    QStringList out;
    auto q = Select(sql);
    for (q->First(); !q->Eof(); q->Next()) {
        QStringList cells;
        for (TField *f : q->Fields())
            cells << f->AsString();
        out << cells.join(u'|');
    }
    return out;
}

// A port on loopback that nothing listens on.
inline int ClosedPort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost);
    return s.serverPort();
}

// The database's online-service settings pointed at the stand-in on the
// test Firebird server, with the echo peer on echoPort.
inline void PointAtService(int echoPort)
{
    const TPeers p = Peers();
    WriteDatabaseValue(QStringLiteral("CLHost"), p.FbHost);
    WriteDatabaseValue(QStringLiteral("CLPort"), QString::number(p.FbPort));
    WriteDatabaseValue(QStringLiteral("CLName"), p.ClDatabase);
    WriteDatabaseValue(QStringLiteral("CLUser"), p.FbUser);
    WriteDatabaseValue(QStringLiteral("CLPassword"), p.FbPassword);
    WriteDatabaseValue(QStringLiteral("CLEchoPort"), QString::number(echoPort));
}

// A statement on the local database, left for the next commit.
inline void Exec(const QString &sql, const QVariantHash &params = {})
{
    auto q = LocalQuery(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q->ParamByName(it.key()) = it.value();
    q->ExecSQL();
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

// A home, a fresh local database there, the program's objects, connected.
struct TConnected {
    Testing::TTestHome Home;
    QString DbPath;
    TProgram Program;
    explicit TConnected(bool connect = true)
    {
        DbPath = FreshDatabase(Home.StadivoDir());
        PointAtFile(DbPath);
        if (connect && !ServerMod->InitDatabase())
            qFatal("cannot open the test database %s", qPrintable(DbPath));
    }
};

} // namespace Testing
