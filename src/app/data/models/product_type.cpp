/*
 * Ties each product type to its display name and its wire text through one table, which all the
 * conversions search, so a new enum member needs a row here too.
 */
#include "data/models/product_type.h"

#include "data/models/model_enum.h"

namespace {
constexpr EnumEntry<ProductType> table[] = {
    {ProductType::inventoryBased, u"inventoryBased", u"inventory_based"},
    {ProductType::weightBased, u"weightBased", u"weight_based"},
    {ProductType::manufactured, u"manufactured", u"manufactured"},
};
} // namespace

QString toString(ProductType type)
{
    return enumText(table, u"ProductType", type);
}

QString wireValue(ProductType type)
{
    return enumEntry(table, type).wire.toString();
}

std::optional<ProductType> productTypeFromWire(const std::optional<QString> &wire)
{
    return enumFromWire(table, wire);
}
