/*
 * Keeps one process-wide provider behind a mutex and builds the network-interface one on the first
 * request that finds none. Callers share ownership, so a provider replaced while in use lives
 * until they drop it.
 */
#include "data/providers/synchronization/station_address_provider.h"

#include "data/providers/synchronization/network_interface_address_provider.h"

#include <QMutex>

namespace {
struct ProviderState
{
    QMutex mutex;
    std::shared_ptr<StationAddressProvider> provider;
};
ProviderState &state()
{
    static ProviderState s;
    return s;
}
} // namespace

std::shared_ptr<StationAddressProvider> StationAddressProvider::current()
{
    auto &s = state();
    QMutexLocker lock(&s.mutex);
    if (!s.provider) {
        s.provider = std::make_shared<NetworkInterfaceAddressProvider>();
    }
    return s.provider;
}

void StationAddressProvider::setCurrent(std::shared_ptr<StationAddressProvider> provider)
{
    auto &s = state();
    QMutexLocker lock(&s.mutex);
    s.provider = std::move(provider);
}
