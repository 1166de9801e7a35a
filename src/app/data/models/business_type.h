/*
 * Declares the two business types with their conversions to program text, to wire text and back.
 */
#pragma once

#include <QString>

#include <optional>

enum class BusinessType { foodAndBeverage, retail };

QString toString(BusinessType type); // "BusinessType.retail"
QString wireValue(BusinessType type); // "food_and_beverage", "retail"
std::optional<BusinessType> businessTypeFromWire(const std::optional<QString> &wire);
