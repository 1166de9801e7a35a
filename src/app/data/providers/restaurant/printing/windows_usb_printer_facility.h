#pragma once

#include <QtGlobal>

#ifdef Q_OS_WIN

#include "data/providers/restaurant/printing/usb_printer_facility.h"

#include <QTimer>

// USB printers on Windows: the spooler's printers on a USB port (USB001, ...),
// whose port is their address; they report no vendor id. A job goes to the
// spooler as one raw document, from a worker thread. The list is read again
// periodically, so that plugging and unplugging show.
class WindowsUsbPrinterFacility final : public UsbPrinterFacility
{
public:
    WindowsUsbPrinterFacility();
    ~WindowsUsbPrinterFacility() override;

    void startDiscovery() override;
    void stopDiscovery() override;
    QList<UsbPrinterDevice> devices() const override { return m_devices; }
    QCoro::Task<std::optional<QString>> sendRawJob(UsbPrinterDevice device, QByteArray job) override;

    static QList<UsbPrinterDevice> readDevices();

private:
    void refresh();

    QTimer m_pollTimer;
    QList<UsbPrinterDevice> m_devices;
};

#endif // Q_OS_WIN
