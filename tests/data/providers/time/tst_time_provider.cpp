/*
 * Tests a provider that judges the local clock by comparing it with the time a server reports.
 * Every test function and data row gets a new fixture with a fake back end and a test clock, so
 * time moves when the test moves it. The test sets a reply or removes the server, check() runs the
 * request, and tick() drives the later comparison. A live answer is stored as a server time plus
 * elapsed seconds, and without a server that stored pair is the reference, with a wider tolerance.
 * Saving ends some time after a tick, so tests wait for the stored value.
 */
#include "data/providers/storage/preferences_file_store.h"
#include "data/providers/storage/shared_preferences_controller.h"
#include "data/providers/time/time_provider.h"
#include "logic/iso_date_time.h"
#include "support/service_test_fixture.h"
#include "support/settle.h"
#include "support/test_clock.h"
#include "support/wait_for.h"

#include <QTcpServer>
#include <QtTest>

#include <memory>

using namespace std::chrono_literals;

namespace {
// Listening on port 0 lets the system pick a free port, and closing it again leaves a port where
// nothing listens. The number has to be read before close(), because a server that is not
// listening reports port 0.
quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

QDateTime utc(int h, int m, int s = 0)
{
    return QDateTime(QDate(2026, 3, 5), QTime(h, m, s), Qt::UTC);
}
} // namespace

class TimeProviderTest : public QObject
{
    Q_OBJECT

private:
    // Declared before the fixture, created before it and released after it, so the shortened
    // periods cover the fixture's whole life.
    std::unique_ptr<ShortPeriods> m_periods;
    std::optional<ServiceTestFixture> f;

    // Usable between init() and cleanup(), since f is empty outside them.
    TimeProvider &time() { return f->read<TimeProvider>(); }

    std::optional<QString> stored(const QString &item)
    {
        return TestWait::waitFor(SharedPreferencesController::getDataItem(item, &time()));
    }

    // saveItem() takes the value first and the item second, the reverse of this helper.
    void store(const QString &item, const QString &value)
    {
        TestWait::waitFor(SharedPreferencesController::saveItem(value, item, &time()));
    }

    void serverSays(const Json &body)
    {
        f->backend().setReply("GET", "/api/v1/checkServerConnection", FakeReply::json(body));
    }

    // The request then fails at the socket, before any HTTP status exists. A server that answers
    // with an error is a different case, tested with a 500 reply.
    void serverIsGone() { f->pointAt(QStringLiteral("127.0.0.1:%1").arg(closedPort())); }

    // Gives the error text, or nothing on success, which is why a good check reads as
    // QVERIFY(!check()).
    std::optional<QString> check() { return TestWait::waitFor(time().checkConnectivityToServer()); }

    // The check's timer fires once: the test clock moves on by its period.
    void tick() { f->clock().advance(TimeProvider::tickPeriod()); }

    // The tick saves its count asynchronously, so the stored text is polled for up to three
    // seconds of real time. An item that is not stored yet compares unequal and the wait goes on.
    bool waitForStopwatch(const QString &value)
    {
        return TestWait::waitUntil([&] { return stored(TimeProvider::stopwatchItem()) == value; }, 3s);
    }

private Q_SLOTS:
    void initTestCase() { FakeBackend::trustTestCertificateInThisProcess(); }

    void init()
    {
        m_periods = std::make_unique<ShortPeriods>(1.0);
        m_periods->set(QStringLiteral("serverTimeCheckPeriod"), 40ms);
        // A fixed start at 09:00 UTC keeps the results independent of the machine's own clock.
        f.emplace(ServiceTestFixture::Options {.clockAt = utc(9, 0)});
    }

    void cleanup()
    {
        f.reset();
        m_periods.reset();
    }

    // The tolerance is 5 minutes with a live stopwatch and 1 hour without, in both directions, and
    // the limit itself is already invalid. For example 299999 ms passes and 300000 ms fails, so
    // the difference may not be rounded to seconds upwards.
    void theValidityRule_data()
    {
        QTest::addColumn<qint64>("serverAheadMs");
        QTest::addColumn<bool>("noLiveStopwatch");
        QTest::addColumn<bool>("valid");
        QTest::newRow("same") << qint64(0) << false << true;
        QTest::newRow("4:59 ahead") << qint64((4 * 60 + 59) * 1000) << false << true;
        QTest::newRow("4:59.999 ahead") << qint64((4 * 60 + 59) * 1000 + 999) << false << true;
        QTest::newRow("5:00 ahead") << qint64(5 * 60 * 1000) << false << false;
        QTest::newRow("4:59 behind") << qint64(-(4 * 60 + 59) * 1000) << false << true;
        QTest::newRow("5:00 behind") << qint64(-5 * 60 * 1000) << false << false;
        QTest::newRow("59:59 ahead, offline") << qint64((59 * 60 + 59) * 1000) << true << true;
        QTest::newRow("1:00:00 ahead, offline") << qint64(3600 * 1000) << true << false;
        QTest::newRow("59:59 behind, offline") << qint64(-(59 * 60 + 59) * 1000) << true << true;
        QTest::newRow("1:00:00 behind, offline") << qint64(-3600 * 1000) << true << false;
    }

    // Calls the rule directly, without server or timer. A fresh provider counts as valid, so the
    // valid rows expect no signal, and the second identical call must add none in any row.
    void theValidityRule()
    {
        QFETCH(qint64, serverAheadMs);
        QFETCH(bool, noLiveStopwatch);
        QFETCH(bool, valid);
        QSignalSpy changed(&time(), &TimeProvider::changed);
        const QDateTime local = utc(12, 0);
        time().checkIfLocalTimerIsValid(local, local.addMSecs(serverAheadMs), noLiveStopwatch);
        QCOMPARE(time().isLocalTimeValid(), valid);
        // Listeners hear of a change only.
        QCOMPARE(changed.size(), valid ? 0 : 1);
        time().checkIfLocalTimerIsValid(local, local.addMSecs(serverAheadMs), noLiveStopwatch);
        QCOMPARE(changed.size(), valid ? 0 : 1);
    }

    void aLiveCheckJudgesTheClock_data()
    {
        QTest::addColumn<int>("serverAheadSeconds");
        QTest::addColumn<bool>("valid");
        QTest::newRow("4:59 ahead") << 4 * 60 + 59 << true;
        QTest::newRow("5:00 ahead") << 5 * 60 << false;
        QTest::newRow("5:00 behind") << -5 * 60 << false;
    }

    void aLiveCheckJudgesTheClock()
    {
        QFETCH(int, serverAheadSeconds);
        QFETCH(bool, valid);
        const QDateTime server = f->clock().now().addSecs(serverAheadSeconds);
        serverSays({{"time", IsoDateTime::format(server).toStdString()}});
        QSignalSpy changed(&time(), &TimeProvider::changed);
        QVERIFY(!check());
        // One signal covers connection, timer, server time and validity together, even when the
        // clock is judged wrong.
        QCOMPARE(changed.size(), 1);
        QVERIFY(time().isConnectedToServer());
        QCOMPARE(time().isLocalTimeValid(), valid);
        QCOMPARE(time().lastServerTime(), server);
        QVERIFY(time().isTimerActive());
        QVERIFY(time().isStopwatchRunning());
        // These two items are the reference a later start without a server relies on: the server's
        // time, and 0 seconds elapsed since it.
        QCOMPARE(stored(TimeProvider::serverTimeItem()), IsoDateTime::format(server));
        QCOMPARE(stored(TimeProvider::stopwatchItem()), QStringLiteral("0"));
        // The clock of the program stays the local one.
        QCOMPARE(TimeProvider::currentUTCMoment(), f->clock().now());
    }

    // The text carries neither Z nor an offset and must be read in the machine's zone. On a
    // machine at UTC+2, 09:00 UTC is sent as 11:00:00 and has to come back as 09:00 UTC. The clock
    // stands on a whole second, so the format loses nothing.
    void aServerTimeWithoutAnOffsetIsLocalTime()
    {
        const QDateTime server = f->clock().now().toLocalTime();
        serverSays({{"time", server.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toStdString()}});
        QVERIFY(!check());
        QCOMPARE(time().lastServerTime(), f->clock().now());
        QVERIFY(time().isLocalTimeValid());
    }

    void theLiveTickComparesWithTheServerTimePlusTheElapsedTime()
    {
        serverSays({{"time", IsoDateTime::format(f->clock().now()).toStdString()}});
        QVERIFY(!check());
        f->clock().advance(30s);
        QVERIFY(waitForStopwatch(QStringLiteral("30")));
        QVERIFY(time().isLocalTimeValid());
        // Someone moves the wall clock: the elapsed time does not follow.
        QSignalSpy changed(&time(), &TimeProvider::changed);
        // The server is now taken to be at 09:00:30 and the wall clock shows 09:06:30. The next
        // tick finds six minutes of difference, more than the five allowed.
        f->clock().setNow(f->clock().now().addSecs(6 * 60));
        tick();
        QVERIFY(TestWait::waitUntil([&] { return !time().isLocalTimeValid(); }, 2s));
        QCOMPARE(changed.size(), 1);
        QVERIFY(time().isTimerActive());
    }

    // The tolerance here is one hour around 10:10. 11:09:59 is 59:59 ahead and passes, 11:10:01 is
    // 1:00:01 ahead and fails, and the two morning rows mirror this behind the reference.
    void offlineAfterARestartTheStoredReferenceIsUsed_data()
    {
        QTest::addColumn<QDateTime>("localNow");
        QTest::addColumn<bool>("valid");
        // Stored 10:00 plus 600 s: the server is taken to be at 10:10.
        QTest::newRow("10:59") << utc(10, 59) << true;
        QTest::newRow("11:09:59") << utc(11, 9, 59) << true;
        QTest::newRow("11:10:01") << utc(11, 10, 1) << false;
        QTest::newRow("09:10:01") << utc(9, 10, 1) << true;
        QTest::newRow("09:09:59") << utc(9, 9, 59) << false;
    }

    void offlineAfterARestartTheStoredReferenceIsUsed()
    {
        QFETCH(QDateTime, localNow);
        QFETCH(bool, valid);
        f->clock().setNow(localNow);
        // Both items must be in place before the check and the tick, since they play the part of
        // what an earlier run left behind.
        store(TimeProvider::serverTimeItem(), QStringLiteral("2026-03-05T10:00:00.000Z"));
        store(TimeProvider::stopwatchItem(), QStringLiteral("600"));
        serverIsGone();

        const std::optional<QString> error = check();
        QVERIFY(error);
        QVERIFY(!time().isConnectedToServer());
        QVERIFY(time().isTimerActive());
        // The timer runs although no live server time was ever received, so the count can go on
        // from the stored value alone.
        QVERIFY(!time().isStopwatchRunning());
        tick();
        // One tick adds 15 seconds to the stored 600. Waiting for 615 also shows that the tick has
        // done its work before validity is read.
        QVERIFY(waitForStopwatch(QStringLiteral("615")));
        QCOMPARE(time().isLocalTimeValid(), valid);
        tick();
        QVERIFY(waitForStopwatch(QStringLiteral("630")));
        // The check raises no network notice.
        QCOMPARE(f->shell().notices().size(), 0);
    }

    void aFailedCheckLeavesALiveTimerRunning()
    {
        serverSays({{"time", IsoDateTime::format(f->clock().now()).toStdString()}});
        QVERIFY(!check());
        f->backend().setReply(
            "GET", "/api/v1/checkServerConnection", FakeReply::json({{"message", "Down"}}, 500));
        f->clock().advance(45s);
        QCOMPARE(check(), QStringLiteral("Down"));
        QVERIFY(!time().isConnectedToServer());
        QVERIFY(time().isTimerActive());
        QVERIFY(time().isStopwatchRunning());
        // The 45 seconds count from the last good check: the failed one neither restarts the
        // stopwatch nor replaces the reference.
        QVERIFY(waitForStopwatch(QStringLiteral("45")));
        QVERIFY(time().isLocalTimeValid());
    }

    void aCheckWithoutATimeChangesNothingElse()
    {
        serverSays({{"message", "ok"}});
        QVERIFY(!check());
        QVERIFY(time().isConnectedToServer());
        QVERIFY(!time().isTimerActive());
        QVERIFY(time().isLocalTimeValid());

        // 600 seconds is twice the live tolerance, so the clock becomes invalid. The following
        // reply without a time must leave that verdict and the running timer alone.
        serverSays({{"time", IsoDateTime::format(f->clock().now().addSecs(600)).toStdString()}});
        QVERIFY(!check());
        QVERIFY(!time().isLocalTimeValid());
        serverSays({{"message", "ok"}});
        QVERIFY(!check());
        QVERIFY(time().isTimerActive());
        QVERIFY(time().isStopwatchRunning());
        QVERIFY(!time().isLocalTimeValid());
    }

    void aServerTimeThatIsNotADateIsReported_data()
    {
        QTest::addColumn<Json>("value");
        QTest::newRow("text") << Json("soon");
        QTest::newRow("number") << Json(1735689600);
        QTest::newRow("month 13") << Json("2026-13-05T10:00:00Z");
        QTest::newRow("object") << Json {{"at", "now"}};
    }

    // The request itself succeeded, so check() gives no error and the connection counts as up. The
    // bad value goes to the error sink instead, which receives it later and has to be waited for.
    void aServerTimeThatIsNotADateIsReported()
    {
        QFETCH(Json, value);
        serverSays({{"time", value}});
        QVERIFY(!check());
        QVERIFY(time().isConnectedToServer());
        QVERIFY(time().isLocalTimeValid());
        QVERIFY(!time().lastServerTime());
        QVERIFY(!time().isTimerActive());
        QVERIFY(TestWait::waitUntil([&] { return f->sink().events().size() == 1; }, 2s));
        QVERIFY(
            f->sink().events().first().message.startsWith(QStringLiteral("The server time is not a date")));
    }

    void withoutAnyReferenceTheTimerStops_data()
    {
        QTest::addColumn<QString>("storedServerTime");
        QTest::addColumn<int>("reports");
        QTest::newRow("nothing stored") << QString() << 0;
        QTest::newRow("unreadable") << QStringLiteral("yesterday") << 1;
    }

    void withoutAnyReferenceTheTimerStops()
    {
        QFETCH(QString, storedServerTime);
        QFETCH(int, reports);
        // A null string means that nothing is stored at all, which is a different case from a
        // stored text that cannot be read.
        if (!storedServerTime.isNull()) {
            store(TimeProvider::serverTimeItem(), storedServerTime);
        }
        serverIsGone();
        QVERIFY(check());
        // The failed check still starts the timer. The missing reference is noticed at the first
        // tick, which then stops it.
        QVERIFY(time().isTimerActive());
        tick();
        QVERIFY(TestWait::waitUntil([&] { return !time().isTimerActive(); }, 2s));
        QVERIFY(time().isLocalTimeValid());
        // With nothing stored the sink holds 1 event and 1 - 1 = 0; with the unreadable text it
        // holds 2, which leaves 1.
        QCOMPARE(int(f->sink().events().size()) - 1, reports); // the socket error is reported once too
    }

    void theTimerStopsWhenTheRootViewIsGone()
    {
        serverSays({{"time", IsoDateTime::format(f->clock().now()).toStdString()}});
        QVERIFY(!check());
        QVERIFY(time().isTimerActive());
        // The timer is not stopped by this call; the next tick has to notice that the view is
        // gone.
        f->shell().setRootViewExists(false);
        tick();
        QVERIFY(TestWait::waitUntil([&] { return !time().isTimerActive(); }, 2s));
    }
};

QTEST_GUILESS_MAIN(TimeProviderTest)
#include "tst_time_provider.moc"
