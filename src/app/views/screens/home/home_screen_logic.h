#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

#include <memory>

class RestaurantOrderController;

// Starts connecting the push channel (with retries) while a shift is open;
// completes at once.
QCoro::Task<> startNotification();

// Starts one upload of every unsent record and of the stored failed-call
// reports, and does not wait for them.
void periodicallySyncData();

// What the home page restores when it opens: the menu layout, the table map
// of the shift and the kitchen displays' stored confirmations; none awaited.
void firstLoaderInHome();

// The code-push service's periodic check.
void periodicallyCheckForUpdates();

// Completes the accepted online orders that were paid long ago.
void periodicallyCompleteOldAcceptedOnlineOrders();

// A scanned code: the first product of the catalogue whose bar code is the
// code exactly goes through the menu's tap routine; the success alert shows
// only once the line is on the order, "Not Found" when no product has it.
QCoro::Task<> searchForBarCode(QString code);

// Asks, then drops the pairing with the customer display and closes the
// dialog on top; a refusal changes nothing.
QCoro::Task<> disconnectFromClientScreen();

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
