#pragma once
// The contestants' stored ledger figures, kept with the ledger.

#include <QList>
#include <QString>

// Stores in AllNames the figures the ledger view shows (BEGINNING against
// Event, BALANCE, DUE when below zero) for the contestants given, or every
// contestant of the association when none is given: the DUE ticks follow
// the ledger without each contestant being looked up. Only changed rows are
// written; one grouped read of the ledger, so the cost grows with it.
void StoreLedgerBalances(const QString &Association, int Event, const QList<int> &Riders = {});
