#include "logic/task_scope.h"
#include "support/settle.h"
#include "support/wait_for.h"

#include <QTest>

#include <coroutine>
#include <memory>
#include <utility>

using namespace std::chrono_literals;

namespace {
// A point where a coroutine stops until the test lets it go on (copies of
// it are the same point).
struct Gate
{
    std::shared_ptr<std::coroutine_handle<>> waiting = std::make_shared<std::coroutine_handle<>>();
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const noexcept { *waiting = handle; }
    void await_resume() const noexcept { }
    bool open() const
    {
        const auto handle = std::exchange(*waiting, nullptr);
        if (!handle) {
            return false;
        }
        handle.resume();
        return true;
    }
};

QCoro::Task<void> stopAt(Gate gate)
{
    co_await gate;
}
} // namespace

class TaskScopeTest : public QObject
{
    Q_OBJECT

private slots:
    // The work runs out twice before the joiners hear of it the first time:
    // they complete once, and the second notice finds no joiner to resume.
    void joinersCompleteWhenWorkRunsOutTwiceInOneTurn_data()
    {
        QTest::addColumn<bool>("everywhere");
        QTest::newRow("one scope") << false;
        QTest::newRow("every scope") << true;
    }

    void joinersCompleteWhenWorkRunsOutTwiceInOneTurn()
    {
        QFETCH(bool, everywhere);
        TaskScope scope;
        Gate first;
        Gate second;
        scope.start(stopAt(first), QStringLiteral("first"));
        QCoro::Task<void> join = everywhere ? TaskScope::joinAll() : scope.join();
        QVERIFY(!join.isReady());
        QVERIFY(first.open());
        scope.start(stopAt(second), QStringLiteral("second"));
        QVERIFY(second.open());
        QCOMPARE(scope.running(), 0);
        TestWait::waitFor(std::move(join), 10s);
        // The second notice is delivered after the joiner is gone.
        TestWait::settle();
        QCOMPARE(scope.running(), 0);
        QCOMPARE(TaskScope::runningEverywhere(), 0);
    }
};

QTEST_GUILESS_MAIN(TaskScopeTest)
#include "tst_task_scope.moc"
