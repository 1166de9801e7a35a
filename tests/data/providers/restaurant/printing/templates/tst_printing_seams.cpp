/*
 * Checks printed kitchen tickets, the USB test page and drawer records by running the program's
 * services against a fake USB printer that keeps the jobs it gets. Each test gets a fresh fixture,
 * facility and logged-in user from init, then calls a provider and compares the recorded bytes
 * with a job built here from the same templates and encoder. Printing and saving go on after the
 * awaited call returns, so tests wait for a count, or settle before they claim that nothing more
 * happened. cleanup settles too, before it takes the services down.
 */
#include "../../operations/order_fixture.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/models/drawer_record.h"
#include "data/models/local_usb_printer.h"
#include "data/providers/authorization/authorization_provider.h"
#include "data/providers/restaurant/printing/esc_pos_encoder.h"
#include "data/providers/restaurant/printing/fakes/fake_usb_printer_facility.h"
#include "data/providers/restaurant/printing/fakes/test_printing_context.h"
#include "data/providers/restaurant/printing/kds_print_item_interface.h"
#include "data/providers/restaurant/printing/kitchen_routing.h"
#include "data/providers/restaurant/printing/layout/print_fonts.h"
#include "data/providers/restaurant/printing/order_kitchen_batch.h"
#include "data/providers/restaurant/printing/restaurant_printing_provider.h"
#include "data/providers/restaurant/printing/templates/order_receipt_templates.h"
#include "data/providers/restaurant/printing/templates/receipts_templates.h"
#include "data/providers/restaurant/printing/usb_printers_provider.h"
#include "data/providers/shift/shift_provider.h"
#include "support/settle.h"

#include <QTest>

using namespace std::chrono_literals;
using Access = RestaurantOrderTestAccess;

namespace {

template<typename T> T await(QCoro::Task<T> task)
{
    return OrderFixture::await(std::move(task));
}

template<class T> T &service()
{
    return AppNavigationHandler::getBuildContext().read<T>();
}

// Casts each line to the interface the templates take. A line without that interface would become
// a null entry at its place, since nothing is filtered out.
PrintItems printItems(const QList<KitchenTicketLinePtr> &lines)
{
    PrintItems out;
    for (const auto &line : lines) {
        out.append(std::dynamic_pointer_cast<const RestaurantOrderItemPrintInterface>(line));
    }
    return out;
}

QList<DrawerRecord> drawerRecords()
{
    return await(DrawerRecord().select().toList());
}

} // namespace

// The printers' links to the ticket layouts and the shift service, with the
// program's own services over a temporary database and a fake USB printer.
class PrintingSeamsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<OrderFixture> f;
    // Shared with the provider made in init, so a test can change the attached devices and read
    // the jobs that provider sent.
    std::shared_ptr<FakeUsbPrinterFacility> m_facility;
    UsbPrinterDevice m_device;

    // Attaches the fake USB printer and activates it as a cashier printer.
    void attachCashierPrinter()
    {
        // The device has to be on the fake bus before the scan, and the scan comes before
        // activation. The count of 1 at the end confirms that the printer now serves as a cashier
        // printer.
        m_facility->setDevices({m_device});
        await(service<USBPrintersProvider>().scanForUSBPrinter());
        service<USBPrintersProvider>().changePrinterActivationStatus(m_device);
        QCOMPARE(service<RestaurantPrintingProvider>().cashierPrinters().size(), 1);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(PrintFonts::load()); }

    void init()
    {
        f = std::make_unique<OrderFixture>();
        m_facility = std::make_shared<FakeUsbPrinterFacility>();
        // A local copy, because a lambda cannot capture a member by value; the factory then shares
        // ownership of the facility instead of holding this test object.
        auto facility = m_facility;
        ServiceRegistry::current()->add<USBPrintersProvider>(
            [facility] { return std::make_unique<USBPrintersProvider>(facility); });
        m_device = FakeUsbPrinterFacility::device(QStringLiteral("Counter"), QStringLiteral("04b8"), "1-1");
        Auth auth;
        auth.token = QStringLiteral("token");
        User user;
        user.id = 7;
        // The same number that the tests hand to ScopedPrintingContext.
        user.membership_no = QStringLiteral("M-100");
        user.first_name = QStringLiteral("Sara");
        user.last_name = QStringLiteral("Ali");
        auth.user = user;
        service<AuthorizationProvider>().setAuthForTest(auth);
    }

    void cleanup()
    {
        // Detached jobs and saves end before their services go.
        TestWait::settle(5s);
        // The current context is global, so it is cleared here to keep one test's context out of
        // the next.
        PrintingContext::setCurrent(nullptr);
        f.reset();
        m_facility.reset();
    }

    void theUsbTestPagePrintsWithABeep()
    {
        m_facility->setDevices({m_device});
        const auto expected = await(ReceiptsTemplates::testReceiptImage());
        QVERIFY(expected);
        // Not activated, not even saved: the test page still goes.
        const auto outcome = await(service<USBPrintersProvider>().testUsbPrinter(m_device));
        // An empty outcome means success; a filled one carries the error text, which becomes the
        // failure message.
        QVERIFY2(!outcome, qPrintable(outcome.value_or(QString())));
        QCOMPARE(m_facility->jobs.size(), 1);
        QCOMPARE(m_facility->jobs.first().bytes, EscPosEncoder::usbPrintJob(*expected, true));

        // An unplugged device prints nothing.
        m_facility->setDevices({});
        // Here the outcome must be filled, and the job count stays at the 1 left by the first
        // print.
        QVERIFY(await(service<USBPrintersProvider>().testUsbPrinter(m_device)));
        QCOMPARE(m_facility->jobs.size(), 1);
    }

    // Two sends give three tickets. The first batch has 3 of product 8, one new group; the second
    // has 1 of product 12 as new and 2 of product 8 as cancelled, so 1 + 2 = 3 jobs.
    void anOrdersKitchenBatchesPrintWithTheTicketLayout()
    {
        ScopedPrintingContext context(QStringLiteral("M-100"));
        attachCashierPrinter();
        const auto order = f->newOrder();
        QVERIFY(await(Access::addItem(order, f->product(8), 3)));
        QVERIFY(await(Access::sendToKitchen(order)));
        // Puts the two sends a minute apart on the fixture's clock.
        f->clock().advance(1min);
        QVERIFY(await(Access::addItem(order, f->product(12), 1, f->size(12, 3))));
        QVERIFY(await(Access::decrease(order, 2, order->items.first())));
        QVERIFY(await(Access::sendItemsToKitchen(order)));
        QCOMPARE(order->kitchenReceipts.size(), 2);

        // The expected tickets, laid out from the same lines.
        QList<QByteArray> expected;
        for (const auto &batch : OrderKitchenBatch::ofOrder(order)) {
            const auto lines = KitchenRouting::splitBatch(*batch);
            for (const bool areNew : {true, false}) {
                const auto &group = areNew ? lines.newLines : lines.cancelledLines;
                // An empty group gets no ticket: the first batch has no cancelled lines, so it
                // adds one expected job, not two.
                if (group.isEmpty()) {
                    continue;
                }
                const auto image = await(OrderReceiptTemplates::kitchenOrderItems(
                    areNew, printItems(group), order, batch->sentToKitchenAt()));
                QVERIFY(image);
                expected.append(EscPosEncoder::usbPrintJob(*image, true));
            }
        }
        QCOMPARE(expected.size(), 3);

        await(service<RestaurantPrintingProvider>().printKitchenReceipt(order));
        // The call can return before the jobs reach the printer, so the test waits for the third
        // one, for 5 seconds at most.
        QVERIFY(TestWait::waitUntil([&] { return m_facility->jobs.size() == 3; }, 5s));
        // The batches render side by side, so their jobs may come in any order.
        QList<QByteArray> received;
        for (const auto &job : std::as_const(m_facility->jobs)) {
            received.append(job.bytes);
        }
        for (const auto &job : std::as_const(expected)) {
            // Exactly one match for each of the three expected jobs, among three received, rules
            // out both a missing and a repeated ticket whatever the order.
            QCOMPARE(received.count(job), 1);
        }
        for (const auto &batch : order->kitchenReceipts) {
            QVERIFY(batch->isPrinted());
        }
        // The marks reach the database.
        TestWait::settle(5s);
        const auto reloaded = f->reload(*order, false);
        QCOMPARE(reloaded->kitchenReceipts.size(), 2);
        QVERIFY(reloaded->kitchenReceipts[0]->isPrinted());
        QVERIFY(reloaded->kitchenReceipts[1]->isPrinted());

        // A second call finds nothing left to print.
        await(service<RestaurantPrintingProvider>().printKitchenReceipt(order));
        // Gives a wrongly repeated job time to arrive; without the wait the count of 3 would hold
        // simply because it was read too early.
        TestWait::settle(5s);
        QCOMPARE(m_facility->jobs.size(), 3);
    }

    void aKitchenDisplaysCancelledTicketPrintsOnlyTheCanceledTicket()
    {
        ScopedPrintingContext context(QStringLiteral("M-100"));
        attachCashierPrinter();
        KdsReceiptItem line;
        line.productId = 12;
        line.quantity = -1;
        KdsReceiptCollection ticket;
        ticket.orderNumber = QStringLiteral("9");
        // Two equal lines of quantity -1 share one cancelled ticket, so one job is expected, not
        // one per line.
        ticket.items = {line, line};
        const auto image = await(OrderReceiptTemplates::kitchenOrderItemsForKDS(false,
            {std::make_shared<KDSPrintItemInterface>(line), std::make_shared<KDSPrintItemInterface>(line)},
            ticket));
        QVERIFY(image);

        await(service<RestaurantPrintingProvider>().printKitchenReceiptForKDS(ticket));
        QVERIFY(TestWait::waitUntil([&] { return !m_facility->jobs.isEmpty(); }, 5s));
        // The wait above ends at the first job. Settling lets a second one, such as an empty "New"
        // ticket, show up in the count.
        TestWait::settle(5s);
        QCOMPARE(m_facility->jobs.size(), 1);
        QCOMPARE(m_facility->jobs.first().bytes, EscPosEncoder::usbPrintJob(*image, true));
    }

    void drawerOpeningsAreRecordedDuringTheShift_data()
    {
        QTest::addColumn<bool>("shiftOpen");
        QTest::newRow("open shift") << true;
        QTest::newRow("no shift") << false;
    }

    // The same drawer command runs with and without an open shift: with one it leaves a single
    // record tied to that shift, without one it leaves none.
    void drawerOpeningsAreRecordedDuringTheShift()
    {
        QFETCH(bool, shiftOpen);
        // The program's own context: the shift service's open shift.
        PrintingContext::setCurrent(nullptr);
        if (shiftOpen) {
            service<ShiftProvider>().setActiveShiftForTest(f->shift());
        }
        // Read before the call and compared exactly with the record's time below, which works
        // because both come from the fixture's clock.
        const QDateTime now = f->clock().now();
        await(service<RestaurantPrintingProvider>().senOpenDrawerCommands(
            OpenDrawerReasons::manualMoreButton, QStringLiteral("till check")));
        if (!shiftOpen) {
            // An empty table proves something only after pending saves have had time to finish.
            TestWait::settle(5s);
            QVERIFY(drawerRecords().isEmpty());
            return;
        }
        QVERIFY(TestWait::waitUntil([&] { return drawerRecords().size() == 1; }, 2s));
        const DrawerRecord record = drawerRecords().first();
        QCOMPARE(record.shiftId, f->shift().id);
        // The stored index for manualMoreButton is 3; a change in the numbering of the reasons
        // would show here.
        QCOMPARE(record.reason_index, std::optional<qint64>(3));
        QCOMPARE(record.notes, std::optional<QString>(QStringLiteral("till check")));
        QCOMPARE(record.create_at, std::optional<QDateTime>(now));
        QCOMPARE(record.is_sent_to_server, std::optional<bool>(false));
    }
};

QTEST_MAIN(PrintingSeamsTest)
#include "tst_printing_seams.moc"
