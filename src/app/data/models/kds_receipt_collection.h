#pragma once

#include "data/models/kds_receipt_item.h"
#include "data/models/sales_channel.h"

#include <QDateTime>
#include <QList>
#include <QString>

class RestaurantOrderKitchenReceiptController;

// A kitchen ticket: one kitchen batch of an order, as it travels to the
// kitchen displays and as they store it.
class KdsReceiptCollection
{
public:
    std::optional<QString> membership_no; // the logged-in staff member's
    std::optional<QString> uuid; // the kitchen batch's
    std::optional<QDateTime> orderCreatedAt;
    std::optional<QDateTime> sentToKitchenAt;
    std::optional<QString> receiptNumber;
    std::optional<QString> orderNumber;
    std::optional<QString> cashierName;
    std::optional<QString> deliveryDriverName;
    std::optional<QString> customerName;
    std::optional<SalesChannel> salesChannel;
    std::optional<qint64> tableId;
    std::optional<qint64> tableDivisionId;
    std::optional<qint64> tableNumber;
    bool isOnlineOrder = false;
    std::optional<QString> notesOnOrder;
    std::optional<QString> pagerNumber;
    QList<KdsReceiptItem> items;

    // Strict except "membership_no", "uuid" and "isOnlineOrder", which are
    // read leniently; a missing or null "items" gives no lines. Throws
    // JsonReadError on a value of the wrong kind anywhere in the ticket.
    static KdsReceiptCollection fromJson(const Json &object);
    // The ticket of one kitchen batch as the order, the catalogue's tables
    // and the session are now: the batch's new lines, then its quantity
    // changes. A dine-in order without an identified table (table 0) reads
    // table 0, division 0 and no number.
    static KdsReceiptCollection fromCollection(const RestaurantOrderKitchenReceiptController &batch);
    Json toJson() const;

    // Every line is done (so also a ticket without lines).
    bool isCompletedByKDS() const;
};
