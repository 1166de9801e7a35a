/*
 * Wraps the order's kitchen receipt controllers in the interface that kitchen printing reads.
 * Reads go straight to the shared controller, and lines are wrapped anew on each call, so the
 * wrappers hold no amounts or marks of their own.
 */
#include "data/providers/restaurant/operations/order_kitchen_batch.h"

#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_item_update_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_kitchen_receipt_controller.h"
#include "data/providers/restaurant/operations/order_kitchen_ticket_line.h"
#include "logic/detached_task.h"

OrderKitchenBatch::OrderKitchenBatch(std::shared_ptr<RestaurantOrderKitchenReceiptController> batch)
    : m_batch(std::move(batch))
{ }

QList<std::shared_ptr<KitchenBatch>> OrderKitchenBatch::ofOrder(const RestaurantOrderController &order)
{
    QList<std::shared_ptr<KitchenBatch>> batches;
    for (const auto &batch : order.kitchenReceipts) {
        batches.append(std::make_shared<OrderKitchenBatch>(batch));
    }
    return batches;
}

QList<KitchenTicketLinePtr> OrderKitchenBatch::items() const
{
    QList<KitchenTicketLinePtr> lines;
    for (const auto &line : m_batch->items()) {
        lines.append(std::make_shared<OrderKitchenTicketLine>(line));
    }
    return lines;
}

QList<KitchenBatchUpdate> OrderKitchenBatch::updateItems() const
{
    QList<KitchenBatchUpdate> updates;
    // The quantity comes from the update while the line comes from the item it changes, so routing
    // follows the original line.
    for (const auto &update : m_batch->updateItems()) {
        updates.append(
            {update->quantity(), std::make_shared<OrderKitchenTicketLine>(update->originalItem())});
    }
    return updates;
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
    // The controller is a parameter, not a capture: the coroutine's frame keeps its own copy,
    // while captures would die with the lambda when this method returns. The caller does not wait
    // for the save.
    auto save = [](std::shared_ptr<RestaurantOrderKitchenReceiptController> batch) -> QCoro::Task<void> {
        co_await batch->setSentToPrinter();
    };
    startDetached(save(m_batch), QStringLiteral("kitchen batch printed mark"));
}
