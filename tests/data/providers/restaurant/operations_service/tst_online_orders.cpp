/*
 * Drives the handling of online orders against a fake back end: fetching and merging the list, the
 * event and sound for a new order, the repeating alert, and accepting, rejecting and completing
 * orders. A test sets canned replies by method and path, awaits the operation and compares its
 * answer, where std::nullopt means success and a text is the reason for a refusal. Effects are
 * then read from the order list, from signal spies and from the requests the back end recorded.
 * The tests move the fixture's clock by hand, then wait briefly for effects that arrive through
 * the event loop.
 */
#include "service_fixture.h"

#include "logic/named_periods.h"
#include "support/recording_push_event_targets.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Builds one order in the shape of the list reply: one unit of product 7 for 115 in total. The
// number is derived from the id, so id 900 gives W-900, which is later expected on the local
// order. paidAtCashier leaves "paid" at true and changes just its own flag, which decides whether
// the local order made from this one starts out unpaid.
Json onlineOrder(qint64 id, const char *status, bool paidAtCashier = false)
{
    return Json {{"id", id}, {"order_number", "W-" + std::to_string(id)}, {"status", status}, {"paid", true},
        {"paid_at_cashier", paidAtCashier}, {"payment_id", 3}, {"final_amount", 115},
        {"online_order_items",
            Json::array({Json {{"product_id", 7}, {"quantity", 1}, {"full_price", 115}}})}};
}

// Sets the reply for the list fetch. It stays in force for later fetches until it is set again, so
// a test that fetches several times needs one call.
void replyWith(ServiceFixture &f, Json orders)
{
    f.backend().setReply("GET", "/api/v1/getCashierReceivedOnlineOrders", FakeReply::json(std::move(orders)));
}

// Counts the list fetches that reached the fake back end. A skipped fetch also answers
// std::nullopt, so this count is what tells it from a real one.
qsizetype fetches(ServiceFixture &f)
{
    return f.backend().requests("GET", "/api/v1/getCashierReceivedOnlineOrders").size();
}

} // namespace

class OnlineOrdersTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { FakeBackend::trustTestCertificateInThisProcess(); }
    // A period override is static and outlives the fixture, so without this reset the 150 ms alert
    // period of one test would carry over into the next.
    void cleanup() { NamedPeriods::reset(); }

    // Runs four fetches in a row on one fixture. Each step starts from the list the step before
    // left behind: two orders, then one, then that same one after two failures.
    void fetchSendsTheShiftAndMerges()
    {
        ServiceFixture f;
        replyWith(f, Json::array({onlineOrder(900, "processing"), onlineOrder(901, "sent")}));
        QCOMPARE(f.await(f.online().getCashierReceivedOnlineOrders(false)), std::nullopt);
        const auto request = f.backend().lastRequest();
        QCOMPARE(request.path, QStringLiteral("/api/v1/getCashierReceivedOnlineOrders"));
        QCOMPARE(request.queryValue(QStringLiteral("shift_uuid")), QStringLiteral("shift-uuid-1"));
        QCOMPARE(request.queryValue(QStringLiteral("shift_id")), QStringLiteral("501"));
        QCOMPARE(f.online().onlineOrders().size(), 2);
        // Order 901 comes second, as in the reply. Holding the shared pointer lets the later
        // comparisons check that it is the same object and not an equal copy.
        const auto kept = f.online().onlineOrders().at(1);

        // The object is kept and updated; a missing order goes.
        replyWith(f, Json {{"a", onlineOrder(901, "processing")}});
        // This reply is an object whose values are the orders, not an array, and has to be read in
        // the same way.
        QCOMPARE(f.await(f.online().getCashierReceivedOnlineOrders(false)), std::nullopt);
        QCOMPARE(f.online().onlineOrders().size(), 1);
        QCOMPARE(f.online().onlineOrders().first(), kept);
        QVERIFY(kept->isOrderStatusProcessing());

        // A failed or unreadable fetch keeps the list.
        f.backend().setReply("GET", "/api/v1/getCashierReceivedOnlineOrders", FakeReply::empty(500));
        QVERIFY(f.await(f.online().getCashierReceivedOnlineOrders(false)).has_value());
        // The request itself succeeds here, but neither element is an order: one has a text as id,
        // the other is a bare number. Taking this for an empty list would drop order 901, so the
        // fetch has to answer with an error.
        replyWith(f, Json::array({Json {{"id", "not a number"}}, 5}));
        QVERIFY(f.await(f.online().getCashierReceivedOnlineOrders(false)).has_value());
        QCOMPARE(f.online().onlineOrders(), QList<std::shared_ptr<OnlineOrder>> {kept});
    }

    void newOrderEventNowAndAlertLater()
    {
        // Declared before the fixture so that it is destroyed after it, because the service
        // registry refers to this object while the fixture lives.
        RecordingPushEventTargets targets;
        ServiceFixture f;
        NamedPeriods::setOverride(QStringLiteral("onlineOrdersAlertPeriod"), 150ms);
        ServiceRegistry::current()->use<PushEventTargets>(targets);
        const QStringList &sounds = targets.sounds;
        f.alerts().initStreams();
        // A spy records just what is emitted after it was created, so both have to exist before
        // the fetch.
        QSignalSpy fresh(&f.alerts(), &OnlineOrdersAlertProvider::newOnlineOrdersStream);
        QSignalSpy alert(&f.alerts(), &OnlineOrdersAlertProvider::alertOnlineOrdersStream);
        replyWith(f, Json::array({onlineOrder(901, "sent")}));
        QCOMPARE(f.await(f.online().getCashierReceivedOnlineOrders(true)), std::nullopt);
        QVERIFY(TestWait::waitUntil([&] { return fresh.size() == 1; }, 100ms));
        QCOMPARE(alert.size(), 0);
        QCOMPARE(sounds, QStringList {QStringLiteral("sounds/notification.mp3")});
        // Brackets the period of 150 ms: after 149 ms nothing may have been raised, and one more
        // millisecond makes the alert due.
        f.clock().advance(149ms);
        QCOMPARE(alert.size(), 0);
        f.clock().advance(1ms);
        QVERIFY(TestWait::waitUntil([&] { return alert.size() == 1; }, 2s));
        QCOMPARE(fresh.size(), 2); // the alert tick blinks the badge too

        // A fetch that only updates known orders neither alerts nor rings.
        f.alerts().whenAlertDialogOpened();
        // The open dialog holds the repeating alert back, so a higher count from here on could
        // come from the fetch alone. The reply still lists order 901, which is already known.
        const auto before = fresh.size();
        QCOMPARE(f.await(f.online().getCashierReceivedOnlineOrders(true)), std::nullopt);
        f.waitPast(400ms);
        QCOMPARE(fresh.size(), before);
        QCOMPARE(alert.size(), 1);
        QCOMPARE(sounds.size(), 1);
        f.alerts().disposeStreams();
    }

    // An open dialog holds back the alert but not the event for a new order. The timer stays off
    // until the dialog closes and then starts, because an order with status sent is still waiting.
    void openDialogHoldsTheAlertBack()
    {
        ServiceFixture f;
        NamedPeriods::setOverride(QStringLiteral("onlineOrdersAlertPeriod"), 100ms);
        f.alerts().initStreams();
        f.alerts().whenAlertDialogOpened();
        QSignalSpy fresh(&f.alerts(), &OnlineOrdersAlertProvider::newOnlineOrdersStream);
        QSignalSpy alert(&f.alerts(), &OnlineOrdersAlertProvider::alertOnlineOrdersStream);
        replyWith(f, Json::array({onlineOrder(901, "sent")}));
        QCOMPARE(f.await(f.online().getCashierReceivedOnlineOrders(false)), std::nullopt);
        QVERIFY(TestWait::waitUntil([&] { return fresh.size() == 1; }, 1s));
        QVERIFY(!f.alerts().isAlertTimerActive());
        // 350 ms covers three periods of 100 ms, so a timer running in spite of the dialog would
        // have alerted by now.
        f.waitPast(350ms);
        QCOMPARE(alert.size(), 0);

        f.alerts().whenAlertDialogClosed();
        QVERIFY(f.alerts().isAlertTimerActive());
        f.clock().advance(100ms);
        QVERIFY(TestWait::waitUntil([&] { return alert.size() == 1; }, 2s));

        // Once no order waits with status sent, the timer stops at its next tick.
        f.online().onlineOrders().first()->status_text = QStringLiteral("processing");
        // The status was changed by a plain assignment to the field, so the timer is still running
        // until a tick looks at the list.
        QVERIFY(f.alerts().isAlertTimerActive());
        f.clock().advance(100ms);
        QVERIFY(TestWait::waitUntil([&] { return !f.alerts().isAlertTimerActive(); }, 2s));
        f.alerts().disposeStreams();
    }

    // The second argument marks a call made for the list view, which is content with a recent
    // fetch. 39 seconds after a fetch it is answered without a request; 41 seconds after the
    // latest one it asks again. The empty list counts as a successful fetch too.
    void listViewSkipsFreshFetch()
    {
        ServiceFixture f;
        replyWith(f, Json::array());
        QCOMPARE(f.await(f.online().getCashierReceivedOnlineOrders(false, true)), std::nullopt);
        QCOMPARE(fetches(f), 1);
        f.clock().advance(39s);
        QCOMPARE(f.await(f.online().getCashierReceivedOnlineOrders(false, true)), std::nullopt);
        QCOMPARE(fetches(f), 1);
        QCOMPARE(
            f.await(f.online().getCashierReceivedOnlineOrders(false)), std::nullopt); // others always ask
        QCOMPARE(fetches(f), 2);
        f.clock().advance(41s);
        QCOMPARE(f.await(f.online().getCashierReceivedOnlineOrders(false, true)), std::nullopt);
        QCOMPARE(fetches(f), 3);
    }

    // Accepting takes two calls: acceptOnlineOrder tells the back end, then
    // createOrderFormOnlineOrder builds the local order. That order comes out paid through an
    // outside source payment, sent to the kitchen as one batch, uploaded once and without an open
    // tab.
    void acceptedOrderBecomesLocalOrder()
    {
        ServiceFixture f;
        replyWith(f, Json::array({onlineOrder(900, "sent")}));
        f.backend().setReply(
            "POST", "/api/v1/loyalty/acceptOnlineOrder", FakeReply::json(Json {{"message", "ok"}}));
        QCOMPARE(f.await(f.online().getCashierReceivedOnlineOrders(false)), std::nullopt);
        const auto online = f.online().onlineOrders().first();
        f.operations().setActiveOnlineOrder(*online);

        QCOMPARE(f.await(f.online().acceptOnlineOrder(*online)), std::nullopt);
        // The id is sent as text although the list delivers it as a number.
        QVERIFY(f.backend().lastRequest().json() == (Json {{"order_id", "900"}}));
        QCOMPARE(f.await(f.operations().createOrderFormOnlineOrder(*online, std::nullopt)), std::nullopt);
        f.settle();

        const auto local = online->localOrder();
        QVERIFY(local);
        QCOMPARE(local->restaurantOrder().order_number, std::optional<QString>(QStringLiteral("W-900")));
        QCOMPARE(local->onlineOrderId(), std::optional<qint64>(900));
        QVERIFY(local->isPaid());
        QCOMPARE(local->outsideSourcePayments.size(), 1);
        QVERIFY(local->isConfirmed());
        QCOMPARE(local->kitchenReceipts.size(), 1);
        QVERIFY(f.operations().openOrders().isEmpty());
        QVERIFY(!f.operations().activeOnlineOrder());
        QCOMPARE(f.calls().matching(QStringLiteral("upload:")).size(), 1);
    }

    void rejectMarksCanceled()
    {
        ServiceFixture f;
        replyWith(f, Json::array({onlineOrder(900, "sent")}));
        f.backend().setReply(
            "POST", "/api/v1/loyalty/cancelOnlineOrder", FakeReply::json(Json {{"message", "ok"}}));
        QCOMPARE(f.await(f.online().getCashierReceivedOnlineOrders(false)), std::nullopt);
        // The canned list still says sent, so the canceled status checked next has to come from
        // the rejection and not from another fetch.
        QCOMPARE(f.await(f.online().rejectOnlineOrder(*f.online().onlineOrders().first())), std::nullopt);
        QVERIFY(f.online().onlineOrders().first()->isOrderStatusCanceled());
    }

    // The two ages lie on either side of the limit after which an accepted order is completed. The
    // last row adds an order whose money was taken at the cashier.
    void periodicCompletion_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<bool>("paidAtCashier");
        QTest::addColumn<bool>("completes");
        QTest::newRow("31 minutes, paid online") << 31 << false << true;
        QTest::newRow("29 minutes, paid online") << 29 << false << false;
        QTest::newRow("31 minutes, paid at the cashier") << 31 << true << true;
    }

    // Completion needs an order in processing, a local order linked to it and enough age. The
    // first call is made without a local order and may not send anything; the second comes after
    // the clock has moved.
    void periodicCompletion()
    {
        QFETCH(int, minutes);
        QFETCH(bool, paidAtCashier);
        QFETCH(bool, completes);
        ServiceFixture f;
        replyWith(f, Json::array({onlineOrder(900, "processing", paidAtCashier)}));
        f.backend().setReply(
            "POST", "/api/v1/loyalty/completeOnlineOrder", FakeReply::json(Json {{"message", "ok"}}));
        QCOMPARE(f.await(f.online().getCashierReceivedOnlineOrders(false)), std::nullopt);
        QCOMPARE(f.await(f.online().periodicallyCompleteOldAcceptedOnlineOrders()), std::nullopt);
        QVERIFY(
            f.backend().requests("POST", "/api/v1/loyalty/completeOnlineOrder").isEmpty()); // no local order

        const auto online = f.online().onlineOrders().first();
        QCOMPARE(f.await(f.operations().createOrderFormOnlineOrder(*online, std::nullopt)), std::nullopt);
        const auto local = online->localOrder();
        QVERIFY(local);
        // An order to be paid at the cashier starts unpaid on the local side, so it is settled
        // with 500 in cash first. One paid online is settled from the start.
        if (paidAtCashier) {
            QVERIFY(!local->isPaid());
            QCOMPARE(
                f.await(f.operations().completePayment({ServiceFixture::cash(500)}, local)), std::nullopt);
        }
        f.clock().advance(std::chrono::minutes(minutes));
        // A completion leads to one more list fetch, which may still be under way when the call
        // returns. The count is therefore taken before the call and waited for after it.
        const auto before = fetches(f);
        QCOMPARE(f.await(f.online().periodicallyCompleteOldAcceptedOnlineOrders()), std::nullopt);
        const auto completions = f.backend().requests("POST", "/api/v1/loyalty/completeOnlineOrder");
        QCOMPARE(completions.size(), completes ? 1 : 0);
        if (completes) {
            const Json body = completions.first().json();
            QVERIFY(body["order_id"] == Json("900"));
            QCOMPARE(body.contains("paid_amount"), paidAtCashier);
            if (paidAtCashier) {
                // Every top-level value travels as text.
                QCOMPARE(QString::fromStdString(body["paid_amount"].get<std::string>()).toDouble(),
                    local->calculateReceipt().amountToPay);
            }
            QVERIFY(TestWait::waitUntil([&] { return fetches(f) == before + 1; }, 2s));
        } else {
            // A fetch that must not happen cannot be waited for, so some time has to pass before
            // the counts are compared.
            f.waitPast(100ms);
            QCOMPARE(fetches(f), before);
        }
    }

    // An order with status sent has not been accepted yet, so there is nothing to complete and the
    // answer is a message, not std::nullopt.
    void completeAllWithoutAcceptedOrders()
    {
        ServiceFixture f;
        replyWith(f, Json::array({onlineOrder(901, "sent")}));
        QCOMPARE(f.await(f.online().getCashierReceivedOnlineOrders(false)), std::nullopt);
        QCOMPARE(f.await(f.online().completeAllOnlineOrders()),
            std::optional<QString>(QStringLiteral("No orders to complete")));
        // Clearing drops the orders but keeps the time of the last load.
        f.online().clearData();
        QVERIFY(f.online().onlineOrders().isEmpty());
        QVERIFY(f.online().lastLoadTime().has_value());
    }
};

// Runs without a GUI, so no display is needed. The moc include below is required because the class
// with Q_OBJECT is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(OnlineOrdersTest)
#include "tst_online_orders.moc"
