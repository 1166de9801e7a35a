/*
 * Translates tobacco price modes to and from text through one table, so a new mode needs a row
 * there.
 */
#include "data/models/tobacco_price_mode.h"

#include "data/models/model_enum.h"

namespace {
constexpr EnumEntry<TobaccoPriceMode> table[] = {
    {TobaccoPriceMode::percentage, u"percentage", u"percentage"},
    {TobaccoPriceMode::fixed, u"fixed", u"fixed"},
};
} // namespace

QString toString(TobaccoPriceMode mode)
{
    return enumText(table, u"TobaccoPriceMode", mode);
}

QString wireValue(TobaccoPriceMode mode)
{
    // The row refers to a literal; toString() makes the QString that is returned.
    return enumEntry(table, mode).wire.toString();
}

std::optional<TobaccoPriceMode> tobaccoPriceModeFromWire(const std::optional<QString> &wire)
{
    return enumFromWire(table, wire);
}
