#pragma once

#include "logic/json_text.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

struct PusherEvent;

// What the station does with each push event. Events of either channel are
// handled alike; every event only makes the station fetch again.
class PusherHandlers
{
public:
    // "product.quantity.updated", "new.order.arrive", "order.cancel",
    // "customer.arrive", in this order.
    static QStringList eventsNames();

    // The handler bound on the client for every event name.
    static void eventHandler(const PusherEvent &event);

    // An object as it is; a text that decodes to an object; else none.
    static std::optional<Json> parseData(const Json &data) { return _parseData(data); }
    // "productId" of the data, as a decimal integer read from its text form.
    static std::optional<qint64> productIdOf(const Json &data);

    // Plays the notification sound when asked (not awaited), then fetches
    // the received online orders without their own sound.
    static QCoro::Task<void> onOnlineOrderNotification(bool playSound = true);

private:
    static void _generalPusherHandler(const QString &eventName, const Json &data, const QString &channelName);
    static std::optional<Json> _parseData(const Json &data);
    static void _onlineOrderEvent(bool newOrder = true);
};
