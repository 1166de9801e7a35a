#pragma once

#include <QString>

#include <optional>

enum class OnlineOrderType { dienIn, takeout };

QString toString(OnlineOrderType member); // "OnlineOrderType.dienIn"
qint64 wireValue(OnlineOrderType member);
// The first member whose wire value equals the stored one exactly; nothing
// when none does.
std::optional<OnlineOrderType> onlineOrderTypeFromWire(const std::optional<qint64> &wire);
