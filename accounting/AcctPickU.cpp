#include "AcctPickU.h"

#include "accounting/AcctModU.h"
#include "accounting/AcctU.h"
#include "core/Globals.h"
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
