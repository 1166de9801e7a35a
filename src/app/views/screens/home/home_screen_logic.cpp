/*
 * Holds the actions behind the home page as free functions: start-up loads, periodic jobs, a full
 * data reload, payment and the bar-code search. They fetch their providers through the current
 * build context, so one has to exist when they run; setHomeMenuViewStyleFromMemory() checks for
 * that itself. Background work is either started in the scope of the provider that does it or
 * detached, and its caller does not wait for it. Work the cashier must wait for goes through
 * pushWaitScreen().
 */
#include "views/screens/home/home_screen_logic.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/models/product.h"
#include "data/models/restaurant_settings.h"
#include "data/providers/api_report/api_report_provider.h"
#include "data/providers/client_side/cashier_side_for_client_screen_provider.h"
#include "data/providers/kds/kds_provider_cashier_side.h"
#include "data/providers/notifications/pusher_provider.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_item_controller.h"
#include "data/providers/restaurant/operations/restaurant_online_orders_operation_provider.h"
#include "data/providers/restaurant/operations/restaurant_operation_provider.h"
#include "data/providers/restaurant/operations/tables_provider.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "data/providers/restaurant/sync/restaurant_sync_provider.h"
#include "data/providers/shift/shift_provider.h"
#include "data/providers/shorebird/shorebird_provider.h"
#include "data/providers/time/time_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/home_texts.h"
#include "l10n/texts/payment_texts.h"
#include "logic/clock_timer.h"
#include "logic/copy_of.h"
#include "logic/detached_task.h"
#include "logic/named_periods.h"
#include "logic/task_scope.h"
#include "views/screens/home/menu/home_menu_logic.h"
#include "views/screens/home/menu/home_menu_view_style_notifier.h"
#include "views/screens/home/payment_dialog/payment_dialog.h"
#include "views/widgets/exit_app_confirmation/exit_app_confirmation.h"
#include "views/widgets/toast/app_feedback_handler.h"

#include <QTimer>

using namespace std::chrono_literals;

// Connects the push channel when a shift is active and otherwise does nothing. The connection runs
// in the provider's scope, so awaiting this function does not mean that the channel is up.
QCoro::Task<> startNotification()
{
    BuildContext context = AppNavigationHandler::getBuildContext();
    if (context.read<ShiftProvider>().activeShift()) {
        TaskScope::of(&context.read<PusherProvider>())
            .start(context.read<PusherProvider>().connectToPusherWithTries(),
                QStringLiteral("connecting the push channel"));
    }
    co_return;
}

void periodicallySyncData()
{
    BuildContext context = AppNavigationHandler::getBuildContext();
    // The data sync and the sending of reports are started one after the other, and this function
    // awaits neither.
    context.read<RestaurantSyncProvider>().syncAllDataToServer();
    TaskScope::of(&context.read<ApiReportProvider>())
        .start(context.read<ApiReportProvider>().sendApiReportsToServer(),
            QStringLiteral("sending the failed-call reports"));
}

// Starts three independent loads without waiting, so the page can appear before the menu layout,
// the tables and the kitchen confirmations are there.
void firstLoaderInHome()
{
    BuildContext context = AppNavigationHandler::getBuildContext();
    startDetached(setHomeMenuViewStyleFromMemory(), QStringLiteral("restoring the menu layout"));
    TaskScope::of(&context.read<TablesProvider>())
        .start(context.read<TablesProvider>().loadTablesFromLocalStorage(),
            QStringLiteral("loading the stored table map"));
    TaskScope::of(&context.read<KdsProviderCashierSide>())
        .start(context.read<KdsProviderCashierSide>().loadSavedKDSConfirmationsFromLocalStorage(),
            QStringLiteral("loading the kitchen displays' confirmations"));
}

void periodicallyCheckForUpdates()
{
    AppNavigationHandler::getBuildContext().read<ShorebirdProvider>().periodicallyCheckForUpdates();
}

void periodicallyCompleteOldAcceptedOnlineOrders()
{
    // The context is a parameter and not a capture. A coroutine copies its parameters into its
    // frame, whereas captures stay in the lambda object, which is gone once this function returns
    // while the task may still be running.
    auto complete = [](BuildContext context) -> QCoro::Task<> {
        co_await context.read<RestaurantOnlineOrdersOperationProvider>()
            .periodicallyCompleteOldAcceptedOnlineOrders();
    };
    startDetached(complete(AppNavigationHandler::getBuildContext()),
        QStringLiteral("completing old accepted online orders"));
}

QCoro::Task<> setHomeMenuViewStyleFromMemory()
{
    if (!AppNavigationHandler::hasBuildContext()) {
        co_return;
    }
    const std::optional<int> index
        = co_await AppNavigationHandler::getBuildContext().read<RestaurantProvider>().loadMenuMoodIndex();
    // Nothing stored, or a stored layout equal to the current one, leaves the notifier alone.
    if (!index || *index == int(homeMenuViewStyleNotifier().value())) {
        co_return;
    }
    const HomeMenuViewStyle style = HomeMenuViewStyleNotifier::fromIndex(*index);
    // A zero delay moves the change to a later turn of the event loop, so listeners are not called
    // from inside this coroutine. The style is captured by value because the coroutine has ended
    // by then.
    QTimer::singleShot(
        0, &homeMenuViewStyleNotifier(), [style] { homeMenuViewStyleNotifier().setValue(style); });
}

namespace {
QCoro::Task<std::optional<QString>> reloadRestaurantData(bool loadAllData, bool fetchOnlineOrders)
{
    BuildContext context = AppNavigationHandler::getBuildContext();
    // The wait page stays at least this long, however fast the loads are.
    QCoro::Task<void> minimum
        = ClockTimer::pause(NamedPeriods::get(QStringLiteral("syncData.minimumWait"), 1000ms));
    // Detached, so a slow connection check does not hold up the wait page; the same goes for the
    // update check and the online orders below.
    startDetached(
        [](BuildContext services) -> QCoro::Task<> {
            co_await services.read<TimeProvider>().checkConnectivityToServer();
        }(context),
        QStringLiteral("checking the server connection"));
    TaskScope::of(&context.read<ShorebirdProvider>())
        .start(context.read<ShorebirdProvider>().checkForUpdatesAndInstall(),
            QStringLiteral("checking for a code patch"));
    RestaurantProvider &restaurant = context.read<RestaurantProvider>();
    const std::shared_ptr<const RestaurantSettings> settings = restaurant.restaurantSettings();
    // Settings may be null before they are loaded, in which case the online orders are skipped.
    if (fetchOnlineOrders && settings && settings->isOnlineOrderActive()) {
        startDetached(
            [](BuildContext services) -> QCoro::Task<> {
                co_await services.read<RestaurantOnlineOrdersOperationProvider>()
                    .getCashierReceivedOnlineOrders(true);
            }(context),
            QStringLiteral("fetching the received online orders"));
    }
    // Started before the minimum wait is awaited, so the two overlap. With a minimum of 1000 ms,
    // loads of 400 ms keep the page for about 1000 ms, and loads of 2500 ms for about 2500, not
    // 3500.
    auto loads = restaurant.loadAllRestaurantData(loadAllData);
    co_await std::move(minimum);
    const QList<std::optional<QString>> results = co_await std::move(loads);
    // The first error in list order becomes the result; any later ones are not reported.
    for (const auto &error : results) {
        if (error) {
            co_return copyOf(*error);
        }
    }
    co_return std::nullopt;
}
} // namespace

// Reloads the data behind the wait page. The outcome of the reload is not read here, so the push
// channel is started again, if asked for, even after a failed load.
QCoro::Task<> syncData(bool loadAllData, bool reActivateNotifications, bool fetchOnlineOrders)
{
    co_await AppNavigationHandler::pushWaitScreen(reloadRestaurantData(loadAllData, fetchOnlineOrders));
    if (reActivateNotifications) {
        co_await startNotification();
    }
}

// Takes payment for an order by one of two ways. An ordinary order opens the payment dialog with
// the amount due; a delivery app order needs a confirmation and is then completed as paid from
// outside. The shared pointer is held by value, which keeps the order alive while the dialogs are
// open.
QCoro::Task<> onPay(std::shared_ptr<RestaurantOrderController> order)
{
    // The null test has to come first, as the others use the order. Paid, cancelled and empty
    // orders end here silently.
    if (!order || order->isPaid() || order->isCanceled() || order->items.isEmpty()) {
        co_return;
    }
    bool somethingLeft = false;
    for (const auto &line : order->items) {
        // A line counts when at least one of its items was not returned: 3 sold with 3 returned
        // leaves 0, while 2 sold with 1 returned leaves 1. A single such line is enough.
        somethingLeft = somethingLeft || line->quantity() - line->returnedItemsQuantity() >= 1;
    }
    if (!somethingLeft) {
        co_return;
    }
    const RestaurantOrderReceiptDetails receipt = order->calculateReceipt();
    if (!order->isDeliveryAppOrder()) {
        PaymentDialog *dialog = PaymentDialog::forOrder(order, receipt.amountToPay);
        // The dialog takes over from here, so this path shows no success alert of its own.
        co_await AppNavigationHandler::pushDialog(dialog, false);
        co_return;
    }
    QCoro::Task<bool> question
        = showConfirmAlertDialog(tx(Texts::Payment::confirm), tx(Texts::Payment::paymentThroughDeliveryApp));
    const bool confirmed = co_await std::move(question);
    if (!confirmed) {
        co_return;
    }
    const std::shared_ptr<SalesChannel> channel = order->salesChannel();
    RestaurantOperationProvider::OutsideSourcePayment outside;
    // Without a sales channel the payment id stays empty, and the payment is still sent.
    outside.paymentId = channel ? channel->payment_id : std::nullopt;
    // The whole amount due goes into one outside payment, so nothing is split or left over for the
    // cashier.
    outside.price = receipt.amountToPay;
    auto &operations = AppNavigationHandler::getBuildContext().read<RestaurantOperationProvider>();
    QCoro::Task<std::optional<QString>> payment = operations.completePayment(
        {}, order, false, QList<RestaurantOperationProvider::OutsideSourcePayment> {outside});
    const std::optional<bool> paid = co_await AppNavigationHandler::pushWaitScreen(std::move(payment));
    // Both false and a missing answer skip the success alert.
    if (paid.value_or(false)) {
        AppFeedbackHandler::showSuccessAlert(tx(Texts::Payment::paymentSucceeded));
    }
}

QCoro::Task<> onGiftsCheckout(std::shared_ptr<RestaurantOrderController> order)
{
    if (!order) {
        co_return;
    }
    auto &operations = AppNavigationHandler::getBuildContext().read<RestaurantOperationProvider>();
    // Passes true where onPay() passes false, and names no payments. The outcome is not read, so
    // no alert is shown from here.
    QCoro::Task<std::optional<QString>> checkout = operations.completePayment({}, order, true);
    co_await AppNavigationHandler::pushWaitScreen(std::move(checkout));
}

// Finds the first product whose bar code equals the scanned text exactly, so "0123" does not match
// "123". Products without a bar code are passed over.
QCoro::Task<> searchForBarCode(QString code)
{
    BuildContext context = AppNavigationHandler::getBuildContext();
    std::shared_ptr<Product> found;
    for (const auto &product : context.read<RestaurantProvider>().products()) {
        if (product && product->bar_code && *product->bar_code == code) {
            // Shares ownership of the product, so it stays valid during the await below even if
            // the product list is replaced.
            found = product;
            break;
        }
    }
    if (!found) {
        AppFeedbackHandler::showFailAlert(tx(Texts::Home::notFound));
        co_return;
    }
    const bool added = co_await onProductFromMenuAdded(found);
    // When the product was not added, this function stays silent.
    if (added) {
        AppFeedbackHandler::showSuccessAlert(tx(Texts::Home::productAdded));
    }
}

// Asks first, then starts the disconnect and closes the top page at once, without waiting for the
// disconnect to finish.
QCoro::Task<> disconnectFromClientScreen()
{
    const bool confirmed
        = co_await showConfirmAlertDialog(tx(Texts::Home::confirm), tx(Texts::Home::confirmDisconnect));
    if (!confirmed) {
        co_return;
    }
    // As with the online orders above, the context is passed as a parameter so that it lives in
    // the coroutine's frame.
    auto disconnect = [](BuildContext context) -> QCoro::Task<> {
        co_await context.read<CashierSideForClientScreenProvider>().cashierDisconnectFromClient();
    };
    startDetached(disconnect(AppNavigationHandler::getBuildContext()),
        QStringLiteral("disconnecting the customer display"));
    AppNavigationHandler::popPage();
}
