/*
 * Drives the gift code screen, where a code is entered on an on-screen keypad and checked by the
 * back-end. Each test sets the back-end's reply or the connection state first, opens the screen
 * with open(), enters digits with typeDigits() and sends them. An accepted gift closes the screen
 * and adds a line to the active order, or to a new takeaway order when there is none. A refused
 * code leaves the screen open with its digits and an error under the box.
 */
#include "../home_dialogs_world.h"

#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/time/time_provider.h"
#include "logic/detached_task.h"
#include "views/screens/home/gift/gift_code_screen.h"

#include <QLabel>
#include <QTest>

using namespace std::chrono_literals;
using namespace HomeDialogsWorld;

namespace {

const QString checkPath = QStringLiteral("/api/v1/loyalty/checkLoyaltyCode");

QCoro::Task<> pushGift()
{
    co_await AppNavigationHandler::pushDialog(new GiftCodeScreen, true);
}

// An accepted redemption whose gift is product 13. The orders in these tests start with product 10
// or do not exist, so the gift never matches a line already there.
Json redeemedWater()
{
    return Json::parse(R"({"id": 4, "product_id": 13, "code": "0012", "status": "pending"})");
}

} // namespace

class GiftCodeScreenTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { FakeBackend::trustTestCertificateInThisProcess(); }
    void init()
    {
        m_world = std::make_unique<World>();
        m_world->screen().setLanguage(ScreenFixture::Language::english);
    }
    void cleanup() { m_world.reset(); }

    void atMostTenDigits();
    void emptyCodeIsNotSent();
    void leadingZerosAreSentAndTheGiftReachesTheOrder();
    void withoutAnActiveOrderATakeawayOrderGetsTheGift();
    void anUnknownCodeStaysUnderTheBoxWithItsDigits();
    void unreachableBackEndSaysSoAndTheDialogStays();
    void screenshots();

private:
    GiftCodeScreen *open();
    void typeDigits(const QString &digits);

    // Fresh for each test, which lets a test count requests from zero and begin without an active
    // order.
    std::unique_ptr<World> m_world;
};

// Null means that the screen did not reach the top in time.
GiftCodeScreen *GiftCodeScreenTest::open()
{
    startDetached(pushGift(), QStringLiteral("gift code screen"));
    if (!m_world->waitForTop(QStringLiteral("giftCodeScreen"))) {
        return nullptr;
    }
    ScreenFixture::settle();
    return m_world->find<GiftCodeScreen>(QStringLiteral("giftCodeScreen"));
}

// Clicks one keypad button per character, so the text must hold digits only: the button names are
// built from them.
void GiftCodeScreenTest::typeDigits(const QString &digits)
{
    for (QChar digit : digits) {
        m_world->click(QStringLiteral("numberKey_") + digit);
    }
}

void GiftCodeScreenTest::atMostTenDigits()
{
    GiftCodeScreen *screen = open();
    QVERIFY(screen);
    // Deleting from an empty code must do nothing.
    m_world->click(QStringLiteral("numberKey_delete"));
    QCOMPARE(screen->code(), QString());
    // Eleven digits go in and the last one is dropped: the code stops at 1234567890 and does not
    // shift.
    typeDigits(QStringLiteral("12345678901"));
    QCOMPARE(screen->code(), QStringLiteral("1234567890"));
    QCOMPARE(m_world->find<QLabel>(QStringLiteral("giftCodeBox"))->text(), QStringLiteral("1234567890"));
    m_world->click(QStringLiteral("numberKey_delete"));
    // Delete takes the last digit kept, the 0, and not the eleventh that was never accepted.
    QCOMPARE(screen->code(), QStringLiteral("123456789"));
}

void GiftCodeScreenTest::emptyCodeIsNotSent()
{
    QVERIFY(open());
    m_world->click(QStringLiteral("giftDone"));
    QVERIFY(TestWait::waitUntil([&] { return !m_world->alerts().isEmpty(); }, 5s));
    QCOMPARE(m_world->alerts(), QStringList {QStringLiteral("Please enter the gift code")});
    // Leaves time for a wrongly sent request to show up before the count is read.
    ScreenFixture::settle();
    QCOMPARE(m_world->backend().requestCount(), 0);
    QCOMPARE(m_world->topName(), QStringLiteral("giftCodeScreen"));
}

void GiftCodeScreenTest::leadingZerosAreSentAndTheGiftReachesTheOrder()
{
    auto order = m_world->newOrder({10});
    QVERIFY(order);
    // The gift is measured against this count, so the test does not depend on how many lines a new
    // order has.
    const auto linesBefore = order->items.size();
    m_world->backend().setReply("POST", checkPath, FakeReply::json(redeemedWater()));
    QVERIFY(open());
    typeDigits(QStringLiteral("0012"));
    m_world->click(QStringLiteral("giftDone"));
    QVERIFY(TestWait::waitUntil([&] { return m_world->topName() == QStringLiteral("basePage"); }, 10s));
    const auto posted = m_world->backend().requests("POST", checkPath);
    QCOMPARE(posted.size(), 1);
    // The code travels as a string. As a number, 0012 would become 12 and name a different code.
    COMPARE_JSON(posted.first().json(), Json::parse(R"({"code": "0012"})"));
    // The gift becomes a line of its own in the order that was active when the screen opened.
    QCOMPARE(order->items.size(), linesBefore + 1);
}

void GiftCodeScreenTest::withoutAnActiveOrderATakeawayOrderGetsTheGift()
{
    auto &operations = m_world->read<RestaurantOperationProvider>();
    // Guards the premise: with an order already active, the test would not reach the creation of a
    // new one.
    QVERIFY(!operations.activeOrder());
    m_world->backend().setReply("POST", checkPath, FakeReply::json(redeemedWater()));
    QVERIFY(open());
    typeDigits(QStringLiteral("0012"));
    m_world->click(QStringLiteral("giftDone"));
    QVERIFY(TestWait::waitUntil([&] { return m_world->topName() == QStringLiteral("basePage"); }, 10s));
    // Read again after the screen has closed, because the order exists only from then on.
    auto order = operations.activeOrder();
    QVERIFY(order);
    QCOMPARE(order->restaurantOrder().is_take_out, std::optional<bool>(true));
    // The new order holds the gift and nothing else.
    QCOMPARE(order->items.size(), 1);
}

void GiftCodeScreenTest::anUnknownCodeStaysUnderTheBoxWithItsDigits()
{
    m_world->newOrder({10});
    // A 404 is turned into the screen's own wording; the message in the reply is not shown.
    m_world->backend().setReply(
        "POST", checkPath, FakeReply::json(Json::parse(R"({"message": "Not found"})"), 404));
    GiftCodeScreen *screen = open();
    QVERIFY(screen);
    typeDigits(QStringLiteral("987"));
    m_world->click(QStringLiteral("giftDone"));
    QVERIFY(TestWait::waitUntil([&] { return screen->giftCodeError().has_value(); }, 10s));
    // The error can be set while another page still covers the screen, so its return to the top is
    // awaited separately.
    QVERIFY(m_world->waitForTop(QStringLiteral("giftCodeScreen")));
    QCOMPARE(m_world->find<QLabel>(QStringLiteral("giftCodeError"))->text(),
        QStringLiteral("Redemption code is invalid"));
    QVERIFY(m_world->find<QLabel>(QStringLiteral("giftCodeError"))->isVisible());
    // The digits stay, so a mistyped code can be corrected without entering it all again.
    QCOMPARE(screen->code(), QStringLiteral("987"));
    // Typing does not clear the error; only the next send does.
    typeDigits(QStringLiteral("6"));
    QVERIFY(m_world->find<QLabel>(QStringLiteral("giftCodeError"))->isVisible());
    m_world->screen().screenshotBothLanguages(QStringLiteral("gift-code"), QStringLiteral("error"));
}

void GiftCodeScreenTest::unreachableBackEndSaysSoAndTheDialogStays()
{
    auto order = m_world->newOrder({10});
    const auto linesBefore = order->items.size();
    // Only the connection state changes; the fake back-end keeps running, so the request count at
    // the end proves that nothing was tried.
    m_world->read<TimeProvider>().changeConnectionAvailability(false);
    GiftCodeScreen *screen = open();
    QVERIFY(screen);
    typeDigits(QStringLiteral("0012"));
    m_world->click(QStringLiteral("giftDone"));
    QVERIFY(TestWait::waitUntil([&] { return screen->giftCodeError().has_value(); }, 10s));
    // The screen's value is checked first and the label's text after it, once the screen is on top
    // again.
    QCOMPARE(*screen->giftCodeError(), QStringLiteral("Must be online to check code"));
    QVERIFY(m_world->waitForTop(QStringLiteral("giftCodeScreen")));
    QCOMPARE(m_world->find<QLabel>(QStringLiteral("giftCodeError"))->text(),
        QStringLiteral("Must be online to check code"));
    QCOMPARE(screen->code(), QStringLiteral("0012"));
    ScreenFixture::settle();
    QCOMPARE(m_world->backend().requestCount(), 0);
    // A failed check must leave the order as it was.
    QCOMPARE(order->items.size(), linesBefore);
}

void GiftCodeScreenTest::screenshots()
{
    QVERIFY(open());
    m_world->screen().screenshotBothLanguages(QStringLiteral("gift-code"), QStringLiteral("empty"));
    // Entered but not sent, so the picture shows a filled box without an error.
    typeDigits(QStringLiteral("0012"));
    m_world->screen().screenshotBothLanguages(QStringLiteral("gift-code"), QStringLiteral("typed"));
}

QTEST_MAIN(GiftCodeScreenTest)
#include "tst_gift_code_screen.moc"
