/*
 * Computes a round's standings and payouts in memory from rows already read, and stores nothing
 * itself. CheckPayoutParms or CheckStandingsParms turns the input into a TPayoutSetup, which
 * ComputePayouts or ComputeStandings applies to the entries in place. Outside bracket games a
 * payout clears old results, finds the best time, derives the divisions from it, places the
 * entries, pays them and merges ties. Later steps read the Div, Place and Paid that earlier ones
 * wrote, so their order matters. Pointers to schedule and format rows lead into the caller's
 * vectors, which must stay unchanged meanwhile.
 */
#include "PayoutCalcU.h"

#include <algorithm>
#include <cmath>
#include <QHash>
#include <QPair>
#include <functional>
#include <map>
#include <tuple>

#include "core/RoundTimeU.h"

namespace PayoutCalc {

namespace {

double pow10(int d) { return std::pow(10.0, std::clamp(d, 0, 9)); }

// Time at `decimals` decimals, rounded as typed, as a whole number.
int64_t timeKey(double t, int decimals)
{
    // The same clamped value serves rounding and scaling. Whole numbers make equality exact: at
    // two decimals 16.504 and 16.496 both become 1650. Nine decimals still fit, as a time of 1000
    // is only 10^12 there.
    const int d = std::clamp(decimals, 0, 9);
    return std::llrint(RoundTime(t, d) * pow10(d));
}

// Times are placed against limits rounded to the time format, both keyed
// at the finest decimals: a typed 16.002 meets a limit of 15.502 + 0.5,
// while 16.4999 stays below 16.5.
constexpr int FineDecimals = 9;

// Fine keys of the entries' times (RTime or RTime1), by entry index.
std::vector<std::optional<int64_t>> timeKeys(const std::vector<TEntry> &entries, bool useTime)
{
    std::vector<std::optional<int64_t>> keys(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto &t = useTime ? entries[i].RTime : entries[i].RTime1;
        // A missing time, or one at or above NoTime, leaves its key empty, which the placing code
        // reads as a no-time.
        if (t && *t < NoTime)
            keys[i] = timeKey(*t, FineDecimals);
    }
    return keys;
}

// Fine keys of the limits in use, nullopt for a division not in use.
std::vector<std::optional<int64_t>> limitKeys(const std::vector<TDivision> &divs, int decimals)
{
    std::vector<std::optional<int64_t>> keys(divs.size());
    // A limit is first rounded to the format's decimals and only then keyed at nine, so that it
    // can be compared with times that keep their finer decimals.
    for (size_t i = 0; i < divs.size(); ++i)
        if (divs[i].InUse())
            keys[i] = timeKey(RoundTime(divs[i].Limit, std::clamp(decimals, 0, 9)), FineDecimals);
    return keys;
}

Currency money(double d) { return Currency::FromDouble(d); }

// Indices of the entries that pass `keep`, in run order, then stably sorted
// by `less`, so that equal keys keep the run order.
std::vector<size_t> ordered(const std::vector<TEntry> &entries, const std::function<bool(const TEntry &)> &keep,
                            const std::function<bool(const TEntry &, const TEntry &)> &less)
{
    // Only indices are sorted. The entries stay where they are, so keys computed by entry index
    // remain valid. The comparison passed as less must return false for equal entries, as the
    // standard sort requires.
    std::vector<size_t> ix;
    for (size_t i = 0; i < entries.size(); ++i)
        if (keep(entries[i]))
            ix.push_back(i);
    // Rec settles equal run orders.
    std::stable_sort(ix.begin(), ix.end(), [&](size_t a, size_t b) {
        return std::tie(entries[a].RunOrder, entries[a].Rec) < std::tie(entries[b].RunOrder, entries[b].Rec);
    });
    std::stable_sort(ix.begin(), ix.end(), [&](size_t a, size_t b) { return less(entries[a], entries[b]); });
    return ix;
}

// Zero and negative values count as no run at all, and values from NoTime up as a no-time.
bool realTime(const std::optional<double> &t) { return t && *t > 0 && *t < NoTime; }

// Pays place `place` of division `div` to entry `e` by the schedule row.
Currency payDiv(TEntry &e, TDivision &div, int &place, const TPlacesRow &row)
{
    // A division holding 500 with 40 percent for the place pays 200.
    const Currency m = money(div.Money.ToDouble() * row.Percent(place) / 100.0);
    div.Paid += m;
    div.PlacesPaid += 1;
    e.Div = div.Name;
    e.Place = place;
    e.RMoney = m;
    e.MoneySet = true;
    // place is the caller's next place to pay, passed by reference. Advancing it here is what
    // makes the callers stop once the schedule's last place has been paid.
    ++place;
    return m;
}

const TPlacesRow *rowWithPlaces(const std::vector<TPlacesRow> &places, int n)
{
    // Only an exact number of places matches; the first such row is taken, and null means there is
    // none.
    for (const TPlacesRow &r : places)
        if (r.RPlaces == n)
            return &r;
    return nullptr;
}

int highestUsed(const std::vector<double> &d)
{
    // Unused divisions in between still count: 50, 0, 50 gives 3. Without any percentage the
    // result is 1, so there is always one division.
    int divs = 1;
    for (size_t i = 0; i < d.size(); ++i)
        if (d[i] > 0)
            divs = int(i) + 1;
    return divs;
}

// Percentages and offsets from the round's format; false when the
// association has no single row of that name.
bool loadFormat(TPayoutSetup &s, const std::vector<TFormatRow> &formats)
{
    // On failure nothing has been changed yet, and the cleared values from checkStart stay in
    // force.
    const TFormatRow *f = FindFormat(formats, s.EFormat);
    if (!f)
        return false;
    const size_t n = std::max<size_t>(1, f->D.size());
    s.D.assign(n, 0);
    s.Dt.assign(n, NoTime);
    for (size_t i = 0; i < f->D.size(); ++i) {
        if (f->D[i])
            s.D[i] = *f->D[i];
        // Only a division with a percentage gets an offset in use; the others keep NoTime. If the
        // format stores no offset for it, AnyTime is used.
        if (s.D[i] > 0) {
            const std::optional<double> off = i < f->DT.size() ? f->DT[i] : std::nullopt;
            // An average adds up several rounds, so its splits widen with them: 0.5 over 3 rounds
            // becomes 1.5.
            s.Dt[i] = off ? (s.RType == u"Avg" ? *off * s.Rounds : *off) : AnyTime;
        }
    }
    s.Divs = highestUsed(s.D);
    return true;
}

// Steps shared by both checks: checks written, the class, the rule; the
// percentages and offsets start cleared so that no earlier class's survive.
// False when the round must not be paid whatever else is found.
bool checkStart(const TPayoutInput &in, TCheckResult &r)
{
    TPayoutSetup &s = r.Setup;
    s.Divs = 1;
    s.D.assign(1, 0);
    s.Dt.assign(1, NoTime);
    s.Formats = in.Formats;
    s.Places = in.Places;
    s.ClassType = in.ClassType;
    // At least 1, because the fees are multiplied by it. Rounds below has the same floor, since an
    // average's offsets are multiplied by that.
    s.Riders = std::max(1, in.ClassRiders);
    s.Rule = ResolveRule(in.Rules);
    s.Rounds = std::max(1, in.EarlierGoRounds);
    if (in.ChecksWritten)
        r.Problems << ChecksWrittenText;
    return !in.ChecksWritten;
}

} // namespace

QString DivName(int n) { return QString::number(n) + u'D'; }

int DivNumber(const QString &name)
{
    // 2D gives 2, while NT, D and 0D give 0. Callers rely on this: a result above 0 means a real
    // division, and the division's index is one less.
    if (name.size() < 2 || !name.endsWith(u'D'))
        return 0;
    bool ok = false;
    const int n = name.left(name.size() - 1).toInt(&ok);
    return ok && n > 0 ? n : 0;
}

QString TimeText(double t, int decimals, bool leadingZero)
{
    QString s = QString::number(t, 'f', std::clamp(decimals, 0, 9));
    // 9.5 at two decimals becomes 09.50, while 12.5 stays 12.50.
    if (leadingZero && t >= 0 && t < 10)
        s.prepend(u'0');
    return s;
}

// No row, or several, leaves the choice open, and the defaults of TRuleRow apply.
TRuleRow ResolveRule(const std::vector<TRuleRow> &found) { return found.size() == 1 ? found.front() : TRuleRow{}; }

const TFormatRow *FindFormat(const std::vector<TFormatRow> &formats, const QString &name)
{
    const TFormatRow *hit = nullptr;
    for (const TFormatRow &f : formats)
        if (f.EFormat == name) {
            // Two formats of the same name are ambiguous and count as none.
            if (hit)
                return nullptr;
            hit = &f;
        }
    return hit;
}

double TPlacesRow::Percent(int place) const
{
    // Places count from 1; a place outside the schedule pays 0 percent.
    return place >= 1 && size_t(place) <= P.size() ? P[size_t(place) - 1] : 0.0;
}

// --- Parameter check --------------------------------------------------------

TCheckResult CheckPayoutParms(const TPayoutInput &in)
{
    // Every problem is collected, so the user sees them all at once.
    TCheckResult r;
    bool fatal = !checkStart(in, r);
    TPayoutSetup &s = r.Setup;
    const TRoundRow &rd = in.Round;
    const bool hasFormat = rd.Found && rd.EFormat && !rd.EFormat->isEmpty();
    const bool hasFee = rd.Found && rd.Fee.has_value();
    const bool hasPercent = rd.Found && rd.PayPercent.has_value();
    const bool missing = !(hasFormat && hasFee && hasPercent);

    s.Fee = rd.Fee.value_or(Currency());
    s.Added = rd.Added.value_or(Currency());
    s.AddRule = rd.AddRule;
    s.EFormat = rd.EFormat.value_or(QString());
    s.RType = rd.EType;
    // A maintained round keeps its stored count. Otherwise riders are counted, those of round 1
    // when AllRiders is set.
    s.Entries = rd.Maintain ? rd.Entries : (rd.AllRiders ? in.RidersInRound1 : in.RidersInRound);
    const double stored = rd.PayPercent.value_or(0);
    // Stored as a percentage and used as a fraction: 80 becomes 0.8. Zero or no value pays out the
    // full fee.
    s.PayPercent = stored > 0 ? stored / 100.0 : 1.0;
    const double pay = s.Fee.ToDouble() * s.PayPercent;
    // A fee of 100 at 80 percent, with 10 entries of 2 riders, gives 80 * 10 * 2 = 1600; with 400
    // added RMoney is 2000. The products use the unrounded values, and each result is rounded once
    // when it is stored.
    const double fees = pay * s.Entries * s.Riders;
    s.Pay = money(pay);
    s.Fees = money(fees);
    s.RMoney = money(fees + s.Added.ToDouble());

    if (!hasFormat)
        r.Problems << NoRoundFormatText;
    if (!hasFee)
        r.Problems << NoFeeText;
    if (!hasPercent)
        r.Problems << NoPercentText;
    if (hasFormat && !loadFormat(s, in.Formats)) {
        r.Problems << NoFormatText;
        fatal = true;
    } else if (hasFormat && !missing) {
        // This needs the Entries and RMoney set above, because the schedule is chosen by them. It
        // runs only when format, fee and percentage are all present.
        const QString places = MissingPlaces(s);
        if (!places.isEmpty()) {
            r.Problems << places;
            fatal = true;
        }
    }
    // The reset is needed even if loadFormat succeeded, for instance when only the fee is missing.
    if (missing) {
        // Going on anyway pays by no format at all.
        s.Divs = 1;
        s.D.assign(1, 0);
        s.Dt.assign(1, NoTime);
    }
    r.Ok = r.Problems.isEmpty();
    // Missing parameters alone may be confirmed by the user. Written checks, an unknown format or
    // missing places beside them rule the question out.
    r.AskToProceed = missing && !fatal;
    return r;
}

// Unlike the payout check, this one returns at the first problem and never sets AskToProceed. It
// fills only part of the setup: Pay, Fees and RMoney are not set, and PayPercent stays as stored,
// 80 and not 0.8.
TCheckResult CheckStandingsParms(const TPayoutInput &in, bool useTime)
{
    TCheckResult r;
    if (!checkStart(in, r))
        return r;
    TPayoutSetup &s = r.Setup;
    const TRoundRow &rd = in.Round;
    s.Fee = rd.Fee.value_or(Currency());
    s.PayPercent = rd.PayPercent.value_or(0);
    s.Added = rd.Added.value_or(Currency());
    s.AddRule = rd.AddRule;
    s.EFormat = rd.EFormat.value_or(QString());
    s.RType = rd.EType;
    s.Entries = rd.Entries;
    if (!useTime || s.RType == u"Avg")
        s.Rounds = std::max(1, in.EarlierGoRounds);
    if (!loadFormat(s, in.Formats)) {
        r.Problems << NoFormatText;
        return r;
    }
    r.Ok = true;
    return r;
}

// --- Divisions --------------------------------------------------------------

void ClearResults(std::vector<TEntry> &entries)
{
    for (TEntry &e : entries) {
        e.Div.clear();
        e.Place = 0;
        e.RMoney = Currency();
        e.MoneySet = false;
        e.ACH = e.RCheck = e.Cash = false;
        // A time of 0.001 or less is treated as no time, and VTime and RTime1 go with it. An entry
        // that has no RTime to begin with keeps the other two.
        if (e.RTime && *e.RTime <= 0.001) {
            e.RTime.reset();
            e.VTime.reset();
            e.RTime1.reset();
        }
    }
}

std::vector<const TEntry *> ChangedEntries(const std::vector<TEntry> &entries, const std::vector<TEntry> &stored)
{
    // Rec and UserName together identify a row; Rec alone is not enough.
    QHash<QPair<int, QString>, const TEntry *> before;
    before.reserve(qsizetype(stored.size()));
    for (const TEntry &e : stored)
        before.insert({e.Rec, e.UserName}, &e);
    std::vector<const TEntry *> out;
    for (const TEntry &e : entries) {
        // An entry not found among the stored ones counts as changed. Differences in fields that
        // are not compared, such as Cows or RTime2, do not count. The returned pointers lead into
        // entries, which must not be resized while they are in use.
        const TEntry *b = before.value({e.Rec, e.UserName});
        if (!b || b->Div != e.Div || b->Place != e.Place || b->RMoney != e.RMoney || b->MoneySet != e.MoneySet
            || b->ACH != e.ACH || b->RCheck != e.RCheck || b->Cash != e.Cash || b->RTime != e.RTime
            || b->VTime != e.VTime || b->RTime1 != e.RTime1)
            out.push_back(&e);
    }
    return out;
}

// Sorts the entries that have a real time and takes the first. More cows win before time does, so
// 3 cows in 60 beat 2 cows in 45; with equal cows the lower time wins, or the higher score when
// judged. If no entry qualifies, the result is a default TBest.
TBest BestTime(const std::vector<TEntry> &entries, bool useTime, bool judged)
{
    // A no-time (or a no-score of 900 and more) is never the best.
    auto value = [&](const TEntry &e) { return useTime ? e.VTime.value_or(*e.RTime) : *e.RTime1; };
    auto cows = [&](const TEntry &e) { return useTime ? e.Cows : e.Cows1; };
    const auto ix = ordered(
        entries, [&](const TEntry &e) { return realTime(useTime ? e.RTime : e.RTime1); },
        [&](const TEntry &a, const TEntry &b) {
            if (cows(a) != cows(b))
                return cows(a) > cows(b);
            return judged ? value(a) > value(b) : value(a) < value(b);
        });
    if (ix.empty())
        return {};
    const TEntry &e = entries[ix.front()];
    // With useTime the order goes by VTime where there is one, but the value handed back is that
    // entry's RTime.
    return {useTime ? *e.RTime : *e.RTime1, cows(e)};
}

std::vector<TDivision> MakeDivisions(const TPayoutSetup &s, double bTime)
{
    const int n = std::max(1, s.Divs);
    std::vector<TDivision> divs(static_cast<size_t>(n));
    const bool evenly = s.AddRule == u"Evenly";
    // With fees of 800, 200 added and shares of 60 and 40 percent, Evenly gives 480 + 100 = 580
    // and 320 + 100 = 420. Any other rule splits the whole 1000 into 600 and 400.
    const double added = evenly ? s.Added.ToDouble() / n : s.Added.ToDouble();
    for (int i = 0; i < n; ++i) {
        TDivision &d = divs[size_t(i)];
        d.Name = DivName(i + 1);
        d.Percent = size_t(i) < s.D.size() ? s.D[size_t(i)] : 0;
        d.Offset = size_t(i) < s.Dt.size() ? s.Dt[size_t(i)] : NoTime;
        // A best time of 15.502 plus 0.5 gives a limit of 16.00 at two decimals. An offset of
        // NoTime or more is added without rounding.
        d.Limit = d.Offset < NoTime ? RoundTime(bTime + d.Offset, std::clamp(s.Rule.TFormat, 0, 9)) : bTime + d.Offset;
        // A single division takes all the money, whatever its percentage says.
        if (n == 1)
            d.Money = s.RMoney;
        else if (!evenly)
            d.Money = money(s.RMoney.ToDouble() * d.Percent / 100.0);
        else if (s.Fees > Currency() || s.Added > Currency())
            d.Money = money(s.Fees.ToDouble() * d.Percent / 100.0 + added);
    }
    return divs;
}

double DivisionStart(const std::vector<TDivision> &divs, int i, double bTime)
{
    // i counts from 0: the first division starts at the best time, and 2D, with i = 1, starts at
    // the limit of 1D.
    if (i <= 0)
        return bTime;
    return size_t(i) <= divs.size() ? divs[size_t(i) - 1].Limit : NoTime;
}

const TPlacesRow *ChoosePlacesRow(const TPayoutSetup &s)
{
    const TPlacesRow *best = nullptr;
    // Takes the smallest schedule that still covers the round: with rows for 10, 20 and 30
    // entries, 14 entries choose the row for 20. Method 4 does the same by money. Of equal rows
    // the first wins. Null means that no row is large enough or that the method does not choose a
    // row this way.
    for (const TPlacesRow &r : s.Places) {
        if (s.Rule.Method == 1 && r.Entries >= s.Entries && (!best || r.Entries < best->Entries))
            best = &r;
        else if (s.Rule.Method == 4 && r.RMoney >= s.RMoney && (!best || r.RMoney < best->RMoney))
            best = &r;
    }
    return best;
}

QString MissingPlaces(const TPayoutSetup &s)
{
    // Only a format that pays some division needs a schedule.
    if (std::none_of(s.D.begin(), s.D.end(), [](double d) { return d > 0; }))
        return {};
    const int method = s.Rule.Method;
    const QString head = QStringLiteral("The payout places for Format %1 are undefined in System Setup").arg(s.EFormat);
    // Method 2 picks its rows while paying, in PayCoverFees, so it is enough that there are some.
    if (method == 2)
        return s.Places.empty() ? head : QString();
    if ((method != 1 && method != 4) || ChoosePlacesRow(s))
        return {};
    if (method == 1) {
        QString t = head + QStringLiteral(" for %1 entries").arg(s.Entries);
        // -1 tells a table without rows from one whose largest row holds 0.
        int top = -1;
        for (const TPlacesRow &r : s.Places)
            top = std::max(top, r.Entries);
        return top < 0 ? t : t + QStringLiteral("; the places rows reach %1 entries").arg(top);
    }
    QString t = head + QStringLiteral(" for money of %1").arg(s.RMoney.Format(2));
    std::optional<Currency> top;
    for (const TPlacesRow &r : s.Places)
        if (!top || r.RMoney > *top)
            top = r.RMoney;
    return top ? t + QStringLiteral("; the places rows reach %1").arg(top->Format(2)) : t;
}

// --- Placing ----------------------------------------------------------------

void TimedStandings(std::vector<TEntry> &entries, const std::vector<TDivision> &divs, double bTime,
                    bool useTime, int tformat)
{
    // Two precisions are at work: the division is found on the fine keys, while ties are judged at
    // tformat decimals, as the times are shown.
    auto time = [&](const TEntry &e) { return useTime ? e.RTime : e.RTime1; };
    const auto keys = timeKeys(entries, useTime);
    const auto limits = limitKeys(divs, tformat);
    const int64_t bKey = timeKey(bTime, FineDecimals);
    const auto ix = ordered(
        entries, [](const TEntry &) { return true; },
        [&](const TEntry &a, const TEntry &b) {
            const auto ta = time(a), tb = time(b);
            if (!ta || !tb)
                return ta.has_value() && !tb.has_value(); // no time last
            return *ta < *tb;
        });
    std::map<QString, int> counter;
    bool hasPrev = false; // the entry before has a time, keyed prevKey
    int64_t prevKey = 0;
    int prevPlace = 0;
    for (size_t i : ix) {
        TEntry &e = entries[i];
        const auto t = time(e);
        const auto &fine = keys[i];
        QString name = QStringLiteral("NT");
        if (fine) {
            // Each range includes its start but not its limit: with a best of 15.00 and limits of
            // 15.50 and 16.00, a time of 15.50 falls in 2D. A time that fits no range keeps NT.
            int64_t lower = bKey;
            for (size_t d = 0; d < divs.size(); ++d) {
                if (!limits[d])
                    continue;
                if (*fine >= lower && *fine < *limits[d]) {
                    name = divs[d].Name;
                    break;
                }
                // Divisions not in use are skipped without moving lower, so the ranges in use join
                // up without gaps.
                lower = *limits[d];
            }
        }
        // The count runs on through ties and separately for each division: 15.00, 15.20, 15.20 and
        // 15.40 in one division get places 1, 2, 2 and 4.
        const int pos = ++counter[name];
        const std::optional<int64_t> key = fine ? std::optional(timeKey(*t, tformat)) : std::nullopt;
        e.Div = name;
        // This covers entries that have a value but no division. Clearing hasPrev keeps the next
        // entry from tying with them.
        if (t && name == u"NT") {
            // Every no-time of the round ties with the others.
            e.Place = 1;
            hasPrev = false;
        } else {
            e.Place = key && hasPrev && *key == prevKey ? prevPlace : pos;
            hasPrev = key.has_value();
            prevKey = key.value_or(0);
        }
        prevPlace = e.Place;
    }
}

QString UnplacedWarning(const std::vector<TEntry> &entries, bool useTime, const QString &format, int tformat)
{
    // Relies on Div as placing left it: real times whose Div is not a division name are counted,
    // and the lowest of them is reported. An empty text means that there are none.
    int count = 0;
    std::optional<double> first;
    for (const TEntry &e : entries) {
        const auto t = useTime ? e.RTime : e.RTime1;
        if (!realTime(t) || DivNumber(e.Div) > 0)
            continue;
        ++count;
        if (!first || *t < *first)
            first = t;
    }
    if (count == 0)
        return {};
    return QStringLiteral("The format %1 puts %2 with a time in no division, the first at %3. Check the format's "
                          "time splits in System Setup: each is a division's width from the best time.")
        .arg(format, count == 1 ? QStringLiteral("1 rider") : QStringLiteral("%1 riders").arg(count),
             TimeText(*first, std::clamp(tformat, 0, 9)));
}

void JudgedStandings(std::vector<TEntry> &entries, bool useTime, int tformat)
{
    auto score = [&](const TEntry &e) { return useTime ? e.RTime : e.RTime1; };
    // Scores from NoTime up sort to the front here, but they touch neither counter nor prevKey, so
    // they take no place away from real scores.
    const auto ix = ordered(
        entries, [](const TEntry &) { return true; },
        [&](const TEntry &a, const TEntry &b) {
            const auto sa = score(a), sb = score(b);
            if (!sa || !sb)
                return sa.has_value() && !sb.has_value();
            return *sa > *sb;
        });
    int counter = 1, prevPlace = 0;
    std::optional<int64_t> prevKey;
    for (size_t i : ix) {
        TEntry &e = entries[i];
        const auto sc = score(e);
        // RTime decides whether the entry took part, even when RTime1 is the score. Skipped
        // entries keep the Div and Place they came with.
        if (!(e.RTime && *e.RTime > 0 && sc))
            continue;
        if (*sc < NoTime) {
            const int64_t key = timeKey(*sc, tformat);
            e.Div = QStringLiteral("1D");
            // Scores of 90, 85, 85 and 80 get places 1, 2, 2 and 4, because counter moves on
            // through ties. prevKey starts empty, so the first score cannot tie.
            e.Place = prevKey == key ? prevPlace : counter;
            prevKey = key;
            prevPlace = e.Place;
            ++counter;
        } else {
            e.Div = QStringLiteral("NT");
            e.Place = 0;
        }
    }
}

// --- Paying -----------------------------------------------------------------

void PayTimedRound(std::vector<TEntry> &entries, std::vector<TDivision> &divs, const TPlacesRow *row,
                   int method, bool judged, int tformat)
{
    // Entries without a positive RTime are left out and keep what TimedStandings gave them.
    const auto ix = ordered(
        entries, [](const TEntry &e) { return e.RTime && *e.RTime > 0; },
        [&](const TEntry &a, const TEntry &b) { return judged ? *a.RTime > *b.RTime : *a.RTime < *b.RTime; });
    const auto keys = timeKeys(entries, true);
    const auto limits = limitKeys(divs, tformat);
    // pay holds the next place to be paid in each division, pos the next place to be given. With a
    // schedule of 3 places the fourth rider still gets place 4 but no money.
    std::vector<int> pay(divs.size(), 1), pos(divs.size(), 1);
    QString prevName;
    int prevPlace = 0;
    for (size_t i : ix) {
        TEntry &e = entries[i];
        if (const auto &key = keys[i]) {
            size_t n = 0;
            // The first limit above the time decides. There is no lower bound here, unlike in
            // TimedStandings.
            while (n < divs.size() && !(limits[n] && *key < *limits[n]))
                ++n;
            if (n < divs.size()) {
                TDivision &d = divs[n];
                // Method 3 only counts the division's entries and pays nothing at this point.
                if (method == 3)
                    d.Places += 1;
                else if (row && row->RPlaces >= pay[n])
                    payDiv(e, d, pay[n], *row);
                e.Div = d.Name;
                // Replaces the place that payDiv wrote. Equal times get successive places here,
                // and CheckForTies merges them and their money afterwards.
                e.Place = pos[n]++;
            } else {
                // Slower than every limit: follows the entry before it.
                e.Div = prevName;
                e.Place = prevPlace + 1;
            }
        } else {
            // No-times tie with each other, as in the standings.
            e.Div = QStringLiteral("NT");
            e.Place = 1;
        }
        prevName = e.Div;
        prevPlace = e.Place;
    }
}

void PayGamesRound(std::vector<TEntry> &entries, std::vector<TDivision> &divs, const TPlacesRow *row)
{
    // Without a schedule nobody is paid, and the places stay as they are.
    if (!row)
        return;
    const auto ix = ordered(
        entries, [](const TEntry &e) { return DivNumber(e.Div) > 0 && e.Place > 0; },
        [](const TEntry &a, const TEntry &b) { return std::tie(a.Div, a.Place) < std::tie(b.Div, b.Place); });
    for (size_t i : ix) {
        TEntry &e = entries[i];
        const int n = DivNumber(e.Div);
        if (size_t(n) > divs.size() || e.Place > row->RPlaces)
            continue;
        TDivision &d = divs[size_t(n) - 1];
        // The place comes from the standings and is not renumbered: in a division holding 500,
        // place 2 at 30 percent gets 150.
        const Currency m = money(d.Money.ToDouble() * row->Percent(e.Place) / 100.0);
        d.Paid += m;
        d.PlacesPaid += 1;
        e.RMoney = m;
        e.MoneySet = true;
    }
}

void PayHiManRound(std::vector<TEntry> &entries, std::vector<TDivision> &divs, const TPlacesRow *row)
{
    // Relies on the Div that TimedStandings gave and orders each division by VTime, with a missing
    // one counted as 0.
    const auto ix = ordered(
        entries, [](const TEntry &) { return true; },
        [](const TEntry &a, const TEntry &b) {
            if (a.Div != b.Div)
                return a.Div < b.Div;
            return a.VTime.value_or(0) < b.VTime.value_or(0);
        });
    std::vector<int> pay(divs.size(), 1), pos(divs.size(), 1);
    int ntPos = 1;
    for (size_t i : ix) {
        TEntry &e = entries[i];
        const int n = DivNumber(e.Div);
        // Both an RTime and a real VTime are needed to hold a division. Everything else goes to
        // NT, where places run 1, 2, 3 without ties.
        if (e.RTime && realTime(e.VTime) && n >= 1 && size_t(n) <= divs.size()) {
            TDivision &d = divs[size_t(n) - 1];
            e.RMoney = Currency();
            if (row && row->RPlaces >= pay[size_t(n) - 1])
                payDiv(e, d, pay[size_t(n) - 1], *row);
            e.Div = d.Name;
            e.Place = pos[size_t(n) - 1]++;
        } else {
            e.Div = QStringLiteral("NT");
            e.Place = ntPos++;
            e.RMoney = Currency();
        }
    }
}

void PayCoverFees(std::vector<TEntry> &entries, std::vector<TDivision> &divs, const TPayoutSetup &s)
{
    // A sorted copy, since walk below expects the schedules to run from few places to many.
    std::vector<TPlacesRow> rows = s.Places;
    std::stable_sort(rows.begin(), rows.end(), [](const TPlacesRow &a, const TPlacesRow &b) { return a.RPlaces < b.RPlaces; });
    if (rows.empty() || divs.empty())
        return;
    const double fee = s.Fee.ToDouble();
    // The longest schedule whose last place still covers the fee.
    auto walk = [&](Currency m, std::optional<int> stopAt) -> size_t {
        for (size_t k = 0; k < rows.size(); ++k) {
            // stopAt ends the walk at a schedule with exactly that many places, so that a division
            // is not given more places than it has riders when such a row exists.
            if (stopAt && rows[k].RPlaces == *stopAt)
                return k;
            // Take a fee of 50, 400 in the division, and rows for 2, 3 and 4 places whose last
            // places get 40, 20 and 10 percent. These bring 160, 80 and 40; the last is below the
            // fee, so the row for 3 is chosen. If even the shortest row falls short, it is used
            // all the same.
            const double pct = rows[k].Percent(rows[k].RPlaces);
            if (pct > 0 && fee > m.ToDouble() * pct / 100.0)
                return k == 0 ? 0 : k - 1;
        }
        return rows.size() - 1;
    };
    const size_t last = size_t(std::clamp(s.Divs, 1, int(divs.size()))) - 1;
    // The last division's money sets the schedule length that the other divisions are measured
    // against.
    const int largest = rows[walk(divs[last].Money, std::nullopt)].RPlaces;
    const bool judged = s.Judged();
    for (size_t i = 0; i <= last; ++i) {
        TDivision &d = divs[i];
        // TimedStandings gives place 1 to the lowest value, so a judged division is read from its
        // highest place down to bring the best score to the front.
        const auto ix = ordered(
            entries, [&](const TEntry &e) { return e.Div == d.Name; },
            [&](const TEntry &a, const TEntry &b) { return judged ? a.Place > b.Place : a.Place < b.Place; });
        const int count = int(ix.size());
        // A division with enough riders takes the common length; a smaller one walks the schedules
        // by its own money and rider count. The lookup cannot return null, because largest was
        // read from one of these rows.
        const TPlacesRow &row = count < largest ? rows[walk(d.Money, count)] : *rowWithPlaces(rows, largest);
        int pay = 1, position = 1;
        for (size_t k : ix) {
            TEntry &e = entries[k];
            if (row.RPlaces >= pay)
                payDiv(e, d, pay, row);
            e.Div = d.Name;
            e.Place = position++;
        }
    }
}

void PaySameDiv(std::vector<TEntry> &entries, std::vector<TDivision> &divs, int d, bool bySchedule,
                Currency amount, const std::vector<TPlacesRow> &places)
{
    if (d < 0 || size_t(d) >= divs.size())
        return;
    TDivision &div = divs[size_t(d)];
    const int n = div.PlacesPaid;
    // Also keeps the even split below from dividing by zero.
    if (n <= 0)
        return;
    // The schedule must have exactly as many places as were paid. With 30 to share over two
    // places, a row of 60 and 40 percent gives 18 and 12; without such a row, or when not by
    // schedule, each gets 15.
    const TPlacesRow *row = rowWithPlaces(places, n);
    for (TEntry &e : entries) {
        if (e.Div != div.Name || e.Place < 1 || e.Place > n)
            continue;
        const Currency share = bySchedule && row ? money(amount.ToDouble() * row->Percent(e.Place) / 100.0)
                                                 : money(amount.ToDouble() / n);
        div.Paid += share;
        // Added to what the entry has won already, where payDiv sets the amount anew.
        e.RMoney += share;
        e.MoneySet = true;
    }
}

void PayExtra(std::vector<TEntry> &entries, std::vector<TDivision> &divs, const TPayoutSetup &s)
{
    // Divisions that paid nobody give up their money.
    Currency empty;
    std::vector<size_t> paid;
    for (size_t i = 0; i < divs.size(); ++i) {
        if (divs[i].Money <= Currency())
            continue;
        if (divs[i].Paid <= Currency()) {
            empty += divs[i].Money;
            divs[i].Money = Currency();
        } else {
            paid.push_back(i);
        }
    }
    if (paid.empty())
        return;
    const int k = int(paid.size());
    // The sharing goes by the format named after the number of divisions that paid, 2D for two of
    // them, and not by the round's own format. There may be none.
    const TFormatRow *fmt = FindFormat(s.Formats, DivName(k));
    // Dereferences fmt, so it may be called only where fmt is known to be set, as both callers
    // below make sure.
    auto formatShare = [&](Currency m, int j) {
        const std::optional<double> pct = size_t(j) < fmt->D.size() ? fmt->D[size_t(j)] : std::nullopt;
        return money(m.ToDouble() * pct.value_or(0) / 100.0);
    };
    // Empty 2, or a missing format, splits the money evenly. Empty 1 goes by the format: 200 at 60
    // and 40 percent raises the two divisions by 120 and 80. With any other code and a format
    // present the money is not handed on.
    if (!fmt || s.Rule.Empty == 2) {
        for (size_t i : paid)
            divs[i].Money += money(empty.ToDouble() / k);
    } else if (s.Rule.Empty == 1) {
        for (int j = 0; j < k; ++j)
            divs[paid[size_t(j)]].Money += formatShare(empty, j);
    }
    const bool schedule = fmt != nullptr;

    // The unpaid rest of each division, as the rule's UnPaid code says.
    const Currency cent = Currency::FromScaled(100);
    const int unpaid = s.Rule.UnPaid;
    if (unpaid == 5)
        return;
    // Codes 3 and 4 pool the rests of all divisions and share them anew: 3 by the format between
    // divisions and by schedule within them, 4 evenly in both. Without a format, 3 also splits
    // evenly between divisions.
    if (unpaid == 3 || unpaid == 4) {
        Currency total;
        for (const TDivision &d : divs)
            if (d.Money - d.Paid > Currency())
                total += d.Money - d.Paid;
        // Up to one cent is left over from rounding and is not worth sharing.
        if (total <= cent)
            return;
        const bool bySchedule = unpaid == 3 && fmt;
        for (int j = 0; j < k; ++j) {
            TDivision &d = divs[paid[size_t(j)]];
            const Currency share = bySchedule ? formatShare(total, j) : money(total.ToDouble() / k);
            // The division's own rest has gone into the pool, so its money becomes what it has
            // paid plus its share of that pool.
            d.Money = d.Paid + share;
            PaySameDiv(entries, divs, int(paid[size_t(j)]), unpaid == 3, share, s.Places);
        }
        return;
    }
    // Code 1 pays by schedule and 2 evenly; any other code left here goes by schedule only if the
    // format above was found.
    const bool bySchedule = unpaid == 1 ? true : unpaid == 2 ? false : schedule;
    for (size_t i = 0; i < divs.size(); ++i) {
        const Currency rest = divs[i].Money - divs[i].Paid;
        if (rest > cent)
            PaySameDiv(entries, divs, int(i), bySchedule, rest, s.Places);
    }
}

namespace {

// Riders of one division with equal cows and time share the place of the
// first and the money they won together.
void MergeTies(std::vector<TEntry> &entries, int tformat, bool roundValues, const TTiesProgress *progress)
{
    // Each hook may be unset on its own, besides progress itself being null.
    const auto tell = [](const auto &hook, auto... args) {
        if (hook)
            hook(args...);
    };
    // Keyed by division, cows and the time at tformat decimals, so entries of different divisions
    // are not merged even when their times are equal.
    std::map<std::tuple<QString, int, int64_t>, std::vector<size_t>> groups;
    if (progress)
        tell(progress->Riders, int(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
        const TEntry &e = entries[i];
        const std::optional<double> &t = roundValues ? e.VTime : e.RTime1;
        if (DivNumber(e.Div) > 0 && realTime(t))
            groups[{e.Div, roundValues ? e.Cows : e.Cows1, timeKey(*t, tformat)}].push_back(i);
        if (progress)
            tell(progress->Rider);
    }
    if (progress)
        tell(progress->Ties, int(std::count_if(groups.begin(), groups.end(),
                                               [](const auto &g) { return g.second.size() > 1; })));
    for (auto &[key, ix] : groups) {
        if (ix.size() < 2)
            continue;
        if (progress)
            tell(progress->Tie);
        std::stable_sort(ix.begin(), ix.end(), [&](size_t a, size_t b) {
            return std::tie(entries[a].RunOrder, entries[a].Rec) < std::tie(entries[b].RunOrder, entries[b].Rec);
        });
        int best = entries[ix.front()].Place;
        // Places 2 and 3 with 150.00 and 100.01 pool 250.01: both riders get place 2, and the
        // money becomes 125.01 and 125.00. A tied rider beyond the paid places shares too, so 100
        // and 0 become 50 each.
        Currency pool;
        for (size_t i : ix) {
            best = std::min(best, entries[i].Place);
            pool += entries[i].RMoney;
        }
        for (size_t i : ix)
            entries[i].Place = best;
        // Without money only the places are merged, and MoneySet stays as it was.
        if (pool <= Currency())
            continue;
        // Whole cents that add up to the pool; odd cents to the first in run order.
        const int64_t cents = pool.RoundTo(2).Scaled() / 100;
        const int64_t n = int64_t(ix.size());
        for (int64_t j = 0; j < n; ++j) {
            // 25001 cents over two riders are 12500 each with 1 left, which goes to the first.
            // Currency counts in hundredths of a cent, hence the factor of 100.
            entries[ix[size_t(j)]].RMoney = Currency::FromScaled((cents / n + (j < cents % n ? 1 : 0)) * 100);
            entries[ix[size_t(j)]].MoneySet = true;
        }
    }
}

} // namespace

void CheckForTies(std::vector<TEntry> &entries, int tformat, const TTiesProgress *progress)
{
    MergeTies(entries, tformat, true, progress);
}

void CheckCowTies(std::vector<TEntry> &entries, int tformat, bool useTime)
{
    // useTime compares VTime and Cows; otherwise RTime1 and Cows1 are compared.
    MergeTies(entries, tformat, useTime, nullptr);
}

TPayoutResult ComputePayouts(const TPayoutSetup &s, std::vector<TEntry> &entries, const TTiesProgress *ties)
{
    TPayoutResult r;
    r.Missing = MissingPlaces(s);
    // Returns before the entries are touched, so earlier results survive a missing schedule.
    if (!r.Missing.isEmpty())
        return r;
    const int tformat = s.Rule.TFormat;
    if (s.ClassType == u"Brackets") {
        // Games are placed by their standings, not by time: the places
        // stay and are paid as they stand.
        std::vector<std::pair<QString, int>> places;
        for (const TEntry &e : entries)
            places.emplace_back(e.Div, e.Place);
        ClearResults(entries);
        for (size_t i = 0; i < entries.size(); ++i)
            std::tie(entries[i].Div, entries[i].Place) = places[i];
        // Games are paid by place, so 0 serves as the best time and the limits derived from it are
        // not read.
        r.Divisions = MakeDivisions(s, 0);
        PayGamesRound(entries, r.Divisions, ChoosePlacesRow(s));
        PayExtra(entries, r.Divisions, s);
        return r;
    }
    // Must come before BestTime, which would accept a time such as 0.0005 that is dropped here.
    ClearResults(entries);
    r.Best = BestTime(entries, true, s.Judged());
    r.Divisions = MakeDivisions(s, r.Best.BTime);
    const TPlacesRow *row = ChoosePlacesRow(s);
    if (s.Rule.Method == 4 && row)
        for (TDivision &d : r.Divisions)
            d.Places = row->RPlaces;
    // Gives the Div that PayCoverFees and PayHiManRound group by, and the Place by which
    // PayCoverFees orders its riders.
    TimedStandings(entries, r.Divisions, r.Best.BTime, true, tformat);
    // Method 2 fits its schedules to the fee, and neither empty divisions nor unpaid rests are
    // redistributed after it.
    if (s.Rule.Method == 2) {
        PayCoverFees(entries, r.Divisions, s);
    } else {
        if (s.ClassType == u"HiMan")
            PayHiManRound(entries, r.Divisions, row);
        else
            PayTimedRound(entries, r.Divisions, row, s.Rule.Method, s.Judged(), tformat);
        PayExtra(entries, r.Divisions, s);
    }
    // Comes last because PayExtra finds its riders by places 1 to PlacesPaid; places merged
    // earlier would change who is found and how much they get.
    CheckForTies(entries, tformat, ties);
    return r;
}

TStandingsKind StandingsKind(const QString &classType, const QString &players, bool poolPlay)
{
    // Timed classes are told apart by their players and brackets by poolPlay. Combinations not
    // listed give None.
    if (classType == u"Timed") {
        if (players == u"Teams")
            return TStandingsKind::Teams;
        for (const char16_t *p : {u"Competitors", u"RiderHorse", u"HeaderHealer", u"LeaderRiders"})
            if (players == QStringView(p))
                return TStandingsKind::Timed;
        return TStandingsKind::None;
    }
    if (classType == u"Judged")
        return TStandingsKind::Judged;
    if (classType == u"Brackets")
        return poolPlay ? TStandingsKind::Pool : TStandingsKind::Tourney;
    return TStandingsKind::None;
}

TPayoutResult ComputeStandings(const TPayoutSetup &s, std::vector<TEntry> &entries, TStandingsKind kind,
                               bool useTime)
{
    TPayoutResult r;
    ClearResults(entries);
    r.Best = BestTime(entries, useTime, s.Judged());
    r.Divisions = MakeDivisions(s, r.Best.BTime);
    // Only Timed and Judged are placed here. Entries of the other kinds come back with Div and
    // Place cleared, so the caller has to place them. No kind is paid.
    if (kind == TStandingsKind::Timed)
        TimedStandings(entries, r.Divisions, r.Best.BTime, useTime, s.Rule.TFormat);
    else if (kind == TStandingsKind::Judged)
        JudgedStandings(entries, useTime, s.Rule.TFormat);
    return r;
}

// --- Averages and handicaps -------------------------------------------------

TAccumulated Accumulate(const TEntry &e, bool firstRound, const std::vector<std::optional<TPriorRun>> &earlier)
{
    const double own = e.RTime.value_or(0);
    // A no-time in this round spoils the whole total, whatever the earlier rounds hold.
    if (own >= NoTime)
        return {MissedGo, 0};
    if (firstRound)
        return {e.VTime.value_or(own), e.Cows};
    double total = 0;
    int cows = 0;
    for (const auto &p : earlier) {
        // A missing run, a run without a positive time or a no-time spoils the total for good: the
        // test below relies on MissedGo not being under NoTime. A missing VTime is caught here
        // too, which permits the dereference further down.
        if (!p || !(p->RTime.value_or(0) > 0) || p->VTime.value_or(NoTime) >= NoTime)
            total = MissedGo;
        else if (total < NoTime) {
            total += *p->VTime;
            cows += p->Cows;
        }
    }
    // Earlier rounds of 15.20 and 15.40 with 15.10 now give 45.70, and the cows add up likewise.
    if (total < NoTime)
        return {total + own, cows + e.Cows};
    return {MissedGo, 0};
}

QString TotalTimeText(const TEntry &e, const std::vector<std::optional<TPriorRun>> &earlier, int tformat)
{
    double total = e.VTime.value_or(0);
    // Unlike in Accumulate, a missing run or VTime simply adds nothing; only a sum above NoTime
    // turns into MissedGo.
    for (const auto &p : earlier)
        if (p)
            total += p->VTime.value_or(0);
    if (total > NoTime)
        total = MissedGo;
    return TimeText(total, tformat);
}

bool IsHandicapped(const std::vector<TEntry> &entries)
{
    // A kept raw time in RTime2 is the mark of a handicapped entry, so one such entry is enough.
    return std::any_of(entries.begin(), entries.end(), [](const TEntry &e) { return e.RTime2.has_value(); });
}

std::optional<THandicapped> ApplyHandicap(const TEntry &e, double handicap, int tformat)
{
    // Once handicapped the kept raw time must not be replaced; a no-time
    // must not become a time.
    if (e.RTime2 || !e.RTime || *e.RTime < 0 || *e.RTime >= NoTime)
        return std::nullopt;
    THandicapped h;
    h.RTime2 = *e.RTime;
    // Both values are rounded before subtracting, so the result agrees with the figures as shown:
    // 16.504 less 1.25 at two decimals is 16.50 - 1.25 = 15.25. The entry itself is not changed;
    // the caller has to store RTime2 along with the new time.
    h.RTime = RoundTime(RoundTime(*e.RTime, tformat) - RoundTime(handicap, tformat), tformat);
    h.RTimeText = TimeText(h.RTime, tformat, true);
    return h;
}

void UndoHandicap(TEntry &e)
{
    if (!e.RTime2)
        return;
    // VTime takes the raw time as well, whatever it held before. RTime2 is cleared last, since
    // both are copied from it, and a second call then does nothing.
    e.RTime = e.RTime2;
    e.VTime = e.RTime2;
    e.RTime2.reset();
}

} // namespace PayoutCalc
