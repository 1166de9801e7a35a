#pragma once

#include "data/providers/synchronization/station_address_provider.h"

#include <QMutex>

// An address provider whose answer is set by hand (tests, stand-alone setups).
class FixedStationAddressProvider final : public StationAddressProvider
{
public:
    explicit FixedStationAddressProvider(std::optional<QString> address = std::nullopt);

    std::optional<QString> wifiIpv4() const override;
    void setAddress(std::optional<QString> address);

private:
    mutable QMutex m_mutex;
    std::optional<QString> m_address;
};
