#pragma once

#include "data/providers/synchronization/local_server_end_points.h"

#include <QString>

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

struct LocalNetworkSendOptions
{
    // The station's own address to send from, so that the peer sees the address the
    // station announces in its record; empty lets the system choose.
    QString sourceAddress;
    // The peer's port; other than the station port only in tests.
    quint16 port = kLocalNetworkPort;
};

// Sends a JSON object to another station's route and gives back its reply object, or
// none when there is no usable answer (refused, unreachable, timed out, a status
// other than 200, an empty body, a body that is not strict UTF-8 JSON or not an
// object). Never throws.
//
// Top-level null entries are removed from the body before it is sent, and from the
// caller's object too. `connectionTimeout` bounds the TCP connection (none: no
// limit; senders pass localNetworkConnectionTimeout(route)); the wait for the reply
// once connected is bounded by localNetworkReplyWait(route). `address` is the
// peer's IP address as text (no names are looked up).
QCoro::Task<std::optional<nlohmann::ordered_json>> localNetworkRequest(nlohmann::ordered_json &body,
    const QString &address, LocalServerEndPoints route,
    std::optional<std::chrono::milliseconds> connectionTimeout = std::nullopt,
    const LocalNetworkSendOptions &options = {});

QCoro::Task<std::optional<nlohmann::ordered_json>> localNetworkRequest(nlohmann::ordered_json &&body,
    const QString &address, LocalServerEndPoints route,
    std::optional<std::chrono::milliseconds> connectionTimeout = std::nullopt,
    const LocalNetworkSendOptions &options = {});
