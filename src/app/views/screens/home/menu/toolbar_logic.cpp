/*
 * Runs the toolbar and menu actions against the active order, the open shift and the restaurant
 * settings. Each action reads its providers through the root context, tests its preconditions and
 * leaves early with an alert or silently, then either awaits the work or starts it detached.
 * Sending to the kitchen is the longest path: it may turn to payment, or gather a cancel reason
 * and a refund before anything is stored. Printing shares one timer across all orders, so a print
 * of one order also holds back the next order's print.
 */
#include "views/screens/home/menu/toolbar_logic.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/models/restaurant_order.h"
#include "data/models/restaurant_settings.h"
#include "data/models/shift.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_item_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_return_controller.h"
#include "data/providers/restaurant/operations/restaurant_operation_provider.h"
#include "data/providers/restaurant/printing/restaurant_printing_provider.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "data/providers/shift/shift_provider.h"
#include "data/providers/time/time_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/toolbar_texts.h"
#include "logic/clock_timer.h"
#include "logic/detached_task.h"
#include "logic/named_periods.h"
#include "views/screens/home/coupons/coupons_dialog.h"
#include "views/screens/home/expenditures/expenditures_dialog.h"
#include "views/screens/home/gift/gift_code_screen.h"
#include "views/screens/home/home_screen_logic.h"
#include "views/screens/home/insurance_dialog/insurance_menu.h"
#include "views/screens/home/menu/cancel_order_logic.h"
#include "views/screens/home/menu/choose_cancel_mood.h"
#include "views/screens/home/menu/code_checks_logic.h"
#include "views/screens/home/menu/collect_only_payment.h"
#include "views/screens/home/menu/drawer_code_dialog.h"
#include "views/screens/home/menu/home_menu.h"
#include "views/screens/home/menu/invalid_local_time_dialog.h"
#include "views/screens/home/menu/online_order_alert_dialog.h"
#include "views/screens/home/menu/reports/reports_screen.h"
#include "views/screens/home/menu/search_products_dialog.h"
#include "views/screens/home/orders_dialog/orders_dialog.h"
#include "views/widgets/toast/app_feedback_handler.h"
#include "views/widgets/toast/toast.h"

#include <QCoreApplication>
#include <QPointer>

#include <cmath>

using namespace std::chrono_literals;

namespace {

// Fetched anew on each call, so a coroutine that resumes after a wait reads the context of that
// moment and not one saved earlier.
BuildContext context()
{
    return AppNavigationHandler::getBuildContext();
}

// One slot for the whole program: while its delay runs, printing is refused.
ClockTimer &printGuard()
{
    // The timer is a child of the application object and is deleted with it. QPointer then turns
    // null, where a plain static pointer would dangle.
    static QPointer<ClockTimer> guard;
    if (!guard) {
        guard = new ClockTimer(QCoreApplication::instance());
        // One start holds the guard for one period and then lets go by itself; no code here has to
        // stop it.
        guard->setSingleShot(true);
    }
    return *guard;
}

// A line is sent when it went to the kitchen and so did every later change
// of its quantity.
bool everyLineIsSent(const RestaurantOrderController &order)
{
    for (const auto &line : order.items) {
        if (!line->isSentToKitchen() || line->hasUpdateItemsNotSentToKitchen()) {
            return false;
        }
    }
    // An order without lines gets here too and counts as sent, so printOrder turns the empty order
    // away before it asks.
    return true;
}

// The first return not yet confirmed that was made on a paid order.
std::shared_ptr<RestaurantOrderReturnController> pendingReturn(const RestaurantOrderController &order)
{
    for (const auto &item : order.returns) {
        if (item && !item->isConfirmed() && item->wasPaid()) {
            return item;
        }
    }
    return nullptr;
}

// Stores the refund payments first, then the reason, and sends last, so the return is complete
// before the order goes out. The parameters are taken by value because the coroutine keeps running
// after its caller's statement ends. With no pending return both stores are skipped and only the
// sending is left.
QCoro::Task<std::optional<QString>> storeRefundAndSend(std::shared_ptr<RestaurantOrderController> order,
    std::shared_ptr<RestaurantOrderReturnController> returnOrder, QList<PaymentMethod> refund,
    std::optional<QString> reason, bool clearActiveOrderAfter)
{
    auto &operations = context().read<RestaurantOperationProvider>();
    if (returnOrder && !refund.isEmpty()) {
        co_await operations.addPaymentMethodsOnReturnOrders(refund, returnOrder);
    }
    if (returnOrder && reason) {
        co_await operations.addReturnReasonOnReturnOrder(*reason, returnOrder);
    }
    std::optional<QString> result
        = co_await operations.sendOrderToKitchen(order, true, clearActiveOrderAfter);
    co_return result;
}

void openDialog(QWidget *dialog, bool barrierDismissible = true)
{
    // The widget and the flag go in as parameters, not captures: a coroutine copies its parameters
    // into its own frame, while the lambda's captures would die with the temporary at the end of
    // this statement.
    startDetached(
        [](QWidget *shown, bool dismissible) -> QCoro::Task<> {
            co_await AppNavigationHandler::pushDialog(shown, dismissible);
        }(dialog, barrierDismissible),
        QStringLiteral("a dialog of the menu"));
}

void openOrdersDialog(OrdersDialogType type)
{
    openDialog(new OrdersDialog(type, OrdersDialogFilter::all));
}

} // namespace

QCoro::Task<> onSendToKitchen()
{
    auto &operations = context().read<RestaurantOperationProvider>();
    std::shared_ptr<RestaurantOrderController> order = operations.activeOrder();
    if (!order) {
        toast::showFailAlert(tx(Texts::Toolbar::noActiveOrder), toast::centrePosition);
        co_return;
    }
    // An order whose take-away flag is absent counts as not take-away, so it skips the payment
    // branch and goes on to the kitchen.
    const bool takeOut = order->restaurantOrder().is_take_out.value_or(false);
    if (takeOut && !order->isPaid() && !order->willBePaidLater() && !order->isDeliveryOrder()) {
        // Payment sends the lines itself once it completes.
        startDetached(onPay(order), QStringLiteral("paying an order"));
        co_return;
    }
    std::shared_ptr<RestaurantOrderReturnController> returnOrder = pendingReturn(*order);
    QList<PaymentMethod> refund;
    // The box is shared with the dialog's callback, so the callback writes to live memory however
    // long the dialog holds on to it. It stays empty when no confirmation is needed.
    auto reason = std::make_shared<std::optional<QString>>();
    // The refund is collected here only when the return has no payments yet and the order did not
    // come from a delivery app. Otherwise the refund list and the reason stay empty, and
    // storeRefundAndSend passes over both.
    if (returnOrder && returnOrder->payments.isEmpty() && !order->isDeliveryAppOrder()) {
        auto keepReason = [reason](const QString &text) { *reason = text; };
        const bool confirmed = co_await showConfirmCancelDialog(keepReason, order);
        if (!confirmed) {
            co_return;
        }
        // The collected amount must be positive whichever sign the return's receipt carries: an
        // amount to pay of -23 is asked for as 23.
        const double amount = std::abs(returnOrder->calculateReceipt().amountToPay);
        auto collecting
            = collectOnlyPayment(Texts::Toolbar::refundOrder, amount, returnOrder->globalUuid(), true);
        refund = co_await std::move(collecting);
        // No payment method means the refund was not collected. Leaving before storeRefundAndSend
        // keeps the reason from being stored and the lines from being sent without it.
        if (refund.isEmpty()) {
            co_return;
        }
    }
    // The last argument asks for the active order to be cleared afterwards; a take-away order
    // passes false here.
    auto sending = storeRefundAndSend(order, returnOrder, refund, *reason, !takeOut);
    const std::optional<bool> sent = co_await AppNavigationHandler::pushWaitScreen(std::move(sending));
    if (sent.value_or(false)) {
        AppFeedbackHandler::showSuccessAlert(tx(Texts::Toolbar::sentToKitchen));
        HomeMenu::onBack();
    }
}

bool printGuardIsHeld()
{
    return printGuard().isActive();
}

void printOrder()
{
    auto &operations = context().read<RestaurantOperationProvider>();
    std::shared_ptr<RestaurantOrderController> order = operations.activeOrder();
    if (!order) {
        toast::showFailAlert(tx(Texts::Toolbar::noActiveOrder), toast::centrePosition);
        return;
    }
    // Must come before the check for unsent lines, which an empty order would pass.
    if (order->items.isEmpty()) {
        toast::showMessageToast(tx(Texts::Toolbar::addItemsToReceipt));
        return;
    }
    if (!everyLineIsSent(*order)) {
        toast::showMessageToast(tx(Texts::Toolbar::mustSendToKitchenBeforePrinting));
        return;
    }
    // A refused press only reads the timer and does not restart it. After a print at 0 s, a press
    // at 3 s is refused and one at 6 s goes through, because the 5 s still count from the print.
    if (printGuard().isActive()) {
        AppFeedbackHandler::showFailAlert(tx(Texts::Toolbar::waitBeforePrintingAgain));
        return;
    }
    // A receipt that no printer would take is not reported as sent.
    if (context().read<RestaurantPrintingProvider>().cashierPrinters().isEmpty()) {
        AppFeedbackHandler::showFailAlert(tx(Texts::Toolbar::noCashierPrinter));
        return;
    }
    // Started before the detached print and only after all refusals: a quick second press already
    // finds the guard held, while a press refused for a missing printer costs no waiting time.
    printGuard().start(NamedPeriods::get(QStringLiteral("printOrder.guard"), 5s));
    AppFeedbackHandler::showSuccessAlert(tx(Texts::Toolbar::sentToPrinter));
    // The alert above tells that the receipt was handed over; the print itself may still be
    // running. The shared pointer passed as a parameter keeps this order alive until it is done,
    // even if another order becomes active meanwhile.
    startDetached(
        [](std::shared_ptr<RestaurantOrderController> printed) -> QCoro::Task<> {
            co_await context().read<RestaurantOperationProvider>().printOrderReceipt(printed, true);
        }(order),
        QStringLiteral("printing an order"));
}

QCoro::Task<> onReturnOrderLogic(std::shared_ptr<RestaurantOrderController> order)
{
    // Stays true when there are no settings or no return code is set, so the choice of
    // cancellation opens without a code.
    bool allowed = true;
    const auto &settings = context().read<RestaurantProvider>().restaurantSettings();
    if (settings && settings->return_code) {
        allowed = co_await checkReturnCodeFromServerWithDialog();
    }
    if (allowed && order) {
        co_await AppNavigationHandler::pushDialog(new ChooseCancelMood(order));
    }
}

void onGift()
{
    // The gift screen opens only while the local time is valid; otherwise the user gets the dialog
    // about the time in its place.
    if (context().read<TimeProvider>().isLocalTimeValid()) {
        openDialog(new GiftCodeScreen);
    } else {
        openDialog(new InvalidLocalTimeDialog);
    }
}

void onOpenCoupons()
{
    // The false keeps a click outside the dialog from dismissing it.
    openDialog(new CouponsDialog, false);
}

void onExpenditures()
{
    openDialog(new ExpendituresDialog);
}

void showOrdersDialog()
{
    openOrdersDialog(OrdersDialogType::normalOrders);
}

void showOnlineOrdersDialog()
{
    openOrdersDialog(OrdersDialogType::onlineOrders);
}

void onSearchLogic()
{
    openDialog(new SearchProductsDialog);
}

void openReportsScreen()
{
    openDialog(new ReportsScreen, false);
}

void openInsuranceMenu()
{
    openDialog(new InsuranceMenu);
}

QCoro::Task<> openDrawer()
{
    // Every opening leaves a drawer record, and a record needs a shift.
    if (!context().read<ShiftProvider>().activeShift()) {
        AppFeedbackHandler::showFailAlert(tx(Texts::Toolbar::noShiftForDrawer));
        co_return;
    }
    const auto &settings = context().read<RestaurantProvider>().restaurantSettings();
    std::optional<QString> notes;
    // Missing settings count as a drawer code being required, so settings that have not been
    // loaded never skip the dialog.
    if (!settings || settings->activate_drawer) {
        // Shared with the dialog's callback and read after the dialog closes. If the dialog goes
        // away without calling back, both values are still empty.
        auto received = std::make_shared<std::pair<std::optional<QString>, std::optional<QString>>>();
        auto *dialog = new DrawerCodeDialog([received](const QString &code, const QString &inputtedNotes) {
            received->first = code;
            received->second = inputtedNotes;
        });
        co_await AppNavigationHandler::pushDialog(dialog);
        // No code, or an empty one, means the opening was given up, so it ends without an alert.
        if (!received->first || received->first->isEmpty()) {
            co_return;
        }
        notes = received->second;
        // Asked again because the shift may have ended while the dialog was open, and the first
        // check was made before that wait.
        if (!context().read<ShiftProvider>().activeShift()) {
            AppFeedbackHandler::showFailAlert(tx(Texts::Toolbar::noShiftForDrawer));
            co_return;
        }
    }
    // When no dialog was needed the notes are absent, which is not the same as empty notes typed
    // into the dialog.
    startDetached(
        [](std::optional<QString> text) -> QCoro::Task<> {
            co_await context().read<RestaurantPrintingProvider>().senOpenDrawerCommands(
                OpenDrawerReasons::manualMoreButton, text);
        }(notes),
        QStringLiteral("opening the drawer"));
}

void showOnlineOrdersAlertDialogLogic()
{
    const auto &shift = context().read<ShiftProvider>().activeShift();
    // Both cases leave without an alert, unlike openDrawer, which tells the user that a shift is
    // missing.
    if (!shift || shift->status_index == 1) {
        return;
    }
    openDialog(new OnlineOrderAlertDialog, false);
}
