#include "data/models/kds_receipt_collection.h"

#include "data/models/model_fields.h"

#include <algorithm>

KdsReceiptCollection KdsReceiptCollection::fromJson(const Json &object)
{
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
