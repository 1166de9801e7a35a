/*
 * Answers time queries from a replaceable source when one is set and from the real clocks
 * otherwise. The sources live in function-local statics, built at first use and guarded by one
 * mutex.
 */
#include "logic/app_clock.h"

#include <QElapsedTimer>
#include <QMutex>

namespace {
QMutex &clockMutex()
{
    static QMutex m;
    return m;
}
AppClock::WallSource &wallSource()
{
    static AppClock::WallSource s;
    return s;
}
AppClock::MonotonicSource &monotonicSource()
{
    static AppClock::MonotonicSource s;
    return s;
}
const QElapsedTimer &processTimer()
{
    // Started by the first call that needs it, so readings count from that moment and have meaning
    // only as differences.
    static const QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t;
}
} // namespace

QDateTime AppClock::nowUtc()
{
    {
        QMutexLocker lock(&clockMutex());
        if (wallSource()) {
            // The source runs while the non-recursive mutex is held, so it must not call AppClock
            // itself or it would deadlock.
            return wallSource()().toUTC();
        }
    }
    return QDateTime::currentDateTimeUtc();
}

qint64 AppClock::monotonicMs()
{
    {
        QMutexLocker lock(&clockMutex());
        if (monotonicSource()) {
            return monotonicSource()();
        }
    }
    return processTimer().elapsed();
}

void AppClock::setWallSource(WallSource source)
{
    QMutexLocker lock(&clockMutex());
    wallSource() = std::move(source);
}

void AppClock::setMonotonicSource(MonotonicSource source)
{
    QMutexLocker lock(&clockMutex());
    monotonicSource() = std::move(source);
}

void AppClock::reset()
{
    QMutexLocker lock(&clockMutex());
    wallSource() = nullptr;
    monotonicSource() = nullptr;
}
