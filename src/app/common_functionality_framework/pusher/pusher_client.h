#pragma once

#include "common_functionality_framework/pusher/pusher_client_options.h"
#include "common_functionality_framework/pusher/pusher_event.h"
#include "common_functionality_framework/pusher/pusher_handler_list.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include "logic/clock_timer.h"

#include <chrono>
#include <optional>

class PusherChannel;
class QWebSocket;

// A client of the Pusher Channels protocol (version 7) over one WebSocket.
//
// Channels registered with subscribe() are subscribed each time a connection
// is established, so they survive reconnections. Handlers are bound to event
// names on the client (any channel) or on one channel. Without messages for
// the activity time-out (120 s, or the server's value when lower) the client
// pings; without an answer within the pong time-out (30 s) it drops the
// connection and reconnects. After a lost connection it makes at most
// options().maxReconnectionAttempts attempts, the reconnect gap (3 s) apart;
// close codes 4000-4099 end the connection for good, 4100-4199 reconnect
// after the gap and 4200-4299 at once. Nothing connects until
// connectToServer() is called.
class PusherClient : public QObject
{
    Q_OBJECT
public:
    enum class State { Disconnected, Connecting, Connected, Disconnecting, Reconnecting };
    Q_ENUM(State)

    explicit PusherClient(PusherClientOptions options, QObject *parent = nullptr);
    ~PusherClient() override;

    const PusherClientOptions &options() const { return m_options; }
    State state() const { return m_state; }
    // "CONNECTING", "CONNECTED", "DISCONNECTING", "DISCONNECTED", "RECONNECTING".
    static QString stateName(State state);
    // The server's socket id while a connection is established.
    std::optional<QString> socketId() const { return m_socketId; }
    // The activity time-out in force on the current connection.
    std::chrono::milliseconds activityTimeout() const { return m_activityTimeout; }

    // Opens a connection; an open one is closed first and a new one opened.
    void connectToServer();
    // Closes the connection and stops reconnecting. Channels stay registered.
    void disconnectFromServer();

    // Registers a channel (once per name) and subscribes it when connected.
    // Returns nullptr for an empty name.
    PusherChannel *subscribe(const QString &channelName);
    // Unsubscribes, forgets the channel and drops its handlers. The channel
    // object is deleted later; do not keep pointers to it.
    void unsubscribe(const QString &channelName);
    PusherChannel *channel(const QString &channelName) const;
    // In the order of registration.
    QStringList channelNames() const;

    // Handlers for an event of any channel.
    void bind(const QString &eventName, PusherEventHandler handler, const QString &key = {});
    void unbind(const QString &eventName);
    void unbind(const QString &eventName, const QString &key);
    void unbindAll();
    int handlerCount(const QString &eventName) const;

Q_SIGNALS:
    void stateChanged(PusherClient::State current, PusherClient::State previous);
    // One notification per state; reconnected() instead of connected() when
    // the connection came back after a loss.
    void connecting();
    void connected();
    void reconnected();
    void disconnecting();
    void disconnected();
    void reconnecting();
    // A connection or protocol error; code is the protocol's error or close
    // code, 0 when there is none.
    void errorOccurred(const QString &message, int code);

private:
    void openSocket();
    void dropSocket();
    void onSocketEnded(quint64 generation);
    void onTextMessage(quint64 generation, const QString &text);
    void onConnectionEstablished(const nlohmann::ordered_json &data, const QString &frame);
    void onProtocolError(const nlohmann::ordered_json &data);
    void dispatch(const PusherEvent &event);
    void handleLoss(int closeCode, const QString &why, bool atOnce);
    void scheduleReconnect(bool atOnce);
    void onReconnectTimer();
    void onConnectTimer();
    void onActivityTimer();
    void onPongTimer();
    void noteActivity();
    bool sendMessage(const QString &eventName, const nlohmann::ordered_json &data);
    void sendSubscribe(const QString &channelName);
    // Each returns false when a handler deleted the client or changed its
    // connection, so the caller must stop.
    bool setState(State next, bool afterLoss = false);
    bool reportError(const QString &message, int code);
    void reportMalformed(const QString &reason, const QString &frame);

    PusherClientOptions m_options;
    State m_state = State::Disconnected;
    QWebSocket *m_socket = nullptr;
    // Bumped for every socket so that late signals of an old one are ignored.
    quint64 m_generation = 0;
    std::optional<QString> m_socketId;
    std::chrono::milliseconds m_activityTimeout {0};
    QString m_lastSocketError;
    int m_pendingErrorCode = 0;
    int m_attemptsUsed = 0;
    QList<PusherChannel *> m_channels;
    PusherHandlerList m_handlers;
    QTimer m_connectTimer;
    ClockTimer m_activityTimer;
    ClockTimer m_pongTimer;
    ClockTimer m_reconnectTimer;
};
