#pragma once
// Which winner checks a print run of Event Payments prints and then marks
// printed, as plain functions over the rows read: the list's open checks
// that are still to be printed as stored, numbered from the account's
// counter, and, after the print, those still as they printed.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/CurrencyU.h"

namespace CheckRunCalc {

// An open check of the window's list.
struct TListed {
    int Rec = 0;
    QString RName;
};
// A check still to be printed as stored now, in print order.
struct TStored {
    int Rec = 0;
    int CheckNo = 0; // 0: none yet
    Currency Credit;
    QString RName;
};
struct TCheck {
    int Rec = 0;
    int CheckNo = 0;
    Currency Credit;
    QString Payee; // "name amount", as the messages name it
};

struct TRunPlan {
    std::vector<TCheck> Run;
    QStringList Refused; // of 0.00 or less: not printed
    QStringList Gone;    // listed but no longer to be printed (sorted)
    // Every open check of the list is in the run, as it was read.
    bool AsRead() const { return Refused.isEmpty() && Gone.isEmpty(); }
    int Unnumbered() const;
};

// The run: the stored checks the user sees in the list, in stored order;
// Payee is built with `money` from the amount.
TRunPlan PlanRun(const std::vector<TListed> &Listed, const std::vector<TStored> &Stored, QString (*Money)(Currency));

// The checks without a number take First, First + 1, ... in run order.
void Number(std::vector<TCheck> &Run, int First);

// After the print: the checks to mark printed are those still to be
// printed for the amount their paper says (`now`: still to be printed, by
// record, with the amount stored); the others are lost, named with their
// number when they have one.
struct TMarks {
    QList<int> Still;
    QStringList Lost;
};
TMarks Marks(const std::vector<TCheck> &Run, const QHash<int, Currency> &Now);

} // namespace CheckRunCalc
