/*
 * Maps online order types to their numeric wire codes and diagnostic names through one table.
 */
#include "data/models/online_order_type.h"

#include "data/models/model_enum.h"

namespace {
// The codes are 1 and 2 while the enumerators count from 0, so a cast cannot replace the lookup.
constexpr EnumEntry<OnlineOrderType, qint64> table[] = {
    {OnlineOrderType::dienIn, u"dienIn", 1},
    {OnlineOrderType::takeout, u"takeout", 2},
};
} // namespace

QString toString(OnlineOrderType member)
{
    return enumText(table, u"OnlineOrderType", member);
}

qint64 wireValue(OnlineOrderType member)
{
    return enumEntry(table, member).wire;
}

std::optional<OnlineOrderType> onlineOrderTypeFromWire(const std::optional<qint64> &wire)
{
    return enumFromWire(table, wire);
}
