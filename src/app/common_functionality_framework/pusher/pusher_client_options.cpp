/*
 * Turns push settings into the WebSocket address that a client connects to. Filling the options
 * from the settings only trims the texts and checks nothing. The checks run when the address is
 * asked for: url() composes it only if addressError() returns an empty text. Both take host and
 * port from the same two effective getters, so the values checked are the values used.
 */
#include "common_functionality_framework/pusher/pusher_client_options.h"

#include "logic/runtime_settings.h"

#include <QRegularExpression>
#include <QUrlQuery>

namespace {
const QString defaultAppKey = QStringLiteral("7c7c39f242706f8327ef");
const QString defaultCluster = QStringLiteral("ap1");
constexpr int protocolVersion = 7;

// The pattern is anchored at both ends, so the whole text has to match: "ap1" fits
// [a-z0-9-]{1,32}, but "ap1/x" fails although its start fits.
bool isPlainToken(const QString &text, const QString &pattern)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(text).hasMatch();
}
} // namespace

PusherClientOptions PusherClientOptions::fromSettings()
{
    PusherClientOptions options;
    options.appKey = RuntimeSettings::text(QStringLiteral("pusherAppKey"), defaultAppKey).trimmed();
    options.cluster = RuntimeSettings::text(QStringLiteral("pusherCluster"), defaultCluster).trimmed();
    options.host = RuntimeSettings::text(QStringLiteral("pusherHost")).trimmed();
    options.encrypted = true;
    return options;
}

QString PusherClientOptions::effectiveHost() const
{
    if (!host.isEmpty()) {
        return host;
    }
    return QStringLiteral("ws-") + cluster + QStringLiteral(".pusher.com");
}

int PusherClientOptions::effectivePort() const
{
    // Zero and negative ports both fall through to the default, which is why addressError() tests
    // only the upper bound.
    if (port > 0) {
        return port;
    }
    return encrypted ? 443 : 80;
}

QString PusherClientOptions::addressError() const
{
    // The key and cluster become part of the address: anything beyond plain
    // tokens could change its path or host.
    if (!isPlainToken(appKey, QStringLiteral("[A-Za-z0-9._-]{1,64}"))) {
        return QStringLiteral("the push application key is empty or not a plain token");
    }
    // A given host replaces the cluster, so the cluster is checked only when the host name is
    // built from it.
    if (host.isEmpty() && !isPlainToken(cluster, QStringLiteral("[a-z0-9-]{1,32}"))) {
        return QStringLiteral("the push cluster is empty or not a plain token");
    }
    if (effectivePort() > 65535) {
        return QStringLiteral("the push port is out of range");
    }
    QUrl check;
    check.setHost(effectiveHost(), QUrl::StrictMode);
    if (!check.isValid() || check.host().isEmpty() || effectiveHost().contains(QLatin1Char('/'))) {
        return QStringLiteral("the push host is not a valid host name");
    }
    return {};
}

QUrl PusherClientOptions::url() const
{
    if (!addressError().isEmpty()) {
        return {};
    }
    QUrl address;
    address.setScheme(encrypted ? QStringLiteral("wss") : QStringLiteral("ws"));
    address.setHost(effectiveHost(), QUrl::StrictMode);
    address.setPort(effectivePort());
    // The path needs its leading slash: QUrl treats a relative path after a host as invalid.
    address.setPath(QStringLiteral("/app/") + appKey);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("protocol"), QString::number(protocolVersion));
    query.addQueryItem(QStringLiteral("client"), clientName);
    query.addQueryItem(QStringLiteral("version"), clientVersion);
    address.setQuery(query);
    return address;
}
