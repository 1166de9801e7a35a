/*
 * Signals the arrival of online orders and repeats an alert while some of them are still waiting.
 * An arrival queues the badge event and starts the timer; each tick looks at the held orders again
 * and either queues both events or stops the timer. Two flags steer this: closed streams silence
 * everything, and an open dialog holds back the timer but not the badge event of a new arrival.
 */
#include "data/providers/restaurant/operations/online_orders_alert_provider.h"

#include "data/providers/restaurant/operations/restaurant_online_orders_operation_provider.h"
#include "logic/named_periods.h"

#include <algorithm>

using namespace std::chrono_literals;

OnlineOrdersAlertProvider::OnlineOrdersAlertProvider(QObject *parent)
    : MainApiController(parent)
{
    m_alertTimer.setSingleShot(false);
    connect(&m_alertTimer, &ClockTimer::timeout, this, &OnlineOrdersAlertProvider::_checkOrders);
}

OnlineOrdersAlertProvider::~OnlineOrdersAlertProvider()
{
    m_alertTimer.stop();
}

void OnlineOrdersAlertProvider::initStreams()
{
    m_streamsOpen = true;
}

void OnlineOrdersAlertProvider::disposeStreams()
{
    m_streamsOpen = false;
    _stopOnlineOrdersAlertTimer();
}

void OnlineOrdersAlertProvider::emitLater(void (OnlineOrdersAlertProvider::*event)())
{
    // Queued on this object, so the event runs from the event loop and is dropped if the object is
    // destroyed first. The streams are tested at delivery, because disposeStreams() may run
    // between queuing and delivery.
    QMetaObject::invokeMethod(
        this,
        [this, event] {
            if (m_streamsOpen) {
                (this->*event)();
            }
        },
        Qt::QueuedConnection);
}

void OnlineOrdersAlertProvider::whenReceiveOnlineOrders()
{
    if (!m_streamsOpen) {
        return;
    }
    emitLater(&OnlineOrdersAlertProvider::newOnlineOrdersStream);
    _startOnlineOrdersAlertTimer();
}

void OnlineOrdersAlertProvider::_startOnlineOrdersAlertTimer()
{
    // A running timer is left alone, so later arrivals do not postpone the alert: with a 60 second
    // period, orders at 0 and 50 seconds still alert at 60.
    if (_isAlertDialogOpen || m_alertTimer.isActive() || !m_streamsOpen) {
        return;
    }
    m_alertTimer.start(NamedPeriods::get(QStringLiteral("onlineOrdersAlertPeriod"), 60s));
}

void OnlineOrdersAlertProvider::_stopOnlineOrdersAlertTimer()
{
    m_alertTimer.stop();
}

void OnlineOrdersAlertProvider::_checkOrders()
{
    if (!_isAlertDialogOpen && m_streamsOpen && _isThereNewOrders()) {
        emitLater(&OnlineOrdersAlertProvider::alertOnlineOrdersStream);
        emitLater(&OnlineOrdersAlertProvider::newOnlineOrdersStream);
    } else {
        // The timer ends itself on the first tick that finds nothing to announce; a new arrival or
        // a closed dialog can start it again.
        _stopOnlineOrdersAlertTimer();
    }
}

void OnlineOrdersAlertProvider::whenAlertDialogOpened()
{
    _isAlertDialogOpen = true;
    _stopOnlineOrdersAlertTimer();
}

void OnlineOrdersAlertProvider::whenAlertDialogClosed()
{
    _isAlertDialogOpen = false;
    // Orders still waiting get a full new period before the next alert, counted from the closing
    // of the dialog.
    if (_isThereNewOrders()) {
        _startOnlineOrdersAlertTimer();
    }
}

bool OnlineOrdersAlertProvider::_isThereNewOrders() const
{
    auto *online = findService<RestaurantOnlineOrdersOperationProvider>();
    if (!online) {
        return false;
    }
    // Empty pointers in the list are skipped.
    return std::any_of(online->onlineOrders().cbegin(), online->onlineOrders().cend(),
        [](const std::shared_ptr<OnlineOrder> &order) { return order && order->isOrderStatusSent(); });
}
