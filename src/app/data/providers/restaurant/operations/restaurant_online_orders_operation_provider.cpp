/*
 * Keeps the cashier's list of online orders in step with the server and sends the accept, reject
 * and complete requests. A fetch merges the reply into m_onlineOrders, raises an alert for orders
 * not held before and then notifies listeners. The methods are coroutines whose result is an error
 * text, or nothing on success, on a skipped fetch or when the provider was destroyed during the
 * request. Accepting and completing leave the held orders as they are, so their new state arrives
 * with a later fetch.
 */
#include "data/providers/restaurant/operations/restaurant_online_orders_operation_provider.h"

#include "common_functionality_framework/api_controller_helpers.h"
#include "data/models/shift.h"
#include "data/providers/notifications/push_event_targets.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/online_orders_alert_provider.h"
#include "data/providers/restaurant/operations/order_context.h"
#include "data/providers/restaurant/operations/restaurant_operation_provider.h"
#include "data/providers/time/time_provider.h"
#include "logic/app_sound_controller.h"
#include "logic/detached_task.h"
#include "logic/error_tracking.h"
#include "logic/named_periods.h"
#include "logic/task_scope.h"

#include <QPointer>
#include <QSet>

#include <exception>

using namespace std::chrono_literals;

namespace {

// Turns a task with a result into one without, as needed for starting it in a task scope. An error
// text is dropped here, but an exception still passes through.
template<class T> QCoro::Task<void> ignoring(QCoro::Task<T> task)
{
    co_await std::move(task);
}

QString keyOf(const std::shared_ptr<OnlineOrder> &order)
{
    // Orders without an id all share the empty key.
    return order && order->id ? QString::number(*order->id) : QString();
}

Json orderIdBody(const OnlineOrder &order)
{
    Json body = Json::object();
    body["order_id"] = order.id ? Json(*order.id) : Json();
    return body;
}

} // namespace

RestaurantOnlineOrdersOperationProvider::RestaurantOnlineOrdersOperationProvider(QObject *parent)
    : MainApiController(parent)
{ }

RestaurantOnlineOrdersOperationProvider::~RestaurantOnlineOrdersOperationProvider() = default;

RestaurantOnlineOrdersOperationProvider::Result
RestaurantOnlineOrdersOperationProvider::getCashierReceivedOnlineOrders(
    bool playSound, bool loadingForDialogOpen)
{
    // Taken before the request, so freshness counts from when the fetch began, not from when the
    // reply came.
    const QDateTime now = TimeProvider::currentUTCMoment();
    // Only opening the dialog may reuse the held list; other calls go to the server. With a period
    // of 40 s, a load begun 10 s ago is reused and one begun 50 s ago is not. A failed fetch
    // leaves m_lastLoadTime alone and so does not delay the next try.
    if (loadingForDialogOpen && m_lastLoadTime
        && m_lastLoadTime->msecsTo(now)
            < NamedPeriods::get(QStringLiteral("onlineOrdersListFreshness"), 40s).count()) {
        co_return std::nullopt;
    }
    Json query = Json::object();
    if (const std::optional<Shift> shift = OrderContext::current().openShift()) {
        query["shift_uuid"] = shift->uuid ? Json(shift->uuid->toStdString()) : Json();
        query["shift_id"] = shift->server_id ? Json(shift->server_id->toStdString()) : Json();
    }
    // The provider can be destroyed while the request is awaited. The pointer then turns null, and
    // no member may be touched after that.
    QPointer<RestaurantOnlineOrdersOperationProvider> self(this);
    const ApiResponse response
        = co_await callApiEndPoint(getCashierReceivedOnlineOrdersEndPoint, HttpMethod::GET, query);
    if (!self) {
        co_return std::nullopt;
    }
    if (!response.success) {
        notifyListeners();
        co_return handlingErrorFromApiResponse(response);
    }

    QList<std::shared_ptr<OnlineOrder>> fresh;
    try {
        const Json list = ApiControllerHelpers::dataAsList(response.bodyResponseAsObject.value_or(Json()));
        for (const Json &document : list) {
            if (!document.is_object()) {
                throw std::runtime_error("an online order is not an object");
            }
            fresh.append(std::make_shared<OnlineOrder>(OnlineOrder::fromJson(document)));
        }
    } catch (const std::exception &error) {
        // Nothing of an unreadable reply is taken: the held list stays.
        ErrorTracking::log(ErrorLevel::Warning, QStringLiteral("Unreadable online orders reply"),
            Json {{"reason", error.what()}});
        notifyListeners();
        co_return QStringLiteral("Error");
    }

    // Has to be collected before the merge, after which new orders can no longer be told from held
    // ones.
    QSet<QString> heldIds;
    for (const auto &order : std::as_const(m_onlineOrders)) {
        heldIds.insert(keyOf(order));
    }
    const std::function<QString(const std::shared_ptr<OnlineOrder> &)> key = keyOf;
    const std::function<void(std::shared_ptr<OnlineOrder> &, const std::shared_ptr<OnlineOrder> &)> update
        = [](std::shared_ptr<OnlineOrder> &held, const std::shared_ptr<OnlineOrder> &read) {
              // Changes the held object in place, so lists returned by processingOrders, which
              // share the pointers, see the new values.
              held->updateFrom(*read);
          };
    ApiControllerHelpers::loadDataWithoutOverwrite(fresh, m_onlineOrders, key, update);
    m_lastLoadTime = now;

    bool anyNew = false;
    for (const auto &order : std::as_const(m_onlineOrders)) {
        // New means in the sent state and not held before the merge. With 5 and 6 held and a reply
        // of 6 and 7, only 7 can raise the alert; an order already held does not, even if its
        // status changes to sent. Several new orders raise one alert.
        if (order->isOrderStatusSent() && !heldIds.contains(keyOf(order))) {
            anyNew = true;
            break;
        }
    }
    if (anyNew) {
        if (auto *alerts = findService<OnlineOrdersAlertProvider>()) {
            alerts->whenReceiveOnlineOrders();
        }
        if (playSound) {
            // Started rather than awaited, so listeners are notified without waiting for the
            // sound.
            TaskScope::of(this).start(
                PushEventTargets::current().playSound(AppSoundController::notificationSound()),
                QStringLiteral("new online order sound"));
        }
    }
    notifyListeners();
    co_return std::nullopt;
}

RestaurantOnlineOrdersOperationProvider::Result RestaurantOnlineOrdersOperationProvider::acceptOnlineOrder(
    OnlineOrder onlineOrder)
{
    QPointer<RestaurantOnlineOrdersOperationProvider> self(this);
    const ApiResponse response
        = co_await callApiEndPoint(acceptOnlineOrderEndPoint, HttpMethod::POST, orderIdBody(onlineOrder));
    if (!self) {
        co_return std::nullopt;
    }
    notifyListeners();
    if (!response.success) {
        co_return handlingErrorFromApiResponse(response);
    }
    co_return std::nullopt;
}

RestaurantOnlineOrdersOperationProvider::Result RestaurantOnlineOrdersOperationProvider::rejectOnlineOrder(
    OnlineOrder onlineOrder)
{
    QPointer<RestaurantOnlineOrdersOperationProvider> self(this);
    const ApiResponse response
        = co_await callApiEndPoint(cancelOnlineOrderEndPoint, HttpMethod::POST, orderIdBody(onlineOrder));
    if (!self) {
        co_return std::nullopt;
    }
    if (!response.success) {
        notifyListeners();
        co_return handlingErrorFromApiResponse(response);
    }
    for (const auto &held : std::as_const(m_onlineOrders)) {
        // The argument is a copy, so the held order is found by id. The first test matters because
        // two absent ids would compare equal.
        if (held->id && held->id == onlineOrder.id) {
            held->status_text = QStringLiteral("canceled");
        }
    }
    notifyListeners();
    co_return std::nullopt;
}

RestaurantOnlineOrdersOperationProvider::Result RestaurantOnlineOrdersOperationProvider::completeOnlineOrder(
    OnlineOrder onlineOrder)
{
    Json body = orderIdBody(onlineOrder);
    // The amount stays null unless the order is paid at the cashier and has a local order to
    // compute the receipt from.
    body["paid_amount"] = Json();
    if (onlineOrder.paid_at_cashier.value_or(false)) {
        if (const auto local = onlineOrder.localOrder()) {
            body["paid_amount"] = local->calculateReceipt().amountToPay;
        }
    }
    QPointer<RestaurantOnlineOrdersOperationProvider> self(this);
    const ApiResponse response
        = co_await callApiEndPoint(completeOnlineOrderEndPoint, HttpMethod::POST, body);
    if (!self) {
        co_return std::nullopt;
    }
    notifyListeners();
    if (!response.success) {
        co_return handlingErrorFromApiResponse(response);
    }
    co_return std::nullopt;
}

QList<std::shared_ptr<OnlineOrder>> RestaurantOnlineOrdersOperationProvider::processingOrders() const
{
    // A separate list lets callers await between orders while m_onlineOrders changes, and its
    // pointers keep the orders alive.
    QList<std::shared_ptr<OnlineOrder>> orders;
    for (const auto &order : m_onlineOrders) {
        if (order && order->isOrderStatusProcessing()) {
            orders.append(order);
        }
    }
    return orders;
}

RestaurantOnlineOrdersOperationProvider::Result
RestaurantOnlineOrdersOperationProvider::completeAllOnlineOrders()
{
    const auto orders = processingOrders();
    if (orders.isEmpty()) {
        co_return QStringLiteral("No orders to complete");
    }
    for (const auto &order : orders) {
        const auto local = order->localOrder();
        if (local && local->isPaid()) {
            // The completions are started without waiting for one another, so this method reports
            // success even if one of them fails later. Orders that are unpaid or have no local
            // order are passed over.
            TaskScope::of(this).start(
                ignoring(completeOnlineOrder(*order)), QStringLiteral("online order completion"));
        }
    }
    co_return std::nullopt;
}

RestaurantOnlineOrdersOperationProvider::Result
RestaurantOnlineOrdersOperationProvider::periodicallyCompleteOldAcceptedOnlineOrders()
{
    const auto orders = processingOrders();
    if (orders.isEmpty()) {
        co_return QStringLiteral("No orders to complete");
    }
    const qint64 age = NamedPeriods::get(QStringLiteral("onlineOrderCompletionAge"), 1800s).count();
    QPointer<RestaurantOnlineOrdersOperationProvider> self(this);
    bool attempted = false;
    for (const auto &order : orders) {
        const auto local = order->localOrder();
        if (!local || !local->isPaid()) {
            continue;
        }
        const std::optional<QDateTime> createdAt = local->restaurantOrder().create_at;
        // Strictly older than the age: with 1800 s, an order created at 12:00 is still skipped at
        // exactly 12:30. An order without a creation time is skipped as well.
        if (!createdAt || !(createdAt->addMSecs(age) < TimeProvider::currentUTCMoment())) {
            continue;
        }
        // One request at a time; the result is ignored so that a failure does not hold up the
        // remaining orders.
        co_await completeOnlineOrder(*order);
        attempted = true;
        if (!self) {
            co_return std::nullopt;
        }
    }
    // Fetches once after the loop, failed attempts included, because completing does not update
    // the held orders itself.
    if (attempted) {
        TaskScope::of(this).start(
            ignoring(getCashierReceivedOnlineOrders(true)), QStringLiteral("online orders fetch"));
    }
    co_return std::nullopt;
}

void RestaurantOnlineOrdersOperationProvider::clearData()
{
    // The next successful fetch treats every order in the sent state as new again, since known ids
    // are read from this list.
    m_onlineOrders.clear();
}
