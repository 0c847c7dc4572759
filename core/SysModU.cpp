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
    TDataSetSpec spec;
    spec.Name = QStringLiteral("UsersQry");
    spec.Sql = QStringLiteral("SELECT * FROM BKusers");
    spec.Table = QStringLiteral("BKUsers");
    spec.Keys = {QStringLiteral("USERID")};
    spec.Columns = UserColumns;
    spec.UpdateName = QStringLiteral("UsersUpd");
    spec.SourceName = QStringLiteral("UsersSrc");
    UsersQry = MakeDataSet(this, spec, &UsersUpd, &UsersSrc);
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
