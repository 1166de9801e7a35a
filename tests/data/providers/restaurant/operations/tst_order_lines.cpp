/*
 * Runs order line operations on an order from the fixture and checks the outcome both on the
 * controllers in memory and in the stored rows. The tests reach the order through
 * RestaurantOrderTestAccess and wait for its coroutines with await(); a bool result tells whether
 * the operation was accepted. Where storage matters, rowCount() counts live rows or reload()
 * rebuilds the order from the database. The kitchen send divides the cases: before it a change
 * edits the line's own row, after it a change becomes a separate addition or decrease. The
 * expected counts rely on init() building a new fixture for each run.
 */
#include "order_fixture.h"

#include "data/models/restaurant_order.h"
#include "data/models/restaurant_order_item.h"
#include "data/models/restaurant_order_item_return.h"
#include "data/models/restaurant_order_kitchen_operation.h"
#include "data/models/restaurant_order_return.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_item_update_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_supplementary_option_controller.h"
#include "support/recording_error_sink.h"

#include <QTest>

using Access = RestaurantOrderTestAccess;

// Test data columns hold their values by metatype, so this lets tobaccoFeePerUnit_data() put a
// whole settings object in one column. It has to stand at global scope, outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Json)

namespace {

// Turns a coroutine's result into a plain value, so that a call can sit inside QVERIFY. The task
// is moved on, so each one can be waited for once. The inner call is qualified because an
// unqualified one would find this function again.
template<typename T> T await(QCoro::Task<T> task)
{
    return OrderFixture::await(std::move(task));
}

// Counts the live rows of a table: rows marked isDeleted are left out, so a line deleted by that
// mark counts as gone. The table name goes into the SQL text as it stands, so only literal names
// belong here.
qsizetype rowCount(const QString &table)
{
    const auto rows = await(RestaurantOrder().manager()->execDataTable(
        QStringLiteral("select count(*) as n from %1 where isDeleted = 0").arg(table)));
    // An empty result gives -1, which no expected count equals, so a query that brings nothing
    // back cannot pass for a table with zero rows.
    return rows.isEmpty() ? -1 : rows.first().value(u"n").toLongLong();
}

} // namespace

// Qt Test puts init() and cleanup() around each test, and around each row of a data-driven one.
// The functions ending in _data are called before init(), so they must not use the fixture.
class OrderLinesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<OrderFixture> f;

private Q_SLOTS:
    // A new fixture for each run is what makes the absolute counts below hold, such as exactly one
    // restaurantOrderItem row after the first line.
    void init() { f = std::make_unique<OrderFixture>(); }
    // Releases the fixture before the next init() builds another. Without this, make_unique would
    // construct the new one while the old one still exists.
    void cleanup() { f.reset(); }

    // Pins the exact text of the key: product id, size id in parentheses, options in square
    // brackets. Without a size or options the brackets stay but are empty, as in 12():[].
    void mergeKey()
    {
        const auto burger = f->product(12);
        const QList<SupplementaryOptionChoice> options {f->option(101, 2), f->option(102, 1)};
        QCOMPARE(Access::productKey(*burger, f->size(12, 3), options), QStringLiteral("12(3):[5, 17, 2]"));
        QCOMPARE(Access::productKey(*burger, std::nullopt, std::nullopt), QStringLiteral("12():[]"));

        // The key read from a line must be the same text as the key built from the arguments that
        // made the line, since the two are only useful if they can be compared.
        const auto order = f->newOrder();
        QVERIFY(await(Access::addItem(order, burger, 1, f->size(12, 3), options)));
        QCOMPARE(Access::lineKey(order->items.first()), QStringLiteral("12(3):[5, 17, 2]"));
    }

    void sameProductMergesIntoOneLine()
    {
        const auto order = f->newOrder();
        const auto burger = f->product(12);
        QVERIFY(await(Access::addItem(order, burger, 1, f->size(12, 3),
            QList {f->option(101, 2), f->option(102)}, QStringLiteral("first"))));
        // Same options in another order; the second call's notes win.
        QVERIFY(await(Access::addItem(order, burger, 1, f->size(12, 3),
            QList {f->option(102), f->option(101, 2)}, QStringLiteral("no onions"))));
        QCOMPARE(order->items.size(), 1);
        QCOMPARE(order->items.first()->quantity(), 2);
        QCOMPARE(order->items.first()->restaurantOrderItem().notes,
            std::optional<QString>(QStringLiteral("no onions")));
        // The count would be 2 if the second call had merged in memory but still inserted a row of
        // its own.
        QCOMPARE(rowCount("restaurantOrderItem"), 1);

        // The merge must have been saved as well. Two options and not four show that the second
        // call raised the quantity without adding its options again.
        const auto stored = f->reload(*order);
        QCOMPARE(stored->items.size(), 1);
        QCOMPARE(stored->items.first()->quantity(), 2);
        QCOMPARE(stored->items.first()->supplementaryOptions.size(), 2);
    }

    // A difference in option quantity or in size is enough to keep lines of one product apart.
    // Option 101 taken twice differs from 101 taken once, and size 3 from size 4, so the first
    // three calls give three lines.
    void differentLinesStayApart()
    {
        const auto order = f->newOrder();
        const auto burger = f->product(12);
        QVERIFY(await(Access::addItem(order, burger, 1, f->size(12, 3), QList {f->option(101, 2)})));
        QVERIFY(await(Access::addItem(order, burger, 1, f->size(12, 3), QList {f->option(101, 1)})));
        QVERIFY(await(Access::addItem(order, burger, 1, f->size(12, 4), QList {f->option(101, 1)})));
        QCOMPARE(order->items.size(), 3);

        // Weighed products and gift lines never merge.
        QVERIFY(
            await(Access::addItem(order, f->product(30), 1, std::nullopt, std::nullopt, std::nullopt, 250)));
        QVERIFY(
            await(Access::addItem(order, f->product(30), 1, std::nullopt, std::nullopt, std::nullopt, 250)));
        // The two weighed calls have the same product and the same weight of 250 and still give a
        // line each: 3 + 2 = 5.
        QCOMPARE(order->items.size(), 5);
        Gift gift;
        gift.id = 900;
        gift.gift_code = QStringLiteral("G-1");
        QVERIFY(await(Access::addItem(
            order, f->product(8), 1, std::nullopt, std::nullopt, std::nullopt, std::nullopt, gift)));
        // The gift line holds product 8 too, so this ordinary line of the same product must not
        // join it. Index 5 is then the gift and index 6 the ordinary line, with a quantity of 1.
        QVERIFY(await(Access::addItem(order, f->product(8))));
        QCOMPARE(order->items.size(), 7);
        const auto giftLine = order->items[5];
        QVERIFY(giftLine->isGiftItem());
        // Product 8 normally costs 10, as the linePrices rows show; as a gift it is stored with a
        // price of 0.
        QCOMPARE(giftLine->restaurantOrderItem().price, std::optional<double>(0));
        QCOMPARE(giftLine->restaurantOrderItem().gift_code, std::optional<QString>(QStringLiteral("G-1")));
        QCOMPARE(order->items[6]->quantity(), 1);
    }

    // An id of 0 for size or channel means none. The rows fix which price is taken: a size's price
    // goes before the product's, and a channel price replaces either where there is one. Size 4
    // has no price for channel 5 and so keeps its 14.
    void linePrices_data()
    {
        QTest::addColumn<qint64>("productId");
        QTest::addColumn<qint64>("sizeId");
        QTest::addColumn<qint64>("channelId");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("originalPrice");
        // Only this row has a list price above the price charged, 12 against 10. In the others the
        // original price equals the price, as for product 8, which has no list price.
        QTest::newRow("product") << qint64(12) << qint64(0) << qint64(0) << 10.0 << 12.0;
        QTest::newRow("size") << qint64(12) << qint64(4) << qint64(0) << 14.0 << 14.0;
        QTest::newRow("size on its channel") << qint64(12) << qint64(3) << qint64(5) << 13.0 << 13.0;
        QTest::newRow("size without a channel price") << qint64(12) << qint64(4) << qint64(5) << 14.0 << 14.0;
        QTest::newRow("product on its channel") << qint64(12) << qint64(0) << qint64(5) << 11.0 << 11.0;
        QTest::newRow("no list price") << qint64(8) << qint64(0) << qint64(0) << 10.0 << 10.0;
    }

    void linePrices()
    {
        QFETCH(qint64, productId);
        QFETCH(qint64, sizeId);
        QFETCH(qint64, channelId);
        QFETCH(double, price);
        QFETCH(double, originalPrice);
        const auto order = channelId ? f->newOrder(*f->channel(channelId)) : f->newOrder();
        // The table's 0 becomes an absent optional here, so the line gets no size instead of a
        // size with id 0.
        const auto size = sizeId ? std::optional<ProductSize>(f->size(productId, sizeId)) : std::nullopt;
        QVERIFY(await(Access::addItem(order, f->product(productId), 1, size)));
        const auto &row = order->items.first()->restaurantOrderItem();
        QCOMPARE(row.price, std::optional<double>(price));
        QCOMPARE(row.original_price, std::optional<double>(originalPrice));
        // The VAT rate on the line is 15 in every row, whichever price was chosen.
        QCOMPARE(row.tax_value, std::optional<double>(15));
        QCOMPARE(row.category_id, f->product(productId)->category_id);
    }

    void tobaccoFeePerUnit_data()
    {
        QTest::addColumn<Json>("settings");
        QTest::addColumn<double>("fee");
        QTest::newRow("off") << Json {{"tobacco", false}} << 0.0;
        QTest::newRow("fixed") << Json {{"tobacco", true}, {"tobacco_price_mode", "fixed"},
            {"tobacco_price", 25}}
                               << 25.0;
        // At 100 percent the fee equals the price of product 40, which is 20. The minimum then
        // decides: 25 is above 20 and is taken, while the 15 of the next row is below it and
        // leaves 20.
        QTest::newRow("percentage, minimum wins") << Json {{"tobacco", true},
            {"tobacco_price_mode", "percentage"}, {"tobacco_price", 100}, {"minimum_tobacco_price", 25}}
                                                  << 25.0;
        QTest::newRow("percentage of the price") << Json {{"tobacco", true},
            {"tobacco_price_mode", "percentage"}, {"tobacco_price", 100}, {"minimum_tobacco_price", 15}}
                                                 << 20.0;
    }

    void tobaccoFeePerUnit()
    {
        QFETCH(Json, settings);
        QFETCH(double, fee);
        // The settings have to be in place before the line is added, because the fee is already in
        // the line's row when addItem() is done.
        f->setSettings(settings);
        const auto order = f->newOrder();
        QVERIFY(await(Access::addItem(order, f->product(40))));
        const auto &row = order->items.first()->restaurantOrderItem();
        // The flag is set even in the row where the settings switch tobacco off; only the fee
        // drops to 0 there. The flag alone therefore does not tell whether a fee is due.
        QCOMPARE(row.has_tobacco_tax_enabled, std::optional<bool>(true));
        QCOMPARE(row.tobacco_tax_value, std::optional<double>(fee));
        // A product without the fee never carries one.
        QVERIFY(await(Access::addItem(order, f->product(8))));
        QCOMPARE(order->items.last()->restaurantOrderItem().tobacco_tax_value, std::optional<double>(0));
    }

    void closedOrdersTakeNoLines_data()
    {
        QTest::addColumn<QString>("state");
        QTest::newRow("paid") << "paid";
        QTest::newRow("cancelled") << "cancelled";
    }

    // The refusal must leave nothing behind, so both the order's list and the table are looked at.
    void closedOrdersTakeNoLines()
    {
        QFETCH(QString, state);
        const auto order = f->newOrder();
        // The conditional picks one of two tasks, so only the chosen call is made and waited for.
        QVERIFY(await(state == QLatin1String("paid") ? Access::setPaid(order) : Access::cancel(order)));
        QVERIFY(!await(Access::addItem(order, f->product(8))));
        QVERIFY(order->items.isEmpty());
        QCOMPARE(rowCount("restaurantOrderItem"), 0);
    }

    // Product 20 starts with 2 units. A request for 3 is refused as a whole; the 2 that are there
    // are not added in its place.
    void stockIsChecked()
    {
        const auto order = f->newOrder();
        const auto water = f->product(20);
        QVERIFY(!await(Access::addItem(order, water, 3)));
        QVERIFY(order->items.isEmpty());
        QVERIFY(await(Access::addItem(order, water, 2)));
        // Units are taken as soon as the line is added, before any kitchen send or payment. The
        // used quantity goes to 2 and the remaining one to 0, so one more unit is refused.
        QCOMPARE(f->restaurant().productUsedQuantity().value(20), 2);
        QCOMPARE(water->quantity(), 0);
        QVERIFY(!await(Access::addItem(order, water, 1)));

        // Lowering a new line to 0 deletes it and gives the units back.
        QVERIFY(await(Access::decrease(order, 2, order->items.first())));
        QVERIFY(order->items.isEmpty());
        QCOMPARE(water->quantity(), 2);
        QCOMPARE(rowCount("restaurantOrderItem"), 0);
    }

    // Before the kitchen send a decrease edits the line's own row, 3 - 2 = 1. It leaves no
    // decrease entry and opens no return, since the kitchen has nothing to take back.
    void decreaseBeforeTheKitchen()
    {
        const auto order = f->newOrder();
        QVERIFY(await(Access::addItem(order, f->product(20), 2)));
        QVERIFY(await(Access::addItem(order, f->product(8), 3)));
        const auto tea = order->items.last();
        // Taking 4 from 3 is refused and not cut down to 3, so the line keeps its quantity.
        QVERIFY(!await(Access::decrease(order, 4, tea)));
        QCOMPARE(tea->quantity(), 3);
        QVERIFY(await(Access::decrease(order, 2, tea)));
        QCOMPARE(tea->quantity(), 1);
        QCOMPARE(tea->restaurantOrderItem().quantity, std::optional<qint64>(1));
        QVERIFY(tea->decreases.isEmpty());
        QVERIFY(order->returns.isEmpty());
        QCOMPARE(f->reload(*order)->items.last()->quantity(), 1);
    }

    void kitchenSendStampsOneBatch()
    {
        const auto order = f->newOrder();
        QVERIFY(await(Access::addItem(order, f->product(8))));
        QVERIFY(await(Access::addItem(order, f->product(7))));
        QVERIFY(await(Access::sendToKitchen(order)));
        QVERIFY(order->isConfirmed());
        QCOMPARE(order->kitchenReceipts.size(), 1);
        QCOMPARE(rowCount("restaurantOrderKitchenOperation"), 1);
        const auto batch = order->kitchenReceipts.first();
        const auto batchId = batch->restaurantOrderKitchenOperation().id;
        QVERIFY(batchId);
        // Comparing for equality with now() works only as long as the fixture's clock stands still
        // between the send and this check.
        QCOMPARE(
            batch->restaurantOrderKitchenOperation().sent_to_kitchen_at, std::optional(f->clock().now()));
        // In a UUID's text without braces, index 14 is the version digit: 8 digits, a dash, 4
        // digits and a dash come before it. A 1 there means the time-based version.
        QCOMPARE(batch->restaurantOrderKitchenOperation().uuid->at(14), QLatin1Char('1'));
        QCOMPARE(batch->items(), order->items);
        for (const auto &line : order->items) {
            QCOMPARE(line->restaurantOrderKitchenOperationId(), batchId);
            QCOMPARE(line->restaurantOrderItem().sent_to_kitchen_at, std::optional(f->clock().now()));
        }
        QVERIFY(!order->hasItemsNotSentToKitchen());

        // Nothing new: no batch.
        QVERIFY(!await(Access::sendItemsToKitchen(order)));
        // A refused send must not leave an empty batch, neither in memory nor in the table.
        QCOMPARE(order->kitchenReceipts.size(), 1);
        QCOMPARE(rowCount("restaurantOrderKitchenOperation"), 1);

        // The stamps are in the database.
        const auto stored = f->reload(*order);
        for (const auto &line : stored->items) {
            QCOMPARE(line->restaurantOrderKitchenOperationId(), batchId);
        }
        QCOMPARE(stored->kitchenReceipts.first()->items().size(), 2);
    }

    // Once a line is sent, its row keeps the quantity the kitchen was given, and later units
    // collect in additions. quantity() gives the sum: 1 sent plus 2 + 1 added is 4.
    void increasesAfterTheKitchen()
    {
        const auto order = f->newOrder();
        QVERIFY(await(Access::addItem(order, f->product(8))));
        QVERIFY(await(Access::sendToKitchen(order)));
        const auto tea = order->items.first();
        QVERIFY(await(Access::increase(order, 2, tea)));
        QVERIFY(await(Access::increase(order, 1, tea)));
        // Both increases land in one addition, because the first had not been sent when the second
        // came.
        QCOMPARE(tea->additions.size(), 1);
        QCOMPARE(tea->additions.first()->quantity(), 3);
        QCOMPARE(tea->restaurantOrderItem().quantity, std::optional<qint64>(1));
        QCOMPARE(tea->quantity(), 4);
        QVERIFY(order->hasItemsNotSentToKitchen());

        QVERIFY(await(Access::sendItemsToKitchen(order)));
        QCOMPARE(order->kitchenReceipts.size(), 2);
        // The second batch has no whole lines, as tea went out with the first. It carries only the
        // change, which is found under updateItems().
        QCOMPARE(order->kitchenReceipts.last()->items().size(), 0);
        QCOMPARE(order->kitchenReceipts.last()->updateItems(), tea->additions);
        // The first addition now belongs to a sent batch and is closed, so this unit opens a
        // second one.
        QVERIFY(await(Access::increase(order, 1, tea)));
        QCOMPARE(tea->additions.size(), 2);

        // Adding the same product again merges into the sent line as an addition.
        QVERIFY(await(Access::addItem(order, f->product(8), 2)));
        QCOMPARE(order->items.size(), 1);
        QCOMPARE(tea->additions.last()->quantity(), 3);
        // The line's 1, the sent addition's 3 and the open addition's 1 + 2 make 7.
        QCOMPARE(tea->quantity(), 7);
    }

    // After the send, units taken off become a negative entry on the line, tied to a return. The
    // first decrease opens that return, and later ones share it whichever line they come from.
    void decreaseAfterTheKitchenGoesToOneReturn()
    {
        const auto order = f->newOrder();
        QVERIFY(await(Access::addItem(order, f->product(8), 3)));
        QVERIFY(await(Access::addItem(order, f->product(7), 2)));
        QVERIFY(await(Access::sendToKitchen(order)));
        const auto tea = order->items[0];
        const auto platter = order->items[1];

        QVERIFY(await(Access::decrease(order, 1, tea)));
        QCOMPARE(order->returns.size(), 1);
        const auto returnOrder = order->returns.first();
        QVERIFY(!returnOrder->isConfirmed());
        QVERIFY(!returnOrder->wasPaid());
        QCOMPARE(tea->decreases.size(), 1);
        QCOMPARE(tea->decreases.first()->quantity(), -1);
        QCOMPARE(tea->decreases.first()->restaurantOrderReturnId(), returnOrder->restaurantOrderReturn().id);
        QCOMPARE(tea->quantity(), 2);
        QCOMPARE(rowCount("restaurantOrderReturn"), 1);
        QCOMPARE(rowCount("restaurantOrderItemReturn"), 1);

        // Again on the same line: the pending decrease grows; another line: the same return.
        QVERIFY(await(Access::decrease(order, 1, tea)));
        QVERIFY(await(Access::decrease(order, 1, platter)));
        QCOMPARE(order->returns.size(), 1);
        QCOMPARE(tea->decreases.size(), 1);
        QCOMPARE(tea->decreases.first()->quantity(), -2);
        QCOMPARE(returnOrder->returnedItems.size(), 2);
        QCOMPARE(rowCount("restaurantOrderItemReturn"), 2);
        // Tea is down to 3 - 2 = 1 here, so the limit for a decrease is what is left and not the 3
        // first ordered.
        QVERIFY(!await(Access::decrease(order, 2, tea)));

        // After the next kitchen send, a further decrease opens a new return.
        QVERIFY(await(Access::sendItemsToKitchen(order)));
        QVERIFY(await(Access::confirmReturn(returnOrder)));
        // By now the kitchen has the first return's entries and that return is confirmed. This
        // decrease must leave it alone and start a return with one entry of its own.
        QVERIFY(await(Access::decrease(order, 1, tea)));
        QCOMPARE(order->returns.size(), 2);
        QCOMPARE(order->returns.last()->returnedItems.size(), 1);
        QVERIFY(order->returns.last()->restaurantOrderReturn().uuid->endsWith(QLatin1Char('1')));
    }

    // On a paid order the sold quantity stands: quantity() stays 3, and the unit that came back is
    // counted by returnedItemsQuantity() instead.
    void decreaseOnAPaidOrderIsAReturnOfGoods()
    {
        const auto order = f->newOrder();
        QVERIFY(await(Access::addItem(order, f->product(8), 3)));
        QVERIFY(await(Access::sendToKitchen(order)));
        QVERIFY(await(Access::setPaid(order)));
        const auto tea = order->items.first();
        QVERIFY(await(Access::decrease(order, 1, tea)));
        QVERIFY(order->returns.first()->wasPaid());
        QCOMPARE(tea->quantity(), 3);
        QCOMPARE(tea->returnedItemsQuantity(), 1);
        // Tea costs 10. With false the returned unit is taken off, (3 - 1) x 10 = 20; the default
        // gives the receipt as sold, 3 x 10 = 30.
        QCOMPARE(order->calculateReceipt(false).subtotal, 20.0);
        QCOMPARE(order->calculateReceipt().subtotal, 30.0);
    }

    // An online order gets its lines through addOnlineItem() alone. Adding a product by hand,
    // changing a quantity and switching to take-out are all refused.
    void onlineOrdersRefuseQuantityChanges()
    {
        OnlineOrder online;
        online.id = 55;
        online.order_number = QStringLiteral("A-17");
        const auto order = await(Access::createFromOnlineOrder(online));
        QVERIFY(order);
        QVERIFY(!await(Access::addItem(order, f->product(8))));
        OnlineOrderItem item;
        item.product_id = 8;
        item.quantity = 2;
        item.unit_price = 9.5;
        QVERIFY(await(Access::addOnlineItem(order, item)));
        QCOMPARE(order->items.size(), 1);
        QVERIFY(!await(Access::increase(order, 1, order->items.first())));
        QVERIFY(!await(Access::decrease(order, 1, order->items.first())));
        QVERIFY(!await(Access::setTakeOut(order)));
    }

    // The prices of the online item go on the line as they are. Size 3 of product 12 is charged at
    // 9 here, although linePrices shows 10 to 14 for that product.
    void onlineLines()
    {
        OnlineOrder online;
        online.id = 56;
        const auto order = await(Access::createFromOnlineOrder(online));
        OnlineOrderItem item;
        item.product_id = 12;
        item.product_size_id = 3;
        item.quantity = 2;
        item.unit_price = 9.0;
        item.tobacco_tax_value = 1.5;
        item.notes = QStringLiteral("well done");
        OnlineOrderItemSupplementaryOption matching;
        matching.supplementary_option_id = 7;
        matching.product_supplementary_id = 101;
        matching.unit_price = 1.5;
        // Both options carry supplementary_option_id 7, so only product_supplementary_id tells
        // them apart: 101 belongs to the product, 999 does not. The unknown option is dropped and
        // the line is still added.
        OnlineOrderItemSupplementaryOption unknown;
        unknown.supplementary_option_id = 7;
        unknown.product_supplementary_id = 999;
        item.online_order_item_supplements = QList {matching, unknown};
        QVERIFY(await(Access::addOnlineItem(order, item)));
        const auto line = order->items.first();
        QCOMPARE(line->restaurantOrderItem().price, std::optional<double>(9));
        QCOMPARE(line->restaurantOrderItem().original_price, std::optional<double>(9));
        QCOMPARE(line->restaurantOrderItem().tobacco_tax_value, std::optional<double>(1.5));
        QCOMPARE(line->restaurantOrderItem().size_id, std::optional<qint64>(3));
        QCOMPARE(line->supplementaryOptions.size(), 1);
        QCOMPARE(line->supplementaryOptions.first()->restaurantOrderItemSupplementaryOption().price,
            std::optional<double>(1.5));

        // A size the catalogue does not have: no line.
        item.product_size_id = 77;
        // The call reports success although it adds nothing, so a caller that needs the line has
        // to look at the order's items.
        QVERIFY(await(Access::addOnlineItem(order, item)));
        QCOMPARE(order->items.size(), 1);
    }

    void sizeAndOptionChanges()
    {
        const auto order = f->newOrder();
        const auto burger = f->product(12);
        QVERIFY(await(Access::addItem(order, burger, 1, f->size(12, 3), QList {f->option(101)})));
        QVERIFY(await(Access::addItem(order, burger, 1, f->size(12, 4), QList {f->option(102)})));
        const auto first = order->items[0];
        // A sized line needs a size.
        QVERIFY(!await(Access::updateLine(order, first, std::nullopt, 1, {})));
        // A quantity of 0 is refused here, unlike a decrease down to 0, which deletes an unsent
        // line.
        QVERIFY(!await(Access::updateLine(order, first, f->size(12, 4), 0, {})));

        // Made equal to the second line, it is merged into it.
        QVERIFY(await(Access::updateLine(order, first, f->size(12, 4), 2, QList {f->option(102)})));
        // The 2 of the edited line and the 1 of the other make 3. One line goes away together with
        // its option row, which is why both tables are left with a single live row.
        QCOMPARE(order->items.size(), 1);
        QCOMPARE(order->items.first()->quantity(), 3);
        QCOMPARE(rowCount("restaurantOrderItem"), 1);
        QCOMPARE(rowCount("restaurantOrderItemSupplementaryOption"), 1);

        // A line without sizes keeps none and takes the new values.
        QVERIFY(await(Access::addItem(order, f->product(8), 1)));
        const auto tea = order->items.last();
        QVERIFY(await(Access::updateLine(order, tea, std::nullopt, 4, {}, QStringLiteral("hot"))));
        // The given quantity replaces the old one, so 1 becomes 4 and not 5.
        QCOMPARE(tea->restaurantOrderItem().quantity, std::optional<qint64>(4));
        QCOMPARE(tea->restaurantOrderItem().notes, std::optional<QString>(QStringLiteral("hot")));

        // Not once sent to the kitchen.
        QVERIFY(await(Access::sendToKitchen(order)));
        QVERIFY(!await(Access::updateLine(order, tea, std::nullopt, 5, {})));
    }

    // Units of a sent line can only be taken off with decrease(), which leaves an entry behind;
    // deleteLine() would remove the line without a trace.
    void sentLinesAreNeverDeleted()
    {
        const auto order = f->newOrder();
        QVERIFY(await(Access::addItem(order, f->product(8))));
        QVERIFY(await(Access::sendToKitchen(order)));
        QVERIFY(!await(Access::deleteLine(order, order->items.first())));
        QCOMPARE(order->items.size(), 1);
    }

    // The trigger makes the two lines of one send end differently. A line whose stamp could not be
    // saved must not look sent in memory either, or the next send would pass it over.
    void failedKitchenStampIsNotHidden()
    {
        // Saving the stamp of product 7's line fails; product 8's works.
        f->execSql(QStringLiteral("CREATE TRIGGER refuse_stamp BEFORE UPDATE ON restaurantOrderItem "
                                  "WHEN NEW.product_id = 7 AND NEW.sent_to_kitchen_at IS NOT NULL "
                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        ScopedRecordingSink sink;
        const auto order = f->newOrder();
        QVERIFY(await(Access::addItem(order, f->product(8))));
        QVERIFY(await(Access::addItem(order, f->product(7))));
        // The send still succeeds because tea was stamped. That platter was left out shows only in
        // its own state, in hasItemsNotSentToKitchen() and in one logged error.
        QVERIFY(await(Access::sendToKitchen(order)));
        const auto tea = order->items[0];
        const auto platter = order->items[1];
        QVERIFY(tea->isSentToKitchen());
        QVERIFY(!platter->isSentToKitchen());
        QVERIFY(!platter->restaurantOrderKitchenOperationId());
        QCOMPARE(order->kitchenReceipts.first()->items(), QList {tea});
        QVERIFY(order->hasItemsNotSentToKitchen());
        QCOMPARE(sink->logs(ErrorLevel::Error).size(), 1);

        // After a restart the line still waits, and the kitchen got it once.
        const auto stored = f->reload(*order);
        QVERIFY(stored->items[0]->isSentToKitchen());
        QVERIFY(!stored->items[1]->isSentToKitchen());

        // Once saving works again, the next send carries only that line.
        f->execSql(QStringLiteral("DROP TRIGGER refuse_stamp"));
        QVERIFY(await(Access::sendItemsToKitchen(order)));
        QCOMPARE(order->kitchenReceipts.last()->items(), QList {platter});
    }

    // This trigger has no product condition, so no line can be stamped. The batch is then taken
    // back from memory and table and the send returns false, unlike the partly stamped send above.
    void batchWithNothingStampedIsDropped()
    {
        f->execSql(QStringLiteral("CREATE TRIGGER refuse_stamp BEFORE UPDATE ON restaurantOrderItem "
                                  "WHEN NEW.sent_to_kitchen_at IS NOT NULL "
                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        ScopedRecordingSink sink;
        const auto order = f->newOrder();
        QVERIFY(await(Access::addItem(order, f->product(8))));
        QVERIFY(!await(Access::sendToKitchen(order)));
        QVERIFY(order->kitchenReceipts.isEmpty());
        QCOMPARE(rowCount("restaurantOrderKitchenOperation"), 0);
        QVERIFY(!order->items.first()->isSentToKitchen());
    }

    // A decrease of 1 and an increase of 1 meet in the same unsent entry, -1 + 1 = 0. An entry of
    // 0 gives the kitchen nothing to do, so the send is refused and the entry stays unsent.
    void changeBroughtBackToZeroStaysPending()
    {
        const auto order = f->newOrder();
        QVERIFY(await(Access::addItem(order, f->product(8), 2)));
        QVERIFY(await(Access::sendToKitchen(order)));
        const auto tea = order->items.first();
        QVERIFY(await(Access::decrease(order, 1, tea)));
        QVERIFY(await(Access::increase(order, 1, tea)));
        // The pending decrease absorbed the increase.
        QCOMPARE(tea->decreases.size(), 1);
        QCOMPARE(tea->decreases.first()->quantity(), 0);
        QVERIFY(tea->additions.isEmpty());
        QVERIFY(!await(Access::sendItemsToKitchen(order)));
        QVERIFY(!tea->decreases.first()->isSentToKitchen());
        QCOMPARE(order->kitchenReceipts.size(), 1);

        // Rebuilt from the database, it counts as an addition and leaves the return.
        const auto stored = f->reload(*order);
        // A reload sorts the entries anew, and 0 falls on the side of the additions. Code that
        // looks for this entry must not expect it under decreases after a restart.
        QCOMPARE(stored->items.first()->additions.size(), 1);
        QCOMPARE(stored->items.first()->additions.first()->quantity(), 0);
        QVERIFY(stored->items.first()->decreases.isEmpty());
        QVERIFY(stored->returns.first()->returnedItems.isEmpty());
    }
};

// A core application without a GUI is enough for these tests. The moc output is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(OrderLinesTest)
#include "tst_order_lines.moc"
