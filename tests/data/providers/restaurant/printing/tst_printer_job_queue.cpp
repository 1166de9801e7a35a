/*
 * Runs PrinterJobQueue against a test clock and checks when jobs start, how failures reach the
 * caller and what cancelling does. Each test wraps timed jobs from job() in runAndTell(), which
 * hands them to the queue and turns the outcome into a word. The jobs write their start and end
 * times into a shared Log, and the tests compare those times exactly. Since time moves only when a
 * test advances the clock, the clock must exist before the first job is queued.
 */
#include "data/providers/restaurant/printing/printer_job_queue.h"
#include "data/providers/restaurant/printing/printing_periods.h"
#include "logic/app_clock.h"
#include "logic/task_queue.h"
#include "support/settle.h"
#include "support/test_clock.h"
#include "support/wait_for.h"

#include <QTest>

#include <stdexcept>

using namespace std::chrono_literals;

namespace {
// When each job started and ended, on the program's monotonic clock (the
// test clock in every test here).
struct Log
{
    QList<std::pair<QString, qint64>> starts;
    QList<std::pair<QString, qint64>> ends;
};

PrinterJobQueue::Job job(Log &log, QString name, std::chrono::milliseconds length, bool throws = false)
{
    // The captures live in the lambda object, not in the coroutine frame, so the Job must stay
    // alive until its coroutine has finished. The log is held by reference and must outlive the
    // job too.
    return [&log, name, length, throws]() -> QCoro::Task<void> {
        log.starts.append({name, AppClock::monotonicMs()});
        co_await PrintingPeriods::wait(length);
        log.ends.append({name, AppClock::monotonicMs()});
        // Thrown after the end is logged, so a failing job still counts in ends and its end time
        // can be compared.
        if (throws) {
            throw std::runtime_error("job failed");
        }
    };
}

// The job is taken by value so that the coroutine owns it while suspended. A QCoro task starts
// running at the call, so the job is already queued when this returns its task.
QCoro::Task<QString> runAndTell(PrinterJobQueue &queue, PrinterJobQueue::Job work)
{
    try {
        co_await queue.run(std::move(work));
        co_return QStringLiteral("done");
    } catch (const TaskCancelled &) {
        // Caught ahead of the general handler so that a cancelled job gives this fixed word and
        // not an error text.
        co_return QStringLiteral("cancelled");
    } catch (const std::exception &error) {
        co_return QString::fromUtf8(error.what());
    }
}

// Gives the start of the first entry with this name, or -1 when no such job has started.
qint64 startOf(const Log &log, const QString &name)
{
    for (const auto &[n, at] : log.starts) {
        if (n == name) {
            return at;
        }
    }
    return -1;
}
} // namespace

class PrinterJobQueueTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runsOneAtATimeInOrderWithThePauseBetween()
    {
        TestClock clock;
        Log log;
        PrinterJobQueue queue(200ms);
        auto a = runAndTell(queue, job(log, "a", 50ms));
        auto b = runAndTell(queue, job(log, "b", 50ms));
        auto c = runAndTell(queue, job(log, "c", 50ms));
        // The first job is running and not counted as waiting, so three added jobs leave two.
        QCOMPARE(queue.waitingCount(), 2);
        QVERIFY(queue.isRunning());
        // Counted from the first start, a runs 0 to 50, b 250 to 300 and c 500 to 550. These are
        // all multiples of the 10 ms step, so no start is rounded.
        QVERIFY(clock.advanceUntil([&] { return log.ends.size() == 3; }, 10ms));
        QCOMPARE(TestWait::waitFor(std::move(c), 5s), QStringLiteral("done"));
        QCOMPARE(TestWait::waitFor(std::move(a), 1s), QStringLiteral("done"));
        QCOMPARE(TestWait::waitFor(std::move(b), 1s), QStringLiteral("done"));

        QCOMPARE(log.starts.size(), 3);
        QCOMPARE(log.starts[0].first, QStringLiteral("a"));
        QCOMPARE(log.starts[1].first, QStringLiteral("b"));
        QCOMPARE(log.starts[2].first, QStringLiteral("c"));
        // The next job starts when the previous one has ended and the pause
        // has passed, not a moment earlier.
        for (int i = 1; i < 3; ++i) {
            QCOMPARE(log.starts[i].second, log.ends[i - 1].second + 200);
        }
    }

    void theNextJobWaitsForThePause()
    {
        TestClock clock;
        Log log;
        PrinterJobQueue queue(200ms);
        auto a = runAndTell(queue, job(log, "a", 10ms));
        auto b = runAndTell(queue, job(log, "b", 10ms));
        clock.advance(10ms);
        QVERIFY(TestWait::waitUntil([&] { return log.ends.size() == 1; }));
        // The job ended at 10 ms, so this brings the clock to 209, one short of the 210 at which
        // the second may start.
        clock.advance(199ms);
        TestWait::settle();
        QCOMPARE(log.starts.size(), 1);
        clock.advance(1ms);
        QVERIFY(TestWait::waitUntil([&] { return log.starts.size() == 2; }));
        QCOMPARE(log.starts[1].second, log.ends[0].second + 200);
        clock.advance(10ms);
        QCOMPARE(TestWait::waitFor(std::move(a), 1s), QStringLiteral("done"));
        QCOMPARE(TestWait::waitFor(std::move(b), 1s), QStringLiteral("done"));
    }

    void aJobAddedWhileNothingRunsStartsAtOnceEvenDuringThePause()
    {
        TestClock clock;
        Log log;
        PrinterJobQueue queue(2s);
        auto a = runAndTell(queue, job(log, "a", 10ms));
        clock.advance(10ms);
        QCOMPARE(TestWait::waitFor(std::move(a), 2s), QStringLiteral("done"));
        // The queue is in its two-second pause now; no time passes.
        const qint64 added = AppClock::monotonicMs();
        auto b = runAndTell(queue, job(log, "b", 10ms));
        // Compared without advancing the clock or waiting, so the job must start inside the call
        // that adds it.
        QCOMPARE(startOf(log, "b"), added);
        clock.advance(10ms);
        QCOMPARE(TestWait::waitFor(std::move(b), 1s), QStringLiteral("done"));
    }

    void aFailingJobTellsItsCallerAndTheNextJobStillRuns()
    {
        TestClock clock;
        Log log;
        PrinterJobQueue queue(50ms);
        auto a = runAndTell(queue, job(log, "a", 10ms, true));
        auto b = runAndTell(queue, job(log, "b", 10ms));
        QVERIFY(clock.advanceUntil([&] { return log.ends.size() == 2; }, 10ms));
        QCOMPARE(TestWait::waitFor(std::move(a), 2s), QStringLiteral("job failed"));
        QCOMPARE(TestWait::waitFor(std::move(b), 2s), QStringLiteral("done"));
        // The pause also follows a failed job: a ends at 10 ms, so b starts at 60.
        QCOMPARE(startOf(log, "b"), log.ends[0].second + 50);
    }

    void cancellingDropsTheWaitingJobsAndTakesNoMore()
    {
        TestClock clock;
        Log log;
        PrinterJobQueue queue(10ms);
        auto a = runAndTell(queue, job(log, "a", 100ms));
        auto b = runAndTell(queue, job(log, "b", 10ms));
        queue.cancel();
        QVERIFY(queue.isCancelled());
        // No time has passed since the cancel, so the waiting job's caller is told at once and not
        // after the running job.
        QCOMPARE(TestWait::waitFor(std::move(b), 1s), QStringLiteral("cancelled"));
        QCOMPARE(TestWait::waitFor(runAndTell(queue, job(log, "c", 10ms)), 1s), QStringLiteral("cancelled"));
        // The running job finishes.
        clock.advance(100ms);
        QCOMPARE(TestWait::waitFor(std::move(a), 1s), QStringLiteral("done"));
        // Neither b nor c reached its first line.
        QCOMPARE(log.starts.size(), 1);
    }
};

QTEST_GUILESS_MAIN(PrinterJobQueueTest)
#include "tst_printer_job_queue.moc"
