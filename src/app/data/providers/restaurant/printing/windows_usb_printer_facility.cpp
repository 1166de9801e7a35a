/*
 * Finds the printers that the Windows spooler has on USB ports and sends them raw bytes.
 * startDiscovery reads the list once and starts a timer; each timeout runs refresh, which emits
 * devicesChanged when the list differs from the one held. sendRawJob hands the bytes to
 * writeRawJob on a worker thread and gives back none on success or the reason as text.
 */
#include "data/providers/restaurant/printing/windows_usb_printer_facility.h"

#ifdef Q_OS_WIN

#include "data/providers/restaurant/printing/printing_periods.h"

#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <vector>

#include <windows.h>
#include <winspool.h>

namespace {
QString lastErrorText()
{
    // Read before any other call, since a later API call may replace the thread's error code.
    const DWORD code = GetLastError();
    wchar_t *text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    QString out = length > 0 ? QString::fromWCharArray(text, int(length)).trimmed()
                             : QStringLiteral("Windows error %1").arg(code);
    // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the system allocate the text, so it has to be released
    // with LocalFree.
    if (text) {
        LocalFree(text);
    }
    return out;
}

// Blocks until the spooler has answered. Every start that succeeded is matched by its end call,
// also after a failed write, and the error text is taken before those calls can change the error
// code.
std::optional<QString> writeRawJob(const QString &printerName, const QByteArray &bytes)
{
    std::wstring name = printerName.toStdWString();
    HANDLE printer = nullptr;
    if (!OpenPrinterW(name.data(), &printer, nullptr)) {
        return lastErrorText();
    }
    std::optional<QString> failure;
    wchar_t documentName[] = L"Tavrix";
    wchar_t dataType[] = L"RAW";
    DOC_INFO_1W document {documentName, nullptr, dataType};
    if (StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&document)) == 0) {
        failure = lastErrorText();
    } else {
        if (!StartPagePrinter(printer)) {
            failure = lastErrorText();
        } else {
            DWORD written = 0;
            if (!WritePrinter(
                    printer, const_cast<char *>(bytes.constData()), DWORD(bytes.size()), &written)) {
                failure = lastErrorText();
            } else if (written != DWORD(bytes.size())) {
                // The call can succeed with a smaller count, such as 60 of 100 bytes, so the count
                // is checked apart from the call's result.
                failure = QStringLiteral("the spooler took only part of the job");
            }
            EndPagePrinter(printer);
        }
        EndDocPrinter(printer);
    }
    ClosePrinter(printer);
    return failure;
}
} // namespace

WindowsUsbPrinterFacility::WindowsUsbPrinterFacility()
{
    connect(&m_pollTimer, &QTimer::timeout, this, [this] { refresh(); });
}

WindowsUsbPrinterFacility::~WindowsUsbPrinterFacility() = default;

QList<UsbPrinterDevice> WindowsUsbPrinterFacility::readDevices()
{
    QList<UsbPrinterDevice> out;
    const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    DWORD needed = 0;
    DWORD returned = 0;
    // The first call has no buffer and just asks for the size; the second fills a buffer of that
    // size.
    EnumPrintersW(flags, nullptr, 2, nullptr, 0, &needed, &returned);
    if (needed == 0) {
        return out;
    }
    std::vector<BYTE> buffer(needed);
    if (!EnumPrintersW(flags, nullptr, 2, buffer.data(), needed, &needed, &returned)) {
        throw UsbPrinterFacilityError(lastErrorText().toStdString());
    }
    const auto *info = reinterpret_cast<const PRINTER_INFO_2W *>(buffer.data());
    for (DWORD i = 0; i < returned; ++i) {
        const QString port = info[i].pPortName ? QString::fromWCharArray(info[i].pPortName) : QString();
        if (!port.startsWith(QStringLiteral("USB"), Qt::CaseInsensitive)) {
            continue;
        }
        UsbPrinterDevice device;
        if (info[i].pPrinterName) {
            device.name = QString::fromWCharArray(info[i].pPrinterName);
        }
        device.address = port;
        // The spooler opens a printer by its name, so the name doubles as the path that sendRawJob
        // uses. Without a name the path is empty and sendRawJob refuses the job.
        device.systemPath = device.name.value_or(QString());
        out.append(device);
    }
    return out;
}

void WindowsUsbPrinterFacility::startDiscovery()
{
    // Read before the timer starts: if this throws, no polling begins and nothing is emitted.
    m_devices = readDevices();
    m_pollTimer.start(PrintingPeriods::usbPollInterval());
    Q_EMIT devicesChanged(m_devices);
}

void WindowsUsbPrinterFacility::stopDiscovery()
{
    m_pollTimer.stop();
}

void WindowsUsbPrinterFacility::refresh()
{
    QList<UsbPrinterDevice> now;
    try {
        now = readDevices();
    } catch (const UsbPrinterFacilityError &) {
        return; // keep the last list; the next round reads again
    }
    if (now == m_devices) {
        return;
    }
    m_devices = std::move(now);
    Q_EMIT devicesChanged(m_devices);
}

QCoro::Task<std::optional<QString>> WindowsUsbPrinterFacility::sendRawJob(
    UsbPrinterDevice device, QByteArray job)
{
    if (device.systemPath.isEmpty()) {
        co_return QStringLiteral("the USB printer has no name");
    }
    QFuture<std::optional<QString>> written = QtConcurrent::run(&writeRawJob, device.systemPath, job);
    co_return co_await written;
}

#endif // Q_OS_WIN
