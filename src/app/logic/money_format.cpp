/*
 * Writes amounts as decimal text by rounding the digits of the exact binary value by hand. fixed
 * does that work; the two money methods build on it and use NumberText to read its text back, one
 * to obtain a rounded double and the other to test whether a shorter text is still exact.
 */
#include "logic/money_format.h"

#include "logic/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

QString MoneyFormat::fixed(double value, int decimals)
{
    if (std::isnan(value)) {
        return QStringLiteral("NaN");
    }
    if (std::isinf(value)) {
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    }
    decimals = std::clamp(decimals, 0, 20);
    // Enough digits that the first dropped digit is that of the exact value:
    // a double never lies closer to a halfway point than about 10^-(2d+17)
    // without being on it, so rounding at this precision cannot move it there.
    const int precision = 2 * decimals + 24;
    // 340 leaves room for the 309 integer digits of the largest double and the point.
    std::vector<char> buffer(size_t(precision) + 340);
    const auto result = std::to_chars(
        buffer.data(), buffer.data() + buffer.size(), std::fabs(value), std::chars_format::fixed, precision);
    const std::string exact(buffer.data(), result.ptr);
    const auto point = exact.find('.');
    // Digits without the point, so a carry can cross it. For 0.125 with 2 decimals this is "012",
    // the dropped digit is 5, and the result is "013", written 0.13.
    std::string digits = exact.substr(0, point) + exact.substr(point + 1, size_t(decimals));
    const char firstDropped = exact[point + 1 + size_t(decimals)];
    if (firstDropped >= '5') {
        int i = int(digits.size()) - 1;
        while (i >= 0 && digits[size_t(i)] == '9') {
            digits[size_t(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++digits[size_t(i)];
        } else {
            // All digits were nines: 9.999 with 2 decimals goes from "999" to "000" and then
            // "1000", written 10.00.
            digits.insert(digits.begin(), '1');
        }
    }
    std::string out;
    if (std::signbit(value)) {
        out.push_back('-');
    }
    // Counted from the right, so a digit added by the carry falls in the integer part.
    const size_t intLength = digits.size() - size_t(decimals);
    out.append(digits, 0, intLength);
    if (decimals > 0) {
        out.push_back('.');
        out.append(digits, intLength, std::string::npos);
    }
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

double MoneyFormat::moneyRoundedToTowDecimals(std::optional<double> amount)
{
    if (!amount) {
        return 0;
    }
    if (!std::isfinite(*amount)) {
        return *amount;
    }
    const auto back = NumberText::parse(fixed(*amount, 2));
    return back ? back->toDouble() : 0;
}

QString MoneyFormat::moneyDecimalPlacesHandler(std::optional<double> amount, bool forceTwoDecimalPlaces)
{
    if (!amount) {
        return QString();
    }
    const double value = *amount;
    if (value == std::trunc(value)) {
        // Zero is handled apart because fixed would write negative zero as "-0".
        return value == 0 ? QStringLiteral("0") : fixed(value, 0);
    }
    if (forceTwoDecimalPlaces) {
        return fixed(value, 2);
    }
    const QString one = fixed(value, 1);
    const auto oneBack = NumberText::parse(one);
    // One decimal is enough only if it reads back as the same double: 12.5 does, 2.04 as "2.0"
    // does not.
    if (oneBack && oneBack->toDouble() == value) {
        return one;
    }
    QString two = fixed(value, 2);
    if (two.endsWith(QLatin1String(".00"))) {
        two.chop(3);
    }
    return two;
}
