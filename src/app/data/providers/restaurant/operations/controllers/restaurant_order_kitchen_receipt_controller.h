#pragma once

#include "data/models/restaurant_order_kitchen_operation.h"

#include <QDateTime>
#include <QList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class RestaurantOrderController;
class RestaurantOrderItemController;
class RestaurantOrderItemUpdateController;

// One kitchen batch of an order: the lines and quantity changes that went to
// the kitchen together. Made once per send; only its printed flag changes.
class RestaurantOrderKitchenReceiptController
    : public std::enable_shared_from_this<RestaurantOrderKitchenReceiptController>
{
public:
    RestaurantOrderKitchenReceiptController(
        RestaurantOrderKitchenOperation row, std::weak_ptr<RestaurantOrderController> order);

    const RestaurantOrderKitchenOperation &restaurantOrderKitchenOperation() const
    {
        return _restaurantOrderKitchenOperation;
    }
    // The order it belongs to (not owned); none once that order is gone.
    std::shared_ptr<RestaurantOrderController> order() const { return _order.lock(); }

    // The order's lines first carried by this batch, in line order.
    QList<std::shared_ptr<RestaurantOrderItemController>> items() const;
    // For each line in turn, its additions then its decreases carried by this batch.
    QList<std::shared_ptr<RestaurantOrderItemUpdateController>> updateItems() const;
    std::optional<QDateTime> sentToKitchenAt() const
    {
        return _restaurantOrderKitchenOperation.sent_to_kitchen_at;
    }
    bool isPrinted() const { return _restaurantOrderKitchenOperation.is_printed.value_or(false); }

    // Marks the batch printed; true when saved.
    QCoro::Task<bool> setSentToPrinter();

    // A saved new batch of the order at the send time, with a version-1 uuid;
    // nothing when the row could not be saved.
    static QCoro::Task<std::shared_ptr<RestaurantOrderKitchenReceiptController>> createNewKitchenCollection(
        std::shared_ptr<RestaurantOrderController> order, QDateTime time);

private:
    friend class RestaurantOrderController;
    friend struct RestaurantOrderTestAccess;

    static std::shared_ptr<RestaurantOrderKitchenReceiptController> _loadFromOldOItem(
        RestaurantOrderKitchenOperation row, std::weak_ptr<RestaurantOrderController> order);
    // Removes the row of a batch that ended up carrying nothing.
    QCoro::Task<bool> deleteRow();

    RestaurantOrderKitchenOperation _restaurantOrderKitchenOperation;
    std::weak_ptr<RestaurantOrderController> _order;
};
