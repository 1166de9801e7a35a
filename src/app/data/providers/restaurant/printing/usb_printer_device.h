#pragma once

#include <QString>

#include <optional>

// A printer attached by USB as the system's USB printer facility reports it.
struct UsbPrinterDevice
{
    std::optional<QString> name;
    std::optional<QString> vendorId;
    std::optional<QString> productId;
    // Where the device is attached (the port), stable while it stays there.
    QString address;
    // What the facility needs to reach the device; not part of its identity.
    QString systemPath;

    // The vendor id as text (nothing without one), "_", the address.
    QString uniqueId() const { return vendorId.value_or(QString()) + QLatin1Char('_') + address; }

    friend bool operator==(const UsbPrinterDevice &, const UsbPrinterDevice &) = default;
};
