/*
 * Checks the money figures of a shift in four places: the report object, the sums of payments by
 * method, the cash in the register, and what ending a shift sends, stores and prints. Tests build
 * their orders through a ShiftFixture, block on the asynchronous call under test and compare the
 * result with sums worked out by hand. Three of them replay the same recorded day, so the expected
 * cash of 283.5 must come out of the report, the provider and the request alike. End times are
 * read from the fixture's clock, so it has to be advanced before the shift is ended.
 */
#include "shift_fixture.h"

#include "data/models/auth.h"
#include "data/models/restaurant_order_payment.h"
#include "data/models/shift.h"
#include "data/providers/authorization/authorization_provider.h"
#include "data/providers/restaurant/operations/controllers/restaurant_payment_operation_controller.h"
#include "data/providers/restaurant/printing/fakes/fake_usb_printer_facility.h"
#include "data/providers/restaurant/printing/fakes/test_printing_context.h"
#include "data/providers/restaurant/printing/templates/payments_sum.h"
#include "data/providers/restaurant/printing/templates/shift_report_templates.h"
#include "data/providers/restaurant/printing/usb_printers_provider.h"
#include "data/providers/shift/shift_provider.h"
#include "logic/iso_date_time.h"
#include "support/fake_backend.h"
#include "support/recording_error_sink.h"
#include "support/settle.h"

#include <QTest>

using namespace std::chrono_literals;
using Access = RestaurantOrderTestAccess;

namespace {

// Blocks the test until the coroutine has finished, with a limit of ten seconds. The task is taken
// by value and moved on because a QCoro task cannot be copied.
template<typename T> T await(QCoro::Task<T> task)
{
    return TestWait::waitFor(std::move(task), 10s);
}

// Reads the row from the database again on each call, so a test sees what was saved and not what a
// provider holds in memory. It throws because QVERIFY leaves a function with a plain return, which
// does not compile in one that returns a Shift.
Shift storedShift(qint64 id)
{
    const auto rows = await(Shift().select().id().equals(id).toList());
    if (rows.size() != 1) {
        throw std::runtime_error("the shift row is not there");
    }
    return rows.first();
}

// (English name or channel id, amount) in the map's order.
template<typename Key> QList<QPair<qint64, double>> listOf(const AmountsByKey<Key> &amounts)
{
    // A list keeps the order of the entries, so a comparison also fails when the amounts are right
    // but the methods come in the wrong order. A key without an id shows up as -1 instead of being
    // dropped.
    QList<QPair<qint64, double>> out;
    for (const auto &[key, amount] : amounts.entries()) {
        out.append({key->id.value_or(-1), amount});
    }
    return out;
}

using Amounts = QList<QPair<qint64, double>>;

} // namespace

// Qt Test runs the private slots; init and cleanup surround every test function and every data
// row, so no orders or shift changes carry over from one to the next.
class ShiftReportTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<ShiftFixture> f;

    // Ends the fixture's shift in memory as the shift service does.
    Shift endedShift()
    {
        // Only this copy is changed and nothing is saved, so the stored shift stays open and a
        // test can build several reports from it. Status 3 is also what the row holds after a
        // confirmed end in the last test.
        Shift shift = storedShift(f->shiftId());
        shift.status_index = 3;
        // The end is the clock's present time, so a test that wants a long shift advances the
        // clock before it calls this.
        shift.ended_at = f->clock().now();
        shift.end_drawer_amount = 280;
        return shift;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // In this POSIX form the sign counts westward, so AST-3 is three hours ahead of UTC.
        // Setting it makes local times the same on every machine, and tzset makes the C library
        // take up the new value.
        qputenv("TZ", "AST-3");
        tzset();
        FakeBackend::trustTestCertificateInThisProcess();
    }
    void init() { f = std::make_unique<ShiftFixture>(); }
    void cleanup()
    {
        // Work still running in the background may use the fixture's services, so it gets time to
        // end before they are destroyed.
        TestWait::settle(5s);
        f.reset();
    }

    void everyFigureOfTheShift()
    {
        // The day is recorded first and the clock moved afterwards, so the end lies eight hours
        // after the last entry. Nothing moves the clock again, which lets the end time below be
        // compared with now().
        f->recordTheDay();
        f->clock().advance(8h);
        const ShiftEndingReport report = await(ShiftReportTemplates::createEndShiftReport(endedShift()));

        // Cash 115 (A) + 50 (paid deposit); card 23 (B) + 30 (the unpaid
        // deposit's payment still counts).
        QCOMPARE(listOf(report.paymentsByMethod), (Amounts {{1, 165.0}, {2, 53.0}}));
        // B was paid by card but its 11.5 went back under method 1, so the refund lowers the
        // expected cash although the sale never raised it.
        QCOMPARE(listOf(report.returnPaymentsByMethod), (Amounts {{1, 11.5}}));
        QCOMPARE(listOf(report.refundPaymentsByMethod), (Amounts {{1, 20.0}}));
        // A 115 + B 23 (its sale, the return is counted apart) + C 115; D is
        // online, E sold nothing.
        QCOMPARE(report.ordersTotal, 253.0);
        // Only the paid deposit counts here, while the sums by method above hold 80 of deposit
        // money: 50 in cash and 30 by card.
        QCOMPARE(report.insuranceAmount, 50.0);
        QCOMPARE(report.withdrawalAmount, 50.0);
        QCOMPARE(report.startDrawerAmount, std::optional<double>(200));
        QCOMPARE(report.endDrawerAmount, std::optional<double>(280));
        QCOMPARE(report.onlineOrdersAmount, 23.0);
        QCOMPARE(report.returnOnlineOrdersAmount, 11.5);
        // Online sales less online returns: 23 - 11.5.
        QCOMPARE(report.onlineOrdersTotal, 11.5);
        QCOMPARE(report.startedAt, f->shift().start_at);
        QCOMPARE(report.endedAt, std::optional<QDateTime>(f->clock().now()));
        // C's 115 is already part of ordersTotal, but it has no entry among the payments by
        // method, so it adds nothing to the expected cash.
        QCOMPARE(listOf(report.deliveryApps.deliveryOrders), (Amounts {{5, 115.0}}));
        QVERIFY(report.deliveryApps.returnDeliveryOrders.isEmpty());
        // 200 + 165 - 11.5 (B's refund) - 50 (withdrawals) - 20 (deposit refund)
        QCOMPARE(report.estimatedCash, 283.5);
        // Counted less expected: 280 - 283.5. A negative value means the drawer holds too little.
        QCOMPARE(report.cashSurplus, -3.5);
        // The summaries are net figures: 253 - 11.5 for orders here, and 50 - 20 for deposits
        // below.
        QCOMPARE(report.summaries.orders, 241.5);
        QCOMPARE(report.summaries.onlineOrders, 11.5);
        QCOMPARE(report.summaries.insurance, 30.0);
        QCOMPARE(report.summaries.withdrawal, 50.0);
        // 241.5 + 11.5 + 30 - 50: withdrawals are taken off, the other three are added.
        QCOMPARE(report.summaries.total, 233.0);
    }

    void anOrderCancelledBeforePaymentAddsNothing()
    {
        // Only the cancelled order E on the delivery-app channel: its
        // cancellation return carries the whole platter, which must not be
        // taken off the sales as if it had been sold and refunded.
        const auto e = f->newOrder(*f->channel(5));
        QVERIFY(await(Access::addItem(e, f->product(7), 1)));
        QVERIFY(await(Access::sendToKitchen(e)));
        QVERIFY(await(Access::decrease(e, 1, e->items.first())));
        QVERIFY(await(Access::cancel(e)));
        QVERIFY(await(Access::confirmReturn(e->returns.first())));
        // Shows that the return really carries money. Without this the zeros below would also pass
        // for a return worth nothing.
        QCOMPARE(e->returns.first()->calculateReceipt().amountToPay, -115.0);

        const ShiftEndingReport report = await(ShiftReportTemplates::createEndShiftReport(endedShift()));
        QCOMPARE(report.ordersTotal, 0.0);
        QVERIFY(report.deliveryApps.deliveryOrders.isEmpty());
        QVERIFY(report.deliveryApps.returnDeliveryOrders.isEmpty());
        QCOMPARE(report.summaries.orders, 0.0);
        QCOMPARE(report.summaries.total, 0.0);
        // Only the starting drawer amount is left.
        QCOMPARE(report.estimatedCash, 200.0);

        // Paid and then cancelled, the same order is a sale and its refund.
        const auto paid = f->newOrder(*f->channel(5));
        QVERIFY(await(Access::addItem(paid, f->product(7), 1)));
        QVERIFY(await(Access::sendToKitchen(paid)));
        QVERIFY(await(Access::setPaid(paid)));
        QVERIFY(await(Access::decrease(paid, 1, paid->items.first())));
        QVERIFY(await(Access::cancel(paid)));
        QVERIFY(await(Access::confirmReturn(paid->returns.first())));
        // This report covers both orders. The returns must be 115 and not 230, which shows that
        // the unpaid order's return is still left out once a real refund stands next to it.
        const ShiftEndingReport both = await(ShiftReportTemplates::createEndShiftReport(endedShift()));
        QCOMPARE(both.deliveryApps.sumOfDeliveryOrders(), 115.0);
        QCOMPARE(both.deliveryApps.sumOfReturnDeliveryOrders(), 115.0);
        QCOMPARE(both.summaries.orders, 0.0);
    }

    void paymentSums_data()
    {
        QTest::addColumn<QList<RestaurantOrderPayment>>("rows");
        QTest::addColumn<Amounts>("expected");
        QTest::addColumn<double>("expectedCash");
        // The last two arguments can be left out, which gives a payment with no cash recorded, as
        // for a card.
        const auto row = [](std::optional<qint64> method, std::optional<double> price,
                             std::optional<double> handed = {}, std::optional<double> change = {}) {
            RestaurantOrderPayment out;
            out.payment_id = method;
            out.price = price;
            out.cash_inputted_amount = handed;
            out.cash_remaining_amount = change;
            return out;
        };
        // 100 handed over less 20 change leaves 80 in the drawer.
        QTest::newRow("cash with change counts what stayed")
            << QList {row(1, 80, 100, 20)} << Amounts {{1, 80.0}} << 80.0;
        QTest::newRow("card adds no cash") << QList {row(2, 40)} << Amounts {{2, 40.0}} << 0.0;
        // Method 2 comes first because its first row does, and its later row is added to that
        // entry: 5 + 7 = 12.
        QTest::newRow("methods in order of first appearance")
            << QList {row(2, 5), row(1, 10, 10), row(2, 7)} << Amounts {{2, 12.0}, {1, 10.0}} << 10.0;
        // Neither id 9 nor a missing id gives an entry, yet 30 + 4 = 34 still reaches the cash
        // total.
        QTest::newRow("a method gone from the catalogue: no entry, its cash still counts")
            << QList {row(9, 30, 30), row(std::nullopt, 4, 4)} << Amounts {} << 34.0;
        // The cash of 5 beside a price of 0 shows that cash is worked out from the amount handed
        // over and the change, not from the price.
        QTest::newRow("missing price is 0") << QList {row(1, std::nullopt, 5)} << Amounts {{1, 0.0}} << 5.0;
    }
    void paymentSums()
    {
        QFETCH(QList<RestaurantOrderPayment>, rows);
        QFETCH(Amounts, expected);
        QFETCH(double, expectedCash);
        QList<std::shared_ptr<RestaurantPaymentOperationController>> payments;
        for (const auto &row : rows) {
            payments.append(RestaurantPaymentOperationController::loadFromOldOItem(row));
        }
        int calls = 0;
        // Starts at a value no row expects, so a callback that never ran cannot pass for a cash
        // total of 0.
        double cash = -1;
        // The callback must be called once with the whole total, not once for each payment, hence
        // the counter.
        const auto sums = paymentsSum(payments, [&](double value) {
            ++calls;
            cash = value;
        });
        QCOMPARE(listOf(sums), expected);
        QCOMPARE(calls, 1);
        QCOMPARE(cash, expectedCash);
    }

    void cashInTheRegisterFromTheStoredOrders()
    {
        f->recordTheDay();
        // A's 115 less B's refund of 11.50; D is an online order.
        const auto orders = await(ShiftReportTemplates::loadOrdersOfShift(f->shiftId()));
        // All five orders are loaded, including the cancelled E, so the cash sum has to cope with
        // orders that brought in nothing.
        QCOMPARE(orders.size(), 5);
        QCOMPARE(ordersCashInRegister(orders), 103.5);

        auto &shifts = ServiceRegistry::current()->read<ShiftProvider>();
        // The register amount is asked of the provider without a shift argument, so the stored
        // shift is made the active one first.
        shifts.setActiveShiftForTest(storedShift(f->shiftId()));
        // 200 + 103.5 + 50 (deposit cash) - 50 (withdrawals) - 20 (refund cash)
        QCOMPARE(await(shifts.currentCashAmountInRegister()), 283.5);
    }

    void endingTheShiftSendsTheFiguresAndPrintsTheReport_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("confirmed") << true;
        QTest::newRow("refused") << false;
    }
    void endingTheShiftSendsTheFiguresAndPrintsTheReport()
    {
        QFETCH(bool, confirmed);
        ScopedPrintingContext printingContext(QStringLiteral("M-100"));
        FakeBackend &backend = f->backend();
        // The reply is set up before the shift is ended; the 422 stands for a back-end that
        // refuses.
        backend.setReply("POST", QStringLiteral("/api/v1/endShift"),
            confirmed ? FakeReply::json({{"message", "ok"}}) : FakeReply::json({{"message", "closed"}}, 422));

        ServiceRegistry &registry = *ServiceRegistry::current();
        auto facility = std::make_shared<FakeUsbPrinterFacility>();
        // The provider is registered around the fake facility before anything here reads it, so
        // scans and print jobs go to the fake.
        registry.add<USBPrintersProvider>(
            [facility] { return std::make_unique<USBPrintersProvider>(facility); });
        const auto device = FakeUsbPrinterFacility::device("Counter", QStringLiteral("04b8"), "1-1");
        // The device must be present before the scan, and its activation is changed only after the
        // scan has run.
        facility->setDevices({device});
        await(registry.read<USBPrintersProvider>().scanForUSBPrinter());
        registry.read<USBPrintersProvider>().changePrinterActivationStatus(device);

        Shift row = storedShift(f->shiftId());
        // The row's token differs from the signed-in user's below, so the request shows which one
        // was used: it must be the one stored with the shift. The row is saved before the provider
        // is asked for the active shift.
        row.token = QStringLiteral("token-at-start");
        QVERIFY(await(row.save()));
        f->recordTheDay();
        Auth auth;
        auth.token = QStringLiteral("token-now");
        User user;
        user.id = 7;
        user.first_name = QStringLiteral("Sara");
        auth.user = user;
        registry.read<AuthorizationProvider>().setAuthForTest(auth);
        auto &shifts = registry.read<ShiftProvider>();
        QVERIFY(await(shifts.isThereAnActiveShift()));
        f->clock().advance(8h);
        const QDateTime end = f->clock().now();

        const auto failure = await(shifts.endShift(280));
        QCOMPARE(failure.has_value(), !confirmed);
        // One request is expected in both cases, so a refusal is not followed by a second attempt
        // within the call.
        QCOMPARE(backend.requests("POST", QStringLiteral("/api/v1/endShift")).size(), 1);
        const Json body = backend.requests("POST", QStringLiteral("/api/v1/endShift")).first().json();
        const auto iso = [](const QDateTime &moment) { return JsonText::toStd(IsoDateTime::format(moment)); };
        // The comparison is on dumped text, so number and string forms matter: ids are quoted,
        // amounts are doubles. The payments total of 218 is 165 + 53, the money received by
        // method, and not the sum of the deposit and order figures beside it.
        const Json expected
            = {{"shift_id", "501"}, {"uuid", "shift-uuid-1"}, {"token", "token-at-start"}, {"user_id", "7"},
                {"shift_report",
                    {{"started_at", iso(*f->shift().start_at)}, {"ended_at", iso(end)},
                        {"withdrawal_amount", 50.0}, {"start_drawer_amount", 200.0},
                        {"end_drawer_amount", 280.0}, {"estimated_cash", 283.5}, {"cash_surplus", -3.5},
                        {"payments",
                            {{"insurance", 50.0}, {"orders", 253.0}, {"total", 218.0},
                                {"details",
                                    Json::array({{{"payment_id", "1"}, {"amount", 165.0}},
                                        {{"payment_id", "2"}, {"amount", 53.0}}})}}},
                        {"online_orders",
                            {{"online_orders", 23.0}, {"return_online_orders", 11.5}, {"total", 11.5}}},
                        {"return_orders_payments",
                            {{"total", 11.5},
                                {"details", Json::array({{{"payment_id", "1"}, {"amount", 11.5}}})}}},
                        {"refund_insurance_payments",
                            {{"total", 20.0},
                                {"details", Json::array({{{"payment_id", "1"}, {"amount", 20.0}}})}}},
                        {"delivery_apps",
                            {{"total", 115.0},
                                {"details", Json::array({{{"sales_channel_id", "5"}, {"amount", 115.0}}})}}},
                        {"return_delivery_apps", {{"total", 0.0}, {"details", Json::array()}}},
                        {"shift_summary",
                            {{"orders", 241.5}, {"online_orders", 11.5}, {"insurance", 30.0},
                                {"withdrawal", 50.0}, {"total", 233.0}}}}}};
        // Keys, their order and nesting, and every value.
        QCOMPARE(JsonText::toQString(body.dump()), JsonText::toQString(expected.dump()));

        // Read again from the database: a confirmed end must be stored, and a refused one must
        // leave the row open with no end time or drawer amount.
        const Shift stored = storedShift(f->shiftId());
        if (confirmed) {
            QCOMPARE(stored.status_index, std::optional<qint64>(3));
            QCOMPARE(stored.ended_at, std::optional<QDateTime>(end));
            QCOMPARE(stored.end_drawer_amount, std::optional<double>(280));
            QVERIFY(!shifts.activeShift());
            // The report may still be printing when endShift returns, so the job is waited for.
            QVERIFY(TestWait::waitUntil([&] { return facility->jobs.size() == 1; }, 5s));
            const QByteArray job = facility->jobs.first().bytes;
            QVERIFY(job.contains(QByteArray::fromHex("1B2A212602")));
            QVERIFY(job.endsWith(QByteArray::fromHex("0A0A0A0A0A1D5630")));
        } else {
            QCOMPARE(stored.status_index, std::optional<qint64>(2));
            QCOMPARE(stored.ended_at, std::nullopt);
            QCOMPARE(stored.end_drawer_amount, std::nullopt);
            QVERIFY(shifts.activeShift());
            // A job that arrived late would be missed by an immediate count, so background work
            // gets time to finish before zero is checked.
            TestWait::settle(5s);
            QCOMPARE(facility->jobs.size(), 0);
        }
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// here, after the class.
QTEST_MAIN(ShiftReportTest)
#include "tst_shift_report.moc"
