#pragma once
// Money: a 64-bit fixed-point number with four decimals (the value times
// 10000 in an int64), so sums of purses, fees and payouts never pick up
// binary fractions.
//
// Rounding rules, and why:
// - From floating point (FromDouble, * double, / double) the product with
//   10000 is rounded to the nearest integer, halves to even. That is the
//   system's money rule: FromDouble forms the product in double precision and
//   rounds it in the processor's default mode, round-half-even; the
//   operators keep the exact amount in the product and round only the result.
// - Typed or stored text (Parse, CurrencyFromVariant) is read exactly; digits
//   past the fourth decimal round halves to even as well.
// - To two decimals (Format, RoundTo, CurrencyToVariant) halves go away from
//   zero: that is what the database engine does when a four-decimal value goes
//   into a NUMERIC(p,2) column, so the amount shown is the amount stored. A value that rounds to zero shows
//   as "0.00", never "-0.00".
//
// Overflow, division by zero and text that is not a number throw
// ECurrencyError.

#include <QString>
#include <QStringView>
#include <QVariant>
#include <compare>
#include <concepts>
#include <cstdint>
#include <optional>
#include <stdexcept>

class ECurrencyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Currency {
public:
    static constexpr int64_t Scale = 10000;

    constexpr Currency() = default;
    // Whole units, so that "Currency c = 0;" and "c + 5" read naturally.
    template <std::integral I>
        requires(!std::same_as<I, bool>)
    constexpr Currency(I units) : Value(checkedUnits(units)) {}

    static constexpr Currency FromScaled(int64_t scaled)
    {
        Currency c;
        c.Value = scaled;
        return c;
    }
    static Currency FromDouble(double d);
    // Typed or stored text: blanks around it, an optional sign, digits with an
    // optional decimal point, an optional exponent ("1e+07", as the database
    // driver writes large values). nullopt when it is not a number or is out
    // of range.
    static std::optional<Currency> Parse(QStringView text);

    constexpr int64_t Scaled() const { return Value; }
    double ToDouble() const { return double(Value) / double(Scale); }

    // Exact decimal text with at least two decimals ("12345.67", "0.005",
    // "-3.00"); Parse reads it back to the same value.
    QString ToText() const;
    // Rounded to `decimals` (0 to 4) decimals, halves away from zero,
    // "%.*f" style: "12345.68".
    QString Format(int decimals = 2) const;
    // The value rounded to `decimals` (0 to 4) decimals, halves away from zero.
    Currency RoundTo(int decimals) const;

    friend constexpr auto operator<=>(Currency, Currency) = default;
    friend constexpr bool operator==(Currency, Currency) = default;

    Currency operator-() const;
    Currency &operator+=(Currency o);
    Currency &operator-=(Currency o);
    friend Currency operator+(Currency a, Currency b) { return a += b; }
    friend Currency operator-(Currency a, Currency b) { return a -= b; }

    template <std::integral I>
        requires(!std::same_as<I, bool>)
    friend Currency operator*(Currency a, I n) { return a.mulInt(int64_t(n)); }
    template <std::integral I>
        requires(!std::same_as<I, bool>)
    friend Currency operator*(I n, Currency a) { return a.mulInt(int64_t(n)); }
    template <std::floating_point F>
    friend Currency operator*(Currency a, F d) { return a.mulDouble(double(d)); }
    template <std::floating_point F>
    friend Currency operator*(F d, Currency a) { return a.mulDouble(double(d)); }

    // Exact division, the remainder rounded halves to even.
    template <std::integral I>
        requires(!std::same_as<I, bool>)
    friend Currency operator/(Currency a, I n) { return a.divInt(int64_t(n)); }
    template <std::floating_point F>
    friend Currency operator/(Currency a, F d) { return a.divDouble(double(d)); }
    // A ratio of two amounts (a share of a purse) is a plain number.
    friend double operator/(Currency a, Currency b) { return a.ratio(b); }

    template <typename T>
    Currency &operator*=(T n) { return *this = *this * n; }
    template <typename T>
    Currency &operator/=(T n) { return *this = *this / n; }

private:
    int64_t Value = 0;

    template <std::integral I>
    static constexpr int64_t checkedUnits(I units)
    {
        int64_t r = 0;
        if (__builtin_mul_overflow(units, Scale, &r))
            throw ECurrencyError("Currency overflow");
        return r;
    }
    Currency mulInt(int64_t n) const;
    Currency mulDouble(double d) const;
    Currency divInt(int64_t n) const;
    Currency divDouble(double d) const;
    double ratio(Currency b) const;
};

// A NUMERIC column's value as the QIBASE driver gives it (text with
// QSql::HighPrecision, double otherwise, or an integer) to money; null is 0.
// Throws ECurrencyError on text that is not a number.
Currency CurrencyFromVariant(const QVariant &v);

// Money for a bound parameter of a NUMERIC(precision, scale) column: decimal
// text already rounded to the column's scale (halves away from zero, as the
// engine itself would). The driver turns NUMERIC parameters into doubles,
// which is exact for values of up to 15 significant digits once they carry
// no more decimals than the column; leaving the rounding to the driver would
// round negative halves toward zero. An amount past the column's digits
// throws ECurrencyError in the user's words: the driver would wrap it into
// another amount.
// Precision 0: the money columns' digits, 9 (18 for four decimals).
QVariant CurrencyToVariant(Currency c, int scale = 2, int precision = 0);

// The largest amount a NUMERIC(precision, scale) column holds (9,999,999.99
// for the money columns); unbounded past what Currency holds.
Currency MostOfColumn(int precision, int scale);
// Why a typed amount cannot be stored in a money column (NUMERIC(9,2)), in
// the user's words; empty when it can.
QString PastMoneyColumn(Currency c);
// "9,999,999.99": an amount with its thousands grouped.
QString GroupedMoney(Currency c, int decimals = 2);
