#pragma once

#include <QtGlobal>

#ifndef Q_OS_WIN

#include "data/providers/restaurant/printing/usb_printer_facility.h"

#include "logic/clock_timer.h"

#include <chrono>

// USB printers on Linux: the raw printer devices of the usblp driver
// (/dev/usb/lp<N>) with their vendor, product and port read from sysfs. The
// list is read again periodically, so that plugging and unplugging show.
// A job is written to the device node from a worker thread, never blocking
// longer than the stall time-out without progress.
class LinuxUsbPrinterFacility final : public UsbPrinterFacility
{
public:
    // The roots are "/sys" and "/dev" on a running system.
    explicit LinuxUsbPrinterFacility(
        QString sysfsRoot = QStringLiteral("/sys"), QString devRoot = QStringLiteral("/dev"));
    ~LinuxUsbPrinterFacility() override;

    void startDiscovery() override;
    void stopDiscovery() override;
    QList<UsbPrinterDevice> devices() const override { return m_devices; }
    QCoro::Task<std::optional<QString>> sendRawJob(UsbPrinterDevice device, QByteArray job) override;

    // The printers attached now.
    QList<UsbPrinterDevice> readDevices() const;

    // Writes every byte to the device node; none on success, else the reason.
    static std::optional<QString> writeToDevice(
        const QString &path, const QByteArray &bytes, std::chrono::milliseconds stallTimeout);

private:
    void refresh();

    QString m_sysfsRoot;
    QString m_devRoot;
    ClockTimer m_pollTimer;
    QList<UsbPrinterDevice> m_devices;
};

#endif // Q_OS_WIN
