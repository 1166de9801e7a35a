/*
 * Runs the registered services against a fake back-end and a loopback push server, to check that
 * loaded settings switch the push connection and that push events come back as catalogue and
 * online-order updates. init() builds the parts in a fixed order: shortened periods, the fixture
 * with its registry, the push server, a factory for PusherProvider that points at that server, and
 * last the session. The tests then load settings through RestaurantProvider, which leads the push
 * client to connect and subscribe, and wait for the effects. cleanup() stops the client before it
 * takes the parts down.
 */
#include "common_functionality_framework/pusher/pusher_client_options.h"
#include "data/providers/authorization/authorization_provider.h"
#include "data/providers/notifications/pusher_provider.h"
#include "data/providers/restaurant/operations/restaurant_online_orders_operation_provider.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "fake_push_server.h"
#include "logic/app_sound_controller.h"
#include "logic/task_scope.h"
#include "support/service_test_fixture.h"
#include "support/test_clock.h"
#include "support/wait_for.h"

#include <QTest>

using namespace std::chrono_literals;

namespace {
// Membership "M-1", branch 5, staff number "S-9".
const QString productChannel = QStringLiteral("cashier.M-1.5");
// Both channel names are made of the membership number, branch and staff number that init() puts
// into the session, so a change there has to be repeated here.
const QString orderChannel = QStringLiteral("cashier.M-1.5.S-9");

// The fake back-end is scripted and queried by full path, so the prefix is added in one place.
QString api(const QString &endpoint)
{
    return QStringLiteral("/api/v1/") + endpoint;
}

// The view measures the text up to its terminating zero, so this takes string literals and not raw
// buffers.
Json parse(const char *text)
{
    return JsonText::parse(QByteArrayView(text));
}
} // namespace

// The services as the program registers them, linked to each other only by
// that registration: a test double stands in for what is not on this machine
// (the push service's address, the failed-call store) and nothing else.
class ServiceLinksTest : public QObject
{
    Q_OBJECT

    std::optional<ShortPeriods> m_periods;
    // The push client's periods run on the system's clock, shortened.
    std::optional<ServiceTestFixture> f;
    // New for each test, so connection index 0 means the first connection of that test.
    std::unique_ptr<FakePushServer> m_push;

    // The first call for a T makes that service, so the place of the call decides when it comes
    // into being.
    template<class T> T &service() { return f->read<T>(); }
    template<class T> T await(QCoro::Task<T> task) { return TestWait::waitFor(std::move(task), 10s); }

    // Counts the subscribe messages on the first connection. Before there is one, index 0 names
    // nothing, hence the check and the plain 0.
    int subscriptions() const
    {
        return m_push->connectionCount() > 0
            ? int(m_push->channelsOf(0, QStringLiteral("pusher:subscribe")).size())
            : 0;
    }

    // Waits for the tasks the services left running, so that a following check that nothing
    // happened is not simply made too early.
    void settle() { TestWait::waitFor(TaskScope::joinAll(), 5s); }

private Q_SLOTS:
    void initTestCase() { FakeBackend::trustTestCertificateInThisProcess(); }

    void init()
    {
        // Shortens the periods in general; the next line then sets one of them apart. Connecting
        // gets 3 s, as it goes through a real socket and takes real time.
        m_periods.emplace(0.01);
        m_periods->set(QStringLiteral("pusher.connectTimeout"), 3s);
        f.emplace(ServiceTestFixture::Options {.clockAt = std::nullopt});
        m_push = std::make_unique<FakePushServer>();

        // The push service of this machine: a plain loopback server.
        const quint16 port = m_push->port();
        // This has to come before the first lookup of PusherProvider, because the factory runs at
        // that lookup. The port is captured by value, since both lambdas outlive init().
        f->registry().add<PusherProvider>([port] {
            PusherProvider::Setup setup;
            setup.clientOptions = [port] {
                // Starts from the options the settings give and changes just the address and the
                // encryption, so the remaining options are used as the program would have them.
                PusherClientOptions options = PusherClientOptions::fromSettings();
                options.host = QStringLiteral("127.0.0.1");
                options.port = port;
                options.encrypted = false;
                return options;
            };
            return std::make_unique<PusherProvider>(setup);
        });

        // Membership, branch and staff number feed the channel names; the user id 3 appears in
        // neither of them.
        Auth session;
        session.token = QStringLiteral("token-1");
        User user;
        user.id = 3;
        user.membership_no = QStringLiteral("M-1");
        user.branch_id = 5;
        user.staff_no = QStringLiteral("S-9");
        session.user = user;
        // The session is set after the factory is in place, so a push client started from here on
        // gets the local server's address.
        service<AuthorizationProvider>().setAuthForTest(session);
    }

    void cleanup()
    {
        // Asking isCreated first matters: service<PusherProvider>() would otherwise make the
        // provider merely to stop it.
        if (f && f->registry().isCreated<PusherProvider>()) {
            await(service<PusherProvider>().stopPusher(true));
        }
        // Background tasks are joined while the services they use still exist. The fixture goes
        // next, ahead of the server its client was connected to, and the periods go last because
        // they were set first.
        settle();
        f.reset();
        m_push.reset();
        m_periods.reset();
    }

    void theSettingsSwitchThePushChannel_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<bool>("connects");
        QTest::newRow("push allowed")
            << QByteArray(R"({"vat_rate": 15, "pusher_notifications": true})") << true;
        // Pins the default: settings that do not mention push count as allowing it.
        QTest::newRow("settings silent") << QByteArray(R"({"vat_rate": 15})") << true;
        QTest::newRow("push refused")
            << QByteArray(R"({"vat_rate": 15, "pusher_notifications": false})") << false;
    }
    void theSettingsSwitchThePushChannel()
    {
        QFETCH(QByteArray, settings);
        QFETCH(bool, connects);
        f->backend().setReply(
            "GET", api("generalSettings"), FakeReply::json(JsonText::parse(QByteArrayView(settings))));
        // As the splash screen does, before any settings are known.
        await(service<PusherProvider>().initializePusher());
        // Once the background tasks have ended, a count of 0 means that no connection was made,
        // not that one is still on its way.
        settle();
        QCOMPARE(m_push->connectionCount(), 0);

        // The loaders return an error text, so nullopt is success.
        QCOMPARE(await(service<RestaurantProvider>().loadSettings()), std::nullopt);
        QCOMPARE(service<PusherProvider>().isPusherEnabled(), connects);
        if (connects) {
            // Waiting for both subscriptions first keeps the comparison from seeing a half-filled
            // list. The order counts too: products, then orders.
            QVERIFY(TestWait::waitUntil([&] { return subscriptions() == 2; }, 5s));
            QCOMPARE(m_push->channelsOf(0, QStringLiteral("pusher:subscribe")),
                QStringList({productChannel, orderChannel}));
            // The server having seen the subscriptions does not prove that the provider has
            // updated its own state yet, so this is polled as well.
            QVERIFY(TestWait::waitUntil(
                [&] {
                    return service<PusherProvider>().connectionState() == PusherConnectionState::CONNECTED;
                },
                2s));
        } else {
            settle();
            QCOMPARE(m_push->connectionCount(), 0);
            // The state is an optional: refused push leaves it empty and not at some disconnected
            // value.
            QCOMPARE(service<PusherProvider>().connectionState(), std::nullopt);
        }
    }

    void pushEventsReachTheCatalogueAndTheOnlineOrders()
    {
        f->backend().setReply("GET", api("generalSettings"), FakeReply::json(parse(R"({"vat_rate": 15})")));
        f->backend().setReply("GET", api("cashier/products"),
            FakeReply::json(parse(R"([{"id": 17, "en_name": "Water", "product_type": "inventory_based",
                "quantity": 4}, {"id": 18, "en_name": "Tea"}])")));
        f->backend().setReply("GET", api("cashier/products/17"),
            FakeReply::json(parse(R"({"id": 17, "en_name": "Water", "product_type": "inventory_based",
                "quantity": 9})")));
        f->backend().setReply("GET", api("getCashierReceivedOnlineOrders"),
            FakeReply::json(parse(R"([{"id": 61, "status": "sent", "order_number": 12}])")));

        RestaurantProvider &catalogue = service<RestaurantProvider>();
        QCOMPARE(await(catalogue.loadProducts()), std::nullopt);
        const auto water = catalogue.productById(17);
        QVERIFY(water);
        // Gives the local counter something to lose. The product starts with 4 in stock and 2
        // used; after the event it must show 9 and have no counter entry.
        catalogue.productQuantityUsed(*water, 2);
        QCOMPARE(catalogue.productUsedQuantity().value(17), 2);
        QCOMPARE(await(catalogue.loadSettings()), std::nullopt);
        QVERIFY(TestWait::waitUntil([&] { return subscriptions() == 2; }, 5s));
        // Forgets the requests made so far, so the wait below counts those the event causes. The
        // scripted replies stay in force.
        f->backend().clear();

        // Stock changed at the back-end: that one product is read again.
        m_push->sendEvent(QStringLiteral("product.quantity.updated"), productChannel,
            QStringLiteral(R"({"productId": "17"})"));
        // The id arrived as the text "17"; the path shows that it led to the single product and
        // not to the whole list.
        QVERIFY(f->backend().waitForRequests(1, 5s));
        QCOMPARE(f->backend().lastRequest().path, api("cashier/products/17"));
        // The request is seen before its reply has been worked in, so the new quantity is waited
        // for.
        QVERIFY(TestWait::waitUntil([&] { return water->backend_quantity == 9; }, 2s));
        QVERIFY(!catalogue.productUsedQuantity().contains(17));
        // Same pointer as before: the new values were copied into the held product, so whoever
        // holds it sees them.
        QCOMPARE(catalogue.productById(17), water);

        // A new online order: the sound, then the list fetched once.
        f->backend().clear();
        // Emptied so that the report count at the end covers the sound alone.
        f->sink().clear();
        m_push->sendEvent(QStringLiteral("new.order.arrive"), orderChannel, QStringLiteral("{}"));
        QVERIFY(f->backend().waitForRequests(1, 5s));
        QCOMPARE(f->backend().lastRequest().path, api("getCashierReceivedOnlineOrders"));
        auto &online = service<RestaurantOnlineOrdersOperationProvider>();
        QVERIFY(TestWait::waitUntil([&] { return online.onlineOrders().size() == 1; }, 2s));
        // A second, unwanted fetch could still be under way, so the tasks are joined before the
        // requests are counted.
        settle();
        QCOMPARE(f->backend().requests("GET", api("getCashierReceivedOnlineOrders")).size(), 1);
        // The outcome depends on the machine. With an audio device a player must exist; without
        // one there must be exactly one report, naming the sound and the reason.
        if (AppSoundController::hasAudioOutput()) {
            QVERIFY(AppSoundController::hasPlayer());
        } else {
            // No device to play on: the attempt to play it was reported.
            const auto events = f->sink().events();
            QCOMPARE(events.size(), 1);
            QVERIFY(events.first().message.contains(AppSoundController::notificationSound()));
            QVERIFY(events.first().message.contains(QStringLiteral("no audio output device")));
        }
    }
};

QTEST_MAIN(ServiceLinksTest)
#include "tst_service_links.moc"
