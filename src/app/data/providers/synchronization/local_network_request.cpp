#include "data/providers/synchronization/local_network_request.h"

#include "data/providers/synchronization/local_http_client.h"
#include "data/providers/synchronization/local_network_body_codec.h"
#include "data/providers/synchronization/local_network_logging.h"

#include <QHostAddress>

namespace {
std::optional<nlohmann::ordered_json> _defaultResponseDecoder(const std::optional<LocalHttpReply> &reply)
{
    if (!reply || reply->statusCode != 200) {
        return std::nullopt;
    }
    return LocalNetworkBodyCodec::decodeObject(reply->body);
}

QCoro::Task<std::optional<nlohmann::ordered_json>> send(QByteArray body, QString address,
    LocalServerEndPoints route, std::optional<std::chrono::milliseconds> connectionTimeout, quint16 port)
{
    QHostAddress host;
    // Only literal addresses: a station is never looked up by name.
    if (!host.setAddress(address.trimmed())) {
        qCDebug(lcLocalNetwork).noquote()
            << "no request to" << localServerEndPointPath(route) << ": not an IP address";
        co_return std::nullopt;
    }
    LocalHttpRequestOptions options;
    options.connectionTimeout = connectionTimeout;
    options.replyWait = localNetworkReplyWait(route);
    const auto reply = co_await LocalHttpClient::post(
        host, port, localServerEndPointPath(route).toLatin1(), std::move(body), options);
    co_return _defaultResponseDecoder(reply);
}
} // namespace

QCoro::Task<std::optional<nlohmann::ordered_json>> localNetworkRequest(nlohmann::ordered_json &body,
    const QString &address, LocalServerEndPoints route,
    std::optional<std::chrono::milliseconds> connectionTimeout, quint16 port)
{
    LocalNetworkBodyCodec::dropTopLevelNulls(body);
    return send(LocalNetworkBodyCodec::encode(body), address, route, connectionTimeout, port);
}

QCoro::Task<std::optional<nlohmann::ordered_json>> localNetworkRequest(nlohmann::ordered_json &&body,
    const QString &address, LocalServerEndPoints route,
    std::optional<std::chrono::milliseconds> connectionTimeout, quint16 port)
{
    return localNetworkRequest(body, address, route, connectionTimeout, port);
}
