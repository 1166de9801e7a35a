#pragma once

#include "data/models/restaurant_order_item_return.h"

#include <QDateTime>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class RestaurantOrderItemController;
class RestaurantOrderKitchenReceiptController;

// One signed quantity change of an order line made after the line went to
// the kitchen (an update item), over its row. Positive ones add units;
// negative ones belong to a return order. Pending until it goes to the
// kitchen itself, and only then fixed.
class RestaurantOrderItemUpdateController
    : public std::enable_shared_from_this<RestaurantOrderItemUpdateController>
{
public:
    RestaurantOrderItemUpdateController(
        RestaurantOrderItemReturn row, std::weak_ptr<RestaurantOrderItemController> originalItem);

    const RestaurantOrderItemReturn &restaurantOrderItemReturn() const { return _updateItem; }
    // The line it changes; none once that line is gone.
    std::shared_ptr<RestaurantOrderItemController> originalItem() const { return _originalItem.lock(); }

    // 1 when absent.
    qint64 quantity() const;
    bool wasOrderPaid() const;
    bool isReturn() const { return quantity() < 0; }
    bool isSentToKitchen() const { return _updateItem.sent_to_kitchen_at.has_value(); }
    std::optional<qint64> restaurantOrderKitchenOperationId() const
    {
        return _updateItem.restaurantOrderKitchenOperationId;
    }
    std::optional<qint64> restaurantOrderReturnId() const { return _updateItem.restaurantOrderReturnId; }

    // Refused (false) once sent; otherwise the new quantity is saved.
    QCoro::Task<bool> updateQuantity(qint64 quantity);

private:
    friend class RestaurantOrderItemController;
    friend struct RestaurantOrderTestAccess;

    // Nothing for a quantity of 0 or when the row could not be saved.
    static QCoro::Task<std::shared_ptr<RestaurantOrderItemUpdateController>> _createNewUpdateItem(
        std::shared_ptr<RestaurantOrderItemController> line, qint64 quantity, std::optional<qint64> lineRowId,
        bool wasOrderPaid, std::optional<qint64> restaurantOrderReturnId);
    static std::shared_ptr<RestaurantOrderItemUpdateController> _loadFromOldOUpdateItem(
        RestaurantOrderItemReturn row, std::weak_ptr<RestaurantOrderItemController> line);

    // Stamps a pending change of a quantity other than 0 with the batch and
    // the time and saves it. When the save fails the stamp is taken back, so
    // the change stays pending in memory as it is in the database.
    QCoro::Task<bool> _sendToKitchen(std::optional<qint64> kitchenOperationId, QDateTime time);
    bool isDueForKitchen() const;
    // Refused (false) once sent; otherwise true when the row was deleted.
    QCoro::Task<bool> _deleteUpdateItem();

    RestaurantOrderItemReturn _updateItem;
    std::weak_ptr<RestaurantOrderItemController> _originalItem;
};
