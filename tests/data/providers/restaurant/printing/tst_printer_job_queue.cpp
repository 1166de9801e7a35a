#include "data/providers/restaurant/printing/printer_job_queue.h"
#include "data/providers/restaurant/printing/printing_periods.h"
#include "logic/task_queue.h"
#include "support/wait_for.h"

#include <QElapsedTimer>
#include <QTest>

#include <stdexcept>

using namespace std::chrono_literals;

namespace {
struct Log
{
    QElapsedTimer clock;
    QList<std::pair<QString, qint64>> starts;
    QList<std::pair<QString, qint64>> ends;
    Log() { clock.start(); }
};

PrinterJobQueue::Job job(Log &log, QString name, std::chrono::milliseconds length, bool throws = false)
{
    return [&log, name, length, throws]() -> QCoro::Task<void> {
        log.starts.append({name, log.clock.elapsed()});
        co_await PrintingPeriods::wait(length);
        log.ends.append({name, log.clock.elapsed()});
        if (throws) {
            throw std::runtime_error("job failed");
        }
    };
}

QCoro::Task<QString> runAndTell(PrinterJobQueue &queue, PrinterJobQueue::Job work)
{
    try {
        co_await queue.run(std::move(work));
        co_return QStringLiteral("done");
    } catch (const TaskCancelled &) {
        co_return QStringLiteral("cancelled");
    } catch (const std::exception &error) {
        co_return QString::fromUtf8(error.what());
    }
}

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
        Log log;
        PrinterJobQueue queue(200ms);
        auto a = runAndTell(queue, job(log, "a", 50ms));
        auto b = runAndTell(queue, job(log, "b", 50ms));
        auto c = runAndTell(queue, job(log, "c", 50ms));
        QCOMPARE(queue.waitingCount(), 2);
        QVERIFY(queue.isRunning());
        QCOMPARE(TestWait::waitFor(std::move(c), 5s), QStringLiteral("done"));
        QCOMPARE(TestWait::waitFor(std::move(a), 1s), QStringLiteral("done"));
        QCOMPARE(TestWait::waitFor(std::move(b), 1s), QStringLiteral("done"));

        QCOMPARE(log.starts.size(), 3);
        QCOMPARE(log.starts[0].first, QStringLiteral("a"));
        QCOMPARE(log.starts[1].first, QStringLiteral("b"));
        QCOMPARE(log.starts[2].first, QStringLiteral("c"));
        // The next job starts only after the previous one ended and the pause.
        for (int i = 1; i < 3; ++i) {
            QVERIFY2(log.starts[i].second >= log.ends[i - 1].second + 195,
                qPrintable(QStringLiteral("start %1 after end %2")
                               .arg(log.starts[i].second)
                               .arg(log.ends[i - 1].second)));
        }
    }

    void aJobAddedWhileNothingRunsStartsAtOnceEvenDuringThePause()
    {
        Log log;
        PrinterJobQueue queue(2s);
        QCOMPARE(TestWait::waitFor(runAndTell(queue, job(log, "a", 10ms)), 2s), QStringLiteral("done"));
        // The queue is in its two-second pause now.
        const qint64 added = log.clock.elapsed();
        QCOMPARE(TestWait::waitFor(runAndTell(queue, job(log, "b", 10ms)), 1s), QStringLiteral("done"));
        QVERIFY(startOf(log, "b") - added < 100);
    }

    void aFailingJobTellsItsCallerAndTheNextJobStillRuns()
    {
        Log log;
        PrinterJobQueue queue(50ms);
        auto a = runAndTell(queue, job(log, "a", 10ms, true));
        auto b = runAndTell(queue, job(log, "b", 10ms));
        QCOMPARE(TestWait::waitFor(std::move(a), 2s), QStringLiteral("job failed"));
        QCOMPARE(TestWait::waitFor(std::move(b), 2s), QStringLiteral("done"));
        QVERIFY(startOf(log, "b") >= log.ends[0].second + 45);
    }

    void cancellingDropsTheWaitingJobsAndTakesNoMore()
    {
        Log log;
        PrinterJobQueue queue(10ms);
        auto a = runAndTell(queue, job(log, "a", 100ms));
        auto b = runAndTell(queue, job(log, "b", 10ms));
        queue.cancel();
        QVERIFY(queue.isCancelled());
        QCOMPARE(TestWait::waitFor(std::move(b), 1s), QStringLiteral("cancelled"));
        QCOMPARE(TestWait::waitFor(runAndTell(queue, job(log, "c", 10ms)), 1s), QStringLiteral("cancelled"));
        // The running job finishes.
        QCOMPARE(TestWait::waitFor(std::move(a), 1s), QStringLiteral("done"));
        QCOMPARE(log.starts.size(), 1);
    }
};

QTEST_GUILESS_MAIN(PrinterJobQueueTest)
#include "tst_printer_job_queue.moc"
