#pragma once

#include <QString>

#include <optional>

enum class OnlineOrderStatus { pendingNotPaid, pending, sent, processing, completed, canceled };

QString toString(OnlineOrderStatus member); // "OnlineOrderStatus.pendingNotPaid"
QString wireValue(OnlineOrderStatus member);
// The first member whose wire value equals the stored one exactly; nothing
// when none does.
std::optional<OnlineOrderStatus> onlineOrderStatusFromWire(const std::optional<QString> &wire);
QString englishLabel(OnlineOrderStatus member);
QString arabicLabel(OnlineOrderStatus member);
