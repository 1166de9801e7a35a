#pragma once

#include <QString>

#include <optional>

// Money text and rounding. Amounts are doubles in riyals; the fixed-decimal
// writer rounds the double's exact binary value to the nearest step and a
// value exactly halfway away from zero (0.125 gives 0.13, while 1.005, stored
// just below 1.005, gives 1.00). printf rounds such ties to even, which is
// why it is not used here.
class MoneyFormat
{
public:
    // value with exactly `decimals` digits after the point (none for 0).
    static QString fixed(double value, int decimals);

    // none gives 0; otherwise the amount written with two decimals and read back.
    static double moneyRoundedToTowDecimals(std::optional<double> amount);

    // none gives the empty text; a whole amount has no decimals (12); otherwise
    // two decimals when forced (12.50), else one decimal when that is exact
    // (12.5) or two with a final ".00" dropped (2.001 gives 2, 2.04 stays).
    static QString moneyDecimalPlacesHandler(std::optional<double> amount, bool forceTwoDecimalPlaces = true);
};

inline double moneyRoundedToTowDecimals(std::optional<double> amount)
{
    return MoneyFormat::moneyRoundedToTowDecimals(amount);
}

inline QString moneyDecimalPlacesHandler(std::optional<double> amount, bool forceTwoDecimalPlaces = true)
{
    return MoneyFormat::moneyDecimalPlacesHandler(amount, forceTwoDecimalPlaces);
}
