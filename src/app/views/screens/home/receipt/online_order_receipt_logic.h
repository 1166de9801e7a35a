#pragma once

#include "data/models/online_order.h"

#include <qcoro/qcorotask.h>

#include <memory>

class RestaurantOrderController;

// Accepts a sent online order: refused while the local clock is invalid; a
// dine-in order first asks its table (its own section and table chosen in
// advance). The back-end's acceptance and the local order's creation run
// behind the wait page, not awaited. An order the back-end already accepted
// but that has no local order here is accepted again locally only, so that a
// failed creation can be retried.
QCoro::Task<> onAcceptOnlineOrder(OnlineOrder onlineOrder);
// Rejects a new or cancels an accepted online order on the back-end, then
// cancels its local order; one paid at the cashier first collects the
// refund (nothing happens when none is collected).
QCoro::Task<> onCancelOnlineOrder(OnlineOrder onlineOrder);
// Completes an online order that has a local order, paying it first when it
// is unpaid (abandoning the payment completes nothing).
QCoro::Task<> onCompleteOnlineOrder(OnlineOrder onlineOrder);
// "Close": a new online order leaves the panel; an accepted one's tab closes.
void onIgnoreFromOnlineOrder(bool isNewOnlineOrder, std::shared_ptr<RestaurantOrderController> localOrder);
// Opens the delivery location of the order.
QCoro::Task<> onOnlineOrderMap(OnlineOrder onlineOrder);
