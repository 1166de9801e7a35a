/*
 * Answers each request for a period from one mutex-guarded table of overrides and a scale. get and
 * limit share lookUp and differ only in whether the scale applies; changes affect later requests,
 * not values already returned.
 */
#include "logic/named_periods.h"

#include <QHash>
#include <QMutex>

#include <cmath>

namespace {
struct PeriodState
{
    QMutex mutex;
    QHash<QString, std::chrono::milliseconds> overrides;
    double scale = 1.0;
};
PeriodState &state()
{
    static PeriodState s;
    return s;
}

std::chrono::milliseconds lookUp(const QString &name, std::chrono::milliseconds standard, bool scaled)
{
    auto &s = state();
    QMutexLocker lock(&s.mutex);
    const auto it = s.overrides.constFind(name);
    // An override comes first and is returned unscaled, for limits as well.
    if (it != s.overrides.constEnd()) {
        return *it;
    }
    if (!scaled || s.scale == 1.0) {
        return standard;
    }
    // Rounded to whole milliseconds: 3 s at scale 0.001 gives 3 ms, while 100 ms gives 0.
    return std::chrono::milliseconds(static_cast<qint64>(std::llround(standard.count() * s.scale)));
}
} // namespace

std::chrono::milliseconds NamedPeriods::get(const QString &name, std::chrono::milliseconds standard)
{
    return lookUp(name, standard, true);
}

std::chrono::milliseconds NamedPeriods::limit(const QString &name, std::chrono::milliseconds standard)
{
    return lookUp(name, standard, false);
}

void NamedPeriods::setOverride(const QString &name, std::chrono::milliseconds value)
{
    auto &s = state();
    QMutexLocker lock(&s.mutex);
    s.overrides.insert(name, value);
}

void NamedPeriods::setScale(double scale)
{
    auto &s = state();
    QMutexLocker lock(&s.mutex);
    // Zero, negative and NaN scales all fail this test and mean no scaling.
    s.scale = scale > 0 ? scale : 1.0;
}

void NamedPeriods::reset()
{
    auto &s = state();
    QMutexLocker lock(&s.mutex);
    s.overrides.clear();
    s.scale = 1.0;
}
