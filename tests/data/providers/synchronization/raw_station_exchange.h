#pragma once

#include "support/wait_for.h"

#include <QByteArray>
#include <QHostAddress>
#include <QTcpSocket>

#include <chrono>

// Raw HTTP exchanges with a station server, for requests that the station's
// own client never sends (other methods, broken bodies, chosen source addresses).
namespace RawStationExchange {

using namespace std::chrono_literals;

struct RawReply
{
    int status = 0;
    QByteArray head;
    QByteArray body;
    bool closed = false;
};

// Sends raw bytes (any method, any path) from an optional source address and reads
// until the server closes the connection.
inline RawReply rawExchange(const QHostAddress &server, quint16 port, const QByteArray &request,
    const QHostAddress &source = {}, std::chrono::milliseconds limit = 3s)
{
    QTcpSocket socket;
    if (!source.isNull()) {
        socket.bind(source, 0);
    }
    QByteArray received;
    bool closed = false;
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { received += socket.readAll(); });
    QObject::connect(&socket, &QTcpSocket::disconnected, [&] { closed = true; });
    QObject::connect(
        &socket, &QTcpSocket::errorOccurred, [&](QAbstractSocket::SocketError) { closed = true; });
    socket.connectToHost(server, port);
    QObject::connect(&socket, &QTcpSocket::connected, [&] { socket.write(request); });
    TestWait::waitUntil([&] { return closed; }, limit);
    received += socket.readAll();
    RawReply reply;
    reply.closed = closed;
    const auto end = received.indexOf("\r\n\r\n");
    if (end >= 0) {
        reply.head = received.left(end);
        reply.body = received.mid(end + 4);
        reply.status = reply.head.mid(9, 3).toInt();
    }
    return reply;
}

inline QByteArray postRequest(
    const QByteArray &path, const QByteArray &body, const QByteArray &method = "POST")
{
    return method + ' ' + path + " HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

} // namespace RawStationExchange
