/*
 * Builds the kitchen ticket for new or cancelled lines from either of two sources: an order held
 * by a controller, or a kitchen display's ticket. Each source has a document function that copies
 * its values into a KitchenReceipt, and _kitchenReceipt lays out that struct without knowing where
 * it came from, so both tickets look alike. A field added to the struct therefore has to be filled
 * in both functions. The coroutines at the end build the page first and then await its rendering.
 */
#include "data/providers/restaurant/printing/templates/order_receipt_templates.h"

#include "data/models/restaurant_order.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/printing/templates/helpers/helpers.h"
#include "data/providers/restaurant/printing/templates/order_template_common_widgets.h"

using namespace PrintLayout;
using namespace PrintHelpers;

// Stacks the pager number if there is one, the titles, the shared header with its item table, the
// order's notes and a closing "New" or "Canceled".
Element OrderReceiptTemplates::_kitchenReceipt(const KitchenReceipt &receipt)
{
    std::vector<Element> rows;
    if (receipt.pagerNumber) {
        rows.push_back(createText(QStringLiteral("Calling device"), {Alignment::center(), 30, true}));
        rows.push_back(createText(*receipt.pagerNumber, {Alignment::center(), 30}));
        rows.push_back(verticalSpace(30));
    }
    rows.push_back(createText(QStringLiteral("قائمة الطلبات"), {Alignment::center(), 36, true}));
    rows.push_back(createText(QStringLiteral("Order list"), {Alignment::center(), 36, true}));
    rows.push_back(createText(QStringLiteral("Invoice Number: ") + receipt.invoiceNumber.value_or(QString()),
        {Alignment::center(), 18}));
    rows.push_back(verticalSpace(10));

    OrderTemplateCommonWidgets::HeaderArguments header;
    header.cashierName = receipt.cashierName;
    header.customerName = receipt.customerName;
    header.driverName = receipt.driverName;
    header.isOnlineOrder = receipt.isOnlineOrder;
    header.items = receipt.items;
    header.orderNumber = receipt.orderNumber;
    header.date = receipt.date;
    header.salesChannel = receipt.salesChannel;
    // Kitchen tickets carry notes but no prices. Turning prices off also makes the item table use
    // its ticket font sizes and drop both price columns.
    header.showNotes = true;
    header.showPrices = false;
    header.tableDivisionId = receipt.tableDivisionId;
    header.tableId = receipt.tableId;
    // The watermark is drawn behind each cancelled line, in addition to the word at the foot of
    // the ticket.
    header.showCancelledImage = !receipt.areNewOrders;
    rows.push_back(OrderTemplateCommonWidgets::itemsHerderWithTable(header));
    rows.push_back(verticalSpace(10));

    // Notes on the whole order are left out of a cancellation ticket; the notes of single items
    // still print there through showNotes.
    if (receipt.areNewOrders && receipt.orderNotes && !receipt.orderNotes->isEmpty()) {
        rows.push_back(verticalSpace(20));
        rows.push_back(row(
            {column({createText(QStringLiteral("ملاحظات الطلب"), {Alignment::topLeft(), 24}),
                        createText(QStringLiteral("Order's Notes"), {Alignment::topLeft(), 24})},
                 FlexOptions(MainAxisAlignment::Start, CrossAxisAlignment::Start, MainAxisSize::Min)),
                horizontalSpace(15), expanded(createText(*receipt.orderNotes, {Alignment::topLeft(), 24}))},
            CrossAxisAlignment::Start));
    }
    rows.push_back(verticalSpace(10));
    rows.push_back(createText(receipt.areNewOrders ? QStringLiteral("New") : QStringLiteral("Canceled"),
        {Alignment::center(), 34, true}));
    return column(std::move(rows), CrossAxisAlignment::Start);
}

// The order may be null. The ticket then keeps the items, the send time and the cashier, while the
// other fields stay at their defaults: an "Order #" box without a number, and the "Takeaway" line
// because no table is set.
PrintDocument OrderReceiptTemplates::kitchenOrderItemsDocument(bool areNewOrders, const PrintItems &items,
    const RestaurantOrderController *order, const std::optional<QDateTime> &sentToKitchenAt)
{
    KitchenReceipt receipt;
    receipt.areNewOrders = areNewOrders;
    // This is whoever is logged in when the page is built, not a name stored with the order.
    receipt.cashierName = getCashierName();
    receipt.items = items;
    receipt.date = sentToKitchenAt;
    if (order) {
        const RestaurantOrder &row = order->restaurantOrder();
        receipt.customerName = row.client_name;
        receipt.driverName = row.delivery_driver_name;
        // The online order's id is not printed; its presence alone switches the number box to
        // "Online #".
        receipt.isOnlineOrder = row.online_order_id.has_value();
        receipt.orderNumber = row.order_number;
        if (row.pager_number) {
            receipt.pagerNumber = QString::number(*row.pager_number);
        }
        receipt.invoiceNumber = row.uuid;
        // A sales channel takes precedence over the table in the header's type line, so a table
        // set below is then not shown.
        if (const auto channel = order->salesChannel()) {
            receipt.salesChannel = *channel;
        }
        receipt.tableDivisionId = row.table_division_id;
        receipt.tableId = row.table_id;
        receipt.orderNotes = row.notes;
    }
    return createReceipt(_kitchenReceipt(receipt));
}

// Takes everything from the ticket, including the cashier, so neither the session nor an order
// controller is consulted for these fields.
PrintDocument OrderReceiptTemplates::kitchenOrderItemsForKDSDocument(
    bool areNewOrders, const PrintItems &items, const KdsReceiptCollection &ticket)
{
    KitchenReceipt receipt;
    receipt.areNewOrders = areNewOrders;
    receipt.cashierName = ticket.cashierName;
    receipt.customerName = ticket.customerName;
    receipt.driverName = ticket.deliveryDriverName;
    receipt.isOnlineOrder = ticket.isOnlineOrder;
    receipt.items = items;
    receipt.orderNumber = ticket.orderNumber;
    receipt.pagerNumber = ticket.pagerNumber;
    receipt.invoiceNumber = ticket.receiptNumber;
    receipt.salesChannel = ticket.salesChannel;
    receipt.date = ticket.sentToKitchenAt;
    receipt.tableDivisionId = ticket.tableDivisionId;
    receipt.tableId = ticket.tableId;
    receipt.orderNotes = ticket.notesOnOrder;
    return createReceipt(_kitchenReceipt(receipt));
}

// The shared pointer is held by value in the coroutine, which keeps the order alive while the page
// is built from the raw pointer. A null pointer is passed on and handled there.
QCoro::Task<std::optional<QImage>> OrderReceiptTemplates::kitchenOrderItems(bool areNewOrders,
    PrintItems items, std::shared_ptr<const RestaurantOrderController> order,
    std::optional<QDateTime> sentToKitchenAt)
{
    co_return co_await convertDocumentToImage(
        kitchenOrderItemsDocument(areNewOrders, items, order.get(), sentToKitchenAt));
}

// Items and ticket are taken by value, so the coroutine owns what it reads even if the caller's
// copies go away.
QCoro::Task<std::optional<QImage>> OrderReceiptTemplates::kitchenOrderItemsForKDS(
    bool areNewOrders, PrintItems items, KdsReceiptCollection ticket)
{
    co_return co_await convertDocumentToImage(kitchenOrderItemsForKDSDocument(areNewOrders, items, ticket));
}
