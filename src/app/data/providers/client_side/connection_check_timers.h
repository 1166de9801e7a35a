#pragma once

#include "data/providers/client_side/models/linked_station.h"

#include <QString>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class ClockTimer;

// The keep-alive timers of one station's display link, one per end of the
// link. Each tick reads the peer record again and stops the timer when there
// is none any more.
class ConnectionCheckTimers
{
public:
    enum class TimerDeviceType { client, cashier };

    ConnectionCheckTimers();
    ~ConnectionCheckTimers();
    ConnectionCheckTimers(const ConnectionCheckTimers &) = delete;
    ConnectionCheckTimers &operator=(const ConnectionCheckTimers &) = delete;

    // 30 s for both ends, through the named periods
    // "stationLink.checkConnection.client" and "stationLink.checkConnection.cashier".
    static std::chrono::milliseconds checkConnectionTimerDuration(TimerDeviceType role);

    using PeerSource = std::function<std::optional<LinkedStation>()>;
    using Check = std::function<void(const LinkedStation &peer)>;
    // Replaces the role's timer by a new periodic one.
    void startTimerForDevice(TimerDeviceType role, PeerSource peer, Check check);
    void stopTimer(TimerDeviceType role);
    bool isRunning(TimerDeviceType role) const;

private:
    std::map<TimerDeviceType, std::unique_ptr<ClockTimer>> _timers;
};
