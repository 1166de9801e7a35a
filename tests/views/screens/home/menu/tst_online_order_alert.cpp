/*
 * Checks how new online orders are announced on the home menu: a badge counts them and jumps, and
 * after 60 s an alert dialog opens with a sound. The tests put a list of orders into the fake
 * backend with receive, which also runs the fetch, and then move a test clock forward by hand, so
 * no real minute passes. Alerts depend on the menu being shown, on the shift not being paused and
 * on orders still waiting for an answer. The clock has to exist before the world that uses it and
 * is released after it.
 */
#include "toolbar_test_world.h"

#include "data/providers/restaurant/operations/online_orders_alert_provider.h"
#include "data/providers/restaurant/operations/restaurant_online_orders_operation_provider.h"
#include "logic/app_sound_controller.h"
#include "support/recording_error_sink.h"
#include "support/test_clock.h"
#include "views/navigation/app_navigator.h"
#include "views/screens/home/menu/menu_online_orders_count_label.h"
#include "views/screens/home/orders_dialog/orders_dialog.h"

#include <QKeyEvent>

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

class OnlineOrderAlertTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { FakeBackend::trustTestCertificateInThisProcess(); }
    void init();
    void cleanup();

    void badgeCountsNewOrdersAndJumps();
    void alertComesAfterAMinuteAndIgnoreBringsItBack();
    void noAlertWhilePaused();
    void answeredOrdersEndTheAlerts();
    void openOnlineOrdersReturnsHome();
    void alertRefusesBackRequests();
    void listenersEndWithTheMenu();
    void screenshots();

private:
    ToolbarTestWorld &w() { return *m_world; }
    OnlineOrdersAlertProvider &alerts() { return w().screen->context().read<OnlineOrdersAlertProvider>(); }
    RestaurantOnlineOrdersOperationProvider &online()
    {
        return w().screen->context().read<RestaurantOnlineOrdersOperationProvider>();
    }
    // Replaces the whole list the backend returns, so an order is answered by sending it again
    // with another status. The fetch gives nullopt when it succeeds, and settling lets the badge
    // take in the new count.
    void receive(Json orders)
    {
        w().screen->backend().setReply(
            "GET", "/api/v1/getCashierReceivedOnlineOrders", FakeReply::json(std::move(orders)));
        QCOMPARE(TestWait::waitFor(online().getCashierReceivedOnlineOrders(false), 10s), std::nullopt);
        ScreenFixture::settle();
    }
    // Builds one paid order with a single line of product 13. The tests vary only the id and the
    // status; "sent" is the status that counts as new.
    static Json order(int id, const char *status)
    {
        return Json {{"id", id}, {"order_number", "W-" + std::to_string(id)}, {"status", status},
            {"paid", true}, {"payment_id", 3}, {"final_amount", 115},
            {"online_order_items",
                Json::array({Json {{"product_id", 13}, {"quantity", 1}, {"full_price", 115}}})}};
    }
    // Null when no menu is shown, which listenersEndWithTheMenu uses as a check.
    MenuOnlineOrdersCountLabel *badge() const
    {
        return m_world->screen->find<MenuOnlineOrdersCountLabel>(QStringLiteral("menuOnlineOrdersCount"));
    }
    // Searches the whole window and not just the top page, so a second dialog stacked under or
    // over the first would be counted too.
    int alertDialogs() const
    {
        return int(m_world->screen->topPage()
                       ->window()
                       ->findChildren<QWidget *>(QStringLiteral("onlineOrderAlertDialog"))
                       .size());
    }
    // Declared before the world because members are destroyed in reverse order, so the clock
    // outlives it. cleanup follows the same order.
    std::unique_ptr<TestClock> m_clock;
    std::unique_ptr<ToolbarTestWorld> m_world;
};

void OnlineOrderAlertTest::init()
{
    m_clock = std::make_unique<TestClock>();
    m_world = std::make_unique<ToolbarTestWorld>();
    // The jump runs on the animation clock; twelve runs of 50 ms here.
    NamedPeriods::setOverride(QStringLiteral("onlineOrdersBadge.jump"), 50ms);
    alerts().initStreams();
    // Drops a player left by an earlier test. Otherwise hasPlayer would be true from the start,
    // and the check that no sound came before the alert would fail.
    TestWait::waitFor(AppSoundController::dispose(), 5s);
}

void OnlineOrderAlertTest::cleanup()
{
    // Must come before the world is reset, since alerts() reads the provider from the world's
    // context.
    alerts().disposeStreams();
    m_world.reset();
    m_clock.reset();
}

// Orders 1, 2 and 4 are "sent" while 3 is accepted and 5 completed, so the badge shows 3 of the 5.
void OnlineOrderAlertTest::badgeCountsNewOrdersAndJumps()
{
    w().pushMenu();
    QVERIFY(badge());
    QCOMPARE(badge()->count(), 0);
    receive(Json::array(
        {order(1, "sent"), order(2, "sent"), order(3, "accepted"), order(4, "sent"), order(5, "completed")}));
    QCOMPARE(badge()->count(), 3);
    QVERIFY(TestWait::waitUntil([&] { return badge()->isJumping(); }, 5s));
    QVERIFY(TestWait::waitUntil([&] { return badge()->lift() > 0; }, 5s));
    // Not scaled: the badge rises 50 logical pixels at most.
    QVERIFY(badge()->lift() <= 50);
}

// Walks along the one-minute limit: nothing at 59 s, the dialog at 60 s, and after Ignore the same
// wait again from the start.
void OnlineOrderAlertTest::alertComesAfterAMinuteAndIgnoreBringsItBack()
{
    // Set up before the alert so that a sound error raised at that moment is recorded and
    // soundTried can find it.
    ScopedRecordingSink sink;
    w().pushMenu();
    receive(Json::array({order(1, "sent")}));
    m_clock->advance(59s);
    ScreenFixture::settle();
    QCOMPARE(alertDialogs(), 0);
    const auto soundTried = [&] {
        // Played, or reported as unplayable on a machine without audio output.
        if (AppSoundController::hasPlayer()) {
            return true;
        }
        for (const auto &event : sink->events()) {
            if (event.type == QStringLiteral("SoundError")
                && event.message.contains(QStringLiteral("sounds/notification.mp3"))) {
                return true;
            }
        }
        return false;
    };
    QVERIFY(!soundTried());
    m_clock->advance(1s);
    QVERIFY(w().topIs(QStringLiteral("onlineOrderAlertDialog")));
    QVERIFY(TestWait::waitUntil(soundTried, 5s));
    QVERIFY(TestWait::waitUntil([&] { return badge()->isJumping(); }, 5s));
    // No second alert while one is open.
    m_clock->advance(60s);
    ScreenFixture::settle();
    QCOMPARE(alertDialogs(), 1);
    w().click(QStringLiteral("onlineOrderAlertIgnore"));
    QVERIFY(w().topIs(QStringLiteral("homeMenu")));
    // The clock stands at 120 s when Ignore is tapped. At 179 s there is still no dialog; it
    // returns at 180 s.
    m_clock->advance(59s);
    ScreenFixture::settle();
    QCOMPARE(alertDialogs(), 0);
    m_clock->advance(1s);
    QVERIFY(w().topIs(QStringLiteral("onlineOrderAlertDialog")));
    w().click(QStringLiteral("onlineOrderAlertClose"));
    QVERIFY(w().topIs(QStringLiteral("homeMenu")));
}

// A paused shift (status_index 1 here) holds back the dialog but not the badge. Once it is resumed
// with status_index 2, the next minute brings the alert for the same order.
void OnlineOrderAlertTest::noAlertWhilePaused()
{
    w().pushMenu();
    Shift paused = *w().shifts().activeShift();
    paused.status_index = 1;
    w().shifts().setActiveShiftForTest(paused);
    receive(Json::array({order(1, "sent")}));
    // The arrival of the order makes the badge jump as well. That jump has to end first, or it
    // could be mistaken for the one at the alert.
    QVERIFY(TestWait::waitUntil([&] { return !badge()->isJumping(); }, 5s));
    m_clock->advance(60s);
    // The badge still jumps at the alert; no dialog opens.
    QVERIFY(TestWait::waitUntil([&] { return badge()->isJumping(); }, 5s));
    ScreenFixture::settle();
    QCOMPARE(alertDialogs(), 0);
    Shift resumed = *w().shifts().activeShift();
    resumed.status_index = 2;
    w().shifts().setActiveShiftForTest(resumed);
    m_clock->advance(60s);
    QVERIFY(w().topIs(QStringLiteral("onlineOrderAlertDialog")));
}

void OnlineOrderAlertTest::answeredOrdersEndTheAlerts()
{
    w().pushMenu();
    receive(Json::array({order(1, "sent")}));
    m_clock->advance(60s);
    QVERIFY(w().topIs(QStringLiteral("onlineOrderAlertDialog")));
    // The order is accepted while its alert is still open. The dialog stays until it is dismissed,
    // but no new one may follow.
    receive(Json::array({order(1, "accepted")}));
    QCOMPARE(badge()->count(), 0);
    w().click(QStringLiteral("onlineOrderAlertIgnore"));
    // Two full alert periods, so that an alert that is only late would show up too.
    m_clock->advance(120s);
    ScreenFixture::settle();
    QCOMPARE(alertDialogs(), 0);
    QCOMPARE(w().top(), QStringLiteral("homeMenu"));
}

void OnlineOrderAlertTest::openOnlineOrdersReturnsHome()
{
    w().pushMenu();
    w().screen->pushBasePage(QStringLiteral("settingsScreen"));
    receive(Json::array({order(1, "sent"), order(2, "sent")}));
    // The badge listens while the menu is shown; bring the alert on the menu.
    AppNavigationHandler::popPage();
    QVERIFY(w().topIs(QStringLiteral("homeMenu")));
    m_clock->advance(60s);
    QVERIFY(w().topIs(QStringLiteral("onlineOrderAlertDialog")));
    w().click(QStringLiteral("onlineOrderAlertOpen"));
    QVERIFY(w().topIs(QStringLiteral("ordersDialog")));
    auto *list = w().screen->find<OrdersDialog>(QStringLiteral("ordersDialog"));
    QCOMPARE(list->type(), OrdersDialogType::onlineOrders);
    QCOMPARE(list->initialFilter(), OrdersDialogFilter::all);
    // The menu and the orders dialog. The alert itself must not remain between them.
    QCOMPARE(w().screen->navigator().routeCount(), 2);
    // Quiet while the list is shown.
    m_clock->advance(120s);
    ScreenFixture::settle();
    QCOMPARE(alertDialogs(), 0);
}

// Neither Escape nor a click outside may close the alert; it takes one of its own buttons.
void OnlineOrderAlertTest::alertRefusesBackRequests()
{
    w().pushMenu();
    receive(Json::array({order(1, "sent")}));
    m_clock->advance(60s);
    QVERIFY(w().topIs(QStringLiteral("onlineOrderAlertDialog")));
    QWidget *dialog = w().screen->topPage();
    QTest::keyClick(dialog, Qt::Key_Escape);
    QTest::mouseClick(dialog->window(), Qt::LeftButton, {}, QPoint(3, 3));
    ScreenFixture::settle();
    QCOMPARE(w().top(), QStringLiteral("onlineOrderAlertDialog"));
}

void OnlineOrderAlertTest::listenersEndWithTheMenu()
{
    w().pushMenu();
    auto *other = new QWidget;
    other->setObjectName(QStringLiteral("otherPage"));
    AppNavigationHandler::pushPage(other, true);
    ScreenFixture::settle();
    // The pushed page has taken the place of the menu, so the badge is gone. The order received
    // next therefore finds no listener that could open a dialog.
    QVERIFY(!badge());
    receive(Json::array({order(1, "sent")}));
    m_clock->advance(60s);
    ScreenFixture::settle();
    QCOMPARE(w().top(), QStringLiteral("otherPage"));
    QCOMPARE(alertDialogs(), 0);
}

void OnlineOrderAlertTest::screenshots()
{
    w().pushMenu();
    receive(Json::array({order(1, "sent"), order(2, "sent"), order(3, "sent")}));
    w().screen->screenshotBothLanguages(QStringLiteral("menuOnlineOrdersCount"), QStringLiteral("three"));
    m_clock->advance(60s);
    QVERIFY(w().topIs(QStringLiteral("onlineOrderAlertDialog")));
    w().screen->screenshotBothLanguages(QStringLiteral("onlineOrderAlertDialog"), QStringLiteral("open"));
}

QTEST_MAIN(OnlineOrderAlertTest)
#include "tst_online_order_alert.moc"
