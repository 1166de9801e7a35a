/*
 * Stores the handlers bound to one channel and leaves running them to PusherClient, which reads
 * them through handlers() when an event for this channel arrives. Binding is independent of the
 * connection, so handlers remain across reconnects.
 */
#include "common_functionality_framework/pusher/pusher_channel.h"

PusherChannel::PusherChannel(const QString &name, QObject *parent)
    : QObject(parent)
    , m_name(name)
{ }

void PusherChannel::bind(const QString &eventName, PusherEventHandler handler, const QString &key)
{
    m_handlers.bind(eventName, std::move(handler), key);
}

void PusherChannel::unbind(const QString &eventName)
{
    m_handlers.unbind(eventName);
}

void PusherChannel::unbind(const QString &eventName, const QString &key)
{
    m_handlers.unbind(eventName, key);
}

void PusherChannel::unbindAll()
{
    m_handlers.clear();
}

int PusherChannel::handlerCount(const QString &eventName) const
{
    return m_handlers.count(eventName);
}
