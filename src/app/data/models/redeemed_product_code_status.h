#pragma once

#include <QString>

#include <optional>

enum class RedeemedProductCodeStatus { pending, confirmed, canceled, rejected };

QString toString(RedeemedProductCodeStatus member); // "RedeemedProductCodeStatus.pending"
QString wireValue(RedeemedProductCodeStatus member);
// The first member whose wire value equals the stored one exactly; nothing
// when none does.
std::optional<RedeemedProductCodeStatus> redeemedProductCodeStatusFromWire(
    const std::optional<QString> &wire);
QString englishLabel(RedeemedProductCodeStatus member);
QString arabicLabel(RedeemedProductCodeStatus member);
