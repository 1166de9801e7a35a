/*
 * Ties one item line of a deposit to its stored row. Loaded rows are wrapped as they are, new ones
 * only after they have been saved, so a controller made here stands for a stored row.
 */
#include "data/providers/restaurant/insurance/restaurant_insurance_item_controller.h"

RestaurantInsuranceItemController::RestaurantInsuranceItemController(OrderInsuranceItem row)
    : _insuranceItem(std::move(row))
{ }

std::shared_ptr<RestaurantInsuranceItemController> RestaurantInsuranceItemController::_loadFromOldOItem(
    OrderInsuranceItem row)
{
    return std::make_shared<RestaurantInsuranceItemController>(std::move(row));
}

QCoro::Task<std::shared_ptr<RestaurantInsuranceItemController>>
RestaurantInsuranceItemController::_createNewInsuranceItem(
    std::optional<qint64> potId, std::optional<qint64> insuranceId, qint64 quantity)
{
    OrderInsuranceItem row;
    row.orderInsuranceId = insuranceId;
    row.pot_id = potId;
    row.quantity = quantity;
    // Tests whether an id came back, not its value; without one no controller is made and the
    // caller skips the line.
    if (!co_await row.save()) {
        co_return std::shared_ptr<RestaurantInsuranceItemController>();
    }
    co_return std::make_shared<RestaurantInsuranceItemController>(std::move(row));
}

QCoro::Task<bool> RestaurantInsuranceItemController::_deleteItem()
{
    const BoolResult result = co_await _insuranceItem.delete_();
    co_return result.success;
}
