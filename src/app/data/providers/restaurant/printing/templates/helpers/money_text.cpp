/*
 * Turns an amount into the digits printed for it: the public method picks how many decimals the
 * value needs, and fixed writes that many with halves rounded away from zero.
 */
#include "data/providers/restaurant/printing/templates/helpers/money_text.h"

#include <cmath>

QString MoneyText::moneyDecimalPlacesHandler(std::optional<double> amount, bool forceTwoDecimalPlaces)
{
    // A missing, infinite or NaN amount gives a null string.
    if (!amount || !std::isfinite(*amount)) {
        return {};
    }
    const double value = *amount;
    if (value == std::trunc(value)) {
        return value == 0 ? QStringLiteral("0") : QString::number(value, 'f', 0);
    }
    if (forceTwoDecimalPlaces) {
        return fixed(value, 2);
    }
    // One decimal is kept if it parses back to the same double: 1.5 stays "1.5", but 1.25 gives
    // "1.3" and goes on to two.
    const QString oneDecimal = fixed(value, 1);
    if (oneDecimal.toDouble() == value) {
        return oneDecimal;
    }
    QString twoDecimals = fixed(value, 2);
    // 3.001 arrives as "3.00" and prints as "3".
    if (twoDecimals.endsWith(QLatin1String(".00"))) {
        twoDecimals.chop(3);
    }
    return twoDecimals == QLatin1String("-0") ? QStringLiteral("0") : twoDecimals;
}

QString MoneyText::fixed(double amount, int decimals)
{
    // Exactly halfway between two steps: amount * 2 * 10^decimals is an odd
    // whole number, with no rounding in the product (fma gives its error).
    const double twice = decimals == 1 ? 20.0 : 200.0;
    const double product = amount * twice;
    const bool exact = std::fma(amount, twice, -product) == 0;
    if (exact && std::fabs(product) < 9e15 && product == std::trunc(product)
        && std::fmod(product, 2.0) != 0) {
        // 0.125 * 200 is 25, so steps is 13, padded to "013" to keep a digit before the point,
        // then "0.13".
        const qint64 steps = (qint64(std::fabs(product)) + 1) / 2;
        QString digits = QString::number(steps).rightJustified(decimals + 1, QLatin1Char('0'));
        digits.insert(digits.size() - decimals, QLatin1Char('.'));
        return amount < 0 ? QLatin1Char('-') + digits : digits;
    }
    QString text = QString::number(amount, 'f', decimals);
    // A tiny negative amount rounds to zero, which has no sign.
    if (text.startsWith(QLatin1Char('-')) && text.count(QLatin1Char('0')) == text.size() - 2) {
        text.remove(0, 1);
    }
    return text;
}
