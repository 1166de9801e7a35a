/*
 * Runs the receipt panel of an online order against a fake back-end, from the status buttons
 * through accepting, rejecting, cancelling and completing to the delivery dialog. A test calls
 * prepare() for the login, catalogue, tables, shift and home page, then receive() to load orders,
 * and then shows one through showNew() or by activating its local order. Two records matter
 * throughout: the order as the back-end lists it, and the local order created from it, which
 * carries payments and returns. Most checks count requests with posts() and then read the provider
 * state or the database.
 */
#include "../menu/menu_test_catalogue.h"

#include "common_functionality_framework/native_plugins/station_location_services.h"
#include "data/models/online_order.h"
#include "data/models/restaurant_order_filter_builder.h"
#include "data/models/restaurant_order_payment.h"
#include "data/models/restaurant_order_payment_out_side_source.h"
#include "data/models/restaurant_order_return.h"
#include "data/models/shift.h"
#include "data/models/table.h"
#include "data/models/table_section.h"
#include "data/providers/restaurant/operations/restaurant_online_orders_operation_provider.h"
#include "data/providers/restaurant/operations/tables_provider.h"
#include "data/providers/shift/shift_provider.h"
#include "data/providers/time/time_provider.h"
#include "logic/detached_task.h"
#include "logic/number_text.h"
#include "logic/runtime_settings.h"
#include "logic/task_scope.h"
#include "orm/norvane_connection_registry.h"
#include "views/screens/home/online_delivery_location_dialog/online_delivery_location_dialog.h"
#include "views/screens/home/online_delivery_location_dialog/online_delivery_location_logic.h"
#include "views/screens/home/receipt/online_order_receipt.h"
#include "views/screens/home/receipt/receipt_menu.h"
#include "views/screens/home/tables/new_table_shape.h"
#include "views/screens/home/tables/tables_dialog.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

using namespace std::chrono_literals;
using namespace MenuTestCatalogue;

namespace {
// The station's position, a permission answer and a share sheet that only
// records what it was handed.
class FixedLocationServices : public StationLocationServices
{
public:
    // Tests change these two answers before they open the dialog; the tasks below read them when
    // they are called.
    LocationPermissionStatus permission = LocationPermissionStatus::granted;
    std::optional<QGeoCoordinate> position = QGeoCoordinate(24.7136, 46.6753);
    QStringList sharedTexts;
    QList<QRect> anchors;

    QCoro::Task<LocationPermissionStatus> requestLocationPermission() override { co_return permission; }
    QCoro::Task<std::optional<QGeoCoordinate>> currentPosition() override { co_return position; }
    // Reports success without opening anything, so a test can look at the text and the anchor
    // afterwards.
    bool share(const QString &text, const QRect &anchor) override
    {
        sharedTexts.append(text);
        anchors.append(anchor);
        return true;
    }
};

// Builds an order as the back-end would list it. The defaults describe a paid order without table
// or delivery location, whose amounts agree: 20.87 plus 3.13 tax is 24.
Json onlineOrder(qint64 id, const char *status, const Json &overrides = Json::object())
{
    Json value = {{"id", id}, {"order_number", "W-" + std::to_string(id)}, {"status", status}, {"paid", true},
        {"paid_at_cashier", false}, {"payment_id", 3}, {"final_amount", 24}, {"price", 20.87},
        {"tax_value", 3.13}, {"order_type", 2},
        {"user", {{"full_name", "Sara Ali"}, {"phone_no", "0551234567"}}}, {"notes", "No sugar"},
        {"online_order_items",
            Json::array({Json {{"product_id", 10}, {"quantity", 2}, {"full_price", 12}}})}};
    // Overrides work on the top level only. A given online_order_items replaces the whole default
    // array and is not merged into it.
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        value[it.key()] = it.value();
    }
    return value;
}
} // namespace

class OnlineOrderReceiptTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void statusButtons_data();
    void statusButtons();
    void dineInAcceptOnTheChosenTable();
    void acceptNeedsAValidClock();
    void rejectClearsThePanel();
    void cancelPaidAtCashierAsksTheRefund();
    void cancelPaidAtCashierRefundsInCash();
    void cancelHalfDoneSaysSoAndLosesNothing_data();
    void cancelHalfDoneSaysSoAndLosesNothing();
    void completePostsThePaidAmount_data();
    void completePostsThePaidAmount();
    void completeUnpaidPaysFirst();
    void acceptedButNotCreatedCanBeRetried();
    void closeLeavesThePanel();

    void distanceLabels_data();
    void distanceLabels();
    void haversineUsesItsOwnRadius();
    void locationDialogShowsTheDistance_data();
    void locationDialogShowsTheDistance();
    void shareText();
    void screenshots();

private:
    void prepare(bool withShift = true);
    void receive(const Json &orders);
    void showNew(qint64 id);
    QStringList visibleStatusButtons() const;
    qsizetype posts(const QString &path) const;
    std::shared_ptr<RestaurantOrderController> paidAtCashierAndShown();
    void refundInCash(double amount);

    // Declared before m_screen, so it is destroyed after the fixture whose registry is given this
    // object.
    FixedLocationServices m_location;
    std::unique_ptr<ScreenFixture> m_screen;
};

void OnlineOrderReceiptTest::initTestCase()
{
    FakeBackend::trustTestCertificateInThisProcess();
}

void OnlineOrderReceiptTest::init()
{
    // Assigned in place to drop the answers and shared texts of the previous test, since the same
    // object serves them all.
    m_location = FixedLocationServices();
    m_screen = std::make_unique<ScreenFixture>(ScreenFixture::Options {.fakeBackend = true});
    m_screen->registry().use<StationLocationServices>(m_location);
    usePushChannelOnLoopback(*m_screen);
    // Alerts stay up for the whole test, while an error on the wait screen passes after 1 ms.
    // Tests that read such an error raise that period themselves.
    NamedPeriods::setOverride(QStringLiteral("alerts.displayTime"), 600s);
    NamedPeriods::setOverride(QStringLiteral("waitScreenErrorDisplay"), 1ms);
    NamedPeriods::setOverride(QStringLiteral("tablesDialog.tileAnimation"), 0ms);
    // All three order calls succeed by default, and so does the upload of order data below, so a
    // test sets up only the reply it wants to differ.
    for (const char *path : {"/api/v1/loyalty/acceptOnlineOrder", "/api/v1/loyalty/cancelOnlineOrder",
             "/api/v1/loyalty/completeOnlineOrder"}) {
        m_screen->backend().setReply(
            "POST", QString::fromLatin1(path), FakeReply::json(Json {{"message", "ok"}}));
    }
    m_screen->backend().setReply("POST", "/api/v1/sendOrderData", FakeReply::json(Json {{"message", "ok"}}));
}

void OnlineOrderReceiptTest::cleanup()
{
    ScreenFixture::end(m_screen, 10s);
    // The local settings are not part of the fixture, so the map address set by shareText() is
    // removed here.
    RuntimeSettings::clearLocalValues();
}

void OnlineOrderReceiptTest::prepare(bool withShift)
{
    logIn(*m_screen);
    load(*m_screen, false, settings());
    auto &restaurant = m_screen->context().read<RestaurantProvider>();
    // The section's id 1 is what the tables refer to in department_id; both have to agree for the
    // tables to belong to it.
    auto section = std::make_shared<TableSection>();
    section->id = 1;
    section->ar_name = QStringLiteral("الصالة");
    section->en_name = QStringLiteral("Hall");
    restaurant.setListForTest<TableSection>({section});
    // Gives the ids 100 to 103 the table numbers 1 to 4, so table 102 is the one shown as number
    // 3.
    for (int i = 0; i < 4; ++i) {
        auto table = std::make_shared<Table>();
        table->id = 100 + i;
        table->department_id = 1;
        table->disk_no = i + 1;
        restaurant.appendToListForTest<Table>(table);
    }
    if (withShift) {
        m_screen->useUnsavedShift();
    }
    auto *home = new QWidget;
    // Tests wait for this name to learn that the dialogs and wait screens above the page have
    // closed.
    home->setObjectName(QStringLiteral("homePage"));
    auto *row = new QHBoxLayout(home);
    row->addStretch(1);
    // The receipt panel stands in a plain page of its own, with a fixed width so that the
    // screenshots do not depend on the space left over.
    auto *panel = new ReceiptMenu;
    panel->setFixedWidth(443);
    row->addWidget(panel);
    AppNavigationHandler::pushPage(home);
    ScreenFixture::settle();
}

// The reply stays set after the load, so a later reload returns the same orders until a test
// replaces it. The load itself counts as one GET request.
void OnlineOrderReceiptTest::receive(const Json &orders)
{
    m_screen->backend().setReply("GET", "/api/v1/getCashierReceivedOnlineOrders", FakeReply::json(orders));
    auto &online = m_screen->context().read<RestaurantOnlineOrdersOperationProvider>();
    QCOMPARE(TestWait::waitFor(online.getCashierReceivedOnlineOrders(false), 10s), std::optional<QString>());
}

// An id that was not received activates nothing, and the wait below then fails unless a receipt
// was already visible. When one is visible, the wait returns at once and settle() lets the new
// order appear.
void OnlineOrderReceiptTest::showNew(qint64 id)
{
    auto &online = m_screen->context().read<RestaurantOnlineOrdersOperationProvider>();
    for (const auto &order : online.onlineOrders()) {
        if (order->id == id) {
            m_screen->context().read<RestaurantOperationProvider>().setActiveOnlineOrder(*order);
        }
    }
    QVERIFY(TestWait::waitUntil([&] { return m_screen->isShown(QStringLiteral("onlineOrderReceipt")); }, 5s));
    ScreenFixture::settle();
}

// The names come out in the order of the array below, not in screen order, so expected lists have
// to be written in that order.
QStringList OnlineOrderReceiptTest::visibleStatusButtons() const
{
    ScreenFixture::settle();
    QStringList names;
    for (const char *name : {"onlineOrderCompletedText", "onlineOrderComplete", "onlineOrderAccept",
             "onlineOrderReject", "onlineOrderClose"}) {
        if (m_screen->isShown(QString::fromLatin1(name))) {
            names << QString::fromLatin1(name);
        }
    }
    return names;
}

// Takes the path without its common prefix and counts the requests since the back-end was last
// cleared.
qsizetype OnlineOrderReceiptTest::posts(const QString &path) const
{
    return m_screen->backend().requests("POST", QStringLiteral("/api/v1/") + path).size();
}

void OnlineOrderReceiptTest::statusButtons_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<Json>("overrides");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<bool>("stockWarning");

    const QString completedText = QStringLiteral("onlineOrderCompletedText");
    const QString complete = QStringLiteral("onlineOrderComplete");
    const QString accept = QStringLiteral("onlineOrderAccept");
    const QString reject = QStringLiteral("onlineOrderReject");
    const QString close = QStringLiteral("onlineOrderClose");
    QTest::newRow("sent") << "sent" << Json::object() << QStringList {accept, reject, close} << false;
    // These rows have no local order, so an order under preparation still offers Accept. Once a
    // local order exists the button is gone, as cancelPaidAtCashierAsksTheRefund() checks.
    QTest::newRow("processing") << "processing" << Json::object()
                                << QStringList {complete, accept, reject, close} << false;
    QTest::newRow("completed") << "completed" << Json::object() << QStringList {completedText, reject, close}
                               << false;
    QTest::newRow("canceled") << "canceled" << Json::object() << QStringList {close} << false;
    QTest::newRow("pending") << "pending" << Json::object() << QStringList {close} << false;
    QTest::newRow("waiting payment") << "pending_not_paid" << Json::object() << QStringList {close} << false;
    // A status the program does not know leaves Close as the one button, just like "pending".
    QTest::newRow("unknown status counts as pending")
        << "later" << Json::object() << QStringList {close} << false;
    // The item names an option that the loaded catalogue does not contain, so the order could not
    // be rebuilt locally. It can still be rejected.
    QTest::newRow("sent, an option missing from the catalogue: no Accept")
        << "sent"
        << Json {{"online_order_items",
               Json::array({Json {{"product_id", 10}, {"quantity", 1}, {"full_price", 12},
                   {"online_order_item_supplements",
                       Json::array(
                           {Json {{"supplementary_option_id", 77}, {"product_supplementary_id", 78}}})}}})}}
        << QStringList {reject, close} << false;
    // The default quantity of 2 is in stock and 9 is not. This row alone expects the warning.
    QTest::newRow("sent, short stock: no Accept and the warning")
        << "sent"
        << Json {{"online_order_items",
               Json::array({Json {{"product_id", 10}, {"quantity", 9}, {"full_price", 12}}})}}
        << QStringList {reject, close} << true;
}

void OnlineOrderReceiptTest::statusButtons()
{
    QFETCH(QString, status);
    QFETCH(Json, overrides);
    QFETCH(QStringList, buttons);
    QFETCH(bool, stockWarning);

    prepare();
    // The temporary byte array lives until the end of this statement, which is long enough because
    // the text is copied into the Json.
    receive(Json::array({onlineOrder(900, status.toUtf8().constData(), overrides)}));
    showNew(900);
    QCOMPARE(visibleStatusButtons(), buttons);
    QCOMPARE(m_screen->isShown(QStringLiteral("onlineOrderStockWarning")), stockWarning);
    if (stockWarning) {
        QCOMPARE(m_screen->find<QLabel>(QStringLiteral("onlineOrderStockWarning"))->text(),
            QStringLiteral("**بعض كميات المنتجات غير كافية**"));
    }
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("onlineOrderNumber"))->text(),
        QStringLiteral("طلب رقم : W-900"));
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("onlineOrderClientName"))->text(),
        QStringLiteral("اسم العميل: Sara Ali"));
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("onlineOrderTotalPaid"))->text(), QStringLiteral("مدفوع"));
    // The default order carries no delivery coordinates, so the panel that opens the delivery
    // dialog stays away.
    QVERIFY(!m_screen->isShown(QStringLiteral("onlineOrderDeliveryPanel")));
    // The total bar completes only an order under preparation.
    m_screen->clickWhenShown(QStringLiteral("onlineOrderTotalBar"));
    // The processing row is left out because there the click really starts the completion.
    if (status != QLatin1String("processing")) {
        QVERIFY(!m_screen->find(QStringLiteral("processAndWait")));
        QCOMPARE(posts(QStringLiteral("loyalty/completeOnlineOrder")), 0);
    }
}

void OnlineOrderReceiptTest::dineInAcceptOnTheChosenTable()
{
    prepare();
    receive(Json::array(
        {onlineOrder(900, "sent", Json {{"order_type", 1}, {"department_id", 1}, {"disk_id", 102}})}));
    showNew(900);
    // disk_id holds the table's id, 102, while the label shows the table's number, 3.
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("onlineOrderTable"))->text(), QStringLiteral("3#"));
    m_screen->clickWhenShown(QStringLiteral("onlineOrderAccept"));
    QVERIFY(m_screen->waitForTop(QStringLiteral("tablesDialog"), 5s));
    auto *picker = m_screen->find<TablesDialog>(QStringLiteral("tablesDialog"));
    QVERIFY(picker->isForOnlineOrder());
    // The picker opens with the table the customer asked for already selected.
    QCOMPARE(picker->selectedTable()->id, std::optional<qint64>(102));
    QVERIFY(m_screen->find<NewTableShape>(QStringLiteral("table_102"))->shape().isSelected);
    // The cashier seats it at another table.
    QTest::mouseClick(m_screen->find<NewTableShape>(QStringLiteral("table_101")), Qt::LeftButton, {},
        m_screen->find<NewTableShape>(QStringLiteral("table_101"))->rect().center());
    m_screen->clickWhenShown(QStringLiteral("tablesNext"));
    QVERIFY(TestWait::waitUntil([&] { return posts(QStringLiteral("loyalty/acceptOnlineOrder")) == 1; }, 5s));
    // Only the order id goes to the back-end. The cashier's choice of table is kept in the local
    // order.
    QVERIFY(m_screen->backend().requests("POST", "/api/v1/loyalty/acceptOnlineOrder").first().json()
        == (Json {{"order_id", "900"}}));
    auto &tables = m_screen->context().read<TablesProvider>();
    // The local order is made after the back-end has accepted, so it has to be waited for. It must
    // stand on table 101, the one clicked, and not on the requested 102.
    QVERIFY(TestWait::waitUntil([&] { return !tables.ordersOnTable(101).isEmpty(); }, 10s));
    const auto local = tables.ordersOnTable(101).first();
    QCOMPARE(local->onlineOrderId(), std::optional<qint64>(900));
    QCOMPARE(local->restaurantOrder().table_id, std::optional<qint64>(101));
    QVERIFY(TestWait::waitUntil([&] { return local->isConfirmed(); }, 5s));
    QVERIFY(!m_screen->context().read<RestaurantOperationProvider>().activeOnlineOrder());
    // At least one upload is required; the exact number is left open.
    QVERIFY(TestWait::waitUntil([&] { return posts(QStringLiteral("sendOrderData")) >= 1; }, 10s));
    // The query has no filter, so the size check also proves that accepting stored a single order.
    const QList<RestaurantOrder> rows = TestWait::waitFor(RestaurantOrder().select().toList(), 10s);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().online_order_id, std::optional<qint64>(900));
}

void OnlineOrderReceiptTest::acceptNeedsAValidClock()
{
    prepare();
    receive(Json::array({onlineOrder(900, "sent")}));
    showNew(900);
    // Comparing the present moment with one 600 s later marks the local clock as wrong. The click
    // on Accept must then end in the warning dialog, before any request is sent.
    m_screen->context().read<TimeProvider>().checkIfLocalTimerIsValid(
        TimeProvider::currentUTCMoment(), TimeProvider::currentUTCMoment().addSecs(600));
    m_screen->clickWhenShown(QStringLiteral("onlineOrderAccept"));
    QVERIFY(m_screen->waitForTop(QStringLiteral("invalidLocalTimeDialog"), 5s));
    QCOMPARE(posts(QStringLiteral("loyalty/acceptOnlineOrder")), 0);
}

void OnlineOrderReceiptTest::rejectClearsThePanel()
{
    prepare();
    receive(Json::array({onlineOrder(900, "sent")}));
    showNew(900);
    m_screen->clickWhenShown(QStringLiteral("onlineOrderReject"));
    QVERIFY(m_screen->waitForTop(QStringLiteral("confirmDialog"), 5s));
    // A new order is rejected, while one under preparation is cancelled. The same button serves
    // both, with its own question for each.
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("confirmMessage"))->text(),
        QStringLiteral("هل أنت متأكد من رفض الطلب؟"));
    m_screen->clickWhenShown(QStringLiteral("confirmButton"));
    QVERIFY(TestWait::waitUntil([&] { return posts(QStringLiteral("loyalty/cancelOnlineOrder")) == 1; }, 5s));
    QVERIFY(m_screen->backend().requests("POST", "/api/v1/loyalty/cancelOnlineOrder").first().json()
        == (Json {{"order_id", "900"}}));
    auto &operations = m_screen->context().read<RestaurantOperationProvider>();
    QVERIFY(TestWait::waitUntil([&] { return !operations.activeOnlineOrder(); }, 5s));
    QVERIFY(
        TestWait::waitUntil([&] { return !m_screen->isShown(QStringLiteral("onlineOrderReceipt")); }, 5s));
    // The flow ends with the reload of the online orders.
    QVERIFY(m_screen->waitForTop(QStringLiteral("homePage"), 5s));
    // Without the join the count could be read before the reload has happened. The two requests
    // are the load in receive() and the reload after the rejection.
    TestWait::waitFor(TaskScope::joinAll(), 10s);
    QCOMPARE(m_screen->backend().requests("GET", "/api/v1/getCashierReceivedOnlineOrders").size(), 2);
}

void OnlineOrderReceiptTest::cancelPaidAtCashierAsksTheRefund()
{
    prepare();
    receive(Json::array({onlineOrder(900, "processing", Json {{"paid_at_cashier", true}, {"paid", false}})}));
    auto &operations = m_screen->context().read<RestaurantOperationProvider>();
    // Built by hand instead of through an accept. online_order_id ties it to the received order,
    // which is why the online receipt appears and Accept is missing.
    RestaurantOrder row;
    row.id = 77;
    row.online_order_id = 900;
    row.is_paid = true;
    row.order_number = QStringLiteral("W-900");
    const auto local = activate(*m_screen, row);
    operations.addShiftOrderForTest(local);
    operations.notifyListeners();
    QVERIFY(TestWait::waitUntil([&] { return m_screen->isShown(QStringLiteral("onlineOrderReceipt")); }, 5s));
    QCOMPARE(visibleStatusButtons(),
        (QStringList {QStringLiteral("onlineOrderComplete"), QStringLiteral("onlineOrderReject"),
            QStringLiteral("onlineOrderClose")}));
    // The button named for rejecting reads "cancel the order" here, because the order is already
    // under preparation.
    QCOMPARE(m_screen->find<QAbstractButton>(QStringLiteral("onlineOrderReject"))->text(),
        QStringLiteral("إلغاء الطلب"));
    m_screen->clickWhenShown(QStringLiteral("onlineOrderReject"));
    QVERIFY(m_screen->waitForTop(QStringLiteral("confirmDialog"), 5s));
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("confirmMessage"))->text(),
        QStringLiteral("هل أنت متأكد من إلغاء الطلب؟"));
    m_screen->clickWhenShown(QStringLiteral("confirmButton"));
    // The back-end says paid_at_cashier and the local order is paid, so the station has to hand
    // money back before it may cancel.
    QVERIFY(m_screen->waitForTop(QStringLiteral("paymentDialog"), 5s));
    m_screen->screenshotBothLanguages(QStringLiteral("online-order"), QStringLiteral("refund"));
    // Closed without a method: nothing is cancelled.
    m_screen->clickWhenShown(QStringLiteral("paymentDialogClose"));
    QVERIFY(m_screen->waitForTop(QStringLiteral("homePage"), 5s));
    // Joining the tasks first makes the zero meaningful: a request still on its way would
    // otherwise be missed.
    TestWait::waitFor(TaskScope::joinAll(), 10s);
    QCOMPARE(posts(QStringLiteral("loyalty/cancelOnlineOrder")), 0);
    QVERIFY(!local->isCanceled());
}

// An accepted order paid in cash at the counter, its receipt on the panel.
std::shared_ptr<RestaurantOrderController> OnlineOrderReceiptTest::paidAtCashierAndShown()
{
    // Returns nullptr when a step fails, and the callers test for that. prepare() must come first
    // because it opens the shift that is read below.
    prepare();
    // Enough cash in the drawer: the refund asks no question.
    auto &shifts = m_screen->context().read<ShiftProvider>();
    // activeShift() gives an optional, and value() throws when it is empty. The copy is changed
    // and then set again, since editing it alone would leave the provider as it was.
    Shift shift = shifts.activeShift().value();
    shift.start_drawer_amount = 1000;
    shifts.setActiveShiftForTest(shift);
    // The refund dialog builds its tiles from these methods, and refundInCash() picks the one with
    // id 1.
    m_screen->backend().setReply("GET", "/api/v1/payments",
        FakeReply::json(Json::parse(R"([{"id": 1, "type": 1, "ar_name": "كاش", "en_name": "Cash"},
            {"id": 2, "type": 2, "ar_name": "فيزا", "en_name": "Visa"}])")));
    // QVERIFY and QCOMPARE leave with a plain return, which does not compile in a function that
    // returns a value. The lambda gives them a void scope, and currentTestFailed() then carries
    // the failure out.
    [&] {
        QVERIFY(!TestWait::waitFor(m_screen->context().read<RestaurantProvider>().loadPaymentMethods(), 20s));
    }();
    if (QTest::currentTestFailed()) {
        return nullptr;
    }
    // Priced lines: the refund hands back what was paid for them.
    receive(Json::array({onlineOrder(900, "processing",
        Json {{"paid_at_cashier", true}, {"paid", false},
            {"online_order_items",
                Json::array({Json {
                    {"product_id", 10}, {"quantity", 2}, {"unit_price", 10}, {"full_price", 11.5}}})}})}));
    auto &online = m_screen->context().read<RestaurantOnlineOrdersOperationProvider>();
    auto &operations = m_screen->context().read<RestaurantOperationProvider>();
    [&] {
        // No table is passed, as the order is not seated at one.
        QCOMPARE(
            TestWait::waitFor(
                operations.createOrderFormOnlineOrder(*online.onlineOrders().first(), std::nullopt), 10s),
            std::optional<QString>());
    }();
    // Creating the local order attaches it to the received one, from where it is fetched.
    auto local = online.onlineOrders().first()->localOrder();
    if (!local || QTest::currentTestFailed()) {
        return nullptr;
    }
    PaymentMethod cash;
    cash.id = 1;
    cash.type = 1;
    // The amount comes from the local receipt, not from final_amount, which still holds the
    // default 24 and does not match the replaced lines. Paying it exactly leaves no change.
    cash.inputtedAmount = local->calculateReceipt(false).amountToPay;
    cash.remainingAmount = 0;
    [&] {
        QCOMPARE(TestWait::waitFor(operations.completePayment({cash}, local), 10s), std::optional<QString>());
    }();
    if (QTest::currentTestFailed()) {
        return nullptr;
    }
    // The local order is activated, not the received one, so the panel knows about the payment.
    // The wait has no check of its own; refundInCash() clicks the same button next.
    operations.setActiveOrder(local, false, true);
    TestWait::waitUntil([&] { return m_screen->isShown(QStringLiteral("onlineOrderReject")); }, 5s);
    return local;
}

// Cancels the shown order and hands the amount back in cash through the
// refund dialog's keypad.
void OnlineOrderReceiptTest::refundInCash(double amount)
{
    m_screen->clickWhenShown(QStringLiteral("onlineOrderReject"));
    QVERIFY(m_screen->waitForTop(QStringLiteral("confirmDialog"), 5s));
    m_screen->clickWhenShown(QStringLiteral("confirmButton"));
    QVERIFY(m_screen->waitForTop(QStringLiteral("paymentDialog"), 5s));
    // The payment dialog serves refunds too, and the title tells that it was opened for one.
    QCOMPARE(
        m_screen->find<QLabel>(QStringLiteral("paymentDialogTitle"))->text(), QStringLiteral("إرجاع طلب"));
    m_screen->clickWhenShown(QStringLiteral("paymentMethodTile_1"));
    // The amount is typed key by key from its text. For example, 23.5 presses 2, 3, dot and 5,
    // where the point has a named key.
    for (const QChar key : NumberText::fromDouble(amount)) {
        m_screen->clickWhenShown(
            key == QLatin1Char('.') ? QStringLiteral("numberKey_dot") : QStringLiteral("numberKey_") + key);
    }
    // Cleared right before the payment, so later counts begin with the cancellation. After the
    // click it could wipe the very request the tests wait for.
    m_screen->backend().clear();
    m_screen->clickWhenShown(QStringLiteral("paymentPayButton"));
}

void OnlineOrderReceiptTest::cancelPaidAtCashierRefundsInCash()
{
    const auto local = paidAtCashierAndShown();
    QVERIFY(local && local->isPaid());
    // Read before the refund, while the order is still an ordinary paid sale; all amounts below
    // are compared with it.
    const double amount = local->calculateReceipt(false).amountToPay;
    QVERIFY(amount > 0);
    const qint64 orderId = *local->restaurantOrder().id;
    refundInCash(amount);

    // The back-end is told first and the local order is cancelled after that, so the two are
    // awaited in this order.
    QVERIFY(
        TestWait::waitUntil([&] { return posts(QStringLiteral("loyalty/cancelOnlineOrder")) == 1; }, 10s));
    QVERIFY(m_screen->backend().requests("POST", "/api/v1/loyalty/cancelOnlineOrder").first().json()
        == (Json {{"order_id", "900"}}));
    QVERIFY(TestWait::waitUntil([&] { return local->isCanceled(); }, 10s));
    QVERIFY(m_screen->waitForTop(QStringLiteral("homePage"), 5s));
    QVERIFY(TestWait::waitUntil([&] { return posts(QStringLiteral("sendOrderData")) >= 1; }, 10s));
    // The back-end was cleared just before the refund, so a request found below is the reload and
    // not the first load.
    TestWait::waitFor(TaskScope::joinAll(), 10s);
    // The cancellation ends with the reload of the online orders.
    QVERIFY(!m_screen->backend().requests("GET", "/api/v1/getCashierReceivedOnlineOrders").isEmpty());

    const QList<RestaurantOrder> orders
        = TestWait::waitFor(RestaurantOrder().select().id().equals(orderId).toList(), 10s);
    QCOMPARE(orders.size(), 1);
    // A cancelled order keeps its paid mark. The refund is recorded as a return beside the sale
    // and does not undo the sale.
    QCOMPARE(orders.first().is_canceled, std::optional<bool>(true));
    QCOMPARE(orders.first().is_paid, std::optional<bool>(true));
    const QList<RestaurantOrderReturn> returns = TestWait::waitFor(
        RestaurantOrderReturn().select().restaurantOrderId().equals(orderId).toList(), 10s);
    QCOMPARE(returns.size(), 1);
    QCOMPARE(returns.first().was_paid, std::optional<bool>(true));
    // The cash handed back is the return's one payment; paid at the counter,
    // so nothing is refunded on the outside source.
    const QList<RestaurantOrderPayment> refunds = TestWait::waitFor(
        RestaurantOrderPayment().select().restaurantOrderReturnId().equals(*returns.first().id).toList(),
        10s);
    // The refund is stored as a positive amount and found through the return's id. The query by
    // order id further down still finds a single payment, so the two stay apart.
    QCOMPARE(refunds.size(), 1);
    QCOMPARE(refunds.first().payment_id, std::optional<qint64>(1));
    QCOMPARE(refunds.first().price, std::optional<double>(amount));
    QCOMPARE(refunds.first().cash_inputted_amount, std::optional<double>(amount));
    QCOMPARE(refunds.first().cash_remaining_amount, std::optional<double>(0));
    const QList<RestaurantOrderPaymentOutSideSource> outside
        = TestWait::waitFor(RestaurantOrderPaymentOutSideSource()
                                .select()
                                .restaurantOrderReturnId()
                                .equals(*returns.first().id)
                                .toList(),
            10s);
    QVERIFY(outside.isEmpty());
    // The sale's own payment stays.
    const QList<RestaurantOrderPayment> sale = TestWait::waitFor(
        RestaurantOrderPayment().select().restaurantOrderId().equals(orderId).toList(), 10s);
    QCOMPARE(sale.size(), 1);
    QCOMPARE(sale.first().price, std::optional<double>(amount));
}

// Each row installs an SQLite trigger that aborts one of the two local writes, so the local part
// fails after the back-end has already cancelled. The reason column is the detail appended to the
// message.
void OnlineOrderReceiptTest::cancelHalfDoneSaysSoAndLosesNothing_data()
{
    QTest::addColumn<QString>("refusingTrigger");
    QTest::addColumn<QString>("reason");
    QTest::newRow("the return cannot be stored")
        << QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON restaurantOrderReturn "
                          "BEGIN SELECT RAISE(ABORT, 'refused'); END")
        << QStringLiteral("Failed to create Return order");
    // The WHEN clause limits the refusal to updates that set the flag to 1. Other updates of the
    // order, even ones that write is_canceled as 0, still go through.
    QTest::newRow("the cancellation cannot be stored")
        << QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF is_canceled ON restaurantOrder "
                          "WHEN NEW.is_canceled = 1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
        << QStringLiteral("Failed to cancel order");
}

void OnlineOrderReceiptTest::cancelHalfDoneSaysSoAndLosesNothing()
{
    QFETCH(QString, refusingTrigger);
    QFETCH(QString, reason);

    // Replaces the 1 ms from init(), so the error stays on the wait screen until it has been read
    // and the page is popped by hand.
    NamedPeriods::setOverride(QStringLiteral("waitScreenErrorDisplay"), 600s);
    const auto local = paidAtCashierAndShown();
    QVERIFY(local && local->isPaid());
    const double amount = local->calculateReceipt(false).amountToPay;
    const qint64 orderId = *local->restaurantOrder().id;
    // Installed after the sale has been stored and before the refund starts, so it can hit nothing
    // but the cancellation.
    QVERIFY(TestWait::waitFor(RestaurantOrder().manager()->execSQL(refusingTrigger), 10s).success);
    refundInCash(amount);

    // The back-end has cancelled the order; the cashier is told that this
    // station recorded neither the cancellation nor the cash handed back.
    QVERIFY(TestWait::waitUntil([&] { return m_screen->find(QStringLiteral("waitError_input")); }, 10s));
    // The request counts as done although the local part failed, and it is not repeated.
    QCOMPARE(posts(QStringLiteral("loyalty/cancelOnlineOrder")), 1);
    QCOMPARE(m_screen->find<QPlainTextEdit>(QStringLiteral("waitError_input"))->toPlainText(),
        QStringLiteral("تم إلغاء الطلب لكن لم يتم تسجيل إلغائه واسترجاعه محليا: ") + reason);
    AppNavigationHandler::popPage();
    QVERIFY(m_screen->waitForTop(QStringLiteral("homePage"), 5s));
    TestWait::waitFor(TaskScope::joinAll(), 10s);

    // Nothing lost: the sale, its payment and its tab are as they were.
    QVERIFY(!local->isCanceled());
    QVERIFY(local->isPaid());
    // The return must be missing in memory as well as in the database, whichever of the two writes
    // was refused.
    QVERIFY(local->returns.isEmpty());
    QVERIFY(m_screen->context().read<RestaurantOperationProvider>().openOrders().contains(local));
    const QList<RestaurantOrder> orders
        = TestWait::waitFor(RestaurantOrder().select().id().equals(orderId).toList(), 10s);
    QCOMPARE(orders.size(), 1);
    // An unset flag means not cancelled, just like false.
    QCOMPARE(orders.first().is_canceled.value_or(false), false);
    QCOMPARE(orders.first().is_paid, std::optional<bool>(true));
    QVERIFY(
        TestWait::waitFor(RestaurantOrderReturn().select().restaurantOrderId().equals(orderId).toList(), 10s)
            .isEmpty());
    // Selected without a filter on purpose of the count: a refund row left behind would show up as
    // a second payment.
    const QList<RestaurantOrderPayment> payments
        = TestWait::waitFor(RestaurantOrderPayment().select().toList(), 10s);
    QCOMPARE(payments.size(), 1);
    QCOMPARE(payments.first().restaurantOrderId, std::optional<qint64>(orderId));
    QCOMPARE(payments.first().price, std::optional<double>(amount));
}

void OnlineOrderReceiptTest::completePostsThePaidAmount_data()
{
    QTest::addColumn<bool>("paidAtCashier");
    QTest::newRow("paid online: no amount") << false;
    QTest::newRow("paid at the cashier: the local order's amount") << true;
}

void OnlineOrderReceiptTest::completePostsThePaidAmount()
{
    QFETCH(bool, paidAtCashier);

    prepare();
    // paid stays true in both rows; only the place of payment differs.
    receive(Json::array({onlineOrder(900, "processing", Json {{"paid_at_cashier", paidAtCashier}})}));
    auto &online = m_screen->context().read<RestaurantOnlineOrdersOperationProvider>();
    auto &operations = m_screen->context().read<RestaurantOperationProvider>();
    QCOMPARE(TestWait::waitFor(
                 operations.createOrderFormOnlineOrder(*online.onlineOrders().first(), std::nullopt), 10s),
        std::optional<QString>());
    auto local = online.onlineOrders().first()->localOrder();
    QVERIFY(local);
    if (paidAtCashier) {
        // Paid at the counter before completing.
        PaymentMethod cash;
        cash.id = 1;
        cash.type = 1;
        // The counter payment equals the order's final_amount of 24, so nothing stays open.
        cash.inputtedAmount = 24;
        cash.remainingAmount = 0;
        QCOMPARE(TestWait::waitFor(operations.completePayment({cash}, local), 10s), std::optional<QString>());
    }
    // An order paid online counts as paid locally from its creation. This must hold in both rows,
    // because an unpaid order opens the payment dialog instead of completing.
    QVERIFY(local->isPaid());
    operations.setActiveOrder(local, false, true);
    QVERIFY(
        TestWait::waitUntil([&] { return m_screen->isShown(QStringLiteral("onlineOrderComplete")); }, 5s));
    // Drops the requests made so far, so the body read below belongs to the completion.
    m_screen->backend().clear();
    m_screen->clickWhenShown(QStringLiteral("onlineOrderComplete"));
    QVERIFY(
        TestWait::waitUntil([&] { return posts(QStringLiteral("loyalty/completeOnlineOrder")) == 1; }, 5s));
    const Json sent
        = m_screen->backend().requests("POST", "/api/v1/loyalty/completeOnlineOrder").first().json();
    Json body {{"order_id", "900"}};
    if (paidAtCashier) {
        // The amount travels as text, formatted by NumberText. For an order paid online the key
        // must be absent, and since whole objects are compared, an unexpected paid_amount fails
        // the test.
        body["paid_amount"] = NumberText::fromDouble(local->calculateReceipt().amountToPay).toStdString();
    }
    QVERIFY2(sent == body, sent.dump().c_str());
    // Completing also takes the order out of the open orders.
    QVERIFY(TestWait::waitUntil([&] { return !operations.openOrders().contains(local); }, 5s));
    QVERIFY(m_screen->waitForTop(QStringLiteral("homePage"), 5s));
    TestWait::waitFor(TaskScope::joinAll(), 10s);
}

void OnlineOrderReceiptTest::completeUnpaidPaysFirst()
{
    prepare();
    receive(Json::array({onlineOrder(900, "processing", Json {{"paid_at_cashier", true}, {"paid", false}})}));
    auto &online = m_screen->context().read<RestaurantOnlineOrdersOperationProvider>();
    auto &operations = m_screen->context().read<RestaurantOperationProvider>();
    QCOMPARE(TestWait::waitFor(
                 operations.createOrderFormOnlineOrder(*online.onlineOrders().first(), std::nullopt), 10s),
        std::optional<QString>());
    auto local = online.onlineOrders().first()->localOrder();
    // Creating the local order does not pay it when the back-end says that it is unpaid, and this
    // is what sends Complete to the payment dialog first.
    QVERIFY(local && !local->isPaid());
    operations.setActiveOrder(local, false, true);
    m_screen->clickWhenShown(QStringLiteral("onlineOrderComplete"));
    QVERIFY(m_screen->waitForTop(QStringLiteral("paymentDialog"), 5s));
    m_screen->clickWhenShown(QStringLiteral("paymentDialogClose"));
    QVERIFY(m_screen->waitForTop(QStringLiteral("homePage"), 5s));
    // Waits for the aborted flow to end, so the zero below also rules out a late completion.
    TestWait::waitFor(TaskScope::joinAll(), 10s);
    QCOMPARE(posts(QStringLiteral("loyalty/completeOnlineOrder")), 0);
}

void OnlineOrderReceiptTest::acceptedButNotCreatedCanBeRetried()
{
    // Long enough to read the error that stays on the wait screen; the second attempt goes back to
    // 1 ms.
    NamedPeriods::setOverride(QStringLiteral("waitScreenErrorDisplay"), 600s);
    prepare();
    receive(Json::array({onlineOrder(900, "sent")}));
    showNew(900);
    // Without an open shift the local order cannot be made.
    auto &shifts = m_screen->context().read<ShiftProvider>();
    // Kept so that the same shift can be put back for the second attempt.
    const auto shift = shifts.activeShift();
    shifts.setActiveShiftForTest(std::nullopt);
    // The reload now lists the order as under preparation, which is how the back-end sees it after
    // an accept.
    m_screen->backend().setReply("GET", "/api/v1/getCashierReceivedOnlineOrders",
        FakeReply::json(Json::array({onlineOrder(900, "processing")})));
    m_screen->clickWhenShown(QStringLiteral("onlineOrderAccept"));
    QVERIFY(TestWait::waitUntil([&] { return m_screen->find(QStringLiteral("waitError_input")); }, 10s));
    // The message says that the order was accepted but could not be opened here, and ends with the
    // reason.
    QCOMPARE(m_screen->find<QPlainTextEdit>(QStringLiteral("waitError_input"))->toPlainText(),
        QStringLiteral("تم قبول الطلب لكن تعذر فتحه هنا، اقبله مرة أخرى: Failed to create order"));
    QCOMPARE(posts(QStringLiteral("loyalty/acceptOnlineOrder")), 1);
    AppNavigationHandler::popPage();
    QVERIFY(m_screen->waitForTop(QStringLiteral("homePage"), 5s));
    // Still reachable: under preparation, with Accept for the local order.
    QVERIFY(
        TestWait::waitUntil([&] { return m_screen->isShown(QStringLiteral("onlineOrderComplete")); }, 10s));
    // Complete and Accept together mark an order under preparation that has no local order yet.
    // Accept is the way to make the missing one.
    QVERIFY(m_screen->isShown(QStringLiteral("onlineOrderAccept")));
    NamedPeriods::setOverride(QStringLiteral("waitScreenErrorDisplay"), 1ms);
    shifts.setActiveShiftForTest(shift);
    m_screen->clickWhenShown(QStringLiteral("onlineOrderAccept"));
    auto &online = m_screen->context().read<RestaurantOnlineOrdersOperationProvider>();
    // shared_ptr converts to bool only explicitly, and the lambda has to return a bool.
    QVERIFY(TestWait::waitUntil([&] { return bool(online.onlineOrders().first()->localOrder()); }, 10s));
    // The back-end is not asked again.
    QCOMPARE(posts(QStringLiteral("loyalty/acceptOnlineOrder")), 1);
}

// Closing drops the selection alone. The order stays in the received list with its status
// unchanged, so it can be shown again.
void OnlineOrderReceiptTest::closeLeavesThePanel()
{
    prepare();
    receive(Json::array({onlineOrder(900, "sent")}));
    showNew(900);
    m_screen->clickWhenShown(QStringLiteral("onlineOrderClose"));
    QVERIFY(!m_screen->context().read<RestaurantOperationProvider>().activeOnlineOrder());
    QVERIFY(
        m_screen->context().read<RestaurantOnlineOrdersOperationProvider>().onlineOrders().first()->status()
        == OnlineOrderStatus::sent);
}

void OnlineOrderReceiptTest::distanceLabels_data()
{
    QTest::addColumn<double>("metres");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("arabic");
    // The unit is chosen from the exact distance and rounding comes after: 999.6 is below 1000, so
    // it reads 1000 m and not 1.00 km. From 1000 on, kilometres with two decimals are used, so
    // 12345 gives 12.35.
    QTest::newRow("999.6 m") << 999.6 << "1000 m away from you"
                             << "يبعد عنك 1000 م";
    QTest::newRow("1000 m") << 1000.0 << "1.00 km away from you"
                            << "يبعد عنك 1.00 كم";
    QTest::newRow("850.4 m") << 850.4 << "850 m away from you"
                             << "يبعد عنك 850 م";
    QTest::newRow("12345 m") << 12345.0 << "12.35 km away from you"
                             << "يبعد عنك 12.35 كم";
}

void OnlineOrderReceiptTest::distanceLabels()
{
    QFETCH(double, metres);
    QFETCH(QString, english);
    QFETCH(QString, arabic);
    // The first argument selects Arabic. The label is a static function, so no fixture content is
    // needed.
    QCOMPARE(OnlineDeliveryLocationDialog::distanceLabel(false, metres), english);
    QCOMPARE(OnlineDeliveryLocationDialog::distanceLabel(true, metres), arabic);
}

void OnlineOrderReceiptTest::haversineUsesItsOwnRadius()
{
    // A quarter of the meridian on the 6378137 m sphere.
    QVERIFY(
        qAbs(haversineDistance(QGeoCoordinate(0, 0), QGeoCoordinate(90, 0)) - 6378137.0 * M_PI / 2) < 1e-6);
    const QGeoCoordinate riyadh(24.7136, 46.6753);
    const QGeoCoordinate jeddah(21.4858, 39.1925);
    const double ours = haversineDistance(riyadh, jeddah);
    // Qt's own distance uses a mean Earth radius of about 6371 km, some 0.1% smaller. Over roughly
    // 846 km that is a gap of about 900 m, so 100 m tells the two formulas apart.
    QVERIFY(qAbs(ours - riyadh.distanceTo(jeddah)) > 100);
    QVERIFY(qAbs(ours - 846047.461) < 0.01);
}

void OnlineOrderReceiptTest::locationDialogShowsTheDistance_data()
{
    QTest::addColumn<QString>("status");
    // The permission is kept as an int and cast back in the test.
    QTest::addColumn<int>("permission");
    QTest::addColumn<bool>("shareShown");
    QTest::addColumn<bool>("distanceShown");
    // The two expectations are independent: the status decides whether sharing is offered, and the
    // permission decides whether a distance appears. Limited and provisional permissions are as
    // good as granted.
    QTest::newRow("processing") << "processing" << int(LocationPermissionStatus::granted) << true << true;
    QTest::newRow("completed, limited")
        << "completed" << int(LocationPermissionStatus::limited) << true << true;
    QTest::newRow("sent, provisional")
        << "sent" << int(LocationPermissionStatus::provisional) << false << true;
    QTest::newRow("processing, denied")
        << "processing" << int(LocationPermissionStatus::denied) << true << false;
    QTest::newRow("processing, denied for good")
        << "processing" << int(LocationPermissionStatus::permanentlyDenied) << true << false;
}

void OnlineOrderReceiptTest::locationDialogShowsTheDistance()
{
    QFETCH(QString, status);
    QFETCH(int, permission);
    QFETCH(bool, shareShown);
    QFETCH(bool, distanceShown);

    // Set before the panel is clicked, because the dialog asks for the permission once it opens.
    m_location.permission = LocationPermissionStatus(permission);
    // About 999.6 m north of the station.
    const double north = 999.6 / 6378137.0 * 180.0 / M_PI;
    prepare();
    // The offset is about 0.00898 degrees of latitude. With the longitude unchanged the path is a
    // plain meridian arc, so the distance comes back as 999.6 m.
    receive(Json::array({onlineOrder(900, status.toUtf8().constData(),
        Json {{"delivery_location_latitude", 24.7136 + north}, {"delivery_location_longitude", 46.6753}})}));
    showNew(900);
    m_screen->clickWhenShown(QStringLiteral("onlineOrderDeliveryPanel"));
    QVERIFY(m_screen->waitForTop(QStringLiteral("onlineDeliveryLocationDialog"), 5s));
    auto *dialog
        = m_screen->find<OnlineDeliveryLocationDialog>(QStringLiteral("onlineDeliveryLocationDialog"));
    QCOMPARE(m_screen->isShown(QStringLiteral("deliveryShareInfo")), shareShown);
    if (distanceShown) {
        QVERIFY(TestWait::waitUntil([&] { return dialog->distance().has_value(); }, 5s));
        QVERIFY(qAbs(*dialog->distance() - 999.6) < 0.01);
        QCOMPARE(m_screen->find<QLabel>(QStringLiteral("deliveryDistance"))->text(),
            QStringLiteral("يبعد عنك 1000 م"));
        QVERIFY(m_screen->isShown(QStringLiteral("deliveryDistance")));
    } else {
        // A missing distance proves nothing while the dialog is still asking. Joining the dialog's
        // own tasks makes the absence final.
        TestWait::waitFor(TaskScope::of(dialog).join(), 5s);
        QVERIFY(!dialog->distance());
        QVERIFY(!m_screen->isShown(QStringLiteral("deliveryDistance")));
    }
    // The phone number does not depend on the permission and is expected in each row.
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("deliveryClientPhone"))->text(),
        QStringLiteral("رقم العميل: 0551234567"));
}

void OnlineOrderReceiptTest::shareText()
{
    // The address ends with a slash and the expected text has a single one before the path, so
    // joining the two must not double it.
    RuntimeSettings::set(QStringLiteral("mapServiceAddress"), QStringLiteral("https://maps.example.test/"));
    prepare();
    // The second order has no delivery location and is used for the refused share at the end. The
    // first gives its longitude as the integer 46, which the shared text prints as 46.0.
    receive(
        Json::array({onlineOrder(900, "processing",
                         Json {{"delivery_location_latitude", 24.5}, {"delivery_location_longitude", 46}}),
            onlineOrder(901, "processing")}));
    showNew(900);
    m_screen->clickWhenShown(QStringLiteral("onlineOrderDeliveryPanel"));
    QVERIFY(m_screen->waitForTop(QStringLiteral("onlineDeliveryLocationDialog"), 5s));
    m_screen->clickWhenShown(QStringLiteral("deliveryShareInfo"));
    // The shared text is in English although the panel's labels are Arabic at this point.
    QCOMPARE(m_location.sharedTexts,
        QStringList {
            QStringLiteral("Order: W-900\nCustomer: Sara Ali\nPhone: 0551234567\n\nView on Google Maps:\n"
                           "https://maps.example.test/maps/search/?api=1&query=24.5,46.0\n")});
    auto *button = m_screen->find<QWidget>(QStringLiteral("deliveryShareInfo"));
    // The anchor is the button's rectangle in window coordinates, hence the mapping of its top
    // left corner.
    QCOMPARE(
        m_location.anchors.first(), QRect(button->mapTo(button->window(), QPoint(0, 0)), button->size()));
    // Without a delivery location there is nothing to share.
    auto &online = m_screen->context().read<RestaurantOnlineOrdersOperationProvider>();
    // Called directly because an order without a location offers no panel to click. The list of
    // texts must not grow, and the cashier gets a failure alert instead.
    shareCustomerLocation(*online.onlineOrders().at(1), QRect());
    QCOMPARE(m_location.sharedTexts.size(), 1);
    QVERIFY(TestWait::waitUntil([&] { return m_screen->isShown(QStringLiteral("failAlert")); }, 5s));
}

void OnlineOrderReceiptTest::screenshots()
{
    prepare();
    const Json location {{"delivery_location_latitude", 24.72}, {"delivery_location_longitude", 46.68}};
    // All five orders are loaded together, and each is then selected in turn. Only 900 and 901
    // carry a location, and 904 asks for 9 pieces to run short of stock.
    receive(Json::array({onlineOrder(900, "sent", location), onlineOrder(901, "processing", location),
        onlineOrder(902, "completed"), onlineOrder(903, "canceled"),
        onlineOrder(904, "sent",
            Json {{"paid", false}, {"paid_at_cashier", true},
                {"online_order_items",
                    Json::array({Json {{"product_id", 10}, {"quantity", 9}, {"full_price", 12},
                        {"notes", "Extra hot"}}})}})}));
    // The ids must match the orders received above, because showNew() quietly keeps the previous
    // receipt for an unknown one.
    const QList<std::pair<qint64, QString>> states {{900, QStringLiteral("new")},
        {901, QStringLiteral("processing")}, {902, QStringLiteral("completed")},
        {903, QStringLiteral("canceled")}, {904, QStringLiteral("short-stock")}};
    for (const auto &[id, state] : states) {
        showNew(id);
        m_screen->screenshotBothLanguages(QStringLiteral("online-order"), state);
    }
    // Order 901 is taken again because it has both a location and the processing status, so the
    // share button is in the picture as well.
    showNew(901);
    m_screen->clickWhenShown(QStringLiteral("onlineOrderDeliveryPanel"));
    QVERIFY(m_screen->waitForTop(QStringLiteral("onlineDeliveryLocationDialog"), 5s));
    auto *dialog
        = m_screen->find<OnlineDeliveryLocationDialog>(QStringLiteral("onlineDeliveryLocationDialog"));
    // The distance arrives after the dialog has opened; without this wait the picture could lack
    // it.
    QVERIFY(TestWait::waitUntil([&] { return dialog->distance().has_value(); }, 5s));
    m_screen->screenshotBothLanguages(QStringLiteral("delivery-location"), QStringLiteral("processing"));
}

QTEST_MAIN(OnlineOrderReceiptTest)
#include "tst_online_order_receipt.moc"
