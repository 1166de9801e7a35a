/*
 * Turns JSON numbers into text, choosing the conversion by the stored number type so that integers
 * do not pass through a double and lose digits.
 */
#include "data/providers/restaurant/sync/numbers_to_string.h"

#include "logic/number_text.h"

#include <string>

Json NumbersToString::numbersValuesToString(Json map)
{
    if (!map.is_object()) {
        return map;
    }
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (it.value().is_number()) {
            it.value() = JsonText::toStd(numberText(it.value()));
        }
    }
    return map;
}

QString NumbersToString::numberText(const Json &number)
{
    // Tested first because is_number_integer() is also true for unsigned values:
    // 18446744073709551615 read as a signed number would become -1.
    if (number.is_number_unsigned()) {
        return QString::fromStdString(std::to_string(number.get<std::uint64_t>()));
    }
    if (number.is_number_integer()) {
        return NumberText::fromInteger(number.get<std::int64_t>());
    }
    if (number.is_number_float()) {
        return NumberText::fromDouble(number.get<double>());
    }
    return QString();
}

Json NumbersToString::realText(double value)
{
    return JsonText::toStd(NumberText::fromDouble(value));
}
