#include "AcctPickU.h"

#include "accounting/AcctModU.h"
#include "accounting/AcctU.h"
#include "core/Globals.h"

// The pick list is the books' own account look-up.
TDataSet *AccountsLuQry() { return AcctMod->AccountsLuQry; }

void RefreshAcctsLuQry() { AcctObj->RefreshAcctsLuQry(); }
