/*
 * Sends orders to the kitchen through the order controllers and checks the ticket that
 * KdsReceiptCollection makes from the resulting batch. Orders are built with OrderFixture and
 * RestaurantOrderTestAccess, sending adds a batch to the order's kitchenReceipts, and
 * fromCollection turns that batch into the ticket, which is compared field by field or as JSON.
 * One test skips the order and builds the rows by hand, to reach values that are absent.
 */
#include "order_fixture.h"

#include "data/models/kds_receipt_collection.h"
#include "data/models/restaurant_order_item.h"
#include "data/models/restaurant_order_item_supplementary_option.h"
#include "data/models/restaurant_order_kitchen_operation.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_item_update_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_supplementary_option_controller.h"

#include <QTest>

using Access = RestaurantOrderTestAccess;

// QTest stores the values of a data column by their meta type, so Json has to be declared as one,
// at global scope, before addColumn and QFETCH use it.
Q_DECLARE_METATYPE(Json)

namespace {

// Waits until the task has finished and returns its result, so each step of an order is complete
// before the next begins.
template<typename T> T await(QCoro::Task<T> task)
{
    return OrderFixture::await(std::move(task));
}

} // namespace

class KitchenTicketTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<OrderFixture> f;

private Q_SLOTS:
    // Each test and each data row gets its own fixture, so orders, stock and the clock start from
    // the same state.
    void init() { f = std::make_unique<OrderFixture>(); }
    void cleanup() { f.reset(); }

    void newLinesThenChanges()
    {
        const auto order = f->newOrder(std::nullopt, *f->table(1));
        QVERIFY(await(Access::addNotes(order, QStringLiteral("birthday"))));
        QVERIFY(await(Access::addPager(order, 8)));
        QVERIFY(await(Access::addItem(order, f->product(8))));
        // The first send confirms the order and takes the tea with it. The batch examined later
        // then holds only what happened after this point.
        QVERIFY(await(Access::sendToKitchen(order)));
        const auto tea = order->items.first();

        // Options are picked by their link to the product: link 101 stands for option 7, and the
        // ticket must carry both ids.
        QVERIFY(await(Access::addItem(
            order, f->product(12), 1, f->size(12, 3), QList {f->option(101)}, QStringLiteral("no salt"))));
        QVERIFY(await(Access::addItem(order, f->product(7))));
        QVERIFY(await(Access::increase(order, 2, tea)));
        QVERIFY(await(Access::decrease(order, 1, tea)));
        // The order is already confirmed, so only the sending step is run again.
        QVERIFY(await(Access::sendItemsToKitchen(order)));
        const auto batch = order->kitchenReceipts.last();

        const KdsReceiptCollection ticket = KdsReceiptCollection::fromCollection(*batch);
        QCOMPARE(ticket.membership_no, std::optional<QString>(QStringLiteral("M-100")));
        QCOMPARE(ticket.cashierName, std::optional<QString>(QStringLiteral("Sara Ali")));
        QCOMPARE(ticket.uuid, batch->restaurantOrderKitchenOperation().uuid);
        QCOMPARE(ticket.sentToKitchenAt, batch->sentToKitchenAt());
        QCOMPARE(ticket.orderCreatedAt, order->restaurantOrder().create_at);
        QCOMPARE(ticket.receiptNumber, order->restaurantOrder().uuid);
        QCOMPARE(ticket.orderNumber, order->restaurantOrder().order_number);
        QCOMPARE(ticket.tableId, std::optional<qint64>(1));
        QCOMPARE(ticket.tableNumber, std::optional<qint64>(11));
        QCOMPARE(ticket.tableDivisionId, std::optional<qint64>(2));
        QCOMPARE(ticket.notesOnOrder, std::optional<QString>(QStringLiteral("birthday")));
        QCOMPARE(ticket.pagerNumber, std::optional<QString>(QStringLiteral("8")));
        QVERIFY(!ticket.isOnlineOrder);
        QVERIFY(!ticket.salesChannel);

        // New lines come first in the order they were added, then the changes to the tea. Its +2
        // and -1 stay separate entries instead of being netted to +1, and the one sent earlier is
        // not repeated.
        QCOMPARE(ticket.items.size(), 4);
        const auto &burger = ticket.items[0];
        QCOMPARE(burger.productId, std::optional<qint64>(12));
        QCOMPARE(burger.categoryId, std::optional<qint64>(3));
        QCOMPARE(burger.sizeId, std::optional<qint64>(3));
        QCOMPARE(burger.quantity, std::optional<qint64>(1));
        QCOMPARE(burger.notesOnItem, std::optional<QString>(QStringLiteral("no salt")));
        QCOMPARE(burger.fullPriceToQuantity, 13.8); // (10 + 2) with VAT
        QCOMPARE(burger.supplementaryOptions.size(), 1);
        QCOMPARE(burger.supplementaryOptions.first().supplementaryOptionId, std::optional<qint64>(7));
        QCOMPARE(burger.supplementaryOptions.first().productSupplementaryId, std::optional<qint64>(101));
        QCOMPARE(burger.supplementaryOptions.first().quantity, std::optional<qint64>(1));
        QCOMPARE(ticket.items[1].productId, std::optional<qint64>(7));
        QCOMPARE(ticket.items[1].fullPriceToQuantity, 115.0);
        QCOMPARE(ticket.items[2].productId, std::optional<qint64>(8));
        QCOMPARE(ticket.items[2].quantity, std::optional<qint64>(2));
        // Two at 10 with 15 percent VAT: 20 × 1.15 = 23.
        QCOMPARE(ticket.items[2].fullPriceToQuantity, 23.0);
        QCOMPARE(ticket.items[3].productId, std::optional<qint64>(8));
        QCOMPARE(ticket.items[3].quantity, std::optional<qint64>(-1));
        // A removal has a negative quantity but a positive price, worked out for the one piece
        // removed: 10 × 1.15 = 11.5.
        QCOMPARE(ticket.items[3].fullPriceToQuantity, 11.5);
        for (const auto &item : ticket.items) {
            QVERIFY(!item.isCompletedByKDS);
            QVERIFY(!item.isGiftItem);
        }
        QVERIFY(!ticket.isCompletedByKDS());

        // The document reads back as written.
        const Json written = ticket.toJson();
        QCOMPARE(JsonText::dumpText(KdsReceiptCollection::fromJson(written).toJson()),
            JsonText::dumpText(written));
        // The minus sign must survive in the JSON, as it is what marks the entry as a removal.
        QCOMPARE(JsonText::dumpText(written["items"][3]["quantity"]), QStringLiteral("-1"));
    }

    // Null and 0 mean different things here. A take-out order has no table values at all, while a
    // table that is not identified has id 0 and division 0 but no number.
    void tableRule_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<Json>("tableId");
        QTest::addColumn<Json>("division");
        QTest::addColumn<Json>("number");
        QTest::newRow("take-out") << 0 << Json() << Json() << Json();
        QTest::newRow("table not identified") << 1 << Json(0) << Json(0) << Json();
        QTest::newRow("a known table") << 2 << Json(1) << Json(2) << Json(11);
    }

    void tableRule()
    {
        QFETCH(int, kind);
        QFETCH(Json, tableId);
        QFETCH(Json, division);
        QFETCH(Json, number);
        const auto order = kind == 0 ? f->newOrder()
            : kind == 1              ? f->newOrder(std::nullopt, Table::nonIdentifiedTable())
                                     : f->newOrder(std::nullopt, *f->table(1));
        QVERIFY(await(Access::addItem(order, f->product(8))));
        QVERIFY(await(Access::sendToKitchen(order)));
        const Json ticket = KdsReceiptCollection::fromCollection(*order->kitchenReceipts.first()).toJson();
        // Compared as text, so a null cannot pass for a 0.
        QCOMPARE(JsonText::dumpText(ticket["tableId"]), JsonText::dumpText(tableId));
        QCOMPARE(JsonText::dumpText(ticket["tableDivisionId"]), JsonText::dumpText(division));
        QCOMPARE(JsonText::dumpText(ticket["tableNumber"]), JsonText::dumpText(number));
    }

    void salesChannelAndGifts()
    {
        const auto order = f->newOrder(*f->channel(5));
        RedeemedProduct redeemed;
        redeemed.id = 70;
        redeemed.code = QStringLiteral("R-70");
        // The five empty arguments are size, options, notes, weight and gift; the redeemed product
        // comes last.
        QVERIFY(await(Access::addItem(order, f->product(8), 1, std::nullopt, std::nullopt, std::nullopt,
            std::nullopt, std::nullopt, redeemed)));
        QVERIFY(await(Access::sendToKitchen(order)));
        const auto ticket = KdsReceiptCollection::fromCollection(*order->kitchenReceipts.first());
        QVERIFY(ticket.salesChannel);
        QCOMPARE(ticket.salesChannel->id, std::optional<qint64>(5));
        QVERIFY(ticket.items.first().isGiftItem);
        QVERIFY(ticket.items.first().isRedeemedProductGift);
        // The product costs 10 before VAT, so 0 shows that redeeming it made the line free. The
        // line is flagged both as a gift and as a redeemed product.
        QCOMPARE(ticket.items.first().fullPriceToQuantity, 0.0);
    }

    void absentValues()
    {
        // A line without a stored quantity, an add-on without ids, a batch
        // without uuid.
        RestaurantOrderItem lineRow;
        // Cleared explicitly, so the row has no quantity whatever the model starts with.
        lineRow.quantity.reset();
        lineRow.price = 10;
        lineRow.tax_value = 15;
        auto line = std::make_shared<RestaurantOrderItemController>(lineRow);
        RestaurantOrderItemSupplementaryOption optionRow;
        optionRow.supplementary_option_id.reset();
        optionRow.product_supplementary_id.reset();
        optionRow.quantity.reset();
        line->supplementaryOptions.append(
            std::make_shared<RestaurantOrderSupplementaryOptionController>(optionRow));
        const KdsReceiptItem item = KdsReceiptItem::fromItem(*line);
        QCOMPARE(item.quantity, std::optional<qint64>());
        // The price is worked out as for one piece, 10 × 1.15 = 11.5, although the quantity itself
        // stays empty and is written as null.
        QCOMPARE(item.fullPriceToQuantity, 11.5);
        // Add-ons are treated differently from the line: missing ids become 0 and a missing
        // quantity becomes 1.
        QCOMPARE(item.supplementaryOptions.first().supplementaryOptionId, std::optional<qint64>(0));
        QCOMPARE(item.supplementaryOptions.first().productSupplementaryId, std::optional<qint64>(0));
        QCOMPARE(item.supplementaryOptions.first().quantity, std::optional<qint64>(1));
        QVERIFY(item.toJson()["quantity"].is_null());

        RestaurantOrderKitchenOperation batchRow;
        const RestaurantOrderKitchenReceiptController batch(batchRow, {});
        const auto ticket = KdsReceiptCollection::fromCollection(batch);
        // The ticket's uuid is set but holds an empty string; it is not an empty optional.
        QCOMPARE(ticket.uuid, std::optional<QString>(QString()));
        QVERIFY(ticket.items.isEmpty());
        // A batch without items counts as completed, since nothing in it is waiting.
        QVERIFY(ticket.isCompletedByKDS());
    }
};

// Runs the tests with a core application and no display; the generated moc code is included below
// for the class defined here.
QTEST_GUILESS_MAIN(KitchenTicketTest)
#include "tst_kitchen_ticket.moc"
