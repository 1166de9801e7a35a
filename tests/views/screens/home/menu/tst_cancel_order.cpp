/*
 * Drives the cancelling of an order from the menu: the choice between a partial and a full return,
 * the confirmation with its reason and, for an order paid in cash, the refund in the payment
 * dialog. init() builds a fresh world with one sales channel, prepared() puts an order of the
 * wanted kind into it and makes it active, and the test clicks through the pages by object name.
 * The clicks carry no order, so the order has to be active before the menu is used. Results are
 * read from the same shared order object, from its cancelled state and its returns.
 */
#include "toolbar_test_world.h"

#include "data/models/coupon.h"
#include "data/models/online_order.h"
#include "data/models/restaurant_order.h"
#include "data/models/restaurant_order_return.h"
#include "data/models/sales_channel.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_return_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_payment_out_side_source_operation_controller.h"
#include "logic/detached_task.h"
#include "views/screens/home/menu/choose_cancel_mood.h"
#include "views/screens/home/menu/toolbar_logic.h"
#include "views/screens/home/payment_dialog/payment_dialog.h"

#include <QLineEdit>

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

namespace {
// Paid through the delivery app, as the payment of such an order is.
QCoro::Task<std::optional<QString>> payOutside(std::shared_ptr<RestaurantOrderController> order)
{
    // The provider comes from the navigation context, so a world has to exist when this task runs.
    auto &operations = AppNavigationHandler::getBuildContext().read<RestaurantOperationProvider>();
    RestaurantOperationProvider::OutsideSourcePayment outside;
    // The same number as the payment_id of the sales channel that init() loads, so the payment and
    // the later refund name one payment method.
    outside.paymentId = 44;
    // The whole amount due is paid in one outside entry, with the ordinary payment list left
    // empty. That is enough for isPaid() to hold afterwards.
    outside.price = order->calculateReceipt().amountToPay;
    QList<RestaurantOperationProvider::OutsideSourcePayment> outsides;
    outsides.append(outside);
    std::optional<QString> result = co_await operations.completePayment({}, order, false, outsides);
    co_return result;
}
} // namespace

// Qt Test runs a slot once for each row of its _data partner and calls init() and cleanup() around
// each run, so no order or return is carried over from one row to the next.
class CancelOrderTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { FakeBackend::trustTestCertificateInThisProcess(); }
    void init();
    // Drops the old world before init() builds the next one. With the assignment in init() alone,
    // the new world would be constructed while the old one was still alive.
    void cleanup() { m_world.reset(); }

    void partialCardFollowsTheOrder_data();
    void partialCardFollowsTheOrder();
    void unpaidOrderIsCancelledWithTheReason_data();
    void unpaidOrderIsCancelledWithTheReason();
    void deliveryAppOrderGetsOneOutsideRefund_data();
    void deliveryAppOrderGetsOneOutsideRefund();
    void paidOrderWithAnEmptyRefundStaysAsItWas();
    void paidOrderRefundsWhatIsNotYetReturned();
    void alreadyCanceledIsSaidInEnglish();
    void partialNeedsASentOrder_data();
    void partialNeedsASentOrder();
    void screenshots();

private:
    ToolbarTestWorld &w() { return *m_world; }
    using Order = ToolbarTestWorld::Order;
    // The order of the chosen kind, active, its lines sent to the kitchen.
    Order prepared(const QString &kind);
    // "Return bill" on the menu.
    void returnBill()
    {
        w().click(QStringLiteral("menuActionReturnBill"));
        QVERIFY(w().topIs(QStringLiteral("chooseCancelMood")));
    }
    // Types into the notes field of the confirmation dialog, which has to be on top already. An
    // empty text still touches the field: one letter is typed and erased, so the field has been
    // edited but ends up empty.
    void typeReason(const QString &text)
    {
        auto *edit = w().screen->find<QLineEdit>(QStringLiteral("notes_input"));
        QVERIFY(edit);
        edit->setFocus();
        QTest::keyClicks(edit, text);
        if (text.isEmpty()) {
            QTest::keyClicks(edit, QStringLiteral("x"));
            QTest::keyClick(edit, Qt::Key_Backspace);
        }
        ScreenFixture::settle();
    }
    std::unique_ptr<ToolbarTestWorld> m_world;
};

void CancelOrderTest::init()
{
    m_world = std::make_unique<ToolbarTestWorld>();
    w().screen->backend().setReply("GET", "/api/v1/salesChannels", FakeReply::json(Json::parse(R"([
        {"id": 7, "ar_name": "هنقرستيشن", "en_name": "HungerStation", "logo": "", "payment_id": 44}])")));
    // The awaited result is an optional error, so an empty one means success. The channels have to
    // be loaded here because prepared() takes the first of them for a delivery app order.
    QVERIFY(!TestWait::waitFor(w().restaurant().loadSalesChannels(), 10s));
}

// Builds the order by kind. A kind without a branch of its own, such as "plain", gives a takeaway
// order with product 13 entered twice, sent to the kitchen. The result is null if the online order
// is refused or the delivery app order can't be made, which callers test with QVERIFY(order).
CancelOrderTest::Order CancelOrderTest::prepared(const QString &kind)
{
    Order order;
    if (kind == QStringLiteral("deliveryFees")) {
        // Delivery fees come with an accepted online order.
        const OnlineOrder online
            = OnlineOrder::fromJson(Json {{"id", 91}, {"order_number", "W-91"}, {"status", "accepted"},
                {"paid", true}, {"payment_id", 3}, {"final_amount", 12.3}, {"delivery_fees", 10},
                {"online_order_items",
                    Json::array({Json {{"product_id", 13}, {"quantity", 1}, {"full_price", 2.3}}})}});
        const auto refused
            = TestWait::waitFor(w().operations().createOrderFormOnlineOrder(online, std::nullopt), 10s);
        if (refused) {
            qWarning() << *refused;
            return {};
        }
        // Creating the order hands back only a refusal, not the order, so the new one is picked up
        // as the last of the shift's orders.
        order = w().operations().shiftOrders().last();
        w().operations().setActiveOrder(order, false, true);
        return order;
    }
    if (kind == QStringLiteral("deliveryApp")) {
        order = w().screen->newTakeawayOrder({10}, 1, w().restaurant().salesChannels().first()->id);
        if (!order) {
            return {};
        }
    } else {
        order = w().newOrder(OrderDiningType::takeAway, {13, 13});
    }
    if (kind == QStringLiteral("fixedCoupon") || kind == QStringLiteral("percentCoupon")) {
        // Both coupon kinds use the value 1 and differ only in value_type, so a different result
        // for the partial card comes from the type and not from the number.
        Coupon coupon;
        coupon.id = 3;
        coupon.coupon_code = QStringLiteral("C3");
        coupon.value = 1;
        coupon.value_type
            = kind == QStringLiteral("fixedCoupon") ? QStringLiteral("fixed") : QStringLiteral("percentage");
        const auto refused
            = TestWait::waitFor(w().operations().activateCoupon(std::nullopt, order, coupon), 10s);
        if (refused) {
            qWarning() << "coupon refused" << *refused;
        }
    }
    // "unsent" is the kind that skips the kitchen here. partialNeedsASentOrder() relies on it to
    // reach the refusal of a partial return.
    if (kind != QStringLiteral("unsent")) {
        w().sendToKitchen(order);
    }
    w().operations().setActiveOrder(order, false, true);
    return order;
}

void CancelOrderTest::partialCardFollowsTheOrder_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("partial");
    QTest::newRow("plain order") << QStringLiteral("plain") << true;
    QTest::newRow("percentage coupon") << QStringLiteral("percentCoupon") << true;
    QTest::newRow("fixed-value coupon") << QStringLiteral("fixedCoupon") << false;
    QTest::newRow("delivery app") << QStringLiteral("deliveryApp") << false;
    QTest::newRow("delivery fees") << QStringLiteral("deliveryFees") << false;
}

// Compares the dialog's own answer with what a click does. If partial return is possible, the
// click closes the dialog and puts the order into returnItemsActivated(); otherwise the dialog
// stays and the set is left without the order.
void CancelOrderTest::partialCardFollowsTheOrder()
{
    QFETCH(QString, kind);
    QFETCH(bool, partial);
    Order order = prepared(kind);
    QVERIFY(order);
    w().pushMenu();
    // The task is started detached because the test has to go on and click in the dialog that the
    // task opens; waiting for it here would leave nobody to answer.
    if (order->isOnlineOrder()) {
        // The receipt side offers the return of an online order.
        startDetached(onReturnOrderLogic(order), QStringLiteral("test"));
        QVERIFY(w().topIs(QStringLiteral("chooseCancelMood")));
    } else {
        returnBill();
    }
    auto *dialog = w().screen->find<ChooseCancelMood>(QStringLiteral("chooseCancelMood"));
    QCOMPARE(dialog->canCancelPartially(), partial);
    w().click(QStringLiteral("cancelPartial"));
    if (partial) {
        QVERIFY(w().topIs(QStringLiteral("homeMenu")));
        // The set is keyed by the address of the order object, so the lookup needs the same object
        // that the menu worked on, not an equal copy.
        QVERIFY(returnItemsActivated().contains(order.get()));
    } else {
        // A tap on the grey card does nothing.
        QCOMPARE(w().top(), QStringLiteral("chooseCancelMood"));
        QVERIFY(!returnItemsActivated().contains(order.get()));
    }
}

void CancelOrderTest::unpaidOrderIsCancelledWithTheReason_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<std::optional<QString>>("stored");
    QTest::newRow("a reason") << QStringLiteral("Customer left")
                              << std::optional<QString>(QStringLiteral("Customer left"));
    // An erased reason is expected back as no value at all, not as an empty string.
    QTest::newRow("typed and erased") << QString() << std::optional<QString>();
}

void CancelOrderTest::unpaidOrderIsCancelledWithTheReason()
{
    QFETCH(QString, typed);
    QFETCH(std::optional<QString>, stored);
    Order order = prepared(QStringLiteral("plain"));
    w().pushMenu();
    returnBill();
    w().click(QStringLiteral("cancelFull"));
    QVERIFY(w().topIs(QStringLiteral("confirmCancelDialog")));
    auto *number = w().screen->find<QLabel>(QStringLiteral("confirmCancelOrderNumber"));
    QCOMPARE(number->text(),
        QStringLiteral("Order number: %1").arg(order->restaurantOrder().uuid.value_or(QString())));
    typeReason(typed);
    w().click(QStringLiteral("confirmCancelAccept"));
    // No refund for an unpaid order: straight to the cancellation.
    QVERIFY(w().alertShows(QStringLiteral("failAlert"), QStringLiteral("Order was canceled successfully")));
    QVERIFY(order->isCanceled());
    QVERIFY(w().topIs(QStringLiteral("homeMenu")));
    // A full cancellation is kept as a return on the order. For an unpaid order this one return
    // carries the reason but no payments.
    QCOMPARE(order->returns.size(), 1);
    QCOMPARE(order->returns.first()->restaurantOrderReturn().return_reason, stored);
    QVERIFY(order->returns.first()->payments.isEmpty());
}

void CancelOrderTest::deliveryAppOrderGetsOneOutsideRefund_data()
{
    QTest::addColumn<bool>("paid");
    QTest::newRow("unpaid") << false;
    QTest::newRow("paid") << true;
}

// Both rows expect the same outcome: one outside refund over the full amount and no refund dialog,
// whether or not the order was paid before.
void CancelOrderTest::deliveryAppOrderGetsOneOutsideRefund()
{
    QFETCH(bool, paid);
    Order order = prepared(QStringLiteral("deliveryApp"));
    QVERIFY(order);
    // Read before paying and cancelling, so the refund is compared with the original amount due
    // and not with a figure that those steps may have changed.
    const double amount = order->calculateReceipt().amountToPay;
    if (paid) {
        QCOMPARE(TestWait::waitFor(payOutside(order), 10s), std::nullopt);
        QVERIFY(order->isPaid());
        w().operations().setActiveOrder(order, false, true);
    }
    w().pushMenu();
    returnBill();
    w().click(QStringLiteral("cancelFull"));
    w().click(QStringLiteral("confirmCancelAccept"));
    QVERIFY(w().alertShows(QStringLiteral("failAlert"), QStringLiteral("Order was canceled successfully")));
    // No refund dialog was shown.
    QVERIFY(order->isCanceled());
    QCOMPARE(order->returns.size(), 1);
    const auto &refunds = order->returns.first()->outsideSourcePayments;
    // Exactly one entry matters most for the paid row, where a refund for the payment and one for
    // the channel could otherwise both be added.
    QCOMPARE(refunds.size(), 1);
    QCOMPARE(refunds.first()->paymentId(), std::optional<qint64>(44));
    QCOMPARE(refunds.first()->amountPaidWith(), amount);
}

void CancelOrderTest::paidOrderWithAnEmptyRefundStaysAsItWas()
{
    Order order = prepared(QStringLiteral("plain"));
    QCOMPARE(w().pay(order), std::nullopt);
    w().operations().setActiveOrder(order, false, true);
    w().pushMenu();
    returnBill();
    w().click(QStringLiteral("cancelFull"));
    w().click(QStringLiteral("confirmCancelAccept"));
    QVERIFY(w().topIs(QStringLiteral("paymentDialog")));
    // The choice dialog is gone under the refund.
    QVERIFY(!w().screen->find<QWidget>(QStringLiteral("chooseCancelMood")));
    // Leaves the refund dialog without any payment entered. The cancellation waits for the refund,
    // so the order has to stay as it was.
    AppNavigationHandler::popPage();
    QVERIFY(w().topIs(QStringLiteral("homeMenu")));
    // The checks below are for things that must not happen. Without time for pending work they
    // could pass before a late cancellation arrives.
    TestWait::settle(5s);
    QVERIFY(!order->isCanceled());
    QVERIFY(order->returns.isEmpty());
    QVERIFY(!ToolbarTestWorld::alertShownNow(
        QStringLiteral("failAlert"), QStringLiteral("Order was canceled successfully")));
}

// Starts from two paid units, returns and refunds one, then cancels the rest. With units of 5
// each, the order's receipt would be 10, the earlier refund 5 and the amount left for the dialog
// 5.
void CancelOrderTest::paidOrderRefundsWhatIsNotYetReturned()
{
    Order order = prepared(QStringLiteral("plain"));
    QCOMPARE(w().pay(order), std::nullopt);
    w().operations().setActiveOrder(order, false, true);
    // One of the two units was returned and refunded before.
    QCOMPARE(TestWait::waitFor(w().operations().decreaseItemQuantity(1, order->items.first(), order), 10s),
        std::nullopt);
    // Taking a unit off the paid order has created a return, which is the first in the list and
    // still needs its refund and its trip to the kitchen.
    auto earlier = order->returns.first();
    // The payment is entered as a positive amount, whatever sign the receipt of a return has.
    const double earlierRefund = std::abs(earlier->calculateReceipt().amountToPay);
    QCOMPARE(TestWait::waitFor(w().operations().addPaymentMethodsOnReturnOrders(
                                   {ToolbarTestWorld::cash(earlierRefund)}, earlier),
                 10s),
        std::nullopt);
    // Sending the order again covers the pending return too; it has to be confirmed before the
    // cancellation starts.
    QCOMPARE(w().sendToKitchen(order), std::nullopt);
    QVERIFY(earlier->isConfirmed());
    w().operations().setActiveOrder(order, false, true);
    // With false the receipt leaves out what has already been returned. The bounds on the next
    // line make sure the two receipts differ, since otherwise the dialog's amount could match even
    // if the earlier return were ignored.
    const double left = order->calculateReceipt(false).amountToPay;
    QVERIFY(left > 0 && left < order->calculateReceipt().amountToPay);

    w().pushMenu();
    returnBill();
    w().click(QStringLiteral("cancelFull"));
    w().click(QStringLiteral("confirmCancelAccept"));
    QVERIFY(w().topIs(QStringLiteral("paymentDialog")));
    auto *dialog = w().screen->find<PaymentDialog>(QStringLiteral("paymentDialog"));
    QCOMPARE(dialog->amount(), left);
    QVERIFY(dialog->isMoneyOut());
    QCOMPARE(dialog->operationUuid(), order->globalUuid());
    w().payInCash(QString::number(left, 'f', 2));
    QVERIFY(w().alertShows(QStringLiteral("failAlert"), QStringLiteral("Order was canceled successfully")));
    QVERIFY(order->isCanceled());
    // The earlier return stays and the cancellation adds its own after it, so last() is the new
    // one and holds the single cash refund.
    QCOMPARE(order->returns.size(), 2);
    const auto &refunds = order->returns.last()->payments;
    QCOMPARE(refunds.size(), 1);
}

// The interface is switched to Arabic, yet the message is expected in English. The order is
// cancelled while the choice dialog is open, so the state has to be checked at the click and not
// just when the dialog opens.
void CancelOrderTest::alreadyCanceledIsSaidInEnglish()
{
    Order order = prepared(QStringLiteral("plain"));
    w().screen->setLanguage(ScreenFixture::Language::arabic);
    w().pushMenu();
    returnBill();
    // Cancelled meanwhile, from another place.
    QCOMPARE(TestWait::waitFor(w().operations().cancelOrder(order, {}, {}), 10s), std::nullopt);
    w().operations().setActiveOrder(order, false, true);
    w().click(QStringLiteral("cancelFull"));
    QVERIFY(w().alertShows(QStringLiteral("failAlert"), QStringLiteral("Already canceled")));
    QCOMPARE(w().top(), QStringLiteral("chooseCancelMood"));
}

void CancelOrderTest::partialNeedsASentOrder_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("activated");
    QTest::newRow("unsent unpaid order") << QStringLiteral("unsent") << false;
    QTest::newRow("sent order") << QStringLiteral("plain") << true;
}

// Calls the return logic directly, which lets an unsent order reach the choice dialog. Both rows
// end on the menu; they differ in the toast and in whether the order enters the set.
void CancelOrderTest::partialNeedsASentOrder()
{
    QFETCH(QString, kind);
    QFETCH(bool, activated);
    Order order = prepared(kind);
    w().pushMenu();
    // The return action is offered only for a sent order; the choice itself
    // checks again.
    startDetached(onReturnOrderLogic(order), QStringLiteral("test"));
    QVERIFY(w().topIs(QStringLiteral("chooseCancelMood")));
    w().click(QStringLiteral("cancelPartial"));
    QVERIFY(w().topIs(QStringLiteral("homeMenu")));
    if (!activated) {
        // Polled because the toast may appear a little after the dialog has closed.
        QVERIFY(
            TestWait::waitUntil([&] { return w().toastText() == QStringLiteral("Order wasn't sent"); }, 5s));
    }
    QCOMPARE(returnItemsActivated().contains(order.get()), activated);
    // Twice: in the set once.
    if (activated) {
        startDetached(onReturnOrderLogic(order), QStringLiteral("test"));
        QVERIFY(w().topIs(QStringLiteral("chooseCancelMood")));
        w().click(QStringLiteral("cancelPartial"));
        QCOMPARE(returnItemsActivated().value().size(), 1);
    }
}

// The fixed-value coupon makes the partial card unavailable, so the first picture shows its grey
// state. The second needs the reason typed in before it is taken.
void CancelOrderTest::screenshots()
{
    prepared(QStringLiteral("fixedCoupon"));
    w().pushMenu();
    returnBill();
    w().screen->screenshotBothLanguages(
        QStringLiteral("chooseCancelMood"), QStringLiteral("partialUnavailable"));
    w().click(QStringLiteral("cancelFull"));
    QVERIFY(w().topIs(QStringLiteral("confirmCancelDialog")));
    typeReason(QStringLiteral("Wrong order"));
    w().screen->screenshotBothLanguages(QStringLiteral("confirmCancelDialog"), QStringLiteral("withReason"));
}

QTEST_MAIN(CancelOrderTest)
#include "tst_cancel_order.moc"
