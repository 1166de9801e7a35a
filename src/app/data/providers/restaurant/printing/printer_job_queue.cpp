/*
 * Runs jobs strictly one after another with a pause after each. run() queues a job together with a
 * promise and waits on its future; startNext() takes the front entry, and runEntry() awaits it,
 * arms the pause timer and then settles the promise. All of them work on one shared State, which a
 * running job's coroutine holds as well, so the queue object may be destroyed while its last job
 * is still running.
 */
#include "data/providers/restaurant/printing/printer_job_queue.h"

#include "logic/clock_timer.h"
#include "logic/task_queue.h"

#include <QFuture>
#include <QObject>
#include <QPromise>

#include <qcoro/qcorofuture.h>

#include <deque>

namespace {
using Completion = std::shared_ptr<QPromise<void>>;

void complete(const Completion &completion, std::exception_ptr error = {})
{
    // The exception goes in before finish(), because a finished promise takes no further outcome.
    if (error) {
        completion->setException(error);
    }
    completion->finish();
}
} // namespace

struct PrinterJobQueue::State : std::enable_shared_from_this<PrinterJobQueue::State>
{
    struct Entry
    {
        Job job;
        Completion completion;
    };

    std::chrono::milliseconds pause {0};
    std::deque<Entry> waiting;
    bool running = false;
    bool cancelled = false;
    // Owns the pause timer: when the state goes, a pending pause goes with it.
    std::unique_ptr<QObject> timerContext = std::make_unique<QObject>();
    ClockTimer *pauseTimer = nullptr;

    void startNext()
    {
        // Both run() and the pause timer call this, so it must do nothing while a job runs or
        // nothing waits.
        if (running || waiting.empty()) {
            return;
        }
        if (pauseTimer) {
            pauseTimer->stop();
        }
        Entry entry = std::move(waiting.front());
        waiting.pop_front();
        // Set before the call, since a QCoro task runs at once up to its first suspension and the
        // job may add others.
        running = true;
        runEntry(shared_from_this(), std::move(entry));
    }

    void startPause()
    {
        if (!pauseTimer) {
            pauseTimer = new ClockTimer(timerContext.get());
            pauseTimer->setSingleShot(true);
            pauseTimer->setTimerType(Qt::PreciseTimer);
            // A shared pointer here would make the state own itself through its timer and never be
            // freed.
            std::weak_ptr<State> weak = weak_from_this();
            QObject::connect(pauseTimer, &ClockTimer::timeout, timerContext.get(), [weak] {
                if (auto state = weak.lock()) {
                    state->startNext();
                }
            });
        }
        pauseTimer->start(pause);
    }

    void cancel()
    {
        cancelled = true;
        auto dropped = std::move(waiting);
        waiting.clear();
        for (auto &entry : dropped) {
            complete(entry.completion, std::make_exception_ptr(TaskCancelled()));
        }
    }

    static QCoro::Task<void> runEntry(std::shared_ptr<State> self, Entry entry)
    {
        std::exception_ptr error;
        try {
            co_await entry.job();
        } catch (...) {
            error = std::current_exception();
        }
        // The queue is idle and its pause armed before the waiter is told, so a job added in
        // response can start the next one at once.
        self->running = false;
        // The pause runs from a timer, never inline, so that jobs ending at
        // once do not nest one start inside the other.
        self->startPause();
        complete(entry.completion, error);
    }
};

PrinterJobQueue::PrinterJobQueue(std::chrono::milliseconds pauseAfterEach)
    : m_state(std::make_shared<State>())
{
    m_state->pause = std::max(pauseAfterEach, std::chrono::milliseconds(0));
}

PrinterJobQueue::~PrinterJobQueue()
{
    m_state->cancel();
}

QCoro::Task<void> PrinterJobQueue::run(Job job)
{
    if (m_state->cancelled) {
        throw TaskCancelled();
    }
    auto completion = std::make_shared<QPromise<void>>();
    completion->start();
    QFuture<void> done = completion->future();
    m_state->waiting.push_back({std::move(job), completion});
    // An addition while nothing runs starts the first waiting job, even
    // during a pause.
    m_state->startNext();
    // Nothing of this object is touched after the wait, as the queue may be gone by then.
    co_await done;
}

void PrinterJobQueue::cancel()
{
    m_state->cancel();
}

bool PrinterJobQueue::isCancelled() const
{
    return m_state->cancelled;
}

bool PrinterJobQueue::isRunning() const
{
    return m_state->running;
}

int PrinterJobQueue::waitingCount() const
{
    return static_cast<int>(m_state->waiting.size());
}
