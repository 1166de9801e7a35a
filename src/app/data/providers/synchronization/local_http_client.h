#pragma once

#include <QByteArray>
#include <QHostAddress>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

struct LocalHttpReply
{
    int statusCode = 0;
    QByteArray body;
};

struct LocalHttpRequestOptions
{
    // Limit on establishing the TCP connection; none leaves it to the system.
    std::optional<std::chrono::milliseconds> connectionTimeout;
    // Limit on sending the request and receiving the whole reply, counted from the
    // moment the connection stands.
    std::chrono::milliseconds replyWait {15'000};
    // A reply body above this size is dropped as no answer.
    qint64 maxReplyBytes = 32LL * 1024 * 1024;
    // The local address to send from; null lets the system choose.
    QHostAddress localAddress;
};

// A one-shot HTTP/1.1 client for the station network: one connection per request,
// closed afterwards. Unlike QNetworkAccessManager it can bound the connection
// attempt on its own.
class LocalHttpClient
{
public:
    // POSTs the body with the JSON content type to address:port/path. Returns the
    // status and body of a complete reply (content length, chunked or up to the
    // close), or none on any failure: refused, unreachable, timed out, cut off,
    // malformed or too large. Never throws.
    static QCoro::Task<std::optional<LocalHttpReply>> post(QHostAddress address, quint16 port,
        QByteArray path, QByteArray body, LocalHttpRequestOptions options);
};
