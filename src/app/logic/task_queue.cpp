/*
 * Schedules coroutines over a fixed number of slots. add() and run() append an entry and call
 * pump(), which starts entries while slots are free; runEntry() awaits the work, reports its
 * outcome and arms a timer, whose timeout frees the slot and pumps again. The shared State is held
 * by the queue and by each running entry, so a task can end after the queue is gone. There is no
 * locking, so all calls belong on one thread.
 */
#include "logic/task_queue.h"

#include "logic/clock_timer.h"

#include <QFuture>
#include <QObject>
#include <QPromise>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <deque>
#include <vector>

TaskCancelled::TaskCancelled()
    : std::runtime_error("task cancelled before it started")
{ }

namespace {
using Completion = std::shared_ptr<QPromise<void>>;

// The promise is started at once, so its future is pending from the outset and can be awaited
// before the task gets a slot.
Completion makeCompletion()
{
    auto completion = std::make_shared<QPromise<void>>();
    completion->start();
    return completion;
}

// Accepts a null completion, as add() stores one, which is how a failure there goes unreported.
// The exception must be set before finish(), since a finished promise takes no more results.
void complete(const Completion &completion, std::exception_ptr error = {})
{
    if (!completion) {
        return;
    }
    if (error) {
        completion->setException(error);
    }
    completion->finish();
}
} // namespace

struct TaskQueue::State : std::enable_shared_from_this<TaskQueue::State>
{
    struct Entry
    {
        Work work;
        Completion completion; // none for tasks nobody waits for
    };

    int maxParallel = 1;
    std::chrono::milliseconds pause {0};
    std::deque<Entry> waiting;
    int busySlots = 0; // running a task or pausing after one
    // Lower than busySlots while a slot pauses: with one slot, a finished task leaves running at 0
    // and busySlots at 1 until the timer fires.
    int running = 0;
    // Owns the pause timers: when the state goes, pending pauses go with it.
    std::unique_ptr<QObject> timerContext = std::make_unique<QObject>();
    std::vector<Completion> idleWaiters;

    bool idle() const { return waiting.empty() && running == 0; }

    void notifyIfIdle()
    {
        if (!idle()) {
            return;
        }
        // The list is taken out first, so a waiter added while these are being completed is kept
        // for the next idle moment.
        auto waiters = std::move(idleWaiters);
        idleWaiters.clear();
        for (const auto &w : waiters) {
            complete(w);
        }
    }

    void pump()
    {
        while (busySlots < maxParallel && !waiting.empty()) {
            Entry entry = std::move(waiting.front());
            waiting.pop_front();
            // Both counters rise before the call because runEntry() executes the work at once, up
            // to its first suspension. Work that calls add() there re-enters pump() and must
            // already see this slot as taken.
            ++busySlots;
            ++running;
            runEntry(shared_from_this(), std::move(entry));
        }
    }

    void slotFreed()
    {
        --busySlots;
        pump();
    }

    void cancel()
    {
        // The queue is emptied before any completion is reported, so the dropped entries can no
        // longer be started. Running tasks are untouched, and idle waiters resume now only if none
        // is running.
        auto dropped = std::move(waiting);
        waiting.clear();
        for (auto &entry : dropped) {
            complete(entry.completion, std::make_exception_ptr(TaskCancelled()));
        }
        notifyIfIdle();
    }

    // Both parameters are taken by value so that they live in the coroutine frame: the state
    // outlasts the queue, and the work's captures stay valid while its task is suspended.
    static QCoro::Task<void> runEntry(std::shared_ptr<State> self, Entry entry)
    {
        std::exception_ptr error;
        try {
            co_await entry.work();
        } catch (...) {
            error = std::current_exception();
        }
        complete(entry.completion, error);
        // The task stops counting as running here, but its slot stays busy until slotFreed(), so
        // idle waiters need not sit through the pause.
        --self->running;
        self->notifyIfIdle();
        // The slot's pause runs from a timer, never inline, so that tasks
        // ending at once do not nest one start inside the other.
        std::weak_ptr<State> weak = self;
        // The context owns the timer and the handler holds only a weak pointer, so a pause does
        // not keep the state alive.
        auto *timer = new ClockTimer(self->timerContext.get());
        timer->setSingleShot(true);
        // As a plain single shot: precise under two seconds, coarse above.
        timer->setTimerType(self->pause < std::chrono::seconds(2) ? Qt::PreciseTimer : Qt::CoarseTimer);
        QObject::connect(timer, &ClockTimer::timeout, self->timerContext.get(), [weak, timer] {
            timer->deleteLater();
            if (auto state = weak.lock()) {
                state->slotFreed();
            }
        });
        timer->start(self->pause);
    }
};

TaskQueue::TaskQueue(int maxParallel, std::chrono::milliseconds pauseAfterEach)
    : m_state(std::make_shared<State>())
{
    m_state->maxParallel = std::max(1, maxParallel);
    m_state->pause = std::max(pauseAfterEach, std::chrono::milliseconds(0));
}

TaskQueue::~TaskQueue()
{
    m_state->cancel();
}

void TaskQueue::add(Work work)
{
    m_state->waiting.push_back({std::move(work), nullptr});
    m_state->pump();
}

QCoro::Task<void> TaskQueue::run(Work work)
{
    Completion completion = makeCompletion();
    QFuture<void> done = completion->future();
    m_state->waiting.push_back({std::move(work), completion});
    m_state->pump();
    // Waits on a local future and does not touch m_state again, so the queue may be destroyed
    // meanwhile; its cancel() then ends a wait for an unstarted task with TaskCancelled.
    co_await done;
}

void TaskQueue::cancel()
{
    m_state->cancel();
}

int TaskQueue::maxParallel() const
{
    return m_state->maxParallel;
}

std::chrono::milliseconds TaskQueue::pauseAfterEach() const
{
    return m_state->pause;
}

int TaskQueue::waitingCount() const
{
    return static_cast<int>(m_state->waiting.size());
}

int TaskQueue::runningCount() const
{
    return m_state->running;
}

bool TaskQueue::isIdle() const
{
    return m_state->idle();
}

QCoro::Task<void> TaskQueue::whenIdle()
{
    // Without this check a waiter on an idle queue would hang until some later task ended or
    // cancel() was called, as only those notify.
    if (m_state->idle()) {
        co_return;
    }
    Completion completion = makeCompletion();
    QFuture<void> done = completion->future();
    m_state->idleWaiters.push_back(completion);
    co_await done;
}
