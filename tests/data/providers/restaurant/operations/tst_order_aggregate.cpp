/*
 * Exercises a restaurant order from creation to reload: items, payments, coupons, gifts, deposits,
 * kitchen sends, returns and the QR string. A fresh OrderFixture per test supplies the clock,
 * shift, settings, products and tables, and await() runs the asynchronous order calls to
 * completion. Changes mostly go through RestaurantOrderTestAccess; results are then read from the
 * live controllers, from row counts in the database, or from a second order built by reload().
 * Time, random draws and counters are pinned or replaced before an order is created, because the
 * order takes its numbers from them at that moment.
 */
#include "order_fixture.h"

#include "data/models/order_insurance.h"
#include "data/models/restaurant_order.h"
#include "data/models/restaurant_order_payment.h"
#include "data/models/restaurant_order_return.h"
#include "data/providers/restaurant/insurance/restaurant_insurance_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_coupon_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_item_update_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_payment_operation_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_payment_out_side_source_operation_controller.h"
#include "data/providers/restaurant/operations/controllers/return_items_activation.h"
#include "data/providers/restaurant/operations/order_identifiers.h"
#include "logic/task_scope.h"
#include "support/recording_error_sink.h"

#include <QSignalSpy>
#include <QTest>

using Access = RestaurantOrderTestAccess;

namespace {

// Lets a plain test slot use a coroutine's result. The slots cannot be coroutines themselves,
// since QVERIFY and QCOMPARE leave the function with a bare return on failure. The task is moved
// on because a QCoro task cannot be copied.
template<typename T> T await(QCoro::Task<T> task)
{
    return OrderFixture::await(std::move(task));
}

// Counts the rows of one table that are not marked deleted, so a row flagged with isDeleted and a
// row that was never written look the same here. The table must have an isDeleted column.
qsizetype rowCount(const QString &table)
{
    // A table name cannot be a bound SQL parameter, so it is put into the text; the manager of any
    // model serves for the query.
    const auto rows = await(RestaurantOrder().manager()->execDataTable(
        QStringLiteral("select count(*) as n from %1 where isDeleted = 0").arg(table)));
    // An empty result gives -1 rather than 0, so a query that returned nothing cannot pass as an
    // expected count of zero.
    return rows.isEmpty() ? -1 : rows.first().value(u"n").toLongLong();
}

// Builds one way of paying. The amount is what the customer handed over and the change is what
// went back, so the price actually paid is their difference; leaving change out leaves it unset,
// not zero.
PaymentMethod method(qint64 id, qint64 type, std::optional<double> amount, std::optional<double> change = {})
{
    PaymentMethod out;
    out.id = id;
    out.type = type;
    out.inputtedAmount = amount;
    out.remainingAmount = change;
    return out;
}

// The QR string's fields as (tag, value).
QList<QPair<int, QByteArray>> decodeTlv(const QString &base64)
{
    const QByteArray bytes = QByteArray::fromBase64(base64.toLatin1());
    QList<QPair<int, QByteArray>> fields;
    // Each field is one tag byte, one length byte and then the value, so a 15-byte value moves the
    // position on by 17. A lone trailing byte ends the loop, and mid() shortens a value that would
    // run past the end.
    for (qsizetype at = 0; at + 2 <= bytes.size();) {
        // The cast matters where char is signed: a length of 128 or more would otherwise turn
        // negative and move the position backwards.
        const int length = quint8(bytes[at + 1]);
        fields.append({quint8(bytes[at]), bytes.mid(at + 2, length)});
        at += 2 + length;
    }
    return fields;
}

// Wraps a ready number in a task, for the context hooks that must return one. The parameter is
// taken by value so that the coroutine keeps its own copy.
QCoro::Task<qint64> answer(qint64 value)
{
    co_return value;
}

} // namespace

// Qt Test calls initTestCase() once, then init() and cleanup() around every test function and
// every data row. Exact row counts and invoice numbers rely on that, since nothing of an earlier
// order may be left in the fixture.
class OrderAggregateTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<OrderFixture> f;

private Q_SLOTS:
    void initTestCase()
    {
        // The QR stamp is local time: three hours ahead of UTC here.
        qputenv("TZ", "AST-3");
        // POSIX counts TZ offsets westward, which is why -3 lies east of UTC. The C library has to
        // be told to read the changed variable, and this must happen before a local time is
        // formatted; the QR tests expect 03:00:05 for a clock at 00:00:05 UTC.
        tzset();
    }
    void init() { f = std::make_unique<OrderFixture>(); }
    void cleanup()
    {
        // The orders in return mode are reached through a free function and not through the
        // fixture, so they get their own call, made while the fixture still exists.
        init_returnItemsActivated();
        f.reset();
    }

    // Pins what a new row takes from its surroundings: numbers from the replaced sources, the
    // shift's ids, the user, and the tax settings in force at creation.
    void creation()
    {
        // The replacements must be in place before newOrder(), which reads them while it builds
        // the row.
        f->orderContext().shiftCounter = [] { return answer(401); };
        f->orderContext().deviceOrder = [] { return answer(2); };
        OrderIdentifiers::setRandomSource([](int) { return 42; });
        const auto order = f->newOrder(std::nullopt, *f->table(1));
        const auto &row = order->restaurantOrder();
        QVERIFY(row.id);
        QCOMPARE(row.uuid, std::optional<QString>(QStringLiteral("7422601090000050")));
        QCOMPARE(row.order_number, std::optional<QString>(QStringLiteral("801")));
        // In the hyphenated text form of a UUID, index 14 is the version digit; 1 marks a
        // time-based id.
        QCOMPARE(row.global_uuid->at(14), QLatin1Char('1'));
        QCOMPARE(row.create_at, std::optional(f->clock().now()));
        QCOMPARE(row.shiftId, f->shift().id);
        QCOMPARE(row.shift_uuid, f->shift().uuid);
        QCOMPARE(row.shift_server_id, f->shift().server_id);
        QCOMPARE(row.membership_number, f->shift().membership_number);
        QCOMPARE(row.user_id, std::optional<qint64>(7));
        QCOMPARE(row.vat_percentage, std::optional<double>(15));
        QCOMPARE(row.minimum_tobacco_price, std::optional<double>(25));
        // The percentage stays unset, not zero, while the settings do not use the percentage mode
        // for tobacco; the second order below shows the other case.
        QCOMPARE(row.tobacco_tax_percentage, std::optional<double>());
        QCOMPARE(row.is_take_out, std::optional<bool>(false));
        QCOMPARE(row.table_id, std::optional<qint64>(1));
        QCOMPARE(row.table_division_id, std::optional<qint64>(2));
        QVERIFY(order->isDienIn());
        // A dine-in order at a real table must not be taken for one at the placeholder table,
        // although both count as dine-in.
        QVERIFY(!order->isDienInWithNonIdentifiedTable());

        // A take-out order on a delivery-app channel, in percentage tobacco mode.
        f->setSettings(Json {{"vat_rate", 10}, {"tobacco", true}, {"tobacco_price_mode", "percentage"},
            {"tobacco_price", 50}, {"minimum_tobacco_price", 20}});
        const auto takeOut = f->newOrder(*f->channel(5));
        // No table is passed this time, only a sales channel, and the order comes out as take-out.
        QCOMPARE(takeOut->restaurantOrder().is_take_out, std::optional<bool>(true));
        QCOMPARE(takeOut->restaurantOrder().vat_percentage, std::optional<double>(10));
        QCOMPARE(takeOut->restaurantOrder().tobacco_tax_percentage, std::optional<double>(50));
        QCOMPARE(takeOut->restaurantOrder().minimum_tobacco_price, std::optional<double>(20));
        QCOMPARE(takeOut->salesChannelId(), std::optional<qint64>(5));
        QVERIFY(takeOut->isDeliveryAppOrder());
        QVERIFY(takeOut->isTobaccoTaxPercentageApplied());
        QVERIFY(!takeOut->isDienIn());
    }

    // Without a shift or without a user no order comes back, and neither attempt may leave a row
    // behind.
    void noOrderWithoutSessionOrShift()
    {
        f->orderContext().shift = nullptr;
        QVERIFY(!await(Access::createLocalOrder()));
        // The shift is put back first, so that the second refusal can only come from the missing
        // user.
        f->orderContext().shift = [shift = f->shift()] { return shift; };
        f->orderContext().user = nullptr;
        QVERIFY(!await(Access::createLocalOrder()));
        QCOMPARE(rowCount("restaurantOrder"), 0);
    }

    // The clock stands still between the two orders, so the random draw alone can keep their
    // numbers apart. The first order takes 42; the second draws 42 again, finds the number in use
    // and draws once more, getting 43. The results differ only in the third digit, 742... against
    // 743...
    void invoiceNumbersAreUnique()
    {
        QList<int> draws {42, 42, 43};
        OrderIdentifiers::setRandomSource([&draws](int) { return draws.isEmpty() ? 0 : draws.takeFirst(); });
        const auto first = f->newOrder();
        const auto second = f->newOrder();
        QCOMPARE(first->restaurantOrder().uuid, std::optional<QString>(QStringLiteral("7422601090000050")));
        QCOMPARE(second->restaurantOrder().uuid, std::optional<QString>(QStringLiteral("7432601090000050")));
    }

    void placeholderTableAndChannels()
    {
        // The placeholder stands for dine-in without a known table: the order is still dine-in,
        // but can be told apart from one at a real table.
        const auto order = f->newOrder(std::nullopt, Table::nonIdentifiedTable());
        QVERIFY(order->isDienIn());
        QVERIFY(order->isDienInWithNonIdentifiedTable());
        QVERIFY(!order->isDeliveryAppOrder());
        // Having a sales channel is not enough to make a delivery-app order: channel 5 does so in
        // creation(), channel 6 does not.
        const auto own = f->newOrder(*f->channel(6));
        QVERIFY(!own->isDeliveryAppOrder());
        QCOMPARE(own->salesChannel(), f->channel(6));
    }

    // An order made from an online order takes its number, tax rate, tobacco minimum and customer
    // from there, not from the local counters and settings: the rate is 5 although the default
    // settings give 15.
    void fromOnlineOrder()
    {
        OnlineOrder online;
        online.id = 91;
        online.order_number = QStringLiteral("W-12");
        online.discount_amount = 4.5;
        online.notes = QStringLiteral("ring twice");
        online.phone_no = QStringLiteral("0551234567");
        online.full_name = QStringLiteral("Huda");
        online.delivery_location_latitude = 24.7136;
        online.delivery_location_longitude = 46.6753;
        online.delivery_fees = 10;
        online.vat_rate = 5;
        online.minimum_tobacco_price = 30;
        const auto order = await(Access::createFromOnlineOrder(online));
        QVERIFY(order);
        const auto &row = order->restaurantOrder();
        QCOMPARE(row.order_number, std::optional<QString>(QStringLiteral("W-12")));
        QCOMPARE(row.online_order_id, std::optional<qint64>(91));
        QCOMPARE(row.online_coupon_amount, std::optional<double>(4.5));
        // Both coordinates are kept in one text column as a JSON array, latitude first.
        QCOMPARE(row.online_delivery_location, std::optional<QString>(QStringLiteral("[24.7136,46.6753]")));
        QCOMPARE(row.delivery_fees, std::optional<double>(10));
        QCOMPARE(row.vat_percentage, std::optional<double>(5));
        QCOMPARE(row.minimum_tobacco_price, std::optional<double>(30));
        QCOMPARE(row.client_name, std::optional<QString>(QStringLiteral("Huda")));
        QVERIFY(order->isOnlineOrder());
        QVERIFY(order->isOnlineDeliveryOrder());
        QVERIFY(order->hasDeliveryFees());
        // Such an order is closed to new items and to deletion from the start, before it is paid.
        QVERIFY(!order->canAddItems());
        QVERIFY(!order->canBeDeleted());

        QVERIFY(await(Access::setPaid(order)));
        // Paid online means both an online order and a paid one; payments() checks that a paid
        // local order does not qualify.
        QVERIFY(order->isOnlineOrderAndPaidOnline());
        Coupon coupon;
        coupon.id = 3;
        coupon.value = 10;
        // The ordinary coupon call refuses this paid online order, while the call for online
        // orders accepts the very same coupon, so the two are not interchangeable.
        QVERIFY(!await(order->applyCoupon(coupon)));
        QVERIFY(await(order->applyCouponForOnlineOrder(coupon)));
    }

    // Follows three ways of paying one order into their rows, in the order they were passed, then
    // checks what the paid flag locks and unlocks.
    void payments()
    {
        const auto order = f->newOrder();
        QVERIFY(await(Access::addItem(order, f->product(8), 1)));
        PaymentMethod nearPay = method(4, 4, 20.0);
        nearPay.nearPayTransactionUuid = QStringLiteral("tx-1");
        nearPay.nearPayCustomerReferenceNumber = QStringLiteral("ref-1");
        QVERIFY(await(Access::addPayment(order, {method(1, 1, 150.0, 30.0), method(2, 2, 50.0), nearPay})));
        QCOMPARE(order->payments.size(), 3);
        const auto &cash = order->payments[0]->restaurantOrderPayment();
        // The price is the amount handed over less the change, 150 - 30 = 120; the two original
        // figures are kept beside it for the cash payment.
        QCOMPARE(cash.price, std::optional<double>(120));
        QCOMPARE(cash.cash_inputted_amount, std::optional<double>(150));
        QCOMPARE(cash.cash_remaining_amount, std::optional<double>(30));
        QCOMPARE(cash.restaurantOrderId, order->restaurantOrder().id);
        // A payment belongs either to an order or to a return, so only one of the two ids is set;
        // returnQrAndRefunds() checks the opposite case.
        QCOMPARE(cash.restaurantOrderReturnId, std::optional<qint64>());
        QCOMPARE(order->payments[0]->amountPaidWith(), 120.0);
        QCOMPARE(order->payments[0]->cashRemainingAmount(), 30.0);
        const auto &card = order->payments[1]->restaurantOrderPayment();
        QCOMPARE(card.price, std::optional<double>(50));
        // With no change given, the cash columns stay unset, which keeps a card payment distinct
        // from cash with zero change.
        QCOMPARE(card.cash_inputted_amount, std::optional<double>());
        QCOMPARE(card.cash_remaining_amount, std::optional<double>());
        const auto &terminal = order->payments[2]->restaurantOrderPayment();
        QCOMPARE(terminal.near_pay_transaction_UUID, std::optional<QString>(QStringLiteral("tx-1")));
        QCOMPARE(
            terminal.near_pay_customer_reference_number, std::optional<QString>(QStringLiteral("ref-1")));
        QCOMPARE(terminal.near_pay_receipt_link, std::optional<QString>());
        QCOMPARE(rowCount("restaurantOrderPayment"), 3);

        QVERIFY(await(Access::setPaid(order)));
        QVERIFY(order->restaurantOrder().completed_at);
        // Once paid, the order takes no further payment, and the refused attempt must not add a
        // row.
        QVERIFY(!await(Access::addPayment(order, {method(1, 1, 10.0)})));
        QCOMPARE(rowCount("restaurantOrderPayment"), 3);
        QVERIFY(!order->isOnlineOrderAndPaidOnline());

        // Taking the paid flag back also clears the completion time, so the two never disagree
        // after the call.
        QVERIFY(await(Access::setPaid(order, false)));
        QVERIFY(!order->restaurantOrder().completed_at);
        QVERIFY(!order->isPaid());

        // A payment from an outside source goes into a list of its own and does not appear among
        // the ordinary payments.
        QVERIFY(await(Access::addPaymentOutSideSource(order, 9, 12.5)));
        QCOMPARE(order->outsideSourcePayments.first()->amountPaidWith(), 12.5);
        QCOMPARE(order->outsideSourcePayments.first()->paymentId(), std::optional<qint64>(9));
    }

    // With neither an order id nor a return id there is nothing to attach the payment to, so no
    // object comes back and no row is written.
    void paymentWithoutOwnerWritesNothing()
    {
        const auto none = await(RestaurantPaymentOperationController::createNewPaymentItem(
            std::nullopt, std::nullopt, method(1, 1, 10.0), std::nullopt, std::nullopt));
        QVERIFY(!none);
        QCOMPARE(rowCount("restaurantOrderPayment"), 0);
    }

    void unsavedPaymentFailsThePayment()
    {
        // The trigger refuses only the second method, so the cash row is inserted before the
        // failure. In SQLite, ABORT undoes just the failing statement; the cash row therefore has
        // to be taken back by the payment code itself.
        f->execSql(QStringLiteral("CREATE TRIGGER refuse_card BEFORE INSERT ON restaurantOrderPayment "
                                  "WHEN NEW.payment_id = 2 BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        // The sink has to exist before the payment is tried, so that it receives the logged error.
        ScopedRecordingSink sink;
        const auto order = f->newOrder();
        QVERIFY(await(Access::addItem(order, f->product(8), 1)));
        QVERIFY(!await(Access::addPayment(order, {method(1, 1, 150.0, 30.0), method(2, 2, 50.0)})));
        // Nothing of the failed payment stays, so it can be taken again.
        QVERIFY(order->payments.isEmpty());
        QCOMPARE(rowCount("restaurantOrderPayment"), 0);
        QVERIFY(!order->isPaid());
        QCOMPARE(sink->logs(ErrorLevel::Error).size(), 1);

        f->execSql(QStringLiteral("DROP TRIGGER refuse_card"));
        // The same two methods succeed once the trigger is gone, which shows that the failure left
        // the order ready for another attempt. Two rows, not three, mean the first cash payment is
        // not counted twice.
        QVERIFY(await(Access::addPayment(order, {method(1, 1, 150.0, 30.0), method(2, 2, 50.0)})));
        QCOMPARE(rowCount("restaurantOrderPayment"), 2);
    }

    // Walks one order through its flags. The sequence matters: each change is made while it is
    // still allowed, then some are repeated after the kitchen send or the cancellation to see them
    // refused.
    void stateFlags()
    {
        const auto order = f->newOrder();
        QVERIFY(await(Access::setPaidLater(order)));
        QVERIFY(order->willBePaidLater());
        DeliveryWorker driver;
        driver.id = 4;
        driver.name = QStringLiteral("Omar");
        QVERIFY(await(Access::addDeliveryDriver(order, driver)));
        // A driver can be set once; even the same driver is refused a second time.
        QVERIFY(!await(Access::addDeliveryDriver(order, driver)));
        QCOMPARE(order->deliveryDriverId(), std::optional<qint64>(4));
        QCOMPARE(
            order->restaurantOrder().delivery_driver_name, std::optional<QString>(QStringLiteral("Omar")));
        QVERIFY(await(order->setSentToServer(true)));
        QVERIFY(order->isSentToServer());
        QVERIFY(await(Access::addPager(order, 17)));
        QVERIFY(await(Access::addNotes(order, QStringLiteral("quick"))));
        // The flag is set first so that the next call can be seen to clear it: new customer data
        // has not reached the server yet, whatever was sent before.
        QVERIFY(await(order->setCustomerDataFlagServer(true)));
        QVERIFY(await(Access::addCustomer(order, QStringLiteral("0550000000"), QStringLiteral("Mona"))));
        QVERIFY(!order->isCustomerDataToServer());

        // Table switches: a confirmed order cannot go take-out; any order can change table.
        QVERIFY(await(Access::setTakeOut(order)));
        QVERIFY(order->restaurantOrder().is_take_out.value_or(false));
        // Choosing a table turns a take-out order back into dine-in.
        QVERIFY(await(order->changeTable(*f->table(1))));
        QVERIFY(!order->restaurantOrder().is_take_out.value_or(true));
        QVERIFY(await(Access::addItem(order, f->product(8))));
        QVERIFY(await(Access::sendToKitchen(order)));
        QVERIFY(!await(Access::setTakeOut(order)));
        QVERIFY(order->isDienIn());

        QVERIFY(await(Access::cancel(order)));
        QVERIFY(order->isCanceled());
        // Cancelling locks notes, pager and customer, both for changing and, with notes, for
        // clearing.
        QVERIFY(!await(Access::addNotes(order, QStringLiteral("late"))));
        QVERIFY(!await(Access::clearNotes(order)));
        QVERIFY(!await(Access::addPager(order, 3)));
        QVERIFY(!await(Access::addCustomer(order, QStringLiteral("x"), QStringLiteral("y"))));

        // The reloaded order must hold the values from before the cancellation: pager 17 and not
        // 3, customer Mona and not y.
        const auto stored = f->reload(*order);
        QCOMPARE(stored->restaurantOrder().pager_number, std::optional<qint64>(17));
        QCOMPARE(stored->restaurantOrder().notes, std::optional<QString>(QStringLiteral("quick")));
        QCOMPARE(stored->restaurantOrder().client_name, std::optional<QString>(QStringLiteral("Mona")));
        QVERIFY(stored->isCanceled());
        QVERIFY(stored->willBePaidLater());
    }

    void giftAndCoupons()
    {
        const auto order = f->newOrder();
        Gift gift;
        gift.id = 31;
        gift.gift_code = QStringLiteral("GIFT-31");
        // A gift cannot be confirmed before one has been applied.
        QVERIFY(!await(Access::confirmGift(order)));
        QVERIFY(await(Access::applyGift(order, gift)));
        // A gift without a card is accepted but is worth 0. Applying it again with a card of 25,
        // while still unconfirmed, replaces that amount.
        QCOMPARE(order->restaurantOrder().gift_amount, std::optional<double>(0));
        GiftCard card;
        card.price = 25;
        gift.gift_card = card;
        QVERIFY(await(Access::applyGift(order, gift)));
        QCOMPARE(order->restaurantOrder().gift_amount, std::optional<double>(25));
        QVERIFY(order->hasMoneyGiftApplied());
        QVERIFY(!order->isGiftUsageWasConfirmed());
        QVERIFY(await(Access::confirmGift(order)));
        QVERIFY(order->isGiftUsageWasConfirmed());

        Coupon wholeOrder;
        wholeOrder.id = 1;
        wholeOrder.coupon_code = QStringLiteral("TEN");
        wholeOrder.value = 10;
        // An empty product list means the coupon covers the whole order. It is stored as an unset
        // column rather than as an empty array, and hasProducts() then reads false.
        wholeOrder.products = QList<std::optional<qint64>>();
        Coupon limited;
        limited.id = 2;
        limited.value = 5;
        // Only this coupon names a value type; the one above leaves it out and is read as a
        // percentage.
        limited.value_type = QStringLiteral("fixed");
        limited.products = QList<std::optional<qint64>> {12, 40};
        QVERIFY(await(order->applyCoupon(wholeOrder)));
        QVERIFY(await(order->applyCoupon(limited)));
        QCOMPARE(order->coupons[0]->restaurantOrderCoupon().products, std::optional<QString>());
        QVERIFY(!order->coupons[0]->hasProducts());
        QVERIFY(order->coupons[0]->isPercentageCoupon());
        QCOMPARE(order->coupons[1]->restaurantOrderCoupon().products,
            std::optional<QString>(QStringLiteral("[12,40]")));
        QCOMPARE(order->coupons[1]->productsIds(), std::optional<QList<qint64>>(QList<qint64> {12, 40}));
        QVERIFY(!order->coupons[1]->isPercentageCoupon());

        const auto stored = f->reload(*order);
        QCOMPARE(stored->coupons.size(), 2);
        // The ids were written as the text [12,40], so this comparison covers reading that text
        // back into numbers.
        QCOMPARE(stored->coupons[1]->productsIds(), std::optional<QList<qint64>>(QList<qint64> {12, 40}));
        QVERIFY(await(Access::setPaid(order)));
        // The coupon that was accepted earlier is refused after payment, and so is the gift, which
        // by now is also confirmed.
        QVERIFY(!await(order->applyCoupon(wholeOrder)));
        QVERIFY(!await(Access::applyGift(order, gift)));
    }

    // Supplies the two runs of the test below. Qt Test pairs them by the _data suffix, and the
    // column name must match the one given to QFETCH.
    void globalIdIsMadeWhenMissing_data()
    {
        QTest::addColumn<bool>("dropTheOrder");
        QTest::newRow("order kept") << false;
        QTest::newRow("order let go at once") << true;
    }

    // The made id is saved behind; the save completes though nobody holds
    // the order any more.
    void globalIdIsMadeWhenMissing()
    {
        QFETCH(bool, dropTheOrder);
        auto order = f->newOrder();
        // Blanks the id directly in the database, so the live order does not notice; only the
        // reloaded one comes up without it.
        f->execSql(QStringLiteral("UPDATE restaurantOrder SET global_uuid = NULL"));
        auto stored = f->reload(*order, false);
        order.reset();
        QVERIFY(!stored->restaurantOrder().global_uuid);
        // The id is returned at once and its save runs in the background. A second call must give
        // the same id, since a fresh one would differ from what is being saved.
        const QString made = stored->globalUuid();
        QCOMPARE(made.at(14), QLatin1Char('1'));
        QCOMPARE(stored->globalUuid(), made);
        if (dropTheOrder) {
            stored.reset();
        }
        // Reading the row earlier could miss the save, so this waits for the background tasks, for
        // at most five seconds.
        TestWait::waitFor(TaskScope::joinAll(), std::chrono::seconds(5));
        const auto rows = await(RestaurantOrder().manager()->execDataTable(
            QStringLiteral("select global_uuid from restaurantOrder")));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value(u"global_uuid").toString(), made);
    }

    // Deleting an order that has been to the kitchen returns false but still changes it: whatever
    // was not sent yet is dropped, and the order stays with what the kitchen already has.
    void deleteKeepsWhatWentToTheKitchen()
    {
        const auto order = f->newOrder();
        QVERIFY(await(Access::addItem(order, f->product(8), 2)));
        QVERIFY(await(Access::sendToKitchen(order)));
        const auto tea = order->items.first();
        // These changes are made after the send, so they are still pending, as is the second
        // product; the tea line with quantity 2 is the only part the kitchen knows.
        QVERIFY(await(Access::increase(order, 1, tea)));
        QVERIFY(await(Access::decrease(order, 1, tea)));
        QVERIFY(await(Access::addItem(order, f->product(20), 2)));
        // Used quantity is counted as soon as an item is added, so dropping the unsent item must
        // give the 2 back.
        QCOMPARE(f->restaurant().productUsedQuantity().value(20), 2);
        QVERIFY(!order->canBeDeleted());

        QVERIFY(!await(Access::deleteOrder(order)));
        QCOMPARE(order->items, QList {tea});
        QVERIFY(tea->additions.isEmpty());
        QVERIFY(tea->decreases.isEmpty());
        QVERIFY(order->returns.isEmpty());
        QCOMPARE(f->restaurant().productUsedQuantity().value(20), 0);
        QCOMPARE(rowCount("restaurantOrder"), 1);
        QCOMPARE(rowCount("restaurantOrderItem"), 1);
        QCOMPARE(rowCount("restaurantOrderItemReturn"), 0);
        QCOMPARE(rowCount("restaurantOrderReturn"), 0);

        // An order that never went to the kitchen is really deleted; the one row still counted
        // belongs to the first order.
        const auto fresh = f->newOrder();
        QVERIFY(await(Access::addItem(fresh, f->product(8))));
        QVERIFY(await(Access::deleteOrder(fresh)));
        QCOMPARE(rowCount("restaurantOrder"), 1);
    }

    // The string exists only after the kitchen send. It carries seller name, tax number, local
    // time, total and tax amount, in that order.
    void firstStageQr()
    {
        const auto order = f->newOrder();
        QVERIFY(await(Access::addItem(order, f->product(7), 1)));
        QCOMPARE(await(order->generateFirstStageQR()), std::optional<QString>());
        QVERIFY(!order->qr());
        QVERIFY(await(Access::sendToKitchen(order)));
        const auto qr = await(order->generateFirstStageQR());
        QVERIFY(qr);
        const auto fields = decodeTlv(*qr);
        QCOMPARE(fields.size(), 5);
        // Compared as UTF-8 bytes, because the length byte counts bytes and not letters.
        QCOMPARE(fields[0].second, QStringLiteral("مطعم البيت").toUtf8());
        QCOMPARE(fields[1].second, QByteArray("300000000000003"));
        QCOMPARE(fields[2].second, QByteArray("2026-01-09T03:00:05.000"));
        // The price already includes 15 percent tax: 100 net plus 15 tax gives 115.
        QCOMPARE(fields[3].second, QByteArray("115.00"));
        QCOMPARE(fields[4].second, QByteArray("15.00"));
        QCOMPARE(order->qr(), qr);

        // The cached string survives later changes, also after a restart.
        QVERIFY(await(Access::addItem(order, f->product(8), 1)));
        // The new item raises the order's total, yet the string stays the one made first, both in
        // memory and in the stored row.
        QCOMPARE(await(order->generateFirstStageQR()), qr);
        QCOMPARE(f->reload(*order)->restaurantOrder().qr_first_stage, qr);
    }

    // In this mode the first-stage string can be generated, but qr() stays empty until the
    // second-stage string has been saved.
    void secondStageQr()
    {
        f->setSettings(Json {{"is_phase_two_compliance", true}});
        const auto order = f->newOrder();
        QVERIFY(await(Access::addItem(order, f->product(7), 1)));
        QVERIFY(await(Access::sendToKitchen(order)));
        QVERIFY(await(order->generateFirstStageQR()));
        QCOMPARE(order->qr(), std::optional<QString>());
        QVERIFY(await(Access::saveSecondStageQr(order, QStringLiteral("BACKEND-QR"))));
        QCOMPARE(order->qr(), std::optional<QString>(QStringLiteral("BACKEND-QR")));
    }

    void returnQrAndRefunds()
    {
        const auto order = f->newOrder();
        QVERIFY(await(Access::addItem(order, f->product(7), 1)));
        QVERIFY(await(Access::sendToKitchen(order)));
        QVERIFY(await(Access::setPaid(order)));
        // Moving the clock gives the return a time of its own, so its QR string must show 03:10:05
        // and not the order's 03:00:05.
        f->clock().advance(std::chrono::minutes(10));
        QVERIFY(await(Access::decrease(order, 1, order->items.first())));
        const auto returnOrder = order->returns.first();
        QCOMPARE(returnOrder->restaurantOrderReturn().create_at, std::optional(f->clock().now()));
        // A return has no QR string until it is confirmed. Its payment has to come before that,
        // since confirming closes the return to further payments and to deletion.
        QVERIFY(!await(returnOrder->generateFirstStageQR()));
        QVERIFY(await(Access::addReturnPayment(returnOrder, {method(1, 1, 115.0)})));
        QCOMPARE(returnOrder->payments.first()->restaurantOrderPayment().restaurantOrderReturnId,
            returnOrder->restaurantOrderReturn().id);
        QCOMPARE(returnOrder->payments.first()->restaurantOrderPayment().restaurantOrderId,
            std::optional<qint64>());
        QVERIFY(await(Access::confirmReturn(returnOrder)));
        QVERIFY(!await(Access::addReturnPayment(returnOrder, {method(1, 1, 1.0)})));
        QVERIFY(!await(Access::deleteReturn(returnOrder)));
        const auto receipt = returnOrder->calculateReceipt();
        QCOMPARE(receipt.total, -115.0);
        const auto qr = await(returnOrder->generateFirstStageQR());
        QVERIFY(qr);
        const auto fields = decodeTlv(*qr);
        QCOMPARE(fields[2].second, QByteArray("2026-01-09T03:10:05.000"));
        // The receipt of a return is negative, -115, while the QR string carries the amounts
        // without a sign.
        QCOMPARE(fields[3].second, QByteArray("115.00"));
        QCOMPARE(fields[4].second, QByteArray("15.00"));
    }

    // Builds an order with a size, an option, a coupon, later changes, two kitchen sends and two
    // returns, then compares its reloaded copy with the live object rather than with fixed
    // figures.
    void reloadReproducesTheOrder()
    {
        const auto order = f->newOrder();
        QVERIFY(await(Access::addItem(order, f->product(12), 2, f->size(12, 3), QList {f->option(101, 2)})));
        QVERIFY(await(Access::addItem(order, f->product(7), 3)));
        Coupon coupon;
        coupon.id = 1;
        coupon.value = 10;
        QVERIFY(await(order->applyCoupon(coupon)));
        QVERIFY(await(Access::sendToKitchen(order)));
        QVERIFY(await(Access::increase(order, 2, order->items[0])));
        QVERIFY(await(Access::decrease(order, 1, order->items[1])));
        QVERIFY(await(Access::sendItemsToKitchen(order)));
        // As the order service does at a kitchen send.
        QVERIFY(await(Access::confirmReturn(order->returns.first())));
        QVERIFY(await(Access::addPayment(order, {method(1, 1, 500.0, 12.0)})));
        QVERIFY(await(Access::setPaid(order)));
        QVERIFY(await(Access::decrease(order, 1, order->items[1])));

        const auto stored = f->reload(*order);
        QCOMPARE(stored->items.size(), order->items.size());
        // Both forms of the receipt are compared, since changes and returns could survive the
        // reload in one and be lost in the other.
        for (const bool asSold : {true, false}) {
            const auto before = order->calculateReceipt(asSold);
            const auto after = stored->calculateReceipt(asSold);
            QCOMPARE(after.total, before.total);
            QCOMPARE(after.subtotal, before.subtotal);
            QCOMPARE(after.vatAmount, before.vatAmount);
            QCOMPARE(after.couponDiscount, before.couponDiscount);
        }
        QCOMPARE(stored->kitchenReceipts.size(), 2);
        for (int i = 0; i < 2; ++i) {
            const auto &a = order->kitchenReceipts[i];
            const auto &b = stored->kitchenReceipts[i];
            QCOMPARE(b->restaurantOrderKitchenOperation().uuid, a->restaurantOrderKitchenOperation().uuid);
            // The size checks come before the loops because a failed QCOMPARE leaves the test,
            // which keeps the indexes below within both lists.
            QCOMPARE(b->items().size(), a->items().size());
            QCOMPARE(b->updateItems().size(), a->updateItems().size());
            for (int k = 0; k < a->updateItems().size(); ++k) {
                QCOMPARE(b->updateItems()[k]->quantity(), a->updateItems()[k]->quantity());
            }
        }
        QCOMPARE(stored->returns.size(), 2);
        for (int r = 0; r < 2; ++r) {
            const auto &a = order->returns[r];
            const auto &b = stored->returns[r];
            QCOMPARE(b->restaurantOrderReturn().uuid, a->restaurantOrderReturn().uuid);
            QCOMPARE(b->returnedItems.size(), a->returnedItems.size());
            for (int k = 0; k < a->returnedItems.size(); ++k) {
                QCOMPARE(b->returnedItems[k]->quantity(), a->returnedItems[k]->quantity());
                // The reloaded order has item objects of its own, so the link from a returned item
                // to its original is compared by row id.
                QCOMPARE(b->returnedItems[k]->originalItem()->restaurantOrderItem().id,
                    a->returnedItems[k]->originalItem()->restaurantOrderItem().id);
            }
            QCOMPARE(b->calculateReceipt().total, a->calculateReceipt().total);
            // The order's coupon also counts in each of its returns, so it must be attached to
            // both again.
            QCOMPARE(b->coupons.size(), 1);
        }
        QCOMPARE(stored->payments.size(), 1);
        // 500 handed over less 12 change.
        QCOMPARE(stored->payments.first()->amountPaidWith(), 488.0);
        // Two decreases of one hit this item, yet the returned quantity is 1, so it is not simply
        // the number of decreases.
        QCOMPARE(stored->items[1]->returnedItemsQuantity(), 1);
        QCOMPARE(stored->items[0]->additions.first()->quantity(), 2);
    }

    // A row without any children must load as an order with empty lists, not fail.
    void reloadWithoutChildren()
    {
        RestaurantOrder row;
        row.id = 99;
        const auto order = RestaurantOrderController::loadFromOldOrder(row);
        QVERIFY(order->items.isEmpty());
        QVERIFY(order->kitchenReceipts.isEmpty());
        QVERIFY(order->coupons.isEmpty());
        QVERIFY(order->insurances.isEmpty());
        QVERIFY(order->returns.isEmpty());
        QVERIFY(order->payments.isEmpty());
        QVERIFY(order->outsideSourcePayments.isEmpty());
    }

    void returnReadsPaidWithoutAFlag()
    {
        RestaurantOrderReturn row;
        // The two missing flags are read in opposite ways: an unset paid flag counts as paid, an
        // unset confirmation as not confirmed.
        row.was_paid.reset();
        row.is_confirmed.reset();
        const RestaurantOrderReturnController returnOrder(row, {});
        QVERIFY(returnOrder.wasPaid());
        QVERIFY(!returnOrder.isConfirmed());
        QCOMPARE(returnOrder.calculateReceipt().total, 0.0);
    }

    void depositsCountInTheAmountToPay()
    {
        const auto order = f->newOrder();
        QVERIFY(await(Access::addItem(order, f->product(7), 1)));
        OrderInsurance deposit;
        deposit.restaurantOrderId = order->restaurantOrder().id;
        deposit.shiftId = f->shift().id;
        deposit.shift_uuid = f->shift().uuid;
        deposit.insurance_number = OrderIdentifiers::createInsuranceUUID();
        deposit.customer_name = QStringLiteral("Huda");
        deposit.customer_phone_number = QStringLiteral("0551234567");
        deposit.amount = 20;
        deposit.create_at = f->clock().now();
        // The deposit is saved straight to the database, so the live order does not know it; the
        // reload below attaches it through the order id.
        QVERIFY(await(deposit.save()));
        const auto stored = f->reload(*order);
        QCOMPARE(stored->insurances.size(), 1);
        QCOMPARE(stored->insurances.first()->amount(), 20.0);
        QVERIFY(!stored->insurances.first()->isPaid());
        const auto receipt = stored->calculateReceipt();
        QCOMPARE(receipt.insuranceTotal, 20.0);
        // The deposit is added on top of the sale: 115 + 20 = 135.
        QCOMPARE(receipt.amountToPay, 135.0);
        QVERIFY(await(Access::setDepositPaid(stored->insurances.first())));
        QVERIFY(f->reload(*stored)->insurances.first()->isPaid());
    }

    void returnItemsMode()
    {
        const auto order = f->newOrder();
        const auto other = f->newOrder();
        // The spy has to be connected before the first activation, as every count below is a
        // running total.
        QSignalSpy spy(&returnItemsActivated(), &ReturnItemsActivation::changed);
        activateReturnItemsOnOrder(order);
        activateReturnItemsOnOrder(order);
        // Activating an order that is already active changes nothing and sends no signal.
        QCOMPARE(spy.count(), 1);
        activateReturnItemsOnOrder(other);
        // The order activated last comes first in the list.
        QCOMPARE(returnItemsActivated().value(), (QList {other, order}));
        // Switching off an order that was never active sends no signal either, so the count stays
        // at 2. The temporary order lives until the end of this statement, so the raw pointer is
        // valid during the call.
        deActivateReturnItemsOnOrder(f->newOrder().get());
        QCOMPARE(spy.count(), 2);
        deActivateReturnItemsOnOrder(order.get());
        QCOMPARE(spy.count(), 3);
        QVERIFY(!returnItemsActivated().contains(order.get()));
        QVERIFY(returnItemsActivated().contains(other.get()));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc include that follows is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(OrderAggregateTest)
#include "tst_order_aggregate.moc"
