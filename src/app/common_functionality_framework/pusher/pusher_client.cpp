/*
 * Runs a push connection over one QWebSocket at a time as a state machine. connectToServer() opens
 * the socket, onConnectionEstablished() completes the handshake and subscribes the registered
 * channels, and onTextMessage() answers protocol events and sends the others to dispatch(). Losses
 * meet in handleLoss(), which gives up or schedules another attempt. Each socket has a generation
 * number, so late callbacks of a dropped one are ignored. Signals run foreign code that may delete
 * the client, which is why setState() and reportError() return whether it still exists.
 */
#include "common_functionality_framework/pusher/pusher_client.h"

#include "common_functionality_framework/pusher/pusher_channel.h"
#include "logic/error_tracking.h"
#include "logic/json_text.h"
#include "logic/named_periods.h"

#include <QPointer>
#include <QWebSocket>

#include <cmath>

using json = nlohmann::ordered_json;
using namespace std::chrono_literals;

namespace {
const QString activityPeriod = QStringLiteral("pusher.activityTimeout");
const QString pongPeriod = QStringLiteral("pusher.pongTimeout");
const QString reconnectGapPeriod = QStringLiteral("pusher.reconnectGap");
const QString connectPeriod = QStringLiteral("pusher.connectTimeout");
const QString closePeriod = QStringLiteral("pusher.closeTimeout");

// Push messages are small; anything far larger is a misbehaving peer.
constexpr quint64 maxMessageBytes = 1024 * 1024;

// Read again for each connection, so a lower value given by one server does not carry over to the
// next connection.
std::chrono::milliseconds ownActivityTimeout()
{
    return NamedPeriods::get(activityPeriod, 120s);
}

// Both ends belong to the range: 4099 is within 4000 to 4099, 4100 is not.
bool inRange(int code, int first, int last)
{
    return code >= first && code <= last;
}

// handleLoss() divides these codes: 4000 to 4099 end the attempts, 4100 to 4199 retry after the
// usual gap and 4200 to 4299 retry at once.
bool isProtocolCode(int code)
{
    return inRange(code, 4000, 4299);
}

std::string toStd(const QString &text)
{
    return text.toStdString();
}

QString fromStd(const std::string &text)
{
    return QString::fromStdString(text);
}

QString compactText(const json &value)
{
    // Invalid UTF-8 is replaced, since dump() would throw on it by default.
    return fromStd(value.dump(-1, ' ', false, json::error_handler_t::replace));
}

json parseText(const QString &text)
{
    return JsonText::parse(text);
}

// Protocol data is usually a JSON text inside a string; some servers send
// the object itself.
json decodeData(const json &data)
{
    // The string "{\"code\":4001}" and the plain object {"code":4001} thus give the same value. A
    // string that does not parse must be expected by the caller, who tests the type of the result.
    if (data.is_string()) {
        return parseText(fromStd(data.get<std::string>()));
    }
    return data;
}
} // namespace

PusherClient::PusherClient(PusherClientOptions options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_activityTimeout(ownActivityTimeout())
{
    m_connectTimer.setSingleShot(true);
    // Single-shot, so each ping and each attempt to reconnect has to be armed by an event of its
    // own.
    for (ClockTimer *timer : {&m_activityTimer, &m_pongTimer, &m_reconnectTimer}) {
        timer->setSingleShot(true);
    }
    connect(&m_connectTimer, &QTimer::timeout, this, &PusherClient::onConnectTimer);
    connect(&m_activityTimer, &ClockTimer::timeout, this, &PusherClient::onActivityTimer);
    connect(&m_pongTimer, &ClockTimer::timeout, this, &PusherClient::onPongTimer);
    connect(&m_reconnectTimer, &ClockTimer::timeout, this, &PusherClient::onReconnectTimer);
}

PusherClient::~PusherClient()
{
    if (m_socket) {
        // Cutting the signals first keeps abort() from calling back into a client that is being
        // destroyed.
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

QString PusherClient::stateName(State state)
{
    switch (state) {
    case State::Disconnected: return QStringLiteral("DISCONNECTED");
    case State::Connecting: return QStringLiteral("CONNECTING");
    case State::Connected: return QStringLiteral("CONNECTED");
    case State::Disconnecting: return QStringLiteral("DISCONNECTING");
    case State::Reconnecting: return QStringLiteral("RECONNECTING");
    }
    return {};
}

// Starts over from whatever state the client is in: a waiting attempt is cancelled, the count
// begins at zero and an existing socket is dropped.
void PusherClient::connectToServer()
{
    m_reconnectTimer.stop();
    m_attemptsUsed = 0;
    dropSocket();
    if (!m_options.url().isValid()) {
        if (!reportError(m_options.addressError(), 0)) {
            return;
        }
        setState(State::Disconnected);
        return;
    }
    // A stateChanged handler may have called disconnectFromServer() or deleted the client. The
    // result is tested first, because m_state may be read only while the client exists.
    if (!setState(State::Connecting) || m_state != State::Connecting) {
        return;
    }
    openSocket();
}

void PusherClient::disconnectFromServer()
{
    m_reconnectTimer.stop();
    m_attemptsUsed = 0;
    if (m_state == State::Disconnected) {
        dropSocket();
        return;
    }
    if (m_socket && m_socket->state() == QAbstractSocket::ConnectedState) {
        // A clean close: the server sees the close frame. The socket is
        // dropped when it ends or when the close time-out passes.
        m_activityTimer.stop();
        m_pongTimer.stop();
        m_connectTimer.stop();
        // The state alone is not enough: a handler could reconnect and start closing another
        // socket, which would again show Disconnecting. An unchanged generation proves that it is
        // still this socket.
        const quint64 generation = m_generation;
        if (!setState(State::Disconnecting) || m_generation != generation
            || m_state != State::Disconnecting) {
            return;
        }
        m_connectTimer.start(NamedPeriods::limit(closePeriod, 5s));
        m_socket->close(QWebSocketProtocol::CloseCodeNormal);
        return;
    }
    // Without an open connection, as during opening or between two attempts, there is no peer to
    // close with. Listeners still see Disconnecting before Disconnected.
    dropSocket();
    if (!setState(State::Disconnecting) || m_state != State::Disconnecting) {
        return;
    }
    setState(State::Disconnected);
}

// One object exists for each name, so a second call returns the same channel; an empty name gives
// null. While not connected the channel is only registered, and onConnectionEstablished() sends
// its subscription later.
PusherChannel *PusherClient::subscribe(const QString &channelName)
{
    if (channelName.isEmpty()) {
        return nullptr;
    }
    if (PusherChannel *existing = channel(channelName)) {
        return existing;
    }
    auto *created = new PusherChannel(channelName, this);
    m_channels.append(created);
    if (m_state == State::Connected) {
        sendSubscribe(channelName);
    }
    return created;
}

void PusherClient::unsubscribe(const QString &channelName)
{
    PusherChannel *found = channel(channelName);
    if (!found) {
        return;
    }
    if (m_state == State::Connected) {
        sendMessage(QStringLiteral("pusher:unsubscribe"), json {{"channel", toStd(channelName)}});
    }
    // The channel leaves the list at once although the object lives a little longer. dispatch()
    // looks at the list before each channel handler and so stops calling the remaining ones.
    m_channels.removeOne(found);
    found->unbindAll();
    found->setSubscribed(false);
    // A handler of this very channel may be running.
    found->deleteLater();
}

PusherChannel *PusherClient::channel(const QString &channelName) const
{
    for (PusherChannel *candidate : m_channels) {
        if (candidate->name() == channelName) {
            return candidate;
        }
    }
    return nullptr;
}

QStringList PusherClient::channelNames() const
{
    QStringList names;
    for (const PusherChannel *registered : m_channels) {
        names.append(registered->name());
    }
    return names;
}

// These handlers get events of this name from every registered channel and those without a
// channel; handlers bound to a PusherChannel get only that channel's events.
void PusherClient::bind(const QString &eventName, PusherEventHandler handler, const QString &key)
{
    m_handlers.bind(eventName, std::move(handler), key);
}

void PusherClient::unbind(const QString &eventName)
{
    m_handlers.unbind(eventName);
}

void PusherClient::unbind(const QString &eventName, const QString &key)
{
    m_handlers.unbind(eventName, key);
}

void PusherClient::unbindAll()
{
    m_handlers.clear();
}

int PusherClient::handlerCount(const QString &eventName) const
{
    return m_handlers.count(eventName);
}

void PusherClient::openSocket()
{
    auto *socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    socket->setMaxAllowedIncomingMessageSize(maxMessageBytes);
    // The callbacks below capture this number by value. As soon as dropSocket() or another opening
    // raises m_generation, they no longer match and do nothing.
    const quint64 generation = ++m_generation;
    m_socket = socket;
    m_lastSocketError.clear();
    m_pendingErrorCode = 0;

    connect(socket, &QWebSocket::textMessageReceived, this,
        [this, generation](const QString &text) { onTextMessage(generation, text); });
    connect(socket, &QWebSocket::binaryMessageReceived, this, [this, generation](const QByteArray &bytes) {
        if (generation == m_generation) {
            // 64 bytes give 128 hex digits, which fits the 200 characters that reportMalformed()
            // keeps.
            reportMalformed(QStringLiteral("binary message"), QString::fromLatin1(bytes.left(64).toHex()));
        }
    });
    connect(socket, &QWebSocket::disconnected, this, [this, generation] { onSocketEnded(generation); });
    connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
        [this, generation, socket](QAbstractSocket::SocketError) {
            if (generation != m_generation) {
                return;
            }
            m_lastSocketError = socket->errorString();
            // A failed opening does not always end with disconnected().
            QTimer::singleShot(0, this, [this, generation] {
                // Checked one turn of the event loop later, so that a disconnected() signal can
                // come first. Its handling raises the generation, and the same loss is not handled
                // twice.
                if (generation == m_generation && m_socket
                    && m_socket->state() == QAbstractSocket::UnconnectedState) {
                    onSocketEnded(generation);
                }
            });
        });
    connect(socket, &QWebSocket::sslErrors, this, [this, generation](const QList<QSslError> &errors) {
        if (generation == m_generation && !errors.isEmpty()) {
            // Kept as the reason for onSocketEnded(). The errors are not ignored, so the TLS
            // handshake does not go through.
            m_lastSocketError = errors.first().errorString();
        }
    });

    // This limit runs until connection_established arrives, not just until the socket is open. A
    // server that accepts the connection and then stays silent is therefore timed out too.
    m_connectTimer.start(NamedPeriods::limit(connectPeriod, 10s));
    socket->open(m_options.url());
}

// Removes the connection without changing the state or emitting a signal of the client; the
// callers set the state that fits afterwards.
void PusherClient::dropSocket()
{
    // Raised even when there is no socket, so that callers comparing generations around a signal
    // notice that a handler intervened.
    ++m_generation;
    m_connectTimer.stop();
    m_activityTimer.stop();
    m_pongTimer.stop();
    m_socketId.reset();
    for (PusherChannel *registered : std::as_const(m_channels)) {
        registered->setSubscribed(false);
    }
    if (m_socket) {
        QWebSocket *socket = m_socket;
        // The member is cleared and the signals are cut before abort(), whose disconnected() would
        // otherwise lead back into onSocketEnded(). Deletion is deferred because this may run
        // inside a signal of that very socket.
        m_socket = nullptr;
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

void PusherClient::onSocketEnded(quint64 generation)
{
    if (generation != m_generation || !m_socket) {
        return;
    }
    // Everything needed from the ended connection is read before dropSocket(), which gives up the
    // socket and clears the id that shows whether the handshake was completed.
    int code = static_cast<int>(m_socket->closeCode());
    const QString reason = m_socket->closeReason();
    const QString socketError = m_lastSocketError;
    const int pendingCode = m_pendingErrorCode;
    const bool requested = m_state == State::Disconnecting;
    const bool wasEstablished = m_socketId.has_value();
    dropSocket();
    // An end that was asked for is no loss: nothing is reported and no attempt follows.
    if (requested) {
        setState(State::Disconnected);
        return;
    }
    // An error's code stands for the close right after it, unless that close
    // says the server is going away (1001): that is no refusal of this client.
    constexpr int goingAway = 1001;
    // Example: error 4201 followed by close code 1000 is treated as 4201 and retried at once;
    // followed by 1001 it stays 1001 and waits for the gap. A protocol code in the close itself
    // wins over the remembered one.
    if (!isProtocolCode(code) && code != goingAway && isProtocolCode(pendingCode)) {
        code = pendingCode;
    }
    QString why
        = wasEstablished ? QStringLiteral("push connection lost") : QStringLiteral("push connection failed");
    if (isProtocolCode(code)) {
        why = QStringLiteral("push server closed the connection (%1)").arg(code);
    }
    // The server's own reason is preferred; the local socket error fills in only when there is
    // none.
    if (!reason.isEmpty()) {
        why += QStringLiteral(": ") + reason;
    } else if (!socketError.isEmpty()) {
        why += QStringLiteral(": ") + socketError;
    }
    handleLoss(code, why, false);
}

// Reports a loss and decides what follows from the close code. The callers have dropped the socket
// before. Codes outside the protocol range are reported as 0, so 1006 becomes 0 while 4100 stays
// 4100.
void PusherClient::handleLoss(int closeCode, const QString &why, bool atOnce)
{
    const int reported = isProtocolCode(closeCode) ? closeCode : 0;
    const quint64 generation = m_generation;
    // connectToServer() and disconnectFromServer() both raise the generation here. If an
    // errorOccurred handler called one of them, its choice stands and no attempt is scheduled on
    // top.
    if (!reportError(why, reported) || m_generation != generation) {
        return;
    }
    if (inRange(closeCode, 4000, 4099)) {
        // The server refuses this connection as it is: trying again unchanged
        // cannot help.
        m_attemptsUsed = 0;
        setState(State::Disconnected);
        return;
    }
    scheduleReconnect(atOnce || inRange(closeCode, 4200, 4299));
}

void PusherClient::scheduleReconnect(bool atOnce)
{
    // Counts attempts since the last completed handshake. With a limit of 3, the loss and the
    // failures of the first two retries each schedule another; the failure of the third finds 3
    // used and stops. A limit of 0 never retries.
    if (m_attemptsUsed >= m_options.maxReconnectionAttempts) {
        m_attemptsUsed = 0;
        ErrorTracking::log(ErrorLevel::Info, QStringLiteral("Push client stopped reconnecting"),
            json {{"attempts", m_options.maxReconnectionAttempts}});
        setState(State::Disconnected);
        return;
    }
    const quint64 generation = m_generation;
    // During a series of failed attempts the state is already Reconnecting, so setState() emits
    // nothing and listeners hear of the series once.
    if (!setState(State::Reconnecting) || m_generation != generation || m_state != State::Reconnecting) {
        return;
    }
    // Even without a gap the attempt goes through the timer, and it counts against the limit like
    // any other.
    m_reconnectTimer.start(atOnce ? 0ms : NamedPeriods::get(reconnectGapPeriod, 3s));
}

void PusherClient::onReconnectTimer()
{
    if (m_state != State::Reconnecting) {
        return;
    }
    // Counted when the attempt starts. The state stays Reconnecting while the socket opens, which
    // later lets onConnectionEstablished() tell a regained connection from a first one.
    ++m_attemptsUsed;
    openSocket();
}

// The timer guards two waits, told apart by the state: a close that the server does not finish
// ends as a normal disconnect, while an opening that takes too long is handled as a loss.
void PusherClient::onConnectTimer()
{
    if (!m_socket) {
        return;
    }
    if (m_state == State::Disconnecting) {
        dropSocket();
        setState(State::Disconnected);
        return;
    }
    dropSocket();
    handleLoss(0, QStringLiteral("push connection timed out"), false);
}

// Nothing was received for the whole activity time, so the server is asked for a sign of life. The
// activity timer is not restarted here; the next text frame does that through noteActivity().
void PusherClient::onActivityTimer()
{
    if (!m_socket || m_state != State::Connected) {
        return;
    }
    sendMessage(QStringLiteral("pusher:ping"), json::object());
    m_pongTimer.start(NamedPeriods::limit(pongPeriod, 30s));
}

// Reached when no text frame at all came during the wait, since noteActivity() stops this timer
// for any of them and not just for a pong.
void PusherClient::onPongTimer()
{
    if (!m_socket || m_state != State::Connected) {
        return;
    }
    // The connection is known to be dead: a new one may be tried at once.
    dropSocket();
    handleLoss(0, QStringLiteral("Activity timeout"), true);
}

void PusherClient::noteActivity()
{
    m_pongTimer.stop();
    // Before the handshake is complete there is no quiet time to measure; the connect timer guards
    // that phase.
    if (m_socketId) {
        m_activityTimer.start(m_activityTimeout);
    }
}

// Without an open socket the message is dropped and the result is false; nothing is queued for
// later. A ping goes out as {"event":"pusher:ping","data":{}}, with the data as an object and not
// as a string.
bool PusherClient::sendMessage(const QString &eventName, const json &data)
{
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState) {
        return false;
    }
    const json message {{"event", toStd(eventName)}, {"data", data}};
    m_socket->sendTextMessage(compactText(message));
    return true;
}

void PusherClient::sendSubscribe(const QString &channelName)
{
    sendMessage(QStringLiteral("pusher:subscribe"), json {{"channel", toStd(channelName)}});
}

// Takes one frame through a fixed order: shape checks, the protocol's own events, then everything
// else to dispatch(). A malformed frame is logged and skipped without closing the connection, and
// it still counts as activity.
void PusherClient::onTextMessage(quint64 generation, const QString &text)
{
    if (generation != m_generation || m_state == State::Disconnecting) {
        return;
    }
    noteActivity();
    // An error's code belongs to the close that follows it at once, not to a
    // close after any other frame.
    m_pendingErrorCode = 0;

    const json message = parseText(text);
    if (message.is_discarded() || !message.is_object()) {
        reportMalformed(QStringLiteral("not a JSON object"), text);
        return;
    }
    const auto eventIt = message.find("event");
    if (eventIt == message.end() || !eventIt->is_string()) {
        reportMalformed(QStringLiteral("no event name"), text);
        return;
    }
    const QString eventName = fromStd(eventIt->get<std::string>());
    QString channelName;
    // A missing channel and a null one mean the same: the event belongs to the connection, and the
    // name stays empty.
    if (const auto it = message.find("channel"); it != message.end() && !it->is_null()) {
        if (!it->is_string()) {
            reportMalformed(QStringLiteral("channel is not a text"), text);
            return;
        }
        channelName = fromStd(it->get<std::string>());
    }
    const auto dataIt = message.find("data");
    // The reference below needs something that outlives the branch when the frame has no data;
    // this null value then leaves event.data empty.
    static const json noData;
    const json &data = dataIt != message.end() ? *dataIt : noData;

    if (eventName == QLatin1String("pusher:connection_established")) {
        onConnectionEstablished(data, text);
        return;
    }
    if (eventName == QLatin1String("pusher:error")) {
        onProtocolError(data);
        return;
    }
    if (eventName == QLatin1String("pusher:ping")) {
        sendMessage(QStringLiteral("pusher:pong"), json::object());
        return;
    }
    if (eventName == QLatin1String("pusher_internal:subscription_succeeded")) {
        // The channel may have been unsubscribed before the server's answer came; the answer is
        // then dropped.
        if (PusherChannel *found = channel(channelName)) {
            found->setSubscribed(true);
            emit found->subscriptionSucceeded();
        }
        return;
    }
    if (eventName == QLatin1String("pusher:subscription_error")) {
        const json decoded = decodeData(data);
        // Data that does not parse as JSON is shown as it was received.
        const QString detail = compactText(decoded.is_discarded() ? data : decoded);
        const QString why = QStringLiteral("push subscription to %1 failed: %2").arg(channelName, detail);
        // A handler of errorOccurred may destroy the channel or the whole client, so both are
        // checked before the channel's own signal.
        QPointer<PusherChannel> found = channel(channelName);
        if (!reportError(why, 0)) {
            return;
        }
        if (found) {
            emit found->subscriptionFailed(why);
        }
        return;
    }
    // Other protocol events, a pusher:pong for instance, have done their work in noteActivity()
    // and do not reach bound handlers.
    if (eventName.startsWith(QLatin1String("pusher:"))
        || eventName.startsWith(QLatin1String("pusher_internal:"))) {
        return;
    }

    PusherEvent event;
    event.eventName = eventName;
    event.channelName = channelName;
    event.rawData = data;
    // A string is passed on without its JSON quotes, other values as compact JSON: "abc" arrives
    // as abc and {"a": 1} as {"a":1}. The undecoded value stays available in rawData.
    if (data.is_string()) {
        event.data = fromStd(data.get<std::string>());
    } else if (!data.is_null()) {
        event.data = compactText(data);
    }
    if (const auto it = message.find("user_id"); it != message.end() && it->is_string()) {
        event.userId = fromStd(it->get<std::string>());
    }
    dispatch(event);
}

void PusherClient::onConnectionEstablished(const json &data, const QString &frame)
{
    // One handshake per socket: a repeated one would subscribe all channels again and announce the
    // connection twice.
    if (m_socketId) {
        reportMalformed(QStringLiteral("second connection_established"), frame);
        return;
    }
    const json payload = decodeData(data);
    if (payload.is_discarded() || !payload.is_object() || !payload.contains("socket_id")
        || !payload["socket_id"].is_string()) {
        // The connect timer keeps running here, so unless a valid frame still follows, the attempt
        // ends as timed out.
        reportMalformed(QStringLiteral("connection_established without socket id"), frame);
        return;
    }
    m_connectTimer.stop();
    m_socketId = fromStd(payload["socket_id"].get<std::string>());
    m_activityTimeout = ownActivityTimeout();
    if (const auto it = payload.find("activity_timeout"); it != payload.end() && it->is_number()) {
        // The server gives seconds; its value holds when it is lower.
        const double seconds = it->get<double>();
        // With an own limit of 120 seconds, a server value of 30 gives 30000 ms and is used, while
        // 300 changes nothing. The cap of 1.0e9 seconds keeps the rounding within range, and a
        // value such as 0.0001 rounds to 0 ms and is skipped.
        if (std::isfinite(seconds) && seconds > 0) {
            const auto serverValue
                = std::chrono::milliseconds(std::llround(std::min(seconds, 1.0e9) * 1000.0));
            if (serverValue.count() > 0 && serverValue < m_activityTimeout) {
                m_activityTimeout = serverValue;
            }
        }
    }
    // Read before setState() overwrites it; it decides between the signals reconnected() and
    // connected().
    const bool afterLoss = m_state == State::Reconnecting;
    m_attemptsUsed = 0;
    // Sent while the state is not yet Connected. A channel added by a handler of the signals below
    // is then subscribed once, by subscribe() itself, and not by this loop as well.
    for (const PusherChannel *registered : std::as_const(m_channels)) {
        sendSubscribe(registered->name());
    }
    // noteActivity() ran for this frame before the socket id was known and so did not start the
    // timer. The state change comes last because its handlers may delete the client.
    m_activityTimer.start(m_activityTimeout);
    setState(State::Connected, afterLoss);
}

// Only remembers and reports the error; the socket stays open, and what follows is decided when
// onSocketEnded() sees the close. Data that is no object leaves the general message and code 0.
void PusherClient::onProtocolError(const json &data)
{
    const json payload = decodeData(data);
    QString message = QStringLiteral("push server error");
    int code = 0;
    if (payload.is_object()) {
        if (const auto it = payload.find("message"); it != payload.end() && it->is_string()) {
            message = fromStd(it->get<std::string>());
        }
        if (const auto it = payload.find("code"); it != payload.end() && it->is_number_integer()) {
            const auto value = it->get<qint64>();
            // Keeps 1 to 99999 so that the value fits an int; anything else is reported as 0.
            if (value > 0 && value < 100000) {
                code = static_cast<int>(value);
            }
        }
    }
    if (isProtocolCode(code)) {
        // The close that usually follows may come without its code.
        m_pendingErrorCode = code;
    }
    reportError(message, code);
}

// Runs the channel's handlers first and then the client's own. An event without a channel goes to
// the client's handlers alone.
void PusherClient::dispatch(const PusherEvent &event)
{
    QPointer<PusherChannel> target;
    if (!event.channelName.isEmpty()) {
        target = channel(event.channelName);
        if (!target) {
            // A channel we no longer listen to (a late event after unsubscribing).
            return;
        }
    }
    // Both lists are fetched before the first handler runs, so handlers may bind and unbind
    // freely; such changes take effect with the next event.
    const QList<PusherEventHandler> channelHandlers
        = target ? target->handlers().handlersFor(event.eventName) : QList<PusherEventHandler>();
    const QList<PusherEventHandler> clientHandlers = m_handlers.handlersFor(event.eventName);

    QPointer<PusherClient> self(this);
    // Runs one handler and tells whether the client still exists afterwards. An exception is
    // recorded and does not keep the following handlers from running.
    const auto run = [&](const PusherEventHandler &handler) {
        try {
            handler(event);
        } catch (const std::exception &error) {
            ErrorTracking::captureException(error, QStringLiteral("push event ") + event.eventName);
        } catch (...) {
            ErrorTracking::captureUnknownException(QStringLiteral("push event ") + event.eventName);
        }
        return !self.isNull();
    };
    for (const PusherEventHandler &handler : channelHandlers) {
        if (!target || !m_channels.contains(target.data())) {
            // The channel was unsubscribed by one of its handlers. Only its own list ends here;
            // the client's handlers still get the event.
            break;
        }
        if (!run(handler)) {
            return;
        }
    }
    for (const PusherEventHandler &handler : clientHandlers) {
        if (!run(handler)) {
            return;
        }
    }
}

// False means that a handler deleted the client and no member may be touched any more. True does
// not promise that the new state still holds, so callers that go on compare m_state as well.
// Setting the current state again emits nothing.
bool PusherClient::setState(State next, bool afterLoss)
{
    if (next == m_state) {
        return true;
    }
    const State previous = m_state;
    m_state = next;
    QPointer<PusherClient> self(this);
    emit stateChanged(next, previous);
    // If a stateChanged handler has already moved on to another state, the special signal of this
    // one would arrive after the newer ones, so it is left out.
    if (!self || m_state != next) {
        return !self.isNull();
    }
    switch (next) {
    case State::Connecting: emit connecting(); break;
    case State::Connected:
        if (afterLoss) {
            emit reconnected();
        } else {
            emit connected();
        }
        break;
    case State::Disconnecting: emit disconnecting(); break;
    case State::Disconnected: emit disconnected(); break;
    case State::Reconnecting: emit reconnecting(); break;
    }
    return !self.isNull();
}

// The result has the same meaning as that of setState(): after false the caller must return
// without using the client.
bool PusherClient::reportError(const QString &message, int code)
{
    ErrorTracking::log(ErrorLevel::Warning, QStringLiteral("Push client error"),
        json {{"message", toStd(message)}, {"code", code}});
    QPointer<PusherClient> self(this);
    emit errorOccurred(message, code);
    return !self.isNull();
}

// For frames that are skipped: a log entry with at most 200 characters of the frame, without
// errorOccurred and without any effect on the connection.
void PusherClient::reportMalformed(const QString &reason, const QString &frame)
{
    ErrorTracking::log(ErrorLevel::Warning, QStringLiteral("Push message ignored"),
        json {{"reason", toStd(reason)}, {"frame", toStd(frame.left(200))}});
}
