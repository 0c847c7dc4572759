#include "ServerModU.h"

#include <QFile>
#include <QHash>
#include <QTextStream>
#include <memory>

#include "core/DBLibU.h"
#include "core/Globals.h"
#include "core/NextModU.h"
#include "platform/DataSetU.h"
#include "platform/DialogsU.h"
#include "platform/EchoClientU.h"
#include "platform/RegistryU.h"
#include "platform/SecretBoxU.h"

const QString DatabaseKey = QStringLiteral("SOFTWARE\\Stadivo");

std::unique_ptr<TQuery> LocalQuery(const QString &sql, const QVariantHash &params)
{
    auto q = std::make_unique<TQuery>();
    q->Database = ServerMod->BKDatabase;
    q->Transaction = ServerMod->BKTransaction;
    q->SetSQL(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q->ParamByName(it.key()) = it.value();
    return q;
}

std::unique_ptr<TQuery> ServiceQuery(const QString &sql, const QVariantHash &params)
{
    if (!ServerMod->CLTransaction->Active())
        ServerMod->CLTransaction->StartTransaction();
    auto q = std::make_unique<TQuery>();
    OnService(*q);
    q->SetSQL(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q->ParamByName(it.key()) = it.value();
    return q;
}

void OnService(TQuery &Query)
{
    Query.Database = ServerMod->Caldrith;
    Query.Transaction = ServerMod->CLTransaction;
}

QStringList LocalColumn(const QString &sql, const QVariantHash &params)
{
    auto q = LocalQuery(sql, params);
    q->Open();
    QStringList out;
    for (; !q->Eof(); q->Next())
        out << q->Fields().at(0)->AsString();
    return out;
}

namespace {

// The ten values of the database key, in the order they are read and written.
const char *const DatabaseValues[] = {"DBPort",     "DBHost",   "DBName",  "DBPath",  "DBProtocol",
                                      "DBServerType", "GraphDir", "MediaDir", "TempDir", "TimerDir"};

QString *DatabaseField(TServerMod &m, int i)
{
    QString *fields[] = {&m.DBPort,       &m.DBHost,   &m.DBName,   &m.DBPath,  &m.DBProtocol,
                         &m.DBServerType, &m.GraphDir, &m.MediaDir, &m.TempDir, &m.TimerDir};
    return fields[i];
}

const QHash<QString, QString> &ConnectionDefaults()
{
    static const QHash<QString, QString> defaults = [] {
        QHash<QString, QString> d;
        QFile f(QStringLiteral(":/core/ConnectionDefaults.ini"));
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            return d;
        QTextStream in(&f);
        while (!in.atEnd()) {
            const QString line = in.readLine().trimmed();
            const qsizetype eq = line.indexOf(u'=');
            if (line.isEmpty() || line.startsWith(u'#') || eq <= 0)
                continue;
            d.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
        }
        return d;
    }();
    return defaults;
}

// A stored value, as text whatever its type; the default when it is missing
// or unreadable.
QString Setting(const TRegistry *reg, const QString &name)
{
    if (reg && reg->ValueExists(name)) {
        try {
            return reg->ReadString(name);
        } catch (const ERegistryException &) {
            try {
                return QString::number(reg->ReadInteger(name));
            } catch (const ERegistryException &) {
            }
        }
    }
    return ConnectionDefaults().value(name);
}

QString QuotedName(const QString &name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QString QuotedText(const QString &text)
{
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

} // namespace

// ---------------------------------------------------------------- TSecurityService

TSecurityService::TSecurityService(TServerMod *owner) : QObject(owner), Owner(owner)
{
    setObjectName(QStringLiteral("BKSecure"));
}

bool TSecurityService::OnServer() const
{
    return !TServerMod::IsLocalProtocol(Owner->DBProtocol) && !Owner->DBServer.isEmpty();
}

void TSecurityService::UseAdministrator(const QString &userName, const QString &password)
{
    FTyped = true;
    FUser = userName;
    FPassword = password;
}

void TSecurityService::ForgetAdministrator()
{
    FTyped = false;
    FUser.fill(u' ');
    FPassword.fill(u' ');
    FUser.clear();
    FPassword.clear();
}

void TSecurityService::Prepare(TDatabase &db) const
{
    const TConnectionSettings s = TServerMod::ReadConnections_REG();
    db.DatabaseName = Owner->DBServer;
    db.UserName = FTyped ? FUser : s.SecUser;
    db.Password = FTyped ? FPassword : s.SecPassword;
    db.ConnectTimeout = s.ConnectTimeout;
}

void TSecurityService::Run(const QStringList &statements)
{
    TDatabase db(QStringLiteral("BKSecureDB"));
    Prepare(db);
    TTransaction tx(&db);
    db.Open();
    tx.StartTransaction();
    try {
        for (const QString &sql : statements)
            db.ExecSQL(sql);
        tx.Commit();
    } catch (...) {
        if (tx.Active())
            tx.Rollback();
        throw;
    }
    db.Close();
}

QStringList TSecurityService::DisplayUsers()
{
    QStringList users;
    if (!OnServer())
        return users;
    TDatabase db(QStringLiteral("BKSecureDB"));
    Prepare(db);
    db.Open();
    TQuery q;
    q.Database = &db;
    q.SetSQL(QStringLiteral("SELECT SEC$USER_NAME FROM SEC$USERS ORDER BY SEC$USER_NAME"));
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        users << q.FieldByName(QStringLiteral("SEC$USER_NAME"))->AsString().trimmed().toUpper();
    q.Close();
    db.Close();
    return users;
}

// The role the local connection took (an older database's may differ
// from the setting's).
QString TSecurityService::RoleInUse() const
{
    const QString taken = Owner->BKDatabase ? Owner->BKDatabase->Role : QString();
    return taken.isEmpty() ? TServerMod::ReadConnections_REG().DBRole : taken;
}

// User names and passwords cannot be parameters of these statements, so
// they go in quoted: a name as a delimited identifier, a password as a
// string literal, each with its quotes doubled.
void TSecurityService::AddUser(const QString &userName, const QString &password)
{
    if (!OnServer())
        return;
    const QString user = QuotedName(userName.toUpper());
    Run({QStringLiteral("CREATE USER %1 PASSWORD %2").arg(user, QuotedText(password)),
         QStringLiteral("GRANT %1 TO %2").arg(QuotedName(RoleInUse().toUpper()), user)});
}

void TSecurityService::ModifyUser(const QString &userName, const QString &password)
{
    if (!OnServer())
        return;
    // The role is the database's: a server user of another database gets it
    // here too.
    const QString user = QuotedName(userName.toUpper());
    Run({QStringLiteral("ALTER USER %1 PASSWORD %2").arg(user, QuotedText(password)),
         QStringLiteral("GRANT %1 TO %2").arg(QuotedName(RoleInUse().toUpper()), user)});
}

void TSecurityService::DeleteUser(const QString &userName)
{
    if (!OnServer())
        return;
    Run({QStringLiteral("DROP USER %1").arg(QuotedName(userName.toUpper()))});
}

// ---------------------------------------------------------------- TServerMod

TServerMod::TServerMod(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("ServerMod"));
    BKDatabase = new TDatabase(QStringLiteral("BKDatabase"), this);
    BKTransaction = new TTransaction(BKDatabase, this);
    BKTransaction->setObjectName(QStringLiteral("BKTransaction"));
    BKDatabase->DefaultTransaction = BKTransaction;
    // A server outage costs nothing typed and needs no restart.
    BKDatabase->ReconnectWhenLost = true;
    BKDatabase->LostNotice = QStringLiteral(
        "The database server cannot be reached. What you type is kept on this workstation, not yet stored; the "
        "program reconnects by itself and stores it when the server is back.");
    BKDatabase->BackNotice = QStringLiteral("The database server is back: what was typed meanwhile is stored.");
    Caldrith = new TDatabase(QStringLiteral("Caldrith"), this);
    CLTransaction = new TTransaction(Caldrith, this);
    CLTransaction->setObjectName(QStringLiteral("CLTransaction"));
    Caldrith->DefaultTransaction = CLTransaction;
    BKSecure = new TSecurityService(this);
    DBServerType = QStringLiteral("IBServer");
}

TServerMod::~TServerMod()
{
    // Statements prepared on the connection go before the connection does.
    if (NextMod)
        NextMod->Unprepare();
}

bool TServerMod::IsLocalProtocol(const QString &protocol)
{
    return protocol.isEmpty() || protocol.compare(QStringLiteral("local"), Qt::CaseInsensitive) == 0;
}

QString TServerMod::DatabaseNameOf(const QString &protocol, const QString &path, const QString &name,
                                   const QString &host, const QString &port)
{
    if (IsLocalProtocol(protocol))
        return path + name;
    return port.isEmpty() ? host + u':' + name : host + u'/' + port + u':' + name;
}

namespace {
// A password setting: a sealed one is opened, one in clear (written by
// hand, or before passwords were sealed) is used as it is.
QString PasswordSetting(const TRegistry *reg, const QString &name)
{
    const QString v = Setting(reg, name);
    return SecretBox::IsSealed(v) ? SecretBox::Reveal(v) : v;
}

// A password of the settings file that has just let a connection in is
// sealed there when it stands in clear; a wrong one is left as it was.
void SealClearPassword(const QString &name)
{
    try {
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        if (!reg.OpenKey(DatabaseKey, false) || !reg.ValueExists(name))
            return;
        const QString v = reg.ReadString(name);
        if (!v.isEmpty() && !SecretBox::IsSealed(v))
            reg.WriteString(name, SecretBox::Seal(v));
    } catch (const std::exception &) {
        // sealed after a later connection; the value works as it is
    }
}
} // namespace

TConnectionSettings TServerMod::ReadConnections_REG()
{
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    const TRegistry *r = reg.OpenKeyReadOnly(DatabaseKey) ? &reg : nullptr;
    TConnectionSettings s;
    s.DBUser = Setting(r, QStringLiteral("DBUser"));
    TRegistry::KeepStorePrivate();
    s.DBPassword = PasswordSetting(r, QStringLiteral("DBPassword"));
    s.DBRole = Setting(r, QStringLiteral("DBRole"));
    s.CLHost = Setting(r, QStringLiteral("CLHost"));
    s.CLPort = Setting(r, QStringLiteral("CLPort"));
    s.CLName = Setting(r, QStringLiteral("CLName"));
    s.CLUser = Setting(r, QStringLiteral("CLUser"));
    s.CLPassword = PasswordSetting(r, QStringLiteral("CLPassword"));
    s.CLEchoPort = Setting(r, QStringLiteral("CLEchoPort"));
    s.SecUser = Setting(r, QStringLiteral("SecUser"));
    s.SecPassword = PasswordSetting(r, QStringLiteral("SecPassword"));
    bool ok = false;
    const int timeout = Setting(r, QStringLiteral("ConnectTimeout")).trimmed().toInt(&ok);
    if (ok && timeout >= 0)
        s.ConnectTimeout = timeout;
    return s;
}

bool TServerMod::RecoverRegistry()
{
    QString kept;
    try {
        kept = TRegistry::SetAsideUnreadableStore();
    } catch (const ERegistryException &e) {
        // The file stays as it is, refusing every write; the start goes on.
        Dialogs::ShowMessage(QStringLiteral("The settings file cannot be read."), QString::fromUtf8(e.what()));
        return false;
    }
    if (kept.isEmpty())
        return false;
    try {
        InstallDatabase_REG(StadivoDocumentsDir());
    } catch (const ERegistryException &) {
        // the next write reports it
    }
    Dialogs::ShowMessage(QStringLiteral("The settings file could not be read and was kept as ") + kept
                         + QStringLiteral(". Brennick starts with the default settings."));
    return true;
}

void TServerMod::InstallDatabase_REG(const QString &dir)
{
    const QString folder = dir.endsWith(u'/') ? dir : dir + u'/';
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKey(DatabaseKey, true))
        throw ERegistryException("Failed to create the database key");
    reg.WriteString(QStringLiteral("DBHost"), QString());
    reg.WriteString(QStringLiteral("DBPort"), QString());
    reg.WriteString(QStringLiteral("DBPath"), folder);
    reg.WriteString(QStringLiteral("DBName"), QStringLiteral("BKDATABASE.IB"));
    reg.WriteString(QStringLiteral("DBProtocol"), QStringLiteral("Local"));
    reg.WriteString(QStringLiteral("DBServerType"), QStringLiteral("IBServer"));
    reg.WriteString(QStringLiteral("GraphDir"), folder + QStringLiteral("Graphics/"));
    reg.WriteString(QStringLiteral("MediaDir"), folder + QStringLiteral("Media/"));
    reg.WriteString(QStringLiteral("TempDir"), folder + QStringLiteral("Temp/"));
    reg.WriteString(QStringLiteral("TimerDir"), folder + QStringLiteral("Timer/"));
}

bool TServerMod::ReadDatabase_REG()
{
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKeyReadOnly(DatabaseKey))
        return false;
    try {
        for (int i = 0; i < 10; ++i)
            *DatabaseField(*this, i) = reg.ReadString(QString::fromLatin1(DatabaseValues[i]));
    } catch (const ERegistryException &) {
        reg.CloseKey();
        Dialogs::ShowMessage(QStringLiteral("ERROR in ReadDatabase_Reg"));
        return false;
    }
    reg.CloseKey();
    DBServer = DatabaseNameOf(DBProtocol, DBPath, DBName, DBHost, DBPort);
    return true;
}

bool TServerMod::WriteDatabase_REG()
{
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!reg.KeyExists(DatabaseKey))
        reg.OpenKey(DatabaseKey, true);
    reg.CloseKey();
    if (!reg.OpenKey(DatabaseKey, false))
        return false;
    for (int i = 0; i < 10; ++i)
        reg.WriteString(QString::fromLatin1(DatabaseValues[i]), *DatabaseField(*this, i));
    reg.CloseKey();
    return true;
}

bool TServerMod::ReadCaldrith_REG()
{
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKeyReadOnly(DatabaseKey))
        return false;
    CLServerType = reg.ReadString(QStringLiteral("CLServerType"));
    CLHost = reg.ReadString(QStringLiteral("CLHost"));
    CLName = reg.ReadString(QStringLiteral("CLName"));
    CLServer = CLHost + CLName;
    reg.CloseKey();
    return true;
}

bool TServerMod::LocalLogin(bool onServer, QString &user, QString &password)
{
    const TConnectionSettings s = ReadConnections_REG();
    user = s.DBUser;
    password = s.DBPassword;
    if (!onServer)
        return true;
    if (!SessionPassword.isEmpty() && (SessionUser.isEmpty() || SessionUser.compare(user, Qt::CaseInsensitive) == 0)) {
        password = SessionPassword;
        return true;
    }
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKeyReadOnly(DatabaseKey) || !reg.ValueExists(QStringLiteral("DBUser"))
        || reg.ValueExists(QStringLiteral("DBPassword")))
        return true;
    bool ok = false;
    const QString typed = Dialogs::InputPassword(
        Dialogs::Title(), QStringLiteral("Password of ") + user + QStringLiteral(" on ") + DBHost + u':', &ok);
    if (!ok)
        return false;
    SessionUser = user;
    SessionPassword = typed;
    password = typed;
    return true;
}

bool TServerMod::TryOpen(TDatabase &db, const QString &server, const QString &user, const QString &password,
                         QString *why)
{
    db.Close();
    db.DatabaseName = server;
    db.UserName = user;
    db.Password = password;
    const TConnectionSettings s = ReadConnections_REG();
    db.Role = s.DBRole;
    db.ConnectTimeout = s.ConnectTimeout;
    try {
        db.Open();
        // A database made before the role was renamed holds the rights in
        // the role of the old name, which clashed with the first user's
        // server login: such a database goes on working under that role.
        if (db.Connected() && db.Role.compare(ConnectionDefaults().value(QStringLiteral("DBRole")), Qt::CaseInsensitive) == 0) {
            TQuery q;
            q.Database = &db;
            q.SetSQL(QStringLiteral("SELECT CURRENT_ROLE FROM RDB$DATABASE"));
            q.Open();
            const bool none = q.Fields().at(0)->AsString().trimmed().compare(QStringLiteral("NONE"), Qt::CaseInsensitive) == 0;
            q.Close();
            if (none) {
                db.Close();
                db.Role = QStringLiteral("BRENNICK");
                db.Open();
            }
        }
    } catch (const EDatabaseError &e) {
        db.Close();
        if (why)
            *why = e.Message;
        return false;
    }
    return db.Connected();
}

namespace {
// A database made before SS and bank numbers were kept sealed gets the
// wider columns the sealed form needs; true when the connection was closed
// for it (the caller opens it again).
bool WidenSealedColumns(TServerMod &m)
{
    QStringList narrow;
    try {
        auto q = std::make_unique<TQuery>();
        q->Database = m.BKDatabase;
        q->Transaction = m.BKTransaction;
        q->SetSQL(QStringLiteral(
            "SELECT TRIM(r.RDB$RELATION_NAME), TRIM(r.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS r JOIN RDB$FIELDS f "
            "ON f.RDB$FIELD_NAME = r.RDB$FIELD_SOURCE WHERE f.RDB$CHARACTER_LENGTH < 255 AND "
            "((r.RDB$RELATION_NAME = 'ALLNAMES' AND r.RDB$FIELD_NAME = 'SS') OR (r.RDB$RELATION_NAME = 'ACCOUNTS' "
            "AND r.RDB$FIELD_NAME IN ('BANK_ROUTE', 'ACCOUNT_NUMBER')))"));
        q->Open();
        for (; !q->Eof(); q->Next())
            narrow << QStringLiteral("ALTER TABLE %1 ALTER %2 TYPE VARCHAR(255)")
                          .arg(q->Fields().at(0)->AsString(), q->Fields().at(1)->AsString());
    } catch (const EDatabaseError &) {
        return false;
    }
    if (narrow.isEmpty())
        return false;
    // The program's own user may not alter tables: the database server's
    // administrator does it, with no other connection of ours open.
    m.BKTransaction->Commit();
    m.BKDatabase->Close();
    const TConnectionSettings s = TServerMod::ReadConnections_REG();
    TDatabase admin(QStringLiteral("BKWiden"));
    admin.DatabaseName = m.DBServer;
    admin.UserName = s.SecUser;
    admin.Password = s.SecPassword;
    admin.ConnectTimeout = s.ConnectTimeout;
    try {
        admin.Open();
        for (const QString &sql : narrow)
            admin.ExecSQL(sql);
    } catch (const EDatabaseError &) {
        // Left as they are: the numbers then stay as the database held them.
    }
    admin.Close();
    return true;
}
} // namespace

bool TServerMod::InitDatabase()
{
    DBConnected = false;
    BKDatabase->Close();
    if (!ReadDatabase_REG())
        return false;
    QString user;
    QString password;
    QString why;
    if (LocalLogin(!IsLocalProtocol(DBProtocol), user, password))
        DBConnected = TryOpen(*BKDatabase, DBServer, user, password, &why);
    try {
        if (DBConnected && !BKTransaction->Active())
            BKTransaction->StartTransaction();
    } catch (const EDatabaseError &e) {
        DBConnected = false;
        BKDatabase->Close();
        why = e.Message;
    }
    if (DBConnected)
        SealClearPassword(QStringLiteral("DBPassword"));
    if (DBConnected && WidenSealedColumns(*this))
        DBConnected = TryOpen(*BKDatabase, DBServer, user, password, &why);
    if (DBConnected && !BKTransaction->Active())
        BKTransaction->StartTransaction();
    if (!DBConnected)
        Dialogs::ShowMessage(QStringLiteral("Unable to connect to ") + DBName + QStringLiteral("!"),
                             why.isEmpty() ? QString() : ConnectFailureReason(why));
    return DBConnected;
}


bool TServerMod::EchoServer()
{
    const TConnectionSettings s = ReadConnections_REG();
    TEchoClient echo;
    echo.Host = s.CLHost;
    bool ok = false;
    echo.Port = s.CLEchoPort.toInt(&ok);
    if (!ok || !echo.Connect())
        return false;
    const QString answer = echo.Echo(QStringLiteral("Hello"));
    echo.Disconnect();
    return answer == QStringLiteral("Hello");
}

bool TServerMod::InitCaldrith()
{
    CLConnected = false;
    Caldrith->Close();
    if (!EchoServer())
        return false;
    try {
        const TConnectionSettings s = ReadConnections_REG();
        Caldrith->DatabaseName = DatabaseNameOf(QStringLiteral("TCP"), QString(), s.CLName, s.CLHost, s.CLPort);
        Caldrith->UserName = s.CLUser;
        Caldrith->Password = s.CLPassword;
        Caldrith->ConnectTimeout = s.ConnectTimeout;
        Caldrith->Open();
        CLConnected = Caldrith->Connected();
        if (CLConnected)
            SealClearPassword(QStringLiteral("CLPassword"));
    } catch (const EDatabaseError &) {
        CLConnected = false;
        Caldrith->Close();
        Dialogs::ShowMessage(QStringLiteral("Error connecting to Stadivo Server."));
    }
    return CLConnected;
}
