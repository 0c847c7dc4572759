#include "AcctPickU.h"

#include "accounting/AcctModU.h"
#include "accounting/AcctU.h"
#include "core/Globals.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "platform/DataSetU.h"

// The pick list is the books' own account look-up.
TDataSet *AccountsLuQry() { return AcctMod->AccountsLuQry; }

void RefreshAcctsLuQry() { AcctObj->RefreshAcctsLuQry(); }

QStringList AccountDescriptions()
{
    RefreshAcctsLuQry();
    QStringList out;
    TDataSet &a = *AccountsLuQry();
    for (a.First(); !a.Eof(); a.Next())
        out << a.FieldByName(QStringLiteral("DESCRIPTION"))->AsString();
    return out;
}

TDBGrid::TPickList ContestantPick(std::function<TDataSet *()> Target)
{
    auto ids = std::make_shared<QList<int>>();
    return TDBGrid::TPickList(
        [ids] {
            QStringList names;
            ids->clear();
            auto n = LocalQuery(QStringLiteral("SELECT RNAME, RIDERID FROM AllNames WHERE Association = :Association "
                                               "ORDER BY RName ASC"),
                                {{QStringLiteral("Association"), SysObj->Association}});
            n->Open();
            for (; !n->Eof(); n->Next()) {
                names << n->FieldByName(QStringLiteral("RNAME"))->AsString();
                ids->append(n->FieldByName(QStringLiteral("RIDERID"))->AsInteger());
            }
            return names;
        },
        [ids, Target](int at) {
            if (TDataSet *d = Target(); d && at >= 0 && at < ids->size())
                d->FieldByName(QStringLiteral("RIDERID"))->SetValue(ids->at(at));
        });
}
