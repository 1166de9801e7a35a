/*
 * Tracks the attached USB printers and their saved settings, and sends print and drawer jobs to
 * them. Discovery fills m_connected through onDevices, while m_saved is loaded by init and written
 * back after a change; the two are matched by the device's unique id. A print or drawer request
 * for a saved printer first looks up its attached device and then goes through inDeviceOrder,
 * which gives each device one queue. The job methods return none on success and otherwise the
 * reason as text.
 */
#include "data/providers/restaurant/printing/usb_printers_provider.h"

#include "data/models/json_read_error.h"
#include "data/models/local_usb_printer.h"
#include "data/providers/restaurant/printing/esc_pos_encoder.h"
#include "data/providers/restaurant/printing/print_failure.h"
#include "data/providers/restaurant/printing/printer_job_queue.h"
#include "data/providers/restaurant/printing/printing_context.h"
#include "data/providers/restaurant/printing/templates/receipts_templates.h"
#include "data/providers/restaurant/printing/usb_printer_facility.h"
#include "data/providers/storage/shared_preferences_controller.h"
#include "logic/detached_task.h"
#include "logic/error_tracking.h"
#include "logic/json_text.h"
#include "logic/log_categories.h"
#include "logic/task_scope.h"

#include <QDebug>
#include <QPointer>
#include <QSet>

namespace {
// One raw job built on a worker and handed to the device; the facility is
// kept alive by the job itself.
QCoro::Task<std::optional<QString>> printJob(
    std::shared_ptr<UsbPrinterFacility> facility, UsbPrinterDevice device, QImage image, bool beep)
{
    // The image is given away to the encoder here. No result means it could not be encoded, and
    // then nothing is sent to the device.
    const std::optional<QByteArray> job = co_await EscPosEncoder::usbPrintJobOnWorker(std::move(image), beep);
    std::optional<QString> failed;
    if (!job) {
        failed = QStringLiteral("the image cannot be turned into printer commands");
    } else {
        failed = co_await facility->sendRawJob(device, *job);
    }
    if (failed) {
        PrintFailure::report(device.uniqueId(), QStringLiteral("print"), *failed);
    }
    co_return failed;
}

// Holds the facility for as long as the job runs, as printJob does. A failure is reported under
// "drawer" and also returned to the caller.
QCoro::Task<std::optional<QString>> kickJob(
    std::shared_ptr<UsbPrinterFacility> facility, UsbPrinterDevice device)
{
    const QByteArray kick = EscPosEncoder::drawerKick();
    const auto failed = co_await facility->sendRawJob(device, kick);
    if (failed) {
        PrintFailure::report(device.uniqueId(), QStringLiteral("drawer"), *failed);
    }
    co_return failed;
}
} // namespace

// A facility passed in is used as it is; a null one is replaced by that of the running system.
USBPrintersProvider::USBPrintersProvider(std::shared_ptr<UsbPrinterFacility> facility, QObject *parent)
    : MainApiController(parent)
    , m_facility(facility ? std::move(facility) : UsbPrinterFacility::createForThisSystem())
{ }

// Discovery is stopped only if this object subscribed to it. The facility itself may live on,
// since running jobs hold their own pointer to it.
USBPrintersProvider::~USBPrintersProvider()
{
    if (devicesSubscription) {
        QObject::disconnect(*devicesSubscription);
        m_facility->stopDiscovery();
    }
}

// The storage key of the settings, one per branch membership: number 1001 gives
// "1001:usb_printers". Without a number there is no key, and loading and saving then do nothing.
std::optional<QString> USBPrintersProvider::itemName() const
{
    const auto membership = PrintingContext::current()->branchMembershipNumber();
    if (!membership || membership->isEmpty()) {
        return std::nullopt;
    }
    return *membership + QStringLiteral(":usb_printers");
}

QCoro::Task<void> USBPrintersProvider::init()
{
    co_await _loadPrinters();
}

// Reads into a local list and replaces m_saved only at the very end, so each early return leaves
// the settings in memory untouched and notifies nobody.
QCoro::Task<void> USBPrintersProvider::_loadPrinters()
{
    const auto name = itemName();
    if (!name) {
        co_return;
    }
    std::optional<QString> stored;
    try {
        stored = co_await SharedPreferencesController::getDataItem(*name, this);
    } catch (const std::exception &) {
        co_return;
    }
    if (!stored) {
        co_return;
    }
    const Json document = JsonText::parse(*stored);
    if (JsonText::isBad(document) || !document.is_object()) {
        co_return;
    }
    // All or nothing: an unreadable entry leaves the settings as they were.
    QList<std::pair<QString, std::shared_ptr<LocalUsbPrinter>>> read;
    try {
        for (const auto &[key, value] : document.items()) {
            if (!value.is_object()) {
                co_return;
            }
            const QString uniqueId = JsonText::toQString(key);
            auto printer = std::make_shared<LocalUsbPrinter>(LocalUsbPrinter::fromJson(value));
            // A later entry with the same id replaces the settings of the earlier one but keeps
            // its place in the list.
            auto same = std::find_if(
                read.begin(), read.end(), [&](const auto &entry) { return entry.first == uniqueId; });
            if (same != read.end()) {
                same->second = printer;
            } else {
                read.append({uniqueId, printer});
            }
        }
    } catch (const JsonReadError &) {
        co_return;
    }
    m_saved = std::move(read);
    notifyListeners();
}

// Writes the whole list each time; an empty list deletes the stored item instead. A storage error
// is logged and goes no further, so the settings in memory stay in force.
QCoro::Task<void> USBPrintersProvider::_savePrinters()
{
    const auto name = itemName();
    if (!name) {
        co_return;
    }
    try {
        if (m_saved.isEmpty()) {
            co_await SharedPreferencesController::deleteItem(*name, this);
            co_return;
        }
        Json document = Json::object();
        for (const auto &[uniqueId, printer] : m_saved) {
            document[JsonText::toStd(uniqueId)] = printer->toJson();
        }
        co_await SharedPreferencesController::saveItem(JsonText::dumpText(document), *name, this);
    } catch (const std::exception &error) {
        qCWarning(lcPrinting) << "The USB printer settings were not saved:" << error.what();
    }
}

// The listeners are told without waiting for the save to finish, so they see the new state even if
// storing it fails.
void USBPrintersProvider::saveAllPrinters()
{
    TaskScope::of(this).start(_savePrinters(), QStringLiteral("saving the USB printers"));
    notifyListeners();
}

// Drops an earlier subscription first, so that repeated scans do not call onDevices twice. The
// connection must stand before startDiscovery, because the facility sends its current list at
// once.
QCoro::Task<void> USBPrintersProvider::scanForUSBPrinter()
{
    if (devicesSubscription) {
        QObject::disconnect(*devicesSubscription);
        devicesSubscription.reset();
    }
    devicesSubscription = connect(m_facility.get(), &UsbPrinterFacility::devicesChanged, this,
        [this](const auto &devices) { onDevices(devices); });
    try {
        m_facility->startDiscovery();
    } catch (const std::exception &error) {
        // Without a subscription the destructor and disconnectUsbPrinter will not stop a discovery
        // that never started. The error is recorded, not passed on to the caller.
        QObject::disconnect(*devicesSubscription);
        devicesSubscription.reset();
        ErrorTracking::captureException(error, QStringLiteral("USB printer discovery"));
    }
    co_return;
}

// Forgets the attached devices but keeps their saved settings. Print requests for saved printers
// then fail as not connected until a new scan finds the device.
QCoro::Task<void> USBPrintersProvider::disconnectUsbPrinter()
{
    m_connected.clear();
    if (devicesSubscription) {
        QObject::disconnect(*devicesSubscription);
        devicesSubscription.reset();
        m_facility->stopDiscovery();
    }
    co_return;
}

void USBPrintersProvider::onDevices(const QList<UsbPrinterDevice> &devices)
{
    QList<UsbPrinterDevice> named;
    QSet<QString> ids;
    for (const UsbPrinterDevice &device : devices) {
        // A device without a name is left out of m_connected and so cannot be found by
        // connectedDevice.
        if (!device.name || device.name->isEmpty()) {
            continue;
        }
        const QString id = device.uniqueId();
        auto same
            = std::find_if(named.begin(), named.end(), [&](const auto &d) { return d.uniqueId() == id; });
        if (same != named.end()) {
            *same = device; // a later device with the same id replaces the earlier one
        } else {
            named.append(device);
        }
        ids.insert(id);
    }
    QSet<QString> held;
    for (const UsbPrinterDevice &device : std::as_const(m_connected)) {
        held.insert(device.uniqueId());
    }
    // Only the set of ids decides. The same printers reported in another order change nothing and
    // wake no listener.
    if (ids == held) {
        return;
    }
    m_connected = std::move(named);
    notifyListeners();
}

std::optional<UsbPrinterDevice> USBPrintersProvider::connectedDevice(const QString &uniqueId) const
{
    for (const UsbPrinterDevice &device : m_connected) {
        if (device.uniqueId() == uniqueId) {
            return device;
        }
    }
    return std::nullopt;
}

// Returns the object held in m_saved, not a copy, so a change made through it is a change to the
// settings. Null when the device has none saved.
std::shared_ptr<LocalUsbPrinter> USBPrintersProvider::getPrinter(const UsbPrinterDevice &device) const
{
    const QString id = device.uniqueId();
    for (const auto &[uniqueId, printer] : m_saved) {
        if (uniqueId == id) {
            return printer;
        }
    }
    return nullptr;
}

bool USBPrintersProvider::isPrinterActivated(const UsbPrinterDevice &device) const
{
    const auto printer = getPrinter(device);
    return printer && printer->activated;
}

// Flips the flag of a known printer; an unknown one gets a new entry under its id. Both cases are
// saved.
void USBPrintersProvider::changePrinterActivationStatus(const UsbPrinterDevice &device)
{
    if (auto printer = getPrinter(device)) {
        printer->activated = !printer->activated;
    } else {
        m_saved.append({device.uniqueId(), std::make_shared<LocalUsbPrinter>(device.uniqueId())});
    }
    saveAllPrinters();
}

// A printer must be both activated and attached. An unplugged one keeps its entry and is listed
// again once discovery reports it.
QList<std::shared_ptr<LocalUsbPrinter>> USBPrintersProvider::allActivatedUsbPrinters() const
{
    QList<std::shared_ptr<LocalUsbPrinter>> out;
    for (const auto &[uniqueId, printer] : m_saved) {
        if (printer->activated && connectedDevice(uniqueId)) {
            out.append(printer);
        }
    }
    return out;
}

// An empty request is only answered with a reason, while a missing device is also reported as a
// print failure under the printer's id.
QCoro::Task<std::optional<QString>> USBPrintersProvider::printOnLocalUSBPrinter(
    std::shared_ptr<const LocalUsbPrinter> printer, QImage image)
{
    if (!printer || image.isNull()) {
        co_return QStringLiteral("nothing to print");
    }
    const auto device = connectedDevice(printer->printerUniqueId);
    if (!device) {
        const QString reason = QStringLiteral("the USB printer is not connected");
        PrintFailure::report(printer->printerUniqueId, QStringLiteral("print"), reason);
        co_return reason;
    }
    co_return co_await _printToConnectedUSBPrinter(printer->beepBeforePrint, *device, std::move(image));
}

QCoro::Task<std::optional<QString>> USBPrintersProvider::_printToConnectedUSBPrinter(
    bool beep, UsbPrinterDevice device, QImage image)
{
    // The job captures the facility and copies of its data rather than this object, so it does not
    // depend on the provider while it runs.
    DeviceJob job
        = [facility = m_facility, device, image, beep]() { return printJob(facility, device, image, beep); };
    auto queued = inDeviceOrder(device.uniqueId(), std::move(job));
    co_return co_await std::move(queued);
}

QCoro::Task<std::optional<QString>> USBPrintersProvider::testUsbPrinter(UsbPrinterDevice device)
{
    // The provider can be destroyed while the page is being laid out, so the pointer is tested
    // before any member is used again. The test print needs no saved settings and asks for the
    // beep.
    QPointer<USBPrintersProvider> self(this);
    const std::optional<QImage> page = co_await ReceiptsTemplates::testReceiptImage();
    if (!page) {
        co_return QStringLiteral("the test page was not laid out");
    }
    if (!self) {
        co_return QStringLiteral("the USB printers are gone");
    }
    co_return co_await _printToConnectedUSBPrinter(true, std::move(device), *page);
}

QCoro::Task<std::optional<QString>> USBPrintersProvider::sendOpenDrawerCommandOnLocalUSBPrinter(
    std::shared_ptr<const LocalUsbPrinter> printer)
{
    if (!printer) {
        co_return QStringLiteral("no printer");
    }
    const auto device = connectedDevice(printer->printerUniqueId);
    if (!device) {
        const QString reason = QStringLiteral("the USB printer is not connected");
        PrintFailure::report(printer->printerUniqueId, QStringLiteral("drawer"), reason);
        co_return reason;
    }
    co_return co_await _sendOpenDrawerCommandToUSBPrinter(*device);
}

QCoro::Task<std::optional<QString>> USBPrintersProvider::_sendOpenDrawerCommandToUSBPrinter(
    UsbPrinterDevice device)
{
    DeviceJob job = [facility = m_facility, device]() { return kickJob(facility, device); };
    auto queued = inDeviceOrder(device.uniqueId(), std::move(job));
    co_return co_await std::move(queued);
}

// Print and drawer jobs for a device share the queue under its id, created at the first job and
// kept for later ones. The job's result travels through a shared outcome, because the queue's own
// work returns nothing.
QCoro::Task<std::optional<QString>> USBPrintersProvider::inDeviceOrder(QString uniqueId, DeviceJob job)
{
    std::shared_ptr<PrinterJobQueue> &slot = m_deviceQueues[uniqueId];
    if (!slot) {
        slot = std::make_shared<PrinterJobQueue>(std::chrono::milliseconds(0));
    }
    // A copy of the pointer keeps the queue alive during the wait; the reference into
    // m_deviceQueues must not be used after it, since the map may have changed by then.
    const std::shared_ptr<PrinterJobQueue> queue = slot;
    auto outcome = std::make_shared<std::optional<QString>>();
    PrinterJobQueue::Job work = [job, outcome]() -> QCoro::Task<void> { *outcome = co_await job(); };
    auto ran = queue->run(std::move(work));
    co_await std::move(ran);
    co_return std::move(*outcome);
}
