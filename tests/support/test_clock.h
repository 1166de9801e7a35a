#pragma once

#include <QDateTime>
#include <QMutex>

#include <chrono>
#include <memory>

// A controllable clock: while alive, AppClock reads this instead of the
// system. advance() moves the wall clock and the monotonic clock together.
class TestClock
{
public:
    explicit TestClock(const QDateTime &startUtc = QDateTime(QDate(2026, 1, 1), QTime(8, 0), Qt::UTC));
    ~TestClock();
    TestClock(const TestClock &) = delete;
    TestClock &operator=(const TestClock &) = delete;

    QDateTime now() const;
    void setNow(const QDateTime &utc);               // wall clock only (a jump)
    void advance(std::chrono::milliseconds step);   // both clocks

private:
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
