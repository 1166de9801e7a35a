/*
 * Turns connection states into their names and back. The way back compares with the output of
 * toString, so each name has a single source; the match is exact, and "connected" gives none.
 */
#include "data/providers/notifications/pusher_connection_state.h"

QString toString(PusherConnectionState state)
{
    switch (state) {
    case PusherConnectionState::CONNECTING: return QStringLiteral("CONNECTING");
    case PusherConnectionState::CONNECTED: return QStringLiteral("CONNECTED");
    case PusherConnectionState::DISCONNECTING: return QStringLiteral("DISCONNECTING");
    case PusherConnectionState::DISCONNECTED: return QStringLiteral("DISCONNECTED");
    case PusherConnectionState::RECONNECTING: return QStringLiteral("RECONNECTING");
    }
    // Reached only by a value outside the five enumerators.
    return QStringLiteral("DISCONNECTED");
}

std::optional<PusherConnectionState> pusherConnectionStateFromString(const QString &text)
{
    // A new state must join this list too, or its own name would not be read back.
    for (const auto state : {PusherConnectionState::CONNECTING, PusherConnectionState::CONNECTED,
             PusherConnectionState::DISCONNECTING, PusherConnectionState::DISCONNECTED,
             PusherConnectionState::RECONNECTING}) {
        if (toString(state) == text) {
            return state;
        }
    }
    return std::nullopt;
}
