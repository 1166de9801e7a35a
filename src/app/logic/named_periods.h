#pragma once

#include <QString>

#include <chrono>

// Every period and time-out of the program is read here by name, so tests can
// shorten them (one by one, or all by a scale) without waiting real minutes.
class NamedPeriods
{
public:
    static std::chrono::milliseconds get(const QString &name, std::chrono::milliseconds standard);
    // A limit on waiting for a peer station, a printer or the back-end. The
    // scale leaves it as it is (only an override changes it): scaled with
    // everything else, it can be shorter than one exchange takes on a loaded
    // machine, and the wait fails though nothing is wrong.
    static std::chrono::milliseconds limit(const QString &name, std::chrono::milliseconds standard);

    static void setOverride(const QString &name, std::chrono::milliseconds value);
    // Multiplies every period that has no override of its own, limits aside
    // (1.0 = as specified).
    static void setScale(double scale);
    static void reset();
};
