/*
 * Ties each gift card type to its member name and wire number through one table shared by all
 * three functions.
 */
#include "data/models/gift_card_type.h"

#include "data/models/model_enum.h"

namespace {
// Wire numbers start at 1, so they are not the enum's own positions.
constexpr EnumEntry<GiftCardType, qint64> table[] = {
    {GiftCardType::money, u"money", 1},
    {GiftCardType::products, u"products", 2},
};
} // namespace

QString toString(GiftCardType member)
{
    return enumText(table, u"GiftCardType", member);
}

qint64 wireValue(GiftCardType member)
{
    return enumEntry(table, member).wire;
}

std::optional<GiftCardType> giftCardTypeFromWire(const std::optional<qint64> &wire)
{
    return enumFromWire(table, wire);
}
