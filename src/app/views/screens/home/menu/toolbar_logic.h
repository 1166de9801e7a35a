#pragma once

#include <qcoro/qcorotask.h>

#include <memory>

class RestaurantOrderController;

// The toolbar actions of the menu panel. Each reads the root context, shows
// its own alert and returns nothing to the button that started it.

// Confirms the active order and sends its new lines to the kitchen behind
// the wait page; an unpaid take-away order goes to payment instead, and a
// pending return of a paid order is first confirmed and its refund collected.
QCoro::Task<> onSendToKitchen();

// Prints the active order's receipt, refused for an empty order, one with a
// line not yet sent to the kitchen, while no cashier printer is set up and
// within 5 seconds of the last print of any order.
void printOrder();
// The 5-second guard shared by every print.
bool printGuardIsHeld();

// The return of a bill: the return-code check when the restaurant asks for
// one, then the choice between full and partial cancellation.
QCoro::Task<> onReturnOrderLogic(std::shared_ptr<RestaurantOrderController> order);

// Openers of the receipt side's dialogs; none waits for its dialog.
void onGift();
void onOpenCoupons();
void onExpenditures();
void showOrdersDialog();
void showOnlineOrdersDialog();
void onSearchLogic();

// The menu drop-down's entries.
void openReportsScreen();
void openInsuranceMenu();
// Opens the cash drawer with the reason of the manual opening: behind the
// drawer code when the restaurant asks for one, and only while a shift is
// open, so that every opening is recorded.
QCoro::Task<> openDrawer();

// The online-order alert dialog, while a shift is open and not paused.
void showOnlineOrdersAlertDialogLogic();
