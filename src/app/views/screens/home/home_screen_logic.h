#pragma once

#include <qcoro/qcorotask.h>

#include <memory>

class RestaurantOrderController;

// Connects the push channel (with retries) while a shift is open.
QCoro::Task<> startNotification();

// Starts one upload of every unsent record and of the stored failed-call
// reports, and does not wait for them.
void periodicallySyncData();

// Restores the menu grid's layout stored for the branch: when the stored
// index differs from the layout shown, the layout is set (0 the menu style,
// anything else the category list) once the current event has been handled.
QCoro::Task<> setHomeMenuViewStyleFromMemory();

// The manual synchronisation: starts the server check (which re-validates
// the local clock) and the code-push check without waiting for them, fetches
// the received online orders when online ordering is active, and reloads the
// restaurant data behind the wait page, shown for at least one second; the
// wait page shows the first error of the reloads. loadAllData adds the
// tables, coupons, sales channels and the other lists. Without
// fetchOnlineOrders (a station that runs no shift, such as the kitchen
// display) the online orders are left alone.
QCoro::Task<> syncData(bool loadAllData, bool reActivateNotifications = false, bool fetchOnlineOrders = true);

// The receipt's pay action. Nothing for a paid, cancelled or empty order or
// one whose every line was returned. An order of a delivery-app channel is
// paid, after a confirmation, as one payment outside the drawer under the
// channel's payment id; any other order opens the payment dialog. Completes
// when that payment or the dialog has finished.
QCoro::Task<> onPay(std::shared_ptr<RestaurantOrderController> order);

// Completes an order made only of gift lines behind the wait page.
QCoro::Task<> onGiftsCheckout(std::shared_ptr<RestaurantOrderController> order);
