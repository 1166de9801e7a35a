/*
 * Ties each coupon type to its member name and its wire text through one table, which the text,
 * write and read functions share.
 */
#include "data/models/coupon_type.h"

#include "data/models/model_enum.h"

namespace {
// Name and wire text may differ: fixAmount travels as "fixed".
constexpr EnumEntry<CouponType> table[] = {
    {CouponType::percentage, u"percentage", u"percentage"},
    {CouponType::fixAmount, u"fixAmount", u"fixed"},
};
} // namespace

QString toString(CouponType member)
{
    return enumText(table, u"CouponType", member);
}

QString wireValue(CouponType member)
{
    return enumEntry(table, member).wire.toString();
}

std::optional<CouponType> couponTypeFromWire(const std::optional<QString> &wire)
{
    return enumFromWire(table, wire);
}
