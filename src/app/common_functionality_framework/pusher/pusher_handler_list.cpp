/*
 * Keeps event handlers in one flat list in the order they were bound and finds them by comparing
 * event names exactly.
 */
#include "common_functionality_framework/pusher/pusher_handler_list.h"

// An empty handler is ignored, so it does not remove or replace one already bound with the same
// key.
void PusherHandlerList::bind(const QString &eventName, PusherEventHandler handler, const QString &key)
{
    if (!handler) {
        return;
    }
    // Without a key there is nothing to match, so binding twice gives two entries. With a key the
    // second handler takes over the first one's place in the order.
    if (!key.isEmpty()) {
        for (Entry &entry : m_entries) {
            if (entry.eventName == eventName && entry.key == key) {
                entry.handler = std::move(handler);
                return;
            }
        }
    }
    m_entries.append(Entry {eventName, key, std::move(handler)});
}

void PusherHandlerList::unbind(const QString &eventName)
{
    m_entries.removeIf([&](const Entry &entry) { return entry.eventName == eventName; });
}

// An empty key removes only the handlers that were bound without one.
void PusherHandlerList::unbind(const QString &eventName, const QString &key)
{
    m_entries.removeIf([&](const Entry &entry) { return entry.eventName == eventName && entry.key == key; });
}

void PusherHandlerList::clear()
{
    m_entries.clear();
}

int PusherHandlerList::count(const QString &eventName) const
{
    int n = 0;
    for (const Entry &entry : m_entries) {
        if (entry.eventName == eventName) {
            ++n;
        }
    }
    return n;
}

QList<PusherEventHandler> PusherHandlerList::handlersFor(const QString &eventName) const
{
    QList<PusherEventHandler> out;
    for (const Entry &entry : m_entries) {
        if (entry.eventName == eventName) {
            out.append(entry.handler);
        }
    }
    return out;
}
