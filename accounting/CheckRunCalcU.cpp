/*
 * Turns the rows a caller has read into a print run and settles it afterwards, with no database
 * access. PlanRun picks the checks, Number fills in missing numbers in place, and Marks compares
 * the printed amounts with a later reading.
 */
#include "CheckRunCalcU.h"

#include <QHash>
#include <algorithm>

namespace CheckRunCalc {

int TRunPlan::Unnumbered() const
{
    return int(std::count_if(Run.begin(), Run.end(), [](const TCheck &c) { return c.CheckNo <= 0; }));
}

TRunPlan PlanRun(const std::vector<TListed> &Listed, const std::vector<TStored> &Stored, QString (*Money)(Currency))
{
    TRunPlan plan;
    QHash<int, QString> shown;
    for (const TListed &l : Listed)
        shown.insert(l.Rec, l.RName);
    for (const TStored &s : Stored) {
        if (!shown.contains(s.Rec))
            continue; // not in this window's list: its user has not seen it
        // What stays in shown after the loop becomes Gone; a repeated record is skipped too.
        shown.remove(s.Rec);
        if (s.Credit <= Currency()) {
            plan.Refused << s.RName;
            continue;
        }
        plan.Run.push_back({s.Rec, s.CheckNo, s.Credit, s.RName + u' ' + Money(s.Credit)});
    }
    plan.Gone = shown.values();
    plan.Gone.sort();
    return plan;
}

void Number(std::vector<TCheck> &Run, int First)
{
    for (TCheck &c : Run)
        if (c.CheckNo <= 0)
            c.CheckNo = First++;
}

TMarks Marks(const std::vector<TCheck> &Run, const QHash<int, Currency> &Now)
{
    TMarks m;
    for (const TCheck &c : Run) {
        const auto now = Now.constFind(c.Rec);
        // Printed for 50.00 but now stored as 60.00 goes to Lost, like a missing record.
        if (now != Now.constEnd() && *now == c.Credit)
            m.Still << c.Rec;
        else
            m.Lost << c.Payee + (c.CheckNo > 0 ? QStringLiteral(" (check %1)").arg(c.CheckNo) : QString());
    }
    return m;
}

} // namespace CheckRunCalc
