/*
 * Lays out the online bracket as boxes with text positions, and reads the cells and lines of games
 * and teams files into values. The cell readers trim the text where blanks could matter, try the
 * accepted forms in turn and throw a TCellError with the row, field and original text when none
 * fits. Today and now are passed in by the caller, so an empty date or time cell takes the
 * caller's value.
 */
#include "GamesIOCalcU.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

#include "core/ImportCalcU.h"
#include "platform/WorkbookU.h"

namespace GamesIO {

QString SideLine(const std::optional<int> &seed, const QString &name, const std::optional<int> &score)
{
    // Both blanks stay when the seed or score is missing, so a bare name comes out with a blank on
    // each side.
    return (seed ? QString::number(*seed) : QString()) + u' ' + name + u' '
           + (score ? QString::number(*score) : QString());
}

std::vector<TBox> BracketBoxes(const std::vector<std::vector<TWebGame>> &flights, int firstFlight)
{
    std::vector<TBox> out;
    int left = 10, firstTop = 20, height = 60, gap = 30;
    const int width = 200;
    for (size_t i = 0; i < flights.size(); ++i) {
        const int flight = firstFlight + int(i);
        int top = firstTop;
        for (const TWebGame &g : flights[i]) {
            TBox b;
            b.Flight = flight;
            b.Game = g.Game;
            b.Left = left;
            b.Top = top;
            b.Width = width;
            b.Height = height;
            const int right = left + width, bottom = top + height;
            if (flight == 1 && !g.Home.isEmpty()) {
                b.Kind = TBox::Closed;
                b.Texts = {{SideLine(g.VSeed, g.Visitor, g.VScore), left + 10, top - 20},
                           {g.Status, right - 60, top + height / 2 - 10},
                           {SideLine(g.HSeed, g.Home, g.HScore), left + 10, bottom - 20}};
            } else if (flight == 1) {
                b.Kind = TBox::Single;
                b.Texts = {{SideLine(g.VSeed, g.Visitor, g.VScore), left + 10, bottom - 20},
                           {g.Status, right - 60, bottom - 20}};
            } else {
                b.Kind = TBox::Open;
                b.Texts = {{QStringLiteral("Visitor"), left + 10, top - 20},
                           {QStringLiteral("Home"), left + 10, bottom - 20},
                           {g.Status, right - 60, top + height / 2 - 10}};
            }
            out.push_back(std::move(b));
            top = bottom + gap;
        }
        // A flight of one game has nothing to join to, so flights after it are not drawn.
        if (flights[i].size() <= 1)
            break;
        left += width;
        // Uses the old height, so it must come before the update below. The second column starts
        // at 20 + 30 = 50 with boxes 90 high, reaching from the middle of the first box (50) to
        // the middle of the second (140).
        firstTop += height / 2;
        const int next = height + gap;
        height = gap = next;
    }
    return out;
}

QString TCellError::Message() const
{
    // The last three values go in with one call, so a percent sign and digit inside the cell text
    // are not taken for a placeholder.
    return QStringLiteral("Row %1: the %2 cell \"%3\" is not %4.").arg(Row).arg(Field, Text, Need);
}

// The text is not trimmed here or in ArchivedOf, so "false" followed by a blank counts as true.
bool PoolOf(const QString &text) { return text.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0; }

bool ArchivedOf(const QString &text) { return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0; }

namespace {

// A whole number as a cell holds it: "12", or "12.0" from a number cell.
std::optional<int> Whole(const QString &text)
{
    const QString t = text.trimmed();
    bool ok = false;
    const int n = t.toInt(&ok);
    if (ok)
        return n;
    const double d = t.toDouble(&ok);
    if (ok && std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 2e9)
        return int(d);
    return std::nullopt;
}

} // namespace

std::optional<int> ScoreOf(const QString &text, int row, const QString &field)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    // A minus sign is no digit, so "-3" gives no value, while "7a" and "7.5" get past this test
    // and throw.
    if (!t.at(0).isDigit())
        return std::nullopt;
    if (const auto n = Whole(t))
        return n;
    throw TCellError{row, field, text, QStringLiteral("a whole number")};
}

int TeamOf(const QString &text, int row, const QString &field)
{
    // Unlike ScoreOf, a negative number is accepted and an empty cell throws.
    if (const auto n = Whole(text))
        return *n;
    throw TCellError{row, field, text, QStringLiteral("a whole number")};
}

QDate DateOf(const QString &text, const QDate &today, int row)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return today;
    // Typed dates go first and the serial last, so a number is taken as a serial only when neither
    // date reading accepts it.
    QDate d = ImportCalc::ParseDate(t);
    if (!d.isValid())
        d = QLocale().toDate(t, QLocale::ShortFormat);
    if (!d.isValid()) {
        bool ok = false;
        const double serial = t.toDouble(&ok);
        if (ok && serial >= 1 && serial < 2958466)
            d = TWorkbook::DateOfSerial(serial);
    }
    if (!d.isValid())
        throw TCellError{row, QStringLiteral("GDate"), text, QStringLiteral("a date")};
    return d;
}

QTime TimeOf(const QString &text, const QTime &now, int row)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return now;
    bool ok = false;
    const double days = t.toDouble(&ok);
    if (ok && days > 0) {
        // Only the fraction of the day counts: 45000.75 gives 64800000 ms, or 18:00. The remainder
        // brings a fraction rounded up to a full day back to midnight, since a full day is no
        // valid QTime.
        const qint64 ms = qint64(std::llround((days - std::floor(days)) * 86400000.0)) % 86400000;
        return QTime::fromMSecsSinceStartOfDay(int(ms));
    }
    for (const char *f : {"h:mm AP", "h:mm ap", "h:mm:ss AP", "h:mm:ss ap", "H:mm", "H:mm:ss", "h:mmAP", "h:mmap"}) {
        const QTime tm = QTime::fromString(t, QString::fromLatin1(f));
        if (tm.isValid())
            return tm;
    }
    const QTime tm = QLocale().toTime(t, QLocale::ShortFormat);
    if (tm.isValid())
        return tm;
    throw TCellError{row, QStringLiteral("GTime"), text, QStringLiteral("a time")};
}

Currency PriceOf(const QString &text, int row)
{
    if (text.trimmed().isEmpty())
        return Currency();
    // An amount of ten million or more, either way, gets the same error as unreadable text.
    if (const auto m = ImportCalc::ParseMoney(text); m && m->ToDouble() < 1e7 && m->ToDouble() > -1e7)
        return *m;
    throw TCellError{row, QStringLiteral("Price"), text, QStringLiteral("an amount of money")};
}

std::vector<TTextLine> TeamsTextLines(const QString &content)
{
    std::vector<TTextLine> out;
    static const QRegularExpression sep(QStringLiteral("[\t,]"));
    int at = 0, line = 1;
    bool heading = true;
    const int n = int(content.size());
    while (at < n) {
        while (at < n && content.at(at).unicode() <= 32) {
            // Only the line feed counts, so a CR LF pair is one line. A heading, an empty line and
            // "A,B" give "A,B" the number 3.
            if (content.at(at) == u'\n')
                ++line;
            ++at;
        }
        if (at >= n)
            break;
        int end = at;
        while (end < n && content.at(end) != u'\n' && content.at(end) != u'\r')
            ++end;
        const QString text = content.mid(at, std::min(end - at, 99));
        // The first line with text is taken as the heading, whatever it holds, and gets no entry.
        if (heading) {
            heading = false;
        } else {
            TTextLine l;
            l.Line = line;
            l.Skipped = text.startsWith(u',');
            if (!l.Skipped)
                l.Fields = text.split(sep);
            out.push_back(std::move(l));
        }
        // Goes on from the true line end, so text past the 99 characters is dropped and not read
        // as a new line.
        at = end;
    }
    return out;
}

} // namespace GamesIO
