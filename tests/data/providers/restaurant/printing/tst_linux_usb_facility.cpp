#include "data/models/local_usb_printer.h"
#include "data/providers/restaurant/printing/esc_pos_encoder.h"
#include "data/providers/restaurant/printing/fakes/test_printing_context.h"
#include "data/providers/restaurant/printing/linux_usb_printer_facility.h"
#include "data/providers/restaurant/printing/usb_printers_provider.h"
#include "data/providers/storage/preferences_file_store.h"
#include "data/providers/storage/shared_preferences_controller.h"
#include "logic/named_periods.h"
#include "support/recording_error_sink.h"
#include "support/settle.h"
#include "support/temp_data_folder.h"
#include "support/test_clock.h"
#include "support/wait_for.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {
// Ends the text with a newline, so a reader has to trim it: the tests expect "04b8", not "04b8\n".
// A failed QVERIFY leaves only this helper, and the caller runs on.
void writeText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text + '\n');
}

// A file that can't be opened gives the same empty array as an empty file, so compare the result
// with non-empty bytes.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

// A sysfs and /dev of our own: USB devices with printer interfaces, their
// usblp nodes listed in the class folder, and the nodes as plain files.
class FakeSystem
{
public:
    FakeSystem()
    {
        QDir(root.path()).mkpath(QStringLiteral("sys/class/usbmisc"));
        QDir(root.path()).mkpath(QStringLiteral("dev/usb"));
    }

    QString sys() const { return root.filePath(QStringLiteral("sys")); }
    QString dev() const { return root.filePath(QStringLiteral("dev")); }
    QString node(const QString &lp) const { return dev() + QStringLiteral("/usb/") + lp; }

    // Attaches a printer at the USB port `port` as node lp<n>.
    void plug(const QString &port, const QString &lp, std::optional<QByteArray> vendor,
        QByteArray manufacturer, QByteArray product, bool withNode = true)
    {
        // For port 1-1.4 and lp0 the node folder becomes .../usb1/1-1.4/1-1.4:1.0/usbmisc/lp0:
        // device, then interface, then class, then node. The id and name files lie in the device
        // folder, three levels above the node folder.
        const QString device = sys() + QStringLiteral("/devices/pci0000:00/0000:00:14.0/usb1/") + port;
        const QString nodeFolder = device + QLatin1Char('/') + port + QStringLiteral(":1.0/usbmisc/") + lp;
        QVERIFY(QDir().mkpath(nodeFolder));
        // No value leaves idVendor out altogether, which is a different case from an empty file.
        if (vendor) {
            writeText(device + QStringLiteral("/idVendor"), *vendor);
        }
        writeText(device + QStringLiteral("/idProduct"), "0e28");
        if (!manufacturer.isEmpty()) {
            writeText(device + QStringLiteral("/manufacturer"), manufacturer);
        }
        if (!product.isEmpty()) {
            writeText(device + QStringLiteral("/product"), product);
        }
        // The class entry is a link into the device tree, so the USB device is reached by
        // resolving it and climbing to the port's folder.
        QVERIFY(QFile::link(nodeFolder, sys() + QStringLiteral("/class/usbmisc/") + lp));
        if (withNode) {
            // writeText leaves a lone newline, and the resize takes it away, so the node starts
            // with no bytes and later holds only what was printed.
            writeText(node(lp), QByteArray());
            QFile::resize(node(lp), 0);
        }
    }

    // Takes away the link and the node but leaves the device folder, so a listing that walked the
    // device tree would still show the printer.
    void unplug(const QString &lp)
    {
        QFile::remove(sys() + QStringLiteral("/class/usbmisc/") + lp);
        QFile::remove(node(lp));
    }

    QTemporaryDir root;
};

class LinuxUsbFacilityTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The overrides are shared by the whole process; without this reset a short poll interval
    // would carry over into the next test.
    void cleanup() { NamedPeriods::reset(); }

    void listsTheUsblpNodesWithTheirUsbDevice()
    {
        FakeSystem system;
        system.plug(QStringLiteral("1-1.4"), QStringLiteral("lp0"), QByteArray("04b8"), "EPSON", "TM-T20III");
        system.plug(
            QStringLiteral("2-3"), QStringLiteral("lp1"), QByteArray("0416"), QByteArray(), QByteArray());
        // Other devices of the class are no printers.
        QVERIFY(QDir().mkpath(system.sys() + QStringLiteral("/class/usbmisc/hiddev0")));
        LinuxUsbPrinterFacility facility(system.sys(), system.dev());
        const auto devices = facility.readDevices();
        QCOMPARE(devices.size(), 2);
        QCOMPARE(devices[0].name, QStringLiteral("EPSON TM-T20III"));
        QCOMPARE(devices[0].vendorId, QStringLiteral("04b8"));
        QCOMPARE(devices[0].productId, QStringLiteral("0e28"));
        QCOMPARE(devices[0].address, QStringLiteral("1-1.4"));
        // The id joins vendor and port and leaves out the lp number, so it doesn't depend on which
        // node the printer was given.
        QCOMPARE(devices[0].uniqueId(), QStringLiteral("04b8_1-1.4"));
        QCOMPARE(devices[0].systemPath, system.node(QStringLiteral("lp0")));
        // Without names: still listed, under a name of its own.
        QCOMPARE(devices[1].uniqueId(), QStringLiteral("0416_2-3"));
        QCOMPARE(devices[1].name, QStringLiteral("USB printer 0416:0e28"));
    }

    void followsPluggingAndUnplugging()
    {
        NamedPeriods::setOverride(QStringLiteral("usbPrinterPollInterval"), 20ms);
        // The polls run on this clock: one every 20 ms of it.
        TestClock clock;
        FakeSystem system;
        system.plug(QStringLiteral("1-1"), QStringLiteral("lp0"), QByteArray("04b8"), "EPSON", "TM-T20");
        LinuxUsbPrinterFacility facility(system.sys(), system.dev());
        QList<QList<UsbPrinterDevice>> lists;
        QObject::connect(&facility, &UsbPrinterFacility::devicesChanged,
            [&](const auto &devices) { lists.append(devices); });
        facility.startDiscovery();
        // The first list comes from startDiscovery itself, before the clock has moved at all.
        QCOMPARE(lists.size(), 1);
        QCOMPARE(lists[0].size(), 1);

        system.plug(QStringLiteral("1-2"), QStringLiteral("lp1"), QByteArray("0519"), "Star", "TSP100");
        // The interval is 20 ms: after 19 nothing may be announced, and the one further
        // millisecond makes the poll due.
        clock.advance(19ms);
        QCOMPARE(lists.size(), 1);
        clock.advance(1ms);
        QVERIFY(TestWait::waitUntil([&] { return lists.size() == 2; }, 2s));
        QCOMPARE(lists[1].size(), 2);
        system.unplug(QStringLiteral("lp0"));
        clock.advance(20ms);
        QVERIFY(TestWait::waitUntil([&] { return lists.size() == 3; }, 2s));
        QCOMPARE(lists[2].size(), 1);
        QCOMPARE(lists[2][0].address, QStringLiteral("1-2"));
        // Four poll intervals pass without a change here, so the count must stay at three.
        clock.advance(80ms);
        TestWait::settle(5s);
        QCOMPARE(lists.size(), 3); // nothing changed, nothing announced

        facility.stopDiscovery();
        // A real change after the stop: without it, silence would not show that polling has ended.
        system.unplug(QStringLiteral("lp1"));
        clock.advance(80ms);
        TestWait::settle(5s);
        QCOMPARE(lists.size(), 3);
    }

    void thePrinterServicePrintsThroughIt()
    {
        TempDataFolder folder;
        ScopedRecordingSink sink;
        ScopedPrintingContext context;
        TestWait::waitFor(SharedPreferencesController::initializeStorage(), 5s);
        FakeSystem system;
        system.plug(QStringLiteral("1-1"), QStringLiteral("lp0"), QByteArray("04b8"), "EPSON", "TM-T20");
        {
            // The provider lives only in this inner block, so it is gone before the preferences
            // store is closed below.
            USBPrintersProvider usb(std::make_shared<LinuxUsbPrinterFacility>(system.sys(), system.dev()));
            TestWait::waitFor(usb.scanForUSBPrinter(), 1s);
            QCOMPARE(usb.connectedPrinters().size(), 1);
            // Activation has to come before the print, which takes its printer from the activated
            // ones.
            usb.changePrinterActivationStatus(usb.connectedPrinters().first());
            QImage page(550, 24, QImage::Format_ARGB32);
            page.fill(Qt::white);
            page.setPixel(3, 3, qRgb(0, 0, 0));
            // An empty result means the job went through; a failure would carry a value.
            QVERIFY(!TestWait::waitFor(
                usb.printOnLocalUSBPrinter(usb.allActivatedUsbPrinters().first(), page), 2s));
            QCOMPARE(readAll(system.node(QStringLiteral("lp0"))), EscPosEncoder::usbPrintJob(page, true));
            TestWait::settle(5s);
        }
        TestWait::waitFor(PreferencesFileStore::close(), 5s);
    }
};

QTEST_MAIN(LinuxUsbFacilityTest)
#include "tst_linux_usb_facility.moc"
