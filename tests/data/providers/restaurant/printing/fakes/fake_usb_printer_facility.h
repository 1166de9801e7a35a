#pragma once

#include "data/providers/restaurant/printing/usb_printer_facility.h"

#include <QList>

// A USB printer facility whose devices the test plugs in and out. Raw jobs to
// an attached device are recorded; a job to a device that is not attached
// fails, as a real unplugged printer does.
class FakeUsbPrinterFacility final : public UsbPrinterFacility
{
public:
    struct Job
    {
        QString uniqueId;
        QByteArray bytes;
    };

    void startDiscovery() override;
    void stopDiscovery() override;
    QList<UsbPrinterDevice> devices() const override { return m_devices; }
    QCoro::Task<std::optional<QString>> sendRawJob(UsbPrinterDevice device, QByteArray job) override;

    // Replaces the attached devices; announced while discovery runs.
    void setDevices(QList<UsbPrinterDevice> devices);

    bool failStart = false;
    bool discovering = false;
    int starts = 0;
    QList<Job> jobs;

    static UsbPrinterDevice device(
        const QString &name, std::optional<QString> vendorId, const QString &address);

private:
    QList<UsbPrinterDevice> m_devices;
};
