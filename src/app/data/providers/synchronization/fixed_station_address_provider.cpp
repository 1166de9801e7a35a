/*
 * Keeps one optional address behind a mutex, so setAddress() on one thread and wifiIpv4() on
 * another never meet in the middle of a write.
 */
#include "data/providers/synchronization/fixed_station_address_provider.h"

FixedStationAddressProvider::FixedStationAddressProvider(std::optional<QString> address)
    : m_address(std::move(address))
{ }

std::optional<QString> FixedStationAddressProvider::wifiIpv4() const
{
    QMutexLocker lock(&m_mutex);
    return m_address;
}

void FixedStationAddressProvider::setAddress(std::optional<QString> address)
{
    QMutexLocker lock(&m_mutex);
    m_address = std::move(address);
}
