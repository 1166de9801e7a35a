/*
 * Owns the push client and connects it to the rest of the station. The client is made by
 * initializePusherWindows or by the first connectToPusher; its signals become
 * PusherConnectionState values for the state handler, and its errors go to the error report.
 * Connecting also sets the session's channels and binds PusherHandlers to each event name, and
 * disConnectFromPusher can undo both before it closes.
 */
#include "data/providers/notifications/pusher_windows.h"

#include "common_functionality_framework/pusher/pusher_client.h"
#include "data/providers/notifications/pusher_handlers.h"
#include "logic/app_report_functions.h"
#include "logic/detached_task.h"

namespace {
// Binding under one key replaces the handler bound before instead of adding one.
const QString handlerKey = QStringLiteral("PusherHandlers");

void reportPushError(const QString &message, int code = 0)
{
    // Code 0 stands for no code: "refused" with code 12 is reported as "refused (code 12)", with 0
    // just as "refused".
    const QString text = code != 0 ? QStringLiteral("%1 (code %2)").arg(message).arg(code) : message;
    startDetached(
        appReportErrorToServerAndFireBase(text), QStringLiteral("appReportErrorToServerAndFireBase"));
}
} // namespace

PusherWindows::PusherWindows(OptionsSource options, StateHandler onChangeState, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_onChangeState(std::move(onChangeState))
{ }

PusherWindows::~PusherWindows() = default;

void PusherWindows::initializePusherWindows()
{
    PusherClientOptions options = m_options ? m_options() : PusherClientOptions::fromSettings();
    // A second call destroys the earlier client and its signal connections with it, so the
    // handlers are connected again for each new client.
    m_client = std::make_unique<PusherClient>(std::move(options));
    _setConnectionStateHandlers();
}

void PusherWindows::_setConnectionStateHandlers()
{
    PusherClient *client = m_client.get();
    connect(client, &PusherClient::connecting, this,
        [this] { _onChangeState(PusherConnectionState::CONNECTING); });
    connect(
        client, &PusherClient::connected, this, [this] { _onChangeState(PusherConnectionState::CONNECTED); });
    // A restored connection is reported as CONNECTED, like a first one, so listeners need no
    // separate case for it.
    connect(client, &PusherClient::reconnected, this,
        [this] { _onChangeState(PusherConnectionState::CONNECTED); });
    connect(client, &PusherClient::disconnecting, this,
        [this] { _onChangeState(PusherConnectionState::DISCONNECTING); });
    connect(client, &PusherClient::disconnected, this,
        [this] { _onChangeState(PusherConnectionState::DISCONNECTED); });
    connect(client, &PusherClient::reconnecting, this,
        [this] { _onChangeState(PusherConnectionState::RECONNECTING); });
    // An error is only reported here; the state changes through the other signals alone.
    connect(client, &PusherClient::errorOccurred, this,
        [](const QString &message, int code) { reportPushError(message, code); });
}

void PusherWindows::_onChangeState(PusherConnectionState state)
{
    if (m_onChangeState) {
        m_onChangeState(state);
    }
}

// Returns the error text when it gives up, which ends the caller's tries. None does not mean that
// the connection is up: that is learned from the state handler.
std::optional<QString> PusherWindows::connectToPusher(const QStringList &channelNames)
{
    if (!m_client) {
        initializePusherWindows();
    }
    // Checked before connecting, so that a bad address is reported with its own error text and no
    // connection is attempted.
    if (!m_client->options().url().isValid()) {
        const QString error = m_client->options().addressError();
        reportPushError(error);
        return error;
    }
    m_client->connectToServer();
    // A state handler may have replaced the client meanwhile.
    if (!m_client) {
        return QStringLiteral("the push client went away while connecting");
    }
    keepOnlyChannels(channelNames);
    for (const QString &eventName : PusherHandlers::eventsNames()) {
        // This runs on each connect, often on a client that still has its bindings, and must leave
        // one handler per event name, or one event would start its fetch twice.
        m_client->unbind(eventName);
        m_client->bind(eventName, &PusherHandlers::eventHandler, handlerKey);
    }
    return std::nullopt;
}

void PusherWindows::keepOnlyChannels(const QStringList &channelNames)
{
    if (!m_client) {
        return;
    }
    // Old names go first, then the wanted ones are subscribed. Moving from branch 5 to 6 drops
    // "cashier.77.5" and "cashier.77.5.12" and adds "cashier.77.6" and "cashier.77.6.12". Names
    // that stay are passed to subscribe again.
    for (const QString &registered : m_client->channelNames()) {
        if (!channelNames.contains(registered)) {
            m_client->unsubscribe(registered);
        }
    }
    for (const QString &name : channelNames) {
        m_client->subscribe(name);
    }
}

void PusherWindows::disConnectFromPusher(bool forgetSession)
{
    if (!m_client) {
        return;
    }
    // Without forgetSession the channels and bindings stay on the client for the next connect.
    if (forgetSession) {
        // Unsubscribed while the connection is still open, so the server
        // hears of it too.
        keepOnlyChannels({});
        for (const QString &eventName : PusherHandlers::eventsNames()) {
            // The next connectToPusher binds the names again, since the client object itself is
            // kept.
            m_client->unbind(eventName);
        }
    }
    m_client->disconnectFromServer();
}
