#include "support/test_clock.h"

#include "logic/app_clock.h"
#include "logic/named_periods.h"

TestClock::TestClock(const QDateTime &startUtc)
    : m_state(std::make_shared<State>())
{
    m_state->wall = startUtc.toUTC();
    auto state = m_state;
    AppClock::setWallSource([state] {
        QMutexLocker lock(&state->mutex);
        return state->wall;
    });
    AppClock::setMonotonicSource([state] {
        QMutexLocker lock(&state->mutex);
        return state->monotonic;
    });
}

TestClock::~TestClock()
{
    AppClock::reset();
}

QDateTime TestClock::now() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->wall;
}

void TestClock::setNow(const QDateTime &utc)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->wall = utc.toUTC();
}

void TestClock::advance(std::chrono::milliseconds step)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->wall = m_state->wall.addMSecs(step.count());
    m_state->monotonic += step.count();
}

ShortPeriods::ShortPeriods(double scale)
{
    NamedPeriods::setScale(scale);
}

ShortPeriods::~ShortPeriods()
{
    NamedPeriods::reset();
}

ShortPeriods &ShortPeriods::set(const QString &name, std::chrono::milliseconds value)
{
    NamedPeriods::setOverride(name, value);
    return *this;
}
