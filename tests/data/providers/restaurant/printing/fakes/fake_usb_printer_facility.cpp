/*
 * Keeps a list of USB printers in memory and reports it as a real service would: at once when
 * discovery starts, and after each replacement while discovery runs.
 */
#include "data/providers/restaurant/printing/fakes/fake_usb_printer_facility.h"

void FakeUsbPrinterFacility::startDiscovery()
{
    // Counted before the failure check, so refused starts count too.
    ++starts;
    if (failStart) {
        throw UsbPrinterFacilityError("no USB printer service");
    }
    discovering = true;
    Q_EMIT devicesChanged(m_devices);
}

void FakeUsbPrinterFacility::stopDiscovery()
{
    discovering = false;
}

void FakeUsbPrinterFacility::setDevices(QList<UsbPrinterDevice> devices)
{
    m_devices = std::move(devices);
    if (discovering) {
        Q_EMIT devicesChanged(m_devices);
    }
}

QCoro::Task<std::optional<QString>> FakeUsbPrinterFacility::sendRawJob(
    UsbPrinterDevice device, QByteArray job)
{
    // Matched by unique id alone; the caller's copy may differ in other fields.
    const bool attached = std::any_of(m_devices.cbegin(), m_devices.cend(),
        [&](const UsbPrinterDevice &d) { return d.uniqueId() == device.uniqueId(); });
    if (!attached) {
        co_return QStringLiteral("the USB printer is not connected");
    }
    jobs.append({device.uniqueId(), job});
    co_return std::nullopt;
}

UsbPrinterDevice FakeUsbPrinterFacility::device(
    const QString &name, std::optional<QString> vendorId, const QString &address)
{
    UsbPrinterDevice out;
    // A null name means the device has none, while an empty one that is not null is kept as a
    // name.
    out.name = name.isNull() ? std::nullopt : std::optional(name);
    out.vendorId = std::move(vendorId);
    out.address = address;
    out.systemPath = QStringLiteral("fake:") + address;
    return out;
}
