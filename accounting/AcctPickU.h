#pragma once
// The association's accounts as a pick list (account number and
// description), for the account columns of the event editor.

#include <QStringList>

class TDataSet;

// The list, made with the accounting module and living as long as it.
TDataSet *AccountsLuQry();
// Reopens it on the current association's accounts by number, first row current.
void RefreshAcctsLuQry();
// The descriptions of the refreshed list, in its order.
QStringList AccountDescriptions();
