#pragma once

#include "data/models/restaurant_order_payment_out_side_source.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

// Money received outside the cashier (a delivery application, an online
// order paid online) for an order or a return, over its row.
class RestaurantPaymentOutSideSourceOperationController
{
public:
    explicit RestaurantPaymentOutSideSourceOperationController(RestaurantOrderPaymentOutSideSource row);

    const RestaurantOrderPaymentOutSideSource &restaurantOrderPaymentOutSideSource() const
    {
        return _payment;
    }

    std::optional<qint64> paymentId() const { return _payment.payment_id; }
    double amountPaidWith() const { return _payment.price.value_or(0); }

    // A saved row; nothing when both owner ids are absent (nothing is
    // written) or the row could not be saved.
    static QCoro::Task<std::shared_ptr<RestaurantPaymentOutSideSourceOperationController>>
    createNewPaymentItem(std::optional<qint64> paymentMethodId, std::optional<double> amount,
        std::optional<qint64> restaurantOrderId, std::optional<qint64> restaurantOrderReturnId);
    static std::shared_ptr<RestaurantPaymentOutSideSourceOperationController> loadFromOldOItem(
        RestaurantOrderPaymentOutSideSource row);

private:
    static bool _addInitialiseDataToPayment(RestaurantOrderPaymentOutSideSource &row,
        std::optional<qint64> paymentMethodId, std::optional<double> amount);

    RestaurantOrderPaymentOutSideSource _payment;
};
