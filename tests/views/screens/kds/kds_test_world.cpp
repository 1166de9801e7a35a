/*
 * Scripts the fake back-end with a small fixed catalogue and builds tickets for the kitchen
 * display to receive. The ids tie the two halves together: category 3, products 10 and 11, size
 * 101 and add-on 30 are served by scriptBackend() and used again in the tickets, so the display
 * can turn them into names. A test scripts the replies first, opens the screen, then sends what
 * ticket() makes from the lines that line() builds.
 */
#include "kds_test_world.h"

#include "logic/json_text.h"
#include "support/fake_backend.h"
#include "support/screen_fixture.h"

namespace {
// Single quotes stand for double ones so the literals need no escapes. No text in them may hold an
// apostrophe, which would end its string early.
Json parse(const char *text)
{
    QString json = QString::fromUtf8(text);
    json.replace(QLatin1Char('\''), QLatin1Char('"'));
    return JsonText::parse(json);
}

QString api(const char *endPoint)
{
    return QStringLiteral("/api/v1/") + QLatin1String(endPoint);
}
} // namespace

namespace KdsTestWorld {

void scriptBackend(ScreenFixture &screen, bool onlineOrdersActive)
{
    FakeBackend &backend = screen.backend();
    backend.setReply(
        "GET", api("windowsAppLinks/latestVersion"), FakeReply::json({{"message", "none"}}, 404));
    Json settings = parse("{'id': 1, 'vat_rate': 15, 'pusher_notifications': false}");
    // Without the flag the key is left out altogether, not set to some inactive value.
    if (onlineOrdersActive) {
        settings["online_order_status"] = "active";
    }
    backend.setReply("GET", api("generalSettings"), FakeReply::json(settings));
    backend.setReply(
        "GET", api("payments"), FakeReply::json(parse("[{'id': 1, 'en_name': 'Cash', 'type': 1}]")));
    backend.setReply("GET", api("categories"), FakeReply::json(parse("[{'id': 3, 'en_name': 'Drinks'}]")));
    // Tea has one size, while Cake has no product_size key at all, so both shapes of product are
    // served.
    backend.setReply("GET", api("cashier/products"),
        FakeReply::json(
            parse("[{'id': 10, 'en_name': 'Tea', 'ar_name': 'شاي', 'category_id': 3, 'product_size': "
                  "[{'id': 101, 'product_id': 10, 'en_size': 'Large', 'ar_size': 'كبير'}]}, "
                  "{'id': 11, 'en_name': 'Cake', 'ar_name': 'كعك', 'category_id': 3}]")));
    backend.setReply(
        "GET", api("supplementary"), FakeReply::json(parse("[{'id': 20, 'en_name': 'Extras'}]")));
    backend.setReply("GET", api("cashier/productSupplementaries"),
        FakeReply::json(parse("[{'id': 30, 'supplementary_option_id': 3, 'product_id': 10, "
                              "'supplementary_option_name': 'حليب', 'supplementary_option_en_name': 'Milk', "
                              "'price': 1}]")));
    for (const char *list : {"departments", "disks", "discounts", "expenseItems", "taxGroups", "loyalty/keys",
             "deliveryWorkers", "pots", "salesChannels"}) {
        backend.setReply("GET", api(list), FakeReply::json(Json::array()));
    }
    // The prefix match answers whatever follows the slash.
    backend.setReply("GET", api("getTerminalData/"), FakeReply::json(parse("{'token': null}")),
        FakeBackend::Match::Prefix);
    backend.setReply("GET", api("checkServerConnection"), FakeReply::json(parse("{'message': 'ok'}")));
    backend.setReply("GET", api("getCashierReceivedOnlineOrders"), FakeReply::json(Json::array()));
}

KdsReceiptItem line(qint64 productId, std::optional<qint64> quantity, std::optional<qint64> weightInGrams,
    std::optional<qint64> sizeId, QList<qint64> addOnIds, QString notes)
{
    // Quantity and weight go in unchecked: tests pass negative quantities for returned lines, and
    // no quantity at all.
    KdsReceiptItem item;
    item.categoryId = 3;
    item.productId = productId;
    item.sizeId = sizeId;
    item.quantity = quantity;
    item.weightInGrams = weightInGrams;
    // Empty notes leave the field at its default instead of storing an empty text.
    if (!notes.isEmpty()) {
        item.notesOnItem = notes;
    }
    for (const qint64 id : addOnIds) {
        KdsReceiptSupplementaryOption addOn;
        addOn.supplementaryOptionId = 3;
        addOn.productSupplementaryId = id;
        addOn.quantity = 1;
        item.supplementaryOptions.append(addOn);
    }
    return item;
}

KdsReceiptCollection ticket(
    const QString &uuid, const QDateTime &sentToKitchenAt, QList<KdsReceiptItem> lines)
{
    KdsReceiptCollection made;
    made.membership_no = QStringLiteral("M-1");
    made.uuid = uuid;
    made.orderCreatedAt = sentToKitchenAt;
    made.sentToKitchenAt = sentToKitchenAt;
    // The last two characters, so "batch-01" gives order number "01".
    made.orderNumber = uuid.right(2);
    made.cashierName = QStringLiteral("Sara Ali");
    made.items = std::move(lines);
    return made;
}

} // namespace KdsTestWorld
