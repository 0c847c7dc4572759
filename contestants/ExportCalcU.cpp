#include "ExportCalcU.h"

#include <algorithm>

#include "core/WorkbookExportU.h"

namespace ExportCalc {

namespace {

// Texts as the database's default collation orders them: by character
// (UTF-16 units mapped so that a pair of surrogates, a character past the
// first plane, sorts after every other unit), the shorter one read as if
// filled with blanks.
char32_t Unit(QStringView t, qsizetype i)
{
    if (i >= t.size())
        return u' ';
    const char32_t u = t[i].unicode();
    return u >= 0xD800 && u <= 0xDFFF ? u + 0x2000 : u >= 0xE000 ? u - 0x800 : u;
}

int CompareText(const QString &a, const QString &b)
{
    const qsizetype n = std::max(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char32_t x = Unit(a, i), y = Unit(b, i);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

struct TKey {
    bool DivNull, PlaceNull, TimeNull, DistrictNull, MemberNull;
    QString Div, District;
    double Place, Time, Rec, MemberRec;
};

TKey KeyOf(const TResultRow &r)
{
    return {r.Div.isNull(),
            r.Place.isNull(),
            r.Time.isNull(),
            r.District.isNull(),
            r.MemberRec.isNull(),
            r.Div.toString(),
            r.District.toString(),
            r.Place.toDouble(),
            r.Time.toDouble(),
            r.Rec.toDouble(),
            r.MemberRec.toDouble()};
}

// Nulls first, as the database puts them in an ascending order.
template <class V> int CompareNullable(bool an, bool bn, const V &a, const V &b)
{
    if (an || bn)
        return an == bn ? 0 : an ? -1 : 1;
    if constexpr (std::is_same_v<V, QString>)
        return CompareText(a, b);
    else
        return a < b ? -1 : b < a ? 1 : 0;
}

bool Before(const TKey &a, const TKey &b)
{
    // The memberships' association is one value for every row (the
    // statement asks for it), so it orders nothing.
    int c = CompareNullable(a.DivNull, b.DivNull, a.Div, b.Div);
    if (!c)
        c = CompareNullable(a.PlaceNull, b.PlaceNull, a.Place, b.Place);
    if (!c)
        c = CompareNullable(a.TimeNull, b.TimeNull, a.Time, b.Time);
    if (!c)
        c = CompareNullable(false, false, a.Rec, b.Rec);
    if (!c)
        c = CompareNullable(a.DistrictNull, b.DistrictNull, a.District, b.District);
    if (!c)
        c = CompareNullable(a.MemberNull, b.MemberNull, a.MemberRec, b.MemberRec);
    return c < 0;
}

// A value written as a number: also a number stored as decimal text; a
// text that reads as none stays text.
void PutNumber(TReadyCells &out, int row, int col, const QVariant &v)
{
    if (v.isNull())
        return;
    if (WorkbookExport::IsNumber(v)) {
        out.SetNumber(row, col, v.toDouble());
        return;
    }
    bool ok = false;
    const QString s = v.toString();
    const double d = s.trimmed().toDouble(&ok);
    if (ok)
        out.SetNumber(row, col, d);
    else
        out.SetText(row, col, s);
}

void PutText(TReadyCells &out, int row, int col, const QVariant &v)
{
    if (!v.isNull())
        out.SetText(row, col, v.toString());
}

} // namespace

void SortResults(std::vector<TResultRow> &rows)
{
    std::vector<std::pair<TKey, size_t>> keys;
    keys.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        keys.emplace_back(KeyOf(rows[i]), i);
    std::stable_sort(keys.begin(), keys.end(), [](const auto &a, const auto &b) { return Before(a.first, b.first); });
    std::vector<TResultRow> sorted;
    sorted.reserve(rows.size());
    for (const auto &k : keys)
        sorted.push_back(std::move(rows[k.second]));
    rows = std::move(sorted);
}

TReadyCells ResultsSheet(const std::vector<TResultRow> &rows, const QString &title, const QString &assocHeading,
                         const QString &animalHeading)
{
    TReadyCells out;
    out.Reserve(qsizetype(rows.size()) * 7 + 16, qsizetype(rows.size()) * 48 + 256);
    out.SetText(1, 1, title);
    int col = 1;
    for (const QString &h : {QStringLiteral("Div"), QStringLiteral("Place"), QStringLiteral("Name"),
                             animalHeading, QStringLiteral("Time"), QStringLiteral("Money"), assocHeading})
        out.SetText(2, col++, h);

    // each run's first and last row
    std::vector<std::pair<size_t, size_t>> runs;
    for (size_t i = 0; i < rows.size(); ++i)
        if (runs.empty() || rows[i].Rec != rows[runs.back().first].Rec)
            runs.push_back({i, i});
        else
            runs.back().second = i;
    const auto member = [&](const std::pair<size_t, size_t> &run) {
        const QString horse = rows[run.first].Horse.toString();
        size_t held = 0;
        for (size_t i = run.first; i <= run.second; ++i)
            held += rows[i].MemberRec.isNull() ? 0 : 1;
        QString number;
        for (size_t i = run.first; i <= run.second; ++i) {
            if (rows[i].MemberRec.isNull())
                continue;
            const QString h = rows[i].MemberHorse.toString();
            if (held <= 1 ? h.isEmpty() || h == horse : !h.isEmpty() && h == horse)
                number = rows[i].Member.toString();
        }
        return number;
    };

    // The runs with a time, then those without; a division's name on its
    // first row, a blank row before each division of the first part.
    int row = 3;
    QString prev = QStringLiteral("X");
    const auto part = [&](bool timed) {
        for (const auto &run : runs) {
            const TResultRow &r = rows[run.first];
            const QString div = r.Div.toString();
            if ((div == u"NT") == timed)
                continue;
            if (div != prev) {
                if (timed && prev != u"X")
                    ++row;
                prev = div;
                out.SetText(row, 1, div);
            }
            if (timed)
                PutNumber(out, row, 2, r.Place);
            PutText(out, row, 3, r.Name);
            PutText(out, row, 4, r.Horse);
            PutNumber(out, row, 5, r.Time);
            if (timed)
                PutNumber(out, row, 6, r.Money);
            out.SetText(row, 7, member(run));
            ++row;
        }
    };
    part(true);
    ++row;
    part(false);
    return out;
}

} // namespace ExportCalc
