/*
 * Turns a push event into a fetch, chosen by the event name alone. A stock event reloads the
 * product named in its data, or the whole list when no id can be read. A new or cancelled order
 * fetches the received orders, a new one also starting the sound. The work runs detached, so
 * eventHandler returns without waiting for it, and nothing is kept between events.
 */
#include "data/providers/notifications/pusher_handlers.h"

#include "common_functionality_framework/pusher/pusher_event.h"
#include "data/models/base_model.h"
#include "data/providers/notifications/push_event_targets.h"
#include "logic/app_sound_controller.h"
#include "logic/detached_task.h"
#include "logic/log_categories.h"

#include <QDebug>

namespace {
// Both eventsNames and the comparisons in _generalPusherHandler use these constants, so a name
// that is bound is also the name that is recognised.
const QString productQuantityUpdated = QStringLiteral("product.quantity.updated");
const QString newOrderArrive = QStringLiteral("new.order.arrive");
const QString orderCancel = QStringLiteral("order.cancel");
const QString customerArrive = QStringLiteral("customer.arrive");

// An online-order event's failure goes to the debug output only: the next
// fetch repairs whatever it missed.
QCoro::Task<void> onlineOrderEventTask(bool newOrder)
{
    try {
        // Awaited inside the try because an exception of the task comes out at the await.
        co_await PusherHandlers::onOnlineOrderNotification(newOrder);
    } catch (const std::exception &error) {
        qCDebug(lcApi) << "push: online-order event failed:" << error.what();
    } catch (...) {
        qCDebug(lcApi) << "push: online-order event failed";
    }
}
} // namespace

QStringList PusherHandlers::eventsNames()
{
    return {productQuantityUpdated, newOrderArrive, orderCancel, customerArrive};
}

void PusherHandlers::eventHandler(const PusherEvent &event)
{
    _generalPusherHandler(event.eventName, event.rawData, event.channelName);
}

void PusherHandlers::_generalPusherHandler(
    const QString &eventName, const Json &data, const QString &channelName)
{
    Q_UNUSED(channelName);
    // The handlers are static and reach their targets through an interface:
    // the work they start has no owner here.
    if (eventName == productQuantityUpdated) {
        if (const std::optional<qint64> productId = productIdOf(data)) {
            startDetached(PushEventTargets::current().loadOneProduct(*productId),
                QStringLiteral("push: reload one product"));
        } else {
            // Without a usable id the changed product is unknown, so reloading everything is the
            // way not to miss it.
            startDetached(
                PushEventTargets::current().loadProducts(), QStringLiteral("push: reload the products"));
        }
    } else if (eventName == newOrderArrive) {
        _onlineOrderEvent(true);
    } else if (eventName == orderCancel) {
        _onlineOrderEvent(false);
    } else if (eventName == customerArrive) {
        // Bound so that it is known, and deliberately ignored.
    }
}

std::optional<Json> PusherHandlers::_parseData(const Json &data)
{
    if (data.is_object()) {
        return data;
    }
    if (!data.is_string()) {
        return std::nullopt;
    }
    // Event data may arrive as JSON wrapped in a string. One level is unwrapped: a text holding
    // {"productId":"42"} gives that object, while a text holding a list or another string gives
    // none.
    const Json decoded = JsonText::parse(JsonText::toQString(data.get<std::string>()));
    if (JsonText::isBad(decoded) || !decoded.is_object()) {
        return std::nullopt;
    }
    return decoded;
}

std::optional<qint64> PusherHandlers::productIdOf(const Json &data)
{
    const std::optional<Json> object = _parseData(data);
    if (!object) {
        return std::nullopt;
    }
    const std::optional<QString> text = BaseModel::stringFieldParser(*object, "productId");
    if (!text) {
        return std::nullopt;
    }
    bool ok = false;
    // The whole text must be a decimal number that fits 64 bits: "42" gives 42, while "4x", "0x2A"
    // and an empty text give none, and the caller then reloads the full list.
    const qint64 id = text->toLongLong(&ok, 10);
    if (!ok) {
        return std::nullopt;
    }
    return id;
}

void PusherHandlers::_onlineOrderEvent(bool newOrder)
{
    // newOrder ends up as the playSound argument of onOnlineOrderNotification, so a cancelled
    // order is fetched silently.
    startDetached(onlineOrderEventTask(newOrder), QStringLiteral("push: online-order event"));
}

QCoro::Task<void> PusherHandlers::onOnlineOrderNotification(bool playSound)
{
    if (playSound) {
        // Detached so that the fetch does not wait for the sound to finish.
        startDetached(PushEventTargets::current().playSound(AppSoundController::notificationSound()),
            QStringLiteral("push: notification sound"));
    }
    co_await PushEventTargets::current().getCashierReceivedOnlineOrders(false);
}
