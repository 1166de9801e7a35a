/*
 * Drives the payment dialog of the home screen through its two postponing choices, paying later
 * and paying on delivery, against a fake back-end. Qt Test runs init() before each test function
 * and each data row, and cleanup() after it, so a run gets its own fixture with settings, drivers
 * and home screen already loaded. The tests make an order, open the dialog on it, click widgets
 * found by object name, and then check both the screen and the row stored in the database. Saving
 * and toasts finish asynchronously, so those checks poll with a 30-second limit.
 */
#include "payment_test_catalogue.h"

#include "data/models/restaurant_order.h"
#include "data/models/restaurant_order_filter_builder.h"
#include "data/models/restaurant_order_item.h"
#include "data/models/restaurant_order_item_filter_builder.h"
#include "data/providers/restaurant/operations/controllers/return_items_activation.h"
#include "l10n/app_localizations.h"
#include "logic/detached_task.h"
#include "logic/task_scope.h"
#include "orm/norvane_connection_registry.h"
#include "support/settle.h"
#include "views/navigation/app_navigator.h"
#include "views/screens/home/home_screen.h"
#include "views/screens/home/menu/home_menu_view_style_notifier.h"
#include "views/screens/home/menu/selected_category_in_menu.h"
#include "views/screens/home/payment_dialog/payment_dialog.h"

#include <QLabel>
#include <QTest>

using namespace std::chrono_literals;
using namespace PaymentTestCatalogue;

namespace {
// The third driver has no name on purpose of variety in the data: the list must still show an
// entry for it. List entries are numbered from zero, so deliveryDriver_item_1 is id 22, Omar.
Json deliveryWorkers()
{
    return Json::parse(R"([
        {"id": 21, "name": "Khalid", "phone_number": "0500000001"},
        {"id": 22, "name": "Omar", "phone_number": "0500000002"},
        {"id": 23, "phone_number": "0500000003"}
    ])");
}
} // namespace

class LaterDeliveryPaymentTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once, ahead of the first init(), so the setting is in place before a
    // fixture starts its fake back-end.
    void initTestCase() { FakeBackend::trustTestCertificateInThisProcess(); }
    void init();
    void cleanup();

    void laterPostponesSendsToKitchenAndCloses();
    void deliveryNeedsADriverThenStoresIt();
    void addClientButtonFollowsThePhoneNumber();
    void tilesOffered_data();
    void tilesOffered();

private:
    using Order = std::shared_ptr<RestaurantOrderController>;
    Order newOrder();
    PaymentDialog *openDialog(const Order &order);
    // Compares the whole text of the toast labels that exist at this moment. A toast may appear
    // some time after the click that causes it, so callers poll this through waitUntil instead of
    // asking once.
    bool toastShown(const QString &text) const
    {
        for (auto *label : m_screen->window().findChildren<QLabel *>(QStringLiteral("toastText"))) {
            if (label->text() == text) {
                return true;
            }
        }
        return false;
    }
    // Reads the order back from the database, so a test sees what was saved and not what the
    // in-memory controller holds. The order must already have an id, because it is dereferenced
    // for the query. Anything but exactly one matching row gives nullopt.
    std::optional<RestaurantOrder> storedRow(const Order &order) const
    {
        const QList<RestaurantOrder> rows = TestWait::waitFor(
            RestaurantOrder().select().id().equals(*order->restaurantOrder().id).toList(), 30s);
        if (rows.size() != 1) {
            return std::nullopt;
        }
        return rows.first();
    }
    RestaurantOperationProvider &operations() const
    {
        return m_screen->context().read<RestaurantOperationProvider>();
    }

    // Replaced in init() and ended in cleanup(), so widgets and orders obtained through it must
    // not be kept from one test to the next.
    std::unique_ptr<ScreenFixture> m_screen;
};

void LaterDeliveryPaymentTest::init()
{
    m_screen = std::make_unique<ScreenFixture>(ScreenFixture::Options {.fakeBackend = true});
    prepareCashier(*m_screen, settings(Json {{"activate_kitchen_receipt", false}}));
    // The reply has to be registered before loadDeliveryWorkers() asks for it. The load yields an
    // empty result on success, hence the negated check.
    m_screen->backend().setReply("GET", "/api/v1/deliveryWorkers", FakeReply::json(deliveryWorkers()));
    QVERIFY(!TestWait::waitFor(m_screen->context().read<RestaurantProvider>().loadDeliveryWorkers(), 30s));
    // Answers the upload that a postponed payment starts in the background.
    m_screen->backend().setReply("POST", "/api/v1/sendOrderData", FakeReply::json(Json {{"message", "ok"}}));
    AppNavigationHandler::pushPage(new HomeScreen);
    ScreenFixture::settle();
}

void LaterDeliveryPaymentTest::cleanup()
{
    // The upload a postponed payment started ends against the fake back-end
    // while it still exists: an upload whose back-end went away under it
    // would wait out its whole time-out. The dialogs left open are closed first.
    if (m_screen) {
        AppNavigationHandler::popAllPagesExceptFirstScreen();
        ScreenFixture::settle();
        TestWait::waitFor(TaskScope::joinAll(), 30s);
    }
    ScreenFixture::end(m_screen, 30s);
    // These two values are reached through free functions and not through the fixture, so they are
    // reset by hand to keep one test's menu state out of the next.
    selectedCategoryInMenu().setValue(std::nullopt);
    returnItemsActivated().clear();
}

LaterDeliveryPaymentTest::Order LaterDeliveryPaymentTest::newOrder()
{
    Order order = m_screen->newTakeawayOrder({13});
    ScreenFixture::settle();
    return order;
}

// Returns the dialog as found on screen, or null when it did not appear, which callers check.
PaymentDialog *LaterDeliveryPaymentTest::openDialog(const Order &order)
{
    // The push is awaited in a detached task so that the test can go on clicking while the dialog
    // is open. The dialog is passed as a parameter and not captured: a coroutine copies its
    // parameters into its frame, while captures would die with the temporary lambda.
    startDetached(
        [](PaymentDialog *dialog) -> QCoro::Task<> {
            co_await AppNavigationHandler::pushDialog(dialog, false);
        }(PaymentDialog::forOrder(order, order->calculateReceipt().amountToPay)),
        QStringLiteral("payment dialog"));
    ScreenFixture::settle();
    return m_screen->find<PaymentDialog>(QStringLiteral("paymentDialog"));
}

void LaterDeliveryPaymentTest::laterPostponesSendsToKitchenAndCloses()
{
    Order order = newOrder();
    QVERIFY(order && !order->items.isEmpty());
    // This test enters through the receipt button, the way a cashier does; the others call
    // openDialog().
    m_screen->click(QStringLiteral("receiptBottomButton"));
    QVERIFY(m_screen->find<PaymentDialog>(QStringLiteral("paymentDialog")));
    m_screen->click(QStringLiteral("paymentLaterTile"));
    QVERIFY(m_screen->find(QStringLiteral("laterPaymentBox")));
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("laterPaymentText"))->text(),
        QStringLiteral("سيتم تأجيل الدفع الى وقت لاحق"));
    QVERIFY(m_screen->find(QStringLiteral("laterAddClientButton")));
    m_screen->screenshotBothLanguages(QStringLiteral("payment-dialog"), QStringLiteral("later"));

    m_screen->click(QStringLiteral("paymentPayButton"));
    // The dialog closing and the toast are awaited before the row is read, since the save runs
    // asynchronously after the click.
    QVERIFY(
        TestWait::waitUntil([&] { return !m_screen->find<QWidget>(QStringLiteral("paymentDialog")); }, 30s));
    QVERIFY(TestWait::waitUntil([&] { return toastShown(QStringLiteral("تم تأجيل الدفع بنجاح")); }, 30s));
    const auto row = storedRow(order);
    QVERIFY(row);
    QCOMPARE(row->will_be_paid_later, std::optional<bool>(true));
    QCOMPARE(row->is_confirmed, std::optional<bool>(true));
    // An unset flag and a stored false both pass here; the order must simply not be marked as a
    // delivery.
    QVERIFY(!row->is_delivery_order.value_or(false));
    const QList<RestaurantOrderItem> items = TestWait::waitFor(
        RestaurantOrderItem().select().restaurantOrderId().equals(*order->restaurantOrder().id).toList(),
        30s);
    // newOrder() puts the single product 13 in the order, so one item row is expected, and it must
    // carry a kitchen time although nothing has been paid.
    QCOMPARE(items.size(), 1);
    QVERIFY(items.first().sent_to_kitchen_at.has_value());
    QVERIFY(!order->isPaid());

    // A later dialog for this order offers neither choice again.
    QVERIFY(openDialog(order));
    QVERIFY(m_screen->find(QStringLiteral("paymentMethodTile_1")));
    QVERIFY(!m_screen->find(QStringLiteral("paymentLaterTile")));
    QVERIFY(!m_screen->find(QStringLiteral("paymentDeliveryTile")));
}

void LaterDeliveryPaymentTest::deliveryNeedsADriverThenStoresIt()
{
    Order order = newOrder();
    QVERIFY(order);
    PaymentDialog *dialog = openDialog(order);
    QVERIFY(dialog);
    m_screen->click(QStringLiteral("paymentDeliveryTile"));
    QVERIFY(m_screen->find(QStringLiteral("deliveryPaymentBox")));
    // First press with no driver chosen: it must be refused with a toast, leave the dialog open
    // and leave the stored order unmarked as a delivery.
    m_screen->click(QStringLiteral("paymentPayButton"));
    QVERIFY(TestWait::waitUntil([&] { return toastShown(QStringLiteral("يجب اختيار سائق التوصيل")); }, 30s));
    QVERIFY(m_screen->find(QStringLiteral("paymentDialog")));
    QVERIFY(!storedRow(order)->is_delivery_order.value_or(false));

    m_screen->click(QStringLiteral("deliveryDriverField"));
    QVERIFY(m_screen->find(QStringLiteral("deliveryDriver_list")));
    QVERIFY(m_screen->find(QStringLiteral("deliveryDriver_item_2")));
    m_screen->screenshot(QStringLiteral("payment-dialog"), QStringLiteral("delivery-drivers"));
    m_screen->click(QStringLiteral("deliveryDriver_item_1"));
    // Index 1 in the list is the second driver, so the selection must be id 22.
    QCOMPARE(dialog->selectedDeliveryWorker()->id, std::optional<qint64>(22));
    // The choice survives a switch to "Later" and back.
    m_screen->click(QStringLiteral("paymentLaterTile"));
    m_screen->click(QStringLiteral("paymentDeliveryTile"));
    QCOMPARE(dialog->selectedDeliveryWorker()->id, std::optional<qint64>(22));
    m_screen->screenshotBothLanguages(QStringLiteral("payment-dialog"), QStringLiteral("delivery"));

    m_screen->click(QStringLiteral("paymentPayButton"));
    QVERIFY(
        TestWait::waitUntil([&] { return !m_screen->find<QWidget>(QStringLiteral("paymentDialog")); }, 30s));
    QVERIFY(TestWait::waitUntil([&] { return toastShown(QStringLiteral("تم تأجيل الدفع بنجاح")); }, 30s));
    const auto row = storedRow(order);
    QVERIFY(row);
    QCOMPARE(row->is_delivery_order, std::optional<bool>(true));
    // The id and the name of the driver are both stored on the order. The last check shows that
    // delivery and "later" are separate marks: choosing delivery must not set will_be_paid_later,
    // even though "Later" was clicked in between.
    QCOMPARE(row->delivery_driver_id, std::optional<qint64>(22));
    QCOMPARE(row->delivery_driver_name, std::optional<QString>(QStringLiteral("Omar")));
    QVERIFY(!row->will_be_paid_later.value_or(false));
}

void LaterDeliveryPaymentTest::addClientButtonFollowsThePhoneNumber()
{
    Order order = newOrder();
    QVERIFY(order);
    QVERIFY(openDialog(order));
    m_screen->click(QStringLiteral("paymentLaterTile"));
    m_screen->click(QStringLiteral("laterAddClientButton"));
    QWidget *phoneDialog = m_screen->find(QStringLiteral("addOrderPhoneNumberDialog"));
    QVERIFY(phoneDialog);
    // The phone dialog stores a number and closes.
    QCOMPARE(TestWait::waitFor(operations().addPhoneNumberAndCustomerNameOnOrder(
                                   QStringLiteral("Sami"), order, QStringLiteral("0551234567")),
                 30s),
        std::nullopt);
    AppNavigationHandler::popPage();
    ScreenFixture::settle();
    QVERIFY(!m_screen->find(QStringLiteral("addOrderPhoneNumberDialog")));
    QVERIFY(m_screen->find(QStringLiteral("laterPaymentBox")));
    QVERIFY(!m_screen->find(QStringLiteral("laterAddClientButton")));

    // An order that has a number never shows the button.
    AppNavigationHandler::popPage();
    ScreenFixture::settle();
    QVERIFY(openDialog(order));
    m_screen->click(QStringLiteral("paymentLaterTile"));
    QVERIFY(m_screen->find(QStringLiteral("laterPaymentBox")));
    QVERIFY(!m_screen->find(QStringLiteral("laterAddClientButton")));
}

// Each row gives a settings override, whether drivers exist, and which of the two tiles must then
// be offered. The settings rows switch off one tile and expect the other to stay.
void LaterDeliveryPaymentTest::tilesOffered_data()
{
    QTest::addColumn<QByteArray>("settingsOverride");
    QTest::addColumn<bool>("withWorkers");
    QTest::addColumn<bool>("later");
    QTest::addColumn<bool>("delivery");
    QTest::newRow("both") << QByteArray("{}") << true << true << true;
    QTest::newRow("late payment off")
        << QByteArray(R"({"activate_takeout_late_payment": false})") << true << false << true;
    QTest::newRow("delivery off") << QByteArray(R"({"activate_takeout_delivery": false})") << true << true
                                  << false;
    // With the same settings as "both", an empty driver list alone must hide the delivery tile.
    QTest::newRow("no drivers") << QByteArray("{}") << false << true << false;
}

void LaterDeliveryPaymentTest::tilesOffered()
{
    QFETCH(QByteArray, settingsOverride);
    QFETCH(bool, withWorkers);
    QFETCH(bool, later);
    QFETCH(bool, delivery);
    RestaurantProvider &restaurant = m_screen->context().read<RestaurantProvider>();
    // init() has already loaded settings, so the new reply takes effect through the second load
    // below. This comes before the order and the dialog are made, so both start from the row's
    // settings.
    m_screen->backend().setReply("GET", "/api/v1/generalSettings",
        FakeReply::json(settings(Json::parse(settingsOverride.toStdString()))));
    QVERIFY(!TestWait::waitFor(restaurant.loadSettings(), 30s));
    // init() loaded three drivers; the case without drivers needs an empty reply and another load
    // to replace them.
    if (!withWorkers) {
        m_screen->backend().setReply("GET", "/api/v1/deliveryWorkers", FakeReply::json(Json::array()));
        QVERIFY(!TestWait::waitFor(restaurant.loadDeliveryWorkers(), 30s));
    }
    Order order = newOrder();
    QVERIFY(order);
    QVERIFY(openDialog(order));
    // Comparing presence with the expected flag checks both directions: for "late payment off" the
    // later tile must be absent and the delivery tile present.
    QCOMPARE(m_screen->find(QStringLiteral("paymentLaterTile")) != nullptr, later);
    QCOMPARE(m_screen->find(QStringLiteral("paymentDeliveryTile")) != nullptr, delivery);
}

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(LaterDeliveryPaymentTest)
#include "tst_later_delivery_payment.moc"
