#pragma once

#include "data/providers/synchronization/station_address_provider.h"

#include <QHostAddress>
#include <QList>
#include <QNetworkInterface>

// The station's address from the system's network interfaces. With several
// adapters: a running wireless one first, then wired, then any other; within each,
// private (RFC 1918) addresses before others. Loopback, link-local and down
// adapters never count.
class NetworkInterfaceAddressProvider final : public StationAddressProvider
{
public:
    struct Candidate
    {
        QNetworkInterface::InterfaceType type = QNetworkInterface::Unknown;
        QNetworkInterface::InterfaceFlags flags;
        QHostAddress address;
    };

    std::optional<QString> wifiIpv4() const override;

    // The choice itself, apart from the system, in the system's interface order.
    static std::optional<QString> choose(const QList<Candidate> &candidates);
};
