#pragma once

#include <QDateTime>
#include <QMutex>

#include <chrono>
#include <functional>
#include <memory>

// A controllable clock: while alive, AppClock reads this instead of the
// system, and the program's ClockTimers started meanwhile run on it.
// advance() moves the wall clock and the monotonic clock together and fires
// every such timer that falls due within the step, at its own moment.
class TestClock
{
public:
    explicit TestClock(const QDateTime &startUtc = QDateTime(QDate(2026, 1, 1), QTime(8, 0), Qt::UTC));
    ~TestClock();
    TestClock(const TestClock &) = delete;
    TestClock &operator=(const TestClock &) = delete;

    QDateTime now() const;
    void setNow(const QDateTime &utc); // wall clock only (a jump)
    void advance(std::chrono::milliseconds step); // both clocks, firing due timers
    // Runs the event loop until at least `count` timers wait on this clock
    // (work that is about to pause has reached its pause), with a hard limit.
    bool waitForTimers(int count = 1, std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Runs the event loop until the condition holds, moving this clock on by
    // `step` whenever a timer waits on it; false after the limit.
    bool advanceUntil(const std::function<bool()> &condition, std::chrono::milliseconds step,
        std::chrono::milliseconds limit = std::chrono::seconds(20));
    // Until no work started and not awaited runs any more (TaskScope), the
    // work's pauses passing on this clock `step` at a time.
    bool advanceUntilIdle(
        std::chrono::milliseconds step, std::chrono::milliseconds limit = std::chrono::seconds(20));

private:
    void moveTo(qint64 monotonic);

    struct State
    {
        QMutex mutex;
        QDateTime wall;
        qint64 monotonic = 1'000'000;
    };
    std::shared_ptr<State> m_state;
};

// Shortens every named period by a scale (and optionally some by name) while
// alive; restores them afterwards.
class ShortPeriods
{
public:
    explicit ShortPeriods(double scale = 0.01);
    ~ShortPeriods();
    ShortPeriods &set(const QString &name, std::chrono::milliseconds value);
};
