#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

#include <functional>
#include <memory>

class RestaurantOrderController;

// Asks whether the bill is to be returned, with an optional reason that is
// handed to onReason when one was typed; true only for "Return Order".
QCoro::Task<bool> showConfirmCancelDialog(
    std::function<void(const QString &)> onReason, std::shared_ptr<RestaurantOrderController> order);

// Cancels the active order completely after the confirmation: the refund of
// what is not yet returned of a paid order is collected first (nothing
// happens when none is chosen), a delivery-app order is refunded outside the
// station, and the cancellation runs behind the wait page.
QCoro::Task<> onCancelOrder();

// Switches the active order into return-items mode, unless nothing of it has
// been sent yet.
QCoro::Task<> activateReturnItemsOnActiveOrder();
