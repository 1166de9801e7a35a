#include "data/providers/restaurant/insurance/restaurant_insurance_item_controller.h"

RestaurantInsuranceItemController::RestaurantInsuranceItemController(OrderInsuranceItem row)
    : _insuranceItem(std::move(row))
{ }

std::shared_ptr<RestaurantInsuranceItemController> RestaurantInsuranceItemController::_loadFromOldOItem(
    OrderInsuranceItem row)
{
    return std::make_shared<RestaurantInsuranceItemController>(std::move(row));
}
