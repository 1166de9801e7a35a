#pragma once

#include <QString>

#include <optional>

// The push client's connection state as the station shows it.
enum class PusherConnectionState { CONNECTING, CONNECTED, DISCONNECTING, DISCONNECTED, RECONNECTING };

// The member's name unchanged ("CONNECTED").
QString toString(PusherConnectionState state);
std::optional<PusherConnectionState> pusherConnectionStateFromString(const QString &text);
