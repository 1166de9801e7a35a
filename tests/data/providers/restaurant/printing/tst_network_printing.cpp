/*
 * Runs the printing services over real loopback sockets against fake TCP printers, and checks the
 * bytes sent, the order and timing of jobs, the failure reports, the drawer kick and the subnet
 * scan. Each test gets its own data folder, error sink, context and services; init builds them in
 * that order and cleanup takes them down in reverse once detached work has settled. Single jobs go
 * straight to the sync provider, whose outcome is empty on success and a failure otherwise, while
 * test pages, drawer kicks and scans enter through the restaurant printing provider. Most tests
 * wait in real time, but the drawer test moves the queue's waits with a test clock.
 */
#include "data/models/local_printer.h"
#include "data/models/local_usb_printer.h"
#include "data/providers/restaurant/printing/esc_pos_encoder.h"
#include "data/providers/restaurant/printing/fakes/fake_tcp_printer.h"
#include "data/providers/restaurant/printing/fakes/printing_test_services.h"
#include "data/providers/restaurant/printing/fakes/test_printing_context.h"
#include "data/providers/restaurant/printing/print_failure.h"
#include "data/providers/restaurant/printing/printer_connection.h"
#include "data/providers/restaurant/printing/printing_periods.h"
#include "data/providers/restaurant/printing/printing_sync_provider.h"
#include "data/providers/restaurant/printing/restaurant_printing_provider.h"
#include "data/providers/restaurant/printing/templates/receipts_templates.h"
#include "data/providers/restaurant/printing/usb_printers_provider.h"
#include "data/providers/storage/preferences_file_store.h"
#include "data/providers/storage/shared_preferences_controller.h"
#include "data/providers/synchronization/fixed_station_address_provider.h"
#include "logic/json_text.h"
#include "logic/named_periods.h"
#include "support/recording_error_sink.h"
#include "support/settle.h"
#include "support/temp_data_folder.h"
#include "support/test_clock.h"
#include "support/wait_for.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {
const QHostAddress printerA(QStringLiteral("127.0.0.2"));
const QHostAddress printerB(QStringLiteral("127.0.0.3"));

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

std::shared_ptr<LocalPrinter> networkPrinter(
    const QString &ip, const QString &port = FakeTcpPrinter::programPortText())
{
    auto printer = std::make_shared<LocalPrinter>(ip, port);
    return printer;
}

// Black, white, and the colours either side of the luminance threshold.
QImage sourceImage(int rows)
{
    QImage image(550, rows, QImage::Format_ARGB32);
    const QRgb palette[] = {qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(127, 127, 127), qRgb(128, 128, 128),
        qRgb(255, 0, 0), qRgb(255, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)};
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < 550; ++x) {
            // The last term shifts the pattern differently from row to row, so swapped rows or
            // columns would show up in the comparison. For x = 3, y = 1 the index is (1 + 5 + 3) %
            // 8 = 1, which is white.
            image.setPixel(x, y, palette[(x / 3 + y * 5 + (x * y) % 7) % 8]);
        }
    }
    return image;
}

// Luminance in whole numbers: the weights add up to 1000, so the limit of 128 becomes 128000. Grey
// 127 gives 127000 and is dark, grey 128 gives exactly 128000 and is not; red gives 76245 and is
// dark, yellow gives 225930 and is light.
bool expectedDark(QRgb pixel)
{
    return 299 * qRed(pixel) + 587 * qGreen(pixel) + 114 * qBlue(pixel) < 128'000;
}

// Reads raster bands starting at `at`; gives the dots as an image and moves
// `at` past the last band.
QImage decodeBands(const QByteArray &bytes, qsizetype &at, int *bandCount)
{
    std::vector<QByteArray> bands;
    int width = -1;
    while (bytes.mid(at, 3) == hex("1B2A21")) {
        // The column count is stored low byte first: 0x26 and 0x02 make 38 + 512 = 550. Each
        // column takes three bytes, one bit for each of its 24 dots.
        const int n = quint8(bytes[at + 3]) + 256 * quint8(bytes[at + 4]);
        width = n;
        at += 5;
        bands.push_back(bytes.mid(at, n * 3));
        at += n * 3;
        // A band that doesn't end in a line feed gives a null image and leaves the caller's band
        // count as it was, so the caller should start it at zero.
        if (bytes.at(at) != '\x0A') {
            return {};
        }
        ++at;
    }
    *bandCount = int(bands.size());
    if (bands.empty()) {
        return {};
    }
    // The width comes from the last band read, so the picture is only right when all bands are
    // equally wide.
    QImage out(width, int(bands.size()) * 24, QImage::Format_ARGB32);
    out.fill(Qt::white);
    for (size_t b = 0; b < bands.size(); ++b) {
        for (int x = 0; x < width; ++x) {
            for (int row = 0; row < 24; ++row) {
                const auto byte = quint8(bands[b][x * 3 + row / 8]);
                // The highest bit is the topmost dot of its byte: row 10 is in byte 1 under the
                // mask 0x80 >> 2, which is 0x20.
                if (byte & (0x80 >> (row % 8))) {
                    out.setPixel(x, int(b) * 24 + row, qRgb(0, 0, 0));
                }
            }
        }
    }
    return out;
}

// Sends more than a printer's buffers take; after a failure, every later send
// on the same connection must give the same reason.
QCoro::Task<std::optional<QString>> sendMuchTo(std::shared_ptr<LocalPrinter> printer)
{
    // The connection lives in the coroutine's frame, as does the printer pointer taken by value,
    // so both outlast every suspension below.
    PrinterConnection connection;
    if (auto failed = co_await connection.open(QHostAddress(*printer->ip), printer->port.toUShort(), 1s)) {
        co_return failed;
    }
    // 16 MiB is meant to overfill the socket buffers on both sides; a job that fits into them
    // would be accepted even by a peer that never reads.
    std::optional<QString> first = co_await connection.send(QByteArray(16 * 1024 * 1024, '\x55'), 300ms);
    // Runs only when the first send failed. Should that send succeed, the task ends with an empty
    // result, which the caller's comparison with the expected reason rejects.
    for (int n = 0; first && n < 2; ++n) {
        const std::optional<QString> again = co_await connection.send(QByteArray("x"), 300ms);
        if (again != first) {
            // The differing text is returned instead of the first reason, so the failed comparison
            // in the test shows what the later send said.
            co_return QStringLiteral("a later send said: ") + again.value_or(QStringLiteral("<none>"));
        }
    }
    co_return first;
}
} // namespace

class NetworkPrintingTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempDataFolder> m_folder;
    // Held by pointer so that init can build and cleanup can destroy these in a chosen order for
    // each test, while the test object itself lives through the whole run.
    std::unique_ptr<ScopedRecordingSink> m_sink;
    std::unique_ptr<ScopedPrintingContext> m_context;
    std::unique_ptr<PrintingTestServices> m_services;

    // The first star gives the scoped sink, the second the recording sink inside it.
    RecordingErrorSink &sink() { return **m_sink; }
    // Counts only errors with the print failure message, so an unrelated error neither hides nor
    // imitates a failed print.
    int printFailures()
    {
        int n = 0;
        for (const auto &record : sink().logs(ErrorLevel::Error)) {
            n += record.message == QLatin1String(PrintFailure::message) ? 1 : 0;
        }
        return n;
    }
    // Takes the last error whatever its message, so it only tells something about printing
    // together with printFailures. No error, or one without a printer attribute, gives an empty
    // string.
    QString lastFailurePrinter()
    {
        const auto logs = sink().logs(ErrorLevel::Error);
        return logs.isEmpty() ? QString() : JsonText::toQString(logs.last().attributes.value("printer", ""));
    }

private Q_SLOTS:
    void init()
    {
        // The folder, the sink and the context must stand before the storage opens, and the
        // services come last because they are built on all of these.
        m_folder = std::make_unique<TempDataFolder>();
        m_sink = std::make_unique<ScopedRecordingSink>();
        m_context = std::make_unique<ScopedPrintingContext>();
        TestWait::waitFor(SharedPreferencesController::initializeStorage(), 5s);
        m_services = std::make_unique<PrintingTestServices>();
    }

    void cleanup()
    {
        // Detached jobs and saves end before their services go.
        TestWait::settle(5s);
        // The services go first, then the store is closed while its folder still exists; only
        // after that may the folder be removed.
        m_services.reset();
        TestWait::waitFor(PreferencesFileStore::close(), 5s);
        m_context.reset();
        m_sink.reset();
        m_folder.reset();
        // The overrides and the current station address are process-wide, so they are cleared here
        // or the next test would inherit them.
        NamedPeriods::reset();
        StationAddressProvider::setCurrent(nullptr);
    }

    void aPrintJobSendsTheImageAsRasterBandsThenCuts_data()
    {
        QTest::addColumn<bool>("beep");
        QTest::newRow("beep") << true;
        QTest::newRow("no beep") << false;
    }

    void aPrintJobSendsTheImageAsRasterBandsThenCuts()
    {
        QFETCH(bool, beep);
        FakeTcpPrinter fake;
        QVERIFY(fake.listen(printerA));
        auto printer = networkPrinter(QStringLiteral("127.0.0.2"));
        printer->beepBeforePrint = beep;
        // 48 rows fill two bands of 24 exactly, so a third band can only be the extra white one.
        const QImage source = sourceImage(48);

        const auto outcome = TestWait::waitFor(m_services->sync().printImageAndWait(printer, source), 10s);
        QVERIFY2(!outcome, qPrintable(outcome.value_or(QString())));
        // The outcome can arrive before the fake has seen the connection end, so the bytes and
        // times are read only after the close.
        QVERIFY(fake.waitForClosedConnections(1, 2s));
        QCOMPARE(fake.connections().size(), 1);
        const auto &connection = fake.connections().first();
        const QByteArray bytes = connection.bytes();

        QByteArray head = hex("1B40");
        if (beep) {
            head += hex("1B420309");
        }
        head += hex("1C2E") + hex("1B6131") + hex("1C2E") + hex("1B3310");
        QVERIFY(bytes.startsWith(head));
        // Searches the whole job, raster data included, so a source image whose dots happened to
        // form this pair would break the row without a beep.
        QCOMPARE(bytes.contains(hex("1B42")), beep);
        qsizetype at = head.size();
        // The last two bytes are the width, 0x0226 = 550. From here decodeBands moves `at` to the
        // first byte behind the last band.
        QCOMPARE(bytes.mid(at, 5), hex("1B2A212602"));
        int bands = 0;
        const QImage decoded = decodeBands(bytes, at, &bands);
        QCOMPARE(bands, 3); // 48 rows and one white band
        QCOMPARE(decoded.size(), QSize(550, 72));
        QCOMPARE(bytes.mid(at, 2), hex("1B32"));
        // First byte of the feed and cut. The arrival times of this byte and the one before it
        // measure the pause below: 48 rows mean about 48 ms, and the check asks for at least 47.
        const qsizetype cutAt = at + 2;
        QCOMPARE(bytes.mid(cutAt), hex("0A0A0A0A0A1D5630"));
        // Each band: header, 550 dots of 3 bytes, line feed.
        QCOMPARE(cutAt - head.size() - 2, qsizetype(3 * (5 + 1650 + 1)));

        for (int y = 0; y < 72; ++y) {
            for (int x = 0; x < 550; ++x) {
                // Rows 48 to 71 belong to the extra band and must be white; the check on y also
                // keeps source.pixel inside the image.
                const bool dark = y < 48 && expectedDark(source.pixel(x, y));
                QVERIFY2((decoded.pixel(x, y) == qRgb(0, 0, 0)) == dark,
                    qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
            }
        }
        // The cut waits one millisecond per pixel row after the image.
        QVERIFY(connection.arrivalOf(cutAt) - connection.arrivalOf(cutAt - 1) >= 47);
        QVERIFY(connection.closedAtMs);
        QCOMPARE(printFailures(), 0);
    }

    void theTestPageGoesToThatPrinterOnly_data()
    {
        QTest::addColumn<bool>("beep");
        QTest::newRow("beep") << true;
        QTest::newRow("no beep") << false;
    }

    void theTestPageGoesToThatPrinterOnly()
    {
        QFETCH(bool, beep);
        FakeTcpPrinter tested;
        QVERIFY(tested.listen(printerA));
        FakeTcpPrinter other;
        QVERIFY(other.listen(QHostAddress(QStringLiteral("127.0.0.3"))));
        // This printer is registered and would take ordinary jobs, so its silence shows that the
        // page went to the given printer alone.
        m_services->printing().addNewLocalPrinter(networkPrinter(QStringLiteral("127.0.0.3")));
        // Neither saved nor activated: the test page still goes.
        auto printer = networkPrinter(QStringLiteral("127.0.0.2"));
        printer->activated = false;
        printer->beepBeforePrint = beep;
        const auto page = TestWait::waitFor(ReceiptsTemplates::testReceiptImage(), 5s);
        QVERIFY(page);

        TestWait::waitFor(m_services->printing().testPrinter(printer), 5s);
        QVERIFY(tested.waitForClosedConnections(1, 5s));
        QCOMPARE(tested.connections().size(), 1);
        // Built from the encoder's own blocks, so this checks which blocks are sent and in what
        // order; the raster test above compares the bytes themselves.
        const QByteArray expected = EscPosEncoder::initialise()
            + (beep ? EscPosEncoder::beep() : QByteArray()) + EscPosEncoder::cancelKanjiMode()
            + EscPosEncoder::imageBlock(*page) + EscPosEncoder::feedAndCut();
        QCOMPARE(tested.connections().first().bytes(), expected);
        // A stray job to the other printer could still be on its way, so everything settles before
        // its connections are counted.
        TestWait::settle(5s);
        QVERIFY(other.connections().isEmpty());
    }

    void jobsToOnePrinterTakeTurnsWhileAnotherPrinterPrintsAlongside()
    {
        FakeTcpPrinter first;
        FakeTcpPrinter second;
        QVERIFY(first.listen(printerA));
        QVERIFY(second.listen(printerB));
        auto a = networkPrinter(QStringLiteral("127.0.0.2"));
        auto b = networkPrinter(QStringLiteral("127.0.0.3"));
        const QImage image = sourceImage(240);
        auto &sync = m_services->sync();

        // The tasks start running when they are called, not when they are awaited, so all three
        // jobs are queued before the first wait and the counts below already include them.
        auto job1 = sync.printImageAndWait(a, image);
        auto job2 = sync.printImageAndWait(a, image);
        auto job3 = sync.printImageAndWait(b, image);
        QCOMPARE(sync.pendingCount(QStringLiteral("127.0.0.2")), 2);
        QCOMPARE(sync.pendingCount(QStringLiteral("127.0.0.3")), 1);
        // The second job can only finish after the first on the same printer, so it gets the long
        // limit and the other two need just a short one.
        QVERIFY(!TestWait::waitFor(std::move(job2), 10s));
        QVERIFY(!TestWait::waitFor(std::move(job1), 1s));
        QVERIFY(!TestWait::waitFor(std::move(job3), 1s));
        QCOMPARE(sync.pendingCount(QStringLiteral("127.0.0.2")), 0);
        QCOMPARE(sync.pendingCount(QStringLiteral("127.0.0.3")), 0);

        QCOMPARE(first.connections().size(), 2);
        QCOMPARE(second.connections().size(), 1);
        // Measured from opening to opening, so it covers the first job's whole run as well as the
        // waits between the two jobs, in real time.
        const qint64 gap = first.connections()[1].openedAtMs - first.connections()[0].openedAtMs;
        QVERIFY2(gap >= 2300, qPrintable(QString::number(gap)));
        // The second printer did not wait for the first one's queue.
        QVERIFY(second.connections()[0].openedAtMs < first.connections()[0].closedAtMs.value());
        // The second job started only after the first had closed.
        QVERIFY(first.connections()[1].openedAtMs >= first.connections()[0].closedAtMs.value());
    }

    void aPrinterWithoutAUsableAddressOrPortSendsNothing_data()
    {
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("port");
        QTest::newRow("empty port") << "127.0.0.2"
                                    << "";
        QTest::newRow("not a number") << "127.0.0.2"
                                      << "abc";
        QTest::newRow("zero") << "127.0.0.2"
                              << "0";
        // A port has 16 bits and ends at 65535, so this number must be refused rather than cut
        // down to some other port.
        QTest::newRow("too large") << "127.0.0.2"
                                   << "70000";
        QTest::newRow("empty address") << ""
                                       << "9100";
        // Begins with the address on which the fake listens, so a parser that ignored the trailing
        // text would connect and be noticed.
        QTest::newRow("not an address") << "127.0.0.2 x"
                                        << "9100";
    }

    void aPrinterWithoutAUsableAddressOrPortSendsNothing()
    {
        QFETCH(QString, ip);
        QFETCH(QString, port);
        FakeTcpPrinter fake;
        QVERIFY(fake.listen(printerA));
        auto printer = networkPrinter(ip, port);
        // The result must hold a failure here, the opposite of the print tests, where it has to be
        // empty.
        QVERIFY(TestWait::waitFor(m_services->sync().printImageAndWait(printer, sourceImage(24)), 5s));
        TestWait::settle(5s);
        QCOMPARE(fake.connections().size(), 0);
        QCOMPARE(printFailures(), 1);
    }

    void aFailingPrinterEndsItsJobWithAReport_data()
    {
        QTest::addColumn<int>("behaviour");
        // A negative value stands for no fake printer at all: nothing listens at the address, so
        // the system refuses the connection.
        QTest::newRow("refused") << -1;
        QTest::newRow("closes early") << int(FakeTcpPrinter::Behaviour::closeEarly);
        QTest::newRow("never accepts") << int(FakeTcpPrinter::Behaviour::neverAccept);
    }

    void aFailingPrinterEndsItsJobWithAReport()
    {
        QFETCH(int, behaviour);
        // Has to be set before the job starts; only the row that never accepts waits for it to run
        // out.
        NamedPeriods::setOverride(QStringLiteral("printerConnectTimeout"), 400ms);
        std::unique_ptr<FakeTcpPrinter> fake;
        if (behaviour >= 0) {
            fake = std::make_unique<FakeTcpPrinter>(FakeTcpPrinter::Behaviour(behaviour), 2);
            QVERIFY(fake->listen(printerA));
        }
        QElapsedTimer clock;
        clock.start();
        const auto outcome = TestWait::waitFor(
            m_services->sync().printImageAndWait(networkPrinter("127.0.0.2"), sourceImage(480)), 10s);
        QVERIFY(outcome);
        QVERIFY(clock.elapsed() < 3000);
        QCOMPARE(printFailures(), 1);
        // The report names the printer as address and port joined by a colon.
        QCOMPARE(lastFailurePrinter(), QStringLiteral("127.0.0.2:") + FakeTcpPrinter::programPortText());
        if (behaviour == int(FakeTcpPrinter::Behaviour::neverAccept)) {
            // The full connect time-out of 400 ms must pass, with 10 ms of tolerance, which tells
            // a real time-out from an early refusal.
            QVERIFY(clock.elapsed() >= 390);
        }
    }

    void aStalledPrinterHoldsBackNoOtherPrinter_data()
    {
        QTest::addColumn<int>("behaviour");
        QTest::newRow("never accepts") << int(FakeTcpPrinter::Behaviour::neverAccept);
        QTest::newRow("never reads") << int(FakeTcpPrinter::Behaviour::neverRead);
    }

    void aStalledPrinterHoldsBackNoOtherPrinter()
    {
        QFETCH(int, behaviour);
        // Longer than the 1000 ms allowed to the healthy printer below, so a healthy job that had
        // to wait for this time-out would come too late.
        NamedPeriods::setOverride(QStringLiteral("printerConnectTimeout"), 1500ms);
        FakeTcpPrinter stalled {FakeTcpPrinter::Behaviour(behaviour)};
        FakeTcpPrinter healthy;
        QVERIFY(stalled.listen(printerB));
        QVERIFY(healthy.listen(printerA));
        auto &sync = m_services->sync();
        // Started first and not awaited, so the stalled job is already under way when the healthy
        // printer gets its own.
        auto stuck = sync.printImageAndWait(networkPrinter("127.0.0.3"), sourceImage(240));
        const qint64 started = FakeTcpPrinter::nowMs();
        QVERIFY(!TestWait::waitFor(sync.printImageAndWait(networkPrinter("127.0.0.2"), sourceImage(24)), 5s));
        QVERIFY(healthy.connections().first().closedAtMs.value() - started < 1000);
        // The stalled job ends too, within its time-outs.
        TestWait::waitFor(std::move(stuck), 5s);
    }

    void aConnectionThatTakesNoBytesFailsAfterTheStallTimeOut()
    {
        FakeTcpPrinter stalled(FakeTcpPrinter::Behaviour::neverRead);
        QVERIFY(stalled.listen(printerB));
        QElapsedTimer clock;
        clock.start();
        const auto outcome = TestWait::waitFor(sendMuchTo(networkPrinter("127.0.0.3")), 10s);
        // sendMuchTo gives back this reason only if two further sends on the same connection
        // failed with the very same text.
        QCOMPARE(outcome.value_or(QString()), QStringLiteral("the printer takes no data"));
        QVERIFY(clock.elapsed() < 5000);
    }

    void theDrawerKickReachesEveryCashierPrinterBehindItsPrints_data()
    {
        QTest::addColumn<std::optional<qint64>>("shift");
        QTest::addColumn<int>("reason");
        QTest::addColumn<std::optional<QString>>("notes");
        // Without a shift the drawer still opens, but no record of the opening may be written.
        QTest::newRow("no shift") << std::optional<qint64>() << 0 << std::optional<QString>();
        QTest::newRow("shift, order") << std::optional<qint64>(12) << 0 << std::optional<QString>();
        QTest::newRow("shift, by hand")
            << std::optional<qint64>(12) << 3 << std::optional<QString>(QStringLiteral("change for a 500"));
    }

    void theDrawerKickReachesEveryCashierPrinterBehindItsPrints()
    {
        QFETCH(std::optional<qint64>, shift);
        QFETCH(int, reason);
        QFETCH(std::optional<QString>, notes);
        TestClock clock;
        (*m_context)->shiftId = shift;
        // This pause passes on the test clock, so the 300 ms between print and kick checked below
        // take no real waiting.
        NamedPeriods::setOverride(QStringLiteral("printerQueuePause"), 300ms);
        FakeTcpPrinter first;
        FakeTcpPrinter second;
        FakeTcpPrinter kitchen;
        FakeTcpPrinter switchedOff;
        QVERIFY(first.listen(printerA));
        QVERIFY(second.listen(printerB));
        QVERIFY(kitchen.listen(QHostAddress(QStringLiteral("127.0.0.4"))));
        QVERIFY(switchedOff.listen(QHostAddress(QStringLiteral("127.0.0.5"))));
        auto &printing = m_services->printing();
        // The setter replaces both lists, so each call passes the current ones along with the
        // printer to add.
        printing.setPrintersForTest(
            printing.printers() + QList<std::shared_ptr<LocalPrinter>> {networkPrinter("127.0.0.2")},
            printing.serverPrinters());
        printing.setPrintersForTest(
            printing.printers() + QList<std::shared_ptr<LocalPrinter>> {networkPrinter("127.0.0.4")},
            printing.serverPrinters());
        // last() is the printer just added, and the lists hold shared pointers, so the change
        // reaches the registered printer. It must come before the next one is appended.
        printing.printers().last()->classification = PrinterClassification::kitchen;
        printing.setPrintersForTest(
            printing.printers() + QList<std::shared_ptr<LocalPrinter>> {networkPrinter("127.0.0.5")},
            printing.serverPrinters());
        printing.printers().last()->activated = false;
        // The second printer stands only in the server list, so the kick has to reach both lists,
        // not just the local one.
        printing.setPrintersForTest(printing.printers(),
            printing.serverPrinters() + QList<std::shared_ptr<LocalPrinter>> {networkPrinter("127.0.0.3")});
        const auto usbDevice = FakeUsbPrinterFacility::device("Counter", QStringLiteral("04b8"), "1-1");
        m_services->usbFacility->setDevices({usbDevice});
        // The scan makes the device known to the provider before it is activated.
        TestWait::waitFor(m_services->usb().scanForUSBPrinter(), 1s);
        m_services->usb().changePrinterActivationStatus(usbDevice);

        // Print and kick are both handed over before the clock is moved, so the kick is queued
        // while the print's waits are still open.
        TestWait::waitFor(printing.printImageOnCashierPrintersAndUsbPrinter(sourceImage(24)), 1s);
        // The test clock stands still between here and the kick, so the record's time can be
        // compared for equality.
        const QDateTime kickedAt = clock.now();
        TestWait::waitFor(printing.senOpenDrawerCommands(OpenDrawerReasons(reason), notes), 1s);
        // The printers' waits after a print and after a kick pass on the test clock.
        QVERIFY(clock.advanceUntil(
            [&] { return first.closedConnections() >= 2 && second.closedConnections() >= 2; },
            PrintingPeriods::afterPrintWait()));
        for (FakeTcpPrinter *fake : {&first, &second}) {
            // The first connection carries the print and the second the kick, since one printer's
            // jobs run in the order they were queued.
            const auto &print = fake->connections()[0];
            const auto &kick = fake->connections()[1];
            QVERIFY(print.bytes().endsWith(hex("0A0A0A0A0A1D5630")));
            QCOMPARE(kick.bytes(), hex("1B40") + hex("1B7030") + hex("3330"));
            // Behind the queue's pause, on the test clock.
            QVERIFY(kick.openedAtMs >= print.closedAtMs.value() + 300);
        }
        // One is a kitchen printer and the other is switched off, so neither may get the print or
        // the kick.
        QCOMPARE(kitchen.connections().size(), 0);
        QCOMPARE(switchedOff.connections().size(), 0);
        // The USB printer: its print and, not queued behind it, a job holding
        // only the kick.
        QVERIFY(TestWait::waitUntil([&] { return m_services->usbFacility->jobs.size() == 2; }, 2s));
        QByteArrayList usbJobs;
        for (const auto &job : std::as_const(m_services->usbFacility->jobs)) {
            usbJobs.append(job.bytes);
        }
        // The two USB jobs may arrive in either order, so this looks for the kick anywhere among
        // them. Unlike the network kick it has no 1B40 in front.
        QVERIFY(usbJobs.contains(hex("1B7030") + hex("3330")));

        if (shift) {
            QCOMPARE((*m_context)->drawerRecords.size(), 1);
            const DrawerOpening &record = (*m_context)->drawerRecords.first();
            QCOMPARE(record.shiftId, *shift);
            QCOMPARE(record.reasonIndex, reason);
            QCOMPARE(record.notes, notes);
            QCOMPARE(record.createAt, kickedAt);
        } else {
            QVERIFY((*m_context)->drawerRecords.isEmpty());
        }
        QCOMPARE(printFailures(), 0);
    }

    void theSubnetScanAddsWhatAnswersOnThePrinterPort()
    {
        // 26 slices of ten probes: 13 s at the standard half second.
        NamedPeriods::setOverride(QStringLiteral("printerScanSliceInterval"), 50ms);
        NamedPeriods::setOverride(QStringLiteral("printerProbeTimeout"), 100ms);
        // The station's own address picks the subnet, here 127.0.0.x, in which all three fakes
        // listen. 26 slices of ten make 260, enough for the 256 addresses.
        StationAddressProvider::setCurrent(
            std::make_shared<FixedStationAddressProvider>(QStringLiteral("127.0.0.20")));
        FakeTcpPrinter knownFirst;
        FakeTcpPrinter knownSecond;
        FakeTcpPrinter fresh;
        QVERIFY(knownFirst.listen(QHostAddress(QStringLiteral("127.0.0.50"))));
        QVERIFY(knownSecond.listen(QHostAddress(QStringLiteral("127.0.0.60"))));
        QVERIFY(fresh.listen(QHostAddress(QStringLiteral("127.0.0.77"))));
        auto &printing = m_services->printing();
        // One known printer goes into the local list and the other into the server list, because
        // the scan has to skip both kinds.
        printing.setPrintersForTest(
            printing.printers() + QList<std::shared_ptr<LocalPrinter>> {networkPrinter("127.0.0.50")},
            printing.serverPrinters());
        printing.setPrintersForTest(printing.printers(),
            printing.serverPrinters() + QList<std::shared_ptr<LocalPrinter>> {networkPrinter("127.0.0.60")});
        QSignalSpy changed(&printing, &RestaurantPrintingProvider::changed);
        bool scanningSeen = false;
        // The spy only counts signals; this second connection looks at isScanning while a signal
        // is being sent, which can't be seen once the scan is over.
        connect(&printing, &RestaurantPrintingProvider::changed, this,
            [&] { scanningSeen |= printing.isScanning(); });

        QElapsedTimer clock;
        clock.start();
        TestWait::waitFor(printing.scanNetworkForPrinters(FakeTcpPrinter::programPort()), 10s);
        const qint64 took = clock.elapsed();
        // 26 slices of 50 ms make 1300 ms, so the scan must take at least that and less than 2800
        // ms.
        QVERIFY2(took >= 26 * 50 && took < 26 * 50 + 1500, qPrintable(QString::number(took)));
        QVERIFY(scanningSeen);
        QVERIFY(!printing.isScanning());
        // Two announcements for the whole scan, the newly found printer included, not one for each
        // slice.
        QCOMPARE(changed.size(), 2);

        QCOMPARE(printing.printers().size(), 2);
        const LocalPrinter &found = *printing.printers().last();
        QCOMPARE(found.ip, QStringLiteral("127.0.0.77"));
        QCOMPARE(found.port, FakeTcpPrinter::programPortText());
        QVERIFY(found.classification == PrinterClassification::cashier);
        QVERIFY(found.activated && found.beepBeforePrint && found.printKitchenReceiptIfThisIsCashierPrinter);
        QVERIFY(!found.name && !found.id && found.subCategoryIds.isEmpty());
        // Only the probe touched the known printers' neighbour; they were skipped.
        QCOMPARE(knownFirst.connections().size(), 0);
        QCOMPARE(knownSecond.connections().size(), 0);
        QVERIFY(fresh.connections().size() >= 1);

        // Saving runs on after the scan has returned, so the stored list is read only once that
        // work has settled.
        TestWait::settle(5s);
        const auto stored = TestWait::waitFor(
            SharedPreferencesController::getDataItem(QStringLiteral("M-7:printers"), &printing), 1s);
        QVERIFY(stored);
        const Json list = JsonText::parse(*stored);
        QCOMPARE(list.size(), size_t(2));
        // The new printer stands behind the known one in storage too, so the saved order matches
        // the list in memory.
        QVERIFY(list[1]["ip"] == "127.0.0.77");
    }

    void aScanWithoutAStationAddressDoesNothing_data()
    {
        QTest::addColumn<std::optional<QString>>("address");
        QTest::newRow("none") << std::optional<QString>();
        // An address that is present but empty is a separate case from no address, and it must end
        // the scan just the same.
        QTest::newRow("empty") << std::optional<QString>(QString());
        // An IPv6 address gives no last number to count through, so there is no range to probe.
        QTest::newRow("not IPv4") << std::optional<QString>(QStringLiteral("fe80::1"));
    }

    void aScanWithoutAStationAddressDoesNothing()
    {
        QFETCH(std::optional<QString>, address);
        StationAddressProvider::setCurrent(std::make_shared<FixedStationAddressProvider>(address));
        auto &printing = m_services->printing();
        QSignalSpy changed(&printing, &RestaurantPrintingProvider::changed);
        TestWait::waitFor(printing.scanNetworkForPrinters(FakeTcpPrinter::programPort()), 1s);
        // No signal at all, so the scan ends before it announces a scanning state.
        QCOMPARE(changed.size(), 0);
        QVERIFY(!printing.isScanning());
    }
};

QTEST_MAIN(NetworkPrintingTest)
#include "tst_network_printing.moc"
