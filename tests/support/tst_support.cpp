/*
 * Checks the helpers other tests rely on: waiting for coroutines within a limit, recording errors
 * of detached tasks, moving the clocks, shortening named periods, and keeping data in a private
 * folder. Small coroutines feed the waiting tests: one returns a value after a delay, one hangs
 * until a signal, one throws. The clock and period overrides are scoped objects, so their tests
 * put them in an inner block and check after it that normal behaviour is back.
 */
#include "logic/app_clock.h"
#include "logic/app_paths.h"
#include "logic/detached_task.h"
#include "logic/error_tracking.h"
#include "logic/named_periods.h"
#include "logic/runtime_settings.h"
#include "support/recording_error_sink.h"
#include "support/temp_data_folder.h"
#include "support/test_clock.h"
#include "support/wait_for.h"

#include <QFile>
#include <QStandardPaths>
#include <QTest>

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>

using namespace std::chrono_literals;

namespace {
QCoro::Task<int> answerAfter(std::chrono::milliseconds delay, int value)
{
    // The timer lives in the coroutine's frame, so it outlasts the suspension and goes away when
    // the coroutine ends.
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(delay);
    co_await timer;
    co_return value;
}

// Lets a test end a coroutine it has given up on, so its frame is freed.
class Release : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void now();
};

// Waits until released; the test releases it only after giving up.
QCoro::Task<int> untilReleased(Release *release)
{
    co_await qCoro(release, &Release::now);
    co_return 0;
}

QCoro::Task<void> failing()
{
    // Suspending first lets the caller get its task back, so the exception arises later, from the
    // event loop.
    co_await answerAfter(1ms, 0);
    throw std::runtime_error("boom");
}
} // namespace

class SupportTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void waitForReturnsTheValue() { QCOMPARE(TestWait::waitFor(answerAfter(10ms, 42)), 42); }

    void waitForFailsANeverEndingCoroutine()
    {
        Release release;
        QElapsedTimer t;
        t.start();
        QVERIFY_THROWS_EXCEPTION(
            TestWait::TimeLimitExceeded, TestWait::waitFor(untilReleased(&release), 200ms));
        // A coarse timer may fire up to 5% early, which is 10 ms of 200 ms, hence 190.
        QVERIFY(t.elapsed() >= 190);
        // Loose enough for a slow machine, yet far below the default limit of 20 s, so it proves
        // that the given limit was used.
        QVERIFY(t.elapsed() < 5000);
        // An abandoned coroutine is freed only when it ends: let it end.
        Q_EMIT release.now();
        // Runs whatever the signal has queued while release still exists.
        QCoreApplication::processEvents();
    }

    void waitForRethrows() { QVERIFY_THROWS_EXCEPTION(std::runtime_error, TestWait::waitFor(failing())); }

    void detachedTaskReportsItsException()
    {
        ScopedRecordingSink sink;
        startDetached(failing(), QStringLiteral("test work"));
        // Nobody can await a detached task, so the test watches the sink until the error turns up.
        QVERIFY(TestWait::waitUntil([&] { return !sink->events().isEmpty(); }, 2s));
        QCOMPARE(sink->events().first().message, QStringLiteral("boom"));
        QCOMPARE(QString::fromStdString(sink->events().first().attributes["context"].get<std::string>()),
            QStringLiteral("test work"));
    }

    void testClockMovesBothClocks()
    {
        const QDateTime start(QDate(2026, 3, 5), QTime(14, 7), Qt::UTC);
        qint64 before = 0;
        {
            TestClock clock(start);
            QCOMPARE(AppClock::nowUtc(), start);
            // Read after the test clock is in place, so that both readings come from the same
            // clock.
            before = AppClock::monotonicMs();
            clock.advance(15s);
            QCOMPARE(AppClock::nowUtc(), start.addSecs(15));
            QCOMPARE(AppClock::monotonicMs() - before, 15000);
            // Setting the wall clock back an hour must leave the monotonic one where it was, 15000
            // ms on.
            clock.setNow(start.addSecs(-3600));
            QCOMPARE(AppClock::monotonicMs() - before, 15000);
        }
        // Back on the system clock.
        QVERIFY(qAbs(AppClock::nowUtc().secsTo(QDateTime::currentDateTimeUtc())) < 5);
    }

    void periodsCanBeShortened()
    {
        QCOMPARE(NamedPeriods::get(QStringLiteral("x"), 300s), std::chrono::milliseconds(300s));
        {
            ShortPeriods shorter(0.01);
            shorter.set(QStringLiteral("y"), 5ms);
            // 300 s times 0.01 is 3 s.
            QCOMPARE(NamedPeriods::get(QStringLiteral("x"), 300s), 3000ms);
            // A period set by name wins over the scale, which would have made 600 ms of the 60 s.
            QCOMPARE(NamedPeriods::get(QStringLiteral("y"), 60s), 5ms);
            // A limit on a peer's answer keeps its length under the scale; only its name changes it.
            QCOMPARE(NamedPeriods::limit(QStringLiteral("x"), 15s), 15000ms);
            shorter.set(QStringLiteral("x"), 40ms);
            QCOMPARE(NamedPeriods::limit(QStringLiteral("x"), 15s), 40ms);
        }
        QCOMPARE(NamedPeriods::get(QStringLiteral("y"), 60s), 60000ms);
        QCOMPARE(NamedPeriods::limit(QStringLiteral("x"), 15s), 15000ms);
    }

    void dataFolderIsPrivate()
    {
        TempDataFolder folder;
        QCOMPARE(AppPaths::dataFolder(), folder.dataFolder());
        QVERIFY(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).startsWith(folder.path()));
        QFile f(AppPaths::dataFile(QStringLiteral("x.txt")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.fileName().startsWith(folder.path()));
    }

    void runtimeSettingsLookupOrder()
    {
        TempDataFolder folder;
        const QString key = QStringLiteral("someTestSecret");
        QCOMPARE(RuntimeSettings::environmentName(key), QStringLiteral("TAVRIX_SOME_TEST_SECRET"));
        QCOMPARE(RuntimeSettings::text(key, QStringLiteral("standard")), QStringLiteral("standard"));
        qputenv("TAVRIX_SOME_TEST_SECRET", "from-env");
        QCOMPARE(RuntimeSettings::text(key, QStringLiteral("standard")), QStringLiteral("from-env"));
        // The environment variable is still set here, so the next check shows that a stored value
        // outranks it.
        RuntimeSettings::set(key, QStringLiteral("local"));
        QCOMPARE(RuntimeSettings::text(key), QStringLiteral("local"));
        RuntimeSettings::remove(key);
        // Both sources must be gone before contains can answer false.
        qunsetenv("TAVRIX_SOME_TEST_SECRET");
        QVERIFY(!RuntimeSettings::contains(key));
    }
};

QTEST_GUILESS_MAIN(SupportTest)
#include "tst_support.moc"
