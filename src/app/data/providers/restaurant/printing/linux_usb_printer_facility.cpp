/*
 * Finds USB printers through sysfs and writes raw jobs to their usblp nodes. readDevices() builds
 * a fresh list on each call, while startDiscovery() and the poll timer keep a copy in m_devices
 * and emit devicesChanged. sendRawJob() does not rely on that copy: it reads sysfs again, matches
 * the printer by port and vendor, and passes the node path found to writeToDevice() on a worker
 * thread.
 */
#include "data/providers/restaurant/printing/linux_usb_printer_facility.h"

#ifndef Q_OS_WIN

#include "data/providers/restaurant/printing/printing_periods.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {
// Only the usblp driver's raw printer nodes; the node path is built from
// this name alone, never from anything else sysfs says.
const QRegularExpression &printerNodeName()
{
    // Anchored at both ends, so "lp0" and "lp12" match while "lp" and "lp1234" do not.
    static const QRegularExpression rule(QStringLiteral("^lp[0-9]{1,3}$"));
    return rule;
}

// A missing, unreadable or blank attribute comes back as none, so callers have one case to handle.
// Trimming drops the newline that ends sysfs values.
std::optional<QString> readAttribute(const QString &folder, const char *name)
{
    QFile file(folder + QLatin1Char('/') + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QString text = QString::fromUtf8(file.read(4096)).trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    return text;
}

// The USB device folder above a printer node's folder: the first one that
// names a vendor.
std::optional<QString> usbDeviceFolder(const QString &nodeFolder)
{
    // Climbs at most five parents and does not test the starting folder itself. From
    // .../1-2/1-2:1.0/usbmisc/lp0 it tries usbmisc, then the interface folder 1-2:1.0, then 1-2,
    // which holds idVendor and is returned.
    QDir dir(nodeFolder);
    for (int up = 0; up < 5 && dir.cdUp(); ++up) {
        if (QFileInfo::exists(dir.filePath(QStringLiteral("idVendor")))) {
            return dir.absolutePath();
        }
    }
    return std::nullopt;
}

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}
} // namespace

LinuxUsbPrinterFacility::LinuxUsbPrinterFacility(QString sysfsRoot, QString devRoot)
    : m_sysfsRoot(std::move(sysfsRoot))
    , m_devRoot(std::move(devRoot))
{
    // Connected once here, so starting and stopping discovery only has to start and stop the
    // timer, and repeated starts add no second connection.
    connect(&m_pollTimer, &ClockTimer::timeout, this, [this] { refresh(); });
}

LinuxUsbPrinterFacility::~LinuxUsbPrinterFacility() = default;

QList<UsbPrinterDevice> LinuxUsbPrinterFacility::readDevices() const
{
    QList<UsbPrinterDevice> out;
    // Kernels list the usblp nodes in one of these classes.
    for (const char *className : {"class/usbmisc", "class/usb"}) {
        const QDir classDir(m_sysfsRoot + QLatin1Char('/') + QLatin1String(className));
        // Sorting by name keeps the order steady between reads; refresh() compares whole lists, so
        // a changed order would count as a change.
        const QStringList entries
            = classDir.entryList(QDir::Dirs | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString &entry : entries) {
            if (!printerNodeName().match(entry).hasMatch()) {
                continue;
            }
            // Class entries are symbolic links into the device tree. The link has to be resolved
            // first, or climbing would go up through the class folder and miss the USB device. The
            // result is empty when the target has just disappeared.
            const QString nodeFolder = QFileInfo(classDir.filePath(entry)).canonicalFilePath();
            if (nodeFolder.isEmpty()) {
                continue;
            }
            const auto deviceFolder = usbDeviceFolder(nodeFolder);
            if (!deviceFolder) {
                continue;
            }
            UsbPrinterDevice device;
            device.vendorId = readAttribute(*deviceFolder, "idVendor");
            device.productId = readAttribute(*deviceFolder, "idProduct");
            // The folder name is the port, such as "1-2". It stays the same when a printer is
            // plugged into that port again, while the lp number may differ, so sendRawJob()
            // matches on it.
            device.address = QFileInfo(*deviceFolder).fileName();
            device.systemPath = m_devRoot + QStringLiteral("/usb/") + entry;
            // An absent manufacturer or product leaves an empty part, and trimming removes the
            // spare space. With both absent the name falls back to the ids, for example "USB
            // printer 1234:?" when the product id is unknown too.
            const QString name
                = QStringList {readAttribute(*deviceFolder, "manufacturer").value_or(QString()),
                    readAttribute(*deviceFolder, "product").value_or(QString())}
                      .join(QLatin1Char(' '))
                      .trimmed();
            device.name = name.isEmpty() ? QStringLiteral("USB printer %1:%2")
                                               .arg(device.vendorId.value_or(QStringLiteral("?")),
                                                   device.productId.value_or(QStringLiteral("?")))
                                         : name;
            // A node listed under both classes gets the same path, because the path is built from
            // the entry name; the first one found is kept.
            const bool known = std::any_of(out.cbegin(), out.cend(),
                [&](const UsbPrinterDevice &other) { return other.systemPath == device.systemPath; });
            if (!known) {
                out.append(device);
            }
        }
    }
    return out;
}

void LinuxUsbPrinterFacility::startDiscovery()
{
    // Listing a folder that does not exist gives no entries, which would look like having no
    // printers, so this case is raised as an error. It throws before the list or the timer is
    // touched.
    if (!QFileInfo(m_sysfsRoot + QStringLiteral("/class")).isDir()) {
        throw UsbPrinterFacilityError(
            "the system's device classes cannot be read at " + m_sysfsRoot.toStdString());
    }
    // The first list is emitted even when it is empty or unchanged, unlike in refresh(), so
    // listeners get a starting state.
    m_devices = readDevices();
    m_pollTimer.start(PrintingPeriods::usbPollInterval());
    Q_EMIT devicesChanged(m_devices);
}

void LinuxUsbPrinterFacility::stopDiscovery()
{
    // m_devices is kept, so devices() goes on returning the last list read.
    m_pollTimer.stop();
}

void LinuxUsbPrinterFacility::refresh()
{
    QList<UsbPrinterDevice> now = readDevices();
    if (now == m_devices) {
        return;
    }
    m_devices = std::move(now);
    Q_EMIT devicesChanged(m_devices);
}

QCoro::Task<std::optional<QString>> LinuxUsbPrinterFacility::sendRawJob(
    UsbPrinterDevice device, QByteArray job)
{
    // The node can change when a printer is plugged in again: look it up by
    // where the printer is attached, as it is now.
    std::optional<QString> path;
    // The vendor is compared as well, so that a job is not sent to another maker's printer that
    // now sits on the same port.
    for (const UsbPrinterDevice &attached : readDevices()) {
        if (attached.address == device.address && attached.vendorId == device.vendorId) {
            path = attached.systemPath;
            break;
        }
    }
    if (!path) {
        co_return QStringLiteral("the USB printer is not connected");
    }
    // The arguments are copied into the worker's call and writeToDevice() is static, so the write
    // uses neither this object nor the coroutine's frame.
    QFuture<std::optional<QString>> written = QtConcurrent::run(
        &LinuxUsbPrinterFacility::writeToDevice, *path, job, PrintingPeriods::usbWriteStallTimeout());
    co_return co_await written;
}

std::optional<QString> LinuxUsbPrinterFacility::writeToDevice(
    const QString &path, const QByteArray &bytes, std::chrono::milliseconds stallTimeout)
{
    const QByteArray nativePath = QFile::encodeName(path);
    // Non-blocking mode makes a full device answer EAGAIN instead of holding the thread inside
    // write(), which leaves poll() as the one place that waits.
    const int fd = ::open(nativePath.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        return error == ENOENT || error == ENODEV || error == ENXIO
            ? QStringLiteral("the USB printer is not connected")
            : errnoText(error);
    }
    std::optional<QString> failure;
    qsizetype offset = 0;
    // Failures set the text and continue rather than return, so that the loop ends through its
    // condition and the descriptor is closed on every path. An empty job skips the loop and
    // succeeds once the node has opened.
    while (offset < bytes.size() && !failure) {
        pollfd wanted {fd, POLLOUT, 0};
        // The time-out covers one wait, not the whole job: a slow printer gets the full time again
        // after each piece it accepts. An interrupted wait also starts over.
        const int ready = ::poll(&wanted, 1, static_cast<int>(stallTimeout.count()));
        if (ready < 0) {
            if (errno != EINTR) {
                failure = errnoText(errno);
            }
            continue;
        }
        if (ready == 0) {
            failure = QStringLiteral("the USB printer takes no data");
            continue;
        }
        if (wanted.revents & (POLLERR | POLLHUP | POLLNVAL)) {
            failure = QStringLiteral("the USB printer went away");
            continue;
        }
        // The device may take only part of the data. Of 10000 bytes with 4096 taken, the next pass
        // offers the remaining 5904 from offset 4096.
        const ssize_t count = ::write(fd, bytes.constData() + offset, size_t(bytes.size() - offset));
        if (count < 0) {
            const int error = errno;
            // These mean "not now" rather than a failure; the offset stays put and the loop goes
            // back to poll().
            if (error == EAGAIN || error == EWOULDBLOCK || error == EINTR) {
                continue;
            }
            failure = error == ENODEV ? QStringLiteral("the USB printer is not connected") : errnoText(error);
            continue;
        }
        offset += count;
    }
    ::close(fd);
    return failure;
}

#endif // Q_OS_WIN
