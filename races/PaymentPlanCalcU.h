#pragma once
// What recording a round's winner payments writes, planned as a plain
// function over the rows read: which payment each paid place joins or
// starts, which places take a line, and which places are not paid again.
// TRaceObj::RecordPayouts reads the rows, calls this and writes the plan in
// one unit of work.

#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

#include "platform/CurrencyU.h"

namespace PaymentPlanCalc {

// A row of the payout list, in division and place order.
struct TPlace {
    bool Pay = false;
    std::optional<int> RiderRec; // the run-list row paid
    bool Ach = false, Check = false, Cash = false;
    QString EClass;
    int Place = 0;
    Currency Amount;
};

// A run-list row of the class, by record.
struct TRider {
    QVariant RiderId, Rec, RName, Horse, TeamId; // null RiderId: a payee without a number
    QString Div;
    QVariant RTime;
    bool Paid = false; // in a payment already
};

// What one paid place writes.
struct TPayment {
    const TRider *Rider = nullptr;
    size_t PlaceIndex = 0;
    bool Ach = false, Check = false, Cash = false;
    Currency Amount;
    int Head = 0;      // the stored open payment joined; 0 for a new one
    int NewHead = -1;  // else the new payment's place in the block of new numbers
    bool Line = false; // a line is written
    bool Sums = false; // the line joins a payment that has one already
};

struct TPlan {
    std::vector<TPayment> Payments;
    int Keys = 0;            // new record numbers the plan takes
    QStringList AlreadyPaid; // payees of places in a payment already
};

// An open payment's key: one per payee and kind; a check never joins an open
// ACH or cash payment of the same payee.
QString HeadKey(const QVariant &RiderId, bool Ach, bool Check);
// A stored line's key: payee, run-list row and the payment it belongs to.
QString LineKey(const QVariant &RiderId, const QVariant &RiderRec, int Key);

// Places are paid once: not when their run-list row is in a payment already
// (its payee listed in AlreadyPaid), nor by a second row of the list. A payee
// without a number joins no payment and always takes a line.
TPlan PlanPayments(const std::vector<TPlace> &Places, const QHash<int, TRider> &Riders,
                   const QHash<QString, int> &OpenHeads, QSet<QString> Lines);

// The run-list rows' payment marks (bit 0 ACH, 1 check, 2 cash) -> their
// records; a row paid twice keeps its last payment's marks.
QMap<int, QList<int>> MarksByKind(const TPlan &Plan);

} // namespace PaymentPlanCalc
