#pragma once
// The contestants' stored ledger figures, kept with the ledger.

#include <QList>
#include <QString>

// Stores in AllNames the figures the ledger view shows (BEGINNING against
// Event, BALANCE, DUE when below zero) for the contestants given, or every
// contestant of the association when none is given: the DUE ticks follow
// the ledger without each contestant being looked up. Only changed rows are
// written. A few contestants of a larger association are read by number,
// so the cost grows with them, not with the association.
void StoreLedgerBalances(const QString &Association, int Event, const QList<int> &Riders = {});
