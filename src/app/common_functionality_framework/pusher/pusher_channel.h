#pragma once

#include "common_functionality_framework/pusher/pusher_handler_list.h"

#include <QObject>

class PusherClient;

// A channel registered with the push client. The client subscribes it
// whenever a connection is established and owns it until it is unsubscribed.
class PusherChannel : public QObject
{
    Q_OBJECT
public:
    QString name() const { return m_name; }
    // True once the server confirmed the subscription on the current connection.
    bool isSubscribed() const { return m_subscribed; }

    void bind(const QString &eventName, PusherEventHandler handler, const QString &key = {});
    void unbind(const QString &eventName);
    void unbind(const QString &eventName, const QString &key);
    void unbindAll();
    int handlerCount(const QString &eventName) const;

Q_SIGNALS:
    void subscriptionSucceeded();
    void subscriptionFailed(const QString &message);

private:
    friend class PusherClient;
    PusherChannel(const QString &name, QObject *parent);
    void setSubscribed(bool subscribed) { m_subscribed = subscribed; }
    const PusherHandlerList &handlers() const { return m_handlers; }

    QString m_name;
    bool m_subscribed = false;
    PusherHandlerList m_handlers;
};
