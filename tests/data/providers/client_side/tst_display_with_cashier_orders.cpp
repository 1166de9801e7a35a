/*
 * Plays one customer-display session from start to finish: a cashier station built on the order
 * services of ServiceFixture, and a StationPeer that acts as the display on a second loopback
 * address. The connection request, its acceptance, the active order, a gift code and a phone
 * number follow in that order, and each step needs the state left by the one before. Results are
 * read from the cashier's own order object, from what the display has received and from the fake
 * backend's request log.
 */
#include "../../../views/screens/client_side/station_peer.h"
#include "../restaurant/operations_service/service_fixture.h"
#include "data/models/auth.h"
#include "data/providers/authorization/authorization_provider.h"
#include "data/providers/client_side/station_link_routes.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "support/fake_backend.h"
#include "support/fake_reply.h"
#include "support/settle.h"
#include "support/wait_for.h"
#include "views/screens/client_side/client_side_logic.h"

#include <QTest>

using namespace std::chrono_literals;

namespace {
// Two loopback addresses let both stations run on one machine and use the same port number without
// a clash.
const QString kCashierIp = QStringLiteral("127.0.0.1");
const QString kDisplayIp = QStringLiteral("127.0.0.2");
} // namespace

// The program as a cashier with its real order services, and a scripted
// customer display: what the display sends lands on the cashier's orders.
class DisplayWithCashierOrdersTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        StationLinkEnvironment::standard()->port = stationTestPort();
        FakeBackend::trustTestCertificateInThisProcess();
    }

    void theGiftCodeAndThePhoneReachTheCashiersOrder()
    {
        ServiceFixture f;
        StationNetworkEnvironment own(kCashierIp, QStringLiteral("cashier-orders"));
        own.session = AppNavigationHandler::getBuildContext().read<AuthorizationProvider>().auth();
        own.shift = f.shift();
        // Copied so that the factory below captures a value and holds no reference to a local.
        const LocalSynchronizationEnvironment environment = own.environment;
        ServiceRegistry::current()->add<LocalSynchronizationProvider>([environment] {
            auto network = std::make_unique<LocalSynchronizationProvider>(environment);
            // The raw pointer stays good after the return: moving the unique_ptr does not move the
            // provider it owns.
            LocalSynchronizationProvider *raw = network.get();
            registerStationLinkRoutes(
                [raw](LocalServerEndPoints route, StationRouteHandler handler, StationSenderCheck check) {
                    raw->setRouteHandler(route, std::move(handler), std::move(check));
                },
                StationLink::standard());
            return network;
        });
        // The routes are registered in the factory, so they are in place before the server starts
        // here.
        TestWait::waitFor(f.network().init(), 10s);
        QVERIFY(f.network().server() && f.network().server()->isListening());
        auto &cashier = AppNavigationHandler::getBuildContext().read<CashierSideForClientScreenProvider>();

        const auto order = f.createOrder();
        QCOMPARE(f.add(order, 8), std::nullopt);
        // This id ties the steps together: the mirror event, the order shown on the display and
        // the gift code request all carry it.
        const qint64 localId = *order->restaurantOrder().id;

        StationPeer display(kDisplayIp, QStringLiteral("display-orders"), std::nullopt, std::nullopt, true);
        QVERIFY(display.start());
        display.display->connectToTavrixWithIp(kCashierIp);
        // The request travels over the network, so the answer waits until the cashier holds a
        // pending device.
        QVERIFY(TestWait::waitUntil([&] { return cashier.deviceConnectingTo().has_value(); }, 5s));
        TestWait::waitFor(onDecisionClientConnectionRequest(true), 5s);
        QVERIFY(TestWait::waitUntil([&] { return display.display->myTavrixDevice().has_value(); }, 5s));
        // The active order and the menu follow the acceptance (the fixture's
        // display service records the order; here it goes out in its real form).
        QVERIFY(TestWait::waitUntil(
            [&] { return f.calls().events.contains(QStringLiteral("mirror:%1").arg(localId)); }, 5s));
        // The qualified name switches off virtual dispatch, so the provider's own implementation
        // runs and not an override.
        cashier.CashierSideForClientScreenProvider::sendOrdersToClientScreen(order);
        QVERIFY(TestWait::waitUntil([&] { return display.display->ordersFromCashier().has_value(); }, 5s));
        QVERIFY(display.display->ordersFromCashier()->order["local_id"] == Json(localId));
        QVERIFY(TestWait::waitUntil(
            [&] { return display.display->productsSettingsFromCashier().has_value(); }, 5s));

        // The reply must be set before the display sends the code, because the cashier asks the
        // backend during that call.
        f.backend().setReply("POST", "/api/v1/loyalty/checkLoyaltyCode",
            FakeReply::json(Json {{"id", 77}, {"product_id", 7}, {"code", "123"}, {"status", "pending"}}));
        const int itemsBefore = int(order->items.size());
        QVERIFY(TestWait::waitFor(
            display.display->sendCouponCodeToCashierDevice(QStringLiteral("123"), localId), 10s));
        QCOMPARE(f.backend().requests("POST", "/api/v1/loyalty/checkLoyaltyCode").size(), 1);
        QCOMPARE(int(order->items.size()), itemsBefore + 1);

        // The order just paid comes back with the customer's phone.
        Json paid = display.display->ordersFromCashier()->order;
        // Handed straight to the display's handler, with no payment made on the cashier.
        display.display->onReceiveAfterPaymentOrder(OrderFromCashier::fromJson(Json {{"order", paid}}));
        QVERIFY(display.display->paidOrder().has_value());
        display.display->sendPhoneNumberOnPaidOrder(QStringLiteral("0551234567"));
        // Sending the phone number is not awaited, so the cashier's order is polled until the
        // number arrives.
        QVERIFY(TestWait::waitUntil(
            [&] {
                return order->restaurantOrder().client_phone_number
                    == std::optional<QString>(QStringLiteral("0551234567"));
            },
            5s));

        // Disconnecting and settling here lets pending work end while the display and the fixture
        // still exist.
        TestWait::waitFor(cashier.cashierDisconnectFromClient(), 5s);
        ServiceFixture::settle();
    }
};

QTEST_MAIN(DisplayWithCashierOrdersTest)
#include "tst_display_with_cashier_orders.moc"
