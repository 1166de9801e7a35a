#pragma once

#include "data/models/kds_receipt_collection.h"
#include "data/providers/restaurant/printing/layout/print_document.h"
#include "data/providers/restaurant/printing/restaurant_order_item_print_interface.h"

#include <QDateTime>
#include <QImage>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class RestaurantOrderController;

// The documents printed for an order. Each template builds its page and
// yields its image, or none after one error report.
class OrderReceiptTemplates
{
public:
    // The kitchen ticket of a batch's new lines (areNewOrders) or cancelled
    // lines, with the order's header at the batch's send time. Without an
    // order (it is gone) the header prints without the order's details.
    static QCoro::Task<std::optional<QImage>> kitchenOrderItems(bool areNewOrders, PrintItems items,
        std::shared_ptr<const RestaurantOrderController> order, std::optional<QDateTime> sentToKitchenAt);
    // The same ticket from a kitchen display's ticket; its tables are looked
    // up in this station's lists.
    static QCoro::Task<std::optional<QImage>> kitchenOrderItemsForKDS(
        bool areNewOrders, PrintItems items, KdsReceiptCollection ticket);

    // The pages of the two, before rendering.
    static PrintLayout::PrintDocument kitchenOrderItemsDocument(bool areNewOrders, const PrintItems &items,
        const RestaurantOrderController *order, const std::optional<QDateTime> &sentToKitchenAt);
    static PrintLayout::PrintDocument kitchenOrderItemsForKDSDocument(
        bool areNewOrders, const PrintItems &items, const KdsReceiptCollection &ticket);

private:
    struct KitchenReceipt
    {
        bool areNewOrders = true;
        std::optional<QString> cashierName;
        std::optional<QString> customerName;
        std::optional<QString> driverName;
        bool isOnlineOrder = false;
        PrintItems items;
        std::optional<QString> orderNotes;
        std::optional<QString> orderNumber;
        std::optional<QString> pagerNumber;
        std::optional<QString> invoiceNumber;
        std::optional<SalesChannel> salesChannel;
        std::optional<QDateTime> date;
        std::optional<qint64> tableDivisionId;
        std::optional<qint64> tableId;
    };
    static PrintLayout::Element _kitchenReceipt(const KitchenReceipt &receipt);
};
