#pragma once
// The association's accounts as a pick list (account number and
// description), for the account columns of the event editor.

#include <QStringList>
#include <functional>

#include "platform/DBGridU.h"

class TDataSet;

// The list, made with the accounting module and living as long as it.
TDataSet *AccountsLuQry();
// Reopens it on the current association's accounts by number, first row current.
void RefreshAcctsLuQry();
// The descriptions of the refreshed list, in its order.
QStringList AccountDescriptions();

// The association's contestants by name as a grid's pick list: the pick
// also sets RIDERID of the row of the dataset Target gives, so a payment or
// a line is tied to the contestant picked, not only to his name.
TDBGrid::TPickList ContestantPick(std::function<TDataSet *()> Target);
