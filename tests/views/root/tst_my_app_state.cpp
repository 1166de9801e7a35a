/*
 * Runs MyAppState against a fake backend, a local push server and stub providers, and checks its
 * deferred start jobs, its answers to connectivity and foreground changes, and what it lets go of
 * when destroyed. init() registers the stubs and prepares the services, after which a test creates
 * the state through startState() or subscribed(). The stubs write into the shared m_log, so the
 * order and number of its entries show which jobs ran. Changes are sent through the fake
 * connectivity source or onApplicationStateChanged(), and since the work goes on after those calls
 * return, tests wait for it before checking.
 */
#include "common_functionality_framework/app_navigation_handler.h"
#include "common_functionality_framework/service_registry.h"
#include "data/models/restaurant_settings.h"
#include "data/models/shift.h"
#include "data/models/user.h"
#include "data/providers/api_report/api_report_provider.h"
#include "data/providers/api_report/memory_api_report_store.h"
#include "data/providers/app_settings/app_settings_provider.h"
#include "data/providers/notifications/pusher_provider.h"
#include "data/providers/restaurant/printing/usb_printer_facility.h"
#include "data/providers/restaurant/printing/usb_printers_provider.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "data/providers/shift/shift_provider.h"
#include "data/providers/shorebird/code_push_updater.h"
#include "data/providers/shorebird/shorebird_provider.h"
#include "data/providers/storage/shared_preferences_controller.h"
#include "data/providers/synchronization/local_synchronization_provider.h"
#include "fake_push_server.h"
#include "logic/json_text.h"
#include "logic/named_periods.h"
#include "support/fake_backend.h"
#include "support/recording_error_sink.h"
#include "support/screen_fixture.h"
#include "support/wait_for.h"
#include "views/root/my_app_state.h"

#include <QPointer>
#include <QTcpServer>
#include <QTest>

#include <qcoro/qcorotimer.h>

#include <memory>

using namespace std::chrono_literals;

// Lets the data table carry this list type in a column. The macro has to stand at global scope,
// ahead of the addColumn() and QFETCH that use it.
Q_DECLARE_METATYPE(QList<ConnectivityResult>)

namespace {
// Used both for setting replies and for looking up requests, so the two agree on the path:
// "checkServerConnection" becomes "/api/v1/checkServerConnection".
QString api(const QString &endPoint)
{
    return QStringLiteral("/api/v1/") + endPoint;
}

// Connectivity changes sent by the test.
class FakeConnectivitySource : public ConnectivitySource
{
public:
    void report(const QList<ConnectivityResult> &kinds) { Q_EMIT connectivityChanged(kinds); }
};

// Counts the resends of failed-call reports: one per upload sweep.
class SweepCountingStore : public MemoryApiReportStore
{
public:
    int sweeps = 0;
    QCoro::Task<QList<ApiReportRow>> selectUnsent() override
    {
        // Counted when the method is called, before the base class looks for rows, so a sweep that
        // finds nothing to send counts too.
        ++sweeps;
        return MemoryApiReportStore::selectUnsent();
    }
};

// The USB printer facility of a machine without USB printers; notes the scan.
class NoUsbPrinters : public UsbPrinterFacility
{
public:
    // The log is borrowed, not owned. It is a member of the test object, which outlives the
    // providers made for each test.
    explicit NoUsbPrinters(QStringList *log)
        : m_log(log)
    { }
    void startDiscovery() override { m_log->append(QStringLiteral("usb scan")); }
    void stopDiscovery() override { }
    QList<UsbPrinterDevice> devices() const override { return {}; }
    QCoro::Task<std::optional<QString>> sendRawJob(UsbPrinterDevice, QByteArray) override
    {
        co_return QStringLiteral("no printer");
    }

private:
    QStringList *m_log;
};

// A code-push client with nothing to offer.
class UpToDateUpdater : public CodePushUpdater
{
public:
    QCoro::Task<PatchStatus> checkForUpdate(QString) override { co_return PatchStatus::upToDate; }
    QCoro::Task<std::optional<QString>> update(QString) override { co_return std::nullopt; }
    std::optional<int> currentPatchNumber() const override { return std::nullopt; }
};

quint16 freePort()
{
    // Port 0 lets the system choose a free port. The probe closes when it goes out of scope, which
    // releases the number for the station server to bind.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The user the push provider gets as its session user. Its id 5 is also the user_id of the shift
// that openShift() sets.
User staffMember()
{
    User user;
    user.id = 5;
    user.membership_no = QStringLiteral("M77");
    user.branch_id = 2;
    user.staff_no = QStringLiteral("S");
    return user;
}
} // namespace

class MyAppStateTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScopedRecordingSink> m_sink;
    std::unique_ptr<FakePushServer> m_push;
    // Owns the window, the registry and the fake backend, so context() may be used only between
    // init() and cleanup().
    std::unique_ptr<ScreenFixture> m_screen;
    // Shared with the provider made in init(), so the test can read the sweep count while the
    // provider uses the store.
    std::shared_ptr<SweepCountingStore> m_reports;
    QStringList m_log; // what the jobs did, in order
    quint16 m_stationPort = 0;
    // The state owns the source. QPointer turns null by itself when the source is deleted, which
    // is how the disposal test sees that it was released.
    QPointer<FakeConnectivitySource> m_connectivity;
    std::unique_ptr<MyAppState> m_state;

    BuildContext context() const { return m_screen->context(); }

    void startState()
    {
        // The state calls this factory only when it subscribes, so the log entry marks that moment
        // and m_connectivity stays null until then. The raw pointer is taken before ownership
        // passes to the state.
        m_state = std::make_unique<MyAppState>(m_screen->root(), [this] {
            m_log.append(QStringLiteral("connectivity subscription"));
            auto source = std::make_unique<FakeConnectivitySource>();
            m_connectivity = source.get();
            return source;
        });
    }

    // Brings the state past its start-up. The USB scan is the last of the three deferred jobs, so
    // the source exists once it is logged. join() then waits for what is still running, and
    // clearing the log leaves only later work for the test to see.
    void subscribed()
    {
        startState();
        QVERIFY(TestWait::waitUntil([&] { return m_log.contains(QStringLiteral("usb scan")); }, 5s));
        QVERIFY(m_connectivity != nullptr);
        TestWait::waitFor(m_state->join(), 5s);
        m_log.clear();
    }

    // Puts an active shift straight into the provider, without a backend call.
    void openShift()
    {
        Shift shift;
        shift.id = 1;
        shift.server_id = QStringLiteral("57");
        shift.uuid = QStringLiteral("shift-57");
        shift.status_index = 2;
        shift.user_id = 5;
        context().read<ShiftProvider>().setActiveShiftForTest(shift);
    }

    // Builds settings from JSON with just this one key. The tests pass "active" or "inactive".
    void setOnlineOrdering(const QString &status)
    {
        Json settings = Json::object();
        settings["online_order_status"] = status.toStdString();
        context().read<RestaurantProvider>().setRestaurantSettingsForTest(
            std::make_shared<const RestaurantSettings>(RestaurantSettings::fromJson(settings)));
    }

    int onlineOrderFetches() const
    {
        return int(m_screen->backend().requests("GET", api("getCashierReceivedOnlineOrders")).size());
    }

private Q_SLOTS:
    // The order matters: the sink comes first so that errors from the rest of the setup are
    // recorded, and the periods are shortened before the objects that wait by them are created.
    // The stubs are registered before the first read of a provider.
    void init()
    {
        m_sink = std::make_unique<ScopedRecordingSink>();
        NamedPeriods::setOverride(QStringLiteral("waitTimeBeforeInitialize"), 100ms);
        NamedPeriods::setOverride(QStringLiteral("pusher.connectTryWait"), 50ms);
        m_push = std::make_unique<FakePushServer>();
        m_screen = std::make_unique<ScreenFixture>(ScreenFixture::Options {.fakeBackend = true});
        TestWait::waitFor(SharedPreferencesController::initializeStorage(), 5s);
        m_log.clear();
        m_stationPort = freePort();

        ServiceRegistry &registry = m_screen->registry();
        // The factories capture this pointer, or plain values copied beforehand, because they run
        // later than init() reaches them.
        QStringList *log = &m_log;
        registry.add<ShorebirdProvider>([log] {
            // Two factories, one inside the other: the outer makes the provider, the inner makes
            // its updater. "code push" is logged when the updater is asked for, not when the
            // provider is built.
            return std::make_unique<ShorebirdProvider>([log]() -> std::unique_ptr<CodePushUpdater> {
                log->append(QStringLiteral("code push"));
                return std::make_unique<UpToDateUpdater>();
            });
        });
        registry.add<USBPrintersProvider>(
            [log] { return std::make_unique<USBPrintersProvider>(std::make_shared<NoUsbPrinters>(log)); });
        const quint16 pushPort = m_push->port();
        registry.add<PusherProvider>([pushPort] {
            PusherProvider::Setup setup;
            setup.clientOptions = [pushPort] {
                PusherClientOptions options;
                options.appKey = QStringLiteral("testkey");
                options.host = QStringLiteral("127.0.0.1");
                options.port = pushPort;
                options.encrypted = false;
                return options;
            };
            setup.sessionUser = [] { return std::optional<User>(staffMember()); };
            return std::make_unique<PusherProvider>(setup);
        });
        const quint16 stationPort = m_stationPort;
        registry.add<LocalSynchronizationProvider>([log, stationPort] {
            LocalSynchronizationEnvironment environment;
            environment.port = stationPort;
            // Each station restart asks for the address, so the number of "address" entries tells
            // how many restarts took place. Loopback keeps the server on this machine.
            environment.wifiIpv4 = [log] {
                log->append(QStringLiteral("address"));
                return std::optional<QString>(QStringLiteral("127.0.0.1"));
            };
            environment.loadItem = [log](QString name) -> QCoro::Task<std::optional<QString>> {
                log->append(QStringLiteral("load ") + name);
                // Long enough for a second restart to slip in, were it allowed to.
                co_await QCoro::sleepFor(30ms);
                // Nothing is ever found in storage, so whatever the provider remembers later comes
                // from its own memory.
                co_return std::nullopt;
            };
            return std::make_unique<LocalSynchronizationProvider>(std::move(environment));
        });
        m_reports = std::make_shared<SweepCountingStore>();
        auto store = m_reports;
        registry.add<ApiReportProvider>([store] { return std::make_unique<ApiReportProvider>(store); });

        m_screen->backend().setReply(
            "GET", api("checkServerConnection"), FakeReply::json({{"time", "2026-12-19T10:00:00.000000Z"}}));
        m_screen->backend().setReply(
            "POST", api("getCashierReceivedOnlineOrders"), FakeReply::json(Json::array()));
        // Only initialised here. The tests that need a push connection switch it on themselves
        // with setEnablePusher().
        TestWait::waitFor(context().read<PusherProvider>().initializePusher(), 5s);
    }

    // Tears down from the user to the used. With the state gone it starts nothing new, and
    // joinAll() then lets running tasks finish while the providers and the backend still exist.
    // The push server goes after the screen whose provider connects to it, and the sink goes last
    // so that errors during teardown are still recorded.
    void cleanup()
    {
        m_state.reset();
        TestWait::waitFor(TaskScope::joinAll(), 5s);
        m_screen.reset();
        m_push.reset();
        NamedPeriods::reset();
        m_sink.reset();
    }

    void theDeferredJobsRunInOrderAfterTheWait()
    {
        // The shortened wait of 100 ms can end only in the event loop, which has not run between
        // this call and the checks below.
        startState();
        // Nothing yet: the jobs wait their period.
        QVERIFY(m_log.isEmpty());
        QVERIFY(!m_state->isSubscribedToConnectivity());
        QVERIFY(TestWait::waitUntil([&] { return m_log.size() >= 3; }, 5s));
        // Compares the whole list, so an extra entry fails as well as a wrong order.
        QCOMPARE(m_log,
            QStringList({QStringLiteral("code push"), QStringLiteral("connectivity subscription"),
                QStringLiteral("usb scan")}));
        QVERIFY(m_state->isSubscribedToConnectivity());
    }

    // The last three columns are the expected results. One kind other than none is enough to count
    // as connected, so {none, ethernet} is online while {none} and {} are offline. Push reconnects
    // only when online with an open shift, and online orders are fetched only if ordering is
    // active as well: the first row meets all three and gets 1 fetch, the second lacks the last
    // and gets 0.
    void connectivityChanges_data()
    {
        QTest::addColumn<QList<ConnectivityResult>>("kinds");
        QTest::addColumn<bool>("shiftOpen");
        QTest::addColumn<QString>("onlineOrdering");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("pushReconnected");
        QTest::addColumn<int>("fetches");

        using K = ConnectivityResult;
        QTest::newRow("wifi, shift, online ordering active")
            << QList<K> {K::wifi} << true << "active" << true << true << 1;
        QTest::newRow("ethernet beside none, shift, online ordering off")
            << QList<K> {K::none, K::ethernet} << true << "inactive" << true << true << 0;
        QTest::newRow("mobile, no shift") << QList<K> {K::mobile} << false << "active" << true << false << 0;
        QTest::newRow("none, shift") << QList<K> {K::none} << true << "active" << false << false << 0;
        QTest::newRow("empty list, shift") << QList<K> {} << true << "active" << false << false << 0;
    }

    void connectivityChanges()
    {
        QFETCH(QList<ConnectivityResult>, kinds);
        QFETCH(bool, shiftOpen);
        QFETCH(QString, onlineOrdering);
        QFETCH(bool, connected);
        QFETCH(bool, pushReconnected);
        QFETCH(int, fetches);

        subscribed();
        if (shiftOpen) {
            openShift();
        }
        setOnlineOrdering(onlineOrdering);
        // The push channel is switched on and connected before the change.
        PusherProvider &pusher = context().read<PusherProvider>();
        pusher.setEnablePusher(true);
        QVERIFY(TestWait::waitUntil([&] { return m_push->openConnectionCount() == 1; }, 5s));
        // Online rows start with the channel closed, so a reconnect can be seen. Offline rows keep
        // it open, so there is a connection for the change to close.
        if (connected) {
            // Closed meanwhile, as after a loss of connectivity.
            TestWait::waitFor(pusher.stopPusher(false), 5s);
            QVERIFY(TestWait::waitUntil([&] { return m_push->openConnectionCount() == 0; }, 5s));
        }
        // Taken after the setup's own connection, so that only one made because of the change
        // raises the count. Clearing the backend likewise limits the request counts to what
        // follows.
        const int connectionsBefore = m_push->connectionCount();
        m_screen->backend().clear();

        m_connectivity->report(kinds);
        TestWait::waitFor(m_state->join(), 10s);
        if (pushReconnected) {
            // join() covers the state's own work, while the server may notice the new socket a
            // little later, hence the extra wait.
            QVERIFY(TestWait::waitUntil([&] { return m_push->openConnectionCount() == 1; }, 5s));
        }

        // The server is checked on every change.
        QCOMPARE(m_screen->backend().requests("GET", api("checkServerConnection")).size(), 1);
        QCOMPARE(m_log.contains(QStringLiteral("address")), connected);
        // The store is new for every row, so the 0 for offline rows also requires that start-up
        // did no sweep.
        QCOMPARE(m_reports->sweeps, connected ? 1 : 0);
        QCOMPARE(m_push->connectionCount() > connectionsBefore, pushReconnected);
        QCOMPARE(onlineOrderFetches(), fetches);
        // Losing the connection closes the channel but leaves it switched on.
        QVERIFY(pusher.isPusherEnabled());
        if (!connected) {
            QVERIFY(TestWait::waitUntil([&] { return m_push->openConnectionCount() == 0; }, 5s));
        }
        if (connected) {
            // The station server was rebuilt on its address.
            LocalSynchronizationProvider &network = context().read<LocalSynchronizationProvider>();
            QVERIFY(network.server() != nullptr);
            QVERIFY(network.timersRunning());
        }
    }

    void theForegroundRestartsTheNetworkLaterKeepingItsData()
    {
        subscribed();
        openShift();
        setOnlineOrdering(QStringLiteral("active"));
        // The push channel is on, its connection closed (the window was in the background).
        PusherProvider &pusher = context().read<PusherProvider>();
        pusher.setEnablePusher(true);
        QVERIFY(TestWait::waitUntil([&] { return m_push->openConnectionCount() == 1; }, 5s));
        TestWait::waitFor(pusher.stopPusher(false), 5s);
        QVERIFY(TestWait::waitUntil([&] { return m_push->openConnectionCount() == 0; }, 5s));
        LocalSynchronizationProvider &network = context().read<LocalSynchronizationProvider>();
        // Gives the station its id before the restart, so there is something to keep. The log is
        // cleared below because only entries from the foreground job should count.
        TestWait::waitFor(network.init(false), 5s);
        const QString ownId = network.appUniqueId();
        m_log.clear();
        m_screen->backend().clear();

        // Leaving and returning are both sent, and each must show in the settings provider at
        // once, before any deferred work.
        m_state->onApplicationStateChanged(Qt::ApplicationInactive);
        QCOMPARE(
            context().read<AppSettingsProvider>().firstWidgetLifeCycleState(), AppLifecycleState::inactive);
        m_state->onApplicationStateChanged(Qt::ApplicationActive);
        QCOMPARE(
            context().read<AppSettingsProvider>().firstWidgetLifeCycleState(), AppLifecycleState::resumed);
        // Nothing at once: the job waits its period first.
        QVERIFY(!m_log.contains(QStringLiteral("address")));
        // The fetch is awaited first, and the address must already be in the log by then, so a
        // restart that began only after the fetch could fail here.
        QVERIFY(TestWait::waitUntil([&] { return onlineOrderFetches() == 1; }, 5s));
        QVERIFY(m_log.contains(QStringLiteral("address")));
        QCOMPARE(network.appUniqueId(), ownId);
        // A foreground return is not an upload sweep.
        QCOMPARE(m_reports->sweeps, 0);
        QVERIFY(TestWait::waitUntil([&] { return m_push->openConnectionCount() == 1; }, 5s));
    }

    // Starts one restart from the foreground and a second from a connectivity change. Both use the
    // same provider, port and timers, so the second has to wait for the first.
    void overlappingRestartsRunOneAfterAnother()
    {
        subscribed();
        m_state->onApplicationStateChanged(Qt::ApplicationInactive);
        m_state->onApplicationStateChanged(Qt::ApplicationActive);
        // The change arrives while the foreground job's restart runs.
        QVERIFY(TestWait::waitUntil([&] { return !m_log.isEmpty(); }, 5s));
        m_connectivity->report({ConnectivityResult::wifi});
        QVERIFY(TestWait::waitUntil([&] { return m_log.count(QStringLiteral("address")) == 2; }, 10s));
        TestWait::waitFor(m_state->join(), 10s);

        // The second began once the first was done: it found the station's id
        // already known instead of reading it a second time beside the first.
        QCOMPARE(m_log.count(QStringLiteral("load local_synchronization_unique_app_id")), 1);
        // The second restart's address is the final entry, so no load of either run comes after
        // it.
        QCOMPARE(m_log.last(), QStringLiteral("address"));
        // One server bound, one set of timers.
        LocalSynchronizationProvider &network = context().read<LocalSynchronizationProvider>();
        QVERIFY(network.timersRunning());
        QTcpServer second;
        // Listening must fail here, which shows that the station server still holds the port.
        QVERIFY(!second.listen(QHostAddress::LocalHost, m_stationPort));
    }

    void disposalReleasesWhatTheRootHeld()
    {
        subscribed();
        QVERIFY(m_state->isSubscribedToConnectivity());
        m_state.reset();
        // The source belonged to the state and must be deleted with it, and the QPointer is null
        // once that has happened.
        QVERIFY(m_connectivity == nullptr);
        // A lifecycle change after disposal is no longer observed.
        AppSettingsProvider &settings = context().read<AppSettingsProvider>();
        const AppLifecycleState before = settings.firstWidgetLifeCycleState();
        // Sends a state that differs from the current one: Hidden if it is resumed, Active
        // otherwise. Repeating the current state would leave the value unchanged even with an
        // observer still connected, and the check would prove nothing.
        Q_EMIT qGuiApp->applicationStateChanged(
            before == AppLifecycleState::resumed ? Qt::ApplicationHidden : Qt::ApplicationActive);
        QCOMPARE(settings.firstWidgetLifeCycleState(), before);
    }
};

QTEST_MAIN(MyAppStateTest)
#include "tst_my_app_state.moc"
