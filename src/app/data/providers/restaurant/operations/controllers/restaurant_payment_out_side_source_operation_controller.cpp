/*
 * Records money that did not pass through the cashier as a saved row, and wraps such rows in
 * controllers. Creation refuses a payment without an order or a return, fills the row, then saves
 * it, and a failed save gives an empty pointer. Loading takes a row as it stands and neither
 * checks nor writes it.
 */
#include "data/providers/restaurant/operations/controllers/restaurant_payment_out_side_source_operation_controller.h"

RestaurantPaymentOutSideSourceOperationController::RestaurantPaymentOutSideSourceOperationController(
    RestaurantOrderPaymentOutSideSource row)
    : _payment(std::move(row))
{ }

bool RestaurantPaymentOutSideSourceOperationController::_addInitialiseDataToPayment(
    RestaurantOrderPaymentOutSideSource &row, std::optional<qint64> paymentMethodId,
    std::optional<double> amount)
{
    row.payment_id = paymentMethodId;
    // The amount is stored as given, with no change deducted. An absent amount stays absent in the
    // row, and amountPaidWith() then reads it as 0.
    row.price = amount;
    return true;
}

QCoro::Task<std::shared_ptr<RestaurantPaymentOutSideSourceOperationController>>
RestaurantPaymentOutSideSourceOperationController::createNewPaymentItem(std::optional<qint64> paymentMethodId,
    std::optional<double> amount, std::optional<qint64> restaurantOrderId,
    std::optional<qint64> restaurantOrderReturnId)
{
    // One owner id is enough; when both are given, both are written to the row.
    if (!restaurantOrderId && !restaurantOrderReturnId) {
        co_return std::shared_ptr<RestaurantPaymentOutSideSourceOperationController>();
    }
    RestaurantOrderPaymentOutSideSource row;
    _addInitialiseDataToPayment(row, paymentMethodId, amount);
    row.restaurantOrderId = restaurantOrderId;
    row.restaurantOrderReturnId = restaurantOrderReturnId;
    if (!co_await row.save()) {
        co_return std::shared_ptr<RestaurantPaymentOutSideSourceOperationController>();
    }
    co_return std::make_shared<RestaurantPaymentOutSideSourceOperationController>(std::move(row));
}

std::shared_ptr<RestaurantPaymentOutSideSourceOperationController>
RestaurantPaymentOutSideSourceOperationController::loadFromOldOItem(RestaurantOrderPaymentOutSideSource row)
{
    return std::make_shared<RestaurantPaymentOutSideSourceOperationController>(std::move(row));
}
