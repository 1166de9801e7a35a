/*
 * Takes the cashier's operations through whole sales: adding items, sending to the kitchen,
 * paying, cancelling, returning, postponing, gifts, coupons and expenditures. The operations are
 * awaited, and std::nullopt means done while a text is the refusal. Side effects such as printing,
 * opening the drawer or uploading are logged as text events in f.calls(), so a test typically
 * clears that log, acts, lets the background work settle and compares the events by prefix. What
 * has to last is checked again on an order reloaded from the database. Refusals are driven by a
 * table whose rows name a scenario.
 */
#include "service_fixture.h"

#include "data/models/near_pay_payment.h"
#include "data/models/restaurant_order.h"
#include "data/models/restaurant_order_item_return.h"
#include "data/models/withdrawal.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_item_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_item_update_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_kitchen_receipt_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_return_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_payment_out_side_source_operation_controller.h"
#include "orm/norvane_connection_registry.h"
#include "support/recording_error_sink.h"
#include "support/wait_for.h"

#include <QTest>

#include <functional>

using namespace std::chrono_literals;

namespace {

using Order = ServiceFixture::Order;
using Scenario = std::function<std::optional<QString>(ServiceFixture &)>;

// Builds a gift in the shape of a back-end reply, with a card worth 20. Without giftType the key
// is left out altogether and not set to null; the scenarios below use it that way for money cards.
Json giftReply(qint64 id, const char *code, std::optional<qint64> giftType = std::nullopt)
{
    Json card {{"price", 20}};
    if (giftType) {
        card["gift_type"] = *giftType;
    }
    return Json {{"id", id}, {"gift_code", code}, {"status", "sent"}, {"gift_card", card}};
}

// Builds a coupon of 10 percent as an object, so no lookup by code is involved. The end is set
// after parsing, which lets a caller take it from the fixture's clock; by default the coupon has
// no end.
Coupon localCoupon(std::optional<QDateTime> endAt = std::nullopt)
{
    Coupon coupon = Coupon::fromJson(Json {{"id", 3}, {"value", 10}, {"value_type", "percentage"}});
    coupon.end_at = endAt;
    return coupon;
}

// Sells one unit of product 7 for cash. The order is handed back because paying closes its tab, so
// it can no longer be reached as the active order. The answers are ignored here, so a step that
// failed would show up as a wrong message in the scenario that uses it.
Order paidOrder(ServiceFixture &f)
{
    const Order order = f.createOrder();
    f.add(order, 7);
    f.await(f.operations().completePayment({ServiceFixture::cash()}, order));
    return order;
}

// Maps the name of a refusal to the steps that provoke it. Test rows can then carry plain text
// while the steps are looked up here. A scenario returns the answer of its last call; the answers
// of earlier steps are dropped, as those are expected to succeed. The lambdas capture nothing and
// work on the fixture they are given, so one static table serves all rows.
const QHash<QString, Scenario> &scenarios()
{
    static const QHash<QString, Scenario> all {
        {QStringLiteral("dine-in without table"),
            [](ServiceFixture &f) {
                // The std::nullopt is the sales channel. The table is left out altogether, which a
                // dine-in order does not allow.
                return f.await(
                    f.operations().createNewOrderAndMakeItActive(OrderDiningType::inHouse, std::nullopt));
            }},
        {QStringLiteral("size lists other channels"),
            [](ServiceFixture &f) {
                f.await(f.operations().createNewOrderAndMakeItActive(
                    OrderDiningType::takeAway, *f.channel(5), true, std::nullopt));
                // The arguments after the order are product 12, one unit and size 4. The order was
                // opened on channel 5, which this size does not list.
                return f.add(f.operations().activeOrder(), 12, 1, 4);
            }},
        {QStringLiteral("stock short on add"),
            [](ServiceFixture &f) { return f.add(f.createOrder(), 20, 3); }},
        {QStringLiteral("stock short on increase"),
            [](ServiceFixture &f) {
                // Product 20 has stock for two units. Adding three at once is refused in the
                // scenario above; here two are accepted first and the step from 2 to 3 is refused.
                const Order order = f.createOrder();
                f.add(order, 20, 2);
                return f.await(f.operations().increaseItemQuantity(order->items.first(), order));
            }},
        {QStringLiteral("no size"), [](ServiceFixture &f) { return f.add(f.createOrder(), 12); }},
        {QStringLiteral("no weight"), [](ServiceFixture &f) { return f.add(f.createOrder(), 30); }},
        {QStringLiteral("online order shown"),
            [](ServiceFixture &f) {
                const Order order = f.createOrder();
                // A default online order is enough: while one is shown, items cannot be added,
                // even to a local order that would otherwise take them.
                f.operations().setActiveOnlineOrder(OnlineOrder());
                return f.add(order, 7);
            }},
        {QStringLiteral("add to paid order"), [](ServiceFixture &f) { return f.add(paidOrder(f), 8); }},
        {QStringLiteral("invalid change quantity"),
            [](ServiceFixture &f) {
                const Order order = f.createOrder();
                f.add(order, 7);
                // The first argument is the number of units to take away, and zero is not a
                // change.
                return f.await(f.operations().decreaseItemQuantity(0, order->items.first(), order));
            }},
        {QStringLiteral("update a line in the kitchen"),
            [](ServiceFixture &f) {
                const Order order = f.createOrder();
                f.add(order, 7);
                // Sending puts the line into a kitchen batch. From then on its size and options
                // can no longer be edited in place.
                f.await(f.operations().sendOrderToKitchen(order, true, false));
                return f.await(f.operations().updateItemSizeAndSupplementaryOptions(
                    order->items.first(), std::nullopt, order, std::nullopt, 2, std::nullopt, std::nullopt));
            }},
        {QStringLiteral("switch a confirmed order"),
            [](ServiceFixture &f) {
                const Order order = f.createOrder();
                f.add(order, 7);
                // Sending confirms the order, and a confirmed order keeps its type. Table 1 is a
                // valid choice, so the refusal is not about the table.
                f.await(f.operations().sendOrderToKitchen(order, true, false));
                return f.await(f.operations().switchOrderType(order, *f.table(1)));
            }},
        {QStringLiteral("switch to dine-in without table"),
            [](ServiceFixture &f) {
                return f.await(f.operations().switchOrderType(f.createOrder(), std::nullopt));
            }},
        {QStringLiteral("pay without method"),
            [](ServiceFixture &f) {
                const Order order = f.createOrder();
                f.add(order, 7);
                // An empty list means that no method was chosen. This order has no sales channel
                // and is not a gift, so nothing else can stand in for a payment;
                // paymentWithoutMethods() covers the cases that are accepted.
                return f.await(f.operations().completePayment({}, order));
            }},
        {QStringLiteral("pay twice"),
            [](ServiceFixture &f) {
                return f.await(f.operations().completePayment({ServiceFixture::cash()}, paidOrder(f)));
            }},
        {QStringLiteral("send an empty order"),
            [](ServiceFixture &f) { return f.await(f.operations().sendOrderToKitchen(f.createOrder())); }},
        {QStringLiteral("send nothing new"),
            [](ServiceFixture &f) {
                const Order order = f.createOrder();
                f.add(order, 7);
                // The first send takes the line into a batch, so the second finds nothing new. The
                // message differs from the one for an order without any lines.
                f.await(f.operations().sendOrderToKitchen(order, true, false));
                return f.await(f.operations().sendOrderToKitchen(order, true, false));
            }},
        {QStringLiteral("cancel twice"),
            [](ServiceFixture &f) {
                const Order order = paidOrder(f);
                // The first cancellation succeeds and refunds in cash. The second is given a
                // refund method as well, so the state of the order is what refuses it.
                f.await(f.operations().cancelOrder(order, {ServiceFixture::cash()}, {}));
                return f.await(f.operations().cancelOrder(order, {ServiceFixture::cash()}, {}));
            }},
        {QStringLiteral("cancel an empty order"),
            [](ServiceFixture &f) { return f.await(f.operations().cancelOrder(f.createOrder(), {}, {})); }},
        {QStringLiteral("postpone a dine-in order"),
            [](ServiceFixture &f) {
                // Giving a table is what makes this a dine-in order.
                const Order order = f.createOrder(*f.table(1));
                f.add(order, 7);
                return f.await(f.operations().postponePaymentForTakeoutOrder(order));
            }},
        {QStringLiteral("postpone twice"),
            [](ServiceFixture &f) {
                const Order order = f.createOrder();
                f.add(order, 7);
                f.await(f.operations().postponePaymentForTakeoutOrder(order));
                return f.await(f.operations().postponePaymentForTakeoutOrder(order));
            }},
        {QStringLiteral("no coupon"),
            [](ServiceFixture &f) {
                // Neither a code, the first argument, nor a ready coupon, the last one, is given.
                return f.await(f.operations().activateCoupon(std::nullopt, f.createOrder(), std::nullopt));
            }},
        {QStringLiteral("unknown coupon code"),
            [](ServiceFixture &f) {
                return f.await(
                    f.operations().activateCoupon(QStringLiteral("NOPE"), f.createOrder(), std::nullopt));
            }},
        {QStringLiteral("expired coupon"),
            [](ServiceFixture &f) {
                // The end lies 60 seconds before the fixture's clock, so the result does not
                // depend on the real time.
                return f.await(f.operations().activateCoupon(
                    std::nullopt, f.createOrder(), localCoupon(f.clock().now().addSecs(-60))));
            }},
        {QStringLiteral("second coupon"),
            [](ServiceFixture &f) {
                const Order order = f.createOrder();
                f.add(order, 7);
                // An order takes one coupon. Even an equal one is turned down the second time.
                f.await(f.operations().activateCoupon(std::nullopt, order, localCoupon()));
                return f.await(f.operations().activateCoupon(std::nullopt, order, localCoupon()));
            }},
        {QStringLiteral("empty gift lookup"),
            [](ServiceFixture &f) {
                return f.await(f.operations().addGiftItemToOrder(f.createOrder(), QuovaGift()));
            }},
        {QStringLiteral("second money card on an order"),
            [](ServiceFixture &f) {
                const Order order = f.createOrder();
                f.add(order, 7);
                // G1 and G2 are different cards and neither was used before, so it is the limit of
                // one card per order that refuses the second.
                f.await(f.operations().addGiftItemToOrder(order, QuovaGift(giftReply(55, "G1"))));
                return f.await(f.operations().addGiftItemToOrder(order, QuovaGift(giftReply(56, "G2"))));
            }},
        {QStringLiteral("money card used on another order"),
            [](ServiceFixture &f) {
                const Order first = f.createOrder();
                f.add(first, 7);
                // The reverse case: the same card on a different order. The first order is not
                // paid yet, and its use of the card already blocks it elsewhere.
                f.await(f.operations().addGiftItemToOrder(first, QuovaGift(giftReply(55, "G1"))));
                const Order second = f.createOrder();
                f.add(second, 7);
                return f.await(f.operations().addGiftItemToOrder(second, QuovaGift(giftReply(55, "G1"))));
            }},
        {QStringLiteral("redeemed product used before"),
            [](ServiceFixture &f) {
                // This gift is for product 7 and is not a money card. The object is const and
                // still says pending at the second attempt, so the refusal has to come from what
                // the first order left behind and not from the status.
                const QuovaGift redeemed(
                    Json {{"id", 77}, {"product_id", 7}, {"code", "R1"}, {"status", "pending"}});
                f.await(f.operations().addGiftItemToOrder(f.createOrder(), redeemed));
                return f.await(f.operations().addGiftItemToOrder(f.createOrder(), redeemed));
            }},
        {QStringLiteral("expenditure without shift"),
            [](ServiceFixture &f) {
                // An expenditure is booked on the active shift, so it is refused without one
                // although item, reason and amount are given. Each of the three scenarios that
                // follow spoils one of those values instead.
                f.shifts().setActiveShiftForTest(std::nullopt);
                return f.await(f.operations().addExpenditure(
                    Expenditure(), std::nullopt, std::nullopt, QStringLiteral("gas"), TaxGroup(), 10));
            }},
        {QStringLiteral("expenditure without item"),
            [](ServiceFixture &f) {
                return f.await(f.operations().addExpenditure(
                    std::nullopt, std::nullopt, std::nullopt, QStringLiteral("gas"), TaxGroup(), 10));
            }},
        {QStringLiteral("expenditure without reason"),
            [](ServiceFixture &f) {
                return f.await(f.operations().addExpenditure(
                    Expenditure(), std::nullopt, std::nullopt, QString(), TaxGroup(), 10));
            }},
        {QStringLiteral("expenditure of zero"),
            [](ServiceFixture &f) {
                return f.await(f.operations().addExpenditure(
                    Expenditure(), std::nullopt, std::nullopt, QStringLiteral("gas"), TaxGroup(), 0));
            }},
        {QStringLiteral("notes on a paid order"),
            [](ServiceFixture &f) {
                return f.await(f.operations().addNotes(QStringLiteral("hot"), paidOrder(f)));
            }},
        {QStringLiteral("clear notes on a canceled order"),
            [](ServiceFixture &f) {
                const Order order = f.createOrder();
                f.add(order, 7);
                // Nothing was paid, so the cancellation needs no refund method. The refusal to
                // clear the notes is worded as a failure to add them.
                f.await(f.operations().cancelOrder(order, {}, {}));
                return f.await(f.operations().clearNotes(order));
            }},
        {QStringLiteral("invalid online order"),
            [](ServiceFixture &f) {
                return f.await(f.operations().createOrderFormOnlineOrder(OnlineOrder(), std::nullopt));
            }},
        {QStringLiteral("receipt without second-stage string"),
            [](ServiceFixture &f) {
                // With this setting the receipt needs a second-stage string from the back end. No
                // reply is prepared for it, so the string is missing when the receipt is asked
                // for.
                f.setSettingsWith(Json {{"is_phase_two_compliance", true}});
                // Automatic printing is turned off so that paying does not print by itself and the
                // refusal comes from the explicit call. The other switch is passed back unchanged.
                f.restaurant().setStationSwitchesForTest(false, f.restaurant().ordersNumbersAreIncremental());
                const Order order = paidOrder(f);
                return f.await(f.operations().printOrderReceipt(order));
            }},
    };
    return all;
}

} // namespace

// A slot ending in _data fills the rows for the test of the same name, which then runs once for
// each row. Every run builds its own fixture, so orders, tables and the event log are not shared
// between tests or rows.
class OrderOperationsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { FakeBackend::trustTestCertificateInThisProcess(); }

    void refusals_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("expected");
        // The texts are compared exactly, capitals included. Adding too many units answers
        // "Product quantity is not enough", while increasing a line answers "Product Quantity is
        // not enough".
        const QList<std::pair<const char *, const char *>> rows {
            {"dine-in without table", "Must Choose a table"},
            {"size lists other channels", "Product is not available for this sales channel"},
            {"stock short on add", "Product quantity is not enough"},
            {"stock short on increase", "Product Quantity is not enough"},
            {"no size", "Must choose a size"},
            {"no weight", "Must Enter product weight"},
            {"online order shown", "Online order can't add items"},
            {"add to paid order", "Can't add items to this order"},
            {"invalid change quantity", "Invalid change quantity"},
            {"update a line in the kitchen", "already sent to kitchen"},
            {"switch a confirmed order", "Order is confirmed and can't be switched"},
            {"switch to dine-in without table", "Must Choose a table"},
            {"pay without method", "Must choose a payment method"},
            {"pay twice", "Already paid"},
            {"send an empty order", "No items to be sent"},
            {"send nothing new", "No items to be sent to kitchen"},
            {"cancel twice", "already Canceled"},
            {"cancel an empty order", "Order has no items"},
            {"postpone a dine-in order", "Only for takeout orders"},
            {"postpone twice", "Already was marked as postponed payment"},
            {"no coupon", "Choose a Coupon"},
            {"unknown coupon code", "Coupon Not Found"},
            {"expired coupon", "Coupon is not valid"},
            {"second coupon", "No multiple coupons allowed"},
            {"empty gift lookup", "Invalid Gift"},
            {"second money card on an order", "Only one gift card can be applied From this type."},
            {"money card used on another order", "This gift card was used before"},
            {"redeemed product used before", "Gift can't be used"},
            {"expenditure without shift", "No active shift"},
            {"expenditure without item", "Please complete the fields"},
            {"expenditure without reason", "Must enter reason for withdrawal"},
            {"expenditure of zero", "Must enter a valid amount"},
            {"notes on a paid order", "Order is paid"},
            {"clear notes on a canceled order", "Failed to add notes"},
            {"invalid online order", "Online order is invalid"},
            {"receipt without second-stage string", "Qr not found"},
        };
        // The name of the row is also the key into scenarios(), so both spellings have to agree,
        // and a failing row tells which steps to read.
        for (const auto &[scenario, expected] : rows) {
            QTest::newRow(scenario) << QString::fromLatin1(scenario) << QString::fromLatin1(expected);
        }
    }

    void refusals()
    {
        QFETCH(QString, scenario);
        QFETCH(QString, expected);
        ServiceFixture f;
        // For an unknown key value() would return an empty function, and calling that throws. The
        // check turns a misspelt name into a readable failure.
        QVERIFY2(scenarios().contains(scenario), qPrintable(scenario));
        const std::optional<QString> answer = scenarios().value(scenario)(f);
        // The placeholder cannot equal an expected message, so an operation that goes through
        // fails its row.
        QCOMPARE(answer.value_or(QStringLiteral("<accepted>")), expected);
    }

    // Follows one order through its whole life: two units added, sent to the kitchen, paid in
    // cash, printed, uploaded and closed.
    void cashSaleEndToEnd()
    {
        ServiceFixture f;
        const Order order = f.createOrder();
        QCOMPARE(f.add(order, 7, 2), std::nullopt);
        QCOMPARE(f.operations().openOrders().size(), 1);
        QCOMPARE(f.operations().shiftOrders().size(), 1);
        QVERIFY(f.calls().events.contains(
            QStringLiteral("mirror:") + QString::number(*order->restaurantOrder().id)));

        QCOMPARE(f.await(f.operations().sendOrderToKitchen(order, true, false)), std::nullopt);
        f.settle();
        QCOMPARE(order->kitchenReceipts.size(), 1);
        // The batch on the order and its printing are counted separately: it has to exist once and
        // be printed once.
        QCOMPARE(ServiceFixture::printedBatches(*order), 1);
        QCOMPARE(f.calls().matching(QStringLiteral("kds")).size(), 1);
        QVERIFY(order->isConfirmed());
        // Dropped so that events from adding and sending cannot satisfy the checks on the payment.
        f.calls().events.clear();

        // One unit of product 7 comes to 115, so two make 230 and 250 in cash covers them.
        QCOMPARE(f.await(f.operations().completePayment({ServiceFixture::cash(250)}, order)), std::nullopt);
        const QString id = QString::number(*order->restaurantOrder().id);
        // The upload may come after the answer to the payment, so it is waited for before the
        // events are compared.
        QVERIFY(TestWait::waitUntil(
            [&] { return !f.calls().matching(QStringLiteral("upload:")).isEmpty(); }, 2s));
        f.settle();
        QVERIFY(order->isPaid());
        QCOMPARE(order->kitchenReceipts.size(), 1); // nothing new for the kitchen
        // The number tells the occasions apart. In these tests 0 comes with a payment, 1 with a
        // cancellation or return and 2 with an expenditure.
        QCOMPARE(f.calls().matching(QStringLiteral("drawer:")), QStringList {QStringLiteral("drawer:0")});
        QCOMPARE(f.calls().matching(QStringLiteral("paid-display:")),
            QStringList {QStringLiteral("paid-display:") + id});
        QVERIFY(order->restaurantOrder().qr_first_stage.has_value());
        // Without the second-stage setting, the string on the receipt is the one made on this side
        // in the first stage.
        QCOMPARE(order->qr(), order->restaurantOrder().qr_first_stage);
        QCOMPARE(f.calls().matching(QStringLiteral("print:")), QStringList {QStringLiteral("print:") + id});
        // The receipt does not wait for the upload here, so a slow connection does not hold up the
        // customer. With the second-stage setting the order is the other way round, as the next
        // test shows.
        QVERIFY(f.calls().indexOf(QStringLiteral("print:") + id)
            < f.calls().indexOf(QStringLiteral("upload:") + id));
        QVERIFY(f.operations().openOrders().isEmpty());
        QCOMPARE(f.operations().activeOrder(), nullptr);
        // Paying closes the tab, but the order remains among those of the shift.
        QVERIFY(f.operations().shiftOrders().contains(order));

        QCOMPARE(f.await(f.operations().completePayment({ServiceFixture::cash()}, order)),
            std::optional<QString>(QStringLiteral("Already paid")));
        // Reading the order back shows that the refused second payment stored nothing: there is
        // still one payment.
        const auto stored = f.reload(*order);
        QVERIFY(stored->isPaid());
        QCOMPARE(stored->payments.size(), 1);
    }

    // With the setting on, the receipt is printed after the upload and carries the string that the
    // back end returns for the order's uuid. Printing earlier would give a receipt without that
    // string.
    void secondStageReceiptWaitsForUploadAndString()
    {
        ServiceFixture f;
        f.setSettingsWith(Json {{"is_phase_two_compliance", true}});
        f.backend().setReply(
            "POST", "/api/v1/getQRCodeString", FakeReply::json(Json {{"qr_code_string", "QR-2"}}));
        const Order order = f.createOrder();
        f.add(order, 7);
        QCOMPARE(f.await(f.operations().completePayment({ServiceFixture::card()}, order)), std::nullopt);
        const QString id = QString::number(*order->restaurantOrder().id);
        // The print comes last, so waiting for it covers the upload and the request for the string
        // too.
        QVERIFY(
            TestWait::waitUntil([&] { return !f.calls().matching(QStringLiteral("print:")).isEmpty(); }, 3s));
        f.settle();
        // Counted after settling, so that a second print or upload arriving late would be noticed.
        QCOMPARE(f.calls().matching(QStringLiteral("print:")).size(), 1);
        QCOMPARE(f.calls().matching(QStringLiteral("upload:")).size(), 1);
        QVERIFY(f.calls().indexOf(QStringLiteral("upload:") + id)
            < f.calls().indexOf(QStringLiteral("print:") + id));
        const auto qrRequests = f.backend().requests("POST", "/api/v1/getQRCodeString");
        QCOMPARE(qrRequests.size(), 1);
        QCOMPARE(QString::fromStdString(qrRequests.first().json()["order_uuid"].get<std::string>()),
            order->restaurantOrder().uuid.value_or(QString()));
        QCOMPARE(order->qr(), std::optional<QString>(QStringLiteral("QR-2")));
        QVERIFY(order->restaurantOrder().qr_first_stage.has_value()); // the first stage is still made
        QVERIFY(f.calls().matching(QStringLiteral("drawer:")).isEmpty()); // card only
    }

    void cancelOrder_data()
    {
        QTest::addColumn<bool>("paid");
        QTest::newRow("unpaid confirmed") << false;
        QTest::newRow("paid") << true;
    }

    // A cancellation is carried out as a return of everything. The order gets one confirmed return
    // with a negative update for each line, and the kitchen gets a second batch that takes the
    // lines back. In the paid row the money is returned as well.
    void cancelOrder()
    {
        QFETCH(bool, paid);
        ServiceFixture f;
        const Order order = f.createOrder(*f.table(1));
        f.add(order, 7, 2);
        f.add(order, 8, 1);
        QCOMPARE(f.await(f.operations().sendOrderToKitchen(order, true, false)), std::nullopt);
        if (paid) {
            QCOMPARE(
                f.await(f.operations().completePayment({ServiceFixture::cash(500)}, order)), std::nullopt);
            // Paying closed the tab, so the order is selected again and the paid row also starts
            // with an open order.
            f.operations().setActiveOrder(order, false, false);
        }
        f.settle();
        f.calls().events.clear();
        // The table has to be taken at this point, or the later check that cancelling frees it
        // would prove nothing.
        QVERIFY(f.tables().isTableOccupied(1));

        // A refund method is needed where money was taken. The unpaid order gets an empty list and
        // ends up with no payment on its return.
        const QList<PaymentMethod> refunds
            = paid ? QList<PaymentMethod> {ServiceFixture::cash()} : QList<PaymentMethod>();
        QCOMPARE(f.await(f.operations().cancelOrder(order, refunds, {}, QStringLiteral("guest left"))),
            std::nullopt);
        f.settle(100);

        QVERIFY(order->isCanceled());
        QCOMPARE(order->returns.size(), 1);
        const auto returnOrder = order->returns.first();
        QVERIFY(returnOrder->isConfirmed());
        QCOMPARE(returnOrder->returnedItems.size(), 2);
        // Returned units count as negative quantities: 2 of product 7 and 1 of product 8 give -2 -
        // 1 = -3.
        qint64 returnedUnits = 0;
        for (const auto &update : returnOrder->returnedItems) {
            QVERIFY(update->quantity() < 0);
            returnedUnits += update->quantity();
        }
        QCOMPARE(returnedUnits, -3);
        QCOMPARE(returnOrder->payments.size(), paid ? 1 : 0);
        // The drawer opens once in both rows, so also when there is nothing to pay back.
        QCOMPARE(f.calls().matching(QStringLiteral("drawer:")), QStringList {QStringLiteral("drawer:1")});
        QCOMPARE(order->kitchenReceipts.size(), 2);
        const auto cancelledBatch = order->kitchenReceipts.last();
        // The second batch changes lines that the kitchen already has, so it holds updates and no
        // new items.
        QVERIFY(cancelledBatch->items().isEmpty());
        QCOMPARE(cancelledBatch->updateItems().size(), 2);
        // The credit event goes with the refund: one for the paid order, none for the unpaid one.
        QCOMPARE(f.calls().matching(QStringLiteral("credit:")).size(), paid ? 1 : 0);
        QVERIFY(!f.tables().isTableOccupied(1));
        QVERIFY(f.operations().openOrders().isEmpty());
        QCOMPARE(f.calls().matching(QStringLiteral("upload:")).size(), 1);

        const auto stored = f.reload(*order);
        QVERIFY(stored->isCanceled());
        QCOMPARE(stored->returns.size(), 1);
        QVERIFY(stored->returns.first()->isConfirmed());
    }

    // SQLite triggers make one chosen write fail inside the real database. The first refuses to
    // insert the return, the second refuses to set is_canceled to 1, so two different points of
    // the cancellation are hit. ABORT undoes just the refused statement, so whatever was stored
    // before it has to be taken back by the operation.
    void refusedCancellationLeavesOrder_data()
    {
        QTest::addColumn<QString>("refusingTrigger");
        QTest::addColumn<QString>("expected");
        QTest::newRow("return cannot be stored")
            << QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON restaurantOrderReturn "
                              "BEGIN SELECT RAISE(ABORT, 'refused'); END")
            << QStringLiteral("Failed to create Return order");
        QTest::newRow("cancellation cannot be stored")
            << QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF is_canceled ON restaurantOrder "
                              "WHEN NEW.is_canceled = 1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
            << QStringLiteral("Failed to cancel order");
    }

    // Whichever write fails, the order must end as it began: not canceled, without a return and
    // with its table still taken. The drawer and the upload may not be touched either, as neither
    // could be taken back.
    void refusedCancellationLeavesOrder()
    {
        QFETCH(QString, refusingTrigger);
        QFETCH(QString, expected);
        ServiceFixture f;
        const Order order = f.createOrder(*f.table(1));
        f.add(order, 7, 2);
        // Installed after the order was built, so the trigger can affect just the cancellation.
        f.execSql(refusingTrigger);
        f.settle();
        f.calls().events.clear();

        QCOMPARE(f.await(f.operations().cancelOrder(order, {}, {})), std::optional<QString>(expected));
        f.settle();
        QVERIFY(!order->isCanceled());
        QVERIFY(order->returns.isEmpty());
        QVERIFY(f.tables().isTableOccupied(1));
        QVERIFY(f.calls().matching(QStringLiteral("drawer:")).isEmpty());
        QVERIFY(f.calls().matching(QStringLiteral("upload:")).isEmpty());
        // Memory alone is not enough: a return left in the database would come back with the next
        // load of the shift.
        const auto stored = f.reload(*order);
        QVERIFY(!stored->isCanceled());
        QVERIFY(stored->returns.isEmpty());
    }

    // An order that holds a gift can be cancelled without asking the back end anything. The use of
    // the gift stays unconfirmed, and the order is still closed, its table freed and its upload
    // started.
    void cancellingWithAnUnconfirmedGiftNeedsNoBackEnd()
    {
        ServiceFixture f;
        const Order order = f.createOrder(*f.table(1));
        f.add(order, 7, 2);
        QCOMPARE(f.await(f.operations().sendOrderToKitchen(order, true, false)), std::nullopt);
        QCOMPARE(
            f.await(f.operations().addGiftItemToOrder(order, QuovaGift(giftReply(55, "G1")))), std::nullopt);
        f.backend().setReply("POST", "/api/v1/loyalty/checkLoyaltyCode", FakeReply::empty(503));
        f.settle();
        // Drops the requests recorded while the order was built, so that the count of zero below
        // speaks for the cancellation alone.
        f.backend().clear();
        f.calls().events.clear();

        QCOMPARE(f.await(f.operations().cancelOrder(order, {}, {})), std::nullopt);
        f.settle();
        QVERIFY(order->isCanceled());
        QCOMPARE(order->returns.size(), 1);
        QCOMPARE(order->kitchenReceipts.size(), 2);
        // One line had gone to the kitchen, so one update takes it back. The money card adds none.
        QCOMPARE(order->kitchenReceipts.last()->updateItems().size(), 1);
        QCOMPARE(f.calls().matching(QStringLiteral("kds")).size(), 1);
        QVERIFY(f.operations().openOrders().isEmpty());
        QVERIFY(!f.tables().isTableOccupied(1));
        // The gift's use is left to the upload.
        QVERIFY(!order->isGiftUsageWasConfirmed());
        QCOMPARE(f.backend().requestCount(), 0);
        QCOMPARE(f.calls().matching(QStringLiteral("upload:")).size(), 1);
    }

    // The order has two units. Returning one leaves the order standing; returning both leaves
    // nothing sold, which cancels it.
    void aReturnSentToTheKitchenIsConfirmed_data()
    {
        QTest::addColumn<qint64>("returned");
        QTest::addColumn<bool>("cancelsOrder");
        QTest::newRow("one of two") << qint64(1) << false;
        QTest::newRow("both") << qint64(2) << true;
    }
    // A return has two steps. Reducing a line of the paid order creates it unconfirmed, and
    // sending the order to the kitchen confirms it. The drawer, the credit event and the upload
    // belong to the second step, so a return that was merely entered has no effect outside the
    // order yet.
    void aReturnSentToTheKitchenIsConfirmed()
    {
        QFETCH(qint64, returned);
        QFETCH(bool, cancelsOrder);
        ServiceFixture f;
        const Order order = f.createOrder(*f.table(1));
        f.add(order, 7, 2);
        QCOMPARE(f.await(f.operations().sendOrderToKitchen(order, true, false)), std::nullopt);
        QCOMPARE(f.await(f.operations().completePayment({ServiceFixture::cash(500)}, order)), std::nullopt);
        // Paying closed the tab; the return is entered on the order after it has been selected
        // again.
        f.operations().setActiveOrder(order, false, false);
        f.settle();
        f.calls().events.clear();

        QCOMPARE(f.await(f.operations().decreaseItemQuantity(returned, order->items.first(), order)),
            std::nullopt);
        QCOMPARE(order->returns.size(), 1);
        const auto returnOrder = order->returns.first();
        QVERIFY(!returnOrder->isConfirmed());
        QVERIFY(f.calls().matching(QStringLiteral("drawer:")).isEmpty());

        QCOMPARE(f.await(f.operations().sendOrderToKitchen(order)), std::nullopt);
        f.settle();
        const QString id = QString::number(*order->restaurantOrder().id);
        QVERIFY(returnOrder->isConfirmed());
        QCOMPARE(f.calls().matching(QStringLiteral("drawer:")), QStringList {QStringLiteral("drawer:1")});
        // The event joins the ids of the order and of the return, which ties the credit to this
        // very return.
        QCOMPARE(f.calls().matching(QStringLiteral("credit:")),
            QStringList {
                QStringLiteral("credit:%1/%2").arg(id).arg(*returnOrder->restaurantOrderReturn().id)});
        QCOMPARE(f.calls().matching(QStringLiteral("upload:")), QStringList {QStringLiteral("upload:") + id});
        QCOMPARE(order->kitchenReceipts.size(), 2);
        QCOMPARE(order->kitchenReceipts.last()->updateItems().size(), 1);
        // With both units returned the order counts as canceled and the table is freed. With one
        // unit left it stays valid and keeps its table.
        QCOMPARE(order->isCanceled(), cancelsOrder);
        QCOMPARE(f.tables().isTableOccupied(1), !cancelsOrder);
        // The tab closes in both rows, even when the order itself remains valid.
        QVERIFY(f.operations().openOrders().isEmpty());

        const auto stored = f.reload(*order);
        QCOMPARE(stored->isCanceled(), cancelsOrder);
        QCOMPARE(stored->returns.size(), 1);
        QVERIFY(stored->returns.first()->isConfirmed());

        // Sent again with nothing new: the return is not confirmed twice.
        f.calls().events.clear();
        QCOMPARE(f.await(f.operations().sendOrderToKitchen(order)),
            std::optional<QString>(QStringLiteral("No items to be sent to kitchen")));
        f.settle();
        QVERIFY(f.calls().matching(QStringLiteral("drawer:")).isEmpty());
        QVERIFY(f.calls().matching(QStringLiteral("credit:")).isEmpty());
    }

    // An empty list of methods is accepted in two rows: for a delivery app order with an outside
    // record, and for an order that is all gift. The record alone is not enough: the own website
    // order on channel 6 has one too and is refused. Channel 0 stands for no channel.
    void paymentWithoutMethods_data()
    {
        QTest::addColumn<qint64>("channel");
        QTest::addColumn<bool>("giftOrder");
        QTest::addColumn<bool>("outsideRecord");
        QTest::addColumn<QString>("expected");
        QTest::newRow("delivery app, one outside record") << qint64(5) << false << true << QString();
        QTest::newRow("own website") << qint64(6) << false << true
                                     << QStringLiteral("Must choose a payment method");
        QTest::newRow("no channel") << qint64(0) << false << false
                                    << QStringLiteral("Must choose a payment method");
        QTest::newRow("all gift") << qint64(0) << true << false << QString();
    }
    void paymentWithoutMethods()
    {
        QFETCH(qint64, channel);
        QFETCH(bool, giftOrder);
        QFETCH(bool, outsideRecord);
        QFETCH(QString, expected);
        ServiceFixture f;
        QCOMPARE(f.await(f.operations().createNewOrderAndMakeItActive(OrderDiningType::takeAway,
                     channel ? std::optional<SalesChannel>(*f.channel(channel)) : std::nullopt, true,
                     std::nullopt)),
            std::nullopt);
        const Order order = f.operations().activeOrder();
        f.add(order, 7);
        std::optional<QList<RestaurantOperationProvider::OutsideSourcePayment>> outside;
        if (outsideRecord) {
            // The record names payment 9 and the amount 115.0, which is the price of the one unit
            // on the order.
            outside = QList<RestaurantOperationProvider::OutsideSourcePayment> {{9, 115.0}};
        }
        f.calls().events.clear();

        const auto answer = f.await(f.operations().completePayment({}, order, giftOrder, outside));
        f.settle();
        QCOMPARE(answer.value_or(QString()), expected);
        const bool paid = expected.isEmpty();
        QCOMPARE(order->isPaid(), paid);
        // Ordinary payments stay empty in every row. Money taken elsewhere is kept in its own
        // list, and a gift order has neither.
        QCOMPARE(order->payments.size(), 0);
        QCOMPARE(order->outsideSourcePayments.size(), paid && outsideRecord ? 1 : 0);
        // No cash changes hands here, so the drawer stays shut even where the order counts as
        // paid.
        QVERIFY(f.calls().matching(QStringLiteral("drawer:")).isEmpty());
        QCOMPARE(f.calls().matching(QStringLiteral("upload:")).size(), paid ? 1 : 0);
        const auto stored = f.reload(*order);
        QCOMPARE(stored->isPaid(), paid);
        QCOMPARE(stored->outsideSourcePayments.size(), paid && outsideRecord ? 1 : 0);
        if (paid && outsideRecord) {
            QCOMPARE(stored->outsideSourcePayments.first()->paymentId(), std::optional<qint64>(9));
            QCOMPARE(stored->outsideSourcePayments.first()->amountPaidWith(), 115.0);
        }
    }

    // The last two rows hold the same methods in opposite order, so looking at the first method
    // alone would fail one of them. A mixed payment still opens the drawer just once.
    void theDrawerOpensForCashOnly_data()
    {
        QTest::addColumn<QList<qint64>>("methodTypes");
        QTest::addColumn<QStringList>("drawer");
        QTest::newRow("cash") << QList<qint64> {1} << QStringList {QStringLiteral("drawer:0")};
        QTest::newRow("card") << QList<qint64> {2} << QStringList();
        QTest::newRow("cash and card") << QList<qint64> {1, 2} << QStringList {QStringLiteral("drawer:0")};
        QTest::newRow("card and cash") << QList<qint64> {2, 1} << QStringList {QStringLiteral("drawer:0")};
    }
    void theDrawerOpensForCashOnly()
    {
        QFETCH(QList<qint64>, methodTypes);
        QFETCH(QStringList, drawer);
        ServiceFixture f;
        const Order order = f.createOrder();
        f.add(order, 7);
        QList<PaymentMethod> methods;
        for (const qint64 type : methodTypes) {
            PaymentMethod method = type == 1 ? ServiceFixture::cash(60) : ServiceFixture::card();
            // The amount is set on both kinds because card() is called without one. Two methods of
            // 60 make 120, which covers the 115 of the order.
            method.inputtedAmount = 60;
            methods.append(method);
        }
        f.calls().events.clear();
        QCOMPARE(f.await(f.operations().completePayment(methods, order)), std::nullopt);
        f.settle();
        QCOMPARE(f.calls().matching(QStringLiteral("drawer:")), drawer);
        QCOMPARE(order->payments.size(), methods.size());
    }

    void thePaidOrderGoesToTheDisplayWithoutAPhone_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<bool>("shown");
        QTest::newRow("no phone") << QString() << true;
        QTest::newRow("phone taken") << QStringLiteral("0512345678") << false;
    }
    // The paid order is shown on the display just when no phone number was taken. The phone is
    // added before the payment, as the choice depends on what the order holds when it is paid.
    void thePaidOrderGoesToTheDisplayWithoutAPhone()
    {
        QFETCH(QString, phone);
        QFETCH(bool, shown);
        ServiceFixture f;
        const Order order = f.createOrder();
        f.add(order, 7);
        // An empty text marks the row without a phone; the call is then skipped and not made with
        // an empty number.
        if (!phone.isEmpty()) {
            QCOMPARE(f.await(f.operations().addPhoneNumberAndCustomerNameOnOrder(
                         QStringLiteral("Nora"), order, phone)),
                std::nullopt);
        }
        f.calls().events.clear();
        QCOMPARE(f.await(f.operations().completePayment({ServiceFixture::cash()}, order)), std::nullopt);
        f.settle();
        const QString id = QString::number(*order->restaurantOrder().id);
        QCOMPARE(f.calls().matching(QStringLiteral("paid-display:")),
            shown ? QStringList {QStringLiteral("paid-display:") + id} : QStringList());
    }

    void automaticPrintingOffStillStoresTheQr_data()
    {
        QTest::addColumn<bool>("autoPrint");
        QTest::newRow("automatic printing on") << true;
        QTest::newRow("automatic printing off") << false;
    }
    // The switch concerns printing alone. The string for the receipt is made and stored either
    // way, so a receipt asked for later can still carry it.
    void automaticPrintingOffStillStoresTheQr()
    {
        QFETCH(bool, autoPrint);
        ServiceFixture f;
        f.restaurant().setStationSwitchesForTest(autoPrint, f.restaurant().ordersNumbersAreIncremental());
        const Order order = f.createOrder();
        f.add(order, 7);
        f.calls().events.clear();
        QCOMPARE(f.await(f.operations().completePayment({ServiceFixture::card()}, order)), std::nullopt);
        f.settle();
        const QString id = QString::number(*order->restaurantOrder().id);
        QCOMPARE(f.calls().matching(QStringLiteral("print:")),
            autoPrint ? QStringList {QStringLiteral("print:") + id} : QStringList());
        QVERIFY(order->restaurantOrder().qr_first_stage.has_value());
        QVERIFY(!order->restaurantOrder().qr_first_stage->isEmpty());
        // The database must hold the same string as memory, or a receipt printed after a restart
        // would differ.
        const auto stored = f.reload(*order);
        QCOMPARE(stored->restaurantOrder().qr_first_stage, order->restaurantOrder().qr_first_stage);
    }

    // The first column says what is done to the order beforehand, and an empty text means a plain
    // takeaway order. Both ways of postponing exclude each other: an order marked for one of them
    // is refused here, with a message that names the mark it has.
    void postponingForDelivery_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("expected");
        QTest::newRow("takeaway") << QString() << QString();
        QTest::newRow("dine-in") << QStringLiteral("table") << QStringLiteral("Only for takeout orders");
        QTest::newRow("paid later already")
            << QStringLiteral("later") << QStringLiteral("Already was marked as postponed payment");
        QTest::newRow("delivery already")
            << QStringLiteral("delivery") << QStringLiteral("Already was marked as delivery payment");
    }
    // Handing an order to a driver confirms it, sends it to the kitchen, uploads it and closes its
    // tab, but leaves it unpaid. A refused call has to leave the batches and the stored driver as
    // they were.
    void postponingForDelivery()
    {
        QFETCH(QString, before);
        QFETCH(QString, expected);
        ServiceFixture f;
        const Order order = before == QStringLiteral("table") ? f.createOrder(*f.table(1)) : f.createOrder();
        f.add(order, 7);
        DeliveryWorker driver;
        driver.id = 31;
        driver.name = QStringLiteral("Omar");
        if (before == QStringLiteral("later")) {
            QCOMPARE(f.await(f.operations().postponePaymentForTakeoutOrder(order)), std::nullopt);
        } else if (before == QStringLiteral("delivery")) {
            // A driver with another id, 30 and not 31, so the stored id shows whether the refused
            // call overwrote the first choice.
            DeliveryWorker first;
            first.id = 30;
            first.name = QStringLiteral("Ali");
            QCOMPARE(f.await(f.operations().postponePaymentForTakeoutOrderForDelivery(first, order)),
                std::nullopt);
        }
        f.settle();
        // The rows do not start with the same number of batches, since a delivery order has
        // already been sent by now. Refusals are therefore compared with this count and not with a
        // fixed one.
        const qsizetype batchesBefore = order->kitchenReceipts.size();
        f.calls().events.clear();

        const auto answer = f.await(f.operations().postponePaymentForTakeoutOrderForDelivery(driver, order));
        f.settle();
        QCOMPARE(answer.value_or(QString()), expected);
        const auto stored = f.reload(*order);
        if (expected.isEmpty()) {
            QVERIFY(order->isDeliveryOrder());
            QCOMPARE(stored->restaurantOrder().is_delivery_order, std::optional<bool>(true));
            QCOMPARE(stored->restaurantOrder().delivery_driver_id, std::optional<qint64>(31));
            QCOMPARE(stored->restaurantOrder().delivery_driver_name, std::optional<QString>("Omar"));
            // Delivery is not payment: the order is closed on the screen while the money is still
            // owed.
            QVERIFY(!stored->isPaid());
            QVERIFY(order->isConfirmed());
            QCOMPARE(order->kitchenReceipts.size(), 1);
            QCOMPARE(f.calls().matching(QStringLiteral("kds")).size(), 1);
            QCOMPARE(f.calls().matching(QStringLiteral("upload:")).size(), 1);
            QVERIFY(f.operations().openOrders().isEmpty());
        } else {
            QCOMPARE(order->kitchenReceipts.size(), batchesBefore);
            QVERIFY(f.calls().matching(QStringLiteral("upload:")).isEmpty());
            QCOMPARE(stored->restaurantOrder().delivery_driver_id,
                before == QStringLiteral("delivery") ? std::optional<qint64>(30) : std::nullopt);
        }
    }

    void theReceiptOfAnOrderWithAReturn_data()
    {
        QTest::addColumn<bool>("paid");
        QTest::addColumn<bool>("printAllReturnOrders");
        QTest::newRow("unpaid") << false << true;
        QTest::newRow("paid, returns too") << true << true;
        QTest::newRow("paid, the receipt alone") << true << false;
    }
    // Before payment the receipt is printed alone, even if the returns were asked for. After
    // payment the flag decides whether the return is printed along with it.
    void theReceiptOfAnOrderWithAReturn()
    {
        QFETCH(bool, paid);
        QFETCH(bool, printAllReturnOrders);
        ServiceFixture f;
        f.restaurant().setStationSwitchesForTest(false, f.restaurant().ordersNumbersAreIncremental());
        const Order order = f.createOrder(*f.table(1));
        f.add(order, 7, 2);
        QCOMPARE(f.await(f.operations().sendOrderToKitchen(order, true, false)), std::nullopt);
        // Two units are already with the kitchen, so taking one off creates a return even though
        // nothing has been paid. The second send passes it on.
        QCOMPARE(f.await(f.operations().decreaseItemQuantity(1, order->items.first(), order)), std::nullopt);
        QCOMPARE(f.await(f.operations().sendOrderToKitchen(order, true, false)), std::nullopt);
        if (paid) {
            QCOMPARE(f.await(f.operations().completePayment({ServiceFixture::card()}, order)), std::nullopt);
        }
        f.settle();
        QCOMPARE(order->returns.size(), 1);
        f.calls().events.clear();

        QCOMPARE(f.await(f.operations().printOrderReceipt(order, printAllReturnOrders)), std::nullopt);
        f.settle();
        const QString id = QString::number(*order->restaurantOrder().id);
        const QString credit
            = QStringLiteral("credit:%1/%2").arg(id).arg(*order->returns.first()->restaurantOrderReturn().id);
        QCOMPARE(f.calls().matching(QStringLiteral("print:")), QStringList {QStringLiteral("print:") + id});
        QCOMPARE(f.calls().matching(QStringLiteral("credit:")),
            paid && printAllReturnOrders ? QStringList {credit} : QStringList());
        // The receipt before payment carries no e-invoice string.
        QCOMPARE(order->qr().has_value(), paid);
        // Printing changes nothing that the back end needs to know, so it starts no upload.
        QVERIFY(f.calls().matching(QStringLiteral("upload:")).isEmpty());
    }

    // A payment reported by the client screen settles an order if its reference is the order's
    // global uuid and its amount reaches the total. Against 115 to pay, 115 settles and 114 does
    // not. An unknown reference settles nothing, however large the amount.
    void cardPaymentFromDisplay_data()
    {
        QTest::addColumn<bool>("knownReference");
        QTest::addColumn<double>("amount");
        QTest::addColumn<bool>("settles");
        QTest::newRow("covers the order") << true << 200.0 << true;
        QTest::newRow("exactly the amount") << true << 115.0 << true;
        QTest::newRow("smaller amount") << true << 114.0 << false;
        QTest::newRow("unknown reference") << false << 200.0 << false;
    }

    // Two orders are open and the one that is not meant is active. The payment therefore has to
    // find its order by the reference, and falling back to the active tab would pay the wrong one.
    void cardPaymentFromDisplay()
    {
        QFETCH(bool, knownReference);
        QFETCH(double, amount);
        QFETCH(bool, settles);
        ServiceFixture f;
        // Replaces the restaurant's payment methods, so the test controls which ones a payment
        // from the screen can be booked under.
        f.restaurant().setListForTest<PaymentMethod>({std::make_shared<PaymentMethod>(ServiceFixture::cash()),
            std::make_shared<PaymentMethod>(PaymentMethod::fromJson(Json {{"id", 9}, {"type", 4}}))});
        const Order other = f.createOrder();
        f.add(other, 8);
        const Order order = f.createOrder();
        f.add(order, 7);
        QCOMPARE(order->calculateReceipt().amountToPay, 115.0);
        const QString reference = knownReference ? order->globalUuid() : QStringLiteral("no-such-order");
        f.operations().setActiveOrder(other, false, false);

        NearPayPayment payment;
        payment.customer_reference_number = reference;
        payment.transaction_uuid = QStringLiteral("tx-1");
        payment.amount = amount;
        // The answer is not looked at; what counts is the state of both orders afterwards.
        f.await(f.operations().onReceiveOldPaymentOperationsFromClientScreen({payment}));
        f.settle();

        QCOMPARE(order->isPaid(), settles);
        QVERIFY(!other->isPaid());
        // The reference is remembered as settled just when the order was paid with it. An amount
        // that is too small leaves it unrecorded.
        QCOMPARE(f.operations().settledCardReferences().contains(reference), settles);
        if (settles) {
            QCOMPARE(order->payments.size(), 1);
            const auto stored = f.reload(*order);
            QCOMPARE(stored->payments.size(), 1);
            QCOMPARE(f.operations().activeOrder(), other); // the settled tab closed, the other one stays
        } else {
            QVERIFY(order->payments.isEmpty());
        }
    }

    // The display sends a phone number without a name. The number replaces the old one, while the
    // name taken at the cashier has to survive in memory and in the database.
    void phoneFromDisplayKeepsName()
    {
        ServiceFixture f;
        const Order order = f.createOrder();
        f.add(order, 7);
        QCOMPARE(f.await(f.operations().addPhoneNumberAndCustomerNameOnOrder(
                     QStringLiteral("Huda"), order, QStringLiteral("0500000001"))),
            std::nullopt);
        f.await(f.operations().onAddPhoneNumberOnOrderFromClientScreen(
            order->restaurantOrder().uuid.value_or(QString()), QStringLiteral("0500000002")));
        QCOMPARE(order->restaurantOrder().client_phone_number,
            std::optional<QString>(QStringLiteral("0500000002")));
        QCOMPARE(order->restaurantOrder().client_name, std::optional<QString>(QStringLiteral("Huda")));
        QCOMPARE(
            f.reload(*order)->restaurantOrder().client_name, std::optional<QString>(QStringLiteral("Huda")));

        // With an unknown invoice the number must be dropped and not land on some other order.
        f.await(f.operations().onAddPhoneNumberOnOrderFromClientScreen(
            QStringLiteral("no-such-invoice"), QStringLiteral("0500000003")));
        QCOMPARE(order->restaurantOrder().client_phone_number,
            std::optional<QString>(QStringLiteral("0500000002")));
    }

    // Stock is taken when a line is added and not when the order is paid. Two units of product 20
    // use up what is available, and deleting the line brings the used quantity back to 0.
    void deletingLineGivesStockBack()
    {
        ServiceFixture f;
        const Order order = f.createOrder();
        QCOMPARE(f.add(order, 20, 2), std::nullopt);
        QCOMPARE(f.restaurant().productUsedQuantity().value(20), 2);
        QCOMPARE(f.await(f.operations().deleteItemFromOrder(order->items.first(), order)), std::nullopt);
        QVERIFY(order->items.isEmpty());
        QCOMPARE(f.restaurant().productUsedQuantity().value(20), 0);
        // This succeeds just because the first two units were given back; the stock has no room
        // for four.
        QCOMPARE(f.add(f.createOrder(), 20, 2), std::nullopt);
    }

    // Takes two tabs through selecting and closing, each step starting from the state the last one
    // left. Closing a tab acts on the active one alone, and it deletes an order of which nothing
    // went to the kitchen.
    void tabs()
    {
        ServiceFixture f;
        const Order first = f.createOrder();
        f.add(first, 7);
        const Order second = f.createOrder();
        f.add(second, 8);
        // The outer parentheses keep the comma inside the braces from splitting the arguments of
        // the macro.
        QCOMPARE(f.operations().openOrders(), (QList<Order> {first, second}));
        QCOMPARE(f.operations().activeOrder(), second);

        f.operations().removeActiveOrder(first); // not the active tab: nothing
        QCOMPARE(f.operations().openOrders().size(), 2);

        f.operations().setActiveOnlineOrder(OnlineOrder());
        f.operations().setActiveOrder(second, false, true);
        QVERIFY(!f.operations().activeOnlineOrder()); // re-selecting still hides the online order

        f.operations().setActiveOrder(first, false, true);
        f.operations().removeActiveOrder(first);
        // The second order moves from index 1 to 0 when the first is closed, and it becomes the
        // active one.
        QCOMPARE(f.operations().activeIndex(), 0);
        QCOMPARE(f.operations().activeOrder(), second);
        // Nothing of it went to the kitchen: the order itself is gone (its
        // deletion runs on the database worker).
        QVERIFY(TestWait::waitUntil([&] { return !f.operations().shiftOrders().contains(first); }, 10s));
        // Leaving the shift's list is not enough: a row left in the database would return with the
        // next load.
        QCOMPARE(
            f.await(RestaurantOrder().select().id().equals(*first->restaurantOrder().id).toList()).size(), 0);

        f.operations().removeActiveOrder(second);
        QVERIFY(f.operations().openOrders().isEmpty());
        // The index is 0 without any tab as well, so it cannot tell whether an order is active.
        // activeOrder() does, by returning null.
        QCOMPARE(f.operations().activeIndex(), 0);
        QCOMPARE(f.operations().activeOrder(), nullptr);
    }

    // Makes one unpaid dine-in order and one paid takeaway order, discards everything held in
    // memory and loads the shift again. Totals, lines, the payment and the tables have to come
    // back as they were.
    void restartRestoresShift()
    {
        ServiceFixture f;
        const Order dineIn = f.createOrder(*f.table(1));
        f.add(dineIn, 7, 2);
        f.add(dineIn, 12, 1, 3);
        QCOMPARE(f.await(f.operations().sendOrderToKitchen(dineIn, true, false)), std::nullopt);
        const Order takeAway = f.createOrder();
        f.add(takeAway, 8, 3);
        QCOMPARE(
            f.await(f.operations().completePayment({ServiceFixture::cash(500)}, takeAway)), std::nullopt);
        // Work still running in the background has to finish before the connections are closed, or
        // the reload could miss it.
        f.settle(100);
        const double dineInTotal = dineIn->calculateReceipt().amountToPay;
        const double takeAwayTotal = takeAway->calculateReceipt().amountToPay;
        const QString storedTables = f.tables().tablesJsonText();

        // As after a restart: memory is gone, the database is opened again.
        NorvaneConnectionRegistry::instance().closeAll();
        // Orders, open tabs and tables are held separately, so each needs its own call. Anything
        // left over could hide a load that failed.
        f.operations().clearOrders();
        f.operations().setOpenOrdersForTest({}, f.operations().activeIndex());
        f.tables().clearAllTables();
        // Orders are loaded before tables, since table 1 has to end up pointing at the order
        // object loaded here.
        f.await(f.operations().loadOrderInShift());
        f.await(f.tables().loadTablesFromLocalStorage());

        QCOMPARE(f.operations().shiftOrders().size(), 2);
        // Loading creates new objects, so the orders are looked up by id. The pointers from before
        // the restart remain as the source of the expected values.
        const Order dineInAgain = f.operations().orderById(*dineIn->restaurantOrder().id);
        const Order takeAwayAgain = f.operations().orderById(*takeAway->restaurantOrder().id);
        QVERIFY(dineInAgain && takeAwayAgain);
        QCOMPARE(dineInAgain->calculateReceipt().amountToPay, dineInTotal);
        QCOMPARE(takeAwayAgain->calculateReceipt().amountToPay, takeAwayTotal);
        QCOMPARE(dineInAgain->items.size(), 2);
        QVERIFY(takeAwayAgain->isPaid());
        QCOMPARE(f.tables().tablesJsonText(), storedTables);
        // The list compares pointers: the table has to hold the very object that the shift holds.
        // With a copy, changes made to the order would not be seen at the table.
        QCOMPARE(f.tables().ordersOnTable(1), QList<Order> {dineInAgain});
    }

    // Loading a shift gives a new number to an order whose uuid is missing, and does so in the
    // background. The number has to reach the object held in memory too, because saving that
    // object later writes the whole row and would put the missing value back.
    void repairedInvoiceNumberReachesTheHeldOrder()
    {
        ServiceFixture f;
        ShortPeriods shorter;
        const Order order = f.createOrder();
        f.add(order, 7);
        // Removes the number in the database alone, while the order in memory still has it. The
        // load that follows is what finds the gap.
        f.execSql(QStringLiteral("UPDATE restaurantOrder SET uuid = NULL"));
        f.await(f.operations().loadOrderInShift());
        // Looked up again because loading may have replaced the object created above.
        const Order held = f.operations().orderById(*order->restaurantOrder().id);
        QVERIFY(held);
        QVERIFY(TestWait::waitUntil([&] { return held->restaurantOrder().uuid.has_value(); }, 2s));
        f.settle();
        // A later change saves the whole row: the repaired number must survive it.
        QCOMPARE(f.await(f.operations().addNotes(QStringLiteral("no onions"), held)), std::nullopt);
        const auto stored = f.reload(*held);
        QCOMPARE(stored->restaurantOrder().uuid, held->restaurantOrder().uuid);
    }

    // A number contains its moment to the second, so two orders repaired within the same second
    // would share that part. The repairs are therefore spaced one second apart.
    void repairedInvoiceNumbersAreASecondApart()
    {
        ServiceFixture f;
        const Order first = f.createOrder();
        f.add(first, 7);
        const Order second = f.createOrder();
        f.add(second, 8);
        f.execSql(QStringLiteral("UPDATE restaurantOrder SET uuid = NULL"));
        f.await(f.operations().loadOrderInShift());
        const Order heldFirst = f.operations().orderById(*first->restaurantOrder().id);
        const Order heldSecond = f.operations().orderById(*second->restaurantOrder().id);
        // Checked before the wait, because the condition there follows both pointers.
        QVERIFY(heldFirst && heldSecond);
        // The pause between two repairs passes on the test clock.
        QVERIFY(f.clock().advanceUntil(
            [&] { return heldFirst->restaurantOrder().uuid && heldSecond->restaurantOrder().uuid; }, 100ms));
        f.settle();
        // A number ends in its moment (yyMMddhhmmss) and the return flag.
        const auto moment = [](const Order &order) {
            const QString number = *order->restaurantOrder().uuid;
            // right(13) takes the twelve digits of the moment and the flag, then left(12) drops
            // the flag. An ending of 1304050 leaves 130405, which is 13:04:05. Qt reads a
            // two-digit year as 19yy by default, which does not matter for the difference between
            // two moments.
            return QDateTime::fromString(number.right(13).left(12), QStringLiteral("yyMMddhhmmss"));
        };
        QVERIFY(moment(heldFirst).isValid());
        QVERIFY(moment(heldSecond).isValid());
        // The absolute value is taken because the order in which the two are repaired does not
        // matter here.
        QCOMPARE(qAbs(moment(heldFirst).secsTo(moment(heldSecond))), 1);
    }

    // A checkout can be tried more than once, while the code must be confirmed with the back end a
    // single time. The checkout step is called directly, so no payment comes into play.
    void giftCodeConfirmedOncePerCheckout()
    {
        ServiceFixture f;
        f.backend().setReply("POST", "/api/v1/loyalty/checkLoyaltyCode",
            FakeReply::json(Json {{"product_id", 7}, {"code", "R1"}, {"status", "pending"}}));
        f.backend().setReply(
            "POST", "/api/v1/loyalty/confirmLoyaltyCode", FakeReply::json(Json {{"message", "ok"}}));
        const Order order = f.createOrder();
        f.add(order, 8);
        const QuovaGift redeemed(Json {{"id", 77}, {"product_id", 7}, {"code", "R1"}, {"status", "pending"}});
        QCOMPARE(f.await(f.operations().addGiftItemToOrder(order, redeemed)), std::nullopt);
        // The gift for product 7 becomes a line of its own next to the line for product 8.
        QCOMPARE(order->items.size(), 2);
        QVERIFY(f.await(f.operations()._checkGiftOnCheckOut(order)));
        QCOMPARE(f.backend().requests("POST", "/api/v1/loyalty/confirmLoyaltyCode").size(), 1);
        // The code is confirmed by now, so the second call succeeds without another request and
        // the count stays at 1.
        QVERIFY(f.await(f.operations()._checkGiftOnCheckOut(order)));
        QCOMPARE(f.backend().requests("POST", "/api/v1/loyalty/confirmLoyaltyCode").size(), 1);
    }

    void cashExpenditureOpensDrawerAndUploads_data()
    {
        QTest::addColumn<qint64>("methodType");
        QTest::addColumn<bool>("opensDrawer");
        QTest::newRow("cash") << qint64(1) << true;
        QTest::newRow("card") << qint64(2) << false;
    }

    // Both methods store one withdrawal and report it once; they differ in the drawer, which opens
    // for cash alone.
    void cashExpenditureOpensDrawerAndUploads()
    {
        QFETCH(qint64, methodType);
        QFETCH(bool, opensDrawer);
        ServiceFixture f;
        PaymentMethod method = methodType == 1 ? ServiceFixture::cash() : ServiceFixture::card();
        Expenditure item;
        item.id = 4;
        TaxGroup tax;
        tax.rate = 15;
        QCOMPARE(f.await(f.operations().addExpenditure(
                     item, QStringLiteral("note"), method, QStringLiteral("gas"), tax, 25)),
            std::nullopt);
        f.settle();
        // Read back by the id of the shift, which shows that the withdrawal was booked on the
        // shift that was active during the call.
        const auto rows = f.await(Withdrawal::ofShift(*f.shift().id));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().amount, std::optional<double>(25));
        QCOMPARE(rows.first().payment_id, method.id);
        // The rate of 15 comes from the tax group and is stored on the withdrawal itself, so the
        // row can be read without the group.
        QCOMPARE(rows.first().vat_rate, std::optional<double>(15));
        QCOMPARE(f.calls().matching(QStringLiteral("withdrawal:")).size(), 1);
        QCOMPARE(f.calls().matching(QStringLiteral("drawer:2")).size(), opensDrawer ? 1 : 0);
    }
};

QTEST_GUILESS_MAIN(OrderOperationsTest)
#include "tst_order_operations.moc"
