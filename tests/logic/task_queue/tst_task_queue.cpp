/*
 * Checks TaskQueue: how many tasks run at once, the pause a slot keeps between two tasks, and what
 * becomes of tasks when the queue is cancelled or replaced or when one of them throws. Journal
 * makes most of the tasks and records their starts and ends, so that a test can compare order and
 * times afterwards. The two tests of the pause move a TestClock by hand and can therefore expect
 * exact times; the others wait through TestWait.
 */
#include "logic/app_clock.h"
#include "logic/clock_timer.h"
#include "logic/task_queue.h"
#include "support/settle.h"
#include "support/test_clock.h"
#include "support/wait_for.h"

#include <QTest>

#include <qcoro/qcorotimer.h>

#include <memory>

using namespace std::chrono_literals;

namespace {
// What the tasks of one test saw: when each started and ended (on the
// program's monotonic clock), and how many ran at the same moment. A task
// lasts its length on the program's clock.
struct Journal
{
    QList<int> started;
    QList<int> finished;
    QHash<int, qint64> startedAt;
    QHash<int, qint64> finishedAt;
    int inFlight = 0;
    // The highest value inFlight has reached. It is never lowered, so it can be compared with the
    // limit after all tasks have ended.
    int mostInFlight = 0;

    TaskQueue::Work task(int id, std::chrono::milliseconds length)
    {
        // The queue gets a callable, so nothing is recorded until it is called. A coroutine lambda
        // reads its captures from the lambda object, which must therefore live until the task
        // ends, as must the Journal behind this.
        return [this, id, length]() -> QCoro::Task<void> {
            started.append(id);
            startedAt.insert(id, AppClock::monotonicMs());
            // The task counts itself before comparing: with one already running, inFlight goes
            // from 1 to 2 and the peak becomes 2.
            mostInFlight = std::max(mostInFlight, ++inFlight);
            co_await ClockTimer::pause(length);
            --inFlight;
            finished.append(id);
            finishedAt.insert(id, AppClock::monotonicMs());
        };
    }
};

QCoro::Task<void> failAfter(std::chrono::milliseconds delay)
{
    // Suspending first means that the exception arrives through the task and not out of the call
    // that made it.
    co_await QCoro::sleepFor(delay);
    throw std::runtime_error("task failed");
}

QCoro::Task<bool> runAndSeeCancelled(TaskQueue &queue, TaskQueue::Work work)
{
    try {
        co_await queue.run(std::move(work));
    } catch (const TaskCancelled &) {
        // Only a cancellation becomes true; another exception from the work passes on to the
        // caller.
        co_return true;
    }
    co_return false;
}
} // namespace

class TaskQueueTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void runsAtMostTheLimitAtOnce_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("tasks");
        QTest::newRow("one") << 1 << 4;
        QTest::newRow("two") << 2 << 6;
        QTest::newRow("more slots than tasks") << 5 << 3;
    }
    void runsAtMostTheLimitAtOnce()
    {
        QFETCH(int, limit);
        QFETCH(int, tasks);
        Journal journal;
        TaskQueue queue(limit, 0ms);
        for (int i = 1; i <= tasks; ++i) {
            queue.add(journal.task(i, 30ms));
        }
        // Tasks start inside add() while a slot is free, so the counts hold before any waiting:
        // limit 2 with 6 tasks gives 2 running and 4 waiting, limit 5 with 3 tasks gives 3 and 0.
        QCOMPARE(queue.runningCount(), std::min(limit, tasks));
        QCOMPARE(queue.waitingCount(), std::max(0, tasks - limit));
        TestWait::waitFor(queue.whenIdle(), 5s);
        QCOMPARE(journal.mostInFlight, std::min(limit, tasks));
        QList<int> inOrder;
        for (int i = 1; i <= tasks; ++i) {
            inOrder.append(i);
        }
        // Tasks must start in the order they were added. For the ends only the number is checked.
        QCOMPARE(journal.started, inOrder);
        QCOMPARE(journal.finished.size(), tasks);
    }

    void eachSlotPausesBeforeItsNextTask()
    {
        TestClock clock;
        Journal journal;
        TaskQueue queue(2, 200ms);
        for (int i = 1; i <= 5; ++i) {
            queue.add(journal.task(i, 20ms));
        }
        // The task length and the pause are multiples of the 10 ms step, so each end falls on a
        // step and the times can be compared exactly.
        QVERIFY(clock.advanceUntil([&] { return journal.finished.size() == 5; }, 10ms));
        // The first two start together; each later task waits for a slot's
        // pause after the task that slot ran before.
        QCOMPARE(journal.startedAt[2], journal.startedAt[1]);
        // Counted from the start of the first task: tasks 1 and 2 end at 20, 3 and 4 run from 220
        // to 240, and 5 starts at 440.
        QCOMPARE(journal.startedAt[3], journal.finishedAt[1] + 200);
        QCOMPARE(journal.startedAt[4], journal.finishedAt[2] + 200);
        // Task 5 takes whichever slot is ready first, hence the smaller of the two ends.
        QCOMPARE(journal.startedAt[5], std::min(journal.finishedAt[3], journal.finishedAt[4]) + 200);
        QCOMPARE(journal.mostInFlight, 2);
        // The queue must be idle as soon as the last task has ended; the pause after it does not
        // count.
        QVERIFY(queue.isIdle());
    }

    void aTaskAddedDuringAPauseWaitsForIt()
    {
        TestClock clock;
        Journal journal;
        TaskQueue queue(1, 200ms);
        queue.add(journal.task(1, 10ms));
        clock.advance(10ms);
        QVERIFY(TestWait::waitUntil([&] { return journal.finished.size() == 1; }));
        queue.add(journal.task(2, 10ms));
        // Nothing is running here, yet the task has to wait because the only slot is still
        // pausing.
        QCOMPARE(queue.waitingCount(), 1);
        // Not a moment before the pause is over.
        clock.advance(199ms);
        // Lets pending events run, so that a task started too early would show up in the next
        // check.
        TestWait::settle();
        QCOMPARE(journal.started, QList<int> {1});
        clock.advance(1ms);
        QVERIFY(TestWait::waitUntil([&] { return journal.started.size() == 2; }));
        QCOMPARE(journal.startedAt[2], journal.finishedAt[1] + 200);
        clock.advance(10ms);
        TestWait::waitFor(queue.whenIdle(), 5s);
        QCOMPARE(journal.finished, (QList<int> {1, 2}));
    }

    void aNewQueueReplacesTheWaitingTasks()
    {
        // The journals are declared before the queue and so outlive it, as its tasks write to
        // them.
        Journal first;
        Journal second;
        auto queue = std::make_unique<TaskQueue>(2, 50ms);
        for (int i = 1; i <= 5; ++i) {
            queue->add(first.task(i, 80ms));
        }
        QCOMPARE(first.started, (QList<int> {1, 2}));

        // A new run: the old queue goes, its running tasks finish, its
        // waiting tasks never start.
        queue = std::make_unique<TaskQueue>(2, 50ms);
        for (int i = 1; i <= 3; ++i) {
            queue->add(second.task(i, 10ms));
        }
        TestWait::waitFor(queue->whenIdle(), 5s);
        // The new queue needs about 10 + 50 + 10 = 70 ms and the old tasks 80 ms, so its being
        // idle does not mean that they have ended.
        QVERIFY(TestWait::waitUntil([&] { return first.finished.size() == 2; }, 2s));
        TestWait::settle(5s);
        QCOMPARE(first.started, (QList<int> {1, 2}));
        QCOMPARE(first.finished.size(), 2);
        QCOMPARE(second.started, (QList<int> {1, 2, 3}));
    }

    void cancelledTasksFailWithACancellation()
    {
        Journal journal;
        TaskQueue queue(1, 0ms);
        queue.add(journal.task(1, 50ms));
        bool waitingWasCancelled = false;
        bool done = false;
        auto waiter = [&]() -> QCoro::Task<void> {
            waitingWasCancelled = co_await runAndSeeCancelled(queue, journal.task(2, 10ms));
            done = true;
        };
        // Runs at once as far as the wait inside queue.run(), so the task is already counted as
        // waiting on the next line.
        auto running = waiter();
        QCOMPARE(queue.waitingCount(), 1);
        queue.cancel();
        QVERIFY(TestWait::waitUntil([&] { return done; }, 2s));
        QVERIFY(waitingWasCancelled);
        TestWait::waitFor(queue.whenIdle(), 2s);
        QCOMPARE(journal.started, QList<int> {1});
        // cancel() leaves the running task alone: task 1 still reaches its end, while task 2 never
        // starts.
        QCOMPARE(journal.finished, QList<int> {1});
    }

    void aFailingTaskDoesNotStopTheQueue()
    {
        Journal journal;
        TaskQueue queue(1, 0ms);
        // Nobody awaits a task given to add(), so the queue itself has to absorb its exception.
        // With run(), below, the exception must reach the caller.
        queue.add([] { return failAfter(5ms); });
        queue.add(journal.task(2, 5ms));
        QVERIFY_THROWS_EXCEPTION(
            std::runtime_error, TestWait::waitFor(queue.run([] { return failAfter(5ms); }), 2s));
        TestWait::waitFor(queue.whenIdle(), 2s);
        QCOMPARE(journal.finished, QList<int> {2});
    }

    void aTaskThatThrowsBeforeItsFirstAwaitIsContained()
    {
        TaskQueue queue(1, 0ms);
        bool later = false;
        // With no co_await or co_return in it this lambda is an ordinary function, so the
        // exception leaves the call itself and there is no task to carry it.
        queue.add([]() -> QCoro::Task<void> { throw std::logic_error("at once"); });
        queue.add([&]() -> QCoro::Task<void> {
            later = true;
            // Makes the lambda a coroutine; without it no task would be returned.
            co_return;
        });
        TestWait::waitFor(queue.whenIdle(), 2s);
        QVERIFY(later);
    }

    void whenIdleOfAnEmptyQueueCompletesAtOnce()
    {
        TaskQueue queue(2, 1s);
        QVERIFY(queue.isIdle());
        // The limit is far below the 1 s pause, so an unused queue may not wait for a pause first.
        TestWait::waitFor(queue.whenIdle(), 100ms);
    }
};

QTEST_GUILESS_MAIN(TaskQueueTest)
#include "tst_task_queue.moc"
