#pragma once

#include <QString>

#include <optional>

// The text form of an amount on printed documents: a whole amount without
// decimals (12), any other with two (12.50), or, when two are not forced, with
// as few as keep its value (1.5, 1.25). Halfway cases round away from zero on
// the double's exact value (0.125 gives 0.13, 1.005 gives 1.00).
class MoneyText
{
public:
    static QString moneyDecimalPlacesHandler(std::optional<double> amount, bool forceTwoDecimalPlaces = true);

private:
    static QString fixed(double amount, int decimals);
};
