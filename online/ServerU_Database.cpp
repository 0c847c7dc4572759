// Pointing the workstation at another local database.

#include "ServerU.h"

#include <QComboBox>
#include <QLineEdit>

#include "core/AssocU.h"
#include "core/Globals.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "online/BrowseDBFrmU.h"
#include "platform/DataSetU.h"
#include "platform/DialogsU.h"
#include "platform/RegistryU.h"

namespace {

// Opens the chosen database on a connection of its own and looks for this
// program's version row, so that a database the start-up could not use is
// refused while the current one is still open.
bool CanOpen(const QString &server, const QString &user, const QString &password, QString &why)
{
    // The probe brings its own connection and transaction, so a failed login or a failed query
    // here does not disturb the data sets the program has open.
    TDatabase probe(QStringLiteral("ChangeDatabaseProbe"));
    TTransaction tr(&probe);
    probe.DefaultTransaction = &tr;
    if (!TServerMod::TryOpen(probe, server, user, password, &why))
        return false;
    bool ours = false;
    // An error in the query, such as a missing Version table, becomes the reason shown to the user
    // instead of leaving this function as an exception.
    try {
        TQuery q;
        q.Database = &probe;
        q.Transaction = &tr;
        q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM Version WHERE DBName = :DBName"));
        q.ParamByName(QStringLiteral("DBName")) = QStringLiteral("Brennick");
        q.Open();
        // Exactly one matching row is required; a count of 0 or 2 is refused just as an error is.
        ours = q.Fields().at(0)->AsInteger() == 1;
        q.Close();
    } catch (const EDatabaseError &e) {
        why = e.Message;
    }
    // The message of a caught exception is more exact, so this text is used when there is none.
    if (!ours && why.isEmpty())
        why = QStringLiteral("It is not a Brennick database.");
    probe.Close();
    return ours;
}

} // namespace

// Works in three stages: the dialog is filled from ServerMod, the choice is tried by CanOpen, and
// then the switch is made. The fields of ServerMod are overwritten after CanOpen has succeeded, so
// cancelling the dialog or a refused database leaves them as they were.
bool TServerObj::ChangeDatabase()
{
    TServerMod &m = *ServerMod;
    TBrowseDBFrm &f = *BrowseDBFrm;
    f.DBHost = m.DBHost;
    f.DBPort = m.DBPort;
    f.DBName = m.DBName;
    f.DBPath = m.DBPath;
    f.DBProtocol = m.DBProtocol;
    f.DBServerType = m.DBServerType;
    // Both fields start empty, so whatever they hold afterwards was typed for this choice.
    f.DBUserFld->clear();
    f.DBPasswordFld->clear();
    if (Dialogs::ShowModal(&f) != mrOk || f.DBServer.isEmpty())
        return false;

    // A local protocol ignores what was typed: both texts become empty, typed is false and
    // LocalLogin has to supply the login.
    const bool onServer = !TServerMod::IsLocalProtocol(f.DBProtocol);
    const QString typedUser = onServer ? f.DBUserFld->text().trimmed() : QString();
    const QString typedPassword = onServer ? f.DBPasswordFld->text() : QString();
    f.DBPasswordFld->clear();
    const bool typed = !typedUser.isEmpty() || !typedPassword.isEmpty();
    QString user;
    QString password;
    if (typed) {
        // Half a login is completed from the registry: with just a password typed, the stored user
        // goes with it.
        const TConnectionSettings s = TServerMod::ReadConnections_REG();
        user = typedUser.isEmpty() ? s.DBUser : typedUser;
        password = typedPassword.isEmpty() ? s.DBPassword : typedPassword;
    } else if (!m.LocalLogin(onServer, user, password)) {
        return false;
    }
    QString why;
    if (!CanOpen(f.DBServer, user, password, why)) {
        Dialogs::MessageBox(QStringLiteral("Unable to open ") + f.DBServer + QStringLiteral(":\n") + why
                                + QStringLiteral("\n\nThe current database stays in use."),
                            Dialogs::Title(), TMsgButtons::OK, TMsgKind::Error);
        return false;
    }

    // Saving the user and closing the data sets come while the old connection is still open.
    if (m.DBConnected) {
        SysObj->SaveUser();
        CloseMainDataSets();
    }
    m.BKDatabase->Close();
    m.DBConnected = false;

    m.DBHost = f.DBHost;
    m.DBName = f.DBName;
    m.DBPath = f.DBPath;
    m.DBProtocol = f.DBProtocol;
    m.DBPort = f.DBPort;
    m.DBServerType = f.DBServerType;
    m.DBServer = f.DBServer;
    // The typed login stays in memory for this session, because its password is removed from the
    // registry below.
    if (typed) {
        m.SessionUser = user;
        m.SessionPassword = password;
    }
    if (!m.WriteDatabase_REG()) {
        Dialogs::ShowMessage(QStringLiteral("Unable to write the database settings."));
        return false;
    }
    if (typed) {
        // The user is kept; the password is asked for at the next start.
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        if (reg.OpenKey(DatabaseKey, false)) {
            reg.WriteString(QStringLiteral("DBUser"), user);
            // This also removes a password stored for an earlier login, which need not belong to
            // the user just written.
            reg.DeleteValue(QStringLiteral("DBPassword"));
            reg.CloseKey();
        }
    }
    // These numbers came with the former database. At 0 the folder checks such as CheckEventDir
    // return false until a producer is loaded again.
    ProducerID = 0;
    PlayerID = 0;
    return true;
}
