/*
 * Feeds AppClock from a mutex-guarded wall and monotonic reading, and has ClockTimer driven by
 * advance() in place of real time. The waiting methods run the event loop between checks, and
 * ShortPeriods separately scales NamedPeriods for as long as it lives.
 */
#include "support/test_clock.h"

#include "logic/app_clock.h"
#include "logic/clock_timer.h"
#include "logic/named_periods.h"
#include "logic/task_scope.h"
#include "support/wait_for.h"

TestClock::TestClock(const QDateTime &startUtc)
    : m_state(std::make_shared<State>())
{
    m_state->wall = startUtc.toUTC();
    // The sources share ownership of the state, so a copy of them stays valid after this object
    // has gone.
    auto state = m_state;
    AppClock::setWallSource([state] {
        QMutexLocker lock(&state->mutex);
        return state->wall;
    });
    AppClock::setMonotonicSource([state] {
        QMutexLocker lock(&state->mutex);
        return state->monotonic;
    });
    ClockTimer::setDriven(true);
}

TestClock::~TestClock()
{
    // Timers still running go on in real time for what is left of them.
    ClockTimer::setDriven(false);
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
    qint64 target = 0;
    {
        // The lock ends with this block because fired timers may read AppClock, which takes the
        // same non-recursive mutex.
        QMutexLocker lock(&m_state->mutex);
        target = m_state->monotonic + step.count();
    }
    // Each timer due on the way fires at its own moment, in deadline order;
    // what it starts in turn fires too when it falls within the step.
    while (const auto next = ClockTimer::nextDeadlineUntil(target)) {
        // The clock reaches the deadline before the timer fires, so its callback reads its own
        // moment. From 1,000,000 with timers due after 300 and 700 ms, advance(1s) stops at
        // 1,000,300 and 1,000,700, then ends at 1,001,000.
        moveTo(*next);
        ClockTimer::fireAt(*next);
    }
    moveTo(target);
}

bool TestClock::waitForTimers(int count, std::chrono::milliseconds limit)
{
    return TestWait::waitUntil([count] { return ClockTimer::drivenRunning() >= count; }, limit);
}

bool TestClock::advanceUntil(
    const std::function<bool()> &condition, std::chrono::milliseconds step, std::chrono::milliseconds limit)
{
    return TestWait::waitUntil(
        [&] {
            if (condition()) {
                return true;
            }
            if (ClockTimer::drivenRunning() > 0) {
                advance(step);
            }
            return condition();
        },
        limit);
}

bool TestClock::advanceUntilIdle(std::chrono::milliseconds step, std::chrono::milliseconds limit)
{
    return advanceUntil([] { return TaskScope::runningEverywhere() == 0; }, step, limit);
}

void TestClock::moveTo(qint64 monotonic)
{
    QMutexLocker lock(&m_state->mutex);
    // Neither clock moves for a deadline already reached, which keeps monotonic time from running
    // backwards.
    if (monotonic <= m_state->monotonic) {
        return;
    }
    m_state->wall = m_state->wall.addMSecs(monotonic - m_state->monotonic);
    m_state->monotonic = monotonic;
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
