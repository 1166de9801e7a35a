/*
 * Represents one batch sent to the kitchen by its saved row and a weak link to the order. The
 * batch keeps no list of its contents: items() and updateItems() search the order's lines on each
 * call for entries stamped with the batch's id. A batch therefore has to be saved before anything
 * can be stamped with it, and it reads as empty once the order is gone.
 */
#include "data/providers/restaurant/operations/controllers/restaurant_order_kitchen_receipt_controller.h"

#include "data/models/restaurant_order_item.h"
#include "data/models/restaurant_order_item_return.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_item_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_item_update_controller.h"
#include "logic/version_one_uuid.h"

RestaurantOrderKitchenReceiptController::RestaurantOrderKitchenReceiptController(
    RestaurantOrderKitchenOperation row, std::weak_ptr<RestaurantOrderController> order)
    : _restaurantOrderKitchenOperation(std::move(row))
    , _order(std::move(order))
{ }

QList<std::shared_ptr<RestaurantOrderItemController>> RestaurantOrderKitchenReceiptController::items() const
{
    QList<std::shared_ptr<RestaurantOrderItemController>> out;
    const auto owner = order();
    const auto id = _restaurantOrderKitchenOperation.id;
    if (!owner || !id) {
        return out;
    }
    for (const auto &line : owner->items) {
        if (line->restaurantOrderKitchenOperationId() == id) {
            out.append(line);
        }
    }
    return out;
}

QList<std::shared_ptr<RestaurantOrderItemUpdateController>>
RestaurantOrderKitchenReceiptController::updateItems() const
{
    QList<std::shared_ptr<RestaurantOrderItemUpdateController>> out;
    const auto owner = order();
    const auto id = _restaurantOrderKitchenOperation.id;
    // The id check matters because two empty optionals compare equal: without it, a batch with no
    // id would claim each change that is still pending.
    if (!owner || !id) {
        return out;
    }
    for (const auto &line : owner->items) {
        // Pointers let both lists be walked in place without copying them; their order here sets
        // the order of the result.
        for (const auto &list : {&line->additions, &line->decreases}) {
            for (const auto &update : *list) {
                if (update->restaurantOrderKitchenOperationId() == id) {
                    out.append(update);
                }
            }
        }
    }
    return out;
}

QCoro::Task<bool> RestaurantOrderKitchenReceiptController::setSentToPrinter()
{
    // Holds the controller until the save has finished, since the row being saved is its member.
    const auto keep = weak_from_this().lock();
    _restaurantOrderKitchenOperation.is_printed = true;
    co_return (co_await _restaurantOrderKitchenOperation.save()).has_value();
}

QCoro::Task<std::shared_ptr<RestaurantOrderKitchenReceiptController>>
RestaurantOrderKitchenReceiptController::createNewKitchenCollection(
    std::shared_ptr<RestaurantOrderController> order, QDateTime time)
{
    if (!order) {
        co_return std::shared_ptr<RestaurantOrderKitchenReceiptController>();
    }
    RestaurantOrderKitchenOperation row;
    row.restaurantOrderId = order->restaurantOrder().id;
    row.uuid = VersionOneUuid::create();
    row.sent_to_kitchen_at = time;
    // A controller is built only after the row is saved, so the caller gets either a stored batch
    // or null. Adding the batch to the order and stamping its lines is left to the caller.
    if (!co_await row.save()) {
        co_return std::shared_ptr<RestaurantOrderKitchenReceiptController>();
    }
    co_return std::make_shared<RestaurantOrderKitchenReceiptController>(std::move(row), order);
}

std::shared_ptr<RestaurantOrderKitchenReceiptController>
RestaurantOrderKitchenReceiptController::_loadFromOldOItem(
    RestaurantOrderKitchenOperation row, std::weak_ptr<RestaurantOrderController> order)
{
    // The contents are found through the order's lines, so the row's own loaded children are
    // dropped before the move instead of being kept as a second copy.
    row.loadedRestaurantOrderItems.reset();
    row.loadedRestaurantOrderItemReturns.reset();
    return std::make_shared<RestaurantOrderKitchenReceiptController>(std::move(row), std::move(order));
}

// Deletes the batch row only; no line or change is unstamped here, which is why the batch should
// carry nothing by then.
QCoro::Task<bool> RestaurantOrderKitchenReceiptController::deleteRow()
{
    const auto keep = weak_from_this().lock();
    const BoolResult result = co_await _restaurantOrderKitchenOperation.delete_(true);
    co_return result.success;
}
