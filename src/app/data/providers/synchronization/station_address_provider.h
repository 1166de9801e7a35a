#pragma once

#include <QString>

#include <memory>
#include <optional>

// Where the station's own Wi-Fi IPv4 address comes from. One provider serves the
// whole program; tests install a settable one. Without an address the station
// network stays off.
class StationAddressProvider
{
public:
    virtual ~StationAddressProvider() = default;

    // The station's IPv4 address as dotted text, or none.
    virtual std::optional<QString> wifiIpv4() const = 0;

    // The provider in use: the system's network interfaces unless one was installed.
    static std::shared_ptr<StationAddressProvider> current();
    // Installs a provider; null goes back to the system's.
    static void setCurrent(std::shared_ptr<StationAddressProvider> provider);
};
