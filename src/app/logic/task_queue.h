#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>

// The failure of a task that a queue dropped before it started.
class TaskCancelled : public std::runtime_error
{
public:
    TaskCancelled();
};

// Runs asynchronous tasks in the order added, at most `maxParallel` at once.
// Each slot pauses `pauseAfterEach` after a task ends before it takes the
// next one. Cancelling drops the tasks that have not started; tasks already
// running finish. The queue lives on the thread that made it; tasks still
// running when the queue object goes away finish without it.
class TaskQueue
{
public:
    using Work = std::function<QCoro::Task<void>()>;

    TaskQueue(int maxParallel, std::chrono::milliseconds pauseAfterEach);
    // Cancels the tasks that have not started.
    ~TaskQueue();
    TaskQueue(const TaskQueue &) = delete;
    TaskQueue &operator=(const TaskQueue &) = delete;

    // Adds a task nobody waits for; its failure or cancellation is ignored.
    void add(Work work);
    // Adds a task and completes when it has run: rethrows the task's own
    // exception, throws TaskCancelled when the queue dropped it first.
    QCoro::Task<void> run(Work work);

    void cancel();

    int maxParallel() const;
    std::chrono::milliseconds pauseAfterEach() const;
    int waitingCount() const;
    int runningCount() const;
    // No task waits or runs (a slot may still be in its pause).
    bool isIdle() const;
    // Completes once the queue is idle (at once when it already is).
    QCoro::Task<void> whenIdle();

private:
    struct State;
    std::shared_ptr<State> m_state;
};
