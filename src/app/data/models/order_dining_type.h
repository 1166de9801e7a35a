#pragma once

#include <QString>

// Whether the guests eat in (the order needs a table) or take the order away.
// Compared by identity only: stored nowhere, sent nowhere.
enum class OrderDiningType { inHouse, takeAway };

// "OrderDiningType." followed by the member name.
QString toString(OrderDiningType type);
