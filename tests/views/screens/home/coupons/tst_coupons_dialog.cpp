/*
 * Drives the coupons dialog through its widgets, over a base page and against a fake back-end.
 * Each test gets a fresh World, opens the dialog with open(), clicks or types, then reads the
 * alerts, the page on top and the requests that went out. Predefined coupons are addressed by
 * their position in the loaded list, not by id. Where an order is needed it is made before the
 * dialog opens.
 */
#include "../home_dialogs_world.h"

#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "logic/detached_task.h"
#include "views/screens/home/coupons/coupons_dialog.h"

#include <QLabel>
#include <QTest>

using namespace std::chrono_literals;
using namespace HomeDialogsWorld;

namespace {

// Kept as a coroutine of its own so that open() can start it detached and go on working with the
// dialog while it is up.
QCoro::Task<> pushCoupons()
{
    co_await AppNavigationHandler::pushDialog(new CouponsDialog, false);
}

} // namespace

class CouponsDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { FakeBackend::trustTestCertificateInThisProcess(); }
    void init()
    {
        // Made anew for each test and each data row, so orders, alerts and requests of one never
        // reach the next.
        m_world = std::make_unique<World>();
        // The expected texts below are the English ones.
        m_world->screen().setLanguage(ScreenFixture::Language::english);
    }
    void cleanup() { m_world.reset(); }

    void cardsShowTheirValues();
    void expiredCouponIsRefused();
    void withoutAnActiveOrderNothingIsAsked_data();
    void withoutAnActiveOrderNothingIsAsked();
    void typedCodeGoesOutAsOneSegmentThenASecondIsRefused();
    void emptyCodeAndTabSwitching();
    void screenshots();

private:
    CouponsDialog *open();

    std::unique_ptr<World> m_world;
};

// Returns null when the dialog does not come up in time, so callers check the result before they
// go on.
CouponsDialog *CouponsDialogTest::open()
{
    startDetached(pushCoupons(), QStringLiteral("coupons dialog"));
    if (!m_world->waitForTop(QStringLiteral("couponsDialog"))) {
        return nullptr;
    }
    ScreenFixture::settle();
    return m_world->find<CouponsDialog>(QStringLiteral("couponsDialog"));
}

void CouponsDialogTest::cardsShowTheirValues()
{
    QVERIFY(open());
    // The numbers in the widget names count from 0 in catalogue order: 0 is the 10 percent coupon
    // with id 1, and 1 is the one of 12.5 percent.
    QCOMPARE(m_world->find<QLabel>(QStringLiteral("couponValue_0"))->text(), QStringLiteral("10%"));
    // A whole percentage has no decimals, while a broken one is filled up to two: 12.5 becomes
    // 12.50.
    QCOMPARE(m_world->find<QLabel>(QStringLiteral("couponValue_1"))->text(), QStringLiteral("12.50%"));
    // A fixed amount shows with the riyal sign instead.
    QVERIFY(!qobject_cast<QLabel *>(m_world->find<QWidget>(QStringLiteral("couponValue_2"))));
    QCOMPARE(m_world->find<QLabel>(QStringLiteral("couponState_0"))->text(), QStringLiteral("Apply Coupon"));
    QCOMPARE(m_world->find<QLabel>(QStringLiteral("couponState_3"))->text(), QStringLiteral("Expired"));
}

void CouponsDialogTest::expiredCouponIsRefused()
{
    // With an active order in place, the refusal can only come from the coupon and not from a
    // missing order.
    m_world->newOrder({13});
    QVERIFY(open());
    // Card 3 is the catalogue's last coupon, id 4, whose end time lies in the past.
    m_world->click(QStringLiteral("couponCard_3"));
    QVERIFY(TestWait::waitUntil([&] { return !m_world->alerts().isEmpty(); }, 5s));
    QCOMPARE(m_world->alerts(), QStringList {QStringLiteral("Coupon is expired")});
    // Gives a request sent by mistake time to reach the back-end before the count is read. The
    // count starts at zero because World clears the back-end after loading the catalogue.
    ScreenFixture::settle();
    QCOMPARE(m_world->backend().requestCount(), 0);
    QCOMPARE(m_world->topName(), QStringLiteral("couponsDialog"));
}

void CouponsDialogTest::withoutAnActiveOrderNothingIsAsked_data()
{
    // Both ways of choosing a coupon, tapping a card and typing a code, must meet the same check.
    QTest::addColumn<bool>("typed");
    QTest::newRow("predefined") << false;
    QTest::newRow("typed") << true;
}

void CouponsDialogTest::withoutAnActiveOrderNothingIsAsked()
{
    QFETCH(bool, typed);
    QVERIFY(open());
    if (typed) {
        m_world->click(QStringLiteral("couponsInputtedTab"));
        ScreenFixture::settle();
        m_world->type(QStringLiteral("couponCode"), QStringLiteral("SAVE"));
        m_world->click(QStringLiteral("couponApply"));
    } else {
        m_world->click(QStringLiteral("couponCard_0"));
    }
    QVERIFY(TestWait::waitUntil([&] { return !m_world->alerts().isEmpty(); }, 5s));
    QCOMPARE(m_world->alerts(), QStringList {QStringLiteral("No active order")});
    // The refusal comes before the wait page would open, so the dialog never leaves the top.
    QVERIFY(!m_world->find<QWidget>(QStringLiteral("processAndWait")));
    QCOMPARE(m_world->topName(), QStringLiteral("couponsDialog"));
    ScreenFixture::settle();
    QCOMPARE(m_world->backend().requestCount(), 0);
}

void CouponsDialogTest::typedCodeGoesOutAsOneSegmentThenASecondIsRefused()
{
    auto order = m_world->newOrder({13});
    QVERIFY(order);
    // Matched by prefix because the code is the last part of the path and arrives there encoded.
    m_world->backend().setReply("GET", QStringLiteral("/api/v1/checkCouponValidation/"),
        FakeReply::json(
            Json::parse(R"({"id": 7, "coupon_code": "a/b", "value": 10, "value_type": "percentage"})")),
        FakeBackend::Match::Prefix);
    QVERIFY(open());
    m_world->click(QStringLiteral("couponsInputtedTab"));
    ScreenFixture::settle();
    // The slash is the point of this code: sent as it stands it would split the path into two
    // segments.
    m_world->type(QStringLiteral("couponCode"), QStringLiteral("a/b"));
    m_world->click(QStringLiteral("couponApply"));
    QVERIFY(
        TestWait::waitUntil([&] { return !m_world->alerts(QStringLiteral("successAlert")).isEmpty(); }, 10s));
    QCOMPARE(m_world->alerts(QStringLiteral("successAlert")),
        QStringList {QStringLiteral("Coupon was Applied successfully")});
    // The encoded path is compared, since a decoded one would look the same whether or not the
    // slash had been escaped.
    QCOMPARE(
        m_world->backend().lastRequest().encodedPath, QStringLiteral("/api/v1/checkCouponValidation/a%2Fb"));
    // Success closes the dialog by itself, and the second attempt has to open a new one.
    QVERIFY(TestWait::waitUntil([&] { return m_world->topName() == QStringLiteral("basePage"); }, 5s));
    QCOMPARE(order->coupons.size(), 1);

    // The order already carries a coupon: a second one is refused in the dialog.
    QVERIFY(open());
    m_world->click(QStringLiteral("couponCard_0"));
    QVERIFY(TestWait::waitUntil([&] { return !m_world->alerts().isEmpty(); }, 10s));
    // alerts() without an argument reads failures only, so the success alert still on screen from
    // the first coupon does not appear in this list.
    QCOMPARE(m_world->alerts(), QStringList {QStringLiteral("Applying coupon failed")});
    QVERIFY(TestWait::waitUntil([&] { return m_world->topName() == QStringLiteral("couponsDialog"); }, 5s));
    // The refusal is told by the alert alone; no error text may be left on a wait page.
    QVERIFY(m_world->waitError().isEmpty());
}

void CouponsDialogTest::emptyCodeAndTabSwitching()
{
    m_world->newOrder({13});
    CouponsDialog *dialog = open();
    QVERIFY(dialog);
    m_world->click(QStringLiteral("couponsInputtedTab"));
    ScreenFixture::settle();
    QVERIFY(!dialog->showPredefinedCoupons());
    m_world->click(QStringLiteral("couponApply"));
    QVERIFY(TestWait::waitUntil([&] { return !m_world->alerts().isEmpty(); }, 5s));
    QCOMPARE(m_world->alerts(), QStringList {QStringLiteral("Enter a coupon code")});
    // An empty code is stopped in the dialog, before any wait page.
    QVERIFY(!m_world->find<QWidget>(QStringLiteral("processAndWait")));

    m_world->type(QStringLiteral("couponCode"), QStringLiteral("KEEP"));
    m_world->click(QStringLiteral("couponsPredefinedTab"));
    ScreenFixture::settle();
    QVERIFY(dialog->showPredefinedCoupons());
    m_world->click(QStringLiteral("couponsInputtedTab"));
    ScreenFixture::settle();
    // Going to the other tab and back discards what was typed, so "KEEP" must be gone.
    QCOMPARE(m_world->find<QLineEdit>(QStringLiteral("couponCode_input"))->text(), QString());
}

void CouponsDialogTest::screenshots()
{
    QVERIFY(open());
    m_world->screen().screenshotBothLanguages(QStringLiteral("coupons"), QStringLiteral("predefined"));
    m_world->click(QStringLiteral("couponsInputtedTab"));
    ScreenFixture::settle();
    m_world->type(QStringLiteral("couponCode"), QStringLiteral("SAVE10"));
    m_world->screen().screenshotBothLanguages(QStringLiteral("coupons"), QStringLiteral("typed"));
}

QTEST_MAIN(CouponsDialogTest)
#include "tst_coupons_dialog.moc"
