/*
 * Checks how printer settings are stored, read back and used for printing, for network printers,
 * USB printers and the founding day logo. Each test gets a fresh data folder, error sink, printing
 * context and set of services from init(), and cleanup() takes them down in the reverse order. The
 * tests change a provider, then read the stored text through stored(), or call restartServices()
 * and load again as the next login would. A fake USB facility supplies the attached devices and
 * collects the raw jobs sent to them.
 */
#include "data/models/local_printer.h"
#include "data/models/local_usb_printer.h"
#include "data/providers/authorization/authorization_provider.h"
#include "data/providers/restaurant/printing/esc_pos_encoder.h"
#include "data/providers/restaurant/printing/fakes/printing_test_services.h"
#include "data/providers/restaurant/printing/fakes/test_printing_context.h"
#include "data/providers/restaurant/printing/founding_day_provider.h"
#include "data/providers/restaurant/printing/print_failure.h"
#include "data/providers/restaurant/printing/restaurant_printing_provider.h"
#include "data/providers/restaurant/printing/usb_printers_provider.h"
#include "data/providers/storage/preferences_file_store.h"
#include "data/providers/storage/shared_preferences_controller.h"
#include "logic/json_text.h"
#include "support/recording_error_sink.h"
#include "support/settle.h"
#include "support/temp_data_folder.h"
#include "support/test_clock.h"
#include "support/wait_for.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// A white page with one black dot in every third column, on row x % 30. Column 33, for example,
// has its dot on row 3, so the dots form slanting lines and the encoded bands are not all blank.
QImage smallPage()
{
    QImage image(550, 30, QImage::Format_ARGB32);
    image.fill(Qt::white);
    for (int x = 0; x < 550; x += 3) {
        image.setPixel(x, x % 30, qRgb(0, 0, 0));
    }
    return image;
}

std::shared_ptr<LocalPrinter> networkPrinter(const QString &ip)
{
    return std::make_shared<LocalPrinter>(ip);
}
} // namespace

class PrinterSettingsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempDataFolder> m_folder;
    std::unique_ptr<ScopedRecordingSink> m_sink;
    // Names the branch whose items are read and written. Built without an argument it gives M-7,
    // the prefix of the keys in these tests.
    std::unique_ptr<ScopedPrintingContext> m_context;
    std::unique_ptr<PrintingTestServices> m_services;

    RestaurantPrintingProvider &printing() { return m_services->printing(); }
    USBPrintersProvider &usb() { return m_services->usb(); }
    FakeUsbPrinterFacility &facility() { return *m_services->usbFacility; }

    // Reads the item as it is in storage, not the provider's memory. An empty result means there
    // is no such item, which the tests use to prove a deletion.
    std::optional<QString> stored(const QString &name, const QObject *owner)
    {
        TestWait::settle(5s); // saves are not awaited
        return TestWait::waitFor(SharedPreferencesController::getDataItem(name, owner), 1s);
    }
    // Waits until the item is saved, so a load that follows finds it.
    void store(const QString &name, const QString &value, const QObject *owner)
    {
        TestWait::waitFor(SharedPreferencesController::saveItem(value, name, owner), 1s);
    }
    // The next login: a fresh set of services over the same stored items.
    void restartServices()
    {
        // Saves still under way must land before the old services go, or the new ones could load
        // older items.
        TestWait::settle(5s);
        m_services = std::make_unique<PrintingTestServices>();
    }
    // Counts only the error records that carry the print failure message, so other errors in the
    // sink do not disturb the number.
    int printFailures()
    {
        int n = 0;
        for (const auto &record : (*m_sink)->logs(ErrorLevel::Error)) {
            n += record.message == QLatin1String(PrintFailure::message) ? 1 : 0;
        }
        return n;
    }
    // Replaces the whole list of attached devices. While the provider is following the facility,
    // it takes over the new list without another scan.
    void attach(QList<UsbPrinterDevice> devices) { facility().setDevices(std::move(devices)); }

private Q_SLOTS:
    void init()
    {
        // The folder comes first because the storage is opened after it, and the services come
        // last because they use the storage, sink and context.
        m_folder = std::make_unique<TempDataFolder>();
        m_sink = std::make_unique<ScopedRecordingSink>();
        m_context = std::make_unique<ScopedPrintingContext>();
        TestWait::waitFor(SharedPreferencesController::initializeStorage(), 5s);
        m_services = std::make_unique<PrintingTestServices>();
    }

    void cleanup()
    {
        // Settling first lets unawaited saves finish while the services and the storage are still
        // there. The storage is then closed before its folder is removed.
        TestWait::settle(5s);
        m_services.reset();
        TestWait::waitFor(PreferencesFileStore::close(), 5s);
        m_context.reset();
        m_sink.reset();
        m_folder.reset();
    }

    void theNetworkListsAreStoredPerBranchAndDeletedWhenEmpty()
    {
        auto printer = networkPrinter(QStringLiteral("192.168.1.50"));
        printer->name = QStringLiteral("Bar");
        printer->subCategoryIds.insert(5);
        QSignalSpy changed(&printing(), &RestaurantPrintingProvider::changed);
        printing().addNewLocalPrinter(printer);
        QCOMPARE(changed.size(), 1);
        // The key is the branch, a colon and the item's name, so branches sharing one machine keep
        // separate lists.
        const auto text = stored(QStringLiteral("M-7:printers"), &printing());
        QVERIFY(text);
        const Json list = JsonText::parse(*text);
        QVERIFY(list.is_array() && list.size() == 1);
        QStringList keys;
        for (const auto &[key, value] : list[0].items()) {
            keys.append(JsonText::toQString(key));
        }
        // The order of the keys is compared too, not just their presence, so reordering the fields
        // when writing breaks this test.
        QCOMPARE(keys,
            QStringList({"name", "classification", "subCategoryIds", "activated", "beepBeforePrint",
                "printKitchenReceiptIfThisIsCashierPrinter", "id", "ip", "port"}));
        QVERIFY(list[0]["classification"] == "cashier");
        QVERIFY(list[0]["subCategoryIds"] == Json::array({5}));
        // An empty list leaves no item at all, rather than an item holding an empty array.
        QVERIFY(!stored(QStringLiteral("M-7:server_printers"), &printing()));

        printing().setPrintersForTest(printing().printers(),
            printing().serverPrinters()
                + QList<std::shared_ptr<LocalPrinter>> {networkPrinter(QStringLiteral("192.168.1.60"))});
        // Saving with false writes both lists but does not signal a change, so the count stays at
        // the one from adding the printer.
        printing().saveAllPrinters(false);
        QCOMPARE(changed.size(), 1);
        QVERIFY(stored(QStringLiteral("M-7:server_printers"), &printing()));

        // The deleted printer was the last in its list, so that item goes, while the server list's
        // item stays.
        printing().deleteLocalPrinter(printer);
        QVERIFY(printing().printers().isEmpty());
        QVERIFY(!stored(QStringLiteral("M-7:printers"), &printing()));
        QVERIFY(stored(QStringLiteral("M-7:server_printers"), &printing()));

        // The new services start with nothing from the old ones, so the server printer found below
        // must come from storage.
        restartServices();
        TestWait::waitFor(printing().init(), 2s);
        QVERIFY(printing().printers().isEmpty());
        QCOMPARE(printing().serverPrinters().size(), 1);
        QCOMPARE(printing().serverPrinters().first()->ip, QStringLiteral("192.168.1.60"));
    }

    void storedPrintersAreReadWithTheirDefaults()
    {
        // The first element leaves out the port and the three switches, the second the
        // classification. The checks below show what fills the gaps: port 9100, switches on, and
        // cashier.
        store(QStringLiteral("M-7:printers"),
            QStringLiteral("[{\"ip\":\"10.0.0.5\",\"classification\":\"kitchen\",\"subCategoryIds\":[3,4]},"
                           "{\"ip\":\"10.0.0.6\",\"port\":\"9200\",\"activated\":false}]"),
            &printing());
        TestWait::waitFor(printing().init(), 2s);
        QCOMPARE(printing().printers().size(), 2);
        const LocalPrinter &kitchen = *printing().printers()[0];
        QVERIFY(kitchen.classification == PrinterClassification::kitchen);
        QCOMPARE(kitchen.port, QStringLiteral("9100"));
        QCOMPARE(kitchen.subCategoryIds.values(), QList<qint64>({3, 4}));
        QVERIFY(kitchen.activated && kitchen.beepBeforePrint
            && kitchen.printKitchenReceiptIfThisIsCashierPrinter);
        const LocalPrinter &cashier = *printing().printers()[1];
        QVERIFY(cashier.classification == PrinterClassification::cashier);
        // The port is text in storage and in memory, so a stored value is kept as written.
        QCOMPARE(cashier.port, QStringLiteral("9200"));
        QVERIFY(!cashier.activated);
    }

    void anUnreadableStoredListLeavesTheListAsItWas_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("not JSON") << "[{\"ip\":";
        QTest::newRow("not a list") << "{\"ip\":\"10.0.0.9\"}";
        QTest::newRow("element not an object") << "[{\"ip\":\"10.0.0.9\"}, 7]";
        QTest::newRow("wrong kind") << "[{\"ip\":\"10.0.0.9\",\"activated\":\"yes\"}]";
    }

    void anUnreadableStoredListLeavesTheListAsItWas()
    {
        QFETCH(QString, text);
        printing().setPrintersForTest(printing().printers()
                + QList<std::shared_ptr<LocalPrinter>> {networkPrinter(QStringLiteral("10.0.0.1"))},
            printing().serverPrinters());
        // The printer set in memory above stands for the list before loading. It differs from the
        // stored addresses, so the result shows which one was kept.
        store(QStringLiteral("M-7:printers"), text, &printing());
        store(QStringLiteral("M-7:server_printers"), QStringLiteral("[{\"ip\":\"10.0.0.2\"}]"), &printing());
        TestWait::waitFor(printing().init(), 2s);
        QCOMPARE(printing().printers().size(), 1);
        QCOMPARE(printing().printers().first()->ip, QStringLiteral("10.0.0.1"));
        // The other item is read on its own.
        QCOMPARE(printing().serverPrinters().size(), 1);
        // An unreadable item is passed over quietly, with no event in the sink.
        QVERIFY((*m_sink)->events().isEmpty());
    }

    void withoutABranchNothingIsReadOrStored()
    {
        // Released before the next is made. A plain assignment would build the new context while
        // the old one still existed, and the old one's end would come last.
        m_context.reset();
        m_context = std::make_unique<ScopedPrintingContext>(QString());
        // This is the key an empty branch would produce. An item is put there so that a wrong read
        // or a wrong write would show.
        store(QStringLiteral(":printers"), QStringLiteral("[{\"ip\":\"10.0.0.2\"}]"), &printing());
        TestWait::waitFor(printing().init(), 2s);
        QVERIFY(printing().printers().isEmpty());
        printing().addNewLocalPrinter(networkPrinter(QStringLiteral("10.0.0.3")));
        // The added printer did not overwrite the item, so saving is skipped when the branch is
        // empty.
        QCOMPARE(stored(QStringLiteral(":printers"), &printing()), QStringLiteral("[{\"ip\":\"10.0.0.2\"}]"));
    }

    void theBranchComesFromTheStaffSession()
    {
        m_context.reset(); // the program's own context
        auto &authorization = m_services->registry.read<AuthorizationProvider>();
        printing().addNewLocalPrinter(networkPrinter(QStringLiteral("10.0.0.3")));
        // Nobody is logged in yet, so there is no branch and nothing is stored, though the printer
        // stays in memory.
        QVERIFY(!stored(QStringLiteral(":printers"), &printing()));

        User user;
        // The membership number of the session's user becomes the prefix of the key.
        user.membership_no = QStringLiteral("B-12");
        Auth session;
        session.token = QStringLiteral("t");
        session.user = user;
        authorization.setAuthForTest(session);
        printing().addNewLocalPrinter(networkPrinter(QStringLiteral("10.0.0.4")));
        const auto text = stored(QStringLiteral("B-12:printers"), &printing());
        QVERIFY(text);
        // Two, because saving writes the whole list in memory, including the printer added before
        // the login.
        QCOMPARE(JsonText::parse(*text).size(), size_t(2));
    }

    void logoutEmptiesTheListInMemoryOnly()
    {
        printing().addNewLocalPrinter(networkPrinter(QStringLiteral("10.0.0.3")));
        // Must not save the emptied list, since that would delete the branch's item and the
        // printers would be missing at the next login.
        printing().clearLocalPrinters();
        QVERIFY(printing().printers().isEmpty());
        QVERIFY(stored(QStringLiteral("M-7:printers"), &printing()));
    }

    void cashierPrintersListActivatedUsbPrintersFirstAndNoDeactivatedOnes()
    {
        const auto attached = FakeUsbPrinterFacility::device("Counter", QStringLiteral("04b8"), "1-1");
        const auto off = FakeUsbPrinterFacility::device("Spare", QStringLiteral("0519"), "1-2");
        const auto notAttached = FakeUsbPrinterFacility::device("Away", QStringLiteral("0416"), "1-3");
        attach({attached, off});
        TestWait::waitFor(usb().scanForUSBPrinter(), 1s);
        // The first switch creates activated settings and the second turns them off. So one
        // printer is activated but not attached, one is both, and the last is attached but off.
        // Only the middle one may print.
        usb().changePrinterActivationStatus(notAttached);
        usb().changePrinterActivationStatus(attached);
        usb().changePrinterActivationStatus(off);
        usb().changePrinterActivationStatus(off);

        auto first = networkPrinter(QStringLiteral("10.0.0.1"));
        auto kitchen = networkPrinter(QStringLiteral("10.0.0.2"));
        kitchen->classification = PrinterClassification::kitchen;
        auto deactivated = networkPrinter(QStringLiteral("10.0.0.3"));
        deactivated->activated = false;
        auto server = networkPrinter(QStringLiteral("10.0.0.4"));
        printing().setPrintersForTest({first, kitchen, deactivated}, printing().serverPrinters());
        // Each call replaces both lists, so the printers set just before are passed along again.
        printing().setPrintersForTest(printing().printers(), {server});

        const auto cashiers = printing().cashierPrinters();
        QCOMPARE(cashiers.size(), 3);
        // Compares pointers, so the list must hand out the same settings object that the USB
        // provider holds, not a copy.
        QCOMPARE(cashiers[0].get(), usb().getPrinter(attached).get());
        QCOMPARE(cashiers[1].get(), first.get());
        QCOMPARE(cashiers[2].get(), server.get());
        // This list is not filtered: the kitchen printer and the deactivated one are in it with
        // the other two, and USB printers are not.
        QCOMPARE(printing().allLocalNetworkPrinters().size(), 4);
    }

    void aUsbDeviceIsKnownByVendorAndAddress_data()
    {
        QTest::addColumn<std::optional<QString>>("vendor");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("uniqueId");
        QTest::newRow("vendor") << std::optional<QString>("04b8") << "1-1.4"
                                << "04b8_1-1.4";
        // A missing vendor counts as empty text and the underscore stays, so the id begins with
        // it.
        QTest::newRow("no vendor") << std::optional<QString>() << "USB001"
                                   << "_USB001";
    }

    void aUsbDeviceIsKnownByVendorAndAddress()
    {
        QFETCH(std::optional<QString>, vendor);
        QFETCH(QString, address);
        QFETCH(QString, uniqueId);
        const auto device = FakeUsbPrinterFacility::device("Printer", vendor, address);
        QCOMPARE(device.uniqueId(), uniqueId);
        attach({device});
        TestWait::waitFor(usb().scanForUSBPrinter(), 1s);
        QVERIFY(usb().connectedDevice(uniqueId));
    }

    void theAttachedListKeepsNamedDevicesAndChangesOnlyWithTheIds()
    {
        QSignalSpy changed(&usb(), &USBPrintersProvider::changed);
        const auto named = FakeUsbPrinterFacility::device("Counter", QStringLiteral("04b8"), "1-1");
        auto renamed = named;
        renamed.name = QStringLiteral("Counter (renamed)");
        const auto unnamed = FakeUsbPrinterFacility::device(QString(), QStringLiteral("0519"), "1-2");
        const auto emptyName
            = FakeUsbPrinterFacility::device(QLatin1String(""), QStringLiteral("0519"), "1-3");
        // Only the first has a name. A null name and an empty one are both left out of the list.
        attach({named, unnamed, emptyName});
        TestWait::waitFor(usb().scanForUSBPrinter(), 1s);
        QCOMPARE(usb().connectedPrinters().size(), 1);
        QCOMPARE(changed.size(), 1);

        attach({named, renamed}); // the same ids: nothing changes
        QCOMPARE(changed.size(), 1);
        // The two devices share the id 04b8_1-1, which was already listed. With the set of ids
        // unchanged the whole update is dropped, new name included.
        QCOMPARE(usb().connectedPrinters().first().name, QStringLiteral("Counter"));

        const auto second = FakeUsbPrinterFacility::device("Kitchen", QStringLiteral("0416"), "2-1");
        // Three devices give two ids. The new id 0416_2-1 makes this a change, and the renamed
        // device takes the place of the first entry instead of being added at the end.
        attach({named, second, renamed}); // a later device with the same id replaces the earlier one
        QCOMPARE(changed.size(), 2);
        QCOMPARE(usb().connectedPrinters().size(), 2);
        QCOMPARE(usb().connectedPrinters().first().name, QStringLiteral("Counter (renamed)"));

        // Empties the list and stops discovery, so later changes at the facility no longer reach
        // the provider.
        TestWait::waitFor(usb().disconnectUsbPrinter(), 1s);
        QVERIFY(usb().connectedPrinters().isEmpty());
        QVERIFY(!facility().discovering);
        attach({named}); // no longer followed
        QVERIFY(usb().connectedPrinters().isEmpty());
    }

    // A device without settings counts as not activated. The first switch creates settings that
    // are on, and later ones flip them, so switching off keeps the entry instead of deleting it.
    void theActivationSwitchCreatesThenFlipsTheSettings()
    {
        const auto device = FakeUsbPrinterFacility::device("Counter", QStringLiteral("04b8"), "1-1");
        QVERIFY(!usb().isPrinterActivated(device));
        QVERIFY(!usb().getPrinter(device));
        usb().changePrinterActivationStatus(device);
        QVERIFY(usb().isPrinterActivated(device));
        QCOMPARE(usb().getPrinter(device)->printerUniqueId, QStringLiteral("04b8_1-1"));
        const auto first = stored(QStringLiteral("M-7:usb_printers"), &usb());
        QVERIFY(first);
        // USB settings are stored as an object keyed by the device's id, unlike the network
        // printers, which are an array. The id is repeated inside each entry.
        const Json map = JsonText::parse(*first);
        QVERIFY(map.is_object() && map.contains("04b8_1-1"));
        QVERIFY(map["04b8_1-1"]["activated"] == true);
        QVERIFY(map["04b8_1-1"]["printerUniqueId"] == "04b8_1-1");

        usb().changePrinterActivationStatus(device);
        QVERIFY(!usb().isPrinterActivated(device));
        restartServices();
        TestWait::waitFor(usb().init(), 1s);
        // The entry survives the restart in its switched-off state.
        QCOMPARE(usb().savedPrinters().size(), 1);
        QVERIFY(!usb().isPrinterActivated(device));
        // Attached but switched off: not among the printers that print.
        attach({device});
        TestWait::waitFor(usb().scanForUSBPrinter(), 1s);
        QVERIFY(usb().allActivatedUsbPrinters().isEmpty());
    }

    void aUsbJobIsOneRawJobWithoutInitialise_data()
    {
        QTest::addColumn<bool>("beep");
        QTest::newRow("beep") << true;
        QTest::newRow("no beep") << false;
    }

    void aUsbJobIsOneRawJobWithoutInitialise()
    {
        QFETCH(bool, beep);
        const auto device = FakeUsbPrinterFacility::device("Counter", QStringLiteral("04b8"), "1-1");
        attach({device});
        TestWait::waitFor(usb().scanForUSBPrinter(), 1s);
        usb().changePrinterActivationStatus(device);
        auto printer = usb().getPrinter(device);
        printer->beepBeforePrint = beep;
        const QImage page = smallPage();
        // The result is an error text, so an empty one means the job was accepted.
        QVERIFY(!TestWait::waitFor(usb().printOnLocalUSBPrinter(printer, page), 2s));
        QCOMPARE(facility().jobs.size(), 1);
        // The beep, when wanted, comes before the image, and the cut comes last. All of it travels
        // in one job.
        const QByteArray expected = (beep ? EscPosEncoder::beep() : QByteArray())
            + EscPosEncoder::imageBlock(page) + EscPosEncoder::feedAndCut();
        QCOMPARE(facility().jobs.first().bytes, expected);
        // The exact comparison above already fixes the start of the job. These two checks state
        // the rule apart from what the encoder produces.
        QVERIFY(!facility().jobs.first().bytes.startsWith(hex("1B40")));
        QVERIFY(!facility().jobs.first().bytes.startsWith(hex("1C2E")));
    }

    void anUnpluggedUsbPrinterPrintsNothingUntilItIsBack()
    {
        const auto device = FakeUsbPrinterFacility::device("Counter", QStringLiteral("04b8"), "1-1");
        attach({device});
        TestWait::waitFor(usb().scanForUSBPrinter(), 1s);
        usb().changePrinterActivationStatus(device);
        auto printer = usb().getPrinter(device);

        attach({});
        QVERIFY(printing().cashierPrinters().isEmpty());
        // The settings object is still valid after the device is gone, so the check for a
        // connected device has to happen at printing time.
        QCOMPARE(TestWait::waitFor(usb().printOnLocalUSBPrinter(printer, smallPage()), 2s),
            QStringLiteral("the USB printer is not connected"));
        QVERIFY(TestWait::waitFor(usb().sendOpenDrawerCommandOnLocalUSBPrinter(printer), 2s));
        QVERIFY(facility().jobs.isEmpty());
        // One failure for the print and one for the drawer command. Asking for the cashier
        // printers reports nothing.
        QCOMPARE(printFailures(), 2);

        // The activation was kept while the device was away, so it prints again without being
        // switched on anew.
        attach({device});
        TestWait::waitFor(printing().printImageOnCashierPrintersAndUsbPrinter(smallPage()), 1s);
        // Polled, so the test does not depend on the job having reached the facility when the call
        // above finishes.
        QVERIFY(TestWait::waitUntil([&] { return facility().jobs.size() == 1; }, 2s));
    }

    void aDeviceThatFailsDuringTheJobIsReported()
    {
        const auto device = FakeUsbPrinterFacility::device("Counter", QStringLiteral("04b8"), "1-1");
        attach({device});
        TestWait::waitFor(usb().scanForUSBPrinter(), 1s);
        usb().changePrinterActivationStatus(device);
        // Pulled out after the list was read: the facility refuses the job.
        facility().discovering = false;
        facility().setDevices({});
        // Discovery was turned off first, so the provider has not heard of the removal and still
        // lists the device. The job therefore gets past the connection check and fails at the
        // facility.
        QCOMPARE(usb().connectedPrinters().size(), 1);
        QVERIFY(TestWait::waitFor(usb().printOnLocalUSBPrinter(usb().getPrinter(device), smallPage()), 2s));
        QCOMPARE(printFailures(), 1);
        // The report names the printer by its unique id, which tells apart two devices of the same
        // name.
        QCOMPARE(JsonText::toQString((*m_sink)->logs(ErrorLevel::Error).last().attributes["printer"]),
            QStringLiteral("04b8_1-1"));
    }

    void aFacilityThatCannotStartIsReported()
    {
        facility().failStart = true;
        attach({FakeUsbPrinterFacility::device("Counter", QStringLiteral("04b8"), "1-1")});
        TestWait::waitFor(usb().scanForUSBPrinter(), 1s);
        // The scan itself still completes normally. The failure shows as one event, and the
        // attached device is not listed.
        QCOMPARE((*m_sink)->events().size(), 1);
        QVERIFY((*m_sink)->events().first().message.contains(QStringLiteral("no USB printer service")));
        QVERIFY(usb().connectedPrinters().isEmpty());
    }

    void aCardTerminalReceiptPrintsOnlyWhenItIsAnImage()
    {
        const auto device = FakeUsbPrinterFacility::device("Counter", QStringLiteral("04b8"), "1-1");
        attach({device});
        TestWait::waitFor(usb().scanForUSBPrinter(), 1s);
        usb().changePrinterActivationStatus(device);

        // Bytes that cannot be read as an image end the call without a job. The settling that
        // follows gives a late job time to appear before the check.
        TestWait::waitFor(printing().printNearPayReceipt(QByteArray("not a picture")), 1s);
        TestWait::settle(5s);
        QVERIFY(facility().jobs.isEmpty());

        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImage receipt(384, 40, QImage::Format_ARGB32);
        // A transparent background with a single black dot, so the page is not a plain white one
        // like smallPage().
        receipt.fill(Qt::transparent);
        receipt.setPixel(10, 10, qRgb(0, 0, 0));
        QVERIFY(receipt.save(&buffer, "PNG"));
        TestWait::waitFor(printing().printNearPayReceipt(png), 1s);
        QVERIFY(TestWait::waitUntil([&] { return facility().jobs.size() == 1; }, 2s));
        // Bands as wide as the terminal's image.
        QVERIFY(facility().jobs.first().bytes.contains(hex("1B2A218001")));
    }

    void theFoundingDayLogoShowsOnlyOnTheFoundingDays_data()
    {
        QTest::addColumn<QDateTime>("local");
        QTest::addColumn<bool>("shown");
        // The rows sit on both edges: the logo shows from midnight on 22 September 2026 to the end
        // of the 24th. The last row lies inside those days but in 2025, so the year counts as
        // well.
        QTest::newRow("day before, late") << QDateTime(QDate(2026, 9, 21), QTime(23, 59)) << false;
        QTest::newRow("first day") << QDateTime(QDate(2026, 9, 22), QTime(0, 0)) << true;
        QTest::newRow("last day, late") << QDateTime(QDate(2026, 9, 24), QTime(23, 59)) << true;
        QTest::newRow("day after") << QDateTime(QDate(2026, 9, 25), QTime(0, 0)) << false;
        QTest::newRow("a year earlier") << QDateTime(QDate(2025, 9, 23), QTime(12, 0)) << false;
    }

    void theFoundingDayLogoShowsOnlyOnTheFoundingDays()
    {
        QFETCH(QDateTime, local);
        QFETCH(bool, shown);
        // The rows are in local time and the clock takes UTC, so the days must be judged in local
        // time. This way the result is the same in any time zone.
        TestClock clock(local.toUTC());
        auto &foundingDay = m_services->foundingDay();
        QCOMPARE(foundingDay.showFoundingLogoOnReceipt(), shown);
        // The switch overrides the date: even on a founding day the logo is hidden once it is off.
        foundingDay.changeFoundingDayLogoSettings(false);
        QVERIFY(!foundingDay.showFoundingLogoOnReceipt());
    }

    void theFoundingDaySwitchIsStored_data()
    {
        QTest::addColumn<std::optional<QString>>("storedValue");
        QTest::addColumn<bool>("read");
        // Only a stored false turns the logo off. A missing item, a JSON value of another kind and
        // text that is not JSON all read as on.
        QTest::newRow("missing") << std::optional<QString>() << true;
        QTest::newRow("false") << std::optional<QString>("false") << false;
        QTest::newRow("true") << std::optional<QString>("true") << true;
        QTest::newRow("not a switch") << std::optional<QString>("\"no\"") << true;
        QTest::newRow("not JSON") << std::optional<QString>("fals") << true;
    }

    void theFoundingDaySwitchIsStored()
    {
        QFETCH(std::optional<QString>, storedValue);
        QFETCH(bool, read);
        auto &foundingDay = m_services->foundingDay();
        if (storedValue) {
            store(QStringLiteral("M-7:printFoundingDayLogoSettings"), *storedValue, &foundingDay);
        }
        // Starts from the opposite of the expected value, so loading has to set it. Otherwise a
        // load that did nothing could pass.
        foundingDay.setPrintFoundingDayLogoForTest(!read);
        TestWait::waitFor(foundingDay.loadPrintFoundingDayLogoSettings(), 1s);
        QCOMPARE(foundingDay.printFoundingDayLogo(), read);

        QSignalSpy changed(&foundingDay, &FoundingDayProvider::changed);
        foundingDay.changeFoundingDayLogoSettings(!read);
        // One change gives one signal, and the new value is stored as a bare JSON word, the form
        // the rows above are read from.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(stored(QStringLiteral("M-7:printFoundingDayLogoSettings"), &foundingDay),
            read ? QStringLiteral("false") : QStringLiteral("true"));
    }
};

QTEST_MAIN(PrinterSettingsTest)
#include "tst_printer_settings.moc"
