#pragma once

#include "data/models/payment_method.h"
#include "data/models/restaurant_order_payment.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

// One payment taken at the cashier, over its row: of an order, a return, a
// deposit or a deposit refund, whichever owner id the row carries.
class RestaurantPaymentOperationController
{
public:
    explicit RestaurantPaymentOperationController(RestaurantOrderPayment row);

    const RestaurantOrderPayment &restaurantOrderPayment() const { return _payment; }

    std::optional<qint64> paymentId() const { return _payment.payment_id; }
    // The amount paid with the method: what was handed over less the change.
    double amountPaidWith() const { return _payment.price.value_or(0); }
    std::optional<double> cashInputtedAmount() const { return _payment.cash_inputted_amount; }
    double cashRemainingAmount() const { return _payment.cash_remaining_amount.value_or(0); }

    // A saved payment row for the owner ids given; nothing when all four are
    // absent (nothing is written) or the row could not be saved.
    static QCoro::Task<std::shared_ptr<RestaurantPaymentOperationController>> createNewPaymentItem(
        std::optional<qint64> orderInsuranceId, std::optional<qint64> orderInsuranceRefundId,
        PaymentMethod paymentMethod, std::optional<qint64> restaurantOrderId,
        std::optional<qint64> restaurantOrderReturnId);
    static std::shared_ptr<RestaurantPaymentOperationController> loadFromOldOItem(RestaurantOrderPayment row);

private:
    friend class RestaurantOrderController;
    friend struct RestaurantOrderTestAccess;

    // Cash keeps the amount handed over and the change; a NearPay card its
    // transaction uuid and reference number; any other type only the amount.
    static bool _addInitialiseDataToPayment(RestaurantOrderPayment &row, const PaymentMethod &paymentMethod);
    // Removes the row again (a payment that cannot stand on its own).
    QCoro::Task<bool> deleteRow();

    RestaurantOrderPayment _payment;
};
