#pragma once

#include "common_functionality_framework/main_api_controller.h"
#include "data/providers/restaurant/printing/usb_printer_device.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QMetaObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class LocalUsbPrinter;
class PrinterJobQueue;
class UsbPrinterFacility;

// The USB printers: the devices attached now (as the system's USB printer
// facility reports them) and the settings of those this station has
// activated at least once, stored per branch. Only an activated printer
// that is attached prints. Jobs for one device are handed to it one after
// another in the order they were asked for (without a pause), so that its
// tickets keep their order and two jobs never mix their bytes.
class USBPrintersProvider : public MainApiController
{
    Q_OBJECT

public:
    // The system's facility unless one is given.
    explicit USBPrintersProvider(
        std::shared_ptr<UsbPrinterFacility> facility = nullptr, QObject *parent = nullptr);
    ~USBPrintersProvider() override;

    // Reads the stored settings (after login).
    QCoro::Task<void> init();
    // Starts following the attached printers. A facility that cannot start
    // is reported; the station then has no USB printers until the next start.
    QCoro::Task<void> scanForUSBPrinter();
    // Forgets the attached printers and stops following them.
    QCoro::Task<void> disconnectUsbPrinter();

    // Attached devices by unique id, in the facility's order; each has a name.
    const QList<UsbPrinterDevice> &connectedPrinters() const { return m_connected; }
    std::optional<UsbPrinterDevice> connectedDevice(const QString &uniqueId) const;
    // Settings by unique id, in the order they were first saved.
    const QList<std::pair<QString, std::shared_ptr<LocalUsbPrinter>>> &savedPrinters() const
    {
        return m_saved;
    }

    std::shared_ptr<LocalUsbPrinter> getPrinter(const UsbPrinterDevice &device) const;
    bool isPrinterActivated(const UsbPrinterDevice &device) const;
    // A device seen for the first time gets settings of its own, activated;
    // otherwise its activation flips. Saves.
    void changePrinterActivationStatus(const UsbPrinterDevice &device);
    // Starts saving the settings and notifies listeners.
    void saveAllPrinters();
    // The saved printers that are activated and attached, in saved order.
    QList<std::shared_ptr<LocalUsbPrinter>> allActivatedUsbPrinters() const;

    // One raw job to the printer's attached device: the beep when the
    // printer asks for one, the image, feed and cut. None when the device
    // took it; a printer that is not attached, or a device that fails, is
    // reported and gives the reason.
    QCoro::Task<std::optional<QString>> printOnLocalUSBPrinter(
        std::shared_ptr<const LocalUsbPrinter> printer, QImage image);
    // One raw job holding the drawer kick.
    QCoro::Task<std::optional<QString>> sendOpenDrawerCommandOnLocalUSBPrinter(
        std::shared_ptr<const LocalUsbPrinter> printer);
    // The printer test page on an attached device, always with the beep,
    // whether or not the device is activated. None when the device took it.
    QCoro::Task<std::optional<QString>> testUsbPrinter(UsbPrinterDevice device);

private:
    QCoro::Task<void> _loadPrinters();
    QCoro::Task<void> _savePrinters();
    QCoro::Task<std::optional<QString>> _printToConnectedUSBPrinter(
        bool beep, UsbPrinterDevice device, QImage image);
    QCoro::Task<std::optional<QString>> _sendOpenDrawerCommandToUSBPrinter(UsbPrinterDevice device);
    using DeviceJob = std::function<QCoro::Task<std::optional<QString>>()>;
    QCoro::Task<std::optional<QString>> inDeviceOrder(QString uniqueId, DeviceJob job);
    void onDevices(const QList<UsbPrinterDevice> &devices);
    std::optional<QString> itemName() const;

    std::shared_ptr<UsbPrinterFacility> m_facility;
    std::optional<QMetaObject::Connection> devicesSubscription;
    QList<UsbPrinterDevice> m_connected;
    QList<std::pair<QString, std::shared_ptr<LocalUsbPrinter>>> m_saved;
    QHash<QString, std::shared_ptr<PrinterJobQueue>> m_deviceQueues;
};
