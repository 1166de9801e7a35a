/*
 * Wraps the row of one quantity change and uses the row's kitchen stamp as its only state. A
 * change starts from a newly saved row or a loaded one, can be edited or deleted while unstamped,
 * and is refused both once _sendToKitchen() has stamped it. The line is held weakly, so a change
 * does not keep its line alive.
 */
#include "data/providers/restaurant/operations/controllers/restaurant_order_item_update_controller.h"

#include "logic/error_tracking.h"
#include "logic/json_text.h"

RestaurantOrderItemUpdateController::RestaurantOrderItemUpdateController(
    RestaurantOrderItemReturn row, std::weak_ptr<RestaurantOrderItemController> originalItem)
    : _updateItem(std::move(row))
    , _originalItem(std::move(originalItem))
{ }

qint64 RestaurantOrderItemUpdateController::quantity() const
{
    return _updateItem.quantity.value_or(1);
}

bool RestaurantOrderItemUpdateController::wasOrderPaid() const
{
    return _updateItem.was_order_paid.value_or(false);
}

QCoro::Task<bool> RestaurantOrderItemUpdateController::updateQuantity(qint64 quantity)
{
    // Keeps the object alive across the co_await in case its last owner lets go during the save.
    // Unlike shared_from_this(), this gives null instead of throwing when no shared_ptr owns the
    // object.
    const auto keep = weak_from_this().lock();
    if (isSentToKitchen()) {
        co_return false;
    }
    _updateItem.quantity = quantity;
    co_return (co_await _updateItem.save()).has_value();
}

QCoro::Task<std::shared_ptr<RestaurantOrderItemUpdateController>>
RestaurantOrderItemUpdateController::_createNewUpdateItem(std::shared_ptr<RestaurantOrderItemController> line,
    qint64 quantity, std::optional<qint64> lineRowId, bool wasOrderPaid,
    std::optional<qint64> restaurantOrderReturnId)
{
    if (quantity == 0) {
        co_return std::shared_ptr<RestaurantOrderItemUpdateController>();
    }
    RestaurantOrderItemReturn row;
    row.restaurantOrderItemId = lineRowId;
    row.quantity = quantity;
    row.was_order_paid = wasOrderPaid;
    row.restaurantOrderReturnId = restaurantOrderReturnId;
    if (!co_await row.save()) {
        co_return std::shared_ptr<RestaurantOrderItemUpdateController>();
    }
    co_return std::make_shared<RestaurantOrderItemUpdateController>(std::move(row), line);
}

std::shared_ptr<RestaurantOrderItemUpdateController>
RestaurantOrderItemUpdateController::_loadFromOldOUpdateItem(
    RestaurantOrderItemReturn row, std::weak_ptr<RestaurantOrderItemController> line)
{
    return std::make_shared<RestaurantOrderItemUpdateController>(std::move(row), std::move(line));
}

// An absent quantity is due because it reads as 1, and -2 is due as well; only an explicit 0 is
// held back.
bool RestaurantOrderItemUpdateController::isDueForKitchen() const
{
    return !isSentToKitchen() && (!_updateItem.quantity || *_updateItem.quantity != 0);
}

QCoro::Task<bool> RestaurantOrderItemUpdateController::_sendToKitchen(
    std::optional<qint64> kitchenOperationId, QDateTime time)
{
    const auto keep = weak_from_this().lock();
    if (!isDueForKitchen()) {
        co_return false;
    }
    // Stamped before the save so the stamp is written with the row, and so an updateQuantity() or
    // _deleteUpdateItem() call arriving during the wait is already refused.
    _updateItem.sent_to_kitchen_at = time;
    _updateItem.restaurantOrderKitchenOperationId = kitchenOperationId;
    if (co_await _updateItem.save()) {
        co_return true;
    }
    // isDueForKitchen() made sure there was no send time before, so clearing it makes the change
    // due again for a later attempt.
    _updateItem.sent_to_kitchen_at.reset();
    _updateItem.restaurantOrderKitchenOperationId.reset();
    ErrorTracking::log(ErrorLevel::Error, QStringLiteral("Kitchen stamp of an update item not saved"),
        {{"updateItemId", _updateItem.id ? Json(*_updateItem.id) : Json()},
            {"kitchenOperationId", kitchenOperationId ? Json(*kitchenOperationId) : Json()}});
    co_return false;
}

QCoro::Task<bool> RestaurantOrderItemUpdateController::_deleteUpdateItem()
{
    const auto keep = weak_from_this().lock();
    if (isSentToKitchen()) {
        co_return false;
    }
    const BoolResult result = co_await _updateItem.delete_();
    co_return result.success;
}
