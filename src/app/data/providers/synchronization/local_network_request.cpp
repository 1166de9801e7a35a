/*
 * Turns a JSON object into a POST to a peer's route and the reply back into an object.
 * localNetworkRequest() strips and encodes the body before send() starts, so the caller's object
 * is not needed once the call returns. send() then checks the addresses, picks the limits and
 * awaits LocalHttpClient.
 */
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

// Parameters are taken by value because they must outlive the suspension; references could dangle
// by then.
QCoro::Task<std::optional<nlohmann::ordered_json>> send(QByteArray body, QString address,
    LocalServerEndPoints route, std::optional<std::chrono::milliseconds> connectionTimeout,
    LocalNetworkSendOptions sendOptions)
{
    const QString path = localServerEndPointPath(route);
    QHostAddress host;
    // Only literal addresses: a station is never looked up by name.
    if (!host.setAddress(address.trimmed())) {
        qCDebug(lcLocalNetwork).noquote() << "no request on" << path << ": the target is not an IP address";
        co_return std::nullopt;
    }
    LocalHttpRequestOptions options;
    options.connectionTimeout = connectionTimeout;
    // The reply limit comes from the route, while the connection limit is the caller's choice.
    options.replyWait = localNetworkReplyWait(route);
    // The condition also fills in localAddress; with an empty source it stays null.
    if (!sendOptions.sourceAddress.isEmpty() && !options.localAddress.setAddress(sendOptions.sourceAddress)) {
        qCDebug(lcLocalNetwork).noquote() << "no request on" << path << ": the source is not an IP address";
        co_return std::nullopt;
    }
    const auto reply
        = co_await LocalHttpClient::post(host, sendOptions.port, path.toLatin1(), std::move(body), options);
    co_return _defaultResponseDecoder(reply);
}
} // namespace

QCoro::Task<std::optional<nlohmann::ordered_json>> localNetworkRequest(nlohmann::ordered_json &body,
    const QString &address, LocalServerEndPoints route,
    std::optional<std::chrono::milliseconds> connectionTimeout, const LocalNetworkSendOptions &options)
{
    LocalNetworkBodyCodec::dropTopLevelNulls(body);
    return send(LocalNetworkBodyCodec::encode(body), address, route, connectionTimeout, options);
}

QCoro::Task<std::optional<nlohmann::ordered_json>> localNetworkRequest(nlohmann::ordered_json &&body,
    const QString &address, LocalServerEndPoints route,
    std::optional<std::chrono::milliseconds> connectionTimeout, const LocalNetworkSendOptions &options)
{
    // A named rvalue reference is an lvalue, so this picks the other overload and does not call
    // itself.
    return localNetworkRequest(body, address, route, connectionTimeout, options);
}
