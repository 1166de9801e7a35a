#pragma once

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>

// One printer's serial queue: its jobs run one at a time, in the order they
// were added. After a job ends (normally or with an error) the queue pauses
// before it starts the next waiting job, so that the printer has finished
// with the paper; a job added while no job runs starts the first waiting job
// at once, which also ends a pause. A job added to an idle, empty queue
// starts at once.
class PrinterJobQueue
{
public:
    using Job = std::function<QCoro::Task<void>()>;

    explicit PrinterJobQueue(std::chrono::milliseconds pauseAfterEach);
    // Cancels the jobs that have not started.
    ~PrinterJobQueue();
    PrinterJobQueue(const PrinterJobQueue &) = delete;
    PrinterJobQueue &operator=(const PrinterJobQueue &) = delete;

    // Adds a job and completes when it has run: rethrows the job's own
    // exception; throws TaskCancelled when the queue was cancelled before
    // the job started (at once, when it was cancelled already).
    QCoro::Task<void> run(Job job);

    // Drops the waiting jobs; a running one finishes. A cancelled queue
    // takes no more jobs.
    void cancel();
    bool isCancelled() const;

    bool isRunning() const;
    int waitingCount() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};
