/*
 * Runs one periodic timer per end of the display link. Each tick asks the peer callback for the
 * record held at that moment and hands it to the check, so a changed peer is picked up without a
 * restart. When no record is left the timer stops itself, but its map entry stays until stopTimer
 * or the next start.
 */
#include "data/providers/client_side/connection_check_timers.h"

#include "logic/clock_timer.h"
#include "logic/named_periods.h"

#include <QPointer>

using namespace std::chrono_literals;

ConnectionCheckTimers::ConnectionCheckTimers() = default;

ConnectionCheckTimers::~ConnectionCheckTimers()
{
    for (auto &[role, timer] : _timers) {
        if (timer) {
            timer->stop();
        }
    }
}

std::chrono::milliseconds ConnectionCheckTimers::checkConnectionTimerDuration(TimerDeviceType role)
{
    return role == TimerDeviceType::client
        ? NamedPeriods::get(QStringLiteral("stationLink.checkConnection.client"), 30s)
        : NamedPeriods::get(QStringLiteral("stationLink.checkConnection.cashier"), 30s);
}

void ConnectionCheckTimers::startTimerForDevice(TimerDeviceType role, PeerSource peer, Check check)
{
    stopTimer(role);
    auto timer = std::make_unique<ClockTimer>();
    ClockTimer *raw = timer.get();
    raw->setInterval(checkConnectionTimerDuration(role));
    // The timer is also the context object, so the connection and both captured callables go away
    // with it.
    QObject::connect(raw, &ClockTimer::timeout, raw, [raw, peer = std::move(peer), check = std::move(check)] {
        const auto record = peer();
        if (!record) {
            raw->stop();
            return;
        }
        check(*record);
    });
    raw->start();
    _timers[role] = std::move(timer);
}

void ConnectionCheckTimers::stopTimer(TimerDeviceType role)
{
    const auto it = _timers.find(role);
    if (it == _timers.end() || !it->second) {
        return;
    }
    it->second->stop();
    // A tick may be what stops it: release the timer after its signal.
    it->second.release()->deleteLater();
    _timers.erase(it);
}

bool ConnectionCheckTimers::isRunning(TimerDeviceType role) const
{
    const auto it = _timers.find(role);
    // A timer that stopped itself for want of a peer counts as not running.
    return it != _timers.end() && it->second && it->second->isActive();
}
