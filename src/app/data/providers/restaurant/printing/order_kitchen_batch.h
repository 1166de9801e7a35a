#pragma once

#include "data/providers/restaurant/printing/kitchen_batch.h"
#include "logic/task_scope.h"

#include <memory>

class RestaurantOrderController;
class RestaurantOrderKitchenReceiptController;

// A kitchen batch of an order as printing reads it: its lines and changes as
// print items. It keeps the order alive while the batch's tickets print.
class OrderKitchenBatch final : public KitchenBatch
{
public:
    OrderKitchenBatch(std::shared_ptr<RestaurantOrderKitchenReceiptController> batch,
        std::shared_ptr<const RestaurantOrderController> order);

    // Every batch of the order, oldest first.
    static QList<std::shared_ptr<KitchenBatch>> ofOrder(
        const std::shared_ptr<RestaurantOrderController> &order);

    std::shared_ptr<const RestaurantOrderController> order() const { return m_order; }
    std::shared_ptr<const RestaurantOrderKitchenReceiptController> batch() const { return m_batch; }

    QList<KitchenTicketLinePtr> items() const override;
    QList<KitchenBatchUpdate> updateItems() const override;
    std::optional<QDateTime> sentToKitchenAt() const override;
    bool isPrinted() const override;
    // Marks the row at once and saves it behind.
    void setSentToPrinter() override;

private:
    std::shared_ptr<RestaurantOrderKitchenReceiptController> m_batch;
    std::shared_ptr<const RestaurantOrderController> m_order;
    // A save still running when the batch goes completes all the same.
    TaskScope m_saves;
};
