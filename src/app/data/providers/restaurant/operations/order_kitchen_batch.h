#pragma once

#include "data/providers/restaurant/printing/kitchen_batch.h"

#include <QList>

#include <memory>

class RestaurantOrderController;
class RestaurantOrderKitchenReceiptController;

// A kitchen batch of an order as kitchen printing reads it.
class OrderKitchenBatch : public KitchenBatch
{
public:
    explicit OrderKitchenBatch(std::shared_ptr<RestaurantOrderKitchenReceiptController> batch);

    // Every batch of the order, oldest first.
    static QList<std::shared_ptr<KitchenBatch>> ofOrder(const RestaurantOrderController &order);

    QList<KitchenTicketLinePtr> items() const override;
    QList<KitchenBatchUpdate> updateItems() const override;
    std::optional<QDateTime> sentToKitchenAt() const override;
    bool isPrinted() const override;
    void setSentToPrinter() override;

    const std::shared_ptr<RestaurantOrderKitchenReceiptController> &batch() const { return m_batch; }

private:
    std::shared_ptr<RestaurantOrderKitchenReceiptController> m_batch;
};
