/*
 * Runs each timer either on its own QTimer or, in driven mode, as an entry in a shared list with a
 * deadline on AppClock's monotonic clock. start() picks the side, and stop() clears both. In
 * driven mode nothing fires by itself: the caller asks nextDeadlineUntil() for the next deadline,
 * moves the clock there and calls fireAt(), repeating until no deadline is left.
 */
#include "logic/clock_timer.h"

#include "logic/app_clock.h"

#include <qcoro/qcorosignal.h>

#include <QList>
#include <QPointer>

#include <algorithm>
#include <memory>
#include <optional>

namespace {
struct DrivenTimers
{
    bool driven = false;
    // Grows with every driven start, so a restarted timer goes behind those already running.
    quint64 nextOrder = 0;
    QList<ClockTimer *> running;
};
DrivenTimers &drivenTimers()
{
    static DrivenTimers timers;
    return timers;
}
} // namespace

ClockTimer::ClockTimer(QObject *parent)
    : QObject(parent)
{
    connect(&m_real, &QTimer::timeout, this, &ClockTimer::fire);
}

ClockTimer::~ClockTimer()
{
    // The list holds raw pointers, so a destroyed timer has to leave it here.
    drivenTimers().running.removeAll(this);
}

void ClockTimer::start(std::chrono::milliseconds interval)
{
    m_interval = interval;
    start();
}

void ClockTimer::start()
{
    // Leaves the timer on neither clock first, so a restart cannot list it twice or keep the
    // QTimer running beside a test deadline.
    stop();
    auto &timers = drivenTimers();
    // "At once" is no period: it runs on the next pass of the event loop.
    if (timers.driven && m_interval.count() > 0) {
        m_onTestClock = true;
        // Started at 1000 with an interval of 250, the timer is due at 1250.
        m_deadline = AppClock::monotonicMs() + std::max<qint64>(m_interval.count(), 0);
        m_order = timers.nextOrder++;
        timers.running.append(this);
        return;
    }
    m_real.setSingleShot(m_singleShot);
    m_real.start(m_interval);
}

void ClockTimer::stop()
{
    m_real.stop();
    if (m_onTestClock) {
        m_onTestClock = false;
        drivenTimers().running.removeAll(this);
    }
}

bool ClockTimer::isActive() const
{
    return m_onTestClock || m_real.isActive();
}

void ClockTimer::fire()
{
    // Stopped before the signal, so a slot sees the timer inactive and can start it again.
    if (m_singleShot) {
        stop();
    }
    Q_EMIT timeout();
}

QCoro::Task<void> ClockTimer::pause(std::chrono::milliseconds period, Qt::TimerType type)
{
    // Owned by the coroutine's frame, so the timer lives until the wait ends and goes away if the
    // coroutine is destroyed earlier.
    auto timer = std::make_unique<ClockTimer>();
    timer->setSingleShot(true);
    timer->setTimerType(type);
    timer->start(period);
    co_await qCoro(timer.get(), &ClockTimer::timeout);
}

void ClockTimer::setDriven(bool driven)
{
    auto &timers = drivenTimers();
    if (timers.driven == driven) {
        return;
    }
    timers.driven = driven;
    if (driven) {
        return;
    }
    const qint64 now = AppClock::monotonicMs();
    const QList<ClockTimer *> running = std::exchange(timers.running, {});
    for (ClockTimer *timer : running) {
        timer->m_onTestClock = false;
        timer->m_real.setSingleShot(true);
        // Only the rest of the period is waited: a deadline of 1500 at 1200 gives 300 ms, and one
        // already past gives 0.
        timer->m_real.start(std::chrono::milliseconds(std::max<qint64>(timer->m_deadline - now, 0)));
        if (!timer->m_singleShot) {
            // Back on its interval after the first real timeout.
            connect(
                &timer->m_real, &QTimer::timeout, timer,
                [timer] {
                    timer->m_real.setSingleShot(false);
                    timer->m_real.start(timer->m_interval);
                },
                Qt::SingleShotConnection);
        }
    }
}

bool ClockTimer::driven()
{
    return drivenTimers().driven;
}

int ClockTimer::drivenRunning()
{
    return int(drivenTimers().running.size());
}

std::optional<qint64> ClockTimer::nextDeadlineUntil(qint64 monotonicMs)
{
    std::optional<qint64> next;
    for (const ClockTimer *timer : drivenTimers().running) {
        // With deadlines 300 and 500, a limit of 400 gives 300 and a limit of 200 gives no value.
        if (timer->m_deadline <= monotonicMs && (!next || timer->m_deadline < *next)) {
            next = timer->m_deadline;
        }
    }
    return next;
}

void ClockTimer::fireAt(qint64 monotonicMs)
{
    // In the order they were started; a timer started or stopped by one that
    // fires is seen as it is then.
    QList<QPointer<ClockTimer>> due;
    QList<ClockTimer *> sorted = drivenTimers().running;
    std::sort(sorted.begin(), sorted.end(),
        [](const ClockTimer *a, const ClockTimer *b) { return a->m_order < b->m_order; });
    for (ClockTimer *timer : sorted) {
        if (timer->m_deadline <= monotonicMs) {
            due.append(timer);
        }
    }
    for (const QPointer<ClockTimer> &timer : due) {
        // A slot that ran earlier in this loop may have deleted, stopped or restarted this timer,
        // so its state is checked again.
        if (!timer || !timer->m_onTestClock || timer->m_deadline > monotonicMs) {
            continue;
        }
        if (timer->m_singleShot) {
            timer->stop();
        } else {
            // Counted from the old deadline and not from the current time, so periods do not
            // drift: 1000 with an interval of 250 becomes 1250. The minimum of 1 keeps a zero
            // interval from staying due at the same moment.
            timer->m_deadline += std::max<qint64>(timer->m_interval.count(), 1);
        }
        Q_EMIT timer->timeout();
    }
}
