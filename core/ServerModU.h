#pragma once
// The two database connections of the program and their settings: the
// office's local database (BKDatabase, BKTransaction), the online service's
// database (Caldrith, CLTransaction), and the database server's users
// (BKSecure).
//
// Settings, all strings under HKEY_LOCAL_MACHINE "SOFTWARE\Stadivo" (the
// database key):
//   "DBHost", "DBPort", "DBName", "DBPath", "DBProtocol", "DBServerType",
//   "GraphDir", "MediaDir", "TempDir", "TimerDir"   the local database and
//       folders, read by ReadDatabase_REG, written by WriteDatabase_REG
//   "DBUser", "DBPassword", "DBRole"   the local connection's login
//   "CLHost", "CLPort", "CLName", "CLUser", "CLPassword"   the online
//       service's database
//   "CLEchoPort"   the online service's echo endpoint (same host)
//   "SecUser", "SecPassword"   the database server's administrator, for
//       the server users
//   "ConnectTimeout"   seconds every connection waits for its server
// A connection value that is missing takes the installed default from
// ConnectionDefaults.ini (a resource of the program); defaults are never
// written back, so no password lands in the settings file by itself.

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

#include "platform/DataSetU.h"

class TServerMod;

// The login and endpoints of the connections.
struct TConnectionSettings {
    QString DBUser;
    QString DBPassword;
    QString DBRole;
    QString CLHost;
    QString CLPort;
    QString CLName;
    QString CLUser;
    QString CLPassword;
    QString CLEchoPort;
    QString SecUser;
    QString SecPassword;
    int ConnectTimeout = 15;
};

// The users of the database server that holds the local database. Each
// call makes its own administrator connection; on the embedded engine there
// are no server users and every call does nothing.
class TSecurityService : public QObject {
public:
    explicit TSecurityService(TServerMod *owner);

    // True when the local database is on a server.
    bool OnServer() const;
    // The server's user names, upper case.
    QStringList DisplayUsers();
    // A new server user holding the local database's role.
    void AddUser(const QString &userName, const QString &password);
    void ModifyUser(const QString &userName, const QString &password);
    void DeleteUser(const QString &userName);
    // The administrator's login for the calls that follow, in place of the
    // settings' one, until Forget: typed for one step, kept in memory only.
    void UseAdministrator(const QString &userName, const QString &password);
    void ForgetAdministrator();

    QString RoleInUse() const;

private:
    void Run(const QStringList &statements);
    // Points db at the server with the administrator's login.
    void Prepare(TDatabase &db) const;
    TServerMod *Owner;
    bool FTyped = false;
    QString FUser, FPassword;
};

class TServerMod : public QObject {
public:
    explicit TServerMod(QObject *parent = nullptr);
    ~TServerMod() override;

    TDatabase *BKDatabase;
    TTransaction *BKTransaction;
    TDatabase *Caldrith;
    TTransaction *CLTransaction;
    TSecurityService *BKSecure;

    QString DBPort;
    QString DBHost;
    QString DBPath;
    QString DBProtocol;
    QString DBServerType;
    QString DBServer;
    QString DBName;
    bool DBConnected = false;
    bool CLConnected = false;
    bool Internet = false;
    QString GraphDir;
    QString MediaDir;
    QString TempDir;
    QString TimerDir;
    QString CLServerType;
    QString CLHost;
    QString CLName;
    QString CLServer;

    bool InitDatabase();

    // A server login typed for this run (Change Database, or asked for at
    // start-up). Kept in memory only: no password of a server login is ever
    // written to the settings.
    QString SessionUser;
    QString SessionPassword;
    // The local connection's login: the session's, else the stored or
    // installed one. A user stored without a password on a server (what
    // Change Database leaves) has it asked for once a run; false when that
    // question is cancelled.
    bool LocalLogin(bool onServer, QString &user, QString &password);
    // Opens db on the database named `server` with that login; the engine's
    // reason in *why when it cannot.
    static bool TryOpen(TDatabase &db, const QString &server, const QString &user, const QString &password,
                        QString *why = nullptr);
    bool EchoServer();
    bool InitCaldrith();

    bool ReadDatabase_REG();
    bool WriteDatabase_REG();
    bool ReadCaldrith_REG();

    // A settings file that cannot be read is kept under a dated name, the
    // database key is written as the installation writes it (the database
    // in the Stadivo folder of the user's documents) and the user is told
    // once, with the kept file's name. True when the file had to go.
    static bool RecoverRegistry();
    // The database key as the installation writes it on a first start, for
    // the database BKDATABASE.IB in the folder dir.
    static void InstallDatabase_REG(const QString &dir);

    // The connection settings as stored, with the defaults filled in.
    static TConnectionSettings ReadConnections_REG();

    // "Local" in any case, or empty: the database is a file on this machine.
    static bool IsLocalProtocol(const QString &protocol);
    // The database name: the file's path, or host/port:name on a server
    // ("/port" left out when the port is empty).
    static QString DatabaseNameOf(const QString &protocol, const QString &path, const QString &name,
                                  const QString &host, const QString &port);
};

// The registry key of the local database settings.
extern const QString DatabaseKey;

// A query of a routine on the local connection and its transaction, with
// its parameters set; the routine runs it and lets it go.
std::unique_ptr<TQuery> LocalQuery(const QString &sql, const QVariantHash &params = {});
// The first column of such a query's rows, as text.
QStringList LocalColumn(const QString &sql, const QVariantHash &params = {});
// The same on the online service's connection and its transaction, which
// is begun when none runs (the caller knows the service is connected).
std::unique_ptr<TQuery> ServiceQuery(const QString &sql, const QVariantHash &params = {});
// Points a query of its own (or a data module's) at the service's
// connection and transaction; the caller sets its statement.
void OnService(TQuery &Query);
