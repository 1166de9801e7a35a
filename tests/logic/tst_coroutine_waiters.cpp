#include "logic/coroutine_waiters.h"
#include "support/wait_for.h"

#include <QTest>

#include <qcoro/qcorotask.h>

#include <memory>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Waits until `rounds` wakes have reached it, counting its resumptions.
QCoro::Task<int> waitRounds(CoroutineWaiters &waiters, int rounds, std::shared_ptr<int> resumed)
{
    for (int i = 0; i < rounds; ++i) {
        co_await waiters.wait();
        ++*resumed;
    }
    co_return *resumed;
}

} // namespace

class CoroutineWaitersTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Wakes that come back to back reach a waiter once; the waiter ends
    // while the later wakes are still queued, and nothing touches its frame.
    void wakesBackToBackResumeEachWaiterOnce_data()
    {
        QTest::addColumn<int>("waiting");
        QTest::addColumn<int>("wakesAtOnce");
        QTest::newRow("one waiter, two wakes") << 1 << 2;
        QTest::newRow("one waiter, five wakes") << 1 << 5;
        QTest::newRow("three waiters, two wakes") << 3 << 2;
    }

    void wakesBackToBackResumeEachWaiterOnce()
    {
        QFETCH(int, waiting);
        QFETCH(int, wakesAtOnce);
        CoroutineWaiters waiters;
        QList<std::shared_ptr<int>> counts;
        std::vector<QCoro::Task<int>> tasks;
        for (int i = 0; i < waiting; ++i) {
            counts.append(std::make_shared<int>(0));
            tasks.push_back(waitRounds(waiters, 2, counts.last()));
        }
        QVERIFY(!waiters.isEmpty());
        for (int i = 0; i < wakesAtOnce; ++i) {
            waiters.wakeAll();
        }
        // Not inside wakeAll: only from the event loop.
        for (const auto &count : std::as_const(counts)) {
            QCOMPARE(*count, 0);
        }
        QVERIFY(TestWait::waitUntil([&] { return *counts.last() == 1; }, 2s));
        QCoreApplication::processEvents();
        for (const auto &count : std::as_const(counts)) {
            QCOMPARE(*count, 1);
        }
        // Each waits again and ends with the next wake, while nothing else is queued for it.
        for (int i = 0; i < wakesAtOnce; ++i) {
            waiters.wakeAll();
        }
        for (auto &task : tasks) {
            QCOMPARE(TestWait::waitFor(std::move(task), 2s), 2);
        }
        QCoreApplication::processEvents();
        QVERIFY(waiters.isEmpty());
    }

    void aWakeWithNobodyWaitingIsNotKept()
    {
        CoroutineWaiters waiters;
        waiters.wakeAll();
        auto resumed = std::make_shared<int>(0);
        auto task = waitRounds(waiters, 1, resumed);
        QCoreApplication::processEvents();
        QCOMPARE(*resumed, 0);
        waiters.wakeAll();
        QCOMPARE(TestWait::waitFor(std::move(task), 2s), 1);
    }

    // The owner of the list goes first: its waiters still end.
    void waitersOfADestroyedListAreResumed()
    {
        auto waiters = std::make_unique<CoroutineWaiters>();
        auto resumed = std::make_shared<int>(0);
        auto task = waitRounds(*waiters, 1, resumed);
        waiters.reset();
        QCOMPARE(TestWait::waitFor(std::move(task), 2s), 1);
    }
};

QTEST_GUILESS_MAIN(CoroutineWaitersTest)
#include "tst_coroutine_waiters.moc"
