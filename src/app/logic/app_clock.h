#pragma once

#include <QDateTime>

#include <functional>

// The one source of wall-clock and monotonic time for the whole program.
// Tests replace the sources to move time without waiting for it.
class AppClock
{
public:
    using WallSource = std::function<QDateTime()>;
    using MonotonicSource = std::function<qint64()>;

    // Current moment in UTC, millisecond precision.
    static QDateTime nowUtc();
    // Milliseconds on a clock that never jumps (not related to the wall clock).
    static qint64 monotonicMs();

    static void setWallSource(WallSource source);
    static void setMonotonicSource(MonotonicSource source);
    static void reset();
};
