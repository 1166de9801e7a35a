/*
 * Holds the push switch and the last reported connection state, and leaves the client itself to
 * PusherWindows. Switching on starts connectToPusherWithTries, which passes the session's channel
 * names down; state changes come back through the callback given to PusherWindows, and the retry
 * loop reads them between its pauses. Session changes lead to refreshChannels.
 */
#include "data/providers/notifications/pusher_provider.h"

#include "data/providers/authorization/authorization_provider.h"
#include "data/providers/notifications/pusher_channels.h"
#include "data/providers/notifications/pusher_windows.h"
#include "logic/clock_timer.h"
#include "logic/detached_task.h"
#include "logic/named_periods.h"
#include "logic/task_scope.h"

#include <QPointer>

using namespace std::chrono_literals;

namespace {
const QString tryWaitPeriod = QStringLiteral("pusher.connectTryWait");
constexpr int connectTries = 2;
} // namespace

PusherProvider::PusherProvider(QObject *parent)
    : PusherProvider(Setup {}, parent)
{ }

PusherProvider::PusherProvider(Setup setup, QObject *parent)
    : MainApiController(parent)
    , m_setup(std::move(setup))
{
    if (!m_setup.clientOptions) {
        m_setup.clientOptions = [] { return PusherClientOptions::fromSettings(); };
    }
    if (!m_setup.sessionUser) {
        // Set only with the default session reader; a caller that supplies its own sessionUser
        // must call refreshChannels itself when the user changes.
        m_followsSession = true;
        m_setup.sessionUser = []() -> std::optional<User> {
            const AuthorizationProvider *authorization = findService<AuthorizationProvider>();
            if (!authorization || !authorization->auth()) {
                return std::nullopt;
            }
            return authorization->auth()->user;
        };
    }
    QPointer<PusherProvider> self(this);
    m_windows = std::make_unique<PusherWindows>(m_setup.clientOptions, [self](PusherConnectionState state) {
        if (self) {
            self->onConnectionStateChange(state);
        }
    });
}

PusherProvider::~PusherProvider() = default;

PusherClient *PusherProvider::client() const
{
    return m_windows->client();
}

QStringList PusherProvider::channelNames() const
{
    return PusherChannels::allChannelNames(m_setup.sessionUser ? m_setup.sessionUser() : std::nullopt);
}

QCoro::Task<void> PusherProvider::initializePusher()
{
    watchSession();
    m_windows->initializePusherWindows();
    co_return;
}

void PusherProvider::watchSession()
{
    // The session service may not exist yet on the first call, so connecting tries again; the
    // stored connection keeps refreshChannels from being attached twice.
    if (!m_followsSession || m_sessionWatch) {
        return;
    }
    if (AuthorizationProvider *authorization = findService<AuthorizationProvider>()) {
        m_sessionWatch
            = connect(authorization, &AuthorizationProvider::changed, this, &PusherProvider::refreshChannels);
    }
}

void PusherProvider::setEnablePusher(bool value)
{
    // Set before the task starts, because connectToPusherWithTries checks the switch first and
    // would return at once.
    m_isPusherEnabled = value;
    if (value) {
        TaskScope::of(this).start(
            connectToPusherWithTries(), QStringLiteral("PusherProvider::setEnablePusher"));
    }
    notifyListeners();
}

bool PusherProvider::isConnectedOrConnecting() const
{
    // Before the first report the state is empty and equals neither value, so the answer is false.
    // RECONNECTING also counts as not connected.
    return m_connectionState == PusherConnectionState::CONNECTED
        || m_connectionState == PusherConnectionState::CONNECTING;
}

QCoro::Task<void> PusherProvider::connectToPusherWithTries()
{
    if (!m_isPusherEnabled || isConnectedOrConnecting()) {
        co_return;
    }
    watchSession();
    QPointer<PusherProvider> self(this);
    const auto wait = NamedPeriods::get(tryWaitPeriod, 3s);
    // With the default wait of 3 s the tries start at 0 s and 6 s, the state is checked at 3 s and
    // 9 s, and the task ends at 12 s if no check succeeds.
    for (int attempt = 0; attempt < connectTries; ++attempt) {
        // The error has been reported; it ends the tries.
        if (m_windows->connectToPusher(channelNames())) {
            co_return;
        }
        co_await ClockTimer::pause(wait);
        // The provider may be destroyed during a pause, so self is tested before any member is
        // touched.
        if (!self || isConnectedOrConnecting()) {
            co_return;
        }
        co_await ClockTimer::pause(wait);
        if (!self) {
            co_return;
        }
    }
}

QCoro::Task<void> PusherProvider::stopPusher(bool disable)
{
    if (disable) {
        // The switch goes off before the connection closes, so a connectToPusherWithTries begun by
        // a state listener meanwhile returns at its first check.
        setEnablePusher(false);
    }
    m_windows->disConnectFromPusher(disable);
    co_return;
}

void PusherProvider::refreshChannels()
{
    // Without a logged-in user the list is empty, which drops every channel.
    m_windows->keepOnlyChannels(channelNames());
}

void PusherProvider::onConnectionStateChange(PusherConnectionState state)
{
    // The first report always passes, since an empty state differs from any value; repeats do not
    // wake the listeners.
    if (m_connectionState == state) {
        return;
    }
    m_connectionState = state;
    notifyListeners();
}
