#pragma once

#include "common_functionality_framework/pusher/pusher_client_options.h"
#include "data/providers/notifications/pusher_connection_state.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class PusherClient;

// The program's one push client: made with the installation's options,
// connected to the session's channels, with the event handlers bound once.
class PusherWindows : public QObject
{
    Q_OBJECT

public:
    using StateHandler = std::function<void(PusherConnectionState state)>;
    using OptionsSource = std::function<PusherClientOptions()>;

    PusherWindows(OptionsSource options, StateHandler onChangeState, QObject *parent = nullptr);
    ~PusherWindows() override;

    PusherClient *client() const { return m_client.get(); }

    // Makes a new client (replacing any earlier one) and attaches the
    // connection-state handlers.
    void initializePusherWindows();
    // Makes the client when there is none; (re)connects it; keeps exactly
    // the given channels registered (channels of an earlier session are
    // unsubscribed); binds each event's handler once. Nothing on success,
    // else the error, which has been reported.
    std::optional<QString> connectToPusher(const QStringList &channelNames);
    // Registers exactly these channels: unsubscribes the others (dropping
    // their handlers) and subscribes the new ones when connected.
    void keepOnlyChannels(const QStringList &channelNames);
    // Closes the connection. With forgetSession, also unsubscribes every
    // channel and drops the event handlers.
    void disConnectFromPusher(bool forgetSession = false);

private:
    void _setConnectionStateHandlers();
    void _onChangeState(PusherConnectionState state);

    OptionsSource m_options;
    StateHandler m_onChangeState;
    std::unique_ptr<PusherClient> m_client;
};
