/*
 * Checks how the sync service uploads orders, customer data, drawer records, withdrawals and
 * refunds to a fake back-end, and when it marks them sent. Each test stores records through the
 * fixture, scripts the replies, starts sweeps or direct uploads, and then compares the recorded
 * requests with the stored flags. Slow replies hold a request in flight while the test starts a
 * second sweep, edits the order or asks for the same upload again. Such tests first wait for the
 * request to arrive or for the uploads to finish, because the uploads run detached from the test.
 */
#include "support/compare_json.h"
#include "support/settle.h"
#include "sync_fixture.h"

#include "data/models/drawer_record.h"
#include "data/models/order_insurance_refund.h"
#include "data/models/restaurant_order.h"
#include "data/models/shift.h"
#include "data/models/withdrawal.h"
#include "logic/detached_task.h"
#include "logic/named_periods.h"

#include <QTest>

using namespace std::chrono_literals;
using Access = RestaurantOrderTestAccess;

namespace {

template<class T> T await(QCoro::Task<T> task)
{
    // Blocks the test until the coroutine has finished, for ten seconds at most, so that tests can
    // be written as straight code.
    return TestWait::waitFor(std::move(task), 10s);
}

// The id is dereferenced unchecked, so the order must have been stored before.
qint64 idOf(const SyncFixture::Order &order)
{
    return *order->restaurantOrder().id;
}

// Reads the first order of each body and keeps both the order of arrival and any repeats, so that
// callers can check the sequence or count duplicates.
QList<qint64> uploadedIds(const QList<RecordedRequest> &requests)
{
    QList<qint64> ids;
    for (const RecordedRequest &request : requests) {
        ids.append(request.json()["orders"][0]["local_id"].get<qint64>());
    }
    return ids;
}

} // namespace

class RestaurantSyncTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<SyncFixture> f;

    // Setting a reply again for the same endpoint replaces the earlier one, which tests use to
    // turn a failing or slow back-end into a quick one. Prefix matching is for paths that end in
    // an id.
    void replyOk(const QString &endpoint, std::chrono::milliseconds delay = 0ms,
        FakeBackend::Match match = FakeBackend::Match::Exact)
    {
        f->backend().setReply("POST", SyncFixture::api(endpoint),
            FakeReply::json(Json {{"message", "ok"}}).withDelay(delay), match);
    }

    // Reads the flag from the table and not from the order object, so a test that cares about both
    // has to check isSentToServer() as well.
    bool orderSent(const SyncFixture::Order &order)
    {
        return f->storedFlag(
            QStringLiteral("restaurantOrder"), QStringLiteral("is_sent_to_server"), idOf(order));
    }

private Q_SLOTS:
    void initTestCase() { FakeBackend::trustTestCertificateInThisProcess(); }

    void init() { f = std::make_unique<SyncFixture>(); }

    void cleanup() { f.reset(); }

    // Of five orders three are due: two held ones and one that is only stored. The unconfirmed one
    // and the one already sent must stay out.
    void oneSweepSendsEachConfirmedUnsentOrderOnce()
    {
        NamedPeriods::setOverride(QStringLiteral("ordersUploadQueueDelay"), 120ms);
        const auto heldPaid = f->confirmedOrder(true);
        const auto heldUnpaid = f->confirmedOrder(false);
        const auto unconfirmed = f->orders().newOrder();
        QVERIFY(await(Access::addItem(unconfirmed, f->orders().product(7), 1)));
        // The unconfirmed order sits between the two due ones, so the sweep has to skip it and go
        // on.
        f->held = {heldPaid, unconfirmed, heldUnpaid};
        // Not put in the held list, so the sweep can find this order only in the database.
        const auto storedOnly = f->confirmedOrder(true);
        const auto alreadySent = f->confirmedOrder(true);
        QVERIFY(await(alreadySent->setSentToServer(true)));
        // With both flags set, neither the order upload nor the customer data upload has anything
        // left to do for this order.
        QVERIFY(await(alreadySent->setCustomerDataFlagServer(true)));

        QList<qint64> flagsAtArrival;
        QList<qint64> gapsMs;
        qint64 last = -1;
        // The handler captures locals by reference, so the sweeps it serves have to end within
        // this test.
        f->backend().setHandler(
            "POST", SyncFixture::api("sendOrderData"), [&](const RecordedRequest &request) {
                const qint64 id = request.json()["orders"][0]["local_id"].get<qint64>();
                // Read while the upload still waits for its reply: a 1 here would mean that the
                // order was marked before the back-end had answered.
                flagsAtArrival.append(f->storedFlag(
                    QStringLiteral("restaurantOrder"), QStringLiteral("is_sent_to_server"), id));
                // On the test clock, which the queue's pause must pass.
                if (last >= 0) {
                    gapsMs.append(request.receivedAtMs - last);
                }
                // The value -1 stands for no request yet, so three uploads give two gaps. Arrivals
                // at 1000, 1130 and 1250 would give 130 and 120, which both pass.
                last = request.receivedAtMs;
                return FakeReply::json(Json {{"message", "ok"}});
            });

        f->runSweeps();

        const auto requests = f->backend().requests("POST", SyncFixture::api("sendOrderData"));
        // Held orders go first, in the order they are held, and the stored one follows.
        QCOMPARE(uploadedIds(requests), QList<qint64>({idOf(heldPaid), idOf(heldUnpaid), idOf(storedOnly)}));
        QCOMPARE(flagsAtArrival, QList<qint64>({0, 0, 0}));
        for (const qint64 gap : std::as_const(gapsMs)) {
            QVERIFY2(gap >= 120, qPrintable(QStringLiteral("uploads %1 ms apart").arg(gap)));
        }
        for (const auto &order : {heldPaid, heldUnpaid, storedOnly}) {
            QVERIFY(orderSent(order));
            QVERIFY(f->storedFlag(QStringLiteral("restaurantOrder"),
                QStringLiteral("is_customer_data_to_server"), idOf(order)));
        }
        // The held object must follow the table, or a later sweep over the held orders would see
        // it as unsent.
        QVERIFY(heldPaid->isSentToServer());
        QVERIFY(!orderSent(unconfirmed));
        const Json body = requests.first().json();
        // Ids at the top level of the body travel as JSON strings, not as numbers.
        COMPARE_JSON(body["shift_id"], Json("501"));
        COMPARE_JSON(body["user_id"], Json("7"));
        QVERIFY(!body.contains("branch_id")); // null at the top level is not sent
    }

    void failedUploadLeavesTheOrderForTheNextSweep_data()
    {
        // The number is an index into the list of failures in the test, so rows and list have to
        // stay in the same order.
        QTest::addColumn<int>("kind");
        QTest::newRow("status 500") << 0;
        QTest::newRow("time-out") << 1;
        QTest::newRow("connection dropped") << 2;
        QTest::newRow("unauthenticated") << 3;
    }

    void failedUploadLeavesTheOrderForTheNextSweep()
    {
        QFETCH(int, kind);
        // Without the shorter time-out, the row whose back-end stays silent would wait for the
        // normal one to pass.
        NamedPeriods::setOverride(QStringLiteral("sendOrderDataTimeout"), 300ms);
        const auto order = f->confirmedOrder(true);
        f->held = {order};
        const QList<FakeReply> failures {FakeReply::json(Json {{"message", "boom"}}, 500),
            FakeReply::silence(), FakeReply::dropConnection(),
            FakeReply::json(Json {{"message", "Unauthenticated."}}, 401)};
        f->backend().setReply("POST", SyncFixture::api("sendOrderData"), failures.at(kind));
        const auto direct = await(f->sync().sendOneOrderToServer(order));
        // A value is the error text and an empty optional means success, so each kind of failure
        // must yield a value here.
        QVERIFY(direct.has_value());
        f->runSweeps();
        QVERIFY(!orderSent(order));
        // Neither the table nor the object may claim success after a direct upload and a sweep
        // have both failed.
        QVERIFY(!order->isSentToServer());

        replyOk(QStringLiteral("sendOrderData"));
        // Forgets the failed attempts but keeps the reply just set, so the count of 1 covers the
        // retry alone.
        f->backend().clear();
        f->runSweeps();
        QCOMPARE(f->backend().requests("POST", SyncFixture::api("sendOrderData")).size(), 1);
        QVERIFY(orderSent(order));
    }

    void secondSweepDropsTheFirstSweepsWaitingTasks()
    {
        QList<SyncFixture::Order> stored;
        for (int i = 0; i < 3; ++i) {
            stored.append(f->confirmedOrder(true));
        }
        // The slow reply keeps the first order in flight while the other two still wait in the
        // queue when the second sweep begins.
        replyOk(QStringLiteral("sendOrderData"), 300ms);
        await(RestaurantSyncTestAccess::ordersSweep(f->sync()));
        QVERIFY(f->backend().waitForRequests(1, 5s));
        // The second sweep finds the same unsent orders again. If the waiting tasks of the first
        // one stayed queued beside the new ones, some ids would arrive twice.
        await(RestaurantSyncTestAccess::ordersSweep(f->sync()));
        f->waitIdle();
        // Lets late duplicates arrive before the requests are counted.
        TestWait::settle(5s);
        QList<qint64> ids = uploadedIds(f->backend().requests("POST", SyncFixture::api("sendOrderData")));
        // The order of arrival is not under test. The expected list is in order of creation, which
        // matches the sorted one because ids grow.
        std::sort(ids.begin(), ids.end());
        QCOMPARE(ids, QList<qint64>({idOf(stored[0]), idOf(stored[1]), idOf(stored[2])}));
        for (const auto &order : stored) {
            QVERIFY(orderSent(order));
        }
    }

    void changeDuringASlowReplyIsUploadedByTheNextSweep()
    {
        const auto order = f->confirmedOrder(false);
        f->held = {order};
        replyOk(QStringLiteral("sendOrderData"), 300ms);
        // The outer optional tells whether the upload has ended, the inner one holds its error, so
        // an upload that ended well differs from one still running.
        std::optional<std::optional<QString>> result;
        // The coroutine reaches its captures through the lambda, so the lambda needs a name and
        // has to outlive the upload.
        auto upload = [&]() -> QCoro::Task<void> { result = co_await f->sync().sendOneOrderToServer(order); };
        startDetached(upload(), QStringLiteral("test upload"));
        QVERIFY(f->backend().waitForRequests(1, 5s));
        // The request has arrived by now, so its body was built without the note; the change falls
        // between the upload and its reply.
        QVERIFY(await(Access::addNotes(order, QStringLiteral("no onions"))));
        QVERIFY(TestWait::waitUntil([&] { return result.has_value(); }, 5s));
        QCOMPARE(*result, std::optional<QString>());
        // The reply was a success, but for content that is now out of date. Marking the order sent
        // here would lose the note for good.
        QVERIFY(!orderSent(order));

        replyOk(QStringLiteral("sendOrderData"));
        f->runSweeps();
        const auto requests = f->backend().requests("POST", SyncFixture::api("sendOrderData"));
        // The requests were not cleared, so this counts the slow upload and the one by the sweep;
        // their notes show which content each carried.
        QCOMPARE(requests.size(), 2);
        COMPARE_JSON(requests.first().json()["orders"][0]["notes"], Json());
        COMPARE_JSON(requests.last().json()["orders"][0]["notes"], Json("no onions"));
        QVERIFY(orderSent(order));
    }

    // Two direct uploads and a sweep compete for one order, and a single request may come out of
    // it.
    void oneOrderIsNeverInFlightTwice()
    {
        const auto order = f->confirmedOrder(true);
        f->held = {order};
        replyOk(QStringLiteral("sendOrderData"), 200ms);
        std::optional<QString> first;
        std::optional<QString> second;
        int done = 0;
        auto upload = [&](std::optional<QString> *into) -> QCoro::Task<void> {
            *into = co_await f->sync().sendOneOrderToServer(order);
            // The counter is needed because an empty optional is both the starting value and the
            // result of a successful upload.
            ++done;
        };
        startDetached(upload(&first), QStringLiteral("first upload"));
        startDetached(upload(&second), QStringLiteral("second upload"));
        await(RestaurantSyncTestAccess::ordersSweep(f->sync()));
        QVERIFY(TestWait::waitUntil([&] { return done == 2; }, 5s));
        f->waitIdle();
        QCOMPARE(f->backend().requests("POST", SyncFixture::api("sendOrderData")).size(), 1);
        QCOMPARE(first, std::optional<QString>());
        // The second caller waits for the upload in flight and then learns that there is nothing
        // left to send, without a request of its own.
        QCOMPARE(second, std::optional<QString>(QStringLiteral("Sent already")));
    }

    // Uploads of other orders ending back to back while a direct upload
    // waits for the one in flight of its order: it resumes once, when that
    // one has ended, and finds the order sent.
    void aWaitingUploadSurvivesUploadsEndingTogether_data()
    {
        QTest::addColumn<int>("others");
        QTest::newRow("two others") << 2;
        QTest::newRow("six others") << 6;
    }

    void aWaitingUploadSurvivesUploadsEndingTogether()
    {
        QFETCH(int, others);
        const auto order = f->confirmedOrder(true);
        QList<SyncFixture::Order> rest;
        for (int i = 0; i < others; ++i) {
            rest.append(f->confirmedOrder(true));
        }
        f->held = rest;
        f->held.append(order);
        const qint64 waitedFor = idOf(order);
        f->backend().setHandler(
            "POST", SyncFixture::api("sendOrderData"), [waitedFor](const RecordedRequest &request) {
                const bool slow = request.json()["orders"][0]["local_id"].get<qint64>() == waitedFor;
                // The order under test answers after 400 ms and the others after 150 ms, so the
                // others can end while its upload is still in flight.
                return FakeReply::json(Json {{"message", "ok"}}).withDelay(slow ? 400ms : 150ms);
            });
        // Slot 0 is the first upload, slot 1 the waiting one, and other order i uses slot i + 2.
        // Two others need 4 slots, six need 8.
        QList<std::optional<QString>> results(others + 2);
        int done = 0;
        // The order is passed by value so that the coroutine frame keeps its own copy; a reference
        // could dangle once the upload is suspended.
        auto upload = [&](SyncFixture::Order which, int slot) -> QCoro::Task<void> {
            results[slot] = co_await f->sync().sendOneOrderToServer(which);
            ++done;
        };
        startDetached(upload(order, 0), QStringLiteral("first upload"));
        // The second upload may start only when the first is in flight, or there would be nothing
        // for it to wait for.
        QVERIFY(f->backend().waitForRequests(1, 5s));
        startDetached(upload(order, 1), QStringLiteral("waiting upload"));
        for (int i = 0; i < others; ++i) {
            startDetached(upload(rest.at(i), i + 2), QStringLiteral("other upload"));
        }
        QVERIFY(TestWait::waitUntil([&] { return done == others + 2; }, 10s));
        f->waitIdle();
        QCOMPARE(results.at(0), std::optional<QString>());
        QCOMPARE(results.at(1), std::optional<QString>(QStringLiteral("Sent already")));
        for (int i = 0; i < others; ++i) {
            QCOMPARE(results.at(i + 2), std::optional<QString>());
            QVERIFY(orderSent(rest.at(i)));
        }
        // Counts this id alone, as the other orders add requests to the same endpoint.
        QCOMPARE(
            uploadedIds(f->backend().requests("POST", SyncFixture::api("sendOrderData"))).count(waitedFor),
            1);
    }

    // An order read back with its shift after a restart and uploaded twice
    // (the first attempt fails) sends the same body both times.
    void aReloadedOrderSendsTheSameBodyEachTime_data()
    {
        QTest::addColumn<bool>("bySweep");
        QTest::newRow("held by the order service, two sweeps") << true;
        QTest::newRow("two direct uploads") << false;
    }

    void aReloadedOrderSendsTheSameBodyEachTime()
    {
        QFETCH(bool, bySweep);
        const auto order = f->confirmedOrder(true);
        f->restart();
        const auto rows = await(RestaurantOrder().select().id().equals(idOf(order)).toList(true, true));
        QCOMPARE(rows.size(), 1);
        // Makes sure the shift came along with the order, because the body takes its shift fields
        // from there.
        QVERIFY(rows.first().loadedShift);
        const auto reloaded = RestaurantOrderController::loadFromOldOrder(rows.first());
        f->held = {reloaded};
        // The replies are used in turn: the first attempt gets status 500 and the second one
        // succeeds.
        f->backend().setReplies("POST", SyncFixture::api("sendOrderData"),
            {FakeReply::json(Json {{"message", "boom"}}, 500), FakeReply::json(Json {{"message", "ok"}})});
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (bySweep) {
                f->runSweeps();
            } else {
                await(f->sync().sendOneOrderToServer(reloaded));
            }
        }
        const auto requests = f->backend().requests("POST", SyncFixture::api("sendOrderData"));
        QCOMPARE(requests.size(), 2);
        Json first = requests.first().json();
        Json second = requests.last().json();
        // The time of sending may differ between two attempts, so it is left out of the
        // comparison.
        first.erase("sent_at");
        second.erase("sent_at");
        COMPARE_JSON(second, first);
        // Two bodies that both lack a field would still compare equal, so the fields are checked
        // by name too.
        for (const char *key : {"membership_no", "shift_uuid", "shift_id", "start_at"}) {
            QVERIFY2(second.contains(key), key);
        }
        COMPARE_JSON(second["shift_uuid"], Json("shift-uuid-1"));
        QVERIFY(orderSent(order));
        // Building the bodies must leave the loaded shift as it was; a value moved out of it would
        // be missing from the second upload.
        QCOMPARE(rows.first().loadedShift->uuid, std::optional<QString>(QStringLiteral("shift-uuid-1")));
    }

    void customerDataDrawerRecordsAndWithdrawalsGoPerShift()
    {
        Shift earlier;
        earlier.uuid = QStringLiteral("shift-uuid-0");
        earlier.server_id = QStringLiteral("400");
        earlier.user_id = 7;
        earlier.status_index = 3;
        QVERIFY(await(earlier.save()));
        const qint64 openShift = *f->orders().shift().id;

        QList<SyncFixture::Order> withPhone;
        for (int i = 0; i < 2; ++i) {
            const auto order = f->confirmedOrder(true);
            QVERIFY(await(
                Access::addCustomer(order, QStringLiteral("050000000%1").arg(i), QStringLiteral("Sam"))));
            // Marked sent after the customer was added, so the order itself is not due and its
            // customer data alone remains to be uploaded.
            QVERIFY(await(order->setSentToServer(true)));
            withPhone.append(order);
        }
        const auto noPhone = f->confirmedOrder(true);
        QVERIFY(await(noPhone->setSentToServer(true)));
        // The flag is cleared although the order has no customer, so the sweep meets an order that
        // looks due but has no phone number to send.
        QVERIFY(await(noPhone->setCustomerDataFlagServer(false)));

        // Two records for the open shift and one for the earlier one, which should become two
        // requests, one for each shift.
        for (const qint64 shift : {openShift, openShift, *earlier.id}) {
            DrawerRecord record;
            record.shiftId = shift;
            record.create_at = f->orders().clock().now();
            record.reason_index = 3;
            QVERIFY(await(record.save()));
        }
        QList<qint64> withdrawals;
        for (const qint64 shift : {*earlier.id, openShift}) {
            Withdrawal withdrawal;
            withdrawal.shiftId = shift;
            withdrawal.amount = 12.5;
            withdrawal.expenditure_id = 2;
            withdrawals.append(*await(withdrawal.save()));
        }
        replyOk(QStringLiteral("storeOrderPhone"));
        replyOk(QStringLiteral("sendDrawerData"));
        replyOk(QStringLiteral("expenses"));

        f->runSweeps();
        QVERIFY(TestWait::waitUntil(
            [&] { return f->backend().requests("POST", SyncFixture::api("storeOrderPhone")).size() == 1; },
            5s));
        f->waitIdle();
        TestWait::settle(5s);

        QCOMPARE(f->backend().requests("POST", SyncFixture::api("sendOrderData")).size(), 0);
        const auto phones = f->backend().requests("POST", SyncFixture::api("storeOrderPhone"));
        QCOMPARE(phones.size(), 1);
        // Both customers go in one request, and the order without a phone number is not among
        // them.
        QCOMPARE(phones.first().json()["data"].size(), size_t(2));
        COMPARE_JSON(phones.first().json()["data"][0]["phone_number"], Json("0500000000"));
        for (const auto &order : withPhone) {
            QVERIFY(f->storedFlag(QStringLiteral("restaurantOrder"),
                QStringLiteral("is_customer_data_to_server"), idOf(order)));
        }
        QVERIFY(!f->storedFlag(
            QStringLiteral("restaurantOrder"), QStringLiteral("is_customer_data_to_server"), idOf(noPhone)));

        auto drawer = f->backend().requests("POST", SyncFixture::api("sendDrawerData"));
        QCOMPARE(drawer.size(), 2);
        // Either shift may arrive first, so the requests are sorted by size: the one with two
        // records belongs to the open shift, the one with a single record to the earlier.
        std::sort(drawer.begin(), drawer.end(), [](const RecordedRequest &a, const RecordedRequest &b) {
            return a.json()["drawer_record"].size() > b.json()["drawer_record"].size();
        });
        COMPARE_JSON(drawer[0].json()["shift_id"], Json("501"));
        QCOMPARE(drawer[0].json()["drawer_record"].size(), size_t(2));
        COMPARE_JSON(drawer[1].json()["shift_id"], Json("400"));
        COMPARE_JSON(drawer[0].json()["drawer_record"][0]["reason"], Json(3));

        const auto expenses = f->backend().requests("POST", SyncFixture::api("expenses"));
        // Withdrawals are not grouped: each has its own request. Both have the same amount, so the
        // price check below holds for whichever came first.
        QCOMPARE(expenses.size(), 2);
        for (const qint64 id : std::as_const(withdrawals)) {
            QVERIFY(f->storedFlag(QStringLiteral("withdrawal"), QStringLiteral("sent_to_server"), id));
        }
        COMPARE_JSON(expenses.first().json()["price"], Json("12.5"));
    }

    // A refund is posted under the server id of its deposit. Until a lookup by invoice number
    // yields that id, the refund has to stay unsent.
    void refundWaitsForItsDepositsServerId()
    {
        OrderInsuranceRefund refund;
        refund.shiftId = f->orders().shift().id;
        refund.shift_uuid = f->orders().shift().uuid;
        refund.insurance_uuid = QStringLiteral("INV-1");
        refund.amount = 20.0;
        refund.is_paid = true;
        refund.status = QStringLiteral("partial returned");
        refund.create_at = f->orders().clock().now();
        const qint64 id = *await(refund.save());
        f->backend().setReply("GET", SyncFixture::api("insurances"), FakeReply::json(Json::array()));
        // Any refund would be accepted from the start, so if none arrives in the first sweep, it
        // is because the service held it back.
        replyOk(QStringLiteral("returnPot/"), 0ms, FakeBackend::Match::Prefix);

        f->runSweeps();
        QCOMPARE(f->backend().requests("GET", SyncFixture::api("insurances")).size(), 1);
        QCOMPARE(f->backend().requests("GET", SyncFixture::api("insurances")).first().queryValue("invoice"),
            QStringLiteral("INV-1"));
        for (const RecordedRequest &request : f->backend().requests()) {
            QVERIFY(!request.path.startsWith(SyncFixture::api("returnPot")));
        }
        QVERIFY(
            !f->storedFlag(QStringLiteral("orderInsuranceRefund"), QStringLiteral("is_sent_to_server"), id));

        // The lookup now finds the deposit, and its id 77 becomes part of the path the refund is
        // posted to.
        f->backend().setReply("GET", SyncFixture::api("insurances"),
            FakeReply::json(Json {{"data", Json::array({Json {{"id", 77}, {"invoice_number", "INV-1"}}})}}));
        f->runSweeps();
        const auto posted = f->backend().requests("POST", SyncFixture::api("returnPot/77"));
        QCOMPARE(posted.size(), 1);
        COMPARE_JSON(posted.first().json()["returned_price"], Json("20.0"));
        COMPARE_JSON(posted.first().json()["returned_shift_id"], Json("501"));
        QVERIFY(
            f->storedFlag(QStringLiteral("orderInsuranceRefund"), QStringLiteral("is_sent_to_server"), id));
    }
};

// No GUI application is created. The moc file is included below because the class with Q_OBJECT is
// defined in this source file.
QTEST_GUILESS_MAIN(RestaurantSyncTest)
#include "tst_restaurant_sync.moc"
