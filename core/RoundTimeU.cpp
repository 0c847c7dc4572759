/*
 * Rounds a time to a number of decimals on its decimal text, a half going to the even digit.
 */
#include "RoundTimeU.h"

#include <QLocale>
#include <QString>
#include <cmath>
#include <stdexcept>

double RoundTime(double t, int decimals)
{
    if (decimals < 0)
        decimals = 0;
    if (decimals > 20 || !std::isfinite(t) || !std::isfinite(t * std::pow(10.0, decimals)))
        throw std::range_error("Invalid time value");
    // The shortest text that reads back as t, so 2.675 is judged as written and not by its binary
    // value just below.
    const QString text = QString::number(std::fabs(t), 'f', QLocale::FloatingPointShortest);
    const qsizetype dot = text.indexOf(u'.');
    if (dot < 0 || text.size() - dot - 1 <= decimals)
        return t;
    // The kept digits as one number, so a carry runs through the point.
    QString digits = text.left(dot) + text.mid(dot + 1, decimals);
    const QString rest = text.mid(dot + 1 + decimals);
    bool up = rest[0] > u'5';
    // With 2 decimals, 2.665 stays at 2.66 because 6 is even, while 2.675 becomes 2.68.
    if (rest[0] == u'5') {
        const bool overHalf = rest.size() > 1; // shortest text has no trailing zeros
        const bool lastOdd = (digits.back().unicode() - u'0') % 2 == 1;
        up = overHalf || lastOdd;
    }
    if (up) {
        // Nines turn to zeros until a digit can take the carry: 9.996 gives 999, then 1000, read
        // as 10.00.
        qsizetype i = digits.size() - 1;
        for (; i >= 0 && digits[i] == u'9'; --i)
            digits[i] = u'0';
        if (i < 0)
            digits.prepend(u'1');
        else
            digits[i] = QChar(digits[i].unicode() + 1);
    }
    if (decimals > 0)
        digits.insert(digits.size() - decimals, u'.');
    const double out = digits.toDouble();
    if (!std::isfinite(out))
        throw std::range_error("Invalid time value");
    return std::signbit(t) ? -out : out;
}
