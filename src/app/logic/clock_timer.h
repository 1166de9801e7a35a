#pragma once

#include <QObject>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <chrono>

// A timer for the program's named periods. It runs on a QTimer, unless a test
// drives time (setDriven): then its deadline is kept on AppClock's monotonic
// clock and it fires only when the test moves that clock past it, in deadline
// order, so a shortened period is exact and "nothing happened within the
// period" can be checked without waiting. A zero interval always runs on the
// next pass of the event loop. Interface thread only.
class ClockTimer : public QObject
{
    Q_OBJECT

public:
    explicit ClockTimer(QObject *parent = nullptr);
    ~ClockTimer() override;

    void setSingleShot(bool singleShot) { m_singleShot = singleShot; }
    bool isSingleShot() const { return m_singleShot; }
    void setInterval(std::chrono::milliseconds interval) { m_interval = interval; }
    // The accuracy of the real timer (a driven timer is exact anyway).
    void setTimerType(Qt::TimerType type) { m_real.setTimerType(type); }
    std::chrono::milliseconds interval() const { return m_interval; }

    void start();
    void start(std::chrono::milliseconds interval);
    void stop();
    bool isActive() const;

    // Completes after the period (a single-shot ClockTimer of its own).
    static QCoro::Task<void> pause(std::chrono::milliseconds period, Qt::TimerType type = Qt::CoarseTimer);

    // While driven, timers started follow AppClock::monotonicMs() and fire
    // from fireUntil(); the timers of real time started earlier go on as they
    // are. Leaving the driven mode hands running timers back to real time.
    static void setDriven(bool driven);
    static bool driven();
    // How many driven timers are running.
    static int drivenRunning();
    // The earliest deadline of a running driven timer that is at or before
    // `monotonicMs`, if any (in monotonic milliseconds).
    static std::optional<qint64> nextDeadlineUntil(qint64 monotonicMs);
    // Fires every driven timer whose deadline is `monotonicMs` exactly.
    static void fireAt(qint64 monotonicMs);

Q_SIGNALS:
    void timeout();

private:
    void fire();

    QTimer m_real;
    std::chrono::milliseconds m_interval {0};
    bool m_singleShot = false;
    bool m_onTestClock = false;
    qint64 m_deadline = 0;
    quint64 m_order = 0;
};
