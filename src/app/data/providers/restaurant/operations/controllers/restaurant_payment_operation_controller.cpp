/*
 * Turns a payment method filled in at the cashier into a stored payment row and hands back a
 * controller holding that row. A new payment passes through three steps in a fixed order: its
 * owner ids are checked, its amounts are copied into a fresh row, and the row is saved. A row that
 * is stored already skips these steps and is just wrapped.
 */
#include "data/providers/restaurant/operations/controllers/restaurant_payment_operation_controller.h"

namespace {
constexpr qint64 cashType = 1;
constexpr qint64 nearPayCardType = 4;
} // namespace

RestaurantPaymentOperationController::RestaurantPaymentOperationController(RestaurantOrderPayment row)
    : _payment(std::move(row))
{ }

bool RestaurantPaymentOperationController::_addInitialiseDataToPayment(
    RestaurantOrderPayment &row, const PaymentMethod &paymentMethod)
{
    row.payment_id = paymentMethod.id;
    // Net of the change: 50 handed over with 12.5 remaining stores 37.5. An absent amount counts
    // as 0, so the price is set even when the method carries no amounts.
    row.price = paymentMethod.inputtedAmount.value_or(0) - paymentMethod.remainingAmount.value_or(0);
    if (paymentMethod.type == cashType) {
        row.cash_inputted_amount = paymentMethod.inputtedAmount;
        row.cash_remaining_amount = paymentMethod.remainingAmount;
    } else if (paymentMethod.type == nearPayCardType) {
        row.near_pay_transaction_UUID = paymentMethod.nearPayTransactionUuid;
        row.near_pay_customer_reference_number = paymentMethod.nearPayCustomerReferenceNumber;
        // The link is not taken from the payment method, so a new card payment starts without one.
        row.near_pay_receipt_link.reset();
    }
    return true;
}

QCoro::Task<std::shared_ptr<RestaurantPaymentOperationController>>
RestaurantPaymentOperationController::createNewPaymentItem(std::optional<qint64> orderInsuranceId,
    std::optional<qint64> orderInsuranceRefundId, PaymentMethod paymentMethod,
    std::optional<qint64> restaurantOrderId, std::optional<qint64> restaurantOrderReturnId)
{
    if (!orderInsuranceId && !orderInsuranceRefundId && !restaurantOrderId && !restaurantOrderReturnId) {
        co_return std::shared_ptr<RestaurantPaymentOperationController>();
    }
    RestaurantOrderPayment row;
    _addInitialiseDataToPayment(row, paymentMethod);
    row.orderInsuranceId = orderInsuranceId;
    row.orderInsuranceRefundId = orderInsuranceRefundId;
    row.restaurantOrderId = restaurantOrderId;
    row.restaurantOrderReturnId = restaurantOrderReturnId;
    // The row moves into the controller after the save, so the controller holds the very object
    // that was saved.
    if (!co_await row.save()) {
        co_return std::shared_ptr<RestaurantPaymentOperationController>();
    }
    co_return std::make_shared<RestaurantPaymentOperationController>(std::move(row));
}

std::shared_ptr<RestaurantPaymentOperationController> RestaurantPaymentOperationController::loadFromOldOItem(
    RestaurantOrderPayment row)
{
    return std::make_shared<RestaurantPaymentOperationController>(std::move(row));
}

QCoro::Task<bool> RestaurantPaymentOperationController::deleteRow()
{
    // The copy lives in the coroutine's own frame, so the row being deleted stays valid while the
    // delete is awaited, even if the controller goes away meanwhile. _payment keeps its values
    // afterwards.
    const RestaurantOrderPayment row = _payment;
    const BoolResult result = co_await row.delete_(true);
    co_return result.success;
}
