/*
 * Builds kitchen tickets from a live kitchen batch and carries them to and from JSON.
 * fromCollection gathers the staff member from the session, the lines from the batch, the header
 * from the order and the table number from the catalogue. The result is a copy of values, so later
 * changes to the order do not reach a ticket already built. toJson and fromJson share one set of
 * keys, and a key changed in one must be changed in the other. Completion is derived from the
 * lines and not stored on the ticket.
 */
#include "data/models/kds_receipt_collection.h"

#include "data/models/catalogue_reader.h"
#include "data/models/model_fields.h"
#include "data/models/table.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_item_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_item_update_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_kitchen_receipt_controller.h"
#include "data/providers/restaurant/operations/order_context.h"

#include <algorithm>

KdsReceiptCollection KdsReceiptCollection::fromJson(const Json &object)
{
    // Checked first, so that the field reads below work on an object.
    ModelFields::requireObject(object, "kitchen ticket");
    KdsReceiptCollection out;
    out.membership_no = ModelFields::text(object, "membership_no");
    out.uuid = ModelFields::text(object, "uuid");
    out.orderCreatedAt = ModelFields::dateTime(object, "orderCreatedAt");
    out.sentToKitchenAt = ModelFields::dateTime(object, "sentToKitchenAt");
    out.receiptNumber = ModelFields::strictText(object, "receiptNumber");
    out.orderNumber = ModelFields::strictText(object, "orderNumber");
    out.cashierName = ModelFields::strictText(object, "cashierName");
    out.deliveryDriverName = ModelFields::strictText(object, "deliveryDriverName");
    out.customerName = ModelFields::strictText(object, "customerName");
    out.salesChannel = ModelFields::nested<SalesChannel>(object, "salesChannel");
    out.tableId = ModelFields::strictInteger(object, "tableId");
    out.tableDivisionId = ModelFields::strictInteger(object, "tableDivisionId");
    out.tableNumber = ModelFields::strictInteger(object, "tableNumber");
    out.isOnlineOrder = ModelFields::truth(object, "isOnlineOrder", false);
    out.notesOnOrder = ModelFields::strictText(object, "notesOnOrder");
    out.pagerNumber = ModelFields::strictText(object, "pagerNumber");
    // The ticket has no "absent" state for its lines, so a missing list becomes an empty one.
    out.items
        = ModelFields::strictObjectList<KdsReceiptItem>(object, "items").value_or(QList<KdsReceiptItem>());
    return out;
}

Json KdsReceiptCollection::toJson() const
{
    Json out = Json::object();
    out["membership_no"] = ModelFields::value(membership_no);
    out["uuid"] = ModelFields::value(uuid);
    out["orderCreatedAt"] = ModelFields::value(orderCreatedAt);
    out["sentToKitchenAt"] = ModelFields::value(sentToKitchenAt);
    out["receiptNumber"] = ModelFields::value(receiptNumber);
    out["orderNumber"] = ModelFields::value(orderNumber);
    out["cashierName"] = ModelFields::value(cashierName);
    out["deliveryDriverName"] = ModelFields::value(deliveryDriverName);
    out["customerName"] = ModelFields::value(customerName);
    out["salesChannel"] = ModelFields::nestedValue(salesChannel);
    out["tableId"] = ModelFields::value(tableId);
    out["tableDivisionId"] = ModelFields::value(tableDivisionId);
    out["tableNumber"] = ModelFields::value(tableNumber);
    out["isOnlineOrder"] = ModelFields::value(isOnlineOrder);
    out["notesOnOrder"] = ModelFields::value(notesOnOrder);
    out["pagerNumber"] = ModelFields::value(pagerNumber);
    out["items"] = ModelFields::list(items);
    return out;
}

bool KdsReceiptCollection::isCompletedByKDS() const
{
    return std::all_of(
        items.cbegin(), items.cend(), [](const KdsReceiptItem &item) { return item.isCompletedByKDS; });
}

// Fills the ticket in two stages: what the batch and the session know, then what needs the order.
// Fields without a source stay empty.
KdsReceiptCollection KdsReceiptCollection::fromCollection(
    const RestaurantOrderKitchenReceiptController &batch)
{
    KdsReceiptCollection out;
    const auto &operation = batch.restaurantOrderKitchenOperation();
    const auto order = batch.order();
    const auto user = OrderContext::current().loggedInUser();
    // Without a logged-in user the ticket is still built, just with no membership number and no
    // cashier name.
    if (user) {
        out.membership_no = user->membership_no;
        out.cashierName = user->fullName();
    }
    // A batch without a uuid gives an empty text here, not an empty optional.
    out.uuid = operation.uuid.value_or(QString());
    out.sentToKitchenAt = operation.sent_to_kitchen_at;
    for (const auto &line : batch.items()) {
        out.items.append(KdsReceiptItem::fromItem(*line));
    }
    // Quantity changes follow the new lines in the same list; a reduction is recognizable by its
    // negative quantity.
    for (const auto &update : batch.updateItems()) {
        out.items.append(KdsReceiptItem::fromUpdateItem(*update));
    }
    // With no order the ticket still carries the batch's uuid, sending time and lines, which were
    // filled above for this reason.
    if (!order) {
        return out;
    }
    const auto &row = order->restaurantOrder();
    out.orderCreatedAt = row.create_at;
    // The receipt number is the order's uuid; the order number is a separate field.
    out.receiptNumber = row.uuid;
    out.orderNumber = row.order_number;
    out.deliveryDriverName = row.delivery_driver_name;
    out.customerName = row.client_name;
    if (const auto channel = order->salesChannel()) {
        out.salesChannel = *channel;
    }
    // An empty table_id does not equal 0, so an order with no table at all takes the other branch
    // and leaves tableId empty.
    if (row.table_id == 0) {
        out.tableId = 0;
        out.tableDivisionId = 0;
    } else {
        if (row.table_id) {
            const auto &tables = CatalogueReader::current().tables();
            // The id is taken from the catalogue match, not from the order. If table 7 has disk_no
            // 12, the ticket gets tableId 7 and tableNumber 12; if no table matches, both stay
            // empty.
            for (const auto &table : tables) {
                // Null entries in the catalogue list are skipped.
                if (table && table->id == row.table_id) {
                    out.tableId = table->id;
                    out.tableNumber = table->disk_no;
                    break;
                }
            }
        }
        // Copied even when the table was not found, so a division may appear without a table id.
        out.tableDivisionId = row.table_division_id;
    }
    // The presence of an online id decides, whatever its value.
    out.isOnlineOrder = row.online_order_id.has_value();
    out.notesOnOrder = row.notes;
    // Stored as a number on the order but as text on the ticket; the check keeps a missing pager
    // empty.
    if (row.pager_number) {
        out.pagerNumber = QString::number(*row.pager_number);
    }
    return out;
}
