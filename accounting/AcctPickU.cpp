#include "AcctPickU.h"

#include "accounting/AcctModU.h"
#include "core/Globals.h"
#include "core/QryModU.h"
#include "core/SysObjU.h"

TDataSet *AccountsLuQry()
{
    static QPointer<TQuery> list;
    if (!list) {
        TDataSetSpec spec;
        spec.Name = QStringLiteral("AccountsLuQry");
        spec.Table = QStringLiteral("Accounts");
        spec.Cached = false;
        list = MakeDataSet(AcctMod, spec);
    }
    return list;
}

void RefreshAcctsLuQry()
{
    TDataSet &q = *AccountsLuQry();
    q.Close();
    q.SetSQL(QStringLiteral("SELECT Account, Description FROM Accounts WHERE Association = :Association ORDER BY Account"));
    q.ParamByName(QStringLiteral("Association")) = SysObj->Association;
    q.Open();
    q.First();
}
