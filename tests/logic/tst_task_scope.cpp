#include "logic/task_scope.h"
#include "support/settle.h"
#include "support/wait_for.h"

#include <QPointer>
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

// Work of an object that, once let go on, records whether its owner is still
// there, as owned work does before it touches its owner again.
QCoro::Task<void> ownerCheckAfter(Gate gate, QPointer<QObject> owner, std::shared_ptr<int> ownerSeen)
{
    co_await gate;
    *ownerSeen = owner ? 1 : 0;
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

    // An object's work is joined through the object's own scope and counts
    // there only; another object's scope knows nothing of it.
    void anObjectsWorkIsJoinedThroughItsScope()
    {
        QObject owner;
        QObject other;
        Gate gate;
        TaskScope::of(&owner).start(stopAt(gate), QStringLiteral("owned"));
        QCOMPARE(TaskScope::of(&owner).running(), 1);
        QCOMPARE(TaskScope::of(&other).running(), 0);
        // The same scope on every lookup.
        QCOMPARE(&TaskScope::of(&owner), &TaskScope::of(&owner));
        QCoro::Task<void> join = TaskScope::of(&owner).join();
        QVERIFY(TaskScope::of(&other).join().isReady());
        QVERIFY(!join.isReady());
        QVERIFY(gate.open());
        TestWait::waitFor(std::move(join), 10s);
        QCOMPARE(TaskScope::of(&owner).running(), 0);
        QCOMPARE(TaskScope::runningEverywhere(), 0);
    }

    // The owner goes while its work runs: its joiners resume, the work runs
    // on to its end (seeing its owner gone) and every-scope joiners wait for it.
    void ownerDestroyedWhileItsWorkRuns()
    {
        auto owner = std::make_unique<QObject>();
        Gate gate;
        const auto ownerSeen = std::make_shared<int>(-1);
        TaskScope::of(owner.get())
            .start(ownerCheckAfter(gate, owner.get(), ownerSeen), QStringLiteral("owned"));
        QCoro::Task<void> ownerJoin = TaskScope::of(owner.get()).join();
        QCoro::Task<void> allJoin = TaskScope::joinAll();
        QVERIFY(!ownerJoin.isReady());
        owner.reset();
        TestWait::waitFor(std::move(ownerJoin), 10s);
        QCOMPARE(TaskScope::runningEverywhere(), 1);
        QVERIFY(!allJoin.isReady());
        QCOMPARE(*ownerSeen, -1);
        QVERIFY(gate.open());
        TestWait::waitFor(std::move(allJoin), 10s);
        QCOMPARE(*ownerSeen, 0);
        QCOMPARE(TaskScope::runningEverywhere(), 0);
    }

    // Work started for an owner read through a guard: in the owner's scope
    // while it lives, with no owner once it is gone; it runs either way.
    void startForAnOwnerThatMayBeGone_data()
    {
        QTest::addColumn<bool>("ownerAlive");
        QTest::newRow("owner alive") << true;
        QTest::newRow("owner gone") << false;
    }

    void startForAnOwnerThatMayBeGone()
    {
        QFETCH(bool, ownerAlive);
        auto owner = std::make_unique<QObject>();
        const QPointer<QObject> guard(owner.get());
        if (!ownerAlive) {
            owner.reset();
        }
        Gate gate;
        TaskScope::startFor(guard, stopAt(gate), QStringLiteral("maybe owned"));
        QCOMPARE(TaskScope::runningEverywhere(), 1);
        if (ownerAlive) {
            QCOMPARE(TaskScope::of(owner.get()).running(), 1);
        }
        QCoro::Task<void> allJoin = TaskScope::joinAll();
        QVERIFY(!allJoin.isReady());
        QVERIFY(gate.open());
        TestWait::waitFor(std::move(allJoin), 10s);
        QCOMPARE(TaskScope::runningEverywhere(), 0);
        if (ownerAlive) {
            QCOMPARE(TaskScope::of(owner.get()).running(), 0);
        }
    }
};

QTEST_GUILESS_MAIN(TaskScopeTest)
#include "tst_task_scope.moc"
