#pragma once

#include <QString>

#include <optional>

enum class UserType { cashier, paymentTerminal, kds };

QString toString(UserType member); // "UserType.cashier"
QString wireValue(UserType member);
// The first member whose wire value equals the stored one exactly; nothing
// when none does.
std::optional<UserType> userTypeFromWire(const std::optional<QString> &wire);
