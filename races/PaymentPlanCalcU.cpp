/*
 * Turns the paid places of a round into a plan of payments and lines without touching stored data.
 * PlanPayments walks the places in list order and gives each one a stored payment, a payment
 * started earlier in the same plan, or a new one. OpenHeads and Lines must be keyed as HeadKey and
 * LineKey build their keys, or nothing stored is found. MarksByKind then groups the planned rows
 * by how they are paid.
 */
#include "PaymentPlanCalcU.h"

namespace PaymentPlanCalc {

QString HeadKey(const QVariant &RiderId, bool Ach, bool Check)
{
    // Cash is not part of the key: payee 7 paid by check gives 7|-C, paid in cash 7|--.
    return RiderId.toString() + u'|' + (Ach ? u'A' : u'-') + (Check ? u'C' : u'-');
}

QString LineKey(const QVariant &RiderId, const QVariant &RiderRec, int Key)
{
    return RiderId.toString() + u'|' + RiderRec.toString() + u'|' + QString::number(Key);
}

TPlan PlanPayments(const std::vector<TPlace> &Places, const QHash<int, TRider> &Riders,
                   const QHash<QString, int> &OpenHeads, QSet<QString> Lines)
{
    TPlan plan;
    QHash<QString, size_t> started; // a new payment by its key, to join later places to it
    QSet<int> placed;
    for (size_t i = 0; i < Places.size(); ++i) {
        const TPlace &p = Places[i];
        if (!p.Pay || !p.RiderRec)
            continue;
        const auto found = Riders.constFind(*p.RiderRec);
        if (found == Riders.constEnd())
            continue;
        const TRider &r = *found;
        const int rec = r.Rec.toInt();
        if (r.Paid || placed.contains(rec)) {
            if (r.Paid)
                plan.AlreadyPaid << r.RName.toString();
            continue;
        }
        placed.insert(rec);
        TPayment w;
        // The plan keeps a pointer into Riders, so that hash must outlive the plan and stay
        // unchanged.
        w.Rider = &r;
        w.PlaceIndex = i;
        w.Ach = p.Ach;
        w.Check = p.Check;
        w.Cash = p.Cash;
        w.Amount = p.Amount;
        const bool known = !r.RiderId.isNull();
        const QString hk = HeadKey(r.RiderId, w.Ach, w.Check);
        if (known)
            w.Head = OpenHeads.value(hk);
        bool joinsNew = false;
        if (w.Head == 0 && known && started.contains(hk)) {
            w.NewHead = plan.Payments[started.value(hk)].NewHead;
            joinsNew = true;
        } else if (w.Head == 0) {
            // One counter numbers payments and lines alike: a new payment and its line take 0 and
            // 1, so the next new payment gets 2.
            w.NewHead = plan.Keys++;
            if (known)
                started.insert(hk, plan.Payments.size());
        }
        // A line once per place and payment; a joined stored payment's lines
        // are known by its number, a new payment's by this plan.
        const QString lk = LineKey(r.RiderId, r.Rec, w.Head != 0 ? w.Head : -1 - w.NewHead);
        // New payments enter the key as negative numbers, NewHead 0 as -1 and 2 as -3, which keeps
        // them apart from positive stored numbers.
        w.Line = !known || !Lines.contains(lk);
        if (w.Line && known)
            Lines.insert(lk);
        if (w.Line)
            ++plan.Keys;
        w.Sums = w.Line && (w.Head != 0 || joinsNew);
        plan.Payments.push_back(w);
    }
    return plan;
}

QMap<int, QList<int>> MarksByKind(const TPlan &Plan)
{
    QMap<int, int> kinds; // run-list row -> marks
    // Check and cash together give 2 + 4 = 6.
    for (const TPayment &w : Plan.Payments)
        kinds.insert(w.Rider->Rec.toInt(), int(w.Ach) | int(w.Check) << 1 | int(w.Cash) << 2);
    QMap<int, QList<int>> byKind;
    for (auto it = kinds.cbegin(); it != kinds.cend(); ++it)
        byKind[it.value()] << it.key();
    return byKind;
}

} // namespace PaymentPlanCalc
