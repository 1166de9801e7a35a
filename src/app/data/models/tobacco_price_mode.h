/*
 * Declares the tobacco price modes and their text conversions; reading gives an optional, which
 * callers must check.
 */
#pragma once

#include <QString>

#include <optional>

enum class TobaccoPriceMode { percentage, fixed };

QString toString(TobaccoPriceMode mode); // "TobaccoPriceMode.fixed"
QString wireValue(TobaccoPriceMode mode); // "percentage", "fixed"
std::optional<TobaccoPriceMode> tobaccoPriceModeFromWire(const std::optional<QString> &wire);
