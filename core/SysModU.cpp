#include "SysModU.h"

#include <QStringList>

#include "core/Globals.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"

namespace {

const QStringList UserColumns{
    QStringLiteral("USERID"),     QStringLiteral("UNAME"),       QStringLiteral("UPASS"),
    QStringLiteral("UKEY"),       QStringLiteral("USERCODE"),    QStringLiteral("ACCESS"),
    QStringLiteral("JUDGE"),      QStringLiteral("ONLINE"),      QStringLiteral("UINTERFACE"),
    QStringLiteral("MACHINENAME"), QStringLiteral("LOGDATE"),    QStringLiteral("LOGTIME"),
    QStringLiteral("ASSOCIATION"), QStringLiteral("EVENT"),      QStringLiteral("BYLAST")};

} // namespace

TSysMod::TSysMod(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("SysMod"));
    UsersQry = new TQuery(QStringLiteral("UsersQry"), this);
    UsersQry->CachedUpdates = true;
    UsersQry->SetSQL(QStringLiteral("SELECT * FROM BKusers"));
    if (ServerMod) {
        UsersQry->Database = ServerMod->BKDatabase;
        UsersQry->Transaction = ServerMod->BKTransaction;
    }
    UsersUpd = new TUpdateSql(QStringLiteral("UsersUpd"), this);
    QStringList sets, params;
    for (const QString &c : UserColumns) {
        sets << c + QStringLiteral(" = :") + c;
        params << u':' + c;
    }
    UsersUpd->ModifySQL =
        QStringLiteral("UPDATE BKUsers SET %1 WHERE USERID = :OLD_USERID").arg(sets.join(QStringLiteral(", ")));
    UsersUpd->InsertSQL = QStringLiteral("INSERT INTO BKUsers (%1) VALUES (%2)")
                              .arg(UserColumns.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
    UsersUpd->DeleteSQL = QStringLiteral("DELETE FROM BKUsers WHERE USERID = :OLD_USERID");
    UsersQry->UpdateObject = UsersUpd;
    UsersSrc = new TDataSource(QStringLiteral("UsersSrc"), this);
    UsersSrc->SetDataSet(UsersQry);
    UsersQry->AfterPost = [this](TDataSet &d) { UsersQryAfterPost(d); };
    UsersQry->AfterDelete = [this](TDataSet &d) { UsersQryAfterDelete(d); };
}

void TSysMod::UsersQryAfterPost(TDataSet &DataSet)
{
    StoreDataSet(DataSet);
}

void TSysMod::UsersQryAfterDelete(TDataSet &DataSet)
{
    StoreDataSet(DataSet);
}
