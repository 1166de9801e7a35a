#pragma once

#include <QString>

#include <optional>

enum class InsuranceStatus { partialReturned, returned, notReturned };

QString toString(InsuranceStatus member); // "InsuranceStatus.partialReturned"
QString wireValue(InsuranceStatus member);
// The first member whose wire value equals the stored one exactly; nothing
// when none does.
std::optional<InsuranceStatus> insuranceStatusFromWire(const std::optional<QString> &wire);
