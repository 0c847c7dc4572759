/*
 * Builds teams as plain values, with no database or window behind them. The list functions turn
 * member text into numbers and back, and MemberSet reduces a list to the people on it, which is
 * what the two recombining draws compare. The ledger and header draws both go through Join, which
 * keeps names, points, hash, Riders and Ranks in step, while the rotation works on seats and
 * leaves names and hash unset. The set of existing teams is taken by value, so what a draw adds to
 * it stays within that call.
 */
#include "TeamsCalcU.h"

#include <climits>
#include <cmath>

#include "core/SysObjU.h"

namespace TeamsCalc {

int HashStr(const QString &text) { return NameHash(text); }

// "12,x7, 5b,9" gives 12, 0 and 5: the space is trimmed, the digits before the "b" count, and the
// 9 has no comma after it. Digits too large for an int read 0.
std::vector<int> Pieces(const QString &list)
{
    std::vector<int> out;
    qsizetype from = 0;
    for (qsizetype comma = list.indexOf(u','); comma >= 0; comma = list.indexOf(u',', from)) {
        const QString piece = list.mid(from, comma - from).trimmed();
        qsizetype digits = 0;
        while (digits < piece.size() && piece.at(digits).isDigit())
            ++digits;
        out.push_back(digits > 0 ? piece.left(digits).toInt() : 0);
        from = comma + 1;
    }
    return out;
}

int TeamRider(const std::vector<int> &riders)
{
    for (int r : riders)
        if (r > 0)
            return r;
    return 0;
}

QString ListText(const std::vector<int> &numbers)
{
    QString s;
    for (int n : numbers)
        s += QString::number(n) + u',';
    return s;
}

TMemberSet MemberSet(const std::vector<int> &riders)
{
    TMemberSet s;
    for (int id : riders)
        if (id > 0)
            s.insert(id);
    return s;
}

TMemberSet MemberSet(const QString &riders) { return MemberSet(Pieces(riders)); }

int Points(const std::vector<int> &ranks)
{
    int sum = 0;
    for (int r : ranks)
        sum += r;
    return sum;
}

namespace {

// A member without a positive number still adds his name, rank and hash but takes no place in
// Riders or Ranks, so those two stay the same length.
void Join(TTeam &t, const TMember &m, bool first)
{
    if (first)
        t.Header = m.Name;
    else if (!m.Name.isEmpty())
        t.Healer = t.Healer.isEmpty() ? m.Name : t.Healer + u',' + m.Name;
    t.Points += m.Rank;
    t.Hash += HashStr(m.Name);
    if (m.RiderID > 0) {
        t.Riders.push_back(m.RiderID);
        t.Ranks.push_back(m.Rank);
    }
}

} // namespace

std::vector<TTeam> LedgerDraw(const std::vector<TLedgerEntry> &entries, int size)
{
    if (size < 1)
        return {};
    // Entries whose contestant is unknown take no place, so the passes fold
    // over the found ones only and no team is left empty.
    std::vector<int> found;
    for (int i = 0; i < int(entries.size()); ++i)
        if (entries[size_t(i)].Found)
            found.push_back(i);
    const int n = int(found.size());
    // Rounds up: 5 found entries in teams of 2 make 3 teams. Entries 0 to 2 are the headers, 3 and
    // 4 join teams 0 and 1, and team 2 keeps its header alone.
    const int teams = (n + size - 1) / size;
    std::vector<TTeam> out(static_cast<size_t>(teams));
    for (int k = 0; k < n; ++k) {
        TTeam &t = out[size_t(k % teams)];
        const int line = found[size_t(k)];
        Join(t, entries[size_t(line)].Member, k < teams);
        t.Lines.push_back(line);
    }
    return out;
}

std::vector<TTeam> HeaderDraw(const std::vector<TMember> &headers, const std::vector<TMember> &healers, int size)
{
    int teams = int(headers.size());
    if (size <= 2 && healers.size() > headers.size())
        teams = int(healers.size());
    const auto at = [](const std::vector<TMember> &list, int i) { return i < int(list.size()) ? list[size_t(i)] : TMember{}; };
    const int perTeam = size >= 3 ? size - 1 : 1;
    std::vector<TTeam> out;
    out.reserve(size_t(teams));
    // Runs on across teams: for size 4 the first team takes healers 0 to 2 and the second 3 to 5.
    int o = 0;
    for (int k = 0; k < teams; ++k) {
        TTeam t;
        Join(t, at(headers, k), true);
        for (int j = 0; j < perTeam; ++j)
            Join(t, at(healers, o++), false);
        out.push_back(std::move(t));
    }
    return out;
}

std::vector<TTeam> Rotate(const std::vector<TSeat> &teams, int size, int count, bool allowDuplicates,
                          std::set<TMemberSet> existing)
{
    std::vector<TTeam> out;
    const int n = int(teams.size());
    if (n == 0 || size < 2 || count <= 0)
        return out;
    int i = 1, m = 1;
    while (int(out.size()) < count && m < size) {
        for (int t = 0; t < n && int(out.size()) < count; ++t) {
            // A copy of the team, so only position m differs from the original. Each seat must
            // hold at least size riders and ranks, which SeatOf ensures by filling up with 0.
            TSeat s = teams[size_t(t)];
            const TSeat &from = teams[size_t((t + i) % n)];
            s.Riders[size_t(m)] = from.Riders[size_t(m)];
            s.Ranks[size_t(m)] = from.Ranks[size_t(m)];
            TMemberSet people = MemberSet(s.Riders);
            if (!allowDuplicates && (people.empty() || existing.count(people)))
                continue;
            existing.insert(std::move(people));
            TTeam made;
            made.Riders = s.Riders;
            made.Ranks = s.Ranks;
            made.Points = Points(s.Ranks);
            out.push_back(std::move(made));
        }
        if (++i >= n) {
            i = 1;
            ++m;
        }
    }
    return out;
}

std::vector<TTeam> TrueRoundRobin(const std::vector<TMember> &members, bool allowDuplicates,
                                  std::set<TMemberSet> existing)
{
    std::vector<TTeam> out;
    for (size_t a = 0; a < members.size(); ++a)
        for (size_t b = 0; b < members.size(); ++b) {
            const TMember &lead = members[a], &other = members[b];
            if (a == b || lead.RiderID <= 0 || other.RiderID <= 0 || lead.RiderID == other.RiderID)
                continue;
            // The set has no order, so without duplicates the pair 7 and 12 bars 12 and 7 later.
            TMemberSet people{lead.RiderID, other.RiderID};
            if (!allowDuplicates && existing.count(people))
                continue;
            existing.insert(std::move(people));
            TTeam t;
            t.Header = lead.Name;
            t.Healer = other.Name;
            t.Riders = {lead.RiderID, other.RiderID};
            t.Ranks = {lead.Rank, other.Rank};
            t.Points = Points(t.Ranks);
            t.Hash = HashStr(lead.Name) + HashStr(other.Name);
            out.push_back(std::move(t));
        }
    return out;
}

long long RoundRobinCount(int teams, int size)
{
    if (teams <= 0 || size <= 0)
        return 0;
    const double all = std::pow(double(teams), double(size));
    // Capped before rounding, so a huge power cannot overflow; 4 teams of 3 give 64 - 4 = 60.
    return all >= double(INT_MAX) ? INT_MAX : std::llround(all) - teams;
}

} // namespace TeamsCalc
