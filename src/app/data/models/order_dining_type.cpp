/*
 * Gives the diagnostic name of a dining type, or an empty string for a value outside the enum.
 */
#include "data/models/order_dining_type.h"

QString toString(OrderDiningType type)
{
    switch (type) {
    case OrderDiningType::inHouse: return QStringLiteral("OrderDiningType.inHouse");
    case OrderDiningType::takeAway: return QStringLiteral("OrderDiningType.takeAway");
    }
    return {};
}
