#pragma once

#include "common_functionality_framework/pusher/pusher_event.h"

#include <QList>
#include <QString>

// The handlers bound to event names, on the client or on one channel.
// A handler bound with a key replaces the handler already bound to the same
// event with that key, so binding again never doubles a handler.
class PusherHandlerList
{
public:
    void bind(const QString &eventName, PusherEventHandler handler, const QString &key = {});
    void unbind(const QString &eventName);
    void unbind(const QString &eventName, const QString &key);
    void clear();

    int count(const QString &eventName) const;
    // Copies, so that a handler may bind or unbind while the others run.
    QList<PusherEventHandler> handlersFor(const QString &eventName) const;

private:
    struct Entry
    {
        QString eventName;
        QString key;
        PusherEventHandler handler;
    };
    QList<Entry> m_entries;
};
