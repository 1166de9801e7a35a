/*
 * Starts hundreds of API calls against a fake backend that stays silent, stalls, cuts replies
 * short or drops connections, and counts how the calls end. Each call is a detached coroutine that
 * writes its outcome into a shared Tally, while the service's hooks count time-outs and network
 * errors separately, so the two sets of numbers can be compared. One test overlaps waves of calls
 * on a single service; the other destroys the service while calls are running and still expects
 * every call to finish.
 */
#include "common_functionality_framework/data_notifier_parent.h"
#include "support/backend_host.h"
#include "support/fake_backend.h"
#include "support/settle.h"
#include "support/wait_for.h"

#include <QtTest>

#include <memory>

using namespace std::chrono_literals;

namespace {
// Held through a shared_ptr, so a coroutine or hook that outlives the test function still has
// counters to write to. The plain ints have no locking, so updates must stay on one thread.
struct Tally
{
    int finished = 0;
    int timeouts = 0;
    int networkErrors = 0;
    int other = 0;
    int timeoutReports = 0;
    int networkHooks = 0;
};

// The path and tally are taken by value because the coroutine frame must own them: the caller's
// temporary path is gone once this suspends. The service is a bare pointer and must not be used
// after the co_await, when it may already be deleted.
QCoro::Task<void> oneCall(
    DataNotifierParent *service, QString path, std::chrono::milliseconds limit, std::shared_ptr<Tally> tally)
{
    const ApiResponse response = co_await service->callApiEndPoint(path, HttpMethod::GET, Json(), limit);
    ++tally->finished;
    // Exactly one of the three counters grows per finished call; a response with both flags set
    // counts as a time-out.
    if (response.isTimeout) {
        ++tally->timeouts;
    } else if (response.isNetworkError) {
        ++tally->networkErrors;
    } else {
        ++tally->other;
    }
}
} // namespace

// Many exchanges abandoned by their time-out or broken by the server, in
// waves that overlap: every one ends, nothing crashes and nothing leaks (the
// sanitizer build runs this too).
class PipelineStressTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { FakeBackend::trustTestCertificateInThisProcess(); }

    void aThousandTimedOutOrCutOffCallsAllEnd()
    {
        FakeBackend backend;
        ScopedBackendHost host(backend);
        backend.setReply("GET", "/api/v1/silent", FakeReply::silence());
        backend.setReply(
            "GET", "/api/v1/stalled", FakeReply::json({{"data", "0123456789"}}).stallingAfter(2));
        backend.setReply("GET", "/api/v1/cut", FakeReply::json({{"data", "0123456789"}}).cutShortAfter(5));
        backend.setReply("GET", "/api/v1/dropped", FakeReply::dropConnection());

        auto tally = std::make_shared<Tally>();
        DataNotifierParent::Hooks hooks;
        hooks.timeoutReporter = [tally](const ApiReport &) { ++tally->timeoutReports; };
        hooks.networkErrorHandler = [tally](const SocketException &) { ++tally->networkHooks; };
        DataNotifierParent service(hooks);

        // The count must be a multiple of 50, because only whole waves are started: 120 would
        // start 150 calls. A wait that runs out returns false, which fails the caller's QVERIFY.
        auto runWaves = [&](const QStringList &paths, int count, bool someLong) {
            constexpr int wave = 50;
            const int before = tally->finished;
            for (int started = 0; started < count; started += wave) {
                for (int i = started; i < started + wave; ++i) {
                    // Time-outs short enough to hit exchanges still waiting for a
                    // connection too; some long enough to see the break.
                    const auto limit = someLong && i % 3 == 0 ? std::chrono::milliseconds(10s)
                                                              : std::chrono::milliseconds(40 + (i % 7) * 10);
                    // Dropping the task does not cancel the call: a QCoro task starts at once and
                    // its coroutine runs on without the handle.
                    [[maybe_unused]] auto running
                        = oneCall(&service, paths.at(i % paths.size()), limit, tally);
                }
                // Waits for only half of the newest wave, so waves overlap: with before = 0 and
                // started = 50, the next wave begins once 75 of 100 calls have ended.
                if (!TestWait::waitUntil(
                        [&] { return tally->finished >= before + started + wave / 2; }, 20s)) {
                    return false;
                }
            }
            return TestWait::waitUntil([&] { return tally->finished == before + count; }, 60s);
        };

        // Exchanges abandoned by their time-out: before any header, and with the body stalled.
        QVERIFY(runWaves({QStringLiteral("silent"), QStringLiteral("stalled")}, 500, false));
        QCOMPARE(tally->timeouts, 500);
        QCOMPARE(tally->timeoutReports, 500);

        // Exchanges the server breaks, while short time-outs run out around them.
        QVERIFY(runWaves({QStringLiteral("cut"), QStringLiteral("dropped")}, 500, true));
        QCOMPARE(tally->finished, 1000);
        QCOMPARE(tally->other, 0);
        // The sum checked next would also hold if every call had timed out, so this makes sure
        // some breaks were really seen.
        QVERIFY(tally->networkErrors > 0);
        QCOMPARE(tally->timeouts + tally->networkErrors, 1000);
        QCOMPARE(tally->timeoutReports, tally->timeouts);
        QCOMPARE(tally->networkHooks, tally->networkErrors);
        // The aborted replies are freed before the manager's connections close.
        TestWait::settle(5s);
    }

    void servicesThatGoAwayMidCallLeaveNothingBehind()
    {
        FakeBackend backend;
        ScopedBackendHost host(backend);
        backend.setReply("GET", "/api/v1/late", FakeReply::json({{"message", "late"}}, 500).withDelay(30ms));
        auto tally = std::make_shared<Tally>();
        for (int round = 0; round < 20; ++round) {
            auto service = std::make_unique<DataNotifierParent>(DataNotifierParent::Hooks {});
            const qsizetype requestsBefore = backend.requestCount();
            const int finishedBefore = tally->finished;
            // The limits run from 20 to 65 ms around the 30 ms reply delay, so both time-outs and
            // late replies are possible.
            for (int i = 0; i < 10; ++i) {
                [[maybe_unused]] auto running = oneCall(
                    service.get(), QStringLiteral("late"), 20ms + std::chrono::milliseconds(i * 5), tally);
            }
            // The service goes while its calls are under way.
            QVERIFY(TestWait::waitUntil(
                [&] { return backend.requestCount() > requestsBefore || tally->finished > finishedBefore; },
                5s));
            service.reset();
        }
        QVERIFY(TestWait::waitUntil([&] { return tally->finished == 200; }, 30s));
    }
};

QTEST_GUILESS_MAIN(PipelineStressTest)
#include "tst_pipeline_stress.moc"
