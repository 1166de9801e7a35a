#pragma once

#include <QString>

#include <chrono>

// Every period and time-out of the program is read here by name, so tests can
// shorten them (one by one, or all by a scale) without waiting real minutes.
class NamedPeriods
{
public:
    static std::chrono::milliseconds get(const QString &name, std::chrono::milliseconds standard);

    static void setOverride(const QString &name, std::chrono::milliseconds value);
    // Multiplies every period that has no override of its own (1.0 = as specified).
    static void setScale(double scale);
    static void reset();
};
