/*
 * Runs the background work that belongs to the root view. The constructor schedules three delayed
 * jobs and listens for application state changes; one of the jobs subscribes to connectivity. A
 * connectivity change checks the server, then restarts the local network or closes the push
 * channel; a return to the foreground restarts the local network after a delay. Both restarts end
 * in notificationsAndOnlineOrderAfterChanges(). The jobs run in m_work, which join() waits for,
 * except those of the destructor, which are detached.
 */
#include "views/root/my_app_state.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/models/restaurant_settings.h"
#include "data/providers/app_settings/app_settings_provider.h"
#include "data/providers/notifications/pusher_provider.h"
#include "data/providers/restaurant/operations/restaurant_online_orders_operation_provider.h"
#include "data/providers/restaurant/printing/usb_printers_provider.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "data/providers/shift/shift_provider.h"
#include "data/providers/shorebird/shorebird_provider.h"
#include "data/providers/synchronization/local_synchronization_provider.h"
#include "data/providers/time/time_provider.h"
#include "logic/app_sound_controller.h"
#include "logic/detached_task.h"
#include "logic/named_periods.h"
#include "views/root/my_app.h"
#include "views/root/network_information_connectivity_source.h"
#include "views/screens/home/home_screen_logic.h"

#include <QGuiApplication>
#include <QTimer>

#include <algorithm>

using namespace std::chrono_literals;

namespace {
BuildContext context()
{
    return AppNavigationHandler::getBuildContext();
}

// Drops the result of a task and leaves a plain one. The task is taken by value, so it lives in
// the coroutine's frame until it has finished.
template<class T> QCoro::Task<> ignoringResult(QCoro::Task<T> task)
{
    co_await std::move(task);
}

AppLifecycleState lifecycleStateOf(Qt::ApplicationState state)
{
    switch (state) {
    case Qt::ApplicationActive: return AppLifecycleState::resumed;
    case Qt::ApplicationInactive: return AppLifecycleState::inactive;
    case Qt::ApplicationHidden: return AppLifecycleState::hidden;
    case Qt::ApplicationSuspended: return AppLifecycleState::paused;
    }
    // Reached only by a value outside the enumeration; as inactive it can't start a foreground
    // restart.
    return AppLifecycleState::inactive;
}
} // namespace

MyAppState::MyAppState(MyApp &root, ConnectivitySourceFactory connectivitySource)
    : m_root(&root)
    , m_connectivityFactory(std::move(connectivitySource))
{
    if (!m_connectivityFactory) {
        m_connectivityFactory = [] { return std::make_unique<NetworkInformationConnectivitySource>(); };
    }
    m_lifecycleConnection = connect(
        qGuiApp, &QGuiApplication::applicationStateChanged, this, &MyAppState::onApplicationStateChanged);

    // Three timers started in this order, so the jobs run in this order.
    const auto wait = waitTimeBeforeInitialize();
    // Each timer has this object as its context, so none of them fires once the state is
    // destroyed.
    QTimer::singleShot(wait, this, [] { context().read<ShorebirdProvider>().init(); });
    QTimer::singleShot(wait, this, [this] { subscribeToConnectivity(); });
    QTimer::singleShot(wait, this, [this] {
        m_work.start(context().read<USBPrintersProvider>().scanForUSBPrinter(),
            QStringLiteral("scanning for USB printers"));
    });
}

MyAppState::~MyAppState()
{
    // This state is going: what it starts here has no owner left.
    // Only a printer service that exists has printers to let go of.
    if (AppNavigationHandler::hasBuildContext() && context().registry().isCreated<USBPrintersProvider>()) {
        startDetached(context().read<USBPrintersProvider>().disconnectUsbPrinter(),
            QStringLiteral("disconnecting the USB printers"));
    }
    disconnect(m_lifecycleConnection);
    startDetached(AppSoundController::dispose(), QStringLiteral("releasing the sound player"));
    m_connectivitySubscription.reset();
}

std::chrono::milliseconds MyAppState::waitTimeBeforeInitialize()
{
    return NamedPeriods::get(QStringLiteral("waitTimeBeforeInitialize"), 5s);
}

void MyAppState::subscribeToConnectivity()
{
    // The assignment deletes an earlier source together with its connection. A factory that
    // returns null leaves the state unsubscribed.
    m_connectivitySubscription = m_connectivityFactory();
    if (m_connectivitySubscription) {
        connect(m_connectivitySubscription.get(), &ConnectivitySource::connectivityChanged, this,
            &MyAppState::onConnectivityChanged);
    }
}

void MyAppState::onConnectivityChanged(const QList<ConnectivityResult> &kinds)
{
    // The server is checked on a lost connection as well as on a new one, so this comes before the
    // kinds are looked at.
    m_work.start(ignoringResult(context().read<TimeProvider>().checkConnectivityToServer()),
        QStringLiteral("checking the server after a connectivity change"));
    // One real kind is enough: {none, wifi} counts as connected, while {none} and the empty list
    // do not, since any_of is false for an empty range.
    const bool connected = std::any_of(
        kinds.begin(), kinds.end(), [](ConnectivityResult kind) { return kind != ConnectivityResult::none; });
    if (connected) {
        m_work.start(restartAfterConnection(), QStringLiteral("restarting after a connectivity change"));
    } else {
        // The connection is closed; the channel stays enabled for the return.
        m_work.start(
            context().read<PusherProvider>().stopPusher(false), QStringLiteral("closing the push channel"));
    }
}

QCoro::Task<> MyAppState::restartAfterConnection()
{
    // A member coroutine can resume after its object is gone, so the guard is taken before the
    // first suspension and tested before a member is used again.
    QPointer<MyAppState> self(this);
    // Restarts of the local network queue behind one another there, so a
    // change and a return to the foreground close together bind once each,
    // never at the same time.
    co_await context().read<LocalSynchronizationProvider>().init(true);
    if (!self) {
        co_return;
    }
    // Called on this path only; restartAfterForeground() goes straight on to the notifications.
    periodicallySyncData();
    co_await notificationsAndOnlineOrderAfterChanges();
}

void MyAppState::onApplicationStateChanged(Qt::ApplicationState state)
{
    AppSettingsProvider &settings = context().read<AppSettingsProvider>();
    const AppLifecycleState lifecycle = lifecycleStateOf(state);
    // The last state is kept in the settings provider, not here. Starting from inactive, the
    // sequence active, active schedules one restart; active, inactive, active schedules two, each
    // with its own timer.
    if (settings.firstWidgetLifeCycleState() == lifecycle) {
        return; // not a change
    }
    settings.setFirstWidgetLifeCycleState(lifecycle);
    if (lifecycle == AppLifecycleState::resumed) {
        // The delay belongs to this object, so the restart is dropped if the state is destroyed
        // while waiting.
        QTimer::singleShot(waitTimeBeforeInitialize(), this, [this] {
            m_work.start(
                restartAfterForeground(), QStringLiteral("restarting after the return to the foreground"));
        });
    }
}

QCoro::Task<> MyAppState::restartAfterForeground()
{
    QPointer<MyAppState> self(this);
    co_await context().read<LocalSynchronizationProvider>().init(false);
    if (!self) {
        co_return;
    }
    co_await notificationsAndOnlineOrderAfterChanges();
}

QCoro::Task<> MyAppState::notificationsAndOnlineOrderAfterChanges()
{
    QPointer<MyAppState> self(this);
    if (!m_root) {
        co_return;
    }
    co_await startNotification();
    // The order of the tests matters: m_root is a member, so it may be read only once self has
    // shown that this object still exists.
    if (!self || !m_root) {
        co_return;
    }
    BuildContext services = context();
    const std::shared_ptr<const RestaurantSettings> settings
        = services.read<RestaurantProvider>().restaurantSettings();
    // An order fetch needs an open shift, loaded settings and a status of exactly "active". The
    // settings pointer may be null, so it is tested before its field is read; the shared pointer
    // keeps the record alive meanwhile.
    if (services.read<ShiftProvider>().activeShift() && settings
        && settings->online_order_status == QStringLiteral("active")) {
        co_await services.read<RestaurantOnlineOrdersOperationProvider>().getCashierReceivedOnlineOrders(
            true);
    }
}
