#pragma once

#include "common_functionality_framework/main_api_controller.h"
#include "common_functionality_framework/pusher/pusher_client_options.h"
#include "data/models/user.h"
#include "data/providers/notifications/pusher_connection_state.h"

#include <QMetaObject>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class PusherClient;
class PusherWindows;

// The push channel's switch and connection state. New and cancelled online
// orders and changed stock arrive as events on the session's two channels;
// each one only makes the station fetch again.
class PusherProvider : public MainApiController
{
    Q_OBJECT

public:
    // What the provider reads from outside, replaceable as a whole.
    struct Setup
    {
        // The push client's options; the installation's settings by default.
        std::function<PusherClientOptions()> clientOptions;
        // The logged-in staff member, whose channels are used; the
        // session of AuthorizationProvider by default, whose changes (logout,
        // another branch or staff member) then refresh the channels at once.
        std::function<std::optional<User>()> sessionUser;
    };

    explicit PusherProvider(QObject *parent = nullptr);
    explicit PusherProvider(Setup setup, QObject *parent = nullptr);
    ~PusherProvider() override;

    bool isPusherEnabled() const { return m_isPusherEnabled; }
    std::optional<PusherConnectionState> connectionState() const { return m_connectionState; }
    // The program's push client; none before initializePusher or the first connect.
    PusherClient *client() const;
    // The session's channel names, in their order.
    QStringList channelNames() const;

    // Makes the push client. Run once by the splash screen.
    QCoro::Task<void> initializePusher();
    // When true, starts connectToPusherWithTries (not awaited). False only
    // keeps later connections from happening.
    void setEnablePusher(bool value);
    // Connects unless disabled or already connected or connecting: up to two
    // tries, each followed by a wait for the connection to come up.
    QCoro::Task<void> connectToPusherWithTries();
    // Closes the connection; with disable (logout) also turns push off and
    // drops the session's channels and handlers.
    QCoro::Task<void> stopPusher(bool disable);
    // Keeps only the current session's channels registered: a new branch or
    // staff member drops the old channels at once.
    void refreshChannels();
    void onConnectionStateChange(PusherConnectionState state);

private:
    bool isConnectedOrConnecting() const;
    // Follows the session service's changes, once it exists.
    void watchSession();

    Setup m_setup;
    std::unique_ptr<PusherWindows> m_windows;
    bool m_isPusherEnabled = false;
    std::optional<PusherConnectionState> m_connectionState;
    bool m_followsSession = false;
    QMetaObject::Connection m_sessionWatch;
};
