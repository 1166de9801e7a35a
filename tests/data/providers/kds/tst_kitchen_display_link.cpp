/*
 * Sends kitchen tickets from a cashier station to kitchen displays over loopback and checks what
 * each side keeps: receipts and rings in the kitchen, confirmations per kitchen at the cashier.
 * Sending an order to the kitchen gives it a batch with a uuid; send() offers the batches a
 * kitchen has not confirmed, and resend loops repeat an offer that stays unconfirmed. The pauses
 * of those loops and the age limits run on the fixture's clock, which the tests move forward
 * themselves.
 */
#include "../client_side/link_station.h"
#include "../restaurant/operations/order_fixture.h"
#include "common_functionality_framework/service_registry.h"
#include "data/models/category.h"
#include "data/providers/kds/kds_screen_apis_handlers.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "data/providers/storage/shared_preferences_controller.h"
#include "logic/app_clock.h"
#include "logic/clock_timer.h"
#include "support/settle.h"

#include <QTest>

using namespace std::chrono_literals;
using Role = LinkStation::Role;
using Order = std::shared_ptr<RestaurantOrderController>;

namespace {

const QString kCashierIp = QStringLiteral("127.0.19.2");
const QString kKitchenIp = QStringLiteral("127.0.19.3");
const QString kSecondKitchenIp = QStringLiteral("127.0.19.4");

// Is not given the fixture's clock; a condition that needs a resend to happen belongs in
// waitWhileResending().
bool wait(const std::function<bool()> &condition, std::chrono::milliseconds limit = 5s)
{
    return TestWait::waitUntil(condition, limit);
}

} // namespace

// Qt Test runs init() before and cleanup() after each test function and each data row, so every
// run starts with new stations and an empty order list.
class KitchenDisplayLinkTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<OrderFixture> m_fixture;
    std::unique_ptr<ShortPeriods> m_periods;
    std::unique_ptr<LinkStation> m_cashier;
    std::unique_ptr<LinkStation> m_kitchen;
    // The cashier's shiftOrders hook hands out this list as it stands at the time of the call, so
    // an order appended later is seen by the next send.
    QList<Order> m_orders;

    // A new order with these products sent to the kitchen.
    Order sentOrder(const QList<qint64> &products)
    {
        Order order = m_fixture->newOrder();
        for (const qint64 id : products) {
            OrderFixture::await(RestaurantOrderTestAccess::addItem(order, m_fixture->product(id)));
        }
        OrderFixture::await(RestaurantOrderTestAccess::sendToKitchen(order));
        // Without this the cashier would not find the order, and send() would have nothing to
        // offer.
        m_orders.append(order);
        return order;
    }

    // Waits for this one call only. Resend loops may still be running afterwards; tests drive them
    // with waitWhileResending() or see them out with resendsGiveUp().
    void send() { TestWait::waitFor(m_cashier->kdsCashier->sendOrderItemsToKdsDevices(), 10s); }

    // Waits for the condition while the resend pauses pass on the test clock.
    bool waitWhileResending(const std::function<bool()> &condition)
    {
        return m_fixture->clock().advanceUntil(condition, KdsProviderCashierSide::resendPause());
    }
    // The resend loops run to their end.
    bool resendsGiveUp()
    {
        // Zero running tasks in the provider's scope means that no loop is left to offer a batch
        // later.
        return waitWhileResending(
            [this] { return TaskScope::of(m_cashier->kdsCashier.get()).running() == 0; });
    }

    // The order must have been sent to the kitchen first: the receipt at the index has to exist,
    // and its uuid is dereferenced unchecked.
    static QString batchUuid(const Order &order, int index = 0)
    {
        return *order->kitchenReceipts.at(index)->restaurantOrderKitchenOperation().uuid;
    }

private slots:
    void init()
    {
        m_fixture = std::make_unique<OrderFixture>();
        m_periods = std::make_unique<ShortPeriods>();
        m_cashier = std::make_unique<LinkStation>(Role::cashier, kCashierIp, QStringLiteral("cashier-1"));
        m_kitchen = std::make_unique<LinkStation>(Role::kds, kKitchenIp, QStringLiteral("kitchen-1"));
        m_cashier->knows(*m_kitchen);
        // Captures this and not the list, so that orders created during the test are included.
        m_cashier->environment->shiftOrders = [this] { return m_orders; };
        QVERIFY(m_cashier->listen());
        QVERIFY(m_kitchen->listen());
    }

    void cleanup()
    {
        // The stations go first, while the clock they wait on still exists. Advancing it until
        // idle then lets sleeping resend loops wake and end. Orders are dropped before the fixture
        // that made them.
        m_kitchen.reset();
        m_cashier.reset();
        QVERIFY(m_fixture->clock().advanceUntilIdle(KdsProviderCashierSide::resendPause()));
        TestWait::settle(5s);
        m_orders.clear();
        m_periods.reset();
        m_fixture.reset();
    }

    void batchReachesTheKitchenOnce()
    {
        const Order order = sentOrder({12, 40});
        send();
        QCOMPARE(m_kitchen->kds->receipts().size(), 1);
        QCOMPARE(m_kitchen->kds->receipts().first().uuid, std::optional<QString>(batchUuid(order)));
        QCOMPARE(m_kitchen->kds->receipts().first().items.size(), 2);
        QCOMPARE(m_kitchen->rings, 1);
        QVERIFY(m_cashier->kdsCashier->kdsConfirmations(m_kitchen->linked()).contains(batchUuid(order)));

        // A confirmed batch is not offered again; a copy that arrives anyway shows once.
        send();
        const auto ticket = KdsReceiptCollection::fromCollection(*order->kitchenReceipts.first());
        // Posting the ticket by hand goes round the cashier's confirmation list, so the unchanged
        // counts below rest on the kitchen recognising the copy itself.
        QVERIFY(TestWait::waitFor(
            KDSScreenApisHandlers::sendItemsToKDS(m_cashier->link, m_kitchen->linked(), ticket), 5s));
        QCOMPARE(m_kitchen->kds->receipts().size(), 1);
        QCOMPARE(m_kitchen->rings, 1);
    }

    void ticketsNotForThisKitchenAreConfirmedButNotShown_data()
    {
        QTest::addColumn<QString>("kitchenBranch");
        QTest::addColumn<QList<qint64>>("categories");
        QTest::addColumn<int>("shownLines");
        // The order has one line in category 3 and one in category 6. Branch M-200 shows neither;
        // in M-100 the choice {9} matches no line, and {3, 4} matches only the line in category 3.
        QTest::newRow("another branch") << QStringLiteral("M-200") << QList<qint64>() << 0;
        QTest::newRow("no line of its categories") << QStringLiteral("M-100") << QList<qint64> {9} << 0;
        QTest::newRow("only the lines of its categories")
            << QStringLiteral("M-100") << QList<qint64> {3, 4} << 1;
    }
    void ticketsNotForThisKitchenAreConfirmedButNotShown()
    {
        QFETCH(QString, kitchenBranch);
        QFETCH(QList<qint64>, categories);
        QFETCH(int, shownLines);
        m_kitchen->user->membership_no = kitchenBranch;
        m_kitchen->kds->setCategoriesForTest(QSet<qint64>(categories.cbegin(), categories.cend()));
        const Order order = sentOrder({12, 40}); // categories 3 and 6
        send();
        // Holds for the rows that show nothing too: a ticket left unconfirmed would be offered
        // again to a kitchen that will not show it.
        QVERIFY(m_cashier->kdsCashier->kdsConfirmations(m_kitchen->linked()).contains(batchUuid(order)));
        QCOMPARE(m_kitchen->kds->receipts().size(), shownLines ? 1 : 0);
        if (shownLines) {
            QCOMPARE(m_kitchen->kds->receipts().first().items.size(), shownLines);
            QCOMPARE(m_kitchen->kds->receipts().first().items.first().categoryId, std::optional<qint64>(3));
        }
        QCOMPARE(m_kitchen->rings, shownLines ? 1 : 0);
    }

    void categoriesTheMenuNoLongerHasFilterNothing_data()
    {
        QTest::addColumn<QList<qint64>>("categories");
        QTest::addColumn<int>("shownLines");
        // The menu holds 3, 4 and 6. Taking the lost 9 out of {9} leaves no choice, hence no
        // filter and both lines; taking it out of {9, 3} leaves 3 and one line.
        QTest::newRow("only lost categories") << QList<qint64> {9} << 2;
        QTest::newRow("a lost category beside a kept one") << QList<qint64> {9, 3} << 1;
    }
    void categoriesTheMenuNoLongerHasFilterNothing()
    {
        QFETCH(QList<qint64>, categories);
        QFETCH(int, shownLines);
        auto &restaurant = ServiceRegistry::current()->read<RestaurantProvider>();
        // Filling the menu is what makes 9 a lost category. In the test before this one no
        // categories are added, and there the same {9} hides both lines.
        for (const qint64 id : {3, 4, 6}) {
            auto category = std::make_shared<Category>();
            category->id = id;
            restaurant.appendToListForTest<Category>(category);
        }
        m_kitchen->kds->setCategoriesForTest(QSet<qint64>(categories.cbegin(), categories.cend()));
        sentOrder({12, 40}); // categories 3 and 6
        send();
        QCOMPARE(m_kitchen->kds->receipts().size(), 1);
        QCOMPARE(m_kitchen->kds->receipts().first().items.size(), shownLines);
        // The choice itself stays as stored.
        QCOMPARE(m_kitchen->kds->categories(), QSet<qint64>(categories.cbegin(), categories.cend()));
    }

    void kitchenThatCannotStoreGetsTheTicketAgain()
    {
        int attempts = 0;
        m_kitchen->kds->storeReceipts = [&attempts]() -> QCoro::Task<bool> {
            ++attempts;
            // False for attempts 1 and 2, true for attempt 3, so the third offer is the first one
            // stored.
            co_return attempts > 2;
        };
        const Order order = sentOrder({12});
        send();
        QVERIFY(waitWhileResending([&] {
            return m_cashier->kdsCashier->kdsConfirmations(m_kitchen->linked()).contains(batchUuid(order));
        }));
        QCOMPARE(attempts, 3);
        // The two failed attempts must leave nothing behind: one receipt and one ring after three
        // offers.
        QCOMPARE(m_kitchen->kds->receipts().size(), 1);
        QCOMPARE(m_kitchen->rings, 1);
    }

    void kitchenThatIsDownGetsSixOffersFiveSecondsApart()
    {
        // Stands in for a kitchen display that answers but never confirms.
        StationServer silent(kSecondKitchenIp, m_cashier->environment->port);
        QList<qint64> offers;
        silent.registerRoute(
            LocalServerEndPoints::cashierItemsToKDS, [&](StationRequest) -> QCoro::Task<StationReply> {
                // Times are taken from AppClock, so the gaps measure the time the test passes and
                // not how long it really runs.
                offers.append(AppClock::monotonicMs());
                co_return Json {{"confirmed", false}};
            });
        QVERIFY(silent.init());
        // Forgets the kitchen from init(), so that all offers go to the silent server.
        m_cashier->known.clear();
        // This station only lends its identity and address and must not listen: the silent server
        // already holds that address and port.
        LinkStation down(Role::kds, kSecondKitchenIp, QStringLiteral("kitchen-2"));
        m_cashier->knows(down);
        sentOrder({12});
        send();
        const qint64 pause = KdsProviderCashierSide::resendPause().count();
        QVERIFY(waitWhileResending([&] { return offers.size() >= 6; }));
        QVERIFY(resendsGiveUp());
        // Three more pauses go by to show that the loop has really ended and no seventh offer is
        // on its way.
        m_fixture->clock().advance(3 * KdsProviderCashierSide::resendPause());
        TestWait::settle(5s);
        QCOMPARE(offers.size(), 6);
        // The first resend follows at once, then one pause between each.
        for (int i = 2; i < offers.size(); ++i) {
            // Each gap may fall 2 ms short. With a pause of 5000 ms, for example, 4998 would still
            // pass.
            QVERIFY2(offers.at(i) - offers.at(i - 1) >= pause - 2,
                qPrintable(QString::number(offers.at(i) - offers.at(i - 1))));
        }
        // Six offers have five gaps; the first is close to zero, which leaves four pauses. The
        // slack is four times 2 ms, hence 8.
        QVERIFY(offers.last() - offers.first() >= 4 * pause - 8);
    }

    void unconfirmedBatchesInsideTheWindowAreOfferedAgain_data()
    {
        QTest::addColumn<int>("ageSeconds");
        QTest::addColumn<bool>("offered");
        QTest::newRow("299 s old") << 299 << true;
        QTest::newRow("301 s old") << 301 << false;
    }
    void unconfirmedBatchesInsideTheWindowAreOfferedAgain()
    {
        QFETCH(int, ageSeconds);
        QFETCH(bool, offered);
        // Silenced before the order exists, so that neither the first offer nor a resend can be
        // confirmed.
        m_kitchen->goSilent();
        const Order order = sentOrder({12});
        send();
        QVERIFY(!m_cashier->kdsCashier->kdsConfirmations(m_kitchen->linked()).contains(batchUuid(order)));
        // The resend loop gives up.
        QVERIFY(resendsGiveUp());
        // Listening starts only after the loop has ended. A loop still running could deliver the
        // ticket itself, and the 301 s row would then show one.
        QVERIFY(m_kitchen->listen());
        // This time comes on top of what the resend loop used up. The rows differ by two seconds,
        // and the limit has to fall between them.
        m_fixture->clock().advance(std::chrono::seconds(ageSeconds));
        send();
        QCOMPARE(m_kitchen->kds->receipts().size(), offered ? 1 : 0);
    }

    void twoKitchensHaveTheirOwnConfirmations()
    {
        LinkStation second(Role::kds, kSecondKitchenIp, QStringLiteral("kitchen-2"));
        m_cashier->knows(second);
        const Order order = sentOrder({12});
        // The second kitchen is off for this send.
        send();
        QVERIFY(wait([&] { return m_kitchen->kds->receipts().size() == 1; }));
        QVERIFY(second.kds->receipts().isEmpty());
        QVERIFY(second.listen());
        // Empties the first kitchen's open tickets, so that the count of 1 below can only come
        // from what arrives after this point.
        m_kitchen->kds->setReceiptsForTest({}, m_kitchen->kds->completedReceipts(), {});
        // The second kitchen is listening by now, so the first batch may reach it through a late
        // resend or with the next send. The checks below accept both.
        QVERIFY(resendsGiveUp());
        sentOrder({40});
        send();
        // The first kitchen confirmed the first batch: only the new one goes there.
        QCOMPARE(m_kitchen->kds->receipts().size(), 1);
        QCOMPARE(second.kds->receipts().size(), 2);
        // The order of the two tickets is left open, so the first batch may be at either end.
        QVERIFY(second.kds->receipts().first().uuid == batchUuid(order)
            || second.kds->receipts().last().uuid == batchUuid(order));
    }

    void confirmationsSurviveARestart()
    {
        const Order order = sentOrder({12});
        send();
        // A new provider on the same link stands for the restarted program: it has only what it
        // loads from storage.
        KdsProviderCashierSide restarted;
        restarted.setLink(m_cashier->link);
        TestWait::waitFor(restarted.loadSavedKDSConfirmationsFromLocalStorage(), 5s);
        // The key is the name the kitchen station was given in init().
        QVERIFY(restarted.confirmations().value(QStringLiteral("kitchen-1")).contains(batchUuid(order)));
        TestWait::waitFor(restarted.deleteKDSConfirmations(), 5s);
        // A third provider is needed to see that the deletion reached storage and not just the
        // memory of the one that deleted.
        KdsProviderCashierSide afterLogout;
        afterLogout.setLink(m_cashier->link);
        TestWait::waitFor(afterLogout.loadSavedKDSConfirmationsFromLocalStorage(), 5s);
        QVERIFY(afterLogout.confirmations().isEmpty());
        // The link has been given to two local providers; setting the station's own one last makes
        // it current again before they are destroyed.
        m_cashier->kdsCashier->setLink(m_cashier->link);
    }

    void completedTicketsArePrunedAfterFourHours()
    {
        sentOrder({12});
        send();
        QCOMPARE(m_kitchen->kds->receipts().size(), 1);
        const auto first = m_kitchen->kds->receipts().first();
        // Two seconds short of the limit: the ticket is completed at 14398 s of its 14400 s and is
        // still kept.
        m_fixture->clock().advance(std::chrono::seconds(KdsProvider::completedLifetime) - 2s);
        TestWait::waitFor(m_kitchen->kds->completeReceipt(first), 5s);
        QCOMPARE(m_kitchen->kds->completedReceipts().size(), 1);
        QVERIFY(m_kitchen->kds->receipts().isEmpty());

        // One second past four hours: gone at the next completion.
        m_fixture->clock().advance(3s);
        sentOrder({40});
        send();
        QCOMPARE(m_kitchen->kds->receipts().size(), 1);
        TestWait::waitFor(m_kitchen->kds->completeReceipt(m_kitchen->kds->receipts().first()), 5s);
        QCOMPARE(m_kitchen->kds->completedReceipts().size(), 1);
        QVERIFY(m_kitchen->kds->completedReceipts().first().uuid != first.uuid);

        // What was stored comes back, and a completed ticket is never shown twice.
        KdsProvider reloaded;
        reloaded.setLink(m_kitchen->link);
        TestWait::waitFor(reloaded.loadSavedKDSReceiptsFromLocalStorage(), 5s);
        QCOMPARE(reloaded.completedReceipts().size(), 1);
        // Received uuids are restored along with the stored tickets: the pruned ticket's uuid is
        // gone, while the kept one's is still known.
        QVERIFY(reloaded.receivedUuids().contains(*first.uuid) == false);
        QVERIFY(reloaded.receivedUuids().contains(*reloaded.completedReceipts().first().uuid));
        m_kitchen->kds->setLink(m_kitchen->link);
    }

    void categoriesToggleAndClear()
    {
        Category three;
        three.id = 3;
        TestWait::waitFor(m_kitchen->kds->categoryToggle(three), 5s);
        QCOMPARE(m_kitchen->kds->categories(), QSet<qint64> {3});
        // Reads the choice back through a new provider, which shows that a toggle is stored at
        // once.
        KdsProvider reloaded;
        reloaded.setLink(m_kitchen->link);
        TestWait::waitFor(reloaded.loadSavedKDSReceiptsFromLocalStorage(), 5s);
        QCOMPARE(reloaded.categories(), QSet<qint64> {3});
        TestWait::waitFor(m_kitchen->kds->categoryToggle(three), 5s);
        QVERIFY(m_kitchen->kds->categories().isEmpty());
        // A Category without an id must change nothing; the set stays empty and gains no entry.
        TestWait::waitFor(m_kitchen->kds->categoryToggle(Category()), 5s);
        QVERIFY(m_kitchen->kds->categories().isEmpty());
        m_kitchen->kds->setCategoriesForTest({1, 2});
        TestWait::waitFor(m_kitchen->kds->clearAllCategories(), 5s);
        QVERIFY(m_kitchen->kds->categories().isEmpty());
        m_kitchen->kds->setLink(m_kitchen->link);
    }

    void badBodiesOnTheKitchenRoute_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("reply");
        // Replies are compared as text, so spacing counts. Each row breaks the body differently:
        // items of the wrong type, a wrong key, and a list where an object belongs.
        QTest::newRow("ticket of the wrong kind") << R"({"kdsReceipt": {"items": "many"}})"
                                                  << R"({"confirmed":false})";
        QTest::newRow("ticket missing") << R"({"ticket": {}})"
                                        << R"({"confirmed":false})";
        QTest::newRow("ticket as a list") << R"({"kdsReceipt": [1]})"
                                          << R"({"confirmed":false})";
    }
    void badBodiesOnTheKitchenRoute()
    {
        QFETCH(QString, body);
        QFETCH(QString, reply);
        // Posted directly to the route, past the cashier's provider, which would build a
        // well-formed ticket.
        const auto answer
            = m_cashier->post(kKitchenIp, LocalServerEndPoints::cashierItemsToKDS, JsonText::parse(body));
        // A bad body still gets an answer: the kitchen refuses the ticket and does not leave the
        // cashier waiting.
        QVERIFY(answer);
        QCOMPARE(JsonText::dumpText(*answer), reply);
        QVERIFY(m_kitchen->kds->receipts().isEmpty());
        QCOMPARE(m_kitchen->rings, 0);
    }
};

// Runs on a QCoreApplication, so nothing in these tests may need a window.
QTEST_GUILESS_MAIN(KitchenDisplayLinkTest)
#include "support/compare_json.h"
#include "tst_kitchen_display_link.moc"
