#include "data/providers/restaurant/sync/restaurant_sync_provider.h"

#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "logic/error_tracking.h"

namespace {

const QString notAvailable = QStringLiteral("The upload to the back-end is not available in this build");

void logNothingUploaded(const QString &what, Json attributes = Json::object())
{
    ErrorTracking::log(ErrorLevel::Info,
        notAvailable + QStringLiteral(": ") + what + QStringLiteral(" not uploaded"), std::move(attributes));
}

} // namespace

RestaurantSyncProvider::RestaurantSyncProvider(QObject *parent)
    : MainApiController(parent)
{ }

RestaurantSyncProvider::~RestaurantSyncProvider() = default;

QCoro::Task<std::optional<QString>> RestaurantSyncProvider::sendOneOrderToServer(
    std::shared_ptr<RestaurantOrderController> order)
{
    Json attributes = Json::object();
    if (order && order->restaurantOrder().id) {
        attributes["order_id"] = *order->restaurantOrder().id;
    }
    logNothingUploaded(QStringLiteral("order"), std::move(attributes));
    co_return notAvailable;
}

QCoro::Task<std::optional<QString>> RestaurantSyncProvider::sendCustomerDataOrdersToServer(
    QList<std::shared_ptr<RestaurantOrderController>> orders)
{
    logNothingUploaded(QStringLiteral("customer data"), Json {{"orders", orders.size()}});
    co_return notAvailable;
}

QCoro::Task<void> RestaurantSyncProvider::sendOneWithdrawalToServer(Withdrawal withdrawal)
{
    Json attributes = Json::object();
    if (withdrawal.id) {
        attributes["withdrawal_id"] = *withdrawal.id;
    }
    logNothingUploaded(QStringLiteral("withdrawal"), std::move(attributes));
    co_return;
}

QCoro::Task<void> RestaurantSyncProvider::sendAllInsuranceRecords()
{
    logNothingUploaded(QStringLiteral("deposits"));
    co_return;
}
