/*
 * Runs the provider against a scripted client and a recording shell, to see which statuses lead to
 * an install, which notices appear and when a check is repeated. A test fills a shared script,
 * hands it over through a factory, starts the provider with init() or a direct check, and waits
 * until script or provider shows the expected state. Shell and error sink are made anew for each
 * test, so notices and reports count from zero.
 */
#include "common_functionality_framework/app_navigation_handler.h"
#include "common_functionality_framework/service_registry.h"
#include "data/providers/app_services.h"
#include "data/providers/shorebird/shorebird_provider.h"
#include "data/providers/shorebird/unconfigured_code_push_updater.h"
#include "scripted_code_push_updater.h"
#include "support/recording_app_shell.h"
#include "support/recording_error_sink.h"
#include "support/settle.h"
#include "support/test_clock.h"
#include "support/wait_for.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;
using Script = ScriptedCodePushUpdater::Script;

// Test tables store their cells by meta type, which addColumn and QFETCH need for PatchStatus.
Q_DECLARE_METATYPE(PatchStatus)

namespace {
// The factory captures the shared pointer, so the client it makes works on the same script whose
// counters the test reads.
std::unique_ptr<ShorebirdProvider> providerWith(const std::shared_ptr<Script> &script)
{
    auto provider = std::make_unique<ShorebirdProvider>(
        [script] { return std::make_unique<ScriptedCodePushUpdater>(script); });
    return provider;
}
} // namespace

class ShorebirdProviderTest : public QObject
{
    Q_OBJECT
    std::optional<RecordingAppShell> m_shell;

    // What the shell was asked to show, in order, in short.
    QStringList notices() const
    {
        // An event without a short form passes through unchanged, so an unexpected one shows up in
        // the failed comparison.
        QStringList shown;
        for (const QString &event : m_shell->patchToasts()) {
            shown.append(event == QStringLiteral("loadingUpdate") ? QStringLiteral("loading")
                    : event == QStringLiteral("needRestart")      ? QStringLiteral("restart")
                                                                  : event);
        }
        return shown;
    }
    std::optional<ScopedRecordingSink> m_sink;

private Q_SLOTS:
    void init()
    {
        // The sink is in place before the shell and goes after it in cleanup(), so the shell's
        // whole life falls within the recording.
        m_sink.emplace();
        m_shell.emplace();
    }

    void cleanup()
    {
        m_shell.reset();
        m_sink.reset();
    }

    // The first check finds outdated, the update succeeds, and a second check finds
    // restartRequired. Two checks and one update make the three "stable" entries in tracks.
    void outdatedInstallsAndAsksForARestart()
    {
        auto script = std::make_shared<Script>();
        script->statuses = {PatchStatus::outdated, PatchStatus::restartRequired};
        auto provider = providerWith(script);
        QSignalSpy changes(provider.get(), &ShorebirdProvider::changed);
        provider->init();

        QVERIFY(TestWait::waitUntil([&] { return script->checkCount == 2; }, 2s));
        QCOMPARE(notices(), QStringList({"loading", "restart"}));
        QCOMPARE(script->updateCount, 1);
        QCOMPARE(script->tracks, QStringList({"stable", "stable", "stable"}));
        QCOMPARE(provider->status(), std::optional(PatchStatus::restartRequired));
        QVERIFY(!provider->isUpdating());
        QVERIFY(provider->lastCheck().has_value());
        // Only a lower bound: further change signals on the way do no harm.
        QVERIFY(changes.count() >= 2);
        QVERIFY(m_sink.value()->events().isEmpty());
    }

    void aFailedUpdateRemovesTheNoticeAndIsReported()
    {
        auto script = std::make_shared<Script>();
        // The single status repeats, so the later check finds outdated again and updateCount goes
        // from 1 to 2.
        script->statuses = {PatchStatus::outdated};
        const QString failure = QStringLiteral("patch download failed: disk full");
        script->updateFailure = failure;
        auto provider = providerWith(script);
        provider->init();

        QVERIFY(TestWait::waitUntil([&] { return !m_sink.value()->events().isEmpty(); }, 2s));
        QCOMPARE(notices(), QStringList({"loading", "removed"}));
        QCOMPARE(m_sink.value()->events().size(), 1);
        QCOMPARE(m_sink.value()->events().first().message, failure);
        QVERIFY(!provider->isUpdating());
        QCOMPARE(script->checkCount, 1);

        // The next check tries again.
        TestWait::waitFor(provider->checkForUpdatesAndInstall(), 2s);
        QCOMPARE(script->updateCount, 2);
    }

    void aSecondCallDuringAnUpdateReturnsAtOnce()
    {
        auto script = std::make_shared<Script>();
        script->statuses = {PatchStatus::outdated, PatchStatus::restartRequired};
        script->holdUpdate = true;
        auto provider = providerWith(script);
        provider->init();
        // True only once update() has made its gate and nobody has completed it, so the second
        // call below falls inside a running update.
        QVERIFY(TestWait::waitUntil([&] { return script->updateWaiting(); }, 2s));
        QVERIFY(provider->isUpdating());

        // The gate is still closed, so a call that waited for the running update could not finish.
        // The counts staying at 1 show that the client was not asked again.
        TestWait::waitFor(provider->checkForUpdatesAndInstall(), 500ms);
        QCOMPARE(script->checkCount, 1);
        QCOMPARE(script->updateCount, 1);

        // Lets the held update end without a failure; the check after it reads the second status,
        // restartRequired.
        script->releaseUpdate();
        QVERIFY(TestWait::waitUntil([&] { return !provider->isUpdating() && script->checkCount == 2; }, 2s));
        QCOMPARE(notices(), QStringList({"loading", "restart"}));
    }

    void statusesWithoutAPatchInstallNothing_data()
    {
        QTest::addColumn<PatchStatus>("found");
        QTest::addColumn<QStringList>("notices");
        QTest::newRow("up to date") << PatchStatus::upToDate << QStringList();
        QTest::newRow("unavailable") << PatchStatus::unavailable << QStringList();
        // A restart is asked for without a loading notice before it, since nothing is installed.
        QTest::newRow("restart required") << PatchStatus::restartRequired << QStringList({"restart"});
    }
    void statusesWithoutAPatchInstallNothing()
    {
        QFETCH(PatchStatus, found);
        QFETCH(QStringList, notices);
        auto script = std::make_shared<Script>();
        script->statuses = {found};
        auto provider = providerWith(script);
        provider->init();
        QVERIFY(TestWait::waitUntil([&] { return script->checkCount == 1; }, 2s));
        // The wait above ends as soon as the check is counted. This gives a wrongly started
        // install time to show before the count of 0 is trusted.
        TestWait::settle(5s);
        QCOMPARE(script->updateCount, 0);
        QCOMPARE(provider->status(), std::optional<PatchStatus>(found));
        // The fetched column hides the method of the same name, hence this->.
        QCOMPARE(this->notices(), notices);
    }

    // The status stays empty instead of becoming unavailable, which keeps "no client was asked"
    // apart from a client's answer.
    void withoutAClientACheckFindsNothing()
    {
        ShorebirdProvider provider([] { return std::unique_ptr<CodePushUpdater>(); });
        TestWait::waitFor(provider.checkForUpdatesAndInstall(), 1s);
        QVERIFY(!provider.status().has_value());
        QVERIFY(notices().isEmpty());
    }

    // The expected count includes the check made by init(). The limit itself is due: 59 minutes
    // leave it at 1, 60 give 2. Three hours still add one check, not three.
    void periodicChecksRunAtMostOnceAnHour_data()
    {
        QTest::addColumn<int>("minutesLater");
        QTest::addColumn<int>("checks");
        QTest::newRow("just after") << 1 << 1;
        QTest::newRow("59 minutes") << 59 << 1;
        QTest::newRow("one hour") << 60 << 2;
        QTest::newRow("three hours") << 180 << 2;
    }
    void periodicChecksRunAtMostOnceAnHour()
    {
        QFETCH(int, minutesLater);
        QFETCH(int, checks);
        // Set up before the provider's first check, so that lastCheck() can be compared exactly
        // with the clock's time.
        TestClock clock;
        auto script = std::make_shared<Script>();
        auto provider = providerWith(script);
        provider->init();
        QVERIFY(TestWait::waitUntil([&] { return provider->lastCheck().has_value(); }, 2s));
        QCOMPARE(*provider->lastCheck(), clock.now());

        clock.advance(std::chrono::minutes(minutesLater));
        provider->periodicallyCheckForUpdates();
        TestWait::settle(5s);
        QCOMPARE(script->checkCount, checks);
    }

    void aPeriodicCallBeforeAnyCheckChecks()
    {
        auto script = std::make_shared<Script>();
        auto provider = providerWith(script);
        provider->periodicallyCheckForUpdates();
        QVERIFY(TestWait::waitUntil([&] { return provider->lastCheck().has_value(); }, 2s));
        // init() has not made a client yet: the check finds nothing.
        QVERIFY(!provider->status().has_value());
        // The scripted client was never asked, yet lastCheck() is set: a check without a client
        // counts as a check too.
        QCOMPARE(script->checkCount, 0);
    }

    void theProgramsOwnClientHasNoServiceAndInstallsNothing()
    {
        // Here the provider comes from the program's own registration instead of providerWith(),
        // so init() uses the client the program itself would get.
        ServiceRegistry registry;
        registerAppServices(registry);
        auto &provider = AppNavigationHandler::getBuildContext().read<ShorebirdProvider>();
        provider.init();
        QVERIFY(TestWait::waitUntil([&] { return provider.lastCheck().has_value(); }, 2s));
        QCOMPARE(provider.status(), std::optional(PatchStatus::unavailable));
        QVERIFY(notices().isEmpty());
        QVERIFY(m_sink.value()->events().isEmpty());
        const auto logs = m_sink.value()->logs();
        // The lack of a service is one log entry, not an error event.
        QCOMPARE(logs.size(), 1);
        QCOMPARE(logs.first().message, UnconfiguredCodePushUpdater::noServiceText());

        // The provider never gets as far as update() when the status is unavailable, so the client
        // is called directly.
        UnconfiguredCodePushUpdater client;
        QCOMPARE(TestWait::waitFor(client.update(QStringLiteral("stable")), 1s),
            std::optional<QString>(UnconfiguredCodePushUpdater::noServiceText()));
        QVERIFY(!client.currentPatchNumber().has_value());
    }
};

// The tests need an event loop but no window system. The moc file is included because the class
// with Q_OBJECT is declared in a .cpp.
QTEST_GUILESS_MAIN(ShorebirdProviderTest)
#include "tst_shorebird_provider.moc"
