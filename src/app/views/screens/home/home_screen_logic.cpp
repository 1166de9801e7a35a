#include "views/screens/home/home_screen_logic.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/providers/api_report/api_report_provider.h"
#include "data/providers/notifications/pusher_provider.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_item_controller.h"
#include "data/providers/restaurant/operations/restaurant_online_orders_operation_provider.h"
#include "data/providers/restaurant/operations/restaurant_operation_provider.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "data/providers/restaurant/sync/restaurant_sync_provider.h"
#include "data/providers/shift/shift_provider.h"
#include "data/providers/shorebird/shorebird_provider.h"
#include "data/providers/time/time_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/payment_texts.h"
#include "logic/detached_task.h"
#include "logic/named_periods.h"
#include "views/screens/home/menu/home_menu_view_style_notifier.h"
#include "views/screens/home/payment_dialog/payment_dialog.h"
#include "views/widgets/exit_app_confirmation/exit_app_confirmation.h"
#include "views/widgets/toast/app_feedback_handler.h"

#include <QTimer>

#include <qcoro/qcorotimer.h>

using namespace std::chrono_literals;

QCoro::Task<> startNotification()
{
    BuildContext context = AppNavigationHandler::getBuildContext();
    if (context.read<ShiftProvider>().activeShift) {
        co_await context.read<PusherProvider>().connectToPusherWithTries();
    }
}

void periodicallySyncData()
{
    BuildContext context = AppNavigationHandler::getBuildContext();
    context.read<RestaurantSyncProvider>().syncAllDataToServer();
    startDetached(context.read<ApiReportProvider>().sendApiReportsToServer(),
        QStringLiteral("sending the failed-call reports"));
}

QCoro::Task<> setHomeMenuViewStyleFromMemory()
{
    if (!AppNavigationHandler::hasBuildContext()) {
        co_return;
    }
    const std::optional<int> index
        = co_await AppNavigationHandler::getBuildContext().read<RestaurantProvider>().loadMenuMoodIndex();
    if (index == int(homeMenuViewStyleNotifier().value())) {
        co_return;
    }
    const HomeMenuViewStyle style = HomeMenuViewStyleNotifier::fromIndex(index.value_or(-1));
    QTimer::singleShot(
        0, &homeMenuViewStyleNotifier(), [style] { homeMenuViewStyleNotifier().setValue(style); });
}

namespace {
QCoro::Task<std::optional<QString>> reloadRestaurantData(bool loadAllData)
{
    BuildContext context = AppNavigationHandler::getBuildContext();
    RestaurantProvider &restaurant = context.read<RestaurantProvider>();
    QTimer minimum;
    minimum.setSingleShot(true);
    minimum.start(NamedPeriods::get(QStringLiteral("syncData.minimumWait"), 1000ms));
    std::optional<QString> firstError;
    auto keep = [&firstError](std::optional<QString> error) {
        if (error && !firstError) {
            firstError = std::move(error);
        }
    };
    keep(co_await restaurant.loadSettings());
    keep(co_await restaurant.loadPaymentMethods());
    keep(co_await restaurant.loadCategories());
    keep(co_await restaurant.loadProducts());
    keep(co_await restaurant.loadSupplementaryCategories());
    keep(co_await restaurant.loadSupplementaryOptions());
    if (loadAllData) {
        keep(co_await restaurant.loadTablesSections());
        keep(co_await restaurant.loadTables());
        keep(co_await restaurant.loadCoupons());
        keep(co_await restaurant.loadExpenditures());
        keep(co_await restaurant.loadTaxGroups());
        keep(co_await restaurant.loadAppKeys());
        keep(co_await restaurant.loadDeliveryWorkers());
        keep(co_await restaurant.loadInsurancePots());
        keep(co_await restaurant.loadNearPayDevicesTokens());
        keep(co_await restaurant.loadSalesChannels());
    }
    if (minimum.isActive()) {
        co_await qCoro(minimum).waitForTimeout();
    }
    co_return firstError;
}
} // namespace

QCoro::Task<> syncData(bool loadAllData, bool reActivateNotifications, bool fetchOnlineOrders)
{
    BuildContext context = AppNavigationHandler::getBuildContext();
    startDetached(
        [](BuildContext services) -> QCoro::Task<> {
            co_await services.read<TimeProvider>().checkConnectivityToServer();
        }(context),
        QStringLiteral("checking the server connection"));
    startDetached(context.read<ShorebirdProvider>().checkForUpdatesAndInstall(),
        QStringLiteral("checking for a code patch"));
    const std::shared_ptr<const RestaurantSettings> settings
        = context.read<RestaurantProvider>().restaurantSettings;
    if (fetchOnlineOrders && settings && settings->isOnlineOrderActive()) {
        startDetached(
            [](BuildContext services) -> QCoro::Task<> {
                co_await services.read<RestaurantOnlineOrdersOperationProvider>()
                    .getCashierReceivedOnlineOrders(false);
            }(context),
            QStringLiteral("fetching the received online orders"));
    }
    co_await AppNavigationHandler::pushWaitScreen(reloadRestaurantData(loadAllData));
    if (reActivateNotifications) {
        co_await startNotification();
    }
}

QCoro::Task<> onPay(std::shared_ptr<RestaurantOrderController> order)
{
    if (!order || order->isPaid() || order->isCanceled() || order->items.isEmpty()) {
        co_return;
    }
    bool somethingLeft = false;
    for (const auto &line : order->items) {
        somethingLeft = somethingLeft || line->quantity() - line->returnedItemsQuantity() >= 1;
    }
    if (!somethingLeft) {
        co_return;
    }
    const RestaurantOrderReceiptDetails receipt = order->calculateReceipt();
    if (!order->isDeliveryAppOrder()) {
        PaymentDialog *dialog = PaymentDialog::forOrder(order, receipt.amountToPay);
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
    outside.paymentId = channel ? channel->payment_id : std::nullopt;
    outside.price = receipt.amountToPay;
    auto &operations = AppNavigationHandler::getBuildContext().read<RestaurantOperationProvider>();
    QCoro::Task<std::optional<QString>> payment = operations.completePayment(
        {}, order, false, QList<RestaurantOperationProvider::OutsideSourcePayment> {outside});
    const std::optional<bool> paid = co_await AppNavigationHandler::pushWaitScreen(std::move(payment));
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
    QCoro::Task<std::optional<QString>> checkout = operations.completePayment({}, order, true);
    co_await AppNavigationHandler::pushWaitScreen(std::move(checkout));
}
