#pragma once

#include "data/providers/restaurant/printing/usb_printer_device.h"

#include <QByteArray>
#include <QList>
#include <QObject>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <stdexcept>

class UsbPrinterFacilityError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The system's USB printers: which are attached, and raw jobs to them.
class UsbPrinterFacility : public QObject
{
    Q_OBJECT

public:
    ~UsbPrinterFacility() override = default;

    // Starts following the attached printers: devicesChanged carries the
    // current list at once and again after every change. Throws
    // UsbPrinterFacilityError when the system's printers cannot be listed.
    virtual void startDiscovery() = 0;
    virtual void stopDiscovery() = 0;
    // The list as last read.
    virtual QList<UsbPrinterDevice> devices() const = 0;
    // Hands one raw job to the device; none when the device took every byte,
    // else the reason (not attached any more, an error, taking no bytes).
    virtual QCoro::Task<std::optional<QString>> sendRawJob(UsbPrinterDevice device, QByteArray job) = 0;

    // The facility of the system the program runs on.
    static std::shared_ptr<UsbPrinterFacility> createForThisSystem();

Q_SIGNALS:
    void devicesChanged(const QList<UsbPrinterDevice> &devices);

protected:
    UsbPrinterFacility() = default;
};
