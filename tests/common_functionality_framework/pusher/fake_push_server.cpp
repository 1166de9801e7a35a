/*
 * Runs a WebSocket server on the loopback interface that greets clients, answers their protocol
 * messages and keeps what they send for later queries. Each accepted socket gets an entry in
 * m_connections, and its position there is the connection number used by the queries and the
 * messageReceived signal. Entries are never removed, so those numbers stay valid after a client
 * disconnects. The send and close methods act on the last entry and need at least one accepted
 * connection.
 */
#include "fake_push_server.h"

#include <QWebSocket>
#include <QWebSocketServer>

using json = nlohmann::ordered_json;

FakePushServer::FakePushServer(QObject *parent)
    : QObject(parent)
    , m_server(new QWebSocketServer(QStringLiteral("fake push"), QWebSocketServer::NonSecureMode, this))
{
    // Port 0 lets the system pick a free port, which port() then reports.
    m_server->listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
    connect(m_server, &QWebSocketServer::newConnection, this, &FakePushServer::onNewConnection);
}

FakePushServer::~FakePushServer()
{
    for (Connection &connection : m_connections) {
        // Cut the signals first: abort() can emit disconnected, whose handler would write to
        // m_connections while this loop walks it.
        connection.socket->disconnect(this);
        connection.socket->abort();
    }
}

quint16 FakePushServer::port() const
{
    return m_server->serverPort();
}

int FakePushServer::openConnectionCount() const
{
    int n = 0;
    for (const Connection &connection : m_connections) {
        n += connection.open ? 1 : 0;
    }
    return n;
}

QStringList FakePushServer::channelsOf(int connection, const QString &eventName) const
{
    QStringList out;
    for (const json &message : m_connections.at(connection).received) {
        // The contains check must come before the indexing, since operator[] on a const json must
        // not be given a missing key. A missing channel becomes null and is skipped; repeated
        // subscriptions are listed repeatedly.
        if (message.value("event", "") == eventName.toStdString() && message.contains("data")
            && message["data"].is_object() && message["data"].value("channel", json()).is_string()) {
            out.append(QString::fromStdString(message["data"]["channel"].get<std::string>()));
        }
    }
    return out;
}

int FakePushServer::countOf(int connection, const QString &eventName) const
{
    int n = 0;
    for (const json &message : m_connections.at(connection).received) {
        n += message.value("event", "") == eventName.toStdString() ? 1 : 0;
    }
    return n;
}

void FakePushServer::sendText(const QString &text)
{
    m_connections.last().socket->sendTextMessage(text);
}

void FakePushServer::sendBinary(const QByteArray &bytes)
{
    m_connections.last().socket->sendBinaryMessage(bytes);
}

void FakePushServer::sendEvent(const QString &eventName, const QString &channel, const QString &dataText)
{
    // The data travels as a JSON string, not as a nested object: {"a":1} is sent as "{\"a\":1}".
    json message {{"event", eventName.toStdString()}, {"data", dataText.toStdString()}};
    if (!channel.isEmpty()) {
        message["channel"] = channel.toStdString();
    }
    sendText(QString::fromStdString(message.dump()));
}

// This only starts the closing handshake; the connection counts as open until its disconnected
// signal arrives.
void FakePushServer::closeWith(int code, const QString &reason)
{
    // Codes 4000-4999 are the protocol's own; Qt's enumeration lists only
    // the standard ones but passes any valid code through.
    m_connections.last().socket->close(static_cast<QWebSocketProtocol::CloseCode>(code), reason);
}

void FakePushServer::onNewConnection()
{
    while (QWebSocket *socket = m_server->nextPendingConnection()) {
        // Taken before the append, so it equals the new entry's position. The handlers capture
        // this number rather than a reference, because a growing list can move its entries.
        const int index = static_cast<int>(m_connections.size());
        socket->setParent(this);
        m_connections.append(Connection {socket, socket->requestUrl(), {}, true});
        connect(socket, &QWebSocket::textMessageReceived, this,
            [this, index](const QString &text) { onMessage(index, text); });
        connect(
            socket, &QWebSocket::disconnected, this, [this, index] { m_connections[index].open = false; });
        // The first connection gets socket_id "123.1", the second "123.2".
        const json greeting {
            {"socket_id", "123." + std::to_string(index + 1)}, {"activity_timeout", m_activityTimeout}};
        const json message {{"event", "pusher:connection_established"}, {"data", greeting.dump()}};
        socket->sendTextMessage(
            m_greetingText.isEmpty() ? QString::fromStdString(message.dump()) : m_greetingText);
    }
}

void FakePushServer::onMessage(int connection, const QString &text)
{
    // With exceptions turned off, malformed text gives a discarded value; it is then dropped
    // without being recorded or signalled.
    const json message = json::parse(text.toStdString(), nullptr, false);
    if (message.is_discarded() || !message.is_object()) {
        return;
    }
    // Recorded before the signal goes out, so a slot on messageReceived already finds the message
    // in received().
    m_connections[connection].received.append(message);
    const std::string event = message.value("event", "");
    QWebSocket *socket = m_connections[connection].socket;
    if (event == "pusher:subscribe" && message["data"].is_object()) {
        const json reply {{"event", "pusher_internal:subscription_succeeded"},
            {"channel", message["data"].value("channel", "")}, {"data", "{}"}};
        socket->sendTextMessage(QString::fromStdString(reply.dump()));
    } else if (event == "pusher:ping" && m_answerPings) {
        socket->sendTextMessage(QStringLiteral(R"({"event":"pusher:pong","data":{}})"));
    }
    emit messageReceived(connection, QString::fromStdString(event));
}
