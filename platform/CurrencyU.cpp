#include "CurrencyU.h"

#include <QMetaType>
#include <cmath>
#include <limits>

namespace {

constexpr int64_t Pow10[] = {1, 10, 100, 1000, 10000};

// Range of an int64 as a floating-point bound: [-2^63, 2^63).
constexpr long double MinScaled = -9223372036854775808.0L;
constexpr long double MaxScaledExcl = 9223372036854775808.0L;

[[noreturn]] void overflow() { throw ECurrencyError("Currency overflow"); }

int64_t roundHalfEven(long double v)
{
    if (!std::isfinite(v) || v < MinScaled || v >= MaxScaledExcl)
        overflow();
    // llrintl rounds with the default mode, to nearest, halves to even.
    return std::llrintl(v);
}

int checkedDecimals(int decimals)
{
    if (decimals < 0 || decimals > 4)
        throw ECurrencyError("Currency decimals must be 0 to 4");
    return decimals;
}

} // namespace

Currency Currency::FromDouble(double d)
{
    if (!std::isfinite(d))
        overflow();
    // The product in double precision, then the processor's rounding.
    const double p = d * double(Scale);
    if (!(p >= double(MinScaled) && p < double(MaxScaledExcl)))
        overflow();
    return FromScaled(std::llrint(p));
}

std::optional<Currency> Currency::Parse(QStringView text)
{
    text = text.trimmed();
    qsizetype i = 0;
    const qsizetype n = text.size();
    // The form the database gives, read for every row of a sheet: a sign,
    // at most fourteen whole digits and four decimals, exact as it stands.
    {
        qsizetype j = i < n && (text[i] == u'-' || text[i] == u'+') ? 1 : 0;
        int64_t whole = 0, frac = 0;
        qsizetype wholeDigits = 0, fracDigits = 0;
        for (; j < n && text[j] >= u'0' && text[j] <= u'9' && wholeDigits < 15; ++j, ++wholeDigits)
            whole = whole * 10 + (text[j].unicode() - u'0');
        if (j < n && text[j] == u'.')
            for (++j; j < n && text[j] >= u'0' && text[j] <= u'9' && fracDigits < 5; ++j, ++fracDigits)
                frac = frac * 10 + (text[j].unicode() - u'0');
        if (j == n && wholeDigits > 0 && wholeDigits <= 14 && fracDigits <= 4) {
            for (; fracDigits < 4; ++fracDigits)
                frac *= 10;
            const int64_t scaled = whole * Scale + frac;
            return FromScaled(text[0] == u'-' ? -scaled : scaled);
        }
    }
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    QString digits; // mantissa digits without the point
    qsizetype intDigits = -1;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9')
            digits.append(c);
        else if (c == u'.' && intDigits < 0)
            intDigits = digits.size();
        else
            break;
    }
    if (digits.isEmpty())
        return std::nullopt;
    if (intDigits < 0)
        intDigits = digits.size();
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool expNegative = false;
        if (i < n && (text[i] == u'-' || text[i] == u'+')) {
            expNegative = text[i] == u'-';
            ++i;
        }
        if (i >= n || !(text[i] >= u'0' && text[i] <= u'9'))
            return std::nullopt;
        qsizetype e = 0;
        for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i)
            e = std::min<qsizetype>(e * 10 + (text[i].unicode() - u'0'), 100000);
        intDigits += expNegative ? -e : e;
    }
    if (i != n)
        return std::nullopt;

    // Digits up to the fourth decimal make the scaled magnitude; the ones
    // after it decide the rounding.
    const qsizetype kept = intDigits + 4; // how many leading digits are kept
    const unsigned __int128 limit = negative ? (unsigned __int128)1 << 63 : ((unsigned __int128)1 << 63) - 1;
    unsigned __int128 mag = 0;
    for (qsizetype k = 0; k < kept; ++k) {
        const int d = k < digits.size() ? digits[k].unicode() - u'0' : 0;
        if (mag == 0 && d == 0 && k >= digits.size())
            break; // only zeros left: no need to walk a huge exponent
        mag = mag * 10 + d;
        if (mag > limit)
            return std::nullopt;
    }
    if (kept < digits.size()) {
        const qsizetype first = std::max<qsizetype>(kept, 0);
        const int dropped = kept >= 0 ? digits[first].unicode() - u'0' : 0;
        bool beyond = false; // any non-zero digit after the first dropped one
        for (qsizetype k = kept >= 0 ? first + 1 : 0; k < digits.size(); ++k)
            if (digits[k] != u'0') {
                beyond = true;
                break;
            }
        if (dropped > 5 || (dropped == 5 && (beyond || (mag & 1))))
            ++mag;
        if (mag > limit)
            return std::nullopt;
    }
    const int64_t scaled = negative ? int64_t(-(__int128)mag) : int64_t(mag);
    return FromScaled(scaled);
}

QString Currency::ToText() const
{
    const bool negative = Value < 0;
    const unsigned __int128 mag = negative ? (unsigned __int128)(-(__int128)Value) : (unsigned __int128)Value;
    const uint64_t whole = uint64_t(mag / Scale);
    QString frac = QString::number(int(mag % Scale)).rightJustified(4, u'0');
    while (frac.size() > 2 && frac.endsWith(u'0'))
        frac.chop(1);
    return (negative ? QStringLiteral("-") : QString()) + QString::number(whole) + u'.' + frac;
}

Currency Currency::RoundTo(int decimals) const
{
    const int64_t factor = Pow10[4 - checkedDecimals(decimals)];
    int64_t q = Value / factor;
    const int64_t rem = Value % factor;
    if (2 * (rem < 0 ? -rem : rem) >= factor)
        q += Value < 0 ? -1 : 1;
    int64_t r = 0;
    if (__builtin_mul_overflow(q, factor, &r))
        overflow();
    return FromScaled(r);
}

QString Currency::Format(int decimals) const
{
    const Currency r = RoundTo(decimals);
    const bool negative = r.Value < 0;
    const unsigned __int128 mag = negative ? (unsigned __int128)(-(__int128)r.Value) : (unsigned __int128)r.Value;
    QString s = (negative ? QStringLiteral("-") : QString()) + QString::number(uint64_t(mag / Scale));
    if (decimals > 0)
        s += u'.' + QString::number(int(mag % Scale / Pow10[4 - decimals])).rightJustified(decimals, u'0');
    return s;
}

Currency Currency::operator-() const
{
    if (Value == std::numeric_limits<int64_t>::min())
        overflow();
    return FromScaled(-Value);
}

Currency &Currency::operator+=(Currency o)
{
    if (__builtin_add_overflow(Value, o.Value, &Value))
        overflow();
    return *this;
}

Currency &Currency::operator-=(Currency o)
{
    if (__builtin_sub_overflow(Value, o.Value, &Value))
        overflow();
    return *this;
}

Currency Currency::mulInt(int64_t n) const
{
    int64_t r = 0;
    if (__builtin_mul_overflow(Value, n, &r))
        overflow();
    return FromScaled(r);
}

Currency Currency::mulDouble(double d) const
{
    // long double holds every int64 exactly, so only the final rounding is lost.
    return FromScaled(roundHalfEven((long double)Value * d));
}

Currency Currency::divInt(int64_t n) const
{
    if (n == 0)
        throw ECurrencyError("Division by zero");
    if (n == -1)
        return -*this;
    int64_t q = Value / n;
    const int64_t r = Value % n;
    const __int128 twiceRem = 2 * (__int128)(r < 0 ? -r : r);
    const __int128 absN = n < 0 ? -(__int128)n : (__int128)n;
    if (twiceRem > absN || (twiceRem == absN && (q & 1)))
        q += ((Value < 0) != (n < 0)) ? -1 : 1;
    return FromScaled(q);
}

Currency Currency::divDouble(double d) const
{
    if (d == 0.0)
        throw ECurrencyError("Division by zero");
    return FromScaled(roundHalfEven((long double)Value / d));
}

double Currency::ratio(Currency b) const
{
    if (b.Value == 0)
        throw ECurrencyError("Division by zero");
    return double((long double)Value / (long double)b.Value);
}

Currency CurrencyFromVariant(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return Currency();
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return Currency::FromDouble(v.toDouble());
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
        return Currency(v.toLongLong());
    case QMetaType::ULongLong:
        return Currency(v.toULongLong());
    default:
        break;
    }
    const QString text = v.toString();
    if (const auto c = Currency::Parse(text))
        return *c;
    throw ECurrencyError(QStringLiteral("'%1' is not a valid currency value").arg(text).toStdString());
}

Currency MostOfColumn(int precision, int scale)
{
    scale = checkedDecimals(scale);
    if (precision <= scale || precision - scale > 14)
        return Currency::FromScaled(std::numeric_limits<int64_t>::max());
    int64_t units = 1;
    for (int i = 0; i < precision; ++i)
        units *= 10;
    return Currency::FromScaled((units - 1) * Pow10[4 - scale]);
}

QString GroupedMoney(Currency c, int decimals)
{
    QString s = c.Format(decimals);
    const qsizetype dot = s.indexOf(u'.');
    const qsizetype first = s.startsWith(u'-') ? 1 : 0;
    for (qsizetype i = (dot < 0 ? s.size() : dot) - 3; i > first; i -= 3)
        s.insert(i, u',');
    return s;
}

namespace {
QString PastColumn(Currency r, int precision, int scale)
{
    const Currency most = MostOfColumn(precision, scale);
    if (r <= most && r >= -most)
        return QString();
    return QStringLiteral("The amount %1 is outside what an amount holds here (%2 to %3).")
        .arg(GroupedMoney(r, scale), GroupedMoney(-most, scale), GroupedMoney(most, scale));
}
} // namespace

QString PastMoneyColumn(Currency c) { return PastColumn(c.RoundTo(2), 9, 2); }

QVariant CurrencyToVariant(Currency c, int scale, int precision)
{
    const Currency r = c.RoundTo(scale);
    const QString past = PastColumn(r, precision > 0 ? precision : scale > 2 ? 18 : 9, scale);
    if (!past.isEmpty())
        throw ECurrencyError(past.toStdString());
    return r.Format(scale);
}
