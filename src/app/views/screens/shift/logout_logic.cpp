/*
 * Runs the ways out of a staff session. logoutAndExit first brings an open shift to its end, and
 * any step of that which fails or is declined stops the whole logout; logoutAfterUnauthenticated
 * skips the shift and goes to the login page. Both share _logout, which winds down the session's
 * services, calls the back-end and clears the data in memory when no error comes back. The state
 * lives in providers read from the build context, and the page shown afterwards follows from what
 * the authorization provider still holds.
 */
#include "views/screens/shift/logout_logic.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/providers/authorization/authorization_provider.h"
#include "data/providers/client_side/cashier_side_for_client_screen_provider.h"
#include "data/providers/kds/kds_provider.h"
#include "data/providers/kds/kds_provider_cashier_side.h"
#include "data/providers/near_pay/near_pay_provider.h"
#include "data/providers/notifications/pusher_provider.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/restaurant_online_orders_operation_provider.h"
#include "data/providers/restaurant/operations/restaurant_operation_provider.h"
#include "data/providers/restaurant/operations/tables_provider.h"
#include "data/providers/restaurant/printing/restaurant_printing_provider.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "data/providers/shift/shift_provider.h"
#include "data/providers/synchronization/local_synchronization_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/shift_texts.h"
#include "logic/copy_of.h"
#include "logic/detached_task.h"
#include "logic/task_scope.h"
#include "views/screens/home/home_screen_logic.h"
#include "views/screens/home/orders_dialog/orders_dialog.h"
#include "views/screens/kds/kds_screen.h"
#include "views/screens/login/login_screen.h"
#include "views/screens/payment_terminal/payment_terminal_screen.h"
#include "views/screens/shift/close_orders_error_dialog.h"
#include "views/screens/shift/confirm_shift_exit.h"
#include "views/screens/shift/start_employee_shift_logic.h"
#include "views/screens/shift/start_employee_shift_screen.h"
#include "views/widgets/toast/app_feedback_handler.h"

#include <memory>

namespace {

// Clears what the session held in memory; what is stored stays for the
// next login.
void _clearDataAfterLogout()
{
    const BuildContext context = AppNavigationHandler::getBuildContext();
    // The two kitchen deletions are started in their providers' own scopes and not awaited, so the
    // clears below do not wait for them to end.
    TaskScope::of(&context.read<KdsProviderCashierSide>())
        .start(context.read<KdsProviderCashierSide>().deleteKDSConfirmations(),
            QStringLiteral("kitchen confirmations at logout"));
    TaskScope::of(&context.read<KdsProvider>())
        .start(context.read<KdsProvider>().deleteKDSReceipts(), QStringLiteral("kitchen tickets at logout"));
    context.read<RestaurantProvider>().clearRestaurantData();
    context.read<RestaurantOnlineOrdersOperationProvider>().clearData();
    context.read<RestaurantOperationProvider>().clearOrders();
    context.read<TablesProvider>().clearAllTables();
    context.read<RestaurantPrintingProvider>().clearLocalPrinters();
}

// The clear is awaited before the sync, so the connected devices are updated after this station
// has dropped its order.
QCoro::Task<void> forgetDeviceOrder()
{
    auto &network = AppNavigationHandler::getBuildContext().read<LocalSynchronizationProvider>();
    co_await network.clearDeviceOrder();
    co_await network.syncUpdatesWithConnectedDevicesOnly();
}

QCoro::Task<void> completeOnlineOrders()
{
    co_await AppNavigationHandler::getBuildContext()
        .read<RestaurantOnlineOrdersOperationProvider>()
        .completeAllOnlineOrders();
}

// Logs out on the back-end and stops what ran for the session; none when
// the back-end ended the session, else its error text.
QCoro::Task<std::optional<QString>> _logout()
{
    const BuildContext context = AppNavigationHandler::getBuildContext();
    periodicallySyncData();
    // These steps are awaited one by one ahead of the logout call, so the terminal, the push
    // channel and the online orders are dealt with before the back-end is asked to end the
    // session.
    co_await context.read<NearPayProvider>().logoutNearPayTerminal();
    co_await context.read<PusherProvider>().stopPusher(true);
    co_await completeOnlineOrders();
    const std::optional<QString> answer = co_await context.read<AuthorizationProvider>().logout();
    // Runs whatever the back-end answered, and detached, so a slow or absent device does not hold
    // up the logout.
    startDetached(forgetDeviceOrder(), QStringLiteral("station order at logout"));
    TaskScope::of(&context.read<CashierSideForClientScreenProvider>())
        .start(context.read<CashierSideForClientScreenProvider>().cashierDisconnectFromClient(),
            QStringLiteral("customer display at logout"));
    // An empty answer means success. With an error text the data stays, because the user remains
    // logged in and goes on working with it.
    if (!answer) {
        _clearDataAfterLogout();
    }
    co_return copyOf(answer);
}

// Passes the result of the work through and also leaves it in the shared slot, where logoutAndExit
// reads it once the wait screen is done. Shared ownership keeps the slot alive for whichever side
// finishes last.
QCoro::Task<std::optional<QString>> keepAnswer(
    QCoro::Task<std::optional<QString>> work, std::shared_ptr<std::optional<QString>> answer)
{
    *answer = co_await std::move(work);
    co_return copyOf(*answer);
}

// The first order of the list that is neither paid nor cancelled.
RestaurantOperationProvider::Order firstUnsettledOrder(
    const QList<RestaurantOperationProvider::Order> &orders)
{
    // Null entries are skipped. For a list of paid, null, cancelled and open the fourth is
    // returned; when nothing is open the result is null, which the caller takes as leave to go on.
    for (const RestaurantOperationProvider::Order &order : orders) {
        if (order && !order->isPaid() && !order->isCanceled()) {
            return order;
        }
    }
    return nullptr;
}

// Chooses the page from the user still held: none leads to the login page, so the same call serves
// both a finished and a refused logout. Roles other than kitchen and payment terminal get the
// start-shift page.
void routeByRole()
{
    const auto &auth = AppNavigationHandler::getBuildContext().read<AuthorizationProvider>().auth();
    if (!auth || !auth->user) {
        AppNavigationHandler::pushPage(new LoginScreen(false), true);
    } else if (auth->user->isKDS()) {
        AppNavigationHandler::pushPage(new KDSScreen, true);
    } else if (auth->user->isPaymentTerminal()) {
        AppNavigationHandler::pushPage(new PaymentTerminalScreen, true);
    } else {
        AppNavigationHandler::pushPage(new StartEmployeeShiftScreen, true);
    }
}

} // namespace

// Without an active shift this goes straight to the logout. With one, each early return below
// comes before _logout, so the user stays logged in and can try again.
QCoro::Task<void> logoutAndExit()
{
    const BuildContext context = AppNavigationHandler::getBuildContext();
    auto &shifts = context.read<ShiftProvider>();
    if (shifts.activeShift()) {
        const RestaurantOperationProvider::Order blocking
            = firstUnsettledOrder(context.read<RestaurantOperationProvider>().shiftOrders());
        if (blocking) {
            AppNavigationHandler::pushDialog(new CloseOrdersErrorDialog(blocking->isOnlineOrder()), true);
            co_return;
        }
        // The order matters: the question comes before the amount, and the shift is ended only
        // with both. A dialog closed without an answer counts as a no.
        const std::optional<QVariant> confirmed
            = co_await AppNavigationHandler::pushDialog(new ConfirmShiftExit, true);
        if (!confirmed || !confirmed->toBool()) {
            co_return;
        }
        const std::optional<double> amount = co_await getDepositsAmount(DepositsDialogType::closingShift);
        if (!amount) {
            co_return;
        }
        const std::optional<bool> ended
            = co_await AppNavigationHandler::pushWaitScreen(shifts.endShift(*amount));
        // No result from the wait screen is treated like a failed end, so the logout does not
        // start on a shift that may still be open.
        if (!ended.value_or(false)) {
            co_return;
        }
    }
    auto answer = std::make_shared<std::optional<QString>>();
    co_await AppNavigationHandler::pushWaitScreen(keepAnswer(_logout(), answer));
    // Routing comes before the alert, so the message is raised after the new page has been pushed.
    routeByRole();
    // The back-end kept the session: the station stays logged in with its
    // push channel and card terminal stopped, and says so.
    if (*answer) {
        AppFeedbackHandler::showFailAlert(
            AppLocalizations::of().format(Texts::Shift::logoutFailed, **answer));
    }
}

QCoro::Task<void> logoutAfterUnauthenticated()
{
    auto &authorization = AppNavigationHandler::getBuildContext().read<AuthorizationProvider>();
    if (!authorization.auth() || authorization.auth()->isUnauthenticated) {
        co_return;
    }
    // Marked before the first co_await, so a second refusal that arrives during the logout finds
    // the mark above and returns instead of logging out twice.
    authorization.markSessionUnauthenticated();
    co_await AppNavigationHandler::pushWaitScreen(_logout());
    // Shown whatever _logout returned: the error text is dropped here, since the back-end has
    // already refused the session.
    AppNavigationHandler::pushPage(new LoginScreen(true), true);
}

// Both lists open with the unpaid filter; isOnline decides just which list it is.
void openOrdersDialogLogic(bool isOnline)
{
    AppNavigationHandler::pushDialog(
        new OrdersDialog(isOnline ? OrdersDialogType::onlineOrders : OrdersDialogType::normalOrders,
            OrdersDialogFilter::notPaid));
}
