/*
 * Presents the kitchen batches of an order to printing as KitchenBatch objects. ofOrder() wraps
 * each batch controller together with its order, and the readers ask the controller again on every
 * call, so no lines are cached here. Marking a batch as sent starts saveMark() in m_saves and does
 * not wait for the save's result.
 */
#include "data/providers/restaurant/printing/order_kitchen_batch.h"

#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_item_update_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_kitchen_receipt_controller.h"
#include "data/providers/restaurant/printing/cashier_print_item_interface.h"
#include "logic/error_tracking.h"
#include "logic/task_scope.h"

namespace {
// Taking the pointer by value keeps the controller alive in the coroutine's frame until the save
// ends, even if the wrapper has gone. A save that returns false is only logged; the caller of
// setSentToPrinter() is not told.
QCoro::Task<void> saveMark(std::shared_ptr<RestaurantOrderKitchenReceiptController> batch)
{
    // The task is made in its own statement: GCC 12 mishandles it as a
    // temporary inside the condition.
    auto saving = batch->setSentToPrinter();
    const bool saved = co_await std::move(saving);
    if (!saved) {
        ErrorTracking::log(
            ErrorLevel::Warning, QStringLiteral("The printed mark of a kitchen batch was not saved"));
    }
}
} // namespace

OrderKitchenBatch::OrderKitchenBatch(std::shared_ptr<RestaurantOrderKitchenReceiptController> batch,
    std::shared_ptr<const RestaurantOrderController> order)
    : m_batch(std::move(batch))
    , m_order(std::move(order))
{ }

QList<std::shared_ptr<KitchenBatch>> OrderKitchenBatch::ofOrder(
    const std::shared_ptr<RestaurantOrderController> &order)
{
    QList<std::shared_ptr<KitchenBatch>> out;
    if (!order) {
        return out;
    }
    // Null entries are dropped here because the other methods dereference m_batch without a check.
    // The order of kitchenReceipts is kept, and a null order gives an empty list.
    for (const auto &batch : order->kitchenReceipts) {
        if (batch) {
            out.append(std::make_shared<OrderKitchenBatch>(batch, order));
        }
    }
    return out;
}

QList<KitchenTicketLinePtr> OrderKitchenBatch::items() const
{
    QList<KitchenTicketLinePtr> out;
    for (const auto &line : m_batch->items()) {
        out.append(CashierPrintItemInterface::fromItem(line));
    }
    return out;
}

QList<KitchenBatchUpdate> OrderKitchenBatch::updateItems() const
{
    QList<KitchenBatchUpdate> out;
    for (const auto &update : m_batch->updateItems()) {
        // The braces fill KitchenBatchUpdate by position: first the quantity from the update's
        // return record, then the print item made from the same update.
        out.append({update->restaurantOrderItemReturn().quantity,
            CashierPrintItemInterface::fromUpdateItem(update)});
    }
    return out;
}

std::optional<QDateTime> OrderKitchenBatch::sentToKitchenAt() const
{
    return m_batch->sentToKitchenAt();
}

bool OrderKitchenBatch::isPrinted() const
{
    return m_batch->isPrinted();
}

void OrderKitchenBatch::setSentToPrinter()
{
    m_saves.start(saveMark(m_batch), QStringLiteral("saving the printed mark of a kitchen batch"));
}
