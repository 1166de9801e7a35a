/*
 * The tests run voids and returns through the real upload and printing services, against a fake
 * back-end, a fake network printer and a linked kitchen display. Helpers switch the back-end
 * between answering and dropping connections, and sweep() runs one whole upload pass. Each test
 * first brings an order to a known state and then changes it. It then checks the order in memory,
 * what the kitchen received and which requests reached the back-end.
 */
#include "../../client_side/link_station.h"
#include "../printing/fakes/fake_tcp_printer.h"
#include "service_fixture.h"

#include "data/models/local_printer.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_item_update_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_kitchen_receipt_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_return_controller.h"
#include "data/providers/restaurant/printing/printing_periods.h"
#include "support/recording_error_sink.h"
#include "support/test_clock.h"
#include "support/wait_for.h"

#include <QTest>

using namespace std::chrono_literals;
using Order = ServiceFixture::Order;
using Role = LinkStation::Role;

namespace {

// Separate loopback addresses let both stations and the printer listen side by side in one
// process.
const QString cashierIp = QStringLiteral("127.0.18.7");
const QString kitchenIp = QStringLiteral("127.0.18.8");
const QString kitchenPrinterIp = QStringLiteral("127.0.0.43");
const QString orderUpload = QStringLiteral("/api/v1/sendOrderData");
const QString giftCheck = QStringLiteral("/api/v1/loyalty/checkLoyaltyCode");
const QString giftUse = QStringLiteral("/api/v1/loyalty/confirmLoyaltyCode");

// Serves both as the back-end's answer to a gift check and as the source of the gift added to an
// order, so the two agree. The upload checks look for its code G1.
Json moneyGift()
{
    return Json {{"id", 55}, {"gift_code", "G1"}, {"status", "sent"}, {"gift_card", Json {{"price", 20}}}};
}

// Dropping the connection imitates a back-end that cannot be reached, as opposed to one that
// answers with a refusal. The earlier replies are cleared so that only these two prefix routes
// remain.
void backendDown(FakeBackend &backend)
{
    backend.clearRoutes();
    backend.setReply(
        "POST", QStringLiteral("/api/"), FakeReply::dropConnection(), FakeBackend::Match::Prefix);
    backend.setReply("GET", QStringLiteral("/api/"), FakeReply::dropConnection(), FakeBackend::Match::Prefix);
}

void backendUp(FakeBackend &backend, bool acceptsGiftUse)
{
    backend.clearRoutes();
    // Forgets the requests received so far, so that later request counts start at zero.
    backend.clear();
    backend.setReply("POST", orderUpload, FakeReply::json(Json {{"message", "ok"}}));
    backend.setReply("POST", giftCheck, FakeReply::json(moneyGift()));
    // A refusal is a real answer with status 422, so the station learns that the gift was rejected
    // and not that the network failed.
    backend.setReply("POST", giftUse,
        acceptsGiftUse ? FakeReply::json(Json {{"message", "ok"}})
                       : FakeReply::json(Json {{"message", "This gift was used before"}}, 422));
}

} // namespace

// A void while the back-end cannot be reached: the station records it,
// tells the kitchen and closes the tab at once; the upload brings the rest to
// the back-end once it answers again.
class OfflineVoidTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<ShortPeriods> m_periods;
    std::unique_ptr<ServiceFixture> f;
    std::unique_ptr<FakeTcpPrinter> m_kitchenPrinter;
    std::unique_ptr<LinkStation> m_cashier;
    std::unique_ptr<LinkStation> m_kitchen;

    RestaurantSyncProvider &uploads() { return ServiceRegistry::current()->read<RestaurantSyncProvider>(); }

    // The detached work has ended, the printers' waits passing on the test clock.
    bool settled() { return f->clock().advanceUntilIdle(PrintingPeriods::afterPrintWait()); }

    // A failed QVERIFY in here leaves only this helper. The calling test is marked as failed but
    // continues with its next line.
    void sweep()
    {
        uploads().syncAllDataToServer();
        QVERIFY(TestWait::waitUntil([&] { return uploads().isIdle(); }, 10s));
        QVERIFY(settled());
    }

private Q_SLOTS:
    void initTestCase() { FakeBackend::trustTestCertificateInThisProcess(); }

    // Runs before each test and each data row, so no order, printer connection or request is
    // carried over. The short periods are created before the services and released after them.
    void init()
    {
        m_periods = std::make_unique<ShortPeriods>();
        // With both services kept, the "upload:" and "print:" events are not recorded. The tests
        // look at the fake back-end and the fake printer instead.
        f = std::make_unique<ServiceFixture>(ProgramNeighbours {.uploads = true, .printing = true});

        // The kitchen printer takes the lines of category 3 (products 7 and 8).
        m_kitchenPrinter = std::make_unique<FakeTcpPrinter>();
        QVERIFY(m_kitchenPrinter->listen(QHostAddress(kitchenPrinterIp)));
        auto printer = std::make_shared<LocalPrinter>(kitchenPrinterIp, FakeTcpPrinter::programPortText());
        printer->classification = PrinterClassification::kitchen;
        printer->subCategoryIds.insert(3);
        // The call sets the whole list, so the printers already present are passed along with the
        // new one.
        ServiceRegistry::current()->read<RestaurantPrintingProvider>().setPrintersForTest(
            ServiceRegistry::current()->read<RestaurantPrintingProvider>().printers()
                + QList<std::shared_ptr<LocalPrinter>> {printer},
            ServiceRegistry::current()->read<RestaurantPrintingProvider>().serverPrinters());

        // A kitchen display known to this cashier station.
        m_cashier = std::make_unique<LinkStation>(Role::cashier, cashierIp, QStringLiteral("cashier-1"));
        m_kitchen = std::make_unique<LinkStation>(Role::kds, kitchenIp, QStringLiteral("kitchen-1"));
        m_cashier->knows(*m_kitchen);
        // The lambda reads the order service when it is called, so the station sees the shift's
        // orders as they are then and not a copy taken here.
        m_cashier->environment->shiftOrders
            = [] { return ServiceRegistry::current()->read<RestaurantOperationProvider>().shiftOrders(); };
        QVERIFY(m_cashier->listen());
        QVERIFY(m_kitchen->listen());
        // Replaces the recording double, so kitchen updates travel over the link to the display.
        // The object still belongs to m_cashier, so the station must stay alive while work may use
        // it.
        ServiceRegistry::current()->use<KdsProviderCashierSide>(*m_cashier->kdsCashier);
    }

    // Detached work is finished first, because it may still use the stations, the printer or the
    // services released below.
    void cleanup()
    {
        f->settle();
        // Work under way reaches no station that is gone.
        m_kitchen.reset();
        m_cashier.reset();
        f.reset();
        m_kitchenPrinter.reset();
        m_periods.reset();
    }

    // There is no row for a paid order with a refused gift: payment already confirms the gift,
    // which leaves nothing to refuse at upload.
    void aVoidNeedsNoBackEnd_data()
    {
        QTest::addColumn<bool>("paid");
        QTest::addColumn<bool>("acceptsGiftUse");
        QTest::newRow("paid, the gift confirmed at payment") << true << true;
        QTest::newRow("unpaid, the gift given after the kitchen") << false << true;
        QTest::newRow("unpaid, the gift refused at upload") << false << false;
    }
    void aVoidNeedsNoBackEnd()
    {
        QFETCH(bool, paid);
        QFETCH(bool, acceptsGiftUse);
        // The back-end accepts gifts during the set-up in all rows. The acceptsGiftUse value
        // matters only after the outage.
        backendUp(f->backend(), true);
        const Order order = f->createOrder(*f->table(1));
        QCOMPARE(f->add(order, 7, 2), std::nullopt);
        if (paid) {
            QCOMPARE(
                f->await(f->operations().addGiftItemToOrder(order, QuovaGift(moneyGift()))), std::nullopt);
        }
        QCOMPARE(f->await(f->operations().sendOrderToKitchen(order, true, false)), std::nullopt);
        if (paid) {
            QCOMPARE(
                f->await(f->operations().completePayment({ServiceFixture::cash(500)}, order)), std::nullopt);
            // Makes the paid order the active one again, so that paid and unpaid rows begin the
            // void from the same state.
            f->operations().setActiveOrder(order, false, false);
        } else {
            QCOMPARE(
                f->await(f->operations().addGiftItemToOrder(order, QuovaGift(moneyGift()))), std::nullopt);
        }
        QVERIFY(settled());
        // One ticket and one display receipt form the baseline. The void must later raise both
        // counts to two.
        QVERIFY(m_kitchenPrinter->waitForClosedConnections(1, 10s));
        QVERIFY(TestWait::waitUntil([&] { return m_kitchen->kds->receipts().size() == 1; }, 5s));
        QCOMPARE(order->isGiftUsageWasConfirmed(), paid);
        QCOMPARE(f->operations().activeOrder(), order);
        // Removes the events of the set-up, so the drawer check below sees only the opening caused
        // by the void.
        f->calls().events.clear();

        backendDown(f->backend());
        // A paid order needs a method to refund with, while an unpaid one has no money to give
        // back and passes an empty list.
        const QList<PaymentMethod> refunds
            = paid ? QList<PaymentMethod> {ServiceFixture::cash()} : QList<PaymentMethod>();
        QCOMPARE(f->await(f->operations().cancelOrder(order, refunds, {}, QStringLiteral("guest left"))),
            std::nullopt);
        QVERIFY(settled());

        // Recorded on the station.
        QVERIFY(order->isCanceled());
        QCOMPARE(order->returns.size(), 1);
        const auto returnOrder = order->returns.first();
        QVERIFY(returnOrder->isConfirmed());
        QCOMPARE(returnOrder->payments.size(), paid ? 1 : 0);
        QCOMPARE(returnOrder->returnedItems.size(), 1);
        // Returned quantities are negative: two units were ordered, so voiding them all gives one
        // line of -2.
        QCOMPARE(returnOrder->returnedItems.first()->quantity(), -2);
        QCOMPARE(f->calls().matching(QStringLiteral("drawer:")), QStringList {QStringLiteral("drawer:1")});
        // Loading the order again shows that the void was stored and does not exist only in the
        // object in memory.
        const auto stored = f->reload(*order, false);
        QVERIFY(stored->isCanceled());
        QCOMPARE(stored->returns.size(), 1);
        QCOMPARE(stored->returns.first()->payments.size(), paid ? 1 : 0);

        // The kitchen knows: a cancelled ticket on its printer and its display.
        QCOMPARE(order->kitchenReceipts.size(), 2);
        // The first batch is the original ticket, and the void adds a second one that holds the
        // cancelled line as an update.
        const auto cancelled = order->kitchenReceipts.last();
        QCOMPARE(cancelled->updateItems().size(), 1);
        QVERIFY(m_kitchenPrinter->waitForClosedConnections(2, 10s));
        // A closed connection alone does not prove a print, so the last one must also have carried
        // data.
        QVERIFY(!m_kitchenPrinter->connections().last().bytes().isEmpty());
        QVERIFY(TestWait::waitUntil([&] { return m_kitchen->kds->receipts().size() == 2; }, 5s));
        QCOMPARE(m_kitchen->kds->receipts().last().uuid, cancelled->restaurantOrderKitchenOperation().uuid);

        // The tab and the table are free.
        QVERIFY(f->operations().openOrders().isEmpty());
        QVERIFY(!f->tables().isTableOccupied(1));
        // The void is complete on the station, yet the order still counts as not uploaded. That is
        // what makes the next sweep pick it up.
        QVERIFY(!order->isSentToServer());

        // Back online: the upload carries the void once, the gift step first.
        backendUp(f->backend(), acceptsGiftUse);
        // The second sweep must find nothing left to do; an order sent twice would make the
        // request count below two.
        sweep();
        sweep();
        const auto sent = f->backend().requests("POST", orderUpload);
        QCOMPARE(sent.size(), 1);
        const Json body = sent.first().json();
        QCOMPARE(body["orders"][0]["local_id"].get<qint64>(), *order->restaurantOrder().id);
        QCOMPARE(body["returned_orders"].size(), size_t(1));
        QVERIFY(order->isSentToServer());
        const auto uses = f->backend().requests("POST", giftUse);
        // A paid order confirmed its gift before the outage, so no request is expected now. An
        // unpaid one asks exactly once, even when refused, so the second sweep does not ask again.
        QCOMPARE(uses.size(), paid ? 0 : 1);
        if (!paid) {
            // Equal times are allowed because both requests can arrive within the same
            // millisecond.
            QVERIFY(uses.first().receivedAtMs <= sent.first().receivedAtMs);
            QCOMPARE(
                QString::fromStdString(uses.first().json()["code"].get<std::string>()), QStringLiteral("G1"));
        }
        // Only the unpaid row with a refusal ends unconfirmed. Its order was still uploaded, as
        // checked above.
        QCOMPARE(order->isGiftUsageWasConfirmed(), paid || acceptsGiftUse);
        const QString report
            = QStringLiteral("A cancelled order was uploaded without the use of its gift codes confirmed");
        // A refused gift does not hold back the upload, but it must leave exactly one error in the
        // log over both sweeps.
        int reports = 0;
        for (const auto &record : f->sink().logs(ErrorLevel::Error)) {
            reports += record.message == report ? 1 : 0;
        }
        QCOMPARE(reports, acceptsGiftUse ? 0 : 1);
    }

    // One unit of a paid order is returned and the upload sweep sends the
    // order before the return is confirmed: the confirmed return still goes
    // up, once, with the next upload.
    void aReturnConfirmedAfterAnUploadGoesUpToo()
    {
        backendUp(f->backend(), true);
        const Order order = f->createOrder(*f->table(1));
        f->add(order, 7, 2);
        QCOMPARE(f->await(f->operations().sendOrderToKitchen(order, true, false)), std::nullopt);
        QCOMPARE(f->await(f->operations().completePayment({ServiceFixture::cash(500)}, order)), std::nullopt);
        sweep();
        QVERIFY(order->isSentToServer());
        // Drops the request of the first upload, so the counts below begin with the return. The
        // replies stay in place.
        f->backend().clear();

        // Taking one of the two paid units back creates a return that is not yet confirmed and
        // clears the order's sent flag, so the next sweep sends the order again.
        QCOMPARE(
            f->await(f->operations().decreaseItemQuantity(1, order->items.first(), order)), std::nullopt);
        QCOMPARE(order->returns.size(), 1);
        QVERIFY(!order->returns.first()->isConfirmed());
        QVERIFY(!order->isSentToServer());
        sweep();
        sweep();
        QVERIFY(order->isSentToServer());
        QCOMPARE(f->backend().requests("POST", orderUpload).size(), 1);
        // The order goes up without its return, because an unconfirmed return is left out of the
        // upload.
        QCOMPARE(
            f->backend().requests("POST", orderUpload).first().json()["returned_orders"].size(), size_t(0));

        // Sending the order to the kitchen again is the step that confirms the return.
        QCOMPARE(f->await(f->operations().sendOrderToKitchen(order)), std::nullopt);
        QVERIFY(settled());
        QVERIFY(order->returns.first()->isConfirmed());
        sweep();
        sweep();
        const auto sent = f->backend().requests("POST", orderUpload);
        // Two in total since the requests were cleared: one upload before the confirmation and one
        // after it, although two sweeps ran each time.
        QCOMPARE(sent.size(), 2);
        const Json body = sent.last().json();
        QCOMPARE(body["returned_orders"].size(), size_t(1));
        // Comparing the uuid shows that the uploaded return is the very one created above.
        QCOMPARE(QString::fromStdString(body["returned_orders"][0]["uuid"].get<std::string>()),
            order->returns.first()->restaurantOrderReturn().uuid.value_or(QString()));
        QVERIFY(order->isSentToServer());
    }
};

// Supplies main() for this test program. The .moc include after it is needed because the Q_OBJECT
// class is defined in a source file and not in a header.
QTEST_MAIN(OfflineVoidTest)
#include "tst_offline_void.moc"
