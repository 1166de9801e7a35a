/*
 * Translates business types to program and wire names and back through one table, so a new
 * enumerator needs a row there.
 */
#include "data/models/business_type.h"

#include "data/models/model_enum.h"

namespace {
// Each row holds the enumerator, its program name and its wire text.
constexpr EnumEntry<BusinessType> table[] = {
    {BusinessType::foodAndBeverage, u"foodAndBeverage", u"food_and_beverage"},
    {BusinessType::retail, u"retail", u"retail"},
};
} // namespace

QString toString(BusinessType type)
{
    return enumText(table, u"BusinessType", type);
}

QString wireValue(BusinessType type)
{
    return enumEntry(table, type).wire.toString();
}

std::optional<BusinessType> businessTypeFromWire(const std::optional<QString> &wire)
{
    return enumFromWire(table, wire);
}
