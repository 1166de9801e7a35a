#pragma once

#include <QString>

#include <optional>

enum class GiftCardType { money, products };

QString toString(GiftCardType member); // "GiftCardType.money"
qint64 wireValue(GiftCardType member);
// The first member whose wire value equals the stored one exactly; nothing
// when none does.
std::optional<GiftCardType> giftCardTypeFromWire(const std::optional<qint64> &wire);
