#include "data/providers/restaurant/insurance/restaurant_insurance_controller.h"

#include "data/models/restaurant_order_payment.h"
#include "data/providers/restaurant/insurance/restaurant_insurance_item_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_payment_operation_controller.h"

RestaurantInsuranceController::RestaurantInsuranceController(OrderInsurance row)
    : _orderInsurance(std::move(row))
{ }

RestaurantInsuranceController::~RestaurantInsuranceController() = default;

std::shared_ptr<RestaurantInsuranceController> RestaurantInsuranceController::loadFromOldOItem(
    const OrderInsurance &row)
{
    OrderInsurance own = row;
    own.loadedRestaurantOrderPayments.reset();
    own.loadedOrderInsuranceItems.reset();
    own.loadedRestaurantOrder.reset();
    auto made = std::make_shared<RestaurantInsuranceController>(std::move(own));
    if (row.loadedRestaurantOrderPayments) {
        for (const auto &payment : *row.loadedRestaurantOrderPayments) {
            if (payment) {
                made->payments.append(RestaurantPaymentOperationController::loadFromOldOItem(*payment));
            }
        }
    }
    if (row.loadedOrderInsuranceItems) {
        for (const auto &item : *row.loadedOrderInsuranceItems) {
            if (item) {
                made->insuranceItems.append(RestaurantInsuranceItemController::_loadFromOldOItem(*item));
            }
        }
    }
    return made;
}

QCoro::Task<bool> RestaurantInsuranceController::_setPaidStatus()
{
    const auto keep = weak_from_this().lock();
    _orderInsurance.is_paid = true;
    co_return (co_await _orderInsurance.save()).has_value();
}
