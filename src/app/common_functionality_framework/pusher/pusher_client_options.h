#pragma once

#include <QString>
#include <QUrl>

// Where and how the push client connects. Periods (activity, pong, reconnect
// gap, connect time-out) are not options: they are named periods, read when
// used.
struct PusherClientOptions
{
    // The application key, placed in the address path.
    QString appKey;
    // The service's cluster; the host is "ws-" + cluster + ".pusher.com"
    // unless a host is given.
    QString cluster = QStringLiteral("ap1");
    QString host;
    // 0 means the protocol's default (443 encrypted, 80 plain).
    int port = 0;
    // TLS with certificate verification. Plain ws:// exists only for local
    // test servers and is never chosen by the settings.
    bool encrypted = true;
    // Attempts after a lost connection before the client gives up.
    int maxReconnectionAttempts = 2;
    // Sent to the server as the "client" query parameter.
    QString clientName = QStringLiteral("tavrix-qt");
    QString clientVersion = QStringLiteral("1.0");

    // The installation's options: keys "pusherAppKey", "pusherCluster" and
    // "pusherHost" (empty: derived from the cluster); always encrypted.
    static PusherClientOptions fromSettings();

    QString effectiveHost() const;
    int effectivePort() const;
    // The WebSocket address, or an invalid QUrl when the key, cluster, host
    // or port cannot form a safe address (see addressError()).
    QUrl url() const;
    QString addressError() const;
};
