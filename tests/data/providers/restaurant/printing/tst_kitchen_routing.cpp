/*
 * Tests how kitchen tickets are split, routed to printers and printed. The routing table feeds
 * batches, written as short codes, straight to KitchenRouting. The other tests go through the
 * printing provider with fake USB devices: attachPrinters() sets them up, a recording renderer
 * numbers the tickets and draws a different page for each, and jobsOf() turns the bytes a device
 * received back into ticket numbers. init() and cleanup() rebuild the storage, services and
 * recorders around each test, and their order matters.
 */
#include "data/models/local_printer.h"
#include "data/models/local_usb_printer.h"
#include "data/providers/restaurant/printing/esc_pos_encoder.h"
#include "data/providers/restaurant/printing/fakes/printing_test_services.h"
#include "data/providers/restaurant/printing/fakes/test_printing_context.h"
#include "data/providers/restaurant/printing/kitchen_batch.h"
#include "data/providers/restaurant/printing/kitchen_routing.h"
#include "data/providers/restaurant/printing/printing_periods.h"
#include "data/providers/restaurant/printing/restaurant_printing_provider.h"
#include "data/providers/restaurant/printing/usb_printers_provider.h"
#include "data/providers/storage/preferences_file_store.h"
#include "data/providers/storage/shared_preferences_controller.h"
#include "support/recording_app_shell.h"
#include "support/recording_error_sink.h"
#include "support/settle.h"
#include "support/temp_data_folder.h"
#include "support/wait_for.h"

#include <QRegularExpression>
#include <QTest>

using namespace std::chrono_literals;

namespace {
// The label lets a test name the line in its expectations. An empty category stands for a product
// that is no longer held.
class TestLine final : public KitchenTicketLine
{
public:
    TestLine(QString label, std::optional<qint64> category)
        : label(std::move(label))
        , category(category)
    { }
    std::optional<qint64> categoryId() const override { return category; }

    QString label;
    std::optional<qint64> category;
};

// A batch whose contents the tests set directly through its public fields.
class TestBatch final : public KitchenBatch
{
public:
    QList<KitchenTicketLinePtr> items() const override { return lines; }
    QList<KitchenBatchUpdate> updateItems() const override { return updates; }
    std::optional<QDateTime> sentToKitchenAt() const override { return sentAt; }
    bool isPrinted() const override { return printed; }
    void setSentToPrinter() override
    {
        printed = true;
        // The flag alone could not show a second marking, so the calls are counted too.
        ++marks;
    }

    QList<KitchenTicketLinePtr> lines;
    QList<KitchenBatchUpdate> updates;
    // A fixed UTC time keeps the batch independent of the clock and time zone of the machine.
    std::optional<QDateTime> sentAt = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    bool printed = false;
    int marks = 0;
};

QString labelOf(const KitchenTicketLinePtr &line)
{
    // The cast is unchecked and relies on the lines having been built as TestLine, as batchOf()
    // does. Another line type would be undefined behaviour here.
    return static_cast<const TestLine &>(*line).label;
}

QString labels(const QList<KitchenTicketLinePtr> &lines)
{
    // An empty list joins to an empty string, which is how the routing table writes "nothing
    // unrouted".
    QStringList out;
    for (const auto &line : lines) {
        out.append(labelOf(line));
    }
    return out.join(QLatin1Char(','));
}

std::optional<qint64> categoryText(const QString &text)
{
    // Text other than "?" that is no number becomes category 0, not an empty category, because
    // toLongLong() returns 0 on failure.
    return text == QLatin1String("?") ? std::nullopt : std::optional<qint64>(text.toLongLong());
}

// "a:5" an order line of category 5 ("?" for a product no longer held);
// "c-2:5" a change of -2 to a line of category 5; "c~:5" one without a
// quantity.
TestBatch batchOf(const QStringList &codes)
{
    // The quantity between letter and colon is what marks a change. "b-2:5" gives label b,
    // quantity -2, category 5; "d0:5" is a change of 0; "a:5" does not match and becomes an order
    // line. Labels of changes are limited to one character.
    static const QRegularExpression change(QStringLiteral("^(\\w)([+-]?\\d+|~):(\\d+|\\?)$"));
    TestBatch batch;
    for (const QString &code : codes) {
        const auto match = change.match(code);
        if (match.hasMatch()) {
            const QString quantity = match.captured(2);
            // "~" leaves the quantity empty, which is kept apart from 0 because the two are routed
            // differently.
            batch.updates.append(
                {quantity == QLatin1String("~") ? std::nullopt : std::optional(quantity.toLongLong()),
                    std::make_shared<TestLine>(match.captured(1), categoryText(match.captured(3)))});
        } else {
            const QStringList parts = code.split(QLatin1Char(':'));
            batch.lines.append(std::make_shared<TestLine>(parts[0], categoryText(parts[1])));
        }
    }
    return batch;
}

// "K" a kitchen printer, "K5.7" one taking categories 5 and 7, "C+" a
// cashier printer that also prints kitchen tickets, "C-" one that does not.
std::shared_ptr<BasePrinter> printerOf(const QString &code, int index)
{
    auto printer = std::make_shared<LocalPrinter>(QStringLiteral("10.0.0.%1").arg(index + 1));
    if (code.startsWith(QLatin1Char('K'))) {
        printer->classification = PrinterClassification::kitchen;
        // "K5.7" yields the ids 5 and 7. For a bare "K" the remainder is empty, and skipping empty
        // parts keeps the set empty; otherwise id 0 would be inserted and the printer would no
        // longer take the rest.
        for (const QString &id : code.mid(1).split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
            printer->subCategoryIds.insert(id.toLongLong());
        }
    } else {
        printer->printKitchenReceiptIfThisIsCashierPrinter = code == QLatin1String("C+");
    }
    return printer;
}

QImage pageOfHeight(int rows)
{
    QImage image(550, rows, QImage::Format_ARGB32);
    image.fill(Qt::white);
    // The encoder pads pages to whole bands of 24 rows, so blank pages of 10 and 11 rows would
    // give identical bytes. The dot in column rows tells them apart. It needs rows to stay below
    // the width of 550.
    image.setPixel(rows, 0, qRgb(0, 0, 0));
    return image;
}
} // namespace

// Qt Test uses one object for all the tests, so state held in members lasts until init() or
// cleanup() replaces it.
class KitchenRoutingTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempDataFolder> m_folder;
    std::unique_ptr<ScopedRecordingSink> m_sink;
    std::unique_ptr<ScopedPrintingContext> m_context;
    std::unique_ptr<PrintingTestServices> m_services;
    std::unique_ptr<RecordingAppShell> m_shell;
    // Requests in the order the renderer was called. A ticket's index in this list is its number
    // in jobsOf() and jobOfTicket().
    QList<RestaurantPrintingProvider::KitchenTicketRequest> m_requests;

    // The reference is valid between init() and cleanup(), while the services exist.
    FakeUsbPrinterFacility &facility() { return *m_services->usbFacility; }

    // A USB printer per code (as printerOf reads it), attached and activated.
    QList<std::shared_ptr<LocalUsbPrinter>> attachPrinters(const QStringList &codes)
    {
        QList<UsbPrinterDevice> devices;
        for (int i = 0; i < codes.size(); ++i) {
            // The index goes into the device as well, so repeated codes still describe different
            // devices.
            devices.append(FakeUsbPrinterFacility::device(codes[i], QStringLiteral("0%1").arg(i), "1-1"));
        }
        facility().setDevices(devices);
        // The scan runs before activation so that the provider has met the devices it is asked to
        // activate.
        TestWait::waitFor(m_services->usb().scanForUSBPrinter(), 1s);
        QList<std::shared_ptr<LocalUsbPrinter>> out;
        for (int i = 0; i < codes.size(); ++i) {
            m_services->usb().changePrinterActivationStatus(devices[i]);
            auto printer = m_services->usb().getPrinter(devices[i]);
            // printerOf() serves here as a parser: its three settings are copied to the USB
            // printer and the network printer it built is dropped.
            const auto shape = printerOf(codes[i], i);
            printer->classification = shape->classification;
            printer->subCategoryIds = shape->subCategoryIds;
            printer->printKitchenReceiptIfThisIsCashierPrinter
                = shape->printKitchenReceiptIfThisIsCashierPrinter;
            out.append(printer);
        }
        return out;
    }

    // Each ticket's page is as many rows high as tickets came before it, plus
    // 10: the page a device printed tells which ticket it was.
    void installRecordingRenderer(int failingTicket = -1)
    {
        // The request is taken by value, so it lives in the coroutine's frame across the wait. The
        // captures live in the lambda itself, which has to outlast a render in progress.
        m_services->printing().setKitchenTicketRenderer(
            [this, failingTicket](RestaurantPrintingProvider::KitchenTicketRequest request)
                -> QCoro::Task<std::optional<QImage>> {
                // The number is taken before the coroutine suspends. After the wait, other batches
                // may have added requests, and two tickets could end up with the same number.
                const int index = int(m_requests.size());
                m_requests.append(request);
                // The short wait makes the render really suspend, so renders of different batches
                // can overlap.
                co_await PrintingPeriods::wait(1ms);
                // The default of -1 matches no index, so no ticket fails unless a test asks for
                // it.
                if (index == failingTicket) {
                    co_return std::nullopt;
                }
                co_return pageOfHeight(10 + index);
            });
    }

    // The provider's kitchen jobs are expected to beep, hence true. Without it no job would match
    // its ticket.
    QByteArray jobOfTicket(int index) { return EscPosEncoder::usbPrintJob(pageOfHeight(10 + index), true); }

    QStringList jobsOf(const QString &uniqueId)
    {
        QStringList out;
        // The outer loop runs over the jobs, so the result keeps the order in which the device got
        // them. Jobs that match no ticket are left out, which is why tests also check the total
        // number of jobs.
        for (const auto &job : std::as_const(facility().jobs)) {
            if (job.uniqueId != uniqueId) {
                continue;
            }
            for (int i = 0; i < m_requests.size(); ++i) {
                if (job.bytes == jobOfTicket(i)) {
                    out.append(QString::number(i));
                }
            }
        }
        return out;
    }

    int unroutedReports()
    {
        int n = 0;
        for (const auto &record : (*m_sink)->logs(ErrorLevel::Error)) {
            // The text is compared exactly. If the provider's message changes, the tests that
            // expect 0 reports would pass without checking anything, so change both together.
            n += record.message == QLatin1String("Kitchen lines printed on no printer") ? 1 : 0;
        }
        return n;
    }

private Q_SLOTS:
    void init()
    {
        m_folder = std::make_unique<TempDataFolder>();
        m_sink = std::make_unique<ScopedRecordingSink>();
        m_context = std::make_unique<ScopedPrintingContext>();
        // Preferences are opened once the temporary folder and the printing context are in place,
        // and before the services are created.
        TestWait::waitFor(SharedPreferencesController::initializeStorage(), 5s);
        m_services = std::make_unique<PrintingTestServices>();
        m_requests.clear();
        m_shell = std::make_unique<RecordingAppShell>();
    }

    void cleanup()
    {
        // Work still in flight has to end while the shell and the services exist, so settling
        // comes before the resets.
        TestWait::settle(5s);
        m_shell.reset();
        m_services.reset();
        // The store is closed after the services are gone and before its folder is removed.
        TestWait::waitFor(PreferencesFileStore::close(), 5s);
        m_context.reset();
        m_sink.reset();
        m_folder.reset();
    }

    void routesEveryLineToItsPrinters_data()
    {
        QTest::addColumn<QStringList>("printers");
        QTest::addColumn<QStringList>("batch");
        // Tickets in printing order: printer index, N(ew) or C(anceled), lines.
        QTest::addColumn<QStringList>("tickets");
        QTest::addColumn<QString>("unrouted");

        // K5 claims category 5; the printer without categories takes what nobody claimed,
        // including a line whose category is unknown.
        QTest::newRow("a printer for 5 and one for the rest")
            << QStringList {"K5", "K"} << QStringList {"a:5", "b:7", "c:?"} << QStringList {"0N a", "1N b,c"}
            << "";
        // A claimed line goes to both claimants, yet 7 has no taker because neither printer is
        // open to the rest.
        QTest::newRow("two printers for 5 and none for the rest")
            << QStringList {"K5", "K5"} << QStringList {"a:5", "b:7"} << QStringList {"0N a", "1N a"} << "b";
        QTest::newRow("no kitchen printer: the cashier printers taking kitchen copies")
            << QStringList {"C+", "C-"} << QStringList {"a:5", "b:?"} << QStringList {"0N a,b"} << "";
        QTest::newRow("new line and a change of -2")
            << QStringList {"K"} << QStringList {"a:5", "b-2:5"} << QStringList {"0N a", "0C b"} << "";
        // The sign decides: positive or missing counts as new, negative as cancelled. A change of
        // 0 is dropped and is not reported as unrouted either.
        QTest::newRow("a change of +1 is new, of 0 nowhere, without quantity new")
            << QStringList {"K"} << QStringList {"c+1:5", "d0:5", "e~:7"} << QStringList {"0N c,e"} << "";
        // The printer at index 1 comes first although it is listed second, because it has
        // categories. The order is by printer, then new before cancelled within each printer.
        QTest::newRow("printers with categories first, new before cancelled")
            << QStringList {"K", "K7"} << QStringList {"a:7", "b:5", "c-1:7", "d-1:5"}
            << QStringList {"1N a", "1C c", "0N b", "0C d"} << "";
        QTest::newRow("a category on two printers, cancelled too")
            << QStringList {"K5.6", "K6"} << QStringList {"a:6", "b-1:6", "c:5"}
            << QStringList {"0N a,c", "0C b", "1N a", "1C b"} << "";
        // One kitchen printer is enough to rule out the cashier printers, even when a line then
        // has nowhere to go.
        QTest::newRow("kitchen printers leave the cashier printers out")
            << QStringList {"K5", "C+"} << QStringList {"a:5", "b:7"} << QStringList {"0N a"} << "b";
        QTest::newRow("no printer at all")
            << QStringList {} << QStringList {"a:5", "b-1:5"} << QStringList {} << "a,b";
        QTest::newRow("no cashier printer takes kitchen copies")
            << QStringList {"C-"} << QStringList {"a:5"} << QStringList {} << "a";
        QTest::newRow("cancelled lines of an unclaimed category")
            << QStringList {"K5"} << QStringList {"a:5", "b-3:8"} << QStringList {"0N a"} << "b";
        QTest::newRow("only a change of 0")
            << QStringList {"K5"} << QStringList {"d0:9"} << QStringList {} << "";
    }

    void routesEveryLineToItsPrinters()
    {
        QFETCH(QStringList, printers);
        QFETCH(QStringList, batch);
        QFETCH(QStringList, tickets);
        QFETCH(QString, unrouted);
        // The full list keeps the positions of the printers column, while the two others share the
        // same objects sorted by classification.
        QList<std::shared_ptr<BasePrinter>> all;
        QList<std::shared_ptr<BasePrinter>> kitchen;
        QList<std::shared_ptr<BasePrinter>> cashier;
        for (int i = 0; i < printers.size(); ++i) {
            all.append(printerOf(printers[i], i));
            (all.last()->classification == PrinterClassification::kitchen ? kitchen : cashier)
                .append(all.last());
        }
        const TestBatch input = batchOf(batch);
        const auto routed = KitchenRouting::route(
            KitchenRouting::splitBatch(input), KitchenRouting::targetPrinters(kitchen, cashier));
        QStringList got;
        for (const KitchenTicket &ticket : routed.tickets) {
            // Printers are found again by pointer, so the index is the position in the table row
            // even for two printers with the same code.
            const int index = int(std::find(all.cbegin(), all.cend(), ticket.printer) - all.cbegin());
            got.append(QStringLiteral("%1%2 %3").arg(index).arg(
                ticket.areNewOrders ? "N" : "C", labels(ticket.lines)));
        }
        QCOMPARE(got, tickets);
        QCOMPARE(labels(routed.unroutedLines), unrouted);
    }

    void eachBatchPrintsOnceOnItsPrinters()
    {
        const auto printers = attachPrinters({"K5", "K"});
        installRecordingRenderer();
        // This batch is already marked, so it must produce no ticket and no further mark.
        auto done = std::make_shared<TestBatch>(batchOf({"x:5"}));
        done->printed = true;
        // Three tickets come from this batch: a as new and c as cancelled on K5, b on the open
        // printer. With d from the second batch that makes the four jobs awaited below.
        auto first = std::make_shared<TestBatch>(batchOf({"a:5", "b:7", "c-1:5"}));
        auto second = std::make_shared<TestBatch>(batchOf({"d:7"}));
        const QList<std::shared_ptr<KitchenBatch>> order {done, first, second};

        TestWait::waitFor(m_services->printing().printKitchenReceipt(order), 1s);
        QCOMPARE(first->marks, 1);
        QCOMPARE(second->marks, 1);
        QCOMPARE(done->marks, 0);
        // Jobs may still be on their way to the devices when the call's task has finished, so the
        // count is polled.
        QVERIFY(TestWait::waitUntil([&] { return facility().jobs.size() == 4; }, 3s));
        QCOMPARE(m_requests.size(), 4);
        // The batches render side by side; the tickets of one batch in order,
        // each handed to the layout with its batch.
        QStringList tickets;
        for (int i = 0; i < m_requests.size(); ++i) {
            const auto &request = m_requests[i];
            tickets.append(QStringLiteral("%1 %2%3 %4")
                               .arg(request.batch.get() == first.get() ? "first" : "second")
                               .arg(request.areNewOrders ? "N" : "C", labels(request.lines))
                               .arg(i));
        }
        const QStringList expected {"first Na", "first Cc", "first Nb", "second Nd"};
        QStringList byBatch;
        // Batches may interleave, so the tickets are regrouped by batch before comparing. Just the
        // order within a batch is fixed.
        for (const QString &name : {QStringLiteral("first"), QStringLiteral("second")}) {
            for (const QString &ticket : tickets) {
                if (ticket.startsWith(name)) {
                    // The entry "first Na 0" is cut to "first Na", leaving out the request number,
                    // which can vary between runs.
                    byBatch.append(ticket.section(QLatin1Char(' '), 0, 1));
                }
            }
        }
        QCOMPARE(byBatch, expected);
        const auto indexOf = [&](const QString &ticket) {
            for (const QString &t : tickets) {
                // The added space makes the whole name match, so "first Na" would not find an
                // entry "first Nab".
                if (t.startsWith(ticket + QLatin1Char(' '))) {
                    return t.section(QLatin1Char(' '), 2);
                }
            }
            return QString();
        };
        // Each device prints its tickets in the order they were asked for.
        QCOMPARE(
            jobsOf(printers[0]->printerUniqueId), QStringList({indexOf("first Na"), indexOf("first Cc")}));
        // This printer gets one ticket from each batch and either may come first, so membership is
        // checked instead of order.
        QStringList rest = jobsOf(printers[1]->printerUniqueId);
        QCOMPARE(rest.size(), 2);
        QVERIFY(rest.contains(indexOf("first Nb")) && rest.contains(indexOf("second Nd")));

        // Marked batches are skipped the next time.
        TestWait::waitFor(m_services->printing().printKitchenReceipt(order), 1s);
        // Settling gives a wrongly repeated ticket time to show up before the counts are compared.
        TestWait::settle(5s);
        QCOMPARE(m_requests.size(), 4);
        QCOMPARE(facility().jobs.size(), 4);
        QCOMPARE(unroutedReports(), 0);
        QVERIFY(m_shell->failAlerts().isEmpty());
    }

    void kitchenLinesThatReachNoPrinterAreReported()
    {
        attachPrinters({"C-"});
        installRecordingRenderer();
        // One new line and one cancelled line of unknown category: both must be counted in the
        // report, the unknown one as null.
        auto batch = std::make_shared<TestBatch>(batchOf({"a:5", "b-1:?"}));
        TestWait::waitFor(m_services->printing().printKitchenReceipt({batch}), 1s);
        QVERIFY(TestWait::waitUntil([&] { return unroutedReports() == 1; }, 1s));
        // The batch is marked although nothing was printed, so a later call will skip it and not
        // try again.
        QVERIFY(batch->printed);
        QCOMPARE(m_shell->failAlerts().size(), 1);
        const auto record = (*m_sink)->logs(ErrorLevel::Error).last();
        QVERIFY(record.attributes["lines"] == 2);
        QVERIFY(record.attributes["categories"] == Json::array({5, nullptr}));
        QVERIFY(m_requests.isEmpty());
        QVERIFY(facility().jobs.isEmpty());
    }

    void aTicketThatCannotBeLaidOutIsSkipped()
    {
        const auto printers = attachPrinters({"K"});
        // Request 0 is the new-order ticket for a. The cancelled ticket for b is request 1 and
        // must still print.
        installRecordingRenderer(0);
        auto batch = std::make_shared<TestBatch>(batchOf({"a:5", "b-1:5"}));
        TestWait::waitFor(m_services->printing().printKitchenReceipt({batch}), 1s);
        QVERIFY(TestWait::waitUntil([&] { return facility().jobs.size() == 1; }, 2s));
        QCOMPARE(jobsOf(printers[0]->printerUniqueId), QStringList({"1"}));
    }

    void withoutALayoutNothingPrintsAndThatIsReported()
    {
        attachPrinters({"K"});
        // A null renderer stands for a missing layout. This is reported as a warning, not as the
        // error used for unrouted lines, and the batch is marked all the same.
        m_services->printing().setKitchenTicketRenderer(nullptr);
        auto batch = std::make_shared<TestBatch>(batchOf({"a:5"}));
        TestWait::waitFor(m_services->printing().printKitchenReceipt({batch}), 1s);
        QVERIFY(TestWait::waitUntil([&] { return !(*m_sink)->logs(ErrorLevel::Warning).isEmpty(); }, 1s));
        QVERIFY(facility().jobs.isEmpty());
        QVERIFY(batch->printed);
    }

    void aKitchenDisplayTicketPrintsOnEveryCashierPrinter_data()
    {
        QTest::addColumn<QList<qint64>>("quantities");
        QTest::addColumn<QStringList>("tickets");
        // The number in a ticket code counts lines, not quantities: -1 and -2 are two cancelled
        // lines, and no empty ticket of new orders is made.
        QTest::newRow("all cancelled") << QList<qint64> {-1, -2} << QStringList {"C 2"};
        // A quantity of 0 counts as new here, giving two new lines (2 and 0), whereas a kitchen
        // batch drops a change of 0.
        QTest::newRow("new and cancelled") << QList<qint64> {2, -1, 0} << QStringList {"N 2", "C 1"};
    }

    void aKitchenDisplayTicketPrintsOnEveryCashierPrinter()
    {
        QFETCH(QList<qint64>, quantities);
        QFETCH(QStringList, tickets);
        // Neither the kitchen printer nor the kitchen-copy switch matters here.
        const auto printers = attachPrinters({"C-", "K", "C+"});
        QStringList rendered;
        m_services->printing().setKdsTicketRenderer(
            [&rendered](bool areNew, QList<KdsReceiptItem> lines,
                KdsReceiptCollection) -> QCoro::Task<std::optional<QImage>> {
                rendered.append(QStringLiteral("%1 %2").arg(areNew ? "N" : "C").arg(lines.size()));
                // The list has already grown, so the pages are 31 and 32 rows high and differ in
                // their bytes.
                co_return pageOfHeight(30 + int(rendered.size()));
            });
        KdsReceiptCollection ticket;
        for (const qint64 quantity : quantities) {
            KdsReceiptItem item;
            item.quantity = quantity;
            ticket.items.append(item);
        }
        TestWait::waitFor(m_services->printing().printKitchenReceiptForKDS(ticket), 1s);
        // A ticket is laid out once, however many printers it goes to.
        QCOMPARE(rendered, tickets);
        // Two of the three printers are cashier printers, so two tickets make four jobs.
        const int expectedJobs = int(tickets.size()) * 2;
        QVERIFY(TestWait::waitUntil([&] { return facility().jobs.size() == expectedJobs; }, 2s));
        for (const auto &job : std::as_const(facility().jobs)) {
            QVERIFY(job.uniqueId != printers[1]->printerUniqueId);
        }
    }
};

QTEST_MAIN(KitchenRoutingTest)
#include "tst_kitchen_routing.moc"
