#pragma once

#include <QString>

#include <optional>

enum class CouponType { percentage, fixAmount };

QString toString(CouponType member); // "CouponType.percentage"
QString wireValue(CouponType member);
// The first member whose wire value equals the stored one exactly; nothing
// when none does.
std::optional<CouponType> couponTypeFromWire(const std::optional<QString> &wire);
