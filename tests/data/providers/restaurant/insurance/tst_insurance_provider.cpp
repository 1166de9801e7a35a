/*
 * Runs the deposit ("insurance") provider against a local database and a fake back-end: adding,
 * editing, deleting, refunding, uploading and searching. The provider's calls are coroutines that
 * the tests drive to their end with await, and their optional string result is empty on success
 * and holds the error text otherwise. Tests then read the stored rows or the recorded requests
 * again, so that a good return value alone is not enough. State lives in one SyncFixture per test,
 * which is why the tests can count rows exactly and run in any order.
 */
#include "../sync/sync_fixture.h"
#include "support/compare_json.h"

#include "data/models/order_insurance.h"
#include "data/models/order_insurance_refund.h"
#include "data/models/restaurant_order_payment.h"
#include "data/models/shift.h"
#include "data/providers/restaurant/insurance/restaurant_insurance_controller.h"
#include "data/providers/restaurant/insurance/restaurant_insurance_item_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_payment_operation_controller.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;
using Access = RestaurantOrderTestAccess;

// QTest's addColumn and QFETCH find a column's type through Qt's metatype system, so the optional
// amount column of the refund test needs this. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// Turns a coroutine into a blocking call with a limit of ten seconds. The task is taken by value
// and moved on, because a QCoro task can't be copied; callers holding one in a variable must
// std::move it in.
template<class T> T await(QCoro::Task<T> task)
{
    return TestWait::waitFor(std::move(task), 10s);
}

// Input for addInsurance. Pairs are pot id and quantity, and only the id of a pot is filled in.
// The amount is taken as given and not worked out from the items, so {{4, 2}} with 50 and with 30
// are both valid input.
NewInsuranceData form(double amount, QList<QPair<qint64, qint64>> items)
{
    NewInsuranceData data;
    data.uuid = QStringLiteral("form-1");
    data.phoneNumber = QStringLiteral("0512345678");
    data.customerName = QStringLiteral("Nora");
    data.amount = amount;
    for (const auto &[potId, quantity] : items) {
        InsurancePot pot;
        pot.id = potId;
        data.items.append(NewInsuranceItem {pot, quantity});
    }
    return data;
}

// A deposit as the back-end would report it. The refund test looks for the id 900 and the number
// INV-9 again in the rows it stores. A null returnedPrice means that the back-end reports nothing
// as returned.
Insurance onServer(double fullPrice, std::optional<double> returnedPrice = std::nullopt)
{
    Insurance deposit;
    deposit.id = 900;
    deposit.invoice_number = QStringLiteral("INV-9");
    deposit.full_price = fullPrice;
    deposit.returned_price = returnedPrice;
    return deposit;
}

} // namespace

class InsuranceProviderTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<SyncFixture> f;

    QList<OrderInsuranceRefund> storedRefunds() { return await(OrderInsuranceRefund::allStored()); }

private Q_SLOTS:
    void initTestCase() { FakeBackend::trustTestCertificateInThisProcess(); }

    // Qt Test calls this before each test function and before each data row, so rows written by
    // one case are not counted by the next.
    void init() { f = std::make_unique<SyncFixture>(); }

    void cleanup() { f.reset(); }

    void standaloneDepositIsSavedPaidAndUploadedWithItsPots()
    {
        // The spy has to exist before the call, since it records only the signals sent after its
        // construction.
        QSignalSpy changed(&f->insurance(), &InsuranceProvider::changed);
        // A null first argument means a new deposit, and a null order means that it stands alone.
        // The cash line covers the full 50, and the deposit is expected to be paid afterwards.
        QCOMPARE(await(f->insurance().addInsurance(
                     nullptr, form(50, {{4, 2}, {6, 1}}), nullptr, {SyncFixture::cash(50)}, true, true)),
            std::optional<QString>());
        QCOMPARE(changed.size(), 1);
        const auto stored = await(f->insurance().loadInsurances(f->orders().shift()));
        QCOMPARE(stored.size(), 1);
        const auto &deposit = stored.first();
        QVERIFY(deposit->isPaid());
        QCOMPARE(deposit->amount(), 50.0);
        // A deposit's number ends in 0, while a refund's number ends in 1, as the refund test
        // checks.
        QVERIFY(deposit->orderInsurance().insurance_number->endsWith(QLatin1Char('0')));
        QCOMPARE(deposit->orderInsurance().restaurantOrderId, std::optional<qint64>());
        QCOMPARE(deposit->payments.size(), 1);
        QCOMPARE(deposit->insuranceItems.size(), 2);
        QCOMPARE(deposit->insuranceItems[1]->orderInsuranceItem().pot_id, std::optional<qint64>(6));
        // Its receipt goes to the printers.
        QVERIFY(TestWait::waitUntil([&] { return !f->printedDeposits->isEmpty(); }, 2s));
        QCOMPARE(*f->printedDeposits, QList<qint64>({*deposit->orderInsurance().id}));

        // The reply must be in place before the sweep runs, because the sweep posts the deposit
        // and sets the sent flag checked below.
        f->backend().setReply(
            "POST", SyncFixture::api("insurances"), FakeReply::json(Json {{"message", "ok"}}));
        f->runSweeps();
        const auto posted = f->backend().requests("POST", SyncFixture::api("insurances"));
        QCOMPARE(posted.size(), 1);
        const Json body = posted.first().json();
        // In the posted pots "amount" is the quantity, not money: the form's pair {4, 2} goes up
        // as id 4 with amount 2. The price travels separately, as the string "50.0".
        COMPARE_JSON(
            body["pots"], Json::array({Json {{"id", 4}, {"amount", 2}}, Json {{"id", 6}, {"amount", 1}}}));
        COMPARE_JSON(body["full_price"], Json("50.0"));
        COMPARE_JSON(body["customer_phone"], Json("0512345678"));
        QCOMPARE(body["payments"].size(), size_t(1));
        COMPARE_JSON(body["shift_id"], Json("501"));
        QVERIFY(f->storedFlag(QStringLiteral("orderInsurance"), QStringLiteral("is_sent_to_server"),
            *deposit->orderInsurance().id));
    }

    void depositOnAnOrderCanBeEditedAndDeletedWhileUnpaid()
    {
        const auto order = f->confirmedOrder(false);
        // With an order and no payments the deposit is attached to the order's own list and stays
        // unpaid, which is the state that allows editing and deleting.
        QCOMPARE(await(f->insurance().addInsurance(nullptr, form(30, {{4, 3}}), order, {}, false, false)),
            std::optional<QString>());
        QCOMPARE(order->insurances.size(), 1);
        const auto deposit = order->insurances.first();
        QVERIFY(!deposit->isPaid());
        QCOMPARE(deposit->orderInsurance().restaurantOrderId, order->restaurantOrder().id);
        // Taken as a copy before the edit, so the comparison below shows that editing keeps the
        // number already given out.
        const QString number = *deposit->orderInsurance().insurance_number;

        // Passing the existing deposit edits it in place. Its lines are replaced, not merged: pot
        // 4 disappears and pots 6 and 7 remain, so the reread finds one deposit of 45 with two
        // lines.
        QCOMPARE(
            await(f->insurance().addInsurance(deposit, form(45, {{6, 1}, {7, 2}}), order, {}, false, false)),
            std::optional<QString>());
        const auto reread = await(f->insurance().loadInsurances(f->orders().shift()));
        QCOMPARE(reread.size(), 1);
        QCOMPARE(reread.first()->amount(), 45.0);
        QCOMPARE(*reread.first()->orderInsurance().insurance_number, number);
        QCOMPARE(reread.first()->insuranceItems.size(), 2);
        QCOMPARE(reread.first()->insuranceItems[0]->orderInsuranceItem().pot_id, std::optional<qint64>(6));

        // Deleting has to clear both places: the list held by the order in memory and the stored
        // rows.
        QCOMPARE(await(f->insurance().deleteInsurance(deposit, order)), std::optional<QString>());
        QVERIFY(order->insurances.isEmpty());
        QVERIFY(await(f->insurance().loadInsurances(f->orders().shift())).isEmpty());
    }

    void paidDepositCanBeNeitherEditedNorDeleted()
    {
        const auto order = f->confirmedOrder(false);
        QCOMPARE(await(f->insurance().addInsurance(nullptr, form(30, {{4, 3}}), order, {}, false, false)),
            std::optional<QString>());
        const auto deposit = order->insurances.first();
        // Marks the deposit paid directly, with no payment line, so the paid state alone must be
        // what blocks the two calls below.
        QVERIFY(await(Access::setDepositPaid(deposit)));
        QCOMPARE(await(f->insurance().deleteInsurance(deposit, order)),
            std::optional<QString>(QStringLiteral("Can't delete paid insurance")));
        QCOMPARE(order->insurances.size(), 1);
        // The refused edit asks for 99 and no items. The amount of 30 and the single line checked
        // below show that the object in memory was not changed before the refusal.
        QCOMPARE(await(f->insurance().addInsurance(deposit, form(99, {}), order, {}, false, false)),
            std::optional<QString>(QStringLiteral("Error adding insurance")));
        QCOMPARE(deposit->amount(), 30.0);
        QCOMPARE(deposit->insuranceItems.size(), 1);
    }

    void refundsStayWithinTheDeposit_data()
    {
        // A row holds the amounts refunded one after another, what the back-end says it already
        // returned, and one expected outcome per amount. The deposit is 50 in all rows.
        QTest::addColumn<QList<double>>("refunds");
        QTest::addColumn<std::optional<double>>("alreadyReturnedOnServer");
        QTest::addColumn<QStringList>("results");
        const QString returned = QStringLiteral("returned");
        const QString partial = QStringLiteral("partial returned");
        const QString refused = QStringLiteral("refused");
        QTest::newRow("whole") << QList<double> {50} << std::optional<double>() << QStringList {returned};
        QTest::newRow("part") << QList<double> {20} << std::optional<double>() << QStringList {partial};
        // 20 of 50 is partial, 30 more reaches 50 and completes it, and then even 1 is too much.
        QTest::newRow("part then the rest then more") << QList<double> {20, 30, 1} << std::optional<double>()
                                                      << QStringList {partial, returned, refused};
        // In doubles 0.1 + 0.2 is slightly more than 0.3. The amounts must still add up as cents:
        // 0.30 after two refunds, and exactly 50 with 49.7, which counts as complete and not as
        // above the deposit.
        QTest::newRow("cents, not binary fractions") << QList<double> {0.1, 0.2,
            49.7} << std::optional<double>() << QStringList {partial, partial, returned};
        QTest::newRow("above the deposit")
            << QList<double> {50.01} << std::optional<double>() << QStringList {refused};
        // With 20 already returned only 30 is left, so 40 is refused and 30 completes the deposit.
        // The refused attempt must not use up any of the remainder.
        QTest::newRow("back-end already refunded part")
            << QList<double> {40, 30} << std::optional<double>(20) << QStringList {refused, returned};
    }

    void refundsStayWithinTheDeposit()
    {
        QFETCH(QList<double>, refunds);
        QFETCH(std::optional<double>, alreadyReturnedOnServer);
        QFETCH(QStringList, results);
        QStringList seen;
        for (const double amount : std::as_const(refunds)) {
            const qsizetype before = storedRefunds().size();
            // The server deposit is built anew each time with the same returned price, so it never
            // mentions the refunds made in this loop. Refusing the last 1 of "20, 30, 1" therefore
            // depends on the refunds stored locally.
            const auto result = await(f->insurance().addReturnInsurance(
                onServer(50, alreadyReturnedOnServer), QString(), {SyncFixture::cash(amount)}, amount));
            const auto rows = storedRefunds();
            // A value here is an error text, and a refused refund must leave no row behind.
            // Without one, exactly one row is added and its status is the outcome.
            if (result) {
                QCOMPARE(rows.size(), before);
                seen.append(QStringLiteral("refused"));
            } else {
                QCOMPARE(rows.size(), before + 1);
                seen.append(*rows.last().status);
            }
        }
        QCOMPARE(seen, results);
        for (const OrderInsuranceRefund &row : storedRefunds()) {
            QCOMPARE(row.server_insurance_id, std::optional<qint64>(900));
            // The column named insurance_uuid holds the deposit's invoice number.
            QCOMPARE(row.insurance_uuid, std::optional<QString>(QStringLiteral("INV-9")));
            QCOMPARE(row.notes, std::optional<QString>());
            QVERIFY(row.refund_insurance_number->endsWith(QLatin1Char('1')));
            QCOMPARE(row.loadedRestaurantOrderPayments->size(), 1);
        }
    }

    // The upload sweep looks for what is due while a deposit or a refund is
    // still being written: it finds them only once their pots and payments
    // are written too, so neither goes up without them.
    void depositsAndRefundsAreDueOnlyOnceWritten()
    {
        // A QCoro task starts running when it is called and goes on until it first has to wait.
        // Awaiting it here would complete the write, and the half-written state would never be
        // seen.
        auto adding = f->insurance().addInsurance(
            nullptr, form(50, {{4, 2}, {6, 1}}), nullptr, {SyncFixture::cash(50)}, true, true);
        // Read right after the deposit's own row is written, before its lines.
        auto reading = OrderInsurance::toUpload();
        // The read is awaited first, but its result is checked only after the write has finished
        // too, so a failed check does not leave the test with the write still running.
        const QList<OrderInsurance> depositsWhileWriting = await(std::move(reading));
        QCOMPARE(await(std::move(adding)), std::optional<QString>());
        QVERIFY(depositsWhileWriting.isEmpty());
        const QList<OrderInsurance> deposits = await(OrderInsurance::toUpload());
        QCOMPARE(deposits.size(), 1);
        QVERIFY(deposits.first().is_paid.value_or(false));
        QCOMPARE(deposits.first().loadedOrderInsuranceItems->size(), 2);
        QCOMPARE(deposits.first().loadedRestaurantOrderPayments->size(), 1);

        // A deposit of the back-end's without its full price: nothing to read first.
        Insurance deposit;
        deposit.id = 901;
        deposit.invoice_number = QStringLiteral("INV-10");
        auto refunding
            = f->insurance().addReturnInsurance(deposit, std::nullopt, {SyncFixture::cash(20)}, 20);
        // Started while the refund is still being written, in the same way as the deposit read
        // above.
        auto readingRefunds = OrderInsuranceRefund::toUpload();
        const QList<OrderInsuranceRefund> refundsWhileWriting = await(std::move(readingRefunds));
        QCOMPARE(await(std::move(refunding)), std::optional<QString>());
        QVERIFY(refundsWhileWriting.isEmpty());
        const QList<OrderInsuranceRefund> refunds = await(OrderInsuranceRefund::toUpload());
        QCOMPARE(refunds.size(), 1);
        QVERIFY(refunds.first().is_paid.value_or(false));
        QCOMPARE(refunds.first().loadedRestaurantOrderPayments->size(), 1);
    }

    void withoutAnOpenShiftNothingIsWritten()
    {
        // Replaces the getter that tells the provider which shift is open; an empty optional means
        // none.
        f->orders().orderContext().shift = [] { return std::optional<Shift>(); };
        QCOMPARE(await(f->insurance().addInsurance(nullptr, form(50, {{4, 1}}), nullptr, {}, false, true)),
            std::optional<QString>(QStringLiteral("Error adding insurance")));
        QCOMPARE(await(f->insurance().addReturnInsurance(onServer(50), QString(), {}, 10)),
            std::optional<QString>(QStringLiteral("No active shift")));
        // Reads the table directly, since loadInsurances needs a shift to ask for.
        QVERIFY(await(OrderInsurance().select().toList()).isEmpty());
        QVERIFY(storedRefunds().isEmpty());
    }

    void searchSendsOnlyTheFiltersGiven()
    {
        // The id 3 comes twice on purpose, to see that the results are made unique by id.
        f->backend().setReply("GET", SyncFixture::api("insurances"),
            FakeReply::json(Json {{"data",
                Json::array({Json {{"id", 3}, {"invoice_number", "A"}, {"full_price", 50}},
                    Json {{"id", 5}, {"invoice_number", "B"}},
                    Json {{"id", 3}, {"invoice_number", "A2"}}})}}));
        QCOMPARE(
            await(f->insurance().searchInsurances(std::nullopt, std::nullopt, QStringLiteral("0512345678"))),
            std::optional<QString>());
        const auto request = f->backend().lastRequest();
        // Filters left as nullopt must not appear in the query at all, not even empty.
        QCOMPARE(request.query.size(), 1);
        QCOMPARE(request.queryValue(QStringLiteral("phone")), QStringLiteral("0512345678"));
        // Three entries become two, in the order in which the ids first came: 3, then 5.
        QCOMPARE(f->insurance().searchedInsurances().size(), 2);
        QCOMPARE(f->insurance().searchedInsurances()[0].id, std::optional<qint64>(3));
        QCOMPARE(f->insurance().searchedInsurances()[1].id, std::optional<qint64>(5));

        // A failed search reports the back-end's message and also empties the list, so the two
        // hits of the earlier search are not shown as results of this one.
        f->backend().setReply("GET", SyncFixture::api("insurances"),
            FakeReply::json(Json {{"message", "down"}, {"ar_message", "down"}}, 500));
        QCOMPARE(await(f->insurance().searchInsurances(QStringLiteral("A"), std::nullopt, std::nullopt)),
            std::optional<QString>(QStringLiteral("down")));
        QVERIFY(f->insurance().searchedInsurances().isEmpty());
    }
};

// Supplies main with an application object. The moc output is included below because the Q_OBJECT
// class is defined in this .cpp and not in a header.
QTEST_MAIN(InsuranceProviderTest)
#include "tst_insurance_provider.moc"
